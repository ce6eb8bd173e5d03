/*
 * Answers the axis page's questions from a sample's frequency code, a graph's live source and the
 * current page. The functions keep no state of their own, and the label series code relies on the
 * last two to decide whether a graph may be bound.
 */
#include "graph/pages/obs_page_rules.h"

#include "data/series/series_alpha.h"
#include "graph/build/live_graph.h"
#include "graph/model/graph.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/program_state.h"

namespace tamrix::obspage {

bool isDatedSample(const vsample* sample) {
  return sample != nullptr && sample->frequency() != kUndatedCode && sample->frequency() != kNoFrequency;
}

// The categorical test comes first, so it wins over text labels. A null sample leaves with 4
// before its frequency is read. Code 17 gives 7, 18 gives 8, and 27 or more gives 9.
int32_t offeredLabelModes(const vsample* sample, bool textLabels, bool categorical) {
  if (categorical) return 3;
  if (textLabels || !isDatedSample(sample)) return 4;
  const int32_t f = sample->frequency();
  if (f <= 9) return 4;
  if (f <= 11) return 5;
  if (f == 12) return 6;
  if (f <= 17) return 7;
  if (f <= 26) return 8;
  return 9;
}

std::string defaultAlignment(const vsample* sample) {
  if (sample == nullptr) return {};
  if (isDatedSample(sample)) return "1/1/1900";
  return std::string(sample->obsLabel(sample->first()).view());
}

bool isFrozenGraph(const Graph& graph) {
  // A member follows the data as its top graph does.
  const Graph* top = graph.topGraph();
  const auto* live = dynamic_cast<const LiveGraph*>((top != nullptr ? top : &graph)->source);
  // The low four bits are zero only when updating is off: word 17 leaves 1, so that graph is not
  // frozen.
  return live == nullptr || (live->modeWord() & 0x0F) == 0;
}

seriesAlpha* findObsLabelSeries(const vstring& name) {
  Page* page = currentPage();
  if (page == nullptr || name.isEmpty()) return nullptr;
  return dynamic_cast<seriesAlpha*>(page->findObject(name, 0, false));
}

}  // namespace tamrix::obspage
