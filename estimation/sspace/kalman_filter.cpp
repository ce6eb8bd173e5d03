/*
 * Runs the Kalman filter, the fixed-interval smoother and the likelihood score for linear state
 * space models with exact diffuse starting states. The filter predicts each period, then takes in
 * the observed signals one at a time after making their errors uncorrelated; when asked to keep
 * periods it records predictions and every univariate step. The smoother needs that record and
 * replays it backwards from the last period. The score repeats the filter's recursions together
 * with their derivatives, so its thresholds and step choices must stay the same as the filter's.
 * Matrices are row-major, and one signal with one state has scalar versions of the likelihood and
 * the score.
 */
#include "estimation/sspace/kalman_filter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "matrix/factorisations/dense_inverses.h"
#include "matrix/factorisations/small_factorisations.h"
#include "matrix/products/dense_products.h"
#include "matrix/products/small_products.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using Vec = std::vector<double>;

size_t sq(int32_t m) { return static_cast<size_t>(m) * static_cast<size_t>(m); }

// out = A' X B for m x m matrices, through the buffer work.
inline void sandwich(double* out, const double* a, const double* x, const double* b, int32_t m, double* work) {
  // work receives A'X first, so out and work must be different buffers, and x must stay intact
  // until the first product is done.
  smallProductTransposedLeft(work, a, x, m, m, m);
  smallProduct(out, work, b, m, m, m);
}

// Rounding makes the two halves of a covariance drift apart over many updates. Averaging each
// pair, say 2.0 and 2.2 to 2.1, stops that difference from growing through the recursions.
inline void symmetrize(double* a, int32_t m) {
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < i; ++j) {
      const double s = 0.5 * (a[i * m + j] + a[j * m + i]);
      a[i * m + j] = s;
      a[j * m + i] = s;
    }
}

// A NaN is passed over, since std::max keeps its first argument when the comparison is false; the
// result therefore says nothing about finiteness, which allFinite tests.
inline double maxAbs(const double* a, size_t count) {
  double x = 0.0;
  for (size_t i = 0; i < count; ++i) x = std::max(x, std::fabs(a[i]));
  return x;
}

inline bool allFinite(const double* a, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(a[i])) return false;
  return true;
}

inline bool allZero(const double* a, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (a[i] != 0.0) return false;
  return true;
}

// The inverse of a symmetric positive definite F (q x q) in place; one
// element of ordinary size directly, with the arithmetic of the scaled
// factorisation the general inverse uses for it.
bool invertPrediction(double* f, int32_t q) {
  // With F = 4, d is 0.5, dd is 0.25 and root is 1, so the result is 0.25. The roundabout order
  // keeps the last bits equal to the general routine's. Zero, negative, NaN or extreme values go
  // to that routine instead.
  if (q == 1 && f[0] > 1e-300 && f[0] < 1e300) {
    const double d = 1.0 / std::sqrt(f[0]);
    const double dd = d * d;
    const double root = 1.0 / std::sqrt(f[0] * dd);
    f[0] = root * root * dd;
    return true;
  }
  return invertPositiveDefinite(f, q);
}

// The signals of t that enter the update (observed, with finite rows of d,
// Z and H) into o; answers their count.
int32_t observedSignals(const StateSpaceMatrices& s, int32_t t, int32_t* o) {
  // A signal drops out whole as soon as one of its inputs is not finite. With three signals and
  // the second one missing, o becomes 0, 2 and the answer is 2. The indices rise, and the callers
  // use o to go back from the packed positions to the model's own.
  const double* y = s.yAt(t);
  const double* d = s.dAt(t);
  const double* Z = s.ZAt(t);
  const double* H = s.HAt(t);
  int32_t q = 0;
  for (int32_t i = 0; i < s.p; ++i) {
    bool ok = std::isfinite(y[i]) && std::isfinite(d[i]);
    for (int32_t j = 0; ok && j < s.m; ++j) ok = std::isfinite(Z[i * s.m + j]);
    for (int32_t j = 0; ok && j < s.p; ++j) ok = std::isfinite(H[i * s.p + j]);
    if (ok) o[q++] = i;
  }
  return q;
}

// x becomes T x T' (+ add unless null), symmetrised, through work.
inline void transitionCovariance(double* x, const double* T, const double* add, int32_t m, double* work) {
  // T x must go to work first because x is both input and output. The diffuse part is passed with
  // a null add: the disturbances have finite variance and never add to it.
  smallProduct(work, T, x, m, m, m);
  smallProductTransposedRight(x, work, T, m, m, m);
  if (add != nullptr)
    for (size_t i = 0; i < sq(m); ++i) x[i] += add[i];
  symmetrize(x, m);
}

// The rows of Z, y - d and the block of H of the q observed signals o of t.
inline void observedRows(const StateSpaceMatrices& s, int32_t t, int32_t q, const int32_t* o, double* zo, double* w,
                         double* ho) {
  const int32_t p = s.p, m = s.m;
  const double* Zt = s.ZAt(t);
  const double* Ht = s.HAt(t);
  const double* yt = s.yAt(t);
  const double* dt = s.dAt(t);
  for (int32_t i = 0; i < q; ++i) {
    // Packing leaves q x m and q x q blocks without gaps, so the later products run over q and not
    // p. Entry (i, j) of ho comes from row o[i] and column o[j] of H.
    const int32_t r = o[i];
    for (int32_t j = 0; j < m; ++j) zo[i * m + j] = Zt[r * m + j];
    w[i] = yt[r] - dt[r];
    for (int32_t j = 0; j < q; ++j) ho[i * q + j] = Ht[r * p + o[j]];
  }
}

// A univariate step of prediction error v: with a diffuse part (Finf fi),
// or with F* fs alone.
inline void diffuseStep(double* a, double* Ps, double* Pi, const double* mStar, const double* mInf, double v, double fs,
                        double fi, int32_t m) {
  // Uses mInf = Pinf z and mStar = P* z taken before the step, which is why the matrices can be
  // updated in place. For one state with a = 0, Pinf = 1, P* = 0, z = 1, fs = 2 and v = 5, it
  // gives a = 5, P* = 2 and Pinf = 0: the first observation alone settles the state. The caller
  // must make sure fi is clearly positive.
  for (int32_t j = 0; j < m; ++j) a[j] += mInf[j] * v / fi;
  for (int32_t r = 0; r < m; ++r)
    for (int32_t c = 0; c < m; ++c) {
      Ps[r * m + c] += mInf[r] * mInf[c] * fs / (fi * fi) - (mStar[r] * mInf[c] + mInf[r] * mStar[c]) / fi;
      Pi[r * m + c] -= mInf[r] * mInf[c] / fi;
    }
}

inline void regularStep(double* a, double* Ps, const double* mStar, double v, double fs, int32_t m) {
  // The gain is mStar / fs. For one state with P* = 2, z = 1, fs = 4 and v = 3, a rises by 1.5 and
  // P* falls from 2 to 1. The caller excludes an fs that is zero or within rounding of it.
  for (int32_t j = 0; j < m; ++j) a[j] += mStar[j] * v / fs;
  for (int32_t r = 0; r < m; ++r)
    for (int32_t c = 0; c < m; ++c) Ps[r * m + c] -= mStar[r] * mStar[c] / fs;
}

// The filter over every period with the state dimension M (0: the model's,
// known only at run time). Nothing is allocated by period; the diffuse part
// of the covariance is carried only while it is not zero.
template <int32_t M>
bool filterPeriods(const StateSpaceMatrices& s, KalmanFilterResults& out, bool keep, bool byPeriod) {
  // A positive M makes the dimension a compile-time constant so that the small loops can be
  // unrolled; it must equal s.m. The answer is false when a prediction stops being finite, and out
  // then holds only the periods finished before that.
  const int32_t n = s.n, p = s.p;
  const int32_t m = M > 0 ? M : s.m;
  const size_t M2 = sq(m), P2 = sq(p);
  Vec a = s.a0, Ps = s.P0, Pi = s.Pinf0;
  Vec work(M2), zo(static_cast<size_t>(p) * m), w(static_cast<size_t>(p)), ho(P2), l(P2), hd(static_cast<size_t>(p));
  Vec mStar(static_cast<size_t>(m)), mInf(static_cast<size_t>(m), 0.0);
  Vec za(static_cast<size_t>(p)), pz(static_cast<size_t>(m) * p), f(P2), piz(static_cast<size_t>(m) * p), finf(P2),
      finv(P2), gain(static_cast<size_t>(m) * p);
  std::vector<int32_t> o(static_cast<size_t>(p));
  // Thresholds for the diffuse part scale with the largest starting entry, but never below 1. With
  // a starting Pinf of ones, entries under 1e-10 are taken as rounding residue.
  const double infScale = std::max(1.0, maxAbs(s.Pinf0.data(), M2));
  const double infFloor = 1e-10 * infScale;
  bool piZero = allZero(Pi.data(), M2);

  for (int32_t t = 0; t < n; ++t) {
    // The starting values are already the prediction for the first period, so the transition
    // begins at t = 1. The matrices at index t describe the move from t - 1 into t.
    if (t > 0) {
      const double* T = s.TAt(t);
      const double* c = s.cAt(t);
      const double* Q = s.QAt(t);
      // T a cannot be formed in place, so it goes through work before c is added.
      smallProduct(work.data(), T, a.data(), m, m, 1);
      for (int32_t i = 0; i < m; ++i) a[static_cast<size_t>(i)] = work[static_cast<size_t>(i)] + c[i];
      transitionCovariance(Ps.data(), T, Q, m, work.data());
      if (!piZero) transitionCovariance(Pi.data(), T, nullptr, m, work.data());
    }
    // Cancellation rarely leaves an exact zero. Clearing a negligible remainder as a whole ends
    // the diffuse phase; left in place, it would keep periods out of the likelihood.
    if (!piZero && maxAbs(Pi.data(), M2) < infFloor) std::fill(Pi.begin(), Pi.end(), 0.0);
    if (!allFinite(a.data(), static_cast<size_t>(m)) || !allFinite(Ps.data(), M2) ||
        (!piZero && !allFinite(Pi.data(), M2)))
      return false;
    if (!piZero) piZero = allZero(Pi.data(), M2);
    // Decided once from the prediction and kept for the whole period. Even if the first signal
    // settles the last diffuse state, the period still counts as diffuse and adds nothing to the
    // likelihood.
    const bool diffuse = !piZero;
    const size_t T1 = static_cast<size_t>(t);
    if (keep) {
      std::copy(a.begin(), a.end(), out.aPred.begin() + static_cast<ptrdiff_t>(T1 * m));
      std::copy(Ps.begin(), Ps.end(), out.PPred.begin() + static_cast<ptrdiff_t>(T1 * M2));
      // Otherwise the zeros assigned by runKalmanFilter stand.
      if (diffuse) std::copy(Pi.begin(), Pi.end(), out.PinfPred.begin() + static_cast<ptrdiff_t>(T1 * M2));
      out.diffusePeriod[T1] = diffuse ? 1 : 0;
    }
    if (diffuse) ++out.diffusePeriods;

    const int32_t q = observedSignals(s, t, o.data());
    if (byPeriod) out.observedCount[T1] = q;
    out.observedPeriods += q > 0 ? 1 : 0;
    observedRows(s, t, q, o.data(), zo.data(), w.data(), ho.data());
    // Must come before the factorisation below, which overwrites zo and w with transformed rows.
    // The values recorded here belong to the original signals.
    if (keep && q > 0) {
      // The multivariate one-step quantities over the observed signals.
      smallProduct(za.data(), zo.data(), a.data(), q, m, 1);
      smallProductTransposedRight(pz.data(), Ps.data(), zo.data(), m, m, q);
      // F is Z P Z' + H over the observed signals; H is added a few lines on, after the diffuse
      // counterpart Z Pinf Z', which has no H term.
      smallProduct(f.data(), zo.data(), pz.data(), q, m, q);
      if (diffuse) {
        smallProductTransposedRight(piz.data(), Pi.data(), zo.data(), m, m, q);
        smallProduct(finf.data(), zo.data(), piz.data(), q, m, q);
      } else {
        std::fill(finf.begin(), finf.begin() + static_cast<ptrdiff_t>(sq(q)), 0.0);
      }
      for (size_t i = 0; i < sq(q); ++i) f[i] += ho[i];
      for (int32_t i = 0; i < q; ++i) {
        const int32_t r = o[static_cast<size_t>(i)];
        out.v[T1 * p + r] = w[static_cast<size_t>(i)] - za[static_cast<size_t>(i)];
        for (int32_t j = 0; j < q; ++j) {
          // Results are scattered from packed to full positions. With p = 3 and o = 0, 2, packed
          // entry (0, 1) lands at row 0, column 2; the rows and columns of missing signals keep NA
          // in F and 0 in FinfSignal.
          const size_t at = T1 * P2 + static_cast<size_t>(r * p + o[static_cast<size_t>(j)]);
          out.F[at] = f[static_cast<size_t>(i * q + j)];
          out.FinfSignal[at] = finf[static_cast<size_t>(i * q + j)];
        }
      }
      // finv starts as a copy of F because the inversion works in place. In a diffuse period, or
      // when the inversion fails, Finv and gain keep their NA; the smoother tests for that before
      // using Finv.
      std::copy(f.begin(), f.begin() + static_cast<ptrdiff_t>(sq(q)), finv.begin());
      if (!diffuse && invertPrediction(finv.data(), q)) {
        // The gain P Z' F^-1 is the one that updates the prediction to the filtered state; T is
        // not part of it.
        smallProduct(gain.data(), pz.data(), finv.data(), m, q, q);
        for (int32_t i = 0; i < q; ++i)
          for (int32_t j = 0; j < q; ++j)
            out.Finv[T1 * P2 + static_cast<size_t>(o[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)])] =
                finv[static_cast<size_t>(i * q + j)];
        for (int32_t i = 0; i < m; ++i)
          for (int32_t j = 0; j < q; ++j)
            out.gain[T1 * m * p + static_cast<size_t>(i * p + o[static_cast<size_t>(j)])] =
                gain[static_cast<size_t>(i * q + j)];
      }
    }

    // The univariate steps in the coordinates where H is diagonal.
    semidefiniteLdl(ho.data(), q, l.data(), hd.data(), 1e-14);
    solveUnitLower(l.data(), q, zo.data(), m, m);
    solveUnitLower(l.data(), q, w.data(), 1, 1);
    double periodLogl = 0.0;
    for (int32_t i = 0; i < q; ++i) {
      const double* z = zo.data() + static_cast<size_t>(i) * m;
      // Recomputed at each step because the previous signal has already changed Ps and Pi. Once
      // the diffuse phase is over mInf is left at zero, which makes fi below zero too.
      smallProduct(mStar.data(), Ps.data(), z, m, m, 1);
      if (diffuse) smallProduct(mInf.data(), Pi.data(), z, m, m, 1);
      double zaStep = 0.0, fs = hd[static_cast<size_t>(i)], fi = 0.0, zz = 0.0;
      for (int32_t j = 0; j < m; ++j) {
        zaStep += z[j] * a[static_cast<size_t>(j)];
        fs += z[j] * mStar[static_cast<size_t>(j)];
        fi += z[j] * mInf[static_cast<size_t>(j)];
        zz += z[j] * z[j];
      }
      const double v = w[static_cast<size_t>(i)] - zaStep;
      // The diffuse variance of the signal must stand clear of rounding, judged against the size
      // of z and of the starting Pinf. With zz = 4 and scale 1, fi has to exceed 4e-9; otherwise
      // the signal tells nothing about the diffuse directions and takes the regular path.
      const bool stepDiffuse = fi > 1e-9 * std::max(1.0, zz) * infScale;
      double fStar = fs;
      if (stepDiffuse) {
        diffuseStep(a.data(), Ps.data(), Pi.data(), mStar.data(), mInf.data(), v, fs, fi, m);
      } else if (fs > 1e-14 * std::max(1.0, std::fabs(hd[static_cast<size_t>(i)]))) {
        regularStep(a.data(), Ps.data(), mStar.data(), v, fs, m);
        // The Gaussian log density of v with variance fs. For fs = 4 and v = 3 the terms are about
        // 1.838, 1.386 and 2.25, which gives -2.737. Diffuse steps add no term.
        periodLogl += -0.5 * (kExactLogTwoPi + std::log(fs) + v * v / fs);
      } else {
        // The signal is already known exactly, so the state is left alone. Storing 0 tells the
        // smoother to pass over this step as well.
        fStar = 0.0;
      }
      symmetrize(Ps.data(), m);
      if (diffuse) symmetrize(Pi.data(), m);
      // Each step stores 3m vector entries in the order z, mStar, mInf and three values in the
      // order v, fStar, fi. SmootherPass::stepBack reads them at 3 * m * k and 3 * k, so the order
      // and the counts must change together.
      if (keep) {
        out.stepPeriod.push_back(t);
        out.stepVectors.insert(out.stepVectors.end(), z, z + m);
        out.stepVectors.insert(out.stepVectors.end(), mStar.begin(), mStar.end());
        out.stepVectors.insert(out.stepVectors.end(), mInf.begin(), mInf.end());
        out.stepValues.push_back(v);
        out.stepValues.push_back(fStar);
        out.stepValues.push_back(fi);
        out.stepDiffuse.push_back(stepDiffuse ? 1 : 0);
      }
    }
    if (diffuse) {
      if (maxAbs(Pi.data(), M2) < infFloor) std::fill(Pi.begin(), Pi.end(), 0.0);
      piZero = allZero(Pi.data(), M2);
      // Later steps no longer compute mInf but still read it for fi and for the step record, so
      // stale values must not remain.
      if (piZero) std::fill(mInf.begin(), mInf.end(), 0.0);
    }
    // The terms that regular steps gather within a diffuse period are dropped here, so logl stays
    // 0 for that period.
    if (!diffuse) {
      if (byPeriod) out.logl[T1] = periodLogl;
      out.logLikelihood += periodLogl;
    }
    if (keep) {
      std::copy(a.begin(), a.end(), out.aFilt.begin() + static_cast<ptrdiff_t>(T1 * m));
      std::copy(Ps.begin(), Ps.end(), out.PFilt.begin() + static_cast<ptrdiff_t>(T1 * M2));
      // piZero and not diffuse is tested, because the diffuse part may have vanished during this
      // period's update.
      if (!piZero) std::copy(Pi.begin(), Pi.end(), out.PinfFilt.begin() + static_cast<ptrdiff_t>(T1 * M2));
    }
  }
  return true;
}

// A scalar signal variance as the filter takes it: a value within rounding
// of 0 is 0, a negative one 0.
inline double signalVariance(double h) { return h > 1e-14 * std::max(1.0, std::fabs(h)) ? h : std::max(h, 0.0); }

// The update of a scalar state by an observation once no diffuse part
// stands: the prediction error v with variance fs; its contribution to the
// likelihood, 0 for a variance within rounding of 0 (the state kept).
inline double settledUpdate(double& a, double& Ps, double mStar, double fs, double hd, double v) {
  // Written as a negated comparison so that a NaN variance also leaves the state unchanged.
  if (!(fs > 1e-14 * std::max(1.0, std::fabs(hd)))) return 0.0;
  a += mStar * v / fs;
  Ps -= mStar * mStar / fs;
  return -0.5 * (kExactLogTwoPi + std::log(fs) + v * v / fs);
}

// The likelihood alone of one signal and one state, with its contributions
// by period or without: the steps of filterPeriods<1> on scalars held in
// registers.
template <bool kByPeriod>
bool scalarLikelihood(const StateSpaceMatrices& s, KalmanFilterResults& out) {
  // Kept in locals during the run; the totals reach out only at the end, so after a false answer
  // out.logLikelihood and the period counts are still at their starting values.
  double a = s.a0[0], Ps = s.P0[0], Pi = s.Pinf0[0];
  const double infScale = std::max(1.0, std::fabs(Pi));
  const double infFloor = 1e-10 * infScale;
  bool piZero = Pi == 0.0;
  double total = 0.0;
  int32_t diffusePeriods = 0, observedPeriods = 0;
  // Without contributions by period these arrays are empty and the pointers are never followed.
  double* logl = out.logl.data();
  int32_t* observed = out.observedCount.data();
  // Each matrix read at its own stride, 0 for one held once.
  const auto stride = [](const std::vector<double>& v) -> size_t { return v.size() > 1 ? 1 : 0; };
  const double *y = s.y.data(), *d = s.d.data(), *Z = s.Z.data(), *H = s.H.data();
  const double *c = s.c.data(), *T = s.T.data(), *Q = s.Q.data();
  const size_t ds = stride(s.d), Zs = stride(s.Z), Hs = stride(s.H), cs = stride(s.c), Ts = stride(s.T),
               Qs = stride(s.Q);
  // The steps of period t, written once; with withDiffuse (a type, so that
  // each loop below has its own copy) the diffuse part's steps too.
  const auto step = [&](auto withDiffuse, int32_t t) {
    // The choice is a compile-time constant, so the loop after the diffuse phase carries none of
    // its branches.
    constexpr bool kDiffusePart = decltype(withDiffuse)::value;
    const auto u = static_cast<size_t>(t);
    if (t > 0) {
      const double Tt = T[u * Ts];
      a = Tt * a + c[u * cs];
      Ps = Tt * Ps * Tt + Q[u * Qs];
      if constexpr (kDiffusePart) Pi = Tt * Pi * Tt;
    }
    bool diffuse = false;
    if constexpr (kDiffusePart) {
      // A NaN fails this comparison and is caught by the next test, so a broken diffuse variance
      // ends the run instead of being cleared.
      if (std::fabs(Pi) < infFloor) Pi = 0.0;
      if (!std::isfinite(Pi)) return false;
      piZero = Pi == 0.0;
      diffuse = !piZero;
      diffusePeriods += diffuse ? 1 : 0;
    }
    if (!std::isfinite(a) || !std::isfinite(Ps)) return false;
    const double yt = y[u], dt = d[u * ds], z = Z[u * Zs], h = H[u * Hs];
    const bool q = std::isfinite(yt) && std::isfinite(dt) && std::isfinite(z) && std::isfinite(h);
    if constexpr (kByPeriod) observed[t] = q ? 1 : 0;
    observedPeriods += q ? 1 : 0;
    double periodLogl = 0.0;
    if (q) {
      const double hd = signalVariance(h);
      const double mStar = Ps * z;
      // mStar is P* z, so fs is H + z P* z; these products and v must be taken before the branch
      // below changes a, Ps or Pi.
      const double fs = hd + z * mStar;
      const double v = (yt - dt) - z * a;
      const double mInf = diffuse ? Pi * z : 0.0;
      const double fi = z * mInf;
      // The same threshold as in filterPeriods, with z * z in place of the sum of squares. The two
      // must agree, or the likelihood would depend on whether periods are kept.
      if (diffuse && fi > 1e-9 * std::max(1.0, z * z) * infScale) {
        a += mInf * v / fi;
        Ps += mInf * mInf * fs / (fi * fi) - (mStar * mInf + mInf * mStar) / fi;
        Pi -= mInf * mInf / fi;
      } else {
        periodLogl = settledUpdate(a, Ps, mStar, fs, hd, v);
      }
    }
    if (diffuse) {
      // Clearing the remainder sets piZero, which ends the diffuse loop after this period.
      if (std::fabs(Pi) < infFloor) Pi = 0.0;
      piZero = Pi == 0.0;
    } else {
      if constexpr (kByPeriod) logl[t] = periodLogl;
      total += periodLogl;
    }
    return true;
  };
  int32_t t = 0;
  // The diffuse periods, while the diffuse part of the state's variance
  // stands; once it is 0 it stays 0, and the rest run without its steps.
  for (; t < s.n && !piZero; ++t)
    if (!step(std::true_type{}, t)) return false;
  for (; t < s.n; ++t)
    if (!step(std::false_type{}, t)) return false;
  out.logLikelihood = total;
  out.diffusePeriods = diffusePeriods;
  out.observedPeriods = observedPeriods;
  return true;
}

}  // namespace

void StateSpaceMatrices::resize(int32_t observations, int32_t signals, int32_t states, uint32_t shared) {
  n = observations;
  p = signals;
  m = states;
  const size_t N = static_cast<size_t>(n);
  // A part marked as shared is stored for one period, the others for N. With 100 periods and two
  // signals, H takes 4 values when shared and 400 otherwise. With no periods a shared part is
  // empty too.
  const auto periods = [&](uint32_t part) { return (shared & part) != 0 ? std::min<size_t>(N, 1) : N; };
  // The observations start as missing and everything else as zero, T included, so a caller has to
  // fill in the transition. Earlier contents are discarded.
  y.assign(N * p, NA);
  d.assign(periods(kSharedD) * p, 0.0);
  Z.assign(periods(kSharedZ) * p * m, 0.0);
  H.assign(periods(kSharedH) * p * p, 0.0);
  c.assign(periods(kSharedC) * m, 0.0);
  T.assign(periods(kSharedT) * m * m, 0.0);
  Q.assign(periods(kSharedQ) * m * m, 0.0);
  a0.assign(static_cast<size_t>(m), 0.0);
  P0.assign(sq(m), 0.0);
  Pinf0.assign(sq(m), 0.0);
}

// Works in place on an n x n matrix held by rows; the caller must check the answer before using a.
bool invertSymmetric(std::vector<double>& a, int32_t n) { return invertPositiveDefinite(a.data(), n); }

bool runKalmanFilter(const StateSpaceMatrices& s, KalmanFilterResults& out, KalmanKeep keepWhat) {
  const int32_t n = s.n, p = s.p, m = s.m;
  const bool keep = keepWhat == KalmanKeep::kPeriods;
  // Starting from fresh results clears whatever an earlier run left, such as counters and recorded
  // steps, which this run adds to.
  out = KalmanFilterResults{};
  out.n = n;
  out.p = p;
  out.m = m;
  out.periods = keep;
  const size_t N = static_cast<size_t>(n);
  // Values that may stay unknown start as NA and the diffuse covariances as 0, the right value
  // once the diffuse phase has ended. The filter then writes only what it can compute.
  if (keep) {
    out.aPred.assign(N * m, NA);
    out.aFilt.assign(N * m, NA);
    out.PPred.assign(N * sq(m), NA);
    out.PFilt.assign(N * sq(m), NA);
    out.PinfPred.assign(N * sq(m), 0.0);
    out.PinfFilt.assign(N * sq(m), 0.0);
    out.v.assign(N * p, NA);
    out.F.assign(N * sq(p), NA);
    out.Finv.assign(N * sq(p), NA);
    out.FinfSignal.assign(N * sq(p), 0.0);
    out.gain.assign(N * static_cast<size_t>(m) * p, NA);
    out.diffusePeriod.assign(N, 0);
    // A period has at most p steps, one for each observed signal, so these reservations cover the
    // run and appending never has to reallocate.
    out.stepPeriod.reserve(N * p);
    out.stepVectors.reserve(N * p * 3 * static_cast<size_t>(m));
    out.stepValues.reserve(N * p * 3);
    out.stepDiffuse.reserve(N * p);
  }
  const bool byPeriod = keepWhat != KalmanKeep::kTotal;
  if (byPeriod) {
    out.logl.assign(N, 0.0);
    out.observedCount.assign(N, 0);
  }
  // A state counts as diffuse when its own diagonal entry of the starting Pinf is nonzero.
  for (int32_t i = 0; i < m; ++i)
    if (s.Pinf0[static_cast<size_t>(i * m + i)] != 0.0) ++out.diffuseStates;

  bool ok = false;
  // The scalar route records no predictions or steps, so a run meant for the smoother must go
  // through filterPeriods even with one state.
  if (!keep && m == 1 && p == 1) {
    ok = byPeriod ? scalarLikelihood<true>(s, out) : scalarLikelihood<false>(s, out);
    return ok && std::isfinite(out.logLikelihood);
  }
  // Small state dimensions get their own instance; larger ones share the instance that reads m at
  // run time. The arithmetic is the same in all of them.
  switch (m) {
    case 1: ok = filterPeriods<1>(s, out, keep, byPeriod); break;
    case 2: ok = filterPeriods<2>(s, out, keep, byPeriod); break;
    case 3: ok = filterPeriods<3>(s, out, keep, byPeriod); break;
    case 4: ok = filterPeriods<4>(s, out, keep, byPeriod); break;
    default: ok = filterPeriods<0>(s, out, keep, byPeriod); break;
  }
  // Guards against a total that overflowed although each period's state was finite. A sample that
  // is diffuse throughout passes with a likelihood of 0.
  return ok && std::isfinite(out.logLikelihood);
}

namespace {

// The smoother's backward pass, one period at a time from the last: the
// weighted innovations r and their variances N (with the diffuse terms r1,
// N1 and N2) and the work buffers of each step, made once for the pass.
class SmootherPass {
 public:
  // Keeps references only, so the model, the filter results and the output must outlive the pass.
  // The outputs must already have their full size, as the methods write by index.
  SmootherPass(const StateSpaceMatrices& model, const KalmanFilterResults& filter,
               KalmanSmootherResults& results)
      : s(model),
        f(filter),
        out(results),
        p(model.p),
        m(model.m),
        mz(static_cast<size_t>(m)),
        pz(static_cast<size_t>(p)),
        M2(sq(m)),
        P2(sq(p)) {}

  // r_t and N_t as the prediction of t+1 reads them; r and N as they stand
  // before t's steps.
  void beginPeriod(int32_t t) {
    // nextR and nextN were saved by transitionBack before it applied T', so r at t equals the
    // score stored for t + 1; for the last period both are zero. rAfter and nAfter are the same
    // quantities after T', which smoothingErrors needs once stepBack has overwritten r0 and N0.
    const size_t T1 = static_cast<size_t>(t);
    std::copy(nextR.begin(), nextR.end(), out.r.begin() + static_cast<ptrdiff_t>(T1 * m));
    std::copy(nextN.begin(), nextN.end(), out.N.begin() + static_cast<ptrdiff_t>(T1 * M2));
    rAfter = r0;
    nAfter = N0;
  }
  // One univariate step of the filter, k, taken back: diffuse, or with a
  // positive variance.
  void stepBack(size_t k) {
    // The record holds the step's vectors as they were before its update, which is what the
    // reversed recursion requires.
    const double* z = f.stepVectors.data() + k * 3 * mz;
    const double* mStar = z + m;
    const double* mInf = z + 2 * m;
    const double v = f.stepValues[3 * k], fStar = f.stepValues[3 * k + 1], fInf = f.stepValues[3 * k + 2];
    for (int32_t i = 0; i < m; ++i)
      for (int32_t j = 0; j < m; ++j) zz[static_cast<size_t>(i * m + j)] = z[i] * z[j];
    // A diffuse step expands the gain in two orders: k0 multiplies the diffuse part and k1
    // corrects for the finite one. l0 = I - k0 z' and l1 = -k1 z' then carry r and N back.
    if (f.stepDiffuse[k] != 0) {
      diffuseTerms = true;
      for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < m; ++j) {
          const double k0 = mInf[i] / fInf;
          const double k1 = mStar[i] / fInf - mInf[i] * fStar / (fInf * fInf);
          l0[static_cast<size_t>(i * m + j)] = (i == j ? 1.0 : 0.0) - k0 * z[j];
          l1[static_cast<size_t>(i * m + j)] = -k1 * z[j];
        }
      // The new r1 and N1 need the old r0 and N0, and the new N2 needs the old N1 too, so each
      // result goes to its own buffer and the swaps wait until all are done.
      smallProductTransposedLeft(nr1.data(), l0.data(), r1.data(), m, m, 1);
      smallProductTransposedLeft(add.data(), l1.data(), r0.data(), m, m, 1);
      for (int32_t i = 0; i < m; ++i)
        nr1[static_cast<size_t>(i)] += z[i] * v / fInf + add[static_cast<size_t>(i)];
      smallProductTransposedLeft(nr0.data(), l0.data(), r0.data(), m, m, 1);
      sandwich(nN0.data(), l0.data(), N0.data(), l0.data(), m, work.data());
      sandwich(nN1.data(), l0.data(), N1.data(), l0.data(), m, work.data());
      sandwich(a1.data(), l1.data(), N0.data(), l0.data(), m, work.data());
      // N1 is not symmetric in general, so the mirrored cross term of N2 needs its transpose.
      transposeDense(N1t.data(), N1.data(), m, m);
      sandwich(nN2.data(), l0.data(), N2.data(), l0.data(), m, work.data());
      sandwich(b1.data(), l0.data(), N1.data(), l1.data(), m, work.data());
      sandwich(b2.data(), l1.data(), N1t.data(), l0.data(), m, work.data());
      sandwich(b3.data(), l1.data(), N0.data(), l1.data(), m, work.data());
      for (size_t i = 0; i < M2; ++i) {
        nN1[i] += zz[i] / fInf + a1[i];
        nN2[i] += -zz[i] * fStar / (fInf * fInf) + b1[i] + b2[i] + b3[i];
      }
      r0.swap(nr0);
      r1.swap(nr1);
      N0.swap(nN0);
      N1.swap(nN1);
      N2.swap(nN2);
    } else if (fStar > 0.0) {
      for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < m; ++j)
          l0[static_cast<size_t>(i * m + j)] = (i == j ? 1.0 : 0.0) - mStar[i] / fStar * z[j];
      smallProductTransposedLeft(nr0.data(), l0.data(), r0.data(), m, m, 1);
      for (int32_t i = 0; i < m; ++i) nr0[static_cast<size_t>(i)] += z[i] * v / fStar;
      sandwich(nN0.data(), l0.data(), N0.data(), l0.data(), m, work.data());
      for (size_t i = 0; i < M2; ++i) nN0[i] += zz[i] / fStar;
      r0.swap(nr0);
      N0.swap(nN0);
      // A regular step before the end of the diffuse phase changes N1 through its right side only;
      // r1 and N2 pass through unchanged.
      if (diffuseTerms) {
        smallProduct(work.data(), N1.data(), l0.data(), m, m, m);
        N1.swap(work);
      }
    }
  }

  // The smoothed state at t from its prediction.
  void smoothState(int32_t t) {
    // Must run after the period's steps have been taken back. It also sets Ps, diffuse and x = P
    // N0, which the later methods of the same period read.
    const size_t T1 = static_cast<size_t>(t);
    const double* a = f.aPred.data() + T1 * m;
    Ps = f.PPred.data() + T1 * M2;
    const double* Pi = f.PinfPred.data() + T1 * M2;
    diffuse = f.diffusePeriod[T1] != 0;
    const bool piTerms = diffuseTerms && diffuse;
    // The smoothed state is a + P r0, plus Pinf r1 in a diffuse period. For a prediction with P =
    // 2 and r0 = 0.75 the correction is 1.5; in the last period this equals the filtered state.
    smallProduct(psr.data(), Ps, r0.data(), m, m, 1);
    if (piTerms) smallProduct(pir.data(), Pi, r1.data(), m, m, 1);
    for (int32_t i = 0; i < m; ++i)
      alpha[static_cast<size_t>(i)] = piTerms ? a[i] + psr[static_cast<size_t>(i)] + pir[static_cast<size_t>(i)]
                                              : a[i] + psr[static_cast<size_t>(i)];
    std::copy(Ps, Ps + M2, V.begin());
    smallProduct(x.data(), Ps, N0.data(), m, m, m);
    // P N0 P is the variance gained from the data: with P = 2 and N0 = 0.25 it is 1, which leaves
    // V = 1.
    smallProduct(pnp.data(), x.data(), Ps, m, m, m);
    if (piTerms) {
      smallProduct(y1.data(), Pi, N1.data(), m, m, m);
      smallProduct(pn1p.data(), y1.data(), Ps, m, m, m);
      smallProduct(y2.data(), Pi, N2.data(), m, m, m);
      smallProduct(pn2p.data(), y2.data(), Pi, m, m, m);
      // pn1p enters once as it is and once transposed, which keeps V symmetric although Pinf N1 P
      // is not.
      for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < m; ++j)
          V[static_cast<size_t>(i * m + j)] -= pnp[static_cast<size_t>(i * m + j)] + pn1p[static_cast<size_t>(i * m + j)] +
                                               pn1p[static_cast<size_t>(j * m + i)] + pn2p[static_cast<size_t>(i * m + j)];
    } else {
      for (size_t i = 0; i < M2; ++i) V[i] -= pnp[i];
    }
    symmetrize(V.data(), m);
    std::copy(alpha.begin(), alpha.end(), out.alpha.begin() + static_cast<ptrdiff_t>(T1 * m));
    std::copy(V.begin(), V.end(), out.V.begin() + static_cast<ptrdiff_t>(T1 * M2));
    std::copy(r0.begin(), r0.end(), out.score.begin() + static_cast<ptrdiff_t>(T1 * m));
    std::copy(N0.begin(), N0.end(), out.scoreN.begin() + static_cast<ptrdiff_t>(T1 * M2));
  }

  // State disturbances: the transition into t.
  void stateDisturbances(int32_t t) {
    const size_t T1 = static_cast<size_t>(t);
    const double* Q = s.QAt(t);
    // The covariance of the state with its disturbance stays unknown in the first period, which
    // has no transition, and in diffuse periods, where the finite formula does not hold.
    std::fill(covAlphaEta.begin(), covAlphaEta.end(), NA);
    if (t > 0) {
      // The disturbance is Q r0 with variance Q - Q N0 Q. With Q = 1, r0 = 0.75 and N0 = 0.25 it
      // is 0.75 with variance 0.75. In the first period the outputs keep their NA.
      smallProduct(eta.data(), Q, r0.data(), m, m, 1);
      smallProduct(qn.data(), Q, N0.data(), m, m, m);
      smallProduct(qnq.data(), qn.data(), Q, m, m, m);
      for (int32_t i = 0; i < m; ++i) out.eta[T1 * m + i] = eta[static_cast<size_t>(i)];
      for (size_t i = 0; i < M2; ++i) out.etaVar[T1 * M2 + i] = Q[i] - qnq[i];
      if (!diffuse) {
        // x still holds P N0 from smoothState, so the covariance Q - P N0 Q takes a single further
        // product.
        smallProduct(pnq.data(), x.data(), Q, m, m, m);
        for (size_t i = 0; i < M2; ++i) covAlphaEta[i] = Q[i] - pnq[i];
      }
    }
  }

  // Signal disturbances: e = y - d - Z alpha where observed; the others
  // through their covariance with the observed ones.
  void signalDisturbances(int32_t t) {
    const size_t T1 = static_cast<size_t>(t);
    q = 0;
    mm = 0;
    for (int32_t i = 0; i < p; ++i) {
      // The filter wrote v only for the signals it used, so a finite v repeats its selection
      // without testing the model's inputs again. o and missing together cover the p signals once
      // each.
      if (std::isfinite(f.v[T1 * p + i]))
        o[static_cast<size_t>(q++)] = i;
      else
        missing[static_cast<size_t>(mm++)] = i;
    }
    const double* Z = s.ZAt(t);
    const double* H = s.HAt(t);
    for (int32_t i = 0; i < q; ++i)
      for (int32_t j = 0; j < m; ++j) zo[static_cast<size_t>(i * m + j)] = Z[o[static_cast<size_t>(i)] * m + j];
    // alpha and V are those of the same period from smoothState. As e = y - d - Z alpha, its
    // variance given the data is Z V Z'.
    smallProduct(za.data(), zo.data(), alpha.data(), q, m, 1);
    for (int32_t i = 0; i < q; ++i) {
      const int32_t r = o[static_cast<size_t>(i)];
      epsO[static_cast<size_t>(i)] = s.yAt(t)[r] - s.dAt(t)[r] - za[static_cast<size_t>(i)];
    }
    smallProduct(zv.data(), zo.data(), V.data(), q, m, m);
    smallProductTransposedRight(varO.data(), zv.data(), zo.data(), q, m, q);
    // The disturbance moves against the state, so its covariance with the state disturbance is -Z
    // times covAlphaEta; where that is unknown, NA goes to the output.
    const bool crossKnown = t > 0 && !diffuse;
    if (crossKnown) {
      smallProduct(crossO.data(), zo.data(), covAlphaEta.data(), q, m, m);
      for (size_t i = 0; i < static_cast<size_t>(q) * m; ++i) crossO[i] = -crossO[i];
    } else {
      std::fill(crossO.begin(), crossO.end(), NA);
    }
    double* epsT = out.eps.data() + T1 * p;
    double* varT = out.epsVar.data() + T1 * P2;
    double* crossT = out.cross.data() + T1 * p * m;
    for (int32_t i = 0; i < q; ++i) {
      const int32_t r = o[static_cast<size_t>(i)];
      epsT[r] = epsO[static_cast<size_t>(i)];
      for (int32_t j = 0; j < q; ++j) varT[r * p + o[static_cast<size_t>(j)]] = varO[static_cast<size_t>(i * q + j)];
      for (int32_t j = 0; j < m; ++j) crossT[r * m + j] = crossO[static_cast<size_t>(i * m + j)];
    }
    if (mm > 0) {
      // B = H_MO H_OO^-1 for the missing signals.
      for (int32_t i = 0; i < q; ++i)
        for (int32_t j = 0; j < q; ++j)
          hoo[static_cast<size_t>(i * q + j)] = H[o[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)]];
      // When H links no missing signal to an observed one, B is zero and no inverse is needed.
      // This also covers a period without any observed signal: the missing disturbances are then 0
      // with the variance H gives them.
      bool linked = false;
      for (int32_t i = 0; i < mm; ++i)
        for (int32_t j = 0; j < q; ++j) {
          hmo[static_cast<size_t>(i * q + j)] = H[missing[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)]];
          if (hmo[static_cast<size_t>(i * q + j)] != 0.0) linked = true;
        }
      std::fill(bm.begin(), bm.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(mm) * q), 0.0);
      bool bOk = true;
      if (linked) {
        std::copy(hoo.begin(), hoo.begin() + static_cast<ptrdiff_t>(sq(q)), hinv.begin());
        bOk = invertPositiveDefinite(hinv.data(), q);
        if (bOk) smallProduct(bm.data(), hmo.data(), hinv.data(), mm, q, q);
      }
      // If H_OO could not be inverted, the missing signals keep the NA set at the start.
      if (bOk) {
        smallProduct(bEps.data(), bm.data(), epsO.data(), mm, q, 1);
        smallProduct(bVar.data(), bm.data(), varO.data(), mm, q, q);
        smallProductTransposedRight(bVarB.data(), bVar.data(), bm.data(), mm, q, mm);
        smallProductTransposedRight(bHom.data(), bm.data(), hmo.data(), mm, q, mm);
        smallProduct(bCross.data(), bm.data(), crossO.data(), mm, q, m);
        // With H_OO = 4, H_MO = 2 and H_MM = 3, B is 0.5. An observed disturbance of 1 with
        // variance 2 gives the missing one 0.5, with variance 3 - 1 + 0.5 = 2.5: what H leaves
        // unexplained plus what the observed one is uncertain about.
        for (int32_t i = 0; i < mm; ++i) {
          const int32_t r = missing[static_cast<size_t>(i)];
          epsT[r] = bEps[static_cast<size_t>(i)];
          for (int32_t j = 0; j < mm; ++j)
            varT[r * p + missing[static_cast<size_t>(j)]] = H[r * p + missing[static_cast<size_t>(j)]] -
                                                            bHom[static_cast<size_t>(i * mm + j)] +
                                                            bVarB[static_cast<size_t>(i * mm + j)];
          // The covariance B var(e_O) is written to both halves, as the loop over missing pairs
          // does not reach these entries.
          for (int32_t j = 0; j < q; ++j) {
            varT[r * p + o[static_cast<size_t>(j)]] = bVar[static_cast<size_t>(i * q + j)];
            varT[o[static_cast<size_t>(j)] * p + r] = bVar[static_cast<size_t>(i * q + j)];
          }
          for (int32_t j = 0; j < m; ++j) crossT[r * m + j] = crossKnown ? bCross[static_cast<size_t>(i * m + j)] : NA;
        }
      }
    }
  }

  // The smoothing errors e_t = F^-1 (v - Z P r) and D_t over the observed
  // signals of a period without a diffuse part.
  void smoothingErrors(int32_t t) {
    const size_t T1 = static_cast<size_t>(t);
    // Uses q, o and zo as signalDisturbances left them, and Ps and diffuse from smoothState, so it
    // has to follow both.
    if (!diffuse && q > 0) {
      bool ok = true;
      for (int32_t i = 0; i < q; ++i)
        for (int32_t j = 0; j < q; ++j) {
          finv[static_cast<size_t>(i * q + j)] =
              f.Finv[T1 * P2 + static_cast<size_t>(o[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)])];
          // One NA means the filter could not invert F; e and D then keep their NA for the period.
          ok = ok && std::isfinite(finv[static_cast<size_t>(i * q + j)]);
        }
      if (ok) {
        smallProduct(zp.data(), zo.data(), Ps, q, m, m);
        // rAfter is used instead of r0, since r0 by now includes this period's own signals, whose
        // information v already carries.
        smallProduct(zpr.data(), zp.data(), rAfter.data(), q, m, 1);
        for (int32_t i = 0; i < q; ++i)
          u[static_cast<size_t>(i)] = f.v[T1 * p + o[static_cast<size_t>(i)]] - zpr[static_cast<size_t>(i)];
        smallProduct(e.data(), finv.data(), u.data(), q, q, 1);
        // D is F^-1 + F^-1 Z P nAfter P Z' F^-1. In the last period nAfter is zero and D reduces
        // to F^-1.
        smallProduct(x1.data(), zp.data(), nAfter.data(), q, m, m);
        smallProductTransposedRight(x2.data(), x1.data(), zp.data(), q, m, q);
        smallProduct(x3.data(), finv.data(), x2.data(), q, q, q);
        smallProduct(dm.data(), x3.data(), finv.data(), q, q, q);
        for (size_t i = 0; i < sq(q); ++i) dm[i] += finv[i];
        for (int32_t i = 0; i < q; ++i) {
          out.e[T1 * p + o[static_cast<size_t>(i)]] = e[static_cast<size_t>(i)];
          for (int32_t j = 0; j < q; ++j)
            out.D[T1 * P2 + static_cast<size_t>(o[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)])] =
                dm[static_cast<size_t>(i * q + j)];
        }
      }
    }
  }

  // r_t and N_t for the period before, and r and N taken back to it.
  void transitionBack(int32_t t) {
    // Saved before T' is applied, because r and N for the period before are defined at the
    // prediction of t, not on the far side of the transition.
    nextR = r0;
    nextN = N0;
    // Back through the transition into t.
    if (t > 0) {
      const double* T = s.TAt(t);
      // r becomes T' r and N becomes T' N T. The product passes through work, as r0 cannot be both
      // input and output. The first period has no transition into it, so nothing is carried
      // further.
      smallProductTransposedLeft(work.data(), T, r0.data(), m, m, 1);
      std::copy(work.begin(), work.begin() + m, r0.begin());
      sandwich(nN0.data(), T, N0.data(), T, m, work.data());
      N0.swap(nN0);
      if (diffuseTerms) {
        smallProductTransposedLeft(work.data(), T, r1.data(), m, m, 1);
        std::copy(work.begin(), work.begin() + m, r1.begin());
        sandwich(nN1.data(), T, N1.data(), T, m, work.data());
        N1.swap(nN1);
        sandwich(nN2.data(), T, N2.data(), T, m, work.data());
        N2.swap(nN2);
      }
    }
  }

 private:
  const StateSpaceMatrices& s;
  const KalmanFilterResults& f;
  KalmanSmootherResults& out;
  // These sizes must stay declared ahead of the buffers: members are initialised in declaration
  // order, and the initialisers below use them.
  const int32_t p, m;
  const size_t mz, pz, M2, P2;
  Vec r0 = Vec(mz, 0.0), r1 = Vec(mz, 0.0), N0 = Vec(M2, 0.0), N1 = Vec(M2, 0.0), N2 = Vec(M2, 0.0);
  Vec nextR = Vec(mz, 0.0), nextN = Vec(M2, 0.0), rAfter = Vec(mz), nAfter = Vec(M2);
  // Work buffers of the steps.
  Vec zz = Vec(M2), l0 = Vec(M2), l1 = Vec(M2), work = Vec(M2), nr0 = Vec(mz), nr1 = Vec(mz), add = Vec(mz),
      nN0 = Vec(M2), nN1 = Vec(M2), nN2 = Vec(M2), a1 = Vec(M2), N1t = Vec(M2), b1 = Vec(M2), b2 = Vec(M2),
      b3 = Vec(M2);
  // Of the period.
  Vec psr = Vec(mz), pir = Vec(mz), alpha = Vec(mz), V = Vec(M2), x = Vec(M2), pnp = Vec(M2), y1 = Vec(M2),
      pn1p = Vec(M2), y2 = Vec(M2), pn2p = Vec(M2), eta = Vec(mz), qn = Vec(M2), qnq = Vec(M2), pnq = Vec(M2),
      covAlphaEta = Vec(M2);
  // Sized for all p signals, although a period uses only the leading q or mm rows; the blocks are
  // packed by those counts, so entries beyond them are left over from other periods.
  Vec zo = Vec(pz * m), za = Vec(pz), epsO = Vec(pz), zv = Vec(pz * m), varO = Vec(P2), crossO = Vec(pz * m),
      hoo = Vec(P2), hmo = Vec(P2), hinv = Vec(P2), bm = Vec(P2), bEps = Vec(pz), bVar = Vec(P2),
      bVarB = Vec(P2), bHom = Vec(P2), bCross = Vec(pz * m), finv = Vec(P2), zp = Vec(pz * m), zpr = Vec(pz),
      u = Vec(pz), e = Vec(pz), x1 = Vec(pz * m), x2 = Vec(P2), x3 = Vec(P2), dm = Vec(P2);
  std::vector<int32_t> o = std::vector<int32_t>(pz), missing = std::vector<int32_t>(pz);
  // The diffuse terms r1, N1 and N2 are zero until the first diffuse step
  // back from the end; their products are skipped while they are.
  bool diffuseTerms = false;
  // Of the period: its predicted state variance, whether it is diffuse,
  // and its observed and missing signal counts.
  const double* Ps = nullptr;
  // Set by smoothState and signalDisturbances and read by the methods after them, so their order
  // within a period cannot be changed.
  bool diffuse = false;
  int32_t q = 0, mm = 0;
};

}  // namespace

void runKalmanSmoother(const StateSpaceMatrices& s, const KalmanFilterResults& f,
                       KalmanSmootherResults& out) {
  // The filter results must come from a run that kept its periods; the other modes leave the
  // predictions and steps read here empty.
  const int32_t n = s.n, p = s.p, m = s.m;
  const size_t N = static_cast<size_t>(n), M2 = sq(m), P2 = sq(p);
  out = KalmanSmootherResults{};
  // r and N start at zero, the others at NA, so anything a period cannot determine reads as
  // missing.
  out.r.assign(N * m, 0.0);
  out.N.assign(N * M2, 0.0);
  out.score.assign(N * m, NA);
  out.scoreN.assign(N * M2, NA);
  out.alpha.assign(N * m, NA);
  out.V.assign(N * M2, NA);
  out.eps.assign(N * p, NA);
  out.epsVar.assign(N * P2, NA);
  out.eta.assign(N * m, NA);
  out.etaVar.assign(N * M2, NA);
  out.cross.assign(N * static_cast<size_t>(p) * m, NA);
  out.e.assign(N * p, NA);
  out.D.assign(N * P2, NA);

  SmootherPass pass(s, f, out);
  // The steps were appended in time order, so one index walking down from the end meets each
  // period's steps together and in reverse. With nothing observed it starts at -1.
  int32_t stepIndex = static_cast<int32_t>(f.stepPeriod.size()) - 1;
  for (int32_t t = n - 1; t >= 0; --t) {
    pass.beginPeriod(t);
    // A period without observations has no steps; only the transition then changes r and N.
    for (; stepIndex >= 0 && f.stepPeriod[static_cast<size_t>(stepIndex)] == t; --stepIndex)
      pass.stepBack(static_cast<size_t>(stepIndex));
    pass.smoothState(t);
    pass.stateDisturbances(t);
    pass.signalDisturbances(t);
    pass.smoothingErrors(t);
    pass.transitionBack(t);
  }
}

}  // namespace tamrix

namespace tamrix {

namespace {

// A derivative matrix of observation t (or the one held for all).
const double* derivativeAt(const std::vector<double>& v, int32_t t, size_t width) {
  // A vector longer than one matrix is taken as held by period. With width 4, a size of 4 always
  // reads the start, while a size of 400 reads offset 4 * t.
  return v.data() + (v.size() > width ? static_cast<size_t>(t) * width : 0);
}

// The score of one signal and one state: the steps of runKalmanScore on
// scalars, as scalarLikelihood takes the filter's.
bool scalarScore(const StateSpaceMatrices& s, const StateSpaceVarianceDerivatives& d, std::vector<double>& out) {
  const auto K = static_cast<size_t>(d.k);
  double a = s.a0[0], Ps = s.P0[0], Pi = s.Pinf0[0];
  // da starts at zero because the starting mean does not depend on the coefficients; only the
  // starting variance, Q and H bring derivatives in.
  Vec da(K, 0.0), dP(K, 0.0), dl(K);
  for (size_t j = 0; j < K; ++j) dP[j] = d.dP0[j].empty() ? 0.0 : d.dP0[j][0];
  const double infScale = std::max(1.0, std::fabs(Pi));
  const double infFloor = 1e-10 * infScale;
  bool piZero = Pi == 0.0;
  for (int32_t t = 0; t < s.n; ++t) {
    if (t > 0) {
      const double T = *s.TAt(t);
      a = T * a + *s.cAt(t);
      Ps = T * Ps * T + *s.QAt(t);
      if (!piZero) Pi = T * Pi * T;
      for (size_t j = 0; j < K; ++j) {
        da[j] = T * da[j];
        // The derivative of T P T + Q with T fixed, so dP goes through the same transition as P.
        // Pi needs no derivative, as it depends on none of the coefficients.
        dP[j] = T * dP[j] * T + *derivativeAt(d.dQ[j], t, 1);
      }
    }
    if (!piZero && std::fabs(Pi) < infFloor) Pi = 0.0;
    if (!std::isfinite(a) || !std::isfinite(Ps) || !std::isfinite(Pi)) return false;
    piZero = Pi == 0.0;
    const bool diffuse = !piZero;
    const double y = *s.yAt(t), dt = *s.dAt(t), z = *s.ZAt(t), h = *s.HAt(t);
    // Cleared in each period so that a missing observation scores 0 instead of repeating the
    // previous row.
    std::fill(dl.begin(), dl.end(), 0.0);
    if (std::isfinite(y) && std::isfinite(dt) && std::isfinite(z) && std::isfinite(h)) {
      const double hd = signalVariance(h);
      const double mStar = Ps * z;
      const double mInf = diffuse ? Pi * z : 0.0;
      const double fs = hd + z * mStar, fi = z * mInf;
      const double v = (y - dt) - z * a;
      // The thresholds match those of scalarLikelihood, so the branch taken here is the one whose
      // likelihood is being differentiated.
      if (fi > 1e-9 * std::max(1.0, z * z) * infScale) {
        for (size_t j = 0; j < K; ++j) {
          const double dm = dP[j] * z;
          // A negative H enters the filter as 0 whatever the coefficient does, so its own
          // derivative is 0 too.
          const double dfs = (h < 0.0 ? 0.0 : *derivativeAt(d.dH[j], t, 1)) + z * dm;
          const double dv = -z * da[j];
          da[j] += mInf * dv / fi;
          // The derivative of the P* update with mInf and fi held constant. There is no likelihood
          // term, as the filter adds none for such a step.
          dP[j] += mInf * mInf * dfs / (fi * fi) - 2.0 * dm * mInf / fi;
        }
        a += mInf * v / fi;
        Ps += mInf * mInf * fs / (fi * fi) - (mStar * mInf + mInf * mStar) / fi;
        Pi -= mInf * mInf / fi;
      } else if (fs > 1e-14 * std::max(1.0, std::fabs(hd))) {
        for (size_t j = 0; j < K; ++j) {
          const double dm = dP[j] * z;
          const double dfs = (h < 0.0 ? 0.0 : *derivativeAt(d.dH[j], t, 1)) + z * dm;
          const double dv = -z * da[j];
          // The derivative of -1/fs. With z = 1, Ps = 2, H = 2, v = 3 and a coefficient that is H
          // itself, dfs is 1 and g is 0.0625; da changes by -0.375, dP by 0.25 and the score is
          // 0.15625.
          const double g = dfs / (fs * fs);
          da[j] += dm * v / fs + mStar * (dv / fs - v * g);
          dP[j] -= 2.0 * dm * mStar / fs - mStar * mStar * g;
          dl[j] = -0.5 * (dfs / fs + 2.0 * v * dv / fs - v * v * g);
        }
        a += mStar * v / fs;
        Ps -= mStar * mStar / fs;
      }
    }
    // The row of a diffuse period keeps its zeros, in line with its absence from the likelihood.
    if (diffuse) {
      if (std::fabs(Pi) < infFloor) Pi = 0.0;
      piZero = Pi == 0.0;
    } else {
      std::copy(dl.begin(), dl.end(), out.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * K));
    }
    for (size_t j = 0; j < K; ++j)
      if (!std::isfinite(dP[j])) return false;
  }
  return true;
}

}  // namespace

bool runKalmanScore(const StateSpaceMatrices& s, const StateSpaceVarianceDerivatives& d, std::vector<double>& out) {
  const int32_t n = s.n, p = s.p, m = s.m, k = d.k;
  const size_t M2 = sq(m), P2 = sq(p), K = static_cast<size_t>(k);
  // The result has one row for each period and one column for each coefficient. After a false
  // answer the rows already written remain, so the caller must check it.
  out.assign(static_cast<size_t>(n) * K, 0.0);
  if (k == 0) return true;
  if (m == 1 && p == 1) return scalarScore(s, d, out);
  const auto at = derivativeAt;
  Vec a = s.a0, Ps = s.P0, Pi = s.Pinf0;
  // By coefficient: the derivatives of the state and of its covariance.
  Vec da(K * m, 0.0), dP(K * M2, 0.0);
  // A starting derivative whose size is not m x m, an empty one for instance, leaves that
  // coefficient's block at zero.
  for (size_t j = 0; j < K; ++j)
    if (d.dP0[j].size() == M2) std::copy(d.dP0[j].begin(), d.dP0[j].end(), dP.begin() + static_cast<ptrdiff_t>(j * M2));
  Vec work(M2), zo(static_cast<size_t>(p) * m), w(static_cast<size_t>(p)), ho(P2), l(P2), hd(static_cast<size_t>(p));
  Vec mStar(static_cast<size_t>(m)), mInf(static_cast<size_t>(m), 0.0), dm(static_cast<size_t>(m)), dv(K), dfs(K),
      dl(K);
  Vec dmAll(K * m);
  std::vector<int32_t> o(static_cast<size_t>(p));
  const double infScale = std::max(1.0, maxAbs(s.Pinf0.data(), M2));
  const double infFloor = 1e-10 * infScale;
  bool piZero = allZero(Pi.data(), M2);

  for (int32_t t = 0; t < n; ++t) {
    if (t > 0) {
      const double* T = s.TAt(t);
      const double* c = s.cAt(t);
      const double* Q = s.QAt(t);
      smallProduct(work.data(), T, a.data(), m, m, 1);
      for (int32_t i = 0; i < m; ++i) a[static_cast<size_t>(i)] = work[static_cast<size_t>(i)] + c[i];
      transitionCovariance(Ps.data(), T, Q, m, work.data());
      // Each coefficient has its own stretch of m values in da and M2 values in dP, moved by the
      // same transition as the state.
      for (size_t j = 0; j < K; ++j) {
        double* daj = da.data() + j * m;
        smallProduct(work.data(), T, daj, m, m, 1);
        std::copy(work.begin(), work.begin() + m, daj);
        transitionCovariance(dP.data() + j * M2, T, at(d.dQ[j], t, M2), m, work.data());
      }
      if (!piZero) transitionCovariance(Pi.data(), T, nullptr, m, work.data());
    }
    if (!piZero && maxAbs(Pi.data(), M2) < infFloor) std::fill(Pi.begin(), Pi.end(), 0.0);
    // The derivatives are tested along with the state, since they can overflow while the filter
    // itself stays finite.
    if (!allFinite(a.data(), static_cast<size_t>(m)) || !allFinite(Ps.data(), M2) ||
        (!piZero && !allFinite(Pi.data(), M2)) || !allFinite(dP.data(), dP.size()))
      return false;
    if (!piZero) piZero = allZero(Pi.data(), M2);
    const bool diffuse = !piZero;

    // The same selection, factorisation and solves as in filterPeriods, so that each step here
    // differentiates the matching step there.
    const int32_t q = observedSignals(s, t, o.data());
    observedRows(s, t, q, o.data(), zo.data(), w.data(), ho.data());
    semidefiniteLdl(ho.data(), q, l.data(), hd.data(), 1e-14);
    solveUnitLower(l.data(), q, zo.data(), m, m);
    solveUnitLower(l.data(), q, w.data(), 1, 1);
    std::fill(dl.begin(), dl.end(), 0.0);
    for (int32_t i = 0; i < q; ++i) {
      const int32_t r = o[static_cast<size_t>(i)];
      const double* z = zo.data() + static_cast<size_t>(i) * m;
      smallProduct(mStar.data(), Ps.data(), z, m, m, 1);
      if (diffuse) smallProduct(mInf.data(), Pi.data(), z, m, m, 1);
      double zaStep = 0.0, fs = hd[static_cast<size_t>(i)], fi = 0.0, zz = 0.0;
      for (int32_t j = 0; j < m; ++j) {
        zaStep += z[j] * a[static_cast<size_t>(j)];
        fs += z[j] * mStar[static_cast<size_t>(j)];
        fi += z[j] * mInf[static_cast<size_t>(j)];
        zz += z[j] * z[j];
      }
      const double v = w[static_cast<size_t>(i)] - zaStep;
      // The derivatives of the step's P* z, F* and v.
      for (size_t j = 0; j < K; ++j) {
        double* dmj = dmAll.data() + j * m;
        // dP z is kept for every coefficient in dmAll and must be taken before either branch
        // changes dP.
        smallProduct(dmj, dP.data() + j * M2, z, m, m, 1);
        double f = at(d.dH[j], t, P2)[r * p + r];
        double e = 0.0;
        // v = w - z a, and only a depends on the coefficients, so dv is -z da.
        for (int32_t c = 0; c < m; ++c) {
          f += z[c] * dmj[c];
          e -= z[c] * da[j * m + static_cast<size_t>(c)];
        }
        dfs[j] = f;
        dv[j] = e;
      }
      const bool stepDiffuse = fi > 1e-9 * std::max(1.0, zz) * infScale;
      if (stepDiffuse) {
        for (size_t j = 0; j < K; ++j) {
          const double* dmj = dmAll.data() + j * m;
          double* daj = da.data() + j * m;
          double* dPj = dP.data() + j * M2;
          for (int32_t c = 0; c < m; ++c) daj[c] += mInf[static_cast<size_t>(c)] * dv[j] / fi;
          for (int32_t r2 = 0; r2 < m; ++r2)
            for (int32_t c = 0; c < m; ++c) {
              // The derivative of the P* update in diffuseStep. fi and mInf are constants here,
              // which is why the Pinf update has no counterpart.
              const double mi_r = mInf[static_cast<size_t>(r2)], mi_c = mInf[static_cast<size_t>(c)];
              dPj[r2 * m + c] += mi_r * mi_c * dfs[j] / (fi * fi) - (dmj[r2] * mi_c + mi_r * dmj[c]) / fi;
            }
          symmetrize(dPj, m);
        }
        diffuseStep(a.data(), Ps.data(), Pi.data(), mStar.data(), mInf.data(), v, fs, fi, m);
      } else if (fs > 1e-14 * std::max(1.0, std::fabs(hd[static_cast<size_t>(i)]))) {
        for (size_t j = 0; j < K; ++j) {
          const double* dmj = dmAll.data() + j * m;
          double* daj = da.data() + j * m;
          double* dPj = dP.data() + j * M2;
          // Common factor from differentiating 1 / fs; it enters the mean, the covariance and the
          // likelihood term with the sign of each.
          const double g = dfs[j] / (fs * fs);
          for (int32_t c = 0; c < m; ++c)
            daj[c] += dmj[c] * v / fs + mStar[static_cast<size_t>(c)] * (dv[j] / fs - v * g);
          for (int32_t r2 = 0; r2 < m; ++r2)
            for (int32_t c = 0; c < m; ++c) {
              const double ms_r = mStar[static_cast<size_t>(r2)], ms_c = mStar[static_cast<size_t>(c)];
              dPj[r2 * m + c] -= (dmj[r2] * ms_c + ms_r * dmj[c]) / fs - ms_r * ms_c * g;
            }
          symmetrize(dPj, m);
          // Accumulated over the signals of the period, unlike the scalar version, which has at
          // most one and assigns.
          dl[j] += -0.5 * (dfs[j] / fs + 2.0 * v * dv[j] / fs - v * v * g);
        }
        regularStep(a.data(), Ps.data(), mStar.data(), v, fs, m);
      }
      symmetrize(Ps.data(), m);
      if (diffuse) symmetrize(Pi.data(), m);
    }
    if (diffuse) {
      if (maxAbs(Pi.data(), M2) < infFloor) std::fill(Pi.begin(), Pi.end(), 0.0);
      piZero = allZero(Pi.data(), M2);
      // As in the filter, mInf is no longer recomputed after this, and leftovers would give later
      // steps a false diffuse variance.
      if (piZero) std::fill(mInf.begin(), mInf.end(), 0.0);
    } else {
      // Copied only once the whole period is done, so a row holds the sum over all its signals.
      std::copy(dl.begin(), dl.end(), out.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * K));
    }
  }
  return true;
}

}  // namespace tamrix
