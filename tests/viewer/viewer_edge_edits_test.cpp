// Local edge edits on a planar mesh of six triangles with two corners and two feature edges: the decision
// table of swaps, splits and collapses with their exact messages, the mesh left alone on a refusal, and the
// edits reached by an Alt + click on an edge.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QTest>
#include <string>
#include <vector>

namespace {

using namespace volumefixtures;

// Three unit squares side by side (vertices 1-4 at y = 0, 5-8 at y = 1), each cut along its rising
// diagonal; references 1, 2, 1 by square. Corners 1 and 4; feature edges 1-2 and 3-7.
LumObject *sixTriangles() {
  LumObject *object =
      makeObject({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}});
  std::vector<std::vector<int>> tris;
  for (int i = 0; i < 3; i++) {
    const int ref = i == 1 ? 2 : 1;
    tris.push_back({i + 1, i + 2, i + 6, ref});
    tris.push_back({i + 1, i + 6, i + 5, ref});
  }
  addElements(object, LUM_TYP_TRI, tris);
  addElements(object, LUM_TYP_COR, {{1, 0}, {4, 0}});
  addElements(object, LUM_TYP_EDG, {{1, 2, 0}, {3, 7, 0}});
  return object;
}

struct MeshShape {
  int vertices, triangles;
  std::vector<int> nodes, corners, edges;
  bool operator==(const MeshShape &o) const {
    return vertices == o.vertices && triangles == o.triangles && nodes == o.nodes && corners == o.corners &&
           edges == o.edges;
  }
};

MeshShape shapeOf(const LumObject *m) {
  return {m->Ver.nbr, m->Tri.nbr, std::vector<int>(m->Tri.nod + 3, m->Tri.nod + 3 * (m->Tri.nbr + 1)),
          std::vector<int>(m->Cor.nod + 1, m->Cor.nod + m->Cor.nbr + 1),
          std::vector<int>(m->Edg.nod + 2, m->Edg.nod + 2 * (m->Edg.nbr + 1))};
}

class ViewerEdgeEdits : public ViewerWindow<256> {
protected:
  void SetUp() override {
    ViewerWindow<256>::SetUp();
    capturedOutput([&] { viewer->lum_displayObject(sixTriangles(), false); });
  }
};

enum class Edit { Swap, Split, Collapse };

void run(LumMeshViewer &v, Edit edit, int a, int b) {
  if (edit == Edit::Swap) v.swapEdge(a, b);
  if (edit == Edit::Split) v.splitEdge(a, b);
  if (edit == Edit::Collapse) v.collapseEdge(a, b);
}

TEST_F(ViewerEdgeEdits, RefusalsPrintWhyAndLeaveTheMesh) {
  const struct {
    Edit edit;
    int a, b;
    const char *message;
  } refusals[] = {
      {Edit::Swap, 3, 7, "\nThe edge 3-7 belongs to the list of Edges.\nSo there is no swap.\n\n"},
      {Edit::Swap, 1, 8, "\nThe edge 1-8 does not exist in this mesh.\nSo there is no swap.\n"},
      {Edit::Swap, 5, 6, "\nThe edge 5-6 belongs to triangle 2 only.\nSo there is no swap.\n"},
      {Edit::Split, 1, 8, "\nThe edge does not exist in this mesh.\nSo there is no split.\n"},
      {Edit::Collapse, 1, 4, "\nYou put two corners. So there is no collapse.\n"},
      {Edit::Collapse, 5, 6, "\nThe edge belongs to 1 Triangles. So there is no collapse.\n"},
      {Edit::Collapse, 2, 7, "\nVertices belong to the same amount of edges. So there is no collapse.\n"},
  };
  for (const auto &r : refusals) {
    const MeshShape before = shapeOf(viewer->mesh);
    const std::string out = capturedOutput([&] { run(*viewer, r.edit, r.a, r.b); });
    EXPECT_EQ(out, r.message) << r.a << "-" << r.b;
    EXPECT_TRUE(shapeOf(viewer->mesh) == before) << r.a << "-" << r.b;
  }
}

TEST_F(ViewerEdgeEdits, SwapAcrossTwoReferencesSaysSo) {
  const std::string out = capturedOutput([&] { viewer->swapEdge(2, 6); });
  EXPECT_EQ(out.rfind("\nTriangles have a different reference 1 and 2!"
                      "\n  For edge 2-6, triangles 1 and 4 have been successfully swapped. \n",
                      0),
            0u)
      << out;
  const MeshShape after = shapeOf(viewer->mesh);
  EXPECT_EQ(after.triangles, 6);
  // Neither triangle holds both 2 and 6 any more.
  for (int t = 0; t < 6; t++) {
    int hits = 0;
    for (int j = 0; j < 3; j++) hits += after.nodes[3 * t + j] == 2 || after.nodes[3 * t + j] == 6;
    EXPECT_LT(hits, 2) << "triangle " << t + 1;
  }
}

TEST_F(ViewerEdgeEdits, SplitsCutOneTriangleOnTheBoundaryAndTwoInside) {
  capturedOutput([&] { viewer->splitEdge(5, 6); });
  EXPECT_EQ(viewer->mesh->Ver.nbr, 9);
  EXPECT_EQ(viewer->mesh->Tri.nbr, 7);
  capturedOutput([&] { viewer->splitEdge(1, 6); });
  EXPECT_EQ(viewer->mesh->Ver.nbr, 10);
  EXPECT_EQ(viewer->mesh->Tri.nbr, 9);
}

TEST_F(ViewerEdgeEdits, CollapsesFollowCornersAndFeatureEdges) {
  // Onto the corner 1: the corner list names the merged vertex.
  capturedOutput([&] { viewer->collapseEdge(1, 6); });
  EXPECT_EQ(viewer->mesh->Ver.nbr, 9);
  EXPECT_EQ(shapeOf(viewer->mesh).corners, (std::vector<int>{9, 4}));
  EXPECT_EQ(viewer->mesh->Tri.nbr, 4);
  // 3 ends the feature edge 3-7 and 8 ends none: onto 3, and the feature edge follows.
  capturedOutput([&] { viewer->collapseEdge(3, 8); });
  EXPECT_EQ(viewer->mesh->Ver.nbr, 10);
  EXPECT_EQ(shapeOf(viewer->mesh).edges, (std::vector<int>{1, 2, 10, 7}));
}

TEST_F(ViewerEdgeEdits, PickedEdgeHooksRefuseWhatIsNotAPickedEdge) {
  EXPECT_EQ(capturedOutput([&] { viewer->swapPickedEdge(); }), "No element has been picked.\n");
}

// Alt + click near the middle of an edge with an edit mode on edits that edge.
TEST_F(ViewerEdgeEdits, AltClickOnAnEdgeEditsIt) {
  viewer->resetView();
  lumtest::grabFrame(*viewer);
  auto clickOn = [&](double x, double y) {
    const double p[3] = {x, y, 0};
    double px = 0, py = 0;
    EXPECT_TRUE(viewer->windowPosition(p, &px, &py));
    return capturedOutput([&] {
      QTest::mouseClick(viewer.get(), Qt::LeftButton, Qt::AltModifier, QPoint(int(px), int(py)));
      lumtest::processEvents();
    });
  };
  viewer->swapEdgeOn = true;
  std::string out = clickOn(0.5, 0.52); // the diagonal 1-6, from the side of triangle 2
  EXPECT_NE(out.find("For edge 1-6, triangles 1 and 2 have been successfully swapped."), std::string::npos)
      << out;
  viewer->swapEdgeOn = false;
  viewer->splitEdgeOn = true;
  clickOn(2.5, 0.98); // the boundary edge 7-8 of triangle 6
  EXPECT_EQ(viewer->mesh->Tri.nbr, 7);
  viewer->splitEdgeOn = false;
  viewer->collapseEdgeOn = true;
  clickOn(0.98, 0.5); // the interior edge 2-6
  EXPECT_EQ(viewer->mesh->Tri.nbr, 5);
}

} // namespace
