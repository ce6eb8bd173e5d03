// The errors of the fitting family's fits and EDF test runs, with the
// details that name what went wrong.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/fitting/edf_result.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/fitting/uniform_dist.h"
#include "stats/tests/fitting/fitting_test_support.h"

namespace tamrix {
namespace {

using testing::FixedCoefficients;
using testing::Observations;
using testing::ScopedCoefficientSource;

// Runs a table of failing fits and EDF tests and compares the thread error code and detail text
// each one leaves. A case holds a factory, the options and coefficients to start from, the data
// and the call to make. The loop builds a new distribution for each case, installs the coefficient
// source first and then makes the call. Cases expecting 29 have no more observations than
// estimated parameters; the others have enough to get past that check and reach their own error.
class FittingErrors : public testing::ThreadErrorFixture {};

// Selects the call a case makes; the two fits share fitData and differ only in its last argument.
enum class Run { Fit, MomentFit, EdfTest };

// The members are filled by position in the table below, so a new or moved member means changing
// each case.
struct FittingErrorCase {
  const char* what;
  std::function<std::unique_ptr<basic_dist>()> make;
  // Entry i is copied to the distribution's options[i], so the order matters.
  std::vector<const char*> options;
  std::vector<double> coefficients;  // C(1) .. for option "S"; none: no coefficient vector
  std::vector<double> data;
  Run run;
  int32_t error;
  // Compared as the whole text, not as a fragment.
  const char* detail;
};

// Returns a factory rather than an object, because the case table is const and copies its entries,
// while a distribution is held by unique_ptr. The parameters are captured by value and outlive
// this call; NA marks one to be estimated.
template <class D>
std::function<std::unique_ptr<basic_dist>()> make(double a, double b) {
  return [a, b] { return std::make_unique<D>(a, b); };
}

TEST_F(FittingErrors, EachFailureReportsItsCodeAndDetail) {
  // Here the location is given, so C(1) = -5 goes to the scale, the only estimated parameter, and
  // the start is rejected.
  const char* startText = "Logistic distribution. Unable to evaluate likelihood at starting values";
  const FittingErrorCase cases[] = {
      {"two estimated parameters, two observations",
       make<normal_dist>(NA, NA),
       {},
       {},
       {1, 2},
       Run::Fit,
       29,
       ""},
      {"an NA observation", make<normal_dist>(0.0, NA), {}, {}, {1, NA, 2}, Run::Fit, 52, ""},
      {"a given sigma of -2",
       make<normal_dist>(NA, -2.0),
       {},
       {},
       {1, 2, 3},
       Run::Fit,
       188,
       "Normal Distribution: (sigma = -2)"},
      {"a given scale of -1",
       make<exponential_dist>(NA, -1.0),
       {},
       {},
       {1, 2, 3},
       Run::Fit,
       188,
       "Exponential Distribution: (beta = -1)"},
      {"starting values with a negative scale",
       make<logistic_dist>(0.0, NA),
       {"S"},
       {-5.0},
       {1, 2, 4, 8},
       Run::Fit,
       188,
       startText},
      // From m = 0, s = 0.01 the third observation lies 500 scales out,
      // where the density underflows to 0.
      {"a zero density at the start",
       make<extreme_min_dist>(NA, NA),
       {"S"},
       {0.0, 0.01},
       {-0.01, 0.0, 5.0, 0.02},
       Run::Fit,
       612,
       "3: possible domain error for data or parameters from assumed distribution"},
      {"starting values without a coefficient vector",
       make<extreme_max_dist>(NA, NA),
       {"s"},
       {},
       {1, 2, 4, 8},
       Run::Fit,
       500,
       "- no coefficient vector to take starting values from"},
      {"exponential moments", make<exponential_dist>(NA, NA), {}, {}, {1, 2, 3}, Run::MomentFit, 500, ""},
      {"EDF: one observation, one estimated parameter",
       make<normal_dist>(0.0, NA),
       {},
       {},
       {1.0},
       Run::EdfTest,
       29,
       ""},
      {"EDF: no observations", make<normal_dist>(0.0, 1.0), {}, {}, {}, Run::EdfTest, 29, ""},
      // The count is checked before the variance.
      {"EDF: two equal observations, two estimated parameters",
       make<normal_dist>(NA, NA),
       {},
       {},
       {2, 2},
       Run::EdfTest,
       29,
       ""},
      {"EDF: two equal observations",
       make<normal_dist>(0.0, 1.0),
       {},
       {},
       {2, 2},
       Run::EdfTest,
       74,
       "- unable to compute EDF test statistics."},
      {"EDF: an NA observation",
       make<normal_dist>(0.0, 1.0),
       {},
       {},
       {1, NA, 2},
       Run::EdfTest,
       74,
       "- unable to compute EDF test statistics."},
      {"EDF: a given a equal to b",
       make<uniform_dist>(1.0, 1.0),
       {},
       {},
       {0.5, 1.5},
       Run::EdfTest,
       188,
       "Uniform Distribution: (a = 1)"},
  };
  for (const FittingErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The error record belongs to the thread, so without this a case could be judged by the error
    // of the one before.
    threadErrorClear();
    // Declared before the scoped source that points to it, so it is destroyed after that source.
    FixedCoefficients coefficients(c.coefficients);
    // A case without coefficients installs a null source, which is what the missing coefficient
    // vector case needs to reach error 500.
    ScopedCoefficientSource installed(c.coefficients.empty() ? nullptr : &coefficients);
    std::unique_ptr<basic_dist> d = c.make();
    for (size_t i = 0; i < c.options.size(); ++i) d->options[i] = c.options[i];
    Observations obs(c.data);
    EdfResult result;
    switch (c.run) {
      case Run::Fit: d->fitData(obs.data, obs.index); break;
      case Run::MomentFit: d->fitData(obs.data, obs.index, 1); break;
      case Run::EdfTest:
        d->runEdfTest(result, obs.data, obs.index);
        // A failed run must leave the statistic NA, so a caller cannot take a partial result for a
        // real one.
        EXPECT_TRUE(isNA(result.cell(edfrow::kKolmogorov, edfcol::kStatistic)));
        break;
    }
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_STREQ(threadErrorRecord().detail.text(), c.detail);
    // The driver pointer must be null again after a failure, whichever step the call stopped at.
    EXPECT_EQ(d->fitDriver, nullptr);
  }
}

}  // namespace
}  // namespace tamrix
