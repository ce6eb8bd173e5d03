// The principal components specification: displays, graph choices, the
// component-selection texts, the statistic and the checks of procedures.

#include "stats/pca/prcomp_tran.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Option words become vstrings, a PrCompTran is constructed from them, and its fields and derived
// values are compared with expected ones. Construction takes even unusable text; validate() is
// what refuses it and sets the thread's error. The tests therefore clear that error before going
// on to the next specification. The second constructor argument selects the use, and the same
// words can be accepted under one value and refused under another.
std::vector<vstring> tranWords(std::initializer_list<const char*> list) {
  std::vector<vstring> out;
  for (const char* w : list) out.emplace_back(w);
  return out;
}

class PrComp : public testing::ThreadErrorFixture {};

TEST_F(PrComp, ReadsDisplaysGraphsAndStatistics) {
  struct Case {
    std::vector<vstring> options;
    int32_t kind;
    int32_t display;
    int32_t graphFlags;
    uint32_t flags;
  };
  // Graph choices add up as bits: diff alone gives 2, and scree, diff and cproport together give
  // 7. Without a cov option the statistic is 0x4.
  const std::vector<Case> cases = {
      {{}, 0, 0, 0, 0x4},
      {tranWords({"out=graph", "diff"}), 0, 1, 2, 0x4},
      {tranWords({"out=graph", "scree", "diff", "cproport"}), 0, 1, 7, 0x4},
      {tranWords({"cov", "corr"}), 0, 0, 0, 0x2},
      {tranWords({"cov=rcorr"}), 0, 0, 0, 0x80},
      {tranWords({"cov=ucov"}), 0, 0, 0, 0x80000002u},
      // Kendall offers three displays: scores stay the table.
      {tranWords({"cov=taub", "out=scores"}), 0, 0, 0, 0x800},
      // So does the eigen view of a symmetric matrix.
      {tranWords({"out=biplot"}), 4, 0, 0, 0x4},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    PrCompTran spec(3, c.kind, "", c.options, "@all");
    EXPECT_EQ(spec.display, c.display);
    EXPECT_EQ(spec.eigenGraphFlags(), c.graphFlags);
    EXPECT_EQ(spec.statisticFlags(), c.flags);
  }
}

TEST_F(PrComp, SelectionTextsAndTheirChecks) {
  PrCompTran limited(3, 0, "", tranWords({"n=10", "cproport=0.8", "mineigen=0.5"}), "@all");
  // The request for 10 is cut to 3, the first constructor argument.
  EXPECT_EQ(limited.maxComponents(), 3);
  EXPECT_DOUBLE_EQ(limited.targetProportion(), 0.8);
  EXPECT_DOUBLE_EQ(limited.minEigenvalue(), 0.5);
  EXPECT_TRUE(limited.validate(true));
  PrCompTran bad(3, 0, "", tranWords({"n=abc"}), "@all");
  // An unreadable count reads as 0 without complaint; the error comes only from validate().
  EXPECT_EQ(bad.maxComponents(), 0);
  EXPECT_FALSE(bad.validate(true));
  EXPECT_EQ(currentThreadErrorCode(), 713);
  threadErrorClear();
  // A cumulative proportion cannot exceed 1, so 1.5 is refused.
  PrCompTran target(3, 0, "", tranWords({"cproport=1.5"}), "@all");
  EXPECT_FALSE(target.validate(true));
  threadErrorClear();
  // Procedures need names, a count or an eigen output.
  PrCompTran nothing(3, 1, "", {}, "@all");
  EXPECT_FALSE(nothing.validate(true));
  threadErrorClear();
  PrCompTran named(3, 1, "pc1 pc2", tranWords({"score=s", "loading=l"}), "@all");
  // Only the names pc1 and pc2 are counted; the score and loading options add nothing to the
  // number.
  EXPECT_EQ(named.outputCount(), 2);
  EXPECT_EQ(named.scoresName, "s");
  EXPECT_TRUE(named.validate(true));
  PrCompTran matrixCount(3, 3, "5", {}, "@all");
  // A number in place of names is taken as a count, and 5 is cut to the limit of 3.
  EXPECT_EQ(matrixCount.outputCount(), 3);
  // Kind 1 refuses a Kendall statistic with its own code, while the table above reads cov=taub
  // under kind 0.
  PrCompTran kendall(3, 1, "pc1", tranWords({"cov=taua"}), "@all");
  EXPECT_FALSE(kendall.validate(true));
  EXPECT_EQ(currentThreadErrorCode(), 1320);
  threadErrorClear();
  // Scalings of the loading weight.
  PrCompTran scaled(3, 1, "pc1", tranWords({"scale=normscores"}), "@all");
  EXPECT_DOUBLE_EQ(scaled.loadingWeight(), 1.0);
  // A number given as the scale becomes the weight itself. The value 2 below is refused by
  // validate().
  PrCompTran user(3, 1, "pc1", tranWords({"scale=0.25"}), "@all");
  EXPECT_DOUBLE_EQ(user.loadingWeight(), 0.25);
  PrCompTran wrong(3, 1, "pc1", tranWords({"scale=2"}), "@all");
  EXPECT_FALSE(wrong.validate(true));
}

}  // namespace
}  // namespace tamrix
