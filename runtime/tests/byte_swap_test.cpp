/*
 * Checks byte reversal of whole records, plain elements, stored times and streamed integers
 * against known bytes. The record test reads hex lines from a fixture into byte vectors, where
 * each stored record is followed by the form expected after the swap. The element test works on
 * small arrays in memory and catches written output in a string.
 */
#include "runtime/records/byte_swap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// An unpaired last character is dropped, so a carriage return left by getline does no harm; a pair
// that does not start with a hex digit makes std::stoi throw.
std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The records of the fixture, in its order: header stored and expected,
// directory entry stored and expected.
std::vector<std::vector<uint8_t>> fixtureRecords() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/byte_swap_records.txt");
  std::vector<std::vector<uint8_t>> records;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') records.push_back(fromHex(line));
  }
  return records;
}

TEST(ByteSwap, RecordsOfABigEndianWorkfile) {
  const std::vector<std::vector<uint8_t>> records = fixtureRecords();
  // These stop the test when the fixture is absent or short, since the fixed-size spans below need
  // that many bytes behind them.
  ASSERT_EQ(records.size(), 4u);
  ASSERT_EQ(records[0].size(), kWorkfileHeaderBytes);
  ASSERT_EQ(records[2].size(), kDirectoryEntryBytes);

  std::vector<uint8_t> header = records[0];
  swapWorkfileHeader(false, std::span<uint8_t, kWorkfileHeaderBytes>(header.data(), kWorkfileHeaderBytes));
  EXPECT_EQ(header, records[0]) << "nothing without the flag";
  swapWorkfileHeader(true, std::span<uint8_t, kWorkfileHeaderBytes>(header.data(), kWorkfileHeaderBytes));
  EXPECT_EQ(header, records[1]);

  std::vector<uint8_t> entry = records[2];
  swapDirectoryEntry(true, std::span<uint8_t, kDirectoryEntryBytes>(entry.data(), kDirectoryEntryBytes));
  EXPECT_EQ(entry, records[3]);
}

// A target that keeps what is written to it.
class RecordingTarget final : public IOSpecification {
 public:
  void writeBytes(const void* data, int32_t n) override {
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(n));
  }
  std::string bytes;
};

TEST(ByteSwap, ElementsAndTimes) {
  threadErrorClear();
  uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  swapBytes(2, bytes, 4);
  EXPECT_EQ(std::memcmp(bytes, "\x02\x01\x04\x03\x06\x05\x08\x07", 8), 0);
  swapBytesIfNeeded(8, false, bytes, 1);
  EXPECT_EQ(bytes[0], 2);
  // Reverses the pairs swapped above: 2 1 4 3 6 5 8 7 becomes 7 8 5 6 3 4 1 2.
  swapBytesIfNeeded(8, true, bytes, 1);
  EXPECT_EQ(std::memcmp(bytes, "\x07\x08\x05\x06\x03\x04\x01\x02", 8), 0);

  int32_t times[2] = {0, 0x01000000};
  // The offset is added after the swap: 0x01000000 turns into 1 and gives 2082826801.
  swapTimes(true, times, 2);
  EXPECT_EQ(times[0], 2082826800);
  EXPECT_EQ(times[1], 2082826801);
  // All bits set stays the same when swapped and acts as -1, one below the offset.
  int32_t wraps[1] = {static_cast<int32_t>(0xFFFFFFFFu)};
  swapTimes(true, wraps, 1);
  EXPECT_EQ(wraps[0], 2082826799);

  RecordingTarget target;
  writeSwapped16(target, 0x1234);
  writeSwapped32(target, 0x12345678u);
  // The explicit length compares exactly six bytes, the high byte of each value first.
  EXPECT_EQ(target.bytes, std::string("\x12\x34\x12\x34\x56\x78", 6));
}

}  // namespace
}  // namespace tamrix
