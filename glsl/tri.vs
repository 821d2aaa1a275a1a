#version 410
// Straight segments for the line widening: eye position, scene position (for the clip distance), clip space.
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;
uniform mat4 ModelViewMatrix;
uniform mat4 MVP;

out vec3 VPosition;
out vec3 RPosition;

void main() {
  vec3 p = scenePosition(VertexPosition);
  VPosition = (ModelViewMatrix * vec4(p, 1.0)).xyz;
  RPosition = p;
  gl_Position = MVP * vec4(p, 1.0);
}
