/*
 * Computes the value and gradient of a factor rotation criterion at given loadings, as something
 * to be minimised. A dispatcher turns the method code and its parameters into one evaluator call,
 * and many methods differ only in the weights they give to a shared quartic form. Matrices have p
 * rows and m columns, stored column after column. The gradient is written by index, so the caller
 * must size it to p times m first. Nothing is kept between calls except the thread error, and one
 * already pending stops the dispatcher at entry.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "matrix/factorisations/dense_inverses.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/text/vstring.h"
#include "stats/factor/factor_rotation.h"

namespace tamrix {
namespace {

using rotationmethod::kBiquartimax;

// The cast comes before the product, so a large matrix does not overflow 32 bits. With 10 rows,
// element (2, 3) is at 2 + 3 * 10 = 32.
inline size_t idx(int32_t i, int32_t j, int32_t rows) { return static_cast<size_t>(i) + static_cast<size_t>(j) * rows; }

// x ln x with its limit 0 at 0: a loading of exactly zero must not make a
// criterion undefined.
inline double xlogx(double x) { return x > 0.0 ? x * std::log(x) : 0.0; }

double parameter(const std::vector<double>& parameters, size_t i) {
  return i < parameters.size() ? parameters[i] : NA;
}

// Every term is built from squared loadings: the squared total, squared row sums, squared column
// sums and fourth powers. The signs of the loadings therefore do not affect f.
void quartic(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m, double k0, double k1,
             double k2, double k3) {
  std::vector<double> r(static_cast<size_t>(p), 0.0), c(static_cast<size_t>(m), 0.0);
  double s = 0.0, q = 0.0;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) {
      const double x2 = l[idx(i, j, p)] * l[idx(i, j, p)];
      r[static_cast<size_t>(i)] += x2;
      c[static_cast<size_t>(j)] += x2;
      s += x2;
      q += x2 * x2;
    }
  double rr = 0.0, cc = 0.0;
  for (const double v : r) rr += v * v;
  for (const double v : c) cc += v * v;
  f = k0 * s * s + k1 * rr + k2 * cc + k3 * q;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) {
      const double x = l[idx(i, j, p)];
      // The derivative of s^2 in x is 2s * 2x = 4xs. The row and column terms follow the same
      // pattern, and x^4 gives 4x * x^2, hence the common factor 4x.
      g[idx(i, j, p)] = 4.0 * x * (k0 * s + k1 * r[static_cast<size_t>(i)] + k2 * c[static_cast<size_t>(j)] + k3 * x * x);
    }
}

// Row sums squared minus fourth powers leave the products of squared loadings across columns, and
// kappa shifts weight from these to the products down a column. At kappa 0 a row (1, 1) adds 4 - 2
// = 2, while a row (1, 0) adds 1 - 1 = 0.
void crawfordFerguson(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m, double kappa) {
  quartic(f, g, l, p, m, 0.0, 1.0 - kappa, kappa, -1.0);
}

void entropy(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m) {
  f = 0.0;
  for (size_t e = 0; e < static_cast<size_t>(p) * m; ++e) {
    const double x2 = l[e] * l[e];
    // Taking 0 here avoids log(0). The term and its gradient both carry the loading as a factor,
    // so they are 0 anyway.
    const double lg = x2 > 0.0 ? std::log(x2) : 0.0;
    f += -0.5 * x2 * lg;
    g[e] = -l[e] * (lg + 1.0);
  }
}

// q1 adds up the entropy of the squared loadings inside each column, and q2 is the entropy of the
// column totals. Two columns with equal totals give q2 = ln 2.
void entropyRatio(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m) {
  std::vector<double> c(static_cast<size_t>(m), 0.0);
  double s = 0.0;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) c[static_cast<size_t>(j)] += l[idx(i, j, p)] * l[idx(i, j, p)];
  for (const double v : c) s += v;
  double q1 = 0.0;
  RotationMatrix h(static_cast<size_t>(p) * m, 0.0);
  for (int32_t j = 0; j < m; ++j) {
    const double cj = c[static_cast<size_t>(j)];
    for (int32_t i = 0; i < p; ++i) {
      const double share = cj > 0.0 ? l[idx(i, j, p)] * l[idx(i, j, p)] / cj : 0.0;
      q1 -= xlogx(share);
      // A zero share has no term of its own; its loading is zero, so the
      // gradient there is zero whatever h holds.
      h[idx(i, j, p)] = share > 0.0 ? -(std::log(share) + 1.0) : 0.0;
    }
  }
  double q2 = 0.0, d = 0.0;
  std::vector<double> gj(static_cast<size_t>(m), 0.0);
  for (int32_t j = 0; j < m; ++j) {
    const double e = s > 0.0 ? c[static_cast<size_t>(j)] / s : 0.0;
    q2 -= xlogx(e);
    gj[static_cast<size_t>(j)] = e > 0.0 ? -(std::log(e) + 1.0) : 0.0;
    // D is the mean of the g_j weighted by column share. It enters the gradient because changing
    // one loading also changes the total S.
    d += e * gj[static_cast<size_t>(j)];
  }
  f = std::log(q1 / q2);
  for (int32_t j = 0; j < m; ++j) {
    const double cj = c[static_cast<size_t>(j)];
    double weighted = 0.0;
    for (int32_t i = 0; i < p; ++i) weighted += l[idx(i, j, p)] * l[idx(i, j, p)] * h[idx(i, j, p)];
    // dQ2/d(lambda^2) is (g_j - D) / S for every element of column j.
    const double g2 = (gj[static_cast<size_t>(j)] - d) / (s * q2);
    for (int32_t i = 0; i < p; ++i) {
      // One squared loading changes cj and with it every share in the column, which the weighted
      // term accounts for.
      const double g1 = cj > 0.0 ? h[idx(i, j, p)] / cj - weighted / (cj * cj) : 0.0;
      g[idx(i, j, p)] = 2.0 * l[idx(i, j, p)] * (g1 / q1 - g2);
    }
  }
}

// Each row adds the geometric mean of its x^2 + eps, so a single loading near zero makes the row's
// term small. With m = 2 and eps = 0.01, the row (1, 0) gives sqrt(1.01 * 0.01), about 0.1005.
void geomin(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m, double eps) {
  f = 0.0;
  for (int32_t i = 0; i < p; ++i) {
    double sum = 0.0;
    // A positive eps keeps the log finite at a zero loading.
    for (int32_t j = 0; j < m; ++j) sum += std::log(l[idx(i, j, p)] * l[idx(i, j, p)] + eps);
    const double u = std::exp(sum / m);
    f += u;
    for (int32_t j = 0; j < m; ++j) {
      const double x = l[idx(i, j, p)];
      g[idx(i, j, p)] = (2.0 / m) * x * u / (x * x + eps);
    }
  }
}

// q0, q1 and q2 are entropies of the squared loadings as shares of their total, over cells, rows
// and columns. q1 + q2 - q0 is the mutual information of row and column, so f falls as a row
// points more sharply to its column.
void infomax(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m) {
  std::vector<double> r(static_cast<size_t>(p), 0.0), c(static_cast<size_t>(m), 0.0);
  double s = 0.0;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) {
      const double x2 = l[idx(i, j, p)] * l[idx(i, j, p)];
      r[static_cast<size_t>(i)] += x2;
      c[static_cast<size_t>(j)] += x2;
      s += x2;
    }
  double q0 = 0.0, q1 = 0.0, q2 = 0.0, alpha0 = 0.0, alpha1 = 0.0, alpha2 = 0.0;
  RotationMatrix hh(static_cast<size_t>(p) * m);
  for (size_t e = 0; e < hh.size(); ++e) {
    const double x2 = l[e] * l[e];
    const double share = x2 / s;
    q0 -= xlogx(share);
    hh[e] = -((share > 0.0 ? std::log(share) : 0.0) + 1.0);
    alpha0 += x2 * hh[e];
  }
  // The alphas carry the part of the derivative that comes through the total s, which every share
  // is divided by.
  alpha0 /= s * s;
  std::vector<double> h1(static_cast<size_t>(p)), h2(static_cast<size_t>(m));
  for (int32_t i = 0; i < p; ++i) {
    const double a = r[static_cast<size_t>(i)] / s;
    q1 -= xlogx(a);
    h1[static_cast<size_t>(i)] = a > 0.0 ? -(std::log(a) + 1.0) : 0.0;
    alpha1 += r[static_cast<size_t>(i)] * h1[static_cast<size_t>(i)];
  }
  alpha1 /= s * s;
  for (int32_t j = 0; j < m; ++j) {
    const double b = c[static_cast<size_t>(j)] / s;
    q2 -= xlogx(b);
    h2[static_cast<size_t>(j)] = b > 0.0 ? -(std::log(b) + 1.0) : 0.0;
    alpha2 += c[static_cast<size_t>(j)] * h2[static_cast<size_t>(j)];
  }
  alpha2 /= s * s;
  f = q0 - std::log(static_cast<double>(m)) - q1 - q2;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) {
      const size_t e = idx(i, j, p);
      const double g0 = hh[e] / s - alpha0;
      const double g1 = h1[static_cast<size_t>(i)] / s - alpha1;
      const double g2 = h2[static_cast<size_t>(j)] / s - alpha2;
      g[e] = 2.0 * l[e] * (g0 - g1 - g2);
    }
}

// f is -ln(q / s^2), so it falls as the fourth powers concentrate in few loadings. The scale of L
// cancels: doubling L multiplies s by 4 and q by 16, and 2 ln 4 - ln 16 = 0.
void oblimax(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m) {
  double s = 0.0, q = 0.0;
  for (size_t e = 0; e < static_cast<size_t>(p) * m; ++e) {
    const double x2 = l[e] * l[e];
    s += x2;
    q += x2 * x2;
  }
  f = 2.0 * std::log(s) - std::log(q);
  for (size_t e = 0; e < static_cast<size_t>(p) * m; ++e) g[e] = 4.0 * (l[e] / s - l[e] * l[e] * l[e] / q);
}

void patternSimplicity(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m) {
  // M = (L^2)'(L^2), and W = M^-1 - D^-1 with D its diagonal.
  std::vector<double> w(static_cast<size_t>(m) * m);
  std::vector<double> diag(static_cast<size_t>(m));
  for (int32_t j = 0; j < m; ++j)
    for (int32_t k = j; k < m; ++k) {
      double sum = 0.0;
      for (int32_t i = 0; i < p; ++i) {
        const double a = l[idx(i, j, p)], b = l[idx(i, k, p)];
        sum += a * a * b * b;
      }
      w[idx(k, j, m)] = w[idx(j, k, m)] = sum;
      if (k == j) diag[static_cast<size_t>(j)] = sum;
    }
  // The factor supplies the determinant and the inverse supplies the gradient. Both are formed in
  // place, so each needs its own copy of M.
  std::vector<double> factor = w;
  if (!choleskyLower(factor.data(), m) || !invertPositiveDefinite(w.data(), m)) {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring("in Bentler simplicity evaluation procedure"));
    f = NA;
    std::fill(g.begin(), g.end(), NA);
    return;
  }
  double logDet = 0.0;
  for (int32_t j = 0; j < m; ++j) logDet += 2.0 * std::log(factor[idx(j, j, m)]);
  double logDiag = 0.0;
  for (const double v : diag) logDiag += std::log(v);
  // This is ln(det D / det M), which is 0 when M is diagonal, that is, when no row loads on two
  // columns, and positive otherwise.
  f = logDiag - logDet;
  for (int32_t j = 0; j < m; ++j) w[idx(j, j, m)] -= 1.0 / diag[static_cast<size_t>(j)];
  for (int32_t i = 0; i < p; ++i)
    for (int32_t j = 0; j < m; ++j) {
      double sum = 0.0;
      for (int32_t k = 0; k < m; ++k) sum += l[idx(i, k, p)] * l[idx(i, k, p)] * w[idx(k, j, m)];
      g[idx(i, j, p)] = -4.0 * l[idx(i, j, p)] * sum;
    }
}

void simplimax(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m, double fraction) {
  const size_t n = static_cast<size_t>(p) * m;
  // With p = 10, m = 3 and fraction 0.5 this gives floor(9 * 0.5 * 3) = 13 of the 30 loadings.
  const double count = std::floor((p - 1) * fraction * m);
  f = 0.0;
  std::fill(g.begin(), g.end(), 0.0);
  // The negated test also catches a NaN count, which must not reach the cast to size_t. f and g
  // stay 0 in that case.
  if (!(count >= 1.0)) return;
  const size_t k = std::min(n, static_cast<size_t>(count));
  std::vector<double> squares(n);
  for (size_t e = 0; e < n; ++e) squares[e] = l[e] * l[e];
  std::vector<double> sorted(squares);
  // This puts the k-th smallest square at position k - 1 without a full sort. It reorders its
  // input, so squares stays apart to keep matching L.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k - 1), sorted.end());
  const double tau = sorted[k - 1];
  for (size_t e = 0; e < n; ++e)
    if (squares[e] <= tau) {
      f += 0.5 * squares[e];
      g[e] = l[e];
    }
}

void tandem(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m, bool second) {
  // A1 = L L', A2 = A1 o A1, B = L^2 (L^2)'.
  std::vector<double> a1(static_cast<size_t>(p) * p), b(static_cast<size_t>(p) * p);
  for (int32_t i = 0; i < p; ++i)
    for (int32_t k = 0; k < p; ++k) {
      double s1 = 0.0, s2 = 0.0;
      for (int32_t j = 0; j < m; ++j) {
        const double x = l[idx(i, j, p)], y = l[idx(k, j, p)];
        s1 += x * y;
        s2 += x * x * y * y;
      }
      a1[idx(i, k, p)] = s1;
      b[idx(i, k, p)] = s2;
    }
  f = 0.0;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) {
      // (W L^2)_ij with W = A2 (Tandem I) or 1 - A2 (Tandem II).
      double wl = 0.0, cross = 0.0;
      for (int32_t k = 0; k < p; ++k) {
        const double a2 = a1[idx(i, k, p)] * a1[idx(i, k, p)];
        const double w = second ? 1.0 - a2 : a2;
        wl += w * l[idx(k, j, p)] * l[idx(k, j, p)];
        cross += a1[idx(i, k, p)] * b[idx(i, k, p)] * l[idx(k, j, p)];
      }
      const double x = l[idx(i, j, p)];
      if (second) {
        f += x * x * wl;
        g[idx(i, j, p)] = 4.0 * (x * wl - cross);
      } else {
        f -= x * x * wl;
        g[idx(i, j, p)] = -4.0 * (x * wl + cross);
      }
    }
}

void target(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m,
            const std::vector<double>& b) {
  const size_t n = static_cast<size_t>(p) * m;
  if (std::all_of(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(n), [](double x) { return isNA(x); })) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  f = 0.0;
  for (size_t e = 0; e < n; ++e) {
    // A target shorter than p * m reads as NA past its end, and an NA entry leaves its loading
    // free, with no penalty and gradient 0. A loading of 0.3 with target 0 adds 0.09 and gets
    // gradient 0.6.
    const double be = e < b.size() ? b[e] : NA;
    const double d = isNA(be) ? 0.0 : l[e] - be;
    f += d * d;
    g[e] = 2.0 * d;
  }
}

}  // namespace

void evaluateRotationCriterion(double& f, RotationMatrix& g, const RotationMatrix& l, int32_t p, int32_t m,
                               int32_t method, const std::vector<double>& parameters) {
  // f and g are left untouched here, so a caller must look at the thread error before using them.
  if (threadErrorPending()) return;
  namespace rm = rotationmethod;
  const double dp = p, dm = m;
  switch (method) {
    // For p = 10 and m = 3 the kappa values are 1/20 here, 3/20 for Equamax, 1/10 for Varimax and
    // 2/11 for Parsimax.
    case kBiquartimax: crawfordFerguson(f, g, l, p, m, 1.0 / (2.0 * dp)); break;
    case rm::kCrawfordFerguson: crawfordFerguson(f, g, l, p, m, parameter(parameters, 0)); break;
    case rm::kEntropy: entropy(f, g, l, p, m); break;
    case rm::kEntropyRatio: entropyRatio(f, g, l, p, m); break;
    case rm::kEquamax: crawfordFerguson(f, g, l, p, m, dm / (2.0 * dp)); break;
    case rm::kParsimony: crawfordFerguson(f, g, l, p, m, 1.0); break;
    case rm::kGeneralizedCF:
      quartic(f, g, l, p, m, parameter(parameters, 0), parameter(parameters, 1), parameter(parameters, 2),
              parameter(parameters, 3));
      break;
    case rm::kGeomin: geomin(f, g, l, p, m, parameter(parameters, 0)); break;
    case rm::kInfomax: infomax(f, g, l, p, m); break;
    case rm::kOblimin: {
      const double gamma = parameter(parameters, 0);
      // These weights expand to p (sum r^2 - q) - gamma (s^2 - sum c^2): products within rows,
      // less gamma times the products of different column sums.
      quartic(f, g, l, p, m, -gamma, dp, gamma, -dp);
      break;
    }
    case rm::kOblimax: oblimax(f, g, l, p, m); break;
    // Dividing by p makes a parameter of 1 equal to Varimax and 0 equal to Quartimax.
    case rm::kOrthomax: crawfordFerguson(f, g, l, p, m, parameter(parameters, 0) / dp); break;
    case rm::kParsimax: crawfordFerguson(f, g, l, p, m, (dm - 1.0) / (dp + dm - 2.0)); break;
    case rm::kPatternSimplicity: patternSimplicity(f, g, l, p, m); break;
    case rm::kQuartimax: crawfordFerguson(f, g, l, p, m, 0.0); break;
    case rm::kSimplimax: simplimax(f, g, l, p, m, parameter(parameters, 0)); break;
    case rm::kTandemI: tandem(f, g, l, p, m, false); break;
    case rm::kTandemII: tandem(f, g, l, p, m, true); break;
    case rm::kTarget: target(f, g, l, p, m, parameters); break;
    case rm::kVarimax: crawfordFerguson(f, g, l, p, m, 1.0 / dp); break;
    // A code without a case leaves f and g as they came in.
    default: break;
  }
}

}  // namespace tamrix
