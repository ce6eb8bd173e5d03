/*
 * Draws an equation's residuals, alone or with the actual and fitted values, and offers the graph
 * as a view of the equation. The view entry turns the view code into a mode, the constructor turns
 * the mode into flags, and rebuild reads those flags to fetch the data, fill the layer and style
 * it. The flags therefore have to be set before rebuild runs. When there is no page, no residuals
 * or no included observation, rebuild returns without touching the layer.
 */
#include "graph/build/resid_graph.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/views/view_entries.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_layer.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// The longest dependent name that the residual legend carries.
constexpr size_t kLongestLegendName = 39;

viewObject* residualGraphEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation == nullptr) return nullptr;
  // Any view code other than the two tested keeps mode 0.
  int32_t mode = 0;
  if (call.code == eqview::kPredict) mode = 1;
  if (call.code == eqview::kStandardizedResidualGraph) mode = 2;
  auto graph = std::make_unique<ResidGraph>(equation, mode);
  if (threadErrorPending()) return nullptr;
  return graph.release();
}

}  // namespace

ResidGraph::ResidGraph(Equation* eq, int32_t mode) : Graph(0x10, 0, nullptr, nullptr), equation(eq) {
  standardized = mode == 2 ? 1 : 0;
  showActualFitted = mode == 0 ? 1 : 0;
  const EqEstimates* estimates = eq != nullptr ? eq->estimates() : nullptr;
  // Reads standardized, so it must follow that assignment.
  weighted = standardized == 0 && estimates != nullptr && estimates->unweightedStatistics() != nullptr ? 1 : 0;
  if (!threadErrorPending()) rebuild();
}

void ResidGraph::rebuild() {
  Page* page = currentPage();
  if (equation == nullptr || page == nullptr || threadErrorPending()) return;
  const int32_t kind = standardized != 0 ? 3 : 0;
  std::vector<double> residuals;
  std::vector<bool> included;
  std::vector<double> actual;
  if (!equation->fetchResiduals(residuals, &included, &actual, kind)) return;
  const auto n = static_cast<int32_t>(residuals.size());
  int32_t first = -1;
  int32_t last = -1;
  // Finds the first and last included observations, which bound the range given to the layer; for
  // flags 0,1,0,1,0 they are 1 and 3.
  for (int32_t t = 0; t < n; ++t) {
    if (!included[static_cast<size_t>(t)]) continue;
    if (first < 0) first = t;
    last = t;
  }
  if (first < 0) return;

  // A repeated rebuild refills the existing layer instead of stacking a second one on it.
  GraphLayer* layer = this->layer(0) != nullptr ? this->layer(0) : addLayer(0x10, 0, 32000);
  if (layer == nullptr) return;
  const int32_t columns = showActualFitted != 0 ? 3 : 1;
  Matrix data(columns, n, true);
  for (int32_t t = 0; t < n; ++t) {
    const auto i = static_cast<size_t>(t);
    const double e = residuals[i];
    const double y = actual.size() > i ? actual[i] : NA;
    for (int32_t c = 0; c < columns; ++c) *data.elementAt(t, c) = NA;
    if (showActualFitted == 0) {
      if (included[i] && !isNA(e)) *data.elementAt(t, 0) = e;
      continue;
    }
    // Without an actual value the whole row stays missing, the residual included.
    if (isNA(y)) continue;
    *data.elementAt(t, 1) = y;
    // The actual value is drawn outside the estimation sample too, but the other two are not.
    // Fitted is actual less residual: 10 and 1.5 give 8.5.
    if (included[i] && !isNA(e)) {
      *data.elementAt(t, 0) = e;
      *data.elementAt(t, 2) = y - e;
    }
  }
  std::vector<vstring> names(static_cast<size_t>(columns));
  names[0] = "Residual";
  if (showActualFitted != 0) {
    names[1] = "Actual";
    names[2] = "Fitted";
  } else {
    const std::string dependent = equation->dependentName();
    // A longer name leaves the plain "Residual" text.
    if (dependent.size() <= kLongestLegendName) names[0] = vstring((dependent + " Residuals").c_str());
    if (kind == 3) {
      const int32_t method = equation->mainMethod();
      const bool pearson = method == method::kCount || method == method::kBinary || method == method::kGlm;
      names[0] = pearson ? "Standardized (Pearson) Residuals" : "Standardized Residuals";
    } else if (kind == 2) {
      names[0] = "Generalized Residuals";
    }
  }
  layer->setData(data, &page->range(), names.data(), first, last);
  if (threadErrorPending()) return;

  GrAttributes* a = attributes();
  a->missingValueMode = 2;
  a->seriesGroupMode &= 0x0F;
  // Standardized residuals are in units of their standard deviation, so the lines go at plus and
  // minus 1. Weighted results get no such lines.
  const double band = standardized != 0 ? 1 : equation->standardErrorOfRegression();
  if (weighted == 0 && !isNA(band)) {
    (void)addDrawObject(0, band, -1, 1, 0.25);
    (void)addDrawObject(0, -band, -1, 1, 0.25);
  }
  (void)addDrawObject(0, 0, -1, 0, 0.5);
  layoutDone = 0;
  a->frameFlags &= static_cast<uint16_t>(~0x20);
  applyDefaultStyles(false);
  clearAxisBit2();
  // Actual and fitted move together, which leaves the residual on an axis of its own scale.
  if (showActualFitted != 0) {
    layer->setRequestedAxis(1, 1);
    layer->setRequestedAxis(2, 1);
  }
  for (int32_t i = 0; i < columns; ++i) setLineStyle(i, a->lineColor(i), i, 0.75, 128, 2);
}

void registerResidualGraphEntry() { (void)installViewEntry(ViewEntry::kEquationResidualGraph, residualGraphEntry); }

}  // namespace tamrix
