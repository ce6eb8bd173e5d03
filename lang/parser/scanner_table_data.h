#pragma once
// The generated tables of the statement scanner and parser (built from
// tables/scanner_rules.txt and tables/statement_grammar.y) and the resource
// directory through which the scanner and parser find them by name.

#include <cstdint>
#include <span>
#include <string_view>

namespace tamrix {

extern const unsigned char kScannerTableBytes[];
extern const int kScannerTableByteCount;
extern const unsigned char kTrailingContextSetBytes[];
extern const int kTrailingContextSetCount;
extern const int kTrailingContextSetSize;
extern const unsigned char kParserTableBytes[];
extern const int kParserTableByteCount;

// A table resource by name and type, compared without regard to case
// ("UD_RES_mpLEX" of type "mpLEXTBL", "UD_RES_mpYACC" of type "mpYACCTBL");
// empty when there is none.
std::span<const unsigned char> findTableResource(std::string_view name, std::string_view type);

// Little-endian 16-bit word i of a resource.
inline int16_t resourceWord(std::span<const unsigned char> r, size_t i) {
  return static_cast<int16_t>(static_cast<uint16_t>(r[2 * i] | (r[2 * i + 1] << 8)));
}

}  // namespace tamrix
