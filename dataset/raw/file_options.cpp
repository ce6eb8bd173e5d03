/*
 * Turns the option text into a map from words to values, then checks, converts and writes back
 * what that map holds. Parsing takes words without judging them: check_option_words looks for
 * unknown ones, and a value is examined when option_keyword or option_integer asks for it.
 * resolve_option_synonyms rewrites the map in place, so a lookup of a main word finds a synonym's
 * value only after it has run. The caller's map carries the state between calls, and the tables
 * here are constant. Refusals throw, and items parsed before a syntax error are already in the map
 * by then.
 */
#include "dataset/raw/file_options.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "platform/text/ascii_case.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {

// The array size is fixed by kFileOptionWordCount. A word removed here without lowering the count
// would leave a null pointer at the end, and check_option_words and normalized_option_text both
// walk the whole array and treat each entry as a string.
const std::array<const char*, kFileOptionWordCount> file_option_words = {
    "ftype",      "rectype",  "reclen",  "reclines",  "recfields", "skip",        "skiprow",      "comment",
    "emptylines", "tabwidth", "eolpad",  "fieldtype", "quotes",    "singlequote", "trim",         "delim",
    "d",          "custom",   "mult",    "endian",    "string",    "fpoint",      "float",        "decimal",
    "datefmt",    "format",   "fformat", "cformat",   "rformat",   "names",       "descriptions", "colhead",
    "label",      "nonames",  "namepos", "na",        "scan",      "firstobs",    "lastobs",      "eoltype",
    "badfield",   "rawfields"};

namespace {

constexpr int32_t kScanAll = 4000000;
constexpr int32_t kLeastScan = 5;
constexpr int32_t kDateCheckCapacity = 32;

// Neither member owns its characters, and the keyword list refers to an array that lives as long
// as the object it was initialised with. That holds for a table at namespace scope; an entry
// copied out of a shorter-lived one would be left dangling.
struct KeywordOption {
  const char* word;
  std::initializer_list<const char*> keywords;
};

// The position of a keyword is what option_keyword returns, so for float "ieee" is 0, "ibm" 1 and
// "msb" 2. Add new keywords at the end of a list: reordering changes the numbers callers receive.
// The first keyword of emptylines, eolpad and mult is also their meaning without a value.
const KeywordOption kKeywordOptions[] = {
    {"ftype", {"ascii", "binary"}},
    {"rectype", {"crlf", "fixed", "streamed"}},
    {"endian", {"big", "little"}},
    {"float", {"ieee", "ibm", "msb"}},
    {"decimal", {"point", "comma"}},
    {"string", {"nullterm", "nullpad", "spacepad"}},
    {"emptylines", {"keep", "drop"}},
    {"eolpad", {"on", "off"}},
    {"quotes", {"single", "double", "both", "none"}},
    {"fieldtype", {"delimited", "fixed", "streamed", "undivided"}},
    {"mult", {"on", "off"}},
    {"namepos", {"all", "first", "last", "none", "discard", "raw"}},
    {"eoltype", {"error", "warn", "pad", "flow"}},
    {"badfield", {"error", "warn", "na", "partial"}},
};

// Words whose item without a value means their first keyword.
bool takesNoValue(std::string_view word) {
  return word == "emptylines" || word == "eolpad" || word == "mult";
}

// The cast matters: std::isalpha is undefined for negative values, which letters above 0x7F have
// where char is signed.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return isLetter(c) || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }
// Printable: above the blank, the code page's letters included.
bool isPrintable(char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7F; }

[[noreturn]] void syntaxError(const std::string& text) {
  throw db_exception::with_whole_text(kErrorSyntaxDetail, text);
}

[[noreturn]] void badValue(std::string_view word, std::string_view value) {
  std::string text(word);
  text += '=';
  text += value;
  throw db_exception::with_whole_text(kErrorOptionValue, text);
}

counted_string keyOf(std::string_view word) { return counted_string(word); }

// A cursor parser for one text. It holds a reference to the map and a view of the text, so both
// must outlive it; parse_option_settings uses it as a temporary within one call. The read
// functions leave at_ just behind what they consumed.
class SettingsParser {
 public:
  SettingsParser(option_map& map, std::string_view text) : map_(map), text_(text) {}

  void run() {
    // A text of blanks alone holds no option, as the empty text.
    if (isBlankText(text_, BlankSet::kSpaceTab)) return;
    // Each pass consumes at least one name character or throws, so the loop ends. The separator
    // after an item is optional: "nonames skip=2" gives two items just as "nonames, skip=2" does.
    while (at_ < text_.size()) {
      skipBlanks();
      const std::string name = readName();
      skipBlanks();
      std::string value;
      if (peek() == '=') {
        ++at_;
        skipBlanks();
        value = readValue(name);
        skipBlanks();
      }
      bool inserted = false;
      counted_string* stored = map_.findOrInsertValue(keyOf(name), 0, inserted);
      // An empty value leaves the stored one alone: "delim=comma, delim" keeps "comma", while
      // "skip=1, skip=3" ends with "3".
      if (!value.empty()) *stored = counted_string(std::string_view(value));
      if (peek() == ',' || peek() == ';') ++at_;
    }
  }

 private:
  // Past the end this yields NUL, which is no name start, no separator and not printable, so
  // callers can test the character without a bounds check of their own.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void skipBlanks() {
    while (at_ < text_.size() && isBlankIn(text_[at_], BlankSet::kSpaceTab)) ++at_;
  }

  [[noreturn]] void unexpected() const {
    syntaxError(std::string("unexpected character '") + charAt() + "' in file option settings");
  }
  std::string charAt() const { return at_ < text_.size() ? std::string(1, text_[at_]) : std::string(); }

  std::string readName() {
    if (!isNameStart(peek())) unexpected();
    std::string name;
    while (at_ < text_.size() && isNameChar(text_[at_]))
      name += textchars::asciiLower(text_[at_++]);
    return name;
  }

  // The first character selects the form of the value. A bare value runs to a comma, a blank or a
  // control character, so a semicolon belongs to it and "delim=;" gives ";". The end of the text
  // is tested before the character so that a missing value gets its own message.
  std::string readValue(const std::string& name) {
    const char c = peek();
    if (c == '"' || c == '\'') return readQuoted(name, c);
    if (c == '(') return readParenthesised(name);
    if (at_ >= text_.size()) syntaxError("no option value found for file option '" + name + "='");
    if (c == ',' || !isPrintable(c)) unexpected();
    const size_t start = at_;
    while (at_ < text_.size() && isPrintable(text_[at_]) && text_[at_] != ',') ++at_;
    return std::string(text_.substr(start, at_ - start));
  }

  // Either quote character can open the value, and the same one must close it. A doubled quote
  // does not close it and stays doubled in the result. An empty pair gives an empty value, which
  // run treats like an item without one.
  std::string readQuoted(const std::string& name, char quote) {
    const size_t open = at_;
    size_t i = open + 1;
    for (;;) {
      if (i >= text_.size())
        syntaxError("matching end quote not found while processing file option '" + name + "='");
      if (text_[i] == quote) {
        if (i + 1 < text_.size() && text_[i + 1] == quote) {
          i += 2;
          continue;
        }
        break;
      }
      ++i;
    }
    const size_t close = i;
    size_t end = close + 1;
    // A quoted part followed by more characters is one value, quotes and all.
    while (end < text_.size() && !isBlankIn(text_[end], BlankSet::kSpaceTab) && text_[end] != ',') ++end;
    at_ = end;
    if (end > close + 1) return std::string(text_.substr(open, end - open));
    return std::string(text_.substr(open + 1, close - open - 1));
  }

  // Returns the list with its outer parentheses, which split_option_list strips later and
  // normalized_option_text uses to tell that no quotes are needed. Parentheses between double
  // quotes do not count, so in (a, "b)") the last character closes the list.
  std::string readParenthesised(const std::string& name) {
    const size_t open = at_;
    int64_t depth = 0;
    bool inQuotes = false;
    for (size_t i = open; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"') {
        inQuotes = !inQuotes;
        continue;
      }
      if (inQuotes) continue;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) {
        at_ = i + 1;
        return std::string(text_.substr(open, at_ - open));
      }
    }
    syntaxError("matching end paren not found while processing file option '" + name + "='");
  }

  option_map& map_;
  std::string_view text_;
  size_t at_ = 0;
};

const KeywordOption* keywordOption(std::string_view word) {
  for (const KeywordOption& option : kKeywordOptions)
    if (word == option.word) return &option;
  return nullptr;
}

// Moves the synonym's value to the word when the word is absent.
void moveTo(option_map& map, std::string_view synonym, std::string_view word) {
  const counted_string* value = option_value(map, synonym);
  if (value == nullptr || option_value(map, word) != nullptr) return;
  // The copy is taken first because the pointer refers to an entry of the map that is about to be
  // removed.
  const counted_string moved = *value;
  (void)map.remove(keyOf(synonym));
  bool inserted = false;
  *map.findOrInsertValue(keyOf(word), 0, inserted) = moved;
}

void setIfAbsent(option_map& map, std::string_view word, std::string_view value) {
  if (option_value(map, word) != nullptr) return;
  bool inserted = false;
  *map.findOrInsertValue(keyOf(word), 0, inserted) = counted_string(value);
}

}  // namespace

void parse_option_settings(option_map& map, std::string_view text) { SettingsParser(map, text).run(); }

void split_option_list(std::vector<std::string>& list, std::string_view value, int32_t count,
                       bool keep_blanks) {
  std::string_view text = value;
  // The size test keeps a lone "(" from being cut. Just the outermost pair goes: "(a, b)" becomes
  // "a, b".
  if (text.size() > 1 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
  std::vector<std::string> items;
  size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && isBlankIn(text[at], BlankSet::kSpaceTab)) ++at;
  };
  skipBlanks();
  // Each turn adds one item and then steps over blanks and at most one comma. So "a,,b" gives "a",
  // "" and "b", and an empty text gives a single empty item.
  for (;;) {
    if (at < text.size() && text[at] == '"') {
      const size_t close = text.find('"', at + 1);
      // A missing end quote lets the item run to the end of the text instead of raising an error.
      const size_t end = close == std::string_view::npos ? text.size() : close;
      items.emplace_back(text.substr(at + 1, end - at - 1));
      at = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      const size_t start = at;
      while (at < text.size() && text[at] != ',' && (keep_blanks || !isBlankIn(text[at], BlankSet::kSpaceTab))) ++at;
      items.emplace_back(text.substr(start, at - start));
    }
    if (at >= text.size()) break;
    skipBlanks();
    if (at < text.size() && text[at] == ',') ++at;
    skipBlanks();
    // A comma at the very end still announces an item: "a," gives "a" and "".
    if (at >= text.size()) {
      items.emplace_back();
      break;
    }
  }
  if (count < 0) {
    list = std::move(items);
    return;
  }
  // With a fixed count, surplus items are dropped, and entries beyond the last item keep what the
  // list held before the call.
  list.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < items.size() && i < list.size(); ++i) list[i] = std::move(items[i]);
}

int32_t option_integer_value(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    value = value * 10 + (text[at] - '0');
    // Stopping here keeps the 64-bit sum from overflowing on a long run of digits. "-2147483648"
    // also leaves through this line, with the same result as its exact value.
    if (value > INT32_MAX) return negative ? INT32_MIN : INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

const counted_string* option_value(const option_map& map, std::string_view word) {
  return map.findValue(keyOf(word));
}

void check_option_words(const option_map& map) {
  for (const auto* e = map.first(); e != nullptr; e = map.next(e)) {
    const std::string_view word = e->key.view();
    if (std::find_if(file_option_words.begin(), file_option_words.end(),
                     [&](const char* known) { return word == known; }) != file_option_words.end())
      continue;
    std::string text(word);
    if (e->value.length() > 0) {
      text += '=';
      text += e->value.view();
    }
    throw db_exception::with_whole_text(kErrorUnknownOption, text);
  }
}

// The order decides who wins. "d" comes before "custom", so with both present "d" becomes delim
// and custom stays in the map. A label becomes colhead before names and nonames are looked at, so
// its value stands, and names goes before nonames. A names item with a value is a list and does
// not touch colhead.
void resolve_option_synonyms(option_map& map) {
  moveTo(map, "d", "delim");
  moveTo(map, "custom", "delim");
  moveTo(map, "skiprow", "skip");
  if (option_value(map, "singlequote") != nullptr && option_value(map, "quotes") == nullptr) {
    (void)map.remove(keyOf("singlequote"));
    setIfAbsent(map, "quotes", "single");
  }
  moveTo(map, "label", "colhead");
  const counted_string* names = option_value(map, "names");
  if (names != nullptr && names->length() == 0) setIfAbsent(map, "colhead", "1");
  const counted_string* nonames = option_value(map, "nonames");
  if (nonames != nullptr && nonames->length() == 0) setIfAbsent(map, "colhead", "0");
}

int32_t option_keyword(const option_map& map, std::string_view word) {
  const counted_string* value = option_value(map, word);
  if (value == nullptr) return -1;
  const KeywordOption* option = keywordOption(word);
  if (option == nullptr) return -1;
  // This must precede the search, where an empty value matches no keyword and would be refused.
  if (value->length() == 0 && takesNoValue(word)) return 0;
  int32_t index = 0;
  for (const char* keyword : option->keywords) {
    if (asciiEqualsNoCase(value->view(), keyword)) return index;
    ++index;
  }
  badValue(word, value->view());
}

// When the word is absent or its value is refused, the output variable is left untouched, so a
// caller can preset a default.
bool option_integer(const option_map& map, std::string_view word, int32_t& value) {
  const counted_string* text = option_value(map, word);
  if (text == nullptr) return false;
  const std::string_view v = text->view();
  const bool startsWithDigit = !v.empty() && isDigit(v.front());
  if (word == "scan" && asciiEqualsNoCase(v, "all")) {
    value = kScanAll;
    return true;
  }
  const int32_t n = option_integer_value(v);
  bool valid = n >= 1;
  if (word == "reclines") valid = n >= 1 && n <= INT16_MAX;
  if (word == "tabwidth") valid = n >= 1 && n <= 99;
  // Zero is allowed for skip and colhead, but text without digits also reads as 0. The first
  // character tells them apart: "0" passes, "abc" and "-1" are refused.
  if (word == "skip") valid = startsWithDigit;
  if (word == "colhead") valid = startsWithDigit && n >= 0;
  if (!valid) badValue(word, v);
  value = n;
  if (word == "scan" && n < kLeastScan) value = kLeastScan;
  return true;
}

std::vector<std::string> option_date_formats(std::string_view value) {
  std::vector<std::string> pictures;
  split_option_list(pictures, value, -1, true);
  // The fixed sample date of the check: a day with a time, so that every
  // part of a picture has something to write.
  const DatePair sample{kDay20010101 + 364, 13 * 3600000 + 45 * 60000 + 30000};
  // Writing the sample, whose time part is 13:45:30, is itself the test; the text written is
  // thrown away. An empty value is refused too, since the splitter makes one empty picture of it.
  for (const std::string& picture : pictures) {
    char buffer[kDateCheckCapacity];
    if (picture.empty() || !formatDateByPicture(sample, picture.c_str(), buffer, kDateCheckCapacity))
      syntaxError("'" + picture + "' is not a valid date format");
  }
  return pictures;
}

void refuse_binary_option(std::string_view word) {
  refuse_option_settings(std::string(word) + " option not allowed with binary files");
}

void refuse_options_together(std::string_view word) {
  refuse_option_settings(std::string(word) + " and format options cannot be used together");
}

void refuse_option_settings(std::string_view text) {
  throw db_exception::with_whole_text(kErrorOptionSettings, text);
}

std::string normalized_option_text(const option_map& map) {
  std::string text;
  for (const char* word : file_option_words) {
    const counted_string* value = option_value(map, word);
    if (value == nullptr) continue;
    if (!text.empty()) text += ", ";
    text += word;
    const std::string_view v = value->view();
    if (v.empty()) continue;
    // Quotes are put back where the parser would otherwise stop early: a value a b is written as
    // "a b", while (a, b) stays bare because the parser reads a parenthesised value whole.
    const bool plain = v.find_first_of(" ,") == std::string_view::npos || v.front() == '(';
    text += '=';
    if (plain) {
      text += v;
    } else {
      text += '"';
      text += v;
      text += '"';
    }
  }
  return text;
}

}  // namespace tamrix::dataset
