// Tessellation control of curved faces: how far the control net departs from a flat element sets the
// levels, t(d) = min(1 + int(5 s d), 32) with s = tess_level (clamped to 1..125), so that a flat element is
// one cell at any level and the cost grows with curvature only. Every measure is a distance over a length.
#include "face_order.glsl"
#include "flatness.glsl"

layout(vertices = NODES) out;
// The element of the patch from the number of its first control point (patches are drawn element by
// element), for the field and pick lookups of the later stages.
in int VVertex[];
patch out int PatchElement;

uniform int SolOn;
uniform int IsoOn;
uniform bool JacOn;
uniform bool JacIsoOn;

// The net by lattice position: triangles at i (DEG + 1) + j, quadrilaterals at i + (DEG + 1) j.
vec3 net[(DEG + 1) * (DEG + 1)];

float level(float d) { return flatnessLevel(d, 32.0); }

// Screen caps: no cell smaller than kCellPixels on the screen, where a finer cut cannot change a pixel. A
// control polygon bounds its curve, so its projected length bounds the curve's length in pixels. An edge's
// cap depends on that edge alone, so that two faces sharing it cut it alike. Off (32) when the tessellation
// itself is drawn, when the viewport is unknown, or when a point is behind the eye.
uniform mat4 MVP;
uniform vec2 ViewportPixels;
uniform bool TessOn;
const float kCellPixels = 2.0;

bool screenCapOn() { return !TessOn && ViewportPixels.x > 0.0 && ViewportPixels.y > 0.0; }

bool toPixels(vec3 p, out vec2 q) {
  vec4 c = MVP * vec4(p, 1.0);
  q = c.xy / max(c.w, 1e-6) * 0.5 * ViewportPixels;
  return c.w > 1e-6;
}

float capOf(float pixels) { return clamp(ceil(pixels / kCellPixels), 1.0, 32.0); }

float edgeCap(vec3 e[DEG + 1]) {
  if (!screenCapOn()) return 32.0;
  vec2 a, b;
  if (!toPixels(e[0], a)) return 32.0;
  float length_ = 0.0;
  for (int k = 1; k <= DEG; k++) {
    if (!toPixels(e[k], b)) return 32.0;
    length_ += length(b - a);
    a = b;
  }
  return capOf(length_);
}

// The cap of the inner levels: the diagonal of the box of the whole projected net.
float patchCap() {
  if (!screenCapOn()) return 32.0;
  vec2 lo = vec2(1e30), hi = vec2(-1e30), q;
  for (int s = 0; s < NODES; s++) {
    if (!toPixels(gl_in[s].gl_Position.xyz, q)) return 32.0;
    lo = min(lo, q);
    hi = max(hi, q);
  }
  return capOf(length(hi - lo));
}

#ifdef TRIANGLE
vec3 P(int i, int j) { return net[i * (DEG + 1) + j]; }

void main() {
  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
  if (gl_InvocationID != 0) return;
  PatchElement = VVertex[0] / NODES;
  for (int s = 0; s < NODES; s++) net[ORDER[s].x * (DEG + 1) + ORDER[s].y] = gl_in[s].gl_Position.xyz;
  vec3 e0[DEG + 1], e1[DEG + 1], e2[DEG + 1];
  for (int k = 0; k <= DEG; k++) {
    e0[k] = P(0, DEG - k);   // u = 0: P0n0 to P00n
    e1[k] = P(k, 0);         // v = 0: P00n to Pn00
    e2[k] = P(DEG - k, k);   // w = 0: Pn00 to P0n0
  }
  float t0 = min(level(edgeMeasure(e0)), edgeCap(e0)), t1 = min(level(edgeMeasure(e1)), edgeCap(e1)),
        t2 = min(level(edgeMeasure(e2)), edgeCap(e2));
  float inner = max(t0, max(t1, t2));
#if DEG > 2
  vec3 c0 = P(DEG, 0), c1 = P(0, DEG), c2 = P(0, 0);
  float side = max(length(c1 - c0), max(length(c2 - c1), length(c0 - c2)));
#if DEG == 3
  float face = length((c0 + c1 + c2) / 3.0 - P(1, 1));
#else
  float face = max(length((2.0 * c0 + c1 + c2) / 4.0 - P(2, 1)),
                   max(length((c0 + 2.0 * c1 + c2) / 4.0 - P(1, 2)), length((c0 + c1 + 2.0 * c2) / 4.0 - P(1, 1))));
#endif
  inner = max(inner, level(safeRatio(face, side)));
#endif
  gl_TessLevelOuter[0] = t0;
  gl_TessLevelOuter[1] = t1;
  gl_TessLevelOuter[2] = t2;
  gl_TessLevelInner[0] = min(inner, patchCap());
}

#else
vec3 P(int i, int j) { return net[i + (DEG + 1) * j]; }

void main() {
  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
  if (gl_InvocationID != 0) return;
  PatchElement = VVertex[0] / NODES;
  for (int s = 0; s < NODES; s++) net[ORDER[s].x + (DEG + 1) * ORDER[s].y] = gl_in[s].gl_Position.xyz;
  vec3 c00 = P(0, 0), cn0 = P(DEG, 0), cnn = P(DEG, DEG), c0n = P(0, DEG);
  // Twist (only when a field varies across the element) and warp.
  float twist = SolOn != 0 ? safeRatio(length(c00 - cn0 - c0n + cnn), max(length(cn0 - c00), length(cnn - c0n))) : 0.0;
  float warp = safeRatio(abs(dot(c0n - c00, cross(cnn - c00, cn0 - c00))),
                         length(cnn - c00) * length(c0n - c00) * length(cn0 - c00));
#if DEG == 1
  float t0 = level(twist);
  float t1 = level(SolOn != 0 ? max(twist, warp) : warp);
  bool field = IsoOn != 0 || SolOn != 0 || JacOn || JacIsoOn;
  for (int k = 0; k < 4; k++) gl_TessLevelOuter[k] = field ? t0 : 1.0;
  gl_TessLevelInner[0] = min(t1, patchCap());
  gl_TessLevelInner[1] = min(t1, patchCap());
#else
  vec3 e0[DEG + 1], e1[DEG + 1], e2[DEG + 1], e3[DEG + 1], d1[DEG + 1], d2[DEG + 1];
  for (int k = 0; k <= DEG; k++) {
    e0[k] = P(0, k);   // u = 0
    e1[k] = P(k, 0);   // v = 0
    e2[k] = P(DEG, k); // u = 1
    e3[k] = P(k, DEG); // v = 1
    d1[k] = P(k, k);
    d2[k] = P(DEG - k, k);
  }
#if DEG == 2
  bool field = SolOn != 0;
#else
  bool field = SolOn != 0 || IsoOn != 0 || JacOn || JacIsoOn;
#endif
  float m[4] = float[](edgeMeasure(e0), edgeMeasure(e1), edgeMeasure(e2), edgeMeasure(e3));
  float t[4];
  for (int k = 0; k < 4; k++) t[k] = (m[k] <= 1e-6 && field) ? level(twist) : level(m[k]);
  t[0] = min(t[0], edgeCap(e0));
  t[1] = min(t[1], edgeCap(e1));
  t[2] = min(t[2], edgeCap(e2));
  t[3] = min(t[3], edgeCap(e3));
  // Interior points against the bilinear interpolation of the corners.
  float interior = 0.0;
  for (int i = 1; i < DEG; i++)
    for (int j = 1; j < DEG; j++) {
      float a = float(i) / float(DEG), b = float(j) / float(DEG);
      vec3 bilinear = (1.0 - a) * (1.0 - b) * c00 + a * (1.0 - b) * cn0 + a * b * cnn + (1.0 - a) * b * c0n;
      interior = max(interior, length(bilinear - P(i, j)));
    }
  float side = max(max(length(cn0 - c00), length(cnn - cn0)), max(length(c0n - cnn), length(c00 - c0n)));
  float face = max(max(safeRatio(interior, side), edgeMeasure(d1)), max(edgeMeasure(d2), warp));
  if (SolOn != 0) face = max(face, twist);
  float tf = level(face);
  for (int k = 0; k < 4; k++) gl_TessLevelOuter[k] = t[k];
  float cap = patchCap();
  gl_TessLevelInner[0] = min(max(tf, max(t[1], t[3])), cap);
  gl_TessLevelInner[1] = min(max(tf, max(t[0], t[2])), cap);
#endif
}
#endif
