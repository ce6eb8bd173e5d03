// The readers of the X12 program's saved tables, spectra and error file
// over any bytes: a table or spectrum is either refused or read whole, and
// the error file's listing never holds more lines than the file.
//
// Input: byte 0 chooses the number of table values, the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "analysis/seasonal/x12_results.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  if (size == 0) return 0;
  const int32_t wanted = data[0] & 0x7f;
  const int32_t extra = (data[0] & 0x80) != 0 ? 12 : 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<double> values;
  if (readX12Table(text, wanted, extra, values) == X12ReadStatus::ok &&
      (values.size() < static_cast<size_t>(wanted) || values.size() > static_cast<size_t>(wanted + extra))) {
    std::abort();
  }
  std::vector<double> first, second;
  if (readX12Spectrum(text, first, second) == X12ReadStatus::ok &&
      (first.size() != kX12SpectrumColumns || second.size() != kX12SpectrumColumns)) {
    std::abort();
  }
  const X12ErrorReport report = readX12ErrorFile(text);
  size_t shown = 0;
  for (char c : report.listingText) shown += c == '\n' ? 1 : 0;
  if (shown > splitLines(text).size() + 1) std::abort();
  return 0;
}
