#include "gui/layout/message_layout.h"

#include <algorithm>

#include "runtime/text/text_helpers.h"

namespace tamrix::gui {
namespace {

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Where a long line may break besides a blank.
bool isBreakPunctuation(char c) {
  switch (c) {
    case '.':
    case '*':
    case '+':
    case '-':
    case '^':
    case '(':
    case ')':
    case '/':
    case '\\': return true;
    default: return false;
  }
}

// A break comes after a blank, ")" or ".", and before the other marks.
bool breaksAfter(char c) { return isBlankOrControl(c) || c == ')' || c == '.'; }

int32_t widthOf(std::string_view line, size_t k, const TextWidth& measure) {
  return measure(trimmedRightView(line.substr(0, k), BlankSet::kUpToSpace));
}

// How many characters an overflow of `pixels` stands for, at least one.
size_t overflowChars(int32_t pixels, int32_t charHeight) {
  return static_cast<size_t>(std::max(1, pixels / std::max(1, charHeight)));
}

// The break at a blank: the last one whose piece fits; 0 when none does.
size_t blankBreak(std::string_view line, size_t estimate, int32_t wrapWidth, int32_t charHeight,
                  const TextWidth& measure) {
  size_t k = estimate;
  for (;;) {
    while (k > 0 && !isBlankOrControl(line[k - 1])) --k;
    if (k == 0) return 0;
    const int32_t width = widthOf(line, k, measure);
    if (width <= wrapWidth) return k;
    const size_t back = overflowChars(width - wrapWidth, charHeight);
    if (back >= k) return 0;
    k -= back;
  }
}

// The break at punctuation: one whose piece fits and fills more than two
// thirds of the width; 0 when there is none.
size_t punctuationBreak(std::string_view line, size_t estimate, int32_t wrapWidth, int32_t charHeight,
                        const TextWidth& measure) {
  size_t from = estimate;
  while (from > 0) {
    size_t q = from;
    while (q > 0 && !isBlankOrControl(line[q - 1]) && !isBreakPunctuation(line[q - 1])) --q;
    if (q == 0) return 0;
    const char mark = line[q - 1];
    const size_t k = breaksAfter(mark) ? q : q - 1;
    if (k == 0) return 0;
    const int32_t width = widthOf(line, k, measure);
    if (width > wrapWidth) {
      const size_t back = overflowChars(width - wrapWidth, charHeight);
      from = back >= q ? 0 : std::min(q - 1, k - std::min(k, back));
      continue;
    }
    return 3 * width > 2 * wrapWidth ? k : 0;
  }
  return 0;
}

// As many characters as fit, at least one: for a line with no place to break.
size_t forcedBreak(std::string_view line, int32_t wrapWidth, const TextWidth& measure) {
  size_t k = 1;
  while (k < line.size() && measure(line.substr(0, k + 1)) <= wrapWidth) ++k;
  return k;
}

size_t chooseBreak(std::string_view line, int32_t lineWidth, int32_t wrapWidth, int32_t charHeight,
                   const TextWidth& measure) {
  const size_t back = overflowChars(lineWidth - wrapWidth, charHeight);
  const size_t estimate = back >= line.size() ? 1 : line.size() - back;
  const size_t atBlank = blankBreak(line, estimate, wrapWidth, charHeight, measure);
  if (atBlank > 0 && 4 * widthOf(line, atBlank, measure) >= 3 * wrapWidth) return atBlank;
  const size_t atMark = punctuationBreak(line, estimate, wrapWidth, charHeight, measure);
  if (atMark > 0) return atMark;
  return atBlank > 0 ? atBlank : forcedBreak(line, wrapWidth, measure);
}

}  // namespace

std::string normaliseMessageText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += '\n';
      const char partner = c == '\r' ? '\n' : '\r';
      if (i + 1 < text.size() && text[i + 1] == partner) ++i;
      continue;
    }
    out += c;
  }
  while (!out.empty() && isBlankOrControl(out.back())) out.pop_back();
  return out;
}

int32_t messageLineLimit(int32_t charHeight) { return charHeight <= 13 ? 350 : 400; }

int32_t messageWrapWidth(size_t textLength, int32_t charHeight) {
  const int32_t width = textLength > 400 ? 360 : 300;
  return charHeight > 13 ? width * charHeight / 14 : width;
}

FittedMessage fitMessageText(std::string_view normalised, int32_t lineLimit, int32_t wrapWidth,
                             int32_t charHeight, const TextWidth& measure) {
  FittedMessage fitted;
  size_t at = 0;
  while (fitted.lineCount < kMaxMessageLines) {
    const size_t end = std::min(normalised.find('\n', at), normalised.size());
    fitted.width = std::max(fitted.width, measure(normalised.substr(at, end - at)));
    ++fitted.lineCount;
    if (end == normalised.size()) break;
    at = end + 1;
  }
  if (fitted.width < lineLimit) {
    fitted.text = normalised;
    return fitted;
  }

  fitted = {};
  at = 0;
  while (at <= normalised.size()) {
    if (fitted.lineCount == kMaxMessageLines) {
      fitted.text.append(normalised.substr(at));
      break;
    }
    const size_t end = std::min(normalised.find('\n', at), normalised.size());
    const std::string_view line = normalised.substr(at, end - at);
    const int32_t width = measure(line);
    ++fitted.lineCount;
    if (width <= wrapWidth) {
      fitted.width = std::max(fitted.width, width);
      fitted.text.append(line);
      if (end == normalised.size()) break;
      fitted.text += '\n';
      at = end + 1;
      continue;
    }
    const size_t k = chooseBreak(line, width, wrapWidth, charHeight, measure);
    if (trimmedRightView(line.substr(k), BlankSet::kUpToSpace).empty()) {
      // Only blanks would go to the next line: the line fits as it is.
      fitted.width = std::max(fitted.width, std::min(wrapWidth, widthOf(line, line.size(), measure)));
      fitted.text.append(line);
      if (end == normalised.size()) break;
      fitted.text += '\n';
      at = end + 1;
      continue;
    }
    fitted.width = std::max(fitted.width, std::min(wrapWidth, widthOf(line, k, measure)));
    fitted.text.append(line.substr(0, k));
    fitted.text += '\n';
    at += k;
  }
  return fitted;
}

bool buttonsFormOneRow(std::span<const Rect> buttonsByLeft) {
  if (buttonsByLeft.empty()) return true;
  const Rect& first = buttonsByLeft.front();
  const int32_t middle = first.y + first.height / 2;
  return std::all_of(buttonsByLeft.begin(), buttonsByLeft.end(),
                     [middle](const Rect& b) { return middle >= b.top() && middle <= b.bottom(); });
}

MessageBoxLayout layoutMessageBox(const MessageBoxMetrics& m) {
  MessageBoxLayout out;
  const int32_t h = m.charHeight;
  const int32_t icon = m.hasIcon ? 1 : 0;
  const int32_t count = static_cast<int32_t>(m.buttons.size());
  const bool oneRow = buttonsFormOneRow(m.buttons);

  int32_t bw = 0;
  int32_t bh = 0;
  Rect bounds;
  if (count > 0) {
    int32_t left = m.buttons[0].left(), top = m.buttons[0].top();
    int32_t right = m.buttons[0].right(), bottom = m.buttons[0].bottom();
    for (const Rect& b : m.buttons) {
      if (b.width > bw) {
        bw = b.width;
        bh = b.height;
      }
      left = std::min(left, b.left());
      top = std::min(top, b.top());
      right = std::max(right, b.right());
      bottom = std::max(bottom, b.bottom());
    }
    bounds = {left, top, right - left, bottom - top};
  }

  const int32_t textHeight = std::max(12, h * m.lineCount);
  int32_t gap = 4 * h / 3 + (m.boxed ? 0 : 1);
  if (m.lineCount == 1) gap = std::max(gap, 26);
  if (m.lineCount == 2) gap = std::max(gap, 22);
  const int32_t boxHeight = 2 * gap + textHeight - h / 4;
  const int32_t margin = m.boxed ? h : 2;

  int32_t needed = oneRow ? bw * count + 5 : bounds.width;
  needed -= h + 42 * icon;
  const int32_t textWidth = std::max({m.textWidth, needed, 60});
  const int32_t indent = std::max(0, (textWidth - m.textWidth) / 2 - 12);
  const int32_t b = m.border;

  const int32_t textX = indent + 42 * icon + h + margin;
  const int32_t boxWidth = textWidth + 42 * icon + 2 * h;
  const int32_t dialogWidth = boxWidth + 2 * (margin + b) - 2;
  const int32_t rowHeight = oneRow ? bh : bounds.height;
  const int32_t dialogHeight =
      (m.boxed ? 0 : h) / 2 + rowHeight + m.captionHeight + 3 * margin + b + boxHeight + 1;
  const int32_t buttonGap = count <= 1 ? 0 : std::min((dialogWidth - count * bw) / (count + 5), bh / 2);
  const int32_t firstX = oneRow ? (dialogWidth - buttonGap * (count - 1) - count * bw + 1) / 2 - b
                                : (dialogWidth + bounds.left() - bounds.right()) / 2 - b;

  const int32_t textTop = margin + gap - 2;
  out.text = {textX, textTop, textWidth - indent + 8, h + textHeight - 2};
  if (m.boxed) out.groupBox = Rect{margin - 1, textTop - gap - 1, boxWidth, boxHeight};
  const int32_t iconX = 12 + margin - (m.boxed ? 0 : 3);
  const int32_t iconY = m.boxed || m.lineCount < 2 ? boxHeight / 2 + textTop - gap - 13 : iconX;
  out.icon = {iconX, iconY, 32, 32};

  const int32_t rowTop = boxHeight + textTop + margin - gap;
  for (int32_t k = 0; k < count; ++k) {
    const Rect& given = m.buttons[static_cast<size_t>(k)];
    if (oneRow) {
      out.buttons.push_back({firstX + k * (bw + buttonGap), rowTop, bw, bh});
    } else {
      out.buttons.push_back(
          {firstX + given.left() - bounds.left(), rowTop + given.top() - bounds.top(), given.width, bh});
    }
  }
  out.dialog = {dialogWidth, dialogHeight};
  return out;
}

}  // namespace tamrix::gui
