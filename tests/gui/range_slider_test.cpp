// The two-handle range sliders: limits, signals, paging clicks, drags, colours.
#include "gui/range_slider.h"
#include "gui_fixtures.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest/QTest>

using guitest::GuiTest;

namespace {

// Sends a mouse event with the buttons held (QTest's moves carry no button in Qt 5).
void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  // The event carries both the local point and its global mapping. sendEvent delivers it
  // synchronously, so the slider's values are updated by the time it returns.
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A press at `at`, then a release; what the press did to the values is what counts.
void click(QWidget *w, QPoint at) {
  sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  // The release carries no held buttons, as a real release would.
  sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Presses on a handle's centre, moves by `dx` with the button held, releases.
void drag(QWidget *w, QRectF handle, int dx) {
  // The handle's centre is rounded to whole pixels.
  const QPoint from = handle.center().toPoint();
  sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // The move has no changing button but holds LeftButton, which is what a drag needs here.
  sendMouse(w, QEvent::MouseMove, from + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
  sendMouse(w, QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST_F(GuiTest, NewSliderCoversZeroToHundred) {
  DoubleRangeSlider d;
  RangeSlider r;
  // Both slider types are checked through the shared base class pointer.
  for (LumRangeSliderBase *s :
       {static_cast<LumRangeSliderBase *>(&d), static_cast<LumRangeSliderBase *>(&r)}) {
    // Defaults for both types: a 0 to 100 span, a page step of 10, mouse tracking on, and the
    // colour (30, 144, 255).
    EXPECT_EQ(s->interval(), 100);
    EXPECT_EQ(s->pageStep(), 10);
    EXPECT_EQ(s->minimumSizeHint(), QSize(24, 11));
    EXPECT_TRUE(s->testAttribute(Qt::WA_MouseTracking));
    EXPECT_EQ(s->currentColor(), QColor(30, 144, 255));
  }
  EXPECT_EQ(d.minimum(), 0);
  EXPECT_EQ(d.maximum(), 100);
  EXPECT_EQ(d.lowerValue(), 0);
  EXPECT_EQ(d.upperValue(), 100);
  EXPECT_EQ(r.upperValue(), 100);
}

TEST_F(GuiTest, SettersClampAndEmitEveryTime) {
  DoubleRangeSlider s;
  QSignalSpy lower(&s, &DoubleRangeSlider::lowerValueChanged);
  QSignalSpy upper(&s, &DoubleRangeSlider::upperValueChanged);
  // Setters clamp into the range, so 150 becomes 100 and -5 becomes 0.
  s.setLowerValue(150);
  EXPECT_EQ(s.lowerValue(), 100);
  ASSERT_EQ(lower.count(), 1);
  EXPECT_EQ(lower.at(0).at(0).toDouble(), 100);
  s.setLowerValue(100); // no change still emits
  EXPECT_EQ(lower.count(), 2);
  s.setUpperValue(-5);
  EXPECT_EQ(s.upperValue(), 0);
  ASSERT_EQ(upper.count(), 1);
  // Setters do not compare the handles: they may cross.
  EXPECT_GT(s.lowerValue(), s.upperValue());

  RangeSlider r;
  QSignalSpy rLower(&r, &RangeSlider::lowerValueChanged);
  // The integer slider clamps the same way and reports an int.
  r.setLowerValue(-3);
  EXPECT_EQ(r.lowerValue(), 0);
  ASSERT_EQ(rLower.count(), 1);
  EXPECT_EQ(rLower.at(0).at(0).toInt(), 0);
}

TEST_F(GuiTest, MinimumAboveMaximumSwapsTheRangeAndMovesBothHandles) {
  DoubleRangeSlider s;
  std::vector<std::string> order;
  QObject::connect(&s, &DoubleRangeSlider::lowerValueChanged,
                   [&](double v) { order.push_back("lower " + std::to_string(int(v))); });
  QObject::connect(&s, &DoubleRangeSlider::upperValueChanged,
                   [&](double v) { order.push_back("upper " + std::to_string(int(v))); });
  QObject::connect(&s, &DoubleRangeSlider::rangeChanged, [&](double lo, double hi) {
    order.push_back("range " + std::to_string(int(lo)) + " " + std::to_string(int(hi)));
  });
  // A minimum of 200 above the maximum of 100 swaps them to [100, 200]. Both handles move to the
  // new ends, and the signals fire as lower, upper, then range.
  s.setMinimum(200);
  EXPECT_EQ(order, (std::vector<std::string>{"lower 100", "upper 200", "range 100 200"}));
  EXPECT_EQ(s.minimum(), 100);
  EXPECT_EQ(s.maximum(), 200);
  order.clear();
  // A maximum of 50 below the minimum of 100 gives [50, 100], so the interval is 50.
  s.setMaximum(50);
  EXPECT_EQ(order, (std::vector<std::string>{"lower 50", "upper 100", "range 50 100"}));
  EXPECT_EQ(s.interval(), 50);
}

TEST_F(GuiTest, RealRangeNarrowerThanItsSpanKeepsAWholeInterval) {
  DoubleRangeSlider s;
  // The span is 6.016, and the interval keeps its whole part, 6, with a page step of 1. The
  // handles still hold the exact real ends.
  s.setMinimum(0.31622776601683794);
  s.setMaximum(6.332456079595025);
  EXPECT_EQ(s.interval(), 6);
  EXPECT_EQ(s.pageStep(), 1);
  EXPECT_DOUBLE_EQ(s.lowerValue(), 0.31622776601683794);
  EXPECT_DOUBLE_EQ(s.upperValue(), 6.332456079595025);

  // A range narrower than 1 has no scale: the handles stay at the left end and drags change nothing.
  s.setRange(0.5, 0.9);
  s.resize(224, 20);
  EXPECT_EQ(s.interval(), 0);
  EXPECT_EQ(s.lowerHandleRect().x(), 1);
  EXPECT_EQ(s.upperHandleRect().x(), 12);
  drag(&s, s.upperHandleRect(), 40);
  EXPECT_DOUBLE_EQ(s.upperValue(), 0.9);
}

TEST_F(GuiTest, HandlesSitOnTheUsableLength) {
  DoubleRangeSlider s;
  // 224 pixels wide leaves 200 for travel. Each handle is 11 × 11 at y 5, which is (21 − 11) / 2.
  // Value 0 puts the lower handle at x 1, and value 100 puts the upper handle at 1 + 11 + 200 =
  // 212.
  s.resize(224, 21); // usable length 200
  EXPECT_EQ(s.validLength(), 200);
  EXPECT_EQ(s.lowerHandleRect(), QRectF(1, 5, 11, 11));
  EXPECT_EQ(s.upperHandleRect(), QRectF(212, 5, 11, 11));
  s.setLowerValue(25);
  s.setUpperValue(25);
  // 25 of 100 is 50 pixels, so the lower handle is at 1 + 50 = 51 and the upper handle at 12 + 50
  // = 62.
  EXPECT_EQ(s.lowerHandleRect().x(), 51);
  EXPECT_EQ(s.upperHandleRect().x(), 62) << "at equal values the upper handle lies just right";
}

TEST_F(GuiTest, ClicksOnTheGroovePageTheNearerHandle) {
  DoubleRangeSlider s;
  s.resize(224, 21);
  s.setLowerValue(30);
  // 30 maps to x 1 + 60 = 61 and 70 maps to x 12 + 140 = 152. Clicks page by 10: x 20 lowers lower
  // to 20, x 80 raises lower to 40, x 140 lowers upper to 60, x 200 raises upper to 80. x 66 lands
  // on a handle, and y 1 and y 20 lie outside the handle rows (5 to 15), so those three change
  // nothing.
  s.setUpperValue(70); // lower handle x 61, upper handle x 152
  struct Case {
    const char *what;
    int x, y;
    double lower, upper;
  } cases[] = {
      {"left of the lower handle", 20, 10, 20, 70},
      {"near the lower handle between them", 80, 10, 40, 70},
      {"near the upper handle between them", 140, 10, 30, 60},
      {"right of the upper handle", 200, 10, 30, 80},
      {"on a handle", 66, 10, 30, 70},
      {"on the top rows", 20, 1, 30, 70},
      {"on the bottom row", 20, 20, 30, 70},
  };
  for (const Case &c : cases) {
    s.setLowerValue(30);
    s.setUpperValue(70);
    click(&s, QPoint(c.x, c.y));
    EXPECT_DOUBLE_EQ(s.lowerValue(), c.lower) << c.what;
    EXPECT_DOUBLE_EQ(s.upperValue(), c.upper) << c.what;
  }
  // Paging stops at the ends and never crosses the handles.
  s.setLowerValue(5);
  // 5 − 10 stops at the minimum, 0.
  click(&s, QPoint(5, 10));
  EXPECT_DOUBLE_EQ(s.lowerValue(), 0);
  s.setLowerValue(65);
  s.setUpperValue(68);
  // 65 and 68 put the handles at x 131 and x 148. The click at 143 falls in the 6-pixel gap,
  // nearer the lower handle, so 65 + 10 would be 75 but it stops at 68.
  const QRectF lo = s.lowerHandleRect(), up = s.upperHandleRect();
  ASSERT_GT(up.x() - (lo.x() + 11), 2);
  click(&s, QPoint(static_cast<int>(lo.x()) + 12, 10));
  EXPECT_DOUBLE_EQ(s.lowerValue(), 68) << "a step past the upper value stops at it";
}

TEST_F(GuiTest, DraggingMovesOneHandleAndNeverCrosses) {
  DoubleRangeSlider s;
  s.resize(224, 21);
  QSignalSpy lower(&s, &DoubleRangeSlider::lowerValueChanged);
  // 50 of 200 pixels on an interval of 100 gives 25, with one signal. Dragging the upper handle by
  // −30 pixels then gives 100 − 15 = 85.
  drag(&s, s.lowerHandleRect(), 50); // 50 px of 200 on an interval of 100
  EXPECT_DOUBLE_EQ(s.lowerValue(), 25);
  EXPECT_EQ(lower.count(), 1);
  drag(&s, s.upperHandleRect(), -30);
  EXPECT_DOUBLE_EQ(s.upperValue(), 85);
  drag(&s, s.lowerHandleRect(), 400);
  EXPECT_DOUBLE_EQ(s.lowerValue(), 85) << "the lower handle stops at the upper one";
  s.setLowerValue(25);
  drag(&s, s.upperHandleRect(), -400);
  EXPECT_DOUBLE_EQ(s.upperValue(), 25) << "the upper handle stops at the lower one";

  // Moves without a button are ignored.
  s.setRange(0, 100);
  sendMouse(&s, QEvent::MouseMove, QPoint(100, 10), Qt::NoButton, Qt::NoButton);
  EXPECT_DOUBLE_EQ(s.lowerValue(), 0);

  // The integer slider truncates dragged values.
  RangeSlider r;
  r.resize(224, 21);
  r.setRange(0, 7);
  // 101 / 200 × 7 = 3.535, truncated to 3.
  drag(&r, r.lowerHandleRect(), 101); // 101 / 200 * 7 = 3.535
  EXPECT_EQ(r.lowerValue(), 3);
}

TEST_F(GuiTest, DisabledSliderPaintsItsRangeDarkGrey) {
  DoubleRangeSlider s;
  s.resize(224, 21);
  s.setLowerValue(20);
  s.setUpperValue(80);
  // The centre pixel (x 112) lies between the handles at 20 and 80, so it shows the range colour.
  // The panel is regrabbed on each call so the colour follows the enabled state.
  auto rangePixel = [&s] {
    const QImage image = s.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  };
  EXPECT_EQ(rangePixel(), QColor(30, 144, 255));
  s.setEnabled(false);
  EXPECT_EQ(s.currentColor(), QColor(Qt::darkGray));
  EXPECT_EQ(rangePixel(), QColor(Qt::darkGray));
  s.setEnabled(true);
  EXPECT_EQ(rangePixel(), QColor(30, 144, 255));
}
