// The conversions LagrangeToBezier dispatches to: one line per element kind and degree.
// A kind and degree missing here stops the conversion with the node-count error (volume kinds of degree 7 to
// 10 print a warning instead and stay unconverted).
#include "bezier_builtin.h"
#include "bezier_conversion.h"
#include "type_codes.h"

namespace {

// clang-format off
const LumBezierConversion conversions[] = {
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
  // Generated kernels (lummsh/kernels), one line each: {LUM_TET, 2, LagrangeToBezierTetraP2},
};
// clang-format on

} // namespace

const LumBezierConversion *lum_BezierConversions(int *count) {
  *count = static_cast<int>(sizeof conversions / sizeof conversions[0]);
  return conversions;
}
