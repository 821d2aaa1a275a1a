#include "gui/panels/range_filter.h"

#include "lummsh/core/core.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>

double lumTypedReal(const QLineEdit *edit) {
  if (!edit) return 0;
  QString text = edit->text();
  text.replace(",", ".");
  bool ok = false;
  const double v = text.toDouble(&ok);
  return ok ? v : 0;
}

int lumTypedCount(const QLineEdit *edit) {
  const double v = std::trunc(lumTypedReal(edit));
  if (!(v > 0) || v > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(v);
}

LumTypedRange::LumTypedRange(const QLineEdit *minEdit, const QLineEdit *maxEdit, double tolerance)
    : min(lumTypedReal(minEdit)), max(lumTypedReal(maxEdit)) {
  lo = min - std::fabs(min) * tolerance;
  hi = max + std::fabs(max) * tolerance;
}

QString lumShortNumber(double v) {
  return QString("%1").arg(v, 0, 'g', -1);
}

void lumEnableRange(QLineEdit *minEdit, QLineEdit *maxEdit, QLineEdit *countEdit, double lo, double hi) {
  for (QLineEdit *edit : {minEdit, maxEdit, countEdit}) edit->setEnabled(true);
  minEdit->setText(lumShortNumber(lo));
  maxEdit->setText(lumShortNumber(hi));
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
