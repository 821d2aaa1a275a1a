#version 410
// Straight segments widened into strips; highlighted edges and picking widen them five times.
#define HIGHLIGHT_WIDENING
#include "include/widen_line.glsl"
