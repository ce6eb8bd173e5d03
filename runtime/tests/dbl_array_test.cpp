#include "runtime/dbl_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <bit>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(DblArray, ConstructSizedGivesZerosAndReplacesTheContents) {
  dblArray a;
  EXPECT_EQ(a.elementCount(), 0);
  EXPECT_EQ(a.values(), nullptr);
  ASSERT_TRUE(a.constructSized(5));
  ASSERT_EQ(a.elementCount(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(a.values()[i], 0.0);
  a.values()[4] = 2.5;
  ASSERT_TRUE(a.constructSized(1000));
  ASSERT_EQ(a.elementCount(), 1000);
  EXPECT_EQ(a.values()[4], 0.0) << "the old contents are not kept";
  EXPECT_EQ(a.values()[999], 0.0);
  ASSERT_TRUE(a.constructSized(0));
  EXPECT_EQ(a.elementCount(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(DblArray, AnswersTheMatrixInterfaceAsOneColumn) {
  dblArray a(3);
  a.values()[1] = 4.0;
  vmatrix& m = a;
  EXPECT_EQ(m.columnCount(), 1);
  // Like a vector, a column above 0 is the index; otherwise the row is.
  EXPECT_EQ(m.elementAddress(0, 1), a.values() + 1);
  EXPECT_EQ(m.elementAddress(2, 0), a.values() + 2);
  EXPECT_EQ(m.elementAddress(0, 3), nullptr);
  EXPECT_EQ(m.elementValue(1, 0), 4.0);
  EXPECT_TRUE(isNA(m.elementValue(0, -1)));
  double* const* columns = m.columnPointers(0);
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns[0], a.values());
  EXPECT_EQ(m.columnPointers(1)[0], a.values() + 1);
  EXPECT_EQ(std::string(m.columnLabel(0).view()), "C1");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  (void)m.rowCount();
  EXPECT_EQ(currentThreadErrorCode(), 200) << "an array has no row count through the interface";
  threadErrorClear();
  ASSERT_TRUE(a.resize(5));
  EXPECT_EQ(m.columnPointers(0)[0], a.values()) << "a new block builds the pointer again";
}

TEST(DblArray, FillCloneAndRecordNA) {
  dblArray a(4);
  a.fill(NA);
  a.values()[1] = kRecordNA;
  a.values()[2] = -3.5;
  std::unique_ptr<dblArray> copy = a.clone();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->elementCount(), 4);
  EXPECT_NE(copy->values(), a.values());
  EXPECT_EQ(std::bit_cast<uint64_t>(copy->values()[0]), kNABits);

  double stored[4] = {};
  a.encodeNA(stored);
  EXPECT_EQ(stored[0], kRecordNA);
  // A genuine 1e-37 is stored as its neighbour, never as the NA marker.
  EXPECT_EQ(stored[1], std::nextafter(kRecordNA, 1.0));
  EXPECT_EQ(stored[2], -3.5);
  EXPECT_TRUE(isNA(a.values()[0])) << "encoding leaves the array as it was";
  EXPECT_EQ(a.values()[1], kRecordNA);
  a.decodeNA();
  EXPECT_TRUE(isNA(a.values()[1]));
  EXPECT_EQ(a.values()[2], -3.5);

  threadErrorSet(5);
  a.fill(1.0);
  EXPECT_EQ(a.clone(), nullptr);
  EXPECT_EQ(a.values()[2], -3.5) << "nothing happens while an error is pending";
  threadErrorClear();
  dblArray empty;
  empty.fill(2.0);
  EXPECT_EQ(empty.elementCount(), 0);
}

// The marker is looked for several values at a time, with groups that
// overlap at the end: it is found at every place of arrays of every length
// up to 40, alone or with a second marker, and only the marker itself turns
// into NA (its neighbours, its negative, both zeros and NaNs of any payload
// keep their bits), as a test of one value at a time finds. The values
// decoded in place and those decoded as they are copied in from a record's
// bytes, at any alignment, come out the same.
TEST(DecodeNAFromRecord, FindsTheMarkerAtEveryPlace) {
  const double others[] = {std::nextafter(kRecordNA, 1.0), std::nextafter(kRecordNA, 0.0), -kRecordNA, 0.0, 2.5,
                           -0.0, std::bit_cast<double>(uint64_t{0x7FF0000000000123}),
                           std::bit_cast<double>(uint64_t{0xFFF8000000000000}), 1e300};
  constexpr size_t kOthers = std::size(others);
  const auto expected = [&](size_t n, size_t at, size_t second) {
    std::vector<uint64_t> bits(n);
    for (size_t i = 0; i < n; ++i) bits[i] = i == at || i == second ? kNABits : std::bit_cast<uint64_t>(others[i % kOthers]);
    return bits;
  };
  const auto bitsOf = [](const std::vector<double>& values) {
    std::vector<uint64_t> bits(values.size());
    for (size_t i = 0; i < values.size(); ++i) bits[i] = std::bit_cast<uint64_t>(values[i]);
    return bits;
  };
  // Decoded in place, then copied in from bytes starting `offset` into a buffer.
  const auto decodedBothWays = [&bitsOf](std::vector<double> values, size_t offset) {
    std::vector<unsigned char> bytes(offset + values.size() * sizeof(double));
    if (!values.empty()) std::memcpy(bytes.data() + offset, values.data(), values.size() * sizeof(double));
    std::vector<double> copied(values.size(), 7.0);
    decodeNAFromRecord(bytes.data() + offset, copied);
    decodeNAFromRecord(values);
    return std::pair{bitsOf(values), bitsOf(copied)};
  };
  for (size_t n = 0; n <= 40; ++n) {
    std::vector<double> plain(n);
    for (size_t i = 0; i < n; ++i) plain[i] = others[i % kOthers];
    const auto [plainBits, plainCopied] = decodedBothWays(plain, n % 8);
    EXPECT_EQ(plainBits, expected(n, n, n)) << n << " values without the marker";
    EXPECT_EQ(plainCopied, plainBits) << n << " values without the marker, copied in";
    for (size_t at = 0; at < n; ++at) {
      for (const size_t second : {n, n - 1, (at + 9) % n}) {
        SCOPED_TRACE(std::to_string(n) + " values, marker at " + std::to_string(at) + " and " + std::to_string(second));
        std::vector<double> values(n);
        for (size_t i = 0; i < n; ++i) values[i] = others[i % kOthers];
        values[at] = kRecordNA;
        if (second < n) values[second] = kRecordNA;
        const auto [inPlace, copied] = decodedBothWays(values, (at + 3) % 8);
        EXPECT_EQ(inPlace, expected(n, at, second));
        EXPECT_EQ(copied, inPlace) << "copied in";
      }
    }
  }
}

// Saving writes every NA (any NaN or infinity) as the marker and a genuine
// marker value as its neighbour, wherever they stand among the values;
// every other value is stored bit for bit.
TEST(EncodeNAForRecord, MarksEveryNAAndTheMarkerAtEveryPlace) {
  const double others[] = {std::nextafter(kRecordNA, 0.0), -kRecordNA, 0.0, -0.0, 2.5, 1e300};
  const double special[] = {NA, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), kRecordNA};
  for (size_t n = 1; n <= 19; ++n) {
    for (size_t at = 0; at < n; ++at) {
      for (const double x : special) {
        SCOPED_TRACE(std::to_string(n) + " values, " + std::to_string(x) + " at " + std::to_string(at));
        std::vector<double> values(n);
        for (size_t i = 0; i < n; ++i) values[i] = others[i % 6];
        values[at] = x;
        std::vector<double> stored(n, 7.0);
        encodeNAForRecord(values, stored);
        for (size_t i = 0; i < n; ++i) {
          if (i != at) {
            EXPECT_EQ(std::bit_cast<uint64_t>(stored[i]), std::bit_cast<uint64_t>(others[i % 6])) << i;
          } else if (x == kRecordNA) {
            EXPECT_EQ(stored[i], std::nextafter(kRecordNA, 1.0));
          } else {
            EXPECT_EQ(stored[i], kRecordNA);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
