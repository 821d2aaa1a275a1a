// The terminal pane as the viewer sees it, and the one way a refused typed value is said.
//
// A value typed in a window (a panel's edit, the bottom bar's input line, the window-size dialog) that is
// refused is said in one line, on standard output and in the terminal pane of that window. Every refusal of
// a typed value goes through lumRefuseTyped, and every reader of typed text takes the pane it reports to, so
// that no refusal reaches standard output alone.
#pragma once

// The terminal pane of the main window: appends one text (one or several lines) in its fixed-pitch font of
// pixel size 13, set on the pane at every call.
class LumViewerTerminal {
public:
  virtual ~LumViewerTerminal() = default;
  virtual void appendText(const char *text) = 0;
};

// Prints the refusal on standard output through lum_Printf as formatted, and appends it to `pane` without its
// trailing blanks and line end. A null pane (a viewer without a main window, a test of the readers): standard
// output alone.
void lumRefuseTyped(LumViewerTerminal *pane, const char *format, ...) __attribute__((format(printf, 2, 3)));
