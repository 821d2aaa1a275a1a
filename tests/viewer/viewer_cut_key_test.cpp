// The cut-plane key on a freshly opened hexahedral mesh: the first press clips the mesh and labels the plane.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/io/mesh_io.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QTest>
#include <string>

namespace {

using CutKey = ViewerWindow<256>;

// Pixels of `frame` in the rectangle that are clearly darker than the background.
int darkPixels(const QImage &frame, const QRect &area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++)
      if (frame.pixelColor(x, y).lightness() < 128) n++;
  return n;
}

TEST_F(CutKey, FirstPressClipsAndLabelsThePlane) {
  for (int degree : {1, 2}) {
    // Three cells a side: the plane through the centre crosses the middle layer of elements.
    LumObject *block = volumefixtures::hexBlock(3, degree);
    LumStatus status{};
    const std::string name = "box" + std::to_string(degree) + ".meshb";
    ASSERT_EQ(lum_WriteMesh(block, name.c_str(), &status), 0) << status.message;
    lum_FreeInterface(&block);
    capturedOutput([&] { viewer->displayMesh(name.c_str(), "none.sol", true); });
    const QImage before = lumtest::grabFrame(*viewer);
    capturedOutput([&] {
      QTest::keyClick(viewer.get(), Qt::Key_F1);
      lumtest::processEvents(100);
    });
    EXPECT_TRUE(viewer->useCutPlane) << degree;
    EXPECT_FALSE(viewer->cutQuadObjects.isEmpty()) << degree;
    const QImage after = lumtest::grabFrame(*viewer);
    lumtest::saveFrame(after, "cut_key_first_press_" + std::to_string(degree) + ".png");
    // The equation ends at the bottom right corner; the clipped half changes a good part of the picture.
    const QRect corner(after.width() - 40, after.height() - 16, 38, 14);
    EXPECT_EQ(darkPixels(before, corner), 0) << degree;
    EXPECT_GT(darkPixels(after, corner), 0) << degree;
    EXPECT_GT(lumtest::changedPixels(before, after), after.width() * after.height() / 50) << degree;
  }
}

} // namespace
