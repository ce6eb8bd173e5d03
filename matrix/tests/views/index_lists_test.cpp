/*
 * Checks the functions that filter, partition and walk lists of observation indices, and those
 * that take lag differences at listed positions. Most filter cases wrap a std::vector in an
 * IntVector and pass that view as both input and output, so the list is rewritten in place and its
 * length shrinks to what was kept. Results are therefore read back through the view, and the
 * storage is refilled and wrapped again before the next call. The partition functions instead
 * reorder a plain array and return how many entries are missing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "matrix/views/index_lists.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_strn_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Marking writes this value in place of a removed index. On input it stands for an entry removed
// earlier.
constexpr int32_t X = kNAIndex;

// Stops at the view's length, not at the size of the vector behind it, which still holds stale
// entries after a compaction.
std::vector<int32_t> listOf(const IntVector& v) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < v.length; ++i) out.push_back(v[i]);
  return out;
}

// Applies a mask to a copy of `input` in one form and returns the list and count.
struct MaskRun {
  std::vector<int32_t> list;
  // Entries this call removed; those already equal to X on input are not included.
  int32_t count;
};
// Takes the vectors by value, so the in-place rewrite never reaches the caller's list and one
// input can serve several runs.
MaskRun runMask(std::vector<int32_t> input, std::vector<double> data, int32_t flag, int32_t kind, double x,
                int32_t mode) {
  IntVector list = IntVector::overData(input.data(), static_cast<int32_t>(input.size()));
  const DblVector values = DblVector::overData(data.data(), static_cast<int32_t>(data.size()));
  const int32_t count = maskIndicesByNA(list, list, flag, values, kind, x, 0, mode);
  return {listOf(list), count};
}

TEST(MaskIndicesByNA, MarkingCopiesNAEntriesThroughUncounted) {
  const std::vector<double> data{1.0, NA, 5.0, kInfinity};
  // Indices 1 (NA) and 3 (infinity) both fail the test and are marked. The X at position 2 was
  // there before, so the count is 2 and not 3.
  const MaskRun drop = runMask({0, 1, X, 3}, data, 0, kTestIsNA, 0.0, 1);
  EXPECT_EQ(drop.list, (std::vector<int32_t>{0, X, X, X}));
  EXPECT_EQ(drop.count, 2);
  // Flag 1 reverses the sense: only index 0, with the ordinary value 1.0, is marked.
  const MaskRun keep = runMask({0, 1, X, 3}, data, 1, kTestIsNA, 0.0, 1);
  EXPECT_EQ(keep.list, (std::vector<int32_t>{X, 1, X, 3}));
  EXPECT_EQ(keep.count, 1);
}

TEST(MaskIndicesByNA, EveryKindInBothFormsAndSenses) {
  const std::vector<double> data{1.0, 2.0, 3.0, kNaN, kInfinity, NA};
  const std::vector<int32_t> all{0, 1, 2, 3, 4, 5};
  struct Case {
    int32_t kind;
    double x;
    std::vector<int32_t> keptWithFlag0;  // the complement is kept with flag 1
  };
  // Flag 0 removes the entries for which the comparison holds. Comparisons with NaN are false
  // except for "not equal", so indices 3 and 5 survive every ordering test here: "less than 2"
  // removes index 0 alone, and "greater or equal 2" removes 1, 2 and 4.
  const Case cases[] = {
      {kTestIsNA, 0.0, {0, 1, 2}},
      {kTestIsNaN, 0.0, {0, 1, 2, 4}},  // an infinity is not NaN
      {kTestEqual, 2.0, {0, 2, 3, 4, 5}},
      {kTestNotEqual, 2.0, {1}},
      {kTestNotEqual, NA, {}},  // v != NaN always holds
      {kTestLess, 2.0, {1, 2, 3, 4, 5}},
      {kTestGreaterEqual, 2.0, {0, 3, 5}},
      {kTestGreater, 2.0, {0, 1, 3, 5}},
      {kTestLessEqual, 2.0, {2, 3, 4, 5}},  // NaN stays under flag 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " x " << c.x);
    const MaskRun compact = runMask(all, data, 0, c.kind, c.x, 0);
    EXPECT_EQ(compact.list, c.keptWithFlag0);
    EXPECT_EQ(compact.count, 6 - static_cast<int32_t>(c.keptWithFlag0.size()));
    std::vector<int32_t> complement;
    std::vector<int32_t> marked;
    for (int32_t t : all) {
      const bool kept = std::find(c.keptWithFlag0.begin(), c.keptWithFlag0.end(), t) != c.keptWithFlag0.end();
      if (!kept) complement.push_back(t);
      // Marking keeps every position, so the expected list stays six long, with X where compaction
      // would close the gap.
      marked.push_back(kept ? t : X);
    }
    EXPECT_EQ(runMask(all, data, 1, c.kind, c.x, 0).list, complement);
    const MaskRun mark = runMask(all, data, 0, c.kind, c.x, 1);
    EXPECT_EQ(mark.list, marked);
    EXPECT_EQ(mark.count, compact.count);
  }
}

TEST(MaskIndicesByNA, UnknownKindDropsAllWhenCompactingAndNothingWhenMarking) {
  // The two modes differ for a kind that matches no test: compaction writes no entry and counts
  // both as removed, while marking alters nothing and returns 0.
  const MaskRun compact = runMask({0, 1}, {1.0, 2.0}, 0, 8, 0.0, 0);
  EXPECT_TRUE(compact.list.empty());
  EXPECT_EQ(compact.count, 2);
  const MaskRun mark = runMask({0, 1}, {1.0, 2.0}, 0, -1, 0.0, 1);
  EXPECT_EQ(mark.list, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(mark.count, 0);
}

TEST(MaskIndicesByNA, ReadsAtOffsetTimesStrideIntoASeparateOutput) {
  // Index t reads data[(offset + t)*stride]: offset 1, stride 2.
  std::vector<double> data{9, 9, NA, 9, 4, 9, NA, 9, 8};
  std::vector<int32_t> in{0, 1, 2, 3};
  // The -5 filler differs from every valid index, and the output's length must drop from 4 to 2
  // for the list comparison to hold.
  std::vector<int32_t> outStore(4, -5);
  IntVector out = IntVector::overData(outStore.data(), 4);
  const IntVector list = IntVector::overData(in.data(), 4);
  // Indices 0 to 3 read data[2], data[4], data[6] and data[8], that is NA, 4, NA and 8, so 1 and 3
  // remain. The 9s lie in slots that must not be read.
  const int32_t dropped =
      maskIndicesByNA(out, list, 0, DblVector::overData(data.data(), 5, 2), kTestIsNA, 0.0, 1, 0);
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(listOf(out), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(listOf(list), (std::vector<int32_t>{0, 1, 2, 3})) << "input untouched";
}

TEST(MaskIndicesByNAColumns, AnyColumnDecides) {
  std::vector<double> a{1, NA, 3, 4};
  std::vector<double> b{1, 2, NA, 4};
  double* cols[] = {a.data(), b.data()};
  ColumnList columns;
  columns.columns = cols;
  columns.count = 2;
  std::vector<int32_t> in{0, 1, 2, 3};

  std::vector<int32_t> store = in;
  IntVector list = IntVector::overData(store.data(), 4);
  // Row 1 is NA in the first column only and row 2 in the second only; one hit is enough to drop a
  // row.
  EXPECT_EQ(maskIndicesByNAColumns(list, list, 0, columns, kTestIsNA, 0.0, 0, 0), 2);
  EXPECT_EQ(listOf(list), (std::vector<int32_t>{0, 3}));

  store = in;
  // The previous call shortened the view to two entries, so it has to be rebuilt over the refilled
  // storage.
  list = IntVector::overData(store.data(), 4);
  EXPECT_EQ(maskIndicesByNAColumns(list, list, 1, columns, kTestIsNA, 0.0, 0, 0), 2);
  EXPECT_EQ(listOf(list), (std::vector<int32_t>{1, 2})) << "kept where some column is NA";

  // Marking reports 0; the marks are in the list. Row offset 1 shifts the rows.
  store = {0, 1, 2};
  list = IntVector::overData(store.data(), 3);
  // Indices 0, 1 and 2 read rows 1, 2 and 3. The list ends at 2 because index 3 would read row 4,
  // past the four values of a column.
  EXPECT_EQ(maskIndicesByNAColumns(list, list, 0, columns, kTestIsNA, 0.0, 1, 1), 0);
  EXPECT_EQ(listOf(list), (std::vector<int32_t>{X, X, 2}));
}

TEST(SelectIndices, ByRangeAndByBits) {
  std::vector<int32_t> store{1, 3, 4, 6};
  IntVector list = IntVector::overData(store.data(), 4);
  // 3 and 4 lie in the range. Flag 0 keeps what is outside it, flag 1 what is inside.
  EXPECT_EQ(selectIndicesInRange(list, list, 0, IndexRange(3, 5)), 2);
  EXPECT_EQ(listOf(list), (std::vector<int32_t>{1, 6}));
  store = {1, 3, 4, 6};
  list = IntVector::overData(store.data(), 4);
  EXPECT_EQ(selectIndicesInRange(list, list, 1, IndexRange(3, 5)), 2);
  EXPECT_EQ(listOf(list), (std::vector<int32_t>{3, 4}));

  // Bits 3 and 6 are set; with bitCount 8 each listed index has a bit of its own.
  uint32_t word = (1u << 3) | (1u << 6);
  BitVector bits;
  bits.words = &word;
  bits.bitCount = 8;
  store = {1, 3, 4, 6};
  list = IntVector::overData(store.data(), 4);
  EXPECT_EQ(selectIndicesByBits(list, list, 1, bits), 2);
  EXPECT_EQ(listOf(list), (std::vector<int32_t>{3, 6}));
  store = {1, 3, 4, 6};
  list = IntVector::overData(store.data(), 4);
  EXPECT_EQ(selectIndicesByBits(list, list, 0, bits), 2);
  EXPECT_EQ(listOf(list), (std::vector<int32_t>{1, 4}));
}

TEST(PartitionIndices, MissingMoveToOneEndInTheirOrder) {
  // Observations 1 and 3 are NaN; 4 is infinite and counts as present.
  const std::vector<double> data{0, kNaN, 2, NA, kInfinity};
  std::vector<int32_t> idx{0, 1, 2, 3};
  EXPECT_EQ(partitionIndicesByNA(4, idx.data(), data.data(), false), 2);
  EXPECT_EQ(idx, (std::vector<int32_t>{0, 2, 1, 3}));
  idx = {0, 1, 2, 3};
  EXPECT_EQ(partitionIndicesByNA(4, idx.data(), data.data(), true), 2);
  // Only the missing entries keep their order: 1 and 3 stay as they were, while the present 0 and
  // 2 come out as 2, 0.
  EXPECT_EQ(idx, (std::vector<int32_t>{1, 3, 2, 0}));
  idx = {4, 3, 2, 1, 0};
  // With five entries the result 2 can only be the number of missing ones. They follow the order
  // of the list, 3 before 1, not the order of their numbers.
  EXPECT_EQ(partitionIndicesByNA(5, idx.data(), data.data(), false), 2);
  EXPECT_EQ(std::vector<int32_t>(idx.begin() + 3, idx.end()), (std::vector<int32_t>{3, 1}));
}

TEST(PartitionIndices, LaggedValuesMissOnlyOutsideTheLagOrWithTheExactNAPattern) {
  // Lag 1 without a context: observation 0 is not valid and never read.
  std::vector<double> data{77.0, 1.0, NA, kNaN, kInfinity, 5.0};
  ObjectDblVector v;
  v.data = data.data();
  v.length = 6;
  // The data pointer is already shifted, so observation i is found at data[i]; the offset serves
  // to tell which observations fall outside. The 77.0 sits in the slot of observation 0, which the
  // lag rules out.
  v.observationOffset = -1;
  std::vector<int32_t> idx{0, 1, 2, 3, 4, 5};
  // Observation 2 holds NA and is missing, but the plain NaN at 3 is present, unlike in
  // partitionIndicesByNA, where both count as missing.
  EXPECT_EQ(partitionMissingValues(6, idx.data(), v, true), 2);
  EXPECT_EQ(std::vector<int32_t>(idx.begin(), idx.begin() + 2), (std::vector<int32_t>{0, 2}));
}

TEST(PartitionIndices, EmptyAndLaggedTexts) {
  // The second text is empty because its first byte is zero, even though "xy" follows within its
  // four bytes.
  char cells[] =
      "ab\0\0"
      "\0xy\0"
      "cd\0\0";  // texts "ab", "", "cd" of width 4
  const StrnVector texts = StrnVector::overData(cells, 4, 3);
  std::vector<int32_t> idx{0, 1, 2};
  EXPECT_EQ(partitionEmptyTextIndices(3, idx.data(), texts, false), 1);
  EXPECT_EQ(idx.back(), 1);
  idx = {0, 1, 2};
  EXPECT_EQ(partitionEmptyTextIndices(3, idx.data(), StrnVector(), false), 3) << "no data";

  // A lead of 1: the last observation has no text to read.
  ObjectStrnVector lead;
  lead.data = cells;
  lead.width = 4;
  lead.count = 3;
  lead.observationOffset = 1;
  idx = {0, 1, 2};
  // Observation 1 is missing for its empty text, observation 2 for lying past the lead, although
  // "cd" stands in its slot.
  EXPECT_EQ(partitionMissingTexts(3, idx.data(), lead, true), 2);
  EXPECT_EQ(std::vector<int32_t>(idx.begin(), idx.begin() + 2), (std::vector<int32_t>{1, 2}));
}

TEST(NextConsecutiveRun, ForwardAndBackward) {
  std::vector<int32_t> obs{10, 11, 12, 13, 20, 21, 22};
  const IntVector list = IntVector::overData(obs.data(), 7);
  int32_t position = 0;
  // 10 and 11 serve only as lags, so the run is 12, 13 and the position moves to 2. The -1 sets no
  // upper limit.
  EXPECT_EQ(nextConsecutiveRun(list, position, 2, -1, false), 2);
  EXPECT_EQ(position, 2);
  position = 4;
  EXPECT_EQ(nextConsecutiveRun(list, position, 2, -1, false), 1) << "20 and 21 lack two lags";
  EXPECT_EQ(position, 6);
  position = 0;
  EXPECT_EQ(nextConsecutiveRun(list, position, 0, 3, false), 3) << "at most three";
  position = 6;
  // Going backward, the position starts at the run's last entry and ends on its first, here from
  // 22 back to 20.
  EXPECT_EQ(nextConsecutiveRun(list, position, 0, -1, true), 3);
  EXPECT_EQ(position, 4);
  position = 1;
  // Neither 11 nor 10 has two lags in the list, so no run is found and the position still moves to
  // 0.
  EXPECT_EQ(nextConsecutiveRun(list, position, 2, -1, true), 0);
  EXPECT_EQ(position, 0);
}

TEST(NextConsecutiveRun, BackwardRunsKeepEveryLagWindowComplete) {
  // Observation 5 is consecutive with 6 but its lag (4) is not in the list.
  std::vector<int32_t> obs{1, 5, 6, 7};
  const IntVector list = IntVector::overData(obs.data(), 4);
  int32_t position = 3;
  // The run is 6, 7. Taking 5 as well would need observation 4, and the list has 1 before it.
  EXPECT_EQ(nextConsecutiveRun(list, position, 1, -1, true), 2);
  EXPECT_EQ(position, 2);
}

TEST(LagDifferences, OverIndexListsAndMaps) {
  std::vector<double> x{1.0, 2.0, 4.0, 8.0, 16.0};
  const DblVector xs = DblVector::overData(x.data(), 5);
  std::vector<int32_t> idx{2, 4};
  std::vector<double> y(5, 0.0);
  DblVector ys = DblVector::overData(y.data(), 5);
  // Result k goes to y[k], not to y[idx[k]]: y[0] = x[2] - x[0] = 3 and y[1] = x[4] - x[2] = 12.
  lagDifferenceAtIndices(ys, xs, IntVector::overData(idx.data(), 2), 2);
  EXPECT_EQ(y[0], 3.0);
  EXPECT_EQ(y[1], 12.0);
  logLagDifferenceAtIndices(ys, xs, IntVector::overData(idx.data(), 2), 1);
  EXPECT_NEAR(y[0], std::log(2.0), 1e-15);
  EXPECT_NEAR(y[1], std::log(2.0), 1e-15);
  std::vector<int32_t> yIdx{4, 0};
  // Here the output has its own map: y[4] = x[2] - x[1] = 2 and y[0] = x[4] - x[3] = 8.
  lagDifferenceWithIndexMaps(ys, IntVector::overData(yIdx.data(), 2), xs, IntVector::overData(idx.data(), 2),
                             1);
  EXPECT_EQ(y[4], 2.0);
  EXPECT_EQ(y[0], 8.0);
}

}  // namespace
}  // namespace tamrix
