// The draw-type table, one row per code 0..84.
//
// Columns: name (with its trailing blank), the spelling the state-file reader accepts when it differs, nodes
// of one element, vertices of one element, EntTyp of the mesh object, faces from volume elements, field
// family. Degrees 2 to 4 of the volume kinds have no node count (0) but keep their vertex count. Codes 35,
// 39, 48, 66, 67 and 82 have no name.
#include "render/draw_type_table.h"

namespace {
using F = LumFieldFamily;
constexpr bool V = true, S = false;

// clang-format off
const LumDrawTypeInfo kDrawTypes[85] = {
    {"Vertex ", nullptr, 1, 1, 1, S, F::None}, // 0
    {"Corner ", nullptr, 1, 1, 2, S, F::None}, // 1
    {"Ridge ", nullptr, 2, 2, 4, S, F::None}, // 2
    {"Edge ", nullptr, 2, 2, 3, S, F::Edge}, // 3
    {"EdgeP2 ", nullptr, 3, 2, 12, S, F::Edge}, // 4
    {"EdgeP3 ", nullptr, 4, 2, 19, S, F::Edge}, // 5
    {"NormalAtVertex ", nullptr, 0, 0, 130, S, F::None}, // 6
    {"Triangle ", nullptr, 3, 3, 5, S, F::Triangle}, // 7
    {"TriangleP2 ", nullptr, 6, 3, 13, S, F::Triangle}, // 8
    {"TriangleP3 ", nullptr, 10, 3, 20, S, F::Triangle}, // 9
    {"SceneCenter ", nullptr, 0, 0, 1, S, F::None}, // 10
    {"Quadrilateral ", nullptr, 4, 4, 7, S, F::Quad}, // 11
    {"QuadrilateralQ2 ", nullptr, 9, 4, 14, S, F::Quad}, // 12
    {"QuadrilateralQ3 ", nullptr, 16, 4, 21, S, F::Quad}, // 13
    {"Tetrahedron ", nullptr, 4, 4, 8, S, F::None}, // 14
    {"TetrahedronP2 ", nullptr, 0, 4, 15, S, F::None}, // 15
    {"TetrahedronP3 ", nullptr, 0, 4, 22, S, F::None}, // 16
    {"TetrahedronP4 ", nullptr, 0, 4, 29, S, F::None}, // 17
    {"Hexahedron ", nullptr, 8, 8, 11, S, F::None}, // 18
    {"HexahedronQ2 ", nullptr, 0, 8, 16, S, F::None}, // 19
    {"HexahedronQ3 ", nullptr, 0, 8, 23, S, F::None}, // 20
    {"HexahedronQ4 ", nullptr, 0, 8, 30, S, F::None}, // 21
    {"Prism ", nullptr, 6, 6, 10, S, F::None}, // 22
    {"PrismP2 ", nullptr, 0, 6, 18, S, F::None}, // 23
    {"PrismP3 ", nullptr, 0, 6, 25, S, F::None}, // 24
    {"PrismP4 ", nullptr, 0, 6, 32, S, F::None}, // 25
    {"Pyramid ", nullptr, 5, 5, 9, S, F::None}, // 26
    {"PyramidP2 ", nullptr, 0, 5, 17, S, F::None}, // 27
    {"PyramidP3 ", nullptr, 0, 5, 24, S, F::None}, // 28
    {"PyramidP4 ", nullptr, 0, 5, 31, S, F::None}, // 29
    {"CutPlane ", nullptr, 0, 0, 0, S, F::None}, // 30
    {"BoundingBox ", nullptr, 0, 0, 0, S, F::None}, // 31
    {"Solution ", nullptr, 0, 0, 0, S, F::None}, // 32
    {"Palette ", nullptr, 4, 4, 0, S, F::None}, // 33
    {"Patch ", nullptr, 3, 3, 6, S, F::None}, // 34
    {nullptr, nullptr, 0, 0, 0, S, F::None}, // 35
    {"EdgeP4 ", nullptr, 5, 2, 26, S, F::Edge}, // 36
    {"TriangleP4 ", nullptr, 15, 3, 27, S, F::Triangle}, // 37
    {"QuadrilateralQ4 ", nullptr, 25, 4, 28, S, F::Quad}, // 38
    {nullptr, nullptr, 0, 0, 0, S, F::None}, // 39
    {"CutTriangle ", nullptr, 3, 3, 76, V, F::Triangle}, // 40
    {"CutTriangleP2 ", nullptr, 6, 3, 78, V, F::Triangle}, // 41
    {"CutTriangleP3 ", nullptr, 10, 3, 80, V, F::Triangle}, // 42
    {"CutTriangleP4 ", nullptr, 15, 3, 82, V, F::Triangle}, // 43
    {"CutQuadrilateral ", nullptr, 4, 4, 77, V, F::Quad}, // 44
    {"CutQuadrilateralQ2 ", nullptr, 9, 4, 79, V, F::Quad}, // 45
    {"CutQuadrilateralQ3 ", nullptr, 16, 4, 81, V, F::Quad}, // 46
    {"CutQuadrilateralQ4 ", nullptr, 25, 4, 83, V, F::Quad}, // 47
    {nullptr, nullptr, 0, 0, 0, S, F::None}, // 48
    {"UsrCutTriangle ", nullptr, 3, 3, 0, V, F::Triangle}, // 49
    {"UsrCutTriangleP2 ", nullptr, 6, 3, 0, V, F::Triangle}, // 50
    {"UsrCutTriangleP3 ", nullptr, 10, 3, 0, V, F::Triangle}, // 51
    {"UsrCutTriangleP4 ", nullptr, 15, 3, 0, V, F::Triangle}, // 52
    {"UsrCutQuadrilateral ", nullptr, 4, 4, 0, V, F::Quad}, // 53
    {"UsrCutQuadrilateralQ2 ", nullptr, 9, 4, 0, V, F::Quad}, // 54
    {"UsrCutQuadrilateralQ3 ", nullptr, 16, 4, 0, V, F::Quad}, // 55
    {"UsrCutQuadrilateralQ4 ", nullptr, 25, 4, 0, V, F::Quad}, // 56
    {"SrfTriangle ", nullptr, 3, 3, 92, V, F::Triangle}, // 57
    {"SrfTriangleP2 ", nullptr, 6, 3, 94, V, F::Triangle}, // 58
    {"SrfTriangleP3 ", nullptr, 10, 3, 96, V, F::Triangle}, // 59
    {"SrfTriangleP4 ", nullptr, 15, 3, 98, V, F::Triangle}, // 60
    {"SrfQuadrilateral ", nullptr, 4, 4, 93, V, F::Quad}, // 61
    {"SrfQuadrilateralQ2 ", nullptr, 9, 4, 95, V, F::Quad}, // 62
    {"SrfQuadrilateralQ3 ", nullptr, 16, 4, 97, V, F::Quad}, // 63
    {"SrfQuadrilateralQ4 ", nullptr, 25, 4, 99, V, F::Quad}, // 64
    {"VecTriangle ", nullptr, 3, 3, 131, S, F::VecTriangle}, // 65
    {nullptr, nullptr, 0, 0, 132, S, F::None}, // 66
    {nullptr, nullptr, 0, 0, 0, S, F::None}, // 67
    {"CustomVertex ", nullptr, 1, 1, 0, S, F::None}, // 68
    {"CustomTriangle ", nullptr, 3, 3, 0, V, F::Triangle}, // 69
    {"CustomTriangleP2 ", nullptr, 6, 3, 0, V, F::Triangle}, // 70
    {"CustomTriangleP3 ", nullptr, 10, 3, 0, V, F::Triangle}, // 71
    {"CustomTriangleP4 ", nullptr, 15, 3, 0, V, F::Triangle}, // 72
    {"CustomQuadrilaterals ", nullptr, 4, 4, 0, V, F::Quad}, // 73
    {"CustomQuadrilateralsQ2 ", nullptr, 9, 4, 0, V, F::Quad}, // 74
    {"CustomQuadrilateralsQ3 ", nullptr, 16, 4, 0, V, F::Quad}, // 75
    {"CustomQuadrilateralsQ4 ", nullptr, 25, 4, 0, V, F::Quad}, // 76
    {"CustomEdges ", "CustomEdge", 2, 2, 3, S, F::Edge}, // 77
    {"CustomEdgesP2 ", "CustomEdgeP2", 3, 2, 12, S, F::Edge}, // 78
    {"CustomEdgesP3 ", "CustomEdgeP3", 4, 2, 19, S, F::Edge}, // 79
    {"CustomEdgesP4 ", "CustomEdgeP4", 5, 2, 26, S, F::Edge}, // 80
    {"CustomPolygon ", nullptr, -1, -1, 0, S, F::Polygon}, // 81
    {nullptr, nullptr, 0, 0, 0, S, F::None}, // 82
    {"Polygon ", "Polygons", -1, -1, 133, S, F::Polygon}, // 83
    {"Polyghedron ", "Polyhedron", -1, -1, 134, S, F::Polygon}, // 84
};
// clang-format on
} // namespace

const LumDrawTypeInfo *lumDrawTypeInfo(int type) {
  return type >= 0 && type < static_cast<int>(sizeof kDrawTypes / sizeof kDrawTypes[0]) ? &kDrawTypes[type]
                                                                                        : nullptr;
}
