// The main window: window list, titles, sizes, panels, menus and context menu.
#include "gl_test_harness.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/solution_filter_panel.h"
#include "gui_fixtures.h"
#include "render/draw_object.h"
#include "scene/scene_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <set>
#include <vector>

using guitest::closeQuietly;
using guitest::GuiTest;
using guitest::openRun;

namespace {

// The height the menu bar takes above the viewer.
int menuHeight(const LumMeshViewerWidget *w) {
  // The size hint is used rather than the bar's current height, so the expected window heights
  // below can be computed whether or not the bar has been laid out yet.
  return w->menuBar->sizeHint().height();
}

// Counts overlapping matches, because each search restarts one character after the previous hit
// rather than after its whole length. For example, "aa" occurs twice in "aaa".
int occurrences(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

} // namespace

// Three windows opened as one run are placed side by side, 400 pixels apart, and each prints its
// scene setup line exactly once.
TEST_F(GuiTest, WindowsOfARunSpreadAcrossTheScreen) {
  std::string console;
  const auto run = openRun(3, &console);
  // The search text starts with a newline and two blanks, so only the setup line itself is
  // counted, not other mentions of the words.
  EXPECT_EQ(occurrences(console, "\n  Setting up the scene "), 3) << console;
  const int expectedX[] = {0, 400, 800};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run[i]->x(), expectedX[i]) << "window " << i + 1;
    // 600 + terminal 100 + bottom bar 20 + menu bar
    EXPECT_EQ(run[i]->height(), 720 + menuHeight(run[i])) << "window " << i + 1;
    // Window numbers start at 1 and follow the order of opening, so the index i maps to number i +
    // 1.
    EXPECT_EQ(run[i]->viewer->windowNumber, i + 1);
    // The viewer keeps a pointer to the container its window built for it, and the two must be the
    // same object.
    EXPECT_EQ(run[i]->viewer->container, run[i]->viewerContainer);
  }
  // With no file shown, the first window's title is the bare program name, without a number
  // prefix.
  EXPECT_EQ(run[0]->windowTitle(), "Lumoq 4");
  closeQuietly(run);
}

// The title is "[n] " followed by the last non-empty component of the path, where n is the
// window's number.
TEST_F(GuiTest, TitleIsTheLastNonEmptyPathComponent) {
  const auto run = openRun(2);
  struct Case {
    const char *path;
    const char *title;
  } cases[] = {{"/data/run/wing.meshb", "[2] wing.meshb"},
               {"/data/run/", "[2] run"},
               {"b.meshb", "[2] b.meshb"},
               {"run.mesh.d//a.meshb", "[2] a.meshb"}};
  for (const Case &c : cases) {
    run[1]->setTitle(c.path);
    EXPECT_EQ(run[1]->windowTitle(), c.title) << c.path;
  }
  run[0]->setTitle("a.meshb");
  EXPECT_EQ(run[0]->windowTitle(), "[1] a.meshb");
  // "/" has no non-empty component, so the title falls back to the program name, still with the
  // number prefix.
  run[0]->setTitle("/");
  EXPECT_EQ(run[0]->windowTitle(), "[1] Lumoq 4");
  closeQuietly(run);
}

// Closing the middle window removes it from the others' group, so each remaining window sees only
// the other survivor.
TEST_F(GuiTest, ClosingTheMiddleWindowLeavesTheGroup) {
  const auto run = openRun(3);
  // Standard output is captured around the close, so the test can check that no farewell line was
  // printed.
  testing::internal::CaptureStdout();
  run[1]->close();
  const std::string console = testing::internal::GetCapturedStdout();
  std::vector<LumMeshViewerWidget *> others;
  run[0]->forOtherWindows([&others](LumMeshViewerWidget *w) { others.push_back(w); });
  EXPECT_EQ(others, (std::vector<LumMeshViewerWidget *>{run[2]}));
  others.clear();
  run[2]->forOtherWindows([&others](LumMeshViewerWidget *w) { others.push_back(w); });
  EXPECT_EQ(others, (std::vector<LumMeshViewerWidget *>{run[0]}));
  // The closed window's viewer is left in a group that holds only itself.
  EXPECT_EQ(run[1]->viewer->group->members().size(), 1u);
  // The count is held per viewer: the closed one reads 2, while run[0] still reads 3.
  EXPECT_EQ(run[1]->viewer->windowCount, 2);
  EXPECT_EQ(run[0]->viewer->windowCount, 3);
  EXPECT_FALSE(run[1]->viewer->isVisible());
  EXPECT_EQ(console.find("Thank you"), std::string::npos) << "several windows: no farewell";
  testing::internal::CaptureStdout();
  run[0]->close();
  // Closing the two remaining windows one after the other prints no farewell either.
  run[2]->close();
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Thank you"), std::string::npos);
}

TEST_F(GuiTest, ClosingTheOnlyWindowSaysGoodbye) {
  const auto run = openRun(1);
  run[0]->viewerContainer->move(0, 0);
  testing::internal::CaptureStdout();
  // A single window says goodbye when it closes, and its count drops to zero.
  run[0]->close();
  run[0]->close(); // a second close neither counts again nor says goodbye twice
  // The exact captured text is compared, so exactly one farewell line must appear.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  Thank you for using Lumoq 4\n");
  EXPECT_EQ(run[0]->viewer->windowCount, 0);
}

// The parser takes the first "width x height" found anywhere in the text. It needs a lowercase x,
// allows any run of blanks around it, and ignores everything after the first match.
TEST(WindowSizeText, FirstSizeAnywhereInTheText) {
  struct Case {
    const char *text;
    bool accepted;
    int width, height;
  } cases[] = {{"1024 x 768", true, 1024, 768},
               {"1024x768", true, 1024, 768},
               {"size 1024 x 768", true, 1024, 768},
               {"1024  x  768 then 10x10", true, 1024, 768},
               {"1024", false, 0, 0},
               {"1024 X 768", false, 0, 0},
               {"", false, 0, 0},
               {"0 x 768", false, 0, 0},
               {"99999999999 x 768", false, 0, 0},
               // A number that is part of another one is none: no -400 x 300, no 3 x 600.
               {"-400 x 300", false, 0, 0},
               {"1e3 x 600", false, 0, 0},
               {"640 x 480.5", false, 0, 0},
               {"1.5 x 2", false, 0, 0},
               {"640 x 480px", false, 0, 0},
               {"nan", false, 0, 0},
               {"(640 x 480)", true, 640, 480}};
  for (const Case &c : cases) {
    // Both outputs start at -1, so an accepted case proves the parser actually wrote them. On
    // refusal the outputs are not checked.
    int w = -1, h = -1;
    EXPECT_EQ(lumParseWindowSize(c.text, &w, &h), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(w, c.width) << c.text;
      EXPECT_EQ(h, c.height) << c.text;
    }
  }
}

// A size typed in one window is applied to every linked viewer, not just the one it was typed in.
TEST_F(GuiTest, WindowSizeReachesEveryLinkedViewer) {
  const auto run = openRun(3);
  // "1024" alone is no size, so the call returns false and the heights stay at their default of
  // 720 plus the menu bar.
  EXPECT_FALSE(run[1]->applyWindowSize("1024"));
  for (LumMeshViewerWidget *w : run) EXPECT_EQ(w->height(), 720 + menuHeight(w));
  ASSERT_TRUE(run[1]->applyWindowSize("1024 x 768"));
  for (LumMeshViewerWidget *w : run) {
    EXPECT_EQ(w->viewer->width(), 1024);
    EXPECT_EQ(w->viewer->height(), 768);
    EXPECT_EQ(w->width(), 1024);
    // The window height is the viewer, plus 100 for the terminal, plus 20 for the bottom bar, plus
    // the menu bar: 768 + 120 + bar.
    EXPECT_EQ(w->height(), 768 + 100 + 20 + menuHeight(w));
  }
  closeQuietly(run);
}

// The dialog blocks inside setWindowSize, so the answer must be armed before that call.
TEST_F(GuiTest, WindowSizeDialogProposesTheViewerSize) {
  const auto run = openRun(2);
  struct Seen {
    QString title, label, proposed;
  } seen;
  // The single-shot timer fires inside the modal dialog's event loop. It records the title, the
  // label and the proposed text, types the answer, then accepts or rejects the dialog.
  auto answer = [&seen](const QString &text, bool accept) {
    QTimer::singleShot(50, [&seen, text, accept] {
      auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
      // This ASSERT only leaves the timer's lambda; the test body goes on running.
      ASSERT_NE(dialog, nullptr);
      seen = {dialog->windowTitle(), dialog->labelText(), dialog->textValue()};
      dialog->setTextValue(text);
      accept ? dialog->accept() : dialog->reject();
    });
  };
  answer("640x480", false);
  run[0]->setWindowSize();
  EXPECT_EQ(seen.title, "Window Size");
  EXPECT_EQ(seen.label, "Enter size:");
  // The dialog proposes the viewer's current size, which is 800 x 600 before any change.
  EXPECT_EQ(seen.proposed, "800 x 600");
  // A rejected dialog changes nothing, checked here through the other, linked window.
  EXPECT_EQ(run[1]->viewer->width(), 800) << "a cancelled dialog changes nothing";
  answer("640x480", true);
  run[0]->setWindowSize();
  EXPECT_EQ(run[1]->viewer->width(), 640);
  EXPECT_EQ(run[1]->viewer->height(), 480);

  // A text that holds no size, or a size the device cannot draw, is refused with the reason.
  const std::string side = std::to_string(run[0]->viewer->maxWindowSide());
  // Builds the sentence printed when the text holds no valid size.
  auto noSize = [&side](const std::string &typed) {
    return "  %% WARNING: Window size: \"" + typed +
           "\" is not a width x height of whole numbers from 1 to " + side + ", nothing changed \n";
  };
  const struct {
    const char *typed;
    std::string printed;
  } refused[] = {
      {"abc", noSize("abc")},
      {"-5", noSize("-5")},
      {"nan", noSize("nan")},
      {"-400 x 300", noSize("-400 x 300")},
      {"1e3 x 600", noSize("1e3 x 600")},
      {"0 x 600", noSize("0 x 600")},
      {"99999 x 600", "  ## ERROR: Window size 99999 600 refused: each side must be 1 to " + side + "\n"},
  };
  // Each refused answer must leave the linked viewer at the 640 x 480 accepted earlier.
  for (const auto &r : refused) {
    answer(r.typed, true);
    EXPECT_EQ(guitest::console([&] { run[0]->setWindowSize(); }), r.printed) << r.typed;
    EXPECT_EQ(run[1]->viewer->width(), 640) << r.typed;
    EXPECT_EQ(run[1]->viewer->height(), 480) << r.typed;
  }
  closeQuietly(run);
}

TEST_F(GuiTest, TerminalHeightSettingShapesNewWindows) {
  // The terminal height setting is read when a window is built, so it is set before the run is
  // opened.
  QSettings().setValue("Terminal height", 150);
  const auto run = openRun(1);
  EXPECT_EQ(run[0]->terminal.height(), 150);
  // A 150-pixel terminal replaces the default 100 in the height sum.
  EXPECT_EQ(run[0]->height(), 600 + 150 + 20 + menuHeight(run[0]));
  closeQuietly(run);
}

// The terminal pane keeps its last line in view when the window is resized and its lines wrap anew; a pane
// that the user scrolled back stays where he put it.
TEST_F(GuiTest, TerminalPaneKeepsItsLastLineInViewWhenTheWindowIsResized) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  LumTerm &pane = w->terminal;
  const std::string words = " a line of the pane that wraps when the window is narrow enough";
  // Forty long lines, each with the phrase written twice, so that narrowing the window makes them
  // wrap onto more rows.
  for (int i = 1; i <= 40; i++) pane.appendText(("line " + std::to_string(i) + words + words).c_str());
  lumtest::processEvents(100);
  // The last line counts as shown when the cursor rectangle at the document's end lies vertically
  // inside the viewport.
  auto lastLineShown = [&] {
    QTextCursor end(pane.document());
    end.movePosition(QTextCursor::End);
    const QRect at = pane.cursorRect(end);
    return at.top() >= 0 && at.bottom() <= pane.viewport()->height();
  };
  ASSERT_TRUE(lastLineShown());
  for (int width : {500, 300}) {
    SCOPED_TRACE(width);
    w->resize(width, w->height());
    lumtest::processEvents(100);
    // The pane spans the whole width of the window, so its width must follow the resize.
    ASSERT_EQ(pane.width(), width);
    EXPECT_TRUE(lastLineShown());
  }
  // Scrolled back to its first line, the pane stays there through a resize.
  pane.scrollBar->triggerAction(QAbstractSlider::SliderToMinimum);
  w->resize(200, w->height());
  lumtest::processEvents(100);
  EXPECT_EQ(pane.scrollBar->value(), 0);
  EXPECT_FALSE(lastLineShown());
  closeQuietly(run);
}

// The bar shows its six menus in place (none folded into the extension button), and the viewer below it
// keeps the size asked for.
TEST_F(GuiTest, MenuBarShowsEveryMenuAboveAViewerOfTheAskedSize) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  // Asks for a 640 x 480 viewer. The container must get exactly that size and sit right below the
  // menu bar.
  w->resizeViewer(640, 480);
  lumtest::processEvents(200);
  EXPECT_EQ(w->viewerContainer->size(), QSize(640, 480));
  EXPECT_EQ(w->viewerContainer->y(), w->menuBar->height());
  const QList<QAction *> menus = w->menuBar->actions();
  ASSERT_EQ(menus.size(), 6);
  for (QAction *menu : menus) {
    // Each menu title needs a non-empty place fully inside the bar; a title folded into the
    // extension button would fail this.
    const QRect place = w->menuBar->actionGeometry(menu);
    EXPECT_FALSE(place.isEmpty()) << menu->text().toStdString();
    EXPECT_TRUE(w->menuBar->rect().contains(place)) << menu->text().toStdString();
  }
  auto *extension = w->menuBar->findChild<QWidget *>("qt_menubar_ext_button");
  // The extension button may be absent or hidden, but never shown.
  EXPECT_TRUE(!extension || !extension->isVisible());
  // What the user sees: the last title ends well inside the bar, on pixels of another colour than the bar's.
  const QImage shot = w->grab().toImage();
  shot.save(QString::fromStdString(lumtest::artifactPath("main_window_menu_bar.png")));
  const QRect help = w->menuBar->actionGeometry(menus.last());
  // The bar's own colour is sampled two pixels from the right edge, on the row of the Help title,
  // to the right of the last title.
  const QColor bar = shot.pixelColor(w->width() - 2, help.center().y());
  bool text = false;
  // The loops stop at the first pixel inside the Help title that differs from the bar colour.
  for (int x = help.left(); x <= help.right() && !text; ++x)
    for (int y = help.top(); y <= help.bottom() && !text; ++y) text = shot.pixelColor(x, y) != bar;
  EXPECT_TRUE(text) << "no title drawn where the Help menu is";
  closeQuietly(run);
}

// Every menu of the bar with its actions and shortcuts, in order; "Recent Files... >" is the submenu.
TEST_F(GuiTest, MenusMatchTheGoldenList) {
  // Each line is "menu: action". Submenus end with " >"; actions with a shortcut end with the
  // shortcut in portable text inside brackets.
  const std::vector<std::string> golden = {
      "&File: &Open Mesh File [Ctrl+O]",
      "&File: Recent Files... >",
      "&File: &Open Solution File",
      "&File: &Save Image (screenshot) [Ctrl+S]",
      "&File: &Write Mesh file",
      "&File: &Write Solution file",
      "&File: &Write Mesh and Solution files",
      "&File: &Open Preferences",
      "&Tools: &Set Window Size",
      "&Tools: &Cut Plane Visualization [Alt+F1]",
      "&Tools: &Modify View [Alt+F2]",
      "&Tools: &Mesh Visualization [Alt+F3]",
      "&Tools: &Solution Visualization [Alt+F4]",
      "&Tools: &Mesh Modifications [Alt+F5]",
      "&Tools: &Solution Modifications",
      "&Tools: &Other Specific Parameters",
      "&Tools: &Local Mesh Modifications [Alt+F7]",
      "&State: &Load State file",
      "&State: &State Manager [Alt+F6]",
      "&State: &Write State file",
      "&Utilities: &Launch Movie Mode",
      "&Utilities: &Launch Surface Reconstruction Mode",
      "&Utilities: &Launch State Sequences Mode",
      "&Utilities: &Plot Over Line Menu",
      "&Utilities: &Non Stationary Solutions Menu",
      "&Utilities: &Set Same Bounding Box when several views",
      "&Utilities: &Set Bounding Box to visible elements",
      "&Filters: &Quality",
      "&Filters: &Jacobian",
      "&Filters: &Solution",
      "&Help: &Link Website",
      "&Help: &Shortcuts List",
      "&Help: &Help keywords State Manager",
  };
  const auto run = openRun(1);
  std::vector<std::string> seen;
  for (QAction *menuAction : run[0]->menuBar->actions()) {
    const QString menu = menuAction->text();
    for (QAction *a : menuAction->menu()->actions()) {
      QString line = menu + ": " + a->text();
      if (a->menu())
        line += " >";
      else if (!a->shortcut().isEmpty())
        line += " [" + a->shortcut().toString(QKeySequence::PortableText) + "]";
      // No action in any menu may carry an icon.
      EXPECT_TRUE(a->icon().isNull()) << line.toStdString();
      seen.push_back(line.toStdString());
    }
  }
  EXPECT_EQ(seen, golden);
  ASSERT_NE(run[0]->recentFilesMenu, nullptr);
  // The recent-files submenu always holds MaxRecentFiles actions, all hidden while no file has
  // been opened.
  EXPECT_EQ(run[0]->recentFilesMenu->actions().size(), LumMeshViewerWidget::MaxRecentFiles);
  for (QAction *recent : run[0]->recentFilesMenu->actions()) EXPECT_FALSE(recent->isVisible());
  closeQuietly(run);
}

TEST_F(GuiTest, MenuActionsOpenTheirPanels) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  struct Case {
    QAction *action;
    QWidget *panel;
    const char *title;
  } cases[] = {{w->cutPlaneAct, w->cutPlanePanel, "[1] Cut Plane Visualization"},
               {w->viewAct, w->viewPanel, "[1] Modify View"},
               {w->stateManagerAct, w->statePanel, "[1] Options State Manager"},
               {w->localModifAct, w->localModifPanel, "[1] Local Mesh Modifications "},
               {w->allSolutionsAct, w->allSolsPanel, "[1] Non stationary solutions"},
               {w->filterSolAct, w->panel<LumSolutionFilterPanel>(), "[1] Solution"},
               {w->preferencesAct, w->preferencesPanel, "Preferences"},
               {w->meshAct, w->meshPanel, "[1] Mesh Visualization"},
               {w->solAct, w->solutionPanel, "[1] Solution Visualization"},
               {w->qualityAct, w->qualityPanel, "[1] Quality"},
               {w->jacobianAct, w->jacobianPanel, "[1] Jacobian"},
               {w->specialAct, w->specificPanel, "[1] Specific Parameters"},
               {w->modifMeshAct, w->meshModifPanel, "[1] Mesh Modifications"},
               {w->modifSolAct, w->solModifPanel, "[1] Solution Modifications"},
               {w->plotLineAct, w->plotLinePanel, "[1] Plot Over Line"},
               {w->helpStateAct, w->helpStatePanel, "[1] Help Keywords State Manager"},
               {w->helpShortcutsAct, w->helpShortcutsPanel, "[1] Shortcuts List"}};
  // Every panel of the table is among the cases: each one's menu action opens it.
  std::set<const QWidget *> listed, opened;
  // The set of panels the window lists must equal the set in the table, so any new panel needs a
  // row here.
  for (const LumPanel *panel : w->panels()) listed.insert(panel);
  for (const Case &c : cases) opened.insert(c.panel);
  EXPECT_EQ(opened, listed);
  for (const Case &c : cases) {
    // A null panel is only reported here, after the set comparison has run.
    ASSERT_NE(c.panel, nullptr) << c.title;
    EXPECT_EQ(c.panel->windowTitle(), c.title);
    EXPECT_EQ(c.panel->parentWidget(), w) << c.title; // owned by its main window
    EXPECT_TRUE(c.panel->isWindow()) << c.title;      // shown as a window of its own
    EXPECT_FALSE(c.panel->isVisible()) << c.title;
    // Each panel starts hidden and becomes visible when its action is triggered.
    c.action->trigger();
    EXPECT_TRUE(c.panel->isVisible()) << c.title;
  }
  closeQuietly(run);
  // Closing the main window hides every panel it owns.
  for (const Case &c : cases) EXPECT_FALSE(c.panel->isVisible()) << "closing the window closes " << c.title;
}

TEST_F(GuiTest, PanelMenuOpensByNumberAndWarnsOtherwise) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  // Panel number 2 is the view panel.
  w->openPanel(2);
  EXPECT_TRUE(w->viewPanel->isVisible());
  testing::internal::CaptureStdout();
  // A number no panel answers to prints a warning and opens nothing.
  w->openPanel(9);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%% Warning: Unknown menu to open \n");
  // With the pointer cleared, triggering the action warns instead of showing a panel.
  w->viewPanel = nullptr; // a panel that was never built
  testing::internal::CaptureStdout();
  w->viewAct->trigger();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%Warning Widget View does not exist \n");
  closeQuietly(run);
}

TEST_F(GuiTest, ContextMenuEnablesActionsFromPickAndCapping) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  EXPECT_FALSE(w->bigMeshAct->isEnabled());
  EXPECT_FALSE(w->saveCappingMeshAct->isEnabled());

  // Opens the context menu, records the enabled state of each action in it, closes it.
  auto enabledStates = [w] {
    QStringList states;
    QTimer::singleShot(50, [w, &states] {
      ASSERT_NE(w->contextMenu, nullptr);
      for (QAction *a : w->contextMenu->actions()) states << a->text() + (a->isEnabled() ? "+" : "-");
      w->contextMenu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), w->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(w, &event);
    // The window deletes its context menu after the menu returns, so the pointer must be null
    // again.
    EXPECT_EQ(w->contextMenu, nullptr) << "the menu is deleted when it returns";
    return states.join(' ');
  };

  // With nothing picked, Mini Mesh and Draw Normals Picked are disabled. Mesh stays disabled in
  // every case tested here.
  EXPECT_EQ(enabledStates(), "&Mini Mesh- &Mesh- &Discard Unpicked+ &Show Vertices numbers+ "
                             "&Update (reload) Mesh+ &Draw Normals Picked- &Save Capping Mesh-");
  LumDrawObject picked(0, 1);
  w->viewer->pickedObjects.append(&picked);
  w->viewer->useCutPlane = true;
  w->viewer->capping = true;
  // A pick enables Mini Mesh and Draw Normals Picked. The cut plane together with capping enables
  // Save Capping Mesh.
  EXPECT_EQ(enabledStates(), "&Mini Mesh+ &Mesh- &Discard Unpicked+ &Show Vertices numbers+ "
                             "&Update (reload) Mesh+ &Draw Normals Picked+ &Save Capping Mesh+");
  w->viewer->capping = false;
  // Capping off while the cut plane is on disables the capping action again.
  EXPECT_TRUE(enabledStates().endsWith("&Save Capping Mesh-"));
  w->viewer->capping = true;
  // Opening the menu once with capping on sets the capping action up for the next check.
  enabledStates();
  w->viewer->useCutPlane = false; // the cut plane off leaves the capping action as it was
  w->viewer->capping = false;
  EXPECT_TRUE(enabledStates().endsWith("&Save Capping Mesh+"));
  w->viewer->pickedObjects.clear();
  closeQuietly(run);
}

TEST_F(GuiTest, ContextActionsFlipTheirFlags) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  testing::internal::CaptureStdout();
  // Each trigger flips the discard flag and prints its new value, so two triggers bring it back to
  // false.
  w->discardUnpickedAct->trigger();
  w->discardUnpickedAct->trigger();
  // The vertex-numbers switch prints its new value as the number 0, not as a word.
  w->showVerticesNumbersAct->trigger();
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      " Set discard unpicked to true\n Set discard unpicked to false\n Set show vertices numbers to 0 \n");
  EXPECT_FALSE(w->viewer->renderOptions.DiscardUnPicked);
  // The master switch of the vertex numbers, on by default, goes off.
  EXPECT_FALSE(w->viewer->renderOptions.ShowNumber);
  w->drawPickedNormalsAct->trigger();
  EXPECT_TRUE(w->viewer->renderOptions.DrawPickedNormals);
  closeQuietly(run);
}

// The viewer reaches its window only through the bottom bar: the opened file, the terminal lines, the size
// asked by the scene and the context menu all land in the window that holds it.
TEST_F(GuiTest, ViewerTalksToItsWindowThroughTheBottomBar) {
  QTemporaryDir folder;
  const QString path = folder.filePath("tri.mesh");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A single triangle with reference 7, written to a temporary folder.
    file.write("MeshVersionFormatted 2\nDimension 3\nVertices 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"
               "Triangles 1\n1 2 3 7\nEnd\n");
  }
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  EXPECT_EQ(w->bottomBar.parentWidget(), w);

  testing::internal::CaptureStdout();
  // The output is captured only to keep it off the console; the captured text is thrown away.
  ASSERT_NE(w->viewer->displayMesh(path.toLocal8Bit().constData(), "", true), nullptr);
  testing::internal::GetCapturedStdout();
  // Opening a file through the viewer updates the window's current file and adds an OPENED line to
  // the terminal pane.
  EXPECT_EQ(w->currentFile, path);
  EXPECT_TRUE(w->terminal.toPlainText().contains("Mesh File " + path + " OPENED"))
      << w->terminal.toPlainText().toStdString();
  EXPECT_TRUE(w->terminal.toPlainText().startsWith("Lumoq 4")) << "the welcome line stays first";

  // A resize asked by the viewer reaches its window, which adds 120 pixels for the terminal and
  // the bottom bar, plus the menu bar.
  w->viewer->resizeWindow(640, 480);
  EXPECT_EQ(w->width(), 640);
  EXPECT_EQ(w->height(), 480 + 100 + 20 + menuHeight(w));

  bool opened = false;
  // Armed before the call, because showContextMenu blocks until the menu is closed.
  QTimer::singleShot(50, [w, &opened] {
    opened = w->contextMenu != nullptr;
    if (opened) w->contextMenu->close();
  });
  w->viewer->showContextMenu();
  EXPECT_TRUE(opened);
  EXPECT_EQ(w->contextMenu, nullptr);
  closeQuietly(run);
}

TEST_F(GuiTest, MovieActionRunsTheModeAndShowsTheBoxOnlyWhenTheListIsMissing) {
  const auto run = openRun(1);
  LumMeshViewerWidget *w = run[0];
  // With no launcher set, the action has nothing to call and does nothing.
  w->movieAct->trigger(); // no launcher handed over: nothing happens
  std::vector<std::string> names;
  int result = 0;
  // The launcher's result drives the action: 0 means the mode ran, anything else means the list is
  // missing.
  w->movieLauncher = [&](LumMeshViewer *viewer, const std::string &name) {
    EXPECT_EQ(viewer, w->viewer);
    names.push_back(name);
    return result;
  };
  guitest::BoxCloser box;
  box.arm();
  w->movieAct->trigger();
  // Events are processed so the box closer has a chance to run. Its text stays empty because no
  // box appeared.
  lumtest::processEvents(150); // the closer finds no box
  EXPECT_EQ(box.text, "") << "a mode that ran shows no box";
  result = 1;
  box.arm();
  w->movieAct->trigger();
  // A non-zero result shows the box asking for the movie file.
  EXPECT_EQ(box.text, "Please specify your sequence of meshes and solution in a file named \"lumoq.movie\" ");
  // Both triggers pass the same state file name to the launcher.
  EXPECT_EQ(names, (std::vector<std::string>{"lumoq.state", "lumoq.state"}));
  closeQuietly(run);
}

TEST(SequenceListName, IsTheChosenFileWithoutItsFolder) {
  // Only the last path component is kept. Dots in folder or file names do not change the split.
  EXPECT_EQ(lumSequenceListName("/tmp/runs/a.seq"), "a.seq");
  EXPECT_EQ(lumSequenceListName("b.seq"), "b.seq");
  EXPECT_EQ(lumSequenceListName("/tmp/run.d/views.v2.seq"), "views.v2.seq");
}

// Keys pressed on the window reach the scene window, which runs the key commands.
TEST_F(GuiTest, KeysGoToTheViewer) {
  struct KeyRecorder : QObject {
    std::vector<int> keys;
    // The filter records each key press and returns false, so the viewer still handles the event.
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent *>(event)->key());
      return false;
    }
  } recorder;
  const auto run = openRun(1);
  run[0]->viewer->installEventFilter(&recorder);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, "r");
  // The key is sent to the main window, not to the viewer; it reaches the viewer's filter all the
  // same.
  QCoreApplication::sendEvent(run[0], &press);
  EXPECT_EQ(recorder.keys, std::vector<int>{Qt::Key_R});
  // The filter is removed while the viewer is still alive, before the run is closed.
  run[0]->viewer->removeEventFilter(&recorder);
  closeQuietly(run);
}
