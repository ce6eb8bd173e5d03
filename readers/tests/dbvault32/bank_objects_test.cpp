// Reading, writing, copying and erasing bank objects through the C
// interface.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "readers/dbvault32/bank_context.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/chain_writer.h"
#include "readers/dbvault32/dbvault32.h"
#include "readers/dbvault32/frequency.h"
#include "readers/dbvault32/object_record.h"
#include "readers/tests/dbvault32/bank_api_support.h"
#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix {
namespace {

namespace bank = tamrix::bank;

using bank::testing::bank8;
using bank::testing::BankSession;
using bank::testing::name16;
using bank::testing::readFileBytes;
using bank::testing::SeriesValues;
using bank::testing::testFile;
using bank::testing::trimmed;
using bank::testing::writeFileBytes;

// Marks a period or cell that has no observation. Merging fills gaps with it. A series overwrite
// (0x80) stores it like any other value, while an update (0x100 for a series, 0x40 for a matrix)
// takes it to mean that the stored value stays.
constexpr double kMissing = 1e15;

// Both ends are included and each value carries its own period, so a value that lands in the wrong
// place shows up. valuesFor(110, 130, 2000) gives 21 values, 2110 to 2130.
std::vector<double> valuesFor(int first, int last, double base) {
  std::vector<double> values;
  for (int p = first; p <= last; ++p) values.push_back(base + p);
  return values;
}

// Opens a writable bank under the name B before each test and keeps its path, so that a test can
// close the bank, look at or change the bytes on disk, and open it again.
class BankObjects : public BankSession {
 protected:
  void SetUp() override {
    BankSession::SetUp();
    file_ = bankFile("objects.bnk");
    ASSERT_EQ(open("B", file_), 0);
  }
  // Looks behind the opaque handle of the C interface to reach the block counters and the free
  // list. B is the first bank opened and so sits in slot 0. The slot pointer is dereferenced
  // unchecked, so call this only while B is open.
  bank::StorageSlot& slot() {
    return *reinterpret_cast<bank::BankContext*>(context_)->state->storage.files.slot(0);
  }
  // The first block of the chain block whose record carries the name.
  int32_t recordBlockOf(std::string_view name) {
    // The search goes through the file and not through the bank's memory, so it sees only what has
    // been written out. Ten bytes come before the name: eight of block header, then the format
    // byte and 0xFF. Block numbers count from 1, which leaves 0 free to mean that no record has
    // the name.
    const std::vector<uint8_t> bytes = readFileBytes(file_);
    const auto key = name16(name);
    for (size_t block = 0; block + 256 <= bytes.size(); block += 256) {
      if (std::memcmp(bytes.data() + block + 10, key.data(), 15) == 0)
        return static_cast<int32_t>(block / 256 + 1);
    }
    return 0;
  }
  // Writes to the one series S and hands back the status unchecked, since some callers expect the
  // write to fail.
  int writeWindow(int flags, int frequency, int first, const std::vector<double>& values) {
    return putSeries("B", "S", flags, frequency, first, values);
  }

  std::string file_;
};

TEST_F(BankObjects, ASeriesReadsBackWithItsTextsAndWindows) {
  // 0x52 joins 0x40, which replaces all observations, with the flags 0x2 and 0x10 for the two
  // texts.
  ASSERT_EQ(putSeries("B", "S", 0x52, 300, 100, valuesFor(100, 120, 0.5)), 0);
  const auto b = bank8("B");
  const auto s = name16("S");
  const auto v = name16("V1");
  const int lookup = 0;

  // Texts: lengths with flags 1 and 8, copies cut to the capacity less one.
  int flags = 1 | 2 | 4 | 8 | 0x10;
  char description[5];
  // The capacity goes in and the full length comes out. Five bytes hold "desc" and the closing
  // zero, yet 9 comes back, the length of "described", so a caller can tell that the text was cut.
  int descriptionCapacity = sizeof description;
  char remark[64];
  int remarkCapacity = sizeof remark;
  int stamp = 0;
  int status = -1;
  readSeries(&context_, &lookup, b.data(), s.data(), v.data(), &flags, &descriptionCapacity, description,
             &stamp, &remarkCapacity, remark, nullptr, nullptr, nullptr, nullptr, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(std::string(description), "desc");
  EXPECT_EQ(descriptionCapacity, 9);
  EXPECT_EQ(std::string(remark), "remarked");
  EXPECT_EQ(remarkCapacity, 8);
  EXPECT_EQ(stamp, bank::todayStamp());

  struct Window {
    int frequency;
    int first;
    int last;
    int status;
    int outFirst;
    int outLast;
  };
  // A request is clipped to the stored periods 100..120: 90..130 comes back as 100..120, and
  // 105..107 is untouched. With no period in common the status is 2318, on either side of the
  // series, and a frequency other than the stored one gives 2317.
  const Window windows[] = {
      {300, 90, 130, 0, 100, 120}, {300, 105, 107, 0, 105, 107}, {300, 125, 130, 2318, 0, 0},
      {300, 80, 99, 2318, 0, 0},   {200, 100, 120, 2317, 0, 0},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(std::to_string(w.first) + ".." + std::to_string(w.last));
    // No stored value is negative, so a -1 that survives proves that its element was not written.
    std::vector<double> values(64, -1.0);
    // The call changes the frequency and the window in place, so it gets copies and the table
    // entry stays as the expectation.
    int frequency = w.frequency;
    int first = w.first;
    int last = w.last;
    flags = 0x80;
    readSeries(&context_, &lookup, b.data(), s.data(), v.data(), &flags, nullptr, nullptr, nullptr, nullptr,
               nullptr, &frequency, &first, &last, values.data(), &status);
    EXPECT_EQ(status, w.status);
    if (w.status != 0) {
      EXPECT_EQ(values[0], -1.0) << "nothing is read";
      continue;
    }
    EXPECT_EQ(first, w.outFirst);
    EXPECT_EQ(last, w.outLast);
    for (int p = first; p <= last; ++p) EXPECT_EQ(values[static_cast<size_t>(p - first)], 0.5 + p);
    // The element just past the clipped window must be untouched, even where the request reached
    // further.
    EXPECT_EQ(values[static_cast<size_t>(last - first + 1)], -1.0);
  }
}

TEST_F(BankObjects, SeriesWritesMergeWithTheStoredSeries) {
  // One write on top of a stored series 100..120, with the frequency, range and values that the
  // merged series must then have.
  struct Case {
    const char* what;
    int flags;
    int frequency;
    int first;
    std::vector<double> values;
    int outFrequency;
    int outFirst;
    int outLast;
    // The value expected at a period, from the stored 1000 + p and the new.
    std::function<double(int)> expected;
  };
  // The result spans the old and the new window. Writing 130..135 over 100..120 gives 100..135,
  // with the gap 121..129 filled by the missing value. The pair 105..106 separates the two ways of
  // writing: the missing value at 105 leaves 1105 in place on an update but replaces it on an
  // overwrite. A window of another frequency cannot be merged, so it takes the place of the whole
  // series.
  const std::vector<Case> cases = {
      {"overwrite 110..130", 0x80, 300, 110, valuesFor(110, 130, 2000), 300, 100, 130,
       [](int p) { return p < 110 ? 1000.0 + p : 2000.0 + p; }},
      {"overwrite 130..135", 0x80, 300, 130, valuesFor(130, 135, 2000), 300, 100, 135,
       [](int p) { return p <= 120  ? 1000.0 + p
                          : p < 130 ? kMissing
                                    : 2000.0 + p; }},
      {"overwrite 90..130", 0x80, 300, 90, valuesFor(90, 130, 2000), 300, 90, 130,
       [](int p) { return 2000.0 + p; }},
      {"overwrite 90..95", 0x80, 300, 90, valuesFor(90, 95, 2000), 300, 90, 120,
       [](int p) { return p <= 95   ? 2000.0 + p
                          : p < 100 ? kMissing
                                    : 1000.0 + p; }},
      {"update 105..106",
       0x100,
       300,
       105,
       {kMissing, 7},
       300,
       100,
       120,
       [](int p) { return p == 106 ? 7.0 : 1000.0 + p; }},
      {"overwrite 105..106",
       0x80,
       300,
       105,
       {kMissing, 7},
       300,
       100,
       120,
       [](int p) { return p == 105   ? kMissing
                          : p == 106 ? 7.0
                                     : 1000.0 + p; }},
      {"window of another frequency", 0x80, 200, 125, valuesFor(125, 130, 2000), 200, 125, 130,
       [](int p) { return 2000.0 + p; }},
      {"replace all", 0x40, 300, 50, {1, 2}, 300, 50, 51, [](int p) { return p - 49.0; }},
      {"description only", 0x2, 300, 0, {}, 300, 100, 120, [](int p) { return 1000.0 + p; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A full replacement puts the starting series back, so no case depends on what the one before
    // it left, not even after the case that changes the frequency to 200.
    ASSERT_EQ(putSeries("B", "S", 0x52, 300, 100, valuesFor(100, 120, 1000)), 0);
    ASSERT_EQ(writeWindow(c.flags, c.frequency, c.first, c.values), 0);
    const SeriesValues got = getSeries("B", "S");
    ASSERT_EQ(got.status, 0);
    EXPECT_EQ(got.frequency, c.outFrequency);
    EXPECT_EQ(got.first, c.outFirst);
    EXPECT_EQ(got.last, c.outLast);
    // The second condition keeps the loop inside the returned vector should the range and the
    // number of values disagree.
    for (int p = got.first; p <= got.last && p - got.first < static_cast<int>(got.values.size()); ++p) {
      EXPECT_EQ(got.values[static_cast<size_t>(p - got.first)], c.expected(p)) << "period " << p;
    }
  }
}

TEST_F(BankObjects, ANewSeriesNeedsObservations) {
  // The refused writes must leave this count alone: the check has to come before a block is taken,
  // not only before the entry is made.
  const int32_t blocks = slot().blockCount;
  // 0x12 has no flag that brings in observations, so the value passed along does not count and
  // there is nothing to make a series from.
  EXPECT_EQ(putSeries("B", "S", 0x12, 300, 100, {1}), 2327);
  EXPECT_EQ(putSeries("B", "S", 0x100, 300, 100, {1}), 2327) << "an update needs a stored series";
  EXPECT_TRUE(listAll().empty()) << "no entry is made";
  EXPECT_EQ(slot().blockCount, blocks);
  EXPECT_EQ(putSeries("B", "S", 0x80, 300, 100, {1, 2}), 0) << "a window makes the series";
  EXPECT_EQ(getSeries("B", "S").values, (std::vector<double>{1, 2}));
}

TEST_F(BankObjects, AFreshRewriteFreesTheOldChainOnlyOnceTheNewIsLinked) {
  // Each block has 248 bytes for data after its 8 header bytes. The record takes 60 bytes before
  // the values, so 860 bytes in all need four blocks.
  ASSERT_EQ(putSeries("B", "S", 0x52, 300, 1, valuesFor(1, 100, 0)), 0);  // four blocks of values
  const int32_t before = slot().blockCount;
  // Taken before the rewrite, because afterwards the name is found in more than one chain: freed
  // blocks keep their bytes.
  const int32_t oldFirst = recordBlockOf("S");
  ASSERT_GT(oldFirst, 0);
  ASSERT_EQ(slot().freeCount, 0);
  // The free list is empty at this point, so the new chain can only come from growing the file.
  // Freeing the old chain first would let the new one overwrite it, and a failure halfway would
  // lose both.
  ASSERT_EQ(putSeries("B", "S", 0x52, 300, 1, valuesFor(1, 100, 5)), 0);
  EXPECT_EQ(slot().blockCount, before + 4) << "the new chain has blocks of its own";
  EXPECT_EQ(slot().freeCount, 4) << "the old chain is free afterwards";
  EXPECT_EQ(slot().freeBlocks[0], oldFirst) << "freed in reading order";
  EXPECT_EQ(getSeries("B", "S").values, valuesFor(1, 100, 5));
  // The freed blocks serve the next write, last freed first.
  const int32_t lastFreed = slot().freeBlocks[3];
  ASSERT_EQ(putList("B", "L", 0x10, "x"), 0);
  EXPECT_EQ(slot().blockCount, before + 4);
  EXPECT_EQ(recordBlockOf("L"), lastFreed);
}

TEST_F(BankObjects, AFailedWriteLeavesTheStoredSeriesReadable) {
  ASSERT_EQ(putSeries("B", "S", 0x52, 300, 1, valuesFor(1, 20, 0)), 0);
  const int32_t blocks = slot().blockCount;
  // The file may not grow past two more blocks: the new chain of six fails
  // on its third.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without special rights.
  limited.rlim_cur = static_cast<rlim_t>(blocks + 2) * 256;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  // Both results are kept and compared only after the limit is restored. A failing assertion in
  // between would leave the test with the limit still set for whatever runs next.
  const int merged = writeWindow(0x80, 300, 10, valuesFor(10, 200, 50));
  const int fresh = writeWindow(0x52, 300, 10, valuesFor(10, 200, 50));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(merged, 27);
  EXPECT_EQ(fresh, 27);
  EXPECT_EQ(getSeries("B", "S").values, valuesFor(1, 20, 0));
  // Reading through the open bank could be served from memory. Opening the file again shows that
  // the entry on disk still leads to the old chain.
  ASSERT_EQ(close("B"), 0);
  ASSERT_EQ(open("B", file_, 1), 0);
  const SeriesValues reopened = getSeries("B", "S");
  EXPECT_EQ(reopened.status, 0);
  EXPECT_EQ(reopened.values, valuesFor(1, 20, 0));
}

TEST_F(BankObjects, MatrixBlocksAreReadInRowOrder) {
  std::vector<double> values;
  // Each value spells its own cell, row then column, so 23 is row 2, column 3.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 4; ++j) values.push_back(10 * i + j);
  }
  ASSERT_EQ(putMatrix("B", "M", 0x12, 1, 1, 3, 4, values), 0);
  struct Case {
    int row;
    int column;
    int rows;
    int columns;
    int status;
    std::vector<double> values;
  };
  // Rows and columns count from 1. Unlike a series window, a block that reaches past the edge is
  // refused and not clipped: columns 2 to 5 of a matrix with four columns give 2319, and so do
  // rows 3 to 4 of three.
  const Case cases[] = {
      {2, 2, 2, 3, 0, {22, 23, 24, 32, 33, 34}},
      {2, 1, 2, 4, 0, {21, 22, 23, 24, 31, 32, 33, 34}},
      {1, 2, 1, 3, 0, {12, 13, 14}},
      {3, 4, 1, 1, 0, {34}},
      {2, 2, 2, 4, 2319, {}},
      {0, 1, 1, 1, 2319, {}},
      {3, 1, 2, 1, 2319, {}},
  };
  const auto b = bank8("B");
  const auto m = name16("M");
  const auto v = name16("V1");
  const int lookup = 0;
  const int flags = 0x20;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    // One element more than expected, so that the refused cases also pass a real buffer and not an
    // empty vector's pointer. It is dropped again before the comparison.
    std::vector<double> out(c.values.size() + 1, -1.0);
    int rows = c.rows;
    int columns = c.columns;
    int status = -1;
    readMatrix(&context_, &lookup, b.data(), m.data(), v.data(), &flags, nullptr, nullptr, nullptr, &c.row,
               &c.column, &rows, &columns, out.data(), &status);
    EXPECT_EQ(status, c.status);
    out.pop_back();
    if (c.status == 0) {
      EXPECT_EQ(out, c.values);
    }
  }
}

TEST_F(BankObjects, MatrixWritesGrowWithTheMissingValue) {
  ASSERT_EQ(putMatrix("B", "M", 0x10, 1, 1, 2, 2, {11, 12, 21, 22}), 0);
  // The block at (3, 3) shares no cell with the stored 2 x 2 matrix. The result must reach both
  // corners, 4 x 4, and the eight cells that neither covers get the missing value.
  ASSERT_EQ(putMatrix("B", "M", 0x20, 3, 3, 2, 2, {33, 34, 43, 44}), 0);
  auto got = getMatrix("B", "M");
  ASSERT_EQ(got.status, 0);
  EXPECT_EQ(got.rows, 4);
  EXPECT_EQ(got.columns, 4);
  const double x = kMissing;
  EXPECT_EQ(got.values, (std::vector<double>{11, 12, x, x, 21, 22, x, x, x, x, 33, 34, x, x, 43, 44}));

  // An update keeps stored cells where the new value is missing.
  ASSERT_EQ(putMatrix("B", "M", 0x40, 1, 1, 1, 2, {kMissing, 5}), 0);
  got = getMatrix("B", "M");
  EXPECT_EQ(got.values[0], 11);
  EXPECT_EQ(got.values[1], 5);
  // An overwrite from (1, 1) that covers the matrix replaces it.
  ASSERT_EQ(putMatrix("B", "M", 0x20, 1, 1, 4, 5, std::vector<double>(20, 1.5)), 0);
  got = getMatrix("B", "M");
  EXPECT_EQ(got.columns, 5);
  EXPECT_EQ(got.values, std::vector<double>(20, 1.5));

  // An update needs a stored matrix, and a new matrix has to begin at (1, 1). 70000 rows do not
  // fit the two bytes that a record has for the number of rows. That refusal must come before the
  // values are read, since only one is passed.
  EXPECT_EQ(putMatrix("B", "N", 0x40, 1, 1, 1, 1, {1}), 2328);
  EXPECT_EQ(putMatrix("B", "N", 0x20, 2, 1, 1, 1, {1}), 2329);
  EXPECT_EQ(putMatrix("B", "N", 0x10, 1, 1, 70000, 1, {1}), 2319);
}

TEST_F(BankObjects, ListsKeepOrReplaceTheirText) {
  // A new list cannot be made from a description alone. Once the list exists, the same call is
  // accepted.
  EXPECT_EQ(putList("B", "L", 0x2, nullptr), 2330);
  ASSERT_EQ(putList("B", "L", 0x10, "GDP CONS INV"), 0);
  ASSERT_EQ(putList("B", "L", 0x2, nullptr), 0) << "a description alone keeps the text";
  const auto b = bank8("B");
  const auto l = name16("L");
  const auto v = name16("V1");
  const int lookup = 0;
  int flags = 8 | 0x10;
  // Eight bytes take seven characters and the closing zero, while the capacity comes back as 12,
  // the full length of the stored text.
  char text[8];
  int capacity = sizeof text;
  int status = -1;
  readList(&context_, &lookup, b.data(), l.data(), v.data(), &flags, nullptr, nullptr, nullptr, &capacity,
           text, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(std::string(text), "GDP CON");
  EXPECT_EQ(capacity, 12);
}

// Documents and structures: writes that wait for their fields.
class BankFields : public BankObjects {
 protected:
  // Announces a document with the given number of fields. Unless the count is zero or flag 8 is
  // absent, the document then waits, and it replaces the stored one only after that many calls of
  // field().
  int startDocument(int flags, int count) {
    const int lookup = 0;
    const int kind = 9;
    int status = -1;
    // The name arrays are temporaries that live until the end of this statement. That is long
    // enough for the call, but their pointers must not be kept.
    writeDocument(&context_, &lookup, bank8("B").data(), name16("D").data(), name16("V1").data(), &kind,
                  &flags, "doc", &count, &status);
    return status;
  }
  // Names no document: the context remembers the one that waits and which field comes next. Flag 8
  // stores the text; flags of 0 with a null text keep the stored field at the same position.
  int field(int flags, const char* text) {
    int status = -1;
    writeDocumentField(&context_, &flags, text, &status);
    return status;
  }
  std::vector<std::string> readFields() {
    const int lookup = 0;
    // 30 asks for an object of whatever kind, and the call puts the kind it found, 9 for a
    // document, in its place.
    int kind = 30;
    const int flags = 8;
    int count = -1;
    int status = -1;
    readDocument(&context_, &lookup, bank8("B").data(), name16("D").data(), name16("V1").data(), &kind,
                 &flags, nullptr, nullptr, nullptr, &count, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kind, 9);
    std::vector<std::string> fields;
    for (int i = 0; i < count; ++i) {
      char text[32];
      // Set anew for each field, because it goes in as the capacity and comes back as the length
      // of the text.
      int length = sizeof text;
      const int fieldFlags = 8 | 4;
      readDocumentField(&context_, &fieldFlags, &length, text, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
      fields.push_back(text);
    }
    return fields;
  }
};

TEST_F(BankFields, DocumentFieldsAreReplacedKeptOrDropped) {
  EXPECT_EQ(startDocument(0x2, 0), 2331) << "a new document needs its field count";
  ASSERT_EQ(startDocument(0x8, 5), 0);
  for (const char* text : {"one", "two", "three", "four", "five"}) ASSERT_EQ(field(8, text), 0);
  EXPECT_EQ(readFields(), (std::vector<std::string>{"one", "two", "three", "four", "five"}));

  // A count of three over five stored fields drops the last two. Fields are matched by position:
  // the first and third are kept, and the second is replaced.
  ASSERT_EQ(startDocument(0x8, 3), 0);
  ASSERT_EQ(field(0, nullptr), 0);
  ASSERT_EQ(field(8, "TWO"), 0);
  ASSERT_EQ(field(0, nullptr), 0);
  EXPECT_EQ(readFields(), (std::vector<std::string>{"one", "TWO", "three"}));

  // The fourth field has nothing stored to keep, so it comes out empty. The "four" dropped by the
  // write before does not return.
  ASSERT_EQ(startDocument(0x8, 4), 0);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(field(0, nullptr), 0);
  EXPECT_EQ(readFields(), (std::vector<std::string>{"one", "TWO", "three", ""}))
      << "appended fields are empty";

  // Without flag 8 the count of 0 is not looked at. With the flag, as in the write that follows,
  // the same 0 removes all fields.
  ASSERT_EQ(startDocument(0x2, 0), 0);
  EXPECT_EQ(readFields().size(), 4u) << "without a count the fields stay";
  ASSERT_EQ(startDocument(0x8, 0), 0);
  EXPECT_TRUE(readFields().empty()) << "no fields: finished at once";
  EXPECT_EQ(field(8, "late"), 2331) << "no document waits";
}

TEST_F(BankFields, AnInterruptedDocumentLeavesTheStoredOne) {
  ASSERT_EQ(startDocument(0x8, 2), 0);
  ASSERT_EQ(field(8, "kept"), 0);
  ASSERT_EQ(field(8, "too"), 0);
  const int32_t blocks = slot().blockCount;
  // This write is left one field short. The list written next makes the bank give it up, so the
  // field that comes late finds no document waiting.
  ASSERT_EQ(startDocument(0x8, 2), 0);
  ASSERT_EQ(field(8, "lost"), 0);
  ASSERT_EQ(putList("B", "L", 0x10, "another write"), 0);
  EXPECT_EQ(field(8, "late"), 2331);
  EXPECT_EQ(readFields(), (std::vector<std::string>{"kept", "too"}));
  // The abandoned chain took one block beyond the old count and gave it back, and the list then
  // used it. A block lost on the way would make the difference 2.
  EXPECT_EQ(slot().blockCount, blocks + 1) << "the given-up chain's block served the list";

  // A new document given up leaves no entry.
  const int lookup = 0;
  const int kind = 9;
  const int flags = 8;
  const int count = 3;
  int status = -1;
  writeDocument(&context_, &lookup, bank8("B").data(), name16("NEW").data(), name16("V1").data(), &kind,
                &flags, nullptr, &count, &status);
  ASSERT_EQ(status, 0);
  // NEW still waits for its three fields here, so closing has to give it up. The list after
  // reopening proves that no entry for it reached the file.
  ASSERT_EQ(close("B"), 0);
  ASSERT_EQ(open("B", file_), 0);
  EXPECT_EQ(listAll(), (std::vector<std::string>{"B V1/D:9", "B V1/L:12"}));
}

TEST_F(BankFields, StructureFieldsKeepTheItemsNotGiven) {
  const int lookup = 0;
  int flags = 8;
  int count = 2;
  int status = -1;
  const auto b = bank8("B");
  const auto t = name16("T");
  const auto v = name16("V1");
  writeStructure(&context_, &lookup, b.data(), t.data(), v.data(), &flags, nullptr, &count, &status);
  ASSERT_EQ(status, 0);
  // One flag for each item of a field: the name, the text, the number and the one-character flag.
  // The 4 stands for the number, as the write with 4 alone shows.
  const int all = 0x10 | 2 | 4 | 0x20;
  int number = 7;
  char flag = 'Y';
  writeStructureField(&context_, &all, name16("FIRST").data(), "text one", &number, &flag, &status);
  ASSERT_EQ(status, 0);
  number = 123;
  writeStructureField(&context_, &all, name16("SECOND").data(), "text two", &number, &flag, &status);
  ASSERT_EQ(status, 0);

  // Only the number of the first field changes.
  count = 1;
  writeStructure(&context_, &lookup, b.data(), t.data(), v.data(), &flags, nullptr, &count, &status);
  ASSERT_EQ(status, 0);
  const int numberOnly = 4;
  number = 42;
  // Items whose flags are off may be null. They are taken from the stored field at the same
  // position, here the first.
  writeStructureField(&context_, &numberOnly, nullptr, nullptr, &number, nullptr, &status);
  ASSERT_EQ(status, 0);

  const int readFlags = 8;
  int fields = -1;
  readStructure(&context_, &lookup, b.data(), t.data(), v.data(), &readFlags, nullptr, nullptr, nullptr,
                &fields, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(fields, 1);
  char name[16];
  // Room for "tex" and the closing zero; the length still comes back as 8, that of "text one".
  char text[4];
  int length = sizeof text;
  const int fieldFlags = 0x10 | 2 | 1 | 4 | 0x20;
  number = -1;
  flag = 0;
  readStructureField(&context_, &fieldFlags, name, &length, text, &number, &flag, &status);
  ASSERT_EQ(status, 0);
  // The name fills its 16 characters without a closing zero, so it is trimmed by size and not read
  // as a C string.
  EXPECT_EQ(trimmed(name, 16), "FIRST");
  EXPECT_EQ(std::string(text), "tex");
  EXPECT_EQ(length, 8);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(flag, 'Y');
}

TEST_F(BankObjects, CopyAndEraseFollowTheSearch) {
  ASSERT_EQ(open("C", bankFile("copies.bnk")), 0);
  // Seventy values need three blocks, so the copy has to follow a chain and cannot get by with a
  // single block.
  ASSERT_EQ(putSeries("B", "S", 0x52, 300, 1, valuesFor(1, 70, 0)), 0);
  ASSERT_EQ(putSeries("B", "U", 0x52, 300, 1, {1}), 0);
  int kind = 30;
  const int zero = 0;
  int status = -1;
  startSearch(&context_, &kind, &zero, nullptr, nullptr, &status);
  const int exact = 1;
  const auto s = name16("S");
  const auto blank = name16("");
  wantObjects(&context_, &zero, nullptr, &exact, s.data(), blank.data(), &zero, blank.data(), blank.data(),
              &status);
  char bank[8];
  char name[16];
  char version[16];
  // Besides filling in the names and the kind, this makes the object the current one, which
  // copyFound and eraseObject with fromSearch then act on. Without it they would have no source.
  foundObject(&context_, bank, name, version, &kind, &status);
  ASSERT_EQ(status, 0);

  const int lookup = 0;
  const int series = 2;
  copyFound(&context_, &lookup, bank8("C").data(), name16("COPY").data(), name16("V9").data(), &series,
            &status);
  ASSERT_EQ(status, 0);
  const SeriesValues copy = getSeries("C", "COPY", "V9");
  EXPECT_EQ(copy.values, valuesFor(1, 70, 0));
  EXPECT_EQ(copy.first, 1);
  // The copy carries its own name and the source's description.
  const int flags = 2;
  char description[16];
  int capacity = sizeof description;
  int found = 30;
  readHeader(&context_, &lookup, bank8("C").data(), name16("COPY").data(), name16("V9").data(), &found,
             &flags, &capacity, description, nullptr, &status);
  EXPECT_EQ(std::string(description), "described");

  // Erasing the found object; the version stays while it holds another.
  const int fromSearch = 1;
  // The names can be null because the object comes from the search. The later calls pass 0 and
  // name the object themselves.
  eraseObject(&context_, &fromSearch, nullptr, nullptr, nullptr, &kind, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(getSeries("B", "S").status, 2313);
  EXPECT_EQ(getSeries("B", "U").status, 0);
  // Erasing the same object again must report that it is not found, and must not touch U, which
  // shares its version.
  eraseObject(&context_, &lookup, bank8("B").data(), name16("S").data(), name16("V1").data(), &series,
              &status);
  EXPECT_EQ(status, 2313);
  eraseObject(&context_, &lookup, bank8("B").data(), name16("U").data(), name16("V1").data(), &series,
              &status);
  ASSERT_EQ(status, 0);
  // U was the last object of V1, so bank B has nothing left to list and only the copy in C
  // remains.
  EXPECT_EQ(listAll(), (std::vector<std::string>{"C V9/COPY:2"}));
}

TEST_F(BankObjects, AReadOnlyBankRefusesWrites) {
  ASSERT_EQ(putSeries("B", "S", 0x52, 300, 1, {1}), 0);
  ASSERT_EQ(close("B"), 0);
  ASSERT_EQ(open("B", file_, 1), 0);
  // Both ways of writing are refused with 7: replacing a stored object and adding a new one.
  EXPECT_EQ(putSeries("B", "S", 0x52, 300, 1, {2}), 7);
  EXPECT_EQ(putList("B", "L", 0x10, "x"), 7);
  EXPECT_EQ(getSeries("B", "S").values, std::vector<double>{1});
}

TEST_F(BankObjects, SharedWritesLeaveTheChainsOfOtherReaders) {
  ASSERT_EQ(putSeries("B", "S", 0x52, 300, 1, valuesFor(1, 40, 0)), 0);
  ASSERT_EQ(close("B"), 0);
  // Taken while the bank is closed, so the header and all blocks are on disk. It stands for what a
  // reader who opened the file earlier relies on.
  const std::vector<uint8_t> before = readFileBytes(file_);
  ASSERT_EQ(open("B", file_, 0, 1, 1), 0);
  // Periods 30..60 overlap the stored 1..40, so this write would be the one tempted to change the
  // old chain in place.
  ASSERT_EQ(putSeries("B", "S", 0x80, 300, 30, valuesFor(30, 60, 7)), 0);
  ASSERT_EQ(putSeries("B", "NEW", 0x40, 300, 1, {3}), 0);
  ASSERT_EQ(close("B"), 0);
  const std::vector<uint8_t> after = readFileBytes(file_);
  ASSERT_GT(after.size(), before.size());
  // Starts at byte 256 because the header block is rewritten on closing. The directory blocks are
  // compared as well, so new entries too must go into new blocks.
  EXPECT_TRUE(std::equal(before.begin() + 256, before.end(), after.begin() + 256))
      << "every block but the header is as it was";
  ASSERT_EQ(open("B", file_), 0);
  EXPECT_EQ(getSeries("B", "S").last, 60);
}

TEST_F(BankObjects, RecordFieldsAreHeldAgainstTheChain) {
  ASSERT_EQ(putMatrix("B", "BIG", 0x10, 1, 1, 2, 2, {1, 2, 3, 4}), 0);
  ASSERT_EQ(putSeries("B", "LONG", 0x52, 300, 1, {1, 2}), 0);
  ASSERT_EQ(putList("B", "NEWER", 0x10, "x"), 0);
  ASSERT_EQ(close("B"), 0);
  // The bytes are changed in memory while the bank is closed and written back in one go before it
  // is opened again.
  std::vector<uint8_t> bytes = readFileBytes(file_);
  // Data offsets: format, 0xFF, 15 name bytes, kind, the description's
  // length and text, the stamp; then the body.
  const auto patch = [&](std::string_view name, size_t offset, std::vector<uint8_t> with) {
    // Gives the block's position counted from 0, fit for a byte offset, and not the block number
    // counted from 1 that recordBlockOf returns.
    const int32_t block = [&] {
      const auto key = name16(name);
      for (size_t at = 0; at + 256 <= bytes.size(); at += 256) {
        if (std::memcmp(bytes.data() + at + 10, key.data(), 15) == 0) return static_cast<int32_t>(at / 256);
      }
      return -1;
    }();
    // Stops before the copy when the name is not found, as -1 would point in front of the buffer.
    // It leaves only this lambda, not the test.
    ASSERT_GE(block, 0) << name;
    std::memcpy(bytes.data() + block * 256 + 8 + offset, with.data(), with.size());
  };
  // BIG has no description, so its size starts at 2 + 15 + 1 + 4 + 0 + 4 = 26, with two bytes each
  // for rows and columns.
  patch("BIG", 26, {0xFF, 0xFF, 0xFF, 0xFF});   // 65535 x 65535
  // LONG has both texts, each behind a four-byte length: 2 + 15 + 1 + 4 + 9 + 4 + 4 + 8, then
  // frequency and first period, give 55. The bytes are little-endian and make 2147483647.
  patch("LONG", 55, {0xFF, 0xFF, 0xFF, 0x7F});  // the last period far away
  patch("NEWER", 0, {4});                       // a newer format
  writeFileBytes(file_, bytes);
  ASSERT_EQ(open("B", file_, 1), 0);
  // The sizes claimed need far more bytes than the chains hold: 65535 x 65535 doubles are about 34
  // GB against the four stored. The reader has to notice this from the chain and not trust the
  // record.
  EXPECT_EQ(getMatrix("B", "BIG").status, 14);
  EXPECT_EQ(getSeries("B", "LONG").status, 14);
  const int lookup = 0;
  const int flags = 8;
  int capacity = 0;
  int status = -1;
  readList(&context_, &lookup, bank8("B").data(), name16("NEWER").data(), name16("V1").data(), &flags,
           nullptr, nullptr, nullptr, &capacity, nullptr, &status);
  EXPECT_EQ(status, 1310);
}

TEST_F(BankObjects, ARecordWithoutFormatBytesReads) {
  // The record is built through the storage layer, which opens the file unshared, so the context
  // must let go of it first.
  ASSERT_EQ(close("B"), 0);
  {
    bank::testing::TestStorage storage;
    bool existed = false;
    ASSERT_EQ(bank::openStorage(storage, 0, file_, bank::StorageMode::readWrite, false, existed), 0);
    bank::DirectoryCursor cursor;
    const auto v = bank::testing::name15("V1");
    const auto n = bank::testing::name15("OLD");
    int32_t kind = 0;
    // The object must not exist yet. The cursor used for this lookup is handed on to createEntry
    // and linkRecord, so the three calls belong together in this order.
    ASSERT_EQ(bank::lookupObject(storage, cursor, 0, v.data(), n.data(), 2, kind), bank::kStatusKeyNotFound);
    ASSERT_EQ(bank::createEntry(storage, cursor, v.data(), n.data(), 2), 0);
    const int32_t first = storage.files.allocateBlock(0);
    bank::ChainWriter& w = storage.writer;
    w.start(0, first);
    // The record begins with the name itself, where the current format has its format byte and
    // 0xFF.
    w.writeBytes(n.data(), 15);
    w.writeByte(2);
    w.writeString("old description");
    w.writeInt32(bank::testing::kFixedStamp);
    w.writeString("");
    // Frequency 100 and periods 5 to 6, which the two doubles at the end of the record fill.
    w.writeInt32(100);
    w.writeInt32(5);
    w.writeInt32(6);
    w.writeByte(8);
    w.writeDouble(1.25);
    w.writeDouble(2.5);
    w.flush(false);
    ASSERT_EQ(w.takeError(), 0);
    // Linked only after the flush and the error check, so the entry never leads to a chain that
    // was not fully written.
    ASSERT_EQ(bank::linkRecord(storage, cursor, first), 0);
    ASSERT_EQ(bank::closeStorage(storage, 0), 0);
  }
  ASSERT_EQ(open("B", file_), 0);
  const SeriesValues got = getSeries("B", "OLD");
  ASSERT_EQ(got.status, 0);
  EXPECT_EQ(got.values, (std::vector<double>{1.25, 2.5}));
  const int lookup = 0;
  // Without flag 1 the capacity is not replaced by the length, so the same variable serves the
  // second call too. Had it become 15, the text would then be cut to 14 characters.
  const int flags = 2 | 4;
  char description[32];
  int capacity = sizeof description;
  int stamp = 0;
  int kind = 30;
  int status = -1;
  readHeader(&context_, &lookup, bank8("B").data(), name16("OLD").data(), name16("V1").data(), &kind, &flags,
             &capacity, description, &stamp, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(std::string(description), "old description");
  EXPECT_EQ(stamp, bank::testing::kFixedStamp);
  // A rewrite gives it the format bytes and keeps its description.
  ASSERT_EQ(putSeries("B", "OLD", 0x100, 100, 6, {9}), 0);
  readHeader(&context_, &lookup, bank8("B").data(), name16("OLD").data(), name16("V1").data(), &kind, &flags,
             &capacity, description, &stamp, &status);
  EXPECT_EQ(std::string(description), "old description") << "no description given";
  EXPECT_EQ(getSeries("B", "OLD").values, (std::vector<double>{1.25, 9}));
}

}  // namespace
}  // namespace tamrix
