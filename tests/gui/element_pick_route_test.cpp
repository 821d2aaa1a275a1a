// The middle-button element pick in a real window: the viewer hands the nearest vertex to the main window,
// which runs the bottom bar's typed pick, whose report names that vertex.
#include "gl_test_harness.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "lummsh/core/core.h"
#include "render/draw_object.h"

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

using guitest::closeQuietly;
using guitest::GuiTest;
using guitest::openRun;

namespace {
// Two triangles of reference 2 (1 2 4 and 5 8 7) on the unit cube's corners.
const char *const kMesh = "MeshVersionFormatted 2\nDimension 3\nVertices 8\n"
                          "0 0 0 0\n1 0 0 0\n0 1 0 0\n1 1 0 0\n0 0 1 7\n1 0 1 0\n0 1 1 0\n1 1 1 0\n"
                          "Triangles 2\n1 2 4 2\n5 8 7 2\nEnd\n";
} // namespace

TEST_F(GuiTest, ElementPickRunsTheTypedPickOfTheNearestVertex) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("pick.mesh");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kMesh);
  file.close();
  std::vector<LumMeshViewerWidget *> run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  LumMeshViewer *v = w->viewer;
  testing::internal::CaptureStdout();
  LumObject *object = v->displayMesh(path.toLocal8Bit().constData(), "", true);
  v->drawNow();
  testing::internal::GetCapturedStdout();
  ASSERT_NE(object, nullptr);

  LumDrawObject *triangles = v->findObject(7, 2);
  ASSERT_NE(triangles, nullptr);
  const double corner[3] = {1, 1, 0}; // vertex 4, a corner of triangle 1
  double x = 0, y = 0;
  ASSERT_TRUE(v->windowPosition(corner, &x, &y));
  triangles->pickedElement = 0;
  triangles->pickX = static_cast<int>(x);
  triangles->pickY = static_cast<int>(y);
  testing::internal::CaptureStdout();
  v->setEltPicking(triangles);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(w->bottomBar.pickType, 0);
  EXPECT_EQ(w->bottomBar.pickNumber, 4);
  EXPECT_EQ(v->pickedEntityType, 0) << "the vertex report ran";
  EXPECT_EQ(v->pickedEntity, 4);
  EXPECT_NE(out.find(" Vertex                   4 : [1.000000e+00 1.000000e+00 0.000000e+00]   Ref 0\n"),
            std::string::npos)
      << out;
  closeQuietly(run);
}
