/*
 * Creates a new series and lets the destination sort write one result per group into its elements,
 * taking the groups' contents from the source sort. For statistics, the kind of data and the
 * contraction code together choose between a numeric and an alpha result, and between the text and
 * the numeric fill. Both builders return null whenever an error is pending, so a partly filled
 * series is destroyed instead of handed out.
 */
#include "data/series/group_series.h"

#include <algorithm>
#include <span>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "matrix/views/strn_vector.h"
#include "tabulation/contraction.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/text_column_source.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A new numeric series of the page, every value NA; null on a pending error.
std::unique_ptr<series> newNumericSeries() {
  auto out = std::make_unique<series>(serieskind::kNumeric);
  if (threadErrorPending()) return nullptr;
  return out;
}

// The span points into the series' own elements, so it must not outlive the series; a negative
// observation count gives an empty span.
std::span<double> valuesOf(series& s) {
  return {s.elements(), static_cast<size_t>(s.obsCount() > 0 ? s.obsCount() : 0)};
}

}  // namespace

std::unique_ptr<series> newGroupStatisticSeries(const MultiKeySort& destination, const vmatrix& data,
                                                const MultiKeySort& source, int32_t code, bool strict,
                                                double probability, int32_t* scratch) {
  if (threadErrorPending()) return nullptr;
  const int32_t rows = data.rowCount();
  const auto* texts = dynamic_cast<const TextColumnSource*>(&data);
  // The two counting codes are numbers even for text data, so they alone keep a numeric result
  // there.
  const bool textResult = texts != nullptr && code != kContractNobs && code != kContractNAs;
  std::unique_ptr<series> out;
  if (textResult) {
    out = seriesAlpha::constructSized(std::max(texts->cellWidth(), 1));
    if (threadErrorPending()) return nullptr;
  } else {
    out = newNumericSeries();
  }
  if (out == nullptr) return nullptr;
  // Every entry of the sorts must be an observation the data hold.
  for (const MultiKeySort* sort : {&destination, &source}) {
    // Entries are row positions, so with 100 rows only 0 to 99 pass. This must come before the
    // fills, which work from these entries.
    for (int32_t p = 0; p < sort->entryCount(); ++p) {
      if (sort->entryAt(p) < 0 || sort->entryAt(p) >= rows) {
        threadErrorSet(kSortSizeMismatchError);
        return nullptr;
      }
    }
  }
  if (texts != nullptr) {
    const StrnVector cells =
        StrnVector::overData(const_cast<char*>(texts->cellBuffer()), texts->cellWidth(), rows);
    // Exactly one of the two outputs is real: the text branch passes an empty span, the count
    // branch an empty StrnVector.
    if (textResult) {
      // The chosen texts go into the new alpha series' cells.
      auto& alpha = static_cast<seriesAlpha&>(*out);
      const StrnVector into =
          StrnVector::overData(const_cast<char*>(alpha.cellBuffer()), alpha.cellWidth(), alpha.cellCount());
      destination.fillGroupTextStatistic({}, into, cells, source, code, strict);
    } else {
      destination.fillGroupTextStatistic(valuesOf(*out), StrnVector(), cells, source, code, strict);
    }
  } else {
    // With no rows there is no element to take the address of; the fill is skipped and the series
    // keeps its NA values.
    const double* values = rows > 0 ? data.elementAddress(0, 0) : nullptr;
    if (threadErrorPending()) return nullptr;
    if (values != nullptr)
      destination.fillGroupStatistic(valuesOf(*out), values, source, code, strict, probability, scratch);
  }
  if (threadErrorPending()) return nullptr;
  return out;
}

std::unique_ptr<series> newGroupNumberSeries(const MultiKeySort& destination, const MultiKeySort& source,
                                             bool startAtOne) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<series> out = newNumericSeries();
  if (out == nullptr) return nullptr;
  // The numbers are written through the span directly into the new series.
  destination.writeGroupNumbers(valuesOf(*out), source, startAtOne);
  if (threadErrorPending()) return nullptr;
  return out;
}

}  // namespace tamrix
