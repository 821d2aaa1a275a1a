// What the file dialogs share: the dialog of a slot, the name it gives, and a reported write.
#pragma once

#include "lummsh/core/core.h"
#include "viewer/typed_refusal.h"

#include <QString>
#include <functional>

class QWidget;

namespace lumdialogs {

enum class DialogMode { Open, Save };

struct DialogRow {
  DialogMode mode;
  const char *title;
  const char *filter;
};

// "Choose an output mesh name", for the mesh files.
extern const DialogRow SaveMeshDialog;

// The first name chosen in the dialog of `row`, or an empty name when it was cancelled.
QString askFileName(QWidget *parent, const DialogRow &row);

// Writes through `write` under `name` (UTF-8, refused when too long with a line in the terminal pane `pane`
// too) and reports it: the failure line names `call`, the success line says "`what` written in" the written
// file.
using WriteCall = std::function<int(const char *name, LumStatus *status)>;
int writeReported(LumViewerTerminal *pane, const QString &name, const char *call, const char *what,
                  const WriteCall &write);

} // namespace lumdialogs
