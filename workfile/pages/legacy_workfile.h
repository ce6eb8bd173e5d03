#pragma once
// The two workfile forms of the earlier product, read into one regular page
// and written from one: the DOS form, a text header "<stem>.H" beside a data
// file "<stem>.wf" of 4-byte Microsoft Binary Format singles, and the Mac
// form, one big-endian file of IEEE singles. Both hold a page that is
// undated, annual, quarterly or monthly, its sample as observation ranges
// and numeric series only.
//
// Every count a file gives is checked against what the file holds before
// anything is sized from it: a count the file cannot back is error 1710
// (DOS form) or 1709 (Mac form), never a large allocation. The readers fill
// an empty page; on failure the caller deletes the page. Writers replace
// their files only when all of a file was written.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/text/vstring.h"

namespace tamrix {

class workfile;

// "File does not meet Mac Workfile specification" (also a DOS header whose
// periods the page cannot take).
inline constexpr int32_t kMacWorkfileFormError = 1709;
// "File does not meet Brenlock workfile specification".
inline constexpr int32_t kDosWorkfileFormError = 1710;
// A file without the Mac form's leading name, the path in front.
inline constexpr int32_t kNotMacWorkfileError = 1079;

// The MBF word that stands for NA: the MBF form of 1.0e-37.
inline constexpr uint32_t kMbfNA = 0x06081CEAu;
// The single the Mac writer stores for NA.
inline constexpr uint32_t kMacSingleNA = 0x7FC000FFu;

// The MBF single of the word (little-endian in the file): 0 is 0.0, kMbfNA
// is NA, any other word (1 + m / 2^23) * 2^(e - 129) with its sign.
double mbfToDouble(uint32_t word);
// The MBF word of a value: 0.0 gives 0, NA and infinities kMbfNA, values
// too large for the form kMbfNA, too small 0; the mantissa truncated.
uint32_t doubleToMbf(double value);

// Counted text of the Mac form at `at` in `bytes`: a big-endian int16
// length, then that many characters. False (at unchanged) when the length
// is negative or runs past the end.
[[nodiscard]] bool readCountedText(std::string_view bytes, size_t& at, std::string& text);
// Appends the counted form of the text (at most 32767 characters).
void writeCountedText(std::string& out, std::string_view text);

// Makes the empty page a regular page of the observations: periods 1 with
// start year 1 undated 1 .. n, other years annual; 4 quarterly and 12
// monthly from the start period of the start year. Error 1709 for any
// other periods value or a start outside the calendar. True on success.
[[nodiscard]] bool setupFromLegacyHeader(workfile& page, int32_t observations, int32_t periods,
                                         int32_t startYear, int32_t startPeriod);

// Reads the DOS form named by the path (the stem's ".H" and ".wf" files)
// into the empty page, which takes the path as given. True on success.
[[nodiscard]] bool readLegacyDosWorkfile(workfile& page, const vstring& path);
// Writes the page in the DOS form, the header and the data file beside
// each other named after the path's stem.
[[nodiscard]] bool writeLegacyDosWorkfile(workfile& page, const vstring& path);

// Reads the Mac form at the path into the empty page. True on success.
[[nodiscard]] bool readLegacyMacWorkfile(workfile& page, const vstring& path);
// Writes the page in the Mac form at the path.
[[nodiscard]] bool writeLegacyMacWorkfile(workfile& page, const vstring& path);

}  // namespace tamrix
