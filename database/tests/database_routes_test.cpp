// The database routes of DELETE outside a program: one question per entry
// until "Yes to all", "No" keeping the entry, over a real native database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/database_routes.h"
#include "database/db_engine_host.h"
#include "database/db_io_specification.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Runs deleteEntries against a fresh native database holding a1, a2, a3 and b1, with a scripted UI
// backend answering its questions. A test queues its answers first, calls the route with the
// pattern "A*" and an answer variable that the route updates, then reads the surviving names
// through a new DBIOSpecification. The fixture installs the backend before it creates the database
// and puts the previous backend back first in TearDown.
class DatabaseRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startDatabaseEngine();
    threadErrorClear();
    auto scripted = std::make_unique<ui::ScriptedUiBackend>();
    // The plain pointer is taken before the move, because installUiBackend takes ownership. It is
    // usable until TearDown puts the previous backend back.
    ui_ = scripted.get();
    previousUi_ = ui::installUiBackend(std::move(scripted));
    path_ = testing::freshTestPath("Routes.tdb").string();
    entry_.name = path_;
    entry_.format = 1;
    entry_.alias = "ROUTES";
    ASSERT_TRUE(txDatabase::create(entry_, -1, "", "", ""));
    for (const char* name : {"a1", "a2", "a3", "b1"}) write(name);
  }
  void TearDown() override {
    (void)ui::installUiBackend(std::move(previousUi_));
    closeAllOpenDatabases();
    openDatabaseEntries().entries.clear();
    threadErrorClear();
  }
  void write(const char* name) {
    int h = -1;
    // Opens and closes a handle of its own for one series, so none is left open when the route
    // under test runs.
    ASSERT_EQ(open_database_ex(&h, 1, path_.c_str(), 0, 1, 0, "", "", ""), 0);
    const double values[2] = {1, 2};
    ASSERT_EQ(write_series_by_name(h, name, 0, "", "A\t2000", values, 2, 2, 0), 0) << get_errmsg();
    ASSERT_EQ(close_database(h), 0);
  }
  std::string names() {
    DBIOSpecification spec(entry_);
    // Upper-cases the list. A space follows each name, which is why the expected texts end in one.
    return asciiUpperCopy(spec.objectNamesMatching("*", ""));
  }
  ui::ScriptedUiBackend* ui_ = nullptr;
  std::unique_ptr<ui::UiBackend> previousUi_;
  std::string path_;
  DBRegistryEntry entry_;
};

TEST_F(DatabaseRoutesTest, DeleteAsksUntilYesToAllAndNoKeepsTheEntry) {
  // "A*" matches three entries but two answers suffice: No keeps A1, Yes to all deletes A2, and A3
  // goes without a question. B1 does not match.
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerNo);
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
  int32_t answer = ui::kAnswerYes;
  EXPECT_TRUE(databaseRoutes().deleteEntries(vstring(path_.c_str()), vstring("A*"), answer));
  EXPECT_EQ(answer, ui::kAnswerYesToAll);
  EXPECT_EQ(names(), "A1 B1 ");
  ASSERT_EQ(ui_->shownMessages().size(), 2u) << "yes to all asks no more";
  EXPECT_NE(ui_->shownMessages()[0].text.find("Delete A1 from "), std::string::npos) << ui_->shownMessages()[0].text;
  EXPECT_TRUE(ui_->unexpectedMessages().empty());
}

TEST_F(DatabaseRoutesTest, CancelStopsTheRestOfTheCommand) {
  ui_->expectMessage("MSG_QUESTION_YANC", ui::kAnswerCancel);
  int32_t answer = ui::kAnswerYes;
  // The route returns true even when cancelled, so a caller has to look at the answer to learn
  // that the command stopped.
  EXPECT_TRUE(databaseRoutes().deleteEntries(vstring(path_.c_str()), vstring("A*"), answer));
  EXPECT_EQ(answer, ui::kAnswerCancel);
  EXPECT_EQ(names(), "A1 A2 A3 B1 ");
}

}  // namespace
}  // namespace tamrix
