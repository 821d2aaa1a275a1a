#include "gui/mesh_viewer_widget.h"
#include "gui/pick_by_number.h"

#include "lummsh/core/core.h"
#include "viewer/typed_list.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStringList>

static const char *const WelcomeLine = "Lumoq 4: viewer and toolbox for curved finite-element meshes, "
                                       "by the Lumoq 4 developers";

LumMeshViewerWidget::LumMeshViewerWidget(const QSurfaceFormat &format, int index, int count)
    : QWidget(nullptr), index(index) {
  viewer = new LumMeshViewer(format, true);
  LumWindowGroup::setWindow(viewer, this);
  viewer->windowNumber = index;
  viewer->windowCount = count;

  setWindowTitle("Lumoq 4");
  show();
  // The windows of a run spread from x = 0 to x = 800.
  if (count > 1) move(static_cast<int>(800.0 * (index - 1) / (count - 1)), y());

  createActions();
  createMenus();
  setFocus();

  mainLayout = new QGridLayout;
  viewerContainer = QWidget::createWindowContainer(viewer, this);
  viewer->container = viewerContainer;
  viewerContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  terminal.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  mainLayout->addWidget(menuBar, 0, 0);
  mainLayout->addWidget(viewerContainer, 1, 0);
  mainLayout->addWidget(&terminal, 2, 0);
  mainLayout->addWidget(&bottomBar, 3, 0);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  // The menu bar keeps the height its style asks for (a shorter bar folds its menus into the extension
  // button); resizeViewer adds that height, with no spacing between rows, so that the viewer keeps the size
  // asked for.
  mainLayout->setSpacing(0);
  menuBar->setSizePolicy(menuBar->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  mainLayout->setRowMinimumHeight(1, 160);
  setLayout(mainLayout);

  terminal.setPlainText(WelcomeLine);
  terminal.resize(800, 100);
  viewer->setTerminal(&terminal);
  connectViewer();
  bottomBar.resize(800, 20);
  resizeViewer(800, 600);
  setMinimumHeight(20);
  setMinimumWidth(20);

  createPanels();
  watchTyping();

  show();
  viewerContainer->setAcceptDrops(true);
  setAcceptDrops(true);
  viewer->installEventFilter(this);

  viewer->waitOpenGLinitDone();
  viewer->show();
  // The panels show the viewer's state from the start.
  refreshPanelsLater(RefreshClip | RefreshState | RefreshSol);
  runPendingRefreshes();
  lum_Printf("\n  Setting up the scene %5.2f s \n", viewer->startTime.elapsed() / 1000.0);
}

// A refusal is said once per typing (viewer/typed_refusal.h): a change of any text, box or choice of the
// window, its panels and its bottom bar included, starts a new typing.
void LumMeshViewerWidget::watchTyping() {
  auto typed = [this] { terminal.newTyping(); };
  for (QLineEdit *edit : findChildren<QLineEdit *>()) connect(edit, &QLineEdit::textChanged, this, typed);
  for (QAbstractButton *box : findChildren<QAbstractButton *>())
    if (box->isCheckable()) connect(box, &QAbstractButton::toggled, this, typed);
  for (QComboBox *combo : findChildren<QComboBox *>())
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, typed);
}

// The viewer and the panel windows stay alive until the program ends.
LumMeshViewerWidget::~LumMeshViewerWidget() = default;

QString lumLastPathComponent(const QString &path) {
  const QStringList parts = path.split('/', Qt::SkipEmptyParts);
  return parts.isEmpty() ? QString() : parts.last();
}

void LumMeshViewerWidget::setTitle(const char *path) {
  QString name = lumLastPathComponent(QString::fromLocal8Bit(path ? path : ""));
  if (name.isEmpty()) name = "Lumoq 4";
  setWindowTitle(QStringLiteral("[%1] ").arg(index) + name);
}

void LumMeshViewerWidget::connectViewer() {
  using V = LumMeshViewer;
  using W = LumMeshViewerWidget;
  connect(viewer, &V::stateChanged, this,
          [this] { refreshPanelsLater(RefreshClip | RefreshState | RefreshSol); });
  // The camera and the cut plane move with the trackball: only the panels that show them follow.
  connect(viewer, &V::viewChanged, this, [this] { refreshPanelsLater(RefreshView); });
  connect(viewer, &V::clipChanged, this, [this] { refreshPanelsLater(RefreshClip); });
  connect(viewer, &V::solutionChanged, this, [this] { refreshPanelsLater(RefreshSol); });
  connect(viewer, &V::fieldBoxesChanged, this, &W::setFieldBoxes);
  connect(viewer, &V::meshObjectChanged, &bottomBar, &LumBottom::setObject);
  connect(viewer, &V::currentFileChanged, this, qOverload<const char *>(&W::setCurrentFile));
  connect(viewer, &V::resizeRequested, this, &W::resizeViewer);
  connect(viewer, &V::contextMenuRequested, this, &W::contextMenuAt);
  connect(viewer, &V::contextMenuCloseRequested, this, &W::deleteContextMenu);
  connect(viewer, &V::warpBoxCheckRequested, this, &W::checkWarpCrdBox);
  connect(viewer, &V::warpFieldsChanged, this, &W::setwarpithSolBox);
  connect(viewer, &V::warpApplyRequested, this, &W::applyWarpCrd);
  connect(viewer, &V::warpRedoRequested, this, &W::redoWarpCrd);
  connect(viewer, &V::colormapRequested, this, &W::applycolormap);
  connect(viewer, &V::entityPickRequested, this, &W::findElemFromNum);
}

// Many changes in one event-loop turn give one refresh, run outside any frame at the next turn.
void LumMeshViewerWidget::refreshPanelsLater(int which) {
  const bool scheduled = pendingRefreshes != 0;
  pendingRefreshes |= which;
  if (!scheduled)
    QMetaObject::invokeMethod(this, &LumMeshViewerWidget::runPendingRefreshes, Qt::QueuedConnection);
}

void LumMeshViewerWidget::runPendingRefreshes() {
  const int which = pendingRefreshes;
  pendingRefreshes = 0;
  if (closed || !viewer) return;
  if (which & RefreshClip) updateWidgetClip();
  if (which & RefreshState) updateWidgetState();
  if (which & RefreshSol) updateWidgetSol();
  // The state refresh shows the camera too.
  if ((which & RefreshView) && !(which & RefreshState) && viewPanel) viewPanel->updateWidgetState();
}

void LumMeshViewerWidget::findElemFromNum(int pickType, int number) {
  bottomBar.pickType = pickType;
  bottomBar.pickNumber = number;
  lumFindElemFromNum(&bottomBar, bottomBar.object, pickType, number);
}

void LumMeshViewerWidget::resizeViewer(int width, int height) {
  if (viewerContainer) viewerContainer->resize(width, height);
  if (viewer) viewer->resize(width, height);
  const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
  resize(width, height + terminal.height() + bottomBar.height() + menuHeight);
}

bool lumParseWindowSize(const QString &text, int *width, int *height) {
  // Neither number may be a part of another one: "-400 x 300" is no 400 x 300, "1e3 x 600" no 3 x 600.
  static const QRegularExpression sizePattern("(?<![\\w.+-])([0-9]+) *x *([0-9]+)(?![\\w.])");
  const QRegularExpressionMatch match = sizePattern.match(text);
  if (!match.hasMatch()) return false;
  bool okWidth = false, okHeight = false;
  const int w = match.captured(1).toInt(&okWidth, 10);
  const int h = match.captured(2).toInt(&okHeight, 10);
  if (!okWidth || !okHeight || w < 1 || h < 1) return false;
  *width = w;
  *height = h;
  return true;
}

bool LumMeshViewerWidget::applyWindowSize(const QString &text) {
  int width = 0, height = 0;
  if (!lumParseWindowSize(text, &width, &height)) {
    lumRefuseTyped(
        viewer->terminal,
        "  %%%% WARNING: Window size: \"%s\" is not a width x height of whole numbers from 1 to %d, "
        "nothing changed \n",
        lumShownText(text.toStdString()).c_str(), viewer->maxWindowSide());
    return false;
  }
  const std::string refusal = viewer->windowSizeRefusal("Window size", width, height);
  if (!refusal.empty()) {
    lumRefuseTyped(viewer->terminal, "%s", refusal.c_str());
    return false;
  }
  resizeViewer(width, height);
  forOtherWindows([&](LumMeshViewerWidget *w) { w->resizeViewer(width, height); });
  return true;
}

void LumMeshViewerWidget::setWindowSize() {
  bool ok = false;
  const QString proposed = QStringLiteral("%1 x %2").arg(viewer->width()).arg(viewer->height());
  const QString text =
      QInputDialog::getText(this, "Window Size", "Enter size:", QLineEdit::Normal, proposed, &ok);
  // Each answer of the dialog is a typing of its own.
  terminal.newTyping();
  if (ok) applyWindowSize(text);
}

void linkViewerWidgets(LumMeshViewerWidget *first, LumMeshViewerWidget *second) {
  LumWindowGroup::link(first->viewer, second->viewer);
}

void LumMeshViewerWidget::keyPressEvent(QKeyEvent *event) {
  QCoreApplication::sendEvent(viewer, event);
}

void LumMeshViewerWidget::closeEvent(QCloseEvent *event) {
  // Qt also sends the event to a window closed before: it leaves the group and counts once.
  event->accept();
  if (closed) return;
  closed = true;
  LumWindowGroup::leave(viewer);
  --viewer->windowCount;
  closePanels();
  viewer->close();
  if (viewer->windowCount <= 0) lum_Printf("\n  Thank you for using Lumoq 4\n");
}

// The viewer's warp requests go to the mesh modifications panel, which holds the warp controls.
void LumMeshViewerWidget::checkWarpCrdBox() {
  if (meshModifPanel) meshModifPanel->checkWarpCrdBox();
}
void LumMeshViewerWidget::setwarpithSolBox() {
  if (meshModifPanel) meshModifPanel->setwarpithSolBox();
}
void LumMeshViewerWidget::redoWarpCrd() {
  if (meshModifPanel) meshModifPanel->redoWarpCrd();
}
void LumMeshViewerWidget::applyWarpCrd() {
  if (meshModifPanel) meshModifPanel->applyWarpCrd();
}
