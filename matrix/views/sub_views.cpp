// Sub-views selected by an index range. Each shares the source's storage
// block and adds one reference; no data are copied.

#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"

namespace tamrix {
namespace {

// The source's view with its start moved to element `first` and its stride
// multiplied by the range's step.
template <typename View>
View strided(const View& source, const IndexRange& range) {
  View v(source);
  v.data = source.data + static_cast<ptrdiff_t>(range.first) * source.stride;
  v.stride = source.stride * range.step;
  v.length = range.count();
  return v;
}

}  // namespace

DblVector DblVector::subrange(const IndexRange& range) const { return strided(*this, range); }

IntVector IntVector::subrange(const IndexRange& range) const { return strided(*this, range); }

ByteVector ByteVector::subrange(const IndexRange& range) const { return strided(*this, range); }

}  // namespace tamrix
