#pragma once
// Graphs of the cross-sections of a panel page: at every period the mean of
// the cross-sections with bands of standard deviations, or the median with
// quantile or minimum and maximum bands.

#include <cstdint>
#include <vector>

namespace tamrix {

class Graph;
class vmatrix;
class vsample;

// The members of a multiple graph of n series, as indexes of the series:
// one each, or for the XY types (xy) the pairs: the first series against
// each other one, the XY pairs of type bit 0x20000000 (an odd last series
// left out), or for at least three series the scatterplot matrix (sub-kind
// 0x100, the diagonal included) or its lower triangle (0x200) over the
// first 30 series. XY types with fewer than two series take one each.
inline constexpr int32_t kMaxPairMatrixSeries = 30;
std::vector<std::vector<int32_t>> memberArrangement(int32_t n, uint32_t type, uint32_t subKind, bool xy);

// The room of a band graph's layer.
inline constexpr int32_t kMaxBandElements = 300;

// Mode 3 (mean; band 0 to 3 standard deviations) or 4 (median; band 1 to 5
// the .25, .10, .05, .025 and .005 quantiles, 6 minimum and maximum) over
// the list's series; bands apply to line graphs only.
void buildSectionBands(Graph& graph, const vmatrix& list, uint32_t type, vsample* sample, int32_t mode,
                       int32_t band);

}  // namespace tamrix

namespace tamrix {

// Mode 1: one member graph of the list per cross-section that the sample
// holds, titled by the cross-section's label.
void buildIndividualSections(Graph& graph, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* sample);
// Mode 1 with one graph per series: for each of the first `maxSeries`
// series a member graph per cross-section that the sample holds, titled by
// the cross-section's label, " - " and the series' name. XY types take
// their pairs instead (first against each other series, the pairs of the
// pair type, or per cross-section a group of the pair matrix's graphs
// titled by its label, no further cross-section once 999 graphs are
// counted); a member without data is left out.
void buildIndividualSectionsMultiple(Graph& graph, const vmatrix& list, uint32_t type, uint32_t subKind,
                                     vsample* sample, int32_t maxSeries);
// Mode 2: one element per series and cross-section in one graph, over the
// periods of the cross-sections; a cross-section without observations in
// the sample gives no element.
void buildCombinedSections(Graph& graph, const vmatrix& list, uint32_t type, uint32_t subKind, vsample* sample);

}  // namespace tamrix
