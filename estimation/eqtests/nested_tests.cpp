/*
 * Compares two nested equations by an F statistic and a likelihood ratio and lays the results out
 * as a table. compareNestedEquations obtains the numbers from nestedModelTestStatistics, which
 * reads both equations' stored statistics, and then appends a warning for each fit whose header
 * lines say it stopped early. Failures travel as a pending thread error together with a false or
 * null result, while a statistic that cannot be formed is just NA. The argument order matters: the
 * unrestricted equation comes first.
 */
#include "estimation/eqtests/nested_tests.h"

#include <utility>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// Dereferences the estimates unchecked, so callers must first make sure the equation has them.
double statisticOf(const Equation& eq, int32_t key) { return eq.estimates()->statistics().getValue(key); }

double secondStageSsr(const Equation& eq) {
  const double ssr2 = statisticOf(eq, summarystat::kSecondStageSsr);
  // The fallback depends on whether the statistic is present, not on its value: one stored as NA
  // is returned as NA and not replaced by the ordinary sum.
  if (eq.estimates()->statistics().indexOf(summarystat::kSecondStageSsr) >= 0) return ssr2;
  return statisticOf(eq, summarystat::kSsr);
}

// The column comes before the row, here and in the number helper below.
void putNestedText(DenseTable& t, int32_t c, int32_t r, const char* text, uint32_t justification) {
  t.isValidCell(c, r, false);
  t.setText(c, r, vstring(text), justification);
}

void putNestedNumber(DenseTable& t, int32_t c, int32_t r, double x, double format) {
  t.isValidCell(c, r, false);
  t.setNumberJustified(c, r, x, format, 2);
}

// The closing line of a fit whose iterations stopped short; empty for one
// that converged or did not iterate.
std::string stoppedShortLine(const Equation& equation) {
  const EqEstimates* estimates = equation.estimates();
  if (estimates == nullptr) return {};
  // The scan starts after the reserved header lines and returns the first match, in full, so that
  // the note can quote it.
  for (int32_t i = EqEstimates::kReservedHeaderLines; i < estimates->lineCount(); ++i) {
    const std::string& line = estimates->headerLine(i);
    if (line.starts_with("Convergence not achieved") || line.starts_with("Failure to improve")) return line;
  }
  return {};
}

}  // namespace

std::vector<std::string> convergenceNotes(const Equation& unrestricted, const Equation& restricted) {
  std::vector<std::string> notes;
  for (const auto& [fit, name] : {std::pair{&unrestricted, "unrestricted"}, std::pair{&restricted, "restricted"}}) {
    const std::string line = stoppedShortLine(*fit);
    if (!line.empty()) notes.push_back(std::string("WARNING: the ") + name + " fit did not converge (" + line + ")");
  }
  return notes;
}

bool nestedModelTestStatistics(const Equation& unrestricted, const Equation& restricted, double& f,
                               double& lr, int32_t& p, int64_t& q) {
  // The outputs are set before any early return, so callers never read stale values after a
  // failure.
  f = lr = NA;
  p = q = 0;
  if (threadErrorPending()) return false;
  if (unrestricted.estimates() == nullptr || restricted.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  const double n = statisticOf(unrestricted, summarystat::kObservations);
  // The test compares the observation counts of the two fits.
  if (n != statisticOf(restricted, summarystat::kObservations)) {
    threadErrorSet(errorcode::kDifferentSamples);
    return false;
  }
  const double ku = statisticOf(unrestricted, summarystat::kCoefficientCount);
  // p is the number of restrictions and q the residual degrees of freedom of the larger equation:
  // 100 observations with 5 against 3 coefficients give p = 2 and q = 95.
  p = static_cast<int32_t>(ku - statisticOf(restricted, summarystat::kCoefficientCount));
  // The weighted count of frequency weights may pass any 32-bit integer.
  q = static_cast<int64_t>(n - ku);
  const double ssr2r = secondStageSsr(restricted);
  const double ssr2u = secondStageSsr(unrestricted);
  const double ssru = statisticOf(unrestricted, summarystat::kSsr);
  // The numerator uses second-stage sums but the denominator the ordinary one; without a second
  // stage this is the usual F. With p = 2, q = 95, sums of 120 and 100 above and 95 below, f = (20
  // / 2) / (95 / 95) = 10. Zero p, q or ssru leaves it NA.
  if (!isNA(ssr2r) && !isNA(ssr2u) && !isNA(ssru) && p != 0 && q != 0 && ssru != 0.0)
    f = ((ssr2r - ssr2u) / p) / (ssru / static_cast<double>(q));
  const double llu = statisticOf(unrestricted, summarystat::kLogLikelihood);
  const double llr = statisticOf(restricted, summarystat::kLogLikelihood);
  // Independent of the F: either statistic can be NA while the other is reported, and the function
  // still returns true. Log likelihoods of -120 and -125 give 10.
  if (!isNA(llu) && !isNA(llr)) lr = 2.0 * (llu - llr);
  return true;
}

std::unique_ptr<DenseTable> compareNestedEquations(const Equation& larger, const Equation& smaller,
                                                   const std::string& title) {
  if (threadErrorPending()) return nullptr;
  double f = NA;
  double lr = NA;
  int32_t p = 0;
  int64_t q = 0;
  if (!nestedModelTestStatistics(larger, smaller, f, lr, p, q)) return nullptr;
  auto table = std::make_unique<DenseTable>();
  table->constructSized(5, 6, 110, false);
  table->setColumnWidth(0, 190);
  int32_t r = 0;
  if (!title.empty()) {
    table->isValidCell(0, r, false);
    table->setText(0, r++, vstring(title.c_str()), 0);
  }
  table->isValidCell(0, r, false);
  table->showRow(r++);
  putNestedText(*table, 0, r, "F-statistic", 0);
  putNestedNumber(*table, 1, r, f, -9.0);
  putNestedText(*table, 2, r, "    Prob. F", 0);
  table->isValidCell(3, r, false);
  table->setText(3, r, vstring(("(" + std::to_string(p) + "," + std::to_string(q) + ")").c_str()), 2);
  // The row advances with its last cell. The NA guard also keeps zero degrees of freedom out of
  // the distribution call, since f stays NA when p or q is 0.
  putNestedNumber(*table, 4, r++, isNA(f) ? NA : fDistUpperTail(f, p, static_cast<double>(q)), 6.4);
  putNestedText(*table, 0, r, "Log likelihood ratio", 0);
  putNestedNumber(*table, 1, r, lr, -9.0);
  putNestedText(*table, 2, r, "    Prob. Chi-Square", 0);
  putNestedNumber(*table, 3, r, p, 9.0);
  putNestedNumber(*table, 4, r++, isNA(lr) ? NA : chiSquareUpperTail(lr, p), 6.4);
  for (const std::string& note : convergenceNotes(larger, smaller)) putNestedText(*table, 0, r++, note.c_str(), 0);
  table->isValidCell(0, r, false);
  table->showRow(r);
  // An error raised while the table was being filled discards it, so a caller gets either a
  // complete table or null.
  if (threadErrorPending()) return nullptr;
  return table;
}

}  // namespace tamrix
