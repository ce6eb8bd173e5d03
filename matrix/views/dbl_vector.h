#pragma once
// Strided vectors of doubles: a storage block (counted reference), the address
// of element 0 and a stride in elements; element i is data[i*stride]. A view is
// a small value: copies share the storage, sub-views cost no copy.
//
// Operations run over this vector's length; sources are read with their own
// stride and must be at least as long. No operation checks lengths or shapes,
// and none of the element operations allocates or reports an error. NA is any
// value whose exponent bits are all set, so every NaN and infinity counts.

#include <cstddef>
#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

struct IndexRange;
class IntVector;
class SymmMatrix;
class ColumnList;
class RndGen;
class workIOFile;
class diskBuffer;
struct ObjRef;

class DblVector : public VecView {
 public:
  double* data = nullptr;
  int32_t stride = 1;
  int32_t length = 0;

  // The empty vector: the shared empty block, no data, stride 1, length 0.
  DblVector() = default;
  // A view of `length` doubles at `data` that the engine does not own (a
  // series, a matrix object's data); releasing it frees nothing.
  static DblVector overData(double* data, int32_t length, int32_t stride = 1);
  // Makes this vector a view of n doubles that the caller owns: stride 1,
  // the shared empty block, so dropping the view never frees them.
  void initOverData(double* data, int32_t n);
  // A sub-view of `length` doubles at `data` inside `owner`'s storage (a
  // matrix's column, row or diagonal), holding a reference to its block.
  static DblVector within(const VecView& owner, double* data, int32_t stride, int32_t length);

  double& operator[](int32_t i) const { return data[static_cast<ptrdiff_t>(i) * stride]; }

  // Making and sharing. A failed size check (error 1) or allocation (error 2)
  // leaves the empty vector.
  void initEmpty();
  // n doubles of new storage, stride 1.
  void allocate(int32_t n, IAllocator& allocator = defaultAllocator());
  // source[index[i]] for each entry of the index list, in new storage of
  // its length; an empty list gives the empty vector and reads nothing.
  void initGather(const DblVector& source, const IntVector& index);
  // New storage (contents lost) only when n differs from the length.
  void setLength(int32_t n, IAllocator& allocator = defaultAllocator());
  // New storage of n doubles from the allocator holding the old elements
  // from element `offset` on (those that fall outside are dropped; the
  // others are not initialised); the view then points at it.
  void resize(int32_t n, int32_t offset, IAllocator& allocator = defaultAllocator());
  void initShared(const DblVector& source);
  // The same view, one more reference.
  void copyViewTo(DblVector& out) const;
  // A contiguous copy in new storage from the default allocator.
  [[nodiscard]] DblVector clone() const;
  // Elements first, first + step, ... of the range: stride*step, count by the range's rule.
  [[nodiscard]] DblVector subrange(const IndexRange& range) const;

  // Short vectors in new storage from the default allocator; the empty
  // vector after error 1 or 2.
  // n ones.
  void initOnes(int32_t n);
  // start, start + step, ... by repeated addition; empty for n <= 0.
  void initSequence(int32_t n, double start, double step);
  void initScalar(double x);
  void initPair(double x, double y);

  // Fills, copies and scaling.
  void fill(double value);
  void assign(const DblVector& x);
  // 0 stores zeros (NA included), 1 writes nothing, any other factor scales.
  void scale(double x);
  // Scales by 1/x with the same two shortcuts on 1/x.
  void divideByScalar(double x);

  // Arithmetic.
  void add(const DblVector& x);
  void subtract(const DblVector& x);
  void addScaled(const DblVector& x, double a);
  // this[i] *= x[i]^p.
  void multiplyByPowerOf(const DblVector& x, double p);
  void multiplyElementwise(const DblVector& x);
  void divideElementwise(const DblVector& x);
  // this[iy[k]] *= x[ix[k]]^p; an absent list means position k. The count is
  // the length of ix, else of x, when iy is given; otherwise this length.
  void multiplyByPowerWithIndexLists(const IntVector* iy, const DblVector& x, const IntVector* ix, double p);
  void setSqrtOf(const DblVector& x);
  void subtractScalar(double c);
  void setSum(const DblVector& a, const DblVector& b);
  void setDifference(const DblVector& a, const DblVector& b);

  // Reductions.
  [[nodiscard]] double sum() const;
  [[nodiscard]] double dot(const DblVector& x) const;
  [[nodiscard]] double sumOfSquares() const;
  // 0-based position of the first largest element.
  [[nodiscard]] int32_t indexOfMax() const;
  // The first largest element; NA for an empty vector.
  [[nodiscard]] double maxValue() const;
  // Euclidean norm of this[i]*d[i]^p against a running scale, so that it
  // neither overflows nor underflows.
  [[nodiscard]] double scaledNorm(const DblVector& d, double p) const;
  // x'Sx.
  [[nodiscard]] double quadraticForm(const SymmMatrix& s) const;

  // Index-list copies.
  // this[iy[k]] = x[ix[k]]; an absent list means position k. The count is the
  // length of ix, else of x.
  void copyWithIndexLists(const IntVector* iy, const DblVector& x, const IntVector* ix);
  void fillAtIndices(double value, const IntVector& idx);
  // this[j] = column j of the list at the list's row.
  void copyRowOf(const ColumnList& list);

  // In-place permutations by cycles over p, a permutation of 0..n-1 with n at
  // most this length. Entries of p are complemented while their cycle is
  // walked and restored, so p is unchanged afterwards.
  // Element i becomes the old element p[i].
  void gatherPermutation(IntVector& p);
  // Element i moves to position p[i].
  void applyPermutation(IntVector& p);

  // Missing-value tests.
  [[nodiscard]] bool containsNA() const;
  // Only NaN counts here, not infinity.
  [[nodiscard]] bool containsNaN() const;
  // True for an empty vector.
  [[nodiscard]] bool allNA() const;
  [[nodiscard]] bool containsNAAtIndices(const IntVector& idx) const;
  // Whether every element (this[idx[k]], or this[k] without a list) is a whole
  // number of magnitude at most 2^53. With skipFlag (cleared first) NaN
  // elements are passed over; without it an NA element fails.
  [[nodiscard]] bool allWholeNumbers(const IntVector* idx, uint8_t* skipFlag) const;

  // Writes the vector as a matrix data record.
  void writeRecord(workIOFile& file, ObjRef& ref) const;
  // Reads a matrix data record of a vector of doubles (matrix_record.h says
  // how a record is checked); the vector is left as it was on any failure.
  void readRecord(diskBuffer& buffer);

  // Conversions and random fills.
  // this[i] = v[i] for i below v's length.
  void setFromInts(const IntVector& v);
  // this[i] /= c[i] for i below c's length.
  void divideByInts(const IntVector& c);
  // Successive uniform draws of g, element 0 first.
  void fillFromGenerator(RndGen& g);
  // Successive standard normal draws of g.
  void fillNormal(RndGen& g);
  // Sorts the contiguous index list by data[index] (flags bit 0: descending).
  void sortIndices(IntVector& idx, int32_t flags) const;

  // Column statistics helpers (indexed_extremes.cpp). The position, within
  // the index list (within v when there is none), of the largest or smallest
  // value; the first wins ties; values are compared as they are. -1 for an
  // empty list.
  [[nodiscard]] static int32_t indexOfMaxIndexed(const DblVector& v, const IntVector* index);
  [[nodiscard]] static int32_t indexOfMinIndexed(const DblVector& v, const IntVector* index);
  // The largest (smallest) element, of those the index list selects when
  // one is given; NA when nothing is selected.
  [[nodiscard]] static double maxValueIndexed(const DblVector& v, const IntVector* index);
  [[nodiscard]] static double minValueIndexed(const DblVector& v, const IntVector* index);
  // The mean of the indexed (or all) elements; with skip, NaN and infinite
  // values are left out. The number of values used goes to count when given;
  // NA when none was used.
  [[nodiscard]] static double meanSkipNA(const DblVector& v, const IntVector* index, bool skip,
                                         int32_t* count);
};

// A contiguous vector of the square roots of v's elements.
[[nodiscard]] DblVector makeSqrtVector(const DblVector& v);

// result = x + y (x - y) over x's length, in new contiguous storage from the
// default allocator whatever the strides of x and y.
void addVectors(DblVector& result, const DblVector& x, const DblVector& y);
void subtractVectors(DblVector& result, const DblVector& x, const DblVector& y);

}  // namespace tamrix
