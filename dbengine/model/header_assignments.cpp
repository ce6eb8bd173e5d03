/*
 * Turns a record header into name/value pairs and fills one from such pairs. Writing walks the
 * field numbers in order and hands each field's text to a joiner. Reading works in two stages: the
 * loop over the pairs sets most fields at once but holds back the texts of freq, start and end,
 * which are resolved together afterwards through one FrequencyCalendar, because the pairs may come
 * in any order and a date can be placed only once the frequency is known. The text functions wrap
 * the same two routines around a string joiner and a string splitter.
 */
#include "dbengine/model/header_assignments.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/core/field_names.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/model/header_text.h"
#include "dbengine/model/record_header_fields.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/date_reader.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

// The date reading modes of a frequency specification's start.
constexpr int32_t kDefaultAlignment = 2;
constexpr int32_t kStrictAlignment = 4;

[[noreturn]] void raiseSyntax(std::string_view text) { throw db_exception::with_text(kErrorSyntax, text); }

// The text in `before` must end in an opening single quote, since the closing one is added here.
[[noreturn]] void raiseQuoted(std::string_view before, std::string_view value) {
  std::string text(before);
  text += value;
  text += '\'';
  raiseSyntax(text);
}

// A range test, so it relies on the dated fields being numbered in one run from kFreq to
// kConvertHiLo.
bool isDatedField(int32_t number) {
  return number >= headerfield::kFreq && number <= headerfield::kConvertHiLo;
}

}  // namespace

void record_header_write_fields(const record_header& header, fieldexpr_joiner& pairs, bool iso_dates,
                                bool include_name) {
  const int32_t count = field_name_count();
  for (int32_t number = 0; number < count; ++number) {
    if (number == headerfield::kName && !include_name) continue;
    if (header.frequency == dbfreq::kUndated && isDatedField(number)) continue;
    // These three are composed from other fields, so writing them would repeat what the other
    // pairs carry; the window travels in the freq value below.
    if (number == headerfield::kLabel || number == headerfield::kIdSpec || number == headerfield::kFreqEx)
      continue;
    counted_string value = record_header_field_text(
        header, number == headerfield::kFreq ? headerfield::kFreqEx : number, iso_dates);
    if (!value.is_set()) continue;
    // The reading loop turns line ends back into TABs, so a value of several lines survives the
    // round trip.
    value = counted_string_replace_all(value, "\t", "\n");
    pairs.add_pair(field_name_from_number(number), value);
  }
}

counted_string record_header_to_assignment_text(const record_header& header, bool iso_dates,
                                                bool include_name) {
  string_fieldexpr_joiner joiner(counted_string(","), counted_string("="), 1);
  record_header_write_fields(header, joiner, iso_dates, include_name);
  return string_fieldexpr_joiner_text(joiner);
}

void record_header_from_assignments(record_header& header, fieldexpr_splitter& pairs, int32_t observations,
                                    bool allow_custom) {
  record_header_clear(header);
  // Indexed by field number and grown on demand; a field is marked only after its value was
  // accepted.
  std::vector<bool> seen;
  counted_string frequencyText;
  counted_string startText;
  counted_string endText;
  int32_t alignment = kDefaultAlignment;
  while (pairs.has_pair()) {
    counted_string name;
    counted_string value;
    (void)pairs.next_pair(name, value);
    // Skipped before the duplicate test, so an empty pair followed by a filled one for the same
    // field is no error.
    if (!value.is_set()) continue;
    counted_string_replace_line_ends(value, '\t');
    // Handled ahead of the name lookup because it steers the calendar and is not stored in the
    // header. It is not marked in `seen`, so it may be repeated.
    if (counted_string_equals_text_nocase(name, "align")) {
      if (!counted_string_equals_text_nocase(value, "strict"))
        raiseQuoted("invalid field value '", value.view());
      alignment = kStrictAlignment;
      continue;
    }
    int32_t number = 0;
    try {
      number = field_number_from_name(name, allow_custom);
    } catch (const db_exception& e) {
      // The lookup reports an unknown name as a syntax error, which means "pass over" here; other
      // errors go on to the caller.
      if (e.code == kErrorSyntax) continue;
      throw;
    }
    if (static_cast<size_t>(number) >= seen.size()) seen.resize(static_cast<size_t>(number) + 1, false);
    if (seen[static_cast<size_t>(number)]) raiseQuoted("two values provided for field '", name.view());
    switch (number) {
      case headerfield::kFreq: frequencyText = value; break;
      case headerfield::kStart: startText = value; break;
      case headerfield::kEnd: endText = value; break;
      default: try { record_header_set_field(header, number, value);
        } catch (const db_exception& e) {
          if (e.code == kErrorSyntax) raiseQuoted("invalid field value '", value.view());
          throw;
        }
        break;
    }
    seen[static_cast<size_t>(number)] = true;
  }
  const auto given = [&](int32_t number) {
    return static_cast<size_t>(number) < seen.size() && seen[static_cast<size_t>(number)];
  };

  if (!given(headerfield::kType)) header.type = dbtype::kSeries;
  // The count is known if a pair gave it or the caller passed one of 0 or more; if both did, they
  // must agree.
  bool countKnown = given(headerfield::kObs);
  if (countKnown && observations >= 0 && header.observations != observations) {
    raiseSyntax("obs field does not match number of observations in data");
  }
  if (!countKnown && observations >= 0) {
    header.observations = observations;
    countKnown = true;
  }

  if (given(headerfield::kFreq)) {
    const bool hasStart = given(headerfield::kStart);
    FrequencyCalendar calendar;
    // The start text anchors the calendar, which is why position 0 below is the start period.
    if (!calendar.parseFrequencyText(frequencyText.text(), frequencyText.length(), nullptr,
                                     hasStart ? startText.text() : nullptr, alignment, false)) {
      raiseSyntax("invalid frequency or start date value");
    }
    WeekdayTimeWindow window;
    const int32_t code = db_code_from_frequency(calendar.frequencyCode(&window));
    if (code == dbfreq::kUndated) raiseSyntax("illegal or unsupported frequency");
    header.frequency = code;
    header.intraday = intraday_from_window(window);
    if (hasStart) header.start = calendar_period(calendar, 0, code);
    int32_t endPosition = 0;
    const bool hasEnd = given(headerfield::kEnd);
    if (hasEnd) {
      int32_t day = -1;
      int32_t ms = -1;
      const int32_t hints = datehint::kUserOrder | globalSettings().dateOrderHint();
      if (!parseDateText(day, ms, endText.text(), endText.length(), nullptr, true, false, &calendar, hints)) {
        raiseQuoted("invalid end date '", endText.view());
      }
      endPosition = calendar.dateToIndex(DatePair{day, ms}, false);
      if (hasStart) {
        // Positions count from 0, so a monthly range from January to March has its end at position
        // 2 and holds 3 periods. The sum is 64 bits wide because a position of INT32_MAX would
        // overflow.
        const int64_t periods = int64_t{endPosition} + 1;
        if (!countKnown) {
          header.observations = static_cast<int32_t>(std::min<int64_t>(periods, INT32_MAX));
          countKnown = true;
        } else if (periods != header.observations) {
          raiseSyntax("end date and observation count to not match");
        }
      }
    }
    if (countKnown) {
      // An end three periods before the start has position -3 and gives -2 periods, which is
      // refused here; one period before gives 0, an empty series.
      if (hasStart && header.observations < 0) raiseSyntax("start date is before end date");
      const int64_t last = int64_t{header.observations} - 1;
      // A count of 0 puts the end at position -1, the period before the start. The test catches a
      // count of INT32_MIN, whose predecessor does not fit a position.
      header.end = last < INT32_MIN ? db_date{} : calendar_period(calendar, static_cast<int32_t>(last), code);
    } else if (hasEnd) {
      header.end = calendar_period(calendar, endPosition, code);
    }
  }
  record_header_build_attribute_text(header, true);
}

void record_header_from_assignment_text(record_header& header, const counted_string& text,
                                        const counted_string& separator, int32_t observations,
                                        bool allow_custom) {
  // Just the first line of the text is used, as the reading loop does not move on to another
  // group.
  string_fieldexpr_splitter pairs(text, separator, 0);
  record_header_from_assignments(header, pairs, observations, allow_custom);
}

}  // namespace tamrix
