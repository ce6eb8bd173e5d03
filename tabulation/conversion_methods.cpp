/*
 * Builds a constant table of methods from the .def rows and scans it in order for a word or a
 * letter, so the first matching row wins. Text of letters is parsed through the letter lookup,
 * merging each row's bits into one code, while contractions come from a second table derived at
 * compile time.
 */
#include "tabulation/conversion_methods.h"

#include <array>

#include "runtime/text/text_helpers.h"
#include "tabulation/contraction.h"
#include "tabulation/series_transfer.h"

namespace tamrix {
namespace {

constexpr ConversionMethod kMethods[] = {
#define CONVERSION(word1, word2, word3, letter, bits, contraction, expansion) \
  {{word1, word2, word3}, (letter)[0], bits, contraction, expansion},
#include "tabulation/conversion_methods.def"
};

int16_t fieldOf(int16_t bits) {
  if ((bits & kConversionHighToLowBits) != 0) return kConversionHighToLowBits;
  if ((bits & kConversionLowToHighBits) != 0) return kConversionLowToHighBits;
  return kConversionNABit;
}

}  // namespace

std::span<const ConversionMethod> conversionMethods() { return kMethods; }

const ConversionMethod* conversionMethodOfWord(std::string_view word) {
  if (word.empty()) return nullptr;
  for (const ConversionMethod& m : kMethods)
    for (std::string_view w : m.words)
      if (!w.empty() && asciiEqualsNoCase(w, word)) return &m;
  return nullptr;
}

const ConversionMethod* conversionMethodOfLetter(char letter) {
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  // Rows without a letter hold '\0', so this character could otherwise match one of them.
  if (upper == '\0') return nullptr;
  for (const ConversionMethod& m : kMethods)
    if (m.letter == upper) return &m;
  return nullptr;
}

namespace {

// The contraction of each high-to-low method 0 to 15 as the table gives it
// (the first lettered method of that code), -1 for none: asked for every
// series a fetch or a link converts.
constexpr std::array<int32_t, 16> kContractionOfMethod = [] {
  std::array<int32_t, 16> out{};
  out.fill(-1);
  for (int32_t method = 15; method >= 1; --method) {
    for (const ConversionMethod& m : kMethods) {
      // The whole code is compared, so a row that also sets bits outside 0 to 3 does not count.
      if (m.letter != '\0' && m.conversion == method) {
        out[static_cast<size_t>(method)] = m.contraction;
        break;
      }
    }
  }
  return out;
}();

}  // namespace

int32_t contractionOfHighToLowMethod(int32_t method) {
  if (method < 1 || method > 15) return -1;
  return kContractionOfMethod[static_cast<size_t>(method)];
}

bool conversionCodeOfLetters(std::string_view text, int16_t& code) {
  int16_t result = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    const ConversionMethod* m = conversionMethodOfLetter(c);
    if (m == nullptr) return false;
    // Clearing the field first lets the later letter win: 0x0102 followed by bits 0x0003 becomes
    // 0x0103, its low-to-high part kept.
    result = static_cast<int16_t>((result & ~fieldOf(m->conversion)) | m->conversion);
  }
  // Written only after the whole text is accepted, so a failure leaves the caller's value alone;
  // blank text gives 0.
  code = result;
  return true;
}

}  // namespace tamrix
