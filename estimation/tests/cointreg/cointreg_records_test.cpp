// The option record of the cointegrating regression (its words read and
// written back, the splitter at "@DETERM", the refused words), the
// automatic-lag record it embeds, and the long-run results record 116
// written and read back, with damaged records refused as error 51 before a
// matrix is read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "estimation/equation/nsreg_results.h"
#include "estimation/equation/nsreg_transfer.h"
#include "estimation/equation/weighting_vocabulary.h"
#include "platform/testing/test_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "stats/longrun/hac_kernels.h"

namespace tamrix {
namespace {

using Words = std::vector<std::string>;

class CointregOptions : public testing::ThreadErrorFixture {};

// The splitter hands back the text on either side of the word in its original case and without the
// blanks next to the word. "y x1 @DETERM" and "y x1" both give an empty trend, so the two outputs
// alone don't tell whether the word was typed.
TEST_F(CointregOptions, TheSplitterPartsAtTheWordOnly) {
  struct Case {
    const char* text;
    const char* specification;
    const char* trend;
  };
  const Case cases[] = {
      {"y x1 @determ @trend", "y x1", "@trend"},
      {"Y X1 X2 @DETERM @TREND @TREND^2", "Y X1 X2", "@TREND @TREND^2"},
      {"y x1", "y x1", ""},
      // A series named like the word's start is no separator.
      {"y @determx x1", "y @determx x1", ""},
      {"y x1 @DETERM", "y x1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string specification;
    std::string trend;
    splitCointegratingSpecification(c.text, specification, trend);
    EXPECT_EQ(specification, c.specification);
    EXPECT_EQ(trend, c.trend);
  }
}

// The two records are compared, not the two word lists, so the writer is free to choose its own
// wording as long as reading it gives the same settings.
TEST_F(CointregOptions, OptionWordsRoundTrip) {
  const Words cases[] = {
      {},
      {"METHOD=CCR", "TREND=QUAD", "KERN=QUADSPEC", "BW=ANDREWS"},
      {"METHOD=DOLS", "LAG=2", "LEAD=3", "COV=HAC", "KERN=PARZ", "BW=6"},
      {"METHOD=DOLS", "INFO=AIC", "MAXLAG=6", "COV=OLS"},
      {"TREND=NONE", "LRLAG=1"},
      {"METHOD=DOLS", "LAG=A", "INFO=HQC", "MINLAG=1", "MAXLAG=4"},
  };
  for (const Words& words : cases) {
    NsregTransfer first;
    ASSERT_TRUE(first.readOptions(words)) << currentThreadErrorCode();
    std::vector<std::string> slots(20);
    // The return value is the index after the last word written. Starting from 0 it is also the
    // word count, so the resize below drops the unused slots before the second read.
    const int32_t end = first.writeOptions(slots, 0);
    slots.resize(static_cast<size_t>(end));
    NsregTransfer second;
    ASSERT_TRUE(second.readOptions(slots));
    std::string joined;
    for (const std::string& s : slots) joined += s + " ";
    // The trace shows the words as written back, which is what the second record was read from.
    SCOPED_TRACE(joined);
    EXPECT_EQ(second.estimator, first.estimator);
    EXPECT_EQ(second.trend, first.trend);
    EXPECT_EQ(second.covariance, first.covariance);
    EXPECT_EQ(second.lags.method, first.lags.method);
    EXPECT_EQ(second.lags.fixedLagValue(), first.lags.fixedLagValue());
    EXPECT_EQ(second.lags.maxLagValue(), first.lags.maxLagValue());
    EXPECT_EQ(second.lags.minLagValue(), first.lags.minLagValue());
    // The argument is the lag count that stands in when no LEAD= was given. Both sides get the
    // same 1, so a LEAD=3 lost in the writing would show as a difference.
    EXPECT_EQ(second.leadCount(1), first.leadCount(1));
    EXPECT_EQ(second.hac.kernel, first.hac.kernel);
    EXPECT_EQ(second.hac.bandwidthMethod, first.hac.bandwidthMethod);
    EXPECT_EQ(second.lrcov.lagMethod, first.lrcov.lagMethod);
    EXPECT_EQ(second.lrcov.fixedLag(), first.lrcov.fixedLag());
  }
  // The defaults write nothing.
  NsregTransfer plain;
  std::vector<std::string> slots(20);
  // With nothing to write, the end index stays at the start index passed in, here 0.
  EXPECT_EQ(plain.writeOptions(slots, 0), 0);
}

TEST_F(CointregOptions, WhatTheWordsSet) {
  NsregTransfer t;
  // Lower-case words are read like the upper-case ones above. "lag=3" lands in the lags record and
  // "lrlag=2" in lrcov, so neither may overwrite the other.
  ASSERT_TRUE(t.readOptions(Words{"method=dols", "lag=3", "cov=scaledols", "kern=bart", "lrlag=2"}));
  EXPECT_EQ(t.estimator, kCointDols);
  EXPECT_EQ(t.lags.method, kAutoLagFixed);
  EXPECT_EQ(t.lags.fixedLagValue(), 3);
  EXPECT_EQ(t.leadCount(3), 3) << "without LEAD= as many leads as lags";
  EXPECT_EQ(t.covariance, kWeightingScaledOls);
  EXPECT_EQ(t.hac.kernel, kHacKernelBartlett);
  EXPECT_EQ(t.lrcov.fixedLag(), 2) << "LRLAG= is the prewhitening, not the DOLS lag";
  NsregTransfer automatic;
  ASSERT_TRUE(automatic.readOptions(Words{"lag=a"}));
  EXPECT_EQ(automatic.lags.method, 2) << "LAG=A chooses by the Schwarz criterion";
  EXPECT_EQ(automatic.lags.maxLagValue(), -1) << "with the default largest lag";
  // A fixed lag ignores the criterion words.
  NsregTransfer fixed;
  ASSERT_TRUE(fixed.readOptions(Words{"lag=3", "info=aic", "maxlag=9"}));
  EXPECT_EQ(fixed.lags.method, kAutoLagFixed);
  EXPECT_EQ(fixed.lags.fixedLagValue(), 3);
  // The 9 is not kept. The value differs from the -1 that LAG=A leaves, so a fixed lag can be told
  // from an automatic one with the default largest lag.
  EXPECT_EQ(fixed.lags.maxLagValue(), -2);
}

TEST_F(CointregOptions, RefusedWords) {
  struct Case {
    Words words;
    int32_t error;
    const char* detail;
  };
  // MINLAG=3 and MAXLAG=2 are each acceptable alone; only the pair is refused, and the error is
  // put on the maximum. The details are compared whole, so changing a message's wording means
  // changing it here too.
  const Case cases[] = {
      {{"TREND=CUBIC"}, 713, "for the trend specification (CUBIC)"},
      {{"METHOD=OLS"}, 713, "for the cointegrating regression method (OLS)"},
      {{"COV=WHITE"}, 713, "for the coefficient covariance (WHITE)"},
      {{"LAG=-1"}, 1912, "for the lag-length (must be greater than or equal to 0)"},
      {{"LAG=A", "MINLAG=3", "MAXLAG=2"}, 1912, "for the maximum lag-length (must be greater than or equal to the minimum)"},
      {{"LAG=A", "MINLAG=*"}, 1912, "for the minimum lag-length (must be greater than or equal to 0)"},
      {{"INFO=TSTAT", "LAGPVAL=1.5"}, 1912, "for the t-stat selection probability."},
      {{"LEAD=x"}, 1912, "for the number of leads (must be greater than or equal to 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    // The case before left its error pending; clearing it makes the code and detail below belong
    // to this case.
    threadErrorClear();
    NsregTransfer t;
    EXPECT_FALSE(t.readOptions(c.words));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(std::string(threadErrorRecord().detail.view()), c.detail);
  }
  threadErrorClear();
  NsregTransfer deterministic;
  // A "c" among the regressors is refused by validate(), not by the option reader, hence a record
  // with no options read at all.
  deterministic.specification = "y c x";
  EXPECT_FALSE(deterministic.validate());
  EXPECT_EQ(currentThreadErrorCode(), 713);
}

// Outer blanks go, runs of blanks and tabs shrink to one space and letters turn upper case, but
// the single spaces inside LOG(X + 1) stay. The command text joins both parts with @DETERM, the
// form the splitter takes apart.
TEST_F(CointregOptions, TheNormalizedSpecification) {
  NsregTransfer t;
  t.specification = "  ly   lx1\tlog(x + 1) ";
  t.trendText = "@trend  @trend^2";
  EXPECT_EQ(t.normalizedSpecification(), "LY LX1 LOG(X + 1)");
  EXPECT_EQ(t.commandText(), "LY LX1 LOG(X + 1) @DETERM @TREND @TREND^2");
}

class NsregRecord : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::freshTestPath("nsreg.bin")));
  }
  std::vector<uint8_t> fixedBytes(const ObjRef& ref) {
    std::vector<uint8_t> bytes(static_cast<size_t>(ref.fixedSize()));
    EXPECT_TRUE(file_.readAt(ref.position, static_cast<int32_t>(bytes.size()), bytes.data()));
    return bytes;
  }
  // Returns null when the reader refuses the record. The disk buffer ends with this call, so the
  // results must hold their own copies of the matrices.
  std::unique_ptr<NsregResults> readBack(const ObjRef& ref) {
    diskBuffer record(file_);
    record.openRecord(ref);
    return NsregResults::readRecord(record);
  }
  // Stores arbitrary bytes under the genuine record type, so that a refusal comes from the
  // contents and not from the type. The write's result is dropped here; the caller checks the
  // thread error instead.
  ObjRef recordOf(const std::vector<uint8_t>& bytes) {
    ObjRef ref;
    (void)file_.writeRecord(ref, NsregResults::kRecordType, bytes.data(), static_cast<int32_t>(bytes.size()),
                            nullptr, 0);
    return ref;
  }
  // The vectors must agree with the counts: order 3 needs 3 x 3 = 9 values in each of omega and
  // lambda. The lags field is left alone, so the round trip also covers its default of -1.
  static NsregResults sample() {
    NsregResults r;
    r.estimator = 1;
    r.trend = 2;
    r.order = 3;
    r.regressorCount = 2;
    r.prewhiteningLag = 1;
    r.bandwidth = 4.5;
    r.longRunVariance = 1.25;
    for (int32_t i = 0; i < 9; ++i) {
      r.omega.push_back(0.5 + i);
      r.lambda.push_back(-0.25 * i);
    }
    r.differenceCoefficients = {0.1, -0.2};
    return r;
  }
  workIOFile file_;
};

TEST_F(NsregRecord, RoundTrips) {
  NsregResults r = sample();
  ObjRef ref;
  r.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, NsregResults::kRecordType);
  // The size must follow from the two counts alone, since the reader holds a record's length
  // against them.
  EXPECT_EQ(ref.fixedSize(), NsregResults::recordBytes(3, 2));
  const auto back = readBack(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->estimator, 1);
  EXPECT_EQ(back->trend, 2);
  EXPECT_EQ(back->order, 3);
  EXPECT_EQ(back->regressorCount, 2);
  EXPECT_EQ(back->prewhiteningLag, 1);
  EXPECT_EQ(back->lags, -1);
  // Exact equality is meant: the doubles are stored in binary, so even 0.1 must come back bit for
  // bit.
  EXPECT_EQ(back->bandwidth, 4.5);
  EXPECT_EQ(back->longRunVariance, 1.25);
  EXPECT_EQ(back->omega, r.omega);
  EXPECT_EQ(back->lambda, r.lambda);
  EXPECT_EQ(back->differenceCoefficients, r.differenceCoefficients);
}

TEST_F(NsregRecord, DamagedRecordsAreTheFormatError) {
  NsregResults r = sample();
  ObjRef ref;
  r.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<uint8_t> good = fixedBytes(ref);
  // Overwrites one 4-byte integer of the head, counted from 0: field 3, the order, is bytes 12 to
  // 15. Each call starts from a fresh copy of the good bytes, so damages never add up.
  auto withInt = [&](size_t field, int32_t value) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(&bytes[field * 4], &value, 4);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> shorter = good;
  // Eight bytes are one double, the smallest whole value by which the matrices can fall short or
  // run over.
  shorter.resize(shorter.size() - 8);
  std::vector<uint8_t> longer = good;
  longer.resize(longer.size() + 8, 0);
  // Order 4 is within the limit but would need 16 values per matrix where 9 are stored. A count of
  // 1 << 30 doubles is 2^33 bytes, which wraps to 0 in 32-bit arithmetic, so the size check must
  // not multiply in 32 bits. The 20-byte head stops before the difference count at byte 32.
  const Case cases[] = {
      {"another version", withInt(0, 2)},
      {"an unknown estimator", withInt(1, 3)},
      {"an unknown trend", withInt(2, -1)},
      {"an order past the largest", withInt(3, NsregResults::kMaxOrder + 1)},
      {"a negative order", withInt(3, -2)},
      {"an order the size does not hold", withInt(3, 4)},
      {"a lag below -1", withInt(5, -7)},
      {"a huge difference count", withInt(8, 1 << 30)},
      {"a negative difference count", withInt(8, -1)},
      {"a fixed part too short", shorter},
      {"a fixed part too long", longer},
      {"a head only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the 51 left by the previous case would fail the assertion after the write.
    threadErrorClear();
    const ObjRef damaged = recordOf(c.bytes);
    // The damaged bytes must be written without error, so that the 51 below can only come from
    // reading them.
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(readBack(damaged), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 51);
  }
}

}  // namespace
}  // namespace tamrix
