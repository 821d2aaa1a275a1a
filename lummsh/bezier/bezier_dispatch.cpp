// The conversions LagrangeToBezier dispatches to: one line per element kind and degree.
// A kind and degree missing here stops the conversion with the node-count error (volume kinds of degree 7 to
// 10 print a warning instead and stay unconverted).
#include "lummsh/bezier/bezier_builtin.h"
#include "lummsh/bezier/bezier_conversion.h"
#include "lummsh/core/core.h"
#include "lummsh/kernels/bezier_kernels.h"

namespace {

// clang-format off
const LumBezierConversion conversions[] = {
  // Built-in rows (bezier_builtin.cpp).
  {LUM_EDGE, 2, lum_BuiltinLagrangeToBezier<LUM_EDGE, 2>},
  {LUM_EDGE, 3, lum_BuiltinLagrangeToBezier<LUM_EDGE, 3>},
  {LUM_EDGE, 4, lum_BuiltinLagrangeToBezier<LUM_EDGE, 4>},
  {LUM_EDGE, 5, lum_BuiltinLagrangeToBezier<LUM_EDGE, 5>},
  {LUM_EDGE, 6, lum_BuiltinLagrangeToBezier<LUM_EDGE, 6>},
  {LUM_TRI,  2, lum_BuiltinLagrangeToBezier<LUM_TRI, 2>},
  {LUM_TRI,  3, lum_BuiltinLagrangeToBezier<LUM_TRI, 3>},
  {LUM_TRI,  4, lum_BuiltinLagrangeToBezier<LUM_TRI, 4>},
  {LUM_TRI,  5, lum_BuiltinLagrangeToBezier<LUM_TRI, 5>},
  {LUM_TRI,  6, lum_BuiltinLagrangeToBezier<LUM_TRI, 6>},
  {LUM_QUA,  2, lum_BuiltinLagrangeToBezier<LUM_QUA, 2>},
  {LUM_QUA,  3, lum_BuiltinLagrangeToBezier<LUM_QUA, 3>},
  {LUM_QUA,  4, lum_BuiltinLagrangeToBezier<LUM_QUA, 4>},
  {LUM_QUA,  5, lum_BuiltinLagrangeToBezier<LUM_QUA, 5>},
  {LUM_QUA,  6, lum_BuiltinLagrangeToBezier<LUM_QUA, 6>},
  // Generated kernels (lummsh/kernels/bezier_kernels.h).
  {LUM_EDGE,  7, LagrangeToBezierEdgeP7},
  {LUM_EDGE,  8, LagrangeToBezierEdgeP8},
  {LUM_EDGE,  9, LagrangeToBezierEdgeP9},
  {LUM_EDGE, 10, LagrangeToBezierEdgeP10},
  {LUM_TRI,  7, LagrangeToBezierTriangleP7},
  {LUM_TRI,  8, LagrangeToBezierTriangleP8},
  {LUM_TRI,  9, LagrangeToBezierTriangleP9},
  {LUM_TRI, 10, LagrangeToBezierTriangleP10},
  {LUM_QUA,  7, LagrangeToBezierQuadrilateralQ7},
  {LUM_QUA,  8, LagrangeToBezierQuadrilateralQ8},
  {LUM_QUA,  9, LagrangeToBezierQuadrilateralQ9},
  {LUM_QUA, 10, LagrangeToBezierQuadrilateralQ10},
  {LUM_TET,  2, LagrangeToBezierTetraP2},
  {LUM_TET,  3, LagrangeToBezierTetraP3},
  {LUM_TET,  4, LagrangeToBezierTetraP4},
  {LUM_TET,  5, LagrangeToBezierTetraP5},
  {LUM_TET,  6, LagrangeToBezierTetraP6},
  {LUM_PYR,  2, LagrangeToBezierPyramidP2},
  {LUM_PYR,  3, LagrangeToBezierPyramidP3},
  {LUM_PYR,  4, LagrangeToBezierPyramidP4},
  {LUM_PYR,  5, LagrangeToBezierPyramidP5},
  {LUM_PYR,  6, LagrangeToBezierPyramidP6},
  {LUM_PRI,  2, LagrangeToBezierPrismP2},
  {LUM_PRI,  3, LagrangeToBezierPrismP3},
  {LUM_PRI,  4, LagrangeToBezierPrismP4},
  {LUM_PRI,  5, LagrangeToBezierPrismP5},
  {LUM_PRI,  6, LagrangeToBezierPrismP6},
  {LUM_HEX,  2, LagrangeToBezierHexaQ2},
  {LUM_HEX,  3, LagrangeToBezierHexaQ3},
  {LUM_HEX,  4, LagrangeToBezierHexaQ4},
  {LUM_HEX,  5, LagrangeToBezierHexaQ5},
  {LUM_HEX,  6, LagrangeToBezierHexaQ6},
};
// clang-format on

} // namespace

const LumBezierConversion *lum_BezierConversions(int *count) {
  *count = static_cast<int>(sizeof conversions / sizeof conversions[0]);
  return conversions;
}
