#include "lang/program/run_log.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

namespace tamrix {

std::string_view RunLog::textOf(size_t line) const {
  const size_t start = line == 0 ? 0 : lines_[line - 1].end;
  return std::string_view(text_).substr(start, lines_[line].end - start);
}

void RunLog::append(std::string_view text, size_t times) {
  while (times > 0) {
    if (!open_) {
      appendLine(text, times);
      foldCycle();
      return;
    }
    Cycle& cycle = cycles_.back();
    const size_t line = cycle.end - cycle.length + at_;
    if (textOf(line) != text) {
      closeCycle();
      continue;
    }
    const size_t taken = std::min(times, lines_[line].repeats - count_);
    count_ += taken;
    times -= taken;
    if (count_ == lines_[line].repeats) {
      count_ = 0;
      if (++at_ == cycle.length) {
        at_ = 0;
        ++cycle.times;
      }
    }
  }
}

void RunLog::appendPasses(std::span<const std::string_view> texts, size_t passes) {
  // One line written `passes` times over, at once.
  if (texts.size() == 1) {
    append(texts[0], passes);
    return;
  }
  for (; passes > 0; --passes) {
    if (open_) {
      // When a pass of the lines takes the open cycle from where it stands
      // round to the same place, the passes left are repetitions of it.
      const Cycle& cycle = cycles_.back();
      const size_t first = cycle.end - cycle.length;
      size_t at = at_;
      size_t count = count_;
      size_t rounds = 0;
      bool matched = true;
      for (const std::string_view text : texts) {
        if (textOf(first + at) != text) {
          matched = false;
          break;
        }
        if (++count == lines_[first + at].repeats) {
          count = 0;
          if (++at == cycle.length) {
            at = 0;
            ++rounds;
          }
        }
      }
      if (matched && at == at_ && count == count_) {
        cycles_.back().times += rounds * passes;
        return;
      }
    }
    for (const std::string_view text : texts) append(text);
  }
}

void RunLog::appendLine(std::string_view text, size_t times) {
  if (lines_.size() > base() && textOf(lines_.size() - 1) == text) {
    lines_.back().repeats += times;
    return;
  }
  recentHashes_[lines_.size() % recentHashes_.size()] = std::hash<std::string_view>{}(text);
  text_.append(text);
  lines_.push_back({text_.size(), times});
}

void RunLog::closeCycle() {
  open_ = false;
  const Cycle cycle = cycles_.back();
  const size_t first = cycle.end - cycle.length;
  // The lines' texts are copied out first: appending moves text_.
  std::vector<std::pair<std::string, size_t>> matched;
  for (size_t k = 0; k < at_; ++k) matched.emplace_back(textOf(first + k), lines_[first + k].repeats);
  if (count_ > 0) matched.emplace_back(textOf(first + at_), count_);
  at_ = 0;
  count_ = 0;
  // Adjacent lines of a stretch differ, so none of these merges with another.
  for (const auto& [text, repeats] : matched) appendLine(text, repeats);
}

void RunLog::foldCycle() {
  const size_t n = lines_.size();
  const size_t from = base();
  const auto hashOf = [this](size_t line) { return recentHashes_[line % recentHashes_.size()]; };
  // The stretches whose last line may match the new one, by its hash, in
  // one sweep: most lines match none.
  const size_t longest = std::min(kLongestRunLogCycle, (n - from) / 2);
  if (longest < 2) return;
  const size_t last = hashOf(n - 1);
  uint32_t candidates = 0;
  for (size_t k = 2; k <= longest; ++k) candidates |= static_cast<uint32_t>(hashOf(n - 1 - k) == last) << k;
  static_assert(kLongestRunLogCycle < 32);
  for (; candidates != 0; candidates &= candidates - 1) {
    const auto k = static_cast<size_t>(std::countr_zero(candidates));
    // The hashes first: a line that comes back each pass (a statement's
    // report) matches its own earlier copies, and the lines between decide.
    bool same = true;
    for (size_t j = 2; j <= k && same; ++j) same = hashOf(n - j) == hashOf(n - k - j);
    for (size_t j = 1; j <= k && same; ++j) {
      const size_t a = n - j;
      const size_t b = n - k - j;
      same = lines_[a].repeats == lines_[b].repeats && textOf(a) == textOf(b);
    }
    if (!same) continue;
    lines_.resize(n - k);
    text_.resize(lines_.back().end);
    cycles_.push_back({n - k, k, 1});
    open_ = true;
    return;
  }
}

std::vector<std::string> RunLog::lines() const {
  std::vector<std::string> out;
  const auto put = [&](size_t line, size_t times) { out.insert(out.end(), times, std::string(textOf(line))); };
  size_t next = 0;  // the next cycle
  for (size_t i = 0; i < lines_.size(); ++i) {
    put(i, lines_[i].repeats);
    for (; next < cycles_.size() && cycles_[next].end == i + 1; ++next) {
      const Cycle& c = cycles_[next];
      for (size_t t = 0; t < c.times; ++t) {
        for (size_t k = c.end - c.length; k < c.end; ++k) put(k, lines_[k].repeats);
      }
    }
  }
  if (open_) {
    const Cycle& c = cycles_.back();
    for (size_t k = 0; k < at_; ++k) put(c.end - c.length + k, lines_[c.end - c.length + k].repeats);
    if (count_ > 0) put(c.end - c.length + at_, count_);
  }
  return out;
}

void RunLog::clear() {
  text_.clear();
  lines_.clear();
  cycles_.clear();
  open_ = false;
  at_ = 0;
  count_ = 0;
}

}  // namespace tamrix
