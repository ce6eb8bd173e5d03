/*
 * Checks small numeric helpers against hand-worked inputs and against direct evaluation of their
 * definitions on random data from fixed seeds. Several helpers overwrite their argument through a
 * view, so the tests read the results from the underlying std::vector and keep the original values
 * apart. Assigning a list of the same length to that vector refills the buffer in place, and an
 * existing view stays usable.
 */
#include "matrix/numeric/numeric_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Every other element of `storage` as a vector of stride 2.
DblVector strided(std::vector<double>& storage) {
  // Half the size is the element count, so storage needs an even length. The view points into
  // storage, which must outlive it and must not be resized.
  return DblVector::overData(storage.data(), static_cast<int32_t>(storage.size() / 2), 2);
}

TEST(ForwardOrthogonalDeviations, ScalesDeviationsFromTheLaterMean) {
  std::vector<double> x = {1.0, 2.0, 3.0};
  DblVector v = DblVector::overData(x.data(), 3);
  forwardOrthogonalDeviations(v, false, nullptr);
  // The values after 1 are 2 and 3 with mean 2.5, and two later values give the factor sqrt(2/3).
  // The last element has nothing after it and becomes NA.
  EXPECT_DOUBLE_EQ(x[0], std::sqrt(2.0 / 3.0) * (1.0 - 2.5));
  EXPECT_DOUBLE_EQ(x[1], std::sqrt(0.5) * (2.0 - 3.0));
  EXPECT_TRUE(isNA(x[2]));

  x = {1.0, 2.0, 3.0};
  // With the shift, each result moves one place later and the NA goes to the front.
  forwardOrthogonalDeviations(v, true, nullptr);
  EXPECT_TRUE(isNA(x[0]));
  EXPECT_DOUBLE_EQ(x[1], std::sqrt(2.0 / 3.0) * (1.0 - 2.5));
  EXPECT_DOUBLE_EQ(x[2], std::sqrt(0.5) * (2.0 - 3.0));

  // The first mean must come from the original later values 5 and 5, not from the results written
  // over them.
  x = {4.0, 5.0, 5.0};
  forwardOrthogonalDeviations(v, false, nullptr);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_DOUBLE_EQ(x[0], std::sqrt(2.0 / 3.0) * (4.0 - 5.0));

  std::vector<double> one = {7.0};
  DblVector single = DblVector::overData(one.data(), 1);
  forwardOrthogonalDeviations(single, false, nullptr);
  EXPECT_TRUE(isNA(one[0]));
}

TEST(ForwardOrthogonalDeviations, MatchesTheDefinitionOnStridedVectorsWithAndWithoutWeights) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> value(-5.0, 5.0);
  // Weights are indexed by how many values follow an element. That count runs from 1 to 8 for the
  // largest n, 9, so entry 0 is not used in the expected values.
  std::vector<double> weightData = {0.0, 0.3, 0.7, 1.1, 1.3, 1.7, 1.9, 2.3, 2.9};
  const DblVector weights = DblVector::overData(weightData.data(), 9);
  for (int32_t n : {2, 3, 6, 9}) {
    for (bool shift : {false, true}) {
      for (bool weighted : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "n " << n << " shift " << shift << " weighted " << weighted);
        std::vector<double> original(static_cast<size_t>(n));
        for (double& e : original) e = value(rng);
        std::vector<double> storage(static_cast<size_t>(2 * n), -1.0);
        for (int32_t i = 0; i < n; ++i)
          storage[static_cast<size_t>(2 * i)] = original[static_cast<size_t>(i)];
        DblVector v = strided(storage);
        forwardOrthogonalDeviations(v, shift, weighted ? &weights : nullptr);
        for (int32_t i = 0; i + 1 < n; ++i) {
          const int32_t later = n - 1 - i;
          double mean = 0.0;
          for (int32_t s = i + 1; s < n; ++s) mean += original[static_cast<size_t>(s)];
          mean /= later;
          // A supplied weight replaces the square root factor altogether; it does not multiply it.
          const double factor =
              weighted ? weightData[static_cast<size_t>(later)] : std::sqrt(later / (later + 1.0));
          EXPECT_NEAR(v[i + (shift ? 1 : 0)], factor * (original[static_cast<size_t>(i)] - mean), 1e-12);
        }
        EXPECT_TRUE(isNA(v[shift ? 0 : n - 1]));
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(storage[static_cast<size_t>(2 * i + 1)], -1.0);
      }
    }
  }
}

TEST(CumulativeSum, InclusiveAndExclusiveFromAStartValue) {
  std::vector<double> x = {1.0, 2.0, 3.0};
  DblVector v = DblVector::overData(x.data(), 3);
  // Inclusive: 10+1, then +2, then +3. The exclusive form below stores the total before adding the
  // element, so it begins with 10 and the final 16 is never stored.
  cumulativeSum(v, 10.0, false);
  EXPECT_EQ(x, (std::vector<double>{11.0, 13.0, 16.0}));
  x = {1.0, 2.0, 3.0};
  cumulativeSum(v, 10.0, true);
  EXPECT_EQ(x, (std::vector<double>{10.0, 11.0, 13.0}));
  std::vector<double> spaced = {1.0, 0.0, 2.0, 0.0, 3.0, 0.0};
  DblVector s = strided(spaced);
  cumulativeSum(s, 0.0, false);
  EXPECT_EQ(spaced, (std::vector<double>{1.0, 0.0, 3.0, 0.0, 6.0, 0.0}));
}

// The full Toeplitz quadratic form sum_t sum_s w(|pos t - pos s|) x_t x_s,
// lags beyond the weights counting 0.
double toeplitzForm(const std::vector<double>& x, const std::vector<int32_t>& pos,
                    const std::vector<double>& w) {
  double total = 0.0;
  for (size_t t = 0; t < x.size(); ++t) {
    for (size_t s = 0; s < x.size(); ++s) {
      // The absolute distance makes each pair of different terms count twice and each square once.
      const auto lag = static_cast<size_t>(std::abs(pos[t] - pos[s]));
      if (lag < w.size()) total += w[lag] * x[t] * x[s];
    }
  }
  return total;
}

TEST(KernelQuadraticForm, HalvedFormIsHalfTheToeplitzQuadraticForm) {
  std::vector<double> x = {1.0, -2.0, 0.5, 3.0};
  std::vector<double> w = {1.0};
  DblVector xv = DblVector::overData(x.data(), 4);
  DblVector wv = DblVector::overData(w.data(), 1);
  EXPECT_DOUBLE_EQ(kernelQuadraticForm(xv, nullptr, wv, nullptr, false), 1.0 + 4.0 + 0.25 + 9.0);

  w = {1.0, 0.5};
  // The view is made again because w grew, which can move its buffer.
  wv = DblVector::overData(w.data(), 2);
  // The halved form takes half of each square and each pair once: 14.25 / 2 + 0.5 * (-1.5) =
  // 6.375. Doubling it gives the full form.
  const double expected = (1.0 + 4.0 + 0.25 + 9.0) / 2 + 0.5 * (-2.0 - 1.0 + 1.5);
  EXPECT_DOUBLE_EQ(kernelQuadraticForm(xv, nullptr, wv, nullptr, true), expected);
  EXPECT_EQ(w[0], 0.5) << "the caller's weight is halved";

  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  struct Case {
    std::vector<int32_t> positions;  // empty: no positions
    std::vector<double> weights;
  };
  // The cases cover gaps in the positions, trailing, leading and inner zero weights, and weights
  // that are all zero. With positions 8 and 12 and four weights, the lag 4 lies beyond the last
  // weight and must contribute nothing.
  const Case cases[] = {
      {{}, {1.0, 0.8, 0.6, 0.4, 0.2}},
      {{3, 4, 5, 6, 7, 8, 9}, {1.0, 0.5, 0.0, 0.25, 0.0, 0.0}},
      {{0, 1, 3, 4, 7, 8, 12}, {1.0, 0.75, 0.5, 0.25}},
      {{0, 2, 3, 6, 7, 9, 10}, {0.0, 0.0, 1.0, 0.5}},  // leading zero weights with gaps
      {{}, {0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weights.size());
    const int32_t n = 7;
    // Cells that idx does not name stay 99, so a read that bypasses the list spoils the sum. The
    // list is out of order on purpose of the check: terms follow the list, not the storage.
    std::vector<double> data(12, 99.0);
    std::vector<int32_t> idx = {11, 0, 4, 2, 9, 7, 5};
    std::vector<double> terms;
    for (int32_t t = 0; t < n; ++t) {
      data[static_cast<size_t>(idx[static_cast<size_t>(t)])] = value(rng);
      terms.push_back(data[static_cast<size_t>(idx[static_cast<size_t>(t)])]);
    }
    std::vector<int32_t> pos = c.positions;
    // Passing no positions has to mean consecutive ones, 0 to n - 1.
    if (pos.empty()) {
      for (int32_t t = 0; t < n; ++t) pos.push_back(t);
    }
    // A copy, because the call halves the first weight while the expected value needs the
    // original.
    std::vector<double> w = c.weights;
    DblVector dv = DblVector::overData(data.data(), 12);
    DblVector weights = DblVector::overData(w.data(), static_cast<int32_t>(w.size()));
    IntVector list = IntVector::overData(idx.data(), n);
    IntVector positions = IntVector::overData(pos.data(), n);
    const double result =
        kernelQuadraticForm(dv, &list, weights, c.positions.empty() ? nullptr : &positions, true);
    EXPECT_NEAR(2.0 * result, toeplitzForm(terms, pos, c.weights), 1e-12);
  }
}

TEST(HyperbolicRotation, CoefficientsZeroTheSecondComponent) {
  double c = 0.0;
  double s = 0.0;
  // The divisor is sqrt(2*2 - 1*1) = sqrt(3). The coefficients satisfy c*c - s*s = 1, unlike the
  // sum of squares of an ordinary rotation.
  hyperbolicRotation(c, s, 2.0, 1.0);
  EXPECT_DOUBLE_EQ(c, 2.0 / std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(s, 1.0 / std::sqrt(3.0));
  EXPECT_NEAR(-s * 2.0 + c * 1.0, 0.0, 1e-15);
  EXPECT_NEAR(c * c - s * s, 1.0, 1e-14);

  // When the second input is larger, the root is taken of the difference the other way round, so
  // it stays real and s exceeds c.
  hyperbolicRotation(c, s, 1.0, 2.0);
  EXPECT_DOUBLE_EQ(s, 2.0 / std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(c, 1.0 / std::sqrt(3.0));

  hyperbolicRotation(c, s, 5.0, 0.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(s, 0.0);
  // Equal magnitudes make that difference 0. Both coefficients become 0 instead of the result of a
  // division by zero.
  hyperbolicRotation(c, s, 3.0, -3.0);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(s, 0.0);
}

TEST(SafeHypot, AvoidsOverflowAndUnderflow) {
  EXPECT_EQ(safeHypot(3.0, 4.0), 5.0);
  EXPECT_EQ(safeHypot(0.0, 0.0), 0.0);
  EXPECT_EQ(safeHypot(-7.0, 0.0), 7.0);
  // Squaring 1e300 would overflow to infinity, and squaring 3e-300 would underflow to 0, so
  // neither can be done directly.
  EXPECT_DOUBLE_EQ(safeHypot(1e300, 1e300), std::hypot(1e300, 1e300));
  EXPECT_DOUBLE_EQ(safeHypot(3e-300, 4e-300), 5e-300);
}

TEST(SymmetricEigen2x2, EigenpairsSatisfyTheDefinition) {
  double larger = 0.0;
  double smaller = 0.0;
  double v1 = 0.0;
  double v2 = 0.0;
  struct Case {
    double a, b, c, larger, smaller, v1, v2;
  };
  // The matrix is [a b; b c]. With b 0 the eigenvector is the axis of the larger diagonal entry,
  // and a tie picks the first axis.
  const Case cases[] = {
      {2.0, 0.0, 1.0, 2.0, 1.0, 1.0, 0.0},
      {1.0, 0.0, 2.0, 2.0, 1.0, 0.0, 1.0},
      {3.0, 0.0, 3.0, 3.0, 3.0, 1.0, 0.0},
  };
  for (const Case& k : cases) {
    symmetricEigen2x2(larger, smaller, k.a, k.b, k.c, &v1, &v2);
    EXPECT_EQ(larger, k.larger);
    EXPECT_EQ(smaller, k.smaller);
    EXPECT_EQ(v1, k.v1);
    EXPECT_EQ(v2, k.v2);
  }
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> value(-4.0, 4.0);
  for (int32_t trial = 0; trial < 20; ++trial) {
    const double a = value(rng);
    const double b = value(rng);
    const double c = value(rng);
    symmetricEigen2x2(larger, smaller, a, b, c, &v1, &v2);
    // The eigenvalues must add up to the trace and multiply to the determinant. The last two
    // checks of the loop confirm that (v1, v2) belongs to the larger one.
    EXPECT_NEAR(larger + smaller, a + c, 1e-12);
    EXPECT_NEAR(larger * smaller, a * c - b * b, 1e-11);
    EXPECT_GE(larger, smaller);
    EXPECT_NEAR(v1 * v1 + v2 * v2, 1.0, 1e-14);
    EXPECT_NEAR(a * v1 + b * v2, larger * v1, 1e-11);
    EXPECT_NEAR(b * v1 + c * v2, larger * v2, 1e-11);
  }
  // The eigenvector outputs may be left out. The eigenvalues are 1 + 2 and 1 - 2.
  symmetricEigen2x2(larger, smaller, 1.0, 2.0, 1.0);
  EXPECT_DOUBLE_EQ(larger, 3.0);
  EXPECT_DOUBLE_EQ(smaller, -1.0);
}

TEST(InverseSquareRoot, IsTheReciprocalRoot) {
  EXPECT_EQ(inverseSquareRoot(4.0), 0.5);
  EXPECT_DOUBLE_EQ(inverseSquareRoot(2.0), 1.0 / std::sqrt(2.0));
  EXPECT_TRUE(std::isinf(inverseSquareRoot(0.0)));
}

}  // namespace
}  // namespace tamrix
