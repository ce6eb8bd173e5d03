// Moving series from a source page into a destination page: the import
// methods over real pages with values worked out by hand, the resize
// question, name clashes in every mode, and the transfer's errors.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/valmap/value_map.h"
#include "import/merge/import_dialogs.h"
#include "import/merge/wf_import_match.h"
#include "import/tests/import_page_fixture.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

using testing::ScriptedUser;
using testing::ymd;

// Element by element, NA equal to NA.
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  // The fatal check leaves only this helper, not the calling test, and it guards the indexing
  // below. A series that is not on the page arrives here as an empty vector, so it shows up as a
  // size mismatch.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (isNA(expected[i])) {
      EXPECT_TRUE(isNA(actual[i])) << "at " << i << ": " << actual[i];
    } else {
      EXPECT_NEAR(actual[i], expected[i], 1e-12) << "at " << i;
    }
  }
}

// Runs one import from set-up to result and keeps its options as members. They last for the whole
// test, and run writes answers back into flags, so a test that imports repeatedly has to set again
// whatever the next import depends on.
class ImportTransfer : public testing::ImportPageFixture {
 protected:
  // setUp and run of one import; the failures of run, -1 when the set-up
  // failed.
  int32_t importInto(workfile* dest, workfile& source, std::vector<series*> list, int32_t method,
                     std::string destId = "", std::string id = "", const char* sample = "") {
    // The set-up has to succeed before run may be called. On failure -1 keeps it apart from run's
    // count of failed series, and left still holds what the import before it put there.
    if (!match.setUp(dest, sample, source, "", method, destId, id, requested, list)) return -1;
    match.interactive = interactive;
    // run takes finished series off the vector it is given, so it works on a copy and the caller's
    // list stays whole for later use.
    std::vector<series*> remaining = list;
    const int32_t failed = match.run(remaining, renameText, flags, conversion, expansion);
    left = remaining;
    return failed;
  }
  static std::vector<series*> monthly(int32_t year, int32_t month, const std::vector<double>& x,
                                      const char* name = "X") {
    // The new page becomes the active one, and numeric and dates create their series there. A test
    // therefore makes its destination first and can then pass *activePage() as the source.
    sourcePage(static_cast<int32_t>(x.size()));
    std::vector<double> when;
    for (size_t i = 0; i < x.size(); ++i) {
      // Counts months from January of the starting year, from zero, so that division and remainder
      // carry over the year end: month 11 with i = 2 gives k = 12, which is January of the next
      // year.
      const auto k = static_cast<int32_t>(month - 1 + i);
      when.push_back(ymd(year + k / 12, 1 + k % 12, 1));
    }
    series* xs = numeric(name, x);
    return {xs, dates("DT", when)};
  }

  WFImportMatch match;
  FrequencyCalendar requested;
  FrequencyConversion conversion;
  int32_t expansion = 0;
  std::string renameText;
  // No clash mode is among the defaults. A quiet import that meets an existing name then
  // overwrites it, as the case with mode 0 in NameClashesFollowTheSeriesMode shows.
  uint32_t flags = mergeflag::kDeleteTransferred | mergeflag::kDiscardSource;
  bool interactive = false;
  // What the last run did not finish with: protected and failed series stay here. A date
  // identifier is taken off even though it is not copied.
  std::vector<series*> left;
};

// Each case reads a dated source into a page of another frequency. No identifier is named, so the
// match has to find DT in the list by itself.
TEST_F(ImportTransfer, DatedReadsConvertFrequencies) {
  struct Case {
    const char* what;
    const char* destSpec;
    // A function rather than a ready list, because the source page must be made after the
    // destination page of its case. Building it in the table would leave the wrong page active.
    std::function<std::vector<series*>()> source;
    // As the expected values show, 0 gives the mean of the source values in a period and 4 gives
    // their sum: 1 + 2 + 3 = 6 for the first quarter and 4 + 5 + 6 = 15 for the second.
    int32_t contraction;
    std::vector<double> expected;
  };
  const Case cases[] = {
      // The mean of the whole numbers a..b is (a + b) / 2: January holds
      // days 1-31, February 32-59 and March 60-90.
      {"daily into monthly by mean", "m 2001m01 2001m03",
       [] {
         sourcePage(90);
         std::vector<double> x, when;
         for (int32_t i = 0; i < 90; ++i) {
           // Value and day move together: date numbers count in days, so adding i moves i days on,
           // and the last one, i = 89, is 31 March with value 90.
           x.push_back(i + 1);
           when.push_back(ymd(2001, 1, 1) + i);
         }
         series* xs = numeric("X", x);
         return std::vector<series*>{xs, dates("DT", when)};
       },
       0, {16, 45.5, 75}},
      {"monthly into quarterly by sum", "q 2001q1 2001q2", [] { return monthly(2001, 1, {1, 2, 3, 4, 5, 6}); }, 4,
       {6, 15}},
      {"annual into monthly, repeated", "m 2001m01 2002m12",
       [] {
         // One observation a year, dated 1 January. Each has to fill all twelve months of its year
         // and not just the month its date falls in.
         sourcePage(2);
         series* xs = numeric("X", {10, 20});
         return std::vector<series*>{xs, dates("DT", {ymd(2001, 1, 1), ymd(2002, 1, 1)})};
       },
       0, [] {
         // Called on the spot to build the 24 expected months: twelve times 10 for 2001, then
         // twelve times 20 for 2002.
         std::vector<double> v(12, 10.0);
         v.insert(v.end(), 12, 20.0);
         return v;
       }()},
      // 15 January to 10 February: days 1-17 and 18-27 of the source;
      // March has no source and is cleared by the overwrite.
      {"a source starting and ending mid-period", "m 2001m01 2001m03",
       [] {
         // A period covered in part still gets the mean of the days present: (1 + 17) / 2 = 9 for
         // January and (18 + 27) / 2 = 22.5 for February.
         sourcePage(27);
         std::vector<double> x, when;
         for (int32_t i = 0; i < 27; ++i) {
           x.push_back(i + 1);
           when.push_back(ymd(2001, 1, 15) + i);
         }
         series* xs = numeric("X", x);
         return std::vector<series*>{xs, dates("DT", when)};
       },
       0, {9, 22.5, NA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workfile& dest = page(c.destSpec);
    const std::vector<series*> list = c.source();
    conversion.contraction = c.contraction;
    // A fatal check in the test body, so a failing case also ends the cases after it.
    ASSERT_EQ(importInto(&dest, *activePage(), list, importmethod::kDated), 0) << currentThreadErrorCode();
    expectValues(values(dest, "X"), c.expected);
    EXPECT_EQ(dest.findObject(vstring("DT"), 0, false), nullptr) << "the date identifier stays behind";
    EXPECT_TRUE(left.empty());
  }
}

TEST_F(ImportTransfer, PanelMatchedByCountryAndYear) {
  // Starts as an undated page and becomes a panel only through the structuring below, which needs
  // COUNTRY and YEAR to be filled already.
  workfile& dest = sourcePage(4);
  (void)alpha("COUNTRY", {"ITA", "ITA", "USA", "USA"});
  (void)dates("YEAR", {ymd(1990, 1, 1), ymd(1991, 1, 1), ymd(1990, 1, 1), ymd(1991, 1, 1)});
  (void)numeric("GDP", {-1, -2, -3, -4});
  IdStructureRequest request;
  request.ids = "COUNTRY";
  request.dates = "YEAR";
  ASSERT_TRUE(structurePageByIdentifiers(dest, request)) << currentThreadErrorCode();

  // The new page is now the active one, so the series made next can reuse the names COUNTRY, YEAR
  // and GDP without touching the destination's.
  workfile& source = sourcePage(3);
  std::vector<series*> list{alpha("COUNTRY", {"USA", "ITA", "ITA"}),
                            dates("YEAR", {ymd(1991, 1, 1), ymd(1990, 1, 1), ymd(1992, 1, 1)}),
                            numeric("GDP", {5, 1, 3})};
  flags |= mergeflag::kPreferSource;
  // Rows are paired by country and date, not by position: the source's first row, USA 1991, lands
  // in the last observation, and ITA 1990 in the first. The destination side uses the page's own
  // date identifier, the source side names its YEAR series. Observations without a partner keep -2
  // and -3, and the lost row does not count as a failure.
  ASSERT_EQ(importInto(&dest, source, list, importmethod::kMatched, "country @date", "country @date(year)"), 0);
  // ITA 1992 has no destination observation and a quiet run does not grow.
  expectValues(values(dest, "GDP"), {1, -2, -3, 5});
  EXPECT_EQ(dest.obsCount(), 4);
}

TEST_F(ImportTransfer, SequentialIntoASampleAndAppendWithResize) {
  workfile& dest = page("m 2001m01 2001m06");
  workfile& source = sourcePage(2);
  std::vector<series*> list{numeric("X", {7, 8})};
  ASSERT_EQ(importInto(&dest, source, list, importmethod::kSequential, "", "", "2001m03 2001m04"), 0);
  // X is new on the destination, so everything outside the sample is NA.
  expectValues(values(dest, "X"), {NA, NA, 7, 8, NA, NA});
  // A longer source fills the sample and a quiet run drops the rest.
  workfile& longer = sourcePage(3);
  std::vector<series*> three{numeric("Y", {1, 2, 3})};
  // The sample has room for two values, so 1 and 2 go in and 3 is dropped, still with a result of
  // 0. The page keeps its six observations.
  ASSERT_EQ(importInto(&dest, longer, three, importmethod::kSequential, "", "", "2001m05 2001m06"), 0);
  expectValues(values(dest, "Y"), {NA, NA, NA, NA, 1, 2});
  EXPECT_EQ(dest.obsCount(), 6);

  workfile& base = sourcePage(3);
  (void)numeric("X", {1, 2, 3});
  workfile& more = sourcePage(2);
  // The same name as on the base page is wanted here: an append puts 4 and 5 behind 1, 2, 3 and
  // does not treat X as a clash.
  std::vector<series*> appended{numeric("X", {4, 5})};
  flags |= mergeflag::kNoResize;  // even after a "No" earlier in the import
  // Appending lengthens the page from 3 to 5 observations without a question, although the run is
  // quiet and kResize is not set.
  ASSERT_EQ(importInto(&base, more, appended, importmethod::kAppend), 0) << currentThreadErrorCode();
  EXPECT_EQ(base.obsCount(), 5);
  expectValues(values(base, "X"), {1, 2, 3, 4, 5});
}

// The question counts lost source observations and added destination periods separately, because
// the two differ when frequencies differ or a gap lies between the pages.
TEST_F(ImportTransfer, ResizeQuestionCountsObservationsAndPeriods) {
  struct Case {
    const char* what;
    const char* destSpec;
    std::function<std::vector<series*>()> source;
    const char* question;
    int32_t answer;
    int32_t obsAfter;
  };
  // In the last case the page ends in March 2001 and the source in February 2002. The gap has to
  // be filled as well: nine months from April to December and two of 2002 make 11, though the
  // source has only two observations.
  const Case cases[] = {
      // Two quarters per semester: 2001Q3 to 2002Q4 need three semesters.
      {"six and three", "s 2001s1 2001s1",
       [] {
         sourcePage(8);
         std::vector<double> when;
         // Gives the first day of each quarter: q = 5 is year 2001 + 1 and month 1 + 3 * 1, so 1
         // April 2002. The first two quarters fit the page's only semester, the other six do not.
         for (int32_t q = 0; q < 8; ++q) when.push_back(ymd(2001 + q / 4, 1 + 3 * (q % 4), 1));
         series* xs = numeric("X", {1, 2, 3, 4, 5, 6, 7, 8});
         return std::vector<series*>{xs, dates("DT", when)};
       },
       "6 source observations will be discarded unless 3 observations are added to the destination "
       "workfile.\n\nResize destination workfile now?",
       ui::kAnswerYes, 4},
      {"one and one", "m 2001m01 2001m03", [] { return monthly(2001, 1, {1, 2, 3, 4}); },
       "1 source observation will be discarded unless 1 observation is added to the destination "
       "workfile.\n\nResize destination workfile now?",
       ui::kAnswerNo, 3},
      {"every source observation unmatched", "m 2001m01 2001m03", [] { return monthly(2002, 1, {1, 2}); },
       "All source observations will be discarded unless 11 observations are added to the destination "
       "workfile.\n\nResize destination workfile now?",
       ui::kAnswerNo, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so the count of shown messages starts at zero and the earlier
    // backend is put back at the end of the pass.
    ScriptedUser user;
    user->expectMessage("MSG_QUESTION_YN", c.answer);
    workfile& dest = page(c.destSpec);
    const std::vector<series*> list = c.source();
    interactive = true;
    // Set again in each pass because the previous answer was written into flags. With kResize or
    // kNoResize still there, the case would not start from an open question.
    flags = mergeflag::kOverwrite;
    ASSERT_EQ(importInto(&dest, *activePage(), list, importmethod::kDated), 0) << currentThreadErrorCode();
    ASSERT_EQ(user->shownMessages().size(), 1u);
    EXPECT_EQ(user->shownMessages()[0].text, c.question);
    EXPECT_EQ(dest.obsCount(), c.obsAfter);
    // The answer comes back to the caller through flags, as kResize after a yes and kNoResize
    // after a no.
    EXPECT_NE(flags & (c.answer == ui::kAnswerYes ? mergeflag::kResize : mergeflag::kNoResize), 0u);
  }
}

TEST_F(ImportTransfer, GrownPageTakesTheNewPeriods) {
  workfile& dest = page("m 2001m02 2001m03");
  (void)numeric("X", {-2, -3});
  const std::vector<series*> list = monthly(2001, 1, {1, 2, 3, 4});
  // With kResize given beforehand the page may grow in a quiet run, with no user to ask.
  flags = mergeflag::kResize | mergeflag::kUpdate;
  ASSERT_EQ(importInto(&dest, *activePage(), list, importmethod::kDated), 0) << currentThreadErrorCode();
  ASSERT_EQ(dest.obsCount(), 4) << "one period before the start, one after the end";
  // January is put in before the old start, so the old observations move back by one. Their values
  // -2 and -3 are then replaced by the source's 2 and 3.
  expectValues(values(dest, "X"), {1, 2, 3, 4});
}

TEST_F(ImportTransfer, GrownPageTakesNewIdentifiersInKeyOrder) {
  workfile& dest = sourcePage(2);
  (void)numeric("CODE", {1, 3});
  (void)numeric("X", {10, 30});
  workfile& source = sourcePage(2);
  std::vector<series*> list{numeric("CODE", {2, 3}), numeric("X", {20, 33})};
  flags = mergeflag::kResize | mergeflag::kUpdate;
  // Code 3 exists on both sides and takes 33, code 2 is new and brings 20, and code 1 has no
  // source row, so the update leaves its 10 alone.
  ASSERT_EQ(importInto(&dest, source, list, importmethod::kMatched, "code", "code"), 0) << currentThreadErrorCode();
  ASSERT_EQ(dest.obsCount(), 3);
  // Code 2 comes in behind code 1, its identifier filled from the source.
  expectValues(values(dest, "CODE"), {1, 2, 3});
  expectValues(values(dest, "X"), {10, 20, 33});
}

TEST_F(ImportTransfer, GrownPanelIsStructuredAgain) {
  workfile& dest = sourcePage(4);
  (void)alpha("COUNTRY", {"ITA", "ITA", "USA", "USA"});
  (void)dates("YEAR", {ymd(1990, 1, 1), ymd(1991, 1, 1), ymd(1990, 1, 1), ymd(1991, 1, 1)});
  (void)numeric("GDP", {-1, -2, -3, -4});
  IdStructureRequest request;
  request.ids = "COUNTRY";
  request.dates = "YEAR";
  ASSERT_TRUE(structurePageByIdentifiers(dest, request)) << currentThreadErrorCode();

  workfile& source = sourcePage(2);
  std::vector<series*> list{alpha("COUNTRY", {"USA", "ITA"}), dates("YEAR", {ymd(1991, 1, 1), ymd(1992, 1, 1)}),
                            numeric("GDP", {5, 3})};
  flags = mergeflag::kResize | mergeflag::kUpdate;
  // USA 1991 finds its observation and replaces -4 by 5. ITA 1992 has none, so the page grows by
  // one, and the insertion shifts both USA observations back by one place.
  ASSERT_EQ(importInto(&dest, source, list, importmethod::kMatched, "country @date", "country @date(year)"), 0)
      << currentThreadErrorCode();
  ASSERT_EQ(dest.obsCount(), 5);
  EXPECT_TRUE(dest.structure().isIndexed()) << "the panel's structure is applied again";
  // ITA 1992 moves in behind ITA 1991.
  expectValues(values(dest, "GDP"), {-1, -2, 3, -3, 5});
  expectValues(values(dest, "YEAR"),
               {ymd(1990, 1, 1), ymd(1991, 1, 1), ymd(1992, 1, 1), ymd(1990, 1, 1), ymd(1991, 1, 1)});
}

TEST_F(ImportTransfer, NameClashesFollowTheSeriesMode) {
  struct Case {
    const char* what;
    // The modes differ in three months. February, where the source is NA: update writes the NA,
    // prefer source keeps 2. March, where the destination is NA: prefer destination takes 30.
    // April, which the source does not reach: overwrite clears it to NA, update keeps 4.
    uint32_t mode;
    std::vector<double> x;      // the destination's X afterwards
    const char* otherName;      // a series made under a free name, or null
  };
  // Destination January to April {1, 2, NA, 4}; source January to March
  // {10, NA, 30}.
  const Case cases[] = {
      {"overwrite", mergeflag::kOverwrite, {10, NA, 30, NA}, nullptr},
      {"no mode in a quiet run overwrites", 0, {10, NA, 30, NA}, nullptr},
      {"update", mergeflag::kUpdate, {10, NA, 30, 4}, nullptr},
      {"prefer source", mergeflag::kPreferSource, {10, 2, 30, 4}, nullptr},
      {"prefer destination", mergeflag::kPreferDestination, {1, 2, 30, 4}, nullptr},
      {"protect", mergeflag::kProtect, {1, 2, NA, 4}, nullptr},
      {"rename", mergeflag::kRename, {1, 2, NA, 4}, "X01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workfile& dest = page("m 2001m01 2001m04");
    (void)numeric("X", {1, 2, NA, 4});
    const std::vector<series*> list = monthly(2001, 1, {10, NA, 30});
    // Replaces the default flags as a whole, so each case runs with its mode alone and nothing
    // left from the one before.
    flags = c.mode;
    ASSERT_EQ(importInto(&dest, *activePage(), list, importmethod::kDated), 0) << currentThreadErrorCode();
    expectValues(values(dest, "X"), c.x);
    if (c.otherName != nullptr) expectValues(values(dest, c.otherName), {10, NA, 30, NA});
    // The list began with X and DT. The one entry left under protect is X.
    EXPECT_EQ(left.size(), c.mode == mergeflag::kProtect ? 1u : 0u) << "a protected series stays in the list";
  }
}

TEST_F(ImportTransfer, ClashAnsweredForAllAsksOnce) {
  ScriptedUser user;
  // Only one dialog is scripted although both X and Y clash. The answer for all has to cover Y
  // too.
  user->expectDialog("WF_IMPORT_OPTIONSLIST", clashanswer::kPreferDestinationAll);
  workfile& dest = page("m 2001m01 2001m02");
  (void)numeric("X", {1, NA});
  (void)numeric("Y", {NA, 2});
  workfile& source = sourcePage(2);
  std::vector<series*> list{numeric("X", {10, 20}), numeric("Y", {30, 40}),
                            dates("DT", {ymd(2001, 1, 1), ymd(2001, 2, 1)})};
  interactive = true;
  // With no mode set in an interactive run, the first clash has to ask.
  flags = 0;
  ASSERT_EQ(importInto(&dest, source, list, importmethod::kDated), 0) << currentThreadErrorCode();
  ASSERT_EQ(user->dialogRequests().size(), 1u);
  EXPECT_EQ(user->dialogRequests()[0].values.text(kClashMessageControl), "X already exists in the workfile.");
  EXPECT_NE(flags & mergeflag::kPreferDestination, 0u);
  // The destination's numbers win and only its gaps are filled: X keeps 1 and takes 20, and Y,
  // settled by the same answer, takes 30 and keeps 2.
  expectValues(values(dest, "X"), {1, 20});
  expectValues(values(dest, "Y"), {30, 2});
}

TEST_F(ImportTransfer, RenameBuildsOnTheNameOrOnSeries) {
  workfile& dest = page("m 2001m01 2001m02");
  (void)numeric("SERIES12", {1, 1});
  (void)numeric("GDP", {1, 1});
  workfile& source = sourcePage(2);
  std::vector<series*> list{numeric("SERIES12", {5, 6}), numeric("GDP", {7, 8}),
                            dates("DT", {ymd(2001, 1, 1), ymd(2001, 2, 1)})};
  flags = mergeflag::kRename;
  ASSERT_EQ(importInto(&dest, source, list, importmethod::kDated), 0);
  // For a name made of SERIES and digits the old digits are dropped before the new number is
  // added, so SERIES12 leads to SERIES01. Other names keep their full text, as GDP01 shows.
  expectValues(values(dest, "SERIES01"), {5, 6});
  expectValues(values(dest, "GDP01"), {7, 8});
}

TEST_F(ImportTransfer, FormulaTargetBecomesData) {
  workfile& dest = page("m 2001m01 2001m02");
  (void)numeric("Y", {1, 2});
  series* x = numeric("X", {0, 0});
  // From here X is worked out as Y*2, that is {2, 4}, and no longer holds the zeros it was made
  // with.
  x->setFormulaText(vstring("Y*2"));
  ASSERT_FALSE(threadErrorPending());
  ASSERT_TRUE(x->isFormulaBased());
  const std::vector<series*> list = monthly(2001, 1, {7, NA});
  flags = mergeflag::kPreferSource;
  ASSERT_EQ(importInto(&dest, *activePage(), list, importmethod::kDated), 0) << currentThreadErrorCode();
  EXPECT_FALSE(x->isFormulaBased());
  // February's 4 is the formula's value 2 * 2, kept because the source is NA there. The formula's
  // results therefore have to be held as data before the formula goes.
  expectValues(values(dest, "X"), {7, 4});
}

TEST_F(ImportTransfer, NewSeriesBringsItsValueMap) {
  workfile& dest = page("m 2001m01 2001m02");
  workfile& source = sourcePage(2);
  ValMap* map = ValMap::constructNamed(vstring("YESNO"), true, true);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->addEntry(vstring("1"), vstring("yes"), false, false));
  map->rebuildIndexes();
  series* answer = numeric("ANSWER", {1, 0});
  // The series refers to its map by name only, and the map is not in the import list. The import
  // has to bring it along by itself, or the name would lead nowhere on the destination page.
  answer->setValMapName(vstring("YESNO"));
  std::vector<series*> list{answer, dates("DT", {ymd(2001, 1, 1), ymd(2001, 2, 1)})};
  ASSERT_EQ(importInto(&dest, source, list, importmethod::kDated), 0) << currentThreadErrorCode();
  auto* copied = dynamic_cast<ValMap*>(dest.findObject(vstring("YESNO"), 0, false));
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->entryCount(), map->entryCount());
  EXPECT_EQ(std::string(copied->entry(2).label.view()), "yes");
  auto* target = dynamic_cast<series*>(dest.findObject(vstring("ANSWER"), 0, false));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(std::string(target->valMapName().view()), "YESNO");
}

TEST_F(ImportTransfer, FailuresOfTheTransfer) {
  // A series named like the date series being filled is refused.
  {
    workfile& dest = page("m 2001m01 2001m02");
    series* filled = numeric("WHEN", {1, 2});
    const std::vector<series*> list = monthly(2001, 1, {1, 2}, "WHEN");
    std::string destId, id;
    // Calls the set-up directly, because filledDateSeries has to be set between it and the
    // transfer, which importInto leaves no room for.
    ASSERT_TRUE(match.setUp(&dest, "", *activePage(), "", importmethod::kDated, destId, id, requested, list));
    match.filledDateSeries = filled;
    // A local copy of the mode, so the call cannot change the fixture's flags for the blocks
    // below. Even overwrite does not permit replacing the series being filled.
    uint32_t f = mergeflag::kOverwrite;
    EXPECT_EQ(match.importSeries(dest, nullptr, *activePage(), *list[0], "", f, conversion, expansion), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 1081);
    EXPECT_EQ(std::string(formatThreadErrorMessage(false).view()), "WHEN already exists and can not be overwritten.");
    // The error belongs to the thread and outlives the block. It is cleared so that the next block
    // sees only its own.
    threadErrorClear();
  }
  // The page's built-in residual series is never replaced, even by a series
  // renamed onto it.
  {
    workfile& dest = page("m 2001m01 2001m02");
    const std::vector<series*> list = monthly(2001, 1, {1, 2});
    // Old name, then new name: X is to arrive as RESID, which the page already has.
    renameText = "x resid";
    EXPECT_EQ(importInto(&dest, *activePage(), list, importmethod::kDated), 1);
    // A member, so it would rename X in the imports that follow as well.
    renameText.clear();
    EXPECT_EQ(currentThreadErrorCode(), 1081);
    EXPECT_EQ(left.size(), 1u) << "the failed series stays in the list";
    threadErrorClear();
  }
  // Contractions that are not allowed fail every series: one failure keeps
  // its own error, several give 1662 with their names.
  {
    workfile& dest = page("m 2001m01 2001m01");
    workfile& source = sourcePage(2);
    std::vector<series*> list{numeric("A", {1, 2}), numeric("B", {3, 4}),
                              dates("DT", {ymd(2001, 1, 1), ymd(2001, 1, 2)})};
    conversion.contraction = 16;
    // Two failures out of three entries: A and B count, the date identifier DT does not.
    EXPECT_EQ(importInto(&dest, source, list, importmethod::kDated), 2);
    EXPECT_EQ(currentThreadErrorCode(), 1662);
    EXPECT_EQ(std::string(formatThreadErrorMessage(false).view()), "Multiple objects could not be merged: A B.");
    threadErrorClear();
    // A and DT again, without B, so that exactly one series fails.
    std::vector<series*> one{list[0], list[2]};
    EXPECT_EQ(importInto(&dest, source, one, importmethod::kDated), 1);
    EXPECT_NE(currentThreadErrorCode(), 1662);
    EXPECT_TRUE(threadErrorPending()) << "the single failure's own error is put back";
    threadErrorClear();
  }
  // A panel matched by its date alone cannot take new observations.
  {
    workfile& dest = sourcePage(4);
    (void)alpha("COUNTRY", {"ITA", "ITA", "USA", "USA"});
    (void)dates("YEAR", {ymd(1990, 1, 1), ymd(1991, 1, 1), ymd(1990, 1, 1), ymd(1991, 1, 1)});
    IdStructureRequest request;
    request.ids = "COUNTRY";
    request.dates = "YEAR";
    ASSERT_TRUE(structurePageByIdentifiers(dest, request)) << currentThreadErrorCode();
    workfile& source = sourcePage(2);
    std::vector<series*> list{numeric("GDP", {1, 2}), dates("YEAR", {ymd(1991, 1, 1), ymd(1992, 1, 1)})};
    // Resizing is allowed here, so the refusal comes from the missing country and not from the
    // flags: 1992 is new to the panel, but the source does not say which country it belongs to.
    flags = mergeflag::kResize | mergeflag::kOverwrite;
    // The result is 2, the length of the list with its date series, unlike the failed contractions
    // above, where the identifier was not counted.
    EXPECT_EQ(importInto(&dest, source, list, importmethod::kMatched, "@date", "@date(year)"), 2);
    EXPECT_EQ(currentThreadErrorCode(), 1655);
    EXPECT_EQ(std::string(formatThreadErrorMessage(false).view()),
              "Resizing a structured workfile requires values for all identifier series");
    // The refused resize leaves the page at its old length.
    EXPECT_EQ(dest.obsCount(), 4);
  }
}

}  // namespace
}  // namespace tamrix
