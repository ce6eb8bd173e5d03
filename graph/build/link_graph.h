#pragma once
// Line graphs of link series at their native frequency: each link is drawn
// over the calendar of the page it comes from, the other members over the
// page of the graph.

#include <cstdint>

namespace tamrix {

class Graph;
class nobject;
class vsample;
class workfile;

// Whether the object is a link whose source page and series are found, or
// a group holding such a link.
bool objectHasLinks(const nobject& list);

// The sample of a source page that covers the graph's sample: from the
// period holding the start of the graph's first observation to the one
// holding the end of its last (the one before it when the end falls
// between the page's periods). Empty when the page has no such periods.
// The page must be current.
vsample* linkPageSample(workfile& home, const vsample& graphSample, workfile& page);

// The layers of the list's members, one layer for each run of members of
// one page (links resolved to their source series and pages, numeric
// series and expressions of the graph's page, other members left out),
// each over its page's sample; the graph becomes a line graph of that kind.
void buildNativeFrequencyLinks(Graph& g, const nobject& list, vsample* graphSample);

}  // namespace tamrix
