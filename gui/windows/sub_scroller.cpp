/*
 * Turns scroll codes, wheel turns and drag steps into target positions for scrollTo, which a
 * derived scroller overrides to move its contents and store the position. Bars hold the position
 * divided by a scale: updateScrollRanges sets the scales, and syncScrollBars copies positions back
 * to the bars. The floating bar has a scroller of its own that passes its moves on to the main
 * one. Its window hooks itself into the main scroller when built and unhooks when destroyed, so
 * the main pane must outlive it.
 */
#include "gui/windows/sub_scroller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <chrono>

namespace tamrix::gui {

namespace {

// The steady clock never runs backwards, so the time between two wheel events cannot come out
// negative.
int64_t nowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sets a bar's range to 0..maximum when it differs.
void setBarMaximum(QScrollBar* bar, int32_t maximum) {
  if (bar->minimum() != 0 || bar->maximum() != maximum) bar->setRange(0, maximum);
}

// Signals are blocked so that listeners do not take a position set by the program for a move by
// the user.
void setBarValue(QScrollBar* bar, int32_t value) {
  if (bar->value() != value) {
    const QSignalBlocker quiet(bar);
    bar->setValue(value);
  }
}

}  // namespace

int32_t horizontalThumbHeight() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// Which bars the scroller serves is read from the pane once, here: show the bars before building
// the scroller, since later changes on the pane do not reach hasHBar_ and hasVBar_.
TSubScroller::TSubScroller(TSubWindow* pane, int32_t unitWidth, int32_t unitHeight, int32_t rangeX,
                           int32_t rangeY, bool accelerateWheel)
    : pane_(pane),
      unitWidth_(unitWidth),
      unitHeight_(unitHeight),
      rangeX_(rangeX),
      rangeY_(rangeY),
      hasHBar_(pane != nullptr && pane->horizontalBarShown()),
      hasVBar_(pane != nullptr && pane->verticalBarShown()),
      accelerateWheel_(accelerateWheel) {
  wheel_.lastTimeMs = nowMilliseconds();
}

TSubScroller::~TSubScroller() = default;

// A page of 0 is stored as it is, but the bar gets at least 1.
void TSubScroller::setPageSizes(int32_t pageX, int32_t pageY) {
  pageX_ = pageX;
  pageY_ = pageY;
  if (pane_ == nullptr) return;
  pane_->horizontalBar()->setPageStep(std::max(pageX, 1));
  pane_->verticalBar()->setPageStep(std::max(pageY, 1));
}

// Works out the pages from the client area. A side or unit of 0 keeps the page it had, which also
// avoids working with a zero unit.
void TSubScroller::recomputePages() {
  if (pane_ == nullptr) return;
  const Rect client = pane_->clientRect();
  if (client.width > 0 && unitWidth_ > 0) pageX_ = pageUnits(client.width, unitWidth_);
  if (client.height > 0 && unitHeight_ > 0) pageY_ = pageUnits(client.height, unitHeight_);
  // The bars show positions, not the page: a page of one step each.
  if (pane_->horizontalBarShown()) pane_->horizontalBar()->setPageStep(1);
  if (pane_->verticalBarShown()) pane_->verticalBar()->setPageStep(1);
}

void TSubScroller::onHScroll(ScrollCode code, int32_t trackPos) {
  const std::optional<int32_t> x = horizontalScrollTarget(code, axisX(), trackPos);
  if (!x) return;
  scrollTo(*x, posY_);
  // PaneWidget has put the slider back to its old value, so during a drag the bar must be set at
  // once or the thumb would not follow. A position of 257 at scale 10 puts the bar at 25.
  if (code == ScrollCode::ThumbTrack && pane_ != nullptr) setBarValue(pane_->horizontalBar(), posX_ / scaleX_);
}

void TSubScroller::onVScroll(ScrollCode code, int32_t trackPos) {
  const std::optional<int32_t> y = verticalScrollTarget(code, axisY(), trackPos);
  if (!y) return;
  scrollTo(posX_, *y);
  if (code == ScrollCode::ThumbTrack && pane_ != nullptr) setBarValue(pane_->verticalBar(), posY_ / scaleY_);
}

// With a floating bar the pane's own horizontal bar gets an empty range and scaleX_ stays as it
// was. The repaint asked for at the end leads to syncScrollBars, which sets the values once the
// ranges are right.
void TSubScroller::updateScrollRanges() {
  if (pane_ == nullptr) return;
  if (floatWindow_ != nullptr) {
    setBarMaximum(pane_->horizontalBar(), 0);
  } else if (hasHBar_) {
    const ScrollBarScale s = scrollBarScale(rangeX_);
    scaleX_ = s.scale;
    setBarMaximum(pane_->horizontalBar(), s.maximum);
  }
  if (hasVBar_) {
    const ScrollBarScale s = scrollBarScale(rangeY_);
    scaleY_ = s.scale;
    setBarMaximum(pane_->verticalBar(), s.maximum);
  }
  pane_->update();
}

void TSubScroller::setRanges(int32_t rangeX, int32_t rangeY) {
  rangeX_ = rangeX;
  rangeY_ = rangeY;
  updateScrollRanges();
  // Going to the current position again lets scrollTo bring it into the new range: a TFloatBar at
  // 30 whose range shrinks to 12 moves to 12.
  scrollTo(posX_, posY_);
  if (floatWindow_ != nullptr) floatWindow_->bar().setRanges(rangeX, 0);
}

void TSubScroller::syncScrollBars() {
  if (pane_ == nullptr) return;
  if (floatWindow_ != nullptr) {
    TFloatBar& bar = floatWindow_->bar();
    if (pane_->horizontalBar()->value() != bar.posX()) bar.scrollTo(bar.posX(), 0);
    floatWindow_->relayout();
    // With nothing to scroll, both parts go. The mover is a child of the main pane, not of the
    // floating window, so it must be hidden separately.
    const bool shown = rangeX_ > 0;
    floatWindow_->setVisible(shown);
    if (floatWindow_->mover() != nullptr) floatWindow_->mover()->setVisible(shown);
  } else if (hasHBar_) {
    setBarValue(pane_->horizontalBar(), posX_ / scaleX_);
  }
  if (hasVBar_) setBarValue(pane_->verticalBar(), posY_ / scaleY_);
}

// The position is rebuilt from the bars after their ranges are set, so it lands on a multiple of
// the scale: a bar value of 25 at scale 10 gives 250.
void TSubScroller::setExtent(int32_t a, int32_t b) {
  extentA_ = a;
  extentB_ = b;
  updateScrollRanges();
  if (pane_ != nullptr)
    scrollTo(pane_->horizontalBar()->value() * scaleX_, pane_->verticalBar()->value() * scaleY_);
}

// The pointer may lie outside the pane, and the bottom strip does not count as content. The gui::
// prefix is needed, as the bare name would find this method and not the free function.
void TSubScroller::autoScrollStep() {
  if (pane_ == nullptr || !autoScroll_) return;
  const QPoint at = pane_->mapFromGlobal(QCursor::pos());
  Rect content;
  contentRect(content);
  const int32_t dy = gui::autoScrollStep(at.y(), content.top(), content.bottom(), lineY_, pageY_);
  const int32_t dx = gui::autoScrollStep(at.x(), content.left(), content.right(), lineX_, pageX_);
  scrollBy(dx, dy);
}

void TSubScroller::setUnits(int32_t unitWidth, int32_t unitHeight) {
  unitWidth_ = unitWidth;
  unitHeight_ = unitHeight;
  recomputePages();
  if (floatWindow_ != nullptr) {
    floatWindow_->bar().unitWidth_ = unitWidth;
    // The floating bar has no vertical movement; a unit height of 0 makes recomputePages leave its
    // vertical page alone.
    floatWindow_->bar().unitHeight_ = 0;
    floatWindow_->bar().recomputePages();
  }
}

int32_t TSubScroller::contentRect(Rect& rect) const {
  if (pane_ == nullptr) {
    rect = {};
    return 0;
  }
  rect = pane_->clientRect();
  if (floatWindow_ != nullptr) {
    const int32_t strip = pane_->bottomStripHeight();
    rect.height = std::max(0, rect.height - strip);
    return strip;
  }
  return 0;
}

// The wheel moves rows if there is a vertical range, otherwise columns. With a floating bar it
// goes through that bar's scroller, which takes the main one along.
void TSubScroller::onWheel(int32_t delta, int64_t nowMs) {
  const WheelStep step = wheelStep(delta, nowMs < 0 ? nowMilliseconds() : nowMs, accelerateWheel_, wheel_);
  if (rangeY_ != 0) {
    scrollBy(0, step.lines * lineY_);
  } else if (floatWindow_ != nullptr) {
    TFloatBar& bar = floatWindow_->bar();
    bar.scrollBy(step.lines * bar.lineX(), 0);
  } else {
    scrollBy(step.lines * lineX_, 0);
  }
}

std::optional<Point> TSubScroller::prepareDC() const {
  if (!viewportOffset_) return std::nullopt;
  return viewportShift(posX_, unitWidth_, posY_, unitHeight_);
}

TFloatBar::TFloatBar(TFloatScrollWindow* window, TSubScroller* mainScroller)
    : TSubScroller(window, 100, 10, 0, 0, true), window_(window), main_(mainScroller) {
  hasHBar_ = true;
}

// posX_ is set before the move is passed on, so a main scroller that calls back with the same x
// stops at the comparison. The inner max keeps the clamp's bounds in order for a negative range.
void TFloatBar::scrollTo(int32_t x, int32_t /*y*/) {
  x = std::clamp(x, 0, std::max(rangeX_, 0));
  if (x == posX_) return;
  posX_ = x;
  setBarValue(window_->horizontalBar(), x);
  if (main_ != nullptr && main_->posX() != x) main_->scrollTo(x, main_->posY());
  window_->redrawContent();
}

TTabScroller::TTabScroller(TSubWindow* pane, TabStrip* tabs, int32_t rangeX)
    : TSubScroller(pane, 1, 1, rangeX, 0, false), tabs_(tabs) {}

// Refuses a target out of range where TFloatBar clamps: with a range of 5, asking for 6 does
// nothing. It compares with the strip's own first tab, as the strip can change that without this
// scroller.
void TTabScroller::scrollTo(int32_t x, int32_t /*y*/) {
  if (tabs_ == nullptr || x < 0 || x > rangeX_ || x == tabs_->firstShownTab() || tabs_->tabCount() < 2) return;
  posX_ = x;
  tabs_->setFirstShownTab(x);
  if (pane_ != nullptr) setBarValue(pane_->horizontalBar(), x);
  tabs_->invalidateStrip();
}

TFloatScrollWindow::TFloatScrollWindow(TSubWindow* mainPane)
    : TSubWindow(mainPane->owner(), nullptr), mover_(nullptr), mainPane_(mainPane) {
  setParent(mainPane);
  setScrollBarsShown(true, false);
  TSubScroller* main = mainPane->scroller();
  if (main != nullptr) main->setHasHBar(false);
  // The bar's scroller must exist before setFloatWindow, because from then on the main scroller
  // calls bar(). The mover comes later still, so syncScrollBars allows for a null one.
  bar_ = std::make_unique<TFloatBar>(this, main);
  if (main != nullptr) main->setFloatWindow(this);
  mover_ = new TFloatScrollMover(this, mainPane);
  mover_->setGeometry(50, 50, 20, 20);
  setGeometry(175, 175, 50, 25);
}

TFloatScrollWindow::~TFloatScrollWindow() {
  // Unhooks only if the main scroller still points here, so another floating window set since is
  // left in place.
  if (mainPane_->scroller() != nullptr && mainPane_->scroller()->floatWindow() == this)
    mainPane_->scroller()->setFloatWindow(nullptr);
}

void TFloatScrollWindow::placeAt(int32_t x) {
  if (mainPane_->owner() == nullptr) return;
  Rect strip;
  mainPane_->bottomStripRect(strip);
  const FloatBarPlacement p = placeFloatBar(x, minX_, strip, horizontalThumbHeight());
  // The x kept is the one the placement allowed, not the one asked for, so the next drag step
  // counts from where the bar really is.
  x_ = p.x;
  width_ = p.width;
  y_ = p.bar.y;
  setGeometry(p.bar.x, p.bar.y, p.bar.width, p.bar.height);
  mover_->setGeometry(p.mover.x, p.mover.y, p.mover.width, p.mover.height);
}

void TFloatScrollWindow::relayout() {
  Rect strip;
  mainPane_->bottomStripRect(strip);
  placeAt(relaidFloatBarX(x_, width_, strip));
}

// Keeps the keyboard with the main pane when the floating bar is clicked.
void TFloatScrollWindow::onFocusIn() { mainPane_->setFocus(); }

void TFloatScrollWindow::onScroll(bool vertical, ScrollCode code, int32_t position) {
  if (!vertical) bar_->onHScroll(code, position);
}

TFloatScrollMover::TFloatScrollMover(TFloatScrollWindow* floatWindow, QWidget* parent)
    : QWidget(parent), floatWindow_(floatWindow) {
  setCursor(Qt::SplitHCursor);
}

// The press's own grab brings the moves and the release here.
void TFloatScrollMover::mousePressEvent(QMouseEvent* /*event*/) {}

// The empty body leaves the event accepted; QWidget's own handler would ignore it and pass it on
// to the pane.
void TFloatScrollMover::mouseReleaseEvent(QMouseEvent* /*event*/) {}

// Coordinates are relative to the mover. At width 20, a pointer at 25 moves the split by 5; the
// mover follows, the pointer is then at 20 and the movement stops. Holding a second button pauses
// the drag.
void TFloatScrollMover::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton) return;
  const int32_t x = static_cast<int32_t>(event->position().x());
  if (x < 0) floatWindow_->moveSplit(x);
  else if (x > width()) floatWindow_->moveSplit(x - width());
}

void TFloatScrollMover::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& p = palette();
  painter.fillRect(rect(), p.button());
  painter.setPen(p.light().color());
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
  painter.setPen(p.dark().color());
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

void TFloatScrollMover::focusInEvent(QFocusEvent* /*event*/) { floatWindow_->setFocus(); }

}  // namespace tamrix::gui
