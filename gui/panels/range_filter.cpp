#include "gui/panels/range_filter.h"

#include "gui/typed_number.h"
#include "lummsh/core/core.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

int lumTypedCount(const QLineEdit *edit) {
  double v = 0;
  if (!edit || !lumDecimalNumber(QString(edit->text()).replace(',', '.'), &v)) return 0;
  return static_cast<int>(std::max<double>(std::min<double>(std::trunc(v), INT_MAX), INT_MIN));
}

namespace {
// The texts of a refused range, min above max: both with six significant digits or as many more as it takes
// to tell the two apart ("1.0000001" and "1", not "1" twice), or, when sixteen do not, each with the fewest
// that read back as itself.
std::pair<QByteArray, QByteArray> boundsApart(double min, double max) {
  for (int digits = 6; digits < 17; digits++) {
    const QString minText = QString::number(min, 'g', digits), maxText = QString::number(max, 'g', digits);
    if (minText != maxText) return {minText.toLatin1(), maxText.toLatin1()};
  }
  return {lumExactNumber(min).toLatin1(), lumExactNumber(max).toLatin1()};
}
} // namespace

LumTypedRange::LumTypedRange(LumViewerTerminal *pane, const char *title, const QLineEdit *minEdit,
                             const QLineEdit *maxEdit, double tolerance, Order order) {
  const QByteArray minName = QByteArray(title) + " min", maxName = QByteArray(title) + " max";
  double typed[2];
  if (!minEdit || !maxEdit || !lumReadTypedReal(pane, {minName.constData()}, minEdit->text(), &typed[0]) ||
      !lumReadTypedReal(pane, {maxName.constData()}, maxEdit->text(), &typed[1]))
    return;
  if (order == MinNotAboveMax && typed[0] > typed[1]) {
    const auto [minText, maxText] = boundsApart(typed[0], typed[1]);
    lumRefuseTyped(pane, "#ERROR min given %s is greater than max given %s \n", minText.constData(),
                   maxText.constData());
    return;
  }
  valid = true;
  min = typed[0];
  max = typed[1];
  lo = min - std::fabs(min) * tolerance;
  hi = max + std::fabs(max) * tolerance;
}

QString lumShortNumber(double v) {
  return QString("%1").arg(v, 0, 'g', -1);
}

namespace {
// The text of an extremum written into a range edit: six significant digits, or as many more as it takes for
// the band read back from it to hold the extremum with a margin of single-precision rounding (the values
// filtered are rounded to single precision).
QString boundText(double v, double tolerance, bool upper) {
  if (!std::isfinite(v)) return lumShortNumber(v);
  const double margin = std::fabs(v) * 1e-7;
  const QString text = lumFewestDigits(v, [&](double read) {
    return upper ? read + std::fabs(read) * tolerance >= v + margin
                 : read - std::fabs(read) * tolerance <= v - margin;
  });
  return text.isEmpty() ? lumExactNumber(v) : text;
}
} // namespace

void lumEnableRange(QLineEdit *minEdit, QLineEdit *maxEdit, QLineEdit *countEdit, double lo, double hi,
                    double tolerance) {
  for (QLineEdit *edit : {minEdit, maxEdit, countEdit}) edit->setEnabled(true);
  minEdit->setText(boundText(lo, tolerance, false));
  maxEdit->setText(boundText(hi, tolerance, true));
}

void lumShowSelectionCount(QLabel *label, const char *title, const char *what, int count,
                           const LumTypedRange &range, bool print) {
  if (print)
    lum_Printf("  %d elements whose %s is between [%.17g, %.17g]\n", count, what, range.min, range.max);
  label->setText(QString("%1:   %2 elements whose %3 is between [ %4 , %5 ]")
                     .arg(title)
                     .arg(count)
                     .arg(what)
                     .arg(lumShortNumber(range.min), lumShortNumber(range.max)));
}
