/*
 * Turns a format id, a name and login details into the text an ODBC connection is opened with,
 * plus a query or a start statement for some formats. buildOdbcConnectInfo chooses the helper, and
 * applyDriverRules later adjusts the settings to the driver's file name. The disposition runs
 * through the helpers: 0 takes what exists, 1 creates, 2 takes or creates, 3 replaces. Building
 * the text can therefore have effects of its own, as Access files and SQL Server databases are
 * made or removed on the way. Problems are reported as db_exception.
 */
#include "dataset/odbc/odbc_connect_info.h"

// clang-format off
#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>
// clang-format on

#include <cctype>
#include <cstring>

#include "dataset/base/format_table.h"
#include "dataset/odbc/sql_identifiers.h"
#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/odbc_connection.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kErrorDriverMissing = 1801;

// 16,777,216 bytes. The reading loop tests this before each piece, so the content may pass it by
// less than one piece of 4096.
constexpr size_t kLongestQueryFile = size_t{1} << 24;

constexpr const char* kAccessDriver = kAccessOdbcDrivers[0];
constexpr const char* kOldAccessDriver = kAccessOdbcDrivers[1];
constexpr const char* kSasDriver = "SAS Universal ODBC Driver";
constexpr const char* kSqlServerDriver = "SQL Server";
constexpr const char* kOracleDriver = "Oracle ODBC Driver";
constexpr const char* kDb2Driver = "IBM DB2 ODBC DRIVER";

void requireDriver(const char* driver) {
  if (!isOdbcDriverInstalled(driver)) throw db_exception::with_whole_text(kErrorDriverMissing, driver);
}

std::string driverPart(const char* driver) { return std::string("DRIVER={") + driver + "}"; }

// "; KEY=" and the value, braced where needed; nothing for an empty value.
void add(std::string& text, const char* key, std::string_view value) {
  if (value.empty()) return;
  text += key;
  text += odbc_attribute_value(value);
}

// Only a regular file counts; a folder of that name is treated as missing.
bool exists(std::string_view file) { return is_regular_file(counted_string(file)); }

// A name bound for a server's statement: quoted when it needs it, inner
// quotes doubled.
std::string serverName(std::string_view name) {
  // The rules hold a pointer to this list, so it must outlive them; being static, it is also built
  // just once.
  static const ReservedWords reserved;
  IdentifierRules rules;
  rules.reserved = &reserved;
  std::string out;
  // A name that cannot be quoted is replaced by an empty quoted name, so its raw text does not get
  // into the statement.
  if (!quoteIdentifierPart(name, rules, out)) out = "\"\"";
  return out;
}

// Runs one statement on a server connection of its own, ignoring the
// errors of the SQLSTATEs given.
void runOnServer(const std::string& connection, const std::string& sql,
                 std::initializer_list<std::string_view> ignored) {
  odbc_connection server;
  odbc_connect(server, counted_string(connection), false, 10, 30, kOdbcNoPrompt, nullptr);
  odbc_statement statement;
  odbc_statement_open(statement, server);
  // Connecting and opening the statement stay outside the try, so their errors always reach the
  // caller; the ignored states apply to the execution alone.
  try {
    odbc_execute(statement, counted_string(sql), kOdbcCursorForwardOnly, -1);
  } catch (const db_exception& e) {
    const counted_string state = odbc_error_state(e);
    for (const std::string_view s : ignored)
      if (state.view() == s) return;
    throw;
  }
}

void wipe(counted_string& text) {
  if (text.length() > 0) std::memset(text.unique_text(), 0, static_cast<size_t>(text.length()));
}

// Finds a driver, settles the file name, makes or removes the file as the disposition asks, and
// only then composes the text. The newer driver is preferred; the older one serves if it is the
// only one installed, and then .accdb is not recognized.
std::string accessConnection(std::string_view rawName, int32_t disposition, bool write, std::string_view user,
                             std::string_view password) {
  const char* driver = kAccessDriver;
  const bool newDriver = isOdbcDriverInstalled(kAccessDriver);
  if (!newDriver) {
    if (!isOdbcDriverInstalled(kOldAccessDriver))
      throw db_exception::with_whole_text(kErrorDriverMissing, kAccessDriver);
    driver = kOldAccessDriver;
  }
  std::string file(trimmedView(rawName, BlankSet::kSpace));
  // With the newer driver "sales.accdb" stays as it is. "sales" becomes "sales.mdb", and so the
  // older driver turns "sales.accdb" into "sales.accdb.mdb".
  const bool accdb = newDriver && file.size() > 5 && asciiEndsWithNoCase(file, ".accdb");
  if (!accdb && !asciiEndsWithNoCase(file, ".mdb")) file += ".mdb";
  if (disposition == 0) {
    if (!exists(file)) throw db_exception::with_whole_text(kErrorFileMissing, file);
  } else {
    // Replacing is deleting and then creating as new. Because the disposition is now 1, a file
    // that is still there after the deletion ends in the file-exists error and is not quietly
    // reused.
    if (disposition == 3) {
      delete_file(counted_string(file), false);
      disposition = 1;
    }
    if (!exists(file)) {
      // The installer's attribute takes the name in double quotes.
      if (file.find('"') != std::string::npos)
        throw db_exception::with_whole_text(kErrorIllegalFileName, file);
      std::string attributes = std::string(accdb ? "CREATE_DBV12=" : "CREATE_DB=") + "\"" + file + "\"";
      // The installer expects a list of attributes closed by two NULs: this one ends the single
      // attribute, and the one from c_str ends the list.
      attributes.push_back('\0');
      const BOOL made = SQLConfigDataSource(nullptr, ODBC_CONFIG_SYS_DSN, driver, attributes.c_str());
      // With disposition 2 a failed creation is not reported here; it is left to show when the
      // connection is opened.
      if (!made && disposition == 1) throw db_exception::with_whole_text(kErrorCannotOpenForeign, file);
    } else if (disposition == 1) {
      throw db_exception::with_whole_text(kErrorFileExists, file);
    }
  }
  std::string text = driverPart(driver) + "; DBQ=" + odbc_attribute_value(file);
  if (!write) text += "; READONLY=True";
  add(text, "; UID=", user);
  add(text, "; PWD=", password);
  text += "; ExtendedAnsiSQL=1";
  return text;
}

std::string sasConnection(std::string_view rawName, int32_t disposition, bool write, std::string_view user,
                          std::string_view password) {
  requireDriver(kSasDriver);
  // This format can only be read, so anything that would create, replace or write is refused
  // before the file is looked at.
  if (disposition != 0 || write) throw db_exception::with_whole_text(kErrorNoWriteAccess, "SAS");
  std::string file(trimmedView(rawName, BlankSet::kSpace));
  for (char& c : file)
    if (c == '/') c = '\\';
  if (!exists(file)) throw db_exception::with_whole_text(kErrorFileMissing, file);
  std::string text = driverPart(kSasDriver) + "; DBQ=" + odbc_attribute_value(file);
  add(text, "; UID=", user);
  add(text, "; PWD=", password);
  return text;
}

std::string fileDsnConnection(std::string_view rawName, int32_t disposition, std::string_view user,
                              std::string_view password) {
  std::string file(trimmedView(rawName, BlankSet::kSpace));
  // Disposition 2 passes only when the file is there, since then nothing has to be created; a DSN
  // file is never made here.
  if (!(disposition == 0 || (disposition == 2 && exists(file))))
    throw db_exception::with_whole_text(kErrorNoWriteAccess, "ODBC DSN");
  // The driver manager reads a relative name in its own folder, not where
  // the user found it.
  if (!file.empty() && file.front() != '/' && exists(file)) {
    // A relative name is made absolute only if it is found from the current folder: "my.dsn" in
    // /data becomes "/data/my.dsn". One that is not found stays as given, for the driver manager
    // to look up.
    const std::string folder = platform::currentDirectory();
    if (!folder.empty()) file = folder + "/" + file;
  }
  std::string text = "FILEDSN=" + odbc_attribute_value(file);
  add(text, "; UID=", user);
  add(text, "; PWD=", password);
  return text;
}

void readQueryFile(std::string_view rawName, int32_t disposition, bool write, OdbcConnectInfo& info) {
  if (disposition != 0 || write) throw db_exception::with_whole_text(kErrorNoWriteAccess, "ODBC Query");
  const std::string file(rawName);
  file_handle in(counted_string(file), kOpenExisting, false, 0);
  // Four lines are read; a file that is longer than any query is no query file.
  std::string content;
  char piece[4096];
  while (content.size() < kLongestQueryFile) {
    const int32_t n = in.read_chars(piece, sizeof piece);
    if (n <= 0) break;
    content.append(piece, static_cast<size_t>(n));
  }
  std::string connection;
  std::string query;
  // Throws on a file that is no query file, so info is filled only after the content has been
  // accepted.
  parseQueryFile(content, file, connection, query);
  info.connectionString = counted_string(connection);
  info.queryText = counted_string(query);
}

std::string sqlServerConnection(std::string_view name, int32_t disposition, std::string_view server,
                                std::string_view user, std::string_view password) {
  requireDriver(kSqlServerDriver);
  std::string text = driverPart(kSqlServerDriver);
  add(text, "; SERVER=", server);
  // Without a user the login is the trusted one, and a password given alone is dropped.
  if (user.empty()) {
    text += "; TRUSTED_CONNECTION=Yes";
  } else {
    text += "; UID=" + odbc_attribute_value(user);
    add(text, "; PWD=", password);
  }
  if (disposition == 3) {
    // State 42S02 says the object was not found, so replacing a database that does not exist goes
    // on to create it.
    runOnServer(text, "DROP DATABASE " + serverName(name), {"42S02"});
  }
  if (disposition == 1 || disposition == 2 || disposition == 3) {
    // Disposition 2 is content with a database that is already there, so the states for an
    // existing object and a refused statement are passed over. Dispositions 1 and 3 need a new
    // one, and there every error counts.
    if (disposition == 2)
      runOnServer(text, "CREATE DATABASE " + serverName(name), {"42S01", "42000"});
    else
      runOnServer(text, "CREATE DATABASE " + serverName(name), {});
  }
  // Added only now, because the statements above must connect without naming a database that may
  // not exist yet.
  text += "; DATABASE=" + odbc_attribute_value(name);
  return text;
}

}  // namespace

// The connection text can hold a password, so its characters are overwritten before the memory is
// given back.
OdbcConnectInfo::~OdbcConnectInfo() { wipe(connectionString); }

// Each format uses name and server in its own way: a file for Access, SAS and DSN files, a
// database for SQL Server, a schema for Oracle and DB2. A format id that is not listed gives an
// empty connection text and no error.
OdbcConnectInfo buildOdbcConnectInfo(int32_t formatId, std::string_view name, int32_t disposition, bool write,
                                     std::string_view server, std::string_view user,
                                     std::string_view password) {
  OdbcConnectInfo info;
  std::string text;
  switch (formatId) {
    case formatid::kAccess: text = accessConnection(name, disposition, write, user, password); break;
    case formatid::kSasOdbc: text = sasConnection(name, disposition, write, user, password); break;
    case formatid::kOdbcDsn: text = fileDsnConnection(name, disposition, user, password); break;
    // Returns at once because the helper has filled info itself; falling through would replace its
    // connection text with the empty one.
    case formatid::kOdbcQuery: readQueryFile(name, disposition, write, info); return info;
    // The name is already a complete connection text and is passed on unchanged; server, user and
    // password are not used.
    case formatid::kOdbcSource: text = std::string(name); break;
    case formatid::kSqlServer: text = sqlServerConnection(name, disposition, server, user, password); break;
    case formatid::kOracle:
      requireDriver(kOracleDriver);
      text = driverPart(kOracleDriver) + (write ? "; DBA=W" : "; DBA=R");
      add(text, "; DBQ=", server);
      if (!user.empty()) {
        text += "; UID=" + odbc_attribute_value(user);
        add(text, "; PWD=", password);
      }
      // The schema has no place in this connection text, so it is chosen by a statement to be run
      // once connected. Its name is quoted as an identifier, not as an attribute value.
      if (!name.empty())
        info.startStatement = counted_string("ALTER SESSION SET CURRENT_SCHEMA = " + serverName(name));
      break;
    case formatid::kDb2:
      requireDriver(kDb2Driver);
      text = driverPart(kDb2Driver);
      add(text, "; DSN=", server);
      add(text, "; UID=", user);
      add(text, "; PWD=", password);
      add(text, "; CURRENTSCHEMA=", name);
      break;
    default: break;
  }
  info.connectionString = counted_string(text);
  // The local text may contain the password as well; it is zeroed once info has taken its content.
  std::fill(text.begin(), text.end(), '\0');
  return info;
}

// Compares the driver's file name without regard to case and changes only the settings in which
// that driver differs; all others keep the values they came with.
void applyDriverRules(OdbcConnectInfo& settings, std::string_view driverFile) {
  auto is = [driverFile](std::string_view name) { return asciiEqualsNoCase(driverFile, name); };
  // This driver needs no changes. Returning here also keeps it out of the last branch, which would
  // set the reallocation flag.
  if (is("odbcjt32.dll")) return;
  if (is("sqlsrv32.dll") || is("sqlncli.dll") || is("sqlncli10.dll")) {
    settings.excludedSchemas = counted_string("INFORMATION_SCHEMA");
    settings.catalogWord = counted_string("CATALOG");
    // A timestamp with three fraction digits takes 10 characters for the date, 1 for the space, 8
    // for the time, 1 for the point and 3 for the fraction: 23.
    settings.timestampSize = 23;
    settings.timestampDigits = 3;
  } else if (is("db2cli.dll")) {
    settings.excludedSchemas = counted_string("SYSCAT,SYSSTAT,SYSIBM");
    settings.retrieveDataFlag = 0;
    settings.decimalFlag = 0;
    settings.catalogWord = counted_string("SCHEMA");
  } else if (is("sqora32.dll")) {
    settings.excludedSchemas = counted_string("SYS,SYSTEM,PUBLIC");
    settings.rowCountFlag = 0;
    settings.wholeDecimalFlag = 1;
    settings.catalogWord = counted_string("SCHEMA");
  } else if (is("syodbase.dll")) {
    settings.reallocationFlag = 1;
    settings.catalogWord = counted_string("CATALOG");
  } else if (is("sasuvdrv.dll") || is("sasdrv32.dll")) {
    settings.reallocationFlag = 1;
    settings.retrieveDataFlag = 0;
  } else {
    // A driver that is not known by name gets just this flag.
    settings.reallocationFlag = 1;
  }
}

// Takes the first four lines: a mark, a version, the connection and the query; later lines are
// ignored. An empty line counts as a line, so it shifts those after it.
void parseQueryFile(std::string_view content, std::string_view fileName, std::string& connection,
                    std::string& query) {
  std::string_view lines[4];
  size_t count = 0;
  size_t position = 0;
  while (count < 4 && position < content.size()) {
    size_t end = content.find('\n', position);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(position, end - position);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines[count++] = trimmedView(line, BlankSet::kSpace);
    // If the last line has no line feed, end is the content's size and this goes one past it; the
    // loop's test then stops before the position is used.
    position = end + 1;
  }
  // Lines that are missing stay empty. A file with only the mark thus fails on the version, while
  // one with the mark and "1" passes and gives an empty connection and query.
  if (count == 0 || lines[0] != "XLODBC") throw db_exception::with_whole_text(kErrorFileFormat, fileName);
  if (lines[1] != "1") throw db_exception::with_whole_text(kErrorWrongVersion, fileName);
  // The lines are views into the content, so they are copied for the caller, who may drop the
  // content first.
  connection = std::string(lines[2]);
  query = std::string(lines[3]);
}

// Builds a connection info first only for its checks, such as a missing driver, which throw before
// anything is listed; the info itself is dropped at once. Two sources named One and Two come back
// as "One" "Two", parted by a space, and no sources give an empty text.
std::string listOdbcDataSources(int32_t formatId, std::string_view server, std::string_view user,
                                std::string_view password) {
  { const OdbcConnectInfo checked = buildOdbcConnectInfo(formatId, "", 0, false, server, user, password); }
  std::string list;
  list.reserve(420);
  counted_string name;
  counted_string description;
  // The first call must ask for the first source to start the listing; each later call moves on by
  // one until there are no more.
  for (int32_t direction = kOdbcFetchFirst; odbc_next_data_source(direction, name, description);
       direction = kOdbcFetchNext) {
    if (!list.empty()) list += ' ';
    list += '"';
    list += name.view();
    list += '"';
  }
  return list;
}

}  // namespace tamrix::dataset
