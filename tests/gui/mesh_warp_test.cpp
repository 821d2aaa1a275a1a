// The warp of the coordinates by a vector field: from the saved coordinates each time, refused fields, edits
// that change the vertex count, the parameter file's request and the reset.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui_fixtures.h"
#include "lummsh/object/mesh_object.h"

#include <QAction>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

using guitest::console;
using guitest::kGrid;
using guitest::MeshRun;

namespace {

// Field 1 a scalar, field 2 the vector (x y / 10, 1 / 10) at each vertex.
std::string gridFields() {
  std::string text = "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n9\n2 1 2\n";
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < 3; i++) text += QString("%1 %2 0.1\n").arg(i + j).arg(i * j / 10.0).toStdString();
  return text + "End\n";
}

class WarpTest : public MeshRun {
protected:
  LumMeshViewerWidget *w() const { return run[0]; }
  LumMeshViewer *v() const { return run[0]->viewer; }
  LumMeshModificationsPanel *panel() const { return run[0]->meshModifPanel; }
  template <class T> T *named(const char *name) const { return panel()->findChild<T *>(QString(name) + "1"); }
  QLumCheckBox *box() const { return named<QLumCheckBox>("cli:warpCrdBox:"); }
  void openGrid() {
    open(1, kGrid);
    const std::string fields = gridFields();
    const QString sol = guitest::writeText(folder, "m.sol", fields.c_str());
    console([&] { v()->loadSolution(sol.toLocal8Bit().constData()); });
  }
  void setScale(const char *text) {
    QLumLineEdit *edit = named<QLumLineEdit>("cli:warpScaleEdi:");
    edit->setText(text);
    emit edit->editingFinished();
  }
  std::string tick(bool on) {
    return console([&] { box()->setCheckState(on ? Qt::Checked : Qt::Unchecked); });
  }
  // Vertex i + 3j: its x and y.
  double x(int i, int j) const { return v()->mesh->crdVer[3 * (1 + i + 3 * j)]; }
  double y(int i, int j) const { return v()->mesh->crdVer[3 * (1 + i + 3 * j) + 1]; }
};

TEST_F(WarpTest, EachWarpStartsFromTheSavedCoordinates) {
  openGrid();
  console([&] { w()->modifMeshAct->trigger(); });
  QLumComboBox *fields = named<QLumComboBox>("warpithSolBox:");
  ASSERT_EQ(fields->count(), 2);
  EXPECT_EQ(fields->itemText(1), "2 Vector at Vertices ");
  EXPECT_EQ(fields->itemData(1).toInt(), 1);
  panel()->enableWarpWidgets();
  EXPECT_TRUE(box()->isEnabled());

  fields->setCurrentIndex(1);
  emit fields->activated(1);
  EXPECT_EQ(v()->warpField, 2);
  setScale("2");
  EXPECT_EQ(tick(true), "  Warp with vector field 2 with scaling 2 \n");
  EXPECT_TRUE(v()->warpApplied);
  EXPECT_DOUBLE_EQ(x(2, 2), 2 + 2 * 0.4);
  EXPECT_DOUBLE_EQ(y(2, 2), 2 + 2 * 0.1);
  EXPECT_DOUBLE_EQ(v()->mesh->crdVer[3 * 9 + 2], 0) << "a 2-D field moves x and y only";
  tick(false);
  EXPECT_FALSE(v()->warpApplied);
  EXPECT_DOUBLE_EQ(x(2, 2), 2);
  setScale("0,5");
  EXPECT_EQ(named<QLumLineEdit>("cli:warpScaleEdi:")->text(), "0.5");
  tick(true);
  EXPECT_DOUBLE_EQ(x(2, 2), 2 + 0.5 * 0.4) << "saved + 0.5 v, not an accumulation";
  EXPECT_DOUBLE_EQ(y(1, 0), 0.05);

  // A new factor waits for the next warp; a new solution warps again from the saved coordinates.
  setScale("1");
  EXPECT_DOUBLE_EQ(x(2, 2), 2.2);
  std::string doubled = "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n9\n2 1 2\n";
  for (int k = 0; k < 9; k++) doubled += QString("0 %1 0\n").arg(k).toStdString();
  const QString sol = guitest::writeText(folder, "doubled.sol", (doubled + "End\n").c_str());
  console([&] { v()->loadSolution(sol.toLocal8Bit().constData()); });
  EXPECT_DOUBLE_EQ(x(2, 2), 2 + 8);
  EXPECT_DOUBLE_EQ(y(2, 2), 2);
  console([&] { w()->redoWarpCrd(); });
  EXPECT_DOUBLE_EQ(x(2, 2), 10);
  console([&] { v()->loadSolution(folder.filePath("m.sol").toLocal8Bit().constData()); });
  EXPECT_DOUBLE_EQ(x(2, 2), 2.4);

  // The batch modes' request warps without the box.
  tick(false);
  box()->blockSignals(true);
  box()->setCheckState(Qt::Unchecked);
  box()->blockSignals(false);
  console([&] { v()->applyRequestedWarp(); });
  EXPECT_TRUE(v()->warpApplied);
  EXPECT_DOUBLE_EQ(x(2, 2), 2.4);
}

// A field without one vector per vertex moves nothing and leaves the box unticked and the state unwarped.
TEST_F(WarpTest, ARefusedFieldLeavesTheCoordinatesUnwarped) {
  openGrid();
  v()->warpField = 1;
  const std::string out = tick(true);
  EXPECT_NE(out.find("%Warning: Warp: field 1 is no vector field of the 9 vertices: nothing moves \n"),
            std::string::npos)
      << out;
  EXPECT_FALSE(v()->warpApplied);
  EXPECT_EQ(box()->checkState(), Qt::Unchecked);
  EXPECT_DOUBLE_EQ(x(2, 2), 2);
  v()->warpField = 0;
  EXPECT_EQ(tick(true), "") << "no field chosen: nothing but a render";
  EXPECT_FALSE(v()->warpApplied);
}

// After a split adds a vertex the saved coordinates no longer match: the undo drops them with a warning.
TEST_F(WarpTest, SavedCoordinatesOfAnotherVertexCountAreDropped) {
  openGrid();
  v()->warpField = 2;
  tick(true);
  console([&] { v()->splitEdge(1, 5); });
  ASSERT_EQ(v()->mesh->Ver.nbr, 10);
  const double moved = x(2, 2);
  const std::string out = tick(false);
  EXPECT_NE(
      out.find("%Warning: Warp: the saved coordinates hold 9 vertices and the mesh 10: they are dropped \n"),
      std::string::npos)
      << out;
  EXPECT_EQ(v()->mesh->crdVerSaved, nullptr);
  EXPECT_FALSE(v()->warpApplied);
  EXPECT_DOUBLE_EQ(x(2, 2), moved);
}

// A merge renumbers the saved coordinates with the vertices, so the undo still restores the survivors.
TEST_F(WarpTest, SavedCoordinatesFollowAMerge) {
  openGrid();
  v()->warpField = 2;
  tick(true);
  tick(false);
  tick(true);
  QLumLineEdit *from = panel()->findChild<QLumLineEdit *>("mrgVerPicked1Edi1"),
               *into = panel()->findChild<QLumLineEdit *>("mrgVerPicked2Edi1");
  from->setText("1");
  into->setText("2");
  console([&] { panel()->updateMrgVertices(); });
  ASSERT_EQ(v()->mesh->Ver.nbr, 8);
  EXPECT_EQ(v()->mesh->nbrVerSaved, 8);
  tick(false);
  EXPECT_DOUBLE_EQ(v()->mesh->crdVer[3 * 8], 2) << "vertex 9, now 8, back at x = 2";
}

// The mesh's widths in pixels on the picture's rows just inside its top and its bottom.
std::pair<int, int> topAndBottomWidths(LumMeshViewer *viewer, const QString &png) {
  int width = 0, height = 0;
  const std::vector<unsigned char> rgba = lumRenderFrameRGBA(*viewer, &width, &height);
  QImage(rgba.data(), width, height, QImage::Format_RGBA8888).save(png);
  auto meshPixels = [&](int row) {
    int n = 0;
    for (int col = 0; col < width; col++) {
      const unsigned char *p = &rgba[4 * (static_cast<size_t>(row) * width + col)];
      n += std::min({p[0], p[1], p[2]}) < 240;
    }
    return n;
  };
  int top = 0, bottom = height - 1;
  while (top < height && meshPixels(top) == 0) top++;
  while (bottom > top && meshPixels(bottom) == 0) bottom--;
  return {meshPixels(std::min(top + 5, bottom)), meshPixels(std::max(bottom - 5, top))};
}

// "warpvec 2 10" in the parameter file: the mesh opens warped by 10 x field 2 (x + x y: a trapezoid wide at
// the top), with the box ticked; the reset shows the square again with the box unticked.
TEST_F(WarpTest, TheParameterFileWarpShowsAndTheResetUndoesIt) {
  guitest::writeText(folder, "m.lumoq", "warpvec 2 10\n");
  const std::string fields = gridFields();
  const QString sol = guitest::writeText(folder, "m.sol", fields.c_str());
  open(1, kGrid);
  console([&] {
    v()->displayMesh(folder.filePath("m.mesh").toLocal8Bit().constData(), sol.toLocal8Bit().constData(),
                     true);
  });
  LumMeshViewerWidget *window = w();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  lumtest::processEvents(50); // the panels' refresh after the change
  EXPECT_EQ(v()->warpField, 2);
  EXPECT_DOUBLE_EQ(v()->warpScale, 10);
  EXPECT_TRUE(v()->warpApplied);
  EXPECT_EQ(box()->checkState(), Qt::Checked);
  EXPECT_DOUBLE_EQ(x(2, 2), 2 + 10 * 0.4);
  const auto warped = topAndBottomWidths(v(), folder.filePath("warped.png"));
  EXPECT_GT(warped.first, 2 * warped.second) << "wide at the top, narrow at the bottom";

  console([&] { named<QLumPushButton>("warpResetCrdBox:")->click(); });
  EXPECT_FALSE(v()->warpApplied);
  EXPECT_EQ(box()->checkState(), Qt::Unchecked);
  EXPECT_DOUBLE_EQ(x(2, 2), 2);
  const auto square = topAndBottomWidths(v(), folder.filePath("square.png"));
  EXPECT_GT(square.second, 50);
  EXPECT_NEAR(square.first, square.second, square.second / 10) << "a square again";
  if (qEnvironmentVariableIsSet("LUM_KEEP_PICTURES"))
    for (const char *png : {"warped.png", "square.png"})
      QFile::copy(folder.filePath(png), QString(qgetenv("LUM_KEEP_PICTURES")) + "/" + png);
}

// A scaling that would move vertices beyond single precision (1e308 once left a blank view) moves nothing:
// the box stays unticked and the square stays on screen.
TEST_F(WarpTest, AScalingThatOverflowsMovesNothing) {
  openGrid();
  w()->resizeViewer(320, 240);
  v()->warpField = 2;
  const struct {
    const char *scale, *shown;
  } scales[] = {{"1e308", "1e+308"}, {"-1e308", "-1e+308"}, {"1e40", "1e+40"}};
  for (const auto &c : scales) {
    const char *scale = c.scale;
    setScale(scale);
    const std::string out = tick(true);
    EXPECT_EQ(out.rfind(std::string("  Warp with vector field 2 with scaling ") + c.shown + " \n", 0), 0u)
        << out;
    EXPECT_NE(out.find(std::string("%Warning: Warp: scaling ") + c.shown +
                       " moves vertices beyond single precision: nothing moves \n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(v()->warpApplied) << scale;
    EXPECT_EQ(box()->checkState(), Qt::Unchecked) << scale;
    EXPECT_DOUBLE_EQ(x(2, 2), 2) << scale;
    EXPECT_DOUBLE_EQ(y(2, 2), 2) << scale;
    const auto square = topAndBottomWidths(v(), folder.filePath("refused.png"));
    EXPECT_GT(square.second, 50) << scale;
    EXPECT_NEAR(square.first, square.second, square.second / 10) << scale << ": the square";
  }
  // Large, but within single precision: the vertices move.
  setScale("1e30");
  tick(true);
  EXPECT_TRUE(v()->warpApplied);
  EXPECT_DOUBLE_EQ(y(2, 2), 2 + 1e30 * 0.1);
}

} // namespace
