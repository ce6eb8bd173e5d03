// Link series between two pages of a workbook built here: values that come
// while the link is held and go with the last release, recomputation after a
// source change only, chains and cycles, failures kept as text, unlinking,
// copies, the LINK declaration and LINKTO, and the link record.

#include "runtime/error_codes.h"
#include "workfile/links/series_link.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "lang/command/command_processor.h"
#include "objects/label_record.h"
#include "objects/sample_range.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "tabulation/frequency_conversion.h"
#include "tabulation/key_columns.h"
#include "tabulation/match_merge.h"
#include "runtime/program_state.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/links/link_conversion.h"
#include "workfile/links/link_index_cache.h"
#include "workfile/links/link_values.h"
#include "workfile/object_factory.h"
#include "workfile/pages/page_periods_of_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/tests/link_pages.h"

namespace tamrix {
namespace {

// Most tests make a link through link(), which also runs its first computation, and then read it
// between hold() and release(). Without a holder, elements() points at the page's scratch series,
// so a value check needs a hold() before it. Every hold() in these tests runs under an
// ActivePageScope of the link's own page.
class SeriesLinkTest : public testing::LinkPagesFixture {
 protected:
  // An annual page "A" of three years and a quarterly page "Q" of eight
  // quarters from 1990.
  void datedPages() {
    // The annual page spans one year more than the quarterly one, so a link from "Q" to "A" has
    // source quarters for 1990 and 1991 but none for 1992, and its third value must come out as
    // NA.
    annual_ = addPage("A", "a 1990 1992");
    quarterly_ = addPage("Q", "q 1990q1 1991q4");
  }

  // Constructs the link on the given page and defines it by the same text a LINKTO command takes,
  // with one string per option, such as "C=S". The page keeps the link, so callers must not delete
  // the pointer. A source that cannot be found does not fail the definition; that shows up later
  // as a link without values.
  static seriesLink* link(workfile* page, const char* name, const char* arguments,
                          std::vector<const char*> options = {}) {
    // constructNamed() takes no page: the active page decides where the link is placed.
    ActivePageScope scope(page);
    seriesLink* l = seriesLink::constructNamed(vstring(name));
    // The ASSERT macros of GoogleTest need a function returning void, so a failed construction is
    // reported here and passed on as null. Callers that use the pointer assert on it themselves.
    EXPECT_NE(l, nullptr);
    if (l == nullptr) return nullptr;
    std::vector<vstring> texts;
    for (const char* o : options) texts.emplace_back(o);
    EXPECT_EQ(l->defineFromCommand(vstring(arguments), linkOptionsFrom(texts)), 1)
        << currentThreadErrorCode();
    return l;
  }

  // Copies the numbers out, so the result can still be compared after a release. Call it while the
  // link is held; otherwise it copies from the scratch series.
  static std::vector<double> values(const seriesLink& l) {
    const double* e = l.elements();
    return std::vector<double>(e, e + l.obsCount());
  }

  // Used to compare addresses, not values: a link with no numbers of its own returns exactly this
  // pointer from elements().
  static const double* scratchOf(workfile* page) {
    return dynamic_cast<series*>(page->scratchSeries(true))->elements();
  }

  // Both stay null until datedPages() has run, so tests with undated pages keep their own page
  // pointers instead.
  workfile* annual_ = nullptr;
  workfile* quarterly_ = nullptr;
};

TEST_F(SeriesLinkTest, DateLinkHasValuesOnlyWhileHeld) {
  datedPages();
  put(quarterly_, "X", {1, 2, 3, 4, 10, 20, 30, 44});
  seriesLink* l = link(annual_, "LX", "Q::X");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->typeCode(), typecode::kLink);
  EXPECT_FALSE(l->hasValues()) << "LINKTO holds and releases once";
  EXPECT_EQ(l->linkKind(), 45);
  EXPECT_EQ(l->elements(), scratchOf(annual_));

  ActivePageScope scope(annual_);
  // The values of the first computation went with the release inside the definition, so this hold
  // has to produce them again.
  l->hold();
  ASSERT_TRUE(l->hasValues()) << l->lastFailure();
  EXPECT_EQ(l->valueKind(), 44);
  // 1990: (1+2+3+4)/4, 1991: (10+20+30+44)/4, 1992: no source quarters.
  expectValues(values(*l), {2.5, 26.0, NA});
  EXPECT_EQ(std::string(l->lastHistoryLine().view()), "Page Link: q\\x");
  EXPECT_FALSE(l->firstMaterializationPending());
  // No method was given, yet the stored code is now 0x0101. Its low part, 1, is the averaging seen
  // in the values above; a link defined with C=S ends with 2 there.
  EXPECT_EQ(l->definition().conversionCode, 1 | 0x100) << "the resolved methods are kept";

  l->release();
  EXPECT_FALSE(l->hasValues());
  EXPECT_EQ(l->elements(), scratchOf(annual_)) << "back on the page's scratch series";
  EXPECT_FALSE(threadErrorPending());
}

// Labels are filled in one by one: the description the link already has stays, while the missing
// units are taken from the source series.
TEST_F(SeriesLinkTest, FirstComputationTakesTheLabelsTheLinkLacks) {
  datedPages();
  series* x = put(quarterly_, "X", {1, 2, 3, 4, 10, 20, 30, 44});
  {
    ActivePageScope scope(quarterly_);
    x->setDescriptionLabel(vstring("Quarterly sales"));
    x->setUnitsLabel(vstring("tonnes"));
  }
  ActivePageScope scope(annual_);
  // Built by hand instead of through link(), because the description must be in place before
  // defineFromCommand() runs the first computation.
  seriesLink* l = seriesLink::constructNamed(vstring("LX"));
  ASSERT_NE(l, nullptr);
  l->setDescriptionLabel(vstring("Annual sales"));
  ASSERT_EQ(l->defineFromCommand(vstring("Q::X"), {}), 1);
  EXPECT_FALSE(l->firstMaterializationPending());
  EXPECT_EQ(std::string(l->labelRecord()->description.view()), "Annual sales");
  EXPECT_EQ(std::string(l->unitsLabel().view()), "tonnes");

  nobject* source = nullptr;
  workfile* page = nullptr;
  // Both results are compared by identity: the source is the series object on the other page
  // itself, and the page is the one that owns it.
  ASSERT_TRUE(l->resolveSource(source, page, true));
  EXPECT_EQ(source, x);
  EXPECT_EQ(page, quarterly_);
}

// The address of the materialized series tells reuse from recomputation: the same pointer means
// that nothing was computed again.
TEST_F(SeriesLinkTest, RecomputesAfterASourceChangeAndReusesOtherwise) {
  datedPages();
  series* x = put(quarterly_, "X", {1, 2, 3, 4, 10, 20, 30, 44});
  seriesLink* l = link(annual_, "LX", "Q\\X", {"C=S"});
  ASSERT_NE(l, nullptr);
  ActivePageScope scope(annual_);
  l->hold();
  const series* first = l->materializedSeries();
  ASSERT_NE(first, nullptr);
  // C=S adds the quarters up: 1+2+3+4 = 10 and 10+20+30+44 = 104.
  expectValues(values(*l), {10.0, 104.0, NA});

  l->hold();
  EXPECT_EQ(l->materializedSeries(), first) << "nothing changed: the values are reused";

  // The first quarter goes from 1 to 101, so 1990 becomes 101+2+3+4 = 110 while 1991 stays at 104.
  // The two earlier holds are still open, which shows that existing holders do not keep the old
  // values alive for the next one.
  ASSERT_EQ(x->setValueAt(0, 101), 1);
  x->touch();
  l->hold();
  EXPECT_NE(l->materializedSeries(), first);
  expectValues(values(*l), {110.0, 104.0, NA});

  // Three holds were made, so the values must outlast two releases and go with the third.
  l->release();
  l->release();
  EXPECT_TRUE(l->hasValues()) << "one holder remains";
  l->release();
  EXPECT_FALSE(l->hasValues());
}

// The destination IDs are 2, 1, 4, 3. ID 2 averages 30, 40 and 50 to 40, ID 1 averages 10 and 20
// to 15, and ID 3 takes its single 60. ID 4 has no source observation: the mean is then NA, but
// the count is 0.
TEST_F(SeriesLinkTest, MatchMergeOnAnIdentifierWithMeanAndObs) {
  workfile* destination = addPage("DST", "u 4");
  workfile* source = addPage("S", "u 6");
  put(source, "ID", {1, 1, 2, 2, 2, 3});
  put(source, "X", {10, 20, 30, 40, 50, 60});
  put(destination, "ID", {2, 1, 4, 3});
  seriesLink* mean = link(destination, "M", "S::X ID ID");
  // The ID lists may be given by position, source before destination as in the link above, or
  // marked by @SRC and @DEST. Both forms must lead to the same merge.
  seriesLink* obs = link(destination, "N", "S::X @SRC ID @DEST ID", {"CONTRACT=OBS"});
  ASSERT_NE(mean, nullptr);
  ASSERT_NE(obs, nullptr);
  EXPECT_EQ(mean->definition().matchKind, kLinkByMatchMerge);
  ActivePageScope scope(destination);
  mean->hold();
  obs->hold();
  expectValues(values(*mean), {40.0, 15.0, NA, 60.0});
  expectValues(values(*obs), {3.0, 2.0, 0.0, 1.0});
}

TEST_F(SeriesLinkTest, MergesTakeTheirOrdersFromTheWorkbookCache) {
  workfile* destination = addPage("DST", "u 4");
  workfile* source = addPage("S", "u 6");
  put(source, "ID", {1, 1, 2, 2, 2, 3});
  put(source, "X", {10, 20, 30, 40, 50, 60});
  put(destination, "ID", {2, 1, 4, 3});
  seriesLink* last = link(destination, "L", "S::X ID ID", {"C=LAST"});
  seriesLink* sum = link(destination, "M", "S::X ID ID", {"C=SUM"});
  ASSERT_NE(last, nullptr);
  ASSERT_NE(sum, nullptr);
  LinkIndexCache& cache = book_->linkIndexes();
  // The first computations inside link() have already filled the cache. Both links use the same
  // keys, so there is one entry for the ID of the source page and one for that of the destination
  // page, not four.
  ASSERT_EQ(cache.count(), 2) << "one order for each page";
  // Holding the shared pointer keeps this order alive, so the later comparison cannot match a new
  // order that happens to reuse the address.
  const std::shared_ptr<MultiKeySort> cached = cache.at(0)->order();
  ActivePageScope scope(destination);
  last->hold();
  sum->hold();
  EXPECT_EQ(cache.count(), 2) << "the same keys reuse the entries";
  EXPECT_EQ(cache.at(0)->order(), cached);
  // Ties keep the observation order: the last source observation of ID 2 is 50.
  expectValues(values(*last), {50.0, 20.0, NA, 60.0});
  expectValues(values(*sum), {120.0, 30.0, NA, 60.0});
}

// Calls matchMerge() directly, with orders supplied by the caller. An order lists observation
// numbers sorted by ID; a wrong one must give the same result as none at all, not a wrong merge.
TEST_F(SeriesLinkTest, AGivenOrderIsCheckedBeforeTheMergeUsesIt) {
  workfile* destination = addPage("DST", "u 4");
  workfile* source = addPage("S", "u 6");
  const std::vector<double> sourceIds{1, 1, 2, 2, 2, 3};
  const std::vector<double> destinationIds{2, 1, 4, 3};
  const std::vector<double> x{10, 20, 30, 40, 50, 60};
  const std::vector<KeyColumn> sid{KeyColumn::ofNumbers(sourceIds)};
  const std::vector<KeyColumn> did{KeyColumn::ofNumbers(destinationIds)};
  const WorkfilePagePeriods from(*source);
  const WorkfilePagePeriods to(*destination);
  // The orders are taken by value, so they live until the merge has returned. An empty one means
  // that no order is given for that side.
  const auto merge = [&](std::vector<int32_t> sourceOrder, std::vector<int32_t> destinationOrder) {
    std::vector<double> out(4, NA);
    MatchOptions options;
    options.idCount = 1;
    options.contraction = 13;  // first
    options.sourceOrder = sourceOrder;
    options.destinationOrder = destinationOrder;
    bool touched = false;
    EXPECT_TRUE(matchMerge(SeriesTarget{out, nullptr}, MatchSide{&from, sid, false},
                           MatchSide{&to, did, false}, SeriesData{x, {}, "X"}, options, touched));
    return out;
  };
  // With the first observation taken, ID 2 gives 30, ID 1 gives 10, ID 4 has no match and ID 3
  // gives 60.
  const std::vector<double> want{30, 10, NA, 60};
  expectValues(merge({}, {}), want);
  // These are correct orders. The source IDs already ascend, and the destination IDs 2, 1, 4, 3
  // sort to observations 1, 0, 3, 2.
  expectValues(merge({0, 1, 2, 3, 4, 5}, {1, 0, 3, 2}), want);
  // Orders that are not the merge's own are not taken: unsorted, ties out
  // of observation order, too short, repeated entries.
  expectValues(merge({5, 4, 3, 2, 1, 0}, {0, 1, 2, 3}), want);
  // This source order is sorted by ID but has its ties reversed. Were it used, the first
  // observation of ID 2 would be number 4 with value 50 instead of 30, and ID 1 would give 20
  // instead of 10.
  expectValues(merge({1, 0, 4, 3, 2, 5}, {1, 0, 3, 2}), want);
  expectValues(merge({0, 1, 2}, {1, 0}), want);
  expectValues(merge({0, 0, 2, 3, 4, 5}, {1, 1, 3, 2}), want);
}

TEST_F(SeriesLinkTest, ContractionSampleIsReadInTheSourcePage) {
  workfile* destination = addPage("DST", "u 4");
  workfile* source = addPage("S", "u 6");
  put(source, "ID", {1, 1, 2, 2, 2, 3});
  put(source, "X", {10, 20, 30, 40, 50, 60});
  put(destination, "ID", {2, 1, 4, 3});
  // Observations 2 to 5 of the source page: the first and last are left out.
  seriesLink* l = link(destination, "L", "S::X ID ID", {"C=SUM", "SMPL=2 5"});
  ASSERT_NE(l, nullptr);
  // The sample is stored as text, without the option name, and is applied when the link is
  // computed.
  EXPECT_EQ(l->definition().contractionSample, "2 5");
  ActivePageScope scope(destination);
  l->hold();
  // Within the sample ID 2 keeps 30+40+50 = 120 and ID 1 keeps just 20. ID 3 occurs only in the
  // sixth observation, so it ends as NA like ID 4, which has no source at all.
  expectValues(values(*l), {120.0, 20.0, NA, NA});
  l->release();

  // A sample that cannot be read does not stop the definition: link() still expects success here.
  // The failure appears at the computation and stays in lastFailure(), with no thread error left
  // behind.
  seriesLink* bad = link(destination, "B", "S::X ID ID", {"C=SUM", "SMPL=NOSUCHSAMPLE"});
  ASSERT_NE(bad, nullptr);
  bad->hold();
  EXPECT_FALSE(bad->hasValues());
  EXPECT_FALSE(bad->lastFailure().empty());
  EXPECT_FALSE(threadErrorPending());
  bad->release();
}

// The contraction decides what an alpha source yields: taking the first gives a link of texts,
// counting observations gives an ordinary numeric link.
TEST_F(SeriesLinkTest, AlphaLinksCarryTextsAndCountNumbers) {
  workfile* destination = addPage("DST", "u 3");
  workfile* source = addPage("S", "u 4");
  {
    ActivePageScope scope(source);
    seriesAlpha* city = seriesAlpha::constructNamed(0, vstring("CITY"), true, true);
    seriesAlpha* code = seriesAlpha::constructNamed(0, vstring("CODE"), true, true);
    ASSERT_NE(city, nullptr);
    ASSERT_NE(code, nullptr);
    // Two cities share the code NO, so that code tests both the choice of the first text and a
    // count above one.
    const std::vector<std::pair<const char*, const char*>> rows{
        {"Oslo", "NO"}, {"Bergen", "NO"}, {"Lima", "PE"}, {"Rome", "IT"}};
    for (int32_t i = 0; i < 4; ++i) {
      (void)city->setTextFromString(i, vstring(rows[static_cast<size_t>(i)].first));
      (void)code->setTextFromString(i, vstring(rows[static_cast<size_t>(i)].second));
    }
  }
  {
    ActivePageScope scope(destination);
    seriesAlpha* code = seriesAlpha::constructNamed(0, vstring("CODE"), true, true);
    ASSERT_NE(code, nullptr);
    (void)code->setTextFromString(0, vstring("PE"));
    (void)code->setTextFromString(1, vstring("NO"));
    (void)code->setTextFromString(2, vstring("SE"));
  }
  seriesLink* first = link(destination, "FIRSTCITY", "S::CITY CODE CODE", {"C=FIRST"});
  seriesLink* count = link(destination, "CITIES", "S::CITY CODE CODE", {"C=OBS"});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(first->linkKind(), kAlphaLinkKind);
  ActivePageScope scope(destination);
  first->hold();
  count->hold();
  ASSERT_TRUE(first->hasValues()) << first->lastFailure();
  EXPECT_EQ(first->valueKind(), typecode::kAlpha);
  // The destination codes are PE, NO and SE. PE finds Lima, NO finds Oslo before Bergen, and SE
  // finds nothing, which for texts is the empty string and not NA.
  EXPECT_EQ(first->linkTextAt(0), "Lima");
  EXPECT_EQ(first->linkTextAt(1), "Oslo");
  EXPECT_EQ(first->linkTextAt(2), "");
  EXPECT_EQ(first->elements(), scratchOf(destination)) << "an alpha link's numbers are the scratch series'";
  ASSERT_TRUE(count->hasValues()) << count->lastFailure();
  EXPECT_EQ(count->valueKind(), 44);
  expectValues(values(*count), {1.0, 2.0, 0.0});
  count->release();

  // Unlinking keeps the texts in an alpha series of the link's name.
  nobject* fixed = first->unlink(false);
  ASSERT_NE(fixed, nullptr);
  auto* texts = dynamic_cast<seriesAlpha*>(fixed);
  ASSERT_NE(texts, nullptr);
  // The lookup by name must now return the new series, as it has taken the link's place on the
  // page. From the unlink on, the test no longer uses the old link pointer.
  EXPECT_EQ(destination->findObjectOfType(vstring("FIRSTCITY"), 0, false), fixed);
  EXPECT_EQ(texts->textAt(0), "Lima");
  EXPECT_EQ(texts->textAt(1), "Oslo");
}

TEST_F(SeriesLinkTest, AlphaDateLinkConvertsThroughTheDatabaseInterface) {
  datedPages();
  {
    ActivePageScope scope(quarterly_);
    seriesAlpha* mood = seriesAlpha::constructNamed(0, vstring("MOOD"), true, true);
    ASSERT_NE(mood, nullptr);
    // C=F takes the first quarter of each year: entry 0, "calm", for 1990 and entry 4, "up", for
    // 1991. The empty text at entry 6 lies within 1991 and does not affect the result.
    const char* texts[] = {"calm", "busy", "busy", "quiet", "up", "down", "", "flat"};
    for (int32_t i = 0; i < 8; ++i) (void)mood->setTextFromString(i, vstring(texts[i]));
  }
  seriesLink* first = link(annual_, "FIRSTMOOD", "Q::MOOD", {"C=F"});
  seriesLink* mean = link(annual_, "MEANMOOD", "Q::MOOD");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(mean, nullptr);
  ActivePageScope scope(annual_);
  first->hold();
  ASSERT_TRUE(first->hasValues()) << first->lastFailure();
  EXPECT_EQ(first->linkTextAt(0), "calm");
  EXPECT_EQ(first->linkTextAt(1), "up");
  EXPECT_EQ(first->linkTextAt(2), "");
  first->release();
  // Averaging texts is refused by the conversion; the link keeps the message.
  mean->hold();
  EXPECT_FALSE(mean->hasValues());
  EXPECT_FALSE(mean->lastFailure().empty());
  EXPECT_FALSE(threadErrorPending());
  mean->release();
}

// resolveFrequencyConversion() takes the series' setting first and the given code second, although
// the code has precedence. In these values the low part holds the high-to-low method, 0x80 the NA
// flag, and the part from 0x0100 up the low-to-high method; each direction is resolved on its own.
TEST(LinkConversionMethods, CodeThenSeriesThenGlobalDefault) {
  SettingsScope keep;
  globalSettings().frequencyConversion = 0x0305;
  ConversionMethods m = resolveFrequencyConversion(int16_t{0}, int16_t{0});
  EXPECT_EQ(m.highToLow, 5);
  EXPECT_EQ(m.lowToHigh, 0x0300);
  EXPECT_FALSE(m.propagateNA);
  m = resolveFrequencyConversion(int16_t{0x0082}, int16_t{0x0600});
  EXPECT_EQ(m.highToLow, 2);
  EXPECT_TRUE(m.propagateNA) << "with the series' method comes its NA flag";
  EXPECT_EQ(m.lowToHigh, 0x0600);
  // Put together from two places: 0x0600 comes from the code, and 2 with the flag 0x80 from the
  // series.
  EXPECT_EQ(m.code(), 0x0682);
  // The code gives method 1, and neither argument names a low-to-high method, so 0x0300 is taken
  // from the global default.
  m = resolveFrequencyConversion(int16_t{0x0082}, int16_t{0x0001});
  EXPECT_EQ(m.code(), 0x0301) << "the code's own method comes without the series' NA flag";
  // The first and the last name both directions where the code names no
  // low-to-high method; the series' own F does not.
  m = resolveFrequencyConversion(int16_t{0x0500}, int16_t{0x0003});
  EXPECT_EQ(m.lowToHigh, kExpandFirstOfPeriod);
  EXPECT_EQ(m.code(), 0x0003) << "stored back, the letter alone gives it again";
  // Method 4 in the code implies the last of the period for the other direction too. In the next
  // line the code names 0x0200 itself, which wins, and in the one after it the 3 comes from the
  // series, so the global 0x0300 applies.
  EXPECT_EQ(resolveFrequencyConversion(int16_t{0}, int16_t{0x0084}).lowToHigh, kExpandLastOfPeriod);
  EXPECT_EQ(resolveFrequencyConversion(int16_t{0}, int16_t{0x0204}).lowToHigh, 0x0200);
  EXPECT_EQ(resolveFrequencyConversion(int16_t{0x0003}, int16_t{0}).lowToHigh, 0x0300);
}

TEST_F(SeriesLinkTest, ChainsAreFollowedAndCyclesGiveNoValues) {
  workfile* a = addPage("PA", "u 3");
  workfile* b = addPage("PB", "u 3");
  workfile* c = addPage("PC", "u 3");
  put(a, "X", {1, 2, 3});
  // PC::L2 <- PB::L1 <- PA::X, all undated pages of the same length.
  link(b, "L1", "PA::X");
  seriesLink* l2 = link(c, "L2", "PB::L1");
  ASSERT_NE(l2, nullptr);
  {
    ActivePageScope scope(c);
    // Just the end of the chain is held. The test never holds L1, so L2 has to obtain the values
    // of its source link by itself.
    l2->hold();
    ASSERT_TRUE(l2->hasValues()) << l2->lastFailure();
    expectValues(values(*l2), {1, 2, 3});
    l2->release();
  }

  // PA::CY <- PB::CZ <- PA::CY.
  seriesLink* cy = link(a, "CY", "PB::CZ");
  // CY was defined while CZ did not yet exist, which a definition allows. This line closes the
  // cycle.
  link(b, "CZ", "PA::CY");
  ASSERT_NE(cy, nullptr);
  ActivePageScope scope(a);
  cy->hold();
  EXPECT_FALSE(cy->hasValues());
  EXPECT_FALSE(threadErrorPending());
  // The cycle must end as a line of the description, not as endless recursion or a pending error.
  const std::vector<std::string> lines = cy->describeLines();
  EXPECT_EQ(lines.back(), "Circular reference");
  cy->release();
}

TEST_F(SeriesLinkTest, DescriptionNamesWhatIsMissing) {
  datedPages();
  put(quarterly_, "X", {1, 2, 3, 4, 5, 6, 7, 8});
  struct Case {
    const char* arguments;
    std::string last;
  };
  // The last case names the link's own page. That page has no series X either, so the complaint
  // about equal pages must come before the search for the series.
  const std::vector<Case> cases{
      {"NOPAGE::X", "Workfile page \"NOPAGE\" not found"},
      {"Q::NOSUCH", "Source series \"NOSUCH\" not found"},
      {"A::X", "Source and Destination workfile page are the same"},
  };
  for (const Case& c : cases) {
    seriesLink* l = link(annual_, "LD", c.arguments);
    ASSERT_NE(l, nullptr);
    ActivePageScope scope(annual_);
    l->hold();
    EXPECT_FALSE(l->hasValues()) << c.arguments;
    const std::vector<std::string> lines = l->describeLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Series Link");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "***  Unable to Perform Link  ***");
    EXPECT_EQ(lines.back(), c.last) << c.arguments;
    EXPECT_EQ(l->linkKind(), kUnresolvedLinkKind);
    l->release();
    // Without values every view is the description.
    std::unique_ptr<viewObject> view(l->runView(0, 0));
    // The view belongs to the unique_ptr; this pointer just borrows it as text and must not be
    // deleted.
    auto* text = dynamic_cast<TextObject*>(view.get());
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text->view()).find("***  Unable to Perform Link  ***"), std::string::npos);
    // Each pass creates a link named LD again, so the previous one has to leave the page first.
    ASSERT_TRUE(annual_->deleteObjectByName(vstring("LD"), 0, false));
  }
}

TEST_F(SeriesLinkTest, AFailedComputationIsKeptAsTextWithNoErrorPending) {
  workfile* destination = addPage("DST", "u 2");
  workfile* source = addPage("S", "u 3");
  put(source, "ID", {1, 1, 2});
  put(source, "X", {10, 20, 30});
  put(destination, "ID", {1, 2});
  // Set up before the link is made, so that status texts shown from the first computation on reach
  // the scripted interface.
  testing::ScopedScriptedUi ui;
  // NONE allows no contraction, and ID 1 meets two source observations.
  seriesLink* l = link(destination, "L", "S::X ID ID", {"C=NONE"});
  ASSERT_NE(l, nullptr);
  // The computation inside link() has already failed once, yet the definition counted as
  // successful and left no error in the thread.
  EXPECT_FALSE(threadErrorPending());
  ActivePageScope scope(destination);
  l->hold();
  EXPECT_FALSE(l->hasValues());
  EXPECT_FALSE(threadErrorPending());
  ASSERT_FALSE(l->lastFailure().empty());
  EXPECT_EQ(l->describeLines().back(), l->lastFailure());
  // The status line is checked just when display updates are wanted; the text kept in the link
  // does not depend on that.
  if (displayUpdatesWanted()) {
    ASSERT_FALSE(ui->statusTexts().empty());
    EXPECT_EQ(ui->statusTexts().back(), l->lastFailure());
  }
  l->release();
  EXPECT_TRUE(l->lastFailure().empty()) << "a release without holders forgets it";
}

TEST_F(SeriesLinkTest, UnlinkAsksAndLeavesAnOrdinarySeriesOfTheName) {
  workfile* destination = addPage("DST", "u 3");
  workfile* source = addPage("S", "u 3");
  put(source, "X", {5, 6, 7});
  seriesLink* l = link(destination, "L", "S::X");
  ASSERT_NE(l, nullptr);
  ActivePageScope scope(destination);
  testing::ScopedScriptedUi ui;
  // The answer has to be queued before confirmUnlink() asks its question. A No returns null and
  // leaves the link in place.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_EQ(l->confirmUnlink(), nullptr);
  EXPECT_EQ(destination->findObjectOfType(vstring("L"), 0, false), l) << "No keeps the link";

  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  nobject* fixed = l->confirmUnlink();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(destination->findObjectOfType(vstring("L"), 0, false), fixed);
  EXPECT_EQ(fixed->typeCode(), typecode::kSeries);
  auto* s = dynamic_cast<series*>(fixed);
  ASSERT_NE(s, nullptr);
  // The test never calls hold(), so unlinking must compute the values itself before it stores them
  // in the new series.
  expectValues(std::vector<double>(s->elements(), s->elements() + 3), {5, 6, 7});
  EXPECT_EQ(std::string(s->lastHistoryLine().view()), "s\\x");
}

// A copy takes over the definition and the resolved kind of link but no values; it computes its
// own at its first hold().
TEST_F(SeriesLinkTest, CopyIsAnIndependentLinkWithoutValues) {
  workfile* destination = addPage("DST", "u 3");
  workfile* source = addPage("S", "u 3");
  put(source, "X", {5, 6, 7});
  seriesLink* l = link(destination, "L", "S::X");
  ASSERT_NE(l, nullptr);
  ActivePageScope scope(destination);
  auto* copied = dynamic_cast<seriesLink*>(l->copy(vstring("L2")));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(destination->findObjectOfType(vstring("L2"), 0, false), copied);
  EXPECT_EQ(copied->definition(), l->definition());
  EXPECT_EQ(copied->linkKind(), l->linkKind());
  EXPECT_FALSE(copied->hasValues());
  copied->hold();
  expectValues(values(*copied), {5, 6, 7});
  copied->release();
}

TEST_F(SeriesLinkTest, LinkDeclarationAndLinkToProcedure) {
  workfile* destination = addPage("DST", "u 3");
  workfile* source = addPage("S", "u 3");
  put(source, "X", {5, 6, 7});
  put(destination, "Y", {1, 2, 3});
  ActivePageScope scope(destination);
  // The error a line leaves, pending or shown.
  const auto run = [](const char* line) {
    // Forgets the error of an earlier line, so that the code read below belongs to this one.
    programErrorCounter().forgetLast();
    vstring text(line);
    theCommandProcessor().dispatch(text, nullptr, false);
    // A pending error comes first. If there is none, the error may already have been shown, and
    // then the program's error counter still has its code. The thread error is cleared afterwards
    // so that it cannot reach the next line.
    int32_t code = currentThreadErrorCode();
    if (code == 0) code = programErrorCounter().lastCode;
    threadErrorClear();
    return code;
  };
  EXPECT_EQ(run("LINK LK LINKTO S::X"), 0);
  auto* lk = dynamic_cast<seriesLink*>(destination->findObjectOfType(vstring("LK"), 0, false));
  ASSERT_NE(lk, nullptr);
  EXPECT_EQ(lk->definition().sourceSeries, "X");

  // Y is an ordinary series, so the declaration must refuse the name instead of replacing the
  // series. In the next line the source "S" lacks its series part.
  EXPECT_EQ(run("LINK Y LINKTO S::X"), errorcode::kWrongType);
  EXPECT_EQ(run("LINK BAD LINKTO S"), kBadLinkSourceError);
  EXPECT_EQ(destination->findObjectOfType(vstring("BAD"), 0, false), nullptr) << "a failed new link goes";
  threadErrorClear();

  // A failing redefinition keeps the stored definition.
  const LinkDefinition before = lk->definition();
  // An ID list for the source without one for the destination is refused, and the check has to
  // come before the stored definition is changed.
  EXPECT_EQ(run("DO_ LK.LINKTO S::X ID"), kBadLinkIdListError);
  EXPECT_EQ(lk->definition(), before);
  EXPECT_EQ(run("DO_ LK.LINKTO(C=S) S\\X"), 0);
  EXPECT_EQ(lk->definition().matchKind, kLinkByDate);
  EXPECT_EQ(lk->definition().conversionCode, 2) << "resolved on the first computation only";
  EXPECT_EQ(run("DO_ LK.LINKTO(C=SUM) S\\X"), 0);
  EXPECT_EQ(lk->definition().matchKind, kLinkByMatchMerge) << "SUM is a contraction word, S a letter";
  EXPECT_EQ(lk->definition().contraction, kContractSum);
  // No ID list was given, so the merge gets "@DATE" as its source key.
  EXPECT_EQ(lk->definition().sourceIds, "@DATE");
  // LINK without LINKTO is allowed: it leaves a link that has no source yet and therefore counts
  // as unresolved.
  EXPECT_EQ(run("LINK EMPTY"), 0);
  auto* empty = dynamic_cast<seriesLink*>(destination->findObjectOfType(vstring("EMPTY"), 0, false));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->linkKind(), kUnresolvedLinkKind);
}

// Writes the link's record into a new file of the version and reads it back
// through the object factory.
std::unique_ptr<object> roundTrip(seriesLink& link, int16_t minor, const char* fileName) {
  workIOFile file;
  if (!file.create(testing::testRunDirectory() / fileName)) return nullptr;
  // Must be set before the link is written and read, as the version decides how much of the record
  // is taken back. Major 8 with minor 459 is version 800459.
  file.header().setVersion(8, minor);
  ObjRef ref;
  link.write(file, ref);
  EXPECT_EQ(ref.type, kLinkRecordType);
  // The size is the same for both versions used here, 459 and 700.
  EXPECT_EQ(ref.size, 110);
  return std::unique_ptr<object>(buildRecordObject(file, ref, nullptr));
}

// Page S exists but has no series X, so the link stays unresolved throughout. The test is about
// the stored definition, which must survive regardless.
TEST_F(SeriesLinkTest, RecordRoundTripAndOlderFiles) {
  workfile* destination = addPage("DST", "u 4");
  addPage("S", "u 6");
  ActivePageScope scope(destination);
  seriesLink* l = seriesLink::constructNamed(vstring("L"));
  ASSERT_NE(l, nullptr);
  LinkDefinition d;
  d.matchKind = kLinkByMatchMerge;
  d.sourcePage = "S";
  d.sourceSeries = "X";
  d.sourceIds = "ID @DATE";
  d.destinationIds = "ID DT";
  d.contractionSample = "1 3";
  d.conversionCode = 0x0182;
  d.contraction = 10;
  d.naAsCategory = true;
  // This value and naAsCategory differ from the defaults, 0.25 and false, so the read of the older
  // version below can tell a default from a stored value.
  d.quantile = 0.9;
  l->setDefinition(d);

  std::unique_ptr<object> read = roundTrip(*l, 700, "link_now.wf");
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  auto* back = dynamic_cast<seriesLink*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->definition(), d);
  EXPECT_EQ(back->linkKind(), kUnresolvedLinkKind);
  EXPECT_TRUE(back->firstMaterializationPending());
  EXPECT_FALSE(back->hasValues());

  // Up to version 800459 the record ends after the strings: the rest keeps
  // the defaults.
  read = roundTrip(*l, 459, "link_old.wf");
  back = dynamic_cast<seriesLink*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->definition().sourceIds, "ID @DATE");
  EXPECT_EQ(back->definition().quantile, 0.25);
  EXPECT_FALSE(back->definition().naAsCategory);
  EXPECT_EQ(back->linkKind(), kUnresolvedLinkKind);

  // A record cut short is refused before anything is read.
  workIOFile file;
  ASSERT_TRUE(file.create(testing::testRunDirectory() / "link_short.wf"));
  // A current version is set so that the length alone is at fault: 100 bytes, where write() makes
  // a record of 110.
  file.header().setVersion(8, 700);
  const std::vector<uint8_t> fixed(100, 0);
  ObjRef ref;
  (void)file.writeRecord(ref, kLinkRecordType, fixed.data(), static_cast<int32_t>(fixed.size()), nullptr, 0);
  read.reset(buildRecordObject(file, ref, nullptr));
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 502);
  // The refused read leaves its code in the thread; without clearing, it would still be pending
  // after this test.
  threadErrorClear();
}

TEST_F(SeriesLinkTest, LinksSurviveSavingAndLoadingTheWorkbook) {
  datedPages();
  put(quarterly_, "X", {1, 2, 3, 4, 10, 20, 30, 44});
  // The first computation happens here, before saving, so the file receives the resolved code
  // 0x0102 and not the bare 2 of C=S.
  ASSERT_NE(link(annual_, "LX", "Q::X", {"C=S"}), nullptr);
  const auto path = testing::testRunDirectory() / "links.wf1";
  book_->saveToFile(vstring(path.c_str()));
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  // The saved file seeds the page loader's fuzz corpus.
  if (const char* seeds = std::getenv("TAMRIX_SEED_DIR"))
    std::filesystem::copy_file(path, std::filesystem::path(seeds) / "seed-link_series.wf1",
                               std::filesystem::copy_options::overwrite_existing);

  // A second workbook next to book_. Page and link must be looked up in it again, since annual_
  // and quarterly_ still point into the first one.
  workbook loaded;
  (void)loaded.loadFromFile(vstring(path.c_str()), false, false);
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  workfile* page = loaded.findPageByName(vstring("A"));
  ASSERT_NE(page, nullptr);
  auto* l = dynamic_cast<seriesLink*>(page->findObjectOfType(vstring("LX"), 0, false));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->definition().sourcePage, "Q");
  EXPECT_EQ(l->definition().conversionCode, 0x0102) << "as resolved by the first computation";
  // Loading brings back the definition but no values. The hold below computes them from page Q of
  // the loaded workbook.
  EXPECT_FALSE(l->hasValues());
  ActivePageScope scope(page);
  l->hold();
  expectValues(values(*l), {10.0, 104.0, NA});
  l->release();
}

// Here the link's code is the first argument and the source's the second, the reverse of
// resolveFrequencyConversion(), where the series comes first. Swapping them would change which
// method wins.
TEST(SeriesLinkConversion, OpenMethodsComeFromTheGlobalDefault) {
  SettingsScope keep;
  globalSettings().frequencyConversion = 0x0302;
  EXPECT_EQ(resolveLinkConversion(0, 0), 0x0302);
  EXPECT_EQ(resolveLinkConversion(0x0001, 0x0100), 0x0101) << "link, then source, then the global setting";
  globalSettings().frequencyConversion = 0x0081;
  // The global setting has no low-to-high part this time, and the result still gets 0x0100 for it:
  // 0x0100 + 0x80 + 1 = 0x0181.
  EXPECT_EQ(resolveLinkConversion(0, 0), 0x0181) << "the NA option of the global setting";
  EXPECT_EQ(resolveLinkConversion(0, 0x0002), 0x0102) << "not when the source names its method";
}

TEST(SeriesLinkRecord, KindsReadFromOlderFiles) {
  struct Case {
    int32_t stored;
    int32_t version;
    int32_t kind;
  };
  // The same stored number can mean different kinds: 206 becomes 208 up to version 800599 and 209
  // from 800600. A number without a meaning of its own, such as 12, is read as 209 instead of
  // being refused.
  for (const Case& c : std::vector<Case>{{45, 800700, 45},
                                         {208, 800700, 208},
                                         {207, 800500, 208},
                                         {206, 800460, 208},
                                         {206, 800599, 208},
                                         {206, 800600, 209},
                                         {203, 800459, 209},
                                         {12, 800700, 209}})
    EXPECT_EQ(seriesLink::linkKindFromFile(c.stored, c.version), c.kind) << c.stored << " " << c.version;
}

}  // namespace
}  // namespace tamrix
