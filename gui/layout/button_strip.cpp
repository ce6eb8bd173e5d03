/*
 * Turns a bar's command ids and one caption string into right edges along a strip, then answers
 * hit tests and button rectangles from those edges. The edges are zero until layout() has run, so
 * it comes before any geometry query; it starts from x = 0 on each call and may be repeated. Ids,
 * captions and edges share one index.
 */
#include "gui/layout/button_strip.h"

#include <algorithm>

#include "gui/menus/menu_command_ids.h"

namespace tamrix::gui {

namespace {

// The next blank-separated token from `pos`; empty at the end.
std::string_view nextToken(std::string_view text, size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const size_t start = pos;
  while (pos < text.size() && text[pos] != ' ') ++pos;
  return text.substr(start, pos - start);
}

}  // namespace

bool isComboPlace(int32_t id) { return id >= kFirstComboPlace && id <= kLastComboPlace; }
bool isViewCommand(int32_t id) { return id >= menucommand::kFirstView && id <= menucommand::kLastView; }

std::string captionOfToken(std::string_view token) {
  std::string caption(token);
  std::replace(caption.begin(), caption.end(), '_', ' ');
  return caption;
}

int32_t stripMargin(int32_t frameDigitWidth) { return 2 * std::max(3, (frameDigitWidth + 1) / 2); }

ButtonStrip::ButtonStrip(std::span<const int32_t> commandIds, int32_t captionStringId)
    : captionStringId_(captionStringId) {
  for (const int32_t id : commandIds) {
    if (id == 0) break;
    ids_.push_back(id);
  }
  // One slot more than there are items; it stays 0, which is why width() takes the maximum and not
  // the last element.
  rightEdges_.assign(ids_.size() + 1, 0);
  captions_.assign(ids_.size() + 1, std::string());
}

int32_t ButtonStrip::width() const {
  return rightEdges_.empty() ? 0 : *std::max_element(rightEdges_.begin(), rightEdges_.end());
}

int32_t ButtonStrip::commandId(int32_t index) const {
  return index >= 0 && index < count() ? ids_[static_cast<size_t>(index)] : 0;
}

std::vector<ComboPlacement> ButtonStrip::layout(std::string_view captionText, const StripMeasures& measures) {
  std::vector<ComboPlacement> combos;
  size_t pos = 0;
  int32_t x = 0;
  for (size_t i = 0; i < ids_.size(); ++i) {
    const int32_t id = ids_[i];
    if (id == kBarSeparator) {
      // A separator that follows no button (a bar starting with one) still
      // takes its gap.
      x += kSeparatorGap;
      rightEdges_[i] = x;
      continue;
    }
    // Combo places use up a token too, separators do not; once the text runs out, captions are
    // empty.
    captions_[i] = captionOfToken(nextToken(captionText, pos));
    int32_t width = 0;
    if (isComboPlace(id)) {
      width = measures.comboTextWidth(captions_[i]) + measures.rowHeight;
      combos.push_back({id, x, x + width});
      // The recorded edge ends one pixel short of the combo: text 40 and row height 22 at x = 0
      // give a combo from 0 to 62 and an edge of 61.
      width -= 2;
    } else {
      width = measures.textWidth(captions_[i]) + measures.margin;
    }
    x += width + 1;
    rightEdges_[i] = x;
    // A separator after an item is placed here and skipped by the loop: a button edge of 37 puts
    // the separator's at 44.
    if (i + 1 < ids_.size() && ids_[i + 1] == kBarSeparator) {
      x += kSeparatorGap;
      rightEdges_[++i] = x;
    }
  }
  return combos;
}

int32_t ButtonStrip::hitTest(int32_t x) const {
  if (x < 1) return -1;
  for (int32_t i = 0; i < count(); ++i) {
    // Edges run from left to right, so the first one beyond x belongs to the item under it.
    if (rightEdges_[static_cast<size_t>(i)] > x) {
      const int32_t id = ids_[static_cast<size_t>(i)];
      return id == kBarSeparator || isComboPlace(id) ? -1 : i;
    }
  }
  return -1;
}

Rect ButtonStrip::buttonRect(int32_t index) const {
  if (index < 0 || index >= count()) return Rect{0, 0, 0, height_ + 1};
  const int32_t left = index == 0 ? 0 : rightEdges_[static_cast<size_t>(index - 1)];
  const int32_t right = rightEdges_[static_cast<size_t>(index)] + 1;
  return Rect{left, 0, right - left, height_ + 1};
}

}  // namespace tamrix::gui
