#pragma once
// The data behind one column of a command's rowset: an object's values read
// from the database (numbers, texts or one column of a matrix), or a date
// expression that takes its dates from the common calendar or from the
// page's identifier (time-index) column. Rows of the rowset are data rows;
// a data row r is value index r + sample start - offset of the column (for
// a symmetric matrix column, r - column index: its packed lower triangle
// starts at the diagonal).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix::oledb {

class ColumnSource {
 public:
  std::string name;
  std::string frequencyText;
  std::string baseText;
  std::string expressionText;
  std::string picture;
  bool hasNumbers = true;
  bool date = false;
  bool time = false;
  bool textDate = false;
  bool endOfPeriod = false;
  bool undated = false;
  bool text = false;
  bool matrixColumn = false;
  bool symmetric = false;
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t columnIndex = 0;
  // Numbers of the column; a matrix's columns share one array.
  std::shared_ptr<const std::vector<double>> values;
  // Where the column's numbers start in `values`, and how many it has.
  int32_t valueStart = 0;
  int32_t count = 0;
  std::vector<std::string> texts;
  int32_t observations = 0;
  FrequencyCalendar calendar;
  int32_t offset = 0;
  int32_t sampleStart = 0;
  bool valuesAreDates = false;
  int32_t textWidth = -1;
  // The identifier column an expression column takes its dates from; owned
  // by the rowset.
  const ColumnSource* idColumn = nullptr;

  // Takes the identifier's date flags unless the column shows dates as text.
  void attachIdColumn(const ColumnSource* id);
  // Rebuilds the calendar from the common frequency and base texts.
  bool setCalendar(const std::string& frequency, const std::string& base);
  // The column's calendar from its own frequency and base texts.
  bool configureCalendar();

  int32_t valueIndex(int64_t row) const;
  bool isMissing(int64_t row) const;
  const double* valueAt(int64_t row) const;
  const std::string* textAt(int64_t row) const;
  DatePair dateAt(int64_t row, bool noEnd) const;
  // The row's text: a stored text cut to the buffer, or the row's date by
  // the picture ("<Invalid Format String>" when the picture is refused).
  std::string formatTextAt(int64_t row, int32_t size) const;
};

// Whether a stored double is one of the engine's missing values: NaN,
// infinity, beyond the single-precision range, or 1e-37 (also as rounded to
// single precision).
bool isMissingValue(double x);

}  // namespace tamrix::oledb
