// Polygon and polyhedron tables of a mesh file, and the numbering-quality measure.
//
// Boundary polygons (BoundaryPolygonHeaders/Vertices), inner polygons (InnerPolygonHeaders/Vertices, the
// faces of polyhedra) and polyhedra (PolyhedraHeaders/Faces). A header line holds the 1-based index of the
// item's first entry in its list and the item's reference; an item runs to the entry before the next item's
// first, the last item to the end of the list. A face entry is a signed inner-polygon number, negative for
// the polygon taken in reverse order.
//
// Reading checks the tables: headers must point into their lists in increasing order, vertices must lie in
// 1..NmbVer (the file's vertex count) and faces in 1..NmbInrHdr. The accessors check again and skip an item
// that does not fit, with a message. The record is malloc'd; RmfFreePolygonTables frees it and its arrays.
#pragma once

#include <cstdint>

constexpr int RMF_MAX_POLYGON_ENTRIES = 256; // entries an accessor copies out at most

struct RmfPolygonTables {
  int64_t file; // the handle the tables are read from
  int NmbBndHdr;
  int *BndHdr; // 2 * NmbBndHdr + 2: item i has its first entry at 2i and its reference at 2i + 1
  int NmbBndVer;
  int *BndVer; // NmbBndVer + 1, entry e at e
  int NmbInrHdr;
  int *InrHdr;
  int NmbInrVer;
  int *InrVer;
  int NmbVolHdr;
  int *VolHdr;
  int NmbVolFac;
  int *VolFac;
  int NmbVer;     // vertices of the file, the bound of every vertex entry
  int failedCode; // the keyword whose block read failed last (0 when none), for the reader's message
};

// Null when the handle is 0, when the file has neither part, or when memory runs out.
RmfPolygonTables *RmfNewPolygonTables(int64_t file);
int RmfReadBoundaryPolygons(RmfPolygonTables *tables); // 1 when read and sound
int RmfReadInnerPolygons(RmfPolygonTables *tables);
void RmfFreePolygonTables(RmfPolygonTables *tables);

// Copy the entries of one item to `out` (RMF_MAX_POLYGON_ENTRIES at most) and return their number; 0 for
// an item out of range. A negative inner-polygon number gives the polygon in reverse order.
int RmfGetBoundaryPolygon(RmfPolygonTables *tables, int i, int *out);
int RmfGetInnerPolygon(RmfPolygonTables *tables, int i, int *out);
int RmfGetPolyhedronFaces(RmfPolygonTables *tables, int i, int *out);

// Fan of a polygon (mode 1 boundary, 2 inner): triangles (P1, Pt+1, Pt+2) and, per triangle, 1 for each
// edge (opposite vertex j) that is a polygon edge. The outputs hold 254 triples. Returns the triangles.
int RmfTessellatePolygon(RmfPolygonTables *tables, int mode, int i, int *triangles, int *edgeFlags);

// Percentage of node references that find their number in a 256-entry cache of recently met numbers.
float RmfNumberingQuality(int count, int nodes, const int *firstElement, const int *lastElement);
