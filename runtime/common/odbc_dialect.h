#pragma once
// What a connected ODBC driver says of its SQL dialect and limits, asked
// through SQLGetInfo. A query the driver cannot answer is not an error: a
// text comes back empty, a number 0 and a flag false, never what an
// unfilled answer slot happened to hold.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix {

struct odbc_connection;

// The dialect of a data source: how names are qualified and quoted, and
// how long they may be. The defaults are those of a source that says
// nothing of itself.
struct SqlDialectInfo {
  bool supportsCatalogs = false;
  bool catalogAtStart = true;
  std::string catalogSeparator = ".";
  std::string catalogTerm = "catalog";
  std::string schemaTerm = "schema";
  std::string tableTerm = "table";
  int32_t maxCatalogNameLength = 128;
  int32_t maxSchemaNameLength = 128;
  int32_t maxTableNameLength = 128;
  int32_t maxColumnNameLength = 128;
  bool identifiersCaseSensitive = false;
  bool quotedIdentifiersCaseSensitive = false;
  std::string identifierQuote;
  std::string identifierQuoteSuffix;
  // The driver's own reserved words, comma-separated as it gives them.
  std::string keywords;
};

// Texts.
counted_string catalogSeparator(odbc_connection& connection);
// The terms with only their first letter in upper case: "Database".
counted_string catalogTerm(odbc_connection& connection);
counted_string schemaTerm(odbc_connection& connection);
counted_string tableTerm(odbc_connection& connection);
counted_string specialCharacters(odbc_connection& connection);
counted_string keywords(odbc_connection& connection);
counted_string identifierQuote(odbc_connection& connection);
counted_string dbmsName(odbc_connection& connection);
counted_string databaseName(odbc_connection& connection);
counted_string userName(odbc_connection& connection);
// The driver's ODBC version: "03.52" as 3.52.
double odbcVersion(odbc_connection& connection);
// Flags and limits (0: none reported).
bool supportsCatalogs(odbc_connection& connection);
bool catalogAtStart(odbc_connection& connection);
int32_t maxCatalogNameLength(odbc_connection& connection);
int32_t maxSchemaNameLength(odbc_connection& connection);
int32_t maxTableNameLength(odbc_connection& connection);
int32_t maxColumnNameLength(odbc_connection& connection);
int32_t maxColumnsInTable(odbc_connection& connection);
bool identifiersCaseSensitive(odbc_connection& connection);
bool quotedIdentifiersCaseSensitive(odbc_connection& connection);
bool needLongDataLength(odbc_connection& connection);
// Whether a cursor of the type (0 forward-only, 1 keyset, 2 dynamic, 3
// static) knows its exact row count; false for any other type.
bool exactRowCount(odbc_connection& connection, int32_t cursorType);
// Whether SQLGetData may read any unbound column, not only those after the
// last bound one.
bool getDataAnyColumn(odbc_connection& connection);
// Whether one transaction may hold both table definitions and row changes.
bool transactionsCoverDefinitions(odbc_connection& connection);

// All of the above that a dialect holds, in one go.
SqlDialectInfo readSqlDialectInfo(odbc_connection& connection);

// A term as the dialect shows it: the first byte in upper case, the others in lower.
std::string capitalisedTerm(std::string_view term);

}  // namespace tamrix
