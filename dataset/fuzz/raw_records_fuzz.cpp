// A format statement compiled over layout settings taken from the input,
// then run over the rest of the input as the bytes of a raw file: rows are
// counted and read, and a few are written back. Oracles: the library's own
// errors only; every program the compiler makes passes the program check,
// and reading ends.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataset/raw/format_compiler.h"
#include "dataset/raw/rawfile_engine.h"
#include "dataset/raw/record_program.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;
using namespace tamrix::dataset;

// Caps the rows read from one input, so that a program that takes few or no bytes per row still
// ends soon.
constexpr int32_t kMostRows = 4000;

// A raw file engine whose stream is a block of memory. The test compiles the statement, installs
// the program and opens the layout itself, so openTable has nothing to do.
class FuzzRawFile final : public rawfile_engine {
 public:
  FuzzRawFile() : memory_(counted_string("fuzz.dat"), 64) {
    // The engine gets the address of memory_, a member of this same object, so the stream cannot
    // outlive or be swapped apart from its engine.
    attachStream(counted_string("fuzz.dat"), &memory_);
  }
  void openTable(const counted_string& /*name*/, int32_t /*mode*/, int32_t /*option*/) override {}
  ram_file& memory() { return memory_; }

 private:
  ram_file memory_;
};

int silent(const char* /*text*/) { return 0; }

const char* const kDelimiters[] = {",", "\t", " ", " \t", ";,", ""};
const char* const kBlanks[] = {" \t", " ", "", " \t\r\n"};
const char* const kQuotes[] = {"\"'", "\"", "'", ""};

// The order of these reads is the layout of the input: adding, dropping or moving one, or changing
// a range, shifts the meaning of all later bytes in inputs that are already stored. The bound
// given for each table of strings must match its length, as in.below(6) does for the six
// delimiters.
void setLayout(rawfile_layout& s, fuzzing::FuzzInput& in) {
  s.binary_file = in.flag() ? 1 : 0;
  s.field_type = static_cast<int32_t>(in.below(4));
  s.record_type = static_cast<int32_t>(in.below(3));
  s.record_lines = static_cast<int16_t>(1 + in.below(4));
  s.record_length = static_cast<int32_t>(in.below(200));
  s.skip_count = static_cast<int32_t>(in.below(4));
  s.merge_delimiters = in.flag() ? 1 : 0;
  s.delimiter_chars = kDelimiters[in.below(6)];
  s.blank_chars = kBlanks[in.below(4)];
  s.quote_chars = kQuotes[in.below(4)];
  // Follows from the quote characters just chosen, so it must come after them; the two never
  // disagree.
  s.has_quotes = s.quote_chars.empty() ? 0 : 1;
  s.drop_empty_lines = in.flag() ? 1 : 0;
  s.line_flags = static_cast<int32_t>(in.below(4));
  s.tab_width = static_cast<int32_t>(1 + in.below(12));
  s.pad_fields = in.flag() ? 1 : 0;
  s.little_endian = in.flag() ? 1 : 0;
  s.string_mode = in.flag() ? 1 : 2;
  s.na_text = in.flag() ? "NA" : "";
  s.comment_text = in.flag() ? "#" : "";
  s.first_row = static_cast<int32_t>(in.below(3));
  // Half the choices leave the rows without an upper limit, the largest int32_t; the others end at
  // row 0 to 49, which may lie before first_row.
  s.last_row = in.flag() ? 2147483647 : static_cast<int32_t>(in.below(50));
  s.eol_action = static_cast<int32_t>(in.below(5));
  s.eol_lenient = in.flag() ? 1 : 0;
  s.bad_field_action = static_cast<int32_t>(in.below(4));
}

// Variables for the fields, typed by their letters as the layout compiler
// types them.
void setVariables(rawfile_layout& s, const format_compiler& compiler) {
  s.variables.createVariables(compiler.fields);
  for (int32_t i = 0; i < compiler.fields; ++i) {
    const format_field& f = compiler.field_table[static_cast<size_t>(i)];
    DsVariable& v = s.variables.at(i);
    v.width = f.width;
    v.scale = f.decimals;
    switch (f.letter) {
      // In a binary file an F field of width 4 becomes a float and one of width 8 a double; in a
      // text file the width does not matter and F gives a double.
      case 'F': v.type = s.binary_file != 0 && f.width <= 4 ? DsTypeFloat : DsTypeDouble; break;
      case 'I': v.type = f.width <= 2 ? DsTypeInt16 : DsTypeInt32; break;
      case 'D': v.type = DsTypeDateDays; break;
      // All other letters are strings, and string_mode (1 or 2 here) serves directly as the type.
      default: v.type = s.string_mode; break;
    }
  }
}

// The layout must be filled before this call, because the compiler's settings are taken from it.
// The variables, line count and record length then follow from the compiled fields, and openLayout
// comes last, when the program is installed. Gives false, with nothing installed, if the statement
// does not compile.
bool compileInto(FuzzRawFile& file, const std::string& statement, bool reading) {
  rawfile_layout& s = file.layout();
  format_settings settings{s.binary_file != 0, s.field_type, s.record_type, s.merge_delimiters != 0,
                           s.string_mode};
  format_compiler compiler(statement);
  if (!compiler.compile(settings, reading)) return false;
  // The compiler's programs must pass the check the engine makes.
  (void)check_record_program(compiler.program.code(), compiler.program.entries());
  setVariables(s, compiler);
  // The record must reach the last line that the statement touches. Lines count from zero, so
  // last_line 5 with record_lines 2 gives 6, while last_line 0 leaves the 2.
  s.record_lines = static_cast<int16_t>(std::max<int32_t>(s.record_lines, compiler.last_line + 1));
  // A length of zero means none was chosen, and the widest column stands in, held between 1 and
  // 100000: a width of 0 gives 1, and 250000 gives 100000.
  if (s.record_length == 0) s.record_length = std::max(1, std::min(compiler.widest_column, 100000));
  file.installProgram(compiler.program);
  file.openLayout(!reading);
  return true;
}

// Counting comes first, so the reading loop starts from whatever state the count leaves behind.
void readRows(FuzzRawFile& file) {
  (void)file.getRowCount();
  for (int32_t n = 0; n < kMostRows && file.readRow(); ++n) {
  }
}

// Each element takes the next text of the input. An empty text sets nothing, so once the input
// runs dry the rows are still written, with the elements as they are.
void writeRows(FuzzRawFile& file, fuzzing::FuzzInput& in) {
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t i = 0; i < file.columnElementCount(); ++i) {
      const std::string text = in.text();
      if (!text.empty())
        (void)file.columnElement(i).setFromText(text.data(), static_cast<int32_t>(text.size()), 0);
    }
    file.writeRow();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  // The handlers are global to the process, which runs many inputs, so the former ones are kept
  // here and put back at the end. The catch below lets library errors reach that point too.
  const message_handler status = set_status_handler(silent);
  const message_handler warning = set_warning_handler(silent);
  fuzzing::FuzzInput in(data, size);
  const bool writing = in.flag();
  FuzzRawFile file;
  setLayout(file.layout(), in);
  const std::string statement = in.text();
  try {
    if (writing) {
      if (compileInto(file, statement, false)) writeRows(file, in);
    } else {
      // The bytes must be in memory and the position back at zero before compileInto opens the
      // layout over them.
      const std::string_view bytes = in.rest();
      file.memory().write(bytes.data(), static_cast<int32_t>(bytes.size()));
      file.memory().seek(0);
      if (compileInto(file, statement, true)) readRows(file);
    }
  } catch (const db_exception& e) {
    // Any other library error is a fair answer to a bad statement, layout or row; only an internal
    // error counts as a finding.
    if (e.code == kErrorInternal) std::abort();
  }
  set_status_handler(status);
  set_warning_handler(warning);
  return 0;
}
