// The factor estimation driver over user matrices of the page: the notes it
// stores word for word, the observation counts, the errors of the observed
// matrix as one table, a failed re-estimation that keeps the estimates, and
// the members and commands of the estimates that every word of the member
// and command tables reaches.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/factor/factor_object.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "objects/keywords/factor_command_codes.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/view_object.h"
#include "output/text/text_object.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/factor/factor_member_codes.h"

namespace tamrix {
namespace {

class FactorDriver : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerFactorAnalysis();
  }

  // A symmetric matrix of the page, as the declaration makes it.
  static void namedSym(const char* name, int32_t n, const std::vector<double>& full) {
    auto m = std::make_unique<TriangularMatrix>(n);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) *m->elementAddress(j, i) = full[static_cast<size_t>(j) * n + i];
    ASSERT_TRUE(m->rename(vstring(name), true, true));
    (void)m.release();
  }
  static void namedMatrix(const char* name, int32_t n, const std::vector<double>& full) {
    auto m = std::make_unique<Matrix>(n, n, true);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) *m->elementAddress(j, i) = full[static_cast<size_t>(j) * n + i];
    ASSERT_TRUE(m->rename(vstring(name), true, true));
    (void)m.release();
  }
  static std::vector<double> filled(int32_t n, double v) { return std::vector<double>(static_cast<size_t>(n) * n, v); }

  // One factor of four variables, exactly.
  static std::vector<double> oneFactor() {
    const double l[4] = {.9, .8, .7, .6};
    std::vector<double> s(16);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) s[static_cast<size_t>(j) * 4 + i] = i == j ? 1.0 : l[i] * l[j];
    return s;
  }

  FactorAnalysis& estimate(const std::string& spec, std::vector<const char*> words, int32_t method) {
    std::vector<vstring> options;
    for (const char* w : words) options.emplace_back(w);
    object_ = std::make_unique<FactorAnalysis>();
    object_->estimationProc(method, spec, options);
    return *object_;
  }

  testing::TestPage page_{"u 1 100"};
  std::unique_ptr<FactorAnalysis> object_;
};

TEST_F(FactorDriver, NotesOfAUserMatrixEstimation) {
  namedSym("S", 4, oneFactor());
  FactorAnalysis& f = estimate("S 100", {"n=1", "conv=1e-10"}, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_TRUE(f.isEstimated());
  const std::vector<std::string>& notes = f.results.headerLines;
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_EQ(notes[0], "User matrix: S");
  EXPECT_EQ(notes[1], "User observations: 100");
  EXPECT_EQ(notes[2], "Number of factors: User-specified");
  EXPECT_EQ(notes[3], "Prior communalities: Squared multiple correlation");
  EXPECT_EQ(notes[4].rfind("Convergence achieved after ", 0), 0u) << notes[4];
  EXPECT_EQ(f.results.observationCount(), 100);
  EXPECT_EQ(f.results.method, 0);
  EXPECT_EQ(f.results.sourceKind, 2);
  EXPECT_NEAR(f.results.uniqueness[0], 1 - .81, 1e-8);
  // The independence model of a correlation matrix: -ln|S| under ML.
  EXPECT_GT(f.results.discrepancies[1], f.results.discrepancies[0]);

  FactorAnalysis& frac = estimate("S 100", {"n=1", "priors=frac", "showopts"}, 4);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(frac.results.headerLines[3], "Prior communalities: Fraction of diagonals = .5");
  EXPECT_EQ(frac.results.headerLines[5].rfind("Estimation settings: tol=", 0), 0u);

  // No factors: no prior or convergence note, and the fit of the
  // independence model is the objective itself.
  FactorAnalysis& none = estimate("S 100", {"n=0"}, 2);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(none.results.headerLines.size(), 3u);
  EXPECT_EQ(none.results.discrepancies[0], none.results.discrepancies[1]);

  // Iterated principal factors limited to one iteration notes nothing.
  FactorAnalysis& once = estimate("S 100", {"n=1", "maxit=1"}, 4);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(once.results.headerLines.size(), 4u);
}

TEST_F(FactorDriver, ObservationCountsFromACountMatrix) {
  namedSym("S", 4, oneFactor());
  namedSym("C50", 4, filled(4, 50));
  std::vector<double> ranged = filled(4, 50);
  ranged[1] = ranged[4] = 40;
  namedSym("C40", 4, ranged);
  FactorAnalysis& same = estimate("S C50 0", {"n=1"}, 3);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(same.results.obsCount, 50);
  EXPECT_EQ(same.results.pairCountOrder(), 0);
  EXPECT_EQ(same.results.headerLines[1], "User observation matrix: C50");
  FactorAnalysis& pairs = estimate("S C40 2", {"n=1"}, 3);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(std::isnan(pairs.results.obsCount));
  EXPECT_EQ(pairs.results.observationCount(), 40);
  EXPECT_TRUE(pairs.results.isUnbalanced());
  EXPECT_EQ(pairs.results.headerLines[1], "User observation matrix: C40 (d.f. adjustment: 2)");
  // The count note closes the notes of the observed matrix.
  EXPECT_EQ(pairs.results.headerLines[2], "Minimum pairwise obs: 40");
  EXPECT_EQ(pairs.results.headerLines[3], "Number of factors: User-specified");
}

TEST_F(FactorDriver, ErrorsOfTheObservedMatrix) {
  namedSym("S", 4, oneFactor());
  std::vector<double> asym = oneFactor();
  asym[1] += 0.01;
  namedMatrix("ASYM", 4, asym);
  namedSym("C3", 3, filled(3, 50));
  std::vector<double> withNa = filled(4, 50);
  withNa[5] = NA;
  namedSym("CNA", 4, withNa);
  namedSym("CFRAC", 4, filled(4, 50.5));
  namedSym("C50", 4, filled(4, 50));
  std::vector<double> singular = filled(3, 1.0);
  namedSym("SING", 3, singular);
  struct Case {
    const char* spec;
    std::vector<const char*> options;
    int32_t method;
    int32_t error;
  };
  const Case cases[] = {
      {"ASYM 100", {"n=1"}, 3, 124},
      {"S C3", {"n=1"}, 3, 16},
      {"S CNA", {"n=1"}, 3, 704},
      {"S CFRAC", {"n=1"}, 3, 706},
      {"S C50 50", {"n=1"}, 3, 1170},
      {"NOSUCH 100", {"n=1"}, 3, 6},
      {"S 100", {"n=3"}, 0, 1311},
      {"S 100", {"n=1", "priors=user", "priorunique=nosuch"}, 0, 6},
      {"S", {"n=parallel"}, 3, 1912},
      {"SING 100", {"n=1"}, 0, 15},
      {"S 100", {"n=1", "priors=pace"}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    FactorAnalysis& f = estimate(c.spec, c.options, c.method);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(f.isEstimated(), c.error == 0);
    threadErrorClear();
  }
}

TEST_F(FactorDriver, SingularMatrixNotesTheGeneralizedInverse) {
  // Two identical variables and a third.
  namedSym("SING", 3, {1, 1, .5, 1, 1, .5, .5, .5, 1});
  FactorAnalysis& f = estimate("SING 100", {"n=1"}, 3);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(f.results.headerLines.back(), "Note: Calculations employ generalized inverse of covariance matrix");
}

TEST_F(FactorDriver, AFailedReestimationKeepsThePreviousEstimates) {
  namedSym("S", 4, oneFactor());
  FactorAnalysis& f = estimate("S 100", {"n=1"}, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<double> loadings = f.results.loadings;
  std::vector<vstring> tooMany{vstring("n=3")};
  f.estimationProc(0, "S 100", tooMany);
  EXPECT_EQ(currentThreadErrorCode(), 1311);
  threadErrorClear();
  EXPECT_TRUE(f.isEstimated());
  EXPECT_EQ(f.results.loadings, loadings);
  EXPECT_EQ(f.methodKeyword(), "ML");
  EXPECT_EQ(f.commandText(), "ML(COV=COV, N=1) S 100 1");
}

TEST_F(FactorDriver, StoredSampleSelectsTheObservations) {
  ASSERT_EQ(testing::runCommandLine("series x1 = @sin(@trend)"), 0);
  ASSERT_EQ(testing::runCommandLine("series x2 = @cos(@trend) + x1"), 0);
  ASSERT_EQ(testing::runCommandLine("series x3 = @sin(2 * @trend) - x2"), 0);
  const std::string before(page_->currentSampleText().view());
  FactorAnalysis f;
  FactAnalysisTransfer spec("X1 X2 X3", std::vector<vstring>{vstring("n=1")}, "1 50");
  (void)spec.setMethod(3);
  f.setSpecification(spec);
  FactAnalysisTransfer stored = f.storedTransfer();
  f.estimate(stored);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(f.results.observationCount(), 50);
  EXPECT_EQ(f.results.headerLines[0], "Covariance Analysis: Ordinary Correlation");
  EXPECT_EQ(std::string(page_->currentSampleText().view()), before);
  EXPECT_EQ(f.results.variableNamesList("V"), "X1 X2 X3");
}

TEST_F(FactorDriver, SpecificationViewLines) {
  auto text = [](const FactorAnalysis& f) {
    std::unique_ptr<TextObject> view(f.specificationView());
    return std::string(view->text(), static_cast<size_t>(view->length()));
  };
  FactorAnalysis empty;
  EXPECT_EQ(text(empty).find("Factor does not have valid estimates"), 0u);
  namedSym("S", 4, oneFactor());
  FactorAnalysis& f = estimate("S 100", {"n=1"}, 3);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::string lines = text(f);
  for (const char* line : {"Estimation Specification:", "=========================", "PF(cov=cov, n=1) S 100 1",
                           "Rotation Specification:", "Factor does not have a valid rotation"})
    EXPECT_NE(lines.find(line), std::string::npos) << line << " in " << lines;
  f.results.rotation.history = {"varimax"};
  ASSERT_TRUE(f.nameFactors("size", {}));
  const std::string named = text(f);
  EXPECT_NE(named.find("ROTATE(varimax)"), std::string::npos);
  EXPECT_NE(named.find("Factor Names:"), std::string::npos);
  EXPECT_NE(named.find("SIZE"), std::string::npos);
}

// Every word of the factor's member table reaches a member that answers
// over ML estimates (with observations, so that every fit statistic has a
// value), and each statistic of the model asked with the index 0 answers
// the independence model's; a number that no member has answers an error,
// so a word whose number the dispatcher lacks would fail here. The counts
// are the closed forms of one factor of four variables: p(m + 1) - m(m - 1)/2
// parameters and p(p + 1)/2 less those degrees of freedom, p parameters and
// p(p - 1)/2 degrees of freedom for the independence model.
TEST_F(FactorDriver, EveryMemberWordReachesAMemberOfTheEstimates) {
  namedSym("S", 4, oneFactor());
  FactorAnalysis& f = estimate("S 100", {"n=1"}, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto member = [&f](const char* word, const char* arguments) {
    MemberValue result;
    int32_t id = -1;
    EXPECT_NE(f.lookupMember(vstring(word), &id), 1401) << word;
    f.evaluateDataMember(result, vstring(word), vstring(arguments), id);
    EXPECT_EQ(currentThreadErrorCode(), 0) << word << "(" << arguments << ")";
    EXPECT_TRUE(result.valid) << word << "(" << arguments << ")";
    threadErrorClear();
    return result.number.value_or(NA);
  };
  int32_t words = 0, independence = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kFactor).ownMembers; r->text != nullptr; ++r) {
    (void)member(r->text, "");
    ++words;
    if (r->id == factormember::kDiscrepancy ||
        (r->id >= factormember::kParameters && r->id <= factormember::kRmsea)) {
      (void)member(r->text, "0");
      ++independence;
    }
  }
  EXPECT_EQ(words, 65);
  EXPECT_EQ(independence, 23);

  EXPECT_EQ(member("@PARAMS", ""), 8);
  EXPECT_EQ(member("@CHISQDF", ""), 2);
  EXPECT_EQ(member("@PARAMS", "0"), 4);
  EXPECT_EQ(member("@CHISQDF", "0"), 6);
  EXPECT_EQ(member("@OBJECTIVE", "0"), f.results.discrepancies[1]);

  MemberValue none;
  f.evaluateDataMember(none, vstring("@NONE"), vstring(), factormember::kMethod + 1);
  EXPECT_NE(currentThreadErrorCode(), 0);
  EXPECT_FALSE(none.valid);
  threadErrorClear();
}

// Every view and procedure word of the factor's command table, and every
// view that a word's options or no word reach, ends in a view, a result or
// an error of its own over ML estimates; none in the answer to a number the
// factor object has no command for, which a number past its views shows.
TEST_F(FactorDriver, EveryCommandWordAndViewReachesACommand) {
  namedSym("S", 4, oneFactor());
  FactorAnalysis& f = estimate("S 100", {"n=1"}, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto errorOf = [&f](int32_t code) {
    std::unique_ptr<viewObject> view(f.runProc(code, {}, vstring()));
    const int32_t error = currentThreadErrorCode();
    threadErrorClear();
    return error;
  };
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kFactor).commands; r->text != nullptr; ++r) {
    SCOPED_TRACE(r->text);
    const int32_t code = f.commandCode(vstring(r->text));
    EXPECT_EQ(code, r->id);
    EXPECT_NE(errorOf(code), errorcode::kNotYetImplemented);
    ++words;
  }
  EXPECT_EQ(words, 34);
  namespace fc = factorcommand;
  for (const int32_t code :
       {fc::kScaledCovariance, fc::kCommonCovariance, fc::kCommonResidual, fc::kInitialReduced,
        fc::kUnrotatedLoadings, fc::kLoadingsGraph, fc::kObservationCounts, fc::kRotateView,
        fc::kMakeScoresView, fc::kNameFactorsView, fc::kClearRotationView}) {
    SCOPED_TRACE(code);
    EXPECT_NE(errorOf(code), errorcode::kNotYetImplemented);
  }
  EXPECT_EQ(errorOf(fc::kPartialCorrelation + 1), errorcode::kNotYetImplemented);
}

}  // namespace
}  // namespace tamrix
