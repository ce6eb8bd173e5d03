/*
 * Finds one block of critical-value coefficients in a fixed-layout binary file and unpacks it. The
 * three keys n, s and d become a block number, the offset table turns that into a byte position,
 * and the parser copies the numbers out. The reader loads the file into memory and hands the bytes
 * to the parser, which can therefore also run on bytes from elsewhere. Failures are reported
 * through the thread error together with -1, and the block's contents are to be used only after a
 * result of 0.
 */
#include "stats/unitroot/critical_value_table.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr char kFileName[] = "urctab.bin";

// Entry b is the number of columns before block b, so a block's width is the next entry less its
// own: 4 for block 0, 5 for block 2. The extra last entry gives the final block a width too.
constexpr int32_t kColumnOffsets[kCriticalValueBlocks + 1] = {
    0,   4,   8,   13,  18,  22,  26,  31,  36,  40,  44,  49,  54,  59,  64,  69,  74,  78,  82,  86,
    91,  96,  101, 106, 111, 116, 120, 125, 129, 134, 139, 144, 149, 153, 158, 163, 168, 173, 178, 183,
    188, 192, 196, 200, 205, 210, 215, 220, 225, 230, 235, 240, 245, 250, 255, 260, 265, 269, 273, 277,
    281, 286, 291, 296, 301, 305, 309, 313, 318, 323, 328, 333, 338, 342, 346, 350, 355, 360, 365, 370,
    375, 379, 383, 387, 391, 396, 401, 406, 411, 415, 419, 423, 427, 432, 437, 442, 447};

constexpr size_t kHeaderBytes = 16 * kCriticalValueRows;
constexpr size_t kColumnBytes = 8 * kCriticalValueRows;

int32_t blockIndex(int32_t n, int32_t s, int32_t d) {
  if (n < 1 || n > 12 || s < 1 || s > 2 || d < 1 || d > 4) return -1;
  // The last key varies fastest: n = 2, s = 1, d = 3 gives 8 + 0 + 2 = 10. The largest keys give
  // 95.
  return 8 * (n - 1) + 4 * (s - 1) + (d - 1);
}

int32_t readInt32(const unsigned char* p) {
  // Building the value from bytes, lowest first, gives the same result on any machine; the
  // unsigned type keeps the shift by 24 from overflowing.
  const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return static_cast<int32_t>(v);
}

double readDouble(const unsigned char* p) {
  uint64_t v = 0;
  for (int32_t i = 7; i >= 0; --i) v = v << 8 | p[i];
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

void damaged(const std::string& fileName) {
  threadErrorSetWithTexts(errorcode::kReadingFile, vstring(fileName.c_str()), vstring());
}

}  // namespace

int32_t criticalValueColumnOffset(int32_t block) {
  return block >= 0 && block <= kCriticalValueBlocks ? kColumnOffsets[block] : -1;
}

int32_t criticalValueCoefficientCount(int32_t modelCode) { return modelCode == 2 || modelCode == 4 ? 3 : 4; }

int64_t criticalValueBlockOffset(int32_t n, int32_t s, int32_t d) {
  const int32_t b = blockIndex(n, s, d);
  if (b < 0) return -1;
  // Every earlier block adds 16 bytes of integers besides its columns. For n = 1, s = 1, d = 3
  // that is 32 bytes and 8 columns past the header.
  return static_cast<int64_t>(kHeaderBytes) + 16 * b + static_cast<int64_t>(kColumnBytes) * kColumnOffsets[b];
}

int32_t parseCriticalValueTable(const unsigned char* bytes, size_t size, const std::string& fileName, int32_t n,
                                int32_t s, int32_t d, CriticalValueBlock& block) {
  const int32_t b = blockIndex(n, s, d);
  if (b < 0) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("input error!"));
    return -1;
  }
  // A short or padded file would give p-values from the wrong numbers.
  if (bytes == nullptr || size != kCriticalValueFileSize) {
    damaged(fileName);
    return -1;
  }
  // The two leading columns are stored once for the whole file and copied into each block that is
  // read.
  for (int32_t i = 0; i < kCriticalValueRows; ++i) {
    block.firstColumn[i] = readDouble(bytes + 16 * i);
    block.secondColumn[i] = readDouble(bytes + 16 * i + 8);
  }
  const unsigned char* p = bytes + criticalValueBlockOffset(n, s, d);
  block.header1 = readInt32(p);
  block.header2 = readInt32(p + 4);
  block.modelCode = readInt32(p + 8);
  block.minSampleSize = readInt32(p + 12);
  const int32_t m = criticalValueCoefficientCount(block.modelCode);
  // The block's columns are fixed by the offset table; a model code that
  // claims another width is a damaged block.
  if (m + 1 != kColumnOffsets[b + 1] - kColumnOffsets[b]) {
    damaged(fileName);
    return -1;
  }
  p += 16;
  for (int32_t r = 0; r < kCriticalValueRows; ++r) {
    // Rows are packed m values apart, 3 or 4 depending on the model code, so whoever reads the
    // coefficients must use the same width.
    for (int32_t j = 0; j < m; ++j) block.coefficients[r * m + j] = readDouble(p + 8 * j);
    block.extra[r] = readDouble(p + 8 * m);
    p += 8 * (m + 1);
  }
  return 0;
}

bool openProgramDataFile(const std::string& fileName, std::ifstream& in, std::string& fullPath) {
  const std::string& folder = globalSettings().programFolder;
  // The path is filled in even when opening fails, because the caller's error text shows it.
  fullPath = folder.empty() ? fileName : (folder.back() == '/' ? folder + fileName : folder + "/" + fileName);
  in.open(fullPath, std::ios::binary);
  return in.is_open();
}

int32_t readCriticalValueTable(int32_t n, int32_t s, int32_t d, CriticalValueBlock& block) {
  if (threadErrorPending()) return -1;
  if (blockIndex(n, s, d) < 0) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("input error!"));
    return -1;
  }
  std::ifstream in;
  std::string path;
  if (!openProgramDataFile(kFileName, in, path)) {
    threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(), vstring(path.c_str()));
    return -1;
  }
  // One bounded read: a longer file is refused without reading it all.
  std::vector<unsigned char> bytes(kCriticalValueFileSize + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const size_t got = static_cast<size_t>(in.gcount());
  // Reaching the end early is normal here, as the buffer is larger than a correct file, so only a
  // real read error is tested; a short file is caught by its size.
  if (in.bad()) {
    damaged(path);
    return -1;
  }
  return parseCriticalValueTable(bytes.data(), got, path, n, s, d, block);
}

}  // namespace tamrix
