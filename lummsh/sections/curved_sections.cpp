#include "lummsh/sections/curved_sections.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/curve_plane_crossing.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/topology/topology.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr EntTyp curvedTetrahedron = 15;
constexpr int degree = 2;
constexpr int triNodes = 6, quaNodes = 9;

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
double squaredDistance(const Vec &a, const Vec &b) {
  Vec d = a - b;
  return d.x[0] * d.x[0] + d.x[1] * d.x[1] + d.x[2] * d.x[2];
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

// One edge of the element: local ends, control points (end 0, control, end 1) and its crossing.
struct Edge {
  int end[2];
  Vec ctrl[3];
  int count = 0, rc = 0;
  double param = 0;
  Node crossing;
};

// A face's section edge: the crossings from the vertex N shared by its two crossed edges, and the middle.
struct FaceCut {
  bool valid = false;
  Node crossing[2];
  Node middle;
};

struct CurvedElement {
  int e = 0, kind = 0; // kind: 3 triangle, 4 quadrilateral, else no section
  double size2 = 0;    // squared size of the element
  Node vertex[4];
  Edge edges[6];
};

int edgeBetween(const CurvedElement &el, int a, int b) {
  for (int j = 0; j < 6; j++)
    if ((el.edges[j].end[0] == a && el.edges[j].end[1] == b) ||
        (el.edges[j].end[0] == b && el.edges[j].end[1] == a))
      return j;
  return -1;
}

// Reads element e and crosses its six edges; false when the element cannot be read.
bool readElement(LumObject *object, const double plane[4], int e, const int *row, CurvedElement &el,
                 LumStatus *status) {
  const int nbrVer = object->Ver.nbr;
  for (int n = 0; n < 10; n++)
    if (row[n] < 1 || row[n] > nbrVer) return false;
  el.e = e;
  auto position = [&](int local) {
    Vec p;
    for (int i = 0; i < 3; i++) p.x[i] = object->crdVer[3 * row[local] + i];
    return p;
  };
  double lo[3], hi[3];
  for (int i = 0; i < 3; i++) lo[i] = hi[i] = position(0).x[i];
  for (int n = 0; n < 10; n++)
    for (int i = 0; i < 3; i++) {
      lo[i] = std::min(lo[i], position(n).x[i]);
      hi[i] = std::max(hi[i], position(n).x[i]);
    }
  el.size2 = 0;
  for (int i = 0; i < 3; i++) el.size2 += (hi[i] - lo[i]) * (hi[i] - lo[i]);
  for (int v = 0; v < 4; v++) {
    el.vertex[v].at = position(v);
    el.vertex[v].bary[v] = 1.0;
  }
  const LumLocalLists &table = lumElementEdgeTables[LUM_TET][degree];
  for (int j = 0; j < 6; j++) {
    const int *local = table.nodes + table.first[j];
    Edge &edge = el.edges[j];
    edge.end[0] = local[0];
    edge.end[1] = local[1];
    const Vec p0 = position(local[0]), p1 = position(local[1]), m = position(local[2]);
    edge.ctrl[0] = p0;
    edge.ctrl[1] = 2.0 * m - 0.5 * (p0 + p1);
    edge.ctrl[2] = p1;
    const double nodes[9] = {p0.x[0], p0.x[1],           p0.x[2],           p1.x[0],          p1.x[1],
                             p1.x[2], edge.ctrl[1].x[0], edge.ctrl[1].x[1], edge.ctrl[1].x[2]};
    double point[3];
    edge.rc = lum_EvaluateInterEdge(object, plane, degree, nodes, &edge.count, point, &edge.param, status);
    if (edge.count >= 1) {
      edge.crossing = blend(el.vertex[edge.end[0]], el.vertex[edge.end[1]], edge.param);
      for (int i = 0; i < 3; i++) edge.crossing.at.x[i] = point[i];
    }
  }
  // Three or four distinct crossings of edges crossed once.
  std::vector<Vec> kept;
  for (const Edge &edge : el.edges) {
    if (edge.count != 1) continue;
    bool seen = false;
    for (const Vec &k : kept) seen = seen || squaredDistance(k, edge.crossing.at) < 1e-28 * el.size2;
    if (!seen) kept.push_back(edge.crossing.at);
  }
  el.kind = static_cast<int>(kept.size());
  return true;
}

// The section edge of face f (local vertices a[0..2], edge opposite a[k] at row k).
FaceCut cutFace(LumObject *object, const double plane[4], const CurvedElement &el, const int *a,
                LumStatus *status) {
  FaceCut cut;
  int cutRows[3], nbrCut = 0, N = -1, uncut = -1;
  for (int k = 0; k < 3; k++) {
    const int j = edgeBetween(el, a[(k + 1) % 3], a[(k + 2) % 3]);
    const Edge &edge = el.edges[j];
    if (edge.count == 1) {
      cutRows[nbrCut++] = j;
    } else if (edge.count == 0 || edge.count == 2) {
      N = a[k];
      uncut = j;
    } else {
      lum_Printf("What should we do in this case ? \n");
    }
  }
  // A face with one or three crossed edges (or without its uncut edge) has no section edge.
  if (nbrCut != 2 || N < 0) return cut;
  const Edge &e0 = el.edges[cutRows[0]], &e1 = el.edges[cutRows[1]];
  if (squaredDistance(e0.crossing.at, e1.crossing.at) < 1e-28 * el.size2) return cut;

  // Both crossed edges oriented from N: parameters from N, far ends A and B, middle control points.
  auto fromN = [&](const Edge &edge, double *p, int *far, Vec *control) {
    const bool reversed = edge.end[1] == N;
    *p = reversed ? 1.0 - edge.param : edge.param;
    *far = reversed ? edge.end[0] : edge.end[1];
    *control = edge.ctrl[1];
  };
  double p0, p1;
  int A, B;
  Vec CA, CB;
  fromN(e0, &p0, &A, &CA);
  fromN(e1, &p1, &B, &CB);
  const Vec CAB = el.edges[uncut].ctrl[1]; // the middle control point does not depend on the direction
  cut.crossing[0] = e0.crossing;
  cut.crossing[1] = e1.crossing;
  cut.middle = blend(e0.crossing, e1.crossing, 0.5); // the fallback
  cut.valid = true;
  if (!(p0 > 0.0)) return cut;
  const double r = p1 / p0;
  const Vec &PA = el.vertex[A].at, &PB = el.vertex[B].at, &PN = el.vertex[N].at;
  const Vec end0 = (1.0 / ((1 + r) * (1 + r))) * (PA + (2 * r) * CAB + (r * r) * PB);
  const Vec middle = (1.0 / (1 + r)) * (CA + r * CB);
  const double nodes[9] = {end0.x[0], end0.x[1],   end0.x[2],   PN.x[0],    PN.x[1],
                           PN.x[2],   middle.x[0], middle.x[1], middle.x[2]};
  int count = 0;
  double point[3], u = 0;
  const int rc = lum_EvaluateInterEdge(object, plane, degree, nodes, &count, point, &u, status);
  if (rc != LUM_SUCCESS || count != 1) return cut;
  Node Q = blend(el.vertex[A], el.vertex[B], r / (1 + r));
  Q.at = end0;
  cut.middle = blend(Q, el.vertex[N], u);
  for (int i = 0; i < 3; i++) cut.middle.at.x[i] = point[i];
  return cut;
}

// Chains the faces' section edges into the nodes of a triangle (3 sides) or a quadrilateral (4 sides).
// False when they do not close.
bool chain(const CurvedElement &el, const FaceCut cuts[4], int sides, Node *out) {
  const double tol = 1e-10 * el.size2;
  int first = 0;
  if (sides == 3 && !cuts[0].valid) first = 1;
  if (!cuts[first].valid) return false;
  out[0] = cuts[first].crossing[0];
  out[1] = cuts[first].crossing[1];
  out[sides] = cuts[first].middle;
  int last = first, joined = 1;
  Node end = out[1];
  for (int step = 1; step < sides; step++) {
    int next = -1, other = 0;
    for (int f = 0; f < 4 && next < 0; f++) {
      if (!cuts[f].valid || f == last) continue;
      for (int c = 0; c < 2 && next < 0; c++)
        if (squaredDistance(cuts[f].crossing[c].at, end.at) <= tol) {
          next = f;
          other = 1 - c;
        }
    }
    if (next < 0) break;
    if (step < sides - 1) out[step + 1] = cuts[next].crossing[other];
    out[sides + step] = cuts[next].middle;
    end = cuts[next].crossing[other];
    last = next;
    joined++;
  }
  if (joined != sides) return false;
  if (sides == 4) {
    Node mean;
    for (int n = 0; n < 8; n++) {
      mean.at = mean.at + 0.125 * out[n].at;
      for (int i = 0; i < 4; i++) mean.bary[i] += 0.125 * out[n].bary[i];
    }
    out[8] = mean;
  }
  return true;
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
    std::vector<CurvedElement> elements;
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
          !readElement(object, plane, e, nodes + static_cast<size_t>(k) * e, el, &own)) {
        lum_Printf("  .... problem id entity %d iEnt %d [0-%d] nbrFac %d \n", e, i, nbrCutEnt - 1, 0);
        continue;
      }
      nbrTri += el.kind == 3;
      nbrQua += el.kind == 4;
      if (el.kind == 3 || el.kind == 4) elements.push_back(el);
    }

    FaceHalf tri, qua;
    if (!tri.allocate(nbrTri, triNodes) || !qua.allocate(nbrQua, quaNodes)) {
      tri.release();
      qua.release();
      lum_SetStatus(status, "Not enough memory for %d curved sections\n", nbrTri + nbrQua);
      return LUM_FAILURE;
    }
    const LumLocalLists &faces = lumElementFaceTables[LUM_TET][degree];
    for (const CurvedElement &el : elements) {
      FaceCut cuts[4];
      for (int f = 0; f < 4; f++) cuts[f] = cutFace(object, plane, el, faces.nodes + faces.first[f], &own);
      Node face[quaNodes];
      if (!chain(el, cuts, el.kind, face)) {
        lum_Printf("  %%%% Warning: the section of curved element %d does not close, skipped\n", el.e);
        continue;
      }
      const CutFaceLink link = {typ, el.e, refs ? refs[el.e] : 0};
      (el.kind == 3 ? tri : qua).append(face, link);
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
