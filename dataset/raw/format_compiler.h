#pragma once
// The format statement language of raw files, close to Fortran edit
// descriptors, and its compiler into record programs:
//
//   (I4, 2X, F8.2, A10 / 3W)
//
// Items: data fields A, D, E, F, G, I, IU, L and W with an optional
// modifier (<, = or >), width and decimals; nX and X skips; 'literals';
// slashes to the next line; T, TL and TR columns; repeat counts and nested
// groups. Commas between items are optional. One compile gives the program,
// the table of fields and the columns and lines the program reaches.
//
// Statements come from users and from files, so the compiler bounds what a
// statement may expand to before it emits anything: at most 32767 fields,
// 255 slashes in a row, 32767 lines in a record and 1,048,576 items or
// instructions after repeats, each refused with error 1920.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/raw/record_program.h"

namespace tamrix::dataset {

// Record and field kinds of the layout settings.
inline constexpr int32_t kRecordCrlf = 0;
inline constexpr int32_t kRecordFixed = 1;
inline constexpr int32_t kRecordStreamed = 2;
inline constexpr int32_t kFieldDelimited = 0;
inline constexpr int32_t kFieldFixed = 1;
inline constexpr int32_t kFieldStreamed = 2;
inline constexpr int32_t kFieldUndivided = 3;

// The layout settings that decide what a statement compiles to.
struct format_settings {
  bool binary_file = false;
  int32_t field_type = kFieldDelimited;
  int32_t record_type = kRecordCrlf;
  bool merge_delimiters = false;
  // 1 padded texts, 2 NUL-terminated texts.
  int32_t string_mode = 2;
};

// One field of a statement.
struct format_field {
  // One of A, D, F (also for E and G), I, L, W.
  char letter = 'A';
  // Bit 1: unsigned (IU).
  uint8_t flags = 0;
  int16_t width = 0;
  int16_t decimals = 0;
};

inline constexpr uint8_t kFormatFieldUnsigned = 2;

// Limits of what a statement may expand to.
inline constexpr int32_t kMostFormatFields = 32767;
inline constexpr int32_t kMostSlashRun = 255;
inline constexpr int32_t kMostExpandedItems = 1048576;

// The compiler of a format statement into a record program.
class format_compiler {
 public:
  explicit format_compiler(std::string_view statement) : statement_(statement) {}

  // Compiles the statement as one group in a new program (the frame of
  // OP_READ_RECORD or OP_LINE 0 before it, OP_WRITE_RECORD when writing
  // and OP_END after it). False when the statement is not a well-formed
  // group; the errors of the language (1920, 1921) are raised at once.
  [[nodiscard]] bool compile(const format_settings& settings, bool reading);

  int32_t fields = 0;
  std::vector<format_field> field_table;
  int32_t items = 0;
  int32_t widest_column = 0;
  int32_t last_line = 0;
  format_program program;

 private:
  struct Tally {
    int64_t items = 0;
    int64_t instructions = 0;
    int64_t fields = 0;
    int64_t lines = 0;
  };

  bool group(int32_t depth);
  bool item(int32_t depth);
  bool repeated(int64_t count, int32_t depth);
  bool literal();
  bool slashes();
  bool columnItem();
  bool skipItem();
  bool skipColumns(int64_t count);
  bool dataItem(char letter);

  void op(RecordOp code);
  void opByte(RecordOp code, int32_t value);
  void opWord(RecordOp code, int32_t value);
  void opWords(RecordOp code, int32_t a, int32_t b);
  void opText(RecordOp code, const char* text, int32_t length);
  // The scan of a delimited or streamed field or skip of width n by modifier;
  // without a width given the scan takes the whole field.
  void scan(char modifier, int32_t n, bool widthGiven, RecordOp plain);
  void advance(int64_t columns);
  void noteReach();
  void checkTally() const;

  char peek() const { return at_ < statement_.size() ? statement_[at_] : '\0'; }
  bool atEnd() const { return at_ >= statement_.size(); }
  void skipBlanks();
  // Decimal digits at the read position; false when there are none. Values
  // past 2^31 - 1 stay there.
  bool number(int64_t& value);

  std::string statement_;
  size_t at_ = 0;
  format_settings settings_;
  bool reading_ = true;
  bool firstItem_ = true;
  bool delimiterPending_ = false;
  int64_t column_ = 0;
  int64_t widest_ = 0;
  int64_t line_ = 0;
  // The first pass only counts what the statement expands to.
  bool measuring_ = false;
  Tally tally_;
};

}  // namespace tamrix::dataset
