#pragma once
// The bits of a graph's sub-kind word, read by the graph's attributes,
// builders, layouts and pages by name.

#include <cstdint>

namespace tamrix::grsubkind {

inline constexpr uint32_t kVariant = 0x0F;         // the variant of the type; 0 the plain one
inline constexpr uint32_t kMultiple = 0x10;        // one graph for each series
inline constexpr uint32_t kSquareMatrix = 0x100;   // members laid out as the square matrix of pairs
inline constexpr uint32_t kLowerTriangle = 0x200;  // members laid out as its lower triangle
inline constexpr uint32_t kMatrixArrangement = kSquareMatrix | kLowerTriangle;
inline constexpr uint32_t kPairMember = 0x400;  // a pair matrix's member in the combined and mean modes
// The statistical layers a graph is built from: the kind in these bits.
inline constexpr uint32_t kStatisticalLayers = 0x30000;
inline constexpr uint32_t kFitLayers = 0x10000;           // the scatter's fit layers
inline constexpr uint32_t kDistributionLayers = 0x20000;  // distribution layers
inline constexpr uint32_t kQuantileLayers = 0x30000;      // quantile layers

}  // namespace tamrix::grsubkind
