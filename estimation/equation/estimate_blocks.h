#pragma once
// The blocks every estimation output is made of: cells written with the
// justifications and number formats of the equation's table, the
// coefficient heading and rows (value, standard error, z- or t-statistic and
// its two-sided probability), the statistics two to a row, and the rule
// rows between blocks. The equation's output builds on them; so do the
// estimation objects without a dependent variable of their own (the
// likelihood and state-space objects), whose coefficient and statistics
// blocks are written whole from a CoefficientResults.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class SummaryStatList;
class Table;
struct CoefficientResults;

namespace blockformat {
inline constexpr int32_t kLeft = 0;
inline constexpr int32_t kRight = 2;
inline constexpr int32_t kCentre = 4;
inline constexpr int32_t kRuleBelow = 16;
inline constexpr double kNineCharacters = -9.0;
inline constexpr double kEightCharacters = -8.0;
inline constexpr double kFourDecimals = 6.4;
inline constexpr double kSixDecimals = 9.6;
inline constexpr double kNoDecimals = 9.0;
}  // namespace blockformat

// Every write first grows the table to its cell, so that an output longer
// than the capacity it was made with loses no row.
void writeCellText(Table& table, int32_t column, int32_t row, std::string_view text, int32_t justification);
// A text that keeps the justification of an empty cell (centred).
void writeCellDefaultText(Table& table, int32_t column, int32_t row, std::string_view text);
void writeCellNumber(Table& table, int32_t column, int32_t row, double value, double format, int32_t justification);
// The text wrapped over the width of the table from the counter's row; the
// counter advances by one.
void writeWrappedRow(Table& table, int32_t& counter, std::string_view text);
// A rule row at the counter.
void writeSeparatorRow(Table& table, int32_t& counter);
// A title over columns 1 and 2 (merged) and the rule under it.
void writeBlockTitle(Table& table, int32_t& counter, std::string_view title);

// Widens column 0 to fit a name of 15 characters or more, to at most 350.
void widenFirstColumnFor(Table& table, std::string_view text);
// The standard error of a variance, NA when the variance is NA or negative.
double standardErrorOfVariance(double variance);

// The heading of the coefficient columns on the counter's row ("z-Statistic"
// when the statistics are asymptotically normal, else "t-Statistic"; the
// probability heading as given) and the rule under it. p is 1 in the
// six-column layout (a spacer before the standard errors), else 0.
void writeCoefficientHeading(Table& table, int32_t& counter, std::string_view header, bool normal,
                             std::string_view probabilityHeader, int32_t p);
// One coefficient's value and standard error on the row, with the statistic
// b / se and its two-sided probability under the standard normal or
// Student's t with df degrees of freedom. A standard error that is not
// positive has no statistic and the probability of a point mass.
void writeCoefficientValues(Table& table, int32_t row, double value, double standardError, bool normal, double df,
                            int32_t p, int32_t justification);

// A statistic as the block shows it: its label, value and number format.
struct StatisticCell {
  std::string label;
  double value = 0.0;
  double format = 0.0;
};
// The entries of the list that its display rules show (key 17 only with
// keepSecondStage), in their stored order.
std::vector<StatisticCell> shownStatistics(const SummaryStatList& list, bool keepSecondStage);
// The statistics two to a row: the first's label in column 0 and value in
// column 1, the second's label in column 2 (after four blanks; column 3
// without them in the six-column layout) and value in the last column.
void writeStatisticPairs(Table& table, int32_t& counter, std::span<const StatisticCell> statistics, int32_t p);

// The statistics of a maximum-likelihood estimate, in the order the block
// pairs them: log likelihood and Akaike, average log likelihood and
// Schwarz, the number of coefficients and Hannan-Quinn.
std::vector<StatisticCell> likelihoodStatisticCells(const SummaryStatList& list);
// The coefficient block of the results (z-statistics, as maximum-likelihood
// estimates have) over five columns, the rule, the statistics in pairs and
// the closing rule, from the counter's row.
void writeEstimateBlocks(Table& table, int32_t& counter, const CoefficientResults& results,
                         std::span<const StatisticCell> statistics);

}  // namespace tamrix
