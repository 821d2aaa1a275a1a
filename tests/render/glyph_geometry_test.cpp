/*
 * Tests glyph builders that turn points, metric eigenvalues and eigenvectors into line strips.
 * They cover ellipses or stacks of rings per metric, meridians, principal axes, crosses, and
 * arrows with a shaft and a head. Each builder returns a LumGlyphLines whose xyz holds float
 * triples, and whose first and count vectors give the start vertex and length of each strip.
 * Coloured arrows come as LumColoredLines with rgb values and an arrow count. The tests check that
 * points with a zero or negative eigenvalue, and zero directions, add no geometry and no
 * non-finite coordinates.
 */
#include "render/glyph_geometry.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Three offsets and a scale. The axes test shows a point p mapped to (p - offset) * scale, so
// these values leave points unchanged.
const double kIdentityFrame[4] = {0, 0, 0, 1};
const double kIdentityVectors[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Only the first four of the nine entries matter, so this array fills the same slot as the 3x3
// eigenvector array.
const double kIdentity2D[9] = {1, 0, 0, 1, 0, 0, 0, 0, 0}; // a row-major 2x2 matrix

// True only when every coordinate is finite. It shows that skipped glyphs leave no NaN or infinity
// in the output.
bool allFinite(const std::vector<float> &xyz) {
  for (float v : xyz)
    if (!std::isfinite(v)) return false;
  return true;
}

TEST(CircleTable, QuarterTurnsBothWays) {
  double *s, *c;
  // Fills two arrays of n + 1 sines and cosines at steps of a full turn divided by n, and the
  // caller releases them with free. For n = 4 the steps are 0, 90, 180, 270 and 360 degrees, the
  // last closing the circle.
  LumCircleTable(&s, &c, 4);
  const double sines[] = {0, 1, 0, -1, 0}, cosines[] = {1, 0, -1, 0, 1};
  for (int k = 0; k < 5; k++) {
    EXPECT_NEAR(s[k], sines[k], 1e-15);
    EXPECT_NEAR(c[k], cosines[k], 1e-15);
  }
  free(s);
  free(c);
  // A negative count turns the other way: s[1] is sin(-90°) = -1, while the cosines keep their
  // values.
  LumCircleTable(&s, &c, -4);
  EXPECT_NEAR(s[1], -1, 1e-15);
  EXPECT_NEAR(c[2], -1, 1e-15);
  free(s);
  free(c);
}

TEST(MetricGlyphs, IdentityMetricGivesUnitCircleAndHalfSphere) {
  const double point[3] = {1, 2, 3}, lambda[3] = {1, 1, 1};
  // In 2D a metric gives one closed strip of 31 vertices. Unit eigenvalues give radius 1/sqrt(1) =
  // 1, and the strip stays in the point's plane z = 3.
  LumGlyphLines ellipse = LumMetricEllipsoidLines(2, 1, point, kIdentityFrame, lambda, kIdentity2D);
  ASSERT_EQ(ellipse.nbrVertices(), 31);
  EXPECT_EQ(ellipse.first, (std::vector<int>{0}));
  EXPECT_EQ(ellipse.count, (std::vector<int>{31}));
  for (int k = 0; k < 31; k++) {
    const float *v = &ellipse.xyz[3 * k];
    EXPECT_NEAR(std::hypot(v[0] - 1, v[1] - 2), 1.0, 1e-6);
    EXPECT_EQ(v[2], 3.0f);
  }
  // In 3D a metric gives 29 rings of 31 vertices. Every vertex is expected at distance 0.5 from
  // the centre, half the 2D radius for the same eigenvalues.
  LumGlyphLines rings = LumMetricEllipsoidLines(3, 1, point, kIdentityFrame, lambda, kIdentityVectors);
  ASSERT_EQ(rings.nbrVertices(), 29 * 31);
  for (int k = 0; k < rings.nbrVertices(); k++) {
    const float *v = &rings.xyz[3 * k];
    EXPECT_NEAR(std::sqrt((v[0] - 1) * (v[0] - 1) + (v[1] - 2) * (v[1] - 2) + (v[2] - 3) * (v[2] - 3)), 0.5,
                1e-6);
  }
  // Meridians come as 30 strips of 31 vertices. The first vertex lies at z = 3.5, the top of the
  // half-unit sphere around z = 3.
  LumGlyphLines meridians = LumMetricMeridianLines(3, point, kIdentityFrame, lambda, kIdentityVectors);
  EXPECT_EQ(meridians.first.size(), 30u);
  EXPECT_EQ(meridians.count[29], 31);
  EXPECT_NEAR(meridians.xyz[2], 3.5f, 1e-6);
}

TEST(MetricGlyphs, TwoPointsInThreeDimensionsGive58Rings) {
  const double points[6] = {0, 0, 0, 1, 1, 1}, lambda[6] = {1, 4, 9, 1, 1, 1};
  double vectors[18];
  // Each point carries its own nine eigenvector values, so the identity is repeated twice.
  for (int i = 0; i < 18; i++) vectors[i] = kIdentityVectors[i % 9];
  LumGlyphLines rings = LumMetricEllipsoidLines(3, 2, points, kIdentityFrame, lambda, vectors);
  // Rings are built per point, 29 each, so two points give 58. The second point's first ring
  // starts at vertex 29 * 31 = 899.
  ASSERT_EQ(rings.first.size(), 58u);
  EXPECT_EQ(rings.first[29], 29 * 31);
  for (int n : rings.count) EXPECT_EQ(n, 31);
}

TEST(MetricGlyphs, NonPositiveEigenvaluesAreSkipped) {
  const double points[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  // Three eigenvalues per point: point 0 has a zero, point 2 a negative value, and only point 1 is
  // all positive.
  const double lambda[9] = {1, 0, 1, 1, 1, 1, -4, 1, 1};
  double vectors[27];
  for (int i = 0; i < 27; i++) vectors[i] = kIdentityVectors[i % 9];
  for (int dim : {2, 3}) {
    SCOPED_TRACE(dim);
    LumGlyphLines rings = LumMetricEllipsoidLines(dim, 3, points, kIdentityFrame, lambda, vectors);
    // Only point 1 yields geometry: one ellipse in 2D, 29 rings in 3D. The first strip therefore
    // starts at vertex 0.
    EXPECT_EQ(rings.first.size(), dim == 2 ? 1u : 29u);
    EXPECT_TRUE(allFinite(rings.xyz));
    EXPECT_EQ(rings.first[0], 0);
    LumGlyphLines axes = LumMetricAxesLines(dim, 3, points, kIdentityFrame, lambda, vectors);
    // The axes of the single kept point: dim segments of two vertices each.
    EXPECT_EQ(axes.nbrVertices(), 2 * dim);
    EXPECT_TRUE(allFinite(axes.xyz));
    // Meridians take only the first point. Its zero eigenvalue leaves the output empty.
    EXPECT_TRUE(LumMetricMeridianLines(dim, points, kIdentityFrame, lambda, vectors).xyz.empty());
  }
}

TEST(MetricGlyphs, AxesOrderMinusThenPlusAndMapToTheFrame) {
  const double point[3] = {2, 0, 0}, lambda[3] = {4, 1, 1}, frame[4] = {1, 0, 0, 2};
  // Eigenvalue 4 gives a semi-axis of 0.5, so the x segment runs from 1.5 to 2.5, minus end first.
  // The frame then maps it to (1.5 - 1) * 2 = 1 and (2.5 - 1) * 2 = 3.
  LumGlyphLines axes = LumMetricAxesLines(2, 1, point, frame, lambda, kIdentityVectors);
  ASSERT_EQ(axes.nbrVertices(), 4);
  // Semi-axis 1 / sqrt(4) = 0.5 along x; frame (p - 1) x 2.
  EXPECT_EQ(std::vector<float>(axes.xyz.begin(), axes.xyz.begin() + 6),
            (std::vector<float>{1, 0, 0, 3, 0, 0}));
  // The cross's first segment reaches one unit each way from x = 2, so it runs from 1 to 3 with
  // the identity frame.
  LumGlyphLines cross = LumMatrixCrossLines(3, point, kIdentityFrame, kIdentityVectors);
  ASSERT_EQ(cross.nbrVertices(), 6);
  EXPECT_EQ(cross.xyz[0], 1.0f);
  EXPECT_EQ(cross.xyz[3], 3.0f);
}

TEST(Arrows, HeadBarbsLieAcrossTheDirection) {
  const double d[3] = {0, 0, 2};
  double q[3];
  // For direction (0, 0, 2) the perpendicular is the unit vector (1, 1, 0)/sqrt(2); the
  // direction's length does not change it.
  ASSERT_TRUE(LumArrowPerpendicular(d, q));
  EXPECT_NEAR(q[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(q[1], std::sqrt(0.5), 1e-12);
  EXPECT_EQ(q[2], 0.0);
  const double base[3] = {0, 0, 0};
  // One arrow is one strip of six vertices. With scale 1 the tip sits at base + direction (z = 2)
  // and the shaft ends at 0.92 of the length (z = 1.84).
  LumGlyphLines arrow = LumArrowLines(1, base, d, 1.0);
  ASSERT_EQ(arrow.nbrVertices(), 6);
  EXPECT_EQ(arrow.first, (std::vector<int>{0}));
  EXPECT_FLOAT_EQ(arrow.xyz[3 * 3 + 2], 2.0f);  // tip
  EXPECT_FLOAT_EQ(arrow.xyz[3 * 1 + 2], 1.84f); // shaft end
  const float *barb = &arrow.xyz[3 * 2];
  // The barb at vertex 2 has opposite x and y, so it is perpendicular to both the direction and q.
  EXPECT_NEAR(barb[0], -barb[1], 1e-6); // along (-1, 1, 0)
  EXPECT_LT(barb[0], 0.0f);
}

TEST(Arrows, ZeroDirectionsAreSkipped) {
  const double bases[6] = {0, 0, 0, 1, 1, 1}, directions[6] = {0, 0, 0, 1, 0, 0};
  double q[3];
  // A zero direction has no perpendicular, and the call reports false.
  EXPECT_FALSE(LumArrowPerpendicular(directions, q));
  // The first arrow has zero length and is dropped. The one remaining strip of six vertices starts
  // at 0.
  LumGlyphLines arrows = LumArrowLines(2, bases, directions, 1.0);
  EXPECT_EQ(arrows.nbrVertices(), 6);
  EXPECT_EQ(arrows.first, (std::vector<int>{0}));
  EXPECT_TRUE(allFinite(arrows.xyz));
  const double colours[6] = {1, 0, 0, 0, 1, 0};
  // The coloured form drops the zero arrow too: one arrow of ten vertices (30 floats) in 3D. The
  // colour kept is the second point's (0, 1, 0).
  LumColoredLines vectors = LumVectorArrowLines(2, bases, 3, directions, colours, 1.0);
  EXPECT_EQ(vectors.nbrArrows, 1);
  EXPECT_EQ(vectors.xyz.size(), 30u);
  EXPECT_EQ(vectors.rgb[1], 1.0f);
  EXPECT_TRUE(allFinite(vectors.xyz));
}

TEST(Arrows, VectorArrowCounts) {
  const double bases[9] = {0, 0, 0.5, 1, 0, 0.5, 0, 1, 0.5}, vectors[9] = {1, 0, 0, 0, 1, 0, 1, 1, 0};
  const double colours[9] = {};
  // With vector dimension 2 each arrow takes 6 vertices (18 for three) and keeps the base's z of
  // 0.5. With dimension 3 each takes 10 (30 for three).
  LumColoredLines flat = LumVectorArrowLines(3, bases, 2, vectors, colours, 1.0);
  EXPECT_EQ(flat.xyz.size() / 3, 18u);
  for (size_t v = 0; v < flat.xyz.size() / 3; v++) EXPECT_FLOAT_EQ(flat.xyz[3 * v + 2], 0.5f);
  LumColoredLines solid = LumVectorArrowLines(3, bases, 3, vectors, colours, 1.0);
  EXPECT_EQ(solid.xyz.size() / 3, 30u);
}
} // namespace
