// What the filter panels (quality, Jacobian, solution) share: the typed range with its tolerance band, the
// number of entities to list, and how numbers are written into labels and edits.
#pragma once

#include "viewer/mesh_viewer.h"

#include <QString>
#include <vector>

class QLabel;
class QLineEdit;

// A range typed in two edits named "<title> min" and "<title> max", widened by a relative tolerance t:
// [min - |min| t, max + |max| t], bounds included. Both are read by the typed-number reader (typed_number.h;
// a decimal comma reads as a point): when one is refused (said in `pane` too), `valid` is false and the range
// holds nothing. With `MinNotAboveMax`, a minimum above the maximum is refused the same way, once per typing:
//   "#ERROR min given <min> is greater than max given <max> \n"
// (the numbers with six significant digits, or as many more as tell the two apart: "1.0000001" and "1");
// with `AnyOrder` it makes a range that the tolerance alone may leave non-empty.
struct LumTypedRange {
  enum Order { AnyOrder, MinNotAboveMax };
  bool valid = false;
  double min = 0, max = 0, lo = 0, hi = 0;
  LumTypedRange(LumViewerTerminal *pane, const char *title, const QLineEdit *minEdit,
                const QLineEdit *maxEdit, double tolerance, Order order = AnyOrder);
  // A NaN is never inside.
  bool contains(double v) const { return valid && v >= lo && v <= hi; }
};

// The number of entities to list, typed in `edit`: a decimal number (a comma reads as a point) truncated
// toward zero and kept within int; any other text, an empty one included, is 0. The filter runs whatever
// was typed: 0 or less lists nothing.
int lumTypedCount(const QLineEdit *edit);
// A value in a label: 'g' with six significant digits.
QString lumShortNumber(double v);
// Writes the extrema [lo, hi] into the range edits and enables them with the count edit. Each is written
// with six significant digits, or more where the range read back from them, widened by `tolerance`, would
// leave out the entities that hold the extrema: a filter run at once selects them all.
void lumEnableRange(QLineEdit *minEdit, QLineEdit *maxEdit, QLineEdit *countEdit, double lo, double hi,
                    double tolerance);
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
