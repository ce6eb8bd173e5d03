/*
 * Turns the service's texts into series, headers and records, and turns engine queries and times
 * into texts for the service. Two parsers fill a kvbpro_series: the download parser with values,
 * the listing parser without them. That struct then goes through kvbpro_to_header, which maps
 * frequency and conversion numbers to engine codes, and kvbpro_to_record, which adds the values.
 * Parsers and converters answer false for input that does not fit, while the query translator
 * throws 1106 through syntax. No state is kept between calls.
 */
#include "dbengine/online/kvbpro_protocol.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "dbengine/core/field_names.h"
#include "dbengine/model/data_record.h"
#include "dbengine/model/record_header.h"
#include "dbengine/query/db_date.h"
#include "platform/text/ascii_case.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/string_tokenizer.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

// The engine code for a service frequency that has no engine counterpart; kvbpro_to_header numbers
// the observations of such a series instead of dating them.
constexpr int32_t kUndatedCode = 10;

std::string trimmed(std::string_view text) { return trimmedText(text, BlankSet::kSpaceTab); }

// Takes at most one quote from each end, each end on its own, and leaves inner quotes alone. The
// second emptiness test matters for a lone quote, which the first line has already used up.
std::string withoutQuotes(std::string_view text) {
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return std::string(text);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = textchars::asciiUpper(c);
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = textchars::asciiLower(c);
  return out;
}

// The fields of a text cut at a delimiter found outside double quotes.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char delimiter) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> fields;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == delimiter && !quoted) {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest after the last delimiter is a field too, so there is at least one field even for an
  // empty text, and "a," gives "a" and an empty one.
  fields.push_back(text.substr(start));
  return fields;
}

// Leading blanks, a sign and digits; 0 when the field holds no number.
int32_t integerOf(std::string_view field) {
  // Digits are read up to the first other character, so "12x" gives 12. A number too large for 32
  // bits leaves the 0 in place.
  const std::string t = trimmed(field);
  int32_t value = 0;
  const char* begin = t.data();
  // from_chars accepts a minus sign but no plus sign, so the plus is stepped over.
  if (!t.empty() && t[0] == '+') ++begin;
  (void)std::from_chars(begin, t.data() + t.size(), value);
  return value;
}

// Scans from the beginning of the text even when from is larger, because whether a position is
// quoted depends on all the quotes before it.
size_t findOutsideQuotes(std::string_view text, char c, size_t from) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (i >= from && text[i] == c && !quoted) return i;
  }
  return std::string_view::npos;
}

std::vector<std::string> tokensOf(std::string_view text) {
  std::vector<std::string> tokens;
  token_scanner scanner;
  token_scanner_init(scanner, counted_string(text));
  while (token_scanner_has_more(scanner)) tokens.emplace_back(token_scanner_next(scanner).view());
  return tokens;
}

[[noreturn]] void syntax(const std::string& reason) {
  throw db_exception::with_whole_text(kErrorKvbSyntax, reason);
}

// A search term of one word between the clause's delimiters.
std::string termOf(const std::string& word, char open, char close) {
  // Works on an upper-cased word. In a name clause GDP becomes \{GDP\}, GDP* becomes \{GDP and A*B
  // becomes \{A[^}]*B\}.
  std::string out;
  // A word that begins with a colon gets no opening delimiter; the colon itself is copied by the
  // loop like other characters.
  if (word.empty() || word[0] != ':') out += open == '{' ? std::string("\\{") : std::string(1, open);
  // Where the output of the latest star begins, so that a trailing star can be cut off again.
  size_t lastStar = std::string::npos;
  for (const char c : word) {
    // isprint needs a value in the range of unsigned char; a negative char would be undefined
    // behaviour.
    const auto u = static_cast<unsigned char>(c);
    if (c == '$') {
      out += "\\$";
    } else if (c == '*') {
      lastStar = out.size();
      // The wildcard excludes the closing delimiter, which keeps a match inside one name or one
      // word.
      out += "[^";
      out += close;
      out += "]*";
    } else if (c == '?') {
      out += "[^";
      out += close;
      out += ']';
    } else if (c == '_') {
      // Engine names carry an underscore where the service has an at sign, as in
      // kvbpro_service_name.
      out += '@';
    } else if (c == ' ' || !std::isprint(u)) {
      syntax(std::string("illegal character '") + c + "'");
    } else {
      out += c;
    }
  }
  if (!word.empty() && word.back() == '*') {
    out.resize(lastStar);  // a prefix match: no closing delimiter
  } else {
    out += close == '}' ? std::string("\\}") : std::string(1, close);
  }
  return out;
}

// Terms alternating with an operator word.
std::vector<std::string> termsBetween(const std::vector<std::string>& words, const char* op) {
  // Words at even positions are terms and those at odd positions must be the operator: A OR B OR C
  // gives three terms from five words. The operator is compared in upper case, so the words must
  // be upper-cased beforehand.
  std::vector<std::string> terms;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i % 2 == 0) {
      terms.push_back(words[i]);
    } else if (words[i] != op) {
      syntax(std::string("expected '") + lower(op) + "' operator");
    }
  }
  // An even count means that a term is missing after the last operator, or that there are no words
  // at all.
  if (words.size() % 2 == 0) syntax("expression ends unexpectedly");
  return terms;
}

// Builds the quoted search text of one clause. Alternatives share one pair of quotes, as in
// '\{GDP\}|\{CPI\}', while terms that must all match get a pair each, as in '\{GDP\}' '\{CPI\}'. A
// blank value gives an empty text without quotes.
std::string patternOf(const std::string& value, bool nameClause) {
  const std::string v = upper(value);
  if (trimmed(v).empty()) return {};
  if (v.rfind("NOT ", 0) == 0 || v.find(" NOT ") != std::string::npos) syntax("'not' operator not supported");
  if (v.find('(') != std::string::npos) syntax("parentheses not supported");
  // The operators are looked for with a blank on both sides, so that words such as FOR or ORDER do
  // not count as one.
  const bool hasOr = v.find(" OR ") != std::string::npos;
  const bool hasAnd = v.find(" AND ") != std::string::npos;
  if (hasOr && hasAnd) syntax("mixed 'and' and 'or' not supported");
  // Names are delimited by braces, as they stand in a listing line, and description words by
  // blanks.
  const char open = nameClause ? '{' : ' ';
  const char close = nameClause ? '}' : ' ';
  const std::vector<std::string> words = tokensOf(v);
  if (hasOr) {
    std::string out = "'";
    const std::vector<std::string> terms = termsBetween(words, "OR");
    for (size_t i = 0; i < terms.size(); ++i) out += (i > 0 ? "|" : "") + termOf(terms[i], open, close);
    return out + "'";
  }
  if (hasAnd) {
    std::string out;
    const std::vector<std::string> terms = termsBetween(words, "AND");
    for (size_t i = 0; i < terms.size(); ++i)
      out += (i > 0 ? " '" : "'") + termOf(terms[i], open, close) + "'";
    return out;
  }
  // With neither operator present the value has to be a single word.
  if (words.size() > 1) syntax("missing 'and' between parts of expression");
  return "'" + termOf(words.empty() ? std::string() : words[0], open, close) + "'";
}

}  // namespace

// The series is reset first and filled as the fields are read, so after a false result it may be
// partly filled and should not be used.
bool kvbpro_parse_download(std::string_view reply, kvbpro_series& series) {
  series = kvbpro_series{};
  // The terminator's bytes would stay on the last value otherwise.
  while (!reply.empty() && (reply.back() == '\x1A' || reply.back() == '\r' || reply.back() == '\n'))
    reply.remove_suffix(1);
  const std::vector<std::string_view> fields = splitOutsideQuotes(reply, ',');
  constexpr size_t kTexts = 11;
  constexpr size_t kNumbers = 11;
  // The 22 fixed fields must all be present; this also keeps the subtraction for valueCount from
  // wrapping below zero.
  if (fields.size() < kTexts + kNumbers) return false;
  series.name = withoutQuotes(fields[0]);
  std::string bank = withoutQuotes(fields[1]);
  // Drops all leading at signs. For a name made of nothing else the search gives npos, and the
  // minimum with the size turns that into an empty bank.
  series.bank = bank.substr(std::min(bank.find_first_not_of('@'), bank.size()));
  series.long_name = withoutQuotes(fields[2]);
  series.note1 = withoutQuotes(fields[3]);
  series.note2 = withoutQuotes(fields[4]);
  // Fields 5 to 10 are joined into one text; the CR LF after each is what kvbpro_to_header later
  // turns into tabs.
  for (size_t i = 5; i < kTexts; ++i) {
    const std::string note = withoutQuotes(fields[i]);
    if (!note.empty()) series.notes += note + "\r\n";
  }
  // The order of these pointers must follow the number fields of kKvbproLayoutCommand, from
  // UPDDATE to DISTTECH.
  int32_t* numbers[kNumbers] = {&series.update_date, &series.update_time, &series.frequency,
                                &series.weekday,     &series.start_year,  &series.start_period,
                                &series.end_year,    &series.end_period,  &series.observations,
                                &series.conversion,  &series.distribution};
  for (size_t i = 0; i < kNumbers; ++i) *numbers[i] = integerOf(fields[kTexts + i]);
  const size_t valueCount = fields.size() - kTexts - kNumbers;
  // The count is tested for being positive before the cast, since a negative one would become a
  // huge size_t. A reply with NUMBEROBS 40 must have 22 + 40 = 62 fields.
  if (series.observations < 1 || valueCount != static_cast<size_t>(series.observations)) return false;
  series.values.reserve(valueCount);
  for (size_t i = kTexts + kNumbers; i < fields.size(); ++i) {
    if (fields[i] == "NA") {
      series.values.push_back(kDbMissing);
    } else {
      // A field that holds no number is 0 to the service's readers.
      const double value = counted_string_to_double(counted_string(fields[i]));
      series.values.push_back(std::isnan(value) ? 0.0 : value);
    }
  }
  return true;
}

// Cuts at the first semicolon only, so "a; b; c" becomes "b; c a". A text without one is returned
// as it is, untrimmed.
std::string kvbpro_arrange_description(std::string_view description) {
  const size_t semicolon = description.find(';');
  if (semicolon == std::string_view::npos) return std::string(description);
  return trimmed(description.substr(semicolon + 1)) + " " + trimmed(description.substr(0, semicolon));
}

// Each delimiter is searched for after the one before it, so they must come in the order brace,
// brace, bar. Values stay empty, because a listing only describes the series.
bool kvbpro_parse_listing_line(std::string_view line, kvbpro_series& series) {
  series = kvbpro_series{};
  const size_t open = findOutsideQuotes(line, '{', 0);
  if (open == std::string_view::npos) return false;
  const size_t close = findOutsideQuotes(line, '}', open + 1);
  if (close == std::string_view::npos) return false;
  const size_t bar = findOutsideQuotes(line, '|', close + 1);
  if (bar == std::string_view::npos) return false;
  std::string description = trimmed(line.substr(0, open));
  series.name = std::string(line.substr(open + 1, close - open - 1));
  const std::string text2 = trimmed(line.substr(close + 1, bar - close - 1));
  // The longer of the two texts serves as the description; on equal length the one before the name
  // stays.
  if (text2.size() > description.size()) description = text2;
  series.long_name = kvbpro_arrange_description(description);

  const std::vector<std::string_view> parts = splitOutsideQuotes(line.substr(bar + 1), '|');
  // The bank part must be followed by at least one frequency group.
  if (parts.size() < 2) return false;
  const std::vector<std::string_view> bank = splitOutsideQuotes(parts[0], ',');
  // Six fields are required although the fourth is not read.
  if (bank.size() != 6) return false;
  std::string_view bankName = bank[0];
  if (!bankName.empty() && bankName.front() == '@') bankName.remove_prefix(1);
  series.bank = std::string(bankName);
  series.update_date = integerOf(bank[1]);
  series.update_time = integerOf(bank[2]);
  series.conversion = integerOf(bank[4]);
  series.distribution = integerOf(bank[5]);
  bool chosen = false;
  for (size_t p = 1; p < parts.size(); ++p) {
    const std::vector<std::string_view> group = splitOutsideQuotes(parts[p], ',');
    // Checked before the frequency is compared, so a malformed group fails the line even if it
    // would not have been chosen.
    if (group.size() != 7) return false;
    const int32_t frequency = integerOf(group[0]);
    // Only a strictly higher frequency replaces the choice; of two groups with the same frequency
    // the first stays.
    if (chosen && frequency <= series.frequency) continue;
    chosen = true;
    series.frequency = frequency;
    const int32_t weekday = integerOf(group[1]);
    // A listing counts weekdays from 1, the series from 0: 1 becomes 0 and 7 becomes 6. A weekly
    // group with 0 is taken as 6; for other frequencies 0 becomes -1.
    series.weekday = frequency == 53 && weekday == 0 ? 6 : weekday - 1;
    series.observations = integerOf(group[2]);
    series.start_year = integerOf(group[3]);
    series.start_period = integerOf(group[4]);
    series.end_year = integerOf(group[5]);
    series.end_period = integerOf(group[6]);
  }
  return true;
}

std::string kvbpro_frequency_text(int32_t number, int32_t weekday) {
  static constexpr const char* kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  switch (number) {
    case 1: return "A";
    case 2: return "BA";
    case 4: return "Q";
    case 12: return "M";
    case 24: return "BM";
    case 36: return "T";
    case 53: return std::string("W@") + (weekday >= 0 && weekday <= 6 ? kDays[weekday] : "???");
    case 262: return "WD";
    case 366: return "D";
    default: return "?";
  }
}

// Weekday is written only for a weekly text, and neither output is touched when the result is
// false, so the caller sets defaults beforehand.
bool kvbpro_frequency_number(std::string_view text, int32_t& number, int32_t& weekday) {
  const std::string t = upper(text);
  struct Row {
    const char* text;
    int32_t number;
  };
  // "BA" and "S" both mean 2, but kvbpro_frequency_text writes 2 back as "BA".
  static constexpr Row kRows[] = {{"A", 1},   {"BA", 2}, {"S", 2},    {"Q", 4},  {"M", 12},
                                  {"BM", 24}, {"T", 36}, {"WD", 262}, {"D", 366}};
  for (const Row& row : kRows)
    if (t == row.text) {
      number = row.number;
      return true;
    }
  // Compares with the texts that kvbpro_frequency_text makes, so the weekly spelling is kept in
  // one place.
  for (int32_t day = 0; day < 7; ++day)
    if (t == kvbpro_frequency_text(53, day)) {
      number = 53;
      weekday = day;
      return true;
    }
  return false;
}

// Numbers 24 and 36 have a request text but no engine code, so they fall to the undated code like
// unknown numbers do.
int32_t kvbpro_engine_frequency(int32_t number) {
  switch (number) {
    case 1: return dbfreq::kAnnual;
    case 2: return dbfreq::kSemiAnnual;
    case 4: return dbfreq::kQuarterly;
    case 12: return dbfreq::kMonthly;
    case 53: return dbfreq::kWeekly;
    case 262: return dbfreq::kBusinessDaily;
    case 366: return dbfreq::kDaily;
    default: return kUndatedCode;
  }
}

// The undated code does not lead back to a number: it gives -1.
int32_t kvbpro_number_of_engine(int32_t code) {
  switch (code) {
    case dbfreq::kAnnual: return 1;
    case dbfreq::kSemiAnnual: return 2;
    case dbfreq::kQuarterly: return 4;
    case dbfreq::kMonthly: return 12;
    case dbfreq::kWeekly: return 53;
    case dbfreq::kBusinessDaily: return 262;
    case dbfreq::kDaily: return 366;
    default: return -1;
  }
}

// Several service numbers share one engine code, so the mapping cannot be reversed. Only odd
// numbers are listed; all others give 0.
int32_t kvbpro_high_to_low(int32_t conversion) {
  switch (conversion) {
    case 1:
    case 3:
    case 13:
    case 27: return 1;
    case 5:
    case 7:
    case 29:
    case 31: return 2;
    case 9:
    case 19: return 4;
    case 11:
    case 21: return 3;
    case 15:
    case 23: return 5;
    case 17:
    case 25: return 6;
    default: return 0;
  }
}

// The results are multiples of 256, so they have no bits in common with the codes 0 to 6 of
// kvbpro_high_to_low.
int32_t kvbpro_low_to_high(int32_t distribution) {
  switch (distribution) {
    case 2:
    case 6: return 768;
    case 4:
    case 12:
    case 16: return 1536;
    case 8: return 512;
    case 10: return 256;
    case 14: return 1280;
    default: return 0;
  }
}

std::string kvbpro_service_name(std::string_view engine_name) {
  std::string out(engine_name);
  for (char& c : out)
    if (c == '_') c = '@';
  return out;
}

std::string kvbpro_engine_name(std::string_view service_name) {
  std::string out(service_name);
  for (char& c : out)
    if (c == '@') c = '_';
  return out;
}

// The header is cleared and then filled step by step, so after a false result it holds a name and
// dates but no attribute text.
bool kvbpro_to_header(const kvbpro_series& s, record_header& header) {
  record_header_clear(header);
  header.name = counted_string(kvbpro_engine_name(s.name));
  header.type = 44;
  header.value_kind = 2;
  // Two-digit years below 50 belong to the 2000s: 491231 is in 2049 and 500101 in 1950.
  const int32_t yy = s.update_date / 10000;
  const int64_t stamp =
      cTimeFromLocalFields(yy < 50 ? 2000 + yy : 1900 + yy, s.update_date / 100 % 100, s.update_date % 100,
                           s.update_time / 10000, s.update_time / 100 % 100, s.update_time % 100);
  header.last_update = stamp == -1 ? -1 : static_cast<int32_t>(stamp);
  header.frequency = kvbpro_engine_frequency(s.frequency);
  header.observations = s.observations;
  if (header.frequency == kUndatedCode) {
    // Without a calendar the observations are numbered from 1, so the end period equals their
    // count and no comparison is needed.
    header.start = db_date_from_year_period(kUndatedCode, 1, 1, 6);
    header.end = db_date_from_year_period(kUndatedCode, s.observations, 1, 6);
  } else {
    header.start = db_date_from_year_period(header.frequency, s.start_year, s.start_period, s.weekday);
    header.end = db_date_from_year_period(header.frequency, s.end_year, s.end_period, s.weekday);
    // Weekly and business daily series are exempt from the count check.
    const bool counted = header.frequency != dbfreq::kWeekly && header.frequency != dbfreq::kBusinessDaily;
    // Both ends are included, hence the 1: January to December of a monthly series is a difference
    // of 11 and must come with 12 observations.
    if (counted && db_date_difference(header.start, header.end) + 1 != s.observations) return false;
  }
  header.high_to_low = kvbpro_high_to_low(s.conversion);
  header.low_to_high = kvbpro_low_to_high(s.distribution);

  // Replaces each CR LF pair by one tab and leaves a lone CR or LF as it is.
  auto tabbed = [](std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        out += '\t';
        ++i;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  std::string attributes =
      "[Description] " + s.long_name + "\t[Source] KVB Data Services (bank: " + s.bank + ")";
  if (!s.note2.empty()) attributes += "\t[Units] " + tabbed(s.note2);
  std::string remarks;
  // The first note is left out when it merely repeats the description.
  if (!s.note1.empty() && s.note1 != s.long_name) remarks = s.note1 + "\t";
  remarks += tabbed(s.notes);
  if (!remarks.empty()) attributes += "\t[Remarks] " + remarks;
  header.attribute_text.text = counted_string(attributes);
  header.attribute_text.position = text_position{0, static_cast<int32_t>(attributes.size())};
  // Has to come after the text and its position are set, since it works on them.
  record_header_parse_attribute_text(header);
  return true;
}

// The row count is that of the values actually held. A series from a listing line has none and
// gives a record with a full header and zero rows.
bool kvbpro_to_record(const kvbpro_series& s, data_record& record) {
  data_record_clear(record);
  if (!kvbpro_to_header(s, record)) return false;
  const auto n = static_cast<int32_t>(s.values.size());
  record.values = n == 0 ? shared_buffer(8, 0) : shared_buffer_create_from(8, n, s.values.data());
  record.rows = n;
  record.columns = 1;
  return true;
}

// For 1 February 1999 at 13:05:09, after the second is added, major version 4 gets ",AFTER=99032"
// and other versions get ",AFTER=1999032130509". A time that cannot be converted gives an empty
// clause.
std::string kvbpro_after_clause(int32_t major_version, int64_t after_time) {
  const std::time_t when = static_cast<std::time_t>(after_time + 1);
  std::tm t{};
  if (localtime_r(&when, &t) == nullptr) return {};
  char text[48] = {};
  if (major_version == 4) {
    // tm_year counts from 1900 and is not padded, so 2001 is written as 101. tm_yday counts from
    // 0, hence the 1.
    std::snprintf(text, sizeof text, ",AFTER=%d%03d", t.tm_year, t.tm_yday + 1);
  } else {
    std::snprintf(text, sizeof text, ",AFTER=%04d%03d%02d%02d%02d", t.tm_year + 1900, t.tm_yday + 1,
                  t.tm_hour, t.tm_min, t.tm_sec);
  }
  return text;
}

// Each turn of the loop reads one clause of field, "matches" and value, then either ends or steps
// over an "and". For name matches GDP* and description matches "real or nominal", with the quoted
// value as one token, the result is '\{GDP' ' REAL | NOMINAL ' after a leading blank.
std::string kvbpro_translate_query(std::string_view query) {
  const std::vector<std::string> tokens = tokensOf(query);
  if (tokens.empty()) syntax("'all' query not supported");
  std::string search;
  size_t i = 0;
  while (true) {
    const std::string& field = tokens[i];
    const std::string name = lower(field);
    if (name != "name" && name != "description") {
      // Tested before the field names, so that a parenthesis gets a message of its own instead of
      // being called an invalid field.
      if (field == "(") syntax("parentheses not supported in KVB queries");
      if (is_valid_field_name(counted_string(field), false))
        syntax("'" + field + "' not allowed in KVB queries");
      syntax("'" + field + "' is not a valid field name");
    }
    if (++i >= tokens.size() || lower(tokens[i]) != "matches")
      syntax("expected 'matches' after '" + name + "'");
    if (++i >= tokens.size()) syntax("query ends unexpectedly");
    std::string value = tokens[i];
    if (!value.empty() && value.front() == '"') {
      // The size test catches a token that is a single quote, which would otherwise pass as both
      // opening and closing.
      if (value.size() < 2 || value.back() != '"') syntax("unterminated quotes");
      value = value.substr(1, value.size() - 2);
    }
    search += " " + patternOf(value, name == "name");
    // The only way out without an exception: the tokens must end right after a value.
    if (++i >= tokens.size()) return search;
    const std::string joiner = lower(tokens[i]);
    if (joiner == "or") syntax("'or' between fields not supported in KVB query");
    if (joiner != "and") syntax("missing 'and' between parts of expression");
    if (++i >= tokens.size()) syntax("query ends unexpectedly");
  }
}

}  // namespace tamrix
