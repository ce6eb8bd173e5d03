// The database I/O specification over real native databases: the engine's
// errors as the program's, the login prompts, kept handles and blobs.
#include <gtest/gtest.h>

#include <string>

#include "database/db_engine_host.h"
#include "database/db_io_specification.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Drives DBIOSpecification and the engine's own calls against native databases created for each
// test, and checks what reaches the thread error, the database handle and the UI. made() creates a
// database and returns its path, nativeEntry() turns a path into a format 1 entry, and messageOf()
// gives the pending thread error as text. The engine's error, the thread error and the list of
// open entries outlive a single call, so the fixture clears them in SetUp. TearDown closes the
// open databases before it empties the entry list.
std::string messageOf() { return std::string(formatThreadErrorMessage(false).view()); }

DBRegistryEntry nativeEntry(const std::string& path) {
  DBRegistryEntry e;
  e.name = path;
  e.format = 1;
  return e;
}

class DatabaseSpec : public ::testing::Test {
 protected:
  void SetUp() override {
    startDatabaseEngine();
    threadErrorClear();
    (void)clear_error();
    openDatabaseEntries().entries.clear();
  }
  void TearDown() override {
    closeAllOpenDatabases();
    openDatabaseEntries().entries.clear();
    threadErrorClear();
  }
  // Returns the path of a newly created database. The check is an EXPECT because gtest's ASSERT
  // macros return without a value and cannot be used in a function that returns a string.
  std::string made(const char* name) {
    const std::string path = testing::freshTestPath(name).string();
    DBRegistryEntry e = nativeEntry(path);
    EXPECT_TRUE(txDatabase::create(e, -1, "", "", ""));
    return path;
  }
};

// Without a closing quote the text runs to the end, and without an opening one the whole input
// comes back, so a caller gets something to show in either case.
TEST(QuotedName, TakesTheTextBetweenTheFirstTwoQuotes) {
  EXPECT_EQ(quotedNameOf("object 'GDP' not found"), "GDP");
  EXPECT_EQ(quotedNameOf("object 'GDP not closed"), "GDP not closed");
  EXPECT_EQ(quotedNameOf("no quote at all"), "no quote at all");
}

TEST_F(DatabaseSpec, EngineErrorsBecomeTheProgramsErrors) {
  const std::string present = made("present.tdb");
  const std::string other = made("other.tdb");
  struct Case {
    const char* what;
    // Runs one engine call that has to fail. It is stored as a function so that the failure
    // happens inside the loop, right before its translation.
    std::function<int()> provoke;
    int32_t code;
    const char* inMessage;
  };
  const Case cases[] = {
      {"a missing database",
       [&] {
         int h = -1;
         // The added "x" makes a path that made() did not create, so the open fails.
         return open_database_ex(&h, 1, (present + "x").c_str(), 0, 0, 0, "", "", "");
       },
       errorcode::kDatabaseNotFound, " The DB file '"},
      {"a database name in use",
       [&] { return rename_database_ex(1, present.c_str(), other.c_str(), "", "", ""); }, 8,
       "already exists"},
      {"a bad handle", [&] { return close_database(11); }, errorcode::kDatabase, "Database Error:"},
  };
  DBIOSpecification spec(nativeEntry(present), -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.provoke(), 0);
    // Zero means that an engine error was found and passed on as the thread error. With no engine
    // error pending the result is 1, as checked after the loop.
    EXPECT_EQ(spec.translateEngineError(), 0);
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    EXPECT_NE(messageOf().find(c.inMessage), std::string::npos) << messageOf();
    EXPECT_EQ(get_errno(), 0) << "the engine's error is cleared";
    threadErrorClear();
  }
  EXPECT_EQ(spec.translateEngineError(), 1) << "no engine error";
}

TEST_F(DatabaseSpec, AnExistingObjectIsOverwrittenOnlyWhenAsked) {
  const std::string path = made("blobs.tdb");
  {
    // The series is written through a separate handle that is closed again before the
    // specifications below open the same database.
    int h = -1;
    ASSERT_EQ(open_database_ex(&h, 1, path.c_str(), 0, 1, 0, "", "", ""), 0);
    const double values[2] = {1, 2};
    ASSERT_EQ(write_series_by_name(h, "GDP", 0, "", "A\t1990", values, 2, 2, 0), 0);
    ASSERT_EQ(close_database(h), 0);
  }
  DBIOSpecification writer(nativeEntry(path), 64);
  // The name is folded to upper case, so "gdp" clashes with the stored GDP when the writer opens.
  writer.setName(vstring("gdp"));
  EXPECT_EQ(std::string(writer.displayString().view()), "GDP");
  EXPECT_EQ(writer.selectionQuery(), "name=\"GDP\"");
  EXPECT_FALSE(writer.openForUpdate(true, true, false));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kObjectExists);
  EXPECT_NE(messageOf().find("in " + path), std::string::npos) << messageOf();
  EXPECT_FALSE(writer.isOpen()) << "a failed open for writing closes the specification";
  threadErrorClear();

  DBIOSpecification reader(nativeEntry(path), -1);
  reader.setName(vstring("gdp"));
  ASSERT_TRUE(reader.openForRead(true)) << messageOf();
  EXPECT_GT(reader.length(), 0);
  (void)reader.close();
  EXPECT_FALSE(reader.isOpen());
  // The count is the one series written above: the refused open for writing added nothing.
  EXPECT_EQ(reader.objectCount(), 1) << "the statistics are read on close";
}

TEST_F(DatabaseSpec, AKeptHandleIsBorrowedAndNotClosed) {
  const std::string path = made("kept.tdb");
  DBRegistryEntry e = nativeEntry(path);
  e.alias = "KEPT";
  // Ownership moves into the list of kept databases, and db is a plain pointer to the object held
  // there. TearDown closes it through closeAllOpenDatabases().
  txDatabase* db = keepOpenDatabase(std::make_unique<txDatabase>(e, true));
  ASSERT_FALSE(threadErrorPending()) << messageOf();
  ASSERT_TRUE(db->isOpen());
  DBIOSpecification spec(e, -1);
  // A specification for the same entry gets the handle that is already open instead of a second
  // one. borrowed() records this, and close() then leaves the handle to its owner.
  EXPECT_EQ(spec.openDatabase(0), db->handle());
  EXPECT_TRUE(spec.borrowed());
  (void)spec.close();
  EXPECT_TRUE(db->isOpen());
  int format = 0;
  EXPECT_EQ(get_format_type(db->handle(), &format), 0) << "the kept handle still works";
}

TEST_F(DatabaseSpec, ADatabaseOpenedAgainTakesTheAliasMapItHas) {
  const std::string path = made("Again.tdb");
  // Cuts the four characters of ".tdb", giving a second spelling of the same database that relies
  // on the format's extension being supplied.
  const std::string bare = path.substr(0, path.size() - 4);
  tx_alias_map* first = nullptr;
  for (const std::string& name : {path, path, bare}) {
    SCOPED_TRACE(name);
    // Each round has its own specification, closed before the next opens, so the alias map has to
    // outlive the specification that first read it.
    DBIOSpecification spec(nativeEntry(name), -1);
    ASSERT_GE(spec.openDatabase(0), 0) << messageOf();
    ASSERT_NE(spec.aliasMap(), nullptr);
    if (first == nullptr) first = spec.aliasMap();
    EXPECT_EQ(spec.aliasMap(), first) << "the map filed at the first open is found, not read anew";
    (void)spec.close();
  }
}

TEST_F(DatabaseSpec, ALoginPromptIsAskedAndCancelStopsSilently) {
  ui::ScriptedUiBackend* backend = nullptr;
  auto installed = std::make_unique<ui::ScriptedUiBackend>();
  backend = installed.get();
  std::unique_ptr<ui::UiBackend> previous = ui::installUiBackend(std::move(installed));
  ui::DialogValues values;
  // 1301 is the user field and 1300 the password field. The prompt copies them into the two string
  // arguments when the answer is OK.
  values.setText(1301, "ann");
  values.setText(1300, "secret");
  backend->expectDialog("DB_UserIDDlg", ui::kAnswerOk, values);
  std::string user;
  std::string password;
  EXPECT_TRUE(promptDatabaseLogin(user, password, "/d/x", false, false, false));
  EXPECT_EQ(user, "ann");
  EXPECT_EQ(password, "secret");
  // The flags choose the dialog: with all three false it was DB_UserIDDlg, and with true, false,
  // true it is DB_PasswordDlg_Err. Cancel makes the prompt return false.
  backend->expectDialog("DB_PasswordDlg_Err", ui::kAnswerCancel);
  EXPECT_FALSE(promptDatabaseLogin(user, password, "/d/x", true, false, true));
  ASSERT_EQ(backend->dialogRequests().size(), 2u);
  EXPECT_EQ(backend->dialogRequests()[0].values.text(1302), "Database: /d/x");
  // While a program runs nothing is asked.
  commandProcessorState().programRunning = true;
  EXPECT_FALSE(promptDatabaseLogin(user, password, "/d/x", true, false, false));
  // The flag belongs to the whole process, so it is reset at once. The check above is an EXPECT,
  // which lets this line run even when it fails.
  commandProcessorState().programRunning = false;
  // Still two requests: the call made while a program was running opened no dialog.
  EXPECT_EQ(backend->dialogRequests().size(), 2u);
  (void)ui::installUiBackend(std::move(previous));
}

TEST_F(DatabaseSpec, NoDatabaseNamedIs476) {
  DBIOSpecification spec(DBRegistryEntry{}, -1);
  // An entry with an empty name is refused with -1 and a thread error of its own, not with an
  // error translated from the engine.
  EXPECT_EQ(spec.openDatabase(0), -1);
  EXPECT_EQ(currentThreadErrorCode(), kNoDatabaseSpecifiedError);
}

}  // namespace
}  // namespace tamrix
