/*
 * Checks the rules that turn the choices of a graph type page into packed type words and back,
 * along with the lists the page offers. Choices are normalised, encoded for a given set of source
 * facts, and decoded again with a separate panel word. The number of series drives much of this,
 * deciding which types and multiple-graph modes are offered or fixed. Further cases cover the
 * rules for frozen graphs, for missing-value bits and for the factor page, where list entries and
 * stored flags must map onto each other.
 */
#include "graph/pages/type_page_rules.h"

#include "graph/build/view_command.h"
#include "graph/pages/factor_page_rules.h"
#include "runtime/text/vstring.h"

#include <gtest/gtest.h>

#include <string>

namespace tamrix::typepage {
namespace {

// Only the series count is set; the other facts keep their defaults until a test switches on
// links, a seasonal page or a panel page.
SourceFacts group(int32_t n) {
  SourceFacts s;
  s.seriesCount = n;
  return s;
}

// Takes the choices by value, so normalising them before encoding leaves the caller's copy as it
// was.
GrTypePair compose(TypeChoices c, const SourceFacts& s) {
  normaliseChoices(c);
  return encodeTypeWords(c, s);
}

// Every type and every mode the lists offer comes back from its words.
TEST(TypePageRules, ChoicesSurviveTheirWords) {
  for (int32_t n : {1, 2, 3, 5}) {
    const SourceFacts s = group(n);
    for (int32_t categorical : {0, 1}) {
      TypeChoices base;
      base.categorical = categorical;
      for (int32_t type : offeredTypes(base, s)) {
        TypeChoices c = base;
        c.type = type;
        if (type == 14) c.distSummary = 0;
        if (type == 15) c.qqSummary = 0;
        if (type == 17) c.seasonal = 1;
        for (int32_t mode : offeredMultipleModes(c, s)) {
          // A fixed mode, zero or above, wins over the listed one; a negative result means that
          // the choice is free. Scatters of two series, for example, list modes 0 and 2 but are
          // fixed at 0.
          c.multiple = fixedMultipleMode(c, s) >= 0 ? fixedMultipleMode(c, s) : mode;
          const GrTypePair w = compose(c, s);
          // The decoder starts from the same choices with type and mode wiped to -1, so a match on
          // those two can only come from the words. The categorical flag is not wiped; its check
          // shows that decoding leaves it right.
          TypeChoices back = c;
          back.type = -1;
          back.multiple = -1;
          decodeTypeWords(w, s, panelWordOf(c, s), back);
          const std::string at = "n=" + std::to_string(n) + " type=" + std::to_string(type) +
                                 " mode=" + std::to_string(c.multiple) +
                                 " cat=" + std::to_string(categorical);
          EXPECT_EQ(back.type, type) << at;
          EXPECT_EQ(back.multiple, c.multiple) << at;
          EXPECT_EQ(back.categorical, categorical) << at;
        }
      }
    }
  }
}

TEST(TypePageRules, WordsOfTheChoices) {
  SourceFacts links = group(1);
  links.hasLinks = links.holdsLinks = true;
  TypeChoices line;
  line.linkFrequency = 1;
  const GrTypePair native = compose(line, links);
  // Bits 20 to 27 of the type word carry the link marking, 0x20 here. Bit 0x400000 of the sub-kind
  // is set only when the link's own frequency is not used.
  EXPECT_EQ((native.type >> 20) & 0xFF, 0x20u);
  EXPECT_EQ(native.subKind & 0x400000, 0u);
  line.linkFrequency = 0;
  EXPECT_EQ(compose(line, links).subKind & 0x400000, 0x400000u);
  TypeChoices back;
  decodeTypeWords(native, links, 0x100, back);
  EXPECT_EQ(back.linkFrequency, 1);

  TypeChoices mixed;
  mixed.type = 5;
  mixed.firstSeries = 3;
  // The encoder takes the whole set of choices, so a first-series value left over from a mixed
  // graph must not leak into another type's word.
  EXPECT_EQ(compose(mixed, group(3)).type, 0x1070u);
  TypeChoices bar = mixed;
  bar.type = 1;  // the first-series choice belongs to mixed graphs only
  EXPECT_EQ(compose(bar, group(3)).type, 0x20u);

  struct Case {
    const char* what;
    TypeChoices c;
    int32_t n;
    GrTypePair words;
  };
  TypeChoices stackedArea;
  stackedArea.type = 3;
  stackedArea.multiple = 1;
  TypeChoices scatMatrix;
  scatMatrix.type = 9;
  scatMatrix.multiple = 8;
  TypeChoices triangle = scatMatrix;
  triangle.multiple = 9;
  TypeChoices pairs;
  pairs.type = 10;
  pairs.multiple = 7;
  TypeChoices seasonal;
  seasonal.type = 17;
  seasonal.seasonal = 1;
  seasonal.multiple = 2;
  TypeChoices dist;
  dist.type = 14;
  dist.distSummary = 0;
  TypeChoices rotatedBar;
  rotatedBar.type = 1;
  rotatedBar.orientation = 1;
  rotatedBar.contraction = 0;
  TypeChoices empirical;
  empirical.type = 15;
  empirical.qqSummary = 2;
  empirical.multiple = 3;
  // Neither word is enough alone. The matrix and its lower triangle share the type word 0x20001
  // and differ in the sub-kind, 0x110 against 0x210, while a single distribution has a type word
  // of zero and is told by its sub-kind.
  const Case cases[] = {
      {"stacked area", stackedArea, 2, {0x2030, 0}},
      {"scatterplot matrix", scatMatrix, 3, {0x20001, 0x110}},
      {"lower triangle", triangle, 3, {0x20001, 0x210}},
      {"multiple XY pairs", pairs, 4, {0x20010001, 0x10}},
      {"overlayed seasonal", seasonal, 2, {0x4000000, 0x10}},
      {"single distribution", dist, 1, {0, 0x420000}},
      {"rotated bar of means", rotatedBar, 2, {0x20, 0x840000}},
      {"empirical quantiles", empirical, 3, {0x1, 0x30000}},
  };
  for (const Case& k : cases) {
    const GrTypePair w = compose(k.c, group(k.n));
    EXPECT_EQ(w.type, k.words.type) << k.what;
    EXPECT_EQ(w.subKind, k.words.subKind) << k.what;
  }
}

TEST(TypePageRules, ListsFollowTheSeriesAndTheMode) {
  TypeChoices c;
  // One series: no band, mixed, error bar, high-low, XY or pie; one mode.
  const std::vector<int32_t> single{0, 1, 2, 3, 6, 14, 15, 16};
  EXPECT_EQ(offeredTypes(c, group(1)), single);
  EXPECT_EQ(fixedMultipleMode(c, group(1)), 0);
  SourceFacts quarterly = group(2);
  quarterly.seasonalPage = true;
  // On a seasonal page the seasonal graph is added at the end of the list.
  EXPECT_EQ(offeredTypes(c, quarterly).back(), 17);
  const std::vector<int32_t> two{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16};
  EXPECT_EQ(offeredTypes(c, group(2)), two);
  c.categorical = 1;
  // Against the two-series list above, types 4, 5, 7, 8 and 11 drop out once the graph is
  // categorical.
  const std::vector<int32_t> categorical{0, 1, 2, 3, 6, 9, 10, 13, 14, 15, 16};
  EXPECT_EQ(offeredTypes(c, group(3)), categorical);

  TypeChoices scatter;
  scatter.type = 9;
  const std::vector<int32_t> basicModes{0, 2};
  EXPECT_EQ(offeredMultipleModes(scatter, group(2)), basicModes);
  EXPECT_EQ(fixedMultipleMode(scatter, group(2)), 0);
  EXPECT_EQ(offeredMultipleModes(scatter, group(3)).front(), 3);
  EXPECT_EQ(offeredMultipleModes(scatter, group(3)).size(), 5u);
  // The fourth series adds two modes, those for XY pairs. Type 11 has no pairs and stays at five.
  EXPECT_EQ(offeredMultipleModes(scatter, group(4)).size(), 7u);
  scatter.type = 11;
  EXPECT_EQ(offeredMultipleModes(scatter, group(4)).size(), 5u);
  TypeChoices bar;
  bar.type = 1;
  EXPECT_EQ(offeredMultipleModes(bar, group(2)).size(), 3u);
  bar.type = 2;
  // Spikes do not stack, so they have one mode fewer than bars.
  EXPECT_EQ(offeredMultipleModes(bar, group(2)).size(), 2u);

  for (int32_t type : {0, 1, 2, 6}) EXPECT_EQ(graphDataEntryCount(type), 17);
  for (int32_t type : {3, 9, 13}) EXPECT_EQ(graphDataEntryCount(type), 16);
  EXPECT_EQ(std::string(kGraphDataTexts[entryOfContraction(kQuantileContraction)]), "Quantiles");
  // The codes of the CONTRACT option: UNIQUE is 15, and 16 (NONE) has no entry.
  double q = 0.05;
  EXPECT_EQ(std::string(kGraphDataTexts[entryOfContraction(contractionCodeOf(vstring("UNIQUE"), q))]),
            "Unique values - error if not identical");
  EXPECT_EQ(std::string(kGraphDataTexts[entryOfContraction(contractionCodeOf(vstring("LAST"), q))]),
            "Last observations");
  EXPECT_EQ(entryOfContraction(16), -1);
  // Every entry must survive the trip to its contraction code and back, or the page would show
  // another method than the one stored.
  for (int32_t e = 0; e < kGraphDataCount; ++e) EXPECT_EQ(entryOfContraction(contractionOfEntry(e)), e);
  TypeChoices xyLine;
  xyLine.type = 10;
  EXPECT_TRUE(graphDataFixed(xyLine, group(3)));
  xyLine.categorical = 1;
  EXPECT_FALSE(graphDataFixed(xyLine, group(3)));
}

// The panel options: list lengths by type, the seasonal graph's one entry,
// a mode past a shorter list, bands of line graphs only, and the word.
TEST(TypePageRules, PanelOptionsAndThePanelWord) {
  struct Case {
    int32_t type;
    size_t modes;
    // The text at index 3, or null where the list has fewer than four entries.
    const char* fourth;
  };
  for (const Case& k :
       {Case{0, 5, "Mean plus SD bounds"}, Case{1, 5, "Mean of cross sections"}, Case{14, 2, nullptr},
        Case{15, 2, nullptr}, Case{16, 3, nullptr}, Case{17, 1, nullptr}}) {
    const std::vector<const char*> texts = panelModeTexts(k.type);
    // ASSERT, because the text at index 3 is read next and a shorter list has none.
    ASSERT_EQ(texts.size(), k.modes) << k.type;
    if (k.fourth != nullptr) {
      EXPECT_STREQ(texts[3], k.fourth);
    }
  }
  EXPECT_EQ(panelModeOfEntry(17, 0), 1) << "a seasonal graph's entry is the individual cross-sections";
  EXPECT_EQ(panelModeOfEntry(16, 2), 2);
  // An entry past the end of the list falls back to mode 0.
  EXPECT_EQ(panelModeOfEntry(16, 3), 0);

  TypeChoices c;
  c.type = 16;
  c.panelMode = 4;
  // The call also writes the corrected mode back into the choices, as the next check shows: mode 4
  // does not fit the three entries of type 16 and becomes 0.
  EXPECT_EQ(panelModeEntry(c), 0) << "the median is past the box plot's list";
  EXPECT_EQ(c.panelMode, 0);
  c.type = 17;
  EXPECT_EQ(panelModeEntry(c), 0);
  EXPECT_EQ(c.panelMode, 1);

  // Mode 3 offers four bands, mode 4 seven quantile bands, and mode 2 none.
  EXPECT_EQ(panelBandTexts(3).size(), 4u);
  EXPECT_EQ(panelBandTexts(4).size(), 7u);
  EXPECT_STREQ(panelBandTexts(4).back(), " Max &  Min");
  EXPECT_TRUE(panelBandTexts(2).empty());
  EXPECT_STREQ(panelBandLabel(4), "Extreme quantiles:");
  c.type = 0;
  c.panelMode = 4;
  EXPECT_TRUE(panelBandEnabled(c));
  c.type = 1;
  EXPECT_FALSE(panelBandEnabled(c)) << "bars take no band";

  SourceFacts panel = group(3);
  panel.panelPage = true;
  TypeChoices line;
  line.panelMode = 4;
  line.panelBand = 6;
  line.multiple = 2;
  // The word adds up from its parts: 0x1000 for one graph per series, 0x100 always present in
  // these cases, 0x60 for band 6 and 0x4 for mode 4.
  EXPECT_EQ(panelWordOf(line, panel), 0x1164);
  EXPECT_EQ(panelWordOf(line, group(3)), 0x1100) << "off a panel page the mode is not written";
  line.multiple = 0;
  EXPECT_EQ(panelWordOf(line, panel), 0x164);
  // The stored word's bit 12 keeps one graph per series on a panel page.
  TypeChoices back;
  // Both calls pass the same type words, so only the panel word can tell mode 2 from mode 0.
  decodeTypeWords({0x10, 0x10}, panel, 0x1164, back);
  EXPECT_EQ(back.multiple, 2);
  decodeTypeWords({0x10, 0x10}, panel, 0x164, back);
  EXPECT_EQ(back.multiple, 0);
}

TEST(TypePageRules, ModesAfterATypeChange) {
  struct Case {
    int32_t oldType, newType, n, mode, expected;
  };
  const Case cases[] = {
      {0, 9, 3, 2, 6},    // multiple lines become multiple first-vs-all scatters
      {0, 9, 3, 1, 4},    // stacked lines become a stacked XY graph
      {9, 1, 3, 4, 1},    // and back onto a stackable type
      {9, 2, 3, 4, 0},    // spikes do not stack
      {9, 0, 3, 7, 2},    // XY pairs in multiple graphs become multiple graphs
      {1, 2, 2, 1, 0},    // stacked bars to spikes
      {1, 3, 2, 1, 1},    // stacked bars to stacked areas
      {0, 14, 2, 0, 2},   // a distribution of several series takes multiple graphs
      {10, 11, 4, 7, 6},  // XY area has no pairs
  };
  // The choices already hold the new type when the mode is remapped; the old type is passed
  // separately, because the meaning of the old mode depends on it.
  for (const Case& k : cases) {
    TypeChoices c;
    c.type = k.newType;
    c.multiple = k.mode;
    remapMultipleMode(c, k.oldType, -1, group(k.n));
    EXPECT_EQ(c.multiple, k.expected) << k.oldType << " to " << k.newType;
  }
}

TEST(TypePageRules, ContractionQuantileAndSeasonalData) {
  EXPECT_DOUBLE_EQ(quantileOfText(".25"), 0.25);
  // Text that is no number, or a number outside the accepted range, gives the default of 0.05.
  // Even 0.00001 is too small.
  EXPECT_DOUBLE_EQ(quantileOfText("1.5"), 0.05);
  EXPECT_DOUBLE_EQ(quantileOfText("abc"), 0.05);
  EXPECT_DOUBLE_EQ(quantileOfText("0.00001"), 0.05);
  // Six quarters are not two years; eight are.
  EXPECT_FALSE(seasonalDataSuffices(6, 4));
  EXPECT_TRUE(seasonalDataSuffices(8, 4));
  // The second argument is the number of periods in a year: 23 months fall one short of two years.
  EXPECT_FALSE(seasonalDataSuffices(23, 12));
}

TEST(TypePageRules, FrozenTypes) {
  EXPECT_EQ(frozen::typeWord(4, 1), 0x50u);
  // An entry number means something only together with its list. Entry 12 is the pie, 0x3, for two
  // series but 0x10000001 for three, and an entry past the list gives 0x10, the line graph.
  EXPECT_EQ(frozen::typeWord(12, 2), 0x3u);
  EXPECT_EQ(frozen::typeWord(12, 3), 0x10000001u);
  EXPECT_EQ(frozen::typeWord(99, 3), 0x10u);
  EXPECT_EQ(frozen::listTexts(1).size(), 5u);
  EXPECT_EQ(std::string(frozen::listTexts(1)[4]), "Dot Plot");
  EXPECT_EQ(frozen::listTexts(2).size(), 13u);
  EXPECT_EQ(std::string(frozen::listTexts(2)[12]), "Pie");
  EXPECT_EQ(frozen::listTexts(3).size(), 14u);
  // Each entry's word finds the entry again.
  for (int32_t n : {1, 2, 3}) {
    const auto count = static_cast<int32_t>(frozen::listTexts(n).size());
    for (int32_t e = 0; e < count; ++e) {
      // The index does not depend on the series count, while the entry does, so the way back needs
      // the count again.
      const int32_t index = frozen::typeIndex({frozen::typeWord(e, n), 0});
      EXPECT_EQ(frozen::entryOfIndex(index, n), e) << n << " " << e;
    }
  }
  struct Case {
    GrTypePair words;
    int32_t index;
  };
  // Extra bits do not hide the type: 0x2020 is still index 1, like the plain bar 0x20. The link
  // marking does change it, so 0x2000010 gives 18 where 0x10 gives 0.
  const Case cases[] = {{{0x500000, 0}, 18}, {{0x3000000, 0}, 18}, {{0x2000010, 0}, 18},  {{0x2020, 0}, 1},
                        {{0x1070, 0}, 5},    {{0x20020001, 0}, 9}, {{0x20010001, 0}, 10}, {{0x10, 0x10}, 0}};
  for (const Case& k : cases) EXPECT_EQ(frozen::typeIndex(k.words), k.index) << std::hex << k.words.type;

  EXPECT_FALSE(frozen::pairsAllowed(9, 3));
  EXPECT_TRUE(frozen::pairsAllowed(10, 4));
  // Bars stack from two series on, scatters only from three, as one series serves as the other
  // axis. Spikes do not stack, nor does the 0x20020001 form of the scatter.
  EXPECT_TRUE(frozen::stackingAllowed(0x20, 1, 2));
  EXPECT_FALSE(frozen::stackingAllowed(0x20, 1, 1));
  EXPECT_FALSE(frozen::stackingAllowed(0x20001, 9, 2));
  EXPECT_TRUE(frozen::stackingAllowed(0x20001, 9, 3));
  EXPECT_FALSE(frozen::stackingAllowed(0x20020001, 9, 4));
  EXPECT_FALSE(frozen::stackingAllowed(0x40, 2, 3));
  EXPECT_FALSE(frozen::connectEnabled(0, true, 2));
  EXPECT_TRUE(frozen::connectEnabled(0, true, 1));
  EXPECT_FALSE(frozen::breaksShown(true, 0x2000010, 0));
  EXPECT_FALSE(frozen::breaksShown(true, 0x20001, 9));
  EXPECT_TRUE(frozen::breaksShown(true, 0x10, 0));
}

TEST(TypePageRules, NaHandlingBits) {
  EXPECT_EQ(naComboEntry(0x01), 1);
  EXPECT_EQ(naComboEntry(0x04), 2);
  EXPECT_EQ(naComboEntry(0x02), 0);
  // Entry 2 replaces the other bits, so 0x03 becomes 0x04. Entries 1 and 0 keep bit 0x02 and clear
  // 0x04: 0x06 becomes 0x03, and 0x07 becomes 0x02.
  EXPECT_EQ(withNaComboEntry(0x03, 2), 0x04);
  EXPECT_EQ(withNaComboEntry(0x06, 1), 0x03);
  EXPECT_EQ(withNaComboEntry(0x07, 0), 0x02);
}

TEST(FactorPageRules, EntriesAndFlagBits) {
  using namespace factorpage;
  // A count that is not in the list moves up to the next one, 7 to 8, and one past the end takes
  // the largest, 100.
  EXPECT_EQ(kBinCounts[binEntry(7)], 8);
  EXPECT_EQ(kBinCounts[binEntry(200)], 100);
  EXPECT_EQ(kBinCounts[binEntry(2)], 2);
  // The order starts at the chosen entry, runs to the end and wraps round to the first ones.
  EXPECT_EQ(listOrder(2, 3), (std::vector<int32_t>{2, 3, 4, 0, 1}));
  // One within factor: the factor stores level 0, "None" level 1.
  EXPECT_EQ(levelOfEntry(1, 1), 0);
  EXPECT_EQ(levelOfEntry(0, 1), 1);
  // Several: level 1 is the automatic level, which shows as level 1.
  EXPECT_EQ(levelOfEntry(2, 3), -1);
  // The automatic level, stored as -1, is shown at entry 2 with three factors but at entry 1 with
  // a single factor, so both directions need the factor count.
  EXPECT_EQ(levelEntry(-1, 3), 2);
  EXPECT_EQ(levelEntry(-1, 1), 1);
  EXPECT_EQ(levelOfEntry(levelEntry(3, 3), 3), 3);
  for (int32_t e = 0; e < 4; ++e) {
    for (int32_t shift : {kNameCase, kValueCase}) {
      // Starting with every bit set makes a wrongly cleared bit visible. Filling the three-bit
      // case field again must then give back all ones.
      const uint32_t flags = withCaseEntry(0xFFFFFFFFu, shift, e);
      EXPECT_EQ(caseEntry(flags, shift), e);
      EXPECT_EQ(flags | (7u << shift), 0xFFFFFFFFu) << "only the case field changes";
    }
  }
  // Entry 3 is stored as a single bit, not as the number 3, so the field cannot be read as an
  // entry by shifting alone.
  EXPECT_EQ(withCaseEntry(0, kNameCase, 3), 0x400000u);
  EXPECT_EQ(contentsEntry(withContentsEntry(0x30000, 1)), 1);
  EXPECT_FALSE(totalsShown(18, 1));
  EXPECT_TRUE(totalsShown(18, 14));
  EXPECT_FALSE(identificationShown(18, 14));
  EXPECT_FALSE(identificationShown(0, 14));
  EXPECT_TRUE(identificationShown(0, 1));
  // The answer depends on both arguments: type 9 shows the X scales with 1 but not with 0, and
  // type 1 does not show them even with 2.
  EXPECT_TRUE(xScalesShown(9, 1));
  EXPECT_FALSE(xScalesShown(9, 0));
  EXPECT_FALSE(xScalesShown(1, 2));
}

}  // namespace
}  // namespace tamrix::typepage
