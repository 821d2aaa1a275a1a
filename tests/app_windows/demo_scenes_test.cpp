// The demo scenes in real windows: what each builds, and what its picture shows.
#include "app/demo_scenes.h"
#include "gl_test_harness.h"
#include "render/draw_types.h"
#include "scene/scene_window.h"
#include "viewer/mesh_viewer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <set>
#include <string>

namespace {

QImage frameOf(LumDemoScene &scene, const char *file) {
  int w = 0, h = 0;
  const std::vector<unsigned char> rgba = lumRenderFrameRGBA(scene.viewer(), &w, &h);
  QImage image(rgba.data(), w, h, w * 4, QImage::Format_RGBA8888);
  QImage copy = image.copy();
  lumtest::saveFrame(copy, file);
  return copy;
}

// Distinct hues (in steps of 10 degrees) among the saturated pixels: a field shows many, grey shapes none.
int hueCount(const QImage &image) {
  std::set<int> hues;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      const QColor c = image.pixelColor(x, y);
      if (c.hsvSaturation() > 120 && c.value() > 80) hues.insert(c.hsvHue() / 10);
    }
  return static_cast<int>(hues.size());
}

TEST(DemoScenes, BasicAndFullDemosHoldTheirElementsAndFields) {
  for (bool full : {false, true}) {
    std::unique_ptr<LumDemoScene> scene = launchDemo(lumtest::surfaceFormat(0), full);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->countOfType(LUM_DRAW_SOLUTION), full ? 20 : 2);
    // Each curved element: the outer drawable and its inner one.
    for (int type :
         {LUM_DRAW_EDGE_P2, LUM_DRAW_EDGE_P3, LUM_DRAW_EDGE_P4, LUM_DRAW_TRIANGLE_P2, LUM_DRAW_TRIANGLE_P3,
          LUM_DRAW_TRIANGLE_P4, LUM_DRAW_QUAD_Q2, LUM_DRAW_QUAD_Q3, LUM_DRAW_QUAD_Q4})
      EXPECT_EQ(scene->countOfType(type), 2) << LumDrawTyp2Name(type);
    EXPECT_EQ(scene->viewer().solutionDegree, full ? 10 : 1);
    EXPECT_EQ(scene->viewer().renderOptions.TessLevel, 125);

    // The picture at the demo's own level; the next frame shows the same.
    const QImage frame = frameOf(*scene, full ? "demo_full.png" : "demo_basic.png");
    EXPECT_GT(hueCount(frame), full ? 12 : 4);
    EXPECT_EQ(frameOf(*scene, full ? "demo_full_next.png" : "demo_basic_next.png"), frame);
  }
}

TEST(DemoScenes, PolygonDemoDrawsThePentagonOutline) {
  std::unique_ptr<LumDemoScene> scene = launchPolygonsDemo(lumtest::surfaceFormat(0));
  ASSERT_TRUE(scene);
  const int polygon = LUM_DRAW_POLYGON;
  ASSERT_EQ(scene->countOfType(polygon), 2);
  const LumMeshViewer &v = scene->viewer();
  int inner = 0;
  for (LumDrawObject *obj : v.objects.value(polygon).values())
    if (obj->ref == 0) inner = obj->nbrElements;
  EXPECT_EQ(inner, 3);
  const QImage frame = frameOf(*scene, "demo_poly.png");
  LumMeshViewer &viewer = scene->viewer();
  // The darkest pixel within two pixels of a point of the plane z = 0.
  auto darkest = [&](double x, double y) {
    const double p[3] = {x, y, 0};
    double px = 0, py = 0;
    EXPECT_TRUE(viewer.windowPosition(p, &px, &py));
    const double r = frame.width() / static_cast<double>(viewer.width());
    int least = 255;
    for (int dy = -2; dy <= 2; dy++)
      for (int dx = -2; dx <= 2; dx++) {
        const int ix = static_cast<int>(px * r) + dx, iy = static_cast<int>(py * r) + dy;
        if (ix >= 0 && iy >= 0 && ix < frame.width() && iy < frame.height())
          least = std::min(least, qGray(frame.pixel(ix, iy)));
      }
    return least;
  };
  const int face = darkest(0.9, 0.6);
  EXPECT_LT(face, 250) << "the pentagon is drawn";
  // Outline edges are drawn; the two inner diagonals are not.
  EXPECT_LT(darkest(0.5, 0.0), face - 60);
  EXPECT_LT(darkest(1.65, 0.85), face - 60);
  EXPECT_GE(darkest(0.575, 0.5), face - 10);
  EXPECT_GE(darkest(1.25, 0.65), face - 10);
}

} // namespace
