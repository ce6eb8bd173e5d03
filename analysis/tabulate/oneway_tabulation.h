#pragma once
// The one-way tabulation of a series ("ONEWAY", "TABULATE", "FREQ"): how
// many observations of the sample fall into each category of its values,
// with percentages and cumulative figures.

#include <span>
#include <vector>

namespace tamrix {

class DenseTable;
class series;
class vstring;

// Cumulative counts of k categories with their total last (k + 1 entries):
// running sums, the last entry the total itself; and the same as percents
// of the total, NA everywhere when the total is not positive.
std::vector<double> cumulativeCounts(std::span<const int32_t> countsWithTotal);
std::vector<double> cumulativePercents(std::span<const double> cumulative);

// The table, or null with the error pending.
DenseTable* tabulateOneWay(series& s, std::span<const vstring> options);

// Installs the series entry of the view.
void registerOneWayTabulationEntry();

}  // namespace tamrix
