// What the filter panels (quality, Jacobian, solution) share: the typed range with its tolerance band, the
// number of entities to list, and how numbers are written into labels and edits.
#pragma once

#include "viewer/mesh_viewer.h"

#include <QString>
#include <vector>

class QLabel;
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
// The number of elements selected, in `label` ("<title>:   n elements whose <what> is between [ min , max ]")
// and, when `print`, in the terminal.
void lumShowSelectionCount(QLabel *label, const char *title, const char *what, int count,
                           const LumTypedRange &range, bool print);
// Shows in the viewer the elements of `kind` selected from position `first` of `rows` on (their `element`
// numbers); `shown` is the caller's scratch list.
template <class Row>
void lumShowSelectedElements(LumMeshViewer *viewer, int kind, const std::vector<Row> &rows, size_t first,
                             std::vector<int> &shown) {
  if (rows.size() <= first) return;
  shown.clear();
  for (size_t i = first; i < rows.size(); i++) shown.push_back(rows[i].element);
  viewer->showVolumeElements(kind, static_cast<int>(shown.size()), shown.data(), 0);
}
