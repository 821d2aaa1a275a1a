// Per-element Jacobian drivers: affine elements of every kind and degree, mirrored, collapsed and planar
// elements, the straight pyramid, sample counts, and the drivers against the reference route (term walk,
// de Casteljau evaluators) on random curved elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "jacobian_test_support.h"

namespace {

using jactest::Kind;

// Expected value of an affine element's sample s: 1, or (1 - w)^2 on a pyramid (its collapse factor).
double affineValue(const JacTableSet *set, size_t s) {
  if (set->shape != LUM_PYR) return 1.0;
  const double w = (double)set->JacSampleTable[3 * s + 2] / set->samplingDegree;
  return (1 - w) * (1 - w);
}

TEST(JacobianDrivers, AffineElementsGiveOneInAnyOrientation) {
  std::mt19937 rng(11);
  for (const Kind &k : jactest::driverKinds()) {
    SCOPED_TRACE(k.name);
    const JacTableSet *set = lum_JacTableSet(k.shape, k.degree);
    for (int trial = 0; trial < 3; trial++) {
      jactest::Affine m = jactest::randomAffine(rng, jactest::isSurface(k.shape));
      std::vector<double> v = jactest::samples(k, jactest::affineElement(k.shape, k.degree, m));
      for (size_t s = 0; s < v.size(); s++) EXPECT_NEAR(v[s], affineValue(set, s), 1e-12) << s;
      // The mirror image flips every sign.
      for (int c = 0; c < 3; c++) m[c] = -m[c];
      std::vector<double> w = jactest::samples(k, jactest::affineElement(k.shape, k.degree, m));
      for (size_t s = 0; s < w.size(); s++) EXPECT_NEAR(w[s], -affineValue(set, s), 1e-12) << s;
    }
  }
}

TEST(JacobianDrivers, CollapsedAndPlanarElementsGiveZero) {
  for (const Kind &k : jactest::driverKinds()) {
    SCOPED_TRACE(k.name);
    jactest::Element e = jactest::affineElement(k.shape, k.degree, jactest::identity());
    for (size_t i = 3; i < e.crd.size(); i++) e.crd[i] = 0.75 + (double)(i % 3);
    for (double v : jactest::samples(k, e)) EXPECT_EQ(v, 0.0);
    // A straight element flattened into a plane through the origin: rounding noise, read as 0.
    const jactest::Affine onto =
        jactest::isSurface(k.shape)
            ? jactest::Affine{0.3, 0.7, 0, 0.9, 2.1, 0, 0, 0, 1, 0.1, 0.2, 0}
            : jactest::Affine{0.3, 0.7, 0.1, 0.2, 0.9, 0.4, 0.5, 1.6, 0.5, 0.1, 0.2, 0.3};
    jactest::Element f = jactest::affineElement(k.shape, k.degree, onto);
    for (double v : jactest::samples(k, f)) EXPECT_EQ(v, 0.0);
    if (jactest::isSurface(k.shape)) {
      // In the plane x = 0 the projection on the xy-plane is flat.
      jactest::Element p = jactest::affineElement(k.shape, k.degree, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
      for (double v : jactest::samples(k, p)) EXPECT_EQ(v, 0.0);
    }
  }
}

TEST(JacobianDrivers, StraightPyramidSamples) {
  const Kind k{LUM_TYP_PYR, LUM_PYR, 1, "pyramid"};
  std::vector<double> v = jactest::samples(k, jactest::affineElement(LUM_PYR, 1, jactest::identity()));
  const JacTableSet *set = lum_JacTableSet(LUM_PYR, 1);
  ASSERT_EQ(v.size(), 14u);
  int base = 0, middle = 0, apex = 0;
  for (size_t s = 0; s < v.size(); s++) {
    const int level = set->JacSampleTable[3 * s + 2];
    const double expected = level == 0 ? 1.0 : level == 1 ? 0.25 : 0.0;
    (level == 0 ? base : level == 1 ? middle : apex)++;
    EXPECT_NEAR(v[s], expected, 1e-14) << s;
  }
  EXPECT_EQ(base, 9);
  EXPECT_EQ(middle, 4);
  EXPECT_EQ(apex, 1);
}

TEST(JacobianDrivers, DegreeFourVolumesSampleTheDegreeTenLattice) {
  const struct {
    int shape;
    size_t samples;
  } rows[] = {{LUM_PRI, 726}, {LUM_PYR, 506}, {LUM_HEX, 1331}};
  for (const auto &r : rows) {
    const JacTableSet *set = lum_JacTableSet(r.shape, 4);
    EXPECT_EQ(set->jacDegree, 11);
    EXPECT_EQ(set->samplingDegree, 10);
    EXPECT_EQ(set->nbrSamples, r.samples);
    EXPECT_EQ((int)r.samples, lum_SolTyp2NbrNod(lum_ShapeDeg2SolTyp(r.shape, 4), 10));
  }
}

// The drivers (staged assembly, precomputed sampling) against the reference route on random curved
// elements of every kind and degree.
TEST(JacobianDrivers, MatchTheReferenceRouteOnCurvedElements) {
  std::mt19937 rng(3);
  for (const Kind &k : jactest::driverKinds()) {
    SCOPED_TRACE(k.name);
    const JacTableSet *set = lum_JacTableSet(k.shape, k.degree);
    for (int trial = 0; trial < 2; trial++) {
      jactest::Element e =
          jactest::affineElement(k.shape, k.degree, jactest::randomAffine(rng, jactest::isSurface(k.shape)));
      jactest::perturb(e, rng, 0.08, jactest::isSurface(k.shape));
      std::vector<double> fast = jactest::samples(k, e), ref(set->nbrSamples, -99.0);
      std::vector<double> ctrl = jactest::controlPoints(k, e);
      lum_JacSamplesReference(set, ctrl.data(), ref.data());
      double scale = 0.0;
      for (double v : ref) scale = std::max(scale, std::fabs(v));
      for (size_t s = 0; s < ref.size(); s++) EXPECT_NEAR(fast[s], ref[s], 1e-12 * std::max(1.0, scale)) << s;
    }
  }
}

// Straight elements of every kind, small and large, far from the origin, mirrored, and the same elements with
// one node moved off its straight position: the drivers agree with the reference route. A straight simplex of
// degree 2 to 4 stores one constant at every sample; a moved node sends it through the full route.
TEST(JacobianDrivers, StraightSimplicesStoreTheirConstantAndMatchTheReferenceRoute) {
  std::mt19937 rng(5);
  for (const Kind &k : jactest::driverKinds()) {
    SCOPED_TRACE(k.name);
    const JacTableSet *set = lum_JacTableSet(k.shape, k.degree);
    const bool simplex = (k.shape == LUM_TRI || k.shape == LUM_TET) && k.degree > 1;
    for (double size : {1e-4, 1.0, 3e3})
      for (double offset : {0.0, 1e3})
        for (bool mirrored : {false, true})
          for (bool moved : {false, true}) {
            jactest::Affine m = jactest::randomAffine(rng, jactest::isSurface(k.shape));
            for (int c = 0; c < 9; c++) m[c] *= (mirrored && c < 3 ? -size : size);
            for (int c = 9; c < 12; c++) m[c] = offset * (c - 8);
            jactest::Element e = jactest::affineElement(k.shape, k.degree, m);
            if (moved) e.crd[3 * e.nodes.back()] += 1e-6 * size;
            std::vector<double> fast = jactest::samples(k, e), ref(set->nbrSamples, -99.0);
            std::vector<double> ctrl = jactest::controlPoints(k, e);
            lum_JacSamplesReference(set, ctrl.data(), ref.data());
            // The reference route rounds the coordinates' magnitude into the element's differences.
            const double rounding = 1e-12 * (1 + 3 * offset / size);
            for (size_t s = 0; s < ref.size(); s++) {
              ASSERT_NEAR(fast[s], ref[s], rounding) << s;
            }
            const bool constant =
                std::all_of(fast.begin(), fast.end(), [&](double v) { return v == fast[0]; });
            if (simplex && !moved) {
              EXPECT_TRUE(constant);
              EXPECT_EQ(fast[0], mirrored ? -1.0 : 1.0);
            }
            if (moved && k.degree > 1) {
              EXPECT_FALSE(constant);
            }
          }
  }
}

// A curved surface element turned into any plane reads there as it does in the xy plane: measured in the
// turned plane, and in the plane of its own corners, which they orient. Corners on one line span no plane.
TEST(JacobianDrivers, SurfaceElementsMeasuredInTheirPlaneReadAsInTheXYPlane) {
  std::mt19937 rng(17);
  for (const Kind &k : jactest::driverKinds()) {
    if (!jactest::isSurface(k.shape)) continue;
    SCOPED_TRACE(k.name);
    JacSurfaceSamplesFn fn = lum_JacSurfaceSamplesFnOfTyp(k.typ);
    ASSERT_NE(fn, nullptr);
    for (int trial = 0; trial < 3; trial++) {
      jactest::Element e = jactest::affineElement(k.shape, k.degree, jactest::randomAffine(rng, true));
      jactest::perturb(e, rng, 0.08, true);
      const std::vector<double> flat = jactest::samples(k, e);
      const jactest::Affine r = jactest::randomRotation(rng);
      const jactest::Element turned = jactest::mapped(e, r);
      const JacPlane plane = {{r[0], r[3], r[6]}, {r[1], r[4], r[7]}};
      JacPlane own;
      ASSERT_TRUE(lum_JacCornerPlane(k.shape, turned.crd.data(), turned.nodes.data(), &own));
      for (const JacPlane *p : {&plane, static_cast<const JacPlane *>(&own)}) {
        std::vector<double> v(flat.size(), -99.0);
        fn(turned.crd.data(), turned.nodes.data(), p, v.data());
        for (size_t s = 0; s < v.size(); s++) EXPECT_NEAR(v[s], flat[s], 1e-10) << s;
      }
      // In the xy plane (a null plane) the surface driver is the xy driver.
      std::vector<double> xy(flat.size(), -99.0);
      fn(e.crd.data(), e.nodes.data(), nullptr, xy.data());
      EXPECT_EQ(xy, flat);
    }
    jactest::Element line = jactest::affineElement(k.shape, k.degree, {1, 2, 0, 2, 4, 0, 3, 6, 0, 1, 1, 1});
    JacPlane none;
    EXPECT_FALSE(lum_JacCornerPlane(k.shape, line.crd.data(), line.nodes.data(), &none));
  }
  EXPECT_EQ(lum_JacSurfaceSamplesFnOfTyp(LUM_TYP_TRI), nullptr);
  EXPECT_EQ(lum_JacSurfaceSamplesFnOfTyp(16), nullptr);
}

TEST(JacobianDrivers, NullOutputIsIgnored) {
  jactest::Element e = jactest::affineElement(LUM_HEX, 2, jactest::identity());
  lum_JacSamplesOnHexQ2(e.crd.data(), e.nodes.data(), nullptr);
  EXPECT_EQ(lum_JacSamplesFnOfTyp(LUM_TYP_TRI), nullptr);
  EXPECT_EQ(lum_JacSamplesFnOfTyp(LUM_TYP_TET), nullptr);
  EXPECT_EQ(lum_JacSamplesFnOfTyp(30), lum_JacSamplesOnHexQ4);
}

} // namespace
