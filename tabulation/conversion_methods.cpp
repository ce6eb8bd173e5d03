#include "tabulation/conversion_methods.h"

#include "runtime/text/text_helpers.h"
#include "tabulation/contraction.h"
#include "tabulation/series_transfer.h"

namespace tamrix {
namespace {

// doc/make_reference.py reads these rows for the reference's tables of
// contraction methods, expansion methods and conversion letters: keep one
// row to a line, in this form.
constexpr ConversionMethod kMethods[] = {
    {{"MEAN", "AVERAGE"}, 'A', 0x0001, kContractMean, 0},
    {{"MEDIAN", "MED"}, '\0', 0, kContractMedian, 0},
    {{"MAX"}, 'X', 0x0005, kContractMax, 0},
    {{"MIN"}, 'M', 0x0006, kContractMin, 0},
    {{"SUM"}, 'S', 0x0002, kContractSum, 0},
    {{"SUMSQ"}, '\0', 0, kContractSumsq, 0},
    {{"VAR"}, '\0', 0, kContractVar, 0},
    {{"STDEV", "SD"}, '\0', 0, kContractStdev, 0},
    {{"SKEW", "SKEWNESS"}, '\0', 0, kContractSkew, 0},
    {{"KURT", "KURTOSIS"}, '\0', 0, kContractKurt, 0},
    {{"QUANTILE", "QUANT"}, '\0', 0, kContractQuantile, 0},
    {{"NOBS", "OBS"}, '\0', 0, kContractNobs, 0},
    {{"NAS"}, '\0', 0, kContractNAs, 0},
    {{"FIRST"}, 'F', 0x0003, kContractFirst, kExpandFirst},
    {{"LAST"}, 'L', 0x0004, kContractLast, kExpandLast},
    {{"UNIQUE"}, '\0', 0, kContractUnique, 0},
    {{"NOTALLOWED", "NONE"}, '\0', 0x0707, kContractNotAllowed, kExpandNotAllowed},
    {{"DEFAULT"}, '\0', 0, kContractDefault, 0},
    {{"REPEAT"}, 'R', 0x0100, -1, kExpandRepeat},
    {{"DISTRIBUTE"}, 'D', 0x0200, -1, kExpandDistribute},
    {{}, 'V', 0x0007, kContractNotAllowed, 0},
    {{}, 'Q', 0x0300, -1, 0},
    {{}, 'T', 0x0400, -1, 0},
    {{}, 'I', 0x0500, -1, 0},
    {{}, 'C', 0x0600, -1, 0},
    {{}, 'U', 0x0700, -1, 0},
    {{}, 'N', 0x0080, -1, 0},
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
  if (upper == '\0') return nullptr;
  for (const ConversionMethod& m : kMethods)
    if (m.letter == upper) return &m;
  return nullptr;
}

int32_t contractionOfHighToLowMethod(int32_t method) {
  if (method < 1 || method > 15) return -1;
  for (const ConversionMethod& m : kMethods)
    if (m.letter != '\0' && m.conversion == method) return m.contraction;
  return -1;
}

bool conversionCodeOfLetters(std::string_view text, int16_t& code) {
  int16_t result = 0;
  for (const char c : text) {
    if (c == ' ') continue;
    const ConversionMethod* m = conversionMethodOfLetter(c);
    if (m == nullptr) return false;
    result = static_cast<int16_t>((result & ~fieldOf(m->conversion)) | m->conversion);
  }
  code = result;
  return true;
}

}  // namespace tamrix
