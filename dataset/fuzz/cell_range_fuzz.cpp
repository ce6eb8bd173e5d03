// Texts through the A1 reference parser and the setters and steps of a
// cell range. Oracles: a range that parses writes a text that parses back
// to the same range; every written text fits its buffer and ends in NUL.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/testing/fuzz_support.h"
#include "runtime/text/cell_range.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::FuzzInput input(data, size);
  const uint32_t limit = input.flag() ? 65536 : 1048576;
  const std::string reference = input.text();
  const std::string cell = input.text();
  tamrix::CellRange range;
  if (range.parse(reference.c_str())) {
    char text[tamrix::kQualifiedRangeCapacity];
    const int32_t n = range.toText(text, sizeof text);
    if (n < 0 || static_cast<size_t>(n) != std::strlen(text)) std::abort();
    // Ordinary sheet names read back as they were written.
    bool ordinary = true;
    for (const char* p = range.sheet; *p != '\0'; ++p)
      ordinary =
          ordinary && (std::isalnum(static_cast<unsigned char>(*p)) || std::strchr(" _.,!", *p) != nullptr);
    tamrix::CellRange back;
    if (ordinary && (!back.parse(text) || !back.equals(range))) std::abort();
  } else if (range.isValid() || range.text[0] != '\0') {
    std::abort();
  }
  (void)range.setStartCell(cell.c_str());
  (void)range.setEndCell(cell.c_str());
  while (!input.empty()) {
    const uint8_t step = input.byte();
    if ((step & 0x80) != 0)
      (void)range.stepEnd(step & 7, static_cast<int32_t>(limit));
    else
      (void)range.stepStart(step & 7, static_cast<int32_t>(limit));
    if (std::strlen(range.text) >= sizeof range.text) std::abort();
  }
  return 0;
}
