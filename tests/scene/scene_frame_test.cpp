// Frames of a scene with a curved P2 surface carrying a scalar field.
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "render/draw_object_types.h"
#include "render/palette.h"
#include "scene/scene_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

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

// A field on many curved patches is read at each patch's own element: a grid of 24 x 24 squares, two P2
// triangles each, with the field x constant on every element, runs from the low colour on the left to the
// high colour on the right. (Software rasterizers that number tessellated patches per batch once showed the
// first elements' values everywhere.)
TEST(SceneFrame, FieldOnManyCurvedPatchesFollowsItsElements) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 240, 240, 0));
  DrawPtr tri(LumCreateDrawObject(8, 1));
  LumDrawSolution solution(0);
  LumDrawPalette palette;
  scene.addObject(tri.get());
  scene.addToDrawList(tri.get());
  scene.setSolutionPalette(&palette);
  constexpr int n = 24, side = 2 * n + 1;
  std::vector<double> xyz;
  for (int j = 0; j < side; j++)
    for (int i = 0; i < side; i++)
      xyz.insert(xyz.end(), {-0.9 + 1.8 * i / (side - 1), -0.9 + 1.8 * j / (side - 1), 0});
  auto node = [](int i, int j) { return j * side + i + 1; };
  std::vector<int> nodes;
  std::vector<double> values;
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      const int a = node(2 * i, 2 * j), b = node(2 * i + 2, 2 * j), c = node(2 * i + 2, 2 * j + 2),
                d = node(2 * i, 2 * j + 2);
      nodes.insert(nodes.end(),
                   {a, b, c, node(2 * i + 1, 2 * j), node(2 * i + 2, 2 * j + 1), node(2 * i + 1, 2 * j + 1)});
      nodes.insert(nodes.end(),
                   {a, c, d, node(2 * i + 1, 2 * j + 1), node(2 * i + 1, 2 * j + 2), node(2 * i, 2 * j + 1)});
      values.insert(values.end(), 12, (i + 0.5) / n);
    }
  const double box[6] = {-1, 1, -1, 1, -1, 1};
  scene.attachData(tri.get(), side * side, xyz.data(), 2 * n * n, nodes.data(), nullptr, box);
  scene.boxCenter[0] = scene.boxCenter[1] = scene.boxCenter[2] = 0;
  scene.scale = 0.5;
  scene.curSol = 1;
  scene.attachData(&solution, tri.get(), &palette, values.data(), 2 * n * n, 6, false);
  scene.trackball.setPlaneEquation(QVector4D(0, 0, 0, -1));
  scene.renderOptions.SolOn = 1;
  scene.renderOptions.LineOn = false;
  scene.fovy = 2 * std::atan(1.0 / 6.0) * 180 / M_PI;
  const QImage frame = lumtest::grabFrame(scene);
  auto at = [&](double x, double y) {
    return lumtest::pixelAt(frame, scene, static_cast<int>((x + 1) / 2 * 240),
                            static_cast<int>((1 - y) / 2 * 240));
  };
  for (double y : {-0.7, 0.0, 0.7}) {
    const QColor left = at(-0.85, y), right = at(0.85, y);
    EXPECT_GT(left.blue(), left.red() + 100) << "y " << y << ": " << left.name().toStdString();
    EXPECT_GT(right.red(), right.blue() + 100) << "y " << y << ": " << right.name().toStdString();
    EXPECT_EQ(at(-0.3, y).rgb(), at(-0.3, -y).rgb()) << "the field does not depend on y";
  }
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
  scene.renderOptions.SolOn = 1; // the bar shows the palette of a field that is coloured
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

namespace {
// Straight and curved faces across x = 0 with the default cut plane (1, 0, 0, 0): whole while the cut
// plane is off, only the half x < 0 kept while it is on.
TEST(SceneFrame, DefaultPlaneClipsOnlyWithTheCutPlaneOn) {
  for (int type : {7, 8}) {
    for (bool cut : {false, true}) {
      LumSceneWindow scene(false);
      ASSERT_TRUE(lumtest::openWindow(scene, 200, 200, 0));
      DrawPtr tri(LumCreateDrawObject(type, 1));
      scene.addObject(tri.get());
      scene.addToDrawList(tri.get());
      const double xyz[18] = {-0.8, -0.8, 0, 0.8, -0.8, 0, -0.8, 0.8, 0, 0, -0.8, 0, 0, 0, 0, -0.8, 0, 0};
      const int nodes[6] = {1, 2, 3, 4, 5, 6};
      const double box[6] = {-1, 1, -1, 1, -1, 1};
      scene.attachData(tri.get(), 6, xyz, 1, nodes, nullptr, box);
      scene.scale = 0.5;
      scene.useCutPlane = cut;
      scene.fovy = 2 * std::atan(1.0 / 6.0) * 180 / M_PI; // scene units (half the box) to NDC
      const QImage frame = lumtest::grabFrame(scene);
      auto background = [&](int x, int y) {
        return lumtest::colorNear(lumtest::pixelAt(frame, scene, x, y), 1, 1, 1, 8);
      };
      EXPECT_FALSE(background(40, 150)) << type << " left of x = 0";
      EXPECT_EQ(background(130, 160), cut) << type << " right of x = 0";
      EXPECT_TRUE(background(170, 40)) << type;
      scene.removeObject(tri.get());
    }
  }
}
} // namespace

namespace {
// In the pick pass drawn vertices take identifiers from the running counter, so the elements drawn
// after them start where the vertices end.
TEST(SceneFrame, DrawnVerticesTakeTheirOwnPickIdentifiers) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 48, 48, 0));
  DrawPtr a(LumCreateDrawObject(0, 1)), b(LumCreateDrawObject(0, 2)), tri(LumCreateDrawObject(7, 1));
  const double xyz[9] = {0, 0, 0, 0.5, 0, 0, 0, 0.5, 0};
  const int nodes[3] = {1, 2, 3};
  for (LumDrawObject *obj : {a.get(), b.get(), tri.get()}) {
    scene.addObject(obj);
    scene.addToDrawList(obj);
  }
  scene.attachData(a.get(), 3, xyz, 0, nullptr, nullptr, nullptr);
  scene.attachData(b.get(), 2, xyz, 0, nullptr, nullptr, nullptr);
  scene.attachData(tri.get(), 3, xyz, 1, nodes, nullptr, nullptr);
  scene.DisPntOn = true;
  scene.picking = true;
  lumtest::grabFrame(scene);
  ASSERT_EQ(scene.pickTable.size(), 3u);
  std::map<LumDrawObject *, int> base;
  for (const LumPickEntry &e : scene.pickTable) base[e.obj] = e.base;
  const int first = std::min(base[a.get()], base[b.get()]);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(std::abs(base[a.get()] - base[b.get()]), base[a.get()] < base[b.get()] ? 3 : 2);
  EXPECT_EQ(base[tri.get()], 6) << "after the five vertices";
  EXPECT_EQ(scene.pickCounter, 7u);
  for (LumDrawObject *obj : {a.get(), b.get(), tri.get()}) scene.removeObject(obj);
}
} // namespace
