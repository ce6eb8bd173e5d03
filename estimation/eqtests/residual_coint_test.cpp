/*
 * Tests whether series move together by regressing each one on the others plus powers of a time
 * index and checking the residuals for a unit root. A request enters at groupEntry, and
 * residualCointegrationTest reads the options, packs the included rows and fits the members one
 * after another. Both unit-root tests share adfRegression, with lagged differences for
 * Engle-Granger and without them for Phillips-Ouliaris, and their results meet again in
 * residualTestTable. Helpers answer false or null on failure and callers pass that straight up, so
 * one failed member ends the whole request. Settings left at -1 stand for a default rule or an
 * automatic choice.
 */
#include "estimation/eqtests/residual_coint_test.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/views/view_entries.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/table/cell_format.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/unitroot/unit_root_statistics.h"
#include "stats/unitroot/unit_root_variance.h"
#include "stats/unitroot/urcval.h"

namespace tamrix {
namespace {

// A least-squares fit of y on the columns: the coefficients, the residuals,
// their sum of squares and the unscaled variance of the first coefficient.
struct Fit {
  std::vector<double> b;
  std::vector<double> residuals;
  double ssr = 0;
  double firstVariance = 0;
};

// No intercept is added here, so a caller that wants one passes a column of ones. Each column must
// hold at least as many values as y, since rows are read by y's length.
bool fitColumns(const std::vector<std::vector<double>>& columns, const std::vector<double>& y, Fit& fit) {
  const auto n = static_cast<int32_t>(y.size());
  const auto k = static_cast<int32_t>(columns.size());
  // At least one residual degree of freedom must remain: 5 rows on 5 columns are refused, 6 rows
  // on 5 pass. The callers' divisions by rows minus coefficients depend on this.
  if (n <= k) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  DblMatrix x;
  DblMatrix dependent;
  x.allocate(n, k);
  dependent.allocate(n, 1);
  // A failed allocation shows up as the thread's pending error, so it is checked before the first
  // element is written.
  if (threadErrorPending()) return false;
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t j = 0; j < k; ++j) x.at(r, j) = columns[static_cast<size_t>(j)][static_cast<size_t>(r)];
    dependent.at(r, 0) = y[static_cast<size_t>(r)];
  }
  LeastSquaresFit solved;
  LeastSquaresOptions options;
  options.useThreadPool = false;
  if (!solveLeastSquares(solved, x, dependent, nullptr, options)) return false;
  fit.b.resize(static_cast<size_t>(k));
  for (int32_t j = 0; j < k; ++j) fit.b[static_cast<size_t>(j)] = solved.coefficients.at(j, 0);
  fit.residuals.resize(static_cast<size_t>(n));
  for (int32_t r = 0; r < n; ++r) fit.residuals[static_cast<size_t>(r)] = solved.residuals.at(r, 0);
  fit.ssr = solved.ssr[0];
  // Without columns there is no element (0, 0) to read. The value is not yet multiplied by the
  // residual variance; both tests do that before taking the root for the standard error.
  fit.firstVariance = k > 0 ? *solved.covariance.elementAddress(0, 0) : 0;
  return true;
}

// The augmented regression of the differences of e on e(-1) and `lags`
// lagged differences, over the rows from `first` (at least lags + 1).
bool adfRegression(const std::vector<double>& e, int32_t lags, int32_t first, Fit& fit) {
  const auto n = static_cast<int32_t>(e.size());
  // Column 0 is the lagged level, so b[0] and firstVariance belong to the coefficient under test,
  // and b[1] onwards to the lagged differences. Callers rely on this order.
  std::vector<std::vector<double>> columns(static_cast<size_t>(lags + 1));
  std::vector<double> y;
  // The oldest value read is e[t - lags - 1], which is why first must be at least lags + 1: with 2
  // lags and first = 3 it is e[0]. If first reaches n, y stays empty and fitColumns refuses it.
  for (int32_t t = first; t < n; ++t) {
    y.push_back(e[t] - e[t - 1]);
    columns[0].push_back(e[t - 1]);
    for (int32_t j = 1; j <= lags; ++j) columns[static_cast<size_t>(j)].push_back(e[t - j] - e[t - j - 1]);
  }
  return fitColumns(columns, y, fit);
}

// Lower is better: the log of the mean squared residual plus a penalty for k coefficients. With t
// = 100 and k = 2 the penalty is 0.04 for code 1, about 0.061 for code 2 and about 0.092 for the
// default. Values compare fairly only when t is the same.
double criterionValue(int32_t criterion, double ssr, int32_t t, int32_t k) {
  const double n = t;
  const double fit = std::log(ssr / n);
  switch (criterion) {
    case 1: return fit + 2.0 * k / n;
    case 2: return fit + 2.0 * k * std::log(std::log(n)) / n;
    default: return fit + k * std::log(n) / n;
  }
}

// The codes must match the cases of criterionValue, or the table would name a criterion other than
// the one applied.
const char* criterionName(int32_t criterion) {
  switch (criterion) {
    case 1: return "Akaike";
    case 2: return "Hannan-Quinn";
    default: return "Schwarz";
  }
}

// The default largest lag: trunc(min(T/3, 12) (T/100)^(1/4)).
int32_t defaultMaxLag(int32_t t) {
  // For t = 100 this is min(33.3, 12) * 1 = 12; for t = 30 it is 10 * 0.74, cut to 7.
  return static_cast<int32_t>(std::min(t / 3.0, 12.0) * std::pow(t / 100.0, 0.25));
}

// An absent or empty option leaves value untouched, so the default in the settings stands and
// still counts as success.
bool readCount(std::span<const vstring> options, const char* name, int32_t& value) {
  const vstring& text = optionValue(name, options.data(), static_cast<int32_t>(options.size()));
  if (text.isEmpty()) return true;
  const std::string digits(text.view());
  // A sign is not a digit, so a negative count is refused and the -1 defaults can be had only by
  // leaving the option out.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    threadErrorSetWithTexts(errorcode::kInvalidOption, vstring((std::string(name) + "=" + digits).c_str()),
                            vstring());
    return false;
  }
  // At most six digits reach atoi, so the result cannot exceed 999999 and fits the type.
  value = std::atoi(digits.substr(0, 6).c_str());
  return true;
}

// The answer is the position of the word in the list, so the order of the list defines the codes.
// Case does not matter: "aic" against SIC, AIC, HQC gives 1. An absent option keeps the value as
// it was.
bool readWord(std::span<const vstring> options, const char* name, const std::vector<std::string>& words,
              int32_t& value) {
  const std::string text =
      asciiUpperCopy(optionValue(name, options.data(), static_cast<int32_t>(options.size())).view());
  if (text.empty()) return true;
  const auto at = std::find(words.begin(), words.end(), text);
  if (at == words.end()) {
    threadErrorSetWithTexts(errorcode::kInvalidOption, vstring((std::string(name) + "=" + text).c_str()),
                            vstring());
    return false;
  }
  value = static_cast<int32_t>(at - words.begin());
  return true;
}

}  // namespace

// Works in two passes when lags is negative: the first picks a lag count, the second estimates it
// again over the rows that count allows. A fixed count goes straight to the second.
bool engleGrangerTest(const std::vector<double>& e, int32_t lags, int32_t maxLag, int32_t criterion,
                      ResidualUnitRootResult& out) {
  if (threadErrorPending()) return false;
  const auto n = static_cast<int32_t>(e.size());
  // With 50 residuals and a largest lag of 10, all candidates are fitted on the same 50 - 11 = 39
  // rows. Otherwise longer lags would be judged on fewer rows and the criterion values would not
  // compare.
  if (lags < 0) {
    // Every lag count is judged over the rows the longest one leaves.
    maxLag = std::clamp(maxLag, 0, std::max(n - 4, 0));
    double best = 0;
    lags = 0;
    for (int32_t p = 0; p <= maxLag; ++p) {
      Fit fit;
      // A candidate without spare degrees of freedom ends the test with an error; it is not
      // skipped.
      if (!adfRegression(e, p, maxLag + 1, fit)) return false;
      const double value = criterionValue(criterion, fit.ssr, n - maxLag - 1, p + 1);
      // Lag 0 seeds the minimum, and the strict comparison keeps the shorter lag on a tie.
      if (p == 0 || value < best) {
        best = value;
        lags = p;
      }
    }
  }
  // There are n - lags - 1 rows for lags + 1 coefficients: 10 residuals allow 3 lags (6 rows, 4
  // coefficients) but not 4 (5 and 5). Checking here also stops a huge fixed lag before
  // adfRegression sizes its columns.
  if (n - lags - 1 <= lags + 1) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  Fit fit;
  // Starting at lags + 1 wins back rows that the search gave up: 50 residuals with 2 lags chosen
  // out of 10 now use 47 rows, not 39.
  if (!adfRegression(e, lags, lags + 1, fit)) return false;
  const int32_t t = n - lags - 1;
  out.observations = t;
  out.lags = lags;
  out.rho = fit.b[0];
  // The divisor is rows less the lags + 1 coefficients, at least 1 after the check above.
  out.s2 = fit.ssr / (t - lags - 1);
  out.rhoSe = std::sqrt(out.s2 * fit.firstVariance);
  // The regression explains differences by the lagged level, so a unit root means a coefficient of
  // zero and this is the plain t-ratio against zero.
  out.tau = out.rho / out.rhoSe;
  double gammas = 0;
  for (int32_t j = 1; j <= lags; ++j) gammas += fit.b[static_cast<size_t>(j)];
  // Dividing by one minus the summed lag coefficients removes the short-run dynamics. With t =
  // 100, rho = -0.2 and a sum of 0.2, z is -20 / 0.8 = -25 and the long-run variance is s2 / 0.64.
  out.z = t * out.rho / (1.0 - gammas);
  out.longRun = out.s2 / ((1.0 - gammas) * (1.0 - gammas));
  return true;
}

bool phillipsOuliarisTest(const std::vector<double>& e, int32_t bandwidth, ResidualUnitRootResult& out) {
  if (threadErrorPending()) return false;
  Fit fit;
  // With no lagged differences the regression starts at row 1 and loses one residual. Serial
  // correlation is left to the long-run variance below.
  if (!adfRegression(e, 0, 1, fit)) return false;
  const auto t = static_cast<int32_t>(fit.residuals.size());
  // The bandwidth b weights lag j by 1 - j/b, as the long-run covariances
  // of the cointegrating regressions do; Newey-West's fixed rule gives
  // floor(4 (T/100)^(2/9)) lags, a bandwidth of one more.
  if (bandwidth < 0) bandwidth = static_cast<int32_t>(std::floor(4.0 * std::pow(t / 100.0, 2.0 / 9.0))) + 1;
  // Lag b itself would weigh 1 - b/b = 0, so b - 1 lags suffice: a bandwidth of 5 weights lags 1
  // to 4 by 0.8, 0.6, 0.4 and 0.2. The clamp keeps the lag below the number of residuals.
  const int32_t kernelLags = std::clamp(bandwidth - 1, 0, t - 1);
  std::vector<int32_t> rows(static_cast<size_t>(t));
  // The variance functions take a list of rows to include; the residuals have no gaps here, so it
  // is simply 0 to t - 1.
  for (int32_t r = 0; r < t; ++r) rows[static_cast<size_t>(r)] = r;
  const DblVector u = DblVector::overData(fit.residuals.data(), t);
  const IntVector included = IntVector::overData(rows.data(), t);
  const double gamma0 = autocovariance(u, included, t, 0);
  const double f0 = kernelLongRunVariance(u, included, t, kernelLags, kUnitRootKernelBartlett);
  if (threadErrorPending()) return false;
  out.observations = t;
  out.lags = kernelLags;
  out.bandwidth = bandwidth;
  out.rho = fit.b[0];
  out.s2 = fit.ssr / (t - 1);
  out.rhoSe = std::sqrt(out.s2 * fit.firstVariance);
  out.longRun = f0;
  // The Phillips-Perron corrections of the unit-root tests.
  return ppStatistics(out.rho, out.rhoSe, t, out.s2, gamma0, f0, out.tau, out.z);
}

// Reading stops at the first option refused, and those already read stay stored. The word order
// sets the codes used elsewhere: the trend code is also the number of deterministic columns and
// the index of their label in the table.
bool readResidualTestSettings(std::span<const vstring> options, ResidualTestSettings& settings) {
  if (threadErrorPending()) return false;
  return readWord(options, "METHOD", {"EG", "PO"}, settings.method) &&
         readWord(options, "TREND", {"NONE", "CONST", "LINEAR", "QUAD"}, settings.trend) &&
         readWord(options, "INFO", {"SIC", "AIC", "HQC"}, settings.criterion) &&
         readCount(options, "LAG", settings.lags) && readCount(options, "MAXLAG", settings.maxLag) &&
         readCount(options, "BW", settings.bandwidth);
}

bool residualUnitRootTest(const ResidualTestSettings& settings, const std::vector<double>& e,
                          ResidualUnitRootResult& out) {
  // The default lag is derived here for callers that left it at -1; residualCointegrationTest has
  // already filled it in.
  const int32_t maxLag =
      settings.maxLag < 0 ? defaultMaxLag(static_cast<int32_t>(e.size())) : settings.maxLag;
  return settings.method == 0 ? engleGrangerTest(e, settings.lags, maxLag, settings.criterion, out)
                              : phillipsOuliarisTest(e, settings.bandwidth, out);
}

// names and results run in parallel, so results needs an entry for each name. The caller takes
// ownership of the table returned.
Table* residualTestTable(const ResidualTestSettings& settings, const std::vector<std::string>& names,
                         const std::vector<ResidualUnitRootResult>& results, int32_t seriesCount, sample& common,
                         const std::vector<std::string>& moreLines) {
  if (threadErrorPending()) return nullptr;
  const auto m = static_cast<int32_t>(names.size());
  const int32_t method = settings.method;
  const int32_t trend = settings.trend;
  const int32_t lags = settings.lags;
  const int32_t bandwidth = settings.bandwidth;
  // For Engle-Granger, observations + lags + 1 gives back the number of residuals, for instance 47
  // + 2 + 1 = 50, so the heading shows the limit the search started from. The Phillips-Ouliaris
  // heading does not use it.
  const int32_t maxLag = settings.maxLag < 0 && !results.empty()
                             ? defaultMaxLag(results.front().observations + results.front().lags + 1)
                             : settings.maxLag;
  auto table = std::make_unique<DenseTable>();
  // The statistics block needs five columns; the intermediate results need a label column and one
  // per name.
  const int32_t columnCount = std::max(5, m + 1);
  table->constructSized(columnCount, 24 + m + static_cast<int32_t>(moreLines.size()), 110, true);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 220);
  table->setTitle(
      vstring(method == 0 ? "Cointegration Test - Engle-Granger" : "Cointegration Test - Phillips-Ouliaris"));
  int32_t row = 0;
  // row is captured by reference, so text is written to whatever row the counter has reached at
  // the time of the call.
  const auto text = [&](int32_t c, const std::string& s, uint32_t format) {
    table->setText(c, row, vstring(s.c_str()), format);
  };
  SampleResultHeader header(common, false);
  writeEstimationHeader(*table, header, row, false);
  text(0, "Null hypothesis: Series are not cointegrated", cellformat::kLeft);
  ++row;
  static const char* const kDeterministics[] = {"none", "C", "C @TREND", "C @TREND @TREND^2"};
  text(0, std::string("Cointegrating equation deterministics: ") + kDeterministics[trend], cellformat::kLeft);
  ++row;
  for (const std::string& line : moreLines) {
    text(0, line, cellformat::kLeft);
    ++row;
  }
  if (method == 1) {
    // The bandwidth used: the rule's depends on each member's sample.
    const int32_t used = results.empty() ? bandwidth : results.front().bandwidth;
    text(0,
         std::string("Long-run variance: Bartlett kernel, ") + (bandwidth < 0 ? "Newey-West fixed " : "") +
             "bandwidth = " + std::to_string(used) + " (weights 1 - j/" + std::to_string(used) + ")",
         cellformat::kLeft);
  } else if (lags >= 0) {
    text(0, "Fixed lag specification (lag=" + std::to_string(lags) + ")", cellformat::kLeft);
  } else {
    text(0,
         std::string("Automatic lag specification by the ") + criterionName(settings.criterion) +
             " criterion (maxlag=" + std::to_string(maxLag) + ")",
         cellformat::kLeft);
  }
  ++row;
  table->showRow(row++);
  text(0, "Dependent", cellformat::kLeft);
  text(1, "tau-statistic", cellformat::kRight);
  text(2, "Prob.*", cellformat::kRight);
  text(3, "z-statistic", cellformat::kRight);
  text(4, "Prob.*", cellformat::kRight);
  ++row;
  table->showRow(row++);
  for (int32_t i = 0; i < m; ++i, ++row) {
    const ResidualUnitRootResult& r = results[static_cast<size_t>(i)];
    text(0, names[static_cast<size_t>(i)], cellformat::kLeft);
    // The fifth argument of unitRootPValue is true for tau and false for z. Each result brings its
    // own observation count, as chosen lags may differ between members.
    table->setNumberWidthSpec(1, row, r.tau, -9);
    table->setNumberWidthSpec(
        2, row, unitRootPValue(r.tau, r.observations, seriesCount, trend, true, true, nullptr), 9.4);
    table->setNumberWidthSpec(3, row, r.z, -9);
    table->setNumberWidthSpec(
        4, row, unitRootPValue(r.z, r.observations, seriesCount, trend, false, true, nullptr), 9.4);
  }
  // An error raised while filling the cells or computing the probabilities surfaces here, and the
  // unfinished table is freed on return.
  if (threadErrorPending()) return nullptr;
  text(0, "*MacKinnon (1996) p-values for " + std::to_string(seriesCount) + " series.", cellformat::kLeft);
  ++row;
  table->showRow(row++);
  text(0, "Intermediate results:", cellformat::kLeft);
  for (int32_t i = 0; i < m; ++i) text(i + 1, names[static_cast<size_t>(i)], cellformat::kRight);
  ++row;
  static const char* const kLabels[] = {"Rho - 1",           "Rho S.E.",
                                        "Residual variance", "Long-run residual variance",
                                        "Number of lags",    "Number of observations"};
  // k indexes the labels and the values array together, so a new line needs an entry in both and a
  // higher bound. From k = 4 on the entries are counts and take another number format.
  for (int32_t k = 0; k < 6; ++k, ++row) {
    text(0, k == 4 && method == 1 ? "Bandwidth" : kLabels[k], cellformat::kLeft);
    for (int32_t i = 0; i < m; ++i) {
      const ResidualUnitRootResult& r = results[static_cast<size_t>(i)];
      // Phillips-Ouliaris shows the bandwidth of its heading, not the
      // bandwidth - 1 lags it weights.
      const int32_t count = method == 1 ? r.bandwidth : r.lags;
      const double values[] = {
          r.rho, r.rhoSe, r.s2, r.longRun, static_cast<double>(count), static_cast<double>(r.observations)};
      table->setNumberWidthSpec(i + 1, row, values[k], k >= 4 ? 0 : -9);
    }
  }
  table->hideRowsFrom(row);
  return table.release();
}

Table* residualCointegrationTest(var_list& group, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  const int32_t m = group.count();
  if (m < 2) {
    threadErrorSet(errorcode::kRequiresTwoSeries);
    return nullptr;
  }
  if (!group.checkAllNumeric(true, false)) return nullptr;
  ResidualTestSettings settings;
  if (!readResidualTestSettings(options, settings)) return nullptr;
  const int32_t trend = settings.trend;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  const auto* current = dynamic_cast<const vsample*>(page->currentSample());
  // The test works on its own sample object, because the adjustment that follows must not narrow
  // the page's sample. The page range serves when the current sample is absent or not a vsample.
  sample common(current != nullptr ? *current : page->range());
  common.adjustForListNAs(group, 0);
  if (threadErrorPending()) return nullptr;
  std::vector<int32_t> rows;
  for (int32_t t = std::max(common.first(), 0); t <= common.last(); ++t) {
    if (common.isIncluded(t)) rows.push_back(t);
  }
  const auto n = static_cast<int32_t>(rows.size());
  // Each regression has m - 1 + trend columns, so this leaves at least 4 spare rows: 3 series with
  // a constant need 7. Long lags can still be refused later by the test itself.
  if (n < m + trend + 3) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  // Fixing the default once gives all members and the table heading the same limit.
  if (settings.maxLag < 0) settings.maxLag = defaultMaxLag(n);
  std::vector<std::vector<double>> data(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) {
    const double* values = group.memberData(i);
    // The member's lag is added to the row, so a lag of -1 reads the value one row earlier.
    for (const int32_t t : rows) data[static_cast<size_t>(i)].push_back(values[t + group.memberLag(i)]);
  }
  std::vector<ResidualUnitRootResult> results(static_cast<size_t>(m));
  std::vector<std::string> names;
  for (int32_t i = 0; i < m; ++i) {
    std::vector<std::vector<double>> columns;
    for (int32_t j = 0; j < m; ++j) {
      if (j != i) columns.push_back(data[static_cast<size_t>(j)]);
    }
    // The code counts the powers: 0 adds nothing, 1 a constant, 2 also r, 3 also r squared. Time
    // is the position among the included rows, starting at 0, and pow(0, 0) is 1, so the constant
    // holds in the first row too.
    for (int32_t power = 0; power < trend; ++power) {
      std::vector<double> term(static_cast<size_t>(n));
      for (int32_t r = 0; r < n; ++r) term[static_cast<size_t>(r)] = std::pow(static_cast<double>(r), power);
      columns.push_back(std::move(term));
    }
    Fit regression;
    if (!fitColumns(columns, data[static_cast<size_t>(i)], regression)) return nullptr;
    if (!residualUnitRootTest(settings, regression.residuals, results[static_cast<size_t>(i)])) return nullptr;
    names.emplace_back(group.memberText(i).view());
  }
  return residualTestTable(settings, names, results, m, common, {});
}

namespace {

// An object that is not a var_list yields null without running the test.
viewObject* groupEntry(const ViewEntryCall& call) {
  auto* group = dynamic_cast<var_list*>(call.object);
  if (group == nullptr) return nullptr;
  return residualCointegrationTest(*group, call.options);
}

}  // namespace

void installResidualCointegrationEntry() {
  (void)installViewEntry(ViewEntry::kGroupResidualCointegration, groupEntry);
}

}  // namespace tamrix
