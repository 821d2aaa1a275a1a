// The solutions player "[n] Non stationary solutions": drives the viewer's list of solution files (one per
// time step). Load a list, step backwards and forwards, go to the first or a chosen file, and play the list
// on the scene window's timer at one of seven intervals.
//
// The panel keeps no state: the list, its position, the interval and the playing flag live in the viewer.
// The refresh after each change sets the slider's range from the list and selects the shown file in the
// number combo, so stepping by keys or by the timer moves the combo too. Only positions 0 to N - 1 of a list
// of N files are ever loaded: the combo's title item and a slider value beyond a freshly shortened list load
// nothing.
#include "gui/panels/solutions_player_panel.h"
#include "gui/lum_widgets.h"

#include "gui/mesh_viewer_widget.h"

#include "lummsh/core/core.h"

#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The interval combo's items and their intervals in milliseconds, by index.
struct IntervalRow {
  const char *item;
  int milliseconds;
};
const IntervalRow kPlayIntervals[] = {
    {"Interval 0 sec", 0},      {"Interval 0.05 sec", 50},  {"Interval 0.10 sec", 100},
    {"Interval 0.20 sec", 200}, {"Interval 0.30 sec", 300}, {"Interval 0.50 sec", 500},
    {"Interval 1 sec", 1000},
};
constexpr int kNbrPlayIntervals = static_cast<int>(sizeof kPlayIntervals / sizeof kPlayIntervals[0]);

} // namespace

LumSolutionsPlayerPanel::LumSolutionsPlayerPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  QGroupBox *group = new QGroupBox("Non stationary solutions", this);

  struct ButtonRow {
    QLumPushButton **member;
    const char *pattern, *text, *icon;
  };
  const ButtonRow buttons[] = {
      {&allSolsLoadFilesBox, "allSolsLoadFilesBox:%1", "Load Files", nullptr},
      {&allSolsPrevBox, "allSolsPrevBox:%1", "Previous (F9)", ":/images/media-seek-backward-32.ico"},
      {&allSolsNextBox, "allSolsNextBox:%1", "Next (F10)", ":/images/media-seek-forward-32.ico"},
      {&allSolsGoTo1Box, "allSolsGoTo1Box:%1", "Go First", nullptr},
      {&allSolsPlayBox, "allSolsPlayBox:%1", "Play / Stop (F8)", ":/images/media-play-32.ico"},
  };
  for (const ButtonRow &b : buttons) {
    *b.member = new QLumPushButton(lumControlName(b.pattern, index), b.text);
    (*b.member)->setFixedSize(150, 40);
    if (b.icon) (*b.member)->setIcon(QIcon(b.icon));
  }
  allSolsGoToiBox = new QLumComboBox(lumControlName("allSolsGoToiBox:%1", index), this);
  allSolsGoToiBox->addItem("Number", -1);
  allSolsGoToiBox->setFixedSize(100, 40);
  allSolsIntervalBox = new QLumComboBox(lumControlName("allSolsIntervalBox:%1", index), this);
  for (const IntervalRow &row : kPlayIntervals) allSolsIntervalBox->addItem(row.item);
  allSolsIntervalBox->setFixedSize(175, 30);
  allSolsSlider = new QSlider(Qt::Horizontal);
  allSolsSlider->setObjectName(
      lumControlName("allSolsSlider:%1", index)); // found by name, as the other controls
  allSolsSlider->setRange(0, 100);
  allSolsSlider->setValue(1);
  allSolsSlider->setFixedSize(200, 40);

  QGridLayout *steps = new QGridLayout;
  steps->addWidget(allSolsLoadFilesBox, 0, 0, Qt::AlignCenter);
  steps->addWidget(allSolsIntervalBox, 0, 1, Qt::AlignCenter);
  steps->addWidget(allSolsPrevBox, 1, 0, Qt::AlignCenter);
  steps->addWidget(allSolsPlayBox, 1, 1, Qt::AlignCenter);
  steps->addWidget(allSolsNextBox, 1, 2, Qt::AlignCenter);
  QGridLayout *choice = new QGridLayout;
  choice->addWidget(allSolsGoTo1Box, 0, 0, Qt::AlignCenter);
  choice->addWidget(allSolsGoToiBox, 0, 1, Qt::AlignCenter);
  choice->addWidget(allSolsSlider, 0, 2, Qt::AlignLeft);

  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addLayout(steps);
  inner->addLayout(choice);
  group->setLayout(inner);
  group->setFont(font);
  group->setFixedSize(500, 180);
  placePanelGroup(group);
}

std::vector<LumPanel::Connection> LumSolutionsPlayerPanel::connections() const {
  return {
      {allSolsLoadFilesBox, &QPushButton::clicked, this, &LumSolutionsPlayerPanel::allSolsLoadFiles},
      {allSolsPrevBox, &QPushButton::clicked, this, &LumSolutionsPlayerPanel::allSolsPrev},
      {allSolsNextBox, &QPushButton::clicked, this, &LumSolutionsPlayerPanel::allSolsNext},
      {allSolsGoTo1Box, &QPushButton::clicked, this, &LumSolutionsPlayerPanel::allSolsGoTo1},
      {allSolsPlayBox, &QPushButton::clicked, this, &LumSolutionsPlayerPanel::allSolsPlay},
      {allSolsGoToiBox, qOverload<int>(&QComboBox::activated), this,
       &LumSolutionsPlayerPanel::setallSolsGoToi},
      {allSolsSlider, &QSlider::valueChanged, this, &LumSolutionsPlayerPanel::setallSolsSli},
      {allSolsIntervalBox, qOverload<int>(&QComboBox::activated), this,
       &LumSolutionsPlayerPanel::setallSolsInterval},
  };
}

// The number combo lists the viewer's files as the panel opens.
void LumSolutionsPlayerPanel::opening() {
  setithAllSolBox();
}

void LumSolutionsPlayerPanel::setithAllSolBox() {
  if (!allSolsGoToiBox) return;
  allSolsGoToiBox->clear();
  allSolsGoToiBox->addItem("Number", -1);
  for (int k = 0; k < viewer->nbrSolFiles(); k++) allSolsGoToiBox->addItem(QString::number(k), k);
}

void LumSolutionsPlayerPanel::allSolsLoadFiles() {
  // Several files may be chosen; the first one is the list.
  const QStringList names =
      QFileDialog::getOpenFileNames(this, "Select one file to open", QDir::currentPath(), "All Files (*.*)",
                                    nullptr, QFileDialog::DontUseNativeDialog);
  allSolsLoadList(names.isEmpty() ? QString() : names.first());
}

void LumSolutionsPlayerPanel::allSolsLoadList(const QString &name) {
  if (name.isEmpty()) {
    viewer->readSolutionList(nullptr);
  } else {
    const QByteArray utf8 = name.toUtf8();
    viewer->readSolutionList(utf8.constData());
  }
  setithAllSolBox();
}

void LumSolutionsPlayerPanel::allSolsPrev() {
  viewer->previousSolution();
}

void LumSolutionsPlayerPanel::allSolsNext() {
  viewer->nextSolution();
}

void LumSolutionsPlayerPanel::allSolsShow(int position) {
  if (position >= 0 && position < viewer->nbrSolFiles())
    viewer->loadSolution(viewer->solFileList[position].c_str());
  window->renderViewer(viewer);
}

void LumSolutionsPlayerPanel::allSolsGoTo1() {
  viewer->curSolFile = 0;
  allSolsShow(0);
}

void LumSolutionsPlayerPanel::allSolsPlay() {
  viewer->toggleSolPlayAll();
  window->renderViewer(viewer);
}

// Item k + 1 is file k; the title item "Number" stands before the list and loads nothing.
void LumSolutionsPlayerPanel::setallSolsGoToi(int index) {
  viewer->curSolFile = index - 1;
  allSolsShow(index - 1);
}

// A value beyond a list that is shorter than the slider's range (until the next frame sets it) is ignored.
void LumSolutionsPlayerPanel::setallSolsSli(int value) {
  const int n = viewer->nbrSolFiles();
  if (n > 0 && (value < 0 || value >= n)) return;
  viewer->curSolFile = value;
  allSolsShow(value);
}

void LumSolutionsPlayerPanel::setallSolsInterval(int index) {
  lum_Printf("in %d \n", index);
  int interval = 0;
  if (index >= 0 && index < kNbrPlayIntervals)
    interval = kPlayIntervals[index].milliseconds;
  else
    lum_Printf("setallSolsInterval in %d unknown value, interval set to 0 \n", index);
  // The timer takes the interval at once, so a running play changes speed.
  viewer->playInterval = interval;
  viewer->playAllTimer.setInterval(interval);
  window->renderViewer(viewer);
}

void LumSolutionsPlayerPanel::updateWidgetAllSols() {
  if (!allSolsSlider || !allSolsGoToiBox) return;
  int moved = -1;
  {
    const ControlsBlocked blocked(*this);
    const int before = allSolsSlider->value();
    const int n = viewer->nbrSolFiles();
    if (n != 0) allSolsSlider->setRange(0, n - 1);
    if (allSolsSlider->value() != before) moved = allSolsSlider->value();
    if (viewer->curSolFile >= 0 && viewer->curSolFile + 1 < allSolsGoToiBox->count())
      allSolsGoToiBox->setCurrentIndex(viewer->curSolFile + 1);
  }
  // A shorter list moved the slider into its range: the file there is shown, as a move of the slider does.
  if (moved >= 0) setallSolsSli(moved);
}
