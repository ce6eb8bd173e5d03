/*
 * Turns a spool's laid-out members into pane geometry and mouse behaviour: scroll ranges, paging,
 * member rectangles, hit tests and drag resizing. refresh() measures the content,
 * updateScrollRange() derives the ranges from it, and setPosition() clamps the offsets that
 * placements subtract and hit tests add. Layout entries are in content coordinates, while mouse
 * positions arrive in client coordinates. Walks over the members start at index 0 and carry a
 * "first" flag along, because a member's top depends on whether a shown member came before it. A
 * resize goes through press(), drag() and release(), which share the member index, edge, ratio and
 * last pointer position.
 */
#include "output/spool/spool_pane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "objects/nobject.h"
#include "output/spool/spool_dialogs.h"
#include "output/spool/spool_object.h"

namespace tamrix {
namespace {

constexpr int32_t kGraph = 4;
constexpr int32_t kTable = 5;
constexpr int32_t kSpoolType = 18;
constexpr int32_t kText = 6;

// Either label option is enough, but the fixed option overrides both. Label and expand box hit
// tests find nothing when this is false.
bool showsLabels(const SpoolViewObject& s) {
  return (s.options() & (spooloption::kTitles | spooloption::kComments)) != 0 &&
         (s.options() & spooloption::kFixed) == 0;
}

}  // namespace

void SpoolPaneModel::setClientSize(int32_t width, int32_t height) {
  clientWidth_ = std::max(width, 0);
  clientHeight_ = std::max(height, 0);
  updateScrollRange();
}

// A negative height is kept as given: placements() reads it as "no viewport" and falls back to the
// scroll position and client height.
void SpoolPaneModel::setViewport(int32_t top, int32_t height) {
  viewportTop_ = top;
  viewportHeight_ = height;
}

double SpoolPaneModel::zoom() const { return spool_->zoom(); }

void SpoolPaneModel::refresh() {
  int32_t height = 0;
  int32_t lastX = 0;
  spool_->contentExtent(height, lastX);
  contentHeight_ = std::max(height, 0);
  // The widest member from its laid-out left edge: the spool's own width
  // query answers at scale 1 and would miss the zoom.
  int32_t widest = 0;
  for (int32_t i = 0; i < spool_->memberCount(); ++i) {
    const WinInfo* e = spool_->entry(i);
    if (e == nullptr || !spool_->isMemberVisible(i)) continue;
    widest = std::max(widest, static_cast<int32_t>(e->x) + spool_->memberWidth(i, -1));
  }
  // With nothing visible the margin is dropped too, so an empty spool leaves no horizontal range.
  contentWidth_ = widest > 0 ? widest + spool_->leftMarginPixels() : 0;
  updateScrollRange();
}

void SpoolPaneModel::updateScrollRange() {
  // Without a range, setPosition() pins a main pane to 0, so entering edit mode loses the scroll
  // offsets once this runs.
  if (spool_->inEditMode() || !main_) {
    rangeX_ = rangeY_ = 0;
  } else {
    rangeX_ = std::max(contentWidth_ - clientWidth_, 0);
    rangeY_ = std::max(contentHeight_ - clientHeight_, 0);
  }
  // Reapplies the current offsets so that they cannot stay beyond a range that has just shrunk.
  setPosition(scrollX_, scrollY_);
}

void SpoolPaneModel::setPosition(int32_t x, int32_t y) {
  // The ranges are 0 in a pane that is not the main one, so the vertical offset is bounded by the
  // content height instead.
  if (!main_) {
    scrollX_ = 0;
    scrollY_ = std::clamp(y, 0, contentHeight_);
    return;
  }
  // The range plus one, as the scroll bars allow.
  scrollX_ = std::clamp(x, 0, rangeX_ > 0 ? rangeX_ + 1 : 0);
  // Content 500 high in a client of 300 gives a range of 200 and offsets from 0 to 201; a zero
  // range allows only 0.
  scrollY_ = std::clamp(y, 0, rangeY_ > 0 ? rangeY_ + 1 : 0);
}

// Moves to the next member's top or down one page, whichever is nearer, so that no member start is
// jumped over. From 0 with a page of 300, a next member at 200 gives 200 and one at 900 gives 300.
// The horizontal offset returns to 0. The search relies on members being in ascending y order.
void SpoolPaneModel::pageDown() {
  const int32_t n = spool_->memberCount();
  if (n == 0) return;
  const int32_t p = scrollY_;
  const int32_t page = std::max(clientHeight_, 1);
  // The cached index only gives the search a starting point; it is clamped because the member
  // count may have dropped since it was stored.
  int32_t i = std::clamp(cacheIndex_, 0, n - 1);
  // Walk back to the member at or above the position, then forward.
  while (i > 0 && spool_->entry(i)->y > p) --i;
  while (i < n && spool_->entry(i)->y <= p) ++i;
  int32_t target = 0;
  // No member starts below the position, so go to the end of the range.
  if (i >= n) {
    target = rangeY_;
    i = n - 1;
  } else {
    target = std::min(static_cast<int32_t>(spool_->entry(i)->y), p + page);
  }
  setPosition(0, std::min(target, rangeY_));
  cacheIndex_ = i;
  cacheTop_ = static_cast<int32_t>(spool_->entry(i)->y);
}

// Mirror of pageDown(): looks for the last member starting above the position. From 500 with a
// page of 300, a top at 350 gives 350, while a top at 50 gives 200, one page up.
void SpoolPaneModel::pageUp() {
  const int32_t n = spool_->memberCount();
  if (n == 0) return;
  const int32_t p = scrollY_;
  const int32_t page = std::max(clientHeight_, 1);
  int32_t i = std::clamp(cacheIndex_, 0, n - 1);
  while (i < n - 1 && spool_->entry(i)->y < p) ++i;
  while (i > 0 && spool_->entry(i)->y >= p) --i;
  const int32_t top = static_cast<int32_t>(spool_->entry(i)->y);
  setPosition(0, top < p ? std::max(top, p - page) : std::max(p - page, 0));
  cacheIndex_ = i;
  cacheTop_ = top;
}

int32_t SpoolPaneModel::setZoom(double factor) {
  // Written as a negated range test so that NaN is rejected as well.
  if (!(factor >= 0.1 && factor <= 10)) return 0;
  const double old = zoom();
  spool_->setZoom(factor);
  // Must come before the offsets are scaled: setPosition() clamps against the range, and the old
  // one would cut off a larger offset when zooming in.
  refresh();
  const double k = old > 0 ? factor / old : 1;
  setPosition(static_cast<int32_t>(std::lround(scrollX_ * k)), static_cast<int32_t>(std::lround(scrollY_ * k)));
  return 1;
}

// Clears the flag only after the top is computed, so the first shown member still sees it set, as
// do the unshown ones before it. Call it once per member, in index order from 0, or later tops are
// wrong.
int32_t SpoolPaneModel::firstShownFlagTop(int32_t index, bool& first) const {
  const WinInfo* e = spool_->entry(index);
  const int32_t top = spool_->memberTop(e, index, first);
  if (e != nullptr && e->shown) first = false;
  return top;
}

int32_t SpoolPaneModel::memberBlockTop(int32_t index) const {
  if (index < 0 || index >= spool_->memberCount()) return -1;
  bool first = true;
  int32_t top = -1;
  // Walks from the start because the flag depends on the earlier members, so the cost grows with
  // the index.
  for (int32_t i = 0; i <= index; ++i) top = firstShownFlagTop(i, first);
  const bool borders = (spool_->options() & spooloption::kBorders) != 0;
  return top + (main_ && borders ? 1 : 0);
}

std::vector<SpoolMemberPlace> SpoolPaneModel::placements() {
  std::vector<SpoolMemberPlace> out;
  const int32_t n = spool_->memberCount();
  if (n == 0) return out;
  // A negative y on the first entry is taken as not laid out yet, so measure before any position
  // is read.
  if (spool_->entry(0)->y < 0) refresh();
  out.resize(static_cast<size_t>(n));
  const int32_t selected = spool_->selectedIndex();
  if (spool_->inEditMode()) {
    // The result stays parallel to the member list even in edit mode, where only the selected
    // member gets a rectangle, filling the client area.
    for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i)].index = i;
    if (selected >= 0 && selected < n) {
      SpoolMemberPlace& p = out[static_cast<size_t>(selected)];
      p.width = clientWidth_;
      p.height = clientHeight_;
      p.alive = true;
    }
    return out;
  }
  const int32_t visibleTop = viewportHeight_ < 0 ? scrollY_ : viewportTop_;
  const int32_t visibleHeight = viewportHeight_ < 0 ? clientHeight_ : viewportHeight_;
  const bool borders = main_ && (spool_->options() & spooloption::kBorders) != 0;
  bool first = true;
  for (int32_t i = 0; i < n; ++i) {
    SpoolMemberPlace& p = out[static_cast<size_t>(i)];
    p.index = i;
    const WinInfo* e = spool_->entry(i);
    const int32_t blockTop = firstShownFlagTop(i, first) + (borders ? 1 : 0);
    p.left = static_cast<int32_t>(e->x) - scrollX_;
    p.top = blockTop - scrollY_;
    p.width = spool_->memberWidth(i, -1);
    p.height = spool_->memberHeight(i, -1);
    // Compared in content coordinates. Touching is not overlapping: a block at 50 with height 50
    // is out of view when the visible part starts at 100.
    const bool inView = blockTop + p.height > visibleTop && blockTop < visibleTop + visibleHeight;
    const auto* child = dynamic_cast<const SpoolViewObject*>(spool_->member(i));
    // An empty child spool gets no live pane unless it is the only member.
    const bool emptyChild = child != nullptr && child->memberCount() == 0 && n > 1;
    // The member being resized stays alive even when it leaves the view, so its pane survives the
    // drag.
    p.alive = (inView || i == resizeIndex_) && e->shown && spool_->isMemberVisible(i) && !emptyChild &&
              p.height > 0 && p.width > 0;
    // Seen from where the user looks: a member far taller than the limit
    // starts its pane lower and scrolls its content to match.
    const int32_t seenTop = blockTop - visibleTop;
    // Skips whole multiples of the limit. At 2.5 limits above the view, k is 2: the pane starts
    // two limits lower and is two limits shorter, so its bottom edge stays put, and contentShift
    // tells how far to scroll the content.
    if (p.alive && p.height > kCoordinateLimit && seenTop < -kCoordinateLimit) {
      const int32_t k = -seenTop / kCoordinateLimit;
      p.contentShift = k * kCoordinateLimit;
      p.top += p.contentShift;
      p.height -= p.contentShift;
    }
  }
  return out;
}

// Returns the member under a client position, widened by t pixels, or -1. If blocks overlap, the
// lower index wins.
int32_t SpoolPaneModel::hitMember(int32_t x, int32_t y, int32_t t) {
  const int32_t n = spool_->memberCount();
  if (n == 0) return -1;
  const int32_t selected = spool_->selectedIndex();
  if (spool_->inEditMode()) {
    if (selected >= 0 && y < clientHeight_ + t && x < clientWidth_ + t) return selected;
    return -1;
  }
  x += scrollX_;
  y += scrollY_;
  bool first = true;
  for (int32_t i = 0; i < n; ++i) {
    const WinInfo* e = spool_->entry(i);
    const int32_t top = firstShownFlagTop(i, first);
    if (top > y) break;
    const bool hidden = !spool_->isMemberVisible(i);
    // A hidden member has no useful width of its own, so a strip as wide as the client stands in
    // for it.
    const int32_t left = hidden ? 0 : static_cast<int32_t>(e->x);
    const int32_t width = hidden ? clientWidth_ : spool_->memberWidth(i, -1);
    // Labels and indent count towards the member, so a press there selects it too.
    const int32_t bottom = top + spool_->memberHeight(i, -1) + spool_->titleHeight(e) + spool_->commentHeight(i) +
                           spool_->verticalIndent(i) + t;
    if (y > top - t && y < bottom && x > left - t && x < left + width + t) return i;
  }
  return -1;
}

// Part 1 is the title and part 2 the comment; x is ignored, so a label reaches across the whole
// row.
SpoolLabelHit SpoolPaneModel::hitLabel(int32_t /*x*/, int32_t y) {
  SpoolLabelHit hit;
  if (!showsLabels(*spool_) || spool_->inEditMode()) return hit;
  y += scrollY_;
  bool first = true;
  for (int32_t i = 0; i < spool_->memberCount(); ++i) {
    const WinInfo* e = spool_->entry(i);
    // Has to be read before firstShownFlagTop() clears the flag, since the separator depends on it
    // as well.
    const int32_t labelTop = static_cast<int32_t>(e->y + spool_->separatorHalf(i, first));
    const int32_t top = firstShownFlagTop(i, first);
    if (labelTop > y) break;
    const int32_t name = spool_->titleHeight(e);
    const int32_t comments = spool_->commentHeight(i);
    if (y >= labelTop && y < labelTop + name) return {i, 1};
    // With a label top of 100, a title of 20 and comments of 15, rows 100 to 119 are the title and
    // 120 to 136 the comment.
    if (y >= labelTop + name && y < labelTop + name + comments + 2) return {i, 2};
    (void)top;
  }
  return hit;
}

// Part 1 is the right edge and part 2 the bottom edge, each caught up to 2 pixels to either side.
// The right edge is tested first and so wins just inside the corner.
SpoolLabelHit SpoolPaneModel::hitResizeEdge(int32_t x, int32_t y) {
  x += scrollX_;
  y += scrollY_;
  bool first = true;
  for (int32_t i = 0; i < spool_->memberCount(); ++i) {
    const WinInfo* e = spool_->entry(i);
    const int32_t top = firstShownFlagTop(i, first);
    // The slack of 2 equals the edge tolerance: a member starting lower than that cannot have an
    // edge in reach.
    if (top > y + 2) break;
    if (!e->shown || !spool_->isMemberVisible(i)) continue;
    const int32_t h = spool_->memberHeight(i, -1);
    const int32_t left = static_cast<int32_t>(e->x);
    const int32_t w = spool_->memberWidth(i, -1);
    if (top < y && y < top + h && std::abs(x - (left + w)) < 3) return {i, 1};
    if (left < x && x < left + w && std::abs(y - (top + h)) < 3) return {i, 2};
  }
  return {-1, 0};
}

// Half the line height rounded up, then raised to an even number: 15 gives 8, and 17 gives 9, then
// 10.
int32_t SpoolPaneModel::expandBoxSide(int32_t lineHeight) {
  const int32_t half = (lineHeight + 1) / 2;
  return half + (half % 2);
}

int32_t SpoolPaneModel::hitExpandBox(int32_t x, int32_t y) {
  if (!showsLabels(*spool_) || spool_->inEditMode()) return -1;
  const int32_t h = spool_->namesLineHeightAtZoom();
  const int32_t s = expandBoxSide(h);
  const int32_t d = h / 2;
  // x is not adjusted for scrolling, so the column of boxes stays at a fixed client position. A
  // line height of 20 gives a box from x 10 to 20, starting 5 below the label top.
  if (x < d || x > d + s) return -1;
  y += scrollY_;
  bool first = true;
  for (int32_t i = 0; i < spool_->memberCount(); ++i) {
    const int32_t labelTop = static_cast<int32_t>(spool_->entry(i)->y + spool_->separatorHalf(i, first));
    (void)firstShownFlagTop(i, first);
    const int32_t boxTop = labelTop + (h - s) / 2;
    if (y >= boxTop && y <= boxTop + s) return i;
    if (labelTop > y) break;
  }
  return -1;
}

bool SpoolPaneModel::resizeAllowed() const {
  return (spool_->options() & spooloption::kNoResize) == 0 && !spool_->isFixedAbove() && !spool_->inEditMode();
}

bool SpoolPaneModel::memberFixedWidth(int32_t index) const {
  const nobject* m = spool_->member(index);
  if (m == nullptr) return false;
  const int32_t type = m->typeCode();
  return (type == kGraph || type == kTable) && spool_->displayModeOf(type) == 3;
}

int32_t SpoolPaneModel::cursorModeAt(int32_t x, int32_t y) {
  // During a drag the mode stays as it began, even when the pointer strays off the edge.
  if (resizing()) return resizeMode_;
  if (!resizeAllowed()) return 0;
  const SpoolLabelHit edge = hitResizeEdge(x, y);
  if (edge.index < 0 || memberFixedWidth(edge.index)) return 0;
  return edge.part;
}

// Selection comes first, then a resize edge, then the expand box. An edge hit returns early, so
// one press cannot both start a resize and toggle a member.
SpoolPressResult SpoolPaneModel::press(int32_t x, int32_t y) {
  SpoolPressResult result;
  if (spool_->isFixedAbove()) return result;
  // The tolerance matches that of hitResizeEdge(), so pressing slightly outside the right edge
  // still selects the member about to be resized.
  const int32_t hit = hitMember(x, y, 3);
  if (hit != spool_->selectedIndex()) {
    (void)spool_->selectMember(hit, true);
    result.selectionChanged = true;
  }
  if (resizeAllowed()) {
    const SpoolLabelHit edge = hitResizeEdge(x, y);
    if (edge.index >= 0) {
      if (memberFixedWidth(edge.index)) {
        result.error = spoolerror::kResizeFixedWidth;
        return result;
      }
      resizeIndex_ = edge.index;
      resizeMode_ = edge.part;
      const int32_t w = spool_->memberWidth(edge.index, -1);
      const int32_t h = spool_->memberHeight(edge.index, -1);
      // Height over width, from which drag() derives the other side: 200 by 100 gives 0.5. A zero
      // width falls back to a square.
      resizeRatio_ = w > 0 ? static_cast<double>(h) / w : 1.0;
      lastX_ = x;
      lastY_ = y;
      result.resizeMode = resizeMode_;
      return result;
    }
  }
  const int32_t box = hitExpandBox(x, y);
  if (box >= 0) {
    (void)toggleMemberShown(box);
    result.toggledIndex = box;
  }
  return result;
}

// Once a drag ends, replaces the stored size with the one the view really shows, then moves the
// members below by the difference.
void SpoolPaneModel::settleResizedMember(int32_t i) {
  WinInfo* e = spool_->entry(i);
  nobject* m = spool_->member(i);
  if (e == nullptr || m == nullptr) return;
  const SpoolMemberView view = memberView(i);
  if (!(view.zoomX > 0)) return;
  const int32_t type = m->typeCode();
  const bool text = type == kText;
  const int32_t mode = spool_->displayModeOf(type);
  const auto hundredths = [](double v) { return std::lround(v * 100); };
  // Scales equal to two decimals count as settled: 0.748 and 0.754 both round to 75. Text goes on
  // regardless, as its content height may have changed.
  if (!text && hundredths(view.zoomX) == hundredths(spool_->memberScale(i, mode))) return;
  // Must be read before the entry is changed, because the shift below is the new height minus this
  // one.
  const int32_t oldH = spool_->memberHeight(i, -1);
  const double chain = spool_->effectiveZoom();
  e->widthAtScale = std::min(std::round(spool_->naturalWidthOf(i) * chain * view.zoomX), 2147483647.0);
  if (type == kTable && view.zoomY > 0) {
    e->heightAtScale = std::round(spool_->naturalHeightOf(i) * chain * view.zoomY);
  } else if (text && view.contentHeight >= 0) {
    e->heightAtScale = view.contentHeight;
  }
  spool_->shiftMembers(i + 1, 0, spool_->memberHeight(i, -1) - oldH);
}

// Returns true only if the member was rescaled. Each call sets both sides from the dragged one
// through the ratio fixed in press().
bool SpoolPaneModel::drag(int32_t x, int32_t y) {
  if (!resizing()) return false;
  x = std::clamp(x, 0, clientWidth_);
  y = std::clamp(y, 0, clientHeight_);
  const int32_t i = resizeIndex_;
  WinInfo* e = spool_->entry(i);
  nobject* m = spool_->member(i);
  if (e == nullptr || m == nullptr) return false;
  const int32_t oldW = spool_->memberWidth(i, -1);
  const int32_t oldH = spool_->memberHeight(i, -1);
  const int32_t blockTop = memberBlockTop(i);
  double w = 0;
  double h = 0;
  if (resizeMode_ == 1) {
    w = std::max(x + scrollX_ - static_cast<int32_t>(e->x), kMinimumResize);
    // At a ratio of 0.5, a width of 300 gives a height of 150.
    h = w * resizeRatio_;
  } else {
    h = std::max(y + scrollY_ - blockTop, kMinimumResize);
    w = resizeRatio_ > 0 ? h / resizeRatio_ : h;
  }
  // Needs the previous pointer position, so it is worked out before lastX_ and lastY_ are
  // overwritten. They are updated even when the move is refused below.
  const bool movingIn = resizeMode_ == 1 ? x < lastX_ : y < lastY_;
  lastX_ = x;
  lastY_ = y;
  const bool atMinimum = resizeMode_ == 1 ? oldW <= kMinimumResize : oldH <= kMinimumResize;
  if (atMinimum && movingIn) return false;
  if (blockTop + h < scrollY_) return false;
  // A child spool at the top keeps a sliver in view to be grabbed again.
  if (i == 0 && m->typeCode() == kSpoolType && blockTop + h < scrollY_ + 2) return false;
  if (std::lround(w) == oldW && std::lround(h) == oldH) return false;
  // Width at a member scale of 1 under the current zoom. A natural width of 400 at zoom 1.5 gives
  // 600, so dragging to 300 stores a scale of 0.5.
  const double native = spool_->naturalWidthOf(i) * spool_->effectiveZoom();
  if (!(native > 0)) return false;
  const int32_t mode = spool_->displayModeOf(m->typeCode());
  // Under a width limit the view may still be catching up with the last
  // move: while its zoom lies between the stored scale and the new one the
  // drag waits. The zoom it was given counts, not the coarser one a
  // table's font shows, which would hold the drag for good.
  if (mode == 1) {
    const SpoolMemberView view = memberView(i);
    const double seen = view.given > 0 ? view.given : view.zoomX;
    const double own = e->ownScale;
    const double wanted = w / native;
    // With 0.5 stored and 0.8 wanted, a view at 0.6 makes the drag wait, while one at exactly 0.5
    // or 0.8 lets it go on.
    if (seen > 0 && seen > std::min(own, wanted) && seen < std::max(own, wanted)) return false;
  }
  (void)spool_->setMemberScale(i, w / native, mode == 3 ? 2 : mode);
  // A child spool gets only the new scale here; sizes are written directly for the other types.
  if (m->typeCode() != kSpoolType) {
    e->widthAtScale = std::round(w);
    e->heightAtScale = std::round(h);
  }
  spool_->shiftMembers(i + 1, 0, std::round(h) - oldH);
  m->touch();
  spool_->touch();
  return true;
}

SpoolMemberView SpoolPaneModel::memberView(int32_t index) const {
  // The source is optional, so callers test the fields of a default-made view before using them.
  return viewSource_ ? viewSource_(index) : SpoolMemberView{};
}

bool SpoolPaneModel::release() {
  const bool ran = resizing();
  // Has to run while resizeIndex_ still names the member; the reset below happens whether or not a
  // drag was running.
  if (ran) settleResizedMember(resizeIndex_);
  resizeIndex_ = -1;
  resizeMode_ = 0;
  resizeRatio_ = -1;
  lastX_ = lastY_ = -1;
  if (ran) refresh();
  return ran;
}

bool SpoolPaneModel::toggleMemberShown(int32_t index) {
  WinInfo* e = spool_->entry(index);
  if (e == nullptr) return false;
  const bool shown = !e->shown;
  spool_->setMemberShown(index, shown);
  // Enclosing spools may hold sizes that include this member, so the caches are cleared all the
  // way up before refresh() measures again.
  for (SpoolViewObject* s = spool_; s != nullptr; s = s->parentSpool()) s->ownEntry().clearCachedSizes();
  refresh();
  scrollY_ = std::clamp(scrollY_, 0, std::max(contentHeight_ - clientHeight_ - 1, 0));
  spool_->touch();
  return shown;
}

// Returns the full header if it fits, else cuts from the front so that the end of the name
// survives. When another spool is being edited the first letter stays, as in "E...ng: Sales".
std::string editHeaderText(std::string_view name, std::string_view displayName, bool ownSpoolEditing, int32_t room,
                           const std::function<int32_t(std::string_view)>& measure) {
  std::string text = "Editing: " + std::string(name);
  if (!displayName.empty()) text += "     Display Name: " + std::string(displayName);
  if (measure(text) <= room) return text;
  const std::string head = ownSpoolEditing ? std::string() : text.substr(0, 1);
  std::string rest = text.substr(head.size());
  while (rest.size() > 1) {
    rest.erase(0, 1);
    const std::string candidate = head + "..." + rest;
    if (rest.size() <= 1) break;
    if (measure(candidate) <= room) return candidate;
  }
  // Last resort, returned without measuring, so it may be wider than the room.
  return ownSpoolEditing ? "Modify..." : "...";
}

}  // namespace tamrix
