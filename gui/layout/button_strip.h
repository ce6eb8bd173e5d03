#pragma once
// The arithmetic of a window's button strip, written without widgets: the
// items of a bar (command ids with separators and combo places), their
// captions from the bar's caption text, their right edges as laid out with
// a measuring callback, and the hit test and button rectangles the strip
// window paints and clicks by.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

// A gap between groups of buttons; it has no caption.
inline constexpr int32_t kBarSeparator = 3999;
inline constexpr int32_t kSeparatorGap = 7;
// Combo places: 9000 the transform chooser, 9001 the zoom chooser; the
// others of the range make no control.
inline constexpr int32_t kFirstComboPlace = 9000;
inline constexpr int32_t kLastComboPlace = 9010;
inline constexpr int32_t kTransformChooser = 9000;
inline constexpr int32_t kZoomChooser = 9001;
// Ids of the View, Proc and Object popups; the ids of the views
// (menucommand::kFirstView to kLastView) ask the window's object for the view
// of that code less the first.
inline constexpr int32_t kViewPopupCommand = 471;
inline constexpr int32_t kProcPopupCommand = 787;
inline constexpr int32_t kObjectPopupCommand = 274;

bool isComboPlace(int32_t id);
bool isViewCommand(int32_t id);

// The caption of a caption token: each underscore stands for a blank.
std::string captionOfToken(std::string_view token);
// The margin added to a button's caption width: twice the larger of 3 and
// half the frame font's digit width, rounded up.
int32_t stripMargin(int32_t frameDigitWidth);

struct StripMeasures {
  // Width of a text in the strip font and in the combo font.
  std::function<int32_t(std::string_view)> textWidth;
  std::function<int32_t(std::string_view)> comboTextWidth;
  int32_t margin = 6;
  // The toolbar row height added to a combo's caption width.
  int32_t rowHeight = 22;
};

// Where a combo box of the strip goes: its place id and its edges.
struct ComboPlacement {
  int32_t id = 0;
  int32_t left = 0;
  int32_t right = 0;
};

class ButtonStrip {
 public:
  // The ids up to (not including) a 0, or all of them when none is 0.
  ButtonStrip(std::span<const int32_t> commandIds, int32_t captionStringId);

  int32_t count() const { return static_cast<int32_t>(ids_.size()); }
  int32_t captionStringId() const { return captionStringId_; }
  int32_t commandId(int32_t index) const;
  const std::string& caption(int32_t index) const { return captions_[static_cast<size_t>(index)]; }
  int32_t rightEdge(int32_t index) const { return rightEdges_[static_cast<size_t>(index)]; }
  int32_t height() const { return height_; }
  void setHeight(int32_t height) { height_ = height; }
  // The width the laid-out items take, up to the last one's right edge.
  int32_t width() const;

  // Gives each item that is no separator the next blank-separated token of
  // the caption text, measures the items and sets their right edges; the
  // combo boxes to make, in order.
  std::vector<ComboPlacement> layout(std::string_view captionText, const StripMeasures& measures);
  // The item under x: -1 left of 1, beyond the last item, and over a
  // separator or a combo place.
  int32_t hitTest(int32_t x) const;
  // The item's rectangle from the previous item's edge to its own, over the
  // strip's height; empty at 0 for an index below 0.
  Rect buttonRect(int32_t index) const;

 private:
  std::vector<int32_t> ids_;
  int32_t captionStringId_;
  std::vector<int32_t> rightEdges_;
  std::vector<std::string> captions_;
  int32_t height_ = 0;
};

}  // namespace tamrix::gui
