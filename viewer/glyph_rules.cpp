/*
 * Decides the viewer's glyph arithmetic as plain numeric functions: arrow vectors, colour
 * parameters, palette colours, polygon normals and metric eigen decompositions. lumArrowDirection
 * looks up a ModeRule in the per-set tables through modeRule, then either divides the vector by a
 * derived divisor or rescales it to unit length times the local length and scene scale.
 * lumArrowColourParameter turns a magnitude into a 0..1 parameter, and lumColourOnMap turns such a
 * parameter into an RGB interpolated on a colour map. No call keeps state between calls.
 */
#include "viewer/glyph_rules.h"

#include "lummsh/validity/validity.h"
#include "render/colormaps.h"

#include <algorithm>
#include <cmath>

namespace {
// What a mode does: divide by a divisor (base x factor / slider), or scale to a unit vector times a length.
enum class Base { Magnitude, Upper, One };
// With `unit` set, the vector is normalised and factor is unused. Otherwise the divisor is base x
// factor / slider. In both branches, threshold is the value at or below which the vector is left
// raw.
struct ModeRule {
  bool unit;
  Base base;
  double factor;
  double threshold;
  bool singlePrecision; // the divisor is rounded to float
};

// The modes of each set, mode 0 first; see the table in the header.
// clang-format off
const ModeRule kVectorModes[] = {{false, Base::Magnitude, 10000, 1e-8, false},
                                 {false, Base::Upper, 1000, 1e-8, true},
                                 {true, Base::One, 0, 1e-8, false}};
const ModeRule kElementNormalModes[] = {{false, Base::Magnitude, 100, 1e-12, false},
                                        {true, Base::One, 0, 1e-12, false}};
const ModeRule kVertexNormalModes[] = {{false, Base::One, 1000, 1e-8, false},
                                       {true, Base::One, 0, 1e-8, false}};
// clang-format on

const ModeRule *modeRule(LumArrowSet set, int mode) {
  // Out-of-range modes give null rather than reading past a table; for example, mode 2 of an
  // element-normal set gives null.
  auto pick = [mode](const ModeRule *rules, int count) {
    return mode >= 0 && mode < count ? &rules[mode] : nullptr;
  };
  switch (set) {
  case LumArrowSet::VectorField:
    return pick(kVectorModes, 3);
  case LumArrowSet::ElementNormal:
    return pick(kElementNormalModes, 2);
  case LumArrowSet::VertexNormal:
    return pick(kVertexNormalModes, 2);
  }
  // Reached only for a set value outside the three enumerators.
  return nullptr;
}
} // namespace

bool lumArrowDirection(LumArrowSet set, int mode, const double v[3], const LumArrowScale &scale,
                       double d[3]) {
  // d starts as v, so an unknown mode or a divisor at or below the threshold returns the raw
  // vector.
  for (int c = 0; c < 3; c++) d[c] = v[c];
  const ModeRule *rule = modeRule(set, mode);
  if (!rule) return false;
  const double m = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (rule->unit) {
    // For example, v = (3, 4, 0) gives m = 5 and f = 0.2, so d = (0.6, 0.8, 0) x length x
    // sceneScale. A near-zero m keeps f = 1 instead of dividing.
    const double f = m > rule->threshold ? 1.0 / m : 1.0;
    for (int c = 0; c < 3; c++) d[c] = v[c] * f * scale.length * scale.sceneScale;
    return true;
  }
  const double base = rule->base == Base::Magnitude ? m : rule->base == Base::Upper ? scale.upper : 1.0;
  // For example, vector mode 0 with m = 2 and slider 50 gives a divisor of 2 x 10000 / 50 = 400,
  // so d = v / 400.
  double divisor = base * rule->factor / scale.slider;
  if (rule->singlePrecision) divisor = static_cast<float>(divisor);
  // A zero vector in a Magnitude mode gives a divisor of 0, which fails this test and keeps d = v.
  if (divisor > rule->threshold)
    for (int c = 0; c < 3; c++) d[c] = v[c] / divisor;
  return true;
}

double lumArrowColourParameter(double m, double lo, double hi) {
  // NaN fails both comparisons below, so it is caught here before it could reach the division.
  if (std::isnan(m)) return 0;
  if (m <= lo) return 0;
  if (m >= hi) return 1;
  // For example, m = 2.5 with lo = 0 and hi = 10 gives 0.25.
  return std::fabs((m - lo) / (hi - lo));
}

void lumColourOnMap(const LumColormap &map, double t, double rgb[3]) {
  for (int c = 0; c < 3; c++) rgb[c] = 0;
  // A missing or empty map leaves black.
  if (!map.rgb || map.count < 1) return;
  if (map.count == 1) {
    for (int c = 0; c < 3; c++) rgb[c] = map.rgb[c];
    return;
  }
  t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
  const int n = map.count;
  // For example, n = 5 and t = 0.6 give k = 2.4, i = 2, j = 3, f = 0.4. At t = 1, k = 4 is capped
  // to i = 3 with f = 1, which gives exactly the last colour.
  const double k = (n - 1) * t;
  const int i = std::min(n - 2, static_cast<int>(std::floor(k)));
  const int j = std::min(n - 1, i + 1);
  const double f = std::fabs(k - i);
  for (int c = 0; c < 3; c++)
    rgb[c] = (1 - f) * static_cast<double>(map.rgb[3 * i + c]) + f * static_cast<double>(map.rgb[3 * j + c]);
}

void lumPolygonNormal(int q, const double *const *points, double n[3]) {
  n[0] = n[1] = n[2] = 0;
  // With fewer than three points the loop never runs, so p0 is never read and n stays zero.
  const double *p0 = q > 0 ? points[0] : nullptr;
  // Fans the triangles (P0, Pk, Pk+1) and adds their cross products.
  for (int k = 1; k + 1 < q; k++) {
    const double *a = points[k], *b = points[k + 1];
    const double u[3] = {a[0] - p0[0], a[1] - p0[1], a[2] - p0[2]};
    const double w[3] = {b[0] - p0[0], b[1] - p0[1], b[2] - p0[2]};
    n[0] += u[1] * w[2] - u[2] * w[1];
    n[1] += u[2] * w[0] - u[0] * w[2];
    n[2] += u[0] * w[1] - u[1] * w[0];
  }
}

bool lumMetricEigen(int dim, const double *metric, double divisor, double values[3], double vectors[9]) {
  std::fill(values, values + 3, 0.0);
  std::fill(vectors, vectors + 9, 0.0);
  // A 2-D metric has 3 stored components and a 3-D metric has 6.
  const int n = dim == 2 ? 3 : 6;
  double m[6];
  for (int i = 0; i < n; i++) {
    m[i] = metric[i] / divisor;
    // A zero divisor or a non-finite component is refused before decomposition.
    if (!std::isfinite(m[i])) return false;
  }
  const int done = dim == 2 ? Eigen2d(m, values, vectors) : Eigen3d(m, values, vectors);
  if (done != 1) return false;
  // !(x > 0) also rejects NaN eigenvalues. Only the first dim values are checked, because the rest
  // stay 0.
  for (int k = 0; k < (dim == 2 ? 2 : 3); k++)
    if (!(values[k] > 0) || !std::isfinite(values[k])) return false;
  return true;
}
