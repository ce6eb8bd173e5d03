#pragma once
// The command window's rules that need no widget: the history of executed
// commands, recalled with Ctrl+Up and Ctrl+Down, and what Enter does to the
// window's text (lines end with LF): which command runs, the text cut before
// the last line, the command copied to the end when it was run from higher
// up.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix {

// The window keeps this many characters before its last line.
inline constexpr int32_t kCommandWindowKeep = 24576;
// A command runs at most this many characters of its line.
inline constexpr int32_t kLongestCommand = 4000;

class CommandHistory {
 public:
  explicit CommandHistory(int32_t maxEntries = 30, bool noDuplicates = false)
      : maxEntries_(maxEntries), noDuplicates_(noDuplicates) {}

  // An empty text is not added; the oldest goes when the history is full.
  void add(std::string_view text);
  // The next older entry (the newest first; it stays on the oldest), and the
  // next newer one (nothing past the newest).
  std::optional<std::string> older();
  std::optional<std::string> newer();
  // Forgets the entry last recalled.
  void stopBrowsing() { browse_ = -1; }

  int32_t count() const { return static_cast<int32_t>(entries_.size()); }
  // Entry `index`, newest first; nothing outside the list.
  std::optional<std::string> entry(int32_t index) const;

 private:
  int32_t maxEntries_;
  bool noDuplicates_;
  std::deque<std::string> entries_;  // newest first
  int32_t browse_ = -1;
};

struct CommandEntry {
  std::string text;     // the window's text afterwards
  std::string command;  // what runs; empty for nothing
  int32_t caret = 0;    // the caret afterwards: the end of the text
};

// Enter at `caret` in the window's text.
CommandEntry enterCommand(std::string text, int32_t caret);

}  // namespace tamrix
