#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "matrix/tests/object_fakes.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/sample_observations.h"
#include "runtime/text/page_lookup.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::FakeDataObject;
using testing::ObjectKind;

// Copies as many elements as the view's length says, so comparing the result checks the length
// along with the values.
std::vector<int32_t> entries(const IntVector& v) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < v.length; ++i) out.push_back(v[i]);
  return out;
}

std::vector<double> entries(const DblVector& v) {
  std::vector<double> out;
  for (int32_t i = 0; i < v.length; ++i) out.push_back(v[i]);
  return out;
}

TEST(ViewConstructors, ShortVectorsHoldTheirValuesInOrder) {
  DblVector v;
  // The arguments are count, first value and step. Each later init replaces the contents and the
  // length of the same view.
  v.initSequence(3, 1.0, 0.5);
  EXPECT_EQ(entries(v), (std::vector<double>{1.0, 1.5, 2.0}));
  v.initSequence(0, 1.0, 0.5);
  EXPECT_EQ(v.length, 0);
  // Repeated addition: the tenth element of 0.1 steps is the running sum, not 9 * 0.1.
  v.initSequence(10, 0.0, 0.1);
  double sum = 0.0;
  for (int k = 0; k < 9; ++k) sum += 0.1;
  EXPECT_EQ(v[9], sum);
  v.initOnes(4);
  EXPECT_EQ(entries(v), (std::vector<double>{1, 1, 1, 1}));
  v.initScalar(-2.5);
  EXPECT_EQ(entries(v), (std::vector<double>{-2.5}));
  v.initPair(3, 4);
  EXPECT_EQ(entries(v), (std::vector<double>{3, 4}));

  IntVector i;
  i.initThree(1, 2, 3);
  EXPECT_EQ(entries(i), (std::vector<int32_t>{1, 2, 3}));
  i.initFour(4, 3, 2, 1);
  EXPECT_EQ(entries(i), (std::vector<int32_t>{4, 3, 2, 1}));
  i.initFive(0, -1, 2, -3, 4);
  EXPECT_EQ(entries(i), (std::vector<int32_t>{0, -1, 2, -3, 4}));
  i.initSix(1, 1, 2, 3, 5, 8);
  EXPECT_EQ(entries(i), (std::vector<int32_t>{1, 1, 2, 3, 5, 8}));
  // The smallest integer is stored like any other value and is not treated as a marker.
  i.initSeven(7, 6, 5, 4, 3, 2, INT32_MIN);
  EXPECT_EQ(entries(i), (std::vector<int32_t>{7, 6, 5, 4, 3, 2, INT32_MIN}));
}

TEST(ViewConstructors, SpecialSymmetricMatricesTextsAndBitComplements) {
  SymmMatrix s;
  s.initIdentity(3);
  ASSERT_EQ(s.order, 3);
  for (int32_t j = 0; j < 3; ++j) {
    // Only r >= j is visited, the triangle that a symmetric matrix needs to store.
    for (int32_t r = j; r < 3; ++r) EXPECT_EQ(*s.elementAddress(r, j), r == j ? 1.0 : 0.0);
  }
  DblVector d;
  d.initPair(2.0, -5.0);
  s.initDiagonal(d);
  ASSERT_EQ(s.order, 2);
  EXPECT_EQ(*s.elementAddress(0, 0), 2.0);
  EXPECT_EQ(*s.elementAddress(1, 0), 0.0);
  EXPECT_EQ(*s.elementAddress(1, 1), -5.0);

  StrnVector texts;
  // The texts must be readable as empty straight after allocate, before anything is assigned.
  texts.allocate(3, 4);
  ASSERT_EQ(texts.count, 3);
  for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(texts.isEmptyAt(k));
  // A negative count raises the size error and leaves an empty vector, not the three earlier
  // texts.
  texts.allocate(-1, 4);
  EXPECT_EQ(currentThreadErrorCode(), 1769);
  threadErrorClear();
  EXPECT_EQ(texts.count, 0);

  BitVector bits;
  // 40 bits need two 32-bit words, and only 8 bits of the second are in use. fill gives that word
  // known bits before the first one is overwritten.
  bits.allocate(40);
  bits.fill(false);
  bits.words[0] = 0x0000F00Fu;
  BitVector complement;
  complement.initComplement(bits);
  ASSERT_EQ(complement.bitCount, 40);
  EXPECT_EQ(complement.words[0], 0xFFFF0FF0u);
  // 8 of the 40 bits were set, so 32 are set in the complement: 24 in the first word and 8 in the
  // second. The 24 unused bits of the second word must not be counted.
  EXPECT_EQ(complement.countBits(1), 40 - 8);
  BitVector none;
  none.allocate(0);
  complement.initComplement(none);
  EXPECT_EQ(complement.bitCount, 0);
}

TEST(ViewConstructors, RangeComplementListsThePositionsTheListDoesNotName) {
  struct Case {
    IndexRange range;
    std::vector<int32_t> list;
    std::vector<int32_t> expected;
  };
  // The list may be unsorted, repeat positions or name some outside the range: over 3..7, the 9 in
  // {4, 9, 6} has no effect. Both ends of a range belong to it, and one whose last lies below its
  // first, such as 5..4, gives an empty result.
  const Case cases[] = {
      {IndexRange(3, 7), {4, 9, 6}, {3, 5, 7}},
      {IndexRange(0, 4), {}, {0, 1, 2, 3, 4}},
      {IndexRange(0, 2), {2, 0, 1, 1}, {}},
      {IndexRange(30, 70), {}, {}},  // filled below: 41 positions across two words
      {IndexRange(5, 4), {5}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> expected = c.expected;
    if (c.range.first == 30) {
      for (int32_t p = 30; p <= 70; ++p) expected.push_back(p);
    }
    // out starts with length 64, enough for the longest result of 41. The call must cut the length
    // to the number of positions found, or the -99 filler would appear in the comparison.
    std::vector<int32_t> store(64, -99);
    IntVector out = IntVector::overData(store.data(), 64);
    std::vector<int32_t> list = c.list;
    IntVector::setRangeComplement(out, c.range,
                                  IntVector::overData(list.data(), static_cast<int32_t>(list.size())));
    EXPECT_EQ(entries(out), expected) << c.range.first << ".." << c.range.last;
  }
}

TEST(ColumnBindings, SlotsPointWhereTheSourceSays) {
  // The columns lie one after another, so they start at m, m + 2 and m + 4.
  double m[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3, ld 2
  const DblMatrix matrix = DblMatrix::overData(m, 2, 3, 2);
  // Its address lies outside m, so a slot that still holds it was not written.
  double sentinel = 0;
  ColumnList list(2, 6);
  for (int32_t k = 0; k < 6; ++k) list.columns[k] = &sentinel;
  // A second list sharing the pointer array keeps its pointers.
  const ColumnList sharer(list);

  // list must get its own copy of the pointer array before writing, since sharer still uses the
  // old one. Slots 2 to 4 take the three columns, and slot 5 is in the range but has no column
  // left.
  list.setColumnsFromMatrix(matrix, IndexRange(2, 5), nullptr);
  EXPECT_EQ(list.columns[1], &sentinel);
  EXPECT_EQ(list.columns[2], m + 0);
  EXPECT_EQ(list.columns[3], m + 2);
  EXPECT_EQ(list.columns[4], m + 4);
  EXPECT_EQ(list.columns[5], &sentinel) << "one slot per column of the matrix";
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(sharer.columns[k], &sentinel);

  int32_t sel[3] = {2, 0, 1};
  const IntVector selection = IntVector::overData(sel, 3);
  // Slots 0, 2 and 4 take columns 2, 0 and 1 at row 1. The first address is m + 2 * 2 + 1 = m + 5.
  list.setColumnsFromMatrixRows(matrix, 1, IndexRange(0, 4, 2), &selection);
  EXPECT_EQ(list.columns[0], m + 5);
  EXPECT_EQ(list.columns[2], m + 1);
  EXPECT_EQ(list.columns[4], m + 3);

  // The steps count from the first slot of the range, so slot 1 gets m itself and not m + 2.
  list.setColumnsStrided(m, 2, IndexRange(1, 3));
  EXPECT_EQ(list.columns[1], m);
  EXPECT_EQ(list.columns[2], m + 2);
  EXPECT_EQ(list.columns[3], m + 4);

  ColumnList other(2, 3);
  other.setColumnsFromList(list, IndexRange(0, 1), nullptr);
  EXPECT_EQ(other.columns[0], m + 5);
  EXPECT_EQ(other.columns[1], m);
  EXPECT_EQ(other.columns[2], nullptr) << "the range limits the slots too";
  // Source columns are counted from the start of list, not from the target slot: slot 2 takes
  // column 0, m + 5, moved on by one. The result is one past the end of m, fine to compare but not
  // to read.
  other.setColumnsFromListShifted(list, 1, IndexRange(2, 2), nullptr);
  EXPECT_EQ(other.columns[2], m + 6);

  // An empty range changes nothing, not even the pointer array.
  double** before = other.columns;
  other.setColumnsStrided(m, 1, IndexRange(3, 2));
  EXPECT_EQ(other.columns, before);

  // Positions may come in any order, and the picked list follows that order in a pointer array of
  // its own.
  int32_t pick[2] = {4, 1};
  const ColumnList picked = ColumnList::selectColumns(list, IntVector::overData(pick, 2));
  ASSERT_EQ(picked.count, 2);
  EXPECT_EQ(picked.row, 2);
  EXPECT_EQ(picked.columns[0], m + 3);
  EXPECT_EQ(picked.columns[1], m);
  EXPECT_NE(picked.columns, list.columns);
}

// A sample over page observations given by their positions.
class ListedSample final : public SampleObservations {
 public:
  // Takes the included positions as they are, without checking them against first and last.
  ListedSample(int32_t first, int32_t last, std::vector<int32_t> included)
      : first_(first), last_(last), included_(std::move(included)) {}
  int32_t firstObservation() const override { return first_; }
  int32_t lastObservation() const override { return last_; }
  bool hasObservationIndex() const override { return true; }
  int32_t includedCount() const override { return static_cast<int32_t>(included_.size()); }
  // The pointer leads into the sample's own vector, with includedCount() elements, and is good
  // only while the sample lives.
  const int32_t* observationIndex() override { return included_.data(); }

 private:
  int32_t first_;
  int32_t last_;
  std::vector<int32_t> included_;
};

// Counts the bytes of each block it hands out.
class RecordingAllocator final : public IAllocator {
 public:
  // The size is noted before the default allocator is asked. It includes the block's header, so
  // the tests compare sizes with bounds and not with exact values.
  void* allocate(int32_t byteCount) override {
    sizes.push_back(byteCount);
    return defaultAllocator().allocate(byteCount);
  }
  void free(void* address) override { defaultAllocator().free(address); }
  std::vector<int32_t> sizes;
};

// The sample is the one answer the tests depend on. The page holds it by plain pointer without
// owning it, so the sample must outlive the page.
class PageWithSample final : public PageLookup {
 public:
  explicit PageWithSample(SampleObservations* sample) : sample_(sample) {}
  bool hasObjects() const override { return true; }
  int32_t objectTypeCode(const vstring&) const override { return 0; }
  double scalarValue(const vstring&) const override { return 0; }
  void copyMatrixToDoubles(const vstring&, std::span<double>, bool) const override {}
  int32_t vectorLength(const vstring&) const override { return 0; }
  void setVectorElement(const vstring&, int32_t, double) override {}
  vstring& groupMemberText(const vstring&) const override { return *text_; }
  SampleObservations* currentSampleObservations() const override { return sample_; }

 private:
  SampleObservations* sample_;
  vstring* text_ = nullptr;
};

// Lists first, first + step and so on up to and including last. The step must be positive, or the
// loop does not end.
std::vector<int32_t> every(int32_t first, int32_t last, int32_t step) {
  std::vector<int32_t> v;
  for (int32_t t = first; t <= last; t += step) v.push_back(t);
  return v;
}

TEST(SampleObservationList, StorageShrinksOnlyBelowTwoThirdsOfTheRange) {
  FakeDataObject series(ObjectKind::kSeries, {std::vector<double>(200, 1.0)});
  // A range of 100 observations (100..199) that selects 10, then 80.
  ListedSample sparse(100, 199, every(100, 199, 10));
  // The allocators outlive the list, which gives its blocks back to them.
  RecordingAllocator a;
  RecordingAllocator b;
  RecordingAllocator c;
  IntVector v;
  // Storage is first reserved for the whole range of 100, since the offset is not negative. Ten
  // entries are below two thirds of that, so a second, smaller block replaces it.
  v.initSampleObservations(series, &sparse, 0, a);
  EXPECT_EQ(entries(v), every(100, 199, 10));
  // The range's 100 integers (400 bytes), then exactly 10 (40 bytes).
  ASSERT_EQ(a.sizes.size(), 2u);
  EXPECT_GE(a.sizes[0], 400);
  EXPECT_GE(a.sizes[1], 40);
  EXPECT_LT(a.sizes[1], 400) << "the list keeps storage of exactly its count";

  std::vector<int32_t> eighty = every(100, 179, 1);
  ListedSample dense(100, 199, eighty);
  // The view still holds the block from a, which goes back to a during this call, while b sees
  // only the new request.
  v.initSampleObservations(series, &dense, 0, b);
  EXPECT_EQ(entries(v), eighty);
  ASSERT_EQ(b.sizes.size(), 1u) << "80 is not below 66: the storage of 100 stays";
  EXPECT_GE(b.sizes[0], 400);

  // A negative offset reserves the stored count: 10 integers, nothing to shrink.
  v.initSampleObservations(series, &sparse, -1, c);
  EXPECT_EQ(v.length, 10);
  ASSERT_EQ(c.sizes.size(), 1u);
  EXPECT_LT(c.sizes[0], 400);
}

TEST(SampleObservationList, WithoutASampleSeriesTakeThePageSampleAndMatricesEveryRow) {
  FakeDataObject series(ObjectKind::kSeries, {std::vector<double>(6, 1.0)});
  FakeDataObject matrix(ObjectKind::kMatrix, {std::vector<double>(4, 1.0), std::vector<double>(4, 2.0)});
  IntVector v;
  // This expects that no earlier test left a page active; with one, the series would take that
  // page's sample.
  v.initSampleObservations(series, nullptr, 0);
  EXPECT_EQ(entries(v), (std::vector<int32_t>{0, 1, 2, 3, 4, 5})) << "no page is active";

  // Position 2 is left out, so a list built from the range 1..4 alone would differ from the
  // expected one.
  ListedSample current(1, 4, {1, 3, 4});
  PageWithSample page(&current);
  PageLookup* previous = setActivePageLookup(&page);
  v.initSampleObservations(series, nullptr, 0);
  EXPECT_EQ(entries(v), (std::vector<int32_t>{1, 3, 4}));
  v.initSampleObservations(matrix, nullptr, 0);
  EXPECT_EQ(entries(v), (std::vector<int32_t>{0, 1, 2, 3})) << "a matrix object ignores the page's sample";
  // page and current are locals, so leaving the lookup active would give later tests a dangling
  // pointer.
  setActivePageLookup(previous);
}

}  // namespace
}  // namespace tamrix
