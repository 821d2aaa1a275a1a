// LumCreateBufferObject: the buffer class of every draw type, as one table.
#include "render/buffer_classes.h"
#include "render/draw_object.h"
#include "render/draw_types.h"

namespace {
template <class T> LumBufferObject *create() {
  return new T;
}

struct BufferEntry {
  LumBufferObject *(*make)();
  int types[10]; // the draw types served, ended by -1
};

// clang-format off
const BufferEntry kBuffers[] = {
    {create<LumBufferPoint>, {0, 1, 10, 68, -1}},
    {create<LumBufferLine>, {30, 31, -1}},
    {create<LumBufferPalette>, {33, -1}},
    {create<LumBufferEdge>, {2, 3, 77, -1}},
    {create<LumBufferEdgeP2>, {4, 78, -1}},
    {create<LumBufferEdgeP3>, {5, 79, -1}},
    {create<LumBufferEdgeP4>, {36, 80, -1}},
    {create<LumBufferTriangle>, {7, 40, 49, 57, 65, 69, 81, 83, 84, -1}},
    {create<LumBufferTriangleP2>, {8, 41, 50, 58, 70, -1}},
    {create<LumBufferTriangleP3>, {9, 42, 51, 59, 71, -1}},
    {create<LumBufferTriangleP4>, {37, 43, 52, 60, 72, -1}},
    {create<LumBufferQuad>, {11, 44, 53, 61, 73, -1}},
    {create<LumBufferQuadQ2>, {12, 45, 54, 62, 74, -1}},
    {create<LumBufferQuadQ3>, {13, 46, 55, 63, 75, -1}},
    {create<LumBufferQuadQ4>, {38, 47, 56, 64, 76, -1}},
    {create<LumBufferTetra>, {66, -1}},
    {create<LumBufferPatch>, {34, -1}},
    {create<LumBufferSolution>, {32, -1}},
};
// clang-format on
} // namespace

LumBufferObject *LumCreateBufferObject(LumDrawObject *obj) {
  if (!obj || obj->drawType < LUM_DRAW_MIN || obj->drawType > LUM_DRAW_MAX) return nullptr;
  for (const BufferEntry &entry : kBuffers)
    for (const int *type = entry.types; *type >= 0; type++)
      if (*type == obj->drawType) return entry.make();
  return nullptr;
}
