/*
 * Lets a graph take its observation labels from a series found through its title attribute.
 * LabelSeriesGuard binds the series for its own lifetime, holding it and marking its state, and
 * textAt reads labels while the binding lasts. Once the guard ends, the graph's pointer is null
 * and textAt returns empty text.
 */
#include "graph/axis/label_series.h"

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

// Flag 0x04 makes the graph's own labels not count; without attributes they do.
bool hasCustomLabels(const Graph& graph) {
  const GrAttributes* a = graph.attributes();
  return graph.obsLabels != nullptr && (a == nullptr || (a->scaleFlags & 0x04) == 0);
}

}  // namespace

namespace labelseries {

// The reason is set ahead of each test, so it names the failed one and means something only when
// the result is false. Force lifts just the own-labels test.
bool allowed(const Graph& graph, int32_t& reason, bool force) {
  const Page* page = currentPage();
  reason = kNoPageOrOwnLabels;
  if (page == nullptr || (hasCustomLabels(graph) && !force)) return false;
  reason = kPanelPage;
  if (page->isPanel()) return false;
  // A graph of a matrix has rows, not observations of the page.
  reason = kMatrixSource;
  if (graph.source != nullptr && dynamic_cast<const LiveGraph*>(graph.source) == nullptr &&
      dynamic_cast<const nvMatrix*>(graph.source) != nullptr && dynamic_cast<const series*>(graph.source) == nullptr)
    return false;
  reason = kNoObsAxis;
  if (graph.hasNonObsAxis()) return false;
  reason = kOtherFrequency;
  const vsample* s = const_cast<Graph&>(graph).sample();
  if (s != nullptr && s->frequency() != page->range().frequency()) return false;
  return true;
}

bool bind(Graph& graph, bool force) {
  // Cleared first, so every failure below leaves the graph unbound.
  graph.labelSeries = nullptr;
  GrAttributes* a = graph.attributes();
  if (a == nullptr || a->title.isEmpty()) return false;
  if (obspage::isFrozenGraph(graph) && !force) return false;
  int32_t reason = 0;
  if (!allowed(graph, reason, force)) return false;
  graph.labelSeries = obspage::findObsLabelSeries(a->title);
  if (graph.labelSeries == nullptr) return false;
  // Reached with own labels only under force; they are dropped after the lookup succeeds, so a
  // failed bind keeps them.
  if (hasCustomLabels(graph)) graph.obsLabels.reset();
  return true;
}

std::string textAt(const Graph& graph, int32_t obs) {
  const auto* texts = dynamic_cast<const seriesAlpha*>(graph.labelSeries);
  const Page* page = currentPage();
  const vsample* s = const_cast<Graph&>(graph).sample();
  if (texts == nullptr || page == nullptr || s == nullptr) return {};
  const vsample& range = page->range();
  // The observation counts in the graph's sample, the texts in the page's range, so the index is
  // converted between calendars; one outside the page gives empty text.
  const int32_t i = range.calendar().indexOfOtherIndex(s->calendar(), obs, false);
  if (i < 0 || i >= page->obsCount()) return {};
  return std::string(texts->textAt(i));
}

}  // namespace labelseries

LabelSeriesGuard::LabelSeriesGuard(Graph& graph) : graph_(graph) {
  if (!labelseries::bind(graph_, false)) return;
  series_ = graph_.labelSeries;
  (void)series_->hold();
  if (ObjectHeader* h = series_->header()) {
    // Saved before it is overwritten, for the destructor to put back.
    savedState_ = h->state;
    h->state = kReadingState;
  }
}

LabelSeriesGuard::~LabelSeriesGuard() {
  if (series_ == nullptr) return;
  // Restored before the hold is dropped, while the series is still sure to exist.
  if (ObjectHeader* h = series_->header()) h->state = static_cast<uint8_t>(savedState_);
  (void)series_->dropHolder();
  // The graph does not own the series: it must not point at it once the
  // hold is gone.
  graph_.labelSeries = nullptr;
}

}  // namespace tamrix
