// The factor specification records: defaults, options read and written
// back (defaults left out), the rule keywords and the checks.

#include "analysis/factor/factor_specification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/tests/option_words.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::wordsOf;

// writeOptions fills a fixed set of slots from index 0 and returns how many it used, so only the
// first n are copied. The slots past n hold no option and would spoil the comparison with an
// expected list.
std::vector<std::string> written(const FactAnalysisTransfer& t) {
  FactorOptionList slots{};
  const int32_t n = t.writeOptions(slots, 0);
  return std::vector<std::string>(slots.begin(), slots.begin() + n);
}

// The words carry no method. A test that needs one other than 0 assigns t.method after the
// construction.
FactAnalysisTransfer transfer(std::initializer_list<const char*> words) {
  return FactAnalysisTransfer("X1 X2 X3", wordsOf(words), "1 100");
}

class FactorSpecification : public testing::ThreadErrorFixture {};

TEST_F(FactorSpecification, EmptyOptionsKeepEveryDefault) {
  FactAnalysisTransfer t = transfer({});
  EXPECT_EQ(t.method, 0);
  EXPECT_EQ(t.priorKind, 0);
  EXPECT_EQ(t.heywoodHandling, 0);
  EXPECT_FALSE(t.rescale);
  EXPECT_EQ(t.factorRule.rule, 3);
  EXPECT_TRUE(written(t).empty());
  EXPECT_TRUE(t.validate(true));
}

TEST_F(FactorSpecification, OptionsAreWrittenBackWithoutTheirDefaults) {
  struct Case {
    // An initializer_list does not own its words. They live as long as the cases array, so a Case
    // must not be copied out of this test.
    std::initializer_list<const char*> options;
    int32_t method;
    std::vector<std::string> expected;
  };
  // What counts as a default depends on the method: heywood=zero is dropped for method 1 but
  // written for 4, and maxit=50 is dropped for 3. The eiglimit pair shows that equal numbers are
  // not enough: " 1 " is dropped while "1.0" is kept. The order is the writer's own, so conv comes
  // before maxit and porig comes last however they were given. A seed brings PRNG=KN with it even
  // when no generator was named.
  const Case cases[] = {
      {{"priors=frac", "priorfrac=.50"}, 0, {"priors=frac"}},
      {{"priors=frac", "priorfrac=.6"}, 0, {"priors=frac", "priorfrac=.6"}},
      {{"heywood=zero"}, 1, {}},
      {{"heywood=zero"}, 4, {"heywood=zero"}},
      {{"rescale"}, 4, {}},
      {{"rescale"}, 3, {}},
      {{"rescale"}, 0, {"rescale"}},
      {{"n=3"}, 0, {"n=3"}},
      {{"n=kaiser"}, 3, {"n=kaiser"}},
      {{"n=mineigen", "eiglimit= 1 "}, 3, {"n=mineigen"}},
      {{"n=mineigen", "eiglimit=1.0"}, 3, {"n=mineigen", "eiglimit=1.0"}},
      {{"n=parallel", "pquant=.9", "pseed=5"}, 3, {"n=parallel", "pquant=.9", "PSEED=5", "PRNG=KN"}},
      {{"n=parallel", "pnreps=200", "porig", "pseed=5", "prng=mt"},
       3,
       {"n=parallel", "pnreps=200", "PSEED=5", "PRNG=MT", "porig"}},
      {{"cov=cov", "pairwise"}, 0, {"cov=cov", "pairwise"}},
      {{"maxit=50", "conv=1e-6"}, 0, {"conv=1e-6", "maxit=50"}},
      {{"maxit=50"}, 3, {}},
      {{"priors=user", "priorunique=psi0"}, 0, {"priors=user", "priorunique=psi0"}},
  };
  for (const Case& c : cases) {
    FactAnalysisTransfer t = transfer(c.options);
    t.method = c.method;
    // The trace reads the first option, so each case needs at least one. An empty list would be
    // dereferenced past its end.
    SCOPED_TRACE(::testing::Message() << *c.options.begin());
    EXPECT_EQ(written(t), c.expected);
    // What was written reads back to the same list.
    FactorOptionList slots{};
    const int32_t n = t.writeOptions(slots, 0);
    std::vector<vstring> again;
    for (int32_t i = 0; i < n; ++i) again.emplace_back(slots[static_cast<size_t>(i)].c_str());
    FactAnalysisTransfer back("X1 X2 X3", again, "1 100");
    // The written list holds no method word, so the copy must be given the method by hand before
    // the two lists can be compared.
    back.method = c.method;
    EXPECT_EQ(written(back), c.expected);
  }
}

// One rule object is parsed again and again without a reset, so each step also shows what survives
// from the step before. The order of the calls matters.
TEST_F(FactorSpecification, RuleKeywordsAndNumbers) {
  FactorCountRule r;
  r.setDefaults();
  r.parse(wordsOf({"n=parallel"}));
  EXPECT_EQ(r.rule, 5);
  r.parse(wordsOf({"n=parallel", "pquant=.9"}));
  EXPECT_EQ(r.rule, 6);
  r.parse(wordsOf({"n=parallel"}));
  EXPECT_EQ(r.rule, 5) << "a stored quantile rule read without pquant is the mean rule";
  // A word that is neither a keyword nor a number leaves the earlier rule 5 in place and raises no
  // error.
  r.parse(wordsOf({"n=abc"}));
  EXPECT_EQ(r.rule, 5);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  r.parse(wordsOf({"n=3"}));
  EXPECT_EQ(r.rule, 8);
  EXPECT_EQ(r.userCountText.view(), "3");
  EXPECT_EQ(r.value(), 3);
  EXPECT_EQ(r.describe(), "User-specified");
  r.parse(wordsOf({"n=varfrac", "varlimit=.7"}));
  EXPECT_EQ(r.describe(), "Fraction of total variance = .7");
  // The description also names values that were not given: nreps=100 and rng=kn are filled in from
  // the defaults, while porig adds "original".
  r.parse(wordsOf({"n=parallel", "pquant=.9", "pseed=5", "porig"}));
  EXPECT_EQ(r.describe(), "Parallel analysis (nreps=100, original, rng=kn, quant=.9, seed=5)");
}

TEST_F(FactorSpecification, ChecksReportTheirDetails) {
  struct Case {
    std::initializer_list<const char*> options;
    int32_t method;
    bool valid;
    // An empty detail on an invalid case means that only the error code is compared.
    const char* detail;
  };
  // The limits are tested from both sides: pnreps 9999 passes and 10000 fails, pquant .999 passes
  // and 1 fails. maxit=0 is refused for methods 0 and 4 but accepted for 3 and 5. PACE priors
  // clash with parallel analysis unless porig is given as well.
  const Case cases[] = {
      {{"conv=abc"}, 0, true, ""},  // reads as 1e-24
      {{"maxit=0"}, 0, false, "for the maximum number of iterations."},
      {{"maxit=0"}, 4, false, "for the maximum number of iterations."},
      {{"maxit=0"}, 3, true, ""},
      {{"maxit=0"}, 5, true, ""},
      {{"n=parallel", "pnreps=9999"}, 3, true, ""},
      {{"n=parallel", "pnreps=10000"},
       3,
       false,
       "for the number of parallel analysis evaluations (must be greater than 0 and less than 10000)."},
      {{"n=parallel", "pnreps=0"}, 3, false, ""},
      {{"n=parallel", "pquant=1"},
       3,
       false,
       "for the parallel analysis quantile (must be greater than 0 and less than 1)."},
      {{"n=parallel", "pquant=.999"}, 3, true, ""},
      {{"n=varfrac", "varlimit=1.5"}, 3, false, "for the fraction of the total variance (must be >= 0 and <= 1)."},
      {{"n=-2"}, 3, false, "for the user-specified number of factors."},
      {{"priors=frac", "priorfrac=1.5"},
       3,
       false,
       "for the uniqueness fraction of the diagonal (must be >= 0 and <= 1)."},
      {{"priors=pace", "n=parallel"},
       3,
       false,
       "for initial communalities. You may not use PACE initialization with reduced matrix parallel analysis."},
      {{"priors=pace", "n=parallel", "porig"}, 3, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << *c.options.begin() << " method " << c.method);
    // The error belongs to the thread and outlasts a case. Left in place, it could let a later
    // case pass that reported nothing itself.
    threadErrorClear();
    FactAnalysisTransfer t = transfer(c.options);
    t.method = c.method;
    EXPECT_EQ(t.validate(true), c.valid);
    if (!c.valid) {
      EXPECT_EQ(currentThreadErrorCode(), errorcode::kIllegalSpecification);
      if (*c.detail != '\0') {
        EXPECT_EQ(std::string(threadErrorRecord().detail.view()), c.detail);
      }
    }
  }
  threadErrorClear();
  IterationOptions it;
  // The number is not taken over as it stands: 5 gives a tolerance of 0.2. Text that is no number
  // gives 1e-24 without a failure, which is why conv=abc counts as valid in the table above.
  it.init(wordsOf({"conv=5"}));
  EXPECT_EQ(it.tolerance(), 0.2);
  it.init(wordsOf({"conv=abc"}));
  EXPECT_EQ(it.tolerance(), 1e-24);
}

// A refused word or number returns false and leaves the method as it was: "pc" keeps 0, and the
// empty keyword and -1 keep 5. Keywords match in any mix of case, as "IPF" and "Pace" show.
TEST_F(FactorSpecification, MethodWords) {
  FactAnalysisTransfer t = transfer({});
  EXPECT_FALSE(t.readMethodOption(wordsOf({"method=pc"})));
  EXPECT_EQ(t.method, 0);
  EXPECT_TRUE(t.readMethodOption(wordsOf({"method=IPF"})));
  EXPECT_EQ(t.method, 4);
  EXPECT_TRUE(t.setMethodByKeyword("Pace"));
  EXPECT_EQ(t.method, 5);
  EXPECT_FALSE(t.setMethodByKeyword(""));
  EXPECT_FALSE(t.setMethod(-1));
  EXPECT_EQ(t.method, 5);
  EXPECT_EQ(t.iterationLimit(), 1);
}

}  // namespace
}  // namespace tamrix
