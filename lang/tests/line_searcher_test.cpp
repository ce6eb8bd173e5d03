/*
 * Runs the searcher through a subclass that evaluates an ordinary function: bracket puts two
 * bounds round a sign change, and findRoot then narrows them and leaves the root in the caller's
 * variable. Test, searcher and function share that one variable by reference, so it must outlive
 * the searcher.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "lang/solve/line_searcher.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The objective reads the value in place, as a model reads its control.
class FunctionSearcher final : public LineSearcher {
 public:
  FunctionSearcher(double& x, std::function<double(double)> f) : x_(x), f_(std::move(f)) {}
  double objective(int32_t) override { return f_(x_); }

 private:
  double& x_;
  std::function<double(double)> f_;
};

TEST(LineSearcher, BracketsAndFindsRootsFromEitherSide) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double start;
    double root;
  };
  const Case cases[] = {
      {"cube root of 2, from the left", [](double v) { return v * v * v - 2.0; }, -5.0, std::cbrt(2.0)},
      {"decreasing, far away", [](double v) { return 1000.0 - 3.0 * v; }, 0.01, 1000.0 / 3.0},
      {"missing below zero", [](double v) { return v < 0 ? NA : std::log(v) - 1.0; }, 0.5, std::exp(1.0)},
      {"already a root", [](double v) { return v - 4.0; }, 4.0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double x = c.start;
    FunctionSearcher s(x, c.f);
    double low = 0;
    double high = 0;
    ASSERT_TRUE(s.bracket(low, high, x, 0));
    // Equality is allowed because a start that is already a root may itself be a bound.
    EXPECT_LE(low, c.root);
    EXPECT_GE(high, c.root);
    ASSERT_TRUE(s.findRoot(low, high, x, 0));
    // The tolerance is relative above 1 and absolute below: for the root 1000/3 it is about
    // 3.3e-7.
    EXPECT_NEAR(x, c.root, 1e-9 * std::max(1.0, std::fabs(c.root)));
  }
}

TEST(LineSearcher, NoSignChangeIsNoBracket) {
  double x = 1.0;
  // The value is at least 1 everywhere, so no interval holds a sign change.
  FunctionSearcher s(x, [](double v) { return v * v + 1.0; });
  double low = 0;
  double high = 0;
  EXPECT_FALSE(s.bracket(low, high, x, 0));
  EXPECT_EQ(currentThreadErrorCode(), 0) << "no error is left behind";
}

}  // namespace
}  // namespace tamrix
