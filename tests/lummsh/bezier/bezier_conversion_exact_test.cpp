// Every conversion of the dispatch table against exact rational arithmetic.
#include "bezier_test_support.h"
#include "lummsh/bezier/bezier_conversion.h"
#include "lummsh/core/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Builds the failure-message prefix, such as the shape's name followed by " of degree 3".
std::string label(const LumBezierConversion &c) {
  return std::string(beztest::shapeName(c.shape)) + " of degree " + std::to_string(c.degree);
}

// Converts one element (nodes 0..n-1) of `components` interleaved fields.
std::vector<float> convert(const LumBezierConversion &c, std::vector<float> field, int components) {
  const int n = lum_ShapeNodeCount(c.shape, c.degree);
  // The identity node list 0..n-1 makes the field one element whose nodes are its own positions,
  // passed as a single element of n nodes.
  std::vector<int> list(n);
  std::iota(list.begin(), list.end(), 0);
  EXPECT_EQ(LUM_SUCCESS, LagrangeToBezier(n, c.degree, field.data(), components, 1, list.data(), n));
  // `field` was taken by value, so the caller's Lagrange vector stays unchanged and the converted
  // copy is returned.
  return field;
}

std::vector<const LumBezierConversion *> everyConversion() {
  int count = 0;
  // The call writes the table's length into `count`; the loop keeps pointers into the table rather
  // than copies of its entries.
  const LumBezierConversion *table = lum_BezierConversions(&count);
  std::vector<const LumBezierConversion *> all;
  for (int i = 0; i < count; i++) all.push_back(&table[i]);
  return all;
}

} // namespace

TEST(BezierConversionExact, EveryConversionMatchesTheExactInverse) {
  std::mt19937 rng(2024);
  for (const LumBezierConversion *c : everyConversion()) {
    const int n = lum_ShapeNodeCount(c->shape, c->degree), fields = 2;
    const std::vector<float> lagrange = beztest::randomValues(rng, static_cast<size_t>(n) * fields);
    const std::vector<float> out = convert(*c, lagrange, fields);
    // Each float converts exactly to a rational, so the reference starts from the very values the
    // conversion read.
    std::vector<mpq_class> exactIn(lagrange.begin(), lagrange.end());
    const std::vector<mpq_class> exact = beztest::exactControl(c->shape, c->degree, exactIn, fields);
    // The tolerance scales with the largest exact control value, so entries near zero are judged
    // against the whole element's magnitude.
    double scale = 0.0;
    for (const mpq_class &v : exact) scale = std::max(scale, std::fabs(v.get_d()));
    for (int k = 0; k < n * fields; k++)
      ASSERT_NEAR(out[k], exact[k].get_d(), 1e-6 * scale) << label(*c) << ", value " << k;
    // The first lum_ShapeVertexCount nodes, in interleaved layout, must come back bit for bit
    // unchanged.
    for (int k = 0; k < lum_ShapeVertexCount(c->shape) * fields; k++)
      EXPECT_EQ(out[k], lagrange[k]) << label(*c);
  }
}

TEST(BezierConversionExact, ConstantAndAffineFieldsAreTheirOwnControlValues) {
  // Integer weights on the lattice coordinates keep every value exact in float: the conversion alone is
  // measured, not the rounding of its input (which the rows amplify by their sum of magnitudes).
  for (const LumBezierConversion *c : everyConversion()) {
    const int n = lum_ShapeNodeCount(c->shape, c->degree);
    // One weight per lattice coordinate; a lattice point with more than four coordinates would
    // read past this array.
    const int weights[] = {3, -2, 5, 1};
    std::vector<float> constant(n, 3.5f), affine(n);
    for (int k = 0; k < n; k++) {
      const std::vector<int> lat = beztest::latticeOf(c->shape, c->degree, k);
      int value = 7;
      for (size_t i = 0; i < lat.size(); i++) value += weights[i] * lat[i];
      // With coordinates 1 and 2 only, the sum is 7 + 3 - 4 = 6, and a quadrilateral adds 1 * 2 to
      // give 8.
      if (c->shape == LUM_QUA) value += lat[0] * lat[1]; // u v is a control-value field too
      affine[k] = static_cast<float>(value);
    }
    const std::vector<float> outConstant = convert(*c, constant, 1), outAffine = convert(*c, affine, 1);
    for (int k = 0; k < n; k++) {
      EXPECT_NEAR(outConstant[k], 3.5f, 1e-6) << label(*c) << ", node " << k;
      EXPECT_NEAR(outAffine[k], affine[k], 1e-6 * (1 + std::fabs(affine[k]))) << label(*c) << ", node " << k;
    }
  }
}

TEST(BezierConversionExact, ComponentsAreConvertedIndependently) {
  std::mt19937 rng(99);
  for (const LumBezierConversion *c : everyConversion()) {
    const int n = lum_ShapeNodeCount(c->shape, c->degree);
    // Component m's n values lie contiguously from m * n, so any prefix of components can be
    // reused at each count.
    const std::vector<float> all = beztest::randomValues(rng, 4 * static_cast<size_t>(n));
    for (int components = 1; components <= 4; components++) {
      std::vector<float> mixed(static_cast<size_t>(n) * components);
      for (int k = 0; k < n; k++)
        for (int m = 0; m < components; m++) mixed[k * components + m] = all[m * n + k];
      const std::vector<float> out = convert(*c, mixed, components);
      for (int m = 0; m < components; m++) {
        const std::vector<float> single = convert(*c, std::vector<float>(&all[m * n], &all[m * n] + n), 1);
        for (int k = 0; k < n; k++)
          ASSERT_EQ(single[k], out[k * components + m]) << label(*c) << ", " << components << " components";
      }
    }
  }
}
