#version 410
// Geometry stage of curved quadrilaterals.
#include "include/face_geometry.glsl"
