// The menu bar, its actions and the context menu of a main window.
//
// One table lists the menus' actions in order with their texts, shortcuts and slots. A row whose slot is
// null is an action whose work is not part of the window yet: it is shown but triggers nothing. The panels'
// actions come from the panel table (panels.cpp), each placed after the action its row names.
#include "gui/mesh_viewer_widget.h"

#include "gui/message_box.h"
#include "lummsh/core/core.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

using W = LumMeshViewerWidget;
using ActionMember = QAction *W::*;
using Slot = void (W::*)();

// createMenus sizes its menu array by Context and indexes MenuTitles by menu id. It therefore
// relies on File to Help counting up from 0 in the order of MenuTitles, with Context coming next,
// past the menu-bar menus.
constexpr W::MenuId File = W::FileMenu, Tools = W::ToolsMenu, State = W::StateMenu,
                    Utilities = W::UtilitiesMenu, Filters = W::FiltersMenu, Help = W::HelpMenu,
                    Context = W::ContextMenu;

struct ActionRow {
  W::MenuId menu;
  ActionMember member; // null: the recent-files submenu at this place of the File menu
  const char *text;
  // An empty sequence ({}) leaves the action without a shortcut.
  QKeySequence shortcut;
  Slot slot;
};

const char *const MenuTitles[] = {"&File", "&Tools", "&State", "&Utilities", "&Filters", "&Help"};

// Built once and shared by every window; the row order is the order of the actions in each menu,
// and the recent-files row sits between the two Open rows.
const std::vector<ActionRow> &actionRows() {
  static const std::vector<ActionRow> rows = {
      {File, &W::openMeshAct, "&Open Mesh File", QKeySequence::Open, &W::openMesh},
      {File, nullptr, "Recent Files...", {}, nullptr},
      {File, &W::openSolutionAct, "&Open Solution File", {}, &W::openSolution},
      {File, &W::saveImageAct, "&Save Image (screenshot)", QKeySequence::Save, &W::saveImage},
      {File, &W::saveMeshAct, "&Write Mesh file", {}, &W::saveMesh},
      {File, &W::saveSolAct, "&Write Solution file", {}, &W::saveSol},
      {File, &W::saveMeshSolAct, "&Write Mesh and Solution files", {}, &W::saveMeshSol},
      {Tools, &W::windowSizeAct, "&Set Window Size", {}, &W::setWindowSize},
      {State, &W::loadStateAct, "&Load State file", {}, &W::loadState},
      {State, &W::writeStateAct, "&Write State file", {}, &W::writeState},
      {Utilities, &W::movieAct, "&Launch Movie Mode", {}, &W::movie},
      {Utilities, &W::checkSurfAct, "&Launch Surface Reconstruction Mode", {}, &W::checkSurf},
      {Utilities, &W::seqStateAct, "&Launch State Sequences Mode", {}, &W::seqState},
      {Utilities, &W::setBBAct, "&Set Same Bounding Box when several views", {}, &W::setBB},
      {Utilities, &W::setBBVisibleAct, "&Set Bounding Box to visible elements", {}, &W::setBBVisible},
      {Help, &W::helpLinkAct, "&Link Website", {}, &W::showhelp},
      {Context, &W::miniMeshAct, "&Mini Mesh", {}, &W::miniMesh},
      {Context, &W::bigMeshAct, "&Mesh", {}, &W::bigMesh},
      {Context, &W::discardUnpickedAct, "&Discard Unpicked", {}, &W::discardUnpicked},
      {Context, &W::showVerticesNumbersAct, "&Show Vertices numbers", {}, &W::showVerticesNumbers},
      {Context, &W::updateMeshAct, "&Update (reload) Mesh", {}, &W::updateMesh},
      {Context, &W::drawPickedNormalsAct, "&Draw Normals Picked", {}, &W::drawPickedNormals},
      {Context, &W::saveCappingMeshAct, "&Save Capping Mesh", {}, &W::saveCappingMesh},
  };
  return rows;
}

} // namespace

void LumMeshViewerWidget::createActions() {
  for (const ActionRow &row : actionRows()) {
    // The recent-files row makes no action here; createMenus turns it into a submenu.
    if (!row.member) continue;
    QAction *action = new QAction(tr(row.text), nullptr);
    action->setShortcut(row.shortcut);
    // The slot is a member pointer called on this window, so each window's action drives its own
    // viewer.
    if (row.slot) connect(action, &QAction::triggered, this, row.slot);
    // The action is stored in the window field that the row names; createMenus and
    // contextMenuEvent find it there.
    this->*row.member = action;
  }
  // Panel actions are made after all table actions, so createMenus can place them next to any of
  // them.
  createPanelActions();
  // Mesh stays off until a mini mesh is shown. Save Capping Mesh stays off until contextMenuEvent
  // sees a cut plane with capping.
  bigMeshAct->setEnabled(false);
  saveCappingMeshAct->setEnabled(false);
  // The recent-file actions start hidden and belong to the window; they all go to openRecentFile.
  for (QAction *&recent : recentFileActs) {
    recent = new QAction(this);
    recent->setVisible(false);
    connect(recent, &QAction::triggered, this, &W::openRecentFile);
  }
  updateRecentFiles();
}

void LumMeshViewerWidget::createMenus() {
  menuBar = new QMenuBar;
  QMenu *menus[Context] = {};
  for (int m = File; m < Context; ++m) {
    menus[m] = menuBar->addMenu(tr(MenuTitles[m]));
    // This runs before any row is added, so whatever it places comes first in the menu.
    addPanelActionsAfter(menus[m], static_cast<MenuId>(m), nullptr);
  }
  fileMenu = menus[File];
  toolsMenu = menus[Tools];
  stateMenu = menus[State];
  utilitiesMenu = menus[Utilities];
  filtersMenu = menus[Filters];
  helpMenu = menus[Help];
  for (const ActionRow &row : actionRows()) {
    // Context rows appear only in the menu that contextMenuEvent builds at each right click.
    if (row.menu == Context) continue;
    if (row.member) {
      menus[row.menu]->addAction(this->*row.member);
      // Called right after each action, so panel actions that name it follow it directly, for
      // instance after "&Set Window Size" in Tools.
      addPanelActionsAfter(menus[row.menu], row.menu, row.member);
      continue;
    }
    // A row with no member is the recent-files row, and it becomes a submenu at its place in the
    // table.
    recentFilesMenu = menus[row.menu]->addMenu(tr(row.text));
    for (QAction *recent : recentFileActs) recentFilesMenu->addAction(recent);
  }
}

// Deleting a null pointer does nothing, so this also runs with no menu open, as at the start of
// contextMenuEvent.
void LumMeshViewerWidget::deleteContextMenu() {
  delete contextMenu;
  contextMenu = nullptr;
}

void LumMeshViewerWidget::contextMenuAt(const QPoint &globalPos) {
  // The request carries a global position; mapFromGlobal gives the local one the event also needs.
  QContextMenuEvent event(QContextMenuEvent::Mouse, mapFromGlobal(globalPos), globalPos);
  contextMenuEvent(&event);
}

void LumMeshViewerWidget::contextMenuEvent(QContextMenuEvent *event) {
  deleteContextMenu();
  contextMenu = new QMenu(this);
  // Mini Mesh and Draw Normals Picked need at least one picked object.
  const bool picked = !viewer->pickedObjects.isEmpty();
  miniMeshAct->setEnabled(picked);
  contextMenu->addAction(miniMeshAct);
  contextMenu->addAction(bigMeshAct);
  // These three are enabled again at each opening, whatever state they were left in.
  for (QAction *action : {discardUnpickedAct, showVerticesNumbersAct, updateMeshAct}) {
    action->setEnabled(true);
    contextMenu->addAction(action);
  }
  drawPickedNormalsAct->setEnabled(picked);
  contextMenu->addAction(drawPickedNormalsAct);
  // Without a cut plane the action keeps its last state: disabled from createActions until a cut
  // plane is in use.
  if (viewer->getUseCutPlane()) saveCappingMeshAct->setEnabled(viewer->capping);
  contextMenu->addAction(saveCappingMeshAct);
  // exec blocks until an action is chosen or the menu is dismissed; a triggered slot runs before
  // it returns. The actions are not owned by the menu, so deleting it leaves them alive.
  contextMenu->exec(event->globalPos());
  deleteContextMenu();
}

void LumMeshViewerWidget::movie() {
  // The launcher is optional. A result of 1 gives the warning; any other result is silent.
  if (!movieLauncher) return;
  if (movieLauncher(viewer, "lumoq.state") == 1)
    LumMessage::post("Please specify your sequence of meshes and solution in a file named \"lumoq.movie\" ",
                     QMessageBox::Warning, Qt::PlainText);
}

std::string lumSequenceListName(const QString &chosenFile) {
  // Only the last path component is kept, in local 8-bit encoding: "/data/run/a.seq" gives
  // "a.seq".
  return QFileInfo(chosenFile).fileName().toLocal8Bit().toStdString();
}

void LumMeshViewerWidget::seqState() {
  const QString chosen = QFileDialog::getOpenFileName(this, "Choose a sequence file name",
                                                      QDir::currentPath(), "Sequence (*.seq)");
  // A cancelled dialog returns an empty name, and nothing is launched.
  if (chosen.isEmpty() || !sequenceLauncher) return;
  if (sequenceLauncher(viewer, lumSequenceListName(chosen)) == 1)
    LumMessage::post("Please specify your sequence of state in a file named \"lumoq.seq\" ",
                     QMessageBox::Warning, Qt::PlainText);
}

void LumMeshViewerWidget::checkSurf() {
  viewer->runSurfaceReconstructionMode();
}

void LumMeshViewerWidget::setBBVisible() {
  viewer->fitBoundingBoxToVisible();
  // The same fit runs in every other window, each on its own visible elements.
  forOtherWindows([](LumMeshViewerWidget *w) { w->viewer->fitBoundingBoxToVisible(); });
}

// Back from the mini mesh to the whole mesh, keeping the cut plane; the next frame shows it.
void LumMeshViewerWidget::bigMesh() {
  bigMeshAct->setEnabled(false);
  // Leaving layer mode is what makes the rebuild show the whole mesh again.
  viewer->layerMode = false;
  viewer->rebuildKeepingCutPlane();
}

void LumMeshViewerWidget::updateMesh() {
  viewer->reloadMesh();
}

void LumMeshViewerWidget::discardUnpicked() {
  bool &flag = viewer->renderOptions.DiscardUnPicked;
  flag = !flag;
  // The line shows the new value, after the toggle.
  lum_Printf(flag ? " Set discard unpicked to true\n" : " Set discard unpicked to false\n");
  viewer->announceChange();
}

void LumMeshViewerWidget::showVerticesNumbers() {
  bool &flag = viewer->renderOptions.ShowNumber;
  flag = !flag;
  lum_Printf(" Set show vertices numbers to %d \n", flag ? 1 : 0);
  viewer->announceChange();
}

void LumMeshViewerWidget::drawPickedNormals() {
  // Unlike the two toggles above, this one prints nothing and calls no announceChange.
  viewer->renderOptions.DrawPickedNormals = !viewer->renderOptions.DrawPickedNormals;
}
