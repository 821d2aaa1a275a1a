/*
 * Computes axis-aligned boxes over a mesh object's vertices or over the nodes of chosen element
 * kinds, formats entity counts and field value ranges for printing, and rebuilds vertices,
 * triangles and edges from patch and polyline input. The anonymous helpers carry the shared work:
 * Coordinates reads double or float vertex storage, Box grows per-axis bounds from the first point
 * added, vertexBox covers all vertices, and printGrouped prints comma groups. Both box functions
 * and lum_SetMeshFromPatches go through vertexBox; the latter uses the z extent to set the
 * object's dimension. Functions wrapped in lum_Guard return the result of their lambda.
 */
#include "lummsh/object/mesh_summary.h"

#include "lummsh/object/entity_access.h"
#include "lummsh/object/solution_access.h"
#include "lummsh/rmf/rmf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Checks object, then bbox, then status, so a null object is reported before the status pointer is
// tested. Callers return any nonzero result at once and go on only on LUM_SUCCESS.
int checkBoxArguments(LumObject *object, double *bbox, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!bbox) {
    lum_SetStatus(status, "NULL (bbox)   parameter on input\n");
    return LUM_FAILURE;
  }
  if (!status) return lum_ReportNullStatus();
  return LUM_SUCCESS;
}

// Vertex coordinates from crdVer or, failing that, crdVerFlt.
struct Coordinates {
  const double *d;
  const float *f;
  explicit Coordinates(const LumObject *object) : d(object->crdVer), f(object->crdVerFlt) {}
  bool exist() const { return d || f; }
  // Vertices are 1-based with slot 0 unused, so vertex 1 starts at index 3 and component c is 0, 1
  // or 2 for x, y, z. The double array wins when both exist; exist() must hold before any call.
  double at(int v, int c) const {
    return d ? d[3 * static_cast<size_t>(v) + c] : f[3 * static_cast<size_t>(v) + c];
  }
};

// Grows a box point by point; the first point sets it.
struct Box {
  // Axis c keeps its minimum in b[2c] and its maximum in b[2c+1]; the contents mean nothing while
  // empty is true.
  double b[6];
  bool empty = true;
  void add(const Coordinates &crd, int v) {
    for (int c = 0; c < 3; c++) {
      double x = crd.at(v, c);
      // fmin and fmax return the other operand when one is NaN, so a first x of NaN followed by 2
      // leaves a minimum and maximum of 2.
      b[2 * c] = empty ? x : std::fmin(b[2 * c], x);
      b[2 * c + 1] = empty ? x : std::fmax(b[2 * c + 1], x);
    }
    empty = false;
  }
};

// Without vertices the box is six zeros. With a vertex count but no coordinate array it returns
// and leaves bbox as the caller passed it.
void vertexBox(const LumObject *object, double bbox[6]) {
  if (object->Ver.nbr < 1) {
    for (int c = 0; c < 6; c++) bbox[c] = 0;
    return;
  }
  Coordinates crd(object);
  if (!crd.exist()) return;
  Box box;
  for (int v = 1; v <= object->Ver.nbr; v++) box.add(crd, v);
  memcpy(bbox, box.b, sizeof box.b);
}

// The kinds whose nodes make the scene box, in order.
const EntTyp surfaceKinds[] = {3, 5, 7, 12, 13, 14, 19, 20, 21, 26, 27, 28};

// The summary lines in print order: kinds of the kind table (its summary labels), and the normals.
const EntTyp countLines[] = {1, 2,  LUM_TYP_NOR, 3,  4,  12, 19, 26, 5,  13, 20, 27, 7, 14, 21, 28,
                             8, 15, 22,          29, 10, 18, 25, 32, 11, 16, 23, 30, 9, 17, 24, 31};

// Recurses on the leading digits before printing the last group, so 1234567 prints 1, then ,234,
// then ,567. %03lld keeps inner zeros: 1000005 prints 1,000,005. Values up to 999, negatives
// included, print unchanged.
void printGrouped(long long n) {
  if (n <= 999) {
    lum_Printf("%lld", n);
    return;
  }
  printGrouped(n / 1000);
  lum_Printf(",%03lld", n % 1000);
}

} // namespace

// Not wrapped in lum_Guard, unlike the other entry points of this file.
int lum_GetBoundingBox(LumObject *object, double bbox[6], LumStatus *status) {
  if (int rc = checkBoxArguments(object, bbox, status)) return rc;
  vertexBox(object, bbox);
  return LUM_SUCCESS;
}

int lum_GetSurfaceBoundingBox(LumObject *object, double bbox[6], int fromParameterFile, LumStatus *status) {
  return lum_Guard(status, [&] {
    if (int rc = checkBoxArguments(object, bbox, status)) return rc;
    // With fromParameterFile set, bbox is not written at all.
    if (fromParameterFile) {
      lum_Printf("  Use bounding box given in default.lumoq file \n");
      return LUM_SUCCESS;
    }
    const int nbrVer = object->Ver.nbr;
    Coordinates crd(object);
    // Without vertices or coordinates there are no node positions to read, so the vertex box (six
    // zeros, or bbox untouched) is used.
    if (nbrVer < 1 || !crd.exist()) {
      vertexBox(object, bbox);
      return LUM_SUCCESS;
    }
    Box box;
    for (EntTyp typ : surfaceKinds) {
      int n = 0, k = 0;
      // Element e of a kind starts at nodes + k*e, so slot 0 is unused as for vertices. A null
      // result skips the kind.
      const int *nodes = lum_GetIndicesArray(object, typ, &n, &k, status);
      if (!nodes) continue;
      for (int e = 1; e <= n; e++) {
        const int *element = nodes + static_cast<size_t>(k) * e;
        bool valid = true;
        // An element with any node outside 1..nbrVer adds none of its nodes, which keeps at()
        // inside the coordinate array: with 10 vertices, element (3, 11, 4) is skipped whole.
        for (int j = 0; j < k && valid; j++) valid = element[j] >= 1 && element[j] <= nbrVer;
        if (!valid) continue;
        for (int j = 0; j < k; j++) box.add(crd, element[j]);
      }
    }
    // When no listed kind gave a valid element, the box falls back to all vertices.
    if (box.empty)
      vertexBox(object, bbox);
    else
      memcpy(bbox, box.b, sizeof box.b);
    return LUM_SUCCESS;
  });
}

// Returns an empty string as soon as one handled kind has a positive count. Otherwise codes
// without a kind are left out of the label list, and " (degree 1)" appears when every handled kind
// that has an entry is of degree 1, or when none has one. Example: handled kinds of degree 1 and 2
// give no degree note.
std::string lum_HandledKindsRefusal(const LumObject *object, std::initializer_list<EntTyp> handled,
                                    const std::string &handledMore, const std::string &meshMore) {
  for (EntTyp typ : handled) {
    const LumKind *kind = lum_KindOfTyp(typ);
    if (kind && lum_Arrays(object, *kind).nbr > 0) return "";
  }
  std::string names, present;
  bool firstDegree = true;
  for (EntTyp typ : handled)
    if (const LumKind *kind = lum_KindOfTyp(typ)) {
      names += std::string(" ") + kind->summaryLabel;
      firstDegree = firstDegree && kind->degree == 1;
    }
  for (const LumKind &kind : lumElementKinds())
    if (lum_Arrays(object, kind).nbr > 0) present += std::string(" ") + kind.summaryLabel;
  return "  ERROR: nothing to do: this tool handles only" + std::string(firstDegree ? " (degree 1)" : "") +
         names + handledMore + " \n  The mesh has" + (present.empty() ? " no element" : present) + meshMore +
         " \n";
}

// Appends a Dimension line, one line per countLines entry with a positive count, the polygon
// counts when polygon tables exist, then a blank line. A dimension of 0 stops after the Dimension
// line and returns LUM_FAILURE.
int lum_AppendMeshInfo(LumObject *object, std::string *text, LumStatus *status) {
  return lum_Guard(status, [&] {
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    if (!text) {
      lum_SetStatus(status, "NULL (text)   parameter on input\n");
      return LUM_FAILURE;
    }
    lum_Appendf(*text, "  Dimension %d  \n", object->dim);
    if (object->dim == 0) return LUM_FAILURE;
    // The label is padded to 19 columns and lum_FormatInteger returns 15 characters, so the count
    // columns line up. Counts of 0 or less add no line.
    auto countLine = [text](const char *label, int n) {
      if (n <= 0) return;
      // Owned here: the line's append may throw (no memory left), and the guard above reports it.
      const LumArrayPtr<char> count(lum_FormatInteger(n));
      lum_Appendf(*text, "  Number Of %-19s%s \n", label, count ? count.get() : "");
    };
    for (EntTyp typ : countLines) {
      int n = 0;
      lum_GetNumberOfEntities(object, typ, &n, status);
      // Normals have no entry in the kind table and get their own label; every other countLines
      // code is dereferenced through lum_KindOfTyp without a null check. n starts at 0, so a call
      // that does not set it adds no line.
      countLine(typ == LUM_TYP_NOR ? "Normals" : lum_KindOfTyp(typ)->summaryLabel, n);
    }
    if (const RmfPolygonTables *polygons = object->polygons) {
      countLine("Boundary-Polygons", polygons->NmbBndHdr);
      countLine("Inner-Polygons", polygons->NmbInrHdr);
      countLine("Polyhedra", polygons->NmbVolHdr);
    }
    *text += "\n";
    return LUM_SUCCESS;
  });
}

// Prints whatever was appended even on failure, so an object of dimension 0 still shows its
// Dimension line.
int lum_PrintMeshInfo(LumObject *object, LumStatus *status) {
  std::string text;
  const int rc = lum_AppendMeshInfo(object, &text, status);
  lum_Printf("%s", text.c_str());
  return rc;
}

// The format is chosen by magnitude so the text is 15 characters for any int: 1234567 takes the
// third branch, giving 1, (1234567/1000)%1000 = 234 and 567, or "      1 234 567". Negative values
// take the first branch. calloc zero-fills, so the text is terminated; a failed calloc returns
// null.
char *lum_FormatInteger(int n) {
  char *text = static_cast<char *>(calloc(200, 1));
  if (!text) return nullptr;
  if (n <= 999)
    snprintf(text, 200, "%15d", n);
  else if (n <= 999999)
    snprintf(text, 200, "%11d %03d", n / 1000, n % 1000);
  else if (n <= 999999999)
    snprintf(text, 200, "%7d %03d %03d", n / 1000000, (n / 1000) % 1000, n % 1000);
  else
    snprintf(text, 200, "%3d %03d %03d %03d", n / 1000000000, (n / 1000000) % 1000, (n / 1000) % 1000,
             n % 1000);
  return text;
}

void lum_PrintGroupedDigits(int n) {
  printGrouped(n);
}

// Widening to long long before negating makes INT_MIN positive 2147483648 without int overflow.
void lum_PrintGroupedInteger(int n) {
  long long value = n;
  if (value < 0) {
    lum_Printf("-");
    value = -value;
  }
  printGrouped(value);
}

// Collects a Range per vertex field in list order, then prints them numbered from 1. Without
// vertex fields it prints nothing and succeeds.
int lum_PrintVertexSolutionRanges(LumObject *object, int selector, LumStatus *status) {
  return lum_Guard(status, [&] {
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    if (!object->Ver.sol) return LUM_SUCCESS;
    struct Range {
      int fieldTyp;
      double min, max;
      const char *name;
      bool finite; // some value is a finite number
    };
    std::vector<Range> ranges;
    int k = 1;
    for (const LumSolution *f = object->Ver.sol; f; f = f->next, k++) {
      // Bounds start at +inf and -inf, so the first finite value replaces both.
      Range range{0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                  f->name, false};
      int nbrEnt = 0, iteration = 0, degree = 0, nbrNod = 0;
      double time = 0;
      // k counts the fields from 1 in step with the list walk, so lum_GetSolutionArray is asked
      // for the same field f points to.
      const double *values = lum_GetSolutionArray(object, LUM_SOL_VER, k, &nbrEnt, &range.fieldTyp,
                                                  &iteration, &time, &degree, &nbrNod, status);
      if (values && nbrEnt != object->Ver.nbr) lum_Printf("error\n");
      double *derived = nullptr;
      if (values && (range.fieldTyp == LUM_VECTOR))
        derived = lum_GetScalarFromVector(object, selector, values, nbrEnt, nbrNod);
      else if (values && (range.fieldTyp == LUM_METRIC || range.fieldTyp == LUM_MATRIX))
        derived = lum_GetSolutionDeterminant(object, values, nbrEnt, nbrNod, range.fieldTyp);
      // Scalars are scanned in place and other kinds through the derived array. An unknown kind or
      // a failed derivation leaves scan null, so the field prints as having no finite value.
      // Entities are read from index 1.
      const double *scan = range.fieldTyp == LUM_SCALAR ? values : derived;
      for (int i = 1; scan && i <= nbrEnt; i++) {
        range.min = std::fmin(range.min, scan[i]);
        range.max = std::fmax(range.max, scan[i]);
        range.finite = range.finite || std::isfinite(scan[i]);
      }
      free(derived);
      ranges.push_back(range);
    }
    static const char *kindNames[] = {"", "  Scalar", "  Vector", "  Metric", "  Matrix"};
    for (size_t r = 0; r < ranges.size(); r++) {
      const Range &range = ranges[r];
      // Field kinds outside 1..4 use the empty label at index 0 and stay inside kindNames.
      int t = range.fieldTyp >= 1 && range.fieldTyp <= 4 ? range.fieldTyp : 0;
      // A field without a finite value has no range to show (its bounds would read [inf, -inf] or nan).
      if (range.finite)
        lum_Printf("%s %2d: [%17g, %17g]", kindNames[t], static_cast<int>(r + 1), range.min, range.max);
      else
        lum_Printf("%s %2d: no finite value", kindNames[t], static_cast<int>(r + 1));
      if (range.name[0]) lum_Printf("  %s", range.name);
      lum_Printf("\n");
    }
    return LUM_SUCCESS;
  });
}

// Counts entities of every kind with degree 2 or more, and of degree-1 kinds whose shape is not an
// edge, triangle or tetrahedron. The result is a total, not a status; null arguments return the
// value of the report functions.
int lum_GetNumberOfHOEntities(LumObject *object, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  int total = 0;
  for (const LumKind &kind : lumElementKinds()) {
    bool curvedPath =
        kind.degree >= 2 || (kind.shape != LUM_EDGE && kind.shape != LUM_TRI && kind.shape != LUM_TET);
    int n = lum_Arrays(object, kind).nbr;
    if (curvedPath && n > 0) total += n;
  }
  return total;
}

// Vertices come first, patches in order and then lines, each vertex taking its block's 1-based
// index as reference. Triangles and edges are then built on those global numbers.
int lum_SetMeshFromPatches(LumObject *object, int *dim, int nbrPatch, int nbrLine,
                           const double *const *patchCrd, const float *const *patchNor,
                           const int *patchNbrVer, const int *patchNbrTri, const int *const *patchTri,
                           const int *patchRef, const int *lineNbrVer, const double *const *lineCrd,
                           const int *lineRef, LumStatus *status) {
  return lum_Guard(status, [&] {
    if (!object) return lum_ReportNullObject(status);
    if (!status) return lum_ReportNullStatus();
    auto positive = [](int n) { return n > 0 ? n : 0; };
    int nbrVer = 0;
    for (int p = 0; p < nbrPatch; p++) nbrVer += positive(patchNbrVer[p]);
    for (int l = 0; l < nbrLine; l++) nbrVer += positive(lineNbrVer[l]);

    free(object->crdNorFlt);
    free(object->crdVer);
    free(object->Ver.ref);
    // One extra slot because the arrays are 1-based with slot 0 unused.
    const size_t slots = static_cast<size_t>(nbrVer) + 1;
    object->crdNorFlt = lum_NewArray<float>(3 * slots);
    object->crdVer = lum_NewArray<double>(3 * slots);
    object->Ver.ref = lum_NewArray<int>(slots);
    if (!object->crdVer || !object->Ver.ref || !object->crdNorFlt) {
      lum_SetStatus(status, "Allocation failed for Vertex-arrays, size %lg Mb\n",
                    static_cast<double>(slots * 24) / 1048576.0);
      return LUM_FAILURE;
    }
    object->Ver.nbr = nbrVer;
    int v = 0;
    for (int p = 0; p < nbrPatch; p++)
      for (int j = 0; j < patchNbrVer[p]; j++) {
        v++;
        memcpy(object->crdVer + 3 * v, patchCrd[p] + 3 * j, 3 * sizeof(double));
        // Patch normals are read from index j+1 while coordinates use j: normal arrays are
        // 1-based, coordinate arrays 0-based.
        memcpy(object->crdNorFlt + 3 * v, patchNor[p] + 3 * (j + 1), 3 * sizeof(float));
        object->Ver.ref[v] = p + 1;
      }
    for (int l = 0; l < nbrLine; l++)
      for (int j = 0; j < lineNbrVer[l]; j++) {
        v++;
        memcpy(object->crdVer + 3 * v, lineCrd[l] + 3 * j, 3 * sizeof(double));
        object->Ver.ref[v] = l + 1;
      }

    double bbox[6];
    vertexBox(object, bbox);
    // Dimension 2 when the z extent is below 1e-14: all z at 0.5 gives 0 and dimension 2. No
    // vertices gives six zeros and also dimension 2.
    object->dim = std::fabs(bbox[5] - bbox[4]) < 1e-14 ? 2 : 3;
    if (dim) *dim = object->dim;

    // Triangles of the patches, numbered after the vertices of the patches before them.
    int nbrTri = 0;
    for (int p = 0; p < nbrPatch; p++) nbrTri += positive(patchNbrTri[p]);
    int nbrEdg = 0;
    // A polyline of m vertices gives m-1 edges, one per consecutive pair; fewer than 2 vertices
    // give none.
    for (int l = 0; l < nbrLine; l++) nbrEdg += lineNbrVer[l] >= 2 ? lineNbrVer[l] - 1 : 0;
    LumEntityArrays &tri = object->Tri, &edg = object->Edg;
    free(tri.nod);
    free(tri.ref);
    free(edg.nod);
    free(edg.ref);
    tri.nod = lum_NewArray<int>(3 * (static_cast<size_t>(nbrTri) + 1));
    tri.ref = lum_NewArray<int>(static_cast<size_t>(nbrTri) + 1);
    edg.nod = lum_NewArray<int>(2 * (static_cast<size_t>(nbrEdg) + 1));
    edg.ref = lum_NewArray<int>(static_cast<size_t>(nbrEdg) + 1);
    // Zeroed before the allocation check so a failure leaves the object with no triangles or
    // edges.
    tri.nbr = edg.nbr = 0;
    if (!tri.nod || !tri.ref || !edg.nod || !edg.ref) {
      // The size reported is that of the triangle node array when a triangle array failed, else
      // that of the edge node array.
      size_t bytes = (!tri.nod || !tri.ref ? 3 * (static_cast<size_t>(nbrTri) + 1)
                                           : 2 * (static_cast<size_t>(nbrEdg) + 1)) *
                     sizeof(int);
      lum_SetStatus(status, "Allocation failed for Tria-arrays, size %lg Mb\n",
                    static_cast<double>(bytes) / 1048576.0);
      return LUM_FAILURE;
    }
    int t = 0, shift = 0;
    for (int p = 0; p < nbrPatch; p++) {
      for (int i = 0; i < patchNbrTri[p]; i++) {
        t++;
        // Patch triangles number their vertices from 1 inside the patch; adding shift, the vertex
        // count of earlier patches, makes them global. With patches of 4 and 5 vertices, triangle
        // (1, 2, 3) of the second becomes (5, 6, 7).
        for (int c = 0; c < 3; c++) tri.nod[3 * t + c] = patchTri[p][3 * i + c] + shift;
        tri.ref[t] = patchRef[p];
      }
      // After the patch loop shift equals the total patch vertex count, where the polyline
      // vertices begin.
      shift += positive(patchNbrVer[p]);
    }
    int e = 0;
    for (int l = 0; l < nbrLine; l++) {
      for (int j = 1; j < lineNbrVer[l]; j++) {
        e++;
        // With 9 patch vertices, a first line of 3 vertices gives edges (10, 11) and (11, 12).
        edg.nod[2 * e] = shift + j;
        edg.nod[2 * e + 1] = shift + j + 1;
        edg.ref[e] = lineRef[l];
      }
      shift += positive(lineNbrVer[l]);
    }
    // Counts are set only after every node and reference is written.
    tri.nbr = nbrTri;
    edg.nbr = nbrEdg;
    return LUM_SUCCESS;
  });
}
