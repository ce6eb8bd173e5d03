// The readers of the X11 program's table file and listing over any bytes:
// the table reader either refuses the text or gives exactly the values the
// layout asks for, and the listing keeps one line per line of the text.
//
// Input: byte 0 chooses the layout (first period, sample length, with or
// without factors, monthly or quarterly), the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/seasonal/x11_results.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  X11TableLayout layout;
  layout.cycle = (choice & 1) != 0 ? 4 : 12;
  layout.firstPeriod = 1 + (choice >> 1) % layout.cycle;
  layout.observations = 1 + (choice >> 4);
  layout.lastPeriod = (layout.firstPeriod - 1 + layout.observations - 1) % layout.cycle + 1;
  layout.withFactors = (choice & 8) != 0;
  X11Tables tables;
  if (readX11Tables(text, layout, tables) == X11ReadStatus::ok) {
    if (tables.adjusted.size() != static_cast<size_t>(layout.observations)) std::abort();
    if (layout.withFactors && tables.forecasts.size() != static_cast<size_t>(layout.cycle)) std::abort();
  }
  size_t lines = 0;
  for (size_t at = 0; at < text.size(); ++lines) {
    const size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  if (fillX11ListingYears(text, 1990 + choice, 2000 + choice, (choice & 2) != 0).size() != lines)
    std::abort();
  return 0;
}
