#pragma once
// The rules of the observation axis page that do not depend on widgets:
// the "Observations to label" entries a sample offers, the default
// alignment date, and which graphs take a label series.

#include <cstdint>
#include <string>

namespace tamrix {

class Graph;
class seriesAlpha;
class vsample;
class vstring;

namespace obspage {

// Whether the sample's observations carry dates (neither undated nor
// without a frequency).
bool isDatedSample(const vsample* sample);
// How many "Observations to label" entries the page offers: 3 on a
// categorical graph, 4 for an axis labelled by text or an undated sample,
// else by the sample's frequency code (4 multi-year up to 9 minutes and
// seconds).
int32_t offeredLabelModes(const vsample* sample, bool textLabels, bool categorical);
// "1/1/1900" on a dated sample, the first observation's label on an
// undated one, empty without a sample.
std::string defaultAlignment(const vsample* sample);

// A graph that no live source rebuilds keeps its own labels and takes no
// label series.
bool isFrozenGraph(const Graph& graph);
// The alpha series of the current page that a graph can label its
// observations by; null for any other name.
seriesAlpha* findObsLabelSeries(const vstring& name);

}  // namespace obspage
}  // namespace tamrix
