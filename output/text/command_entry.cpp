/*
 * Keeps the list of executed commands and works out what Enter does to the command window's text.
 * The history is a deque with the newest entry first and a browse position, where -1 means that
 * nothing is recalled; adding an entry resets it. Enter first trims old text, then finds the line
 * around the caret, and last makes sure that the text ends with the command and a line end. Both
 * halves work on strings alone, so the caller has to show the result and run the command.
 */
#include "output/text/command_entry.h"

#include <algorithm>

#include "platform/text/code_page.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

size_t lastLineStart(std::string_view text) {
  const size_t at = text.rfind('\n');
  return at == std::string_view::npos ? 0 : at + 1;
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the line ends before the position, which gives a line index from 0.
int32_t lineIndexAt(std::string_view text, size_t position) {
  return static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(position, text.size())), '\n'));
}

}  // namespace

void CommandHistory::add(std::string_view text) {
  browse_ = -1;
  if (text.empty()) return;
  if (noDuplicates_) {
    const std::string wanted = asciiUpperCopy(text);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      // The comparison ignores ASCII case, and the older spelling is what moves to the front: with
      // "Show x" stored, adding "SHOW X" keeps "Show x".
      if (asciiUpperCopy(*it) != wanted) continue;
      std::string kept = std::move(*it);
      entries_.erase(it);
      entries_.push_front(std::move(kept));
      return;
    }
  }
  if (count() >= maxEntries_ && !entries_.empty()) entries_.pop_back();
  entries_.emplace_front(text);
}

std::optional<std::string> CommandHistory::older() {
  if (entries_.empty()) return std::nullopt;
  if (browse_ < 0) {
    // With two entries, repeated calls give entry 0, then 1, then 1 again.
    browse_ = 0;
  } else if (browse_ + 1 < count()) {
    ++browse_;
  }
  return entries_[static_cast<size_t>(browse_)];
}

std::optional<std::string> CommandHistory::newer() {
  if (browse_ <= 0) {
    // Back to -1, so the next call of older() starts with the newest entry again.
    browse_ = -1;
    return std::nullopt;
  }
  --browse_;
  return entries_[static_cast<size_t>(browse_)];
}

std::optional<std::string> CommandHistory::entry(int32_t index) const {
  if (index < 0 || index >= count()) return std::nullopt;
  return entries_[static_cast<size_t>(index)];
}

CommandEntry enterCommand(std::string text, int32_t caret) {
  caret = std::clamp(caret, 0, static_cast<int32_t>(text.size()));
  // About 24 KB stay before the last line.
  int64_t excess = static_cast<int64_t>(lastLineStart(text)) - kCommandWindowKeep;
  // Cuts fall between characters of a text kept as UTF-8.
  const bool utf8 = platform::isUtf8ProgramText(text);
  while (utf8 && excess > 0 && isContinuationByte(text[static_cast<size_t>(excess)])) ++excess;
  // A last line starting at 30000 makes the excess 5424, and a caret at 30010 moves to 24586.
  // Skipping continuation bytes cannot run into the last line, because the line end before it
  // stops the loop.
  if (excess > 0) {
    text.erase(0, static_cast<size_t>(excess));
    caret = std::max<int32_t>(0, caret - static_cast<int32_t>(excess));
  }
  // The search starts one before the caret, so a line end right at the caret closes the line
  // instead of starting it: in "ab\ncd" with the caret at 2, the command is "ab".
  const size_t before = text.rfind('\n', caret > 0 ? static_cast<size_t>(caret - 1) : std::string::npos);
  const size_t start = caret == 0 || before == std::string::npos ? 0 : before + 1;
  const size_t end = std::min(text.find('\n', static_cast<size_t>(caret)), text.size());
  CommandEntry out;
  size_t length = std::min(end - start, static_cast<size_t>(kLongestCommand));
  while (utf8 && length > 0 && start + length < text.size() && isContinuationByte(text[start + length])) --length;
  out.command = text.substr(start, length);
  // Both indices are taken before a line end is added, and the test below relies on that. In
  // "a\nb\nc", running "b" appends a copy; in "a\nb\n" it does not, since "b" is already the last
  // line with text.
  const int32_t last = lineIndexAt(text, text.size());
  const int32_t commandLine = lineIndexAt(text, end);
  const bool lastHoldsText = lastLineStart(text) < text.size();
  if (lastHoldsText) text += '\n';
  if (commandLine < last - 1 || (commandLine == last - 1 && lastHoldsText)) {
    // A command run from higher up is copied to the bottom.
    text += out.command + '\n';
  }
  out.caret = static_cast<int32_t>(text.size());
  out.text = std::move(text);
  return out;
}

}  // namespace tamrix
