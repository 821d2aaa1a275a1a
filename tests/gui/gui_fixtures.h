// Shared set-up of the main-window tests: settings kept in a private folder, captured console output, the
// windows of a run.
#pragma once

#include "gl_test_harness.h"
#include "gui/mesh_viewer_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace guitest {

// A planar 3 x 3 grid (v = 1 + i + 3j at (i, j)), two triangles per cell, all of reference 1.
inline const char *const kGrid = "MeshVersionFormatted 2\nDimension 2\nVertices 9\n"
                                 "0 0 0\n1 0 0\n2 0 0\n0 1 0\n1 1 0\n2 1 0\n0 2 0\n1 2 0\n2 2 0\n"
                                 "Triangles 8\n1 2 5 1\n1 5 4 1\n2 3 6 1\n2 6 5 1\n4 5 8 1\n4 8 7 1\n"
                                 "5 6 9 1\n5 9 8 1\nEnd\n";

// Points the user settings of this process at a private, initially empty folder (once per process) and
// removes every key, so that each test starts from the defaults.
inline void freshSettings() {
  static QTemporaryDir folder;
  static const bool placed = [] {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    return true;
  }();
  (void)placed;
  QSettings().clear();
}

class GuiTest : public ::testing::Test {
protected:
  void SetUp() override { freshSettings(); }
};

// The windows of one run, numbered 1..count and linked in order, as the program's start-up makes them;
// `console` receives what they printed. They are closed, never deleted, as in the program.
inline std::vector<LumMeshViewerWidget *> openRun(int count, std::string *console = nullptr) {
  std::vector<LumMeshViewerWidget *> run;
  testing::internal::CaptureStdout();
  for (int i = 1; i <= count; ++i)
    run.push_back(new LumMeshViewerWidget(lumtest::surfaceFormat(0), i, count));
  for (int i = 1; i < count; ++i) linkViewerWidgets(run[i - 1], run[i]);
  const std::string out = testing::internal::GetCapturedStdout();
  if (console) *console = out;
  return run;
}

// The control `name` of a window's panels: the child whose object name is `name` between its prefix (up to
// a colon) and its ":<window number>" (or "_<window number>") suffix; null when there is none.
template <class T> T *control(const QWidget *window, const QString &name) {
  const QRegularExpression pattern("^([A-Za-z]*:)?" + QRegularExpression::escape(name) + "[:_][0-9]+$");
  for (T *child : window->findChildren<T *>())
    if (pattern.match(child->objectName()).hasMatch()) return child;
  return nullptr;
}

// Chooses the item `text` of a panel's combo box as a user would: the box shows it, and says it was
// activated.
inline void chooseItem(QComboBox *box, const QString &text) {
  box->setCurrentIndex(box->findText(text));
  emit box->activated(box->currentIndex());
}

// Runs `action` and returns what it printed.
template <class Fn> std::string console(Fn action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

// Writes `text` to the file `name` of `folder`; returns its path.
// The share of pixels whose colour differs by more than a small tolerance in some channel (1 for pictures of
// different sizes).
// Types `text` into an edit that is cleared first and finishes the editing with Return; returns the console.
inline std::string typeAndReturn(QLineEdit *edit, const QString &text) {
  edit->clear();
  testing::internal::CaptureStdout();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
  return testing::internal::GetCapturedStdout();
}

inline double differingShare(const QImage &a, const QImage &b) {
  if (a.size() != b.size() || a.isNull()) return 1;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (std::abs(p.red() - q.red()) > 8 || std::abs(p.green() - q.green()) > 8 ||
          std::abs(p.blue() - q.blue()) > 8)
        ++differing;
    }
  return double(differing) / (double(a.width()) * a.height());
}

// The lines of `text` that begin with `prefix`.
inline std::vector<std::string> linesStarting(const std::string &text, const std::string &prefix) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
    start = end + 1;
  }
  return out;
}

// A row of the tests of a write into a folder that another process holds locked: whether the lock is let go
// once the window waits for it, and the lines said on standard output and in the terminal pane.
struct LockedFolderRow {
  const char *name;
  bool letGo;
  std::vector<std::string> lines;
};

// Whether this process waits in the system for the lock of the file with this inode number (a line "->" of
// /proc/locks with its process number).
inline bool thisProcessAwaitsLock(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string mark = ":" + std::to_string(inode) + " ", pid = " " + std::to_string(getpid()) + " ";
  std::string line;
  while (std::getline(locks, line))
    if (line.find(" -> ") != std::string::npos && line.find(mark) != std::string::npos &&
        line.find(pid) != std::string::npos)
      return true;
  return false;
}

// What a user sees of a window while its write waits for a locked folder: whether it was seen waiting (the
// window's thread blocked on the lock), the busy cursor set, and the text of its terminal pane then.
struct SeenWhileWaiting {
  bool waiting = false;
  bool busyCursor = false;
  QString pane;
};

// Runs `action` while the folder is locked by another holder (here the test, as `flock dir sleep 600` would),
// and returns what it printed. Once the window's thread waits for the lock, the text of `pane` is read and
// the application's cursor is looked at (the window's thread is blocked then, and touches neither), into
// *seen; then the lock is let go when `letGo` is set.
template <class Fn>
std::string whileFolderLocked(const QString &folder, bool letGo, const QTextEdit *pane,
                              SeenWhileWaiting *seen, Fn action) {
  const int held = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(held, 0);
  EXPECT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  struct stat info {};
  fstat(held, &info);
  std::atomic<bool> ended{false};
  std::thread observer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      if (thisProcessAwaitsLock(info.st_ino)) {
        seen->waiting = true;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        seen->busyCursor = cursor && cursor->shape() == Qt::WaitCursor;
        seen->pane = pane->toPlainText();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (letGo) ::close(held);
  });
  const std::string out = console(action);
  ended = true;
  observer.join();
  if (!letGo) ::close(held);
  return out;
}

// A write into a locked folder as a user sees it: the pane said the wait while the window waited, under the
// busy cursor, the cursor is given back at the end, and the pane says the wait once.
inline void expectWaitShownAsItBegins(const SeenWhileWaiting &seen, const QString &pane,
                                      const std::string &waiting) {
  EXPECT_TRUE(seen.waiting) << "the window was never seen waiting for the lock";
  EXPECT_TRUE(seen.busyCursor);
  EXPECT_TRUE(seen.pane.simplified().contains(QString::fromStdString(waiting).simplified()))
      << "the pane did not say the wait while the window waited: " << seen.pane.toStdString();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(pane.simplified().count(QString::fromStdString(waiting).simplified()), 1) << pane.toStdString();
}

// Each of `lines` was printed in `out` and shown in the terminal pane's text `pane`, spaces aside.
inline void expectSaidInPane(const std::string &out, const QString &pane,
                             const std::vector<std::string> &lines) {
  for (const std::string &line : lines) {
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_TRUE(pane.simplified().contains(QString::fromStdString(line).simplified())) << pane.toStdString();
  }
}

inline QString writeText(const QTemporaryDir &folder, const char *name, const char *text) {
  const QString path = folder.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
  file.write(text);
  return path;
}

inline void closeQuietly(const std::vector<LumMeshViewerWidget *> &run) {
  testing::internal::CaptureStdout();
  for (LumMeshViewerWidget *w : run) w->close();
  testing::internal::GetCapturedStdout();
}

// Windows of one run, linked in order, each showing the mesh file `name` written from `text` in a private
// folder; closed at the end of the test.
class MeshRun : public GuiTest {
protected:
  void open(int count, const char *text, const char *name = "m.mesh") {
    const QString path = folder.filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    run = openRun(count);
    testing::internal::CaptureStdout();
    for (LumMeshViewerWidget *w : run)
      ASSERT_NE(w->viewer->displayMesh(path.toLocal8Bit().constData(), "", true), nullptr);
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override { closeQuietly(run); }

  QTemporaryDir folder;
  std::vector<LumMeshViewerWidget *> run;
};

// What a test saw of the file dialog it answered.
struct DialogSeen {
  QString title, directory;
  QStringList filters;
  bool qtDialog = false;
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
};

// Answers the next file dialog: types `typed` in its name field and accepts, or cancels. Looks for the dialog
// every 50 ms, for 10 s at most, and acts at the second sighting: by then the dialog runs its own event loop,
// which an accept ends.
inline void answerFileDialog(DialogSeen *seen, const QString &typed, bool accept) {
  auto *poll = new QTimer;
  auto tries = std::make_shared<int>(0), sightings = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [seen, typed, accept, poll, tries, sightings] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || ++*sightings < 2) {
      if (++*tries > 200) poll->deleteLater();
      return;
    }
    poll->deleteLater();
    *seen = {dialog->windowTitle(), dialog->directory().absolutePath(),
             dialog->nameFilters(), dialog->testOption(QFileDialog::DontUseNativeDialog),
             dialog->acceptMode(),  dialog->fileMode()};
    // Typed as a user would: selectFile leaves a focused name field as it is.
    auto *field = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->setText(typed);
    QDialog *base = dialog; // QFileDialog::accept, reached through its public base
    accept ? base->accept() : base->reject();
    // A dialog that refused to close fails the test instead of hanging it.
    QTimer::singleShot(3000, [open = QPointer<QDialog>(base)] {
      if (open && open->isVisible()) open->reject();
    });
  });
  poll->start(50);
}

// Closes the message boxes shown while it is armed (at the next event-loop turn), keeping what the last one
// showed: its text, format, icon size and buttons ("Continue;").
struct BoxCloser : QObject {
  BoxCloser() { QApplication::instance()->installEventFilter(this); }
  ~BoxCloser() override { QApplication::instance()->removeEventFilter(this); }
  void arm() {
    text.clear();
    buttons.clear();
    closed = false;
    armed = true;
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!armed || !box || event->type() != QEvent::Show) return false;
    text = box->text();
    format = box->textFormat();
    iconSize = box->iconPixmap().size();
    buttons.clear();
    for (QAbstractButton *b : box->buttons()) buttons += b->text() + ";";
    closed = true;
    QMetaObject::invokeMethod(box, "close", Qt::QueuedConnection);
    return false;
  }
  bool armed = false, closed = false;
  QString text, buttons;
  Qt::TextFormat format = Qt::AutoText;
  QSize iconSize;
};

} // namespace guitest
