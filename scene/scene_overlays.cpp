// The 2-D overlays: colour-bar layout and labels, title, frame rate, axis letters, cut-plane equation;
// the text program with its fonts, and the glyph buffers made with their programs.
#include "scene/scene_window.h"

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_0_Core>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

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

namespace {
constexpr size_t kNameLine = 2048; // characters per line of the field-name tables

// The pixel of a point in normalised window coordinates (y up) for a window of w x h logical pixels.
void toPixel(float u, float v, int w, int h, float *x, float *y) {
  *x = static_cast<float>(w * (u * 0.5 + 0.5));
  *y = static_cast<float>(h * (1.0 - (v * 0.5 + 0.5)));
}

// Gives `lines` storage for n + 1 name lines, lines 1..n empty, and points `table` at it.
void allocateNames(std::vector<char> &lines, char *&table, int n) {
  const size_t count = static_cast<size_t>(n > 0 ? n : 0) + 1;
  lines.assign(count * kNameLine, '\0');
  table = lines.data();
}

// Line `index` of a name table, or null when there is no such line or it is empty. The window's own
// tables know their length; a table set from outside is trusted up to `declared` lines.
const char *nameLine(const char *table, const std::vector<char> &lines, int declared, int index) {
  if (!table || index < 1) return nullptr;
  const size_t count = table == lines.data() ? lines.size() / kNameLine - 1 : static_cast<size_t>(declared);
  if (static_cast<size_t>(index) > count) return nullptr;
  const char *line = table + static_cast<size_t>(index) * kNameLine;
  const size_t length = strnlen(line, kNameLine);
  if (length == 0) return nullptr;
  return length < kNameLine ? line : nullptr;
}

std::string formatted(const char *fmt, double value) {
  char buffer[128];
  snprintf(buffer, sizeof buffer, fmt, value);
  return buffer;
}
} // namespace

void LumSceneWindow::updatePaletteLayout() {
  double xmin = paletteCorners[0][0], xmax = xmin, ymin = paletteCorners[0][1], ymax = ymin;
  for (int i = 1; i < 4; i++) {
    xmin = std::min<double>(xmin, paletteCorners[i][0]);
    xmax = std::max<double>(xmax, paletteCorners[i][0]);
    ymin = std::min<double>(ymin, paletteCorners[i][1]);
    ymax = std::max<double>(ymax, paletteCorners[i][1]);
  }
  const double nine = 0.47368421052631576, ten = 0.5263157894736842; // 9/19 and 10/19
  // Along the long side of the bar: the two ends, the middle, and the quarter points pulled to the ends.
  const int along = ymax - ymin > xmax - xmin ? 1 : 0;
  double a[5];
  if (along == 1) {
    a[0] = ymin;
    a[4] = ymax - 0.05;
    a[2] = (a[0] + a[4]) * 0.5;
    a[3] = a[4] * ten + a[2] * nine;
    a[1] = a[2] * nine + ymin * ten;
  } else {
    a[0] = xmin - 0.05;
    a[4] = xmax + 0.05;
    a[2] = (a[0] + a[4]) * 0.5;
    a[3] = a[4] * ten + a[2] * nine;
    a[1] = a[0] * ten + a[2] * nine;
  }
  // Across: right of a vertical bar in the left half, else left of it; below a horizontal bar in the upper
  // half, else above it.
  const double across =
      along == 1 ? (xmin < 0 ? xmax + 0.025 : xmin - 0.025) : (ymin >= 0 ? ymin - 0.075 : ymax + 0.025);
  for (int i = 0; i < 5; i++) {
    paletteAnchors[i][along] = static_cast<float>(a[i]);
    paletteAnchors[i][1 - along] = static_cast<float>(across);
  }
}

void LumSceneWindow::allocateFieldNames(int nVertexFields, int nElementFields) {
  allocateNames(vertexFieldNameLines, vertexFieldNames, nVertexFields);
  allocateNames(elementFieldNameLines, elementFieldNames, nElementFields);
}

bool LumSceneWindow::colourBarShown() const {
  return renderOptions.PalOn && shownPalette();
}

const LumDrawPalette *LumSceneWindow::shownPalette() const {
  const LumRenderOption &o = renderOptions;
  // The field's palette counts once a field attached to a drawable (or the user) gave it its levels: a
  // palette reset for a new field that no drawable took has nothing to show. Without an attached solution
  // the field's keys colour nothing, and the Jacobian or the element values show as on a mesh opened
  // without a solution.
  if (fieldShownOverValidity() && solutionPalette && solutionPalette->levelsSet) return solutionPalette;
  if (o.JacOn || o.JacIsoOn) return jacobianPalette;
  return o.ValOn ? valuePalette : nullptr;
}

bool LumSceneWindow::fieldShownOverValidity() const {
  return (renderOptions.SolOn != 0 || renderOptions.IsoOn != 0) && solutionAttached;
}

std::string LumSceneWindow::titleText() const {
  const LumRenderOption &o = renderOptions;
  if (displayTime && solutionTime > 0) {
    char buffer[128];
    if (solutionIteration >= 1)
      snprintf(buffer, sizeof buffer, "Time: %.3E    Iteration: %d", solutionTime, solutionIteration);
    else
      snprintf(buffer, sizeof buffer, "Time: %.3E", solutionTime);
    return buffer;
  }
  if (fieldShownOverValidity()) {
    const char *name = nullptr;
    if (curSol == 1)
      name = nameLine(vertexFieldNames, vertexFieldNameLines, nbrVertexFields, vertexFieldIndex);
    else if (curSol == 2)
      name = nameLine(elementFieldNames, elementFieldNameLines, nbrElementFields, elementFieldIndex);
    return name ? name : " ";
  }
  if (o.JacOn || o.JacIsoOn) return jacobianKind == 2 ? "Minimal Jacobian" : "Normalized Jacobian";
  return valueKind == 1 ? "Quality" : "Values";
}

std::vector<LumOverlayText> LumSceneWindow::overlayTexts() const {
  const LumRenderOption &o = renderOptions;
  const int w = width(), h = height();
  const bool jacobian = o.JacOn || o.JacIsoOn;
  std::vector<LumOverlayText> texts;
  if (autoRotateOn) texts.push_back({formatted("FPS: %2.2f", framesPerSecond), 0.5f * w, 0.99f * h, 1, 0.5f});
  if (o.AxisOn) {
    static const char *const letters[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; k++) {
      const double u = o.ModelViewMatrix(0, k) * 0.7 * lengthAxis + uAxis;
      const double v = o.ModelViewMatrix(1, k) * 0.7 * lengthAxis + vAxis;
      texts.push_back({letters[k], static_cast<float>(w * (u + 1) * 0.5),
                       static_cast<float>(h * (1 - v) * 0.5), 0, 0.5f});
    }
  }
  // Labels: the levels of the palette the bar shows.
  const LumDrawPalette *palette = shownPalette();
  if (colourBarShown() && (solutionShown || jacobianAttached || valueAttached)) {
    const bool spread = std::fabs(paletteAnchors[1][0] - paletteAnchors[0][0]) >= 1e-8;
    const float sideAnchor = paletteAnchors[0][0] <= 0 ? 1.0f : 0.0f;
    for (int i = 0; i < 5; i++) {
      LumOverlayText t{formatted("%1.5lg", static_cast<double>(palette->levels[i])), 0, 0, 1,
                       spread ? (4 - i) * 0.25f : sideAnchor};
      toPixel(paletteAnchors[i][0], paletteAnchors[i][1], w, h, &t.x, &t.y);
      texts.push_back(t);
    }
  }
  if (o.TextOn && (fieldShownOverValidity() || jacobian || o.ValOn))
    texts.push_back({titleText(), 0.01f * w, 0.99f * h, 1, 1.0f});
  if (useCutPlane && o.TextOn) {
    const QVector4D e = planeEquation();
    const float plane[4] = {e.x(), e.y(), e.z(), e.w()};
    texts.push_back({planeEquationText(plane), 0.99f * w, 0.99f * h, 1, 0.0f});
  }
  return texts;
}

GlslProgram &LumSceneWindow::textProgram() {
  GlslProgram &p = programs[LUM_PROG_TEXT - 1];
  if (programBuilt[LUM_PROG_TEXT - 1] || !gl) return p;
  updateContext();
  // The text program keeps its define block: only the fonts matter to it.
  p.buildFromResources("TextSha", ":/glsl/font.vs", ":/glsl/font.fs", QString(), QString(), QString());
  programBuilt[LUM_PROG_TEXT - 1] = true;
  createSlotResources(LUM_PROG_TEXT);
  return p;
}

// The texts are drawn last, and the sampler state of the text program stays bound in the driver after
// them, where the next frame's first draws find it. A software renderer (llvmpipe) compiles the fragment
// stages of the face programs for the sampler state in place, so the frame after the first texts would
// compile every face program again (seconds on a large scene). Bound once before the first scene draw, the
// state is the same in the first frame as in every later one. The draw has no size: nothing is drawn.
void LumSceneWindow::readyTextSampler() {
  if (textSamplerReady || picking || !gl || overlayTexts().empty()) return;
  GlslProgram &p = textProgram();
  if (!fontSet) return;
  p.use();
  p.setUniform("text", 2);
  LumRenderText(gl, fontSet.get(), "0", 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  textSamplerReady = true;
}

void LumSceneWindow::drawOverlays() {
  // Texts carry no identifiers: in the pick pass their grey would decode as an unrelated element.
  if (picking || !gl) return;
  const std::vector<LumOverlayText> texts = overlayTexts();
  if (texts.empty()) return;
  GlslProgram &p = textProgram();
  if (!fontSet) return;
  QMatrix4x4 ortho;
  ortho.ortho(0.0f, static_cast<float>(width()), static_cast<float>(height()), 0.0f, -1.0f, 1.0f);
  const float grey = 0.9f * (renderOptions.BlackBackground ? 1.0f : 0.0f) + 0.05f;
  for (const LumOverlayText &t : texts) {
    p.use();
    p.setUniform("ortho", ortho);
    p.setUniform("writecolor", grey, grey, grey);
    p.setUniform("fronttext", true);
    p.setUniform("sampletext", false);
    p.setUniform("text", 2);
    LumRenderText(gl, fontSet.get(), t.text, t.font, t.x, t.y, 1.0f, t.hAnchor, 1.0f);
  }
}

void LumSceneWindow::createSlotResources(int slot) {
  auto arrows = [this](std::unique_ptr<LumGlyphBuffer> &record) {
    record.reset(new LumGlyphBuffer);
    record->nbrTheta = 0;
    LumInitArrowBuffer(gl, record.get());
  };
  if (slot == LUM_PROG_TEXT) {
    // A new font set at every build of the text program: a changed text size takes effect this way.
    fontSet.reset(new LumFontSet);
    LumInitFonts(gl, fontSet.get(), static_cast<unsigned>(sizeText > 0 ? sizeText : 1));
  } else if (slot == LUM_PROG_METRIC && !metricGlyphBuffer) {
    metricGlyphBuffer.reset(new LumGlyphBuffer);
    LumInitEllipsoidBuffer(gl, metricGlyphBuffer.get());
    pickedMetricBuffer.reset(new LumGlyphBuffer);
    LumInitEllipsoidBuffer(gl, pickedMetricBuffer.get());
    matrixGlyphBuffer.reset(new LumGlyphBuffer);
    LumInitLineBuffer(gl, matrixGlyphBuffer.get());
    metricGlyphsBuilt = false;
  } else if (slot == LUM_PROG_NORMALS && !allNormalsBuffer) {
    arrows(allNormalsBuffer);
    arrows(pickedNormalsBuffer);
    arrows(vertexNormalsBuffer);
    normalArrowsBuilt = vertexNormalArrowsBuilt = false;
  } else if (slot == LUM_PROG_VEC_ARROW && !vectorArrowsBuffer) {
    vectorArrowsBuffer.reset(new LumColorGlyphBuffer);
    vectorArrowsBuilt = false;
  }
}

std::vector<unsigned char> lumRenderFrameRGBA(LumSceneWindow &window, int *width, int *height) {
  *width = *height = 0;
  window.drawNowNoSwap();
  if (!window.context || !window.gl) return {};
  const int w = static_cast<int>(window.width() * window.devicePixelRatio());
  const int h = static_cast<int>(window.height() * window.devicePixelRatio());
  std::vector<unsigned char> pixels;
  if (!window.readFramePixels(w, h, pixels)) return {};
  *width = w;
  *height = h;
  return pixels;
}
