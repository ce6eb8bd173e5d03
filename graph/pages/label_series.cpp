#include "graph/model/label_series.h"

#include <memory>
#include <string_view>

#include "data/series/fstring_array.h"
#include "data/series/series_alpha.h"
#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/pages/obs_page_rules.h"
#include "objects/nv_matrix.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

namespace {

// The state a held label series reads under: computed and unchangeable.
constexpr uint8_t kReadingState = 7;

bool hasCustomLabels(const Graph& graph) {
  const GrAttributes* a = graph.attributes();
  return graph.obsLabels != nullptr && (a == nullptr || (a->scaleFlags & 0x04) == 0);
}

// The series' text at the page observation of the date of the sample's
// observation; empty outside the page.
std::string_view textAtDateOf(const seriesAlpha& texts, const Page& page, const vsample& s, int32_t obs) {
  const int32_t i = page.range().calendar().indexOfOtherIndex(s.calendar(), obs, false);
  if (i < 0 || i >= page.obsCount()) return {};
  return texts.textAt(i);
}

// The graph itself, or each member of a multiple graph.
template <typename F>
void forEachLabelledGraph(Graph& graph, F&& f) {
  if (!graph.isMultiple()) {
    f(graph);
    return;
  }
  Graph* cursor = nullptr;
  for (Graph* m = graph.nextMemberOf(cursor); m != nullptr; m = graph.nextMemberOf(cursor)) f(*m);
}

}  // namespace

namespace labelseries {

bool allowed(const Graph& graph, int32_t& reason, bool force) {
  const Page* page = currentPage();
  reason = kNoPageOrOwnLabels;
  if (page == nullptr || (hasCustomLabels(graph) && !force)) return false;
  reason = kPanelPage;
  if (page->isPanel()) return false;
  // A graph of a matrix has rows, not observations of the page.
  reason = kMatrixSource;
  // A member is a graph of its top graph's source.
  const Graph* top = graph.topGraph();
  const nobject* source = (top != nullptr ? top : &graph)->source;
  if (source != nullptr && dynamic_cast<const LiveGraph*>(source) == nullptr &&
      dynamic_cast<const nvMatrix*>(source) != nullptr && dynamic_cast<const series*>(source) == nullptr)
    return false;
  reason = kNoObsAxis;
  if (graph.hasNonObsAxis()) return false;
  reason = kOtherFrequency;
  const vsample* s = const_cast<Graph&>(graph).sample();
  if (s != nullptr && s->frequency() != page->range().frequency()) return false;
  return true;
}

bool bind(Graph& graph, bool force) {
  graph.labelSeries = nullptr;
  GrAttributes* a = graph.attributes();
  if (a == nullptr || a->title.isEmpty()) return false;
  if (obspage::isFrozenGraph(graph) && !force) return false;
  int32_t reason = 0;
  if (!allowed(graph, reason, force)) return false;
  graph.labelSeries = obspage::findObsLabelSeries(a->title);
  if (graph.labelSeries == nullptr) return false;
  if (hasCustomLabels(graph)) graph.obsLabels.reset();
  return true;
}

std::string textAt(const Graph& graph, int32_t obs) {
  const auto* texts = dynamic_cast<const seriesAlpha*>(graph.labelSeries);
  const Page* page = currentPage();
  const vsample* s = const_cast<Graph&>(graph).sample();
  if (texts == nullptr || page == nullptr || s == nullptr) return {};
  return std::string(textAtDateOf(*texts, *page, *s, obs));
}

bool fill(Graph& graph, nobject& series) {
  auto* texts = dynamic_cast<seriesAlpha*>(&series);
  const Page* page = currentPage();
  const vsample* s = graph.sample();
  if (texts == nullptr || page == nullptr || s == nullptr || s->frequency() != page->range().frequency())
    return false;
  const int32_t n = s->last() - s->first() + 1;
  if (n <= 0) return false;
  (void)texts->hold();
  auto labels = std::make_unique<fstringArray>(n, 1);
  for (int32_t k = 0; k < n; ++k) (void)labels->setString(k, textAtDateOf(*texts, *page, *s, s->first() + k), true);
  (void)texts->dropHolder();
  graph.obsLabels = std::move(labels);
  return true;
}

}  // namespace labelseries

void Graph::rebindLabelSource(bool bind) {
  forEachLabelledGraph(*this, [bind](Graph& g) {
    g.labelSeries = nullptr;
    GrAttributes* a = g.attributes();
    if (!bind || a == nullptr || a->title.isEmpty()) return;
    seriesAlpha* texts = obspage::findObsLabelSeries(a->title);
    int32_t reason = 0;
    if (texts == nullptr || !labelseries::allowed(g, reason, true)) return;
    if (hasCustomLabels(g)) g.obsLabels.reset();
    (void)labelseries::fill(g, *texts);
  });
  refreshTopGraph();
}

int32_t Graph::refreshSeriesLabels(int32_t a, int32_t fixedFlag, int32_t kind) {
  const bool remake = kind != 2 && fixedFlag == 0 && (a > 0 || (a == 0 && kind == 1));
  if (!remake) return a;
  forEachLabelledGraph(*this, [](Graph& g) {
    if (!labelseries::bind(g, false)) return;
    nobject* texts = g.labelSeries;
    // The graph points at the series only while something holds it.
    g.labelSeries = nullptr;
    if (!labelseries::fill(g, *texts)) g.obsLabels.reset();
  });
  refreshTopGraph();
  return a;
}

LabelSeriesGuard::LabelSeriesGuard(Graph& graph) {
  forEachLabelledGraph(graph, [this](Graph& g) {
    if (!labelseries::bind(g, false)) return;
    nobject* series = g.labelSeries;
    (void)series->hold();
    ObjectHeader* h = series->header();
    held_.push_back({&g, series, h != nullptr ? h->state : uint8_t{0}});
    if (h != nullptr) h->state = kReadingState;
  });
}

LabelSeriesGuard::~LabelSeriesGuard() {
  // Backwards: a series two members share gets the state it had first.
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    if (ObjectHeader* h = it->series->header()) h->state = it->savedState;
    (void)it->series->dropHolder();
    // The graph does not own the series: it must not point at it once the
    // hold is gone.
    it->graph->labelSeries = nullptr;
  }
}

}  // namespace tamrix
