#version 410
// Points: corners, vertices, scene-centre markers, picked and filtered points.
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;
uniform mat4 MVP;
uniform float PointSize;

void main() {
  vec3 p = scenePosition(VertexPosition);
  gl_ClipDistance[0] = cutPlaneDistance(p);
  gl_Position = MVP * vec4(p, 1.0);
  gl_PointSize = PointSize;
}
