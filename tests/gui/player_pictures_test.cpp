// What the window shows as the player steps through a list of solutions, with real keys and the pictures the
// window presented: a solution that holds no field leaves every drawable as the mesh shows it opened without
// a solution, and the field after it is drawn as it was the first time.
#include "gl_test_harness.h"
#include "gui_fixtures.h"
#include "window_pictures.h"

#include "lummsh/core/core.h"

#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace drawmesh;

struct Drawable {
  const char *kind;
  std::vector<Point> vertices;
  std::string elements;
  bool cut; // seen through the cut plane (F1), which crosses the middle cube of a row of three
  // Drawn from the field besides the faces: nothing, the arrows of a vector field ("Vector Arrows" ticked
  // in the solution panel), or the isosurfaces 2.5 and 4.5 that the parameter file asks for (seen through
  // faces made transparent, key "e").
  enum FromField { Colours, Arrows, Isosurfaces } fromField = Colours;
};

const std::vector<Drawable> &drawables() {
  static const std::vector<Drawable> rows = {
      {"volume skin of a P1 tetrahedron", kCorner, "Tetrahedra\n1\n1 2 3 4 1\n", false},
      {"volume skin of a curved P2 tetrahedron", curvedTetrahedron(), curvedTetrahedronRecord(), false},
      {"volume skin of a Q1 hexahedron", cubeRow(1), "Hexahedra\n1\n1 2 4 3 5 6 8 7 1\n", false},
      {"faces of a clipping", cubeRow(3), tetrahedra(3), true},
      {"polyhedra crossed by the plane", cubeRow(3), polyhedra(3), true},
      {"surface triangles", kSquare, "Triangles\n2\n1 2 3 1\n1 3 4 1\n", false},
      {"boundary polygons", kSquare, "BoundaryPolygonHeaders\n1\n1 1\nBoundaryPolygonVertices\n4\n1 2 3 4\n",
       false},
      {"vector arrows", squareGrid(), squareGridTriangles(), false, Drawable::Arrows},
      {"isosurfaces", cubeRow(3), tetrahedra(3), false, Drawable::Isosurfaces},
  };
  return rows;
}

class PlayerPictures : public WindowPictures {
protected:
  // A window showing `mesh` with `solution` (none when empty), the list "f.sol none.sol f.sol" loaded as
  // -sols loads it, and what row `d` shows besides: the cut plane, the arrows, transparent faces.
  void open(const QString &mesh, const QString &solution, const QString &list, const Drawable &d) {
    openWindow();
    guitest::console([&] {
      ASSERT_NE(window->viewer->displayMesh(mesh.toLocal8Bit().constData(),
                                            solution.toLocal8Bit().constData(), true),
                nullptr);
      window->viewer->readSolutionList(list.toLocal8Bit().constData());
    });
    settle();
    if (d.cut) press(Qt::Key_F1);
    if (d.fromField == Drawable::Arrows) {
      guitest::console([&] {
        guitest::control<QCheckBox>(window, "disVecArrows")->setChecked(true);
        settle();
      });
    }
    if (d.fromField == Drawable::Isosurfaces) press(Qt::Key_E, 'e');
  }
};

// The player steps field -> no field -> field (F10, F10): at the solution without a field every kind of
// drawable is drawn as the mesh opened without a solution (grey, no colour bar), and at the field again as
// the first time.
TEST_F(PlayerPictures, ASolutionWithoutAFieldShowsTheMeshAsOpenedWithoutOne) {
  const QString none = guitest::writeText(folder, "none.sol", "MeshVersionFormatted 2\nDimension 3\nEnd\n");
  for (const Drawable &d : drawables()) {
    SCOPED_TRACE(d.kind);
    const int failures =
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const std::string meshFile = meshText(d.vertices, d.elements);
    const std::string fieldFile = fieldText(d.vertices, d.fromField == Drawable::Arrows);
    const QString mesh = guitest::writeText(folder, "m.mesh", meshFile.c_str());
    QFile::remove(folder.filePath("m.lumoq"));
    if (d.fromField == Drawable::Isosurfaces)
      guitest::writeText(folder, "m.lumoq", "IsosurfacesField\n1\nIsosurfaces\n2\n2.5 4.5\n");
    const QString field = guitest::writeText(folder, "f.sol", fieldFile.c_str());
    const QString list =
        guitest::writeText(folder, "list", (field + "\n" + none + "\n" + field + "\n").toUtf8());

    open(mesh, "", list, d);
    const QImage bare = shown();
    ASSERT_FALSE(bare.isNull());
    EXPECT_EQ(colouredPixels(bare), 0);

    open(mesh, field, list, d);
    const QImage first = shown();
    EXPECT_GT(colouredPixels(first), 1000) << "the field and its bar are drawn";
    press(Qt::Key_F10);
    EXPECT_EQ(window->viewer->curSolFile, 1);
    const QImage without = shown();
    EXPECT_FALSE(window->viewer->colourBarShown());
    EXPECT_EQ(colouredPixels(without), 0);
    EXPECT_EQ(guitest::differingShare(without, bare), 0);
    press(Qt::Key_F10);
    EXPECT_EQ(window->viewer->curSolFile, 2);
    const QImage again = shown();
    EXPECT_EQ(guitest::differingShare(again, first), 0);
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failures) {
      const std::string stem = std::string("player_") + std::to_string(&d - drawables().data());
      lumtest::saveFrame(bare, stem + "_bare.png");
      lumtest::saveFrame(first, stem + "_first.png");
      lumtest::saveFrame(without, stem + "_without.png");
      lumtest::saveFrame(again, stem + "_again.png");
    }
  }
}

} // namespace
