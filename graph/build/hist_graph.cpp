#include "graph/build/hist_graph.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/matrix_stats.h"
#include "data/series/histogram_layout.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "graph/axis/time_scale.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_object.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {
namespace {

constexpr uint32_t kBarType = 0x300000;
constexpr int32_t kAllStatistics = 0x1ffff;
constexpr double kTextPoints = 12;
// The statistics' labels ("Jarque-Bera", "Std. Dev.  ", ...) run to eleven
// characters, which stay under 10 digit widths in the proportional faces
// and under 11 in fixed ones. A stop of 12 digit widths takes every label,
// so that all the values start at the first stop whatever the face; at a
// narrower stop the short labels ("Median  ") would end before it and the
// long ones after it, and their values stand in two columns.
constexpr int32_t kStatisticsTabStop = 12;

bool hasWeight(const vmatrix* weights, int32_t obs) {
  return weights == nullptr || !isNA(weights->elementValue(0, obs));
}

viewObject* histogramEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  const Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  const auto* current = dynamic_cast<const vsample*>(page->currentSample());
  const vsample& range = current != nullptr ? *current : page->range();
  auto graph = std::make_unique<HistGraph>(*s, range, nullptr);
  if (threadErrorPending()) return nullptr;
  return graph.release();
}

}  // namespace

HistGraph::HistGraph(series& s, const vsample& range, const vmatrix* weights) : Graph(kBarType, 0, nullptr, nullptr) {
  if (threadErrorPending()) return;
  const vstring name(s.displayNameOrName());
  tamrix::sample narrowed(range);
  const vstring sampleText = narrowed.describeForOutput(false, vstring(), true);
  narrowed.adjustForMatrixNAs(s);
  if (threadErrorPending()) return;

  std::vector<double> values;
  std::vector<double> counted;
  double total = 0;
  for (int32_t obs = narrowed.first(); obs >= 0 && obs <= narrowed.last(); ++obs) {
    if (!narrowed.isIncluded(obs)) continue;
    // The statistics are taken where the weight is known too.
    if (!hasWeight(weights, obs)) continue;
    const double weight = weights != nullptr ? weights->elementValue(0, obs) : 1.0;
    values.push_back(s.valueAt(obs));
    counted.push_back(weight);
    total += weight;
  }
  if (values.size() < 2) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  DescStats stats;
  DescStatsValues over;
  over.data = values.data();
  over.count = static_cast<int32_t>(values.size());
  over.examined = static_cast<double>(values.size());
  computeDescStats(kAllStatistics, stats, over, true, &medianOfDescValues);
  if (threadErrorPending()) return;
  if (!(stats.maximum > stats.minimum)) {
    threadErrorSet(errorcode::kZeroVariance);
    return;
  }
  const double n = weights != nullptr ? total : static_cast<double>(values.size());
  const HistogramBins bins = chooseHistogramBins(n, stats.minimum, stats.maximum);
  const std::vector<double> counts =
      countHistogram(values, weights != nullptr ? std::span<const double>(counted) : std::span<const double>(), bins);

  Matrix data(1, bins.count, true);
  for (int32_t k = 0; k < bins.count; ++k) *data.elementAt(k, 0) = counts[static_cast<size_t>(k)];
  if (buildLayers(kBarType, 0, &data, nullptr, nullptr, &name, 0) == nullptr || threadErrorPending()) return;
  (void)setAxisMode(0, 1, false);
  (void)setOptionAll(13, 0);
  (void)setOptionAll(1, 1);
  (void)setOptionAll(10, 0);
  threadErrorClear();
  // The bottom axis shows the bin edges: one tick past the last bin too.
  if (childCount() < kFirstUserSlot) setChildCount(kFirstUserSlot);
  (void)removeChildAt(4);
  setChildAt(4, new UserScaleObject(*this, bins.start, bins.width, 1));

  const std::string text = histogramStatisticsText(name.view(), sampleText.view(), n, stats);
  // A quarter inch right of the frame. The graph has not been laid out yet,
  // so its width is the frame's, not the extent of objects it lacks.
  const auto atX = static_cast<int32_t>(25 * pointsPerInch() + std::lround(frameWidthInches() * 100 * pointsPerInch()));
  (void)addTextObjectAt(vstring(text.c_str()), atX, 0, kTextPoints, false, kStatisticsTabStop, true);
}

namespace {

// The histogram of an equation's residuals (the standardized ones for the
// binary, count and GLM methods) over its estimation sample.
viewObject* equationHistogramEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation == nullptr) return nullptr;
  if (!equation->estimated() || equation->estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  const int32_t kind = equation->residualViewKind();
  std::vector<double> residuals;
  std::vector<bool> included;
  if (!equation->fetchResiduals(residuals, &included, nullptr, kind)) return nullptr;
  std::unique_ptr<series> values = series::constructEmpty();
  if (values == nullptr) return nullptr;
  const int32_t n = std::min<int32_t>(values->obsCount(), static_cast<int32_t>(residuals.size()));
  for (int32_t t = 0; t < n; ++t) values->elements()[t] = included[static_cast<size_t>(t)] ? residuals[static_cast<size_t>(t)] : NA;
  values->setDisplayName(vstring(kind == 3 ? "Standardized Residuals" : "Residuals"));
  const Page* page = currentPage();
  if (page == nullptr) return nullptr;
  auto graph = std::make_unique<HistGraph>(*values, page->range(), nullptr);
  if (threadErrorPending()) return nullptr;
  return graph.release();
}

}  // namespace

void registerHistogramEntry() {
  (void)installViewEntry(ViewEntry::kHistogram, histogramEntry);
  (void)installViewEntry(ViewEntry::kEquationHistogram, equationHistogramEntry);
}

}  // namespace tamrix
