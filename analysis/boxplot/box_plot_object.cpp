/*
 * Copies the columns of a group or matrix into plain vectors, shifted by the lag, and hands them
 * with the sample's row numbers and the column labels to boxPlotsOfColumns. The observations are
 * resolved first, so a failed sample ends the work before a column is read. The spans point into
 * the local vectors, which must stay alive and unchanged until that call returns.
 */
#include "analysis/boxplot/box_plot_object.h"

#include <algorithm>
#include <span>
#include <string>

#include "matrix/views/int_vector.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "tabulation/box_plot_stats.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {

void boxPlotsOfObject(std::vector<BPStruct>& boxes, const vmatrix& object, SampleObservations* sample,
                      int32_t lag, const BoxPlotOptions& options) {
  if (threadErrorPending()) return;
  boxes.clear();
  IntVector observations;
  observations.initSampleObservations(object, sample, lag);
  if (threadErrorPending()) return;
  std::vector<int32_t> indices(static_cast<size_t>(std::max(observations.length, 0)));
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = observations[static_cast<int32_t>(i)];

  // Each column read through the object, so that a symmetric matrix gives
  // both triangles and a group its members' lags; NA where nothing is.
  const int32_t columns = std::max(object.columnCount(), 0);
  const int32_t rows = std::max(object.rowCount(), 0);
  std::vector<std::vector<double>> values(static_cast<size_t>(columns));
  std::vector<std::string> names(static_cast<size_t>(columns));
  for (int32_t c = 0; c < columns; ++c) {
    std::vector<double>& column = values[static_cast<size_t>(c)];
    column.assign(static_cast<size_t>(rows), NA);
    // Keeps r + lag inside 0 to rows - 1. With 10 rows, lag -2 fills rows 2 to 9 from 0 to 7, and
    // lag 3 fills rows 0 to 6 from 3 to 9.
    for (int32_t r = std::max(0, -lag); r < rows && r + lag < rows; ++r) {
      const double* at = object.elementAddress(c, r + lag);
      if (at != nullptr) column[static_cast<size_t>(r)] = *at;
    }
    names[static_cast<size_t>(c)] = std::string(object.columnLabel(c).view());
  }
  // The columns hold rows values, so an observation past either end has nothing to index.
  std::erase_if(indices, [rows](int32_t obs) { return obs < 0 || obs >= rows; });
  std::vector<std::span<const double>> spans(values.begin(), values.end());
  boxPlotsOfColumns(boxes, spans, indices, options, names);
  ui::clearStatusText();
  if (threadErrorPending()) boxes.clear();
}

}  // namespace tamrix
