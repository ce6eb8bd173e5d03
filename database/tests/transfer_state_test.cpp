// Placing fetched objects into a page: the conversion code of a command's
// options, destination names, the default ID lists of page pairs and the
// checks of a match merge's ID pairs, failure collection, and series
// fetched from a holder page of another frequency.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "data/data_records.h"
#include "data/series/series.h"
#include "database/transfer_state.h"
#include "objects/change_stamp.h"
#include "objects/object_header.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/files/database_fetch.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/links/link_conversion.h"
#include "workfile/object_image.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Codes combine a method in the low bits with flags: "C=SRN" is 2 for S, 0x100 for R and 0x80 for
// N, 0x182 in all. Without a "C=" option the last method word given wins, so "F", "L" is 4. A
// fifth option is not looked at.
TEST(ConversionOption, LettersOfCWinOverWordsAndOnlyFourOptionsAreRead) {
  struct Case {
    std::vector<std::string> options;
    int16_t code;
  };
  const Case cases[] = {
      {{"L", "C=A"}, 1},        {{"A"}, 1},           {{"average"}, 1},
      {{"SUM"}, 2},             {{"F", "L"}, 4},      {{"last", "first"}, 3},
      {{"x", "y", "z", "w", "A"}, 0},                 {{"C=D"}, 0x200},
      {{"C=SR"}, 0x102},        {{"p", "C=N"}, 0x80}, {{}, 0},
      // Words longer than two letters are the methods they name, not letters.
      {{"C=SUM"}, 2},           {{"C=min"}, 6},       {{"C=FIRST"}, 3},
      {{"C=DISTRIBUTE"}, 0x200}, {{"C=NOTALLOWED"}, 0x707}, {{"C=SRN"}, 0x182},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    // Cleared in each turn, because the check below wants no error from this case alone.
    threadErrorClear();
    EXPECT_EQ(parseConversionOption(c.options), c.code);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  // One unknown letter refuses the whole option. The valid A before it and the plain "A" option
  // both count for nothing, and the error detail carries the text as written.
  EXPECT_EQ(parseConversionOption({"A", "C=AZ"}), 0);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInvalidConversionOption);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "C=AZ");
  threadErrorClear();
  EXPECT_EQ(parseConversionOption({"C=MEDIAN"}), 0) << "no conversion code is a median";
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInvalidConversionOption);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "C=MEDIAN");
  threadErrorClear();
}

// The transfer state, the active page, the open workbooks and the running flag are shared by the
// whole test program. SetUp notes or resets them and TearDown puts them back, so tests may leave
// pages open and options set.
class Transfer : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerCoreRecordReaders();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
    wasRunning_ = commandProcessorState().programRunning;
    commandProcessorState().programRunning = true;
    // A pattern, mode or link flag left by an earlier transfer would change where and how the next
    // fetch places its object.
    transferState().reset();
    // A folder named after the test, emptied of what an earlier run left, so file names may repeat
    // between tests.
    folder_ = testing::testRunDirectory() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // The workbooks opened since SetUp are closed from the newest back. The former active page is
  // set only after that, so that closing a book cannot displace it.
  void TearDown() override {
    transferState().reset();
    threadErrorClear();
    commandProcessorState().programRunning = wasRunning_;
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  // A quarterly holder of one series, as a fetch reads it.
  std::unique_ptr<HelperWF> quarterly(const char* name, const char* body) {
    // The name notwithstanding, the first line of the body decides the frequency; annual and
    // monthly bodies are passed too. The stream is a temporary, closed at the end of its
    // statement, so the text is on disk before the file is read. The series is named after the
    // file.
    const fs::path p = folder_ / name;
    std::ofstream(p, std::ios::binary) << body;
    return readDbSeriesFile(vstring(p.c_str()));
  }
  // Null when the page cannot be made. The book stays open until TearDown closes it.
  static workbook* page(const char* spec) {
    return createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
  }
  static series* seriesOf(workfile& page, const char* name) {
    // Null both when the name is missing and when it belongs to an object that is not a series.
    return dynamic_cast<series*>(page.findObject(vstring(name), 0, false));
  }
  // Fills the series from its first observation. A list shorter than the page leaves the remaining
  // observations untouched.
  static series* addSeries(workfile& page, const char* name, std::initializer_list<double> values) {
    ActivePageScope scope(&page);
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    int32_t i = 0;
    for (const double v : values) (void)s->setValueAt(i++, v);
    return s;
  }
  // Fetches the holder's object of the name into the page.
  static bool fetchInto(workbook& book, HelperWF& holder, const char* name) {
    // A fetch places its object into the active page, so the book's page is made active for the
    // call. A name the holder lacks gives false before the fetch is reached, so such a false
    // leaves no error.
    ActivePageScope scope(book.currentPage());
    nobject* object = holder.findObject(vstring(name), 0, false);
    if (object == nullptr) return false;
    return databaseFetch().fetchObject(*object, holder, 0, vstring());
  }

  // What SetUp found, for TearDown to restore.
  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
  bool wasRunning_ = false;
  fs::path folder_;
};

// Each value is a multiple of three, so a quarter spread over its months gives whole numbers.
constexpr const char* kGdp = "-4\n1990.1\n1990.4\n3\n6\n9\n12\n";

// D divides the quarter among its months and R repeats it: the first quarter, 3, becomes 1, 1, 1
// or 3, 3, 3.
TEST_F(Transfer, AQuarterlySeriesSpreadsOverAMonthlyPageByTheCommandsMethod) {
  // Constant-match sum: each month carries a third of its quarter.
  struct Case {
    const char* letters;
    double months[3];
  };
  const Case cases[] = {{"D", {1, 1, 1}}, {"R", {3, 3, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    transferState().reset();
    // Set after the reset, which would otherwise take the code away again.
    transferState().conversionCode = parseConversionOption({std::string("C=") + c.letters});
    std::unique_ptr<HelperWF> holder = quarterly("gdp.db", kGdp);
    ASSERT_NE(holder, nullptr);
    workbook* book = page("m 1990 1990");
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(fetchInto(*book, *holder, "GDP"))
        << currentThreadErrorCode() << " " << std::string(threadErrorRecord().subject.view());
    series* gdp = seriesOf(*book->currentPage(), "GDP");
    ASSERT_NE(gdp, nullptr);
    ASSERT_EQ(gdp->obsCount(), 12);
    for (int32_t m = 0; m < 3; ++m) EXPECT_DOUBLE_EQ(gdp->valueAt(m), c.months[m]);
    // The last quarter (12) spread the same way.
    EXPECT_DOUBLE_EQ(gdp->valueAt(11), c.months[0] * 4);
  }
}

TEST_F(Transfer, WithoutTheInstalledFetchNothingIsPlaced) {
  // Start-up installs the database subsystem's fetch; a missing one is an
  // internal error, and the page stays as it was.
  std::unique_ptr<HelperWF> holder = quarterly("gdp.db", kGdp);
  ASSERT_NE(holder, nullptr);
  workbook* book = page("q 1990 1990");
  ASSERT_NE(book, nullptr);
  // The installed fetch serves the whole program, so the former one is kept here and must go back
  // in. Every later fetch would otherwise fail with error 500.
  std::unique_ptr<DatabaseFetch> previous = installDatabaseFetch(nullptr);
  // The checks up to the reinstall are EXPECTs. A failing ASSERT would leave the test at once,
  // with no fetch installed.
  EXPECT_FALSE(fetchInto(*book, *holder, "GDP"));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  EXPECT_EQ(seriesOf(*book->currentPage(), "GDP"), nullptr);
  (void)installDatabaseFetch(std::move(previous));
  // The same holder works now, which shows that the refused fetch had left its series where it
  // was.
  EXPECT_TRUE(fetchInto(*book, *holder, "GDP"));
  EXPECT_NE(seriesOf(*book->currentPage(), "GDP"), nullptr);
}

// The pattern names the object in the page, but the link keeps the source name: NEW_X is defined
// as DB::X, the name to look up in the database. The values come over with it.
TEST_F(Transfer, APatternRenamesAndALinkingFetchDefinesTheLink) {
  TransferState& state = transferState();
  state.pattern = "new_*";
  state.fromDatabase = true;
  state.databaseLinkName = vstring("DB");
  state.linkFlag = 1;
  std::unique_ptr<HelperWF> holder = quarterly("x.db", "-4\n1990.1\n1990.4\n1\n2\n3\n4\n");
  workbook* book = page("q 1990 1990");
  ASSERT_TRUE(fetchInto(*book, *holder, "X")) << currentThreadErrorCode();
  series* placed = seriesOf(*book->currentPage(), "NEW_X");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(seriesOf(*book->currentPage(), "X"), nullptr);
  EXPECT_EQ(placed->kind(), serieskind::kDatabaseLink);
  EXPECT_EQ(std::string(placed->specificationText().view()), "DB::X");
  EXPECT_DOUBLE_EQ(placed->valueAt(3), 4);
}

// A refusal leaves both sides whole: the page keeps the very object it had, and the holder still
// owns the series it offered.
TEST_F(Transfer, ALockedObjectOrAnotherTypeInUpdateModeKeepsBothObjects) {
  workbook* book = page("q 1990 1990");
  series* locked = addSeries(*book->currentPage(), "X", {7, 7, 7, 7});
  locked->setStateByte(kStateUnchangeable);
  std::unique_ptr<HelperWF> holder = quarterly("x.db", "-4\n1990.1\n1990.4\n1\n2\n3\n4\n");
  EXPECT_FALSE(fetchInto(*book, *holder, "X"));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kCannotOverwrite);
  threadErrorClear();
  EXPECT_EQ(seriesOf(*book->currentPage(), "X"), locked);
  EXPECT_DOUBLE_EQ(locked->valueAt(0), 7);
  EXPECT_NE(holder->findObject(vstring("X"), 0, false), nullptr) << "left in the holder";

  // Update mode places a series onto nothing but a series.
  {
    // The list goes into the page that is active when it gets its name. From then on the page
    // holds it, so nothing here deletes it.
    ActivePageScope scope(book->currentPage());
    auto* g = new series_list(0);
    ASSERT_TRUE(g->assignName(vstring("Y"), true, true));
  }
  transferState().mode = transfer::kUpdate;
  std::unique_ptr<HelperWF> other = quarterly("y.db", "-4\n1990.1\n1990.4\n1\n2\n3\n4\n");
  // The result is false but no error is set, so a caller in update mode cannot take a missing
  // error for success.
  EXPECT_FALSE(fetchInto(*book, *other, "Y"));
  EXPECT_EQ(currentThreadErrorCode(), 0) << "nothing asked, nothing reported";
  EXPECT_NE(dynamic_cast<series_list*>(book->currentPage()->findObject(vstring("Y"), 0, false)), nullptr);
}

// While a program runs nobody is asked. The existing X is replaced and the mode becomes "replace
// all" in the shared state, so it also holds for the fetches after this one.
TEST_F(Transfer, AnExistingSeriesIsOverwrittenWhileAProgramRuns) {
  workbook* book = page("q 1990 1990");
  (void)addSeries(*book->currentPage(), "X", {7, 7, 7, 7});
  std::unique_ptr<HelperWF> holder = quarterly("x.db", "-4\n1990.1\n1990.4\n1\n2\n3\n4\n");
  ASSERT_TRUE(fetchInto(*book, *holder, "X")) << currentThreadErrorCode();
  EXPECT_EQ(transferState().mode, transfer::kReplaceAll);
  EXPECT_DOUBLE_EQ(seriesOf(*book->currentPage(), "X")->valueAt(0), 1);
}

// The pattern is applied first and its result then checked: "1*" over gdp would start with a
// digit, so the name comes back empty with an error.
TEST_F(Transfer, DestinationNamesMustBeLegal) {
  TransferState& state = transferState();
  state.sourceName = "gdp";
  state.pattern = "new_*";
  EXPECT_EQ(std::string(state.destinationName().view()), "NEW_GDP");
  state.pattern = "1*";
  EXPECT_TRUE(state.destinationName().isEmpty());
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kIllegalName);
}

// A pattern without a star is the source name alone, and one given in
// capitals reads in lower case, after a pattern of one character as after
// any other.
TEST_F(Transfer, NamesArePreparedFromEachPatternInTurn) {
  // The order is part of the test. One-character patterns stand before and after longer ones, so a
  // pattern kept from the turn before would show.
  const std::pair<const char*, const char*> cases[] = {
      {"*", "*"},         {"A", "*"}, {"*", "*"},  {"", "*"},
      {"New_*", "new_*"}, {"*", "*"}, {"ab", "*"}, {"*X", "*x"},
  };
  auto* s = addSeries(*page("a 2001 2003")->currentPage(), "GDP", {1});
  for (const auto& [given, prepared] : cases) {
    SCOPED_TRACE(given);
    // The state is not reset between turns. Only the pattern is given anew, and prepareNames() has
    // to replace the rest.
    TransferState& state = transferState();
    state.pattern = given;
    ASSERT_TRUE(state.prepareNames(*s, false));
    EXPECT_EQ(state.pattern, prepared);
    EXPECT_EQ(state.sourceName, "GDP");
    // Three prepared patterns occur: the bare star keeps GDP, "*x" appends to it and "new_*" goes
    // in front.
    const std::string expected = prepared == std::string("*")    ? "GDP"
                                 : prepared == std::string("*x") ? "GDPX"
                                                                 : "NEW_GDP";
    EXPECT_EQ(std::string(state.destinationName().view()), expected);
  }
}

// Every "*" of the pattern stands for the source name, and the result is
// upper-cased; the pattern a fetch was given reads in lower case first.
TEST_F(Transfer, DestinationNamesExpandEveryStar) {
  struct Case {
    const char* pattern;
    const char* source;
    const char* expected;  // "" for an illegal result
  };
  // An empty pattern acts as a star. "**" over twelve letters gives 24 characters, which is still
  // legal. The word "and" and a name with a blank are refused although the pattern itself is fine.
  const Case cases[] = {
      {"*", "gdp", "GDP"},
      {"", "gdp", "GDP"},
      {"*_*", "x1", "X1_X1"},
      {"a*b", "Mixed_Case", "AMIXED_CASEB"},
      {"*", "and", ""},
      {"*x", "", "X"},
      {"**", "abcdefghijkl", "ABCDEFGHIJKLABCDEFGHIJKL"},
      {"*$", "s", "S$"},
      {"*", "_u", "_U"},
      {"*", "a b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " over " + c.source);
    threadErrorClear();
    TransferState& state = transferState();
    state.sourceName = c.source;
    state.pattern = c.pattern;
    EXPECT_EQ(std::string(state.destinationName().view()), c.expected);
    // A legal name must leave no error at all, which is why the error is cleared at the top of
    // each turn.
    EXPECT_EQ(currentThreadErrorCode(), *c.expected == '\0' ? errorcode::kIllegalName : 0);
  }
  threadErrorClear();
  TransferState& state = transferState();
  // Twelve letters twice and the x make 25, one more than the longest legal name above.
  state.sourceName = "abcdefghijkl";
  state.pattern = "*x*";
  EXPECT_TRUE(state.destinationName().isEmpty()) << "25 characters";
  threadErrorClear();
}

// What a series transfer's choice leaves in the state, as one line.
std::string chosenSettings(const TransferState& state) {
  // The pair tests compare states through this text alone. A setting that a choice makes but that
  // is not listed here could differ without any of them noticing.
  return "merge " + std::to_string(state.mergeBy) + ", conversion " + std::to_string(state.needsConversion) +
         ", ids " + state.sourceIds + "|" + state.destinationIds + ", remembered " +
         std::to_string(state.seriesMergeBy) + ", contraction " + std::to_string(state.contraction) +
         ", answer " + std::to_string(state.currentAnswer) + ", link " + std::to_string(state.linkFlag);
}

// The series a holder read from a file of one series.
series& onlySeries(HelperWF& holder) {
  // Unnamed series are passed over. When there is none to return, the reference leaves no way to
  // say so, so the failure is recorded and the test program ends.
  for (int32_t i = 0; i < holder.objects().count(); ++i) {
    if (auto* s = dynamic_cast<series*>(holder.objects().at(i)); s != nullptr && s->hasName()) return *s;
  }
  ADD_FAILURE() << "no series in the holder";
  std::abort();
}

// The choice for a holder and a page, from a state that has seen no pair.
std::string freshChoice(const series& s, const workfile& holder, const workfile& page) {
  // This resets the shared state and so loses what it kept of the last pair. Callers that want to
  // compare a kept choice must read it with chosenSettings() before they call this.
  transferState().reset();
  EXPECT_TRUE(transferState().chooseSeriesTransfer(s, holder, page));
  return chosenSettings(transferState());
}

// What is kept of a holder and a page between series gives each pair, in
// any order, the settings a state that has seen no pair gives it; a
// conversion is needed between two dated pages of different frequencies.
TEST_F(Transfer, EachPageHolderPairIsChosenAsAFreshStateChoosesIt) {
  // The frequencies in these tables are periods per year, 1, 4 and 12, not the 10 to 13 codes that
  // a page's range gives.
  struct Holder {
    int32_t frequency;
    std::unique_ptr<HelperWF> page;
  };
  std::vector<Holder> holders;
  holders.push_back({1, quarterly("a.db", "-1\n1990\n1993\n1\n2\n3\n4\n")});
  holders.push_back({4, quarterly("q.db", "-4\n1990.1\n1990.4\n1\n2\n3\n4\n")});
  holders.push_back({12, quarterly("m.db", "-12\n1990.1\n1990.4\n1\n2\n3\n4\n")});
  struct Target {
    int32_t frequency;  // 0 undated
    workfile* page;
  };
  const Target targets[] = {{1, page("a 1990 1995")->currentPage()},
                            {4, page("q 1990 1995")->currentPage()},
                            {12, page("m 1990 1995")->currentPage()},
                            {0, page("u 10")->currentPage()}};
  std::vector<std::string> fresh;
  for (const Holder& h : holders) {
    ASSERT_NE(h.page, nullptr) << currentThreadErrorCode();
    for (const Target& t : targets) {
      SCOPED_TRACE(std::to_string(h.frequency) + " into " + std::to_string(t.frequency));
      // The first pass records the twelve expected results, three holders by four pages. It then
      // asks each pair again at once, when the state already knows it.
      fresh.push_back(freshChoice(onlySeries(*h.page), *h.page, *t.page));
      // An undated page has no calendar to convert to, so it needs no conversion from any holder.
      EXPECT_EQ(transferState().needsConversion, t.frequency != 0 && t.frequency != h.frequency);
      ASSERT_TRUE(transferState().chooseSeriesTransfer(onlySeries(*h.page), *h.page, *t.page));
      EXPECT_EQ(chosenSettings(transferState()), fresh.back()) << "the same pair again";
    }
  }
  // Every pair after every other, the one before it kept.
  const size_t pairs = fresh.size();
  // The pairs are numbered holder * 4 + page and visited in strides. Step 5 goes 0, 5, 10, 3 and
  // on through all twelve, where 5 is quarterly into quarterly and 3 annual into undated. Step 4
  // goes round 0, 4, 8, one page with each holder in turn.
  for (size_t step = 1; step < pairs; ++step) {
    // Reset once per step and not per pair, so that each choice is made with the pair before it
    // still kept.
    transferState().reset();
    for (size_t n = 0, i = 0; n < pairs; ++n, i = (i + step) % pairs) {
      const Holder& h = holders[i / std::size(targets)];
      const Target& t = targets[i % std::size(targets)];
      SCOPED_TRACE(std::to_string(h.frequency) + " into " + std::to_string(t.frequency) + " at step " +
                   std::to_string(step));
      ASSERT_TRUE(transferState().chooseSeriesTransfer(onlySeries(*h.page), *h.page, *t.page));
      EXPECT_EQ(chosenSettings(transferState()), fresh[i]);
    }
  }
}

// A page at the address of the last pair's page is another pair: one made
// where a holder was, and a page whose calendar changed in place.
TEST_F(Transfer, APageMadeWhereTheLastOneWasOrChangedInPlaceIsChosenAnew) {
  std::unique_ptr<HelperWF> annual = quarterly("a.db", "-1\n1990\n1993\n1\n2\n3\n4\n");
  std::unique_ptr<HelperWF> quarter = quarterly("q.db", kGdp);
  ASSERT_NE(annual, nullptr);
  ASSERT_NE(quarter, nullptr);
  const series& s = onlySeries(*annual);
  workfile& undatedPage = *page("u 10")->currentPage();
  // Building both pages in one buffer makes sure that they share an address, which separate
  // allocations would leave to chance. The plain page fits because HelperWF derives from workfile.
  alignas(HelperWF) unsigned char room[sizeof(HelperWF)];
  auto* holder = new (room) HelperWF(annual->range(), annual->obsCount(), 1);
  const std::string fromHolder = freshChoice(s, *holder, undatedPage);
  // Asked again so that the state surely holds this holder and page when the holder goes away.
  ASSERT_TRUE(transferState().chooseSeriesTransfer(s, *holder, undatedPage));
  // An object built in a buffer is destroyed by hand, and this must happen before the next one
  // takes its place.
  holder->~HelperWF();
  auto* plain = new (room) workfile();
  // The plain page gets the holder's range, so address and calendar both match. What differs is
  // that it is no holder.
  plain->setRange(annual->range());
  {
    SCOPED_TRACE("a page where the holder was");
    ASSERT_TRUE(transferState().chooseSeriesTransfer(s, *plain, undatedPage));
    // Read before freshChoice() resets the state in the next line.
    const std::string kept = chosenSettings(transferState());
    EXPECT_EQ(kept, freshChoice(s, *plain, undatedPage));
    EXPECT_NE(kept, fromHolder) << "a holder has a default transfer to an undated page";
  }
  plain->~workfile();

  workfile& target = *page("a 1990 1995")->currentPage();
  ASSERT_TRUE(transferState().chooseSeriesTransfer(s, *quarter, target));
  EXPECT_TRUE(transferState().needsConversion);
  // Same page, same address, new calendar. Quarterly into annual needed a conversion; once the
  // page is quarterly itself, it needs none.
  target.setRange(quarter->range());
  {
    SCOPED_TRACE("a page of another calendar");
    ASSERT_TRUE(transferState().chooseSeriesTransfer(s, *quarter, target));
    EXPECT_FALSE(transferState().needsConversion);
    EXPECT_EQ(chosenSettings(transferState()), freshChoice(s, *quarter, target));
  }
}

// A series that a fetch of many records moves from its holder into a page
// is new there, as a copy would be: changed now, whatever its record's
// change time, and made no earlier than its record was read.
TEST_F(Transfer, ASeriesMovedFromItsRecordIsNewInThePage) {
  // A change time far in the past, so that one carried over from the record could not pass for the
  // present.
  constexpr int32_t kLongAgo = 1000000000;
  workbook* stored = page("a 2001 2005");
  series* x = addSeries(*stored->currentPage(), "X", {1, 2, 3, 4, 5});
  x->setChangeTime(kLongAgo);
  const fs::path imageFile = folder_ / "x.img";
  ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(vstring(imageFile.c_str())), *x));
  // The stored image is read into memory because openHeld() takes bytes. The vector outlives the
  // image opened on it.
  std::ifstream in(imageFile, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  workbook* target = page("a 2001 2005");
  // Taken before the record is opened, as the earliest time the placed series may carry. The
  // comparisons allow equality, since the clock counts whole seconds.
  const int64_t before = currentUnixSeconds();
  const vstring path("BANK::X");
  OpenedImage image(path);
  ASSERT_TRUE(image.openHeld(bytes.data(), static_cast<int64_t>(bytes.size()), "X"));
  ImageBatchPlacing placing(vstring("BANK"));
  {
    // The batch places into the active page, so the target is active just for this call.
    ActivePageScope scope(target->currentPage());
    ASSERT_TRUE(placing.place(image, image.heldName())) << currentThreadErrorCode();
  }
  const series* placed = seriesOf(*target->currentPage(), "X");
  ASSERT_NE(placed, nullptr);
  EXPECT_DOUBLE_EQ(placed->valueAt(4), 5);
  EXPECT_GE(placed->stamp().seconds, before);
  EXPECT_GE(placed->creationTime(), before);
  EXPECT_EQ(target->currentPage()->stamp().seconds, placed->stamp().seconds) << "the page changed with it";
}

// A stored name that no object may take arrives under the name its fetch
// proposes, checked where it is taken, or is refused alike, whether the
// batch moves the series it read or a holder of its own hands it over.
TEST_F(Transfer, AStoredNameNoObjectMayTakeIsPlacedAsItsFetchProposes) {
  workbook* stored = page("a 2001 2005");
  // The last value, 5, is what outcome() prints for the series, so each expected text shows that
  // the data arrived as well as the name.
  series* x = addSeries(*stored->currentPage(), "X", {1, 2, 3, 4, 5});
  const fs::path imageFile = folder_ / "x.img";
  ASSERT_TRUE(storeObjectImage(std::make_unique<WinFileSpecification>(vstring(imageFile.c_str())), *x));
  std::ifstream in(imageFile, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The page's series but RESID, with their last values, and the error left.
  const auto outcome = [](workfile& p) {
    // The error goes into the text and is then cleared, so reading the outcome of the first way
    // leaves nothing behind for the second.
    std::string text = std::to_string(currentThreadErrorCode()) + ":";
    threadErrorClear();
    for (int32_t i = 0; i < p.objects().count(); ++i) {
      const object* o = p.objects().at(i);
      // Type code 44 is a series, which makes the cast below valid.
      if (o->typeCode() != 44 || std::string_view(o->name()) == "RESID") continue;
      text += " " + std::string(o->name()) + "=" + std::to_string(static_cast<const series*>(o)->valueAt(4));
    }
    return text;
  };
  // GDP-REAL arrives as GDP_REAL, X as itself, and LOG is refused with error 17 and leaves no
  // series in the page.
  const std::pair<const char*, const char*> cases[] = {
      {"GDP-REAL", "0: GDP_REAL=5.000000"}, {"X", "0: X=5.000000"}, {"LOG", "17:"}};
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    const vstring path(("BANK::" + std::string(stored)).c_str());
    workfile& batchPage = *page("a 2001 2005")->currentPage();
    {
      // The block ends the batch and restores the active page before the outcome is read, so
      // whatever the batch does at its end is included.
      OpenedImage image(path);
      // The bytes are those of X in every case. The name passed here is the one that counts, so
      // one image serves all three.
      ASSERT_TRUE(image.openHeld(bytes.data(), static_cast<int64_t>(bytes.size()), stored));
      ImageBatchPlacing placing(vstring("BANK"));
      ActivePageScope scope(&batchPage);
      (void)placing.place(image, image.heldName());
    }
    const std::string batch = outcome(batchPage);
    workfile& ownPage = *page("a 2001 2005")->currentPage();
    {
      OpenedImage image(path);
      ASSERT_TRUE(image.openHeld(bytes.data(), static_cast<int64_t>(bytes.size()), stored));
      // The second way: the image makes a holder of its own, which then transfers itself. A
      // refused name may show as a null holder, so the transfer is skipped and the error speaks
      // for it.
      std::unique_ptr<HelperWF> holder = image.load(0, image.heldName());
      ActivePageScope scope(&ownPage);
      if (holder != nullptr) holder->transferToActivePage(0, vstring("BANK"));
    }
    EXPECT_EQ(batch, outcome(ownPage));
    EXPECT_EQ(batch, expected);
  }
}

// Whether a series' own values would go across is kept from one question
// to the next only for pages of the same periods: every pair in any order,
// a page whose range changed in place and one made where another was are
// answered as a thread that asks first answers them.
TEST_F(Transfer, APagePairKeepsTheValuesAcrossAsAFirstQuestionFinds) {
  struct Page {
    const char* spec;
    workfile* page;
    const series* values;
  };
  std::vector<Page> pages;
  // The first two pages have equal years. The third and fourth also have 20 observations, one a
  // year later and one in quarters, so equal counts cannot pass for equal periods. The last has
  // the same start and one year more.
  for (const char* spec : {"a 2001 2020", "a 2001 2020", "a 2002 2021", "q 2001q1 2005q4", "a 2001 2021"}) {
    workfile* made = page(spec)->currentPage();
    pages.push_back({spec, made, addSeries(*made, "X", {1, 2, 3})});
  }
  // A new thread has asked nothing yet, so its answer is free of any kept one. It is joined at
  // once, so the pages are not used by two threads at a time.
  const auto firstQuestion = [](const workfile& from, const workfile& to, const series& s) {
    bool keeps = false;
    std::thread([&] { keeps = conversionKeepsValues(from, to, s, 0, true); }).join();
    return keeps;
  };
  // Asks on the test's own thread, where the answer to the question before is kept.
  const auto asked = [](const Page& from, const Page& to) {
    return conversionKeepsValues(*from.page, *to.page, *from.values, 0, true);
  };
  // The same years of another page, and the page itself, keep them.
  EXPECT_TRUE(firstQuestion(*pages[0].page, *pages[1].page, *pages[0].values));
  EXPECT_TRUE(firstQuestion(*pages[3].page, *pages[3].page, *pages[3].values));
  EXPECT_FALSE(firstQuestion(*pages[0].page, *pages[2].page, *pages[0].values)) << "years a year later";
  EXPECT_FALSE(firstQuestion(*pages[0].page, *pages[3].page, *pages[0].values)) << "quarters";
  EXPECT_FALSE(firstQuestion(*pages[0].page, *pages[4].page, *pages[0].values)) << "a year more";
  // The 25 ordered pairs are numbered from * 5 + to and visited in strides, as in the test of
  // holders and pages: step 7 goes 0, 7, 14, 21, 3, where 7 is the second page into the third.
  for (size_t step = 1; step < pages.size() * pages.size(); ++step) {
    for (size_t n = 0, i = 0; n < pages.size() * pages.size();
         ++n, i = (i + step) % (pages.size() * pages.size())) {
      const Page& from = pages[i / pages.size()];
      const Page& to = pages[i % pages.size()];
      SCOPED_TRACE(std::string(from.spec) + " into " + to.spec + " at step " + std::to_string(step));
      EXPECT_EQ(asked(from, to), firstQuestion(*from.page, *to.page, *from.values));
    }
  }
  {
    SCOPED_TRACE("a page whose years changed in place");
    // Asked first so that a "yes" for this pair is kept when the range changes under it.
    ASSERT_TRUE(asked(pages[0], pages[1]));
    pages[1].page->setRange(pages[2].page->range());
    EXPECT_FALSE(asked(pages[0], pages[1]));
    // With the years back the answer turns again, so a kept "no" must not outlast its range
    // either.
    pages[1].page->setRange(pages[0].page->range());
    EXPECT_TRUE(asked(pages[0], pages[1]));
  }
  // One buffer for two pages in turn, so that the second has the address of the first.
  alignas(workfile) unsigned char room[sizeof(workfile)];
  auto* gone = new (room) workfile();
  gone->setRange(pages[0].page->range());
  EXPECT_TRUE(conversionKeepsValues(*pages[0].page, *gone, *pages[0].values, 0, true));
  gone->~workfile();
  auto* made = new (room) workfile();
  // The new page has the years of 2002 to 2021. An answer kept by address alone would still be
  // "yes".
  made->setRange(pages[2].page->range());
  {
    SCOPED_TRACE("a page made where the last one was");
    EXPECT_FALSE(conversionKeepsValues(*pages[0].page, *made, *pages[0].values, 0, true));
    EXPECT_EQ(firstQuestion(*pages[0].page, *made, *pages[0].values), false);
  }
  made->~workfile();
}

// The contraction a conversion takes follows from the command's code and,
// resolved, the series' own and the global setting: codes asked in turn,
// each differing from the one before in one of them, are answered as a
// thread that asks first answers them.
TEST_F(Transfer, ConversionCodesAskedInTurnKeepTheValuesAsAFirstQuestionFinds) {
  // Both pages have the same years, so the periods allow the values to be kept and only the
  // conversion code decides.
  workfile& from = *page("a 2001 2020")->currentPage();
  workfile& to = *page("a 2001 2020")->currentPage();
  series& s = *addSeries(from, "X", {1, 2, 3});
  struct Case {
    int16_t seriesCode;
    int16_t code;
    bool resolve;
    int32_t global;
    bool keeps;
  };
  // 0x0008 names no method; 0x0001 is the average, 0x0003 the first.
  const Case cases[] = {
      {0, 0, true, 0x101, true},           {0, 0, true, 0x108, false},
      {0x0003, 0, true, 0x108, true},      {0x0008, 0, true, 0x108, false},
      {0x0008, 0x0001, true, 0x108, true}, {0x0008, 0x0001, false, 0x108, true},
      {0x0008, 0, false, 0x108, false},    {0x0003, 0, false, 0x101, false},
      {0x0003, 0, true, 0x101, true},      {0, 0x0008, true, 0x101, false},
      {0, 0x0001, true, 0x101, true},
  };
  Settings& settings = globalSettings();
  // The test changes the global conversion itself and puts it back after the loops. They use
  // EXPECT throughout, so no failure can return before that.
  const int32_t global = settings.frequencyConversion;
  // In the second round the first case follows the last one, and every case meets a thread that
  // has answered it before.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.seriesCode) + " " + std::to_string(c.code) + " " +
                   std::to_string(c.resolve) + " " + std::to_string(c.global));
      // Both settings are in place before the thread starts, so the new thread and this one judge
      // the same codes.
      s.setConversionCode(c.seriesCode);
      settings.frequencyConversion = c.global;
      bool first = false;
      std::thread([&] { first = conversionKeepsValues(from, to, s, c.code, c.resolve); }).join();
      EXPECT_EQ(first, c.keeps);
      EXPECT_EQ(conversionKeepsValues(from, to, s, c.code, c.resolve), c.keeps);
    }
  }
  settings.frequencyConversion = global;
}

// A page description with a calendar. The frequency is in periods per year, as 4 and 12 in the
// table.
TransferPage dated(int32_t frequency, std::vector<std::string> ids = {}) {
  TransferPage p;
  p.frequency = frequency;
  p.identifiers = std::move(ids);
  return p;
}

// Leaves the frequency at its default, which is what makes the page undated.
TransferPage undated(std::vector<std::string> ids, bool plain = false, bool dateId = false) {
  TransferPage p;
  p.identifiers = std::move(ids);
  p.plainUndated = plain;
  p.dateIdentifier = dateId;
  return p;
}

TEST(DefaultIdLists, PagePairsTable) {
  TransferPage holder = dated(4);
  // The same quarterly page marked as a holder. The mark is what gives it a default transfer into
  // an undated page.
  holder.holder = true;
  TransferPage holdsId = undated({}, true);
  // The page's identifiers stay empty. This callback says whether it holds a series of that name,
  // which is a separate question from which series identify it.
  holdsId.hasSeries = [](const std::string& n) { return n == "ID"; };
  TransferPage holdsNothing = undated({}, true);
  holdsNothing.hasSeries = [](const std::string&) { return false; };
  struct Case {
    const char* what;
    TransferPage source;
    TransferPage destination;
    const char* sourceIds;
    const char* destinationIds;
    bool conversion;
    bool byDefault;
  };
  // Two dated pages, or two with date identifiers, match by @DATE. Shared identifiers are listed
  // in the source's order, so FIRM YEAR meets YEAR FIRM as FIRM YEAR on both sides. A single
  // shared one allows a default transfer, two do not, and pages without any have empty lists.
  const Case cases[] = {
      {"quarterly into monthly", dated(4), dated(12), "@DATE", "@DATE", true, true},
      {"same frequency", dated(4), dated(4), "@DATE", "@DATE", false, true},
      {"holder into undated", holder, undated({}, true), "@DATE", "@DATE", false, true},
      {"shared identifiers", undated({"FIRM", "YEAR"}), undated({"YEAR", "FIRM"}), "FIRM YEAR", "FIRM YEAR",
       false, false},
      {"one shared identifier", undated({"FIRM"}), undated({"FIRM"}), "FIRM", "FIRM", false, true},
      {"date identifiers", undated({"D"}, false, true), undated({"E"}, false, true), "@DATE", "@DATE", false,
       true},
      {"plain undated pages", undated({}, true), undated({}, true), "", "", false, false},
      {"an identifier the other page holds", undated({"ID"}, true), holdsId, "ID", "ID", false, false},
      {"an identifier the other page lacks", undated({"ID", "K"}, true), holdsNothing, "ID K", "ID K", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lists are a proposal and the default transfer a separate answer: several rows have
    // identifiers to offer but no transfer that may go ahead without being asked for.
    const DefaultIdLists ids = defaultIdLists(c.source, c.destination);
    EXPECT_EQ(ids.source, c.sourceIds);
    EXPECT_EQ(ids.destination, c.destinationIds);
    EXPECT_EQ(ids.needsConversion, c.conversion);
    EXPECT_EQ(defaultTransferExists(c.source, c.destination), c.byDefault);
  }
}

TEST(MergePairs, IdentifiersMustExistMatchInKindAndNumberEightAtMost) {
  // Gives the kind of a named object on one side, 0 for none. The names arrive in capitals
  // although the cases are written in lower case, so checkMergePairs() must raise them first.
  const auto kinds = [](int32_t side, const std::string& name) -> int32_t {
    if (name == "NAME") return 15;
    if (name == "MISSING") return 0;
    if (name == "ONLYLEFT") return side == 0 ? 44 : 0;
    return 44;
  };
  struct Case {
    const char* from;
    const char* to;
    int32_t error;
  };
  // Eight pairs are the most. @date against @date is not counted, so eight more may follow it, but
  // @date against a series is a pair like any other and makes nine. An empty side has an error of
  // its own. Names must exist on their own side and be of the same kind there, so name goes with
  // name but not with a.
  const Case cases[] = {
      {"a b c d e f g h", "a b c d e f g h", 0},
      {"a b c d e f g h i", "a b c d e f g h i", errorcode::kTooManyIndexSeries},
      {"@date a b c d e f g h", "@date a b c d e f g h", 0},
      {"@date a b c d e f g h", "y a b c d e f g h", errorcode::kTooManyIndexSeries},
      {"", "a", kNoIdentifierSeriesError},
      {"a missing", "a b", errorcode::kMatchedMerge},
      {"@date", "name", errorcode::kMatchedMerge},
      {"name", "name", 0},
      {"name", "a", errorcode::kMatchedMerge},
      {"onlyleft", "onlyleft", errorcode::kMatchedMerge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " / " + c.to);
    threadErrorClear();
    // The result and the error must agree: true exactly when nothing was set.
    EXPECT_EQ(checkMergePairs(c.from, c.to, kinds), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  threadErrorClear();
}

TEST_F(Transfer, FailuresAreCollectedAndReportedAtTheEnd) {
  TransferState& state = transferState();
  // The name is taken from the subject here and from the detail in the next failure, each without
  // its folder: "gdp" and "cpi.db".
  threadErrorSetWithTexts(40, vstring("C:\\data\\gdp"), vstring());
  state.noteFailure();
  // Noting a failure clears it from the thread, so that a command can go on with its remaining
  // objects.
  EXPECT_EQ(currentThreadErrorCode(), 0);
  threadErrorSetWithTexts(182, vstring(), vstring("/bank/cpi.db"));
  state.noteFailure();
  // An error that already stands for several objects adds its own count and names: 1 + 1 + 2 gives
  // the 4 reported below.
  threadErrorSetWithTexts(kObjectsNotFoundError, vstring("2"), vstring("M1 M2"));
  state.noteFailure();
  state.reportFailures();
  EXPECT_EQ(currentThreadErrorCode(), kObjectsNotFoundError);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "4");
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "gdp cpi.db M1 M2");
  threadErrorClear();

  // One failure keeps its own error.
  threadErrorSetWithTexts(40, vstring("X"), vstring());
  state.noteFailure();
  state.reportFailures();
  EXPECT_EQ(currentThreadErrorCode(), 40);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "X");
  threadErrorClear();

  // A refused server link stays pending without failures, and clears.
  state.linkFailure = true;
  // The link error is reported when nothing else failed, and reporting takes it out of the state,
  // so the second report finds nothing.
  state.reportFailures();
  EXPECT_EQ(currentThreadErrorCode(), kServerLinkError);
  threadErrorClear();
  state.reportFailures();
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
