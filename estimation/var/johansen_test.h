#pragma once
// Johansen's cointegration rank test: the trace and maximum-eigenvalue
// statistics of a VAR's variables for one trend case or all five, with
// critical values and p-values from the simulated response surfaces of
// data/johansen_quantiles.inc (data/simulate_johansen_quantiles.py).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class Table;
class VAR;

// Test cases 1..5 (A..E); trends is the number of common trends n - r (1..12).
// The critical value at the upper-tail level (0.10, 0.05, 0.01, ...) of the
// asymptotic distribution, or with sampleSize > 0 of the T-observation
// discretisation; NA past 12 trends or outside the simulated levels.
double johansenCriticalValue(int32_t testCase, bool trace, int32_t trends, double level, int32_t sampleSize = 0);
// The VAR's trend code of test case 1..5, as rankTestResults takes it.
int32_t johansenTrendCode(int32_t testCase);
// The asymptotic upper-tail p-value of a statistic; NA past 12 trends.
double johansenPValue(int32_t testCase, bool trace, int32_t trends, double statistic);

struct JohansenRankRow {
  double eigenvalue = 0.0;
  double trace = 0.0;
  double maxEigen = 0.0;
};

class JohansenTest {
 public:
  // The test view of a VAR: options a case letter A..E (C by default) or S
  // for all five, a size (0.05 by default) given as a number, O for the
  // 5 and 1 per cent critical values of 400 observations in place of the
  // asymptotic ones and p-values. Lags and exogenous variables are the
  // VAR's (its lag pairs taken as lags of the differences).
  static Table* run(VAR& var, std::span<const vstring> options);
  // The eigenvalues and statistics for the hypotheses r = 0 .. n-1 of one
  // trend code; false with the error pending.
  static bool rankTestResults(VAR& var, int32_t trendCode, std::vector<JohansenRankRow>& rows, int32_t& T);
};

// Installs the group form of the test in the view-entry table.
void installJohansenTestEntry();

}  // namespace tamrix
