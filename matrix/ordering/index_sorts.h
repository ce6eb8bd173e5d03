#pragma once
// Sorting, selection and shuffling of integers and of index arrays by the
// values the indices name; order statistics, ranks, group-by operations and
// the sort commands reorder indices this way and never move the data.
//
// Sorts take an order flag: bit 0 asks for descending order, which every
// sort makes by sorting ascending and reversing the whole array. Equal keys
// end in no guaranteed order. NaN values give no fixed order either: callers
// move them out first (index_lists.h). Group boundaries are byte flags or
// bits that mark the last position of each group. No operation reports an
// error; long sorts by doubles take a temporary array of keys beside their
// indexes from the C++ heap and sort in place when it cannot be had, with
// the same result.

#include <cstdint>

namespace tamrix {

class BitVector;
class ByteVector;
class DblVector;
class IntVector;
class RndGen;
class StrnVector;

// Sorts the n integers themselves.
void sortInts(int32_t n, int32_t* a, int32_t flags);
// Sorts the indices by values[index*stride].
void sortIndicesByDoubles(int32_t n, int32_t* idx, const double* values, int32_t stride, int32_t flags);
// The same, with equal keys in the order they came (ascending then
// reversed for the descending flag, as every sort here): where a caller
// orders ties by position after the sort, as the multi-key sort does, both
// end in the same permutation. Long arrays are sorted by their keys' bits,
// eleven at a time (a stable radix sort), which reads each key a few times
// instead of comparing it some twenty times. NaN keys have no fixed place.
void sortIndicesByDoublesStably(int32_t n, int32_t* idx, const double* values, int32_t flags);
// Sorts the indices by data[index*stride] of the vector.
void sortIndicesByStridedValue(int32_t n, int32_t* idx, const DblVector& v, int32_t flags);
// Sorts the indices by their texts in the user's text order.
void sortIndicesByText(int32_t n, int32_t* idx, const StrnVector& v, int32_t flags);

// Afterwards position k holds the (k + 1)-th smallest entry by values[index]:
// no entry before it is larger and no entry after it smaller.
void selectSmallestIndices(int32_t n, int32_t* idx, const double* values, int32_t k);

// Options bit 7 (0x80): the existing flags delimit the groups; otherwise the
// whole array is one group. Each group is sorted by its key (options bit 0:
// descending), flag p becomes 1 where the keys of p and p + 1 differ, else 0,
// and the group's last flag is increased by one. Returns the number of
// groups after refinement.
inline constexpr int32_t kRefineExistingGroups = 0x80;
// Values compare for exact equality; NaN differs from everything.
int32_t refineGroupsByValue(int32_t n, int32_t* idx, uint8_t* flags, const double* values, int32_t options);
// Texts in the user's order, equal by bytes.
int32_t refineGroupsByText(int32_t n, int32_t* idx, uint8_t* flags, const StrnVector& v, int32_t options);
// By the integer key[index], with bit boundaries; without option 0x80 the
// bits are cleared and the last one set. Sets the bits where keys differ,
// adds nothing to the last bits and returns n.
int32_t refineGroupsByIntKey(IntVector& idx, BitVector& bounds, const IntVector& key, int32_t options);

// sortInts inside every group of two or more positions (the positions after
// the last flag form a group too).
void sortIndexRunsByFlags(IntVector& idx, const ByteVector& flags, int32_t order);
void sortWithinBitGroups(IntVector& idx, const BitVector& bounds, int32_t order);
// A random order inside every group.
void shuffleWithinGroups(IntVector& idx, const ByteVector& flags, RndGen& generator);
// A random permutation of a[0], a[stride], ... (Fisher-Yates).
void shuffleStridedInts(int32_t n, int32_t* a, int32_t stride, RndGen& generator);

}  // namespace tamrix
