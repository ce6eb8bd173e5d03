/*
 * Tests the choice of a trust-region step from a triangular factor by working out the same
 * quantities densely in TrustProblem. TrustProblem owns the arrays that DoglegStep is given views
 * of, so it has to stay alive as long as the solver, and a changed qtf reaches the step only after
 * reset. takeStep collects the outputs of one call, and expectConsistent compares them with the
 * linear model no matter which kind of step was chosen. The last test covers the packed triangle
 * products on their own.
 */
#include "matrix/decompositions/dogleg_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

using testing::Packed;

// A factor L (R = L'), Q'f and scales, with the linear model's quantities
// computed densely here.
struct TrustProblem {
  int32_t n;
  Packed l;
  std::vector<double> qtf;
  std::vector<double> d;
  // The constructor sets full rank. A test that zeroes a trailing diagonal entry must lower this
  // by hand, because gaussNewton divides by the diagonal entries below rank.
  int32_t rank;

  TrustProblem(int32_t order, uint32_t seed) : n(order), l(order), qtf(order), d(order), rank(order) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int32_t j = 0; j < n; ++j) {
      // Diagonal entries lie between 1 and 2 and the others between -1 and 1, so R is nonsingular
      // and back substitution never divides by anything below 1.
      for (int32_t i = j; i < n; ++i) l.at(i, j) = i == j ? 1.0 + std::fabs(value(rng)) : value(rng);
    }
    for (int32_t i = 0; i < n; ++i) {
      qtf[static_cast<size_t>(i)] = 2.0 * value(rng);
      // Scales lie between 0.5 and 1.5, so the divisions by d in cauchy are well defined.
      d[static_cast<size_t>(i)] = 0.5 + std::fabs(value(rng));
    }
  }
  DblVector qtfView() { return DblVector::overData(qtf.data(), n); }
  DblVector dView() { return DblVector::overData(d.data(), n); }
  // R is stored only through its transpose, hence the swapped indices: r(1, 3) reads l(3, 1),
  // while r(3, 1) lies below the diagonal and is 0.
  double r(int32_t i, int32_t j) const { return i <= j ? l.at(j, i) : 0.0; }
  std::vector<double> rTimes(const std::vector<double>& p) const {
    std::vector<double> y(static_cast<size_t>(n), 0.0);
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = 0; j < n; ++j) y[static_cast<size_t>(i)] += r(i, j) * p[static_cast<size_t>(j)];
    }
    return y;
  }
  // |Dp|, the length in which the trust radius is measured.
  double scaledLength(const std::vector<double>& p) const {
    double s = 0.0;
    for (int32_t i = 0; i < n; ++i) s += std::pow(d[static_cast<size_t>(i)] * p[static_cast<size_t>(i)], 2);
    return std::sqrt(s);
  }
  // R p = -qtf over the leading rank block, the rest 0, by back substitution.
  std::vector<double> gaussNewton() const {
    std::vector<double> p(static_cast<size_t>(n), 0.0);
    // Row i needs the entries of p after it, so the loop runs upwards from the last independent
    // row. Entries from rank on keep their initial 0.
    for (int32_t i = rank - 1; i >= 0; --i) {
      double s = -qtf[static_cast<size_t>(i)];
      for (int32_t j = i + 1; j < rank; ++j) s -= r(i, j) * p[static_cast<size_t>(j)];
      p[static_cast<size_t>(i)] = s / r(i, i);
    }
    return p;
  }
  // The Cauchy point: -alpha D^-2 g with g = R'qtf.
  std::vector<double> cauchy(double& kappa) const {
    std::vector<double> v(static_cast<size_t>(n), 0.0);
    double gamma2 = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      double g = 0.0;
      for (int32_t i = 0; i < n; ++i) g += r(i, j) * qtf[static_cast<size_t>(i)];
      const double dj = d[static_cast<size_t>(j)];
      v[static_cast<size_t>(j)] = g / (dj * dj);
      // gamma2 becomes |D^-1 g|^2, which also equals qtf'Rv for v = D^-2 g.
      gamma2 += (g / dj) * (g / dj);
    }
    const std::vector<double> w = rTimes(v);
    double w2 = 0.0;
    for (double x : w) w2 += x * x;
    // Along p = -alpha v the model is |qtf|^2 - 2 alpha gamma2 + alpha^2 w2, which is smallest at
    // this ratio. With n = 1, R = 2, qtf = 3 and d = 1: g = v = 6, gamma2 = 36, w2 = 144, alpha =
    // 0.25 and the step is -1.5. The gradient must not be zero, or this becomes 0 / 0.
    const double alpha = gamma2 / w2;
    for (double& x : v) x *= -alpha;
    // The scaled length of the Cauchy step, since |D alpha D^-2 g| = alpha |D^-1 g|. In the
    // one-variable example it is 0.25 * 6 = 1.5.
    kappa = alpha * std::sqrt(gamma2);
    return v;
  }
};

struct StepResult {
  std::vector<double> p;
  std::vector<double> residual;
  double length = 0.0;
  double slope = 0.0;
  double predicted = 0.0;
  // True when the full Gauss-Newton step fits inside the radius, false when the radius cut the
  // step short.
  bool whole = false;
};

StepResult takeStep(DoglegStep& dogleg, int32_t n, double delta) {
  StepResult s;
  // The vectors get their size before the views are made, because the views point into their
  // storage and a later resize could move it. The step then writes straight into s.
  s.p.assign(static_cast<size_t>(n), 0.0);
  s.residual.assign(static_cast<size_t>(n), 0.0);
  DblVector p = DblVector::overData(s.p.data(), n);
  DblVector residual = DblVector::overData(s.residual.data(), n);
  s.whole = dogleg.step(p, s.length, s.slope, s.predicted, delta, &residual);
  return s;
}

// The step's reports against the linear model: |Dp|, 2 qtf'Rp,
// |qtf|^2 - |qtf + Rp|^2 and qtf + Rp.
void expectConsistent(const TrustProblem& tp, const StepResult& s) {
  const std::vector<double> rp = tp.rTimes(s.p);
  double slope = 0.0;
  double before = 0.0;
  double after = 0.0;
  for (int32_t i = 0; i < tp.n; ++i) {
    const double q = tp.qtf[static_cast<size_t>(i)];
    const double e = q + rp[static_cast<size_t>(i)];
    // For R = 2, qtf = 3 and p = -1, Rp is -2 and e is 1. That gives slope = 2 * 3 * -2 = -12 and
    // a predicted reduction of 9 - 1 = 8.
    slope += 2.0 * q * rp[static_cast<size_t>(i)];
    before += q * q;
    after += e * e;
    EXPECT_NEAR(s.residual[static_cast<size_t>(i)], e, 1e-12) << i;
  }
  EXPECT_NEAR(s.length, tp.scaledLength(s.p), 1e-12);
  EXPECT_NEAR(s.slope, slope, 1e-11);
  EXPECT_NEAR(s.predicted, before - after, 1e-11);
}

TEST(DoglegStep, EachRadiusGivesItsStep) {
  TrustProblem tp(5, 3);
  DoglegStep dogleg(tp.l.view(), tp.qtfView(), tp.dView(), tp.rank);
  const std::vector<double> gaussNewton = tp.gaussNewton();
  const double nu = tp.scaledLength(gaussNewton);
  double kappa = 0.0;
  const std::vector<double> cauchy = tp.cauchy(kappa);
  // The radii below are placed relative to kappa and nu, so the Cauchy point has to be strictly
  // closer than the Gauss-Newton point for the three ranges to exist.
  ASSERT_LT(kappa, nu);
  {
    SCOPED_TRACE("radius beyond the Gauss-Newton step");
    const StepResult s = takeStep(dogleg, 5, 2.0 * nu);
    EXPECT_TRUE(s.whole);
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_NEAR(s.p[static_cast<size_t>(i)], gaussNewton[static_cast<size_t>(i)], 1e-12);
    expectConsistent(tp, s);
  }
  for (const double fraction : {0.5, 1.0}) {
    SCOPED_TRACE(::testing::Message() << "Cauchy step times " << fraction);
    // Up to kappa the step keeps the Cauchy direction and is only shortened to the radius, so half
    // the radius gives half the Cauchy step.
    const StepResult s = takeStep(dogleg, 5, fraction * kappa);
    EXPECT_FALSE(s.whole);
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_NEAR(s.p[static_cast<size_t>(i)], fraction * cauchy[static_cast<size_t>(i)], 1e-12);
    expectConsistent(tp, s);
  }
  for (const double t : {0.1, 0.5, 0.9}) {
    SCOPED_TRACE(::testing::Message() << "dogleg at " << t);
    // t interpolates the radius, not the position on the segment: kappa = 1, nu = 3 and t = 0.5
    // give a radius of 2, while the point of that length may lie at another fraction of the
    // segment.
    const double delta = kappa + t * (nu - kappa);
    const StepResult s = takeStep(dogleg, 5, delta);
    EXPECT_FALSE(s.whole);
    EXPECT_NEAR(tp.scaledLength(s.p), delta, 1e-12);
    // On the segment from the Cauchy point to the Gauss-Newton point.
    const double tau = (s.p[0] - cauchy[0]) / (gaussNewton[0] - cauchy[0]);
    // tau comes from component 0 alone, so the other components agree only if the step really lies
    // on the line through both points.
    for (int32_t i = 0; i < 5; ++i) {
      const double onSegment = cauchy[static_cast<size_t>(i)] +
                               tau * (gaussNewton[static_cast<size_t>(i)] - cauchy[static_cast<size_t>(i)]);
      EXPECT_NEAR(s.p[static_cast<size_t>(i)], onSegment, 1e-12);
    }
    expectConsistent(tp, s);
  }
}

TEST(DoglegStep, QuantitiesAreKeptUntilReset) {
  TrustProblem tp(4, 5);
  DoglegStep dogleg(tp.l.view(), tp.qtfView(), tp.dView(), tp.rank);
  // The huge radius makes this the Gauss-Newton step, which depends on qtf but not on the radius.
  const StepResult first = takeStep(dogleg, 4, 1e6);
  // The solver changes qtf; without a reset the cached step stays.
  tp.qtf[0] += 1.0;
  const StepResult cached = takeStep(dogleg, 4, 1e6);
  // Exact equality is meant: the step is repeated from kept quantities, not solved again from the
  // changed qtf.
  EXPECT_EQ(cached.p, first.p);
  dogleg.reset();
  const StepResult fresh = takeStep(dogleg, 4, 1e6);
  const std::vector<double> expected = tp.gaussNewton();
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_NEAR(fresh.p[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 1e-12);
}

TEST(DoglegStep, RankDeficientFactorLeavesTheTrailingStepAtZero) {
  TrustProblem tp(3, 7);
  // The zero diagonal entry and the lower rank belong together, as rank is what keeps the solve
  // from dividing by r(2, 2).
  tp.l.at(2, 2) = 0.0;
  tp.rank = 2;
  DoglegStep dogleg(tp.l.view(), tp.qtfView(), tp.dView(), tp.rank);
  const StepResult whole = takeStep(dogleg, 3, 1e6);
  EXPECT_TRUE(whole.whole);
  EXPECT_EQ(whole.p[2], 0.0);
  const std::vector<double> expected = tp.gaussNewton();
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_NEAR(whole.p[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 1e-12);
  // Only the leading entries of qtf are reduced.
  EXPECT_NEAR(whole.predicted, tp.qtf[0] * tp.qtf[0] + tp.qtf[1] * tp.qtf[1], 1e-12);
  // Row 2 of R is now entirely zero, so Rp cannot change that entry and the residual must keep
  // qtf[2] as it was.
  expectConsistent(tp, whole);
  // Only kappa is needed here, to place a radius halfway between both lengths, where the step is a
  // mixture of the two points.
  double kappa = 0.0;
  (void)tp.cauchy(kappa);
  const double nu = tp.scaledLength(expected);
  ASSERT_LT(kappa, nu);
  expectConsistent(tp, takeStep(dogleg, 3, 0.5 * (kappa + nu)));
}

TEST(DoglegStep, ZeroResidualGivesAZeroStep) {
  TrustProblem tp(3, 9);
  // With qtf = 0 the Gauss-Newton step has length 0 and fits into the radius of 0.1, so it counts
  // as whole. The gradient vanishes as well, which would leave the Cauchy step length as 0 / 0.
  for (double& q : tp.qtf) q = 0.0;
  DoglegStep dogleg(tp.l.view(), tp.qtfView(), tp.dView(), tp.rank);
  const StepResult s = takeStep(dogleg, 3, 0.1);
  EXPECT_TRUE(s.whole);
  for (double x : s.p) EXPECT_EQ(x, 0.0);
  EXPECT_EQ(s.predicted, 0.0);
}

TEST(DoglegStep, PackedTriangleProducts) {
  TrustProblem tp(4, 11);
  std::vector<double> x = {1.0, -2.0, 0.5, 3.0};
  std::vector<double> y(4);
  std::vector<double> yt(4);
  DblVector xv = DblVector::overData(x.data(), 4);
  DblVector yv = DblVector::overData(y.data(), 4);
  DblVector ytv = DblVector::overData(yt.data(), 4);
  // The first product is Lx and the second L'x. As R = L', rTimes serves as the reference for the
  // second, while Lx is summed by hand below from the entries up to the diagonal.
  lowerPackedTimes(yv, tp.l.view(), xv);
  lowerPackedTransposedTimes(ytv, tp.l.view(), xv);
  const std::vector<double> rx = tp.rTimes(x);
  for (int32_t i = 0; i < 4; ++i) {
    double lx = 0.0;
    for (int32_t j = 0; j <= i; ++j) lx += tp.l.at(i, j) * x[static_cast<size_t>(j)];
    EXPECT_NEAR(y[static_cast<size_t>(i)], lx, 1e-14);
    EXPECT_NEAR(yt[static_cast<size_t>(i)], rx[static_cast<size_t>(i)], 1e-14);
  }
}

}  // namespace
}  // namespace tamrix
