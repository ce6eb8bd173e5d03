// Sorts built from cell maps and group statistics written back to the
// observations of a destination sort.

#include <algorithm>
#include <vector>

#include "matrix/views/strn_vector.h"
#include "runtime/missing_value.h"
#include "tabulation/contraction.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/obs_index_map.h"
#include "runtime/thread_error.h"

namespace tamrix {

MultiKeySort MultiKeySort::fromCellMapDimension(const ObsIndexMap& map, int32_t d) {
  if (threadErrorPending() || d < 0 || d >= map.dimensionCount()) return MultiKeySort();
  std::vector<int32_t> digits(static_cast<size_t>(map.size()));
  int32_t radix = 1;
  for (int32_t e = 0; e < d; ++e) radix *= map.levels()[static_cast<size_t>(e)];
  const int32_t s = map.levels()[static_cast<size_t>(d)];
  for (int32_t i = 0; i < map.size(); ++i) {
    const int32_t c = map.code(i);
    digits[static_cast<size_t>(i)] = c < 0 ? -1 : (c / radix) % s;
  }
  const IntVector codes = IntVector::overData(digits.data(), map.size());
  return fromGroupCodes(codes, s, true);
}

void MultiKeySort::contractRuns(std::span<double> out, const double* values, int32_t code, bool strict,
                                double probability, int32_t* scratch) const {
  if (threadErrorPending()) return;
  if (entryCount_ <= 0) return;
  if (code < 0 || code > kContractNotAllowed) {
    // The kernel reports the code as the indexed form does.
    (void)contractValuesIndexed(values, order_.data, 0, code, strict, probability, scratch);
    return;
  }
  // Each run's values are gathered into a contiguous buffer before they are
  // contracted: the entries of a run lie anywhere in the values, and the
  // gather, with the loads of later entries requested ahead, is where the
  // time goes; the kernel then reads the run as often as it needs from
  // cache. The results are those of contractValuesIndexed over the run.
  // First and last pick by observation number and so need the entries.
  constexpr int32_t kAhead = 16;
  const bool byObservation = code == kContractFirst || code == kContractLast;
  std::vector<double> buffer;
  const int32_t* entries = order_.data;
  int32_t start = 0;
  size_t run = 0;
  for (int32_t p = 0; p < entryCount_; ++p) {
    if (p + kAhead < entryCount_) __builtin_prefetch(values + entries[p + kAhead]);
    if (breakLevel(p) == 0) continue;
    const int32_t count = p + 1 - start;
    if (buffer.size() < static_cast<size_t>(count)) buffer.resize(static_cast<size_t>(count));
    double result;
    if (byObservation) {
      result = contractValuesIndexed(values, entries + start, count, code, strict, probability, scratch);
    } else {
      for (int32_t i = 0; i < count; ++i) buffer[static_cast<size_t>(i)] = values[entries[start + i]];
      result = contractValues(buffer.data(), count, code, strict, probability, scratch);
    }
    if (run < out.size()) out[run] = result;
    ++run;
    start = p + 1;
    if (threadErrorPending()) return;
  }
}

template <class Write>
void MultiKeySort::walkSourceGroups(const MultiKeySort& source, Write write) const {
  int32_t scan = 0;  // destination scan position
  int32_t runStart = 0;
  int32_t group = 0;
  for (int32_t p = 0; p < source.entryCount(); ++p) {
    if (source.breakLevel(p) == 0) continue;
    const int32_t first = source.entryAt(runStart);
    // Forward to the destination position holding the run's first entry,
    // remembering where its destination run starts.
    int32_t destStart = scan;
    int32_t q = scan;
    while (q < entryCount_ && entryAt(q) != first) {
      if (breakLevel(q) > 0) destStart = q + 1;
      ++q;
    }
    if (q == entryCount_) break;  // the source is not a subset in the same order
    int32_t end = q;
    while (end < entryCount_ - 1 && breakLevel(end) == 0) ++end;
    write(runStart, p + 1 - runStart, destStart, end + 1 - destStart, group);
    scan = end + 1;
    runStart = p + 1;
    ++group;
    if (threadErrorPending()) return;
  }
}

void MultiKeySort::fillGroupStatistic(std::span<double> out, const double* data, const MultiKeySort& source,
                                      int32_t code, bool strict, double probability, int32_t* scratch) const {
  if (threadErrorPending()) return;
  walkSourceGroups(source, [&](int32_t sStart, int32_t sCount, int32_t dStart, int32_t dCount, int32_t) {
    const double value =
        contractValuesIndexed(data, source.order_.data + sStart, sCount, code, strict, probability, scratch);
    for (int32_t i = 0; i < dCount; ++i) {
      const size_t e = static_cast<size_t>(entryAt(dStart + i));
      if (e < out.size()) out[e] = value;
    }
  });
}

void MultiKeySort::fillGroupTextStatistic(std::span<double> counts, const StrnVector& texts,
                                          const StrnVector& data, const MultiKeySort& source, int32_t code,
                                          bool strict) const {
  if (threadErrorPending()) return;
  if (data.data == nullptr) {
    threadErrorSet(kNullSortTextsError);
    return;
  }
  if (!source.entriesBelow(data.count)) return;
  const bool counting = code == kContractNobs || code == kContractNAs;
  walkSourceGroups(source, [&](int32_t sStart, int32_t sCount, int32_t dStart, int32_t dCount, int32_t) {
    const TextContractionResult result =
        contractTextsIndexed(data.data, data.width, source.order_.data + sStart, sCount, code, strict);
    if (threadErrorPending()) return;
    const StrnRef chosen{const_cast<char*>(result.text != nullptr ? result.text : emptyContractionText()),
                         data.width};
    for (int32_t i = 0; i < dCount; ++i) {
      const int32_t e = entryAt(dStart + i);
      if (counting) {
        if (e >= 0 && static_cast<size_t>(e) < counts.size()) counts[static_cast<size_t>(e)] = result.count;
      } else if (e >= 0 && e < texts.count && texts.data != nullptr) {
        StrnRef{texts.data + static_cast<ptrdiff_t>(e) * texts.width, texts.width}.assign(chosen);
      }
    }
  });
}

void MultiKeySort::writeGroupNumbers(std::span<double> out, const MultiKeySort& source,
                                     bool startAtOne) const {
  if (threadErrorPending()) return;
  walkSourceGroups(source, [&](int32_t, int32_t, int32_t dStart, int32_t dCount, int32_t group) {
    for (int32_t i = 0; i < dCount; ++i) {
      const size_t e = static_cast<size_t>(entryAt(dStart + i));
      if (e < out.size()) out[e] = group + (startAtOne ? 1 : 0);
    }
  });
}

}  // namespace tamrix
