/*
 * Compiles a format statement into a byte program of record instructions and a table of the fields
 * they refer to, for reading or for writing. compile walks the statement twice with the same
 * recursive functions: the first walk tallies, the second emits. group reads a parenthesised list
 * and hands each entry to item, which picks a handler or recurses into group again. All of them
 * share the cursor at_ and the layout position in column_, line_ and widest_. A statement of the
 * wrong shape mostly ends in a false return, while exceeded limits and missing widths or counts
 * throw.
 */
#include "dataset/raw/format_compiler.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "runtime/common/db_exception.h"
#include "runtime/text_chars.h"

namespace tamrix::dataset {
namespace {

constexpr int64_t kMostColumnCount = 32767;
// Deeper nesting than any layout needs; it bounds the compiler's recursion.
constexpr int32_t kMostGroupDepth = 64;
// OP_NEXT_LINES takes a signed byte.
constexpr int32_t kMostLinesPerStep = 127;
constexpr int64_t kMostLines = 32766;
// Bytes of the longest instruction besides texts: an opcode and 7 operand bytes.
constexpr int64_t kLongestInstruction = 8;

[[noreturn]] void notSupported(const char* what) {
  throw db_exception::with_whole_text(kErrorNotSupported, what);
}
[[noreturn]] void syntaxError(const char* what) {
  throw db_exception::with_whole_text(kErrorSyntaxDetail, what);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isModifier(char c) { return c == '<' || c == '=' || c == '>'; }

}  // namespace

// For "(I4, 2F8)" read from fixed-width text the program is READ_RECORD, then MARK, MOVE 4,
// TAKE_TEXT 0, then MARK, MOVE 8, TAKE_TEXT for fields 1 and 2, then END; widest_column is 20.
// When the statement is refused with false, the program and the field table are emptied.
bool format_compiler::compile(const format_settings& settings, bool reading) {
  settings_ = settings;
  reading_ = reading;
  field_table.clear();
  // The first pass counts, so that a statement that expands too far is
  // refused before any of its code is made.
  for (const bool measuring : {true, false}) {
    // Both passes must start from the same state. The first runs a repeated item once, so its
    // column, line and field numbers are too low and serve no purpose beyond that pass; the
    // results come from the second.
    measuring_ = measuring;
    at_ = 0;
    fields = 0;
    items = 0;
    firstItem_ = true;
    delimiterPending_ = false;
    column_ = widest_ = line_ = 0;
    tally_ = Tally{};
    program = format_program();
    program.begin_entry();
    if (reading_) {
      op(OP_READ_RECORD);
    } else {
      opByte(OP_LINE, 0);
    }
    skipBlanks();
    if (!group(0)) {
      program = format_program();
      field_table.clear();
      fields = 0;
      return false;
    }
    if (!reading_) op(OP_WRITE_RECORD);
    op(OP_END);
  }
  // Repeated skips can carry the 64-bit column beyond 32 bits, as a million skips of 32767 columns
  // would, hence the clamp. The line number needs none because checkTally bounds it.
  widest_column = static_cast<int32_t>(std::min<int64_t>(widest_, INT32_MAX));
  last_line = static_cast<int32_t>(line_);
  field_table.resize(static_cast<size_t>(fields));
  return true;
}

void format_compiler::skipBlanks() {
  while (!atEnd() && (peek() == ' ' || peek() == '\t')) ++at_;
}

// Leaves value alone when no digit follows, so callers can preset a default. Longer numbers stick
// at INT32_MAX, which keeps the arithmetic from overflowing and still exceeds the limits callers
// test.
bool format_compiler::number(int64_t& value) {
  if (!isDigit(peek())) return false;
  value = 0;
  while (isDigit(peek())) {
    value = std::min<int64_t>(value * 10 + (peek() - '0'), INT32_MAX);
    ++at_;
  }
  return true;
}

// Called after each increase in the measuring pass, so a tally is known to be within its limit
// before an enclosing repeat multiplies it.
void format_compiler::checkTally() const {
  if (tally_.items > kMostExpandedItems || tally_.instructions > kMostExpandedItems)
    notSupported("format statement expanding to more than 1048576 items");
  if (tally_.fields > kMostFormatFields) notSupported("more than 32767 fields");
  if (tally_.lines > kMostLines) notSupported("more than 32767 lines in a record");
  if (tally_.instructions * kLongestInstruction > kMostProgramBytes)
    notSupported("record program longer than 16777216 bytes");
}

// The emitting helpers all go through here, which keeps the measured count in step with the code
// made later. A helper that adds operands must skip them while measuring, as the ones below do.
void format_compiler::op(RecordOp code) {
  if (measuring_) {
    ++tally_.instructions;
    checkTally();
    return;
  }
  program.emit_byte(code);
}

void format_compiler::opByte(RecordOp code, int32_t value) {
  op(code);
  if (!measuring_) program.emit_byte(static_cast<uint8_t>(value));
}

void format_compiler::opWord(RecordOp code, int32_t value) {
  op(code);
  if (!measuring_) program.emit_word(value);
}

void format_compiler::opWords(RecordOp code, int32_t a, int32_t b) {
  op(code);
  if (measuring_) return;
  program.emit_word(a);
  program.emit_word(b);
}

void format_compiler::opText(RecordOp code, const char* text, int32_t length) {
  if (measuring_) {
    // A text counts as as many instructions as it has bytes' worth of them.
    tally_.instructions += length / kLongestInstruction;
  }
  op(code);
  if (!measuring_) program.emit_quoted_text(text, length, true);
}

// Emits how far a read field extends. "=" moves exactly n columns, ">" moves n and then scans to
// the end of the field, and "<" or no modifier scans with the given width as its operand, or the
// whole field without one. For "=" and ">" without a width, n is the caller's default.
void format_compiler::scan(char modifier, int32_t n, bool widthGiven, RecordOp plain) {
  switch (modifier) {
    case '=': opWord(OP_MOVE, n); break;
    case '>':
      opWord(OP_MOVE, n);
      opWord(plain, kScanWholeField);
      break;
    default: opWord(plain, widthGiven ? n : kScanWholeField); break;
  }
}

void format_compiler::advance(int64_t columns) { column_ += columns; }

// Kept apart from column_ because the position can go back. In "(A10, TL5, A2)" on fixed-width
// text the column is 10, then 5, then 7, and the widest stays 10.
void format_compiler::noteReach() { widest_ = std::max(widest_, column_); }

// Expects the cursor on "(" and leaves it behind the matching ")" and any blanks. An empty group
// is accepted and makes no code. Nesting beyond kMostGroupDepth is reported like bad syntax, with
// false.
bool format_compiler::group(int32_t depth) {
  if (peek() != '(' || depth > kMostGroupDepth) return false;
  ++at_;
  skipBlanks();
  for (;;) {
    if (atEnd()) return false;
    if (peek() == ')') {
      ++at_;
      skipBlanks();
      return true;
    }
    // Commas are optional between items, so "(I4 F8)" equals "(I4, F8)". One comma is taken per
    // item; a second one, or one right before ")", reaches item and fails there. firstItem_ covers
    // the whole statement, so "(,I4)" fails as well.
    if (!firstItem_ && peek() == ',') {
      ++at_;
      skipBlanks();
    }
    firstItem_ = false;
    if (!item(depth)) return false;
    skipBlanks();
  }
}

// Counts and groups are items themselves: "2(I4)" comes to 5, one for the count, two for the group
// and two for I4. The tally of the first pass and the count of the second agree on this.
bool format_compiler::item(int32_t depth) {
  if (measuring_) {
    ++tally_.items;
    checkTally();
  } else {
    ++items;
  }
  const char c = peek();
  bool done = false;
  if (c == '(') {
    done = group(depth + 1);
  } else if (isDigit(c)) {
    int64_t count = 0;
    (void)number(count);
    if (peek() == '*') ++at_;
    skipBlanks();
    // Where columns are skipped byte by byte, a counted X can become a single move, so it does not
    // go through repeated.
    if (textchars::asciiUpper(peek()) == 'X' && (settings_.binary_file || settings_.field_type == kFieldFixed)) {
      done = skipColumns(count);
    } else {
      done = repeated(count, depth);
    }
  } else if (c == '\'') {
    done = literal();
  } else if (c == '/') {
    done = slashes();
  } else {
    switch (textchars::asciiUpper(c)) {
      case 'T': done = columnItem(); break;
      case 'X': done = skipItem(); break;
      case 'A':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
      case 'I':
      case 'L':
      case 'W': done = dataItem(textchars::asciiUpper(c)); break;
      default: return false;
    }
  }
  if (done) noteReach();
  return done;
}

bool format_compiler::repeated(int64_t count, int32_t depth) {
  // A zero count leaves the item to be read as the next one, once.
  if (count == 0) return true;
  const size_t start = at_;
  // Measuring compiles the item once and multiplies what it added, so a huge count costs no time
  // before it is refused. With 3 instructions before and 5 after one run, a count of 4 gives 3 + 2
  // * 4 = 11. The product fits 64 bits, since the growth has passed checkTally and the count is at
  // most INT32_MAX.
  if (measuring_) {
    const Tally before = tally_;
    if (!item(depth)) return false;
    const auto times = [&](int64_t now, int64_t then) { return then + (now - then) * count; };
    tally_.items = times(tally_.items, before.items);
    tally_.instructions = times(tally_.instructions, before.instructions);
    tally_.fields = times(tally_.fields, before.fields);
    tally_.lines = times(tally_.lines, before.lines);
    checkTally();
    return true;
  }
  for (int64_t i = 0; i < count; ++i) {
    // Rewinding makes every round read the same text again, and each gives its fields new numbers.
    // After the last round the cursor stands behind the item.
    at_ = start;
    if (!item(depth)) return false;
  }
  return true;
}

bool format_compiler::literal() {
  ++at_;
  const size_t start = at_;
  for (;;) {
    if (atEnd()) return false;
    if (peek() == '\'') {
      if (at_ + 1 < statement_.size() && statement_[at_ + 1] == '\'') {
        at_ += 2;
        continue;
      }
      break;
    }
    ++at_;
  }
  const std::string_view raw = std::string_view(statement_).substr(start, at_ - start);
  ++at_;
  if (delimiterPending_) {
    advance(1);
    delimiterPending_ = false;
  }
  // The text as the program holds it: doubled quotes made one, up to a NUL.
  std::string text;
  for (size_t i = 0; i < raw.size() && raw[i] != '\0'; ++i) {
    text += raw[i];
    if (raw[i] == '\'') ++i;
  }
  const bool delimited = settings_.field_type == kFieldDelimited;
  // The length is taken after doubled quotes are joined, so '''' counts as one character and gets
  // the character instruction. Reading delimited text uses the FIND instructions, reading other
  // text the EXPECT ones.
  if (text.size() == 1) {
    const RecordOp code = !reading_ ? OP_PUT_CHAR : delimited ? OP_FIND_CHAR : OP_EXPECT_CHAR;
    opByte(code, static_cast<uint8_t>(text[0]));
  } else {
    const RecordOp code = !reading_ ? OP_PUT_TEXT : delimited ? OP_FIND_TEXT : OP_EXPECT_TEXT;
    opText(code, raw.data(), static_cast<int32_t>(raw.size()));
  }
  advance(static_cast<int64_t>(raw.size()));
  return true;
}

bool format_compiler::slashes() {
  int64_t run = 0;
  while (peek() == '/') {
    ++at_;
    ++run;
  }
  if (run > kMostSlashRun) notSupported("more than 255 '/' in a row");
  // Streamed records have no lines to advance, so the slashes are accepted without making code.
  if (settings_.record_type == kRecordStreamed) return true;
  if (measuring_) {
    tally_.lines += run;
    checkTally();
  }
  line_ += run;
  // A run of 255 becomes steps of 127, 127 and 1, since one instruction cannot hold more than 127.
  for (int64_t left = run; left > 0; left -= kMostLinesPerStep)
    opByte(OP_NEXT_LINES, static_cast<int32_t>(std::min<int64_t>(left, kMostLinesPerStep)));
  column_ = 0;
  return true;
}

bool format_compiler::columnItem() {
  ++at_;
  char kind = 'T';
  if (textchars::asciiUpper(peek()) == 'L' || textchars::asciiUpper(peek()) == 'R') {
    kind = textchars::asciiUpper(peek());
    ++at_;
  }
  int64_t c = 0;
  if (!number(c)) syntaxError("missing column count after T, TL or TR");
  if (c > kMostColumnCount) notSupported("'Tn' with n>32767");
  // A zero count makes no code and leaves the position and any pending delimiter as they were.
  if (c == 0) return true;
  const auto n = static_cast<int32_t>(c);
  switch (kind) {
    case 'L':
      opWord(OP_MOVE, -n);
      column_ = std::max<int64_t>(0, column_ - n);
      break;
    case 'R':
      opWord(OP_MOVE, n);
      column_ += n;
      break;
    default:
      // T counts columns from 1, the program from 0: T5 becomes TAB 4.
      opWord(OP_TAB, n - 1);
      column_ = n - 1;
      break;
  }
  delimiterPending_ = false;
  return true;
}

bool format_compiler::skipItem() {
  ++at_;
  char modifier = 0;
  if (isModifier(peek())) modifier = statement_[at_++];
  const bool bytewise = settings_.binary_file || settings_.field_type == kFieldFixed;
  int64_t n = 0;
  const bool widthGiven = number(n);
  if (widthGiven) {
    if (n > kMostColumnCount) notSupported("'Xn' with n>32767");
  } else {
    // Without a width, X stands for one byte where columns are fixed, or for 32 columns of layout
    // where a whole field or word is skipped.
    n = bytewise ? 1 : 32;
  }
  const auto width = static_cast<int32_t>(n);
  const bool merged = settings_.merge_delimiters;
  if (bytewise) {
    opWord(OP_MOVE, width);
  } else if (settings_.field_type == kFieldDelimited) {
    // Skipping a delimited field uses the same scan and delimiter instructions as dataItem,
    // without MARK and TAKE_TEXT, so a skipped field takes no number and no table entry.
    if (reading_) {
      op(OP_SKIP_BLANKS);
      scan(modifier, width, widthGiven, merged ? OP_SCAN_FIELD_MERGED : OP_SCAN_FIELD);
      op(merged ? OP_SKIP_DELIMS : OP_SKIP_DELIM);
    } else {
      op(OP_PEND_DELIM);
    }
  } else if (settings_.field_type == kFieldStreamed) {
    op(OP_SKIP_BLANKS);
    scan(modifier, width, widthGiven, OP_SCAN_WORD);
  }
  advance(n);
  return true;
}

bool format_compiler::skipColumns(int64_t count) {
  ++at_;
  if (isModifier(peek())) ++at_;
  int64_t m = 1;
  if (number(m) && m > kMostColumnCount) notSupported("'Xn' with n>32767");
  const int64_t total = count * m;
  // 20X2 becomes one MOVE 40. 400X100 would be 40000, above the largest operand allowed here, and
  // becomes 400 moves of 100; the measuring pass adds those 400 in one step instead of looping.
  if (total <= kMostColumnCount) {
    opWord(OP_MOVE, static_cast<int32_t>(total));
  } else if (measuring_) {
    tally_.instructions += count;
    checkTally();
  } else {
    for (int64_t i = 0; i < count; ++i) opWord(OP_MOVE, static_cast<int32_t>(m));
  }
  advance(total);
  return true;
}

bool format_compiler::dataItem(char letter) {
  ++at_;
  bool isUnsigned = false;
  if (letter == 'I' && textchars::asciiUpper(peek()) == 'U') {
    ++at_;
    isUnsigned = true;
  }
  if (letter == 'E' || letter == 'G') letter = 'F';
  char modifier = 0;
  if (isModifier(peek())) modifier = statement_[at_++];
  int64_t width = 0;
  const bool hasWidth = number(width);
  int64_t decimals = 0;
  bool hasDecimals = false;
  if (peek() == '.') {
    ++at_;
    hasDecimals = number(decimals);
  }
  const bool merged = settings_.merge_delimiters;
  // The flag affects the column count and not the code. Writing "(I4,I4)" delimited without
  // merging counts 4 + 2, then 1 + 4 + 2, so 13 columns; with merging the middle term is 2 and the
  // total 14.
  if (delimiterPending_) {
    advance(merged ? 2 : 1);
    delimiterPending_ = false;
  }
  if (!hasWidth) {
    if (settings_.binary_file) {
      switch (letter) {
        case 'F': width = 8; break;
        case 'I': width = 4; break;
        case 'L': width = 1; break;
        default: syntaxError("missing field width in format of binary file");
      }
    } else if (settings_.field_type == kFieldFixed) {
      syntaxError("missing field width in format for fixed width file");
    } else {
      switch (letter) {
        case 'D': width = 32; break;
        case 'F': width = 24; break;
        case 'I': width = 9; break;
        case 'L': width = 1; break;
        default: width = 250; break;
      }
    }
  }
  // These limits also make the casts to 16 bits below lossless.
  if (width > kMostColumnCount) notSupported("data field with width > 32767");
  if (hasDecimals && decimals > kMostColumnCount) notSupported("data field with decimals > 32767");
  if (!hasDecimals) decimals = letter == 'F' && !reading_ ? 2 : 0;

  // Instructions name a field by this number, which must equal its position in field_table. The
  // entry is therefore added here, once per emitted field and before the count goes up.
  const int32_t index = fields;
  if (measuring_) {
    ++tally_.fields;
    checkTally();
  } else {
    format_field field;
    field.letter = letter;
    field.flags = isUnsigned ? kFormatFieldUnsigned : 0;
    // A text field without a width is stored as 8 wide, though its default of 250 is still what
    // the layout and the instructions use.
    field.width = static_cast<int16_t>(letter == 'A' && !hasWidth ? 8 : width);
    field.decimals = static_cast<int16_t>(decimals);
    field_table.push_back(field);
  }
  ++fields;

  const auto w = static_cast<int32_t>(width);
  // Binary files are settled here before the field type is consulted for text, and modifiers have
  // no effect on them.
  if (settings_.binary_file) {
    if (!reading_) {
      opWords(OP_PUT_RAW, index, w);
    } else if (settings_.field_type == kFieldUndivided) {
      op(OP_MARK);
      op(OP_TO_END);
      opWord(OP_TAKE_RAW, index);
    } else {
      op(OP_MARK);
      opWord(letter == 'A' && settings_.string_mode == 2 ? OP_SKIP_TO_NUL : OP_MOVE, w);
      opWord(OP_TAKE_RAW, index);
    }
    advance(w);
    return true;
  }
  switch (settings_.field_type) {
    case kFieldFixed:
      if (reading_) {
        op(OP_MARK);
        opWord(OP_MOVE, w);
        opWord(OP_TAKE_TEXT, index);
      } else {
        opWords(OP_PUT_TEXT_FIELD, index, w);
      }
      advance(w);
      break;
    case kFieldDelimited:
      if (reading_) {
        op(OP_SKIP_BLANKS);
        op(OP_MARK);
        scan(modifier, w, hasWidth, merged ? OP_SCAN_FIELD_MERGED : OP_SCAN_FIELD);
        opWord(OP_TAKE_TEXT, index);
        op(merged ? OP_SKIP_DELIMS : OP_SKIP_DELIM);
        advance(w + (merged ? 2 : 1));
      } else {
        opWords(OP_PUT_TEXT_FIELD, index, w);
        op(OP_PEND_DELIM);
        delimiterPending_ = true;
        advance(w + 2);
      }
      break;
    case kFieldStreamed:
      if (reading_) {
        op(OP_SKIP_BLANKS);
        op(OP_MARK);
        scan(modifier, w, hasWidth, OP_SCAN_WORD);
        opWord(OP_TAKE_TEXT, index);
      } else {
        opWords(OP_PUT_TEXT_FIELD, index, w);
      }
      advance(w);
      break;
    default:
      if (reading_) {
        op(OP_MARK);
        op(OP_TO_END);
        opWord(OP_TAKE_TEXT, index);
      }
      advance(w);
      break;
  }
  return true;
}

}  // namespace tamrix::dataset
