/*
 * Sets one field of an object header from its text, choosing a reader by field number: plain texts
 * are stored as they are, words and stamps become codes, and windows, frequencies and dates go
 * through calendar parsers. These readers work on locals and the header is written after they
 * succeed, so a text they refuse leaves the field's old value. The label field hands over to the
 * attribute text parser, which calls back here for labels it does not hold itself.
 */
#include "dbengine/model/record_header_fields.h"

#include "dbengine/core/field_names.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/model/record_header.h"
#include "dbengine/query/field_value.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/dates/weekday_time_window.h"

namespace tamrix {
namespace {


[[noreturn]] void raiseSyntax(const char* text) { throw db_exception::with_text(kErrorSyntax, text); }

// A text set by a caller has no known place in the stored object, so the position goes back to
// unknown.
void setAttribute(attribute_value& field, const counted_string& text) {
  field.text = text;
  field.position = text_position{};
}

// A word table's reader over the lower-cased text.
template <class Reader>
int32_t readWord(const counted_string& text, Reader reader) {
  // The word reader gets lower-cased text, so "Series" and "SERIES" read alike.
  const counted_string lowered = counted_string_to_lower(text);
  int32_t failed = 0;
  int32_t code = 0;
  reader(failed, lowered.text(), lowered.length(), code);
  if (failed != 0) raiseSyntax("bad constant");
  return code;
}

// A 4-byte field value read from the whole text.
int32_t readFieldValue(int32_t type, const counted_string& text) {
  // The parser writes through a byte pointer into this int32, so only field types with a 4-byte
  // value may be passed.
  int32_t value = 0;
  field_value field{type, reinterpret_cast<uint8_t*>(&value)};
  int32_t error = 0;
  (void)field_value_parse(field, text.text(), text.length(), field_context{}, error);
  if (error != 0) raiseSyntax("bad constant");
  return value;
}

void setWindow(record_header& header, const counted_string& text) {
  WeekdayTimeWindow window;
  if (!window.parse(text.text(), text.length())) raiseSyntax("bad intraday specification string");
  header.intraday = intraday_window{window.firstWeekday, window.lastWeekday, window.startMs, window.endMs};
}

void setFrequencySpecification(record_header& header, const counted_string& text) {
  FrequencyCalendar calendar;
  WeekdayTimeWindow window;
  if (!calendar.parseFrequencyText(text.text(), text.length(), nullptr, text.text(), 2, false)) {
    raiseSyntax("bad frequency specification");
  }
  // frequencyCode gets the window by address, so it has to run before the window's bounds are
  // copied to the header. Both checks come first, which keeps frequency and window from being
  // changed one without the other.
  const int32_t code = db_code_from_frequency(calendar.frequencyCode(&window));
  if (code == 0) raiseSyntax("bad frequency specification");
  header.frequency = code;
  header.intraday = intraday_window{window.firstWeekday, window.lastWeekday, window.startMs, window.endMs};
}

void setDate(db_date& date, const record_header& header, const counted_string& text) {
  // The text is read under the header's present frequency, so when several fields are set the
  // frequency has to come before start and end.
  db_date read;
  if (db_date_parse_with_frequency(read, text.text(), text.length(), header.frequency)) {
    throw db_exception(kErrorInvalidDate);
  }
  date = read;
}

}  // namespace

void record_header_set_field(record_header& header, int32_t number, const counted_string& text) {
  switch (number) {
    case headerfield::kName: header.name = text; return;
    case headerfield::kType: header.type = readWord(text, type_word_to_code); return;
    case headerfield::kLastUpdate: header.last_update = readFieldValue(fieldtype::kStamp, text); return;
    case headerfield::kFreq: header.frequency = readFieldValue(fieldtype::kDbFrequency, text); return;
    case headerfield::kStart: setDate(header.start, header, text); return;
    case headerfield::kEnd: setDate(header.end, header, text); return;
    case headerfield::kObs: header.observations = counted_string_to_int(text); return;
    case headerfield::kConvertLoHi: header.low_to_high = readWord(text, interpolation_word_to_code); return;
    case headerfield::kConvertHiLo: header.high_to_low = readWord(text, conversion_word_to_code); return;
    case headerfield::kDisplayName: setAttribute(header.display_name, text); return;
    case headerfield::kDescription: setAttribute(header.description, text); return;
    case headerfield::kSource: setAttribute(header.source, text); return;
    case headerfield::kUnits: setAttribute(header.units, text); return;
    case headerfield::kRemarks: setAttribute(header.remarks, text); return;
    case headerfield::kHistory: setAttribute(header.history, text); return;
    case headerfield::kLabel:
      // The text and its position are in place before the parse, which reads both. Offset 0 makes
      // the positions of the parsed fields count from the start of this text.
      header.attribute_text.text = text;
      header.attribute_text.position = text_position{0, text.length()};
      record_header_parse_attribute_text(header);
      return;
    case headerfield::kIdSpec: setWindow(header, text); return;
    case headerfield::kPage: header.page = text; return;
    case headerfield::kFreqEx: setFrequencySpecification(header, text); return;
    case headerfield::kDepType:
      // An unrecognised word is no error and gives kNone.
      header.dependency_type = counted_string_equals_text_nocase(text, "formula")    ? deptype::kFormula
                               : counted_string_equals_text_nocase(text, "pagelink") ? deptype::kPageLink
                               : counted_string_equals_text_nocase(text, "dblink")   ? deptype::kDatabaseLink
                                                                                     : deptype::kNone;
      return;
    case headerfield::kDepSpec: header.dependency_spec = text; return;
    case headerfield::kLinkId: setAttribute(header.link_id, text); return;
    default: break;
  }
  // A number below the custom range that has no case above changes nothing.
  if (number >= headerfield::kFirstCustom) record_header_set_custom_attribute(header, number, text);
}

}  // namespace tamrix
