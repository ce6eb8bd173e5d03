#pragma once
// The byte code that reads and writes the records of raw files: the
// instruction set the interpreter of rawfile_engine runs, and the builder
// in which the format compiler and the SAS program reader emit programs.
//
// An instruction is one opcode byte and its operands: a byte, a 16-bit word
// (low byte first, taken as signed) or a NUL-terminated text inside the
// code. A program is a run of instructions from one entry offset to its
// OP_END; a row runs the programs of all entries in order.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tamrix::dataset {

enum RecordOp : uint8_t {
  OP_LINE = 1,                // byte: line n of the record
  OP_NEXT_LINES = 2,          // signed byte: n lines on
  OP_COLUMN_ZERO = 3,         // -
  OP_TAB = 4,                 // word: to column c
  OP_MOVE = 5,                // word: d columns on (or back)
  OP_SKIP_TO_NUL = 6,         // word: past a NUL within n bytes
  OP_TO_END = 7,              // -
  OP_FIND_CHAR = 8,           // byte
  OP_FIND_TEXT = 9,           // text
  OP_SCAN_FIELD = 10,         // word: field of at most n bytes up to a delimiter
  OP_SCAN_FIELD_MERGED = 11,  // word: the same where two delimiters end it
  OP_SCAN_WORD = 12,          // word: up to a blank, at most n bytes
  OP_SKIP_DELIM = 13,         // -
  OP_SKIP_DELIMS = 14,        // -
  OP_SKIP_BLANKS = 15,        // -
  OP_EXPECT_CHAR = 16,        // byte
  OP_EXPECT_TEXT = 17,        // text
  OP_PUT_CHAR = 18,           // byte
  OP_PUT_TEXT = 19,           // text
  OP_PEND_DELIM = 20,         // -
  OP_MARK = 21,               // -
  OP_TAKE_RAW = 22,           // word: field index
  OP_TAKE_TEXT = 23,          // word: field index
  OP_TAKE_INFORMAT = 24,      // word field index, byte informat code, word width, word decimals
  OP_PUT_RAW = 25,            // word field index, word width
  OP_PUT_TEXT_FIELD = 26,     // word field index, word width
  OP_READ_RECORD = 27,        // -
  OP_WRITE_RECORD = 28,       // -
  OP_HOLD_RECORD = 29,        // -
  OP_END = 30,                // -
};

inline constexpr int32_t kLastRecordOp = OP_END;

// The width operand of a scan that takes the whole field, however long: an
// item written without a width reads what its delimiters hold.
inline constexpr int32_t kScanWholeField = -1;

// The longest program a builder makes: far beyond any layout of a real file,
// and it keeps offsets and lengths well inside 32 bits.
inline constexpr int32_t kMostProgramBytes = 16 * 1024 * 1024;

// A program being built, and when done the program an engine runs. Copies
// share the code and the entries; emitting into a shared copy makes its
// own first, so a program handed to an engine never changes under it.
class format_program {
 public:
  format_program();

  // Starts a program at the current end of the code.
  void begin_entry();
  void emit_byte(uint8_t value);
  void emit_count(uint8_t value) { emit_byte(value); }
  // A 16-bit value, low byte first.
  void emit_word(int32_t value);
  // The text's bytes up to its first NUL, then a NUL.
  void emit_text(std::string_view text);
  // At most `length` bytes of the text, stopping at a NUL, each doubled
  // single quote made one when `doubledQuotes`, then a NUL.
  void emit_quoted_text(const char* text, int32_t length, bool doubledQuotes);

  int32_t length() const { return static_cast<int32_t>(code_->size()); }
  std::span<const uint8_t> code() const { return *code_; }
  std::span<const int32_t> entries() const { return *entries_; }
  std::shared_ptr<const std::vector<uint8_t>> shared_code() const { return code_; }
  std::shared_ptr<const std::vector<int32_t>> shared_entries() const { return entries_; }

 private:
  void unshare();
  // 1920 when the code would pass kMostProgramBytes.
  void reserve(int32_t more);

  std::shared_ptr<std::vector<uint8_t>> code_;
  std::shared_ptr<std::vector<int32_t>> entries_;
};

// What a program asks of the row it runs on, found by checking it.
struct record_program_shape {
  // The highest field index an instruction names, -1 when none does.
  int32_t highest_field = -1;
};

// Checks that every entry lies in the code, that every instruction's
// operands do, that texts end inside it and that each entry's instructions
// reach an OP_END; answers the shape, or raises 908 naming what is wrong.
record_program_shape check_record_program(std::span<const uint8_t> code, std::span<const int32_t> entries);

// The operand bytes that follow an opcode, -1 for a text operand, 0 for
// opcodes outside the set (which the interpreter skips as one byte).
int32_t record_operand_bytes(uint8_t op);

}  // namespace tamrix::dataset
