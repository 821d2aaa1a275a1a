#include "lummsh/sections/curved_sections.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/topology/topology.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr EntTyp curvedTetrahedron = 15;
constexpr int degree = 2;
constexpr int triNodes = 6, quaNodes = 9;
// A crossing closer than this to an end of its edge (in the edge's parameter) is that end.
constexpr double endSnap = 1e-12;

struct Vec {
  double x[3] = {0, 0, 0};
};
Vec operator+(Vec a, const Vec &b) {
  for (int i = 0; i < 3; i++) a.x[i] += b.x[i];
  return a;
}
Vec operator-(Vec a, const Vec &b) {
  for (int i = 0; i < 3; i++) a.x[i] -= b.x[i];
  return a;
}
Vec operator*(double s, Vec a) {
  for (double &v : a.x) v *= s;
  return a;
}
bool operator==(const Vec &a, const Vec &b) {
  return a.x[0] == b.x[0] && a.x[1] == b.x[1] && a.x[2] == b.x[2];
}

double levelOf(const double plane[4], const Vec &p) {
  return plane[0] * p.x[0] + plane[1] * p.x[1] + plane[2] * p.x[2] + plane[3];
}

// The point at t of the quadratic Bézier curve p0, c, p1; the ends exactly at t = 0 and 1.
Vec bezierPoint(const Vec &p0, const Vec &c, const Vec &p1, double t) {
  const double s = 1 - t;
  return (s * s) * p0 + (2 * s * t) * c + (t * t) * p1;
}

// Where the side of the plane changes along the quadratic Bézier curve of plane levels l0, lc, l1 whose ends
// are on different sides, `positive0` telling the side of end 0 (a level > 0 is the positive side, 0 the
// negative one, as the cut lists count it). Bisection on the side of the level, to full precision; a
// crossing within endSnap of an end is that end, so a plane through a vertex meets its edges there exactly.
double crossingParameter(double l0, double lc, double l1, bool positive0) {
  double lo = 0, hi = 1;
  for (int i = 0; i < 200; i++) {
    const double t = 0.5 * (lo + hi);
    if (!(t > lo && t < hi)) break;
    const double s = 1 - t;
    if ((s * s * l0 + 2 * s * t * lc + t * t * l1 > 0) == positive0)
      lo = t;
    else
      hi = t;
  }
  const double t = 0.5 * (lo + hi);
  return t < endSnap ? 0.0 : t > 1 - endSnap ? 1.0 : t;
}

// A node of the section: position and barycentric weights in the tetrahedron.
struct Node {
  Vec at;
  double bary[4] = {0, 0, 0, 0};
};
Node blend(const Node &a, const Node &b, double t) {
  Node n;
  n.at = a.at + t * (b.at - a.at);
  for (int i = 0; i < 4; i++) n.bary[i] = a.bary[i] + t * (b.bary[i] - a.bary[i]);
  return n;
}

// One edge of the element: local ends, control points (end 0, control, end 1) and, when its ends are on
// different sides of the plane, its crossing at parameter `param` from end 0.
struct Edge {
  int end[2];
  Vec ctrl[3];
  bool crossed = false;
  double param = 0;
  Node crossing;
};

struct CurvedElement {
  int e = 0;
  bool positive[4] = {false, false, false, false};
  Node vertex[4];
  Edge edges[6];
  int nbrCrossed = 0;
};

int edgeBetween(const CurvedElement &el, int a, int b) {
  for (int j = 0; j < 6; j++)
    if ((el.edges[j].end[0] == a && el.edges[j].end[1] == b) ||
        (el.edges[j].end[0] == b && el.edges[j].end[1] == a))
      return j;
  return -1;
}

// Reads element e and crosses its edges; false when the element cannot be read. The sides of the vertices
// are those of the cut lists, and each edge is crossed from its end of smaller vertex number, so that the
// elements around an edge meet it at the same point.
bool readElement(const LumObject *object, const double plane[4], int e, const int *row, CurvedElement &el) {
  const int nbrVer = object->Ver.nbr;
  for (int n = 0; n < 10; n++)
    if (row[n] < 1 || row[n] > nbrVer) return false;
  el.e = e;
  auto position = [&](int local) {
    Vec p;
    for (int i = 0; i < 3; i++) p.x[i] = object->crdVer[3 * row[local] + i];
    return p;
  };
  for (int v = 0; v < 4; v++) {
    el.vertex[v].at = position(v);
    el.vertex[v].bary[v] = 1.0;
    el.positive[v] = levelOf(plane, el.vertex[v].at) > 0.0;
  }
  const LumLocalLists &table = lumElementEdgeTables[LUM_TET][degree];
  el.nbrCrossed = 0;
  for (int j = 0; j < 6; j++) {
    const int *local = table.nodes + table.first[j];
    Edge &edge = el.edges[j];
    edge.end[0] = local[0];
    edge.end[1] = local[1];
    const Vec p0 = position(local[0]), p1 = position(local[1]), m = position(local[2]);
    edge.ctrl[0] = p0;
    edge.ctrl[1] = 2.0 * m - 0.5 * (p0 + p1);
    edge.ctrl[2] = p1;
    edge.crossed = el.positive[local[0]] != el.positive[local[1]];
    if (!edge.crossed) continue;
    el.nbrCrossed++;
    const bool flip = row[local[1]] < row[local[0]];
    const Vec &a = flip ? p1 : p0, &b = flip ? p0 : p1;
    const double t = crossingParameter(levelOf(plane, a), levelOf(plane, edge.ctrl[1]), levelOf(plane, b),
                                       el.positive[flip ? local[1] : local[0]]);
    edge.param = flip ? 1 - t : t;
    edge.crossing = blend(el.vertex[local[0]], el.vertex[local[1]], edge.param);
    edge.crossing.at = bezierPoint(a, edge.ctrl[1], b, t);
  }
  return true;
}

// The section side of one face: from the crossing of edge `from` to that of edge `to`, with its middle node.
struct Side {
  bool valid = false;
  int from = -1, to = -1;
  Node middle;
};

// The side of face f (local vertices a[0..2]): the face holds two crossed edges or none. Its middle node is
// where the plane crosses the curve of the face along the straight line, in the face's parameter plane,
// from the vertex N the two crossed edges share through the parametric midpoint of the two crossings;
// the midpoint of the two crossings when that line is not defined.
Side sideOfFace(const double plane[4], const CurvedElement &el, const int *a) {
  Side side;
  int crossed[2], nbrCut = 0, uncut = -1, N = -1;
  for (int k = 0; k < 3; k++) {
    const int j = edgeBetween(el, a[(k + 1) % 3], a[(k + 2) % 3]);
    if (j >= 0 && el.edges[j].crossed && nbrCut < 2) {
      crossed[nbrCut++] = j;
    } else {
      uncut = j;
      N = a[k];
    }
  }
  if (nbrCut != 2 || uncut < 0) return side;
  const Edge &e0 = el.edges[crossed[0]], &e1 = el.edges[crossed[1]];
  side.valid = true;
  side.from = crossed[0];
  side.to = crossed[1];
  side.middle = blend(e0.crossing, e1.crossing, 0.5);
  if (e0.crossing.at == e1.crossing.at) return side;

  // Both crossed edges oriented from N: parameters from N and far ends A and B.
  auto fromN = [&](const Edge &edge, double *p, int *far) {
    const bool reversed = edge.end[1] == N;
    *p = reversed ? 1.0 - edge.param : edge.param;
    *far = reversed ? edge.end[0] : edge.end[1];
  };
  double p0, p1;
  int A, B;
  fromN(e0, &p0, &A);
  fromN(e1, &p1, &B);
  if (!(p0 > 0.0) || !(p1 > 0.0)) return side;
  const Edge &ab = el.edges[uncut];
  // The uncut edge from A: its middle control point does not depend on the direction.
  const Vec CA = e0.ctrl[1], CB = e1.ctrl[1], CAB = ab.ctrl[1];
  const double r = p1 / p0;
  const Vec &PA = el.vertex[A].at, &PB = el.vertex[B].at, &PN = el.vertex[N].at;
  const Vec end0 = (1.0 / ((1 + r) * (1 + r))) * (PA + (2 * r) * CAB + (r * r) * PB);
  const Vec control = (1.0 / (1 + r)) * (CA + r * CB);
  const bool positiveN = el.positive[N];
  const double l0 = levelOf(plane, end0), lN = levelOf(plane, PN);
  if ((l0 > 0.0) == positiveN) return side; // the line does not cross over: keep the midpoint
  const double u = crossingParameter(l0, levelOf(plane, control), lN, !positiveN);
  Node Q = blend(el.vertex[A], el.vertex[B], r / (1 + r));
  side.middle = blend(Q, el.vertex[N], u);
  side.middle.at = bezierPoint(end0, control, PN, u);
  return side;
}

// The section polygon of an element: its vertices in chain order and the middle nodes of its sides (side i
// from vertex i to vertex i + 1). Vertices that fall on the previous one (a plane through a vertex of the
// element) are dropped with the side that leads to them. Fewer than 3 vertices left: no section.
struct Polygon {
  int n = 0;
  Node vertex[4], middle[4];
};

// False when the sides do not chain into a closed polygon.
bool sectionOf(const double plane[4], const CurvedElement &el, Polygon &poly) {
  poly.n = 0;
  if (el.nbrCrossed != 3 && el.nbrCrossed != 4) return true;
  const LumLocalLists &faces = lumElementFaceTables[LUM_TET][degree];
  Side sides[4];
  int first = -1;
  for (int f = 0; f < 4; f++) {
    sides[f] = sideOfFace(plane, el, faces.nodes + faces.first[f]);
    if (first < 0 && sides[f].valid) first = f;
  }
  if (first < 0) return false;
  // Chain the sides through their shared crossed edges.
  Node vertex[4], middle[4];
  int count = 0, last = first, at = sides[first].to;
  vertex[count] = el.edges[sides[first].from].crossing;
  middle[count++] = sides[first].middle;
  while (count < el.nbrCrossed) {
    int next = -1;
    for (int f = 0; f < 4 && next < 0; f++)
      if (f != last && sides[f].valid && (sides[f].from == at || sides[f].to == at)) next = f;
    if (next < 0) return false;
    const Side &s = sides[next];
    vertex[count] = el.edges[at].crossing;
    middle[count++] = s.middle;
    at = s.from == at ? s.to : s.from;
    last = next;
  }
  if (at != sides[first].from) return false;
  // Drop vertices equal to the one before them, starting at one that differs from its predecessor.
  int start = 0;
  while (start < count && vertex[start].at == vertex[(start + count - 1) % count].at) start++;
  if (start == count) return true;
  for (int step = 0; step < count; step++) {
    const int i = (start + step) % count;
    if (poly.n && vertex[i].at == poly.vertex[poly.n - 1].at) {
      poly.middle[poly.n - 1] = middle[i];
      continue;
    }
    poly.vertex[poly.n] = vertex[i];
    poly.middle[poly.n++] = middle[i];
  }
  if (poly.n < 3) poly.n = 0;
  return true;
}

// Writes a polygon as the nodes of a curved triangle (6) or quadrilateral (9).
void polygonNodes(const Polygon &poly, Node *out) {
  for (int i = 0; i < poly.n; i++) {
    out[i] = poly.vertex[i];
    out[poly.n + i] = poly.middle[i];
  }
  if (poly.n == 4) {
    // The centre that adds nothing to what the sides give (half the middle nodes less a quarter of the
    // vertices): the mean of the eight nodes when the sides are straight, and no fold when two sides
    // nearly coincide (a plane grazing an edge of the element).
    Node centre;
    for (int n = 0; n < 8; n++) {
      const double w = n < 4 ? -0.25 : 0.5;
      centre.at = centre.at + w * out[n].at;
      for (int i = 0; i < 4; i++) centre.bary[i] += w * out[n].bary[i];
    }
    out[8] = centre;
  }
}

struct FaceHalf {
  int count = 0, max = 0, nodes = 0;
  double *crd = nullptr, *loc = nullptr;
  CutFaceLink *lnk = nullptr;
  bool allocate(int n, int perFace) {
    max = n;
    nodes = perFace;
    const size_t slots = (static_cast<size_t>(n) + 1) * perFace;
    crd = lum_NewArray<double>(3 * slots);
    loc = lum_NewArray<double>(4 * slots);
    lnk = lum_NewArray<CutFaceLink>(static_cast<size_t>(n) + 1);
    return crd && loc && lnk;
  }
  void release() {
    free(crd);
    free(loc);
    free(lnk);
  }
  void append(const Node *face, const CutFaceLink &link) {
    if (count >= max) return;
    ++count;
    for (int n = 0; n < nodes; n++) {
      memcpy(crd + 3 * (static_cast<size_t>(count) * nodes + n), face[n].at.x, 3 * sizeof(double));
      memcpy(loc + 4 * (static_cast<size_t>(count) * nodes + n), face[n].bary, 4 * sizeof(double));
    }
    lnk[count] = link;
  }
};

} // namespace

int lum_CappingHighOrder(LumObject *object, const double plane[4], EntTyp typ, int nbrCutEnt,
                         const int *lstCutEnt, int *nbrCutTriFac, double **crdCutTriFac,
                         double **locCutTriFac, CutFaceLink **lnkCutTriFac, int *nbrCutQuaFac,
                         double **crdCutQuaFac, double **locCutQuaFac, CutFaceLink **lnkCutQuaFac,
                         LumStatus *status) {
  return lum_Guard(status, [&] {
    *nbrCutTriFac = 0;
    *nbrCutQuaFac = 0;
    if (lum_CheckSectionArguments(object, nbrCutEnt, lstCutEnt, status) != LUM_SUCCESS) return LUM_FAILURE;
    if (object->Ver.nbr <= 0 || !object->crdVer) return LUM_SUCCESS;

    LumStatus own;
    int nbrEnt = 0, k = 0;
    const int *nodes = lum_GetIndicesArray(object, typ, &nbrEnt, &k, &own);
    const int *refs = lum_GetReferenceArray(object, typ, &own);
    std::vector<std::pair<int, Polygon>> sections;
    int nbrTri = 0, nbrQua = 0;
    for (int i = 0; i < nbrCutEnt; i++) {
      const int e = lstCutEnt[i];
      int nbrEdg = 0, edges[12 * LUM_EDGE_SLOT];
      if (typ != curvedTetrahedron) {
        lum_Printf(" lum_capping undefined for type %d \n", typ);
        continue;
      }
      CurvedElement el;
      if (lum_GetEntityEdges(object, e, typ, &nbrEdg, edges, &own) != LUM_SUCCESS || !nodes ||
          !readElement(object, plane, e, nodes + static_cast<size_t>(k) * e, el)) {
        lum_Printf("  .... problem id entity %d iEnt %d [0-%d] nbrFac %d \n", e, i, nbrCutEnt - 1, 0);
        continue;
      }
      Polygon poly;
      if (!sectionOf(plane, el, poly)) {
        lum_Printf("  %%%% Warning: the section of curved element %d does not close, skipped\n", el.e);
        continue;
      }
      if (poly.n == 0) continue;
      nbrTri += poly.n == 3;
      nbrQua += poly.n == 4;
      sections.emplace_back(e, poly);
    }

    FaceHalf tri, qua;
    if (!tri.allocate(nbrTri, triNodes) || !qua.allocate(nbrQua, quaNodes)) {
      tri.release();
      qua.release();
      lum_SetStatus(status, "Not enough memory for %d curved sections\n", nbrTri + nbrQua);
      return LUM_FAILURE;
    }
    for (const auto &[e, poly] : sections) {
      Node face[quaNodes];
      polygonNodes(poly, face);
      const CutFaceLink link = {typ, e, refs ? refs[e] : 0};
      (poly.n == 3 ? tri : qua).append(face, link);
    }
    *nbrCutTriFac = tri.count;
    *crdCutTriFac = tri.crd;
    *locCutTriFac = tri.loc;
    *lnkCutTriFac = tri.lnk;
    *nbrCutQuaFac = qua.count;
    *crdCutQuaFac = qua.crd;
    *locCutQuaFac = qua.loc;
    *lnkCutQuaFac = qua.lnk;
    return LUM_SUCCESS;
  });
}
