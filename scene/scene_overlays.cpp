// Texts of the 2-D overlays.
#include "scene/scene_window.h"

#include <cmath>
#include <cstdio>

namespace {
// Appends `value` formatted by `format` (one %f conversion) to `text`.
void append(std::string &text, const char *format, double value) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, format, value);
  text += buffer;
}

// The signed form of a later term: nothing when it vanishes, else its sign and its magnitude.
void appendSigned(std::string &text, double t, const char *format) {
  const double eps = 1e-12;
  if (std::fabs(t) <= eps) return;
  text += t > eps ? " + " : " - ";
  append(text, format, std::fabs(t));
}
} // namespace

std::string LumSceneWindow::planeEquationText(const float plane[4]) {
  const double eps = 1e-12;
  const double a = plane[0], b = plane[1], c = plane[2], d = plane[3];
  std::string text = "Eqn: ";
  if (std::fabs(a) > eps) {
    if (a < 0) text += " - ";
    append(text, " %3.2fx ", std::fabs(a));
    appendSigned(text, b, "%3.2fy ");
    appendSigned(text, c, "%3.2fz ");
    appendSigned(text, d, "%3.2f ");
  } else if (std::fabs(b) > eps) {
    if (b < 0) text += " - ";
    append(text, "%3.2fy ", std::fabs(b));
    appendSigned(text, c, "%3.2fz ");
    appendSigned(text, d, "%3.2f ");
  } else if (std::fabs(c) > eps) {
    if (c < 0) text += " - ";
    append(text, "%3.2fz ", std::fabs(c));
    appendSigned(text, d, "%3.2f ");
  } else {
    append(text, "%3.2f ", std::fabs(d));
  }
  return text + " = 0";
}

void LumSceneWindow::initPalettePosition() {
  static const float corners[4][3] = {
      {-0.9f, 0.95f, 0}, {-0.9f, 0.85f, 0}, {0.9f, 0.85f, 0}, {0.9f, 0.95f, 0}};
  for (int i = 0; i < 4; i++) {
    paletteCornerOrder[i] = i + 1;
    for (int k = 0; k < 3; k++) paletteCorners[i][k] = corners[i][k];
  }
}
