/*
 * Wraps the ODBC C interface so that a driver's failure becomes a db_exception with an SQLSTATE
 * and a message, the passwords of the connection string masked. Connecting turns the caller's text
 * into a full connection string, takes a share of one counted environment for the process and
 * stores the handle with the completed string. Statements are then opened on that connection,
 * executed or prepared, bound and fetched. A statement keeps a pointer to its connection, which
 * must therefore stay in place and outlive it. Bound values and indicators remain the caller's
 * memory, which the driver reads or writes later.
 */
#include "runtime/common/odbc_connection.h"

// clang-format off
#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>
// clang-format on

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {

// Indicators are int64_t outside and reach the driver through a pointer cast, so a build with
// narrower lengths must not compile.
static_assert(sizeof(SQLLEN) == sizeof(int64_t), "length indicators are 64-bit");
// The driver reads and writes an odbc_timestamp in place as its own structure, so the size and the
// offset of the fraction have to agree.
static_assert(sizeof(SQL_TIMESTAMP_STRUCT) == sizeof(odbc_timestamp), "timestamps are 16 bytes");
static_assert(offsetof(SQL_TIMESTAMP_STRUCT, fraction) == offsetof(odbc_timestamp, fraction));
// These values go to the driver manager by plain casts, without a translation table, so they must
// equal their SQL counterparts.
static_assert(kOdbcNoPrompt == SQL_DRIVER_NOPROMPT && kOdbcComplete == SQL_DRIVER_COMPLETE);
static_assert(kOdbcFetchNext == SQL_FETCH_NEXT && kOdbcFetchFirst == SQL_FETCH_FIRST);
static_assert(kOdbcFetchFirstUser == SQL_FETCH_FIRST_USER && kOdbcFetchFirstSystem == SQL_FETCH_FIRST_SYSTEM);
static_assert(kOdbcParamInput == SQL_PARAM_INPUT && kOdbcParamOutput == SQL_PARAM_OUTPUT &&
              kOdbcParamInputOutput == SQL_PARAM_INPUT_OUTPUT);
static_assert(kOdbcCursorForwardOnly == SQL_CURSOR_FORWARD_ONLY && kOdbcCursorStatic == SQL_CURSOR_STATIC);
static_assert(kOdbcNullData == SQL_NULL_DATA && kOdbcNts == SQL_NTS);

namespace {

// The buffers sized from these three constants are declared one byte larger, which leaves room for
// the closing NUL.
constexpr SQLSMALLINT kConnectOutCapacity = 1024;
constexpr SQLSMALLINT kMessageCapacity = 512;
constexpr SQLSMALLINT kSourceNameCapacity = 128;
// ODBC's state for a general error, used where no diagnostic record supplies one.
constexpr const char* kGeneralError = "HY000";

// The process's environment and the count of its users.
struct environment_state {
  // Held while the environment is made, counted or freed.
  std::mutex mutex;
  SQLHENV handle = SQL_NULL_HENV;
  int32_t users = 0;
  // True while a walk through the data sources is under way; the walk holds one use of the
  // environment for itself.
  bool listing = false;
};

// A local static is made on first use, so it is ready even for a caller that runs during static
// initialization.
environment_state& environment() {
  static environment_state state;
  return state;
}

// SQL_NO_DATA counts as failed here, so a caller for which it is a normal end has to test for it
// separately.
bool failed(SQLRETURN rc) { return rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO; }

// Calls `visit` with each attribute of a connection string: its key
// (blank-trimmed, upper case), its value (braces undone) and where the
// attribute starts and ends in the text (its ";" included).
template <class Visit>
void forEachAttribute(std::string_view text, Visit visit) {
  // For "DSN=a;PWD={x;y}}z};UID=b" the visits are DSN with "a" over [0, 6), PWD with "x;y}z" over
  // [6, 19) and UID with "b" over [19, 24).
  size_t position = 0;
  while (position < text.size()) {
    const size_t equals = text.find('=', position);
    // Text left without "=" is not visited; odbc_without_password picks it up by the end of the
    // last attribute.
    if (equals == std::string_view::npos) break;
    std::string key(text.substr(position, equals - position));
    size_t begin = key.find_first_not_of(' ');
    size_t end = key.find_last_not_of(' ');
    // A key of blanks alone finds no first character and becomes empty instead of indexing with
    // npos.
    key = begin == std::string::npos ? std::string() : key.substr(begin, end - begin + 1);
    // Letters are raised by ASCII range, so the result does not depend on the locale.
    for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    std::string value;
    size_t next = equals + 1;
    while (next < text.size() && text[next] == ' ') ++next;
    if (next < text.size() && text[next] == '{') {
      // A braced value runs to the closing brace; "}}" stands for one.
      ++next;
      // Without a closing brace the value runs to the end of the text, and the walk ends there.
      while (next < text.size()) {
        if (text[next] == '}') {
          if (next + 1 < text.size() && text[next + 1] == '}') {
            value += '}';
            next += 2;
            continue;
          }
          ++next;
          break;
        }
        value += text[next++];
      }
      // What stands between the closing brace and the ";" belongs to the attribute's range but not
      // to its value.
      const size_t semicolon = text.find(';', next);
      next = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
    } else {
      const size_t semicolon = text.find(';', next);
      value = std::string(
          text.substr(next, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - next));
      next = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
    }
    // The ranges follow one another without gaps, so joining them gives the text back up to the
    // last attribute's end.
    visit(key, value, position, next);
    position = next;
  }
}

// Expects the key as forEachAttribute delivers it, trimmed and in upper case.
bool isPasswordKey(const std::string& key) { return key == "PWD" || key == "PASSWORD"; }

// The values of the password attributes of a connection string, so that
// messages can be cleaned of them.
std::vector<std::string> passwordsIn(std::string_view text) {
  std::vector<std::string> found;
  forEachAttribute(text, [&](const std::string& key, const std::string& value, size_t begin, size_t end) {
    // An empty secret must not reach masked: it would be found at each position, and the search
    // would never end.
    if (!isPasswordKey(key) || value.empty()) return;
    found.push_back(value);
    // A driver may repeat the value as the string wrote it, braces and all.
    std::string_view written = text.substr(begin, end - begin);
    written.remove_prefix(written.find('=') + 1);
    while (!written.empty() && (written.back() == ';' || written.back() == ' ')) written.remove_suffix(1);
    while (!written.empty() && written.front() == ' ') written.remove_prefix(1);
    // "PWD={a}}b}" yields both "a}b" and "{a}}b}", while a plain "PWD=ab" yields "ab" once.
    if (written != value && !written.empty()) found.emplace_back(written);
  });
  // The longer texts first, so that no part of one is left beside the mask.
  std::sort(found.begin(), found.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return found;
}

std::string masked(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    // The search goes on behind the four asterisks just written, so a secret that itself consists
    // of asterisks is not found in its own mask.
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 4)) {
      text.replace(at, secret.size(), "****");
    }
  }
  return text;
}

// Reads the first diagnostic record of the handle; false when it has none.
bool firstDiagnostic(SQLSMALLINT type, SQLHANDLE handle, std::string& state, std::string& message) {
  // There is nothing to ask when the handle was never allocated.
  if (handle == SQL_NULL_HANDLE) return false;
  // An SQLSTATE has five characters, and the sixth byte holds the NUL.
  SQLCHAR sqlState[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR text[kMessageCapacity + 1] = {};
  SQLSMALLINT length = 0;
  // A message too long for the buffer comes back cut, with SQL_SUCCESS_WITH_INFO, and is still
  // used.
  const SQLRETURN rc = SQLGetDiagRec(type, handle, 1, sqlState, &native, text, kMessageCapacity + 1, &length);
  if (failed(rc)) return false;
  state = reinterpret_cast<const char*>(sqlState);
  std::string whole(reinterpret_cast<const char*>(text));
  // The driver manager and the driver put their names in brackets first.
  const size_t bracket = whole.rfind(']');
  message = trimmedText(bracket == std::string::npos ? whole : whole.substr(bracket + 1), BlankSet::kSpace);
  return true;
}

// State and message travel as two arguments of the error, which odbc_error_state and
// odbc_error_message take apart again.
[[noreturn]] void raiseOdbc(std::string_view state, const std::string& message) {
  throw db_exception::with_whole_texts(kErrorOdbc, {state, message});
}

// Raises the handle's diagnostics as error 1800; without any, the call's
// name stands for the message, so that no failure passes as success.
[[noreturn]] void raiseDiagnostics(SQLSMALLINT type, SQLHANDLE handle, const char* call,
                                   const std::vector<std::string>& secrets) {
  std::string state;
  std::string message;
  // The record must be read before the handle is used for anything else, since the next ODBC call
  // on it discards its diagnostics.
  if (firstDiagnostic(type, handle, state, message)) raiseOdbc(state, masked(message, secrets));
  raiseOdbc(kGeneralError, std::string(call) + " failed");
}

// The passwords are taken from the stored connection string only when an error is raised, so no
// second copy is kept. A statement that was never opened has no connection and yields none.
std::vector<std::string> secretsOf(const odbc_connection* connection) {
  return connection == nullptr ? std::vector<std::string>()
                               : passwordsIn(connection->connection_string.view());
}

void checkConnection(SQLRETURN rc, const odbc_connection& connection, const char* call) {
  if (failed(rc)) raiseDiagnostics(SQL_HANDLE_DBC, connection.handle, call, secretsOf(&connection));
}

// Narrower than checkConnection: SQL_NO_DATA passes, because an update or delete that touches no
// row may return it from execution. Calls for which it means the end test for it themselves.
void checkStatement(SQLRETURN rc, const odbc_statement& statement, const char* call) {
  if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
    raiseDiagnostics(SQL_HANDLE_STMT, statement.handle, call, secretsOf(statement.connection));
  }
}

// Counts one more user of the environment, making it for the first.
void useEnvironment() {
  environment_state& env = environment();
  std::lock_guard<std::mutex> lock(env.mutex);
  // The handle is made under the lock, so two first users cannot each create one.
  if (env.handle == SQL_NULL_HENV) {
    SQLHENV handle = SQL_NULL_HENV;
    if (failed(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) {
      raiseOdbc(kGeneralError, "SQLAllocHandle failed");
    }
    // The version has to be declared before a connection can be allocated from the environment.
    const SQLRETURN rc =
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (failed(rc)) {
      std::string state;
      std::string message;
      // Read before the handle is freed, since the diagnostics go with it.
      const bool known = firstDiagnostic(SQL_HANDLE_ENV, handle, state, message);
      SQLFreeHandle(SQL_HANDLE_ENV, handle);
      if (known) raiseOdbc(state, message);
      raiseOdbc(kGeneralError, "SQLSetEnvAttr failed");
    }
    env.handle = handle;
  }
  // Counted only once the environment is ready: a call that throws has taken no use, and its
  // caller must not release one.
  ++env.users;
}

void releaseEnvironment() {
  environment_state& env = environment();
  std::lock_guard<std::mutex> lock(env.mutex);
  // A release without a matching use changes nothing and keeps the count from going below zero.
  if (env.users <= 0) return;
  // The last user frees the environment; the next call of useEnvironment then makes a new one.
  if (--env.users == 0 && env.handle != SQL_NULL_HENV) {
    SQLFreeHandle(SQL_HANDLE_ENV, env.handle);
    env.handle = SQL_NULL_HENV;
  }
}

// The caller must hold a use of the environment, which keeps the handle from being freed
// meanwhile.
SQLHENV environmentHandle() { return environment().handle; }

// Overwrites the characters before the text is dropped, since a completed connection string can
// carry a password.
void wipe(counted_string& text) {
  if (text.length() > 0) std::memset(text.unique_text(), 0, static_cast<size_t>(text.length()));
  text = counted_string();
}

// Only the lower-case ending counts: "sales" is looked up as "sales.dsn", and "sales.dsn" as it
// stands.
bool endsWithDsn(std::string_view text) { return text.size() >= 4 && text.substr(text.size() - 4) == ".dsn"; }

// The file that a file data source of the name would be read from, or empty.
std::string fileDataSource(const std::string& text) {
  const std::string file = endsWithDsn(text) ? text : text + ".dsn";
  // The first attempt takes the name as a path, absolute or from the working folder.
  if (is_regular_file(counted_string(file))) {
    // The driver manager looks for a relative name in its own folder, not
    // in the working folder where it was found: name the file found.
    if (!file.empty() && file.front() != '/') {
      const std::string folder = platform::currentDirectory();
      if (!folder.empty()) return folder + "/" + file;
    }
    return file;
  }
  // The second attempt is the driver manager's own folder. The name then goes back as given,
  // because the driver manager looks there itself.
  const counted_string folder = odbc_file_dsn_folder();
  if (folder.is_set() && is_regular_file(counted_string(std::string(folder.view()) + "/" + file)))
    return text;
  return {};
}

// Tries the readings in order: a registered data source, a file data source, a connection string.
// "Sales" becomes "DSN=Sales" when registered, or "FILEDSN=/data/Sales.dsn" when that file lies in
// the working folder /data; "DRIVER=X;SERVER=h" normally matches neither and passes unchanged.
std::string connectionStringFor(const std::string& text) {
  if (odbc_is_data_source(counted_string(text))) return "DSN=" + odbc_attribute_value(text);
  const std::string file = fileDataSource(text);
  if (!file.empty()) return "FILEDSN=" + odbc_attribute_value(file);
  return text;
}

}  // namespace

odbc_connection::~odbc_connection() { odbc_disconnect(*this); }

// Has to run before the connection is disconnected, because disconnecting also frees the
// statements the driver holds on that connection.
odbc_statement::~odbc_statement() { odbc_statement_close(*this); }

void odbc_connect(odbc_connection& connection, const counted_string& text, bool read_only,
                  int32_t login_timeout, int32_t connection_timeout, int32_t /*completion*/,
                  void* /*parent_window*/) {
  // An earlier connection is dropped first, so the object never holds two uses of the environment.
  // When the new attempt fails, the object is left disconnected.
  odbc_disconnect(connection);
  // Stands outside the try block: if it throws there is no use to give back, whereas each failure
  // after it releases one in the handler below.
  useEnvironment();
  SQLHDBC handle = SQL_NULL_HDBC;
  try {
    const std::string given = trimmedText(text.view(), BlankSet::kSpace);
    // The string is handed on through a C pointer, where a NUL inside could cut it short.
    if (given.find('\0') != std::string::npos) raiseOdbc(kGeneralError, "unable to connect to driver");
    const std::string chosen = connectionStringFor(given);
    // Taken from the string about to be sent, because the connection object has no string yet from
    // which secretsOf could read them.
    const std::vector<std::string> secrets = passwordsIn(chosen);

    // No connection handle exists when this fails, so the diagnostics are those of the
    // environment.
    if (failed(SQLAllocHandle(SQL_HANDLE_DBC, environmentHandle(), &handle))) {
      raiseDiagnostics(SQL_HANDLE_ENV, environmentHandle(), "SQLAllocHandle", secrets);
    }
    auto setAttribute = [&](SQLINTEGER attribute, SQLULEN value) {
      if (failed(SQLSetConnectAttr(handle, attribute, reinterpret_cast<SQLPOINTER>(value), 0))) {
        raiseDiagnostics(SQL_HANDLE_DBC, handle, "SQLSetConnectAttr", secrets);
      }
    };
    // Must be set before connecting to have an effect. A negative time becomes 0, which ODBC takes
    // as no limit.
    setAttribute(SQL_ATTR_LOGIN_TIMEOUT, static_cast<SQLULEN>(login_timeout < 0 ? 0 : login_timeout));
    setAttribute(SQL_ATTR_CONNECTION_TIMEOUT,
                 static_cast<SQLULEN>(connection_timeout < 0 ? 0 : connection_timeout));
    // ODBC treats this as a statement that no updates are needed; a driver is not bound to refuse
    // them.
    if (read_only) setAttribute(SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY);

    report_status_text("Connecting to ODBC data source...");
    SQLCHAR completed[kConnectOutCapacity + 1] = {};
    SQLSMALLINT length = 0;
    // There is no window to own a driver's dialog here: the driver completes
    // the string without asking, or the connection fails.
    const SQLRETURN rc =
        SQLDriverConnect(handle, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(chosen.c_str())),
                         static_cast<SQLSMALLINT>(chosen.size()), completed, kConnectOutCapacity, &length,
                         SQL_DRIVER_NOPROMPT);
    // The driver manager's answer for a cancelled connection. It has to be tested before failed,
    // which would count it as an error too.
    if (rc == SQL_NO_DATA) raise_user_abort();
    if (failed(rc)) {
      std::string state;
      std::string message;
      if (firstDiagnostic(SQL_HANDLE_DBC, handle, state, message)) raiseOdbc(state, masked(message, secrets));
      // With no diagnostic record, the error carries the message alone, without a state.
      throw db_exception::with_whole_text(kErrorOdbc, "unable to connect to driver");
    }
    const size_t returned = std::strlen(reinterpret_cast<const char*>(completed));
    // The driver may report the full length of a string it had to cut. If it reports 1500 while
    // the buffer holds 1023 characters, 1023 are kept; a negative length keeps none.
    const size_t kept = length < 0 ? 0 : std::min(static_cast<size_t>(length), returned);
    const std::string result =
        trimmedText(std::string_view(reinterpret_cast<const char*>(completed), kept), BlankSet::kSpace);
    // The completed string may repeat the password, so the copy on the stack is cleared once the
    // result is taken.
    std::memset(completed, 0, sizeof completed);
    report_status_text("");
    // Nothing given and nothing returned counts as a cancelled choice. The handle is disconnected
    // here because the handler below only frees it, and a connected handle cannot be freed.
    if (given.empty() && result.empty()) {
      SQLDisconnect(handle);
      raise_user_abort();
    }
    connection.handle = handle;
    connection.connection_string = counted_string(result);
    // The connection's time-out also becomes the default query time-out that odbc_statement_open
    // copies into each new statement.
    connection.query_timeout = connection_timeout;
  } catch (...) {
    // Reached with or without a handle, depending on how far the attempt came; the environment's
    // use is given back in both cases.
    if (handle != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, handle);
    releaseEnvironment();
    throw;
  }
}

void odbc_disconnect(odbc_connection& connection) {
  // A null handle marks a closed connection, so a second disconnect, or the destructor after an
  // explicit one, does nothing.
  if (connection.handle == nullptr) return;
  // A transaction left open refuses the disconnect, and a connected handle
  // cannot be freed: what was not committed is rolled back.
  if (failed(SQLDisconnect(connection.handle))) {
    SQLEndTran(SQL_HANDLE_DBC, connection.handle, SQL_ROLLBACK);
    SQLDisconnect(connection.handle);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, connection.handle);
  connection.handle = nullptr;
  wipe(connection.connection_string);
  // Last, because the environment cannot be freed while a connection allocated from it exists.
  releaseEnvironment();
}

counted_string odbc_driver_name(odbc_connection& connection) {
  SQLCHAR name[257] = {};
  SQLSMALLINT length = 0;
  // The size passed leaves the last byte of the zeroed buffer untouched, so the name ends in a
  // NUL.
  checkConnection(SQLGetInfo(connection.handle, SQL_DRIVER_NAME, name, sizeof name - 1, &length), connection,
                  "SQLGetInfo");
  return counted_string(reinterpret_cast<const char*>(name));
}

// Turning this on while a transaction is open commits that transaction, so end it first.
void odbc_set_autocommit(odbc_connection& connection, bool on) {
  const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
  checkConnection(
      SQLSetConnectAttr(connection.handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0),
      connection, "SQLSetConnectAttr");
}

void odbc_end_transaction(odbc_connection& connection, bool commit) {
  checkConnection(SQLEndTran(SQL_HANDLE_DBC, connection.handle, commit ? SQL_COMMIT : SQL_ROLLBACK),
                  connection, "SQLEndTran");
}

// ODBC has no call to begin a transaction: with autocommit off, the next statement starts one.
void odbc_begin_transaction(odbc_connection& connection) { odbc_set_autocommit(connection, false); }

void odbc_commit(odbc_connection& connection) {
  // If the commit fails, the exception leaves autocommit off and the transaction can still be
  // rolled back.
  odbc_end_transaction(connection, true);
  odbc_set_autocommit(connection, true);
}

void odbc_rollback(odbc_connection& connection) {
  // The rollback has to come before autocommit is switched on, which would otherwise commit the
  // open work.
  odbc_end_transaction(connection, false);
  odbc_set_autocommit(connection, true);
}

void odbc_statement_open(odbc_statement& statement, odbc_connection& connection) {
  odbc_statement_close(statement);
  SQLHSTMT handle = SQL_NULL_HSTMT;
  // The fields are set only after this succeeds, so a failure leaves the statement closed.
  checkConnection(SQLAllocHandle(SQL_HANDLE_STMT, connection.handle, &handle), connection, "SQLAllocHandle");
  statement.connection = &connection;
  statement.handle = handle;
  statement.renew = false;
  statement.prepared = false;
  // A copy: changing the connection's time-out later does not reach statements already open.
  statement.query_timeout = connection.query_timeout;
}

void odbc_statement_close(odbc_statement& statement) {
  if (statement.handle == nullptr) return;
  SQLFreeStmt(statement.handle, SQL_CLOSE);
  SQLFreeHandle(SQL_HANDLE_STMT, statement.handle);
  // The null handle alone marks the statement closed; the pointer to the connection stays.
  statement.handle = nullptr;
}

void odbc_set_query_timeout(odbc_statement& statement, int32_t seconds) {
  // With a default of 30, -1 gives 30 and 0 gives 0, no limit; a default that is itself negative
  // also ends as 0. The driver's answer is not checked, so a driver without time-outs still runs
  // the statement.
  const int32_t value = seconds < 0 ? statement.query_timeout : seconds;
  SQLSetStmtAttr(statement.handle, SQL_ATTR_QUERY_TIMEOUT,
                 reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(value < 0 ? 0 : value)), SQL_IS_INTEGER);
}

namespace {

// What running and preparing a statement text share: the text checked, the
// time-out and the cursor type set. The text to hand the driver.
SQLCHAR* readyStatement(odbc_statement& statement, const counted_string& text, int32_t cursor_type,
                        int32_t timeout) {
  // The driver reads the text up to the first NUL, so a statement holding one would run without
  // its tail, for instance a DELETE without its WHERE.
  if (text.view().find('\0') != std::string_view::npos) {
    raiseOdbc("HY090", "statement text holds a NUL character");
  }
  odbc_set_query_timeout(statement, timeout);
  // The cursor type must be chosen before the statement runs, and ODBC refuses the change while a
  // cursor is open; odbc_reset closes an earlier one.
  checkStatement(SQLSetStmtAttr(statement.handle, SQL_ATTR_CURSOR_TYPE,
                                reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(cursor_type)), 0),
                 statement, "SQLSetStmtAttr");
  // Points into the caller's text, which must live through the driver call. The cast only meets
  // ODBC's non-const signature.
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.text()));
}

}  // namespace

void odbc_execute(odbc_statement& statement, const counted_string& text, int32_t cursor_type,
                  int32_t timeout) {
  checkStatement(SQLExecDirect(statement.handle, readyStatement(statement, text, cursor_type, timeout), SQL_NTS),
                 statement, "SQLExecDirect");
}

bool odbc_fetch(odbc_statement& statement) {
  const SQLRETURN rc = SQLFetch(statement.handle);
  // SQL_SUCCESS_WITH_INFO also delivers a row, for example one with a text cut to its buffer.
  if (!failed(rc)) return true;
  if (rc == SQL_NO_DATA) return false;
  raiseDiagnostics(SQL_HANDLE_STMT, statement.handle, "SQLFetch", secretsOf(statement.connection));
}

bool odbc_more_results(odbc_statement& statement) {
  // Moves on to the next result of a batch and gives up the rows of the current one that were not
  // fetched.
  const SQLRETURN rc = SQLMoreResults(statement.handle);
  if (!failed(rc)) return true;
  if (rc == SQL_NO_DATA) return false;
  raiseDiagnostics(SQL_HANDLE_STMT, statement.handle, "SQLMoreResults", secretsOf(statement.connection));
}

void odbc_reset(odbc_statement& statement) {
  // Closing the cursor keeps the handle, its bindings and its attributes, which is enough for a
  // statement that is neither prepared nor marked for renewal.
  checkStatement(SQLFreeStmt(statement.handle, SQL_CLOSE), statement, "SQLFreeStmt");
  if ((!statement.renew && !statement.prepared) || statement.connection == nullptr) return;
  odbc_connection& connection = *statement.connection;
  // Saved because opening sets both fields anew. The new handle has no bindings, attributes or
  // prepared text, so the caller must bind and prepare again.
  const int32_t timeout = statement.query_timeout;
  const bool renew = statement.renew;
  odbc_statement_open(statement, connection);
  statement.query_timeout = timeout;
  statement.renew = renew;
}

namespace {

void bindParameter(odbc_statement& statement, int32_t number, int32_t direction, SQLSMALLINT c_type,
                   SQLSMALLINT sql_type, SQLULEN column_size, void* value, SQLLEN buffer_length,
                   int64_t* indicator) {
  // Only the addresses are recorded here. The driver reads the value and its indicator when the
  // statement executes, so both must stay in place until then.
  checkStatement(SQLBindParameter(statement.handle, static_cast<SQLUSMALLINT>(number),
                                  static_cast<SQLSMALLINT>(direction), c_type, sql_type, column_size, 0,
                                  value, buffer_length, reinterpret_cast<SQLLEN*>(indicator)),
                 statement, "SQLBindParameter");
}

void bindColumn(odbc_statement& statement, int32_t column, SQLSMALLINT c_type, void* value, SQLLEN length,
                int64_t* indicator) {
  // The driver fills the value and its indicator at each fetch, so both must last until the column
  // is unbound or the statement closed. Result columns count from 1.
  checkStatement(SQLBindCol(statement.handle, static_cast<SQLUSMALLINT>(column), c_type, value, length,
                            reinterpret_cast<SQLLEN*>(indicator)),
                 statement, "SQLBindCol");
}

}  // namespace

void odbc_bind_int_parameter(odbc_statement& statement, int32_t number, int32_t direction, int32_t* value,
                             int64_t* indicator) {
  // The sizes are 0 because ODBC derives them from the type for integers and doubles.
  bindParameter(statement, number, direction, SQL_C_SLONG, SQL_INTEGER, 0, value, 0, indicator);
}

void odbc_bind_double_parameter(odbc_statement& statement, int32_t number, int32_t direction, double* value,
                                int64_t* indicator) {
  bindParameter(statement, number, direction, SQL_C_DOUBLE, SQL_DOUBLE, 0, value, 0, indicator);
}

void odbc_bind_text_parameter(odbc_statement& statement, int32_t number, int32_t direction, char* value,
                              int32_t length, int64_t* indicator) {
  // The length serves twice, as the size declared for the parameter and as the room in the buffer
  // that an output value may fill.
  bindParameter(statement, number, direction, SQL_C_CHAR, SQL_VARCHAR, static_cast<SQLULEN>(length), value,
                length, indicator);
}

void odbc_bind_timestamp_parameter(odbc_statement& statement, int32_t number, int32_t direction,
                                   odbc_timestamp* value, int64_t* indicator) {
  // 19 is the width of "yyyy-mm-dd hh:mm:ss", a timestamp declared without fractional digits.
  bindParameter(statement, number, direction, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, value, 0,
                indicator);
}

void odbc_bind_double_column(odbc_statement& statement, int32_t column, double* value, int64_t* indicator) {
  bindColumn(statement, column, SQL_C_DOUBLE, value, 8, indicator);
}

void odbc_bind_int_column(odbc_statement& statement, int32_t column, int32_t* value, int64_t* indicator) {
  bindColumn(statement, column, SQL_C_SLONG, value, 4, indicator);
}

void odbc_bind_text_column(odbc_statement& statement, int32_t column, char* value, int32_t length,
                           int64_t* indicator) {
  // The length includes the closing NUL: 11 bytes hold ten characters. Longer values are cut, and
  // the indicator can then exceed what was stored.
  bindColumn(statement, column, SQL_C_CHAR, value, length, indicator);
}

void odbc_bind_timestamp_column(odbc_statement& statement, int32_t column, odbc_timestamp* value,
                                int64_t* indicator) {
  // The ODBC 2 code of the type, which every driver still takes.
  bindColumn(statement, column, SQL_C_TIMESTAMP, value, 16, indicator);
}

bool odbc_next_data_source(int32_t direction, counted_string& name, counted_string& description) {
  environment_state& env = environment();
  const bool starting =
      direction == kOdbcFetchFirst || direction == kOdbcFetchFirstUser || direction == kOdbcFetchFirstSystem;
  // Starting again during a walk reuses the use already held, so the count stays balanced.
  if (starting && !env.listing) {
    try {
      useEnvironment();
    } catch (const db_exception&) {
      // When the environment cannot be made, the caller sees an empty list instead of an error.
      return false;
    }
    env.listing = true;
  }
  // Asking for the next source without having started a walk finds nothing.
  if (!env.listing) return false;
  SQLCHAR server[kSourceNameCapacity + 1] = {};
  SQLCHAR text[kSourceNameCapacity + 1] = {};
  SQLSMALLINT serverLength = 0;
  SQLSMALLINT textLength = 0;
  const SQLRETURN rc =
      SQLDataSources(environmentHandle(), static_cast<SQLUSMALLINT>(direction), server,
                     kSourceNameCapacity + 1, &serverLength, text, kSourceNameCapacity + 1, &textLength);
  // The end of the list and an error are treated alike: both finish the walk and return its use. A
  // caller must therefore go on until false, or the environment stays in use.
  if (failed(rc)) {
    env.listing = false;
    releaseEnvironment();
    return false;
  }
  name = counted_string(reinterpret_cast<const char*>(server));
  description = counted_string(reinterpret_cast<const char*>(text));
  return true;
}

bool odbc_is_data_source(const counted_string& name) {
  const std::string wanted = trimmedText(name.view(), BlankSet::kSpace);
  // ASCII letters compare without regard to case, so "SALES" finds "Sales"; other bytes must be
  // equal.
  auto sameName = [&wanted](std::string_view candidate) {
    if (candidate.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
      const auto a = static_cast<unsigned char>(candidate[i]);
      const auto b = static_cast<unsigned char>(wanted[i]);
      if (textchars::asciiLowerByte(a) != textchars::asciiLowerByte(b)) return false;
    }
    return true;
  };
  counted_string source;
  counted_string description;
  bool found = false;
  for (bool more = odbc_next_data_source(kOdbcFetchFirst, source, description); more;
       more = odbc_next_data_source(kOdbcFetchNext, source, description)) {
    // The loop does not stop at a match, because only the call that returns false gives back the
    // environment's use.
    if (!found && sameName(source.view())) found = true;
  }
  return found;
}

counted_string odbc_file_dsn_folder() {
  char folder[1024] = {};
  // A folder set in the driver manager's settings comes first. Without it the result is
  // "ODBCDataSources" under ODBCSYSINI, or under /etc when that variable is unset or empty.
  SQLGetPrivateProfileString("ODBC", "FILEDSNPATH", "", folder, sizeof folder, "odbcinst.ini");
  if (folder[0] != '\0') return counted_string(folder);
  // The driver manager's own default: beside its system settings.
  const char* system = std::getenv("ODBCSYSINI");
  return counted_string(std::string(system != nullptr && system[0] != '\0' ? system : "/etc") +
                        "/ODBCDataSources");
}

counted_string odbc_error_state(const db_exception& error) {
  if (error.code != kErrorOdbc) return counted_string();
  const std::string_view arguments = error.arguments.view();
  // The arguments "08001" and "Login failed", joined by the separator, give "08001" here and
  // "Login failed" in odbc_error_message.
  const size_t separator = arguments.find(error.separator);
  if (separator == std::string_view::npos) return counted_string();
  return counted_string(arguments.substr(0, separator));
}

counted_string odbc_error_message(const db_exception& error) {
  if (error.code != kErrorOdbc) return counted_string();
  const std::string_view arguments = error.arguments.view();
  const size_t separator = arguments.find(error.separator);
  // An error raised without a state has one argument, which is then wholly the message.
  if (separator == std::string_view::npos) return counted_string(arguments);
  // Only the first separator divides, so a further one inside the message is kept.
  return counted_string(arguments.substr(separator + 1));
}

bool isOdbcDriverInstalled(std::string_view driver) {
  try {
    useEnvironment();
  } catch (const db_exception&) {
    return false;
  }
  bool found = false;
  SQLCHAR description[257] = {};
  SQLCHAR attributes[1025] = {};
  SQLSMALLINT descriptionLength = 0;
  SQLSMALLINT attributesLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
    const SQLRETURN rc = SQLDrivers(environmentHandle(), direction, description, sizeof description - 1,
                                    &descriptionLength, attributes, sizeof attributes - 1, &attributesLength);
    // The end of the list and an error both end the search, and the driver then counts as not
    // installed.
    if (failed(rc)) break;
    const std::string_view name(reinterpret_cast<const char*>(description));
    if (name.size() == driver.size() &&
        std::equal(name.begin(), name.end(), driver.begin(), [](char a, char b) {
          return textchars::asciiLower(a) == textchars::asciiLower(b);
        })) {
      found = true;
      break;
    }
  }
  // Breaking out at a match is fine here, since the one use taken above is returned on this common
  // way out.
  releaseEnvironment();
  return found;
}

std::string odbc_attribute_value(std::string_view value) {
  // Blanks at either end need braces as well, because a reader of the string would trim them.
  const bool plain = value.find_first_of(";{}=") == std::string_view::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain) return std::string(value);
  // The inverse of what forEachAttribute undoes: "a;b}c" becomes "{a;b}}c}".
  std::string braced = "{";
  for (const char c : value) {
    braced += c;
    if (c == '}') braced += '}';
  }
  braced += '}';
  return braced;
}

std::string odbc_without_password(std::string_view text) {
  std::string kept;
  forEachAttribute(text, [&](const std::string& key, const std::string&, size_t begin, size_t end) {
    // The attribute is copied as it was written, braces and ";" included: "DSN=a;PWD=b;UID=c;"
    // becomes "DSN=a;UID=c;", and the trimming at the end drops the last ";".
    if (!isPasswordKey(key)) kept += text.substr(begin, end - begin);
  });
  // A trailing text without "=" is no attribute and stays.
  size_t last = 0;
  // Without any attribute, last stays 0 and the whole text is kept.
  forEachAttribute(text, [&last](const std::string&, const std::string&, size_t, size_t end) { last = end; });
  kept += text.substr(last);
  while (!kept.empty() && (kept.back() == ';' || kept.back() == ' ')) kept.pop_back();
  return kept;
}

void odbc_unbind(odbc_statement& statement) {
  if (statement.handle == nullptr) return;
  // After both calls the driver holds none of the caller's addresses, so the buffers may go while
  // the handle stays in use.
  checkStatement(SQLFreeStmt(statement.handle, SQL_UNBIND), statement, "SQLFreeStmt");
  checkStatement(SQLFreeStmt(statement.handle, SQL_RESET_PARAMS), statement, "SQLFreeStmt");
}

void odbc_prepare(odbc_statement& statement, const counted_string& text, int32_t cursor_type,
                  int32_t timeout) {
  checkStatement(SQLPrepare(statement.handle, readyStatement(statement, text, cursor_type, timeout), SQL_NTS),
                 statement, "SQLPrepare");
  // Set only on success. From then on odbc_reset replaces the handle, and the text must be
  // prepared again after it.
  statement.prepared = true;
}

void odbc_execute_prepared(odbc_statement& statement, int32_t timeout) {
  odbc_set_query_timeout(statement, timeout);
  // The bound parameter values are read at this moment, so new ones can be stored between two runs
  // without binding again.
  checkStatement(SQLExecute(statement.handle), statement, "SQLExecute");
}

namespace {

// A catalog argument as the driver takes it: null for none.
SQLCHAR* catalogText(const std::string& text) {
  // Null and empty differ for catalog calls: null sets no restriction, while an empty text asks
  // for objects without such a name.
  return text.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

}  // namespace

void odbc_catalog_query(odbc_statement& statement, int32_t kind, const counted_string& argument,
                        int32_t timeout) {
  // A copy that lives to the end of the function, since catalogText hands out a pointer into it.
  const std::string name(argument.view());
  if (name.find('\0') != std::string::npos) raiseOdbc("HY090", "catalog name holds a NUL character");
  odbc_set_query_timeout(statement, timeout);
  // Set back explicitly, because the statement may still carry another cursor type from an earlier
  // run.
  checkStatement(
      SQLSetStmtAttr(statement.handle, SQL_ATTR_CURSOR_TYPE,
                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_CURSOR_FORWARD_ONLY)), 0),
      statement, "SQLSetStmtAttr");
  // Arrays instead of literals, since the catalog calls take non-const characters.
  SQLCHAR percent[] = "%";
  SQLCHAR empty[] = "";
  SQLCHAR types[] = "TABLE,VIEW,SYNONYM,ALIAS";
  SQLRETURN rc = SQL_ERROR;
  const char* call = "SQLTables";
  switch (kind) {
    // The argument is a type number in text form. An empty one asks for all types, and so does
    // text without a number, because atoi then gives 0, the value of SQL_ALL_TYPES.
    case 0:
      call = "SQLGetTypeInfo";
      rc = SQLGetTypeInfo(statement.handle,
                          static_cast<SQLSMALLINT>(name.empty() ? SQL_ALL_TYPES : std::atoi(name.c_str())));
      break;
    // "%" as catalog with empty schema and table is ODBC's special form that lists the catalogs;
    // the next case lists the schemas in the same way.
    case 1: rc = SQLTables(statement.handle, percent, SQL_NTS, empty, 0, empty, 0, nullptr, 0); break;
    case 2: rc = SQLTables(statement.handle, empty, 0, percent, SQL_NTS, empty, 0, nullptr, 0); break;
    // The name is a search pattern for tables, and an empty one lists them all.
    case 3:
      rc = SQLTables(statement.handle, nullptr, 0, nullptr, 0, catalogText(name), SQL_NTS, types, SQL_NTS);
      break;
    case 4:
      call = "SQLProcedures";
      rc = SQLProcedures(statement.handle, nullptr, 0, nullptr, 0, catalogText(name), SQL_NTS);
      break;
    // Here the table is a plain name, not a pattern.
    case 5:
      call = "SQLPrimaryKeys";
      rc = SQLPrimaryKeys(statement.handle, nullptr, 0, nullptr, 0, catalogText(name), SQL_NTS);
      break;
    // The null column name asks for every column of the matching tables.
    case 6:
      call = "SQLColumns";
      rc = SQLColumns(statement.handle, nullptr, 0, nullptr, 0, catalogText(name), SQL_NTS, nullptr, 0);
      break;
    default: raiseOdbc("HY024", "unknown catalog query");
  }
  checkStatement(rc, statement, call);
}

bool odbc_fetch_scroll(odbc_statement& statement, int32_t orientation, int64_t offset) {
  // The offset counts only for absolute and relative moves. A forward-only cursor allows nothing
  // but the next row.
  const SQLRETURN rc =
      SQLFetchScroll(statement.handle, static_cast<SQLSMALLINT>(orientation), static_cast<SQLLEN>(offset));
  if (!failed(rc)) return true;
  if (rc == SQL_NO_DATA) return false;
  raiseDiagnostics(SQL_HANDLE_STMT, statement.handle, "SQLFetchScroll", secretsOf(statement.connection));
}

int32_t odbc_result_column_count(odbc_statement& statement) {
  // The count stays 0 for a statement that gives no result set, such as an update.
  SQLSMALLINT count = 0;
  checkStatement(SQLNumResultCols(statement.handle, &count), statement, "SQLNumResultCols");
  return count;
}

int64_t odbc_row_count(odbc_statement& statement) {
  // -1 is also ODBC's own answer when the number of rows is not known, as is common for queries.
  SQLLEN count = -1;
  checkStatement(SQLRowCount(statement.handle, &count), statement, "SQLRowCount");
  return count;
}

int32_t odbc_cursor_type(odbc_statement& statement) {
  SQLULEN type = SQL_CURSOR_FORWARD_ONLY;
  // Worth asking after execution, since a driver may put another cursor type in place of the one
  // requested.
  checkStatement(SQLGetStmtAttr(statement.handle, SQL_ATTR_CURSOR_TYPE, &type, SQL_IS_UINTEGER, nullptr),
                 statement, "SQLGetStmtAttr");
  return static_cast<int32_t>(type);
}

void odbc_set_statement_attribute(odbc_statement& statement, int32_t attribute, intptr_t value) {
  // The length is passed as 0, which suits attributes whose value is an integer, not a text.
  checkStatement(SQLSetStmtAttr(statement.handle, attribute, reinterpret_cast<SQLPOINTER>(value), 0),
                 statement, "SQLSetStmtAttr");
}

void odbc_describe_column(odbc_statement& statement, int32_t column, odbc_column_description& description) {
  SQLCHAR name[257] = {};
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT type = 0;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
  const auto number = static_cast<SQLUSMALLINT>(column);
  checkStatement(
      SQLDescribeCol(statement.handle, number, name, 256, &nameLength, &type, &size, &digits, &nullable),
      statement, "SQLDescribeCol");
  SQLLEN isUnsigned = 0;
  SQLLEN autoUnique = 0;
  checkStatement(
      SQLColAttribute(statement.handle, number, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned),
      statement, "SQLColAttribute");
  checkStatement(
      SQLColAttribute(statement.handle, number, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoUnique),
      statement, "SQLColAttribute");
  SQLCHAR label[257] = {};
  SQLSMALLINT labelLength = 0;
  // Not every driver keeps labels: a failure leaves the label empty.
  if (failed(SQLColAttribute(statement.handle, number, SQL_DESC_LABEL, label, 256, &labelLength, nullptr)))
    label[0] = '\0';
  // Filled after the checked calls, so a driver error leaves the caller's description as it was.
  description.name = counted_string(reinterpret_cast<const char*>(name));
  const std::string_view labelText(reinterpret_cast<const char*>(label));
  // A label is given only where it differs from the name; a column named "id" and labelled "id"
  // gets an empty one.
  description.label = labelText == description.name.view() ? counted_string() : counted_string(labelText);
  description.sql_type = type;
  description.unsigned_flag = isUnsigned != 0 ? 1 : 0;
  description.auto_unique = autoUnique != 0 ? 1 : 0;
  description.size = size;
  description.digits = digits;
  description.nullable = nullable;
}

void odbc_bind_column(odbc_statement& statement, int32_t column, int32_t c_type, void* value,
                      int64_t buffer_length, int64_t* indicator) {
  bindColumn(statement, column, static_cast<SQLSMALLINT>(c_type), value, static_cast<SQLLEN>(buffer_length),
             indicator);
}

void odbc_bind_parameter(odbc_statement& statement, int32_t number, int32_t direction, int32_t c_type,
                         int32_t sql_type, uint64_t column_size, int32_t digits, void* value,
                         int64_t buffer_length, int64_t* indicator) {
  // Unlike bindParameter, this passes the number of decimal digits on, which decimal and timestamp
  // types need.
  checkStatement(SQLBindParameter(statement.handle, static_cast<SQLUSMALLINT>(number),
                                  static_cast<SQLSMALLINT>(direction), static_cast<SQLSMALLINT>(c_type),
                                  static_cast<SQLSMALLINT>(sql_type), static_cast<SQLULEN>(column_size),
                                  static_cast<SQLSMALLINT>(digits), value, static_cast<SQLLEN>(buffer_length),
                                  reinterpret_cast<SQLLEN*>(indicator)),
                 statement, "SQLBindParameter");
}

namespace {

// Sets the numeric fields of record `number` of an application descriptor
// in the order the descriptor rules ask: the type first, which resets the
// others. A driver without descriptors keeps the plain binding, whose
// structure carries its own precision and scale.
void describeNumeric(odbc_statement& statement, SQLINTEGER which, int32_t number, int32_t precision,
                     int32_t scale, void* value, int64_t* indicator) {
  SQLHDESC descriptor = SQL_NULL_HDESC;
  // A driver that cannot give its descriptor leaves the plain binding in force, without an error.
  if (failed(SQLGetStmtAttr(statement.handle, which, &descriptor, SQL_IS_POINTER, nullptr))) return;
  const auto record = static_cast<SQLSMALLINT>(number);
  auto set = [&](SQLSMALLINT field, SQLPOINTER item) {
    return !failed(SQLSetDescField(descriptor, record, field, item, 0));
  };
  if (!set(SQL_DESC_TYPE, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_C_NUMERIC)))) return;
  // The data pointer follows precision and scale because setting those fields unbinds the record.
  // Once the type was accepted a failure is raised, since the record would be left half described.
  if (!set(SQL_DESC_PRECISION, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(precision))) ||
      !set(SQL_DESC_SCALE, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(scale))) ||
      !set(SQL_DESC_DATA_PTR, value) || !set(SQL_DESC_INDICATOR_PTR, indicator) ||
      !set(SQL_DESC_OCTET_LENGTH_PTR, indicator))
    raiseDiagnostics(SQL_HANDLE_DESC, descriptor, "SQLSetDescField", secretsOf(statement.connection));
}

}  // namespace

void odbc_bind_numeric_column(odbc_statement& statement, int32_t column, int32_t precision, int32_t scale,
                              void* value, int64_t* indicator) {
  bindColumn(statement, column, SQL_C_NUMERIC, value, static_cast<SQLLEN>(sizeof(SQL_NUMERIC_STRUCT)),
             indicator);
  // Without this step ODBC assumes a scale of 0 for the numeric structure, and 12.34 would arrive
  // as 12.
  describeNumeric(statement, SQL_ATTR_APP_ROW_DESC, column, precision, scale, value, indicator);
}

void odbc_bind_numeric_parameter(odbc_statement& statement, int32_t number, int32_t sql_type,
                                 int32_t precision, int32_t scale, void* value, int64_t* indicator) {
  // The declared size is at least 1, so a precision of 0 is still declared as one digit.
  odbc_bind_parameter(statement, number, kOdbcParamInput, SQL_C_NUMERIC, sql_type,
                      static_cast<uint64_t>(std::max(precision, 1)), scale, value,
                      static_cast<int64_t>(sizeof(SQL_NUMERIC_STRUCT)), indicator);
  describeNumeric(statement, SQL_ATTR_APP_PARAM_DESC, number, precision, scale, value, indicator);
}

// Collects a value of any length piece by piece. The result is false for a NULL and true
// otherwise, with an empty value for an empty text.
bool odbc_read_long_data(odbc_statement& statement, int32_t column, bool binary, std::string& value) {
  value.clear();
  char piece[4096];
  const SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
  // A text piece ends in a NUL that is no part of the value.
  const SQLLEN room = binary ? static_cast<SQLLEN>(sizeof piece) : static_cast<SQLLEN>(sizeof piece - 1);
  while (true) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement.handle, static_cast<SQLUSMALLINT>(column), cType, piece,
                                    sizeof piece, &indicator);
    // The earlier calls have already delivered everything, so what was collected is the whole
    // value.
    if (rc == SQL_NO_DATA) return true;
    checkStatement(rc, statement, "SQLGetData");
    if (indicator == SQL_NULL_DATA) return false;
    // Whole when the driver told the rest's length and it fits; a piece
    // that fills the buffer (or of unknown total) asks for another call.
    SQLLEN got = room;
    // The indicator tells what was left before this call. A text of 10000 bytes reports 10000,
    // 5905 and 1810: the first two pieces add 4095 bytes each, the last 1810.
    if (indicator != SQL_NO_TOTAL && indicator >= 0 && indicator <= room) got = indicator;
    value.append(piece, static_cast<size_t>(got));
    // A cut piece comes with SQL_SUCCESS_WITH_INFO and the loop goes on; plain success marks the
    // last one.
    if (rc == SQL_SUCCESS) return true;
  }
}

}  // namespace tamrix
