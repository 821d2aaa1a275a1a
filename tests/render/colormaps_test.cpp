/*
 * Checks the colour helpers of render/colormaps.h: LumRef2Color, with its fixed reference colours,
 * its fade towards white and a user table that overrides both; the named colormaps returned by
 * LumColormapTable and found by LumColormapId; and LumColormapLookup, which places a value among
 * levels and reads a colour from a map. Every test compares RGB components in the range 0 to 1
 * through expectColour.
 */
#include "render/colormaps.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {
// Compares the three channels one by one, so a failure names the channel; the default tolerance of
// 1e-6 absorbs float rounding of values written as n / 255.
void expectColour(const float *rgb, float r, float g, float b, float tolerance = 1e-6f) {
  EXPECT_NEAR(rgb[0], r, tolerance);
  EXPECT_NEAR(rgb[1], g, tolerance);
  EXPECT_NEAR(rgb[2], b, tolerance);
}

TEST(RefColors, FixedColoursRepeatEvery39) {
  // Refs 1 and 40 differ by 39 and give the same colour, and -1 gives it too, so the sign does not
  // pick a different entry.
  for (int ref : {1, 40, -1}) {
    float rgb[3];
    LumRef2Color(ref, rgb, 1.0f, nullptr);
    SCOPED_TRACE(ref);
    expectColour(rgb, 205 / 255.0f, 55 / 255.0f, 0);
  }
  float rgb[3];
  // 78 is twice 39 and gives a different colour from ref 1, while 38 stays within the first 39
  // codes.
  LumRef2Color(78, rgb, 1.0f, nullptr);
  expectColour(rgb, 40 / 255.0f, 160 / 255.0f, 120 / 255.0f);
  LumRef2Color(38, rgb, 1.0f, nullptr);
  expectColour(rgb, 210 / 255.0f, 105 / 255.0f, 30 / 255.0f);
}

TEST(RefColors, BlendFadesTowardsWhite) {
  const LumRefColorTable empty;
  for (int ref : {0, 9, 17}) {
    float rgb[3];
    // With a user table that holds no colours, a blend of 0 gives white for every ref tried.
    LumRef2Color(ref, rgb, 0.0f, &empty);
    expectColour(rgb, 1, 1, 1);
  }
  float half[3];
  // Half blend gives (1, 0.5, 0.5); under a linear mix with white, this means ref 9's own colour
  // is (1, 0, 0).
  LumRef2Color(9, half, 0.5f, &empty);
  expectColour(half, 1, 0.5f, 0.5f);
}

TEST(RefColors, UserTableTakesPrecedenceWithoutBlend) {
  LumRefColorTable table;
  table.count = 2;
  table.rgb = {255, 0, 0, 0, 51, 255};
  float rgb[3];
  for (int ref : {3, 5, -3}) {
    // With two colours, refs 3, 5 and -3 all pick the second entry, (0, 51/255, 255/255) = (0,
    // 0.2, 1), and a blend of 0 leaves it unfaded.
    LumRef2Color(ref, rgb, 0.0f, &table);
    expectColour(rgb, 0, 0.2f, 1);
  }
  // Ref 4 picks the first entry, pure red, and the blend of 0.5 is not applied to it either.
  LumRef2Color(4, rgb, 0.5f, &table);
  expectColour(rgb, 1, 0, 0);
  // A count beyond the colours held reads only those.
  table.count = 7;
  table.rgb.resize(3);
  // Only one full colour is held, so ref 5 reads that one.
  LumRef2Color(5, rgb, 1.0f, &table);
  expectColour(rgb, 1, 0, 0);
}

TEST(Colormaps, SixteenMapsWithTheirNamesCountsAndEnds) {
  struct Row {
    const char *name;
    int count;
    float first[3], middle[3], last[3];
  } rows[] = {
      {"rainbow", 5, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {"grayscale", 2, {1, 1, 1}, {-1, -1, -1}, {0, 0, 0}},
      {"coolwarm",
       257,
       {0.229806f, 0.298718f, 0.753683f},
       {0.865395f, 0.86541f, 0.865396f},
       {0.705673f, 0.015556f, 0.150233f}},
      {"magma", 256, {0.001462f, 0.000466f, 0.013866f}, {-1, -1, -1}, {0.987053f, 0.991438f, 0.749504f}},
      {"inferno", 256, {0.001462f, 0.000466f, 0.013866f}, {-1, -1, -1}, {0.988362f, 0.998364f, 0.644924f}},
      {"plasma", 256, {0.050383f, 0.029803f, 0.527975f}, {-1, -1, -1}, {0.940015f, 0.975158f, 0.131326f}},
      {"viridis",
       256,
       {0.267004f, 0.004874f, 0.329415f},
       {0.127568f, 0.566949f, 0.550556f},
       {0.993248f, 0.906157f, 0.143936f}},
      {"jet", 9, {0, 0, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 0, 0}},
      {"cubehelixblue", 101, {0, 0, 0}, {-1, -1, -1}, {1, 1, 1}},
      {"cubehelixbluerev", 101, {1, 1, 1}, {-1, -1, -1}, {0, 0, 0}},
      {"rainbowdesaturated",
       8,
       {71 / 255.f, 71 / 255.f, 219 / 255.f},
       {-1, -1, -1},
       {224 / 255.f, 77 / 255.f, 77 / 255.f}},
      {"cfmap_tecplot", 5, {0, 0, 0}, {127 / 255.f, 1, 0}, {1, 1, 1}},
      {"nato1", 9, {0, 0, 124 / 255.f}, {0, 1, 0}, {124 / 255.f, 0, 0}},
      {"nato2", 9, {0, 0, 124 / 255.f}, {1, 1, 1}, {124 / 255.f, 0, 0}},
      {"tolviwhite", 6, {1, 1, 1}, {-1, -1, -1}, {124 / 255.f, 0, 0}},
      {"cmocean_thermal",
       256,
       {0.015556f, 0.138244f, 0.201811f},
       {-1, -1, -1},
       {0.909042f, 0.982157f, 0.355508f}},
  };
  const LumColormap *maps = LumColormapTable();
  for (int id = 0; id < LUM_NBR_COLORMAPS; id++) {
    // Rows must follow the ids of the table, one per map; a middle of -1 marks a map whose middle
    // entry is not checked.
    const Row &row = rows[id];
    const LumColormap &map = maps[id];
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(map.name, row.name);
    EXPECT_EQ(LumColormapId(row.name), id);
    ASSERT_EQ(map.count, row.count);
    expectColour(map.rgb, row.first[0], row.first[1], row.first[2]);
    if (row.middle[0] >= 0) {
      // The middle entry is count / 2 in integer division, e.g. entry 2 of rainbow's 5 or entry
      // 128 of coolwarm's 257.
      const float *middle = map.rgb + 3 * (map.count / 2);
      expectColour(middle, row.middle[0], row.middle[1], row.middle[2]);
    }
    const float *last = map.rgb + 3 * (map.count - 1);
    expectColour(last, row.last[0], row.last[1], row.last[2]);
    for (int i = 0; i < 3 * map.count; i++) ASSERT_TRUE(map.rgb[i] >= 0 && map.rgb[i] <= 1) << i;
  }
  // Names match case-sensitively, so "Rainbow" finds no map.
  EXPECT_EQ(LumColormapId("Rainbow"), -1);
}

TEST(Colormaps, CubehelixBlueRunsDarkToLightThroughBlues) {
  // Id 8 is cubehelixblue in the table checked above.
  const LumColormap &map = LumColormapTable()[8];
  float previous = -1;
  for (int i = 0; i < map.count; i++) {
    const float *c = map.rgb + 3 * i;
    const float lightness = c[0] + c[1] + c[2];
    // Lightness, the sum of r, g and b, may drop by at most 1e-3 from one entry to the next.
    EXPECT_GE(lightness, previous - 1e-3f) << i;
    previous = lightness;
    // Each component must be a whole number of thousandths.
    for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(c[k] * 1000, std::round(c[k] * 1000)) << i;
  }
  // Entry 50 is the middle of the 101 entries, where blue must dominate.
  const float *mid = map.rgb + 3 * 50;
  EXPECT_GT(mid[2], mid[1]);
  EXPECT_GT(mid[2], mid[0]);
}

// Levels 0 to 4 form four intervals; a value becomes a fraction of that span from its interval and
// its place within it, and that fraction runs across the map's colours.
TEST(Colormaps, LookupPlacesValuesAmongTheLevels) {
  const float levels[] = {0, 1, 2, 3, 4};
  float rgb[3];
  LumColormapLookup(0, levels, 2.0f, rgb);
  expectColour(rgb, 0, 1, 0);
  LumColormapLookup(0, levels, 0.5f, rgb);
  // 0.5 is halfway through the first of four intervals, fraction 0.125, which lands halfway
  // between rainbow's first two entries.
  expectColour(rgb, 0, 0.5f, 1);
  LumColormapLookup(0, levels, -10.0f, rgb);
  // Values outside the levels clamp to the first or last colour.
  expectColour(rgb, 0, 0, 1);
  LumColormapLookup(0, levels, 10.0f, rgb);
  expectColour(rgb, 1, 0, 0);
  const float uneven[] = {0, 10, 11, 12, 100};
  LumColormapLookup(0, uneven, 5.0f, rgb);
  // 5 is halfway between 0 and 10, so it reads like 0.5 above: the level spacing decides, not the
  // spread of the values.
  expectColour(rgb, 0, 0.5f, 1);
  LumColormapLookup(1, levels, 3.0f, rgb);
  // Map 1 is grayscale, white to black over 2 entries: 3 gives fraction 0.75, and 1 - 0.75 = 0.25
  // on each channel.
  expectColour(rgb, 0.25f, 0.25f, 0.25f);
}
} // namespace
