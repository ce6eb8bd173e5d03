#include "estimation/sspace/kalman_filter.h"

#include <algorithm>
#include <cmath>

#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr double kLog2Pi = 1.8378770664093454836;  // ln(2 pi)

using Vec = std::vector<double>;

size_t sq(int32_t m) { return static_cast<size_t>(m) * static_cast<size_t>(m); }

// The matrices here are row-major, as the state-space matrices are; a
// row-major buffer is the column-major transpose, so the dense products
// take their factors swapped.

// c = a b (a: r x k, b: k x s).
Vec mul(const double* a, const double* b, int32_t r, int32_t k, int32_t s) {
  Vec c(static_cast<size_t>(r) * s, 0.0);
  multiplyDense(c.data(), b, false, a, false, s, k, r);
  return c;
}

// a' (a: r x s) as s x r.
Vec transposed(const double* a, int32_t r, int32_t s) {
  Vec t(static_cast<size_t>(r) * s);
  transposeDense(t.data(), a, s, r);
  return t;
}

// A' X B for m x m matrices.
Vec sandwich(const Vec& a, const Vec& x, const Vec& b, int32_t m) {
  const Vec at = transposed(a.data(), m, m);
  const Vec ax = mul(at.data(), x.data(), m, m, m);
  return mul(ax.data(), b.data(), m, m, m);
}

void symmetrize(Vec& a, int32_t m) {
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < i; ++j) {
      const double s = 0.5 * (a[static_cast<size_t>(i * m + j)] + a[static_cast<size_t>(j * m + i)]);
      a[static_cast<size_t>(i * m + j)] = s;
      a[static_cast<size_t>(j * m + i)] = s;
    }
}

double maxAbs(const Vec& a) {
  double x = 0.0;
  for (const double v : a) x = std::max(x, std::fabs(v));
  return x;
}

bool allFinite(const Vec& a) {
  return std::all_of(a.begin(), a.end(), [](double v) { return std::isfinite(v); });
}

// The signals of t that enter the update: observed, with finite rows of d,
// Z and H.
std::vector<int32_t> observedSignals(const StateSpaceMatrices& s, int32_t t) {
  std::vector<int32_t> o;
  for (int32_t i = 0; i < s.p; ++i) {
    bool ok = std::isfinite(s.yAt(t)[i]) && std::isfinite(s.dAt(t)[i]);
    for (int32_t j = 0; ok && j < s.m; ++j) ok = std::isfinite(s.ZAt(t)[i * s.m + j]);
    for (int32_t j = 0; ok && j < s.p; ++j) ok = std::isfinite(s.HAt(t)[i * s.p + j]);
    if (ok) o.push_back(i);
  }
  return o;
}

// H = L D L' (L unit lower) of a positive semi-definite matrix; a pivot
// that is not positive leaves its column of L zero.
void ldl(const Vec& h, int32_t n, Vec& l, Vec& dvec) {
  l.assign(sq(n), 0.0);
  dvec.assign(static_cast<size_t>(n), 0.0);
  for (int32_t j = 0; j < n; ++j) {
    double dj = h[static_cast<size_t>(j * n + j)];
    for (int32_t k = 0; k < j; ++k) dj -= l[static_cast<size_t>(j * n + k)] * l[static_cast<size_t>(j * n + k)] * dvec[static_cast<size_t>(k)];
    dvec[static_cast<size_t>(j)] = dj;
    l[static_cast<size_t>(j * n + j)] = 1.0;
    const double scale = std::max(1.0, std::fabs(h[static_cast<size_t>(j * n + j)]));
    if (!(dj > 1e-14 * scale)) {
      dvec[static_cast<size_t>(j)] = std::max(dj, 0.0);
      continue;
    }
    for (int32_t i = j + 1; i < n; ++i) {
      double s = h[static_cast<size_t>(i * n + j)];
      for (int32_t k = 0; k < j; ++k)
        s -= l[static_cast<size_t>(i * n + k)] * l[static_cast<size_t>(j * n + k)] * dvec[static_cast<size_t>(k)];
      l[static_cast<size_t>(i * n + j)] = s / dj;
    }
  }
}

// Solves L x = b in place (L unit lower, n x n).
void forwardSolve(const Vec& l, int32_t n, double* b, int32_t stride, int32_t columns) {
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t i = 0; i < n; ++i) {
      double s = b[i * stride + c];
      for (int32_t k = 0; k < i; ++k) s -= l[static_cast<size_t>(i * n + k)] * b[k * stride + c];
      b[i * stride + c] = s;
    }
}

}  // namespace

void StateSpaceMatrices::resize(int32_t observations, int32_t signals, int32_t states) {
  n = observations;
  p = signals;
  m = states;
  const size_t N = static_cast<size_t>(n);
  y.assign(N * p, NA);
  d.assign(N * p, 0.0);
  Z.assign(N * p * m, 0.0);
  H.assign(N * p * p, 0.0);
  c.assign(N * m, 0.0);
  T.assign(N * m * m, 0.0);
  Q.assign(N * m * m, 0.0);
  a0.assign(static_cast<size_t>(m), 0.0);
  P0.assign(sq(m), 0.0);
  Pinf0.assign(sq(m), 0.0);
}

bool invertSymmetric(std::vector<double>& a, int32_t n) { return invertPositiveDefinite(a.data(), n); }

bool runKalmanFilter(const StateSpaceMatrices& s, KalmanFilterResults& out) {
  const int32_t n = s.n, p = s.p, m = s.m;
  out = KalmanFilterResults{};
  out.n = n;
  out.p = p;
  out.m = m;
  const size_t N = static_cast<size_t>(n);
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
  out.logl.assign(N, 0.0);
  out.diffusePeriod.assign(N, 0);
  out.observedCount.assign(N, 0);
  for (int32_t i = 0; i < m; ++i)
    if (s.Pinf0[static_cast<size_t>(i * m + i)] != 0.0) ++out.diffuseStates;

  Vec a = s.a0, Ps = s.P0, Pi = s.Pinf0;
  const double infScale = std::max(1.0, maxAbs(s.Pinf0));
  for (int32_t t = 0; t < n; ++t) {
    if (t > 0) {
      const double* T = s.TAt(t);
      Vec ta = mul(T, a.data(), m, m, 1);
      for (int32_t i = 0; i < m; ++i) a[static_cast<size_t>(i)] = ta[static_cast<size_t>(i)] + s.cAt(t)[i];
      const Vec Tt = transposed(T, m, m);
      Vec tp = mul(T, Ps.data(), m, m, m);
      Ps = mul(tp.data(), Tt.data(), m, m, m);
      for (size_t i = 0; i < sq(m); ++i) Ps[i] += s.QAt(t)[i];
      tp = mul(T, Pi.data(), m, m, m);
      Pi = mul(tp.data(), Tt.data(), m, m, m);
      symmetrize(Ps, m);
      symmetrize(Pi, m);
    }
    if (maxAbs(Pi) < 1e-10 * infScale) std::fill(Pi.begin(), Pi.end(), 0.0);
    if (!allFinite(a) || !allFinite(Ps) || !allFinite(Pi)) return false;
    const bool diffuse = maxAbs(Pi) > 0.0;
    std::copy(a.begin(), a.end(), out.aPred.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * m));
    std::copy(Ps.begin(), Ps.end(), out.PPred.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * sq(m)));
    std::copy(Pi.begin(), Pi.end(), out.PinfPred.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * sq(m)));
    out.diffusePeriod[static_cast<size_t>(t)] = diffuse ? 1 : 0;
    if (diffuse) ++out.diffusePeriods;

    const std::vector<int32_t> o = observedSignals(s, t);
    const int32_t q = static_cast<int32_t>(o.size());
    out.observedCount[static_cast<size_t>(t)] = q;
    // The multivariate one-step quantities over the observed signals.
    Vec zo(static_cast<size_t>(q) * m), w(static_cast<size_t>(q)), ho(sq(q));
    for (int32_t i = 0; i < q; ++i) {
      const int32_t r = o[static_cast<size_t>(i)];
      for (int32_t j = 0; j < m; ++j) zo[static_cast<size_t>(i * m + j)] = s.ZAt(t)[r * m + j];
      w[static_cast<size_t>(i)] = s.yAt(t)[r] - s.dAt(t)[r];
      for (int32_t j = 0; j < q; ++j) ho[static_cast<size_t>(i * q + j)] = s.HAt(t)[r * p + o[static_cast<size_t>(j)]];
    }
    if (q > 0) {
      const Vec za = mul(zo.data(), a.data(), q, m, 1);
      const Vec zt = transposed(zo.data(), q, m);
      const Vec pz = mul(Ps.data(), zt.data(), m, m, q);
      Vec f = mul(zo.data(), pz.data(), q, m, q);
      const Vec piz = mul(Pi.data(), zt.data(), m, m, q);
      const Vec finf = mul(zo.data(), piz.data(), q, m, q);
      for (size_t i = 0; i < f.size(); ++i) f[i] += ho[i];
      for (int32_t i = 0; i < q; ++i) {
        const int32_t r = o[static_cast<size_t>(i)];
        out.v[static_cast<size_t>(t) * p + r] = w[static_cast<size_t>(i)] - za[static_cast<size_t>(i)];
        for (int32_t j = 0; j < q; ++j) {
          const size_t at = static_cast<size_t>(t) * sq(p) + static_cast<size_t>(r * p + o[static_cast<size_t>(j)]);
          out.F[at] = f[static_cast<size_t>(i * q + j)];
          out.FinfSignal[at] = finf[static_cast<size_t>(i * q + j)];
        }
      }
      Vec finv = f;
      if (!diffuse && invertSymmetric(finv, q)) {
        const Vec k = mul(pz.data(), finv.data(), m, q, q);
        for (int32_t i = 0; i < q; ++i)
          for (int32_t j = 0; j < q; ++j)
            out.Finv[static_cast<size_t>(t) * sq(p) + static_cast<size_t>(o[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)])] =
                finv[static_cast<size_t>(i * q + j)];
        for (int32_t i = 0; i < m; ++i)
          for (int32_t j = 0; j < q; ++j)
            out.gain[static_cast<size_t>(t) * m * p + static_cast<size_t>(i * p + o[static_cast<size_t>(j)])] =
                k[static_cast<size_t>(i * q + j)];
      }
    }

    // The univariate steps in the coordinates where H is diagonal.
    Vec l, hd;
    ldl(ho, q, l, hd);
    forwardSolve(l, q, zo.data(), m, m);
    forwardSolve(l, q, w.data(), 1, 1);
    double periodLogl = 0.0;
    for (int32_t i = 0; i < q; ++i) {
      UnivariateStep step;
      step.period = t;
      step.z.assign(zo.begin() + i * m, zo.begin() + (i + 1) * m);
      step.mStar = mul(Ps.data(), step.z.data(), m, m, 1);
      step.mInf = mul(Pi.data(), step.z.data(), m, m, 1);
      double za = 0.0, fs = hd[static_cast<size_t>(i)], fi = 0.0, zz = 0.0;
      for (int32_t j = 0; j < m; ++j) {
        za += step.z[static_cast<size_t>(j)] * a[static_cast<size_t>(j)];
        fs += step.z[static_cast<size_t>(j)] * step.mStar[static_cast<size_t>(j)];
        fi += step.z[static_cast<size_t>(j)] * step.mInf[static_cast<size_t>(j)];
        zz += step.z[static_cast<size_t>(j)] * step.z[static_cast<size_t>(j)];
      }
      step.v = w[static_cast<size_t>(i)] - za;
      step.fStar = fs;
      step.fInf = fi;
      step.diffuse = fi > 1e-9 * std::max(1.0, zz) * infScale;
      if (step.diffuse) {
        for (int32_t j = 0; j < m; ++j) a[static_cast<size_t>(j)] += step.mInf[static_cast<size_t>(j)] * step.v / fi;
        for (int32_t r = 0; r < m; ++r)
          for (int32_t c = 0; c < m; ++c) {
            const double mi_r = step.mInf[static_cast<size_t>(r)], mi_c = step.mInf[static_cast<size_t>(c)];
            const double ms_r = step.mStar[static_cast<size_t>(r)], ms_c = step.mStar[static_cast<size_t>(c)];
            Ps[static_cast<size_t>(r * m + c)] += mi_r * mi_c * fs / (fi * fi) - (ms_r * mi_c + mi_r * ms_c) / fi;
            Pi[static_cast<size_t>(r * m + c)] -= mi_r * mi_c / fi;
          }
      } else if (fs > 1e-14 * std::max(1.0, std::fabs(hd[static_cast<size_t>(i)]))) {
        for (int32_t j = 0; j < m; ++j) a[static_cast<size_t>(j)] += step.mStar[static_cast<size_t>(j)] * step.v / fs;
        for (int32_t r = 0; r < m; ++r)
          for (int32_t c = 0; c < m; ++c)
            Ps[static_cast<size_t>(r * m + c)] -= step.mStar[static_cast<size_t>(r)] * step.mStar[static_cast<size_t>(c)] / fs;
        periodLogl += -0.5 * (kLog2Pi + std::log(fs) + step.v * step.v / fs);
      } else {
        step.fStar = 0.0;
      }
      symmetrize(Ps, m);
      symmetrize(Pi, m);
      out.steps.push_back(std::move(step));
    }
    if (maxAbs(Pi) < 1e-10 * infScale) std::fill(Pi.begin(), Pi.end(), 0.0);
    if (!diffuse) out.logl[static_cast<size_t>(t)] = periodLogl;
    out.logLikelihood += out.logl[static_cast<size_t>(t)];
    std::copy(a.begin(), a.end(), out.aFilt.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * m));
    std::copy(Ps.begin(), Ps.end(), out.PFilt.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * sq(m)));
    std::copy(Pi.begin(), Pi.end(), out.PinfFilt.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * sq(m)));
  }
  return std::isfinite(out.logLikelihood);
}

void runKalmanSmoother(const StateSpaceMatrices& s, const KalmanFilterResults& f, KalmanSmootherResults& out) {
  const int32_t n = s.n, p = s.p, m = s.m;
  const size_t N = static_cast<size_t>(n), M2 = sq(m), P2 = sq(p);
  out = KalmanSmootherResults{};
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

  Vec r0(static_cast<size_t>(m), 0.0), r1(static_cast<size_t>(m), 0.0);
  Vec N0(M2, 0.0), N1(M2, 0.0), N2(M2, 0.0);
  Vec identity(M2, 0.0);
  for (int32_t i = 0; i < m; ++i) identity[static_cast<size_t>(i * m + i)] = 1.0;
  Vec nextR(static_cast<size_t>(m), 0.0), nextN(M2, 0.0);
  int32_t stepIndex = static_cast<int32_t>(f.steps.size()) - 1;
  for (int32_t t = n - 1; t >= 0; --t) {
    std::copy(nextR.begin(), nextR.end(), out.r.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * m));
    std::copy(nextN.begin(), nextN.end(), out.N.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * M2));
    const Vec rAfter = r0, nAfter = N0;
    for (; stepIndex >= 0 && f.steps[static_cast<size_t>(stepIndex)].period == t; --stepIndex) {
      const UnivariateStep& st = f.steps[static_cast<size_t>(stepIndex)];
      Vec zz = mul(st.z.data(), st.z.data(), m, 1, m);  // z'z as a column times a row
      if (st.diffuse) {
        Vec l0 = identity, l1(M2, 0.0);
        for (int32_t i = 0; i < m; ++i)
          for (int32_t j = 0; j < m; ++j) {
            const double k0 = st.mInf[static_cast<size_t>(i)] / st.fInf;
            const double k1 = st.mStar[static_cast<size_t>(i)] / st.fInf -
                              st.mInf[static_cast<size_t>(i)] * st.fStar / (st.fInf * st.fInf);
            l0[static_cast<size_t>(i * m + j)] -= k0 * st.z[static_cast<size_t>(j)];
            l1[static_cast<size_t>(i * m + j)] = -k1 * st.z[static_cast<size_t>(j)];
          }
        const Vec l0t = transposed(l0.data(), m, m), l1t = transposed(l1.data(), m, m);
        Vec nr1 = mul(l0t.data(), r1.data(), m, m, 1);
        const Vec add = mul(l1t.data(), r0.data(), m, m, 1);
        for (int32_t i = 0; i < m; ++i)
          nr1[static_cast<size_t>(i)] += st.z[static_cast<size_t>(i)] * st.v / st.fInf + add[static_cast<size_t>(i)];
        const Vec nr0 = mul(l0t.data(), r0.data(), m, m, 1);
        const Vec nN0 = sandwich(l0, N0, l0, m);
        Vec nN1 = sandwich(l0, N1, l0, m);
        const Vec a1 = sandwich(l1, N0, l0, m);
        const Vec N1t = transposed(N1.data(), m, m);
        Vec nN2 = sandwich(l0, N2, l0, m);
        const Vec b1 = sandwich(l0, N1, l1, m), b2 = sandwich(l1, N1t, l0, m), b3 = sandwich(l1, N0, l1, m);
        for (size_t i = 0; i < M2; ++i) {
          nN1[i] += zz[i] / st.fInf + a1[i];
          nN2[i] += -zz[i] * st.fStar / (st.fInf * st.fInf) + b1[i] + b2[i] + b3[i];
        }
        r0 = nr0;
        r1 = nr1;
        N0 = nN0;
        N1 = nN1;
        N2 = nN2;
      } else if (st.fStar > 0.0) {
        Vec l0 = identity;
        for (int32_t i = 0; i < m; ++i)
          for (int32_t j = 0; j < m; ++j)
            l0[static_cast<size_t>(i * m + j)] -= st.mStar[static_cast<size_t>(i)] / st.fStar * st.z[static_cast<size_t>(j)];
        const Vec l0t = transposed(l0.data(), m, m);
        Vec nr0 = mul(l0t.data(), r0.data(), m, m, 1);
        for (int32_t i = 0; i < m; ++i) nr0[static_cast<size_t>(i)] += st.z[static_cast<size_t>(i)] * st.v / st.fStar;
        Vec nN0 = sandwich(l0, N0, l0, m);
        for (size_t i = 0; i < M2; ++i) nN0[i] += zz[i] / st.fStar;
        r0 = nr0;
        N0 = nN0;
        N1 = mul(N1.data(), l0.data(), m, m, m);
      }
    }
    // The smoothed state at t from its prediction.
    const double* a = f.aPred.data() + static_cast<size_t>(t) * m;
    const Vec Ps(f.PPred.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * M2),
                 f.PPred.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t + 1) * M2));
    const Vec Pi(f.PinfPred.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * M2),
                 f.PinfPred.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t + 1) * M2));
    const bool diffuse = f.diffusePeriod[static_cast<size_t>(t)] != 0;
    const Vec psr = mul(Ps.data(), r0.data(), m, m, 1), pir = mul(Pi.data(), r1.data(), m, m, 1);
    Vec alpha(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) alpha[static_cast<size_t>(i)] = a[i] + psr[static_cast<size_t>(i)] + pir[static_cast<size_t>(i)];
    Vec V = Ps;
    {
      const Vec x = mul(Ps.data(), N0.data(), m, m, m);
      const Vec pnp = mul(x.data(), Ps.data(), m, m, m);
      const Vec y1 = mul(Pi.data(), N1.data(), m, m, m);
      const Vec pn1p = mul(y1.data(), Ps.data(), m, m, m);
      const Vec y2 = mul(Pi.data(), N2.data(), m, m, m);
      const Vec pn2p = mul(y2.data(), Pi.data(), m, m, m);
      for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < m; ++j)
          V[static_cast<size_t>(i * m + j)] -= pnp[static_cast<size_t>(i * m + j)] + pn1p[static_cast<size_t>(i * m + j)] +
                                               pn1p[static_cast<size_t>(j * m + i)] + pn2p[static_cast<size_t>(i * m + j)];
      symmetrize(V, m);
    }
    std::copy(alpha.begin(), alpha.end(), out.alpha.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * m));
    std::copy(V.begin(), V.end(), out.V.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * M2));
    std::copy(r0.begin(), r0.end(), out.score.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * m));
    std::copy(N0.begin(), N0.end(), out.scoreN.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(t) * M2));

    // State disturbances: the transition into t.
    const Vec Q(s.QAt(t), s.QAt(t) + M2);
    Vec covAlphaEta(M2, NA);
    if (t > 0) {
      const Vec eta = mul(Q.data(), r0.data(), m, m, 1);
      const Vec qn = mul(Q.data(), N0.data(), m, m, m);
      const Vec qnq = mul(qn.data(), Q.data(), m, m, m);
      for (int32_t i = 0; i < m; ++i) out.eta[static_cast<size_t>(t) * m + i] = eta[static_cast<size_t>(i)];
      for (size_t i = 0; i < M2; ++i) out.etaVar[static_cast<size_t>(t) * M2 + i] = Q[i] - qnq[i];
      if (!diffuse) {
        const Vec pn = mul(Ps.data(), N0.data(), m, m, m);
        const Vec pnq = mul(pn.data(), Q.data(), m, m, m);
        for (size_t i = 0; i < M2; ++i) covAlphaEta[i] = Q[i] - pnq[i];
      }
    }

    // Signal disturbances: e = y - d - Z alpha where observed; the others
    // through their covariance with the observed ones.
    const std::vector<int32_t> o = [&] {
      std::vector<int32_t> obs;
      for (int32_t i = 0; i < p; ++i)
        if (std::isfinite(f.v[static_cast<size_t>(t) * p + i])) obs.push_back(i);
      return obs;
    }();
    const int32_t q = static_cast<int32_t>(o.size());
    const double* Z = s.ZAt(t);
    const double* H = s.HAt(t);
    Vec epsO(static_cast<size_t>(q)), varO(sq(q)), crossO(static_cast<size_t>(q) * m, NA);
    {
      Vec zo(static_cast<size_t>(q) * m);
      for (int32_t i = 0; i < q; ++i)
        for (int32_t j = 0; j < m; ++j) zo[static_cast<size_t>(i * m + j)] = Z[o[static_cast<size_t>(i)] * m + j];
      const Vec za = mul(zo.data(), alpha.data(), q, m, 1);
      for (int32_t i = 0; i < q; ++i) {
        const int32_t r = o[static_cast<size_t>(i)];
        epsO[static_cast<size_t>(i)] = s.yAt(t)[r] - s.dAt(t)[r] - za[static_cast<size_t>(i)];
      }
      const Vec zt = transposed(zo.data(), q, m);
      const Vec zv = mul(zo.data(), V.data(), q, m, m);
      varO = mul(zv.data(), zt.data(), q, m, q);
      if (t > 0 && !diffuse) {
        crossO = mul(zo.data(), covAlphaEta.data(), q, m, m);
        for (double& x : crossO) x = -x;
      }
    }
    // B = H_MO H_OO^-1 for the missing signals.
    std::vector<int32_t> missing;
    for (int32_t i = 0; i < p; ++i)
      if (std::find(o.begin(), o.end(), i) == o.end()) missing.push_back(i);
    Vec hoo(sq(q));
    for (int32_t i = 0; i < q; ++i)
      for (int32_t j = 0; j < q; ++j) hoo[static_cast<size_t>(i * q + j)] = H[o[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)]];
    const int32_t mm = static_cast<int32_t>(missing.size());
    Vec hmo(static_cast<size_t>(mm) * q);
    bool linked = false;
    for (int32_t i = 0; i < mm; ++i)
      for (int32_t j = 0; j < q; ++j) {
        hmo[static_cast<size_t>(i * q + j)] = H[missing[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)]];
        if (hmo[static_cast<size_t>(i * q + j)] != 0.0) linked = true;
      }
    Vec b(static_cast<size_t>(mm) * q, 0.0);
    bool bOk = true;
    if (linked) {
      Vec hinv = hoo;
      bOk = invertSymmetric(hinv, q);
      if (bOk) b = mul(hmo.data(), hinv.data(), mm, q, q);
    }
    double* epsT = out.eps.data() + static_cast<size_t>(t) * p;
    double* varT = out.epsVar.data() + static_cast<size_t>(t) * P2;
    double* crossT = out.cross.data() + static_cast<size_t>(t) * p * m;
    for (int32_t i = 0; i < q; ++i) {
      const int32_t r = o[static_cast<size_t>(i)];
      epsT[r] = epsO[static_cast<size_t>(i)];
      for (int32_t j = 0; j < q; ++j) varT[r * p + o[static_cast<size_t>(j)]] = varO[static_cast<size_t>(i * q + j)];
      for (int32_t j = 0; j < m; ++j) crossT[r * m + j] = crossO[static_cast<size_t>(i * m + j)];
    }
    if (bOk) {
      const Vec bEps = mul(b.data(), epsO.data(), mm, q, 1);
      const Vec bVar = mul(b.data(), varO.data(), mm, q, q);
      const Vec bt = transposed(b.data(), mm, q);
      const Vec bVarB = mul(bVar.data(), bt.data(), mm, q, mm);
      const Vec hom = transposed(hmo.data(), mm, q);
      const Vec bHom = mul(b.data(), hom.data(), mm, q, mm);
      const Vec bCross = mul(b.data(), crossO.data(), mm, q, m);
      for (int32_t i = 0; i < mm; ++i) {
        const int32_t r = missing[static_cast<size_t>(i)];
        epsT[r] = bEps[static_cast<size_t>(i)];
        for (int32_t j = 0; j < mm; ++j)
          varT[r * p + missing[static_cast<size_t>(j)]] =
              H[r * p + missing[static_cast<size_t>(j)]] - bHom[static_cast<size_t>(i * mm + j)] + bVarB[static_cast<size_t>(i * mm + j)];
        for (int32_t j = 0; j < q; ++j) {
          varT[r * p + o[static_cast<size_t>(j)]] = bVar[static_cast<size_t>(i * q + j)];
          varT[o[static_cast<size_t>(j)] * p + r] = bVar[static_cast<size_t>(i * q + j)];
        }
        for (int32_t j = 0; j < m; ++j) crossT[r * m + j] = t > 0 && !diffuse ? bCross[static_cast<size_t>(i * m + j)] : NA;
      }
    }

    // The smoothing errors e_t = F^-1 (v - Z P r) and D_t over the observed
    // signals of a period without a diffuse part.
    if (!diffuse && q > 0) {
      Vec finv(sq(q));
      bool ok = true;
      for (int32_t i = 0; i < q; ++i)
        for (int32_t j = 0; j < q; ++j) {
          finv[static_cast<size_t>(i * q + j)] = f.Finv[static_cast<size_t>(t) * P2 + static_cast<size_t>(o[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)])];
          ok = ok && std::isfinite(finv[static_cast<size_t>(i * q + j)]);
        }
      if (ok) {
        Vec zo(static_cast<size_t>(q) * m);
        for (int32_t i = 0; i < q; ++i)
          for (int32_t j = 0; j < m; ++j) zo[static_cast<size_t>(i * m + j)] = Z[o[static_cast<size_t>(i)] * m + j];
        const Vec zp = mul(zo.data(), Ps.data(), q, m, m);
        const Vec zpr = mul(zp.data(), rAfter.data(), q, m, 1);
        Vec u(static_cast<size_t>(q));
        for (int32_t i = 0; i < q; ++i) u[static_cast<size_t>(i)] = f.v[static_cast<size_t>(t) * p + o[static_cast<size_t>(i)]] - zpr[static_cast<size_t>(i)];
        const Vec e = mul(finv.data(), u.data(), q, q, 1);
        const Vec zpt = transposed(zp.data(), q, m);
        const Vec x1 = mul(zp.data(), nAfter.data(), q, m, m);
        const Vec x2 = mul(x1.data(), zpt.data(), q, m, q);
        const Vec x3 = mul(finv.data(), x2.data(), q, q, q);
        Vec dm = mul(x3.data(), finv.data(), q, q, q);
        for (size_t i = 0; i < dm.size(); ++i) dm[i] += finv[i];
        for (int32_t i = 0; i < q; ++i) {
          out.e[static_cast<size_t>(t) * p + o[static_cast<size_t>(i)]] = e[static_cast<size_t>(i)];
          for (int32_t j = 0; j < q; ++j)
            out.D[static_cast<size_t>(t) * P2 + static_cast<size_t>(o[static_cast<size_t>(i)] * p + o[static_cast<size_t>(j)])] = dm[static_cast<size_t>(i * q + j)];
        }
      }
    }

    nextR = r0;
    nextN = N0;
    // Back through the transition into t.
    if (t > 0) {
      const Vec T(s.TAt(t), s.TAt(t) + M2);
      const Vec Tt = transposed(T.data(), m, m);
      r0 = mul(Tt.data(), r0.data(), m, m, 1);
      r1 = mul(Tt.data(), r1.data(), m, m, 1);
      N0 = sandwich(T, N0, T, m);
      N1 = sandwich(T, N1, T, m);
      N2 = sandwich(T, N2, T, m);
    }
  }
}

}  // namespace tamrix
