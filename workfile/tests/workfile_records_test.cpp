// Records of the core types and page files: each record kind written and
// read back, the NA marker in both precisions, records that are too short
// for their counts, big-endian single and packed series, and multi-page
// workfiles saved and loaded, including files of older versions.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/records/matrix_records.h"
#include "data/series/fstring_array.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/label_record.h"
#include "output/table/list_display_spec.h"
#include "platform/testing/test_support.h"
#include "runtime/dbl_array.h"
#include "runtime/missing_value.h"
#include "runtime/packed_values.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/save_choices.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/object_factory.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"

namespace tamrix {
namespace {

// A name used twice gives the same path, so a later save or create under that name works on the
// earlier file. roundTrip relies on this and puts each record into the one records.bin.
std::filesystem::path runPathOf(const std::string& name) { return testing::testRunDirectory() / name; }

// elementSpan is a view of the matrix's own storage. The copy lets the original and the matrix
// read back be compared as plain vectors, element by element in storage order.
std::vector<double> valuesOf(const BaseMatrix& m) {
  const std::span<double> v = m.elementSpan();
  return {v.begin(), v.end()};
}

// Compares representations instead of values: a NaN equals itself here if the payload is the same,
// which == denies, and 0.0 differs from -0.0, which == does not see.
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Fixture for tests that write one object and read it back. It registers the record readers, gives
// the tests roundTrip and annualPage, and puts the list of open workbooks and the active page back
// as they were.
class CoreRecords : public testing::ThreadErrorFixture {
 protected:
  // The readers are registered before a test body runs, because buildRecordObject has to find one
  // for the record's type. The active page and the number of open workbooks are noted so that
  // TearDown can undo what the test added.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerCoreRecordReaders();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
  }
  // Closes from the back of the list until the old count is reached, so workbooks opened before
  // the test stay open. The previous page is made active after that, once the test's own pages are
  // gone.
  void TearDown() override {
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }

  // Writes the object as a bare record and builds it back through the factory.
  std::unique_ptr<object> roundTrip(object& o, ObjRef& ref, const SaveChoices& choices = {}) {
    // The file stays open from the write to the read, since the factory reads through the same
    // workIOFile. The caller gets the record's type and size in ref, which is how the tests check
    // the stored form as well as the values.
    workIOFile file;
    EXPECT_TRUE(file.create(runPathOf("records.bin")));
    {
      // The choices apply to the write alone. The scope ends before the factory runs, so the
      // reader must learn the precision and packing from the record itself.
      const SaveChoicesScope scope(choices);
      o.write(file, ref);
    }
    // A write that failed has left no record to build from. The error stays pending for the caller
    // to check, as the overflow test does.
    if (threadErrorPending()) return nullptr;
    // The factory returns a raw pointer. Wrapping it at once hands ownership to the caller, who
    // still has to cast it and test the result for null.
    return std::unique_ptr<object>(buildRecordObject(file, ref, nullptr));
  }

  // Makes a page in a new workbook, because the first argument is null; makeBook passes a workbook
  // there to add further pages. The spec need not be annual: "u 120" and "d5 2001 2001" are used
  // too. The result is not owned by the test, and TearDown closes it.
  static workbook* annualPage(const char* spec = "a 1990 1999") {
    return createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
  }

  workfile* previous_ = nullptr;
  // Count of open workbooks before the test; TearDown closes down to this number and no further.
  size_t openBefore_ = 0;
};

// One record layout serves the whole family: 22 fixed bytes, then the elements as doubles. The
// type word tells most kinds apart, but a column vector and a row vector share kVector, so shape
// and orientation word are compared as well.
TEST_F(CoreRecords, MatrixFamilyRoundTrips) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<BaseMatrix>()> make;
    // Record type expected in ref after the write.
    int16_t type;
  };
  const Case cases[] = {
      {"matrix", [] { return std::make_unique<Matrix>(3, 2, true); }, recordtype::kMatrix},
      {"vector", [] { return std::make_unique<Vector>(5, true, true); }, recordtype::kVector},
      {"row vector", [] { return std::make_unique<Vector>(4, false, true); }, recordtype::kVector},
      {"coefficients", [] { return std::make_unique<coefficient>(6); }, recordtype::kCoefficientVector},
      {"symmetric", [] { return std::make_unique<TriangularMatrix>(3); }, recordtype::kSymmetricMatrix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<BaseMatrix> m = c.make();
    const std::span<double> v = m->elementSpan();
    // Gives -1, NA, -0.5, -0.25, 0 and so on. Multiples of a quarter are exact in binary, so the
    // read values can be compared bit for bit.
    for (size_t i = 0; i < v.size(); ++i) v[i] = i == 1 ? NA : 0.25 * static_cast<double>(i) - 1;
    ObjRef ref;
    std::unique_ptr<object> back = roundTrip(*m, ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, c.type);
    // For the 3 by 2 matrix this is 22 + 8 * 6 = 70 bytes, for the vector of five 22 + 8 * 5 = 62.
    // The element count comes from the span, so the symmetric matrix is measured by what it really
    // holds.
    EXPECT_EQ(ref.size, 22 + 8 * static_cast<int32_t>(v.size()));
    auto* read = dynamic_cast<BaseMatrix*>(back.get());
    // A null here means that the factory built nothing or an object of another class. The
    // assertion stops the test before the pointer is used below.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->rows(), m->rows());
    EXPECT_EQ(read->columns(), m->columns());
    EXPECT_EQ(read->orientationWord(), m->orientationWord());
    const std::vector<double> want = valuesOf(*m), got = valuesOf(*read);
    ASSERT_EQ(got.size(), want.size());
    // Bits are compared so that the NA element is covered too: it must come back as the very
    // pattern held in memory, not merely as something that counts as missing.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(sameBits(got[i], want[i])) << i;
  }
}

// The stored form of a series follows from three things: whether packing was asked for and the
// values allow it, the save's precision, and the display word. Each case fixes all three and names
// the record type that must result.
TEST_F(CoreRecords, SeriesPrecisionAndPacking) {
  workbook* book = annualPage("a 1990 1999");
  ASSERT_NE(book, nullptr);
  struct Case {
    const char* what;
    SaveChoices choices;
    std::vector<double> values;
    // Set as the series' display word before the write; it can keep doubles in a save made in
    // single precision.
    int16_t numberWord;
    int16_t type;
  };
  // Small whole numbers with one NA among them, which pack. The rough values below do not, but
  // each is within the range of a single, so a save in that precision succeeds.
  const std::vector<double> whole = {1, 2, 3, NA, 5, 6, 7, 8, 9, 10};
  const std::vector<double> rough = {0.1, 1.0 / 3, std::sqrt(2.0), NA, -7.25, 1e30, 2.5e-8, 3, 4, 5.5};
  const int16_t plainWord = DisplayFormat{}.numberWord;
  // The first choice is the precision, 10 for single and 11 for double; the second asks for
  // packing. In the last case the word is 0x0075: its low byte is 0x75 with 7 in the high nibble,
  // just enough to keep doubles although the precision is 10.
  const Case cases[] = {
      {"double", {11, false}, rough, plainWord, recordtype::kSeriesDouble},
      {"single", {10, false}, rough, plainWord, recordtype::kSeriesSingle},
      {"packed", {11, true}, whole, plainWord, recordtype::kSeriesCompressed},
      // Values that do not pack are stored in the save's precision, never as type 60.
      {"unpackable", {10, true}, rough, plainWord, recordtype::kSeriesSingle},
      // A display word with 7 or more in the high nibble of its low byte keeps doubles.
      {"wide format", {10, false}, rough, static_cast<int16_t>(0x0075), recordtype::kSeriesDouble},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The series is given no length of its own and takes it from the page made above, so the page
    // has to exist first. From 1990 to 1999 there are ten observations, and the values below are
    // indexed on that.
    series s(serieskind::kNumeric);
    ASSERT_EQ(s.obsCount(), 10);
    for (int32_t i = 0; i < 10; ++i) (void)s.setValueAt(i, c.values[static_cast<size_t>(i)]);
    s.displayFormatRecord()->numberWord = c.numberWord;
    ObjRef ref;
    std::unique_ptr<object> back = roundTrip(s, ref, c.choices);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, c.type);
    auto* read = dynamic_cast<series*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->obsCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
      const double want = c.values[static_cast<size_t>(i)];
      // A single-precision record returns the value rounded to float, so 0.1 comes back as about
      // 0.1000000015. NA is left out of the cast because it is stored as a marker and not as a
      // rounded number.
      const double expected = c.type == recordtype::kSeriesSingle && !isNA(want)
                                  ? static_cast<double>(static_cast<float>(want))
                                  : want;
      if (isNA(want)) {
        EXPECT_TRUE(isNA(read->valueAt(i))) << i;
      } else {
        // The tolerance of 1e-7 relative is wider than the rounding of a single, at most about
        // 6e-8. It is therefore the check of ref.type above, not this one, that tells a double
        // record from a single one.
        EXPECT_NEAR(read->valueAt(i), expected, std::abs(expected) * 1e-7) << i;
      }
    }
  }
}

// NA is stored as an ordinary number, the marker, so a real value equal to it would be read back
// as missing. The writer steps such a value to a neighbour, and this test checks that in both
// precisions.
TEST_F(CoreRecords, GenuineMarkerValuesStayNumbersInBothPrecisions) {
  workbook* book = annualPage("a 1990 1992");
  ASSERT_NE(book, nullptr);
  // The single that 1e-37 rounds to is the single-precision marker itself.
  const float markerSingle = std::bit_cast<float>(kRecordNASingleBits);
  EXPECT_EQ(static_cast<float>(kRecordNA), markerSingle);
  for (const int16_t precision : {int16_t{10}, int16_t{11}}) {
    SCOPED_TRACE(precision);
    // Observation 0 is the double marker, 1 is a true NA and 2 is the single marker widened to
    // double. In a single-precision save 0 and 2 both narrow to the marker, so both must be moved;
    // 1 alone may read as missing.
    series s(serieskind::kNumeric);
    (void)s.setValueAt(0, kRecordNA);
    (void)s.setNAAt(1);
    (void)s.setValueAt(2, static_cast<double>(markerSingle));
    ObjRef ref;
    std::unique_ptr<object> back = roundTrip(s, ref, SaveChoices{precision, false});
    ASSERT_EQ(currentThreadErrorCode(), 0);
    auto* read = dynamic_cast<series*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(isNA(read->valueAt(0)));
    // One step between neighbouring singles is about 1e-7 of the value. A tolerance of 1e-6
    // accepts the moved value in either precision but no real change.
    EXPECT_NEAR(read->valueAt(0), kRecordNA, kRecordNA * 1e-6);
    EXPECT_TRUE(isNA(read->valueAt(1)));
    EXPECT_FALSE(isNA(read->valueAt(2)));
    // The object in memory is never changed by a write.
    EXPECT_EQ(s.valueAt(0), kRecordNA);
    // The marker was put into the record for this observation, not into the series, so the series
    // still holds NA.
    EXPECT_TRUE(isNA(s.valueAt(1)));
  }
}

// Checks the written bytes themselves and not just the round trip, since a writer and a reader
// with the same wrong byte order would agree with each other. The bytes are then reused to make
// the big-endian record.
TEST_F(CoreRecords, LongDoubleRecordsAreTheValuesBytesInBothOrders) {
  // More elements than one piece of the writer holds, with NA and the
  // marker itself at piece boundaries: the trailing bytes are the values as
  // little-endian doubles, NA as the marker and the marker one step above.
  constexpr int32_t n = 300000;
  Vector v(n, true, true);
  const std::span<double> values = v.elementSpan();
  for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = 1.0 / (i + 3);
  // 131072 doubles are 1,048,576 bytes, so 131071 and 131072 lie on either side of that boundary;
  // 0 and n - 1 are the two ends of the data.
  for (const int32_t at : {0, 131071, 131072, n - 1}) values[static_cast<size_t>(at)] = NA;
  // The next element after the NA pair is the marker as a genuine number, so the same stretch of
  // the record holds both cases that the writer must change.
  values[131073] = kRecordNA;
  workIOFile file;
  ASSERT_TRUE(file.create(runPathOf("long.bin")));
  ObjRef ref;
  v.write(file, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // 300000 values give 2,400,000 trailing bytes. The size is asserted first because the buffer
  // below is allocated from it.
  ASSERT_EQ(ref.trailingSize, 8 * n);
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.trailingSize));
  // Reads the raw bytes at the record's trailing position, past the factory, so that no decoding
  // comes between the file and the comparison.
  ASSERT_TRUE(file.readAt(ref.trailingPosition(), ref.trailingSize, bytes.data()));
  // Mismatches are counted and checked once, so that a broken writer gives one failure and not up
  // to 2.4 million.
  int32_t mismatches = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = values[static_cast<size_t>(i)];
    // The three ways a value is stored: NA becomes the marker, the marker becomes the next double
    // towards 1.0, and everything else is unchanged. Without the middle step the last two could
    // not be told from missing data on reading.
    const double stored = isNA(x) ? kRecordNA : x == kRecordNA ? std::nextafter(kRecordNA, 1.0) : x;
    const auto bits = std::bit_cast<uint64_t>(stored);
    for (int k = 0; k < 8; ++k) {
      // Byte k must hold bits 8k to 8k + 7 of the value. Taking the bytes out by shifts makes this
      // a test for little-endian order whatever the machine's own order is.
      if (bytes[8 * static_cast<size_t>(i) + static_cast<size_t>(k)] != static_cast<uint8_t>(bits >> (8 * k)))
        ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);

  // The same record in a big-endian file, every double reversed, reads back.
  std::vector<uint8_t> fixed(22, 0);
  workIOFile big;
  ASSERT_TRUE(big.create(runPathOf("long-big.bin")));
  big.setBigEndian(true);
  // Rows are at offset 0, columns at 4 and the count at 16, each with its lowest byte last. For n
  // = 300000, or 0x000493E0, bytes 0 to 3 become 00 04 93 E0. Columns is 1, so it has a single
  // non-zero byte, at offset 7.
  for (int k = 0; k < 4; ++k) {
    fixed[static_cast<size_t>(3 - k)] = static_cast<uint8_t>(n >> (8 * k));
    fixed[static_cast<size_t>(7 - k)] = static_cast<uint8_t>(k == 0 ? 1 : 0);
    fixed[static_cast<size_t>(19 - k)] = static_cast<uint8_t>(n >> (8 * k));
  }
  // Reversed in place, so this must come after the little-endian comparison above. The marker and
  // the moved value are turned round like the other doubles.
  for (size_t at = 0; at < bytes.size(); at += 8) std::reverse(bytes.begin() + at, bytes.begin() + at + 8);
  ObjRef bigRef;
  (void)big.writeRecord(bigRef, ref.type, fixed.data(), 22, bytes.data(), ref.trailingSize);
  std::unique_ptr<object> back(buildRecordObject(big, bigRef, nullptr));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* read = dynamic_cast<BaseMatrix*>(back.get());
  ASSERT_NE(read, nullptr);
  const std::vector<double> got = valuesOf(*read);
  ASSERT_EQ(got.size(), static_cast<size_t>(n));
  int32_t wrong = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = values[static_cast<size_t>(i)];
    // NA must read as NA and other elements must match exactly. Element 131073 is let through
    // because it was stored one step above its value; the check after the loop makes sure that it
    // is still a number.
    if (isNA(x) ? !isNA(got[static_cast<size_t>(i)]) : !(got[static_cast<size_t>(i)] == x || i == 131073)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(isNA(got[131073]));
}

// 1e39 is beyond the largest single, about 3.4e38. The save must fail with an error instead of
// storing infinity.
TEST_F(CoreRecords, SingleOverflowStopsTheWrite) {
  workbook* book = annualPage("a 1990 1992");
  ASSERT_NE(book, nullptr);
  series s(serieskind::kNumeric);
  (void)s.setValueAt(0, 1e39);
  ObjRef ref;
  // roundTrip returns null here because the error is pending after the write, so the reader is not
  // reached.
  EXPECT_EQ(roundTrip(s, ref, SaveChoices{10, false}), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 1797);
  // The reference still has size 0: no record was handed out for the failed write. The series
  // keeps its value, as the next check shows.
  EXPECT_EQ(ref.size, 0);
  EXPECT_EQ(s.valueAt(0), 1e39);
}

// The same 120 texts are written as plain cells and as a packed block. The texts repeat every six
// cells with few distinct ones, which lets them pack, and an empty text is among them.
TEST_F(CoreRecords, AlphaSeriesPlainAndPacked) {
  workbook* book = annualPage("u 120");
  ASSERT_NE(book, nullptr);
  const char* texts[] = {"north", "", "south", "north", "east", "north"};
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed);
    // The cells are allocated 40 wide although the longest text has five characters. The width
    // found after reading thus shows whether the writer narrowed them.
    seriesAlpha s;
    (void)s.allocate(120, 40);
    for (int32_t i = 0; i < 120; ++i) (void)s.setTextAt(i, texts[i % 6], true);
    ObjRef ref;
    std::unique_ptr<object> back = roundTrip(s, ref, SaveChoices{11, packed});
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, packed ? recordtype::kAlphaSeriesCompressed : recordtype::kAlphaSeries);
    auto* read = dynamic_cast<seriesAlpha*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->fstringArray::cellWidth(), 5) << "cells narrowed to the longest text";
    ASSERT_EQ(read->cellCount(), 120);
    for (int32_t i = 0; i < 120; ++i) EXPECT_EQ(std::string(read->textAt(i)), texts[i % 6]);
  }
  // Only empty texts: width 1.
  seriesAlpha empty;
  ObjRef ref;
  std::unique_ptr<object> back = roundTrip(empty, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Even with nothing to store the cells keep a width of one, not zero.
  EXPECT_EQ(dynamic_cast<seriesAlpha*>(back.get())->fstringArray::cellWidth(), 1);
}

// The first part sends a sample of the whole page through write, the second one with a gap through
// writeRange. They give different record types, and the second also stores a flag for each
// observation.
TEST_F(CoreRecords, SamplesWithAndWithoutGaps) {
  workbook* book = annualPage("a 1990 1999");
  ASSERT_NE(book, nullptr);
  // Made with -1 and no text, the sample covers the page, as the ten included observations below
  // show.
  sample whole(book->currentPage(), -1, nullptr);
  ObjRef ref;
  std::unique_ptr<object> back = roundTrip(whole, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kSampleObject);
  auto* read = dynamic_cast<sample*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->obsCount(), 10);
  EXPECT_EQ(read->includedCount(), 10);
  EXPECT_EQ(read->frequency(), whole.frequency());
  EXPECT_EQ(std::string(read->text().view()), std::string(whole.text().view()));

  sample gaps(book->currentPage(), -1, nullptr);
  // The years are pairs of limits: 1991 to 1993 and 1996 to 1998. On a page starting in 1990 these
  // are observations 1 to 3 and 6 to 8, so six are included and 4 and 5 form the gap.
  gaps.setFromText(vstring("1991 1993 1996 1998"), 0, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(gaps.gapCount(), 0);
  workIOFile file;
  // A file of its own is needed because roundTrip calls write, while this part tests writeRange.
  ASSERT_TRUE(file.create(runPathOf("gaps.bin")));
  gaps.writeRange(file, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kPageRange);
  // 92 fixed bytes and one flag byte for each of the ten observations.
  EXPECT_EQ(ref.size, 10 + 92);
  std::unique_ptr<object> flagged(buildRecordObject(file, ref, nullptr));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* f = dynamic_cast<sample*>(flagged.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->includedCount(), gaps.includedCount());
  // The limits reach across the gap: 1 is 1991 and 8 is 1998. They cannot show that 4 and 5 are
  // left out, so the flags are compared one by one below.
  EXPECT_EQ(f->first(), 1);
  EXPECT_EQ(f->last(), 8);
  for (int32_t obs = 0; obs < 10; ++obs) EXPECT_EQ(f->isIncluded(obs), gaps.isIncluded(obs)) << obs;
}

// A number array holds doubles and follows the same marker rule as matrices: NA survives and a
// genuine marker value comes back one step higher.
TEST_F(CoreRecords, NumberArrayKeepsNAAndNeighbours) {
  dblArray a(3);
  a.values()[0] = NA;
  a.values()[1] = kRecordNA;
  a.values()[2] = -4.5;
  ObjRef ref;
  std::unique_ptr<object> back = roundTrip(a, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kNumberArray);
  auto* read = dynamic_cast<dblArray*>(back.get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->elementCount(), 3);
  EXPECT_TRUE(isNA(read->values()[0]));
  // Compared exactly: the value must have moved by one double towards 1.0, no further.
  EXPECT_EQ(read->values()[1], std::nextafter(kRecordNA, 1.0));
  EXPECT_EQ(read->values()[2], -4.5);
}

// Records whose counts do not fit them are refused before anything is sized.
TEST_F(CoreRecords, CountsAreCheckedAgainstTheRecord) {
  workbook* book = annualPage("a 1990 1992");
  ASSERT_NE(book, nullptr);
  struct Case {
    const char* what;
    int16_t type;
    std::vector<uint8_t> fixed;
    // Number of trailing bytes really written, all zero; the counts in the fixed block claim
    // something else.
    int32_t trailing;
    int32_t error;
  };
  // Builds the 22-byte fixed block: rows at 0, columns at 4, count at 16, the rest zero.
  auto header = [](int32_t rows, int32_t columns, int32_t count) {
    std::vector<uint8_t> b(22, 0);
    std::memcpy(b.data(), &rows, 4);
    std::memcpy(b.data() + 4, &columns, 4);
    std::memcpy(b.data() + 16, &count, 4);
    return b;
  };
  // A range record with 92 fixed bytes and three flags, whose count at offset 18 claims two
  // billion observations.
  std::vector<uint8_t> flagged(92 + 3, 0);
  const int32_t hugeCount = 2000000000;
  std::memcpy(flagged.data() + 18, &hugeCount, 4);
  // Error 502 is expected where the count needs more bytes than the record has, 51 where the
  // fields contradict each other. In the first case 1000 x 1000 agrees with the count, but a
  // million doubles need 8,000,000 bytes and 16 are there. In the second, two doubles do fit 16
  // bytes, but 3 x 3 is not 2.
  const Case cases[] = {
      {"matrix count beyond the values", recordtype::kMatrix, header(1000, 1000, 1000000), 16, 502},
      {"count not rows x columns", recordtype::kMatrix, header(3, 3, 2), 16, 51},
      {"single values of another length", recordtype::kSeriesSingle, header(3, 1, 3), 8, 502},
      {"packed count beyond any page", recordtype::kSeriesCompressed, header(hugeCount, 1, hugeCount), 8,
       502},
      {"alpha width x count beyond the cells", recordtype::kAlphaSeries, header(3, 1, 3000000), 30, 502},
      {"sample flags beyond the record", recordtype::kPageRange, flagged, 0, 502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left its error set; without clearing it the check after the write would
    // fail.
    threadErrorClear();
    workIOFile file;
    ASSERT_TRUE(file.create(runPathOf("damaged.bin")));
    std::vector<uint8_t> fixed = c.fixed;
    // Alpha records also keep the cell width, at offset 20. With width 10 the 30 trailing bytes
    // hold three cells, against the 3,000,000 that the count claims.
    if (c.type == recordtype::kAlphaSeries) {
      const int16_t width = 10;
      std::memcpy(fixed.data() + 20, &width, 2);
    }
    std::vector<uint8_t> trailing(static_cast<size_t>(c.trailing), 0);
    ObjRef ref;
    (void)file.writeRecord(ref, c.type, fixed.data(), static_cast<int32_t>(fixed.size()), trailing.data(),
                           c.trailing);
    // The damaged record is itself written without error, so the code checked below comes from the
    // reader.
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // Takes care of either result: deleting a null pointer does nothing, and an object that was
    // built all the same is not leaked.
    delete buildRecordObject(file, ref, nullptr);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
}

// Big-endian files hold single and packed values in their own byte order.
TEST_F(CoreRecords, BigEndianSingleAndPackedSeries) {
  workbook* book = annualPage("a 1990 1993");
  ASSERT_NE(book, nullptr);
  // These numbers are exact in single precision, so the results can be compared with ==.
  const std::vector<double> values = {1.5, NA, -2.25, 100};
  // The matrix header again with each integer's lowest byte last. Four rows give the bytes 00 00
  // 00 04 at offset 0.
  auto bigHeader = [](int32_t rows, int32_t count) {
    std::vector<uint8_t> b(22, 0);
    for (int k = 0; k < 4; ++k) {
      b[static_cast<size_t>(3 - k)] = static_cast<uint8_t>(rows >> (8 * k));
      b[static_cast<size_t>(7 - k)] = static_cast<uint8_t>(k == 0 ? 1 : 0);
      b[static_cast<size_t>(19 - k)] = static_cast<uint8_t>(count >> (8 * k));
    }
    return b;
  };
  // Singles, each reversed.
  std::vector<uint8_t> singles;
  for (const double x : values) {
    bool overflow = false;
    const uint32_t bits = singleForRecord(x, overflow);
    // Starts with the highest byte. For 1.5, which is 0x3FC00000 as a single, the bytes pushed are
    // 3F C0 00 00.
    for (int k = 3; k >= 0; --k) singles.push_back(static_cast<uint8_t>(bits >> (8 * k)));
  }
  // A packed block with every 32-bit word reversed (its table, if any, per double).
  std::vector<uint8_t> packed(static_cast<size_t>(packedNumbersCapacity(4)));
  const int32_t length = packNumbers(values, packed);
  ASSERT_GT(length, 0);
  packed.resize(static_cast<size_t>(length));
  // Must be read before the words are turned round. The bit 0x40000000 marks a block with a table
  // of doubles, which would have to be reversed eight bytes at a time, so the assertion makes sure
  // that reversing by words is right for this block.
  const uint32_t head =
      packed[0] | uint32_t{packed[1]} << 8 | uint32_t{packed[2]} << 16 | uint32_t{packed[3]} << 24;
  ASSERT_EQ(head & 0x40000000u, 0u) << "a scaled block: words only";
  // Steps by whole words; fewer than four bytes left at the end would stay as they are.
  for (size_t at = 0; at + 4 <= packed.size(); at += 4)
    std::reverse(packed.begin() + at, packed.begin() + at + 4);

  // Both forms share the header and must give the same four values, so one loop body checks them.
  for (const auto& [type, trailing] :
       {std::pair{recordtype::kSeriesSingle, singles}, std::pair{recordtype::kSeriesCompressed, packed}}) {
    SCOPED_TRACE(type);
    workIOFile file;
    ASSERT_TRUE(file.create(runPathOf("big.bin")));
    // The bytes handed to writeRecord below are already in big-endian order; this setting tells
    // the reader to take them that way.
    file.setBigEndian(true);
    const std::vector<uint8_t> fixed = bigHeader(4, 4);
    ObjRef ref;
    (void)file.writeRecord(ref, type, fixed.data(), 22, trailing.data(),
                           static_cast<int32_t>(trailing.size()));
    std::unique_ptr<object> back(buildRecordObject(file, ref, nullptr));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    auto* read = dynamic_cast<series*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->obsCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
      if (isNA(values[static_cast<size_t>(i)])) {
        EXPECT_TRUE(isNA(read->valueAt(i)));
      } else {
        EXPECT_EQ(read->valueAt(i), values[static_cast<size_t>(i)]);
      }
    }
  }
}

// A packed alpha series of a big-endian file: the block's words reversed,
// its table of texts as bytes.
TEST_F(CoreRecords, BigEndianPackedAlphaSeries) {
  workbook* book = annualPage("a 1990 2029");
  ASSERT_NE(book, nullptr);
  const int32_t width = 3;
  const int32_t n = 40;
  // Two distinct texts, a repeat and an empty one, used in turn for the 40 cells.
  const std::vector<std::string> cycle = {"ab", "cd", "ab", ""};
  // Cells of three bytes laid end to end, zero filled. Text i starts at i * 3, and as the longest
  // has two characters at least one zero follows each of them.
  std::vector<char> texts(static_cast<size_t>(width * n), 0);
  for (int32_t i = 0; i < n; ++i) {
    const std::string& t = cycle[static_cast<size_t>(i % 4)];
    std::copy(t.begin(), t.end(), texts.begin() + i * width);
  }
  std::vector<uint8_t> packed(static_cast<size_t>(packedTextsCapacity(width, n)));
  const int32_t length = packTexts(texts.data(), width, n, packed);
  // The first eight bytes are two words and the second is used below, so a shorter block could not
  // be turned round at all.
  ASSERT_GT(length, 8);
  packed.resize(static_cast<size_t>(length));
  // The number of field words that follow the two leading ones. It is taken before the reversal,
  // since afterwards the same bytes would give another number.
  const uint32_t fieldWords =
      packed[4] | uint32_t{packed[5]} << 8 | uint32_t{packed[6]} << 16 | uint32_t{packed[7]} << 24;
  // Reverses the two leading words and the field words, and stops there. With 3 field words that
  // is bytes 0 to 19; what follows are texts, which have no byte order.
  for (size_t at = 0; at < 8 + 4 * size_t{fieldWords}; at += 4)
    std::reverse(packed.begin() + static_cast<std::ptrdiff_t>(at),
                 packed.begin() + static_cast<std::ptrdiff_t>(at) + 4);
  // The header block: rows n, columns 1, count n reversed; the width at
  // offset 20 as stored.
  std::vector<uint8_t> fixed(22, 0);
  // 40 fits in one byte, so in big-endian order just the last byte of each integer is set.
  fixed[3] = n;
  fixed[7] = 1;
  fixed[19] = n;
  fixed[20] = width;
  workIOFile file;
  ASSERT_TRUE(file.create(runPathOf("bigalpha.bin")));
  file.setBigEndian(true);
  ObjRef ref;
  (void)file.writeRecord(ref, recordtype::kAlphaSeriesCompressed, fixed.data(), 22, packed.data(), length);
  std::unique_ptr<object> back(buildRecordObject(file, ref, nullptr));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* read = dynamic_cast<seriesAlpha*>(back.get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->cellCount(), n);
  for (int32_t i = 0; i < n; ++i)
    EXPECT_EQ(std::string(read->textAt(i)), cycle[static_cast<size_t>(i % 4)]) << i;
}

// String arrays and observation-group labels: cells padded to the width,
// one integer per label, and counts that do not match the record refused.
TEST_F(CoreRecords, StringArraysAndGroupLabels) {
  workIOFile file;
  ASSERT_TRUE(file.create(runPathOf("cells.bin")));
  // Three cells of four bytes. Cell 1 is not set, to check that an empty cell survives, and "four"
  // fills its cell to the last byte, to check that a text without padding is read correctly.
  fstringArray cells(3, 4);
  (void)cells.setString(0, "one", false);
  (void)cells.setString(2, "four", false);
  ObjRef ref;
  cells.writeRecord(file, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kStringArray);
  // Six bytes for the width and the count, then 3 * 4 bytes of cells.
  EXPECT_EQ(ref.size, 6 + 12);
  {
    // The block ends this buffer's life before the same file is written to again.
    diskBuffer record(file);
    record.openRecord(ref);
    fstringArray back;
    ASSERT_TRUE(back.readRecord(record));
    ASSERT_EQ(back.cellCount(), 3);
    EXPECT_EQ(back.cellWidth(), 4);
    EXPECT_EQ(back.textAt(0), "one");
    EXPECT_EQ(back.isEmptyCell(1), 1);
    EXPECT_EQ(back.textAt(2), "four");
  }
  ObsGrpLabel labels;
  labels.add("north", 7);
  labels.add("s", -2);
  labels.writeRecord(file, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kObsGroupLabels);
  // Six bytes ahead, one 4-byte integer per label and cells as wide as "north": 6 + 8 + 10 = 24.
  // The label "s" takes five bytes as well.
  EXPECT_EQ(ref.size, 6 + 4 * 2 + 5 * 2);
  {
    diskBuffer record(file);
    record.openRecord(ref);
    ObsGrpLabel back;
    ASSERT_TRUE(back.readRecord(record));
    ASSERT_EQ(back.cellCount(), 2);
    EXPECT_EQ(back.textAt(0), "north");
    EXPECT_EQ(back.textAt(1), "s");
    EXPECT_EQ(back.values(), (std::vector<int32_t>{7, -2}));
  }
  // A count far beyond the record's bytes.
  diskBuffer bad(file, recordtype::kStringArray, 6);
  bad.writeInt16(10);
  bad.writeInt32(100000000);
  (void)bad.finish(ref, "abcdefghij", 10);
  diskBuffer record(file);
  record.openRecord(ref);
  fstringArray back;
  EXPECT_FALSE(back.readRecord(record));
  EXPECT_EQ(currentThreadErrorCode(), 502);
  // A refused record leaves the array empty, so the caller finds no cells for which there is no
  // data.
  EXPECT_EQ(back.cellCount(), 0);
}

// Display settings that a view would attach to a list: one number, stored
// as a record of its own.
struct NotedSettings : ListDisplaySpec {
  // The number that shows whether the settings came through the file.
  int32_t note = 0;
  void writeRecord(workIOFile& file, ObjRef& ref) override {
    diskBuffer record(file, 40, 4);
    record.writeInt32(note);
    (void)record.finish(ref, nullptr, 0);
  }
  // Counterpart of writeRecord, with the signature that installListDisplaySpecReader takes. It
  // gives ownership to the caller, who attaches the settings to the list.
  static std::unique_ptr<ListDisplaySpec> read(workIOFile& file, const ObjRef& ref) {
    diskBuffer record(file);
    record.openRecord(ref);
    auto settings = std::make_unique<NotedSettings>();
    settings->note = record.readInt32();
    return settings;
  }
};

// Groups and held group specifications written as bare records: members by
// name, lags, the list's and members' display settings and codes.
TEST_F(CoreRecords, ListRecordsRoundTrip) {
  // The reader is shared by the whole program, so the one found here is kept and installed again
  // at the end of the test.
  const ListDisplaySpecReader before = installListDisplaySpecReader(&NotedSettings::read);
  workbook* book = annualPage("a 2001 2005");
  ASSERT_NE(book, nullptr);
  // The specs below name X and Y without a page, so the page that holds them must be active while
  // groups are built and read.
  ActivePageScope scope(book->currentPage());
  for (const char* name : {"X", "Y"})
    (void)series::constructNamed(vstring(name), false, true, serieskind::kNumeric);
  struct Case {
    const char* spec;
    bool withSettings;
    int16_t memberWord;  // 0: no format of the member's own
  };
  // The first case has a repeated name and a lag but no settings. The second adds display settings
  // to the list and a display word to member 0, which lengthens the record.
  for (const Case& c : {Case{"X Y(-1) X", false, 0}, Case{"Y X(2)", true, 0x33}}) {
    SCOPED_TRACE(c.spec);
    series_list group(0);
    (void)group.addSpecList(vstring(c.spec), false, true, 1, false, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    group.displayFormatRecord()->columnWidth = 77;
    group.setSortKeys(0, 0, 0, 1);
    group.setMemberDisplayCode(1, 3);
    if (c.memberWord != 0) group.memberDisplayFormat(0)->numberWord = c.memberWord;
    if (c.withSettings) {
      auto settings = std::make_unique<NotedSettings>();
      settings->note = 41;
      group.setDisplaySpec(std::move(settings));
    }
    ObjRef ref;
    std::unique_ptr<object> back = roundTrip(group, ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, recordtype::kSeriesList);
    const int32_t n = group.count();
    // 57 bytes for the list and 22 per member; with display settings one more reference of 18
    // bytes for the list and one for each member. "Y X(2)" with settings gives 57 + 44 + 18 + 36 =
    // 155.
    EXPECT_EQ(ref.size, 57 + 22 * n + (c.withSettings ? 18 + 18 * n : 0));
    auto* read = dynamic_cast<series_list*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->count(), n);
    for (int32_t i = 0; i < n; ++i) {
      // Compares pointers. The page is still open, so a name in the record must lead back to the
      // same object and not to a copy.
      EXPECT_EQ(read->memberAt(i), group.memberAt(i)) << i;
      EXPECT_EQ(read->memberLag(i), group.memberLag(i)) << i;
    }
    EXPECT_EQ(read->displayFormat().columnWidth, 77);
    EXPECT_EQ(read->sortOption(), 1);
    EXPECT_EQ(read->record(1).displayCode, 3);
    if (c.memberWord != 0) {
      ASSERT_NE(read->record(0).format, nullptr);
      EXPECT_EQ(read->record(0).format->numberWord, c.memberWord);
    } else {
      // A member without a format of its own must come back with none, not with a default one, so
      // that the two cases stay distinct after loading.
      EXPECT_EQ(read->record(0).format, nullptr);
    }
    auto* settings = dynamic_cast<NotedSettings*>(read->displaySpec());
    EXPECT_EQ(settings != nullptr, c.withSettings);
    if (settings != nullptr) {
      EXPECT_EQ(settings->note, 41);
    }
  }

  // A held specification keeps its two texts; with page objects (type 31)
  // the objects are written first and their entries kept.
  group_spec held(typecode::kGroup, 0);
  held.setTexts(vstring("X Y"), vstring("second text"));
  ObjRef ref;
  std::unique_ptr<object> back = roundTrip(held, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kGroupSpec);
  auto* read = dynamic_cast<group_spec*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::string(read->specText().view()), "X Y");
  EXPECT_EQ(std::string(read->secondText().view()), "second text");

  // Opened for writing with the page attached, unlike the bare files above, because the member
  // objects have to be entered in the directory first.
  workIOFile file(vstring(runPathOf("held.wf1").c_str()), workIOFile::kWriteReplace, 10, nullptr, 0,
                  book->currentPage(), false);
  std::vector<nobject*> objects{book->currentPage()->findObject(vstring("X"), 44, false),
                                book->currentPage()->findObject(vstring("Y"), 44, false)};
  held.writeRecord(file, ref, held.specText(), held.secondText(), recordtype::kGroupWithData, &objects);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The 57 bytes of a list, a 4-byte count and one 4-byte directory index for each of the two
  // objects: 69 bytes.
  EXPECT_EQ(ref.size, 57 + 4 + 4 * 2);
  std::unique_ptr<object> withData(buildRecordObject(file, ref, nullptr));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* fetched = dynamic_cast<group_spec*>(withData.get());
  ASSERT_NE(fetched, nullptr);
  EXPECT_EQ(fetched->typeCode(), typecode::kGroupWithData);
  ASSERT_EQ(fetched->memberDirectoryIndexes().size(), 2U);
  // The indexes keep the order of the objects passed in, so index 1 leads to the entry of Y.
  EXPECT_EQ(std::string(file.getEntry(fetched->memberDirectoryIndexes()[1]).name()), "Y");
  (void)installListDisplaySpecReader(before);
}

// Counts of a list record that run past it are refused before anything is
// sized; a member that no longer exists is reported and the group keeps the
// others.
TEST_F(CoreRecords, ListRecordCountsAndMissingMembers) {
  workbook* book = annualPage("a 2001 2005");
  ASSERT_NE(book, nullptr);
  ActivePageScope scope(book->currentPage());
  (void)series::constructNamed(vstring("X"), false, true, serieskind::kNumeric);
  workIOFile file;
  ASSERT_TRUE(file.create(runPathOf("lists.bin")));
  // Writes a record with the given type and size, filled by the callback, and builds an object
  // from it. The fields need not fill the size, which lets a case stop right after the count that
  // it falsifies.
  auto build = [&](int16_t type, const std::function<void(diskBuffer&)>& fields, int32_t size) {
    diskBuffer record(file, type, size);
    fields(record);
    ObjRef ref;
    (void)record.finish(ref, nullptr, 0);
    return std::unique_ptr<object>(buildRecordObject(file, ref, nullptr));
  };
  ObjRef none;
  (void)build(
      recordtype::kGroupWithData,
      [&](diskBuffer& r) {
        r.writeObjectRef(none);
        // After the empty reference comes the number of objects. 100,000,000 indexes would need
        // 400,000,000 bytes in a record of 40.
        r.writeInt32(100000000);
      },
      40);
  EXPECT_EQ(currentThreadErrorCode(), 502) << "object count";
  // An error stays set until it is cleared, so it is reset before the next record; otherwise the
  // next check could see the old code.
  threadErrorClear();
  (void)build(
      recordtype::kSeriesList,
      [&](diskBuffer& r) {
        ObjRef text;
        // The text is a record of its own and the list record holds a reference to it. The count
        // of display settings comes directly after that reference.
        r.writeNestedString(text, vstring("X"), recordtype::kString);
        r.writeInt16(30000);
      },
      40);
  EXPECT_EQ(currentThreadErrorCode(), 502) << "display settings count";
  threadErrorClear();
  std::unique_ptr<object> partial = build(
      recordtype::kSeriesList,
      [&](diskBuffer& r) {
        ObjRef text;
        // X exists on the page and GONE does not. The group must be built with the one member that
        // is left and without a pending error.
        r.writeNestedString(text, vstring("X GONE"), recordtype::kString);
      },
      57);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the missing member was shown and cleared";
  auto* group = dynamic_cast<series_list*>(partial.get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->count(), 1);
}

// A page with series of every stored form, an alpha series, a sample and a
// matrix, three pages with the third active.
class PageFiles : public CoreRecords {
 protected:
  // Makes a named series on the active page, so the caller has to activate the right one first. No
  // values leave the series as constructed, which the formula series needs, and a number word of 0
  // keeps the default format.
  static series* addSeries(const char* name, const std::vector<double>& values, int16_t numberWord = 0) {
    series* s = series::constructNamed(vstring(name), false, true, serieskind::kNumeric);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    if (numberWord != 0) s->displayFormatRecord()->numberWord = numberWord;
    return s;
  }

  // Builds the workbook that the multi-page tests save. It returns null when a page cannot be
  // made, and the callers assert on that before using it.
  workbook* makeBook() {
    workbook* book = annualPage("a 2001 2005");
    if (book == nullptr) return nullptr;
    workfile* first = book->currentPage();
    ActivePageScope scope(first);
    (void)addSeries("WHOLE", {1, 2, 3, NA, 5});
    (void)addSeries("ROUGH", {0.1, 1.0 / 3, NA, 1e20, -2.5});
    (void)addSeries("WIDE", {0.1, 1.0 / 3, NA, 1e20, -2.5}, 0x0075);
    series* doubled = addSeries("DOUBLED", {});
    // Defined by a formula and given no values, so values seen after loading must come from WHOLE:
    // 5 * 2 = 10 in the last year.
    doubled->setFormulaText(vstring("WHOLE*2"));
    seriesAlpha* names = seriesAlpha::constructNamed(8, vstring("NAMES"), false, true);
    (void)names->setTextAt(0, "alpha", true);
    (void)names->setTextAt(4, "omega", true);
    auto* m = Matrix::constructNamed(vstring("M"), 2, 2, false, true, true);
    // Just the last of the four elements is set, which checks that the whole matrix is stored.
    m->elementSpan()[3] = 7.5;
    auto* smpl = new sample(first, -1, nullptr);
    // Three of the five years, the count expected after loading.
    smpl->setFromText(vstring("2002 2004"), 0, false);
    EXPECT_TRUE(smpl->assignName(vstring("S1"), true, true));
    // Adds page 1 with 12 undated observations and page 2 with eight quarters; the eight values of
    // Q below fill the latter.
    for (const char* spec : {"u 12", "q 2000 2001"}) {
      if (createPageFromSpec(book, vstring(spec), vstring(), vstring(), false, 0, nullptr) == nullptr)
        return nullptr;
    }
    ActivePageScope third(book->pages().pageAt(2));
    (void)addSeries("Q", {1, 2, 3, 4, 5, 6, 7, 8});
    // The scope above sets the active page for this function, while this call sets the page that
    // the workbook itself holds as current. That one is saved and expected again as index 2.
    book->activatePage(book->pages().pageAt(2));
    return book;
  }
};

// Saves in single precision with packing, so one file holds packed, single and double series side
// by side. The loaded pages are compared with the original workbook, which is still open.
TEST_F(PageFiles, MultiPageWorkbookSavesAndLoads) {
  workbook* book = makeBook();
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const vstring path(runPathOf("three pages.wf1").c_str());
  {
    // Limited to the save, so loading cannot depend on these choices.
    const SaveChoicesScope choices(SaveChoices{10, true});
    book->saveToFile(path);
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);

  testing::OpenedWorkfile loaded(std::string(path.view()));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(loaded.get(), nullptr);
  EXPECT_EQ(loaded->activePageIndex(), 2);
  ASSERT_EQ(loaded->pageCount(), 3);
  EXPECT_EQ(loaded->currentPage(), loaded->pages().pageAt(2)) << "reopens on the page that was active";
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(loaded->pages().pageAt(i)->name()), std::string(book->pages().pageAt(i)->name()));
    EXPECT_EQ(loaded->pages().pageAt(i)->obsCount(), book->pages().pageAt(i)->obsCount());
    EXPECT_EQ(std::string(loaded->pages().pageAt(i)->path().view()), std::string(path.view()));
  }
  workfile* first = loaded->pages().pageAt(0);
  // Looking up and computing below concern the first page, while the workbook reopened on the
  // third.
  ActivePageScope scope(first);
  EXPECT_EQ(first->range().frequency(), 10);
  for (int32_t i = 0; i < 3; ++i) {
    workfile* page = loaded->pages().pageAt(i);
    EXPECT_NE(page->coefficients(), nullptr) << "page " << i << " has its coefficient vector C";
    EXPECT_NE(page->residuals(), nullptr) << "page " << i << " has its RESID series";
    EXPECT_NE(page->constantSeries(), nullptr) << "page " << i << " has its constant series";
  }
  auto* whole = dynamic_cast<series*>(first->findObject(vstring("WHOLE"), 44, false));
  auto* rough = dynamic_cast<series*>(first->findObject(vstring("ROUGH"), 44, false));
  auto* wide = dynamic_cast<series*>(first->findObject(vstring("WIDE"), 44, false));
  ASSERT_TRUE(whole != nullptr && rough != nullptr && wide != nullptr);
  EXPECT_EQ(whole->valueAt(4), 5);
  EXPECT_TRUE(isNA(whole->valueAt(3)));
  // ROUGH does not pack, so it falls back to the save's precision. The check is exact: the value
  // must be 1/3 rounded to a single and then widened.
  EXPECT_EQ(rough->valueAt(1), static_cast<double>(static_cast<float>(1.0 / 3)))
      << "saved in single precision";
  EXPECT_EQ(wide->valueAt(1), 1.0 / 3) << "a wide display format keeps doubles";
  EXPECT_EQ(wide->displayFormat().numberWord, 0x0075);
  // A formula series is read back with its definition and computed again.
  auto* doubled = dynamic_cast<series*>(first->findObject(vstring("DOUBLED"), 44, false));
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(doubled->kind(), serieskind::kFormula);
  EXPECT_EQ(doubled->valueAt(4), 10);
  auto* names = dynamic_cast<seriesAlpha*>(first->findObject(vstring("NAMES"), 0, false));
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(std::string(names->textAt(0)), "alpha");
  EXPECT_EQ(std::string(names->textAt(4)), "omega");
  auto* m = dynamic_cast<Matrix*>(first->findObject(vstring("M"), 0, false));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->elementSpan()[3], 7.5);
  auto* s1 = dynamic_cast<sample*>(first->findObject(vstring("S1"), 0, false));
  ASSERT_NE(s1, nullptr);
  EXPECT_EQ(s1->includedCount(), 3);
  EXPECT_NE(first->coefficients(), nullptr);
  EXPECT_GE(dynamic_cast<Vector*>(first->coefficients())->rows(), 750);
  EXPECT_NE(first->residuals(), nullptr);
}

// Groups on two pages of a saved workbook come back with their members,
// lags and settings, and follow the series of their own page.
TEST_F(PageFiles, GroupsRoundTripThroughAMultiPageWorkbook) {
  workbook* book = makeBook();
  ASSERT_NE(book, nullptr);
  // The page is made active first because the names in the spec are looked up there; "Q" on the
  // first page would find nothing.
  auto makeGroup = [](workfile* page, const char* name, const char* spec) {
    ActivePageScope scope(page);
    auto* g = new series_list(0);
    EXPECT_TRUE(g->assignName(vstring(name), true, true));
    (void)g->addSpecList(vstring(spec), false, true, 1, false, false);
    return g;
  };
  series_list* g = makeGroup(book->pages().pageAt(0), "G", "WHOLE ROUGH(-1) NAMES");
  g->memberDisplayFormat(1)->numberWord = 0x33;
  (void)makeGroup(book->pages().pageAt(2), "GQ", "Q Q(1)");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const vstring path(runPathOf("groups.wf1").c_str());
  book->saveToFile(path);
  ASSERT_EQ(currentThreadErrorCode(), 0);

  // The saved workbook is still open and has objects of the same names. The comparisons below
  // therefore go against the loaded page's own objects, so a group bound to the old ones would
  // fail.
  workbook loaded;
  (void)loaded.loadFromFile(path, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(loaded.pageCount(), 3);
  workfile* first = loaded.pages().pageAt(0);
  {
    ActivePageScope scope(first);
    auto* back = dynamic_cast<series_list*>(first->findObject(vstring("G"), typecode::kGroup, false));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->count(), 3);
    EXPECT_EQ(back->memberAt(0), first->findObject(vstring("WHOLE"), 44, false));
    EXPECT_EQ(back->memberAt(2), first->findObject(vstring("NAMES"), 0, false));
    EXPECT_EQ(back->memberLag(1), -1);
    ASSERT_NE(back->record(1).format, nullptr);
    EXPECT_EQ(back->record(1).format->numberWord, 0x33);
    EXPECT_EQ(std::string(back->toText(true, false).view()), "WHOLE ROUGH(-1) NAMES ");
  }
  workfile* third = loaded.pages().pageAt(2);
  ActivePageScope scope(third);
  auto* gq = dynamic_cast<series_list*>(third->findObject(vstring("GQ"), typecode::kGroup, false));
  ASSERT_NE(gq, nullptr);
  ASSERT_EQ(gq->count(), 2);
  EXPECT_EQ(gq->memberAt(1), third->findObject(vstring("Q"), 44, false));
  EXPECT_EQ(gq->memberLag(1), 1);
  // GQ was put on the third page and must not appear on the first.
  EXPECT_EQ(first->findObject(vstring("GQ"), 0, false), nullptr);
}

// The workbook's label travels in the page record and the header; objects
// without the storage flag stay out of the file.
TEST_F(PageFiles, WorkbookLabelAndUnlistedObjects) {
  workbook* book = annualPage("a 2001 2003");
  ASSERT_NE(book, nullptr);
  ActivePageScope scope(book->currentPage());
  (void)addSeries("KEPT", {1, 2, 3});
  // Differs from addSeries in the third argument, false here, which leaves the storage flag off.
  ASSERT_NE(series::constructNamed(vstring("HIDDEN"), false, false, serieskind::kNumeric), nullptr);
  book->setDescriptionLabel(vstring("Quarterly sales, revised"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const vstring path(runPathOf("labelled.wf1").c_str());
  book->saveToFile(path);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  {
    // Opens the file without loading it, to see that the label can be read from the header alone.
    // The block closes the reader before the workbook is loaded.
    workIOFile file(path, workIOFile::kRead, 100, nullptr, 0, nullptr, false);
    EXPECT_GT(file.header().labelTextPosition(), 0);
    const std::string label(file.sectionLabel().view());
    // Searched for and not compared as a whole, since the section label may hold more than the
    // description.
    EXPECT_NE(label.find("Quarterly sales, revised"), std::string::npos) << label;
  }
  workbook loaded;
  (void)loaded.loadFromFile(path, false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(loaded.labelRecord(), nullptr);
  EXPECT_NE(std::string(loaded.labelRecord()->attributeText(true).view()).find("Quarterly sales, revised"),
            std::string::npos);
  workfile* page = loaded.pages().pageAt(0);
  EXPECT_NE(page->findObject(vstring("KEPT"), 44, false), nullptr);
  EXPECT_EQ(page->findObject(vstring("HIDDEN"), 0, false), nullptr) << "written only with the storage flag";
}

// A sample saved under month-first dates is reopened under day-first ones:
// its text is rewritten, so it keeps the same observations.
TEST_F(PageFiles, SampleTextsFollowTheDayMonthOrder) {
  // Restores the settings at the end of the test, which changes the date order several times.
  const SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  workbook* book = annualPage("d5 2001 2001");
  ASSERT_NE(book, nullptr);
  workfile* page = book->currentPage();
  ActivePageScope scope(page);
  auto* smpl = new sample(page, -1, nullptr);
  // Month first, this is 5 to 9 March 2001, Monday to Friday, so five observations on a five-day
  // page. Read day first without rewriting, the same text would mean 3 May to 3 September.
  smpl->setFromText(vstring("03/05/2001 03/09/2001"), 0, false);
  ASSERT_TRUE(smpl->assignName(vstring("WEEK"), true, true));
  ASSERT_EQ(smpl->includedCount(), 5);
  const vstring path(runPathOf("dates.wf1").c_str());
  book->saveToFile(path);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Day first must give the swapped text; month first, the order it was saved under, must give the
  // text unchanged.
  for (const int32_t dayFirst : {1, 0}) {
    SCOPED_TRACE(dayFirst);
    globalSettings().dayFirstDates = dayFirst;
    workbook loaded;
    (void)loaded.loadFromFile(path, false, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    workfile* back = loaded.pages().pageAt(0);
    ActivePageScope inLoaded(back);
    auto* week = dynamic_cast<sample*>(back->findObject(vstring("WEEK"), 1, false));
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(std::string(week->text().view()),
              dayFirst != 0 ? "05/03/2001 09/03/2001" : "03/05/2001 03/09/2001");
    EXPECT_EQ(week->includedCount(), 5);
    // The start is compared as well as the count, because another stretch of five days would pass
    // the count alone.
    EXPECT_EQ(week->first(), smpl->first());
  }
}

// Pages of older versions written byte by byte by
// workfile/tests/data/make_page_files.py: the page name, the display record
// and the range's date descriptor follow the version.
TEST_F(PageFiles, OlderVersionFixtures) {
  struct Case {
    const char* file;
    const char* pageName;
    bool displayApplied;
  };
  // The two older files expect the display word not to be applied, the newest expects it. The
  // first also expects a different page name from the others.
  for (const Case& c : {Case{"page_800449.wf1", "Sales", false}, Case{"page_800466.wf1", "Older", false},
                        Case{"page_800599.wf1", "Older", true}}) {
    SCOPED_TRACE(c.file);
    workbook loaded;
    (void)loaded.loadFromFile(vstring((std::string(TAMRIX_TEST_DATA_DIR) + "/" + c.file).c_str()), false,
                              false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(loaded.pageCount(), 1);
    workfile* page = loaded.pages().pageAt(0);
    ActivePageScope scope(page);
    EXPECT_EQ(std::string(page->name()), c.pageName);
    EXPECT_EQ(page->obsCount(), 5);
    EXPECT_EQ(page->range().frequency(), 10) << "the legacy code alone";
    auto* x = dynamic_cast<series*>(page->findObject(vstring("X"), 44, false));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->valueAt(0), 1);
    EXPECT_TRUE(isNA(x->valueAt(2)));
    EXPECT_EQ(x->valueAt(4), 5);
    // Checks both directions: the word must be 0x0075 where the version applies it and something
    // else where it does not.
    EXPECT_EQ(x->displayFormat().numberWord == 0x0075, c.displayApplied);
  }
}

// Data objects precede the objects that refer to them in the directory.
TEST_F(PageFiles, DataObjectsAreWrittenFirst) {
  workbook* book = annualPage("a 2001 2003");
  ASSERT_NE(book, nullptr);
  workfile* page = book->currentPage();
  ActivePageScope scope(page);
  // The sample is made before the series on purpose. If the file followed the order of creation,
  // EARLY would come first and the last check would fail.
  auto* smpl = new sample(page, -1, nullptr);
  ASSERT_TRUE(smpl->assignName(vstring("EARLY"), true, true));
  (void)addSeries("LATE", {1, 2, 3});
  const vstring path(runPathOf("order.wf1").c_str());
  page->saveToFile(path);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  workIOFile file(path, workIOFile::kRead, 100, nullptr, 0, nullptr, false);
  const DirEntry pageEntry = file.pageRecordEntry();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  diskBuffer record(file);
  record.openRecord(pageEntry.ref);
  // The page record starts with the number of objects and then has one directory index for each,
  // in the order in which they were written.
  const int32_t n = record.readInt32();
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i) names.emplace_back(file.getEntry(record.readInt32()).name());
  const auto late = std::find(names.begin(), names.end(), "LATE");
  const auto early = std::find(names.begin(), names.end(), "EARLY");
  // Both names must be found before their positions are compared; an end iterator would make the
  // comparison meaningless.
  ASSERT_NE(late, names.end());
  ASSERT_NE(early, names.end());
  EXPECT_LT(late, early);
}

// Files of older versions: the minor version in the header is lowered, so
// that the reader takes the layout of that version.
TEST_F(PageFiles, OlderVersionsAndDamagedPageRecords) {
  workbook* book = annualPage("a 2001 2003");
  ASSERT_NE(book, nullptr);
  (void)addSeries("X", {1, 2, 3});
  const std::filesystem::path file = runPathOf("sales.wf1");
  book->saveToFile(vstring(file.c_str()));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto bytesOf = [](const std::filesystem::path& saved) {
    std::ifstream in(saved, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Unchanged copy of the first save. The last block damages a copy of it, whatever withMinor has
  // written since.
  const std::vector<uint8_t> bytes = bytesOf(file);
  // The page record names the file it was saved as.
  auto withMinor = [&](int16_t minor, const char* name) {
    // Saves anew under each name instead of copying the file, because the name inside the page
    // record must match the name that the page is to be derived from.
    book->saveToFile(vstring(runPathOf(name).c_str()));
    std::vector<uint8_t> b = bytesOf(runPathOf(name));
    // The minor version is a 16-bit number at offset 36 of the header. Nothing else is altered, so
    // the content is that of a current file read by the older rules.
    std::memcpy(b.data() + 36, &minor, 2);
    std::ofstream(runPathOf(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return vstring(runPathOf(name).c_str());
  };
  {
    workbook older;
    (void)older.loadFromFile(withMinor(449, "sales.wf1"), false, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(older.pageCount(), 1);
    EXPECT_EQ(std::string(older.pages().pageAt(0)->name()), "Sales") << "the capitalised file name";
    EXPECT_NE(older.pages().pageAt(0)->findObject(vstring("X"), 44, false), nullptr);
  }
  {
    workbook older;
    (void)older.loadFromFile(withMinor(449, "my-data.wf1"), false, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // For this file name the loader does not derive a page name and falls back to the default.
    EXPECT_EQ(std::string(older.pages().pageAt(0)->name()), "Untitled");
  }
  // A page record whose object count runs past the record.
  {
    std::vector<uint8_t> b = bytes;
    workIOFile reader(vstring(file.c_str()), workIOFile::kRead, 100, nullptr, 0, nullptr, false);
    const DirEntry pageEntry = reader.pageRecordEntry();
    ASSERT_EQ(currentThreadErrorCode(), 0);
    const int32_t huge = 100000000;
    // The object count is the first field of the page record, so the record's position is also the
    // offset of the count in the file.
    std::memcpy(b.data() + pageEntry.ref.position, &huge, 4);
    std::ofstream(runPathOf("count.wf1"), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    workbook damaged;
    (void)damaged.loadFromFile(vstring(runPathOf("count.wf1").c_str()), false, false);
    EXPECT_EQ(currentThreadErrorCode(), 51);
    // The page is dropped as a whole instead of being kept without its objects.
    EXPECT_EQ(damaged.pageCount(), 0);
  }
}

// A range or sample record whose observation count is not the page's (the
// header's, which sized every series) is a damaged file: the page is not
// opened, whatever the count claims. (A count of 8,388,608 on a page of 40
// opened before, and SMPL @ALL then sized a spreadsheet by it.)
TEST_F(PageFiles, SampleCountsThatAreNotThePagesAreFormatErrors) {
  workbook* book = annualPage("a 2001 2040");
  ASSERT_NE(book, nullptr);
  workfile* page = book->currentPage();
  ActivePageScope scope(page);
  (void)addSeries("X", std::vector<double>(40, 1.0));
  auto* stored = new sample(page, -1, nullptr);
  // The sample includes ten observations, but its record counts the page's 40. That is the number
  // looked for and replaced below.
  stored->setFromText(vstring("2001 2010"), 0, false);
  ASSERT_TRUE(stored->assignName(vstring("EARLY"), true, true));
  const std::filesystem::path file = runPathOf("counts.wf1");
  book->saveToFile(vstring(file.c_str()));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Where each record keeps its count: the page range and the page sample
  // from the page record's references, the stored sample from its entry.
  struct Target {
    const char* what;
    // Offset of the 32-bit count from the start of the file.
    int32_t countAt = 0;
    const char* seed;  // in the page loader's fuzz corpus, copied there when TAMRIX_SEED_DIR names it
  };
  std::vector<Target> targets;
  {
    workIOFile reader(vstring(file.c_str()), workIOFile::kRead, 100, nullptr, 0, nullptr, false);
    const DirEntry pageEntry = reader.pageRecordEntry();
    ASSERT_EQ(currentThreadErrorCode(), 0);
    diskBuffer record(reader);
    record.openRecord(pageEntry.ref);
    const int32_t n = record.readInt32();
    int32_t early = -1;
    // The indexes have to be read one after another even when EARLY has been found, since the
    // references that follow start right behind them.
    for (int32_t i = 0; i < n; ++i) {
      const int32_t index = record.readInt32();
      if (reader.getEntry(index).name() == std::string("EARLY")) early = index;
    }
    const ObjRef range = record.readObjectRef();
    // Skipped by reading: the page sample's reference comes after these three, and the buffer is
    // read in sequence.
    for (int32_t skip = 0; skip < 3; ++skip) (void)record.readObjectRef();  // file name, label, page name
    const ObjRef pageSample = record.readObjectRef();
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_GE(early, 0);
    const ObjRef earlyRef = reader.getEntry(early).ref;
    // Type 85 keeps the count first; types 65 and 5 after the text reference.
    auto countAt = [](const ObjRef& r) { return r.position + (r.type == 85 ? 0 : 18); };
    targets = {{"page range", countAt(range), "found-page_range_count_past_page.wf1"},
               {"page sample", countAt(pageSample), "found-page_sample_count_past_page.wf1"},
               {"stored sample", countAt(earlyRef), "found-stored_sample_count_past_page.wf1"}};
  }
  for (const Target& t : targets) {
    // One more than the page has, a moderate excess and a huge one. 41 matters most: it shows that
    // the count is compared with the page's and not merely limited to something plausible.
    for (const int32_t count : {41, 1000, 8388608}) {
      SCOPED_TRACE(std::string(t.what) + " claiming " + std::to_string(count));
      // Each round starts from the undamaged bytes, so exactly one count is wrong in the file
      // being loaded.
      std::vector<uint8_t> b = bytes;
      int32_t stored = 0;
      std::memcpy(&stored, b.data() + t.countAt, 4);
      // Guards the offsets worked out above. If the layout moved, this would fail here instead of
      // the test damaging some other field.
      ASSERT_EQ(stored, 40) << "the count is where the format puts it";
      std::memcpy(b.data() + t.countAt, &count, 4);
      std::ofstream(runPathOf("damaged.wf1"), std::ios::binary)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
      const char* seeds = std::getenv("TAMRIX_SEED_DIR");
      // The files are copied out just when the variable is set, one per target, taken from the
      // largest count. A normal run leaves nothing outside its own directory.
      if (seeds != nullptr && count == 8388608)
        std::filesystem::copy_file(runPathOf("damaged.wf1"), std::filesystem::path(seeds) / t.seed,
                                   std::filesystem::copy_options::overwrite_existing);
      workbook damaged;
      (void)damaged.loadFromFile(vstring(runPathOf("damaged.wf1").c_str()), false, false);
      EXPECT_EQ(currentThreadErrorCode(), 51);
      EXPECT_EQ(damaged.pageCount(), 0) << "nothing half read";
      // Cleared for the next round, so that each load is judged by its own error.
      threadErrorClear();
    }
  }
}

}  // namespace
}  // namespace tamrix
