#pragma once
// The block structure of a model: its equations seen as a directed graph
// (equation i uses variable j at the current observation), split into
// strongly connected components, each simultaneous one ordered so that a
// small set of feedback equations comes last and the rest are recursive.
// The solvers work block by block over this ordering.

#include <cstdint>
#include <vector>

namespace tamrix {

// Compressed rows of 0/1 entries: row r holds the columns
// columnIndices[rowStarts[r] .. rowStarts[r + 1]), ascending.
struct IncidenceStructure {
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<int32_t> rowStarts{0};
  std::vector<int32_t> columnIndices;
};

// The incidence restricted to the nodes of subset, its columns renumbered by
// position in the subset; rows stay sorted whatever the subset's order.
[[nodiscard]] IncidenceStructure inducedStructure(const IncidenceStructure& incidence,
                                                  const std::vector<int32_t>& subset);

// A copy of an incidence over block-ordered nodes keeping, in the rows of
// block b, the entries whose column lies before the block (flag bit 2),
// inside it (1) or after it (4), as flags[b] says.
[[nodiscard]] IncidenceStructure restrictByBlockFlags(const IncidenceStructure& incidence,
                                                      const std::vector<int32_t>& blockSizes,
                                                      const std::vector<uint8_t>& flags);

// Strongly connected components of a square incidence. marks holds one value
// per node: 0 for a node still to visit, rows + 1 for one treated as removed;
// every visited node ends at rows + 1. The nodes visited are appended to
// ordering, components dependencies first and each component's root last;
// rootBytes gets 1 for a root and 0 for the other members. The search keeps
// its own stack, so a chain of any length is safe.
void strongComponents(const IncidenceStructure& incidence, std::vector<int32_t>& marks,
                      std::vector<int32_t>& ordering, std::vector<uint8_t>& rootBytes);

// Orders the nodes of one strongly connected component: order gets the
// recursive nodes first (dependencies first) and the feedback nodes last.
// Returns the number of feedback nodes.
[[nodiscard]] int32_t minimumFeedbackOrder(const IncidenceStructure& component,
                                           std::vector<int32_t>& order, bool ignoreDiagonal);

// The model's block decomposition: ordering gets every equation, blockSizes
// and feedbackCounts one element per block (0 feedback for a recursive
// block). Returns the number of blocks.
[[nodiscard]] int32_t computeModelBlocks(const IncidenceStructure& incidence,
                                         std::vector<int32_t>& ordering,
                                         std::vector<int32_t>& blockSizes,
                                         std::vector<int32_t>& feedbackCounts,
                                         bool ignoreDiagonal);

}  // namespace tamrix
