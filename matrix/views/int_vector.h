#pragma once
// Strided vectors of 32-bit integers, mostly 0-based observation index lists,
// in which the most negative integer stands for an observation left out. The
// sharing rules of dbl_vector.h hold.

#include <cstddef>
#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

struct IndexRange;
class BitVector;
class workIOFile;
class diskBuffer;
class vmatrix;
class SampleObservations;
struct ObjRef;

// The NA index of an observation index list.
inline constexpr int32_t kNAIndex = INT32_MIN;

class DblVector;

class IntVector : public VecView {
 public:
  int32_t* data = nullptr;
  int32_t stride = 1;
  int32_t length = 0;

  IntVector() = default;
  // A view of integers the engine does not own.
  static IntVector overData(int32_t* data, int32_t length, int32_t stride = 1);

  int32_t& operator[](int32_t i) const { return data[static_cast<ptrdiff_t>(i) * stride]; }

  void initEmpty();
  // n integers of new storage, stride 1; the empty vector after error 1 or 2.
  void allocate(int32_t n, IAllocator& allocator = defaultAllocator());
  // New storage (contents lost) only when n differs from the length.
  void setLength(int32_t n, IAllocator& allocator = defaultAllocator());
  // A contiguous vector holding first, first + step, ... (the range's count).
  void initFromRange(const IndexRange& range, IAllocator& allocator = defaultAllocator());
  [[nodiscard]] IntVector subrange(const IndexRange& range) const;

  // Short lists of the given integers in order, in new storage from the
  // default allocator; the empty vector after error 1 or 2.
  void initThree(int32_t a, int32_t b, int32_t c);
  void initFour(int32_t a, int32_t b, int32_t c, int32_t d);
  void initFive(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
  void initSix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
  void initSeven(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g);

  // The observations of a series or matrix object that a sample selects,
  // ascending, in storage from the allocator. Without a sample, a series-type
  // object takes the active page's current sample; otherwise every row of the
  // object is selected. With a sample, storage for the observations its range
  // can hold is taken first (its stored count for a negative offset, the
  // range's count otherwise, never below what it can select); when fewer than
  // two thirds of it are used it is replaced by storage of exactly the count.
  void initSampleObservations(const vmatrix& object, SampleObservations* sample, int32_t offset,
                              IAllocator& allocator = defaultAllocator());

  // out := the positions range.first..range.last (step 1, ascending) that the
  // list does not name; out needs room for the range's count and its length
  // becomes the number written. Entries outside the range are ignored.
  static void setRangeComplement(IntVector& out, const IndexRange& range, const IntVector& list);

  // The index list's entries whose data value passes the test (kind and
  // value as for maskIndicesByNA, data read at offset + entry), the others
  // replaced by kNAIndex, in new storage of the list's length; with flag 0
  // the passing entries alone, compacted. The empty vector after error 1 or 2.
  void initSelectByValue(const IntVector& index, const DblVector& data, int32_t kind, double value, int32_t offset,
                         int32_t flag);

  // this[i] = source[i] over this length, each read with its own stride.
  void copyFrom(const IntVector& source);
  // A contiguous copy in new storage from the default allocator.
  [[nodiscard]] IntVector clone() const;

  void fill(int32_t value);
  // Element i = first + i*step.
  void fillSequence(const IndexRange& range);
  // this[idx[i]] = first + i*step for i below idx's length.
  void scatterSequence(const IntVector& idx, const IndexRange& range);
  // Nothing when c is 0.
  void addScalar(int32_t c);
  // Reverses the elements in place.
  void reverse();
  // Whether every element minus the first equals its position.
  [[nodiscard]] bool isConsecutive() const;

  void writeRecord(workIOFile& file, ObjRef& ref) const;
  // Reads a matrix data record of 32-bit integers; left as it was on any failure.
  void readRecord(diskBuffer& buffer);

  // Moves the entries whose bit is clear to the front and those whose bit
  // is set to the back (order within each part not kept); with flags bit 0
  // the whole list is reversed afterwards.
  void partitionByBits(const BitVector& bits, int32_t flags);
};

}  // namespace tamrix
