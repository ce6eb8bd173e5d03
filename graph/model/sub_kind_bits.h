#pragma once
// The bits of a graph's sub-kind word, read by the graph's attributes,
// builders, layouts and pages by name. The word is stored in graph records
// and object attribute records, so the values never change.

#include <cstdint>

namespace tamrix::grsubkind {

inline constexpr uint32_t kVariant = 0x0F;         // the variant of the type; 0 the plain one
inline constexpr uint32_t kMultiple = 0x10;        // one graph for each series
// Set together by the matrix layouts: the whole multiple graph is one member
// when graphs are merged, and its members cannot be removed one by one.
inline constexpr uint32_t kMergedAsOne = 0x20;
inline constexpr uint32_t kMembersFixed = 0x40;
inline constexpr uint32_t kMatrixStyle = kMergedAsOne | kMembersFixed;
inline constexpr uint32_t kSquareMatrix = 0x100;   // members laid out as the square matrix of pairs
inline constexpr uint32_t kLowerTriangle = 0x200;  // members laid out as its lower triangle
inline constexpr uint32_t kMatrixArrangement = kSquareMatrix | kLowerTriangle;
inline constexpr uint32_t kPairMember = 0x400;  // a pair matrix's member in the combined and mean modes
// The multiple graph and its layouts (bits 4 to 11), dropped where too few
// series are left to arrange.
inline constexpr uint32_t kArrangement = 0xFF0;
// The statistical layers a graph is built from: the kind in these bits.
inline constexpr uint32_t kStatisticalLayers = 0x30000;
inline constexpr uint32_t kFitLayers = 0x10000;           // the scatter's fit layers
inline constexpr uint32_t kDistributionLayers = 0x20000;  // distribution layers
inline constexpr uint32_t kQuantileLayers = 0x30000;      // quantile layers
// Either bit sends the build to the categorical builder: a graph of data
// contracted to a statistic without factors, and a graph by factors.
inline constexpr uint32_t kContracted = 0x40000;
inline constexpr uint32_t kByFactor = 0x80000;
inline constexpr uint32_t kCategorical = kContracted | kByFactor;
// The graphs drawn along the axes of a scatter or an observation graph: the
// kind in these bits.
inline constexpr uint32_t kAxisBorders = 0x300000;
inline constexpr uint32_t kBorderBoxPlots = 0x100000;
inline constexpr uint32_t kBorderHistograms = 0x200000;
inline constexpr uint32_t kBorderKernels = 0x300000;
// A choice of the view command that every rebuild keeps: the distribution
// and quantile graphs of the series together, link series at the page's
// frequency.
inline constexpr uint32_t kKeptFromView = 0x400000;
inline constexpr uint32_t kRotated = 0x800000;        // the observation axis on the left
inline constexpr uint32_t kHiddenLayer = 0x10000000;  // a layer that is not drawn

// The border kind as the type page numbers it: 0 none, 1 box plots, 2
// histograms, 3 kernel densities; and the bits of such a number.
inline constexpr int32_t axisBorderChoice(uint32_t subKind) {
  return static_cast<int32_t>((subKind & kAxisBorders) / kBorderBoxPlots);
}
inline constexpr uint32_t axisBorderBits(int32_t choice) {
  return static_cast<uint32_t>(choice) * kBorderBoxPlots;
}
// The matrix layout as the type page numbers it: 0 none, 1 square, 2 lower
// triangle.
inline constexpr int32_t matrixChoice(uint32_t subKind) {
  return static_cast<int32_t>((subKind & kMatrixArrangement) / kSquareMatrix);
}

}  // namespace tamrix::grsubkind
