/*
 * Builds a "Values Modifications" group holding two field-selection combos and routes their
 * activation to the solution panel's setithSol and setcurSol slots. Each combo starts with a
 * single placeholder item whose data is -1. opening has the solution panel refill both combos with
 * its own items, then renders. The solution panel's refresh calls enableModifSolWidgets and
 * selectField, which keeps these combos enabled only while a solution is shown and pointed at the
 * viewer's current field.
 */
#include "gui/panels/solution_modifications_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

LumSolutionModificationsPanel::LumSolutionModificationsPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  auto combo = [this](const char *pattern, const char *title) {
    QLumComboBox *c = new QLumComboBox(lumControlName(pattern, index));
    c->setFixedSize(175, 20);
    c->addItem(title, -1);
    return c;
  };
  ithSolModifSolBox = combo("ithSolModifSolBox:%1", "ithSol");
  curSolModifSolBox = combo("curSolModifSolBox:%1", "curSol");
  // Runs before the combos are placed, so they start disabled when there is no viewer or it shows
  // no solution.
  enableModifSolWidgets();

  QHBoxLayout *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  row->addWidget(curSolModifSolBox);
  row->addWidget(ithSolModifSolBox);
  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addLayout(row);
  QGroupBox *group = new QGroupBox("Values Modifications");
  group->setFont(font);
  group->setAlignment(Qt::AlignTop);
  group->setLayout(inner);
  placePanelGroup(group);
}

std::vector<LumPanel::Connection> LumSolutionModificationsPanel::connections() const {
  // The slots are the solution panel's; without that panel the combos reach nothing.
  LumSolutionPanel *solution = window->solutionPanel;
  return {
      {ithSolModifSolBox, qOverload<int>(&QComboBox::activated), solution, &LumSolutionPanel::setithSol},
      {curSolModifSolBox, qOverload<int>(&QComboBox::activated), solution, &LumSolutionPanel::setcurSol},
  };
}

void LumSolutionModificationsPanel::opening() {
  // Without a solution panel the combos keep only their placeholder items.
  if (LumSolutionPanel *solution = window->solutionPanel) {
    solution->setcurSolBox(curSolModifSolBox);
    solution->setithSolBox(ithSolModifSolBox);
  }
  window->renderViewer(viewer);
}

void LumSolutionModificationsPanel::enableModifSolWidgets() {
  const bool on = viewer && viewer->solutionShown;
  ithSolModifSolBox->setEnabled(on);
  curSolModifSolBox->setEnabled(on);
}

void LumSolutionModificationsPanel::selectField(const char *kind, int field) {
  // Both combos stay blocked for the two selections, so setting them from the refresh emits
  // nothing.
  const QSignalBlocker blockKind(curSolModifSolBox), blockField(ithSolModifSolBox);
  // findText gives -1 when the kind is not listed, which leaves the combo with no current item.
  curSolModifSolBox->setCurrentIndex(curSolModifSolBox->findText(kind, Qt::MatchExactly));
  // The index counts the placeholder as item 0, so field n selects the item listed as n.
  ithSolModifSolBox->setCurrentIndex(field);
}
