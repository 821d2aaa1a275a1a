#version 410
// Geometry stage of curved triangles.
#define TRIANGLE
#include "include/face_geometry.glsl"
