// The drawable class of every draw type (draw_types.h). Each adds nothing to its base: D = LumDrawObject,
// E = LumDrawEdgeLike, P = LumDrawObjectWithPalette.
#pragma once

#include "render/draw_object.h"
#include "render/draw_type_table.h"

// Drawables that need only the base's neutral answers: points, corners, ridges, the scene centre,
// the cut plane, the bounding box, custom points and the solution holder. An alias template
// creates no new type, so LumDrawD<LUM_DRAW_SOLUTION> is the same type as LumDrawSolution (Variant
// defaults to 0). LumDrawJacobian and LumDrawValue differ from it only through Variant 1 and 2.
// The table's LUM_OBJECT_D(code) instantiates this alias, so a row's letter must match the alias
// used below, or the factory's object is not of the class named here.
template <int Type> using LumDrawD = LumDrawOfType<Type, LumDrawObject>;
// Mesh edges of degrees 1 to 4 and patches: they keep only a count and a caller-owned sub-object
// list, with no palettes or per-element arrays. Custom edges use LumDrawP instead, as their rows
// say, so they get palettes, normals and surface-to-volume links that mesh edges lack.
template <int Type> using LumDrawE = LumDrawOfType<Type, LumDrawEdgeLike>;
// Every face type (mesh, cut, user-cut, surface and custom), plus custom edges, polygons,
// polyhedra, VecTriangle and the volume tetrahedra. Each code is its own class even where buffers
// are shared: LumDrawCutTriangle (code 40) and LumDrawTriangle (code 7) both draw with
// LumBufferTriangle but are separate instantiations that share only their base.
template <int Type> using LumDrawP = LumDrawOfType<Type, LumDrawObjectWithPalette>;

using LumDrawPoint = LumDrawD<LUM_DRAW_VERTEX>;
using LumDrawCorner = LumDrawD<LUM_DRAW_CORNER>;
using LumDrawRidge = LumDrawD<LUM_DRAW_RIDGE>;
using LumDrawEdge = LumDrawE<LUM_DRAW_EDGE>;
using LumDrawEdgeP2 = LumDrawE<LUM_DRAW_EDGE_P2>;
using LumDrawEdgeP3 = LumDrawE<LUM_DRAW_EDGE_P3>;
using LumDrawEdgeP4 = LumDrawE<LUM_DRAW_EDGE_P4>;
using LumDrawTriangle = LumDrawP<LUM_DRAW_TRIANGLE>;
using LumDrawTriangleP2 = LumDrawP<LUM_DRAW_TRIANGLE_P2>;
using LumDrawTriangleP3 = LumDrawP<LUM_DRAW_TRIANGLE_P3>;
using LumDrawTriangleP4 = LumDrawP<LUM_DRAW_TRIANGLE_P4>;
using LumDrawSceneCenter = LumDrawD<LUM_DRAW_SCENE_CENTER>;
using LumDrawQuad = LumDrawP<LUM_DRAW_QUAD>;
using LumDrawQuadQ2 = LumDrawP<LUM_DRAW_QUAD_Q2>;
using LumDrawQuadQ3 = LumDrawP<LUM_DRAW_QUAD_Q3>;
using LumDrawQuadQ4 = LumDrawP<LUM_DRAW_QUAD_Q4>;
using LumDrawCutPlane = LumDrawD<LUM_DRAW_CUT_PLANE>;
using LumDrawBoundingBox = LumDrawD<LUM_DRAW_BOUNDING_BOX>;
using LumDrawSolution = LumDrawOfType<LUM_DRAW_SOLUTION, LumDrawObject, 0>;
using LumDrawJacobian = LumDrawOfType<LUM_DRAW_SOLUTION, LumDrawObject, 1>;
using LumDrawValue = LumDrawOfType<LUM_DRAW_SOLUTION, LumDrawObject, 2>;
using LumDrawPatch = LumDrawE<LUM_DRAW_PATCH>;
using LumDrawCutTriangle = LumDrawP<LUM_DRAW_CUT_TRIANGLE>;
using LumDrawCutTriangleP2 = LumDrawP<LUM_DRAW_CUT_TRIANGLE_P2>;
using LumDrawCutTriangleP3 = LumDrawP<LUM_DRAW_CUT_TRIANGLE_P3>;
using LumDrawCutTriangleP4 = LumDrawP<LUM_DRAW_CUT_TRIANGLE_P4>;
using LumDrawCutQuad = LumDrawP<LUM_DRAW_CUT_QUAD>;
using LumDrawCutQuadQ2 = LumDrawP<LUM_DRAW_CUT_QUAD_Q2>;
using LumDrawCutQuadQ3 = LumDrawP<LUM_DRAW_CUT_QUAD_Q3>;
using LumDrawCutQuadQ4 = LumDrawP<LUM_DRAW_CUT_QUAD_Q4>;
using LumDrawUsrCutTriangle = LumDrawP<LUM_DRAW_USR_CUT_TRIANGLE>;
using LumDrawUsrCutTriangleP2 = LumDrawP<LUM_DRAW_USR_CUT_TRIANGLE_P2>;
using LumDrawUsrCutTriangleP3 = LumDrawP<LUM_DRAW_USR_CUT_TRIANGLE_P3>;
using LumDrawUsrCutTriangleP4 = LumDrawP<LUM_DRAW_USR_CUT_TRIANGLE_P4>;
using LumDrawUsrCutQuad = LumDrawP<LUM_DRAW_USR_CUT_QUAD>;
using LumDrawUsrCutQuadQ2 = LumDrawP<LUM_DRAW_USR_CUT_QUAD_Q2>;
using LumDrawUsrCutQuadQ3 = LumDrawP<LUM_DRAW_USR_CUT_QUAD_Q3>;
using LumDrawUsrCutQuadQ4 = LumDrawP<LUM_DRAW_USR_CUT_QUAD_Q4>;
using LumDrawSrfTriangle = LumDrawP<LUM_DRAW_SRF_TRIANGLE>;
using LumDrawSrfTriangleP2 = LumDrawP<LUM_DRAW_SRF_TRIANGLE_P2>;
using LumDrawSrfTriangleP3 = LumDrawP<LUM_DRAW_SRF_TRIANGLE_P3>;
using LumDrawSrfTriangleP4 = LumDrawP<LUM_DRAW_SRF_TRIANGLE_P4>;
using LumDrawSrfQuad = LumDrawP<LUM_DRAW_SRF_QUAD>;
using LumDrawSrfQuadQ2 = LumDrawP<LUM_DRAW_SRF_QUAD_Q2>;
using LumDrawSrfQuadQ3 = LumDrawP<LUM_DRAW_SRF_QUAD_Q3>;
using LumDrawSrfQuadQ4 = LumDrawP<LUM_DRAW_SRF_QUAD_Q4>;
using LumDrawVecTriangle = LumDrawP<LUM_DRAW_VEC_TRIANGLE>;
using LumDrawVolTetrahedron = LumDrawP<LUM_DRAW_VOL_TETRAHEDRON>;
using LumDrawCustomPoint = LumDrawD<LUM_DRAW_CUSTOM_VERTEX>;
using LumDrawCustomTriangle = LumDrawP<LUM_DRAW_CUSTOM_TRIANGLE>;
using LumDrawCustomTriangleP2 = LumDrawP<LUM_DRAW_CUSTOM_TRIANGLE_P2>;
using LumDrawCustomTriangleP3 = LumDrawP<LUM_DRAW_CUSTOM_TRIANGLE_P3>;
using LumDrawCustomTriangleP4 = LumDrawP<LUM_DRAW_CUSTOM_TRIANGLE_P4>;
using LumDrawCustomQuadrilateral = LumDrawP<LUM_DRAW_CUSTOM_QUAD>;
using LumDrawCustomQuadrilateralQ2 = LumDrawP<LUM_DRAW_CUSTOM_QUAD_Q2>;
using LumDrawCustomQuadrilateralQ3 = LumDrawP<LUM_DRAW_CUSTOM_QUAD_Q3>;
using LumDrawCustomQuadrilateralQ4 = LumDrawP<LUM_DRAW_CUSTOM_QUAD_Q4>;
using LumDrawCustomEdge = LumDrawP<LUM_DRAW_CUSTOM_EDGE>;
using LumDrawCustomEdgeP2 = LumDrawP<LUM_DRAW_CUSTOM_EDGE_P2>;
using LumDrawCustomEdgeP3 = LumDrawP<LUM_DRAW_CUSTOM_EDGE_P3>;
using LumDrawCustomEdgeP4 = LumDrawP<LUM_DRAW_CUSTOM_EDGE_P4>;
using LumDrawCustomPolygon = LumDrawP<LUM_DRAW_CUSTOM_POLYGON>;
using LumDrawPolygon = LumDrawP<LUM_DRAW_POLYGON>;
using LumDrawPolyhedra = LumDrawP<LUM_DRAW_POLYHEDRON>;
