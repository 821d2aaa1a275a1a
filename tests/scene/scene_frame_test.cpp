// Frames of a scene with a curved P2 surface carrying a scalar field.
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "render/draw_object_types.h"
#include "render/palette.h"
#include "scene/scene_window.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {
using DrawPtr = std::unique_ptr<LumDrawObject>;

// A P2 triangle whose long edge bulges outwards: its midpoint node sits at (0.3, 0.3) instead of (0, 0).
// The field x + y at the nodes, shown in colour with black isolines.
TEST(SceneFrame, CurvedSurfaceWithFieldIsDrawnCurvedAndColoured) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 200, 200, 0));
  DrawPtr tri(LumCreateDrawObject(8, 1));
  LumDrawSolution solution(0);
  LumDrawPalette palette;
  scene.addObject(tri.get());
  scene.addToDrawList(tri.get());
  scene.setSolutionPalette(&palette);
  const double xyz[18] = {-0.8, -0.8, 0, 0.8, -0.8, 0, -0.8, 0.8, 0, 0, -0.8, 0, 0.3, 0.3, 0, -0.8, 0, 0};
  const int nodes[6] = {1, 2, 3, 4, 5, 6};
  const double box[6] = {-1, 1, -1, 1, -1, 1}; // the scene box: centre 0, scale 1/2
  scene.attachData(tri.get(), 6, xyz, 1, nodes, nullptr, box);
  scene.boxCenter[0] = scene.boxCenter[1] = scene.boxCenter[2] = 0;
  scene.scale = 0.5;
  double values[6];
  for (int k = 0; k < 6; k++) values[k] = xyz[3 * k] + xyz[3 * k + 1];
  scene.curSol = 1;
  scene.attachData(&solution, tri.get(), &palette, values, 1, 6, false);
  // A plane that keeps every point: the curved-face stages of llvmpipe clip against the written clip
  // distance even while the frame leaves GL_CLIP_DISTANCE0 disabled.
  scene.trackball.setPlaneEquation(QVector4D(0, 0, 0, -1));
  scene.renderOptions.SolOn = 1;
  scene.renderOptions.IsoOn = 2;
  scene.renderOptions.LineOn = false;
  // Scene units (half the box) to NDC: the scene plane lies 3 units in front of the eye.
  scene.fovy = 2 * std::atan(1.0 / 6.0) * 180 / M_PI;
  const QImage frame = lumtest::grabFrame(scene);
  lumtest::saveFrame(frame, "scene_curved_p2_field.png");
  auto ndc = [&](double x, double y) {
    return lumtest::pixelAt(frame, scene, static_cast<int>((x + 1) / 2 * 200),
                            static_cast<int>((1 - y) / 2 * 200));
  };
  auto background = [](const QColor &c) { return lumtest::colorNear(c, 1, 1, 1, 8); };
  EXPECT_FALSE(background(ndc(0.1, 0.1))) << "between the chord and the curved edge";
  EXPECT_TRUE(background(ndc(0.5, 0.5))) << "outside the curved edge";
  EXPECT_TRUE(background(ndc(-0.95, -0.95)));
  EXPECT_FALSE(background(ndc(-0.6, -0.6)));
  EXPECT_NE(ndc(-0.6, -0.6).rgb(), ndc(0.0, -0.2).rgb()) << "the field colours the face";
}
} // namespace

namespace {
// The picking pass clears to zero whatever the background; Vertex objects not drawn still get their pick
// entry at the running counter.
TEST(SceneFrame, PickingClearAndVertexPickEntries) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 48, 48, 0));
  DrawPtr a(LumCreateDrawObject(0, 1)), b(LumCreateDrawObject(0, 2));
  scene.addObject(a.get());
  scene.addObject(b.get());
  scene.picking = true;
  const QImage frame = lumtest::grabFrame(scene);
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, scene, 24, 24), 0, 0, 0));
  ASSERT_EQ(scene.pickTable.size(), 2u);
  EXPECT_EQ(scene.pickTable[0].base, 1);
  EXPECT_EQ(scene.pickTable[1].base, 1);
  scene.removeObject(a.get());
  scene.removeObject(b.get());
}

TEST(SceneFrame, DrawingAnObjectWithoutDataWarns) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 32, 32, 0));
  DrawPtr tri(LumCreateDrawObject(8, 4));
  scene.addObject(tri.get());
  scene.addToDrawList(tri.get());
  DrawPtr stray(LumCreateDrawObject(7, 3));
  testing::internal::CaptureStdout();
  EXPECT_EQ(scene.drawObject(stray.get(), &scene.program(9)), 0);
  EXPECT_EQ(scene.drawObject(nullptr, &scene.program(9)), 0);
  lumtest::grabFrame(scene); // the drawable holds no elements: skipped silently
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " warning : no attachData to object of type Triangle  with ref 3\n");
  scene.removeObject(tri.get());
}
} // namespace

namespace {
// With identity matrices the scene unit square maps onto the window: the window point at (x, y) picks
// the triangle point whose scene position projects there.
TEST(SceneFrame, PickPointOnTriangle) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 100, 100, 0));
  DrawPtr tri(LumCreateDrawObject(7, 1)), stray(LumCreateDrawObject(7, 2));
  scene.addObject(tri.get());
  const double box[6] = {-1, 1, -1, 1, -1, 1}; // frame centre 0, scale 1/2
  const double corners[9] = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
  scene.attachData(tri.get(), 3, corners, nullptr, box);
  scene.scale = 1.0; // scene units = mesh units
  scene.renderOptions.ModelViewMatrix.setToIdentity();
  scene.renderOptions.ProjectionMatrix.setToIdentity();
  const float a[3] = {-0.5f, -0.5f, 0}, b[3] = {0.5f, -0.5f, 0}, c[3] = {-0.5f, 0.5f, 0}; // buffer frame
  const QVector3D centre = scene.pickPointOnTriangle(stray.get(), 10, 10, a, b, c);
  EXPECT_NEAR(centre.x(), -1.0f / 6, 1e-6);
  // Window (25, 75) is NDC (-0.5, -0.5): mesh (-0.5, -0.5), buffer frame (-0.25, -0.25).
  const QVector3D p = scene.pickPointOnTriangle(tri.get(), 25, 75, a, b, c);
  EXPECT_NEAR(p.x(), -0.25f, 1e-4);
  EXPECT_NEAR(p.y(), -0.25f, 1e-4);
  scene.removeObject(tri.get());
}
} // namespace

namespace {
// A scene with a field draws the colour bar inside its corners, NDC y 0.85 to 0.95.
TEST(SceneFrame, ColourBarInsideItsCorners) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 200, 200, 0));
  LumDrawPalette palette;
  const float levels[5] = {0, 1, 2, 3, 4};
  palette.setLevels(levels);
  scene.setSolutionPalette(&palette);
  scene.initPalettePosition();
  double xyz[12];
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++) xyz[3 * i + k] = scene.paletteCorners[i][k];
  scene.attachData(&palette, 4, xyz, 1, scene.paletteCornerOrder, nullptr, nullptr);
  scene.solutionAttached = true;
  const QImage frame = lumtest::grabFrame(scene);
  lumtest::saveFrame(frame, "scene_colour_bar.png");
  auto ndc = [&](double x, double y) {
    return lumtest::pixelAt(frame, scene, static_cast<int>((x + 1) / 2 * 200),
                            static_cast<int>((1 - y) / 2 * 200));
  };
  auto background = [](const QColor &c) { return lumtest::colorNear(c, 1, 1, 1, 8); };
  EXPECT_FALSE(background(ndc(-0.5, 0.9)));
  EXPECT_FALSE(background(ndc(0.5, 0.9)));
  EXPECT_NE(ndc(-0.5, 0.9).rgb(), ndc(0.5, 0.9).rgb()) << "the colour map runs along the bar";
  EXPECT_TRUE(background(ndc(0.0, 0.7)));
  EXPECT_TRUE(background(ndc(0.0, 0.99)));
  EXPECT_TRUE(background(ndc(0.0, 0.0)));
  scene.removeObject(&palette);
}
} // namespace
