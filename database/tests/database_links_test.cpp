// Series linked to database entries through the registry: the automatic
// search of a formula of one name over the search order, the times it is
// off (a refresh, a file being read), links of older files and the
// temporary entries a refresh parses.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_database_link.h"
#include "data/series/series_dependency.h"
#include "database/database_links_service.h"
#include "database/db_engine_host.h"
#include "database/db_registry.h"
#include "database/tests/database_file_fixture.h"
#include "database/tx_database.h"
#include "lang/command/command_processor.h"
#include "objects/databases/database_links.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class LinkedSeries : public testing::DatabaseFileFixture {
 protected:
  void SetUp() override {
    DatabaseFileFixture::SetUp();
    startDatabaseEngine();
    previousLinks_ = installDatabaseLinks(nullptr);
    installDatabaseLinksService();
    iniFolder_ = globalSettings().databaseIniFolder;
    // Database files are found by lower-case paths.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::filesystem::path base = testing::testRunDirectory() / ("links_" + name);
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    globalSettings().databaseIniFolder = base.string();
    openDatabaseEntries().entries.clear();
    setDefaultDatabase(nullptr);
    first_ = (base / "first.tdb").string();
    second_ = (base / "second.tdb").string();
    // Two databases; only the second holds GDP (0, 1, 2, ... by quarter).
    run("wfcreate(wf=stored) q 2000 2001");
    run(("dbcreate " + first_).c_str());
    run(("dbcreate " + second_).c_str());
    run("series cpi = 5");
    run(("store(d=" + first_ + ") cpi").c_str());
    run("series gdp = @trend");
    run(("store(d=" + second_ + ") gdp").c_str());
    run("wfcreate(wf=using) q 2000 2001");
  }
  void TearDown() override {
    closeAllOpenDatabases();
    databaseRegistry().loadText({});
    openDatabaseEntries().entries.clear();
    globalSettings().databaseIniFolder = iniFolder_;
    (void)installDatabaseLinks(std::move(previousLinks_));
    DatabaseFileFixture::TearDown();
  }
  void registry(bool search) const {
    databaseRegistry().loadText(std::string("Search=") + (search ? "1" : "0") + "\nDefDB=2\n" + first_ +
                                ",FIRST,T,1,,,\n" + second_ + ",SECOND,T,1,,,\n");
  }
  static void run(const char* line) {
    executeCommandText(line, false);
    ASSERT_EQ(currentThreadErrorCode(), 0) << line << ": " << formatThreadErrorMessage(false).view();
  }
  static series* seriesNamed(const char* name) {
    return dynamic_cast<series*>(activePage()->findObject(vstring(name), 0, false));
  }

  std::string first_;
  std::string second_;

 private:
  std::unique_ptr<DatabaseLinks> previousLinks_;
  std::string iniFolder_;
};

// A one-name formula the page lacks is fetched from the first database of
// the search list that holds it and becomes a link to it; with the search
// off it stays a formula of a name not defined.
TEST_F(LinkedSeries, AOneNameFormulaIsFoundInTheSearchList) {
  registry(true);
  run("frml x = gdp");
  series* x = seriesNamed("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(std::string(x->specificationText().view()), "SECOND::GDP");
  EXPECT_EQ(x->kind(), serieskind::kDatabaseLink);
  EXPECT_DOUBLE_EQ(x->elements()[5], 5);

  registry(false);
  executeCommandText("frml y = gdp", false);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotDefined);
  threadErrorClear();
  EXPECT_EQ(seriesNamed("Y"), nullptr);
}

// None of the databases holds the name: 182 after the search, and nothing
// is made of it; a name the page holds is a formula whatever the search.
TEST_F(LinkedSeries, ANameNoDatabaseHoldsIsNotFoundAfterTheSearch) {
  registry(true);
  executeCommandText("frml x = nosuch", false);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotFound);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "after database search");
  threadErrorClear();
  EXPECT_EQ(seriesNamed("X"), nullptr);

  run("series gdp = 100");
  run("frml z = gdp");
  series* z = seriesNamed("Z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->kind(), serieskind::kFormula);
  EXPECT_DOUBLE_EQ(z->elements()[0], 100);
}

// The search is off while a refresh runs and while a file is read, and on
// again afterwards, also after refreshing a series without definition.
TEST_F(LinkedSeries, TheSearchIsOffDuringRefreshesAndReads) {
  registry(true);
  const txDBRegistry& r = databaseRegistry();
  EXPECT_TRUE(r.autoSearchActive());
  {
    const RefreshNesting refreshing;
    EXPECT_FALSE(r.autoSearchActive());
  }
  {
    const WorkfileReading reading(false);
    EXPECT_FALSE(r.autoSearchActive());
  }
  run("series plain = 1");
  EXPECT_EQ(seriesNamed("PLAIN")->refreshSpecification(true), 0);
  EXPECT_EQ(refreshNestingCount(), 0);
  EXPECT_TRUE(r.autoSearchActive());
  run("frml x = gdp");
  EXPECT_EQ(seriesNamed("X")->kind(), serieskind::kDatabaseLink);
}

// A formula naming a database entry in a file of the older format is linked
// through the registry (its alias, upper-cased) and not fetched while the
// file is read.
TEST_F(LinkedSeries, OlderFilesLinkNamedSeriesThroughTheRegistry) {
  registry(false);
  run("series old = 3");
  series* old = seriesNamed("OLD");
  {
    const WorkfileReading reading(true);
    (void)old->makeDependencySpec(vstring((second_ + "::gdp").c_str()), depkind::kDeferredFormula,
                                  activePage(), true);
  }
  ASSERT_EQ(currentThreadErrorCode(), 0) << formatThreadErrorMessage(false).view();
  EXPECT_EQ(old->kind(), serieskind::kDatabaseLink);
  EXPECT_EQ(std::string(old->specificationText().view()), "SECOND::GDP");
  EXPECT_DOUBLE_EQ(old->elements()[5], 3) << "fetched only by a refresh";
  EXPECT_EQ(old->refreshSpecification(true), 1);
  EXPECT_DOUBLE_EQ(old->elements()[5], 5);
}

// Refreshing a link to a database file the registry does not know parses
// its text into a temporary entry each time; the refresh drops it again.
TEST_F(LinkedSeries, ARefreshDropsTheEntriesItsLinkTextsMade) {
  databaseRegistry().loadText({});
  run(("frml x = " + second_ + "::gdp").c_str());
  ASSERT_NE(seriesNamed("X"), nullptr);
  closeAllOpenDatabases();
  openDatabaseEntries().entries.clear();
  run("pagerefresh x");
  run("pagerefresh x");
  EXPECT_TRUE(openDatabaseEntries().entries.empty());
  EXPECT_DOUBLE_EQ(seriesNamed("X")->elements()[5], 5);
}

// A server-based database joins links only through the registry: its
// alias is refused while a program runs or under automation (which learns
// of it), a "No" holds for later links, a "Yes" registers it.
TEST_F(LinkedSeries, ServerDatabasesAreLinkedOnlyThroughTheRegistry) {
  databaseRegistry().loadText({});
  auto open = std::make_unique<DBRegistryEntry>();
  open->alias = "FRED";
  open->name = "fred";
  open->format = 23;  // a server-based format of the engine's table
  ASSERT_EQ(formatKind(open->format), 1);
  openDatabaseEntries().entries.push_back(std::move(open));
  const auto resolve = [] {
    vstring text("fred::gdp");
    const int32_t answer = databaseLinks().resolveLinkText(text);
    return std::make_pair(answer, std::string(text.view()));
  };
  EXPECT_EQ(resolve().first, kLinkTextDeclined) << "while a program runs";
  setDatabaseRegistrationSkipped(false);
  ++automationCallCount;
  EXPECT_EQ(resolve().first, kLinkTextDeclined) << "under automation";
  --automationCallCount;
  EXPECT_TRUE(databaseRegistrationSkipped());
  setDatabaseRegistrationSkipped(false);

  commandProcessorState().programRunning = false;
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_EQ(resolve().first, kLinkTextDeclined);
  EXPECT_EQ(resolve().first, kLinkTextDeclined) << "not asked again";
  EXPECT_EQ(ui->shownMessages().size(), 1u);

  installDatabaseLinksService();  // a new program run
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  const auto [answer, text] = resolve();
  EXPECT_EQ(answer, kLinkTextResolved);
  EXPECT_EQ(text, "FRED::GDP");
  EXPECT_GE(databaseRegistry().findByName("fred", 23, nullptr), 0);
  EXPECT_TRUE(std::filesystem::exists(databaseRegistry().filePath()));
  EXPECT_FALSE(databaseRegistrationSkipped());
}

// A database service whose "C" databases collect requests: asked while the
// batch collects they note the request (1665), and serving reads them. "N"
// databases answer at once; "BAD" ones lack every entry.
class CollectingLinks final : public DatabaseLinks {
 public:
  bool askRefreshNow() override { return false; }
  bool fetchLink(series& target, const vstring& linkText) override {
    const std::string text(linkText.view());
    asked.push_back(text);
    double value = 1;
    if (text.starts_with("C::")) {
      if (collecting) {
        ++noted;
        threadErrorSetWithTexts(1665, linkText, vstring());
        return false;
      }
      value = 2;
    } else if (text.starts_with("BAD::")) {
      threadErrorSetWithTexts(errorcode::kNotFound, linkText, vstring());
      return false;
    }
    for (int32_t t = 0; t < target.rows(); ++t) target.elements()[t] = value;
    return true;
  }
  void beginRequestBatch() override {
    ++begun;
    collecting = true;
  }
  bool serveRequestBatch() override {
    ++served;
    collecting = false;
    return noted > 0;
  }
  void endRequestBatch() override { ++ended; }

  std::vector<std::string> asked;
  bool collecting = false;
  int32_t noted = 0, begun = 0, served = 0, ended = 0;
};

// A refresh runs its traversal a second time only when the first noted
// requests; a link that fails in both passes is named once.
class RefreshBatch : public testing::DatabaseFileFixture {};

TEST_F(RefreshBatch, NotedRequestsAreTakenInASecondPass) {
  struct Case {
    std::vector<const char*> links;
    size_t asked;
    double collectedValue;  // of the first link afterwards
  };
  const Case cases[] = {
      {{"C::X", "N::Y", "BAD::Z"}, 6, 2},
      {{"N::Y", "BAD::Z"}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links.size());
    auto owned = std::make_unique<CollectingLinks>();
    CollectingLinks& links = *owned;
    auto previous = installDatabaseLinks(std::move(owned));
    executeCommandText("wfcreate a 2000 2003", false);
    std::vector<series*> linked;
    for (size_t i = 0; i < c.links.size(); ++i) {
      const std::string name = "L" + std::to_string(i);
      executeCommandText(("series " + name + " = 0").c_str(), false);
      auto* s = dynamic_cast<series*>(activePage()->findObject(vstring(name.c_str()), 0, false));
      ASSERT_NE(s, nullptr);
      ASSERT_TRUE(linkSeriesToDatabase(*s, vstring(c.links[i]), false));
      linked.push_back(s);
    }
    executeCommandText("pagerefresh", false);
    EXPECT_EQ(currentThreadErrorCode(), 1788);
    EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "bad::z");
    threadErrorClear();
    EXPECT_EQ(links.asked.size(), c.asked);
    EXPECT_EQ(links.begun, 1);
    EXPECT_EQ(links.served, 1);
    EXPECT_EQ(links.ended, 1);
    EXPECT_DOUBLE_EQ(linked[0]->elements()[2], c.collectedValue);
    (void)installDatabaseLinks(std::move(previous));
  }
}

}  // namespace
}  // namespace tamrix
