#version 410
// Metric glyphs: positions already in normalised scene units; the clip distance from the placed point.
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;
uniform mat4 MVP;

void main() {
  gl_ClipDistance[0] = cutPlaneDistance(scenePosition(VertexPosition));
  gl_Position = MVP * vec4(VertexPosition, 1.0);
}
