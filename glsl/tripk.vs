#version 410
// Control points of curved faces travel in normalised scene units, unprojected, to the tessellation stages.
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;

void main() { gl_Position = vec4(scenePosition(VertexPosition), 1.0); }
