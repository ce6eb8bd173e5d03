/*
 * Fills, empties and copies column descriptions and answers, from a type code or a date picture
 * alone, which class a value belongs to, how many bytes it takes and how fine its time of day is.
 * The class lookup works on ranges of codes and the size lookup on a switch that names each code,
 * so a new code has to be fitted into both.
 */
#include "dataset/core/field_types.h"

#include <cstring>
#include <string>

namespace tamrix::dataset {

void DsFieldDescriptor::setFormat(const char* text) {
  // Zeroing the whole field first keeps the text NUL-terminated after a copy of up to 35 bytes and
  // wipes an older, longer one; the text must therefore not point into this field.
  std::memset(format, 0, sizeof format);
  if (text == nullptr) return;
  const size_t n = strnlen(text, sizeof format - 1);
  std::memcpy(format, text, n);
}

void DsVariable::clear() {
  type = DsTypeNone;
  counted_string_release(name);
  counted_string_release(label);
  counted_string_release(internalText);
  counted_string_release(valueLabelTable);
}

void DsVariable::assign(const DsVariable& source) {
  if (this == &source) return;
  static_cast<DsFieldDescriptor&>(*this) = source;
  name = source.name;
  label = source.label;
  internalText = source.internalText;
  valueLabelTable = source.valueLabelTable;
}

DsTypeClass typeClassOf(int32_t type) {
  if (type >= DsTypeChar && type <= DsTypeLongChar) return DsClassText;
  if (type >= DsTypeNumText && type <= DsTypeIbmDouble) return DsClassNumber;
  if (type >= DsTypeDateChar && type <= DsTypeTimestampStruct) return DsClassDate;
  if (type >= DsTypeBinary && type <= DsTypeLongBinary) return DsClassBinary;
  return DsClassNone;
}

DateDetail dateDetailOf(const DsFieldDescriptor& column) {
  const size_t n = strnlen(column.format, sizeof column.format);
  if (n == 0) return DateDetail::kUnstated;
  std::string picture(column.format, n);
  for (char& c : picture) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  // The hour tokens (HH, and HM of the twelve-hour clock) are what no date
  // part of a picture holds.
  size_t hour = picture.find("HH");
  if (hour == std::string::npos) hour = picture.find("HM");
  if (hour == std::string::npos) return DateDetail::kDays;
  // The search starts at the hour, so an earlier ".S" does not count. In "YYYY-MM-DD HH:MI:SS.SSS"
  // the hour is at 11 and ".S" at 19, giving milliseconds; without the fraction the result is
  // times.
  return picture.find(".S", hour) != std::string::npos ? DateDetail::kMilliseconds : DateDetail::kTimes;
}

int32_t fixedStorageSize(int32_t type) {
  switch (type) {
    case DsTypeBit:
    case DsTypeInt8:
    case DsTypeUInt8: return 1;
    case DsTypeInt16:
    case DsTypeUInt16: return 2;
    case DsTypeInt32:
    case DsTypeUInt32:
    case DsTypeFloat:
    case DsTypeMbfSingle:
    case DsTypeDayNumber:
    case DsTypeTimeSeconds: return 4;
    case DsTypeInt64:
    case DsTypeUInt64:
    case DsTypeDouble:
    case DsTypeMbfDouble:
    case DsTypeIbmDouble:
    case DsTypeDateDays:
    case DsTypeDateSeconds: return 8;
    case DsTypeDateStruct:
    case DsTypeTimeStruct: return 6;
    case DsTypeTimestampStruct: return 16;
    // Three bytes of precision, scale and sign plus 16 of magnitude.
    case DsTypeNumeric: return 19;
    case DsTypeLongChar:
    case DsTypeLongBinary: return -2;
    case DsTypeChar:
    case DsTypeVarChar:
    case DsTypeNumText:
    case DsTypeNumString:
    case DsTypeDecimal:
    case DsTypeUDecimal:
    case DsTypeReserved:
    case DsTypeDateChar:
    case DsTypeDateString:
    case DsTypeBinary:
    case DsTypeVarBinary: return -1;
    default: return 0;
  }
}

}  // namespace tamrix::dataset
