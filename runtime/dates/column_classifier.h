#pragma once
// Deciding what a column of cells of undeclared type holds: dates (and the
// layout of their fields), numbers (and the smallest integer type that holds
// them), or text. The same date-format detection turns texts, packed or
// fractional date numbers, or rows of year, month and day values into dates.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dates/date_pair.h"

namespace tamrix {

// Date format flags: the order hints of the date reader plus detection results.
namespace dateformat {
inline constexpr uint32_t kMonthDayYear = 0x2;
inline constexpr uint32_t kDayMonthYear = 0x4;
inline constexpr uint32_t kYearMonthDay = 0x8;
inline constexpr uint32_t kSemester = 0x40;
inline constexpr uint32_t kQuarter = 0x80;
inline constexpr uint32_t kMonth = 0x100;
inline constexpr uint32_t kWeek = 0x200;
inline constexpr uint32_t kDayOfYear = 0x400;
inline constexpr uint32_t kPeriodFirst = 0x800;
inline constexpr uint32_t kHasTime = 0x10000;
inline constexpr uint32_t kHasSeconds = 0x20000;
inline constexpr uint32_t kHasFraction = 0x40000;
inline constexpr uint32_t kThousandsSeparators = 0x100000;
inline constexpr uint32_t kNumbers = 0x2000000;
inline constexpr uint32_t kIntegers = 0x2200000;
inline constexpr uint32_t kText = 0x1000000;
inline constexpr uint32_t kDates = 0x4000000;
inline constexpr uint32_t kTimesOnly = 0x8000000;
inline constexpr uint32_t kPlainNumbers = 0x10000000;
inline constexpr uint32_t kNotADate = 0x80000000;
}  // namespace dateformat

// Column type codes.
namespace columntype {
inline constexpr int32_t kText = 2;
inline constexpr int32_t kInt8 = 7;
inline constexpr int32_t kUInt8 = 8;
inline constexpr int32_t kInt16 = 9;
inline constexpr int32_t kUInt16 = 10;
inline constexpr int32_t kInt32 = 11;
inline constexpr int32_t kUInt32 = 12;
inline constexpr int32_t kDouble = 20;
inline constexpr int32_t kDate = 30;
}  // namespace columntype

// Statistics of the date cells of a column: the fields of every cell, kept
// so that the decision can score each layout.
class DateFormatStats {
 public:
  void reset();
  // True when the text (after leading blanks) reads completely as a date.
  bool addText(const char* text, int32_t length);
  // A row of 1 to 7 numbers: one date.
  void addNumbers(const double* values, int32_t count);
  // Decides the layout; true when one was found and the share of cells that
  // fit it reaches the threshold. `firstField` is the field the date starts
  // with (1 when a period stands before its year).
  bool decide(bool allowPlainNumbers, double threshold, int32_t& firstField, uint32_t& flags,
              int32_t& conversionCode) const;
  [[nodiscard]] int32_t cellCount() const { return static_cast<int32_t>(cells_.size()) + unread_; }
  // True when, among at most `mostCells` cells in all, the cells already
  // found unreadable leave too few to reach the threshold: decide without
  // plain numbers then answers false whatever the remaining cells are (every
  // share it compares counts read cells only), so a caller may stop adding.
  [[nodiscard]] bool cannotReach(double threshold, int64_t mostCells) const {
    return cannotReach(unread_, threshold, mostCells);
  }
  // The same for a count of unreadable cells kept by the caller.
  [[nodiscard]] static bool cannotReach(int64_t unread, double threshold, int64_t mostCells);
  // Whether a single number added alone is an unreadable cell.
  [[nodiscard]] static bool unreadableNumber(double v) { return !std::isfinite(v) || v < 0; }

 private:
  enum class Form { kText, kNumbers, kPacked, kReal };
  struct Cell {
    Form form = Form::kText;
    int32_t fields = 0;
    double value[3] = {0, 0, 0};
    int32_t digits[3] = {0, 0, 0};
    char separator = 0;
    bool monthName = false;
    int32_t timeFields = 0;
    bool timeOnly = false;
    double raw = 0;  // a single fractional number before the shared scale
  };
  std::vector<Cell> cells_;
  int32_t unread_ = 0;
  int32_t scale_ = 1;
};

// The conversion code (date number conventions) of detected flags for
// `fieldCount` values per date, and the order of year, month and day among
// the fields (order[0] the year's field, order[1] the month's, order[2] the
// day's).
int32_t conversionCodeOfFlags(uint32_t flags, int32_t fieldCount, int32_t order[3]);
// The date of a row of 1 to 7 values; NA when they do not form one.
void datePairFromValues(DatePair& date, int32_t conversionCode, int32_t count, const int32_t order[3],
                        const double* values);

class ColumnClassifier {
 public:
  void reset();
  // Adds one cell: trimmed of blanks (and matching quotes) with trim; read
  // as a date and, unless numbersAsText, as a number.
  void addCell(const char* text, int32_t length, bool trim, bool numbersAsText);
  // Decides the column's type, width and flags; false when nothing fitted
  // (the column is then text).
  bool decide(double threshold, bool forceDate, const char* naText);
  // The cell as a date number (date columns) or a number; NA when it does
  // not read.
  [[nodiscard]] double convertCell(const char* text, int32_t length) const;
  // The decision, and the class code of the type: 0 text, 1 integers, 2
  // double and dates.
  int32_t typeInfo(int32_t& type, int32_t& width, uint32_t& flags) const;

  [[nodiscard]] int32_t cells() const { return cells_; }
  [[nodiscard]] int32_t emptyCells() const { return emptyCells_; }
  [[nodiscard]] int32_t numericCells() const { return numericCells_; }
  [[nodiscard]] int32_t dateCells() const { return dateCells_; }
  [[nodiscard]] int32_t textCells() const { return textCells_; }
  [[nodiscard]] int32_t quotedCells() const { return quotedCells_; }
  [[nodiscard]] int32_t maxTrimmedLength() const { return maxTrimmedLength_; }
  [[nodiscard]] int32_t type() const { return type_; }
  [[nodiscard]] uint32_t flags() const { return flags_; }
  // Whether the text reads completely as a number or a date under the
  // column's decision.
  [[nodiscard]] bool readsAsValue(const char* text, int32_t length) const;

 private:
  struct Category {
    std::string text;
    int32_t count = 0;
  };
  int32_t cells_ = 0;
  int32_t emptyCells_ = 0;
  int32_t maxLength_ = 0;
  int32_t maxTrimmedLength_ = 0;
  int32_t quotedCells_ = 0;
  int32_t numericCells_ = 0;
  int32_t thousandsCells_ = 0;
  double minValue_ = 0;
  double maxValue_ = 0;
  double previousValue_ = 0;
  bool allIntegers_ = true;
  int32_t dateCells_ = 0;
  int32_t textCells_ = 0;
  std::vector<Category> categories_;
  DateFormatStats dateStats_;
  int32_t type_ = columntype::kText;
  int32_t width_ = 0;
  uint32_t flags_ = 0;
};

// The class of a column type: 0 for type 0, 1 for types 1 to 3, 2 above.
int32_t columnCategory(int32_t type);

}  // namespace tamrix
