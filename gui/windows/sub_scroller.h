#pragma once
// Scrolling state of a pane in the pane's own units: scroll-bar codes, the
// wheel and drag auto-scrolling become moves, and the pane's bars are kept in
// step, scaled so that ranges beyond the bars' reach still work (the
// arithmetic is gui/layout/scroll_steps.h). Each pane class supplies
// scrollTo. TFloatBar scrolls the floating horizontal bar that shares a
// workfile pane's bottom strip with the page tabs; TTabScroller scrolls the
// page tabs. TFloatScrollWindow is that floating bar, TFloatScrollMover its
// splitter handle.

#include <QWidget>
#include <cstdint>

#include "gui/layout/scroll_steps.h"
#include "gui/windows/sub_window.h"

namespace tamrix::gui {

class TFloatScrollWindow;

// The scrolling state of a pane in the pane's own units.
class TSubScroller {
 public:
  TSubScroller(TSubWindow* pane, int32_t unitWidth, int32_t unitHeight, int32_t rangeX, int32_t rangeY,
               bool accelerateWheel);
  virtual ~TSubScroller();
  TSubScroller(const TSubScroller&) = delete;
  TSubScroller& operator=(const TSubScroller&) = delete;

  virtual void setPageSizes(int32_t pageX, int32_t pageY);
  virtual void recomputePages();
  // Moves the pane's contents and sets the positions; nothing in the base.
  virtual void scrollTo(int32_t /*x*/, int32_t /*y*/) {}
  virtual void onHScroll(ScrollCode code, int32_t trackPos);
  virtual void onVScroll(ScrollCode code, int32_t trackPos);
  virtual void updateScrollRanges();
  virtual void setRanges(int32_t rangeX, int32_t rangeY);
  virtual void syncScrollBars();
  virtual void setExtent(int32_t a, int32_t b);
  virtual void autoScrollStep();
  virtual bool autoScrollEnabled() const { return autoScroll_; }

  void scrollBy(int32_t dx, int32_t dy) { scrollTo(posX_ + dx, posY_ + dy); }
  void setUnits(int32_t unitWidth, int32_t unitHeight);
  int32_t contentRect(Rect& rect) const;
  // A wheel event at the time in milliseconds (the clock's when negative).
  void onWheel(int32_t delta, int64_t nowMs = -1);
  // The paint origin shift (none when not wanted or out of reach).
  std::optional<Point> prepareDC() const;

  TSubWindow* pane() const { return pane_; }
  TFloatScrollWindow* floatWindow() const { return floatWindow_; }
  void setFloatWindow(TFloatScrollWindow* window) { floatWindow_ = window; }
  int32_t posX() const { return posX_; }
  int32_t posY() const { return posY_; }
  int32_t scaleX() const { return scaleX_; }
  int32_t scaleY() const { return scaleY_; }
  int32_t rangeX() const { return rangeX_; }
  int32_t rangeY() const { return rangeY_; }
  int32_t pageX() const { return pageX_; }
  int32_t pageY() const { return pageY_; }
  int32_t lineX() const { return lineX_; }
  int32_t lineY() const { return lineY_; }
  void setLines(int32_t x, int32_t y) {
    lineX_ = x;
    lineY_ = y;
  }
  int32_t extentA() const { return extentA_; }
  int32_t extentB() const { return extentB_; }
  void setAutoScroll(bool on) { autoScroll_ = on; }
  void setViewportOffset(bool on) { viewportOffset_ = on; }
  bool hasHBar() const { return hasHBar_; }
  void setHasHBar(bool has) { hasHBar_ = has; }
  bool hasVBar() const { return hasVBar_; }
  const WheelState& wheelState() const { return wheel_; }

 protected:
  void setPositions(int32_t x, int32_t y) {
    posX_ = x;
    posY_ = y;
  }
  ScrollAxis axisX() const { return {posX_, lineX_, pageX_, rangeX_, scaleX_}; }
  ScrollAxis axisY() const { return {posY_, lineY_, pageY_, rangeY_, scaleY_}; }

  int32_t scaleY_ = 1;
  int32_t scaleX_ = 1;
  WheelState wheel_;
  TSubWindow* pane_;
  TFloatScrollWindow* floatWindow_ = nullptr;
  int32_t lineX_ = 1;
  int32_t lineY_ = 1;
  int32_t pageX_ = 0;
  int32_t pageY_ = 0;
  int32_t unitWidth_;
  int32_t unitHeight_;
  int32_t rangeX_;
  int32_t rangeY_;
  int32_t extentA_ = 0;
  int32_t extentB_ = 0;
  bool autoScroll_ = true;
  bool viewportOffset_ = false;
  bool hasHBar_;
  bool hasVBar_;
  int32_t posX_ = 0;
  int32_t posY_ = 0;
  bool accelerateWheel_;
};

// The scroller of the floating bar: it moves the main scroller's columns.
class TFloatBar final : public TSubScroller {
 public:
  TFloatBar(TFloatScrollWindow* window, TSubScroller* mainScroller);
  void scrollTo(int32_t x, int32_t y) override;
  TSubScroller* mainScroller() const { return main_; }

 private:
  TFloatScrollWindow* window_;
  TSubScroller* main_;
};

// What the tab scroller moves: a row of tabs of which the first shown one
// can be chosen (the page tab bar implements it).
class TabStrip {
 public:
  virtual ~TabStrip() = default;
  virtual int32_t tabCount() const = 0;
  virtual int32_t firstShownTab() const = 0;
  virtual void setFirstShownTab(int32_t index) = 0;
  virtual void invalidateStrip() = 0;
};

// The scroller of a pane's page tabs.
class TTabScroller final : public TSubScroller {
 public:
  TTabScroller(TSubWindow* pane, TabStrip* tabs, int32_t rangeX);
  void scrollTo(int32_t x, int32_t y) override;

 private:
  TabStrip* tabs_;
};

class TFloatScrollMover;

// The floating horizontal bar in the bottom strip of `mainPane`, left of
// which its mover splits it from the page tabs. It takes over the main
// scroller's horizontal bar.
class TFloatScrollWindow final : public TSubWindow {
 public:
  explicit TFloatScrollWindow(TSubWindow* mainPane);
  ~TFloatScrollWindow() override;

  // Places the bar with its left end at x (at least 50 pixels wide).
  void placeAt(int32_t x);
  // Keeps the bar's place after the strip changed.
  void relayout();
  TFloatBar& bar() { return *bar_; }
  TFloatScrollMover* mover() const { return mover_; }
  TSubWindow* mainPane() const { return mainPane_; }
  int32_t barX() const { return x_; }
  int32_t barWidth() const { return width_; }
  void setMinX(int32_t minX) { minX_ = minX; }
  // The pointer was dragged `overshoot` pixels beyond the mover.
  void moveSplit(int32_t overshoot) { placeAt(x_ + overshoot); }

 protected:
  void onFocusIn() override;
  void onScroll(bool vertical, ScrollCode code, int32_t position) override;

 private:
  int32_t x_ = 20;
  int32_t width_ = 0;
  int32_t y_ = 0;
  int32_t minX_ = 0;
  TFloatScrollMover* mover_;
  TSubWindow* mainPane_;
  std::unique_ptr<TFloatBar> bar_;
};

// The splitter handle of a pane's floating horizontal bar.
class TFloatScrollMover final : public QWidget {
 public:
  TFloatScrollMover(TFloatScrollWindow* floatWindow, QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  TFloatScrollWindow* floatWindow_;
};

// The thumb height of a horizontal scroll bar, as the strip uses it.
int32_t horizontalThumbHeight();

}  // namespace tamrix::gui
