#version 410
// Vector-field arrows with a colour per vertex; no clip distance.
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec3 VertexColors;
uniform mat4 MVP;

out vec3 VColor;

void main() {
  VColor = VertexColors;
  gl_Position = MVP * vec4(scenePosition(VertexPosition), 1.0);
}
