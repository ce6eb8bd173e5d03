#pragma once
// The arithmetic of the owner-drawn object list: its metrics from the font,
// the two layouts (one object per row with description columns, or names
// flowing down columns) with their scroll ranges, the hit test, names cut to
// their cells, the key moves with type-ahead by first letter, and the
// pictures of the object types. Widgets call these; they take measures as
// callbacks so that their rules are tested with a fixed width per character.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::listpane {

// The text whose average character width sizes the name columns.
inline constexpr std::string_view kSampleText = "abcdefghijklmnopqrstuvwxyz12345677890wmwm__$aeiou";
// What a point gives outside every row.
inline constexpr int32_t kNoHit = -99;
// Pixels from a cell's left edge to the name (the picture and its margins).
inline constexpr int32_t kLabelIndent = 23;
inline constexpr int32_t kTextIndent = 21;
// The timers of the pane.
inline constexpr int32_t kTabTimer = 990;
inline constexpr int32_t kAutoScrollTimer = 991;
inline constexpr int32_t kHoverTimer = 992;
inline constexpr int32_t kRelayoutTimer = 993;
inline constexpr int32_t kAutoScrollMs = 60;
inline constexpr int32_t kHoverMs = 640;
// Option bit of the owner: presses on labels and selected objects start no
// drag selection, so that objects can be dragged out.
inline constexpr uint32_t kDragOutOption = 4;

using Measure = std::function<int32_t(std::string_view text)>;

struct Metrics {
  int32_t rowHeight = 14;
  // Pixels the text is moved down (negative: up) inside its row.
  int32_t textOffset = 0;
  int32_t iconOffset = 1;
  int32_t topMargin = 0;
  int32_t tabWidth = 0;
  int32_t columnWidth = 0;
};

// The width a name column of `nameWidth` average characters takes: the
// sample's average width (upper-cased unless names show in lower case)
// times the count, truncated, plus the picture's room.
int32_t columnWidthFor(const Measure& measure, bool lowerCase, int32_t nameWidth);

// `fontHeight` and `internalLeading` as the font reports them; `spacing` is
// the small spacing the program's screen font carries.
Metrics computeMetrics(int32_t fontHeight, int32_t internalLeading, int32_t headerRows, int32_t spacing,
                       const Measure& measure, bool lowerCase, int32_t nameWidth);

struct Layout {
  bool details = true;
  int32_t count = 0;
  int32_t rowsPerColumn = 1;
  int32_t columns = 0;
  int32_t rangeX = 0;
  int32_t rangeY = 0;
  int32_t visibleColumns = 1;
};

Layout computeLayout(int32_t count, int32_t clientWidth, int32_t clientHeight, const Metrics& metrics, bool details);

// The first and last index in view at the scroll position.
struct Visible {
  int32_t first = 0;
  int32_t last = 0;
};
Visible visibleIndexes(const Layout& layout, const Metrics& metrics, int32_t clientWidth, int32_t posX, int32_t posY);

// The index under a point: ~(y / row height) in the header (a negative row
// number), kNoHit outside the rows, else the index in the list.
int32_t hitTest(const Layout& layout, const Metrics& metrics, int32_t clientHeight, int32_t posX, int32_t posY,
                int32_t x, int32_t y);
// Whether x lies on the label of the object at `index`: within the indent
// and the width of its text from its cell's left edge.
bool isOnLabel(const Layout& layout, const Metrics& metrics, int32_t posX, int32_t index, int32_t x,
               int32_t labelWidth);
// The left edge and top of the cell of an index.
struct Cell {
  int32_t left = 0;
  int32_t top = 0;
};
Cell cellOf(const Layout& layout, const Metrics& metrics, int32_t posX, int32_t posY, int32_t index);

// A name cut to `available` pixels and ended with " .." (the column layout);
// the ending moves left while the result is still too wide.
std::string cutWithEllipsis(std::string_view name, int32_t available, const Measure& measure);
// A quoted description (ending in a double quote) shortened to `available`
// pixels less its ending, trailing points and blanks dropped, then " ..\"".
std::string shortenQuoted(std::string_view name, int32_t available, const Measure& measure);

// The keys the list moves on.
enum class Key : int32_t { Enter, Space, PageUp, PageDown, Home, End, Up, Down, Left, Right, Letter };

// The object a key moves to from `current` (-1 for none) among `names`;
// nothing when the key finds none (a letter no name begins with after and
// before the current one: the pane beeps).
std::optional<int32_t> keyTarget(Key key, char letter, int32_t current, const std::vector<std::string>& names,
                                 const Layout& layout);

// The picture resource of an object type; empty for type 205 (none).
std::string_view objectTypeIcon(int32_t typeCode);

// The hover text of an object: its type name with only the first letter
// upper-cased, ": " and its name.
std::string hoverText(std::string_view typeName, std::string_view name);

}  // namespace tamrix::listpane
