// Field values of faces: the Bezier coefficients of element gl_PrimitiveID in a texture buffer, in the patch
// order (corners, the inner points of each edge, then the interior as an element of lower degree ordered
// the same way), summed with the Bernstein basis at (u, v). Degree 0 is one value per element; degrees 3 to
// 10 exist only when their define lines are present, and a degree not compiled in gives 0. TRIANGLE selects
// the triangle basis (u^i v^j w^k), otherwise the tensor product of quadrilaterals.
//
// The sum runs over the lattice in two plain loops, with the powers and factorials tabulated once and the
// place of each coefficient in the patch order computed from its lattice position: few loops and one
// texture fetch keep the stage small, which matters where shaders are compiled at the first draw. The sum
// runs over the coefficients' differences from the first one, so that a constant field is its constant
// exactly, whatever the rounding of the basis. The coefficients stay below 2^124 in magnitude (a field near
// the largest float comes divided by a power of two, which the caller multiplies back), so that neither the
// differences nor their sum overflow.
#ifndef FIELD_VALUES_GLSL
#define FIELD_VALUES_GLSL

#if defined(Deg10)
const int kMaxFieldDegree = 10;
#elif defined(Deg9)
const int kMaxFieldDegree = 9;
#elif defined(Deg8)
const int kMaxFieldDegree = 8;
#elif defined(Deg7)
const int kMaxFieldDegree = 7;
#elif defined(Deg6)
const int kMaxFieldDegree = 6;
#elif defined(Deg5)
const int kMaxFieldDegree = 5;
#elif defined(Deg4)
const int kMaxFieldDegree = 4;
#elif defined(Deg3)
const int kMaxFieldDegree = 3;
#else
const int kMaxFieldDegree = 2;
#endif

#ifdef TRIANGLE
// The place of lattice node (i, j, k), i + j + k = d, in the patch order: layer L = min(i, j, k) holds the
// ring of degree n = d - 3L (3n nodes, one when n = 0) after the 3 (d - l) nodes of each outer layer l;
// a ring lists its corners (n,0,0), (0,n,0), (0,0,n), then the edges k = 0, i = 0 and j = 0 in turn.
int patchIndex(int d, int i, int j, int k) {
  int L = min(i, min(j, k));
  int n = d - 3 * L, a = i - L, b = j - L, c = k - L;
  int s = 3 * L * d - 9 * L * (L - 1) / 2;
  if (n == 0) return s;
  if (a == n) return s;
  if (b == n) return s + 1;
  if (c == n) return s + 2;
  if (c == 0) return s + 2 + b;
  if (a == 0) return s + n + 1 + c;
  return s + 2 * n + a;
}

float fieldValue(samplerBuffer t, int d, vec2 uv) {
  int e = gl_PrimitiveID;
  if (d <= 0) return texelFetch(t, e).r;
  if (d > kMaxFieldDegree) return 0.0;
  float w = 1.0 - uv.x - uv.y;
  float pu[kMaxFieldDegree + 1], pv[kMaxFieldDegree + 1], pw[kMaxFieldDegree + 1], f[kMaxFieldDegree + 1];
  pu[0] = pv[0] = pw[0] = f[0] = 1.0;
  for (int k = 1; k <= d; k++) {
    pu[k] = pu[k - 1] * uv.x;
    pv[k] = pv[k - 1] * uv.y;
    pw[k] = pw[k - 1] * w;
    f[k] = f[k - 1] * float(k);
  }
  int first = e * (d + 1) * (d + 2) / 2;
  float base = texelFetch(t, first).r, value = 0.0;
  for (int i = 0; i <= d; i++)
    for (int j = 0; j <= d - i; j++) {
      int k = d - i - j;
      float c = f[d] / (f[i] * f[j] * f[k]);
      value += c * pu[i] * pv[j] * pw[k] * (texelFetch(t, first + patchIndex(d, i, j, k)).r - base);
    }
  return base + value;
}
#else
// The place of lattice node (i, j) in the patch order: ring L = min(i, j, d - i, d - j) holds the nodes of
// degree n = d - 2L (4n, one when n = 0) after the 4 (d - 2l) nodes of each outer ring l; a ring lists its
// corners (0,0), (n,0), (n,n), (0,n), then the edges v = 0, u = 1, v = 1 and u = 0 in turn.
int patchIndex(int d, int i, int j) {
  int L = min(min(i, j), min(d - i, d - j));
  int n = d - 2 * L, a = i - L, b = j - L;
  int s = 4 * L * (d - L + 1);
  if (n == 0) return s;
  if (b == 0) return a == 0 ? s : a == n ? s + 1 : s + 3 + a;
  if (b == n) return a == n ? s + 2 : a == 0 ? s + 3 : s + 3 * n + 1 - a;
  if (a == n) return s + n + 2 + b;
  return s + 4 * n - b;
}

float fieldValue(samplerBuffer t, int d, vec2 uv) {
  int e = gl_PrimitiveID;
  if (d <= 0) return texelFetch(t, e).r;
  if (d > kMaxFieldDegree) return 0.0;
  // Bernstein values of degree d along u and v: binomial times the two powers.
  float pu[kMaxFieldDegree + 1], qu[kMaxFieldDegree + 1], pv[kMaxFieldDegree + 1], qv[kMaxFieldDegree + 1];
  pu[0] = qu[0] = pv[0] = qv[0] = 1.0;
  for (int k = 1; k <= d; k++) {
    pu[k] = pu[k - 1] * uv.x;
    qu[k] = qu[k - 1] * (1.0 - uv.x);
    pv[k] = pv[k - 1] * uv.y;
    qv[k] = qv[k - 1] * (1.0 - uv.y);
  }
  int first = e * (d + 1) * (d + 1);
  float base = texelFetch(t, first).r, value = 0.0, cj = 1.0;
  for (int j = 0; j <= d; j++) {
    float row = 0.0, ci = 1.0;
    for (int i = 0; i <= d; i++) {
      row += ci * pu[i] * qu[d - i] * (texelFetch(t, first + patchIndex(d, i, j)).r - base);
      ci = ci * float(d - i) / float(i + 1);
    }
    value += cj * pv[j] * qv[d - j] * row;
    cj = cj * float(d - j) / float(j + 1);
  }
  return base + value;
}
#endif
#endif
