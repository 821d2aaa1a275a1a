// The panel windows of a main window: creation through one builder per panel, the openers and the panel
// menu of the bottom bar. Each builder fills its window; until a panel has its controls the builder only
// titles it.
#include "gui/mesh_viewer_widget.h"

#include "lummsh/core/core.h"

namespace {

using Member = QWidget *LumMeshViewerWidget::*;
using Builder = void (LumMeshViewerWidget::*)();

struct PanelRow {
  Member member;
  Builder builder;
};

// The panels in the order createPanels builds them.
const PanelRow PanelBuildOrder[] = {
    {&LumMeshViewerWidget::preferencesPanel, &LumMeshViewerWidget::preferences},
    {&LumMeshViewerWidget::cutPlanePanel, &LumMeshViewerWidget::cutplane},
    {&LumMeshViewerWidget::statePanel, &LumMeshViewerWidget::stateWidget},
    {&LumMeshViewerWidget::meshPanel, &LumMeshViewerWidget::meshWidget},
    {&LumMeshViewerWidget::viewPanel, &LumMeshViewerWidget::viewWidget},
    {&LumMeshViewerWidget::solutionPanel, &LumMeshViewerWidget::solWidget},
    {&LumMeshViewerWidget::qualityPanel, &LumMeshViewerWidget::qalWidget},
    {&LumMeshViewerWidget::jacobianPanel, &LumMeshViewerWidget::jacWidget},
    {&LumMeshViewerWidget::specificPanel, &LumMeshViewerWidget::specWidget},
    {&LumMeshViewerWidget::meshModifPanel, &LumMeshViewerWidget::modifMeshWidget},
    {&LumMeshViewerWidget::solModifPanel, &LumMeshViewerWidget::modifSolWidget},
    {&LumMeshViewerWidget::solFilterPanel, &LumMeshViewerWidget::solFilWidget},
    {&LumMeshViewerWidget::plotLinePanel, &LumMeshViewerWidget::plotLineWidget},
    {&LumMeshViewerWidget::helpStatePanel, &LumMeshViewerWidget::helpStateWidget},
    {&LumMeshViewerWidget::helpShortcutsPanel, &LumMeshViewerWidget::helpshortcutsWidget},
    {&LumMeshViewerWidget::allSolsPanel, &LumMeshViewerWidget::allSolsWidgets},
    {&LumMeshViewerWidget::localModifPanel, &LumMeshViewerWidget::localMeshModifWidget},
};

} // namespace

void LumMeshViewerWidget::buildPanel(QWidget *LumMeshViewerWidget::*member,
                                     void (LumMeshViewerWidget::*builder)()) {
  this->*member = new QWidget;
  (this->*builder)();
}

void LumMeshViewerWidget::createPanels() {
  for (const PanelRow &row : PanelBuildOrder) buildPanel(row.member, row.builder);
  disconnectPanels();
  connectPanels();
}

// The panels' rows, panel by panel.
std::vector<LumMeshViewerWidget::PanelConnection> LumMeshViewerWidget::panelConnections() const {
  std::vector<PanelConnection> rows;
  appendPreferencesConnections(rows);
  appendCutPlaneConnections(rows);
  appendViewConnections(rows);
  appendAllSolsConnections(rows);
  appendSpecificConnections(rows);
  appendMeshConnections(rows);
  return rows;
}

void LumMeshViewerWidget::connectPanels() {
  for (const PanelConnection &row : panelConnections())
    if (row.control) connect(row.control, row.signal, this, row.slot);
}

void LumMeshViewerWidget::disconnectPanels() {
  for (const PanelConnection &row : panelConnections())
    if (row.control) disconnect(row.control, row.signal, this, row.slot);
}

void LumMeshViewerWidget::closePanels() {
  for (const PanelRow &row : PanelBuildOrder)
    if (this->*row.member) (this->*row.member)->close();
}

void LumMeshViewerWidget::resetWidgetPointers() {
  resetPreferencesPointers();
  resetViewPanelPointers();
  resetAllSolsPanelPointers();
  resetSpecificPanelPointers();
  resetMeshPanelPointers();
}

void LumMeshViewerWidget::titlePanel(QWidget *panel, const char *title) {
  panel->setWindowTitle(QString::asprintf(title, index));
}

void LumMeshViewerWidget::showPanel(QWidget *panel, const char *missing) {
  if (!panel) {
    lum_Printf("%s", missing);
    return;
  }
  panel->showNormal();
  panel->setVisible(true);
  panel->raise();
  panel->setFocus(Qt::OtherFocusReason);
}

void LumMeshViewerWidget::stateWidget() {
  titlePanel(statePanel, "[%d] Options State Manager");
}
void LumMeshViewerWidget::solWidget() {
  titlePanel(solutionPanel, "[%d] Solution Visualization");
}
void LumMeshViewerWidget::qalWidget() {
  titlePanel(qualityPanel, "[%d] Quality");
}
void LumMeshViewerWidget::jacWidget() {
  titlePanel(jacobianPanel, "[%d] Jacobian");
}
void LumMeshViewerWidget::solFilWidget() {
  titlePanel(solFilterPanel, "[%d] Solution");
}
void LumMeshViewerWidget::modifMeshWidget() {
  titlePanel(meshModifPanel, "[%d] Mesh Modifications");
}
void LumMeshViewerWidget::modifSolWidget() {
  titlePanel(solModifPanel, "[%d] Solution Modifications");
}
void LumMeshViewerWidget::localMeshModifWidget() {
  titlePanel(localModifPanel, "[%d] Local Mesh Modifications ");
}
void LumMeshViewerWidget::plotLineWidget() {
  titlePanel(plotLinePanel, "[%d] Plot Over Line");
}

void LumMeshViewerWidget::openMenuPreferences() {
  showPanel(preferencesPanel, "%Warning Widget Pref does not exist \n");
}
void LumMeshViewerWidget::openMenuCutplane() {
  showPanel(cutPlanePanel, "%Warning Widget Cut Plane does not exist \n");
}
void LumMeshViewerWidget::openMenuView() {
  showPanel(viewPanel, "%Warning Widget View does not exist \n");
}
void LumMeshViewerWidget::openMenuState() {
  showPanel(statePanel, "%Warning Widget State does not exist \n");
}
void LumMeshViewerWidget::openMenuSol() {
  showPanel(solutionPanel, "%Warning Widget Sol does not exist \n");
}
void LumMeshViewerWidget::openMenuQal() {
  showPanel(qualityPanel, "%Warning Widget Quality does not exist \n");
}
void LumMeshViewerWidget::openMenuJac() {
  showPanel(jacobianPanel, "%Warning Widget Jacobian does not exist \n");
}
void LumMeshViewerWidget::openMenuSpecial() {
  showPanel(specificPanel, "%Warning Widget Specific does not exist \n");
}
void LumMeshViewerWidget::openMenuFilSol() {
  showPanel(solFilterPanel, "%Warning Widget Filter Sol does not exist \n");
}
void LumMeshViewerWidget::openMenuModifMesh() {
  showPanel(meshModifPanel, "%Warning Widget Mesh Modifications does not exist \n");
}
void LumMeshViewerWidget::openMenuModifSol() {
  showPanel(solModifPanel, "%Warning Widget Solution Modifications does not exist \n");
}
void LumMeshViewerWidget::openLocalMeshModifWidget() {
  showPanel(localModifPanel, "%Warning Widget Local Mesh Modifications does not exist \n");
}
void LumMeshViewerWidget::openMenuPlotLine() {
  showPanel(plotLinePanel, "%Warning Widget Plotline does not exist \n");
}
void LumMeshViewerWidget::openMenuHelpState() {
  showPanel(helpStatePanel, "%Warning Widget Help State does not exist \n");
}
void LumMeshViewerWidget::openMenuHelpShortcuts() {
  showPanel(helpShortcutsPanel, "%Warning Widget Help shortcuts does not exist \n");
}

void LumMeshViewerWidget::openPanel(int id) {
  static const Builder Openers[] = {&LumMeshViewerWidget::openMenuCutplane,
                                    &LumMeshViewerWidget::openMenuView,
                                    &LumMeshViewerWidget::openMenuMesh,
                                    &LumMeshViewerWidget::openMenuSol,
                                    &LumMeshViewerWidget::openMenuModifMesh,
                                    &LumMeshViewerWidget::openMenuModifSol,
                                    &LumMeshViewerWidget::openLocalMeshModifWidget};
  if (id >= 1 && id <= static_cast<int>(sizeof Openers / sizeof Openers[0]))
    (this->*Openers[id - 1])();
  else
    lum_Printf("%%%% Warning: Unknown menu to open \n");
  bottomBar.resetMenuBox();
}
