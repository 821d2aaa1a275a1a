/*
 * Loads a surface mesh from line ranges of an already open file into an object, and fills one from
 * caller arrays; it also holds small helpers that print numbering quality and mesher parameters,
 * list the type names and reset a counter record. loadSurface reads vertices, then optional
 * normals, then triangles, into arrays indexed from 1 with slot 0 left over, and renumbers the
 * triangles' vertices so that they point into the loaded range. A failed range check or read goes
 * through rangeError, which frees every array of the object. lum_LoadSurfaceMesh clears the object
 * and sets it to three dimensions before it calls loadSurface.
 */
#include "lummsh/io/surface_import.h"

#include "lummsh/rmf/rmf.h"

#include <cstdlib>
#include <cstring>

namespace {

// Turns byte counts into the megabyte sizes that the allocation messages report.
constexpr double MEBIBYTE = 1048576.0;

// A line range of a keyword of the file: 1 <= first <= last <= its line count.
bool rangeFits(int64_t file, int code, const int range[2]) {
  // A null range fails. With 10 lines, {3, 5} fits, while {0, 5}, {5, 3} and {3, 11} do not.
  return range && range[0] >= 1 && range[0] <= range[1] && range[1] <= RmfGetKeywordLines(file, code);
}

// Frees every array of the object, so a load that fails here leaves it empty. It returns false so
// that callers can return its result directly.
bool rangeError(LumObject *object, int code, LumStatus *status) {
  lum_SetStatus(status, "Error while reading %s\n", RmfKeywordTable[code][0]);
  lum_FreeObjectArrays(object);
  return false;
}

bool loadSurface(LumObject *o, int64_t file, const int vertexRange[2], const int triangleRange[2],
                 const int *normalRange, LumStatus *status) {
  if (!rangeFits(file, RmfVertices, vertexRange)) return rangeError(o, RmfVertices, status);
  // The range is inclusive: {3, 5} gives 3 vertices.
  int n = vertexRange[1] - vertexRange[0] + 1;
  o->Ver.nbr = o->Ver.max = n;
  // Holds n + 1 triples because vertex v sits at slots 3v to 3v+2 and slot 0 is not used.
  if (!(o->crdVerFlt = lum_NewRawArray<float>(3 * (int64_t(n) + 1)))) {
    lum_SetStatus(status, "Allocation failed for vertex-arrays, size %lg Mb\n", (n + 1) * 12.0 / MEBIBYTE);
    return false;
  }
  if (!(o->Ver.ref = lum_NewRawArray<int>(int64_t(n) + 1))) {
    lum_SetStatus(status, "Allocation failed for vertex-arrays, size %lg Mb\n", (n + 1) * 24.0 / MEBIBYTE);
    return false;
  }
  // The unused slot 0 is zeroed so that it holds no garbage.
  o->crdVerFlt[0] = o->crdVerFlt[1] = o->crdVerFlt[2] = 0;
  // The block is given by pointers to the first and last entries, vertex 1 at slot 3 and vertex n
  // at slot 3n, and the same for the references.
  if (!RmfReadBlock(file, RmfVertices, vertexRange[0], vertexRange[1], 0, nullptr, nullptr, RmfFloatVec, 3,
                    &o->crdVerFlt[3], &o->crdVerFlt[3 * n], RmfInt, &o->Ver.ref[1], &o->Ver.ref[n]))
    return rangeError(o, RmfVertices, status);
  // Normals are optional: a null range skips them and leaves crdNorFlt as it was.
  if (normalRange) {
    if (!rangeFits(file, RmfNormals, normalRange)) return rangeError(o, RmfNormals, status);
    int m = normalRange[1] - normalRange[0] + 1;
    o->nbrNor = m;
    if (!(o->crdNorFlt = lum_NewRawArray<float>(3 * (int64_t(m) + 1)))) {
      lum_SetStatus(status, "Allocation failed for normal-arrays, size %lg Mb\n", (m + 1) * 12.0 / MEBIBYTE);
      return false;
    }
    if (!RmfReadBlock(file, RmfNormals, normalRange[0], normalRange[1], 0, nullptr, nullptr, RmfFloatVec, 3,
                      &o->crdNorFlt[3], &o->crdNorFlt[3 * m]))
      return rangeError(o, RmfNormals, status);
  }
  if (!rangeFits(file, RmfTriangles, triangleRange)) return rangeError(o, RmfTriangles, status);
  int t = triangleRange[1] - triangleRange[0] + 1;
  o->Tri.nbr = o->Tri.max = t;
  o->Tri.nod = lum_NewRawArray<int>(3 * (int64_t(t) + 1));
  o->Tri.ref = lum_NewRawArray<int>(int64_t(t) + 1);
  if (!o->Tri.nod || !o->Tri.ref) {
    lum_SetStatus(status, "Allocation failed for triangle-arrays, size %lg Mb\n", (t + 1) * 12.0 / MEBIBYTE);
    return false;
  }
  if (!RmfReadBlock(file, RmfTriangles, triangleRange[0], triangleRange[1], 0, nullptr, nullptr, RmfIntVec, 3,
                    &o->Tri.nod[3], &o->Tri.nod[3 * t], RmfInt, &o->Tri.ref[1], &o->Tri.ref[t]))
    return rangeError(o, RmfTriangles, status);
  // Triangles in the file number vertices by their line in the whole keyword, so each index is
  // shifted by the lines before the range. With vertexRange {3, 5}, node 4 becomes 2, and node 2
  // becomes 0, which is rejected.
  int shift = vertexRange[0] - 1;
  // Slots 3 to 3t+2 cover the nodes of triangles 1 to t.
  for (int k = 3; k < 3 * (t + 1); k++) {
    int v = o->Tri.nod[k] - shift;
    if (v < 1 || v > n) {
      lum_SetStatus(status, "Error while reading Triangles: vertex %d outside the vertices loaded\n",
                    o->Tri.nod[k]);
      lum_FreeObjectArrays(o);
      return false;
    }
    o->Tri.nod[k] = v;
  }
  return true;
}

} // namespace

// A dimension other than 2 or 3 prints nothing and still succeeds. Kinds with no elements or no
// node array are skipped.
int lum_PrintNumberingQuality(LumObject *object, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  struct Line {
    EntTyp typ;
    const char *text;
  };
  static const Line planar[] = {{LUM_TYP_TRI, "  Quality of numbering of Triangles      : %f \n"},
                                {LUM_TYP_QUA, "  Quality of numbering of Quadrilaterals : %f \n"}};
  static const Line solid[] = {{LUM_TYP_TET, "  Quality of numbering of Tetrahedra     : %f \n"},
                               {LUM_TYP_PYR, "  Quality of numbering of Pyramids       : %f \n"},
                               {LUM_TYP_PRI, "  Quality of numbering of Prisms         : %f \n"},
                               {LUM_TYP_HEX, "  Quality of numbering of Hexahedra      : %f \n"}};
  const Line *lines = object->dim == 2 ? planar : object->dim == 3 ? solid : nullptr;
  int count = object->dim == 2 ? 2 : object->dim == 3 ? 4 : 0;
  for (int l = 0; l < count; l++) {
    const LumKind *kind = lum_KindOfTyp(lines[l].typ);
    const LumEntityArrays &arrays = lum_Arrays(object, *kind);
    if (arrays.nbr <= 0 || !arrays.nod) continue;
    int k = kind->nodes;
    // The numbering is passed as the first node of element 1 (slot k) and the first node of the
    // last element (slot k * nbr).
    float quality =
        RmfNumberingQuality(arrays.nbr, k, &arrays.nod[k], &arrays.nod[static_cast<int64_t>(k) * arrays.nbr]);
    lum_Printf(lines[l].text, quality);
    // A quality below 50 adds a hint to renumber.
    if (quality < 50) lum_Printf("    A renumbering (ex. Hilbert) could be useful! \n");
  }
  return LUM_SUCCESS;
}

// The caller owns the result and frees it with free. It returns null when the allocation fails.
char *GetAvailableTypesList() {
  char *text = static_cast<char *>(malloc(2048));
  if (!text) return nullptr;
  snprintf(text, 2048, "%s%s",
           "Ver, Cor, Edg, EdgP2, EdgP3, EdgP4, Rdg, Nor, Tri, TriP2, TriP3, TriP4, Qua, QuaQ2, QuaQ3, "
           "QuaQ4, Tet, "
           "TetP2, TetP3, TetP4, Pyr,",
           " PyrP2, PyrP3, PyrP4, Pri, PriP2, PriP3, PriP4, Hex, HexQ2, HexQ3, HexQ4");
  return text;
}

// A null record is ignored. Every counter and the flag go to zero.
void ResetCounterRecord(LumCounterRecord *record) {
  if (!record) return;
  for (int64_t &counter : record->counters) counter = 0;
  record->flag = 0;
}

// Any earlier arrays are freed first, so the object only ever holds the loaded surface.
int lum_LoadSurfaceMesh(LumObject *object, int64_t file, const int vertexRange[2], const int triangleRange[2],
                        const int *normalRange, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  lum_FreeObjectArrays(object);
  object->dim = 3;
  return loadSurface(object, file, vertexRange, triangleRange, normalRange, status) ? LUM_SUCCESS
                                                                                    : LUM_FAILURE;
}

// The normals pointer is stored as given. Coordinates and triangles are read from caller arrays
// indexed from 0 and written to object arrays indexed from 1. Coordinates become floats, and every
// vertex and triangle gets the same reference. Triangle indices are copied without any range
// check.
int lum_SetSurfaceArrays(LumObject *object, int reference, const double *coordinates, float *normals,
                         int nbrVer, const int *triangles, int nbrTri, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  object->crdNorFlt = normals;
  object->Ver.nbr = nbrVer;
  object->crdVerFlt = lum_NewRawArray<float>(3 * (int64_t(nbrVer) + 1));
  object->Ver.ref = lum_NewRawArray<int>(int64_t(nbrVer) + 1);
  if (!object->crdVerFlt || !object->Ver.ref) {
    lum_SetStatus(status, "Allocation failed for Vertex-arrays, size %lg Mb\n",
                  (nbrVer + 1) * 12.0 / MEBIBYTE);
    return LUM_FAILURE;
  }
  for (int v = 1; v <= nbrVer; v++) {
    for (int c = 0; c < 3; c++)
      object->crdVerFlt[3 * v + c] = static_cast<float>(coordinates[3 * (v - 1) + c]);
    object->Ver.ref[v] = reference;
  }
  object->Tri.nbr = nbrTri;
  object->Tri.nod = lum_NewRawArray<int>(3 * (int64_t(nbrTri) + 1));
  object->Tri.ref = lum_NewRawArray<int>(int64_t(nbrTri) + 1);
  if (!object->Tri.nod || !object->Tri.ref) {
    lum_SetStatus(status, "Allocation failed for Tria-arrays, size %lg Mb\n", (nbrTri + 1) * 12.0 / MEBIBYTE);
    return LUM_FAILURE;
  }
  for (int t = 1; t <= nbrTri; t++) {
    for (int c = 0; c < 3; c++) object->Tri.nod[3 * t + c] = triangles[3 * (t - 1) + c];
    object->Tri.ref[t] = reference;
  }
  return LUM_SUCCESS;
}

// Prints the eleven values in order, one line each. A null pointer prints nothing.
void PrintSurfaceMesherParameters(const LumSurfaceMesherParameters *parameters) {
  if (!parameters) return;
  static const char *const lines[11] = {
      "AFLR4    : Max Bounding Box Length     = %g\n", "AFLR4    : Min Bounding Box Length     = %g\n",
      "AFLR4    : Max Ref Bounding Box Length = %g\n", "AFLR4    : Min Ref Bounding Box Length = %g\n",
      "AFLR4    : Reference Length            = %g\n", "AFLR4    : BL Thickness                = %g\n",
      "AFLR4    : FarField Spacing            = %g\n", "AFLR4    : Curvature Spacing Angle     = %g\n",
      "AFLR4    : Max Surf Spacing            = %g\n", "AFLR4    : Proximity Min Surf Spacing  = %g\n",
      "AFLR4    : Global Scale Factor         = %g\n"};
  for (int k = 0; k < 11; k++) lum_Printf(lines[k], parameters->values[k]);
}
