// The numeric Hessian against closed forms: a function that is quadratic
// in one parameter and turns sharply in another of large size, where
// differences at a share of the size reach far from quadratic; a
// parameter at zero; the gradient's differences; and a domain that ends
// beside the point.
#include "stats/optimization/numeric_hessian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// f = -cosh(80 (x - 3)) + x y - y^2 + 0.3 z^2 log(z + 2) at x near 3:
// along x it changes by a unit within 0.01, a 2% step of x spans 5 radians
// of the cosh.
double sharp(std::span<const double> t) {
  return -std::cosh(80.0 * (t[0] - 3.0)) + t[0] * t[1] - t[1] * t[1] + 0.3 * t[2] * t[2] * std::log(t[2] + 2.0);
}

std::vector<double> sharpHessian(std::span<const double> t) {
  const double z = t[2];
  const double zz = 0.6 * std::log(z + 2.0) + 1.2 * z / (z + 2.0) - 0.3 * z * z / ((z + 2.0) * (z + 2.0));
  return {-6400.0 * std::cosh(80.0 * (t[0] - 3.0)), 1.0, 0.0, 1.0, -2.0, 0.0, 0.0, 0.0, zz};
}

bool sharpGradient(std::span<const double> t, std::vector<double>& g) {
  const double z = t[2];
  g = {-80.0 * std::sinh(80.0 * (t[0] - 3.0)) + t[1], t[0] - 2.0 * t[1],
       0.6 * z * std::log(z + 2.0) + 0.3 * z * z / (z + 2.0)};
  return true;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i], want[i], tolerance * std::max(1.0, std::fabs(want[i])));
  }
}

TEST(NumericHessian, HoldsSharpAndFlatParametersByBothDifferences) {
  struct Case {
    const char* name;
    std::vector<double> theta;
  };
  const Case cases[] = {{"about the sharp turn", {3.01, 1.0, 0.4}}, {"a parameter at zero", {2.995, -2.0, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> h;
    ASSERT_TRUE(hessianOfFunction(sharp, c.theta, h));
    expectNear(h, sharpHessian(c.theta), 1e-8);
    ASSERT_TRUE(hessianOfGradient(sharp, sharpGradient, c.theta, h));
    expectNear(h, sharpHessian(c.theta), 1e-10);
  }
}

TEST(NumericHessian, StepsHalveWhereTheDomainEnds) {
  // 1e-8 log(x) - x at x = 0.001: so flat that the step is 2% of a unit,
  // twenty times x; the steps that leave the domain are halved until they
  // stay in it.
  const DifferencedFunction f = [](std::span<const double> t) {
    return t[0] > 0.0 ? 1e-8 * std::log(t[0]) - t[0] : NA;
  };
  const std::vector<double> theta{0.001};
  EXPECT_GT(hessianSteps(f, theta)[0], theta[0]);
  std::vector<double> h;
  ASSERT_TRUE(hessianOfFunction(f, theta, h));
  EXPECT_NEAR(h[0], -0.01, 1e-7);
  // Nowhere to difference: the entry cannot be had.
  const DifferencedFunction none = [](std::span<const double>) { return NA; };
  EXPECT_FALSE(hessianOfFunction(none, theta, h));
}

}  // namespace
}  // namespace tamrix
