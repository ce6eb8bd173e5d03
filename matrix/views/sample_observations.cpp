// The observation index list a sample selects from a series or matrix object.

#include <algorithm>

#include "matrix/views/index_lists.h"
#include "matrix/storage/int_buffer_sizes.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "runtime/object.h"
#include "runtime/sample_observations.h"
#include "runtime/text/page_lookup.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {

void IntVector::initSampleObservations(const vmatrix& object, SampleObservations* sample, int32_t offset,
                                       IAllocator& allocator) {
  initEmpty();
  if (threadErrorPending()) return;
  // Only series-like objects fall back on the page's current sample; a matrix object without a
  // sample gets all its rows.
  if (sample == nullptr) {
    const auto* asObject = dynamic_cast<const tamrix::object*>(&object);
    const PageLookup* page = activePageLookup();
    if (asObject != nullptr && asObject->isSeriesLike() && page != nullptr) {
      sample = page->currentSampleObservations();
    }
  }
  if (sample == nullptr) {
    const int32_t rows = std::max(object.rowCount(), 0);
    if (threadErrorPending()) return;
    allocate(rows, allocator);
    // A length other than rows means the allocation failed, and nothing may be written.
    if (length == rows) fillSequence(IndexRange(0, rows - 1));
    return;
  }

  const IndexRange range(sample->firstObservation(), sample->lastObservation());
  const int32_t rangeCount = std::max(range.count(), 0);
  const int32_t included = std::max(sample->includedCount(), 0);
  // The offset matters only for a sample with an observation index. With 40 included in a range of
  // 100, a negative offset gives 40 and any other 100; without an index both give 100.
  int32_t capacity = offset < 0 ? included : rangeCount;
  // The storage must hold whatever the sample can select in its range,
  // whatever its stored count says.
  capacity = std::max(capacity, sample->hasObservationIndex() ? std::min(included, rangeCount) : rangeCount);
  allocate(capacity, allocator);
  if (length != capacity) return;
  const int32_t c = capacity > 0 ? writeSampleObservations(*this, *sample, range) : 0;
  // Storage is cut down only when under two thirds is used: at capacity 90, 59 entries are moved
  // to a smaller block and 60 stay.
  if (c < 2 * capacity / 3) {
    const int32_t* old = data;
    if (!StorageBlock::reallocateCopy(*this, old, computeIntBufferBytes(c), computeIntBufferBytes(c), 0,
                                      allocator)) {
      initEmpty();
      return;
    }
    // The elements now sit in the new block, so the data address must follow.
    data = reinterpret_cast<int32_t*>(blockData());
  }
  // Until here length is the capacity; entries from c on were never filled and must not be
  // exposed.
  length = c;
}

}  // namespace tamrix
