/*
 * Implements both range sliders once, on doubles, in the base class; the two subclasses only
 * supply the typed signals and the truncation of dragged values. A change of the minimum or
 * maximum swaps bounds that would cross, recomputes the whole-number interval and resets both
 * handles to the ends. Painting and pressing turn values into handle positions through handleX,
 * and dragging turns positions back into values through draggedValue, both scaled by interval over
 * validLength. A press records which handle was hit and the pointer's offset from its centre,
 * moves then drag only that handle, and a release clears the choice.
 */
#include "gui/range_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
const int kHandleSide = 11, kGrooveHeight = 5, kMargin = 1;
} // namespace

LumRangeSliderBase::LumRangeSliderBase(QWidget *parent, bool wholeValues)
    : QWidget(parent), wholeValues(wholeValues) {
  setAttribute(Qt::WA_MouseTracking);
}

LumRangeSliderBase::~LumRangeSliderBase() = default;

// Example: minimum 0, interval 100, width 124 (valid length 100), value 50 gives ratio 0.5, so x
// 51 for the lower handle and 62 for the upper one; at the maximum the upper handle's right edge
// is 122, inside the widget.
int LumRangeSliderBase::handleX(double value, float shift) const {
  // An empty interval has no scale: the handles stay at the left end.
  const double ratio = interval_ != 0 ? (value - minimum_) / interval_ : 0.0;
  return static_cast<int>(static_cast<float>(ratio) * static_cast<float>(validLength()) + shift);
}

QRectF LumRangeSliderBase::handleRect(int x) const {
  // Integer division centres the handle vertically, rounding down on odd differences.
  return QRectF(x, (height() - kHandleSide) / 2, kHandleSide, kHandleSide);
}

QRectF LumRangeSliderBase::lowerHandleRect() const {
  return handleRect(handleX(lowerValue_, 1.0f));
}

QRectF LumRangeSliderBase::upperHandleRect() const {
  return handleRect(handleX(upperValue_, 1.0f + 11.0f));
}

// Clamped only to the range, not against the upper handle, and emitted even when the value is
// unchanged.
void LumRangeSliderBase::applyLowerValue(double v) {
  lowerValue_ = std::max(minimum_, std::min(maximum_, v));
  emitLowerValueChanged();
  update();
}

void LumRangeSliderBase::applyUpperValue(double v) {
  upperValue_ = std::max(minimum_, std::min(maximum_, v));
  emitUpperValueChanged();
  update();
}

void LumRangeSliderBase::rangeUpdated() {
  // The span is truncated, so a range of 0.5 to 2.0 has interval 1 and one of 0 to 0.9 has
  // interval 0 (no scale); a span beyond INT_MAX is capped.
  const double span = std::trunc(maximum_ - minimum_);
  interval_ = span > INT_MAX ? INT_MAX : static_cast<int>(span);
  update();
  // Every range change puts the handles back at the ends, emitting lower and then upper before
  // rangeChanged.
  applyLowerValue(minimum_);
  applyUpperValue(maximum_);
  emitRangeChanged();
}

void LumRangeSliderBase::applyMinimum(double v) {
  // A minimum above the maximum becomes the new maximum and the old maximum the minimum: with
  // range 0 to 100, setMinimum(150) gives 100 to 150.
  if (v > maximum_) {
    minimum_ = maximum_;
    maximum_ = v;
  } else {
    minimum_ = v;
  }
  rangeUpdated();
}

void LumRangeSliderBase::applyMaximum(double v) {
  if (v < minimum_) {
    maximum_ = minimum_;
    minimum_ = v;
  } else {
    maximum_ = v;
  }
  rangeUpdated();
}

void LumRangeSliderBase::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRectF groove(kMargin, (height() - kGrooveHeight) / 2, width() - 2 * kMargin, kGrooveHeight);
  painter.setPen(QPen(QBrush(Qt::gray), 0.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setRenderHint(QPainter::Qt4CompatiblePainting, true);
  painter.setBrush(QBrush(QColor(208, 208, 208)));
  painter.drawRoundedRect(groove, 1, 1);

  painter.setPen(QPen(Qt::darkGray, 0));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(QBrush(QColor(250, 250, 250)));
  const QRectF lower = lowerHandleRect(), upper = upperHandleRect();
  painter.drawRoundedRect(lower, 2, 2);
  painter.drawRoundedRect(upper, 2, 2);
  painter.setRenderHint(QPainter::Antialiasing, false);

  // The selection fills the groove between the inner edges of the two handles.
  QRectF selection = groove;
  selection.setLeft(lower.right() + 0.5);
  selection.setRight(upper.left() - 0.5);
  painter.setBrush(QBrush(currentColor_));
  painter.drawRects(&selection, 1);
}

void LumRangeSliderBase::mousePressEvent(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint p(qRound(event->localPos().x()), qRound(event->localPos().y()));
  const QRectF lower = lowerHandleRect(), upper = upperHandleRect();
  // The upper handle is tested first, so it wins where the handles overlap.
  upperPressed = upper.contains(p);
  lowerPressed = !upperPressed && lower.contains(p);
  const int lowerX = static_cast<int>(lower.x()), upperX = static_cast<int>(upper.x());
  // The offset is measured from the handle's centre, 5 pixels into its 11-pixel side.
  if (lowerPressed)
    dragOffset = p.x() - (lowerX + 5);
  else if (upperPressed)
    dragOffset = p.x() - (upperX + 5);

  // A click on the groove pages the nearer handle by one step.
  if (p.y() <= 1 || p.y() >= height() - 1) return;
  // The step is a tenth of the interval, in integer division: an interval of 25 pages by 2, one of
  // 9 or less by 1.
  const double step = pageStep();
  if (p.x() < lowerX) {
    applyLowerValue(lowerValue_ - step);
  } else if (p.x() > lowerX + kHandleSide && p.x() < upperX) {
    const int d = p.x() - (lowerX + kHandleSide);
    const double half = (upperX - (lowerX + kHandleSide)) * 0.5;
    if (d < half)
      applyLowerValue(lowerValue_ + step < upperValue_ ? lowerValue_ + step : upperValue_);
    else
      applyUpperValue(upperValue_ - step > lowerValue_ ? upperValue_ - step : lowerValue_);
  } else if (p.x() > upperX + kHandleSide) {
    applyUpperValue(upperValue_ + step);
  }
}

// The inverse of handleX: with valid length 100, interval 100 and minimum 0, a centre at 56 with
// origin 6 gives 50. The origin is 6 for the lower handle (shift 1 plus half a handle) and 17 for
// the upper one (shift 12 plus 5).
double LumRangeSliderBase::draggedValue(int centre, int origin) const {
  const double v = static_cast<double>(centre - origin) / validLength() * interval_ + minimum_;
  return wholeValues ? std::trunc(v) : v;
}

void LumRangeSliderBase::mouseMoveEvent(QMouseEvent *event) {
  // Without a scale (an empty interval or no usable length) a drag changes nothing.
  if (!(event->buttons() & Qt::LeftButton) || validLength() <= 0 || interval_ == 0) return;
  // c is the dragged handle's centre, the pointer minus the offset taken at the press.
  const int c = qRound(event->localPos().x()) - dragOffset;
  if (lowerPressed) {
    // A lower handle pushed into the upper one stops at the upper value instead of crossing it.
    if (c + 5 > upperHandleRect().x())
      applyLowerValue(upperValue_);
    else
      applyLowerValue(draggedValue(c, 6));
  } else if (upperPressed) {
    // Likewise the upper handle stops at the lower value when its centre comes within 16.5 of the
    // lower handle's left edge.
    if (c < lowerHandleRect().x() + 16.5)
      applyUpperValue(lowerValue_);
    else
      applyUpperValue(draggedValue(c, 17));
  }
}

void LumRangeSliderBase::mouseReleaseEvent(QMouseEvent *) {
  lowerPressed = upperPressed = false;
}

// Only the enabled state matters here; other changes are not passed on.
void LumRangeSliderBase::changeEvent(QEvent *event) {
  if (event->type() != QEvent::EnabledChange) return;
  currentColor_ = isEnabled() ? rangeColor : disabledColor;
  update();
}

DoubleRangeSlider::DoubleRangeSlider(QWidget *parent) : LumRangeSliderBase(parent, false) {}
DoubleRangeSlider::~DoubleRangeSlider() = default;

void DoubleRangeSlider::setRange(double minimum, double maximum) {
  // Each setter runs its own range update, so both handles are reset and the signals emitted
  // twice.
  setMinimum(minimum);
  setMaximum(maximum);
}

RangeSlider::RangeSlider(QWidget *parent) : LumRangeSliderBase(parent, true) {}
RangeSlider::~RangeSlider() = default;

void RangeSlider::setRange(int minimum, int maximum) {
  setMinimum(minimum);
  setMaximum(maximum);
}
