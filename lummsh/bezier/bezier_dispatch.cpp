// The conversions LagrangeToBezier dispatches to: one line per element kind and degree.
// A kind and degree missing here stops the conversion with the node-count error (volume kinds of degree 7 to
// 10 print a warning instead and stay unconverted).
#include "lummsh/bezier/bezier_builtin.h"
#include "lummsh/bezier/bezier_conversion.h"
#include "lummsh/bezier/bezier_sweep.h"
#include "lummsh/core/core.h"
#include "lummsh/kernels/bezier_kernels.h"

namespace {

// A row: the kind, its kernel and the element loop at its node count.
#define ROW(shape, degree, ...)                                                                              \
  { shape, degree, __VA_ARGS__, lum_BezierSweep<lum_ShapeNodeCount(shape, degree)> }

// clang-format off
const LumBezierConversion conversions[] = {
  // Built-in rows (bezier_builtin.cpp).
  ROW(LUM_EDGE, 2, lum_BuiltinLagrangeToBezier<LUM_EDGE, 2>),
  ROW(LUM_EDGE, 3, lum_BuiltinLagrangeToBezier<LUM_EDGE, 3>),
  ROW(LUM_EDGE, 4, lum_BuiltinLagrangeToBezier<LUM_EDGE, 4>),
  ROW(LUM_EDGE, 5, lum_BuiltinLagrangeToBezier<LUM_EDGE, 5>),
  ROW(LUM_EDGE, 6, lum_BuiltinLagrangeToBezier<LUM_EDGE, 6>),
  ROW(LUM_TRI, 2, lum_BuiltinLagrangeToBezier<LUM_TRI, 2>),
  ROW(LUM_TRI, 3, lum_BuiltinLagrangeToBezier<LUM_TRI, 3>),
  ROW(LUM_TRI, 4, lum_BuiltinLagrangeToBezier<LUM_TRI, 4>),
  ROW(LUM_TRI, 5, lum_BuiltinLagrangeToBezier<LUM_TRI, 5>),
  ROW(LUM_TRI, 6, lum_BuiltinLagrangeToBezier<LUM_TRI, 6>),
  ROW(LUM_QUA, 2, lum_BuiltinLagrangeToBezier<LUM_QUA, 2>),
  ROW(LUM_QUA, 3, lum_BuiltinLagrangeToBezier<LUM_QUA, 3>),
  ROW(LUM_QUA, 4, lum_BuiltinLagrangeToBezier<LUM_QUA, 4>),
  ROW(LUM_QUA, 5, lum_BuiltinLagrangeToBezier<LUM_QUA, 5>),
  ROW(LUM_QUA, 6, lum_BuiltinLagrangeToBezier<LUM_QUA, 6>),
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

} // namespace

const LumBezierConversion *lum_BezierConversions(int *count) {
  *count = static_cast<int>(sizeof conversions / sizeof conversions[0]);
  return conversions;
}
