// What the window shows when an action builds faces again (the shrink keys and the Mesh panel's shrink box,
// the cut plane, capping, a step of the player) while a key or a panel shows something else: that other
// thing stays as it was. For each action, each thing shown and each kind of drawable, the picture after
// "show, then act" is the picture after "act, then show", and after a new shrink factor both are the picture
// of the window opened with that factor and shown the same way. What the factor does not change is neither
// computed nor printed again.
#include "gl_test_harness.h"
#include "gui/bottom_bar.h"
#include "gui/lum_widgets.h"
#include "gui_fixtures.h"
#include "window_pictures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace drawmesh;

enum class Field { None, Scalar, Vector, Metric };

// An isotropic metric at the vertices, of size 0.2 at x = 0 growing with x, drawn as crosses.
std::string metricText(const std::vector<Point> &vertices) {
  std::ostringstream text;
  text.precision(17);
  text << "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n" << vertices.size() << "\n1 3\n";
  for (const Point &p : vertices) {
    const double h = 0.2 * (1 + 0.2 * p.x), m = 1 / (h * h);
    text << m << " 0 " << m << " 0 0 " << m << "\n";
  }
  text << "End\n";
  return text.str();
}

// The tetrahedra of a row of n cubes with the triangles of their boundary (faces met once), of reference
// 10 + the cube's.
std::string tetrahedraWithBoundary(int n) {
  const std::string volumes = tetrahedra(n);
  std::istringstream in(volumes.substr(volumes.find('\n') + 1));
  int count = 0;
  in >> count;
  struct Face {
    int seen = 0, ref = 0;
    std::array<int, 3> vertices;
  };
  std::map<std::array<int, 3>, Face> faces;
  for (int t = 0; t < count; t++) {
    int v[4], ref = 0;
    in >> v[0] >> v[1] >> v[2] >> v[3] >> ref;
    const int local[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
    for (const auto &f : local) {
      std::array<int, 3> face = {v[f[0]], v[f[1]], v[f[2]]}, key = face;
      std::sort(key.begin(), key.end());
      Face &seen = faces[key];
      seen = {seen.seen + 1, 10 + ref, face};
    }
  }
  std::ostringstream text;
  int boundary = 0;
  for (const auto &f : faces) boundary += f.second.seen == 1;
  text << volumes << "Triangles\n" << boundary << "\n";
  for (const auto &f : faces)
    if (f.second.seen == 1)
      text << f.second.vertices[0] << " " << f.second.vertices[1] << " " << f.second.vertices[2] << " "
           << f.second.ref << "\n";
  return text.str();
}

struct Kind {
  const char *name;
  std::vector<Point> vertices;
  std::string elements;
  // A point of a face that the view shows, away from its edges and on the side that the cut plane (F1)
  // keeps; null when no face shows before the cut.
  const Point *face;
  bool meshFaces;       // the faces shown are elements of the mesh, not faces rebuilt from volume elements
  bool straightVolumes; // degree-1 volume elements: isosurfaces
  bool tetrahedra;      // degree-1 tetrahedra: quality
  bool jacobian;        // elements with a Jacobian
};

const std::vector<Kind> &kinds() {
  static const Point cubeTop = {0.4, 0.3, 1}, tetrahedronBase = {0.2, 0.2, 0}, square = {0.2, 0.4, 0};
  static const std::vector<Kind> all = {
      {"P1Tetrahedra", cubeRow(3), tetrahedraWithBoundary(3), &cubeTop, true, true, true, true},
      {"P2Tetrahedron", curvedTetrahedron(2), curvedTetrahedronRecord(2), &tetrahedronBase, false, false,
       false, true},
      {"Q1Hexahedra", cubeRow(3), hexahedra(3), &cubeTop, false, true, false, true},
      {"Triangles", squareGrid(), squareGridTriangles(), &square, true, false, false, true},
      {"Polyhedra", cubeRow(3), polyhedra(3), nullptr, false, false, false, false},
  };
  return all;
}

enum class Thing {
  FieldColours,
  MetricGlyphs,
  VertexPoints,
  Arrows,
  Isosurfaces,
  Isolines,
  Jacobian,
  Quality,
  VertexLabels,
  VertexNumbers,
  PickedEntity,
  HiddenReference,
  Palette,
  View,
};

struct Shown {
  Thing thing;
  const char *name;
  Field field; // the field opened with it, which the player steps to again
};

const std::vector<Shown> &shownThings() {
  static const std::vector<Shown> all = {
      {Thing::FieldColours, "field colours (m)", Field::Scalar},
      {Thing::MetricGlyphs, "metric glyphs (M)", Field::Metric},
      {Thing::VertexPoints, "vertex points (D)", Field::Scalar},
      {Thing::Arrows, "vector arrows (solution panel)", Field::Vector},
      {Thing::Isosurfaces, "isosurfaces (parameter file, e)", Field::Scalar},
      {Thing::Isolines, "isolines (o)", Field::Scalar},
      {Thing::Jacobian, "Jacobian colours (j)", Field::None},
      {Thing::Quality, "quality colours (quality panel)", Field::None},
      {Thing::VertexLabels, "labels of all vertices (mesh panel)", Field::Scalar},
      {Thing::VertexNumbers, "numbers of the displayed vertices (P)", Field::Scalar},
      {Thing::PickedEntity, "picked vertex (typed number)", Field::Scalar},
      {Thing::HiddenReference, "hidden reference (Shift click, s)", Field::None},
      {Thing::Palette, "palette levels (solution panel)", Field::Scalar},
      {Thing::View, "view (z z, arrow keys)", Field::Scalar},
  };
  return all;
}

// What shows without any face: the points, the numbers and the pick of vertices.
bool drawnWithoutFaces(Thing t) {
  return t == Thing::VertexPoints || t == Thing::VertexLabels || t == Thing::VertexNumbers ||
         t == Thing::PickedEntity;
}

// Whether thing `s` shows on kind `k` before or after the actions of a group (`cut`: they take the cut
// plane). Glyphs at the displayed vertices need faces that are mesh elements; the palette of the solution
// panel and a pick need a face shown before any action; the polyhedra show faces only once the plane cuts
// them. A face of a volume element hidden before the cut does not hide the faces that the cut makes of
// that element afterwards, while one hidden after the cut does: such a hidden face is not compared across
// the cut.
bool applies(const Shown &s, const Kind &k, bool cut) {
  switch (s.thing) {
  case Thing::Isosurfaces:
    return k.straightVolumes;
  case Thing::Quality:
    return k.tetrahedra;
  case Thing::Jacobian:
    return k.jacobian;
  case Thing::MetricGlyphs:
  case Thing::Arrows:
    return k.meshFaces;
  case Thing::HiddenReference:
    return k.face && (k.meshFaces || !cut);
  case Thing::Palette:
    return k.face;
  default:
    return k.face || cut || drawnWithoutFaces(s.thing);
  }
}

// One step of an action: a key, or (key 0) the value 0.95 set in the Mesh panel's shrink box.
struct Step {
  Qt::Key key;
  char text;
  bool shrinks() const { return key == 0 || key == Qt::Key_F5 || key == Qt::Key_F6 || key == Qt::Key_F7; }
};

struct Action {
  const char *name;
  std::vector<Step> steps;
};

// The actions in groups that share the window opened with the factor they reach (0.95 for each: F6 once,
// F5, F6 twice then F7, the box), so that each group draws that window once per thing shown.
struct Group {
  const char *name;
  std::vector<Action> actions;
};

const std::vector<Group> &groups() {
  const Step f1 = {Qt::Key_F1, 0}, f5 = {Qt::Key_F5, 0}, f6 = {Qt::Key_F6, 0}, f7 = {Qt::Key_F7, 0},
             capping = {Qt::Key_C, 'C'}, box = {Qt::Key(0), 0}, step = {Qt::Key_F10, 0};
  static const std::vector<Group> all = {
      {"ShrinkKeysAndBox",
       {{"F5", {f5}}, {"F6", {f6}}, {"F6 F6 F7", {f6, f6, f7}}, {"the shrink box", {box}}}},
      {"CutAndCapping",
       {{"F1 (the plane on)", {f1}},
        {"F1 F1 (the plane on, then off)", {f1, f1}},
        {"F1 C (capping)", {f1, capping}},
        {"F1 F6 (shrink with the plane on)", {f1, f6}},
        {"F1 C F6 (shrink with capping)", {f1, capping, f6}}}},
      {"PlayerStep", {{"F10 (a step of the player)", {step}}}},
  };
  return all;
}

class ShrinkKeepsPictures : public WindowPictures,
                            public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
  // A window of 400 x 300 showing kind `k` with the field of `s` (none for Field::None) and the shrink
  // factor `shrink`, and the list of two solutions that the player steps through: the field, then a copy.
  void open(const Kind &k, const Shown &s, float shrink = 1.0f) {
    openWindow();
    window->resizeViewer(400, 300);
    window->viewer->renderOptions.ShrinkSiz = shrink;
    const QString mesh = guitest::writeText(folder, "m.mesh", meshText(k.vertices, k.elements).c_str());
    QFile::remove(folder.filePath("m.lumoq"));
    if (s.thing == Thing::Isosurfaces)
      guitest::writeText(folder, "m.lumoq", "IsosurfacesField\n1\nIsosurfaces\n2\n2.5 4.5\n");
    std::string field = "MeshVersionFormatted 2\nDimension 3\nEnd\n";
    if (s.field == Field::Scalar) field = fieldText(k.vertices, false);
    if (s.field == Field::Vector) field = fieldText(k.vertices, true);
    if (s.field == Field::Metric) field = metricText(k.vertices);
    const QString first = guitest::writeText(folder, "f.sol", field.c_str());
    const QString copy = guitest::writeText(folder, "g.sol", field.c_str());
    const QString list = guitest::writeText(folder, "list", (first + "\n" + copy + "\n").toUtf8());
    const QString solution = s.field == Field::None ? QString() : first;
    guitest::console([&] {
      ASSERT_NE(window->viewer->displayMesh(mesh.toLocal8Bit().constData(),
                                            solution.toLocal8Bit().constData(), true),
                nullptr);
      window->viewer->readSolutionList(list.toLocal8Bit().constData());
    });
    idle();
  }

  // The event loop runs until the window has drawn what the last input asked for.
  void idle() {
    LumMeshViewer *v = window->viewer;
    for (int i = 0; i < 2; i++) {
      EXPECT_TRUE(lumtest::waitFor([&] { return !v->updatePending && !window->pendingRefreshes; }, 60000));
      lumtest::processEvents(10);
    }
  }

  // Presses a key (by its text for a printable one) and waits until it is drawn; returns the console.
  std::string type(Qt::Key key, char text = 0) {
    return guitest::console([&] {
      if (text)
        QTest::keyClick(window->viewer, text);
      else
        QTest::keyClick(window->viewer, key);
      idle();
    });
  }

  std::string run(const Step &s) {
    if (s.key != 0) return type(s.key, s.text);
    return guitest::console([&] {
      guitest::control<QDoubleSpinBox>(window, "ShrinkSizBox")->setValue(0.95);
      idle();
    });
  }

  // The steps of `a` (without the shrink steps when `shrinkSteps` is not set). A shrink prints nothing: it
  // computes nothing again.
  void act(const Action &a, bool shrinkSteps = true) {
    for (const Step &s : a.steps) {
      if (!shrinkSteps && s.shrinks()) continue;
      const std::string out = run(s);
      if (s.shrinks()) {
        EXPECT_EQ(out, "");
      }
    }
  }

  void check(const char *name) {
    guitest::console([&] {
      auto *box = guitest::control<QCheckBox>(window, name);
      ASSERT_NE(box, nullptr) << name;
      box->setChecked(true);
      idle();
    });
  }

  void click(const char *name) {
    guitest::console([&] {
      auto *button = guitest::control<QAbstractButton>(window, name);
      ASSERT_NE(button, nullptr) << name;
      button->click();
      idle();
    });
  }

  void show(const Kind &k, const Shown &s) {
    switch (s.thing) {
    case Thing::FieldColours:
      type(Qt::Key_M, 'm');
      return;
    case Thing::MetricGlyphs:
      type(Qt::Key_M, 'M');
      return;
    case Thing::VertexPoints:
      type(Qt::Key_D, 'D');
      return;
    case Thing::Arrows:
      return check("disVecArrows");
    case Thing::Isosurfaces:
      type(Qt::Key_E, 'e');
      return;
    case Thing::Isolines:
      type(Qt::Key_O, 'o');
      return;
    case Thing::Jacobian:
      type(Qt::Key_J, 'j');
      return;
    case Thing::Quality:
      return click("qal1Box");
    case Thing::VertexLabels:
      return check("AllNumPntBox");
    case Thing::VertexNumbers:
      type(Qt::Key_P, 'P');
      return;
    case Thing::PickedEntity:
      // Vertex 2 typed in the bottom bar, then Return.
      guitest::console([&] {
        LumBottom &bar = window->bottomBar;
        bar.pickBox->setCurrentIndex(bar.pickBox->findData(0));
        bar.inputEdit->setText("2");
        QTest::keyClick(bar.inputEdit, Qt::Key_Return);
        idle();
      });
      return;
    case Thing::HiddenReference: {
      const double p[3] = {k.face->x, k.face->y, k.face->z};
      double x = 0, y = 0;
      ASSERT_TRUE(window->viewer->windowPosition(p, &x, &y));
      guitest::console([&] {
        QTest::mouseClick(window->viewer, Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(static_cast<int>(x), static_cast<int>(y)));
        idle();
      });
      EXPECT_FALSE(window->viewer->pickedObjects.isEmpty()) << "a face is picked";
      type(Qt::Key_S, 's');
      return;
    }
    case Thing::Palette:
      type(Qt::Key_M, 'm');
      guitest::console([&] {
        guitest::control<QLineEdit>(window, "pal1Edi")->setText("1.5");
        guitest::control<QLineEdit>(window, "pal5Edi")->setText("3.5");
      });
      return click("intPalBox");
    case Thing::View:
      type(Qt::Key_Z, 'z');
      type(Qt::Key_Z, 'z');
      type(Qt::Key_Left);
      type(Qt::Key_Up);
      return;
    }
  }

  static int failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }
};

// For each action of the group and each thing shown on the kind: "show, then act" draws what "act, then
// show" draws, and a shrink draws what the window opened with its factor draws.
TEST_P(ShrinkKeepsPictures, ShowThenActDrawsWhatActThenShowDraws) {
  const Kind &k = kinds()[std::get<0>(GetParam())];
  const Group &g = groups()[std::get<1>(GetParam())];
  const bool cut = std::any_of(g.actions.begin(), g.actions.end(), [](const Action &a) {
    return std::any_of(a.steps.begin(), a.steps.end(), [](const Step &s) { return s.key == Qt::Key_F1; });
  });
  for (const Shown &s : shownThings()) {
    if (!applies(s, k, cut)) continue;
    // The windows opened with the factor, then given the steps of an action that are no shrink (the cut),
    // by those steps.
    std::map<std::string, QImage> opened;
    for (const Action &a : g.actions) {
      SCOPED_TRACE(std::string(k.name) + ", " + s.name + ", " + a.name);
      const int before = failures();
      open(k, s);
      const QImage bare = shown();
      show(k, s);
      if (k.face || drawnWithoutFaces(s.thing)) {
        EXPECT_GT(guitest::differingShare(bare, shown()), 0) << "the thing shows";
      }
      act(a);
      const QImage showFirst = shown();
      open(k, s);
      act(a);
      const float factor = window->viewer->renderOptions.ShrinkSiz;
      show(k, s);
      const QImage actFirst = shown();
      EXPECT_EQ(guitest::differingShare(showFirst, actFirst), 0);
      std::string cutKeys;
      for (const Step &step : a.steps)
        if (!step.shrinks()) cutKeys += std::to_string(step.key) + " ";
      QImage &fresh = opened[cutKeys];
      if (factor != 1.0f) {
        EXPECT_EQ(factor, 0.95f);
        if (fresh.isNull()) {
          open(k, s, factor);
          act(a, false);
          show(k, s);
          fresh = shown();
        }
        EXPECT_EQ(guitest::differingShare(actFirst, fresh), 0);
      }
      if (failures() != before) {
        const std::string stem = std::string("keeps_") + k.name + "_" +
                                 std::to_string(&s - shownThings().data()) + "_" +
                                 std::to_string(&a - g.actions.data()) + "_" + g.name;
        lumtest::saveFrame(showFirst, stem + "_showfirst.png");
        lumtest::saveFrame(actFirst, stem + "_actfirst.png");
        if (factor != 1.0f) lumtest::saveFrame(fresh, stem + "_fresh.png");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ShrinkKeepsPictures,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                           return std::string(kinds()[std::get<0>(info.param)].name) + "_" +
                                  groups()[std::get<1>(info.param)].name;
                         });

} // namespace
