/*
 * Cuts one tetrahedron by a signed level d per corner. A corner is positive only when d > 0. Two
 * positive and two negative corners give a quadrilateral, which falls back to a triangle or
 * nothing when a side collapses. One corner against three gives a triangle, and four alike give
 * nothing. Every vertex is interpolated from the negative corner towards the positive one. When
 * refDir is given, the face is flipped to agree with it, and lum_HandOutTetSection then copies the
 * result into new arrays.
 */
#include "lummsh/sections/tetrahedron_section.h"

#include "lummsh/core/core.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The same threshold marks two levels as equal and a quadrilateral side as collapsed.
constexpr double shortSide = 1e-13;

// The parameter of the point on the edge from corner `from` towards corner `to`, in single precision.
double edgeParameter(double dFrom, double dTo) {
  // t = |dFrom / (dTo - dFrom)|, rounded through float. Example: dFrom = -1 and dTo = 3 give 0.25,
  // a quarter of the way from the negative corner.
  return std::fabs(static_cast<double>(static_cast<float>(dFrom / (dTo - dFrom))));
}

void interpolate(const double crd[4][3], const double loc[4][4], int from, int to, double t, double *xyz,
                 double *local) {
  for (int i = 0; i < 3; i++) xyz[i] = crd[from][i] + t * (crd[to][i] - crd[from][i]);
  for (int i = 0; i < 4; i++) local[i] = loc[from][i] + t * (loc[to][i] - loc[from][i]);
}

// The crossing of the edge from negative corner n to positive corner p, the same whichever case asks for
// it: from n, at p when the two levels are closer than shortSide (a plane along the edge).
void edgeCrossing(const double d[4], const double crd[4][3], const double loc[4][4], int n, int p,
                  double *xyz, double *local) {
  // Nearly equal levels would divide by almost zero, so the crossing is placed at the positive
  // corner instead.
  const double t = std::fabs(d[p] - d[n]) <= shortSide ? 1.0 : edgeParameter(d[n], d[p]);
  interpolate(crd, loc, n, p, t, xyz, local);
}

double distance(const double *a, const double *b) {
  double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void copyVertex(LumTetSection *s, int to, const double *xyz, const double *local) {
  for (int i = 0; i < 3; i++) s->crd[to][i] = xyz[i];
  for (int i = 0; i < 4; i++) s->loc[to][i] = local[i];
}

void swapVertices(LumTetSection *s, int a, int b) {
  for (int i = 0; i < 3; i++) std::swap(s->crd[a][i], s->crd[b][i]);
  for (int i = 0; i < 4; i++) std::swap(s->loc[a][i], s->loc[b][i]);
}

// Two against two corners. Returns with a quadrilateral, a triangle, or nothing.
void twoAndTwo(const double d[4], const double crd[4][3], const double loc[4][4], const int *P, const int *N,
               LumTetSection *s) {
  // Consecutive edges share a corner (N0, P1, N1, P0 in turn), so Q0..Q3 run around the
  // quadrilateral in order.
  const int edges[4][2] = {{P[0], N[0]}, {P[1], N[0]}, {P[1], N[1]}, {P[0], N[1]}};
  double Q[4][3], L[4][4];
  for (int k = 0; k < 4; k++) edgeCrossing(d, crd, loc, edges[k][1], edges[k][0], Q[k], L[k]);
  // quaBegun is set before the degeneracy test, so quadrilateral arrays are handed out even when
  // the result falls back to a triangle or nothing.
  s->quaBegun = true;
  double side[4];
  bool degenerate = false;
  for (int k = 0; k < 4; k++) {
    side[k] = distance(Q[k], Q[(k + 1) % 4]); // side k ends at Q[k + 1]
    degenerate = degenerate || side[k] < shortSide;
  }
  if (!degenerate) {
    for (int k = 0; k < 4; k++) copyVertex(s, k, Q[k], L[k]);
    s->nbrQua = 1;
    return;
  }
  s->triBegun = true;
  int n = 0;
  copyVertex(s, n++, Q[0], L[0]);
  // side[3] runs from Q3 to Q0; when it is short, Q3 repeats Q0 and Q0, Q1, Q2 are kept. Otherwise
  // Q[k] is kept only when the side leading to it is not short.
  if (side[3] < shortSide) {
    copyVertex(s, n++, Q[1], L[1]);
    copyVertex(s, n++, Q[2], L[2]);
  } else {
    for (int k = 1; k < 4; k++) // at least one of the sides ending at Q1..Q3 is short: n stays <= 3
      if (side[k - 1] > shortSide) copyVertex(s, n++, Q[k], L[k]);
  }
  // With fewer than three distinct points left, the section is empty even though triBegun is set.
  s->nbrTri = n == 3 ? 1 : 0;
}

// One corner against three: the triangle on the edges of the lone corner.
void oneAndThree(const double d[4], const double crd[4][3], const double loc[4][4], int apex,
                 const int *others, LumTetSection *s) {
  s->triBegun = true;
  const bool apexPositive = d[apex] > 0.0;
  for (int k = 0; k < 3; k++) {
    const int o = others[k];
    // Crossings always run from the negative end to the positive end, whichever side the lone
    // corner is on, so they match those of the neighbouring tetrahedra.
    edgeCrossing(d, crd, loc, apexPositive ? o : apex, apexPositive ? apex : o, s->crd[k], s->loc[k]);
  }
  s->nbrTri = 1;
}

} // namespace

void lum_SectionTetrahedron(const double d[4], const double crd[4][3], const double loc[4][4],
                            const double *refDir, LumTetSection *s) {
  s->nbrTri = s->nbrQua = 0;
  s->triBegun = s->quaBegun = false;
  int P[4], N[4], np = 0, nn = 0;
  for (int k = 0; k < 4; k++) {
    // A level exactly 0 counts as negative, so a corner lying on the surface never counts as
    // positive.
    if (d[k] > 0.0)
      P[np++] = k;
    else
      N[nn++] = k;
  }
  // With np == 3, nn is 1; np of 0 or 4 leaves the section empty.
  if (np == 2)
    twoAndTwo(d, crd, loc, P, N, s);
  else if (np == 1)
    oneAndThree(d, crd, loc, P[0], N, s);
  else if (nn == 1)
    oneAndThree(d, crd, loc, N[0], P, s);
  // The face normal (Q1 - Q0) x (Q2 - Q0) is compared with refDir.
  if (!refDir || s->nbrTri + s->nbrQua == 0) return;

  double u[3], v[3];
  for (int i = 0; i < 3; i++) {
    u[i] = s->crd[1][i] - s->crd[0][i];
    v[i] = s->crd[2][i] - s->crd[0][i];
  }
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  // Swapping vertex 1 with the last vertex reverses the loop while keeping vertex 0: a triangle
  // 0,1,2 becomes 0,2,1 and a quadrilateral becomes 0,3,2,1.
  if (n[0] * refDir[0] + n[1] * refDir[1] + n[2] * refDir[2] < 0.0) swapVertices(s, 1, s->nbrQua ? 3 : 2);
}

// Gradient of the linear interpolant of d. The c[k] are the columns of det times the inverse of
// the edge matrix, so e_k . grad = (d_k - d_0) * |det|. Multiplying by the sign of det instead of
// dividing by it keeps the direction and scales the length by |det|. A flat tetrahedron gives a
// zero gradient, which never triggers a flip.
void lum_TetrahedronLevelGradient(const double d[4], const double crd[4][3], double grad[3]) {
  double e[3][3];
  for (int k = 0; k < 3; k++)
    for (int i = 0; i < 3; i++) e[k][i] = crd[k + 1][i] - crd[0][i];
  auto cross = [](const double *a, const double *b, double *c) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
  };
  double c[3][3];
  cross(e[1], e[2], c[0]);
  cross(e[2], e[0], c[1]);
  cross(e[0], e[1], c[2]);
  double det = e[0][0] * c[0][0] + e[0][1] * c[0][1] + e[0][2] * c[0][2];
  double sign = det > 0.0 ? 1.0 : det < 0.0 ? -1.0 : 0.0;
  for (int i = 0; i < 3; i++)
    grad[i] = sign * ((d[1] - d[0]) * c[0][i] + (d[2] - d[0]) * c[1][i] + (d[3] - d[0]) * c[2][i]);
}

// Allocates everything before writing any output. On failure it frees the partial arrays and
// returns 2 with all pointers and counts untouched. Only the kinds marked as begun get arrays,
// filled with the first 3 or 4 vertices of s.
int lum_HandOutTetSection(const LumTetSection &s, int *nbrTri, double **crdTri, double **locTri, int *nbrQua,
                          double **crdQua, double **locQua) {
  double *tri[2] = {nullptr, nullptr}, *qua[2] = {nullptr, nullptr};
  auto allocate = [](double *arrays[2], int nv) {
    arrays[0] = lum_NewRawArray<double>(3 * nv);
    arrays[1] = lum_NewRawArray<double>(4 * nv);
    return arrays[0] && arrays[1];
  };
  bool ok = (!s.triBegun || allocate(tri, 3)) && (!s.quaBegun || allocate(qua, 4));
  if (!ok) {
    for (double *p : {tri[0], tri[1], qua[0], qua[1]}) free(p);
    return 2;
  }
  auto fill = [&](double *arrays[2], int nv, double **crd, double **loc) {
    memcpy(arrays[0], s.crd, sizeof(double) * 3 * nv);
    memcpy(arrays[1], s.loc, sizeof(double) * 4 * nv);
    *crd = arrays[0];
    *loc = arrays[1];
  };
  if (s.triBegun) fill(tri, 3, crdTri, locTri);
  if (s.quaBegun) fill(qua, 4, crdQua, locQua);
  *nbrTri = s.nbrTri;
  *nbrQua = s.nbrQua;
  return 0;
}
