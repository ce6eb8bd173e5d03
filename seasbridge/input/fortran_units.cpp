/*
 * Reads and writes Fortran-style text: a unit keeps its records in memory, and list-directed and
 * namelist reads take typed values from them. Each such read sets a Cursor on the unit's next
 * record, draws values through a ValueStream and lets store convert them into the caller's memory.
 * Inside these reads the unit's own position moves only through finish, so a way out that has
 * consumed input calls it first. Values stored before a failure stay stored. A unit has to be open
 * first, and rewound to be read from the top again.
 */
#include "seasbridge/input/fortran_units.h"
#include "platform/text/ascii_case.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace tamrix::seasinput {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = textchars::asciiUpper(c);
  return s;
}

// A position in the unit's records from its next record on; the end of a
// record reads as a blank, the end of the last one as the end of the file.
class Cursor {
 public:
  // Starts at the unit's next record but keeps its own position, so a copy can look ahead without
  // moving the unit or the original.
  explicit Cursor(Unit& u) : unit_(u), record_(u.next()) {}

  bool atEnd() const { return record_ >= unit_.records().size(); }
  // The current character; '\n' at the end of a record.
  char peek() const {
    if (atEnd()) return '\0';
    const std::string& r = unit_.records()[record_];
    // The record end shows up as one '\n' even for an empty record, so a token cannot run on into
    // the next record.
    return column_ < r.size() ? r[column_] : '\n';
  }
  void advance() {
    if (atEnd()) return;
    if (column_ < unit_.records()[record_].size()) {
      ++column_;
    } else {
      // Standing on the record end, one more step goes to the start of the next record.
      ++record_;
      column_ = 0;
    }
  }
  // Passes blanks and record ends; false at the end of the file.
  bool skipBlanks() {
    while (!atEnd() && (isBlank(peek()) || peek() == '\n')) advance();
    return !atEnd();
  }
  // Passes blanks within the record only.
  void skipBlanksInRecord() {
    while (!atEnd() && isBlank(peek())) advance();
  }
  // Starts the read at column `column` of the current record.
  void setColumn(size_t column) { column_ = column; }
  // The read is done: the rest of the record it stands in is skipped.
  void finish() {
    // Without this case the position would be set one past the record count.
    if (atEnd()) {
      unit_.setNext(unit_.records().size());
      return;
    }
    // A read that ended exactly at a record end did not use the next record.
    unit_.setNext(record_ + 1);
  }
  void skipToRecord(size_t record) {
    record_ = record;
    column_ = 0;
  }
  size_t record() const { return record_; }

 private:
  Unit& unit_;
  size_t record_;
  size_t column_ = 0;
};

// One value token: a quoted text, or the characters up to a separator.
// `stops` are the characters besides blanks, commas and record ends that end it.
bool readToken(Cursor& c, std::string& token, std::string_view stops, bool& quoted) {
  // Leaves the cursor on the separator, or just behind the closing quote. A quote opens a text
  // only as the first character; further in, it is an ordinary character of the token.
  token.clear();
  quoted = false;
  const char q = c.peek();
  if (q == '\'' || q == '"') {
    quoted = true;
    c.advance();
    while (true) {
      const char ch = c.peek();
      if (c.atEnd() || ch == '\n') return false;  // a text runs across no record end here
      c.advance();
      if (ch == q) {
        // A doubled quote stands for one quote inside the text: 'it''s' reads as it's.
        if (c.peek() == q) {
          token.push_back(q);
          c.advance();
          continue;
        }
        return true;
      }
      token.push_back(ch);
    }
  }
  while (!c.atEnd()) {
    const char ch = c.peek();
    if (isBlank(ch) || ch == ',' || ch == '\n' || stops.find(ch) != std::string_view::npos) break;
    token.push_back(ch);
    c.advance();
  }
  return true;
}

// A repeat count "r*" in front of a value: r and the rest of the token.
bool splitRepeat(const std::string& token, int64_t& repeat, std::string& value) {
  // "3*5" gives repeat 3 and value "5", and "3*" gives repeat 3 and an empty value, which the
  // caller takes as nulls. A token whose star has no plain count before it, such as "a*5", passes
  // through whole with repeat 1. A count of zero is an error.
  const size_t star = token.find('*');
  repeat = 1;
  value = token;
  if (star == std::string::npos || star == 0) return true;
  for (size_t i = 0; i < star; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(token[i]))) return true;
  }
  repeat = std::strtoll(token.substr(0, star).c_str(), nullptr, 10);
  if (repeat <= 0) return false;
  value = token.substr(star + 1);
  return true;
}

// Takes an optional sign and then digits only, within the caller's bounds; `out` is written only
// on success. The digit check comes first because strtoll would accept leading blanks and stop
// quietly at trailing characters.
bool parseInteger(const std::string& text, int64_t lowest, int64_t highest, int64_t& out) {
  if (text.empty()) return false;
  size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  }
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll reports a number beyond 64 bits only through errno, which is why errno is cleared
  // before the call.
  if (errno == ERANGE || v < lowest || v > highest) return false;
  out = v;
  return true;
}

// A real constant: decimal digits with an optional point and an exponent
// written with E, D or Q.
bool parseReal(std::string text, double& out) {
  if (text.empty()) return false;
  for (char& ch : text) {
    // strtod knows only E as the decimal exponent letter, so "1.5D3" becomes "1.5E3" and reads as
    // 1500.
    if (ch == 'd' || ch == 'D' || ch == 'q' || ch == 'Q') ch = 'E';
  }
  bool digit = false;
  for (const char ch : text) {
    if (std::isdigit(static_cast<unsigned char>(ch))) digit = true;
    // Keeps out the words and hexadecimal forms strtod would take, such as "inf" or "0x10".
    if (!std::isdigit(static_cast<unsigned char>(ch)) && std::strchr("+-.Ee", ch) == nullptr) return false;
  }
  if (!digit) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole token must be used up: "1.5E3E" passes the character check but stops strtod early
  // and is refused.
  if (end == text.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

// Converts one token into the target's type, false when it does not fit. Quoted tokens are refused
// for numbers, while a text takes quoted and unquoted ones alike. The bytes are copied with
// memcpy, so the untyped address needs no particular alignment.
bool store(const Target& t, const std::string& value, bool quoted) {
  switch (t.kind) {
    case Target::Kind::kInt32: {
      int64_t v = 0;
      if (quoted ||
          !parseInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v)) {
        return false;
      }
      const auto narrow = static_cast<int32_t>(v);
      std::memcpy(t.address, &narrow, sizeof narrow);
      return true;
    }
    case Target::Kind::kInt16: {
      int64_t v = 0;
      if (quoted ||
          !parseInteger(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), v)) {
        return false;
      }
      const auto narrow = static_cast<int16_t>(v);
      std::memcpy(t.address, &narrow, sizeof narrow);
      return true;
    }
    case Target::Kind::kDouble: {
      double v = 0;
      if (quoted || !parseReal(value, v)) return false;
      std::memcpy(t.address, &v, sizeof v);
      return true;
    }
    case Target::Kind::kText: {
      auto* bytes = static_cast<char*>(t.address);
      // The field is filled with blanks first, then as much of the value as fits is laid over it,
      // with no terminating zero. In a field of 4, "AB" becomes "AB" and two blanks, and "ABCDEF"
      // becomes "ABCD".
      std::memset(bytes, ' ', static_cast<size_t>(t.textLength));
      std::memcpy(bytes, value.data(), std::min(value.size(), static_cast<size_t>(t.textLength)));
      return true;
    }
  }
  return false;
}

// The step between elements in an item's untyped storage; it must agree with the widths store
// writes. A text counts in characters, hence 1.
size_t elementSize(Target::Kind kind) {
  switch (kind) {
    case Target::Kind::kInt32: return 4;
    case Target::Kind::kInt16: return 2;
    case Target::Kind::kDouble: return 8;
    case Target::Kind::kText: return 1;
  }
  return 1;
}

// The value sequence of one list: values, repeat counts and null values
// between separators, handed out one at a time.
class ValueStream {
 public:
  ValueStream(Cursor& c, std::string_view stops) : c_(c), stops_(stops) {}

  enum class Next { kValue, kNull, kStop, kEnd, kError };

  // The next value; kStop at a character of `stops` or at what `isStop` sees.
  template <class StopTest>
  Next next(std::string& value, bool& quoted, StopTest isStop) {
    // The rest of a repeat count is handed out before the cursor is looked at again: "3*5" is read
    // once, then answered twice from here.
    if (repeatLeft_ > 0) {
      --repeatLeft_;
      value = repeated_;
      quoted = repeatedQuoted_;
      return repeatedNull_ ? Next::kNull : Next::kValue;
    }
    while (true) {
      if (!c_.skipBlanks()) return Next::kEnd;
      const char ch = c_.peek();
      if (ch == ',') {
        c_.advance();
        // The first comma after a value only ends that value; a comma with no value before it
        // stands for a null. "1,,2" therefore gives 1, null, 2, and ",5" gives null, 5.
        if (afterValue_) {
          afterValue_ = false;
          continue;
        }
        return Next::kNull;
      }
      // Asked before a token is read, so the stopping character or name is left for the caller to
      // handle.
      if (stops_.find(ch) != std::string_view::npos || isStop()) return Next::kStop;
      std::string token;
      if (!readToken(c_, token, stops_, quoted)) return Next::kError;
      afterValue_ = true;
      int64_t repeat = 1;
      if (!quoted) {
        if (!splitRepeat(token, repeat, value)) return Next::kError;
      } else {
        value = token;
      }
      // An unquoted value is empty only after a bare "r*". A quoted empty text is a real value and
      // blanks its field.
      const bool null = !quoted && value.empty();
      if (repeat > 1) {
        repeatLeft_ = repeat - 1;
        repeated_ = value;
        repeatedQuoted_ = quoted;
        repeatedNull_ = null;
      }
      return null ? Next::kNull : Next::kValue;
    }
  }

 private:
  Cursor& c_;
  std::string_view stops_;
  // True from a value until the comma that closes it.
  bool afterValue_ = false;
  int64_t repeatLeft_ = 0;
  std::string repeated_;
  bool repeatedQuoted_ = false;
  bool repeatedNull_ = false;
};

// Whether the cursor stands at an item name followed by "=" or "(": the
// start of the next assignment of a namelist.
bool atItemName(const Cursor& c) {
  // Decides by looking ahead on a copy of the cursor, since a list of values has no end mark
  // before the next name. In "A=1 B=2" the list of A ends at B, because "=" follows it.
  if (!std::isalpha(static_cast<unsigned char>(c.peek()))) return false;
  Cursor look = c;
  while (!look.atEnd() && (std::isalnum(static_cast<unsigned char>(look.peek())) || look.peek() == '_'))
    look.advance();
  look.skipBlanks();
  return look.peek() == '=' || look.peek() == '(';
}

// Writes element i as text the namelist reader takes back. For a text, the item's count is its
// length, so the whole field is one value and i is 0.
std::string formatValue(const NamelistItem& item, int32_t i) {
  const char* base = static_cast<const char*>(item.storage) + elementSize(item.kind) * static_cast<size_t>(i);
  char buffer[40];
  switch (item.kind) {
    case Target::Kind::kInt32: {
      int32_t v = 0;
      std::memcpy(&v, base, sizeof v);
      return std::to_string(v);
    }
    case Target::Kind::kInt16: {
      int16_t v = 0;
      std::memcpy(&v, base, sizeof v);
      return std::to_string(v);
    }
    case Target::Kind::kDouble: {
      double v = 0;
      std::memcpy(&v, base, sizeof v);
      // 17 significant digits are enough to bring back the same double.
      std::snprintf(buffer, sizeof buffer, "%.17g", v);
      std::string s = buffer;
      // A real constant keeps a point or exponent.
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      return s;
    }
    case Target::Kind::kText: return "'" + std::string(base, static_cast<size_t>(item.count)) + "'";
  }
  return {};
}

}  // namespace

// Replaces the records with the lines of the file, without line ends or a carriage return before
// them. "a\r\nb" gives "a" and "b"; a last line needs no newline, and a final newline adds no
// empty record. A read error leaves no records.
bool Unit::loadFrom(std::FILE* file) {
  records_.clear();
  std::string bytes;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  if (std::ferror(file) != 0) return false;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    records_.push_back(std::move(line));
    at = end + 1;
  }
  return true;
}

bool Unit::openForReading(const std::string& path) {
  close();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  const bool ok = loadFrom(f);
  // The records are all in memory by now, so the file is closed and file_ stays null while the
  // unit is open.
  std::fclose(f);
  if (!ok) return false;
  open_ = true;
  next_ = 0;
  return true;
}

bool Unit::openScratch() {
  close();
  // The system removes this file when it is closed.
  file_ = std::tmpfile();
  if (file_ == nullptr) return false;
  open_ = writing_ = true;
  return true;
}

bool Unit::openForWriting(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  open_ = writing_ = true;
  return true;
}

// Also run at the start of each open, so a unit can be reopened directly and a failed open leaves
// it closed and empty.
void Unit::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  records_.clear();
  next_ = 0;
  open_ = writing_ = false;
}

void Unit::rewind() { next_ = 0; }

ReadStatus Unit::readRecord(std::string& record) {
  if (!open_) return ReadStatus::kError;
  if (next_ >= records_.size()) return ReadStatus::kEnd;
  record = records_[next_++];
  return ReadStatus::kOk;
}

// Adds the record at the end wherever the read position stands, so it can be read back from
// memory. It stays there even when writing to the file fails.
bool Unit::writeRecord(std::string_view record) {
  if (!open_) return false;
  records_.emplace_back(record);
  if (file_ == nullptr) return true;
  // Flushed record by record, so a failed write is reported by the call that made it.
  const bool ok = std::fwrite(record.data(), 1, record.size(), file_) == record.size() &&
                  std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  return ok;
}

// Makes the unit, still closed, on the first use of its number. Units are not removed, so the
// reference stays good for later calls.
Unit& unit(int32_t number) {
  static std::map<int32_t, std::unique_ptr<Unit>> units;
  std::unique_ptr<Unit>& u = units[number];
  if (u == nullptr) u = std::make_unique<Unit>();
  return *u;
}

// Fills the targets in order, running on over as many records as they need. A null value leaves
// its target as it was.
ReadStatus readListDirected(Unit& u, const std::vector<Target>& targets) {
  if (!u.isOpen()) return ReadStatus::kError;
  Cursor c(u);
  if (c.atEnd()) return ReadStatus::kEnd;
  ValueStream values(c, "/");
  const size_t first = c.record();
  for (const Target& t : targets) {
    std::string value;
    bool quoted = false;
    const ValueStream::Next n = values.next(value, quoted, [] { return false; });
    if (n == ValueStream::Next::kEnd) {
      c.finish();
      return ReadStatus::kEnd;
    }
    if (n == ValueStream::Next::kError) {
      c.finish();
      return ReadStatus::kError;
    }
    if (n == ValueStream::Next::kStop) break;  // a slash leaves the rest as it was
    if (n == ValueStream::Next::kNull) continue;
    if (!store(t, value, quoted)) {
      c.finish();
      return ReadStatus::kError;
    }
  }
  // A read of nothing still consumes its record.
  if (targets.empty()) c.skipToRecord(first);
  // What follows the last value in its record is dropped: two integers read from the records "1"
  // and "2 3" give 1 and 2, and the next read starts after both.
  c.finish();
  return ReadStatus::kOk;
}

// Searches from the unit's next record on, so a group further up is found only after a rewind.
// Items the group does not name keep their values.
ReadStatus readNamelist(Unit& u, std::string_view group, const std::vector<NamelistItem>& items) {
  if (!u.isOpen()) return ReadStatus::kError;
  const std::string wanted = upper(group);
  Cursor c(u);
  // The records before the group are passed over.
  while (true) {
    if (c.atEnd()) {
      c.finish();
      return ReadStatus::kEnd;
    }
    const std::string& r = u.records()[c.record()];
    const size_t at = r.find_first_not_of(" \t");
    if (at != std::string::npos && (r[at] == '&' || r[at] == '$')) {
      size_t end = at + 1;
      while (end < r.size() && (std::isalnum(static_cast<unsigned char>(r[end])) || r[end] == '_')) ++end;
      // The whole name is compared, in capitals: "&input" matches INPUT, "&INPUT2" does not.
      if (upper(std::string_view(r).substr(at + 1, end - at - 1)) == wanted) {
        c.setColumn(end);
        break;
      }
    }
    c.skipToRecord(c.record() + 1);
  }

  while (true) {
    // Commas between assignments are separators like blanks.
    while (c.skipBlanks() && c.peek() == ',') c.advance();
    if (c.atEnd()) {
      c.finish();
      return ReadStatus::kEnd;
    }
    const char ch = c.peek();
    if (ch == '/') {
      c.advance();
      c.finish();
      return ReadStatus::kOk;
    }
    // A bare "$" or "&", or either with END in any case, closes the group. Another word here, such
    // as the start of a further group, is an error.
    if (ch == '$' || ch == '&') {
      c.advance();
      std::string word;
      while (std::isalpha(static_cast<unsigned char>(c.peek()))) {
        word.push_back(c.peek());
        c.advance();
      }
      c.finish();
      return word.empty() || upper(word) == "END" ? ReadStatus::kOk : ReadStatus::kError;
    }
    std::string name;
    while (std::isalnum(static_cast<unsigned char>(c.peek())) || c.peek() == '_') {
      name.push_back(c.peek());
      c.advance();
    }
    if (name.empty()) {
      c.finish();
      return ReadStatus::kError;
    }
    name = upper(name);
    c.skipBlanksInRecord();
    int64_t index = 1;
    if (c.peek() == '(') {
      c.advance();
      std::string subscript;
      while (!c.atEnd() && c.peek() != ')' && c.peek() != '\n') {
        if (!isBlank(c.peek())) subscript.push_back(c.peek());
        c.advance();
      }
      // Only one subscript counted from 1 is taken; "(1,2)" fails as an integer. The upper bound
      // keeps the index within the range of an item's count.
      if (c.peek() != ')' || !parseInteger(subscript, 1, std::numeric_limits<int32_t>::max(), index)) {
        c.finish();
        return ReadStatus::kError;
      }
      c.advance();
      c.skipBlanksInRecord();
    }
    if (c.peek() != '=') {
      c.finish();
      return ReadStatus::kError;
    }
    c.advance();
    const NamelistItem* item = nullptr;
    for (const NamelistItem& it : items) {
      // The name read is already in capitals, so the caller must give item names in capitals to be
      // found.
      if (it.name == name) item = &it;
    }
    if (item == nullptr || index > item->count) {
      c.finish();
      return ReadStatus::kError;
    }
    ValueStream values(c, "/$&");
    // "JPR(3)=7,,9" starts at element 2: 7 goes there, the null passes over element 3 unchanged,
    // and 9 goes to element 4.
    int64_t element = index - 1;
    while (true) {
      std::string value;
      bool quoted = false;
      const ValueStream::Next n = values.next(value, quoted, [&] { return atItemName(c); });
      if (n == ValueStream::Next::kStop) break;
      if (n == ValueStream::Next::kEnd) {
        c.finish();
        return ReadStatus::kEnd;
      }
      // Nulls count as well, so with a single-element LAM both "LAM=1,2" and "LAM=1,," are errors.
      if (n == ValueStream::Next::kError || element >= item->count) {
        c.finish();
        return ReadStatus::kError;
      }
      if (n == ValueStream::Next::kValue) {
        Target t{item->kind,
                 static_cast<char*>(item->storage) + elementSize(item->kind) * static_cast<size_t>(element),
                 item->kind == Target::Kind::kText ? item->count : 0};
        if (!store(t, value, quoted)) {
          c.finish();
          return ReadStatus::kError;
        }
      }
      ++element;
    }
  }
}

// Writes the group's name, one record per item and a closing slash, stopping at the first record
// that fails; the records before it remain.
bool writeNamelist(Unit& u, std::string_view group, const std::vector<NamelistItem>& items) {
  if (!u.writeRecord("&" + upper(group))) return false;
  for (const NamelistItem& item : items) {
    std::string line = " " + item.name + "=";
    const int32_t n = item.kind == Target::Kind::kText ? 1 : item.count;
    // Two reals 0.5 and 2 give "0.5,2.0,". The reader takes the last comma as the end of its
    // value, not as a null.
    for (int32_t i = 0; i < n; ++i) line += formatValue(item, i) + ",";
    if (!u.writeRecord(line)) return false;
  }
  return u.writeRecord("/");
}

}  // namespace tamrix::seasinput
