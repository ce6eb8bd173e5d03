// Multivariate ARCH likelihood of a System against the plain-Python
// computation of data/make_system_arch_reference.py (CCC, diagonal VECH and
// BEKK; normal and t; backcast 0.7 and 1; two and three equations): the log
// likelihood by both routes, the scores and gradient, the sandwich
// covariance, and the edge cases of the degrees of freedom, the weight
// vector, the backcast weights and the observations needed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/system/arch/arch_coefficient_row.h"
#include "estimation/system/sys_arch_work.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/system.h"
#include "lang/command/command_processor.h"
#include "matrix/views/symm_matrix.h"
#include "output/text/text_object.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

std::vector<double> cellNumbers(const std::string& text) {
  std::vector<double> out;
  std::stringstream cells(text);
  std::string cell;
  while (std::getline(cells, cell, ',')) out.push_back(std::stod(cell));
  return out;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream cells(line);
  std::string cell;
  while (std::getline(cells, cell, ';')) out.push_back(cell);
  if (!line.empty() && line.back() == ';') out.emplace_back();
  return out;
}

struct ReferenceCase {
  std::string name, text, options;
  int32_t n = 0;
  std::vector<double> coefficients, gradient, firstScores;
  double loglik = 0.0;
};

struct References {
  std::vector<ReferenceCase> cases;
  std::string robustCase;
  std::vector<double> robust;
  int32_t pathObservation = 0;
  std::vector<double> path;
};

References readReferences() {
  References r;
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/system_arch_reference.csv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto f = fields(line);
    if (f[0] == "delta") continue;
    if (f[0] == "path") {
      r.pathObservation = std::stoi(f[2]);
      r.path = cellNumbers(f[3]);
      continue;
    }
    if (f[0] == "robust") {
      r.robustCase = f[1];
      r.robust = cellNumbers(f[2]);
      continue;
    }
    ReferenceCase c;
    c.name = f[0];
    c.text = f[1];
    c.options = f[2];
    c.n = std::stoi(f[3]);
    c.coefficients = cellNumbers(f[4]);
    c.loglik = std::stod(f[5]);
    c.gradient = cellNumbers(f[6]);
    c.firstScores = cellNumbers(f[7]);
    r.cases.push_back(c);
  }
  return r;
}

class SysArchTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_NE(currentPage(), nullptr);
    registerDataObjectRecords();
    registerTextRecordReader();
    registerSystemCommands();
    std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/system_arch_fixture.csv");
    std::string line;
    std::getline(in, line);
    std::vector<series*> ys;
    for (const char* name : {"Y1", "Y2", "Y3"})
      ys.push_back(series::constructNamed(vstring(name), true, true, serieskind::kNumeric));
    for (int32_t t = 0; std::getline(in, line) && t < 150; ++t) {
      const auto v = cellNumbers(line);
      for (size_t i = 0; i < 3; ++i) ys[i]->elements()[t] = v[i];
    }
    ASSERT_EQ(currentThreadErrorCode(), 0);
    references_ = readReferences();
    ASSERT_EQ(references_.cases.size(), 7u);
  }
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  static void setCoefs(const std::vector<double>& values) {
    nobject* found = currentPage()->findObject(vstring("C"), 0, false);
    threadErrorClear();
    auto* c = dynamic_cast<Vector*>(found);
    if (c == nullptr) c = coefficient::constructNamed(vstring("C"), 30, true, true);
    ASSERT_NE(c, nullptr);
    for (size_t i = 0; i < values.size(); ++i) *c->elementAddress(0, static_cast<int32_t>(i)) = values[i];
  }
  // The System of the case with its coefficients in C; option S keeps them.
  static std::unique_ptr<System> archSystem(const ReferenceCase& c) {
    auto s = std::make_unique<System>();
    for (int32_t i = 1; i <= c.n; ++i) {
      const std::string l = "Y" + std::to_string(i) + " = C(" + std::to_string(i) + ")";
      s->appendLine(vstring(l.c_str()), true, false);
    }
    s->method = sysmethod::kARCH;
    s->archSpecText = c.text;
    std::stringstream words(c.options + " S");
    std::string w;
    for (size_t k = 0; words >> w; ++k) s->options[k] = w;
    return s;
  }
  const ReferenceCase& find(const std::string& name) const {
    for (const auto& c : references_.cases)
      if (c.name == name) return c;
    return references_.cases.front();
  }
  References references_;
  testing::CreatedWorkfile page_{"u 150"};
};

// Both likelihood routes and the score matrix, numeric and with the
// variance block analytic, against the script.
TEST_F(SysArchTest, LikelihoodsAndScoresAgreeWithTheReference) {
  for (const ReferenceCase& c : references_.cases) {
    SCOPED_TRACE(c.name);
    setCoefs(c.coefficients);
    auto s = archSystem(c);
    SysHandler h(*s, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(h.parameterCount(), static_cast<int32_t>(c.coefficients.size()));
    ASSERT_TRUE(h.archStartingValues());
    EXPECT_NEAR(h.archLogLikelihood(nullptr), c.loglik, 1e-9 * std::fabs(c.loglik));
    EXPECT_NEAR(h.archLogLikelihoodFast(nullptr), c.loglik, 1e-9 * std::fabs(c.loglik));
    const int32_t K = h.parameterCount();
    for (const bool analytic : {false, true}) {
      SCOPED_TRACE(analytic);
      ASSERT_TRUE(h.archScoreMatrix(false, analytic));
      for (int32_t k = 0; k < K; ++k) {
        double sum = 0.0;
        for (int32_t t = 0; t < 150; ++t) sum += *h.rawRegressors->elementAddress(k, t);
        EXPECT_NEAR(sum, c.gradient[static_cast<size_t>(k)], 1e-5 * (1 + std::fabs(c.gradient[static_cast<size_t>(k)])))
            << k;
        for (int32_t t = 0; t < 3; ++t) {
          const double want = c.firstScores[static_cast<size_t>(k * 3 + t)];
          EXPECT_NEAR(*h.rawRegressors->elementAddress(k, t), want, 1e-6 * (1 + std::fabs(want))) << k << " " << t;
        }
      }
    }
    SymmMatrix m;
    m.initEmpty();
    m.setOrder(K + 1);
    ASSERT_EQ(h.archGradientAndOpg(m), 0);
    EXPECT_EQ(*m.elementAddress(0, 0), 150.0);
    EXPECT_NEAR(*m.elementAddress(1, 0), c.gradient[0], 1e-5 * (1 + std::fabs(c.gradient[0])));
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The sandwich A^-1 G A^-1 / T from numeric derivatives of the residuals
// and of H_t, at fixed coefficients, against the script's own.
TEST_F(SysArchTest, RobustCovarianceMatchesTheSandwich) {
  const ReferenceCase& c = find(references_.robustCase);
  setCoefs(c.coefficients);
  auto s = archSystem(c);
  SysHandler h(*s, false);
  ASSERT_TRUE(h.archStartingValues());
  h.allocateArchWork();
  const int32_t K = h.parameterCount();
  s->coefCovariance = std::make_unique<TriangularMatrix>(K);
  s->coefCovariance->resize(K, 0.0, false);
  ASSERT_TRUE(h.robustStandardErrors(false));
  for (int32_t i = 0; i < K; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      const double want = references_.robust[static_cast<size_t>(i * K + j)];
      EXPECT_NEAR(*s->coefCovariance->elementAddress(j, i), want, 1e-6 * std::fabs(want) + 1e-9) << i << " " << j;
    }
}

// The conditional covariance at one observation, as MAKEGARCH takes it at a
// date, against the script's recursion.
TEST_F(SysArchTest, ConditionalCovarianceAtAnObservation) {
  const ReferenceCase& c = find("vech2");
  setCoefs(c.coefficients);
  auto s = archSystem(c);
  SysHandler h(*s, false);
  ASSERT_TRUE(h.prepareArchViews());
  std::vector<double> residuals;
  std::vector<double> covariances;
  ASSERT_TRUE(h.archPath(residuals, covariances));
  ASSERT_EQ(covariances.size(), 450u);
  const size_t k = static_cast<size_t>(references_.pathObservation - 1);
  for (size_t x = 0; x < 3; ++x)
    EXPECT_NEAR(covariances[k * 3 + x], references_.path[x], 1e-12 * (1 + std::fabs(references_.path[x])));
}

// nu = 2 is refused with -1e100; with the weight vector (1, 0) the
// contributions are the first equation's variances: h11 at the first
// observation is w + (a + b) P11 with P the backcast; the backcast with
// lambda = 1 is the sample covariance.
TEST_F(SysArchTest, EdgeCasesOfTheLikelihood) {
  ReferenceCase c = find("ccc2t");
  c.coefficients.back() = 2.0;
  setCoefs(c.coefficients);
  auto t = archSystem(c);
  SysHandler ht(*t, false);
  ASSERT_TRUE(ht.archStartingValues());
  EXPECT_EQ(ht.archLogLikelihood(nullptr), -1e100);
  EXPECT_EQ(ht.archObjective(), -1e100);

  const ReferenceCase& n = find("ccc2");
  setCoefs(n.coefficients);
  auto s = archSystem(n);
  SysHandler h(*s, false);
  ASSERT_TRUE(h.archStartingValues());
  std::vector<double> weights = {1.0, 0.0};
  std::vector<double> variances;
  ArchLikelihoodOutputs out;
  out.weights = &weights;
  out.contributions = &variances;
  (void)h.archLogLikelihood(&out);
  ASSERT_EQ(variances.size(), 150u);
  std::vector<double> elements;
  ArchLikelihoodOutputs diagonal;
  diagonal.covarianceElements = &elements;
  diagonal.variance = true;
  (void)h.archLogLikelihood(&diagonal);
  ASSERT_EQ(elements.size(), 300u);
  for (size_t k = 0; k < 150; ++k) EXPECT_DOUBLE_EQ(variances[k], elements[2 * k]);
  SymmMatrix sample;
  SymmMatrix presample;
  h.backcastCovariances(sample, presample, 0.7, nullptr);
  EXPECT_NEAR(variances[0], 0.2 + (0.1 + 0.7) * *presample.elementAddress(0, 0), 1e-12);
  h.backcastCovariances(sample, presample, 1.0, nullptr);
  for (int32_t x = 0; x < 3; ++x) EXPECT_DOUBLE_EQ(presample.data[x], sample.data[x]);
  // The covariance output with the key -1 is the presample covariance.
  std::vector<double> first;
  ArchLikelihoodOutputs key;
  key.covarianceOut = &first;
  key.key = -1;
  (void)h.archLogLikelihood(&key);
  h.backcastCovariances(sample, presample, 0.7, nullptr);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_DOUBLE_EQ(first[0], presample.data[0]);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// At the estimates the gradient is near zero: each element small against
// the square root of its outer product, the scale of a score sum.
TEST_F(SysArchTest, GradientVanishesAtTheEstimates) {
  for (const char* name : {"ccc2", "vech2"}) {
    SCOPED_TRACE(name);
    const ReferenceCase& c = find(name);
    setCoefs(c.coefficients);
    auto s = archSystem(c);
    std::vector<vstring> words;
    for (const std::string& w : s->options)
      if (!w.empty()) words.emplace_back(w.c_str());
    words.emplace_back("C=1e-8");
    s->estimate(c.text, words);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_TRUE(s->isEstimated());
    s->loadCoefficients(true);
    SysHandler h(*s, false);
    ASSERT_TRUE(h.prepareArchViews());
    const int32_t K = h.parameterCount();
    SymmMatrix m;
    m.initEmpty();
    m.setOrder(K + 1);
    ASSERT_EQ(h.archGradientAndOpg(m), 0);
    for (int32_t i = 0; i < K; ++i)
      EXPECT_LT(std::fabs(*m.elementAddress(i + 1, 0)), 1e-3 * std::sqrt(*m.elementAddress(i + 1, i + 1))) << i;
    s->restoreCoefficients();
  }
}

// Two equations and 9 coefficients need (T - 12) 2 >= 9, 17 observations;
// fewer are refused before the start values are fitted.
TEST_F(SysArchTest, TooFewObservationsStopTheEstimation) {
  const ReferenceCase& c = find("ccc2");
  for (const int32_t last : {16, 17}) {
    SCOPED_TRACE(last);
    setCoefs(c.coefficients);
    auto s = archSystem(c);
    s->sampleText = "1 " + std::to_string(last);
    s->options[1] = "M=1";
    SysHandler h(*s, false);
    ASSERT_EQ(h.observationCount(), last);
    const bool started = h.archStartingValues();
    EXPECT_EQ(started, last == 17);
    EXPECT_EQ(currentThreadErrorCode() == 29, last == 16);
    if (started) {
      h.readOptions();
      h.estimateArch();
      EXPECT_FALSE(threadErrorPending());
    }
    threadErrorClear();
  }
}

// FLEXM: off the diagonal of the constant, ARCH and GARCH matrices the
// starting values are the estimates of bivariate fits of each pair of
// equations' residuals, run here apart as a user would; on the diagonal
// the single-equation GARCH(1,1) coefficients. A matrix so made that is not
// positive definite (the leading minors, here) starts from the univariate
// products instead, as every matrix does without FLEXM.
TEST_F(SysArchTest, FlexmStartsFromPairwiseFits) {
  const char* spec = "@DIAGVECH C(INDEF) ARCH(1,INDEF) GARCH(1,INDEF)";
  auto starts = [&](bool flexm) {
    auto s = std::make_unique<System>();
    for (int32_t i = 1; i <= 3; ++i) {
      const std::string l = "Y" + std::to_string(i) + " = C(" + std::to_string(i) + ")";
      s->appendLine(vstring(l.c_str()), true, false);
    }
    s->method = sysmethod::kARCH;
    s->archSpecText = spec;
    if (flexm) s->options[0] = "FLEXM";
    SysHandler h(*s, false);
    EXPECT_TRUE(h.archStartingValues());
    EXPECT_GT(h.archLogLikelihood(nullptr), -1e100) << flexm;
    std::vector<double> v;
    for (int32_t i = 0; i < h.parameterCount(); ++i) v.push_back(h.coefficientValue(i));
    return v;
  };
  const std::vector<double> paired = starts(true);
  const std::vector<double> plain = starts(false);
  ASSERT_EQ(paired.size(), 3u + 18u);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The mean coefficients are those of least squares, the means, whatever
  // the single-equation and pairwise fits put into C on the way.
  for (int32_t i = 0; i < 3; ++i) {
    auto* y = dynamic_cast<series*>(currentPage()->findObject(vstring(("Y" + std::to_string(i + 1)).c_str()), 0, false));
    ASSERT_NE(y, nullptr);
    double mean = 0.0;
    for (int32_t t = 0; t < 150; ++t) mean += y->elements()[t] / 150.0;
    EXPECT_NEAR(paired[static_cast<size_t>(i)], mean, 1e-12);
    EXPECT_NEAR(plain[static_cast<size_t>(i)], mean, 1e-12);
  }
  // The residuals of the mean equations, from their estimated constants.
  std::vector<std::array<double, 3>> univariate;
  for (int32_t i = 1; i <= 3; ++i) {
    const std::string k = std::to_string(i);
    char constant[40];
    std::snprintf(constant, sizeof constant, "%.17g", paired[static_cast<size_t>(i - 1)]);
    run(("series e" + k + " = y" + k + " - " + constant).c_str());
    run(("equation q" + k + ".arch(1,1,deriv=fn) e" + k + " c").c_str());
    auto* q = dynamic_cast<Equation*>(currentPage()->findObject(vstring(("Q" + k).c_str()), 0, false));
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q->estimates(), nullptr);
    const std::vector<double>& c = q->estimates()->values();
    univariate.push_back({std::fabs(c[1]), std::fabs(c[2]), std::fabs(c[3])});
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto packed = [](int32_t r, int32_t c) { return c * 3 + r - c * (c + 1) / 2; };
  // The three matrices as the pairs make them, element (r, c) at packed(r, c).
  std::array<std::array<double, 6>, 3> pairs{};
  for (int32_t block = 0; block < 3; ++block)
    for (int32_t i = 0; i < 3; ++i) pairs[block][packed(i, i)] = univariate[i][block];
  for (const auto& [k, l] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
    SCOPED_TRACE(std::to_string(k) + "," + std::to_string(l));
    auto p = std::make_unique<System>();
    p->appendLine(vstring(("E" + std::to_string(k + 1) + " = C(1)").c_str()), true, false);
    p->appendLine(vstring(("E" + std::to_string(l + 1) + " = C(2)").c_str()), true, false);
    p->method = sysmethod::kARCH;
    const std::vector<vstring> words = {vstring("DERIV=FN")};
    p->estimate(spec, words);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_TRUE(p->isEstimated());
    std::vector<ArchCoefficientRow> rows;
    std::vector<std::string> labels;
    p->buildArchSpec();
    p->transformedArchCoefficients(rows, labels);
    p->releaseArchSpec();
    ASSERT_GE(labels.size(), 9u);
    EXPECT_EQ(labels[1] + labels[4] + labels[7], "M(1,2)A1(1,2)B1(1,2)");
    for (int32_t block = 0; block < 3; ++block) pairs[block][packed(l, k)] = rows[static_cast<size_t>(1 + 3 * block)].value;
  }
  int32_t fromPairs = 0;
  for (int32_t block = 0; block < 3; ++block) {
    SCOPED_TRACE(block);
    const auto& x = pairs[block];
    auto at = [&](int32_t r, int32_t c) { return x[r >= c ? packed(r, c) : packed(c, r)]; };
    const double minor2 = at(0, 0) * at(1, 1) - at(1, 0) * at(1, 0);
    const double det = at(0, 0) * (at(1, 1) * at(2, 2) - at(2, 1) * at(2, 1)) -
                       at(1, 0) * (at(1, 0) * at(2, 2) - at(2, 1) * at(2, 0)) +
                       at(2, 0) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    const bool definite = at(0, 0) > 0 && minor2 > 0 && det > 0;
    fromPairs += definite ? 1 : 0;
    for (int32_t e = 0; e < 6; ++e) {
      const double got = paired[static_cast<size_t>(3 + 6 * block + e)];
      const double want = definite ? x[e] : plain[static_cast<size_t>(3 + 6 * block + e)];
      EXPECT_NEAR(got, want, 1e-6 * (1e-3 + std::fabs(want))) << e;
      // The pairs' values are not those of the univariate fits.
      if (definite && e != packed(0, 0) && e != packed(1, 1) && e != packed(2, 2)) {
        EXPECT_GT(std::fabs(plain[static_cast<size_t>(3 + 6 * block + e)] - want), 1e-4) << e;
      }
    }
    // Without pairs the ARCH and GARCH matrices start at p p', p_i the
    // roots of the univariate coefficients.
    for (const auto& [k, l] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
      if (block == 0) continue;
      const double product = std::sqrt(univariate[k][block] * univariate[l][block]);
      EXPECT_NEAR(plain[static_cast<size_t>(3 + 6 * block + packed(l, k))], product, 1e-4 * product);
    }
  }
  // The fixture has both kinds: pairs that make a definite matrix and one
  // that does not.
  EXPECT_GT(fromPairs, 0);
  EXPECT_LT(fromPairs, 3);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
