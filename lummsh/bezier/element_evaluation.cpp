/*
 * Evaluates an element solution at the Lagrange nodes of triangles and quadrilaterals cut through
 * volume elements. For each set, evaluateSet first computes the weight of every face row at each
 * face node. Then, face by face, gather copies the element's values into a scratch shared by the
 * whole call, LagrangeToBezier converts them in place when the solution degree is above 1, and
 * each face node is mapped into the element's reference coordinates for the kind's evaluator. The
 * three entry points differ only in curved faces and where values are read. evaluateFaces runs
 * triangles before quadrilaterals and frees both results if either fails.
 */
#include "lummsh/bezier/element_evaluation.h"

#include "lummsh/bezier/bezier_conversion.h"
#include "lummsh/bezier/bezier_evaluation.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Lets the arrays from GetCrdNodByTyp and GetBasisFunctionsFromCrdNod be released with free on
// every return path of evaluateSet.
struct FreeDeleter {
  void operator()(void *p) const { free(p); }
};
using Doubles = std::unique_ptr<double[], FreeDeleter>;

// Coordinates per node of a kind, or -1 for a kind without reference coordinates.
int crdCount(EntTyp kind) {
  // Triangle, tetrahedron and the first three prism coordinates are barycentric; the prism's
  // fourth is its height.
  switch (kind) {
  case LUM_TYP_TRI:
    return 3;
  case LUM_TYP_QUA:
    return 2;
  case LUM_TYP_TET:
    return 4;
  case LUM_TYP_PYR:
    return 3;
  case LUM_TYP_PRI:
    return 4;
  case LUM_TYP_HEX:
    return 3;
  default:
    return -1;
  }
}

// The coordinate count of a kind, or -1 after the message for a kind without reference coordinates.
int crdCountOrRefuse(EntTyp kind) {
  int count = crdCount(kind);
  if (count < 0) lum_Printf("GetCrdNodByTyp Typ %d not defined \n", kind);
  return count;
}

bool isCutKind(EntTyp kind) {
  return kind == LUM_TYP_TET || kind == LUM_TYP_PYR || kind == LUM_TYP_PRI || kind == LUM_TYP_HEX;
}

// False after printing the values when the basis functions do not sum to 1.
bool checkBasisSum(const char *header, const char *valuesFormat, const char *sumFormat, const double *phi,
                   int n) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += phi[i];
  // A sum of 0.99999 passes; 0.9999 is off by 1e-4 and is printed and refused.
  if (std::fabs(sum - 1.0) <= 1e-5) return true;
  lum_Printf("%s", header);
  lum_Printf("%s", valuesFormat);
  for (int i = 0; i < n; i++) lum_Printf(" %f", phi[i]);
  lum_Printf(" \n");
  lum_Printf(sumFormat, sum);
  return false;
}

// One set of cut faces (triangles or quadrilaterals) and the texts of its messages.
struct FaceSet {
  EntTyp faceKind;
  int vertices; // rows of local coordinates per face: 3 or 4, or 6 or 9 for curved faces
  bool curved;  // the rows are the nodes of a curved face of degree 2
  int nbr;
  const double *crd;
  const int *lnk;
  const char *gatherLabel;  // " Triangle" / " Quad"
  const char *convertLabel; // "Tri" / "Qua"
};

// What every face of a call shares.
struct Evaluation {
  LumObject *object;
  int m;
  const double *values;
  int s, k;
  bool vertexMode;
  std::vector<float> scratch; // one element's values, zeroed before each gather
  std::vector<int> identity;  // 0, 1, ..., the node list of one element
  LumStatus *status;
};

// The largest element count of a shape over the degrees the object holds.
int elementCount(const LumObject *object, int shape) {
  // In per-element mode an index is accepted when any degree of the shape holds that many
  // elements, because the solution degree s need not match the stored elements.
  int count = 0;
  for (int d = 1; d <= LUM_MAX_DEGREE; d++)
    if (const LumKind *kind = lum_KindOfTyp(lum_ShapeDeg2Typ(shape, d)))
      count = std::max(count, lum_Arrays(object, *kind).nbr);
  return count;
}

// Fills the first `nodes` floats of the scratch with element e's values; false with the status set on bad
// data.
bool gather(Evaluation &ev, const FaceSet &set, EntTyp t, int e, int nodes) {
  // In vertex mode only the vertex entries are filled, so all other nodes must read as zero and
  // not as the previous element's values.
  std::fill(ev.scratch.begin(), ev.scratch.end(), 0.0f);
  const int shape = lum_Typ2Shape(t);
  if (ev.vertexMode) {
    if (!isCutKind(t)) {
      lum_Printf("%s, case undefined for type %d \n", set.gatherLabel, t);
      lum_SetStatus(ev.status, " lum_EvaluateValue : no vertex evaluation for type %d\n", t);
      return false;
    }
    const LumEntityArrays &arrays = lum_Arrays(ev.object, *lum_KindOfTyp(t));
    // Elements are numbered from 1, and row e of the node array starts at e * nv, so row 0 is
    // never read.
    if (e < 1 || e > arrays.nbr) {
      lum_SetStatus(ev.status, " lum_EvaluateValue : element %d of type %d out of range 1 .. %d\n", e, t,
                    arrays.nbr);
      return false;
    }
    const int nv = lum_ShapeVertexCount(shape);
    const int *vertices = arrays.nod + static_cast<size_t>(e) * nv;
    // At degree 0 the node count is 1, so only the first vertex's value is taken.
    for (int j = 0; j < nv && j < nodes; j++) {
      if (vertices[j] < 1 || vertices[j] > ev.object->Ver.nbr) {
        lum_SetStatus(ev.status,
                      " lum_EvaluateValue : vertex %d of element %d of type %d out of range 1 .. %d\n",
                      vertices[j], e, t, ev.object->Ver.nbr);
        return false;
      }
      ev.scratch[j] = static_cast<float>(ev.values[vertices[j]]);
    }
    return true;
  }
  // A per-element block must hold exactly one value per node of the shape at degree s, or the
  // block offsets e * m would not line up.
  if (ev.m != nodes) {
    lum_SetStatus(ev.status,
                  " lum_EvaluateValue : %d values per element, type %d of degree %d has %d nodes\n", ev.m, t,
                  ev.s, nodes);
    return false;
  }
  const int count = elementCount(ev.object, shape);
  if (e < 1 || e > count) {
    lum_SetStatus(ev.status, " lum_EvaluateValue : element %d of type %d out of range 1 .. %d\n", e, t,
                  count);
    return false;
  }
  // Block e starts at e * m, so block 0 is never read.
  const double *block = ev.values + static_cast<size_t>(e) * ev.m;
  for (int j = 0; j < nodes; j++) ev.scratch[j] = static_cast<float>(block[j]);
  return true;
}

// The value at reference point p of the element in the scratch; false after the message for another kind.
bool evaluateAt(const Evaluation &ev, EntTyp t, const double *p, double *value) {
  // The evaluators read the scratch as Bézier control values. p holds 4 barycentric coordinates
  // for tetrahedra, 3 barycentric plus the height for prisms, and (x, y, z) for pyramids and
  // hexahedra.
  const float *ctrl = ev.scratch.data();
  switch (t) {
  case LUM_TYP_TET:
    *value = lum_EvaluateValueOnTetrahedra(ctrl, ev.s, p[0], p[1], p[2], p[3]);
    return true;
  case LUM_TYP_PYR:
    *value = lum_EvaluateValueOnPyramid(ctrl, ev.s, p[0], p[1], p[2]);
    return true;
  case LUM_TYP_PRI:
    *value = lum_EvaluateValueOnPrism(ctrl, ev.s, p[0], p[1], p[2], p[3]);
    return true;
  case LUM_TYP_HEX:
    *value = lum_EvaluateValueOnHexahedra(ctrl, ev.s, p[0], p[1], p[2]);
    return true;
  default:
    lum_Printf("Define lum_EvaluateValue... for typ %d \n", t);
    return false;
  }
}

// The weights of the 6 nodes of a curved triangle at barycentric point `at` (vertices, then the middles of
// sides 0-1, 1-2, 2-0), or of the 9 nodes of a curved quadrilateral at (x, y) (vertices, middles of sides
// 0-1, 1-2, 2-3, 3-0, centre).
void quadraticFaceWeights(int nodes, const double *at, double *w) {
  if (nodes == 6) {
    // These are the quadratic Lagrange functions. At (0.5, 0.5, 0) the weights are 0, 0, 0, 1, 0,
    // 0, so the middle of side 0-1 takes row 3 alone.
    const double a = at[0], b = at[1], c = at[2];
    const double tri[6] = {a * (2 * a - 1), b * (2 * b - 1), c * (2 * c - 1),
                           4 * a * b,       4 * b * c,       4 * c * a};
    std::copy_n(tri, 6, w);
    return;
  }
  // These are the 1-D quadratic Lagrange functions at 0, 0.5 and 1. ix and iy choose one of them
  // in x and one in y for each node. For example, node 4 is (1, 0), which gives weight 1 at (0.5,
  // 0).
  auto L = [](int k, double x) {
    return k == 0 ? (1 - x) * (1 - 2 * x) : k == 1 ? 4 * x * (1 - x) : x * (2 * x - 1);
  };
  static const int ix[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1}, iy[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
  for (int n = 0; n < 9; n++) w[n] = L(ix[n], at[0]) * L(iy[n], at[1]);
}

// Evaluates one set into a new array stored in *out; false with the status set on failure.
bool evaluateSet(Evaluation &ev, const FaceSet &set, double **out) {
  const int faceShape = lum_Typ2Shape(set.faceKind);
  // This is the face kind's node count at face degree k; each face yields one value per node.
  const size_t nodes = static_cast<size_t>(lum_ShapeNodeCount(faceShape, ev.k));
  int faceCrd = 0;
  Doubles faceNodes(GetCrdNodByTyp(set.faceKind, ev.k, &faceCrd));
  *out = lum_NewArray<double>((static_cast<size_t>(set.nbr) + 1) * nodes);
  if (!faceNodes || !*out) {
    lum_SetStatus(ev.status, " lum_EvaluateValue : cannot allocate the values of %d faces\n", set.nbr);
    return false;
  }
  // Weight of each face row at each face node: barycentric on triangles, bilinear on quadrilaterals, and
  // their quadratic (Lagrange) counterparts on curved faces.
  std::vector<double> weights(nodes * set.vertices);
  for (size_t q = 0; q < nodes; q++) {
    const double *at = &faceNodes[q * faceCrd];
    double *w = &weights[q * set.vertices];
    if (set.curved) {
      quadraticFaceWeights(set.vertices, at, w);
      continue;
    }
    // The nodes of a triangle face are given in barycentric coordinates, which are already the
    // weights of its 3 rows.
    if (set.vertices == 3) {
      std::copy_n(at, 3, w);
      continue;
    }
    int nbrFun = 0;
    Doubles phi(GetBasisFunctionsFromCrdNod(set.faceKind, at, &nbrFun));
    if (!phi) {
      lum_SetStatus(ev.status, " lum_EvaluateValue : cannot allocate the face weights\n");
      return false;
    }
    // Flat quadrilaterals use the 4 bilinear functions of the unit square at the node's (x, y).
    std::copy_n(phi.get(), 4, w);
  }

  for (int f = 1; f <= set.nbr; f++) {
    // Each face has 3 links: the cut element's kind, its index and a reference. The kind is at 3f.
    EntTyp t = set.lnk[3 * static_cast<size_t>(f)];
    // crdCount, gather and evaluateAt switch only on degree-1 kind codes, so a curved element's
    // kind of any degree is reduced to degree 1 of its shape.
    if (set.curved) t = lum_ShapeDeg2Typ(lum_Typ2Shape(t), 1); // evaluated in the reference element
    const int e = set.lnk[3 * static_cast<size_t>(f) + 1];
    const int nbrCrd = crdCountOrRefuse(t);
    if (nbrCrd < 0) {
      lum_SetStatus(ev.status, " lum_EvaluateValue : element %d has type %d, which has no evaluation\n", e,
                    t);
      return false;
    }
    const int shape = lum_Typ2Shape(t);
    // gather checks m against this count, and it is the number of values the conversion reads.
    const int elementNodes = lum_ShapeNodeCount(shape, ev.s);
    if (!gather(ev, set, t, e, elementNodes)) return false;
    // At degree 0 or 1 the Lagrange values already are the Bézier control values, so only higher
    // degrees are converted.
    if (ev.s > 1) {
      if (!isCutKind(t)) {
        lum_Printf("%s : Conversion Lagrange To Bezier, case undefined for type %d \n", set.convertLabel, t);
        lum_SetStatus(ev.status, " lum_EvaluateValue : no conversion for type %d\n", t);
        return false;
      }
      // The identity list makes node j of the single element the j-th scratch value, so the
      // scratch is converted in place.
      if (LagrangeToBezier(elementNodes, ev.s, ev.scratch.data(), 1, 1, ev.identity.data(), elementNodes) !=
          LUM_SUCCESS) {
        lum_SetStatus(ev.status, " lum_EvaluateValue : conversion of element %d of type %d failed\n", e, t);
        return false;
      }
    }
    // Every row holds 4 local coordinates, and face f's rows start at f * vertices * 4.
    const double *rows = set.crd + static_cast<size_t>(f) * set.vertices * 4;
    for (size_t q = 0; q < nodes; q++) {
      double p[4] = {0, 0, 0, 0};
      for (int j = 0; j < set.vertices; j++)
        for (int c = 0; c < nbrCrd; c++) p[c] += weights[q * set.vertices + j] * rows[j * 4 + c];
      // Face f's values start at f * nodes, in the face's node order.
      if (!evaluateAt(ev, t, p, &(*out)[f * nodes + q])) {
        lum_SetStatus(ev.status, " lum_EvaluateValue : no evaluation for type %d\n", t);
        return false;
      }
    }
  }
  return true;
}

} // namespace

double *GetCrdNodByTyp(EntTyp kind, int degree, int *nbrCrd) {
  const int crd = crdCountOrRefuse(kind);
  if (crd < 0) return nullptr;
  if (degree < 0 || degree > LUM_MAX_DEGREE) {
    lum_Printf("GetCrdNodByTyp Typ %d, deg %d not considered \n", kind, degree);
    return nullptr;
  }
  // The node count comes through the kind's solution type at the requested degree.
  const int nodes = lum_SolTyp2NbrNod(lum_EntTyp2SolTyp(kind, nullptr), degree);
  *nbrCrd = crd;
  double *res = lum_NewRawArray<double>(static_cast<size_t>(nodes) * crd);
  if (!res) return nullptr;
  if (degree == 0) {
    // Degree 0 has one node, with equal weights: a tetrahedron gives 0.25 four times.
    std::fill(res, res + crd, 1.0 / crd);
    return res;
  }
  const int shape = lum_Typ2Shape(kind);
  const int *order = DefaultNodeOrdering(shape, degree);
  const double factor = 1.0 / degree;
  // The node ordering holds integer lattice indices, and dividing by the degree puts them in the
  // reference element; at degree 2, index 1 becomes 0.5.
  for (size_t i = 0; i < static_cast<size_t>(nodes) * crd; i++) res[i] = order[i] * factor;
  return res;
}

double *GetBasisFunctionsFromCrdNod(EntTyp kind, const double *p, int *nbrFun) {
  double phi[8];
  int n = 0;
  switch (kind) {
  case LUM_TYP_QUA: {
    const double x = p[0], y = p[1];
    n = 4;
    const double q[4] = {(1 - x) * (1 - y), x * (1 - y), x * y, (1 - x) * y};
    std::copy_n(q, n, phi);
    break;
  }
  case LUM_TYP_TET:
    n = 4;
    std::copy_n(p, n, phi);
    break;
  case LUM_TYP_PYR: {
    const double x = p[0], y = p[1], z = p[2];
    n = 5;
    // At the apex s = 1 - z is 0, so the rational functions below cannot be used and the apex gets
    // all the weight.
    if (z == 1.0) {
      const double apex[5] = {0, 0, 0, 0, 1};
      std::copy_n(apex, n, phi);
    } else {
      // These functions are rational in z. On the base (z = 0) they reduce to the bilinear
      // functions of the square.
      const double a = 1 - x - z, b = 1 - y - z, s = 1 - z;
      const double q[5] = {a * b / s, x * b / s, x * y / s, a * y / s, z};
      std::copy_n(q, n, phi);
    }
    if (!checkBasisSum("GetBasisFunctionsFromCrdNod : case Pyramid, the sum should be equal to 1 \n",
                       "Phi Pyr", "somme Phi Pyr %f \n", phi, n))
      return nullptr;
    break;
  }
  case LUM_TYP_PRI: {
    const double h = p[3];
    n = 6;
    // The bottom triangle's barycentric weights are scaled by 1 - h and the top's by h.
    const double q[6] = {p[0] * (1 - h), p[1] * (1 - h), p[2] * (1 - h), p[0] * h, p[1] * h, p[2] * h};
    std::copy_n(q, n, phi);
    break;
  }
  case LUM_TYP_HEX: {
    const double x = p[0], y = p[1], z = p[2];
    n = 8;
    const double q[8] = {
        (1 - x) * (1 - y) * (1 - z), x * (1 - y) * (1 - z), x * y * (1 - z), (1 - x) * y * (1 - z),
        (1 - x) * (1 - y) * z,       x * (1 - y) * z,       x * y * z,       (1 - x) * y * z};
    std::copy_n(q, n, phi);
    if (!checkBasisSum("GetBasisFunctionsFromCrdNod case Hex, the sum should be equal to 1.",
                       "phi Hex :", "sum phi %f \n", phi, n))
      return nullptr;
    break;
  }
  default:
    lum_Printf("GetBasisFunctionsFromCrdNod : typ %d not considered \n", kind);
    return nullptr;
  }
  // The weights are copied from the stack into a raw array that the caller frees.
  double *res = lum_NewRawArray<double>(n);
  if (!res) return nullptr;
  std::copy_n(phi, n, res);
  *nbrFun = n;
  return res;
}

namespace {

// How the values are read: at the vertices when the object holds a solution there (flat faces only), or
// always per element.
enum class ValuesAt { VerticesWhenPresent, Elements };

int evaluateFaces(LumObject *object, int nbrValPerElt, const double *values, int solDeg, int faceDeg,
                  bool curved, ValuesAt at, int nbrTri, const double *triCrd, const int *triLnk,
                  double **triVal, int nbrQua, const double *quaCrd, const int *quaLnk, double **quaVal,
                  LumStatus *status) {
  return lum_Guard(status, [&] {
    if (!object || !values || !triVal || !quaVal) {
      lum_SetStatus(status, "NULL parameter on input of lum_EvaluateValue\n");
      return LUM_FAILURE;
    }
    *triVal = *quaVal = nullptr;
    int dim = 0;
    lum_GetDimension(object, &dim, status);
    if (solDeg < 0 || solDeg > LUM_MAX_DEGREE || nbrTri < 0 || nbrQua < 0 ||
        (nbrTri > 0 && (!triCrd || !triLnk)) || (nbrQua > 0 && (!quaCrd || !quaLnk))) {
      lum_SetStatus(status,
                    " lum_EvaluateValue : solution degree %d with %d triangles and %d quadrilaterals\n",
                    solDeg, nbrTri, nbrQua);
      return LUM_FAILURE;
    }
    // Vertex values are used only for flat faces, only through lum_EvaluateValue, and only when
    // the object holds a solution at its vertices.
    const bool vertexMode = !curved && at == ValuesAt::VerticesWhenPresent && object->Ver.sol != nullptr;
    Evaluation ev{object, nbrValPerElt, values, solDeg, faceDeg, vertexMode, {}, {}, status};
    // The hexahedron at the top degree has the largest node count, so one scratch and one identity
    // list fit every element of the call.
    const size_t largest = static_cast<size_t>(lum_ShapeNodeCount(LUM_HEX, LUM_MAX_DEGREE));
    ev.scratch.assign(largest, 0.0f);
    ev.identity.resize(largest);
    std::iota(ev.identity.begin(), ev.identity.end(), 0);

    const FaceSet triangles{LUM_TYP_TRI, curved ? 6 : 3, curved, nbrTri, triCrd, triLnk, " Triangle", "Tri"};
    const FaceSet quadrilaterals{LUM_TYP_QUA, curved ? 9 : 4, curved, nbrQua, quaCrd, quaLnk, " Quad", "Qua"};
    // Quadrilaterals are evaluated only after the triangles succeed.
    if (evaluateSet(ev, triangles, triVal) && evaluateSet(ev, quadrilaterals, quaVal)) return LUM_SUCCESS;
    // Either result may still be null here, and free ignores a null pointer.
    free(*triVal);
    free(*quaVal);
    *triVal = *quaVal = nullptr;
    return LUM_FAILURE;
  });
}

} // namespace

int lum_EvaluateValue(LumObject *object, int nbrValPerElt, const double *values, int solDeg, int faceDeg,
                      int nbrTri, const double *triCrd, const int *triLnk, double **triVal, int nbrQua,
                      const double *quaCrd, const int *quaLnk, double **quaVal, LumStatus *status) {
  return evaluateFaces(object, nbrValPerElt, values, solDeg, faceDeg, false, ValuesAt::VerticesWhenPresent,
                       nbrTri, triCrd, triLnk, triVal, nbrQua, quaCrd, quaLnk, quaVal, status);
}

int lum_EvaluateElementValue(LumObject *object, int nbrValPerElt, const double *values, int solDeg,
                             int faceDeg, int nbrTri, const double *triCrd, const int *triLnk,
                             double **triVal, int nbrQua, const double *quaCrd, const int *quaLnk,
                             double **quaVal, LumStatus *status) {
  return evaluateFaces(object, nbrValPerElt, values, solDeg, faceDeg, false, ValuesAt::Elements, nbrTri,
                       triCrd, triLnk, triVal, nbrQua, quaCrd, quaLnk, quaVal, status);
}

int lum_EvaluateValueOnCurvedFaces(LumObject *object, int nbrValPerElt, const double *values, int solDeg,
                                   int faceDeg, int nbrTri, const double *triCrd, const int *triLnk,
                                   double **triVal, int nbrQua, const double *quaCrd, const int *quaLnk,
                                   double **quaVal, LumStatus *status) {
  return evaluateFaces(object, nbrValPerElt, values, solDeg, faceDeg, true, ValuesAt::Elements, nbrTri,
                       triCrd, triLnk, triVal, nbrQua, quaCrd, quaLnk, quaVal, status);
}
