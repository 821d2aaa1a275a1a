/*
 * Diagnostic walks over the tetrahedra, pyramids, prisms and hexahedra of a mesh object. One walk
 * only reads and discards face vertices; one counts distinct edges by storing each sorted vertex
 * pair once in a hash table; one walks the tetrahedra reference by reference, numbering their
 * vertices per reference and entering their sorted faces into a single table kept across
 * references. Each checks the object before the status and returns success even when individual
 * entity reads fail.
 */
#include "lummsh/topology/volume_face_reports.h"

#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/element_faces.h"
#include "lummsh/topology/face_set_lists.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The order the walks visit types in; the header calls them types 8 to 11.
constexpr EntTyp volumeTypes[] = {LUM_TYP_TET, LUM_TYP_PYR, LUM_TYP_PRI, LUM_TYP_HEX};

int countOf(LumObject *object, EntTyp typ, LumStatus *status) {
  int n = 0;
  // n stays 0 when the count cannot be read, so a failing type is skipped.
  lum_GetNumberOfEntities(object, typ, &n, status);
  return n;
}

} // namespace

int lum_VisitVolumeFaces(LumObject *object, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  int nbrFac, counts[6], vertices[6 * LUM_FACE_VERTEX_SLOT];
  for (EntTyp typ : volumeTypes)
    for (int i = 1, n = countOf(object, typ, status); i <= n; i++)
      GetEntityFacesVertices(object, i, typ, &nbrFac, counts, vertices, status);
  return LUM_SUCCESS;
}

int lum_CountVolumeEdges(LumObject *object, int *count, LumStatus *status) {
  // Zeroed first so the count is defined on every return.
  if (count) *count = 0;
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  int64_t total = 0;
  for (EntTyp typ : volumeTypes) total += countOf(object, typ, status);
  HashTable *table = NewHashTable(lum_HashTableSize(total), lum_HashTableSize(total));
  // Without a table the call returns success with a count of 0.
  if (!table) return LUM_SUCCESS;
  int nbrEdg, nodes[12 * LUM_EDGE_SLOT];
  for (EntTyp typ : volumeTypes)
    for (int i = 1, n = countOf(object, typ, status); i <= n; i++) {
      if (lum_GetEntityEdges(object, i, typ, &nbrEdg, nodes, status) != LUM_SUCCESS) continue;
      for (int e = 0; e < nbrEdg; e++) {
        int key[2] = {nodes[LUM_EDGE_SLOT * e], nodes[LUM_EDGE_SLOT * e + 1]};
        // Sorting makes (7, 3) and (3, 7) one key, so a shared edge is counted once.
        if (key[0] > key[1]) std::swap(key[0], key[1]);
        if (FindHashItem(table, 0, 2, key)) continue;
        AddHashItem(table, 0, 2, 2, key);
        if (count) (*count)++;
      }
    }
  FreeHashTable(table);
  return LUM_SUCCESS;
}

int lum_PrintTetrahedraByReference(LumObject *object, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  const int nbrTet = countOf(object, LUM_TYP_TET, status);
  int nbrVer = 0, nbrRef = 0, *refs = nullptr;
  lum_GetNumberOfVertices(object, &nbrVer, status);
  lum_GetReferenceList(object, LUM_TYP_TET, &nbrRef, &refs, status);
  // One table for the whole run: faces of earlier references stay in it.
  HashTable *table =
      nbrTet > 0 ? NewHashTable(nbrTet, lum_HashTableSize(4 * static_cast<int64_t>(nbrTet))) : nullptr;
  // marker[v] holds the last reference index that numbered v; starting at -1 lets reference 0
  // number every vertex.
  std::vector<int> marker(static_cast<size_t>(nbrVer) + 1, -1), local(static_cast<size_t>(nbrVer) + 1, 0);
  int nbrFac, counts[6], vertices[6 * LUM_FACE_VERTEX_SLOT];
  for (int r = 0; r < nbrRef && table; r++) {
    int nbrEnt = 0, *list = nullptr;
    lum_GetEntityListOfReference(object, refs[r], LUM_TYP_TET, &nbrEnt, &list, status);
    lum_Printf("  reference %10d %10d tets. \n", refs[r], nbrEnt);
    int nbrLocal = 0;
    for (int t = 0; t < nbrEnt; t++) {
      // A nonzero return skips the tetrahedron.
      if (GetEntityFacesVertices(object, list[t], LUM_TYP_TET, &nbrFac, counts, vertices, status)) continue;
      int nbrNod, nodes[4], ref;
      lum_GetIthElement(object, LUM_TYP_TET, list[t], &nbrNod, nodes, &ref, status);
      for (int v : nodes)
        if (v >= 1 && v <= nbrVer && marker[v] != r) {
          marker[v] = r;
          local[v] = ++nbrLocal;
        }
      for (int f = 0; f < nbrFac; f++) {
        int item[5];
        lum_SortedFaceKey(3, vertices + LUM_FACE_VERTEX_SLOT * f, item);
        // A face seen again gets the current tetrahedron in slot 4; a new face stores it in slot 3
        // with 0 in slot 4, and faces from earlier references still match.
        if (HashItem *found = FindHashItem(table, 0, 3, item)) {
          found->ints[4] = list[t];
        } else {
          item[3] = list[t];
          item[4] = 0;
          AddHashItem(table, 0, 5, 3, item);
        }
      }
    }
    PrintHashTableStatistics(table);
    lum_Printf("  Number of Vertex         %d \n", nbrLocal);
    lum_Printf("  Number of boundary faces %d \n", 0);
    free(list);
  }
  FreeHashTable(table);
  free(refs);
  return LUM_SUCCESS;
}
