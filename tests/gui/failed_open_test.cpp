// A mesh file that fails to open leaves the window as it was: the next curved mesh looks as in a fresh
// window.
#include "gl_test_harness.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <string>

using guitest::console;
using guitest::differingShare;
using guitest::GuiTest;
using guitest::writeText;

namespace {

// A curved patch of the unit sphere facing the viewer: n x n cells of two P2 triangles (2 n^2 > 99, more
// curved elements than a small mesh has), their edge nodes on the sphere.
std::string sphereCapP2(int n) {
  const int side = 2 * n + 1;
  std::string text = "MeshVersionFormatted 2\nDimension 3\nVertices\n" + std::to_string(side * side) + "\n";
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const double a = -0.7 + 1.4 * i / (side - 1), b = -0.7 + 1.4 * j / (side - 1);
      text += std::to_string(std::sin(a) * std::cos(b)) + " " + std::to_string(std::sin(b)) + " " +
              std::to_string(std::cos(a) * std::cos(b)) + " 1\n";
    }
  auto node = [side](int i, int j) { return std::to_string(j * side + i + 1); };
  text += "TrianglesP2\n" + std::to_string(2 * n * n) + "\n";
  for (int j = 0; j < 2 * n; j += 2)
    for (int i = 0; i < 2 * n; i += 2) {
      // Corners, then the nodes of the edges 1-2, 2-3, 3-1.
      text += node(i, j) + " " + node(i + 2, j) + " " + node(i + 2, j + 2) + " " + node(i + 1, j) + " " +
              node(i + 2, j + 1) + " " + node(i + 1, j + 1) + " 1\n";
      text += node(i, j) + " " + node(i + 2, j + 2) + " " + node(i, j + 2) + " " + node(i + 1, j + 1) + " " +
              node(i + 1, j + 2) + " " + node(i, j + 1) + " 1\n";
    }
  return text + "End\n";
}

struct Window {
  LumMeshViewerWidget *w;
  Window() {
    console([&] { w = new LumMeshViewerWidget(lumtest::surfaceFormat(0), 1, 1); });
  }
  ~Window() {
    console([&] { w->close(); });
  }
  void open(const QString &mesh) {
    console([&] { w->openMeshFile(mesh); });
  }
  QImage frame() {
    QImage image;
    console([&] { image = lumtest::grabFrame(*w->viewer); });
    return image;
  }
};

bool isBlank(const QImage &image) {
  const QColor corner = image.pixelColor(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != corner) return false;
  return true;
}

} // namespace

TEST_F(GuiTest, FailedOpenLeavesTheWindowAsItWas) {
  QTemporaryDir folder;
  const std::string cap = sphereCapP2(8);
  const QString curved = writeText(folder, "cap.mesh", cap.c_str());
  const struct Failure {
    const char *what;
    QString path;
  } failures[] = {
      {"a missing file", folder.filePath("nonexist.mesh")},
      {"a file that is not a mesh", writeText(folder, "notes.mesh", "these are not the numbers of a mesh\n")},
      {"a file cut in its elements",
       writeText(folder, "cut.mesh", cap.substr(0, cap.size() * 3 / 4).c_str())},
  };

  Window fresh;
  fresh.open(curved);
  const QImage reference = fresh.frame();
  ASSERT_FALSE(isBlank(reference));
  lumtest::saveFrame(reference, "failed_open_reference.png");

  for (const Failure &f : failures) {
    // In the window that shows the curved mesh, the failure changes nothing.
    fresh.open(f.path);
    EXPECT_EQ(fresh.w->viewer->mesh->Ver.nbr, 17 * 17) << f.what;
    EXPECT_EQ(differingShare(fresh.frame(), reference), 0) << f.what;

    // In a new window, the failure shows nothing, and the curved mesh opened next looks as in the first.
    Window w;
    w.open(f.path);
    EXPECT_TRUE(isBlank(w.frame())) << f.what;
    w.open(curved);
    const QImage after = w.frame();
    EXPECT_LT(differingShare(after, reference), 0.001) << f.what;
    lumtest::saveFrame(after,
                       std::string("failed_open_then_curved_") + std::to_string(&f - failures) + ".png");
  }
}
