// The quality panel. The viewer computes the quality of the tetrahedra (one value per tetrahedron, 1-based)
// with its extrema and mean; the panel reports them and filters the tetrahedra by a typed range widened by a
// relative tolerance of 1e-6. Before any quality computation there are no values and the filter finds none.
#include "gui/panels/quality_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/range_filter.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr double kQualityTolerance = 1e-6;
constexpr int kTetrahedra = 8;

// What the quality says of a mesh without straight tetrahedra: that it has none, or that it rates the P1
// ones and which curved ones the mesh has ("78 P2 tetrahedra", "78 P2 and 5 P3 tetrahedra").
std::string unratedTetrahedra(LumObject *mesh) {
  std::string curved;
  long long total = 0;
  for (int d = 2; mesh && d <= 4; d++) {
    LumStatus status{};
    int n = 0;
    lum_GetNumberOfEntities(mesh, lum_ShapeDeg2Typ(LUM_TET, d), &n, &status);
    if (n < 1) continue;
    curved += (curved.empty() ? "" : " and ") + std::to_string(n) + " P" + std::to_string(d);
    total += n;
  }
  if (total == 0) return "no tetrahedra";
  return "rates P1 tetrahedra only; the mesh has " + curved + (total == 1 ? " tetrahedron" : " tetrahedra");
}
} // namespace

LumQualityPanel::LumQualityPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  QGroupBox *group = new QGroupBox("Quality (tetrahedra)", this);
  // The controls that the panel does not show live in a hidden child, with their names and connections.
  QWidget *hidden = new QWidget(this);
  hidden->hide();
  new QLabel("Quality 1: cst * (sum of lengths^2)^(3/2) / volume OR Metric", hidden);
  extremaLabel = new QLabel("Press button Compute Quality 1");
  filterLabel = new QLabel("Press button Filter Quality 1", hidden);
  qal1Box = namedButton("qal1Box:%1", "Compute and Display Quality", 200, hidden);
  qal1MinMaxBox = namedButton("qal1MinMaxBox:%1", "Compute Quality Min/Max", 200, nullptr);
  displayqal1Box =
      new QLumCheckBox(lumControlName("cli:displayqal1Box:%1", index), tr("Display Quality"), hidden);
  displayqal1Box->setFixedSize(120, 20);
  displayqal1Box->setFont(font);
  qal1Min = rangeEdit("cli:qal1Min:%1", "0", 85, hidden);
  qal1Max = rangeEdit("cli:qal1Max:%1", "0", 85, hidden);
  qal1FilBox = namedButton("qal1FilBox:%1", "Filter Quality 1", 150, hidden);
  qal1ShowBox = namedButton("qal1ShowBox:%1", "Show Elements Quality 1", 200, hidden);
  qal1n = rangeEdit("cli:qal1n:%1", "10", 75, hidden);
  new QLabel("Select Range [Min - Max] to filter quality:", hidden);
  new QLabel("Number of elements to print the quality:", hidden);

  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  QGridLayout *grid = new QGridLayout;
  grid->addWidget(qal1MinMaxBox, 0, 1);
  inner->addLayout(grid);
  QHBoxLayout *row = new QHBoxLayout;
  row->addWidget(extremaLabel);
  inner->addLayout(row);
  group->setLayout(inner);
  group->setFont(font);
  group->setAlignment(Qt::AlignTop);
  placePanelGroup(group);
}

std::vector<LumPanel::Connection> LumQualityPanel::connections() const {
  return {
      {qal1Box, &QPushButton::clicked, this, &LumQualityPanel::launchQuality},
      {qal1MinMaxBox, &QPushButton::clicked, this, &LumQualityPanel::launchQualityMinMax},
      {displayqal1Box, &QCheckBox::stateChanged, this, &LumQualityPanel::setdisplayQal1},
      {qal1FilBox, &QPushButton::clicked, this, &LumQualityPanel::filterQalSlot},
      {qal1ShowBox, &QPushButton::clicked, this, &LumQualityPanel::showElementsQalSlot},
  };
}

void LumQualityPanel::opening() {
  window->renderViewer(viewer);
}

void LumQualityPanel::updateDisplayBox() {
  const ControlsBlocked blocked(*this);
  displayqal1Box->setCheckState(viewer->renderOptions.ValOn ? Qt::Checked : Qt::Unchecked);
}

void LumQualityPanel::enableRange() {
  lumEnableRange(qal1Min, qal1Max, qal1n, viewer->qualMin, viewer->qualMax, kQualityTolerance);
}

void LumQualityPanel::reportExtrema() {
  // Without straight tetrahedra there is no extremum and no mean (0 / 0): that is said once, with the curved
  // tetrahedra the mesh has, and the range edits stay as they were.
  if (std::isnan(viewer->qualMean)) {
    const std::string unrated = unratedTetrahedra(viewer->mesh);
    extremaLabel->setText(QString::fromStdString("Quality 1:   " + unrated));
    lum_Printf("  Quality:    %s\n", unrated.c_str());
  } else {
    extremaLabel->setText(QString("Quality 1:   Min = %1,   Max = %2,   Mean = %3")
                              .arg(lumShortNumber(viewer->qualMin), lumShortNumber(viewer->qualMax),
                                   lumShortNumber(viewer->qualMean)));
    lum_Printf("  Quality:    Min = %.17g,    Max = %.17g,    Mean = %.17g\n", viewer->qualMin,
               viewer->qualMax, viewer->qualMean);
    enableRange();
  }
  window->renderViewer(viewer);
}

void LumQualityPanel::launchQualityMinMax() {
  const BusyCursor busy(*this);
  viewer->resetQualityValues(viewer->mesh);
  viewer->performQualityMinMax();
  reportExtrema();
}

void LumQualityPanel::launchQuality() {
  const BusyCursor busy(*this);
  viewer->renderOptions.ValOn = true;
  viewer->resetQualityValues(viewer->mesh);
  viewer->performQuality();
  reportExtrema();
}

void LumQualityPanel::setdisplayQal1(int state) {
  bool &on = viewer->renderOptions.ValOn;
  readCheckState(state, on, "State Menu");
  if (on && viewer->qualityState == -1) {
    const BusyCursor busy(*this);
    viewer->performQuality();
  }
  if (viewer->qualityState == 3) enableRange();
  window->renderViewer(viewer);
  if (!viewer->propKeys) return;
  const Qt::CheckState linked = state == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  window->forOtherWindows([linked](LumMeshViewerWidget *w) {
    if (w->qualityPanel) w->qualityPanel->displayqal1Box->setCheckState(linked);
  });
}

void LumQualityPanel::filterQal(bool show) {
  const LumTypedRange range(viewer->terminal, "Quality 1", qal1Min, qal1Max, kQualityTolerance);
  if (!range.valid) return;
  const int asked = lumTypedCount(qal1n);
  LumStatus status{};
  int n = 0;
  if (viewer->mesh) lum_GetNumberOfEntities(viewer->mesh, kTetrahedra, &n, &status);
  // The values exist only once the quality was computed (entry 0 holds nothing).
  const std::vector<double> &quality = viewer->tetQuality;
  if (static_cast<int>(quality.size()) != n + 1) n = 0;
  std::vector<int> selected;
  for (int i = 1; i <= n; i++)
    if (range.contains(quality[i])) selected.push_back(i);
  const int count = static_cast<int>(selected.size());
  lumShowSelectionCount(filterLabel, "Quality 1", "quality", count, range, false);
  if (show && count > 0) {
    // The faces carry the reference of the first listed tetrahedron.
    const int *refs = lum_GetReferenceArray(viewer->mesh, kTetrahedra, &status);
    viewer->showVolumeElements(kTetrahedra, count, selected.data(), refs ? refs[selected[0]] : 0);
  }
  if (asked > 0) {
    lum_Printf(" \n");
    lum_Printf("Here are %d elements whose quality is between  [ %.17g , %.17g ] \n", asked, range.min,
               range.max);
    for (int k = 0; k < std::min(asked, count); k++)
      lum_Printf("Element %12d    ->    Quality    %.17g\n", selected[k], quality[selected[k]]);
  }
  window->renderViewer(viewer);
}
