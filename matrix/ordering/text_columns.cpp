// Small tests on fixed-width text columns: word counts, the longest text,
// and whether a column reads like labels.

#include <cctype>

#include "matrix/ordering/ranking.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"

namespace tamrix {
namespace {

inline constexpr int32_t kLabelMaxLength = 50;
inline constexpr int32_t kLabelMaxWords = 5;
inline constexpr int32_t kLabelMaxAverageLength = 30;
inline constexpr int32_t kLabelMaxAverageWords = 3;
inline constexpr int32_t kManyWords = 100;

// A word is counted at its first character, where a non-space follows a space or the start, so "
// ab  c " gives 2 and an empty or blank text 0.
int32_t wordsIn(std::string_view text) {
  int32_t words = 0;
  bool inWord = false;
  for (const char ch : text) {
    // std::isspace is undefined for negative values, which a plain char can hold for bytes above
    // 127.
    const bool space = std::isspace(static_cast<unsigned char>(ch)) != 0;
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}

}  // namespace

int32_t countTextWords(const StrnRef& text) { return wordsIn(text.view()); }

int32_t maxTextLength(const StrnVector& texts, const IntVector* idx) {
  const int32_t n = idx != nullptr ? idx->length : texts.count;
  int32_t longest = 0;
  for (int32_t i = 0; i < n; ++i) {
    const auto length = static_cast<int32_t>(texts.textAt(idx != nullptr ? (*idx)[i] : i).size());
    if (length > longest) longest = length;
  }
  return longest;
}

// emptyCount also picks the rule for empty texts: with null a single one rejects the column, else
// they are counted. It is written only when the answer is true.
bool looksLikeLabelColumn(const StrnVector& texts, const IntVector* idx, int32_t* emptyCount) {
  const int32_t n = idx != nullptr ? idx->length : texts.count;
  const auto textOf = [&](int32_t i) { return texts.textAt(idx != nullptr ? (*idx)[i] : i); };
  int32_t i = 0;
  int32_t empties = 0;
  if (emptyCount != nullptr) {
    while (i < n && textOf(i).empty()) ++i;
    empties = i;
  }
  int64_t totalLength = 0;
  int64_t totalWords = 0;
  int32_t counted = 0;
  for (; i < n; ++i) {
    const std::string_view text = textOf(i);
    if (static_cast<int32_t>(text.size()) > kLabelMaxLength) return false;
    if (text.empty()) {
      if (emptyCount == nullptr) return false;
      ++empties;
      // With 101 words so far, an empty text that brings the empties to 102 rejects the column; up
      // to 100 words no number of empties does.
      if (empties > totalWords && totalWords > kManyWords) return false;
      continue;
    }
    const int32_t words = wordsIn(text);
    if (words > kLabelMaxWords) return false;
    totalLength += static_cast<int64_t>(text.size());
    totalWords += words;
    ++counted;
  }
  // The averages leave out empty texts; with none counted there is no division and the column
  // passes. Lengths 20, 30 and 46 average 32 and fail.
  if (counted > 0) {
    const double d = counted;
    if (static_cast<double>(totalLength) / d > kLabelMaxAverageLength) return false;
    if (static_cast<double>(totalWords) / d > kLabelMaxAverageWords) return false;
  }
  if (emptyCount != nullptr) *emptyCount = empties;
  return true;
}

}  // namespace tamrix
