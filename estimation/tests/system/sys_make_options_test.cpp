// The option records of a System's make procedures: the words each accepts,
// their order, and values too long for their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation/system/sys_make_options.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Converts the texts to vstrings and brings the list to exactly twenty entries, the length at
// which these tests hand words to parseOptions. An empty list becomes twenty blank words, so the
// "defaults" cases also show that blanks are accepted and change nothing.
std::vector<vstring> wordsOf(const std::vector<std::string>& texts) {
  std::vector<vstring> out;
  for (const std::string& t : texts) out.emplace_back(t.c_str());
  out.resize(20);
  return out;
}

using MakeOptionsTest = testing::ThreadErrorFixture;

TEST_F(MakeOptionsTest, ResidualWords) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    // Passed as the second argument of parseOptions. When it is false the kind stays 0 even if a
    // kind word is given: CHOL yields 1 with true and 0 with false.
    bool standardized;
    // As kind() reports it: 0 ordinary, 1 Cholesky, 2 square root of correlation, 3 square root of
    // covariance.
    int32_t kind;
    std::string baseName;
    std::string lags;
    std::string lag2;
  };
  // Words are applied from left to right and a later one overrides: COR then COV ends at 3, CHOL
  // then O returns to 0, and bn=a then save=b leaves b. Lag numbers stay text, so "+12" keeps its
  // sign, while "4a" is not a number and is passed over.
  const Case cases[] = {
      {"defaults", {}, true, 0, "RESID", "", ""},
      {"Cholesky", {"chol"}, true, 1, "RESID", "", ""},
      {"S is Cholesky too", {"S"}, true, 1, "RESID", "", ""},
      {"O after CHOL", {"CHOL", "O"}, true, 0, "RESID", "", ""},
      {"CHOL without standardization", {"CHOL"}, false, 0, "RESID", "", ""},
      {"later kind wins", {"COR", "COV"}, true, 3, "RESID", "", ""},
      {"correlation root", {"cor"}, true, 2, "RESID", "", ""},
      {"base names", {"NAME=r_"}, true, 0, "r_", "", ""},
      {"BN and SAVE", {"bn=a", "save=b"}, false, 0, "b", "", ""},
      {"bare number is lags", {"4"}, false, 0, "RESID", "4", ""},
      {"signed number", {"+12"}, false, 0, "RESID", "+12", ""},
      {"LAG= is the second number", {"lag=2", "8"}, false, 0, "RESID", "8", "2"},
      {"other words pass", {"X=1", "4a", "PROMPT"}, true, 0, "RESID", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeResidOptions o;
    // Must come before parseOptions, since it supplies the RESID name that the cases without a
    // name word expect to find afterwards.
    o.initForMake();
    const std::vector<vstring> words = wordsOf(c.words);
    EXPECT_TRUE(o.parseOptions(words, c.standardized));
    EXPECT_EQ(o.kind(), c.kind);
    // The kind is held as four separate flags. Their sum shows that choosing one clears the
    // others, which kind() alone would not reveal if a second flag stayed set.
    EXPECT_EQ(o.ordinary + o.cholesky + o.sqrtCorrelation + o.sqrtCovariance, 1);
    // Names take the case of the name setting; compare without case.
    EXPECT_TRUE(asciiEqualsNoCase(o.baseName, c.baseName)) << o.baseName;
    EXPECT_EQ(o.lagText, c.lags);
    EXPECT_EQ(o.lagText2, c.lag2);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  MakeResidOptions test;
  // The lag test takes numbers and stores them as text, so an order of 0 becomes "0" and not an
  // empty string. It makes no series, hence the empty base name.
  test.initForLagTest(12, 0);
  EXPECT_EQ(test.forMake, 0);
  EXPECT_EQ(test.lagText, "12");
  EXPECT_EQ(test.lagText2, "0");
  EXPECT_TRUE(test.baseName.empty());
}

// The views' kind codes, the lag numbers and the base name as the tests read them.
TEST_F(MakeOptionsTest, KindCodesAndNumbers) {
  // The codes are not the values of kind(): code 0 means Cholesky (1) and code 1 the covariance
  // root (3). Codes outside 0 to 2, such as 4 and -1, fall back to ordinary.
  const int32_t kindOfCode[][2] = {{0, 1}, {1, 3}, {2, 2}, {4, 0}, {-1, 0}};
  for (const auto& [code, kind] : kindOfCode) {
    MakeResidOptions o;
    o.setKind(code);
    EXPECT_EQ(o.kind(), kind) << code;
    EXPECT_EQ(o.ordinary + o.cholesky + o.sqrtCorrelation + o.sqrtCovariance, 1);
  }
  MakeResidOptions o;
  o.initForLagTest(12, 0);
  // These words replace the 12 and 0 set by initForLagTest: the bare number goes to the lags and
  // LAG= to the order.
  const std::vector<vstring> words = wordsOf({"+6", "lag=2", "name=\"a b\"x"});
  ASSERT_TRUE(o.parseOptions(words, false));
  // Neither result can be -1 here, so a value that lagNumbers left unwritten would show.
  int32_t lags = -1;
  int32_t order = -1;
  o.lagNumbers(lags, order);
  EXPECT_EQ(lags, 6);
  EXPECT_EQ(order, 2);
  std::string name;
  o.baseNameText(name);
  EXPECT_EQ(name, "\"a b\"X") << "upper-cased outside the quotes";
}

// A lag text holds three characters and a base name 63. "1234" and "LAG=1000" are therefore one
// character too long, as is a name of 64. A refused word must leave the defaults in place and not
// store a shortened value.
TEST_F(MakeOptionsTest, ResidualValuesTooLongAreRefused) {
  struct Case {
    std::string word;
  };
  const Case cases[] = {{"1234"}, {"LAG=1000"}, {"NAME=" + std::string(64, 'a')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    MakeResidOptions o;
    o.initForMake();
    const std::vector<vstring> words = wordsOf({c.word});
    EXPECT_FALSE(o.parseOptions(words, true));
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kIllegalSpecification);
    EXPECT_EQ(o.baseName, "RESID");
    EXPECT_TRUE(o.lagText.empty() && o.lagText2.empty());
    // The code stays set on the thread until cleared. Left alone, it would hide a later case that
    // returned false without raising its own error.
    threadErrorClear();
  }
  // The longest values that fit, one character below the refused ones.
  MakeResidOptions fits;
  fits.initForMake();
  EXPECT_TRUE(fits.parseOptions(wordsOf({"123", "NAME=" + std::string(63, 'A')}), true));
  EXPECT_EQ(fits.baseName.size(), 63U);
}

TEST_F(MakeOptionsTest, GarchWords) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    // Zero also means that parseOptions must return true; any other value means false together
    // with this thread error.
    int32_t error;
    // The three forms exclude one another. VAR and SD set kind 2 and 3 with elements 2, and COR
    // sets kind 1 with scale 2 and elements 1. With MAT, VAR and SD are an error in either word
    // order, yet the fields still show what the words asked for.
    int32_t graph, list, matrix, kind, scale, elements, presample;
    std::string baseName;
  };
  const Case cases[] = {
      {"defaults", {}, 0, 1, 0, 0, 0, 0, 0, 0, "GARCH_"},
      {"VAR with MAT", {"var", "mat"}, kMatrixVarianceOnlyError, 0, 0, 1, 2, 0, 2, 0, "GARCH_"},
      {"SD with MAT", {"MAT", "SD"}, kMatrixVarianceOnlyError, 0, 0, 1, 3, 1, 2, 0, "GARCH_"},
      {"SD with GRAPH", {"SD", "GRAPH"}, 0, 1, 0, 0, 3, 1, 2, 0, "GARCH_"},
      {"later form wins", {"MAT", "LIST"}, 0, 0, 1, 0, 0, 0, 0, 0, "GARCH_"},
      {"correlations as matrices", {"COR", "MAT", "PRE"}, 0, 0, 0, 1, 1, 2, 1, 1, "GARCH_"},
      {"COV after VAR", {"VAR", "COV"}, 0, 1, 0, 0, 0, 0, 0, 0, "GARCH_"},
      {"NAME and ignored words", {"NAME=CV", "X=2", "WHAT"}, 0, 1, 0, 0, 0, 0, 0, 0, "CV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeGarchOptions o;
    // Leftovers from an earlier use. parseOptions resets the record itself, with no init call
    // before it, so neither OLD nor the list form may survive.
    o.baseName = "OLD";
    o.listForm = 1;
    const std::vector<vstring> words = wordsOf(c.words);
    EXPECT_EQ(o.parseOptions(words), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    EXPECT_EQ(o.graphForm, c.graph);
    EXPECT_EQ(o.listForm, c.list);
    EXPECT_EQ(o.matrixForm, c.matrix);
    EXPECT_EQ(o.displayKind, c.kind);
    EXPECT_EQ(o.scale, c.scale);
    EXPECT_EQ(o.elements, c.elements);
    EXPECT_EQ(o.includePresample, c.presample);
    EXPECT_TRUE(asciiEqualsNoCase(o.baseName, c.baseName));
  }
}

TEST_F(MakeOptionsTest, GarchContextVariablesAndWidths) {
  MakeGarchOptions o;
  // The date defaults to the first word of the sample. The second argument decides the elements: 1
  // gives 2, and the later call with 3 must set them back to 0.
  ASSERT_TRUE(o.setContext("1990q3 2000q4", 1, "Y1 Y2", vstring("SYS")));
  EXPECT_EQ(o.dateText, "1990q3");
  EXPECT_EQ(o.elements, 2);
  ASSERT_TRUE(o.setContext("1990q3 2000q4", 3, "Y1 Y2", vstring("SYS")));
  EXPECT_EQ(o.elements, 0);
  // The reset keeps the sample, date and variable texts.
  ASSERT_TRUE(o.parseOptions(wordsOf({"DATE=1995q1"})));
  EXPECT_EQ(o.dateText, "1995q1");
  EXPECT_EQ(o.sampleText, "1990q3 2000q4");
  EXPECT_EQ(o.variablesText, "Y1 Y2");
  // Text up to and including the @ is dropped and the rest is kept as it stands, leading blank
  // included. Empty text leaves the previous variables, and text without an @ replaces them whole.
  ASSERT_TRUE(o.setVariables("ignored @ Y3"));
  EXPECT_EQ(o.variablesText, " Y3");
  ASSERT_TRUE(o.setVariables(""));
  EXPECT_EQ(o.variablesText, " Y3");
  ASSERT_TRUE(o.setVariables("Y1"));
  EXPECT_EQ(o.variablesText, "Y1");
  // This name field is shorter than the residual one: 50 characters are refused here although 63
  // fit there.
  EXPECT_FALSE(o.parseOptions(wordsOf({"NAME=" + std::string(50, 'G')})));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kIllegalSpecification);
  threadErrorClear();
  EXPECT_EQ(o.baseName, "GARCH_");
  // A sample of 256 characters does not fit, and the refusal must leave the sample from the
  // earlier call untouched.
  EXPECT_FALSE(o.setContext(std::string(256, '1'), 2, "", vstring("SYS")));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kIllegalSpecification);
  threadErrorClear();
  EXPECT_EQ(o.sampleText, "1990q3 2000q4");
}

}  // namespace
}  // namespace tamrix
