// Wald tests on the lag coefficients of a VAR or VEC: lag exclusion, by
// equation and for the whole system, and Granger causality / block
// exogeneity by equation.

#include <memory>
#include <string>
#include <vector>

#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/option_words.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

using vartest::put;
using vartest::putNumber;
using vartest::kWholeNumber;

// Passed to the Cholesky factorisation in quadraticForm; a matrix the factorisation rejects there
// ends the whole test with an error instead of yielding a statistic.
constexpr double kWaldCholeskyTolerance = 1e-11;

// b' C^-1 b for the symmetric m x m matrix C given by its elements; false
// with error 15 when C is not positive definite.
template <class Element>
bool quadraticForm(const std::vector<double>& b, Element element, double& out) {
  const auto m = static_cast<int32_t>(b.size());
  // Set before anything can fail, so an empty b returns true with NA. That happens for the "All"
  // test of a one-equation model, where there are no other variables to exclude.
  out = NA;
  if (m == 0) return true;
  SymmMatrix c;
  c.allocate(m);
  DblVector x;
  x.allocate(m);
  if (c.order != m || x.length != m) return false;
  // Just the elements with i >= j are asked for and stored, so the element function must be
  // symmetric for the result to mean b' C^-1 b.
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = j; i < m; ++i) *c.elementAddress(i, j) = element(i, j);
  if (c.choleskyFactor(0, false, kWaldCholeskyTolerance) != 0) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  // The solve works in place on x and uses the factor now held in c. b keeps the original values,
  // which the dot product below still needs.
  for (int32_t i = 0; i < m; ++i) x[i] = b[static_cast<size_t>(i)];
  SymmMatrix::solveCholeskyVector(x, c);
  double sum = 0.0;
  for (int32_t i = 0; i < m; ++i) sum += b[static_cast<size_t>(i)] * x[i];
  out = sum;
  return true;
}

}  // namespace

// Fills out column by column. Lag exclusion gives L rows by n + 1 columns, the last column being
// the whole system; exogeneity gives n + 1 rows by n columns, the last row being all other
// variables together. On false, out may be partly filled.
bool VAR::waldStatistics(bool exogeneity, std::vector<double>& out, int32_t& rows, int32_t& columns) const {
  const int32_t n = eqCount;
  const int32_t k = coefsPerEq;
  const int32_t L = lagCount;
  // When kind is 1 the first rank coefficients of an equation come before the lag terms, so lag q
  // of variable var sits in row r0 + var * L + q. With r0 = 1 and L = 2, the first lag of variable
  // 1 is in row 3.
  const int32_t r0 = kind == 1 ? rank : 0;
  rows = exogeneity ? n + 1 : L;
  columns = exogeneity ? n : n + 1;
  out.assign(static_cast<size_t>(rows) * columns, NA);
  auto v = [&](int32_t a, int32_t b) { return xxInverse[static_cast<size_t>(b) * k + a]; };
  auto cell = [&](int32_t r, int32_t c) -> double& { return out[static_cast<size_t>(c) * rows + r]; };
  // Wald statistic for the coefficients of equation e listed in set. Their covariance is s2 times
  // a block of (X'X)^-1, so the form is taken on the block alone and divided by s2 afterwards: a
  // form of 12 with s2 = 4 gives 3. An empty set leaves NA.
  auto equationWald = [&](int32_t e, const std::vector<int32_t>& set, double& w) {
    std::vector<double> b;
    for (const int32_t s : set) b.push_back(coef(s, e));
    const double s2 = residCov[static_cast<size_t>(e) * n + e];
    if (!quadraticForm(b, [&](int32_t i, int32_t j) { return v(set[static_cast<size_t>(i)], set[static_cast<size_t>(j)]); },
                       w))
      return false;
    if (!isNA(w)) w /= s2;
    return true;
  };
  for (int32_t e = 0; e < n; ++e) {
    if (!exogeneity) {
      for (int32_t q = 0; q < L; ++q) {
        std::vector<int32_t> set;
        // One lag across all variables, so the rows are L apart: with n = 2, L = 3, r0 = 0 and q =
        // 1 they are 1 and 4.
        for (int32_t var = 0; var < n; ++var) set.push_back(r0 + var * L + q);
        if (!equationWald(e, set, cell(q, e))) return false;
      }
      continue;
    }
    std::vector<int32_t> others;
    for (int32_t j = 0; j < n; ++j) {
      std::vector<int32_t> set;
      // All lags of one variable, which are adjacent rows: with L = 3, r0 = 0 and j = 1 they are
      // 3, 4 and 5.
      for (int32_t q = 0; q < L; ++q) set.push_back(r0 + j * L + q);
      if (!equationWald(e, set, cell(j, e))) return false;
      // The equation's own lags get a cell of their own above but stay out of the joint set.
      if (j != e) others.insert(others.end(), set.begin(), set.end());
    }
    if (!equationWald(e, others, cell(n, e))) return false;
  }
  if (exogeneity) return true;
  // The system statistic uses the covariance Sigma (x) (X'X)^-1 of the
  // coefficients stacked by equation.
  for (int32_t q = 0; q < L; ++q) {
    // eqOf and rowOf run parallel to b and record the equation and coefficient row of each entry.
    // They must be filled in the same order as b, since element looks both up by position in b.
    std::vector<int32_t> eqOf;
    std::vector<int32_t> rowOf;
    std::vector<double> b;
    for (int32_t e = 0; e < n; ++e)
      for (int32_t var = 0; var < n; ++var) {
        eqOf.push_back(e);
        rowOf.push_back(r0 + var * L + q);
        b.push_back(coef(r0 + var * L + q, e));
      }
    // Sigma is already a factor here, so nothing is divided out as in equationWald. With n = 2,
    // element(2, 1) pairs equation 1, variable 0 with equation 0, variable 1.
    auto element = [&](int32_t i, int32_t j) {
      return residCov[static_cast<size_t>(eqOf[static_cast<size_t>(j)]) * n + eqOf[static_cast<size_t>(i)]] *
             v(rowOf[static_cast<size_t>(i)], rowOf[static_cast<size_t>(j)]);
    };
    if (!quadraticForm(b, element, cell(q, n))) return false;
  }
  return true;
}

// Returns a table that the caller owns, or nullptr when any step fails. The estimation state, lags
// and name are checked before any statistic is computed.
viewObject* VAR::waldTestView(bool exogeneity, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (!isEstimated || coefs.empty() || residCov.empty() || xxInverse.empty()) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return nullptr;
  }
  if (maxLag == 0) {
    threadErrorSet(errorcode::kNoLags);
    return nullptr;
  }
  std::string name;
  for (const vstring& option : options)
    if (name.empty()) name = asciiUpperCopy(settingValue(option.view(), {"NAME"_option, "SAVE"_option}));
  if (!name.empty() && !vartest::nameIsFree(name)) return nullptr;
  // Row labels come from this list, not from q + 1, so it must supply an entry for each of the L
  // lags.
  std::vector<int32_t> lags;
  if (!expandLagPairs(lags)) return nullptr;
  std::vector<double> stats;
  int32_t rows = 0;
  int32_t columns = 0;
  if (!waldStatistics(exogeneity, stats, rows, columns)) return nullptr;
  if (!name.empty() &&
      !vartest::placeMatrix(*this, name, stats, rows, columns,
                            std::string(".test") + (exogeneity ? "exog" : "lags") + "(name = " + name + ")"))
    return nullptr;

  const int32_t n = eqCount;
  const int32_t L = lagCount;
  const std::string kindWord = kind == 1 ? "VEC " : "VAR ";
  auto value = [&](int32_t r, int32_t c) { return stats[static_cast<size_t>(c) * rows + r]; };
  auto table = std::make_unique<DenseTable>();
  if (!exogeneity) {
    // One label column, n equation columns and the joint column. Each lag takes three rows, and
    // the 30 extra cover headings and the df row; what stays unused is hidden at the end.
    table->constructSized(n + 2, 3 * L + 30, 80, false);
    if (threadErrorPending()) return nullptr;
    const std::string title = kindWord + "Lag Exclusion Wald Tests";
    table->setTitle(vstring(title.c_str()));
    int32_t R = 0;
    put(*table, 0, R++, title);
    R = vartest::putHeader(*table, R, sampleLines);
    put(*table, 0, R++, "Chi-squared test statistics for lag exclusion:");
    put(*table, 0, R++, "Numbers in [ ] are p-values");
    table->showRow(R++);
    for (int32_t i = 0; i < n; ++i) put(*table, i + 1, R, asciiUpperCopy(depNames[static_cast<size_t>(i)]), 4);
    put(*table, n + 1, R++, "Joint", 4);
    table->showRow(R++);
    // Each lag excludes n coefficients per equation and n * n in the system: 3 and 9 for three
    // variables.
    const double df = n;
    const double dfJoint = static_cast<double>(n) * n;
    for (int32_t q = 0; q < L; ++q) {
      put(*table, 0, R, (kind == 1 ? "DLag " : "Lag ") + std::to_string(lags[static_cast<size_t>(q)]));
      for (int32_t c = 0; c <= n; ++c) {
        const double w = value(q, c);
        putNumber(*table, c + 1, R, w, -9.0);
        const double p = isNA(w) ? NA : chiSquareUpperTail(w, c == n ? dfJoint : df);
        put(*table, c + 1, R + 1, "[" + vartest::digits(p, -9) + "]", 2);
      }
      // Statistic, p-value and an empty spacer row.
      R += 3;
    }
    table->showRow(R++);
    put(*table, 0, R, "df");
    for (int32_t c = 0; c <= n; ++c) putNumber(*table, c + 1, R, c == n ? dfJoint : df, kWholeNumber);
    ++R;
    table->showRow(R++);
    if (R < table->rows()) table->hideRowsFrom(R);
    return table.release();
  }

  // Each equation's block uses n + 7 rows, so n + 8 per equation leaves room to spare. Any change
  // to the rows written in the loop must stay within this size.
  table->constructSized(4, n * (n + 8) + 30, 80, false);
  if (threadErrorPending()) return nullptr;
  const std::string title = kindWord + "Granger Causality/Block Exogeneity Wald Tests";
  table->setTitle(vstring(title.c_str()));
  int32_t R = 0;
  put(*table, 0, R++, title);
  R = vartest::putHeader(*table, R, sampleLines);
  for (int32_t e = 0; e < n; ++e) {
    ++R;
    put(*table, 0, R++, "Dependent variable: " + asciiUpperCopy(depNames[static_cast<size_t>(e)]));
    table->showRow(R++);
    const char* heading[4] = {"Excluded", "Chi-sq", "df", "Prob."};
    for (int32_t c = 0; c < 4; ++c) put(*table, c, R, heading[c], 4);
    ++R;
    table->showRow(R++);
    for (int32_t j = 0; j < n; ++j) {
      // The own-lag statistic is present in stats, and in the saved matrix, but is not shown.
      if (j == e) continue;
      const double w = value(j, e);
      put(*table, 0, R, asciiUpperCopy(depNames[static_cast<size_t>(j)]));
      putNumber(*table, 1, R, w, -9.0);
      putNumber(*table, 2, R, L, kWholeNumber);
      putNumber(*table, 3, R, isNA(w) ? NA : chiSquareUpperTail(w, L), 6.4);
      ++R;
    }
    table->showRow(R++);
    const double all = value(n, e);
    // L lags of each of the n - 1 other variables: 4 for L = 2 and n = 3. It is 0 for a single
    // equation, which is why the p-value below also tests for less than 1.
    const double dfAll = static_cast<double>(L) * (n - 1);
    put(*table, 0, R, "All");
    putNumber(*table, 1, R, all, -9.0);
    putNumber(*table, 2, R, dfAll, kWholeNumber);
    putNumber(*table, 3, R, isNA(all) || dfAll < 1 ? NA : chiSquareUpperTail(all, dfAll), 6.4);
    ++R;
    table->showRow(R++);
  }
  if (R < table->rows()) table->hideRowsFrom(R);
  return table.release();
}

}  // namespace tamrix
