// Writing a table through an ODBC dataset: the dispositions of open table,
// the column definitions, CREATE TABLE, the prepared INSERT whose values
// are bound from the current row, and DROP TABLE.

#include <algorithm>
#include <cctype>
#include <cstring>

// clang-format off
#include <sql.h>
#include <sqlext.h>
// clang-format on

#include "dataset/odbc/odbc_set.h"
#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/odbc_dialect.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kErrorMissingNotAccepted = 1930;
// One less than the 256-byte buffers that copyName fills, which leaves room for the terminating
// zero.
constexpr size_t kLongestName = 255;
// The width of a text or byte column whose width the host leaves open.
constexpr int32_t kOpenWidth = 1024;
constexpr int32_t kLongestWrittenValue = 65535;

// Cuts the text to 255 bytes and ends it with a zero, which memcpy does not add. A label of 300
// bytes keeps its first 255.
void copyName(char (&to)[256], std::string_view from) {
  const size_t n = std::min(from.size(), kLongestName);
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

}  // namespace

// Creates no table yet: the columns are still unknown, so CREATE TABLE waits for
// commitHeaderUnchecked. The name checks come before the transaction begins, so a refused name
// leaves none open.
void OdbcSet::openForWriting(const std::string& rawName, int32_t option) {
  std::string name = trimmedText(rawName, BlankSet::kSpace);
  // The placeholder, in any letter case, counts as no name and ends in the same error as an empty
  // one.
  if (asciiEqualsNoCase(name, "<data table>")) name.clear();
  if (name.empty()) throw db_exception(kErrorNoTableName);
  if ((maxTableNameLength_ > 0 && name.size() > static_cast<size_t>(maxTableNameLength_)) ||
      !isLegalName(name, rules_))
    throw db_exception::with_whole_texts(kErrorIllegalTableName, {name, dbms_});
  (void)quoted(name, false);
  writeFailed_ = false;
  // Begun before the drop, so that a replaced table's drop can be rolled back together with the
  // create and the inserts that follow.
  if (transactions_) {
    odbc_begin_transaction(connection_);
    inTransaction_ = true;
  }
  try {
    // Replacing a table that is not there is no error, hence the false.
    if (option == 3) dropTable(name, false);
  } catch (...) {
    finishWrittenTable(false);
    throw;
  }
  tableName_ = name;
  // Once the drop is done, a replacement goes on as disposition 2. Only disposition 1 makes
  // commitHeaderUnchecked refuse a table that exists.
  disposition_ = option == 3 ? 2 : option;
  committed_ = false;
  columnCountSet_ = false;
  rowsDone_ = 0;
  writing_ = true;
}

// Ends the transaction, if one is open, by commit or rollback. The flag is cleared first, so a
// second call does nothing even when the commit has thrown.
void OdbcSet::finishWrittenTable(bool keep) {
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (!keep) {
    odbc_rollback(connection_);
    return;
  }
  try {
    odbc_commit(connection_);
  } catch (...) {
    try {
      odbc_rollback(connection_);
    } catch (...) {
      // The commit's failure is the one to report.
    }
    // Outside the inner handler this rethrows the commit's exception, whatever the rollback did.
    throw;
  }
}

// Returns normally when the table was dropped or, without reportMissing, when it was not there.
// Every other failure of the statement goes on to the caller.
void OdbcSet::dropTable(const std::string& name, bool reportMissing) {
  const std::string sql = "DROP TABLE " + quoted(name, false);
  try {
    odbc_execute(statement_, counted_string(sql), kOdbcCursorStatic, -1);
  } catch (const db_exception& e) {
    odbc_reset(statement_);
    // 42S02 is the ODBC state for a missing table. The catalog is asked only when the state
    // differs, and its -1 (cannot tell) does not count as missing, so the driver's own error is
    // then rethrown.
    if (odbc_error_state(e).view() == "42S02" || isTableListed(name) == 0) {
      if (reportMissing) throw db_exception::with_whole_text(kErrorNoSuchTable, name);
      return;
    }
    throw;
  }
  odbc_reset(statement_);
}

// Refused while a table is open, because the drop runs on the same statement_ that the open table
// uses. A nonzero flag makes a missing table an error.
void OdbcSet::deleteTable(const counted_string& name, int32_t flag) {
  if (!columns_.empty() || writing_) throw db_exception(kErrorTableOpen);
  dropTable(trimmedText(name.view(), BlankSet::kSpace), flag != 0);
}

// Allowed once per opened table, before any setVar. The column vectors run parallel, with element
// i of each belonging to column i, and the INSERT later binds addresses inside them, so their
// length must not change afterwards.
void OdbcSet::setVarCount(int32_t count) {
  if (!writing_) throw db_exception(kErrorNoTableOpen);
  if (columnCountSet_) throw db_exception(kErrorColumnCountSet);
  // A limit of 0 from the driver is taken as no limit.
  if (maxColumnsInTable_ > 0 && count > maxColumnsInTable_)
    throw db_exception::with_number(kErrorTooManyColumns, maxColumnsInTable_);
  // A negative count becomes 0 columns, which commitHeaderUnchecked then refuses.
  const auto n = static_cast<size_t>(std::max(count, 0));
  columns_.assign(n, OdbcColumnDesc());
  records_.assign(n, DsFieldDescriptor());
  results_.assign(n, ResultColumn());
  indicators_.assign(n, 0);
  makeRow(static_cast<int32_t>(n));
  columnCountSet_ = true;
}

// Maps the host's type to an SQL type the driver has, then maps that back to the element type of
// the row. The element can therefore differ from what the host asked: a bit column on a driver
// with TINYINT but no BIT is held as DsTypeInt8. The index counts from 0 and must lie below the
// count given to setVarCount.
void OdbcSet::setVar(const DsVariable& variable, int32_t index) {
  if (!writing_ || !columnCountSet_) throw db_exception(kErrorNoTableOpen);
  // The row's storage is bound to the INSERT once the header is committed.
  if (committed_) throw db_exception(kErrorColumnCountSet);
  const std::string name(variable.name.view());
  if (name.empty() || (maxColumnNameLength_ > 0 && name.size() > static_cast<size_t>(maxColumnNameLength_)) ||
      !isLegalName(name, rules_))
    throw db_exception::with_whole_texts(kErrorIllegalColumnName, {name, dbms_});
  (void)quoted(name, true);
  OdbcColumnDesc& column = columns_[static_cast<size_t>(index)];
  ColumnTypeMapping mapping;
  // Dates and times take the sizes of their ODBC texts.
  mapping.columnSize = variable.type == DsTypeDayNumber || variable.type == DsTypeDateStruct ? 10 : 8;
  // The size set above survives only for date and time types; startingColumnMapping overwrites it
  // for the others.
  if (!mapColumnType(types_, variable.type, variable.width, variable.scale, mapSettings(), mapping))
    throw db_exception::with_whole_texts(kErrorColumnType, {name, dbms_});
  copyName(column.name, name);
  copyName(column.label, variable.label.view());
  column.sqlType = mapping.sqlType;
  column.unsignedFlag = mapping.unsignedFlag;
  column.columnSize = static_cast<uint32_t>(std::max(mapping.columnSize, 0));
  column.decimalDigits = mapping.decimalDigits;
  column.nullable = mapping.nullable;
  DsFieldDescriptor record;
  (void)columnTypeForSqlType(column.sqlType, column.unsignedFlag != 0, column.columnSize,
                             column.decimalDigits, mapSettings(), record);
  if (record.type == DsTypeNone) record.type = DsTypeVarChar;
  // A long column takes values of any length up to the longest element
  // that a row holds, not only the width it is defined with.
  if (record.type == DsTypeLongChar || record.type == DsTypeLongBinary)
    record.width = kLongestWrittenValue;
  else if (record.width == -1 || record.width == 0)
    record.width = column.columnSize > 0 ? static_cast<int32_t>(column.columnSize) : kOpenWidth;
  records_[static_cast<size_t>(index)] = record;
  // Bytes are held as fixed bytes of the column's size, as the host writes them.
  const int32_t elementType =
      record.type == DsTypeVarBinary || record.type == DsTypeLongBinary ? DsTypeBinary : record.type;
  setColumnType(index, elementType, record.width, record.scale, "");
}

void OdbcSet::commitHeader() {
  try {
    commitHeaderUnchecked();
  } catch (...) {
    writeFailed_ = true;
    throw;
  }
}

// Asks the catalog through a statement of its own and matches columns by name without regard to
// ASCII case. It only ever tightens a column to NOT NULL, which writeRow then checks.
void OdbcSet::learnExistingNullability() {
  // An appended table keeps its own columns: those that refuse NULL are
  // told before a row with a missing value is sent.
  try {
    // The lookup takes the part after the last dot: "sales.orders" asks for "orders".
    const size_t dot = tableName_.rfind('.');
    odbc_statement lookup;
    odbc_statement_open(lookup, connection_);
    odbc_catalog_query(
        lookup, 6, counted_string(dot == std::string::npos ? tableName_ : tableName_.substr(dot + 1)), -1);
    char name[257] = {};
    int64_t nameIndicator = 0;
    int16_t nullable = SQL_NULLABLE_UNKNOWN;
    int64_t nullableIndicator = 0;
    odbc_bind_column(lookup, 4, SQL_C_CHAR, name, sizeof name, &nameIndicator);
    odbc_bind_column(lookup, 11, SQL_C_SSHORT, &nullable, 0, &nullableIndicator);
    while (odbc_fetch(lookup)) {
      // An unknown nullability is skipped too; only a definite SQL_NO_NULLS changes a column.
      if (nameIndicator == kOdbcNullData || nullableIndicator == kOdbcNullData || nullable != SQL_NO_NULLS)
        continue;
      for (OdbcColumnDesc& column : columns_)
        if (asciiEqualsNoCase(column.name, name)) column.nullable = SQL_NO_NULLS;
    }
  } catch (const db_exception&) {
    // A catalog that cannot be asked leaves the columns as defined: the
    // data source refuses what it must.
  }
}

// Creates the table, or accepts an existing one, then binds and prepares the INSERT. Repeated
// calls return at once after success, so the host may call commitHeader itself or leave it to the
// first writeRow.
void OdbcSet::commitHeaderUnchecked() {
  if (committed_) return;
  if (!writing_ || !columnCountSet_ || columns_.empty()) throw db_exception(kErrorNoTableOpen);
  // A zero SQL type marks a column that setVar has not described.
  for (const OdbcColumnDesc& column : columns_)
    if (column.sqlType == 0) throw db_exception(kErrorUndefinedColumn);
  std::string definitions;
  std::string names;
  for (OdbcColumnDesc& column : columns_) {
    const OdbcTypeInfo* row = definingTypeRow(types_, column);
    if (row == nullptr) throw db_exception::with_whole_texts(kErrorColumnType, {column.name, dbms_});
    // The driver's type may itself refuse NULL, although the mapping starts every column as
    // nullable.
    if (row->nullable == SQL_NO_NULLS) column.nullable = SQL_NO_NULLS;
    if (!definitions.empty()) {
      definitions += ", ";
      names += ", ";
    }
    const std::string name = quoted(column.name, true);
    definitions += name + columnTypeDefinition(*row, column);
    names += name;
  }
  const std::string table = quoted(tableName_, false);
  try {
    // The create is simply tried, and its error tells whether the table was there already.
    odbc_execute(statement_, counted_string("CREATE TABLE " + table + " (" + definitions + ")"),
                 kOdbcCursorForwardOnly, -1);
  } catch (const db_exception& e) {
    odbc_reset(statement_);
    const counted_string state = odbc_error_state(e);
    // Tested from the cheapest sign to the dearest: the standard state 42S01, then Oracle's "name
    // already used" message under the general state, and last the catalog, where only a clear yes
    // counts.
    const bool exists = state.view() == "42S01" ||
                        (state.view() == "HY000" &&
                         odbc_error_message(e).view().find("ORA-00955") != std::string_view::npos) ||
                        isTableListed(tableName_) == 1;
    if (!exists) throw;
    if (disposition_ == 1) throw db_exception::with_whole_text(kErrorTableExists, tableName_);
    learnExistingNullability();
  }
  odbc_reset(statement_);
  std::string insert = "INSERT INTO " + table + " (" + names + ") VALUES (";
  for (size_t i = 0; i < columns_.size(); ++i) insert += i == 0 ? "?" : ", ?";
  insert += ")";
  const TypeMapSettings settings = mapSettings();
  // Parameter i + 1 belongs to column i, in the order of the names list. The driver keeps the
  // addresses bound here and reads them at each execution, so the row's elements and indicators_
  // must stay where they are while rows are written.
  for (size_t i = 0; i < columns_.size(); ++i) {
    const OdbcColumnDesc& column = columns_[i];
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    ColumnTypeMapping mapping;
    (void)startingColumnMapping(types_, element.type, element.width, element.scale, settings, mapping);
    const auto number = static_cast<int32_t>(i) + 1;
    // The C type follows the element held in the row, while the SQL type follows the column.
    // Numerics have a bind call of their own, which takes the precision and scale of the value.
    if (mapping.cType == SQL_C_NUMERIC) {
      odbc_bind_numeric_parameter(statement_, number, column.sqlType, element.width, element.scale,
                                  element.value(), &indicators_[i]);
    } else if (mapping.cType == SQL_C_CHAR) {
      // Texts go as wide characters, which the driver turns into what its
      // database holds: the code page's bytes as they are would reach a
      // UTF-8 database as malformed text.
      results_[i].wide.assign(static_cast<size_t>(std::max(element.storageSize(), 1)), u'\0');
      bindWideText(i);
    } else {
      // A long column is bound with at least the element's width. One defined with 200 is bound
      // with 65535, the width setVar asks for.
      const bool isLong = column.sqlType == SQL_LONGVARCHAR || column.sqlType == SQL_LONGVARBINARY;
      const uint64_t size = isLong
                                ? std::max<uint64_t>(column.columnSize, static_cast<uint64_t>(element.width))
                                : column.columnSize;
      odbc_bind_parameter(statement_, number, kOdbcParamInput, mapping.cType, column.sqlType, size,
                          column.decimalDigits, element.value(), element.storageSize(), &indicators_[i]);
    }
  }
  odbc_prepare(statement_, counted_string(insert), kOdbcCursorForwardOnly, -1);
  committed_ = true;
}

// Binds the address of the string's current buffer, so it must run again whenever that buffer is
// reallocated. The buffer length is in bytes: 21 units give 42.
void OdbcSet::bindWideText(size_t i) {
  const OdbcColumnDesc& column = columns_[i];
  const DsColumnElement& element = columnElement(static_cast<int32_t>(i));
  std::u16string& wide = results_[i].wide;
  const bool isLong = column.sqlType == SQL_LONGVARCHAR;
  const uint64_t size = isLong ? std::max<uint64_t>(column.columnSize, static_cast<uint64_t>(element.width))
                               : column.columnSize;
  odbc_bind_parameter(statement_, static_cast<int32_t>(i) + 1, kOdbcParamInput, SQL_C_WCHAR, column.sqlType,
                      size, column.decimalDigits, wide.data(), static_cast<int64_t>(wide.size() * 2),
                      &indicators_[i]);
}

// Fills the bound buffers and indicators from the current row, then executes; the driver reads
// them only at that moment. Any failure marks the whole table as failed.
void OdbcSet::writeRow() {
  try {
    if (rowsDone_ <= 0) commitHeaderUnchecked();
    if (!writing_ || !committed_) throw db_exception(kErrorNoTableOpen);
    for (size_t i = 0; i < columns_.size(); ++i) {
      const DsColumnElement& element = columnElement(static_cast<int32_t>(i));
      const OdbcColumnDesc& column = columns_[i];
      // Any state other than valid is sent as NULL.
      if (element.state != DsStateValid) {
        // A column that refuses NULL is told so here, before the row goes.
        if (column.nullable == SQL_NO_NULLS)
          throw db_exception::with_whole_text(kErrorMissingNotAccepted, column.name);
        indicators_[i] = kOdbcNullData;
      } else if (element.type == DsTypeBinary) {
        indicators_[i] = element.width;
      } else if (!results_[i].wide.empty()) {
        const auto* text = reinterpret_cast<const char*>(element.value());
        const size_t n = strnlen(text, static_cast<size_t>(element.storageSize()));
        std::u16string& wide = results_[i].wide;
        // One unit more is needed for the zero. Text that fills a storage of 10 bytes without a
        // terminator needs 11 units, so the buffer grows and, having perhaps moved, is bound
        // again.
        if (n + 1 > wide.size()) {
          wide.assign(n + 1, u'\0');
          bindWideText(i);
        }
        // Each Windows-1252 byte becomes exactly one UTF-16 unit, so n bytes always fit in n
        // units.
        for (size_t k = 0; k < n; ++k)
          wide[k] = static_cast<char16_t>(platform::cp1252CodePoint(static_cast<unsigned char>(text[k])));
        wide[n] = u'\0';
        // The length is in bytes and leaves out the zero: "abc" gives 6.
        indicators_[i] = static_cast<int64_t>(n * 2);
      } else {
        // Overwrites a NULL mark left by an earlier row. The driver needs no length for C types of
        // fixed size.
        indicators_[i] = kOdbcNts;
      }
    }
    odbc_execute_prepared(statement_, -1);
    // Counted only after success, so a first row that failed leaves the count at 0 and the next
    // call checks the header again.
    ++rowsDone_;
  } catch (...) {
    writeFailed_ = true;
    throw;
  }
}

}  // namespace tamrix::dataset
