// Fragment colouring of faces, in a fixed order of steps: hidden elements, the element colour and its
// lighting, the solution, Jacobian or element-value field through its palette and colour map, banded
// colours and isolines of constant width in pixels, cut-offs, edge lines of the element or of its
// tessellation, the wireframe, highlighting, transparency and the picking code. TRIANGLE selects the
// triangle variant (tri.fs), otherwise the quadrilateral one (qua.fs); SOL, JAC and VAL compile the parts of
// the three fields, STL reads one normal per facet and POLYGON draws only the polygon's own edges.
#include "colouring.glsl"
#include "picking.glsl"
#include "field_values.glsl"

#include "edge_distance.glsl"

EDGE_INTERP in EDGE_TYPE FEdgeDistance;
EDGE_INTERP in EDGE_TYPE FTessDistance;
in vec2 FBarycentric;
in vec3 FPosition;
#ifndef STL
in vec3 FNormal;
#endif

struct LineInfo {
  float Width;
  vec4 Color;
};
uniform LineInfo Line;

uniform bool HighLightAll, VolSurf;
uniform float IsoSiz;
uniform int SolOn, IsoOn, UsePhong;
uniform bool DiscardUnPicked, LineOn, TransOn, TessOn, LineSurfOn, HideSurfOn, HideVolOn, HideSolSurfOn,
    HideSolVolOn, CutoffBelowOn, CutoffAboveOn, CutoffDiscardOn, CheckInOut, FaceOff, JacOn, JacIsoOn, ValOn;
uniform float CutoffBelowVal, CutoffAboveVal;
uniform samplerBuffer texref;

#ifdef SOL
uniform samplerBuffer tex;
uniform int nbrIso;
uniform float Palette[5];
uniform int solDeg;
uniform float solScale;
uniform int NbrUsrIso;
uniform float UsrIso[100];
#endif
#ifdef JAC
uniform samplerBuffer texjac;
uniform int nbrJacIso;
uniform float JacPalette[5];
uniform int jacDeg;
uniform float jacScale;
uniform int nbrUsrJacIso;
uniform float UsrJacIso[9];
#endif
#ifdef VAL
uniform samplerBuffer texval;
uniform int valDeg;
uniform float valScale;
uniform float ValPalette[5];
#endif
#ifdef STL
uniform mat3 NormalMatrix;
uniform samplerBuffer normal;
#endif
#ifdef POLYGON
uniform usamplerBuffer polygon;
#endif

out vec4 FragColor;

// Level i of n from p to q, ((n - i) p + i q) / n. With p or q beyond 1e36 the sum is taken at 1/1024 of
// its size, so that it stays within the floats (n is at most 100); a power of two changes no rounding, and
// "precise" keeps the compiler from taking it out again.
float isoLevel(float p, float q, int i, int n, bool large) {
  if (!large) return (float(n - i) * p + float(i) * q) / float(n);
  precise float level = (float(n - i) * (p / 1024.0) + float(i) * (q / 1024.0)) / float(n) * 1024.0;
  return level;
}

// The regular isovalues around s in interval a of P: level(i) for i = 0 .. n; none (false) when n <= 0.
bool regularIsovalues(float s, float P[5], int a, int n, out float lo, out float hi) {
  lo = hi = s;
  if (n <= 0) return false;
  bool large = max(abs(P[a - 1]), abs(P[a])) > 1e36;
  lo = P[a - 1];
  hi = isoLevel(P[a - 1], P[a], 1, n, large);
  for (int i = 0; i < n; i++) {
    float level = isoLevel(P[a - 1], P[a], i, n, large);
    if (s >= level) {
      lo = level;
      hi = isoLevel(P[a - 1], P[a], i + 1, n, large);
    }
  }
  return true;
}

// The middle of two isovalues; of two near the largest float, from their halves.
float midway(float lo, float hi) {
  float c = 0.5 * (lo + hi);
  if (isinf(c)) {
    precise float halves = 0.5 * lo + 0.5 * hi;
    c = halves;
  }
  return c;
}

// Distances of the fragment to the edges in pixels: each parametric distance over its change per pixel.
float pixelDistance(float d) {
  float w = fwidth(d);
  return w > 0.0 ? d / w : 1e30;
}

void main() {
  int e = gl_PrimitiveID;
  vec4 element = vec4(texelFetch(texref, 4 * e).r, texelFetch(texref, 4 * e + 1).r, texelFetch(texref, 4 * e + 2).r,
                      texelFetch(texref, 4 * e + 3).r);
  // 1, 2: hidden elements, hidden surfaces or volumes.
  if (element.a == 0.0) discard;
  if ((HideSurfOn && !VolSurf) || (HideVolOn && VolSurf)) discard;
  // 3: working copies of the modes.
  int ms = SolOn, mi = IsoOn, m = UsePhong;
  bool lines = LineOn;
  if ((HideSolSurfOn && !VolSurf) || (HideSolVolOn && VolSurf)) ms = mi = 0;
  // 4: the highlight colour marks the element.
  vec3 d3 = abs(element.rgb - vec3(0.0, 1.0, 1.0));
  bool highlighted = d3.x + d3.y + d3.z < 1e-8;
  // 5: the normal, towards the viewer.
#ifdef STL
  vec3 n = NormalMatrix * vec3(texelFetch(normal, 3 * e).r, texelFetch(normal, 3 * e + 1).r,
                               texelFetch(normal, 3 * e + 2).r);
#else
  vec3 n = FNormal;
#endif
  if (!gl_FrontFacing) n = -n;
  // 6
#ifdef TRIANGLE
  if (!highlighted && DiscardUnPicked) discard;
#endif
  // 7 to 9: the field value s, its change per pixel ds and its continuous colour.
  float s = 0.0, ds = 0.0;
  vec3 field = element.rgb;
  int interval = 1;
#ifdef SOL
  s = solScale * fieldValue(tex, solDeg, FBarycentric);
  interval = paletteInterval(s, Palette, CutoffBelowOn, CutoffAboveOn);
  ds = fwidth(s);
  field = paletteColour(s, Palette, interval);
#endif
  bool jacobianShown = false;
#ifdef JAC
  if (ms == 0 && mi == 0 && (JacOn || JacIsoOn)) {
    s = jacScale * fieldValue(texjac, jacDeg, FBarycentric);
    interval = paletteInterval(s, JacPalette, false, false);
    ds = fwidth(s);
    field = paletteColour(s, JacPalette, interval);
    jacobianShown = true;
  }
#endif
#ifdef VAL
  if (ms == 0 && mi == 0 && !JacOn && ValOn) {
    s = valScale * fieldValue(texval, valDeg, FBarycentric);
    interval = paletteInterval(s, ValPalette, false, false);
    ds = fwidth(s);
    field = paletteColour(s, ValPalette, interval);
  }
#endif
  // 10, 11: the element colour lit by the model.
  if (FaceOff && !VolSurf) {
    m = 3;
    lines = true;
  }
  Lighting light = lighting(m, n, FPosition);
  vec4 colour = vec4(lit(light, element.rgb), 1.0);
  vec4 own = colour;
  bool fieldShown = ms != 0 || JacOn || ValOn;
  // 12: the field colour lit by the model.
#if defined(SOL) || defined(JAC) || defined(VAL)
  if (fieldShown) colour.rgb = lit(light, field);
#endif
  // 13 to 15: the isovalues around s (lo, hi) and the nearer one, c.
  float lo = s, hi = s;
  bool isolines = false;
#ifdef SOL
  if (mi != 0 || ms == 2) {
    if (NbrUsrIso == 0) {
      isolines = regularIsovalues(s, Palette, interval, nbrIso, lo, hi);
    } else {
      // The nearest user value, by half distances: those between values of opposite signs near the largest
      // float stay finite.
      float best = 3.40282347e38;
      for (int i = 0; i < NbrUsrIso && i < 100; i++) {
        precise float distance = abs(0.5 * UsrIso[i] - 0.5 * s);
        if (distance < best) {
          best = distance;
          lo = hi = UsrIso[i];
        }
      }
      isolines = true;
    }
  }
#endif
  bool jacobianLines = false;
#ifdef JAC
  // Jacobian isolines: drawn on the Jacobian colours when neither solution colours nor isolines are on.
  if (JacIsoOn && jacobianShown) {
    if (nbrUsrJacIso == 0) {
      jacobianLines = regularIsovalues(s, JacPalette, interval, min(nbrJacIso, 9), lo, hi);
    } else {
      lo = hi = UsrJacIso[0];
      for (int i = 0; i < min(nbrUsrJacIso, 9); i++)
        if (abs(UsrJacIso[i] - s) <= 0.5 * IsoSiz * ds) lo = hi = UsrJacIso[i];
      jacobianLines = true;
    }
  }
#endif
  float c = abs(hi - s) < abs(s - lo) ? hi : lo;
  // The isoline colour: black, or the field colour darkened by up to a quarter where it faces the light.
  vec3 isoBase = field;
  float isoShade = 0.75 + 0.25 * (1.0 - max(0.0, dot(length(n) > 0.0 ? normalize(n) : n, kToonLight)));
  // 16: banded colours and isolines.
#ifdef SOL
  if (isolines && ms == 2) {
    float band = clamp(c, Palette[0], Palette[4]);
    int bandInterval = paletteInterval(band, Palette, false, false);
    vec3 bandColour = paletteColour(band, Palette, bandInterval);
    colour.rgb = lit(light, bandColour);
#ifndef TRIANGLE
    isoBase = bandColour;
#endif
  }
  if (isolines && mi != 0) {
    if (NbrUsrIso == 0 || ms == 2) c = midway(lo, hi);
    float blend = smoothstep(IsoSiz - 1.0, IsoSiz + 1.0, pixelsFrom(s, c, ds));
    colour.rgb = mix(mi == 2 ? vec3(0.0) : isoShade * isoBase, colour.rgb, blend);
  }
#endif
#ifdef JAC
  if (jacobianLines) {
    if (nbrUsrJacIso == 0) c = midway(lo, hi);
    float blend = smoothstep(IsoSiz - 1.0, IsoSiz + 1.0, pixelsFrom(s, c, ds));
    colour.rgb = mix(isoShade * field, colour.rgb, blend);
  }
#endif
  // 17: cut-offs by value.
#ifdef SOL
  bool below = CutoffBelowOn && s <= CutoffBelowVal, above = CutoffAboveOn && s >= CutoffAboveVal;
  if (CutoffDiscardOn) {
    if (VolSurf && (below || above)) discard;
    if ((CutoffBelowOn || CutoffAboveOn) && mi != 0 && ms == 0) {
      if (pixelsFrom(s, c, ds) > IsoSiz) discard;
    } else if (VolSurf) {
      FragColor = vec4(colour.rgb, TransOn ? element.a : 1.0);
      return;
    }
  } else if (below || above) {
    colour = own;
  }
#endif
  // 18: inside-outside check tint.
#ifdef TRIANGLE
  if (CheckInOut) colour = mix(colour, vec4(1.0, 0.0, 0.0, 1.0), 0.7);
#else
  if (CheckInOut) colour = mix(colour, vec4(0.0, 0.0, 1.0, 1.0), 0.7);
#endif
  // 19: edge lines of the element, or of the tessellation.
  EDGE_TYPE dist = TessOn ? FTessDistance : FEdgeDistance;
  float d0 = pixelDistance(dist.x), d1 = pixelDistance(dist.y), d2 = pixelDistance(dist.z);
  float d = min(d0, min(d1, d2));
#ifndef TRIANGLE
  if (!TessOn) d = min(d, pixelDistance(dist.w));
#endif
  float blend = smoothstep(Line.Width - 1.0, Line.Width + 1.0, d);
  if ((!lines && !TessOn) || (!LineSurfOn && !VolSurf)) blend = 1.0;
  // 20: wireframe of surface elements.
  if (FaceOff && !VolSurf && !highlighted) {
    if (d > Line.Width + 0.25) discard;
    if (TransOn && d > Line.Width) discard;
    if (d < 0.75 * Line.Width) blend = fieldShown ? 1.0 : 0.0;
  }
  // 21: only the polygon's own edges.
#ifdef POLYGON
  if (!TessOn && lines) {
    blend = 1.0;
    float edges[3] = float[](d0, d1, d2);
    for (int i = 0; i < 3; i++)
      if (texelFetch(polygon, 3 * e + i).r == 1u && edges[i] <= Line.Width + 1.0)
        blend = smoothstep(Line.Width - 1.0, Line.Width + 1.0, edges[i]);
  }
#endif
  // 22, 23: all in the highlight colour; the picking code.
  if (HighLightAll) {
    FragColor = vec4(lit(light, vec3(0.0, 1.0, 1.0)), 1.0);
    return;
  }
#ifndef TRIANGLE
  if (!highlighted && DiscardUnPicked) discard;
#endif
  if (Picking) {
    FragColor = pickingColor();
    return;
  }
  // 24
  if (highlighted) {
    FragColor = vec4(mix(Line.Color, own, blend).rgb, 1.0);
    return;
  }
  FragColor = mix(Line.Color, colour, blend);
  FragColor.a = TransOn ? element.a : 1.0;
}
