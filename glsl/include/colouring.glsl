// Colouring shared by the fragment stages: the colour map, the place of a value on a five-level palette,
// and the four lighting models. A palette interval of zero width places its values at its start, so that a
// constant field shows one colour and never a division by zero.
#include "material.glsl"

uniform samplerBuffer colmap;
uniform int colmapsiz;

// Colour at x of the map spread over [x0, x1]: linear between the two nearest of the colmapsiz colours.
vec3 colormap(float x, float x0, float x1) {
  x = clamp(x, x0, x1);
  int n = colmapsiz;
  float step = 1.0;
  int k1 = 0, k2 = 0;
  if (n > 1 && x1 > x0) {
    step = (x1 - x0) / float(n - 1);
    k1 = min(int(floor((x - x0) / step)), n - 1);
    k2 = min(k1 + 1, n - 1);
  }
  float t = fract((x - x0) / step);
  vec3 a = vec3(texelFetch(colmap, 3 * k1).r, texelFetch(colmap, 3 * k1 + 1).r, texelFetch(colmap, 3 * k1 + 2).r);
  vec3 b = vec3(texelFetch(colmap, 3 * k2).r, texelFetch(colmap, 3 * k2 + 1).r, texelFetch(colmap, 3 * k2 + 2).r);
  return mix(a, b, t);
}

// Interval (1 to 4) of s among the levels P; s is clamped to P[0] (P[4]) unless keepBelow (keepAbove).
int paletteInterval(inout float s, float P[5], bool keepBelow, bool keepAbove) {
  if (s <= P[0]) {
    if (!keepBelow) s = P[0];
    return 1;
  }
  if (s >= P[4]) {
    if (!keepAbove) s = P[4];
    return 4;
  }
  int i = 1;
  for (int k = 2; k <= 4; k++)
    if (s >= P[k - 1]) i = k;
  return i;
}

// The colour of s in interval i: the quarter of the map that the interval takes.
vec3 paletteColour(float s, float P[5], int i) {
  float width = P[i] - P[i - 1];
  float kc = width > 0.0 ? (s - P[i - 1]) / width : 0.0;
  if (isinf(width)) {
    // An interval wider than the largest float: the differences at half size ("precise": the compiler may
    // not take the halves out again).
    precise float halfWidth = 0.5 * P[i] - 0.5 * P[i - 1];
    precise float position = (0.5 * s - 0.5 * P[i - 1]) / halfWidth;
    kc = position;
  }
  return colormap(float(i - 1) + kc, 0.0, 4.0);
}

// The fixed light direction and its half vector with the eye, for the toon model and the isoline shade.
const vec3 kToonLight = vec3(0.236, 0.236, 0.943);

// Lighting model m (0 diffuse, 1 ambient-diffuse-specular, 2 toon, 3 unlit) at the eye position
// `position` with the normal n (already turned towards the viewer). Every model is affine in the colour K
// it lights, a + b K, with a and b set by the model, the normal and the position: a fragment that lights
// several colours evaluates the model once and each colour with lit().
struct Lighting {
  vec3 a, b;
};

Lighting lighting(int m, vec3 n, vec3 position) {
  if (m == 3) return Lighting(vec3(0.0), vec3(1.0));
  n = length(n) > 0.0 ? normalize(n) : n;
  vec3 q = normalize(Light.Position.xyz - position);
  if (m == 0) return Lighting(vec3(0.0), vec3(max(0.5 + 0.5 * dot(q, n), 0.0)));
  if (m == 1) {
    vec3 I = Light.Intensity;
    float qn = dot(q, n);
    vec3 a = I * Material.Ka;
    if (qn > 0.0) {
      vec3 e = normalize(-position);
      vec3 r = reflect(-q, n);
      a += I * Material.Ks * pow(max(dot(r, e), 0.0), Material.Shininess);
    }
    return Lighting(a, I * max(qn, 0.0));
  }
  // Toon: the diffuse term quantised to four levels and the specular one to two, with blends of one pixel.
  vec3 H = normalize(kToonLight + vec3(0.0, 0.0, 1.0));
  float df = max(0.0, dot(n, kToonLight));
  float E = fwidth(df);
  const float thresholds[3] = float[](0.1, 0.3, 0.6);
  const float levels[4] = float[](0.0, 0.3, 0.6, 1.0);
  float quantised = df < 0.1 ? 0.0 : df < 0.3 ? 0.3 : df < 0.6 ? 0.6 : 1.0;
  for (int k = 0; k < 3; k++) {
    float a = thresholds[k];
    if (df > a - E && df < a + E) quantised = mix(levels[k], levels[k + 1], clamp(0.5 * (df - a + E) / E, 0.0, 1.0));
  }
  float sf = pow(max(0.0, dot(n, H)), Material.Shininess);
  float Es = fwidth(sf);
  sf = (sf > 0.5 - Es && sf < 0.5 + Es) ? smoothstep(0.5 - Es, 0.5 + Es, sf) : step(0.5, sf);
  return Lighting(Material.Ka + sf * Material.Ks, vec3(quantised));
}

vec3 lit(Lighting l, vec3 K) { return l.a + l.b * K; }

vec3 shade(int m, vec3 K, vec3 n, vec3 position) { return lit(lighting(m, n, position), K); }

// Distance in pixels of s from the value c, with ds the change of s over one pixel; a field that does not
// change across the pixel is far from every line.
float pixelsFrom(float s, float c, float ds) {
  return sqrt(ds) < 1e-12 ? 1e30 : abs(s - c) / ds;
}
