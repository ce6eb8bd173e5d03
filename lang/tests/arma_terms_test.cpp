// The ARMA error structure: the bracket text and the term tables, the
// expansion of the seasonal factors, copies, the roots, the step-down test
// and the MA filter with and without backcasting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "lang/rpn/arma_terms.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using testing::TestPage;

class ArmaTerms : public testing::ThreadErrorFixture {};

std::vector<int32_t> lagsOf(const ARMAstruct& a) {
  std::vector<int32_t> lags;
  for (int32_t i = 0; i < a.expandedArCount() + a.expandedMaCount(); ++i) lags.push_back(a.lag(i));
  return lags;
}

std::vector<double> coefficientsOf(const ARMAstruct& a) {
  std::vector<double> c;
  for (int32_t i = 0; i < a.expandedArCount() + a.expandedMaCount(); ++i) c.push_back(a.coefficient(i));
  return c;
}

TEST_F(ArmaTerms, BracketTermsExpandTheSeasonalFactors) {
  TestPage page("u 50");
  struct Case {
    const char* text;
    std::vector<int32_t> lags;
    std::vector<double> coefficients;
    int32_t ar, sar, ma, sma;
  };
  const Case cases[] = {
      // (1 - 0.5B)(1 - 0.3B^4): cross term -a s at lag 5.
      {"AR(1)=0.5, SAR(4)=0.3, MA(1)=0.2", {1, 4, 5, 1}, {0.5, 0.3, -0.15, 0.2}, 1, 1, 1, 0},
      // (1 + 0.4B)(1 + 0.5B^12): cross term +m t at lag 13.
      {"ma(1)=0.4, sma(12)=0.5", {1, 12, 13}, {0.4, 0.5, 0.2}, 0, 0, 1, 1},
      // A seasonal term alone keeps its kind in the text form: no cross term.
      {"sar(4)=-0.25", {4}, {-0.25}, 0, 1, 0, 0},
      {"ar(2)=+0.1, ar(1)=-0.2", {2, 1}, {0.1, -0.2}, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ARMAstruct a(false);
    ASSERT_TRUE(a.parseTermText(vstring(c.text)));
    EXPECT_EQ(lagsOf(a), c.lags);
    const std::vector<double> got = coefficientsOf(a);
    ASSERT_EQ(got.size(), c.coefficients.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.coefficients[i], 1e-15) << i;
    EXPECT_EQ(a.arPlainCount(), c.ar);
    EXPECT_EQ(a.sarCount(), c.sar);
    EXPECT_EQ(a.maPlainCount(), c.ma);
    EXPECT_EQ(a.smaCount(), c.sma);
    // Numbers leave no coefficient list, so a later expansion keeps them.
    EXPECT_TRUE(a.coefficientList().empty());
    a.expandSeasonalCoefficients();
    EXPECT_EQ(coefficientsOf(a), got);
    // A copy holds the same expansion, and stays when the source goes.
    auto copy = std::make_unique<ARMAstruct>(a);
    EXPECT_EQ(coefficientsOf(*copy), got);
    EXPECT_EQ(lagsOf(*copy), c.lags);
  }
}

TEST_F(ArmaTerms, MalformedBracketsAreRefused) {
  TestPage page("u 50");
  struct Case {
    const char* text;
    int32_t error;
  };
  const Case cases[] = {
      {"ar(1)", 14},          {"ar(1)=", 14},          {"ar(0)=0.5", 14},         {"arx(1)=0.5", 14},
      {"ar(x)=0.5", 14},      {"ar(1)=@coef()", 112}, {"ar(1)=@coef(0) 0.5", 132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ARMAstruct a(false);
    EXPECT_FALSE(a.parseTermText(vstring(c.text)));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
  }
  // A coefficient reference binds to the cell of the coefficient vector.
  ARMAstruct a(false);
  ASSERT_TRUE(a.parseTermText(vstring("ar(1)=c(3), ma(1)=@coef(2) 0.25")));
  ASSERT_EQ(a.coefficientList().size(), 2U);
  EXPECT_EQ(a.coefficientList()[0].text, "C(3)");
  EXPECT_DOUBLE_EQ(a.coefficient(1), 0.25);
}

TEST_F(ArmaTerms, TwentyFourExpandedTermsAreTooMany) {
  std::array<int32_t, 4 * ARMAstruct::kTableBlock> table{};
  for (int32_t i = 0; i < 12; ++i) {
    table[static_cast<size_t>(i)] = i + 1;
    table[static_cast<size_t>(ARMAstruct::kTableBlock + i)] = i + 1;
  }
  std::array<double, 30> cells{};
  ARMAstruct a(true);
  EXPECT_FALSE(a.setTerms(12, 12, 0, 0, table.data(), cells.data()));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kTooManyArma);
  EXPECT_EQ(a.armaCoefficientCount(), 0);
  threadErrorClear();
  ASSERT_TRUE(a.setTerms(11, 12, 0, 0, table.data(), cells.data()));
  EXPECT_EQ(a.armaCoefficientCount(), 23);
  EXPECT_EQ(a.largestMaLag(), 12);
}

TEST_F(ArmaTerms, SeasonalTermsAloneInTablesArePlainTerms) {
  std::array<int32_t, 4 * ARMAstruct::kTableBlock> table{};
  table[2 * ARMAstruct::kTableBlock] = 4;  // SAR(4)
  table[ARMAstruct::kTableBlock] = 1;      // MA(1)
  table[3 * ARMAstruct::kTableBlock] = 12;  // SMA(12)
  std::array<double, 3> cells{0.3, 0.4, 0.5};
  ARMAstruct a(true);
  ASSERT_TRUE(a.setTerms(0, 1, 1, 1, table.data(), cells.data()));
  EXPECT_EQ(a.arPlainCount(), 1);
  EXPECT_EQ(a.sarCount(), 0);
  EXPECT_EQ(a.smaCount(), 1);
  a.expandSeasonalCoefficients();
  EXPECT_EQ(lagsOf(a), (std::vector<int32_t>{4, 1, 12, 13}));
  EXPECT_EQ(coefficientsOf(a), (std::vector<double>{0.3, 0.4, 0.5, 0.4 * 0.5}));
  // The cells are read at each expansion.
  cells[0] = -0.1;
  a.expandSeasonalCoefficients();
  EXPECT_DOUBLE_EQ(a.coefficient(0), -0.1);
}

TEST_F(ArmaTerms, SettingsOfTheBracket) {
  TestPage page("q 1980q1 2010q4");
  ARMAstruct a(true);
  ASSERT_TRUE(a.parseTermText(vstring("ma(1)=0.2, backcast=1985q3, estsmpl=\"1990q1 2005q4\"")));
  EXPECT_TRUE(a.backcastRequested());
  EXPECT_EQ(a.backcastObservation(), 22);
  // The last date of the sample, not the first.
  EXPECT_EQ(a.estimationEndObservation(), (2005 - 1980) * 4 + 3);
  ARMAstruct b(true);
  ASSERT_TRUE(b.parseTermText(vstring("ma(1)=0.2, initma=1981q1")));
  EXPECT_FALSE(b.backcastRequested());
  EXPECT_EQ(b.backcastObservation(), 4);
}

TEST_F(ArmaTerms, InvertedRootsInDecreasingRealPart) {
  TestPage page("u 50");
  ARMAstruct a(false);
  ASSERT_TRUE(a.parseTermText(vstring("ar(1)=0.5, sar(12)=0.5, ma(2)=-0.25")));
  std::optional<ARMAstruct::RootRows> roots = a.computeRoots(false, nullptr);
  ASSERT_TRUE(roots.has_value());
  ASSERT_EQ(roots->width, 14);
  // (1 - 0.5z)(1 - 0.5z^12): the inverted roots are 0.5 and the twelve
  // twelfth roots of 0.5.
  const double r12 = std::pow(0.5, 1.0 / 12.0);
  int32_t halves = 0;
  for (int32_t c = 0; c < 13; ++c) {
    const double re = roots->at(0, c);
    const double im = roots->at(1, c);
    if (c > 0) {
      EXPECT_GE(roots->at(0, c - 1), re - 1e-12);
    }
    const double modulus = std::hypot(re, im);
    if (std::fabs(re - 0.5) < 1e-9 && std::fabs(im) < 1e-9) {
      ++halves;
    } else {
      // The root solver polishes to about 1e-7 on this degree-12 factor.
      EXPECT_NEAR(modulus, r12, 1e-7) << c;
    }
  }
  EXPECT_EQ(halves, 1);
  EXPECT_EQ(roots->at(0, 13), 0.0);
  // 1 - 0.25 z^2: inverted roots +-0.5.
  EXPECT_NEAR(roots->at(2, 0), 0.5, 1e-12);
  EXPECT_NEAR(roots->at(2, 1), -0.5, 1e-12);
}

TEST(ArmaStepDown, StationarityOfLagPolynomials) {
  struct Case {
    std::vector<double> c;  // c[0] unused
    int32_t sign;
    bool stationary;
  };
  const Case cases[] = {
      {{0, 0.5}, 1, true},         {{0, 1.2}, 1, false},        {{0, 0.5, 0.3}, 1, true},
      {{0, 1.2, -0.2}, 1, false},  // 1 - 1.2z + 0.2z^2 = (1 - z)(1 - 0.2z)
      {{0, 0.0, -1.0}, -1, false}, // MA 1 - z^2: roots on the circle
      {{0, 0.4}, -1, true},        {{0, -0.999995}, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isStationaryPolynomial(c.c.data(), static_cast<int32_t>(c.c.size()) - 1, 0.00001, c.sign),
              c.stationary);
  }
}

class MaFilter : public testing::ThreadErrorFixture {
 protected:
  // The MA(1) filter of v over observations 0 .. size - 1.
  std::vector<double> filter(double theta, bool backcast, const std::vector<double>& v, ARMAstruct*& kept) {
    std::array<int32_t, 4 * ARMAstruct::kTableBlock> table{};
    table[ARMAstruct::kTableBlock] = 1;
    cell_ = theta;
    arma_ = std::make_unique<ARMAstruct>(backcast);
    EXPECT_TRUE(arma_->setTerms(0, 1, 0, 0, table.data(), &cell_));
    sample smpl(&page_.page(), -1, nullptr);
    smpl.setFromText(vstring(("1 " + std::to_string(v.size())).c_str()), 0, false);
    std::vector<double> e(v.size(), NA);
    EXPECT_TRUE(arma_->applyMAFilter(nullptr, v.data(), smpl, e.data(), nullptr, -1));
    kept = arma_.get();
    return e;
  }
  TestPage page_{"u 10"};
  double cell_ = 0.0;
  std::unique_ptr<ARMAstruct> arma_;
};

TEST_F(MaFilter, BackcastPresampleInnovations) {
  ARMAstruct* a = nullptr;
  // By hand, theta = 0.5, v = 1, 2, 3: backward b = 0.75, 0.5, 3; presample
  // e_-1 = theta b_0 = 0.375; then e_t = v_t - 0.5 e_(t-1).
  std::vector<double> e = filter(0.5, true, {1, 2, 3}, a);
  EXPECT_TRUE(a->backcastInEffect());
  const double want[] = {0.8125, 1.59375, 2.203125};
  for (int32_t t = 0; t < 3; ++t) EXPECT_DOUBLE_EQ(e[static_cast<size_t>(t)], want[t]);
  // Without backcasting the presample innovation is zero.
  e = filter(0.5, false, {1, 2, 3}, a);
  EXPECT_DOUBLE_EQ(e[0], 1.0);
  EXPECT_DOUBLE_EQ(e[2], 3.0 - 0.5 * (2.0 - 0.5));
  // Too near the circle: backcasting is off for that filtering.
  e = filter(0.999995, true, {1, 2, 3}, a);
  EXPECT_FALSE(a->backcastInEffect());
  EXPECT_DOUBLE_EQ(e[0], 1.0);
}

TEST_F(MaFilter, MissingValueInTheBackwardPass) {
  ARMAstruct* a = nullptr;
  // Going backwards the NA result becomes 0: b = 4, 1, 0 (not NA - 0.5),
  // then b_0 = 1, so e_-1 = 0.5 and e_0 = 1 - 0.25. Going forwards the NA
  // reaches every later innovation.
  std::vector<double> e = filter(0.5, true, {1, NA, 3, 4}, a);
  EXPECT_DOUBLE_EQ(e[0], 0.75);
  for (size_t t = 1; t < e.size(); ++t) EXPECT_TRUE(isNA(e[t]) || std::isnan(e[t])) << t;
}

TEST_F(MaFilter, SampleWithGapsIsRefused) {
  std::array<int32_t, 4 * ARMAstruct::kTableBlock> table{};
  table[ARMAstruct::kTableBlock] = 1;
  double cell = 0.3;
  ARMAstruct a(true);
  ASSERT_TRUE(a.setTerms(0, 1, 0, 0, table.data(), &cell));
  sample smpl(&page_.page(), -1, nullptr);
  smpl.setFromText(vstring("1 3 6 8"), 0, false);
  std::vector<double> v(10, 1.0);
  std::vector<double> e(10, NA);
  EXPECT_FALSE(a.applyMAFilter(nullptr, v.data(), smpl, e.data(), nullptr, -1));
  EXPECT_EQ(currentThreadErrorCode(), kMaContinuousSampleError);
}

}  // namespace
}  // namespace tamrix
