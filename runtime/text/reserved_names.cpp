#include "runtime/text/reserved_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/global_texts.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// In byte order: every name is looked up here as it is taken.
constexpr std::array<std::string_view, 32> kReservedWords = {
    "ABS", "AND", "AR",  "CNORM", "COM1", "COM2", "CON", "COS", "D",   "DLOG", "DNORM",
    "ELSE", "ENDIF", "EXP", "GARCH", "LOG", "LOGIT", "LPT1", "LPT2", "MA",  "NA",  "NOT",
    "NRND", "OR",  "PRN", "RND",   "SAR",  "SIN",  "SMA", "SQR", "THEN", "UNTITLED"};
static_assert(std::is_sorted(kReservedWords.begin(), kReservedWords.end()));

// For each first letter, the lengths of the words that begin with it (bit n
// for n letters): most names are told apart from every word by those two.
constexpr std::array<uint16_t, 26> kLengthsByFirstLetter = [] {
  std::array<uint16_t, 26> lengths{};
  for (const std::string_view word : kReservedWords) {
    uint16_t& bits = lengths[static_cast<size_t>(word.front() - 'A')];
    bits = static_cast<uint16_t>(bits | (1U << word.size()));
  }
  return lengths;
}();

bool isReservedWord(std::string_view n) {
  if (n.empty() || n.size() >= 16 || n.front() < 'A' || n.front() > 'Z') return false;
  if ((kLengthsByFirstLetter[static_cast<size_t>(n.front() - 'A')] & (1U << n.size())) == 0) return false;
  return std::binary_search(kReservedWords.begin(), kReservedWords.end(), n);
}

}  // namespace

bool isReservedName(const vstring& name, bool extended) {
  const std::string_view n = name.view();
  if (isReservedWord(n)) return true;
  return extended && (n == "C" || n == kResidName);
}

}  // namespace tamrix
