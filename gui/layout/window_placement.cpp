/*
 * Computes where a new object window opens in the frame and what its caption says. A placement
 * starts from limits taken from the frame, sizes the window within them, and offsets it by
 * counters that the caller keeps between calls; the name functions decide how a caption shows its
 * name.
 */
#include "gui/layout/window_placement.h"
#include "platform/text/ascii_case.h"

#include <algorithm>
#include <cctype>

namespace tamrix::gui {

Rect initialPlacement(const PlacementMetrics& m, int32_t widthHint, CascadeCounters& cascade) {
  const int32_t c = m.captionHeight + 2 * m.sizingFrameHeight;
  const int32_t t = m.commandStrip;
  const int32_t w = m.tableCharWidth;
  const int32_t h0 = m.frameClient.height;
  int32_t heightLimit = 0;
  int32_t widthLimit = 0;
  if (m.frameIconic) {
    heightLimit = std::min(10 * c, 7 * c + t);
    widthLimit = 70 * m.frameDigitWidth;
  } else {
    heightLimit = std::max(5 * c, h0 - m.captionHeight - 2);
    widthLimit = std::max(m.frameClient.width, 40 * m.frameDigitWidth);
  }
  int32_t a = widthHint > 0 ? widthHint : m.verticalScrollBarWidth + 62 * w;
  a += std::max(2 * m.sizingFrameWidth, w);
  // Keeps the height between 5c + 20w and 6c + 34w, even when the frame offers less or more.
  const int32_t h = c + std::max(4 * c + 20 * w, std::min(5 * c + 34 * w, heightLimit - t - c));

  // A quarter step; the counters advance by 4. With frame 4 and caption 20, u is 6, so x goes from
  // 7 to 31.
  const int32_t u = (m.sizingFrameHeight + m.captionHeight) / 4;
  int32_t x = cascade.x * u + 1;
  if (a + x > widthLimit) {
    cascade.x = 0;
    x = 1;
  }
  int32_t y = cascade.y * u + 1;
  if (y + h + t > heightLimit) {
    cascade.y = 0;
    y = 1;
  }
  // Also runs after a restart, so the window following one at 1 opens at 4u + 1.
  cascade.x += 4;
  cascade.y += 4;

  Rect r{x, y + t, std::min(widthLimit - x, a), h};
  if (r.y + h > h0) r.y = std::max(h0 - h, 2 * c);
  return r;
}

Rect keepInsideClient(Rect rect, int32_t clientHeight) {
  if (rect.y + rect.height > clientHeight) rect.y = std::max(0, clientHeight - rect.height);
  return rect;
}

bool isUntitledName(std::string_view name) {
  if (name.empty()) return true;
  constexpr std::string_view kUntitled = "UNTITLED";
  if (name.size() != kUntitled.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (textchars::asciiUpper(name[i]) != kUntitled[i]) return false;
  }
  return true;
}

bool isPathName(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

// "TABLE" and "Sales" give "Table - (sales)".
std::string captionText(std::string_view typeText, std::string_view name, bool untitled) {
  std::string prefix(typeText);
  for (char& ch : prefix) ch = textchars::asciiLower(ch);
  if (!prefix.empty()) prefix[0] = textchars::asciiUpper(prefix[0]);
  std::string shown = untitled ? std::string("Untitled") : std::string(name);
  // A path keeps its case: another case names another file here.
  if (!isPathName(shown)) {
    for (char& ch : shown) ch = textchars::asciiLower(ch);
  }
  return prefix + " - (" + shown + ")";
}

std::string withoutMacwSuffix(std::string_view path) {
  constexpr std::string_view kSuffix = "macw";
  if (path.size() >= kSuffix.size() && path.substr(path.size() - kSuffix.size()) == kSuffix)
    path.remove_suffix(kSuffix.size());
  return std::string(path);
}

}  // namespace tamrix::gui
