// Index records of directory databases, read from fixtures written from the
// record layout by data/keyrecords/make_key_records.py.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "dbengine/server/key_records.h"
#include "dbengine/tests/index_test_support.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/file_handle.h"

namespace tamrix {
namespace {

std::string keyFixture(const char* leaf) { return std::string(TAMRIX_TEST_DATA_DIR) + "/keyrecords/" + leaf; }

using testing::codeOf;

// Records lie back to back from byte 0, 84 bytes each, so number n starts at (n - 1) * 84 and the
// first read ends at 84. The call seeks by itself, which is why record 3 can be read before record
// 2.
TEST(KeyRecords, RecordsArePositionedByNumberAndReadFieldByField) {
  file_handle index(counted_string(keyFixture("plain.ind")), 0, false, 0, kLittleEndian);
  const int64_t length = index.file_length();
  ASSERT_EQ(key_record_count(length), 3);
  marrowby_key_record record;
  read_key_record_number(record, index, length, 1);
  EXPECT_EQ(record.frequency_kind, 1);
  EXPECT_EQ(record.first_period, 7904);  // bytes E0 1E: year part 79, period 4
  EXPECT_EQ(record.last_period, 8504);
  EXPECT_EQ(record.position, 1);
  EXPECT_STREQ(record.text, "Gross domestic product");
  EXPECT_EQ(index.tell(), 84);

  // The last record first, then one whose text fills the block.
  read_key_record_number(record, index, length, 3);
  EXPECT_EQ(record.first_period, -1);
  EXPECT_EQ(record.position, 123457);
  read_key_record_number(record, index, length, 2);
  // With 72 characters the block has no terminator of its own, so the reader has to put one at
  // index 72, and the field needs at least 73 bytes.
  EXPECT_EQ(std::strlen(record.text), 72u);
  EXPECT_EQ(record.text[72], '\0');
}

TEST(KeyRecords, BigEndianStreamsReverseTheBytes) {
  file_handle index(counted_string(keyFixture("plain.ind")), 0, false, 0, kBigEndian);
  marrowby_key_record record;
  read_key_record(record, index);
  // The bytes E0 1E that give 0x1EE0 = 7904 in little-endian order give 0xE01E here, which is
  // -8162 as a signed 16-bit value, hence the cast.
  EXPECT_EQ(record.first_period, static_cast<int16_t>(0xE01E));
}

TEST(KeyRecords, NumbersOutsideTheFileAndCutRecordsGiveTheFileError) {
  file_handle index(counted_string(keyFixture("cut.ind")), 0, false, 0, kLittleEndian);
  const int64_t length = index.file_length();
  // Whole records count: two take 168 bytes and the partial third is rounded away, so number 3 is
  // refused below although its first bytes exist.
  EXPECT_EQ(key_record_count(length), 2);
  marrowby_key_record record;
  read_key_record_number(record, index, length, 2);
  EXPECT_EQ(record.position, 61);
  // For 1 << 30 the record would start near byte 90 billion, so the offset needs 64 bits; a 32-bit
  // product could wrap back into the file.
  for (const int32_t number : {0, -5, 3, 4, 1 << 30}) {
    EXPECT_EQ(codeOf([&] { read_key_record_number(record, index, length, number); }), 103) << number;
  }
  // Read in place, the cut record runs out in the stream itself.
  index.seek_from(2 * 84, kSeekFromStart);
  EXPECT_EQ(codeOf([&] { read_key_record(record, index); }), 103);
}

TEST(KeyRecords, ValuePositionsInFourByteUnitsOrOldStyleSingles) {
  file_handle plain(counted_string(keyFixture("plain.ind")), 0, false, 0, kLittleEndian);
  file_handle mbf(counted_string(keyFixture("mbf.ind")), 0, false, 0, kLittleEndian);
  const int64_t expected[] = {1, 61, 123457};
  for (int32_t n = 1; n <= 3; ++n) {
    marrowby_key_record a;
    marrowby_key_record b;
    read_key_record_number(a, plain, plain.file_length(), n);
    read_key_record_number(b, mbf, mbf.file_length(), n);
    int64_t position = 0;
    ASSERT_TRUE(key_record_position(a, false, position));
    EXPECT_EQ(position, expected[n - 1]);
    ASSERT_TRUE(key_record_position(b, true, position));
    EXPECT_EQ(position, expected[n - 1]) << n;
  }

  const counted_string data("values.dt");
  marrowby_key_record record;
  record.position = 61;
  // Positions count four-byte units from 1, so 61 gives (61 - 1) * 4 = 240. The 48 bytes of values
  // then end at 288: a file length of 288 is just enough and 287 fails.
  EXPECT_EQ(key_record_data_offset(record, false, 1000, 48, data), 240);
  EXPECT_EQ(codeOf([&] { (void)key_record_data_offset(record, false, 287, 48, data); }), 103);
  EXPECT_EQ(key_record_data_offset(record, false, 288, 48, data), 240);
  for (const int32_t bad : {0, -1, std::numeric_limits<int32_t>::min()}) {
    record.position = bad;
    EXPECT_EQ(codeOf([&] { (void)key_record_data_offset(record, false, 1 << 20, 8, data); }), 103) << bad;
  }
  // An MBF exponent byte of 255 is far past any file.
  record.position = static_cast<int32_t>(0xFF000000u);
  int64_t position = 0;
  // An exponent byte of 255 stands for 2 to the power 126, beyond int64_t, so the conversion
  // reports false and the offset function turns that into error 103.
  EXPECT_FALSE(key_record_position(record, true, position));
  EXPECT_EQ(codeOf([&] { (void)key_record_data_offset(record, true, 1 << 20, 8, data); }), 103);
}

}  // namespace
}  // namespace tamrix
