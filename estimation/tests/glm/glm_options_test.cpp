/*
 * Turns option words into GlmOptions, writes them back, and checks the defaults, the derived
 * values, the validation errors and the descriptive texts. The helper parsed carries words into an
 * object and written carries the object back into words, so a round trip is one call inside the
 * other. Failures are reported through the thread's error record, which all tests on the thread
 * share. The fixture therefore clears it before and after each test, and a test that fails several
 * calls in turn clears it between them.
 */
#include "estimation/glm/glm_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation/glm/glm_helpers.h"
#include "estimation/tests/option_slots.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class GlmOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
};

using testing::optionsOf;

// writeOptions starts at slot 0 and returns the slot after the last one it filled, so the range up
// to next holds just the words produced. Options that are all at their defaults give an empty
// vector.
std::vector<std::string> written(const GlmOptions& options) {
  EquationOptions o{};
  const int32_t next = options.writeOptions(o, 0);
  return std::vector<std::string>(o.begin(), o.begin() + next);
}

GlmOptions parsed(const std::vector<std::string>& words) {
  GlmOptions options;
  options.parseOptions(optionsOf(words));
  return options;
}

// The expected words are the normal form, not the input: text comes back in upper case, synonyms
// collapse (WHITE to SANDWICH, OPG to BHHH) and a choice equal to the default disappears. The
// vectors are compared element by element, so the order of writing matters too.
TEST_F(GlmOptionsTest, OptionWordsRoundTrip) {
  struct Case {
    std::vector<std::string> given;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"FAMILY=BINOMIAL", "N=10"}, {"FAMILY=BINOMIAL", "N=10"}},
      // The default trials are written back as the family's parameter text.
      {{"family=binomial"}, {"FAMILY=BINOMIAL", "N=1"}},
      // FPARAM is read only for families with a parameter.
      {{"FAMILY=POISSON", "FPARAM=3"}, {"FAMILY=POISSON"}},
      {{"FAMILY=NEGBIN", "FPARAM=0.5", "LINK=IDENTITY"}, {"FAMILY=NEGBIN", "FPARAM=0.5", "LINK=IDENTITY"}},
      {{"FAMILY=PMEAN", "LINK=POWER", "LPARAM=0.5"}, {"FAMILY=PMEAN", "FPARAM=3", "LINK=POWER", "LPARAM=0.5"}},
      // A changed parameter of the default link is not written.
      {{"FAMILY=IGAUSS", "LPARAM=-1"}, {"FAMILY=IGAUSS"}},
      {{"LINK=OBOX", "LPARAM=X2"}, {"LINK=OBOX", "LPARAM=X2"}},
      {{"DISP=DEFAULT"}, {}},
      {{"DISP=MLE"}, {}},
      {{"DISP=pearson"}, {"DISP=PEARSON"}},
      {{"DISPVAL=2"}, {"DISPVAL=2"}},
      {{"ESTMETHOD=IRLS", "PREITER=3"}, {"ESTMETHOD=IRLS"}},
      {{"ESTMETHOD=BHHH", "PREITER=3"}, {"ESTMETHOD=BHHH", "PREITER=3"}},
      {{"ESTMETHOD=FISHER"}, {}},
      {{"COV=WHITE"}, {"COV=SANDWICH"}},
      {{"COV=SANDWICH", "COVINFO=OPG"}, {"COV=SANDWICH", "COVINFO=BHHH"}},
      {{"COV=SANDWICH", "COVINFO=BHHH"}, {"COV=SANDWICH"}},
      {{"COVINFO=BHHH"}, {"COVINFO=BHHH"}},
      {{"OFFSET=log(x)", "NODF"}, {"OFFSET=LOG(X)", "NODF"}},
      {{"FAMILY=NOSUCH", "LINK=PROBIT"}, {"LINK=PROBIT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.empty() ? "" : c.given.front());
    EXPECT_EQ(written(parsed(c.given)), c.expected);
  }
}

TEST_F(GlmOptionsTest, ParsedValues) {
  GlmOptions o = parsed({"FAMILY=GAMMA"});
  // No LINK word is given, so codes 7 and 8 are the links that the families choose for themselves.
  EXPECT_EQ(o.link, 7);
  o = parsed({"FAMILY=IGAUSS"});
  EXPECT_EQ(o.link, 8);
  EXPECT_EQ(o.linkParameter(), -2.0);
  o = parsed({"DISPVAL=2.5"});
  EXPECT_EQ(o.dispersionMethod, 4);
  EXPECT_EQ(o.userDispersion(), 2.5);
  o = parsed({"ESTMETHOD=NEWTON", "PREITER=4"});
  EXPECT_EQ(o.irlsIterations(), 4);
  // With IRLS as the method itself, PREITER has no effect and the count is 0, which agrees with
  // the round trip dropping the word.
  o = parsed({"ESTMETHOD=IRLS", "PREITER=4"});
  EXPECT_EQ(o.irlsIterations(), 0);
  // A parameter given as a name has no numeric value here and reads as NA, yet it passes
  // validation, and the description shows the name. A dispersion given as X is refused in the
  // table of the next test.
  o = parsed({"FAMILY=NEGBIN", "FPARAM=K"});
  EXPECT_TRUE(isNA(o.familyParameter()));
  EXPECT_EQ(o.validate(true), 1);
  EXPECT_EQ(o.familyDescription(), "Negative Binomial (k = K)");
  o = parsed({"FAMILY=BINOMIAL", "N=10", "LINK=POWER", "LPARAM=0.5"});
  EXPECT_EQ(o.familyDescription(), "Binomial Count (n = 10)");
  EXPECT_EQ(o.linkDescription(), "Power (p = 0.5)");
  EXPECT_EQ(o.dispersionDescription(), "fixed at 1");
  o = parsed({"FAMILY=GAMMA", "DISPVAL=2"});
  EXPECT_EQ(o.dispersionDescription(), "is user-specified (value = 2)");
  EXPECT_EQ(parsed({"FAMILY=GAMMA"}).dispersionDescription(), "computed using Pearson Chi-Square");
  EXPECT_EQ(parsed({"ESTMETHOD=IRLS"}).covarianceDescription(), "expected Hessian");
  EXPECT_EQ(parsed({"COV=SANDWICH"}).covarianceDescription(), "the Huber-White method with observed Hessian");
}

TEST_F(GlmOptionsTest, ValidationTexts) {
  struct Case {
    std::vector<std::string> given;
    const char* text;
  };
  const Case cases[] = {
      {{"DISPVAL=-1"}, "for the user-specified dispersion (must be greater than 0)."},
      {{"DISPVAL=X"}, "for the user-specified dispersion (must be greater than 0)."},
      {{"FAMILY=NEGBIN", "FPARAM=-1"}, "for the distribution parameter (must be greater than or equal to 0)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clearing inside the loop ties the code and text read below to this case, not to the one
    // before.
    threadErrorClear();
    EXPECT_EQ(parsed(c.given).validate(true), 0);
    EXPECT_EQ(currentThreadErrorCode(), 1912);
    EXPECT_EQ(threadErrorRecord().detail.view(), c.text);
  }
  threadErrorClear();
  GlmOptions o = parsed({"FAMILY=BINOMIAL"});
  // Parsing BINOMIAL alone fills in 1 for the trials, so an empty text can be reached here only by
  // clearing the field afterwards.
  o.familyParameterText.clear();
  EXPECT_EQ(o.validate(true), 0);
  EXPECT_EQ(threadErrorRecord().detail.view(), "for the number of trials.");
  threadErrorClear();
  o = parsed({"FAMILY=BINSQ"});
  o.dispersionMethod = 2;
  EXPECT_EQ(o.validate(true), 0);
  EXPECT_EQ(threadErrorRecord().detail.view(), "for the dispersion method.");
  threadErrorClear();
  // The page's positions move a choice the family does not offer.
  EXPECT_EQ(o.dispersionChoiceIndex(), 0);
  EXPECT_EQ(o.dispersionMethod, 0);
  // Position and code are different numbers: code 4 stands at position 3.
  o.dispersionMethod = 4;
  EXPECT_EQ(o.dispersionChoiceIndex(), 3);
  o.link = 12;
  EXPECT_EQ(o.linkChoiceIndex(), 3);
  EXPECT_EQ(o.link, 3);
}

// Parsing accepts this pair of words, and the refusal comes when the covariance is described. It
// is error 500, unlike the 1912 that validate posts.
TEST_F(GlmOptionsTest, SandwichWithOuterProductIsRefused) {
  GlmOptions o = parsed({"COV=SANDWICH", "COVINFO=OPG"});
  EXPECT_EQ(o.information, 3);
  (void)o.covarianceDescription();
  EXPECT_EQ(currentThreadErrorCode(), 500);
}

}  // namespace
}  // namespace tamrix
