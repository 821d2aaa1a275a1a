// Lines of a constant width in pixels: each segment becomes a screen-aligned strip of 4 vertices, THICKNESS
// pixels on each side (five times that for a highlighted edge or while edges are picked, with
// HIGHLIGHT_WIDENING). ViewportMatrix takes normalised device coordinates to pixels from the window
// centre and WIN_SCALE (half the window in pixels) brings them back.
#include "scene.glsl"

layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ViewportMatrix;
uniform float THICKNESS;
uniform vec2 WIN_SCALE;
#ifdef HIGHLIGHT_WIDENING
uniform bool PickingEdge;
uniform int NbrHighLight;
uniform int IdHighlight[10];
#endif

in vec3 RPosition[];
#ifdef TESSELLATED_LINES
// The element of a tessellated curve comes from the evaluation stage (not every driver keeps the patch id).
in int GElement[];
#define ELEMENT_ID GElement[0]
#else
#define ELEMENT_ID gl_PrimitiveIDIn
#endif

void emitCorner(vec2 q, vec4 end, vec3 r) {
  gl_Position = vec4(q / WIN_SCALE, end.z / end.w, 1.0);
  gl_PrimitiveID = ELEMENT_ID;
  gl_ClipDistance[0] = cutPlaneDistance(r);
  EmitVertex();
}

void main() {
  float t = THICKNESS;
#ifdef HIGHLIGHT_WIDENING
  bool wide = PickingEdge;
  for (int i = 0; i < 10; i++)
    if (i < NbrHighLight && IdHighlight[i] == ELEMENT_ID) wide = true;
  if (wide) t = 5.0 * THICKNESS;
#endif
  vec4 c0 = gl_in[0].gl_Position, c1 = gl_in[1].gl_Position;
  vec2 p0 = (ViewportMatrix * (c0 / c0.w)).xy;
  vec2 p1 = (ViewportMatrix * (c1 / c1.w)).xy;
  vec2 v = normalize(p1 - p0);
  vec2 n = vec2(-v.y, v.x);
  emitCorner(p0 - t * n, c0, RPosition[0]);
  emitCorner(p0 + t * n, c0, RPosition[0]);
  emitCorner(p1 - t * n, c1, RPosition[1]);
  emitCorner(p1 + t * n, c1, RPosition[1]);
  EndPrimitive();
}
