// The one table of conversion methods: the words and letters against the
// codes the link definition, the frequency-conversion code and the
// contraction codes give them, the letter texts, and the rows' agreement
// between their forms.

#include "tabulation/conversion_methods.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tabulation/contraction.h"
#include "tabulation/series_transfer.h"

namespace tamrix {
namespace {

TEST(ConversionMethods, WordsGiveTheContractionCodesOfTheLinkDefinition) {
  struct Case {
    const char* word;
    int32_t contraction;
  };
  // The words of a link's contraction methods, with their stored codes.
  const Case cases[] = {{"MEAN", 0},      {"MED", 1},      {"median", 1},    {"MAX", 2},       {"MIN", 3},
                        {"SUM", 4},       {"SUMSQ", 5},    {"VAR", 6},       {"SD", 7},        {"Stdev", 7},
                        {"SKEW", 8},      {"SKEWNESS", 8}, {"KURT", 9},      {"KURTOSIS", 9},  {"QUANT", 10},
                        {"QUANTILE", 10}, {"OBS", 11},     {"NOBS", 11},     {"NAS", 12},      {"FIRST", 13},
                        {"LAST", 14},     {"UNIQUE", 15},  {"NONE", 16},     {"NOTALLOWED", 16},
                        {"DEFAULT", 17},  {"average", 0},  {"REPEAT", -1},   {"DISTRIBUTE", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const ConversionMethod* m = conversionMethodOfWord(c.word);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contraction, c.contraction);
  }
  for (const char* none : {"", "A", "S", "MEANS", "SPREAD", "N"})
    EXPECT_EQ(conversionMethodOfWord(none), nullptr) << none;
}

TEST(ConversionMethods, LettersSetTheFieldsOfTheConversionCode) {
  struct Case {
    const char* letters;
    int16_t code;
  };
  const Case cases[] = {{"A", 0x0001},  {"s", 0x0002},  {"F", 0x0003},  {"L", 0x0004},  {"X", 0x0005},
                        {"M", 0x0006},  {"V", 0x0007},  {"R", 0x0100},  {"d", 0x0200},  {"Q", 0x0300},
                        {"T", 0x0400},  {"I", 0x0500},  {"C", 0x0600},  {"U", 0x0700},  {"N", 0x0080},
                        {"fr", 0x0103}, {"rf", 0x0103}, {"af", 0x0003}, {"qt", 0x0400}, {"n a", 0x0081},
                        {"SRN", 0x0182}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    int16_t code = -1;
    ASSERT_TRUE(conversionCodeOfLetters(c.letters, code));
    EXPECT_EQ(code, c.code);
  }
  int16_t kept = 0x55;
  EXPECT_FALSE(conversionCodeOfLetters("az", kept));
  EXPECT_EQ(kept, 0x55) << "a text with a character of no letter leaves the code alone";
}

TEST(ConversionMethods, HighToLowMethodsStandForTheirContractions) {
  const int32_t expected[] = {-1, kContractMean, kContractSum, kContractFirst, kContractLast, kContractMax,
                              kContractMin, kContractNotAllowed, -1};
  for (int32_t method = 0; method <= 8; ++method)
    EXPECT_EQ(contractionOfHighToLowMethod(method), expected[method]) << method;
  EXPECT_EQ(contractionOfHighToLowMethod(15), -1);
}

// Every word and letter names one row, and a row's forms say the same: the
// word and the letter of a high-to-low method one contraction, the word and
// the letter of an expansion one expansion.
TEST(ConversionMethods, EachWordAndLetterNamesOneRowWhoseFormsAgree) {
  std::set<std::string> words;
  std::set<char> letters;
  for (const ConversionMethod& m : conversionMethods()) {
    for (std::string_view w : m.words) {
      if (w.empty()) continue;
      EXPECT_TRUE(words.insert(std::string(w)).second) << w << " names two rows";
      EXPECT_EQ(conversionMethodOfWord(w), &m) << w;
    }
    if (m.letter != '\0') {
      EXPECT_TRUE(letters.insert(m.letter).second) << m.letter << " names two rows";
      EXPECT_EQ(conversionMethodOfLetter(m.letter), &m);
      EXPECT_EQ(conversionMethodOfLetter(static_cast<char>(m.letter - 'A' + 'a')), &m);
      const int32_t highToLow = m.conversion & kConversionHighToLowBits;
      if (highToLow != 0) {
        EXPECT_EQ(contractionOfHighToLowMethod(highToLow), m.contraction) << m.letter;
      }
    }
    if (m.expansion != 0 && m.letter != '\0') {
      EXPECT_EQ(parseExpansionMethod(std::string(1, static_cast<char>(m.letter - 'A' + 'a'))), m.expansion);
    }
    for (std::string_view w : m.words) {
      if (w.empty()) continue;
      EXPECT_EQ(parseExpansionMethod(w), m.expansion) << w;
      EXPECT_EQ(parseContractionMethod(w, nullptr), m.contraction >= 0 ? m.contraction : kContractUnrecognised)
          << w;
    }
  }
  EXPECT_EQ(letters.size(), 15u) << "the fifteen letters of the frequency-conversion code";
}

}  // namespace
}  // namespace tamrix
