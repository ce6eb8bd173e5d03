#pragma once
// The compiler of a raw file's record layout: from the file option text a
// table is opened with, it checks every option, fills the settings that
// depend on the file and on each other, asks the guessers for what the
// options leave open, translates foreign format statements, compiles the
// format statement into the record program, types and names the fields,
// and writes back the option text of everything it used.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {
class seekable_stream;
}

namespace tamrix::dataset {

class rawfile_engine;

// Fills the engine's layout, or raises the option, format and type errors
// (1920, 1921, 1923-1926). `reading` is true for a table opened for
// reading; `defaultBinary` is the dataset's kind, used when a table is
// written without ftype. The normalized option text goes to `normalized`
// when it is given.
void compile_file_layout(rawfile_engine& engine, std::string_view optionText, bool reading, bool defaultBinary,
                         std::string* normalized);

// 'A' for text, 'B' for binary, from the first `count` bytes of the stream.
[[nodiscard]] char sniff_file_kind(seekable_stream& stream, int32_t count);

}  // namespace tamrix::dataset
