// Transport library bytes through the descriptor readers: each 80-byte
// record is classified, member and NAMESTR headers give their counts, and
// NAMESTRs of both lengths are read from the bytes after a NAMESTR header.
// Oracles: a descriptor that reads writes back to the same bytes, and a
// short number keeps its leading bytes through the IBM word.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "dataset/sas/xport_records.h"
#include "platform/testing/fuzz_support.h"

namespace {

using namespace tamrix::dataset;

void checkNamestrs(std::span<const uint8_t> bytes, int32_t length, int32_t count) {
  for (int32_t i = 0; i < count && bytes.size() >= static_cast<size_t>(length); ++i) {
    SasNamestr n;
    if (decodeSasNamestr(bytes, length, n)) {
      uint8_t again[140];
      encodeSasNamestr(n, length, again);
      if (std::memcmp(again, bytes.data(), static_cast<size_t>(length)) != 0) std::abort();
      if (n.kind < 0 || n.kind > 3) std::abort();
      (void)trimmedXportText(n.nlabel);
    }
    bytes = bytes.subspan(static_cast<size_t>(length));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const std::span<const uint8_t> all(data, size);
  int32_t namestrLength = 140;
  for (size_t at = 0; at + 80 <= size; at += 80) {
    const auto record = all.subspan(at, 80);
    switch (classifyXportRecord(record)) {
      case XportRecordKind::member:
        if (const auto length = xportNamestrLength(record)) namestrLength = *length;
        break;
      case XportRecordKind::namestr:
        if (const auto count = xportVariableCount(record))
          checkNamestrs(all.subspan(at + 80), namestrLength, *count);
        break;
      default:
        (void)parseXportStamp(std::string_view(reinterpret_cast<const char*>(record.data()), 16));
        break;
    }
    const size_t width = 2 + record[0] % 7;
    uint8_t shortNumber[8] = {};
    narrowXportNumber(widenXportNumber(record.first(width)), std::span(shortNumber, width));
    if (std::memcmp(shortNumber, record.data(), width) != 0) std::abort();
  }
  return 0;
}
