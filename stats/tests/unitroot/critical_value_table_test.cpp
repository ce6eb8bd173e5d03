// The coefficient file's reader on files written here byte by byte: the
// offset table against the block widths it implies, a block read back, and
// the refusals of bad codes, damaged files and a missing file; and the
// program's own file against the published table it is written from.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "stats/unitroot/critical_value_table.h"

namespace tamrix {
namespace {

// Writes v as its eight IEEE bytes, lowest byte first, whatever the byte order of the machine
// running the test. The vector is not grown, so at + 8 must not pass its size.
void putDouble(std::vector<unsigned char>& f, size_t at, double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  for (int32_t i = 0; i < 8; ++i) f[at + i] = static_cast<unsigned char>(u >> (8 * i));
}

// Lowest byte first, as in putDouble. The cast to uint32_t comes before the shift so that a
// negative v yields its two's complement bytes.
void putInt(std::vector<unsigned char>& f, size_t at, int32_t v) {
  for (int32_t i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// A whole file whose every value tells where it sits: header pair i is
// (i, -i); in block b row r column j holds 1000 b + 10 r + j; the model code
// matches the block's width.
std::vector<unsigned char> labelledFile() {
  // Sized in full at the start, because putDouble and putInt only overwrite bytes that exist.
  std::vector<unsigned char> f(kCriticalValueFileSize, 0);
  for (int32_t i = 0; i < kCriticalValueRows; ++i) {
    putDouble(f, 16 * i, i);
    putDouble(f, 16 * i + 8, -i);
  }
  for (int32_t b = 0; b < kCriticalValueBlocks; ++b) {
    // Undoes b = 8 (n - 1) + 4 (s - 1) + (d - 1), so d runs fastest and n slowest. Block 14 gives
    // n = 14 / 8 + 1 = 2, s = 3 % 2 + 1 = 2 and d = 14 % 4 + 1 = 3.
    const int32_t n = b / 8 + 1;
    const int32_t s = (b / 4) % 2 + 1;
    const int32_t d = b % 4 + 1;
    const size_t at = static_cast<size_t>(criticalValueBlockOffset(n, s, d));
    // The width is the distance to the next block's first column, so criticalValueColumnOffset
    // must also answer for b + 1 = kCriticalValueBlocks, one past the last block.
    const int32_t columns = criticalValueColumnOffset(b + 1) - criticalValueColumnOffset(b);
    putInt(f, at, 7);
    putInt(f, at + 4, 8);
    // Four columns are three coefficients and the extra value, five are four and the extra value.
    // The code has to agree with the width or the parser refuses the block.
    putInt(f, at + 8, columns == 4 ? 2 : 1);
    // Differs for every block, so a reader that lands on the wrong block is caught by this integer
    // alone.
    putInt(f, at + 12, 20 + b);
    for (int32_t r = 0; r < kCriticalValueRows; ++r) {
      // Rows lie one after another behind the 16 header bytes, each with its extra value last. Row
      // 5, column 2 of block 2 holds 2000 + 50 + 2 = 2052, a whole number that a double stores
      // exactly, so the tests can compare with EXPECT_EQ.
      for (int32_t j = 0; j < columns; ++j) putDouble(f, at + 16 + 8 * (r * columns + j), 1000.0 * b + 10 * r + j);
    }
  }
  return f;
}

TEST(CriticalValueTable, OffsetsCoverTheFileExactly) {
  // Every block is 3 or 4 coefficients and the extra value.
  for (int32_t b = 0; b < kCriticalValueBlocks; ++b) {
    const int32_t w = criticalValueColumnOffset(b + 1) - criticalValueColumnOffset(b);
    EXPECT_TRUE(w == 4 || w == 5) << b;
  }
  // The header pairs come first: 221 rows of two 8-byte doubles are 3536 bytes.
  EXPECT_EQ(criticalValueBlockOffset(1, 1, 1), 3536);
  // Block 0 takes 16 header bytes and 4 columns of 221 doubles (1768 bytes each), 7088 in all, so
  // block 1 starts at 10624.
  EXPECT_EQ(criticalValueBlockOffset(1, 1, 2), 3536 + 16 + 1768 * 4);
  // The last block, five columns wide, has to end on the file's last byte, which ties the offsets
  // to the size constant.
  EXPECT_EQ(static_cast<size_t>(criticalValueBlockOffset(12, 2, 4)) + 16 + 1768 * 5, kCriticalValueFileSize);
  EXPECT_EQ(criticalValueBlockOffset(13, 1, 1), -1);
}

TEST(CriticalValueTable, ReadsTheBlockOfItsCodes) {
  const std::vector<unsigned char> f = labelledFile();
  struct Case {
    // The three codes that select a block; m below is the number of coefficients expected per row,
    // without the extra value.
    int32_t n, s, d;
    int32_t m;
  };
  // Blocks 0 (4 columns), 2 (5), 8*1 + 4 + 2 = 14 (5) and 95 (5).
  const Case cases[] = {{1, 1, 1, 3}, {1, 1, 3, 4}, {2, 2, 3, 4}, {12, 2, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n * 100 + c.s * 10 + c.d);
    CriticalValueBlock block;
    ASSERT_EQ(parseCriticalValueTable(f.data(), f.size(), "urctab.bin", c.n, c.s, c.d, block), 0);
    const int32_t b = 8 * (c.n - 1) + 4 * (c.s - 1) + c.d - 1;
    EXPECT_EQ(block.header1, 7);
    EXPECT_EQ(block.header2, 8);
    EXPECT_EQ(block.minSampleSize, 20 + b);
    EXPECT_EQ(criticalValueCoefficientCount(block.modelCode), c.m);
    // Row 220 is the last of the 221, so this also shows that the header column was read to its
    // end.
    EXPECT_EQ(block.firstColumn[220], 220.0);
    EXPECT_EQ(block.secondColumn[3], -3.0);
    EXPECT_EQ(block.coefficients[0], 1000.0 * b);
    // The parsed coefficients are packed m to a row with the extra value taken out, so row 5,
    // column 2 sits at 5 m + 2, not at 5 (m + 1) + 2 as in the file.
    EXPECT_EQ(block.coefficients[5 * c.m + 2], 1000.0 * b + 52);
    // The extra value is column m of the file's row, so the last row gives 1000 b + 10 * 220 + m.
    EXPECT_EQ(block.extra[220], 1000.0 * b + 2200 + c.m);
  }
}

TEST(CriticalValueTable, RefusesBadCodesAndDamagedFiles) {
  std::vector<unsigned char> f = labelledFile();
  CriticalValueBlock block;
  EXPECT_EQ(parseCriticalValueTable(f.data(), f.size(), "urctab.bin", 13, 1, 1, block), -1);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("input error!"), std::string::npos);
  // Cleared after each refusal, so that the next check sees the error of its own call.
  threadErrorClear();

  // The bytes are intact and only the stated size is one short; that is enough for the
  // damaged-file error, even though block 0 lies wholly inside.
  EXPECT_EQ(parseCriticalValueTable(f.data(), f.size() - 1, "urctab.bin", 1, 1, 1, block), -1);
  EXPECT_EQ(currentThreadErrorCode(), 47);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("urctab.bin"), std::string::npos);
  threadErrorClear();

  // Block 2 claims the three-coefficient model.
  putInt(f, static_cast<size_t>(criticalValueBlockOffset(1, 1, 3)) + 8, 4);
  // Block 2 is five columns wide, which contradicts the code just written. The size is right, so
  // this refusal comes from the block's own header.
  EXPECT_EQ(parseCriticalValueTable(f.data(), f.size(), "urctab.bin", 1, 1, 3, block), -1);
  EXPECT_EQ(currentThreadErrorCode(), 47);
  threadErrorClear();
}

TEST(CriticalValueTable, ReadsTheProgramFoldersFile) {
  SettingsScope keep;
  const std::filesystem::path folder = testing::freshTestPath("program");
  std::filesystem::create_directories(folder);
  globalSettings().programFolder = folder.string();
  CriticalValueBlock block;
  // The folder exists but is still empty: a missing file is error 46, apart from the 47 of a
  // damaged one.
  EXPECT_EQ(readCriticalValueTable(1, 2, 2, block), -1);
  EXPECT_EQ(currentThreadErrorCode(), 46);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find((folder / "urctab.bin").string()),
            std::string::npos);
  threadErrorClear();

  const std::vector<unsigned char> f = labelledFile();
  {
    // The inner scope closes the stream, which flushes the bytes to disk before the file is read
    // back.
    std::ofstream out(folder / "urctab.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  }
  ASSERT_EQ(readCriticalValueTable(1, 2, 2, block), 0);
  // Codes (1, 2, 2) are block 0 + 4 + 1 = 5, labelled 20 + 5.
  EXPECT_EQ(block.minSampleSize, 25);
  {
    // One byte too many is refused like one too few. It follows a successful read, so the reader
    // must notice that the file has changed.
    std::ofstream out(folder / "urctab.bin", std::ios::binary | std::ios::app);
    out.put('x');
  }
  EXPECT_EQ(readCriticalValueTable(1, 2, 2, block), -1);
  EXPECT_EQ(currentThreadErrorCode(), 47);
  threadErrorClear();
}

// The program's file holds MacKinnon's published coefficients as the
// committed table gives them (tools/make_urctab.py writes the one from the
// other): every header pair, block header and row.
TEST(CriticalValueTable, TheProgramsFileHoldsThePublishedCoefficients) {
  SettingsScope keep;
  globalSettings().programFolder = std::string(tamrixTestSourceRoot()) + "/stats/unitroot/data";
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/stats/unitroot/data/mackinnon_1996.tab");
  ASSERT_TRUE(in.is_open());
  std::vector<std::vector<double>> probs;
  struct Block {
    // In file order: header1, header2, model code, smallest sample size.
    int32_t ints[4];
    std::vector<std::vector<double>> rows;
  };
  std::vector<Block> blocks;
  std::string line;
  bool inProbs = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Tested before the letter check below, since these section lines also start with a letter and
    // would be taken for block headers.
    if (line == "probs" || line.rfind("urc ", 0) == 0) {
      inProbs = line == "probs";
      continue;
    }
    std::istringstream fields(line);
    // A line starting with a letter opens a new block, and the number rows after it go to
    // blocks.back(). The cast is needed because isalpha is undefined for negative char values.
    if (std::isalpha(static_cast<unsigned char>(line[0]))) {
      std::string name;
      Block b{};
      fields >> name >> b.ints[0] >> b.ints[1] >> b.ints[2] >> b.ints[3];
      blocks.push_back(b);
      continue;
    }
    std::vector<double> row;
    for (double v; fields >> v;) row.push_back(v);
    (inProbs ? probs : blocks.back().rows).push_back(row);
  }
  ASSERT_EQ(probs.size(), static_cast<size_t>(kCriticalValueRows));
  ASSERT_EQ(blocks.size(), static_cast<size_t>(kCriticalValueBlocks));
  CriticalValueBlock block;
  for (int32_t b = 0; b < kCriticalValueBlocks; ++b) {
    SCOPED_TRACE(b);
    ASSERT_EQ(readCriticalValueTable(b / 8 + 1, (b / 4) % 2 + 1, b % 4 + 1, block), 0);
    EXPECT_EQ(block.header1, blocks[b].ints[0]);
    EXPECT_EQ(block.header2, blocks[b].ints[1]);
    EXPECT_EQ(block.modelCode, blocks[b].ints[2]);
    EXPECT_EQ(block.minSampleSize, blocks[b].ints[3]);
    const int32_t m = criticalValueCoefficientCount(block.modelCode);
    ASSERT_EQ(blocks[b].rows.size(), static_cast<size_t>(kCriticalValueRows));
    for (int32_t r = 0; r < kCriticalValueRows; ++r) {
      const std::vector<double>& row = blocks[b].rows[r];
      ASSERT_EQ(row.size(), static_cast<size_t>(m + 1));
      // Exact equality: the decimal text must parse to the very doubles stored in the binary file.
      for (int32_t j = 0; j < m; ++j) EXPECT_EQ(block.coefficients[r * m + j], row[j]);
      EXPECT_EQ(block.extra[r], row[m]);
      EXPECT_EQ(block.firstColumn[r], probs[r][0]);
      EXPECT_EQ(block.secondColumn[r], probs[r][1]);
    }
  }
}

}  // namespace
}  // namespace tamrix
