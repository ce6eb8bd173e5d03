/*
 * Translates between the host's element types and the SQL types that a driver lists. For a column
 * to be written, mapColumnType takes the preferred type from startingColumnMapping and follows a
 * chain of substitutes until the driver's list has one. definingTypeRow then picks the list row
 * for that type, and columnTypeDefinition turns it into the text used in CREATE TABLE.
 * columnTypeForSqlType goes the other way, from an SQL type to the element that holds its values.
 * The functions keep no state between calls; the type list and settings come in as arguments.
 */
#include "dataset/odbc/odbc_type_map.h"

// clang-format off
#include <sql.h>
#include <sqlext.h>
// clang-format on

#include <algorithm>
#include <set>
#include <utility>

namespace tamrix::dataset {
namespace {

constexpr int32_t kUnknownWidth = 1024;
constexpr int64_t kLongestSizedColumn = 65535;

// Ignores the unsigned flag and the size, unlike OdbcTypeList::has.
bool listHas(const OdbcTypeList& types, int32_t sqlType) {
  return std::any_of(types.rows.begin(), types.rows.end(),
                     [sqlType](const OdbcTypeInfo& row) { return row.sqlType == sqlType; });
}

// The next SQL type to try after `current`; 0 when the chain ends. The
// unsigned flag may be cleared on the way.
int32_t nextTypeAfter(int32_t current, int32_t firstAsked, const std::set<int32_t>& tried,
                      int32_t& unsignedFlag) {
  auto triedType = [&tried](int32_t t) { return tried.count(t) != 0; };
  // The path depends on what was tried before. CHAR goes to VARCHAR, then LONGVARCHAR, then ends;
  // a start at LONGVARCHAR tries VARCHAR and ends without trying CHAR.
  switch (current) {
    case SQL_CHAR:
      if (triedType(SQL_LONGVARCHAR)) return 0;
      return triedType(SQL_VARCHAR) ? SQL_LONGVARCHAR : SQL_VARCHAR;
    case SQL_VARCHAR:
      if (triedType(SQL_LONGVARCHAR)) return 0;
      return triedType(SQL_CHAR) ? SQL_LONGVARCHAR : SQL_CHAR;
    case SQL_LONGVARCHAR: return triedType(SQL_VARCHAR) ? 0 : SQL_VARCHAR;
    // With nothing found, NUMERIC goes on through DECIMAL, REAL, FLOAT and DOUBLE, and finally to
    // the text types.
    case SQL_NUMERIC: return triedType(SQL_DECIMAL) ? SQL_REAL : SQL_DECIMAL;
    case SQL_DECIMAL: return triedType(SQL_NUMERIC) ? SQL_REAL : SQL_NUMERIC;
    case SQL_INTEGER:
      if (unsignedFlag == 0) return SQL_BIGINT;
      // An unsigned type the driver lacks goes to the signed type one wider.
      unsignedFlag = 0;
      // Unsigned types first widen as unsigned up to INTEGER, then restart as signed from the type
      // first asked. Unsigned TINYINT tries unsigned SMALLINT and INTEGER, then signed SMALLINT,
      // which holds all of 0 to 255.
      switch (firstAsked) {
        case SQL_BIT: return SQL_TINYINT;
        case SQL_TINYINT: return SQL_SMALLINT;
        case SQL_SMALLINT: return SQL_INTEGER;
        default: return SQL_BIGINT;
      }
    case SQL_SMALLINT: return SQL_INTEGER;
    case SQL_TINYINT: return SQL_SMALLINT;
    case SQL_BIT: return SQL_TINYINT;
    // The size of the first mapping stays, so an unsigned BIGINT becomes NUMERIC(20, 0), enough
    // for the 20 digits of its largest value.
    case SQL_BIGINT: unsignedFlag = 0; return SQL_NUMERIC;
    case SQL_REAL: return SQL_FLOAT;
    case SQL_FLOAT: return triedType(SQL_DOUBLE) ? SQL_VARCHAR : SQL_DOUBLE;
    case SQL_DOUBLE: return triedType(SQL_FLOAT) ? SQL_VARCHAR : SQL_FLOAT;
    // A date or time that ends as text keeps the size its caller preset: 10 for yyyy-mm-dd, 8 for
    // hh:mm:ss.
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return SQL_TYPE_TIMESTAMP;
    case SQL_TYPE_TIMESTAMP: return SQL_VARCHAR;
    case SQL_BINARY:
      // Bytes fall back to VARCHAR once the binary types have been tried.
      if (triedType(SQL_LONGVARBINARY)) return SQL_VARCHAR;
      return triedType(SQL_VARBINARY) ? SQL_LONGVARBINARY : SQL_VARBINARY;
    case SQL_VARBINARY:
      if (triedType(SQL_LONGVARBINARY)) return SQL_VARCHAR;
      return triedType(SQL_BINARY) ? SQL_LONGVARBINARY : SQL_BINARY;
    case SQL_LONGVARBINARY: return triedType(SQL_VARBINARY) ? SQL_VARCHAR : SQL_VARBINARY;
    default: return 0;
  }
}

}  // namespace

// The unsigned flag must match exactly; a size of -1 accepts every size.
bool OdbcTypeList::has(int32_t sqlType, int32_t unsignedFlag, int32_t size) const {
  return std::any_of(rows.begin(), rows.end(), [&](const OdbcTypeInfo& row) {
    return row.sqlType == sqlType && row.unsignedAttribute == unsignedFlag &&
           (size == -1 || row.columnSize == size);
  });
}

// Gives the C type and the preferred SQL type, mostly without asking whether the driver has it.
// Returns false for an unknown element type and leaves `out` untouched. For date and time types
// `out.columnSize` is an input, which the caller must preset if it uses the size.
bool startingColumnMapping(const OdbcTypeList& types, int32_t type, int32_t width, int32_t scale,
                           const TypeMapSettings& settings, ColumnTypeMapping& out) {
  const int32_t w = width == -1 ? kUnknownWidth : width;
  auto set = [&out](int32_t cType, int32_t sqlType, int32_t isUnsigned, int32_t size) {
    out.cType = static_cast<int16_t>(cType);
    out.sqlType = static_cast<int16_t>(sqlType);
    out.unsignedFlag = isUnsigned;
    out.columnSize = size;
    // Reset on each call of set, so the cases with decimals assign theirs after it.
    out.decimalDigits = 0;
    out.nullable = 1;
  };
  switch (type) {
    case DsTypeChar:
    case DsTypeNumText: set(SQL_C_CHAR, SQL_CHAR, 0, w); return true;
    case DsTypeVarChar:
    case DsTypeNumString:
    case DsTypeDateChar:
    case DsTypeDateString: set(SQL_C_CHAR, SQL_VARCHAR, 0, w); return true;
    case DsTypeLongChar: set(SQL_C_CHAR, SQL_LONGVARCHAR, 0, w); return true;
    case DsTypeBit: set(SQL_C_BIT, SQL_BIT, 0, 1); return true;
    case DsTypeInt8: set(SQL_C_STINYINT, SQL_TINYINT, 0, 3); return true;
    case DsTypeUInt8: set(SQL_C_UTINYINT, SQL_TINYINT, 1, 3); return true;
    case DsTypeInt16: set(SQL_C_SSHORT, SQL_SMALLINT, 0, 5); return true;
    case DsTypeUInt16: set(SQL_C_USHORT, SQL_SMALLINT, 1, 5); return true;
    case DsTypeInt32: set(SQL_C_SLONG, SQL_INTEGER, 0, 10); return true;
    case DsTypeUInt32: set(SQL_C_ULONG, SQL_INTEGER, 1, 10); return true;
    case DsTypeInt64: set(SQL_C_SBIGINT, SQL_BIGINT, 0, 19); return true;
    case DsTypeUInt64: set(SQL_C_UBIGINT, SQL_BIGINT, 1, 20); return true;
    case DsTypeDecimal:
    case DsTypeUDecimal:
    case DsTypeNumeric: {
      // 0 stands for a driver with neither type; mapColumnType then starts from DOUBLE.
      const int32_t sqlType =
          listHas(types, SQL_NUMERIC) ? SQL_NUMERIC : (listHas(types, SQL_DECIMAL) ? SQL_DECIMAL : 0);
      set(SQL_C_NUMERIC, sqlType, 0, scale < 0 ? width - scale : std::max(width, scale));
      // The precision must hold every digit the scale implies. Width 5 with scale -2 gives
      // precision 7 and scale 0; width 2 with scale 4 gives precision 4 and scale 4.
      out.decimalDigits = static_cast<int16_t>(scale < 0 ? 0 : scale);
      return true;
    }
    case DsTypeFloat: {
      int32_t sqlType = SQL_REAL;
      // FLOAT stands in for REAL only where the driver lists it with size 24. Otherwise REAL
      // stays, and the chain in mapColumnType finds the substitute.
      if (!listHas(types, SQL_REAL) && types.has(SQL_FLOAT, 0, 24)) sqlType = SQL_FLOAT;
      set(SQL_C_FLOAT, sqlType, 0, 4);
      return true;
    }
    case DsTypeDouble: {
      int32_t sqlType = SQL_DOUBLE;
      if (!listHas(types, SQL_DOUBLE) && types.has(SQL_FLOAT, 0, 53)) sqlType = SQL_FLOAT;
      set(SQL_C_DOUBLE, sqlType, 0, 8);
      return true;
    }
    case DsTypeMbfSingle:
    case DsTypeMbfDouble:
    case DsTypeIbmDouble: set(SQL_C_DOUBLE, SQL_DOUBLE, 0, 8); return true;
    case DsTypeDayNumber:
    // The preset size is read as an argument before set writes it back, so it passes through
    // unchanged.
    case DsTypeDateStruct: set(SQL_C_TYPE_DATE, SQL_TYPE_DATE, 0, out.columnSize); return true;
    case DsTypeTimeSeconds:
    case DsTypeTimeStruct: set(SQL_C_TYPE_TIME, SQL_TYPE_TIME, 0, out.columnSize); return true;
    case DsTypeDateDays:
    case DsTypeDateSeconds:
    case DsTypeTimestampStruct:
      set(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 0, settings.timestampSize);
      // Only the timestamp structure brings its own scale; the other two take the digits from the
      // settings.
      out.decimalDigits =
          static_cast<int16_t>(type == DsTypeTimestampStruct ? scale : settings.timestampDigits);
      return true;
    case DsTypeBinary: set(SQL_C_BINARY, SQL_BINARY, 0, w); return true;
    case DsTypeVarBinary: set(SQL_C_BINARY, SQL_VARBINARY, 0, w); return true;
    case DsTypeLongBinary: set(SQL_C_BINARY, SQL_LONGVARBINARY, 0, w); return true;
    default: return false;
  }
}

// Changes only the SQL type and the unsigned flag of the first mapping; C type, size and decimals
// stay. A DsTypeInt8 on a driver without TINYINT becomes SMALLINT and keeps size 3. On false,
// `out` may already hold the first mapping and must not be used.
bool mapColumnType(const OdbcTypeList& types, int32_t type, int32_t width, int32_t scale,
                   const TypeMapSettings& settings, ColumnTypeMapping& out) {
  if (!startingColumnMapping(types, type, width, scale, settings, out)) return false;
  // A decimal type on a driver with neither NUMERIC nor DECIMAL goes on as
  // a double.
  int32_t current = out.sqlType == 0 ? SQL_DOUBLE : out.sqlType;
  const int32_t firstAsked = current;
  int32_t unsignedFlag = out.unsignedFlag;
  std::set<int32_t> tried;
  std::set<std::pair<int32_t, int32_t>> triedWithFlag;
  // The lookup passes no size, so a type counts as present whatever size the driver lists for it.
  while (current != 0 && !types.has(current, unsignedFlag)) {
    tried.insert(current);
    triedWithFlag.emplace(current, unsignedFlag);
    current = nextTypeAfter(current, firstAsked, tried, unsignedFlag);
    // The rules send on only to types not yet tried; one seen again with
    // the same flag would go round for ever.
    if (triedWithFlag.count({current, unsignedFlag}) != 0) current = 0;
  }
  if (current == 0) return false;
  out.sqlType = static_cast<int16_t>(current);
  out.unsignedFlag = unsignedFlag;
  return true;
}

// Sets only the fields that matter for the type: an integer or double leaves the record's width
// and scale as they were. False means an SQL type without an element, and the record is then
// unchanged.
bool columnTypeForSqlType(int32_t sqlType, bool isUnsigned, int64_t columnSize, int32_t digits,
                          const TypeMapSettings& settings, DsFieldDescriptor& record) {
  // 65535 is still kept as a width; 65536 and negative sizes become -1, an open width.
  const int32_t size =
      columnSize > kLongestSizedColumn || columnSize < 0 ? -1 : static_cast<int32_t>(columnSize);
  auto set = [&record](int32_t type) { record.type = type; };
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_WCHAR:
      set(DsTypeChar);
      record.width = size;
      return true;
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
      set(DsTypeVarChar);
      record.width = size;
      return true;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
    case -99:
      set(DsTypeLongChar);
      record.width = -1;
      return true;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      // With both flags set, NUMERIC(38, 0) is read as a double, while NUMERIC(38, 2) stays a
      // decimal.
      if (settings.decimalFlag && !(settings.wholeDecimalFlag && columnSize == 38 && digits == 0)) {
        set(DsTypeNumeric);
        record.width = static_cast<int32_t>(columnSize);
        record.scale = digits;
      } else {
        set(DsTypeDouble);
      }
      return true;
    case SQL_DOUBLE: set(DsTypeDouble); return true;
    // 4 is the size startingColumnMapping gives a single-precision column, so a FLOAT that
    // replaced REAL still gets a float element. The 8 of a double leads to a double.
    case SQL_FLOAT: set(columnSize == 4 ? DsTypeFloat : DsTypeDouble); return true;
    case SQL_REAL: set(DsTypeFloat); return true;
    case SQL_INTEGER: set(isUnsigned ? DsTypeUInt32 : DsTypeInt32); return true;
    case SQL_SMALLINT: set(isUnsigned ? DsTypeUInt16 : DsTypeInt16); return true;
    case SQL_TINYINT: set(isUnsigned ? DsTypeUInt8 : DsTypeInt8); return true;
    case SQL_BIGINT: set(isUnsigned ? DsTypeUInt64 : DsTypeInt64); return true;
    case SQL_BIT: set(DsTypeBit); return true;
    case SQL_TYPE_DATE:
      set(DsTypeDateStruct);
      record.width = 6;
      return true;
    case SQL_TYPE_TIME:
      set(DsTypeTimeStruct);
      record.width = 6;
      record.scale = digits;
      return true;
    case SQL_TYPE_TIMESTAMP:
      set(DsTypeTimestampStruct);
      record.width = 16;
      record.scale = digits;
      return true;
    case SQL_GUID:
      set(DsTypeBinary);
      record.width = 16;
      return true;
    case SQL_BINARY:
      set(DsTypeBinary);
      record.width = size;
      return true;
    case SQL_VARBINARY:
      set(DsTypeVarBinary);
      record.width = size;
      return true;
    case SQL_LONGVARBINARY:
    case -98:
      set(DsTypeLongBinary);
      record.width = -1;
      return true;
    default:
      // ODBC numbers its interval types consecutively, so one range test covers them.
      if (sqlType >= SQL_INTERVAL_YEAR && sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND) {
        set(DsTypeBinary);
        record.width = 28;
        return true;
      }
      return false;
  }
}

// Takes the first row of the wanted type and sign, unless a later fixed-precision row fits the
// size and scale exactly. A column of 19 digits with 4 decimals thus takes a money type listed
// that way. Auto-increment rows are skipped, since the INSERT supplies every value. The pointer
// leads into `types.rows` and lasts only while that list is unchanged; nullptr means no row fits.
const OdbcTypeInfo* definingTypeRow(const OdbcTypeList& types, const OdbcColumnDesc& column) {
  const auto& rows = types.rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    const OdbcTypeInfo& row = rows[i];
    if (row.sqlType != column.sqlType || row.autoUnique != 0 || row.unsignedAttribute != column.unsignedFlag)
      continue;
    // The search stops at the first row of another type, so it relies on rows of one type standing
    // together, as SQLGetTypeInfo orders them.
    for (size_t j = i + 1; j < rows.size() && rows[j].sqlType == row.sqlType; ++j) {
      const OdbcTypeInfo& later = rows[j];
      if (later.autoUnique == 0 && later.unsignedAttribute == column.unsignedFlag &&
          later.fixedPrecScale == 1 && later.columnSize == static_cast<int32_t>(column.columnSize) &&
          later.maximumScale == column.decimalDigits)
        return &later;
    }
    return &row;
  }
  return nullptr;
}

// Starts with a blank because the caller appends it straight to the quoted column name, as in "
// VARCHAR(20)".
std::string columnTypeDefinition(const OdbcTypeInfo& row, const OdbcColumnDesc& column) {
  std::string text = " ";
  text += row.typeName;
  switch (column.sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY: text += "(" + std::to_string(column.columnSize) + ")"; break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      // A type of fixed precision and scale takes no arguments, so its bare name is written;
      // others become, for example, " DECIMAL(7, 2)".
      if (row.fixedPrecScale == 0)
        text += "(" + std::to_string(column.columnSize) + ", " + std::to_string(column.decimalDigits) + ")";
      break;
    // Integers, floating types, dates and long types are defined by their name alone.
    default: break;
  }
  return text;
}

}  // namespace tamrix::dataset
