#pragma once
// The header of an object's record chain: the record format (3 when written
// by this library) and a 0xFF byte, the 15-byte object name as in its key,
// the kind byte, a description string and the stamp of the last write. A
// record whose second byte is not 0xFF was written without the two leading
// bytes (format 0): its name starts at data offset 0.
//
// The bodies that follow by kind: a series (kind 2) has a remark string,
// the frequency code, the first and last period numbers, a byte 8 and the
// observations as doubles; a matrix (4) uint16 rows and columns, then the
// values row by row; a list (12) one string; a structure (28) a uint16 item
// count (4 per field) and per field a 16-byte name item, a text string, a
// 3-digit short number and a flag byte; a document (any other kind) a
// uint16 field count and the field strings.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/dbvault32/directory_node.h"

namespace tamrix::bank {

class ChainReader;
class ChainWriter;

inline constexpr int32_t kRecordFormat = 3;
inline constexpr int32_t kKindSeries = 2;
inline constexpr int32_t kKindMatrix = 4;
inline constexpr int32_t kKindList = 12;
inline constexpr int32_t kKindStructure = 28;

struct RecordHeader {
  int32_t format = 0;
  std::array<uint8_t, kNameSize> name{};
  int32_t kind = 0;
  std::string description;
  int32_t stamp = 0;
};

void writeRecordHeader(ChainWriter& writer, const uint8_t* name, int32_t kind, std::string_view description,
                       int32_t stamp);
// Reads the header and takes the reader's error.
[[nodiscard]] int32_t readRecordHeader(ChainReader& reader, RecordHeader& header);
// 1310 for a record body this library must not read or rewrite.
[[nodiscard]] inline int32_t recordFormatStatus(int32_t format) { return format > kRecordFormat ? 1310 : 0; }

}  // namespace tamrix::bank
