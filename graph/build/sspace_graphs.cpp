/*
 * Builds the multiple graph that a state-space object shows for its signals, its states or its
 * standardized residuals. The registered entry picks the kind of series from the view code and
 * options, reads values and standard errors for each component from the results handler, and wraps
 * each component in a member graph. The members hang under one parent, which lays itself out only
 * after the last one is added. A pending thread error stops the work at each stage and gives a
 * null result.
 */
#include "graph/build/sspace_graphs.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/views/view_entries.h"
#include "estimation/sspace/sspace_handler.h"
#include "estimation/sspace/sspace_series.h"
#include "estimation/sspace/state_space.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "objects/keywords/sspace_codes.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// One component over the sample: its values and, with bounds, the values
// plus and minus twice the standard errors.
class ComponentGraph : public Graph {
 public:
  // Each series is spread over the whole page range, so observations outside the estimation sample
  // stay NA. On an early return the member has no layer, and the caller must check the thread
  // error.
  ComponentGraph(Graph* parent, const std::string& title, const std::vector<int32_t>& observations,
                 const std::vector<double>& values, const std::vector<double>* errors, bool zeroAndTwo)
      : Graph(0x10, 0, parent, nullptr) {
    Page* page = currentPage();
    if (page == nullptr || observations.empty() || threadErrorPending()) return;
    GraphLayer* layer = addLayer(0x10, 0, 32000);
    if (layer == nullptr) return;
    const int32_t n = page->range().obsCount();
    const int32_t columns = errors != nullptr ? 3 : 1;
    Matrix data(columns, n, true);
    for (int32_t t = 0; t < n; ++t)
      for (int32_t c = 0; c < columns; ++c) *data.elementAt(t, c) = NA;
    for (size_t k = 0; k < observations.size(); ++k) {
      const int32_t t = observations[k];
      // The observation numbers count from 0 at the page start and index the rows directly, so one
      // beyond the range must be skipped.
      if (t < 0 || t >= n || !std::isfinite(values[k])) continue;
      *data.elementAt(t, 0) = values[k];
      // A non-finite error leaves only the band NA while the value is still drawn. Value 1.5 with
      // error 0.25 gives 2.0 and 1.0.
      if (errors != nullptr && std::isfinite((*errors)[k])) {
        *data.elementAt(t, 1) = values[k] + 2.0 * (*errors)[k];
        *data.elementAt(t, 2) = values[k] - 2.0 * (*errors)[k];
      }
    }
    std::vector<vstring> names(static_cast<size_t>(columns));
    names[0] = vstring(title.c_str());
    if (columns == 3) names[1] = forecastBandText();
    // front() and back() are valid because an empty observation list has already returned.
    layer->setData(data, &page->range(), names.data(), observations.front(), observations.back());
    if (threadErrorPending()) return;
    attributes()->missingValueMode = 2;
    if (zeroAndTwo) {
      (void)addDrawObject(0, 2, -1, 1, 0.25);
      (void)addDrawObject(0, -2, -1, 1, 0.25);
      (void)addDrawObject(0, 0, -1, 0, 0.5);
    }
    applyDefaultStyles(false);
    clearAxisBit2();
    if (columns == 3) {
      setDefaultLineStyle(1, 1);
      setDefaultLineStyle(2, 1);
    }
    (void)setOptionAll(13, 0);
    (void)addTextLabel(vstring(title.c_str()), false, true);
    layoutDone = 0;
  }
};

class StateSpaceGraph : public Graph {
 public:
  StateSpaceGraph() : Graph(0, 0x10, nullptr, nullptr) { memberFlag = 0; }
  void finish() { (void)rebuildLayout(-1); }
};

// The first matching option wins, in either case, and other options are passed over.
std::string kindOf(std::span<const vstring> options, const std::string& fallback) {
  for (const vstring& o : options) {
    const std::string w = asciiUpperCopy(std::string(o.view()));
    if (w == "PRED" || w == "FILT" || w == "SMOOTH") return w;
  }
  return fallback;
}

viewObject* stateSpaceGraphEntry(const ViewEntryCall& call) {
  auto* space = dynamic_cast<StateSpace*>(call.object);
  if (space == nullptr) return nullptr;
  std::unique_ptr<SspaceHandler> h = space->resultsHandler();
  if (h == nullptr) return nullptr;
  const bool states = call.code == sspacecommand::kStateGraph;
  const bool residuals = call.code == sspacecommand::kResidualGraph;
  // Residuals have one fixed kind, so the options are not read for them.
  const std::string kind = residuals ? "STDRESID" : kindOf(call.options, states ? "SMOOTH" : "PRED");
  const std::string valueMember = seriesMemberOf(kind, states);
  // An empty name means no errors are collected, and the member then gets one column instead of
  // three.
  const std::string errorMember = residuals ? std::string() : seriesMemberOf(kind + "SE", states);
  const int32_t count = states ? h->system().m : h->system().p;
  const char* what = kind == "PRED" ? "Predicted " : kind == "FILT" ? "Filtered " : kind == "SMOOTH" ? "Smoothed " : "";
  auto graph = std::make_unique<StateSpaceGraph>();
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    std::vector<double> values, errors;
    for (int32_t k = 0; k < h->observationCount(); ++k) {
      // values must stay parallel to observations(), since the member graph pairs the two by k.
      values.push_back(filterMemberAt(*h, valueMember, k)[static_cast<size_t>(i)]);
      if (!errorMember.empty()) errors.push_back(filterMemberAt(*h, errorMember, k)[static_cast<size_t>(i)]);
    }
    const std::string& name = states ? h->stateNames()[static_cast<size_t>(i)] : h->signalNames()[static_cast<size_t>(i)];
    const std::string title = residuals ? name + " Standardized Prediction Residuals"
                                        : std::string(what) + (states ? "state " : "signal ") + name;
    auto* member = new ComponentGraph(graph.get(), title, h->observations(), values,
                                      errorMember.empty() ? nullptr : &errors, residuals);
    graph->addChild(member);
  }
  // The unique_ptr still owns the parent here, so a failed build frees it.
  if (threadErrorPending()) return nullptr;
  graph->finish();
  return graph.release();
}

}  // namespace

void registerStateSpaceGraphs() { (void)installViewEntry(ViewEntry::kStateSpaceGraph, stateSpaceGraphEntry); }

}  // namespace tamrix
