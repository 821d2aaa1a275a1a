#version 410
// Smooth patches with their own vertex normals.
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;
layout(location = 1) in vec3 VertexNormal;
uniform mat4 ModelViewMatrix;
uniform mat4 MVP;
uniform mat3 NormalMatrix;

out vec3 FNormal;
out vec3 FPosition;

void main() {
  vec3 p = scenePosition(VertexPosition);
  FNormal = NormalMatrix * VertexNormal;
  FPosition = (ModelViewMatrix * vec4(p, 1.0)).xyz;
  gl_ClipDistance[0] = cutPlaneDistance(p);
  gl_Position = MVP * vec4(p, 1.0);
}
