/*
 * Connects to an ODBC source, lists its tables and reads one table or query at a time, row by row.
 * The constructor connects, adapts the settings to the driver and caches its facts and type list.
 * Opening a table for reading settles the SQL text, runs it and chooses for each result column how
 * its values arrive; reading a row then fetches and converts what was not bound straight into the
 * row. A single statement serves the open table and holds addresses inside the column vectors, so
 * it is released before they are cleared. Catalog lookups open a statement of their own and leave
 * it undisturbed.
 */
#include "dataset/odbc/odbc_set.h"

// clang-format off
#include <sql.h>
#include <sqlext.h>
// clang-format on

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/odbc_dialect.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kTableKind = 0;
// Also given to synonyms, aliases and the one entry of a query file.
constexpr int32_t kViewKind = 2;
// A long column read into a bound buffer is cut to this many bytes.
constexpr int32_t kBoundLongWidth = 1024;
// A driver-specific type with a reported size from 1 to this becomes sized text; any other size
// makes it long text of width -1.
constexpr int32_t kLongestSizedColumn = 65535;
constexpr int32_t kWidestNumeric = 38;
// The name under which a query file's result is listed. openForReading turns it back into an empty
// name, in any letter case, so the listed name can be opened like a table's.
constexpr const char* kDataTable = "<data table>";

// Used both for a statement refused before it runs and for one that ran but gave no columns.
[[noreturn]] void raiseNoResultSet() {
  throw db_exception::with_whole_texts(kErrorOdbc, {"", "statement did not return a result set"});
}

bool isTextType(int32_t type) {
  return type == DsTypeChar || type == DsTypeVarChar || type == DsTypeLongChar;
}
bool isBinaryType(int32_t type) {
  return type == DsTypeBinary || type == DsTypeVarBinary || type == DsTypeLongBinary;
}

// Cuts the name to 255 bytes, so that the terminator fits whatever length the driver reports.
void copyName(char (&to)[256], std::string_view from) {
  const size_t n = std::min(from.size(), sizeof to - 1);
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

// A catalog text column bound for the table list, with its indicator.
struct CatalogText {
  // One byte more than the size, for the terminator the driver writes. The buffer's address is
  // bound, so the text must keep its length while fetches go on.
  explicit CatalogText(int32_t size) : text(static_cast<size_t>(size) + 1, '\0') {}
  // NULL and empty both come back as nullptr, so callers test one case only. The pointer looks
  // into the bound buffer and holds the current row's text until the next fetch.
  const char* present() const {
    return indicator == kOdbcNullData || text[0] == '\0' ? nullptr : text.c_str();
  }
  std::string text;
  int64_t indicator = 0;
};

}  // namespace

OdbcSet::OdbcSet(int32_t formatId, const std::string& name, int32_t disposition, bool write,
                 const char* server, const char* user, const char* password, int32_t loginTimeout,
                 int32_t connectionTimeout, intptr_t parentWindow)
    : formatId_(formatId),
      settings_(buildOdbcConnectInfo(formatId, name, disposition, write, server == nullptr ? "" : server,
                                     user == nullptr ? "" : user, password == nullptr ? "" : password)) {
  odbc_connect(connection_, settings_.connectionString, !write, loginTimeout, connectionTimeout,
               settings_.completion != 0 ? kOdbcComplete : kOdbcNoPrompt,
               reinterpret_cast<void*>(parentWindow));
  odbc_statement_open(statement_, connection_);
  // Can run only now, since the driver's name is known once the connection stands, and must run
  // before the renew flag and the start statement are taken from the settings.
  applyDriverRules(settings_, odbc_driver_name(connection_).view());
  statement_.renew = settings_.reallocationFlag != 0;
  if (settings_.startStatement.is_set()) {
    odbc_execute(statement_, settings_.startStatement, kOdbcCursorForwardOnly, -1);
    // The start statement ran on the statement that the type list and the tables use next, so it
    // is reset first.
    odbc_reset(statement_);
  }
  readDriverFacts();
  readTypeList();
}

// closeTable may still have a written table to finish and can throw there; an exception that left
// a destructor would end the program.
OdbcSet::~OdbcSet() {
  try {
    closeTable();
  } catch (...) {
    // Destruction goes on: what was not committed is rolled back when the
    // connection goes.
  }
}

// Asks the driver once for what the naming, quoting, listing and binding code consults later. It
// needs the open connection and runs before any name is quoted.
void OdbcSet::readDriverFacts() {
  odbcVersion_ = odbcVersion(connection_);
  dbms_ = std::string(tamrix::dbmsName(connection_).view());
  supportsCatalogs_ = supportsCatalogs(connection_);
  rules_.catalogAtStart = catalogAtStart(connection_);
  rules_.catalogSeparator = std::string(catalogSeparator(connection_).view());
  catalogTerm_ = std::string(catalogTerm(connection_).view());
  schemaTerm_ = std::string(schemaTerm(connection_).view());
  tableTerm_ = std::string(tableTerm(connection_).view());
  maxCatalogNameLength_ = maxCatalogNameLength(connection_);
  maxSchemaNameLength_ = maxSchemaNameLength(connection_);
  maxTableNameLength_ = maxTableNameLength(connection_);
  maxColumnNameLength_ = maxColumnNameLength(connection_);
  rules_.quote = std::string(identifierQuote(connection_).view());
  identifiersCaseSensitive_ = identifiersCaseSensitive(connection_);
  quotedIdentifiersCaseSensitive_ = quotedIdentifiersCaseSensitive(connection_);
  rules_.specialCharacters = std::string(specialCharacters(connection_).view());
  maxColumnsInTable_ = maxColumnsInTable(connection_);
  needLongDataLength_ = needLongDataLength(connection_);
  anyColumnGetData_ = getDataAnyColumn(connection_);
  transactions_ = transactionsCoverDefinitions(connection_);
  reserved_ = std::make_unique<ReservedWords>(keywords(connection_).view());
  // A plain pointer into reserved_, which owns the words: whoever replaces reserved_ must set this
  // again.
  rules_.reserved = reserved_.get();
}

// Fills types_ from the driver's type catalog, which startingColumnMapping consults when columns
// are bound. The bound numbers are the column positions of SQLGetTypeInfo's result; the indicators
// are numbered on their own, so column 7 reports in indicators[3].
void OdbcSet::readTypeList() {
  (void)report_status_text("Caching type information...");
  odbc_catalog_query(statement_, 0, counted_string(), -1);
  OdbcTypeInfo row;
  int64_t indicators[9] = {};
  int16_t nullable = 0;
  int16_t unsignedAttribute = 0;
  int16_t fixed = 0;
  int16_t autoUnique = 0;
  int16_t minimumScale = 0;
  int16_t maximumScale = 0;
  int32_t size = 0;
  odbc_bind_column(statement_, 1, SQL_C_CHAR, row.typeName, sizeof row.typeName, &indicators[0]);
  odbc_bind_column(statement_, 2, SQL_C_SSHORT, &row.sqlType, 0, &indicators[1]);
  odbc_bind_column(statement_, 3, SQL_C_SLONG, &size, 0, &indicators[2]);
  odbc_bind_column(statement_, 7, SQL_C_SSHORT, &nullable, 0, &indicators[3]);
  odbc_bind_column(statement_, 10, SQL_C_SSHORT, &unsignedAttribute, 0, &indicators[4]);
  odbc_bind_column(statement_, 11, SQL_C_SSHORT, &fixed, 0, &indicators[5]);
  odbc_bind_column(statement_, 12, SQL_C_SSHORT, &autoUnique, 0, &indicators[6]);
  odbc_bind_column(statement_, 14, SQL_C_SSHORT, &minimumScale, 0, &indicators[7]);
  odbc_bind_column(statement_, 15, SQL_C_SSHORT, &maximumScale, 0, &indicators[8]);
  types_.rows.clear();
  while (true) {
    // Cleared before each fetch, so that a NULL mark of the previous row cannot stay where the
    // driver writes no indicator.
    std::fill(std::begin(indicators), std::end(indicators), 0);
    if (!odbc_fetch(statement_)) break;
    // The fetch writes into row and the locals, and for a NULL leaves the value of an earlier row
    // there. The copy therefore gets a neutral value for each NULL: -1 for sizes and scales, 0 for
    // flags.
    OdbcTypeInfo kept = row;
    auto isNull = [&indicators](int i) { return indicators[i] == kOdbcNullData; };
    if (isNull(0)) kept.typeName[0] = '\0';
    kept.columnSize = isNull(2) ? -1 : size;
    kept.nullable = isNull(3) ? static_cast<int16_t>(SQL_NULLABLE_UNKNOWN) : nullable;
    // Any nonzero answer counts as 1, so later code can compare the flag with 1.
    kept.unsignedAttribute = isNull(4) ? 0 : static_cast<int16_t>(unsignedAttribute != 0);
    kept.fixedPrecScale = isNull(5) ? 0 : fixed;
    kept.autoUnique = isNull(6) ? 0 : static_cast<int16_t>(autoUnique != 0);
    kept.minimumScale = isNull(7) ? -1 : minimumScale;
    kept.maximumScale = isNull(8) ? -1 : maximumScale;
    types_.rows.push_back(kept);
  }
  odbc_reset(statement_);
  (void)report_status_text("");
}

TypeMapSettings OdbcSet::mapSettings() const {
  TypeMapSettings s;
  s.timestampSize = settings_.timestampSize;
  s.timestampDigits = settings_.timestampDigits;
  s.decimalFlag = settings_.decimalFlag != 0;
  s.wholeDecimalFlag = settings_.wholeDecimalFlag != 0;
  return s;
}

// Quotes a name by the driver's rules. The column flag only chooses which error is raised, with
// the name and the DBMS, when the rules allow no quoted form.
std::string OdbcSet::quoted(const std::string& name, bool column) {
  std::string out;
  if (!quoteIdentifier(name, rules_, out))
    throw db_exception::with_whole_texts(column ? kErrorIllegalColumnName : kErrorIllegalTableName,
                                         {name, dbms_});
  return out;
}

// Starts from the string held by the connection, not the one in the settings, and takes the
// password out before the host sees it.
counted_string OdbcSet::getOdbcConnectString() {
  return counted_string(odbc_without_password(connection_.connection_string.view()));
}

// The identifier is treated as a table name, so one that cannot be quoted raises the illegal table
// name error even if it is meant for a column.
counted_string OdbcSet::makeQuotedIdentifier(const counted_string& identifier) {
  return counted_string(quoted(std::string(identifier.view()), false));
}

// ---- the table list ------------------------------------------------------

std::string OdbcSet::listedName(const char* catalog, const char* schema, const char* table,
                                const std::string& database, const std::string& user) const {
  // A driver that names no separator gets the dot, so that catalog and table never run together.
  const std::string separator = rules_.catalogSeparator.empty() ? "." : rules_.catalogSeparator;
  const std::string tablePart = table == nullptr ? std::string() : std::string(table);
  // The catalog is named only when it is not the current database. With catalog "db1", schema
  // "dbo", table "t" and separator "." the result is "db1.dbo.t"; a driver that puts the catalog
  // last, with separator "@", gives "dbo.t@db1".
  if (catalog != nullptr && database != catalog) {
    const std::string qualified = schema == nullptr ? tablePart : std::string(schema) + "." + tablePart;
    return rules_.catalogAtStart ? std::string(catalog) + separator + qualified
                                 : qualified + separator + catalog;
  }
  // A schema equal to the user's name is left out: for user "u1", "u1" and "t" give "t", while
  // "dbo" and "t" give "dbo.t". The comparison is exact in letter case.
  if (schema != nullptr && user != schema) return std::string(schema) + "." + tablePart;
  if (table != nullptr) return tablePart;
  if (catalog == nullptr) return {};
  // A source that names only a file: its base name.
  std::string file(catalog);
  // Both kinds of slash end the folder part, so "C:\data\sales.mdb" gives "sales". A file name
  // without a dot gives an empty name.
  const size_t slash = file.find_last_of("\\/");
  if (slash != std::string::npos) file = file.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? std::string() : file.substr(0, dot);
}

// Reads the table list once and keeps it while tablesCached_ is set. Names and kinds are filled in
// step, so one index serves both vectors.
void OdbcSet::cacheTableList() {
  if (tablesCached_) return;
  (void)report_status_text("Caching table names...");
  const std::string database(databaseName(connection_).view());
  const std::string user(userName(connection_).view());
  odbc_statement lookup;
  odbc_statement_open(lookup, connection_);
  odbc_catalog_query(lookup, 3, counted_string(), -1);
  // ODBC drivers report 0 for a name length that is unknown or unlimited, so the buffers hold at
  // least 256 bytes of text.
  CatalogText catalog(std::max(maxCatalogNameLength_, 256));
  CatalogText schema(std::max(maxSchemaNameLength_, 256));
  CatalogText table(std::max(maxTableNameLength_, 256));
  CatalogText type(63);
  auto bind = [&lookup](int32_t column, CatalogText& text) {
    odbc_bind_column(lookup, column, SQL_C_CHAR, text.text.data(), static_cast<int64_t>(text.text.size()),
                     &text.indicator);
  };
  bind(1, catalog);
  bind(2, schema);
  bind(3, table);
  bind(4, type);
  std::vector<std::string> excluded;
  const std::string excludedText(settings_.excludedSchemas.view());
  // Splits at commas without trimming blanks: "sys,dbo" gives "sys" from 0 to 3, then "dbo" from
  // 4. An empty piece, as in "a,,b", matches nothing, because an empty schema is seen as absent
  // below.
  for (size_t start = 0; start < excludedText.size();) {
    size_t comma = excludedText.find(',', start);
    if (comma == std::string::npos) comma = excludedText.size();
    excluded.push_back(excludedText.substr(start, comma - start));
    start = comma + 1;
  }
  tableNames_.clear();
  tableKinds_.clear();
  while (odbc_fetch(lookup)) {
    // A NULL type becomes an empty text and fails the test below, as do types such as "SYSTEM
    // TABLE".
    const std::string_view kind = type.indicator == kOdbcNullData ? std::string_view() : type.text.c_str();
    if (kind != "TABLE" && kind != "VIEW" && kind != "SYNONYM" && kind != "ALIAS") continue;
    const char* schemaName = schema.present();
    if (schemaName != nullptr &&
        std::any_of(excluded.begin(), excluded.end(),
                    [schemaName](const std::string& s) { return asciiEqualsNoCase(s, schemaName); }))
      continue;
    tableNames_.push_back(listedName(catalog.present(), schemaName, table.present(), database, user));
    tableKinds_.push_back(kind == "TABLE" ? kTableKind : kViewKind);
  }
  // Set last: if a fetch throws, the next call clears the partial lists and reads them again.
  tablesCached_ = true;
  (void)report_status_text("");
}

// Returns 1 if the catalog lists the name, 0 if it does not, and -1 if the lookup itself failed.
// Callers must keep 0 and -1 apart, since only 0 says that the table is missing.
int32_t OdbcSet::isTableListed(const std::string& name) {
  try {
    const std::string database(databaseName(connection_).view());
    const std::string user(userName(connection_).view());
    const size_t dot = name.rfind('.');
    // The driver is asked for the part behind the last dot only, so "dbo.t" looks up "t"; the
    // qualified name is compared with each row further down.
    const std::string bare = dot == std::string::npos ? name : name.substr(dot + 1);
    odbc_statement lookup;
    odbc_statement_open(lookup, connection_);
    odbc_catalog_query(lookup, 3, counted_string(bare), -1);
    CatalogText catalog(std::max(maxCatalogNameLength_, 256));
    CatalogText schema(std::max(maxSchemaNameLength_, 256));
    CatalogText table(std::max(maxTableNameLength_, 256));
    odbc_bind_column(lookup, 1, SQL_C_CHAR, catalog.text.data(), static_cast<int64_t>(catalog.text.size()),
                     &catalog.indicator);
    odbc_bind_column(lookup, 2, SQL_C_CHAR, schema.text.data(), static_cast<int64_t>(schema.text.size()),
                     &schema.indicator);
    odbc_bind_column(lookup, 3, SQL_C_CHAR, table.text.data(), static_cast<int64_t>(table.text.size()),
                     &table.indicator);
    auto same = [this](std::string_view a, std::string_view b) {
      return identifiersCaseSensitive_ ? a == b : asciiEqualsNoCase(a, b);
    };
    while (odbc_fetch(lookup)) {
      const char* tableName = table.present();
      if (tableName == nullptr) continue;
      // Compared in the form the table list shows, so a name the host took from the list is found
      // again.
      if (same(listedName(catalog.present(), schema.present(), tableName, database, user), name)) return 1;
      // A name without a dot also matches a table of that name in another schema or catalog, which
      // listedName would have qualified.
      if (dot == std::string::npos && same(tableName, name)) return 1;
    }
    return 0;
  } catch (const db_exception&) {
    return -1;
  }
}

int32_t OdbcSet::getTableCount() {
  // A query file shows its query as a single table and does not touch the catalog.
  if (settings_.queryText.is_set()) return 1;
  cacheTableList();
  return static_cast<int32_t>(tableNames_.size());
}

// Returns false for an index outside the list, leaving name and kind as they were; the description
// is emptied in every case.
bool OdbcSet::getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) {
  description = counted_string();
  if (settings_.queryText.is_set()) {
    if (index != 0) return false;
    name = counted_string(kDataTable);
    kind = kViewKind;
    return true;
  }
  cacheTableList();
  if (index < 0 || static_cast<size_t>(index) >= tableNames_.size()) return false;
  name = counted_string(tableNames_[static_cast<size_t>(index)]);
  kind = tableKinds_[static_cast<size_t>(index)];
  return true;
}

// ---- reading -------------------------------------------------------------

void OdbcSet::openTable(const counted_string& name, int32_t /*mode*/, int32_t option) {
  // Only one table can be open, because reading and writing share the statement and the column
  // vectors.
  if (!columns_.empty() || writing_) throw db_exception(kErrorTableOpen);
  if (option >= 1 && option <= 3) {
    openForWriting(std::string(name.view()), option);
    return;
  }
  openForReading(std::string(name.view()));
}

// Settles what to run: a query given as text, the query of a query file when no name is given, or
// SELECT * on a named or default table. The variable table is filled only in the last case and
// later decides how a failure is reported.
void OdbcSet::openForReading(const std::string& rawName) {
  std::string text = trimmedText(rawName, BlankSet::kSpace);
  if (asciiEqualsNoCase(text, kDataTable)) text.clear();
  StatementKind kind = text.empty() ? StatementKind::TableName : classifyStatement(text);
  std::string sql;
  std::string table;
  if (kind == StatementKind::TableName && text.empty() && settings_.queryText.is_set()) {
    sql = std::string(settings_.queryText.view());
    // A query file's query is refused as any other text that changes data.
    if (classifyStatement(sql) == StatementKind::Changing) kind = StatementKind::Changing;
  } else if (kind == StatementKind::Query) {
    sql = text;
  } else if (kind == StatementKind::TableName) {
    table = text;
    if (table.empty()) {
      cacheTableList();
      // A negative default index becomes a huge unsigned value, fails the range test and ends in
      // the missing name error.
      const auto index = static_cast<size_t>(getDefaultTable());
      if (index < tableNames_.size()) table = tableNames_[index];
      if (table.empty()) throw db_exception(kErrorNoTableName);
    }
    if (!isLegalName(table, rules_))
      throw db_exception::with_whole_texts(kErrorIllegalTableName, {table, dbms_});
    sql = "SELECT * FROM " + quoted(table, false);
  }
  // Reading never changes the source: such a statement is refused before
  // it reaches the driver.
  if (kind == StatementKind::Changing) raiseNoResultSet();
  // Kept because restartQuery runs the same text again after the rows were counted.
  statementText_ = sql;
  try {
    try {
      odbc_execute(statement_, counted_string(sql), kOdbcCursorForwardOnly, -1);
    } catch (const db_exception& e) {
      // A failing query of the host's own keeps the driver's message; only a failing table name is
      // looked into.
      if (table.empty()) throw;
      const counted_string state = odbc_error_state(e);
      // 42S02 means table not found and 42000 a syntax or access error. For other states the
      // catalog decides: 0 turns the error into "no such table", while 1 or -1 lets the driver's
      // error through.
      if (state.view() == "42S02" || state.view() == "42000" || isTableListed(table) == 0)
        throw db_exception::with_whole_text(kErrorNoSuchTable, table);
      throw;
    }
    describeAndBind();
    rowsDone_ = 0;
    disposition_ = 0;
    // -1 means not known. It stays so unless the driver gives an exact count that fits 32 bits,
    // and getRowCount then counts the rows itself.
    rowCount_ = -1;
    if (odbcVersion_ >= 3.0 && settings_.rowCountFlag != 0 &&
        exactRowCount(connection_, kOdbcCursorForwardOnly)) {
      const int64_t count = odbc_row_count(statement_);
      if (count >= 0 && count <= INT32_MAX) rowCount_ = static_cast<int32_t>(count);
    }
  } catch (...) {
    // Must come before dropTableState, which frees the storage that the bindings point to.
    releaseStatement();
    dropTableState();
    throw;
  }
}

// Describes the result's columns and chooses a way of fetching for each. It runs after every
// execution, restarts included, and makes the row's elements anew, so pointers to earlier elements
// do not survive it.
void OdbcSet::describeAndBind() {
  // The elements are made anew below: the old ones' bindings go first.
  odbc_unbind(statement_);
  int32_t n = odbc_result_column_count(statement_);
  // Skips results without columns, which a batch may give ahead of its rows, and raises when no
  // result with columns follows.
  while (n <= 0) {
    if (!odbc_more_results(statement_)) raiseNoResultSet();
    n = odbc_result_column_count(statement_);
  }
  const auto count = static_cast<size_t>(n);
  // All vectors get their final size before the first bind: the driver keeps addresses inside
  // them, and growing one later would leave those addresses stale.
  columns_.assign(count, OdbcColumnDesc());
  results_.assign(count, ResultColumn());
  records_.assign(count, DsFieldDescriptor());
  indicators_.assign(count, 0);
  makeRow(n);
  const TypeMapSettings settings = mapSettings();
  for (int32_t i = 0; i < n; ++i) {
    odbc_column_description described;
    odbc_describe_column(statement_, i + 1, described);
    OdbcColumnDesc& column = columns_[static_cast<size_t>(i)];
    copyName(column.name, described.name.view());
    copyName(column.label, described.label.view());
    column.sqlType = described.sql_type;
    column.unsignedFlag = described.unsigned_flag;
    column.autoUnique = described.auto_unique;
    // The stored size is capped to 32 bits, whereas the type mapping below receives the full size.
    column.columnSize = static_cast<uint32_t>(std::min<uint64_t>(described.size, UINT32_MAX));
    column.decimalDigits = described.digits;
    column.nullable = described.nullable;
    DsFieldDescriptor& record = records_[static_cast<size_t>(i)];
    if (!columnTypeForSqlType(column.sqlType, column.unsignedFlag != 0, static_cast<int64_t>(described.size),
                              column.decimalDigits, settings, record)) {
      // A type of the driver's own comes as text, which every driver gives.
      const bool sized = described.size > 0 && described.size <= kLongestSizedColumn;
      // A size of 36 gives variable text of width 36; sizes 0 and 100000 both give long text.
      record.type = sized ? DsTypeVarChar : DsTypeLongChar;
      record.width = sized ? static_cast<int32_t>(described.size) : -1;
    }
  }
  // Unbound columns are read after the bound ones; a driver that reads
  // only those behind the last bound column gets the others bound, cut.
  int32_t lastShort = -1;
  // Finds the last column that has to be bound. For integer, long text, integer, long text it ends
  // at 2: a driver without free column access gets column 1 bound and cut, while column 3 is read
  // after the fetch.
  for (int32_t i = 0; i < n; ++i)
    if (records_[static_cast<size_t>(i)].width != -1 ||
        !(isTextType(records_[static_cast<size_t>(i)].type) ||
          isBinaryType(records_[static_cast<size_t>(i)].type)))
      lastShort = i;
  for (int32_t i = 0; i < n; ++i) {
    const DsFieldDescriptor& record = records_[static_cast<size_t>(i)];
    ResultColumn& result = results_[static_cast<size_t>(i)];
    int64_t* indicator = &indicators_[static_cast<size_t>(i)];
    // Bytes are read whole where the driver allows, since drivers tell
    // sizes of byte columns that their values need not keep to.
    const bool isLong =
        record.width == -1 || record.width == 0 || (isBinaryType(record.type) && anyColumnGetData_);
    const bool readLater = isLong && (anyColumnGetData_ || i > lastShort);
    if (isTextType(record.type)) {
      if (readLater) {
        result.fetch = Fetch::LongText;
        // Starts with no width, since finishRow sizes the element to each value.
        setColumnType(i, record.type, 0, 0, "");
        continue;
      }
      const int32_t width = isLong ? kBoundLongWidth : record.width;
      setColumnType(i, record.type, width, 0, "");
      result.fetch = record.type == DsTypeChar ? Fetch::PaddedText : Fetch::Bound;
      // Texts come as wide characters and are turned into the code page
      // when the row is read: a driver's own text is its database's encoding
      // (UTF-8 for many), whose characters may take more bytes than the
      // column's width.
      result.wide.assign(static_cast<size_t>(width) + 1, u'\0');
      // The length is in bytes, two for each UTF-16 unit: a width of 10 gives 11 units with the
      // terminator, so 22 bytes.
      odbc_bind_column(statement_, i + 1, SQL_C_WCHAR, result.wide.data(),
                       static_cast<int64_t>(result.wide.size() * 2), indicator);
    } else if (isBinaryType(record.type)) {
      // Bytes travel as fixed bytes of the value's length, which the host
      // reads as such.
      setColumnType(i, DsTypeBinary, 0, 0, "");
      if (readLater) {
        result.fetch = Fetch::LongBytes;
        continue;
      }
      // Reached only for a driver that cannot read any column after the fetch; with one that can,
      // byte columns took the branch above.
      result.fetch = Fetch::BoundBytes;
      result.bytes.assign(static_cast<size_t>(isLong ? kBoundLongWidth : record.width), 0);
      odbc_bind_column(statement_, i + 1, SQL_C_BINARY, result.bytes.data(),
                       static_cast<int64_t>(result.bytes.size()), indicator);
    } else if (record.type == DsTypeNumeric) {
      // Precision is limited first, because it is the upper limit of the scale: 50 and 45 become
      // 38 and 38, and 0 and 5 become 1 and 1.
      const int32_t precision = std::clamp(record.width, 1, kWidestNumeric);
      const int32_t scale = std::clamp(record.scale, 0, precision);
      setColumnType(i, DsTypeNumeric, precision, scale, "");
      result.fetch = Fetch::Numeric;
      odbc_bind_numeric_column(statement_, i + 1, precision, scale, columnStorage(i), indicator);
    } else {
      ColumnTypeMapping mapping;
      (void)startingColumnMapping(types_, record.type, record.width, record.scale, settings, mapping);
      setColumnType(i, record.type, record.width, record.scale, "");
      result.fetch = Fetch::Bound;
      // Bound straight into the row's element, so finishRow has only the state left to set.
      odbc_bind_column(statement_, i + 1, mapping.cType, columnStorage(i), columnElement(i).storageSize(),
                       indicator);
    }
  }
}

int32_t OdbcSet::getVarCount() {
  // While writing, a table may have no columns yet, so an empty list is an error only when nothing
  // is being written.
  if (columns_.empty() && !writing_) throw db_exception(kErrorNoTableOpen);
  return static_cast<int32_t>(columns_.size());
}

// Describes a column by its record, which holds the type as mapped from the driver and not the
// form in which the row carries it: long bytes, for example, travel as fixed bytes.
void OdbcSet::getVar(DsVariable& variable, int32_t index) {
  if (columns_.empty() && !writing_) throw db_exception(kErrorNoTableOpen);
  if (index < 0 || static_cast<size_t>(index) >= columns_.size())
    throw db_exception::with_number(kErrorColumnIndex, index);
  const OdbcColumnDesc& column = columns_[static_cast<size_t>(index)];
  const DsFieldDescriptor& record = records_[static_cast<size_t>(index)];
  variable.name = counted_string(column.name);
  variable.label = counted_string(column.label);
  variable.internalText = counted_string();
  variable.valueLabelTable = counted_string();
  variable.setFormat("");
  variable.type = record.type;
  variable.width = record.width;
  variable.scale = record.scale;
}

// Returns false at the end of the rows and leaves rowsDone_ alone, so that it counts exactly the
// rows delivered. Both ways of counting start from it.
bool OdbcSet::readRow() {
  if (columns_.empty() || writing_) throw db_exception(kErrorNoTableOpen);
  std::fill(indicators_.begin(), indicators_.end(), 0);
  if (!odbc_fetch(statement_)) return false;
  finishRow();
  ++rowsDone_;
  return true;
}

// Turns the fetched buffers into the row's elements and sets each state. Columns are taken in
// ascending order, which drivers with restricted SQLGetData calls require for the values read
// late.
void OdbcSet::finishRow() {
  std::string value;
  for (size_t i = 0; i < columns_.size(); ++i) {
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    const ResultColumn& result = results_[i];
    const int64_t indicator = indicators_[i];
    if (result.fetch == Fetch::LongText || result.fetch == Fetch::LongBytes) {
      const bool present = odbc_read_long_data(statement_, static_cast<int32_t>(i) + 1,
                                               result.fetch == Fetch::LongBytes, value);
      // A long text comes in the driver's own encoding: one that is UTF-8
      // is read by the program's one text rule, any other taken as it stands.
      if (present && result.fetch == Fetch::LongText) value = platform::programTextOfUtf8(value);
      element.resize(present ? static_cast<int32_t>(value.size()) : 0);
      if (present && !value.empty()) std::memcpy(element.value(), value.data(), value.size());
      element.state = present ? DsStateValid : DsStateNull;
      continue;
    }
    // Any NULL reads as missing, whatever the driver said of the column:
    // the storage holds nothing of the row.
    if (indicator == kOdbcNullData) {
      // The element may still hold an earlier row's bytes, so a reader has to look at the state
      // before the value.
      element.state = DsStateNull;
      continue;
    }
    // Only bound text has a wide buffer, so this test picks both padded and variable text.
    if (!result.wide.empty()) {
      const std::u16string_view wide(result.wide.data(), result.wide.size() - 1);
      const std::string text = platform::programTextOfUtf16(wide.substr(0, wide.find(u'\0')));
      auto* storage = reinterpret_cast<char*>(element.value());
      const int32_t width = element.storageSize() - 1;
      // The converted text is measured in bytes and cut to the width. With width 5, "ab" becomes
      // "ab" and three blanks for padded text, and just "ab" for variable text, each ended by a
      // zero byte.
      const auto length = std::min(static_cast<int32_t>(text.size()), width);
      std::memcpy(storage, text.data(), static_cast<size_t>(length));
      if (result.fetch == Fetch::PaddedText)
        std::memset(storage + length, ' ', static_cast<size_t>(width - length));
      storage[result.fetch == Fetch::PaddedText ? width : length] = '\0';
    } else if (result.fetch == Fetch::BoundBytes) {
      const auto size = static_cast<int64_t>(result.bytes.size());
      // A negative indicator (total unknown) or one above the buffer means that the buffer was
      // filled: with 1024 bytes, 5000 yields 1024, while 12 yields 12.
      const int64_t n = indicator < 0 || indicator > size ? size : indicator;
      element.resize(static_cast<int32_t>(n));
      if (n > 0) std::memcpy(element.value(), result.bytes.data(), static_cast<size_t>(n));
    }
    element.state = DsStateValid;
  }
}

// ---- row counts ----------------------------------------------------------

void OdbcSet::setRetrieveData(bool on) {
  if (settings_.retrieveDataFlag == 0) return;
  try {
    odbc_set_statement_attribute(statement_, SQL_ATTR_RETRIEVE_DATA, on ? SQL_RD_ON : SQL_RD_OFF);
  } catch (const db_exception& e) {
    if (odbc_error_state(e).view() != "HYC00") throw;
  }
}

// Gives the rows written so far while writing, and otherwise the total of the result, counted at
// most once with success. On a forward-only cursor the counting runs the query again.
int32_t OdbcSet::getRowCount() {
  if (writing_) return std::max(rowsDone_, 0);
  if (columns_.empty()) throw db_exception(kErrorNoTableOpen);
  if (rowCount_ >= 0) return rowCount_;
  rowCount_ =
      odbc_cursor_type(statement_) != kOdbcCursorForwardOnly ? countRowsByScrolling() : countRowsByFetching();
  return rowCount_;
}

// Counts by jumps that halve from 65536 to 1, then returns to the current row. From row 0 of 70000
// the count goes to 65536, 69632, 69888, 69952, 69984 and 70000, with few fetches instead of one
// per row.
int32_t OdbcSet::countRowsByScrolling() {
  (void)report_status_text("Counting rows in dataset...");
  setRetrieveData(false);
  int32_t count = rowsDone_;
  // Each round first returns to the last row known to exist, because the failed jump before it
  // left the cursor behind the end.
  for (int32_t step = 65536; step >= 1; step /= 2) {
    (void)odbc_fetch_scroll(statement_, kOdbcFetchAbsolute, count);
    while (odbc_fetch_scroll(statement_, kOdbcFetchRelative, step)) count += step;
  }
  (void)odbc_fetch_scroll(statement_, kOdbcFetchAbsolute, 0);
  // Turned on before the last move, so that fetching row rowsDone_ again brings its data back into
  // the bound buffers.
  setRetrieveData(true);
  (void)odbc_fetch_scroll(statement_, kOdbcFetchAbsolute, rowsDone_);
  (void)report_status_text("");
  return count;
}

// Runs the kept statement text again, since a forward-only cursor cannot go back. The next readRow
// gives the first row, however many were read before.
void OdbcSet::restartQuery() {
  odbc_reset(statement_);
  odbc_execute(statement_, counted_string(statementText_), kOdbcCursorForwardOnly, -1);
  describeAndBind();
  rowsDone_ = 0;
}

int32_t OdbcSet::countRowsByFetching() {
  setRetrieveData(false);
  // Rows already delivered are included: 20 read and 80 left make 100.
  int32_t count = rowsDone_;
  try {
    auto reported = std::chrono::steady_clock::now();
    while (odbc_fetch(statement_)) {
      ++count;
      // The clock is read every tenth row and the host is told at most about twice a second. Its
      // nonzero answer is the user's stop, so a stop takes effect only at such a report.
      if (count % 10 != 0) continue;
      const auto now = std::chrono::steady_clock::now();
      if (now - reported <= std::chrono::milliseconds(500)) continue;
      reported = now;
      if (report_status_text((std::to_string(count) + " rows read...").c_str()) != 0) raise_user_abort();
    }
    (void)report_status_text("");
    setRetrieveData(true);
  } catch (const db_exception& e) {
    (void)report_status_text("");
    // A fetch the driver failed (the server gone, the connection cut) ends
    // the reading with the driver's message: its statement may hold state
    // that is no longer sound, so nothing more is asked of it.
    if (e.code == kErrorOdbc) {
      releaseStatement();
      dropTableState();
      throw;
    }
    // Otherwise (the user's stop) reading starts again from the first row;
    // a query that cannot start again leaves no table open.
    try {
      restartQuery();
    } catch (...) {
      releaseStatement();
      dropTableState();
    }
    // Passes on the error that ended the counting, even when the restart above failed with another
    // one.
    throw;
  }
  restartQuery();
  return count;
}

// ---- closing -------------------------------------------------------------

void OdbcSet::dropTableState() {
  columns_.clear();
  results_.clear();
  records_.clear();
  indicators_.clear();
  makeRow(0);
  tableName_.clear();
  statementText_.clear();
  rowsDone_ = -1;
  rowCount_ = -1;
  committed_ = false;
  columnCountSet_ = false;
  writing_ = false;
}

// Frees the statement from the row's storage without throwing, so it can be called from catch
// blocks ahead of dropTableState.
void OdbcSet::releaseStatement() noexcept {
  try {
    odbc_unbind(statement_);
    odbc_reset(statement_);
    return;
  } catch (...) {
    // A statement that cannot let go of the row is replaced, so that no
    // binding outlives the storage it points into.
  }
  // Saved before closing and put back after opening, so that the replacement keeps the setting
  // made for this driver.
  const bool renew = statement_.renew;
  odbc_statement_close(statement_);
  try {
    odbc_statement_open(statement_, connection_);
    statement_.renew = renew;
  } catch (...) {
    // The next statement reports that the connection is gone.
  }
}

void OdbcSet::closeTable() {
  // With nothing open this does nothing, so the destructor may follow an explicit close.
  if (!writing_ && columns_.empty()) return;
  // Both flags are copied first, since dropTableState clears writing_ and the choice to finish the
  // table depends on them.
  const bool wasWriting = writing_;
  const bool keep = !writeFailed_;
  releaseStatement();
  dropTableState();
  // Runs last, with the statement released and the state dropped; a write that failed earlier is
  // passed on as keep being false.
  if (wasWriting) finishWrittenTable(keep);
}

}  // namespace tamrix::dataset
