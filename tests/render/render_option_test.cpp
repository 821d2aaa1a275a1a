/*
 * Checks the default state of LumRenderOption and that a copy of it stands on its own. The
 * defaults pin identity matrices, the render and edge modes, which switches start on or off,
 * cutoffs at plus and minus infinity, sizes, opacity and the grey default colour. The copy test
 * checks that the user colour table belongs to each copy and that two mode fields are a single
 * byte.
 */
#include "render/render_option.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {
TEST(RenderOption, DefaultsShowShadedGreyFacesWithThinBlackEdges) {
  const LumRenderOption o;
  EXPECT_TRUE(o.ModelViewMatrix.isIdentity() && o.ProjectionMatrix.isIdentity());
  EXPECT_TRUE(o.ViewportMatrix.isIdentity() && o.CutPlaneMatrix.isIdentity());
  EXPECT_EQ(o.RenMod, 7);
  // The mode sits in bits 1 to 3 of RenMod: 7 >> 1 = 3, and 3 & 7 = 3.
  EXPECT_EQ((o.RenMod >> 1) & 7, 3);
  EXPECT_EQ(o.RenEdgMod, 7);
  EXPECT_TRUE(o.LineOn && o.PalOn && o.ShowCut && o.TextOn && o.ShowNumber && o.LineSurfOn);
  EXPECT_TRUE(o.CutoffDiscardOn && o.PntSolFilOn && o.PolygonNormalOn);
  EXPECT_FALSE(o.TransOn || o.TransDepthOn || o.TessOn || o.MetOn || o.JacOn || o.JacIsoOn || o.ValOn);
  EXPECT_FALSE(o.CADBoxOn || o.CheckInOut || o.DiscardUnPicked || o.HideSurfOn || o.HideVolOn || o.AxisOn);
  EXPECT_FALSE(o.DrawPickedNormals || o.LogPalOn || o.CutoffBelowOn || o.CutoffAboveOn);
  EXPECT_FALSE(o.HideSolSurfOn || o.HideSolVolOn || o.BlackBackground || o.EdgeOn || o.CornerOn);
  EXPECT_FALSE(o.EllipsMetOn || o.DrawAllNormals || o.DrawVerNormals);
  EXPECT_EQ(o.ShaMod, 0);
  EXPECT_EQ(o.IsoOn, 0);
  EXPECT_EQ(o.SolOn, 0);
  // Cutoffs at the infinities mean that no finite value lies below or above them.
  EXPECT_EQ(o.CutoffBelowVal, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(o.CutoffAboveVal, std::numeric_limits<double>::infinity());
  EXPECT_EQ(o.ShrinkSiz, 1.0f);
  EXPECT_EQ(o.ShrinkMod, 0);
  EXPECT_EQ(o.WireSiz, 0.25f);
  EXPECT_EQ(o.IsoSiz, 0.75f);
  EXPECT_EQ(o.PointSize, 8.0f);
  EXPECT_EQ(o.TessLevel, 4);
  EXPECT_EQ(o.OpacityValue, 0.3f);
  EXPECT_EQ(o.RGBdefault[0], 0.85);
  EXPECT_EQ(o.RGBdefault[1], 0.85);
  EXPECT_EQ(o.RGBdefault[2], 0.85);
  EXPECT_EQ(o.refColors.count, 0);
  EXPECT_TRUE(o.refColors.rgb.empty());
}

// Each copy of the options owns its user colours: freeing or changing the original leaves the copy whole.
TEST(RenderOption, CopiesOwnTheUserColourTable) {
  auto o = std::make_unique<LumRenderOption>();
  o->refColors.count = 1;
  o->refColors.rgb = {1, 2, 3};
  // The copy is taken before the original is changed and destroyed, yet it must still read 1, 2,
  // 3.
  const LumRenderOption copy = *o;
  o->refColors.rgb[0] = 200;
  o.reset();
  EXPECT_EQ(copy.refColors.rgb, (std::vector<int>{1, 2, 3}));
  // One byte is enough for TessLevel, since LumTessLevel clamps levels to at most 125.
  EXPECT_EQ(sizeof(copy.ShaMod), 1u);
  EXPECT_EQ(sizeof(copy.TessLevel), 1u);
}
} // namespace
