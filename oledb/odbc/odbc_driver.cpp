// The ODBC driver libTamrixOdbc.so: the ODBC 3 calls that the driver
// manager forwards, over the data provider loaded in process. It parses no
// SQL: a statement's text is the provider's command text. Connection keys
// are the provider's property names ("Path", "Type", "Server", "Username",
// "Password", "Max Rows", "Max Objects", "Timeout", "Include ID Series",
// "Object Types") and "Catalog" for the current catalog.
#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "oledb/cell_text.h"
#include "oledb/command_text.h"
#include "oledb/odbc/connection_string.h"
#include "oledb/odbc/odbc_handles.h"
#include "oledb/odbc/odbc_texts.h"
#include "oledb/property_bag.h"
#include "oledb/provider_interfaces.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/sys/shared_library.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::oledb::odbc {
namespace {

using platform::ComResult;
using platform::ObjectPtr;

// Joined to the directory this library was loaded from, so the two files have to be installed side
// by side.
constexpr const char* kProviderFile = "libTamrixOleDbProvider.so";
constexpr const char* kDriverName = "libTamrixOdbc.so";

// The provider library beside this one, loaded once and kept.
void* providerLibrary() {
  // The static is initialised by the first caller while other threads wait for it. A failed load
  // is remembered as well: the null pointer stays for the life of the process and later connects
  // do not try again.
  static void* library = [] {
    const auto self = platform::sharedLibraryPathOf(reinterpret_cast<const void*>(&providerLibrary));
    if (!self) return static_cast<void*>(nullptr);
    const std::filesystem::path file = std::filesystem::path(*self).parent_path() / kProviderFile;
    void* loaded = platform::loadSharedLibrary(file.string());
    if (loaded == nullptr) return loaded;
    // The provider is given this process's runtime before the library pointer is handed out, so
    // connectWith and promptForSettings look up their entries in a library that is already bound.
    // The export is optional: a library without it is still returned.
    if (auto bind = reinterpret_cast<platform::BindRuntimeEntry>(
            platform::sharedLibrarySymbol(loaded, platform::kBindRuntimeExport))) {
      bind(platform::comHostRuntime());
    }
    return loaded;
  }();
  return library;
}

// Takes the text that the last failing provider call left behind, or the fallback when there is
// none or it is empty. The text does not say which call it belongs to, so comClearErrorInfo has to
// run before a call whose message is wanted, or an older message could be reported.
std::string errorDescription(const char* fallback) {
  const auto info = platform::comTakeErrorInfo();
  return info && !info->description.empty() ? info->description : std::string(fallback);
}

// The one mapping from provider types to SQL types; column descriptions and default conversions
// both go through it. kDbTypeDate is a double here, since its cells carry a number and not date
// fields. A type not listed becomes text. Each SQL type returned here also has to be in
// kDescribedTypes, or SQLGetTypeInfo would not list a type that columns are described with.
SQLSMALLINT sqlTypeOf(uint16_t cellType) {
  switch (cellType) {
    case kDbTypeR8:
    case kDbTypeDate: return SQL_DOUBLE;
    case kDbTypeI4:
    case kDbTypeUi4: return SQL_INTEGER;
    case kDbTypeI2:
    case kDbTypeUi2:
    case kDbTypeBool: return SQL_SMALLINT;
    case kDbTypeDbDate: return SQL_TYPE_DATE;
    case kDbTypeDbTime: return SQL_TYPE_TIME;
    case kDbTypeDbTimestamp: return SQL_TYPE_TIMESTAMP;
    default: return SQL_VARCHAR;
  }
}

// Sizes are counted in decimal digits for numbers and in characters for dates: 10 for
// "2024-01-31", 8 for "12:30:00", and 19 for both with a blank between. Only text uses the
// declared size, raised to at least 1 so that a column is never described with size 0.
SQLULEN sizeOf(SQLSMALLINT sqlType, uint32_t declared) {
  switch (sqlType) {
    case SQL_DOUBLE: return 15;
    case SQL_INTEGER: return 10;
    case SQL_SMALLINT: return 5;
    case SQL_TYPE_DATE: return 10;
    case SQL_TYPE_TIME: return 8;
    case SQL_TYPE_TIMESTAMP: return 19;
    default: return std::max<uint32_t>(declared, 1);
  }
}

// SQLColAttribute, SQLColumns and SQLGetTypeInfo all take their type names from here, so an
// application can match a column's type name with a row of the type list.
const char* typeName(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_DOUBLE: return "DOUBLE";
    case SQL_INTEGER: return "INTEGER";
    case SQL_SMALLINT: return "SMALLINT";
    case SQL_TYPE_DATE: return "DATE";
    case SQL_TYPE_TIME: return "TIME";
    case SQL_TYPE_TIMESTAMP: return "TIMESTAMP";
    default: return "VARCHAR";
  }
}

// The radix of a numeric column's size: sizes are decimal digits (15 for a
// double, as SQLDescribeCol gives them).
SQLSMALLINT precisionRadix(SQLSMALLINT sqlType) { return sqlType == SQL_VARCHAR ? 0 : 10; }

// Reads a cell as a double whatever its type, as the step before every numeric C type in
// convertCell. Text is copied first because scanCNumber takes a zero-terminated string. Types
// without a case of their own are read from the integer field.
double cellNumber(const Cell& cell) {
  switch (cell.type) {
    case kDbTypeR8:
    case kDbTypeDate: return cell.number;
    case kDbTypeStr:
    case kDbTypeWStr: return scanCNumber(std::string(cell.text).c_str());
    default: return cell.integer;
  }
}

// Fetches one cell of the current row from one of three places: rows the driver built itself, a
// column the provider does not supply, or the provider's rowset. The column counts from 1 as in
// ODBC. Nothing is range checked here: fetchNext and SQLGetData have made sure that the column
// exists and that s.current is on a row.
bool readCell(Statement& s, SQLUSMALLINT column, Cell& cell) {
  if (!s.madeRows.empty()) {
    const MadeCell& made = s.madeRows[static_cast<size_t>(s.current)][column - 1];
    cell = Cell{};
    cell.type = made.type;
    cell.isNull = made.isNull;
    cell.integer = made.integer;
    cell.number = made.integer;
    cell.text = made.text;
    return true;
  }
  // An empty sourceColumn means that the result's columns are the rowset's own, so column 3 reads
  // source 2. Catalog results carry a map instead: in SQLTables' result REMARKS is column 5 and
  // the map happens to send it to source 5.
  const int32_t source = s.sourceColumn.empty() ? column - 1 : s.sourceColumn[column - 1];
  // A negative source marks a column that the schema rowset has no counterpart for. The cell keeps
  // its default values and the provider is not asked.
  if (source < 0) {
    cell = Cell{};
    cell.type = s.columns[column - 1].cellType;
    return true;
  }
  // With a filter the cursor counts filtered rows: for rowFilter {2, 5} and s.current 1 the rowset
  // is asked for row 5.
  const int64_t row = s.rowFilter.empty() ? s.current : s.rowFilter[static_cast<size_t>(s.current)];
  return s.rowset->getCell(row, source, cell) == platform::kComOk;
}

// Converts a cell into the consumer's buffer; the text forms may be read in
// parts from `offset` on (advanced by what was handed out).
SQLRETURN convertCell(Statement& s, const Cell& cell, SQLSMALLINT target, SQLPOINTER buffer, SQLLEN capacity,
                      SQLLEN* indicator, size_t* offset) {
  // Null is settled before any type is looked at, so a null cell suits every C type. The buffer
  // stays untouched and the indicator is the only sign of the null, which is why a missing
  // indicator is an error here and harmless for other values.
  if (cell.isNull) {
    if (indicator == nullptr) return s.fail("22002", "Indicator variable required but not supplied");
    *indicator = SQL_NULL_DATA;
    return SQL_SUCCESS;
  }
  // The default C type follows the type of this cell rather than that of the described column.
  // After this step target names a concrete type and the switch below needs no default case of its
  // own for it.
  if (target == SQL_C_DEFAULT) {
    switch (sqlTypeOf(cell.type)) {
      case SQL_DOUBLE: target = SQL_C_DOUBLE; break;
      case SQL_INTEGER: target = SQL_C_SLONG; break;
      case SQL_SMALLINT: target = SQL_C_SSHORT; break;
      case SQL_TYPE_DATE: target = SQL_C_TYPE_DATE; break;
      case SQL_TYPE_TIME: target = SQL_C_TYPE_TIME; break;
      case SQL_TYPE_TIMESTAMP: target = SQL_C_TYPE_TIMESTAMP; break;
      default: target = SQL_C_CHAR; break;
    }
  }
  // Writes a value of fixed length. The capacity is not consulted, as ODBC ignores it for such
  // types, so the type that a call below casts to decides how many bytes are written and must be
  // the one that the C type names. memcpy is used because the application's buffer need not be
  // aligned.
  const auto fixed = [&](auto value) {
    if (buffer != nullptr) std::memcpy(buffer, &value, sizeof value);
    if (indicator != nullptr) *indicator = sizeof value;
    return SQL_SUCCESS;
  };
  // The cells whose date fields can be read. kDbTypeDate is left out because its value is in the
  // number field, so asking for such a cell as a date structure is refused with 07006.
  const bool isDate = cell.type == kDbTypeDbDate || cell.type == kDbTypeDbTimestamp || cell.type == kDbTypeDbTime;
  switch (target) {
    case SQL_C_CHAR:
    case SQL_C_BINARY:
    case SQL_C_WCHAR: {
      // All three text forms are first turned into a plain run of bytes. Offsets, lengths and the
      // indicator below therefore count bytes, for wide text too.
      const std::string text = cellText(cell);
      const bool wide = target == SQL_C_WCHAR;
      std::string bytes;
      if (wide) {
        const std::u16string w = wideOf(text);
        bytes.assign(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(char16_t));
      } else if (target == SQL_C_CHAR) {
        bytes = narrowOf(text);
      } else {
        bytes = text;
      }
      // Reading "abcdef" as SQL_C_CHAR with capacity 4 takes three calls. The first hands out
      // "abc", sets the indicator to 6 and the offset to 3, and warns with 01004. The second hands
      // out "def" with the indicator at 3 and succeeds. The third finds the offset at 6 and
      // returns SQL_NO_DATA.
      const size_t from = offset != nullptr ? *offset : 0;
      // An offset of 0 is let through even when there are no bytes, so that an empty text is
      // delivered once. The offset is then set to 1 further down, which is past the end of an
      // empty text and ends the reading on the next call.
      if (offset != nullptr && from > 0 && from >= bytes.size()) return SQL_NO_DATA;
      // The offset can be larger than the text, so it is capped first: the subtraction is unsigned
      // and would wrap to a huge length.
      const size_t left = bytes.size() - std::min(from, bytes.size());
      const size_t unit = wide ? sizeof(char16_t) : 1;
      // The indicator tells what was left before this part and not what was copied, so an
      // application can size its buffer from the first answer.
      if (indicator != nullptr) *indicator = static_cast<SQLLEN>(left);
      size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
      // Takes the room for the closing zero off and rounds down to whole characters. With capacity
      // 7 and wide text this is (7 - 2) / 2 * 2 = 4 bytes, so two characters and their zero are
      // written and a character is never split between two parts.
      room = room >= unit ? (room - unit) / unit * unit : 0;
      // Binary data has no closing zero, so the whole capacity can be filled.
      if (target == SQL_C_BINARY) room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
      const size_t n = std::min(room, left);
      if (buffer != nullptr && capacity > 0) {
        std::memcpy(buffer, bytes.data() + from, n);
        if (target != SQL_C_BINARY) std::memset(static_cast<char*>(buffer) + n, 0, unit);
      }
      // The offset moves on by the bytes counted for this part and leaves out the closing zero, so
      // the next part starts exactly where this one ended. Bound columns pass no offset and are
      // converted from the start each time.
      if (offset != nullptr) *offset = from + n;
      if (n < left) return s.warn("01004", "String data, right truncated");
      if (offset != nullptr && left == 0 && from == 0) *offset = 1;  // an empty text is handed out once
      return SQL_SUCCESS;
    }
    // Every number passes through a double before it is cast to the C type, so a cell of 2.9 read
    // as SQL_C_SLONG gives 2: the fraction is cut off and not rounded, and no warning is recorded.
    case SQL_C_DOUBLE: return fixed(cellNumber(cell));
    case SQL_C_FLOAT: return fixed(static_cast<float>(cellNumber(cell)));
    case SQL_C_LONG:
    case SQL_C_SLONG: return fixed(static_cast<SQLINTEGER>(cellNumber(cell)));
    case SQL_C_ULONG: return fixed(static_cast<SQLUINTEGER>(cellNumber(cell)));
    case SQL_C_SHORT:
    case SQL_C_SSHORT: return fixed(static_cast<SQLSMALLINT>(cellNumber(cell)));
    case SQL_C_USHORT: return fixed(static_cast<SQLUSMALLINT>(cellNumber(cell)));
    case SQL_C_SBIGINT: return fixed(static_cast<SQLBIGINT>(cellNumber(cell)));
    case SQL_C_UBIGINT: return fixed(static_cast<SQLUBIGINT>(cellNumber(cell)));
    case SQL_C_BIT:
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT: return fixed(static_cast<SQLCHAR>(cellNumber(cell)));
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE: {
      // Any of the three date kinds is accepted by each of the date targets, so a timestamp cell
      // can also be read as its date alone or its time alone.
      if (!isDate) return s.fail("07006", "Restricted data type attribute violation");
      SQL_DATE_STRUCT d{static_cast<SQLSMALLINT>(cell.date.year), static_cast<SQLUSMALLINT>(cell.date.month),
                        static_cast<SQLUSMALLINT>(cell.date.day)};
      return fixed(d);
    }
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME: {
      if (!isDate) return s.fail("07006", "Restricted data type attribute violation");
      SQL_TIME_STRUCT t{static_cast<SQLUSMALLINT>(cell.date.hour), static_cast<SQLUSMALLINT>(cell.date.minute),
                        static_cast<SQLUSMALLINT>(cell.date.second)};
      return fixed(t);
    }
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: {
      if (!isDate) return s.fail("07006", "Restricted data type attribute violation");
      // The last member, the fraction of a second, is set to 0, since the cell's fields are only
      // copied down to the second.
      SQL_TIMESTAMP_STRUCT t{static_cast<SQLSMALLINT>(cell.date.year), static_cast<SQLUSMALLINT>(cell.date.month),
                             static_cast<SQLUSMALLINT>(cell.date.day),  static_cast<SQLUSMALLINT>(cell.date.hour),
                             static_cast<SQLUSMALLINT>(cell.date.minute), static_cast<SQLUSMALLINT>(cell.date.second),
                             0};
      return fixed(t);
    }
    default: return s.fail("HYC00", "Optional feature not implemented: C type " + std::to_string(target));
  }
}

// The columns of a rowset as ODBC describes them, from what the provider
// says of them.
std::vector<OdbcColumn> describedColumns(Rowset& rowset) {
  // Shared by openResult and listColumns, so SQLColumns reports the same types, sizes and digits
  // as SQLDescribeCol does once the table is opened.
  std::vector<ColumnInfo> info;
  (void)rowset.getColumnInfo(info);
  std::vector<OdbcColumn> columns;
  for (const ColumnInfo& c : info) {
    OdbcColumn column;
    column.name = c.name;
    column.cellType = c.type;
    column.sqlType = sqlTypeOf(c.type);
    column.size = sizeOf(column.sqlType, c.size);
    // Only doubles report digits. Timestamps get 0, as the converted structure has no fraction
    // either.
    column.digits = column.sqlType == SQL_DOUBLE ? 15 : 0;
    columns.push_back(column);
  }
  return columns;
}

// Opens the rowset as the statement's result set, its columns as the
// provider describes them.
void openResult(Statement& s, ObjectPtr<Rowset> rowset) {
  // The column descriptions and the row count are read through the rowset before it is moved into
  // the statement, since the parameter must not be used after that. The open flag comes last: the
  // other calls test it before they look at columns or rows.
  s.close();
  s.columns = describedColumns(*rowset.get());
  (void)rowset->getRowCount(s.rows);
  s.rowset = std::move(rowset);
  s.open = true;
}

// Tells faults in the command text from other failures by pieces of the provider's message, as the
// result code is not used for this. The match is exact in case. A message reworded in the provider
// would silently move from SQLSTATE 42000 to HY000, so this list has to follow the provider's
// texts.
bool isCommandFault(std::string_view message) {
  for (const char* shape : {"keyword", "did not specify", "specified a blank", "is not a valid", "Date filter",
                            "Only start date", "Command text is too long."}) {
    if (message.find(shape) != std::string_view::npos) return true;
  }
  return false;
}

// Runs a command text through the session into `rowset`; SQLCancel from
// another thread stops it.
SQLRETURN runCommand(Statement& s, const std::string& text, ObjectPtr<Rowset>& rowset) {
  // Creates a fresh command for each run and leaves the statement's result set alone, which lets
  // listColumns run many commands before it opens its own result. The caller owns the rowset.
  // Failures are already recorded on the statement, so a caller only passes the return code on.
  if (!s.connection.session) return s.fail("08003", "Connection not open");
  ObjectPtr<CommandText> command;
  if (platform::comFailed(s.connection.session->createCommand(nullptr, kIidCommandText, command.putVoid())))
    return s.fail("HY000", errorDescription("Could not create a command."));
  if (command->setCommandText(kDbGuidDefault, text.c_str()) != platform::kComOk)
    return s.fail("42000", "Command text is too long.");
  // Drops messages of earlier calls, so that the description read after execute belongs to this
  // command.
  platform::comClearErrorInfo();
  int64_t affected = 0;
  {
    // Publishes the command for SQLCancel. The lock is held only while the pointer is set, not
    // during execute; otherwise a cancelling thread would wait until the command had ended by
    // itself.
    const std::lock_guard<std::mutex> lock(s.runningLock);
    s.running = command.get();
  }
  const ComResult result = command->execute(nullptr, kIidRowset, &affected, rowset.putVoid());
  {
    // The pointer is withdrawn while the command is still held by the local variable above. As
    // SQLCancel uses the pointer under the same lock, it can never reach a command that has been
    // released.
    const std::lock_guard<std::mutex> lock(s.runningLock);
    s.running = nullptr;
  }
  // Tested before the general failure case so that a cancelled command gets HY008, the state an
  // application waits for after SQLCancel, and not a general error with whatever text was left
  // behind.
  if (result == tamrix::oledb::kDbCanceled) {
    platform::comClearErrorInfo();
    return s.fail("HY008", "Operation canceled");
  }
  if (platform::comFailed(result)) {
    const std::string message = errorDescription("The command failed.");
    return s.fail(isCommandFault(message) ? "42000" : "HY000", message);
  }
  return SQL_SUCCESS;
}

// The previous result is closed before the command runs, so it is gone even if the new command
// then fails. The new result is opened only after success.
SQLRETURN executeText(Statement& s, const std::string& text) {
  s.close();
  ObjectPtr<Rowset> rowset;
  const SQLRETURN ran = runCommand(s, text, rowset);
  if (ran != SQL_SUCCESS) return ran;
  openResult(s, std::move(rowset));
  return SQL_SUCCESS;
}

// A catalog function's result: the schema rowset with its columns renamed
// to ODBC's and some always NULL.
SQLRETURN openSchema(Statement& s, const Guid& schema, std::vector<Variant> restrictions,
                     std::initializer_list<std::pair<const char*, int32_t>> columns, SQLSMALLINT overrideType = 0) {
  // Does the work of the catalog calls that can be answered straight from a schema rowset. Each
  // pair gives an ODBC column name and the rowset column to read it from, with -1 for a column the
  // provider lacks. The names and the source map are appended to the statement's lists, so the
  // earlier result has to be closed first.
  s.close();
  if (!s.connection.session) return s.fail("08003", "Connection not open");
  ObjectPtr<DbSchemaRowset> schemas = s.connection.session.query<DbSchemaRowset>(kIidDbSchemaRowset);
  ObjectPtr<Rowset> rowset;
  platform::comClearErrorInfo();
  const ComResult result = schemas->getRowset(nullptr, schema, restrictions, {}, kIidRowset, rowset.putVoid());
  // The restrictions are released before the result is examined, so the empty, the failed and the
  // successful path below need no clean-up of their own.
  for (Variant& v : restrictions) (void)platform::variantClear(v);
  std::vector<ColumnInfo> info;
  if (result == kDbNoTable) {
    // No fetchable object: an empty result, as ODBC catalog functions give.
    s.open = true;
    // Even an empty result needs its columns, as applications call SQLNumResultCols and
    // SQLDescribeCol before they fetch. With no rowset to ask for types, each one is described as
    // text of 128 characters.
    for (const auto& [name, source] : columns) s.columns.push_back({name, SQL_VARCHAR, 128, 0, kDbTypeStr});
    s.sourceColumn.assign(s.columns.size(), -1);
    return SQL_SUCCESS;
  }
  if (platform::comFailed(result)) return s.fail("HY000", errorDescription("The schema could not be read."));
  (void)rowset->getColumnInfo(info);
  for (const auto& [name, source] : columns) {
    OdbcColumn column;
    column.name = name;
    // A column with a source takes its type from the rowset. 128 is the size given to text columns
    // here, the same limit that SQLGetInfo reports for identifier lengths.
    if (source >= 0 && source < static_cast<int32_t>(info.size())) {
      column.cellType = info[static_cast<size_t>(source)].type;
      column.sqlType = sqlTypeOf(column.cellType);
      column.size = sizeOf(column.sqlType, 128);
    } else {
      column.sqlType = overrideType != 0 ? overrideType : SQL_VARCHAR;
      column.size = 128;
    }
    s.columns.push_back(column);
    // Pushed together with the column, so sourceColumn[k] always belongs to columns[k]; readCell
    // relies on the two lists having the same order.
    s.sourceColumn.push_back(source);
  }
  (void)rowset->getRowCount(s.rows);
  s.rowset = std::move(rowset);
  s.open = true;
  return SQL_SUCCESS;
}

// The SQL LIKE pattern of the catalog functions ("%" any run, "_" one
// character, "\" escapes), compared without regard to case.
bool likeMatches(std::string_view text, std::string_view pattern) {
  // The pattern has to cover the whole text. Each step takes off the front of the pattern and what
  // it matched of the text, and calls itself for the rest, so an empty pattern fits an empty text
  // only.
  if (pattern.empty()) return text.empty();
  // Tried before the test for an empty text, so that "ab%" also matches "ab". For "a%c" against
  // "abc" the wildcard first tries to stand for nothing, which leaves "bc" and fails, then for
  // "b", which leaves "c" and matches.
  if (pattern.front() == '%') {
    for (size_t i = 0; i <= text.size(); ++i) {
      if (likeMatches(text.substr(i), pattern.substr(1))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  // After a backslash the next character counts as itself: "A\_B" matches "A_B" but not "AXB". A
  // backslash that ends the pattern has nothing to escape and is compared like any other character
  // below.
  if (pattern.front() == '\\' && pattern.size() > 1) {
    return textchars::asciiLower(pattern[1]) == textchars::asciiLower(text[0]) &&
           likeMatches(text.substr(1), pattern.substr(2));
  }
  if (pattern.front() != '_' &&
      textchars::asciiLower(pattern.front()) != textchars::asciiLower(text[0]))
    return false;
  return likeMatches(text.substr(1), pattern.substr(1));
}

// Whether a search pattern of a catalog call can match an object's name:
// its wildcards ("%", "_") stand for name characters, an escaped character
// (after a backslash) for itself.
bool isValidNameSearchPattern(std::string_view pattern) {
  // Turns the pattern into one sample name and lets the rule for object names judge it. "ab\_c%"
  // becomes "ab_cA", is put in upper case as "AB_CA" and is then checked. This refuses a pattern
  // that no object name could fit before the provider is asked.
  std::string name;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      name += pattern[++i];
    } else {
      name += pattern[i] == '%' || pattern[i] == '_' ? 'A' : pattern[i];
    }
  }
  return isValidObjectName(asciiUpperCopy(name));
}

// Whether a name is one a catalog call's search pattern selects: an empty
// pattern or "%" selects every name, as SQLTables takes it.
bool selectedBy(std::string_view name, std::string_view pattern) {
  // The test for an empty pattern cannot be dropped, since likeMatches lets an empty pattern match
  // nothing but an empty name. Callers also use this with an empty name, to ask whether a pattern
  // selects everything.
  return pattern.empty() || pattern == "%" || likeMatches(name, pattern);
}

// Sets the connection's values on the data source by their property names.
SQLRETURN applySettings(Connection& c, const ConnectionString& settings) {
  // Works in three steps: ask the provider for its initialisation properties, turn each setting
  // whose key equals a property's description into a value, and set them all in one call. It has
  // to run before initialize().
  ObjectPtr<DbProperties> props = c.source.query<DbProperties>(kIidDbProperties);
  std::vector<PropertyInfoSet> infos;
  const PropertyIdSet all[] = {{kPropSetDbInit, {}}};
  (void)props->getPropertyInfo(all, infos);
  PropertySet set{kPropSetDbInit, {}};
  for (const auto& [key, value] : settings.entries()) {
    const PropertyInfo* found = nullptr;
    for (const PropertyInfo& info : infos[0].infos) {
      if (asciiEqualsNoCase(info.description, key)) found = &info;
    }
    // A key that names no initialisation property is passed over without an error, so a connection
    // string can hold keys that are used elsewhere.
    if (found == nullptr) continue;
    Property p;
    p.id = found->id;
    p.options = kPropOptionsOptional;
    const std::string lower = asciiLowerCopy(value);
    // The words true, yes, false and no become a real boolean in any case of letters, but only for
    // a boolean property. Any other value is sent as text, and it is left to the provider to
    // accept or refuse it.
    if (found->type == platform::kVtBool && (lower == "true" || lower == "yes" || lower == "false" || lower == "no")) {
      p.value = platform::variantOfBool(lower == "true" || lower == "yes");
    } else {
      p.value = platform::variantOfText(value);
    }
    set.properties.push_back(p);
  }
  std::vector<PropertySet> sets{set};
  const ComResult result = props->setProperties(sets);
  // The statuses are written into the vector that was passed, not into the set it was copied from,
  // so the refused ids are collected from there, and before the sets are cleared. Two refused
  // properties with ids 12 and 34 would be listed as "12, 34".
  std::string refused;
  for (const Property& p : sets[0].properties) {
    if (p.status != PropStatus::kOk) refused += (refused.empty() ? "" : ", ") + std::to_string(p.id);
  }
  clearPropertySets(sets);
  // Anything but full success is refused, so a result that reports only some properties as set
  // also fails the connect.
  if (result != platform::kComOk) return c.fail("HY024", "Invalid connection value (property " + refused + ")");
  return SQL_SUCCESS;
}

// Takes a connection from nothing to an open session: load the provider, get its class factory,
// make the data source, set the properties, initialise, choose the catalog, create the session.
// The settings come by value, so driverConnect can still write its own copy out afterwards. Once
// the data source exists, each failing step drops it again, so that a failed connect leaves
// nothing half open on the handle.
SQLRETURN connectWith(Connection& c, ConnectionString settings) {
  void* library = providerLibrary();
  const auto entry = library == nullptr ? nullptr
                                        : reinterpret_cast<platform::ClassObjectEntry>(
                                              platform::sharedLibrarySymbol(library, platform::kClassObjectExport));
  // A library that could not be loaded and one without the class object export end in the same
  // error, since providerLibrary gives no reason for a failure.
  if (entry == nullptr) return c.fail("IM003", "The Tamrix data provider could not be loaded");
  ObjectPtr<platform::ClassFactory> factory;
  if (platform::comFailed(entry(&kClsidTamrixProv, &platform::kIidClassFactory, factory.putVoid())))
    return c.fail("IM003", "The Tamrix data provider has no data source");
  if (platform::comFailed(factory->createInstance(nullptr, kIidDbInitialize, c.source.putVoid())))
    return c.fail("HY001", "The data source could not be made");
  const SQLRETURN applied = applySettings(c, settings);
  if (applied != SQL_SUCCESS) {
    c.source.reset();
    return applied;
  }
  // Setting properties may have left messages behind; they must not be mistaken for the reason why
  // initialize() fails.
  platform::comClearErrorInfo();
  if (platform::comFailed(c.source->initialize())) {
    // The message is fetched before the data source is released, so that nothing the release does
    // can replace it.
    const std::string message = errorDescription("Initialize failed.");
    c.source.reset();
    return c.fail("08001", message);
  }
  // The current catalog belongs to another property set than the connection values, and it is set
  // only after initialize(). The outcome is not checked, so a catalog that is refused does not
  // fail the connect.
  if (const auto catalog = settings.value("Catalog"); catalog && !catalog->empty()) {
    ObjectPtr<DbProperties> props = c.source.query<DbProperties>(kIidDbProperties);
    Property p;
    p.id = kPropCurrentCatalog;
    p.value = platform::variantOfText(*catalog);
    std::vector<PropertySet> sets{PropertySet{kPropSetDataSource, {p}}};
    (void)props->setProperties(sets);
    clearPropertySets(sets);
  }
  ObjectPtr<DbCreateSession> create = c.source.query<DbCreateSession>(kIidDbCreateSession);
  // Created last, because the session is what the statements test to see whether the connection is
  // open.
  if (platform::comFailed(create->createSession(nullptr, kIidDbCreateCommand, c.session.putVoid()))) {
    const std::string message = errorDescription("Could not create session.");
    c.source.reset();
    return c.fail("08001", message);
  }
  // Kept for SQLGetInfo, which gives it as the database name. It is set only when everything
  // before has succeeded.
  c.path = settings.value("Path").value_or("");
  return SQL_SUCCESS;
}

// Asks the user for the connection values on the provider's sheet.
bool promptForSettings(ConnectionString& settings) {
  // Returns false both when the provider has no sheet to show and when the sheet ends with
  // anything but OK. The settings are changed only after an OK.
  void* library = providerLibrary();
  const auto edit = library == nullptr ? nullptr
                                       : reinterpret_cast<EditConnectionPropertiesEntry>(
                                             platform::sharedLibrarySymbol(library, kEditConnectionPropertiesExport));
  if (edit == nullptr) return false;
  ObjectPtr<MemoryPropertyBag> bag = ObjectPtr<MemoryPropertyBag>::adopt(MemoryPropertyBag::create());
  // Every setting is put into the bag, so the sheet opens with the values that the connection
  // string or the data source already gave.
  for (const auto& [key, value] : settings.entries()) {
    Variant v = platform::variantOfText(value);
    (void)bag->write(key.c_str(), v);
    (void)platform::variantClear(v);
  }
  if (edit(bag.get()) != platform::kComOk) return false;
  // Only these names are read back; the sheet cannot change other settings such as the server or
  // the password. A name that is missing from the bag leaves the setting as it was.
  for (const char* name : {"Path", "Include ID Series", "Object Types", "Max Objects", "Max Rows", "Timeout"}) {
    if (bag->find(name) != nullptr) settings.set(name, bag->text(name));
  }
  return true;
}

// The lock of the provider objects that calls on a handle reach: one for
// the whole process, since the engine under every connection shares its
// state (two connections read through it at once lost rows and crashed);
// none for the environment.
std::mutex& providerLock() {
  // A static inside the function is created at first use, so it does not depend on the order in
  // which the library's globals are initialised.
  static std::mutex lock;
  return lock;
}
// The overload is picked by the handle's class. The null pointer tells onHandle to go without the
// lock; freeHandle does not test for it and can therefore be used for connections and statements
// only.
std::mutex* providerLockOf(Environment&) { return nullptr; }
std::mutex* providerLockOf(Connection&) { return &providerLock(); }
std::mutex* providerLockOf(Statement&) { return &providerLock(); }

// Refuses a call on a handle that another thread's call keeps busy. Its
// record joins those of the running call, which it must not clear.
SQLRETURN refuseBusy(Handle& h) {
  h.record("HY010", "Function sequence error: the handle is busy");
  return SQL_ERROR;
}

// Runs a call on a handle: a second thread's call on a busy handle is
// refused at once, the handle's diagnostics are cleared, and the call then
// waits for any other call on the same connection to end before it
// reaches the provider.
template <class H, class F>
SQLRETURN onHandle(SQLHANDLE handle, F&& call) {
  // The locks are taken in a fixed order, the handle's first and the provider's second, and the
  // first is only tried and never waited for, so two calls cannot block each other for ever. The
  // provider's lock is held until the call returns, so a long command on one connection delays the
  // calls on every other. A call must not come back here for the same handle, because the mutexes
  // are not recursive.
  if (handle == nullptr) return SQL_INVALID_HANDLE;
  H& h = *static_cast<H*>(handle);
  const std::unique_lock<std::mutex> busy(h.busy, std::try_to_lock);
  // Tested before the diagnostics are cleared: they still belong to the call that is running.
  if (!busy.owns_lock()) return refuseBusy(h);
  h.clearDiagnostics();
  std::unique_lock<std::mutex> provider;
  if (std::mutex* lock = providerLockOf(h)) provider = std::unique_lock<std::mutex>(*lock);
  return call(h);
}

// Frees a connection or statement handle unless a call keeps it busy; what
// it holds of the provider is released under the connection's lock.
template <class H>
SQLRETURN freeHandle(H* h) {
  {
    const std::unique_lock<std::mutex> busy(h->busy, std::try_to_lock);
    if (!busy.owns_lock()) return refuseBusy(*h);
    const std::lock_guard<std::mutex> provider(*providerLockOf(*h));
    h->releaseProvider();
  }
  // The inner block has ended by now and both locks are released. The handle's own mutex is part
  // of the object, so it must not be locked when the object is deleted.
  delete h;
  return SQL_SUCCESS;
}

}  // namespace
}  // namespace tamrix::oledb::odbc

using namespace tamrix::oledb::odbc;
using tamrix::oledb::Cell;
using tamrix::oledb::ConnectionString;

// The driver manager finds the entry points by their plain C names. The attribute keeps them
// exported even when the library is built with hidden symbols.
#define TAMRIX_ODBC_EXPORT extern "C" __attribute__((visibility("default")))

// The output is set to null before the type is examined, so a failed call never leaves an old
// handle value behind for the application to use.
TAMRIX_ODBC_EXPORT SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  if (output == nullptr) return SQL_ERROR;
  *output = nullptr;
  switch (type) {
    // Every connection needs an environment first, so the runtime is initialised here, before any
    // provider object can be made.
    case SQL_HANDLE_ENV:
      (void)tamrix::platform::comInitialise();
      *output = new Environment;
      return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
      if (input == nullptr) return SQL_INVALID_HANDLE;
      *output = new Connection(*static_cast<Environment*>(input));
      return SQL_SUCCESS;
    // The statement does not copy its connection but reaches the session through it at every call,
    // so a connection has to outlive its statements.
    case SQL_HANDLE_STMT:
      if (input == nullptr) return SQL_INVALID_HANDLE;
      *output = new Statement(*static_cast<Connection*>(input));
      return SQL_SUCCESS;
    default: return SQL_ERROR;
  }
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  if (handle == nullptr) return SQL_INVALID_HANDLE;
  switch (type) {
    // An environment holds nothing of the provider and has no provider lock, so it does not go
    // through freeHandle, which needs that lock.
    case SQL_HANDLE_ENV: delete static_cast<Environment*>(handle); return SQL_SUCCESS;
    case SQL_HANDLE_DBC: return freeHandle(static_cast<Connection*>(handle));
    case SQL_HANDLE_STMT: return freeHandle(static_cast<Statement*>(handle));
    default: return SQL_ERROR;
  }
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return onHandle<Environment>(env, [&](Environment& e) -> SQLRETURN {
    // The version is passed as the pointer's own value and not as an address to read from. Other
    // attributes are accepted and not kept; SQLGetEnvAttr answers 0 for them.
    if (attribute == SQL_ATTR_ODBC_VERSION) e.odbcVersion = static_cast<SQLINTEGER>(reinterpret_cast<intptr_t>(value));
    return SQL_SUCCESS;
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                           SQLINTEGER* length) {
  return onHandle<Environment>(env, [&](Environment& e) -> SQLRETURN {
    SQLINTEGER answer = attribute == SQL_ATTR_ODBC_VERSION ? e.odbcVersion : 0;
    if (value != nullptr) std::memcpy(value, &answer, sizeof answer);
    if (length != nullptr) *length = sizeof answer;
    return SQL_SUCCESS;
  });
}

namespace {

// The keys of a data source in odbc.ini, under the provider's names.
constexpr const char* kDataSourceKeys[] = {"Path",    "Type",    "Server",           "Username",
                                           "Password", "Max Rows", "Max Objects",     "Timeout",
                                           "Include ID Series", "Object Types", "Catalog"};

// A data source's value of a key from odbc.ini (a UTF-8 file), when it has one.
std::optional<std::string> dataSourceValue(const std::string& dsn, const char* key) {
  // A value must fit in 1024 bytes with its closing zero. strnlen below keeps the view inside the
  // buffer even if no zero was written.
  char value[1024] = {};
  if (SQLGetPrivateProfileString(dsn.c_str(), key, "", value, sizeof value, "odbc.ini") <= 0) return std::nullopt;
  return tamrix::platform::programTextOfUtf8(std::string_view(value, strnlen(value, sizeof value)));
}

// Connects from odbc.ini alone. The password comes twice: the pointer shows whether the
// application gave one at all, and the text is its converted form.
SQLRETURN connectToDataSource(SQLHDBC dbc, const std::string& name, const SQLPOINTER password,
                              const std::string& passwordText) {
  return onHandle<Connection>(dbc, [&](Connection& c) -> SQLRETURN {
    ConnectionString settings;
    for (const char* key : kDataSourceKeys) {
      if (const auto value = dataSourceValue(name, key)) settings.set(key, *value);
    }
    // Set after the file's values, so a password given in the call replaces the stored one. A null
    // pointer leaves the stored one in force, while an empty password that was given does replace
    // it.
    if (password != nullptr) settings.set("Password", passwordText);
    return connectWith(c, std::move(settings));
  });
}

SQLRETURN driverConnect(SQLHDBC dbc, const std::string& in, SQLPOINTER out, SQLSMALLINT outCapacity,
                        SQLSMALLINT* outLength, SQLUSMALLINT completion, bool wide) {
  // The work behind SQLDriverConnect in both widths: read the string, fill gaps from the data
  // source, ask the user if the path is still missing, connect, and give the completed string
  // back.
  return onHandle<Connection>(dbc, [&](Connection& c) -> SQLRETURN {
    std::optional<ConnectionString> settings = ConnectionString::parse(in);
    if (!settings) return c.fail("HY000", "The connection string cannot be read");
    // The data source is read only when the string has no Path of its own. A key already in the
    // string wins over odbc.ini: with "DSN=x;Timeout=5" the timeout stays 5 whatever the file
    // says.
    if (const auto dsn = settings->value("DSN"); dsn && !settings->value("Path")) {
      for (const char* key : kDataSourceKeys) {
        if (settings->value(key)) continue;
        if (const auto value = dataSourceValue(*dsn, key)) settings->set(key, *value);
      }
    }
    // A sheet can be shown only in a graphical session, which one of the two variables indicates.
    // Without one the prompt is skipped and the connect goes on, so a missing path is then left
    // for the provider to judge.
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (completion != SQL_DRIVER_NOPROMPT && display && settings->value("Path").value_or("").empty()) {
      // ODBC's answer for a dialog that the user cancelled; no diagnostic is recorded.
      if (!promptForSettings(*settings)) return SQL_NO_DATA;
    }
    const SQLRETURN connected = connectWith(c, *settings);
    if (!SQL_SUCCEEDED(connected)) return connected;
    // The completed text never carries the password back.
    if (putSmallText(settings->text(false), out, outCapacity, outLength, wide, true))
      return c.warn("01004", "String data, right truncated");
    return SQL_SUCCESS;
  });
}

}  // namespace

TAMRIX_ODBC_EXPORT SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR*, SQLSMALLINT,
                                        SQLCHAR* password, SQLSMALLINT passwordLength) {
  return connectToDataSource(dbc, textArgument(dsn, dsnLength), password, textArgument(password, passwordLength));
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLConnectW(SQLHDBC dbc, SQLWCHAR* dsn, SQLSMALLINT dsnLength, SQLWCHAR*, SQLSMALLINT,
                                         SQLWCHAR* password, SQLSMALLINT passwordLength) {
  return connectToDataSource(dbc, wideArgument(dsn, dsnLength), password, wideArgument(password, passwordLength));
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                              SQLSMALLINT outCapacity, SQLSMALLINT* outLength,
                                              SQLUSMALLINT completion) {
  return driverConnect(dbc, textArgument(in, inLength), out, outCapacity, outLength, completion, false);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLDriverConnectW(SQLHDBC dbc, SQLHWND, SQLWCHAR* in, SQLSMALLINT inLength,
                                               SQLWCHAR* out, SQLSMALLINT outCapacity, SQLSMALLINT* outLength,
                                               SQLUSMALLINT completion) {
  return driverConnect(dbc, wideArgument(in, inLength), out, outCapacity, outLength, completion, true);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLDisconnect(SQLHDBC dbc) {
  // Releases the provider's objects and keeps the handle, so the application can connect again
  // with it or free it.
  return onHandle<Connection>(dbc, [&](Connection& c) -> SQLRETURN {
    c.releaseProvider();
    return SQL_SUCCESS;
  });
}

namespace {

SQLRETURN getInfo(SQLHDBC dbc, SQLUSMALLINT item, SQLPOINTER value, SQLSMALLINT capacity, SQLSMALLINT* length,
                  bool wide) {
  return onHandle<Connection>(dbc, [&](Connection& c) -> SQLRETURN {
    // Text answers share this path: a text cut to the buffer gives a warning and not an error, and
    // the application still gets the part that fits.
    const auto text = [&](std::string_view t) {
      return putSmallText(t, value, capacity, length, wide) ? c.warn("01004", "String data, right truncated")
                                                            : SQL_SUCCESS;
    };
    // Copies exactly as many bytes as the argument's type has and does not look at the capacity.
    // The casts in the list below are therefore part of the answer: ODBC fixes for each item
    // whether it is 16 or 32 bits wide, and the wrong width would leave half of the application's
    // variable unset or write past it.
    const auto number = [&](auto n) {
      if (value != nullptr) std::memcpy(value, &n, sizeof n);
      if (length != nullptr) *length = sizeof n;
      return SQL_SUCCESS;
    };
    switch (item) {
      case SQL_DRIVER_NAME: return text(kDriverName);
      case SQL_DRIVER_VER: return text("01.00.0000");
      case SQL_DRIVER_ODBC_VER: return text("03.00");
      case SQL_ODBC_VER: return text("03.00");
      case SQL_DBMS_NAME: return text("Tamrix");
      case SQL_DBMS_VER: return text("01.00.0000");
      case SQL_DATA_SOURCE_NAME: return text("");
      case SQL_DATABASE_NAME: return text(c.path);
      case SQL_SERVER_NAME: return text("");
      case SQL_USER_NAME: return text("");
      case SQL_DATA_SOURCE_READ_ONLY: return text("Y");
      case SQL_ACCESSIBLE_TABLES: return text("Y");
      case SQL_IDENTIFIER_QUOTE_CHAR: return text("\"");
      case SQL_SEARCH_PATTERN_ESCAPE: return text("\\");
      case SQL_CATALOG_NAME_SEPARATOR: return text(".");
      case SQL_CATALOG_TERM: return text("page");
      case SQL_SCHEMA_TERM: return text("");
      case SQL_TABLE_TERM: return text("object");
      case SQL_CATALOG_NAME: return text("Y");
      case SQL_MULT_RESULT_SETS: return text("N");
      case SQL_NEED_LONG_DATA_LEN: return text("N");
      case SQL_COLUMN_ALIAS: return text("N");
      case SQL_DESCRIBE_PARAMETER: return text("N");
      case SQL_MAX_COLUMN_NAME_LEN:
      case SQL_MAX_TABLE_NAME_LEN:
      case SQL_MAX_CATALOG_NAME_LEN:
      case SQL_MAX_SCHEMA_NAME_LEN:
      case SQL_MAX_IDENTIFIER_LEN: return number(static_cast<SQLUSMALLINT>(128));
      // Zero is ODBC's way of saying that there is no fixed limit or that it is not known.
      case SQL_MAX_CONCURRENT_ACTIVITIES:
      case SQL_MAX_DRIVER_CONNECTIONS: return number(static_cast<SQLUSMALLINT>(0));
      case SQL_TXN_CAPABLE: return number(static_cast<SQLUSMALLINT>(SQL_TC_NONE));
      case SQL_CURSOR_COMMIT_BEHAVIOR:
      case SQL_CURSOR_ROLLBACK_BEHAVIOR: return number(static_cast<SQLUSMALLINT>(SQL_CB_PRESERVE));
      // Matches SQLGetData, which reads any column of the current row, bound or not, in any order,
      // and keeps a separate position for each column.
      case SQL_GETDATA_EXTENSIONS: return number(static_cast<SQLUINTEGER>(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER));
      case SQL_ODBC_INTERFACE_CONFORMANCE: return number(static_cast<SQLUINTEGER>(SQL_OIC_CORE));
      case SQL_SCROLL_OPTIONS: return number(static_cast<SQLUINTEGER>(SQL_SO_FORWARD_ONLY));
      case SQL_ASYNC_MODE: return number(static_cast<SQLUINTEGER>(SQL_AM_NONE));
      case SQL_CATALOG_USAGE: return number(static_cast<SQLUINTEGER>(0));
      case SQL_SQL_CONFORMANCE: return number(static_cast<SQLUINTEGER>(0));
      case SQL_DEFAULT_TXN_ISOLATION: return number(static_cast<SQLUINTEGER>(0));
      case SQL_TXN_ISOLATION_OPTION: return number(static_cast<SQLUINTEGER>(0));
      case SQL_NULL_COLLATION: return number(static_cast<SQLUSMALLINT>(SQL_NC_END));
      case SQL_CONCAT_NULL_BEHAVIOR: return number(static_cast<SQLUSMALLINT>(SQL_CB_NULL));
      case SQL_IDENTIFIER_CASE: return number(static_cast<SQLUSMALLINT>(SQL_IC_LOWER));
      // An unknown item is an error and not an empty answer, with the number in the message to
      // show what the application asked for.
      default: return c.fail("HY096", "Information type out of range: " + std::to_string(item));
    }
  });
}

}  // namespace

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT item, SQLPOINTER value, SQLSMALLINT capacity,
                                        SQLSMALLINT* length) {
  return getInfo(dbc, item, value, capacity, length, false);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetInfoW(SQLHDBC dbc, SQLUSMALLINT item, SQLPOINTER value, SQLSMALLINT capacity,
                                         SQLSMALLINT* length) {
  return getInfo(dbc, item, value, capacity, length, true);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return onHandle<Connection>(dbc, [&](Connection& c) -> SQLRETURN {
    const auto v = reinterpret_cast<uintptr_t>(value);
    // Asking for write access is not refused outright: 01S02 tells the application that another
    // value was put in its place, and the connect can go on read only.
    if (attribute == SQL_ATTR_ACCESS_MODE && v != SQL_MODE_READ_ONLY)
      return c.warn("01S02", "Option value changed: the data source is read only");
    return SQL_SUCCESS;  // autocommit and the time-outs are accepted: there is nothing to commit
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                               SQLINTEGER* length) {
  return onHandle<Connection>(dbc, [&](Connection&) -> SQLRETURN {
    // Every answer is a 32-bit number and 0 stands for attributes without a value of their own.
    // Nothing is read from the connection, since SQLSetConnectAttr keeps nothing.
    SQLUINTEGER answer = 0;
    if (attribute == SQL_ATTR_AUTOCOMMIT) answer = SQL_AUTOCOMMIT_ON;
    if (attribute == SQL_ATTR_ACCESS_MODE) answer = SQL_MODE_READ_ONLY;
    if (attribute == SQL_ATTR_TXN_ISOLATION) answer = 0;
    if (value != nullptr) std::memcpy(value, &answer, sizeof answer);
    if (length != nullptr) *length = sizeof answer;
    return SQL_SUCCESS;
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    const auto v = reinterpret_cast<uintptr_t>(value);
    // Values the driver cannot offer are answered with a warning that they were changed. No
    // attribute is stored, which is why SQLGetStmtAttr can answer with constants.
    if (attribute == SQL_ATTR_CURSOR_TYPE && v != SQL_CURSOR_FORWARD_ONLY)
      return s.warn("01S02", "Option value changed: cursors are forward only");
    if (attribute == SQL_ATTR_ROW_ARRAY_SIZE && v != 1)
      return s.warn("01S02", "Option value changed: one row is fetched at a time");
    return SQL_SUCCESS;
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                            SQLINTEGER* length) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    switch (attribute) {
      case SQL_ATTR_APP_ROW_DESC:
      case SQL_ATTR_APP_PARAM_DESC:
      case SQL_ATTR_IMP_ROW_DESC:
      case SQL_ATTR_IMP_PARAM_DESC: {
        // Descriptors are not kept apart from the statement.
        SQLPOINTER self = &s;
        // The statement's own address serves as the descriptor handle. It has to be non-null,
        // because a driver manager may take it for a real handle.
        if (value != nullptr) std::memcpy(value, &self, sizeof self);
        if (length != nullptr) *length = sizeof self;
        return SQL_SUCCESS;
      }
      default: {
        // The answers here are as wide as a pointer on 64-bit platforms, unlike the 32-bit ones
        // for connections. 0 is also the value of SQL_CURSOR_FORWARD_ONLY, so the cursor type
        // needs no line of its own.
        SQLULEN answer = 0;
        if (attribute == SQL_ATTR_ROW_ARRAY_SIZE) answer = 1;
        if (attribute == SQL_ATTR_CONCURRENCY) answer = SQL_CONCUR_READ_ONLY;
        if (value != nullptr) std::memcpy(value, &answer, sizeof answer);
        if (length != nullptr) *length = sizeof answer;
        return SQL_SUCCESS;
      }
    }
  });
}

// No attribute is a text: the wide calls are the same.
TAMRIX_ODBC_EXPORT SQLRETURN SQLSetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                                SQLINTEGER length) {
  return SQLSetConnectAttr(dbc, attribute, value, length);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                                SQLINTEGER capacity, SQLINTEGER* length) {
  return SQLGetConnectAttr(dbc, attribute, value, capacity, length);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLSetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                                             SQLINTEGER length) {
  return SQLSetStmtAttr(stmt, attribute, value, length);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                                             SQLINTEGER capacity, SQLINTEGER* length) {
  return SQLGetStmtAttr(stmt, attribute, value, capacity, length);
}

namespace {

// Only stores the text. The provider sees it for the first time in SQLExecute, so errors in the
// command are reported there and not here.
SQLRETURN prepare(SQLHSTMT stmt, const std::string& text) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    s.close();
    s.prepared = text;
    return SQL_SUCCESS;
  });
}

}  // namespace

TAMRIX_ODBC_EXPORT SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN { return executeText(s, textArgument(text, length)); });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLExecDirectW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER length) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN { return executeText(s, wideArgument(text, length)); });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
  return prepare(stmt, textArgument(text, length));
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLPrepareW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER length) {
  return prepare(stmt, wideArgument(text, length));
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLExecute(SQLHSTMT stmt) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    if (s.prepared.empty()) return s.fail("HY010", "Function sequence error: nothing prepared");
    // The prepared text is passed by reference and executeText closes the statement before using
    // it. Closing must therefore leave s.prepared alone, which is also what allows a statement to
    // be executed again and again.
    return executeText(s, s.prepared);
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    // 0 columns tells an application that there is no result set to fetch; it is not an error.
    if (count != nullptr) *count = static_cast<SQLSMALLINT>(s.open ? s.columns.size() : 0);
    return SQL_SUCCESS;
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLRowCount(SQLHSTMT stmt, SQLLEN* count) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    // Without a result the count is -1, ODBC's value for a count that is not available. A filtered
    // result reports the rows left by the filter and not those of the rowset.
    if (count != nullptr) *count = s.open ? static_cast<SQLLEN>(s.rowFilter.empty() ? s.rows : s.rowFilter.size()) : -1;
    return SQL_SUCCESS;
  });
}

namespace {

SQLRETURN describeColumn(SQLHSTMT stmt, SQLUSMALLINT column, SQLPOINTER name, SQLSMALLINT capacity,
                         SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                         SQLSMALLINT* nullable, bool wide) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    // Columns count from 1. Column 0 would be the bookmark column, which SQLBindCol refuses as
    // well.
    if (!s.open || column < 1 || column > s.columns.size()) return s.fail("07009", "Invalid descriptor index");
    const OdbcColumn& c = s.columns[column - 1];
    if (type != nullptr) *type = c.sqlType;
    if (size != nullptr) *size = c.size;
    if (digits != nullptr) *digits = c.digits;
    if (nullable != nullptr) *nullable = SQL_NULLABLE;
    // The other answers are already written at this point, so they are valid even if the name is
    // cut. The last argument is passed where ODBC counts lengths in characters, here, in
    // driverConnect and in diagnosticRecord; getInfo, columnAttribute and diagnosticField, whose
    // lengths ODBC counts in bytes, leave it out.
    if (putSmallText(c.name, name, capacity, nameLength, wide, true))
      return s.warn("01004", "String data, right truncated");
    return SQL_SUCCESS;
  });
}

SQLRETURN columnAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                          SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* number, bool wide) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    // Answered before the column is checked, because the count belongs to the whole result and
    // applications ask for it with any column number.
    if (field == SQL_DESC_COUNT) {
      if (number != nullptr) *number = static_cast<SQLLEN>(s.columns.size());
      return SQL_SUCCESS;
    }
    if (!s.open || column < 1 || column > s.columns.size()) return s.fail("07009", "Invalid descriptor index");
    const OdbcColumn& c = s.columns[column - 1];
    // Each field is answered either through the number pointer or through the text buffer; the
    // other one is left untouched.
    const auto give = [&](SQLLEN n) {
      if (number != nullptr) *number = n;
      return SQL_SUCCESS;
    };
    const auto say = [&](std::string_view t) {
      return putSmallText(t, text, capacity, length, wide) ? s.warn("01004", "String data, right truncated")
                                                           : SQL_SUCCESS;
    };
    switch (field) {
      case SQL_DESC_NAME:
      case SQL_DESC_LABEL:
      case SQL_COLUMN_NAME:
      case SQL_DESC_BASE_COLUMN_NAME: return say(c.name);
      case SQL_DESC_TYPE_NAME:
      case SQL_DESC_LOCAL_TYPE_NAME: return say(typeName(c.sqlType));
      case SQL_DESC_TABLE_NAME:
      case SQL_DESC_BASE_TABLE_NAME:
      case SQL_DESC_CATALOG_NAME:
      case SQL_DESC_SCHEMA_NAME:
      case SQL_DESC_LITERAL_PREFIX:
      case SQL_DESC_LITERAL_SUFFIX: return say("");
      case SQL_DESC_CONCISE_TYPE: return give(c.sqlType);
      // The general type groups the three date types under SQL_DATETIME, while the concise type
      // above keeps them apart. For other columns the two are equal.
      case SQL_DESC_TYPE: return give(c.sqlType == SQL_TYPE_DATE || c.sqlType == SQL_TYPE_TIME ||
                                              c.sqlType == SQL_TYPE_TIMESTAMP
                                          ? SQL_DATETIME
                                          : c.sqlType);
      case SQL_DESC_LENGTH:
      case SQL_COLUMN_LENGTH:
      case SQL_DESC_OCTET_LENGTH:
      case SQL_DESC_DISPLAY_SIZE:
      case SQL_COLUMN_PRECISION:
      case SQL_DESC_PRECISION: return give(static_cast<SQLLEN>(c.size));
      case SQL_COLUMN_SCALE:
      case SQL_DESC_SCALE: return give(c.digits);
      case SQL_DESC_NULLABLE:
      case SQL_COLUMN_NULLABLE: return give(SQL_NULLABLE);
      case SQL_DESC_UNSIGNED: return give(c.sqlType == SQL_VARCHAR ? SQL_TRUE : SQL_FALSE);
      case SQL_DESC_UPDATABLE: return give(SQL_ATTR_READONLY);
      case SQL_DESC_SEARCHABLE: return give(SQL_PRED_NONE);
      case SQL_DESC_CASE_SENSITIVE:
      case SQL_DESC_AUTO_UNIQUE_VALUE:
      case SQL_DESC_FIXED_PREC_SCALE: return give(SQL_FALSE);
      case SQL_DESC_NUM_PREC_RADIX: return give(precisionRadix(c.sqlType));
      default: return s.fail("HY091", "Invalid descriptor field identifier: " + std::to_string(field));
    }
  });
}

}  // namespace

TAMRIX_ODBC_EXPORT SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT capacity,
                                            SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size,
                                            SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return describeColumn(stmt, column, name, capacity, nameLength, type, size, digits, nullable, false);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLDescribeColW(SQLHSTMT stmt, SQLUSMALLINT column, SQLWCHAR* name,
                                             SQLSMALLINT capacity, SQLSMALLINT* nameLength, SQLSMALLINT* type,
                                             SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return describeColumn(stmt, column, name, capacity, nameLength, type, size, digits, nullable, true);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                             SQLPOINTER text, SQLSMALLINT capacity, SQLSMALLINT* length,
                                             SQLLEN* number) {
  return columnAttribute(stmt, column, field, text, capacity, length, number, false);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLColAttributeW(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                              SQLPOINTER text, SQLSMALLINT capacity, SQLSMALLINT* length,
                                              SQLLEN* number) {
  return columnAttribute(stmt, column, field, text, capacity, length, number, true);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER target,
                                        SQLLEN length, SQLLEN* indicator) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    if (column == 0) return s.fail("07009", "Invalid descriptor index: bookmarks are not supported");
    // Both pointers null removes the binding. With only the target null the column stays bound and
    // each fetch still reports the length or the null through the indicator.
    if (target == nullptr && indicator == nullptr) {
      s.bindings.erase(column);
    } else {
      // Only the addresses are kept, and each later fetch writes through them, so the
      // application's buffers must live until the column is unbound or bound elsewhere. The column
      // is not compared with the result here, since binding is allowed before a command has run.
      s.bindings[column] = Binding{type, target, length, indicator};
    }
    return SQL_SUCCESS;
  });
}

namespace {

// Moves the cursor one row on and fills the bound columns. s.current is negative before the first
// fetch and equal to the row count after the last, and SQLGetData refuses both positions.
SQLRETURN fetchNext(Statement& s) {
  if (!s.open) return s.fail("24000", "Invalid cursor state");
  const int64_t count = s.rowFilter.empty() ? s.rows : static_cast<int64_t>(s.rowFilter.size());
  if (s.current + 1 >= count) {
    // Parks the cursor just behind the last row. With 3 rows it stays at 3 however often the
    // application fetches again, and every such call returns SQL_NO_DATA.
    s.current = count;
    return SQL_NO_DATA;
  }
  ++s.current;
  // The positions of partly read columns belong to the row just left; kept, they would make
  // SQLGetData start in the middle of a new value.
  s.partOffsets.clear();
  SQLRETURN result = SQL_SUCCESS;
  for (const auto& [column, binding] : s.bindings) {
    // Bindings may be left over from a wider result or made before the command ran; those without
    // a column are skipped.
    if (column > s.columns.size()) continue;
    Cell cell;
    if (!readCell(s, column, cell)) return s.fail("HY000", "The cell could not be read");
    const SQLRETURN converted =
        convertCell(s, cell, binding.targetType, binding.target, binding.length, binding.indicator, nullptr);
    // An error ends the row at once, but a cut text does not: the remaining columns are still
    // filled and the warning becomes the result of the whole fetch.
    if (converted == SQL_ERROR) return converted;
    if (converted == SQL_SUCCESS_WITH_INFO) result = converted;
  }
  return result;
}

}  // namespace

TAMRIX_ODBC_EXPORT SQLRETURN SQLFetch(SQLHSTMT stmt) { return onHandle<Statement>(stmt, fetchNext); }

TAMRIX_ODBC_EXPORT SQLRETURN SQLFetchScroll(SQLHSTMT stmt, SQLSMALLINT orientation, SQLLEN) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    // Only forward movement is offered, as SQLGetInfo and SQLSetStmtAttr say too, so
    // SQL_FETCH_NEXT is the same as SQLFetch.
    if (orientation != SQL_FETCH_NEXT) return s.fail("HY106", "Fetch type out of range: cursors are forward only");
    return fetchNext(s);
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER target,
                                        SQLLEN length, SQLLEN* indicator) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    const int64_t count = s.rowFilter.empty() ? s.rows : static_cast<int64_t>(s.rowFilter.size());
    // Refuses a read before the first fetch and after the last row. readCell indexes with
    // s.current unchecked and depends on this.
    if (!s.open || s.current < 0 || s.current >= count) return s.fail("24000", "Invalid cursor state");
    if (column < 1 || column > s.columns.size()) return s.fail("07009", "Invalid descriptor index");
    Cell cell;
    if (!readCell(s, column, cell)) return s.fail("HY000", "The cell could not be read");
    // The first read of a column in a row creates its entry with 0. The reference lets convertCell
    // move the position on directly.
    size_t& offset = s.partOffsets[column];
    // Only the text forms can be read in several parts. A default read counts as one when the
    // column is text, since it is then converted as characters.
    const bool parts = type == SQL_C_CHAR || type == SQL_C_WCHAR || type == SQL_C_BINARY ||
                       (type == SQL_C_DEFAULT && s.columns[column - 1].sqlType == SQL_VARCHAR);
    // For values of fixed length the position is only a flag: 1 means that the value has been
    // handed out, so a second read of the same column gives SQL_NO_DATA.
    if (!parts && offset > 0) return SQL_NO_DATA;
    const SQLRETURN result = convertCell(s, cell, type, target, length, indicator, parts ? &offset : nullptr);
    // Set after success only, so an application whose request was refused can try the same column
    // again with another C type.
    if (!parts && SQL_SUCCEEDED(result)) offset = 1;
    if (cell.isNull && SQL_SUCCEEDED(result)) offset = 1;
    return result;
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLMoreResults(SQLHSTMT stmt) {
  // A command gives a single result set, as SQL_MULT_RESULT_SETS reports, so there is never a next
  // one.
  return onHandle<Statement>(stmt, [](Statement&) -> SQLRETURN { return SQL_NO_DATA; });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLCloseCursor(SQLHSTMT stmt) {
  return onHandle<Statement>(stmt, [](Statement& s) -> SQLRETURN {
    // Closing without an open cursor is an error here, while SQLFreeStmt with SQL_CLOSE does the
    // same work and accepts that case.
    if (!s.open) return s.fail("24000", "Invalid cursor state");
    s.close();
    return SQL_SUCCESS;
  });
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
  // Handled before onHandle, because freeing takes the handle's lock itself and then deletes the
  // handle; done inside the call, it would destroy a locked mutex.
  if (option == SQL_DROP) return SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    // Closing the result and dropping the bindings are separate: after SQL_CLOSE the bound buffers
    // are still used by the next result. Any other option succeeds without effect.
    if (option == SQL_CLOSE) s.close();
    if (option == SQL_UNBIND) s.bindings.clear();
    return SQL_SUCCESS;
  });
}

// Called from another thread while the statement executes: it takes
// neither the statement's nor the provider's lock, which the execution
// holds, and asks the running command to stop; the execution then fails
// with HY008. Without an execution there is nothing to stop.
TAMRIX_ODBC_EXPORT SQLRETURN SQLCancel(SQLHSTMT stmt) {
  if (stmt == nullptr) return SQL_INVALID_HANDLE;
  Statement& s = *static_cast<Statement*>(stmt);
  // Held during cancel() as well, so that runCommand cannot withdraw and release the command while
  // it is being told to stop.
  const std::lock_guard<std::mutex> lock(s.runningLock);
  if (s.running == nullptr) return SQL_SUCCESS;
  if (s.running->cancel() == tamrix::oledb::kDbCantCancel) {
    s.record("HY018", "Server declined cancel request");
    return SQL_ERROR;
  }
  return SQL_SUCCESS;
}

namespace {

SQLRETURN listTables(SQLHSTMT stmt, const std::string& catalogs, const std::string& schemas,
                     const std::string& tables) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    // A catalog of "%" with empty schema and table names is ODBC's special request for the list of
    // catalogs. The result still has all five columns, with a source for the first one only.
    if (catalogs == SQL_ALL_CATALOGS && schemas.empty() && tables.empty()) {
      return openSchema(s, tamrix::oledb::kSchemaCatalogs, {},
                        {{"TABLE_CAT", 0}, {"TABLE_SCHEM", -1}, {"TABLE_NAME", -1}, {"TABLE_TYPE", -1}, {"REMARKS", -1}});
    }
    // The numbers are columns of the provider's table schema; column 4 is skipped because ODBC's
    // result has no place for it. No restriction is passed, so the provider lists every table and
    // the name pattern is applied below.
    const SQLRETURN opened = openSchema(
        s, tamrix::oledb::kSchemaTables, {},
        {{"TABLE_CAT", 0}, {"TABLE_SCHEM", 1}, {"TABLE_NAME", 2}, {"TABLE_TYPE", 3}, {"REMARKS", 5}});
    // A pattern that matches even an empty name, such as "%", selects every table, so the rowset
    // can be used unfiltered. The empty result for a missing table has no rowset and must not be
    // searched.
    if (!SQL_SUCCEEDED(opened) || selectedBy("", tables) || !s.rowset) return opened;
    // Collects the numbers of the matching rows and leaves the rowset as it is; readCell later
    // translates cursor positions through this list. A name that cannot be read counts as no
    // match.
    for (int64_t r = 0; r < s.rows; ++r) {
      Cell name;
      if (s.rowset->getCell(r, 2, name) == tamrix::platform::kComOk && selectedBy(name.text, tables))
        s.rowFilter.push_back(r);
    }
    // An empty filter means "no filter" to fetchNext, SQLGetData and SQLRowCount. If nothing
    // matched, the row count has to be 0, or every table would be listed.
    if (s.rowFilter.empty()) s.rows = 0;
    return opened;
  });
}

}  // namespace

namespace tamrix::oledb::odbc {
namespace {

// The columns of SQLColumns' result, in ODBC's order, and their types.
struct CatalogColumn {
  // The name as the application sees it. The arrays of these are matched with the made rows by
  // position alone, so a column added here needs a cell at the same place in columnRow or typeRow.
  const char* name;
  SQLSMALLINT sqlType;
};
// 18 columns, and columnRow pushes 18 cells in the same order.
constexpr CatalogColumn kColumnsColumns[] = {
    {"TABLE_CAT", SQL_VARCHAR},         {"TABLE_SCHEM", SQL_VARCHAR},      {"TABLE_NAME", SQL_VARCHAR},
    {"COLUMN_NAME", SQL_VARCHAR},       {"DATA_TYPE", SQL_SMALLINT},       {"TYPE_NAME", SQL_VARCHAR},
    {"COLUMN_SIZE", SQL_INTEGER},       {"BUFFER_LENGTH", SQL_INTEGER},    {"DECIMAL_DIGITS", SQL_SMALLINT},
    {"NUM_PREC_RADIX", SQL_SMALLINT},   {"NULLABLE", SQL_SMALLINT},        {"REMARKS", SQL_VARCHAR},
    {"COLUMN_DEF", SQL_VARCHAR},        {"SQL_DATA_TYPE", SQL_SMALLINT},   {"SQL_DATETIME_SUB", SQL_SMALLINT},
    {"CHAR_OCTET_LENGTH", SQL_INTEGER}, {"ORDINAL_POSITION", SQL_INTEGER}, {"IS_NULLABLE", SQL_VARCHAR},
};

MadeCell textCell(std::string text) { return MadeCell{kDbTypeStr, false, 0, std::move(text)}; }
// Any type but SQL_SMALLINT gives a 32-bit cell, so values have to fit in 32 bits; this is why
// kLongestText stops at INT32_MAX.
MadeCell numberCell(SQLSMALLINT sqlType, int64_t value) {
  return MadeCell{sqlType == SQL_SMALLINT ? kDbTypeI2 : kDbTypeI4, false, static_cast<int32_t>(value), {}};
}
// Starts from a number cell of value 0 and corrects the type for text, so that even a null cell
// carries the type its column is described with.
MadeCell nullCell(SQLSMALLINT sqlType) {
  MadeCell cell = numberCell(sqlType, 0);
  if (sqlType == SQL_VARCHAR) cell.type = kDbTypeStr;
  cell.isNull = true;
  return cell;
}

// Opens rows the driver made as the statement's result set, under columns
// of the types given.
SQLRETURN openMadeRows(Statement& s, std::span<const CatalogColumn> columns, std::vector<std::vector<MadeCell>> rows) {
  // Appends to the statement's columns, so the caller has to close the old result first, as
  // listColumns and listTypes do. No rowset and no source map are set: readCell turns to the made
  // rows before it looks at either.
  for (const CatalogColumn& c : columns) {
    OdbcColumn column;
    column.name = c.name;
    column.sqlType = c.sqlType;
    column.cellType = c.sqlType == SQL_SMALLINT  ? kDbTypeI2
                      : c.sqlType == SQL_INTEGER ? kDbTypeI4
                                                 : kDbTypeStr;
    column.size = sizeOf(c.sqlType, 128);
    s.columns.push_back(column);
  }
  s.madeRows = std::move(rows);
  // With no rows the count is 0 and fetchNext stops before readCell could look for a rowset that
  // is not there.
  s.rows = static_cast<int64_t>(s.madeRows.size());
  s.open = true;
  return SQL_SUCCESS;
}

// The bytes a column's value takes in the C type of its SQL type, as
// SQLColumns' BUFFER_LENGTH gives them.
SQLLEN defaultBufferLength(const OdbcColumn& c) {
  // Has to agree with the C types that convertCell picks for SQL_C_DEFAULT. For text it is the
  // number of characters, without the closing zero.
  switch (c.sqlType) {
    case SQL_DOUBLE: return sizeof(double);
    case SQL_INTEGER: return sizeof(SQLINTEGER);
    case SQL_SMALLINT: return sizeof(SQLSMALLINT);
    case SQL_TYPE_DATE: return sizeof(SQL_DATE_STRUCT);
    case SQL_TYPE_TIME: return sizeof(SQL_TIME_STRUCT);
    case SQL_TYPE_TIMESTAMP: return sizeof(SQL_TIMESTAMP_STRUCT);
    default: return static_cast<SQLLEN>(c.size);
  }
}

// One row of SQLColumns for a column of a table's result set, as that
// result set describes the column.
std::vector<MadeCell> columnRow(const std::string& table, const OdbcColumn& c, int64_t ordinal) {
  // The cells below follow kColumnsColumns one by one. Catalog, schema, remarks and default value
  // are always null.
  const bool dated =
      c.sqlType == SQL_TYPE_DATE || c.sqlType == SQL_TYPE_TIME || c.sqlType == SQL_TYPE_TIMESTAMP;
  const bool text = c.sqlType == SQL_VARCHAR;
  std::vector<MadeCell> row;
  row.push_back(nullCell(SQL_VARCHAR));
  row.push_back(nullCell(SQL_VARCHAR));
  row.push_back(textCell(table));
  row.push_back(textCell(c.name));
  row.push_back(numberCell(SQL_SMALLINT, c.sqlType));
  row.push_back(textCell(typeName(c.sqlType)));
  row.push_back(numberCell(SQL_INTEGER, static_cast<int64_t>(c.size)));
  row.push_back(numberCell(SQL_INTEGER, defaultBufferLength(c)));
  // Digits do not apply to texts and dates (SQLDescribeCol gives 0 there).
  row.push_back(text || c.sqlType == SQL_TYPE_DATE ? nullCell(SQL_SMALLINT)
                                                   : numberCell(SQL_SMALLINT, c.digits));
  // A radix makes sense for numbers only; a null here is what tells text and dates from a number
  // whose sizes count decimal digits.
  row.push_back(text || dated ? nullCell(SQL_SMALLINT) : numberCell(SQL_SMALLINT, precisionRadix(c.sqlType)));
  row.push_back(numberCell(SQL_SMALLINT, SQL_NULLABLE));
  row.push_back(nullCell(SQL_VARCHAR));
  row.push_back(nullCell(SQL_VARCHAR));
  // The general type, followed by the subtype that tells the date types apart, the same split as
  // SQL_DESC_TYPE and SQL_DESC_CONCISE_TYPE.
  row.push_back(numberCell(SQL_SMALLINT, dated ? SQL_DATETIME : c.sqlType));
  // The concise date codes are built as SQL_DATETIME * 10 plus the subtype. SQL_DATETIME is 9, so
  // SQL_TYPE_DATE, 91, gives 1, time gives 2 and timestamp gives 3.
  row.push_back(dated ? numberCell(SQL_SMALLINT, c.sqlType - SQL_DATETIME * 10) : nullCell(SQL_SMALLINT));
  row.push_back(text ? numberCell(SQL_INTEGER, static_cast<int64_t>(c.size)) : nullCell(SQL_INTEGER));
  row.push_back(numberCell(SQL_INTEGER, ordinal));
  row.push_back(textCell("YES"));
  return row;
}

// SQLColumns: for each table SQLTables lists whose name the pattern selects
// (by SQLTables' rule), the columns of the result set its name gives as a
// data command, as that result set describes them (SQLDescribeCol's type,
// size, digits and nullability), those the column pattern selects.
SQLRETURN listColumns(SQLHSTMT stmt, const std::string& tables, const std::string& columns) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    // Closed before anything can fail, and also because openMadeRows appends to the column list.
    s.close();
    if (!s.connection.session) return s.fail("08003", "Connection not open");
    // A pattern that selects everything needs no check. Any other one is tested before the
    // provider is asked, so a name that cannot exist gives an error and not an empty list.
    if (!selectedBy("", tables) && !isValidNameSearchPattern(tables))
      return s.fail("42000", "'" + tables + "' is not a valid object name.");
    // The names are copied out inside a block of their own, so that the schema rowset is released
    // before the first table's command runs.
    std::vector<std::string> names;
    {
      ObjectPtr<DbSchemaRowset> schemas = s.connection.session.query<DbSchemaRowset>(kIidDbSchemaRowset);
      ObjectPtr<Rowset> listed;
      platform::comClearErrorInfo();
      const ComResult result =
          schemas->getRowset(nullptr, kSchemaTables, {}, {}, kIidRowset, listed.putVoid());
      // A data source without tables is not an error: the rowset stays empty, the count stays 0
      // and the application gets a result without rows.
      if (result != kDbNoTable && platform::comFailed(result))
        return s.fail("HY000", errorDescription("The schema could not be read."));
      platform::comClearErrorInfo();
      int64_t count = 0;
      if (listed) (void)listed->getRowCount(count);
      for (int64_t r = 0; r < count; ++r) {
        Cell name;
        // Column 2 holds the table's name, the same source that listTables uses for TABLE_NAME.
        if (listed->getCell(r, 2, name) == platform::kComOk && selectedBy(name.text, tables))
          names.emplace_back(name.text);
      }
    }
    std::vector<std::vector<MadeCell>> rows;
    // Each selected table is opened by running its name as a command, so the cost grows with the
    // number of tables. The first one that fails ends the whole call, with the error already
    // recorded by runCommand. SQLCancel can stop the table being opened at that moment.
    for (const std::string& table : names) {
      ObjectPtr<Rowset> result;
      const SQLRETURN ran = runCommand(s, table, result);
      if (ran != SQL_SUCCESS) return ran;
      const std::vector<OdbcColumn> described = describedColumns(*result.get());
      for (size_t k = 0; k < described.size(); ++k) {
        // The ordinal is the column's place in the full result, not among the selected ones: if
        // only the third column matches, its ORDINAL_POSITION is still 3.
        if (selectedBy(described[k].name, columns))
          rows.push_back(columnRow(table, described[k], static_cast<int64_t>(k) + 1));
      }
    }
    return openMadeRows(s, kColumnsColumns, std::move(rows));
  });
}

// The columns of SQLGetTypeInfo's result, in ODBC's order.
constexpr CatalogColumn kTypeInfoColumns[] = {
    {"TYPE_NAME", SQL_VARCHAR},         {"DATA_TYPE", SQL_SMALLINT},        {"COLUMN_SIZE", SQL_INTEGER},
    {"LITERAL_PREFIX", SQL_VARCHAR},    {"LITERAL_SUFFIX", SQL_VARCHAR},    {"CREATE_PARAMS", SQL_VARCHAR},
    {"NULLABLE", SQL_SMALLINT},         {"CASE_SENSITIVE", SQL_SMALLINT},   {"SEARCHABLE", SQL_SMALLINT},
    {"UNSIGNED_ATTRIBUTE", SQL_SMALLINT}, {"FIXED_PREC_SCALE", SQL_SMALLINT}, {"AUTO_UNIQUE_VALUE", SQL_SMALLINT},
    {"LOCAL_TYPE_NAME", SQL_VARCHAR},   {"MINIMUM_SCALE", SQL_SMALLINT},    {"MAXIMUM_SCALE", SQL_SMALLINT},
    {"SQL_DATA_TYPE", SQL_SMALLINT},    {"SQL_DATETIME_SUB", SQL_SMALLINT}, {"NUM_PREC_RADIX", SQL_INTEGER},
    {"INTERVAL_PRECISION", SQL_SMALLINT},
};

// The SQL types of the columns the driver describes (sqlTypeOf), in the
// order of their codes, as SQLGetTypeInfo lists them. Texts have no
// declared limit: their size is the largest a column can describe.
constexpr SQLSMALLINT kDescribedTypes[] = {SQL_INTEGER,   SQL_SMALLINT,  SQL_DOUBLE,        SQL_VARCHAR,
                                           SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP};
// Text has no limit of its own; this is the largest size that a 32-bit COLUMN_SIZE cell can hold.
constexpr uint32_t kLongestText = INT32_MAX;

// Builds the 19 cells of one type in the order of kTypeInfoColumns. A type is exactly one of text,
// date or number, and the three flags decide which cells are null.
std::vector<MadeCell> typeRow(SQLSMALLINT type) {
  const bool dated = type == SQL_TYPE_DATE || type == SQL_TYPE_TIME || type == SQL_TYPE_TIMESTAMP;
  const bool text = type == SQL_VARCHAR;
  const bool number = !text && !dated;
  std::vector<MadeCell> row;
  row.push_back(textCell(typeName(type)));
  row.push_back(numberCell(SQL_SMALLINT, type));
  // Only text makes use of the second argument; for SQL_SMALLINT the size is 5 whatever is passed.
  row.push_back(numberCell(SQL_INTEGER, static_cast<int64_t>(sizeOf(type, kLongestText))));
  // Text and dates are written between single quotes, numbers without a prefix or suffix.
  row.push_back(number ? nullCell(SQL_VARCHAR) : textCell("'"));
  row.push_back(number ? nullCell(SQL_VARCHAR) : textCell("'"));
  row.push_back(nullCell(SQL_VARCHAR));
  row.push_back(numberCell(SQL_SMALLINT, SQL_NULLABLE));
  row.push_back(numberCell(SQL_SMALLINT, text ? SQL_TRUE : SQL_FALSE));
  // The driver's commands name objects; no column is searched by a predicate.
  row.push_back(numberCell(SQL_SMALLINT, SQL_PRED_NONE));
  // Whether a type is unsigned has a meaning for numbers only, so text and dates give null.
  row.push_back(number ? numberCell(SQL_SMALLINT, SQL_FALSE) : nullCell(SQL_SMALLINT));
  row.push_back(numberCell(SQL_SMALLINT, SQL_FALSE));
  row.push_back(number ? numberCell(SQL_SMALLINT, SQL_FALSE) : nullCell(SQL_SMALLINT));
  row.push_back(nullCell(SQL_VARCHAR));
  // These are the types with a scale, and it is fixed at 0: the lowest and the highest scale are
  // the same. Double, text, date and time give null for both.
  const bool scaled = type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TYPE_TIMESTAMP;
  row.push_back(scaled ? numberCell(SQL_SMALLINT, 0) : nullCell(SQL_SMALLINT));
  row.push_back(scaled ? numberCell(SQL_SMALLINT, 0) : nullCell(SQL_SMALLINT));
  row.push_back(numberCell(SQL_SMALLINT, dated ? SQL_DATETIME : type));
  // The same arithmetic as in columnRow, so SQL_TYPE_TIMESTAMP, 93, gives 3.
  row.push_back(dated ? numberCell(SQL_SMALLINT, type - SQL_DATETIME * 10) : nullCell(SQL_SMALLINT));
  // A 32-bit cell here, where SQLColumns has a 16-bit one: the two results declare NUM_PREC_RADIX
  // with different types in their column lists.
  row.push_back(number ? numberCell(SQL_INTEGER, precisionRadix(type)) : nullCell(SQL_INTEGER));
  row.push_back(nullCell(SQL_SMALLINT));
  return row;
}

// SQLGetTypeInfo: a row for each SQL type the driver describes columns
// with, or for the one asked for (the ODBC 2 date codes name the same
// types); no row for a type the driver never describes.
SQLRETURN listTypes(SQLHSTMT stmt, SQLSMALLINT asked) {
  return onHandle<Statement>(stmt, [&](Statement& s) -> SQLRETURN {
    s.close();
    // Mapped before the search, since kDescribedTypes holds the newer codes only. An application
    // that asks for SQL_DATE gets the row of SQL_TYPE_DATE.
    if (asked == SQL_DATE) asked = SQL_TYPE_DATE;
    if (asked == SQL_TIME) asked = SQL_TYPE_TIME;
    if (asked == SQL_TIMESTAMP) asked = SQL_TYPE_TIMESTAMP;
    std::vector<std::vector<MadeCell>> rows;
    for (const SQLSMALLINT type : kDescribedTypes) {
      // An unknown type matches nothing and gives an open result with no rows, which is how an
      // application learns that the type is not supported.
      if (asked == SQL_ALL_TYPES || asked == type) rows.push_back(typeRow(type));
    }
    return openMadeRows(s, kTypeInfoColumns, std::move(rows));
  });
}

}  // namespace
}  // namespace tamrix::oledb::odbc

TAMRIX_ODBC_EXPORT SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                       SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR*,
                                       SQLSMALLINT) {
  return listTables(stmt, textArgument(catalog, catalogLength), textArgument(schema, schemaLength),
                    textArgument(table, tableLength));
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLTablesW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                        SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                        SQLSMALLINT tableLength, SQLWCHAR*, SQLSMALLINT) {
  return listTables(stmt, wideArgument(catalog, catalogLength), wideArgument(schema, schemaLength),
                    wideArgument(table, tableLength));
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                        SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                                        SQLSMALLINT columnLength) {
  return listColumns(stmt, textArgument(table, tableLength), textArgument(column, columnLength));
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLColumnsW(SQLHSTMT stmt, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT,
                                         SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column,
                                         SQLSMALLINT columnLength) {
  return listColumns(stmt, wideArgument(table, tableLength), wideArgument(column, columnLength));
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type) {
  return tamrix::oledb::odbc::listTypes(stmt, type);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetTypeInfoW(SQLHSTMT stmt, SQLSMALLINT type) { return SQLGetTypeInfo(stmt, type); }

// Commit and rollback both succeed without touching the handle, in line with SQL_TC_NONE from
// SQLGetInfo.
TAMRIX_ODBC_EXPORT SQLRETURN SQLEndTran(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT) {
  return handle == nullptr ? SQL_INVALID_HANDLE : SQL_SUCCESS;  // nothing is ever written
}

namespace {

// The type is not needed, since every handle class shares the Handle base; a statement's address
// given out as a descriptor works here too. The cast starts from an untyped pointer, so Handle has
// to lie at the very start of each handle object.
Handle* handleOf(SQLSMALLINT, SQLHANDLE handle) { return static_cast<Handle*>(handle); }

SQLRETURN diagnosticRecord(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLPOINTER state,
                           SQLINTEGER* native, SQLPOINTER message, SQLSMALLINT capacity, SQLSMALLINT* length,
                           bool wide) {
  // Does not go through onHandle, which would clear the very records that are asked for and would
  // refuse a handle that another thread keeps busy.
  Handle* h = handleOf(type, handle);
  if (h == nullptr) return SQL_INVALID_HANDLE;
  // Records count from 1. An application reads them with rising numbers until SQL_NO_DATA says
  // that there are no more.
  if (record < 1) return SQL_ERROR;
  DiagRecord d;
  if (!h->diagnostic(static_cast<size_t>(record), d)) return SQL_NO_DATA;
  // The state's buffer holds five characters and the zero.
  if (state != nullptr) putText(d.sqlState, state, wide ? 6 * sizeof(char16_t) : 6, nullptr, wide);
  if (native != nullptr) *native = d.native;
  // A message that was cut is reported by the return code alone. Recording a warning here would
  // add to the list being read, and the application's loop might not end.
  return putSmallText(d.message, message, capacity, length, wide, true) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN diagnosticField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                          SQLPOINTER value, SQLSMALLINT capacity, SQLSMALLINT* length, bool wide) {
  Handle* h = handleOf(type, handle);
  if (h == nullptr) return SQL_INVALID_HANDLE;
  // The number of records belongs to the handle and not to a record, so it is answered before the
  // record number is checked.
  if (field == SQL_DIAG_NUMBER) {
    const SQLINTEGER n = static_cast<SQLINTEGER>(h->diagnosticCount());
    if (value != nullptr) std::memcpy(value, &n, sizeof n);
    return SQL_SUCCESS;
  }
  // ODBC leaves this field to the driver manager, so nothing is written here.
  if (field == SQL_DIAG_RETURNCODE) return SQL_SUCCESS;
  DiagRecord d;
  if (record < 1 || !h->diagnostic(static_cast<size_t>(record), d)) return SQL_NO_DATA;
  const auto say = [&](std::string_view text) {
    // As in diagnosticRecord, a cut text changes only the return code and adds no record.
    return putSmallText(text, value, capacity, length, wide) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
  };
  switch (field) {
    case SQL_DIAG_SQLSTATE: return say(d.sqlState);
    case SQL_DIAG_MESSAGE_TEXT: return say(d.message);
    case SQL_DIAG_NATIVE:
      if (value != nullptr) std::memcpy(value, &d.native, sizeof d.native);
      return SQL_SUCCESS;
    case SQL_DIAG_CLASS_ORIGIN:
    // Given for every record, whatever its state. It is the name of the standard that defines the
    // SQLSTATE, not that of the driver.
    case SQL_DIAG_SUBCLASS_ORIGIN: return say("ODBC 3.0");
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME: return say("");
    default: return SQL_ERROR;
  }
}

}  // namespace

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                           SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT capacity,
                                           SQLSMALLINT* length) {
  return diagnosticRecord(type, handle, record, state, native, message, capacity, length, false);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                            SQLINTEGER* native, SQLWCHAR* message, SQLSMALLINT capacity,
                                            SQLSMALLINT* length) {
  return diagnosticRecord(type, handle, record, state, native, message, capacity, length, true);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                             SQLSMALLINT field, SQLPOINTER value, SQLSMALLINT capacity,
                                             SQLSMALLINT* length) {
  return diagnosticField(type, handle, record, field, value, capacity, length, false);
}

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetDiagFieldW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                              SQLSMALLINT field, SQLPOINTER value, SQLSMALLINT capacity,
                                              SQLSMALLINT* length) {
  return diagnosticField(type, handle, record, field, value, capacity, length, true);
}

namespace {

// The calls this driver answers, by their API numbers.
constexpr SQLUSMALLINT kImplemented[] = {
    SQL_API_SQLALLOCHANDLE,  SQL_API_SQLFREEHANDLE,     SQL_API_SQLSETENVATTR,   SQL_API_SQLGETENVATTR,
    SQL_API_SQLCONNECT,      SQL_API_SQLDRIVERCONNECT,  SQL_API_SQLDISCONNECT,   SQL_API_SQLGETINFO,
    SQL_API_SQLSETCONNECTATTR, SQL_API_SQLGETCONNECTATTR, SQL_API_SQLSETSTMTATTR, SQL_API_SQLGETSTMTATTR,
    SQL_API_SQLEXECDIRECT,   SQL_API_SQLPREPARE,        SQL_API_SQLEXECUTE,      SQL_API_SQLNUMRESULTCOLS,
    SQL_API_SQLROWCOUNT,     SQL_API_SQLDESCRIBECOL,    SQL_API_SQLCOLATTRIBUTE, SQL_API_SQLBINDCOL,
    SQL_API_SQLFETCH,        SQL_API_SQLFETCHSCROLL,    SQL_API_SQLGETDATA,      SQL_API_SQLMORERESULTS,
    SQL_API_SQLCLOSECURSOR,  SQL_API_SQLFREESTMT,       SQL_API_SQLCANCEL,       SQL_API_SQLTABLES,
    SQL_API_SQLCOLUMNS,      SQL_API_SQLGETTYPEINFO,    SQL_API_SQLENDTRAN,      SQL_API_SQLGETDIAGREC,
    SQL_API_SQLGETDIAGFIELD, SQL_API_SQLGETFUNCTIONS};

// SQLGetFunctions answers from the list alone, so a newly exported call has to be added there
// before an application can learn of it.
bool implemented(SQLUSMALLINT id) { return std::find(std::begin(kImplemented), std::end(kImplemented), id) != std::end(kImplemented); }

}  // namespace

TAMRIX_ODBC_EXPORT SQLRETURN SQLGetFunctions(SQLHDBC dbc, SQLUSMALLINT function, SQLUSMALLINT* supported) {
  return onHandle<Connection>(dbc, [&](Connection& c) -> SQLRETURN {
    if (supported == nullptr) return c.fail("HY009", "Invalid use of null pointer");
    // The ODBC 3 form is a bitmap with 16 calls to a word: the upper bits of the number choose the
    // word, the lower four the bit. SQLPrepare, 19, is bit 3 of word 1, and SQLAllocHandle, 1001,
    // is bit 9 of word 62.
    if (function == SQL_API_ODBC3_ALL_FUNCTIONS) {
      // The application's array may hold anything, and the loop below only sets bits, so it is
      // cleared first.
      std::fill(supported, supported + SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, 0);
      for (const SQLUSMALLINT id : kImplemented) supported[id >> 4] |= static_cast<SQLUSMALLINT>(1u << (id & 0xF));
      return SQL_SUCCESS;
    }
    // The older form is an array of 100 flags indexed by the call's number. Calls with numbers
    // from 100 up, such as SQLAllocHandle, have no place in it and are left out.
    if (function == SQL_API_ALL_FUNCTIONS) {
      std::fill(supported, supported + 100, 0);
      for (const SQLUSMALLINT id : kImplemented) {
        if (id < 100) supported[id] = SQL_TRUE;
      }
      return SQL_SUCCESS;
    }
    *supported = implemented(function) ? SQL_TRUE : SQL_FALSE;
    return SQL_SUCCESS;
  });
}
