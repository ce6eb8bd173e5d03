#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dataset/core/element_conversion.h"
#include "dataset/raw/block_reading.h"
#include "dataset/raw/formatted_file.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

// The blocks run on threads of the test's own, four at a time.
std::atomic<int> blockRuns{0};
int fourParts(void* /*context*/) { return 4; }
void runOnThreads(void* /*context*/, int parts, void (*part)(void* work, int index), void* work) {
  ++blockRuns;
  std::vector<std::thread> threads;
  for (int i = 0; i < parts; ++i) threads.emplace_back(part, work, i);
  for (std::thread& t : threads) t.join();
}
const part_runner kThreads{nullptr, fourParts, runOnThreads};

std::string warningLines;
int keepWarning(const char* text) {
  warningLines += text;
  warningLines += '\n';
  return 0;
}

// Everything a reader of the table sees: each row's states and values (texts
// as text, other values byte for byte), the row count when asked first, the
// error that ended the reading and what was told when the table closed.
struct Reading {
  std::string rows;
  int32_t count = -1;
  std::string error;
  std::string warnings;
};

// Bytes as hexadecimal digits, appended.
void appendHex(std::string& out, const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const size_t start = out.size();
  out.resize(start + 2 * count);
  char* digits = out.data() + start;
  for (size_t i = 0; i < count; ++i) {
    digits[2 * i] = kDigits[bytes[i] >> 4];
    digits[2 * i + 1] = kDigits[bytes[i] & 15];
  }
}

void appendValue(std::string& out, DsColumnElement& e) {
  if (e.state != DsStateValid) {
    out += '~';
    out += std::to_string(e.state);
  } else if (e.type == DsTypeVarChar) {
    out += reinterpret_cast<const char*>(e.value());
  } else {
    appendHex(out, e.value(), static_cast<size_t>(e.storageSize()));
  }
}

// Every element of the current row, each followed by "|".
void appendRow(std::string& out, formatted_file& f) {
  for (int32_t i = 0; i < f.columnElementCount(); ++i) {
    appendValue(out, f.columnElement(i));
    out += '|';
  }
}

Reading readTable(const std::filesystem::path& path, const char* options, const part_runner* runner,
                  bool countFirst) {
  const part_runner* before = install_part_runner(runner);
  const message_handler warningsBefore = set_warning_handler(keepWarning);
  warningLines.clear();
  Reading r;
  {
    formatted_file f(path.string(), 0, 0, false);
    f.openTable(counted_string(options), 0, 0);
    if (countFirst) r.count = f.getRowCount();
    try {
      while (f.readRow()) {
        appendRow(r.rows, f);
        r.rows += '\n';
      }
    } catch (const db_exception& e) {
      r.error = std::to_string(e.code) + " " + std::string(db_exception_message(e).view());
    }
    f.closeTable();
  }
  r.warnings = warningLines;
  set_warning_handler(warningsBefore);
  (void)install_part_runner(before);
  return r;
}

// The row count of a table read row by row, asked before any row is read.
int32_t serialCount(const std::filesystem::path& path, const char* options) {
  const part_runner* before = install_part_runner(nullptr);
  const message_handler warningsBefore = set_warning_handler(keepWarning);
  int32_t count = -1;
  {
    formatted_file f(path.string(), 0, 0, false);
    f.openTable(counted_string(options), 0, 0);
    count = f.getRowCount();
    f.closeTable();
  }
  set_warning_handler(warningsBefore);
  (void)install_part_runner(before);
  return count;
}

// The first two columns read many rows at a time into doubles (missing
// values as a marker), each value byte for byte, and the rows read, with
// every element of each row as a visit of the row finds it; with no runner,
// row by row through the elements instead.
std::string readNumbers(const std::filesystem::path& path, const char* options, const part_runner* runner,
                        bool countFirst) {
  const part_runner* before = install_part_runner(runner);
  std::string out;
  {
    formatted_file f(path.string(), 0, 0, false);
    f.openTable(counted_string(options), 0, 0);
    if (countFirst) out = std::to_string(f.getRowCount()) + " counted\n";
    const int32_t columns[] = {0, 1};
    DsFieldDescriptor wanted[2];
    wanted[0].type = DsTypeDouble;
    wanted[1].type = DsTypeDouble;
    constexpr double kMissing = -7.25e300;
    // Steps that end inside blocks and span several: an odd number of rows
    // a little short of two blocks' worth.
    const int32_t step = static_cast<int32_t>(leastBlockData() / 15) | 1;
    std::vector<double> first(step), second(step);
    double* const targets[] = {first.data(), second.data()};
    std::vector<std::string> elements(step);
    struct Visit {
      formatted_file* file;
      std::vector<std::string>* elements;
    } visit{&f, &elements};
    const row_visitor visitor{&visit, [](void* context, int32_t row) {
                                auto& v = *static_cast<Visit*>(context);
                                std::string& element = (*v.elements)[static_cast<size_t>(row)];
                                element.clear();
                                appendRow(element, *v.file);
                                return true;
                              }};
    try {
      for (;;) {
        int32_t got = 0;
        if (runner != nullptr) {
          got = f.readColumnRows(2, columns, wanted, targets, kMissing, step, &visitor);
        } else {
          for (; got < step && f.readRow(); ++got) {
            std::string& element = elements[static_cast<size_t>(got)];
            element.clear();
            appendRow(element, f);
            for (int32_t k = 0; k < 2; ++k) {
              DsColumnElement& e = f.columnElement(columns[k]);
              double value = kMissing;
              int32_t state = DsStateInvalid;
              (void)convertElement(e, e.value(), e.state, wanted[k], &value, &state);
              targets[k][got] = state == DsStateValid ? value : kMissing;
            }
          }
        }
        for (int32_t r = 0; r < got; ++r) {
          for (const double* column : {first.data(), second.data()}) {
            appendHex(out, reinterpret_cast<const uint8_t*>(column + r), sizeof(double));
            out += '|';
          }
          out += elements[static_cast<size_t>(r)];
          out += '\n';
        }
        if (got < step) break;
      }
    } catch (const db_exception& e) {
      out += "error " + std::to_string(e.code) + "\n";
    }
    f.closeTable();
  }
  (void)install_part_runner(before);
  return out;
}

constexpr int32_t kSerialRows = 1000;
constexpr int32_t kFillerLength = 29;

// Row i of the filler, kFillerLength bytes with its line end.
std::string fillerRow(int32_t i) {
  char row[64];
  std::snprintf(row, sizeof row, "%07d,%+.6e,w%05d\n", i, (i % 977) * 1.25 - 300.0, i % 100000);
  return row;
}

// A heading, filler rows and `awkward` set over every point where a block
// start is guessed: the guess lands inside it, at its first quarter or so.
// Between them a few more copies of it stand among the filler rows. The data
// after the first rows is three and a half least blocks.
std::string fileAcrossBlockStarts(const std::string& awkward, const std::string& tail = "") {
  const std::string heading = "id,x,name\n";
  const int64_t block = leastBlockData();
  const auto fillerRows = static_cast<int32_t>(kSerialRows + 7 * block / 2 / kFillerLength);
  const auto a = static_cast<int64_t>(awkward.size());
  const int32_t blocks = 3;
  const int32_t extra = 5;
  const int64_t data = int64_t{fillerRows - kSerialRows} * kFillerLength + (blocks - 1 + extra) * a;
  EXPECT_GE(data, blocks * block);
  EXPECT_LT(data, (blocks + 1) * block) << "four blocks at most, the guesses where they are meant";
  // Filler rows of the data before each copy: the extra ones first, then
  // one a quarter of its length before each guess, counting the copies
  // before it.
  std::vector<int64_t> places;
  for (int32_t k = 1; k <= extra; ++k) places.push_back(int64_t{fillerRows - kSerialRows} * k / (extra + 1) + 7);
  for (int32_t b = 1; b < blocks; ++b) {
    const int64_t nominal = data * b / blocks - a / 4;
    int64_t rows = nominal / kFillerLength;
    for (int32_t pass = 0; pass < 3; ++pass) {
      const auto before = std::count_if(places.begin(), places.end(), [&](int64_t p) { return p <= rows; });
      rows = (nominal - before * a) / kFillerLength;
    }
    places.push_back(rows);
  }
  std::sort(places.begin(), places.end());
  std::string bytes = heading;
  size_t next = 0;
  for (int32_t i = 0; i < fillerRows; ++i) {
    while (i >= kSerialRows && next < places.size() && places[next] == i - kSerialRows) {
      bytes += awkward;
      ++next;
    }
    bytes += fillerRow(i);
  }
  return bytes + tail;
}

// Records that are awkward to find from a guessed block start, each set
// over every guess in a file of its own.
struct AwkwardRecords {
  const char* id;  // the case's name in the test's name
  const char* name;
  std::string awkward;
  const char* options;
  std::string tail = "";
};

void PrintTo(const AwkwardRecords& c, std::ostream* os) { *os << c.name; }

std::vector<AwkwardRecords> awkwardRecords() {
  std::string manyLines = "1,\"";
  for (int32_t i = 0; i < 40; ++i) manyLines += "line " + std::to_string(i) + ", still\n";
  manyLines += "\",tail\n";
  return {
      {"QuotedLineBreaks", "a quoted field holding line breaks and delimiters", manyLines, ""},
      {"DoubledQuotes", "doubled quotes and delimiters inside quotes",
       std::string(12, ' ') + "\"2\",\"say \"\"hi\"\", then \"\"bye\"\"\",\"a,b\"\n" + "3,\"\"\"\",x\n", ""},
      {"RaggedRows", "ragged rows: fewer and more fields", "4\n5,6\n7,8,nine,10,11\n12,13,fourteen,,\n", ""},
      {"NaTexts", "NA texts and empty fields", "NA,NA,NA\n,,\n8, NA ,\"NA\"\n", ""},
      {"AwkwardNumbers", "awkward numbers",
       "1,4.9406564584124654e-324,s\n2,2.2250738585072014E-308,s\n3,0.30000000000000004,s\n"
       "4,-1.7976931348623157e308,s\n5,+9007199254740993,s\n6,-0.0,s\n7,\" 1e23 \",s\n8,1.5e400,s\n",
       ""},
      {"EmptyLines", "a run of empty lines", std::string(300, '\n'), ""},
      {"BadFieldError", "a bad field under badfield=error", "9,12x,bad\n", "badfield=error"},
      {"UnclosedQuote", "a quote that opens a field and never closes", "10,\"open,x\n", ""},
      // What the one pass over a line's bytes leaves to the record program,
      // or reads as it does.
      {"LineEnds", "line ends of every kind", "11,1.5,a\r\n12,2.5,b\r13,3.5,c\r\n", "", "99,9.5,z\r"},
      {"BlanksAndTabs", "blanks and tabs around fields, NA texts, a last line without its end",
       "  14 ,\t6.25\t, x y \n15,NA ,NA\n16, ,\n", "", "99,NA,end"},
      {"LongFieldCtrlZNul", "a field longer than the layout takes, a Ctrl-Z line, a NUL in a field",
       "17," + std::string(300, '7') + ",long\n\x1a\n18,2" + std::string(1, '\0') + "5,nul\n", ""},
      {"GeneralNumbers", "numbers the short reading leaves to the general one",
       "19,12345678901234567890123,s\n20,1e-400,s\n21,0.000000000000000000000000001,s\n"
       "22,-00000000000000000000000000042.5,s\n23,9007199254740993,s\n",
       ""},
      {"ExtraFields", "more fields than columns, trailing delimiters and blanks",
       "24,5,x,\n25,6,y, ,\t,\n26,7,z,extra\n", ""},
  };
}

// The rows of a file read in blocks are the rows read one by one, value for
// value, with the same count, the same error and the same words when the
// table closes, however the awkward records fall on the guessed block starts.
// Each kind of record is a case of its own, so that the binary's shards share
// them. The blocks are 64 kB, not 1 MB: where the guesses fall, and what is
// read again, depend on the records around them, not on the block's size.
class BlockReading : public ::testing::TestWithParam<AwkwardRecords> {
 protected:
  void SetUp() override { setLeastBlockDataForTest(int64_t{1} << 16); }
  void TearDown() override { setLeastBlockDataForTest(0); }
};

TEST_P(BlockReading, BlocksReadWhatOneThreadReads) {
  const AwkwardRecords& c = GetParam();
  const std::filesystem::path path = testing::freshTestPath("blocks.csv");
  testing::writeFileBytes(path, fileAcrossBlockStarts(c.awkward, c.tail));
  // What one thread reads, once: the rows, the count, and the numbers (a
  // count asked first changes nothing read after it).
  const Reading serial = readTable(path, c.options, nullptr, false);
  ASSERT_FALSE(serial.rows.empty());
  const int32_t count = serialCount(path, c.options);
  const std::string numbers = readNumbers(path, c.options, nullptr, false);
  for (const bool countFirst : {false, true}) {
    SCOPED_TRACE(countFirst ? "counted first" : "read at once");
    const int runs = blockRuns.load();
    const Reading blocks = readTable(path, c.options, &kThreads, countFirst);
    EXPECT_GT(blockRuns.load(), runs) << "the rows were read in blocks";
    EXPECT_EQ(blocks.error, serial.error);
    EXPECT_EQ(blocks.warnings, serial.warnings);
    EXPECT_TRUE(blocks.rows == serial.rows) << "the rows differ";
    if (countFirst) {
      EXPECT_EQ(blocks.count, count);
    }
    // Many rows at a time, converted as the elements convert them.
    const std::string many = readNumbers(path, c.options, &kThreads, countFirst);
    EXPECT_TRUE(many == (countFirst ? std::to_string(count) + " counted\n" : "") + numbers)
        << "the numbers read many at a time differ";
  }
}

INSTANTIATE_TEST_SUITE_P(AwkwardRecords, BlockReading, ::testing::ValuesIn(awkwardRecords()),
                         [](const ::testing::TestParamInfo<AwkwardRecords>& info) { return info.param.id; });

// A file read in place from an offset that is no page boundary (past its
// UTF-8 mark), its pages given back as the blocks pass them and read again
// where a block is read again: the same rows as one thread's, plain number
// rows among rows that are not (empty and NA values, a ragged row, a row
// over two lines), whose states and lines the blocks keep from there on.
TEST(BlockReadingInPlace, AFileAfterItsMarkReadsAsOneThreadReadsIt) {
  setLeastBlockDataForTest(int64_t{1} << 16);
  std::string awkward = "1,\"two\nlines\",x\n,NA,y\n5\n";
  const std::string bytes = "\xEF\xBB\xBF" + fileAcrossBlockStarts(awkward);
  const std::filesystem::path path = testing::freshTestPath("marked.csv");
  testing::writeFileBytes(path, bytes);
  const Reading serial = readTable(path, "", nullptr, false);
  const std::string numbers = readNumbers(path, "", nullptr, false);
  ASSERT_FALSE(serial.rows.empty());
  for (const bool countFirst : {false, true}) {
    SCOPED_TRACE(countFirst ? "counted first" : "read at once");
    const int runs = blockRuns.load();
    const Reading blocks = readTable(path, "", &kThreads, countFirst);
    EXPECT_GT(blockRuns.load(), runs) << "the rows were read in blocks";
    EXPECT_TRUE(blocks.rows == serial.rows) << "the rows differ";
    EXPECT_EQ(blocks.warnings, serial.warnings);
    std::string many = readNumbers(path, "", &kThreads, countFirst);
    if (countFirst) many.erase(0, many.find('\n') + 1);  // the count's line
    EXPECT_TRUE(many == numbers) << "the numbers read many at a time differ";
  }
  setLeastBlockDataForTest(0);
}

// Blocks of a megabyte whose rows' storage is mapped on its own and whose
// spare room is given back once read: the numbers read many at a time are
// one thread's, with an NA and a ragged row past the first rows.
TEST(BlockReadingInPlace, BlocksOfAMegabyteReadAsOneThreadReads) {
  std::string bytes = "id,x,name\n";
  const int32_t rows = kSerialRows + 8 * (1 << 20) / kFillerLength;
  for (int32_t i = 0; i < rows; ++i) {
    bytes += fillerRow(i);
    if (i == rows / 2) bytes += "7,NA,na\n8\n";
  }
  const std::filesystem::path path = testing::freshTestPath("megabytes.csv");
  testing::writeFileBytes(path, bytes);
  const std::string numbers = readNumbers(path, "", nullptr, false);
  const int runs = blockRuns.load();
  EXPECT_TRUE(readNumbers(path, "", &kThreads, false) == numbers) << "the numbers read many at a time differ";
  EXPECT_GT(blockRuns.load(), runs) << "the rows were read in blocks";
}

// The product's least block: data after the first rows of less than 1 MB is
// read row by row, of 1 MB or more in blocks.
TEST(BlockReadingSize, DataOfAMegabyteOrMoreIsReadInBlocks) {
  ASSERT_EQ(leastBlockData(), int64_t{1} << 20);
  for (const int64_t data : {(int64_t{1} << 20) - kFillerLength, (int64_t{1} << 20) + kFillerLength}) {
    SCOPED_TRACE(data);
    std::string bytes = "id,x,name\n";
    const auto rows = static_cast<int32_t>(kSerialRows + data / kFillerLength);
    for (int32_t i = 0; i < rows; ++i) bytes += fillerRow(i);
    const std::filesystem::path path = testing::freshTestPath("megabyte.csv");
    testing::writeFileBytes(path, bytes);
    const int runs = blockRuns.load();
    const Reading read = readTable(path, "", &kThreads, false);
    EXPECT_EQ(std::count(read.rows.begin(), read.rows.end(), '\n'), rows);
    EXPECT_EQ(blockRuns.load() > runs, data >= int64_t{1} << 20);
  }
}

}  // namespace
}  // namespace tamrix::dataset
