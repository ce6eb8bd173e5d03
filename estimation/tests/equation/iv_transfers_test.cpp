// The option records of TSLS, GMM and LIML: the words read into the records
// and written back, the written words reading back to the same choices, and
// the plain-weighting answer of the GMM option transfer.

#include "estimation/equation/iv_transfers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Feeds option words to the instrumental-variable option records and checks the fields they set.
// Each accepted case starts from a newly built record, writes it back into a slot array and
// compares the exact words; the GMM and LIML cases then read those words into a second record,
// which must end with the same choices. Refused words must make the read return false, and the
// pending thread error is cleared before the next case. The last test asks an option transfer
// built for one method code whether its weighting is still plain.
class IvTransferOptions : public testing::ThreadErrorFixture {};

// The writer returns the index after its last word, so starting at 0 that index is also the word
// count: COV=WIND and NOCINST give 2, and the 18 untouched slots are cut off.
template <typename Write>
std::vector<std::string> written(Write write) {
  std::vector<std::string> slots(20);
  const int32_t next = write(slots);
  return {slots.begin(), slots.begin() + next};
}

TEST_F(IvTransferOptions, GmmWordsAndTheirRoundTrip) {
  struct Case {
    std::vector<std::string> options;
    int32_t weighting;
    GmmIteration iteration;
    int32_t covariance;
    std::vector<std::string> written;
  };
  // Defaults are not written: no options give White weighting, two steps and the default
  // covariance, and the written list is empty. Keywords come back in upper case, while the matrix
  // name m1 keeps its case.
  const Case cases[] = {
      {{}, kWeightingWhite, GmmIteration::twoStep, kWeightingEstimationDefault, {}},
      {{"instwgt=tsls"}, kWeightingTsls, GmmIteration::twoStep, kWeightingEstimationDefault, {"INSTWGT=TSLS"}},
      {{"instwgt=user", "instwgtmat=m1"}, kWeightingUser, GmmIteration::twoStep, kWeightingEstimationDefault,
       {"INSTWGT=USER", "INSTWGTMAT=m1"}},
      {{"gmmiter=iterate", "cov=updated", "nodf"}, kWeightingWhite, GmmIteration::iterate, kWeightingUpdated,
       {"GMMITER=ITERATE", "COV=UPDATED", "NODF"}},
      {{"cov=wind", "nocinst"}, kWeightingWhite, GmmIteration::twoStep, kWeightingWindmeijer,
       {"COV=WIND", "NOCINST"}},
      {{"instwgt=hac", "gmmiter=onestep", "covkern=parz"}, kWeightingHac, GmmIteration::oneStep,
       kWeightingEstimationDefault, {"INSTWGT=HAC", "GMMITER=ONESTEP", "COVKERN=PARZ"}},
  };
  for (const Case& c : cases) {
    // An empty vector has no front(), so the case without options needs its own label.
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.front());
    GmmTransfer t(6, 14, 0, 2);
    ASSERT_TRUE(t.readOptions(c.options, 100));
    EXPECT_EQ(t.weighting.type, c.weighting);
    EXPECT_EQ(t.iteration, c.iteration);
    EXPECT_EQ(t.covariance.type, c.covariance);
    const std::vector<std::string> out = written([&](std::vector<std::string>& s) { return t.writeOptions(s, 0); });
    // Compares whole vectors, so the order of the written words is fixed as well as their text.
    EXPECT_EQ(out, c.written);
    GmmTransfer again(6, 14, 0, 2);
    ASSERT_TRUE(again.readOptions(out, 100));
    EXPECT_EQ(again.weighting.type, t.weighting.type);
    EXPECT_EQ(again.iteration, t.iteration);
    EXPECT_EQ(again.covariance.type, t.covariance.type);
    // The table has no column for this flag or the next one; the words NODF and NOCINST in the
    // written list pin them, and here the second record must agree with the first.
    EXPECT_EQ(again.dfFlag, t.dfFlag);
    EXPECT_EQ(again.noConstantInstrument, t.noConstantInstrument);
    EXPECT_EQ(again.weighting.hac.kernel, t.weighting.hac.kernel);
  }
}

TEST_F(IvTransferOptions, GmmCombinationsNotOfferedAreRefused) {
  // The first three words are refused on their own. The others depend on company: instwgt=user
  // needs a matrix name, and cov=wind, accepted above with White weighting and two steps, is
  // refused with TSLS weighting or with iteration.
  const std::vector<std::vector<std::string>> cases = {
      {"instwgt=est"}, {"cov=white"}, {"gmmiter=twice"}, {"instwgt=user"},
      {"instwgt=tsls", "cov=wind"}, {"gmmiter=iterate", "cov=wind"}};
  for (const std::vector<std::string>& options : cases) {
    SCOPED_TRACE(options.front());
    GmmTransfer t(6, 14, 0, 2);
    EXPECT_FALSE(t.readOptions(options, 100));
    EXPECT_TRUE(threadErrorPending());
    // Without this, the pending check of the next case could pass on the error left by this one.
    threadErrorClear();
  }
}

TEST_F(IvTransferOptions, TwoStageWritesItsInstrumentWordsOnlyWithItsMethodCode) {
  TslsTransfer t(3, 14, 0, 2);
  ASSERT_TRUE(t.readOptions(std::vector<std::string>{"cov=white", "nocinst"}, 100));
  EXPECT_TRUE(t.noConstantInstrument);
  // The last argument decides whether the instrument words appear: the same record writes NOCINST
  // for 2 and leaves it out for 1.
  EXPECT_EQ(written([&](std::vector<std::string>& s) { return t.writeOptions(s, 0, 2); }),
            (std::vector<std::string>{"COV=WHITE", "NOCINST"}));
  EXPECT_EQ(written([&](std::vector<std::string>& s) { return t.writeOptions(s, 0, 1); }),
            (std::vector<std::string>{"COV=WHITE"}));
  // Writing from an entry keeps the entries before it.
  std::vector<std::string> slots(20);
  slots[0] = "KEEP";
  // Two words written from index 1 fill slots 1 and 2, so the next free index is 3.
  EXPECT_EQ(t.writeOptions(slots, 1, 2), 3);
  EXPECT_EQ(slots[0], "KEEP");
}

TEST_F(IvTransferOptions, LimlKValueAndCovarianceChoice) {
  struct Case {
    std::vector<std::string> options;
    bool liml;
    double k;
    int32_t covariance;
    std::vector<std::string> written;
  };
  // A missing k value marks LIML, so the 0.0 in those rows is a filler that is not compared. Words
  // are written in a fixed order: covinfo is given before nocinst in the third case but written
  // after it.
  const Case cases[] = {
      {{}, true, 0.0, 0, {}},
      {{"kclass=0.5"}, false, 0.5, 0, {"KCLASS=0.5"}},
      {{"covinfo=kclass", "nocinst"}, true, 0.0, 1, {"NOCINST", "COVINFO=KCLASS"}},
      {{"kclass=1", "covinfo=HHN"}, false, 1.0, 3, {"KCLASS=1", "COVINFO=HHN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.front());
    LimlTransfer t(3, 14, 0, 2);
    ASSERT_TRUE(t.readOptions(c.options, 100));
    EXPECT_EQ(isNA(t.kValue()), c.liml);
    if (!c.liml) {
      // Exact comparison is fine here because 0.5 and 1 have exact binary forms.
      EXPECT_EQ(t.kValue(), c.k);
    }
    EXPECT_EQ(t.limlCovariance, c.covariance);
    const std::vector<std::string> out = written([&](std::vector<std::string>& s) { return t.writeOptions(s, 0); });
    EXPECT_EQ(out, c.written);
    LimlTransfer again(3, 14, 0, 2);
    ASSERT_TRUE(again.readOptions(out, 100));
    // Comparing the text covers the LIML cases too, where there is no k number to compare.
    EXPECT_EQ(again.kClassText, t.kClassText);
    EXPECT_EQ(again.limlCovariance, t.limlCovariance);
  }
  for (const char* bad : {"kclass=x", "covinfo=robust"}) {
    SCOPED_TRACE(bad);
    LimlTransfer t(3, 14, 0, 2);
    EXPECT_FALSE(t.readOptions(std::vector<std::string>{bad}, 100));
    threadErrorClear();
  }
}

TEST_F(IvTransferOptions, GmmOptionTransferAnswersPlainWeighting) {
  struct Case {
    int32_t method;
    std::vector<std::string> options;
    bool plain;
  };
  // Naming HAC alone still counts as plain; adding a kernel or a lag setting to it does not.
  const Case cases[] = {
      {1, {}, true},
      {2, {"cov=white"}, true},
      {2, {"cov=hac"}, true},
      {1, {"cov=hac", "covkern=parz"}, false},
      {2, {"cov=hac", "covlag=1"}, false},
  };
  for (const Case& c : cases) {
    // Uses the last word, because three cases begin with cov=hac and their first word would not
    // tell them apart.
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.back());
    GmmOptionTransfer t(c.method);
    ASSERT_TRUE(t.accepts(c.options, 100));
    EXPECT_EQ(t.isPlainWeighting(), c.plain);
  }
  // Method code 6 is one the transfer is not built for, so even an empty option list, accepted for
  // method 1 above, is turned down.
  GmmOptionTransfer gmm(6);
  EXPECT_FALSE(gmm.isBuiltFor());
  EXPECT_FALSE(gmm.accepts(std::vector<std::string>{}, 100));
}

}  // namespace
}  // namespace tamrix
