#pragma once
// The row of page tabs along the bottom strip of a pane, beside the small
// scroll bar that scrolls the tabs and the pane's floating horizontal bar.
// TTabControlBar is the generic row ("Sheet 0", "Sheet 1"...);
// TWFTabControlBar shows a workfile's pages and a last tab "New Page": a
// click selects a page, the right button opens the page menus, and dragging
// a tab starts a page drag that another tab takes as a reorder. The
// arithmetic is gui/layout/tab_strip.h; the pane owns the bar and forwards
// its mouse events.

#include <array>
#include <cstdint>
#include <string>

#include "gui/layout/geometry.h"
#include "gui/layout/tab_strip.h"
#include "gui/windows/sub_scroller.h"

namespace tamrix {
class workbook;
}

namespace tamrix::draw {
class Canvas;
}

namespace tamrix::gui {

class TSubWindow;
class TTabControlBar;

// Popups of the main menu the tabs show.
inline constexpr int32_t kNewPageMenuNumber = 97;
inline constexpr int32_t kPageTabMenuNumber = 92;
// The pane's timer while a drag is pending.
inline constexpr int32_t kDragPendingTimer = 990;

// The small scroll bar left of the tabs, which scrolls them one tab a unit.
class TTabScrollWindow final : public TSubWindow {
 public:
  TTabScrollWindow(TSubWindow* mainPane, TTabControlBar* tabs);
  TSubWindow* mainPane() const { return mainPane_; }
  // Makes it a child of the main pane (control id 444).
  void create();

 protected:
  void onScroll(bool vertical, ScrollCode code, int32_t position) override;

 private:
  TSubWindow* mainPane_;
};

// The row of page tabs along the bottom strip of a pane.
class TTabControlBar : public TabStrip {
 public:
  // Becomes the pane's tab bar (one it had is destroyed) and places the
  // pane's floating bar at x 250, making one when the pane scrolls and has
  // none.
  explicit TTabControlBar(TSubWindow* pane);
  ~TTabControlBar() override;
  TTabControlBar(const TTabControlBar&) = delete;
  TTabControlBar& operator=(const TTabControlBar&) = delete;

  // TabStrip: how many tabs there are; the tab scroller moves the first
  // shown one.
  int32_t tabCount() const override { return 0; }
  int32_t firstShownTab() const override { return firstShownTab_; }
  void setFirstShownTab(int32_t index) override { firstShownTab_ = index; }
  // The bottom strip is repainted.
  void invalidateStrip() override;

  virtual std::string tabLabel(int32_t i) const;
  virtual bool isActiveTab(int32_t i) const { return i == selectedTab_; }
  // Mouse answers: 1 the row took the event, 0 it is the pane's.
  virtual int32_t onLButtonDown(Point at, uint32_t flags);
  virtual int32_t onLButtonUp(Point /*at*/) { return 1; }
  virtual int32_t onMouseDrag(uint32_t /*flags*/, Point /*at*/) { return 1; }
  virtual int32_t onRightButtonUp(Point /*at*/) { return 0; }

  // The tab under the point, kTabOffStrip or kTabOnStripOnly (measured
  // widths from the last paint).
  int32_t hitTest(Point at) const;
  // From the pane's creation: places the tab scroll window.
  void onPaneCreated();
  // Draws the row into the pane's strip when the update reaches it.
  void paint(draw::Canvas& canvas, const Rect& update);

  TSubWindow* pane() const { return pane_; }
  int32_t selectedTab() const { return selectedTab_; }
  TTabScrollWindow* tabScrollWindow() const { return scrollWindow_; }
  // The label widths the hit test uses, as painting measures them.
  void measureTabs();

 protected:
  // The hit test over widths measured now.
  int32_t hitNow(Point at);

  TSubWindow* pane_;
  std::array<int32_t, kMaxTabs> tabWidths_{};
  int32_t tabMargin_;
  int32_t minTabWidth_ = kMinTabWidth;
  int32_t selectedTab_ = 0;
  int32_t firstShownTab_ = 0;

 private:
  TabStripGeometry geometry() const;
  TTabScrollWindow* scrollWindow_;
};

// The page tabs of a workfile pane, with the last tab "New Page".
class TWFTabControlBar final : public TTabControlBar {
 public:
  TWFTabControlBar(TSubWindow* pane, workbook* book);

  // The pages and "New Page", 64 tabs at most: a workfile of more pages
  // shows its first 63.
  int32_t tabCount() const override;
  std::string tabLabel(int32_t i) const override;
  bool isActiveTab(int32_t i) const override;
  int32_t onLButtonDown(Point at, uint32_t flags) override;
  int32_t onLButtonUp(Point at) override;
  int32_t onMouseDrag(uint32_t flags, Point at) override;
  int32_t onRightButtonUp(Point at) override;

  // A page tab dropped at the point: the page moves to the tab under it and
  // becomes active. False when the point is on no page tab or nothing moved.
  bool dropPageAt(int32_t pageIndex, Point at);

  workbook* book() const { return book_; }

 private:
  int32_t pageCount() const;
  // The pages that have a tab (the tab after them is "New Page").
  int32_t shownPages() const;
  // Makes page i active; true when it was not.
  bool activate(int32_t i);

  workbook* book_;
};

}  // namespace tamrix::gui
