/*
 * Turns a rowset row into a value index and reads the number, text or date found there. An index
 * outside the column's data yields null, empty text or a missing date instead of an error. Dates
 * come from the column's own numbers, from the identifier column, or from the calendar by index,
 * in that order of preference.
 */
#include "oledb/column_source.h"

#include <cmath>
#include <cstring>

#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_text.h"
#include "runtime/missing_value.h"

namespace tamrix::oledb {

bool isMissingValue(double x) {
  // Tested in double precision: a value beyond single precision is a
  // value, not a missing one.
  if (isNA(x)) return true;
  return x == 1e-37 || x == static_cast<double>(1e-37f);
}

void ColumnSource::attachIdColumn(const ColumnSource* id) {
  idColumn = id;
  if (id == nullptr || textDate) return;
  // The flags are copied once, so the identifier's must be set before this call. Taking
  // valuesAreDates does not make dateAt read this column's own numbers, as that path also needs
  // idColumn to be null.
  valuesAreDates = id->valuesAreDates;
  date = id->date;
  time = id->time;
}

bool ColumnSource::configureCalendar() {
  return calendar.parseFrequencyText(frequencyText.c_str(), -1, nullptr, baseText.c_str(), 2, true);
}

bool ColumnSource::setCalendar(const std::string& frequency, const std::string& base) {
  frequencyText = frequency;
  baseText = base;
  const bool configured = configureCalendar();
  const int32_t unit = calendar.baseUnit();
  // This overwrites a time flag taken from an identifier column, so the later of the two calls
  // decides.
  time = unit >= dateunit::kHour && unit <= 16;
  undated = unit == dateunit::kUndated;
  return configured;
}

int32_t ColumnSource::valueIndex(int64_t row) const {
  // For column 2 of a symmetric matrix, row 2 gives index 0 and row 1 gives -1, which the readers
  // treat as outside the column.
  if (symmetric) return static_cast<int32_t>(row - columnIndex);
  return static_cast<int32_t>(row + sampleStart - offset);
}

bool ColumnSource::isMissing(int64_t row) const {
  if (!hasNumbers || !values) return false;
  const int32_t i = valueIndex(row);
  // A row outside the column is not reported as missing; valueAt tells it apart by giving null.
  if (i < 0 || i >= count) return false;
  return isMissingValue((*values)[static_cast<size_t>(valueStart + i)]);
}

const double* ColumnSource::valueAt(int64_t row) const {
  if (!hasNumbers || !values) return nullptr;
  const int32_t i = valueIndex(row);
  if (i < 0 || i >= count) return nullptr;
  return &(*values)[static_cast<size_t>(valueStart + i)];
}

const std::string* ColumnSource::textAt(int64_t row) const {
  if (!text) return nullptr;
  const int32_t i = valueIndex(row);
  if (i < 0 || i >= static_cast<int32_t>(texts.size())) return nullptr;
  return &texts[static_cast<size_t>(i)];
}

DatePair ColumnSource::dateAt(int64_t row, bool noEnd) const {
  if (valuesAreDates && idColumn == nullptr) {
    const int32_t i = valueIndex(row);
    if (!values || i < 0 || i >= count) return kNADate;
    // A missing date is no date (NULL to a consumer), never day 0.
    const double value = (*values)[static_cast<size_t>(valueStart + i)];
    if (isMissingValue(value)) return kNADate;
    return dateToDayAndMillis(value);
  }
  if (idColumn != nullptr && idColumn->valuesAreDates) {
    const DatePair id = idColumn->dateAt(row, noEnd);
    if (id.isNA()) return id;
    // The identifier's date is moved to a boundary of this column's own period; noEnd asks for the
    // start even in an end-of-period column.
    return calendar.periodBoundary(id, false, endOfPeriod && !noEnd);
  }
  return calendar.indexToDate(valueIndex(row), endOfPeriod && !noEnd);
}

std::string ColumnSource::formatTextAt(int64_t row, int32_t size) const {
  if (text) {
    const std::string* stored = textAt(row);
    if (stored == nullptr) return {};
    // The size counts a terminator, so 5 keeps at most 4 characters, and 0 or 1 keeps none.
    return stored->substr(0, static_cast<size_t>(std::max(size - 1, 0)));
  }
  DatePair when;
  if (idColumn != nullptr && idColumn->valuesAreDates) {
    const DatePair id = idColumn->dateAt(row, false);
    when = id.isNA() ? id : calendar.periodBoundary(id, false, endOfPeriod);
  } else {
    when = calendar.indexToDate(valueIndex(row), endOfPeriod);
  }
  std::string buffer(static_cast<size_t>(std::max(size, 1)), '\0');
  if (!formatDateByPicture(when, picture.c_str(), buffer.data(), size)) return "<Invalid Format String>";
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace tamrix::oledb
