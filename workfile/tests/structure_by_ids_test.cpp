// Structuring real pages by identifier series: the checks on the series, the
// cell identifier, the calendar found from the dates, bounds and balancing,
// the conversion to a regular frequency, and a failed structuring leaving
// the page as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_by_ids.h"
#include "workfile/tests/page_dates.h"

namespace tamrix {
namespace {

// Date numbers of year, month, day.
using testing::ymd;

// The tests change process-wide state, so the fixture records the active page, the number of open
// workbooks and the program flag, and puts them back afterwards. The helpers that make series are
// given no page: they fill whichever page is active, which after undated() is the new one.
class StructureByIdsTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
    programBefore_ = commandProcessorState().programRunning;
  }
  // Closes workbooks from the back of the open list until the count from SetUp is reached, then
  // restores the earlier active page, once closing can no longer change it.
  void TearDown() override {
    commandProcessorState().programRunning = programBefore_;
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  static workfile& undated(int32_t n) {
    workbook* book = createUndatedPage(nullptr, n, 0, vstring(), vstring());
    EXPECT_NE(book, nullptr);
    return *book->currentPage();
  }
  static series* numeric(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr) << name << " " << currentThreadErrorCode();
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    return s;
  }
  // The values are the same date numbers numeric() would store; what marks the series as dates is
  // the number word of its display format.
  static series* dates(const char* name, const std::vector<double>& values) {
    series* s = numeric(name, values);
    initDateFormatWord(s->displayFormatRecord()->numberWord);
    return s;
  }
  static seriesAlpha* alpha(const char* name, const std::vector<std::string>& texts) {
    seriesAlpha* s = seriesAlpha::constructNamed(12, vstring(name), true, true);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) (void)s->setTextAt(static_cast<int32_t>(i), texts[i], true);
    return s;
  }
  // Reads up to the current observation count, so a page that grew or shrank gives a vector of the
  // new length. A missing name or another kind of object gives an empty vector.
  static std::vector<double> values(workfile& page, const char* name) {
    auto* s = dynamic_cast<series*>(page.findObject(vstring(name), 0, false));
    std::vector<double> out;
    if (s == nullptr) return out;
    for (int32_t i = 0; i < s->obsCount(); ++i) out.push_back(s->valueAt(i));
    return out;
  }
  static std::vector<std::string> texts(workfile& page, const char* name) {
    auto* s = dynamic_cast<seriesAlpha*>(page.findObject(vstring(name), 0, false));
    std::vector<std::string> out;
    if (s == nullptr) return out;
    for (int32_t i = 0; i < s->obsCount(); ++i) {
      const char* cell = s->cellAddress(i);
      // Cell text may fill the whole cell with no terminating zero, so the length search is
      // bounded by the cell width; a null cell counts as empty text.
      out.emplace_back(cell == nullptr ? "" : std::string(cell, strnlen(cell, s->cellWidth())));
    }
    return out;
  }
  static bool has(workfile& page, const char* name) {
    return page.findObject(vstring(name), 0, false) != nullptr;
  }
  // Bounds, balancing, calendar and allowSpecification stay at the request's defaults. Tests that
  // need any of them fill an IdStructureRequest themselves.
  static bool structure(workfile& page, const std::string& ids, const std::string& date,
                        std::vector<std::string> options = {}) {
    IdStructureRequest request;
    request.ids = ids;
    request.dates = date;
    request.options = IdStructureOptions::fromWords(options);
    return structurePageByIdentifiers(page, request);
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
  bool programBefore_ = false;
};

// normaliseBoundTexts changes all four arguments in place. It trims and upper-cases the texts and
// takes an empty one as @FIRST or @LAST. An own bound with balancing off then turns balancing on,
// while an own bound with balancing on becomes the bound over all cross-sections.
TEST(StructureBoundTexts, BalancingRewritesOwnBoundsAndOwnBoundsSetBalancing) {
  struct Case {
    const char* start;
    const char* end;
    bool starts, ends;
    const char* wantStart;
    const char* wantEnd;
    bool wantStarts, wantEnds;
  };
  // In the third row @LAST-1 with ends on becomes @LASTALL-1, so the offset survives the
  // rewriting. The first row shows that the rewriting is not applied twice: @FIRST gets its flag
  // set but does not go on to become @FIRSTALL. A plain date such as 1995 leaves the flag alone.
  const Case cases[] = {
      {"", "", false, false, "@FIRST", "@LAST", true, true},
      {" @first ", "@lastall", true, false, "@FIRSTALL", "@LASTALL", true, false},
      {"@FIRSTALL+2", "@LAST-1", true, true, "@FIRSTALL+2", "@LASTALL-1", true, true},
      {"@FIRSTALL", "@LASTALL", false, false, "@FIRSTALL", "@LASTALL", false, false},
      {"1995", "@LASTALL", false, false, "1995", "@LASTALL", false, false},
  };
  for (const Case& c : cases) {
    std::string start = c.start, end = c.end;
    bool starts = c.starts, ends = c.ends;
    normaliseBoundTexts(start, end, starts, ends);
    EXPECT_EQ(start, c.wantStart) << c.start;
    EXPECT_EQ(end, c.wantEnd) << c.end;
    EXPECT_EQ(starts, c.wantStarts) << c.start;
    EXPECT_EQ(ends, c.wantEnds) << c.end;
  }
}

TEST_F(StructureByIdsTest, AnUndatedPanelIsSortedByItsIdentifiers) {
  workfile& page = undated(6);
  alpha("FIRM", {"B", "A", "B", "A", "B", "A"});
  numeric("T", {3, 2, 1, 1, 2, 3});
  // X encodes the expected place of a row: tens digit 2 for firm A and 1 for firm B, units digit
  // the value of T. Sorting by FIRM and then T must therefore give 21, 22, 23, 11, 12, 13.
  numeric("X", {13, 22, 11, 21, 12, 23});
  ASSERT_TRUE(structure(page, "firm t", ""));
  const WFStructure& st = page.structure();
  ASSERT_TRUE(st.isIndexed());
  EXPECT_FALSE(st.isDatedById());
  EXPECT_EQ(st.crossSectionCount(), 2);
  EXPECT_EQ(texts(page, "FIRM"), (std::vector<std::string>{"A", "A", "A", "B", "B", "B"}));
  EXPECT_EQ(values(page, "X"), (std::vector<double>{21, 22, 23, 11, 12, 13}));
  // The results fit a second argument that counts observations ahead, not one that names another
  // observation. From observation 2, the last of firm A, one ahead is 3, the first of firm B; from
  // 3, two ahead is 5, also firm B.
  EXPECT_FALSE(st.sameCrossSection(2, 1));
  EXPECT_TRUE(st.sameCrossSection(3, 2));
}

TEST_F(StructureByIdsTest, IdentifierListsThatCannotStructureAreRefused) {
  commandProcessorState().programRunning = true;
  struct Case {
    const char* ids;
    const char* date;
    int32_t error;
  };
  // Nine identifiers are one more than the eight the next test gets accepted. NAME holds text, and
  // as the date it gives kDateSpecificationError because allowSpecification is at its default;
  // with that turned off the same series gives kAlphaDateError in the next test.
  const Case cases[] = {
      {"ID", "", 0},  // control: fine alone
      {"ID(-1)", "", errorcode::kLagsInIndex},
      {"A1 A2 A3 A4 A5 A6 A7 A8 A9", "", kTooManyDimensionsError},
      {"", "NAME", kDateSpecificationError},
  };
  // A fresh page per case is needed because the first case succeeds and leaves its page
  // structured.
  for (const Case& c : cases) {
    workfile& page = undated(3);
    numeric("ID", {1, 2, 3});
    alpha("NAME", {"a", "b", "c"});
    for (int i = 1; i <= 9; ++i) numeric(("A" + std::to_string(i)).c_str(), {1, 2, 3});
    dates("DT", {ymd(2001, 1, 1), ymd(2002, 1, 1), ymd(2003, 1, 1)});
    EXPECT_EQ(structure(page, c.ids, c.date), c.error == 0) << c.ids;
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.ids;
    threadErrorClear();
  }
}

TEST_F(StructureByIdsTest, ADateIdentifierMustBeInnermostAndEightDimensionsAreAccepted) {
  commandProcessorState().programRunning = true;
  workfile& page = undated(3);
  numeric("ID", {1, 2, 3});
  dates("DT", {ymd(2001, 1, 1), ymd(2002, 1, 1), ymd(2003, 1, 1)});
  IdStructureRequest request;
  // DT stands before ID here, which would make the date the outer identifier. A date has to be the
  // inner one, varying within a cross-section, so the order is refused.
  request.ids = "DT ID";
  request.dates = "DT";
  request.allowSpecification = false;
  EXPECT_FALSE(structurePageByIdentifiers(page, request));
  EXPECT_EQ(currentThreadErrorCode(), kDateNotInnerError);
  threadErrorClear();

  request.ids = "";
  request.dates = "NAME";
  alpha("NAME", {"a", "b", "c"});
  EXPECT_FALSE(structurePageByIdentifiers(page, request));
  EXPECT_EQ(currentThreadErrorCode(), kAlphaDateError);
  threadErrorClear();

  // Eight crossed binary identifiers over 256 observations: none nested.
  workfile& wide = undated(256);
  std::string ids;
  for (int k = 0; k < 8; ++k) {
    const std::string name = "B" + std::to_string(k);
    std::vector<double> bits;
    // Bk holds bit k of the row number, so row 5 has B0 = 1, B1 = 0, B2 = 1 and zeros above. The
    // 256 rows are the 256 combinations of eight bits, each once: no cell repeats, and no
    // identifier can be worked out from another, which would count as nesting.
    for (int i = 0; i < 256; ++i) bits.push_back((i >> k) & 1);
    numeric(name.c_str(), bits);
    ids += name + " ";
  }
  ASSERT_TRUE(structure(wide, ids, "")) << currentThreadErrorCode();
  EXPECT_EQ(wide.structure().irregular()->idCount(), 8);
}

TEST_F(StructureByIdsTest, RepeatedCellsFailInProgramsAndGetACellIdentifierWithCreateId) {
  commandProcessorState().programRunning = true;
  workfile& page = undated(5);
  // The pairs of G and H are (2,1), (1,1), (2,1), (1,2), (2,1), so cell (2,1) holds three
  // observations.
  numeric("G", {2, 1, 2, 1, 2});
  numeric("H", {1, 1, 1, 2, 1});
  EXPECT_FALSE(structure(page, "G H", ""));
  EXPECT_EQ(currentThreadErrorCode(), kNotUniqueError);
  threadErrorClear();
  EXPECT_FALSE(page.structure().isIndexed());
  EXPECT_FALSE(has(page, "CELLID"));

  // CREATEID numbers the observations inside a cell and adds that series as a last identifier.
  // Sorted, the rows are (1,1), (1,2) and three times (2,1), so CELLID is 1 for the first two and
  // 1, 2, 3 for the repeated cell.
  ASSERT_TRUE(structure(page, "G H", "", {"CREATEID"}));
  EXPECT_EQ(values(page, "G"), (std::vector<double>{1, 1, 2, 2, 2}));
  EXPECT_EQ(values(page, "H"), (std::vector<double>{1, 2, 1, 1, 1}));
  EXPECT_EQ(values(page, "CELLID"), (std::vector<double>{1, 1, 1, 2, 3}));
  EXPECT_EQ(page.structure().irregular()->idCount(), 3);
  EXPECT_FALSE(page.structure().isDatedById());
}

TEST_F(StructureByIdsTest, NestedIdentifiersNameTheNesting) {
  commandProcessorState().programRunning = true;
  workfile& page = undated(4);
  // Knowing the city settles the region: 10 and 11 occur only in region 1, 20 and 21 only in
  // region 2. The pair is refused for that, even though no cell repeats.
  numeric("REGION", {1, 1, 2, 2});
  numeric("CITY", {10, 11, 20, 21});
  EXPECT_FALSE(structure(page, "REGION CITY", ""));
  EXPECT_EQ(currentThreadErrorCode(), kIllegalPanelError);
  // The text is formatted from the error still pending on the thread, so it has to be read before
  // any clearing.
  const std::string message = formatThreadErrorMessage(false).text();
  EXPECT_NE(message.find("REGION is nested within CITY"), std::string::npos) << message;
}

// The mend: NA observations dropped on the way come back when a later check
// fails, with the page's values and order as before.
TEST_F(StructureByIdsTest, AFailedStructuringLeavesThePageAsItWas) {
  commandProcessorState().programRunning = true;
  workfile& page = undated(5);
  const std::vector<double> g{2, 1, NA, 1, 2};
  const std::vector<double> x{10, 11, 12, 13, 14};
  numeric("G", g);
  numeric("H", {1, 1, 1, 2, 1});
  numeric("X", x);
  // DROPNA first takes out the third observation, whose G is NA. The four left are (2,1), (1,1),
  // (1,2), (2,1), and the repeat of (2,1) then fails the uniqueness check.
  EXPECT_FALSE(structure(page, "G H", "", {"DROPNA"}));
  EXPECT_EQ(currentThreadErrorCode(), kNotUniqueError);
  threadErrorClear();
  EXPECT_EQ(page.obsCount(), 5);
  // G contains an NA, so the missing element is checked with isNA() and the vector is not compared
  // whole. X has no NA and distinct values, so comparing it whole shows that the order came back
  // too.
  const std::vector<double> got = values(page, "G");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], 2);
  EXPECT_TRUE(isNA(got[2]));
  EXPECT_EQ(values(page, "X"), x);
  EXPECT_FALSE(page.structure().isIndexed());
  EXPECT_FALSE(has(page, "CELLID"));
}

TEST_F(StructureByIdsTest, MissingDatesFailInProgramsUnlessDropped) {
  commandProcessorState().programRunning = true;
  workfile& page = undated(4);
  numeric("ID", {1, 1, 2, 2});
  dates("DT", {ymd(2001, 1, 1), NA, ymd(2001, 1, 1), ymd(2002, 1, 1)});
  EXPECT_FALSE(structure(page, "ID", "DT"));
  EXPECT_EQ(currentThreadErrorCode(), kDateIndexNAError);
  threadErrorClear();
  EXPECT_EQ(page.obsCount(), 4);
  // The second attempt uses the same page, so it relies on the failed one having kept all four
  // observations. Dropping the NA date leaves ID 1 with 2001 and ID 2 with 2001 and 2002: three
  // observations in two cross-sections.
  ASSERT_TRUE(structure(page, "ID", "DT", {"DROPNA"}));
  EXPECT_EQ(page.obsCount(), 3);
  EXPECT_TRUE(page.structure().isDatedById());
  EXPECT_EQ(page.structure().crossSectionCount(), 2);
}

TEST_F(StructureByIdsTest, OneDatePerQuarterWithoutGapsMakesARegularQuarterlyPage) {
  testing::ScopedScriptedUi ui;
  workfile& page = undated(4);
  // The dates are out of order and X gives their rank: July is 3, January 1, October 4, April 2.
  // Three months between neighbours and no repeated date let the calendar be taken as quarterly.
  dates("DT", {ymd(2001, 7, 1), ymd(2001, 1, 1), ymd(2001, 10, 1), ymd(2001, 4, 1)});
  numeric("X", {3, 1, 4, 2});
  ASSERT_TRUE(structure(page, "", "DT"));
  // A regular page needs no identifier index, so isIndexed() is false after a success here, unlike
  // in the panel tests.
  EXPECT_FALSE(page.structure().isIndexed());
  EXPECT_EQ(page.range().frequency(), 12) << "quarterly";
  EXPECT_EQ(values(page, "X"), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(std::string(page.range().obsLabel(0).text()), "2001Q1");
  ASSERT_FALSE(ui->shownMessages().empty());
  EXPECT_EQ(ui->shownMessages().back().text,
            "Date series has no duplicates or gaps.\n\nConverting to regular frequency.");
}

TEST_F(StructureByIdsTest, ADatedPanelKeepsItsCalendarAndBounds) {
  commandProcessorState().programRunning = true;
  workfile& page = undated(6);
  numeric("ID", {2, 2, 2, 1, 1, 1});
  dates("DT", {ymd(2003, 1, 1), ymd(2002, 1, 1), ymd(2004, 1, 1), ymd(2001, 1, 1), ymd(2002, 1, 1),
               ymd(2003, 1, 1)});
  ASSERT_TRUE(structure(page, "ID", "DT"));
  const WFStructure& st = page.structure();
  ASSERT_TRUE(st.isIndexed());
  EXPECT_TRUE(st.isDatedById());
  EXPECT_EQ(page.range().frequency(), 10) << "annual";
  EXPECT_EQ(st.crossSectionCount(), 2);
  EXPECT_EQ(values(page, "DT"), (std::vector<double>{ymd(2001, 1, 1), ymd(2002, 1, 1), ymd(2003, 1, 1),
                                                     ymd(2002, 1, 1), ymd(2003, 1, 1), ymd(2004, 1, 1)}));
  // firstDate() is the earliest date of the whole panel, 2001 from ID 1, and latestStart() the
  // later of the two starting dates, 2002 from ID 2.
  EXPECT_EQ(st.firstDate().day, dateToDayAndMillis(ymd(2001, 1, 1)).day);
  EXPECT_EQ(st.latestStart().day, dateToDayAndMillis(ymd(2002, 1, 1)).day);
}

TEST_F(StructureByIdsTest, BalancingStartsInsertsObservationsAfterAsking) {
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  workfile& page = undated(10);
  std::vector<double> id, d;
  for (int i = 0; i < 5; ++i) {
    id.push_back(1);
    d.push_back(ymd(2000 + i, 1, 1));
  }
  for (int i = 0; i < 5; ++i) {
    id.push_back(2);
    d.push_back(ymd(2002 + i, 1, 1));
  }
  numeric("ID", id);
  dates("DT", d);
  IdStructureRequest request;
  request.ids = "ID";
  request.dates = "DT";
  // @FIRSTALL with starts on moves the start of both cross-sections to 2000. ID 1 already begins
  // there; ID 2 begins in 2002 and gains 2000 and 2001, so ten observations become twelve.
  request.start = "@FIRSTALL";
  request.starts = true;
  request.calendar = FrequencyCalendar(dateunit::kYear, 1, 0);
  ASSERT_TRUE(structurePageByIdentifiers(page, request)) << currentThreadErrorCode();
  ASSERT_FALSE(ui->shownMessages().empty());
  EXPECT_EQ(ui->shownMessages().front().text, "Resize involves inserting 2 observations.\n\nContinue?");
  EXPECT_EQ(page.obsCount(), 12);
  const std::vector<double> got = values(page, "DT");
  ASSERT_EQ(got.size(), 12u);
  // Observations 0 to 4 are ID 1, so the two inserted ones are 5 and 6, at the front of ID 2. They
  // must carry both their date and the identifier of their cross-section.
  EXPECT_EQ(got[5], ymd(2000, 1, 1));
  EXPECT_EQ(got[6], ymd(2001, 1, 1));
  EXPECT_EQ(values(page, "ID")[5], 2);
}

TEST_F(StructureByIdsTest, DecliningTheResizeLeavesThePage) {
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  workfile& page = undated(4);
  numeric("ID", {1, 1, 2, 2});
  dates("DT", {ymd(2000, 1, 1), ymd(2001, 1, 1), ymd(2001, 1, 1), ymd(2002, 1, 1)});
  IdStructureRequest request;
  request.ids = "ID";
  request.dates = "DT";
  request.start = "@FIRSTALL";
  request.starts = true;
  EXPECT_FALSE(structurePageByIdentifiers(page, request));
  // A No makes the call return false with kSilentStop, which tells it apart from the other
  // failures by its code.
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kSilentStop);
  threadErrorClear();
  EXPECT_EQ(page.obsCount(), 4);
  EXPECT_FALSE(page.structure().isIndexed());
}

// A saved panel reopens with the same cross-sections, dates and labels.
TEST_F(StructureByIdsTest, SavedPanelsReopenWithTheirStructure) {
  commandProcessorState().programRunning = true;
  workfile& page = undated(5);
  alpha("FIRM", {"beta", "alpha", "beta", "alpha", "alpha"});
  dates("DT", {ymd(2003, 1, 1), ymd(2001, 1, 1), ymd(2004, 1, 1), ymd(2002, 1, 1), ymd(2003, 1, 1)});
  numeric("X", {5, 1, 6, 2, 3});
  ASSERT_TRUE(structure(page, "FIRM", "DT"));
  // The reference is to the structure of the page being saved, whose workbook stays open while the
  // copy is loaded, so the two can be compared directly.
  const WFStructure& st = page.structure();
  const std::string path = (testing::testRunDirectory() / "dated panel.wf1").string();
  page.workbookOf()->saveToFile(vstring(path.c_str()));
  ASSERT_EQ(currentThreadErrorCode(), 0);

  testing::OpenedWorkfile loaded(path);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(loaded.get(), nullptr);
  workfile& again = *loaded->currentPage();
  const ActivePageScope scope(&again);
  const WFStructure& back = again.structure();
  ASSERT_TRUE(back.isIndexed());
  ASSERT_NE(back.irregular()->panelIndex(), nullptr);
  EXPECT_EQ(back.crossSectionCount(), st.crossSectionCount());
  EXPECT_EQ(back.firstDate(), st.firstDate());
  EXPECT_EQ(back.latestStart(), st.latestStart());
  EXPECT_EQ(back.earliestEnd(), st.earliestEnd());
  EXPECT_EQ(back.lastDate(), st.lastDate());
  for (int32_t obs = 0; obs < 5; ++obs) {
    EXPECT_EQ(std::string(back.obsLabel(obs, false).text()), std::string(st.obsLabel(obs, false).text()));
    EXPECT_EQ(back.crossSectionOf(obs), st.crossSectionOf(obs));
  }
  EXPECT_EQ(values(again, "X"), (std::vector<double>{1, 2, 3, 5, 6}));
}

// A stored structure whose identifier no longer names a series loads
// without identifiers, every object kept, and says so once.
TEST_F(StructureByIdsTest, AStructureWithAMissingIdentifierLoadsUnstructured) {
  testing::ScopedScriptedUi ui;
  commandProcessorState().programRunning = true;
  workfile& page = undated(4);
  numeric("ID", {1, 1, 2, 2});
  numeric("T", {1, 2, 1, 2});
  ASSERT_TRUE(structure(page, "ID T", ""));
  auto* t = dynamic_cast<nobject*>(page.findObject(vstring("T"), 0, false));
  ASSERT_NE(t, nullptr);
  const vstring renamed("PERIOD");
  // The rename comes after structuring and before saving, so the file is written with a structure
  // that refers to T while the series is called PERIOD.
  ASSERT_TRUE(page.changeObjectName(*t, &renamed, true, nullptr));
  const std::string path = (testing::testRunDirectory() / "missing id.wf1").string();
  page.workbookOf()->saveToFile(vstring(path.c_str()));
  ASSERT_EQ(currentThreadErrorCode(), 0);

  testing::OpenedWorkfile loaded(path);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(loaded.get(), nullptr);
  workfile& again = *loaded->currentPage();
  EXPECT_FALSE(again.structure().isIndexed());
  EXPECT_EQ(again.obsCount(), 4);
  EXPECT_TRUE(has(again, "ID"));
  EXPECT_TRUE(has(again, "PERIOD"));
  // No message was announced to the scripted interface, so the notice may be recorded as shown or
  // as unexpected. Both lists are searched and the hits added.
  size_t shown = 0;
  for (const auto& m : ui->shownMessages())
    shown += m.text.find("does not exist") != std::string::npos ? 1 : 0;
  for (const auto& m : ui->unexpectedMessages())
    shown += m.text.find("does not exist") != std::string::npos ? 1 : 0;
  EXPECT_EQ(shown, 1u);
}

// Bounds on two annual cross-sections, 2000-2004 and 2002-2006, answered Yes
// where a question comes: the count afterwards, the question asked, or the
// error.
TEST_F(StructureByIdsTest, BoundsResizeTheCrossSections) {
  struct Case {
    const char* start;
    const char* end;
    bool between, starts, ends;
    bool calendar;  // a date identifier; otherwise the years are a plain index
    int32_t error;
    int32_t count;
    const char* question;
  };
  // The second row stretches both cross-sections to 2000-2006, seven years each, hence 14. In the
  // third, 2000-2004 lies wholly before 2005, and only 2005 and 2006 of the other remain. The
  // plain index of years has no calendar to supply a value after 2006, so @LASTALL+1 fails.
  // @FIRST+1x is read as an offset of 1 and drops one observation from each cross-section, while
  // @FIRST 3 is refused.
  const Case cases[] = {
      // Without balance between an offset counts observations, with it positions.
      {"", "@LAST-2", false, false, false, true, 0, 6,
       "Resize involves removing 4 observations.\n\nContinue?"},
      {"@FIRSTALL", "@LASTALL", true, true, true, true, 0, 14,
       "Resize involves inserting 4 observations.\n\nContinue?"},
      {"2005", "", false, false, false, true, 0, 2,
       "Resize involves removing 8 observations (1 cross sections will be removed completely).\nContinue?"},
      {"2007", "2008", false, false, false, true, kResizeRemovesAllError, 10, nullptr},
      {"", "@LASTALL+1", false, false, true, false, kBoundsBeyondValuesError, 10, nullptr},
      {"@FIRST+1x", "", false, false, false, true, 0, 8,
       "Resize involves removing 2 observations.\n\nContinue?"},
      {"@FIRST 3", "", false, false, false, true, kBadBoundError, 10, nullptr},
  };
  for (const Case& c : cases) {
    testing::ScopedScriptedUi ui;
    if (c.question != nullptr) ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
    workfile& page = undated(10);
    std::vector<double> id, when, year;
    for (int i = 0; i < 10; ++i) {
      // Rows 5 to 9 give 1997 + 5 = 2002 up to 1997 + 9 = 2006.
      const int32_t y = i < 5 ? 2000 + i : 1997 + i;
      id.push_back(i < 5 ? 1 : 2);
      when.push_back(ymd(y, 1, 1));
      year.push_back(y);
    }
    numeric("ID", id);
    dates("DT", when);
    numeric("YR", year);
    IdStructureRequest request;
    request.ids = c.calendar ? "ID" : "ID YR";
    request.dates = c.calendar ? "DT" : "";
    request.start = c.start;
    request.end = c.end;
    request.between = c.between;
    request.starts = c.starts;
    request.ends = c.ends;
    if (c.calendar) request.calendar = FrequencyCalendar(dateunit::kYear, 1, 0);
    EXPECT_EQ(structurePageByIdentifiers(page, request), c.error == 0) << c.start << " " << c.end;
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.start << " " << c.end;
    threadErrorClear();
    EXPECT_EQ(page.obsCount(), c.count) << c.start << " " << c.end;
    if (c.question != nullptr) {
      ASSERT_FALSE(ui->shownMessages().empty()) << c.start << " " << c.end;
      EXPECT_EQ(ui->shownMessages().front().text, c.question);
    } else {
      EXPECT_TRUE(ui->shownMessages().empty()) << c.start << " " << c.end;
    }
  }
}

// Wide bounds that would pass the maximum observation count fail with 34
// before the user is asked anything.
TEST_F(StructureByIdsTest, TooManyObservationsIsReportedBeforeTheQuestion) {
  testing::ScopedScriptedUi ui;
  // The gaps the calendar leaves are asked about first.
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  const SettingsScope settings;
  // The limit of 11 lies between two stages. Filling the gap from 2001 to 2006 in ID 2 adds four
  // observations and gives 8, which passes; balancing both cross-sections over 2000 to 2006 would
  // give 14, which does not.
  globalSettings().maxObservations = 11;
  workfile& page = undated(4);
  numeric("ID", {1, 1, 2, 2});
  dates("DT", {ymd(2000, 1, 1), ymd(2001, 1, 1), ymd(2001, 1, 1), ymd(2006, 1, 1)});
  IdStructureRequest request;
  request.ids = "ID";
  request.dates = "DT";
  request.start = "@FIRSTALL";
  request.end = "@LASTALL";
  request.starts = request.ends = request.between = true;
  request.noRegular = false;
  request.calendar = FrequencyCalendar(dateunit::kYear, 1, 0);
  EXPECT_FALSE(structurePageByIdentifiers(page, request));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kTooManyObservations);
  threadErrorClear();
  ASSERT_EQ(ui->shownMessages().size(), 1u);
  // rfind with position 0 can match only at the start, so this tests how the text begins. The
  // single message is the question about gaps: the resize question was not reached.
  EXPECT_EQ(ui->shownMessages()[0].text.rfind("There are 4 gaps", 0), 0u);
  EXPECT_EQ(page.obsCount(), 4);
}

}  // namespace
}  // namespace tamrix
