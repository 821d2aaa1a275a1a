// Field values of faces: the Bezier coefficients of element gl_PrimitiveID in a texture buffer, in the patch
// order (corners, the inner points of each edge, then the interior as an element of lower degree ordered
// the same way), summed with the Bernstein basis at (u, v). Degree 0 is one value per element; degrees 3 to
// 10 exist only when their define lines are present, and a degree not compiled in gives 0. TRIANGLE selects
// the triangle basis (u^i v^j w^k), otherwise the tensor product of quadrilaterals.
#ifndef FIELD_VALUES_GLSL
#define FIELD_VALUES_GLSL
#include "powers.glsl"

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
float fieldTerm(samplerBuffer t, int s, int d, int i, int j, int k, vec3 uvw) {
  float c = factorial(d) / (factorial(i) * factorial(j) * factorial(k));
  return c * ipow(uvw.x, i) * ipow(uvw.y, j) * ipow(uvw.z, k) * texelFetch(t, s).r;
}

float fieldValue(samplerBuffer t, int d, vec2 uv) {
  int e = gl_PrimitiveID;
  if (d <= 0) return texelFetch(t, e).r;
  if (d > kMaxFieldDegree) return 0.0;
  vec3 uvw = vec3(uv, 1.0 - uv.x - uv.y);
  int s = e * (d + 1) * (d + 2) / 2;
  float value = 0.0;
  // Layers of the net from the outside in: layer L has degree n = d - 3L, shifted by L in every exponent.
  for (int L = 0; 3 * L <= d; L++) {
    int n = d - 3 * L;
    if (n == 0) {
      value += fieldTerm(t, s++, d, L, L, L, uvw);
      break;
    }
    value += fieldTerm(t, s++, d, n + L, L, L, uvw);
    value += fieldTerm(t, s++, d, L, n + L, L, uvw);
    value += fieldTerm(t, s++, d, L, L, n + L, uvw);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, d, n - m + L, m + L, L, uvw);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, d, L, n - m + L, m + L, uvw);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, d, m + L, L, n - m + L, uvw);
  }
  return value;
}
#else
float fieldTerm(samplerBuffer t, int s, int d, int i, int j, vec2 uv) {
  float ci = factorial(d) / (factorial(i) * factorial(d - i));
  float cj = factorial(d) / (factorial(j) * factorial(d - j));
  return ci * ipow(uv.x, i) * ipow(1.0 - uv.x, d - i) * cj * ipow(uv.y, j) *
         ipow(1.0 - uv.y, d - j) * texelFetch(t, s).r;
}

float fieldValue(samplerBuffer t, int d, vec2 uv) {
  int e = gl_PrimitiveID;
  if (d <= 0) return texelFetch(t, e).r;
  if (d > kMaxFieldDegree) return 0.0;
  int s = e * (d + 1) * (d + 1);
  float value = 0.0;
  // Rings of the net from the outside in: ring L has degree n = d - 2L, shifted by L along u and v.
  for (int L = 0; 2 * L <= d; L++) {
    int n = d - 2 * L;
    if (n == 0) {
      value += fieldTerm(t, s++, d, L, L, uv);
      break;
    }
    value += fieldTerm(t, s++, d, L, L, uv);
    value += fieldTerm(t, s++, d, n + L, L, uv);
    value += fieldTerm(t, s++, d, n + L, n + L, uv);
    value += fieldTerm(t, s++, d, L, n + L, uv);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, d, m + L, L, uv);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, d, n + L, m + L, uv);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, d, n - m + L, n + L, uv);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, d, L, n - m + L, uv);
  }
  return value;
}
#endif
#endif
