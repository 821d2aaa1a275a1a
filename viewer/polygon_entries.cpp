/*
 * Flattens boundary polygon `i`, or each face of polyhedron `i` in turn, into one vertex list,
 * copying only the count each table call returns.
 */
#include "viewer/polygon_entries.h"

std::vector<int> lumPolygonEntries(RmfPolygonTables *tables, int i, bool polyhedron) {
  std::vector<int> out;
  if (!tables) return out;
  int entries[RMF_MAX_POLYGON_ENTRIES];
  if (!polyhedron) {
    const int n = RmfGetBoundaryPolygon(tables, i, entries);
    out.assign(entries, entries + n);
    return out;
  }
  // One buffer serves every face; each face's count `n` limits what is appended.
  int faces[RMF_MAX_POLYGON_ENTRIES];
  const int nbrFaces = RmfGetPolyhedronFaces(tables, i, faces);
  for (int f = 0; f < nbrFaces; f++) {
    const int n = RmfGetInnerPolygon(tables, faces[f], entries);
    out.insert(out.end(), entries, entries + n);
  }
  return out;
}
