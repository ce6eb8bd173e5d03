// Rotation criteria and the gradient-projection engine. Rotated loadings of
// the 6 x 2 fixture are checked against factor_rotation_reference.csv, which
// make_factor_rotation_reference.py computes by direct search over rotation
// angles with the criteria coded from their published forms.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_rotation.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

namespace rm = rotationmethod;

struct RotationErrorGuard {
  RotationErrorGuard() { threadErrorClear(); }
  ~RotationErrorGuard() { threadErrorClear(); }
};

const RotationMatrix kFixture{0.70, 0.65, 0.60, 0.45, 0.50, 0.40, 0.30, 0.35, 0.25, -0.50, -0.55, -0.45};
constexpr int32_t kP = 6, kM = 2;

std::map<std::string, std::vector<double>> reference() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/factor_rotation_reference.csv");
  EXPECT_TRUE(in.good());
  std::map<std::string, std::vector<double>> out;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string key, index, value;
    std::getline(fields, key, ',');
    std::getline(fields, index, ',');
    std::getline(fields, value, ',');
    out[key].push_back(std::stod(value));
  }
  return out;
}

RotationMatrix identity(int32_t m) {
  RotationMatrix t(static_cast<size_t>(m) * m, 0.0);
  for (int32_t j = 0; j < m; ++j) t[static_cast<size_t>(j) * m + j] = 1.0;
  return t;
}

struct RotationRun {
  RotationMatrix l, t;
  double f = NA;
  RotationRunInfo info;
};

RotationRun rotate(int32_t method, bool oblique, std::vector<double> parameters, int32_t weighting = rowweight::kNone,
           RotationMatrix a = kFixture, int32_t p = kP, int32_t m = kM) {
  RotationRun run;
  run.t = identity(m);
  run.f = rotateOneStart(run.l, run.t, a, p, m, weighting, oblique, method, parameters, 1e-12, 5000, run.info);
  return run;
}

// Loadings L = A inv(T)' (oblique) or A T from the run's T, ordered.
RotationMatrix orderedLoadings(const RotationRun& run, int32_t p = kP, int32_t m = kM) {
  RotationMatrix l = run.l;
  orderAndReflectFactors(l, p, m, true);
  return l;
}

TEST(RotationCriteria, GradientsMatchCentralDifferences) {
  RotationErrorGuard guard;
  // A fixed irregular 7 x 3 L with no zero or tied element.
  const int32_t p = 7, m = 3;
  RotationMatrix l(static_cast<size_t>(p) * m);
  for (size_t e = 0; e < l.size(); ++e) l[e] = std::sin(1.7 * static_cast<double>(e) + 0.3) * 0.8 + 0.05;
  std::vector<double> targetValues(l.size());
  for (size_t e = 0; e < l.size(); ++e) targetValues[e] = e % 5 == 0 ? NA : std::cos(static_cast<double>(e));
  const struct {
    int32_t method;
    std::vector<double> parameters;
  } cases[] = {{rm::kBiquartimax, {}},
               {rm::kCrawfordFerguson, {0.3}},
               {rm::kEntropy, {}},
               {rm::kEntropyRatio, {}},
               {rm::kEquamax, {}},
               {rm::kParsimony, {}},
               {rm::kGeneralizedCF, {0.1, -0.4, 0.7, -1.0}},
               {rm::kGeomin, {0.01}},
               {rm::kInfomax, {}},
               {rm::kOblimin, {0.5}},
               {rm::kOblimax, {}},
               {rm::kOrthomax, {0.7}},
               {rm::kParsimax, {}},
               {rm::kPatternSimplicity, {}},
               {rm::kQuartimax, {}},
               {rm::kSimplimax, {0.5}},
               {rm::kTandemI, {}},
               {rm::kTandemII, {}},
               {rm::kTarget, targetValues},
               {rm::kVarimax, {}}};
  for (const auto& c : cases) {
    double f = NA;
    RotationMatrix g(l.size());
    evaluateRotationCriterion(f, g, l, p, m, c.method, c.parameters);
    ASSERT_FALSE(threadErrorPending()) << c.method;
    ASSERT_FALSE(isNA(f)) << c.method;
    for (size_t e = 0; e < l.size(); ++e) {
      const double h = 1e-6;
      RotationMatrix up = l, down = l;
      up[e] += h;
      down[e] -= h;
      double fu = NA, fd = NA;
      RotationMatrix scratch(l.size());
      evaluateRotationCriterion(fu, scratch, up, p, m, c.method, c.parameters);
      evaluateRotationCriterion(fd, scratch, down, p, m, c.method, c.parameters);
      EXPECT_NEAR(g[e], (fu - fd) / (2 * h), 1e-6 * (1 + std::abs(g[e]))) << "method " << c.method << " element " << e;
    }
  }
}

TEST(RotationCriteria, ClosedFormsAndZeroLoadings) {
  RotationErrorGuard guard;
  // One non-zero loading per row: quartimax is 0 and the quartimin pairs
  // vanish; an exact zero gives entropy, entropy ratio and infomax finite
  // values with a zero gradient there.
  const RotationMatrix cluster{0.9, 0.8, 0.0, 0.0, 0.0, 0.0, 0.7, 0.6};
  RotationMatrix g(8);
  double f = NA;
  evaluateRotationCriterion(f, g, cluster, 4, 2, rm::kQuartimax, {});
  EXPECT_NEAR(f, 0.0, 1e-15);
  evaluateRotationCriterion(f, g, cluster, 4, 2, rm::kOblimin, {0.0});
  EXPECT_NEAR(f, 0.0, 1e-15);
  // Entropy: -1/2 sum l^2 ln l^2 by hand.
  double expected = 0.0;
  for (const double x : {0.9, 0.8, 0.7, 0.6}) expected += -0.5 * x * x * std::log(x * x);
  evaluateRotationCriterion(f, g, cluster, 4, 2, rm::kEntropy, {});
  EXPECT_NEAR(f, expected, 1e-14);
  EXPECT_EQ(g[2], 0.0);
  for (const int32_t method : {rm::kEntropyRatio, rm::kInfomax}) {
    f = NA;
    evaluateRotationCriterion(f, g, cluster, 4, 2, method, {});
    EXPECT_FALSE(isNA(f)) << method;
    for (const size_t zero : {2u, 3u, 4u, 5u}) EXPECT_EQ(g[zero], 0.0) << method;
  }
  // Entropy ratio by hand: columns (.81, .64) and (.49, .36).
  const double c1 = 0.81 + 0.64, c2 = 0.49 + 0.36, s = c1 + c2;
  auto h = [](double x) { return -x * std::log(x); };
  const double q1 = h(0.81 / c1) + h(0.64 / c1) + h(0.49 / c2) + h(0.36 / c2);
  const double q2 = h(c1 / s) + h(c2 / s);
  evaluateRotationCriterion(f, g, cluster, 4, 2, rm::kEntropyRatio, {});
  EXPECT_NEAR(f, std::log(q1 / q2), 1e-14);
  // Simplimax counts every element tied at the threshold: k = 1 here, yet
  // the four zeros all enter.
  RotationMatrix tied = cluster;
  evaluateRotationCriterion(f, g, tied, 4, 2, rm::kSimplimax, {1.0 / 6.0});
  EXPECT_EQ(f, 0.0);
  // An all-NA target leaves everything free.
  evaluateRotationCriterion(f, g, cluster, 4, 2, rm::kTarget, std::vector<double>(8, NA));
  EXPECT_EQ(f, 0.0);
  for (const double x : g) EXPECT_EQ(x, 0.0);
}

TEST(RotationCriteria, FailuresOfPatternSimplicityAndTarget) {
  RotationErrorGuard guard;
  // A zero column makes M singular.
  const RotationMatrix l{0.5, 0.4, 0.3, 0.0, 0.0, 0.0};
  RotationMatrix g(6, 0.0);
  double f = 1.0;
  evaluateRotationCriterion(f, g, l, 3, 2, rm::kPatternSimplicity, {});
  EXPECT_EQ(currentThreadErrorCode(), 15);
  EXPECT_TRUE(isNA(f));
  EXPECT_TRUE(isNA(g[0]));
  threadErrorClear();
  evaluateRotationCriterion(f, g, RotationMatrix(6, NA), 3, 2, rm::kTarget, std::vector<double>(6, 0.0));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  // Promax, Harris-Kaiser and unknown indices leave f and G alone.
  for (const int32_t method : {rm::kPromax, rm::kHarrisKaiser, 22, -1}) {
    f = 7.0;
    g.assign(6, 3.0);
    evaluateRotationCriterion(f, g, l, 3, 2, method, {});
    EXPECT_EQ(f, 7.0);
    EXPECT_EQ(g[1], 3.0);
  }
}

TEST(RotationEngine, RotationsAgreeWithTheAngleSearch) {
  RotationErrorGuard guard;
  const auto ref = reference();
  const struct {
    const char* key;
    int32_t method;
    bool oblique;
    std::vector<double> parameters;
  } cases[] = {
      {"varimax", rm::kVarimax, false, {}},
      {"quartimax", rm::kQuartimax, false, {}},
      {"orthomax_half", rm::kOrthomax, false, {0.5}},
      // Varimax again through its Crawford-Ferguson form, kappa = 1/p.
      {"varimax", rm::kCrawfordFerguson, false, {1.0 / kP}},
      {"quartimax", rm::kCrawfordFerguson, false, {0.0}},
      {"entropy", rm::kEntropy, false, {}},
      {"entratio", rm::kEntropyRatio, false, {}},
      {"infomax", rm::kInfomax, false, {}},
      {"tandemi", rm::kTandemI, false, {}},
      {"tandemii", rm::kTandemII, false, {}},
      {"cf_quarter", rm::kCrawfordFerguson, false, {0.25}},
      {"quartimin", rm::kOblimin, true, {0.0}},
      {"oblimin_half", rm::kOblimin, true, {0.5}},
      {"geomin", rm::kGeomin, true, {0.01}},
      {"oblimax", rm::kOblimax, true, {}},
      {"bentler", rm::kPatternSimplicity, true, {}},
      {"cf_tenth", rm::kCrawfordFerguson, true, {0.1}},
      {"promax", rm::kPromax, true, {3.0, 1.0}},
      {"hk", rm::kHarrisKaiser, true, {0.0, 1.0}},
  };
  for (const auto& c : cases) {
    const RotationRun run = rotate(c.method, c.oblique, c.parameters);
    ASSERT_FALSE(threadErrorPending()) << c.key;
    const RotationMatrix l = orderedLoadings(run);
    const std::vector<double>& expected = ref.at(c.key);
    ASSERT_EQ(expected.size(), l.size()) << c.key;
    for (size_t e = 0; e < l.size(); ++e) EXPECT_NEAR(l[e], expected[e], 2e-6) << c.key << " element " << e;
    if (ref.count(std::string(c.key) + "_corr") != 0) {
      const double corr = run.t[0] * run.t[2] + run.t[1] * run.t[3];
      EXPECT_NEAR(std::abs(corr), ref.at(std::string(c.key) + "_corr")[0], 2e-6) << c.key;
    }
    // Every method but Target leaves columns of non-negative sum.
    for (int32_t j = 0; j < kM; ++j) {
      double sum = 0.0;
      for (int32_t i = 0; i < kP; ++i) sum += run.l[static_cast<size_t>(i + j * kP)];
      EXPECT_GE(sum, 0.0) << c.key;
    }
  }
}

TEST(RotationEngine, TargetKeepsOrderAndSigns) {
  RotationErrorGuard guard;
  const std::vector<double> target{0.8, 0.7, 0.6, 0, 0, 0, 0, 0, 0, 0.7, 0.6, 0.5};
  const RotationRun run = rotate(rm::kTarget, false, target);
  ASSERT_FALSE(threadErrorPending());
  const std::vector<double> expected = reference().at("target");
  for (size_t e = 0; e < run.l.size(); ++e) EXPECT_NEAR(run.l[e], expected[e], 2e-6) << e;
}

TEST(RotationEngine, EquivalentCriteriaGiveTheSameRotation) {
  RotationErrorGuard guard;
  // Orthogonal: equamax = orthomax(m/2), parsimax = CF((m-1)/(p+m-2)),
  // biquartimax = orthomax(1/2); oblique: quartimin is oblimin(0) and CF(0).
  const int32_t p = kP, m = kM;
  const struct {
    int32_t method;
    std::vector<double> parameters;
    int32_t same;
    std::vector<double> sameParameters;
    bool oblique;
  } cases[] = {{rm::kEquamax, {}, rm::kOrthomax, {m / 2.0}, false},
               {rm::kParsimax, {}, rm::kCrawfordFerguson, {(m - 1.0) / (p + m - 2.0)}, false},
               {rm::kBiquartimax, {}, rm::kOrthomax, {0.5}, false},
               {rm::kQuartimax, {}, rm::kOblimin, {0.0}, false},
               {rm::kCrawfordFerguson, {0.0}, rm::kOblimin, {0.0}, true}};
  for (const auto& c : cases) {
    const RotationMatrix a = orderedLoadings(rotate(c.method, c.oblique, c.parameters));
    const RotationMatrix b = orderedLoadings(rotate(c.same, c.oblique, c.sameParameters));
    for (size_t e = 0; e < a.size(); ++e) EXPECT_NEAR(a[e], b[e], 1e-7) << c.method;
  }
}

TEST(RotationEngine, ObliqueCriteriaRecoverAnExactClusterStructure) {
  RotationErrorGuard guard;
  // A = Lambda C' with Lambda one loading per row and C C' = Phi (rho .4):
  // criteria that vanish on perfect clusters give back Lambda and Phi.
  // (Pattern simplicity vanishes there too, but only to fourth order, so
  // its iterations stop short of this precision.)
  const double rho = 0.4;
  const double lambda[6][2] = {{0.8, 0}, {0.7, 0}, {0.6, 0}, {0, 0.75}, {0, 0.65}, {0, 0.55}};
  const double c[2][2] = {{1, 0}, {rho, std::sqrt(1 - rho * rho)}};  // lower Cholesky of Phi
  // Rotate the columns of A by a further orthogonal matrix so that the
  // start is not already the answer.
  const double angle = 0.6, r[2][2] = {{std::cos(angle), -std::sin(angle)}, {std::sin(angle), std::cos(angle)}};
  RotationMatrix a(12, 0.0);
  for (int32_t i = 0; i < 6; ++i)
    for (int32_t j = 0; j < 2; ++j)
      for (int32_t k = 0; k < 2; ++k)
        for (int32_t q = 0; q < 2; ++q) a[static_cast<size_t>(i + 6 * j)] += lambda[i][k] * c[k][q] * r[q][j];
  for (const auto& [method, parameters] :
       std::vector<std::pair<int32_t, std::vector<double>>>{{rm::kOblimin, {0.0}}, {rm::kSimplimax, {0.5}}}) {
    const RotationRun run = rotate(method, true, parameters, rowweight::kNone, a);
    ASSERT_FALSE(threadErrorPending()) << method;
    const RotationMatrix l = orderedLoadings(run);
    for (int32_t i = 0; i < 6; ++i)
      for (int32_t j = 0; j < 2; ++j) EXPECT_NEAR(l[static_cast<size_t>(i + 6 * j)], lambda[i][j], 1e-5) << method;
    EXPECT_NEAR(std::abs(run.t[0] * run.t[2] + run.t[1] * run.t[3]), rho, 1e-5) << method;
  }
}

TEST(RotationEngine, IterationBookkeeping) {
  RotationErrorGuard guard;
  // Started at the varimax solution the test passes at once: no step.
  RotationRun first = rotate(rm::kVarimax, false, {});
  RotationRun again;
  again.t = first.t;
  RotationMatrix a = kFixture;
  rotateOneStart(again.l, again.t, a, kP, kM, rowweight::kNone, false, rm::kVarimax, {}, 1e-6, 100, again.info);
  EXPECT_EQ(again.info.iterations, 0);
  EXPECT_LT(again.info.convergence, 1e-6);
  for (size_t e = 0; e < 4; ++e) EXPECT_NEAR(again.t[e], first.t[e], 1e-12);
  // One iteration allowed: one accepted step.
  RotationRun once;
  once.t = identity(kM);
  rotateOneStart(once.l, once.t, a, kP, kM, rowweight::kNone, false, rm::kVarimax, {}, 1e-12, 1, once.info);
  EXPECT_EQ(once.info.iterations, 1);
  EXPECT_GT(once.info.convergence, 1e-12);
  // The initial objective is the criterion at the start.
  double f = NA;
  RotationMatrix g(12);
  evaluateRotationCriterion(f, g, kFixture, kP, kM, rm::kVarimax, {});
  EXPECT_DOUBLE_EQ(once.info.initialObjective, f);
}

TEST(RotationEngine, RowWeightsAndTheirZeroRow) {
  RotationErrorGuard guard;
  RotationMatrix a = kFixture;
  std::vector<double> kaiser, cureton;
  rotationRowWeights(kaiser, rowweight::kKaiser, a, kP, kM);
  rotationRowWeights(cureton, rowweight::kCuretonMulaik, a, kP, kM);
  for (int32_t i = 0; i < kP; ++i) {
    const double len = std::hypot(a[static_cast<size_t>(i)], a[static_cast<size_t>(i + kP)]);
    EXPECT_NEAR(kaiser[static_cast<size_t>(i)], 1.0 / len, 1e-15);
    EXPECT_GE(cureton[static_cast<size_t>(i)], 0.001 * kaiser[static_cast<size_t>(i)]);
    EXPECT_LE(cureton[static_cast<size_t>(i)], 1.001 * kaiser[static_cast<size_t>(i)]);
  }
  // Kaiser-weighted varimax equals plain varimax of the row-normalised
  // loadings, scaled back.
  RotationMatrix normalised = a;
  for (int32_t i = 0; i < kP; ++i)
    for (int32_t j = 0; j < kM; ++j) normalised[static_cast<size_t>(i + j * kP)] *= kaiser[static_cast<size_t>(i)];
  const RotationRun plain = rotate(rm::kVarimax, false, {}, rowweight::kNone, normalised);
  const RotationRun weighted = rotate(rm::kVarimax, false, {}, rowweight::kKaiser);
  for (size_t e = 0; e < 4; ++e) EXPECT_NEAR(weighted.t[e], plain.t[e], 1e-9);
  // A zero row keeps weight 1 and stays zero.
  RotationMatrix withZero = {0.7, 0.0, 0.6, 0.45, 0.3, 0.0, 0.25, -0.5};
  const RotationRun zero = rotate(rm::kVarimax, false, {}, rowweight::kKaiser, withZero, 4, 2);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_EQ(zero.l[1], 0.0);
  EXPECT_EQ(zero.l[5], 0.0);
  EXPECT_FALSE(isNA(zero.l[0]));
}

TEST(RotationEngine, RandomStartsAndFactorOrder) {
  RotationErrorGuard guard;
  auto gen = createRndGen(4);
  ASSERT_TRUE(gen);
  gen->seed(3);
  RotationMatrix t;
  randomStartTransform(t, 3, false, *gen);
  // Orthogonal: T'T = I.
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t k = 0; k < 3; ++k) {
      double dot = 0.0;
      for (int32_t i = 0; i < 3; ++i) dot += t[static_cast<size_t>(i + 3 * j)] * t[static_cast<size_t>(i + 3 * k)];
      EXPECT_NEAR(dot, j == k ? 1.0 : 0.0, 1e-14);
    }
  randomStartTransform(t, 3, true, *gen);
  for (int32_t j = 0; j < 3; ++j) {
    double dot = 0.0;
    for (int32_t i = 0; i < 3; ++i) dot += t[static_cast<size_t>(i + 3 * j)] * t[static_cast<size_t>(i + 3 * j)];
    EXPECT_NEAR(dot, 1.0, 1e-14);
  }
  // The same seed draws the same start.
  gen->seed(3);
  RotationMatrix again;
  randomStartTransform(again, 3, false, *gen);
  auto gen2 = createRndGen(4);
  gen2->seed(3);
  RotationMatrix third;
  randomStartTransform(third, 3, false, *gen2);
  EXPECT_EQ(again, third);
  // Ascending order with reflection.
  RotationMatrix l{0.1, 0.2, -0.9, -0.8, 0.3, 0.3};
  orderAndReflectFactors(l, 2, 3, false);
  EXPECT_EQ(l, (RotationMatrix{0.1, 0.2, 0.3, 0.3, 0.9, 0.8}));
}

}  // namespace
}  // namespace tamrix
