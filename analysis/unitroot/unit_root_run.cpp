// The unit-root tests that estimate a Dickey-Fuller test equation (ADF),
// the lag search they share, the dispatch and the series view's entry.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/panelroot/panel_uroot.h"
#include "analysis/unitroot/unit_root_test.h"
#include "analysis/unitroot/unit_root_view.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_output.h"
#include "estimation/equation/temporary_series.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "sets/samples/sample.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/break_check.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/number_format.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/longrun/lag_selection.h"
#include "stats/unitroot/leading_block_ols.h"
#include "stats/unitroot/unit_root_statistics.h"
#include "stats/unitroot/unit_root_variance.h"
#include "stats/unitroot/unit_root_tables.h"
#include "stats/unitroot/urcval.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Runs the unit-root and stationarity tests on one series and lays the result out as a table. A
// view call becomes a UnitRootTest record; run() bounds its lags and dispatches to one test, which
// fits its regression, fills in statistics and critical values, saves them and goes on to the
// output step. The record's fields are shared state: a negative lag or autoregressive bandwidth is
// replaced by the selected one, and the table code prints those fields, so output has to come
// last. buildLagRegression feeds both the lag search and the long-run variance. Failures are
// reported through the thread error and a null table.
constexpr uint32_t kJustLeft = 0;
constexpr uint32_t kJustRight = 2;
constexpr uint32_t kJustRuled = 16;

// The expression text of a series name at a lag with d differences.
std::string lagDiffText(const std::string& name, int32_t lag, int32_t d) {
  // The lag goes on the name before the difference is wrapped around it, and callers pass lags as
  // negative numbers. For X, lag -1 with d 0 gives X(-1), lag -1 with d 1 gives D(X(-1)), and lag
  // 0 with d 2 gives D(X,2).
  std::string text = name;
  if (lag != 0) text += "(" + std::to_string(lag) + ")";
  if (d == 1) return "D(" + text + ")";
  if (d > 1) return "D(" + text + "," + std::to_string(d) + ")";
  return text;
}

std::string lagDiffText(const series& s, int32_t lag, int32_t d) {
  return lagDiffText(std::string(s.nameTempString().view()), lag, d);
}

// The d-th difference of the series at every page observation; NA where
// it needs an observation before the page.
std::vector<double> differenced(const series& s, int32_t d) {
  // The result is indexed by page observation, not by position in a sample, so callers can use the
  // same t for it and for the sample's flags.
  const int32_t n = s.obsCount();
  std::vector<double> out(static_cast<size_t>(n), NA);
  // Starting at d keeps valueAt(t - 1) and valueAt(t - 2) on the page. The formulas cover d from 0
  // to 2: values 1, 4, 9 give 9 - 2*4 + 1 = 2 for the second difference at the third observation.
  for (int32_t t = d; t < n; ++t) {
    double v = s.valueAt(t);
    if (d >= 1) v -= (d == 1 ? 1.0 : 2.0) * s.valueAt(t - 1);
    if (d == 2) v += s.valueAt(t - 2);
    // An infinite or undefined result becomes NA, so later code has a single kind of gap to test
    // for.
    out[static_cast<size_t>(t)] = std::isfinite(v) ? v : NA;
  }
  return out;
}

// The one test for a missing value in this code; it relies on NA not being a finite number.
bool available(double v) { return std::isfinite(v); }

// The codes are the record's lagCriterion values. selectLag takes 1 to 6 as information criteria
// and 7 as the t-rule, so the order here must match kCriteria there. Code 0 and codes out of range
// give an empty text.
const char* criterionText(int32_t code) {
  static constexpr const char* kNames[] = {"",             "AIC",          "SIC",         "HQ",
                                           "Modified AIC", "Modified SIC", "Modified HQ", "t-statistic"};
  return code >= 1 && code <= 7 ? kNames[code] : "";
}

// snprintf cuts the text at 63 characters rather than writing past the buffer. The format must
// take exactly one double.
std::string numberText(double x, const char* format) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, x);
  return buffer;
}

// Indexed by the record's bandwidthMethod, where 0 means the bandwidth was given by the user;
// writeTestHeader also uses 0 to tell a fixed autoregressive order from a selected one.
const char* bandwidthMethodText(int32_t method) {
  static constexpr const char* kTexts[] = {"User-specified", "Newey-West automatic", "Andrews automatic",
                                           "Newey-West fixed"};
  return method >= 0 && method <= 3 ? kTexts[method] : "";
}

// The residuals of the estimated equation over its estimation sample: the
// values from the first to the last included observation, and the rows of
// the included ones among them.
struct EquationResiduals {
  std::vector<double> values;
  std::vector<int32_t> rows;
  // u and included are views over the two vectors above and own nothing. Growing or reassigning
  // values or rows after the views are set leaves them pointing at freed memory, and a copied
  // struct would still view the original's data.
  DblVector u;
  IntVector included;
};

// Cuts the residuals down to the span between the first and last included observation and lists
// which rows of that span were used. Returns false with a thread error when no observation was
// included.
bool residualsOf(Equation& eq, EquationResiduals& out) {
  std::vector<double> all;
  std::vector<bool> in;
  if (!eq.fetchResiduals(all, &in, nullptr)) return false;
  // One pass finds both ends of the span; -1 marks that nothing has been included so far.
  int32_t first = -1;
  int32_t last = -1;
  for (int32_t t = 0; t < static_cast<int32_t>(in.size()); ++t) {
    if (!in[static_cast<size_t>(t)]) continue;
    if (first < 0) first = t;
    last = t;
  }
  if (first < 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  out.values.assign(all.begin() + first, all.begin() + last + 1);
  // Rows are counted from the start of the span. With observations 5, 6 and 8 included, values
  // holds four entries for 5 to 8 and rows is 0, 1, 3, so the gap at 7 stays visible to code that
  // works with lags.
  for (int32_t t = first; t <= last; ++t) {
    if (in[static_cast<size_t>(t)]) out.rows.push_back(t - first);
  }
  // The views are made only after both vectors have their final size.
  out.u = DblVector::overData(out.values.data(), static_cast<int32_t>(out.values.size()));
  out.included = IntVector::overData(out.rows.data(), static_cast<int32_t>(out.rows.size()));
  return true;
}

// The deterministic terms of a test equation: " C", then the trend counted
// from the test sample's first observation.
std::string deterministicText(const sample& smp, int32_t exogenous) {
  // exogenous counts the terms: 0 none, 1 constant, 2 constant and trend, 3 also the squared
  // trend. The leading blank of each term lets the caller append the result directly to its
  // specification.
  std::string spec;
  if (exogenous != 0) spec += " C";
  if (exogenous >= 2) {
    // An undated page has no date to anchor @TREND at, so the shift is written out.
    const int32_t first = smp.firstObservation();
    // On an undated page whose sample starts at observation 3 the term is (@TREND-3), so the trend
    // is 0 at the first sample observation. The parentheses matter for the quadratic case, where
    // ^2 must apply to the whole shifted trend.
    const std::string term =
        smp.frequency() == kUndatedCode
            ? (first == 0 ? std::string("@TREND") : "(@TREND-" + std::to_string(first) + ")")
            : "@TREND(" + std::string(smp.obsLabel(first).view()) + ")";
    spec += " " + term;
    if (exogenous == 3) spec += " " + term + "^2";
  }
  return spec;
}

// The search regression of the lag selection and the autoregressive
// spectral estimate: the first difference of the detrended series, its
// lagged level, the deterministic terms (unless left out) and maxLag lagged
// differences, over the sample's included rows that have all of them. The
// series is detrended over the rows from `from` (OLS on the terms, or GLS
// with the default c-bar); the columns view the data matrix, so the record
// stays where it is built.
struct LagRegression {
  // The page observation behind each row of data; rows left out for missing values make it skip
  // numbers.
  std::vector<int32_t> rows;
  DblMatrix data;
  // Stays null when no row qualifies, so callers compare the row count with the number of columns
  // before they dereference it.
  std::unique_ptr<ColumnList> columns;
  std::vector<int32_t> allRows;
  // A view over allRows, which simply counts 0, 1, 2 and so on, because data already holds nothing
  // but usable rows.
  IntVector rowIndex;
  // Column bookkeeping: fixed is 2 (the dependent and the lagged level) plus deterministic, and n
  // is fixed plus the lags. With a constant and four lags deterministic is 1, fixed is 3 and n is
  // 7, and the lags sit in columns 3 to 6.
  int32_t deterministic = 0;
  int32_t fixed = 0;
  int32_t n = 0;
};

// Detrends z, then collects the rows on which every column exists and fills the matrix with the
// lags last. A false result means a failed fit or allocation. Finding no rows is not a failure
// here: the function returns true with n set and columns null, and the caller decides which error
// to raise.
bool buildLagRegression(const std::vector<double>& z, const sample& smp, int32_t from, int32_t k,
                        bool withoutDeterministic, bool gls, int32_t maxLag, LagRegression& out) {
  const int32_t first = smp.firstObservation();
  const int32_t last = smp.lastObservation();
  std::vector<double> target = z;
  // At most three terms are known, so a larger k is cut to fit the three-element arrays below.
  const int32_t kd = k > 3 ? 3 : k;
  if (gls) {
    double alpha = NA;
    double ssr = NA;
    if (!glsDetrendValues(z, from, last, k, defaultCBar(k), alpha, target, ssr)) return false;
  } else if (kd > 0) {
    // Least squares of z on 1, trend (and its square) over the widened rows.
    double xx[3][3] = {};
    double xy[3] = {};
    for (int32_t t = from; t <= last; ++t) {
      const double v = z[static_cast<size_t>(t)];
      if (!available(v)) continue;
      // Time is counted from the sample's first observation even when from lies before it, so h is
      // negative on the widened rows. Starting at 10 with from 5 gives h from -5. The same origin
      // is used when the fit is removed and when the matrix is filled.
      const double h = t - first;
      const double row[3] = {1.0, h, h * h};
      for (int32_t i = 0; i < kd; ++i) {
        xy[i] += row[i] * v;
        for (int32_t j = 0; j < kd; ++j) xx[i][j] += row[i] * row[j];
      }
    }
    SymmMatrix m;
    m.allocate(kd);
    DblVector b;
    b.allocate(kd);
    if (m.order != kd || b.length != kd) return false;
    // SymmMatrix is filled through its lower triangle, j up to i. b carries X'z into the solve and
    // comes back holding the coefficients.
    for (int32_t i = 0; i < kd; ++i) {
      b[i] = xy[i];
      for (int32_t j = 0; j <= i; ++j) *m.elementAddress(i, j) = xx[i][j];
    }
    // A nonzero return means the terms are nearly collinear over the available rows, for instance
    // a trend with only one usable value, and the coefficients would be meaningless.
    if (m.choleskyFactor(0, false, 1e-11) != 0) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
    SymmMatrix::solveCholeskyVector(b, m);
    // The fit is removed from the whole page, not just from the rows it was estimated on, because
    // lags may reach back before from. Missing values stay missing.
    for (int32_t t = 0; t < static_cast<int32_t>(target.size()); ++t) {
      if (!available(target[static_cast<size_t>(t)])) continue;
      const double h = t - first;
      const double row[3] = {1.0, h, h * h};
      double fit = 0.0;
      for (int32_t i = 0; i < kd; ++i) fit += row[i] * b[i];
      target[static_cast<size_t>(t)] -= fit;
    }
  }
  // Columns: the difference of the target, its lagged level, the
  // deterministic terms and maxLag lagged differences, over the sample's
  // rows that have all of them.
  const int32_t inRegression = withoutDeterministic ? 0 : kd;
  const int32_t fixed = 2 + inRegression;
  const int32_t n = fixed + maxLag;
  out.deterministic = inRegression;
  out.fixed = fixed;
  out.n = n;
  // Captures target by reference and so sees the detrended values. The guard for t below 1 keeps
  // the index from going negative.
  auto delta = [&](int32_t t) {
    return t >= 1 ? target[static_cast<size_t>(t)] - target[static_cast<size_t>(t - 1)] : NA;
  };
  std::vector<int32_t>& rows = out.rows;
  for (int32_t t = first; t <= last; ++t) {
    // The longest lag, delta(t - maxLag), reads observation t - maxLag - 1, which must be on the
    // page. With maxLag 2 the earliest possible row is t = 3, using the change from observation 0
    // to 1.
    if (!smp.isIncluded(t) || t - maxLag - 1 < 0) continue;
    bool all = available(delta(t)) && available(target[static_cast<size_t>(t - 1)]);
    // Requiring all maxLag differences, whatever lag is finally chosen, gives every candidate in
    // the search the same rows, and only then can their criteria be compared.
    for (int32_t j = 1; all && j <= maxLag; ++j) all = available(delta(t - j));
    if (all) rows.push_back(t);
  }
  const int32_t tCount = static_cast<int32_t>(rows.size());
  if (tCount == 0) return true;
  DblMatrix& data = out.data;
  data.allocate(tCount, n);
  if (data.rows != tCount || data.cols != n) return false;
  for (int32_t r = 0; r < tCount; ++r) {
    const int32_t t = rows[static_cast<size_t>(r)];
    const double h = t - first;
    data.at(r, 0) = delta(t);
    data.at(r, 1) = target[static_cast<size_t>(t - 1)];
    const double det[3] = {1.0, h, h * h};
    for (int32_t i = 0; i < inRegression; ++i) data.at(r, 2 + i) = det[i];
    // Lag j goes to column fixed + j - 1, so a model with p lags is exactly the first fixed + p
    // columns. The leading-block regressions in selectLag depend on this order.
    for (int32_t j = 1; j <= maxLag; ++j) data.at(r, fixed + j - 1) = delta(t - j);
  }
  out.columns = std::make_unique<ColumnList>(tCount, n);
  // The columns refer to out.data, so data must not be reallocated or moved away while they are in
  // use.
  out.columns->setColumnsFromMatrix(data, IndexRange(0, n - 1), nullptr);
  out.allRows.resize(static_cast<size_t>(tCount));
  for (int32_t r = 0; r < tCount; ++r) out.allRows[static_cast<size_t>(r)] = r;
  out.rowIndex = IntVector::overData(out.allRows.data(), tCount);
  return true;
}

// The sample lines of the record's sample, one per row in column 0.
void writeSampleLines(Table& table, int32_t& row, const sample& smp) {
  // Works on a copy because the caller's sample is const; the lines that come back empty take no
  // table row.
  sample copy(smp);
  vstring lines[3];
  (void)copy.reportAdjustedSample(lines, false);
  for (const vstring& line : lines) {
    if (!line.isEmpty()) table.setText(0, row++, line, kJustLeft);
  }
}

void writeCriticalWarning(Table& table, int32_t& row, int32_t cvSampleSize, int32_t observations) {
  // A size of 0 stands for no warning, and then row is left unchanged.
  if (cvSampleSize == 0) return;
  table.setText(0, row++,
                vstring(("Warning: Test critical values calculated for " + std::to_string(cvSampleSize) +
                         " observations")
                            .c_str()),
                kJustLeft);
  table.setText(0, row++,
                vstring(("                 and may not be accurate for a sample size of " +
                         std::to_string(observations))
                            .c_str()),
                kJustLeft);
}

// The three critical-value rows under their heading: the level names in
// levelColumn, the values in valueColumn.
void writeCriticalRows(Table& table, int32_t& row, const char* heading, const double values[3],
                       int32_t levelColumn, int32_t valueColumn) {
  static constexpr const char* kLevels[] = {"1% level", "5% level", "10% level"};
  // The heading shares its row with the 1% level instead of taking one of its own, so the block
  // uses three rows and row ends up just below it.
  table.setText(0, row, vstring(heading), kJustLeft);
  for (int32_t i = 0; i < 3; ++i) {
    table.setText(levelColumn, row, vstring(kLevels[i]), kJustLeft);
    table.setNumberJustified(valueColumn, row, values[i], -9.0, kJustRight);
    ++row;
  }
}

// How a test's table words the critical values' source.
enum class SourceNote {
  kFixed,                  // the descriptor's note
  kMacKinnonPValues,       // MacKinnon's one-sided p-values, for the number of I(1) series
  kMacKinnonWithConstant,  // "*MacKinnon (1996)" with a constant only, else the note
};

// How a test warns that its critical values were made for another sample size.
enum class SizeWarning {
  kNone,
  kTwoLines,  // the critical values, on two lines
  kWrapped,   // probabilities and critical values, wrapped over two rows
};

// The output table of a test with one statistic, row by row: the title and
// the header, the statistic with its heading (and the p-value beside it),
// the critical values, the note on their source, the size warning, the
// long-run variance rows and the test equation under its title. A test
// without an equation (equationRows 0) fills a table of its own with the
// sample lines after the header.
struct UnitRootLayout {
  // The key that layoutOf searches for; it has to equal the record's testType.
  int32_t testType;
  const char* title;           // "... Unit Root Test", followed by " on <series>"
  int32_t equationRows;        // the rows of the equation's table; 0: no equation
  const char* statisticHead;   // over the statistic's column
  bool withPValue;             // the p-value in the next column, the label row ruled
  const char* statisticLabel;  // in front of the statistic
  // Must agree with the fields the test's run method fills in: runERS sets only statistic2 and
  // criticalValues2, so its entry has true here.
  bool secondStatistic;        // statistic2 and criticalValues2 rather than the first
  const char* criticalHeading;
  int32_t levelColumn;  // of the critical levels' names
  SourceNote noteKind;
  const char* note;
  SizeWarning warning;
  bool varianceRows;  // the long-run variance (and the residual variance, unless hidden)
  bool residualVarianceHidden;
  const char* equationTitle;  // over the test equation
};

// Ng-Perron has no entry because its four statistics do not fit this one-statistic layout;
// outputNgPerron builds that table. A new test that ends in outputTable needs an entry, or it
// fails there with an internal error.
constexpr UnitRootLayout kUnitRootLayouts[] = {
    {.testType = kUnitRootADF,
     .title = "Augmented Dickey-Fuller Unit Root Test",
     .equationRows = 100,
     .statisticHead = "t-Statistic",
     .withPValue = true,
     .statisticLabel = "Augmented Dickey-Fuller test statistic",
     .secondStatistic = false,
     .criticalHeading = "Test critical values:",
     .levelColumn = 1,
     .noteKind = SourceNote::kMacKinnonPValues,
     .note = nullptr,
     .warning = SizeWarning::kWrapped,
     .varianceRows = false,
     .residualVarianceHidden = false,
     .equationTitle = "Augmented Dickey-Fuller Test Equation"},
    {.testType = kUnitRootPP,
     .title = "Phillips-Perron Unit Root Test",
     .equationRows = 100,
     .statisticHead = "Adj. t-Stat",
     .withPValue = true,
     .statisticLabel = "Phillips-Perron test statistic",
     .secondStatistic = false,
     .criticalHeading = "Test critical values:",
     .levelColumn = 1,
     .noteKind = SourceNote::kMacKinnonPValues,
     .note = nullptr,
     .warning = SizeWarning::kWrapped,
     .varianceRows = true,
     .residualVarianceHidden = false,
     .equationTitle = "Phillips-Perron Test Equation"},
    {.testType = kUnitRootDFGLS,
     .title = "DF-GLS Unit Root Test",
     .equationRows = 20,
     .statisticHead = "t-Statistic",
     .withPValue = false,
     .statisticLabel = "Elliott-Rothenberg-Stock DF-GLS test statistic",
     .secondStatistic = false,
     .criticalHeading = "Test critical values:",
     .levelColumn = 1,
     .noteKind = SourceNote::kMacKinnonWithConstant,
     .note = "*Elliott-Rothenberg-Stock (1996, Table 1)",
     .warning = SizeWarning::kTwoLines,
     .varianceRows = false,
     .residualVarianceHidden = false,
     .equationTitle = "DF-GLS Test Equation on GLS Detrended Residuals"},
    {.testType = kUnitRootKPSS,
     .title = "KPSS Unit Root Test",
     .equationRows = 30,
     .statisticHead = "LM-Stat.",
     .withPValue = false,
     .statisticLabel = "Kwiatkowski-Phillips-Schmidt-Shin test statistic",
     .secondStatistic = false,
     .criticalHeading = "Asymptotic critical values*:",
     .levelColumn = 2,
     .noteKind = SourceNote::kFixed,
     .note = "*Kwiatkowski-Phillips-Schmidt-Shin (1992, Table 1) ",
     .warning = SizeWarning::kNone,
     .varianceRows = true,
     .residualVarianceHidden = false,
     .equationTitle = "KPSS Test Equation"},
    {.testType = kUnitRootERS,
     .title = "ERS Point-Optimal Unit Root Test",
     .equationRows = 0,
     .statisticHead = "P-Statistic",
     .withPValue = false,
     .statisticLabel = "Elliott-Rothenberg-Stock test statistic",
     .secondStatistic = true,
     .criticalHeading = "Test critical values:",
     .levelColumn = 1,
     .noteKind = SourceNote::kFixed,
     .note = "*Elliott-Rothenberg-Stock (1996, Table 1) ",
     .warning = SizeWarning::kTwoLines,
     .varianceRows = true,
     .residualVarianceHidden = true,
     .equationTitle = nullptr},
};

const UnitRootLayout* layoutOf(int32_t testType) {
  for (const UnitRootLayout& layout : kUnitRootLayouts) {
    if (layout.testType == testType) return &layout;
  }
  return nullptr;
}

}  // namespace

int32_t usableObservations(const series& s, const sample& smp, int32_t d) {
  // Observations are counted after differencing, so each difference costs values at the start of
  // the page and around gaps. The differences may use values from before the sample, since they
  // are taken over the whole page.
  const std::vector<double> z = differenced(s, d);
  int32_t usable = 0;
  for (int32_t t = smp.firstObservation(); t <= smp.lastObservation(); ++t) {
    if (smp.isIncluded(t) && available(z[static_cast<size_t>(t)])) ++usable;
  }
  return usable;
}

const char* criterionName(int32_t code) { return threadErrorPending() ? "" : criterionText(code); }

// Returns the chosen lag, or -1 on failure. A -1 does not always come with a thread error, which
// is why the callers add a general one when none is pending. minLag and maxLag are settled in the
// record on the way, and the header later prints maxLag.
int32_t UnitRootTest::selectLag(int32_t k, int32_t listKind, double probability, bool glsDetrending) {
  if (threadErrorPending() || testSeries == nullptr || testSample == nullptr) return -1;
  if (minLag < 0) minLag = 0;
  sample& smp = *testSample;
  const std::vector<double> z = differenced(*testSeries, difference);
  const int32_t first = smp.firstObservation();
  // A largest lag below the smallest, such as -1, asks for the default, which is derived from the
  // usable observations. The k + 3 check makes sure there are enough of them before the rule is
  // applied.
  if (maxLag < minLag) {
    const int32_t usable = usableObservations(*testSeries, smp, difference);
    if (usable < k + 3) {
      threadErrorSet(errorcode::kInsufficientObservations);
      return -1;
    }
    maxLag = defaultMaxLag(usable, k);
  }
  // Checked a second time because the default for a short series can still fall below a minLag the
  // caller asked for.
  if (maxLag < minLag) {
    threadErrorSet(unitrooterror::kLagRange);
    return -1;
  }
  if (lagCriterion < 1 || lagCriterion > 7) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("unknown info_type"));
    return -1;
  }
  // The detrended target over the sample widened back by the lags it needs.
  const int32_t from = std::max(0, first - (difference + maxLag + 1));
  LagRegression reg;
  // List kind 6 and GLS detrending both take the deterministic terms out of the regression, since
  // the target has already been cleared of them. arSpectralLongRunVariance applies the same rule
  // to its methods, so the order is selected on the same model that is then estimated.
  if (!buildLagRegression(z, smp, from, k, glsDetrending || listKind == 6, glsDetrending, maxLag, reg)) return -1;
  const int32_t kd = reg.deterministic;
  const int32_t fixed = reg.fixed;
  const int32_t n = reg.n;
  const int32_t tCount = static_cast<int32_t>(reg.rows.size());
  if (lagCriterion == 7) {
    // With no lags allowed the t-rule has nothing to test, and this also keeps minLag from being
    // raised above maxLag further down.
    if (maxLag == 0) return 0;
    if (tCount < fixed) return -1;
  } else if (n - 1 >= tCount) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return -1;
  }
  (void)kd;
  DblMatrix& data = reg.data;
  ColumnList& columns = *reg.columns;
  const IntVector& rowIndex = reg.rowIndex;

  if (lagCriterion == 7) {
    // The t-rule looks at the last lag's coefficient, so it starts at one lag; maxLag is at least
    // 1 here because 0 has already returned.
    if (minLag < 1) minLag = 1;
    // The t-rule reads the lags itself from the dependent column.
    const ColumnList head = columns.columnRange(IndexRange(0, fixed - 1));
    const ColumnList lagged = columns.columnRange(IndexRange(0, 0));
    const int32_t chosen = selectTestLagByTStat(head, &rowIndex, lagged, LagRange{-minLag, -maxLag}, probability,
                                                false, nullptr, nullptr);
    if (threadErrorPending()) return -1;
    // A negative result without an error falls back on the smallest lag, which is at least 1 at
    // this point.
    return chosen < 0 ? minLag : chosen;
  }

  SymmMatrix full;
  full.allocate(n);
  if (full.order != n) return -1;
  std::vector<double> products(static_cast<size_t>(n) * n);
  // The cross products of all columns are formed once. Each candidate in the loop then solves on
  // the leading block of this matrix, so a longer lag needs no new pass over the data to build its
  // normal equations.
  crossProductExact(products.data(), n, data.data, data.ld, n, data.data, data.ld, n, tCount);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= i; ++j) *full.elementAddress(i, j) = products[static_cast<size_t>(j) * n + i];
  // Column 1 is the lagged level, so this is the sum of its squares, needed for tau in the
  // modified criteria.
  const double sumLevel2 = *full.elementAddress(1, 1);
  using Criterion = double (*)(double, double, double, double);
  static constexpr Criterion kCriteria[] = {lagCriterionAIC,  lagCriterionSIC,  lagCriterionHQ,
                                            lagCriterionMAIC, lagCriterionMSIC, lagCriterionMHQ};
  // Code 7 has returned above and other codes were refused, so the index stays between 0 and 5.
  const Criterion criterion = kCriteria[lagCriterion - 1];
  DblVector b;
  b.allocate(n);
  if (b.length != n) return -1;
  int32_t best = minLag;
  double bestValue = NA;
  for (int32_t p = minLag; p <= maxLag; ++p) {
    // m counts the dependent column too, so the model has m - 1 coefficients. With a constant, p =
    // 2 gives m = 5 and four coefficients: the level, the constant and two lags.
    const int32_t m = p + fixed;
    double ssr = NA;
    if (olsOnLeadingBlock(full, m, columns, rowIndex, b, ssr) != 0) return -1;
    // Divides by the number of rows without a degrees of freedom correction. An almost perfect fit
    // is refused because tau divides by s2.
    const double s2 = ssr / tCount;
    if (s2 < 1e-100) {
      threadErrorSet(errorcode::kZeroVariance);
      return -1;
    }
    const double tau = b[0] * b[0] * sumLevel2 / s2;
    const double value = criterion(tCount, m - 1, s2, tau);
    // The first candidate is always taken, so bestValue is never compared while still NA. The
    // strict comparison lets the shorter lag win a tie.
    if (p == minLag || value < bestValue) {
      bestValue = value;
      best = p;
    }
    if (pumpMessagesAndCheckBreak()) return -1;
  }
  return best;
}

Table* UnitRootTest::run() {
  if (threadErrorPending()) return nullptr;
  clearResults();
  // A lag, a largest lag or an autoregressive order is bounded by the data:
  // one that reaches past every usable observation is refused before any
  // regression is sized by it.
  if (testSeries != nullptr && testSample != nullptr) {
    // Held as a double so that it compares directly with bandwidth. A negative lag or bandwidth,
    // which asks for automatic selection, passes this check.
    const double usable = usableObservations(*testSeries, *testSample, difference);
    // For these three methods bandwidth holds an autoregressive order, so it is limited like a
    // lag; for the kernels it is not checked here.
    const bool arSpectral = spectralMethod >= 5 && spectralMethod <= 7;
    if (lag >= usable || maxLag >= usable || (arSpectral && bandwidth >= usable)) {
      threadErrorSet(errorcode::kInsufficientObservations);
      return nullptr;
    }
  }
  switch (testType) {
    case kUnitRootADF:
      return runADF();
    case kUnitRootPP:
      return runPP();
    case kUnitRootKPSS:
      return runKPSS();
    case kUnitRootDFGLS:
      return runDFGLS();
    case kUnitRootERS:
      return runERS();
    case kUnitRootNgPerron:
      return runNgPerron();
    default:
      threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("Unknown unit root test type"));
      return nullptr;
  }
}

// Estimates the test equation by least squares and reads the statistics from its coefficients. The
// lag search runs first and writes its result into lag, so the specification, the statistics and
// the printed header all use the same number.
Table* UnitRootTest::runADF() {
  if (testSeries == nullptr) return nullptr;
  if (lag < 0) {
    lag = selectLag(exogenous, 9, lagPValue);
    if (lag < 0) {
      // The search's own error (zero variance, too few observations, a
      // break) says more than the general one.
      if (!threadErrorPending()) {
        threadErrorSetWithTexts(errorcode::kErrorIn, vstring(),
                                vstring("automatic lag length selection - unable to determine lag length"));
      }
      return nullptr;
    }
  }
  // The order of the terms fixes the coefficient positions used below: the lagged level is b[0]
  // and the lagged differences are b[1] to b[lag]. For X in levels with one lag and a constant the
  // text is D(X) X(-1) D(X(-1)) C.
  std::string spec = lagDiffText(*testSeries, 0, difference + 1) + " " + lagDiffText(*testSeries, -1, difference);
  for (int32_t i = 1; i <= lag; ++i) spec += " " + lagDiffText(*testSeries, -i, difference + 1);
  spec += deterministicText(*testSample, exogenous);
  Equation eq;
  const EquationOptions none;
  const std::string sampleText(testSample->text(true).view());
  if (eq.specifyAndEstimate(1, spec, &none, nullptr, &sampleText, nullptr, 0) != 0) return nullptr;
  const EqEstimates* est = eq.estimates();
  if (est == nullptr) return nullptr;
  const double variance = est->covariance(0, 0);
  // A coefficient without variance has no t-statistic; stopping quietly
  // would let a program go on as if the table had been made.
  if (!(variance > 0.0)) {
    threadErrorSet(errorcode::kNearSingular);
    return nullptr;
  }
  // The count comes from the estimated equation, since lags and missing values can make it smaller
  // than the sample.
  const int32_t t = static_cast<int32_t>(est->statistics().getValue(summarystat::kObservations));
  observations = t;
  const std::vector<double>& b = est->values();
  const double rho = b[0];
  // Sums the coefficients of the lagged differences only. Dividing by 1 minus this sum corrects
  // the coefficient statistic for short-run dynamics: t = 100, rho = -0.1 and a sum of 0.5 give
  // -20.
  double sumBeta = 0.0;
  for (int32_t i = 1; i <= lag; ++i) sumBeta += b[static_cast<size_t>(i)];
  statistic = rho / std::sqrt(variance);
  statistic2 = t * rho / (1.0 - sumBeta);
  // The fifth argument picks the t form or the coefficient form, and the sixth picks the
  // direction: true turns a statistic into a probability, false turns a level such as 0.05 into
  // its critical value.
  pValue = unitRootPValue(statistic, t, integratedCount, exogenous, true, true, &cvSampleSize);
  pValue2 = unitRootPValue(statistic2, t, integratedCount, exogenous, false, true, &cvSampleSize);
  const double levels[3] = {0.01, 0.05, 0.10};
  for (int32_t i = 0; i < 3; ++i) {
    criticalValues[i] = unitRootPValue(levels[i], t, integratedCount, exogenous, true, false, &cvSampleSize);
    criticalValues2[i] = unitRootPValue(levels[i], t, integratedCount, exogenous, false, false, &cvSampleSize);
  }
  if (threadErrorPending()) return nullptr;
  saveResults();
  if (threadErrorPending()) return nullptr;
  return outputTable(&eq);
}

// Runs the Dickey-Fuller regression on GLS-detrended data held in a temporary series. A null cBar
// means the default constant for the chosen terms; the lag search always uses that default, even
// when the caller passes its own value.
Table* UnitRootTest::runDFGLS(const double* cBar) {
  if (testSeries == nullptr) return nullptr;
  if (lag < 0) {
    lag = selectLag(exogenous, 9, lagPValue, true);
    if (lag < 0) {
      if (!threadErrorPending()) {
        threadErrorSetWithTexts(errorcode::kErrorIn, vstring(),
                                vstring("automatic lag length selection - unable to determine lag length"));
      }
      return nullptr;
    }
  }
  const sample& smp = *testSample;
  const int32_t first = smp.firstObservation();
  const int32_t last = smp.lastObservation();
  // The detrending reaches back by the lags the test equation needs.
  const int32_t from = std::max(0, first - (lag + difference + 1));
  const std::vector<double> z = differenced(*testSeries, difference);
  double alpha = NA;
  double ssr = NA;
  std::vector<double> detrended;
  const double c = cBar != nullptr ? *cBar : defaultCBar(exogenous);
  if (!glsDetrendValues(z, from, last, exogenous, c, alpha, detrended, ssr)) return nullptr;
  // The test equation refers to this series by name, so the object has to stay alive through the
  // estimation and the output at the end of the function.
  TemporarySeries work("GLSRESID");
  series* g = work.get();
  if (g == nullptr || threadErrorPending()) return nullptr;
  const int32_t n = std::min(g->obsCount(), static_cast<int32_t>(detrended.size()));
  for (int32_t t = 0; t < n; ++t) (void)g->setValueAt(t, detrended[static_cast<size_t>(t)]);
  // No deterministic terms are added, because detrending has already removed them. The level is
  // the detrended series itself, so d is 0 whatever the record's difference is.
  std::string spec = lagDiffText(work.name(), 0, 1) + " " + lagDiffText(work.name(), -1, 0);
  for (int32_t i = 1; i <= lag; ++i) spec += " " + lagDiffText(work.name(), -i, 1);
  Equation eq;
  const EquationOptions none;
  const std::string sampleText(smp.text(true).view());
  if (eq.specifyAndEstimate(1, spec, &none, nullptr, &sampleText, nullptr, 0) != 0) return nullptr;
  // RESID keeps the detrended data over the test sample's range, NA elsewhere.
  if (Page* page = currentPage()) {
    if (auto* resid = dynamic_cast<series*>(page->residuals())) {
      for (int32_t t = 0; t < resid->obsCount(); ++t) {
        // The last condition guards the index into detrended, as the residual series may have more
        // observations than were copied.
        const bool inRange = t >= first && t <= last && t < n;
        (void)resid->setValueAt(t, inRange ? detrended[static_cast<size_t>(t)] : NA);
      }
      resid->notifyDependents(kUpdateChanged, true);
    }
  }
  const EqEstimates* est = eq.estimates();
  if (est == nullptr) return nullptr;
  const double variance = est->covariance(0, 0);
  if (!(variance > 0.0)) {
    threadErrorSet(errorcode::kNearSingular);
    return nullptr;
  }
  const int32_t t = static_cast<int32_t>(est->statistics().getValue(summarystat::kObservations));
  observations = t;
  statistic = est->values()[0] / std::sqrt(variance);
  if (exogenous == 1) {
    // With a constant the statistic follows the Dickey-Fuller law without
    // deterministic terms.
    const double levels[3] = {0.01, 0.05, 0.10};
    for (int32_t i = 0; i < 3; ++i) {
      criticalValues[i] = unitRootPValue(levels[i], t, integratedCount, 0, true, false, &cvSampleSize);
    }
  } else {
    dfglsTrendCriticalValues(t, criticalValues, &cvSampleSize);
  }
  if (threadErrorPending()) return nullptr;
  saveResults();
  if (threadErrorPending()) return nullptr;
  return outputTable(&eq);
}

// Fits an autoregression and returns the residual variance divided by the squared value of 1 minus
// the sum of the lag coefficients. Method 5 keeps the deterministic terms in the regression, 6
// leaves them out after OLS detrending, and 7 does so after GLS detrending. Other methods give NA
// without an error.
double UnitRootTest::arSpectralLongRunVariance(int32_t method, bool dfCorrection, double* s2) {
  if (threadErrorPending() || testSeries == nullptr || testSample == nullptr) return NA;
  if (method < 5 || method > 7) return NA;
  const bool gls = method == 7;
  if (bandwidth < 0.0) {
    const int32_t order = selectLag(exogenous, method, lagPValue, gls);
    if (order < 0) return NA;
    // Storing the selected order makes the header show it as the lag length, and a second call
    // would use it again instead of repeating the search.
    bandwidth = order;
  }
  // A fractional order is cut, so 4.7 means 4 lags.
  const int32_t p = static_cast<int32_t>(std::trunc(bandwidth));
  const std::vector<double> z = differenced(*testSeries, difference);
  LagRegression reg;
  if (!buildLagRegression(z, *testSample, testSample->firstObservation(), exogenous, method != 5, gls, p, reg)) {
    return NA;
  }
  const int32_t t = static_cast<int32_t>(reg.rows.size());
  const int32_t d = reg.deterministic;
  // Also rejects an empty regression, before the null columns pointer can be used.
  if (t < p + 1 || t < reg.n) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(),
                            vstring(("for autoregressive spectral estimation with " + std::to_string(p) + " lags").c_str()));
    return NA;
  }
  SymmMatrix full;
  full.allocate(reg.n);
  if (full.order != reg.n) return NA;
  std::vector<double> products(static_cast<size_t>(reg.n) * reg.n);
  crossProductExact(products.data(), reg.n, reg.data.data, reg.data.ld, reg.n, reg.data.data, reg.data.ld, reg.n, t);
  for (int32_t i = 0; i < reg.n; ++i)
    for (int32_t j = 0; j <= i; ++j) *full.elementAddress(i, j) = products[static_cast<size_t>(j) * reg.n + i];
  DblVector b;
  b.allocate(reg.n);
  if (b.length != reg.n) return NA;
  double ssr = NA;
  if (olsOnLeadingBlock(full, reg.n, *reg.columns, reg.rowIndex, b, ssr) != 0) return NA;
  if (!(ssr >= 0.0)) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("negative SSR"));
    return NA;
  }
  // Equals reg.n - 1: the lagged level, d terms and p lagged differences. The correction is
  // dropped when it would leave no degrees of freedom.
  const int32_t coefficients = p + d + 1;
  const double variance = dfCorrection && t > coefficients ? ssr / (t - coefficients) : ssr / t;
  if (s2 != nullptr) *s2 = variance;
  // b holds the lagged level, the terms, then the lagged differences.
  double sumBeta = 0.0;
  // b has no entry for the dependent column, so its positions are one less than the data columns.
  // With one term and two lags the sum covers b[2] and b[3].
  for (int32_t i = d + 1; i <= d + p; ++i) sumBeta += b[i];
  // A variance of 2 and a coefficient sum of 0.5 give 2 / 0.25 = 8.
  return variance / ((1.0 - sumBeta) * (1.0 - sumBeta));
}

// Gives ERS and Ng-Perron their long-run variance; they have no Equation to take residuals from,
// so the regression is solved here. PP and KPSS go through kernelVariance instead. The result is
// also stored in longRunVariance, where the table finds it.
double UnitRootTest::computeLongRunVariance(bool dfCorrection) {
  if (threadErrorPending() || testSeries == nullptr || testSample == nullptr) return NA;
  if (spectralMethod >= 5 && spectralMethod <= 7) {
    longRunVariance = arSpectralLongRunVariance(spectralMethod, dfCorrection);
    return longRunVariance;
  }
  // The kernel estimate over the residuals of the regression without lags.
  const std::vector<double> z = differenced(*testSeries, difference);
  const sample& smp = *testSample;
  LagRegression reg;
  if (!buildLagRegression(z, smp, smp.firstObservation(), exogenous, false, false, 0, reg)) return NA;
  const int32_t t = static_cast<int32_t>(reg.rows.size());
  if (t < reg.n) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return NA;
  }
  SymmMatrix xx;
  // One less than the columns, because column 0 is the dependent variable.
  const int32_t k = reg.n - 1;
  xx.allocate(k);
  DblVector b;
  b.allocate(k);
  if (xx.order != k || b.length != k) return NA;
  // X'X and X'y of the regressors (the columns after the dependent one).
  std::vector<double> products(static_cast<size_t>(k) * (k + 1));
  const double* x = &reg.data.at(0, 1);
  crossProductExact(products.data(), k, x, reg.data.ld, k, x, reg.data.ld, k, t);
  // X'y is written right behind the k by k block of X'X, which is why the buffer has k * (k + 1)
  // entries.
  crossProductExact(products.data() + static_cast<size_t>(k) * k, k, x, reg.data.ld, k, reg.data.data, reg.data.ld, 1, t);
  for (int32_t i = 0; i < k; ++i) {
    b[i] = products[static_cast<size_t>(k) * k + i];
    for (int32_t j = 0; j <= i; ++j) *xx.elementAddress(i, j) = products[static_cast<size_t>(j) * k + i];
  }
  if (xx.choleskyFactor(0, false, 1e-11) != 0) {
    threadErrorSet(errorcode::kNearSingular);
    return NA;
  }
  SymmMatrix::solveCholeskyVector(b, xx);
  // Residuals over the rows of the sample's range, NA where a row is left out.
  const int32_t first = reg.rows.front();
  const int32_t span = reg.rows.back() - first + 1;
  std::vector<double> values(static_cast<size_t>(span), NA);
  std::vector<int32_t> included;
  for (int32_t r = 0; r < t; ++r) {
    double u = reg.data.at(r, 0);
    for (int32_t i = 0; i < k; ++i) u -= reg.data.at(r, i + 1) * b[i];
    const int32_t row = reg.rows[static_cast<size_t>(r)] - first;
    values[static_cast<size_t>(row)] = u;
    included.push_back(row);
  }
  const DblVector u = DblVector::overData(values.data(), span);
  const IntVector rows = IntVector::overData(included.data(), t);
  longRunVariance = longRunVarianceAuto(u, rows, t, bandwidth, spectralMethod, bandwidthMethod);
  return threadErrorPending() ? NA : longRunVariance;
}

namespace {

// The included observations of the sample where the values are missing
// leave it.
void narrowToValues(sample& smp, const std::vector<double>& values) {
  // Edits the flags in place and only ever clears them. recompute has to follow, so that the
  // sample's derived figures, such as the included count runERS reads, match the flags.
  uint8_t* flags = smp.flagBytes();
  for (int32_t t = smp.firstObservation(); t <= smp.lastObservation(); ++t) {
    const bool missing = t >= static_cast<int32_t>(values.size()) || !available(values[static_cast<size_t>(t)]);
    if (flags[t] != 0 && missing) flags[t] = 0;
  }
  smp.recompute(true);
}

// A long-run variance that came out NA or not positive leaves no statistic.
bool usableVariance(double f0) {
  if (threadErrorPending()) return false;
  // Written as a negated comparison so that a value that is not a number is refused along with
  // zero and negative ones.
  if (!(f0 > 0.0)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  return true;
}

}  // namespace

// Compares the fit under the point alternative with the fit under a unit root, scaled by the
// long-run variance. No test equation is estimated, so the table is built without one. The
// record's own sample is narrowed here, and the table then reports that narrower sample.
Table* UnitRootTest::runERS(const double* cBar) {
  if (testSeries == nullptr) return nullptr;
  sample& smp = *testSample;
  // Starts earlier by the number of differences, but not before the page begins.
  const int32_t from = std::max(0, smp.firstObservation() - difference);
  const std::vector<double> z = differenced(*testSeries, difference);
  const double c = cBar != nullptr ? *cBar : defaultCBar(exogenous);
  double alpha = NA;
  double ssrAlpha = NA;
  std::vector<double> detrended;
  if (!glsDetrendValues(z, from, smp.lastObservation(), exogenous, c, alpha, detrended, ssrAlpha)) return nullptr;
  double one = NA;
  double ssrOne = NA;
  std::vector<double> unused;
  // A c of 0 is the unit-root null, so this second detrending only supplies its sum of squares;
  // the detrended values are thrown away.
  if (!glsDetrendValues(z, from, smp.lastObservation(), exogenous, 0.0, one, unused, ssrOne)) return nullptr;
  if (!usableVariance(computeLongRunVariance(false))) return nullptr;
  narrowToValues(smp, detrended);
  observations = smp.includedCount();
  if (!ersStatistic(ssrAlpha, alpha, ssrOne, longRunVariance, statistic2)) return nullptr;
  ersCriticalValues(exogenous, observations, criticalValues2, &cvSampleSize);
  saveResults();
  if (threadErrorPending()) return nullptr;
  return outputTable(nullptr);
}

// Computes the four modified statistics from the GLS-detrended series. Two of them travel in the
// record's fields and the other two, msb and mzt, are passed along separately to saveResults and
// the table.
Table* UnitRootTest::runNgPerron(const double* cBar) {
  if (testSeries == nullptr) return nullptr;
  sample& smp = *testSample;
  const int32_t from = std::max(0, smp.firstObservation() - difference);
  const std::vector<double> z = differenced(*testSeries, difference);
  const double c = cBar != nullptr ? *cBar : defaultCBar(exogenous);
  double alpha = NA;
  double ssr = NA;
  std::vector<double> y;
  if (!glsDetrendValues(z, from, smp.lastObservation(), exogenous, c, alpha, y, ssr)) return nullptr;
  narrowToValues(smp, y);
  if (!usableVariance(computeLongRunVariance(false))) return nullptr;
  // The sum of squares before the last included observation, and its value.
  double sum = 0.0;
  double last = NA;
  int32_t count = 0;
  for (int32_t t = smp.firstObservation(); t <= smp.lastObservation(); ++t) {
    if (!smp.isIncluded(t)) continue;
    // Each value is added one step late, so the final one never enters the sum. Included values 1,
    // 2, 3 give sum 1 + 4 = 5 and last 3.
    if (count > 0) sum += last * last;
    last = y[static_cast<size_t>(t)];
    ++count;
  }
  observations = count;
  NgPerronStatistics np;
  if (!ngPerronStatistics(count > 0 ? sum : NA, last, count, longRunVariance, c, exogenous, np)) return nullptr;
  // From here on statistic means MPT and statistic2 means MZa, with criticalValues and
  // criticalValues2 following the same pairing; outputNgPerron depends on it.
  statistic = np.mpt;
  statistic2 = np.mza;
  double msbCritical[3];
  double mztCritical[3];
  ngPerronCriticalValues(exogenous, criticalValues, criticalValues2, msbCritical, mztCritical);
  saveResults(&np.msb, &np.mzt);
  if (threadErrorPending()) return nullptr;
  return outputNgPerron(np.msb, np.mzt, msbCritical, mztCritical);
}

Table* UnitRootTest::outputNgPerron(double msb, double mzt, const double msbCritical[3],
                                    const double mztCritical[3]) {
  auto table = std::make_unique<DenseTable>();
  table->constructSized(6, 20, 80, false);
  table->setColumnWidth(0, 230);
  table->setColumnWidth(1, 40);
  const std::string name = lagDiffText(*testSeries, 0, difference);
  table->setTitle(vstring(("Ng-Perron Modified Unit Root Tests on " + name).c_str()));
  int32_t row = 0;
  writeTestHeader(*table, row);
  writeSampleLines(*table, row, *testSample);
  table->showRow(row++);
  static constexpr const char* kHeads[] = {"   MZa", "   MZt", "   MSB", "   MPT"};
  for (int32_t i = 0; i < 4; ++i) table->setText(2 + i, row, vstring(kHeads[i]), kJustRight);
  ++row;
  table->showRow(row++);
  constexpr uint32_t kStatisticJust = 18;
  // The order must follow kHeads: MZa, MZt, MSB, MPT. The critical values in cv below are arranged
  // the same way.
  const double values[4] = {statistic2, mzt, msb, statistic};
  table->setText(0, row, vstring("Ng-Perron test statistics"), kJustLeft);
  for (int32_t i = 0; i < 4; ++i) table->setNumberJustified(2 + i, row, values[i], -8.0, kStatisticJust);
  ++row;
  table->setText(0, row++, vstring("Asymptotic critical values*:"), kJustLeft);
  static constexpr const char* kLevels[] = {"1%", "5%", "10%"};
  for (int32_t l = 0; l < 3; ++l) {
    table->setText(1, row, vstring(kLevels[l]), kJustLeft);
    const double cv[4] = {criticalValues2[l], mztCritical[l], msbCritical[l], criticalValues[l]};
    for (int32_t i = 0; i < 4; ++i) table->setNumberJustified(2 + i, row, cv[i], -8.0, kJustRight);
    ++row;
  }
  table->showRow(row++);
  table->setText(0, row++, vstring("*Ng-Perron (2001, Table 1) "), kJustLeft);
  // Cleared so that writeVarianceRows prints only the long-run variance.
  residualVariance = NA;
  writeVarianceRows(*table, row, 5);
  table->hideRowsFrom(row + 1);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// Sets longRunVariance for PP and KPSS. The autoregressive methods run their own regression and
// ignore eq; the kernel methods use the residuals of the test equation. False always comes with a
// pending thread error or a failed residual fetch.
bool UnitRootTest::kernelVariance(Equation& eq, int32_t t) {
  if (spectralMethod >= 5 && spectralMethod <= 7) {
    longRunVariance = arSpectralLongRunVariance(spectralMethod, false);
    if (threadErrorPending()) return false;
    if (isNA(longRunVariance)) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
    return true;
  }
  EquationResiduals r;
  if (!residualsOf(eq, r)) return false;
  longRunVariance = longRunVarianceAuto(r.u, r.included, t, bandwidth, spectralMethod, bandwidthMethod);
  return !threadErrorPending();
}

// Estimates the Dickey-Fuller equation without lagged differences and corrects the statistics for
// serial correlation through the long-run variance. This is why no lag search for the equation
// takes place here.
Table* UnitRootTest::runPP() {
  if (testSeries == nullptr) return nullptr;
  const std::string spec = lagDiffText(*testSeries, 0, difference + 1) + " " +
                           lagDiffText(*testSeries, -1, difference) + deterministicText(*testSample, exogenous);
  Equation eq;
  const EquationOptions none;
  const std::string sampleText(testSample->text(true).view());
  if (eq.specifyAndEstimate(1, spec, &none, nullptr, &sampleText, nullptr, 0) != 0) return nullptr;
  const EqEstimates* est = eq.estimates();
  if (est == nullptr) return nullptr;
  const double variance = est->covariance(0, 0);
  if (!(variance > 0.0)) {
    threadErrorSet(errorcode::kNearSingular);
    return nullptr;
  }
  const int32_t t = static_cast<int32_t>(est->statistics().getValue(summarystat::kObservations));
  const int32_t k = static_cast<int32_t>(est->statistics().getValue(summarystat::kCoefficientCount));
  const double ssr = est->statistics().getValue(summarystat::kSsr);
  observations = t;
  // Two variances are kept apart: this one divides by t and is printed in the table, while s2
  // divides by t - k. With ssr 49, t 100 and k 2 they are 0.49 and 0.5.
  residualVariance = ssr / t;
  const double s2 = ssr / (t - k);
  if (!kernelVariance(eq, t)) return nullptr;
  const double rho = est->values()[0];
  if (!ppStatistics(rho, std::sqrt(variance), t, s2, residualVariance, longRunVariance, statistic, statistic2)) {
    return nullptr;
  }
  pValue = unitRootPValue(statistic, t, integratedCount, exogenous, true, true, &cvSampleSize);
  pValue2 = unitRootPValue(statistic2, t, integratedCount, exogenous, false, true, &cvSampleSize);
  const double levels[3] = {0.01, 0.05, 0.10};
  for (int32_t i = 0; i < 3; ++i) {
    criticalValues[i] = unitRootPValue(levels[i], t, integratedCount, exogenous, true, false, &cvSampleSize);
    criticalValues2[i] = unitRootPValue(levels[i], t, integratedCount, exogenous, false, false, &cvSampleSize);
  }
  if (threadErrorPending()) return nullptr;
  saveResults();
  if (threadErrorPending()) return nullptr;
  return outputTable(&eq);
}

Table* UnitRootTest::runKPSS() {
  if (testSeries == nullptr) return nullptr;
  // The series is regressed on the deterministic terms alone, without a lagged level, because the
  // null here is stationarity. With exogenous 0 nothing would stand on the right-hand side.
  const std::string spec = lagDiffText(*testSeries, 0, difference) + deterministicText(*testSample, exogenous);
  Equation eq;
  const EquationOptions none;
  const std::string sampleText(testSample->text(true).view());
  if (eq.specifyAndEstimate(1, spec, &none, nullptr, &sampleText, nullptr, 0) != 0) return nullptr;
  const EqEstimates* est = eq.estimates();
  if (est == nullptr) return nullptr;
  const int32_t t = static_cast<int32_t>(est->statistics().getValue(summarystat::kObservations));
  observations = t;
  residualVariance = est->statistics().getValue(summarystat::kSsr) / t;
  if (!kernelVariance(eq, t)) return nullptr;
  EquationResiduals r;
  if (!residualsOf(eq, r)) return nullptr;
  // The partial sums run over the included observations in order and skip
  // the excluded ones without restarting.
  std::vector<double> included;
  // The indexes in r.rows pick out the used residuals, so the NA entries in the gaps of r.values
  // never reach the sums.
  for (const int32_t row : r.rows) included.push_back(r.values[static_cast<size_t>(row)]);
  if (!kpssStatistic(included, longRunVariance, statistic)) return nullptr;
  kpssCriticalValues(exogenous, criticalValues);
  saveResults();
  if (threadErrorPending()) return nullptr;
  return outputTable(&eq);
}

Table* UnitRootTest::outputTable(const Equation* eq) {
  const UnitRootLayout* layout = layoutOf(testType);
  if (layout == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  std::unique_ptr<Table> table;
  if (layout->equationRows > 0) {
    // A layout with equation rows needs the estimated equation, because its table is built around
    // it.
    if (eq == nullptr) return nullptr;
    table = ExtendedRegTable::constructForEquation(*eq, layout->equationRows);
    if (table == nullptr || threadErrorPending()) return nullptr;
  } else {
    auto dense = std::make_unique<DenseTable>();
    dense->constructSized(5, 20, 80, false);
    dense->setColumnWidth(0, 160);
    table = std::move(dense);
  }
  const std::string name = lagDiffText(*testSeries, 0, difference);
  table->setTitle(vstring((std::string(layout->title) + " on " + name).c_str()));
  int32_t row = 0;
  writeTestHeader(*table, row);
  if (layout->equationRows == 0) writeSampleLines(*table, row, *testSample);

  // The statistic under its heading, the p-value beside it.
  const int32_t column = layout->withPValue ? 3 : 4;
  table->showRow(row++);
  table->setText(column, row, vstring(layout->statisticHead), kJustRight);
  if (layout->withPValue) table->setText(4, row, vstring("  Prob.*"), kJustRight);
  ++row;
  table->showRow(row++);
  table->setText(0, row, vstring(layout->statisticLabel), kJustLeft);
  if (layout->withPValue) {
    table->setText(1, row, vstring(), kJustRuled);
    table->setText(2, row, vstring(), kJustRuled);
  }
  table->setNumberJustified(column, row, layout->secondStatistic ? statistic2 : statistic, -9.0, kJustRight);
  if (layout->withPValue) table->setNumberJustified(4, row, pValue, 6.4, kJustRight);
  ++row;
  writeCriticalRows(*table, row, layout->criticalHeading,
                    layout->secondStatistic ? criticalValues2 : criticalValues, layout->levelColumn, column);
  table->showRow(row++);

  // Where the critical values come from and how far they hold.
  std::string note = layout->note != nullptr ? layout->note : "";
  if (layout->noteKind == SourceNote::kMacKinnonPValues) {
    note = "*MacKinnon (1996) one-sided p-values";
    // The number of series is mentioned only above 1, where the probabilities are for residuals of
    // several I(1) series rather than for a single one.
    if (integratedCount > 1) note += " for " + std::to_string(integratedCount) + " unit root I(1) series";
    note += ".";
  } else if (layout->noteKind == SourceNote::kMacKinnonWithConstant && exogenous == 1) {
    note = "*MacKinnon (1996)";
  }
  table->setText(0, row++, vstring(note.c_str()), kJustLeft);
  if (layout->warning == SizeWarning::kTwoLines) {
    writeCriticalWarning(*table, row, cvSampleSize, observations);
  } else if (layout->warning == SizeWarning::kWrapped && cvSampleSize != 0) {
    const std::string warning =
        "Warning: Probabilities and critical values calculated for " + std::to_string(cvSampleSize) +
        " observations and may not be accurate for a sample size of " + std::to_string(observations);
    table->appendWrappedText(row, vstring(warning.c_str()));
    row += 2;
  }
  // Must come before writeVarianceRows, which leaves out the residual variance when it is NA. The
  // record itself is changed, not just the table.
  if (layout->residualVarianceHidden) residualVariance = NA;
  if (layout->varianceRows) writeVarianceRows(*table, row, 4);

  if (layout->equationTitle == nullptr) {
    if (threadErrorPending()) return nullptr;
    return table.release();
  }
  row += 2;
  table->setText(0, row++, vstring(layout->equationTitle), kJustLeft);
  // The builder owns the table from here and destroys it when a block fails.
  std::unique_ptr<Table> done(outputTableTrimmed(*eq, table.release(), row));
  if (threadErrorPending()) return nullptr;
  return done.release();
}

void UnitRootTest::writeTestHeader(Table& table, int32_t& row) const {
  const std::string name = lagDiffText(*testSeries, 0, difference);
  const bool kpss = testType == kUnitRootKPSS;
  table.setText(0, row++, vstring(("Null Hypothesis: " + name + (kpss ? " is stationary" : " has a unit root")).c_str()),
                kJustLeft);
  std::string exog = "Exogenous: ";
  if (exogenous == 0) {
    exog += "None";
  } else {
    exog += "Constant";
    if (exogenous >= 2) exog += ", Linear Trend";
    if (exogenous == 3) exog += ", Quadratic Trend";
  }
  table.setText(0, row++, vstring(exog.c_str()), kJustLeft);
  std::string line;
  // ADF and DF-GLS report their lag length. The other tests report how the long-run variance was
  // estimated, either as an autoregressive order or as a kernel bandwidth.
  if (testType == kUnitRootADF || testType == kUnitRootDFGLS) {
    line = "Lag Length: " + std::to_string(lag);
    if (lagCriterion != 0) {
      line += std::string(" (Automatic - based on ") + criterionName(lagCriterion);
      if (lagCriterion == 7) line += ", lagpval=" + numberText(lagPValue, cformat::kTwelveDigits);
      line += ", maxlag=" + std::to_string(maxLag) + ")";
    } else {
      line += " (Fixed)";
    }
  } else if (spectralMethod >= 5 && spectralMethod <= 7) {
    static constexpr const char* kNames[] = {"OLS", "OLS-detrended", "GLS-detrended"};
    const std::string method = kNames[spectralMethod - 5];
    line = "Lag length: " + std::to_string(static_cast<int32_t>(bandwidth)) + " (";
    if (bandwidthMethod != 0) {
      line += "Spectral " + method + " AR based on " + criterionName(lagCriterion);
      if (lagCriterion == 7) line += ", lagpval=" + numberText(lagPValue, cformat::kTwelveDigits);
      line += ", maxlag=" + std::to_string(maxLag) + ")";
    } else {
      line += "Fixed Spectral " + method + " AR)";
    }
  } else {
    std::string b = numberText(bandwidth, "%9.3g");
    // %9.3g pads short numbers with blanks on the left, which would show in the middle of the
    // sentence.
    b.erase(0, b.find_first_not_of(' '));
    line = "Bandwidth: " + b + " (" + bandwidthMethodText(bandwidthMethod) + ") using " +
           kernelName(spectralMethod);
  }
  table.appendWrappedText(row, vstring(line.c_str()));
  ++row;
  ++row;
}

void UnitRootTest::writeVarianceRows(Table& table, int32_t& row, int32_t column) const {
  // The blank row is taken even when there is no variance to print, so callers can go on from row
  // in both cases.
  ++row;
  if (isNA(longRunVariance)) return;
  table.showRow(row++);
  if (!isNA(residualVariance)) {
    table.setText(0, row, vstring("Residual variance (no correction)"), kJustLeft);
    table.setNumberJustified(column, row, residualVariance, -9.0, kJustRight);
    ++row;
  }
  table.setText(0, row, vstring((std::string("HAC corrected variance (") + kernelName(spectralMethod) + ")").c_str()),
                kJustLeft);
  table.setNumberJustified(column, row, longRunVariance, -9.0, kJustRight);
  ++row;
  table.showRow(row++);
}

// Builds a record for the series and runs it over the current sample. It returns null when no page
// is active, when an error is already pending or when the options cannot be parsed.
Table* unitRootTestView(series& s, std::span<const vstring> options, const vstring& argument) {
  (void)argument;
  if (threadErrorPending()) return nullptr;
  workfile* page = activePage();
  if (page == nullptr) return nullptr;
  // On a panel page the cross-sections are tested together.
  if (page->crossSectionCount() > 1) return panelUnitRootView(s, options);
  const vsample* current = dynamic_cast<const vsample*>(page->currentSample());
  // Falls back on the whole page range when the current sample is not a vsample. The record works
  // on a copy, so a test that narrows its sample does not change the page's.
  const sample smp(current != nullptr ? *current : page->range());
  UnitRootTest record(&s, smp);
  std::vector<vstring> words(options.begin(), options.end());
  // parseOptions receives a bare pointer without a length, so the list is padded with empty words
  // to a fixed 20 entries; longer lists are cut.
  words.resize(20);
  if (record.parseOptions(words.data()) != 0) return nullptr;
  return record.run();
}

namespace {
// Adapts the generic view call to unitRootTestView. An object that is not a series gives no view,
// and a call without arguments is passed on with an empty one.
viewObject* unitRootEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return unitRootTestView(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}
}  // namespace

void registerUnitRootEntry() { (void)installViewEntry(ViewEntry::kUnitRoot, unitRootEntry); }

}  // namespace tamrix
