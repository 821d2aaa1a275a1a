// Field values of faces: the Bezier coefficients of element gl_PrimitiveID in a texture buffer, in the patch
// order (corners, the inner points of each edge, then the interior as an element of lower degree ordered
// the same way), summed with the Bernstein basis at (u, v). Degree 0 is one value per element; degrees 3 to
// 10 exist only when their define lines are present, and a degree not compiled in gives 0. TRIANGLE selects
// the triangle basis (u^i v^j w^k), otherwise the tensor product of quadrilaterals. The powers and
// factorials (triangles) or the two one-dimensional bases (quadrilaterals) are made once per value, so that a
// fragment costs one multiply-add per coefficient, not a loop of powers and factorials per coefficient. The
// sum runs over the coefficients' differences from the first one, so that a constant field is its constant
// exactly, whatever the rounding of the basis.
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
// The fragment's powers u^k, v^k, w^k and factorials k! for k = 0 .. d, made once per field value.
float powU[kMaxFieldDegree + 1], powV[kMaxFieldDegree + 1], powW[kMaxFieldDegree + 1],
    factorials[kMaxFieldDegree + 1];

float fieldTerm(samplerBuffer t, int s, float first, int d, int i, int j, int k) {
  float c = factorials[d] / (factorials[i] * factorials[j] * factorials[k]);
  return c * powU[i] * powV[j] * powW[k] * (texelFetch(t, s).r - first);
}

float fieldValue(samplerBuffer t, int d, vec2 uv) {
  int e = gl_PrimitiveID;
  if (d <= 0) return texelFetch(t, e).r;
  if (d > kMaxFieldDegree) return 0.0;
  vec3 uvw = vec3(uv, 1.0 - uv.x - uv.y);
  powU[0] = powV[0] = powW[0] = factorials[0] = 1.0;
  for (int k = 1; k <= d; k++) {
    powU[k] = powU[k - 1] * uvw.x;
    powV[k] = powV[k - 1] * uvw.y;
    powW[k] = powW[k - 1] * uvw.z;
    factorials[k] = factorials[k - 1] * float(k);
  }
  int s = e * (d + 1) * (d + 2) / 2;
  float first = texelFetch(t, s).r, value = 0.0;
  // Layers of the net from the outside in: layer L has degree n = d - 3L, shifted by L in every exponent.
  for (int L = 0; 3 * L <= d; L++) {
    int n = d - 3 * L;
    if (n == 0) {
      value += fieldTerm(t, s++, first, d, L, L, L);
      break;
    }
    value += fieldTerm(t, s++, first, d, n + L, L, L);
    value += fieldTerm(t, s++, first, d, L, n + L, L);
    value += fieldTerm(t, s++, first, d, L, L, n + L);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, first, d, n - m + L, m + L, L);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, first, d, L, n - m + L, m + L);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, first, d, m + L, L, n - m + L);
  }
  return first + value;
}
#else
// The fragment's Bernstein values B_k(u) = C(d, k) u^k (1 - u)^(d - k) along u and along v, k = 0 .. d,
// made once per field value.
float basisU[kMaxFieldDegree + 1], basisV[kMaxFieldDegree + 1];

// The basis of degree d at x into basisU (`alongV`: basisV), raised one degree at a time:
// B_k^n = (1 - x) B_k^(n-1) + x B_(k-1)^(n-1).
void bernsteinBasis(int d, float x, bool alongV) {
  float b[kMaxFieldDegree + 1];
  b[0] = 1.0;
  for (int n = 1; n <= d; n++) {
    float carried = 0.0;
    for (int k = 0; k < n; k++) {
      float previous = b[k];
      b[k] = carried + (1.0 - x) * previous;
      carried = x * previous;
    }
    b[n] = carried;
  }
  for (int k = 0; k <= d; k++) {
    if (alongV)
      basisV[k] = b[k];
    else
      basisU[k] = b[k];
  }
}

float fieldTerm(samplerBuffer t, int s, float first, int i, int j) {
  return basisU[i] * basisV[j] * (texelFetch(t, s).r - first);
}

float fieldValue(samplerBuffer t, int d, vec2 uv) {
  int e = gl_PrimitiveID;
  if (d <= 0) return texelFetch(t, e).r;
  if (d > kMaxFieldDegree) return 0.0;
  bernsteinBasis(d, uv.x, false);
  bernsteinBasis(d, uv.y, true);
  int s = e * (d + 1) * (d + 1);
  float first = texelFetch(t, s).r, value = 0.0;
  // Rings of the net from the outside in: ring L has degree n = d - 2L, shifted by L along u and v.
  for (int L = 0; 2 * L <= d; L++) {
    int n = d - 2 * L;
    if (n == 0) {
      value += fieldTerm(t, s++, first, L, L);
      break;
    }
    value += fieldTerm(t, s++, first, L, L);
    value += fieldTerm(t, s++, first, n + L, L);
    value += fieldTerm(t, s++, first, n + L, n + L);
    value += fieldTerm(t, s++, first, L, n + L);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, first, m + L, L);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, first, n + L, m + L);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, first, n - m + L, n + L);
    for (int m = 1; m < n; m++) value += fieldTerm(t, s++, first, L, n - m + L);
  }
  return first + value;
}
#endif
#endif
