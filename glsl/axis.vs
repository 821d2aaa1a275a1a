#version 410
// The axis triad at the overlay position (u, v), turned by the view rotation.
layout(location = 0) in vec3 VertexPosition;
uniform mat4 Rotation;
uniform float length;
uniform float u;
uniform float v;

void main() { gl_Position = vec4(u, v, 0.0, 1.0) + Rotation * vec4(length * VertexPosition, 1.0); }
