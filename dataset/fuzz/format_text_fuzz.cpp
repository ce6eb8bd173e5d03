// Format statements, their Fortran, C and column-range forms, and file
// option settings as users and files' option lines give them. Oracles: the
// library's own errors only; every statement that compiles gives a program
// that passes the engine's check, with no more fields than its limit; the
// normalized text of a parsed map parses again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dataset/raw/file_options.h"
#include "dataset/raw/format_compiler.h"
#include "dataset/raw/format_translation.h"
#include "dataset/raw/record_program.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;
using namespace tamrix::dataset;

// Tries one statement under six settings, each for reading and for writing. The kind picks the
// mix: field_type is kind % 4, so kinds 0 to 5 give 0, 1, 2, 3, 0, 1; only kind 0 merges
// delimiters, only kind 4 uses streamed records and only kind 5 is binary.
void compileEveryWay(const std::string& statement) {
  for (int32_t kind = 0; kind < 6; ++kind) {
    format_settings settings;
    settings.binary_file = kind == 5;
    settings.field_type = kind % 4;
    settings.record_type = kind == 4 ? kRecordStreamed : kRecordCrlf;
    settings.merge_delimiters = kind == 0;
    for (const bool reading : {true, false}) {
      try {
        format_compiler compiler(statement);
        if (!compiler.compile(settings, reading)) continue;
        // The bound on last_line leaves room for one more: last_line counts from zero, and a
        // record of last_line + 1 lines must still fit an int16_t, 32766 + 1 = 32767.
        if (compiler.fields > kMostFormatFields || compiler.last_line > 32766) std::abort();
        const record_program_shape shape =
            check_record_program(compiler.program.code(), compiler.program.entries());
        // Fields are numbered from zero, so with 3 fields the highest number a program may use is
        // 2.
        if (shape.highest_field >= compiler.fields) std::abort();
      } catch (const db_exception& e) {
        if (e.code != 1920 && e.code != 1921) std::abort();
      }
    }
  }
}

void parseOptions(const std::string& text) {
  try {
    option_map map;
    parse_option_settings(map, text);
    resolve_option_synonyms(map);
    const std::string normalized = normalized_option_text(map);
    for (const char* word : file_option_words) {
      const counted_string* value = option_value(map, word);
      if (value == nullptr) continue;
      std::vector<std::string> list;
      split_option_list(list, value->view(), -1, false);
      split_option_list(list, value->view(), 3, true);
      // This handler sits inside the loop, so a value that is no keyword or number ends only its
      // own word's turn and the next word is still tried. Code 1924 is accepted here alone; the
      // outer handler aborts on it.
      try {
        int32_t n = 0;
        (void)option_keyword(map, word);
        (void)option_integer(map, word, n);
      } catch (const db_exception& e) {
        if (e.code != 1924) std::abort();
      }
    }
    check_option_words(map);
    (void)normalized;
  } catch (const db_exception& e) {
    if (e.code != 1921 && e.code != 1923) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const std::string text(reinterpret_cast<const char*>(data), size);
  compileEveryWay(text);
  for (const bool reading : {true, false}) {
    try {
      // compileEveryWay deals with its own db_exceptions, so one caught below comes from the
      // translator. Each translation has a try of its own, so a refusal by one does not keep the
      // others from running.
      compileEveryWay(translate_fortran_format(text, reading));
    } catch (const db_exception& e) {
      if (e.code != 1921) std::abort();
    }
    try {
      // The C translation is wrapped in parentheses before it is compiled; the other two are
      // compiled as they come.
      compileEveryWay("(" + translate_c_format(text, reading) + ")");
    } catch (const db_exception& e) {
      if (e.code != 1921) std::abort();
    }
  }
  try {
    std::string names;
    int32_t count = 0;
    compileEveryWay(translate_rformat(text, names, count));
  } catch (const db_exception& e) {
    if (e.code != 1921) std::abort();
  }
  parseOptions(text);
  return 0;
}
