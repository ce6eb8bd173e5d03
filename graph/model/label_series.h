#pragma once
// A graph's label series: the alpha series, named by the attribute set's
// title, whose texts label the observation axis of a graph that updates
// from its data. The graph points at the series only while it is bound;
// `LabelSeriesGuard` binds it and holds it for the time labels are read.
// Defined in graph/pages/label_series.cpp, beside the observation axis
// page's rules that say which graphs take a label series.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class Graph;
class nobject;

namespace labelseries {

// Why series labels are refused: no workfile page, or the graph has
// custom labels and the caller does not force; a panel page; a matrix
// source; no observation axis; a sample of another frequency than the
// page.
inline constexpr int32_t kNoPageOrOwnLabels = -1;
inline constexpr int32_t kPanelPage = 0;
inline constexpr int32_t kMatrixSource = 1;
inline constexpr int32_t kNoObsAxis = 2;
inline constexpr int32_t kOtherFrequency = 3;

// Whether series labels may be used; else false with the reason.
bool allowed(const Graph& graph, int32_t& reason, bool force);
// Binds the series the title names (none for an empty title, a frozen
// graph without force, or labels not allowed); custom labels go when a
// series is bound. True when one is.
bool bind(Graph& graph, bool force);
// The bound series' text at the page observation of the date of the
// graph's sample observation; empty without a bound series or a page.
std::string textAt(const Graph& graph, int32_t obs);
// The graph's own labels made from the series: slot k its text at the page
// observation of the date of sample observation first + k. False (nothing
// changed) without a page or a sample, or when the page has another
// frequency than the graph's sample.
bool fill(Graph& graph, nobject& series);

}  // namespace labelseries

// Binds and holds the graph's label series while labels are read: the
// series is marked read-only (state 7) and gets its state back, its hold
// released and the graph's pointer cleared when the guard goes.
// A multiple graph's guard binds every member's series: the members are
// laid out with their top graph, before each of them draws.
class LabelSeriesGuard {
 public:
  explicit LabelSeriesGuard(Graph& graph);
  ~LabelSeriesGuard();
  LabelSeriesGuard(const LabelSeriesGuard&) = delete;
  LabelSeriesGuard& operator=(const LabelSeriesGuard&) = delete;

 private:
  struct Held {
    Graph* graph;
    nobject* series;
    uint8_t savedState;
  };
  std::vector<Held> held_;
};

}  // namespace tamrix
