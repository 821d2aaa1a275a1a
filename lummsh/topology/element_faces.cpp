/*
 * Maps the local face and edge lists of an element type to the global nodes of one element. Each
 * entry point checks the object and status, resolves the type to a kind whose shape it accepts,
 * finds the element's row in that kind's node array, and copies the table's local positions
 * through the row. Faces come from lumElementFaceTables and are accepted only for the four volume
 * shapes; edges come from lumElementEdgeTables for every shape except LUM_EDGE. The multi-face and
 * multi-edge calls write each entry into a fixed-width slot of the output, so the caller finds
 * entry f at slot * f whatever its size.
 */
#include "lummsh/topology/element_faces.h"

#include <cstddef>

namespace {

bool isVolume(int shape) {
  return shape == LUM_TET || shape == LUM_PYR || shape == LUM_PRI || shape == LUM_HEX;
}

// The kind of a type of degree 1 to 4 whose shape passes `accept`, or null.
template <typename Accept> const LumKind *acceptedKind(EntTyp typ, Accept accept) {
  const LumKind *kind = lum_KindOfTyp(typ);
  // A negative shape is rejected before `accept` is called, so `accept` only ever sees valid shape
  // codes.
  return kind && kind->shape >= 0 && accept(kind->shape) ? kind : nullptr;
}

// Row i of the kind's node array, or null when the array is missing or i is outside 1..count.
const int *elementRow(const LumObject *object, const LumKind &kind, int i) {
  const LumEntityArrays &arrays = lum_Arrays(object, kind);
  if (!arrays.nod || i < 1 || i > arrays.nbr) return nullptr;
  // Rows are indexed from 1, and row 0 is skipped. With 4 nodes per element, element 3 starts at
  // int 12.
  return arrays.nod + static_cast<size_t>(kind.nodes) * i;
}

// Copies `count` local nodes of a list through the element row into out.
void copyNodes(const int *row, const int *local, int count, int *out) {
  for (int n = 0; n < count; n++) out[n] = row[local[n]];
}

} // namespace

int lum_GetIthEntityFace(LumObject *object, int i, EntTyp typ, int f, int *nbrNod, int nodes[],
                         LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  const LumKind *kind = acceptedKind(typ, isVolume);
  if (!kind) {
    lum_SetStatus(status, "Type %d is not handled in lum_GetIthEntityFace ! \n", typ);
    return LUM_FAILURE;
  }
  const int *row = elementRow(object, *kind, i);
  const LumLocalLists &faces = lumElementFaceTables[kind->shape][kind->degree];
  // The unsigned cast rejects a negative f along with any f >= count in one comparison. On this
  // failure *nbrNod is left untouched and no status message is set.
  if (!row || static_cast<unsigned>(f) >= static_cast<unsigned>(faces.count)) return LUM_FAILURE;
  copyNodes(row, faces.nodes + faces.first[f], faces.sizes[f], nodes);
  *nbrNod = faces.sizes[f];
  return LUM_SUCCESS;
}

namespace {

// The shared body of GetEntityFaces (whole faces) and GetEntityFacesVertices (their vertices only).
int entityFaces(LumObject *object, int i, EntTyp typ, int *nbrFac, int counts[], int out[], bool verticesOnly,
                LumStatus *status) {
  // The count is cleared first, so every early return reports no faces.
  if (nbrFac) *nbrFac = 0;
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  const LumKind *kind = acceptedKind(typ, isVolume);
  if (!kind) {
    lum_SetStatus(status, "Type %d is not handled in GetEntityFaces ! \n", typ);
    return LUM_FAILURE;
  }
  const int *row = elementRow(object, *kind, i);
  if (!row) return LUM_FAILURE;
  const LumLocalLists &faces = lumElementFaceTables[kind->shape][kind->degree];
  const int slot = verticesOnly ? LUM_FACE_VERTEX_SLOT : LUM_FACE_SLOT;
  for (int f = 0; f < faces.count; f++) {
    // A face's vertices are its first 3 (triangle) or 4 (quadrilateral) entries.
    int size = faces.sizes[f];
    // A face counts as a quadrilateral when its size equals the quadrilateral node count for the
    // kind's degree. For example, at degree 2 a 9-node face gives 4 vertices and a 6-node face
    // gives 3.
    int corners = size == lum_ShapeNodeCount(LUM_QUA, kind->degree) ? 4 : 3;
    counts[f] = verticesOnly ? corners : size;
    // Each face starts at slot * f. Slot is LUM_FACE_VERTEX_SLOT for vertices only and
    // LUM_FACE_SLOT for whole faces.
    copyNodes(row, faces.nodes + faces.first[f], counts[f], out + slot * f);
  }
  *nbrFac = faces.count;
  return LUM_SUCCESS;
}

} // namespace

int GetEntityFaces(LumObject *object, int i, EntTyp typ, int *nbrFac, int counts[], int nodes[],
                   LumStatus *status) {
  return entityFaces(object, i, typ, nbrFac, counts, nodes, false, status);
}

int GetEntityFacesVertices(LumObject *object, int i, EntTyp typ, int *nbrFac, int counts[], int vertices[],
                           LumStatus *status) {
  return entityFaces(object, i, typ, nbrFac, counts, vertices, true, status);
}

int lum_GetEntityEdges(LumObject *object, int i, EntTyp typ, int *nbrEdg, int nodes[], LumStatus *status) {
  if (nbrEdg) *nbrEdg = 0;
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  const LumKind *kind = acceptedKind(typ, [](int shape) { return shape != LUM_EDGE; });
  if (!kind) {
    lum_SetStatus(status, "Type %d is not handled in lum_GetEntityEdges ! \n", typ);
    return LUM_FAILURE;
  }
  const LumLocalLists &edges = lumElementEdgeTables[kind->shape][kind->degree];
  *nbrEdg = edges.count;
  const int *row = elementRow(object, *kind, i);
  if (!row) return LUM_FAILURE;
  for (int e = 0; e < edges.count; e++)
    copyNodes(row, edges.nodes + edges.first[e], edges.sizes[e], nodes + LUM_EDGE_SLOT * e);
  return LUM_SUCCESS;
}
