/*
 * Asks a connected ODBC driver about its naming rules, limits and capabilities through SQLGetInfo.
 * Three helpers carry the calls, for texts, 16-bit numbers and 32-bit masks, and turn a refused
 * query into an empty text or 0, from which the flag functions derive false. Nothing is cached, so
 * a repeated question goes to the driver again. readSqlDialectInfo asks the dialect questions in
 * turn and gathers the answers in one struct.
 */
#include "runtime/common/odbc_dialect.h"

// clang-format off
#include <sql.h>
#include <sqlext.h>
// clang-format on

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/text/ascii_case.h"
#include "runtime/common/odbc_connection.h"
#include "runtime/number_scan.h"

namespace tamrix {
namespace {

bool answered(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// A text answer cut to `capacity` bytes; empty when the driver does not answer.
std::string textInfo(odbc_connection& connection, SQLUSMALLINT type, size_t capacity) {
  std::string buffer(capacity + 1, '\0');
  SQLSMALLINT length = 0;
  const SQLRETURN rc =
      SQLGetInfo(connection.handle, type, buffer.data(), static_cast<SQLSMALLINT>(capacity + 1), &length);
  if (!answered(rc)) return {};
  // A cut text counts as answered (SQL_SUCCESS_WITH_INFO), and `length` then holds the full
  // length, not the stored one. So the size comes from the NUL: with capacity 8 and a 12-byte
  // answer, length is 12 but 8 bytes are kept.
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

// Numeric answers go into a zeroed slot of their own size, so that a
// driver that does not answer leaves 0.
uint16_t shortInfo(odbc_connection& connection, SQLUSMALLINT type) {
  SQLUSMALLINT value = 0;
  if (!answered(SQLGetInfo(connection.handle, type, &value, sizeof value, nullptr))) return 0;
  return value;
}

// For the info types ODBC defines as 32-bit masks. SQLGetInfo ignores the buffer length for
// numbers, so asking for one of these through shortInfo would let the driver write 4 bytes into a
// 2-byte slot.
uint32_t wordInfo(odbc_connection& connection, SQLUSMALLINT type) {
  SQLUINTEGER value = 0;
  if (!answered(SQLGetInfo(connection.handle, type, &value, sizeof value, nullptr))) return 0;
  return value;
}

bool startsWithY(const std::string& text) { return !text.empty() && (text[0] == 'Y' || text[0] == 'y'); }

}  // namespace

std::string capitalisedTerm(std::string_view term) {
  std::string text(term);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    text[i] = static_cast<char>(i == 0 ? textchars::asciiUpperByte(c) : textchars::asciiLowerByte(c));
  }
  return text;
}

counted_string catalogSeparator(odbc_connection& c) {
  return counted_string(textInfo(c, SQL_CATALOG_NAME_SEPARATOR, 8));
}
counted_string catalogTerm(odbc_connection& c) {
  return counted_string(capitalisedTerm(textInfo(c, SQL_CATALOG_TERM, 64)));
}
counted_string schemaTerm(odbc_connection& c) {
  return counted_string(capitalisedTerm(textInfo(c, SQL_SCHEMA_TERM, 64)));
}
counted_string tableTerm(odbc_connection& c) {
  return counted_string(capitalisedTerm(textInfo(c, SQL_TABLE_TERM, 64)));
}
counted_string specialCharacters(odbc_connection& c) {
  return counted_string(textInfo(c, SQL_SPECIAL_CHARACTERS, 256));
}
counted_string keywords(odbc_connection& c) { return counted_string(textInfo(c, SQL_KEYWORDS, 1023)); }
// ODBC has a driver without quoted identifiers answer with one space, which is passed on as it is,
// so a space here means no quoting.
counted_string identifierQuote(odbc_connection& c) {
  return counted_string(textInfo(c, SQL_IDENTIFIER_QUOTE_CHAR, 15));
}
counted_string dbmsName(odbc_connection& c) { return counted_string(textInfo(c, SQL_DBMS_NAME, 255)); }
counted_string databaseName(odbc_connection& c) {
  return counted_string(textInfo(c, SQL_DATABASE_NAME, 255));
}
counted_string userName(odbc_connection& c) { return counted_string(textInfo(c, SQL_USER_NAME, 255)); }

double odbcVersion(odbc_connection& c) {
  const std::string text = textInfo(c, SQL_DRIVER_ODBC_VER, 15);
  return text.empty() ? 0.0 : scanCNumber(text.c_str());
}

bool supportsCatalogs(odbc_connection& c) { return startsWithY(textInfo(c, SQL_CATALOG_NAME, 7)); }
bool catalogAtStart(odbc_connection& c) { return shortInfo(c, SQL_CATALOG_LOCATION) == SQL_CL_START; }
// ODBC also answers 0 for a limit that is absent or unknown, so 0 must not be taken as a length.
// The 16-bit answers widen to int32_t without turning negative.
int32_t maxCatalogNameLength(odbc_connection& c) { return shortInfo(c, SQL_MAX_CATALOG_NAME_LEN); }
int32_t maxSchemaNameLength(odbc_connection& c) { return shortInfo(c, SQL_MAX_SCHEMA_NAME_LEN); }
int32_t maxTableNameLength(odbc_connection& c) { return shortInfo(c, SQL_MAX_TABLE_NAME_LEN); }
int32_t maxColumnNameLength(odbc_connection& c) { return shortInfo(c, SQL_MAX_COLUMN_NAME_LEN); }
int32_t maxColumnsInTable(odbc_connection& c) { return shortInfo(c, SQL_MAX_COLUMNS_IN_TABLE); }
bool identifiersCaseSensitive(odbc_connection& c) {
  return shortInfo(c, SQL_IDENTIFIER_CASE) == SQL_IC_SENSITIVE;
}
bool quotedIdentifiersCaseSensitive(odbc_connection& c) {
  return shortInfo(c, SQL_QUOTED_IDENTIFIER_CASE) == SQL_IC_SENSITIVE;
}
bool needLongDataLength(odbc_connection& c) { return startsWithY(textInfo(c, SQL_NEED_LONG_DATA_LEN, 7)); }

bool exactRowCount(odbc_connection& c, int32_t cursorType) {
  SQLUSMALLINT type = 0;
  switch (cursorType) {
    case SQL_CURSOR_FORWARD_ONLY: type = SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2; break;
    case SQL_CURSOR_KEYSET_DRIVEN: type = SQL_KEYSET_CURSOR_ATTRIBUTES2; break;
    case SQL_CURSOR_DYNAMIC: type = SQL_DYNAMIC_CURSOR_ATTRIBUTES2; break;
    case SQL_CURSOR_STATIC: type = SQL_STATIC_CURSOR_ATTRIBUTES2; break;
    // An unknown cursor type leaves before any query, so the initial 0 in `type` never reaches the
    // driver.
    default: return false;
  }
  return (wordInfo(c, type) & SQL_CA2_CRC_EXACT) != 0;
}

bool getDataAnyColumn(odbc_connection& c) {
  return (wordInfo(c, SQL_GETDATA_EXTENSIONS) & SQL_GD_ANY_COLUMN) != 0;
}

// Compared for equality because the codes are not ranked: SQL_TC_DDL_COMMIT and SQL_TC_DDL_IGNORE
// lie above SQL_TC_ALL, yet there a table definition commits the transaction or is ignored.
bool transactionsCoverDefinitions(odbc_connection& c) { return shortInfo(c, SQL_TXN_CAPABLE) == SQL_TC_ALL; }

SqlDialectInfo readSqlDialectInfo(odbc_connection& c) {
  SqlDialectInfo info;
  info.supportsCatalogs = supportsCatalogs(c);
  info.catalogAtStart = catalogAtStart(c);
  // view() is taken from a temporary counted_string that ends with this statement, so the text is
  // copied into a std::string at once.
  info.catalogSeparator = std::string(catalogSeparator(c).view());
  info.catalogTerm = std::string(catalogTerm(c).view());
  info.schemaTerm = std::string(schemaTerm(c).view());
  info.tableTerm = std::string(tableTerm(c).view());
  info.maxCatalogNameLength = maxCatalogNameLength(c);
  info.maxSchemaNameLength = maxSchemaNameLength(c);
  info.maxTableNameLength = maxTableNameLength(c);
  info.maxColumnNameLength = maxColumnNameLength(c);
  info.identifiersCaseSensitive = identifiersCaseSensitive(c);
  info.quotedIdentifiersCaseSensitive = quotedIdentifiersCaseSensitive(c);
  info.identifierQuote = std::string(identifierQuote(c).view());
  // ODBC reports one quote text for both ends of a name, so this line must follow the one that
  // fills identifierQuote.
  info.identifierQuoteSuffix = info.identifierQuote;
  info.keywords = std::string(keywords(c).view());
  return info;
}

}  // namespace tamrix
