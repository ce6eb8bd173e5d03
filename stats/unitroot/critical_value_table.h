#pragma once
// The coefficient file urctab.bin of the Dickey-Fuller response surfaces:
// 221 header pairs, then 96 blocks, one per number of I(1) series (1..12),
// statistic (1 t, 2 normalized bias) and deterministic code (1 none ..
// 4 quadratic trend), found by a fixed table of column offsets.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace tamrix {

inline constexpr int32_t kCriticalValueRows = 221;
inline constexpr int32_t kCriticalValueBlocks = 96;
// The whole file: the header pairs, 96 block headers and 447 columns.
inline constexpr size_t kCriticalValueFileSize = 3536 + 16 * 96 + size_t{1768} * 447;

struct CriticalValueBlock {
  double firstColumn[kCriticalValueRows];
  double secondColumn[kCriticalValueRows];
  double extra[kCriticalValueRows];
  // m coefficients per row, rows one after another.
  double coefficients[4 * kCriticalValueRows];
  int32_t header1 = 0;
  int32_t header2 = 0;
  int32_t modelCode = 0;
  int32_t minSampleSize = 0;
};

// Columns before block b (b = 0..96; entry 96 is the total).
int32_t criticalValueColumnOffset(int32_t block);
// Coefficients per row of a block of this model code: 3 for codes 2 and 4, else 4.
int32_t criticalValueCoefficientCount(int32_t modelCode);
// The byte offset of block (n, s, d) in the file; -1 for codes out of range.
int64_t criticalValueBlockOffset(int32_t n, int32_t s, int32_t d);

// Reads block (n, s, d) from the bytes of a whole file named `fileName`.
// 0, or -1 with the error set: 500 "input error!" for codes out of range,
// 47 naming the file when it is not the file's size or its block header does
// not match the block's columns.
int32_t parseCriticalValueTable(const unsigned char* bytes, size_t size, const std::string& fileName, int32_t n,
                                int32_t s, int32_t d, CriticalValueBlock& block);
// The same from urctab.bin in the program's folder; error 46 naming the
// path when it cannot be opened.
int32_t readCriticalValueTable(int32_t n, int32_t s, int32_t d, CriticalValueBlock& block);

// Opens the program folder's file for binary reading; the full path is
// given back either way.
bool openProgramDataFile(const std::string& fileName, std::ifstream& in, std::string& fullPath);

}  // namespace tamrix
