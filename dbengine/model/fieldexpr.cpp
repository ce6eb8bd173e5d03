/*
 * Splits text into name and value pairs and joins such pairs back into text. The splitter works on
 * one line at a time: next_value_column loads a line, and next_pair then takes fields from it
 * until has_pair says no. The joiner brackets names and quotes values by the same conventions that
 * next_pair undoes, so a change to one side has to be matched on the other.
 */
#include "dbengine/model/fieldexpr.h"

#include <algorithm>

#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// "syntax error: %"
constexpr int32_t kWriterCapacity = 4000;

bool contains(const counted_string& s, const counted_string& part) {
  // The find calls are taken to return at least the length when nothing is found. An unset part
  // counts as not contained.
  return part.is_set() && counted_string_find(s, part.text(), part.length(), 0) < s.length();
}

bool containsChar(const counted_string& s, char ch) {
  return counted_string_find_char(s, ch, 0) < s.length();
}

// The first "=" that no square bracket encloses, or -1.
int32_t findEqualsOutsideBrackets(const counted_string& field) {
  // In "[a=b]=c" the result is 5, not 2. A stray closing bracket at depth 0 is ignored, so it
  // cannot hide a later "=".
  int32_t depth = 0;
  for (int32_t p = 0; p < field.length(); ++p) {
    const char c = field.text()[p];
    if (c == '[')
      ++depth;
    else if (c == ']' && depth > 0)
      --depth;
    else if (c == '=' && depth == 0)
      return p;
  }
  return -1;
}

// A value that would not come back whole unquoted: the separator would split
// it, a double quote would start a quoted stretch or be taken for the
// enclosing pair, a line end would end the line, and the splitter trims
// outer blanks.
bool valueNeedsQuotes(const counted_string& value, const counted_string& separator) {
  // The first and last characters are read below, so an unset value has to leave here.
  if (!value.is_set()) return false;
  if (contains(value, separator)) return true;
  if (containsChar(value, '"') || containsChar(value, '\r') || containsChar(value, '\n')) return true;
  return value.text()[0] == ' ' || value.text()[value.length() - 1] == ' ';
}

}  // namespace

string_fieldexpr_splitter::string_fieldexpr_splitter(const counted_string& text,
                                                     const counted_string& separator, int32_t start)
    : text(text), separator(separator), position(std::max(start, 0)) {
  (void)next_value_column();
}

// Goes back to the first field of the current line only; the position in the text does not move.
void string_fieldexpr_splitter::restart() { string_tokenizer_rewind(line_fields); }

bool string_fieldexpr_splitter::has_pair() { return string_tokenizer_has_more(line_fields); }

counted_string string_fieldexpr_splitter::next_pair(counted_string& name, counted_string& value) {
  const counted_string field = counted_string_trim(string_tokenizer_next(line_fields));
  // A field left empty after trimming is a syntax error, so has_pair should be asked before each
  // call.
  if (!field.is_set()) throw db_exception::with_text(kErrorSyntax, "field list incomplete");
  const int32_t equals = findEqualsOutsideBrackets(field);
  if (equals < 0) {
    name = field;
    value = counted_string();
  } else {
    name = counted_string_trim(counted_string_substring(field, 0, equals));
    // Only the first "=" outside brackets splits the field: "x=a=b" gives the name x and the value
    // a=b.
    value = counted_string_trim(counted_string_substring(field, equals + 1, field.length() - equals - 1));
  }
  (void)counted_string_strip_enclosing_pair(name, '[', ']');
  // Doubled quotes are halved only when an enclosing pair was removed; an unquoted value keeps its
  // quotes as written.
  if (counted_string_strip_enclosing(value, '"')) value = counted_string_replace_all(value, "\"\"", "\"");
  return name;
}

bool string_fieldexpr_splitter::next_value_column() {
  const int32_t length = text.length();
  // At the end of the text the loaded line stays as it was. A final line end does not produce an
  // extra empty line.
  if (position >= length) return false;
  const char* chars = text.text();
  // A line end inside double quotes belongs to a value.
  bool quoted = false;
  int32_t end = length;
  int32_t next = length;
  for (int32_t p = position; p < length; ++p) {
    const char c = chars[p];
    if (c == '"') {
      // A doubled quote flips the state twice and so leaves it unchanged.
      quoted = !quoted;
    } else if (!quoted && (c == '\r' || c == '\n')) {
      end = p;
      // CR LF counts as one line end. In "a=1", CR LF, "b=2" the line ends at 3 and the next
      // starts at 5.
      next = (c == '\r' && p + 1 < length && chars[p + 1] == '\n') ? p + 2 : p + 1;
      break;
    }
  }
  const counted_string line = counted_string_substring(text, position, end - position);
  position = next;
  string_tokenizer_reset(line_fields, line, separator, 0);
  return true;
}

string_fieldexpr_joiner::string_fieldexpr_joiner(const counted_string& separator,
                                                 const counted_string& equals, int32_t with_names)
    : with_names(with_names), equals(equals), separator(separator) {
  text_writer_init(writer, kWriterCapacity);
}

string_fieldexpr_joiner::~string_fieldexpr_joiner() { text_writer_destroy(writer); }

void string_fieldexpr_joiner::clear_pairs() {
  text_writer_reset(writer);
  count = 0;
}

void string_fieldexpr_joiner::add_pair(const counted_string& name, const counted_string& value) {
  // The blank after the separator is for reading only; the splitter trims it away.
  if (writer.length > 0) {
    text_writer_append_string(writer, separator);
    text_writer_append(writer, " ", 1);
  }
  if (with_names != 0) {
    // A name holding "=" would otherwise be cut at the wrong place when split again; a=b with
    // value 1 is written as [a=b]=1 when the equals text is "=".
    const bool bracketed = contains(name, equals) || containsChar(name, '=') || containsChar(name, ' ');
    text_writer_append_string(writer, bracketed ? counted_string_enclose(name, '[', ']') : name);
    text_writer_append_string(writer, equals);
  }
  if (valueNeedsQuotes(value, separator)) {
    // Inner quotes are doubled before the outer pair goes on, so say "x" is written as "say
    // ""x""". The reverse order would double the outer pair too.
    text_writer_append_string(
        writer, counted_string_enclose_char(counted_string_replace_all(value, "\"", "\"\""), '"'));
  } else {
    text_writer_append_string(writer, value);
  }
  ++count;
}

counted_string string_fieldexpr_joiner_text(string_fieldexpr_joiner& joiner) {
  // The joiner's count is not changed here; clear_pairs sets it back to 0.
  return text_writer_take(joiner.writer);
}

}  // namespace tamrix
