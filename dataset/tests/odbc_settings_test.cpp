// The ODBC formats' settings, names and types: connection strings per
// format, query files, driver rules, identifier quoting, statement kinds
// and the column-type map over made-up type lists. The driver manager
// reads a driver list of the tests' own, in which the SQLite driver stands
// under the names of the drivers that Linux lacks.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

// clang-format off
#include <sql.h>
#include <sqlext.h>
// clang-format on

#include "dataset/api/dataset_exports.h"
#include "dataset/exports/export_frame.h"
#include "dataset/odbc/odbc_connect_info.h"
#include "dataset/odbc/odbc_type_map.h"
#include "dataset/odbc/sql_identifiers.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/odbc_connection.h"
#include "runtime/common/odbc_dialect.h"

namespace tamrix::dataset {
namespace {

namespace fs = std::filesystem;

// These names are both the section headers of the driver list and the text between braces in the
// expected connection strings. SetUp picks them by index, so a further name has to be added there
// too.
constexpr const char* kAllDrivers[] = {"Microsoft Access Driver (*.mdb, *.accdb)",
                                       "SAS Universal ODBC Driver", "SQL Server", "Oracle ODBC Driver",
                                       "IBM DB2 ODBC DRIVER"};

// Every section points to the same library, and [TestSQLite3] stands first whatever is asked for:
// an empty list still yields a readable driver list, with one driver that no format looks for.
std::string driverList(std::initializer_list<const char*> names) {
  std::string text = "[TestSQLite3]\nDriver=libsqlite3odbc.so\n";
  for (const char* name : names) text += std::string("\n[") + name + "]\nDriver=libsqlite3odbc.so\n";
  return text;
}

// The driver list of a folder of its own, for the whole run: every test of
// the binary sees the same drivers, whatever their order.
fs::path driverFolder(const char* name, const std::string& list) {
  const fs::path folder = testing::testRunDirectory() / name;
  fs::create_directories(folder);
  testing::writeFileBytes(folder / "odbcinst.ini", list);
  // The empty file gives the driver manager a list without data sources, so the machine's own
  // entries play no part.
  testing::writeFileBytes(folder / "odbc.ini", "");
  return folder;
}

// unixODBC takes ODBCSYSINI as the folder that holds odbcinst.ini, but ODBCINI as the path of a
// file. Both must be set before the first ODBC call of the process, and the 1 replaces values
// inherited from the shell.
void useDrivers(const fs::path& folder) {
  setenv("ODBCSYSINI", folder.c_str(), 1);
  setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
}

// Google Test runs SetUp before the first test, and again in the re-executed child of a death
// test. It may therefore only write files and set variables: an ODBC call here would fix the full
// driver list in the child before checksWithDrivers can choose another.
class OdbcDrivers : public ::testing::Environment {
 public:
  void SetUp() override {
    useDrivers(driverFolder("odbc_drivers", driverList({kAllDrivers[0], kAllDrivers[1], kAllDrivers[2],
                                                        kAllDrivers[3], kAllDrivers[4]})));
  }
};

// The initialiser registers the environment before main runs. Google Test owns the object and
// deletes it, so the pointer is never to be freed here.
[[maybe_unused]] ::testing::Environment* const drivers = ::testing::AddGlobalTestEnvironment(new OdbcDrivers);

// The single byte is no database, so the callers depend on the file's name and existence alone.
// Names share one folder for the whole run; a test that needs a file to be absent must choose a
// name no other test creates.
std::string existingFile(const char* name) {
  const fs::path path = testing::testRunDirectory() / "odbc_files" / name;
  fs::create_directories(path.parent_path());
  testing::writeFileBytes(path, "x");
  return path.string();
}

std::string windowsPath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

using testing::messageOf;

// Some rules show only across rows. A SAS name loses its outer blanks, SQL Server without a user
// asks for a trusted connection, and Oracle without a user drops the password "secret" as well.
// READONLY=True appears for Access only without write access.
TEST(OdbcSettings, ConnectionStringsPerFormat) {
  // The capitals check that the extension is recognised in any case: this name must stay as it is,
  // while a name without an extension gets ".mdb".
  const std::string accdb = existingFile("book.ACCDB");
  const std::string mdb = existingFile("sales.mdb");
  const std::string sas = existingFile("class.sas7bdat");
  const std::string dsn = existingFile("ledger.dsn");
  const std::string sasWindows = windowsPath(sas);
  struct Case {
    int32_t format;
    std::string name;
    // For Access files in these tests, 0 needs an existing file, 1 refuses one, 2 takes either
    // case and 3 replaces what is there.
    int32_t disposition;
    bool write;
    const char *server, *user, *password;
    std::string expected;
  };
  // A value with a special character or an outer blank goes in braces, with each closing brace
  // inside doubled. "p;w}d" becomes {p;w}}d}, and "}{" becomes {}}{}: opening brace, doubled "}",
  // plain "{", closing brace. Without this the ";" would end the value and start a new keyword.
  const Case cases[] = {
      {105, accdb, 0, false, "", "u", "p;w}d",
       "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)}; DBQ=" + accdb +
           "; READONLY=True; UID=u; PWD={p;w}}d}; ExtendedAnsiSQL=1"},
      {105, mdb.substr(0, mdb.size() - 4), 2, true, "", "", "",
       "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)}; DBQ=" + mdb + "; ExtendedAnsiSQL=1"},
      {106, " " + sas + " ", 0, false, "", "me", "",
       "DRIVER={SAS Universal ODBC Driver}; DBQ=" + sasWindows + "; UID=me"},
      {107, dsn, 0, false, "", "u", "a=b", "FILEDSN=" + dsn + "; UID=u; PWD={a=b}"},
      {107, dsn, 2, false, "", "", " pad ", "FILEDSN=" + dsn + "; PWD={ pad }"},
      {109, "Finance", 0, false, "", "u", "p", "Finance"},
      {110, "Sales", 0, false, "S1", "", "",
       "DRIVER={SQL Server}; SERVER=S1; TRUSTED_CONNECTION=Yes; DATABASE=Sales"},
      {110, "Sales", 0, false, "S1", "u", "", "DRIVER={SQL Server}; SERVER=S1; UID=u; DATABASE=Sales"},
      {110, "Sa;les", 0, false, "S1;x", "u", "}{",
       "DRIVER={SQL Server}; SERVER={S1;x}; UID=u; PWD={}}{}; DATABASE={Sa;les}"},
      {111, "scott", 0, false, "orcl", "", "secret", "DRIVER={Oracle ODBC Driver}; DBA=R; DBQ=orcl"},
      {111, "", 0, true, "orcl", "u", "pw", "DRIVER={Oracle ODBC Driver}; DBA=W; DBQ=orcl; UID=u; PWD=pw"},
      {112, "", 0, false, "", "", "", "DRIVER={IBM DB2 ODBC DRIVER}"},
      {112, "SCH", 0, false, "alias", "u", "p;",
       "DRIVER={IBM DB2 ODBC DRIVER}; DSN=alias; UID=u; PWD={p;}; CURRENTSCHEMA=SCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The catch turns a refusal into a failure of this row alone, so the remaining rows still run.
    try {
      const OdbcConnectInfo info =
          buildOdbcConnectInfo(c.format, c.name, c.disposition, c.write, c.server, c.user, c.password);
      EXPECT_EQ(info.connectionString.view(), c.expected);
    } catch (const db_exception& e) {
      ADD_FAILURE() << messageOf(e);
    }
  }
}

// For format 111 the name becomes a statement to run after connecting, not a part of the
// connection string. "scott" stays bare, "user" is quoted as a reserved word, and a"b doubles its
// inner quote. Quoting keeps "x; DROP USER y" a single identifier, so its semicolon cannot start a
// second statement.
TEST(OdbcSettings, StartStatementsQuoteTheSchemaOnlyWhereItMust) {
  const struct {
    const char* name;
    const char* statement;
  } cases[] = {
      {"scott", "ALTER SESSION SET CURRENT_SCHEMA = scott"},
      {"x; DROP USER y", "ALTER SESSION SET CURRENT_SCHEMA = \"x; DROP USER y\""},
      {"a\"b", "ALTER SESSION SET CURRENT_SCHEMA = \"a\"\"b\""},
      {"user", "ALTER SESSION SET CURRENT_SCHEMA = \"user\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OdbcConnectInfo info = buildOdbcConnectInfo(111, c.name, 0, false, "orcl", "", "");
    EXPECT_EQ(info.startStatement.view(), c.statement);
  }
}

TEST(OdbcSettings, RefusalsNameTheFormatOrTheFile) {
  const std::string mdb = existingFile("there.mdb");
  // No test may create this file. It has no extension, so the Access row also shows that ".mdb" is
  // added before the file is looked for.
  const std::string missing = (testing::testRunDirectory() / "odbc_files" / "absent").string();
  const struct {
    int32_t format;
    std::string name;
    int32_t disposition;
    bool write;
    std::string message;
  } cases[] = {
      {107, "any.dsn", 1, false, "write access not supported for ODBC DSN format datasets"},
      {107, missing + ".dsn", 2, false, "write access not supported for ODBC DSN format datasets"},
      {106, existingFile("x.sd2"), 0, true, "write access not supported for SAS format datasets"},
      {106, existingFile("y.sd2"), 2, false, "write access not supported for SAS format datasets"},
      {108, "q.dqy", 0, true, "write access not supported for ODBC Query format datasets"},
      {105, missing, 0, false, "file '" + missing + ".mdb' does not exist"},
      {105, mdb, 1, false, "file '" + mdb + "' already exists"},
      // The SAS driver takes the name with backslashes, as its errors show it.
      {106, missing + ".sd2", 0, false, "file '" + windowsPath(missing) + ".sd2' does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      (void)buildOdbcConnectInfo(c.format, c.name, c.disposition, c.write, "", "", "");
      // Reached only if the call returned without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const db_exception& e) {
      EXPECT_EQ(messageOf(e), c.message);
    }
  }
}

// The driver manager keeps the driver list it read first for the life of
// the process: other lists are read by a process of their own.
int checksWithDrivers(const char* folderName, const std::string& list, void (*checks)(int&)) {
  const fs::path folder = driverFolder(folderName, list);
  // This has to come before the checks, whose first ODBC call fixes the list for the process.
  useDrivers(folder);
  // The checks run in a child process, where a failed expectation would not reach the parent's
  // result. They count failures instead; the count becomes the exit status, and the parent accepts
  // only 0.
  int failures = 0;
  checks(failures);
  return failures;
}

void expectText(int& failures, std::string_view got, std::string_view want) {
  if (got == want) return;
  // A string_view need not end in a null, so the precision bounds each text. Google Test captures
  // the child's stderr and shows it when the death test fails.
  std::fprintf(stderr, "got  [%.*s]\nwant [%.*s]\n", static_cast<int>(got.size()), got.data(),
               static_cast<int>(want.size()), want.data());
  ++failures;
}

// Opens for reading with disposition 0, so no refusal of write access can come before the one
// expected.
void expectRefusal(int& failures, int32_t format, const std::string& name, std::string_view message) {
  try {
    (void)buildOdbcConnectInfo(format, name, 0, false, "", "", "");
    std::fprintf(stderr, "format %d accepted\n", format);
    ++failures;
  } catch (const db_exception& e) {
    expectText(failures, messageOf(e), message);
  }
}

void oldAccessDriverChecks(int& failures) {
  const std::string plain = existingFile("C_data_sales.mdb");
  // Cutting the last four characters below passes ".../book.ACCDB" to the call. With the newer
  // driver that name would stay; here the expected DBQ is the full path ending in ".ACCDB.mdb".
  const std::string accdb = existingFile("book.ACCDB.mdb");
  // The old driver knows no ACCDB file: the name gets ".mdb".
  expectText(failures,
             buildOdbcConnectInfo(105, plain.substr(0, plain.size() - 4), 0, false, "", "", "")
                 .connectionString.view(),
             "DRIVER={Microsoft Access Driver (*.mdb)}; DBQ=" + plain + "; READONLY=True; ExtendedAnsiSQL=1");
  expectText(failures,
             buildOdbcConnectInfo(105, accdb.substr(0, accdb.size() - 4), 0, false, "", "", "")
                 .connectionString.view(),
             "DRIVER={Microsoft Access Driver (*.mdb)}; DBQ=" + accdb + "; READONLY=True; ExtendedAnsiSQL=1");
  // The name "x" used for these formats is no existing file, so the SAS row also proves that the
  // driver is checked before the file.
  const struct {
    int32_t format;
    const char* driver;
  } missing[] = {{106, "SAS Universal ODBC Driver"},
                 {110, "SQL Server"},
                 {111, "Oracle ODBC Driver"},
                 {112, "IBM DB2 ODBC DRIVER"}};
  for (const auto& c : missing)
    expectRefusal(failures, c.format, "x", std::string("ODBC Driver '") + c.driver + "' is not installed.");
  // The listing of a server format checks its driver first.
  char list[64] = "unchanged";
  // The error number is read only after the call has returned 1. The error stays set until it is
  // cleared, hence the call that follows.
  if (DsListDatasets(111, "", "", "", list, sizeof list, nullptr, 0) != 1 || DsGetErrno() != 1801) ++failures;
  DsClearError();
}

// With neither Access driver in the list, the message names the newer one, even for an .mdb file.
void noDriverChecks(int& failures) {
  expectRefusal(failures, 105, existingFile("any.mdb"),
                "ODBC Driver 'Microsoft Access Driver (*.mdb, *.accdb)' is not installed.");
}

TEST(OdbcSettingsDeathTest, MissingDriversAndTheOldAccessDriver) {
  // The threadsafe style starts the binary anew for the child, whose driver manager has read
  // nothing yet. A plain fork could inherit the list that the parent had already loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty pattern matches any output, so the exit status alone decides.
  EXPECT_EXIT(std::exit(checksWithDrivers("odbc_old_access", driverList({"Microsoft Access Driver (*.mdb)"}),
                                          oldAccessDriverChecks)),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(checksWithDrivers("odbc_no_access", driverList({}), noDriverChecks)),
              ::testing::ExitedWithCode(0), "");
}

TEST(OdbcSettings, AnAccessFileIsMadeOnlyThroughTheInstaller) {
  // The stand-in driver has no installer entry that makes files: a new
  // file that cannot be made is an error, "open or create" leaves it to
  // the connection.
  const std::string wanted = (testing::testRunDirectory() / "odbc_files" / "made.mdb").string();
  try {
    (void)buildOdbcConnectInfo(105, wanted, 1, true, "", "", "");
    ADD_FAILURE() << "accepted";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "could not open foreign file '" + wanted + "'");
  }
  // The failed attempt above left no file, so this call meets a missing one and still returns a
  // string. READONLY is absent because write access is asked for.
  EXPECT_EQ(buildOdbcConnectInfo(105, wanted, 2, true, "", "", "").connectionString.view(),
            "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)}; DBQ=" + wanted + "; ExtendedAnsiSQL=1");
  // Replacing deletes the old file first.
  const std::string old = existingFile("old.mdb");
  // The call throws because the new file cannot be made, yet the old one is already gone by then:
  // a failed replacement does not bring it back.
  EXPECT_THROW((void)buildOdbcConnectInfo(105, old, 3, true, "", "", ""), db_exception);
  EXPECT_FALSE(fs::exists(old));
}

// The lines are the mark, the version, the connection string and the query. Both line endings work
// and outer blanks are dropped. The mark is case-sensitive, and a wrong or missing one gives 1500;
// a version that is missing or not 1 gives 1501. A missing query line is no error and leaves the
// query empty.
TEST(QueryFiles, FourLinesAfterTheMarkAndVersion) {
  const struct {
    const char* content;
    int32_t error;
    const char* connection;
    const char* query;
  } cases[] = {
      {"XLODBC\r\n1\r\nDSN=Sales;UID=u\r\nSELECT * FROM t\r\n", 0, "DSN=Sales;UID=u", "SELECT * FROM t"},
      {"  XLODBC \n 1\n  DSN=x \n", 0, "DSN=x", ""},
      {"XLODBC\n1\nDSN=x\nSELECT 1\nextra lines\nare not read\n", 0, "DSN=x", "SELECT 1"},
      {"xlodbc\n1\nDSN=x\n", 1500, "", ""},
      {"", 1500, "", ""},
      {"XLODBC\n2\nDSN=x\n", 1501, "", ""},
      {"XLODBC", 1501, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    std::string connection;
    std::string query;
    try {
      parseQueryFile(c.content, "q.dqy", connection, query);
      // Fails for a row that should have thrown but was accepted.
      EXPECT_EQ(c.error, 0);
      EXPECT_EQ(connection, c.connection);
      EXPECT_EQ(query, c.query);
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, c.error);
      EXPECT_NE(messageOf(e).find("'q.dqy'"), std::string::npos);
    }
  }
}

// "mysqlsrv32.dll" ends in the name of another driver and must not get its rules, so a search for
// a part of the name would fail here. It and the SQLite driver show the values for a driver
// without rules of its own.
TEST(DriverRules, ByTheWholeDriverFileNameInAnyCase) {
  const struct {
    const char* driver;
    const char* excluded;
    int32_t reallocation;
    int32_t timestampSize;
    uint8_t rowCount;
    uint8_t decimal;
  } cases[] = {
      {"odbcjt32.dll", "", 0, 23, 1, 1},
      {"SQLSRV32.DLL", "INFORMATION_SCHEMA", 0, 23, 1, 1},
      {"mysqlsrv32.dll", "", 1, 23, 1, 1},
      {"db2cli.dll", "SYSCAT,SYSSTAT,SYSIBM", 0, 23, 1, 0},
      {"sqora32.dll", "SYS,SYSTEM,PUBLIC", 0, 23, 0, 1},
      {"libsqlite3odbc.so", "", 1, 23, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    // A fresh object for each row keeps one driver's settings from showing up in the next.
    OdbcConnectInfo info;
    applyDriverRules(info, c.driver);
    EXPECT_EQ(info.excludedSchemas.view(), c.excluded);
    EXPECT_EQ(info.reallocationFlag, c.reallocation);
    EXPECT_EQ(info.timestampSize, c.timestampSize);
    EXPECT_EQ(info.rowCountFlag, c.rowCount);
    EXPECT_EQ(info.decimalFlag, c.decimal);
  }
}

TEST(SqlIdentifiers, QuotedWhereNeededWithInnerQuotesDoubled) {
  // The uneven spacing and case are deliberate: entries are trimmed, and lookups ignore case, so
  // "Offset" is found below.
  const ReservedWords reserved("LIMIT, offset ,");
  IdentifierRules rules;
  // The rules hold only a pointer, which the two copies below share, so the word list must outlive
  // all three.
  rules.reserved = &reserved;
  IdentifierRules linked = rules;
  linked.catalogSeparator = "@";
  // The catalog follows the name, as in emp@link, and each part is quoted by itself: "dbo.my
  // emp@my link" gets quotes around its second and third parts only.
  linked.catalogAtStart = false;
  IdentifierRules bare = rules;
  // A blank is how an ODBC driver reports that it has no quote character. A name such as "my
  // table" then passes unchanged, but one with a semicolon has to be refused, since nothing could
  // enclose it.
  bare.quote = " ";
  const struct {
    const IdentifierRules* rules;
    const char* name;
    bool quotable;
    const char* quoted;
  } cases[] = {
      {&rules, "order.date", true, "\"order\".\"date\""},
      {&rules, "my table", true, "\"my table\""},
      {&rules, "SALES_2020", true, "\"SALES_2020\""},
      {&rules, "Price-1", true, "\"Price-1\""},
      {&rules, "sales", true, "sales"},
      {&rules, "limit", true, "\"limit\""},  // a word of the driver's own
      {&rules, "\"Already Quoted\"", true, "\"Already Quoted\""},
      {&rules, "\"a.b\".c", true, "\"a.b\".c"},
      {&rules, "odd \"name\" table", true, "\"odd \"\"name\"\" table\""},
      // A name dressed as quoted but not well formed is quoted whole.
      {&rules, "\"x\" UNION SELECT \"y\"", true, "\"\"\"x\"\" UNION SELECT \"\"y\"\"\""},
      {&rules, "t\"; DROP TABLE u; --", true, "\"t\"\"; DROP TABLE u; --\""},
      {&linked, "scott.emp@link", true, "scott.emp@link"},
      {&linked, "dbo.my emp@my link", true, "dbo.\"my emp\"@\"my link\""},
      {&bare, "my table", true, "my table"},
      {&bare, "x;DROP TABLE y", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    // A quoted name is kept only if its quotes are well formed. In "x" UNION SELECT "y" the four
    // inner quotes are doubled and the whole is enclosed, which leaves one odd name instead of
    // SQL.
    EXPECT_EQ(quoteIdentifier(c.name, *c.rules, out), c.quotable);
    if (c.quotable) {
      EXPECT_EQ(out, c.quoted);
    }
  }
  EXPECT_TRUE(reserved.contains("Offset"));
  // "zone" is not in the list given above, so it comes from the words built into ReservedWords.
  EXPECT_TRUE(reserved.contains("zone"));
  EXPECT_FALSE(reserved.contains("sales"));
}

// The special characters make "#temp" legal and the separator makes "emp@link" legal. Inner quotes
// are allowed only while the driver has a quote character, as the last check shows.
TEST(SqlIdentifiers, LegalNames) {
  IdentifierRules rules;
  rules.specialCharacters = "#$";
  rules.catalogSeparator = "@";
  for (const char* name : {"sales", "my table", "dbo.t_1", "#temp", "emp@link", "odd \"name\""})
    EXPECT_TRUE(isLegalName(name, rules)) << name;
  for (const char* name : {"", "a;b", "a-b", "t'", "caf\xe9"}) EXPECT_FALSE(isLegalName(name, rules)) << name;
  rules.quote = "";
  EXPECT_FALSE(isLegalName("odd \"name\"", rules));
}

// A semicolon splits statements only outside literals, comments and braces, and each statement
// after one is judged too. "{fn now()}; DELETE FROM t; {fn now()}" starts and ends with a brace
// yet is no single call, so looking at both ends is not enough. Keywords match as whole words:
// "selected" is a table name.
TEST(SqlIdentifiers, StatementsAndTableNames) {
  const struct {
    const char* text;
    StatementKind kind;
  } cases[] = {
      {"select * from T where x > 1", StatementKind::Query},
      {"SELECT(1)", StatementKind::Query},
      {"{call refresh}", StatementKind::Query},
      {"q)select from t", StatementKind::Query},
      {"EXECUTE p", StatementKind::Query},
      {"SELECT * FROM t;", StatementKind::Query},
      {"SELECT ';' FROM t", StatementKind::Query},
      {"SELECT 1 -- ; DROP TABLE t", StatementKind::Query},
      {"T", StatementKind::TableName},
      {"selected", StatementKind::TableName},
      {"\"SELECT\"", StatementKind::TableName},
      {"/* x */ DELETE FROM t", StatementKind::TableName},  // quoted whole as a name
      {"DELETE FROM t", StatementKind::Changing},
      {"\tinsert into t values (1)", StatementKind::Changing},
      {"Create table x(a int)", StatementKind::Changing},
      {"GRANT ALL ON t TO u", StatementKind::Changing},
      {"begin", StatementKind::Changing},
      {"SELECT 1; DELETE FROM t", StatementKind::Changing},
      {"SELECT 1;\n/* */ UPDATE t SET a = 1", StatementKind::Changing},
      {"{call p(';')}", StatementKind::Query},
      {"{fn now()}; DELETE FROM t; {fn now()}", StatementKind::Changing},
      {"q)select 1; drop table t", StatementKind::Changing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(classifyStatement(c.text), c.kind);
  }
}

// The vector copies the rows, so the temporaries at the call may go, and keeps their order.
OdbcTypeList typesOf(std::initializer_list<OdbcTypeInfo> rows) {
  return OdbcTypeList{std::vector<OdbcTypeInfo>(rows)};
}

// The defaults describe a signed type without fixed precision; a maximum scale of -1 stands for
// none given. A name too long for the field is cut, not overrun.
OdbcTypeInfo typeRow(const char* name, int16_t sqlType, int32_t size, int16_t isUnsigned = 0,
                     int16_t fixed = 0, int16_t maximumScale = -1) {
  OdbcTypeInfo row;
  std::snprintf(row.typeName, sizeof row.typeName, "%s", name);
  row.sqlType = sqlType;
  row.columnSize = size;
  row.unsignedAttribute = isUnsigned;
  row.fixedPrecScale = fixed;
  row.maximumScale = maximumScale;
  return row;
}

// Each list lacks the first choice for some type, to force the next one. An unsigned type must not
// land in a signed one of the same size: 4294967295 exceeds INTEGER's 2147483647, so uint32 moves
// to BIGINT, NUMERIC or DECIMAL, and 65535 exceeds SMALLINT's 32767, so uint16 moves to INTEGER.
TEST(ColumnTypeMap, FallbacksOverMadeUpTypeLists) {
  const OdbcTypeList withDouble = typesOf({typeRow("DOUBLE PRECISION", SQL_DOUBLE, 15)});
  const OdbcTypeList floatOnly = typesOf({typeRow("FLOAT", SQL_FLOAT, 53)});
  const OdbcTypeList textOnly = typesOf({typeRow("CLOB", SQL_LONGVARCHAR, 1 << 30)});
  const OdbcTypeList nothing = typesOf({typeRow("BLOB", SQL_LONGVARBINARY, 1 << 30)});
  const OdbcTypeList bigint = typesOf({typeRow("INT", SQL_INTEGER, 10), typeRow("BIGINT", SQL_BIGINT, 19)});
  const OdbcTypeList numeric = typesOf({typeRow("INT", SQL_INTEGER, 10), typeRow("NUMBER", SQL_NUMERIC, 38)});
  const OdbcTypeList decimal = typesOf({typeRow("DEC", SQL_DECIMAL, 38)});
  // BIGINT is present as well, to show that an unsigned INTEGER is preferred to a wider signed
  // type.
  const OdbcTypeList unsignedInt =
      typesOf({typeRow("INT UNSIGNED", SQL_INTEGER, 10, 1), typeRow("BIGINT", SQL_BIGINT, 19)});
  const OdbcTypeList smallints =
      typesOf({typeRow("SMALLINT", SQL_SMALLINT, 5), typeRow("INT", SQL_INTEGER, 10)});
  const struct {
    const char* what;
    const OdbcTypeList* types;
    int32_t type;
    bool mapped;
    int16_t sqlType;
    int32_t isUnsigned;
  } cases[] = {
      {"double with DOUBLE", &withDouble, DsTypeDouble, true, SQL_DOUBLE, 0},
      {"double with FLOAT(53) only", &floatOnly, DsTypeDouble, true, SQL_FLOAT, 0},
      {"double through VARCHAR, CHAR to LONGVARCHAR", &textOnly, DsTypeDouble, true, SQL_LONGVARCHAR, 0},
      {"double with nothing of the chain", &nothing, DsTypeDouble, false, 0, 0},
      {"uint32 as BIGINT", &bigint, DsTypeUInt32, true, SQL_BIGINT, 0},
      {"uint32 as NUMERIC", &numeric, DsTypeUInt32, true, SQL_NUMERIC, 0},
      {"uint32 as DECIMAL", &decimal, DsTypeUInt32, true, SQL_DECIMAL, 0},
      {"uint32 where unsigned INTEGER exists", &unsignedInt, DsTypeUInt32, true, SQL_INTEGER, 1},
      {"uint16 as signed INTEGER", &smallints, DsTypeUInt16, true, SQL_INTEGER, 0},
      {"int8 up to SMALLINT", &smallints, DsTypeInt8, true, SQL_SMALLINT, 0},
      {"bit up to SMALLINT", &smallints, DsTypeBit, true, SQL_SMALLINT, 0},
      {"a decimal without NUMERIC or DECIMAL", &withDouble, DsTypeNumeric, true, SQL_DOUBLE, 0},
      {"no SQL type for 18", &withDouble, DsTypeReserved, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ColumnTypeMapping mapping;
    EXPECT_EQ(mapColumnType(*c.types, c.type, 8, 0, TypeMapSettings(), mapping), c.mapped);
    // The mapping is looked at only after success.
    if (!c.mapped) continue;
    EXPECT_EQ(mapping.sqlType, c.sqlType);
    EXPECT_EQ(mapping.unsignedFlag, c.isUnsigned);
  }
}

// Each row runs the full path: map the type, describe the column, find the defining row, write the
// definition. A negative scale widens the number: precision 5 with scale -3 reaches 99999000,
// which needs eight digits, hence NUMERIC(8, 0). Precision 12 with scale 2 does not fit the fixed
// MONEY type and takes NUMERIC.
TEST(ColumnTypeMap, DefinitionsTakeTheDriversNamesAndSizes) {
  const OdbcTypeList types =
      typesOf({typeRow("NUMERIC", SQL_NUMERIC, 38), typeRow("MONEY", SQL_NUMERIC, 19, 0, 1, 4),
               typeRow("varchar", SQL_VARCHAR, 8000), typeRow("TEXT", SQL_LONGVARCHAR, 1 << 30)});
  const struct {
    int32_t type;
    int32_t width;
    int32_t scale;
    const char* definition;
  } cases[] = {
      {DsTypeVarChar, 40, 0, " varchar(40)"},   {DsTypeDecimal, 12, 2, " NUMERIC(12, 2)"},
      {DsTypeDecimal, 19, 4, " MONEY"},  // the fixed type of exactly that size and scale
      {DsTypeDecimal, 5, -3, " NUMERIC(8, 0)"}, {DsTypeLongChar, -1, 0, " TEXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    ColumnTypeMapping mapping;
    ASSERT_TRUE(mapColumnType(types, c.type, c.width, c.scale, TypeMapSettings(), mapping));
    OdbcColumnDesc column;
    column.sqlType = mapping.sqlType;
    column.columnSize = static_cast<uint32_t>(mapping.columnSize);
    column.decimalDigits = mapping.decimalDigits;
    const OdbcTypeInfo* row = definingTypeRow(types, column);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(columnTypeDefinition(*row, column), c.definition);
  }
}

// A width of -1 marks a column without a bounded length, as for the VARCHAR of 70000. The widths
// 16 and 28 are the byte sizes of ODBC's timestamp and interval structures. For SQL_FLOAT the size
// decides between float and double.
TEST(ColumnTypeMap, ResultColumnsByTheirSqlTypes) {
  TypeMapSettings settings;
  const struct {
    int32_t sqlType;
    bool isUnsigned;
    int64_t size;
    int32_t digits;
    bool whole;
    int32_t type;
    int32_t width;
  } cases[] = {
      {SQL_WVARCHAR, false, 30, 0, false, DsTypeVarChar, 30},
      {SQL_VARCHAR, false, 70000, 0, false, DsTypeVarChar, -1},
      {SQL_INTEGER, true, 10, 0, false, DsTypeUInt32, 0},
      {SQL_FLOAT, false, 4, 0, false, DsTypeFloat, 0},
      {SQL_FLOAT, false, 8, 0, false, DsTypeDouble, 0},
      {SQL_NUMERIC, false, 12, 2, false, DsTypeNumeric, 12},
      {SQL_NUMERIC, false, 38, 0, true, DsTypeDouble, 0},
      {SQL_TYPE_TIMESTAMP, false, 23, 3, false, DsTypeTimestampStruct, 16},
      {SQL_INTERVAL_DAY, false, 10, 0, false, DsTypeBinary, 28},
      {SQL_LONGVARBINARY, false, 1 << 30, 0, false, DsTypeLongBinary, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sqlType);
    // The settings are shared by all rows, so the flag is set every time. It turns the NUMERIC of
    // 38 digits and scale 0 into a double.
    settings.wholeDecimalFlag = c.whole;
    DsFieldDescriptor record;
    ASSERT_TRUE(columnTypeForSqlType(c.sqlType, c.isUnsigned, c.size, c.digits, settings, record));
    EXPECT_EQ(record.type, c.type);
    EXPECT_EQ(record.width, c.width);
  }
  DsFieldDescriptor record;
  // An SQL type without a mapping is reported by the return value, not by an exception.
  EXPECT_FALSE(columnTypeForSqlType(-150, false, 10, 0, settings, record));
}

// The hook receives only the line, so the lines are gathered at namespace scope. Each is copied,
// as the text may not outlast the call.
std::vector<std::string> tracedOdbcLines;
void keepOdbcLine(const char* line) { tracedOdbcLines.emplace_back(line); }

TEST(OdbcPasswords, NeverInTracesOrErrors) {
  // Escaping changes only closing braces, so "pw;" appears in the raw and in the braced form
  // alike. One search for it below finds either.
  const char* password = "pw;DRIVER={x}}";
  tracedOdbcLines.clear();
  const CallTraceHook previous = setCallTraceHook(keepOdbcLine);
  // The stand-in "SQL Server" cannot create a database: its error comes back.
  // It makes a database file named after the connection string in the
  // current folder, which must not be the source tree.
  const fs::path before = fs::current_path();
  const fs::path scratch = testing::testRunDirectory() / "odbc_password_run";
  fs::create_directories(scratch);
  // The current folder belongs to the whole process, so it is put back straight after the call.
  fs::current_path(scratch);
  Dataset* handle = nullptr;
  EXPECT_EQ(DsOpenDataset(&handle, 110, "Sales", 1, 1, "S1", "u", password, 5, 5, 0), 1);
  fs::current_path(before);
  char message[300] = {};
  (void)DsGetErrMsg(message, sizeof message, nullptr);
  EXPECT_EQ(DsGetErrno(), 1800) << message;
  (void)setCallTraceHook(previous);
  EXPECT_EQ(std::string(message).find("pw;"), std::string::npos) << message;
  for (const std::string& line : tracedOdbcLines) EXPECT_EQ(line.find("pw;"), std::string::npos) << line;
  DsClearError();
  // The password's separator goes with it. In {se;c}}ret} neither the semicolon nor the doubled
  // brace ends the value; only the single closing brace does, so no part of it is left behind.
  const struct {
    const char* text;
    const char* without;
  } cases[] = {
      {"DSN=x;UID=u;PWD=secret", "DSN=x;UID=u"},
      {"DSN=x; PWD={se;c}}ret}; UID=u", "DSN=x; UID=u"},
      {"password=abc;DSN=y", "DSN=y"},
      {"DSN=z", "DSN=z"},
  };
  for (const auto& c : cases) EXPECT_EQ(odbc_without_password(c.text), c.without) << c.text;
}

// The rest of the word is lowered as well, and an empty term comes back empty.
TEST(OdbcDialect, TermsKeepOnlyTheirFirstCapital) {
  EXPECT_EQ(capitalisedTerm("DATABASE"), "Database");
  EXPECT_EQ(capitalisedTerm("owner"), "Owner");
  EXPECT_EQ(capitalisedTerm(""), "");
}

}  // namespace
}  // namespace tamrix::dataset
