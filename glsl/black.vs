#version 410
// Plain-colour lines and glyphs: no clip distance.
#include "include/scene.glsl"

layout(location = 0) in vec3 VertexPosition;
uniform mat4 MVP;

void main() { gl_Position = MVP * vec4(scenePosition(VertexPosition), 1.0); }
