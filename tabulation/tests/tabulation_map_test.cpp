// Tabulation maps: dimensions from series, bins and groups with their
// labels, removal of dimensions and categories, and the confirmation asked
// before a very large table.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/strn_vector.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/display_format.h"
#include "runtime/program_state.h"
#include "runtime/sample_observations.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/value_label_lookup.h"
#include "tabulation/tabulation_map.h"
#include "tabulation/tests/tabulation_test_support.h"

namespace tamrix {
namespace {

using testing::kNA;

class TabulationMapTest : public testing::ThreadErrorFixture {};

// The labels of dimension d in category order. Each text is copied into its own string while the
// object returned by displayText() still exists.
std::vector<std::string> labelsOf(const TabulationMap& map, int32_t d) {
  std::vector<std::string> out;
  for (int32_t k = 0; k < map.levels()[static_cast<size_t>(d)]; ++k)
    out.emplace_back(map.label(d, k).displayText().view());
  return out;
}

// The view and the source end with this call, while the tests read labels from the returned map
// afterwards, so they rely on the map keeping what its labels need.
TabulationMap mapOverNumbers(std::vector<double>& values, std::string_view name) {
  TabulationMap map(static_cast<int32_t>(values.size()));
  DblVector v = DblVector::overData(values.data(), static_cast<int32_t>(values.size()));
  CategorySource source;
  source.numbers = &v;
  EXPECT_TRUE(map.addSeriesDimension(source, name));
  return map;
}

TEST_F(TabulationMapTest, NumericSeriesPutsTheNACategoryFirstAndLabelsIntegers) {
  std::vector<double> values = {2, 1, kNA, 2};
  TabulationMap map = mapOverNumbers(values, "X");
  ASSERT_EQ(map.dimensionCount(), 1);
  EXPECT_EQ(map.levels()[0], 3);
  EXPECT_EQ(map.dimensionName(0), "X");
  EXPECT_EQ(labelsOf(map, 0), (std::vector<std::string>{"NA", "1", "2"}));
  // The codes follow the label order, NA being 0 and the values ascending from 1, so 2, 1, NA, 2
  // become 2, 1, 0, 2.
  EXPECT_EQ(std::vector<int32_t>(map.codes().begin(), map.codes().end()), (std::vector<int32_t>{2, 1, 0, 2}));
  EXPECT_TRUE(map.label(0, 1).leftAligned());
}

TEST_F(TabulationMapTest, NonIntegerValuesSwitchEveryLabelToTheDisplayFormat) {
  std::vector<double> values = {2.5, 1};
  TabulationMap map = mapOverNumbers(values, "X");
  ASSERT_EQ(map.levels()[0], 3) << "the NA category is there although no value is NA";
  // One fractional value is enough: the labels of NA and of the whole number 1 change kind as
  // well, so a dimension does not mix the two styles.
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(map.label(0, k).kind, kLabelFormatted) << k;
  EXPECT_EQ(map.code(0), 2);
  EXPECT_EQ(map.code(1), 1);
  // Looks for the digits inside the text, so the check does not depend on any padding or extra
  // decimals the format gives.
  EXPECT_NE(std::string(map.label(0, 2).displayText().view()).find("2.5"), std::string::npos);
  EXPECT_FALSE(map.label(0, 2).leftAligned());
}

TEST_F(TabulationMapTest, DateFormatsLabelEveryCategoryWithTheFormat) {
  std::vector<double> values = {738000, 738001};
  TabulationMap map(2);
  DblVector v = DblVector::overData(values.data(), 2);
  CategorySource source;
  source.numbers = &v;
  // Both values are whole and would otherwise get plain integer labels; a display format on the
  // source takes precedence, for the NA category too.
  source.displayFormat = 0x80;
  ASSERT_TRUE(map.addSeriesDimension(source, "D"));
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(map.label(0, k).kind, kLabelFormatted) << k;
    EXPECT_EQ(map.label(0, k).displayFormat, 0x80) << k;
  }
  // The expected text comes from the formatter itself, so the test ties the label to the format
  // code and not to one spelling.
  EXPECT_EQ(std::string(map.label(0, 1).displayText().view()), formatValueByDisplayCode(738000, 0x80, false));
}

TEST_F(TabulationMapTest, APendingErrorStopsEveryBuilder) {
  std::vector<double> values = {1, 2};
  TabulationMap map(2);
  DblVector v = DblVector::overData(values.data(), 2);
  CategorySource source;
  source.numbers = &v;
  // Set before any builder runs. The arguments below fit the map, the group size 2 matching its
  // two observations, so the pending error is what makes them refuse, and no dimension or label
  // may be left half added.
  threadErrorSet(16);
  const int32_t sizes[] = {2};
  EXPECT_FALSE(map.addSeriesDimension(source, "X"));
  EXPECT_FALSE(map.addBinnedDimension(v, 5, "B"));
  EXPECT_FALSE(map.addGroupDimension(sizes, true, "G"));
  EXPECT_EQ(map.dimensionCount(), 0);
  EXPECT_EQ(map.labelCount(), 0);
}

// A sample of observations 1 and 3 of a page of five (a gap between them).
class FirstAndThirdSample final : public SampleObservations {
 public:
  int32_t firstObservation() const override { return 1; }
  int32_t lastObservation() const override { return 3; }
  // The bounds 1 and 3 span three observations but only two are included, so the index has to be
  // consulted. includedCount() must stay equal to the length of index_.
  bool hasObservationIndex() const override { return true; }
  int32_t includedCount() const override { return 2; }
  const int32_t* observationIndex() override { return index_; }

 private:
  int32_t index_[2] = {1, 3};
};

TEST_F(TabulationMapTest, MapsOverASampleLeaveOutTheExcludedObservations) {
  FirstAndThirdSample sample;
  TabulationMap map(sample, 5);
  // Before any dimension is added, included observations share cell 0 and excluded ones hold -1.
  // Positions count from 0, so observations 1 and 3 are the second and fourth elements.
  EXPECT_EQ(std::vector<int32_t>(map.codes().begin(), map.codes().end()),
            (std::vector<int32_t>{-1, 0, -1, 0, -1}));
  std::vector<double> values = {1, 2, 3, 2, 5};
  DblVector v = DblVector::overData(values.data(), 5);
  CategorySource source;
  source.numbers = &v;
  ASSERT_TRUE(map.addSeriesDimension(source, "X"));
  // Observations 1 and 3 both hold 2, so one value category remains; 1, 3 and 5 belong to excluded
  // observations and get none.
  EXPECT_EQ(labelsOf(map, 0), (std::vector<std::string>{"NA", "2"})) << "only the sample's values";
}

TEST_F(TabulationMapTest, AlphaSeriesLabelsAndTheBlankCategory) {
  // Four cells of two bytes each: "b", "a", an empty text and "b".
  char cells[] = {'b', 0, 'a', 0, 0, 0, 'b', 0};
  StrnVector texts = StrnVector::overData(cells, 2, 4);
  TabulationMap withBlank(4);
  CategorySource source;
  source.texts = &texts;
  ASSERT_TRUE(withBlank.addSeriesDimension(source, "S"));
  EXPECT_EQ(labelsOf(withBlank, 0), (std::vector<std::string>{"<blank>", "a", "b"}));
  EXPECT_EQ(withBlank.code(2), 0);

  // The same bytes seen as two cells only, which leaves the empty text out. Category 0 is still
  // made, but its label is then "" and not "<blank>".
  StrnVector firstTwo = StrnVector::overData(cells, 2, 2);
  TabulationMap noBlank(2);
  source.texts = &firstTwo;
  ASSERT_TRUE(noBlank.addSeriesDimension(source, "S"));
  EXPECT_EQ(labelsOf(noBlank, 0), (std::vector<std::string>{"", "a", "b"}))
      << "a first, empty category even without empty texts";
}

// A value map of two numbers and one text, as the value-map object answers.
class TwoLabels final : public ValueLabelLookup {
 public:
  bool numberForLabel(std::string_view, double&) const override { return false; }
  // Numbers and texts share one index space into labels_: 1 and 2 lead to entries 0 and 1, the
  // text "a" to entry 2, and -1 means no label. Reordering labels_ means changing these indexes
  // too.
  int32_t labelIndexOf(double value) const override { return value == 1 ? 0 : value == 2 ? 1 : -1; }
  const vstring& labelAt(int32_t index) const override { return labels_[static_cast<size_t>(index)]; }
  int32_t labelIndexOfText(std::string_view text) const override { return text == "a" ? 2 : -1; }

 private:
  std::vector<vstring> labels_ = {vstring("one"), vstring("two"), vstring("letter a")};
};

TEST_F(TabulationMapTest, ValueMapsLabelNumbersAndTexts) {
  const TwoLabels valueMap;
  std::vector<double> values = {2, 1, 3};
  DblVector v = DblVector::overData(values.data(), 3);
  CategorySource numbers;
  numbers.numbers = &v;
  numbers.valueMap = &valueMap;
  TabulationMap map(3);
  ASSERT_TRUE(map.addSeriesDimension(numbers, "N"));
  const std::vector<std::string> numeric = labelsOf(map, 0);
  ASSERT_EQ(numeric.size(), 4U);
  EXPECT_EQ(numeric[0], "NA");
  EXPECT_EQ(numeric[1], "one");
  EXPECT_EQ(numeric[2], "two");
  EXPECT_NE(numeric[3].find('3'), std::string::npos) << "an unmapped value shows as itself";

  char cells[] = {'a', 0, 'z', 0, 'a', 0};
  StrnVector texts = StrnVector::overData(cells, 2, 3);
  CategorySource alpha;
  alpha.texts = &texts;
  alpha.valueMap = &valueMap;
  // Added to the same map as a second dimension, so its labels are read at index 1. The text "z"
  // has no entry in the value map and shows as itself.
  ASSERT_TRUE(map.addSeriesDimension(alpha, "A"));
  EXPECT_EQ(labelsOf(map, 1), (std::vector<std::string>{"", "letter a", "z"}));
}

TEST_F(TabulationMapTest, BinnedAndGroupDimensionsCarryIntervalAndNumberLabels) {
  std::vector<double> values;
  for (int32_t i = 0; i <= 100; ++i) values.push_back(i);
  values.push_back(kNA);
  TabulationMap map(static_cast<int32_t>(values.size()));
  DblVector v = DblVector::overData(values.data(), static_cast<int32_t>(values.size()));
  ASSERT_TRUE(map.addBinnedDimension(v, 10, "B"));
  const std::vector<std::string> bins = labelsOf(map, 0);
  ASSERT_EQ(bins.size(), 12U) << "NA, ten bins of width 10, and the bin from the last threshold";
  EXPECT_EQ(bins[0], "NA");
  EXPECT_EQ(bins[1], "[0, 10)");
  EXPECT_EQ(bins[10], "[90, 100)");
  EXPECT_EQ(bins[11], "[100, 110)");
  // The bins are half open, so the value 100 at position 100 falls outside [90, 100) and opens the
  // last bin. The NA at position 101 goes to category 0.
  EXPECT_EQ(map.code(100), 11);
  EXPECT_EQ(map.code(101), 0);

  std::vector<double> small = {0.05, 0.15, 0.35};
  TabulationMap decimals(3);
  DblVector sv = DblVector::overData(small.data(), 3);
  ASSERT_TRUE(decimals.addBinnedDimension(sv, 3, "D"));
  // Label 0 is NA and label 1 is the bin from 0, so index 2 is the second bin. Bounds carrying
  // binary rounding error would print longer decimals here.
  EXPECT_EQ(labelsOf(decimals, 0)[2], "[0.1, 0.2)") << "decimal bounds come out exact";

  TabulationMap groups(5);
  const int32_t sizes[] = {2, 3};
  // With false the groups are numbered from 1 behind an NA category: sizes 2 and 3 put
  // observations 0 and 1 in group 1 and 2 to 4 in group 2. With true, as in the next test, the
  // first size belongs to group 0.
  ASSERT_TRUE(groups.addGroupDimension(sizes, false, "G"));
  EXPECT_EQ(labelsOf(groups, 0), (std::vector<std::string>{"NA", "1", "2"}));
  EXPECT_EQ(groups.code(4), 2);
}

TEST_F(TabulationMapTest, RemovingCategoriesAndDimensionsKeepsLabelsInStep) {
  // Groups 0..4 of sizes 2, 0, 1, 0, 1: categories 1 and 3 are empty.
  TabulationMap map(4);
  const int32_t sizes[] = {2, 0, 1, 0, 1};
  ASSERT_TRUE(map.addGroupDimension(sizes, true, "G"));
  std::vector<double> values = {7, 8, 7, 8};
  DblVector v = DblVector::overData(values.data(), 4);
  CategorySource source;
  source.numbers = &v;
  ASSERT_TRUE(map.addSeriesDimension(source, "V"));
  map.dropEmptyCategories();
  EXPECT_EQ(labelsOf(map, 0), (std::vector<std::string>{"0", "2", "4"}));
  EXPECT_EQ(labelsOf(map, 1), (std::vector<std::string>{"7", "8"})) << "the empty NA category went too";
  // Observation 3 was in group 4 with value 8. Once the empty categories are gone, group 4 is
  // level 2 and 8 is level 1; the labels must have moved by the same steps.
  EXPECT_EQ(map.levelOf(map.code(3), 0), 2);
  EXPECT_EQ(map.levelOf(map.code(3), 1), 1);

  // The dimensions after the removed one shift down, so V takes index 0 together with its name and
  // labels.
  map.removeLabelledDimension(0);
  EXPECT_EQ(map.dimensionCount(), 1);
  EXPECT_EQ(map.dimensionName(0), "V");
  EXPECT_EQ(labelsOf(map, 0), (std::vector<std::string>{"7", "8"}));
}

TEST_F(TabulationMapTest, DroppingNACategoriesExcludesTheirObservations) {
  std::vector<double> a = {1, kNA, 2, 2};
  std::vector<double> b = {5, 5, kNA, 6};
  TabulationMap map(4);
  DblVector va = DblVector::overData(a.data(), 4), vb = DblVector::overData(b.data(), 4);
  CategorySource sa, sb;
  sa.numbers = &va;
  sb.numbers = &vb;
  ASSERT_TRUE(map.addSeriesDimension(sa, "A"));
  ASSERT_TRUE(map.addSeriesDimension(sb, "B"));
  // One NA in either dimension excludes the observation, so 1 and 2 become -1. Observation 0 has
  // levels 0 and 0, cell 0; observation 3 has levels 1 and 1, cell 1 + 2 * 1 = 3.
  map.dropNACategories();
  EXPECT_EQ(labelsOf(map, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(labelsOf(map, 1), (std::vector<std::string>{"5", "6"}));
  EXPECT_EQ(std::vector<int32_t>(map.codes().begin(), map.codes().end()),
            (std::vector<int32_t>{0, -1, -1, 3}));
}

TEST_F(TabulationMapTest, TooManyCategoriesLeavesMapAndLabelsUnchanged) {
  std::vector<double> values(100000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  TabulationMap big(100000);
  DblVector v = DblVector::overData(values.data(), 100000);
  CategorySource source;
  source.numbers = &v;
  ASSERT_TRUE(big.addSeriesDimension(source, "first"));
  // Each dimension would have 100000 values plus NA, and 100001 * 100001 is about 10^10 cells,
  // more than an int32_t code can number. The label count below shows that no labels of the
  // refused dimension stayed behind.
  EXPECT_FALSE(big.addSeriesDimension(source, "second"));
  EXPECT_THAT(nullptr, HasPendingError(628));
  EXPECT_EQ(big.dimensionCount(), 1);
  EXPECT_EQ(big.labelCount(), 100001);
}

// A map of n cells: the cell count is all the confirmation looks at.
TabulationMap mapOfCells(int32_t n) {
  TabulationMap map(1);
  EXPECT_TRUE(map.addDimension(n));
  return map;
}

TEST_F(TabulationMapTest, CellLimitDecisions) {
  // Ownership passes to the installed backend on the next line; this raw pointer is kept to script
  // and inspect it, and is good only until the previous backend is put back.
  auto* backend = new ui::ScriptedUiBackend();
  auto previous = ui::installUiBackend(std::unique_ptr<ui::UiBackend>(backend));
  struct Case {
    int32_t cells;
    bool program;
    bool noLimit;
    std::vector<int32_t> answers;
    bool allowed;
    int32_t error;
  };
  // A running program is never asked: above 10000 cells it gets error 56 unless noLimit is set.
  // Otherwise noLimit does not suppress the question, which comes once above 10000 and a second
  // time above 100000, so 100000 itself asks once. A No at either question gives error 999.
  const Case cases[] = {
      {10000, true, false, {}, true, 0},
      {10001, true, false, {}, false, 56},
      {10001, true, true, {}, true, 0},
      {10001, false, true, {ui::kAnswerYes}, true, 0},
      {10001, false, false, {ui::kAnswerNo}, false, 999},
      {100001, false, false, {ui::kAnswerYes, ui::kAnswerNo}, false, 999},
      {100001, false, false, {ui::kAnswerYes, ui::kAnswerYes}, true, 0},
      {100000, false, false, {ui::kAnswerYes}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    // An error left by the case before would otherwise show up in this case's error check.
    threadErrorClear();
    // Shown messages accumulate over the cases, so each case counts only those added since this
    // point.
    const size_t shownBefore = backend->shownMessages().size();
    for (int32_t a : c.answers) backend->expectMessage("MSG_QUESTION_YN", a);
    commandProcessorState().programRunning = c.program;
    TabulationMap map = mapOfCells(c.cells);
    EXPECT_EQ(confirmTabulationSize(map, "Frequency table", c.noLimit), c.allowed);
    commandProcessorState().programRunning = false;
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(backend->shownMessages().size() - shownBefore, c.answers.size());
    // Together with the count above, this proves that each scripted answer was used, and that no
    // further question was shown.
    EXPECT_EQ(backend->pendingAnswers(), 0U);
  }
  ASSERT_GE(backend->shownMessages().size(), 2U);
  // The cases with a running program show nothing, so message 0 comes from the first interactive
  // case, with 10001 cells.
  EXPECT_EQ(backend->shownMessages()[0].text,
            "Frequency table contains 10001 unique observations. Do you wish to continue?");
  EXPECT_TRUE(backend->unexpectedMessages().empty());
  threadErrorClear();
  ui::installUiBackend(std::move(previous));
}

TEST_F(TabulationMapTest, HeadlessRunsTakeTheDefaultAnswer) {
  // No scripted backend is installed here, and 20000 lies above the first limit, so the question
  // arises and its default answer lets the table through.
  TabulationMap map = mapOfCells(20000);
  EXPECT_TRUE(map.confirmCellCount(kCellCountFirstLimit, kCellCountSecondLimit, "Categorization"));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
