#pragma once
// The published constants of the EDF tests with estimated parameters, kept
// as data in edf_tables.cpp: the probability formulas of the modified
// statistics of the exponential and normal distributions, and the
// upper-tail critical values of the extreme value, logistic, normal and
// gamma distributions. Statistics are numbered by their rows of the EDF
// record: 5 W2, 6 U2, 7 A2. Masks are the classes' own estimated masks.
//
// The sources: Stephens (1974, 1976, 1977, 1979) and D'Agostino and
// Stephens, "Goodness-of-Fit Techniques" (1986), chapter 4. The critical
// values are checked against points simulated with maximum-likelihood
// estimates by stats/tests/data/make_edf_critical_reference.py.

#include <cstdint>
#include <span>

namespace tamrix {

struct EdfResult;

namespace edftables {

// A probability formula: three break points b1 < b2 < b3, then four
// coefficient triples (c0, c1, c2) for x < b1, b1 <= x < b2, b2 <= x < b3
// and x >= b3. The probability is 1 - exp(c0 + c1 x + c2 x^2) on the first
// two intervals and exp(c0 + c1 x + c2 x^2) on the last two.
inline constexpr int32_t kFormulaLength = 15;

// The 15 coefficients for statistic 5, 6 or 7; null for another.
const double* exponentialFormula(int32_t statistic);
const double* normalFormula(int32_t statistic);

// Critical values of one statistic: levels[i] is the upper-tail
// probability at which the statistic exceeds values[i]. Levels fall and
// values rise along a table. Both empty when there is no table.
struct CriticalValues {
  std::span<const double> levels;
  std::span<const double> values;
};

// Extreme value distributions (minimum and maximum alike), masks 2 and 3.
CriticalValues extremeCriticalValues(int32_t mask, int32_t statistic);
// Logistic distribution, masks 1 to 3.
CriticalValues logisticCriticalValues(int32_t mask, int32_t statistic);
// Normal distribution, masks 1 and 2 (mask 3 uses the formulas).
CriticalValues normalCriticalValues(int32_t mask, int32_t statistic);

// Gamma distribution, masks 1 (scale estimated), 2 (shape estimated) and 3
// (both): one row of critical values per shape break point 1, 2, 3, 4, 5,
// 6, 8, 10, 12, 15, 20 and a last row for an infinite shape.
inline constexpr int32_t kGammaShapeRows = 12;
// The finite break points, rows 0 to 10.
std::span<const double> gammaShapeBreaks();
std::span<const double> gammaLevels(int32_t mask);
// Row `row` (0 to 11) of the table of the mask and statistic; empty for a
// mask, statistic or row outside the tables.
std::span<const double> gammaCriticalRow(int32_t mask, int32_t statistic, int32_t row);

// The bounds of the probability of a statistic x from critical values, in
// the row's columns 3 (upper) and 4 (lower), with its bounded flag set: the
// upper bound is the smallest level whose critical value is at most x (1
// when x is below every one), the lower bound the largest level whose
// critical value is at least x (0 when x is above every one). An NA x is
// bounded by 1 and 0.
void writeTableBounds(EdfResult& result, int32_t row, double x, const CriticalValues& table);

}  // namespace edftables
}  // namespace tamrix
