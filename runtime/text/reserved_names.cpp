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

// Each word's letters packed into one number, the first in the lowest
// byte, and for each first letter where its words start in the list: a name
// of a length some word of its letter has is compared with those few words
// a number at a time.
constexpr size_t kLongestWord = 8;
static_assert(std::all_of(kReservedWords.begin(), kReservedWords.end(),
                          [](std::string_view word) { return word.size() <= kLongestWord; }));

constexpr uint64_t packedLetters(std::string_view text) {
  uint64_t packed = 0;
  for (size_t i = 0; i < text.size(); ++i) packed |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return packed;
}

constexpr std::array<uint64_t, kReservedWords.size()> kPackedWords = [] {
  std::array<uint64_t, kReservedWords.size()> packed{};
  for (size_t i = 0; i < kReservedWords.size(); ++i) packed[i] = packedLetters(kReservedWords[i]);
  return packed;
}();

constexpr std::array<uint8_t, 27> kFirstWordOfLetter = [] {
  std::array<uint8_t, 27> first{};
  for (size_t letter = 0; letter <= 26; ++letter) {
    size_t i = 0;
    while (i < kReservedWords.size() && static_cast<size_t>(kReservedWords[i].front() - 'A') < letter) ++i;
    first[letter] = static_cast<uint8_t>(i);
  }
  return first;
}();

bool isReservedWord(std::string_view n) {
  if (n.empty() || n.size() >= 16 || n.front() < 'A' || n.front() > 'Z') return false;
  const auto letter = static_cast<size_t>(n.front() - 'A');
  // No word is longer than kLongestWord: a length no word of the letter
  // has is none of them.
  if ((kLengthsByFirstLetter[letter] & (1U << n.size())) == 0) return false;
  const uint64_t packed = packedLetters(n);
  for (size_t i = kFirstWordOfLetter[letter]; i < kFirstWordOfLetter[letter + 1]; ++i) {
    if (kPackedWords[i] == packed) return true;
  }
  return false;
}

}  // namespace

bool isReservedName(std::string_view name, bool extended) {
  if (isReservedWord(name)) return true;
  return extended && (name == "C" || name == kResidName);
}

bool isReservedName(const vstring& name, bool extended) { return isReservedName(name.view(), extended); }

}  // namespace tamrix
