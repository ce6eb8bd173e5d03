#pragma once
// The lines of a program run's own log, end to end, with what repeats kept
// as counts: a line written again at once counts as a repeat of it, and a
// stretch of up to kLongestRunLogCycle lines written again and again (a loop
// of several statements, each reporting once a pass) as repeats of that
// stretch. A long loop's log takes the room of one pass.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

inline constexpr size_t kLongestRunLogCycle = 16;

class RunLog {
 public:
  // Writes the line `times` times.
  void append(std::string_view text, size_t times = 1);
  // Writes the lines in their order, `passes` times over.
  void appendPasses(std::span<const std::string_view> texts, size_t passes);
  // Every line in the order written.
  std::vector<std::string> lines() const;
  void clear();
  // The lines kept, counting a line and its repeats once and a stretch and
  // its repeats once.
  size_t keptLines() const { return lines_.size(); }

 private:
  struct Line {
    size_t end = 0;  // where its text ends in text_
    size_t repeats = 1;
  };
  // The `length` lines before line `end` written `times` more times after them.
  struct Cycle {
    size_t end = 0;
    size_t length = 0;
    size_t times = 0;
  };
  std::string_view textOf(size_t line) const;
  // The first line after the last cycle: no line before it takes repeats.
  size_t base() const { return cycles_.empty() ? 0 : cycles_.back().end; }
  void appendLine(std::string_view text, size_t times);
  // Ends the open cycle: the part of a repetition matched so far becomes lines.
  void closeCycle();
  // Makes the last stretch of lines a cycle when it repeats the one before it.
  void foldCycle();

  std::string text_;
  std::vector<Line> lines_;
  std::vector<Cycle> cycles_;
  // The hashes of the last lines, by their number: the search for a stretch
  // compares them first, since most lines differ. It looks at lines after
  // the last cycle alone, which were all written since the cycle began.
  std::array<size_t, 2 * kLongestRunLogCycle> recentHashes_{};
  // The last cycle is open while nothing has been written after it but the
  // start of another repetition: its line at_, written count_ times so far.
  bool open_ = false;
  size_t at_ = 0;
  size_t count_ = 0;
};

}  // namespace tamrix
