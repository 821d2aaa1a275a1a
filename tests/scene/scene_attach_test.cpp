// Attaching geometry to drawables: registry check, element counts, frames, shrink, Bézier control points.
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "render/geometry_pack.h"
#include "render/palette.h"
#include "scene/scene_window.h"

#include <QOpenGLFunctions_4_0_Core>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
using DrawPtr = std::unique_ptr<LumDrawObject>;

struct SceneAttach : testing::Test {
  LumSceneWindow scene{false};
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(scene, 32, 32, 0));
    gl = lumtest::functions(scene);
    ASSERT_NE(gl, nullptr);
  }
  LumDrawObject *add(int drawType, int ref = 1) {
    owned.emplace_back(LumCreateDrawObject(drawType, ref));
    scene.addObject(owned.back().get());
    return owned.back().get();
  }
  void TearDown() override {
    for (DrawPtr &d : owned) scene.removeObject(d.get());
  }
  std::vector<DrawPtr> owned;
};

TEST_F(SceneAttach, UnregisteredObjectsWarnAndKeepTheirCount) {
  DrawPtr stray(LumCreateDrawObject(8, 2));
  stray->nbrElements = 5;
  const double xyz[18] = {};
  const int nodes[6] = {1, 2, 3, 4, 5, 6};
  const double box[6] = {0, 1, 0, 1, 0, 1};
  char address[32];
  snprintf(address, sizeof address, "%p", static_cast<void *>(stray.get()));
  const std::string warning = std::string(" warning : attachData: object ") + address +
                              " of type TriangleP2  is not present in the scene \n";
  testing::internal::CaptureStdout();
  scene.attachData(stray.get(), 6, xyz, 1, nodes, nullptr, box);
  scene.attachData(stray.get(), 6, reinterpret_cast<const float *>(xyz), 1, nodes, nullptr, box);
  scene.attachData(stray.get(), 6, xyz, nullptr, box);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), warning + warning + warning);
  EXPECT_EQ(stray->nbrElements, 5);
}

TEST_F(SceneAttach, SoupOfSevenCornersGivesTwoTriangles) {
  LumDrawObject *soup = add(7);
  double xyz[21];
  for (int i = 0; i < 21; i++) xyz[i] = (i * 7) % 5 * 0.25;
  scene.attachData(soup, 7, xyz, nullptr, nullptr);
  EXPECT_EQ(soup->nbrElements, 2);
  EXPECT_EQ(scene.buffers.value(soup)->nbrElements, 2);
}

TEST_F(SceneAttach, ElementFormWithoutVerticesOnlySetsTheCount) {
  LumDrawObject *tri = add(7);
  scene.attachData(tri, 0, static_cast<const double *>(nullptr), 4, nullptr, nullptr, nullptr);
  EXPECT_EQ(tri->nbrElements, 4);
  EXPECT_EQ(scene.buffers.value(tri)->vaoHandle.get(), 0u);
}

// Shrink of the soup records: factor 0.5 in mode 0 moves each corner halfway to its triangle's centroid;
// factor 1 and a mode that excludes unlinked triangles leave them.
TEST_F(SceneAttach, ShrinkMovesCornersTowardsTheCentroid) {
  struct Case {
    float factor;
    int mode;
    double expectedShare; // share of the way to the centroid
  } cases[] = {{0.5f, 0, 0.5}, {1.0f, 0, 0.0}, {0.5f, 2, 0.0}, {0.5f, 1, 0.5}, {0.25f, 0, 0.75}};
  const double box[6] = {-0.5, 0.5, -0.5, 0.5, -0.5, 0.5}; // identity frame
  for (const Case &c : cases) {
    LumDrawObject *soup = add(40);
    scene.renderOptions.ShrinkSiz = c.factor;
    scene.renderOptions.ShrinkMod = c.mode;
    double records[15] = {0, 0, 0, 1, 0, 0.3, 0, 0, 0, 1, 0, 0.3, 0, 0, 0};
    const double original[15] = {0, 0, 0, 1, 0, 0.3, 0, 0, 0, 1, 0, 0.3, 0, 0, 0};
    const double centroid[3] = {0.1, 0.1, 0.0};
    scene.attachData(soup, nullptr, 3, records, nullptr, box);
    for (int k = 0; k < 3; k++)
      for (int d = 0; d < 3; d++)
        EXPECT_NEAR(records[5 * k + d],
                    original[5 * k + d] + (centroid[d] - original[5 * k + d]) * c.expectedShare, 1e-12)
            << "factor " << c.factor << " mode " << c.mode;
    EXPECT_EQ(records[3], 1);
    EXPECT_EQ(soup->nbrElements, 1);
  }
}

// A P2 triangle whose first edge node is lifted by h: its control point is lifted by 2h, the others stay,
// and everything is in the frame of the box (centre 0.5, scale 1).
TEST_F(SceneAttach, CurvedTriangleUploadsBezierControlPointsInFrameUnits) {
  LumDrawObject *tri = add(8);
  const double h = 0.2;
  const double xyz[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0, h, 0.5, 0.5, 0, 0, 0.5, 0};
  const int nodes[6] = {1, 2, 3, 4, 5, 6};
  const double box[6] = {0, 1, 0, 1, 0, 1};
  scene.attachData(tri, 6, xyz, 1, nodes, nullptr, box);
  EXPECT_EQ(tri->nbrElements, 1);
  LumBufferObject *buffer = scene.buffers.value(tri);
  gl = lumtest::functions(scene);
  const std::vector<float> control = lumtest::readBufferFloats(gl, buffer->vbo[0].get(), 18);
  ASSERT_EQ(control.size(), 18u);
  const double expected[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0, 2 * h, 0.5, 0.5, 0, 0, 0.5, 0};
  for (int i = 0; i < 18; i++) EXPECT_NEAR(control[i], expected[i] - 0.5, 1e-6) << i;
}

// The palette keeps its coordinates: identity frame.
TEST_F(SceneAttach, PaletteUsesTheIdentityFrame) {
  owned.emplace_back(new LumDrawPalette());
  LumDrawObject *palette = owned.back().get();
  ASSERT_EQ(palette->drawType, 33);
  scene.addObject(palette);
  const double xyz[12] = {-0.9, 0.85, 0, -0.3, 0.85, 0, -0.3, 0.95, 0, -0.9, 0.95, 0};
  const int nodes[4] = {1, 2, 3, 4};
  scene.attachData(palette, 4, xyz, 1, nodes, nullptr, nullptr);
  LumBufferObject *buffer = scene.buffers.value(palette);
  gl = lumtest::functions(scene);
  const std::vector<float> stored = lumtest::readBufferFloats(gl, buffer->vbo[0].get(), 12);
  ASSERT_EQ(stored.size(), 12u);
  for (int i = 0; i < 12; i++) EXPECT_NEAR(stored[i], xyz[i], 1e-6) << i;
}

TEST_F(SceneAttach, PointAndOutlinesOnlyForTheirTypes) {
  LumDrawObject *vertex = add(0), *tri = add(7), *bbox = add(31), *plane = add(30);
  const double point[3] = {2, 3, 4};
  const double box[6] = {0, 1, 0, 1, 0, 1};
  const float equation[4] = {1, 0, 0, -0.5f};
  const double *noBox = nullptr;
  scene.attachData(vertex, point, noBox);
  scene.attachData(tri, point, noBox);
  scene.attachData(bbox, box);
  scene.attachData(tri, box);
  scene.attachData(plane, box, equation);
  EXPECT_NE(scene.buffers.value(vertex)->vaoHandle.get(), 0u);
  EXPECT_EQ(scene.buffers.value(tri)->vaoHandle.get(), 0u);
  EXPECT_EQ(scene.buffers.value(bbox)->nbrElements, 12);
  EXPECT_GT(scene.buffers.value(plane)->nbrElements, 0);
  EXPECT_EQ(vertex->nbrElements, 0);
}
} // namespace
