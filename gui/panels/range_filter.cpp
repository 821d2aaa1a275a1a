#include "gui/panels/range_filter.h"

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
