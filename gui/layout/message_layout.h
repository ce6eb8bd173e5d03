#pragma once
// The layout of the program's message boxes, recomputed for each text: the
// text's line ends made uniform, long lines wrapped at blanks or punctuation,
// and the places of the text, its group box, the sign and the buttons worked
// out from the text's size and the character height of its font. Written
// without widgets; text is measured through a callback, so the box that
// draws the text measures it with the same font.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

// The width in pixels of a piece of text in the box's font.
using TextWidth = std::function<int32_t(std::string_view)>;

// Lines beyond this many are neither measured nor wrapped; the box is sized
// for this many.
inline constexpr int32_t kMaxMessageLines = 20;

// CR, CR LF, LF and LF CR each become one line feed; blanks at the end go.
std::string normaliseMessageText(std::string_view text);

// The widest line a text may keep unwrapped in the standard layout: 350
// pixels for fonts whose "X" is at most 13 pixels high, else 400.
int32_t messageLineLimit(int32_t charHeight);
// The width long lines are wrapped to in the standard layout: 300 pixels, or
// 360 for texts of more than 400 characters, scaled by charHeight / 14 for
// fonts taller than 13 pixels.
int32_t messageWrapWidth(size_t textLength, int32_t charHeight);

struct FittedMessage {
  std::string text;       // with the line feeds the wrapping inserted
  int32_t lineCount = 0;  // lines measured, at most kMaxMessageLines
  int32_t width = 0;      // the widest measured line
};

// The text as the box shows it: kept as it is when its widest line is below
// `lineLimit`, else its lines wrapped to `wrapWidth`.
FittedMessage fitMessageText(std::string_view normalised, int32_t lineLimit, int32_t wrapWidth,
                             int32_t charHeight, const TextWidth& measure);

// What the layout needs to know of the box and its fitted text.
struct MessageBoxMetrics {
  int32_t charHeight = 13;  // h: the height of "X" in the text's font
  int32_t lineCount = 1;    // N
  int32_t textWidth = 0;    // W
  bool hasIcon = true;
  bool boxed = true;
  // The template's buttons, sorted by left edge.
  std::vector<Rect> buttons;
  // Half the difference between the window's width and its client width,
  // and the caption's height; both 0 for a box measured by its client area.
  int32_t border = 0;
  int32_t captionHeight = 0;
};

struct MessageBoxLayout {
  Rect text;
  std::optional<Rect> groupBox;  // none: hidden
  Rect icon;
  std::vector<Rect> buttons;  // in the order given
  Size dialog;
};

// Whether buttons form one row: the vertical middle of the leftmost lies
// within the top and bottom of every other.
bool buttonsFormOneRow(std::span<const Rect> buttonsByLeft);

// The standard layout of a box with a group box and at least one button.
MessageBoxLayout layoutMessageBox(const MessageBoxMetrics& metrics);

}  // namespace tamrix::gui
