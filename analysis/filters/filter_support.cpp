/*
 * Supplies the filter procedures with page facts and name tokens, and with the last two steps of a
 * run: building the result graph and returning it. The graph builder is a single shared pointer;
 * while it is null, buildFilterGraph answers null without an error, and finishWithGraph later
 * turns that into one. A procedure can therefore store its outputs between the two calls.
 */
#include "analysis/filters/filter_support.h"

#include <cctype>
#include <utility>

#include "analysis/filters/filter_entries.h"
#include "data/series/series.h"
#include "objects/view_object.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Installed at start-up by the graph subsystem.
constinit FilterGraphBuilder graphBuilder = nullptr;

}  // namespace

// Answers the previous builder so that a caller can put it back. The exchange takes no lock.
FilterGraphBuilder installFilterGraphBuilder(FilterGraphBuilder builder) {
  return std::exchange(graphBuilder, builder);
}

// Blank text gives an empty token, and "  trend x" gives "trend". The casts are needed because
// isspace is undefined for negative char values.
std::string firstToken(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  size_t end = start;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
  return std::string(text.substr(start, end - start));
}

// Without a page the base comes back as it is and no error is set.
vstring freeObjectName(const char* base) {
  const workfile* page = activePage();
  if (page == nullptr) return vstring(base);
  return page->uniqueObjectName(vstring(base), nullptr);
}

std::unique_ptr<sample> currentSampleCopy() {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  // When the current sample is not a vsample, or there is none, the page's range stands in.
  if (const auto* current = dynamic_cast<const vsample*>(page->currentSample())) {
    return std::make_unique<sample>(*current);
  }
  return std::make_unique<sample>(page->range());
}

// True means the procedure may go on. A missing page passes too, as does a panel with a single
// cross-section.
bool refusePanelPage() {
  const workfile* page = activePage();
  if (page != nullptr && page->isPanel() && page->crossSectionCount() > 1) {
    threadErrorSet(filtererror::kPanelNotAvailable);
    return false;
  }
  return true;
}

double pagePeriodsPerYear() {
  const Page* page = currentPage();
  if (page == nullptr) return 1;
  // A count of zero or less becomes 1, so callers always get a positive number.
  const int32_t f = page->range().periodsPerYear();
  return f > 0 ? f : 1;
}

std::unique_ptr<viewObject> buildFilterGraph(std::span<series* const> members,
                                             std::span<const char* const> legends, const std::string& title,
                                             std::span<const double> frequencyResponse, bool bandPass) {
  const FilterGraphBuilder builder = graphBuilder;
  if (builder == nullptr) return nullptr;
  FilterGraphRequest request;
  request.members = members;
  request.legends = legends;
  // The request only borrows its texts and spans, which need to last just for the builder call
  // below.
  request.title = title.c_str();
  request.frequencyResponse = frequencyResponse;
  request.bandPass = bandPass;
  return std::unique_ptr<viewObject>(builder(request));
}

viewObject* finishWithGraph(std::unique_ptr<viewObject> graph) {
  // An earlier error is kept rather than replaced by the one for a missing graph; the graph is
  // then freed with the parameter.
  if (threadErrorPending()) return nullptr;
  if (graph == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return graph.release();
}

}  // namespace tamrix
