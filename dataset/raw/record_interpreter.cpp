// The interpreter of record programs: one run reads a record into the row
// values or builds a record from them. It works in place on the record
// buffer; every position it keeps is an offset checked against the current
// line, and the program it runs was checked when the layout opened, so no
// instruction reads past the code, the record or the row.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "dataset/core/text_utilities.h"
#include "dataset/raw/rawfile_engine.h"
#include "dataset/raw/record_program.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kErrorEndOfFile = 1915;
constexpr int32_t kErrorEndOfLine = 1916;
constexpr int32_t kErrorBadField = 1917;
constexpr int32_t kErrorFoundInstead = 1918;
constexpr int32_t kErrorFewLines = 1919;

informat_reader installedInformatReader = nullptr;

// The sets hold a few characters and are asked about every character of a
// field: a plain loop spares a library call per character.
bool isIn(const std::string& set, char c) {
  for (const char member : set) {
    if (member == c) return true;
  }
  return false;
}

std::string withoutDoubleQuotes(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != '"') out += c;
  return out;
}

// The inside of a quoted field with each doubled quote `q` made one.
std::string withQuotesUndoubled(std::string_view inside, char q) {
  std::string out;
  out.reserve(inside.size());
  for (size_t k = 0; k < inside.size(); ++k) {
    out += inside[k];
    if (inside[k] == q && k + 1 < inside.size() && inside[k + 1] == q) ++k;
  }
  return out;
}

}  // namespace

informat_reader install_informat_reader(informat_reader reader) {
  const informat_reader before = installedInformatReader;
  installedInformatReader = reader;
  return before;
}

class rawfile_engine::Interpreter {
 public:
  explicit Interpreter(rawfile_engine& e) : e_(e), s_(e.layout_), code_(*e.layout_.program_code) {}

  int32_t run(int32_t index, int32_t& fieldCount) {
    e_.program_counter = (*s_.program_entries)[static_cast<size_t>(index)];
    e_.field_start = -1;
    fieldCount = 0;
    for (;;) {
      const uint8_t op = code_[static_cast<size_t>(e_.program_counter++)];
      switch (op) {
        case OP_LINE: {
          const int32_t n = byteOperand();
          if (n >= e_.recordLines()) throw db_exception(kErrorFewLines);
          e_.selectLine(n);
          break;
        }
        case OP_NEXT_LINES: {
          const int32_t target = e_.current_line + static_cast<int8_t>(byteOperand());
          if (target < 0 || target >= e_.recordLines()) throw db_exception(kErrorFewLines);
          e_.selectLine(target);
          break;
        }
        case OP_COLUMN_ZERO:
          e_.column = 0;
          e_.delimiter_pending = false;
          break;
        case OP_TAB: {
          const int32_t c = wordOperand();
          moveTo(c < 0 ? 0 : c);
          e_.delimiter_pending = false;
          break;
        }
        case OP_MOVE: move(wordOperand()); break;
        case OP_SKIP_TO_NUL: skipToNul(wordOperand()); break;
        case OP_TO_END:
          if (writing()) {
            // A written line ends where its text does.
            e_.column = std::max(e_.column, e_.write_mark);
          } else {
            e_.column = e_.line_length;
          }
          e_.delimiter_pending = false;
          break;
        case OP_FIND_CHAR: {
          const char c = static_cast<char>(byteOperand());
          find(std::string_view(&c, 1));
          break;
        }
        case OP_FIND_TEXT: find(textOperand()); break;
        case OP_SCAN_FIELD: scanField(wordOperand(), false); break;
        case OP_SCAN_FIELD_MERGED: scanMerged(wordOperand()); break;
        case OP_SCAN_WORD: scanField(wordOperand(), true); break;
        case OP_SKIP_DELIM:
          if (e_.column < e_.line_length && isIn(s_.delimiter_chars, at(e_.column))) ++e_.column;
          break;
        case OP_SKIP_DELIMS:
          for (int32_t i = 0; i < 2 && e_.column < e_.line_length && isIn(s_.delimiter_chars, at(e_.column));
               ++i)
            ++e_.column;
          break;
        case OP_SKIP_BLANKS: skipBlanks(); break;
        case OP_EXPECT_CHAR: {
          const char c = static_cast<char>(byteOperand());
          expect(std::string_view(&c, 1));
          break;
        }
        case OP_EXPECT_TEXT: expect(textOperand()); break;
        case OP_PUT_CHAR: {
          const char c = static_cast<char>(byteOperand());
          if (room(1) > 0) put(&c, 1);
          break;
        }
        case OP_PUT_TEXT: {
          const std::string_view t = textOperand();
          if (e_.delimiter_pending && !s_.delimiter_chars.empty() && room(1) > 0)
            put(s_.delimiter_chars.data(), 1);
          e_.delimiter_pending = false;
          put(t.data(), static_cast<int32_t>(t.size()));
          break;
        }
        case OP_PEND_DELIM: e_.delimiter_pending = true; break;
        case OP_MARK: e_.field_start = e_.line_text + e_.column; break;
        case OP_TAKE_RAW: {
          const int32_t i = wordOperand();
          // A take that meets the end of the data has taken nothing: a row
          // whose first take meets it is the end of the data, not a row.
          if (!takeRaw(i)) return 0;
          ++fieldCount;
          break;
        }
        case OP_TAKE_TEXT: {
          const int32_t i = wordOperand();
          if (!takeText(i)) return 0;
          ++fieldCount;
          break;
        }
        case OP_TAKE_INFORMAT: {
          const int32_t i = wordOperand();
          const int32_t informat = byteOperand();
          const int32_t width = wordOperand();
          const int32_t decimals = wordOperand();
          if (!takeInformat(i, informat, width, decimals)) return 0;
          ++fieldCount;
          break;
        }
        case OP_PUT_RAW: {
          const int32_t i = wordOperand();
          const int32_t w = wordOperand();
          ++fieldCount;
          putRaw(i, w);
          break;
        }
        case OP_PUT_TEXT_FIELD: {
          const int32_t i = wordOperand();
          const int32_t w = wordOperand();
          ++fieldCount;
          putTextField(i, w);
          break;
        }
        case OP_READ_RECORD:
          if (e_.record_held) {
            if (e_.at_end_of_file) return 0;
            e_.record_held = false;
          } else if (!e_.readRecord()) {
            return 0;
          }
          break;
        case OP_WRITE_RECORD:
          if (e_.record_held) {
            e_.record_held = false;
          } else {
            e_.writeRecord();
          }
          break;
        case OP_HOLD_RECORD: e_.record_held = true; break;
        case OP_END: return 1;
        default: break;
      }
    }
  }

 private:
  bool writing() const { return e_.writing != 0; }
  char at(int32_t col) const { return e_.record_buffer[static_cast<size_t>(e_.line_text + col)]; }
  char* cell(int32_t col) { return e_.record_buffer.data() + e_.line_text + col; }

  int32_t byteOperand() { return code_[static_cast<size_t>(e_.program_counter++)]; }
  int32_t wordOperand() {
    const auto pc = static_cast<size_t>(e_.program_counter);
    e_.program_counter += 2;
    return static_cast<int16_t>(static_cast<uint16_t>(code_[pc] | code_[pc + 1] << 8));
  }
  std::string_view textOperand() {
    const auto* start = reinterpret_cast<const char*>(code_.data()) + e_.program_counter;
    const size_t n = std::strlen(start);
    e_.program_counter += static_cast<int32_t>(n) + 1;
    return {start, n};
  }

  std::string lineNumber() const { return std::to_string(e_.currentLineNumber()); }
  std::string fileName() const { return std::string(e_.file_name.view()); }

  [[noreturn]] void endOfLine() const {
    throw db_exception::with_whole_texts(kErrorEndOfLine, {fileName(), lineNumber()});
  }
  [[noreturn]] void endOfFileOrLine() const {
    if (e_.at_end_of_file) throw db_exception::with_whole_texts(kErrorEndOfFile, {fileName(), lineNumber()});
    endOfLine();
  }
  void warn(const std::string& text) const {
    if (report_warning_text(text.c_str()) != 0) raise_user_abort();
  }

  // Writing: the room for n bytes at the column, the line growing when it
  // is the record's open line.
  int32_t room(int64_t n) {
    e_.ensureLineRoom(static_cast<int64_t>(e_.column) + n);
    return std::max(0, e_.line_length - e_.column);
  }
  // Fills the gap between what was written and the column.
  void fillGap() {
    if (e_.column > e_.write_mark)
      std::memset(cell(e_.write_mark), s_.fill_byte, static_cast<size_t>(e_.column - e_.write_mark));
  }
  void markWritten() { e_.write_mark = std::max(e_.write_mark, e_.column); }
  // Writes as much of the bytes as the line holds.
  void put(const char* bytes, int32_t n) {
    n = std::min(n, room(n));
    if (n <= 0) return;
    fillGap();
    std::memcpy(cell(e_.column), bytes, static_cast<size_t>(n));
    e_.column += n;
    markWritten();
  }

  void moveTo(int32_t target) {
    if (writing()) {
      (void)room(target - e_.column);
      e_.column = std::min(target, e_.line_length);
      fillGap();
      markWritten();
      return;
    }
    e_.column = std::min(target, e_.line_length);
  }

  void move(int32_t d) {
    const int64_t target = std::max<int64_t>(0, static_cast<int64_t>(e_.column) + d);
    if (writing()) {
      moveTo(static_cast<int32_t>(target));
      return;
    }
    if (target <= e_.line_length) {
      e_.column = static_cast<int32_t>(target);
      return;
    }
    endOfLineRule(true, target);
  }

  void skipToNul(int32_t n) {
    const int32_t limit = std::min<int64_t>(static_cast<int64_t>(e_.column) + std::max(n, 0), e_.line_length);
    while (e_.column < limit) {
      if (at(e_.column++) == '\0') return;
    }
    if (e_.column < e_.line_length || writing()) return;
    endOfLineRule(false, n);
  }

  // What a move or skip past the line end does, by eol_action.
  void endOfLineRule(bool isMove, int64_t target) {
    switch (s_.eol_action) {
      case kEolError: endOfLine();
      case kEolEmpty:
        e_.column = e_.line_length;
        if (e_.field_start >= 0) e_.field_start = e_.line_text + e_.line_length;
        return;
      case kEolWarn:
        e_.column = e_.line_length;
        if (isMove) warn("unexpected eol on line " + lineNumber());
        return;
      case kEolFlow: {
        e_.record_held = false;
        bool more = true;
        do {
          // The whole buffer counts as used, so each refill brings new data.
          e_.current_line = e_.recordLines() - 1;
          e_.column = e_.line_length;
          more = e_.readRecord();
          e_.at_end_of_file = !more;
        } while (more && e_.line_length < target && e_.hasMoreLines());
        if (more) e_.column = static_cast<int32_t>(std::min<int64_t>(target, e_.line_length));
        if (e_.field_start >= 0) e_.field_start = e_.line_text;
        return;
      }
      default: e_.column = e_.line_length; return;
    }
  }

  // At the line end, reads on while the layout lets fields flow over
  // records; false when there is no more data.
  bool refill(bool flowOnly) {
    if (writing()) return false;
    if (!(s_.eol_action == kEolFlow || (!flowOnly && s_.eol_lenient != 0))) return false;
    while (e_.column >= e_.line_length) {
      e_.current_line = e_.recordLines() - 1;
      const bool more = e_.readRecord();
      e_.at_end_of_file = !more;
      if (!more) return false;
      if (e_.field_start >= 0) e_.field_start = e_.line_text;
    }
    return true;
  }

  void find(std::string_view t) {
    for (;;) {
      const std::string_view line(cell(0), static_cast<size_t>(e_.line_length));
      const size_t found = line.find(t, static_cast<size_t>(e_.column));
      if (found != std::string_view::npos) {
        e_.column = static_cast<int32_t>(found + t.size());
        return;
      }
      e_.column = e_.line_length;
      if (!refill(false)) break;
    }
    if (s_.eol_lenient != 0 || s_.eol_action != kEolError) return;
    endOfFileOrLine();
  }

  void noteLineEnd() {
    if (e_.column != e_.line_length) return;
    if (e_.line_end_seen && s_.eol_action == kEolError) endOfLine();
    if (e_.line_end_seen) e_.field_past_line_end = true;
    e_.line_end_seen = true;
  }

  // Where a scan of at most n bytes from the column stops: the line end
  // for a scan of the whole field.
  int32_t scanLimit(int32_t n) const {
    if (n == kScanWholeField) return e_.line_length;
    return static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(e_.column) + n, e_.column, e_.line_length));
  }

  // OP_SCAN_FIELD and, with `word`, OP_SCAN_WORD.
  void scanField(int32_t n, bool word) {
    const std::string& ends = word ? s_.blank_chars : s_.delimiter_chars;
    int32_t limit = scanLimit(n);
    if (e_.column < e_.line_length && isIn(s_.quote_chars, at(e_.column))) {
      const char q = at(e_.column);
      const int32_t opening = e_.column;
      const int32_t plainLimit = limit;
      if (s_.has_quotes != 0) limit = std::min(limit + 2, e_.line_length);
      ++e_.column;
      bool closed = false;
      while (e_.column < limit) {
        if (at(e_.column) != q) {
          ++e_.column;
          continue;
        }
        if (!word && e_.column + 1 < limit && at(e_.column + 1) == q) {
          e_.column += 2;
          continue;
        }
        ++e_.column;
        closed = true;
        break;
      }
      if (!closed && e_.column == limit && limit < e_.line_length && at(limit) == q) {
        ++e_.column;
        closed = true;
      }
      if (!closed && !word && n == kScanWholeField && s_.field_type == kFieldDelimited) {
        // A quote that never closes is no quote: the field ends at its
        // delimiter, the quote one of its characters. An apostrophe often
        // begins a word ('s-Hertogenbosch); of a double quote the reader
        // hears.
        e_.column = opening;
        limit = plainLimit;
        if (q == '"') e_.tallyUnclosedQuote();
      }
      limit = std::max(limit, e_.column);
    }
    while (e_.column < limit && !isIn(ends, at(e_.column))) ++e_.column;
    noteLineEnd();
  }

  void scanMerged(int32_t n) {
    const int32_t start = e_.column;
    const int32_t limit = scanLimit(n);
    bool inQuotes = false;
    while (e_.column < limit) {
      const char c = at(e_.column);
      if (isIn(s_.quote_chars, c)) {
        inQuotes = !inQuotes;
      } else if (!inQuotes && isIn(s_.delimiter_chars, c) && e_.column + 1 < e_.line_length &&
                 isIn(s_.delimiter_chars, at(e_.column + 1))) {
        break;
      }
      ++e_.column;
    }
    if (e_.column > start && isIn(s_.delimiter_chars, at(e_.column - 1))) --e_.column;
    noteLineEnd();
  }

  void skipBlanks() {
    if (s_.blank_chars.empty()) {
      if (e_.column >= e_.line_length && e_.line_end_seen && s_.eol_action == kEolFlow) (void)refill(true);
      return;
    }
    for (;;) {
      while (e_.column < e_.line_length && isIn(s_.blank_chars, at(e_.column))) ++e_.column;
      if (e_.column < e_.line_length || !refill(true)) return;
    }
  }

  void expect(std::string_view t) {
    for (;;) {
      while (e_.column < e_.line_length && isIn(s_.blank_chars, at(e_.column))) ++e_.column;
      if (e_.column < e_.line_length || !refill(false)) break;
    }
    if (e_.column >= e_.line_length) {
      if (s_.eol_lenient != 0) return;
      if (s_.eol_action == kEolError) endOfFileOrLine();
      if (s_.eol_action == kEolWarn) warn("unexpected end of line: line " + lineNumber());
      return;
    }
    const auto available = static_cast<size_t>(e_.line_length - e_.column);
    const std::string_view found(cell(e_.column), std::min(available, t.size()));
    if (found != t) {
      // The arguments are joined by a tab; double quotes would hide it.
      auto clean = [](std::string_view text) {
        std::string out = withoutDoubleQuotes(text);
        std::replace(out.begin(), out.end(), '\t', ' ');
        return out;
      };
      const std::string arguments =
          clean(found) + '\t' + clean(t) + '\t' + lineNumber() + '\t' + std::to_string(e_.column + 1);
      throw db_exception(kErrorFoundInstead, counted_string(std::string_view(arguments)), '\t');
    }
    e_.column += static_cast<int32_t>(t.size());
  }

  // The bytes of the field being taken, from its mark to the column.
  std::string_view fieldBytes() const {
    const int32_t end = e_.line_text + e_.column;
    const int32_t start = e_.field_start >= 0 ? std::min(e_.field_start, end) : end;
    return {e_.record_buffer.data() + start, static_cast<size_t>(end - start)};
  }

  DsColumnElement& element(int32_t i) { return e_.columnElement(i); }
  bool counting() const { return (s_.raw_flags & kRawCountingRows) != 0; }

  bool takeRaw(int32_t i) {
    if (counting()) return true;
    const std::string_view bytes = fieldBytes();
    if (bytes.empty() && e_.at_end_of_file) return false;
    DsColumnElement& value = element(i);
    (void)value.setFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<int32_t>(bytes.size()), s_.little_endian != 0 ? 1 : 0);
    value.state = DsStateValid;
    return true;
  }

  [[noreturn]] void badField(std::string_view text) const {
    throw db_exception::with_whole_texts(
        kErrorBadField, {withoutDoubleQuotes(text), lineNumber(), std::to_string(fieldColumn())});
  }
  int32_t fieldColumn() const {
    return (e_.field_start >= 0 ? e_.field_start - e_.line_text : e_.column) + 1;
  }

  bool takeText(int32_t i) {
    const std::string_view raw = fieldBytes();
    if (raw.empty() && e_.at_end_of_file) return false;
    if (counting()) return true;
    DsColumnElement& value = element(i);
    // Trimmed of blanks, then of one pair of quotes.
    size_t first = 0;
    size_t last = raw.size();
    while (first < last && isIn(s_.blank_chars, raw[first])) ++first;
    while (last > first && isIn(s_.blank_chars, raw[last - 1])) --last;
    bool quoted = false;
    char q = 0;
    if (s_.has_quotes != 0 && last - first >= 2 && isIn(s_.quote_chars, raw[first]) && raw[last - 1] == raw[first]) {
      // A quote that opens without closing is a character of the text.
      q = raw[first++];
      --last;
      quoted = true;
    }
    std::string_view text = raw.substr(first, last - first);
    // Where the text begins in the line, for the column of streamed fields.
    const auto textColumn = static_cast<int32_t>(text.data() - cell(0));
    const bool streamed = s_.field_type == kFieldStreamed;
    // A quote inside a quoted field is written twice by every writer of
    // such files (and by ours): the text holds it once. Streamed fields end
    // at their first closing quote, so they hold no doubled one.
    std::string undoubled;
    if (quoted && !streamed && text.find(q) != std::string_view::npos) {
      undoubled = withQuotesUndoubled(text, q);
      text = undoubled;
    }
    if (text.empty()) {
      value.state = DsStateEmpty;
      return true;
    }
    const std::string& na = s_.na_text;
    const bool isText = value.type == DsTypeChar || value.type == DsTypeVarChar;
    if (!isText && !na.empty() &&
        (text == na || (streamed && text.size() > na.size() && text.substr(0, na.size()) == na))) {
      value.state = DsStateEmpty;
      if (streamed) e_.column = textColumn + static_cast<int32_t>(na.size()) + (quoted ? 1 : 0);
      return true;
    }
    if (!isText && !streamed && isMissingValueMarkerText(text)) {
      value.state = DsStateEmpty;
      return true;
    }
    std::string decoded;
    if (isText) text = e_.fieldText(text, decoded);
    const uint32_t flags =
        static_cast<size_t>(i) < s_.field_flags.size() ? s_.field_flags[static_cast<size_t>(i)] : 0;
    int32_t used = value.setFromText(text.data(), static_cast<int32_t>(text.size()),
                                     static_cast<int32_t>(flags), e_.pictures_);
    used = std::clamp(used, 0, static_cast<int32_t>(text.size()));
    const int32_t converted = used;
    while (used < static_cast<int32_t>(text.size()) && isIn(s_.blank_chars, text[static_cast<size_t>(used)]))
      ++used;
    const bool whole = used == static_cast<int32_t>(text.size());
    const int32_t kept =
        value.state == DsStateTooLarge || value.state == DsStateTooSmall ? value.state : DsStateValid;
    if (streamed) {
      if (converted == 0 || (quoted && !whole)) badField(text);
      value.state = kept;
      e_.column = textColumn + used + (quoted && whole ? 1 : 0);
      return true;
    }
    if (whole) {
      value.state = kept;
      return true;
    }
    switch (s_.bad_field_action) {
      case kBadFieldError: badField(text);
      case kBadFieldMissing: value.state = DsStateInvalid; break;
      case kBadFieldTallied:
        value.state = DsStateInvalid;
        e_.tallyUnreadValue(i, e_.currentLineNumber());
        break;
      default:
        if (s_.bad_field_action == kBadFieldWarn)
          warn("bad data field '" + withoutDoubleQuotes(text) + "' (line " + lineNumber() + ", col " +
               std::to_string(fieldColumn()) + ")");
        value.state = converted == 0 ? DsStateInvalid : kept;
        break;
    }
    return true;
  }

  bool takeInformat(int32_t i, int32_t informat, int32_t width, int32_t decimals) {
    if (counting()) return true;
    const std::string_view bytes = fieldBytes();
    if (bytes.empty() && e_.at_end_of_file) return false;
    if (installedInformatReader == nullptr)
      throw db_exception::with_whole_text(kErrorNotSupported, "informat " + std::to_string(informat));
    DsColumnElement& value = element(i);
    // A quoted field of a layout with quotes is read without its quotes,
    // each doubled quote inside made one.
    std::string unquoted;
    std::string_view field = bytes;
    if (s_.has_quotes != 0 && field.size() >= 2 && isIn(s_.quote_chars, field.front()) &&
        field.back() == field.front()) {
      unquoted = withQuotesUndoubled(field.substr(1, field.size() - 2), field.front());
      field = unquoted;
    }
    const bool accepted = installedInformatReader(value.value(), value.storageSize(), informat, width,
                                                  decimals, field.data(), static_cast<int32_t>(field.size()));
    value.state = accepted ? DsStateValid : DsStateInvalid;
    e_.field_start = -1;
    return true;
  }

  void putRaw(int32_t i, int32_t w) {
    w = std::min(std::max(w, 0), room(w));
    if (w <= 0) return;
    fillGap();
    int32_t written = 0;
    (void)element(i).toBytes(reinterpret_cast<uint8_t*>(cell(e_.column)), w, s_.little_endian != 0 ? 1 : 0,
                             &written);
    e_.column += std::clamp(written, 0, w);
    markWritten();
  }

  void putTextField(int32_t i, int32_t w) {
    if (e_.delimiter_pending) {
      if (!s_.delimiter_chars.empty()) {
        put(s_.delimiter_chars.data(), 1);
        if (s_.merge_delimiters != 0) put(s_.delimiter_chars.data(), 1);
      }
      e_.delimiter_pending = false;
    }
    // Streamed fields are told apart only by the blanks between them: a
    // field written right after text gets one.
    if (s_.field_type == kFieldStreamed && e_.column > 0 && !isIn(s_.blank_chars, at(e_.column - 1)))
      put(s_.blank_chars.empty() ? " " : s_.blank_chars.data(), 1);
    w = std::max(w, 0);
    const DsColumnElement& value = element(i);
    std::vector<char>& text = e_.scratch_;
    text.assign(static_cast<size_t>(w) + 3, '\0');
    int32_t n = 0;
    if (value.state != DsStateValid) {
      const bool isText = value.type == DsTypeChar || value.type == DsTypeVarChar;
      const std::string_view na = isText ? std::string_view() : std::string_view(s_.na_text);
      if (static_cast<int32_t>(na.size()) > w) return;
      if (s_.pad_fields != 0) {
        std::fill(text.begin(), text.begin() + w, static_cast<char>(s_.fill_byte));
        std::copy(na.begin(), na.end(), text.begin() + (w - static_cast<int32_t>(na.size())));
        n = w;
      } else {
        std::copy(na.begin(), na.end(), text.begin());
        n = static_cast<int32_t>(na.size());
      }
    } else if (!value.toText(text.data(), w, s_.pad_fields != 0 ? w : 0, &n, e_.pictures_) && n == 0) {
      // A value that does not fit its width leaves the field empty rather
      // than writing a wrong number.
      n = s_.pad_fields != 0 ? w : 0;
      std::fill(text.begin(), text.begin() + n, static_cast<char>(s_.fill_byte));
    }
    const std::string& inside = s_.field_type == kFieldDelimited  ? s_.delimiter_chars
                                : s_.field_type == kFieldStreamed ? s_.blank_chars
                                                                  : std::string();
    const std::string_view written(text.data(), static_cast<size_t>(n));
    if (s_.quote_chars.empty() || inside.empty()) {
      put(text.data(), n);
      return;
    }
    const char q = s_.quote_chars[0];
    if (s_.field_type != kFieldDelimited) {
      // Streamed fields end at their first closing quote: nothing inside
      // is doubled, and only blanks ask for the quotes.
      if (written.find_first_of(inside) != std::string_view::npos) {
        put(&q, 1);
        put(written.data(), n);
        put(&q, 1);
      } else {
        put(written.data(), n);
      }
      return;
    }
    // A delimiter, a line break or the quote inside, a text that would
    // read as the start of a quoted field, or one with blanks at an end
    // (which reading trims from fields without quotes), is quoted, its
    // quotes doubled, as every reader of delimited files expects.
    const bool quoted = written.find_first_of(inside) != std::string_view::npos ||
                        written.find_first_of("\r\n") != std::string_view::npos ||
                        written.find(q) != std::string_view::npos ||
                        (!written.empty() && isIn(s_.quote_chars, written.front())) ||
                        ((value.type == DsTypeChar || value.type == DsTypeVarChar) && s_.pad_fields == 0 &&
                         !written.empty() &&
                         (isIn(s_.blank_chars, written.front()) || isIn(s_.blank_chars, written.back())));
    if (!quoted) {
      put(written.data(), n);
      return;
    }
    std::string out(1, q);
    for (const char c : written) {
      out += c;
      if (c == q) out += q;
    }
    out += q;
    put(out.data(), static_cast<int32_t>(out.size()));
  }

  rawfile_engine& e_;
  rawfile_layout& s_;
  const std::vector<uint8_t>& code_;
};

int32_t rawfile_engine::runProgram(int32_t index, int32_t& fieldCount) {
  Interpreter interpreter(*this);
  return interpreter.run(index, fieldCount);
}

void rawfile_engine::ensureLineRoom(int64_t columns) {
  if (writing == 0 || layout_.record_type == kRecordFixed) return;
  const auto end = static_cast<size_t>(current_line) + 1;
  // Only the record's open line, which reaches to the buffer's end, grows.
  if (line_starts[end] != static_cast<int32_t>(record_buffer.size())) return;
  if (line_text + columns <= static_cast<int64_t>(record_buffer.size())) return;
  growBuffer(line_text + columns);
  line_starts[end] = static_cast<int32_t>(record_buffer.size());
  line_length = line_starts[end] - line_text;
}

}  // namespace tamrix::dataset
