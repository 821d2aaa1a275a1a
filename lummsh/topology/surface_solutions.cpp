/*
 * Copies volume-solution values onto surface faces. Each face's nNod values (times ncomp) go into
 * a new zeroed array whose face 0 block is never written. Faces created from volume elements
 * follow link triples (element link[1], face link[2]) and copy through the volume face's local
 * node list in order. Existing surface elements follow Srf2Vol rows (type row[0], element row[1],
 * face row[2], codes row[3..5]) and route each surface node through lum_AlignedFaceNode first.
 * Every entry point calls surfaceNodeCount before allocating; KindFace and copyAligned serve the
 * Srf2Vol paths, and the DegMax path elevates each block after copying.
 */
#include "lummsh/topology/surface_solutions.h"

#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "lummsh/topology/face_sets.h"
#include "lummsh/topology/local_numbering.h"

#include <cstdlib>

namespace {

// Nodes per face of a surface type at degree d: 0 for another type. Sets *surface when the type is one of
// the triangle or quadrilateral types (their degree must then lie in 0..10).
int surfaceNodeCount(EntTyp srfTyp, int d, bool withDrawCodes, bool *surface, int *shape) {
  *shape = lum_Typ2Shape(srfTyp);
  *surface = lum_Typ2Degree(srfTyp) <= 4 && (*shape == LUM_TRI || *shape == LUM_QUA);
  // The codes 76..83 and 92..99 count only when withDrawCodes is set; their parity picks the
  // shape, so 76 gives a triangle and 77 a quadrilateral.
  if (!*surface && withDrawCodes && ((srfTyp >= 76 && srfTyp <= 83) || (srfTyp >= 92 && srfTyp <= 99))) {
    *shape = srfTyp % 2 == 0 ? LUM_TRI : LUM_QUA;
    *surface = true;
  }
  // Any other type gets shape -1 and no nodes, so the callers' per-face blocks are empty.
  if (!*surface) {
    *shape = -1;
    return 0;
  }
  // For example, a triangle type at d = 2 gives 6 nodes and a quadrilateral type at d = 2 gives 9.
  return lum_ShapeNodeCount(*shape, d);
}

bool validDegree(int d) {
  if (d >= 0 && d <= LUM_MAX_DEGREE) return true;
  lum_ErrPrintf("wrong degree in input\n");
  return false;
}

// A zeroed array of (count + 1) * perFace doubles.
double *newValues(int count, int64_t perFace) {
  // The extra face keeps the 1-based face blocks in range; a negative count still leaves room for
  // the unused face 0, e.g. count 3 and perFace 6 give 24 doubles.
  size_t size = static_cast<size_t>(count < 0 ? 0 : count) + 1;
  size *= static_cast<size_t>(perFace > 0 ? perFace : 0);
  // With perFace 0 the size would be 0, so at least one double is requested.
  return lum_NewArray<double>(size ? size : 1);
}

// The local nodes of face f of the volume type of a solution kind at degree d >= 1 (nbrLoc 0 on failure).
int faceNodes(SolTyp solTyp, int d, int f, int loc[], LumStatus *status) {
  int nbrLoc = 0;
  // On failure nbrLoc stays 0; a surface type at d >= 1 has at least 3 nodes, so the caller's
  // count check then rejects the face.
  if (lum_GetIthEntityTypLocalId(lum_SolTyp2EntTyp(solTyp, d), f, &nbrLoc, loc, status) != LUM_SUCCESS)
    return 0;
  return nbrLoc;
}

// The quadrilateral count at the highest degree, which also bounds the triangle count
// (d+1)(d+2)/2, so loc arrays of this size hold any face.
constexpr int MAX_FACE_NODES = (LUM_MAX_DEGREE + 1) * (LUM_MAX_DEGREE + 1);

const int *srf2VolRow(const int *srf2Vol, int e) {
  // Surface element e reads row e directly, so row 0 of the array is never read here.
  return srf2Vol + LUM_SRF2VOL_INTS * static_cast<size_t>(e);
}

} // namespace

int lum_AlignedFaceNode(int shape, int d, int m, const int *row) {
  const int *codes = row + 3;
  int position = -1;
  if (shape == LUM_TRI) {
    // Each code must name one of the three triangle indices; out-of-range codes give -1 before any
    // lookup.
    for (int j = 0; j < 3; j++)
      if (codes[j] < 0 || codes[j] > 2) return -1;
    // The default ordering stores three ints per triangle node; codes[j] picks which of node m's
    // indices becomes the j-th argument, so codes (1, 2, 0) pass a[1], a[2], a[0].
    const int *a = DefaultNodeOrdering(LUM_TRI, d) + 3 * m;
    position = posTri(d, a[codes[0]], a[codes[1]], a[codes[2]]);
  } else if (shape == LUM_QUA) {
    // The default ordering stores two ints per quadrilateral node.
    const int *p = DefaultNodeOrdering(LUM_QUA, d) + 2 * m;
    const int a = p[0], b = p[1];
    // (u, v) on the face for each start (code 3), running with the face (0, 1) or against it (1, 0).
    const int same[4][2] = {{a, b}, {d - b, a}, {d - a, d - b}, {b, d - a}};
    const int opposite[4][2] = {{b, a}, {d - a, b}, {d - b, d - a}, {a, d - b}};
    if (codes[2] < 0 || codes[2] > 3) return -1;
    const int *uv = nullptr;
    // For example, at d = 2, node (a, b) = (0, 1) with codes (0, 1, 1) takes same[1] = {d - b, a}
    // = {1, 0}; any other direction pair leaves uv null and gives -1.
    if (codes[0] == 0 && codes[1] == 1) uv = same[codes[2]];
    if (codes[0] == 1 && codes[1] == 0) uv = opposite[codes[2]];
    if (!uv) return -1;
    position = posQua(d, uv[0], uv[1]);
  } else {
    return -1;
  }
  if (position < 0 || position >= lum_ShapeNodeCount(shape, d)) return -1;
  // The lattice position becomes the face-node index that copyAligned uses to index its face's
  // local-node list.
  return LatticeNodeIndex(shape, d)[position];
}

double *lum_GetCreatedSurfaceSolutionFromVolumeSolution(int deg, SolTyp solTyp, const double *values,
                                                        EntTyp srfTyp, int nbrFac, const int *links,
                                                        LumStatus *status) {
  bool surface;
  int shape;
  // Only this entry point accepts the draw codes; for a type that is not a surface, nNod is 0 and
  // the degree goes unchecked.
  const int nNod = surfaceNodeCount(srfTyp, deg, true, &surface, &shape);
  if (surface && !validDegree(deg)) return nullptr;
  double *out = newValues(nbrFac, nNod);
  if (!out) return nullptr;
  // At degree 0 each volume element holds a single value.
  const int nbrNodVol = deg > 0 ? lum_SolTyp2NbrNod(solTyp, deg) : 1;
  int loc[MAX_FACE_NODES];
  for (int i = 1; i <= nbrFac; i++) {
    // Link i - 1 belongs to face i; link[1] is the volume element and link[2] its face number.
    const int *link = links + LUM_FACES_LINK_INTS * static_cast<size_t>(i - 1);
    const size_t e = static_cast<size_t>(link[1]);
    const int sizFac = deg > 0 ? faceNodes(solTyp, deg, link[2], loc, status) : 1;
    // A failed face lookup gives sizFac 0 and also lands here; the partial output is freed so a
    // null return leaves nothing allocated.
    if (sizFac != nNod) {
      lum_ErrPrintf(
          "lum_GetCreatedSurfaceSolutionFromVolumeSolution : incompatibility between surface (sizFac = %d) "
          "and volume entities (nbrNod = %d)\n",
          sizFac, nNod);
      free(out);
      return nullptr;
    }
    if (deg <= 0) loc[0] = 0;
    // For example, with nbrNodVol 4, element e = 5 and loc {0, 1, 3}, face i takes values[20],
    // values[21] and values[23].
    for (int k = 0; k < nNod; k++) out[static_cast<size_t>(i) * nNod + k] = values[e * nbrNodVol + loc[k]];
  }
  return out;
}

double *lum_GetCreatedSurfaceSolutionFromVolumeSolutionFields(int deg, SolTyp solTyp, int ncomp,
                                                              const double *values, EntTyp srfTyp, int nbrFac,
                                                              const int *links, LumStatus *status) {
  bool surface;
  int shape;
  const int nNod = surfaceNodeCount(srfTyp, deg, false, &surface, &shape);
  if (surface && !validDegree(deg)) return nullptr;
  // This variant rejects draw codes and other types before allocating anything.
  if (!surface) {
    lum_ErrPrintf("incompatibility between surface and volume entities\n");
    return nullptr;
  }
  double *out = newValues(nbrFac, static_cast<int64_t>(nNod) * ncomp);
  if (!out) return nullptr;
  const size_t nbrNodVol = deg > 0 ? lum_SolTyp2NbrNod(solTyp, deg) : 1;
  int loc[MAX_FACE_NODES];
  for (int i = 1; i <= nbrFac; i++) {
    const int *link = links + LUM_FACES_LINK_INTS * static_cast<size_t>(i - 1);
    const size_t e = static_cast<size_t>(link[1]);
    const int sizFac = deg > 0 ? faceNodes(solTyp, deg, link[2], loc, status) : 1;
    if (sizFac != nNod) {
      lum_ErrPrintf("incompatibility between surface and volume entities\n");
      free(out);
      return nullptr;
    }
    if (deg <= 0) loc[0] = 0;
    // Components interleave per node: with nNod 3 and ncomp 3, face 1 node 2 component 1 goes to
    // (3 + 2) * 3 + 1 = 16.
    for (int k = 0; k < nNod; k++)
      for (int c = 0; c < ncomp; c++)
        out[(static_cast<size_t>(i) * nNod + k) * ncomp + c] = values[(e * nbrNodVol + loc[k]) * ncomp + c];
  }
  return out;
}

namespace {

// The face nodes of kind k for a Srf2Vol row at degree d: their count (1 with local node 0 at degree 0),
// or -1 after the incompatibility line when it is not nNod.
struct KindFace {
  int size = 0;
  int loc[MAX_FACE_NODES];
  size_t nbrNodVol = 1;

  // One KindFace is reused across elements, so every read overwrites size, loc and nbrNodVol; at
  // degree 0 the single value sits at local node 0.
  void read(SolTyp solTyp, int d, int f, LumStatus *status) {
    if (d <= 0) {
      size = 1;
      loc[0] = 0;
      nbrNodVol = 1;
      return;
    }
    size = faceNodes(solTyp, d, f, loc, status);
    nbrNodVol = lum_SolTyp2NbrNod(solTyp, d);
  }
};

// Copies the ncomp components of the aligned face nodes into the nNod slots of surface element e; a node
// without alignment is reported with `line` and left.
template <typename Report>
void copyAligned(int shape, int d, int nNod, int ncomp, const int *row, const KindFace &face,
                 const double *values, double *out, int e, Report report) {
  // v is the volume element named by the Srf2Vol row.
  const size_t v = static_cast<size_t>(row[1]);
  for (int m = 0; m < nNod; m++) {
    int p = d > 0 ? lum_AlignedFaceNode(shape, d, m, row) : 0;
    // A missing alignment or a position beyond the face's node count is reported, and the slot
    // keeps whatever it held (0, or an earlier kind's value).
    if (p < 0 || p >= face.size) {
      report();
      continue;
    }
    for (int c = 0; c < ncomp; c++)
      out[(static_cast<size_t>(e) * nNod + m) * ncomp + c] =
          values[(v * face.nbrNodVol + face.loc[p]) * ncomp + c];
  }
}

} // namespace

double *lum_GetSurfaceSolutionFromVolumeSolution(int deg, const SolTyp *solTyps, const double *const *values,
                                                 const EntTyp *volTyps, int nbrKinds, EntTyp srfTyp,
                                                 int nbrSrf, const int *srf2Vol, LumStatus *status) {
  bool surface;
  int shape;
  const int nNod = surfaceNodeCount(srfTyp, deg, false, &surface, &shape);
  if (surface && !validDegree(deg)) return nullptr;
  double *out = newValues(nbrSrf, nNod);
  if (!out) return nullptr;
  int notFound = 0;
  KindFace face;
  for (int e = 1; e <= nbrSrf; e++) {
    const int *row = srf2VolRow(srf2Vol, e);
    bool found = false;
    // Every kind whose type matches and whose values exist writes this element, so a later
    // matching kind overwrites an earlier one.
    for (int k = 0; k < nbrKinds; k++) {
      if (volTyps[k] != row[0] || !values[k]) continue;
      found = true;
      face.read(solTyps[k], deg, row[2], status);
      // At degree 0 face.size is always 1 and is not compared.
      if (deg > 0 && face.size != nNod) {
        lum_ErrPrintf("lum_GetSurfaceSolutionFromVolumeSolution: incompatibility between surface and volume "
                      "entities sizFac %d nbrNod %d because deg is %d\n",
                      face.size, nNod, deg);
        free(out);
        return nullptr;
      }
      copyAligned(shape, deg, nNod, 1, row, face, values[k], out, e,
                  [row] { lum_Printf("Srf2Vol[iSrf] %d %d %d  \n", row[3], row[4], row[5]); });
    }
    if (!found) notFound++;
  }
  // The doubled %% in the format prints a literal %%.
  if (notFound)
    lum_Printf("\n%%%% Warning: For %d surfaces, no volume found, values set to zero \n \n", notFound);
  return out;
}

double *lum_GetSurfaceSolutionFromVolumeSolutionFields(int deg, const SolTyp *solTyps, int ncomp,
                                                       const double *const *values, const EntTyp *volTyps,
                                                       int nbrKinds, EntTyp srfTyp, int nbrSrf,
                                                       const int *srf2Vol, LumStatus *status) {
  bool surface;
  int shape;
  const int nNod = surfaceNodeCount(srfTyp, deg, false, &surface, &shape);
  if (surface && !validDegree(deg)) return nullptr;
  double *out = newValues(nbrSrf, static_cast<int64_t>(nNod) * ncomp);
  if (!out) return nullptr;
  KindFace face;
  // Kinds form the outer loop here, so later kinds still overwrite earlier ones for the same
  // element; unmatched elements go uncounted.
  for (int k = 0; k < nbrKinds; k++) {
    if (!values[k]) continue;
    for (int e = 1; e <= nbrSrf; e++) {
      const int *row = srf2VolRow(srf2Vol, e);
      if (volTyps[k] != row[0]) continue;
      face.read(solTyps[k], deg, row[2], status);
      if (deg > 0 && face.size != nNod) {
        lum_ErrPrintf(
            "incompatibility between surface and volume entities sizFac %d nbrNod %d because deg is %d\n",
            face.size, nNod, deg);
        free(out);
        return nullptr;
      }
      copyAligned(shape, deg, nNod, ncomp, row, face, values[k], out, e,
                  [] { lum_Printf("invalid Qua2New !!\n"); });
    }
  }
  return out;
}

double *lum_GetSurfaceSolutionFromVolumeSolutionDegMax(const int *degrees, int degMaxTri, int degMaxQua,
                                                       const SolTyp *solTyps, const double *const *values,
                                                       const EntTyp *volTyps, int nbrKinds, EntTyp srfTyp,
                                                       int nbrSrf, const int *srf2Vol, LumStatus *status) {
  // Any shape other than a quadrilateral takes the triangle maximum.
  const int degMax = lum_Typ2Shape(srfTyp) == LUM_QUA ? degMaxQua : degMaxTri;
  bool surface;
  int shape;
  const int nNod = surfaceNodeCount(srfTyp, degMax, false, &surface, &shape);
  // The common degree is always checked, even for a type that is not a surface.
  if (!validDegree(degMax)) return nullptr;
  double *out = newValues(nbrSrf, nNod);
  if (!out) return nullptr;
  KindFace face;
  for (int k = 0; k < nbrKinds; k++) {
    if (!values[k]) continue;
    const int d = degrees[k];
    for (int e = 1; e <= nbrSrf; e++) {
      const int *row = srf2VolRow(srf2Vol, e);
      if (volTyps[k] != row[0]) continue;
      face.read(solTyps[k], d, row[2], status);
      // A surface type without nodes has no slot for even a single value.
      if (face.size > nNod || (d > 0 && face.size == 0)) {
        lum_ErrPrintf(
            "incompatibility between surface and volume entities sizFac %d nbrNod %d because deg is %d and "
            "degMax is %d\n",
            face.size, nNod, d, degMax);
        free(out);
        return nullptr;
      }
      // Values at the kind's own degree fill the first face.size slots of element e's nNod-slot
      // block: the block is passed as the base with index 0.
      copyAligned(shape, d, face.size, 1, row, face, values[k], out + static_cast<size_t>(e) * nNod, 0,
                  [] { lum_Printf("invalid Qua2New or degSol !!\n"); });
      // The block is raised in place from degree d (negative taken as 0) to degMax; e.g. a
      // triangle at d = 1 with degMax 2 writes 3 slots, then elevation fills all 6.
      if (d < degMax) lum_ElevateDegree(srfTyp, d < 0 ? 0 : d, degMax, out + static_cast<size_t>(e) * nNod);
    }
  }
  return out;
}
