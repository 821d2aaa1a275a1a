// What the window shows of a clipping or a capping, with real keys and the pictures the window presented:
// the shrink keys redraw the faces the factor reaches, cut faces included, so that the order of the shrink
// and the cut does not matter; capping a mesh of polyhedra shows the polyhedra the plane crosses.
#include "gl_test_harness.h"
#include "gui_fixtures.h"
#include "window_pictures.h"

#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace drawmesh;

enum class Cut { None, Clip, Cap };

struct Row {
  const char *kind;
  std::vector<Point> vertices;
  std::string elements;
  Cut cut;
  bool jacobian; // the minimal Jacobian shown (key "j", the mesh opened without a field) instead of a field
  bool shrinks;  // the factor reaches faces of the picture
};

const std::vector<Row> &rows() {
  static const std::vector<Row> all = {
      {"clipped P1 tetrahedra", cubeRow(3), tetrahedra(3), Cut::Clip, false, true},
      {"capped P1 tetrahedra", cubeRow(3), tetrahedra(3), Cut::Cap, false, true},
      {"clipped P1 tetrahedra, Jacobian", cubeRow(3), tetrahedra(3), Cut::Clip, true, true},
      {"capped P1 tetrahedra, Jacobian", cubeRow(3), tetrahedra(3), Cut::Cap, true, true},
      {"clipped curved P2 tetrahedron", curvedTetrahedron(2), curvedTetrahedronRecord(2), Cut::Clip, false,
       false},
      {"capped curved P2 tetrahedron, Jacobian", curvedTetrahedron(2), curvedTetrahedronRecord(2), Cut::Cap,
       true, false},
      {"clipped curved P3 tetrahedron, Jacobian", curvedTetrahedron(3), curvedTetrahedronRecord(3), Cut::Clip,
       true, false},
      {"clipped hexahedra", cubeRow(3), hexahedra(3), Cut::Clip, false, false},
      {"capped hexahedra", cubeRow(3), hexahedra(3), Cut::Cap, false, true},
      {"clipped polyhedra", cubeRow(3), polyhedra(3), Cut::Clip, false, false},
      {"capped polyhedra", cubeRow(3), polyhedra(3), Cut::Cap, false, false},
      {"surface triangles", squareGrid(), squareGridTriangles(), Cut::None, false, true},
      {"surface triangles under the plane", squareGrid(), squareGridTriangles(), Cut::Clip, false, true},
      {"surface triangles, Jacobian", squareGrid(), squareGridTriangles(), Cut::None, true, true},
      {"boundary polygons", kSquare, "BoundaryPolygonHeaders\n1\n1 1\nBoundaryPolygonVertices\n4\n1 2 3 4\n",
       Cut::None, false, false},
  };
  return all;
}

class CutPictures : public WindowPictures {
protected:
  // A window showing row `r` (its field, or the Jacobian) with the shrink factor `shrink`, before any cut.
  void open(const Row &r, float shrink = 1.0f) {
    openWindow();
    window->viewer->renderOptions.ShrinkSiz = shrink;
    const QString mesh = guitest::writeText(folder, "m.mesh", meshText(r.vertices, r.elements).c_str());
    const QString field =
        r.jacobian ? QString() : guitest::writeText(folder, "f.sol", fieldText(r.vertices, false).c_str());
    guitest::console([&] {
      ASSERT_NE(
          window->viewer->displayMesh(mesh.toLocal8Bit().constData(), field.toLocal8Bit().constData(), true),
          nullptr);
    });
    settle();
    press(r.jacobian ? Qt::Key_J : Qt::Key_M, r.jacobian ? 'j' : 'm');
  }
  // The cut of row `r`: the plane (F1), then capping (key "C").
  void cut(const Row &r) {
    if (r.cut == Cut::None) return;
    press(Qt::Key_F1);
    if (r.cut == Cut::Cap) press(Qt::Key_C, 'C');
  }
  // Saves the pictures of a failed case for a look.
  void keepOnFailure(int failuresBefore, const std::string &stem, const std::vector<QImage> &pictures) {
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() ==
        failuresBefore)
      return;
    for (size_t i = 0; i < pictures.size(); i++)
      lumtest::saveFrame(pictures[i], stem + "_" + std::to_string(i) + ".png");
  }
  static int failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }
};

// F6 six times after the cut draws what F6 six times before the cut draws, on every kind of drawable, and
// what the window opened with that factor draws: the faces the factor reaches shrink at once, the others
// stay as they were, with their field or Jacobian.
TEST_F(CutPictures, ShrinkAfterTheCutDrawsWhatShrinkBeforeItDraws) {
  float factor = 1.0f;
  for (int i = 0; i < 6; i++) factor = std::max(factor - 0.05f, 0.1f); // as F6 steps it
  for (const Row &r : rows()) {
    SCOPED_TRACE(r.kind);
    const int before = failures();
    open(r);
    cut(r);
    const QImage whole = shown();
    ASSERT_FALSE(whole.isNull());
    EXPECT_GT(colouredPixels(whole), 1000) << "the field or the Jacobian is drawn";
    press(Qt::Key_F6, 0, 6);
    const QImage cutFirst = shown();
    open(r);
    press(Qt::Key_F6, 0, 6);
    cut(r);
    const QImage shrinkFirst = shown();
    open(r, factor);
    cut(r);
    const QImage opened = shown();
    EXPECT_EQ(guitest::differingShare(cutFirst, opened), 0);
    EXPECT_EQ(guitest::differingShare(shrinkFirst, opened), 0);
    if (r.shrinks)
      EXPECT_GT(guitest::differingShare(opened, whole), 0.001);
    else
      EXPECT_EQ(guitest::differingShare(opened, whole), 0);
    keepOnFailure(before, "shrink_" + std::to_string(&r - rows().data()),
                  {whole, cutFirst, shrinkFirst, opened});
  }
}

// F5 and F7 too, and a shrink while the plane is put aside (F1 twice) reaches the cut when the plane comes
// back, clipping or capping as it was.
TEST_F(CutPictures, EveryShrinkKeyReachesTheCutInAnyOrder) {
  struct Keys {
    const char *name;
    std::vector<Qt::Key> keys;
  };
  const std::vector<Keys> sequences = {{"F5", {Qt::Key_F5}},
                                       {"F6 F6 F6 F7", {Qt::Key_F6, Qt::Key_F6, Qt::Key_F6, Qt::Key_F7}}};
  for (const Row &r : rows()) {
    if (r.cut == Cut::None || !r.shrinks || r.jacobian || r.vertices.size() != cubeRow(3).size()) continue;
    for (const Keys &s : sequences) {
      SCOPED_TRACE(std::string(r.kind) + ", " + s.name);
      const int before = failures();
      auto keys = [&] {
        for (Qt::Key k : s.keys) press(k);
      };
      open(r);
      cut(r);
      const QImage whole = shown();
      keys();
      const QImage cutFirst = shown();
      open(r);
      keys();
      cut(r);
      const QImage shrinkFirst = shown();
      open(r);
      cut(r);
      press(Qt::Key_F1);
      keys();
      press(Qt::Key_F1);
      const QImage planeAside = shown();
      EXPECT_GT(guitest::differingShare(cutFirst, whole), 0.001);
      EXPECT_EQ(guitest::differingShare(cutFirst, shrinkFirst), 0);
      EXPECT_EQ(guitest::differingShare(planeAside, shrinkFirst), 0);
      keepOnFailure(before, std::string("keys_") + std::to_string(&r - rows().data()) + "_" + s.name,
                    {whole, cutFirst, shrinkFirst, planeAside});
    }
  }
}

// A state that caps a mesh of polyhedra shows the polyhedra the plane crosses, as the same state clipping
// shows them; so does a capping plane moved by a second state.
TEST_F(CutPictures, CappingPolyhedraShowsThoseThePlaneCrosses) {
  const Row polyhedra = {"polyhedra", cubeRow(3), drawmesh::polyhedra(3), Cut::None, false, false};
  auto stateOf = [&](bool capping, const char *plane) {
    const std::string text = std::string("SolOn 1\nUseCutPlane 1\nCapping ") + (capping ? "1" : "0") +
                             "\nCutPlaneEquation " + plane + "\nEnd\n";
    return guitest::writeText(folder, "v.state", text.c_str());
  };
  auto applied = [&](const QString &state) {
    guitest::console(
        [&] { EXPECT_TRUE(window->viewer->readStateFile(state.toLocal8Bit().constData(), false)); });
    window->viewer->announceChange();
    settle();
    return shown();
  };
  for (const char *plane : {"1 0.2 0 -1.05", "1 0 0 -2.5"}) {
    SCOPED_TRACE(plane);
    const int before = failures();
    open(polyhedra);
    const QImage clipped = applied(stateOf(false, plane));
    open(polyhedra);
    const QImage capped = applied(stateOf(true, plane));
    open(polyhedra);
    applied(stateOf(true, "1 0 0 -0.5"));
    const QImage moved = applied(stateOf(true, plane));
    EXPECT_GT(colouredPixels(clipped), 1000);
    EXPECT_EQ(guitest::differingShare(capped, clipped), 0);
    EXPECT_EQ(guitest::differingShare(moved, clipped), 0);
    keepOnFailure(before, std::string("polyhedra_") + plane, {clipped, capped, moved});
  }
}

// A linked window that takes the keys takes the factor too, and builds its own cut again with it, as when the
// keys are pressed in it.
TEST_F(CutPictures, ALinkedWindowThatTakesTheKeysShrinksItsCut) {
  const Row &r = rows()[0];
  const QString mesh = guitest::writeText(folder, "m.mesh", meshText(r.vertices, r.elements).c_str());
  const QString field = guitest::writeText(folder, "f.sol", fieldText(r.vertices, false).c_str());
  // The second window of a linked pair, with the field and the cut, after F6 six times in window `pressed`.
  auto linkedPicture = [&](int pressed) {
    guitest::closeQuietly(run);
    run = guitest::openRun(2);
    for (LumMeshViewerWidget *w : run) {
      w->viewer->propKeys = 1;
      guitest::console([&] {
        ASSERT_NE(
            w->viewer->displayMesh(mesh.toLocal8Bit().constData(), field.toLocal8Bit().constData(), true),
            nullptr);
      });
    }
    window = run[1];
    presented = std::make_unique<lumtest::PresentedFrames>(*window->viewer);
    settle();
    press(Qt::Key_M, 'm'); // shared: both windows show the field
    press(Qt::Key_F1);     // the second window's own cut
    window = run[pressed];
    press(Qt::Key_F6, 0, 6);
    window = run[1];
    settle();
    return shown();
  };
  const QImage fromFirst = linkedPicture(0), own = linkedPicture(1);
  EXPECT_GT(colouredPixels(own), 1000);
  EXPECT_EQ(run[1]->viewer->renderOptions.ShrinkSiz, run[0]->viewer->renderOptions.ShrinkSiz);
  EXPECT_EQ(guitest::differingShare(fromFirst, own), 0);
}

} // namespace
