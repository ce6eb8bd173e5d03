#pragma once
// Index arithmetic of tabulation tables with margins. A mask holds one byte
// per dimension of a cell map; only the value 1 marks a dimension. Cells of
// the map are mixed-radix numbers in radix S_d (dimension 0 fastest); the
// layout with margins gives every dimension one more position, S_d, its
// margin (all of its categories together), and numbers in radix S_d + 1.
//
// A table "over the masked dimensions" has one cell per combination of their
// categories, in the same mixed-radix order over those dimensions only.

#include <cstdint>
#include <span>

namespace tamrix {

class ObsIndexMap;

using DimensionMask = std::span<const uint8_t>;

// Product of S_d (S_d + 1) over the masked dimensions; 1 for none.
int32_t maskedCellCount(const ObsIndexMap& map, DimensionMask mask);
int32_t maskedCellCountWithMargins(const ObsIndexMap& map, DimensionMask mask);
// The cell of the table over the masked dimensions that holds `cell`.
int32_t marginCellOf(const ObsIndexMap& map, DimensionMask mask, int32_t cell);
// out[cell] = marginCellOf(mask, cell) for every cell of the map.
void marginCellMap(const ObsIndexMap& map, std::span<int32_t> out, DimensionMask mask);
// The index with margins of cell k of the masked table: masked dimensions
// take k's digits, the others sit at their margin.
int32_t fullIndexOfMarginCell(const ObsIndexMap& map, DimensionMask mask, int32_t k);
// values[i] to out[fullIndexOfMarginCell(mask, i)].
void scatterMarginTable(const ObsIndexMap& map, DimensionMask mask, std::span<double> out,
                        std::span<const double> values);
// From index k with margins: masked dimensions keep their digit, the others
// move to their margin.
int32_t projectToMargin(const ObsIndexMap& map, DimensionMask mask, int32_t k);
// The sub-table over the unmasked dimensions (out: product of their S_d)
// with the masked ones at the digits of a (radix S_d + 1 over the masked
// dimensions only); `in` is a table with margins.
void sliceTable(const ObsIndexMap& map, std::span<int32_t> out, std::span<const int32_t> in, DimensionMask mask,
                int32_t a);
void sliceTable(const ObsIndexMap& map, std::span<double> out, std::span<const double> in, DimensionMask mask,
                int32_t a);
// Product of S_d over the dimensions in neither mask.
int32_t freeCellCount(const ObsIndexMap& map, DimensionMask mask1, DimensionMask mask2);
// Dimensions in both masks take digits from a (radix S_d + 1 over them),
// dimensions in mask1 only sit at their margin, the others run over their
// categories.
void sliceTable2(const ObsIndexMap& map, std::span<double> out, std::span<const double> in, DimensionMask mask1,
                 DimensionMask mask2, int32_t a);
// The counts expected under independence of the unmasked dimensions within
// each slice of the masked ones, for every index with margins (out:
// map.marginCells()). An empty slice gives NA.
void expectedCountsWithMargins(const ObsIndexMap& map, std::span<double> out, DimensionMask mask);

}  // namespace tamrix
