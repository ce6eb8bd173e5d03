// The VAR's estimation output, views, procedures and @-members.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "estimation/var/johansen_test.h"
#include "estimation/var/svar.h"
#include "estimation/var/var_analysis_dialogs.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "lang/solve/system_views.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/keywords/estimation_member_codes.h"
#include "objects/keywords/keyword_record.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/keywords/var_codes.h"
#include "objects/object_header.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/text/text_object.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {


using vartest::digits;
using vartest::put;
using vartest::putNumber;

// The row is taken by value, so the caller moves its own cursor: rule(table, R++) uses up the row,
// while rule(table, R + 1) leaves R to be advanced by hand.
void rule(Table& table, int32_t r) {
  table.isValidCell(0, r, false);
  table.showRow(r);
}

// The determinant of a small symmetric matrix, from its LU factors; 0 when
// it is singular.
double determinant(std::vector<double> a, int32_t n) {
  // The determinant of an empty matrix is 1, the empty product, and the factorization is not asked
  // to handle zero rows.
  if (n == 0) return 1.0;
  // The result comes back as a mantissa and a power of two, so a long product of pivots need not
  // fit a double on the way. A mantissa of 0.75 with exponent 3 gives 0.75 * 8 = 6. The matrix was
  // passed by value, so factoring in this buffer cannot disturb the caller's covariance.
  double mantissa = 0.0;
  int32_t exponent = 0;
  DblMatrix::overData(a.data(), n, n, n).determinantLU(mantissa, exponent);
  return std::ldexp(mantissa, exponent);
}

// Takes over the value. The reset comes first because it would otherwise wipe what is stored here,
// and valid is set last to mark a finished result.
void setObject(MemberValue& result, std::unique_ptr<object> value) {
  result.reset();
  result.value = std::move(value);
  result.valid = true;
}

// Copies a column-major vector into a new matrix; values must hold at least rows * columns
// numbers. Note the Matrix constructor and elementAddress take the column before the row, the
// reverse of this function's own parameters.
std::unique_ptr<Matrix> matrixOf(const std::vector<double>& values, int32_t rows, int32_t columns) {
  auto m = std::make_unique<Matrix>(columns, rows, true);
  for (int32_t c = 0; c < columns; ++c) {
    // With rows = 3, column 1 and row 2 read values[1 * 3 + 2], the sixth number.
    for (int32_t r = 0; r < rows; ++r) *m->elementAddress(c, r) = values[static_cast<size_t>(c) * rows + r];
  }
  return m;
}

// The whole numbers of a member's argument list, "2" or "1, 3".
std::vector<int32_t> indexArguments(const vstring& arguments, bool& ok) {
  // Blank parts are skipped rather than counted, so "1,,3" gives {1, 3} with ok still true, and an
  // empty list gives an empty vector.
  std::vector<int32_t> out;
  ok = true;
  std::string text(arguments.view());
  size_t start = 0;
  // The test is <= so that the part after the last comma still gets its pass. When no comma is
  // left, start becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string part = trimmedText(text.substr(start, comma - start), BlankSet::kSpaceTab);
    if (!part.empty()) {
      const char* end = nullptr;
      const double v = scanCNumber(part.c_str(), &end);
      // Trailing characters and fractions clear ok, but the loop goes on and still stores the
      // truncated number: "1.5" leaves {1} with ok false. Callers must therefore test ok as well
      // as the size.
      if (end == nullptr || *end != '\0' || v != std::floor(v)) ok = false;
      out.push_back(static_cast<int32_t>(v));
    }
    start = comma + 1;
  }
  return out;
}

}  // namespace

// Computes one single-equation statistic from three stored sums, without going back to the data.
// The equation e counts from 0, and an unestimated object, an equation out of range or an
// unhandled key gives NA rather than an error.
double VAR::equationStatistic(int32_t key, int32_t e) const {
  if (!isEstimated || e < 0 || e >= eqCount) return NA;
  const double T = obsCount;
  const double k = coefsPerEq;
  // eqSums holds three numbers per equation: the sum of y, the sum of y squared and the residual
  // sum of squares. Equation 2 therefore starts at index 6.
  const double sy = eqSums[static_cast<size_t>(e) * 3];
  const double syy = eqSums[static_cast<size_t>(e) * 3 + 1];
  const double ssr = eqSums[static_cast<size_t>(e) * 3 + 2];
  const double mean = sy / T;
  // The total sum of squares about the mean. With T = 10, sy = 20, syy = 50 and ssr = 2, the mean
  // is 2 and tss is 50 - 40 = 10, so R-squared is 0.8. With k = 2, s2 is 2 / 8 = 0.25 and the
  // standard error 0.5.
  const double tss = syy - mean * sy;
  const double s2 = ssr / (T - k);
  // As the residual sum goes to zero its logarithm runs off to minus infinity, so a near-perfect
  // fit is given no likelihood. The information criteria test the same flag, so that they do no
  // arithmetic on NA.
  const bool hasLikelihood = !(ssr < 1e-22);
  // The Gaussian log likelihood at its maximum, where the error variance is ssr / T and not the
  // degrees-of-freedom version s2.
  const double logl = hasLikelihood ? -(T / 2.0) * (1.0 + kLogTwoPi + std::log(ssr / T)) : NA;
  switch (key) {
    case summarystat::kRSquared: return 1.0 - ssr / tss;
    case summarystat::kAdjustedRSquared: return 1.0 - s2 / (tss / (T - 1.0));
    case summarystat::kSsr: return ssr;
    case summarystat::kStandardError: return std::sqrt(s2);
    // With a single coefficient there is nothing to test and k - 1 would be a zero divisor. For
    // the sums above, with k = 2, F is (8 / 2) * 8 / 1 = 32.
    case summarystat::kFStatistic: return coefsPerEq == 1 ? NA : ((tss - ssr) / ssr) * (T - k) / (k - 1.0);
    case summarystat::kLogLikelihood: return logl;
    // The criteria are expressed per observation. A log likelihood of -50 with T = 100 and k = 3
    // gives 1 + 0.06 = 1.06 here, and 1 + 3 * log(100) / 100, about 1.138, for Schwarz.
    case summarystat::kAic: return hasLikelihood ? -2.0 * logl / T + 2.0 * k / T : NA;
    case summarystat::kSchwarz: return hasLikelihood ? -2.0 * logl / T + k * std::log(T) / T : NA;
    case summarystat::kHannanQuinn:
      return hasLikelihood ? -2.0 * logl / T + 2.0 * k * std::log(std::log(T)) / T : NA;
    case summarystat::kMeanDependent: return mean;
    case summarystat::kSdDependent: return std::sqrt((syy - sy * mean) / (T - 1.0));
    case summarystat::kCoefficientCount: return k;
    case summarystat::kObservations: return T;
    default: return NA;
  }
}

// Keys are plain positions: 0 the determinant of the stored covariance, 1 its maximum likelihood
// version, 2 the log likelihood, then 3 Akaike, 4 Schwarz and 5 Hannan-Quinn. The output table and
// the @-members both read these, so renumbering must change both.
double VAR::systemStatistic(int32_t key) const {
  if (!isEstimated) return NA;
  const int32_t n = eqCount;
  const double T = obsCount;
  const double k = coefsPerEq;
  const double d = determinant(residCov, n);
  // Scaling an n by n matrix by a factor scales its determinant by the factor's nth power. With T
  // = 100, k = 10 and n = 2 the determinant is multiplied by 0.9 squared, 0.81.
  const double dml = d * std::pow((T - k) / T, n);
  // For a VEC the relations add n * rank below, and one more per relation in trend cases 1 and 4.
  // With n = 3, k = 4 and rank 1 that makes 12 + 3 = 15, or 16 in those two cases.
  double parameters = n * k;
  // A determinant that is zero or negative has no usable logarithm. The likelihood stays NA then,
  // and the criteria below repeat the test on dml.
  double logl = dml > 0.0 ? -(T / 2.0) * (n * (1.0 + kLogTwoPi) + std::log(dml)) : NA;
  if (kind == 1 && rank > 0 && cointRows > 0) {
    // The relations' coefficients count too, and the likelihood is the
    // cointegration step's (which restrictions on alpha can lower).
    parameters += n * rank + (trendCase == 1 || trendCase == 4 ? rank : 0);
    // The dml test keeps key 2 in step with the criteria: where they give NA, a stored Johansen
    // likelihood does not replace the NA here.
    if (!isNA(johansen.logLikelihood) && dml > 0.0) logl = johansen.logLikelihood;
  }
  switch (key) {
    case 0: return d;
    case 1: return dml;
    case 2: return logl;
    case 3: return dml > 0.0 ? -2.0 * logl / T + 2.0 * parameters / T : NA;
    case 4: return dml > 0.0 ? -2.0 * logl / T + parameters * std::log(T) / T : NA;
    case 5: return dml > 0.0 ? -2.0 * logl / T + 2.0 * parameters * std::log(std::log(T)) / T : NA;
    default: return NA;
  }
}

// Writes the cointegrating relations and then the error-correction equations. R is both input and
// output: it enters as the first free row and leaves as the row after the closing rule, where the
// caller puts the summary statistics.
void VAR::vecOutputBlock(Table& table, int32_t& R) const {
  const int32_t r = rank;
  const int32_t n = eqCount;
  const int32_t k = coefsPerEq;
  std::vector<std::string> levels;
  {
    // Splits the endogenous text at spaces; runs of spaces yield no empty names. The names and the
    // trend case together decide the row labels of the relations.
    std::string_view text = endogText;
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && text[i] == ' ') ++i;
      const size_t start = i;
      while (i < text.size() && text[i] != ' ') ++i;
      if (i > start) levels.emplace_back(text.substr(start, i - start));
    }
  }
  const std::vector<std::string> rowNames = vecRelationTerms(levels, trendCase);
  if (restrictCoint && cointText != nullptr) {
    put(table, 0, R++, "Cointegration Restrictions: ");
    // The text is copied by its length, not up to a terminator. The lower bound of 0 keeps a
    // negative length from turning into an enormous size_t.
    std::string text(cointText->text(), static_cast<size_t>(std::max(0, cointText->length())));
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      // Lines may end in CR LF. Searching for the newline leaves the carriage return behind, and
      // it must go before the line is put in a cell.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!trimmedText(line, BlankSet::kSpaceTab).empty()) put(table, 0, R++, "      " + asciiUpperCopy(line));
      start = end + 1;
    }
    const JohansenSpec& j = johansen;
    table.isValidCell(0, R, false);
    // This message goes in as wrapped text, which does not advance R, so the step to the next row
    // follows separately.
    table.appendWrappedText(R, vstring((j.converged != 0 ? "Convergence achieved after " + std::to_string(j.iterations) +
                                                                  " iterations."
                                                            : "Maximum iterations (" + std::to_string(j.maxIterations) +
                                                                  ") reached.")
                                             .c_str()));
    ++R;
    put(table, 0, R++,
        j.identified != 0 ? "Restrictions identify all cointegrating vectors"
                          : "Not all cointegrating vectors are identified");
    // Without at least one degree of freedom the restrictions do not constrain the fit, and there
    // is no chi-square distribution to take a probability from.
    if (j.lrDf < 1) {
      put(table, 0, R++, "Restrictions are not binding (LR test not available)");
    } else {
      put(table, 0, R++, "LR test for binding restrictions (rank = " + std::to_string(r) + "): ");
      put(table, 0, R, "Chi-square(" + std::to_string(j.lrDf) + ")");
      putNumber(table, 1, R++, j.lrStatistic, -9.0);
      put(table, 0, R, "Probability");
      // The probability is the upper tail of the chi-square with lrDf degrees of freedom. A
      // missing statistic is passed on as NA instead of going through the distribution function.
      putNumber(table, 1, R++, isNA(j.lrStatistic) ? NA : chiSquareUpperTail(j.lrStatistic, j.lrDf), 9.6);
    }
    rule(table, R++);
  }
  put(table, 0, R, "Cointegrating Eq: ");
  for (int32_t j = 0; j < r; ++j) put(table, j + 1, R, "CointEq" + std::to_string(j + 1), 2);
  rule(table, R + 1);
  R += 2;
  // Standard errors at or below this bound count as zero. Such a coefficient is printed without
  // its two bracketed rows, since dividing by its error would give a meaningless t-statistic.
  constexpr double kTiny = 2.220446e-16;
  // Bounded by both counts, because the labels are built from the endogenous text while the
  // numbers come from the estimation.
  for (int32_t i = 0; i < cointRows && i < static_cast<int32_t>(rowNames.size()); ++i) {
    put(table, 0, R, asciiUpperCopy(rowNames[static_cast<size_t>(i)]));
    bool anyError = false;
    for (int32_t j = 0; j < r; ++j) {
      // Relations are stored as columns of cointRows numbers. With cointRows = 4, element 2 of
      // relation 1 is at 1 * 4 + 2 = 6.
      const size_t at = static_cast<size_t>(j) * cointRows + i;
      putNumber(table, j + 1, R, cointVectors[at], -9.0);
      // The error vector may be shorter than the coefficients or empty, so the index is checked
      // before it is read.
      if (at < cointStdErrors.size() && cointStdErrors[at] > kTiny) anyError = true;
    }
    ++R;
    // The bracket rows appear when some relation has an error for this term and the vectors are
    // identified. A term then takes four rows: value, error, t-statistic and a blank. Otherwise it
    // takes two, the value and the blank.
    if (anyError && johansen.identified != 0) {
      for (int32_t j = 0; j < r; ++j) {
        const size_t at = static_cast<size_t>(j) * cointRows + i;
        const double se = cointStdErrors[at];
        // Written as a negated comparison so that a NaN is skipped along with zero. The cell stays
        // empty while other relations in the same row may still show theirs.
        if (!(se > kTiny)) continue;
        put(table, j + 1, R, "(" + digits(se, -8) + ")", cellformat::kCentre);
        put(table, j + 1, R + 1, "[" + digits(cointVectors[at] / se, -8) + "]", cellformat::kCentre);
      }
      R += 2;
    }
    ++R;  // the empty row after each name
  }
  // The loop leaves R one past the blank row of the last term, so R - 1 turns that blank into the
  // rule and R is free for the next heading.
  rule(table, R - 1);
  put(table, 0, R, "Error Correction:");
  for (int32_t e = 0; e < n; ++e) put(table, e + 1, R, asciiUpperCopy(depNames[static_cast<size_t>(e)]), 2);
  rule(table, R + 1);
  R += 2;
  for (int32_t j = 0; j < k; ++j) {
    const std::string& name = regNames[static_cast<size_t>(j)];
    // Names beginning with "Coint" keep their mixed case, to match the CointEq1 headings above.
    // Other regressors are shown in capitals.
    put(table, 0, R, name.rfind("Coint", 0) == 0 ? name : asciiUpperCopy(name));
    for (int32_t e = 0; e < n; ++e) {
      const double b = coef(j, e);
      const double se = stdError(j, e);
      putNumber(table, e + 1, R, b, -9.0);
      put(table, e + 1, R + 1, "(" + digits(se, -8) + ")", cellformat::kCentre);
      // A missing, zero or negative standard error prints NA for the t-statistic instead of
      // dividing by it.
      put(table, e + 1, R + 2, "[" + digits(isNA(se) || !(se > 0.0) ? NA : b / se, -8) + "]",
          cellformat::kCentre);
    }
    // Four rows per regressor: coefficient, standard error, t-statistic and a blank one.
    R += 4;
  }
  rule(table, R - 1);
}

// Builds the main output from the stored results without estimating anything. The caller owns the
// returned table; null comes back with a thread error pending.
Table* VAR::estimationTable() const {
  if (!isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return nullptr;
  }
  const int32_t n = eqCount;
  const int32_t k = coefsPerEq;
  auto table = std::make_unique<DenseTable>();
  // The same three conditions switch systemStatistic to the VEC's parameter count and likelihood,
  // so the layout and the figures below it agree. A VEC of rank 0 takes the plain layout.
  const bool vecBlock = kind == 1 && rank > 0 && cointRows > 0;
  // One label column plus a column per equation or per relation, whichever is more. The row count
  // is set ahead from k and n, not from what gets written, and the surplus is hidden at the end.
  table->constructSized(std::max({2, n + 1, rank + 1}), vecBlock ? 4 * k + 4 * n + 73 : 4 * k + 50, 120,
                        false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 210);
  int32_t R = 0;
  const char* title = kind == 1 ? " Vector Error Correction Estimates" : " Vector Autoregression Estimates";
  put(*table, 0, R++, title);
  table->setTitle(vstring(title));
  put(*table, 0, R++, " " + std::string(formatDateTimeStamp(estimatedAt).view()));
  for (const std::string& line : sampleLines) {
    // An empty sample line takes up no row.
    if (line.empty()) continue;
    table->isValidCell(0, R, false);
    table->appendWrappedText(R, vstring((" " + line).c_str()));
    ++R;
  }
  put(*table, 0, R++, " Standard errors in ( ) & t-statistics in [ ]");
  rule(*table, R++);

  // S is the first row of the summary statistics. Both branches must set it, since the two layouts
  // end at different rows.
  int32_t S = 0;
  if (vecBlock) {
    vecOutputBlock(*table, R);
    S = R;
  } else {
    // H is the heading row and regressor j starts at H + 2 + 4 * j. With k = 3 the names fall on H
    // + 2, H + 6 and H + 10, the closing rule on H + 13 and S on H + 14.
    const int32_t H = R;
    for (int32_t j = 0; j < k; ++j) {
      const std::string& name = regNames[static_cast<size_t>(j)];
      put(*table, 0, H + 2 + 4 * j, name.rfind("Coint", 0) == 0 ? name : asciiUpperCopy(name));
    }
    rule(*table, H + 1);
    for (int32_t i = 0; i < n; ++i) {
      put(*table, i + 1, H, asciiUpperCopy(depNames[static_cast<size_t>(i)]), 2);
      for (int32_t j = 0; j < k; ++j) {
        const double b = coef(j, i);
        const double se = stdError(j, i);
        putNumber(*table, i + 1, H + 2 + 4 * j, b, -9.0);
        put(*table, i + 1, H + 3 + 4 * j, "(" + digits(se, -8) + ")", cellformat::kCentre);
        put(*table, i + 1, H + 4 + 4 * j, "[" + digits(isNA(se) || !(se > 0.0) ? NA : b / se, -8) + "]",
            cellformat::kCentre);
      }
    }
    rule(*table, H + 1 + 4 * k);
    S = H + 2 + 4 * k;
  }
  static const char* const kLabels[] = {
      " R-squared",      " Adj. R-squared", " Sum sq. resids", " S.E. equation",  " F-statistic",
      " Log likelihood", " Akaike AIC",     " Schwarz SC",     " Mean dependent", " S.D. dependent"};
  // Runs parallel to kLabels: entry i here is the statistic printed beside label i. The loop below
  // also picks rows by position, 5 to 7 for the cells that may stay empty and 0 and 1 for their
  // own number format, so a new or moved row affects those tests, the count of 10 and the rule
  // after it.
  static const int32_t kKeys[] = {summarystat::kRSquared,      summarystat::kAdjustedRSquared,
                                  summarystat::kSsr,           summarystat::kStandardError,
                                  summarystat::kFStatistic,    summarystat::kLogLikelihood,
                                  summarystat::kAic,           summarystat::kSchwarz,
                                  summarystat::kMeanDependent, summarystat::kSdDependent};
  for (int32_t row = 0; row < 10; ++row) {
    put(*table, 0, S + row, kLabels[row]);
    for (int32_t i = 0; i < n; ++i) {
      const double value = equationStatistic(kKeys[row], i);
      // A perfect fit has no likelihood: the cells stay empty.
      if ((row == 5 || row == 6 || row == 7) && isNA(value)) continue;
      putNumber(*table, i + 1, S + row, value, row < 2 ? 9.6 : -9.0);
    }
  }
  rule(*table, S + 10);
  R = S + 11;
  // The system figures are written in column 2, which is sure to exist when there are at least two
  // equations. With one equation the table may have just two columns.
  if (n > 1 && !residCov.empty()) {
    put(*table, 0, R, " Determinant resid covariance (dof adj.)");
    putNumber(*table, 2, R++, systemStatistic(0), -9.0);
    put(*table, 0, R, " Determinant resid covariance");
    putNumber(*table, 2, R++, systemStatistic(1), -9.0);
    // The likelihood and the criteria need the logarithm of this determinant, so their rows are
    // left out when it is not positive.
    if (systemStatistic(1) > 0.0) {
      put(*table, 0, R, " Log likelihood");
      putNumber(*table, 2, R++, systemStatistic(2), -9.0);
      put(*table, 0, R, " Akaike information criterion");
      putNumber(*table, 2, R++, systemStatistic(3), -9.0);
      put(*table, 0, R, " Schwarz criterion");
      putNumber(*table, 2, R++, systemStatistic(4), -9.0);
    }
    rule(*table, R++);
  }
  if (R < table->rows()) table->hideRowsFrom(R);
  return table.release();
}

// Shows the stored residual covariance or, with correlation set, the same matrix scaled by its own
// diagonal. Names fill row 0 and column 0, row 1 is the rule and the numbers start at row 2.
Table* VAR::residualCovarianceTable(bool correlation) const {
  if (!isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return nullptr;
  }
  const int32_t n = eqCount;
  auto table = std::make_unique<DenseTable>();
  table->constructSized(n + 1, n + 2, 120, false);
  if (threadErrorPending()) return nullptr;
  const char* title = correlation ? "Residual Correlation Matrix" : "Residual Covariance Matrix";
  table->setTitle(vstring(title));
  for (int32_t i = 0; i < n; ++i) {
    put(*table, 0, i + 2, asciiUpperCopy(depNames[static_cast<size_t>(i)]));
    put(*table, i + 1, 0, asciiUpperCopy(depNames[static_cast<size_t>(i)]), 2);
  }
  rule(*table, 1);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      double v = residCov[static_cast<size_t>(j) * n + i];
      // A covariance of 3 between residuals with variances 4 and 9 becomes 3 / sqrt(36) = 0.5. The
      // diagonal becomes 1.
      if (correlation)
        v /= std::sqrt(residCov[static_cast<size_t>(i) * n + i] * residCov[static_cast<size_t>(j) * n + j]);
      putNumber(*table, j + 1, i + 2, v, -9.0);
    }
  }
  return table.release();
}

// A check with a side effect: a false answer also raises the thread error, so callers can just
// return.
bool VAR::canMakeModel() const {
  if (isEstimated) return true;
  threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
  return false;
}

// Returns null without raising an error when there are no estimates, unlike the views. The caller
// owns the object returned.
nobject* VAR::specificationTextObject() const {
  if (!isEstimated) return nullptr;
  auto text = std::make_unique<TextObject>();
  const std::string lines = substitutedText();
  for (size_t start = 0; start < lines.size();) {
    // When no newline is left, find gives npos, the largest size_t, and the minimum brings it back
    // to the end of the text.
    const size_t end = std::min(lines.find('\n', start), lines.size());
    text->appendLine(std::string_view(lines).substr(start, end - start));
    start = end + 1;
  }
  return text.release();
}

// A first option that is not empty names the model; otherwise the first word of the arguments
// does, so "m1 extra" gives m1. With neither, the name is empty and the model is untitled.
viewObject* VAR::makeVarModel(std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending() || !canMakeModel()) return nullptr;
  const std::string argumentText = trimmedText(arguments.view(), BlankSet::kSpaceTabLine);
  const vstring name = !options.empty() && !options[0].isEmpty()
                           ? options[0]
                           : vstring(argumentText.substr(0, argumentText.find(' ')).c_str());
  nobject* model = makeModel(name, false);
  // An untitled model lives only in its window.
  if (model != nullptr && !model->hasName() && !objectViewServices().showInNewWindow(*model)) delete model;
  // Null is also the answer on success, because the model is shown or stored by its own route.
  // Callers tell failure by the pending thread error.
  return nullptr;
}

// Builds a fresh group from the endogenous names for the three methods that follow. The caller
// owns it, and null means a thread error is pending.
std::unique_ptr<series_list> VAR::endogenousGroup() const {
  if (threadErrorPending()) return nullptr;
  auto group = std::make_unique<series_list>(30);
  // The return value is dropped on purpose: a failure is picked up from the thread error just
  // below.
  if (!trimmedText(endogText, BlankSet::kSpaceTab).empty())
    (void)group->addSpecList(vstring(endogText.c_str()), false, false, 0, false, false);
  if (threadErrorPending()) return nullptr;
  // Reached with an empty group when the endogenous text is blank, since nothing was added to it.
  if (group->count() == 0) {
    threadErrorSet(errorcode::kInvalidEndogenous);
    return nullptr;
  }
  return group;
}

// The group stays owned here and is destroyed on return; the sheet builder is lent the pointer.
viewObject* VAR::endogenousSheet() const {
  const std::unique_ptr<series_list> group = endogenousGroup();
  return group != nullptr ? systemGroupSheetFor(group.get()) : nullptr;
}

viewObject* VAR::endogenousGraph() const {
  const std::unique_ptr<series_list> group = endogenousGroup();
  return group != nullptr ? systemMultipleGraphFor(group.get()) : nullptr;
}

viewObject* VAR::makeEndogenousGroup(const vstring& name) const {
  std::unique_ptr<series_list> group = endogenousGroup();
  if (group == nullptr) return nullptr;
  const std::string text = trimmedText(name.view(), BlankSet::kSpaceTabLine);
  // release() gives up ownership before the call, so from here on the pointer handed back is the
  // one handle this method has on the group.
  nobject* placed = group.release()->placeResultObject(vstring(text.c_str()), true, false, vstring(), true);
  // An untitled group lives only in its window.
  if (placed != nullptr && !placed->hasName() && !objectViewServices().showInNewWindow(*placed)) delete placed;
  return nullptr;
}

// Writes one line per equation with the estimated numbers in place of the coefficients.
// Coefficients of 0.5 on Y(-1) and -0.2 on C read like "Y = 0.5*Y(-1) - 0.2". Without estimates
// the text is empty.
std::string VAR::substitutedText() const {
  if (!isEstimated) return {};
  std::string out;
  for (int32_t i = 0; i < eqCount; ++i) {
    std::string line = asciiUpperCopy(depNames[static_cast<size_t>(i)]) + " =";
    for (int32_t j = 0; j < coefsPerEq; ++j) {
      const double b = coef(j, i);
      // The absolute value is printed because the sign goes into the separator; otherwise a
      // negative term would read "+ -0.2". A positive first term gets just a space.
      std::string number = digits(std::fabs(b), -16);
      line += (j == 0 ? (b < 0 ? " - " : " ") : (b < 0 ? " - " : " + ")) + number;
      // The regressor C is the constant, so its number stands alone without a factor.
      if (asciiUpperCopy(regNames[static_cast<size_t>(j)]) != "C")
        line += "*" + asciiUpperCopy(regNames[static_cast<size_t>(j)]);
    }
    out += line + "\n";
  }
  return out;
}

// Does not test for estimates itself; whatever representationsText returns is shown, down to an
// empty text object.
TextObject* VAR::representationsView() const {
  auto text = std::make_unique<TextObject>();
  const std::string lines = representationsText();
  size_t start = 0;
  // The strict comparison means a final newline adds no empty line, while blank lines inside the
  // text are kept.
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    text->appendLine(std::string_view(lines).substr(start, end - start));
    start = end + 1;
  }
  return text.release();
}

// Recomputes the residuals from the data and the stored coefficients, one column per equation. It
// fills out for residualGraph and makeResiduals, and a false return means that out must not be
// used.
bool VAR::residualColumns(std::vector<std::vector<double>>& out) {
  if (threadErrorPending()) return false;
  if (!isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return false;
  }
  Page* page = currentPage();
  if (page == nullptr) return false;
  // The workspace is a member of the VAR, not a local, so it has to be dropped explicitly when
  // this method ends.
  work = std::make_unique<VARWork>(*this);
  // Its destructor drops the workspace on each way out, the early failures below included. The
  // column pointers taken from the workspace must not outlive this method.
  struct Dropper {
    VAR& v;
    ~Dropper() { v.deleteWork(); }
  } dropper{*this};
  if (!work->ok() || !work->prepare(0)) return false;
  double* const* depColumns = work->dependents->columnPointers(0);
  double* const* regColumns = work->regressors->columnPointers(0);
  if (depColumns == nullptr || regColumns == nullptr) return false;
  const int32_t rows = page->obsCount();
  // Columns span the whole page and start as NA, so rows outside the estimation sample stay
  // missing instead of looking like zero residuals.
  out.assign(static_cast<size_t>(eqCount), std::vector<double>(static_cast<size_t>(rows), NA));
  for (int32_t i = 0; i < eqCount; ++i) {
    for (const int32_t t : work->observations) {
      if (t >= rows) continue;
      // The fit is summed, and subtracted from the dependent value, in long double and rounded to
      // double once at the end. With y = 5, coefficients 2 and 1 and regressors 1.5 and 1, the fit
      // is 4 and the residual 1.
      long double fitted = 0.0L;
      for (int32_t j = 0; j < coefsPerEq; ++j) fitted += coef(j, i) * regColumns[j][t];
      out[static_cast<size_t>(i)][static_cast<size_t>(t)] = static_cast<double>(depColumns[i][t] - fitted);
    }
  }
  return true;
}

// Stores the residuals as series on the page, and as a group too if NAME= is given. Names from the
// arguments go to the equations in order; surplus names are ignored and equations without one get
// a generated RESID name.
viewObject* VAR::makeResiduals(const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  std::vector<std::vector<double>> residuals;
  if (!residualColumns(residuals)) return nullptr;
  // Not tested for null, because residualColumns has already failed if there is no page.
  Page* page = currentPage();
  std::vector<std::string> names;
  {
    std::string text = arguments;
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && text[i] == ' ') ++i;
      const size_t start = i;
      while (i < text.size() && text[i] != ' ') ++i;
      if (i > start) names.push_back(asciiUpperCopy(text.substr(start, i - start)));
    }
  }
  std::string groupName;
  // When NAME= is given more than once, the last value that is not empty wins.
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(option.view());
    if (const std::string_view v = settingValue(o, {"NAME"_option}); !v.empty()) groupName = v;
  }
  std::string members;
  for (int32_t i = 0; i < eqCount; ++i) {
    // A generated name is requested inside the loop, after the earlier series have been created,
    // so the page can take them into account.
    std::string name = static_cast<size_t>(i) < names.size()
                           ? names[static_cast<size_t>(i)]
                           : std::string(page->uniqueNameFor(vstring("RESID"), false).view());
    series* target = series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists);
    if (target == nullptr) return nullptr;
    const std::vector<double>& column = residuals[static_cast<size_t>(i)];
    for (int32_t t = 0; t < target->obsCount(); ++t)
      target->elements()[t] = static_cast<size_t>(t) < column.size() ? column[static_cast<size_t>(t)] : NA;
    target->touch();
    members += " " + name;
  }
  if (!groupName.empty()) {
    var_list* group = new var_list(kGroupElementKind, eqCount + 1);
    group->addSpecList(vstring(members.c_str()), false, false, 0, false, false);
    // If the members cannot be added or the name is refused, the group is still held here and has
    // to be deleted. The residual series stay on the page.
    if (threadErrorPending() || !group->rename(vstring(groupName.c_str()), true, true)) {
      delete group;
      return nullptr;
    }
  }
  return nullptr;
}

namespace {

// constinit makes this null before any dynamic initialization runs, so a builder installed by
// another file's static initializer cannot be overwritten later at startup.
constinit ResidualGraphsBuilder residualGraphsBuilder = nullptr;

}  // namespace

// Hands back the builder that was in place, so a caller can install one for a while and restore
// the old one afterwards.
ResidualGraphsBuilder installResidualGraphsBuilder(ResidualGraphsBuilder builder) {
  return std::exchange(residualGraphsBuilder, builder);
}

ResidualGraphsBuilder installedResidualGraphsBuilder() { return residualGraphsBuilder; }

viewObject* VAR::residualGraph() {
  ResidualGraphsRequest request;
  // The residuals come before the test for a builder, so a VAR without estimates reports that and
  // not a missing feature.
  if (!residualColumns(request.residuals)) return nullptr;
  if (residualGraphsBuilder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  request.names = depNames;
  // sqrt(SSR_i / (N - k)); zero when N - k is not positive.
  const int32_t df = obsCount - coefsPerEq;
  // The columns are as long as the page, so the NA rows outside the sample are left out of the
  // sum. A sum of 8 with 10 observations and 2 coefficients gives sqrt(8 / 8) = 1.
  for (const std::vector<double>& column : request.residuals) {
    long double ssr = 0.0L;
    for (const double e : column)
      if (!isNA(e)) ssr += static_cast<long double>(e) * e;
    request.standardErrors.push_back(df > 0 ? std::sqrt(static_cast<double>(ssr) / df) : 0.0);
  }
  return residualGraphsBuilder(request);
}

// Stores the cointegrating relations of an estimated VEC as series named from COINTEQ, with an
// optional group around them. A plain VAR is refused.
viewObject* VAR::makeCoint(std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (!isEstimated || kind != 1 || cointRows == 0) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VEC"), vstring());
    return nullptr;
  }
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  std::string groupName;
  // NAME=x wins wherever it stands, while a bare word counts just until a name is known. So (a, b)
  // gives a, and (a, name=b) gives b.
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(option.view());
    const OptionParts parts = optionParts(o);
    if (parts.isSetting && isSameOptionName(parts.name, "NAME"))
      groupName = parts.value;
    else if (groupName.empty() && !parts.isSetting && !parts.name.empty())
      groupName = parts.name;
  }
  work = std::make_unique<VARWork>(*this);
  struct Dropper {
    VAR& v;
    ~Dropper() { v.deleteWork(); }
  } dropper{*this};
  if (!work->ok() || !work->prepare(0)) return nullptr;
  double* const* regColumns = work->regressors->columnPointers(0);
  if (regColumns == nullptr) return nullptr;
  // A clash with an existing object is found before any series is created, so a refused group name
  // leaves nothing behind on the page.
  if (!groupName.empty() && page->findObject(vstring(groupName.c_str()), 0, false) != nullptr) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(groupName.c_str()), vstring());
    return nullptr;
  }
  // Drops any error state left by the lookup, so that the test after the group is filled sees
  // errors from the steps in between.
  threadErrorClear();
  std::string members;
  // Relies on the order of the VEC's regressors: the first rank columns are the relations, so
  // relation j is regressor column j.
  for (int32_t j = 0; j < rank; ++j) {
    const std::string name(page->uniqueNameFor(vstring("COINTEQ"), false).view());
    series* target = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    if (target == nullptr) return nullptr;
    // Set the whole series to NA first; the next loop then fills the observations used in the
    // estimation.
    for (int32_t t = 0; t < target->obsCount(); ++t) target->elements()[t] = NA;
    for (const int32_t t : work->observations)
      if (t < target->obsCount()) target->elements()[t] = regColumns[j][t];
    target->touch();
    members += " " + name;
  }
  if (!groupName.empty()) {
    var_list* group = new var_list(kGroupElementKind, rank + 1);
    group->addSpecList(vstring(members.c_str()), false, false, 0, false, false);
    if (threadErrorPending() || !group->rename(vstring(groupName.c_str()), true, true)) {
      delete group;
      return nullptr;
    }
  }
  return nullptr;
}

// Runs a view with default options. A negative code means the view last recorded in the header, or
// code 0 when there is no header.
viewObject* VAR::runView(int32_t code, int32_t /*flags*/) {
  if (code < 0) code = header() != nullptr ? header()->lastViewCode : 0;
  if (threadErrorPending()) return nullptr;
  switch (code) {
    case varcommand::kRepresentations: return representationsView();
    case varcommand::kOutput: return estimationTable();
    case varcommand::kResidualCovariance: return residualCovarianceTable(false);
    case varcommand::kResidualGraph: return residualGraph();
    case varcommand::kResidualCorrelation: return residualCovarianceTable(true);
    case varcommand::kArRoots: return arRootsView({}, false);
    case varcommand::kArRootsGraph: return arRootsView({}, true);
    case varcommand::kLagLength: return laglenView({});
    case varcommand::kNormality: return normalityView({});
    case varcommand::kCorrelogram: return correlView({});
    case varcommand::kWhite: return whiteView({}, false);
    case varcommand::kWhiteCrossTerms: return whiteView({}, true);
    case varcommand::kSvarOutput: return svarOutputTable(*this);
    case varcommand::kImpulse: return impulseView({}, std::string(), 0);
    case varcommand::kDecomposition: return impulseView({}, std::string(), 1);
    case varcommand::kExogeneityTest: return waldTestView(true, {});
    case varcommand::kLagExclusionTest: return waldTestView(false, {});
    // One method serves both tests and tells them apart by the code it is given.
    case varcommand::kQStatistics:
    case varcommand::kLmTest: return residualTestView(code, {});
    case varcommand::kEndogenous: return endogenousSheet();
    case varcommand::kEndogenousGraph: return endogenousGraph();
    case varcommand::kMakeModelView: return makeVarModel({}, vstring());
    case varcommand::kMakeGroupView: return makeEndogenousGroup(vstring());
    case varcommand::kMakeSystemView: return makeSystem({}, false);
    case varcommand::kMakeSystemByLag: return makeSystem({}, true);
    case varcommand::kMakeCointView: return makeCoint({});
    case varcommand::kCointegrationTest: return JohansenTest::run(*this, {});
    // The conditions are checked in order: no estimates first, then no relations. A VEC that
    // passes both leaves the switch and gets the not-implemented error below.
    case varcommand::kCointegrationGraph:
      // The graph of the relations draws through the graph objects; what it
      // refuses does not wait for them.
      if (!isEstimated) {
        threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR/VEC"), vstring());
        return nullptr;
      }
      if (kind != 1 || cointRows == 0) {
        threadErrorSetWithTexts(
            errorcode::kMessageText,
            vstring("This view is available only if you tested for cointegration or estimated a VEC."),
            vstring());
        return nullptr;
      }
      break;
    // Unknown codes leave the switch too, so they end in an error instead of a silent null.
    default: break;
  }
  // Views whose builders come with later work: the tests, graphs and
  // impulse responses.
  threadErrorSet(errorcode::kNotYetImplemented);  // the command layer names the word
  return nullptr;
}

// Runs a command with its options and arguments. Codes that double as views are handled here
// first, so that their options reach the view; runView would call them with none.
viewObject* VAR::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  const std::string args(arguments.view());
  switch (code) {
    case varcommand::kEstimate:
    case varcommand::kEstimateVec:
      // The header is changed after the estimation succeeds, so a failed one leaves the recorded
      // view as it was.
      if (!estimate(code == varcommand::kEstimateVec ? 1 : 0, args, options)) return nullptr;
      if (header() != nullptr) header()->lastViewCode = varcommand::kOutput;
      return runView(varcommand::kOutput, 1);
    case varcommand::kNormality: return normalityView(options);
    case varcommand::kCorrelogram: return correlView(options);
    case varcommand::kWhite: return whiteView(options, false);
    case varcommand::kWhiteCrossTerms: return whiteView(options, true);
    case varcommand::kSvar:
      if (!runSvarProcedure(*this, options)) return nullptr;
      // Status 4 ends the command without a table even though the procedure itself returned true.
      return svarResults != nullptr && svarResults->status != 4 ? svarOutputTable(*this) : nullptr;
    case varcommand::kSvarOutput: return svarOutputTable(*this);
    case varcommand::kImpulse: return impulseView(options, args, 0);
    case varcommand::kDecomposition: return impulseView(options, args, 1);
    case varcommand::kEndogenous: {
      // ENDOG(G...) shows the graph and records it; otherwise the sheet.
      const bool graph = !options.empty() && !options[0].isEmpty() &&
                         textchars::asciiUpper(options[0].view()[0]) == 'G';
      if (header() != nullptr)
        header()->lastViewCode = graph ? varcommand::kEndogenousGraph : varcommand::kEndogenous;
      return runView(graph ? varcommand::kEndogenousGraph : varcommand::kEndogenous, 1);
    }
    case varcommand::kMakeResiduals: return makeResiduals(args, options);
    case varcommand::kMakeModel: return makeVarModel(options, arguments);
    case varcommand::kMakeEndogenous: return makeEndogenousGroup(arguments);
    case varcommand::kMakeCoint: return makeCoint(options);
    case varcommand::kCointegrationTest:
      // PROMPT counts in any position and opens the dialog route, which is not given the other
      // options.
      for (const vstring& o : options)
        if (asciiUpperCopy(o.view()) == "PROMPT") return johansenTestFromSheet(*this);
      return JohansenTest::run(*this, options);
    case varcommand::kArRoots: return arRootsView(options, false);
    case varcommand::kLagLength: return laglenView(options);
    case varcommand::kExogeneityTest: return waldTestView(true, options);
    case varcommand::kLagExclusionTest: return waldTestView(false, options);
    case varcommand::kQStatistics:
    case varcommand::kLmTest: return residualTestView(code, options);
    case varcommand::kMakeSystem: return makeSystem(options, false);
    case varcommand::kClearText: return clearText(options);
    // Append uses the typed form of the arguments, not the args copy that the other cases work
    // with.
    case varcommand::kAppend: return appendText(std::string(typedFormOfArguments(arguments).view()), options);
    default: break;
  }
  // What is left below this bound is a view that needs no options. The four text and table views
  // named here are also recorded as the last view; others run without changing the header.
  if (code >= 0 && code < kFirstProcedureCode) {
    if (header() != nullptr &&
        (code == varcommand::kRepresentations || code == varcommand::kOutput ||
         code == varcommand::kResidualCovariance || code == varcommand::kResidualCorrelation))
      header()->lastViewCode = static_cast<uint8_t>(code);
    return runView(code, 1);
  }
  // Reached after the view codes are taken out. Procedures common to objects and add-in codes go
  // to the base class, and the rest is reported as not implemented.
  if (isDefaultProcCode(code) || code >= kFirstAddinCode) return nobject::runProc(code, options, arguments);
  threadErrorSet(errorcode::kNotYetImplemented);
  return nullptr;
}

// Answers an @-member in stages: the words describing the specification, which need no estimates,
// then the equation statistics, then the system-wide members. Because result is reset first, an
// error return leaves it empty.
void VAR::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                             int32_t code) {
  result.reset();
  if (threadErrorPending()) return;
  switch (code) {
    case estmember::kCommand: result.setText(vstring(commandLine().c_str())); return;
    // The sample the estimation used, adjusted for the lags; the sample as
    // typed until there are estimates.
    case estmember::kSample: {
      std::string text = sampleText;
      if (isEstimated && !sampleLines.empty()) {
        // The value is the text after the first ": ". A line "Sample: 1950 2000" gives "1950
        // 2000"; without a colon the typed sample stands.
        const size_t colon = sampleLines.front().find(": ");
        if (colon != std::string::npos) text = sampleLines.front().substr(colon + 2);
      }
      result.setText(vstring(text.c_str()));
      return;
    }
    case estmember::kOptions: result.setText(vstring(commandOptions().c_str())); return;
    case estmember::kMethod: result.setText(vstring(commandWord().c_str())); return;
    case estmember::kSpecification: result.setText(vstring(commandArguments().c_str())); return;
    // The lag order: the largest lag of the lag pairs (0 for "0").
    case varmember::kLags: {
      std::vector<int32_t> lags;
      // If the lag text cannot be parsed, no number is set and the result stays empty.
      if (parseLagPairs(lagText, lags)) result.setNumber(lags.empty() ? 0 : lags.back());
      return;
    }
    // A plain VAR reports 0 whatever its rank field holds.
    case varmember::kRank: result.setNumber(kind == 1 ? rank : 0); return;
    default: break;
  }
  // A range test over the statistic codes, less four that equationStatistic has no case for. Those
  // four fall through to the tests that follow.
  const bool equationStat = code >= summarystat::kRSquared && code <= summarystat::kObservations &&
                            code != summarystat::kDurbinWatson && code != summarystat::kFProbability &&
                            code != summarystat::kJStatistic && code != summarystat::kUnconditionalVariance;
  // The range is wider than the cases below; a code inside it without a case ends at
  // failNotAMember. Codes outside both groups belong to the base class.
  const bool systemMember = code >= 203 && code <= 243;
  if (!equationStat && !systemMember) {
    nobject::evaluateDataMember(result, word, arguments, code);
    return;
  }
  if (!isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return;
  }
  bool ok = true;
  // The list is parsed for both groups, but the members that take no index ignore it, even when ok
  // is false.
  const std::vector<int32_t> index = indexArguments(arguments, ok);
  if (equationStat) {
    // Equations are numbered from 1 by the user and from 0 inside, so index 1 reads equation 0. A
    // missing, extra or fractional index is refused here.
    if (!ok || index.size() != 1 || index[0] < 1 || index[0] > eqCount) {
      threadErrorSetWithTexts(errorcode::kEquationNumber, vstring(),
                              vstring(("in " + std::string(word.view())).c_str()));
      return;
    }
    result.setNumber(equationStatistic(code, index[0] - 1));
    return;
  }
  switch (code) {
    case sysmember::kEquationCount: result.setNumber(eqCount); return;
    // The cast comes before the product, so it is formed in double and cannot overflow a 32-bit
    // integer.
    case sysmember::kCoefficientCount: result.setNumber(static_cast<double>(eqCount) * coefsPerEq); return;
    case sysmember::kRegressionObservations: result.setNumber(obsCount); return;
    case sysmember::kTotalObservations: result.setNumber(static_cast<double>(obsCount) * eqCount); return;
    case sysmember::kDeterminantResidual: result.setNumber(systemStatistic(0)); return;
    case sysmember::kLogLikelihood: result.setNumber(systemStatistic(2)); return;
    case sysmember::kAic: result.setNumber(systemStatistic(3)); return;
    case sysmember::kSchwarz: result.setNumber(systemStatistic(4)); return;
    case sysmember::kHannanQuinn: result.setNumber(systemStatistic(5)); return;
    case estmember::kResidualCovariance: setObject(result, matrixOf(residCov, eqCount, eqCount)); return;
    // Coefficients are stored equation by equation, which makes a matrix with a row per regressor
    // and a column per equation. The standard errors have the same shape.
    case varmember::kCoefficientMatrix: setObject(result, matrixOf(coefs, coefsPerEq, eqCount)); return;
    case estmember::kStandardErrors: setObject(result, matrixOf(stdErrors, coefsPerEq, eqCount)); return;
    case varmember::kLongRunResponses:
    case varmember::kLongRunResponseErrors:
    case varmember::kImpulseFactor: {
      std::vector<double> values;
      const bool ok2 = code == varmember::kImpulseFactor
                           ? impulseFactor(values)
                           : longRunResponses(code == varmember::kLongRunResponseErrors, values);
      // When the calculation fails, the result is left empty as reset at the top.
      if (ok2) setObject(result, matrixOf(values, eqCount, eqCount));
      return;
    }
    case varmember::kSvarA:
    case varmember::kSvarB:
    case varmember::kSvarResidualCovariance:
    case varmember::kSvarCovarianceAB:
    case varmember::kSvarOverIdentification:
    case varmember::kSvarConvergence: {
      const SVARresults* r = svarResults.get();
      // Results without an estimated A matrix count as no structural estimates, so the cases below
      // can rely on the factors being there.
      if (r == nullptr || r->estimatedA.empty()) {
        threadErrorSetWithTexts(kVarNotEstimatedError, vstring("Structural VAR"), vstring());
        return;
      }
      const int32_t k = r->k;
      // The size of the parameter covariance follows the number of free parameters, not k.
      const auto n = static_cast<int32_t>(r->parameterValues.size());
      switch (code) {
        case varmember::kSvarA: setObject(result, matrixOf(r->estimatedA, k, k)); return;
        case varmember::kSvarB: setObject(result, matrixOf(r->estimatedB, k, k)); return;
        case varmember::kSvarResidualCovariance:
          setObject(result, matrixOf(r->parameterCovariance, n, n));
          return;
        case varmember::kSvarCovarianceAB:
          // Covers the elements of A and B together, k * k from each. With k = 3 the matrix is 18
          // by 18.
          setObject(result, matrixOf(r->abCovariance, 2 * k * k, 2 * k * k));
          return;
        case varmember::kSvarOverIdentification: result.setNumber(r->overidLR); return;
        default: result.setNumber(r->status); return;
      }
    }
    case varmember::kCointegratingVectors:
    case varmember::kCointegratingErrors:
      // A VAR has no cointegrating relations; a VEC's come with its estimation.
      if (kind != 1 || cointRows == 0) {
        threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VEC"), vstring());
        return;
      }
      setObject(result, matrixOf(code == varmember::kCointegratingVectors ? cointVectors : cointStdErrors,
                                 cointRows, rank));
      return;
    case varmember::kCoefficientElement: {
      // C, A and B elements share one code, so the word as typed decides which is meant.
      const std::string letter = asciiUpperCopy(word.view());
      if (!ok || index.size() != 2) {
        threadErrorSetWithTexts(errorcode::kIndexOutOfRange, word, nameTempString());
        return;
      }
      if (letter != "C") {
        // A(i, j): relation j's adjustment in equation i; B(j, i): element i
        // of relation j.
        if (kind != 1 || cointRows == 0) {
          threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VEC"), vstring());
          return;
        }
        // A and B take their indices in opposite order, so row and column are sorted out before
        // the shared range check.
        const bool a = letter == "A";
        const int32_t rows = a ? eqCount : cointRows;
        const int32_t row = a ? index[0] : index[1];
        const int32_t column = a ? index[1] : index[0];
        if (row < 1 || row > rows || column < 1 || column > rank) {
          threadErrorSetWithTexts(errorcode::kIndexOutOfRange, word, nameTempString());
          return;
        }
        const std::vector<double>& values = a ? adjustment : cointVectors;
        // Both sources are column-major with one column per relation, and the user's indices start
        // at 1. With cointRows = 4, B(2, 3) has column 2 and row 3 and reads 1 * 4 + 3 - 1 = 6.
        result.setNumber(values[static_cast<size_t>(column - 1) * rows + row - 1]);
        return;
      }
      const int32_t e = index[0];
      const int32_t c = index[1];
      if (e < 1 || e > eqCount || c < 1 || c > coefsPerEq) {
        threadErrorSetWithTexts(errorcode::kIndexOutOfRange, word, nameTempString());
        return;
      }
      // The user writes the equation first, while coef takes the regressor first, so C(2, 5) reads
      // coef(4, 1).
      result.setNumber(coef(c - 1, e - 1));
      return;
    }
    default: break;
  }
  // Cases that found a value or raised their own error have returned by now, so this error is for
  // codes in the range that have no case.
  failNotAMember(word);
}

}  // namespace tamrix
