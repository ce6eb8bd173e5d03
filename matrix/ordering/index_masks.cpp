// Thinning observation index lists by value tests, ranges and bit sets, and
// moving missing observations to one end of a list.

#include <bit>
#include <cmath>
#include <utility>

#include "matrix/ordering/index_list_forms.h"
#include "matrix/views/index_lists.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_strn_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using listforms::applyDrops;

// Calls f with the test of `kind` against x, one instantiation per kind so
// that the loops hold no test of the kind; false for a kind outside 0..7.
template <class F>
bool withValueTest(int32_t kind, double x, F f) {
  // A known kind calls f exactly once. Among the comparisons, a NaN value passes only
  // kTestNotEqual, which it does whatever x is.
  switch (kind) {
    case kTestIsNA: f([](double v) { return isNA(v); }); return true;
    case kTestIsNaN: f([](double v) { return std::isnan(v); }); return true;
    case kTestEqual: f([x](double v) { return v == x; }); return true;
    case kTestNotEqual: f([x](double v) { return v != x; }); return true;
    case kTestLess: f([x](double v) { return v < x; }); return true;
    case kTestGreaterEqual: f([x](double v) { return v >= x; }); return true;
    case kTestGreater: f([x](double v) { return v > x; }); return true;
    case kTestLessEqual: f([x](double v) { return v <= x; }); return true;
    default: return false;
  }
}

// For an unknown kind, compacting empties the list and reports every entry as removed, while
// marking leaves out untouched and reports 0.
int32_t refuseKind(IntVector& out, const IntVector& in, int32_t mode) {
  if (mode != 0) return 0;
  const int32_t n = in.length;  // out may be in
  out.length = 0;
  return n;
}

// Moves the entries for which `missing` holds to one end, keeping their order.
template <class Missing>
int32_t partitionMissing(int32_t n, int32_t* idx, bool toFront, Missing missing) {
  // Entries before f are the missing ones found so far. Scanning forwards keeps their order, but
  // the others may be rearranged: a, b, M becomes M, b, a.
  if (toFront) {
    int32_t f = 0;
    for (int32_t j = 0; j < n; ++j) {
      if (!missing(idx[j])) continue;
      std::swap(idx[j], idx[f]);
      ++f;
    }
    return f;
  }
  // The mirror case scans backwards, so the missing entries again keep their order. For M, a, b
  // the single swap gives b, a, M and leaves b = 1, so the count is 3 - 1 - 1 = 1.
  int32_t b = n - 1;
  for (int32_t j = n - 1; j >= 0; --j) {
    if (!missing(idx[j])) continue;
    std::swap(idx[j], idx[b]);
    --b;
  }
  return n - 1 - b;
}

}  // namespace

// With flag 0 the indices that pass the test are dropped; otherwise those that fail it are. Index
// t reads data[offset + t], so offset -1 tests the preceding observation. Compacting tests
// negative entries too, so each sum must be a valid position there.
int32_t maskIndicesByNA(IntVector& out, const IntVector& in, int32_t flag, const DblVector& data,
                        int32_t kind, double x, int32_t offset, int32_t mode) {
  int32_t result = 0;
  const bool known = withValueTest(kind, x, [&](auto test) {
    if (flag == 0) {
      result = applyDrops(out, in, mode, [&](int32_t t) { return test(data[offset + t]); });
    } else {
      result = applyDrops(out, in, mode, [&](int32_t t) { return !test(data[offset + t]); });
    }
  });
  return known ? result : refuseKind(out, in, mode);
}

int32_t dropNAObservations(IntVector& list, const DblVector& data, int32_t offset, int32_t mode) {
  // The list can be both input and output because entries are written at or before the place being
  // read. The NA passed as x is not used by this kind.
  return maskIndicesByNA(list, list, 0, data, kTestIsNA, NA, offset, mode);
}

// One passing column is enough: flag 0 drops such an index, and any other flag drops an index for
// which no column passes. With no columns, flag 0 thus keeps everything and a nonzero flag drops
// everything.
int32_t maskIndicesByNAColumns(IntVector& out, const IntVector& in, int32_t flag, const ColumnList& columns,
                               int32_t kind, double x, int32_t rowOffset, int32_t mode) {
  int32_t result = 0;
  const bool known = withValueTest(kind, x, [&](auto test) {
    const auto anyColumn = [&](int32_t t) {
      for (int32_t c = 0; c < columns.count; ++c) {
        if (test(columns.columns[c][rowOffset + t])) return true;
      }
      return false;
    };
    if (flag == 0) {
      result = applyDrops(out, in, mode, anyColumn);
    } else {
      result = applyDrops(out, in, mode, [&](int32_t t) { return !anyColumn(t); });
    }
  });
  if (!known) return refuseKind(out, in, mode);
  // Only compacting reports its count; marking returns 0 however many entries it marked.
  return mode == 0 ? result : 0;
}

// Both ends belong to the range, so 2..4 includes 4. When last is below first nothing is inside,
// and a nonzero flag then empties the list.
int32_t selectIndicesInRange(IntVector& out, const IntVector& in, int32_t flag, const IndexRange& range) {
  const bool keepInside = flag != 0;
  return applyDrops(out, in, 0, [&](int32_t t) {
    const bool inside = t >= range.first && t <= range.last;
    return inside != keepInside;
  });
}

int32_t selectIndicesByBits(IntVector& out, const IntVector& in, int32_t flag, const BitVector& bits) {
  // A nonzero flag keeps the indices whose bit is set, and 0 keeps the others. The list is always
  // compacted, and the return value is the number removed.
  const bool keepSet = flag != 0;
  return applyDrops(out, in, 0, [&](int32_t t) { return bits.isSet(t) != keepSet; });
}

// Every NaN counts as missing here, not just the NA pattern.
int32_t partitionIndicesByNA(int32_t n, int32_t* idx, const double* data, bool toFront) {
  return partitionMissing(n, idx, toFront, [data](int32_t t) { return std::isnan(data[t]); });
}

int32_t partitionMissingValues(int32_t n, int32_t* idx, const ObjectDblVector& v, bool toFront) {
  return partitionMissing(n, idx, toFront, [&v](int32_t t) {
    // Validity is tested first, so v[t] is read only for a valid observation. The bits are
    // compared because NA is a NaN and would not equal itself; a NaN with other bits stays among
    // the present values.
    return !v.isValidObservation(t) || std::bit_cast<uint64_t>(v[t]) == kNABits;
  });
}

int32_t partitionEmptyTextIndices(int32_t n, int32_t* idx, const StrnVector& v, bool toFront) {
  return partitionMissing(n, idx, toFront, [&v](int32_t t) { return v.isEmptyAt(t); });
}

// An observation outside the valid ones counts as missing just like an empty text, and its text is
// not examined.
int32_t partitionMissingTexts(int32_t n, int32_t* idx, const ObjectStrnVector& v, bool toFront) {
  return partitionMissing(n, idx, toFront,
                          [&v](int32_t t) { return !v.isValidObservation(t) || v.isEmptyAt(t); });
}

}  // namespace tamrix
