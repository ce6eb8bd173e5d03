// The least-squares option record: covariance words in, the choice and its
// settings out, and the written options reading back to the same choice.

#include "estimation/equation/ls_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "stats/longrun/hac_kernels.h"

namespace tamrix {
namespace {

// Checks how covariance words become a choice in the least-squares option record, and how the
// weighting helpers name, look up and classify the type codes. The round-trip test reads words,
// compares the written form and reads that form into a second record. The refusal test expects
// error 713 for words outside the offered set. The last test works on one bare weighting record,
// changed step by step, so its checks depend on their order.
class LsTransferOptions : public testing::ThreadErrorFixture {};

// The returned index is one past the last written slot, so the copy holds just the words the
// record produced.
std::vector<std::string> written(const LsTransfer& t) {
  std::vector<std::string> slots(20);
  const int32_t next = t.writeOptions(slots, 0);
  return {slots.begin(), slots.begin() + next};
}

TEST_F(LsTransferOptions, CovarianceWordsAndTheirRoundTrip) {
  struct Case {
    std::vector<std::string> options;
    int32_t choice;
    int32_t df;
    std::vector<std::string> written;
  };
  // The short words h and n select White and HAC and are written back in the long form. cov=EST is
  // the default and writes nothing. The weight case gains WSCALE=avg, which was not among its
  // input words, while the series name and the weight type keep their case.
  const Case cases[] = {
      {{}, kWeightingEstimationDefault, 1, {}},
      {{"cov=white"}, kWeightingWhite, 1, {"COV=WHITE"}},
      {{"h", "nodf"}, kWeightingWhite, 0, {"COV=WHITE", "NODF"}},
      {{"cov=hac"}, kWeightingHac, 1, {"COV=HAC"}},
      {{"n", "covkern=parz", "covbw=andrews", "covlag=1"}, kWeightingHac, 1,
       {"COV=HAC", "COVKERN=PARZ", "COVBW=ANDREWS", "COVLAG=1"}},
      {{"cov=EST", "w=x", "wtype=ivar"}, kWeightingEstimationDefault, 1, {"W=x", "WTYPE=ivar", "WSCALE=avg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.front());
    LsTransfer t(3, 14, 0, 2);
    ASSERT_TRUE(t.readOptions(c.options, 100));
    EXPECT_EQ(t.covarianceChoice(), c.choice);
    EXPECT_EQ(t.dfFlag, c.df);
    const std::vector<std::string> out = written(t);
    EXPECT_EQ(out, c.written);
    LsTransfer again(3, 14, 0, 2);
    ASSERT_TRUE(again.readOptions(out, 100));
    EXPECT_EQ(again.covarianceChoice(), c.choice);
    EXPECT_EQ(again.covariance.hac.kernel, t.covariance.hac.kernel);
    // The second record read an explicit WSCALE=avg that the first never saw, and must still
    // arrive at the same method code.
    EXPECT_EQ(again.weights.methodCode(), t.weights.methodCode());
  }
}

TEST_F(LsTransferOptions, WordsNotOfferedAreRefused) {
  // A shortened word such as whit is not completed to white, and tsls and ols, though weighting
  // types elsewhere, are not offered as a covariance here.
  for (const char* word : {"cov=whit", "cov=tsls", "cov=ols"}) {
    SCOPED_TRACE(word);
    LsTransfer t(3, 14, 0, 2);
    EXPECT_FALSE(t.readOptions(std::vector<std::string>{word}, 100));
    EXPECT_THAT(0, HasPendingError(713));
    threadErrorClear();
  }
  LsTransfer badKernel(3, 14, 0, 2);
  // The valid cov=hac does not rescue the list: one unknown kernel name makes the whole read fail.
  EXPECT_FALSE(badKernel.readOptions(std::vector<std::string>{"cov=hac", "covkern=nosuch"}, 100));
  EXPECT_THAT(0, HasPendingError(713));
}

TEST_F(LsTransferOptions, CodeNamesAndTheVocabulary) {
  EXPECT_STREQ(LsTransfer::covarianceCodeName(kWeightingEstimationDefault), "Ordinary");
  EXPECT_STREQ(LsTransfer::covarianceCodeName(kWeightingWhite), "White");
  EXPECT_STREQ(LsTransfer::covarianceCodeName(kWeightingHac), "HAC (Newey-West)");
  EXPECT_STREQ(weightingTypeShortName(7), "Scaled OLS");
  // A code without a name yields a question mark, not a null pointer.
  EXPECT_STREQ(weightingTypeName(9), "?");
  WeightingOptionRecord r;
  r.allowed = {0, 1, 2, 3, 5, 6, 7, 8};
  EXPECT_EQ(weightingTypeFromKeyword(r, vstring("hac"), false), kWeightingHac);
  // An unknown keyword gives 0, which is also the first code in the allowed list, so the result
  // alone does not tell the two apart.
  EXPECT_EQ(weightingTypeFromKeyword(r, vstring("nosuch"), false), 0);
  // Restricted, the 5th to 7th allowed positions do not count.
  EXPECT_EQ(weightingTypeFromKeyword(r, vstring("wind"), false), kWeightingWindmeijer);
  EXPECT_EQ(weightingTypeFromKeyword(r, vstring("wind"), true), 0);
  EXPECT_EQ(weightingTypeFromKeyword(r, vstring("OLS"), true), kWeightingOls);
  // Positions count from 0: in 0, 1, 2, 3, 5 the code 5 sits at index 4. Code 4 is not in the list
  // and gives 0, the same answer as for the first entry.
  EXPECT_EQ(allowedTypePosition(r, 5), 4);
  EXPECT_EQ(allowedTypePosition(r, 4), 0);
  r.mode = 3;
  r.type = kWeightingHac;
  EXPECT_TRUE(isPlainWeighting(r));
  r.hac.kernel = kHacKernelParzen;
  EXPECT_FALSE(isPlainWeighting(r));
  // The Parzen kernel is still set, but it only counts against plainness when the type is HAC, so
  // White is plain again.
  r.type = kWeightingWhite;
  EXPECT_TRUE(isPlainWeighting(r));
  // Only the mode changes here, which shows that the answer depends on it as well as on the type.
  r.mode = 0;
  EXPECT_FALSE(isPlainWeighting(r));
  resetWeightingType(r);
  EXPECT_EQ(r.type, kWeightingUnset);
  r.lrcov.constant = 1;
  r.lrcov.diagonal = 1;
  // With both flags at 1 the packed value is 5, binary 101, so the bit worth 2 stays clear.
  EXPECT_EQ(longRunOptionBits(r), 5);
}

}  // namespace
}  // namespace tamrix
