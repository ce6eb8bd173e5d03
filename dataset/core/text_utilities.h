#pragma once
// Small text services the dataset formats share: names and paths as counted
// strings, tab expansion, wide text brought into the code page, and the
// host's temporary folder. Each builder returns a new string and leaves its
// source as it is.

#include <cstdint>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix::dataset {

// The text in the program's code page; characters it lacks become "?".
counted_string fromWideText(std::u16string_view text);
// The string set to the C text up to its first NUL, at most n characters;
// returns the count.
int32_t assignPrefix(counted_string& s, const char* text, int32_t n);

// Paths inside zip packages and of providers separate with "/" only.
// The text up to and including its last "/"; empty without one.
counted_string pathUpToLastSlash(const counted_string& s);
// The text after its last "/"; the whole text without one.
counted_string afterLastSlash(const counted_string& s);
// The text before its last "."; the whole text without one.
counted_string withoutExtension(const counted_string& s);
// The text from its last "." on, the dot included; the whole text without one.
counted_string extension(const counted_string& s);
// The text before its last "\" or "/"; empty without one (or with one first).
counted_string directoryOf(const counted_string& s);
// Each tab replaced by blanks up to the next column that is a multiple of
// the width (columns counted over the output from 0).
counted_string expandTabs(const counted_string& s, int32_t tabWidth);

// The texts other programs write for a number that is no finite number: the
// not-a-number and infinity spellings of C, R, pandas and older Windows
// runtimes ("NaN", "-inf", "Infinity", "1.#INF", "-1.#IND", "-nan(ind)"), in
// any case, with a sign or without. A numeric column reads them as missing
// values.
[[nodiscard]] bool isNonFiniteNumberText(std::string_view text);
// The texts that stand for a missing value in a column of numbers or dates,
// whatever writer made the file: those above, ".", "NA", "N/A", "#N/A" and
// "NULL" (blanks around them allowed). They never make a column text.
[[nodiscard]] bool isMissingValueMarkerText(std::string_view text);

// The folder for temporary files, NUL-terminated in the buffer: the host's
// answer to "GETTEMPDIR", else $TMPDIR, else "/tmp". False when none fits.
bool queryTempDirectory(char* buffer, int32_t capacity);

}  // namespace tamrix::dataset
