// The recent-file list of the main windows, and opening a file dropped on a window.
//
// The list lives in the settings store under "recentFileList", newest first, shared by every window and every
// run. Each window shows it in its thirty recent-file actions, refreshed at construction and after each file
// it opens itself; other windows see a change the next time they refresh.
#include "gui/mesh_viewer_widget.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

namespace {
const char *const RecentFilesKey = "recentFileList";
} // namespace

QStringList LumMeshViewerWidget::pushRecentFile(QStringList list, const QString &path) {
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > MaxRecentFiles) list.removeLast();
  return list;
}

QString LumMeshViewerWidget::fileNameOf(const QString &path) {
  return QFileInfo(path).fileName();
}

void LumMeshViewerWidget::setCurrentFile(const QString &path) {
  currentFile = path;
  setWindowFilePath(path);
  QSettings store;
  store.setValue(RecentFilesKey, pushRecentFile(store.value(RecentFilesKey).toStringList(), path));
  updateRecentFiles();
}

// The viewer's form: a bare file name is taken from the current folder.
void LumMeshViewerWidget::setCurrentFile(const char *fileName) {
  const QString name = QString::fromUtf8(fileName ? fileName : "");
  setCurrentFile(name.contains('/') ? name : QDir::currentPath() + '/' + name);
}

void LumMeshViewerWidget::updateRecentFiles() {
  const QStringList files = QSettings().value(RecentFilesKey).toStringList();
  const int shown = std::min<int>(files.size(), MaxRecentFiles);
  for (int i = 0; i < MaxRecentFiles; ++i) {
    QAction *action = recentFileActs[i];
    if (!action) continue;
    if (i < shown) {
      action->setText(QStringLiteral("&%2").arg(fileNameOf(files[i])));
      action->setData(files[i]);
    }
    action->setVisible(i < shown);
  }
}

void LumMeshViewerWidget::openRecentFile() {
  if (auto *action = qobject_cast<QAction *>(sender())) openMeshFile(action->data().toString());
}

void LumMeshViewerWidget::dragEnterEvent(QDragEnterEvent *event) {
  event->acceptProposedAction();
}

// Only the first URL counts, and only as the path of a local file: a remote or non-file URL opens nothing.
void LumMeshViewerWidget::dropEvent(QDropEvent *event) {
  const QMimeData *data = event->mimeData();
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return;
  const QString path = data->urls().first().toLocalFile();
  if (path.isEmpty()) return;
  openMeshFile(path);
}

bool LumMeshViewerWidget::eventFilter(QObject *watched, QEvent *event) {
  if (watched != viewer) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove:
    static_cast<QDragMoveEvent *>(event)->acceptProposedAction();
    return true;
  case QEvent::Drop:
    dropEvent(static_cast<QDropEvent *>(event));
    return true;
  default:
    return false;
  }
}
