#pragma once
// One statistic per cell of a grid of categories, with total slots: the
// cells of categorical graphs. Cells are numbered with the first dimension
// fastest; a dimension carries totals when (its flags & mask) is non-zero,
// and its last index is then its total slot, holding the statistic over all
// other indices of that dimension. Where several total slots meet, the slot
// holds the total over those dimensions together. Observations sit only in
// cells outside total slots; every total is computed from its own
// observations (a total mean is the total sum over the total count, a total
// median the median of all of them).
//
// The statistic is a ContractionSpec of contraction.h: Mean, Max, Min, Sum,
// Sumsq, Nobs, NAs, First and Last in one pass, every other method by
// grouping the observations of each cell and running the contraction kernel.
// NA is NaN; NaMode 0 tests nothing, 1 skips NA, 2 propagates it.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class DblVector;
class IntVector;
struct ContractionSpec;

// The mask with which categorical graphs mark dimensions with totals.
inline constexpr uint32_t kGridTotalsMask = 0x400;

// result: one entry per cell. observations (may be null): observation
// numbers into values, parallel to cellIds; without it observations are
// 0 .. cellIds.length - 1. counts (one per cell) and groupedList (one per
// observation) are work arrays. dimSizes/dimFlags may be null (no totals).
void cellStatistics(DblVector& result, const DblVector& values, const IntVector* observations,
                    const IntVector& cellIds, const ContractionSpec& spec, IntVector& counts,
                    IntVector& groupedList, const IntVector* dimSizes, const IntVector* dimFlags,
                    uint32_t mask);

// Totals over a grid: for every dimension with totals, in order, each line
// along it gets the sum (smallest, largest) of its other entries in its total
// slot. naMode 0 combines plainly, 1 leaves NA out (a sum of nothing is 0),
// 2 gives NA as soon as one entry is NA.
void gridSumMargins(std::span<double> grid, std::span<const int32_t> dimSizes, int32_t naMode,
                    std::span<const int32_t> dimFlags, uint32_t mask);
void gridMinMargins(std::span<double> grid, std::span<const int32_t> dimSizes, int32_t naMode,
                    std::span<const int32_t> dimFlags, uint32_t mask);
void gridMaxMargins(std::span<double> grid, std::span<const int32_t> dimSizes, int32_t naMode,
                    std::span<const int32_t> dimFlags, uint32_t mask);
// Integer forms: sums, smallest and largest.
void gridSumMargins(std::span<int32_t> grid, std::span<const int32_t> dimSizes,
                    std::span<const int32_t> dimFlags, uint32_t mask);
void gridMinMargins(std::span<int32_t> grid, std::span<const int32_t> dimSizes,
                    std::span<const int32_t> dimFlags, uint32_t mask);
void gridMaxMargins(std::span<int32_t> grid, std::span<const int32_t> dimSizes,
                    std::span<const int32_t> dimFlags, uint32_t mask);

// For each cell i in order, result[i] = the contraction of its group:
// counts[i] observation numbers of groupedList, after those of the cells
// before it. workspace (the longest group, may be empty) is where the median
// and quantile select.
void contractCells(std::span<double> result, const double* values, std::span<const int32_t> groupedList,
                   std::span<const int32_t> counts, const ContractionSpec& spec,
                   std::span<int32_t> workspace);

// For every cell of the full grid, its cell when the dimensions whose bit is
// set in `collapsed` are dropped (the others keep order and sizes).
std::vector<int32_t> collapsedCellMap(std::span<const int32_t> dimSizes, uint32_t collapsed);

}  // namespace tamrix
