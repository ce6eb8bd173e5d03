#pragma once
// The one layer between the libraries and the ODBC driver manager: what a
// user typed (a data-source name, the name of a file data source or a whole
// connection string) turned into a connection, connection and statement
// handles, the binding of the four value types the drivers exchange, the
// listing of data sources, and ODBC diagnostics turned into error 1800.
//
// Every failing call raises db_exception 1800 "ODBC Error %: %" with the
// SQLSTATE and the message of the handle's first diagnostic record (the
// text after the last "]" that prefixes the driver manager and the driver
// put in front); a call that fails without any record raises 1800 with
// SQLSTATE HY000 and the call's name. A password given in the connection
// string never shows in a status or error text: where a driver repeats it
// in a message, it is masked.
//
// The environment is shared by every connection and listing of the process
// and freed when its last user goes.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

inline constexpr int32_t kErrorOdbc = 1800;  // "ODBC Error %: %"

// Values of the ODBC interface that callers pass through.
inline constexpr int32_t kOdbcNoPrompt = 0;  // completion modes
inline constexpr int32_t kOdbcComplete = 1;
inline constexpr int32_t kOdbcFetchNext = 1;  // listing directions
inline constexpr int32_t kOdbcFetchFirst = 2;
inline constexpr int32_t kOdbcFetchFirstUser = 31;
inline constexpr int32_t kOdbcFetchFirstSystem = 32;
inline constexpr int32_t kOdbcParamInput = 1;  // parameter directions
inline constexpr int32_t kOdbcParamInputOutput = 2;
inline constexpr int32_t kOdbcParamOutput = 4;
inline constexpr int32_t kOdbcCursorForwardOnly = 0;  // cursor types
inline constexpr int32_t kOdbcCursorKeyset = 1;
inline constexpr int32_t kOdbcCursorDynamic = 2;
inline constexpr int32_t kOdbcCursorStatic = 3;
inline constexpr int32_t kOdbcFetchAbsolute = 5;  // scroll orientations
inline constexpr int32_t kOdbcFetchRelative = 6;
inline constexpr int64_t kOdbcNullData = -1;  // a length indicator's NULL
inline constexpr int64_t kOdbcNts = -3;       // a NUL-terminated text parameter

// A date and time as the drivers exchange it (16 bytes).
struct odbc_timestamp {
  int16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint32_t fraction = 0;  // nanoseconds
};

// A connection to an ODBC data source.
struct odbc_connection {
  void* handle = nullptr;
  // The connection string that the driver completed.
  counted_string connection_string;
  // The connection time-out, the default query time-out of its statements.
  int32_t query_timeout = 0;

  odbc_connection() = default;
  odbc_connection(const odbc_connection&) = delete;
  odbc_connection& operator=(const odbc_connection&) = delete;
  // Disconnects when still connected.
  ~odbc_connection();
};

// A statement handle of an ODBC connection.
struct odbc_statement {
  odbc_connection* connection = nullptr;
  void* handle = nullptr;
  // Set by the statement's user: odbc_reset then replaces the handle.
  bool renew = false;
  // Set by odbc_prepare: the handle's bindings belong to the prepared
  // text, so odbc_reset replaces it too.
  bool prepared = false;
  int32_t query_timeout = 0;

  odbc_statement() = default;
  odbc_statement(const odbc_statement&) = delete;
  odbc_statement& operator=(const odbc_statement&) = delete;
  // Closes when still open.
  ~odbc_statement();
};

// Connects. The text, trimmed of blanks, is used as "DSN=" and the text
// when a data source has that name (letters without case); else as
// "FILEDSN=" and the file when a file data source of that name exists (the
// text, with ".dsn" appended unless it ends so, as a path and then in the
// file data-source folder); else as the whole connection string. The login
// and connection time-outs are in seconds. No dialog is shown on this
// platform, whatever the completion mode: the driver completes what it
// can, else the connection fails. 902 when neither the text nor the
// completed string holds anything.
void odbc_connect(odbc_connection& connection, const counted_string& text, bool read_only,
                  int32_t login_timeout, int32_t connection_timeout, int32_t completion, void* parent_window);
// Disconnects and frees the handle; a connection never made is left alone.
void odbc_disconnect(odbc_connection& connection);
counted_string odbc_driver_name(odbc_connection& connection);
void odbc_set_autocommit(odbc_connection& connection, bool on);
// Commits when `commit`, else rolls back.
void odbc_end_transaction(odbc_connection& connection, bool commit);
// Automatic commit off.
void odbc_begin_transaction(odbc_connection& connection);
// Commit or roll back, then automatic commit on.
void odbc_commit(odbc_connection& connection);
void odbc_rollback(odbc_connection& connection);

void odbc_statement_open(odbc_statement& statement, odbc_connection& connection);
// Closes the cursor and frees the handle; failures are of no interest here.
void odbc_statement_close(odbc_statement& statement);
// A negative value asks for the connection's default; failures are ignored.
void odbc_set_query_timeout(odbc_statement& statement, int32_t seconds);
// Executes the text directly with the cursor type and time-out. A text that
// holds a NUL character is refused (HY090) rather than cut short.
void odbc_execute(odbc_statement& statement, const counted_string& text, int32_t cursor_type,
                  int32_t timeout);
// True for a row, false past the last one.
[[nodiscard]] bool odbc_fetch(odbc_statement& statement);
// True when a further result set follows.
[[nodiscard]] bool odbc_more_results(odbc_statement& statement);
// Closes the cursor; with the renew or the prepared flag, a new handle
// takes the old one's place (the prepared flag cleared).
void odbc_reset(odbc_statement& statement);
// Lets go of every bound column and parameter, so that the driver keeps no
// pointer into buffers their owner is about to free.
void odbc_unbind(odbc_statement& statement);
// Prepares the text with the cursor type and time-out (negative: the
// default); the statement is marked prepared. A NUL in the text is refused.
void odbc_prepare(odbc_statement& statement, const counted_string& text, int32_t cursor_type,
                  int32_t timeout);
// Executes the prepared text.
void odbc_execute_prepared(odbc_statement& statement, int32_t timeout);
// Catalog result sets, forward only: 0 the driver's types (the argument,
// when set, a type code in decimal; else all), 1 all catalogs, 2 all
// schemas, 3 the tables matching the argument (all when empty) of the
// kinds TABLE, VIEW, SYNONYM and ALIAS, 4 the procedures matching it, 5
// the primary keys of the table it names, 6 the columns of the table it
// names.
void odbc_catalog_query(odbc_statement& statement, int32_t kind, const counted_string& argument,
                        int32_t timeout);
// SQLFetchScroll: true for a row, false past the ends.
[[nodiscard]] bool odbc_fetch_scroll(odbc_statement& statement, int32_t orientation, int64_t offset);
[[nodiscard]] int32_t odbc_result_column_count(odbc_statement& statement);
// The rows the last statement touched or holds; -1 when the driver does not know.
[[nodiscard]] int64_t odbc_row_count(odbc_statement& statement);
// The statement's cursor type as the driver reports it.
[[nodiscard]] int32_t odbc_cursor_type(odbc_statement& statement);
void odbc_set_statement_attribute(odbc_statement& statement, int32_t attribute, intptr_t value);

// One result column as the driver describes it. A label equal to the name
// comes back empty.
struct odbc_column_description {
  counted_string name;
  counted_string label;
  int16_t sql_type = 0;
  int32_t unsigned_flag = 0;
  int32_t auto_unique = 0;
  uint64_t size = 0;
  int16_t digits = 0;
  int16_t nullable = 0;
};
void odbc_describe_column(odbc_statement& statement, int32_t column, odbc_column_description& description);

// Any C and SQL type: the buffers are the caller's, which must outlive
// their use by the statement.
void odbc_bind_column(odbc_statement& statement, int32_t column, int32_t c_type, void* value,
                      int64_t buffer_length, int64_t* indicator);
void odbc_bind_parameter(odbc_statement& statement, int32_t number, int32_t direction, int32_t c_type,
                         int32_t sql_type, uint64_t column_size, int32_t digits, void* value,
                         int64_t buffer_length, int64_t* indicator);
// A decimal result column or parameter in the driver's numeric structure
// (precision, scale, sign, 16 bytes of magnitude, least significant
// first), with its precision and scale set in the application descriptor
// so that the driver does not fall back to its defaults.
void odbc_bind_numeric_column(odbc_statement& statement, int32_t column, int32_t precision, int32_t scale,
                              void* value, int64_t* indicator);
void odbc_bind_numeric_parameter(odbc_statement& statement, int32_t number, int32_t sql_type,
                                 int32_t precision, int32_t scale, void* value, int64_t* indicator);
// The whole value of an unbound column of the fetched row, read in pieces
// (text without its terminators); false for NULL.
[[nodiscard]] bool odbc_read_long_data(odbc_statement& statement, int32_t column, bool binary,
                                       std::string& value);

// Parameters (numbered from 1) and result columns bound to the caller's
// buffers, which must outlive their use by the statement.
void odbc_bind_int_parameter(odbc_statement& statement, int32_t number, int32_t direction, int32_t* value,
                             int64_t* indicator);
void odbc_bind_double_parameter(odbc_statement& statement, int32_t number, int32_t direction, double* value,
                                int64_t* indicator);
void odbc_bind_text_parameter(odbc_statement& statement, int32_t number, int32_t direction, char* value,
                              int32_t length, int64_t* indicator);
void odbc_bind_timestamp_parameter(odbc_statement& statement, int32_t number, int32_t direction,
                                   odbc_timestamp* value, int64_t* indicator);
void odbc_bind_double_column(odbc_statement& statement, int32_t column, double* value, int64_t* indicator);
void odbc_bind_int_column(odbc_statement& statement, int32_t column, int32_t* value, int64_t* indicator);
void odbc_bind_text_column(odbc_statement& statement, int32_t column, char* value, int32_t length,
                           int64_t* indicator);
void odbc_bind_timestamp_column(odbc_statement& statement, int32_t column, odbc_timestamp* value,
                                int64_t* indicator);

// The next defined data source: the first-directions start a listing (all,
// the user's or the system's), kOdbcFetchNext goes on. False at the end of
// the listing and on failure.
[[nodiscard]] bool odbc_next_data_source(int32_t direction, counted_string& name,
                                         counted_string& description);
// True when a defined data source has the name (trimmed; letters without case).
[[nodiscard]] bool odbc_is_data_source(const counted_string& name);
// The folder of file data sources, as the driver manager's settings name it.
counted_string odbc_file_dsn_folder();
// The SQLSTATE of an error 1800; empty for any other error.
counted_string odbc_error_state(const db_exception& error);
// The message of an error 1800 (what follows the SQLSTATE); empty for any other.
counted_string odbc_error_message(const db_exception& error);
// True when the driver manager lists a driver of that name (letters
// without case).
[[nodiscard]] bool isOdbcDriverInstalled(std::string_view driver);
// The names of the drivers of Access files, the newer (which also reads
// .accdb) first; the program opens such files only through one of them.
inline constexpr const char* kAccessOdbcDrivers[] = {"Microsoft Access Driver (*.mdb, *.accdb)",
                                                     "Microsoft Access Driver (*.mdb)"};
// A value to place after "NAME=" in a connection string: as it stands, or
// in braces with "}" doubled when it holds ";", "{", "}", "=" or blanks at
// either end, so that it cannot add attributes of its own.
std::string odbc_attribute_value(std::string_view value);
// The connection string without its password attributes (PWD, PASSWORD).
std::string odbc_without_password(std::string_view text);

}  // namespace tamrix
