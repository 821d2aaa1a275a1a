/*
 * Geometry for the octree's tests: it wires triangles, quads, tetrahedra and a cell cube to
 * LocPoint pointers, fills in edge tangents and lengths and triangle normals, and answers
 * distance, projection and meeting questions with a tolerance eps. The meeting tests read the
 * stored tangents and normals rather than recomputing them, so LocSetEdge and LocSetTriangle must
 * run after wiring and whenever the points change. The triangle and tet box tests first reject
 * cheaply (all vertices beyond one box side), accept any vertex inside, and only then test edges
 * against faces both ways. A cube's box is read back from its corners 3 (minimum) and 5 (maximum).
 */
#include "lummsh/editing/octree_geometry.h"

#include <cmath>
#include <initializer_list>

namespace {

inline void sub(const double a[3], const double b[3], double out[3]) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}
inline double dot(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
inline double dist2(const double a[3], const double b[3]) {
  double d[3];
  sub(a, b, d);
  return dot(d, d);
}
// det(Q - P, R - P, X - P) = (Q - P) . ((R - P) x (X - P)).
inline double det(const double P[3], const double Q[3], const double R[3], const double X[3]) {
  double q[3], r[3], x[3], c[3];
  sub(Q, P, q);
  sub(R, P, r);
  sub(X, P, x);
  cross(r, x, c);
  return dot(q, c);
}
// Written as a negated conjunction so that a NaN coordinate fails; the box is closed and has no
// tolerance.
inline bool inClosedBox(const double p[3], const double m[3], const double M[3]) {
  for (int a = 0; a < 3; a++)
    if (!(p[a] >= m[a] && p[a] <= M[a])) return false;
  return true;
}

// A segment between two points, set up as an edge on the stack.
struct Side {
  LocEdge edge;
  // The stack edge gets its tangent and length at once, so the point tests that read tng work on
  // it; idx 0 stands for no item.
  Side(LocPoint *a, LocPoint *b) {
    edge.ver[0] = a;
    edge.ver[1] = b;
    edge.idx = 0;
    LocSetEdge(&edge);
  }
};

// clang-format off
const int CUBE_CORNER_AXES[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0},
                                     {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}};
// Corner c takes M on an axis where its row of CUBE_CORNER_AXES is 1, else m; each pair here joins
// two corners differing on one axis, e.g. 3 (0,0,0) and 2 (1,0,0) along x.
const int CUBE_EDGES[12][2] = {{3, 2}, {0, 1}, {4, 5}, {7, 6}, {3, 7}, {2, 6},
                               {1, 5}, {0, 4}, {3, 0}, {7, 4}, {6, 5}, {2, 1}};
// Each face lists its corners in order around it; its CUBE_NORMALS entry points into the box, e.g.
// face 0 holds the corners with x at m and has normal +x. Here the normals feed only plane
// distances compared by size or sign product, so their direction does not matter.
const int CUBE_FACES[6][4] = {{3, 0, 4, 7}, {5, 1, 2, 6}, {3, 2, 1, 0},
                              {5, 6, 7, 4}, {3, 7, 6, 2}, {5, 4, 0, 1}};
const double CUBE_NORMALS[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// clang-format on

} // namespace

// Edge k is the side opposite vertex k: for a, b, c, edge 0 runs b to c, edge 1 c to a, edge 2 a
// to b. Only pointers are set; tangents, lengths and normal need LocSetEdge and LocSetTriangle.
void LocWireTriangle(LocTriangle *tri, LocPoint *a, LocPoint *b, LocPoint *c) {
  LocPoint *v[3] = {a, b, c};
  for (int k = 0; k < 3; k++) {
    tri->ver[k] = v[k];
    tri->edg[k].ver[0] = v[(k + 1) % 3];
    tri->edg[k].ver[1] = v[(k + 2) % 3];
  }
}

// Edge k runs from vertex k to the next one around; the triangles abc and cda split the quad along
// the diagonal a to c, and the quad box test is their union.
void LocWireQuad(LocQuad *quad, LocPoint *a, LocPoint *b, LocPoint *c, LocPoint *d) {
  LocPoint *v[4] = {a, b, c, d};
  for (int k = 0; k < 4; k++) {
    quad->ver[k] = v[k];
    quad->edg[k].ver[0] = v[k];
    quad->edg[k].ver[1] = v[(k + 1) % 4];
  }
  LocWireTriangle(&quad->tri[0], a, b, c);
  LocWireTriangle(&quad->tri[1], c, d, a);
}

// The six edges are all vertex pairs, and face k is the triangle that leaves out vertex k.
void LocWireTet(LocTet *tet, LocPoint *a, LocPoint *b, LocPoint *c, LocPoint *d) {
  static const int edges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  static const int faces[4][3] = {{1, 2, 3}, {2, 0, 3}, {3, 0, 1}, {0, 2, 1}};
  LocPoint *v[4] = {a, b, c, d};
  for (int k = 0; k < 4; k++) tet->ver[k] = v[k];
  for (int k = 0; k < 6; k++) {
    tet->edg[k].ver[0] = v[edges[k][0]];
    tet->edg[k].ver[1] = v[edges[k][1]];
  }
  for (int k = 0; k < 4; k++) LocWireTriangle(&tet->tri[k], v[faces[k][0]], v[faces[k][1]], v[faces[k][2]]);
}

// ref[c] points at the cube's own corners, so the wired edges and faces follow every later
// LocSetCube without rewiring.
void LocWireCube(LocCube *cube) {
  for (int c = 0; c < 8; c++) cube->ref[c] = &cube->ver[c];
  // Directions and normals come from the unit box; later boxes change only the corners.
  const double m[3] = {0, 0, 0}, M[3] = {1, 1, 1};
  LocSetCube(cube, m, M);
  for (int e = 0; e < 12; e++) {
    cube->edg[e].ver[0] = cube->ref[CUBE_EDGES[e][0]];
    cube->edg[e].ver[1] = cube->ref[CUBE_EDGES[e][1]];
    cube->edg[e].idx = 0;
    LocSetEdge(&cube->edg[e]);
  }
  for (int f = 0; f < 6; f++) {
    LocQuad *face = &cube->fac[f];
    const int *c = CUBE_FACES[f];
    LocWireQuad(face, cube->ref[c[0]], cube->ref[c[1]], cube->ref[c[2]], cube->ref[c[3]]);
    for (int k = 0; k < 4; k++) LocSetEdge(&face->edg[k]);
    for (int a = 0; a < 3; a++) face->nrm[a] = CUBE_NORMALS[f][a];
    face->idx = f;
  }
}

// The tangent is the unit direction from ver[0] to ver[1]; a zero-length edge gets a zero tangent
// rather than a division by zero.
void LocSetEdge(LocEdge *edge) {
  double d[3];
  sub(edge->ver[1]->crd, edge->ver[0]->crd, d);
  edge->siz = std::sqrt(dot(d, d));
  for (int a = 0; a < 3; a++) edge->tng[a] = edge->siz > 0 ? d[a] / edge->siz : 0.0;
}

// The order (v2 - v0) x (v1 - v0) fixes the normal's side: (0,0,0), (1,0,0), (0,1,0) give
// (0,0,-1). The length is twice the area.
void LocTriangleCross(const LocTriangle *tri, double out[3]) {
  double u[3], v[3];
  sub(tri->ver[2]->crd, tri->ver[0]->crd, u);
  sub(tri->ver[1]->crd, tri->ver[0]->crd, v);
  cross(u, v, out);
}

// area holds the cross product's length, twice the geometric area; a degenerate triangle gets a
// zero normal.
void LocSetTriangle(LocTriangle *tri) {
  double c[3];
  LocTriangleCross(tri, c);
  tri->area = std::sqrt(dot(c, c));
  for (int a = 0; a < 3; a++) tri->nrm[a] = tri->area > 0 ? c[a] / tri->area : 0.0;
}

// The figure is sqrt(longest side squared / area), about 1.52 for an equilateral triangle of side
// 1, growing as the triangle flattens; it is capped at 255 (65025 = 255 squared) to fit the cell's
// 8-bit quality, and the comparison keeps a zero area with a nonzero side from becoming a divisor.
double LocTriangleQuality(const LocTriangle *tri) {
  double c[3];
  LocTriangleCross(tri, c);
  double area = std::sqrt(dot(c, c)) * 0.5;
  double longest = 0;
  for (int k = 0; k < 3; k++) {
    double l2 = dist2(tri->ver[k]->crd, tri->ver[(k + 1) % 3]->crd);
    if (l2 > longest) longest = l2;
  }
  if (longest > 65025.0 * area) return 255.0;
  return std::sqrt(longest / area);
}

double LocDistance(const double p[3], const double q[3]) {
  return std::sqrt(dist2(p, q));
}

// Signed distance of p from the plane through q, positive on the side n points to; n must be a
// unit vector.
double LocPlaneDistance(const double p[3], const double q[3], const double n[3]) {
  double d[3];
  sub(p, q, d);
  return dot(d, n);
}

// n must be a unit vector; the foot lies on the plane through q and the return is the unsigned
// distance.
double LocProjectOnPlane(const double p[3], const double q[3], const double n[3], double foot[3]) {
  double d[3];
  sub(q, p, d);
  double t = dot(d, n);
  for (int a = 0; a < 3; a++) foot[a] = p[a] + t * n[a];
  return std::fabs(t);
}

// u must be a unit vector; with a zero u, as from a zero-length edge, the foot is a.
void LocProjectOnLine(const double p[3], const double a[3], const double u[3], double foot[3]) {
  double d[3];
  sub(p, a, d);
  double t = dot(d, u);
  for (int k = 0; k < 3; k++) foot[k] = a[k] + t * u[k];
}

// When u is parallel to the plane, u . n is 0 and x is not finite.
void LocLinePlaneIntersection(const double p[3], const double u[3], const double q[3], const double n[3],
                              double x[3]) {
  double d[3];
  sub(p, q, d);
  double t = -dot(d, n) / dot(u, n);
  for (int a = 0; a < 3; a++) x[a] = p[a] + t * u[a];
}

double LocPointInBoxTol(const double p[3], const double m[3], const double M[3], double eps) {
  for (int a = 0; a < 3; a++)
    if (!(p[a] >= m[a] - eps && p[a] <= M[a] + eps)) return 0.0;
  return 1.0;
}

// Clamping each coordinate into [m, M] gives the nearest box point: p = (3,0,0) and the unit box
// give (1,0,0) and 4; any point inside gives 0.
double LocBoxDistance2(const double p[3], const double m[3], const double M[3]) {
  double sum = 0;
  for (int a = 0; a < 3; a++) {
    double c = std::fmin(std::fmax(p[a], m[a]), M[a]);
    sum += (p[a] - c) * (p[a] - c);
  }
  return sum;
}

// Halving each term before adding keeps the midpoint finite where m + M would overflow. For the
// box [0,2]^3, child 5 (bits 0 and 2) is [1,2] x [0,1] x [1,2].
void LocGetChildBox(int c, const double m[3], const double M[3], double cm[3], double cM[3]) {
  for (int a = 0; a < 3; a++) {
    double mid = m[a] * 0.5 + M[a] * 0.5;
    if (c & (1 << a)) {
      cm[a] = mid;
      cM[a] = M[a];
    } else {
      cm[a] = m[a];
      cM[a] = mid;
    }
  }
}

// Corner 3 takes m on every axis and corner 5 takes M, which is why the tests read the box back
// from ver[3] and ver[5].
void LocSetCube(LocCube *cube, const double m[3], const double M[3]) {
  for (int c = 0; c < 8; c++)
    for (int a = 0; a < 3; a++) cube->ver[c].crd[a] = CUBE_CORNER_AXES[c][a] ? M[a] : m[a];
}

// The line is unbounded both ways: it meets the box when its crossing with some face plane, on an
// axis where u is nonzero, lies in the box widened by eps. A zero u meets nothing.
int LocLineMeetsBox(const double p[3], const double u[3], const double m[3], const double M[3], double eps) {
  for (int a = 0; a < 3; a++) {
    if (u[a] == 0) continue;
    for (const double *plane : {m, M}) {
      double t = (plane[a] - p[a]) / u[a], x[3];
      for (int k = 0; k < 3; k++) x[k] = p[k] + t * u[k];
      if (LocPointInBoxTol(x, m, M, eps) != 0.0) return 1;
    }
  }
  return 0;
}

// Needs the edge's tangent. x is accepted within eps of the line when its foot lies strictly
// between the ends or within eps of either end.
int LocPointNearSegment(const LocEdge *edge, const double x[3], double eps) {
  const double *a = edge->ver[0]->crd, *b = edge->ver[1]->crd;
  double g[3];
  LocProjectOnLine(x, a, edge->tng, g);
  double e2 = eps * eps;
  if (dist2(g, x) > e2) return 0;
  double ga[3], gb[3];
  sub(g, a, ga);
  sub(g, b, gb);
  if (dot(ga, gb) < 0 || e2 > dot(ga, ga) || e2 > dot(gb, gb)) return 1;
  return 0;
}

// Needs nrm set. The foot is strictly inside when all three corner cross products agree with the
// normal: for (0,0,0), (1,0,0), (0,1,0) and foot (0.2,0.2,0) the first product is -0.2 along z,
// and against normal (0,0,-1) gives +0.2. Feet on or near a side, and any foot of a zero-normal
// triangle, go to the side test.
int LocPointInTriangle(const LocTriangle *tri, const double x[3], double eps) {
  double f[3];
  if (LocProjectOnPlane(x, tri->ver[0]->crd, tri->nrm, f) > eps) return 0;
  int inside = 0;
  for (int k = 1; k <= 3; k++) {
    double p[3], q[3], c[3];
    sub(tri->ver[k % 3]->crd, f, p);
    sub(tri->ver[k - 1]->crd, f, q);
    cross(p, q, c);
    if (dot(c, tri->nrm) > 0) inside++;
  }
  if (inside == 3) return 1;
  for (int k = 0; k < 3; k++) {
    Side side(tri->ver[k], tri->ver[(k + 1) % 3]);
    if (LocPointNearSegment(&side.edge, f, eps)) return 1;
  }
  return 0;
}

// Needs e1's tangent; da and db are the distances of e2's ends from e1's line.
int LocSegmentsMeet(const LocEdge *e1, const LocEdge *e2, double x[3], double eps) {
  const double *a2 = e2->ver[0]->crd, *b2 = e2->ver[1]->crd;
  double foot[3];
  LocProjectOnLine(a2, e1->ver[0]->crd, e1->tng, foot);
  double da = LocDistance(a2, foot);
  LocProjectOnLine(b2, e1->ver[0]->crd, e1->tng, foot);
  double db = LocDistance(b2, foot);
  // Unless both ends of e2 lie on e1's line, x splits e2 in the ratio da:db, where e2 crosses the
  // line when they meet: e1 from (0,0,0) to (2,0,0) and e2 from (1,-1,0) to (1,1,0) give da = db =
  // 1 and x = (1,0,0).
  if ((da < eps) + (db < eps) < 2) {
    for (int a = 0; a < 3; a++) x[a] = (db * a2[a] + da * b2[a]) / (da + db);
    return LocPointNearSegment(e1, x, eps);
  }
  // Collinear segments meet when an end of one lies near the other; that end becomes x.
  const struct {
    const LocEdge *segment;
    const double *point;
  } tries[4] = {{e2, e1->ver[0]->crd}, {e2, e1->ver[1]->crd}, {e1, a2}, {e1, b2}};
  for (const auto &t : tries)
    if (LocPointNearSegment(t.segment, t.point, eps)) {
      for (int a = 0; a < 3; a++) x[a] = t.point[a];
      return 1;
    }
  return 0;
}

namespace {

// The shape shared by the two edge-against-face tests. The edge a->b has its ends at signed distances da,
// db from the face's plane: an edge lying in the plane meets the face when it meets one of the face's sides;
// an end in the plane meets it when it passes the face's point test, written as X; otherwise the crossing
// point of a plane cut by the edge is written as X and tested.
template <typename SidesMeet, typename InFace>
int edgeMeetsFace(const double *a, const double *b, double da, double db, double eps, double x[3],
                  SidesMeet sidesMeet, InFace inFace) {
  auto end = [&](const double *p) {
    if (!inFace(p)) return 0;
    for (int k = 0; k < 3; k++) x[k] = p[k];
    return 1;
  };
  if (std::fabs(da) < eps) return std::fabs(db) < eps ? sidesMeet() : end(a);
  if (std::fabs(db) < eps) return end(b);
  if (da * db < 0) {
    double wa = std::fabs(da), wb = std::fabs(db);
    // With da = 1 and db = -3, x = (b + 3a) / 4, a quarter of the way from a to b, where the
    // signed distance is 0. Ends on the same side are never tested.
    for (int k = 0; k < 3; k++) x[k] = (wa * b[k] + wb * a[k]) / (wa + wb);
    return inFace(x) ? 1 : 0;
  }
  return 0;
}

} // namespace

// Needs the face's edge tangents, as LocWireCube sets them. A point in a face plane lies on the
// face exactly when it is in the closed cube box, so that box, with no tolerance, is the in-face
// test.
int LocEdgeMeetsCubeFace(const LocCube *cube, int f, const LocEdge *edge, double x[3], double eps) {
  const LocQuad *face = &cube->fac[f];
  const double *corner = face->ver[0]->crd, *m = cube->ver[3].crd, *M = cube->ver[5].crd;
  const double *a = edge->ver[0]->crd, *b = edge->ver[1]->crd;
  auto sidesMeet = [&]() {
    for (int k = 0; k < 4; k++)
      if (LocSegmentsMeet(edge, &face->edg[k], x, eps)) return 1;
    return 0;
  };
  return edgeMeetsFace(a, b, LocPlaneDistance(a, corner, face->nrm), LocPlaneDistance(b, corner, face->nrm),
                       eps, x, sidesMeet, [&](const double *p) { return inClosedBox(p, m, M); });
}

// Needs tri->nrm from LocSetTriangle; the in-face test is LocPointInTriangle with eps.
int LocEdgeMeetsTriangle(const LocTriangle *tri, const LocEdge *edge, double x[3], double eps) {
  const double *a = edge->ver[0]->crd, *b = edge->ver[1]->crd, *v0 = tri->ver[0]->crd;
  auto sidesMeet = [&]() {
    for (int k = 0; k < 3; k++) {
      Side side(tri->ver[k], tri->ver[(k + 1) % 3]);
      if (LocSegmentsMeet(edge, &side.edge, x, eps)) return 1;
    }
    return 0;
  };
  return edgeMeetsFace(a, b, LocPlaneDistance(a, v0, tri->nrm), LocPlaneDistance(b, v0, tri->nrm), eps, x,
                       sidesMeet, [&](const double *p) { return LocPointInTriangle(tri, p, eps) != 0; });
}

int LocEdgeMeetsBox(const LocEdge *edge, const LocCube *cube, double eps) {
  const double *m = cube->ver[3].crd, *M = cube->ver[5].crd;
  if (inClosedBox(edge->ver[0]->crd, m, M) || inClosedBox(edge->ver[1]->crd, m, M)) return 1;
  double x[3];
  for (int f = 0; f < 6; f++)
    if (LocEdgeMeetsCubeFace(cube, f, edge, x, eps)) return 1;
  return 0;
}

namespace {

// Step 1 of the box tests: on some axis every vertex lies strictly below m or strictly above M.
bool allOutsideOnAnAxis(LocPoint *const *ver, int n, const double m[3], const double M[3]) {
  for (int a = 0; a < 3; a++) {
    int below = 0, above = 0;
    for (int k = 0; k < n; k++) {
      below += ver[k]->crd[a] < m[a];
      above += ver[k]->crd[a] > M[a];
    }
    if (below == n || above == n) return true;
  }
  return false;
}

bool anyVertexInBox(LocPoint *const *ver, int n, const double m[3], const double M[3]) {
  for (int k = 0; k < n; k++)
    if (inClosedBox(ver[k]->crd, m, M)) return true;
  return false;
}

} // namespace

// Needs the triangle's normal and edge tangents. All eight corners beyond eps on one side of the
// plane rule out a meeting; then the triangle's edges against each face and the cube's edges
// against the triangle catch crossings with no vertex inside.
int LocTriangleMeetsBox(const LocTriangle *tri, const LocCube *cube, double eps) {
  const double *m = cube->ver[3].crd, *M = cube->ver[5].crd;
  if (allOutsideOnAnAxis(tri->ver, 3, m, M)) return 0;
  if (anyVertexInBox(tri->ver, 3, m, M)) return 1;
  int below = 0, above = 0;
  for (int c = 0; c < 8; c++) {
    double d = LocPlaneDistance(cube->ver[c].crd, tri->ver[0]->crd, tri->nrm);
    below += d < -eps;
    above += d > eps;
  }
  if (below == 8 || above == 8) return 0;
  double x[3];
  for (int f = 0; f < 6; f++)
    for (int k = 0; k < 3; k++)
      if (LocEdgeMeetsCubeFace(cube, f, &tri->edg[k], x, eps)) return 1;
  for (int e = 0; e < 12; e++)
    if (LocEdgeMeetsTriangle(tri, &cube->edg[e], x, eps)) return 1;
  return 0;
}

int LocQuadMeetsBox(const LocQuad *quad, const LocCube *cube, double eps) {
  return LocTriangleMeetsBox(&quad->tri[0], cube, eps) || LocTriangleMeetsBox(&quad->tri[1], cube, eps);
}

int LocPointInTet(const double p[3], const LocTet *tet, double eps) {
  static const int triples[4][3] = {{3, 2, 1}, {0, 2, 3}, {3, 1, 0}, {0, 1, 2}};
  int positive = 0;
  for (const auto &t : triples)
    positive += det(tet->ver[t[0]]->crd, tet->ver[t[1]]->crd, tet->ver[t[2]]->crd, p) > 0;
  if (positive == 4) return 1;
  for (int f = 0; f < 4; f++)
    if (LocPointInTriangle(&tet->tri[f], p, eps)) return 1;
  return 0;
}

// Needs the tet's edge tangents and face normals. A cube corner inside the tet catches a box held
// within it; the edge tests then catch crossings.
int LocTetMeetsBox(const LocTet *tet, const LocCube *cube, double eps) {
  const double *m = cube->ver[3].crd, *M = cube->ver[5].crd;
  if (allOutsideOnAnAxis(tet->ver, 4, m, M)) return 0;
  if (anyVertexInBox(tet->ver, 4, m, M)) return 1;
  for (int c = 0; c < 8; c++)
    if (LocPointInTet(cube->ver[c].crd, tet, eps)) return 1;
  double x[3];
  for (int f = 0; f < 6; f++)
    for (int k = 0; k < 6; k++)
      if (LocEdgeMeetsCubeFace(cube, f, &tet->edg[k], x, eps)) return 1;
  for (int e = 0; e < 12; e++)
    for (int f = 0; f < 4; f++)
      if (LocEdgeMeetsTriangle(&tet->tri[f], &cube->edg[e], x, eps)) return 1;
  return 0;
}

// Needs tng and siz. The foot is between the ends when da + db equals the length up to a relative
// 1e-5; a = (0,0,0), b = (2,0,0), p = (3,1,0) give foot (3,0,0), da + db = 4 against 2, so the
// nearer end b gives 2.
double LocSegmentDistance2(const double p[3], const LocEdge *edge) {
  const double *a = edge->ver[0]->crd, *b = edge->ver[1]->crd;
  double f[3];
  LocProjectOnLine(p, a, edge->tng, f);
  double da = LocDistance(a, f), db = LocDistance(b, f), l = edge->siz;
  if ((l + da + db) * 1e-5 > da + db - l) return dist2(f, p);
  return std::fmin(dist2(a, p), dist2(b, p));
}

// Recomputes the unit normal, so tri->nrm need not be set. The three sub-triangle areas around the
// foot f sum to the triangle's own, up to a relative 1e-5, when f lies inside, and then the
// squared plane distance is the answer.
double LocTriangleDistance2(const double p[3], const LocTriangle *tri) {
  double c[3], n[3];
  LocTriangleCross(tri, c);
  double norm = std::sqrt(dot(c, c));
  for (int a = 0; a < 3; a++) n[a] = norm > 0 ? c[a] / norm : 0.0;
  double f[3];
  double delta = LocProjectOnPlane(p, tri->ver[0]->crd, n, f);
  double sum = 0;
  int mask = 0;
  for (int k = 0; k < 3; k++) {
    double u[3], v[3], ck[3];
    sub(tri->ver[(k + 2) % 3]->crd, f, u);
    sub(tri->ver[(k + 1) % 3]->crd, f, v);
    cross(u, v, ck);
    sum += std::sqrt(dot(ck, ck));
    // Bit k is set when f lies beyond the side opposite vertex k, where that sub-triangle's
    // orientation flips against n.
    if (dot(ck, n) < 0) mask |= 1 << k;
  }
  if ((norm + sum) * 1e-5 > sum - norm) return delta * delta;
  auto side = [&](int i, int j) {
    Side s(tri->ver[i], tri->ver[j]);
    return LocSegmentDistance2(p, &s.edge);
  };
  // One bit picks that side's segment; two bits pick the vertex both sides share, e.g. 3 (beyond
  // sides 1-2 and 2-0) gives vertex 2; mask 0 falls back to side 1-2.
  switch (mask) {
  case 0:
  case 1:
    return side(1, 2);
  case 2:
    return side(2, 0);
  case 4:
    return side(0, 1);
  case 3:
    return dist2(tri->ver[2]->crd, p);
  case 5:
    return dist2(tri->ver[1]->crd, p);
  default:
    return dist2(tri->ver[0]->crd, p);
  }
}
