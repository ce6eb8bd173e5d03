// The System object: its record through a file of bare records (an
// estimate-free System, one whose results were filled through the handler,
// and damaged counts), the samples and statistics of two equations over
// different spans against closed forms, the option words, and the numeric
// derivatives against the analytic ones.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/simulation_coef.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/system.h"
#include "lang/command/command_processor.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/solve/formula_matrix.h"
#include "lang/solve/rpn_equation_list.h"
#include "objects/object_header.h"
#include "output/text/text_object.h"
#include "output/text/text_pane_link.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

class SystemTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerTextRecordReader();
    registerSystemCommands();
    // x = 0..10 over 1990-2000; w has values from 1995 only.
    run("series x = @trend");
    run("series y = 1 + 2 * x + (-1) ^ x");
    run("series w = @recode(x < 5, na, 4 - x + 0.5 * (-1) ^ x)");
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "systems.bin"));
  }
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  // The values of C(1).. in the current page's coefficient vector C.
  void setCoefs(const std::vector<double>& values) {
    nobject* found = currentPage()->findObject(vstring("C"), 0, false);
    threadErrorClear();
    auto* c = dynamic_cast<Vector*>(found);
    if (c == nullptr) c = coefficient::constructNamed(vstring("C"), 10, true, true);
    ASSERT_NE(c, nullptr);
    for (size_t i = 0; i < values.size(); ++i) *c->elementAddress(0, static_cast<int32_t>(i)) = values[i];
  }
  static void specify(System& s, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) s.appendLine(vstring(l.c_str()), true, false);
  }
  std::unique_ptr<System> read(const ObjRef& ref) {
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* s = dynamic_cast<System*>(built.get());
    if (s != nullptr) (void)built.release();
    return std::unique_ptr<System>(s);
  }
  // Results filled through the handler at the present coefficient values.
  static void fillThroughHandler(System& s) {
    SysHandler* h = s.makeHandler(false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    h->computeResiduals(false, true);
    h->updateResidualCovariance();
    h->storeCoefficients();
    h->computeEquationStatistics();
    s.estimated = 1;
    s.destroyHandler();
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  testing::CreatedWorkfile page_{"a 1990 2000"};
  workIOFile file_;
};

TEST_F(SystemTest, RecordsComeBackWhole) {
  System plain;
  specify(plain, {"Y = C(1) + C(2) * X"});
  plain.options[0] = "SHOWOPTS";
  plain.fixedBandwidth = -1;
  ObjRef ref;
  plain.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, 37);
  std::unique_ptr<System> back = read(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->view(), plain.view());
  EXPECT_EQ(back->options[0], "SHOWOPTS");
  EXPECT_EQ(back->fixedBandwidth, -1);
  EXPECT_EQ(back->estimated, 0);
  EXPECT_TRUE(isNA(back->logLikelihood));

  System fitted;
  specify(fitted, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"});
  setCoefs({1, 2, 4, -1});
  fillThroughHandler(fitted);
  fitted.method = sysmethod::kARCH;
  fitted.archSpecText = "@DIAGVECH C ARCH(1)";
  fitted.write(file_, ref);
  EXPECT_EQ(ref.type, 108);
  back = read(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->coefNames, fitted.coefNames);
  EXPECT_EQ(back->archSpecText, fitted.archSpecText);
  ASSERT_NE(back->equationStats, nullptr);
  ASSERT_NE(back->residCovariance, nullptr);
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t r : {0, 1, 4, 6, 10, 16})
      EXPECT_EQ(*back->equationStats->elementAddress(k, r) == *fitted.equationStats->elementAddress(k, r) ||
                    (isNA(*back->equationStats->elementAddress(k, r)) &&
                     isNA(*fitted.equationStats->elementAddress(k, r))),
                true)
          << k << "," << r;
  EXPECT_DOUBLE_EQ(*back->residCovariance->elementAddress(0, 1), *fitted.residCovariance->elementAddress(0, 1));
}

TEST_F(SystemTest, MessageCountPastTheRecordIsAFormatError) {
  System s;
  specify(s, {"Y = C(1) + C(2) * X"});
  ObjRef ref;
  s.write(file_, ref);
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.size));
  ASSERT_TRUE(file_.readAt(ref.position, ref.size, bytes.data()));
  const auto fixed = static_cast<int32_t>(ref.size - ref.trailingSize);
  struct Case {
    size_t at;
    int32_t value;
    int32_t bytes;
  };
  // M at 7 refs + 2 + 4 + 8 + 8 + 2; L at 7 refs + 2.
  const Case cases[] = {{7 * 18 + 24, 40000, 2}, {7 * 18 + 2, 1 << 20, 4}, {7 * 18 + 2, -3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    std::vector<uint8_t> damaged = bytes;
    for (int32_t b = 0; b < c.bytes; ++b) damaged[c.at + b] = static_cast<uint8_t>((c.value >> (8 * b)) & 0xFF);
    ObjRef out;
    (void)file_.writeRecord(out, ref.type, damaged.data(), fixed, damaged.data() + fixed, ref.trailingSize);
    threadErrorClear();
    EXPECT_EQ(read(out), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 51);
    threadErrorClear();
  }
}

TEST_F(SystemTest, UnbalancedEquationsShareTheLargerCount) {
  System s;
  specify(s, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"});
  setCoefs({1, 2, 4, -1});
  fillThroughHandler(s);
  // Residuals: e1 = (-1)^x over 11 observations, e2 = 0.5 (-1)^x over 6.
  EXPECT_EQ(s.balanced, 0);
  EXPECT_EQ(s.totalObs, 17);
  EXPECT_EQ(s.sampleObs, 11);
  EXPECT_NEAR(*s.residCovariance->elementAddress(0, 0), 1.0, 1e-12);
  // Sum of e1 e2 over 1995-2000: 6 x 0.5; divided by max(11, 6).
  EXPECT_NEAR(*s.residCovariance->elementAddress(0, 1), 3.0 / 11.0, 1e-12);
  // The second equation alone: over its own six observations.
  EXPECT_NEAR(*s.residCovariance->elementAddress(1, 1), 1.5 / 6.0, 1e-12);
  // Durbin-Watson of alternating residuals: 10 pairs of 4 over SSR 11.
  EXPECT_NEAR(*s.equationStats->elementAddress(0, sysstat::kDW), 40.0 / 11.0, 1e-12);
  EXPECT_NEAR(*s.equationStats->elementAddress(0, sysstat::kSSR), 11.0, 1e-12);
  EXPECT_NEAR(*s.equationStats->elementAddress(0, sysstat::kSE), std::sqrt(11.0 / 9.0), 1e-12);
  EXPECT_NEAR(*s.equationStats->elementAddress(1, sysstat::kObsCount), 6.0, 0);
  EXPECT_NEAR(s.equationStdError(1), std::sqrt(1.5 / 4.0), 1e-12);
}

TEST_F(SystemTest, OptionWordsAndLimits) {
  struct Case {
    int32_t method;
    std::vector<std::string> words;
    int32_t error;
    int32_t mode;
    double tolerance;  // NA: the settings' value
  };
  const Case cases[] = {
      {sysmethod::kGMM, {"I", "E"}, 0, 4, NA},  {sysmethod::kSUR, {"E"}, 730, 0, NA},
      {sysmethod::kSUR, {"C=0.5"}, 0, 0, 0.2},  {sysmethod::kSUR, {"C=1e-30"}, 0, 0, 1e-24},
      {sysmethod::kSUR, {"C=NA"}, 0, 0, NA},    {sysmethod::kSUR, {"S", "C"}, 0, 3, NA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    System s;
    specify(s, {"Y = C(1) + C(2) * X"});
    s.method = c.method;
    // Instrumental methods need their instruments at set-up.
    if (s.usesInstruments()) s.appendLine(vstring("INST X"), true, false);
    for (size_t i = 0; i < c.words.size(); ++i) s.options[i] = c.words[i];
    // The set-up reads the options first (the derivative analysis needs them).
    SysHandler* h = s.makeHandler(false);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    if (c.error != 0) {
      s.destroyHandler();
      continue;
    }
    EXPECT_EQ(h->iterationMode, c.mode);
    if (!isNA(c.tolerance)) {
      EXPECT_DOUBLE_EQ(h->convergence, c.tolerance);
    }
    s.destroyHandler();
  }
}

// A Cobb-Douglas pair: the analytic derivatives of c(1) x^c(2) against
// central differences with and without the Richardson step.
TEST_F(SystemTest, NumericDerivativesAgreeWithAnalytic) {
  run("series q = 1 + x");
  System s;
  specify(s, {"Y = C(1) * Q ^ C(2)", "W = C(3) * Q ^ C(4)"});
  setCoefs({1.5, 0.7, 2, 0.3});
  Matrix analytic;
  Matrix numeric;
  SysHandler* h = s.makeHandler(false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(h->linear, 0);
  h->evaluateDerivatives(&analytic);
  h->analyticDerivatives = 0;
  h->derivativeFormulas.reset();
  h->symbolTable.reset();
  for (const int32_t fast : {0, 1}) {
    h->fastDerivatives = fast;
    h->evaluateDerivatives(&numeric);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    const double tolerance = fast != 0 ? 1e-5 : 1e-7;
    const int32_t T = h->observationCount();
    for (int32_t i = 0; i < 4; ++i)
      for (int32_t p = 0; p < 2 * T; ++p) {
        const double a = *analytic.elementAddress(p, i);
        const double n = *numeric.elementAddress(p, i);
        EXPECT_LE(std::fabs(a - n), tolerance * std::max(1.0, std::fabs(a))) << fast << " " << i << " " << p;
      }
  }
  // Closed form of d/dc(2) at x = 3 (q = 4): 1.5 * 4^0.7 * ln 4.
  EXPECT_NEAR(*analytic.elementAddress(3, 1), 1.5 * std::pow(4.0, 0.7) * std::log(4.0), 1e-12);
  s.destroyHandler();
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// y = 1 + 2x + u with u = (-1)^x over 1990-2000 and AR(1) at rho = 0.5:
// e = u - 0.5 u(-1) = 1.5 (-1)^x over 1991-2000; u is computed from 1990.
TEST_F(SystemTest, ArTermsTransformTheResidualsOverTheirOwnSample) {
  System s;
  specify(s, {"Y = C(1) + C(2) * X + [AR(1)=C(3)]", "W = C(4) + C(5) * X"});
  setCoefs({1, 2, 0.5, 4, -1});
  SysHandler* h = s.makeHandler(false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(h->hasAR, 1);
  // The AR coefficient follows the coefficients of the means.
  EXPECT_EQ(h->meanCoefficientCount, 4);
  ASSERT_EQ(h->parameterCount(), 5);
  EXPECT_EQ(h->coefficientList[4].name, "C(3)");
  EXPECT_EQ(h->equations[0].estimationSample->includedCount(), 10);
  EXPECT_EQ(h->equations[0].ownSample().includedCount(), 11);
  EXPECT_EQ(h->observationCount(), 11);
  // The header counts the estimation observations, not the AR presample.
  h->writeHeader();
  EXPECT_EQ(std::vector<std::string>(s.messages.begin() + 1, s.messages.begin() + 4),
            (std::vector<std::string>{"Sample: 1991 2000", "Included observations: 10",
                                      "Total system (unbalanced) observations 16"}));
  h->computeResiduals(false, true);
  // Position 0 (1990) holds no AR-adjusted residual; its raw one is u = 1.
  EXPECT_EQ(h->residuals[0], 0.0);
  EXPECT_DOUBLE_EQ(h->rawResiduals[0], 1.0);
  for (int32_t j = 1; j < 11; ++j) EXPECT_DOUBLE_EQ(h->residuals[static_cast<size_t>(j)], 1.5 * (j % 2 == 0 ? 1 : -1));
  // Without the AR flag the structural residuals come back as they are.
  h->computeResiduals(false, false);
  EXPECT_DOUBLE_EQ(h->residuals[0], 1.0);
  EXPECT_DOUBLE_EQ(h->residuals[1], -1.0);
  h->computeResiduals(false, true);
  h->updateResidualCovariance();
  h->computeEquationStatistics();
  const Matrix& stats = *s.equationStats;
  EXPECT_DOUBLE_EQ(*stats.elementAddress(0, sysstat::kSSR), 22.5);
  EXPECT_EQ(*stats.elementAddress(0, sysstat::kObsCount), 10.0);
  EXPECT_EQ(*stats.elementAddress(0, sysstat::kCoefCount), 2.0);
  // d = 10 - 2 - 1.
  EXPECT_DOUBLE_EQ(*stats.elementAddress(0, sysstat::kSE), std::sqrt(22.5 / 7.0));
  // Nine pairs of (3)^2, rescaled by 10 / (1 + 9).
  EXPECT_DOUBLE_EQ(*stats.elementAddress(0, sysstat::kDW), 81.0 * 10.0 / (22.5 * 10.0));
  EXPECT_DOUBLE_EQ(*s.residCovariance->elementAddress(0, 0), 2.25);
  // The derivatives are written over the own sample, the AR row is left
  // to the estimators' transform.
  Matrix d;
  h->evaluateDerivatives(&d);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(*d.elementAddress(0, 0), 1.0);
  EXPECT_EQ(*d.elementAddress(3, 1), 3.0);
  for (int32_t p = 0; p < 22; ++p) EXPECT_EQ(*d.elementAddress(p, 4), 0.0);
  s.destroyHandler();
}

TEST_F(SystemTest, ArTermsThatASystemRefuses) {
  struct Case {
    const char* line;
    int32_t error;
  };
  const Case cases[] = {
      {"Y = C(1) + C(2) * X + [MA(1)=C(3)]", 85},
      {"Y = C(1) + C(2) * X + [AR(1)=C(3), SAR(4)=C(4)]", 85},
      {"Y = C(1) + C(2) * X + [AR(1)]", 176},
      {"Y = C(1) + C(2) * X + [AR(1)=C(2)]", 176},
      {"Y = C(1) + C(2) * X + [AR(1)=X]", 176},
  };
  setCoefs({1, 2, 0.5, 0.1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    System s;
    specify(s, {c.line});
    (void)s.makeHandler(false);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    s.destroyHandler();
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Two Systems, one with results filled through the handler and one bare,
// through a whole workfile save and open.
TEST_F(SystemTest, EstimatedAndBareSystemsSurviveAWorkfileSaveAndOpen) {
  run("system s1");
  run("system s0");
  auto* s1 = dynamic_cast<System*>(page_->findObject(vstring("S1"), 0, false));
  auto* s0 = dynamic_cast<System*>(page_->findObject(vstring("S0"), 0, false));
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(s0, nullptr);
  specify(*s1, {"Y = C(1) + C(2) * X + [AR(1)=C(3)]", "W = C(4) + C(5) * X"});
  specify(*s0, {"Y = C(1) * X"});
  setCoefs({1, 2, 0.5, 4, -1});
  s1->method = sysmethod::kSUR;
  s1->options[0] = "SHOWOPTS";
  s1->messages[0] = "Estimation Method: Seemingly Unrelated Regression";
  s1->messageCount = 1;
  fillThroughHandler(*s1);
  const std::string path = (testing::testRunDirectory() / "systems_saved.wf1").string();
  run(("wfsave " + path).c_str());
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // What the saved System held, to compare with the one read back.
  const std::string text1(s1->view());
  const std::string names = s1->coefNames;
  std::vector<double> stats;
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t r = 0; r < kSystemStatRows; ++r) stats.push_back(*s1->equationStats->elementAddress(k, r));
  const double sigma12 = *s1->residCovariance->elementAddress(0, 1);
  const int32_t total = s1->totalObs;
  run(("wfopen " + path).c_str());
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* back1 = dynamic_cast<System*>(currentPage()->findObject(vstring("S1"), 0, false));
  auto* back0 = dynamic_cast<System*>(currentPage()->findObject(vstring("S0"), 0, false));
  ASSERT_NE(back1, nullptr);
  ASSERT_NE(back0, nullptr);
  ASSERT_NE(back1, s1);
  EXPECT_EQ(std::string(back1->view()), text1);
  EXPECT_TRUE(back1->isEstimated());
  EXPECT_EQ(back1->method, sysmethod::kSUR);
  EXPECT_EQ(back1->coefNames, names);
  EXPECT_EQ(back1->coefCount, 5);
  EXPECT_EQ(back1->equationCount, 2);
  EXPECT_EQ(back1->totalObs, total);
  EXPECT_EQ(back1->sampleObs, 10);  // 1991-2000: the AR presample does not count
  EXPECT_EQ(back1->balanced, 0);
  EXPECT_EQ(back1->options[0], "SHOWOPTS");
  EXPECT_EQ(back1->messageCount, 1);
  EXPECT_EQ(back1->messages[0], "Estimation Method: Seemingly Unrelated Regression");
  ASSERT_NE(back1->coefValues, nullptr);
  EXPECT_EQ(*back1->coefValues->elementAddress(0, 4), 0.5);
  ASSERT_NE(back1->equationStats, nullptr);
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t r = 0; r < kSystemStatRows; ++r) {
      const double a = stats[static_cast<size_t>(k * kSystemStatRows + r)];
      const double b = *back1->equationStats->elementAddress(k, r);
      EXPECT_TRUE(a == b || (isNA(a) && isNA(b))) << k << "," << r;
    }
  EXPECT_EQ(*back1->residCovariance->elementAddress(0, 1), sigma12);
  EXPECT_EQ(std::string(back0->view()), "Y = C(1) * X\r\n");
  EXPECT_FALSE(back0->isEstimated());
  EXPECT_EQ(back0->equationStats, nullptr);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// What the stand-in engine reports of its iterations.
struct EngineRun {
  int32_t weightIteration = 1;
  int32_t totalCoefIterations = 1;
  double bandwidth = 0.0;
  bool converged = true;
};
EngineRun engineRun;

bool reportingEngine(SysHandler& h) {
  h.weightIteration = engineRun.weightIteration;
  h.totalCoefIterations = engineRun.totalCoefIterations;
  h.system.bandwidthUsed = engineRun.bandwidth;
  h.computeResiduals(false, true);
  h.updateResidualCovariance();
  h.writeIterationText(engineRun.converged);
  return true;
}

// The lines that head the results, through an estimation whose engine
// only reports its iterations.
TEST_F(SystemTest, HeaderSettingsAndIterationLines) {
  run("series q = 1 + x");
  const std::vector<std::string> linear = {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"};
  const std::vector<std::string> power = {"Y = C(1) * Q ^ C(2)", "Y = C(3) * Q ^ C(4)"};
  const std::vector<std::string> head = {"Sample: 1990 2000", "Included observations: 11",
                                         "Total system (unbalanced) observations 17"};
  const std::vector<std::string> balancedHead = {"Sample: 1990 2000", "Included observations: 11",
                                                 "Total system (balanced) observations 22"};
  struct Case {
    const char* name;
    int32_t method;
    std::vector<std::string> spec;
    std::vector<std::string> words;
    EngineRun run;
    std::vector<std::string> lines;  // after the method line and the three sample lines
    std::string methodLine;
  };
  const Case cases[] = {
      {"linear SUR", sysmethod::kSUR, linear, {"SHOWOPTS"}, {2, 7, 0, true},
       {"Estimation settings: tol=0.0001, derivs=analytic (linear)", "Initial Values: C(1)=1, C(2)=2, C(3)=4, C(4)=-1",
        "Linear estimation after one-step weighting matrix",
        "Convergence achieved after: 1 weight matrix, 7 total coef iterations"},
       "Estimation Method: Seemingly Unrelated Regression"},
      {"linear LS", sysmethod::kLS, linear, {}, {1, 1, 0, true}, {}, "Estimation Method: Least Squares"},
      {"iterated nonlinear SUR", sysmethod::kSUR, power, {"I"}, {4, 9, 0, false},
       {"Simultaneous weighting matrix & coefficient iteration",
        "Convergence not achieved after: 3 weight matrices, 9 total coef iterations"},
       "Estimation Method: Iterative Seemingly Unrelated Regression"},
      {"numeric settings", sysmethod::kWLS, power, {"SHOWOPTS", "DERIV=FN", "C=1e-6", "O"}, {2, 2, 0, true},
       {"Estimation settings: tol=1e-06, derivs=fast numeric",
        "Initial Values: C(1)=1, C(2)=2, C(3)=4, C(4)=-1",
        "Iterate coefficients after one-step weighting matrix"},
       "Estimation Method: Weighted Least Squares"},
      {"GMM E", sysmethod::kGMM, linear, {"E"}, {3, 3, 0, true},
       {"Identity matrix estimation weights - 2SLS coefs with GMM standard errors",
        "Convergence achieved after 3 iterations"},
       "Estimation Method: Generalized Method of Moments"},
      {"GMM Andrews", sysmethod::kGMM, linear, {"B=A", "N"}, {2, 2, 2.718281828, true},
       {"Kernel: Bartlett,  Bandwidth: Andrews (2.7183),  Prewhitening",
        "Linear estimation after one-step weighting matrix"},
       "Estimation Method: Generalized Method of Moments"},
      {"GMM fixed", sysmethod::kGMM, power, {"B=4", "Q", "S"}, {2, 5, 4.0, true},
       {"Kernel: Quadratic,  Bandwidth: Fixed (4),  No prewhitening",
        "Sequential weighting matrix & coefficient iteration",
        "Convergence achieved after: 1 weight matrix, 5 total coef iterations"},
       "Estimation Method: Generalized Method of Moments"},
  };
  const SystemEngine before = installSystemEngine(0, reportingEngine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCoefs({1, 2, 4, -1});
    System s;
    specify(s, c.spec);
    s.method = c.method;
    // Instrumental methods need their instruments at set-up.
    if (s.usesInstruments()) s.appendLine(vstring("INST X"), true, false);
    std::vector<vstring> words;
    for (const std::string& w : c.words) words.emplace_back(w.c_str());
    engineRun = c.run;
    s.estimate("", words);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    std::vector<std::string> expected = {c.methodLine};
    const auto& sampleLines = c.spec == linear ? head : balancedHead;
    expected.insert(expected.end(), sampleLines.begin(), sampleLines.end());
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    std::vector<std::string> got(s.messages.begin(), s.messages.begin() + s.messageCount);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(s.isEstimated());
  }
  (void)installSystemEngine(0, before);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The analytic derivatives split over the pool (a part per 100
// observations) and the fitted values split over the equations (samples
// below 200) come out the same with one thread and with eight.
TEST_F(SystemTest, OneThreadAndEightGiveTheSameDerivativesAndFits) {
  run("wfcreate u 150");
  run("series q = 1 + @trend / 10");
  run("series y = 2 * q ^ 0.5 + @sin(@trend)");
  run("series w = 3 * q ^ 0.25 + @cos(@trend)");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  setCoefs({1.5, 0.7, 2, 0.3});
  auto evaluate = [&](Matrix& d, std::vector<double>& fits) {
    System s;
    specify(s, {"Y = C(1) * Q ^ C(2)", "W = C(3) * Q ^ C(4) + C(1) * @log(Q)"});
    SysHandler* h = s.makeHandler(false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    h->evaluateDerivatives(&d);
    h->computeFitted(false);
    fits = h->fitted;
    ASSERT_EQ(currentThreadErrorCode(), 0);
    s.destroyHandler();
  };
  Matrix one;
  std::vector<double> oneFits;
  evaluate(one, oneFits);
  startThreadPool(8);
  ASSERT_NE(threadPool(), nullptr);
  ASSERT_EQ(threadPool()->threadCount(), 8);
  Matrix eight;
  std::vector<double> eightFits;
  evaluate(eight, eightFits);
  stopThreadPool();
  ASSERT_EQ(one.rows(), eight.rows());
  ASSERT_EQ(one.columns(), eight.columns());
  ASSERT_EQ(one.columns(), 300);
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t p = 0; p < 300; ++p) ASSERT_EQ(*one.elementAddress(p, i), *eight.elementAddress(p, i)) << i << " " << p;
  EXPECT_EQ(oneFits, eightFits);
  // Spot values: d/dc(2) of the first equation at q = 1 + 149/10; d/dc(1)
  // of the second at q = 1.
  const double q = 1 + 149 / 10.0;
  EXPECT_NEAR(*one.elementAddress(149, 1), 1.5 * std::pow(q, 0.7) * std::log(q), 1e-12);
  EXPECT_EQ(*one.elementAddress(150, 0), 0.0);
  EXPECT_NEAR(oneFits[299], 2 * std::pow(q, 0.3) + 1.5 * std::log(q), 1e-12);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The statistics of two least-squares equations, one with a gap, against
// the exact rational references of make_system_stats_reference.py.
TEST_F(SystemTest, StatisticsMatchTheReferenceFixture) {
  std::map<std::string, double> ref;
  {
    std::ifstream in(std::string(tamrixTestDataDirectory()) + "/system_stats_reference.csv");
    ASSERT_TRUE(in.good());
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      const size_t a = line.find(',');
      const size_t b = line.find(',', a + 1);
      ref[line.substr(0, a) + "/" + line.substr(a + 1, b - a - 1)] = std::stod(line.substr(b + 1));
    }
  }
  ASSERT_EQ(ref.size(), 26U);
  run("wfcreate a 1971 2000");
  run("series x = @mod(7 * @trend + 3, 11)");
  run("series z = @mod(5 * @trend ^ 2 + 2, 13)");
  run("series y = 2 + x / 2 + @mod(3 * @trend, 5) - 2");
  run("series w = @recode(@trend < 10 or @trend = 20, na, 1 + z - x / 4 + @mod(@trend ^ 2, 7) - 3)");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::vector<double> coefs;
  for (int32_t i = 1; i <= 5; ++i) coefs.push_back(ref["C(" + std::to_string(i) + ")/" + (i <= 2 ? "0" : "1")]);
  setCoefs(coefs);
  System s;
  specify(s, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X + C(5) * Z"});
  fillThroughHandler(s);
  const std::pair<const char*, int32_t> rows[] = {
      {"ssr", sysstat::kSSR},     {"obs", sysstat::kObsCount}, {"coefs", sysstat::kCoefCount},
      {"mean", sysstat::kMeanDep}, {"sd", sysstat::kSdDep},     {"r2", sysstat::kRSquared},
      {"adjr2", sysstat::kAdjRSquared}, {"se", sysstat::kSE},  {"dw", sysstat::kDW},
  };
  for (int32_t k = 0; k < 2; ++k)
    for (const auto& [name, row] : rows) {
      const double expected = ref[std::string(name) + "/" + std::to_string(k)];
      EXPECT_NEAR(*s.equationStats->elementAddress(k, row), expected, 1e-10 * std::max(1.0, std::fabs(expected)))
          << name << " " << k;
    }
  EXPECT_NEAR(*s.residCovariance->elementAddress(0, 0), ref["sigma11/0"], 1e-12);
  EXPECT_NEAR(*s.residCovariance->elementAddress(0, 1), ref["sigma12/0"], 1e-12);
  EXPECT_NEAR(*s.residCovariance->elementAddress(1, 1), ref["sigma22/0"], 1e-12);
  EXPECT_EQ(s.totalObs, 49);
  EXPECT_EQ(s.balanced, 0);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Derivatives that do not change across observations (here C(2), 1 + C(4)
// and C(3)) are evaluated once and copied to the observations of the
// equation's sample only; the others are evaluated per observation.
TEST_F(SystemTest, ObservationInvariantDerivativesAreCopiedOverTheEquationSample) {
  System s;
  specify(s, {"Y = C(1) * C(2) + C(2) * X", "W = C(3) + C(4) * C(3) + X"});
  setCoefs({3, 0.5, 4, -1.5});
  SysHandler* h = s.makeHandler(false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const FormulaMatrix& f = *h->derivativeFormulas;
  for (const auto& [j, i] : {std::pair{0, 0}, std::pair{1, 2}, std::pair{1, 3}}) {
    const int32_t p = f.cellPriority(j, i);
    EXPECT_TRUE(p == 2 || p == 3) << j << "," << i << " priority " << p;
  }
  Matrix d;
  h->evaluateDerivatives(&d);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (int32_t p = 0; p < 11; ++p) {
    const double x = p;  // x = @trend over 1990-2000
    EXPECT_EQ(*d.elementAddress(p, 0), 0.5);
    EXPECT_EQ(*d.elementAddress(p, 1), 3 + x);
    // The second equation uses 1995-2000 only.
    EXPECT_EQ(*d.elementAddress(11 + p, 2), p >= 5 ? -0.5 : 0.0);
    EXPECT_EQ(*d.elementAddress(11 + p, 3), p >= 5 ? 4.0 : 0.0) << p;
  }
  s.destroyHandler();
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// An edit control holding text typed into the System's window.
class TypedText final : public TextPaneLink {
 public:
  bool hasPendingEdits() const override { return dirty; }
  std::string takeText() override {
    dirty = false;
    return text;
  }
  void insertAtCaret(std::string_view t) override { edit(text + std::string(t)); }
  void appendAtEnd(std::string_view t) override { edit(text + std::string(t)); }
  void clearAll() override { edit(""); }
  void edit(std::string t) {
    text = std::move(t);
    dirty = true;
  }
  std::string text;
  bool dirty = false;
};

// Text typed into the window of an estimated System: asked about when
// prompts are allowed; without prompts, a changed text drops the estimates
// (they would belong to another specification) and an unchanged one keeps them.
TEST_F(SystemTest, TypedTextAndTheEstimates) {
  const std::string stored = "Y = C(1) + C(2) * X\r\n";
  const std::string changed = "Y = C(1) * X\r\n";
  struct Case {
    const char* name;
    bool programRunning;
    int32_t answer;  // -1: no question
    std::string typed;
    int32_t result;
    bool estimated;
    std::string text;
    bool stillPending;
  };
  const Case cases[] = {
      {"yes", false, ui::kAnswerYes, changed, 1, false, changed, false},
      {"no", false, ui::kAnswerNo, changed, 0, true, stored, false},
      {"cancel", false, ui::kAnswerCancel, changed, 0, true, stored, true},
      {"no prompts, changed", true, -1, changed, 1, false, changed, false},
      {"no prompts, unchanged", true, -1, stored, 1, true, stored, false},
  };
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend* backend = scripted.get();
  auto previous = ui::installUiBackend(std::move(scripted));
  const bool runningBefore = commandProcessorState().programRunning;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCoefs({1, 2});
    System s;
    specify(s, {"Y = C(1) + C(2) * X"});
    fillThroughHandler(s);
    ASSERT_TRUE(s.isEstimated());
    TypedText pane;
    s.setPane(&pane);
    pane.edit(c.typed);
    commandProcessorState().programRunning = c.programRunning;
    if (c.answer >= 0) backend->expectMessage("MSG_QUESTION_YNC", c.answer);
    EXPECT_EQ(s.confirmTextChanges(), c.result);
    commandProcessorState().programRunning = runningBefore;
    EXPECT_EQ(s.isEstimated(), c.estimated);
    EXPECT_EQ(std::string(s.view()), c.text);
    EXPECT_EQ(pane.dirty, c.stillPending);
    EXPECT_EQ(backend->pendingAnswers(), 0U);
    s.setPane(nullptr);
  }
  EXPECT_TRUE(backend->unexpectedMessages().empty());
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Lines a System refuses, and the same identity accepted by ARCH.
TEST_F(SystemTest, EquationsThatCannotBeEstimated) {
  struct Case {
    int32_t method;
    std::vector<std::string> spec;
    int32_t error;
    const char* inMessage;
  };
  const Case cases[] = {
      {sysmethod::kSUR, {"Y = C(1) + C(2) * X", "W = X + 1"}, 176, "\"W = X + 1\" is not a valid equation"},
      {sysmethod::kSUR, {"W = X + 1"}, 176, "- identities not allowed"},
      {sysmethod::kARCH, {"Y = C(1) + C(2) * X", "W = X + 1"}, 0, ""},
      {sysmethod::kLS, {"Y = C(1) + C(2) * @recode(X > 100, 1, NA)"}, 464, "in equation \"Y = C(1) + C(2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec.back());
    System s;
    specify(s, c.spec);
    s.method = c.method;
    // An ARCH handler needs its variance specification.
    if (c.method == sysmethod::kARCH) s.archSpecText = "@DIAGVECH C ARCH(1) GARCH(1)";
    (void)s.makeHandler(false);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.error != 0) {
      const std::string message(formatThreadErrorMessage(false).view());
      EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
    }
    threadErrorClear();
    s.destroyHandler();
  }
}

// A line with 0 on its left has no dependent variable: no mean, S.D. or
// R-squared, but its residuals (minus the fit) still give SSR and S.E.
// The linearity bits tell a linear line from a nonlinear one.
TEST_F(SystemTest, NoDependentVariableAndLinearityBits) {
  run("series q = 1 + x");
  System s;
  specify(s, {"0 = C(1) + C(2) * X - Y", "Y = C(3) * Q ^ C(4)"});
  setCoefs({1, 2, 1, 1});
  SysHandler* h = s.makeHandler(false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(h->equationLinearity, (std::vector<bool>{true, false}));
  EXPECT_EQ(h->linear, 0);
  h->computeResiduals(false, true);
  h->computeEquationStatistics();
  const Matrix& stats = *s.equationStats;
  for (const int32_t row : {sysstat::kMeanDep, sysstat::kSdDep, sysstat::kRSquared, sysstat::kAdjRSquared})
    EXPECT_TRUE(isNA(*stats.elementAddress(0, row))) << row;
  // e = -(1 + 2x - y) = (-1)^x.
  EXPECT_DOUBLE_EQ(*stats.elementAddress(0, sysstat::kSSR), 11.0);
  EXPECT_DOUBLE_EQ(*stats.elementAddress(0, sysstat::kSE), std::sqrt(11.0 / 9.0));
  EXPECT_FALSE(isNA(*stats.elementAddress(1, sysstat::kRSquared)));
  s.destroyHandler();
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The gradient -2 D'e of an AR(1) equation at rho = 0.5, D the AR
// quasi-differences of the derivatives: with u = (-1)^t, e = 1.5 (-1)^t over
// t = 1..10, D = 0.5 for C(1), 0.5 t + 0.5 for C(2) and u(t-1) for rho:
// sums 0, -1.5 * 5 and 3 * 10.
TEST_F(SystemTest, GradientOfAnArEquationUsesTheQuasiDifferences) {
  System s;
  specify(s, {"Y = C(1) + C(2) * X + [AR(1)=C(3)]"});
  setCoefs({1, 2, 0.5});
  SysHandler* h = s.makeHandler(false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  std::vector<double> g;
  std::vector<double> hessian;
  ASSERT_TRUE(h->objectiveGradient(g, &hessian));
  ASSERT_EQ(g.size(), 3U);
  EXPECT_NEAR(g[0], 0.0, 1e-12);
  EXPECT_NEAR(g[1], -7.5, 1e-12);
  EXPECT_NEAR(g[2], 30.0, 1e-12);
  // D'D for rho: ten squares of u(t-1) = +-1.
  EXPECT_NEAR(hessian[8], 10.0, 1e-12);
  s.destroyHandler();
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// What an estimated System lends its coefficients to, and what an
// unestimated one refuses with "estimates are not valid".
TEST_F(SystemTest, EstimatesLentAndRefused) {
  System bare;
  specify(bare, {"Y = C(1) + C(2) * X"});
  EXPECT_FALSE(bare.canMakeModel());
  EXPECT_EQ(currentThreadErrorCode(), 635);
  threadErrorClear();
  EXPECT_EQ(bare.modelText(0), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 635);
  threadErrorClear();
  EXPECT_EQ(bare.simulationCoefs(), nullptr);
  EXPECT_TRUE(isNA(bare.equationStdError(0)));

  System s;
  specify(s, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"});
  setCoefs({1, 2, 4, -1});
  fillThroughHandler(s);
  EXPECT_TRUE(s.canMakeModel());
  // The page's C moves on; loading puts the estimates in and restoring
  // brings the page's values back.
  setCoefs({9, 9, 9, 9});
  auto* c = dynamic_cast<Vector*>(currentPage()->findObject(vstring("C"), 0, false));
  ASSERT_NE(c, nullptr);
  s.loadCoefficients(true);
  EXPECT_EQ(*c->elementAddress(0, 1), 2.0);
  EXPECT_EQ(*c->elementAddress(0, 3), -1.0);
  threadErrorSet(65);  // restoring works under an error and keeps it
  s.restoreCoefficients();
  EXPECT_EQ(currentThreadErrorCode(), 65);
  threadErrorClear();
  EXPECT_EQ(*c->elementAddress(0, 1), 9.0);
  // The model text substitutes the estimates, with C left as the page has it.
  std::unique_ptr<TextObject> text = s.modelText(0);
  ASSERT_NE(text, nullptr);
  const std::string model(text->view());
  EXPECT_NE(model.find("Y = 1 + 2 * X\r\n"), std::string::npos) << model;
  EXPECT_NE(model.find("W = 4 - 1 * X\r\n"), std::string::npos) << model;
  EXPECT_EQ(*c->elementAddress(0, 1), 9.0);
  std::unique_ptr<SimulationCoef> draws = s.simulationCoefs();
  ASSERT_NE(draws, nullptr);
  EXPECT_EQ(*draws->elementAddress(0, 2), 4.0);
  // S.E. of the second equation: SSR 1.5 over 6 - 2.
  EXPECT_DOUBLE_EQ(s.equationStdError(1), std::sqrt(1.5 / 4.0));
}

// A copy of an estimated System carries its results and opens on its
// results view; a copy of a bare one does not.
TEST_F(SystemTest, CopiesCarryTheResults) {
  run("system s1");
  auto* s1 = dynamic_cast<System*>(currentPage()->findObject(vstring("S1"), 0, false));
  ASSERT_NE(s1, nullptr);
  specify(*s1, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"});
  setCoefs({1, 2, 4, -1});
  fillThroughHandler(*s1);
  s1->method = sysmethod::kSUR;
  run("copy s1 s2");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* s2 = dynamic_cast<System*>(currentPage()->findObject(vstring("S2"), 0, false));
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(std::string(s2->view()), std::string(s1->view()));
  EXPECT_TRUE(s2->isEstimated());
  EXPECT_EQ(s2->method, sysmethod::kSUR);
  EXPECT_EQ(s2->coefNames, s1->coefNames);
  ASSERT_NE(s2->equationStats, nullptr);
  EXPECT_NE(s2->equationStats.get(), s1->equationStats.get());
  EXPECT_EQ(*s2->equationStats->elementAddress(1, sysstat::kSSR), 1.5);
  ASSERT_NE(s2->header(), nullptr);
  EXPECT_EQ(s2->header()->lastViewCode, 1);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The weighting-pass and coefficient-step limits of each mode and method,
// with the iteration limit M=50 (M=0 keeps the settings' limit).
TEST_F(SystemTest, IterationLimitsByModeAndMethod) {
  run("series q = 1 + x");
  const std::vector<std::string> linear = {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"};
  const std::vector<std::string> power = {"Y = C(1) * Q ^ C(2)", "W = C(3) * Q ^ C(4)"};
  const std::vector<std::string> ar = {"Y = C(1) + C(2) * X + [AR(1)=C(3)]"};
  struct Case {
    const char* name;
    int32_t method;
    std::vector<std::string> spec;
    std::vector<std::string> words;
    int32_t maxWeight;
    int32_t minWeight;
    int32_t maxCoef;
  };
  const Case cases[] = {
      {"mode 0", sysmethod::kSUR, power, {"M=50"}, 2, 2, 50},
      {"mode 1", sysmethod::kSUR, power, {"M=50", "I"}, 50, 2, 1},
      {"mode 2", sysmethod::kSUR, power, {"M=50", "S"}, 50, 2, 50},
      {"mode 3", sysmethod::kSUR, power, {"M=50", "C"}, 2, 2, 50},
      {"mode 4", sysmethod::kGMM, power, {"M=50", "E"}, 1, 1, 50},
      {"linear LS", sysmethod::kLS, linear, {"M=50"}, 1, 1, 1},
      {"linear SUR", sysmethod::kSUR, linear, {"M=50"}, 2, 2, 1},
      {"FIML", sysmethod::kFIML, power, {"M=50"}, 50, 2, 1},
      {"linear LS with AR", sysmethod::kLS, ar, {"M=50"}, 50, 2, 1},
  };
  setCoefs({1, 2, 0.5, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System s;
    specify(s, c.spec);
    s.method = c.method;
    // Instrumental methods need their instruments at set-up.
    if (s.usesInstruments()) s.appendLine(vstring("INST X"), true, false);
    for (size_t i = 0; i < c.words.size(); ++i) s.options[i] = c.words[i];
    SysHandler* h = s.makeHandler(false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    h->readOptions();
    h->setIterationLimits();
    EXPECT_EQ(h->maxIterations, 50);
    EXPECT_EQ(h->maxWeightIterations, c.maxWeight);
    EXPECT_EQ(h->minWeightIterations, c.minWeight);
    EXPECT_EQ(h->maxCoefIterations, c.maxCoef);
    s.destroyHandler();
  }
  System s;
  specify(s, power);
  s.options[0] = "M=0";
  SysHandler* h = s.makeHandler(false);
  h->readOptions();
  EXPECT_EQ(h->maxIterations, globalSettings().maxIterations);
  EXPECT_GT(h->maxIterations, 0);
  s.destroyHandler();
}

// The System keeps ten messages; later ones are dropped.
TEST_F(SystemTest, TenMessagesAreKept) {
  System s;
  specify(s, {"Y = C(1) + C(2) * X"});
  SysHandler* h = s.makeHandler(false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (int32_t i = 1; i <= 12; ++i) h->statusMessage("line " + std::to_string(i), false);
  EXPECT_EQ(s.messageCount, 10);
  EXPECT_EQ(s.messages[9], "line 10");
  s.destroyHandler();
}

// Estimations that stop: an ARCH text of another kind, the E option
// outside GMM, and a method whose engine is not installed.
TEST_F(SystemTest, EstimationsThatStop) {
  struct Case {
    int32_t method;
    const char* archText;
    std::vector<std::string> words;
    int32_t error;
  };
  const Case cases[] = {
      {sysmethod::kARCH, "@BEKK C ARCH(1)", {}, 1912},
      {sysmethod::kSUR, "", {"E"}, 730},
      {sysmethod::kSUR, "", {}, 400},
  };
  setCoefs({1, 2});
  const SystemEngine before = installSystemEngine(0, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    System s;
    specify(s, {"Y = C(1) + C(2) * X"});
    s.method = c.method;
    std::vector<vstring> words;
    for (const std::string& w : c.words) words.emplace_back(w.c_str());
    s.estimate(c.archText, words);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    EXPECT_FALSE(s.isEstimated());
    EXPECT_EQ(s.handler, nullptr);
  }
  (void)installSystemEngine(0, before);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// An ARCH System's variance parameters follow its mean coefficients as
// elements of the vector COEF= names (C by default), after the largest
// element the means use; the vector is made or lengthened to hold them.
TEST_F(SystemTest, ArchVarianceParametersJoinTheCoefficientList) {
  const char* kVariance = "@DIAGVECH C(INDEF) ARCH(1,SCALAR) GARCH(1,SCALAR)";  // 3 + 1 + 1 for two equations
  setCoefs({1, 2, 4, -1});
  {
    System s;
    specify(s, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"});
    s.method = sysmethod::kARCH;
    s.archSpecText = kVariance;
    s.options[0] = "COEF=a";
    SysHandler* h = s.makeHandler(false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(h->parameterCount(), 9);
    EXPECT_EQ(h->meanCoefficientCount, 4);
    EXPECT_EQ(h->varianceCoefficientCount, 5);
    EXPECT_EQ(h->coefficientList[4].name, "A(1)");
    EXPECT_EQ(h->coefficientList[8].name, "A(5)");
    auto* a = dynamic_cast<Vector*>(currentPage()->findObject(vstring("A"), 0, false));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rows(), 5);
    s.destroyHandler();
  }
  {
    // B(8) is used, B has 10 elements: B(9) to B(13) need it lengthened,
    // and the values already there stay.
    coefficient* b = coefficient::constructNamed(vstring("B"), 10, true, true);
    ASSERT_NE(b, nullptr);
    *b->elementAddress(0, 7) = 2.5;
    System s;
    specify(s, {"Y = B(1) + B(8) * X", "W = C(3) + C(4) * X"});
    s.method = sysmethod::kARCH;
    s.archSpecText = kVariance;
    s.options[0] = "COEF=B";
    SysHandler* h = s.makeHandler(false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(h->parameterCount(), 9);
    EXPECT_EQ(h->coefficientList[1].name, "B(8)");
    EXPECT_EQ(h->coefficientList[4].name, "B(9)");
    EXPECT_EQ(h->coefficientList[8].name, "B(13)");
    auto* c = dynamic_cast<Vector*>(currentPage()->findObject(vstring("B"), 0, false));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rows(), 13);
    EXPECT_EQ(h->coefficientValue(1), 2.5);
    h->setCoefficientValue(8, 0.25);
    EXPECT_EQ(*c->elementAddress(0, 12), 0.25);
    s.destroyHandler();
  }
  {
    System s;
    specify(s, {"Y = C(1) + C(2) * X"});
    s.method = sysmethod::kARCH;
    s.archSpecText = kVariance;
    s.options[0] = "COEF=X";
    (void)s.makeHandler(false);
    EXPECT_EQ(currentThreadErrorCode(), 83);
    const std::string message(formatThreadErrorMessage(false).view());
    EXPECT_NE(message.find("'X'"), std::string::npos) << message;
    EXPECT_NE(message.find("for use as a coefficient"), std::string::npos) << message;
    threadErrorClear();
    s.destroyHandler();
  }
}

bool quietEngine(SysHandler&) { return true; }

// The ARCH lines of the header.
TEST_F(SystemTest, ArchHeaderLines) {
  struct Case {
    const char* variance;
    std::vector<std::string> words;
    std::vector<std::string> lines;  // after the sample lines
    const char* methodLine;
  };
  const char* kScalar = "@DIAGVECH C(INDEF) ARCH(1,SCALAR) GARCH(1,SCALAR)";
  const Case cases[] = {
      {kScalar, {}, {"Presample covariance: backcast (parameter =0.7)"},
       "Estimation Method: ARCH Maximum Likelihood (Marquardt)"},
      {kScalar, {"B", "H"},
       {"Bollerslev-Wooldridge robust standard errors & covariance", "Presample covariance: backcast (parameter =0.7)"},
       "Estimation Method: ARCH Maximum Likelihood (BHHH)"},
      {kScalar, {"TDIST", "BACKCAST=1"},
       {"Disturbance assumption: Student's t distribution", "Presample covariance: unconditional"},
       "Estimation Method: ARCH Maximum Likelihood (Marquardt)"},
      {"@DIAGVECH C(VT) ARCH(1,SCALAR) GARCH(1,SCALAR)", {},
       {"Variance target of constant term of ARCH", "Presample covariance: backcast (parameter =0.7)"},
       "Estimation Method: ARCH Maximum Likelihood (Marquardt)"},
  };
  const SystemEngine before = installSystemEngine(2, quietEngine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    setCoefs({1, 2, 4, -1});
    System s;
    specify(s, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"});
    s.method = sysmethod::kARCH;
    std::vector<vstring> words;
    for (const std::string& w : c.words) words.emplace_back(w.c_str());
    s.estimate(c.variance, words);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // Likelihood methods take the observations every equation has.
    std::vector<std::string> expected = {c.methodLine, "Sample: 1995 2000", "Included observations: 6",
                                         "Total system (balanced) observations 12"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(std::vector<std::string>(s.messages.begin(), s.messages.begin() + s.messageCount), expected);
  }
  (void)installSystemEngine(2, before);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The Jacobian of a simultaneous pair by its dependent variables, at 1993
// (x = 3, y = 6): Y - (0.5 W + 2 X) and W - (0.1 Y^2 + X) give
// [[1, -0.5], [-0.2 Y, 1]], determinant 1 - 0.5 * 1.2 = 0.4. With formulas
// kept the Y-dependent cell is a formula, otherwise a numeric difference.
TEST_F(SystemTest, SystemJacobianByTheDependentVariables) {
  run("series w = 1");
  setCoefs({0.5, 2, 0.1});
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    RPNEquationList list;
    ASSERT_TRUE(list.addEquationText(vstring("Y = C(1) * W + C(2) * X"), 0));
    ASSERT_TRUE(list.addEquationText(vstring("W = C(3) * Y ^ 2 + X"), 0));
    ASSERT_TRUE(list.buildSystemJacobian(keep));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(list.jacobianHasNumericCells(), !keep);
    EXPECT_EQ(list.jacobianIsConstant(), 0);
    // The derivatives by Y and W of their own equations are numbers; that
    // of equation 1 by W, -C(1), is a formula that does not change.
    EXPECT_EQ(list.systemJacobian()->cellKind(0, 0), FormulaMatrix::kNumber);
    EXPECT_EQ(list.systemJacobian()->cellKind(1, 1), FormulaMatrix::kNumber);
    EXPECT_EQ(list.systemJacobian()->cellKind(0, 1) >= 0, keep);
    (void)list.evaluateFixedJacobianCells();
    list.evaluateSystemJacobian(3, 1e-6, 1e-9, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    const Matrix& J = *list.jacobianMatrix();
    EXPECT_EQ(*J.elementAddress(0, 0), 1.0);
    EXPECT_NEAR(*J.elementAddress(1, 0), -0.5, 1e-8);
    EXPECT_NEAR(*J.elementAddress(0, 1), -1.2, 1e-8);
    EXPECT_EQ(*J.elementAddress(1, 1), 1.0);
    EXPECT_NEAR(list.jacobianDeterminant(), 0.4, 1e-8);
    // At 1995 (y = 10) the numeric cell is computed again.
    list.evaluateSystemJacobian(5, 1e-6, 1e-9, false);
    EXPECT_NEAR(*list.jacobianMatrix()->elementAddress(0, 1), -2.0, 1e-8);
  }
  // Linear in the dependents: every cell a number, the Jacobian constant.
  RPNEquationList linear;
  ASSERT_TRUE(linear.addEquationText(vstring("Y = 0.5 * W + 2 * X"), 0));
  ASSERT_TRUE(linear.addEquationText(vstring("W = 0.1 * Y + X"), 0));
  ASSERT_TRUE(linear.buildSystemJacobian(false));
  EXPECT_FALSE(linear.jacobianHasNumericCells());
  EXPECT_EQ(linear.jacobianIsConstant(), 1);
  linear.evaluateSystemJacobian(0, 1e-6, 1e-9, false);
  EXPECT_NEAR(linear.jacobianDeterminant(), 1 - 0.05, 1e-12);
  // A random draw among the formulas is refused.
  RPNEquationList random;
  ASSERT_TRUE(random.addEquationText(vstring("Y = C(1) * W * NRND"), 0));
  ASSERT_TRUE(random.addEquationText(vstring("W = C(3) * Y + X"), 0));
  EXPECT_FALSE(random.buildSystemJacobian(true));
  EXPECT_EQ(currentThreadErrorCode(), 707);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The residuals of one observation, as the ARCH and diagnostic views read
// them: the unbalanced pair's second equation has 0 before 1995.
TEST_F(SystemTest, ResidualsOfOneObservation) {
  System s;
  specify(s, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"});
  setCoefs({1, 2, 4, -1});
  SysHandler* h = s.makeHandler(false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  h->computeResiduals(false, true);
  std::vector<double> at;
  h->residualsAt(at, 6);  // 1996: e1 = 1, e2 = 0.5
  EXPECT_EQ(at, (std::vector<double>{1.0, 0.5}));
  double strided[4] = {9, 9, 9, 9};
  h->residualsAtStrided(strided, 2, 3);  // 1993: e1 = -1, e2 not used
  EXPECT_EQ(strided[0], -1.0);
  EXPECT_EQ(strided[1], 9.0);
  EXPECT_EQ(strided[2], 0.0);
  h->residualsAt(at, 11);
  EXPECT_TRUE(isNA(at[0]) && isNA(at[1]));
  Matrix byObservation;
  h->residualsByObservation(byObservation);
  ASSERT_EQ(byObservation.rows(), 11);
  ASSERT_EQ(byObservation.columns(), 2);
  for (int32_t j = 0; j < 11; ++j) {
    EXPECT_EQ(*byObservation.elementAddress(0, j), j % 2 == 0 ? 1.0 : -1.0);
    EXPECT_EQ(*byObservation.elementAddress(1, j), j < 5 ? 0.0 : 0.5 * (j % 2 == 0 ? 1.0 : -1.0));
  }
  s.destroyHandler();
}

}  // namespace
}  // namespace tamrix
