// The panel cointegration work object: the checks before a run, the
// per-section preparation, the Pedroni, Kao and Fisher runs and the saved
// results. The regressions of one section keep to its own rows, so no lag
// crosses from one cross-section into the next, and nothing temporary is
// ever placed in the user's page.

#include "analysis/panelcoint/panel_coint_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "analysis/panelroot/panel_uroot.h"
#include "data/matrix/matrix.h"
#include "estimation/var/johansen_test.h"
#include "estimation/var/var_object.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/object_names.h"
#include "objects/status_message.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/distributions/normal.h"
#include "stats/longrun/lag_selection.h"
#include "stats/unitroot/leading_block_ols.h"
#include "stats/unitroot/panel_coint_stats.h"
#include "stats/unitroot/unit_root_variance.h"

namespace tamrix {
namespace {

// Of these codes, kLogNonPositive is only compared with a pending error, while the other two are
// raised by validate.
constexpr int32_t kLogNonPositive = 64;
constexpr int32_t kTooManyForPedroni = 1434;
constexpr int32_t kOneCrossSection = 1435;

// Failures that concern the data of a single section. The Pedroni and Fisher runs clear them and
// go on with the next section; any other code stays pending and ends the run.
bool droppableError(int32_t code) {
  return code == errorcode::kNearSingular || code == errorcode::kInsufficientObservations || code == kLogNonPositive;
}

// Clears a per-section failure that only drops the section; false when
// another error is pending, which ends the run.
bool dropOnly() {
  // With nothing pending the answer is also true, so callers may ask after a failed step that
  // raised no error.
  if (!threadErrorPending()) return true;
  if (!droppableError(currentThreadErrorCode())) return false;
  threadErrorClear();
  return true;
}

// The section's least squares; a fit without regressors is refused as one
// without enough rows.
bool leastSquares(const std::vector<std::vector<double>>& x, const std::vector<double>& y, SectionFit& fit) {
  // Only the first row's width is checked, because the callers here build every row with the same
  // number of columns.
  if (x.empty() || x[0].empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  return sectionLeastSquares(x, y, fit);
}

// A single plain function, so it can also be passed by name to std::count_if, which the overloaded
// std::isfinite can not. Rows marked NA must fail this test, since gaps in the residuals are
// recognised by it alone.
bool finite(double v) { return std::isfinite(v); }

// Row t of a section has every level.
bool levelRow(const CointSection& s, size_t t) {
  if (s.inSample[t] == 0) return false;
  for (const auto& col : s.levels)
    if (!finite(col[t])) return false;
  return true;
}

// Row t has every first difference (the row before in the same section).
bool differenceRow(const CointSection& s, size_t t) {
  // Row 0 has no predecessor and must be refused before col[t - 1] is read. The sample flag is
  // asked of row t only, so the first sample row may take its difference from a level just before
  // the sample.
  if (t == 0 || s.inSample[t] == 0) return false;
  for (const auto& col : s.levels)
    if (!finite(col[t]) || !finite(col[t - 1])) return false;
  return true;
}

int32_t maxLagRule(int32_t obs, int32_t k) {
  // The cap of 12 applies before the scaling, and the product is truncated. With obs = 50 and k =
  // 3, 47 / 3 exceeds 12, so 12 * 0.841 = 10.09 gives 10; with obs = 200 the result is 14, above
  // the cap.
  return static_cast<int32_t>(std::min(12.0, (obs - k) / 3.0) * std::pow(obs / 100.0, 0.25));
}

std::string upper(std::string s) { return asciiUpperCopy(s); }

// The maximum lag validate checked is the one used. With a fixed lag it
// goes unchecked and is the text's leading integer, -1 for "*" or a blank.
int32_t maxLagOf(const PanelCointOptions& o) {
  // With automatic selection the number is passed on as it is. A negative result here means that
  // no maximum was given, and preprocess then derives one per section.
  if (o.autoLag != 0) return o.maxLag();
  const std::string text(o.maxLagText.view());
  const bool starred = text.find_first_not_of(' ') == std::string::npos || text.find('*') != std::string::npos;
  return starred ? -1 : std::atoi(text.c_str());
}

}  // namespace

// results_ is sized from the member sections_, not from the parameter, which has been moved from
// by then. This needs sections_ to be initialised first. Sections and results share their index
// throughout.
PanelCointTest::PanelCointTest(const sample& smp, const PanelCointOptions& options, std::vector<std::string> names,
                               std::vector<CointSection> sections)
    : sample_(std::make_unique<sample>(smp)),
      options_(options),
      names_(std::move(names)),
      sections_(std::move(sections)),
      results_(sections_.size()) {
  // In a pool every section takes part from the start; otherwise preprocess decides from the
  // sample flags.
  for (CointSectionResult& r : results_) r.included = options_.isPool != 0;
}

// Defined here because destroying the unique_ptr needs the complete type sample.
PanelCointTest::~PanelCointTest() = default;

// Returns 1 when the run may start and 0 with an error pending. An error that was already pending
// also gives 0 and is left untouched.
int32_t PanelCointTest::validate() {
  if (threadErrorPending()) return 0;
  const int32_t m = seriesCount();
  if (sectionCount() <= 1) {
    threadErrorSet(kOneCrossSection);
    return 0;
  }
  if (m <= 1) {
    threadErrorSet(errorcode::kMoreThanOneSeries);
    return 0;
  }
  // The limit of seven series holds for Pedroni only; Kao and Fisher accept more.
  if (m >= 8 && options_.testType == kPanelCointPedroni) {
    threadErrorSet(kTooManyForPedroni);
    return 0;
  }
  // Returns 0 so that a check can raise its message and leave validate in one statement.
  auto invalid = [](const char* what) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring(what));
    return 0;
  };
  if (options_.userLag != 0 && options_.userLagValue() < 0) return invalid("for the number of lags.");
  if (options_.autoLag != 0) {
    // Only -2 is refused. Another negative maximum passes and later makes the runs derive the
    // length from the number of observations.
    if (options_.maxLag() == -2) return invalid("for the maximum lag length.");
    // Criterion 7 selects lags by t-statistics, the only choice that needs a probability value;
    // kaoLagByCriterion takes the codes 1 to 6.
    if (options_.infoCriterion == 7) {
      const double p = options_.lagPValue();
      if (isNA(p) || p < 0.0 || p > 1.0) return invalid("for the t-test probability value.");
    }
  }
  if (options_.bwUser != 0) {
    const double b = options_.userBandwidth();
    // Zero is a valid bandwidth; only a missing or negative one is refused.
    if (isNA(b) || b < 0.0) return invalid("for the bandwidth.");
  }
  return 1;
}

// Returns the rows in the sample with every level present. included only tells whether any row
// lies in the sample, so a section with missing levels throughout is included with a count of 0.
int32_t PanelCointTest::crossSectionObs(int32_t i, bool& included) const {
  const CointSection& s = sections_[static_cast<size_t>(i)];
  included = false;
  int32_t n = 0;
  for (size_t t = 0; t < s.inSample.size(); ++t) {
    if (s.inSample[t] == 0) continue;
    included = true;
    if (levelRow(s, t)) ++n;
  }
  return n;
}

// Fills the per-section settings that the Pedroni and Kao runs read later: row count, inclusion,
// lags and bandwidths. Those runs must call it before they touch results_; it fails when no
// included section has a usable row.
bool PanelCointTest::preprocess() {
  if (threadErrorPending()) return false;
  const int32_t maxLag = maxLagOf(options_);
  const int32_t lag = options_.userLagValue();
  // -1 stands when the user gave no bandwidth, and it is passed on in that form unless the fixed
  // rule below replaces it.
  const double bw = options_.bwUser != 0 ? options_.userBandwidth() : -1.0;
  const int32_t k = options_.deterministicCode() + seriesCount();
  bool any = false;
  for (int32_t i = 0; i < sectionCount(); ++i) {
    CointSectionResult& r = results_[static_cast<size_t>(i)];
    r.maxLag = maxLag;
    r.lag = lag;
    r.ar1Bandwidth = r.secondaryBandwidth = bw;
    bool included = false;
    r.obs = crossSectionObs(i, included);
    if (options_.isPool == 0) r.included = included;
    // The fixed rule depends on the section's own row count, so bandwidths may differ between
    // sections. It replaces the value set just before, and must follow the count of r.obs.
    if (options_.bwNeweyWestFixed != 0) r.ar1Bandwidth = r.secondaryBandwidth = neweyWestFixedBandwidth(r.obs);
    // The rule divides obs - k, so it is applied only where that is positive. A section with too
    // few rows keeps its negative maximum; runPedroni drops such a section before using it.
    if (r.included && k < r.obs && r.maxLag < 0) r.maxLag = maxLagRule(r.obs, k);
    any = any || (r.included && r.obs > 0);
  }
  if (!any) {
    threadErrorSet(errorcode::kNoObservationsInSample);
    return false;
  }
  return true;
}

// For each section the levels regression yields residuals. These feed an augmented regression for
// the ADF statistics and an AR(1) regression for the others, while a regression in first
// differences supplies L. ppValid and adfValid carry a section's failures through to
// pedroniStatistics, so one bad section does not end the run.
bool PanelCointTest::runPedroni() {
  if (!preprocess()) return false;
  const int32_t m = seriesCount();
  const int32_t det = options_.deterministicCode();
  const int32_t k = det + m;
  showStatusMessage(vstring("Pedroni cointegration test: estimating main equation ... "));
  std::vector<std::vector<double>> resid(sections_.size());
  for (int32_t i = 0; i < sectionCount(); ++i) {
    const CointSection& s = sections_[static_cast<size_t>(i)];
    CointSectionResult& r = results_[static_cast<size_t>(i)];
    // Residuals keep the row positions of the section, with NA where no fit exists, so later steps
    // see gaps and never treat distant rows as neighbours.
    resid[static_cast<size_t>(i)].assign(s.inSample.size(), NA);
    // k is one more than the number of regressors. With three series and a constant, k = 4 and the
    // regression has three regressors; a section then needs at least 6 rows.
    if (!r.included || r.obs <= k + 1) {
      r.ppValid = r.adfValid = false;
      continue;
    }
    // Each lag costs a further row. In the same example with lag 2, a section of 7 rows loses the
    // ADF part only and stays in the others.
    if (r.lag > 0 && k + 1 + r.lag >= r.obs) r.adfValid = false;
    std::vector<std::vector<double>> x;
    std::vector<double> y;
    std::vector<size_t> rows;
    for (size_t t = 0; t < s.inSample.size(); ++t) {
      if (!levelRow(s, t)) continue;
      std::vector<double> row;
      for (int32_t c = 1; c < m; ++c) row.push_back(s.levels[static_cast<size_t>(c)][t]);
      if (det >= 1) row.push_back(1.0);
      // The trend counts periods from the section's start; with the
      // intercept beside it the residuals do not depend on its origin.
      if (det == 2) row.push_back(static_cast<double>(t));
      x.push_back(std::move(row));
      y.push_back(s.levels[0][t]);
      rows.push_back(t);
    }
    SectionFit fit;
    if (!leastSquares(x, y, fit)) {
      // A singular or too short section is marked invalid and passed over; any other error ends
      // the whole run.
      if (!dropOnly()) return false;
      r.ppValid = r.adfValid = false;
      continue;
    }
    // rows maps the compact regression rows back to the section's own positions.
    for (size_t j = 0; j < rows.size(); ++j) resid[static_cast<size_t>(i)][rows[j]] = fit.resid[j];
  }
  showStatusMessage(vstring("Pedroni cointegration test: estimating secondary equation ... "));
  const int32_t kernel = options_.kernel;
  const int32_t method = options_.bandwidthMethod;
  for (int32_t i = 0; i < sectionCount(); ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return false;
    const CointSection& s = sections_[static_cast<size_t>(i)];
    CointSectionResult& r = results_[static_cast<size_t>(i)];
    if (!r.included || (!r.ppValid && !r.adfValid)) continue;
    const std::vector<double>& e = resid[static_cast<size_t>(i)];
    CrossSectionData data;
    data.values = e;
    data.included.resize(e.size());
    // The flags follow the residuals and not the sample, so rows left out of the first regression
    // stay out here too.
    for (size_t t = 0; t < e.size(); ++t) data.included[t] = finite(e[t]) ? 1 : 0;
    if (r.adfValid) {
      CrossSectionUnitRootTest record(*sample_);
      // The record is given the address of data, which therefore has to stay alive and unchanged
      // until the record is done.
      record.setup(&data, 0, 0, r.lag, r.maxLag, options_.infoCriterion, kernel, method, r.ar1Bandwidth,
                   options_.lagPValue());
      CrossSectionResult out;
      if (record.runAdf(out, false)) {
        // From here on r.lag holds the lag the regression used, no longer the requested one.
        r.lag = out.lag;
        r.adfObs = out.observations;
        // The correction takes off lag + 1. With 40 observations and lag 2 the variance is divided
        // by 37 instead of 40.
        const double divisor = options_.dfCorrected != 0 ? out.observations - out.lag - 1 : out.observations;
        r.adfVariance = out.ssr / divisor;
        r.adfCoefficient = out.coefficient;
        // The chosen lag is stored in the record before its pooled moments are requested; the two
        // sums come back as SStar and PStar.
        record.lag = out.lag;
        std::vector<double> acc(2, 0.0);
        if (record.accumulatePooledMoments(acc, 1)) {
          r.SStar = acc[0];
          r.PStar = acc[1];
        }
      }
      if (threadErrorPending()) {
        if (!dropOnly()) return false;
        r.adfValid = false;
      }
      // Written as a negated comparison so that a NaN in SStar is rejected as well as zero or a
      // negative value.
      if (!finite(r.adfVariance) || !(r.SStar > 0.0)) r.adfValid = false;
    }
    // -1 means that L was not obtained. If it is still there at the end of the pass, the section
    // leaves both groups of statistics.
    double longRun = -1.0;
    if (r.ppValid) {
      // AR(1) of the residuals without lags.
      std::vector<double> lagged;
      std::vector<double> change;
      for (size_t t = 1; t < e.size(); ++t) {
        // A pair needs two adjacent residuals, so a gap costs two pairs rather than producing a
        // change across it.
        if (!finite(e[t]) || !finite(e[t - 1])) continue;
        lagged.push_back(e[t - 1]);
        change.push_back(e[t] - e[t - 1]);
      }
      double b = 0.0;
      double ssr = 0.0;
      // With fewer than two pairs an error of the droppable kind is raised and cleared again at
      // the end of this block, which leaves the section out without ending the run.
      bool ok = lagged.size() >= 2;
      if (!ok) threadErrorSet(errorcode::kInsufficientObservations);
      if (ok) ok = regressThroughOrigin(lagged, change, b, ssr);
      if (ok) {
        std::vector<double> u(lagged.size());
        r.S = r.P = 0.0;
        for (size_t j = 0; j < u.size(); ++j) {
          u[j] = change[j] - b * lagged[j];
          // S and P are the cross sums of the regression itself, the squares of the lagged
          // residual and its products with the change. They are needed again when the sections are
          // pooled.
          r.S += lagged[j] * lagged[j];
          r.P += lagged[j] * change[j];
        }
        r.ar1Obs = static_cast<int32_t>(u.size());
        // Divided by the full number of pairs, without a correction for the estimated coefficient.
        r.ar1Variance = ssr / static_cast<double>(u.size());
        r.ar1Coefficient = b;
        // The bandwidth goes through a local and is stored back after the call, so the result
        // holds whatever value the call leaves in it. The secondary bandwidth is handled in the
        // same way below.
        double bw = r.ar1Bandwidth;
        r.ar1LongRun = residualLongRunVariance(u, bw, kernel, method);
        r.ar1Bandwidth = bw;
        // Adding the values lets one test catch a NaN or an infinity in any of them.
        ok = !threadErrorPending() && finite(r.ar1LongRun + r.ar1Variance + b) && r.ar1LongRun > 0.0 &&
             r.ar1Variance > 0.0;
      }
      if (ok) {
        // The differenced regression without constant, for L.
        std::vector<std::vector<double>> x;
        std::vector<double> y;
        for (size_t t = 1; t < s.inSample.size(); ++t) {
          // This regression goes back to the levels, so its rows are judged by the series and not
          // by the residuals.
          if (!differenceRow(s, t)) continue;
          std::vector<double> row;
          for (int32_t c = 1; c < m; ++c)
            row.push_back(s.levels[static_cast<size_t>(c)][t] - s.levels[static_cast<size_t>(c)][t - 1]);
          x.push_back(std::move(row));
          y.push_back(s.levels[0][t] - s.levels[0][t - 1]);
        }
        SectionFit fit;
        ok = leastSquares(x, y, fit);
        if (ok) {
          double bw = r.secondaryBandwidth;
          const double l = residualLongRunVariance(fit.resid, bw, kernel, method);
          r.secondaryBandwidth = bw;
          // longRun is set only from a finite positive variance; otherwise it keeps -1.
          ok = !threadErrorPending() && finite(l) && l > 0.0;
          if (ok) longRun = l;
        }
      }
      // The clearing also serves failures that raised no error; ok then decides whether the
      // section stays.
      if (threadErrorPending() && !dropOnly()) return false;
      if (!ok) r.ppValid = false;
    }
    r.secondaryLongRun = longRun;
    // The ADF part needs L as well, so a section without it loses both flags even if its augmented
    // regression succeeded.
    if (!(longRun > 0.0)) r.ppValid = r.adfValid = false;
  }
  std::vector<PedroniSection> pieces;
  for (const CointSectionResult& r : results_) {
    PedroniSection p;
    // Dropped sections are still passed on, with their flags false, so the list has one entry per
    // section.
    p.ppValid = r.included && r.ppValid;
    p.adfValid = p.ppValid && r.adfValid;
    p.T = r.obs;
    p.S = r.S;
    p.P = r.P;
    p.s2 = r.ar1Variance;
    p.sigma2 = r.ar1LongRun;
    p.L = r.secondaryLongRun;
    p.sStar2 = r.adfVariance;
    p.SStar = r.SStar;
    p.PStar = r.PStar;
    pieces.push_back(p);
  }
  showStatusMessage(vstring("Pedroni coint test: calculating final statistics ... "));
  PedroniResults out;
  // The count passed is that of the right-hand series, without the dependent one.
  if (!pedroniStatistics(pieces, det, m - 1, out)) return false;
  statistics_.assign(kPedroniStatisticCount, std::vector<double>(4, NA));
  for (int32_t row = 0; row < kPedroniStatisticCount; ++row)
    for (int32_t c = 0; c < 4; ++c) statistics_[static_cast<size_t>(row)][static_cast<size_t>(c)] = out.values[row][c];
  saveResults(0);
  return !threadErrorPending();
}

// ---------------------------------------------------------------- Kao

bool PanelCointTest::kaoPrimaryResiduals(std::vector<std::vector<double>>& resid) {
  // Cross-section fixed effects by the within transformation: every
  // series demeaned within its section, then pooled least squares.
  const int32_t m = seriesCount();
  std::vector<std::vector<double>> x;
  std::vector<double> y;
  // Section and row of each pooled observation, so that the pooled residuals can be put back into
  // their sections.
  std::vector<std::pair<size_t, size_t>> where;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const CointSection& s = sections_[i];
    resid[i].assign(s.inSample.size(), NA);
    if (!results_[i].included) continue;
    std::vector<double> means(static_cast<size_t>(m), 0.0);
    int32_t n = 0;
    // The means are taken over exactly the rows that enter the regression, so each demeaned series
    // sums to zero within its section. Levels 2, 4 and 9 have mean 5 and become -3, -1 and 4.
    for (size_t t = 0; t < s.inSample.size(); ++t) {
      if (!levelRow(s, t)) continue;
      for (int32_t c = 0; c < m; ++c) means[static_cast<size_t>(c)] += s.levels[static_cast<size_t>(c)][t];
      ++n;
    }
    // Avoids dividing by zero; the section keeps its NA residuals.
    if (n == 0) continue;
    for (double& v : means) v /= n;
    for (size_t t = 0; t < s.inSample.size(); ++t) {
      if (!levelRow(s, t)) continue;
      std::vector<double> row;
      for (int32_t c = 1; c < m; ++c) row.push_back(s.levels[static_cast<size_t>(c)][t] - means[static_cast<size_t>(c)]);
      x.push_back(std::move(row));
      y.push_back(s.levels[0][t] - means[0]);
      where.emplace_back(i, t);
    }
  }
  SectionFit fit;
  // The regression is shared by all sections, so a failure here can not be put down to one of them
  // and ends the run.
  if (!leastSquares(x, y, fit)) return false;
  for (size_t j = 0; j < where.size(); ++j) resid[where[j].first][where[j].second] = fit.resid[j];
  return true;
}

namespace {

// The pooled rows of D(e) on e(-1) and p lagged differences, within each
// section; rowsBySection counts them.
void kaoRows(const std::vector<std::vector<double>>& e, int32_t p, std::vector<std::vector<double>>& x,
             std::vector<double>& y, std::vector<double>* rowsBySection) {
  x.clear();
  y.clear();
  if (rowsBySection != nullptr) rowsBySection->assign(e.size(), 0.0);
  for (size_t i = 0; i < e.size(); ++i) {
    const std::vector<double>& s = e[i];
    // The oldest value used is s[t - p - 1], so the first possible row is p + 1. With p = 2 a
    // section of 10 residuals without gaps starts at row 3 and gives 7 rows.
    for (size_t t = static_cast<size_t>(p) + 1; t < s.size(); ++t) {
      bool ok = finite(s[t]) && finite(s[t - 1]);
      for (int32_t j = 1; ok && j <= p; ++j) ok = finite(s[t - j]) && finite(s[t - j - 1]);
      if (!ok) continue;
      // The lagged residual is always column 0 and lag j is column j. The coefficient read by
      // kaoSecondary, the lag search by criterion and the regressor names all rely on this order.
      std::vector<double> row{s[t - 1]};
      for (int32_t j = 1; j <= p; ++j) row.push_back(s[t - j] - s[t - j - 1]);
      x.push_back(std::move(row));
      y.push_back(s[t] - s[t - 1]);
      if (rowsBySection != nullptr) (*rowsBySection)[i] += 1.0;
    }
  }
}

}  // namespace

// Runs the pooled regression for a given lag and returns the coefficient of the lagged residual
// and its t-ratio. The standard errors and the row count are stored in the object, so they
// describe the latest call.
bool PanelCointTest::kaoSecondary(const std::vector<std::vector<double>>& e, int32_t p, double& a, double& t,
                                  std::vector<double>* rowsBySection, std::vector<double>* lagCoefficients) {
  showStatusMessage(vstring("Kao cointegration test: running secondary regression ... "));
  std::vector<std::vector<double>> x;
  std::vector<double> y;
  kaoRows(e, p, x, y, rowsBySection);
  SectionFit fit;
  if (!leastSquares(x, y, fit)) return false;
  a = fit.b[0];
  t = fit.b[0] / fit.se[0];
  if (lagCoefficients != nullptr) *lagCoefficients = fit.b;
  kaoStdErrors_ = fit.se;
  kaoRegressionObs_ = static_cast<int32_t>(y.size());
  return true;
}

// Returns the chosen lag, or -1 with an error pending. The rows are counted first, so that even a
// maximum of zero fails when there is nothing to estimate.
int32_t PanelCointTest::kaoLagByTStat(const std::vector<std::vector<double>>& e, int32_t q, double alpha) {
  showStatusMessage(vstring("Kao cointegration test: determining optimal lag ... "));
  std::vector<std::vector<double>> x;
  std::vector<double> y;
  kaoRows(e, 0, x, y, nullptr);
  // Without two rows even the regression without lags can not be formed.
  if (y.size() < 2) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return -1;
  }
  if (q <= 0) return 0;
  // The sections one after another with q + 1 missing rows between them,
  // so that no lag of one reaches into the one before.
  std::vector<double> change;
  std::vector<double> lagged;
  for (const std::vector<double>& s : e) {
    for (size_t t = 0; t < s.size(); ++t) {
      const bool pair = t >= 1 && finite(s[t]) && finite(s[t - 1]);
      // The change and the lagged residual are missing together, so testing the change alone is
      // enough to list the usable rows below.
      change.push_back(pair ? s[t] - s[t - 1] : NA);
      lagged.push_back(pair ? s[t - 1] : NA);
    }
    for (int32_t j = 0; j <= q; ++j) {
      change.push_back(NA);
      lagged.push_back(NA);
    }
  }
  const int32_t rows = static_cast<int32_t>(change.size());
  DblMatrix data;
  data.allocate(rows, 2);
  std::vector<int32_t> used;
  for (int32_t r = 0; r < rows; ++r) {
    data.at(r, 0) = change[static_cast<size_t>(r)];
    data.at(r, 1) = lagged[static_cast<size_t>(r)];
    if (finite(change[static_cast<size_t>(r)])) used.push_back(r);
  }
  ColumnList columns(rows, 2);
  columns.setColumnsFromMatrix(data, IndexRange(0, 1), nullptr);
  ColumnList lagSeries(rows, 1);
  // The changes appear twice, as the dependent column and as the series whose lags are tried.
  lagSeries.setColumnsFromMatrix(data, IndexRange(0, 0), nullptr);
  const IntVector idx = IntVector::overData(used.data(), static_cast<int32_t>(used.size()));
  // Lags are written as negative offsets here, so the range runs from one lag back to q lags back.
  const int32_t p = selectTestLagByTStat(columns, &idx, lagSeries, LagRange{-1, -q}, alpha, false, nullptr, nullptr);
  // Errors are sorted out before a negative selection is turned into 0, so -1 reaches the caller
  // only for a failure.
  if (threadErrorPending()) return -1;
  // No significant lag: none.
  return std::max(p, 0);
}

int32_t PanelCointTest::kaoLagByCriterion(const std::vector<std::vector<double>>& e, int32_t q) {
  showStatusMessage(vstring("Kao cointegration test: determining optimal lag ... "));
  using Criterion = double (*)(double, double, double, double);
  // Ordered by option code, with code 1 at index 0.
  static const Criterion kCriteria[] = {lagCriterionAIC,  lagCriterionSIC,  lagCriterionHQ,
                                        lagCriterionMAIC, lagCriterionMSIC, lagCriterionMHQ};
  const int32_t code = options_.infoCriterion;
  if (code < 1 || code > 6) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring("unknown info_type"), vstring());
    return -1;
  }
  // One common sample: the rows of the regression with q lags.
  std::vector<std::vector<double>> x;
  std::vector<double> y;
  // Every lag is judged on the same rows, since otherwise shorter lags would gain observations and
  // the values could not be compared. A section with 20 residuals and q = 3 contributes 16 rows at
  // each lag.
  kaoRows(e, q, x, y, nullptr);
  const int32_t T = static_cast<int32_t>(y.size());
  if (T == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return -1;
  }
  // The change, the lagged residual and q lagged changes; with q = 3 that makes five columns.
  const int32_t width = q + 2;
  DblMatrix data;
  data.allocate(T, width);
  for (int32_t r = 0; r < T; ++r) {
    data.at(r, 0) = y[static_cast<size_t>(r)];
    for (int32_t c = 1; c < width; ++c) data.at(r, c) = x[static_cast<size_t>(r)][static_cast<size_t>(c - 1)];
  }
  // The cross products are formed once for the longest regression. Each shorter one uses a leading
  // block of the same matrix.
  std::vector<double> products(static_cast<size_t>(width) * width);
  crossProductExact(products.data(), width, data.data, data.ld, width, data.data, data.ld, width, T);
  SymmMatrix full;
  full.allocate(width);
  for (int32_t i = 0; i < width; ++i)
    for (int32_t j = 0; j <= i; ++j) *full.elementAddress(i, j) = products[static_cast<size_t>(j) * width + i];
  ColumnList columns(T, width);
  columns.setColumnsFromMatrix(data, IndexRange(0, width - 1), nullptr);
  std::vector<int32_t> rowList(static_cast<size_t>(T));
  for (int32_t r = 0; r < T; ++r) rowList[static_cast<size_t>(r)] = r;
  const IntVector rows = IntVector::overData(rowList.data(), T);
  const double s11 = *full.elementAddress(1, 1);
  std::vector<double> coefficients(static_cast<size_t>(width), 0.0);
  // b works on the storage of coefficients, so each fit's result is read from coefficients[0]
  // afterwards.
  DblVector b = DblVector::overData(coefficients.data(), width);
  int32_t best = 0;
  double bestValue = NA;
  for (int32_t i = 0; i <= q; ++i) {
    double ssr = 0.0;
    // Lag i uses the first i + 2 columns: the change, the lagged residual and i lagged changes.
    // For i = 2 that is four columns and three coefficients.
    if (olsOnLeadingBlock(full, i + 2, columns, rows, b, ssr) != 0) return -1;
    const double s2 = ssr / T;
    // Stops a practically perfect fit before the variance is used as a divisor and passed to the
    // criterion.
    if (s2 < 1e-100) {
      threadErrorSet(errorcode::kZeroVariance);
      return -1;
    }
    const double tau = coefficients[0] * coefficients[0] * s11 / s2;
    const double value = kCriteria[code - 1](T, i + 1, s2, tau);
    // Ties keep the shorter lag.
    if (i == 0 || (finite(value) && (!finite(bestValue) || value < bestValue))) {
      // Lag 0 is taken whatever its value. If that value is not finite, the first finite one
      // replaces it.
      best = i;
      bestValue = value;
    }
  }
  return best;
}

// Averages over the sections the long-run covariance (omega) and the lag-zero covariance (sigma)
// of the first differences. Returns the number of sections averaged; 0 means a break, an error or
// no section with enough rows.
int32_t PanelCointTest::kaoCovariances(std::vector<double>& omega, std::vector<double>& sigma,
                                       const std::vector<double>& secondaryRows) {
  const int32_t m = seriesCount();
  // Only one triangle is stored: six values for three series.
  const size_t packed = static_cast<size_t>(m * (m + 1) / 2);
  omega.assign(packed, 0.0);
  sigma.assign(packed, 0.0);
  int32_t used = 0;
  showStatusMessage(vstring("Kao cointegration test: calculating covariances ... "));
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return 0;
    // A section with fewer than three rows in the secondary regression has no part in the
    // covariances either.
    if (secondaryRows[i] < 3) continue;
    const CointSection& s = sections_[i];
    // The differences over the section's rows; only rows with every
    // difference are listed, so a lag never pairs across a missing one.
    const int32_t length = static_cast<int32_t>(s.inSample.size());
    std::vector<int32_t> rowList;
    for (int32_t t = 1; t < length; ++t)
      if (differenceRow(s, static_cast<size_t>(t))) rowList.push_back(t);
    const int32_t T = static_cast<int32_t>(rowList.size());
    if (T <= 2) continue;
    DblMatrix data;
    data.allocate(length, m);
    for (int32_t r = 0; r < length; ++r)
      for (int32_t c = 0; c < m; ++c) {
        const std::vector<double>& col = s.levels[static_cast<size_t>(c)];
        // The zeros only fill rows that are not in rowList.
        data.at(r, c) = r >= 1 && differenceRow(s, static_cast<size_t>(r)) ? col[static_cast<size_t>(r)] - col[static_cast<size_t>(r - 1)] : 0.0;
      }
    ColumnList columns(length, m);
    columns.setColumnsFromMatrix(data, IndexRange(0, m - 1), nullptr);
    const IntVector included = IntVector::overData(rowList.data(), T);
    double bw = 0.0;
    if (options_.bwUser != 0) {
      bw = options_.userBandwidth();
      // A user bandwidth has to suit each section used, so one section that it does not fit ends
      // the calculation.
      if (!userBandwidthFitsSample(bw, included)) return 0;
    } else if (options_.bwNeweyWestFixed != 0) bw = neweyWestFixedBandwidth(results_[i].obs);
    else bw = neweyWestBandwidthMulti(columns, included, T, options_.kernel);
    if (threadErrorPending()) return 0;
    if (!finite(bw)) {
      threadErrorSet(errorcode::kInternal);
      return 0;
    }
    SymmMatrix om;
    kernelLongRunCovariance(om, columns, included, T, bw, options_.kernel);
    DblMatrix g0;
    autocovarianceMatrix(g0, columns, included, static_cast<double>(T), 0);
    if (threadErrorPending()) return 0;
    for (int32_t c = 0; c < m; ++c)
      for (int32_t r = c; r < m; ++r) {
        // The triangle is stored column by column. With m = 3, c = 1 and r = 2 the position is 3 +
        // 2 - 1 = 4; position 0 holds the variance of the dependent series' change.
        const size_t at = static_cast<size_t>(c * m + r - c * (c + 1) / 2);
        omega[at] += *om.elementAddress(r, c);
        sigma[at] += g0.at(r, c);
      }
    ++used;
  }
  if (used > 0)
    for (size_t j = 0; j < packed; ++j) {
      // Each section has the same weight, whatever its number of rows.
      omega[j] /= used;
      sigma[j] /= used;
    }
  return used;
}

// The order matters: the fixed-effects residuals give the common T, T can set the maximum lag, the
// chosen lag fixes the secondary regression, and its row counts decide which sections enter the
// covariances.
bool PanelCointTest::runKao() {
  if (!preprocess()) return false;
  const int32_t q0 = maxLagOf(options_);
  const int32_t userLag = options_.userLagValue();
  showStatusMessage(vstring("Kao cointegration test: running primary regression ... "));
  std::vector<std::vector<double>> e(sections_.size());
  if (!kaoPrimaryResiduals(e)) return false;
  // The common T is the shortest section's residual count.
  kaoSmallest_ = std::numeric_limits<int32_t>::max();
  kaoLargest_ = 0;
  for (const auto& s : e) {
    const int32_t n = static_cast<int32_t>(std::count_if(s.begin(), s.end(), finite));
    // Sections without residuals are passed over, as they would otherwise pull the common T down
    // to 0.
    if (n <= 0) continue;
    kaoSmallest_ = std::min(kaoSmallest_, n);
    kaoLargest_ = std::max(kaoLargest_, n);
  }
  // kaoLargest_ still at 0 also means that kaoSmallest_ holds only its starting value, so this
  // test must come before it is used.
  if (kaoLargest_ == 0) {
    threadErrorSet(errorcode::kNoObservationsInSample);
    return false;
  }
  const double T = kaoSmallest_;
  int32_t q = q0;
  // Unlike the per-section rule, T enters without deducting regressors. With T = 27 this gives 9 *
  // 0.721 = 6.49, cut to 6.
  if (q0 < 0 && options_.autoLag != 0) q = static_cast<int32_t>(std::min(12.0, T / 3.0) * std::pow(T / 100.0, 0.25));
  int32_t p = userLag;
  if (options_.autoLag != 0) {
    p = options_.infoCriterion == 7 ? kaoLagByTStat(e, q, options_.lagPValue()) : kaoLagByCriterion(e, q);
    if (p < 0) return false;
  }
  kaoLag_ = p;
  kaoMaxLag_ = q;
  double a = 0.0;
  double t = 0.0;
  std::vector<double> rows;
  // The regression is run with the chosen lag on all rows which that lag allows, and so may use
  // more rows than the search by criterion did.
  if (!kaoSecondary(e, p, a, t, &rows, &kaoCoefficients_)) return false;
  // The names follow the order of the coefficients.
  kaoRegressors_ = {"RESID(-1)"};
  for (int32_t j = 1; j <= p; ++j) kaoRegressors_.push_back("D(RESID(-" + std::to_string(j) + "))");
  std::vector<double> omega;
  std::vector<double> sigma;
  // sigma[0] is the average variance of the change in the dependent series; at zero the statistics
  // are not attempted.
  if (kaoCovariances(omega, sigma, rows) == 0 || sigma[0] == 0.0) {
    // An error already pending says more about the cause and is kept.
    if (!threadErrorPending()) threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  KaoStatistics k;
  if (!kaoStatistics(sigma, omega, seriesCount(), a, t, sectionCount(), kaoSmallest_, k)) return false;
  kaoResidualVariance_ = k.residualVariance;
  kaoHacVariance_ = k.hacVariance;
  // Only the size of z counts, so 2 and -2 get the same probability; a statistic that is not
  // finite gets NA.
  auto prob = [](double z) { return finite(z) ? normalCdf(std::fabs(z), 1) : NA; };
  // Lag 0 gives four Dickey-Fuller statistics, a positive lag the single augmented one.
  // saveResults checks the number of rows against kaoLag_, so both must change together.
  if (p == 0) {
    statistics_ = {{k.dfRho, prob(k.dfRho), k.dfT, prob(k.dfT)},
                   {k.dfStarRho, prob(k.dfStarRho), k.dfStarT, prob(k.dfStarT)}};
  } else {
    statistics_ = {{k.adf, prob(k.adf)}};
  }
  saveResults(1);
  return !threadErrorPending();
}

// ---------------------------------------------------------------- Fisher

double PanelCointTest::fisherValue(int32_t r, int32_t column) const {
  // Four values are stored per hypothesis: trace statistic, its probability, maximum eigenvalue
  // statistic, its probability. r = 2 and column = 1 read position 9. The position is not checked,
  // so runFisher must have completed.
  return fisherCombined_[static_cast<size_t>(r * 4 + column)];
}

double PanelCointTest::fisherSectionValue(int32_t section, int32_t r, int32_t column) const {
  // The column order differs from fisherValue: both probabilities come first, then the two
  // statistics. A cell without a result holds -9.
  return fisherCells_[static_cast<size_t>(section)][static_cast<size_t>(r * 4 + column)];
}

// Runs a Johansen rank test per section through a temporary VAR and combines the probabilities for
// each hypothesis. It does not use preprocess: each section is chosen through the sample text or
// its series names, and the lags come from the Johansen option.
bool PanelCointTest::runFisher() {
  if (threadErrorPending()) return false;
  const int32_t m = seriesCount();
  const int32_t n = sectionCount();
  const int32_t testCase = options_.johansenCaseNumber();
  // -9 marks a cell without a result, so skipped and failed sections need no further handling.
  fisherCells_.assign(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(4 * m), -9.0));
  std::vector<FisherSum> trace(static_cast<size_t>(m));
  std::vector<FisherSum> maxEigen(static_cast<size_t>(m));
  std::string sampleText(sample_->text(true).view());
  // The search runs on an upper-case copy, so the keyword is found in any case, while the original
  // text is the one extended.
  const bool hasIf = upper(sampleText).find("IF") != std::string::npos;
  int32_t failed = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return false;
    const CointSection& s = sections_[static_cast<size_t>(i)];
    VAR temporary;
    temporary.endogText = s.seriesText;
    temporary.exogText.clear();
    temporary.lagText = options_.johansenLags;
    if (options_.isPool == 0) {
      // A section without a sample row is skipped and does not count as failed.
      if (std::none_of(s.inSample.begin(), s.inSample.end(), [](char c) { return c != 0; })) continue;
      // The condition joins an existing one with AND and otherwise opens with IF: "1990 2000"
      // becomes "1990 2000 IF @CROSSID=3" for section number 3.
      temporary.sampleText = sampleText + (hasIf ? " AND @CROSSID=" : " IF @CROSSID=") + std::to_string(s.number);
    } else {
      // In a pool the sections differ by their series text, so the sample stays the same for all.
      temporary.sampleText = sampleText;
    }
    char progress[64];
    formatCNumber(progress, sizeof progress, "Running Fisher combined test ... %.1f%% done",
                  100.0 * i / std::max(n, 1));
    showStatusMessage(vstring(progress));
    std::vector<int32_t> lags;
    std::vector<JohansenRankRow> rows;
    int32_t T = 0;
    // The returned value is ignored: a pending error decides whether the section failed, and if
    // the lags can not be parsed, rows stays empty and no cell is filled.
    if (parseLagPairs(temporary.lagText, lags)) (void)JohansenTest::rankTestResults(temporary, johansenTrendCode(testCase), rows, T);
    if (threadErrorPending()) {
      // Counted before the code is examined, although the count matters only if the run continues.
      ++failed;
      if (!droppableError(currentThreadErrorCode())) return false;
      threadErrorClear();
      continue;
    }
    std::vector<double>& cells = fisherCells_[static_cast<size_t>(i)];
    for (int32_t r = 0; r < m && r < static_cast<int32_t>(rows.size()); ++r) {
      const JohansenRankRow& row = rows[static_cast<size_t>(r)];
      auto pOf = [&](bool isTrace, double stat) {
        // The probability depends on m - r; with three series, the hypothesis r = 1 is looked up
        // with 2.
        const double p = finite(stat) ? johansenPValue(testCase, isTrace, m - r, stat) : NA;
        return finite(p) ? p : -9.0;
      };
      const double pt = pOf(true, row.trace);
      const double pm = pOf(false, row.maxEigen);
      cells[static_cast<size_t>(4 * r + 0)] = pt;
      cells[static_cast<size_t>(4 * r + 1)] = pm;
      // A statistic without a probability is blanked too, so the two are present or missing
      // together.
      cells[static_cast<size_t>(4 * r + 2)] = pt == -9.0 ? -9.0 : row.trace;
      cells[static_cast<size_t>(4 * r + 3)] = pm == -9.0 ? -9.0 : row.maxEigen;
      trace[static_cast<size_t>(r)].add(pt);
      maxEigen[static_cast<size_t>(r)].add(pm);
    }
  }
  // At least two sections must be free of failure: with five sections, three failures still pass
  // and four do not.
  if (failed >= n - 1) {
    threadErrorSetWithTexts(errorcode::kInvalidOrDuplicate, vstring(),
                            vstring(" or insufficient data for estimations"));
    return false;
  }
  // Every hypothesis takes its degrees of freedom from hypothesis 0.
  fisherTraceCount_ = trace[0].count;
  fisherMaxCount_ = maxEigen[0].count;
  fisherCombined_.assign(static_cast<size_t>(4 * m), NA);
  statistics_.assign(static_cast<size_t>(m), std::vector<double>(4, NA));
  for (int32_t r = 0; r < m; ++r) {
    const FisherSum& tr = trace[static_cast<size_t>(r)];
    const FisherSum& mx = maxEigen[static_cast<size_t>(r)];
    const double values[4] = {tr.statistic(), tr.pValue(fisherTraceCount_), mx.statistic(),
                              mx.pValue(fisherMaxCount_)};
    for (int32_t c = 0; c < 4; ++c) {
      // The same values are kept twice, flat for fisherValue and as a table for saveResults.
      fisherCombined_[static_cast<size_t>(4 * r + c)] = values[c];
      statistics_[static_cast<size_t>(r)][static_cast<size_t>(c)] = values[c];
    }
  }
  saveResults(2);
  return !threadErrorPending();
}

// layout is 0 for Pedroni, 1 for Kao and 2 for Fisher. Without a name to save under, with an error
// pending or with no statistics, nothing is done and no error is raised.
void PanelCointTest::saveResults(int32_t layout) {
  // The run left its results in the layout's shape: 7 x 4 for Pedroni, for
  // Kao 2 x 4 with lag 0 and 1 x 2 with a positive lag, m x 4 for Fisher.
  if (options_.saveName.empty() || threadErrorPending() || statistics_.empty()) return;
  const size_t expected = layout == 0 ? static_cast<size_t>(kPedroniStatisticCount)
                                      : (layout == 1 ? (kaoLag_ == 0 ? 2u : 1u) : static_cast<size_t>(seriesCount()));
  // A mismatch means that the run and this layout disagree, so it is raised as an internal error
  // before any matrix is created.
  if (statistics_.size() != expected) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const int32_t rows = static_cast<int32_t>(statistics_.size());
  const int32_t cols = static_cast<int32_t>(statistics_[0].size());
  // The constructor takes columns before rows, while elementAt takes the row first. The raw
  // pointer is handed to placeNewObject and is not deleted here.
  auto* m = new Matrix(cols, rows, true);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      const double v = statistics_[static_cast<size_t>(r)][static_cast<size_t>(c)];
      *m->elementAt(r, c) = std::isfinite(v) ? v : NA;
    }
  (void)placeNewObject(m, vstring(options_.saveName.c_str()), false, false, vstring(), nullptr, false);
}

}  // namespace tamrix
