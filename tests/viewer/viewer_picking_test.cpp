// Picking answers of the viewer: the report of a picked vertex, element or face of a volume element (exact
// console text), the highlight of the other faces of a picked volume element, the middle-button element
// pick that hands the nearest vertex to the main window, and picks that must be refused.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"
#include "render/draw_types.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records the typed picks a viewer asks for, while connected.
struct PickRecorder {
  explicit PickRecorder(LumMeshViewer *viewer)
      : connection(QObject::connect(viewer, &LumMeshViewer::entityPickRequested,
                                    [this](int type, int number) { picks.emplace_back(type, number); })) {}
  ~PickRecorder() { QObject::disconnect(connection); }
  std::vector<std::pair<int, int>> picks;
  QMetaObject::Connection connection;
};

// Square 1-2-3-4 in z = 0, with the unit cube's upper vertices above it for volume elements.
const std::vector<std::vector<double>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// A P2 triangle: corners 1 2 3, then the middles of sides 1-2, 2-3, 3-1.
const std::vector<std::vector<double>> kP2Triangle = {{0, 0, 0},   {1, 0, 0},     {0, 1, 0},
                                                      {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}};

class ViewerPicking : public ViewerWindow<256> {
protected:
  void display(LumObject *object) {
    capturedOutput([&] {
      viewer->clearScene();
      viewer->lum_displayObject(object, false);
    });
    terminal.text.clear();
  }
  // Identity matrices, the scene frame at the origin with scale 1: mesh point (x, y) lies at window pixel
  // ((x + 1) W / 2, H - (y + 1) H / 2).
  void plainProjection() {
    viewer->renderOptions.ProjectionMatrix.setToIdentity();
    viewer->renderOptions.ModelViewMatrix.setToIdentity();
    for (double &c : viewer->boxCenter) c = 0;
    viewer->scale = 1;
  }
  std::string report(LumDrawObject *obj, int element) {
    obj->pickedElement = element;
    return capturedOutput([&] { viewer->reportPicking(obj); });
  }
};

LumObject *squareObject(EntTyp kind, const std::vector<std::vector<int>> &elements,
                        const std::vector<std::vector<double>> &vertices = kSquare) {
  LumObject *object = volumefixtures::makeObject(vertices);
  volumefixtures::addElements(object, kind, elements);
  return object;
}

// A face drawable of a cut: its elements are faces of the given volume elements (kind, number).
std::unique_ptr<LumDrawObject> cutFaces(int drawType, int ref,
                                        const std::vector<std::pair<int, int>> &links) {
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(drawType, ref));
  auto *faces = dynamic_cast<LumDrawObjectWithPalette *>(obj.get());
  if (!faces) return nullptr;
  faces->nbrElements = static_cast<int>(links.size());
  for (const auto &[kind, number] : links) {
    faces->volType.push_back(kind);
    faces->volIndex.push_back(number);
    faces->volLocal.push_back(0);
  }
  return obj;
}

TEST_F(ViewerPicking, VertexReportPrintsOneCoordinatePerDimension) {
  struct Case {
    int dim;
    int element;
    int ref;
    const char *expected;
  } cases[] = {
      {3, 2, 0, " Vertex                   3 : [1.000000e+00 1.000000e+00 0.000000e+00]   Ref 0\n"},
      {2, 1, 4, " Vertex                   2 : [1.000000e+00 0.000000e+00]   Ref 4\n"},
  };
  for (const Case &c : cases) {
    LumObject *object = squareObject(5, {{1, 2, 3, 1}});
    object->dim = c.dim;
    display(object);
    std::unique_ptr<LumDrawObject> vertices(LumCreateDrawObject(0, c.ref));
    EXPECT_EQ(report(vertices.get(), c.element), c.expected) << "dimension " << c.dim;
    EXPECT_EQ(terminal.text, c.expected);
    EXPECT_EQ(viewer->pickedEntity, c.element + 1);
    EXPECT_EQ(viewer->pickedEntityType, 0);
    terminal.text.clear();
  }
}

TEST_F(ViewerPicking, ElementReportsNameTheMeshElementOfTheReferenceGroup) {
  display(squareObject(5, {{1, 2, 3, 1}, {1, 3, 4, 2}}));
  LumDrawObject *second = viewer->findObject(7, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(report(second, 0), " Triangle                 2 : [        1         3         4]   Ref 2\n");
  EXPECT_EQ(viewer->pickedEntity, 2);
  EXPECT_EQ(viewer->pickedEntityType, 7);
}

TEST_F(ViewerPicking, HighOrderNodesStartASecondLineAndEdgesPrintTheirLength) {
  display(squareObject(13, {{1, 2, 3, 4, 5, 6, 7}}, kP2Triangle));
  LumDrawObject *triangle = viewer->findObject(8, 7);
  ASSERT_NE(triangle, nullptr);
  EXPECT_EQ(report(triangle, 0), " TriangleP2               1 : [        1         2         3  \n"
                                 "                                       4         5         6]   Ref 7\n");

  display(squareObject(3, {{1, 3, 5}}));
  LumDrawObject *edge = viewer->findObject(3, 5);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(report(edge, 0),
            " Edge                     1 : [        1         3]   Ref 5     Length 1.4142135623730951\n");
}

TEST_F(ViewerPicking, TriangleAnglesFollowThePreference) {
  display(squareObject(5, {{1, 2, 3, 1}}));
  viewer->prefPickAng = 1;
  LumDrawObject *triangle = viewer->findObject(7, 1);
  ASSERT_NE(triangle, nullptr);
  EXPECT_EQ(report(triangle, 0), " Triangle                 1 : [        1         2         3]   Ref 1\n"
                                 " Angle                             45.00     90.00     45.00\n");
}

TEST_F(ViewerPicking, FaceOfATetrahedronReportsTheTetrahedronAndHighlightsItsOtherFaces) {
  LumObject *object = volumefixtures::makeObject(volumefixtures::kCube);
  volumefixtures::addElements(object, 8, volumefixtures::kCubeTets);
  display(object);
  // Three cut faces: two of tetrahedron 2, one of tetrahedron 3; and a quadrilateral cut face of 2.
  auto triangles = cutFaces(40, 1, {{8, 2}, {8, 3}, {8, 2}});
  auto quads = cutFaces(44, 1, {{8, 3}, {8, 2}});
  ASSERT_TRUE(triangles && quads);
  viewer->pickTable.push_back({0, triangles.get()});
  viewer->pickTable.push_back({10, quads.get()});
  EXPECT_EQ(report(triangles.get(), 0),
            " Tetrahedron              2 : [        1         4         3         8]   Ref 1\n");
  EXPECT_EQ(viewer->pickedEntity, 2);
  EXPECT_EQ(viewer->pickedEntityType, 14);
  EXPECT_EQ(triangles->highlighted, std::vector<int>({2}));
  EXPECT_EQ(quads->highlighted, std::vector<int>({1}));
  viewer->pickTable.clear();
}

TEST_F(ViewerPicking, BadOrStalePicksAreRefusedWithoutReport) {
  display(squareObject(5, {{1, 2, 3, 1}, {1, 3, 4, 2}}));
  LumDrawObject *first = viewer->findObject(7, 1);
  ASSERT_NE(first, nullptr);
  // An element past the end of its group, a negative one, an object of a reference without group.
  EXPECT_EQ(report(first, 1), "");
  EXPECT_EQ(report(first, -5), "");
  std::unique_ptr<LumDrawObject> stray(LumCreateDrawObject(7, 9));
  EXPECT_EQ(report(stray.get(), 0), "");
  // A vertex number past the vertex count.
  std::unique_ptr<LumDrawObject> vertices(LumCreateDrawObject(0, 0));
  EXPECT_EQ(report(vertices.get(), 4), "");
  // A face without its volume link, and one linked to a volume element that does not exist.
  auto unlinked = cutFaces(40, 1, {{-1, -1}});
  EXPECT_EQ(report(unlinked.get(), 0), "error with a surface element deduced from volume\n");
  auto dangling = cutFaces(40, 1, {{8, 99}});
  EXPECT_EQ(report(dangling.get(), 0), "");
  EXPECT_EQ(terminal.text, "");
  // Null objects, and no mesh at all.
  EXPECT_EQ(capturedOutput([&] { viewer->reportPicking(nullptr); }), "");
  EXPECT_EQ(capturedOutput([&] { viewer->setEltPicking(nullptr); }), "");
}

TEST_F(ViewerPicking, ElementPickHandsTheNearestVertexToTheMainWindow) {
  PickRecorder host(viewer.get());
  display(squareObject(5, {{1, 2, 3, 1}, {1, 3, 4, 2}}));
  plainProjection();
  const int W = viewer->width(), H = viewer->height();
  LumDrawObject *second = viewer->findObject(7, 2);
  ASSERT_NE(second, nullptr);
  // Vertices 1, 3, 4 of triangle 2 lie at (W/2, H/2), (W, 0), (W/2, 0).
  struct Case {
    int x, y, expected;
  } cases[] = {{W / 2 + 2, H / 2 - 3, 1}, {W - 4, 5, 3}, {W / 2 + 1, 2, 4}, {0, H, 1}};
  for (const Case &c : cases) {
    host.picks.clear();
    second->pickedElement = 0;
    second->pickX = c.x;
    second->pickY = c.y;
    viewer->setEltPicking(second);
    EXPECT_EQ(host.picks, (std::vector<std::pair<int, int>>{{0, c.expected}})) << c.x << " " << c.y;
    EXPECT_EQ(viewer->pickedEntity, 2);
    EXPECT_EQ(viewer->pickedEntityType, 7);
  }

  // Ties keep the first vertex in node order: the mouse halfway between vertices 1 and 3 on x, above both.
  host.picks.clear();
  second->pickX = 3 * W / 4;
  second->pickY = H / 4;
  viewer->setEltPicking(second);
  EXPECT_EQ(host.picks, (std::vector<std::pair<int, int>>{{0, 1}}));

  // A vertex object hands that very vertex on.
  host.picks.clear();
  std::unique_ptr<LumDrawObject> vertices(LumCreateDrawObject(0, 0));
  vertices->pickedElement = 3;
  viewer->setEltPicking(vertices.get());
  EXPECT_EQ(host.picks, (std::vector<std::pair<int, int>>{{0, 4}}));

  // A stale element is not handed on.
  host.picks.clear();
  second->pickedElement = 3;
  viewer->setEltPicking(second);
  EXPECT_TRUE(host.picks.empty());

  // Without a listener nothing is handed on.
  QObject::disconnect(host.connection);
  second->pickedElement = 0;
  viewer->setEltPicking(second);
  EXPECT_TRUE(host.picks.empty());
}

TEST_F(ViewerPicking, ElementPickOnACutFaceExaminesEveryNodeOfTheVolumeElement) {
  PickRecorder host(viewer.get());
  LumObject *object = volumefixtures::makeObject(volumefixtures::kCube);
  volumefixtures::addElements(object, 8, volumefixtures::kCubeTets);
  display(object);
  plainProjection();
  // Tetrahedron 2 is 1 4 3 8; vertex 8 (1, 1, 1) projects to (W, 0), as vertex 4 does: the first wins.
  auto faces = cutFaces(40, 1, {{8, 2}});
  faces->pickedElement = 0;
  faces->pickX = viewer->width();
  faces->pickY = 0;
  viewer->setEltPicking(faces.get());
  EXPECT_EQ(host.picks, (std::vector<std::pair<int, int>>{{0, 4}}));
  // Vertex 3 (0, 1, 0) is off the picked corner.
  host.picks.clear();
  faces->pickX = viewer->width() / 2;
  viewer->setEltPicking(faces.get());
  EXPECT_EQ(host.picks, (std::vector<std::pair<int, int>>{{0, 3}}));
  EXPECT_EQ(viewer->pickedEntity, 2);
  EXPECT_EQ(viewer->pickedEntityType, 14);
}

TEST_F(ViewerPicking, EdgePickChoosesTheEdgeWhoseLineIsNearestTheMouse) {
  display(squareObject(5, {{1, 2, 3, 1}}));
  plainProjection();
  LumDrawObject *triangle = viewer->findObject(7, 1);
  ASSERT_NE(triangle, nullptr);
  const int W = viewer->width(), H = viewer->height();
  // Vertices 1, 2, 3 at (W/2, H/2), (W, H/2), (W, 0). The second mouse position lies beyond the end of
  // segment 1-2 but on its line, which is what is measured.
  for (int x : {3 * W / 4, W / 8}) {
    triangle->pickedElement = 0;
    triangle->pickX = x;
    triangle->pickY = H / 2 + 2;
    terminal.text.clear();
    const std::string out = capturedOutput([&] { viewer->setEdgPicking(triangle); });
    EXPECT_EQ(out, " Edge on Tri              1 : [        1         2]   Ref 1     Length 1\n") << x;
    EXPECT_EQ(terminal.text, out);
    EXPECT_EQ(viewer->pickedEdgeVer1, 1);
    EXPECT_EQ(viewer->pickedEdgeVer2, 2);
    EXPECT_EQ(viewer->pickedEntity, 1);
    EXPECT_EQ(viewer->pickedEntityType, 77);
  }
}

TEST_F(ViewerPicking, EdgePickOnAP2TriangleListsTheMiddleNodeAndReusesItsHighlightObjects) {
  display(squareObject(13, {{1, 2, 3, 4, 5, 6, 7}}, kP2Triangle));
  plainProjection();
  LumDrawObject *triangle = viewer->findObject(8, 7);
  ASSERT_NE(triangle, nullptr);
  const int W = viewer->width(), H = viewer->height();
  // The mouse just above the bottom side 1-2 (y = 0 at pixel row H/2).
  triangle->pickedElement = 0;
  triangle->pickX = 3 * W / 4;
  triangle->pickY = H / 2 - 1;
  EXPECT_EQ(capturedOutput([&] { viewer->setEdgPicking(triangle); }),
            " Edge on TriP2            1 : [        1         2         4]   Ref 7     Length 1\n");
  LumDrawObject *edge = viewer->customEdgeObjects.value(8, nullptr);
  LumDrawObject *parent = viewer->customEdgeObjects.value(-8, nullptr);
  ASSERT_TRUE(edge && parent);
  EXPECT_EQ(edge->drawType, 78);
  EXPECT_EQ(edge->ref, 7);
  EXPECT_EQ(edge->nbrElements, 1);
  EXPECT_EQ(parent->ref, -1);
  ASSERT_EQ(parent->getNbrObjects(), 1);
  EXPECT_EQ(parent->getObjectsList()[0], edge);
  EXPECT_EQ(viewer->pickedEntityType, 78);

  // A second pick of the same degree, on the left side 1-3 (x = 0 at pixel column W/2), reuses both.
  triangle->pickX = W / 2 + 1;
  triangle->pickY = H / 4;
  EXPECT_EQ(capturedOutput([&] { viewer->setEdgPicking(triangle); }),
            " Edge on TriP2            1 : [        3         1         6]   Ref 7     Length 1\n");
  EXPECT_EQ(viewer->customEdgeObjects.value(8, nullptr), edge);
  EXPECT_EQ(viewer->customEdgeObjects.value(-8, nullptr), parent);
}

TEST_F(ViewerPicking, EdgePickOnACutFaceCanChooseAnEdgeOffTheFace) {
  LumObject *object = volumefixtures::makeObject(volumefixtures::kCube);
  volumefixtures::addElements(object, 8, volumefixtures::kCubeTets);
  display(object);
  plainProjection();
  auto faces = cutFaces(40, 1, {{8, 2}});
  faces->pickedElement = 0;
  // Tetrahedron 2 is 1 4 3 8, projected to (W/2, H/2), (W, 0), (W/2, 0), (W, 0): edge 4-8 is seen end-on
  // and never chosen; the mouse lies 3 pixels from the line of edge 3-1.
  faces->pickX = viewer->width() / 2 + 3;
  faces->pickY = viewer->height() / 4;
  const std::string out = capturedOutput([&] { viewer->setEdgPicking(faces.get()); });
  EXPECT_EQ(out, " Edge on Tetra            2 : [        3         1]   Ref 1     Length 1\n");
  EXPECT_EQ(viewer->pickedEntity, 2);

  // Refused picks: a missing link, a stale element of a drawable of the mesh's kinds.
  auto unlinked = cutFaces(40, 1, {{-1, -1}});
  unlinked->pickedElement = 0;
  EXPECT_EQ(capturedOutput([&] { viewer->setEdgPicking(unlinked.get()); }),
            "error with a surface element deduced from volume\n");
  std::unique_ptr<LumDrawObject> stray(LumCreateDrawObject(7, 3));
  stray->pickedElement = 4;
  EXPECT_EQ(capturedOutput([&] { viewer->setEdgPicking(stray.get()); }), "");
  EXPECT_EQ(capturedOutput([&] { viewer->setEdgPicking(nullptr); }), "");
}

TEST_F(ViewerPicking, PolygonAndPolyhedronReportsListTheirVerticesAndFaces) {
  writeFile("p.mesh", "MeshVersionFormatted 2\nDimension 3\nVertices 4\n"
                      "0 0 0 1\n1 0 0 1\n1 1 0 1\n0 1 0 1\n"
                      "BoundaryPolygonHeaders 1\n1 5\nBoundaryPolygonVertices 4\n1 2 3 4\n"
                      "InnerPolygonHeaders 1\n1 0\nInnerPolygonVertices 3\n1 2 3\n"
                      "PolyhedraHeaders 1\n1 3\nPolyhedraFaces 2\n1 -1\nEnd\n");
  capturedOutput([&] { viewer->displayMesh("p.mesh", "none.sol", true); });
  LumDrawObject *polygon = viewer->findObject(83, 5);
  ASSERT_NE(polygon, nullptr);
  polygon->highlighted.assign(1, 0);
  EXPECT_EQ(report(polygon, 0),
            " Polygon (4-sides)         1 : [        1         2         3         4]   Ref 5\n");
  EXPECT_EQ(polygon->highlighted, (std::vector<int>{0, 1})) << "the polygon's other triangle";
  EXPECT_EQ(viewer->pickedEntityType, 83);

  // A shown polyhedron: one tessellation triangle whose parent is polyhedron 1; its face -1 is the inner
  // polygon 1 taken the other way.
  std::unique_ptr<LumDrawObject> shown(LumCreateDrawObject(81, 3));
  auto *polyhedron = dynamic_cast<LumDrawObjectWithPalette *>(shown.get());
  ASSERT_NE(polyhedron, nullptr);
  polyhedron->nbrElements = 1;
  polyhedron->volIndex = {1};
  EXPECT_EQ(report(polyhedron, 0), " Polyhedron (2-faces)         1 : [        1        -1]   Ref 3\n"
                                   "       Face (3-sides)         1 : [        1         2         3]\n"
                                   "       Face (3-sides)         2 : [        3         2         1]\n");
  EXPECT_EQ(viewer->pickedEntity, 1);
}

TEST_F(ViewerPicking, VertexReportPrintsTheVertexFieldsWhenAsked) {
  writeFile("s.mesh", "MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n1 1 0 0\n"
                      "Triangles 1\n1 2 3 1\nEnd\n");
  writeFile("s.sol", "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n3\n1 1\n0.5\n2.5\n-1\nEnd\n");
  capturedOutput([&] { viewer->displayMesh("s.mesh", "s.sol", true); });
  ASSERT_TRUE(viewer->solutionAttached);
  std::unique_ptr<LumDrawObject> vertices(LumCreateDrawObject(0, 0));
  const std::string plain =
      " Vertex                   2 : [1.000000e+00 0.000000e+00 0.000000e+00]   Ref 0\n";
  viewer->renderOptions.SolOn = 0;
  viewer->prefPickSol = 0;
  EXPECT_EQ(report(vertices.get(), 1), plain);
  viewer->prefPickSol = 1;
  EXPECT_EQ(report(vertices.get(), 1), plain + " Solution 1 (Scalar):   2.5\n");
}

} // namespace
