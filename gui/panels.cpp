// The panel table of a main window: the one list of its panels, from which the window builds them, titles
// them, opens them, makes their menu actions and fills the bottom bar's panel menu.
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/solution_filter_panel.h"

#include "lummsh/core/core.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <type_traits>

namespace {

using W = LumMeshViewerWidget;

// One panel: where the window keeps it and how it is built, its title (printf format of the window number),
// the warning printed when it is opened but was not built, its menu action (placed after the action `after`
// of its menu, first when null) and its entry in the bottom bar's menu. The menu action and the bottom-bar
// entry open the panel through its row. A new panel needs only its own files and a row: without a member
// (`get` and `action` null) the window keeps it in its list of panels, reached with `panel<T>()`.
struct PanelRow {
  LumPanel *(*get)(const W *);
  LumPanel *(*build)(W *);
  const char *title;
  const char *missing;
  W::MenuId menu;
  QAction *W::*action;
  const char *text;
  QKeySequence shortcut;
  QAction *W::*after;
  const char *bottomEntry;
};

template <auto Member> LumPanel *panelOf(const W *w) {
  return w->*Member;
}

template <auto Member> LumPanel *buildPanel(W *w) {
  using Panel = std::remove_pointer_t<std::remove_reference_t<decltype(w->*Member)>>;
  return w->*Member = new Panel(w);
}

// A panel kept only in the window's list of panels.
template <class Panel> LumPanel *buildListedPanel(W *w) {
  return new Panel(w);
}

// A help window showing the text of `Text`.
template <auto Member, std::string (*Text)()> LumPanel *buildHelpPanel(W *w) {
  return w->*Member = new LumHelpPanel(w, Text());
}

QKeySequence alt(Qt::Key key) {
  return QKeySequence(Qt::ALT | key);
}

// The panels in the order the window builds them.
const std::vector<PanelRow> &panelRows() {
  static const std::vector<PanelRow> rows = {
      {panelOf<&W::preferencesPanel>,
       buildPanel<&W::preferencesPanel>,
       "Preferences",
       "%Warning Widget Pref does not exist \n",
       W::FileMenu,
       &W::preferencesAct,
       "&Open Preferences",
       {},
       &W::saveMeshSolAct,
       nullptr},
      {panelOf<&W::cutPlanePanel>, buildPanel<&W::cutPlanePanel>, "[%d] Cut Plane Visualization",
       "%Warning Widget Cut Plane does not exist \n", W::ToolsMenu, &W::cutPlaneAct,
       "&Cut Plane Visualization", alt(Qt::Key_F1), &W::windowSizeAct, "Cut Plane Visualization"},
      {panelOf<&W::statePanel>, buildPanel<&W::statePanel>, "[%d] Options State Manager",
       "%Warning Widget State does not exist \n", W::StateMenu, &W::stateManagerAct, "&State Manager",
       alt(Qt::Key_F6), &W::loadStateAct, nullptr},
      {panelOf<&W::meshPanel>, buildPanel<&W::meshPanel>, "[%d] Mesh Visualization",
       "%Warning Widget Mesh does not exist \n", W::ToolsMenu, &W::meshAct, "&Mesh Visualization",
       alt(Qt::Key_F3), &W::viewAct, "Mesh Visualization"},
      {panelOf<&W::viewPanel>, buildPanel<&W::viewPanel>, "[%d] Modify View",
       "%Warning Widget View does not exist \n", W::ToolsMenu, &W::viewAct, "&Modify View", alt(Qt::Key_F2),
       &W::cutPlaneAct, "Modify View"},
      {panelOf<&W::solutionPanel>, buildPanel<&W::solutionPanel>, "[%d] Solution Visualization",
       "%Warning Widget Sol does not exist \n", W::ToolsMenu, &W::solAct, "&Solution Visualization",
       alt(Qt::Key_F4), &W::meshAct, "Solution Visualization"},
      {panelOf<&W::qualityPanel>,
       buildPanel<&W::qualityPanel>,
       "[%d] Quality",
       "%Warning Widget Quality does not exist \n",
       W::FiltersMenu,
       &W::qualityAct,
       "&Quality",
       {},
       nullptr,
       nullptr},
      {panelOf<&W::jacobianPanel>,
       buildPanel<&W::jacobianPanel>,
       "[%d] Jacobian",
       "%Warning Widget Jacobian does not exist \n",
       W::FiltersMenu,
       &W::jacobianAct,
       "&Jacobian",
       {},
       &W::qualityAct,
       nullptr},
      {panelOf<&W::specificPanel>,
       buildPanel<&W::specificPanel>,
       "[%d] Specific Parameters",
       "%Warning Widget Specific does not exist \n",
       W::ToolsMenu,
       &W::specialAct,
       "&Other Specific Parameters",
       {},
       &W::modifSolAct,
       nullptr},
      {panelOf<&W::meshModifPanel>, buildPanel<&W::meshModifPanel>, "[%d] Mesh Modifications",
       "%Warning Widget Mesh Modifications does not exist \n", W::ToolsMenu, &W::modifMeshAct,
       "&Mesh Modifications", alt(Qt::Key_F5), &W::solAct, "Mesh Modification"},
      {panelOf<&W::solModifPanel>,
       buildPanel<&W::solModifPanel>,
       "[%d] Solution Modifications",
       "%Warning Widget Solution Modifications does not exist \n",
       W::ToolsMenu,
       &W::modifSolAct,
       "&Solution Modifications",
       {},
       &W::modifMeshAct,
       "Solution Modification"},
      {nullptr,
       buildListedPanel<LumSolutionFilterPanel>,
       "[%d] Solution",
       "%Warning Widget Filter Sol does not exist \n",
       W::FiltersMenu,
       &W::filterSolAct,
       "&Solution",
       {},
       &W::jacobianAct,
       nullptr},
      {panelOf<&W::plotLinePanel>,
       buildPanel<&W::plotLinePanel>,
       "[%d] Plot Over Line",
       "%Warning Widget Plotline does not exist \n",
       W::UtilitiesMenu,
       &W::plotLineAct,
       "&Plot Over Line Menu",
       {},
       &W::seqStateAct,
       nullptr},
      {panelOf<&W::helpStatePanel>,
       buildHelpPanel<&W::helpStatePanel, lumStateKeywordsHelpText>,
       "[%d] Help Keywords State Manager",
       "%Warning Widget Help State does not exist \n",
       W::HelpMenu,
       &W::helpStateAct,
       "&Help keywords State Manager",
       {},
       &W::helpShortcutsAct,
       nullptr},
      {panelOf<&W::helpShortcutsPanel>,
       buildHelpPanel<&W::helpShortcutsPanel, lumShortcutsHelpText>,
       "[%d] Shortcuts List",
       "%Warning Widget Help shortcuts does not exist \n",
       W::HelpMenu,
       &W::helpShortcutsAct,
       "&Shortcuts List",
       {},
       &W::helpLinkAct,
       nullptr},
      {panelOf<&W::allSolsPanel>,
       buildPanel<&W::allSolsPanel>,
       "[%d] Non stationary solutions",
       "%Warning Widget All Solutions does not exist \n",
       W::UtilitiesMenu,
       &W::allSolutionsAct,
       "&Non Stationary Solutions Menu",
       {},
       &W::plotLineAct,
       nullptr},
      {panelOf<&W::localModifPanel>, buildPanel<&W::localModifPanel>, "[%d] Local Mesh Modifications ",
       "%Warning Widget Local Mesh Modifications does not exist \n", W::ToolsMenu, &W::localModifAct,
       "&Local Mesh Modifications", alt(Qt::Key_F7), &W::specialAct, "Local Mesh Modification"},
  };
  return rows;
}

// The rows that have an entry in the bottom bar's menu, in the menu's order.
std::vector<int> bottomBarRows() {
  static const char *const order[] = {"Cut Plane Visualization", "Modify View",       "Mesh Visualization",
                                      "Solution Visualization",  "Mesh Modification", "Solution Modification",
                                      "Local Mesh Modification"};
  std::vector<int> out;
  const auto &rows = panelRows();
  for (const char *entry : order)
    for (size_t i = 0; i < rows.size(); i++)
      if (rows[i].bottomEntry && qstrcmp(rows[i].bottomEntry, entry) == 0) out.push_back(static_cast<int>(i));
  return out;
}

} // namespace

void LumMeshViewerWidget::createPanels() {
  const auto &rows = panelRows();
  listedPanels.assign(rows.size(), nullptr);
  for (size_t i = 0; i < rows.size(); i++) {
    listedPanels[i] = rows[i].build(this);
    titlePanel(listedPanels[i], rows[i].title);
  }
  disconnectPanels();
  connectPanels();
}

LumPanel *LumMeshViewerWidget::panelAt(int row) const {
  const PanelRow &listed = panelRows().at(row);
  if (listed.get) return listed.get(this);
  return row < static_cast<int>(listedPanels.size()) ? listedPanels[row] : nullptr;
}

void LumMeshViewerWidget::connectPanels() {
  for (LumPanel *panel : panels()) panel->connectControls();
}

void LumMeshViewerWidget::disconnectPanels() {
  for (LumPanel *panel : panels()) panel->disconnectControls();
}

std::vector<LumPanel *> LumMeshViewerWidget::panels() const {
  std::vector<LumPanel *> out;
  for (int row = 0; row < static_cast<int>(panelRows().size()); row++)
    if (LumPanel *panel = panelAt(row)) out.push_back(panel);
  return out;
}

void LumMeshViewerWidget::closePanels() {
  for (LumPanel *panel : panels()) panel->close();
}

void LumMeshViewerWidget::titlePanel(QWidget *panel, const char *title) {
  panel->setWindowTitle(QString::asprintf(title, index));
}

void LumMeshViewerWidget::openListedPanel(int row) {
  const PanelRow &listed = panelRows().at(row);
  LumPanel *panel = panelAt(row);
  if (!panel) {
    lum_Printf("%s", listed.missing);
    return;
  }
  panel->opening();
  panel->showNormal();
  panel->setVisible(true);
  panel->raise();
  panel->setFocus(Qt::OtherFocusReason);
  panel->opened();
}

void LumMeshViewerWidget::createPanelActions() {
  const auto &rows = panelRows();
  listedPanelActions.assign(rows.size(), nullptr);
  for (size_t i = 0; i < rows.size(); i++) {
    const PanelRow &row = rows[i];
    QAction *action = new QAction(tr(row.text), nullptr);
    action->setShortcut(row.shortcut);
    connect(action, &QAction::triggered, this, [this, i] { openListedPanel(static_cast<int>(i)); });
    listedPanelActions[i] = action;
    if (row.action) this->*row.action = action;
  }
}

void LumMeshViewerWidget::addPanelActionsAfter(QMenu *menu, MenuId id, QAction *LumMeshViewerWidget::*after) {
  const auto &rows = panelRows();
  for (size_t i = 0; i < rows.size(); i++) {
    const PanelRow &row = rows[i];
    if (row.menu != id || row.after != after) continue;
    menu->addAction(listedPanelActions[i]);
    if (row.action) addPanelActionsAfter(menu, id, row.action);
  }
}

QStringList LumMeshViewerWidget::panelMenuEntries() {
  QStringList entries;
  for (int row : bottomBarRows()) entries << panelRows()[row].bottomEntry;
  return entries;
}

void LumMeshViewerWidget::openPanel(int id) {
  const std::vector<int> rows = bottomBarRows();
  if (id >= 1 && id <= static_cast<int>(rows.size()))
    openListedPanel(rows[id - 1]);
  else
    lum_Printf("%%%% Warning: Unknown menu to open \n");
  bottomBar.resetMenuBox();
}

void LumMeshViewerWidget::updateWidgetSol() {
  if (!viewer) return;
  if (solutionPanel) solutionPanel->updateWidgetSol();
  if (allSolsPanel) allSolsPanel->updateWidgetAllSols();
  if (specificPanel) specificPanel->updateWidgetSpecific();
  if (meshModifPanel) meshModifPanel->enableWarpWidgets();
}

void LumMeshViewerWidget::applycolormap(int index) {
  if (solutionPanel) solutionPanel->applycolormap(index);
}

// The state panel's refresh also brings the other panels' mirrors of the state file in line; without a
// state panel nothing is refreshed.
void LumMeshViewerWidget::updateWidgetState() {
  if (statePanel) statePanel->updateWidgetState();
}

void LumMeshViewerWidget::renderViewer(LumMeshViewer *target) {
  target->announceChange();
}

void LumMeshViewerWidget::updateWidgetClip() {
  if (cutPlanePanel) cutPlanePanel->updateWidgetClip();
  if (closed || !viewer) return;
  if (statePanel) statePanel->showPlane();
  // The quality and Jacobian display boxes follow the viewer's value displays.
  if (qualityPanel) qualityPanel->updateDisplayBox();
  if (jacobianPanel) jacobianPanel->updateDisplayBox();
}
