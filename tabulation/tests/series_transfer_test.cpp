// Transfers of series values across a matching of rows: the table of
// modes and expansions, texts, conversions between numbers and texts, and
// the failures that must leave the destination as it was.

#include "tabulation/series_transfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/text_cells.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Checks transfers of values from source rows to destination rows. A test describes the matching
// in a Matching, whose layout() points a TransferLayout at it; a ContractionSpec says how a source
// group becomes one value, and the expansion how that value is spread over the destination group.
// The transfer writes the destination in place and returns whether it succeeded. Text tests use
// fixed-width cells, and the converting ones add a converter.
class SeriesTransferTest : public testing::ThreadErrorFixture {};

ContractionSpec spec(int32_t method, int32_t naMode = kNaSkip) {
  ContractionSpec s;
  s.method = method;
  s.naMode = naMode;
  return s;
}

// A matching held in vectors; the layout points into it.
struct Matching {
  // Row numbers in matching order. An empty vector here or below leaves the layout's pointer
  // unset, and rows are then taken in storage order.
  std::vector<int32_t> destIndex, sourceIndex;
  // In the markers 1 closes a group, so {0, 0, 1} is one group of three; without markers each row
  // is its own group. The plan has one byte for each step through the groups.
  std::vector<uint8_t> destMarkers, sourceMarkers, plan;
  IntVector di, si;
  ByteVector dm, sm, pl;

  // The layout keeps the addresses of the member views, so it is usable only while this object
  // lives and its vectors stay put; a second call refills the same views. An appendAt of -1 names
  // no append row.
  TransferLayout layout(int32_t mode, int32_t appendAt = -1) {
    TransferLayout l;
    l.mode = mode;
    l.appendAt = appendAt;
    if (!destIndex.empty()) {
      di = IntVector::overData(destIndex.data(), static_cast<int32_t>(destIndex.size()));
      l.destinationIndex = &di;
    }
    if (!sourceIndex.empty()) {
      si = IntVector::overData(sourceIndex.data(), static_cast<int32_t>(sourceIndex.size()));
      l.sourceIndex = &si;
    }
    if (!destMarkers.empty()) {
      dm = ByteVector::overData(destMarkers.data(), static_cast<int32_t>(destMarkers.size()));
      l.destinationMarkers = &dm;
    }
    if (!sourceMarkers.empty()) {
      sm = ByteVector::overData(sourceMarkers.data(), static_cast<int32_t>(sourceMarkers.size()));
      l.sourceMarkers = &sm;
    }
    if (!plan.empty()) {
      pl = ByteVector::overData(plan.data(), static_cast<int32_t>(plan.size()));
      l.plan = &pl;
    }
    return l;
  }
};

std::vector<double> run(std::vector<double> destination, Matching m, int32_t mode, int32_t expansion,
                        std::vector<double> source, ContractionSpec s, int32_t appendAt = -1,
                        bool* ok = nullptr) {
  // destination is this function's own copy, so callers can use their start values again; the
  // transfer writes into it through d.
  DblVector d = DblVector::overData(destination.data(), static_cast<int32_t>(destination.size()));
  const DblVector src = DblVector::overData(source.data(), static_cast<int32_t>(source.size()));
  const bool done = transferNumbers(d, m.layout(mode, appendAt), expansion, src, s);
  if (ok != nullptr) *ok = done;
  return destination;
}

void expectTransferredValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (isNA(expected[i])) {
      EXPECT_TRUE(isNA(actual[i])) << "row " << i << " is " << actual[i];
    } else {
      EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "row " << i;
    }
  }
}

TEST_F(SeriesTransferTest, ExpansionWordsReadInEitherCaseOrAsLetters) {
  struct Case {
    const char* text;
    int32_t code;
  } cases[] = {{"first", kExpandFirst},           {"  LAST", kExpandLast},        {"Repeat", kExpandRepeat},
               {"distribute", kExpandDistribute}, {"d", kExpandDistribute},       {"D", kExpandUnrecognised},
               {"notallowed", kExpandNotAllowed}, {"spread", kExpandUnrecognised}};
  // Leading blanks and case do not matter for a word, but the one-letter form is strict: d is
  // distribute and D is unrecognised.
  for (const Case& c : cases) EXPECT_EQ(parseExpansionMethod(c.text), c.code) << c.text;
}

TEST_F(SeriesTransferTest, ModesAndExpansionsPlaceOneGroup) {
  // One destination group of three rows matched with one source group.
  Matching m;
  m.destMarkers = {0, 0, 1};
  // The source pair 4, 8 is one group: sum 12, mean 6.
  m.sourceMarkers = {0, 1};
  m.plan = {transferstep::kMatched};
  // Distribute divides 12 by the three rows, giving 4, and in fill mode still by three though only
  // two rows are empty. First and last put the mean 6 in one row and NA in the rest; in fill mode
  // last looks at the last row only, and as that holds 3 nothing is written. Update lets a missing
  // result replace values, merge does not. Expansion 0 behaves as repeat, and mode 0 writes
  // nothing yet succeeds.
  struct Case {
    const char* name;
    int32_t mode;
    int32_t expansion;
    std::vector<double> destination, source;
    int32_t method;
    std::vector<double> expected;
  } cases[] = {
      {"repeat", transfermode::kOverwrite, kExpandRepeat, {0, 0, 0}, {4, 8}, kContractSum, {12, 12, 12}},
      {"distribute", transfermode::kOverwrite, kExpandDistribute, {0, 0, 0}, {4, 8}, kContractSum, {4, 4, 4}},
      {"first", transfermode::kOverwrite, kExpandFirst, {0, 0, 0}, {4, 8}, kContractMean, {6, NA, NA}},
      {"last", transfermode::kOverwrite, kExpandLast, {0, 0, 0}, {4, 8}, kContractMean, {NA, NA, 6}},
      {"notallowed",
       transfermode::kOverwrite,
       kExpandNotAllowed,
       {0, 0, 0},
       {4, 8},
       kContractMean,
       {6, NA, NA}},
      {"default expansion", transfermode::kOverwrite, 0, {0, 0, 0}, {4, 8}, kContractMean, {6, 6, 6}},
      {"update writes NA",
       transfermode::kUpdate,
       kExpandRepeat,
       {1, 2, 3},
       {NA, NA},
       kContractMean,
       {NA, NA, NA}},
      {"merge keeps on NA",
       transfermode::kMerge,
       kExpandRepeat,
       {1, 2, 3},
       {NA, NA},
       kContractMean,
       {1, 2, 3}},
      {"merge writes", transfermode::kMerge, kExpandRepeat, {1, 2, 3}, {4, 8}, kContractMean, {6, 6, 6}},
      {"fill repeat", transfermode::kFill, kExpandRepeat, {1, NA, 3}, {4, 8}, kContractMean, {1, 6, 3}},
      {"fill distribute",
       transfermode::kFill,
       kExpandDistribute,
       {NA, 2, NA},
       {4, 8},
       kContractSum,
       {4, 2, 4}},
      {"fill last occupied",
       transfermode::kFill,
       kExpandLast,
       {NA, NA, 3},
       {4, 8},
       kContractMean,
       {NA, NA, 3}},
      {"fill notallowed",
       transfermode::kFill,
       kExpandNotAllowed,
       {1, 2, NA},
       {4, 8},
       kContractMean,
       {1, 2, 6}},
      {"no mode", 0, kExpandRepeat, {1, 2, 3}, {4, 8}, kContractMean, {1, 2, 3}},
      {"default method",
       transfermode::kOverwrite,
       kExpandRepeat,
       {0, 0, 0},
       {4, NA},
       kContractDefault,
       {4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = false;
    expectTransferredValues(run(c.destination, m, c.mode, c.expansion, c.source, spec(c.method), -1, &ok),
                            c.expected);
    EXPECT_TRUE(ok);
  }
}

TEST_F(SeriesTransferTest, OverwriteClearsRowsOutsideAShortIndexList) {
  Matching m;
  // The values 1, 2, 3 go to rows 4, 0 and 2; rows 1 and 3 are not listed, and overwrite sets them
  // to NA.
  m.destIndex = {4, 0, 2};
  const auto out =
      run({9, 9, 9, 9, 9}, m, transfermode::kOverwrite, kExpandRepeat, {1, 2, 3}, spec(kContractMean));
  expectTransferredValues(out, {2, NA, 3, NA, 1});
}

TEST_F(SeriesTransferTest, StepsWithoutPartnersFollowTheMode) {
  // Plan: destination-only, matched, source-only (excluded), source-only.
  Matching m;
  // The first step passes row 0, value 1 then meets row 1, value 2 is consumed but dropped as
  // excluded, and value 3 is left for the append row.
  m.plan = {transferstep::kDestinationOnly, transferstep::kMatched,
            transferstep::kSourceOnly | transferstep::kExcluded, transferstep::kSourceOnly};
  const std::vector<double> start{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  // Overwrite clears the unmatched row 0 and puts 3 in row 10, not 11, since the excluded step
  // uses up no append row; rows 2 to 9 are in no step and keep 5.
  auto overwrite = run(start, m, transfermode::kOverwrite, kExpandRepeat, {1, 2, 3}, spec(kContractMean), 10);
  expectTransferredValues(overwrite, {NA, 1, 5, 5, 5, 5, 5, 5, 5, 5, 3, 5});
  // Update keeps the unmatched row, and with no append row the value 3 is dropped.
  auto update = run(start, m, transfermode::kUpdate, kExpandRepeat, {1, 2, 3}, spec(kContractMean), -1);
  expectTransferredValues(update, {5, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  // The append row is taken directly, whatever the index list maps it to.
  m.destIndex = {11, 10};
  // The list sends the first step to row 11 and the matched step to row 10, where 1 belongs; the
  // appended 3 has to be the value that stays.
  auto mapped = run(start, m, transfermode::kOverwrite, kExpandRepeat, {1, 2, 3}, spec(kContractMean), 10);
  EXPECT_EQ(mapped[10], 3);
  EXPECT_TRUE(isNA(mapped[11]));
}

TEST_F(SeriesTransferTest, WithoutPlanUpdateActsAsOverwrite) {
  Matching m;  // two destination rows, one source row: the second destination row has no source
  // A plan could mark the second row as destination-only, which update keeps; with no plan it is
  // set to NA.
  const auto out = run({7, 7}, m, transfermode::kUpdate, kExpandRepeat, {3}, spec(kContractMean));
  expectTransferredValues(out, {3, NA});
}

TEST_F(SeriesTransferTest, MissingKeyStepsNeedTheirModeBit) {
  Matching m;
  // Without the mode bit such a step counts as unmatched although both sides have a row: overwrite
  // clears the 7 and merge keeps it, while kMissingKeysMatch lets the 3 through.
  m.plan = {transferstep::kMatched | transferstep::kMissingKey};
  expectTransferredValues(run({7}, m, transfermode::kOverwrite, kExpandRepeat, {3}, spec(kContractMean)),
                          {NA});
  expectTransferredValues(run({7}, m, transfermode::kOverwrite | transfermode::kMissingKeysMatch,
                              kExpandRepeat, {3}, spec(kContractMean)),
                          {3});
  expectTransferredValues(run({7}, m, transfermode::kMerge, kExpandRepeat, {3}, spec(kContractMean)), {7});
}

TEST_F(SeriesTransferTest, IncompleteSourceGroupPropagatesNA) {
  Matching m;
  // This marker closes the group and also says that members are missing, so under kNaPropagate 1
  // and 2 give NA; the plain 1 gives their mean 1.5.
  m.sourceMarkers = {0, transferstep::kIncompleteGroup};
  expectTransferredValues(
      run({0}, m, transfermode::kOverwrite, kExpandRepeat, {1, 2}, spec(kContractMean, kNaPropagate)), {NA});
  m.sourceMarkers = {0, 1};
  expectTransferredValues(
      run({0}, m, transfermode::kOverwrite, kExpandRepeat, {1, 2}, spec(kContractMean, kNaPropagate)), {1.5});
}

TEST_F(SeriesTransferTest, ContractionErrorStopsTransferAndKeepsDestination) {
  // The second group holds two values under "no contraction": error 1068.
  Matching m;
  // The groups are {1} and {2, 3}. The first contracts without trouble, so an 8 still in row 0
  // shows that a later failure leaves no earlier result behind.
  m.sourceMarkers = {1, 0, 1};
  const std::vector<double> start{8, 9};
  bool ok = true;
  const auto out =
      run(start, m, transfermode::kOverwrite, kExpandRepeat, {1, 2, 3}, spec(kContractNotAllowed), -1, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(currentThreadErrorCode(), kContractionDisallowedError);
  expectTransferredValues(out, start);
}

// Texts -----------------------------------------------------------------

StrnVector textCells(std::vector<char>& storage, int32_t width, const std::vector<std::string>& texts) {
  // The cells lie end to end, width bytes each, padded with zero bytes. The view points into
  // storage, which must not be resized while it is in use.
  storage.assign(texts.size() * width, '\0');
  StrnVector v = StrnVector::overData(storage.data(), width, static_cast<int32_t>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) {
    StrnRef{storage.data() + i * width, width}.copyText(texts[i]);
  }
  return v;
}

std::vector<std::string> textsOf(OwnedTextCells& cells) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < cells.count(); ++i) out.emplace_back(cells.text(i));
  return out;
}

TEST_F(SeriesTransferTest, TextDestinationRepeatsAndUsesUniqueForNumberMethods) {
  Matching m;
  m.destMarkers = {0, 1, 0, 1};
  // The first source group holds tokyo twice and a blank, which is skipped, so tokyo is its one
  // distinct text. lima and oslo differ, so the second group gives an empty text. Distribute
  // repeats a text, as it cannot be divided.
  m.sourceMarkers = {0, 0, 1, 0, 1};
  std::vector<char> storage;
  const StrnVector source = textCells(storage, 6, {"tokyo", "tokyo", "", "lima", "oslo"});
  OwnedTextCells destination(4, 6);
  ASSERT_TRUE(transferTexts(destination, m.layout(transfermode::kOverwrite), kExpandDistribute, source,
                            spec(kContractSum)));
  EXPECT_EQ(textsOf(destination), (std::vector<std::string>{"tokyo", "tokyo", "", ""}));
}

TEST_F(SeriesTransferTest, TextDestinationWidensAndNarrowsToItsLongestText) {
  Matching m;
  std::vector<char> storage;
  const StrnVector source = textCells(storage, 12, {"amsterdam", "rome"});
  OwnedTextCells destination(2, 4);
  destination.setText(0, "abcd");
  ASSERT_TRUE(transferTexts(destination, m.layout(transfermode::kOverwrite), kExpandRepeat, source,
                            spec(kContractFirst)));
  // amsterdam needs 9 bytes: the 4-byte cells have to grow for it, and they end at 9 rather than
  // the source's 12.
  EXPECT_EQ(destination.width(), 9);
  EXPECT_EQ(textsOf(destination), (std::vector<std::string>{"amsterdam", "rome"}));
}

TEST_F(SeriesTransferTest, WideningFailureLeavesDestination) {
  Matching m;
  std::vector<char> storage;
  const StrnVector source = textCells(storage, 12, {"amsterdam", "rome"});
  // The limit of 6 is below the 9 bytes amsterdam needs, so widening fails; the old width and both
  // old texts have to survive that.
  OwnedTextCells destination(2, 4, /*maxWidth=*/6);
  destination.setText(0, "abcd");
  destination.setText(1, "ef");
  EXPECT_FALSE(transferTexts(destination, m.layout(transfermode::kOverwrite), kExpandRepeat, source,
                             spec(kContractFirst)));
  EXPECT_EQ(currentThreadErrorCode(), kOutOfMemoryError);
  EXPECT_EQ(destination.width(), 4);
  EXPECT_EQ(textsOf(destination), (std::vector<std::string>{"abcd", "ef"}));
}

// Plain converters for the converting transfers (the series converters live
// with the series).
class PlainNumberText final : public NumberToTextConverter {
 public:
  bool convert(StrnVector& target, int32_t t, const DblVector& source, int32_t s) override {
    char text[32];
    // %g keeps six significant digits: 12345 stays whole, while 1234567 would become 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", source[s]);
    // The row's address comes from target's width at the time of the call, so it stays right after
    // the cells have been widened.
    StrnRef{target.data + static_cast<size_t>(t) * target.width, target.width}.copyText(text);
    return true;
  }
};
class PlainTextNumber final : public TextToNumberConverter {
 public:
  bool convert(double*& target, int32_t t, const StrnVector& source, int32_t s) override {
    const std::string text(source.textAt(s));
    // An empty text becomes NA; std::stod throws on text that does not start with a number, so the
    // sources here hold digits or nothing.
    target[t] = text.empty() ? NA : std::stod(text);
    return true;
  }
};

TEST_F(SeriesTransferTest, NumbersToTextsWidenTo24ThenNarrow) {
  Matching m;
  std::vector<double> values{1.5, 12345};
  const DblVector source = DblVector::overData(values.data(), 2);
  OwnedTextCells destination(2, 8);
  PlainNumberText converter;
  ASSERT_TRUE(transferNumbersToTexts(destination, m.layout(transfermode::kOverwrite), kExpandRepeat, source,
                                     spec(kContractFirst), converter));
  EXPECT_EQ(textsOf(destination), (std::vector<std::string>{"1.5", "12345"}));
  // The longest text, 12345, has 5 characters, so the cells end up narrower than the 8 they
  // started with.
  EXPECT_EQ(destination.width(), 5);
}

TEST_F(SeriesTransferTest, TextsToNumbersContractTheConvertedGroup) {
  Matching m;
  m.sourceMarkers = {0, 0, 1};
  std::vector<char> storage;
  const StrnVector source = textCells(storage, 4, {"2", "", "4"});
  std::vector<double> out{0};
  DblVector destination = DblVector::overData(out.data(), 1);
  PlainTextNumber converter;
  ASSERT_TRUE(transferTextsToNumbers(destination, m.layout(transfermode::kOverwrite), kExpandRepeat, source,
                                     spec(kContractSum), converter));
  // The three texts convert to 2, NA and 4 before they are contracted, and the sum skips the NA.
  EXPECT_EQ(out[0], 6);
}

}  // namespace
}  // namespace tamrix
