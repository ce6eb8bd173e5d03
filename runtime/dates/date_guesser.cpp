/*
 * Scores the possible readings of a column's samples and keeps the one that fails least. addText
 * and addNumber gather the samples, decide picks a numeric convention if there are numbers and a
 * field order otherwise, and convert then applies the chosen convention. New samples have no
 * effect on convert until decide runs again, and reset starts a new column.
 */
#include "runtime/dates/date_guesser.h"

#include <algorithm>
#include <cmath>

#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

bool isMonth(int32_t v) { return v >= 1 && v <= 12; }
bool isDay(int32_t v) { return v >= 1 && v <= 31; }
bool isWhole(double x) { return std::isfinite(x) && x == std::floor(x); }

// Whether a number reads under a convention.
bool readsUnder(int32_t code, double x) {
  int32_t day = -1;
  int32_t ms = -1;
  switch (code) {
    case datecode::kYearMonthDay: return isWhole(x) && x >= 1800 && x <= 2100;
    // The ranges overlap: 2000 reads as a year and as a serial day alike, and the order of the
    // codes in decide settles such ties for the year.
    case datecode::kPackedYYYYMMDD:
      return isWhole(x) && x >= 10000101 && x <= 99991231 && dateFromComponents(day, ms, code, x, 0, 0);
    case datecode::kDaysSince18991230:
      // Serial days from 1900 to 2100.
      return std::isfinite(x) && x >= 1 && x < 73051 && dateFromComponents(day, ms, code, x, 0, 0);
    default: return false;
  }
}

}  // namespace

void DateGuesser::reset() {
  texts_.clear();
  otherTexts_ = 0;
  unreadTexts_ = 0;
  numbers_.clear();
  failures_ = 0;
  hints_ = 0;
  convention_ = -1;
}

bool DateGuesser::addText(const char* text, int32_t length) {
  int32_t start = 0;
  while (start < length && text[start] == ' ') ++start;
  const DateFields fields = scanDateFields(text + start, length - start, true);
  bool read = fields.count > 0;
  // Blanks may follow the scanned fields; another character there makes the whole text unread.
  for (int32_t i = start + fields.length; read && i < length; ++i) read = text[i] == ' ';
  if (!read) {
    ++unreadTexts_;
    return false;
  }
  // Texts with fewer fields cannot tell the orders apart, so they are left out of the scoring.
  if (fields.dateFieldCount == 3 && !fields.timeOnly) {
    Fields f{};
    for (int32_t i = 0; i < 3; ++i) {
      f.value[i] = fields.field[i];
      // A negative digit count marks a month given by name.
      f.monthName[i] = fields.digits[i] < 0;
    }
    texts_.push_back(f);
  } else {
    ++otherTexts_;
  }
  return true;
}

void DateGuesser::addNumber(double value) { numbers_.push_back(value); }

bool DateGuesser::decide(double threshold) {
  hints_ = 0;
  convention_ = -1;
  failures_ = 0;
  const int32_t total = samples();
  if (total == 0) return false;
  if (!numbers_.empty()) {
    // The convention that reads the most numbers, in this order on a tie.
    int32_t best = -1;
    int32_t bestRead = -1;
    // A later code must read strictly more numbers to replace an earlier one.
    for (int32_t code : {datecode::kYearMonthDay, datecode::kPackedYYYYMMDD, datecode::kDaysSince18991230}) {
      const auto read = static_cast<int32_t>(
          std::count_if(numbers_.begin(), numbers_.end(), [code](double x) { return readsUnder(code, x); }));
      if (read > bestRead) {
        best = code;
        bestRead = read;
      }
    }
    convention_ = best;
    failures_ = total - bestRead;
  } else {
    // Orders of three-field texts, scored by the samples that cannot play
    // their parts in them; the lowest score wins.
    int32_t ymd = 0, dmy = 0, mdy = 0;
    // Counts how often a field differs from the sample before. In a run of neighbouring dates the
    // day changes more often than the month: 01/02, 02/02, 03/02 gives 2 changes against 0, so the
    // day comes first.
    int32_t changes[3] = {0, 0, 0};
    for (size_t i = 0; i < texts_.size(); ++i) {
      const Fields& f = texts_[i];
      auto month = [&f](int32_t k) { return f.monthName[k] || isMonth(f.value[k]); };
      auto day = [&f](int32_t k) { return !f.monthName[k] && isDay(f.value[k]); };
      if (f.monthName[0] || !month(1) || !day(2)) ++ymd;
      if (!day(0) || !month(1) || f.monthName[2]) ++dmy;
      if (!month(0) || !day(1) || f.monthName[2]) ++mdy;
      if (i > 0) {
        for (int32_t k = 0; k < 3; ++k) changes[k] += f.value[k] != texts_[i - 1].value[k] ? 1 : 0;
      }
    }
    // Year first holds the place until another order scores strictly lower. Between the other two,
    // the one that dayFirst favours is tried first and so wins a tie; equal change counts leave
    // that to the settings.
    int32_t order = 0x8;
    int32_t score = ymd;
    if (!texts_.empty()) {
      const bool dayFirst =
          changes[0] != changes[1] ? changes[0] > changes[1] : globalSettings().dayFirstDates != 0;
      const int32_t first = dayFirst ? 0x4 : 0x2;
      const int32_t firstScore = dayFirst ? dmy : mdy;
      const int32_t second = dayFirst ? 0x2 : 0x4;
      const int32_t secondScore = dayFirst ? mdy : dmy;
      if (firstScore < score) {
        order = first;
        score = firstScore;
      }
      if (secondScore < score) {
        order = second;
        score = secondScore;
      }
      hints_ = order;
    }
    failures_ = unreadTexts_ + (texts_.empty() ? 0 : score);
  }
  return static_cast<double>(total - failures_) >= threshold * total;
}

DatePair DateGuesser::convert(double value) const {
  DatePair date;
  if (convention_ < 0 || !readsUnder(convention_, value)) return kNADate;
  // A bare year supplies no month or day, so it is read as 1 January; the other conventions ignore
  // the last two inputs.
  const bool read = convention_ == datecode::kYearMonthDay
                        ? dateFromComponents(date.day, date.ms, convention_, value, 1, 1)
                        : dateFromComponents(date.day, date.ms, convention_, value, 0, 0);
  return read ? date : kNADate;
}

}  // namespace tamrix
