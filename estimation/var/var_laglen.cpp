// Lag order selection of a VAR: the equations re-estimated for every lag
// order up to a maximum on one common sample, with the sequential modified
// LR test and the FPE, AIC, SC and HQ criteria, each marking its order.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "lang/command/command_processor.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/option_words.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

using vartest::put;
using vartest::putNumber;

constexpr int32_t kOnlyUnrestrictedError = 1108;
constexpr int32_t kPositiveLagError = 1109;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLagCriteriaCholeskyTolerance = 1e-11;
constexpr int32_t kColumns = 6;  // LogL, LR, FPE, AIC, SC, HQ

// Column-major index into the criteria grid: with 5 rows, row 2 of column 3 is 3 * 5 + 2 = 17.
size_t at(int32_t rows, int32_t r, int32_t c) { return static_cast<size_t>(c) * rows + r; }

// Counts words separated by blanks or tabs by noting each step from blank to non-blank, so
// repeated blanks add nothing.
int32_t tokenCount(const std::string& text) {
  int32_t count = 0;
  bool inToken = false;
  for (const char ch : text) {
    const bool blank = ch == ' ' || ch == '\t';
    if (!blank && !inToken) ++count;
    inToken = !blank;
  }
  return count;
}

// The log of the determinant of a small symmetric matrix held column-major;
// NA when it is not positive.
double logDeterminant(const std::vector<double>& s, int32_t n, double& det) {
  // Copies just the lower triangle, which is enough for a symmetric matrix. A wrong order after
  // allocate means that no matrix was obtained, and NA goes back.
  SymmMatrix m;
  m.allocate(n);
  det = NA;
  if (m.order != n) return NA;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) *m.elementAddress(i, j) = s[static_cast<size_t>(j) * n + i];
  double mantissa = 0.0;
  int32_t exponent = 0;
  m.determinant(mantissa, exponent);
  if (!(mantissa > 0.0)) {
    // An exactly singular matrix reports a determinant of 0 and a negative one NA; in both cases
    // the returned log is NA, which the caller tests.
    det = mantissa == 0.0 ? 0.0 : NA;
    return NA;
  }
  // The determinant is mantissa * 2^exponent. Taking the log from the two parts keeps it finite
  // even where the product would underflow. Mantissa 0.5 with exponent -9 gives a determinant of
  // about 0.00098 and a log of -6.93.
  det = std::ldexp(mantissa, exponent);
  return std::log(mantissa) + exponent * std::log(2.0);
}

}  // namespace

// Estimates each order from the maximum down on one sample and fills a column-major grid of six
// columns: one row per order, lowest first, and a last row with the order each criterion selects.
// False means that the run stopped and the grid must not be used.
bool VARWork::lagOrderCriteria(std::vector<double>& criteria, int32_t& rowsOut) {
  if (!ok() || threadErrorPending()) return false;
  const int32_t n = eqCount;
  const int32_t P = var.laglenMax;
  // Order 0 is a model of the exogenous terms alone, so without any the comparison starts at order
  // 1.
  const int32_t first = tokenCount(var.exogText) > 0 ? 0 : 1;
  ui::setStatusText("Setting up lag order criteria ...");
  dependentNames.clear();
  for (int32_t i = 0; i < dependents->count(); ++i) dependentNames.emplace_back(dependents->labelOrText(i).view());

  // Exogenous variables first, then every variable at lag 1, at lag 2 ...:
  // each lower order's regressors are a leading block of the largest one.
  regressors = std::make_unique<var_list>(kGroupElementKind, n * P + 8);
  const std::vector<std::string> exog = [&] {
    std::vector<std::string> out;
    std::string item;
    // The blank added at the end closes the last word, which would otherwise never be stored.
    for (const char ch : var.exogText + " ") {
      if (ch == ' ' || ch == '\t') {
        if (!item.empty()) out.push_back(item);
        item.clear();
      } else {
        item += ch;
      }
    }
    return out;
  }();
  for (const std::string& item : exog) {
    regressors->addSpecVariables(vstring(item.c_str()));
    if (threadErrorPending()) return false;
  }
  // Counted from the list after adding, not from the words, so k below stays right if one term
  // brings in several variables.
  const int32_t d = regressors->count();
  for (int32_t lag = 1; lag <= P; ++lag) {
    for (const std::string& name : dependentNames) {
      regressors->addSpecVariables(vstring((name + "(-" + std::to_string(lag) + ")").c_str()));
      if (threadErrorPending()) return false;
    }
  }
  regressorCount = regressors->count();
  // The sample is adjusted to the dependents and the largest model's regressors together. Each
  // order then uses the same observations; with differing samples the determinants could not be
  // compared.
  var_list all(kGroupElementKind, n + regressorCount + 1);
  all.appendList(*dependents);
  all.appendList(*regressors);
  if (threadErrorPending() || !adjustSample(all)) return false;
  const auto T = static_cast<int32_t>(observations.size());
  const int32_t K = regressorCount;
  // More observations than the largest model has regressors keeps T - k positive for each order,
  // as the FPE's division needs.
  if (T <= K) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(), vstring("for specified maximum lag length"));
    return false;
  }

  double* const* x = regressors->columnPointers(0);
  double* const* y = dependents->columnPointers(0);
  if (x == nullptr || y == nullptr) return false;
  // X'X and X'y once, for the largest model.
  std::vector<long double> xx(static_cast<size_t>(K) * K, 0.0L);
  std::vector<long double> xy(static_cast<size_t>(K) * n, 0.0L);
  for (const int32_t t : observations) {
    for (int32_t a = 0; a < K; ++a) {
      const long double xa = x[a][t];
      // Stores just the entries with b >= a, at a * K + b. The copy into block below reads the
      // same entries with the two indices exchanged.
      for (int32_t b = a; b < K; ++b) xx[static_cast<size_t>(a) * K + b] += xa * x[b][t];
      for (int32_t i = 0; i < n; ++i) xy[static_cast<size_t>(i) * K + a] += xa * y[i][t];
    }
  }

  // With exogenous terms and P = 8 there are 9 orders, 0 to 8, and 10 rows with the one for the
  // selected orders.
  const int32_t orders = P - first + 1;
  const int32_t rows = orders + 1;
  rowsOut = rows;
  criteria.assign(static_cast<size_t>(rows) * kColumns, NA);
  // The part of the Gaussian log likelihood per observation that does not depend on the order; it
  // enters AIC, SC, HQ and LogL alike.
  const double g = n * (1.0 + std::log(kTwoPi));
  std::vector<double> logDet(static_cast<size_t>(orders), NA);
  int32_t lrOrder = 0;
  bool lrFound = false;
  // Each criterion starts with the largest order, whose row is the first one filled, so every
  // later comparison finds a computed value.
  int32_t selected[4] = {P, P, P, P};
  std::vector<double> e(static_cast<size_t>(T) * n);
  // Must run downwards: the LR test of order p needs the log determinant of p + 1, and the first
  // rejection met on the way down marks the highest significant lag.
  for (int32_t p = P; p >= first; --p) {
    ui::setStatusText("Computing criteria for lag order: " + std::to_string(p), false);
    // Coefficients per equation: with one exogenous term, 2 equations and 3 lags, 1 + 2 * 3 = 7.
    const int32_t k = d + n * p;
    const int32_t row = p - first;
    std::vector<double> s(static_cast<size_t>(n) * n, 0.0);
    if (k > 0) {
      // The smaller model's X'X is the leading k by k corner of the one already summed, so no pass
      // over the data is needed to get it.
      SymmMatrix block;
      block.allocate(k);
      if (block.order != k) return false;
      for (int32_t b = 0; b < k; ++b)
        for (int32_t a = b; a < k; ++a)
          *block.elementAddress(a, b) = static_cast<double>(xx[static_cast<size_t>(b) * K + a]);
      if (block.choleskyFactor(0, false, kLagCriteriaCholeskyTolerance) != 0) {
        threadErrorSet(errorcode::kNearSingular);
        return false;
      }
      DblVector coef;
      coef.allocate(k);
      if (coef.length != k) return false;
      for (int32_t i = 0; i < n; ++i) {
        // Reloaded for each equation because the solve overwrites the right-hand side with the
        // coefficients. The factored block is shared by all equations.
        for (int32_t a = 0; a < k; ++a) coef[a] = static_cast<double>(xy[static_cast<size_t>(i) * K + a]);
        SymmMatrix::solveCholeskyVector(coef, block);
        for (int32_t r = 0; r < T; ++r) {
          const int32_t t = observations[static_cast<size_t>(r)];
          double v = y[i][t];
          for (int32_t a = 0; a < k; ++a) v -= coef[a] * x[a][t];
          e[static_cast<size_t>(i) * T + r] = v;
        }
      }
    } else {
      // With no regressors at all the residuals are the dependent variables themselves.
      for (int32_t i = 0; i < n; ++i)
        for (int32_t r = 0; r < T; ++r) e[static_cast<size_t>(i) * T + r] = y[i][observations[static_cast<size_t>(r)]];
    }
    crossProductExact(s.data(), n, e.data(), T, n, e.data(), T, n, T);
    // Divides by T without a degrees-of-freedom correction, giving the maximum likelihood
    // covariance; the criteria charge for k through their own penalty terms.
    for (double& c : s) c /= T;
    double D = NA;
    const double ld = logDeterminant(s, n, D);
    if (isNA(ld)) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
    logDet[static_cast<size_t>(row)] = ld;
    // Column 0 takes the determinant for now; a loop after all orders overwrites it with the log
    // likelihood.
    criteria[at(rows, row, 0)] = D;
    const double dT = T;
    // With T = 100, k = 5 and n = 2 the determinant is multiplied by (105 / 95)^2, about 1.22.
    criteria[at(rows, row, 2)] = D * std::pow((dT + k) / (dT - k), n);
    // The three information criteria differ in the penalty alone. For T = 100, n = 2 and k = 5 it
    // is 0.2 for AIC, about 0.46 for SC and about 0.31 for HQ.
    criteria[at(rows, row, 3)] = ld + g + 2.0 * n * k / dT;
    criteria[at(rows, row, 4)] = ld + g + n * k * std::log(dT) / dT;
    criteria[at(rows, row, 5)] = ld + g + 2.0 * n * k * std::log(std::log(dT)) / dT;
    if (p < P) {
      // The small-sample form of the statistic: k + n is the number of coefficients per equation
      // at order p + 1, and it takes the place of 0 in the usual factor T. With T = 100, k = 5 and
      // n = 2 the factor is 93.
      const double lr = (ld - logDet[static_cast<size_t>(row) + 1]) * (dT - k - n);
      criteria[at(rows, row, 1)] = lr;
      // Dropping one lag removes an n by n coefficient matrix, hence n * n degrees of freedom. A
      // statistic that is not positive gets no probability and cannot select an order.
      const double prob = lr > 0.0 ? chiSquareUpperTail(lr, static_cast<double>(n) * n) : NA;
      if (!lrFound && !isNA(prob) && prob < 0.05) {
        lrFound = true;
        lrOrder = p + 1;
      }
    }
    for (int32_t c = 0; c < 4; ++c) {
      // Ties keep the larger order.
      if (criteria[at(rows, selected[c] - first, c + 2)] > criteria[at(rows, row, c + 2)]) selected[c] = p;
    }
  }
  // LogL is -T/2 times (g + log determinant), computed from the stored logs.
  for (int32_t row = 0; row < orders; ++row)
    criteria[at(rows, row, 0)] = -(T / 2.0) * (g + logDet[static_cast<size_t>(row)]);
  // The statistic testing order p + 1 against p stands in the row of p + 1.
  for (int32_t row = orders - 1; row >= 1; --row) criteria[at(rows, row, 1)] = criteria[at(rows, row - 1, 1)];
  criteria[at(rows, 0, 1)] = NA;
  criteria[at(rows, orders, 0)] = NA;
  // Stays 0 when no test rejects, since a rejection stores p + 1, which is at least 1.
  criteria[at(rows, orders, 1)] = lrOrder;
  for (int32_t c = 0; c < 4; ++c) criteria[at(rows, orders, c + 2)] = selected[c];
  return true;
}

// Settles the maximum lag from options, memory or dialog, checks it and the target names, lets a
// VARWork compute the grid, then saves and prints it. The maximum stays in laglenMax for the next
// call. The caller owns the returned table.
viewObject* VAR::laglenView(std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (!isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return nullptr;
  }
  if (kind != 0) {
    threadErrorSet(kOnlyUnrestrictedError);
    return nullptr;
  }
  std::string vectorName;
  std::string matrixName;
  bool prompt = false;
  bool numberGiven = false;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(option.view());
    if (o.empty()) continue;
    // A bare number is the maximum lag and goes straight into the VAR, so it stays remembered even
    // if a later check ends the run.
    if (const int32_t number = vartest::bareNumber(o); number >= 0) {
      laglenMax = number;
      numberGiven = true;
    } else if (o == "PROMPT") {
      prompt = true;
    } else if (std::string v = asciiUpperCopy(settingValue(o, {"VNAME"_option, "VSAVE"_option}));
               !v.empty()) {
      vectorName = v;
    } else if (std::string m = asciiUpperCopy(settingValue(o, {"MNAME"_option, "MSAVE"_option}));
               !m.empty()) {
      matrixName = m;
    }
  }
  // The dialog starts from the remembered maximum, else from a tenth of the
  // degrees of freedom; a run without a user takes that start as answered.
  int32_t maximum = laglenMax > 0 ? laglenMax : std::min((obsCount - eqCount) / 10, 8);
  const vstring* first = options.empty() ? nullptr : options.data();
  if ((!numberGiven || prompt) && interactivePromptAllowed(first) && ui::canAskUser()) {
    ui::TextPromptRequest request;
    request.templateName = "LagSpec";
    request.initialText = std::to_string(maximum);
    const std::optional<std::string> answer = ui::promptForText(request);
    if (!answer) return nullptr;
    const int32_t typed = vartest::bareNumber(*answer);
    // An answer that is not a number becomes 0, which the test for a positive lag below turns into
    // an error.
    maximum = typed >= 0 ? typed : 0;
  }
  if (!numberGiven || prompt) laglenMax = maximum;
  const int32_t d = tokenCount(exogText);
  // A quick estimate before any work is set up; lagOrderCriteria repeats the test with the
  // observations and regressors it really has.
  if (obsCount - eqCount * laglenMax - d < 0) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(), vstring("for specified maximum lag length"));
    return nullptr;
  }
  if (laglenMax < 1) {
    threadErrorSet(kPositiveLagError);
    return nullptr;
  }
  for (const std::string* name : {&vectorName, &matrixName})
    if (!name->empty() && !vartest::nameIsFree(*name)) return nullptr;

  deleteWork();
  work = std::make_unique<VARWork>(*this);
  // Drops the work object and clears the status line on every way out from here. The table below
  // still reads work->sampleLines, so the cleanup has to wait for the end of the method.
  struct Dropper {
    VAR& v;
    ~Dropper() {
      v.deleteWork();
      ui::clearStatusText();
    }
  } dropper{*this};
  std::vector<double> criteria;
  int32_t rows = 0;
  if (!work->lagOrderCriteria(criteria, rows)) return nullptr;
  const int32_t P = laglenMax;
  // Must follow the same rule as lagOrderCriteria, or the rows would be labelled with the wrong
  // orders.
  const int32_t firstOrder = d > 0 ? 0 : 1;
  const int32_t orders = rows - 1;
  const std::string suffix = ".laglen(" + std::to_string(P) + ")";
  if (!vectorName.empty()) {
    std::vector<double> chosen(5);
    // The saved vector holds the orders selected by LR, FPE, AIC, SC and HQ in that sequence; LogL
    // selects none and is skipped.
    for (int32_t c = 0; c < 5; ++c) chosen[static_cast<size_t>(c)] = criteria[at(rows, orders, c + 1)];
    if (!vartest::placeMatrix(*this, vectorName, chosen, 5, 1, suffix)) return nullptr;
  }
  if (!matrixName.empty() && !vartest::placeMatrix(*this, matrixName, criteria, rows, kColumns, suffix))
    return nullptr;

  auto table = std::make_unique<DenseTable>();
  // Reserves more rows than the text needs, since the number of header lines varies; the rest is
  // hidden at the end.
  table->constructSized(7, P + 50, 80, false);
  if (threadErrorPending()) return nullptr;
  table->setTitle(vstring("VAR Lag Order Selection Criteria"));
  int32_t R = 0;
  put(*table, 0, R++, "VAR Lag Order Selection Criteria");
  put(*table, 0, R++, "Endogenous variables: " + endogText);
  put(*table, 0, R++, "Exogenous variables: " + exogText);
  R = vartest::putHeader(*table, R, work->sampleLines);
  table->showRow(R++);
  const char* heading[kColumns + 1] = {" Lag", "LogL", "LR", "FPE", "AIC", "SC", "HQ"};
  for (int32_t c = 0; c <= kColumns; ++c) put(*table, c, R, heading[c], c == 0 ? 0 : 2);
  ++R;
  table->showRow(R++);
  for (int32_t row = 0; row < orders; ++row, ++R) {
    const int32_t order = firstOrder + row;
    put(*table, 0, R, " " + std::to_string(order));
    putNumber(*table, 1, R, criteria[at(rows, row, 0)], -9.0);
    for (int32_t c = 1; c < kColumns; ++c) {
      const double value = criteria[at(rows, row, c)];
      // Both sides are small whole numbers, which a double holds exactly, so comparing with ==
      // works.
      const bool marked = criteria[at(rows, orders, c)] == order;
      // The lowest order has no LR statistic. It still carries the star when it is order 0 and no
      // test rejected, because the selected order is then 0 too.
      if (c == 1 && row == 0) {
        put(*table, c + 1, R, marked ? "NA*" : "NA ", 2);
      } else if (marked) {
        put(*table, c + 1, R, " " + asciiUpperCopy(vartest::digits(value, -9)) + "*", 2);
      } else {
        putNumber(*table, c + 1, R, value, -9.0);
      }
    }
  }
  table->showRow(R++);
  for (const char* note :
       {" * indicates lag order selected by the criterion", " LR: sequential modified LR test statistic (each test at 5% level)",
        " FPE: Final prediction error", " AIC: Akaike information criterion", " SC: Schwarz information criterion",
        " HQ: Hannan-Quinn information criterion"})
    put(*table, 0, R++, note);
  if (R < table->rows()) table->hideRowsFrom(R);
  return table.release();
}

}  // namespace tamrix
