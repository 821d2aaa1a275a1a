#include "gui/typed_number.h"

#include "lummsh/core/core.h"
#include "scene/scene_bounds.h"
#include "viewer/typed_list.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// The text shown in a refusal: quoted and cut as lumShownText cuts it, or the word empty for an edit
// holding nothing but blanks.
std::string shown(const QString &text) {
  if (text.trimmed().isEmpty()) return "empty";
  return '"' + lumShownText(text.toStdString()) + '"';
}

void refuse(LumViewerTerminal *pane, const char *name, const QString &text, const QString &expected) {
  lumRefuseTyped(pane, "  %%%% WARNING: %s: %s is not %s, nothing changed \n", name, shown(text).c_str(),
                 expected.toUtf8().constData());
}

// A bound as the user would type it: a whole number in full (2147483647, not 2.14748e+09), any other one
// with six significant digits.
QString bound(double v) {
  constexpr double kWhole = 1e15; // whole numbers below this print exactly
  if (std::fabs(v) < kWhole && v == std::trunc(v)) return QString::number(static_cast<long long>(v));
  return QString::number(v, 'g', 6);
}

QString bounds(double lo, double hi) {
  return QString("from %1 to %2").arg(bound(lo), bound(hi));
}

// The 'g' text of `v` with the fewest significant digits, six at least, that its reader takes back as `v`:
// read as a double within [-limit, limit], then kept in type T. Seventeen digits give the double itself.
template <class T> QString readingBack(T v, double limit) {
  const double shown = static_cast<double>(v);
  if (!std::isfinite(shown)) return QString::number(shown, 'g', 6);
  const QString text = lumFewestDigits(
      shown, [&](double read) { return std::fabs(read) <= limit && static_cast<T>(read) == v; });
  return text.isEmpty() ? QString::number(shown, 'g', 17) : text;
}

} // namespace

QString lumFewestDigits(double v, const std::function<bool(double read)> &accept) {
  for (int digits = 6; digits < 17; digits++) {
    const QString text = QString::number(v, 'g', digits);
    if (accept(std::strtod(text.toLatin1().constData(), nullptr))) return text;
  }
  return QString();
}

QString lumExactNumber(double v) {
  return readingBack(v, DBL_MAX);
}

// A float reads back in at most 9 digits, but near the largest float the shortest text can lie beyond it,
// where the single-precision reader refuses it: then more digits.
QString lumExactNumber(float v) {
  return readingBack(v, FLT_MAX);
}

void LumRefusedTexts::remember(const Edits &edits) {
  shown.clear();
  for (const QLineEdit *edit : edits) shown.emplace_back(edit, edit->text());
}

bool LumRefusedTexts::untouched(const Edits &edits) const {
  if (shown.empty() || edits.size() != shown.size()) return false;
  for (size_t i = 0; i < edits.size(); i++)
    if (edits[i] != shown[i].first || edits[i]->isModified() || edits[i]->text() != shown[i].second)
      return false;
  return true;
}

bool lumDecimalNumber(const QString &text, double *value) {
  static const QRegularExpression decimal("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$");
  const QString number = text.trimmed();
  if (!decimal.match(number).hasMatch()) return false;
  // Only digits, one point, a sign and an exponent reach strtod, in the "C" numeric locale.
  *value = std::strtod(number.toLatin1().constData(), nullptr);
  return true;
}

bool lumReadTypedReal(LumViewerTerminal *pane, const LumRealField &field, const QString &text,
                      double *value) {
  QString number = text.trimmed();
  if (field.decimalComma && number.count(',') == 1) number.replace(',', '.');
  const bool whole = field.lo == -DBL_MAX && field.hi == DBL_MAX;
  if (field.infinite && (number == "inf" || number == "+inf" || number == "-inf")) {
    *value = number.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  double v = 0;
  if (!lumDecimalNumber(number, &v) || !std::isfinite(v) || v < field.lo || v > field.hi) {
    QString expected = whole ? QString("a finite number") : "a number " + bounds(field.lo, field.hi);
    if (field.infinite) expected += ", -inf or inf";
    refuse(pane, field.name, text, expected);
    return false;
  }
  *value = v;
  return true;
}

bool lumReadTypedFloat(LumViewerTerminal *pane, const char *name, const QString &text, float *value,
                       bool infinite) {
  double v = 0;
  if (!lumReadTypedReal(pane, {name, true, -FLT_MAX, FLT_MAX, infinite}, text, &v)) return false;
  *value = static_cast<float>(v);
  return true;
}

bool lumReadTypedInt(LumViewerTerminal *pane, const char *name, const QString &text, int *value, int lo,
                     int hi) {
  static const QRegularExpression integer("^[+-]?[0-9]+$");
  const QString number = text.trimmed();
  bool ok = integer.match(number).hasMatch();
  long long v = 0;
  if (ok) v = number.toLongLong(&ok, 10);
  if (!ok || v < lo || v > hi) {
    refuse(pane, name, text, QString("an integer from %1 to %2").arg(lo).arg(hi));
    return false;
  }
  *value = static_cast<int>(v);
  return true;
}

bool lumReadTypedPlane(LumViewerTerminal *pane, const std::array<QString, 4> &texts, const double *box,
                       double plane[4], bool valid[4]) {
  static const char *const names[4] = {"Cut plane a", "Cut plane b", "Cut plane c", "Cut plane d"};
  double typed[4];
  bool all = true;
  for (int i = 0; i < 4; i++) {
    // The plane is kept in single precision: a coefficient beyond it would be infinite.
    const bool read = lumReadTypedReal(pane, {names[i], true, -FLT_MAX, FLT_MAX}, texts[i], &typed[i]);
    if (valid) valid[i] = read;
    all = all && read;
  }
  if (all && !lumPlaneDrawable(typed, box)) {
    lumRefuseTyped(
        pane,
        "  %%%% WARNING: Cut plane %g %g %g %g: its values overflow single precision on the scene box, "
        "nothing changed \n",
        typed[0], typed[1], typed[2], typed[3]);
    all = false;
  }
  if (all) std::copy(typed, typed + 4, plane);
  return all;
}
