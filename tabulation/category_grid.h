#pragma once
// Categories of a grid dimension from the data of one series, for
// categorical graphs and the cell statistics behind them
// (grid_cell_statistics.h): one category per distinct value, per range of
// values (bins with given or automatic edges) or per quantile group. The
// routines reorder the observation list, count the observations per category
// and write each observation's cell id; each returns the size of the new
// dimension (categories, plus the NA category when there is one, plus the
// totals slot).
//
// Data: one double per observation number; NA is any NaN. Texts: the
// fixed-width cells of an alpha series; the empty text is NA. Cell ids are
// indexed by the observation number, or through rowMap[observation] when a
// row map is given.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class DblVector;
class IntVector;
class ObjectDblVector;
class StrnVector;

// Error 1774: an alpha series given to the range or quantile routines.
inline constexpr int32_t kAlphaNotBinnableError = 1774;

// Dimension flags, shared with the cell statistics.
namespace gridflag {
inline constexpr int32_t kDescending = 0x1;
inline constexpr int32_t kNAFirst = 0x2;
inline constexpr int32_t kRightClosed = 0x4;
inline constexpr int32_t kRefineMarkers = 0x80;
inline constexpr int32_t kKeepNA = 0x100;
inline constexpr int32_t kNoNA = 0x200;
inline constexpr int32_t kTotals = 0x400;
inline constexpr int32_t kNAFormed = 0x1000;
inline constexpr int32_t kFastest = 0x8000;
}  // namespace gridflag

// The relative tolerance of an edge: three machine epsilons.
inline constexpr double kEdgeTolerance = 6.661338147750939e-16;

// At most maxBins bins of width mantissa * 10^power (mantissa 1, 0.5, 0.25 or
// 2) over [lo, hi], the first starting at start * width.
struct BinLayout {
  int32_t count = 1;
  double mantissa = 0.0;
  int32_t power = 0;
  double start = 0.0;
};
BinLayout niceBinLayout(int32_t maxBins, double lo, double hi);

// One category per distinct value, ascending (descending with 0x1), NA
// gathered first (0x2) or last. With 0x80 the markers (one byte per list
// entry, 0 while the group continues) already hold groups and are refined;
// they are written in any case. More groups than limit: the group count is
// returned and no id is written.
int32_t categoriesFromValues(IntVector& cellIds, const IntVector* rowMap, const DblVector& data,
                             IntVector& observations, std::vector<uint8_t>& markers, int32_t& flags,
                             int32_t limit, int32_t cellsSoFar);
int32_t categoriesFromTexts(IntVector& cellIds, const IntVector* rowMap, const StrnVector& texts,
                            IntVector& observations, std::vector<uint8_t>& markers, int32_t& flags,
                            int32_t limit, int32_t cellsSoFar);

// binCount > 0 bins at the binCount - 1 given edges (low and high bounds
// -inf and +inf), or binCount < 0 for at most -binCount automatic bins whose
// edges are written to edges and whose count replaces binCount. counts gets
// one entry per category (the NA category included).
int32_t categoriesFromRanges(IntVector& cellIds, const IntVector* rowMap, const DblVector& data,
                             IntVector& observations, std::vector<int32_t>& counts, int32_t& binCount,
                             std::vector<double>& edges, double& outLow, double& outHigh, int32_t& flags,
                             int32_t cellsSoFar);
// binCount groups cut at the binCount - 1 probabilities given (ascending or
// descending), or at 1/binCount, 2/binCount, ... without them. A tie block is
// never split.
int32_t categoriesFromQuantiles(IntVector& cellIds, const IntVector* rowMap, const DblVector& data,
                                IntVector& observations, std::vector<int32_t>& counts, int32_t binCount,
                                std::span<const double> probabilities, int32_t& flags, int32_t cellsSoFar);

// The object forms: a series read at an observation offset, where an
// observation the offset cannot reach or a value of the NA bit pattern is
// NA. With offset 0 they are the plain forms.
int32_t categoriesFromValues(IntVector& cellIds, const IntVector* rowMap, const ObjectDblVector& data,
                             IntVector& observations, std::vector<uint8_t>& markers, int32_t& flags,
                             int32_t limit, int32_t cellsSoFar);
int32_t categoriesFromRanges(IntVector& cellIds, const IntVector* rowMap, const ObjectDblVector& data,
                             IntVector& observations, std::vector<int32_t>& counts, int32_t& binCount,
                             std::vector<double>& edges, double& outLow, double& outHigh, int32_t& flags,
                             int32_t cellsSoFar);
int32_t categoriesFromQuantiles(IntVector& cellIds, const IntVector* rowMap, const ObjectDblVector& data,
                                IntVector& observations, std::vector<int32_t>& counts, int32_t binCount,
                                std::span<const double> probabilities, int32_t& flags, int32_t cellsSoFar);

// Building blocks.
// Moves the entries below the edge (at or below it when rightClosed) to the
// front and returns their number; the edge is moved by the relative
// tolerance of its magnitude, so that neighbouring doubles count as on it.
int32_t partitionAtValue(int32_t count, int32_t* observations, const double* data, double edge,
                         bool rightClosed, double tolerance);
// The 1-based cut positions b*p + a (method 0) of binCount groups over n
// entries; flags' 0x1 toggles when given probabilities descend.
std::vector<double> quantileCutPositions(int32_t n, int32_t binCount, std::span<const double> probabilities,
                                         int32_t& flags);

}  // namespace tamrix
