#pragma once
// Readers of what the outside X12 program writes back: a saved table (two
// header lines, then a date code and a value per line), a spectrum (two
// header lines, then 61 lines of a date code and two values) and the error
// file, whose lines from the third on go into the listing and fail the run
// when one begins with "ERROR:".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

enum class X12ReadStatus { ok, endOfFile };

// Reads `wanted` values, then up to `extra` more while the file has them
// (the forecasts appended to a table).
X12ReadStatus readX12Table(std::string_view text, int32_t wanted, int32_t extra, std::vector<double>& values);

inline constexpr int32_t kX12SpectrumColumns = 61;
// The two rows of the spectrum, each of 61 values.
X12ReadStatus readX12Spectrum(std::string_view text, std::vector<double>& first, std::vector<double>& second);

struct X12ErrorReport {
  bool failed = false;
  // What the listing receives: the error file's lines past its two header
  // lines and one more line end, each line ending with "\n"; empty for an
  // error file without a non-blank line.
  std::string listingText;
};
X12ErrorReport readX12ErrorFile(std::string_view text);

// The lines of a text (CR LF or LF ends), without their line ends.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace tamrix
