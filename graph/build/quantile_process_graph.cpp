// The graph of the quantile process view: for each coefficient its
// estimates against the quantile with the bounds of the confidence
// interval, one member graph per coefficient.

#include <cmath>
#include <memory>
#include <string>

#include "data/matrix/matrix.h"
#include "estimation/quantile/quantile_process.h"
#include "graph/build/result_graphs.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_object.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {

namespace {

constexpr int32_t kDashed = 2;

// Builds the graph of coefficient c from a four-column matrix with a row per quantile: the
// quantile, the estimate, the upper and the lower bound. A null parent makes it stand alone.
Graph* coefficientGraph(const QuantileProcessGraphRequest& request, int32_t c, double z, GraphObject* parent) {
  const QuantileProcessResult& p = *request.process;
  const int32_t k = p.k;
  const auto q = static_cast<int32_t>(p.quantiles.size());
  // Order of the covariance over all coefficients at all quantiles, stacked quantile by quantile.
  const int32_t n = k * q;
  Matrix values(4, q, true);
  for (int32_t t = 0; t < q; ++t) {
    const double b = p.coefficients[static_cast<size_t>(t * k + c)];
    const auto d = static_cast<size_t>(t * k + c);
    // The covariance is a packed upper triangle stored by rows, and this is the position of
    // diagonal element d. For n = 4 the diagonals lie at 0, 4, 7 and 9.
    const double v = p.covariance[d * static_cast<size_t>(n) + d - d * (d + 1) / 2];
    // A missing or negative variance gives no standard error; the bounds are then missing at that
    // quantile while the estimate is still drawn.
    const double se = isNA(v) || v < 0.0 ? NA : std::sqrt(v);
    *values.elementAt(t, 0) = p.quantiles[static_cast<size_t>(t)];
    *values.elementAt(t, 1) = b;
    *values.elementAt(t, 2) = isNA(se) ? NA : b + z * se;
    *values.elementAt(t, 3) = isNA(se) ? NA : b - z * se;
  }
  auto g = std::make_unique<MatrixGraph>(&values, grtype::kXYLine, 0, parent, nullptr);
  if (threadErrorPending()) return nullptr;
  g->setSeriesLegendText(0, vstring("Quantile"));
  for (int32_t i = 1; i < 4; ++i) g->setSeriesLegendText(i, vstring(""));
  GrAttributes* a = g->attributes();
  const uint32_t bound = a != nullptr ? a->lineColor(1) : 0;
  // The two bounds share one style, apart from the estimate's.
  g->setLineStyle(2, bound, kDashed, 1, 0, 1);
  g->setLineStyle(3, bound, kDashed, 1, 0, 1);
  (void)g->setAxisRange(2, 2, 0.0, 1.0);
  // A names list shorter than k leaves the title empty.
  const std::string name = static_cast<size_t>(c) < request.names.size() ? request.names[static_cast<size_t>(c)] : "";
  (void)g->addTextLabel(vstring(name.c_str()), false, true);
  return g.release();
}

viewObject* buildQuantileProcessGraph(const QuantileProcessGraphRequest& request) {
  if (request.process == nullptr || request.process->k < 1) return nullptr;
  // A ciSize of 0.95 asks for the 0.975 quantile, about 1.96.
  const double z = normalQuantile(0.5 + request.ciSize / 2.0);
  const int32_t k = request.process->k;
  if (k == 1) return coefficientGraph(request, 0, z, nullptr);
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  for (int32_t c = 0; c < k; ++c) {
    Graph* member = coefficientGraph(request, c, z, top.get());
    // One failed member discards the whole multiple graph, which top still owns.
    if (member == nullptr) return nullptr;
    top->addChild(member);
  }
  top->alignMemberGraphs(-1, 0, 0);
  return threadErrorPending() ? nullptr : top.release();
}

}  // namespace

// The builder is local to this unit, so this function is the way to install it.
void registerQuantileProcessGraph() { (void)installQuantileProcessGraphBuilder(buildQuantileProcessGraph); }

}  // namespace tamrix
