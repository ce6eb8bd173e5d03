/*
 * Walks a buffer of gzip members and appends their decompressed bytes to one result. For each
 * member decode() has skipHeader() find the compressed data, inflates it in small steps, then
 * checks the CRC-32 in the trailer and moves on to what follows. The result is built in a local
 * vector and given to the caller at each exit, so how much survives depends on the way the loop
 * ends.
 */
#include "platform/net/gzip_memory_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tamrix::platform::net {
namespace {

// Bounds both the input slice and the output of one inflate step, so the counts fit zlib's uInt
// even for a very large body.
constexpr size_t kWindow = 16384;

// The caller makes sure four bytes are there. 78 56 34 12 gives 0x12345678.
uint32_t littleEndian32(std::span<const uint8_t> in, size_t at) {
  return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
         static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

// A zlib stream for raw inflate, ended with the object.
struct RawInflate {
  z_stream stream{};
  bool ready = false;
  // A negative window size means raw deflate data; the gzip header and trailer are handled by the
  // decoder itself.
  RawInflate() { ready = inflateInit2(&stream, -15) == Z_OK; }
  ~RawInflate() {
    if (ready) inflateEnd(&stream);
  }
  RawInflate(const RawInflate&) = delete;
  RawInflate& operator=(const RawInflate&) = delete;
};

}  // namespace

size_t GzipMemoryDecoder::skipHeader(std::span<const uint8_t> in, size_t at) const {
  // Magic, method, flags, time (4), extra flags, OS.
  if (in.size() - at < 10) return 0;
  const uint8_t flags = in[at + 3];
  // Method 8 is deflate; 32 and above are reserved flag bits.
  if (in[at + 2] != 8 || flags >= 32) return 0;
  size_t p = at + 10;
  if ((flags & 4) != 0) {
    if (in.size() - p < 2) return 0;
    // The extra field's length is little-endian: 06 00 skips six bytes.
    const size_t n = static_cast<size_t>(in[p]) | static_cast<size_t>(in[p + 1]) << 8;
    p += 2;
    if (in.size() - p < n) return 0;
    p += n;
  }
  // The file name (8) comes before the comment (16), each ended by a zero byte that must be
  // present.
  for (const uint8_t text : {uint8_t{8}, uint8_t{16}}) {
    if ((flags & text) == 0) continue;
    while (p < in.size() && in[p] != 0) ++p;
    if (p >= in.size()) return 0;
    ++p;
  }
  if ((flags & 2) != 0) {
    if (in.size() - p < 2) return 0;
    p += 2;
  }
  return p;
}

GzipMemoryDecoder::Outcome GzipMemoryDecoder::decode(std::span<const uint8_t> in, std::vector<char>& output,
                                                     size_t limit) {
  std::vector<char> out;
  out.reserve(std::min(in.size(), limit));
  size_t at = 0;
  bool first = true;
  while (at < in.size()) {
    if (in.size() - at < 2 || in[at] != 0x1F || in[at + 1] != 0x8B) {
      // Input that does not begin as gzip gives kDone with empty output, so ask looksLikeGzip()
      // first.
      if (first) break;
      // Trailing bytes that are no member: copied as they stand.
      if (out.size() + (in.size() - at) > limit) {
        output.clear();
        return Outcome::kTooLarge;
      }
      out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
      break;
    }
    const size_t data = skipHeader(in, at);
    if (data == 0) {
      output = std::move(out);
      return Outcome::kDataError;
    }
    first = false;
    RawInflate z;
    if (!z.ready) {
      output = std::move(out);
      return Outcome::kDataError;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    const size_t memberStart = out.size();
    size_t p = data;
    int result = Z_OK;
    char step[kWindow];
    while (result != Z_STREAM_END) {
      if (z.stream.avail_in == 0) {
        // Input ran out before the stream ended; the check after the loop reports it as damaged.
        if (p >= in.size()) break;
        const size_t take = std::min(kWindow, in.size() - p);
        z.stream.next_in = const_cast<Bytef*>(in.data() + p);
        z.stream.avail_in = static_cast<uInt>(take);
        p += take;
      }
      z.stream.next_out = reinterpret_cast<Bytef*>(step);
      z.stream.avail_out = kWindow;
      result = inflate(&z.stream, Z_NO_FLUSH);
      // Z_BUF_ERROR only says that no progress was possible, and more input may cure it.
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) break;
      const size_t made = kWindow - z.stream.avail_out;
      // Checked before appending, so the result never passes the limit.
      if (out.size() + made > limit) {
        output.clear();
        return Outcome::kTooLarge;
      }
      out.insert(out.end(), step, step + made);
      if (result == Z_BUF_ERROR && made == 0 && z.stream.avail_in == 0 && p >= in.size()) break;
    }
    if (result != Z_STREAM_END) {
      // Bytes already inflated from this member stay, unlike after a CRC mismatch.
      output = std::move(out);
      return Outcome::kDataError;
    }
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + memberStart),
                static_cast<uInt>(out.size() - memberStart));
    // The trailer follows the compressed data that zlib did not use.
    const size_t trailer = p - z.stream.avail_in;
    // p counts the bytes handed to zlib: at 500 with 20 unused, the trailer starts at 480.
    if (in.size() - trailer < 8 || littleEndian32(in, trailer) != static_cast<uint32_t>(crc)) {
      // The damaged member's bytes cannot be trusted: only those before it stay.
      out.resize(memberStart);
      output = std::move(out);
      return Outcome::kDataError;
    }
    // Four bytes of CRC and four of length; the next member would start here.
    at = trailer + 8;
  }
  output = std::move(out);
  return Outcome::kDone;
}

}  // namespace tamrix::platform::net
