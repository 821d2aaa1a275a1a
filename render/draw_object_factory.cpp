// LumCreateDrawObject: the drawable class of every draw type, as one table of constructors.
#include "lummsh/core/core.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

namespace {
typedef LumDrawObject *(*Creator)(int ref);
template <class T> LumDrawObject *create(int ref) {
  return new T(ref);
}

struct CreatorEntry {
  int type;
  Creator make;
};

// clang-format off
const CreatorEntry kCreators[] = {
    {0, create<LumDrawPoint>}, {1, create<LumDrawCorner>}, {2, create<LumDrawRidge>},
    {3, create<LumDrawEdge>}, {4, create<LumDrawEdgeP2>}, {5, create<LumDrawEdgeP3>}, {36, create<LumDrawEdgeP4>},
    {7, create<LumDrawTriangle>}, {8, create<LumDrawTriangleP2>}, {9, create<LumDrawTriangleP3>},
    {37, create<LumDrawTriangleP4>},
    {10, create<LumDrawSceneCenter>},
    {11, create<LumDrawQuad>}, {12, create<LumDrawQuadQ2>}, {13, create<LumDrawQuadQ3>}, {38, create<LumDrawQuadQ4>},
    {30, create<LumDrawCutPlane>}, {31, create<LumDrawBoundingBox>}, {32, create<LumDrawSolution>},
    {34, create<LumDrawPatch>},
    {40, create<LumDrawCutTriangle>}, {41, create<LumDrawCutTriangleP2>}, {42, create<LumDrawCutTriangleP3>},
    {43, create<LumDrawCutTriangleP4>},
    {44, create<LumDrawCutQuad>}, {45, create<LumDrawCutQuadQ2>}, {46, create<LumDrawCutQuadQ3>},
    {47, create<LumDrawCutQuadQ4>},
    {49, create<LumDrawUsrCutTriangle>}, {50, create<LumDrawUsrCutTriangleP2>},
    {51, create<LumDrawUsrCutTriangleP3>}, {52, create<LumDrawUsrCutTriangleP4>},
    {53, create<LumDrawUsrCutQuad>}, {54, create<LumDrawUsrCutQuadQ2>}, {55, create<LumDrawUsrCutQuadQ3>},
    {56, create<LumDrawUsrCutQuadQ4>},
    {57, create<LumDrawSrfTriangle>}, {58, create<LumDrawSrfTriangleP2>}, {59, create<LumDrawSrfTriangleP3>},
    {60, create<LumDrawSrfTriangleP4>},
    {61, create<LumDrawSrfQuad>}, {62, create<LumDrawSrfQuadQ2>}, {63, create<LumDrawSrfQuadQ3>},
    {64, create<LumDrawSrfQuadQ4>},
    {65, create<LumDrawVecTriangle>}, {66, create<LumDrawVolTetrahedron>}, {68, create<LumDrawCustomPoint>},
    {69, create<LumDrawCustomTriangle>}, {70, create<LumDrawCustomTriangleP2>},
    {71, create<LumDrawCustomTriangleP3>}, {72, create<LumDrawCustomTriangleP4>},
    {73, create<LumDrawCustomQuadrilateral>}, {74, create<LumDrawCustomQuadrilateralQ2>},
    {75, create<LumDrawCustomQuadrilateralQ3>}, {76, create<LumDrawCustomQuadrilateralQ4>},
    {77, create<LumDrawCustomEdge>}, {78, create<LumDrawCustomEdgeP2>}, {79, create<LumDrawCustomEdgeP3>},
    {80, create<LumDrawCustomEdgeP4>},
    {81, create<LumDrawCustomPolygon>}, {83, create<LumDrawPolygon>}, {84, create<LumDrawPolyhedra>},
};
// clang-format on
} // namespace

LumDrawObject *LumCreateDrawObject(int drawType, int ref) {
  for (const CreatorEntry &entry : kCreators)
    if (entry.type == drawType) return entry.make(ref);
  lum_Printf("Warning no LumDrawObject created !\n");
  return nullptr;
}
