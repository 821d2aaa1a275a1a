// The plot-over-line panel. The points live only in the six edits; Return in any of them turns every
// decimal comma into a point, and "Plot Over Line" samples the mesh's vertex fields along the segment into
// "plotline.dat" and "edges.mesh" in the current directory, as the -plotline tool does. Each coordinate is
// one finite number (typed_number.h), and points whose use would overflow single precision are refused,
// naming the point; like the tool, the panel refuses to write over a mesh or solution shown by the windows of
// the run, and what makes a run write nothing (a mesh without the kinds it samples, P1 = P2, a segment that
// crosses no element, a failed write) is said in the terminal pane too.
#include "gui/panels/plot_over_line_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/typed_number.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_types.h"
#include "scene/window_group.h"
#include "viewer/mesh_viewer.h"
#include "viewer/text_append.h"
#include "viewer/typed_refusal.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <string>
#include <utility>

LumPlotOverLinePanel::LumPlotOverLinePanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  QGroupBox *group = new QGroupBox("Plot Over Line", this);
  plotLineP1Label = new QLabel("P1: X Y Z");
  plotLineP2Label = new QLabel("P2: X Y Z");
  plotLineP1XEdi = namedEdit("plotLineP1XEdi_%1", 75, 15);
  plotLineP1YEdi = namedEdit("plotLineP1YEdi_%1", 75, 15);
  plotLineP1ZEdi = namedEdit("plotLineP1ZEdi_%1", 75, 15);
  plotLineP2XEdi = namedEdit("plotLineP2XEdi_%1", 75, 15);
  plotLineP2YEdi = namedEdit("plotLineP2YEdi_%1", 75, 15);
  plotLineP2ZEdi = namedEdit("plotLineP2ZEdi_%1", 75, 15);
  plotLineP1FillBox = namedButton("plotLineP1FillBox:%1", "Fill Point 1 with picked", 150);
  plotLineP2FillBox = namedButton("plotLineP2FillBox:%1", "Fill Point 2 with picked", 150);
  plotLineExtractBox = namedButton("plotLineExtractBox:%1", "Plot Over Line", 150);

  QGridLayout *grid = new QGridLayout;
  const QWidget *rows[3][5] = {
      {plotLineP1Label, plotLineP1XEdi, plotLineP1YEdi, plotLineP1ZEdi, plotLineP1FillBox},
      {plotLineP2Label, plotLineP2XEdi, plotLineP2YEdi, plotLineP2ZEdi, plotLineP2FillBox},
      {nullptr, nullptr, nullptr, nullptr, plotLineExtractBox}};
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 5; c++)
      if (rows[r][c]) grid->addWidget(const_cast<QWidget *>(rows[r][c]), r + 1, c, Qt::AlignCenter);
  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addLayout(grid);
  group->setLayout(inner);
  group->setFont(font);
  group->setFixedSize(500, 145);
  group->setAlignment(Qt::AlignTop);
  placePanelGroup(group);
}

std::array<QLumLineEdit *, 6> LumPlotOverLinePanel::edits() const {
  return {plotLineP1XEdi, plotLineP1YEdi, plotLineP1ZEdi, plotLineP2XEdi, plotLineP2YEdi, plotLineP2ZEdi};
}

std::vector<LumPanel::Connection> LumPlotOverLinePanel::connections() const {
  std::vector<Connection> rows = {
      {plotLineP1FillBox, &QPushButton::clicked, this, &LumPlotOverLinePanel::plotLineP1FillPicked},
      {plotLineP2FillBox, &QPushButton::clicked, this, &LumPlotOverLinePanel::plotLineP2FillPicked},
      {plotLineExtractBox, &QPushButton::clicked, this, &LumPlotOverLinePanel::plotLineExtract},
  };
  for (QLumLineEdit *e : edits())
    rows.push_back({e, &QLineEdit::returnPressed, this, &LumPlotOverLinePanel::validplotLine});
  return rows;
}

void LumPlotOverLinePanel::validplotLine() {
  for (QLumLineEdit *e : edits()) e->setText(e->text().replace(",", "."));
}

void LumPlotOverLinePanel::fillPointFromPick(int k) {
  if (viewer->pickedObjects.isEmpty() || !viewer->mesh) return;
  const LumDrawObject *picked = viewer->pickedObjects.last();
  if (picked->drawType != LUM_DRAW_VERTEX || picked->pickedElement < 0) return;
  const int n = picked->pickedElement + 1;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(viewer->mesh, &nbrVer, &status);
  // A pick that does not name a vertex of the mesh shown now fills nothing.
  if (!xyz || n > nbrVer) return;
  (k == 0 ? plotLineP1Label : plotLineP2Label)->setText(QString("%1").arg(n));
  const std::array<QLumLineEdit *, 6> point = edits();
  for (int c = 0; c < 3; c++)
    point[3 * k + c]->setText(QString::asprintf("%.17g", xyz[3 * static_cast<size_t>(n) + c]));
}

void LumPlotOverLinePanel::plotLineExtract() {
  const std::array<QLumLineEdit *, 6> point = edits();
  for (QLumLineEdit *e : point)
    if (e->text().isEmpty()) {
      lumRefuseTyped(viewer->terminal, "  %%%% WARNING: one field (P1 or P2) is empty \n");
      return;
    }
  const char *const names[6] = {"P1 X", "P1 Y", "P1 Z", "P2 X", "P2 Y", "P2 Z"};
  double P[6];
  for (int i = 0; i < 6; i++)
    if (!lumReadTypedReal(viewer->terminal, {names[i]}, point[i]->text(), &P[i])) return;
  if (!viewer->mesh) return;
  // Points so far out that placing the mesh along the segment would overflow single precision (the rule of a
  // cut plane's values) sample nothing: the point is named, as the cut plane's values are.
  const char *overflow = "";
  if (const int far = lum_LinePointsOverflow(viewer->mesh, P, P + 3, &overflow)) {
    std::string named;
    for (int k = 0; k < 2; k++) {
      if (!(far & (1 << k))) continue;
      if (!named.empty()) named += " and ";
      lumAppendf(named, "P%d %g %g %g", k + 1, P[3 * k], P[3 * k + 1], P[3 * k + 2]);
    }
    lumRefuseTyped(viewer->terminal, "  %%%% WARNING: %s: %s, nothing written \n", named.c_str(), overflow);
    return;
  }
  // The table and the mesh of edges go to the working folder: never over a mesh or solution that a window of
  // the run shows, under the names as given and as the readers complete a name without its extension.
  const std::string table = "plotline.dat";
  std::vector<std::string> inputs;
  for (const LumWindowGroup::Member &member : viewer->group->members()) {
    const auto *shown = dynamic_cast<const LumMeshViewer *>(member.scene);
    if (!shown) continue;
    const std::string &mesh = shown->meshFileName, &solution = shown->solFileName;
    if (!mesh.empty()) inputs.insert(inputs.end(), {mesh, mesh + ".meshb", mesh + ".mesh"});
    if (!solution.empty()) inputs.insert(inputs.end(), {solution, solution + ".solb", solution + ".sol"});
  }
  if (OutputOverwritesInput(table, inputs) || OutputOverwritesInput("edges.mesh", inputs)) return;
  // The sampler checks the mesh's kinds, the segment and every write; when it writes nothing it prints why,
  // and the terminal pane says it too, as it says a wait for a folder that another process locked (as the
  // wait begins).
  LumPaneWait wait(viewer->terminal);
  std::string why;
  const int result = PlotOverLine(viewer->mesh, P, P + 3, table.c_str(), &why, wait.lockWait());
  if (result == LUM_FILE_ERROR) {
    const std::string failed =
        "  %% ERROR: plot over line failed: \"plotline.dat\" or \"edges.mesh\" not written \n";
    lum_Printf("%s", failed.c_str());
    why += failed;
  }
  lumShowInPane(viewer->terminal, wait.unsaid(std::move(why)));
}
