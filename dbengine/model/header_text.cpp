/*
 * Gives single header fields as text and compares them with text. record_header_field_text is the
 * centre: it picks a small formatter by field number, and pattern matching, the by-name forms and
 * format_attribute_values all build on it. A field with nothing to show comes back as an empty
 * string, while text that cannot be read as a code or a date raises an error. Comparisons reduce
 * both sides to the sign of a difference, which applyOperator then judges. The by-name forms
 * resolve the name first and pass the number on.
 */
#include "dbengine/model/header_text.h"

#include <string>
#include <string_view>

#include "dbengine/core/field_names.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/model/record_header_fields.h"
#include "dbengine/query/field_value.h"
#include "dbengine/query/text_pattern.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/string_tokenizer.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


[[noreturn]] void raiseSyntax(std::string_view text) { throw db_exception::with_text(kErrorSyntax, text); }

counted_string fromBuffer(const char* buffer, int32_t n) { return counted_string(buffer, n); }

// A 4-byte field value written as text; empty when it cannot be.
counted_string formatted(int32_t type, int32_t value, bool isoDates) {
  char buffer[96];
  int32_t failed = 0;
  field_context context;
  context.standard_dates = isoDates;
  // The field points at the by-value parameter, so it is valid just for this call and nothing
  // written through it can reach the header.
  const field_value field{type, reinterpret_cast<uint8_t*>(&value)};
  const int32_t n = field_value_format(field, buffer, sizeof buffer, context, failed);
  return failed != 0 ? counted_string() : fromBuffer(buffer, n);
}

// A date in the header's frequency; empty when none is set.
counted_string dateText(const record_header& header, const db_date& date, bool isoDates) {
  if (db_date_class(date) == dbfreq::kUndated) return counted_string();
  db_date inFrequency = date;
  // Swaps the class in the last two digits for the header's and keeps the hundreds, which hold the
  // second of the day. A word of 360012 with a header class of 14 becomes 360014, still second
  // 3600.
  inFrequency.frequency = date.frequency - date.frequency % 100 + header.frequency % 100;
  char buffer[64];
  int32_t failed = 0;
  const int32_t n = db_date_format(inFrequency, buffer, sizeof buffer, isoDates, failed);
  return failed != 0 ? counted_string() : fromBuffer(buffer, n);
}

// Takes any of the code-to-word functions that share this signature. A code without a word gives
// an empty text, so the pair writer leaves such a field out.
template <class Writer>
counted_string wordText(Writer writer, int32_t code) {
  char buffer[32];
  int32_t failed = 0;
  const int32_t n = writer(failed, buffer, sizeof buffer, code);
  return failed != 0 ? counted_string() : fromBuffer(buffer, n);
}

// Joins the filled attributes with TABs. The TAB goes in ahead of a part and only if something is
// already there, so with just a source ABC and units USD the result is "[Source] ABC", a TAB and
// "[Units] USD".
counted_string labelText(const record_header& header) {
  std::string text;
  const auto part = [&](const char* label, const attribute_value& value) {
    if (!value.text.is_set()) return;
    if (!text.empty()) text += '\t';
    text += label;
    text += value.text.view();
  };
  part("[Description] ", header.description);
  part("[Source] ", header.source);
  part("[Units] ", header.units);
  part("[Remarks] ", header.remarks);
  part("[History] ", header.history);
  return counted_string(text);
}

// The default window gives an empty text, so the field counts as not set; "?" marks a window that
// is set but cannot be formatted.
counted_string windowText(const record_header& header) {
  if (!header.intraday.is_non_default()) return counted_string();
  char buffer[64];
  int32_t n = 0;
  if (!window_from_intraday(header.intraday).format(buffer, sizeof buffer, &n, true))
    return counted_string("?");
  return fromBuffer(buffer, n);
}

counted_string specificationText(const record_header& header) {
  if (header.frequency == dbfreq::kUndated) return counted_string();
  FrequencyCalendar calendar;
  char buffer[96];
  int32_t n = 0;
  // No anchor is needed, as the specification describes the frequency and window without a start.
  // The order matters: the text is asked for only after the calendar was configured.
  if (!header_calendar_unanchored(calendar, header.frequency, header.intraday) ||
      !calendar.frequencyText(buffer, sizeof buffer, &n, true, false)) {
    return counted_string("?");
  }
  return fromBuffer(buffer, n);
}

const char* dependencyWord(int32_t type) {
  switch (type) {
    case deptype::kFormula: return "formula";
    case deptype::kPageLink: return "pagelink";
    case deptype::kDatabaseLink: return "dblink";
    default: return "";
  }
}

// The code a text reads to as for setting, without lowering its case.
int32_t readCode(int32_t number, const counted_string& text) {
  int32_t failed = 0;
  int32_t code = 0;
  // Parses into a local 4-byte value and copies the parser's error to `failed`, so that the single
  // test after the switch covers both ways of reading.
  const auto viaField = [&](int32_t type) {
    int32_t value = 0;
    field_value field{type, reinterpret_cast<uint8_t*>(&value)};
    int32_t error = 0;
    (void)field_value_parse(field, text.text(), text.length(), field_context{}, error);
    failed = error;
    return value;
  };
  switch (number) {
    case headerfield::kType: type_word_to_code(failed, text.text(), text.length(), code); break;
    case headerfield::kLastUpdate: code = viaField(fieldtype::kStamp); break;
    case headerfield::kFreq: code = viaField(fieldtype::kDbFrequency); break;
    case headerfield::kConvertLoHi:
      interpolation_word_to_code(failed, text.text(), text.length(), code);
      break;
    default: conversion_word_to_code(failed, text.text(), text.length(), code); break;
  }
  // An unreadable word is an error and not merely unequal, so even a "not equal" test against it
  // raises.
  if (failed != 0) raiseSyntax("bad constant");
  return code;
}

// The cases must stay in step with those of readCode, since the two results are compared with each
// other. In both, the default stands for the high-to-low conversion, the one remaining field the
// caller sends here.
int32_t codeOfField(const record_header& header, int32_t number) {
  switch (number) {
    case headerfield::kType: return header.type;
    case headerfield::kLastUpdate: return header.last_update;
    case headerfield::kFreq: return header.frequency;
    case headerfield::kConvertLoHi: return header.low_to_high;
    default: return header.high_to_low;
  }
}

// Bytes compared unsigned, then the shorter first.
int32_t compareExact(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Here `d` is negative, zero or positive as the field is below, equal to or above the given text.
// The default means "not equal"; the caller has already turned away codes outside the relational
// range.
bool applyOperator(int32_t op, int32_t d) {
  switch (op) {
    case headerop::kLess: return d < 0;
    case headerop::kLessOrEqual: return d <= 0;
    case headerop::kGreater: return d > 0;
    case headerop::kGreaterOrEqual: return d >= 0;
    case headerop::kEqual: return d == 0;
    default: return d != 0;
  }
}

bool matchField(const record_header& header, int32_t number, const counted_string& text) {
  bool wholeText = false;
  counted_string subject;
  switch (number) {
    case headerfield::kName:
    case headerfield::kPage:
      wholeText = true;
      subject = record_header_field_text(header, number, false);
      break;
    // Matches against the attribute text stored in the header, not the text labelText would build,
    // so it is as current as the last build of that text.
    case headerfield::kLabel: subject = header.attribute_text.text; break;
    case headerfield::kType:
    case headerfield::kLastUpdate:
    case headerfield::kFreq:
    case headerfield::kStart:
    case headerfield::kEnd:
    case headerfield::kObs:
    case headerfield::kConvertLoHi:
    case headerfield::kConvertHiLo:
    case headerfield::kIdSpec:
    // raiseSyntax does not return, so these cases do not run on into the default. They hold codes,
    // dates, numbers or derived words; the fields left for the default are free text, the
    // frequency specification and custom attributes.
    case headerfield::kDepType: raiseSyntax("field does not support 'matches' operator");
    default: subject = record_header_field_text(header, number, false); break;
  }
  text_pattern pattern;
  text_pattern_init(pattern, text, !wholeText, wholeText);
  return text_pattern_match(pattern, subject);
}

}  // namespace

counted_string record_header_field_text(const record_header& header, int32_t number, bool iso_dates) {
  switch (number) {
    case headerfield::kName: return header.name;
    case headerfield::kType: return wordText(type_code_to_word, header.type);
    case headerfield::kLastUpdate:
      // A stamp of zero or less means that no update time is set.
      return header.last_update <= 0 ? counted_string()
                                     : formatted(fieldtype::kStamp, header.last_update, iso_dates);
    // The plain frequency without its intraday window; kFreqEx gives the full specification.
    case headerfield::kFreq: return formatted(fieldtype::kDbFrequency, header.frequency, false);
    case headerfield::kStart: return dateText(header, header.start, iso_dates);
    case headerfield::kEnd: return dateText(header, header.end, iso_dates);
    case headerfield::kObs: return counted_string_from_int(header.observations, 0, 0);
    case headerfield::kConvertLoHi: return wordText(interpolation_code_to_word, header.low_to_high);
    case headerfield::kConvertHiLo: return wordText(conversion_code_to_word, header.high_to_low);
    case headerfield::kDisplayName: return header.display_name.text;
    case headerfield::kDescription: return header.description.text;
    case headerfield::kSource: return header.source.text;
    case headerfield::kUnits: return header.units.text;
    case headerfield::kRemarks: return header.remarks.text;
    case headerfield::kHistory: return header.history.text;
    case headerfield::kLabel: return labelText(header);
    case headerfield::kIdSpec: return windowText(header);
    case headerfield::kPage: return header.page;
    case headerfield::kFreqEx: return specificationText(header);
    case headerfield::kDepType: return counted_string(dependencyWord(header.dependency_type));
    case headerfield::kDepSpec: return header.dependency_spec;
    case headerfield::kLinkId: return header.link_id.text;
    default: break;
  }
  // A number below the custom range that the switch does not know gives an empty text instead of
  // an error, as does a custom attribute this header lacks.
  if (number < headerfield::kFirstCustom) return counted_string();
  const counted_string* value = record_header_custom_attribute(header, number);
  return value == nullptr ? counted_string() : *value;
}

// Compares by the kind of field: names and pages without regard to case, coded fields by their
// code, dates in the header's frequency, obs as a number and the rest as text.
bool record_header_compare_field(const record_header& header, int32_t number, int32_t op,
                                 const counted_string& text) {
  if (op == headerop::kMatches) return matchField(header, number, text);
  // An unknown operator answers false without looking at the text, so a bad constant is not
  // reported in that case.
  if (op < headerop::kLess || op > headerop::kNotEqual) return false;
  int32_t d = 0;
  switch (number) {
    case headerfield::kName:
    case headerfield::kPage:
      d = counted_string_compare_nocase(number == headerfield::kName ? header.name : header.page, text);
      break;
    case headerfield::kType:
    case headerfield::kLastUpdate:
    case headerfield::kFreq:
    case headerfield::kConvertLoHi:
    case headerfield::kConvertHiLo:
      // Both sides are codes, so two spellings that read to the same code are equal, and less or
      // greater follows the numeric order of the codes, not the alphabet.
      d = compare_int(codeOfField(header, number), readCode(number, text));
      break;
    case headerfield::kStart:
    case headerfield::kEnd: {
      db_date date;
      // A non-zero result means failure. The text is read in the header's own frequency, so that
      // it names a period comparable with the stored date.
      if (db_date_parse_with_frequency(date, text.text(), text.length(), header.frequency)) {
        throw db_exception(kErrorInvalidDate);
      }
      d = db_date_compare(number == headerfield::kStart ? header.start : header.end, date);
      break;
    }
    case headerfield::kObs: d = compare_int(header.observations, counted_string_to_int(text)); break;
    case headerfield::kRemarks:
    case headerfield::kHistory:
    case headerfield::kLabel: raiseSyntax("field does not support relational operators");
    case headerfield::kDepType:
      d = counted_string_compare_nocase(counted_string(dependencyWord(header.dependency_type)), text);
      break;
    default: {
      const counted_string field = record_header_field_text(header, number, false);
      // A copy, because stripping the quotes changes the string and the other branch needs a text
      // to compare as well.
      counted_string given = text;
      // Double quotes around the given text ask for an exact comparison. A field Gdp equals GDP
      // given bare, but against "GDP" in quotes it is greater, as the byte of d is above that of
      // D.
      if (counted_string_strip_enclosing(given, '"')) {
        d = compareExact(field.view(), given.view());
      } else {
        d = counted_string_compare_nocase(field, text);
      }
      break;
    }
  }
  return applyOperator(op, d);
}

counted_string record_header_field_text_by_name(const record_header& header, const counted_string& name,
                                                bool allow_custom, bool iso_dates) {
  return record_header_field_text(header, field_number_from_name(name, allow_custom), iso_dates);
}

void record_header_set_field_by_name(record_header& header, const counted_string& name, bool allow_custom,
                                     const counted_string& text) {
  // The name is resolved before the set call starts, so an unknown name raises with the header
  // unchanged.
  record_header_set_field(header, field_number_from_name(name, allow_custom), text);
}

bool record_header_compare_field_by_name(const record_header& header, const counted_string& name,
                                         bool allow_custom, int32_t op, const counted_string& text) {
  return record_header_compare_field(header, field_number_from_name(name, allow_custom), op, text);
}

// Returns quietly for a good list and raises at the first bad token. Names and commas must
// alternate: in "freq start" the second word stands where a comma is due. An unset list, or one
// without tokens, is accepted.
void check_header_field_list(const counted_string& list, bool allow_custom) {
  if (!list.is_set()) return;
  token_scanner scanner;
  token_scanner_init(scanner, list);
  if (!token_scanner_has_more(scanner)) return;
  while (true) {
    (void)field_number_from_name(token_scanner_next(scanner), allow_custom);
    if (!token_scanner_has_more(scanner)) return;
    const counted_string separator = token_scanner_next(scanner);
    if (!counted_string_equals_text(separator, ",")) raiseSyntax("expected ',' in field list");
  }
}

// Splits the list by hand so that empty items stay visible. With the separator ";" the list
// "name,,units" gives the name, two separators and the units, which keeps an empty column between
// them.
counted_string format_attribute_values(const record_header& header, const counted_string& list,
                                       const counted_string& separator, bool with_names, bool skip_empty) {
  std::string out;
  if (!list.is_set()) return counted_string();
  const std::string_view names = list.view();
  const bool blankSeparator = separator.view() == " ";
  bool written = false;
  size_t from = 0;
  while (true) {
    const size_t comma = names.find(',', from);
    const std::string_view name = trimmedView(
        names.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from), BlankSet::kSpace);
    if (name.empty()) {
      out += separator.view();
      written = true;
    } else {
      // Custom names are allowed here, and a name that cannot be resolved raises, so no partial
      // text is returned.
      const counted_string value =
          record_header_field_text_by_name(header, counted_string(name), true, false);
      // A skipped field leaves out its separator too, and `written` stays as it was, so no gap or
      // leading separator appears.
      if (!(skip_empty && !value.is_set())) {
        if (written) out += separator.view();
        if (with_names) {
          out += name;
          out += ": ";
        }
        // Quotes are needed when the separator occurs in the value outside the value's own quotes;
        // the search returns the length when it finds none. With a separator of "," the value a,b
        // is quoted. An empty value between blanks would vanish, so it is written as two double
        // quotes.
        const bool quoted =
            (separator.is_set() && counted_string_find_outside_quotes(
                                       value, separator.text(), separator.length(), 0) < value.length()) ||
            (!value.is_set() && blankSeparator);
        if (quoted) {
          out += '"';
          out += counted_string_replace_all(value, "\"", "\"\"").view();
          out += '"';
        } else {
          out += value.view();
        }
        written = true;
      }
    }
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return counted_string(out);
}

// Empty fields are kept, so the result has three columns in a fixed order even when a date is
// missing. The blanks after the commas in the list are trimmed before the lookup.
counted_string record_header_freqex_start_end(const record_header& header) {
  return format_attribute_values(header, counted_string("freqex, start, end"), counted_string("\t"), false,
                                 false);
}

}  // namespace tamrix
