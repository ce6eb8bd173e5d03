/*
 * Checks reading and writing of strings and shared buffers through the stream interfaces, mostly
 * on a ram_file kept in memory. Two small streams defined here stand beside it: one collects
 * big-endian output, the other reads through the interface's default line reader. Comparing the
 * exact bytes from both kinds of writer shows what depends on the stream, namely line ends and
 * byte order. Failed reads are expected to raise db_exception.
 */
#include "runtime/common/counted_string_streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// The length is passed explicitly, since the written data can contain zero bytes.
std::string bytesOf(const ram_file& file) {
  return std::string(file.data(), static_cast<size_t>(file.length()));
}

// Writing leaves the position behind the last byte, so it is moved back to 0 for the test to read
// from the start.
ram_file fileHolding(const std::string& bytes) {
  ram_file file(counted_string("memory"), 4);
  file.write(bytes.data(), static_cast<int32_t>(bytes.size()));
  file.seek(0);
  return file;
}

// A stream of lines as a file on disk writes them: with CR LF, big-endian.
class BigEndianLines : public writeable_stream {
 public:
  // Only the byte order and write are supplied here; the line ends seen in the expected bytes come
  // from the code that writes to the stream.
  BigEndianLines() { byteOrder_ = kBigEndian; }
  void write(const void* buffer, int32_t n) override { bytes.append(static_cast<const char*>(buffer), n); }
  std::string bytes;
};

// A readable stream that has only the interface's own line reader.
class PlainReader : public readable_stream {
 public:
  explicit PlainReader(std::string bytes) : bytes_(std::move(bytes)) {}
  // Near the end this returns fewer bytes than asked, and 0 at the end. at_ never passes the size,
  // so the subtraction cannot wrap around.
  int32_t read_chars(void* buffer, int32_t n) override {
    const int32_t k = std::min<int32_t>(n, static_cast<int32_t>(bytes_.size() - at_));
    std::memcpy(buffer, bytes_.data() + at_, static_cast<size_t>(k));
    at_ += static_cast<size_t>(k);
    return k;
  }
  // A short read has already consumed the remaining bytes by the time the exception is thrown.
  void read_block(void* buffer, int32_t n) override {
    if (read_chars(buffer, n) != n) throw db_exception(kErrorFileIoFailed);
  }
  bool has_more() override { return at_ < bytes_.size(); }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

TEST(RamFile, ReadsWhatWasWrittenAndRaisesPastTheEnd) {
  ram_file file = fileHolding("0123456789");
  char buffer[16] = {};
  EXPECT_EQ(file.read_chars(buffer, 4), 4);
  file.read_block(buffer, 6);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_FALSE(file.has_more());
  EXPECT_EQ(file.read_chars(buffer, 4), 0);
  // Caught by hand instead of with EXPECT_THROW, because the code and the argument, which is the
  // name given to the file, are checked too.
  try {
    file.read_block(buffer, 1);
    FAIL() << "no failure";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, kErrorFileIoFailed);
    EXPECT_EQ(error.arguments.view(), "memory");
  }
  // Seeking to the length, 10, is allowed and means the end; one further fails.
  EXPECT_THROW(file.seek(11), db_exception);
  file.seek(10);
  EXPECT_EQ(file.tell(), 10);
}

TEST(RamFile, LineReadsStopAtTheLineFeedOrTheBuffer) {
  ram_file file = fileHolding("ab\ncdefgh");
  char buffer[8];
  EXPECT_EQ(file.read_line(buffer, 8), 2);
  EXPECT_STREQ(buffer, "ab");
  // The size includes the closing zero, so 4 leaves room for "cde", and "fgh" stays for a later
  // call. A size of 1 holds only the zero and must consume nothing.
  EXPECT_EQ(file.read_line(buffer, 4), 3);
  EXPECT_STREQ(buffer, "cde");
  EXPECT_EQ(file.read_line(buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(file.read_line(buffer, 8), 3);
  EXPECT_STREQ(buffer, "fgh");
}

// Every carriage return before the line feed is dropped, so "a\r\r\n" gives "a" and the lone "\n"
// after it an empty line. Reading at the end of the file gives an empty string, not an error.
TEST(CountedStringStreams, ReadLineTakesWholeLinesOfAnyLength) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string longLine(1000, 'x');
  const std::string exactBuffer(259, 'y');
  const Case cases[] = {
      {"CR LF", "abc\r\nnext\n", {"abc", "next", ""}},
      {"no line end", longLine, {longLine, ""}},
      {"a line filling the first buffer", exactBuffer + "\nz", {exactBuffer, "z", ""}},
      {"trailing ends", "a\r\r\n\n", {"a", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ram_file file = fileHolding(c.bytes);
    for (const std::string& expected : c.lines) {
      // Starts with old text so that a read which yields nothing is seen to replace it.
      counted_string line("old");
      counted_string_read_line(line, file);
      EXPECT_EQ(line.view(), expected);
    }
  }
  // The interface's own line reader stores the line feed, which goes too.
  PlainReader plain("one\r\ntwo");
  counted_string line;
  counted_string_read_line(line, plain);
  EXPECT_EQ(line.view(), "one");
  counted_string_read_line(line, plain);
  EXPECT_EQ(line.view(), "two");
}

TEST(CountedStringStreams, ReadFillsTheSizedString) {
  ram_file file = fileHolding("payload");
  counted_string s = counted_string_of_length(4);
  // Shares the contents of s before the read. The read must give s its own storage first, or the
  // four zero bytes seen through sharer would change too.
  const counted_string sharer = s;
  counted_string_read(s, file, 4);
  EXPECT_EQ(s.view(), "payl");
  EXPECT_EQ(sharer.view(), std::string(4, '\0'));
  counted_string longer = counted_string_of_length(4);
  EXPECT_THROW(counted_string_read(longer, file, 4), db_exception);  // 3 bytes left
}

// Traced for "hello": the whole string, its first 2 characters "he", then 2 from zero-based offset
// 3, "lo", and last a 4-byte length before the text. That makes 5 + 2 + 2 + 4 + 5 = 18 bytes.
TEST(CountedStringStreams, WritesKeepTheirLayout) {
  ram_file file(counted_string("out"), 0);
  const counted_string s("hello");
  writeable_stream_write_string(s, file);
  counted_string_write_prefix(s, file, 2);
  counted_string_write_part(s, file, 3, 2);
  counted_string_write_counted(s, file);
  EXPECT_EQ(bytesOf(file), std::string("hellohelo\x05\0\0\0hello", 18));

  BigEndianLines lines;
  writeable_stream_write_string(s, lines);
  counted_string_write_counted(counted_string("ab"), lines);
  // Here the string gets a line end and the length is stored high byte first. The literal is split
  // because "a" and "b" are hex digits and would be read as part of \x02.
  EXPECT_EQ(lines.bytes, std::string("hello\r\n\0\0\0\x02"
                                     "ab",
                                     13));
}

TEST(CountedStringStreams, BufferWritesApplyTheByteOrder) {
  const int16_t shorts[] = {0x0102, -2};
  const int32_t longs[] = {0x01020304};
  const int64_t wide[] = {0x0102030405060708LL};
  const shared_buffer s16 = shared_buffer_create_from(2, 2, shorts);
  const shared_buffer s32 = shared_buffer_create_from(4, 1, longs);
  const shared_buffer s64 = shared_buffer_create_from(8, 1, wide);

  ram_file little(counted_string("little"), 0);
  shared_buffer_write_int16s(s16, little);
  shared_buffer_write_int32s(s32, little);
  // The same 32-bit buffer written as floats must give the same bytes: elements are moved as bit
  // patterns, with no numeric conversion.
  shared_buffer_write_floats(s32, little);
  shared_buffer_write_int64s(s64, little);
  shared_buffer_write_bytes(shared_buffer_create_from(1, 2, "ok"), little);
  EXPECT_EQ(bytesOf(little), std::string("\x02\x01\xFE\xFF"
                                         "\x04\x03\x02\x01"
                                         "\x04\x03\x02\x01"
                                         "\x08\x07\x06\x05\x04\x03\x02\x01"
                                         "ok",
                                         22));

  // Only the bytes inside each element are reversed; the elements keep their order, so -2 turns
  // from FE FF into FF FE and still comes second.
  BigEndianLines big;
  shared_buffer_write_int16s(s16, big);
  shared_buffer_write_int32s(s32, big);
  shared_buffer_write_int64s(s64, big);
  EXPECT_EQ(big.bytes, std::string("\x01\x02\xFF\xFE"
                                   "\x01\x02\x03\x04"
                                   "\x01\x02\x03\x04\x05\x06\x07\x08",
                                   16));
}

}  // namespace
}  // namespace tamrix
