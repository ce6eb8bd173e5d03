// The sort, rank and quantile kernels of series: the Vector kernels over the
// observations of a sample where the series is not NA.

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/matrix/kernel_support.h"
#include "data/series/series.h"
#include "matrix/views/index_lists.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The output of a kernel that must be a series, or null with error 227 (481
// when it is read-only).
series* seriesOutput(nvMatrix& out) {
  auto* s = dynamic_cast<series*>(&out);
  // The cast alone would also accept a class derived from series that carries another type code,
  // such as an alpha series, so the type code is compared as well.
  if (s == nullptr || out.typeCode() != typecode::kSeries) {
    threadErrorSet(kernels::kTypeMismatchError);
    return nullptr;
  }
  if (!s->isChangeable()) {
    threadErrorSetWithTexts(kCannotBeModified, s->nameTempString(), vstring());
    return nullptr;
  }
  return s;
}

// The sample's observations inside the page where the values are not NA.
IntVector narrowedPositions(const vsample& sample, const double* values, int32_t count) {
  std::vector<int32_t> included;
  // The sample may reach outside the page, so both ends are cut to it. With 50 values and a sample
  // of 40 to 80, observations 40 to 49 are looked at; a sample wholly outside gives an empty list.
  const int32_t last = std::min(sample.last(), count - 1);
  for (int32_t i = std::max(sample.first(), 0); i <= last; ++i) {
    if (sample.isIncluded(i)) included.push_back(i);
  }
  IntVector list;
  list.allocate(static_cast<int32_t>(included.size()));
  // After a failed allocation there is no room to copy into, so the list is returned as it is. The
  // caller tells this from an empty sample by the pending error, not by the list.
  if (threadErrorPending()) return list;
  std::copy(included.begin(), included.end(), list.data);
  (void)dropNAObservations(list, DblVector::overData(const_cast<double*>(values), count), 0, 0);
  return list;
}

}  // namespace

// Fills sort with the sample's observations in the order of key, which must hold a value for each
// observation of the page. Observations are dropped where this series is NA, not where the key is.
// A false result means that sort must not be used: an error is pending, the sample was null or the
// user interrupted.
bool series::sortOverSample(MultiKeySort& sort, const vsample* sample, const double* key,
                            int32_t tieKey) const {
  if (threadErrorPending()) return false;
  if (sample == nullptr) {
    threadErrorSet(kIllegalSample);
    return false;
  }
  const IntVector positions = narrowedPositions(*sample, elements(), obsCount());
  if (threadErrorPending()) return false;
  sort = MultiKeySort::fromIntVector(positions);
  sort.addKeyArray(key, false, tieKey);
  return !kernels::userBreak();
}

// Permutes the values within the sample only; observations outside it, and those where this series
// is NA, keep their places. The key must be a series of the same length, because both are read by
// the same observation number.
void series::sortByKey(const nvMatrix& key, const vsample* sample) {
  if (threadErrorPending()) return;
  const auto* keySeries = dynamic_cast<const series*>(&key);
  if (keySeries == nullptr || key.typeCode() != typecode::kSeries || keySeries->obsCount() != obsCount()) {
    threadErrorSet(kernels::kTypeMismatchError);
    return;
  }
  if (!checkWritable()) return;
  MultiKeySort byKey;
  if (!sortOverSample(byKey, sample, keySeries->elements(), kTiesAsSorted)) return;
  // The same observations in page order receive the values in key order.
  std::vector<int32_t> inOrder(static_cast<size_t>(byKey.entryCount()));
  // If the key order is 5, 7, 2, then inOrder becomes 2, 5, 7: observation 2 receives the value of
  // 5, observation 5 that of 7 and observation 7 that of 2.
  for (int32_t p = 0; p < byKey.entryCount(); ++p) inOrder[static_cast<size_t>(p)] = byKey.entryAt(p);
  std::sort(inOrder.begin(), inOrder.end());
  // The IntVector lies over the memory of inOrder, so inOrder must not be resized while it is in
  // use.
  const MultiKeySort byObservation =
      MultiKeySort::fromIntVector(IntVector::overData(inOrder.data(), static_cast<int32_t>(inOrder.size())));
  moveBySorts(byKey, byObservation);
}

void series::sortValues(const vsample* sample) { sortByKey(*this, sample); }

int32_t series::ranks(nvMatrix& out, const vsample* sample, int32_t tieRule, int32_t tieKey,
                      const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  series* target = seriesOutput(out);
  MultiKeySort sort;
  // The output is checked before the sort, so a wrong output costs no sorting. The kernels below
  // follow the same order and return 0 on failure.
  if (target == nullptr || !sortOverSample(sort, sample, elements(), tieKey)) return 0;
  return target->ranksFromSort(sort, tieRule, weights);
}

int32_t series::tieGroups(nvMatrix& out, const vsample* sample, int32_t tieKey, bool base) {
  if (threadErrorPending()) return 0;
  series* target = seriesOutput(out);
  MultiKeySort sort;
  if (target == nullptr || !sortOverSample(sort, sample, elements(), tieKey)) return 0;
  kernels::writeRunNumbers(*target, sort, base);
  return threadErrorPending() ? 0 : sort.entryCount();
}

int32_t series::ntiles(nvMatrix& out, int32_t groups, const vsample* sample, int32_t method, int32_t tieRule,
                       const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  series* target = seriesOutput(out);
  MultiKeySort sort;
  if (target == nullptr || !sortOverSample(sort, sample, elements(), kTiesAsSorted)) return 0;
  return kernels::writeNtiles(*target, sort, groups, method, tieRule, weights);
}

int32_t series::distinctValues(nvMatrix& out, const vsample* sample, int32_t tieKey) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  MultiKeySort sort;
  if (target == nullptr || !sortOverSample(sort, sample, elements(), tieKey)) return 0;
  // There can be no more distinct values than sorted observations, so the entry count is always
  // enough room. The count returned is the number of runs of ties, which may be smaller.
  if (!sizeKernelOutput(*target, sort.entryCount())) return 0;
  target->distinctFromSort(*this, sort);
  return threadErrorPending() ? 0 : sort.runCount(0);
}

int32_t series::ecdf(nvMatrix& out, const vsample* sample, int32_t method, int32_t tieKey,
                     const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  MultiKeySort sort;
  if (target == nullptr || !sortOverSample(sort, sample, elements(), tieKey)) return 0;
  target->ecdfFromSort(sort, method, weights);
  return threadErrorPending() ? 0 : sort.runCount(0);
}

int32_t series::quantiles(nvMatrix& out, int32_t count, const vsample* sample, int32_t method,
                          const nvMatrix* weights) {
  if (threadErrorPending()) return 0;
  Vector* target = vectorOutput(out);
  MultiKeySort sort;
  if (target == nullptr || !sortOverSample(sort, sample, elements(), kTiesAsSorted)) return 0;
  target->quantilesFromSort(*this, count, sort, method, weights);
  return threadErrorPending() ? 0 : count;
}

// An empty sample passes. With includeNA set an NA counts as a failure, otherwise it is passed
// over. firstFailing receives the observation before the shift is added, and is left alone when
// the test passes.
bool series::allIntegers(const vsample& sample, int32_t shift, int32_t* firstFailing, bool includeNA) const {
  if (threadErrorPending()) return false;
  const int32_t last = std::min(sample.last(), obsCount() - 1);
  for (int32_t i = std::max(sample.first(), 0); i <= last; ++i) {
    if (!sample.isIncluded(i)) continue;
    // The sum is taken in 64 bits and cut to just outside the page at either end, so a large shift
    // can neither wrap around nor land on a real observation by accident.
    const double x = valueAt(static_cast<int32_t>(std::clamp<int64_t>(int64_t{i} + shift, -1, obsCount())));
    const bool whole = isNA(x) ? !includeNA : std::floor(x) == std::ceil(x);
    if (!whole) {
      if (firstFailing != nullptr) *firstFailing = i;
      return false;
    }
  }
  return true;
}

}  // namespace tamrix
