/*
 * Checks the sample itself: one flag byte per observation of a frame, with the first and last
 * observation, counts, gaps, text and index derived from the flags. Many tests build a
 * free-standing undated sample from a row of flags, change it and compare both the flags and the
 * derived numbers, since the two can drift apart when flags are written directly. The
 * QuarterlyPage tests do the same on an active page, where the frame, dates and structure come
 * from the page. Others cover what a sample does outside a page, random subsamples, and input that
 * must be refused.
 */
#include "sets/samples/sample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/scalar/scalar.h"
#include "objects/date_structure.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestPage;

// Day numbers of 0001-01-01 = 0, from Python's calendar (objects/tests/data/calendar_part_days.txt).
constexpr int32_t k19900101 = 726467;
// January to June 1990 have 31 + 28 + 31 + 30 + 31 + 30 = 181 days.
constexpr int32_t k19900701 = k19900101 + 181;

// The bytes are copied as they are, so a flag such as 0x80 would not be equal to 1 here.
std::vector<uint8_t> flagsOf(const sample& s) { return {s.flagBytes(), s.flagBytes() + s.obsCount()}; }

// A free-standing undated sample whose flags are the given ones, trimmed.
std::unique_ptr<sample> withFlags(const std::vector<uint8_t>& flags) {
  const vsample frame(static_cast<int32_t>(flags.size()));
  auto s = std::make_unique<sample>(nullptr, frame.obsCount(), &frame);
  for (size_t i = 0; i < flags.size(); ++i) s->flagBytes()[i] = flags[i];
  // Sets the range and counts from the flags just written; with true it also pulls the first and
  // last observation in to the outermost set flags.
  s->recompute(true);
  return s;
}

// A quarterly page of twelve observations, 1990Q1 to 1992Q4.
class QuarterlyPage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(page->range().obsCount(), 12); }
  void TearDown() override { threadErrorClear(); }

  // While it exists it is the active page, so samples made with a null page take their frame from
  // it.
  TestPage page{"q 1990q1 1992q4"};
};

// A gap is a run of cleared flags between set ones, however long: eight zeros in a row count as 1.
// Zeros before the first or after the last set flag are no gap. {0, 1, 1, 0, 1, 0} is trimmed to 1
// to 4, with 3 included, 1 gap and a longest run of 2.
TEST(SampleFlags, RecomputeTrimsToTheIncludedRuns) {
  struct Case {
    std::vector<uint8_t> flags;
    int32_t first, last, included, gaps, longest;
  };
  // An empty sample is stored with last one below first. Ten cleared flags give 9 and 8; a frame
  // of one or no observation gives 1 and 0, so that last does not become negative.
  const Case cases[] = {
      {{0, 1, 1, 0, 1, 0}, 1, 4, 3, 1, 2},
      {std::vector<uint8_t>(10, 0), 9, 8, 0, 0, 0},
      {{1, 1, 0, 1, 1, 1}, 0, 5, 5, 1, 3},
      {{1, 0, 1, 0, 1}, 0, 4, 3, 2, 1},
      {{0, 0, 1}, 2, 2, 1, 0, 1},
      {{0}, 1, 0, 0, 0, 0},
      {{}, 1, 0, 0, 0, 0},
      // Runs meeting where eight flags are counted at a time, any non-zero
      // byte a set flag.
      {{1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 19, 18, 1, 11},
      {{1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 16, 16, 1, 8},
      {{0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7, 8, 2, 0, 2},
      {{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, 0, 24, 13, 12, 1},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0, 2, 2, 2, 2, 2, 2, 0xFF, 2, 2}, 0, 18, 18, 1, 9},
      {{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 24, 17, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.flags));
    const auto s = withFlags(c.flags);
    EXPECT_EQ(s->first(), c.first);
    EXPECT_EQ(s->last(), c.last);
    EXPECT_EQ(s->includedCount(), c.included);
    EXPECT_EQ(s->gapCount(), c.gaps);
    EXPECT_EQ(s->longestRun(), c.longest);
    EXPECT_EQ(s->maxIncludedPerCrossSection(), c.included) << "no cross-sections";
    // An index is kept only when there are gaps; without them the first and last observation
    // already say it all.
    EXPECT_EQ(s->hasObservationIndex(), c.gaps > 0);
  }
  // A page-long sample with one observation left out.
  std::vector<uint8_t> flags(1000003, 1);
  // The length is not a multiple of eight, so there are flags left over after the groups of eight,
  // and the single zero lies inside a group.
  flags[500001] = 0;
  const auto s = withFlags(flags);
  EXPECT_EQ(s->includedCount(), 1000002);
  EXPECT_EQ(s->gapCount(), 1);
}

// The index is derived from the flags, so an old one must not be handed out after assign or
// setRange. The test fetches it again after each change and does not reuse the earlier pointer.
TEST(SampleFlags, IndexOfIncludedObservationsFollowsEveryChange) {
  const auto s = withFlags({0, 0, 1, 1, 0, 1, 1, 1, 0, 0});
  const IntVector* index = s->obsIndexView();
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(std::vector<int32_t>(index->data, index->data + index->length),
            (std::vector<int32_t>{2, 3, 5, 6, 7}));
  EXPECT_EQ(s->observationIndex()[4], 7);

  // Fills the cache, so that the check after assign has something to find dropped.
  s->setDisplayText(vstring("cached"));
  const auto other = withFlags({1, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  s->assign(*other);
  EXPECT_EQ(s->displayText(), nullptr) << "assign drops both caches";
  index = s->obsIndexView();
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(std::vector<int32_t>(index->data, index->data + index->length), (std::vector<int32_t>{0, 9}));

  s->setRange(3, 5);
  index = s->obsIndexView();
  // The view is available for a range without gaps too, where it simply lists the positions.
  EXPECT_EQ(std::vector<int32_t>(index->data, index->data + index->length), (std::vector<int32_t>{3, 4, 5}));
}

TEST(SampleFlags, ExtendAndRebuildFromTheRange) {
  auto s = withFlags({0, 0, 1, 0, 1, 0, 0, 0});
  // Only the range moves, from 2 to 4 out to 1 to 6. The cleared flags at 1, at 3 and at 5 to 6
  // now lie inside it, which makes 3 gaps.
  s->extendRange(1, 6);
  EXPECT_EQ(s->first(), 1);
  EXPECT_EQ(s->last(), 6);
  EXPECT_EQ(s->gapCount(), 3);
  EXPECT_EQ(flagsOf(*s), (std::vector<uint8_t>{0, 0, 1, 0, 1, 0, 0, 0})) << "flags stay";
  // Goes the opposite way to recompute: the range is taken as true and the flags inside it are all
  // set, so 2 included observations become 6.
  s->rebuildFlagsFromRange();
  EXPECT_EQ(flagsOf(*s), (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(s->includedCount(), 6);
  EXPECT_EQ(s->gapCount(), 0);
}

// The run that ends the sample is kept even if an earlier one is as long: of 0 to 1 and 3 to 4 the
// second survives. The result tells whether anything was changed.
TEST(SampleFlags, MakeContinuousKeepsTheLastRun) {
  testing::ScopedScriptedUi ui;
  auto s = withFlags({1, 1, 0, 1, 1});
  EXPECT_TRUE(s->makeContinuous(true));
  EXPECT_EQ(flagsOf(*s), (std::vector<uint8_t>{0, 0, 0, 1, 1}));
  EXPECT_EQ(s->first(), 3);
  EXPECT_EQ(s->includedCount(), 2);
  EXPECT_THAT(ui->statusTexts(), ::testing::Contains("Procedure requires continuous Sample - Adjusting"));
  EXPECT_FALSE(s->makeContinuous(true)) << "nothing left to adjust";
}

// a covers 0 to 3 and b covers 2 to 6, so together they cover 0 to 6 and share 2 and 3. Range and
// count follow the new flags without a recompute call.
TEST(SampleFlags, UnionAndIntersectionOfSamples) {
  const auto a = withFlags({1, 1, 1, 1, 0, 0, 0, 0});
  const auto b = withFlags({0, 0, 1, 1, 1, 1, 1, 0});
  objectList list(0, false);
  // The list gets bare pointers; a and b are declared before it and so outlive it.
  list.insert(a.get());
  list.insert(b.get());
  auto u = withFlags(std::vector<uint8_t>(8, 0));
  u->unionOf(list);
  EXPECT_EQ(flagsOf(*u), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(u->last(), 6);
  u->intersectionOf(list);
  EXPECT_EQ(flagsOf(*u), (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(u->first(), 2);
  EXPECT_EQ(u->includedCount(), 2);
}

TEST(SampleFlags, IndexVectorOutsideTheFrameLeavesTheSampleAsItWas) {
  auto s = withFlags(std::vector<uint8_t>(10, 1));
  s->setText(vstring("kept"));
  std::vector<int32_t> positions{1, 3, 4};
  s->setFromIndexVector(IntVector::overData(positions.data(), 3));
  EXPECT_EQ(flagsOf(*s), (std::vector<uint8_t>{0, 1, 0, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s->gapCount(), 1);
  EXPECT_EQ(str(s->text()), "kept");

  // Every other entry: 0, 2, 4 of a view with stride 2.
  std::vector<int32_t> strided{0, 99, 2, 99, 4};
  // The length counts entries and not elements: 3 entries at stride 2 read elements 0, 2 and 4 and
  // skip the 99s, which would be outside the frame.
  s->setFromIndexVector(IntVector::overData(strided.data(), 3, 2));
  EXPECT_EQ(s->includedCount(), 3);
  EXPECT_EQ(s->last(), 4);

  // 10 is one past the frame of ten. It stands between two valid positions, so a method that wrote
  // flags before checking the whole vector would leave a half-changed sample.
  std::vector<int32_t> bad{2, 10, 5};
  s->setFromIndexVector(IntVector::overData(bad.data(), 3));
  EXPECT_THAT(0, HasPendingError(7));
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "Range error");
  threadErrorClear();
  EXPECT_EQ(flagsOf(*s), (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s->first(), 0);
  EXPECT_EQ(s->last(), 4);
  EXPECT_EQ(s->includedCount(), 3);
}

TEST(SampleOutsidePage, KeepsAStructureOfItsOwnRangeFromTheInstalledMaker) {
  // With an active page the sample would take that page's structure, and the rest of the test
  // would prove nothing.
  ASSERT_EQ(currentPage(), nullptr);
  const vsample frame(8);
  auto own = std::make_unique<sample>(nullptr, frame.obsCount(), &frame);
  const DateStructure* structure = own->structure();
  ASSERT_NE(structure, nullptr);
  EXPECT_EQ(structure->obsCount(), 8);
  EXPECT_FALSE(structure->isIndexed());
  EXPECT_EQ(structure->crossSectionCount(), 1);
  EXPECT_TRUE(structure->sameCrossSection(0, 7));
  // The second argument is an offset from the first and not another position: 7 + 1 = 8 is past
  // the last of the eight observations.
  EXPECT_FALSE(structure->sameCrossSection(7, 1)) << "past the range";
  EXPECT_FALSE(structure->sameCrossSection(0, -1)) << "before the range";

  // A copy owns a structure of its own, which outlives the source's.
  sample copied(*own);
  ASSERT_NE(copied.structure(), nullptr);
  EXPECT_NE(copied.structure(), structure);
  // The source goes before the copy's structure is used, so a structure that was merely shared
  // would be gone by then.
  own.reset();
  EXPECT_EQ(copied.structure()->obsCount(), 8);
  EXPECT_TRUE(copied.structure()->sameCrossSection(3, 4));

  // Start-up installs the maker; without it a sample outside any page is an
  // internal error, never a sample that silently lacks its lag rule.
  const RangeStructureMaker previous = installRangeStructureMaker(nullptr);
  sample none(nullptr, frame.obsCount(), &frame);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(none.structure(), nullptr);
  threadErrorClear();
  (void)installRangeStructureMaker(previous);
}

// Twenty-five seeds, because a method that hit the number only on average could pass with one. The
// flags are added up as well, so a wrong flag cannot hide behind a right count.
TEST(SampleRandom, CountModeLeavesExactlyTheWantedNumber) {
  RndGen& generator = currentRandomGenerator();
  for (int32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    generator.seed(seed);
    auto s = withFlags(std::vector<uint8_t>(10, 1));
    s->randomSubsample(true, 3.0);
    EXPECT_EQ(s->includedCount(), 3);
    int32_t set = 0;
    for (const uint8_t f : flagsOf(*s)) set += f;
    EXPECT_EQ(set, 3);
  }
  // Asking for as many as there are, or more, keeps them all and is not an error.
  for (const double x : {10.0, 12.0}) {
    auto s = withFlags(std::vector<uint8_t>(10, 1));
    s->randomSubsample(true, x);
    EXPECT_EQ(s->includedCount(), 10) << x;
  }
  auto s = withFlags(std::vector<uint8_t>(10, 1));
  s->randomSubsample(false, 1.0);
  EXPECT_EQ(s->includedCount(), 10) << "a fraction of 1 keeps everything";
}

// The expected flags are drawn from the same generator first, which is then seeded again. The two
// agree only if the sample draws once per included observation, in ascending order; a draw for the
// excluded 0 would shift all the later ones.
TEST(SampleRandom, FractionModeKeepsTheObservationsWhoseDrawIsNotAbove) {
  RndGen& generator = currentRandomGenerator();
  generator.seed(77);
  std::vector<uint8_t> expected;
  for (int32_t i = 0; i < 12; ++i) {
    // The included observations are 1 to 11 (0 is excluded and draws nothing).
    expected.push_back(i == 0 ? 0 : (generator.nextUniform() > 0.4 ? 0 : 1));
  }
  generator.seed(77);
  std::vector<uint8_t> start(12, 1);
  start[0] = 0;
  auto s = withFlags(start);
  s->randomSubsample(false, 0.4);
  EXPECT_EQ(flagsOf(*s), expected);
}

// NA counts as not above zero, like 0 and -1. The sample is emptied besides raising the error, so
// a caller that goes on does not work with the full sample.
TEST(SampleRandom, CriteriaNotAboveZeroEmptyTheSample) {
  for (const double x : {0.0, -1.0, NA}) {
    SCOPED_TRACE(x);
    auto s = withFlags(std::vector<uint8_t>(10, 1));
    s->randomSubsample(true, x);
    EXPECT_THAT(0, HasPendingError(1096));
    EXPECT_EQ(str(formatThreadErrorMessage(false)), "Bad specification of random subsample criteria");
    threadErrorClear();
    EXPECT_EQ(s->includedCount(), 0);
    EXPECT_EQ(s->last(), s->first() - 1);
  }
}

TEST_F(QuarterlyPage, ConstructorsTakeThePageFrame) {
  sample all(nullptr, -1, nullptr);
  EXPECT_EQ(all.obsCount(), 12);
  EXPECT_EQ(all.page(), &*page);
  EXPECT_EQ(all.structure(), &page->structure());
  EXPECT_EQ(all.includedCount(), 12);
  EXPECT_EQ(str(all.text()), "@ALL");
  EXPECT_EQ(all.frequency(), 12);

  // The same frame as with -1, but with no observation included, for a caller that sets the flags
  // itself.
  sample unfilled(nullptr, kUnfilledPageCount, nullptr);
  EXPECT_EQ(unfilled.obsCount(), 12);
  EXPECT_EQ(unfilled.includedCount(), 0);
  EXPECT_EQ(unfilled.last(), -1);

  vsample plain(page->range());
  plain.setRange(3, 5);
  sample fromRange(plain);
  EXPECT_EQ(fromRange.first(), 3);
  EXPECT_EQ(fromRange.last(), 5);
  EXPECT_EQ(fromRange.includedCount(), 3);
  // The argument is counted from the start of the frame and not from the sample's first
  // observation: 2 is the third quarter of 1990, although the sample starts at 3.
  EXPECT_EQ(fromRange.obsToDate(2), (DatePair{k19900701, 0}));

  std::vector<int32_t> positions{2, 3, 7};
  sample fromIndex(&*page, IntVector::overData(positions.data(), 3));
  EXPECT_EQ(fromIndex.includedCount(), 3);
  EXPECT_EQ(fromIndex.gapCount(), 1);
  // The text gives the page's whole range; it does not describe the three chosen positions.
  EXPECT_EQ(str(fromIndex.text()), "1990Q1 1992Q4");

  sample copied(fromIndex);
  EXPECT_TRUE(copied.sameSelection(fromIndex));
  EXPECT_EQ(copied.structure(), &page->structure());
  // recompute is not called, so the count of the copy still matches. The samples are found
  // different by their flags alone.
  copied.flagBytes()[7] = 0;
  EXPECT_FALSE(copied.sameSelection(fromIndex));
}

TEST_F(QuarterlyPage, RangesAndEmptySamples) {
  sample s(nullptr, -1, nullptr);
  // Ends outside the frame are cut to it, here to 0 and 11.
  s.setRange(-3, 99);
  EXPECT_EQ(s.first(), 0);
  EXPECT_EQ(s.last(), 11);
  EXPECT_EQ(s.includedCount(), 12);
  // With the last below the first the sample becomes empty. It takes 2 as its first and 1 as its
  // last observation, the stored form of an empty sample.
  s.setRange(5, 2);
  EXPECT_EQ(s.first(), 2);
  EXPECT_EQ(s.last(), 1);
  EXPECT_EQ(s.includedCount(), 0);
  s.setEmpty(0);
  EXPECT_EQ(s.first(), 1);
  EXPECT_EQ(s.last(), 0);
  EXPECT_EQ(str(s.text()), "1990Q1 1990Q1");
  // Sets the flags along with the text, so it also brings an empty sample back to the full page.
  s.setAllText();
  EXPECT_EQ(s.includedCount(), 12);
  EXPECT_EQ(str(s.text()), "@ALL");
}

TEST_F(QuarterlyPage, FirstLastAndSampleFromARegularPage) {
  sample s(nullptr, -1, nullptr);
  s.setRange(2, 7);
  s.flagBytes()[4] = 0;
  s.recompute(true);
  int32_t first = 0, last = 0;
  // -1 stands for the whole sample and 0 for the first cross-section, which are the same on this
  // page. The cleared 4 does not split the range.
  ASSERT_TRUE(s.firstLast(-1, first, last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 7);
  ASSERT_TRUE(s.firstLast(0, first, last));
  EXPECT_EQ(last, 7);
  EXPECT_FALSE(s.firstLast(1, first, last)) << "a regular page has one cross-section";
  EXPECT_EQ(s.crossSectionCount(), 1);

  for (const int32_t crossSection : {-1, 0}) {
    SCOPED_TRACE(crossSection);
    // The result is a new object that the caller owns. Its frame is only the range 2 to 7, so it
    // has 6 observations, its 0 is the old 2, and the cleared 4 becomes 2.
    std::unique_ptr<vsample> from(s.sampleFrom(crossSection, false));
    ASSERT_TRUE(from->isSampleObject());
    const auto& made = static_cast<const sample&>(*from);
    EXPECT_EQ(made.page(), nullptr);
    // Stays 12 in a sample of 6 observations, so it is not a count of observations. It is kept
    // although the new sample has no page.
    EXPECT_EQ(made.frequency(), 12);
    EXPECT_EQ(made.obsCount(), 6);
    EXPECT_EQ(made.obsToDate(0), (DatePair{k19900701, 0}));
    EXPECT_EQ(flagsOf(made), (std::vector<uint8_t>{1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(made.includedCount(), 5);
    EXPECT_EQ(made.first(), 0);
    EXPECT_EQ(made.last(), 5);
  }

  std::unique_ptr<vsample> at(s.sampleAt(0));
  EXPECT_TRUE(static_cast<sample&>(*at).sameSelection(s));
}

TEST_F(QuarterlyPage, ObservationsAndMembers) {
  sample s(nullptr, -1, nullptr);
  s.setRange(1, 4);
  EXPECT_TRUE(s.isIncluded(1));
  EXPECT_FALSE(s.isIncluded(0));
  EXPECT_FALSE(s.isIncluded(12));
  // Tests the observation plus the lag against the frame: 11 passes although the sample ends at 4,
  // while 11 + 1 and 0 - 1 fall outside.
  EXPECT_TRUE(s.obsInRange(11, 0));
  EXPECT_FALSE(s.obsInRange(11, 1));
  EXPECT_FALSE(s.obsInRange(0, -1));
  EXPECT_EQ(s.typeCode(), 1);
  EXPECT_FALSE(s.isRegularObject());

  MemberValue result;
  s.evaluateDataMember(result, vstring("@OBS"), vstring(), kObsMember);
  ASSERT_TRUE(result.valid);
  const auto* count = dynamic_cast<const Scalar*>(result.value.get());
  ASSERT_NE(count, nullptr);
  // The member gives the included observations, 1 to 4, and not the 12 of the page.
  EXPECT_EQ(count->value(), 4.0);
}

TEST(SampleSelection, SamplesWithoutDatesNeverMatch) {
  FrequencyCalendar undatable;
  undatable.setPlain(dateunit::kNone, 1, kNADate, 0, false);
  basedate none;
  none.setDateBase(10, undatable);  // annual in name, with no anchor date
  sample a(nullptr, 3, &none);
  sample b(nullptr, 3, &none);
  EXPECT_TRUE(a.obsToDate(0).isNA());
  // The flags of a and b are the same, so it is the missing dates that prevent a match. The
  // undated samples c and d below, made over a plain frame, do match.
  EXPECT_FALSE(a.sameSelection(b));
  const auto c = withFlags({1, 1, 1});
  const auto d = withFlags({1, 1, 1});
  EXPECT_TRUE(c->sameSelection(*d));
}

}  // namespace
}  // namespace tamrix
