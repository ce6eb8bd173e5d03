/*
 * Draws a row of tabs in the bottom strip of a pane and turns mouse events on it into page
 * switches, popup menus and page drags. Label widths are the state that painting and hit testing
 * share: the mouse handlers measure them again before testing a point, and painting measures them
 * before it lays out the row. The generic row draws through virtual label and active-tab
 * questions, which the workfile row answers from its workbook. A bar attaches itself to its pane
 * when constructed, and its scroll window joins the pane only in the later creation step.
 */
#include "gui/windows/tab_control_bar.h"

#include <QCursor>
#include <algorithm>
#include <cmath>

#include "gui/look/colour_scheme.h"
#include "gui/windows/drag_drop.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/drag_items.h"
#include "workfile/pages/workbook.h"

namespace tamrix::gui {

namespace {

constexpr int32_t kTabScrollControlId = 444;
constexpr int32_t kFloatBarX = 250;
// Mouse flag of a held right button.
constexpr uint32_t kRightButtonFlag = 2;

// The thumb height is the unit of the whole row: tab height, row start, overlap and the tab scroll
// window's size all derive from it.
int32_t thumb() { return horizontalThumbHeight(); }

draw::Rgb withLuminance(draw::Rgb colour, int32_t luminance) {
  draw::Hls hls = draw::rgbToHls(colour);
  hls.luminance = luminance;
  return draw::hlsToRgb(hls);
}

// The answer for a point on no tab: the row's when on the strip.
int32_t offTabAnswer(int32_t hit) { return hit == kTabOnStripOnly ? 1 : 0; }

}  // namespace

// It has neither owner nor view, so only its scroller and the main pane give it anything to do.
// The scroller keeps the pointer to the tab bar, which deletes this window in its own destructor.
TTabScrollWindow::TTabScrollWindow(TSubWindow* mainPane, TTabControlBar* tabs)
    : TSubWindow(nullptr, nullptr), mainPane_(mainPane) {
  setObjectName(QStringLiteral("TabScrollWindow"));
  setScrollBarsShown(true, false);
  auto scroller = std::make_unique<TTabScroller>(this, tabs, 1);
  scroller->setUnits(1, 0);
  setScroller(std::move(scroller));
}

void TTabScrollWindow::create() {
  setParent(mainPane_);
  setProperty("controlId", kTabScrollControlId);
  // These numbers only hold the place; onPaneCreated() sets the real geometry right after this
  // call.
  setGeometry(50, 50, 50, 50);
  show();
}

void TTabScrollWindow::onScroll(bool vertical, ScrollCode code, int32_t position) {
  if (!vertical && scroller() != nullptr) scroller()->onHScroll(code, position);
}

// The pane's scroller must be set before the bar is built: a pane without one gets no floating bar
// here.
TTabControlBar::TTabControlBar(TSubWindow* pane)
    : pane_(pane), tabMargin_(gui::tabMargin(thumb())), scrollWindow_(nullptr) {
  if (TSubScroller* scroller = pane_->scroller()) {
    if (TFloatScrollWindow* bar = scroller->floatWindow()) bar->placeAt(kFloatBarX);
    else (new TFloatScrollWindow(pane_))->placeAt(kFloatBarX);
  }
  scrollWindow_ = new TTabScrollWindow(pane_, this);
  // From here the pane holds the bar in a unique_ptr, so a bar has to be created with new and its
  // creator must not delete it as well.
  pane_->setTabBar(this);
}

TTabControlBar::~TTabControlBar() {
  // When the bar is deleted directly, the pane still holds this pointer and would delete it a
  // second time, so it is made to forget it first.
  if (pane_ != nullptr && pane_->tabBar() == this) pane_->releaseTabBar();
  delete scrollWindow_;
}

void TTabControlBar::invalidateStrip() {
  Rect strip;
  pane_->bottomStripRect(strip);
  pane_->update(strip.x, strip.y, strip.width, strip.height);
}

std::string TTabControlBar::tabLabel(int32_t i) const { return "Sheet " + std::to_string(i); }

TabStripGeometry TTabControlBar::geometry() const {
  TabStripGeometry g;
  pane_->bottomStripRect(g.strip);
  g.thumbHeight = thumb();
  return g;
}

// Fills only the first kMaxTabs entries. Every reader limits itself to the same count, so entries
// left from a longer row are not read.
void TTabControlBar::measureTabs() {
  const draw::FontSpec& font = guiColourScheme().tabFont;
  const int32_t count = std::min(tabCount(), kMaxTabs);
  for (int32_t i = 0; i < count; ++i) {
    // The active tab's bold label is measured in the normal font, as the
    // row has always been laid out.
    tabWidths_[static_cast<size_t>(i)] =
        static_cast<int32_t>(std::lround(draw::measureTextWidth(font, tabLabel(i))));
  }
}

int32_t TTabControlBar::hitTest(Point at) const {
  const int32_t count = std::min(tabCount(), kMaxTabs);
  return tabHitTest(geometry(), std::span<const int32_t>(tabWidths_.data(), static_cast<size_t>(count)),
                    firstShownTab_, at);
}

// Labels can change between paints, for instance when a page is added, so the mouse handlers come
// here rather than to hitTest(), which trusts the last measurement.
int32_t TTabControlBar::hitNow(Point at) {
  measureTabs();
  return hitTest(at);
}

// Any miss, on the strip or off it, is answered with 0 here, while the workfile row keeps clicks
// on the empty strip for itself.
int32_t TTabControlBar::onLButtonDown(Point at, uint32_t /*flags*/) {
  const int32_t i = hitNow(at);
  if (i < 0) return 0;
  selectedTab_ = i;
  invalidateStrip();
  return 1;
}

void TTabControlBar::onPaneCreated() {
  scrollWindow_->create();
  Rect strip;
  pane_->bottomStripRect(strip);
  // First placement only; paint() sets the geometry again whenever it differs from what the strip
  // asks for.
  scrollWindow_->setGeometry(-1, strip.y - 1, tabRowStart(thumb()), thumb() + 1);
}

void TTabControlBar::paint(draw::Canvas& canvas, const Rect& update) {
  Rect strip;
  pane_->bottomStripRect(strip);
  if (update.bottom() < strip.top() || strip.height <= 0) return;
  const int32_t t = thumb();
  const int32_t rowStart = tabRowStart(t);
  const GuiColourScheme& scheme = guiColourScheme();
  const int32_t top = strip.top();
  const int32_t right = std::min(update.right(), strip.right());

  canvas.save();
  // The clip starts at the row, so no tab is drawn over the scroll window to its left.
  canvas.clip({static_cast<double>(rowStart - 1), static_cast<double>(top),
               static_cast<double>(strip.right() - rowStart + 1), static_cast<double>(strip.height)});
  canvas.fillRect({static_cast<double>(rowStart - 1), static_cast<double>(top),
                   static_cast<double>(strip.right() - rowStart + 1), static_cast<double>(strip.height)},
                  scheme.dialogFace);
  canvas.setTextColour({0, 0, 0});

  // The tab scroller's range follows the tab count; its window sits left
  // of the row.
  const int32_t count = std::min(tabCount(), kMaxTabs);
  // Five tabs give a range of 4, and one tab or none still gives 1. The range and the geometry are
  // set only when they differ, since this runs inside a paint.
  if (TSubScroller* s = scrollWindow_->scroller(); s != nullptr && s->rangeX() != std::max(count - 1, 1))
    s->setRanges(std::max(count - 1, 1), 0);
  const QRect wanted(-1, top, rowStart, t + 1);
  if (scrollWindow_->geometry() != wanted) scrollWindow_->setGeometry(wanted);

  const draw::FontMetrics normal = draw::measureFontMetrics(scheme.tabFont);
  const double textTop = top + (t - normal.height) / 2.0;
  const draw::Pen fillPen{withLuminance(scheme.tabCorner, 220), 1};
  const draw::Pen framePen{scheme.groupBoxFrame, 1};
  const draw::Pen activePen{scheme.sheet, 1};
  const int32_t overlap = t / 3;

  measureTabs();
  // A tab's trapezoid, line by line from `from` down: each line's left end
  // moves right by 1 and its right end left by 2 every third line.
  auto fillTab = [&](int32_t x, int32_t w, int32_t from, draw::Rgb colour) {
    int32_t left = x;
    int32_t rightEnd = x + w;
    // With t = 18 and w = 80 there are six shifts, so the bottom line runs from x + 6 to x + 68.
    // The active tab starts at top - 1 and gets one line more, so it still ends at top + t.
    for (int32_t line = 0; line <= t + (top - from); ++line) {
      if (line > 0 && line % 3 == 0) {
        left += 1;
        rightEnd -= 2;
      }
      if (rightEnd > left) canvas.fillRect({double(left), double(from + line), double(rightEnd - left), 1}, colour);
    }
  };
  auto outline = [&](int32_t x, int32_t w, bool first) {
    canvas.setPen(framePen);
    // With t = 18 the overlap is 6, so a tab after the first starts its left edge 4 in and 12
    // down. That point lies below where the edge would cross the right edge of the tab before it.
    const int32_t inset = first ? 0 : (2 * overlap) / 3;
    const int32_t down = first ? 0 : 2 * overlap;
    canvas.drawLine(x + inset, top + down, x + overlap, top + t);
    canvas.drawLine(x + overlap, top + t, x + w - overlap, top + t);
    canvas.drawLine(x + w - overlap, top + t, x + w, top);
  };
  auto label = [&](int32_t i, int32_t x, int32_t w, bool bold) {
    canvas.setFont(bold ? scheme.tabBoldFont : scheme.tabFont);
    const int32_t textWidth = tabWidths_[static_cast<size_t>(i)];
    canvas.drawText(x + (w - textWidth) / 2 + 1, textTop, tabLabel(i));
  };

  int32_t activeX = -1;
  int32_t activeW = 0;
  int32_t activeIndex = -1;
  int32_t x = rowStart - 1;
  // This pass fills and labels the inactive tabs and only notes where the active one lies. With t
  // = 18, a tab 80 wide puts the next one 74 further on.
  for (int32_t i = std::max(firstShownTab_, 0); i < count && x <= right; ++i) {
    const int32_t w = tabWidth(tabWidths_[static_cast<size_t>(i)], t);
    if (isActiveTab(i)) {
      activeX = x;
      activeW = w;
      activeIndex = i;
    } else {
      fillTab(x, w, top, fillPen.colour);
      label(i, x, w, false);
    }
    x += w - overlap;
  }
  // Outlines need a pass of their own: each fill reaches into the last t / 3 pixels of the tab
  // before it and would cover the edge drawn there.
  x = rowStart - 1;
  for (int32_t i = std::max(firstShownTab_, 0); i < count && x <= right; ++i) {
    const int32_t w = tabWidth(tabWidths_[static_cast<size_t>(i)], t);
    if (!isActiveTab(i)) outline(x, w, i == firstShownTab_);
    x += w - overlap;
  }
  canvas.setPen(framePen);
  canvas.drawLine(rowStart - 1, top, strip.right(), top);
  // The active tab comes last, so its fill covers the neighbours' edges and the line along the
  // top, joining it to the pane above. The index stays -1 when the active tab is scrolled out of
  // the row.
  if (activeIndex >= 0) {
    fillTab(activeX, activeW, top - 1, activePen.colour);
    outline(activeX, activeW, true);
    label(activeIndex, activeX, activeW, true);
  }
  canvas.restore();
}

TWFTabControlBar::TWFTabControlBar(TSubWindow* pane, workbook* book) : TTabControlBar(pane), book_(book) {}

int32_t TWFTabControlBar::pageCount() const { return book_ != nullptr ? book_->pageCount() : 0; }

// Three pages give 4 tabs, and 80 pages give 64, of which 63 are pages. Without a workbook only
// "New Page" is left.
int32_t TWFTabControlBar::tabCount() const { return std::min(pageCount() + 1, kMaxTabs); }

// With more pages than tabs the last tab still offers a new page.
int32_t TWFTabControlBar::shownPages() const { return tabCount() - 1; }

std::string TWFTabControlBar::tabLabel(int32_t i) const {
  // Without a workbook shownPages() is 0, so this test also keeps the null book_ from being used
  // below; isActiveTab() relies on the same order.
  if (i < 0 || i >= shownPages()) return "New Page";
  return book_->pages().pageAt(i)->name();
}

bool TWFTabControlBar::isActiveTab(int32_t i) const {
  return i >= 0 && i < shownPages() && book_->pages().pageAt(i) == book_->currentPage();
}

// The caller must have checked that i is below shownPages(), which also rules out a null workbook.
bool TWFTabControlBar::activate(int32_t i) {
  workfile* page = book_->pages().pageAt(i);
  if (page == book_->currentPage()) return false;
  book_->switchToPage(page);
  return true;
}

int32_t TWFTabControlBar::onLButtonDown(Point at, uint32_t /*flags*/) {
  const int32_t i = hitNow(at);
  if (i < 0) return offTabAnswer(i);
  if (i >= shownPages()) {
    pane_->showContextMenu(kNewPageMenuNumber, nullptr);
    return 1;
  }
  selectedTab_ = i;
  // Another page changes what the pane shows, so all of it is repainted and not just the strip. A
  // click on the current page repaints nothing.
  if (activate(i)) pane_->update();
  return 1;
}

int32_t TWFTabControlBar::onLButtonUp(Point /*at*/) {
  pane_->killDragPendingTimer();
  return 1;
}

int32_t TWFTabControlBar::onMouseDrag(uint32_t flags, Point at) {
  const int32_t i = hitNow(at);
  if (i < 0) return offTabAnswer(i);
  DragDropInterface* drops = pane_->dragInterface();
  if (drops == nullptr || book_ == nullptr) return 0;
  const Point from = pane_->pressPoint();
  // Until the pointer has moved far enough the press may still be a click, so the row keeps the
  // event without starting a drag.
  if (!ui::dragThresholdPassed(from.x, from.y, at.x, at.y, ui::kTabDragThreshold)) return 1;
  ui::DragItem item;
  item.kind = ui::dragkind::kPageTab;
  item.source = pane_;
  item.rightButton = (flags & kRightButtonFlag) != 0;
  item.pageIndex = i;
  pane_->resetDragFeedback();
  (void)drops->startDrag(item);
  return 1;
}

int32_t TWFTabControlBar::onRightButtonUp(Point at) {
  const int32_t i = hitNow(at);
  if (i < 0) return offTabAnswer(i);
  const int32_t pages = shownPages();
  if (i == pages) {
    pane_->showContextMenu(kNewPageMenuNumber, nullptr);
    return 1;
  }
  if (i > pages) return 1;
  // The page is switched before the popup opens, so the menu appears with the clicked page already
  // current.
  if (activate(i)) {
    selectedTab_ = i;
    pane_->update();
  }
  pane_->showContextMenu(kPageTabMenuNumber, nullptr);
  return 1;
}

bool TWFTabControlBar::dropPageAt(int32_t pageIndex, Point at) {
  if (book_ == nullptr) return false;
  const int32_t onto = hitNow(at);
  // Refuses a drop on "New Page", beside the tabs or on the page's own tab before the workbook is
  // touched. Page 0 dropped on tab 2 becomes movePage(0, 2), and tab 2 is then the selected one.
  if (onto < 0 || onto >= shownPages() || pageIndex < 0 || pageIndex >= pageCount() || onto == pageIndex)
    return false;
  if (!book_->movePage(pageIndex, onto)) return false;
  selectedTab_ = onto;
  pane_->update();
  return true;
}

}  // namespace tamrix::gui
