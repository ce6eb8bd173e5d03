/*
 * Walks the selected texts once, rejecting the whole set at the first one that breaks a limit, and
 * tests the averages from running totals at the end.
 */
#include "matrix/views/text_ids.h"

#include <string_view>

#include "matrix/views/strn_vector.h"

namespace tamrix {
namespace {

int32_t wordCount(std::string_view text) {
  int32_t words = 0;
  bool inWord = false;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank && !inWord) ++words;
    inWord = !blank;
  }
  return words;
}

}  // namespace

bool textsLookLikeIds(const StrnVector& texts, std::span<const int32_t> obs) {
  const auto n = static_cast<int32_t>(obs.empty() ? texts.count : static_cast<int32_t>(obs.size()));
  int64_t characters = 0, words = 0, counted = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = obs.empty() ? i : obs[static_cast<size_t>(i)];
    // One index out of range makes the answer false.
    if (k < 0 || k >= texts.count) return false;
    const std::string_view text = texts.textAt(k);
    if (text.empty()) continue;
    const int32_t w = wordCount(text);
    // A text of blanks alone is not empty but has no words, so it fails here.
    if (text.size() > 50 || w < 1 || w > 5) return false;
    characters += static_cast<int64_t>(text.size());
    words += w;
    ++counted;
  }
  // Multiplying avoids a division: lengths 40 and 20 pass, as 60 <= 30 * 2.
  return counted > 0 && characters <= 30 * counted && words <= 3 * counted;
}

}  // namespace tamrix
