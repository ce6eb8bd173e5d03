/*
 * Turns the stored filter and smoother arrays into values for one observation, and turns those
 * values into series on the page. filterMemberAt is the centre: it picks the values by a member
 * word and derives covariances, standard errors and standardised values from the arrays on demand.
 * standardisedErrorCovariance sums over it, and seriesMemberOf translates a T= word into a word it
 * knows. For output, outputSeriesNames settles and checks the whole list of names first;
 * storeOutputSeries then writes one series at a time, so a bad name is found before anything is
 * changed.
 */
#include "estimation/sspace/sspace_series.h"

#include <algorithm>
#include <cmath>

#include "data/series/series.h"
#include "estimation/sspace/sspace_handler.h"
#include "matrix/products/small_products.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kNotAllowedError = errorcode::kNotAllowed;

using Vec = std::vector<double>;

// Z X Z' over all signals (p x p) for an m x m X.
Vec signalForm(const double* z, const double* x, int32_t p, int32_t m) {
  // The intermediate product Z X is p x m; multiplying it by Z' on the right brings it to p x p.
  Vec zx(static_cast<size_t>(p) * m);
  smallProduct(zx.data(), z, x, p, m, m);
  Vec out(static_cast<size_t>(p) * p);
  smallProductTransposedRight(out.data(), zx.data(), z, p, m, p);
  return out;
}

// The variance of element i sits at i * n + i, so with n = 2 the second one is cov[3]. A negative
// or non-finite variance gives NA rather than a root that cannot be taken.
Vec diagonalRoot(const Vec& cov, int32_t n) {
  Vec out(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double v = cov[static_cast<size_t>(i * n + i)];
    out[static_cast<size_t>(i)] = std::isfinite(v) && v >= 0.0 ? std::sqrt(v) : NA;
  }
  return out;
}

// A covariance with NA where its diffuse part is not zero.
Vec withoutDiffuse(const double* cov, const double* diffuse, int32_t n) {
  // The test is made element by element against an exact zero, so a state whose own diffuse part
  // has gone keeps its variance while another state is still diffuse.
  Vec out(cov, cov + static_cast<size_t>(n) * n);
  for (size_t i = 0; i < out.size(); ++i)
    if (diffuse[i] != 0.0) out[i] = NA;
  return out;
}

}  // namespace

// The words are compared exactly and k is not checked: it must lie in 0 to n - 1, or the slices
// run outside the arrays. Each array holds one block per observation, laid end to end.
Vec filterMemberAt(const SspaceHandler& h, const std::string& word, int32_t k) {
  const StateSpaceMatrices& s = h.system();
  const KalmanFilterResults& f = h.filter();
  const KalmanSmootherResults& sm = h.smoother();
  const int32_t p = s.p, m = s.m;
  // Block offsets such as K * M2 are computed in size_t, because the product of an observation and
  // a squared state count can outgrow int32_t.
  const size_t K = static_cast<size_t>(k);
  const size_t M2 = static_cast<size_t>(m) * m, P2 = static_cast<size_t>(p) * p;
  // The position counts blocks and not elements: at = 2 with count = 3 copies elements 6 to 8.
  auto slice = [](const Vec& v, size_t at, size_t count) { return Vec(v.begin() + static_cast<ptrdiff_t>(at * count),
                                                                      v.begin() + static_cast<ptrdiff_t>((at + 1) * count)); };
  const double* Z = s.ZAt(k);
  // Maps a state vector to the signals as d + Z a. Z is stored row after row, so the loading of
  // signal i on state j is Z[i * m + j]. The predicted, filtered and smoothed signals all go
  // through here and differ only in the state passed in.
  auto signalOf = [&](const double* a) {
    Vec out(static_cast<size_t>(p));
    for (int32_t i = 0; i < p; ++i) {
      double x = s.dAt(k)[i];
      for (int32_t j = 0; j < m; ++j) x += Z[i * m + j] * a[j];
      out[static_cast<size_t>(i)] = x;
    }
    return out;
  };
  // Divides each value by the root of its own variance and ignores the off-diagonal elements. A
  // zero variance gives NA, not an infinite value, and so does a missing value or variance.
  auto standardised = [](const Vec& value, const Vec& variance, int32_t n) {
    Vec out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const double v = variance[static_cast<size_t>(i * n + i)];
      out[static_cast<size_t>(i)] = std::isfinite(v) && v > 0.0 && std::isfinite(value[static_cast<size_t>(i)])
                                        ? value[static_cast<size_t>(i)] / std::sqrt(v)
                                        : NA;
    }
    return out;
  };
  // Only the covariances the word reads.
  const auto predCovariance = [&] { return withoutDiffuse(f.PPred.data() + K * M2, f.PinfPred.data() + K * M2, m); };
  const auto currCovariance = [&] { return withoutDiffuse(f.PFilt.data() + K * M2, f.PinfFilt.data() + K * M2, m); };
  // The prediction errors have a diffuse part of their own, p x p, apart from that of the states.
  const auto errorCovariance = [&] { return withoutDiffuse(f.F.data() + K * P2, f.FinfSignal.data() + K * P2, p); };
  if (word == "PRED_STATE") return slice(f.aPred, K, static_cast<size_t>(m));
  if (word == "PRED_STATECOV") return predCovariance();
  if (word == "PRED_STATESE") return diagonalRoot(predCovariance(), m);
  if (word == "CURR_STATE") return slice(f.aFilt, K, static_cast<size_t>(m));
  if (word == "CURR_STATECOV") return currCovariance();
  if (word == "CURR_STATESE") return diagonalRoot(currCovariance(), m);
  if (word == "PRED_SIGNAL") return signalOf(f.aPred.data() + K * m);
  if (word == "PRED_SIGNALCOV" || word == "PRED_SIGNALSE") {
    // Diffuse elements are set to NA in the state covariance before the product, so the signal's
    // covariance is never formed from the finite part alone.
    Vec cov = signalForm(Z, predCovariance().data(), p, m);
    return word == "PRED_SIGNALSE" ? diagonalRoot(cov, p) : cov;
  }
  if (word == "PRED_ERR") return slice(f.v, K, static_cast<size_t>(p));
  if (word == "PRED_ERRCOV") return errorCovariance();
  if (word == "PRED_ERRCOVINV") return slice(f.Finv, K, P2);
  if (word == "PRED_ERRSE") return diagonalRoot(errorCovariance(), p);
  if (word == "PRED_ERRSTD") return standardised(slice(f.v, K, static_cast<size_t>(p)), errorCovariance(), p);
  if (word == "CURR_ERR") {
    // The error left after the update: y less the signal at the filtered state. PRED_ERR, in
    // contrast, is read as the filter stored it.
    Vec fitted = signalOf(f.aFilt.data() + K * m);
    for (int32_t i = 0; i < p; ++i) fitted[static_cast<size_t>(i)] = s.yAt(k)[i] - fitted[static_cast<size_t>(i)];
    return fitted;
  }
  if (word == "CURR_SIGNAL") return signalOf(f.aFilt.data() + K * m);
  if (word == "CURR_SIGNALSE") return diagonalRoot(signalForm(Z, currCovariance().data(), p, m), p);
  if (word == "CURR_GAIN") return slice(f.gain, K, static_cast<size_t>(m) * p);
  // The gain times the prediction error, which is the step the state takes at this observation.
  // The gain is m x p, row after row.
  if (word == "PRED_STATEERR") {
    Vec out(static_cast<size_t>(m), 0.0);
    const double* g = f.gain.data() + K * m * p;
    for (int32_t i = 0; i < m; ++i)
      for (int32_t j = 0; j < p; ++j) {
        const double v = f.v[K * p + j];
        // A signal without a finite error adds nothing. When all are missing the result is a
        // vector of zeros, not of NA.
        if (std::isfinite(v)) out[static_cast<size_t>(i)] += g[i * p + j] * v;
      }
    return out;
  }
  if (word == "SM_R") return slice(sm.r, K, static_cast<size_t>(m));
  if (word == "SM_N") return slice(sm.N, K, M2);
  if (word == "SM_DERIV") return slice(sm.score, K, static_cast<size_t>(m));
  if (word == "SM_E") return slice(sm.e, K, static_cast<size_t>(p));
  if (word == "SM_D") return slice(sm.D, K, P2);
  if (word == "SM_STATE") return slice(sm.alpha, K, static_cast<size_t>(m));
  if (word == "SM_STATECOV") return slice(sm.V, K, M2);
  if (word == "SM_STATESE") return diagonalRoot(slice(sm.V, K, M2), m);
  if (word == "SM_SIGNAL") return signalOf(sm.alpha.data() + K * m);
  if (word == "SM_SIGNALCOV" || word == "SM_SIGNALSE") {
    // The smoothed covariance is used as stored; unlike the filter's, it has no diffuse part to
    // mask here.
    Vec cov = signalForm(Z, sm.V.data() + K * M2, p, m);
    return word == "SM_SIGNALSE" ? diagonalRoot(cov, p) : cov;
  }
  if (word == "SM_SIGNALERR") return slice(sm.eps, K, static_cast<size_t>(p));
  if (word == "SM_SIGNALERRCOV") return slice(sm.epsVar, K, P2);
  if (word == "SM_SIGNALERRSE") return diagonalRoot(slice(sm.epsVar, K, P2), p);
  if (word == "SM_SIGNALERRSTD") {
    // The auxiliary residual: the disturbance over the standard deviation
    // of its estimate, H - Var(e | y).
    Vec spread(P2);
    // With H = 5 and a stored variance of 1 the spread is 4, so a disturbance of 3 is standardised
    // to 3 / 2 = 1.5.
    for (size_t i = 0; i < P2; ++i) spread[i] = s.HAt(k)[i] - sm.epsVar[K * P2 + i];
    return standardised(slice(sm.eps, K, static_cast<size_t>(p)), spread, p);
  }
  if (word == "SM_STATEERR") return slice(sm.eta, K, static_cast<size_t>(m));
  if (word == "SM_STATEERRCOV") return slice(sm.etaVar, K, M2);
  if (word == "SM_STATEERRSE") return diagonalRoot(slice(sm.etaVar, K, M2), m);
  if (word == "SM_STATEERRSTD") {
    // The same residual for the states, with Q in place of H and m x m blocks.
    Vec spread(M2);
    for (size_t i = 0; i < M2; ++i) spread[i] = s.QAt(k)[i] - sm.etaVar[K * M2 + i];
    return standardised(slice(sm.eta, K, static_cast<size_t>(m)), spread, m);
  }
  if (word == "SM_CROSSERRCOV") return slice(sm.cross, K, static_cast<size_t>(p) * m);
  // An unknown or empty word gives an empty vector and sets no error, so a caller has to look at
  // the size before it reads elements.
  return {};
}


// The products are not centred on a mean, and the divisor is the number of complete observations,
// not the sample size. For one signal with errors 1, NA and 3 the result is (1 + 9) / 2 = 5.
std::vector<double> standardisedErrorCovariance(const SspaceHandler& h) {
  const int32_t p = h.system().p;
  std::vector<double> cov(static_cast<size_t>(p) * p, 0.0);
  int32_t complete = 0;
  for (int32_t k = 0; k < h.observationCount(); ++k) {
    const std::vector<double> e = filterMemberAt(h, "PRED_ERRSTD", k);
    bool finite = true;
    // One missing signal drops the whole observation. Each cell is therefore summed over the same
    // observations, which keeps the matrix a proper covariance.
    for (const double x : e) finite = finite && std::isfinite(x);
    if (!finite) continue;
    ++complete;
    for (int32_t i = 0; i < p; ++i)
      for (int32_t j = 0; j < p; ++j) cov[static_cast<size_t>(i * p + j)] += e[static_cast<size_t>(i)] * e[static_cast<size_t>(j)];
  }
  // Also keeps the division below from having a zero divisor.
  if (complete == 0) return {};
  for (double& x : cov) x /= complete;
  return cov;
}

std::string seriesMemberOf(const std::string& typeWord, bool states) {
  struct Kind {
    const char* word;
    const char* signal;
    const char* state;
  };
  // The residual kinds have an empty state column because they are defined for signals only. An
  // empty result therefore means either an unknown word or a kind that states do not have.
  static constexpr Kind kKinds[] = {
      {"PRED", "PRED_SIGNAL", "PRED_STATE"},
      {"PREDSE", "PRED_SIGNALSE", "PRED_STATESE"},
      {"RESID", "PRED_ERR", ""},
      {"RESIDSE", "PRED_ERRSE", ""},
      {"STDRESID", "PRED_ERRSTD", ""},
      {"FILT", "CURR_SIGNAL", "CURR_STATE"},
      {"FILTSE", "CURR_SIGNALSE", "CURR_STATESE"},
      {"SMOOTH", "SM_SIGNAL", "SM_STATE"},
      {"SMOOTHSE", "SM_SIGNALSE", "SM_STATESE"},
      {"DISTURB", "SM_SIGNALERR", "SM_STATEERR"},
      {"DISTURBSE", "SM_SIGNALERRSE", "SM_STATEERRSE"},
      {"STDDISTURB", "SM_SIGNALERRSTD", "SM_STATEERRSTD"},
  };
  for (const Kind& k : kKinds)
    if (typeWord == k.word) return states ? k.state : k.signal;
  return {};
}

// Builds the list in one of three ways and then puts it through the same checks. The count is
// compared with the one wanted only for explicit names; defaults and bases are taken to have the
// right length already.
bool outputSeriesNames(const std::vector<std::string>& words, const std::vector<std::string>& defaults,
                       const std::vector<std::string>& bases, size_t wanted, bool fewerAllowed,
                       std::vector<std::string>& names) {
  names.clear();
  if (words.empty()) {
    names = defaults;
  } else if (words.size() == 1 && words[0].size() > 1 && words[0].back() == '*') {
    // "F*" with the bases Y1 and Y2 gives FY1 and FY2. A lone "*" is too short to be a prefix and
    // is handled as an explicit name.
    const std::string prefix = words[0].substr(0, words[0].size() - 1);
    for (const std::string& b : bases) names.push_back(prefix + b);
  } else {
    names = words;
    // Too many names is always an error; too few is one only where the caller does not allow it.
    if (names.size() > wanted || (!fewerAllowed && names.size() < wanted)) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                              vstring((std::to_string(names.size()) + " names for " + std::to_string(wanted) +
                                       " series")
                                          .c_str()));
      return false;
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // A bracket marks a lag, as in GDP(-1), which can be read but cannot be the name of a new
    // series.
    if (names[i].find('(') != std::string::npos) {
      threadErrorSetWithTexts(kNotAllowedError, vstring(names[i].c_str()), vstring("in list of series"));
      return false;
    }
    // Only the names before position i are searched, so a name does not match itself and the error
    // falls on the second use.
    if (std::find(names.begin(), names.begin() + static_cast<ptrdiff_t>(i), names[i]) !=
        names.begin() + static_cast<ptrdiff_t>(i)) {
      threadErrorSetWithTexts(errorcode::kDuplicateName, vstring(names[i].c_str()),
                              vstring("in list of series"));
      return false;
    }
  }
  // Every name is a series's or free before any series is written.
  Page* page = currentPage();
  for (const std::string& n : names) {
    nobject* existing = page != nullptr ? page->findObject(vstring(n.c_str()), 0, false) : nullptr;
    // Finding no object is a good outcome here, so an error left by the lookup must not stay
    // pending.
    threadErrorClear();
    if (existing != nullptr && !series::takesNumericOutput(existing, vstring(n.c_str()), errorcode::kAlreadyExists))
      return false;
  }
  return true;
}

bool storeOutputSeries(const std::string& name, const std::vector<int32_t>& observations, const Vec& values) {
  series* target = series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists);
  if (target == nullptr) return false;
  // Stops at the end of the shorter list, so values may be shorter than the observations.
  for (size_t k = 0; k < observations.size() && k < values.size(); ++k) {
    const int32_t t = observations[k];
    // The observations are zero-based positions on the page. Those outside the series are passed
    // over, and elements not listed are not written here.
    if (t >= 0 && t < target->obsCount()) target->elements()[t] = values[k];
  }
  target->touch();
  return true;
}

}  // namespace tamrix
