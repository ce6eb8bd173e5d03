#pragma once
// The catalogue of field types: how one value of a dataset column is laid out
// in memory, the class each type belongs to, the states that travel with a
// value and the results of converting one. Every format describes its
// columns with these codes; the host asks for values in the layout it wants.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix::dataset {

// Field type codes. The storage of each is described where the converter
// reads it (element_conversion.h).
enum DsFieldType : int32_t {
  DsTypeNone = 0,
  DsTypeChar = 1,       // width bytes of text, blank padded
  DsTypeVarChar = 2,    // at most width bytes, NUL-terminated when shorter
  DsTypeLongChar = 3,   // as 2; width -1 for unbounded columns
  DsTypeNumText = 4,    // a number as text in width bytes, aligned by the format
  DsTypeNumString = 5,  // a number as NUL-terminated text
  DsTypeBit = 6,        // one byte, 0 or 1
  DsTypeInt8 = 7,
  DsTypeUInt8 = 8,
  DsTypeInt16 = 9,
  DsTypeUInt16 = 10,
  DsTypeInt32 = 11,
  DsTypeUInt32 = 12,
  DsTypeInt64 = 13,
  DsTypeUInt64 = 14,
  DsTypeDecimal = 15,          // signed decimal integer of width digits in 32-bit words, times 10^-scale
  DsTypeUDecimal = 16,         // the unsigned twin of 15
  DsTypeNumeric = 17,          // precision, scale, sign (1 positive) and 16 magnitude bytes
  DsTypeReserved = 18,         // refused
  DsTypeFloat = 19,            // IEEE single
  DsTypeDouble = 20,           // IEEE double
  DsTypeMbfSingle = 21,        // Microsoft Binary Format single, 4 bytes
  DsTypeMbfDouble = 22,        // Microsoft Binary Format double, 8 bytes
  DsTypeIbmDouble = 23,        // IBM hexadecimal double held as a little-endian 64-bit word
  DsTypeDateChar = 24,         // a date as text by the date picture, width bytes, blank padded
  DsTypeDateString = 25,       // a date as NUL-terminated text by the date picture
  DsTypeDayNumber = 26,        // signed 32-bit day number
  DsTypeDateStruct = 27,       // year, month, day as 16-bit words
  DsTypeTimeSeconds = 28,      // signed 32-bit seconds
  DsTypeTimeStruct = 29,       // hour, minute, second as 16-bit words
  DsTypeDateDays = 30,         // double: days since 0001-01-01, the time as a fraction of the day
  DsTypeDateSeconds = 31,      // double: seconds since 0001-01-01 00:00:00
  DsTypeTimestampStruct = 32,  // year, month, day, hour, minute, second as 16-bit words, then nanoseconds
  DsTypeBinary = 33,           // width raw bytes
  DsTypeVarBinary = 34,
  DsTypeLongBinary = 35,  // width -1
};

inline constexpr int32_t kLastFieldType = DsTypeLongBinary;

// What DsDecodeVarFormat reports of a type.
enum DsTypeClass : int32_t {
  DsClassNone = 0,
  DsClassText = 1,
  DsClassNumber = 2,
  DsClassDate = 3,
  DsClassBinary = 4,
};

// The state of a value. 1 to 4 and 9 are missing kinds; 7, 8 and codes
// above 9 count as present but flagged.
enum DsValueState : int32_t {
  DsStateValid = 0,
  DsStateInvalid = 1,  // no value yet: a fresh element
  DsStateEmpty = 3,    // a cell that holds no value
  DsStateTooLarge = 5,
  DsStateTooSmall = 6,
  DsStateNull = 9,  // a database NULL
};

// Results of converting one value.
enum DsConvResult : int32_t {
  DsConvDone = 0,
  DsConvSignsNotAllowed =
      1,                     // the text uses a sign, currency or grouping the format forbids; value delivered
  DsConvNotConvertible = 2,  // no conversion between the classes, or the destination type refused
  DsConvBadFormat = 3,       // the column's number format text is invalid
  DsConvTextNotUsed = 4,     // numeric text not wholly used; value delivered
  DsConvOutOfRange = 5,      // clamped form written
  DsConvBelowNormal = 6,     // magnitude below the least normal single; value stored
  DsConvTruncated = 7,       // text cut to the destination width
  DsConvFractionDropped = 8,  // a fraction dropped storing into an integer type
};

// The fixed part of a column description: the 52-byte block that crosses
// the library's exports field by field.
struct DsFieldDescriptor {
  int32_t type = DsTypeNone;
  // Bytes of text and byte fields, digits of the decimal types, -1 unbounded.
  int32_t width = 0;
  // Decimal places of 15, 16 and 17 (negative: a power of ten multiplies).
  int32_t scale = 0;
  // Carried through unchanged; no conversion reads it.
  int32_t flags = 0;
  // NUL-terminated: the number format of 4 and 5, the date picture of 24 and 25.
  char format[36] = {};

  // Copies a text into the format field, cut to 35 characters.
  void setFormat(const char* text);
};

static_assert(sizeof(DsFieldDescriptor) == 52, "the block that crosses the exports");

// A column description: the fixed block and four texts.
struct DsVariable : DsFieldDescriptor {
  counted_string name;
  counted_string label;
  counted_string internalText;
  // The name of the column's value-label table (the host's format text).
  counted_string valueLabelTable;

  // Type 0 and the four texts empty; width, scale, flags and format stay.
  void clear();
  // The fixed block copied and the four texts shared with the source.
  void assign(const DsVariable& source);
};

// How much of the time of day the values of a date column hold, as its date
// picture says: a host that writes a page names in the format text of a
// date column the finest unit its values carry ("YYYY-MM-DD" days only,
// "YYYY-MM-DD HH:MI:SS" times, "YYYY-MM-DD HH:MI:SS.SSS" milliseconds). A
// column without a picture leaves it unstated, and each format keeps its
// own choice for it.
enum class DateDetail : int32_t { kUnstated, kDays, kTimes, kMilliseconds };
[[nodiscard]] DateDetail dateDetailOf(const DsFieldDescriptor& column);

// The class of a code; 0 for 0 and every code outside 1 to 35.
[[nodiscard]] DsTypeClass typeClassOf(int32_t type);

// Bytes of a value of a fixed-size type; -1 when the width decides (texts,
// bytes, 4, 5, 15, 16, 18), -2 for the long types 3 and 35, 0 for 0 and
// codes outside the catalogue.
[[nodiscard]] int32_t fixedStorageSize(int32_t type);

}  // namespace tamrix::dataset
