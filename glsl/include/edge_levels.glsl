// Tessellation control of curved edges of degree DEG: one isoline cut into t(d) segments, d the edge's
// flatness (flatness.glsl), at most 32 segments (16 for degree 4). The patch sends the end at u = 1, the
// end at u = 0, then the inner points from the first end.
#include "flatness.glsl"

// Layout values must be plain constants in GLSL 4.10.
#if DEG == 2
layout(vertices = 3) out;
#elif DEG == 3
layout(vertices = 4) out;
#else
layout(vertices = 5) out;
#endif

void main() {
  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
  if (gl_InvocationID != 0) return;
  vec3 e[DEG + 1];
  e[0] = gl_in[0].gl_Position.xyz;
  for (int k = 1; k < DEG; k++) e[k] = gl_in[k + 1].gl_Position.xyz;
  e[DEG] = gl_in[1].gl_Position.xyz;
  gl_TessLevelOuter[0] = 1.0;
  gl_TessLevelOuter[1] = flatnessLevel(edgeMeasure(e), DEG == 4 ? 16.0 : 32.0);
}
