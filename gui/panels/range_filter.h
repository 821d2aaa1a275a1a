// What the filter panels (quality, Jacobian, solution) share: the typed range with its tolerance band, the
// number of entities to list, and how numbers are written into labels and edits.
#pragma once

#include <QString>

class QLineEdit;

// A range typed in two edits, widened by a relative tolerance t: [min - |min| t, max + |max| t], bounds
// included. A decimal comma is read as a point; a text that is not a number reads as 0.
struct LumTypedRange {
  double min = 0, max = 0, lo = 0, hi = 0;
  LumTypedRange(const QLineEdit *minEdit, const QLineEdit *maxEdit, double tolerance);
  // A NaN is never inside.
  bool contains(double v) const { return v >= lo && v <= hi; }
};

// A typed real with "," read as "."; 0 when it is not a number.
double lumTypedReal(const QLineEdit *edit);
// The number of entities to list: the typed real truncated toward zero (0 for empty or invalid text, and for
// values out of the int range).
int lumTypedCount(const QLineEdit *edit);
// A value in a label or an edit: 'g' with six significant digits.
QString lumShortNumber(double v);
// Writes the extrema [lo, hi] into the range edits and enables them with the count edit.
void lumEnableRange(QLineEdit *minEdit, QLineEdit *maxEdit, QLineEdit *countEdit, double lo, double hi);
