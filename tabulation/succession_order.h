#pragma once
// Foreign data import codes the distinct values of an identifier 0..G-1 and
// cuts the rows into runs of consecutive entries, in file order. These two
// routines tell whether the runs repeat one set of values, and whether one
// order of the codes agrees with the order in which they follow each other
// inside the runs: a succession graph (an edge from each entry's code to the
// next entry's code of the same run) sorted topologically by depth-first
// search.
//
// Run lengths are positive and add up to n. counts holds G ints:
// the entries per code, filled here unless countsGiven, and left as given.
// Codes outside 0..G-1 are neither counted nor ordered.

#include <cstdint>

namespace tamrix {

// The mean over the runs of each run's share of repetitions in other runs:
// for a run of length b, the sum over its entries of (count of the entry's
// code - 1), divided by min(n - b, (R - 1)*b). 1 when every code of each run
// occurs once in every other run, 0 when no run shares a code. NA for fewer
// than two runs or run lengths that do not add up to n.
double successionOverlap(int32_t n, const int32_t* codes, const int32_t* runLengths, int32_t G,
                         int32_t* counts, bool countsGiven);

// Orders the codes by succession: order[c] receives code c's position (0
// first). False when the succession graph has a cycle (the order is then
// incomplete) or the run lengths do not add up to n. uniqueChain (when
// given) is set when every two consecutive positions are joined by an edge,
// so that the order is the only one; one code counts as a chain.
[[nodiscard]] bool orderCodesBySuccession(int32_t G, int32_t* order, int32_t n, const int32_t* codes,
                                          const int32_t* runLengths, int32_t* counts, bool countsGiven,
                                          bool* uniqueChain);

}  // namespace tamrix
