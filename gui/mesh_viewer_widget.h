// LumMeshViewerWidget: the main window of one mesh.
//
// From top to bottom: the menu bar, the viewer (a scene window embedded through a window container), the
// terminal pane and the bottom bar. The window owns its panels (gui/panels/), windows of their own that are
// Qt children of the window: the panel table (panels.cpp) builds them once in `createPanels`, titles them,
// makes their menu actions and the bottom bar's panel menu, which open them through the table. It also owns
// the settings store of the preferences, the recent files and the terminal height.
//
// The windows of a run are numbered 1 to N and their viewers form one window group (scene/window_group.h),
// in which each viewer records its main window; `linkViewerWidgets` links a pair. An action repeated in the
// other windows visits every later window, then every earlier one. Closing a window takes it out of the
// group. Each viewer keeps its own copy of the number of windows the run opened (`windowCount`);
// closing a window decrements only its viewer's copy and prints the farewell when it drops below one, so a
// run of one window says goodbye and a run of several does not. Windows and viewers are never deleted before
// the program ends; the panels go with their window.
#pragma once

#include "gui/bottom_bar.h"
#include "gui/panels/cut_plane_panel.h"
#include "gui/panels/help_panel.h"
#include "gui/panels/jacobian_panel.h"
#include "gui/panels/local_modifications_panel.h"
#include "gui/panels/mesh_modifications_panel.h"
#include "gui/panels/mesh_panel.h"
#include "gui/panels/plot_over_line_panel.h"
#include "gui/panels/preferences_panel.h"
#include "gui/panels/quality_panel.h"
#include "gui/panels/solution_modifications_panel.h"
#include "gui/panels/solution_panel.h"
#include "gui/panels/solutions_player_panel.h"
#include "gui/panels/specific_panel.h"
#include "gui/panels/state_manager_panel.h"
#include "gui/panels/view_panel.h"
#include "gui/terminal.h"
#include "viewer/mesh_viewer.h"

#include <QQuaternion>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QSurfaceFormat>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QGridLayout;
class QGroupBox;
class QMenu;
class QMenuBar;
class QLabel;
class QLumCheckBox;
class QLumComboBox;
class QLumDoubleSpinBox;
class QLumLineEdit;
class QLumPushButton;
class QLumSpinBox;
class DoubleRangeSlider;
class QSlider;

class LumMeshViewerWidget : public QWidget {
  Q_OBJECT
public:
  LumMeshViewerWidget(const QSurfaceFormat &format, int index, int count);
  ~LumMeshViewerWidget() override;
  // The menus of the menu bar and the context menu, in order.
  enum MenuId { FileMenu, ToolsMenu, StateMenu, UtilitiesMenu, FiltersMenu, HelpMenu, ContextMenu };

  // The title "[index] name" with the last non-empty '/'-separated component of `path`.
  void setTitle(const char *path);
  // Gives the viewer area width x height and fits the window around it.
  void resizeViewer(int width, int height);
  // What else the viewer asks of its window (connected to the viewer's signals).
  void setCurrentFile(const char *fileName);
  void contextMenuAt(const QPoint &globalPos);
  void checkWarpCrdBox();
  void setwarpithSolBox();
  // The bottom bar's typed pick of entity `number` of draw type `pickType`.
  void findElemFromNum(int pickType, int number);
  // Applies a size text ("1024 x 768") to this window and every linked one; false when the text holds
  // no size or a size beyond the device, which changes nothing and says why.
  bool applyWindowSize(const QString &text);
  // Opens panel 1..7 of the bottom bar's menu (cut plane, view, mesh, solution, mesh modifications,
  // solution modifications, local mesh modifications).
  void openPanel(int id);
  // The entries of the bottom bar's panel menu, in order.
  static QStringList panelMenuEntries();
  // Builds every panel of the panel table, in its order, then connects the panels' rows.
  void createPanels();
  // Starts a new typing of the terminal pane whenever a text, a box or a choice of the window changes.
  void watchTyping();
  void closePanels();
  // The panels built, in the table's order.
  std::vector<LumPanel *> panels() const;
  // The built panel of type P, or null; panels without a member of their own are reached this way.
  template <class P> P *panel() const {
    for (LumPanel *p : listedPanels)
      if (P *found = qobject_cast<P *>(p)) return found;
    return nullptr;
  }
  // The menu actions, the panels' among them, and the menus.
  void createActions();
  void createMenus();
  void deleteContextMenu();

  int index = 0;
  LumMeshViewer *viewer = nullptr; // never deleted by the window
  LumTerm terminal;
  LumBottom bottomBar;
  QSettings settings;

  // The panel windows, Qt children of this window shown as windows of their own; the panel table
  // (panels.cpp) builds, titles, opens and lists them.
  LumPreferencesPanel *preferencesPanel = nullptr;
  LumCutPlanePanel *cutPlanePanel = nullptr;
  LumViewPanel *viewPanel = nullptr;
  LumMeshPanel *meshPanel = nullptr;
  LumStateManagerPanel *statePanel = nullptr;
  LumSolutionPanel *solutionPanel = nullptr;
  LumQualityPanel *qualityPanel = nullptr;
  LumJacobianPanel *jacobianPanel = nullptr;
  LumSpecificPanel *specificPanel = nullptr;
  LumMeshModificationsPanel *meshModifPanel = nullptr;
  LumSolutionModificationsPanel *solModifPanel = nullptr;
  LumLocalModificationsPanel *localModifPanel = nullptr;
  LumPlotOverLinePanel *plotLinePanel = nullptr;
  LumHelpPanel *helpStatePanel = nullptr, *helpShortcutsPanel = nullptr;
  LumSolutionsPlayerPanel *allSolsPanel = nullptr;

  QWidget *viewerContainer = nullptr;
  QGridLayout *mainLayout = nullptr;
  QMenu *contextMenu = nullptr;
  QMenuBar *menuBar = nullptr;
  QMenu *fileMenu = nullptr, *recentFilesMenu = nullptr, *toolsMenu = nullptr, *stateMenu = nullptr,
        *utilitiesMenu = nullptr, *filtersMenu = nullptr, *helpMenu = nullptr;

  // Menu actions, in menu order.
  QAction *openMeshAct = nullptr, *openSolutionAct = nullptr, *saveImageAct = nullptr, *saveMeshAct = nullptr,
          *saveSolAct = nullptr, *saveMeshSolAct = nullptr, *preferencesAct = nullptr;
  QAction *windowSizeAct = nullptr, *cutPlaneAct = nullptr, *viewAct = nullptr, *meshAct = nullptr,
          *solAct = nullptr, *modifMeshAct = nullptr, *modifSolAct = nullptr, *specialAct = nullptr,
          *localModifAct = nullptr;
  QAction *loadStateAct = nullptr, *stateManagerAct = nullptr, *writeStateAct = nullptr;
  QAction *movieAct = nullptr, *checkSurfAct = nullptr, *seqStateAct = nullptr, *plotLineAct = nullptr,
          *allSolutionsAct = nullptr, *setBBAct = nullptr, *setBBVisibleAct = nullptr;
  QAction *qualityAct = nullptr, *jacobianAct = nullptr, *filterSolAct = nullptr;
  QAction *helpLinkAct = nullptr, *helpShortcutsAct = nullptr, *helpStateAct = nullptr;
  // Context actions.
  QAction *miniMeshAct = nullptr, *bigMeshAct = nullptr, *discardUnpickedAct = nullptr,
          *showVerticesNumbersAct = nullptr, *updateMeshAct = nullptr, *drawPickedNormalsAct = nullptr,
          *saveCappingMeshAct = nullptr;
  static constexpr int MaxRecentFiles = 30;
  QAction *recentFileActs[MaxRecentFiles] = {};

  QString currentFile;
  // The batch modes of the Utilities menu live with the program's entry point, which hands them to each
  // window it creates: each runs its mode on the viewer with a list or state name and returns 1 when its
  // list cannot be opened (the window then shows the message box). Unset, the actions do nothing.
  using BatchLauncher = std::function<int(LumMeshViewer *viewer, const std::string &name)>;
  BatchLauncher movieLauncher, sequenceLauncher;
  bool closed = false; // closeEvent has unlinked the window

public slots:
  // Files (file_dialogs.cpp, recent_files.cpp). Each dialog slot asks for a name in Qt's own dialog, started
  // in the current folder, and hands the first name chosen to the member below that acts on it. Names go to
  // the file library as UTF-8 of at most MaxFileNameBytes bytes: a longer one is refused with a message.
  void openMesh();
  void openSolution();
  void saveImage();
  void saveMesh();
  void saveSol();
  void saveMeshSol();
  void loadState();
  void writeState();
  void saveCappingMesh();
  // Opens the file of the recent-file action that sent the signal.
  void openRecentFile();

public:
  static constexpr int MaxFileNameBytes = 1023;
  // What a chosen name is completed as: a name without ".mesh" gets ".meshb", without ".sol" gets ".solb",
  // without ".state" gets ".state" (a substring anywhere in the name).
  enum FileNameKind { MeshFileName, SolutionFileName, StateFileName };
  static QString completeFileName(const QString &name, FileNameKind kind);
  // The solution name written beside a mesh name: cut before its first ".mesh", completed as a solution.
  static QString solutionNameOfMesh(const QString &meshName);
  // The recent-file list after opening `path`: `path` first, no other copy of it, at most MaxRecentFiles.
  static QStringList pushRecentFile(QStringList list, const QString &path);
  // The last component of a path.
  static QString fileNameOf(const QString &path);
  // Makes `path` the current file and puts it first in the persisted list "recentFileList".
  void setCurrentFile(const QString &path);
  // Shows the persisted list in this window's recent-file actions.
  void updateRecentFiles();
  // Acting on a chosen name; an empty name is a cancelled dialog. The writers return LUM_SUCCESS or
  // LUM_FAILURE, and print what they wrote or why they could not.
  void openMeshFile(const QString &name);
  void openSolutionFile(const QString &name);
  void saveImageFile(const QString &name);
  int writeMeshFile(const QString &name);
  int writeSolutionFile(const QString &name);
  int writeMeshAndSolutionFiles(const QString &name);
  int writeCappingMeshFile(const QString &name);
  void loadStateFile(const QString &name);
  int writeStateFile(const QString &name);

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  // Opens the first local file of a drop as a mesh; anything else is ignored.
  void dropEvent(QDropEvent *event) override;
  // The scene is a window of its own: what is dragged over it comes here too.
  bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
  // Asks for a viewer size ("Window Size") and applies it to every window.
  void setWindowSize();

  // One-step actions of the menus and the context menu.
  void movie();
  void seqState();
  void checkSurf();
  void setBBVisible();
  void bigMesh();
  void updateMesh();
  void discardUnpicked();
  void showVerticesNumbers();
  void drawPickedNormals();
  // The documentation message box ("&Link Website").
  void showhelp();
  // Gives every linked window the box that holds all their boxes.
  void setBB();
  // Shows only the elements around the last pick, from level 1 (the context menu's "&Mini Mesh").
  void miniMesh();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  // Every panel of the table and its menu action, by row; `panelAt` prefers a row's member, which tests
  // clear to stand for a panel that was not built.
  std::vector<LumPanel *> listedPanels;
  std::vector<QAction *> listedPanelActions;
  LumPanel *panelAt(int row) const;
  // Shows the panel of table row `row`, or prints the row's warning when it was not built.
  void openListedPanel(int row);
  void titlePanel(QWidget *panel, const char *title);
  // The panels' menu actions, and their places in menu `id` after the action `after` (first when null).
  void createPanelActions();
  void addPanelActionsAfter(QMenu *menu, MenuId id, QAction *LumMeshViewerWidget::*after);

public:
  // A panel changed a viewer's state: announced to the panels and shown by a frame asked for (the
  // requests of one event-loop turn give one frame, the announcements one refresh).
  void renderViewer(LumMeshViewer *target);

  // The panel refreshes, run after the viewer announced a change (see connectViewer), with the controls'
  // signals blocked; the hooks of panels not built yet do nothing.
  void updateWidgetState();
  void updateWidgetClip();
  void updateWidgetSol();
  void redoWarpCrd();
  void applyWarpCrd();
  // The colour map of a state file (index = id + 1), through the solution panel.
  void applycolormap(int index);
  void setFieldBoxes(int vertexField, int elementField); // bottom_bar.cpp
  // Connects the viewer's announcements to this window: requests act at once; the panel refreshes are
  // gathered and run once, at the next event-loop turn.
  void connectViewer();
  // The panel refreshes asked for and not run yet.
  enum PanelRefresh { RefreshClip = 1, RefreshState = 2, RefreshSol = 4, RefreshView = 8 };
  int pendingRefreshes = 0;
  void refreshPanelsLater(int which);
  void runPendingRefreshes();

  // Connects (disconnects) every panel's rows.
  void connectPanels();
  void disconnectPanels();

  // The windows linked to this one (the viewer's window group): every later one, then every earlier one;
  // with a share, only while this window's viewer shares it.
  template <class Fn> void forOtherWindows(Fn fn) {
    viewer->group->forEachOtherMember(viewer, [&fn](const LumWindowGroup::Member &m) {
      if (auto *w = qobject_cast<LumMeshViewerWidget *>(m.window)) fn(w);
    });
  }
  template <class Fn> void forOtherWindows(LumShare share, Fn fn) {
    if (viewer->shares(share)) forOtherWindows(fn);
  }

  // --- Saving the visible elements (save_visible.cpp) ---
public slots:
  // The specific panel's two buttons: ask for a mesh name and write the visible elements, with all the
  // vertices or only those they use.
  void saveVisibleElements();
  void saveVisibleElementsClean();

public:
  // Acting on a chosen name (completed as a mesh name); an empty name is a cancelled dialog. LUM_SUCCESS
  // when the file was written, else LUM_FAILURE with the writer's message printed.
  int writeVisibleElementsFile(const QString &name, bool cleanVertices);
  // --- end of saving the visible elements ---
};

// Makes `second`'s viewer follow `first`'s in its window group.
void linkViewerWidgets(LumMeshViewerWidget *first, LumMeshViewerWidget *second);

// The width and height of a size text: the first "W x H" anywhere in it (blanks around the x optional)
// whose numbers are not part of other words or numbers ("-400 x 300" and "1e3 x 600" hold none). False
// when there is none or a number is 0 or does not fit an int.
bool lumParseWindowSize(const QString &text, int *width, int *height);

// The name handed to the sequence mode for a chosen file: its name without the folder (the mode opens it from
// the current folder).
std::string lumSequenceListName(const QString &chosenFile);

// The last non-empty '/'-separated component of a path; empty when there is none.
QString lumLastPathComponent(const QString &path);

// The HTML lists of the two help windows.
std::string lumShortcutsHelpText();
std::string lumStateKeywordsHelpText();

// The address of the documentation web site: the setting "Documentation Address", by default the project's
// site. The message of "&Link Website" shows it as a link whose target and text are that address.
constexpr const char *LumDocumentationKey = "Documentation Address";
constexpr const char *LumDefaultDocumentationAddress = "https://lumoq.org/docs";
QString lumDocumentationAddress(const QSettings &settings);
QString lumDocumentationMessage(const QString &address);
