// The conversions LagrangeToBezier dispatches to: one line per element kind and degree.
// A kind and degree missing here stops the conversion with the node-count error (volume kinds of degree 7 to
// 10 print a warning instead and stay unconverted).
#include "lummsh/bezier/bezier_builtin.h"
#include "lummsh/bezier/bezier_conversion.h"
#include "lummsh/bezier/bezier_sweep.h"
#include "lummsh/core/core.h"
#include "lummsh/kernels/bezier_kernels.h"

namespace {

// The element loop of a one-element built-in conversion: the batch form the sweep calls.
template <int Shape, int Degree> void builtinBatch(int components, int count, const float *in, float *out) {
  const size_t size =
      components > 0 ? static_cast<size_t>(lum_ShapeNodeCount(Shape, Degree)) * components : 0;
  for (int e = 0; e < count; e++)
    lum_BuiltinLagrangeToBezier<Shape, Degree>(components, in + e * size, out + e * size);
}

// A row: the kind, its kernels and the loops at its node and vertex counts.
#define LOOPS(shape, degree)                                                                                 \
  lum_BezierSweep<lum_ShapeNodeCount(shape, degree), lum_ShapeNodeCount(shape, 1)>,                          \
      lum_BezierScanLists<lum_ShapeNodeCount(shape, degree), lum_ShapeNodeCount(shape, 1)>
#define BUILTIN(shape, degree)                                                                               \
  {                                                                                                          \
    shape, degree, lum_BuiltinLagrangeToBezier<shape, degree>, builtinBatch<shape, degree>,                  \
        LOOPS(shape, degree)                                                                                 \
  }
#define ROW(shape, degree, kernel)                                                                           \
  { shape, degree, kernel, kernel##Batch, LOOPS(shape, degree) }

// clang-format off
const LumBezierConversion conversions[] = {
  // Built-in rows (bezier_builtin.cpp).
  BUILTIN(LUM_EDGE, 2),
  BUILTIN(LUM_EDGE, 3),
  BUILTIN(LUM_EDGE, 4),
  BUILTIN(LUM_EDGE, 5),
  BUILTIN(LUM_EDGE, 6),
  BUILTIN(LUM_TRI, 2),
  BUILTIN(LUM_TRI, 3),
  BUILTIN(LUM_TRI, 4),
  BUILTIN(LUM_TRI, 5),
  BUILTIN(LUM_TRI, 6),
  BUILTIN(LUM_QUA, 2),
  BUILTIN(LUM_QUA, 3),
  BUILTIN(LUM_QUA, 4),
  BUILTIN(LUM_QUA, 5),
  BUILTIN(LUM_QUA, 6),
  // Generated kernels (lummsh/kernels/bezier_kernels.h).
  ROW(LUM_EDGE, 7, LagrangeToBezierEdgeP7),
  ROW(LUM_EDGE, 8, LagrangeToBezierEdgeP8),
  ROW(LUM_EDGE, 9, LagrangeToBezierEdgeP9),
  ROW(LUM_EDGE, 10, LagrangeToBezierEdgeP10),
  ROW(LUM_TRI, 7, LagrangeToBezierTriangleP7),
  ROW(LUM_TRI, 8, LagrangeToBezierTriangleP8),
  ROW(LUM_TRI, 9, LagrangeToBezierTriangleP9),
  ROW(LUM_TRI, 10, LagrangeToBezierTriangleP10),
  ROW(LUM_QUA, 7, LagrangeToBezierQuadrilateralQ7),
  ROW(LUM_QUA, 8, LagrangeToBezierQuadrilateralQ8),
  ROW(LUM_QUA, 9, LagrangeToBezierQuadrilateralQ9),
  ROW(LUM_QUA, 10, LagrangeToBezierQuadrilateralQ10),
  ROW(LUM_TET, 2, LagrangeToBezierTetraP2),
  ROW(LUM_TET, 3, LagrangeToBezierTetraP3),
  ROW(LUM_TET, 4, LagrangeToBezierTetraP4),
  ROW(LUM_TET, 5, LagrangeToBezierTetraP5),
  ROW(LUM_TET, 6, LagrangeToBezierTetraP6),
  ROW(LUM_PYR, 2, LagrangeToBezierPyramidP2),
  ROW(LUM_PYR, 3, LagrangeToBezierPyramidP3),
  ROW(LUM_PYR, 4, LagrangeToBezierPyramidP4),
  ROW(LUM_PYR, 5, LagrangeToBezierPyramidP5),
  ROW(LUM_PYR, 6, LagrangeToBezierPyramidP6),
  ROW(LUM_PRI, 2, LagrangeToBezierPrismP2),
  ROW(LUM_PRI, 3, LagrangeToBezierPrismP3),
  ROW(LUM_PRI, 4, LagrangeToBezierPrismP4),
  ROW(LUM_PRI, 5, LagrangeToBezierPrismP5),
  ROW(LUM_PRI, 6, LagrangeToBezierPrismP6),
  ROW(LUM_HEX, 2, LagrangeToBezierHexaQ2),
  ROW(LUM_HEX, 3, LagrangeToBezierHexaQ3),
  ROW(LUM_HEX, 4, LagrangeToBezierHexaQ4),
  ROW(LUM_HEX, 5, LagrangeToBezierHexaQ5),
  ROW(LUM_HEX, 6, LagrangeToBezierHexaQ6),
};
// clang-format on
#undef ROW
#undef BUILTIN
#undef LOOPS

} // namespace

const LumBezierConversion *lum_BezierConversions(int *count) {
  *count = static_cast<int>(sizeof conversions / sizeof conversions[0]);
  return conversions;
}
