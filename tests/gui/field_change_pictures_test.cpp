// What the window shows after the displayed field changes, with real keys and the pictures the window
// presented: on every path that changes the field (the player stepping forward or back, another solution
// file, a list entry without a field, the field menus of the solution and state panels, the component
// menu), the metric glyphs shown and a cut put aside with the plane and brought back are those of the field
// in force, as a fresh open with that field and the same keys draws them.
#include "gl_test_harness.h"
#include "gui_fixtures.h"
#include "window_pictures.h"

#include "gui/lum_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace drawmesh;

// One field at the vertices: its type (1 scalar, 2 vector, 3 metric, stored as the lower triangle row by
// row) and its values at a point.
struct Field {
  int type;
  std::function<std::vector<double>(const Point &)> at;
};

// A solution file holding `fields` at `vertices`, one after the other.
std::string fieldsText(const std::vector<Point> &vertices, const std::vector<Field> &fields) {
  std::ostringstream text;
  text.precision(17);
  text << "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n" << vertices.size() << "\n" << fields.size();
  for (const Field &f : fields) text << " " << f.type;
  text << "\n";
  for (const Point &p : vertices) {
    for (const Field &f : fields)
      for (double v : f.at(p)) text << v << " ";
    text << "\n";
  }
  text << "End\n";
  return text.str();
}

// Two scalars whose colours run opposite ways, a vector with three distinct components, and two metrics:
// the first isotropic, of a size growing along the diagonal, the second stretched along x.
const Field kScalar = {1, [](const Point &p) { return std::vector<double>{p.x + 2 * p.y + 3 * p.z}; }};
const Field kOtherScalar = {1,
                            [](const Point &p) { return std::vector<double>{-(p.x + 2 * p.y + 3 * p.z)}; }};
const Field kVector = {2, [](const Point &p) {
                         return std::vector<double>{p.x + 0.3, 2 * p.y - 1, p.z + 0.2};
                       }};
const Field kMetric = {3, [](const Point &p) {
                         const double h = 0.15 + 0.1 * (p.x + p.y + p.z), m = 1 / (h * h);
                         return std::vector<double>{m, 0, m, 0, 0, m};
                       }};
const Field kOtherMetric = {3, [](const Point &) {
                              return std::vector<double>{1 / (0.6 * 0.6), 0, 1 / (0.1 * 0.1), 0, 0,
                                                         1 / (0.1 * 0.1)};
                            }};

// The skin of the tetrahedra or hexahedra of degree 1 written by tetrahedra() or hexahedra(): the faces met
// once, as triangle or quadrilateral records of reference 1.
std::string skinOf(const std::string &elements) {
  std::istringstream in(elements);
  std::string keyword;
  int count = 0;
  in >> keyword >> count;
  const bool hexahedra = keyword == "Hexahedra";
  const std::vector<std::vector<int>> local =
      hexahedra ? std::vector<std::vector<int>>{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}
                : std::vector<std::vector<int>>{{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
  std::map<std::vector<int>, std::pair<std::vector<int>, int>> met; // sorted corners: the face, times met
  for (int e = 0; e < count; e++) {
    std::vector<int> nodes(hexahedra ? 8 : 4);
    int reference = 0;
    for (int &n : nodes) in >> n;
    in >> reference;
    for (const std::vector<int> &f : local) {
      std::vector<int> face;
      for (int i : f) face.push_back(nodes[i]);
      std::vector<int> key = face;
      std::sort(key.begin(), key.end());
      auto &entry = met[key];
      entry.first = face;
      entry.second++;
    }
  }
  std::ostringstream records;
  int skin = 0;
  for (const auto &entry : met) {
    if (entry.second.second != 1) continue;
    for (int v : entry.second.first) records << v << " ";
    records << "1\n";
    skin++;
  }
  return (hexahedra ? "Quadrilaterals\n" : "Triangles\n") + std::to_string(skin) + "\n" + records.str();
}

// The four triangles of degree d on the skin of curvedTetrahedron(d), each node found by its lattice point.
std::string curvedTetrahedronSkin(int degree) {
  const int *tetrahedron = DefaultNodeOrdering(LUM_TET, degree),
            *triangle = DefaultNodeOrdering(LUM_TRI, degree);
  const int nodes = (degree + 1) * (degree + 2) * (degree + 3) / 6, perFace = (degree + 1) * (degree + 2) / 2;
  const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
  std::ostringstream text;
  text << "TrianglesP" << degree << "\n4\n";
  for (const auto &f : faces) {
    for (int t = 0; t < perFace; t++)
      for (int n = 0; n < nodes; n++)
        if (std::equal(f, f + 3, triangle + 3 * t,
                       [&](int corner, int weight) { return tetrahedron[4 * n + corner] == weight; }))
          text << n + 1 << " ";
    text << "1\n";
  }
  return text.str();
}

// The drawable kinds. Metric glyphs stand at the vertices of the surface elements: the volumes are written
// with their skin for them, and alone (the skin the viewer makes) for the cut.
struct Kind {
  const char *name;
  std::vector<Point> vertices;
  std::string elements, skin;
  bool volume; // the plane cuts its elements
};

const std::vector<Kind> &kinds() {
  static const std::vector<Kind> rows = {
      {"P1 tetrahedra", cubeRow(3), tetrahedra(3), skinOf(tetrahedra(3)), true},
      {"curved P2 tetrahedron", curvedTetrahedron(2), curvedTetrahedronRecord(2), curvedTetrahedronSkin(2),
       true},
      {"Q1 hexahedra", cubeRow(3), hexahedra(3), skinOf(hexahedra(3)), true},
      {"surface triangles", squareGrid(), squareGridTriangles(), "", false},
  };
  return rows;
}

// The numbers of the kinds, of the volume kinds only with `volumes`.
std::vector<int> kindNumbers(bool volumes) {
  std::vector<int> numbers;
  for (size_t i = 0; i < kinds().size(); i++)
    if (!volumes || kinds()[i].volume) numbers.push_back(static_cast<int>(i));
  return numbers;
}

// The paths that change the field, each from a first field to a second one.
enum class Path { Forward, Back, NewFile, FailedEntry, NoField, FieldMenu, StatePanel, ComponentMenu };
const struct {
  Path path;
  const char *name;
} kPaths[] = {{Path::Forward, "player forward (F10)"},
              {Path::Back, "player back (F9)"},
              {Path::NewFile, "another solution file"},
              {Path::FailedEntry, "past a list entry that does not read"},
              {Path::NoField, "past a solution without a field"},
              {Path::FieldMenu, "the solution panel's field menu"},
              {Path::StatePanel, "the state panel's field menu"},
              {Path::ComponentMenu, "the component menu"}};

// What the picture shows of the field: metric glyphs at every vertex or at the picked one, a cut.
enum class Shows { MetricGlyphs, PickedMetric, Clipping, Capping };

class FieldChangePictures : public WindowPictures, public ::testing::WithParamInterface<int> {
protected:
  const Kind &kind() const { return kinds()[GetParam()]; }
  std::string elementsBesides; // written in the mesh file after the kind's elements

  // The files of a path from field `first` to field `second` (a vector field whose component changes for
  // the component menu): the start and end solutions, the list the player walks, the parameter file's text
  // of the end, and the component shown at the end.
  struct Files {
    QString start, end, list;
    std::string endParameters;
    int endComponent = 0;
  };
  Files filesOf(Path path, const Field &first, const Field &second) {
    const std::vector<Point> &v = kind().vertices;
    Files f;
    const QString a = guitest::writeText(folder, "a.sol", fieldsText(v, {first}).c_str());
    const QString b = guitest::writeText(folder, "b.sol", fieldsText(v, {second}).c_str());
    const QString ab = guitest::writeText(folder, "ab.sol", fieldsText(v, {first, second}).c_str());
    const QString bad = guitest::writeText(folder, "bad.sol", "MeshVersionFormatted 2\nDimension 3\nSolAt\n");
    const QString none = guitest::writeText(folder, "none.sol", "MeshVersionFormatted 2\nDimension 3\nEnd\n");
    // The paths off the player load a list all the same, which shows the field as the player's do.
    f.start = a;
    f.end = b;
    f.list = a + "\n" + b + "\n";
    switch (path) {
    case Path::Forward:
      break;
    case Path::Back:
      f.list = b + "\n" + a + "\n";
      break;
    case Path::FailedEntry:
      f.list = a + "\n" + bad + "\n" + b + "\n";
      break;
    case Path::NoField:
      f.list = a + "\n" + none + "\n" + b + "\n";
      break;
    case Path::FieldMenu:
    case Path::StatePanel:
      f.start = f.end = ab;
      f.endParameters = "DisplayField\n2\n";
      break;
    case Path::ComponentMenu:
      f.start = f.end = guitest::writeText(folder, "a.sol", fieldsText(v, {kVector}).c_str());
      f.endComponent = 1;
      break;
    case Path::NewFile:
      break;
    }
    return f;
  }

  // A window showing the kind with `solution` (none when empty), the parameter file's text `parameters`,
  // the vector component `component`, and the list `list` loaded as -sols loads it (none when empty).
  void open(const QString &solution, const std::string &parameters, int component, const QString &list) {
    const QString mesh = guitest::writeText(
        folder, "m.mesh", meshText(kind().vertices, kind().elements + elementsBesides).c_str());
    QFile::remove(folder.filePath("m.lumoq"));
    if (!parameters.empty()) guitest::writeText(folder, "m.lumoq", parameters.c_str());
    openWindow();
    window->viewer->vecComp = component;
    guitest::console([&] {
      ASSERT_NE(window->viewer->displayMesh(mesh.toLocal8Bit().constData(),
                                            solution.toLocal8Bit().constData(), true),
                nullptr);
      if (!list.isEmpty()) {
        const QString file = guitest::writeText(folder, "list", list.toUtf8());
        window->viewer->readSolutionList(file.toLocal8Bit().constData());
      }
    });
    settle();
  }

  // The keys that show it: "M" for the glyphs, "m" and F1 for a cut, then "C" for capping.
  void show(Shows shows) {
    if (shows == Shows::MetricGlyphs) return press(Qt::Key_M, 'M');
    if (shows == Shows::PickedMetric) {
      // The last vertex typed in the bottom bar, vertex kind.
      LumBottom &bar = window->bottomBar;
      guitest::console([&] {
        bar.pickBox->setCurrentIndex(1);
        emit bar.pickBox->activated(1);
        bar.inputEdit->setText(QString::number(kind().vertices.size()));
        QTest::keyClick(bar.inputEdit, Qt::Key_Return);
        settle();
      });
      EXPECT_EQ(window->viewer->pickedEntity, static_cast<int>(kind().vertices.size()));
      return;
    }
    press(Qt::Key_M, 'm');
    press(Qt::Key_F1);
    if (shows == Shows::Capping) press(Qt::Key_C, 'C');
  }

  // The gestures of `path`; `between` receives what a step that reaches a list entry without a field
  // shows, when `showBetween` makes it visible first and hides it after.
  void change(Path path, const std::function<void()> &showBetween = {},
              const std::function<void()> &hide = {}, QImage *between = nullptr) {
    switch (path) {
    case Path::Forward:
      press(Qt::Key_F10);
      break;
    case Path::Back:
      press(Qt::Key_F10);
      press(Qt::Key_F9);
      EXPECT_EQ(window->viewer->curSolFile, 0);
      break;
    case Path::FailedEntry:
    case Path::NoField:
      press(Qt::Key_F10);
      if (showBetween) showBetween();
      if (between) *between = shown();
      if (hide) hide();
      press(Qt::Key_F10);
      EXPECT_EQ(window->viewer->curSolFile, 2);
      break;
    case Path::NewFile:
      guitest::console([&] {
        window->openSolutionFile(folder.filePath("b.sol"));
        settle();
      });
      break;
    case Path::FieldMenu:
    case Path::StatePanel:
      guitest::console([&] {
        if (path == Path::FieldMenu) {
          window->solAct->trigger();
          emit guitest::control<QComboBox>(window, "ithSolBox")->activated(2);
        } else {
          window->stateManagerAct->trigger();
          emit guitest::control<QComboBox>(window, "ithSolStateBox")->activated(2);
        }
        settle();
      });
      EXPECT_EQ(window->viewer->vertexFieldIndex, 2);
      break;
    case Path::ComponentMenu:
      guitest::console([&] {
        window->solAct->trigger();
        guitest::chooseItem(guitest::control<QComboBox>(window, "compVecBox"), "X Component");
        settle();
      });
      EXPECT_EQ(window->viewer->vecComp, 1);
      break;
    }
  }

  static int failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }
  // Saves the pictures of a failed case for a look.
  void keepOnFailure(int failuresBefore, const std::string &stem, const std::vector<QImage> &pictures) {
    if (failures() == failuresBefore) return;
    for (size_t i = 0; i < pictures.size(); i++)
      if (!pictures[i].isNull())
        lumtest::saveFrame(pictures[i],
                           stem + "_" + std::to_string(GetParam()) + "_" + std::to_string(i) + ".png");
  }
};

class MetricGlyphPictures : public FieldChangePictures {};
class CutAsidePictures : public FieldChangePictures {};

// Metric glyphs shown before the field changes, at every vertex ("M") or at the picked one, are those of
// the field in force after it: the picture equals a fresh open with the end field and the same keys, and
// at a list entry without a field none are drawn, as on the mesh opened without a solution.
TEST_P(MetricGlyphPictures, AreThoseOfTheFieldInForce) {
  SCOPED_TRACE(kind().name);
  elementsBesides = kind().skin;
  for (const Shows glyphs : {Shows::MetricGlyphs, Shows::PickedMetric})
    for (const auto &p : kPaths) {
      if (p.path == Path::ComponentMenu) continue; // a metric has no component
      // The picked vertex's glyph is tried after the player's two steps, whose last field comes back where
      // the values of the one before were: only the field's change tells the glyph of the pick is outdated.
      if (glyphs == Shows::PickedMetric && p.path != Path::Back) continue;
      SCOPED_TRACE(std::string(glyphs == Shows::PickedMetric ? "picked vertex, " : "every vertex, ") +
                   p.name);
      const int before = failures();
      const Files f = filesOf(p.path, kMetric, kOtherMetric);

      open(f.end, f.endParameters, 0, f.list);
      const QImage plain = shown();
      show(glyphs);
      const QImage fresh = shown();
      ASSERT_FALSE(fresh.isNull());
      EXPECT_GT(guitest::differingShare(fresh, plain), 0) << "the glyphs are drawn";

      QImage bare;
      if (p.path == Path::FailedEntry || p.path == Path::NoField) {
        open("", "", 0, f.list);
        show(glyphs);
        bare = shown();
      }

      open(f.start, "", 0, f.list);
      show(glyphs);
      const QImage first = shown();
      QImage between;
      change(p.path, {}, {}, &between);
      const QImage after = shown();
      EXPECT_GT(guitest::differingShare(after, first), 0) << "the path changes the picture";
      EXPECT_EQ(guitest::differingShare(after, fresh), 0);
      if (!bare.isNull()) {
        EXPECT_EQ(guitest::differingShare(between, bare), 0) << "no field, no glyph";
      }
      keepOnFailure(before,
                    std::string(glyphs == Shows::PickedMetric ? "picked_" : "metric_") +
                        std::to_string(&p - kPaths),
                    {fresh, first, after, bare, between});
    }
}

// A cut (clipping, or capping) put aside with the plane (F1) while the field changes is built again with
// the field in force when F1 brings the plane back: the picture equals a fresh open with the end field and
// the cut; at a list entry without a field the cut shows as on the mesh opened without a solution.
TEST_P(CutAsidePictures, ComesBackWithTheFieldInForce) {
  SCOPED_TRACE(kind().name);
  for (const Shows cut : {Shows::Clipping, Shows::Capping})
    for (const auto &p : kPaths) {
      SCOPED_TRACE(std::string(cut == Shows::Capping ? "capping, " : "clipping, ") + p.name);
      const int before = failures();
      const Files f = filesOf(p.path, kScalar, kOtherScalar);

      open(f.end, f.endParameters, f.endComponent, f.list);
      const QImage whole = shown();
      show(cut);
      const QImage fresh = shown();
      ASSERT_FALSE(fresh.isNull());
      EXPECT_GT(guitest::differingShare(fresh, whole), 0) << "the cut is drawn";

      QImage bare;
      if (p.path == Path::FailedEntry || p.path == Path::NoField) {
        open("", "", 0, f.list);
        show(cut);
        bare = shown();
      }

      open(f.start, "", 0, f.list);
      show(cut);
      const QImage first = shown();
      press(Qt::Key_F1);
      QImage between;
      change(
          p.path, [&] { press(Qt::Key_F1); }, [&] { press(Qt::Key_F1); }, &between);
      press(Qt::Key_F1);
      EXPECT_TRUE(window->viewer->useCutPlane);
      const QImage after = shown();
      EXPECT_GT(guitest::differingShare(after, first), 0) << "the path changes the picture";
      EXPECT_EQ(guitest::differingShare(after, fresh), 0);
      if (!bare.isNull()) {
        EXPECT_EQ(guitest::differingShare(between, bare), 0) << "the cut without a field";
      }
      keepOnFailure(before,
                    std::string(cut == Shows::Capping ? "cap_" : "clip_") + std::to_string(&p - kPaths),
                    {fresh, first, after, bare, between});
    }
}

std::string kindName(const ::testing::TestParamInfo<int> &info) {
  std::string name = kinds()[info.param].name;
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
INSTANTIATE_TEST_SUITE_P(Kinds, MetricGlyphPictures, ::testing::ValuesIn(kindNumbers(false)), kindName);
INSTANTIATE_TEST_SUITE_P(VolumeKinds, CutAsidePictures, ::testing::ValuesIn(kindNumbers(true)), kindName);

} // namespace
