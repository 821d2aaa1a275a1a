// Attaching fields: argument checks, degrees, palettes fitted to the field, shared palettes.
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "render/draw_object_types.h"
#include "render/palette.h"
#include "scene/scene_window.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
using DrawPtr = std::unique_ptr<LumDrawObject>;

// One window with curved triangles attached (two P2 triangles sharing an edge), ready for fields.
struct SceneFields : testing::Test {
  LumSceneWindow scene{false};
  std::vector<DrawPtr> owned;
  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(scene, 32, 32, 0));
    scene.curSol = 1;
  }
  void TearDown() override {
    for (DrawPtr &d : owned)
      if (scene.buffers.contains(d.get())) scene.removeObject(d.get());
  }
  LumDrawObject *curvedTriangles(int ref = 1) {
    owned.emplace_back(LumCreateDrawObject(8, ref));
    LumDrawObject *tri = owned.back().get();
    scene.addObject(tri);
    const double xyz[3 * 9] = {0, 0,   0,   1, 0, 0,   0, 1, 0,   1, 1,   0, 0.5, 0,
                               0, 0.5, 0.5, 0, 0, 0.5, 0, 1, 0.5, 0, 0.5, 1, 0};
    const int nodes[12] = {1, 2, 3, 5, 6, 7, 2, 4, 3, 8, 9, 6};
    scene.attachData(tri, 9, xyz, 2, nodes, nullptr, nullptr);
    return tri;
  }
};

TEST_F(SceneFields, MissingArgumentsPrintTheirLines) {
  LumDrawSolution solution(0);
  LumDrawJacobian jacobian(0);
  LumDrawObject *tri = curvedTriangles();
  const double values[12] = {};
  testing::internal::CaptureStdout();
  scene.attachData(static_cast<LumDrawSolution *>(nullptr), tri, nullptr, values, 2, 6, false);
  scene.attachData(static_cast<LumDrawJacobian *>(nullptr), nullptr, nullptr, values, 2, 6);
  scene.attachData(&solution, nullptr, nullptr, values, 2, 6, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "please provide a LumDrawObject and a LumDrawSolution\nplease provide a LumDrawSolution\n"
            "please provide a LumDrawObject and a LumDrawJacobian\nplease provide  a LumDrawJacobian\n"
            "please provide a LumDrawObject\n"
            "please provide a LumDrawObject and a LumDrawSolution\nplease provide a LumDrawObject\n");
  (void)jacobian;
}

TEST_F(SceneFields, SolutionWithoutShownFamilyChangesNothing) {
  LumDrawSolution solution(0);
  LumDrawObject *tri = curvedTriangles();
  scene.curSol = 0;
  const double values[2] = {1, 2};
  testing::internal::CaptureStdout();
  scene.attachData(&solution, tri, nullptr, values, 2, 1, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(scene.solutionAttached);
  EXPECT_TRUE(scene.solutionObjects.isEmpty());
}

TEST_F(SceneFields, SwappedArgumentsAndBadCountsAreRefused) {
  LumDrawSolution solution(0);
  LumDrawValue value(0);
  LumDrawObject *tri = curvedTriangles();
  scene.addObject(&solution);
  const double values[12] = {};
  char a[32], b[32];
  snprintf(a, sizeof a, "%p", static_cast<void *>(tri));
  snprintf(b, sizeof b, "%p", static_cast<void *>(&solution));
  testing::internal::CaptureStdout();
  scene.attachData(reinterpret_cast<LumDrawValue *>(tri), &solution, nullptr, values, 2, 6);
  scene.attachData(&value, tri, nullptr, values, 3, 6);
  scene.attachData(&value, tri, nullptr, values, 2, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(" warning : attachData: value object ") + a + " is of type TriangleP2  and object " +
                b + " is of type Solution  : these types are not compatible or not in the right order\n" +
                " Invalid number of entities for value object 3 != 2\n" +
                " Invalid number of nodes for value object\n");
  EXPECT_TRUE(scene.valueObjects.isEmpty());
  scene.removeObject(&solution);
}

// Degree 0 (one value per element): no conversion, the palette spans the raw values; a palette made for a
// drawable given none belongs to the window, not to the window's own palettes.
TEST_F(SceneFields, ElementValuesOwnPaletteSpansTheValues) {
  LumDrawValue value(0);
  LumDrawObject *tri = curvedTriangles();
  const double values[2] = {-1.0, 3.0};
  scene.attachData(&value, tri, nullptr, values, 2, 1);
  EXPECT_TRUE(scene.valueAttached);
  EXPECT_EQ(scene.valueObjects.value(tri), &value);
  LumDrawPalette *palette = tri->getValPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_FLOAT_EQ(palette->levels[0], -1.0f);
  EXPECT_FLOAT_EQ(palette->levels[4], 3.0f);
  EXPECT_EQ(scene.valuePalette, nullptr);
  LumBufferObject *buffer = scene.buffers.value(tri);
  EXPECT_EQ(buffer->valDeg, 0);
  EXPECT_EQ(buffer->valPalette, palette);
  EXPECT_TRUE(buffer->texvalInit);
  scene.removeObject(tri);
  EXPECT_EQ(tri->getValPalette(), nullptr);
}

// A P2 field rising from 0 to 1 along an edge with 0.9 at its midpoint overshoots 1 inside the edge
// (about 1.056): the levels cover the Bézier field, beyond the node values.
TEST_F(SceneFields, CurvedSolutionPaletteCoversTheBezierField) {
  LumDrawSolution solution(0);
  LumDrawObject *tri = curvedTriangles();
  LumDrawPalette palette;
  // Per element: vertex values 0, 1, 0, then the edge values 0.9 (first edge), 0.5, 0.
  const double values[12] = {0, 1, 0, 0.9, 0.5, 0, 0, 1, 0, 0.9, 0.5, 0};
  scene.attachData(&solution, tri, &palette, values, 2, 6, false);
  EXPECT_TRUE(scene.solutionAttached);
  EXPECT_TRUE(scene.solutionShown);
  EXPECT_EQ(scene.solutionDegree, 2);
  EXPECT_EQ(scene.buffers.value(tri)->solDeg, 2);
  EXPECT_EQ(tri->getPalette(), &palette);
  EXPECT_LE(palette.levels[0], 0.0f);
  EXPECT_GT(palette.levels[4], 1.03f);
  EXPECT_LT(palette.levels[4], 1.3f); // not the raw control value
}

// One node at 3e38: the Bézier control value of its edge, 6e38, is beyond the floats. The field goes up
// divided by 2^28, and the levels still reach the field's maximum, 3e38 at the node, not the largest float.
TEST_F(SceneFields, CurvedSolutionNearTheLargestFloatIsScaledForUpload) {
  LumDrawSolution solution(0);
  LumDrawObject *tri = curvedTriangles();
  LumDrawPalette palette;
  const double values[12] = {0, 0, 0, 3e38, 0, 0, 0, 1, 0, 0.5, 0.5, 0};
  scene.attachData(&solution, tri, &palette, values, 2, 6, false);
  EXPECT_EQ(scene.buffers.value(tri)->solScale, std::ldexp(1.0f, 28));
  EXPECT_EQ(palette.levels[0], 0.0f);
  EXPECT_GE(palette.levels[4], 3e38f);
  EXPECT_LT(palette.levels[4], 3.1e38f);
  // An ordinary field is uploaded as it is.
  const double small[12] = {0, 1, 0, 0.9, 0.5, 0, 0, 1, 0, 0.9, 0.5, 0};
  scene.attachData(&solution, tri, &palette, small, 2, 6, false);
  EXPECT_EQ(scene.buffers.value(tri)->solScale, 1.0f);
}

TEST_F(SceneFields, SharedPaletteWithSavedLevelsSpansBothRanges) {
  LumDrawSolution first(0), second(0);
  LumDrawObject *a = curvedTriangles(1), *b = curvedTriangles(2);
  LumDrawPalette palette;
  scene.setSolutionPalette(&palette);
  const double low[2] = {-2, 1}, high[2] = {0, 5};
  scene.attachData(&first, a, &palette, low, 2, 1, true);
  scene.attachData(&second, b, &palette, high, 2, 1, true);
  EXPECT_FLOAT_EQ(palette.levels[0], -2.0f);
  EXPECT_FLOAT_EQ(palette.levels[4], 5.0f);
  EXPECT_EQ(scene.buffers.value(b)->solPalette, &palette);
  scene.removeObject(&palette);
}

TEST_F(SceneFields, DetachingClearsTheBufferPalette) {
  LumDrawSolution solution(0);
  LumDrawObject *tri = curvedTriangles();
  LumDrawPalette palette;
  const double values[2] = {1, 2};
  scene.attachData(&solution, tri, &palette, values, 2, 1, false);
  EXPECT_EQ(scene.buffers.value(tri)->solPalette, &palette);
  scene.attachData(&solution, tri, nullptr, nullptr, 2, 1, false);
  EXPECT_EQ(scene.buffers.value(tri)->solPalette, nullptr);
}
} // namespace
