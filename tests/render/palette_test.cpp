/*
 * Tests the static palette helpers of LumDrawObject and the LumDrawPalette type. computePalette,
 * mergePaletteRanges and refinePaletteArray each return a new array of five level boundaries,
 * which the caller releases with free. widenDegenerateLevels edits five levels in place. A
 * LumDrawPalette holds current, saved and user levels, with flags telling whether they were set,
 * fixed by the user or held within bounds. setLevels, setUserLevels, saveLevels, holdWithin and
 * reset move a palette between these states.
 */
#include "render/palette.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {
// Copies the five levels into a vector and frees the array, so each result is released even when
// an expectation fails.
std::vector<float> take(float *levels) {
  std::vector<float> out(levels, levels + 5);
  free(levels);
  return out;
}

TEST(PaletteLevels, QuartilesOfTheValueRange) {
  const double two[] = {6, 2};
  // The levels are the minimum, three quarter points and maximum: {6, 2} gives 2, 3, 4, 5, 6,
  // whatever the input order.
  EXPECT_EQ(take(LumDrawObject::computePalette(2, two)), (std::vector<float>{2, 3, 4, 5, 6}));
  const float one[] = {1.5f};
  // A single value gives five equal levels.
  EXPECT_EQ(take(LumDrawObject::computePalette(1, one)), (std::vector<float>(5, 1.5f)));
  const double withNaN[] = {std::nan(""), -1, 3};
  // NaN entries are ignored, so the range is -1 to 3.
  EXPECT_EQ(take(LumDrawObject::computePalette(3, withNaN)), (std::vector<float>{-1, 0, 1, 2, 3}));
  // A count of zero or a null array yields no array at all.
  EXPECT_EQ(LumDrawObject::computePalette(0, two), nullptr);
  EXPECT_EQ(LumDrawObject::computePalette(2, static_cast<const double *>(nullptr)), nullptr);
}

TEST(PaletteLevels, WideSpansStayOrderedWithinTheFloats) {
  const float largest = std::numeric_limits<float>::max();
  struct Case {
    const char *what;
    std::vector<double> values;
    float low, high;
  } cases[] = {
      {"a span beyond the largest float", {-1.8e38, 1.8e38}, -1.8e38f, 1.8e38f},
      {"values beyond the floats", {-1e300, 1e300}, -largest, largest},
      {"one value beyond the floats", {1e300}, largest, largest},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The span of 3.6e38 exceeds the largest float, yet the five levels must stay finite and in
    // order.
    std::vector<float> levels =
        take(LumDrawObject::computePalette(static_cast<int>(c.values.size()), c.values.data()));
    // Values beyond the float range are clamped to plus or minus the largest float rather than
    // becoming infinite.
    EXPECT_EQ(levels.front(), c.low);
    EXPECT_EQ(levels.back(), c.high);
    for (int i = 0; i < 4; i++) {
      EXPECT_TRUE(std::isfinite(levels[i]));
      EXPECT_LE(levels[i], levels[i + 1]) << i;
    }
    // Widening must keep these extreme levels finite and in order as well.
    LumDrawObject::widenDegenerateLevels(levels.data());
    for (int i = 0; i < 4; i++) {
      EXPECT_TRUE(std::isfinite(levels[i]) && std::isfinite(levels[i + 1]));
      EXPECT_LE(levels[i], levels[i + 1]) << i;
    }
  }
  // Without one value that is a number there is no palette to make.
  const double none[] = {std::nan(""), std::nan("")};
  // With only NaN values there is no range, and null is returned.
  EXPECT_EQ(LumDrawObject::computePalette(2, none), nullptr);
}

TEST(PaletteLevels, MergeWithTheEmptySavedRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const float empty[] = {inf, 0, 0, 0, -inf}, unit[] = {0, 0, 0, 0, 1};
  // The saved range has its minimum above its maximum, so merging with it returns the unit range
  // spread into quarters.
  EXPECT_EQ(take(LumDrawObject::mergePaletteRanges(unit, empty)),
            (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  const float other[] = {-3, 0, 0, 0, 0.5f};
  // Merging takes the lower minimum and the higher maximum, min(0, -3) = -3 and max(1, 0.5) = 1,
  // then respaces them in steps of 1.
  EXPECT_EQ(take(LumDrawObject::mergePaletteRanges(unit, other)), (std::vector<float>{-3, -2, -1, 0, 1}));
}

TEST(PaletteLevels, FlatRangesWidened) {
  float five[] = {5, 5, 5, 5, 5};
  // Equal levels v are spread by 0.1% of |v| each way, in quarter steps between: 5 becomes 4.995
  // up to 5.005.
  LumDrawObject::widenDegenerateLevels(five);
  const float expected[] = {4.995f, 4.9975f, 5.0f, 5.0025f, 5.005f};
  for (int i = 0; i < 5; i++) EXPECT_NEAR(five[i], expected[i], 1e-6) << i;
  float zeros[] = {0, 0, 0, 0, 0};
  // At zero the relative spread vanishes, so only the ends move, by 1e-15, and the middle stays 0.
  LumDrawObject::widenDegenerateLevels(zeros);
  EXPECT_EQ(std::vector<float>(zeros, zeros + 5), (std::vector<float>{-1e-15f, 0, 0, 0, 1e-15f}));
  float negative[] = {-2, -2, -2, -2, -2};
  LumDrawObject::widenDegenerateLevels(negative);
  // The spread uses |v|: -2 becomes -2.002 and -1.998, still in ascending order.
  EXPECT_FLOAT_EQ(negative[0], -2.002f);
  EXPECT_FLOAT_EQ(negative[4], -1.998f);
  float wide[] = {0, 1, 2, 3, 4};
  // Levels that already span a range come back untouched.
  LumDrawObject::widenDegenerateLevels(wide);
  EXPECT_EQ(std::vector<float>(wide, wide + 5), (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST(PaletteRefine, BezierBoundsReachBelowTheNodes) {
  const float levels[] = {0, 0.25f, 0.5f, 0.75f, 1};
  // A quadratic edge with control values 0, -1, 0 (vertices first, then the middle) dips to -0.5.
  const float edge[] = {0, 0, -1};
  const int edgeNodes[] = {0, 1, 2};
  // The edge reaches -0.5 at its middle, so the minimum drops to -0.5. The levels are respaced to
  // -0.5, then steps of (1 + 0.5)/4 = 0.375.
  EXPECT_EQ(take(LumDrawObject::refinePaletteArray(levels, 2, edge, 1, edgeNodes, 3)),
            (std::vector<float>{-0.5f, -0.125f, 0.25f, 0.625f, 1}));
  // A quadratic triangle with corners 0 and edge controls -1: below every node, within the control net.
  const float triangle[] = {0, 0, 0, -1, -1, -1};
  const int triangleNodes[] = {0, 1, 2, 3, 4, 5};
  std::vector<float> refined =
      take(LumDrawObject::refinePaletteArray(levels, 2, triangle, 1, triangleNodes, 6));
  EXPECT_LT(refined[0], -0.5f);
  EXPECT_GE(refined[0], -1.0f);
  EXPECT_EQ(refined[4], 1.0f);
  // Quadrilateral of degree 2, values inside the range: nothing changes.
  const float flat[9] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  const int quadNodes[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  // Values inside the current range leave the levels as they were.
  EXPECT_EQ(take(LumDrawObject::refinePaletteArray(levels, 2, flat, 1, quadNodes, 9)),
            (std::vector<float>(levels, levels + 5)));
  // With degree 1, and with zero elements in the next call, the levels also come back unchanged.
  EXPECT_EQ(take(LumDrawObject::refinePaletteArray(levels, 1, edge, 1, edgeNodes, 3)),
            (std::vector<float>(levels, levels + 5)));
  EXPECT_EQ(take(LumDrawObject::refinePaletteArray(levels, 3, edge, 0, edgeNodes, 4)),
            (std::vector<float>(levels, levels + 5)));
  testing::internal::CaptureStdout();
  // Degree 11 is refused: null is returned and a message goes to standard output.
  EXPECT_EQ(LumDrawObject::refinePaletteArray(levels, 11, edge, 1, edgeNodes, 3), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " wrong prescribed degree\n");
}

TEST(PaletteRefine, NodeCountOfNoElementIsRefused) {
  const float levels[] = {0, 0, 0, 0, 1}, values[7] = {};
  const int nodes[7] = {};
  testing::internal::CaptureStdout();
  // Degree 2 with 7 nodes per element matches no element kind (the 3, 6 and 9 node forms above are
  // accepted), so null is returned with a message.
  EXPECT_EQ(LumDrawObject::refinePaletteArray(levels, 2, values, 1, nodes, 7), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "refinePaletteArray: error :no element of degree 2 with 7 vertices\n");
}

TEST(Palette, ConstructorsAndReset) {
  LumDrawPalette plain;
  // Defaults: draw type 33, colour map 2, 9 iso lines, no levels set. The saved range is empty,
  // with +infinity as minimum and -infinity as maximum.
  EXPECT_EQ(plain.drawType, 33);
  EXPECT_EQ(plain.colormap, 2);
  EXPECT_EQ(plain.nbrIso, 9);
  EXPECT_FALSE(plain.levelsSet);
  EXPECT_EQ(plain.savedLevels[0], std::numeric_limits<float>::infinity());
  EXPECT_EQ(plain.savedLevels[4], -std::numeric_limits<float>::infinity());

  const float levels[] = {1, 1, 1, 1, 1};
  // A user palette has both userFixed and levelsSet on, and reset keeps its levels.
  LumDrawPalette user(levels, 6, 4, true);
  EXPECT_TRUE(user.userFixed && user.levelsSet);
  user.reset();
  EXPECT_TRUE(user.levelsSet);
  EXPECT_EQ(user.levels[0], 1.0f);

  const float data[] = {0, 1, 2, 3, 4};
  LumDrawPalette computed(data, 0, 9, false);
  computed.saveLevels();
  // On a computed palette reset clears the levels (levels[4] reads 0, levelsSet is false) and
  // returns the saved range to empty, even just after saveLevels.
  computed.reset();
  EXPECT_FALSE(computed.levelsSet);
  EXPECT_EQ(computed.levels[4], 0.0f);
  EXPECT_EQ(computed.savedLevels[0], std::numeric_limits<float>::infinity());

  const float iso[] = {0.5f, 1.5f};
  LumDrawPalette withIso(data, 2, iso, 3, false);
  // The form with iso values keeps their count and copies them.
  EXPECT_EQ(withIso.nbrUsrIso, 2);
  EXPECT_EQ(withIso.usrIso[1], 1.5f);
  EXPECT_EQ(withIso.colormap, 3);
}

// A held range: the levels kept within the bounds (those of the bounds when none were set), until a reset;
// a palette fixed by the user, or bounds that hold no value, leave the levels as they are.
TEST(Palette, HeldLevelsStayWithinTheirBounds) {
  const float refined[] = {-1, 0, 1, 2, 3};
  const struct {
    const char *what;
    const float *levels; // null: none set
    bool user;
    double min, max;
    bool held;
    std::vector<float> expected;
  } cases[] = {
      {"levels below the bounds", refined, false, 0.5, 2.5, true, {0.5f, 0.5f, 1, 2, 2.5f}},
      {"levels within the bounds", refined, false, -2, 4, true, {-1, 0, 1, 2, 3}},
      {"no levels", nullptr, false, 2, 6, true, {2, 3, 4, 5, 6}},
      {"levels of the user", refined, true, 0.5, 2.5, false, {-1, 0, 1, 2, 3}},
      {"empty bounds", refined, false, 3, 2, false, {-1, 0, 1, 2, 3}},
      {"bounds not a number", refined, false, std::nan(""), 2, false, {-1, 0, 1, 2, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    LumDrawPalette palette;
    if (c.levels) c.user ? palette.setUserLevels(c.levels) : palette.setLevels(c.levels);
    // The return value and rangeHeld agree. Levels fixed by the user, bounds with min above max,
    // or a NaN bound all give false.
    EXPECT_EQ(palette.holdWithin(c.min, c.max), c.held);
    EXPECT_EQ(palette.rangeHeld, c.held);
    if (c.levels || c.held) {
      // First case traced: each level is clamped into [0.5, 2.5], so -1 and 0 become 0.5 and 3
      // becomes 2.5. The no-levels case spreads 2 to 6 into quarters.
      EXPECT_EQ(std::vector<float>(palette.levels, palette.levels + 5), c.expected);
    }
    // reset always releases the hold.
    palette.reset();
    EXPECT_FALSE(palette.rangeHeld);
  }
}

// Decreasing or missing levels are refused with their message; the palette keeps what it had.
TEST(Palette, DecreasingOrMissingLevelsAreRefused) {
  LumDrawPalette palette;
  const float good[] = {0, 1, 2, 3, 4}, decreasing[] = {0, 2, 1, 3, 4};
  ASSERT_TRUE(palette.setLevels(good));
  testing::internal::CaptureStderr();
  // The drop from 2 to 1 gets the levels refused, with a message on standard error.
  EXPECT_FALSE(palette.setLevels(decreasing));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " Please provide a correct palette\n");
  testing::internal::CaptureStderr();
  // A null pointer is refused as well, and it does not mark the palette as fixed by the user.
  EXPECT_FALSE(palette.setUserLevels(nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " Please provide a palette\n");
  EXPECT_FALSE(palette.userFixed);
  // Both refusals leave the levels set by the first call.
  for (int i = 0; i < 5; i++) EXPECT_EQ(palette.levels[i], good[i]);
}
} // namespace
