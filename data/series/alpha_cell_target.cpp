/*
 * Wraps an alpha series in a cell adapter that lives only while the callback runs.
 */
#include "data/series/alpha_cell_target.h"

#include "data/series/series_alpha.h"
#include "data/series/series_converters.h"

namespace tamrix {

bool withAlphaCellTarget(seriesAlpha& target, const std::function<bool(TextCellTarget&)>& fill) {
  AlphaSeriesCells cells(target);
  return fill(cells);
}

}  // namespace tamrix
