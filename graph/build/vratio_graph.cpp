// The graphs of the variance ratio view: the ratios of the test periods
// between their bands at plus and minus two standard errors, with a line
// at 1, and for a panel page one such graph per cross-section.

#include <algorithm>
#include <memory>
#include <string>

#include "analysis/independence/vratio_view.h"
#include "data/matrix/matrix.h"
#include "data/series/fstring_array.h"
#include "graph/build/result_graphs.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_object.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Row `row` of the request's ratios and errors as the upper band, the
// ratio and the lower band; the periods label the rows. A member of a
// multiple graph shows no legends and takes the label as its title.
Graph* vratioMember(const VratioGraphRequest& request, size_t row, const std::string& title,
                    GraphObject* parent) {
  const size_t k = request.periods.size();
  const auto rows = static_cast<int32_t>(k);
  Matrix values(3, rows, true);
  for (size_t i = 0; i < k; ++i) {
    const double r = request.ratios[row * k + i];
    const double se = request.errors[row * k + i];
    const bool known = !isNA(r) && !isNA(se);
    const auto at = static_cast<int32_t>(i);
    *values.elementAt(at, 0) = known ? r + 2 * se : NA;
    *values.elementAt(at, 1) = isNA(r) ? NA : r;
    *values.elementAt(at, 2) = known ? r - 2 * se : NA;
  }
  auto g = std::make_unique<MatrixGraph>(&values, grtype::kLine, 0, parent, nullptr);
  if (threadErrorPending()) return nullptr;
  g->obsLabels = std::make_unique<fstringArray>(rows, 8);
  for (int32_t i = 0; i < rows; ++i)
    (void)g->obsLabels->setString(i, std::to_string(request.periods[static_cast<size_t>(i)]), true);
  (void)g->addDrawObject(0, 1, -1, 0, 0.5);
  const bool member = parent != nullptr;
  g->setSeriesLegendText(0, vstring());
  g->setSeriesLegendText(1, vstring(member ? "" : "Variance Ratio Statistic"));
  g->setSeriesLegendText(2, vstring(member ? "" : "Variance Ratio \xB1 2*S.E."));
  // The bands share the second default style, the ratio takes the first.
  g->setDefaultLineStyle(0, 1);
  g->setDefaultLineStyle(1, 0);
  g->setDefaultLineStyle(2, 1);
  g->setFrameSize(5, 3);
  (void)g->addTextLabel(vstring(title.c_str()), false, true);
  return threadErrorPending() ? nullptr : g.release();
}

viewObject* buildVratioGraph(const VratioGraphRequest& request) {
  const size_t k = request.periods.size();
  if (k == 0 || request.ratios.size() != request.errors.size() || request.ratios.size() % k != 0) return nullptr;
  const size_t graphs = request.ratios.size() / k;
  if (request.n.empty()) return graphs == 1 ? vratioMember(request, 0, request.title, nullptr) : nullptr;
  if (request.n.size() != graphs || request.labels.size() != graphs) return nullptr;
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  const size_t shown = std::min(graphs, static_cast<size_t>(std::max(request.limit, 0)));
  for (size_t v = 0; v < shown; ++v) {
    // A cross-section without observations has no graph.
    if (isNA(request.n[v]) || request.n[v] <= 0) continue;
    Graph* member = vratioMember(request, v, request.labels[v], top.get());
    if (member == nullptr) return nullptr;
    top->addChild(member);
  }
  (void)top->addTextLabel(vstring(request.title.c_str()), false, true);
  (void)top->rebuildLayout(-1);
  return threadErrorPending() ? nullptr : top.release();
}

}  // namespace

void registerVratioGraph() { (void)installVratioGraphBuilder(buildVratioGraph); }

}  // namespace tamrix
