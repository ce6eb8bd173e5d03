// Level-4 MAT files as databases: the fixtures scipy wrote (doubles, singles,
// the four integer types, a complex and a text matrix, with big-endian
// copies packed by make_stacked_fixtures.py), records the reader refuses or
// cuts short, the integer packing of whole numbers, and files written here
// read back by scipy.io.loadmat element by element.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "dbengine/drivers/stacked_file.h"
#include "dbengine/tests/stacked_test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

namespace fs = stackedtest::fs;
using stackedtest::copyFixture;
using stackedtest::cs;
using stackedtest::fileText;
using stackedtest::freshFolder;
using stackedtest::listNames;
using stackedtest::openDatabase;
using stackedtest::quarterly;
using stackedtest::readRecord;
using stackedtest::valuesOf;

constexpr int32_t kMat = stackedformat::kMatlab4;

using testing::codeOf;

// The element at row r and column c, both from 0, is values[c * rows + r]. In "doubles", with 3
// rows, row 1 of column 1 is index 4, the NaN.
struct Expected {
  const char* name;
  int32_t rows;
  int32_t columns;
  std::vector<double> values;  // column by column
};

// The arrays make_stacked_fixtures.py hands to scipy.
const std::vector<Expected>& fixtureMatrices() {
  // The complex matrix is read as twice its columns: the 3 by 4 real part first, then the
  // imaginary part, here the real values plus 100. Text is read as character codes, so a, c, b, d
  // are the rows "ab" and "cd". The integer matrices hold the limits of their types, which a wrong
  // width or sign would change. The singles are exact in single precision, 1e10 being 9765625 *
  // 1024, so they compare equal as doubles.
  static const std::vector<Expected> all = {
      {"doubles", 3, 4, {1.5, 5.0, 9.0, -2.0, NAN, 10.0, 3.25, 7.125, 11.0, 4.0, 8.0, -12.5}},
      {"singles", 2, 2, {0.5, -3.75, 1.25, 1e10}},
      {"int32s", 1, 2, {-100000, 2147483647}},
      {"int16s", 2, 1, {-32768, 32767}},
      {"uint16s", 1, 3, {0, 65535, 7}},
      {"uint8s", 2, 2, {0, 1, 255, 2}},
      {"cplx", 3, 8, {0,   4,   8,   1,   5,   9,   2,   6,   10,  3,   7,   11,
                      100, 104, 108, 101, 105, 109, 102, 106, 110, 103, 107, 111}},
      {"text", 2, 2, {'a', 'c', 'b', 'd'}},
  };
  return all;
}

// A NaN never equals itself, so it is matched by isnan and not by ==. The sizes are asserted first
// because got is indexed by the length of want. A failed ASSERT_EQ leaves this helper, not the
// test that called it.
void expectSameValues(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << i;
    } else {
      EXPECT_EQ(got[i], want[i]) << i;
    }
  }
}

TEST(Matlab4File, ScipyFixturesReadInBothByteOrders) {
  for (const char* leaf : {"mat_kinds.mat", "mat_kinds_big_endian.mat"}) {
    SCOPED_TRACE(leaf);
    const fs::path file = copyFixture(leaf, freshFolder("mat"));
    auto db = openDatabase(kMat, file, 0, 0);
    // The loop below looks up expected names and would not notice an extra record; the count does.
    EXPECT_EQ(listNames(*db).size(), fixtureMatrices().size());
    for (const Expected& e : fixtureMatrices()) {
      SCOPED_TRACE(e.name);
      const data_record r = readRecord(*db, e.name);
      EXPECT_EQ(r.type, 41);
      EXPECT_EQ(r.frequency, 0);
      EXPECT_EQ(r.rows, e.rows);
      EXPECT_EQ(r.columns, e.columns);
      EXPECT_EQ(r.observations, e.rows * e.columns);
      // numpy's NaN is not the stored missing value: it stays a NaN.
      expectSameValues(valuesOf(r), e.values);
    }
  }
}

std::string bytesOf(const fs::path& file) { return fileText(file); }

// The word is built from its most significant byte down, so a big-endian file is read forwards
// from `at` and a little-endian one backwards from at + 3. The bytes 00 00 03 E8 read as
// big-endian give 0x3E8, which is 1000.
int32_t typeWordOf(const std::string& bytes, size_t at, bool bigEndian) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    // The cast to uint8_t matters where char is signed: a byte such as 0xE8 would otherwise be
    // sign-extended and overwrite the higher bytes in the OR.
    const auto b = static_cast<uint8_t>(bytes[at + static_cast<size_t>(bigEndian ? i : 3 - i)]);
    v = (v << 8) | b;
  }
  return static_cast<int32_t>(v);
}

TEST(Matlab4File, ABigEndianFileIsRewrittenBigEndian) {
  const fs::path file = copyFixture("mat_kinds_big_endian.mat", freshFolder("mat_big"));
  {
    auto db = openDatabase(kMat, file, 0, 1);
    // Deleting a record is the change that makes the file be written again. The database is closed
    // before the bytes are read, so they are those of the new file.
    db->delete_object(cs("text"));
    db->close();
  }
  const std::string bytes = bytesOf(file);
  // The first record in name order is "cplx": big-endian doubles, 1000.
  EXPECT_EQ(typeWordOf(bytes, 0, true), 1000);
  auto db = openDatabase(kMat, file, 0, 0);
  EXPECT_EQ(listNames(*db).size(), fixtureMatrices().size() - 1);
  // Reading values back as well shows that the data, and not just the type word, was written in
  // the order the header announces.
  expectSameValues(valuesOf(readRecord(*db, "int16s")), {-32768, 32767});
}

TEST(Matlab4File, RecordsTheReaderCannotTakeAreRefused) {
  const struct {
    const char* fixture;
    int32_t code;
  } cases[] = {{"mat_sparse.mat", 1502}, {"mat_type_3.mat", 1500}, {"mat_count_beyond_file.mat", 1515}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const fs::path file = copyFixture(c.fixture, freshFolder("mat_bad"));
    // Opening stands outside codeOf, so it has to succeed; the refusal is expected from
    // check_format.
    auto db = openDatabase(kMat, file, 0, 0);
    EXPECT_EQ(codeOf([&] { db->check_format(); }), c.code);
  }
}

TEST(Matlab4File, TrailingBytesAreIgnoredAndDroppedByTheNextRewrite) {
  const fs::path file = copyFixture("mat_trailing_bytes.mat", freshFolder("mat_trailing"));
  {
    auto db = openDatabase(kMat, file, 0, 1);
    EXPECT_EQ(listNames(*db), (std::vector<std::string>{"a"}));
    data_record b = quarterly("b", {3});
    db->write_object(b, 2);
    db->close();
  }
  const std::string bytes = bytesOf(file);
  // Two records of 22 + 16 and 22 + 8 bytes, nothing behind them.
  EXPECT_EQ(bytes.size(), 68u);
  auto db = openDatabase(kMat, file, 0, 0);
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(valuesOf(readRecord(*db, "a")), (std::vector<double>{1, 2}));
}

// This starts from a quarterly series and turns it into an undated matrix. The values go in column
// by column, and the caller keeps rows * columns equal to their number.
data_record matrixOf(const std::string& name, int32_t rows, int32_t columns,
                     const std::vector<double>& values) {
  data_record r = quarterly(name, values);
  r.type = 41;
  r.frequency = 0;
  r.rows = rows;
  r.columns = columns;
  return r;
}

TEST(Matlab4File, LongRunsOfWholeNumbersArePackedIntoTheSmallestInteger) {
  const fs::path folder = freshFolder("mat_packing");
  std::vector<double> bits(20000);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<double>(i % 2);
  std::vector<double> shorts = bits;
  // Both ends of the packed 16-bit signed range are present. The negative one rules out the
  // unsigned type that the "words" case gets.
  shorts[5] = 32767;
  shorts[6] = -32767;
  std::vector<double> below = shorts;
  // One step lower, the writer turns to 32-bit integers, although a 16-bit one could hold -32768:
  // its short range is symmetric and starts at -32767.
  below[7] = -32768;
  std::vector<double> withMissing = bits;
  withMissing[3] = kDbMissing;
  // The tens digit of the type word gives the storage: 0 doubles, 2 for 32-bit integers, 3 signed
  // and 4 unsigned 16-bit, 5 unsigned bytes. Length counts too: 5000 zeros and ones stay doubles
  // while 20000 are packed. A single missing value or fraction keeps the whole matrix in doubles.
  const struct {
    const char* what;
    std::vector<double> values;
    int32_t typeWord;
  } cases[] = {
      {"bits", bits, 50},
      {"few bits", std::vector<double>(bits.begin(), bits.begin() + 5000), 0},
      {"words",
       [&] {
         auto v = bits;
         v[0] = 65535;
         return v;
       }(),
       40},
      {"shorts", shorts, 30},
      {"below the short range", below, 20},
      {"with a missing value", withMissing, 0},
      {"fractions",
       [&] {
         auto v = bits;
         v[0] = 0.5;
         return v;
       }(),
       0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own file, so its record is the first one and its type word lies at offset
    // 0.
    const fs::path file = folder / ("p" + std::to_string(n++) + ".mat");
    {
      // There is no close() here. The file has to be complete once the database leaves this scope,
      // since its bytes are read right after.
      auto db = openDatabase(kMat, file, 3);
      data_record r = matrixOf("x", static_cast<int32_t>(c.values.size()), 1, c.values);
      db->write_object(r, 2);
    }
    EXPECT_EQ(typeWordOf(bytesOf(file), 0, false), c.typeWord);
    auto db = openDatabase(kMat, file, 0, 0);
    // Packing must not lose anything, so the comparison is exact. It relies on kDbMissing being
    // equal to itself, as a NaN would not be.
    EXPECT_EQ(valuesOf(readRecord(*db, "x")), c.values);
  }
}

TEST(Matlab4File, NamesTheFormatCannotHoldAreRefused) {
  const fs::path file = freshFolder("mat_names") / "n.mat";
  {
    auto db = openDatabase(kMat, file, 3);
    // The reserved names are case-sensitive, so "ans" is refused and "ANS" is taken. An underscore
    // may follow a letter but not lead, and the last name is 17 letters long. The writes share one
    // open database, so a refusal must leave it usable for the names after it.
    const struct {
      const char* name;
      int32_t code;
    } cases[] = {{"ans", 500}, {"eps", 500}, {"ANS", 0}, {"_x", 500}, {"x_1", 0}, {"abcdefghijklmnopq", 500}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      data_record r = matrixOf(c.name, 1, 1, {1});
      EXPECT_EQ(codeOf([&] { db->write_object(r, 2); }), c.code);
    }
  }
  // A record named ans in a file is listed, but no lookup reaches it.
  const fs::path raw = freshFolder("mat_ans") / "a.mat";
  std::string bytes(20, '\0');
  // The words are type, rows, columns, imaginary flag and name length, the last counting the
  // closing zero byte. The file is built by hand because write_object refuses this name. Type 0
  // means little-endian doubles, and memcpy copies the words in the machine's own order, so the
  // two have to agree.
  const int32_t header[5] = {0, 1, 1, 0, 4};
  std::memcpy(bytes.data(), header, sizeof header);
  // The explicit length keeps the zero byte, at which the constructor without a length would stop.
  bytes += std::string("ans\0", 4);
  const double one = 1;
  bytes += std::string(reinterpret_cast<const char*>(&one), 8);
  testing::writeFileBytes(raw, bytes);
  auto db = openDatabase(kMat, raw, 0, 0);
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"ans"}));
  // The code is the one a write under this name gives, so the name itself is refused rather than
  // reported as not found.
  EXPECT_EQ(codeOf([&] { readRecord(*db, "ans"); }), 500);
}

// The matrices of a file as scipy reads them, by name: rows, columns, dtype, values.
struct ScipyMatrix {
  int32_t rows = 0;
  int32_t columns = 0;
  std::string dtype;
  std::vector<double> values;
};

// This runs the reader script and parses one line per matrix: name, rows, columns, dtype, then the
// values. Error output is merged into the same text, so a failing script explains itself in the
// test log. `out` is filled only after the script has ended with status 0.
bool scipyRead(const fs::path& file, std::map<std::string, ScipyMatrix>& out) {
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::string command =
      python + " " + std::string(TAMRIX_TEST_DATA_DIR) + "/read_mat4.py '" + file.string() + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::string text;
  char chunk[4096];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
  // pclose supplies the exit status. The pipe is read to its end first, because a script with much
  // output would otherwise block on a full pipe.
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << text;
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    ScipyMatrix m;
    words >> name >> m.rows >> m.columns >> m.dtype;
    std::string value;
    while (words >> value) m.values.push_back(value == "nan" ? NAN : std::stod(value));
    // A stray line, such as a warning from the script, would become an entry of its own here,
    // which the caller's check for five matrices would catch.
    out[name] = m;
  }
  return true;
}

TEST(Matlab4File, FilesWrittenHereReadBackInScipy) {
  const fs::path file = freshFolder("mat_scipy") / "out.mat";
  std::vector<double> bytes(10001);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<double>(i % 256);
  std::vector<double> shorts(10001);
  // The index is made signed before the subtraction, since an unsigned one would wrap below 5000.
  // The values run from -5000 to 5000, which takes a signed 16-bit type.
  for (size_t i = 0; i < shorts.size(); ++i) shorts[i] = static_cast<double>(static_cast<int>(i) - 5000);
  // 0.1 and 1e-3 have no exact single form, so this record shows the narrowing. The value kind,
  // not the values, is what selects single storage here.
  data_record singles = matrixOf("singles", 2, 2, {0.1, 2.5, -3.0, 1e-3});
  singles.value_kind = valuekind::kFloats;
  {
    auto db = openDatabase(kMat, file, 3);
    std::vector<data_record> records = {
        matrixOf("doubles", 3, 2, {1.5, -2.25, 1.0 / 3.0, 1e300, kDbMissing, 0}),
        singles,
        matrixOf("bytes", 10001, 1, bytes),
        matrixOf("shorts", 1, 10001, shorts),
        quarterly("series", {1, 2, 3}),
    };
    for (data_record& r : records) db->write_object(r, 2);
  }
  std::map<std::string, ScipyMatrix> read;
  ASSERT_TRUE(scipyRead(file, read));
  ASSERT_EQ(read.size(), 5u);
  const ScipyMatrix& d = read["doubles"];
  EXPECT_EQ(d.rows, 3);
  EXPECT_EQ(d.columns, 2);
  EXPECT_EQ(d.dtype, "<f8");
  ASSERT_EQ(d.values.size(), 6u);
  EXPECT_EQ(d.values[0], 1.5);
  EXPECT_EQ(d.values[1], -2.25);
  // An exact match on a third needs the script to print enough digits for stod to restore the same
  // double.
  EXPECT_EQ(d.values[2], 1.0 / 3.0);
  EXPECT_EQ(d.values[3], 1e300);
  EXPECT_TRUE(std::isnan(d.values[4]));  // the missing value is stored as NaN
  EXPECT_EQ(d.values[5], 0);
  EXPECT_EQ(read["singles"].dtype, "<f4");
  const std::vector<double> wantSingles = {0.1, 2.5, -3.0, 1e-3};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(read["singles"].values[i], static_cast<double>(static_cast<float>(wantSingles[i])));
  EXPECT_EQ(read["bytes"].dtype, "|u1");
  EXPECT_EQ(read["bytes"].values, bytes);
  EXPECT_EQ(read["shorts"].dtype, "<i2");
  // The values of a row and of a column come out in the same order, so a swapped shape would show
  // up only in the row count.
  EXPECT_EQ(read["shorts"].rows, 1);
  EXPECT_EQ(read["shorts"].values, shorts);
  // A series is written as a column of its values, without dates.
  EXPECT_EQ(read["series"].rows, 3);
  EXPECT_EQ(read["series"].values, (std::vector<double>{1, 2, 3}));
}

}  // namespace
}  // namespace tamrix
