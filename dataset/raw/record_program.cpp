/*
 * Builds record programs as a flat byte vector plus a list of entry offsets, and checks such
 * programs by walking them. begin_entry marks where a program starts, and the emit calls after it
 * append opcodes and operands. Every append goes through reserve, which first detaches storage
 * shared with copies and then enforces the size limit. check_record_program steps from opcode to
 * opcode by the sizes record_operand_bytes gives, so that table must match what is emitted for
 * each opcode.
 */
#include "dataset/raw/record_program.h"

#include <cstring>
#include <string>

#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kInitialCodeBytes = 32;

[[noreturn]] void badProgram(const std::string& what, int32_t offset) {
  throw db_exception::with_whole_text(kErrorInternal,
                                      "record program " + what + " at offset " + std::to_string(offset));
}

// The caller must have checked that both bytes lie in the code. The int16_t cast restores the
// sign: bytes FE FF give 0xFFFE, read as -2.
int32_t wordAt(std::span<const uint8_t> code, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(code[at] | code[at + 1] << 8));
}

}  // namespace

int32_t record_operand_bytes(uint8_t op) {
  switch (op) {
    case OP_LINE:
    case OP_NEXT_LINES:
    case OP_FIND_CHAR:
    case OP_EXPECT_CHAR:
    case OP_PUT_CHAR: return 1;
    case OP_TAB:
    case OP_MOVE:
    case OP_SKIP_TO_NUL:
    case OP_SCAN_FIELD:
    case OP_SCAN_FIELD_MERGED:
    case OP_SCAN_WORD:
    case OP_TAKE_RAW:
    case OP_TAKE_TEXT: return 2;
    case OP_PUT_RAW:
    case OP_PUT_TEXT_FIELD: return 4;
    // Word, byte, word, word: 2 + 1 + 2 + 2.
    case OP_TAKE_INFORMAT: return 7;
    case OP_FIND_TEXT:
    case OP_EXPECT_TEXT:
    case OP_PUT_TEXT: return -1;
    default: return 0;
  }
}

format_program::format_program()
    : code_(std::make_shared<std::vector<uint8_t>>()), entries_(std::make_shared<std::vector<int32_t>>()) {
  code_->reserve(kInitialCodeBytes);
}

void format_program::unshare() {
  if (code_.use_count() > 1) code_ = std::make_shared<std::vector<uint8_t>>(*code_);
  if (entries_.use_count() > 1) entries_ = std::make_shared<std::vector<int32_t>>(*entries_);
}

void format_program::reserve(int32_t more) {
  unshare();
  // Summed in 64 bits so it cannot overflow, and tested before anything is appended, so a refused
  // emit leaves the code as it was.
  if (static_cast<int64_t>(code_->size()) + more > kMostProgramBytes)
    throw db_exception::with_whole_text(kErrorNotSupported, "record program longer than 16777216 bytes");
}

void format_program::begin_entry() {
  unshare();
  entries_->push_back(length());
}

void format_program::emit_byte(uint8_t value) {
  reserve(1);
  code_->push_back(value);
}

void format_program::emit_word(int32_t value) {
  reserve(2);
  // Only the low 16 bits are kept: -1 is stored as FF FF and reads back as -1, but 40000 would
  // read back as -25536.
  const auto word = static_cast<uint16_t>(value);
  code_->push_back(static_cast<uint8_t>(word & 0xFF));
  code_->push_back(static_cast<uint8_t>(word >> 8));
}

void format_program::emit_text(std::string_view text) {
  // A NUL inside the text would end the operand early, and the bytes after it would be taken as
  // opcodes.
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  reserve(static_cast<int32_t>(std::min<size_t>(text.size() + 1, INT32_MAX)));
  code_->insert(code_->end(), text.begin(), text.end());
  code_->push_back(0);
}

void format_program::emit_quoted_text(const char* text, int32_t length, bool doubledQuotes) {
  std::string bytes;
  for (int32_t i = 0; i < length && text[i] != '\0'; ++i) {
    bytes += text[i];
    // Skips the second quote of a pair: a''b gives a'b, and three quotes give two.
    if (doubledQuotes && text[i] == '\'' && i + 1 < length && text[i + 1] == '\'') ++i;
  }
  emit_text(bytes);
}

record_program_shape check_record_program(std::span<const uint8_t> code, std::span<const int32_t> entries) {
  record_program_shape shape;
  if (entries.empty()) badProgram("without an entry", 0);
  const auto size = static_cast<int64_t>(code.size());
  for (const int32_t entry : entries) {
    // An entry equal to the size is refused too, as when begin_entry is followed by no emit.
    if (entry < 0 || entry >= size) badProgram("entry outside the code", entry);
    int64_t at = entry;
    bool ended = false;
    while (at < size) {
      const uint8_t op = code[static_cast<size_t>(at)];
      const int64_t operands = at + 1;
      if (op == OP_END) {
        ended = true;
        break;
      }
      const int32_t bytes = record_operand_bytes(op);
      if (bytes < 0) {
        const void* nul = std::memchr(code.data() + operands, 0, static_cast<size_t>(size - operands));
        if (nul == nullptr) badProgram("text without its end", static_cast<int32_t>(at));
        at = static_cast<const uint8_t*>(nul) - code.data() + 1;
        continue;
      }
      if (operands + bytes > size) badProgram("operand outside the code", static_cast<int32_t>(at));
      switch (op) {
        case OP_TAKE_RAW:
        case OP_TAKE_TEXT:
        case OP_TAKE_INFORMAT:
        case OP_PUT_RAW:
        case OP_PUT_TEXT_FIELD: {
          // All five opcodes put the field index first, so one read serves them.
          const int32_t field = wordAt(code, static_cast<size_t>(operands));
          if (field < 0) badProgram("with a negative field index", static_cast<int32_t>(at));
          shape.highest_field = std::max(shape.highest_field, field);
          break;
        }
        default: break;
      }
      at = operands + bytes;
    }
    if (!ended) badProgram("without its end", entry);
  }
  return shape;
}

}  // namespace tamrix::dataset
