// COPY, DELETE and RENAME as command lines on two small pages of one
// workbook built here (eight quarters "Q" and three years "A"): names and
// patterns, the questions with scripted answers, the kept objects, copies
// onto existing objects, copies between pages by date and by match merge,
// and the routes that reach a database.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "database/database_routes.h"
#include "lang/command/command_processor.h"
#include "lang/command/copy_command.h"
#include "lang/command/declarations.h"
#include "lang/command/delete_rename.h"
#include "lang/command/object_location.h"
#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

struct CopyOutcome {
  int32_t error = 0;
  std::string message;
};

class CopyDeleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    registerDeleteRenameCommands();
    registerCopyCommand();
    registerDeclarationCommands();
    auto scripted = std::make_unique<ui::ScriptedUiBackend>();
    ui_ = scripted.get();
    previousUi_ = ui::installUiBackend(std::move(scripted));
    previousPage_ = activePage();
    // A workfile of eight quarters from 1990Q1 and a page of three years,
    // made as WFCREATE and PAGECREATE make them; the quarters are current.
    quarterly_ = makePage("Q", "q 1990q1 1991q4");
    annual_ = makePage("A", "a 1990 1992");
    book_->activatePage(quarterly_);
  }
  void TearDown() override {
    threadErrorClear();
    theCommandProcessor().setInProgram(false);
    closeWorkbook(book_);
    (void)setActivePage(previousPage_);
    ui::installUiBackend(std::move(previousUi_));
    threadErrorClear();
  }

  workfile* makePage(const char* name, const char* spec) {
    workbook* made = createPageFromSpec(book_, vstring(spec), vstring(name), vstring(), false, 0, nullptr);
    EXPECT_NE(made, nullptr) << spec;
    book_ = made;
    return made == nullptr ? nullptr : made->currentPage();
  }

  CopyOutcome run(const std::string& line, bool inProgram = false) {
    programErrorCounter().forgetLast();
    CommandProcessor& p = theCommandProcessor();
    p.setInProgram(inProgram);
    vstring text(line.c_str());
    p.dispatch(text, nullptr, false);
    p.setInProgram(false);
    CopyOutcome o;
    o.error = currentThreadErrorCode();
    if (o.error != 0) {
      o.message = std::string(formatThreadErrorMessage(false).view());
      threadErrorClear();
    } else {
      o.error = programErrorCounter().lastCode;
      o.message = std::string(programErrorCounter().lastMessage.view());
    }
    return o;
  }

  static series* put(workfile* page, const char* name, const std::vector<double>& values) {
    ActivePageScope scope(page);
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    if (s != nullptr) std::copy(values.begin(), values.end(), s->elements());
    return s;
  }
  static nobject* find(workfile* page, const char* name) {
    nobject* o = page->findObjectOfType(vstring(name), 0, false);
    threadErrorClear();
    return o;
  }
  static std::vector<double> valuesOf(workfile* page, const char* name) {
    auto* s = dynamic_cast<series*>(find(page, name));
    if (s == nullptr) return {};
    return std::vector<double>(s->elements(), s->elements() + s->obsCount());
  }
  // The page's objects in listing order, blank separated.
  static std::string listing(workfile* page) {
    std::string out;
    for (int32_t i = 0; i < page->objects().count(); ++i)
      if (const object* o = page->objects().at(i); o != nullptr) out += std::string(o->name()) + " ";
    return out;
  }
  static std::string membersOf(workfile* page, const char* name) {
    auto* g = dynamic_cast<var_list*>(find(page, name));
    return g == nullptr ? std::string("no group") : std::string(g->toText(true, false).view());
  }
  static void expectValues(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (isNA(want[i]))
        EXPECT_TRUE(isNA(got[i])) << "observation " << i;
      else
        EXPECT_DOUBLE_EQ(got[i], want[i]) << "observation " << i;
    }
  }

  ui::ScriptedUiBackend* ui_ = nullptr;
  std::unique_ptr<ui::UiBackend> previousUi_;
  workbook* book_ = nullptr;
  workfile* quarterly_ = nullptr;
  workfile* annual_ = nullptr;
  workfile* previousPage_ = nullptr;
};

const std::vector<double> kQuarters = {1, 2, 3, 4, 10, 20, 30, 40};

// ---- DELETE and RENAME ----

TEST_F(CopyDeleteTest, DeleteAsksForEachNameUntilYesToAll) {
  for (const char* name : {"X", "Y", "Z"}) put(quarterly_, name, kQuarters);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
  EXPECT_EQ(run("delete x y z").error, 0);
  for (const char* name : {"X", "Y", "Z"}) EXPECT_EQ(find(quarterly_, name), nullptr) << name;
  ASSERT_EQ(ui_->shownMessages().size(), 1u) << "yes to all asks no more";
  EXPECT_EQ(ui_->shownMessages()[0].text, "Delete X from workfile?");
  EXPECT_TRUE(ui_->unexpectedMessages().empty());
}

// Many objects at the command window: nothing is asked after "Yes to all",
// nor in the patterns after it (a group there listed before its members),
// a group outside the patterns keeps the names in their places, and the
// page lists what a page where the objects left were made directly lists.
TEST_F(CopyDeleteTest, DeleteOfPatternsAtTheCommandWindowAfterYesToAll) {
  for (int i = 30; i >= 1; --i) {
    put(quarterly_, ("P" + std::to_string(i)).c_str(), kQuarters);
    if (i <= 3) put(quarterly_, ("X" + std::to_string(i)).c_str(), kQuarters);
  }
  ASSERT_EQ(run("group gk p3 p20 p3(-1) x3").error, 0);
  ASSERT_EQ(run("group p0a p5 p6 p5(-1)").error, 0);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerNo);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
  EXPECT_EQ(run("delete x* p*").error, 0);
  ASSERT_EQ(ui_->shownMessages().size(), 2u) << "yes to all asks no more";
  EXPECT_EQ(ui_->shownMessages()[0].text, "Delete X1 from workfile?");
  EXPECT_EQ(ui_->shownMessages()[1].text, "Delete X2 from workfile?");
  EXPECT_EQ(membersOf(quarterly_, "GK"), "P3 P20 P3(-1) X3 ");
  put(annual_, "X1", {1, 2, 3});
  put(annual_, "GK", {1, 2, 3});  // the listing holds names only
  EXPECT_EQ(listing(quarterly_), listing(annual_));
  EXPECT_TRUE(ui_->unexpectedMessages().empty());
}

// RENAME and COPY of patterns at the command window, series and a group
// among them: each listing is that of a page where the same names were
// made directly, a group keeps its members' old names waiting, a copy of
// it waits for the same, and each object in use (a group's member, one
// held) is asked about in its turn, a "No" keeping its name.
TEST_F(CopyDeleteTest, RenameAndCopyOfPatternsAtTheCommandWindow) {
  struct Case {
    const char* group;
    bool holdA7;
    std::vector<std::string> asked;  // answered Yes, A5 and A7 No
  };
  const Case cases[] = {{"group a0", false, {}},
                        {"group a0", true, {"A7"}},
                        {"group a0 a5 a30 a5(-1)", true, {"A30", "A5", "A7"}},
                        {"group gk a5 a30", true, {"A30", "A5", "A7"}}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    ++round;
    const size_t before = ui_->shownMessages().size();
    workfile* page = makePage(("R" + std::to_string(round)).c_str(), "a 1990 1997");
    workfile* made = makePage(("M" + std::to_string(round)).c_str(), "a 1990 1997");
    book_->activatePage(page);
    for (int i = 30; i >= 1; --i) put(page, ("A" + std::to_string(i)).c_str(), kQuarters);
    ASSERT_EQ(run(c.group).error, 0);
    const bool outside = c.group[6] == 'g';  // GK is outside the pattern
    const std::string members(membersOf(page, outside ? "GK" : "A0"));
    nobject* held = find(page, "A7");
    if (c.holdA7) (void)held->hold();
    for (const std::string& name : c.asked)
      ui_->expectMessage("MSG_QUESTION_YN", name == "A5" || name == "A7" ? ui::kAnswerNo : ui::kAnswerYes);
    EXPECT_EQ(run("rename a* b*").error, 0);
    ASSERT_EQ(ui_->shownMessages().size() - before, c.asked.size());
    for (size_t i = 0; i < c.asked.size(); ++i)
      EXPECT_EQ(ui_->shownMessages()[before + i].text,
                c.asked[i] + " is in use by one or more objects.\r\n\r\nAre you sure you wish to rename it?");
    EXPECT_EQ(membersOf(page, outside ? "GK" : "B0"), members);
    EXPECT_EQ(valuesOf(page, "B17"), kQuarters);
    if (outside) {
      auto* gk = dynamic_cast<var_list*>(find(page, "GK"));
      ASSERT_NE(gk, nullptr);
      EXPECT_EQ(gk->memberAt(0), find(page, "A5")) << "A5, kept, is still GK's member, not a name waiting";
    }
    EXPECT_EQ(run("copy b* c*").error, 0);
    if (!outside) EXPECT_EQ(membersOf(page, "C0"), members) << "a copy of the group waits for the same names";
    for (int i = 0; i <= 30; ++i) {
      const std::string n = std::to_string(i);
      const bool kept =
          (i == 5 || i == 7) && std::find(c.asked.begin(), c.asked.end(), "A" + n) != c.asked.end();
      if (outside && i == 0) {
        put(made, "GK", kQuarters);
        continue;
      }
      if (kept) put(made, ("A" + n).c_str(), kQuarters);
      for (const char* prefix : {"B", "C"})
        if (!kept) put(made, (prefix + n).c_str(), kQuarters);  // B0 and C0 by name only
    }
    EXPECT_EQ(listing(page), listing(made));
    if (c.holdA7) (void)held->release();
    auto* b17 = dynamic_cast<series*>(find(page, "B17"));
    ASSERT_NE(b17, nullptr);
    b17->elements()[0] = 99;
    EXPECT_EQ(valuesOf(page, "C17"), kQuarters) << "each copy holds its own values";
    EXPECT_TRUE(ui_->unexpectedMessages().empty());
  }
}

TEST_F(CopyDeleteTest, DeleteAnswersNoAndCancel) {
  for (const char* name : {"X", "Y", "Z"}) put(quarterly_, name, kQuarters);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerNo);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerCancel);
  const CopyOutcome o = run("delete x y z");
  EXPECT_EQ(o.error, 999) << "cancel ends the command silently";
  EXPECT_NE(find(quarterly_, "X"), nullptr);
  EXPECT_EQ(find(quarterly_, "Y"), nullptr);
  EXPECT_NE(find(quarterly_, "Z"), nullptr);
}

TEST_F(CopyDeleteTest, DeleteInProgramAsksNothingAndNoerrSkipsUnknownNames) {
  put(quarterly_, "X", kQuarters);
  put(quarterly_, "Y", kQuarters);
  EXPECT_EQ(run("delete(noerr) x nosuch", true).error, 0);
  EXPECT_EQ(find(quarterly_, "X"), nullptr);
  const CopyOutcome o = run("delete nosuch y", true);
  EXPECT_EQ(o.error, 6);
  EXPECT_NE(o.message.find("NOSUCH is not defined"), std::string::npos) << o.message;
  EXPECT_NE(find(quarterly_, "Y"), nullptr) << "the command stops at the unknown name";
  EXPECT_TRUE(ui_->shownMessages().empty());
}

TEST_F(CopyDeleteTest, PageOwnAndProtectedObjectsAreKeptAndReportedOnce) {
  put(quarterly_, "X", kQuarters);
  CopyOutcome o = run("delete x c resid", true);
  EXPECT_EQ(o.error, 11);
  EXPECT_NE(o.message.find("C, RESID cannot be renamed or deleted"), std::string::npos) << o.message;
  EXPECT_EQ(find(quarterly_, "X"), nullptr) << "the others are deleted first";
  EXPECT_NE(find(quarterly_, "C"), nullptr);

  series* p = put(quarterly_, "P", kQuarters);
  p->setStateByte(0x43);  // kept because it is in use
  o = run("delete p", true);
  EXPECT_EQ(o.error, 11);
  EXPECT_NE(o.message.find("P is in use by another object and cannot be renamed or deleted"),
            std::string::npos)
      << o.message;
  EXPECT_EQ(run("delete(force) p", true).error, 0) << "FORCE clears the state byte";
  EXPECT_EQ(find(quarterly_, "P"), nullptr);
}

TEST_F(CopyDeleteTest, DeletingAHeldSeriesLeavesItToItsHolder) {
  series* x = put(quarterly_, "X", kQuarters);
  (void)x->hold();  // a holder, such as a program's value or a computation
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYes);
  EXPECT_EQ(run("delete x").error, 0);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].text,
            "X is in use by one or more objects.\r\n\r\nDelete X from workfile?");
  EXPECT_EQ(find(quarterly_, "X"), nullptr) << "it leaves the page at once";
  // Still alive for the holder (the sanitizer build checks these reads).
  EXPECT_DOUBLE_EQ(x->elements()[7], 40.0);
  EXPECT_TRUE(x->isOwnedByHolders());
  EXPECT_TRUE(x->release()) << "the last release frees it";
}

TEST_F(CopyDeleteTest, DeletedSourceLeavesLinkWithoutValues) {
  put(quarterly_, "X", kQuarters);
  EXPECT_EQ(run("copy(c=a) q\\x a\\y").error, 0);
  nobject* made = nullptr;
  {
    ActivePageScope scope(annual_);
    made = seriesLink::constructNamed(vstring("LX"));
    ASSERT_NE(made, nullptr);
  }
  auto* link = static_cast<seriesLink*>(made);
  {
    ActivePageScope scope(annual_);
    ASSERT_EQ(link->defineFromCommand(vstring("Q::X"), LinkOptions{}), 1);
    (void)link->hold();
    EXPECT_TRUE(link->hasValues());
  }
  EXPECT_EQ(run("delete x", true).error, 0);
  {
    ActivePageScope scope(annual_);
    (void)link->release();
    (void)link->hold();
    EXPECT_FALSE(link->hasValues()) << "the link finds no source now";
    (void)link->release();
  }
  EXPECT_NE(find(annual_, "Y"), nullptr) << "a copy is independent of its source";
}

TEST_F(CopyDeleteTest, RenameByPatternsAndInvalidNames) {
  put(quarterly_, "A1", kQuarters);
  put(quarterly_, "A2", kQuarters);
  EXPECT_EQ(run("rename a* b*").error, 0);
  EXPECT_NE(find(quarterly_, "B1"), nullptr);
  EXPECT_NE(find(quarterly_, "B2"), nullptr);
  EXPECT_EQ(find(quarterly_, "A1"), nullptr);
  put(quarterly_, "A", kQuarters);
  EXPECT_NE(run("rename a 1x").error, 0);
  EXPECT_NE(find(quarterly_, "A"), nullptr) << "an invalid new name stops the rename";
  EXPECT_EQ(run("rename resid r2").error, 11);
  EXPECT_EQ(run("r b1 c1 b2 c2").error, 0) << "names in pairs";
  EXPECT_NE(find(quarterly_, "C2"), nullptr);
}

// ---- Specifications ----

TEST_F(CopyDeleteTest, ObjectLocations) {
  struct Case {
    const char* text;
    bool ok;
    bool database;
    const char* container;
    const char* name;
    workfile* page;
  };
  const Case cases[] = {
      {"X", true, false, "", "X", quarterly_},
      {"A\\X", true, false, "", "X", annual_},
      {"DB1::GDP", true, true, "DB1", "GDP", nullptr},
      {"::X", true, true, "_DEF_DB_", "X", nullptr},
      {"::", true, true, "_DEF_DB_", "DEFAULT", nullptr},
      {":A\\*", true, false, "", "DEFAULT", annual_},
      {"DB1::P\\X", true, true, "DB1", "P\\X", nullptr},
      {":::W::X", false, false, "", "", nullptr},
      {":::::X", false, false, "", "", nullptr},
      {"NOPAGE\\X", false, false, "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ObjectLocation at;
    EXPECT_EQ(parseObjectLocation(vstring(c.text), vstring("DEFAULT"), at), c.ok);
    if (!c.ok) {
      EXPECT_EQ(currentThreadErrorCode(), kBadObjectSpecError);
      threadErrorClear();
      continue;
    }
    EXPECT_EQ(at.isDatabase, c.database);
    EXPECT_EQ(std::string(at.container.view()), c.container);
    EXPECT_EQ(std::string(at.name.view()), c.name);
    EXPECT_EQ(at.page, c.page);
  }
}

TEST_F(CopyDeleteTest, DestinationNameCheck) {
  struct Case {
    const char* name;
    int32_t result;
    int32_t error;
  };
  const Case cases[] = {{"Y", 1, 0},        {"", 1, 0},      {"DB::", 1, 0}, {"Y*", 0, 480},
                        {"DB::Y?", 0, 480}, {"Y*Z", 0, 480}, {"1X", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checkCopyDestinationName(vstring(c.name)), c.result);
    if (c.error >= 0) {
      EXPECT_EQ(currentThreadErrorCode(), c.error);
    }
    if (c.error == 480) {
      EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("in Copy destination."),
                std::string::npos);
    }
    threadErrorClear();
  }
}

TEST_F(CopyDeleteTest, DatabaseSpecificationsOfMissingDatabases) {
  put(quarterly_, "X", kQuarters);
  CopyOutcome o = run("copy x db1::x");
  EXPECT_EQ(o.error, errorcode::kDatabaseNotFound);
  EXPECT_NE(o.message.find("Database not found:"), std::string::npos) << o.message;
  EXPECT_NE(o.message.find("DB1"), std::string::npos) << o.message;
  EXPECT_EQ(run("delete(d=db1) x").error, errorcode::kDatabaseNotFound);
  EXPECT_EQ(run("rename db1::a b").error, errorcode::kDatabaseNotFound);
  EXPECT_EQ(run("copy ::gdp gdp").error, errorcode::kDatabaseNotFound);
  EXPECT_NE(find(quarterly_, "X"), nullptr);
}

// ---- COPY within a page ----

TEST_F(CopyDeleteTest, CopyWithinPageByPatterns) {
  put(quarterly_, "X1", kQuarters);
  put(quarterly_, "X2", {8, 7, 6, 5, 4, 3, 2, 1});
  EXPECT_EQ(run("copy x* y*").error, 0);
  expectValues(valuesOf(quarterly_, "Y1"), kQuarters);
  expectValues(valuesOf(quarterly_, "Y2"), {8, 7, 6, 5, 4, 3, 2, 1});
  EXPECT_NE(find(quarterly_, "X1"), find(quarterly_, "Y1"));
  const int32_t before = quarterly_->objects().count();
  EXPECT_EQ(run("copy x1 x1").error, 0);
  EXPECT_EQ(quarterly_->objects().count(), before) << "COPY X X copies nothing";
  EXPECT_EQ(run("copy x1 y2 extra").error, kCopyExtraArgumentError);
}

TEST_F(CopyDeleteTest, CopyOntoExistingSeries) {
  put(quarterly_, "X", {1, NA, 3, NA, 5, NA, 7, NA});
  put(quarterly_, "Y", {9, 9, 9, 9, 9, 9, 9, 9});
  EXPECT_EQ(run("copy(p) x y").error, 0);
  expectValues(valuesOf(quarterly_, "Y"), {9, 9, 9, 9, 9, 9, 9, 9});
  EXPECT_TRUE(ui_->shownMessages().empty()) << "protect skips silently";

  ui_->expectMessage("DB_OverwriteMerge", kCopyMerge);
  nobject* y = find(quarterly_, "Y");
  EXPECT_EQ(run("copy x y").error, 0);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].text, "Y already exists.");
  expectValues(valuesOf(quarterly_, "Y"), {1, 9, 3, 9, 5, 9, 7, 9});
  EXPECT_EQ(find(quarterly_, "Y"), y) << "merged in place";

  ui_->expectMessage("DB_OverwriteMerge", kCopySkip);
  auto* x = dynamic_cast<series*>(find(quarterly_, "X"));
  ASSERT_NE(x, nullptr);
  std::copy(kQuarters.begin(), kQuarters.end(), x->elements());
  EXPECT_EQ(run("copy x y").error, 0);
  expectValues(valuesOf(quarterly_, "Y"), {1, 9, 3, 9, 5, 9, 7, 9});

  EXPECT_EQ(run("copy x y", true).error, 0) << "a program overwrites without a question";
  expectValues(valuesOf(quarterly_, "Y"), kQuarters);
  EXPECT_EQ(ui_->shownMessages().size(), 2u);

  ui_->expectMessage("DB_OverwriteMerge", kCopyCancelAll);
  EXPECT_EQ(run("copy x y").error, 999);
  EXPECT_TRUE(ui_->unexpectedMessages().empty());
}

TEST_F(CopyDeleteTest, CopyOverwritesAnotherKindByReplacing) {
  put(quarterly_, "X", kQuarters);
  ASSERT_EQ(run("alpha s").error, 0);
  EXPECT_EQ(run("copy(o) x s").error, 0);
  nobject* s = find(quarterly_, "S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->typeCode(), typecode::kSeries);
  expectValues(valuesOf(quarterly_, "S"), kQuarters);
}

TEST_F(CopyDeleteTest, CopyDialogAsksForMissingNames) {
  put(quarterly_, "X", kQuarters);
  ui::DialogValues values;
  values.setText(921, "z");
  ui_->expectDialog("OBJ_COPY", ui::kAnswerOk, values);
  EXPECT_EQ(run("copy x").error, 0);
  ASSERT_EQ(ui_->dialogRequests().size(), 1u);
  EXPECT_EQ(ui_->dialogRequests()[0].caption, "Object Copy");
  EXPECT_EQ(ui_->dialogRequests()[0].values.text(920), "X");
  expectValues(valuesOf(quarterly_, "Z"), kQuarters);
  EXPECT_EQ(run("copy x", true).error, 80) << "incomplete in a program";
  ui_->expectDialog("OBJ_COPY", ui::kAnswerCancel);
  EXPECT_EQ(run("copy").error, 999);
}

// ---- COPY between pages ----

TEST_F(CopyDeleteTest, CopyBetweenPagesByDateAndByMatchMerge) {
  put(quarterly_, "X", kQuarters);
  EXPECT_EQ(run("copy(c=a) q\\x a\\xa").error, 0);
  // Annual averages of 1990 and 1991; 1992 has no quarters.
  expectValues(valuesOf(annual_, "XA"), {2.5, 25, NA});
  EXPECT_EQ(run("copy(c=s) q\\x a\\xs").error, 0);
  expectValues(valuesOf(annual_, "XS"), {10, 100, NA});
  EXPECT_EQ(run("copy(c=mean) q\\x a\\xm").error, 0);
  expectValues(valuesOf(annual_, "XM"), {2.5, 25, NA});
  EXPECT_EQ(run("copy(c=max) q\\x a\\xx").error, 0);
  expectValues(valuesOf(annual_, "XX"), {4, 40, NA});
  EXPECT_EQ(run("copy(c=obs) q\\x a\\xo").error, 0);
  expectValues(valuesOf(annual_, "XO"), {4, 4, 0});
  EXPECT_EQ(run("copy(c=bogus) q\\x a\\xb").error, 1087);
  EXPECT_EQ(run("copy q\\x a\\xi id1 id2 id3").error, 1086);
  EXPECT_EQ(run("copy q\\x a\\xi @src id1 id2 @dest").error, 1086);
  EXPECT_EQ(run("copy q\\x a\\xi id1 id2").error, errorcode::kMatchedMerge);
  EXPECT_EQ(find(annual_, "XI"), nullptr);
}

TEST_F(CopyDeleteTest, CopyBetweenPagesByIdentifiers) {
  // Two identifier series: each annual observation takes the sum of the
  // quarters whose code matches.
  put(quarterly_, "X", kQuarters);
  put(quarterly_, "CODE", {1, 1, 2, 2, 2, 3, 3, 3});
  put(annual_, "CODE", {3, 2, 1});
  EXPECT_EQ(run("copy(c=sum) q\\x a\\x @src code @dest code").error, 0);
  expectValues(valuesOf(annual_, "X"), {90, 17, 3});
}

TEST_F(CopyDeleteTest, CopyBetweenPagesWithPatternsSkipsBuiltIns) {
  put(quarterly_, "X1", kQuarters);
  put(quarterly_, "X2", kQuarters);
  EXPECT_EQ(run("copy(c=a) q\\* a\\*").error, 0);
  expectValues(valuesOf(annual_, "X1"), {2.5, 25, NA});
  expectValues(valuesOf(annual_, "X2"), {2.5, 25, NA});
  EXPECT_EQ(find(annual_, "RESID")->typeCode(), typecode::kSeries);
  EXPECT_EQ(quarterly_->currentRange(), quarterly_->currentRange());
  EXPECT_EQ(activePage(), book_) << "the active workfile is restored";
  EXPECT_EQ(book_->currentPage(), quarterly_) << "and its current page";
}

TEST_F(CopyDeleteTest, CopyGroupMembersOnly) {
  put(quarterly_, "X1", kQuarters);
  put(quarterly_, "X2", kQuarters);
  ASSERT_EQ(run("group g1 x1 x2").error, 0);
  const CopyOutcome o = run("copy(g=d, c=a) q\\g1 a\\");
  EXPECT_EQ(o.error, 0) << o.message;
  expectValues(valuesOf(annual_, "X1"), {2.5, 25, NA});
  expectValues(valuesOf(annual_, "X2"), {2.5, 25, NA});
  EXPECT_EQ(find(annual_, "G1"), nullptr) << "G=D copies the members, not the group";
  EXPECT_EQ(run("copy(g=b, c=a) q\\g1 a\\").error, 0);
  nobject* group = find(annual_, "G1");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->typeCode(), typecode::kGroup);
}

}  // namespace
}  // namespace tamrix
