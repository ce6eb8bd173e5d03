/*
 * Turns the trace and maximum-eigenvalue statistics of a VAR into a rank-test table, using
 * critical values and p-values read from a table of simulated quantiles. A group arrives as a
 * member list, is wrapped in a temporary VAR and then follows the same route through run as a VAR
 * itself. There rankTestResults solves the model under a given trend code, and each statistic is
 * looked up by test case and by the number of common trends left under its hypothesis. Critical
 * values and p-values are two directions of one interpolation, so both rest on the same sorted
 * quantiles. installJohansenTestEntry has to run before the group entry can reach this code.
 */
#include "estimation/var/johansen_test.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "estimation/var/johansen_engine.h"
#include "data/views/view_entries.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "sets/lists/var_list.h"
#include "output/table/dense_table.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

#include "estimation/var/data/johansen_quantiles.inc"

constexpr int32_t kMostTrends = 12;
constexpr int32_t kCentre = 4;

// The quantiles of one distribution at T (0: the limit).
bool quantiles(int32_t testCase, bool trace, int32_t trends, int32_t sampleSize, double* q) {
  // The surface is indexed directly below, so this check is what keeps the subscripts in bounds.
  // On false, q is left unwritten and both callers return NA.
  if (testCase < 1 || testCase > 5 || trends < 1 || trends > kMostTrends) return false;
  const auto& surface = kJohansenSurface[testCase - 1][trace ? 0 : 1][trends - 1];
  // Each quantile is a limit plus a slope in 1/T. With T = 400 the slope row is weighted by
  // 0.0025; with T = 0 it drops out and the limit remains.
  const double inv = sampleSize > 0 ? 1.0 / sampleSize : 0.0;
  for (int32_t i = 0; i < kJohansenLevelCount; ++i) q[i] = surface[0][i] + surface[1][i] * inv;
  // Sampling noise may leave neighbouring quantiles out of order.
  for (int32_t i = 1; i < kJohansenLevelCount; ++i) q[i] = std::max(q[i], q[i - 1]);
  return true;
}

// Linear interpolation of y in x over increasing x, carried on at the ends.
double interpolate(const double* x, const double* y, int32_t count, double at) {
  // The pair (i - 1, i) is the segment used, and i stays within 1 to count - 1, so points outside
  // the range extend the first or last segment. With x = 0, 1, 2 and y = 0, 10, 30, at = 3 gives
  // 10 + 20 * 2 = 50, and at = -1 gives -10.
  int32_t i = 1;
  while (i < count - 1 && at > x[i]) ++i;
  const double dx = x[i] - x[i - 1];
  // Equal x values can occur because quantiles lifts an out-of-order value to its neighbour.
  // Returning the upper y avoids a division by zero.
  if (!(dx > 0.0)) return y[i];
  return y[i - 1] + (y[i] - y[i - 1]) * (at - x[i - 1]) / dx;
}

using vartest::put;
using vartest::putNumber;

// Trend code of a test case: 1 A (3), 2 B (4), 3 C (0), 4 D (1), 5 E (2).
int32_t trendCodeOf(int32_t testCase) {
  // Indexed without a range check, so testCase must be 1 to 5. johansenTrendCode makes that check
  // for outside callers, and run produces no other values.
  static const int32_t kCodes[] = {3, 4, 0, 1, 2};
  return kCodes[testCase - 1];
}

const char* caseText(int32_t testCase) {
  static const char* const kTexts[] = {
      "Trend assumption: No deterministic terms",
      "Trend assumption: Intercept in the cointegrating equations only",
      "Trend assumption: Intercept in the cointegrating equations and the VAR",
      "Trend assumption: Intercept and trend in the cointegrating equations, intercept in the VAR",
      "Trend assumption: Intercept and trend in the cointegrating equations and the VAR"};
  return kTexts[testCase - 1];
}

std::string hypothesis(int32_t r) { return r == 0 ? "None" : "At most " + std::to_string(r); }

std::string levelText(double size) {
  char buffer[32];
  formatCNumber(buffer, sizeof buffer, "%g", size);
  return buffer;
}

// The group's test: a VAR of its members that is never placed in the page.
viewObject* groupCointegration(const ViewEntryCall& call) {
  auto* group = dynamic_cast<var_list*>(call.object);
  if (group == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  VAR temporary;
  std::string names;
  for (int32_t i = 0; i < group->count(); ++i) names += (i > 0 ? " " : "") + std::string(group->labelOrText(i).view());
  temporary.endogText = names;
  temporary.exogText.clear();
  std::string text = call.arguments != nullptr ? std::string(call.arguments->view()) : std::string();
  // Text before the @ gives the lags and text after it the exogenous terms: "1 2 @ c" yields lags
  // "1 2", once trimmed, and exogenous text " c".
  if (const size_t at = text.find('@'); at != std::string::npos) {
    temporary.exogText = text.substr(at + 1);
    text = text.substr(0, at);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  // With no lag text given, the temporary VAR keeps the lags it was constructed with.
  if (!text.empty()) temporary.lagText = text;
  std::vector<int32_t> lags;
  // Parsed here just to stop on a malformed lag list before any estimation; the parsed numbers
  // themselves are not passed on.
  if (!parseLagPairs(temporary.lagText, lags)) return nullptr;
  return JohansenTest::run(temporary, call.options);
}

}  // namespace

// Returns -1 for a test case outside 1 to 5.
int32_t johansenTrendCode(int32_t testCase) { return testCase >= 1 && testCase <= 5 ? trendCodeOf(testCase) : -1; }

void installJohansenTestEntry() { (void)installViewEntry(ViewEntry::kGroupCointegration, groupCointegration); }

// The level is an upper-tail size, so 0.05 looks up the 0.95 quantile. Omitting a sample size or
// passing 0 gives the asymptotic value where the surface is read.
double johansenCriticalValue(int32_t testCase, bool trace, int32_t trends, double level, int32_t sampleSize) {
  double q[kJohansenLevelCount];
  const double p = 1.0 - level;
  // Levels beyond the tabulated ones give NA instead of an extrapolated value. The negated form
  // sends a NaN level the same way.
  if (!(p >= kJohansenLevels[0] && p <= kJohansenLevels[kJohansenLevelCount - 1])) return NA;
  if (!quantiles(testCase, trace, trends, sampleSize, q)) return NA;
  // Interpolation runs against normal quantiles instead of raw probabilities, because quantiles
  // change very unevenly with probability in the tails.
  double z[kJohansenLevelCount];
  for (int32_t i = 0; i < kJohansenLevelCount; ++i) z[i] = normalQuantile(kJohansenLevels[i]);
  return interpolate(z, q, kJohansenLevelCount, normalQuantile(p));
}

// The inverse lookup of johansenCriticalValue, with the axes swapped and T fixed at the limit.
// Unlike there, a statistic beyond the table still gets a probability, by extending the end
// segment.
double johansenPValue(int32_t testCase, bool trace, int32_t trends, double statistic) {
  double q[kJohansenLevelCount];
  if (isNA(statistic) || !quantiles(testCase, trace, trends, 0, q)) return NA;
  double z[kJohansenLevelCount];
  for (int32_t i = 0; i < kJohansenLevelCount; ++i) z[i] = normalQuantile(kJohansenLevels[i]);
  // The normal quantile of the distribution function, linear between the
  // simulated quantiles and carried on past them.
  const double at = interpolate(q, z, kJohansenLevelCount, statistic);
  // The upper tail is returned, so a large statistic gives a small probability, which run compares
  // with the test size.
  return normalCdf(at, 1);
}

bool JohansenTest::rankTestResults(VAR& var, int32_t trendCode, std::vector<JohansenRankRow>& rows, int32_t& T) {
  rows.clear();
  if (threadErrorPending()) return false;
  // The caller's VAR is borrowed for the solve, so both fields are saved here and put back before
  // the success check; a failed solve therefore leaves them as they were too.
  const int32_t savedKind = var.kind;
  const int32_t savedTrend = var.trendCase;
  var.trendCase = trendCode;
  JohansenSolution solution;
  bool done = false;
  {
    // The inner block destroys the work object before the VAR's fields are restored.
    VARWork work(var);
    done = work.ok() && work.solveForTest(solution);
    T = static_cast<int32_t>(work.observations.size());
  }
  var.kind = savedKind;
  var.trendCase = savedTrend;
  if (!done) return false;
  for (size_t r = 0; r < solution.trace.size(); ++r) {
    JohansenRankRow row;
    // Row r belongs to the hypothesis of at most r relations. The trace list sets the row count,
    // and a row without a matching eigenvalue shows NA.
    row.eigenvalue = r < solution.eigenvalues.size() ? solution.eigenvalues[r] : NA;
    row.trace = solution.trace[r];
    row.maxEigen = solution.maxEigen[r];
    rows.push_back(row);
  }
  return true;
}

Table* JohansenTest::run(VAR& var, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  int32_t testCase = 3;
  bool all = false;
  bool osterwald = false;
  double size = 0.05;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(option.view());
    // A to E become 1 to 5, so C is 3, the default. Options are read in order, a later case or
    // size replaces an earlier one, and unrecognised text is ignored.
    if (o.size() == 1 && o[0] >= 'A' && o[0] <= 'E') testCase = o[0] - 'A' + 1;
    else if (o == "S") all = true;
    else if (o == "O") osterwald = true;
    else if (!o.empty() && (std::isdigit(static_cast<unsigned char>(o[0])) || o[0] == '.')) size = scanCNumber(o.c_str());
  }
  // Written as a negation so that a NaN size is refused as well.
  if (!(size > 0.0 && size < 0.5)) {
    threadErrorSetWithTexts(errorcode::kMessageText, vstring("The test size must lie between 0 and 0.5."),
                            vstring());
    return nullptr;
  }
  // Held by a unique_ptr so that the early returns free the table; release hands ownership to the
  // caller at the end.
  auto table = std::make_unique<DenseTable>();
  const int32_t n = var.eqCount > 0 ? var.eqCount : 1;
  table->constructSized(6, 4 * n + 40, 120, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 150);
  table->setTitle(vstring("Johansen Cointegration Test"));
  int32_t R = 0;
  put(*table, 0, R++, std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
  std::vector<JohansenRankRow> rows;
  int32_t T = 0;

  if (all) {
    // The number of relations each test picks, for every case.
    put(*table, 0, R, "Series: " + var.endogText);
    ++R;
    put(*table, 0, R++, "Lags interval (in first differences): " + describeLagPairs(var.lagText));
    put(*table, 0, R++, "Selected (" + levelText(size) + " level) number of cointegrating relations by test case");
    table->showRow(R++);
    put(*table, 0, R, "Test case:");
    for (int32_t c = 1; c <= 5; ++c) put(*table, c, R, std::string(1, static_cast<char>('A' + c - 1)), 2);
    ++R;
    table->showRow(R++);
    for (int32_t c = 1; c <= 5; ++c) {
      // The model is solved anew for each case because the trend terms change the statistics. One
      // failure abandons the whole table.
      if (!rankTestResults(var, trendCodeOf(c), rows, T)) return nullptr;
      const auto k = static_cast<int32_t>(rows.size());
      for (int32_t s = 0; s < 2; ++s) {
        int32_t chosen = 0;
        // Ranks are tested upwards from 0 and the first one not rejected is chosen. With three
        // series and p-values 0.01 then 0.20, the choice is 1; if all are rejected it is k.
        while (chosen < k) {
          const double stat = s == 0 ? rows[static_cast<size_t>(chosen)].trace : rows[static_cast<size_t>(chosen)].maxEigen;
          const bool reject = osterwald
                                  ? stat > johansenCriticalValue(c, s == 0, k - chosen, size, 400)
                                  : johansenPValue(c, s == 0, k - chosen, stat) < size;
          if (!reject) break;
          ++chosen;
        }
        // The trace result goes on row R and the maximum-eigenvalue result on R + 1, one column
        // per case, so R moves on after the loop over cases.
        put(*table, 0, R + s, s == 0 ? "Trace" : "Max-Eig");
        putNumber(*table, c, R + s, chosen, 0.0);
      }
    }
    R += 2;
    table->showRow(R++);
    put(*table, 0, R++,
        osterwald ? "Critical values of 400 observations (our own simulation)"
                  : "Critical values from our own simulation of the asymptotic distributions");
    table->hideRowsFrom(R);
    return table.release();
  }

  if (!rankTestResults(var, trendCodeOf(testCase), rows, T)) return nullptr;
  const auto k = static_cast<int32_t>(rows.size());
  put(*table, 0, R++, "Included observations: " + std::to_string(T) + " after adjustments");
  put(*table, 0, R++, caseText(testCase));
  put(*table, 0, R++, "Series: " + var.endogText);
  put(*table, 0, R++, "Lags interval (in first differences): " + describeLagPairs(var.lagText));
  for (int32_t s = 0; s < 2; ++s) {
    const bool trace = s == 0;
    ++R;
    put(*table, 0, R++, trace ? "Unrestricted Cointegration Rank Test (Trace)"
                              : "Unrestricted Cointegration Rank Test (Maximum Eigenvalue)");
    table->showRow(R++);
    put(*table, 0, R, "Hypothesized");
    put(*table, 2, R, trace ? "Trace" : "Max-Eigen", 2);
    put(*table, 3, R, osterwald ? "5 Percent" : levelText(size), 2);
    put(*table, 4, R, osterwald ? "1 Percent" : "", 2);
    ++R;
    put(*table, 0, R, "No. of CE(s)");
    put(*table, 1, R, "Eigenvalue", 2);
    put(*table, 2, R, "Statistic", 2);
    put(*table, 3, R, "Critical Value", 2);
    put(*table, 4, R, osterwald ? "Critical Value" : "Prob.**", 2);
    ++R;
    table->showRow(R++);
    // -1 means that no hypothesis has survived yet. All rows are still printed, so a later row may
    // carry a star without changing the rank already chosen.
    int32_t chosen = -1;
    for (int32_t r = 0; r < k; ++r) {
      const JohansenRankRow& row = rows[static_cast<size_t>(r)];
      const double stat = trace ? row.trace : row.maxEigen;
      // Under rank r there are k - r common trends, which selects the distribution: with k = 3,
      // row 1 uses the one for 2 trends.
      const int32_t trends = k - r;
      // With the O option the two columns are fixed at the 0.05 and 0.01 levels for 400
      // observations, and the star follows the first. Otherwise they hold the asymptotic critical
      // value at the chosen size and the p-value, and the star follows the p-value.
      const double critical = osterwald ? johansenCriticalValue(testCase, trace, trends, 0.05, 400)
                                        : johansenCriticalValue(testCase, trace, trends, size);
      const double last = osterwald ? johansenCriticalValue(testCase, trace, trends, 0.01, 400)
                                    : johansenPValue(testCase, trace, trends, stat);
      const bool reject = osterwald ? stat > critical : last < size;
      if (!reject && chosen < 0) chosen = r;
      put(*table, 0, R, hypothesis(r) + (reject ? " *" : ""));
      putNumber(*table, 1, R, row.eigenvalue, 9.6);
      putNumber(*table, 2, R, stat, 9.6);
      // Our simulated distributions hold the critical values to about 1.5
      // per cent, the probabilities to about 0.01.
      putNumber(*table, 3, R, critical, -5);
      putNumber(*table, 4, R, last, osterwald ? -5 : 9.2);
      ++R;
    }
    // Every rank below k was rejected, so the system counts as having full rank.
    if (chosen < 0) chosen = k;
    table->showRow(R++);
    const std::string testName = trace ? "Trace" : "Max-eigenvalue";
    const std::string level = osterwald ? "0.05" : levelText(size);
    put(*table, 0, R++,
        chosen == 0 ? " " + testName + " test indicates no cointegration at the " + level + " level"
                    : " " + testName + " test indicates " + std::to_string(chosen) + " cointegrating eqn(s) at the " +
                          level + " level");
    put(*table, 0, R++, " * denotes rejection of the hypothesis at the " + level + " level");
    if (!osterwald) put(*table, 0, R++, " **p-values from our own simulation of the asymptotic distributions");
  }
  // The table was built with a fixed number of rows; those from the cursor on are hidden.
  table->hideRowsFrom(R);
  return table.release();
}

}  // namespace tamrix
