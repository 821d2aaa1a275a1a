#version 410
// Tessellated curved edges widened into strips of THICKNESS pixels.
#include "include/widen_line.glsl"
