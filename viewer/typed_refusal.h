// The terminal pane as the viewer sees it, and the one way a refusal in a window is said.
//
// A value typed in a window (a panel's edit, the bottom bar's input line, the window-size dialog) that is
// refused, or an action of the window that is refused for what it was given (a file name too long, a field
// that cannot warp), is said in one line, on standard output and in the terminal pane of that window. Every
// such refusal goes through lumRefuseTyped (typed text) or lumRefuseGesture (the rest), and every reader of
// typed text takes the pane it reports to, so that no refusal reaches standard output alone.
//
// One typing, one line: an edit is read on Return, again when it loses the focus and again by the button
// that uses it, and each reading of a refused text would say the same. The pane remembers the last refusal
// said; the same refusal is said no more until the user changes a text, a box or a choice of the window
// (`newTyping`, which the main window calls).
#pragma once

#include "lummsh/editing/editing.h"

#include <string>
#include <vector>

// The terminal pane of the main window: appends one text (one or several lines) in its fixed-pitch font of
// pixel size 13, set on the pane at every call.
class LumViewerTerminal {
public:
  virtual ~LumViewerTerminal() = default;
  virtual void appendText(const char *text) = 0;
  // A wait that blocks the window begins (a write waiting for a folder that another process locked): the
  // pane shows `text` at once, before the wait, and the window shows that it is busy until waitEnded().
  // Nothing else runs meanwhile: no timer, no queued call, nothing that changes what the window shows.
  virtual void waitBegins(const char *text) { appendText(text); }
  virtual void waitEnded() {}
  // True the first time `line` is refused since the last new typing; false when it was said already.
  bool firstRefusal(const std::string &line) {
    if (line == lastRefusal) return false;
    lastRefusal = line;
    return true;
  }
  // The user changed what the window's controls hold: the next refusal is said whatever it is.
  void newTyping() { lastRefusal.clear(); }

private:
  std::string lastRefusal;
};

// Prints the refusal on standard output through lum_Printf as formatted, and appends it to `pane` without its
// trailing blanks and line end; nothing when `pane` said the same refusal since the last new typing. A null
// pane (a viewer without a main window, a test of the readers): standard output alone, every time.
void lumRefuseTyped(LumViewerTerminal *pane, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The same for a gesture that reads no typed text (a key, a button, a file chosen in a dialog, a warp asked
// for by a state file): each gesture gets its line, and the memory of the last typed refusal is left as it
// was.
void lumRefuseGesture(LumViewerTerminal *pane, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Appends `text`, already said on standard output (why a write gave up), to `pane` without its trailing
// blanks and line end; nothing with a null pane or a text of blanks alone.
void lumShowInPane(LumViewerTerminal *pane, std::string text);

// The wait of a window's write for folders that other processes locked, said in the window's terminal pane
// as it begins (LumViewerTerminal::waitBegins) and ended when the object goes, however the write ends.
// The write waits from lockWait(); what the pane shows at the end is its report less the lines said already
// (unsaid).
class LumPaneWait {
public:
  explicit LumPaneWait(LumViewerTerminal *pane);
  ~LumPaneWait();
  LumPaneWait(const LumPaneWait &) = delete;
  LumPaneWait &operator=(const LumPaneWait &) = delete;

  LumOutputGroup::LockWait *lockWait() { return &wait_; }
  // `report` without the lines that the pane showed as their waits began (each once).
  std::string unsaid(std::string report) const;

private:
  LumViewerTerminal *pane_;
  LumOutputGroup::LockWait wait_;
  std::vector<std::string> said_;
};
