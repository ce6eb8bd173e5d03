/*
 * Finds out what a column of text cells holds, dates, numbers or text, and then converts cells
 * accordingly. ColumnClassifier::addCell counts each cell under one kind and hands date-like cells
 * to DateFormatStats, which keeps their fields. ColumnClassifier::decide then weighs the counts
 * against a threshold and asks the statistics for the field layout; it must run before
 * convertCell, which relies on the type and flags it stores. DateFormatStats can also take rows of
 * numbers directly, and its flags lead through conversionCodeOfFlags to the code and field order
 * that datePairFromValues needs.
 */
#include "runtime/dates/column_classifier.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text_chars.h"

namespace tamrix {
namespace {

// Single packed numbers (not a flag of the date reader): a date packed into
// the digits of one whole number.
inline constexpr uint32_t kPackedNumbers = 0x20000000;

// The tolerance lets values that carry small rounding errors, such as a scaled fraction, still
// count as whole.
bool isWhole(double v) { return std::fabs(v - std::round(v)) < 0.00001; }

int32_t digitCount(double v) {
  // Zero has one digit. The sign is ignored and the value is rounded first, so 9.999999 counts as
  // 10, with two digits.
  int32_t n = 1;
  for (double x = std::fabs(std::round(v)); x >= 10.0; x /= 10.0) ++n;
  return n;
}

bool onlyBlanks(const char* text, int32_t from, int32_t length) {
  // An empty rest counts as blank, so a reading that ends exactly at the cell's end passes.
  for (int32_t i = from; i < length; ++i) {
    if (!textchars::isBlank(text[i])) return false;
  }
  return true;
}

// Reads a number in general form; with thousands separators allowed when the
// plain reading stops at a comma and that reading goes further.
int32_t readNumber(const char* text, int32_t length, double& value, bool& usedThousands) {
  NumberSpec spec;
  int32_t used = 0, error = 0;
  value = NA;
  usedThousands = false;
  if (scanNumberBySpec(spec, text, length, &used, &value, &error) != kScanNumber) used = 0;
  // The plain reading comes first so that separators are reported only where they are needed. For
  // "1,234" it stops after one character; the grouped reading replaces it only if it gets further.
  if (used < length && used > 0 && text[used] == ',') {
    NumberSpec withGroups;
    withGroups.flags = numflag::kThousands;
    int32_t used2 = 0;
    double value2 = NA;
    if (scanNumberBySpec(withGroups, text, length, &used2, &value2, &error) == kScanNumber && used2 > used) {
      used = used2;
      value = value2;
      usedThousands = true;
    }
  }
  return used;
}

}  // namespace

// ---- Date format statistics ---------------------------------------------

void DateFormatStats::reset() {
  cells_.clear();
  unread_ = 0;
  // addNumbers only ever raises the scale, so it has to start again from 1.
  scale_ = 1;
}

bool DateFormatStats::addText(const char* text, int32_t length) {
  int32_t start = 0;
  while (start < length && textchars::isBlank(text[start])) ++start;
  const DateFields f = scanDateFields(text + start, length - start, true);
  // The whole cell has to be a date; text left over after the fields makes it unread. Unread cells
  // are not stored but still lower the share that decide compares with the threshold.
  if (f.count == 0 || !onlyBlanks(text + start, f.length, length - start)) {
    ++unread_;
    return false;
  }
  Cell c;
  c.form = Form::kText;
  // A pure time has no date fields, so it does not raise the field count from which decide picks
  // its branch.
  c.fields = f.timeOnly ? 0 : f.dateFieldCount;
  for (int32_t i = 0; i < 3; ++i) {
    c.value[i] = f.field[i];
    c.digits[i] = f.digits[i];
  }
  c.separator = f.separator;
  c.monthName = f.hasMonthName;
  c.timeFields = f.timeFieldCount;
  c.timeOnly = f.timeOnly;
  cells_.push_back(c);
  return true;
}

void DateFormatStats::addNumbers(const double* values, int32_t count) {
  // A row is one number, or up to three date fields followed by up to four time fields.
  if (count < 1 || count > 7) {
    ++unread_;
    return;
  }
  Cell c;
  if (count == 1) {
    const double v = values[0];
    if (unreadableNumber(v)) {
      ++unread_;
      return;
    }
    if (!isWhole(v)) {
      // A year and a fraction: the fraction's scale is shared by the column.
      double frac = v - std::floor(v);
      // Finds the smallest power of ten, up to 1000, that makes the fraction whole. 2012.1 needs
      // 10 and 2012.12 needs 100; with the shared scale of 100, decide reads the first as period
      // 10 and not as period 1.
      int32_t scale = 1;
      while (scale < 1000 && !isWhole(frac * scale)) scale *= 10;
      scale_ = std::max(scale_, scale);
      c.form = Form::kReal;
      c.fields = 2;
      // The unsplit number is kept because a later cell may still raise the scale.
      c.raw = v;
      c.separator = ':';
      cells_.push_back(c);
      return;
    }
    // The digit count picks the split: 20121 becomes 2012 and 1, 120315 becomes 12, 3 and 15. The
    // fields stay in the order of the digits; which one is the year is settled in decide.
    const auto n = static_cast<int64_t>(std::llround(v));
    const int32_t digits = digitCount(v);
    c.form = Form::kPacked;
    auto set = [&c](int32_t fields, int64_t a, int64_t b, int64_t d, int32_t da, int32_t db, int32_t dd) {
      c.fields = fields;
      c.value[0] = static_cast<double>(a);
      c.value[1] = static_cast<double>(b);
      c.value[2] = static_cast<double>(d);
      c.digits[0] = da;
      c.digits[1] = db;
      c.digits[2] = dd;
    };
    if (digits == 3) {
      set(2, n / 10, n % 10, 0, 2, 1, 0);
    } else if (digits == 5) {
      set(2, n / 10, n % 10, 0, 4, 1, 0);
    } else if (digits == 6) {
      set(3, n / 10000, (n / 100) % 100, n % 100, 2, 2, 2);
    } else if (digits == 7 || digits == 8) {
      // A last group that starts with 19 or 20 is taken as the year before the front of the number
      // is looked at. 20120315 ends in 0315 and starts with 20, so it splits into 2012, 3, 15;
      // 15032012 splits into 15, 3, 2012, and 20122012 into 20, 12, 2012.
      const int64_t first = n / 1000000, last4 = n % 10000;
      if (last4 / 100 != 19 && last4 / 100 != 20 && (first == 19 || first == 20)) {
        set(3, n / 10000, (n / 100) % 100, n % 100, 4, 2, 2);
      } else {
        set(3, first, (n / 10000) % 100, last4, digits - 6, 2, 4);
      }
    } else {
      // One, two, four, or more than eight digits hold no packed date; the number stays a single
      // field, for example a year.
      c.form = Form::kNumbers;
      set(1, n, 0, 0, digits, 0, 0);
    }
    // Two fields get a colon so that decide can also test them as hour and minute.
    c.separator = c.fields == 2 ? ':' : ' ';
    cells_.push_back(c);
    return;
  }
  // One value that is not finite or not whole discards the entire row, which counts as one unread
  // cell.
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i]) || !isWhole(values[i])) {
      ++unread_;
      return;
    }
  }
  c.form = Form::kNumbers;
  c.fields = std::min(count, 3);
  for (int32_t i = 0; i < c.fields; ++i) {
    c.value[i] = std::round(values[i]);
    c.digits[i] = digitCount(values[i]);
  }
  // Of the time values only their number is kept; it sets the time, seconds and fraction flags in
  // decide.
  c.timeFields = std::max(count - 3, 0);
  c.separator = count == 2 ? ':' : ' ';
  cells_.push_back(c);
}

// With a threshold of 0.75 and at most 100 cells the limit is 0.25 * 100 + 1 = 26, so 26 unread
// cells still give false and 27 give true.
bool DateFormatStats::cannotReach(int64_t unread, double threshold, int64_t mostCells) {
  // The read share is at most 1 - unread / mostCells; one cell of margin
  // keeps the rounding of the shares compared in decide out of the answer.
  return static_cast<double>(unread) > (1.0 - threshold) * static_cast<double>(mostCells) + 1.0;
}

// The largest field count among the cells selects one of three analyses: single numbers, a year
// with a period, or a full date. The outputs can be filled in even when the result is false, since
// the share of fitting cells is compared last.
bool DateFormatStats::decide(bool allowPlainNumbers, double threshold, int32_t& firstField, uint32_t& flags,
                             int32_t& conversionCode) const {
  firstField = 0;
  flags = 0;
  conversionCode = datecode::kInvalid;
  if (cells_.empty()) return false;
  // The cells with the shared scale applied to fractional numbers.
  std::vector<Cell> cells = cells_;
  // The scale is final only now, after all cells are in. Working on a copy leaves the stored cells
  // unsplit, so more can be added and decide called again.
  for (Cell& c : cells) {
    if (c.form == Form::kReal) {
      c.value[0] = std::floor(c.raw);
      c.value[1] = std::round((c.raw - c.value[0]) * scale_);
    }
  }
  // Unread cells belong to the denominator, so they count against every layout.
  const auto total = static_cast<double>(cells.size() + unread_);
  int32_t fieldCount = 0;
  int32_t timeCells = 0, secondCells = 0, fractionCells = 0, timeOnlyCells = 0;
  bool anyPacked = false, anyReal = false;
  for (const Cell& c : cells) {
    fieldCount = std::max(fieldCount, c.fields);
    if (c.timeFields > 0) ++timeCells;
    if (c.timeFields >= 3) ++secondCells;
    if (c.timeFields >= 4) ++fractionCells;
    if (c.timeOnly) ++timeOnlyCells;
    anyPacked = anyPacked || c.form == Form::kPacked;
    anyReal = anyReal || c.form == Form::kReal;
  }
  auto timeFlags = [&]() {
    uint32_t t = 0;
    if (timeCells > 0) t |= dateformat::kHasTime;
    if (secondCells > 0) t |= dateformat::kHasSeconds;
    if (fractionCells > 0) t |= dateformat::kHasFraction;
    return t;
  };
  if (timeOnlyCells == static_cast<int32_t>(cells.size())) {
    flags = dateformat::kTimesOnly | timeFlags();
    conversionCode = datecode::kHourMinuteSecond;
    return cells.size() / total >= threshold;
  }
  auto field = [](const Cell& c, int32_t i) { return c.value[i]; };
  int32_t fit = 0;

  if (fieldCount == 1) {
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Cell& c : cells) {
      lo = std::min(lo, field(c, 0));
      hi = std::max(hi, field(c, 0));
    }
    auto inRange = [&](double a, double b) {
      int32_t n = 0;
      for (const Cell& c : cells) n += field(c, 0) >= a && field(c, 0) <= b ? 1 : 0;
      return n;
    };
    const int32_t modern = inRange(1800, 2100), twoDigit = inRange(47, 99);
    // lo and hi span all cells, so one value outside a range closes its branch. Values from 0 to
    // 99 that reach below 47 are weaker evidence for years and are accepted only in columns of
    // fewer than 100 cells.
    if (lo >= 1800 && hi <= 2100) {
      fit = modern;
    } else if (lo >= 47 && hi <= 99) {
      fit = twoDigit;
    } else if (lo >= 0 && hi <= 99 && cells.size() < 100) {
      fit = inRange(0, 99);
    } else if (allowPlainNumbers && modern < static_cast<int32_t>(cells.size()) / 2 &&
               (lo < kDay19000101 || hi > kDay21000101)) {
      // Plain numbers are accepted without the threshold test. Because the halved cell count is an
      // integer, a single cell never gets here: 1 / 2 is 0 and modern cannot be below it.
      flags = dateformat::kPlainNumbers;
      conversionCode = datecode::kTimeWithoutDay;
      return true;
    } else {
      flags = dateformat::kNotADate;
      return false;
    }
    flags = dateformat::kDates | timeFlags();
  } else if (fieldCount == 2) {
    bool allColon = true;
    double max0 = 0, max1 = 0, min0 = 1e300, min1 = 1e300;
    bool secondZero = false;
    for (const Cell& c : cells) {
      allColon = allColon && c.separator == ':';
      max0 = std::max(max0, field(c, 0));
      max1 = std::max(max1, field(c, 1));
      min0 = std::min(min0, field(c, 0));
      min1 = std::min(min1, field(c, 1));
      secondZero = secondZero || field(c, 1) == 0;
    }
    // A pair counts as hour and minute only if the second field shows it, by a zero or by a
    // largest value from 12 to 59. The rows 9, 5 and 10, 10 have neither, so they go on to the
    // year test and are refused there.
    if (allColon && max0 <= 23 && (secondZero || (max1 >= 12 && max1 <= 59))) {
      flags = dateformat::kTimesOnly | dateformat::kHasTime;
      conversionCode = datecode::kHourMinuteSecond;
      return cells.size() / total >= threshold;
    }
    int32_t yearField = -1;
    // The year field has to exceed 366 in every cell; at or below that it could be a day of the
    // year.
    if (max0 > 366 && max0 <= 9999 && min0 > 366) {
      yearField = 0;
    } else if (max1 > 366 && max1 <= 9999 && min1 > 366) {
      yearField = 1;
    }
    if (yearField < 0) {
      flags = dateformat::kNotADate;
      return false;
    }
    const int32_t periodField = 1 - yearField;
    const double maxPeriod = periodField == 0 ? max0 : max1;
    const double minPeriod = periodField == 0 ? min0 : min1;
    uint32_t period = 0;
    // The largest value names the period: 3 means quarters, 12 months, 53 weeks, 366 days of the
    // year. Largest values of 5 to 9 or 13 to 31 fit no period clearly and are refused, as is a
    // column containing 0. A month column therefore has to reach at least October to be
    // recognised.
    if (minPeriod < 1) {
      period = 0;
    } else if (maxPeriod <= 2) {
      period = dateformat::kSemester;
    } else if (maxPeriod <= 4) {
      period = dateformat::kQuarter;
    } else if (maxPeriod >= 10 && maxPeriod <= 12) {
      period = dateformat::kMonth;
    } else if (maxPeriod >= 32 && maxPeriod <= 53) {
      period = dateformat::kWeek;
    } else if (maxPeriod >= 54 && maxPeriod <= 366) {
      period = dateformat::kDayOfYear;
    }
    if (period == 0) {
      flags = dateformat::kNotADate;
      return false;
    }
    for (const Cell& c : cells) fit += field(c, yearField) > 366 && field(c, yearField) <= 9999 ? 1 : 0;
    flags = dateformat::kDates | period | (yearField == 1 ? dateformat::kPeriodFirst : 0) | timeFlags();
    // Tells the caller that the year is the second field.
    firstField = yearField == 1 ? 1 : 0;
  } else {
    // Three fields: score each layout by the cells that cannot play it.
    auto isMonth = [](const Cell& c, int32_t i) {
      return c.fields > i && c.value[i] >= 1 && c.value[i] <= 12;
    };
    auto isDay = [](const Cell& c, int32_t i) { return c.fields > i && c.value[i] >= 1 && c.value[i] <= 31; };
    auto isNumber = [](const Cell& c, int32_t i) { return c.fields > i && c.digits[i] >= 0; };
    // These count misfits, so the lowest number wins. A cell with fewer than three fields is a
    // misfit for each of the layouts.
    int32_t ymd = 0, dmy = 0, mdy = 0, century = 0;
    bool centuryFirst = true, thirdMonth = true;
    for (const Cell& c : cells) {
      ymd += (!isNumber(c, 0) || !isMonth(c, 1) || !isDay(c, 2)) ? 1 : 0;
      dmy += (!isDay(c, 0) || !isMonth(c, 1) || c.fields < 3) ? 1 : 0;
      mdy += (!isMonth(c, 0) || !isDay(c, 1) || c.fields < 3) ? 1 : 0;
      // Tests for a year and month of six digits that were split in pairs: 201506 arrives as 20,
      // 15, 6. As 15 is no month, the year-first and day-first layouts each miss while this one
      // fits.
      century += (!isNumber(c, 1) || !isMonth(c, 2)) ? 1 : 0;
      centuryFirst = centuryFirst && c.value[0] >= 19 && c.value[0] <= 20 && c.digits[0] == 2;
      thirdMonth = thirdMonth && isMonth(c, 2);
    }
    // The reading must beat the other two outright. A lone 201203 also reads as year 20, month 12,
    // day 3, so it does not count as a year and month.
    if (centuryFirst && thirdMonth && century < ymd && century < dmy) {
      flags = dateformat::kDates | dateformat::kMonth | timeFlags();
      fit = static_cast<int32_t>(cells.size()) - century;
    } else {
      const int32_t best = std::min({ymd, dmy, mdy});
      uint32_t order = 0;
      // The order is settled here when one layout alone has the fewest misfits.
      if (ymd == best && dmy != best && mdy != best) {
        order = dateformat::kYearMonthDay;
      } else if (ymd != best && (dmy != best || mdy != best)) {
        order = dmy == best ? dateformat::kDayMonthYear : dateformat::kMonthDayYear;
      } else {
        // A tie: the field that changes most often (steadily) is the day,
        // the one that changes least the year.
        int32_t changes[3] = {0, 0, 0};
        // Compares neighbouring cells, so the order in which they were added matters. For
        // 1/2/2020, 2/2/2020, 3/2/2020 the first field changes twice and the second never, which
        // makes the first the day.
        for (size_t k = 1; k < cells.size(); ++k) {
          for (int32_t i = 0; i < 3; ++i) changes[i] += cells[k].value[i] != cells[k - 1].value[i] ? 1 : 0;
        }
        if (ymd == best && changes[0] < changes[1] && changes[0] < changes[2] && changes[2] > changes[1]) {
          order = dateformat::kYearMonthDay;
        } else if (dmy == best && mdy == best && changes[0] != changes[1]) {
          order = changes[0] > changes[1] ? dateformat::kDayMonthYear : dateformat::kMonthDayYear;
        } else if (dmy == best && mdy != best) {
          // Reached when year-first ties with this layout but the changes did not support it.
          order = dateformat::kDayMonthYear;
        } else if (mdy == best && dmy != best) {
          order = dateformat::kMonthDayYear;
        } else if (ymd == best && dmy != best && mdy != best) {
          order = dateformat::kYearMonthDay;
        } else {
          // Neither the values nor their changes tell the layouts apart, so the user's setting for
          // day-first dates decides.
          order = globalSettings().dayFirstDates != 0 ? dateformat::kDayMonthYear : dateformat::kMonthDayYear;
        }
      }
      const int32_t score =
          order == dateformat::kYearMonthDay ? ymd : (order == dateformat::kDayMonthYear ? dmy : mdy);
      fit = static_cast<int32_t>(cells.size()) - score;
      flags = dateformat::kDates | order | timeFlags();
    }
  }
  // A fractional cell in the column rules out the packed codes, since they would apply to every
  // cell.
  if (anyPacked && !anyReal) flags |= kPackedNumbers;
  int32_t order[3];
  bool single = true;
  // If each cell came from one number, the code must take that whole number, even though it was
  // split into several fields for the analysis.
  for (const Cell& c : cells) single = single && (c.form == Form::kPacked || c.form == Form::kReal);
  conversionCode = conversionCodeOfFlags(flags, single ? 1 : fieldCount, order);
  return fit / total >= threshold;
}

// order[0], order[1] and order[2] receive the input positions of year, month and day, or of year
// and period. Day-month-year gives 2, 1, 0: the year is read from the third value.
int32_t conversionCodeOfFlags(uint32_t flags, int32_t fieldCount, int32_t order[3]) {
  order[0] = 0;
  order[1] = 1;
  order[2] = 2;
  if ((flags & dateformat::kMonthDayYear) != 0) {
    order[0] = 2, order[1] = 0, order[2] = 1;
  } else if ((flags & dateformat::kDayMonthYear) != 0) {
    order[0] = 2, order[1] = 1, order[2] = 0;
  } else if ((flags & dateformat::kPeriodFirst) != 0) {
    order[0] = 1, order[1] = 0;
  }
  // Times and plain numbers have codes of their own, whatever the field count or the packed flag
  // says.
  if ((flags & dateformat::kTimesOnly) != 0) return datecode::kHourMinuteSecond;
  if ((flags & dateformat::kPlainNumbers) != 0) return datecode::kTimeWithoutDay;
  const bool packed = (flags & kPackedNumbers) != 0;
  if (fieldCount == 1) {
    if (packed) {
      if ((flags & dateformat::kMonthDayYear) != 0) return datecode::kPackedMMDDYYYY;
      if ((flags & dateformat::kDayMonthYear) != 0) return datecode::kPackedDDMMYYYY;
      if ((flags & dateformat::kYearMonthDay) != 0) return datecode::kPackedYYYYMMDD;
      if ((flags & dateformat::kMonth) != 0) return datecode::kPackedYearMonthDay;
      if ((flags & dateformat::kSemester) != 0) return datecode::kPackedYearSemester;
      if ((flags & dateformat::kQuarter) != 0) return datecode::kPackedYearQuarter;
      if ((flags & dateformat::kWeek) != 0) return datecode::kPackedYearWeekWeekday;
      if ((flags & dateformat::kDayOfYear) != 0) return datecode::kPackedYearDayOfYear;
      return datecode::kYearMonthDay;
    }
    if ((flags & dateformat::kSemester) != 0) return datecode::kRealYearSemester;
    if ((flags & dateformat::kQuarter) != 0) return datecode::kRealYearQuarter;
    if ((flags & dateformat::kMonth) != 0) return datecode::kRealYearMonth;
    if ((flags & dateformat::kDayOfYear) != 0) return datecode::kRealYearDayOfYear;
    return datecode::kYearMonthDay;
  }
  if (fieldCount == 2) {
    if ((flags & dateformat::kSemester) != 0) return datecode::kYearSemesterDay;
    if ((flags & dateformat::kQuarter) != 0) return datecode::kYearQuarterDay;
    if ((flags & dateformat::kWeek) != 0) return datecode::kYearWeekWeekday;
    if ((flags & dateformat::kDayOfYear) != 0) return datecode::kYearDayOfYear;
    // A year and a month also end here; datePairFromValues supplies 1 as the day.
    return datecode::kYearMonthDay;
  }
  return datecode::kYearMonthDay;
}

void datePairFromValues(DatePair& date, int32_t conversionCode, int32_t count, const int32_t order[3],
                        const double* values) {
  // The result stays missing until every step has succeeded, so a valid date with a bad time gives
  // no date at all.
  date = kNADate;
  if (count < 1 || count > 7) return;
  int32_t day = -1, ms = -1;
  if (count == 1) {
    if (!std::isfinite(values[0])) return;
    // A single value may carry a fraction, so it skips the whole-number test below. The two unused
    // components are 1, a valid month and day, except for plain numbers, where they are 0.
    const double other = conversionCode == datecode::kTimeWithoutDay ? 0.0 : 1.0;
    if (dateFromComponents(day, ms, conversionCode, values[0], other, other)) date = {day, ms};
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const double v = values[i];
    // The upper limit keeps the conversion to int32_t in the lambda below from overflowing.
    if (!std::isfinite(v) || !isWhole(v) || v < 0 || v > std::numeric_limits<int32_t>::max()) return;
  }
  auto at = [&](int32_t i) { return static_cast<int32_t>(std::llround(values[i])); };
  bool ok = false;
  if (count == 2) {
    // The missing third part is second 0 for a time but day 1 for a date.
    const int32_t third = conversionCode == datecode::kHourMinuteSecond ? 0 : 1;
    ok = dateFromNumericCode(day, ms, conversionCode, at(order[0]), at(order[1]), third, true);
  } else {
    ok = dateFromNumericCode(day, ms, conversionCode, at(order[0]), at(order[1]), at(order[2]), true);
    // The date comes first, then the time, then the milliseconds, all on the same day and ms
    // variables; a failure stops the chain. With four values the minute and second are 0.
    if (ok && count >= 4) {
      ok = dateFromNumericCode(day, ms, datecode::kHourMinuteSecond, at(3), count > 4 ? at(4) : 0,
                               count > 5 ? at(5) : 0, true);
    }
    if (ok && count == 7)
      ok = dateFromNumericCode(day, ms, datecode::kMillisecondsOfSecond, at(6), 0, 0, true);
  }
  if (ok) date = {day, ms};
}

// ---- Column classification ----------------------------------------------

void ColumnClassifier::reset() { *this = ColumnClassifier(); }

void ColumnClassifier::addCell(const char* text, int32_t length, bool trim, bool numbersAsText) {
  ++cells_;
  // A negative length means that the text ends with a zero byte.
  if (length < 0) length = static_cast<int32_t>(std::strlen(text));
  maxLength_ = std::max(maxLength_, length);
  const char* p = text;
  int32_t n = length;
  if (trim) {
    while (n > 0 && textchars::isBlank(*p)) ++p, --n;
    while (n > 0 && textchars::isBlank(p[n - 1])) --n;
    // Only one pair of equal quotes is removed, followed by the blanks inside it. A cell that
    // holds nothing but quotes is then counted as empty as well as quoted.
    if (n >= 2 && (p[0] == '"' || p[0] == '\'') && p[n - 1] == p[0]) {
      ++p;
      n -= 2;
      ++quotedCells_;
      while (n > 0 && textchars::isBlank(*p)) ++p, --n;
      while (n > 0 && textchars::isBlank(p[n - 1])) --n;
    }
  }
  maxTrimmedLength_ = std::max(maxTrimmedLength_, n);
  if (n == 0) {
    ++emptyCells_;
    return;
  }
  const DateFields date = scanDateFields(p, n, true);
  const int32_t dateLength = date.count > 0 ? date.length : 0;
  double value = NA;
  bool thousands = false;
  // With numbersAsText the number length stays 0, so number-like cells count as text unless they
  // read as dates.
  const int32_t numberLength = numbersAsText ? 0 : readNumber(p, n, value, thousands);
  // The longer reading wins and a tie goes to the number, so digits that both readers accept
  // completely stay numeric.
  if (dateLength > numberLength && onlyBlanks(p, dateLength, n)) {
    ++dateCells_;
    dateStats_.addText(p, n);
    return;
  }
  if (numberLength > 0 && onlyBlanks(p, numberLength, n) && !isNA(value)) {
    // The first number sets both limits, so the initial values of the limits never enter the
    // range.
    if (numericCells_ == 0) {
      minValue_ = maxValue_ = value;
    } else {
      minValue_ = std::min(minValue_, value);
      maxValue_ = std::max(maxValue_, value);
    }
    ++numericCells_;
    if (thousands) ++thousandsCells_;
    previousValue_ = value;
    allIntegers_ = allIntegers_ && value == std::floor(value);
    return;
  }
  ++textCells_;
  const std::string_view cell(p, static_cast<size_t>(n));
  for (Category& c : categories_) {
    if (c.text == cell) {
      ++c.count;
      return;
    }
  }
  // Only the first three distinct texts are kept, as candidates for a missing-value mark. Long
  // texts and texts starting with a digit are not kept, though they still count as text cells. The
  // cast is needed because isdigit is undefined for negative char values.
  if (categories_.size() < 3 && n <= 22 && !std::isdigit(static_cast<unsigned char>(p[0]))) {
    categories_.push_back(Category{std::string(cell), 1});
  }
}

// Tries dates, then numbers, then text, and stores type_ and flags_ for the first that reaches the
// threshold. Text is stored even when the result is false.
bool ColumnClassifier::decide(double threshold, bool forceDate, const char* naText) {
  // Puts the most frequent text first, where it is picked as the missing-value mark below; equal
  // counts keep their order of appearance.
  std::stable_sort(categories_.begin(), categories_.end(),
                   [](const Category& a, const Category& b) { return a.count > b.count; });
  auto lower = [](std::string s) {
    for (char& ch : s) ch = textchars::asciiLower(ch);
    return s;
  };
  int32_t naLike = 0;
  for (const Category& c : categories_) {
    // A text that occurs more than once counts as a possible mark, whatever it says.
    if (c.text == "." || lower(c.text) == "na" || c.count > 1) naLike += c.count;
  }
  int32_t naCount = 0;
  if (naText != nullptr) {
    // With a given mark only its own cells count; if it is not among the kept texts, naCount stays
    // 0.
    for (const Category& c : categories_) {
      if (c.text == naText) naCount = c.count;
    }
  } else if (naLike > 0 && !categories_.empty()) {
    naCount = categories_.front().count;
  }
  // At least 1, so that an empty column does not divide by zero.
  const double cells = std::max(cells_, 1);
  const bool oneCategory = categories_.size() == 1;
  width_ = 0;

  // Marks and empty cells count in favour of dates, while repeated texts other than the chosen
  // mark must be fewer than the dates. With 90 dates, 6 cells "NA" and 4 empty cells, 6 - 6 is
  // below 90 and the share is 100 / 100.
  if (((naLike - naCount) < dateCells_ || (oneCategory && dateCells_ > 1)) &&
      (dateCells_ + naLike + emptyCells_) / cells >= threshold) {
    int32_t first = 0, code = 0;
    uint32_t dateFlags = 0;
    if (dateStats_.decide(false, threshold, first, dateFlags, code)) {
      type_ = columntype::kDate;
      flags_ = dateFlags;
      return true;
    }
    // The cells look like dates but no layout was settled; the caller's wish keeps the date type,
    // without an order. Otherwise the column can still turn out numeric or text.
    if (forceDate) {
      type_ = columntype::kDate;
      flags_ = dateformat::kDates;
      return true;
    }
  }
  if (((naLike - naCount) < numericCells_ || (oneCategory && numericCells_ > 1)) &&
      (numericCells_ + naLike + emptyCells_) / cells >= threshold) {
    flags_ = dateformat::kNumbers;
    type_ = columntype::kDouble;
    // Outside these limits no integer type below can hold the column, and it stays double.
    if (allIntegers_ && minValue_ >= -2147483648.0 && maxValue_ <= 4294967295.0) {
      flags_ = dateformat::kIntegers;
      struct Range {
        int32_t type;
        double lo, hi;
      };
      static constexpr Range kSigned[] = {{columntype::kInt8, -128, 127},
                                          {columntype::kInt16, -32768, 32767},
                                          {columntype::kInt32, -2147483648.0, 2147483647.0}};
      static constexpr Range kUnsigned[] = {{columntype::kUInt8, 0, 255},
                                            {columntype::kUInt16, 0, 65535},
                                            {columntype::kUInt32, 0, 4294967295.0}};
      // The ranges go from narrow to wide and the first that fits wins: 0 to 200 gives kUInt8,
      // while -1 to 200 needs kInt16.
      for (const Range& r : minValue_ >= 0 ? kUnsigned : kSigned) {
        if (minValue_ >= r.lo && maxValue_ <= r.hi) {
          type_ = r.type;
          break;
        }
      }
      // A column from -1 to 4000000000 passes the outer limits but fits no single type, so the
      // integer flag is taken back.
      if (type_ == columntype::kDouble) flags_ = dateformat::kNumbers;
    }
    // One grouped number in ten is enough, since convertCell reads separators only with this flag.
    if (numericCells_ > 0 && thousandsCells_ * 10 >= numericCells_)
      flags_ |= dateformat::kThousandsSeparators;
    return true;
  }
  const int32_t nonEmpty = cells_ - emptyCells_;
  // A column whose filled cells all hold the given mark is numeric with every value missing.
  if (naText != nullptr && nonEmpty > 0 && textCells_ == nonEmpty && naCount == textCells_) {
    type_ = columntype::kDouble;
    flags_ = dateformat::kNumbers;
    return true;
  }
  type_ = columntype::kText;
  width_ = maxTrimmedLength_;
  flags_ = dateformat::kText;
  // Marks are left out of both sides of the share; a column of marks alone has no rest and returns
  // false.
  const double rest = cells_ - naCount;
  return rest > 0 && (textCells_ + emptyCells_ - naCount) / rest >= threshold;
}

double ColumnClassifier::convertCell(const char* text, int32_t length) const {
  // Blanks and quotes are removed here whether or not addCell was told to trim.
  if (length < 0) length = static_cast<int32_t>(std::strlen(text));
  while (length > 0 && textchars::isBlank(*text)) ++text, --length;
  while (length > 0 && textchars::isBlank(text[length - 1])) --length;
  if (length >= 2 && (text[0] == '"' || text[0] == '\'') && text[length - 1] == text[0]) {
    ++text;
    length -= 2;
  }
  if (length <= 0) return NA;
  if (type_ == columntype::kDate) {
    int32_t day = -1, ms = -1;
    // Only flags that describe the layout go to the parser, so each cell is read in the order
    // found for the whole column.
    const auto hints =
        static_cast<int32_t>(flags_ & (dateformat::kMonthDayYear | dateformat::kDayMonthYear |
                                       dateformat::kYearMonthDay | 0xF40 | dateformat::kTimesOnly));
    if (!parseDateText(day, ms, text, length, nullptr, true, false, nullptr, hints)) return NA;
    return datePairToNumber({day, ms});
  }
  NumberSpec spec;
  if ((flags_ & dateformat::kThousandsSeparators) != 0) spec.flags = numflag::kThousands;
  int32_t used = 0, error = 0;
  double value = NA;
  // Anything but blanks after the number makes the cell missing, so a partly numeric text never
  // yields its leading number.
  if (scanNumberBySpec(spec, text, length, &used, &value, &error) != kScanNumber ||
      !onlyBlanks(text, used, length)) {
    return NA;
  }
  return value;
}

bool ColumnClassifier::readsAsValue(const char* text, int32_t length) const {
  // A missing-value mark gives false here just like unreadable text.
  return !isNA(convertCell(text, length));
}

int32_t ColumnClassifier::typeInfo(int32_t& type, int32_t& width, uint32_t& flags) const {
  type = type_;
  width = width_;
  flags = flags_;
  return columnCategory(type_);
}

int32_t columnCategory(int32_t type) {
  if (type == 0) return 0;
  if (type >= 1 && type <= 3) return 1;
  return 2;
}

}  // namespace tamrix
