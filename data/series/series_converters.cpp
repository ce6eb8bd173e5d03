/*
 * Moves values between two series by choosing one of four transfers, depending on whether source
 * and destination hold texts. When the kinds differ, a converter takes its display word and value
 * map from the source, so the destination's own format plays no part. Numeric series are handed
 * over as vectors on their own storage, while an alpha destination goes through AlphaSeriesCells,
 * which lets the transfer change the cell width. The converters keep the value map as a bare
 * pointer, so the map must outlive the transfer.
 */
#include "data/series/series_converters.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/strn_vector.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

}  // namespace

NumericToAlphaSeriesConverter::NumericToAlphaSeriesConverter(const series& source, bool fullPrecision)
    : displayWord_(source.displayFormat().numberWord),
      valueMap_(source.valMap()),
      fullPrecision_(fullPrecision) {}

bool NumericToAlphaSeriesConverter::convert(StrnVector& target, int32_t targetIndex, const DblVector& source,
                                            int32_t sourceIndex) {
  const vstring& shown = valueText(source[sourceIndex], displayWord_, fullPrecision_, valueMap_);
  const std::string_view text =
      trimmedView(std::string_view(shown.text(), static_cast<size_t>(shown.length())), BlankSet::kSpace);
  // The index is widened before the multiplication because the byte offset can pass the 32-bit
  // range: cell 3,000,000 at width 1000 starts at byte 3,000,000,000.
  StrnRef{target.data + static_cast<size_t>(targetIndex) * target.width, target.width}.copyText(text);
  return true;
}

AlphaToNumericSeriesConverter::AlphaToNumericSeriesConverter(const seriesAlpha& source)
    : displayWord_(source.displayFormat().numberWord), valueMap_(source.valMap()) {}

bool AlphaToNumericSeriesConverter::convert(double*& target, int32_t targetIndex, const StrnVector& source,
                                            int32_t sourceIndex) {
  const std::string text(source.textAt(sourceIndex));
  // An empty cell is NA at once, without asking the value map, so a map entry with an empty label
  // has no effect here.
  target[targetIndex] = text.empty()
                            ? NA
                            : textToNumberWithValueMap(text.c_str(), static_cast<int32_t>(text.size()),
                                                       displayWord_, valueMap_);
  return true;
}

StrnVector AlphaSeriesCells::cells() { return target_.cellVector(); }

bool AlphaSeriesCells::setCellWidth(int32_t width) {
  if (threadErrorPending()) return false;
  const int32_t old = target_.cellWidth();
  // A shrink that reports failure still counts as success when the width is unchanged: texts of at
  // most 5 bytes also fit cells that stayed 12 wide.
  if (width < old) return target_.shrinkWidth(width) != 0 || target_.cellWidth() == old;
  // An equal width comes this way too. The error of a refused width is cleared, so the caller
  // learns of it from the false result alone.
  if (target_.setWidth(width, false) == 0) {
    threadErrorClear();
    return false;
  }
  return true;
}

bool transferSeriesValues(series& destination, const TransferLayout& layout, int32_t expansion,
                          const series& source, const ContractionSpec& spec) {
  if (threadErrorPending()) return false;
  // The value kinds justify the static casts below: a series that answers kAlpha must be a
  // seriesAlpha.
  const bool textDestination = destination.valueKind() == typecode::kAlpha;
  const bool textSource = source.valueKind() == typecode::kAlpha;
  if (textSource) {
    const auto& alphaSource = static_cast<const seriesAlpha&>(source);
    const StrnVector cells = alphaSource.cellVector();
    if (textDestination) {
      AlphaSeriesCells target(static_cast<seriesAlpha&>(destination));
      return transferTexts(target, layout, expansion, cells, spec);
    }
    DblVector values = DblVector::overData(destination.elements(), destination.obsCount());
    AlphaToNumericSeriesConverter converter(alphaSource);
    return transferTextsToNumbers(values, layout, expansion, cells, spec, converter);
  }
  const DblVector values = DblVector::overData(source.elements(), source.obsCount());
  if (textDestination) {
    AlphaSeriesCells target(static_cast<seriesAlpha&>(destination));
    NumericToAlphaSeriesConverter converter(source, true);
    return transferNumbersToTexts(target, layout, expansion, values, spec, converter);
  }
  DblVector out = DblVector::overData(destination.elements(), destination.obsCount());
  return transferNumbers(out, layout, expansion, values, spec);
}

}  // namespace tamrix
