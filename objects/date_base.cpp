#include "objects/date_base.h"

#include <cmath>
#include <cstring>

#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The text without enclosing quotes.
std::string_view unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

bool isBareDaily(const char* text) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t == "D" || t == "d";
}

}  // namespace

int32_t frequencyCodeOfText(const char* text, WeekdayTimeWindow* window) {
  if (text == nullptr || threadErrorPending()) return kNoFrequency;
  if (isBareDaily(text)) {
    threadErrorSet(kDailyNeedsWeekdaysError);
    return kNoFrequency;
  }
  FrequencyCalendar calendar;
  if (!calendar.parseFrequencyText(text, -1, nullptr, nullptr, 2, true)) return kNoFrequency;
  WeekdayTimeWindow read;
  const int32_t code = calendar.frequencyCode(&read);
  if (window != nullptr && code != kNoFrequency) *window = read;
  return code;
}

DatePair readDateWithCalendar(const vstring& text, const FrequencyCalendar& calendar, bool endOfPeriod) {
  if (threadErrorPending()) return kNADate;
  const std::string_view body = unquoted(text.view());
  int32_t day = -1, ms = -1;
  const int32_t hints = datehint::kUserOrder | globalSettings().dateOrderHint();
  if (body.empty() || !parseDateText(day, ms, body.data(), static_cast<int32_t>(body.size()), nullptr, true,
                                     endOfPeriod, &calendar, hints)) {
    threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), text);
    return kNADate;
  }
  return DatePair{day, ms};
}

DatePair basedate::obsToDateWithOption(int32_t obs, bool endOfPeriod) const {
  return calendar_.indexToDate(obs, endOfPeriod);
}

DatePair basedate::obsToDate(int32_t obs) const { return obsToDateWithOption(obs, false); }

bool basedate::setFrequency(int32_t code, const char* baseDateText, const WeekdayTimeWindow* window) {
  int32_t units = 1;
  const int32_t unit = splitFrequencyCode(code, units);
  const char* text = baseDateText != nullptr && *baseDateText != '\0' ? baseDateText : nullptr;
  const bool ok = calendar_.configure(unit, units, window, text, 2, false);
  frequency_ = code;
  return ok;
}

bool basedate::configureCalendar(int32_t unit, int32_t unitsPerObservation, DatePair baseDate,
                                 const WeekdayTimeWindow* window) {
  const bool ok = calendar_.configureAt(unit, unitsPerObservation, window, baseDate, 2, false);
  frequency_ = frequencyCodeFor(calendar_.baseUnit(), calendar_.unitsPerObservation());
  return ok;
}

void basedate::setDateBase(int32_t frequency, const FrequencyCalendar& calendar) {
  frequency_ = frequency;
  calendar_ = calendar;
}

int32_t basedate::frequencyClass() const {
  if (frequency_ == 10 || frequency_ == kUndatedCode) return 0;
  if (frequency_ >= 11 && frequency_ <= 13) return 1;
  return 2;
}

basedate basedate::rebasedAt(int32_t obs) const {
  basedate moved(*this);
  moved.calendar_.movePositions(obs);
  return moved;
}

bool basedate::setBaseFromNumericDate(int32_t year, int32_t period, int32_t subPeriod) {
  return calendar_.assignFromRange(frequency_, year, period, subPeriod);
}

DatePair basedate::datePairOfNumeric(const int32_t parts[3]) const {
  return dateOfCalendarParts(frequency_, parts[0], parts[1], parts[2]);
}

double basedate::daysFromFirstObs(const int32_t parts[3]) const {
  const DatePair at = datePairOfNumeric(parts);
  const DatePair first = obsToDate(0);
  if (!at.hasDay() || !first.hasDay()) return NA;
  return static_cast<double>(at.day) - first.day;
}

int32_t basedate::obsOfDateText(const vstring& text, bool endOfPeriod) const {
  const DatePair date = readDateWithCalendar(text, calendar_, endOfPeriod);
  if (date.isNA()) return 0;
  return calendar_.dateToIndex(date, false);
}

vstring& basedate::formatDateTemp(DatePair date) const { return formatDateInCalendar(date, calendar_); }

}  // namespace tamrix
