// Jacobian term tables: counts of the 22 sets, first terms and weights of the small sets, node maps and
// sample tables, and the staged assembly against the table walk on random curved elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "jacobian_test_support.h"

namespace {

// One row per table set: node count, Jacobian degree D, sampling degree S, sample count, and the
// term, pair and diff counts of its term set. The sample counts follow from S by shape:
// quadrilateral (S+1)^2, so 3 gives 16; triangle (S+1)(S+2)/2; hexahedron (S+1)^3, so 10 gives
// 1331; pyramid 1 + 4 + ... + (S+1)^2, so 2 gives 14.
struct SetCounts {
  int shape, degree, nodes, D;
  size_t terms, pairs, diffs;
  int S;
  size_t samples;
};

TEST(JacobianTables, CountsFollowFromTheRule) {
  const SetCounts rows[] = {
      {LUM_QUA, 1, 4, 1, 4, 4, 4, 1, 4},
      {LUM_PRI, 1, 6, 2, 12, 4, 18, 2, 18},
      {LUM_PYR, 1, 5, 2, 64, 16, 12, 2, 14},
      {LUM_HEX, 1, 8, 2, 64, 16, 12, 2, 27},
      {LUM_TRI, 2, 6, 2, 9, 9, 12, 2, 6},
      {LUM_QUA, 2, 9, 3, 36, 36, 12, 3, 16},
      {LUM_TET, 2, 10, 3, 64, 16, 84, 3, 20},
      {LUM_PRI, 2, 18, 5, 972, 81, 1062, 5, 126},
      {LUM_PYR, 2, 14, 5, 5832, 324, 54, 5, 91},
      {LUM_HEX, 2, 27, 5, 5832, 324, 54, 5, 216},
      {LUM_TRI, 3, 10, 4, 36, 36, 42, 4, 15},
      {LUM_QUA, 3, 16, 5, 144, 144, 24, 5, 36},
      {LUM_TET, 3, 20, 6, 1000, 100, 1110, 6, 84},
      {LUM_PRI, 3, 40, 8, 17280, 576, 17880, 8, 405},
      {LUM_PYR, 3, 30, 8, 110592, 2304, 144, 8, 285},
      {LUM_HEX, 3, 64, 8, 110592, 2304, 144, 8, 729},
      {LUM_TRI, 4, 15, 6, 100, 100, 110, 6, 28},
      {LUM_QUA, 4, 25, 7, 400, 400, 40, 7, 64},
      {LUM_TET, 4, 35, 9, 8000, 400, 8420, 9, 220},
      {LUM_PRI, 4, 75, 11, 150000, 2500, 152550, 10, 726},
      {LUM_PYR, 4, 55, 11, 1000000, 10000, 300, 10, 506},
      {LUM_HEX, 4, 125, 11, 1000000, 10000, 300, 10, 1331},
  };
  for (const SetCounts &r : rows) {
    const JacTableSet *s = lum_JacTableSet(r.shape, r.degree);
    ASSERT_NE(s, nullptr) << r.shape << " " << r.degree;
    SCOPED_TRACE(lum_Typ2Name(lum_ShapeDeg2Typ(r.shape, r.degree)));
    EXPECT_EQ(s->nodes, r.nodes);
    EXPECT_EQ(s->jacDegree, r.D);
    EXPECT_EQ(s->samplingDegree, r.S);
    EXPECT_EQ(s->nbrSamples, r.samples);
    EXPECT_EQ(s->termSet->nbrTerms, r.terms);
    EXPECT_EQ(s->termSet->nbrPairs, r.pairs);
    EXPECT_EQ(s->termSet->nbrDiffs, r.diffs);
    // The weight table holds one weight per term, while the term table is flat with termWidth
    // integers per term.
    EXPECT_EQ(s->termSet->JacCoefTable.size(), r.terms);
    EXPECT_EQ(s->termSet->JacTermTable.size(), r.terms * s->termSet->termWidth);
  }
  // Only the 22 rows above have sets; degree-1 triangles and tetrahedra, degree 5 and edges all
  // return null.
  EXPECT_EQ(lum_JacTableSet(LUM_TRI, 1), nullptr);
  EXPECT_EQ(lum_JacTableSet(LUM_TET, 1), nullptr);
  EXPECT_EQ(lum_JacTableSet(LUM_HEX, 5), nullptr);
  EXPECT_EQ(lum_JacTableSet(LUM_EDGE, 2), nullptr);
  EXPECT_EQ(lum_JacTableSet(LUM_PYR, 4)->termSet, lum_JacTableSet(LUM_HEX, 4));
}

TEST(JacobianTables, FirstTermsAndWeightsOfTheSmallSets) {
  const JacTableSet *hex = lum_JacTableSet(LUM_HEX, 1);
  const std::vector<int32_t> first(hex->JacTermTable.begin(), hex->JacTermTable.begin() + 5);
  EXPECT_EQ(first, (std::vector<int32_t>{0, 8, 0, 0, 0}));
  EXPECT_EQ(std::vector<double>(hex->JacCoefTable.begin(), hex->JacCoefTable.begin() + 4),
            (std::vector<double>{1.0, 0.5, 0.5, 0.25}));

  const JacTableSet *tri = lum_JacTableSet(LUM_TRI, 2);
  // Nine weights, matching the nine terms of the degree-2 triangle row.
  EXPECT_EQ(tri->JacCoefTable, (std::vector<double>{4, 2, 2, 2, 4, 2, 2, 2, 4}));
  // Rows are 6 wide, the node count of the degree-2 triangle; diff rows 5 to 7 must repeat rows 1
  // to 3 entry by entry.
  for (int e = 1; e <= 3; e++)
    for (int b = 0; b < 6; b++) EXPECT_EQ(tri->JacDiffTable[(e + 4) * 6 + b], tri->JacDiffTable[e * 6 + b]);

  // The comparison is exact, so the stored weight must be the double that 4.0 / 3.0 rounds to.
  EXPECT_EQ(lum_JacTableSet(LUM_QUA, 2)->JacCoefTable[1], 4.0 / 3.0);
}

TEST(JacobianTables, NodeMapsAndSampleTables) {
  // The degree-1 hexahedron reorders its 8 nodes through the node map. The degree-1 pyramid maps
  // its 5 nodes to hexahedron positions and holds the same node map pointer.
  const JacTableSet *hex = lum_JacTableSet(LUM_HEX, 1);
  EXPECT_EQ(std::vector<int>(hex->JacNodeMap, hex->JacNodeMap + 8),
            (std::vector<int>{0, 4, 3, 7, 1, 5, 2, 6}));
  const JacTableSet *pyr = lum_JacTableSet(LUM_PYR, 1);
  EXPECT_EQ(std::vector<int>(pyr->JacPyr2HexMap, pyr->JacPyr2HexMap + 5), (std::vector<int>{2, 1, 3, 0, 4}));
  EXPECT_EQ(pyr->JacNodeMap, hex->JacNodeMap);

  const int *s = hex->JacSampleTable;
  // Three integers per sample, in lattice steps of the sampling degree S = 2. The first four
  // samples are the base corners, and sample 26, the last of 27, is the centre (1, 1, 1).
  EXPECT_EQ(std::vector<int>(s, s + 12), (std::vector<int>{0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}));
  EXPECT_EQ(std::vector<int>(s + 26 * 3, s + 27 * 3), (std::vector<int>{1, 1, 1}));

  const JacTableSet *pri = lum_JacTableSet(LUM_PRI, 4);
  for (size_t k = pri->nbrSamples - 36; k < pri->nbrSamples; k++)
    EXPECT_EQ(pri->JacSampleTable[4 * k + 3], 5);
}

// The identity element is the unit cube, whose Jacobian is 1 everywhere, so all 27 coefficients
// (one per sample of the degree-1 set) must come out as 1.
TEST(JacobianTables, UnitCubeGivesCoefficientsOne) {
  const JacTableSet *hex = lum_JacTableSet(LUM_HEX, 1);
  jactest::Element e = jactest::affineElement(LUM_HEX, 1, jactest::identity());
  std::vector<double> coefs(27, 0.0);
  // Coordinates start at index 3 to skip the unused vertex slot 0, so node 1 is read first.
  lum_JacCoefsOnHexahedra(1, coefs.data(), e.crd.data() + 3, hex->JacDiffTable.data(),
                          hex->JacPairTable.data(), (int)hex->nbrTerms, hex->JacTermTable.data(),
                          hex->JacCoefTable.data(), hex->JacNodeMap);
  for (double c : coefs) EXPECT_DOUBLE_EQ(c, 1.0);
  // No term: the output stays as it was.
  std::vector<double> untouched(27, 7.0);
  lum_JacCoefsOnHexahedra(1, untouched.data(), e.crd.data() + 3, hex->JacDiffTable.data(),
                          hex->JacPairTable.data(), 0, hex->JacTermTable.data(), hex->JacCoefTable.data(),
                          hex->JacNodeMap);
  EXPECT_EQ(untouched, std::vector<double>(27, 7.0));
}

// The staged assembly (products of Bernstein sums) against the table walk, on random curved elements of
// every kind and degree; also affine elements, whose coefficients all equal the frame determinant.
TEST(JacobianTables, StagedAssemblyMatchesTheTermWalk) {
  // A fixed seed makes every run test the same elements.
  std::mt19937 rng(25);
  for (const jactest::Kind &k : jactest::driverKinds()) {
    if (k.shape == LUM_PYR) continue; // the hexahedron sets serve them
    SCOPED_TRACE(k.name);
    const JacTableSet *set = lum_JacTableSet(k.shape, k.degree);
    for (int trial = 0; trial < 3; trial++) {
      jactest::Element e =
          jactest::affineElement(k.shape, k.degree, jactest::randomAffine(rng, jactest::isSurface(k.shape)));
      // Trial 0 keeps the straight element; trials 1 and 2 move each node by up to 0.1 per
      // coordinate, surfaces only in x and y.
      const bool affine = trial == 0;
      if (!affine) jactest::perturb(e, rng, 0.1, jactest::isSurface(k.shape));
      std::vector<double> ctrl = jactest::controlPoints(k, e);
      // The staged output starts at -1, so a coefficient it never writes shows up as a mismatch
      // with the walk.
      std::vector<double> walk(set->nbrCoefs, 0.0), staged(set->nbrCoefs, -1.0);
      lum_JacCoefsByTerms(set, ctrl.data(), walk.data());
      lum_JacCoefsStaged(set, ctrl.data(), staged.data());
      // The tolerance is relative to the largest walk coefficient; the assertion stops an all-zero
      // result from passing with zero tolerance.
      double scale = 0.0;
      for (double v : walk) scale = std::max(scale, std::fabs(v));
      ASSERT_GT(scale, 0.0);
      for (size_t i = 0; i < walk.size(); i++) EXPECT_NEAR(staged[i], walk[i], 1e-13 * scale) << i;
      if (affine) {
        // A straight element has a constant Jacobian, so every coefficient must equal the first.
        for (size_t i = 0; i < walk.size(); i++) EXPECT_NEAR(walk[i], walk[0], 1e-12 * scale) << i;
      }
    }
  }
}

} // namespace
