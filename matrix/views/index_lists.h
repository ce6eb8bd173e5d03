#pragma once
// Observation index lists: the observations a statistic runs over, as 0-based
// positions in ascending order. The operations here build them from samples,
// thin them by tests on the data, move missing observations to one end, find
// runs with a complete lag window and take lagged differences over them.
//
// Two output forms, chosen by a mode argument:
// - compacting (mode 0): the kept indices go in order to the start of the
//   output, whose length becomes their number; the result is the number
//   dropped. The input must not hold the NA index.
// - marking (mode nonzero): every output position receives its input index
//   or the NA index (kNAIndex) and the length stays; the result is the number
//   newly marked. Entries that are NA already are copied through, neither
//   tested nor counted.
// The output may be the input itself. No operation checks bounds: the lists
// must name observations inside the data.

#include <cstdint>

namespace tamrix {

struct IndexRange;
class BitVector;
class ColumnList;
class DblVector;
class IntVector;
class ObjectDblVector;
class ObjectStrnVector;
class SampleObservations;
class StrnVector;
class VarListLags;

// Value tests of the masks: the test holds for value v and reference x when
inline constexpr int32_t kTestIsNA = 0;          // v's exponent bits are all set
inline constexpr int32_t kTestIsNaN = 1;         // v is NaN (infinities do not count)
inline constexpr int32_t kTestEqual = 2;         // v = x
inline constexpr int32_t kTestNotEqual = 3;      // v != x, also when v is NaN
inline constexpr int32_t kTestLess = 4;          // v < x
inline constexpr int32_t kTestGreaterEqual = 5;  // v >= x
inline constexpr int32_t kTestGreater = 6;       // v > x
inline constexpr int32_t kTestLessEqual = 7;     // v <= x

// A pair of offsets: the largest and smallest lag of a list, or the highest
// and lowest offset of a lag window (observation t covers t + smallest ..
// t + largest; a window whose largest offset is below its smallest is empty).
struct LagRange {
  int32_t largest = 0;
  int32_t smallest = 0;

  // The largest and smallest member lag; an empty list gives the start
  // values {INT32_MIN, INT32_MAX}.
  [[nodiscard]] static LagRange ofList(const VarListLags& list);
};

// Tests index t on data[(offset + t)*stride]. Flag 0 drops the observations
// where the test holds, a nonzero flag those where it fails. A kind outside
// 0..7 writes nothing in marking form (result 0) and drops everything in
// compacting form.
int32_t maskIndicesByNA(IntVector& out, const IntVector& in, int32_t flag, const DblVector& data,
                        int32_t kind, double x, int32_t offset, int32_t mode);
// Drops (or marks) the observations whose value is NA.
int32_t dropNAObservations(IntVector& list, const DblVector& data, int32_t offset, int32_t mode);
// The test holds for an observation when it holds for at least one column,
// read as contiguous arrays at rowOffset + t. The marking form returns 0:
// its callers read the marked list.
int32_t maskIndicesByNAColumns(IntVector& out, const IntVector& in, int32_t flag, const ColumnList& columns,
                               int32_t kind, double x, int32_t rowOffset, int32_t mode);
// Compacting. A nonzero flag keeps the indices with first <= t <= last
// (the range's step is not read), flag 0 keeps the others.
int32_t selectIndicesInRange(IntVector& out, const IntVector& in, int32_t flag, const IndexRange& range);
// Compacting. A nonzero flag keeps the indices whose bit is set, flag 0
// those whose bit is clear.
int32_t selectIndicesByBits(IntVector& out, const IntVector& in, int32_t flag, const BitVector& bits);

// Partitions of n indices: the missing ones go to the front (toFront) or
// the back, keeping their relative order; the order of the others is not
// kept. Each returns the number of missing indices.
// Missing: data[idx] is NaN (infinities count as present).
int32_t partitionIndicesByNA(int32_t n, int32_t* idx, const double* data, bool toFront);
// Missing: the observation is not valid under the vector's offset, or its
// value has exactly the NA bit pattern.
int32_t partitionMissingValues(int32_t n, int32_t* idx, const ObjectDblVector& v, bool toFront);
// Missing: the vector has no data or the text is empty.
int32_t partitionEmptyTextIndices(int32_t n, int32_t* idx, const StrnVector& v, bool toFront);
// Missing: the observation is not valid under the vector's offset, or its
// text is empty.
int32_t partitionMissingTexts(int32_t n, int32_t* idx, const ObjectStrnVector& v, bool toFront);

// Writes the observations the sample includes within range.first ..
// range.last, ascending, with out's stride; returns their number.
int32_t writeSampleObservations(IntVector& out, SampleObservations& sample, const IndexRange& range);

// Finds the next run of consecutive observations in `list` whose lag windows
// (the `lag` observations before each) are complete and returns its length,
// at most maxLength when maxLength >= 0. Forward, the search starts at
// max(position, lag) and position becomes the run's first index; 0 when the
// list ends first (position unchanged). Backward, the search moves down from
// position and position becomes the run's first index; 0 with position 0
// when it falls below lag.
int32_t nextConsecutiveRun(const IntVector& list, int32_t& position, int32_t lag, int32_t maxLength,
                           bool backward);

// y[i] = x[idx[i]] - x[idx[i] - lag] for every entry of idx.
void lagDifferenceAtIndices(DblVector& y, const DblVector& x, const IntVector& idx, int32_t lag);
// y[yIdx[i]] = x[xIdx[i]] - x[xIdx[i] - lag] for every entry of xIdx.
void lagDifferenceWithIndexMaps(DblVector& y, const IntVector& yIdx, const DblVector& x,
                                const IntVector& xIdx, int32_t lag);
// y[i] = log x[idx[i]] - log x[idx[i] - lag], natural logarithms.
void logLagDifferenceAtIndices(DblVector& y, const DblVector& x, const IntVector& idx, int32_t lag);

}  // namespace tamrix
