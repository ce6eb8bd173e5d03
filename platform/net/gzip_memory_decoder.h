#pragma once
// Bodies of web answers in the gzip file format, decoded in memory: one
// member or several in a row, each checked against its CRC-32. Bytes after
// a member that are not another member are kept as they stand, so a body
// that merely begins like gzip loses nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tamrix::platform::net {

class GzipMemoryDecoder {
 public:
  enum class Outcome {
    kDone,        // every member decoded (and any trailing bytes copied)
    kDataError,   // a damaged member: what came before it is kept
    kTooLarge,    // the output would pass the limit: nothing is kept
  };

  // Decodes `input` into `output` (replaced), giving up once the output
  // would pass `limit` bytes.
  Outcome decode(std::span<const uint8_t> input, std::vector<char>& output, size_t limit);

  // Whether a body is decoded at all: two bytes or more, starting 1F 8B.
  static bool looksLikeGzip(std::span<const uint8_t> body) {
    return body.size() >= 2 && body[0] == 0x1F && body[1] == 0x8B;
  }

 private:
  // Where the member's compressed data starts, or 0 when its header is bad
  // or cut short.
  size_t skipHeader(std::span<const uint8_t> input, size_t at) const;
};

}  // namespace tamrix::platform::net
