#pragma once
// Between the dataset library's column types and ODBC's SQL and C types:
// the driver's type list, the map from a column type to the C and SQL
// types that bind and define it (falling back along related SQL types
// until the driver has one), the map from a result column's SQL type back
// to a column type, and the column definitions of CREATE TABLE.

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/core/field_types.h"

namespace tamrix::dataset {

// One row of the driver's type list (SQLGetTypeInfo).
struct OdbcTypeInfo {
  char typeName[64] = {};
  int16_t sqlType = 0;
  int32_t columnSize = -1;
  int16_t nullable = 0;
  int16_t unsignedAttribute = 0;
  int16_t fixedPrecScale = 0;
  int16_t autoUnique = 0;
  int16_t minimumScale = -1;
  int16_t maximumScale = -1;
};

// The driver's types in the driver's order.
struct OdbcTypeList {
  std::vector<OdbcTypeInfo> rows;

  // True when a row has the type and unsigned attribute and, unless `size`
  // is -1, that column size.
  [[nodiscard]] bool has(int32_t sqlType, int32_t unsignedFlag, int32_t size = -1) const;
};

// The description of one column of a table being read or written.
struct OdbcColumnDesc {
  char name[256] = {};
  char label[256] = {};
  int16_t sqlType = 0;  // 0: a written column not yet defined
  int32_t unsignedFlag = 0;
  int32_t autoUnique = 0;
  uint32_t columnSize = 0;
  int16_t decimalDigits = 0;
  int16_t nullable = 0;
};

// What a column type binds and is defined as.
struct ColumnTypeMapping {
  int16_t cType = 0;
  int16_t sqlType = 0;
  int32_t unsignedFlag = 0;
  int32_t columnSize = 0;
  int16_t decimalDigits = 0;
  int16_t nullable = 1;
};

// The settings of a connection that the maps read.
struct TypeMapSettings {
  // A timestamp is bound with its seconds and milliseconds, all the
  // precision of the library's dates: "yyyy-mm-dd hh:mm:ss.fff".
  int32_t timestampSize = 23;
  int32_t timestampDigits = 3;
  bool decimalFlag = true;
  bool wholeDecimalFlag = false;
};

// The starting point of a column type (its width -1 taken as 1024); false
// for types with no SQL type (0, 18, codes above 35). The decimal types get
// SQL_NUMERIC or SQL_DECIMAL by the list, else no SQL type (0).
[[nodiscard]] bool startingColumnMapping(const OdbcTypeList& types, int32_t type, int32_t width,
                                         int32_t scale, const TypeMapSettings& settings,
                                         ColumnTypeMapping& out);
// The starting point, then the fallback along related SQL types while the
// driver has no row for the SQL type and unsigned flag; false when the
// chain ends without one.
[[nodiscard]] bool mapColumnType(const OdbcTypeList& types, int32_t type, int32_t width, int32_t scale,
                                 const TypeMapSettings& settings, ColumnTypeMapping& out);

// The column type, width and scale of a result column's SQL type (width -1
// for the long types and sizes above 65535); false for an SQL type the
// table does not know, whose fields are left as they are.
[[nodiscard]] bool columnTypeForSqlType(int32_t sqlType, bool isUnsigned, int64_t columnSize, int32_t digits,
                                        const TypeMapSettings& settings, DsFieldDescriptor& record);

// The row of the type list that defines the column: the first of its SQL
// type and unsigned flag without auto-increment, or a later row of the same
// type with fixed precision and scale of exactly the column's size and
// digits. Null when there is none.
[[nodiscard]] const OdbcTypeInfo* definingTypeRow(const OdbcTypeList& types, const OdbcColumnDesc& column);
// The definition after the quoted name: " ", the type name, and the size
// part ("(40)", "(12, 2)") that the SQL type takes.
[[nodiscard]] std::string columnTypeDefinition(const OdbcTypeInfo& row, const OdbcColumnDesc& column);

}  // namespace tamrix::dataset
