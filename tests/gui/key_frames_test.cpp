// What the window shows after real keys: each key goes through the window system's key path, the event
// loop then runs until no frame or panel refresh is pending, and the picture the window presented last (read
// back as it was swapped to the screen) must be the picture drawn on demand for the same state.
#include "gl_test_harness.h"
#include "gui_fixtures.h"

#include <QTest>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

// A box of nx x ny x nz Q2 hexahedra on [0, 1]^3 in the default node order, the nodes inside each element
// and on its edges raised a little (curved elements), with one scalar field at the vertices.
struct Q2Box {
  std::string mesh, sol;
};

Q2Box q2Box(int nx, int ny, int nz) {
  const int sx = 2 * nx + 1, sy = 2 * ny + 1, sz = 2 * nz + 1;
  auto at = [&](int i, int j, int k) { return (k * sy + j) * sx + i + 1; };
  std::ostringstream mesh, sol;
  mesh << "MeshVersionFormatted 2\nDimension 3\nVertices\n" << sx * sy * sz << "\n";
  sol << "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n" << sx * sy * sz << "\n1 1\n";
  for (int k = 0; k < sz; k++)
    for (int j = 0; j < sy; j++)
      for (int i = 0; i < sx; i++) {
        const double x = double(i) / (sx - 1), y = double(j) / (sy - 1), z = double(k) / (sz - 1);
        const double lift = (i % 2 || j % 2) ? 0.3 / (sz - 1) * std::sin(3.1 * x) * std::sin(3.1 * y) : 0;
        mesh << x << " " << y << " " << z + lift * z << " 0\n";
        sol << std::sin(3 * x) + y * z << "\n";
      }
  // Lattice positions (i, j, k) of the 27 nodes, in the default order.
  static const int kOrder[27][3] = {
      {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}, {1, 0, 0},
      {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 2}, {2, 1, 2}, {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1},
      {2, 2, 1}, {0, 2, 1}, {1, 1, 0}, {1, 1, 2}, {1, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}, {1, 1, 1}};
  mesh << "HexahedraQ2\n" << nx * ny * nz << "\n";
  for (int c = 0; c < nz; c++)
    for (int b = 0; b < ny; b++)
      for (int a = 0; a < nx; a++) {
        for (const auto &p : kOrder) mesh << at(2 * a + p[0], 2 * b + p[1], 2 * c + p[2]) << " ";
        mesh << "1\n";
      }
  mesh << "End\n";
  sol << "End\n";
  return {mesh.str(), sol.str()};
}

class KeyFrames : public guitest::GuiTest {
protected:
  void open(const Q2Box &box) {
    const QString mesh = guitest::writeText(folder, "box.mesh", box.mesh.c_str());
    const QString sol = guitest::writeText(folder, "box.sol", box.sol.c_str());
    run = guitest::openRun(1);
    window = run[0];
    presented = std::make_unique<lumtest::PresentedFrames>(*window->viewer);
    guitest::console([&] {
      ASSERT_NE(
          window->viewer->displayMesh(mesh.toLocal8Bit().constData(), sol.toLocal8Bit().constData(), true),
          nullptr);
    });
    settle();
  }
  void TearDown() override { guitest::closeQuietly(run); }

  // Runs the event loop until no frame and no panel refresh is pending, then a little longer.
  void settle() {
    LumMeshViewer *v = window->viewer;
    EXPECT_TRUE(lumtest::waitFor([&] { return !v->updatePending && !window->pendingRefreshes; }, 60000));
    lumtest::processEvents(100);
  }
  // The picture shown equals the one drawn on demand now; both are saved when they differ.
  void expectShownIsDrawn(const std::string &after) {
    ++steps;
    const QImage shown = presented->last.convertToFormat(QImage::Format_RGB32);
    const QImage drawn = lumtest::grabFrame(*window->viewer).convertToFormat(QImage::Format_RGB32);
    const double share = guitest::differingShare(shown, drawn);
    EXPECT_EQ(share, 0) << "after " << after << " (step " << steps << ")";
    if (share == 0) return;
    lumtest::saveFrame(shown, "key_frames_shown_" + std::to_string(steps) + ".png");
    lumtest::saveFrame(drawn, "key_frames_drawn_" + std::to_string(steps) + ".png");
  }

  QTemporaryDir folder;
  std::vector<LumMeshViewerWidget *> run;
  LumMeshViewerWidget *window = nullptr;
  // What the viewer presented last, read back at each swap.
  std::unique_ptr<lumtest::PresentedFrames> presented;
  int steps = 0;
};

// Printable keys by their character (Shift with capitals), "F1" by its code; after each one, and after the
// window is unmapped and mapped again, the picture shown is the picture of the state.
TEST_F(KeyFrames, EveryKeyShowsItsState) {
  open(q2Box(5, 5, 6));
  const char *const keys[] = {"m", "J",  "j", "m", "m", "P", "a", "l", "F1", "J", "m", "l", "a",
                              "P", "F1", "j", "e", "m", "J", "L", "t", "F1", "T", "l", "m", "F1"};
  for (const char *key : keys) {
    guitest::console([&] {
      if (key[1] == 0)
        QTest::keyClick(window->viewer, key[0], std::isupper(key[0]) ? Qt::ShiftModifier : Qt::NoModifier);
      else
        QTest::keyClick(window->viewer, Qt::Key_F1);
      settle();
    });
    expectShownIsDrawn(std::string("key ") + key);
  }
  const int presentedBefore = presented->count;
  guitest::console([&] {
    window->hide();
    lumtest::waitFor([&] { return !window->viewer->isExposed(); });
    window->show();
    lumtest::waitFor([&] { return window->viewer->isExposed(); });
    settle();
  });
  EXPECT_GT(presented->count, presentedBefore) << "the map drew a frame";
  expectShownIsDrawn("map");
}

} // namespace
