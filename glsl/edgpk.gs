#version 410
// Tessellated curved edges widened into strips of THICKNESS pixels.
#define TESSELLATED_LINES
#include "include/widen_line.glsl"
