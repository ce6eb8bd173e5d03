#pragma once
// Box plots of every column of a group or matrix: one box per member or
// column, named by its column label, over the sample's observations.

#include <cstdint>
#include <vector>

namespace tamrix {

struct BPStruct;
struct BoxPlotOptions;
class SampleObservations;
class vmatrix;

// Empties boxes, then one box per column of the object over the sample's
// observations (a group without a sample: the page's current sample; a
// matrix: every row), each value read lag rows on (a group's members also
// with their own lags). A symmetric matrix gives its full columns. Empty
// again when an error is still pending at the end.
void boxPlotsOfObject(std::vector<BPStruct>& boxes, const vmatrix& object, SampleObservations* sample,
                      int32_t lag, const BoxPlotOptions& options);

}  // namespace tamrix
