/*
 * Runs the ODBC wrapper against real SQLite databases through a driver manager whose settings live
 * in a test folder. The suite writes those settings once, and each test starts with a new sales
 * database. A test connects, opens a statement, executes, binds columns and fetches, and often
 * checks the outcome through the separate sqlite3 tool, which sees only committed data. Failures
 * arrive as db_exception and are turned into message and state for comparison. The last two groups
 * need no database: they check the quoting of attribute values and which errors carry a state.
 */
#include "runtime/common/odbc_connection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys/child_process.h"
#include "platform/testing/test_support.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/odbc_dialect.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Installed as the status handler during each database test; it drops the text it is given and
// answers 0.
int quiet(const char*) { return 0; }

// Runs the sqlite3 tool on a database; its output comes back as text.
std::string sqlite(const fs::path& database, const std::string& sql) {
  // The tool writes to a file beside the database. The name is fixed, so two calls for databases
  // in one folder must not overlap.
  const fs::path out = database.parent_path() / "sqlite3.out";
  // Without this, a run that writes nothing would hand back the output of the call before.
  fs::remove(out);
  auto child = platform::ChildProcess::start(
      {"sqlite3", "-batch", "-cmd", ".output " + out.string(), database.string(), sql});
  EXPECT_NE(child, nullptr) << "the sqlite3 tool is missing";
  // EXPECT lets the function go on, so a tool that did not start has to be caught before the
  // pointer is used.
  if (child == nullptr) return {};
  EXPECT_EQ(child->wait(20000), platform::ChildProcess::Wait::kExited);
  EXPECT_EQ(child->exitStatus(), 0) << sql;
  // Read only after the wait for the child's exit, when the output is complete.
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// The driver manager reads its settings from a folder of the test's own:
// one driver (the SQLite driver), one named data source, one file data
// source in the file data-source folder and an empty user list. Each test
// writes to a sales database of its own, made anew before it.
class OdbcConnection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = testing::freshTestPath("odbc");
    fs::create_directories(folder_);
    // The section name TestSQLite3 is what the DRIVER= and Driver= entries below refer to, so the
    // names must stay the same.
    writeFile(folder_ / "odbcinst.ini",
              "[ODBC]\nFILEDSNPATH=" + (folder_ / "filedsn").string() +
                  "\n\n[TestSQLite3]\nDescription=SQLite 3\nDriver=libsqlite3odbc.so\n");
    writeFile(folder_ / "odbc.ini", "[SalesDb]\nDescription=Sales figures\nDriver=TestSQLite3\nDatabase=" +
                                        (folder_ / "sales.db").string() + "\n");
    writeFile(folder_ / "user.ini", "");
    writeFile(folder_ / "filedsn" / "ledger.dsn",
              "[ODBC]\nDRIVER=TestSQLite3\nDatabase=" + (folder_ / "ledger.db").string() + "\n");
    // ODBCSYSINI points the driver manager to the folder of odbcinst.ini and odbc.ini, ODBCINI to
    // the user's own list. Both must be set before the first connection, or the settings of the
    // machine would be read.
    setenv("ODBCSYSINI", folder_.c_str(), 1);
    setenv("ODBCINI", (folder_ / "user.ini").c_str(), 1);
    // Made once for the whole suite, so tests may only read the ledger database; rows they write
    // belong in the sales database.
    sqlite(folder_ / "ledger.db", "CREATE TABLE book(entry VARCHAR(10)); INSERT INTO book VALUES('ledger');");
  }
  void SetUp() override {
    set_status_handler(quiet);
    // Removing a file that does not exist is no error, so this also works before the first test.
    fs::remove(folder_ / "sales.db");
    sqlite(folder_ / "sales.db",
           "CREATE TABLE obs(id INTEGER, name VARCHAR(20), value DOUBLE, stamp TIMESTAMP);"
           "INSERT INTO obs VALUES(1, 'gdp', 2.5, '2024-03-05 10:20:30');");
  }
  void TearDown() override { set_status_handler(nullptr); }

  // The one text column of the first row of a query.
  static std::string firstText(odbc_connection& connection, const char* sql) {
    // A statement of its own for each call, so the caller's statements keep their results and
    // bindings.
    odbc_statement statement;
    odbc_statement_open(statement, connection);
    odbc_execute(statement, counted_string(sql), kOdbcCursorForwardOnly, -1);
    // Room for 63 characters and the terminator, so it suits short values only. The indicator is
    // not looked at, so a NULL would read as empty text.
    char text[64] = {};
    int64_t indicator = 0;
    odbc_bind_text_column(statement, 1, text, sizeof text, &indicator);
    if (!odbc_fetch(statement)) return "(no row)";
    return text;
  }

  // Static, because SetUpTestSuite runs before any test object exists.
  static fs::path folder_;
};

fs::path OdbcConnection::folder_;

TEST_F(OdbcConnection, NamesBecomeDataSourcesFileDataSourcesOrStayConnectionStrings) {
  odbc_connection connection;
  // A data source named in other letter case, with blanks around.
  odbc_connect(connection, counted_string("  salesdb "), false, 5, 5, kOdbcNoPrompt, nullptr);
  EXPECT_EQ(firstText(connection, "SELECT name FROM obs"), "gdp");
  // The stored connection string keeps the name as it was typed, not in the spelling of odbc.ini.
  EXPECT_NE(connection.connection_string.view().find("salesdb"), std::string_view::npos)
      << connection.connection_string.view();
  EXPECT_NE(odbc_driver_name(connection).view().find("sqlite3odbc"), std::string_view::npos);

  // A file data source of the file data-source folder, by its bare name.
  odbc_connect(connection, counted_string("ledger"), true, 5, 5, kOdbcComplete, nullptr);
  // The connection was still open on the sales database, which has no table named book, so this
  // answer also shows that connecting again replaced it.
  EXPECT_EQ(firstText(connection, "SELECT entry FROM book"), "ledger");

  // A whole connection string, as it stands.
  const std::string direct = "DRIVER=TestSQLite3;Database=" + (folder_ / "ledger.db").string();
  odbc_connect(connection, counted_string(direct), false, 5, 5, kOdbcNoPrompt, nullptr);
  EXPECT_EQ(firstText(connection, "SELECT entry FROM book"), "ledger");
  odbc_disconnect(connection);
  // A null handle is how the tests recognise a connection that is not made.
  EXPECT_EQ(connection.handle, nullptr);
}

TEST_F(OdbcConnection, AFileDataSourceFoundInTheWorkingFolderIsTheOneUsed) {
  // The folder also holds a "local.dsn" naming another database: the file
  // found beside the user must win over the driver manager's folder.
  const fs::path work = folder_ / "work";
  // The two files of the same name lead to different databases, and the text in the book table,
  // local or ledger, tells which one was used.
  writeFile(work / "local.dsn",
            "[ODBC]\nDRIVER=TestSQLite3\nDatabase=" + (work / "local.db").string() + "\n");
  writeFile(folder_ / "filedsn" / "local.dsn",
            "[ODBC]\nDRIVER=TestSQLite3\nDatabase=" + (folder_ / "ledger.db").string() + "\n");
  sqlite(work / "local.db", "CREATE TABLE book(entry VARCHAR(10)); INSERT INTO book VALUES('local');");
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it has to be put back before other tests
  // run.
  fs::current_path(work);
  odbc_connection connection;
  try {
    odbc_connect(connection, counted_string("local.dsn"), false, 5, 5, kOdbcNoPrompt, nullptr);
  } catch (const db_exception& e) {
    // FAIL returns from the test at once, so the folder is restored first.
    fs::current_path(before);
    FAIL() << db_exception_message(e).view();
  }
  EXPECT_EQ(firstText(connection, "SELECT entry FROM book"), "local");

  // A file name that reads as more than one attribute stays one value.
  fs::copy_file(work / "local.dsn", work / "odd;Database=x.dsn");
  try {
    // Placed unbraced in a connection string, this name would end at the semicolon and the rest
    // would be read as a Database attribute. The name is given without its .dsn ending.
    odbc_connect(connection, counted_string("odd;Database=x"), false, 5, 5, kOdbcNoPrompt, nullptr);
  } catch (const db_exception& e) {
    fs::current_path(before);
    FAIL() << db_exception_message(e).view();
  }
  fs::current_path(before);
  EXPECT_EQ(firstText(connection, "SELECT entry FROM book"), "local");
}

TEST_F(OdbcConnection, ParametersGoInAndTypedColumnsComeBack) {
  odbc_connection connection;
  odbc_connect(connection, counted_string("SalesDb"), false, 5, 5, kOdbcNoPrompt, nullptr);
  {
    // The inner block ends the life of the insert statement before the tool and the select look at
    // the table.
    odbc_statement insert;
    odbc_statement_open(insert, connection);
    int32_t id = 2;
    // Twenty characters, as in the VARCHAR(20) column, plus the terminator. The semicolon and the
    // SQL after it must arrive as plain data.
    char name[21] = "cpi; DROP TABLE obs";
    double value = -0.125;
    odbc_timestamp stamp{2023, 12, 31, 23, 59, 58, 0};
    int64_t idLength = 0;
    // Tells the driver to find the length by the terminator, so the shorter name of the second row
    // needs no new length.
    int64_t nameLength = kOdbcNts;
    int64_t valueLength = 0;
    int64_t stampLength = 0;
    // A binding keeps the addresses, and the values are read when the statement is executed. The
    // variables must therefore live, and stay in place, until the last execution.
    odbc_bind_int_parameter(insert, 1, kOdbcParamInput, &id, &idLength);
    odbc_bind_text_parameter(insert, 2, kOdbcParamInput, name, 20, &nameLength);
    odbc_bind_double_parameter(insert, 3, kOdbcParamInput, &value, &valueLength);
    odbc_bind_timestamp_parameter(insert, 4, kOdbcParamInput, &stamp, &stampLength);
    odbc_execute(insert, counted_string("INSERT INTO obs VALUES(?, ?, ?, ?)"), kOdbcCursorForwardOnly, -1);
    // A second row through the same bindings, with a NULL value.
    odbc_reset(insert);
    id = 3;
    std::snprintf(name, sizeof name, "%s", "rate");
    // The indicator alone makes the parameter NULL; the variable still holds -0.125.
    valueLength = kOdbcNullData;
    odbc_execute(insert, counted_string("INSERT INTO obs VALUES(?, ?, ?, ?)"), kOdbcCursorForwardOnly, -1);
  }
  // What the sqlite3 tool sees: the text parameter stored as one value.
  EXPECT_EQ(sqlite(folder_ / "sales.db", "SELECT id, name, quote(value) FROM obs WHERE id > 1 ORDER BY id"),
            "2|cpi; DROP TABLE obs|-0.125\n3|rate|NULL\n");

  odbc_statement select;
  odbc_statement_open(select, connection);
  odbc_execute(select, counted_string("SELECT id, name, value, stamp FROM obs ORDER BY id"),
               kOdbcCursorForwardOnly, 10);
  int32_t id = 0;
  char name[21] = {};
  double value = 0;
  odbc_timestamp stamp;
  int64_t lengths[4] = {};
  // Bound once after the execution; each fetch then writes its row into the same variables, so a
  // row has to be checked before the next fetch.
  odbc_bind_int_column(select, 1, &id, &lengths[0]);
  odbc_bind_text_column(select, 2, name, sizeof name, &lengths[1]);
  odbc_bind_double_column(select, 3, &value, &lengths[2]);
  odbc_bind_timestamp_column(select, 4, &stamp, &lengths[3]);
  ASSERT_TRUE(odbc_fetch(select));
  EXPECT_EQ(id, 1);
  EXPECT_STREQ(name, "gdp");
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(stamp.year, 2024);
  EXPECT_EQ(stamp.month, 3);
  EXPECT_EQ(stamp.day, 5);
  EXPECT_EQ(stamp.hour, 10);
  EXPECT_EQ(stamp.minute, 20);
  EXPECT_EQ(stamp.second, 30);
  ASSERT_TRUE(odbc_fetch(select));
  EXPECT_EQ(id, 2);
  EXPECT_EQ(value, -0.125);
  EXPECT_EQ(stamp.year, 2023);
  EXPECT_EQ(stamp.second, 58);
  ASSERT_TRUE(odbc_fetch(select));
  EXPECT_EQ(id, 3);
  // Only the indicator tells that the column is NULL, so the variable itself is not compared here.
  EXPECT_EQ(lengths[2], kOdbcNullData);
  EXPECT_FALSE(odbc_fetch(select));
  // The single SELECT gives one result set, so nothing follows once its three rows are read.
  EXPECT_FALSE(odbc_more_results(select));
}

// The message an error composes, and its SQLSTATE.
struct Failure {
  std::string message;
  std::string state;
};

template <class Work>
Failure failureOf(Work work) {
  // Only db_exception is turned into a result; other exceptions pass through to the test
  // framework.
  try {
    work();
  } catch (const db_exception& e) {
    return {std::string(db_exception_message(e).view()), std::string(odbc_error_state(e).view())};
  }
  // A call that succeeds gives this text, so a comparison with an expected message fails and shows
  // why.
  return {"(no error)", ""};
}

TEST_F(OdbcConnection, FailuresCarryTheDriversStateAndText) {
  odbc_connection connection;
  Failure f = failureOf(
      [&] { odbc_connect(connection, counted_string("DSN=NoSuchSource"), false, 5, 5, 0, nullptr); });
  EXPECT_EQ(f.message, "ODBC Error IM002: Data source name not found and no default driver specified");
  EXPECT_EQ(f.state, "IM002");
  // A failed connect must not leave a handle behind, and the same object is used for the next
  // attempts.
  EXPECT_EQ(connection.handle, nullptr);

  // A password that a message repeats is masked.
  f = failureOf([&] {
    // The password doubles as the driver name, so an error that names the driver it cannot load
    // would repeat it.
    odbc_connect(connection, counted_string("DRIVER=hunter2;PWD=hunter2"), false, 5, 5, 0, nullptr);
  });
  EXPECT_EQ(f.message.find("hunter2"), std::string::npos) << f.message;
  EXPECT_NE(f.message.find("****"), std::string::npos) << f.message;
  // Braced as the string holds it, or as the driver reads it.
  f = failureOf([&] {
    // Inside braces }} stands for one }, so the password reads {x;y}}z} in the string and x;y}z
    // for the driver. Both forms contain x;y, which is what the check looks for.
    odbc_connect(connection, counted_string("DRIVER={x;y}}z};PWD={x;y}}z}"), false, 5, 5, 0, nullptr);
  });
  EXPECT_EQ(f.message.find("x;y"), std::string::npos) << f.message;

  // After the failed attempts the same connection object must still be able to connect.
  odbc_connect(connection, counted_string("SalesDb"), false, 5, 5, kOdbcNoPrompt, nullptr);
  odbc_statement statement;
  odbc_statement_open(statement, connection);
  f = failureOf([&] {
    odbc_execute(statement, counted_string("SELECT * FROM missing_table"), kOdbcCursorForwardOnly, -1);
  });
  // Finding the text at position 0 means that the message begins with it; the driver may add more
  // after it.
  EXPECT_EQ(f.message.rfind("ODBC Error HY000: no such table: missing_table", 0), 0u) << f.message;
  EXPECT_EQ(f.state, "HY000");

  // A statement cut short at a NUL would be another statement.
  f = failureOf([&] {
    // The length is given because a plain C string would stop at the NUL: 15 characters before it,
    // the NUL, and 13 after it make 29. Cut at the NUL, the statement would delete all rows
    // instead of one.
    odbc_execute(statement, counted_string(std::string_view("DELETE FROM obs\0 WHERE id = 9", 29)),
                 kOdbcCursorForwardOnly, -1);
  });
  EXPECT_EQ(f.state, "HY090");
  // The row from SetUp is still there, so the shortened DELETE did not run.
  EXPECT_EQ(sqlite(folder_ / "sales.db", "SELECT count(*) > 0 FROM obs"), "1\n");
}

TEST_F(OdbcConnection, ConnectionCallsThatFailAreReported) {
  odbc_connection connection;
  // Calls on a connection that is not made: no record to read, still an error.
  Failure f = failureOf([&] { (void)odbc_driver_name(connection); });
  // With no diagnostic record to read, the general state HY000 is used and the text names the ODBC
  // function that failed.
  EXPECT_EQ(f.message, "ODBC Error HY000: SQLGetInfo failed");
  f = failureOf([&] { odbc_commit(connection); });
  EXPECT_EQ(f.state, "HY000");
}

TEST_F(OdbcConnection, TransactionsCommitAndRollBack) {
  odbc_connection connection;
  odbc_connect(connection, counted_string("SalesDb"), false, 5, 5, kOdbcNoPrompt, nullptr);
  odbc_statement statement;
  odbc_statement_open(statement, connection);
  odbc_begin_transaction(connection);
  odbc_execute(statement, counted_string("INSERT INTO obs(id) VALUES(100)"), kOdbcCursorForwardOnly, -1);
  odbc_rollback(connection);
  // Ends the execution before the statement is used again inside the next transaction.
  odbc_reset(statement);
  odbc_begin_transaction(connection);
  odbc_execute(statement, counted_string("INSERT INTO obs(id) VALUES(101)"), kOdbcCursorForwardOnly, -1);
  odbc_commit(connection);
  odbc_reset(statement);
  // The tool is another process and sees what was committed: row 101 but not row 100, which was
  // rolled back.
  EXPECT_EQ(sqlite(folder_ / "sales.db", "SELECT id FROM obs WHERE id >= 100"), "101\n");

  // A connection closed in the middle of a transaction still lets go.
  odbc_begin_transaction(connection);
  odbc_execute(statement, counted_string("INSERT INTO obs(id) VALUES(102)"), kOdbcCursorForwardOnly, -1);
  // The statement goes before its connection, while the insert of row 102 is still uncommitted.
  odbc_statement_close(statement);
  odbc_disconnect(connection);
  EXPECT_EQ(connection.handle, nullptr);
  // Rolled back and let go: the database takes other writers again.
  EXPECT_EQ(sqlite(folder_ / "sales.db",
                   "INSERT INTO obs(id) VALUES(103); SELECT count(*) FROM obs WHERE id >= 102"),
            "1\n");
}

TEST_F(OdbcConnection, DataSourcesAreListedAndFound) {
  std::vector<std::string> names;
  counted_string name;
  counted_string description;
  // The first call starts the listing from the beginning, the later ones continue it until there
  // is no more.
  for (bool more = odbc_next_data_source(kOdbcFetchFirst, name, description); more;
       more = odbc_next_data_source(kOdbcFetchNext, name, description)) {
    names.emplace_back(name.view());
  }
  // The user list is empty and file data sources are not part of the listing, so one name remains.
  EXPECT_EQ(names, std::vector<std::string>{"SalesDb"});
  // Blanks around the name and letter case do not matter, as when connecting.
  EXPECT_TRUE(odbc_is_data_source(counted_string(" SALESDB ")));
  // The ledger exists only as a file data source, which does not count here.
  EXPECT_FALSE(odbc_is_data_source(counted_string("ledger")));
  EXPECT_EQ(odbc_file_dsn_folder().view(), (folder_ / "filedsn").string());
}

TEST_F(OdbcConnection, PreparedStatementsTakeAFreshHandleWhenClosed) {
  odbc_connection connection;
  odbc_connect(connection, counted_string("SalesDb"), false, 5, 5, kOdbcNoPrompt, nullptr);
  odbc_statement statement;
  odbc_statement_open(statement, connection);
  odbc_execute(statement, counted_string("SELECT id FROM obs"), kOdbcCursorForwardOnly, -1);
  // Kept to show that resetting a directly executed statement reuses its handle, unlike the reset
  // of a prepared one below.
  void* const direct = statement.handle;
  odbc_reset(statement);
  EXPECT_EQ(statement.handle, direct);
  odbc_prepare(statement, counted_string("SELECT id FROM obs WHERE id = ?"), kOdbcCursorForwardOnly, -1);
  EXPECT_TRUE(statement.prepared);
  int32_t wanted = 1;
  int64_t length = 0;
  // The parameter is bound between prepare and execute, since the prepared text has a marker that
  // needs a value.
  odbc_bind_int_parameter(statement, 1, kOdbcParamInput, &wanted, &length);
  odbc_execute_prepared(statement, -1);
  EXPECT_EQ(odbc_result_column_count(statement), 1);
  EXPECT_TRUE(odbc_fetch(statement));
  odbc_reset(statement);
  EXPECT_FALSE(statement.prepared);
  // Only checked for being there: a new handle may get the address of the old one, so comparing
  // the two would prove nothing.
  EXPECT_NE(statement.handle, nullptr);
  // The fresh handle works and holds none of the old bindings.
  odbc_execute(statement, counted_string("SELECT count(*) FROM obs"), kOdbcCursorForwardOnly, -1);
  // This query has no parameter marker and one column, so it depends on nothing from the prepared
  // statement.
  EXPECT_TRUE(odbc_fetch(statement));
}

TEST_F(OdbcConnection, ColumnsDescribedAndLongValuesReadInPieces) {
  // 6000 zero bytes give 12000 hex digits, and each pair 00 becomes xy, so the body has 12000
  // characters. The blob holds 10000 bytes, the characters 1 and F in turn and not the byte 0x1F.
  sqlite(folder_ / "sales.db",
         "CREATE TABLE notes(body TEXT, bytes BLOB); INSERT INTO notes VALUES(replace(hex(zeroblob(6000)), "
         "'00', "
         "'xy'), CAST(replace(hex(zeroblob(5000)), '00', '1F') AS BLOB)); INSERT INTO notes VALUES(NULL, "
         "NULL);");
  odbc_connection connection;
  odbc_connect(connection, counted_string("SalesDb"), true, 5, 5, kOdbcNoPrompt, nullptr);
  odbc_statement statement;
  odbc_statement_open(statement, connection);
  odbc_execute(statement, counted_string("SELECT body, bytes AS raw FROM notes"), kOdbcCursorForwardOnly, -1);
  odbc_column_description body;
  odbc_column_description raw;
  odbc_describe_column(statement, 1, body);
  odbc_describe_column(statement, 2, raw);
  EXPECT_EQ(body.name.view(), "body");
  EXPECT_EQ(body.label.view(), "");  // the label is the name
  ASSERT_TRUE(odbc_fetch(statement));
  std::string text;
  std::string bytes;
  // Columns are read in ascending order, the only order that ODBC requires each driver to support
  // for unbound data.
  ASSERT_TRUE(odbc_read_long_data(statement, 1, false, text));
  ASSERT_TRUE(odbc_read_long_data(statement, 2, true, bytes));
  // The lengths and contents that the sqlite3 tool reports.
  EXPECT_EQ(
      sqlite(folder_ / "sales.db", "SELECT length(body), length(bytes) FROM notes WHERE body IS NOT NULL"),
      std::to_string(text.size()) + "|" + std::to_string(bytes.size()) + "\n");
  EXPECT_EQ(text.substr(0, 4), "xyxy");
  EXPECT_EQ(bytes.substr(0, 4), "1F1F");
  ASSERT_TRUE(odbc_fetch(statement));
  // For the second row, false means NULL, so a caller can tell it from a value of length zero.
  EXPECT_FALSE(odbc_read_long_data(statement, 1, false, text));
  EXPECT_FALSE(odbc_read_long_data(statement, 2, true, bytes));
}

TEST_F(OdbcConnection, TheDriverTellsItsDialect) {
  odbc_connection connection;
  odbc_connect(connection, counted_string("SalesDb"), true, 5, 5, kOdbcNoPrompt, nullptr);
  const SqlDialectInfo dialect = readSqlDialectInfo(connection);
  EXPECT_EQ(dialect.identifierQuote, "\"");
  EXPECT_EQ(dbmsName(connection).view(), "SQLite");
  EXPECT_GE(odbcVersion(connection), 3.0);
  // The driver name is compared without regard to letter case but as a whole, so TestSQLite, a
  // mere beginning of TestSQLite3, is not found.
  EXPECT_TRUE(isOdbcDriverInstalled("testsqlite3"));
  EXPECT_FALSE(isOdbcDriverInstalled("TestSQLite"));
}

TEST(OdbcAttributeValue, ValuesThatWouldEndThemselvesAreBraced) {
  // Braces are needed for a semicolon, an equals sign, a closing brace or a blank at either end; a
  // blank inside is harmless. Within the braces only the closing brace is doubled, so }x{ becomes
  // {}}x{}.
  const struct {
    const char* value;
    const char* placed;
  } cases[] = {
      {"plain", "plain"},     {"", ""},
      {"a;b", "{a;b}"},       {"a=b", "{a=b}"},
      {"}x{", "{}}x{}"},      {" lead", "{ lead}"},
      {"trail ", "{trail }"}, {"in side", "in side"},
  };
  for (const auto& c : cases) EXPECT_EQ(odbc_attribute_value(c.value), c.placed) << c.value;
}

TEST(OdbcErrorState, OnlyErrorsOfTheDriverCarryOne) {
  // The state and the text are handed over as two separate pieces, so the semicolon in the text
  // does not split it.
  EXPECT_EQ(odbc_error_state(db_exception::with_whole_texts(1800, {"42S02", "Table not; found"})).view(),
            "42S02");
  EXPECT_EQ(db_exception_message(db_exception::with_whole_texts(1800, {"42S02", "Table not; found"})).view(),
            "ODBC Error 42S02: Table not; found");
  // The same error number with a single text has no state to give, so the result is empty.
  EXPECT_EQ(odbc_error_state(db_exception::with_whole_text(1800, "unable to connect to driver")).view(), "");
  // Two texts are not enough: under another error number the first one is not taken for a state.
  EXPECT_EQ(odbc_error_state(db_exception::with_whole_texts(1300, {"a", "b"})).view(), "");
}

}  // namespace
}  // namespace tamrix
