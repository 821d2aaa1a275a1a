// What the window shows as the player steps through a list of solutions, with real keys and the pictures the
// window presented: a solution that holds no field leaves every drawable as the mesh shows it opened without
// a solution, and the field after it is drawn as it was the first time.
#include "gl_test_harness.h"
#include "gui_fixtures.h"
#include "window_pictures.h"

#include "lummsh/core/core.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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

// The second field of a pair, other than fieldText's: the vector (0.4 - y, x - 0.2, 0.3), turned from the
// first, or the scalar (x + 2y + 3z) / 2, which reaches 2.5 but not 4.5 on a row of three cubes. With
// `both` the file holds the first field, then this one.
std::string otherFieldText(const std::vector<Point> &vertices, bool vector, bool both) {
  std::ostringstream text;
  text.precision(17);
  const char *type = vector ? " 2" : " 1";
  text << "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n"
       << vertices.size() << "\n"
       << (both ? "2" : "1") << (both ? type : "") << type << "\n";
  for (const Point &p : vertices) {
    if (both && vector) text << p.x + 0.3 << " " << p.y + 0.1 << " " << p.z + 0.2 << " ";
    if (both && !vector) text << p.x + 2 * p.y + 3 * p.z << " ";
    if (vector)
      text << 0.4 - p.y << " " << p.x - 0.2 << " " << 0.3 << "\n";
    else
      text << (p.x + 2 * p.y + 3 * p.z) / 2 << "\n";
  }
  text << "End\n";
  return text.str();
}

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
  // -sols loads it (none when empty), and what row `d` shows besides: the cut plane, the arrows,
  // transparent faces.
  void open(const QString &mesh, const QString &solution, const QString &list, const Drawable &d) {
    openWindow();
    window->viewer->vecComp = component;
    guitest::console([&] {
      ASSERT_NE(window->viewer->displayMesh(mesh.toLocal8Bit().constData(),
                                            solution.toLocal8Bit().constData(), true),
                nullptr);
      if (!list.isEmpty()) window->viewer->readSolutionList(list.toLocal8Bit().constData());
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

  int component = 0; // the vector component of the next open, as a state file sets it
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

// The minimal Jacobian (key j) shown on a mesh with a field is hidden under the field; at a solution without
// a field the window shows it as on the mesh opened without a solution (its colours, its own bar and
// title), stepping forward (F10) or back (F9), with the cut plane or the capping on; the field's return
// hides it again as before.
TEST_F(PlayerPictures, AtASolutionWithoutAFieldTheJacobianShowsAsWithoutASolution) {
  const QString none = guitest::writeText(folder, "none.sol", "MeshVersionFormatted 2\nDimension 3\nEnd\n");
  struct Row {
    const char *kind;
    std::vector<Point> vertices;
    std::string elements;
    std::vector<std::pair<Qt::Key, char>> keys; // pressed after the open, before j
  };
  const Row rows[] = {
      {"skin of a curved P2 tetrahedron",
       curvedTetrahedron(),
       "TetrahedraP2\n1\n1 2 3 4 5 6 7 8 9 10 1\n",
       {}},
      {"faces of a clipping", cubeRow(3), tetrahedra(3), {{Qt::Key_F1, 0}}},
      {"section of a capping", cubeRow(3), tetrahedra(3), {{Qt::Key_F1, 0}, {Qt::Key_C, 'C'}}},
  };
  for (const Row &row : rows)
    for (const bool back : {false, true}) {
      SCOPED_TRACE(std::string(row.kind) + (back ? ", back (F9)" : ", forward (F10)"));
      const int failures =
          ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
      const std::string meshFile = meshText(row.vertices, row.elements);
      const QString mesh = guitest::writeText(folder, "m.mesh", meshFile.c_str());
      QFile::remove(folder.filePath("m.lumoq"));
      const QString field = guitest::writeText(folder, "f.sol", fieldText(row.vertices, false).c_str());
      const QString list =
          guitest::writeText(folder, "list", (field + "\n" + none + "\n" + field + "\n").toUtf8());
      auto openWithKeys = [&](const QString &solution, const QString &solutions) {
        open(mesh, solution, solutions, Drawable{});
        for (const auto &key : row.keys) press(key.first, key.second);
        press(Qt::Key_J, 'j');
      };

      openWithKeys("", "");
      const QImage bare = shown();
      ASSERT_FALSE(bare.isNull());
      EXPECT_GT(colouredPixels(bare), 1000) << "the Jacobian and its bar are drawn";

      openWithKeys(field, list);
      const QImage first = shown();
      press(Qt::Key_F10);
      if (back) {
        press(Qt::Key_F10);
        press(Qt::Key_F9);
      }
      EXPECT_EQ(window->viewer->curSolFile, 1);
      const QImage without = shown();
      EXPECT_TRUE(window->viewer->colourBarShown());
      EXPECT_EQ(guitest::differingShare(without, bare), 0);
      press(back ? Qt::Key_F9 : Qt::Key_F10);
      EXPECT_EQ(window->viewer->curSolFile, back ? 0 : 2);
      const QImage again = shown();
      EXPECT_EQ(guitest::differingShare(again, first), 0);
      if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failures) {
        const std::string stem =
            std::string("player_jacobian_") + std::to_string(&row - rows) + (back ? "_back" : "_forward");
        lumtest::saveFrame(bare, stem + "_bare.png");
        lumtest::saveFrame(first, stem + "_first.png");
        lumtest::saveFrame(without, stem + "_without.png");
        lumtest::saveFrame(again, stem + "_again.png");
      }
    }
}

// On every path that changes the field, the vector arrows and the isosurfaces shown are those a fresh open
// with the field in force builds: the player stepping forward or back, another solution file opened, a
// list entry that does not read (none then), the field and the component menus of the solution panel.
TEST_F(PlayerPictures, ArrowsAndIsosurfacesAreThoseOfTheFieldInForceOnEveryPath) {
  enum Path { Forward, Back, NewFile, FailedEntry, FieldMenu, ComponentMenu };
  const struct {
    Path path;
    const char *name;
  } paths[] = {{Forward, "player forward (F10)"},  {Back, "player back (F9)"},
               {NewFile, "another solution file"}, {FailedEntry, "past a list entry that does not read"},
               {FieldMenu, "the field menu"},      {ComponentMenu, "the component menu"}};
  const QString bad = guitest::writeText(folder, "bad.sol", "MeshVersionFormatted 2\nDimension 3\nSolAt\n");
  for (const Drawable &d : drawables()) {
    if (d.fromField == Drawable::Colours) continue;
    const bool vector = d.fromField == Drawable::Arrows;
    const std::string meshFile = meshText(d.vertices, d.elements);
    const QString mesh = guitest::writeText(folder, "m.mesh", meshFile.c_str());
    const QString a = guitest::writeText(folder, "a.sol", fieldText(d.vertices, vector).c_str());
    const QString b = guitest::writeText(folder, "b.sol", otherFieldText(d.vertices, vector, false).c_str());
    const QString ab = guitest::writeText(folder, "ab.sol", otherFieldText(d.vertices, vector, true).c_str());
    const std::string parameters = vector ? "" : "IsosurfacesField\n1\nIsosurfaces\n2\n2.5 4.5\n";
    for (const auto &p : paths) {
      if (p.path == ComponentMenu && !vector) continue;
      SCOPED_TRACE(std::string(d.kind) + ", " + p.name);
      const int failures =
          ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
      const QString list = guitest::writeText(folder, "list",
                                              (p.path == Back          ? b + "\n" + a
                                               : p.path == FailedEntry ? a + "\n" + bad + "\n" + b
                                                                       : a + "\n" + b)
                                                      .toUtf8() +
                                                  "\n");
      // The fresh open with the field the path ends at: the second field shown by the parameter file, the X
      // component set before the open as a state file sets it.
      guitest::writeText(folder, "m.lumoq",
                         (parameters + (p.path == FieldMenu ? "DisplayField\n2\n" : "")).c_str());
      const QString end = p.path == FieldMenu ? ab : p.path == ComponentMenu ? a : b;
      component = p.path == ComponentMenu ? 1 : 0;
      open(mesh, end, list, d);
      component = 0;
      const QImage fresh = shown();
      ASSERT_FALSE(fresh.isNull());
      EXPECT_GT(colouredPixels(fresh), 1000);

      guitest::writeText(folder, "m.lumoq", parameters.c_str());
      open(mesh, p.path == FieldMenu ? ab : a, list, d);
      const QImage first = shown();
      QImage between;
      switch (p.path) {
      case Forward:
        press(Qt::Key_F10);
        break;
      case Back:
        press(Qt::Key_F10);
        press(Qt::Key_F9);
        EXPECT_EQ(window->viewer->curSolFile, 0);
        break;
      case NewFile:
        guitest::console([&] {
          window->openSolutionFile(b);
          settle();
        });
        break;
      case FailedEntry:
        press(Qt::Key_F10);
        between = shown();
        press(Qt::Key_F10);
        break;
      case FieldMenu:
        guitest::console([&] {
          window->solAct->trigger();
          emit guitest::control<QComboBox>(window, "ithSolBox")->activated(2);
          settle();
        });
        EXPECT_EQ(window->viewer->vertexFieldIndex, 2);
        break;
      case ComponentMenu:
        guitest::console([&] {
          window->solAct->trigger();
          guitest::chooseItem(guitest::control<QComboBox>(window, "compVecBox"), "X Component");
          settle();
        });
        EXPECT_EQ(window->viewer->vecComp, 1);
        break;
      }
      const QImage after = shown();
      EXPECT_GT(guitest::differingShare(after, first), 0) << "the path changes the picture";
      EXPECT_EQ(guitest::differingShare(after, fresh), 0);
      QImage bare;
      if (!between.isNull()) {
        guitest::writeText(folder, "m.lumoq", parameters.c_str());
        open(mesh, "", list, d);
        bare = shown();
        EXPECT_EQ(guitest::differingShare(between, bare), 0) << "no field, no arrow or isosurface";
      }
      if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failures) {
        const std::string stem =
            std::string("player_") + (vector ? "arrows_" : "isosurfaces_") + std::to_string(&p - paths);
        lumtest::saveFrame(fresh, stem + "_fresh.png");
        lumtest::saveFrame(first, stem + "_first.png");
        lumtest::saveFrame(after, stem + "_after.png");
        if (!between.isNull()) lumtest::saveFrame(between, stem + "_between.png");
      }
    }
  }
}

} // namespace
