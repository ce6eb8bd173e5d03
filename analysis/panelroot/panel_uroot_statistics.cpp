// The panel statistics of a unit-root run over its cross-sections: Levin,
// Lin and Chu, Breitung, Im, Pesaran and Shin, the Fisher tests and Hadri.

#include "analysis/panelroot/panel_uroot_work.h"

#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/unitroot/panel_root_stats.h"
#include "workfile/active_page.h"

namespace tamrix::panelroot {

// Computes the panel unit-root statistics from the single cross-sections. runTests picks one test,
// or runs several in turn for the summary. Each runner loops over the sections, asks takesPart
// whether to use one, lets handleError decide whether a failure skips the section or ends the
// test, and adds the section's figures to running sums. After the loop it turns the sums into a
// statistic in a new slot; the results code reads slots, intermediate and pooled by position.
bool PanelUrootWork::runLevinLinChu() {
  // n is handed to takesPart and handleError and is read after the loop as the number of
  // cross-sections in the statistic.
  int32_t n = count;
  std::vector<double> pe;
  std::vector<double> pv;
  double s = 0.0;
  int32_t m = 0;
  int32_t firstObs = -1;
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    if (!testProgress("LLC test ... ", i)) break;
    if (!takesPart(i, n)) continue;
    const size_t I = static_cast<size_t>(i);
    CrossSectionUnitRootTest r(*workSample);
    setupFor(r, i, lagUsed[I]);
    std::vector<double> e;
    std::vector<double> v;
    double ssrE = 0.0;
    double b = 0.0;
    double ssr = 0.0;
    double sigma2 = NA;
    double lrv = NA;
    double bw = NA;
    // The steps sit in a lambda so that a failure in any of them reaches the one handleError call
    // below.
    const bool ok = [&] {
      if (!r.auxiliaryResiduals(e, v, ssrE, false)) return false;
      const double l = static_cast<double>(e.size());
      // Residuals that are practically zero mean a perfect fit; the ratio and the scaling below
      // would then divide by almost nothing.
      if (ssrE / l < 1e-100) {
        threadErrorSet(errorcode::kInternal);
        return false;
      }
      if (!regressThroughOrigin(v, e, b, ssr)) return false;
      if (ssr / ssrE < 1e-10) {
        threadErrorSet(errorcode::kInternal);
        return false;
      }
      // match selects the divisor: with 50 residuals the variance uses 49 instead of 50.
      sigma2 = ssr / (match ? l - 1 : l);
      if (!r.differenceLongRunVariance(lrv, bw)) return false;
      // The long-run variance goes under a square root below, so zero, negative and NaN values are
      // refused here.
      if (!(lrv > 0.0) || isNA(bw)) {
        threadErrorSet(errorcode::kNearSingular);
        return false;
      }
      return true;
    }();
    if (!ok) {
      if (handleError(n, i)) continue;
      return false;
    }
    const double sigma = std::sqrt(sigma2);
    // Dividing by the section's own standard deviation puts all sections on one scale, so a
    // volatile one does not dominate the pooled slope.
    for (size_t t = 0; t < e.size(); ++t) {
      pe.push_back(e[t] / sigma);
      pv.push_back(v[t] / sigma);
    }
    m += static_cast<int32_t>(e.size());
    // Sums the ratios of long-run to short-run standard deviation; sbar later averages them.
    s += std::sqrt(lrv) / sigma;
    noteLag(lagUsed[I]);
    noteObservations(firstObs, static_cast<int32_t>(e.size()));
    intermediate[I] = {b,
                       sigma2,
                       lrv,
                       static_cast<double>(lagUsed[I]),
                       static_cast<double>(maxLag[I]),
                       bw,
                       static_cast<double>(e.size())};
  }
  if (threadErrorPending()) return false;
  if (n <= 0 || m < 2) {
    failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
    return false;
  }
  double svv = 0.0;
  double sev = 0.0;
  for (size_t t = 0; t < pe.size(); ++t) {
    svv += pv[t] * pv[t];
    sev += pe[t] * pv[t];
  }
  // Slope of the pooled regression through the origin. The residual sum after it needs a second
  // pass because it depends on this slope.
  const double delta = sev / svv;
  double rss = 0.0;
  for (size_t t = 0; t < pe.size(); ++t) rss += (pe[t] - delta * pv[t]) * (pe[t] - delta * pv[t]);
  const double sigma2 = rss / m;
  const double se = std::sqrt(sigma2 / svv);
  // Average section length in whole periods: 95 observations in 10 sections give 9. The same
  // truncated value goes into the adjustment lookup and into the statistic.
  const int32_t tTilde = m / n;
  double mu = 0.0;
  double sd = 0.0;
  llcAdjustments(exogenous, tTilde, match, mu, sd);
  // The form below follows because delta / se equals sev / sqrt(sigma2 * svv) and se / sigma2
  // equals 1 / sqrt(sigma2 * svv). Both terms thus share one denominator, and sigma* scales it.
  const double sbar = s / n;
  // t* = (t_delta - N T~ S_N sigma~^-2 se(delta) mu*) / sigma*, written
  // over the pooled sums.
  const double tStar = (sev - tTilde * sbar * n * mu) / (std::sqrt(sigma2 * svv) * sd);
  Slot& slot = newSlot(3);
  slot[0] = tStar;
  slot[1] = normalCdf(tStar, 0);
  slot[5] = n;
  slot[6] = m;
  // This order matches the third heading line of the intermediate table; the bandwidth column has
  // no pooled figure and stays NA.
  pooled = {delta, delta / se, std::sqrt(sigma2), mu, sd, NA, static_cast<double>(m)};
  return true;
}

bool PanelUrootWork::runBreitung() {
  // The test is computed only with individual trends. Otherwise it returns success without a slot,
  // so the summary goes on and lists no Breitung row.
  if (exogenous != 2) return true;
  int32_t n = count;
  double svv = 0.0;
  double sve = 0.0;
  std::vector<double> pe;
  std::vector<double> pv;
  int32_t firstObs = -1;
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    if (!testProgress("Breitung test ... ", i)) break;
    if (!takesPart(i, n)) continue;
    const size_t I = static_cast<size_t>(i);
    CrossSectionUnitRootTest r(*workSample);
    setupFor(r, i, lagUsed[I]);
    std::vector<double> e;
    std::vector<double> v;
    double ssr = 0.0;
    // The regression's SSR: with the partial flag the stored residuals
    // keep the deterministic part, so the SSR comes from the full fit.
    bool ok = r.auxiliaryResiduals(e, v, ssr, true);
    // Written as a negation so that a NaN sum is refused as well as zero.
    if (ok && !(ssr > 0.0)) {
      threadErrorSet(errorcode::kNearSingular);
      ok = false;
    }
    if (!ok) {
      if (handleError(n, i)) continue;
      return false;
    }
    const int32_t cnt = static_cast<int32_t>(e.size());
    const double sigma = std::sqrt(ssr / (cnt - 1));
    // The mean scaled difference estimates the section's drift per period, which is taken out of
    // the levels below.
    double mbar = 0.0;
    for (double x : e) mbar += x / sigma;
    mbar /= cnt;
    std::vector<double> es(e.size(), NA);
    double later = 0.0;
    // Each value is replaced by its scaled distance from the mean of the later values. Going
    // backwards lets later hold that sum without a second loop. For scaled values 1, 2, 6 the
    // middle one gives sqrt(1/2) * (2 - 6) = -2.83 and the first gives sqrt(2/3) * (1 - 8/2) =
    // -2.45.
    for (int32_t t = cnt - 1; t >= 0; --t) {
      const int32_t k = cnt - 1 - t;  // observations after t
      if (k > 0) {
        es[static_cast<size_t>(t)] =
            std::sqrt(static_cast<double>(k) / (k + 1)) * (e[static_cast<size_t>(t)] / sigma - later / k);
      }
      later += e[static_cast<size_t>(t)] / sigma;
    }
    for (int32_t t = 0; t < cnt; ++t) {
      // The level is measured from the section's first value and the drift of t periods is
      // removed, so it is 0 at t = 0.
      const double vs = v[static_cast<size_t>(t)] / sigma - v[0] / sigma - t * mbar;
      // The last observation has no later values and stayed NA, so a section of cnt observations
      // adds cnt - 1 pairs.
      if (isNA(es[static_cast<size_t>(t)])) continue;
      pe.push_back(es[static_cast<size_t>(t)]);
      pv.push_back(vs);
      svv += vs * vs;
      sve += vs * es[static_cast<size_t>(t)];
    }
    noteLag(lagUsed[I]);
    noteObservations(firstObs, cnt);
    intermediate[I] = {sigma,
                       static_cast<double>(lagUsed[I]),
                       static_cast<double>(maxLag[I]),
                       static_cast<double>(cnt),
                       NA,
                       NA,
                       NA};
  }
  if (threadErrorPending()) return false;
  // Counts the pairs kept, which is the observation total shown for this test and is smaller than
  // the sum of the section counts.
  const int32_t g = static_cast<int32_t>(pe.size());
  if (n <= 0 || g < 2) {
    failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
    return false;
  }
  const double delta = sve / svv;
  double rss = 0.0;
  for (int32_t t = 0; t < g; ++t)
    rss += (pe[static_cast<size_t>(t)] - delta * pv[static_cast<size_t>(t)]) *
           (pe[static_cast<size_t>(t)] - delta * pv[static_cast<size_t>(t)]);
  const double se = std::sqrt(rss / (g - 1) / svv);
  Slot& slot = newSlot(4);
  slot[0] = delta / se;
  slot[1] = normalCdf(slot[0], 0);
  slot[5] = n;
  slot[6] = g;
  pooled = {delta, delta / se, se, static_cast<double>(g), NA, NA, NA};
  return true;
}

// Averages the separate ADF statistics and standardizes them with tabulated moments. In the
// summary a short section is left out quietly; in a single run it goes through handleError.
bool PanelUrootWork::runImPesaranShin(bool summary) {
  int32_t n = count;
  double st = 0.0;
  double se = 0.0;
  double sv = 0.0;
  int32_t total = 0;
  bool allZero = true;
  int32_t firstObs = -1;
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    if (!testProgress("IPS test ... ", i)) break;
    if (!takesPart(i, n)) continue;
    const size_t I = static_cast<size_t>(i);
    CrossSectionUnitRootTest r(*workSample);
    setupFor(r, i, lagUsed[I]);
    CrossSectionResult res;
    if (!r.runAdf(res, !summary)) {
      if (handleError(n, i)) continue;
      return false;
    }
    double mean = NA;
    double var = NA;
    if (res.observations <= 3) {
      if (summary) {
        // This path bypasses handleError, so n has to be lowered here or the averages would count
        // the section.
        --n;
        continue;
      }
      threadErrorSet(errorcode::kInsufficientObservations);
      if (handleError(n, i)) continue;
      return false;
    }
    if (!ipsMoments(res.observations, res.lag, exogenous == 2, mean, var)) momentsWarning = true;
    st += res.statistic;
    if (res.lag != 0) allZero = false;
    const int32_t p = res.lag;
    const int32_t t = res.observations;
    // Marks combinations of lag and length for the printed warning without dropping the section.
    // Lag 6 with 22 observations is marked; lag 5 is not marked with 22 but is with 18.
    if (p > 8 || t < 10 || (p > 5 && t < 25) || (p > 4 && t < 20)) momentsWarning = true;
    se += mean;
    sv += var;
    total += t;
    noteLag(p);
    noteObservations(firstObs, t);
    intermediate[I] = {
        res.statistic,         res.pValue, mean, var, static_cast<double>(p), static_cast<double>(maxLag[I]),
        static_cast<double>(t)};
  }
  if (threadErrorPending()) return false;
  if (n <= 0 || total < 2) {
    failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
    return false;
  }
  // Sums serve as well as means, since the factors of n cancel. With four sections, st = -8, se =
  // -6 and sv = 4 the result is -2 / 2 = -1.
  const double w = (st - se) / std::sqrt(sv);
  Slot& slot = newSlot(9);
  slot[0] = w;
  slot[1] = normalCdf(w, 0);
  slot[5] = n;
  slot[6] = total;
  pooled = {st / n, NA, se / n, sv / n, NA, NA, NA};
  // The t-bar is added by itself only in a single run of more than four sections that all have lag
  // 0. match or showTStat forces it in any case.
  if ((allZero && !summary && n > 4) || match || showTStat) {
    Slot& tb = newSlot(8);
    tb[0] = st / n;
    bool outside = false;
    const int32_t levels[3] = {1, 5, 10};
    for (int32_t l = 0; l < 3; ++l)
      tb[2 + l] = ipsTbarCriticalValue(total / n, n, exogenous == 2, levels[l], &outside);
    tbarShown = true;
    // saveResults reads this flag to add the t-bar slot to the matrix.
    showTStat = true;
  }
  return true;
}

bool PanelUrootWork::runFisher(bool single) {
  // The kind of Fisher test is taken from testType, which is why runTests changes that field for a
  // moment during a summary.
  const bool adf = testType == kPanelFisherADF;
  if (!adf && testType != kPanelFisherPP) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  int32_t n = count;
  std::vector<double> p;
  int32_t total = 0;
  int32_t firstObs = -1;
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    if (!testProgress(adf ? "Fisher ADF test ... " : "Fisher PP test ... ", i)) break;
    if (!takesPart(i, n)) continue;
    const size_t I = static_cast<size_t>(i);
    CrossSectionUnitRootTest r(*workSample);
    setupFor(r, i, lagUsed[I]);
    CrossSectionResult res;
    const bool ok = adf ? r.runAdf(res, true) : r.runPp(res);
    if (!ok) {
      if (handleError(n, i)) continue;
      return false;
    }
    total += res.observations;
    p.push_back(res.pValue);
    noteObservations(firstObs, res.observations);
    if (adf) {
      noteLag(res.lag);
      intermediate[I] = {res.pValue,
                         static_cast<double>(res.lag),
                         static_cast<double>(maxLag[I]),
                         static_cast<double>(res.observations),
                         NA,
                         NA,
                         NA};
    } else {
      intermediate[I] = {res.pValue, res.bandwidth, static_cast<double>(res.observations), NA, NA, NA, NA};
    }
  }
  if (threadErrorPending()) return false;
  if (n <= 0) {
    failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
    return false;
  }
  // Set only once there are sections to combine; showResults picks the chi-square note by it.
  fisherRun = true;
  const FisherCombination f = fisherCombine(p);
  Slot& chi = newSlot(adf ? 12 : 15);
  chi[0] = f.chiSquare;
  chi[1] = f.chiSquareProb;
  chi[5] = n;
  chi[6] = total;
  // The Choi Z gets its own slot in a single run only, so the summary shows one row for each
  // Fisher test.
  if (single) {
    Slot& z = newSlot(adf ? 13 : 16);
    z[0] = f.choiZ;
    z[1] = f.choiProb;
  }
  return true;
}

bool PanelUrootWork::runHadri() {
  int32_t n = count;
  double ss = 0.0;
  double sr = 0.0;
  double sf = 0.0;
  int32_t total = 0;
  int32_t firstObs = -1;
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    if (!testProgress("Hardri test ... ", i)) break;
    if (!takesPart(i, n)) continue;
    const size_t I = static_cast<size_t>(i);
    CrossSectionUnitRootTest r(*workSample);
    // The KPSS regression takes no lags, so 0 is passed instead of lagUsed.
    setupFor(r, i, 0);
    CrossSectionResult res;
    if (!r.runKpss(res)) {
      if (handleError(n, i)) continue;
      return false;
    }
    // Two poolings are kept side by side: sums of numerators and variances for the common-variance
    // form, and the sum of the sections' own statistics for the heteroscedastic form.
    ss += res.numerator;
    sr += res.statistic;
    sf += res.longRunVariance;
    total += res.observations;
    noteObservations(firstObs, res.observations);
    intermediate[I] = {
        res.statistic, res.longRunVariance, res.bandwidth, static_cast<double>(res.observations), NA, NA, NA};
  }
  if (threadErrorPending()) return false;
  if (n <= 0) {
    failWith(errorcode::kInsufficientObservations, "encountered in UROOT");
    return false;
  }
  const double zHom = hadriZ(ss / sf, n, exogenous);
  const double zHet = hadriZ(sr / n, n, exogenous);
  Slot& a = newSlot(20);
  a[0] = zHom;
  // The null here is stationarity and large positive values speak against it, hence the argument 1
  // where the unit-root tests pass 0.
  a[1] = normalCdf(zHom, 1);
  a[5] = n;
  a[6] = total;
  Slot& b = newSlot(21);
  b[0] = zHet;
  b[1] = normalCdf(zHet, 1);
  return true;
}

// A single test runs directly and its result is returned. The summary runs its tests one after
// another and succeeds if at least one gives a probability.
bool PanelUrootWork::runTests() {
  switch (testType) {
    case kPanelLLC: return runLevinLinChu();
    case kPanelBreitung: return runBreitung();
    case kPanelIPS: return runImPesaranShin(false);
    case kPanelFisherADF:
    case kPanelFisherPP: return runFisher(true);
    case kPanelHadri: return runHadri();
    case kPanelSummary: break;
    default: return !threadErrorPending();
  }
  // Decides whether the summary goes on after a test. Error codes 15 and 29 are cleared and cost
  // only that one test; another pending error ends the summary.
  auto next = [&](bool ran) {
    if (ran || !threadErrorPending()) return true;
    const int32_t code = currentThreadErrorCode();
    if (code == 15 || code == 29) {
      threadErrorClear();
      return true;
    }
    return false;
  };
  // lagUsed also marks dropped sections, so it is put back after each test and changes made during
  // one do not reach the next.
  const std::vector<int32_t> savedLags = lagUsed;
  auto restore = [&] { lagUsed = savedLags; };
  if (lagTestsAllowed) {
    summaryPhase = 0;
    if (!next(runLevinLinChu())) return false;
    restore();
    summaryPhase = 1;
    if (!next(runBreitung())) return false;
    restore();
    summaryPhase = 2;
    // IPS has no form without an intercept, so it is passed over when there are no exogenous
    // terms.
    if (exogenous != 0 && !next(runImPesaranShin(true))) return false;
    restore();
    summaryPhase = 3;
    testType = kPanelFisherADF;
    const bool ok = next(runFisher(false));
    // Put back before the result is checked, since the output code recognizes a summary by
    // testType on every path.
    testType = kPanelSummary;
    if (!ok) return false;
    restore();
  }
  // Fisher-PP takes no lags: every cross-section with enough data.
  for (int32_t i = 0; i < count; ++i) {
    const size_t I = static_cast<size_t>(i);
    // Here 0 admits a section and -1 leaves it out. With an intercept and trend, exogenous is 2,
    // so at least 5 observations are needed.
    lagUsed[I] = validity[I] > 0 && observations[I] > exogenous + 2 ? 0 : -1;
  }
  summaryPhase = 4;
  testType = kPanelFisherPP;
  const bool ok = next(runFisher(false));
  testType = kPanelSummary;
  if (!ok) return false;
  // Tests whose errors were cleared may leave no usable slot; without this check an empty summary
  // would count as success.
  bool any = false;
  for (int32_t s = 0; s < 7; ++s)
    if (codes[s] != 0 && !isNA(slots[s][1])) any = true;
  if (!any) {
    failWith(errorcode::kPlainError, "unable to compute any results with the selected options");
    return false;
  }
  return true;
}

}  // namespace tamrix::panelroot
