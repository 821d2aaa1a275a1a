// The Jacobian panel. The viewer stores one Jacobian field per element kind in the mesh object (exact: the
// sampled values of the Jacobian's lattice; minimal: one value per element). The filter reads them back: the
// value of an element is its smallest sample for volume Jacobians and the refined minimum of its polynomial
// for surface Jacobians, tested against the typed range widened by a relative tolerance of 1e-4. Kinds are
// visited by degree, then tetrahedron, pyramid, prism, hexahedron (triangle, quadrilateral for surfaces).
#include "gui/panels/jacobian_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/range_filter.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"
#include "render/draw_types.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

namespace {
constexpr double kJacobianTolerance = 1e-4;
constexpr const char *kNotComputed = "Jacobian has not been computed yet";
constexpr const char *kUnderTheField = "The field is shown over it: the Jacobian shows once the field is off";
constexpr int kSurfaceKinds[4][2] = {{5, 7}, {13, 14}, {20, 21}, {27, 28}};
constexpr int kVolumeKinds[4][4] = {{8, 9, 10, 11}, {15, 17, 18, 16}, {22, 24, 25, 23}, {29, 31, 32, 30}};

// The kinds whose Jacobians the filter reads for a Jacobian of dimension `dim`, in visiting order; none for
// another dimension (no Jacobian computed).
std::vector<int> jacobianKinds(int dim) {
  std::vector<int> kinds;
  for (int d = 0; d < 4; d++) {
    if (dim == 2) kinds.insert(kinds.end(), std::begin(kSurfaceKinds[d]), std::end(kSurfaceKinds[d]));
    if (dim == 3) kinds.insert(kinds.end(), std::begin(kVolumeKinds[d]), std::end(kVolumeKinds[d]));
  }
  return kinds;
}

// The value of one element from its m samples (rounded to single precision): the smallest sample, or for a
// surface Jacobian of degree 2 or more the minimum of its polynomial on a refined lattice.
double elementValue(const double *values, int m, int degree, int dim, std::vector<float> &samples,
                    std::vector<int> &nodes) {
  float smin = std::numeric_limits<float>::infinity(), smax = -smin;
  samples.resize(m);
  for (int k = 0; k < m; k++) {
    samples[k] = static_cast<float>(values[k]);
    if (samples[k] < smin) smin = samples[k];
    if (samples[k] > smax) smax = samples[k];
  }
  if (dim != 2) return smin;
  const float c = (smin + smax) / 2;
  const float levels[5] = {smin, (smin + c) / 2, c, (smax + c) / 2, smax};
  nodes.resize(m);
  std::iota(nodes.begin(), nodes.end(), 0);
  float *refined = LumDrawObject::refinePaletteArray(levels, degree, samples.data(), 1, nodes.data(), m);
  if (!refined) return smin;
  const double v = refined[0];
  free(refined);
  return v;
}

struct Selected {
  int element, kind;
  double value;
};
} // namespace

LumJacobianPanel::LumJacobianPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  QGroupBox *group = new QGroupBox("Jacobian", this);
  jacMinMaxBox = namedButton("jacMinMaxBox:%1", "Compute Minimal Jacobian", 200);
  jacFullBox = namedButton("jacFullBox:%1", "Compute Exact Jacobian", 200);
  displayJacBox = new QLumCheckBox(lumControlName("cli:displayJacBox:%1", index), tr("Display Jacobian"));
  displayJacBox->setFixedSize(120, 20);
  displayJacBox->setFont(font);
  jac1Min = rangeEdit("cli:jac1Min:%1", "0", 85);
  jac1Max = rangeEdit("cli:jac1Max:%1", "0", 85);
  jacFilBox = namedButton("jacFilBox:%1", "Filter Jacobian", 150);
  jacShowBox = namedButton("jacShowBox:%1", "Show Elements Jacobian", 200);
  jacn = rangeEdit("cli:jacn:%1", "10", 75);
  QLabel *rangeLabel = new QLabel("Select Range [Min - Max] to filter jacobian:");
  resultLabel = new QLabel(kNotComputed);
  QLabel *countLabel = new QLabel("Number of elements to print the jacobian:");
  fieldNote = new QLabel(kUnderTheField);
  fieldNote->hide();

  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  QGridLayout *grid = new QGridLayout;
  grid->addWidget(jacMinMaxBox, 0, 0);
  grid->addWidget(jacFullBox, 0, 1);
  grid->addWidget(displayJacBox, 1, 0);
  inner->addLayout(grid);
  for (std::initializer_list<QWidget *> cells : {std::initializer_list<QWidget *>{fieldNote},
                                                 {rangeLabel},
                                                 {jac1Min, jac1Max},
                                                 {jacShowBox, jacFilBox},
                                                 {resultLabel},
                                                 {countLabel, jacn}}) {
    QHBoxLayout *row = new QHBoxLayout;
    for (QWidget *cell : cells) row->addWidget(cell);
    inner->addLayout(row);
  }
  group->setLayout(inner);
  group->setFont(font);
  group->setAlignment(Qt::AlignTop);
  placePanelGroup(group);
}

std::vector<LumPanel::Connection> LumJacobianPanel::connections() const {
  return {
      {jacMinMaxBox, &QPushButton::clicked, this, &LumJacobianPanel::launchJacMinMax},
      {jacFullBox, &QPushButton::clicked, this, &LumJacobianPanel::launchJacobianFull},
      {displayJacBox, &QCheckBox::stateChanged, this, &LumJacobianPanel::setdisplayJac},
      {jacFilBox, &QPushButton::clicked, this, &LumJacobianPanel::filterJacSlot},
      {jacShowBox, &QPushButton::clicked, this, &LumJacobianPanel::showElementsJacSlot},
  };
}

void LumJacobianPanel::opening() {
  window->renderViewer(viewer);
}

void LumJacobianPanel::updateDisplayBox() {
  const ControlsBlocked blocked(*this);
  displayJacBox->setCheckState(viewer->renderOptions.JacOn ? Qt::Checked : Qt::Unchecked);
  followJacobian();
}

void LumJacobianPanel::followJacobian() {
  // Displayed, but under a field shown: the panel says when the Jacobian shows.
  fieldNote->setVisible(viewer->renderOptions.JacOn && viewer->fieldShownOverValidity());
  const int state = viewer->jacobianState, current = currentJacobian();
  if (state == followedState && current == followedJacobian) return;
  followedState = state;
  followedJacobian = current;
  if (current == 0) {
    resultLabel->setText(kNotComputed);
    return;
  }
  resultLabel->setText(QString("%1 Jacobian computed:   between [ %2 , %3 ]")
                           .arg(current == 1 ? "Exact" : "Minimal", lumShortNumber(viewer->jacMin),
                                lumShortNumber(viewer->jacMax)));
  enableRange();
}

void LumJacobianPanel::enableRange() {
  lumEnableRange(jac1Min, jac1Max, jacn, viewer->jacMin, viewer->jacMax, kJacobianTolerance);
}

int LumJacobianPanel::currentJacobian() const {
  return viewer->jacobianState == -1 ? 0 : viewer->jacobianKind;
}

void LumJacobianPanel::launchJacobian(int kind) {
  viewer->renderOptions.JacOn = true;
  const BusyCursor busy(*this);
  // The Jacobian already current is kept, and so is the range typed for it.
  if (currentJacobian() != kind) {
    viewer->resetJacobianValues(viewer->mesh);
    if (kind == 1)
      viewer->performJacobianComputation();
    else
      viewer->performJacobianMinMax();
  }
  updateDisplayBox();
  window->renderViewer(viewer);
}

void LumJacobianPanel::launchJacMinMax() {
  launchJacobian(2);
}

void LumJacobianPanel::launchJacobianFull() {
  launchJacobian(1);
}

void LumJacobianPanel::setdisplayJac(int state) {
  bool &on = viewer->renderOptions.JacOn;
  readCheckState(state, on, "State Menu");
  if (on && currentJacobian() == 0) {
    const BusyCursor busy(*this);
    viewer->performJacobianMinMax();
  }
  // Extrema only of a Jacobian computed: a mesh without one keeps the edits as they were.
  if (currentJacobian() != 0) enableRange();
  followJacobian();
  window->renderViewer(viewer);
  if (!viewer->propKeys) return;
  const Qt::CheckState linked = state == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  window->forOtherWindows([linked](LumMeshViewerWidget *w) {
    if (w->jacobianPanel) w->jacobianPanel->displayJacBox->setCheckState(linked);
  });
}

void LumJacobianPanel::filterJac(bool show) {
  const LumTypedRange range(viewer->terminal, "Jacobian", jac1Min, jac1Max, kJacobianTolerance,
                            LumTypedRange::MinNotAboveMax);
  if (!range.valid) return;
  const int asked = lumTypedCount(jacn);
  const int dim = viewer->jacobianState;
  std::vector<Selected> selected;
  std::vector<int> shown;
  std::vector<float> samples;
  std::vector<int> nodes;
  for (int kind : jacobianKinds(viewer->mesh ? dim : -1)) {
    LumStatus status{};
    int n = 0, perEnt = 0;
    lum_GetIndicesArray(viewer->mesh, kind, &n, &perEnt, &status);
    if (n <= 0) continue;
    int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, m = 0;
    double time = 0;
    const double *jac = lum_GetJacobiansArray(viewer->mesh, kind, 1, &nbrEnt, &fieldTyp, &iteration, &time,
                                              &degree, &m, &status);
    if (!jac || fieldTyp != 1 || m < 1) continue;
    const size_t first = selected.size();
    for (int e = 1; e <= std::min(n, nbrEnt); e++) {
      const double v = elementValue(jac + static_cast<size_t>(e) * m, m, degree, dim, samples, nodes);
      if (range.contains(v)) selected.push_back({e, kind, v});
    }
    if (show) lumShowSelectedElements(viewer, kind, selected, first, shown);
  }
  const int count = static_cast<int>(selected.size());
  lumShowSelectionCount(resultLabel, "Jacobian", "jacobian", count, range, true);
  if (asked > 0) {
    lum_Printf(" \n");
    lum_Printf("Here are %d elements whose jacobian is between  [ %.17g , %.17g ] \n", asked, range.min,
               range.max);
    for (int k = 0; k < std::min(asked, count); k++)
      lum_Printf("Element %16s %9d    ->    Jacobian    %.17g\n",
                 LumDrawTyp2Name(LumMsh2DrawType(selected[k].kind)), selected[k].element, selected[k].value);
  }
  window->renderViewer(viewer);
}
