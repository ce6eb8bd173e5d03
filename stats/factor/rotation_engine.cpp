/*
 * Rotates a loading matrix A towards simple structure by minimising a criterion with projected
 * gradient steps. One complete attempt weights the rows of A in place, rotates, takes the weights
 * off again and settles the signs of the factors. Orthogonal and oblique rotation share one
 * iteration; they differ in how a trial matrix is brought back to a valid T and how the gradient
 * is projected. L follows from A and T, as A T or as A inv(T)', so L and T must change together.
 * Failures are reported through the thread error, which callers need to check.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "kernels/blas/lapack.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/random/random_generator.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_rotation.h"

namespace tamrix {
namespace {

inline size_t cell(int32_t i, int32_t j, int32_t rows) {
  return static_cast<size_t>(i) + static_cast<size_t>(j) * rows;
}

// C = op(A) op(B) for small dense blocks; A is ar x ac as stored.
RotationMatrix multiply(const RotationMatrix& a, int32_t ar, int32_t ac, bool ta, const RotationMatrix& b,
                        int32_t br, int32_t bc, bool tb) {
  // The inner size is taken from A alone, so op(B) must have that many rows.
  const int32_t rows = ta ? ac : ar, inner = ta ? ar : ac, cols = tb ? br : bc;
  RotationMatrix c(static_cast<size_t>(rows) * cols, 0.0);
  multiplyDense(c.data(), a.data(), ta, b.data(), tb, rows, inner, cols);
  return c;
}

double frobenius(const RotationMatrix& x) {
  double s = 0.0;
  for (const double v : x) s += v * v;
  return std::sqrt(s);
}

void failMatrix(int32_t code) { threadErrorSet(code); }

// The orthogonal polar factor U V' of the square x, in place.
bool polarFactor(RotationMatrix& x, int32_t m) {
  RotationMatrix u(static_cast<size_t>(m) * m), vt(static_cast<size_t>(m) * m);
  std::vector<double> s(static_cast<size_t>(m));
  std::vector<double> work(static_cast<size_t>(std::max(5 * m, 1) + 3 * m + m));
  // dgesvd destroys its input. Working on a copy leaves x as it was if the decomposition fails.
  RotationMatrix copy(x);
  if (lapack::dgesvd('S', 'S', m, m, copy.data(), m, s.data(), u.data(), m, vt.data(), m, work.data(),
                     static_cast<int32_t>(work.size())) != 0) {
    failMatrix(errorcode::kNearSingular);
    return false;
  }
  // Dropping the singular values leaves the orthogonal matrix nearest to x; diag(2, 0.5), for
  // example, becomes the identity.
  x = multiply(u, m, m, false, vt, m, m, false);
  return true;
}

// The inverse of the square x through the engine's LU inverse.
bool inverse(const RotationMatrix& x, int32_t m, RotationMatrix& out) {
  // The inverse is taken in out, so x survives for callers that go on using T.
  out = x;
  if (!invertSquare(out.data(), m)) {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring("in factor rotation"));
    return false;
  }
  return true;
}

// The old lengths can be handed back because callers must rescale the matching columns of L. A
// column (3, 4) has length 5 and becomes (0.6, 0.8).
void normaliseColumns(RotationMatrix& x, int32_t rows, int32_t cols, std::vector<double>* lengths = nullptr) {
  if (lengths != nullptr) lengths->assign(static_cast<size_t>(cols), 0.0);
  for (int32_t j = 0; j < cols; ++j) {
    double s = 0.0;
    for (int32_t i = 0; i < rows; ++i) s += x[cell(i, j, rows)] * x[cell(i, j, rows)];
    const double n = std::sqrt(s);
    if (lengths != nullptr) (*lengths)[static_cast<size_t>(j)] = n;
    for (int32_t i = 0; i < rows; ++i) x[cell(i, j, rows)] /= n;
  }
}

double rotationColumnSum(const RotationMatrix& x, int32_t rows, int32_t j) {
  double s = 0.0;
  for (int32_t i = 0; i < rows; ++i) s += x[cell(i, j, rows)];
  return s;
}

// Both rotations call this after the first evaluation has succeeded, so a start that fails is not
// announced.
void announce(bool oblique) {
  const char* text = oblique ? "Performing Oblique Rotation..." : "Performing Orthogonal Rotation...";
  if (displayUpdatesWanted()) ui::setStatusText(text, false);
  if (ProgramRun* run = activeProgramRun(); run != nullptr && run->hasMessageLog()) run->logMessage(vstring(text));
}

// The shared iteration: `candidate` forms X from T - alpha Gp (and L at it),
// `gradientT` the gradient with respect to T and its projection.
template <typename Candidate, typename Project>
double iterate(RotationMatrix& l, RotationMatrix& t, int32_t p, int32_t m, int32_t method,
               const std::vector<double>& parameters, double tolerance, int32_t maxIterations, RotationRunInfo& info,
               Candidate candidate, Project project, double f, RotationMatrix g) {
  info.initialObjective = f;
  // The step length carries over between iterations, so each search begins from the length the
  // last one settled on.
  double alpha = 1.0;
  RotationMatrix gp;
  double s = 0.0;
  bool haveGp = false;
  for (int32_t k = 0; k < maxIterations; ++k) {
    if (threadErrorPending()) break;
    // project reads T, and in the oblique case L, through references. G, T and L must therefore
    // belong to the same point here, which is why they are replaced together below.
    gp = project(g);
    haveGp = true;
    s = frobenius(gp);
    if (tolerance > s / std::abs(f)) break;
    int32_t unchanged = 0;
    bool tried = false;
    RotationMatrix x, lx, gx(static_cast<size_t>(p) * m, 0.0);
    double fx = NA;
    while (alpha > tolerance) {
      // Each trial starts again from T, because candidate has overwritten x with a valid
      // transformation.
      x = t;
      for (size_t e = 0; e < x.size(); ++e) x[e] -= alpha * gp[e];
      if (!candidate(x, lx)) return NA;
      fx = NA;
      evaluateRotationCriterion(fx, gx, lx, p, m, method, parameters);
      if (threadErrorPending()) return NA;
      tried = true;
      unchanged = fx == f ? unchanged + 1 : 0;
      // c compares the change in f with s^2 * alpha, the fall that the slope predicts, so a very
      // short step gives about -1. The parabola through the two values and the slope has its
      // minimum at alpha * 0.5 / (c + 1).
      const double c = (fx - f) / alpha / (s * s);
      // With c = -0.5 the step is kept, with c = 1 it is cut to a quarter. The branches join up:
      // the formula gives 2 at c = -0.75 and 0.01 at c = 49. A NaN c fails both tests and gets the
      // 0.01 cut, as do two trials in a row that leave f exactly unchanged.
      if (c < -0.75)
        alpha *= 2.0;
      else if (c < 49.0 && unchanged < 2)
        alpha *= 0.5 / (c + 1.0);
      else
        alpha *= 0.01;
      // A trial is taken once f falls by more than 0.3 of the prediction. By then alpha is already
      // set for the next search.
      if (c < -0.3) break;
    }
    // When alpha runs out, the last trial is dropped, and T, L and f stay at the last accepted
    // step. tried is false if alpha was already too small when the search began.
    if (!tried || alpha < tolerance) break;
    t = std::move(x);
    l = std::move(lx);
    f = fx;
    g = std::move(gx);
    info.iterations = k + 1;
  }
  // haveGp stays false if no gradient was ever projected, for example with maxIterations 0, and
  // there is then no ratio to report.
  info.convergence = haveGp ? frobenius(gp) / std::abs(f) : NA;
  return f;
}

}  // namespace

double rotateOrthogonal(RotationMatrix& l, RotationMatrix& t, const RotationMatrix& a, int32_t p, int32_t m,
                        int32_t method, const std::vector<double>& parameters, double tolerance, int32_t maxIterations,
                        RotationRunInfo& info) {
  if (threadErrorPending()) return NA;
  // The start is made orthogonal first because the projection below relies on T'T being the
  // identity.
  if (!polarFactor(t, m)) return NA;
  l = multiply(a, p, m, false, t, m, m, false);
  double f = NA;
  RotationMatrix g(static_cast<size_t>(p) * m, 0.0);
  evaluateRotationCriterion(f, g, l, p, m, method, parameters);
  if (threadErrorPending()) return NA;
  announce(false);
  auto candidate = [&](RotationMatrix& x, RotationMatrix& lx) {
    // A straight step leaves the set of orthogonal matrices, so the trial is pulled back before L
    // is formed from it.
    if (!polarFactor(x, m)) return false;
    lx = multiply(a, p, m, false, x, m, m, false);
    return true;
  };
  auto project = [&](const RotationMatrix& gl) {
    // Gp = Gq/2 - T (Gq'T)/2 with Gq = A'G.
    const RotationMatrix gq = multiply(a, p, m, true, gl, p, m, false);
    // Taking off T (Gq'T) leaves T'Gp skew-symmetric, so to first order a step along Gp keeps T
    // orthogonal.
    const RotationMatrix mm = multiply(gq, m, m, true, t, m, m, false);
    RotationMatrix tm = multiply(t, m, m, false, mm, m, m, false);
    RotationMatrix out(gq.size());
    for (size_t e = 0; e < out.size(); ++e) out[e] = 0.5 * gq[e] - 0.5 * tm[e];
    return out;
  };
  const double result = iterate(l, t, p, m, method, parameters, tolerance, maxIterations, info, candidate, project, f, g);
  // L is formed afresh so that it matches the T being returned, however the iteration ended.
  if (!threadErrorPending()) l = multiply(a, p, m, false, t, m, m, false);
  return result;
}

double rotateOblique(RotationMatrix& l, RotationMatrix& t, const RotationMatrix& a, int32_t p, int32_t m,
                     int32_t method, const std::vector<double>& parameters, double tolerance, int32_t maxIterations,
                     RotationRunInfo& info) {
  if (threadErrorPending()) return NA;
  // Unit columns give T'T, the factor correlations, a diagonal of 1.
  normaliseColumns(t, m, m);
  RotationMatrix ti;
  if (!inverse(t, m, ti)) return NA;
  l = multiply(a, p, m, false, ti, m, m, true);
  double f = NA;
  RotationMatrix g(static_cast<size_t>(p) * m, 0.0);
  evaluateRotationCriterion(f, g, l, p, m, method, parameters);
  if (threadErrorPending()) return NA;
  announce(true);
  RotationMatrix candidateInverse;
  auto candidate = [&](RotationMatrix& x, RotationMatrix& lx) {
    // Scaling must come before the inverse, because L has to belong to the scaled columns.
    normaliseColumns(x, m, m);
    if (!inverse(x, m, candidateInverse)) return false;
    lx = multiply(a, p, m, false, candidateInverse, m, m, true);
    return true;
  };
  auto project = [&](const RotationMatrix& gl) {
    // Gq = -Ti' G' L, then each column loses its part along T's column.
    RotationMatrix current;
    RotationMatrix gtl = multiply(gl, p, m, true, l, p, m, false);
    if (!inverse(t, m, current)) return RotationMatrix(static_cast<size_t>(m) * m, NA);
    RotationMatrix gq = multiply(current, m, m, true, gtl, m, m, false);
    for (double& v : gq) v = -v;
    for (int32_t j = 0; j < m; ++j) {
      double dot = 0.0;
      // Only the part at right angles to T's column is kept, since a change along it would be
      // undone by the scaling. For t = (1, 0) and gq = (3, 4), dot is 3 and (0, 4) remains.
      for (int32_t i = 0; i < m; ++i) dot += t[cell(i, j, m)] * gq[cell(i, j, m)];
      for (int32_t i = 0; i < m; ++i) gq[cell(i, j, m)] -= dot * t[cell(i, j, m)];
    }
    return gq;
  };
  const double result = iterate(l, t, p, m, method, parameters, tolerance, maxIterations, info, candidate, project, f, g);
  if (!threadErrorPending() && inverse(t, m, ti)) l = multiply(a, p, m, false, ti, m, m, true);
  return result;
}

double rotateHarrisKaiser(RotationMatrix& l, RotationMatrix& t, RotationMatrix& a, int32_t p, int32_t m, double power,
                          double preParameter, double tolerance, int32_t maxIterations, RotationRunInfo& info) {
  if (threadErrorPending()) return NA;
  std::vector<double> q(static_cast<size_t>(m));
  for (int32_t j = 0; j < m; ++j) {
    double s = 0.0;
    for (int32_t i = 0; i < p; ++i) s += a[cell(i, j, p)] * a[cell(i, j, p)];
    // A column of length d is divided by d^(1 - power) and so ends with length d^power. With d = 4
    // and power 0.5, q is 2 and the new length is 2; power 1 leaves A unchanged.
    q[static_cast<size_t>(j)] = std::pow(std::sqrt(s), 1.0 - power);
    for (int32_t i = 0; i < p; ++i) a[cell(i, j, p)] /= q[static_cast<size_t>(j)];
  }
  const double f =
      rotateOrthogonal(l, t, a, p, m, rotationmethod::kOrthomax, {preParameter}, tolerance, maxIterations, info);
  // This runs before the error check, so A gets its scale back even after a failed rotation. Row j
  // of T takes the same factor because the rotation was found for the scaled columns of A.
  for (int32_t j = 0; j < m; ++j) {
    for (int32_t i = 0; i < p; ++i) a[cell(i, j, p)] *= q[static_cast<size_t>(j)];
    for (int32_t k = 0; k < m; ++k) t[cell(j, k, m)] *= q[static_cast<size_t>(j)];
  }
  if (threadErrorPending()) return NA;
  std::vector<double> lengths;
  normaliseColumns(t, m, m, &lengths);
  // Dividing a column of T by its length multiplies that column of inv(T)' by it, so L = A inv(T)'
  // holds only if L is scaled as well.
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) l[cell(i, j, p)] *= lengths[static_cast<size_t>(j)];
  return f;
}

// Since L = A inv(T)', the X that best carries A to the target gives T = inv(X)'. The target comes
// back with its columns rescaled to suit the unit columns of T. If the fit or the inverse fails, T
// is not written.
void procrustesTransform(RotationMatrix& target, RotationMatrix& t, const RotationMatrix& a, int32_t p, int32_t m) {
  if (threadErrorPending()) return;
  // X solves A X = P in the least-squares sense (QR of A).
  RotationMatrix qr(a), rhs(target);
  std::vector<double> work(static_cast<size_t>(std::max(1, 2 * m + m)));
  const int32_t ldb = std::max(p, m);
  if (ldb != p) rhs.resize(static_cast<size_t>(ldb) * m, 0.0);
  if (lapack::dgels('N', p, m, m, qr.data(), p, rhs.data(), ldb, work.data(), static_cast<int32_t>(work.size())) != 0) {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring("in factor rotation"));
    return;
  }
  RotationMatrix x(static_cast<size_t>(m) * m);
  // dgels leaves the solution in the first m rows of each right-hand column.
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < m; ++i) x[cell(i, j, m)] = rhs[cell(i, j, ldb)];
  RotationMatrix xi;
  if (!inverse(x, m, xi)) return;
  t.assign(static_cast<size_t>(m) * m, 0.0);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < m; ++i) t[cell(i, j, m)] = xi[cell(j, i, m)];
  std::vector<double> lengths;
  normaliseColumns(t, m, m, &lengths);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) target[cell(i, j, p)] *= lengths[static_cast<size_t>(j)];
}

// L must already be rotated on entry. It is overwritten, first with the target and then with the
// rescaled target.
void promaxTransform(RotationMatrix& l, RotationMatrix& t, const RotationMatrix& a, int32_t p, int32_t m,
                     double power) {
  if (threadErrorPending()) return;
  for (int32_t i = 0; i < p; ++i) {
    double s = 0.0;
    for (int32_t j = 0; j < m; ++j) s += l[cell(i, j, p)] * l[cell(i, j, p)];
    const double n = std::sqrt(s);
    if (n > 0.0)
      for (int32_t j = 0; j < m; ++j) l[cell(i, j, p)] /= n;
  }
  // The power widens the gap between large and small loadings, and the sign is put back afterwards
  // so that even powers keep it. With power 3, 0.9 and 0.3 become 0.729 and 0.027, a ratio of 27
  // instead of 3.
  for (double& v : l) {
    const double x = std::abs(v);
    double y;
    if (power == 2.0)
      y = x * x;
    else if (power == 3.0)
      y = x * x * x;
    else if (power == 4.0)
      y = x * x * x * x;
    else
      y = std::pow(x, power);
    v = v < 0.0 ? -y : y;
  }
  for (int32_t j = 0; j < m; ++j) {
    // The largest entry of each column is brought to size 1; a column of zeros is left alone.
    double largest = 0.0;
    for (int32_t i = 0; i < p; ++i) largest = std::max(largest, std::abs(l[cell(i, j, p)]));
    if (largest > 0.0)
      for (int32_t i = 0; i < p; ++i) l[cell(i, j, p)] /= largest;
  }
  procrustesTransform(l, t, a, p, m);
}

void rotationRowWeights(std::vector<double>& weights, int32_t weighting, const RotationMatrix& a, int32_t p,
                        int32_t m) {
  // Weights of 1 are in place before any return. Otherwise a row (0.3, 0.4), of length 0.5, gets
  // weight 2.
  weights.assign(static_cast<size_t>(p), 1.0);
  if (threadErrorPending() || weighting == rowweight::kNone) return;
  for (int32_t i = 0; i < p; ++i) {
    double s = 0.0;
    for (int32_t j = 0; j < m; ++j) s += a[cell(i, j, p)] * a[cell(i, j, p)];
    // A row of zeros keeps the weight 1 and stays zero through the rotation.
    weights[static_cast<size_t>(i)] = s > 0.0 ? 1.0 / std::sqrt(s) : 1.0;
  }
  if (weighting != rowweight::kCuretonMulaik) return;
  RotationMatrix copy(a), u(static_cast<size_t>(p) * std::min(p, m)), vt(static_cast<size_t>(m) * m);
  const int32_t k = std::min(p, m);
  std::vector<double> s(static_cast<size_t>(std::max(k, 1)));
  std::vector<double> work(static_cast<size_t>(std::max({3 * k + std::max(p, m), 5 * k, 1})));
  if (lapack::dgesvd('S', 'S', p, m, copy.data(), p, s.data(), u.data(), p, vt.data(), std::max(k, 1), work.data(),
                     static_cast<int32_t>(work.size())) != 0) {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring("in factor rotation"));
    return;
  }
  // This is the cosine between a factor axis and the direction that loads equally on all m
  // factors.
  const double bound = 1.0 / std::sqrt(static_cast<double>(m));
  const double theta = std::acos(bound);
  for (int32_t i = 0; i < p; ++i) {
    // s[0] * u(i, 0) is the row's loading on the first principal component, and the weight divides
    // it by the row length, which makes it a cosine. Rounding can lift it above 1, where acos is
    // undefined, hence the min.
    const double cosine = std::min(1.0, std::abs(s[0] * u[cell(i, 0, p)] * weights[static_cast<size_t>(i)]));
    const double beta = cosine < bound ? std::numbers::pi / 2.0 : 0.0;
    // The angle is 0 where the cosine equals bound and pi/2 in size at a cosine of 0 or 1. With m
    // = 4, rows at cosine 0.5 therefore get the full weight, and it fades towards both ends.
    const double angle = (theta - std::acos(cosine)) * (std::numbers::pi / 2.0) / (theta - beta);
    // The added 0.001 keeps weights away from 0, because rotateOneStart divides by them later.
    const double c = std::cos(angle) * std::cos(angle) + 0.001;
    weights[static_cast<size_t>(i)] *= c;
  }
}

void randomStartTransform(RotationMatrix& t, int32_t m, bool oblique, RndGen& generator) {
  if (threadErrorPending()) return;
  t.assign(static_cast<size_t>(m) * m, 0.0);
  if (oblique) {
    for (double& v : t) v = generator.nextNormal();
    normaliseColumns(t, m, m);
    return;
  }
  for (double& v : t) v = generator.nextUniform();
  std::vector<double> tau(static_cast<size_t>(m)), work(static_cast<size_t>(std::max(m, 1)));
  // dgeqrf leaves the reflectors in t, and dorgqr expands them there into the orthogonal Q, using
  // the same tau. If the first call fails, the second is not made.
  if (lapack::dgeqrf(m, m, t.data(), m, tau.data(), work.data(), static_cast<int32_t>(work.size())) != 0 ||
      lapack::dorgqr(m, m, m, t.data(), m, tau.data(), work.data(), static_cast<int32_t>(work.size())) != 0)
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring("in factor rotation"));
}

// T is not passed in, so only the loadings are moved and change sign here.
void orderAndReflectFactors(RotationMatrix& l, int32_t p, int32_t m, bool descending) {
  std::vector<int32_t> order(static_cast<size_t>(m));
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> ss(static_cast<size_t>(m), 0.0);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) ss[static_cast<size_t>(j)] += l[cell(i, j, p)] * l[cell(i, j, p)];
  // Equal sums keep their order either way.
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t x, int32_t y) { return descending ? ss[x] > ss[y] : ss[x] < ss[y]; });
  // Columns are read from a copy, since writing in place could destroy one still to be moved. Sums
  // of squares (1, 3, 2) in descending order bring the old columns 1, 2, 0 to the front in that
  // order.
  const RotationMatrix old = l;
  for (int32_t j = 0; j < m; ++j) {
    const int32_t from = order[static_cast<size_t>(j)];
    const double sign = rotationColumnSum(old, p, from) < 0 ? -1.0 : 1.0;
    for (int32_t i = 0; i < p; ++i) l[cell(i, j, p)] = sign * old[cell(i, from, p)];
  }
}

double rotateOneStart(RotationMatrix& l, RotationMatrix& t, RotationMatrix& a, int32_t p, int32_t m, int32_t weighting,
                      bool oblique, int32_t method, const std::vector<double>& parameters, double tolerance,
                      int32_t maxIterations, RotationRunInfo& info) {
  if (threadErrorPending()) return NA;
  std::vector<double> weights;
  const bool weighted = weighting != rowweight::kNone;
  if (weighted) {
    rotationRowWeights(weights, weighting, a, p, m);
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < p; ++i) a[cell(i, j, p)] *= weights[static_cast<size_t>(i)];
  }
  auto param = [&](size_t i) { return i < parameters.size() ? parameters[i] : NA; };
  double f = NA;
  // Harris-Kaiser and Promax take their own path whatever oblique says. Both run an Orthomax
  // rotation with the second parameter and use the first as their power, so the f returned for
  // Promax is the Orthomax value.
  if (method == rotationmethod::kHarrisKaiser)
    f = rotateHarrisKaiser(l, t, a, p, m, param(0), param(1), tolerance, maxIterations, info);
  else if (method == rotationmethod::kPromax)
    f = rotateOrthogonal(l, t, a, p, m, rotationmethod::kOrthomax, {param(1)}, tolerance, maxIterations, info);
  else if (oblique)
    f = rotateOblique(l, t, a, p, m, method, parameters, tolerance, maxIterations, info);
  else
    f = rotateOrthogonal(l, t, a, p, m, method, parameters, tolerance, maxIterations, info);
  // Rotation mixes columns only, so row weights can be divided out of L afterwards. This comes
  // before the error check so that A is restored, up to rounding, on failure too. The size test
  // covers an L that was never filled.
  if (weighted) {
    for (int32_t j = 0; j < m; ++j)
      for (int32_t i = 0; i < p; ++i) {
        const double back = 1.0 / weights[static_cast<size_t>(i)];
        a[cell(i, j, p)] *= back;
        if (static_cast<size_t>(cell(i, j, p)) < l.size()) l[cell(i, j, p)] *= back;
      }
  }
  if (threadErrorPending()) return NA;
  // Promax works on A and L without row weights, so it has to follow the step above.
  if (method == rotationmethod::kPromax) {
    promaxTransform(l, t, a, p, m, param(0));
    // L leaves as the loadings that T implies, so that the reflection
    // below looks at the loadings rather than at the scaled target.
    RotationMatrix ti;
    if (threadErrorPending() || !inverse(t, m, ti)) return NA;
    l = multiply(a, p, m, false, ti, m, m, true);
  }
  // A target sets the signs itself, so its factors are not flipped. Negating the same column of L
  // and T keeps both L = A T and L = A inv(T)' true.
  if (method != rotationmethod::kTarget)
    for (int32_t j = 0; j < m; ++j)
      if (rotationColumnSum(l, p, j) < 0.0) {
        for (int32_t i = 0; i < p; ++i) l[cell(i, j, p)] = -l[cell(i, j, p)];
        for (int32_t i = 0; i < m; ++i) t[cell(i, j, m)] = -t[cell(i, j, m)];
      }
  return f;
}

}  // namespace tamrix
