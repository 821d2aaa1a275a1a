// Vertex numbers and the displayed-vertex list in a real window: key P on a cloud of vertices and on a
// surface, the numbers of a picked element, the walk order of the displayed vertices, the edge lengths per
// vertex, and what the labels look like.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_types.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QImage>
#include <QTest>
#include <string>
#include <vector>

namespace {

using namespace volumefixtures;

int redPixels(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 150 && c.green() < 90 && c.blue() < 90;
    }
  return n;
}

class ViewerLabels : public ViewerWindow<256> {
protected:
  void show(LumObject *object) {
    capturedOutput([&] { viewer->lum_displayObject(object, false); });
    viewer->resetView();
  }
  std::string pressP() {
    return capturedOutput([&] {
      QTest::keyClick(viewer.get(), 'P', Qt::ShiftModifier);
      lumtest::processEvents();
    });
  }
};

TEST_F(ViewerLabels, KeyPOnACloudOfVerticesTogglesEveryNumber) {
  show(makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  pressP();
  EXPECT_TRUE(viewer->AllNumPntOn);
  pressP();
  EXPECT_FALSE(viewer->AllNumPntOn);
}

TEST_F(ViewerLabels, KeyPOnASurfaceNumbersItsDisplayedVerticesOnly) {
  LumObject *object = makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  addElements(object, LUM_TYP_TRI, {{1, 2, 3, 1}, {2, 4, 3, 1}});
  show(object);
  const int before = redPixels(lumtest::grabFrame(*viewer));
  const std::string out = pressP();
  EXPECT_TRUE(viewer->SrfNumPntOn);
  EXPECT_FALSE(viewer->AllNumPntOn);
  EXPECT_NE(out.find("           4 number vertices to display \n"), std::string::npos) << out;
  const QImage frame = lumtest::grabFrame(*viewer);
  lumtest::saveFrame(frame, "vertex_numbers.png");
  EXPECT_GT(redPixels(frame), before + 20);
  // The master switch off: no number at all.
  viewer->renderOptions.ShowNumber = false;
  EXPECT_LE(redPixels(lumtest::grabFrame(*viewer)), before);
}

TEST_F(ViewerLabels, APickedP2TriangleShowsItsSixNodes) {
  LumObject *object = makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}});
  addElements(object, 13, {{1, 2, 3, 4, 5, 6, 1}});
  show(object);
  viewer->pickedEntity = 1;
  viewer->pickedEntityType = LUM_DRAW_TRIANGLE_P2;
  EXPECT_EQ(viewer->pickedEntityVertices(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  viewer->pickedEntity = 2;
  EXPECT_TRUE(viewer->pickedEntityVertices().empty());
}

// Surfaces degree by degree (triangles, then quadrilaterals), then edges; a hidden reference adds nothing.
TEST_F(ViewerLabels, DisplayedVerticesFollowTheWalkOrderWithoutHiddenReferences) {
  LumObject *object = makeObject({{0, 0, 0},
                                  {1, 0, 0},
                                  {0, 1, 0},
                                  {1, 1, 0},
                                  {2, 0, 0},
                                  {2, 1, 0},
                                  {3, 0, 0},
                                  {3, 1, 0},
                                  {0.5, 0, 0},
                                  {0.5, 0.5, 0},
                                  {0, 0.5, 0}});
  addElements(object, 13, {{1, 2, 3, 9, 10, 11, 1}});             // P2 triangle
  addElements(object, LUM_TYP_QUA, {{2, 5, 6, 4, 1}});            // quadrilateral
  addElements(object, LUM_TYP_TRI, {{5, 7, 6, 1}, {7, 8, 6, 2}}); // triangles of references 1 and 2
  addElements(object, LUM_TYP_EDG, {{3, 4, 1}});
  show(object);
  viewer->renderOptions.EdgeOn = true;
  viewer->updateEdgeVisibility();
  viewer->computeDisplayedVertices();
  EXPECT_EQ(std::vector<int>(viewer->mesh->lstVerDisplay,
                             viewer->mesh->lstVerDisplay + viewer->mesh->nbrVerDisplay),
            (std::vector<int>{5, 7, 6, 8, 2, 4, 1, 3, 9, 10, 11}));
  // Hide reference 2 of the triangles: vertex 8 goes.
  LumDrawObject *all =
      viewer->surfaceObjects.value(LumSceneWindow::allReferencesSurfaceKey(LUM_TYP_TRI), nullptr);
  ASSERT_NE(all, nullptr);
  for (int i = 0; i < all->getNbrObjects(); i++)
    if (all->getObjectsList()[i]->ref == 2) all->getObjectsList()[i]->visible = false;
  viewer->resetDisplayedVertices();
  viewer->computeDisplayedVertices();
  EXPECT_EQ(std::vector<int>(viewer->mesh->lstVerDisplay,
                             viewer->mesh->lstVerDisplay + viewer->mesh->nbrVerDisplay),
            (std::vector<int>{5, 7, 6, 2, 4, 1, 3, 9, 10, 11}));
}

TEST_F(ViewerLabels, EdgeLengthsPerVertexKeepTheLastEdge) {
  // Vertex 1: both edges of the first triangle through it are 3 long, both of the second 1 long.
  LumObject *object = makeObject({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {-1, 0, 0}, {0, -1, 0}, {9, 9, 0}});
  addElements(object, LUM_TYP_TRI, {{1, 2, 3, 1}, {4, 1, 5, 1}});
  show(object);
  const std::vector<double> lengths = viewer->computeVertexEdgeLengths();
  ASSERT_EQ(lengths.size(), 7u);
  EXPECT_DOUBLE_EQ(lengths[1], 1.0);
  EXPECT_DOUBLE_EQ(lengths[6], 0.0) << "a vertex on no surface element";
}

} // namespace
