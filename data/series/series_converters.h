#pragma once
// Converters between the values of numeric and alpha series, built once per
// transfer from the source series so that values are read and written the
// way the series shows them (its display format and value map), and the
// transfer of one series' values into another across a matching of rows
// (tabulation/series_transfer.h), whatever the two kinds.

#include <cstdint>

#include "tabulation/series_transfer.h"
#include "tabulation/text_cells.h"
#include "tabulation/vector_converter.h"

namespace tamrix {

class series;
class seriesAlpha;
class ValueLabelLookup;

// A number into the text an alpha cell holds: the value map's label when the
// value has one, else the value in the series' display format (with full
// precision: 16 significant digits for number formats; date formats still
// apply). Texts are cut at the cell width.
class NumericToAlphaSeriesConverter final : public NumberToTextConverter {
 public:
  NumericToAlphaSeriesConverter(const series& source, bool fullPrecision);
  bool convert(StrnVector& target, int32_t targetIndex, const DblVector& source,
               int32_t sourceIndex) override;

 private:
  int16_t displayWord_;
  const ValueLabelLookup* valueMap_;
  bool fullPrecision_;
};

// A text of an alpha series into a number: the value-map entry whose label
// matches, else the text read as a date (date display formats) or as a
// number; NA when nothing fits or the cell is empty.
class AlphaToNumericSeriesConverter final : public TextToNumberConverter {
 public:
  explicit AlphaToNumericSeriesConverter(const seriesAlpha& source);
  bool convert(double*& target, int32_t targetIndex, const StrnVector& source, int32_t sourceIndex) override;

 private:
  int16_t displayWord_;
  const ValueLabelLookup* valueMap_;
};

// The cells of an alpha series as the destination of a transfer.
class AlphaSeriesCells final : public TextCellTarget {
 public:
  explicit AlphaSeriesCells(seriesAlpha& target) : target_(target) {}
  [[nodiscard]] StrnVector cells() override;
  [[nodiscard]] bool setCellWidth(int32_t width) override;

 private:
  seriesAlpha& target_;
};

// Moves the values of source into destination by the layout: text to text,
// text to number, number to text (through the converters above, the numbers
// at full precision) or number to number. False, the destination unchanged
// and an error pending, when the transfer failed.
[[nodiscard]] bool transferSeriesValues(series& destination, const TransferLayout& layout, int32_t expansion,
                                        const series& source, const ContractionSpec& spec);

}  // namespace tamrix
