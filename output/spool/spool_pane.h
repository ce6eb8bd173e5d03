#pragma once
// The arithmetic of a spool pane, without a window: where each member's
// live pane goes and whether it is alive (only members inside the visible
// area have one), the scroll range and position, zoom, paging from a cached
// member, the hit tests of the mouse, member resizing by an edge, and the
// expand boxes. The window layer (output/spool/ui/) keeps one per spool
// pane and moves real child panes to what it says.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamrix {

class SpoolViewObject;
struct WinInfo;

// Where one member's pane goes, in client coordinates of the spool pane.
struct SpoolMemberPlace {
  int32_t index = -1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  // False: the member has no pane now (out of view, hidden, an empty child).
  bool alive = false;
  // How far the member's own content is scrolled because the pane starts
  // below its true top (members taller than the coordinate limit).
  int32_t contentShift = 0;
};

// A hit on a member's label: the name line (1) or the comment lines (2).
struct SpoolLabelHit {
  int32_t index = -1;
  int32_t part = 0;
};

// What a left button press did.
struct SpoolPressResult {
  bool selectionChanged = false;
  int32_t resizeMode = 0;  // 0 none, 1 right edge, 2 bottom edge
  int32_t toggledIndex = -1;
  int32_t error = 0;  // 1574 on a member in fixed-width mode
};

// What the window reads from a member's live view pane.
struct SpoolMemberView {
  // The view's zoom now; -1 when the member has no live view.
  double zoomX = -1;
  double zoomY = -1;
  // A text pane's content height in pixels; -1 when not known.
  int32_t contentHeight = -1;
  // The zoom the view was last given, when it shows another (a table's
  // font takes coarser steps); -1: the zoom it shows.
  double given = -1;
};

class SpoolPaneModel {
 public:
  using MemberViewSource = std::function<SpoolMemberView(int32_t index)>;

  // Pane coordinates cannot go past this; taller members are placed lower
  // with their content scrolled by the same amount.
  static constexpr int32_t kCoordinateLimit = 32000;
  static constexpr int32_t kLineStep = 10;
  static constexpr int32_t kMinimumResize = 10;

  explicit SpoolPaneModel(SpoolViewObject& spool) : spool_(&spool) {}

  SpoolViewObject& spool() const { return *spool_; }
  // How the model reads the members' live views (the window installs it;
  // without one no member has a view).
  void setMemberViewSource(MemberViewSource source) { viewSource_ = std::move(source); }
  SpoolMemberView memberView(int32_t index) const;

  // Whether this pane is the frame's main pane (borders and the scroll range are its own).
  void setMainPane(bool main) { main_ = main; }
  bool isMainPane() const { return main_; }

  void setClientSize(int32_t width, int32_t height);
  int32_t clientWidth() const { return clientWidth_; }
  int32_t clientHeight() const { return clientHeight_; }
  // The part of this spool's content that the user can see, in this
  // spool's own content coordinates: a nested pane sees what the root pane
  // lets through. The root pane's viewport follows its scroll position.
  void setViewport(int32_t top, int32_t height);

  // Lays the spool out and sets the scroll range from its content extent.
  void refresh();
  void updateScrollRange();
  int32_t contentWidth() const { return contentWidth_; }
  int32_t contentHeight() const { return contentHeight_; }
  int32_t rangeX() const { return rangeX_; }
  int32_t rangeY() const { return rangeY_; }
  int32_t scrollX() const { return scrollX_; }
  int32_t scrollY() const { return scrollY_; }
  // Clamped into 0 ... range + 1; a nested pane (not the main one) moves
  // within its content only to show the lower part of a very tall spool.
  void setPosition(int32_t x, int32_t y);
  void lineScroll(int32_t lines) { setPosition(scrollX_, scrollY_ + lines * kLineStep); }
  // Page moves go to member tops, at most one page, and back to the left edge.
  void pageDown();
  void pageUp();
  int32_t cachedPageIndex() const { return cacheIndex_; }

  double zoom() const;
  // 0 for a factor outside 0.1 ... 10 (nothing changes); otherwise the
  // spool takes it and both scroll positions scale with it.
  int32_t setZoom(double factor);

  // Every member's place and whether it is alive.
  std::vector<SpoolMemberPlace> placements();
  // The member's block top in this spool's content (-1 when out of range).
  int32_t memberBlockTop(int32_t index) const;

  // Hit tests in client coordinates.
  int32_t hitMember(int32_t x, int32_t y, int32_t tolerance);
  SpoolLabelHit hitLabel(int32_t x, int32_t y);
  // (index, mode) of the edge under the point; (-1, 0) when none.
  SpoolLabelHit hitResizeEdge(int32_t x, int32_t y);
  // The member whose expand box is under the point; -1 when none.
  int32_t hitExpandBox(int32_t x, int32_t y);
  // The expand box's side and left for the names line height.
  static int32_t expandBoxSide(int32_t lineHeight);

  // The left button: selection, then an edge drag or an expand box.
  SpoolPressResult press(int32_t x, int32_t y);
  // A move while the button is held; true when a member changed size.
  bool drag(int32_t x, int32_t y);
  // The end of a drag; true when one ran. A member whose view settled at
  // another zoom than its scale asks for (a table's font steps), or a text,
  // takes the size its view really has.
  bool release();
  bool resizing() const { return resizeIndex_ >= 0 && resizeMode_ != 0; }
  int32_t resizeIndex() const { return resizeIndex_; }
  // The cursor for the point: 1 right edge, 2 bottom edge, 0 arrow.
  int32_t cursorModeAt(int32_t x, int32_t y);
  bool resizeAllowed() const;

  // Flips the member's shown state and keeps the position in range.
  bool toggleMemberShown(int32_t index);

 private:
  bool memberFixedWidth(int32_t index) const;
  void settleResizedMember(int32_t index);
  int32_t firstShownFlagTop(int32_t index, bool& first) const;

  SpoolViewObject* spool_;
  bool main_ = true;
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
  int32_t viewportTop_ = 0;
  int32_t viewportHeight_ = -1;  // -1: the client area at the scroll position
  int32_t contentWidth_ = 0;
  int32_t contentHeight_ = 0;
  int32_t rangeX_ = 0;
  int32_t rangeY_ = 0;
  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  int32_t cacheIndex_ = 0;
  int32_t cacheTop_ = 0;
  int32_t resizeIndex_ = -1;
  int32_t resizeMode_ = 0;
  double resizeRatio_ = -1;
  int32_t lastX_ = -1;
  int32_t lastY_ = -1;
  MemberViewSource viewSource_;
};

// The edit header's text: "Editing: " and the edited object's name (with
// "     Display Name: " and its display name when it has one), shortened
// from the front until it fits the room: the first character stays (none
// when the pane's own spool is the one in edit mode), then "...", then the
// rest less one more character each time; at the last character it becomes
// "Modify..." (own spool) or "...".
std::string editHeaderText(std::string_view name, std::string_view displayName, bool ownSpoolEditing, int32_t room,
                           const std::function<int32_t(std::string_view)>& measure);

}  // namespace tamrix
