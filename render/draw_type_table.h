// The one table of draw types: every code is one row, and the code enum, the count of codes, the drawable and
// buffer factories, the name lookups, the element counts, the program slot of each type and the lookups by
// (source, shape, degree) are all generated from it. A new draw type is one new row, at the end.
#pragma once

#include "render/program_slots.h"

// Where the elements of a draw type come from.
enum class LumDrawSource : unsigned char { Mesh, Cut, UserCut, Surface, Custom, Marker };

// What one element of a draw type is.
enum class LumDrawShape : unsigned char {
  None, // codes without a meaning
  Vertex,
  Corner,
  Ridge,
  Edge,
  Triangle,
  Quad,
  Tetrahedron,
  Hexahedron,
  Prism,
  Pyramid,
  Normal,
  SceneCenter,
  CutPlane,
  BoundingBox,
  Field,
  Palette,
  Patch,
  Composite,
  VecTriangle,
  VolTetrahedron,
  Polygon,
  Polyhedron
};

// The rows: X(code, ID, name with its trailing blank, short name of the edge report (null: "Unknown "),
// spelling LumDrawName2Typ accepts when it differs,
// source, shape, degree, nodes (LumDrawTyp2Siz), vertices (LumDrawTyp2SizP1), EntTyp (LumDraw2MshType),
// the viewer's mesh kind that maps to this type (LumMsh2DrawType; 0: none), program slot, drawable base (D:
// LumDrawObject, E: edge-like, P: with palette, N: no factory class), buffer class suffix (None: no buffer)).
// Degrees 2 to 4 of the volume kinds have no node count (0) but keep their vertex count; the unnamed codes
// have a null name.
// clang-format off
#define LUM_DRAW_TYPE_ROWS(X) \
  X(0, VERTEX, "Vertex ", "Vertex ", nullptr, Mesh, Vertex, 1, 1, 1, 1, 1, POINT, D, Point) \
  X(1, CORNER, "Corner ", "Corner ", nullptr, Mesh, Corner, 1, 1, 1, 2, 2, CORNER, D, Point) \
  X(2, RIDGE, "Ridge ", "Ridge ", nullptr, Mesh, Ridge, 1, 2, 2, 4, 4, RIDGE, D, Edge) \
  X(3, EDGE, "Edge ", "Edge ", nullptr, Mesh, Edge, 1, 2, 2, 3, 3, EDGE, E, Edge) \
  X(4, EDGE_P2, "EdgeP2 ", "EdgeP2 ", nullptr, Mesh, Edge, 2, 3, 2, 12, 12, EDGE_P2, E, EdgeP2) \
  X(5, EDGE_P3, "EdgeP3 ", "EdgeP3 ", nullptr, Mesh, Edge, 3, 4, 2, 19, 19, EDGE_P3, E, EdgeP3) \
  X(6, NORMAL_AT_VERTEX, "NormalAtVertex ", "NormalAtVertex ", nullptr, Marker, Normal, 0, 0, 0, 130, 130, NONE, N, None) \
  X(7, TRIANGLE, "Triangle ", "Tri ", nullptr, Mesh, Triangle, 1, 3, 3, 5, 5, TRIANGLE, P, Triangle) \
  X(8, TRIANGLE_P2, "TriangleP2 ", "TriP2 ", nullptr, Mesh, Triangle, 2, 6, 3, 13, 13, TRIANGLE_P2, P, TriangleP2) \
  X(9, TRIANGLE_P3, "TriangleP3 ", "TriP3 ", nullptr, Mesh, Triangle, 3, 10, 3, 20, 20, TRIANGLE_P3, P, TriangleP3) \
  X(10, SCENE_CENTER, "SceneCenter ", nullptr, nullptr, Marker, SceneCenter, 0, 0, 0, 1, 0, SCENE_CENTER, D, Point) \
  X(11, QUAD, "Quadrilateral ", "Quad ", nullptr, Mesh, Quad, 1, 4, 4, 7, 7, QUAD, P, Quad) \
  X(12, QUAD_Q2, "QuadrilateralQ2 ", "QuadQ2 ", nullptr, Mesh, Quad, 2, 9, 4, 14, 14, QUAD_Q2, P, QuadQ2) \
  X(13, QUAD_Q3, "QuadrilateralQ3 ", "QuadQ3 ", nullptr, Mesh, Quad, 3, 16, 4, 21, 21, QUAD_Q3, P, QuadQ3) \
  X(14, TETRAHEDRON, "Tetrahedron ", "Tetra ", nullptr, Mesh, Tetrahedron, 1, 4, 4, 8, 8, NONE, N, None) \
  X(15, TETRAHEDRON_P2, "TetrahedronP2 ", "TetraP2 ", nullptr, Mesh, Tetrahedron, 2, 0, 4, 15, 15, NONE, N, None) \
  X(16, TETRAHEDRON_P3, "TetrahedronP3 ", "TetraP3 ", nullptr, Mesh, Tetrahedron, 3, 0, 4, 22, 22, NONE, N, None) \
  X(17, TETRAHEDRON_P4, "TetrahedronP4 ", "TetraP4 ", nullptr, Mesh, Tetrahedron, 4, 0, 4, 29, 29, NONE, N, None) \
  X(18, HEXAHEDRON, "Hexahedron ", "Hexa ", nullptr, Mesh, Hexahedron, 1, 8, 8, 11, 11, NONE, N, None) \
  X(19, HEXAHEDRON_Q2, "HexahedronQ2 ", "HexaQ2 ", nullptr, Mesh, Hexahedron, 2, 0, 8, 16, 16, NONE, N, None) \
  X(20, HEXAHEDRON_Q3, "HexahedronQ3 ", "HexaQ3 ", nullptr, Mesh, Hexahedron, 3, 0, 8, 23, 23, NONE, N, None) \
  X(21, HEXAHEDRON_Q4, "HexahedronQ4 ", "HexaQ4 ", nullptr, Mesh, Hexahedron, 4, 0, 8, 30, 30, NONE, N, None) \
  X(22, PRISM, "Prism ", "Prism ", nullptr, Mesh, Prism, 1, 6, 6, 10, 10, NONE, N, None) \
  X(23, PRISM_P2, "PrismP2 ", "PrismP2 ", nullptr, Mesh, Prism, 2, 0, 6, 18, 18, NONE, N, None) \
  X(24, PRISM_P3, "PrismP3 ", "PrismP3 ", nullptr, Mesh, Prism, 3, 0, 6, 25, 25, NONE, N, None) \
  X(25, PRISM_P4, "PrismP4 ", "PrismP4 ", nullptr, Mesh, Prism, 4, 0, 6, 32, 32, NONE, N, None) \
  X(26, PYRAMID, "Pyramid ", "Pyra ", nullptr, Mesh, Pyramid, 1, 5, 5, 9, 9, NONE, N, None) \
  X(27, PYRAMID_P2, "PyramidP2 ", "PyraP2 ", nullptr, Mesh, Pyramid, 2, 0, 5, 17, 17, NONE, N, None) \
  X(28, PYRAMID_P3, "PyramidP3 ", "PyraP3 ", nullptr, Mesh, Pyramid, 3, 0, 5, 24, 24, NONE, N, None) \
  X(29, PYRAMID_P4, "PyramidP4 ", "PyraP4 ", nullptr, Mesh, Pyramid, 4, 0, 5, 31, 31, NONE, N, None) \
  X(30, CUT_PLANE, "CutPlane ", nullptr, nullptr, Marker, CutPlane, 0, 0, 0, 0, 0, CLIP, D, Line) \
  X(31, BOUNDING_BOX, "BoundingBox ", nullptr, nullptr, Marker, BoundingBox, 0, 0, 0, 0, 0, CLIP, D, Line) \
  X(32, SOLUTION, "Solution ", nullptr, nullptr, Marker, Field, 0, 0, 0, 0, 0, NONE, D, Solution) \
  X(33, PALETTE, "Palette ", nullptr, nullptr, Marker, Palette, 0, 4, 4, 0, 0, PALETTE, N, Palette) \
  X(34, PATCH, "Patch ", "Patch ", nullptr, Mesh, Patch, 1, 3, 3, 6, 0, PATCH, E, Patch) \
  X(35, COMPOSITE, nullptr, nullptr, nullptr, Marker, Composite, 0, 0, 0, 0, 0, NONE, N, None) \
  X(36, EDGE_P4, "EdgeP4 ", "EdgeP4 ", nullptr, Mesh, Edge, 4, 5, 2, 26, 26, EDGE_P4, E, EdgeP4) \
  X(37, TRIANGLE_P4, "TriangleP4 ", "TriP4 ", nullptr, Mesh, Triangle, 4, 15, 3, 27, 27, TRIANGLE_P4, P, TriangleP4) \
  X(38, QUAD_Q4, "QuadrilateralQ4 ", "QuadrQ4 ", nullptr, Mesh, Quad, 4, 25, 4, 28, 28, QUAD_Q4, P, QuadQ4) \
  X(39, UNUSED_39, nullptr, nullptr, nullptr, Marker, None, 0, 0, 0, 0, 0, NONE, N, None) \
  X(40, CUT_TRIANGLE, "CutTriangle ", nullptr, nullptr, Cut, Triangle, 1, 3, 3, 76, 76, TRIANGLE, P, Triangle) \
  X(41, CUT_TRIANGLE_P2, "CutTriangleP2 ", nullptr, nullptr, Cut, Triangle, 2, 6, 3, 78, 78, TRIANGLE_P2, P, TriangleP2) \
  X(42, CUT_TRIANGLE_P3, "CutTriangleP3 ", nullptr, nullptr, Cut, Triangle, 3, 10, 3, 80, 80, TRIANGLE_P3, P, TriangleP3) \
  X(43, CUT_TRIANGLE_P4, "CutTriangleP4 ", nullptr, nullptr, Cut, Triangle, 4, 15, 3, 82, 82, TRIANGLE_P4, P, TriangleP4) \
  X(44, CUT_QUAD, "CutQuadrilateral ", nullptr, nullptr, Cut, Quad, 1, 4, 4, 77, 77, QUAD, P, Quad) \
  X(45, CUT_QUAD_Q2, "CutQuadrilateralQ2 ", nullptr, nullptr, Cut, Quad, 2, 9, 4, 79, 79, QUAD_Q2, P, QuadQ2) \
  X(46, CUT_QUAD_Q3, "CutQuadrilateralQ3 ", nullptr, nullptr, Cut, Quad, 3, 16, 4, 81, 81, QUAD_Q3, P, QuadQ3) \
  X(47, CUT_QUAD_Q4, "CutQuadrilateralQ4 ", nullptr, nullptr, Cut, Quad, 4, 25, 4, 83, 83, QUAD_Q4, P, QuadQ4) \
  X(48, UNUSED_48, nullptr, nullptr, nullptr, Marker, None, 0, 0, 0, 0, 0, NONE, N, None) \
  X(49, USR_CUT_TRIANGLE, "UsrCutTriangle ", nullptr, nullptr, UserCut, Triangle, 1, 3, 3, 0, 84, SURFACE_TRIANGLE, P, Triangle) \
  X(50, USR_CUT_TRIANGLE_P2, "UsrCutTriangleP2 ", nullptr, nullptr, UserCut, Triangle, 2, 6, 3, 0, 86, TRIANGLE_P2, P, TriangleP2) \
  X(51, USR_CUT_TRIANGLE_P3, "UsrCutTriangleP3 ", nullptr, nullptr, UserCut, Triangle, 3, 10, 3, 0, 88, TRIANGLE_P3, P, TriangleP3) \
  X(52, USR_CUT_TRIANGLE_P4, "UsrCutTriangleP4 ", nullptr, nullptr, UserCut, Triangle, 4, 15, 3, 0, 90, TRIANGLE_P4, P, TriangleP4) \
  X(53, USR_CUT_QUAD, "UsrCutQuadrilateral ", nullptr, nullptr, UserCut, Quad, 1, 4, 4, 0, 85, QUAD, P, Quad) \
  X(54, USR_CUT_QUAD_Q2, "UsrCutQuadrilateralQ2 ", nullptr, nullptr, UserCut, Quad, 2, 9, 4, 0, 87, QUAD_Q2, P, QuadQ2) \
  X(55, USR_CUT_QUAD_Q3, "UsrCutQuadrilateralQ3 ", nullptr, nullptr, UserCut, Quad, 3, 16, 4, 0, 89, QUAD_Q3, P, QuadQ3) \
  X(56, USR_CUT_QUAD_Q4, "UsrCutQuadrilateralQ4 ", nullptr, nullptr, UserCut, Quad, 4, 25, 4, 0, 91, QUAD_Q4, P, QuadQ4) \
  X(57, SRF_TRIANGLE, "SrfTriangle ", nullptr, nullptr, Surface, Triangle, 1, 3, 3, 92, 92, SURFACE_TRIANGLE, P, Triangle) \
  X(58, SRF_TRIANGLE_P2, "SrfTriangleP2 ", nullptr, nullptr, Surface, Triangle, 2, 6, 3, 94, 94, TRIANGLE_P2, P, TriangleP2) \
  X(59, SRF_TRIANGLE_P3, "SrfTriangleP3 ", nullptr, nullptr, Surface, Triangle, 3, 10, 3, 96, 96, TRIANGLE_P3, P, TriangleP3) \
  X(60, SRF_TRIANGLE_P4, "SrfTriangleP4 ", nullptr, nullptr, Surface, Triangle, 4, 15, 3, 98, 98, TRIANGLE_P4, P, TriangleP4) \
  X(61, SRF_QUAD, "SrfQuadrilateral ", nullptr, nullptr, Surface, Quad, 1, 4, 4, 93, 93, QUAD, P, Quad) \
  X(62, SRF_QUAD_Q2, "SrfQuadrilateralQ2 ", nullptr, nullptr, Surface, Quad, 2, 9, 4, 95, 95, QUAD_Q2, P, QuadQ2) \
  X(63, SRF_QUAD_Q3, "SrfQuadrilateralQ3 ", nullptr, nullptr, Surface, Quad, 3, 16, 4, 97, 97, QUAD_Q3, P, QuadQ3) \
  X(64, SRF_QUAD_Q4, "SrfQuadrilateralQ4 ", nullptr, nullptr, Surface, Quad, 4, 25, 4, 99, 99, QUAD_Q4, P, QuadQ4) \
  X(65, VEC_TRIANGLE, "VecTriangle ", nullptr, nullptr, Mesh, VecTriangle, 1, 3, 3, 131, 131, NONE, P, Triangle) \
  X(66, VOL_TETRAHEDRON, nullptr, nullptr, nullptr, Mesh, VolTetrahedron, 1, 0, 0, 132, 132, NONE, P, Tetra) \
  X(67, UNUSED_67, nullptr, nullptr, nullptr, Marker, None, 0, 0, 0, 0, 0, NONE, N, None) \
  X(68, CUSTOM_VERTEX, "CustomVertex ", nullptr, nullptr, Custom, Vertex, 1, 1, 1, 0, 0, POINT_CUSTOM, D, Point) \
  X(69, CUSTOM_TRIANGLE, "CustomTriangle ", nullptr, nullptr, Custom, Triangle, 1, 3, 3, 0, 0, CUSTOM_TRIANGLE, P, Triangle) \
  X(70, CUSTOM_TRIANGLE_P2, "CustomTriangleP2 ", nullptr, nullptr, Custom, Triangle, 2, 6, 3, 0, 0, CUSTOM_TRIANGLE_P2, P, TriangleP2) \
  X(71, CUSTOM_TRIANGLE_P3, "CustomTriangleP3 ", nullptr, nullptr, Custom, Triangle, 3, 10, 3, 0, 0, CUSTOM_TRIANGLE_P3, P, TriangleP3) \
  X(72, CUSTOM_TRIANGLE_P4, "CustomTriangleP4 ", nullptr, nullptr, Custom, Triangle, 4, 15, 3, 0, 0, CUSTOM_TRIANGLE_P4, P, TriangleP4) \
  X(73, CUSTOM_QUAD, "CustomQuadrilaterals ", nullptr, nullptr, Custom, Quad, 1, 4, 4, 0, 0, CUSTOM_QUAD, P, Quad) \
  X(74, CUSTOM_QUAD_Q2, "CustomQuadrilateralsQ2 ", nullptr, nullptr, Custom, Quad, 2, 9, 4, 0, 0, CUSTOM_QUAD_Q2, P, QuadQ2) \
  X(75, CUSTOM_QUAD_Q3, "CustomQuadrilateralsQ3 ", nullptr, nullptr, Custom, Quad, 3, 16, 4, 0, 0, CUSTOM_QUAD_Q3, P, QuadQ3) \
  X(76, CUSTOM_QUAD_Q4, "CustomQuadrilateralsQ4 ", nullptr, nullptr, Custom, Quad, 4, 25, 4, 0, 0, CUSTOM_QUAD_Q4, P, QuadQ4) \
  X(77, CUSTOM_EDGE, "CustomEdges ", nullptr, "CustomEdge", Custom, Edge, 1, 2, 2, 3, 0, EDGE, P, Edge) \
  X(78, CUSTOM_EDGE_P2, "CustomEdgesP2 ", nullptr, "CustomEdgeP2", Custom, Edge, 2, 3, 2, 12, 0, EDGE_P2, P, EdgeP2) \
  X(79, CUSTOM_EDGE_P3, "CustomEdgesP3 ", nullptr, "CustomEdgeP3", Custom, Edge, 3, 4, 2, 19, 0, EDGE_P3, P, EdgeP3) \
  X(80, CUSTOM_EDGE_P4, "CustomEdgesP4 ", nullptr, "CustomEdgeP4", Custom, Edge, 4, 5, 2, 26, 0, EDGE_P4, P, EdgeP4) \
  X(81, CUSTOM_POLYGON, "CustomPolygon ", nullptr, nullptr, Custom, Polygon, 1, -1, -1, 0, 0, POLYGON, P, Triangle) \
  X(82, UNUSED_82, nullptr, nullptr, nullptr, Marker, None, 0, 0, 0, 0, 0, NONE, N, None) \
  X(83, POLYGON, "Polygon ", "Polygon ", "Polygons", Mesh, Polygon, 1, -1, -1, 133, 0, POLYGON, P, Triangle) \
  X(84, POLYHEDRON, "Polyghedron ", "Polyhedron ", "Polyhedron", Mesh, Polyhedron, 1, -1, -1, 134, 0, POLYHEDRA, P, Triangle)
// clang-format on

// The draw-type codes, generated from the rows: LUM_DRAW_TRIANGLE_P2 is 8.
enum LumDrawCode : int {
#define LUM_DRAW_ENUM_ENTRY(code, id, ...) LUM_DRAW_##id = code,
  LUM_DRAW_TYPE_ROWS(LUM_DRAW_ENUM_ENTRY)
#undef LUM_DRAW_ENUM_ENTRY
};

// The number of draw types, counted from the rows (which hold the codes 0 to LUM_DRAW_COUNT - 1 in order):
// every loop over the draw types ends with the last row.
#define LUM_DRAW_COUNT_ENTRY(...) +1
constexpr int LUM_DRAW_COUNT = 0 LUM_DRAW_TYPE_ROWS(LUM_DRAW_COUNT_ENTRY);
#undef LUM_DRAW_COUNT_ENTRY

class LumDrawObject;
class LumBufferObject;

// Which element family a per-element field on a draw type belongs to (it decides LumSolDeg).
enum class LumFieldFamily : unsigned char { None, Edge, Triangle, Quad, VecTriangle, Polygon };

struct LumDrawTypeInfo {
  int code;
  const char *name;      // with its trailing blank; null for codes without a name
  const char *shortName; // "TriP2 " in the edge-pick report; null for codes without one
  const char *readName;  // the spelling LumDrawName2Typ accepts when it differs from `name`, else null
  LumDrawSource source;
  LumDrawShape shape;
  int degree;             // 1..4 for elements, 0 for markers
  int nodes;              // LumDrawTyp2Siz: -1 warns (polygon kinds), 0 is silent
  int vertices;           // LumDrawTyp2SizP1: 0 warns "unknown element size", -1 "case not defined"
  int entTyp;             // LumDraw2MshType: 0 warns
  int meshKind;           // LumMsh2DrawType: the kind that maps to this type, 0 for none
  LumProgramSlot program; // the scene program that draws it (LUM_PROG_NONE: none)
  LumDrawObject *(*createObject)(int ref); // null: LumCreateDrawObject makes nothing
  LumBufferObject *(*createBuffer)();      // null: no GPU buffer
  bool fromVolume() const;                 // faces of volume elements (cut, user-cut, surface, custom faces)
  bool isEdge() const;                     // mesh and custom edges of every degree
  LumFieldFamily family() const;
};

// Entry of a code 0 .. LUM_DRAW_COUNT - 1, null outside.
const LumDrawTypeInfo *lumDrawTypeInfo(int type);
// Every row, in code order: `for (const LumDrawTypeInfo &row : lumDrawTypes())`.
struct LumDrawTypeRange {
  const LumDrawTypeInfo *first, *last;
  const LumDrawTypeInfo *begin() const { return first; }
  const LumDrawTypeInfo *end() const { return last; }
};
LumDrawTypeRange lumDrawTypes();
// The code of a (source, shape, degree), or -1 when no row has them.
int lumDrawTypeOf(LumDrawSource source, LumDrawShape shape, int degree);
// The draw type of a mesh kind (LumMsh2DrawType), or -1.
int lumDrawTypeOfMeshKind(int kind);
// The source and shape of a code (Marker / None outside the table).
LumDrawSource lumDrawSource(int type);
LumDrawShape lumDrawShape(int type);
// True for the mesh and custom edges of every degree; with a source, for the edges of that source only.
bool lumDrawIsEdge(int type);
bool lumDrawIsEdge(int type, LumDrawSource source);
