// The draw-type table built from its rows (draw_type_table.h), with the factories of each row.
#include "render/draw_type_table.h"

#ifdef LUM_DRAW_TYPE_NAMES_ONLY
// Programs that need only the names and counts of the draw types (the text-file fuzzer, built without the GPU
// layer) leave the factories out.
#define LUM_OBJECT_FOR(object, code) nullptr
#define LUM_BUFFER_FOR(suffix) nullptr
namespace {
#else
#include "render/buffer_classes.h"
#include "render/draw_object_types.h"

namespace {
template <class T> LumDrawObject *createObject(int ref) {
  return new T(ref);
}
template <class T> LumBufferObject *createBuffer() {
  return new T;
}

// The factory columns: a drawable base letter and a buffer class suffix.
#define LUM_OBJECT_D(code) &createObject<LumDrawD<code>>
#define LUM_OBJECT_E(code) &createObject<LumDrawE<code>>
#define LUM_OBJECT_P(code) &createObject<LumDrawP<code>>
#define LUM_OBJECT_N(code) nullptr
#define LUM_BUFFER_FOR(suffix) LUM_BUFFER_##suffix
#define LUM_OBJECT_FOR(object, code) LUM_OBJECT_##object(code)
#define LUM_BUFFER_None nullptr
#define LUM_BUFFER_Point &createBuffer<LumBufferPoint>
#define LUM_BUFFER_Line &createBuffer<LumBufferLine>
#define LUM_BUFFER_Palette &createBuffer<LumBufferPalette>
#define LUM_BUFFER_Edge &createBuffer<LumBufferEdge>
#define LUM_BUFFER_EdgeP2 &createBuffer<LumBufferEdgeP2>
#define LUM_BUFFER_EdgeP3 &createBuffer<LumBufferEdgeP3>
#define LUM_BUFFER_EdgeP4 &createBuffer<LumBufferEdgeP4>
#define LUM_BUFFER_Triangle &createBuffer<LumBufferTriangle>
#define LUM_BUFFER_TriangleP2 &createBuffer<LumBufferTriangleP2>
#define LUM_BUFFER_TriangleP3 &createBuffer<LumBufferTriangleP3>
#define LUM_BUFFER_TriangleP4 &createBuffer<LumBufferTriangleP4>
#define LUM_BUFFER_Quad &createBuffer<LumBufferQuad>
#define LUM_BUFFER_QuadQ2 &createBuffer<LumBufferQuadQ2>
#define LUM_BUFFER_QuadQ3 &createBuffer<LumBufferQuadQ3>
#define LUM_BUFFER_QuadQ4 &createBuffer<LumBufferQuadQ4>
#define LUM_BUFFER_Tetra &createBuffer<LumBufferTetra>
#define LUM_BUFFER_Patch &createBuffer<LumBufferPatch>
#define LUM_BUFFER_Solution &createBuffer<LumBufferSolution>

#endif

// clang-format off
#define LUM_DRAW_TABLE_ENTRY(code, id, name, shortName, readName, source, shape, degree, nodes, vertices, \
                             entTyp, meshKind, slot, object, buffer)                                      \
  {code, name, shortName, readName, LumDrawSource::source, LumDrawShape::shape, degree, nodes, vertices,  \
   entTyp, meshKind, LUM_PROG_##slot, LUM_OBJECT_FOR(object, code), LUM_BUFFER_FOR(buffer)},
// clang-format on

const LumDrawTypeInfo kDrawTypes[] = {LUM_DRAW_TYPE_ROWS(LUM_DRAW_TABLE_ENTRY)};

constexpr int kNbrDrawTypes = static_cast<int>(sizeof kDrawTypes / sizeof kDrawTypes[0]);

// The rows are indexed by their code: each code must sit at its own position.
constexpr int kCodes[] = {
#define LUM_DRAW_CODE_ENTRY(code, ...) code,
    LUM_DRAW_TYPE_ROWS(LUM_DRAW_CODE_ENTRY)
#undef LUM_DRAW_CODE_ENTRY
};
constexpr bool codesInOrder() {
  for (int i = 0; i < static_cast<int>(sizeof kCodes / sizeof kCodes[0]); i++)
    if (kCodes[i] != i) return false;
  return true;
}
static_assert(codesInOrder(), "draw-type rows must be listed in code order, without gaps");
static_assert(kNbrDrawTypes == LUM_DRAW_COUNT, "one entry per row");
} // namespace

bool LumDrawTypeInfo::fromVolume() const {
  return (shape == LumDrawShape::Triangle || shape == LumDrawShape::Quad) && source != LumDrawSource::Mesh;
}

bool LumDrawTypeInfo::isEdge() const {
  return shape == LumDrawShape::Edge;
}

LumFieldFamily LumDrawTypeInfo::family() const {
  switch (shape) {
  case LumDrawShape::Edge:
    return LumFieldFamily::Edge;
  case LumDrawShape::Triangle:
    return LumFieldFamily::Triangle;
  case LumDrawShape::Quad:
    return LumFieldFamily::Quad;
  case LumDrawShape::VecTriangle:
    return LumFieldFamily::VecTriangle;
  case LumDrawShape::Polygon:
  case LumDrawShape::Polyhedron:
    return LumFieldFamily::Polygon;
  default:
    return LumFieldFamily::None;
  }
}

const LumDrawTypeInfo *lumDrawTypeInfo(int type) {
  return type >= 0 && type < kNbrDrawTypes ? &kDrawTypes[type] : nullptr;
}

LumDrawTypeRange lumDrawTypes() {
  return {kDrawTypes, kDrawTypes + kNbrDrawTypes};
}

int lumDrawTypeOf(LumDrawSource source, LumDrawShape shape, int degree) {
  if (shape == LumDrawShape::None) return -1;
  for (const LumDrawTypeInfo &info : kDrawTypes)
    if (info.source == source && info.shape == shape && info.degree == degree) return info.code;
  return -1;
}

int lumDrawTypeOfMeshKind(int kind) {
  if (kind <= 0) return -1;
  for (const LumDrawTypeInfo &info : kDrawTypes)
    if (info.meshKind == kind) return info.code;
  return -1;
}

LumDrawSource lumDrawSource(int type) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  return info ? info->source : LumDrawSource::Marker;
}

LumDrawShape lumDrawShape(int type) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  return info ? info->shape : LumDrawShape::None;
}

bool lumDrawIsEdge(int type) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  return info && info->isEdge();
}

bool lumDrawIsEdge(int type, LumDrawSource source) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(type);
  return info && info->isEdge() && info->source == source;
}
