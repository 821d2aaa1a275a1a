// Two-handle horizontal sliders that select a sub-range [lower value, upper value] of [minimum, maximum].
//
// `DoubleRangeSlider` works on real values (the view panel's near/far slider), `RangeSlider` is its integer
// twin. Both paint themselves and handle the mouse themselves (no keyboard, wheel or focus handling). All
// the work is done once, in `LumRangeSliderBase`, on doubles: an integer slider only ever holds whole
// values there, so the same arithmetic serves both; the subclasses add the typed signals and slots and
// truncate dragged values when they are integers.
//
// Geometry: handles of side 11, a groove 5 high, a margin of 1 at each end; the usable length is the width
// minus 24. Positions come from the whole-number interval (maximum - minimum truncated toward zero), in the
// real slider too. Setters clamp to the range and emit on every call, even when the value did not change;
// they do not compare the two handles, so a setter may cross them (a drag never does). A range narrower
// than 1 or a widget of width 24 or less has no usable scale: the handles then sit at the left end and
// drags change nothing.
#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class LumRangeSliderBase : public QWidget {
public:
  explicit LumRangeSliderBase(QWidget *parent, bool wholeValues);
  ~LumRangeSliderBase() override;

  int validLength() const { return width() - 24; }
  QRectF lowerHandleRect() const;
  QRectF upperHandleRect() const;
  QSize minimumSizeHint() const override { return QSize(24, 11); }
  int interval() const { return interval_; }
  // The paging step of a click on the groove, in value units.
  double pageStep() const { return interval_ > 9 ? interval_ / 10 : 1; }
  // The fill of the selected range in use.
  QColor currentColor() const { return currentColor_; }

protected:
  void applyLowerValue(double v);
  void applyUpperValue(double v);
  void applyMinimum(double v);
  void applyMaximum(double v);
  // Emission of the typed signals of the subclass.
  virtual void emitLowerValueChanged() = 0;
  virtual void emitUpperValueChanged() = 0;
  virtual void emitRangeChanged() = 0;

  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

  double minimum_ = 0, maximum_ = 100, lowerValue_ = 0, upperValue_ = 100;
  bool lowerPressed = false, upperPressed = false;
  int interval_ = 100;
  int dragOffset = 0;
  QColor rangeColor{30, 144, 255};
  QColor disabledColor{Qt::darkGray};
  QColor currentColor_{30, 144, 255};

private:
  // The left x of a handle at `value`; `shift` is 1 for the lower handle, 12 for the upper one.
  int handleX(double value, float shift) const;
  QRectF handleRect(int x) const;
  // Interval and both handles after a change of the range.
  void rangeUpdated();
  // The value of a dragged handle whose centre is at `centre`; `origin` is the centre's x at the minimum.
  double draggedValue(int centre, int origin) const;
  bool wholeValues;
};

class DoubleRangeSlider : public LumRangeSliderBase {
  Q_OBJECT
public:
  explicit DoubleRangeSlider(QWidget *parent = nullptr);
  ~DoubleRangeSlider() override;
  double minimum() const { return minimum_; }
  double maximum() const { return maximum_; }
  double lowerValue() const { return lowerValue_; }
  double upperValue() const { return upperValue_; }
  void setRange(double minimum, double maximum);

signals:
  void lowerValueChanged(double value);
  void upperValueChanged(double value);
  void rangeChanged(double minimum, double maximum);

public slots:
  void setLowerValue(double value) { applyLowerValue(value); }
  void setUpperValue(double value) { applyUpperValue(value); }
  void setMinimum(double value) { applyMinimum(value); }
  void setMaximum(double value) { applyMaximum(value); }

protected:
  void emitLowerValueChanged() override { emit lowerValueChanged(lowerValue_); }
  void emitUpperValueChanged() override { emit upperValueChanged(upperValue_); }
  void emitRangeChanged() override { emit rangeChanged(minimum_, maximum_); }
};

class RangeSlider : public LumRangeSliderBase {
  Q_OBJECT
public:
  explicit RangeSlider(QWidget *parent = nullptr);
  ~RangeSlider() override;
  int minimum() const { return static_cast<int>(minimum_); }
  int maximum() const { return static_cast<int>(maximum_); }
  int lowerValue() const { return static_cast<int>(lowerValue_); }
  int upperValue() const { return static_cast<int>(upperValue_); }
  void setRange(int minimum, int maximum);

signals:
  void lowerValueChanged(int value);
  void upperValueChanged(int value);
  void rangeChanged(int minimum, int maximum);

public slots:
  void setLowerValue(int value) { applyLowerValue(value); }
  void setUpperValue(int value) { applyUpperValue(value); }
  void setMinimum(int value) { applyMinimum(value); }
  void setMaximum(int value) { applyMaximum(value); }

protected:
  void emitLowerValueChanged() override { emit lowerValueChanged(lowerValue()); }
  void emitUpperValueChanged() override { emit upperValueChanged(upperValue()); }
  void emitRangeChanged() override { emit rangeChanged(minimum(), maximum()); }
};
