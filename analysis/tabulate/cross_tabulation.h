#pragma once
// The cross tabulation of a group ("XTAB", "CROSSTAB", "FREQ"): counts,
// expected counts and percentages of every combination of the members'
// categories, with chi-square tests of independence and, for two members,
// measures of association.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class DenseTable;
class series_list;
class vstring;

// The tests of one table: observed counts O and expected counts E cell by
// cell, the degrees of freedom and the smallest number of non-empty
// categories m among its dimensions.
struct XTabTests {
  double pearson = 0;
  double likelihoodRatio = 0;
  int32_t total = 0;
  int32_t df = 0;
  int32_t positiveCells = 0;
  int32_t lowCells = 0;
  int32_t smallestCategories = 0;

  double phi() const;
  double cramersV() const;
  double contingency() const;
  // "Note: " or "WARNING: " (above 30% of the cells) and the share of cells
  // with an expected count below 5; empty when there is none.
  std::string lowExpectedNote() const;
};

[[nodiscard]] XTabTests tableTests(std::span<const int32_t> observed, std::span<const double> expected,
                                   std::span<const int32_t> nonEmptyCategories);

// The table, or null with the error pending; a group of one member gives
// its one-way tabulation.
DenseTable* crossTabulate(series_list& group, std::span<const vstring> options);

// Installs the group entry of the view.
void registerCrossTabulationEntry();

}  // namespace tamrix
