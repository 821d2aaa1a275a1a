#version 410
// Control points of curved faces travel in normalised scene units, unprojected, to the tessellation stages.
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;

// The vertex number: patches are drawn element by element, k control points each.
out int VVertex;

void main() {
  gl_Position = vec4(scenePosition(VertexPosition), 1.0);
  VVertex = gl_VertexID;
}
