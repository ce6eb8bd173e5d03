/*
 * Parses, formats, compares and streams single typed values that lie as raw bytes behind a
 * pointer. Parsing and formatting choose a helper by field type: parsers return the characters
 * consumed and clear an error flag set by the entry point, formatters return the characters
 * written and set or clear a failure flag. Loads and stores go through memcpy, so the bytes need
 * no alignment. Comparisons take the type from the first value and expect the second to be stored
 * the same way.
 */
#include "dbengine/query/field_value.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dbengine/core/access_rights.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/query/db_date.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"

namespace tamrix {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int32_t loadInt(const field_value& v) {
  int32_t x = 0;
  std::memcpy(&x, v.data, sizeof x);
  return x;
}

void storeInt(field_value& v, int32_t x) { std::memcpy(v.data, &x, sizeof x); }

double loadReal(const field_value& v) {
  double x = 0;
  std::memcpy(&x, v.data, sizeof x);
  return x;
}

// A date takes eight bytes, the code first and the frequency after it; storeDate must keep the
// same order.
db_date loadDate(const field_value& v) {
  db_date d;
  std::memcpy(&d.code, v.data, 4);
  std::memcpy(&d.frequency, v.data + 4, 4);
  return d;
}

void storeDate(field_value& v, const db_date& d) {
  std::memcpy(v.data, &d.code, 4);
  std::memcpy(v.data + 4, &d.frequency, 4);
}

// The characters of a word at the start: letters, digits and underscores,
// or the one character "?".
int32_t wordLength(const char* text, int32_t length) {
  // The question mark is a word by itself, so whatever follows it is not counted.
  if (length > 0 && text[0] == '?') return 1;
  int32_t n = 0;
  while (n < length && (isLetter(text[n]) || isDigit(text[n]) || text[n] == '_')) ++n;
  return n;
}

// Takes the single letter or the whole word in either case: "T" stores 1 and consumes 1 character,
// "False," stores 0 and consumes 5, and "tr" is refused.
int32_t parseBoolean(field_value& v, const char* text, int32_t length, int32_t& error) {
  const char first = textchars::asciiLower(text[0]);
  if (first != 't' && first != 'f') return 0;
  // The value is stored before the rest of the word is checked, so a refused word still changes
  // the data; the error flag tells whether it counts.
  storeInt(v, first == 't' ? 1 : 0);
  if (length < 2 || !isLetter(text[1])) {
    error = 0;
    return 1;
  }
  const std::string_view word = first == 't' ? "true" : "false";
  int32_t n = 0;
  while (n < length && isLetter(text[n])) ++n;
  // Equal lengths are required before the loop, which keeps its index inside the expected word.
  if (n != static_cast<int32_t>(word.size())) return 0;
  for (int32_t i = 0; i < n; ++i) {
    if (textchars::asciiLower(text[i]) != word[static_cast<size_t>(i)]) return 0;
  }
  error = 0;
  return n;
}

int32_t parseInteger(field_value& v, const char* text, int32_t length, int32_t& error) {
  // std::from_chars would accept a minus sign, but this test lets only a digit start the number,
  // so "-5" is refused.
  if (!isDigit(text[0])) return 0;
  int32_t x = 0;
  const auto result = std::from_chars(text, text + length, x);
  // Covers numbers too large for 32 bits: "2147483648" is refused, not wrapped. Reading stops at
  // the first character that is no digit, so "12," consumes 2.
  if (result.ec != std::errc()) return 0;
  storeInt(v, x);
  error = 0;
  return static_cast<int32_t>(result.ptr - text);
}

int32_t parseReal(field_value& v, const char* text, int32_t length, int32_t& error) {
  const char first = text[0];
  // Only a digit, a sign or a point may open a number, so leading blanks and words never reach the
  // number scanner.
  if (!isDigit(first) && first != '+' && first != '-' && first != '.') return 0;
  double x = 0;
  const int32_t n = scan_number_with_format(x, text, length, 'g', 0, -1);
  if (n <= 0) return 0;
  std::memcpy(v.data, &x, sizeof x);
  error = 0;
  return n;
}

// Reads a quoted text up to the next quote, or a bare one up to a blank or comma. The count
// returned covers all that was read, even what the field has no room for: with width 4, "abcdef"
// in quotes stores abcd and returns 8.
int32_t parseText(field_value& v, const char* text, int32_t length, int32_t& error) {
  const int32_t width = field_value_width(v);
  int32_t start = 0;
  int32_t end = 0;
  int32_t consumed = 0;
  if (text[0] == '"') {
    start = 1;
    end = 1;
    while (end < length && text[end] != '"') ++end;
    // The closing quote is consumed as well; when it is missing, the text runs to the end of the
    // input.
    consumed = end < length ? end + 1 : end;
  } else {
    while (end < length && !isBlankIn(text[end], BlankSet::kCSpace) && text[end] != ',') ++end;
    consumed = end;
  }
  const int32_t n = std::min(end - start, width);
  std::memcpy(v.data, text + start, static_cast<size_t>(n));
  // Short texts are filled with blanks to the full width. Comparison by bytes and the trimming in
  // field_value_text both rely on this padding.
  std::memset(v.data + n, ' ', static_cast<size_t>(width - n));
  // Keys are stored in lower case, so keys parsed from texts that differ only in ASCII case have
  // the same bytes.
  if (field_type_is_key(v.type)) {
    for (int32_t i = 0; i < n; ++i)
      v.data[i] = static_cast<uint8_t>(textchars::asciiLower(static_cast<char>(v.data[i])));
  }
  error = 0;
  return consumed;
}

int32_t parseStamp(field_value& v, const char* text, int32_t length, int32_t& error) {
  int32_t day = -1, ms = -1, consumed = 0;
  if (!parseDateText(day, ms, text, length, &consumed, true, false, nullptr, 0) || day < 0) return 0;
  // A date given without a time leaves ms negative, which is raised to 0, the start of the day.
  const int64_t seconds = cTimeFromLocalDate(DatePair{day, std::max(ms, 0)});
  // The stamp is a signed 32-bit count of seconds, so later times are refused. Zero and below are
  // refused as well, in line with formatStamp, which cannot write them.
  if (seconds <= 0 || seconds > std::numeric_limits<int32_t>::max()) return 0;
  storeInt(v, static_cast<int32_t>(seconds));
  error = 0;
  return consumed;
}

int32_t parseFrequency(field_value& v, const char* text, int32_t length, int32_t& error) {
  FrequencyCalendar calendar;
  int32_t consumed = 0;
  if (!calendar.parseFrequencyText(text, length, &consumed, nullptr, 2, false)) return 0;
  const int32_t code = db_code_from_frequency(calendar.frequencyCode());
  // A frequency that reads well may still convert to 0, which is refused like unreadable text.
  if (code == 0) return 0;
  storeInt(v, code);
  error = 0;
  return consumed;
}

// Shared by the keyword types. The reader reports only a code and a failure, so the number of
// characters consumed is worked out separately by wordLength; "abc," counts as 3.
template <class Reader>
int32_t parseWord(field_value& v, const char* text, int32_t length, int32_t& error, Reader reader) {
  int32_t failed = 0;
  int32_t code = 0;
  reader(failed, text, length, code);
  if (failed != 0) return 0;
  storeInt(v, code);
  error = 0;
  return wordLength(text, length);
}

// Copies a text that must fit whole; a NUL follows when there is room.
int32_t put(std::string_view text, char* buffer, int32_t capacity, int32_t& failed) {
  const auto n = static_cast<int32_t>(text.size());
  // A text as long as the buffer is accepted but gets no NUL: with capacity 4, "abcd" returns 4
  // unterminated, while "abcde" fails and leaves an empty string. Callers must therefore go by the
  // returned length.
  if (buffer == nullptr || n > capacity) {
    failed = 1;
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, text.data(), text.size());
  if (n < capacity) buffer[n] = '\0';
  failed = 0;
  return n;
}

int32_t fail(char* buffer, int32_t capacity, int32_t& failed) {
  failed = 1;
  if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
  return 0;
}

// A keyword writer's result with a NUL behind it when there is room.
int32_t finishWord(int32_t n, int32_t writerFailed, char* buffer, int32_t capacity, int32_t& failed) {
  if (writerFailed != 0) return fail(buffer, capacity, failed);
  // A word that fills the buffer exactly is left without a NUL, as writing one would go past the
  // end.
  if (n < capacity) buffer[n] = '\0';
  failed = 0;
  return n;
}

// Writes a stamp in one of three forms. The standard form carries seconds, as in
// 2024-03-05T14:30:00; the other two stop at minutes and differ only in whether day or month comes
// first.
int32_t formatStamp(int32_t seconds, char* buffer, int32_t capacity, bool standard, int32_t& failed) {
  DatePair date;
  if (seconds <= 0 || !dateFromCTime(seconds, date)) return fail(buffer, capacity, failed);
  const char* picture = standard              ? "YYYY-MM-DD[T]HH:MI:SS"
                        : db_date_day_first() ? "dd/mm/yyyy hh:MI"
                                              : "mm/dd/yyyy hh:MI";
  char text[64];
  int32_t n = 0;
  if (!formatDateByPicture(date, picture, text, sizeof text, &n)) return fail(buffer, capacity, failed);
  return put(std::string_view(text, static_cast<size_t>(n)), buffer, capacity, failed);
}

int32_t formatFrequency(int32_t dbCode, char* buffer, int32_t capacity, int32_t& failed) {
  // An undated frequency is a success with empty text, unlike an unknown code, which fails.
  if (dbCode == dbfreq::kUndated) return put("", buffer, capacity, failed);
  // The stored code is first turned into the program's own code, then split into a unit and a
  // count, from which the calendar writes the text.
  const int32_t program = frequency_from_db_code(dbCode);
  if (program == kNoFrequency) return fail(buffer, capacity, failed);
  int32_t count = 1;
  const int32_t unit = splitFrequencyCode(program, count);
  const FrequencyCalendar calendar(unit, count, 0);
  char text[64];
  int32_t n = 0;
  if (!calendar.frequencyText(text, sizeof text, &n, false, false)) return fail(buffer, capacity, failed);
  return put(std::string_view(text, static_cast<size_t>(n)), buffer, capacity, failed);
}

int32_t formatNumber(int32_t x, char* buffer, int32_t capacity, int32_t& failed) {
  // The longest 32-bit number, -2147483648, has 11 characters, so the conversion always has room
  // and its error code needs no check.
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, x);
  return put(std::string_view(text, static_cast<size_t>(result.ptr - text)), buffer, capacity, failed);
}

int32_t formatName(const counted_string& name, char* buffer, int32_t capacity, int32_t& failed) {
  return put(name.view(), buffer, capacity, failed);
}

// Compares instead of subtracting, since a difference of two 32-bit numbers can overflow.
int32_t compareInts(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

// Returns the text without its trailing blanks as a view into the value's own bytes, so the view
// is valid only while those bytes stay in place and unchanged. Blanks inside the text are kept,
// and an all-blank field gives an empty view.
std::string_view field_value_text(const field_value& v) {
  const int32_t width = field_value_width(v);
  const char* bytes = reinterpret_cast<const char*>(v.data);
  int32_t n = width;
  // This one type may also end at a NUL; for the others the search starts from the full width.
  if (v.type == fieldtype::kText32) n = static_cast<int32_t>(strnlen(bytes, static_cast<size_t>(width)));
#if defined(__SSE2__)
  // The blanks that pad a short text are passed over 32 bytes at a time,
  // then 16: the highest byte of a group that is no blank ends the text.
  const __m128i blanks16 = _mm_set1_epi8(' ');
  // Gives 16 bits for the 16 bytes before end, with a bit set where the byte is a blank; the
  // highest bit stands for the last byte.
  const auto blankBits = [&](int32_t end) {
    const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + end - 16));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, blanks16)));
  };
  while (n >= 32) {
    // The later 16 bytes go into the upper half, so bit 31 stands for byte n - 1. For n = 32 and a
    // five-letter text, bits 0 to 4 remain set, 27 leading zeros are counted and the length is 32
    // - 27 = 5.
    const uint32_t others = ~(blankBits(n) << 16 | blankBits(n - 16));
    if (others != 0) return {bytes, static_cast<size_t>(n - std::countl_zero(others))};
    n -= 32;
  }
  while (n >= 16) {
    // The mask clears the upper half that the inversion has set. The count of leading zeros still
    // refers to 32 bits, hence the 32 in the sum: five letters with n = 16 give 16 - 16 + 32 - 27
    // = 5.
    const uint32_t others = ~blankBits(n) & 0xFFFFu;
    if (others != 0) return {bytes, static_cast<size_t>(n - 16 + 32 - std::countl_zero(others))};
    n -= 16;
  }
#endif
  // The blanks that pad a short text are passed over in words: 32 bytes at
  // a time, then 8, and the last word's own trailing blanks at once.
  constexpr uint64_t kBlanks = 0x2020202020202020u;
  const auto word = [bytes](int32_t end) {
    uint64_t w = 0;
    std::memcpy(&w, bytes + end - 8, 8);
    return w;
  };
  // XOR with blanks leaves zero only for a word made wholly of blanks, so one OR tests four words
  // together. After the SSE2 loops n is below 16, and this loop then has nothing to do.
  while (n >= 32 && ((word(n) ^ kBlanks) | (word(n - 8) ^ kBlanks) | (word(n - 16) ^ kBlanks) |
                     (word(n - 24) ^ kBlanks)) == 0)
    n -= 32;
  while (n >= 8 && word(n) == kBlanks) n -= 8;
  // Here the last word holds at least one byte that is no blank. For "abc" and five blanks the XOR
  // has 41 leading zero bits; divided by 8 this gives 5 blanks and a length of 3. The division
  // drops the odd zero bits that belong to the last letter.
  if constexpr (std::endian::native == std::endian::little) {
    // The last byte is the word's highest: its blanks are its high zero bytes
    // once the blanks are taken out.
    if (n >= 8) return {bytes, static_cast<size_t>(n - std::countl_zero(word(n) ^ kBlanks) / 8)};
  }
  while (n > 0 && bytes[n - 1] == ' ') --n;
  return {bytes, static_cast<size_t>(n)};
}

bool field_constant_is_name_pattern(int32_t type, const counted_string& constant) {
  if (!field_type_is_text(type) && !field_type_is_key(type)) return false;
  const std::string_view text = constant.view();
  // An opening quote makes the constant literal: usd* is a pattern, but the same text in double
  // quotes is not.
  return !text.empty() && text.front() != '"' && text.find_first_of("*?") != std::string_view::npos;
}

void field_value_copy(field_value& value, const field_value& other) {
  // The width comes from the destination, so the source must hold at least that many bytes.
  std::memcpy(value.data, other.data, static_cast<size_t>(field_value_width(value)));
}

int32_t field_value_parse(field_value& value, const char* text, int32_t length, const field_context& context,
                          int32_t& error) {
  (void)context;
  // Failure is assumed from the start, so each early return below counts as an error unless a
  // helper has cleared the flag.
  error = 1;
  if (field_value_width(value) == 0) return 0;
  if (field_type_is_text(value.type)) {
    if (text == nullptr || length < 0) return 0;
    return parseText(value, text, length, error);
  }
  if (text == nullptr || length <= 0) return 0;
  switch (value.type) {
    case fieldtype::kBoolean: return parseBoolean(value, text, length, error);
    case fieldtype::kInteger: return parseInteger(value, text, length, error);
    case fieldtype::kReal: return parseReal(value, text, length, error);
    case fieldtype::kStamp: return parseStamp(value, text, length, error);
    case fieldtype::kDbFrequency: return parseFrequency(value, text, length, error);
    case fieldtype::kDbDate: {
      db_date date;
      const int32_t consumed = db_date_parse(date, text, length, error);
      // The date is stored only after a clean parse, so a bad text leaves the field's bytes as
      // they were.
      if (error == 0) storeDate(value, date);
      return error == 0 ? consumed : 0;
    }
    case fieldtype::kObjectType: return parseWord(value, text, length, error, type_word_to_code);
    case fieldtype::kConversionMethod: return parseWord(value, text, length, error, conversion_word_to_code);
    case fieldtype::kInterpolationMethod:
      return parseWord(value, text, length, error, interpolation_word_to_code);
    case fieldtype::kAccessRights: {
      // Collects the leading run of access characters and passes only that run on. The separate
      // NUL test is needed because strchr also finds the NUL that ends its own list.
      int32_t n = 0;
      while (n < length && std::strchr("rwscm+-?", text[n]) != nullptr && text[n] != '\0') ++n;
      int32_t access = 0;
      if (n == 0 || !parse_access_text(text, n, access)) return 0;
      storeInt(value, access);
      error = 0;
      return n;
    }
    default: return 0;  // text links, users and groups are never read from text
  }
}

int32_t field_value_format(const field_value& value, char* buffer, int32_t capacity,
                           const field_context& context, int32_t& failed) {
  if (field_value_width(value) == 0) return fail(buffer, capacity, failed);
  if (field_type_is_text(value.type)) return put(field_value_text(value), buffer, capacity, failed);
  int32_t writerFailed = 0;
  switch (value.type) {
    case fieldtype::kBoolean: return put(loadInt(value) != 0 ? "T" : "F", buffer, capacity, failed);
    case fieldtype::kInteger: return formatNumber(loadInt(value), buffer, capacity, failed);
    case fieldtype::kReal: {
      char text[64];
      const int32_t n = format_number_with_format(text, sizeof text, loadReal(value), 'g', 0, 7, 0);
      if (n <= 0) return fail(buffer, capacity, failed);
      return put(std::string_view(text, static_cast<size_t>(n)), buffer, capacity, failed);
    }
    case fieldtype::kStamp:
      return formatStamp(loadInt(value), buffer, capacity, context.standard_dates, failed);
    case fieldtype::kDbFrequency: return formatFrequency(loadInt(value), buffer, capacity, failed);
    case fieldtype::kDbDate:
      return db_date_format(loadDate(value), buffer, capacity, context.standard_dates, failed);
    case fieldtype::kObjectType: {
      // Keyword writers fill the caller's buffer directly; finishWord then adds the NUL or turns
      // their failure into an empty text.
      const int32_t n = type_code_to_word(writerFailed, buffer, capacity, loadInt(value));
      return finishWord(n, writerFailed, buffer, capacity, failed);
    }
    case fieldtype::kConversionMethod: {
      const int32_t n = conversion_code_to_word(writerFailed, buffer, capacity, loadInt(value));
      return finishWord(n, writerFailed, buffer, capacity, failed);
    }
    case fieldtype::kInterpolationMethod: {
      const int32_t n = interpolation_code_to_word(writerFailed, buffer, capacity, loadInt(value));
      return finishWord(n, writerFailed, buffer, capacity, failed);
    }
    case fieldtype::kAccessRights: {
      int32_t n = 0;
      if (!format_access_text(loadInt(value), buffer, capacity, n)) return fail(buffer, capacity, failed);
      return finishWord(n, 0, buffer, capacity, failed);
    }
    case fieldtype::kTextLink: {
      int32_t position = 0;
      int32_t length = 0;
      std::memcpy(&position, value.data, 4);
      std::memcpy(&length, value.data + 4, 4);
      // A negative length means no text and succeeds with an empty result. It is tested before the
      // record file, so such a link can be written without one.
      if (length < 0) return put("", buffer, capacity, failed);
      if (context.record_file == nullptr) return fail(buffer, capacity, failed);
      return formatName(context.record_file->linked_text(position, length), buffer, capacity, failed);
    }
    case fieldtype::kUserId:
      // Without a security source the user is written as a plain number, and the group below
      // likewise.
      if (context.security == nullptr) return formatNumber(loadInt(value), buffer, capacity, failed);
      return formatName(context.security->user_name(loadInt(value)), buffer, capacity, failed);
    case fieldtype::kGroupId:
      if (context.security == nullptr) return formatNumber(loadInt(value), buffer, capacity, failed);
      return formatName(context.security->group_name(loadInt(value)), buffer, capacity, failed);
    default: return fail(buffer, capacity, failed);
  }
}

int32_t field_value_compare(const field_value& value, const field_value& other) {
  if (value.type == fieldtype::kReal) {
    const double a = loadReal(value);
    const double b = loadReal(other);
    if (a < b) return -1;
    if (a == b) return 0;
    return 1;  // greater, or unordered
  }
  if (field_type_is_text(value.type) || value.type == fieldtype::kTextLink) {
    // Bytes are compared over the first value's width, so the second must be at least as wide.
    // Blank padding puts "ab" before "abc". A text link is compared by its stored position and
    // length, not by the text it leads to.
    const int c = std::memcmp(value.data, other.data, static_cast<size_t>(field_value_width(value)));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (value.type == fieldtype::kDbDate) return db_date_compare(loadDate(value), loadDate(other));
  // All remaining types are compared as 32-bit integers, so keyword types follow their codes and
  // not the spelling of their words.
  return compareInts(loadInt(value), loadInt(other));
}

bool field_value_equal(const field_value& value, const field_value& other) {
  // Dates go through their own comparison; other types are equal when their stored bytes match.
  if (value.type == fieldtype::kDbDate) return db_date_compare(loadDate(value), loadDate(other)) == 0;
  return std::memcmp(value.data, other.data, static_cast<size_t>(field_value_width(value))) == 0;
}

// Orders a text against a pattern whose fixed part ends at the first "*" or "?". For us* the text
// usd gives 0, uk gives -1 and uz gives 1. Without a wildcard the whole text must match, so us
// against usd gives 1. The two widths may differ.
int32_t field_value_compare_prefix(const field_value& value, const field_value& pattern) {
  if (!field_type_is_text(value.type)) return field_value_compare(value, pattern);
  const int32_t width = field_value_width(value);
  const int32_t patternWidth = field_value_width(pattern);
  for (int32_t i = 0;; ++i) {
    // The pattern's end is tested first, which keeps the reads of pattern.data below inside its
    // width.
    if (i >= patternWidth || pattern.data[i] == ' ') {
      return (i >= width || value.data[i] == ' ') ? 0 : 1;
    }
    if (pattern.data[i] == '*' || pattern.data[i] == '?') return 0;
    if (i >= width) return -1;
    if (value.data[i] < pattern.data[i]) return -1;
    if (value.data[i] > pattern.data[i]) return 1;
  }
}

void field_value_read(field_value& value, readable_stream& stream) {
  switch (value.type) {
    case fieldtype::kBoolean:
    case fieldtype::kInteger: storeInt(value, stream.read_long()); return;
    case fieldtype::kReal: {
      const double x = stream.read_double();
      std::memcpy(value.data, &x, sizeof x);
      return;
    }
    // All other types travel as the bytes they have in memory, over the field's full width.
    default: stream.read_block(value.data, field_value_width(value)); return;
  }
}

// The split by type must stay the same as in field_value_read, or written values could not be read
// back.
void field_value_write(const field_value& value, writeable_stream& stream) {
  switch (value.type) {
    case fieldtype::kBoolean:
    case fieldtype::kInteger: stream.write_long(loadInt(value)); return;
    case fieldtype::kReal: stream.write_double(loadReal(value)); return;
    default: stream.write(value.data, field_value_width(value)); return;
  }
}

}  // namespace tamrix
