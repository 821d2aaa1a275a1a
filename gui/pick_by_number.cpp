// Picking by typed number (see pick_by_number.h): reads the "Input" line, runs the viewer's typed pick and
// shows its warnings.
#include "gui/pick_by_number.h"

#include "gui/mesh_viewer_widget.h"
#include "gui/message_box.h"
#include "lummsh/core/core.h"
#include "viewer/typed_list.h"

#include <QWidget>
#include <string>

namespace {

// Typed commands are read from a buffer of this many bytes, the terminating zero included.
constexpr size_t kCommandBufferSize = 2048;

// An empty text posts nothing, so callers pass the pick's result whether it warned or not; plain
// text keeps the warning from being read as markup.
void warnBox(const std::string &text) {
  if (!text.empty()) LumMessage::post(QString::fromStdString(text), QMessageBox::Warning, Qt::PlainText);
}

// The viewer of the bar's main window, or null.
LumMeshViewer *viewerOf(QWidget *bar) {
  // The viewer is reached through the bar's Qt parent; a null bar, or a parent that is not a main
  // window, gives null.
  auto *window = bar ? qobject_cast<LumMeshViewerWidget *>(bar->parentWidget()) : nullptr;
  return window ? window->viewer : nullptr;
}

void takeFocus(QWidget *bar, LumMeshViewer *viewer) {
  if (bar && viewer) bar->setFocus();
}

} // namespace

// "12" gives 12; a text that is not wholly a base-10 integer gives 0, which callers read as no
// number since entities start at 1.
int lumTypedNumber(const QString &text) {
  bool ok = false;
  const int n = text.toInt(&ok, 10);
  return ok ? n : 0;
}

void lumFindElemFromNum(QWidget *bar, LumObject *object, int pickType, int pickNumber) {
  LumMeshViewer *viewer = viewerOf(bar);
  // The warning is taken before the focus moves and shown after it, and the focus returns only
  // when there is an object.
  const std::string warning = lumPickByNumber(viewer, object, pickType, pickNumber);
  if (object) takeFocus(bar, viewer);
  warnBox(warning);
}

void lumAddVolElemFromNum(QWidget *bar, LumObject *object, int pickType, int pickNumber) {
  LumMeshViewer *viewer = viewerOf(bar);
  const std::string warning = lumShowVolumeByNumber(viewer, object, pickType, pickNumber);
  if (object) takeFocus(bar, viewer);
  warnBox(warning);
}

void lumValidRegExp(QWidget *bar, LumObject *object, const QString &text, int comboPickType, int *pickType,
                    int *pickNumber) {
  *pickNumber = lumTypedNumber(text);
  LumMeshViewer *viewer = viewerOf(bar);
  if (!viewer) return;
  // Highlights are cleared before any command, which is all an empty text does.
  viewer->clearHighlights();
  *pickType = comboPickType;

  if (*pickNumber >= 1) {
    switch (lumTypedPickFamily(comboPickType)) {
    case LumTypedPickFamily::Single:
      lumFindElemFromNum(bar, object, comboPickType, *pickNumber);
      break;
    case LumTypedPickFamily::Shown:
      // The element is first added to the view, then picked as if clicked.
      lumAddVolElemFromNum(bar, object, comboPickType, *pickNumber);
      lumFindElemFromNum(bar, object, comboPickType, *pickNumber);
      break;
    case LumTypedPickFamily::None:
      warnBox("Please select a type of element for picking");
      break;
    }
    // The change is announced only after a numeric command.
    viewer->announceChange();
  }

  // The command buffer: the text as UTF-8, cut to fit.
  std::string command = text.toUtf8().toStdString();
  // Cut to 2047 bytes, leaving room for the terminating zero of the 2048-byte buffer.
  if (command.size() >= kCommandBufferSize) command.resize(kCommandBufferSize - 1);
  // Both are substring tests anywhere in the text, so "ref" wins when both appear, and "12 ref 3"
  // runs the reference highlight after picking 12.
  const bool ref = command.find("ref") != std::string::npos, ver = command.find("ver") != std::string::npos;
  // Without an object neither keyword runs nor is refused; a blank text is never refused.
  if (object && ref)
    lumHighlightTypedReferences(*viewer, object, comboPickType, command);
  else if (object && ver)
    lumPickTypedVertexBall(*viewer, object, comboPickType, command);
  else if (*pickNumber < 1 && !ref && !ver && !text.trimmed().isEmpty())
    lumRefuseTyped(viewer->terminal,
                   "  %%%% WARNING: Input: \"%s\" is not an entity number (1 or more), \"ref <list>\" or "
                   "\"ver <vertex>\", nothing picked \n",
                   lumShownText(command).c_str());
  // Reached only with a viewer, after any command or refusal.
  if (bar) bar->setFocus();
}
