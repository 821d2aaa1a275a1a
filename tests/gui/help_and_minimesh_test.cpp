// The help windows and the documentation message, the shared bounding box of linked windows, and the mini
// mesh grown around a pick.
#include "gl_test_harness.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "lummsh/core/core.h"
#include "render/draw_object.h"
#include "scene/scene_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QVector4D>
#include <string>
#include <vector>

using guitest::closeQuietly;
using guitest::GuiTest;
using guitest::openRun;

namespace {

// The items of an HTML list built as header, "<li>" item "</li>" ..., "</ul>".
std::vector<std::string> listItems(const std::string &text) {
  std::vector<std::string> items;
  for (size_t at = text.find("<li>"); at != std::string::npos; at = text.find("<li>", at + 1)) {
    const size_t end = text.find("</li>", at);
    if (end == std::string::npos) break;
    items.push_back(text.substr(at + 4, end - at - 4));
  }
  return items;
}

using guitest::BoxCloser;

} // namespace

TEST_F(GuiTest, HelpWindowsListTheirItemsUnderTheirHeaders) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  struct Case {
    QWidget *panel;
    std::string text;
    const char *title, *header;
    size_t count;
    std::vector<std::pair<size_t, const char *>> rows; // 1-based row, exact item text
    const char *shownLine;                             // a line as the label shows it
  } cases[] = {
      {w->helpShortcutsPanel,
       lumShortcutsHelpText(),
       "[1] Shortcuts List",
       "<ul><li>",
       47,
       {{1, "Arrows: translate view "},
        {3, "+/-: inscrease/decrease lines width "},
        {4, "&lt;/&gt;: display previous/next solution "},
        {31, "s/S: suppres/unsuppress surfaces "},
        {32, "t/T: increase/decrease tessellation  "},
        {40, "F1: (de)activate cut plane"},
        {47, "F9/F10: go to previous/next solution file "}},
       "</>: display previous/next solution "},
      {w->helpStatePanel,
       lumStateKeywordsHelpText(),
       "[1] Help Keywords State Manager",
       "Keyword (keyboard button if any): type, description<ul><li>",
       39,
       {{1, " WindowSize: 2 integers, size of the window "},
        {5, " Fovy (z/Z)): 1 real, zoom"},
        {6, " CutPlaneEquation: 4 reals, a, b, c, d from equation ax + by + cz + d =  0"},
        {11, " TessOn (L): boolean,  display the tessellation"},
        {39,
         " NumberOfHiddenRefObjects (s/S): 1 integer + list,  number of hidden surface + list of types and "
         "references"}},
       "Keyword (keyboard button if any): type, description"},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.panel, nullptr) << c.title;
    EXPECT_EQ(c.panel->windowTitle(), c.title);
    EXPECT_EQ(c.panel->parentWidget(), w) << c.title; // owned by its main window
    EXPECT_TRUE(c.panel->isWindow()) << c.title;      // shown as a window of its own
    EXPECT_EQ(c.text.rfind(c.header, 0), 0u) << c.title << ": " << c.text.substr(0, 80);
    EXPECT_EQ(c.text.substr(c.text.size() - 10), "</li></ul>") << c.title;
    EXPECT_EQ(c.text.find('\n'), std::string::npos) << c.title;
    const std::vector<std::string> items = listItems(c.text);
    ASSERT_EQ(items.size(), c.count) << c.title;
    for (const auto &row : c.rows)
      EXPECT_EQ(items[row.first - 1], row.second) << c.title << " row " << row.first;

    // One label, alone in the window's layout, showing the list as rich text; the window cannot be resized.
    const QList<QLabel *> labels = c.panel->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1) << c.title;
    EXPECT_EQ(labels[0]->text().toStdString(), c.text) << c.title;
    EXPECT_EQ(labels[0]->textFormat(), Qt::AutoText) << c.title;
    EXPECT_TRUE(Qt::mightBeRichText(labels[0]->text())) << c.title;
    QTextDocument shown;
    shown.setHtml(labels[0]->text());
    EXPECT_TRUE(shown.toPlainText().split('\n').contains(c.shownLine)) << c.title << ": " << c.shownLine;
    ASSERT_NE(c.panel->layout(), nullptr) << c.title;
    EXPECT_EQ(c.panel->layout()->count(), 1) << c.title;
    EXPECT_EQ(c.panel->minimumSize(), c.panel->maximumSize()) << c.title;
    EXPECT_GT(c.panel->minimumWidth(), 100) << c.title;
  }
  closeQuietly(run);
}

TEST_F(GuiTest, OpeningAHelpWindowTwiceShowsTheSameWindow) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  struct Case {
    QAction *action;
    LumHelpPanel *LumMeshViewerWidget::*panel;
    const char *missing;
  } cases[] = {
      {w->helpShortcutsAct, &LumMeshViewerWidget::helpShortcutsPanel,
       "%Warning Widget Help shortcuts does not exist \n"},
      {w->helpStateAct, &LumMeshViewerWidget::helpStatePanel, "%Warning Widget Help State does not exist \n"},
  };
  for (const Case &c : cases) {
    LumHelpPanel *panel = w->*c.panel;
    const int windowsBefore = QApplication::topLevelWidgets().size();
    c.action->trigger();
    EXPECT_TRUE(panel->isVisible());
    panel->close();
    EXPECT_FALSE(panel->isVisible());
    c.action->trigger();
    c.action->trigger();
    EXPECT_TRUE(panel->isVisible()) << "closing only hides the window";
    EXPECT_EQ(w->*c.panel, panel);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "no second window";

    w->*c.panel = nullptr; // a window that was never built
    testing::internal::CaptureStdout();
    c.action->trigger();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.missing);
    w->*c.panel = panel;
  }
  closeQuietly(run);
}

TEST_F(GuiTest, IconOfTheDocumentationMessageIsCompiledIn) {
  const QPixmap icon(":/images/smalllumoq4.ico");
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(32, 32));
  const QImage image = icon.toImage();
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corners are transparent";
  const QColor inside = image.pixelColor(8, 22);
  EXPECT_EQ(inside.alpha(), 255);
  EXPECT_GT(inside.blue(), inside.red()) << "a blue element";
}

// "&Link Website" blocks until "Continue" closes the box; the address comes from a setting.
TEST_F(GuiTest, LinkWebsiteShowsTheDocumentationAddressUntilContinue) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  struct Case {
    const char *setting; // null: the default
    const char *message;
  } cases[] = {
      {nullptr,
       "Documentation available at :<br/> <a href=\"https://lumoq.org/docs\">https://lumoq.org/docs</a>"},
      {"https://example.test/a?b=1&c=<2>",
       "Documentation available at :<br/> <a href=\"https://example.test/a?b=1&amp;c=&lt;2&gt;\">"
       "https://example.test/a?b=1&amp;c=&lt;2&gt;</a>"},
  };
  for (const Case &c : cases) {
    if (c.setting) w->settings.setValue(LumDocumentationKey, c.setting);
    BoxCloser closer;
    closer.arm();
    w->helpLinkAct->trigger();
    EXPECT_TRUE(closer.closed) << "the action shows the box and returns";
    EXPECT_EQ(closer.text.toStdString(), c.message);
    EXPECT_EQ(closer.format, Qt::RichText);
    EXPECT_EQ(closer.iconSize, QSize(32, 32));
    EXPECT_EQ(closer.buttons, "Continue;");
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  closeQuietly(run);
}

TEST_F(GuiTest, SameBoundingBoxMergesTheBoxesOfAllLinkedWindows) {
  const auto run = openRun(3);
  const double boxes[3][6] = {{0, 1, 0, 1, 0, 1}, {-1, 0.5, 0, 2, 0.5, 0.75}, {0.25, 0.5, -3, 0, 0, 4}};
  for (int i = 0; i < 3; ++i) run[i]->viewer->setBoundingBox(boxes[i]);
  run[1]->setBBAct->trigger(); // from the middle window: the later and the earlier ones
  const std::vector<double> merged = {-1, 1, -3, 2, 0, 4};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::vector<double>(run[i]->viewer->boundingBox, run[i]->viewer->boundingBox + 6), merged)
        << "window " << i + 1;
  closeQuietly(run);
}

namespace {

// A chain of three tetrahedra: 1 2 3 4, 2 3 4 5 and 3 4 5 6, so that a layer around one end reaches the
// others one vertex at a time.
const char *const TetChain = "MeshVersionFormatted 2\nDimension 3\nVertices 6\n"
                             "0 0 0 1\n1 0 0 1\n0 1 0 1\n0 0 1 1\n1 1 1 1\n2 2 2 1\n"
                             "Tetrahedra 3\n1 2 3 4 1\n2 3 4 5 1\n3 4 5 6 1\nEnd\n";

// The faces on screen: the elements of the custom triangle objects filed per reference.
int shownFaces(LumMeshViewer *viewer) {
  int faces = 0;
  for (LumDrawObject *o : viewer->customTriangleObjects)
    if (o->ref != -1 && o->visible) faces += o->nbrElements;
  return faces;
}

std::vector<int> levels(LumObject *mesh) {
  if (!mesh->levelVer) return {};
  return std::vector<int>(mesh->levelVer + 1, mesh->levelVer + 1 + mesh->levelVer[0]);
}

// Writes `text` into the file `name` of `folder` and returns its path; empty when it cannot be written.
QString writeTextFile(const QTemporaryDir &folder, const char *name, const char *text) {
  const QString path = folder.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0) return QString();
  return path;
}

// One window showing the chain of tetrahedra.
class ChainWindow : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    const QString path = writeTextFile(folder, "chain.mesh", TetChain);
    ASSERT_FALSE(path.isEmpty());
    run = openRun(1);
    w = run[0];
    viewer = w->viewer;
    testing::internal::CaptureStdout();
    const LumObject *opened = viewer->displayMesh(path.toLocal8Bit().constData(), "", true);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(opened, nullptr);
  }
  void TearDown() override { closeQuietly(run); }

  QTemporaryDir folder;
  std::vector<LumMeshViewerWidget *> run;
  LumMeshViewerWidget *w = nullptr;
  LumMeshViewer *viewer = nullptr;
};

} // namespace

TEST_F(ChainWindow, MiniMeshStartsFromThePickedEntity) {

  const int tetDraw = LumMsh2DrawType(8);
  const int cutTriangle = 40;
  struct Case {
    const char *name;
    int drawType, pickedElement;
    std::vector<int> links; // surface-to-volume triple of the picked face
    int pickedEntity;
    std::vector<int> levels;
    int level, faces;
    const char *console;
  } cases[] = {
      // A vertex marks itself (level 1, nothing shown), then grows one layer: the first tetrahedron.
      {"Vertex", 0, 0, {}, 0, {1, 2, 2, 2, 0, 0}, 2, 4, ""},
      {"VertexOfTheOtherEnd", 0, 5, {}, 0, {0, 0, 2, 2, 2, 1}, 2, 4, ""},
      // A cut triangle marks the nodes of the tetrahedron it was cut from.
      {"CutTriangle", cutTriangle, 0, {8, 2, 1}, 0, {0, 1, 1, 1, 1, 0}, 1, 4, ""},
      {"Tetrahedron", tetDraw, 0, {}, 3, {0, 0, 1, 1, 1, 1}, 1, 4, ""},
      {"FaceWithoutItsVolume",
       cutTriangle,
       0,
       {},
       0,
       {0, 0, 0, 0, 0, 0},
       0,
       0,
       "error with a surface element deduced from volume\n"},
      {"StaleEntity",
       tetDraw,
       0,
       {},
       9,
       {0, 0, 0, 0, 0, 0},
       0,
       0,
       " lum_SeedMiniMeshLevel failed error   2 : lum_SeedMiniMeshLevel: entity 9 of type 8 does not "
       "exist\n"},
  };
  for (const Case &c : cases) {
    LumDrawObjectWithPalette picked(c.drawType, 1);
    picked.nbrElements = 1;
    if (!c.links.empty()) picked.setSurface2Volume(c.links.data());
    picked.pickedElement = c.pickedElement;
    viewer->pickedObjects.append(&picked);
    viewer->pickedEntity = c.pickedEntity;
    viewer->layerMode = false;
    w->bigMeshAct->setEnabled(false);

    testing::internal::CaptureStdout();
    w->miniMeshAct->trigger();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.name;
    EXPECT_TRUE(viewer->layerMode) << c.name;
    EXPECT_TRUE(w->bigMeshAct->isEnabled()) << c.name;
    EXPECT_TRUE(viewer->pickedObjects.isEmpty()) << c.name;
    EXPECT_EQ(levels(viewer->mesh), c.levels) << c.name;
    EXPECT_EQ(viewer->mesh->miniMeshLevel, c.level) << c.name;
    EXPECT_EQ(shownFaces(viewer), c.faces) << c.name;
    EXPECT_NE(viewer->sceneCenterObj, nullptr) << c.name << ": the markers are back";
  }

  // "+" grows the mini mesh by one layer: the vertices of every tetrahedron that touches level 2.
  LumDrawObject vertex(0, 0);
  vertex.pickedElement = 0;
  viewer->pickedObjects.append(&vertex);
  w->miniMeshAct->trigger();
  viewer->increaseLayer();
  EXPECT_EQ(levels(viewer->mesh), (std::vector<int>{1, 2, 2, 2, 3, 3}));
  EXPECT_EQ(shownFaces(viewer), 8) << "the outer faces of the three tetrahedra";

  // Back to the whole mesh: "&Mesh" is disabled again and the layer mode is over.
  testing::internal::CaptureStdout();
  w->bigMeshAct->trigger();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(w->bigMeshAct->isEnabled());
  EXPECT_FALSE(viewer->layerMode);
  EXPECT_EQ(shownFaces(viewer), 0);
}

// A triangle of the interactive clipping names the tetrahedron it comes from: the mini mesh starts from
// that tetrahedron's four vertices.
TEST_F(ChainWindow, MiniMeshFromAClippedFaceMarksItsTetrahedron) {
  testing::internal::CaptureStdout();
  viewer->useCutPlane = true;
  viewer->trackball.setPlaneEquation(QVector4D(1, 1, 1, -1.5));
  viewer->updateClipping();
  testing::internal::GetCapturedStdout();
  LumDrawObject *faces = nullptr;
  for (LumDrawObject *o : viewer->cutTriangleObjects)
    if (o->ref != -1 && o->nbrElements > 0) faces = o;
  ASSERT_NE(faces, nullptr) << "the plane cuts the chain";
  faces->pickedElement = faces->nbrElements - 1;
  int kind = -1, tet = -1, local = -1;
  faces->getIthSurface2Volume(faces->pickedElement, &kind, &tet, &local);
  ASSERT_EQ(kind, 8);
  ASSERT_TRUE(tet >= 1 && tet <= 3) << tet;
  viewer->pickedObjects.append(faces);

  testing::internal::CaptureStdout();
  w->miniMeshAct->trigger();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  std::vector<int> expected(6, 0);
  for (int v = tet; v < tet + 4; v++) expected[v - 1] = 1; // tetrahedron t has the vertices t to t + 3
  EXPECT_EQ(levels(viewer->mesh), expected) << "tetrahedron " << tet;
  EXPECT_EQ(viewer->mesh->miniMeshLevel, 1);
  EXPECT_EQ(shownFaces(viewer), 4);
}

// "&Mesh" brings the whole mesh back with the cut as it was: same plane, clipping run again once the layer
// mode is over.
TEST_F(ChainWindow, MeshActionRestoresTheWholeMeshAndItsClipping) {
  auto cutFaces = [this] {
    int faces = 0;
    for (LumDrawObject *o : viewer->cutTriangleObjects)
      if (o->ref != -1) faces += o->nbrElements;
    return faces;
  };
  testing::internal::CaptureStdout();
  viewer->useCutPlane = true;
  viewer->trackball.setPlaneEquation(QVector4D(1, 1, 1, -1.5));
  viewer->updateClipping();
  testing::internal::GetCapturedStdout();
  const int clipped = cutFaces();
  ASSERT_GT(clipped, 0);
  double plane[4];
  viewer->getCutPlaneEquation(plane);

  LumDrawObject vertex(0, 0);
  vertex.pickedElement = 0;
  viewer->pickedObjects.append(&vertex);
  w->miniMeshAct->trigger();
  EXPECT_EQ(cutFaces(), 0);
  EXPECT_GT(shownFaces(viewer), 0);

  testing::internal::CaptureStdout();
  w->bigMeshAct->trigger();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(viewer->layerMode);
  EXPECT_FALSE(w->bigMeshAct->isEnabled());
  EXPECT_EQ(shownFaces(viewer), 0);
  EXPECT_EQ(cutFaces(), clipped);
  double kept[4];
  viewer->getCutPlaneEquation(kept);
  EXPECT_EQ(std::vector<double>(kept, kept + 4), std::vector<double>(plane, plane + 4));
}

// Without a pick the action still clears the scene and enters the layer mode, and the context menu offers
// "&Mesh" from then on.
TEST_F(GuiTest, MiniMeshWithoutPickLeavesTheMarkersAndEnablesMesh) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  auto enabledStates = [w] {
    QStringList states;
    QTimer::singleShot(50, [w, &states] {
      if (!w->contextMenu) return;
      for (QAction *a : w->contextMenu->actions()) states << a->text() + (a->isEnabled() ? "+" : "-");
      w->contextMenu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), w->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(w, &event);
    return states.join(' ').toStdString();
  };
  EXPECT_EQ(enabledStates(), "&Mini Mesh- &Mesh- &Discard Unpicked+ &Show Vertices numbers+ "
                             "&Update (reload) Mesh+ &Draw Normals Picked- &Save Capping Mesh-");
  testing::internal::CaptureStdout();
  w->miniMesh();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(w->viewer->layerMode);
  EXPECT_EQ(enabledStates(), "&Mini Mesh- &Mesh+ &Discard Unpicked+ &Show Vertices numbers+ "
                             "&Update (reload) Mesh+ &Draw Normals Picked- &Save Capping Mesh-");
  LumDrawObject picked(0, 1);
  w->viewer->pickedObjects.append(&picked);
  EXPECT_EQ(enabledStates(), "&Mini Mesh+ &Mesh+ &Discard Unpicked+ &Show Vertices numbers+ "
                             "&Update (reload) Mesh+ &Draw Normals Picked+ &Save Capping Mesh-");
  w->viewer->pickedObjects.clear();
  closeQuietly(run);
}
