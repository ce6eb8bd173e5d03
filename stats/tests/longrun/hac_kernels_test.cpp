// The kernel table, the bandwidth rules and the option records' words.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/longrun/hac_kernel_state.h"
#include "stats/longrun/hac_kernels.h"
#include "stats/longrun/hac_settings.h"
#include "stats/longrun/longrun_work.h"
#include "stats/longrun/lrcov_options.h"

namespace tamrix {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<vstring> wordsOf(std::initializer_list<const char*> list) {
  std::vector<vstring> out;
  for (const char* w : list) out.emplace_back(w);
  return out;
}

std::string joined(const std::vector<vstring>& slots, int32_t n) {
  std::string out;
  for (int32_t i = 0; i < n; ++i) out += std::string(slots[static_cast<size_t>(i)].view()) + " ";
  return out;
}

TEST(HacKernels, WeightsFollowTheClosedForms) {
  struct Case {
    int32_t kernel;
    double x;
    double expected;
  };
  const auto cosine = [](double x) { return std::cos(kPi * x); };
  const double z = 1.2 * kPi * 0.5;
  const Case cases[] = {
      {kHacKernelBartlett, 0.25, 0.75},
      {kHacKernelBartlett, 1.5, 0.0},
      {kHacKernelBohman, 0.5, 0.5 * cosine(0.5) + std::sin(kPi * 0.5) / kPi},
      {kHacKernelDaniell, 0.5, std::sin(kPi * 0.5) / (kPi * 0.5)},
      {kHacKernelDaniell, 1.25, 0.0},
      {kHacKernelParzen, 0.25, 1 - 6 * 0.0625 + 6 * 0.015625},
      {kHacKernelParzen, 0.75, 2 * 0.25 * 0.25 * 0.25},
      {kHacKernelParzenRiesz, 0.5, 0.75},
      {kHacKernelParzenGeometric, 0.5, 1 / 1.5},
      {kHacKernelParzenCauchy, 0.5, 1 / 1.25},
      {kHacKernelQuadraticSpectral, 0.5, 3 / (z * z) * (std::sin(z) / z - std::cos(z))},
      {kHacKernelQuadraticSpectral, 2.5, 3 / (25 * z * z) * (std::sin(5 * z) / (5 * z) - std::cos(5 * z))},
      {kHacKernelTruncatedUniform, 1.0, 1.0},
      {kHacKernelTruncatedUniform, 1.25, 0.0},
      {kHacKernelTukeyHamming, 0.5, 0.54 + 0.46 * cosine(0.5)},
      {kHacKernelTukeyHanning, 0.25, 0.5 + 0.5 * cosine(0.25)},
      {kHacKernelTukeyParzen, 0.75, 0.436 + 0.564 * cosine(0.75)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(hacKernelShortName(c.kernel)) + " at " + std::to_string(c.x));
    // x = j / b with the lag 4 and the bandwidth 4 / x.
    EXPECT_NEAR(hacKernelWeight(c.kernel, 4.0 / c.x, 4), c.expected, 1e-15);
  }
  for (int32_t kernel = 0; kernel <= 12; ++kernel) EXPECT_EQ(hacKernelWeight(kernel, 3.0, 0), 1.0);
  EXPECT_TRUE(isNA(hacKernelWeight(kHacKernelUser, 3.0, 1)));
}

// Andrews' constant is (q k_q^2 / integral of k^2)^(1 / (2q + 1)); the
// integral is checked by Simpson's rule over the table's own weights.
TEST(HacKernels, AndrewsConstantsFollowFromEachKernel) {
  for (int32_t kernel = 1; kernel <= 12; ++kernel) {
    const HacKernelEntry& e = hacKernelTable()[kernel];
    SCOPED_TRACE(e.longName);
    if (kernel != kHacKernelQuadraticSpectral) {
      const int32_t steps = 20000;
      const double h = 1.0 / steps;
      double sum = 0.0;
      for (int32_t i = 0; i <= steps; ++i) {
        const double w = hacKernelWeight(kernel, steps, i);
        sum += (i == 0 || i == steps ? 1.0 : i % 2 == 1 ? 4.0 : 2.0) * w * w;
      }
      EXPECT_NEAR(2.0 * sum * h / 3.0, e.integralOfSquare, 1e-12);
    }
    // Daniell, Truncated-Uniform and Tukey-Parzen carry constants of their own.
    if (kernel == kHacKernelDaniell || kernel == kHacKernelTruncatedUniform || kernel == kHacKernelTukeyParzen) {
      continue;
    }
    const double q = e.characteristicExponent;
    EXPECT_NEAR(std::pow(q * e.kq * e.kq / e.integralOfSquare, 1.0 / (2.0 * q + 1.0)),
                andrewsBandwidthConstant(kernel), 1e-13);
    EXPECT_DOUBLE_EQ(andrewsBandwidthExponent(kernel), 1.0 / (2.0 * q + 1.0));
  }
  EXPECT_TRUE(isNA(neweyWestLagExponent(kHacKernelDaniell)));
  EXPECT_TRUE(isNA(andrewsBandwidthConstant(kHacKernelNone)));
}

TEST(HacKernels, NamesAndNumberings) {
  for (int32_t kernel = 0; kernel <= 13; ++kernel) {
    vstring upper(hacKernelShortName(kernel));
    upper.upperCaseAll();
    EXPECT_EQ(hacKernelFromName(upper), kernel);
  }
  EXPECT_EQ(hacKernelFromName("gauss"), kHacKernelUnknown);
  EXPECT_STREQ(hacKernelShortName(14), "?");
  EXPECT_STREQ(hacKernelLongName(8), "Quadratic-Spectral");
  EXPECT_EQ(hacBandwidthMethodFromName("NeweyWest"), kHacBandwidthNeweyWest);
  EXPECT_EQ(hacBandwidthMethodFromName("auto"), kHacBandwidthUnknown);
  EXPECT_STREQ(hacBandwidthMethodShortName(4), "?");
  // The unit-root tests number truncated, Tukey-Hanning, Bartlett, Parzen, QS.
  const int32_t mapped[] = {9, 11, 1, 4, 8};
  for (int32_t code = 0; code < 5; ++code) {
    EXPECT_EQ(hacKernelFromUnitRootKernel(code), mapped[code]);
    EXPECT_EQ(unitRootKernelFromHacKernel(mapped[code]), code);
  }
  EXPECT_EQ(unitRootKernelFromHacKernel(kHacKernelBohman), -1);
  EXPECT_EQ(hacKernelFromUnitRootKernel(5), -1);
}

TEST(HacSettings, OptionWordsRoundTrip) {
  struct Case {
    std::vector<vstring> options;
    const char* written;
  };
  const Case cases[] = {
      {{}, ""},
      {wordsOf({"kern=QUADSPEC", "bw=andrews"}), "kern=quadspec bw=andrews "},
      {wordsOf({"kernel=parz", "bw=neweywest", "nwlag=7", "bwint"}), "kern=parz bw=neweywest nwlag=7 bwint "},
      {wordsOf({"kern=bart", "bw=neweywest", "nwlag=x7"}), "bw=neweywest "},
      {wordsOf({"band=4.5"}), "bw=4.5 "},
      // Names are written in the case names are stored in.
      {wordsOf({"kern=user", "kernwgt=wvec"}), "kern=user kernwgt=WVEC "},
      {wordsOf({"kern=trunc", "b=fixednw"}), "kern=trunc "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const HacSettings s(c.options, vstring(), kHacModeUserKernel);
    std::vector<vstring> slots(8);
    const int32_t n = s.writeOptions(slots, 0, vstring(), false);
    EXPECT_EQ(joined(slots, n), c.written);
    const HacSettings again(std::span<const vstring>(slots.data(), static_cast<size_t>(n)), vstring(),
                            kHacModeUserKernel);
    EXPECT_EQ(again.kernel, s.kernel);
    EXPECT_EQ(again.bandwidthMethod, s.bandwidthMethod);
    EXPECT_EQ(again.integerBandwidth, s.integerBandwidth);
    EXPECT_TRUE(again.neweyWestLagText.equals(s.neweyWestLagText));
  }
  // A prefix reads and writes the caller's words; "q" asks for QS when allowed.
  HacSettings prefixed(wordsOf({"instkern=bohman", "q"}), vstring("inst"), 0);
  EXPECT_EQ(prefixed.kernel, kHacKernelBohman);
  prefixed.parseOptions(wordsOf({"q"}), vstring("inst"), true);
  EXPECT_EQ(prefixed.kernel, kHacKernelQuadraticSpectral);
  std::vector<vstring> slots(2);
  EXPECT_EQ(prefixed.writeOptions(slots, 0, vstring("inst"), true), 1);
  EXPECT_TRUE(slots[0].equalsChars("INSTKERN=QUADSPEC"));
}

TEST(HacSettings, ValidationRefusesWithTheirTexts) {
  struct Case {
    std::vector<vstring> options;
    int32_t mode;
    int32_t code;
  };
  const Case cases[] = {
      {wordsOf({"kern=gauss"}), 2, 713},
      {wordsOf({"kern=user", "kernwgt=w"}), 0, 713},
      {wordsOf({"kern=user"}), 2, 1912},
      {wordsOf({"bw=wide"}), 0, 1912},
      {wordsOf({"bw=-1"}), 0, 1912},
      {wordsOf({"kern=daniell", "bw=andrews"}), 0, 1916},
      // No lag exponent: the rule cannot serve, a given lag can.
      {wordsOf({"kern=trunc", "bw=neweywest"}), 0, 1912},
      {wordsOf({"kern=trunc", "bw=neweywest", "nwlag=3"}), 0, 0},
      {wordsOf({"kern=thamm", "bw=2.5", "bwint"}), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options[0].view()));
    const HacSettings s(c.options, vstring(), c.mode);
    EXPECT_EQ(s.validate(true), c.code == 0 ? 1 : 0);
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    threadErrorClear();
  }
  const HacSettings trunc(wordsOf({"kern=trunc", "bw=neweywest"}), vstring(), 0);
  EXPECT_EQ(trunc.validate(true), 0);
  EXPECT_STREQ(threadErrorRecord().detail.text(), "for the kernel bandwidth.");
  threadErrorClear();
}

TEST(HacSettings, DescriptionTexts) {
  EXPECT_STREQ(hacDescriptionText(0, 1, 5.0, -1, 0, vstring()).text(),
               "Bartlett kernel, Newey-West fixed bandwidth = 5.0000");
  EXPECT_STREQ(hacDescriptionText(2, 4, 3.25, 4, 1, vstring()).text(),
               "Parzen kernel, Integer Newey-West automatic bandwidth = 3.2500, NW automatic lag length = 4");
  EXPECT_STREQ(hacDescriptionText(1, 0, 0.0, -1, 0, vstring()).text(), "None kernel");
  const HacSettings user(wordsOf({"kern=user", "kernwgt= wv ", "bw=2"}), vstring(), 2);
  EXPECT_STREQ(user.describe(NA, -1, 0).text(), "User-specified kernel = WV, User bandwidth = 2.0000");
}

struct BandwidthCase {
  const char* name;
  std::vector<vstring> options;
  int32_t rows;
  double bandwidth;
  std::vector<double> weights;
  int32_t span;
};

TEST(HacKernelState, BandwidthRulesAndWeightCounts) {
  const BandwidthCase cases[] = {
      {"Bartlett fixed at T = 100", wordsOf({"kern=bart"}), 100, 5.0, {1, 0.8, 0.6, 0.4, 0.2}, -1},
      {"QS fixed takes no +1", wordsOf({"kern=quadspec"}), 100, 4.0, {}, 6},
      {"an integer bandwidth below 1 becomes 1", wordsOf({"bw=0.5", "bwint"}), 10, 1.0, {1.0}, -1},
      {"Bartlett at 3", wordsOf({"bw=3"}), 10, 3.0, {1, 2.0 / 3.0, 1.0 / 3.0}, -1},
      {"Truncated-Uniform at 3", wordsOf({"kern=trunc", "bw=3"}), 10, 3.0, {1, 1, 1, 1}, -1},
      {"the span caps the count", wordsOf({"kern=trunc", "bw=3"}), 10, 3.0, {1, 1}, 2},
      {"none", wordsOf({"kern=none", "bw=3"}), 10, 0.0, {1.0}, 5},
  };
  for (const BandwidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    longrun_work::DenseColumns data;
    ASSERT_TRUE(data.allocate(c.rows, 1));
    for (int32_t r = 0; r < c.rows; ++r) data.matrix.at(r, 0) = std::sin(r);
    const HacSettings settings(c.options, vstring(), 0);
    HacKernelState state;
    state.initFromSettings(settings);
    state.computeBandwidth(data.list, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(state.bandwidth, c.bandwidth);
    DblVector w;
    const int32_t m = state.weights(w, c.span);
    if (c.weights.empty()) {
      // Untruncated: every lag of the span.
      EXPECT_EQ(m, c.span);
      continue;
    }
    ASSERT_EQ(m, static_cast<int32_t>(c.weights.size()));
    for (int32_t j = 0; j < m; ++j) EXPECT_NEAR(w[j], c.weights[static_cast<size_t>(j)], 1e-15);
  }
}

TEST(LRCovOptions, WordsDefaultsAndRules) {
  struct Case {
    std::vector<vstring> options;
    int32_t mode;
    int32_t method;
    const char* written;
  };
  const Case cases[] = {
      {{}, 0, kLagMethodNone, ""},
      {{}, kLRCovModeFixedLag, kLagMethodFixed, "lag=1 "},
      {wordsOf({"lag=a"}), 0, kLagMethodSchwarz, "lag=a info=sic "},
      {wordsOf({"lags=A", "info=BIC", "maxlags=4"}), 0, kLagMethodSchwarz, "lag=a info=sic maxlag=4 "},
      {wordsOf({"lag=a", "info=hq", "maxlag=6", "noc", "diag"}), 0, kLagMethodHannanQuinn,
       "noc diag lag=a info=hqc maxlag=6 "},
      {wordsOf({"lag=a", "info=other"}), 0, kLagMethodAIC, "lag=a info=aic "},
      {wordsOf({"lag=3", "rwgt=w1"}), 0, kLagMethodFixed, "lag=3 rwgt=w1 "},
      {wordsOf({"noc", "diag", "rwgt=w1"}), kLRCovModeNoConstant | kLRCovModeNoDiagonal | kLRCovModeNoRowWeights,
       kLagMethodNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    LRCovOptions o;
    o.initFromOptions(c.options, vstring(), c.mode, 30);
    EXPECT_EQ(o.lagMethod, c.method);
    std::vector<vstring> slots(8);
    const int32_t n = o.writeOptions(slots, 0, vstring(), false);
    EXPECT_EQ(joined(slots, n), c.written);
    LRCovOptions again;
    again.initFromOptions(std::span<const vstring>(slots.data(), static_cast<size_t>(n)), vstring(), c.mode, 30);
    EXPECT_EQ(again.lagMethod, o.lagMethod);
    EXPECT_EQ(again.constant, o.constant);
    EXPECT_EQ(again.diagonal, o.diagonal);
    EXPECT_EQ(again.maxLag(30), o.maxLag(30));
  }
  EXPECT_EQ(defaultMaxLag(26), 2);
  EXPECT_EQ(defaultMaxLag(30), 3);
  EXPECT_EQ(defaultMaxLag(-1), -1);
  LRCovOptions selected;
  selected.initFromOptions(wordsOf({"lag=a", "info=aic"}), vstring(), 0, 30);
  selected.chosenLag = 2;
  EXPECT_STREQ(selected.describePrewhitening().text(), "Prewhitening with lags = 2 from AIC maxlags = 3");
  LRCovOptions fixed;
  fixed.initFromOptions(wordsOf({"lag=2", "diag"}), vstring(), 0, 30);
  EXPECT_STREQ(fixed.describePrewhitening().text(), "Diagonal prewhitening with lags = 2");
}

TEST(LRCovOptions, ValidationRefusesWithTheirTexts) {
  struct Case {
    std::vector<vstring> options;
    int32_t code;
    const char* detail;
  };
  const Case cases[] = {
      {wordsOf({"lag=auto"}), 713, "for the user-specified number of lags (must be greater than or equal to 0)."},
      {wordsOf({"lag=-2"}), 713, "for the user-specified number of lags (must be greater than or equal to 0)."},
      {wordsOf({"lag=a", "info=aic", "maxlag=-1"}), 713, "for the maximum number of lags (must be greater than 0)."},
      {wordsOf({"lag=*"}), 0, ""},
      {wordsOf({"lag=2"}), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    LRCovOptions o;
    o.initFromOptions(c.options, vstring(), 0, 40);
    EXPECT_EQ(o.validate(true), c.code == 0 ? 1 : 0);
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    if (c.code != 0) {
      EXPECT_STREQ(threadErrorRecord().detail.text(), c.detail);
    }
    threadErrorClear();
  }
  LRCovOptions bad;
  bad.lagMethod = 5;
  EXPECT_EQ(bad.validate(true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 1912);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
