// The linear regression reference datasets: every certified coefficient,
// standard error, residual standard deviation and R-squared, as the log
// relative error (LRE) of the solver's value, printed so that a regression
// shows. The data files are the publisher's, unchanged, with their certified
// values; exact_references.csv (made by make_exact_references.py beside them)
// holds the exact solution of the data as doubles, and how close that exact
// solution itself comes to the certified value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/factorisations/least_squares.h"
#include "matrix/tests/factorisation_test_support.h"
#include "platform/testing/certified_regression.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;

struct Dataset {
  const char* name;
  int32_t degree;  // of the polynomial in x; -1 for a linear model in the listed columns
  bool intercept;
};

constexpr Dataset kDatasets[] = {
    {"Norris", 1, true},   {"Pontius", 2, true},  {"NoInt1", 1, false},  {"NoInt2", 1, false},
    {"Filip", 10, true},   {"Longley", -1, true}, {"Wampler1", 5, true}, {"Wampler2", 5, true},
    {"Wampler3", 5, true}, {"Wampler4", 5, true}, {"Wampler5", 5, true},
};

using Certified = testing::CertifiedRegression;
using testing::logRelativeError;

Certified readDataset(const std::string& name) {
  return testing::readCertifiedRegression(std::string(TAMRIX_TEST_DATA_DIR) + "/nist/" + name + ".dat");
}

// The exact solutions of the double data: (dataset, quantity) -> value, and
// the LRE that value itself reaches against the certified one.
struct ExactReference {
  double value = 0.0;
  double attainable = 0.0;
};

std::map<std::pair<std::string, std::string>, ExactReference> readExactReferences() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/nist/exact_references.csv");
  EXPECT_TRUE(in.good());
  std::map<std::pair<std::string, std::string>, ExactReference> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    std::string quantity;
    std::string value;
    std::string attainable;
    std::getline(fields, name, ',');
    std::getline(fields, quantity, ',');
    std::getline(fields, value, ',');
    std::getline(fields, attainable, ',');
    out[{name, quantity}] =
        ExactReference{std::stod(value), attainable.empty() ? 0.0 : std::stod(attainable)};
  }
  return out;
}

// The design the way a user's series give it: powers by repeated
// multiplication, each product rounded.
void buildDesign(const Dataset& set, const Certified& c, Dense& x, Dense& y) {
  const auto n = static_cast<int32_t>(c.data.size());
  const int32_t k =
      set.degree < 0 ? static_cast<int32_t>(c.data[0].size()) : set.degree + (set.intercept ? 1 : 0);
  x = Dense(n, k);
  y = Dense(n, 1);
  for (int32_t i = 0; i < n; ++i) {
    const std::vector<double>& row = c.data[static_cast<size_t>(i)];
    y.at(i, 0) = row[0];
    if (set.degree < 0) {
      x.at(i, 0) = 1.0;
      for (int32_t j = 1; j < k; ++j) x.at(i, j) = row[static_cast<size_t>(j)];
      continue;
    }
    double power = 1.0;
    int32_t column = 0;
    for (int32_t j = 0; j <= set.degree; ++j) {
      if (j > 0) power = power * row[1];
      if (j > 0 || set.intercept) x.at(i, column++) = power;
    }
  }
}

TEST(LeastSquaresReferenceData, EveryCertifiedQuantityToNineDigitsOrTheDataLimit) {
  const auto exact = readExactReferences();
  std::printf("%-9s %-5s %14s %14s %10s\n", "dataset", "value", "LRE certified", "data limit", "LRE exact");
  for (const Dataset& set : kDatasets) {
    SCOPED_TRACE(set.name);
    const Certified c = readDataset(set.name);
    Dense x(0, 0);
    Dense y(0, 0);
    buildDesign(set, c, x, y);
    ASSERT_EQ(static_cast<size_t>(x.cols), c.estimates.size());
    threadErrorClear();
    LeastSquaresFit fit;
    ASSERT_TRUE(solveLeastSquares(fit, x.view(), y.view(), nullptr));
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(fit.rank, x.cols);

    const int32_t n = x.rows;
    const int32_t k = x.cols;
    const double variance = fit.ssr[0] / (n - k);
    // The total sum of squares in extended precision, so that R-squared
    // near 0 keeps its digits.
    long double mean = 0.0L;
    for (int32_t i = 0; i < n; ++i) mean += y.at(i, 0);
    mean /= n;
    long double total = 0.0L;
    for (int32_t i = 0; i < n; ++i) {
      const long double d = set.intercept ? y.at(i, 0) - mean : y.at(i, 0);
      total += d * d;
    }
    struct Quantity {
      std::string label;
      double value;
      double certified;
    };
    std::vector<Quantity> quantities;
    const int32_t first = set.intercept ? 0 : 1;
    for (int32_t j = 0; j < k; ++j) {
      const std::string index = std::to_string(j + first);
      quantities.push_back({"B" + index, fit.coefficients.at(j, 0), c.estimates[static_cast<size_t>(j)]});
      quantities.push_back({"SE" + index, std::sqrt(variance * *fit.covariance.elementAddress(j, j)),
                            c.errors[static_cast<size_t>(j)]});
    }
    quantities.push_back({"SD", std::sqrt(variance), c.sd});
    quantities.push_back({"R2", static_cast<double>(1.0L - fit.ssr[0] / total), c.r2});

    for (const Quantity& q : quantities) {
      SCOPED_TRACE(q.label);
      const auto found = exact.find({set.name, q.label});
      ASSERT_NE(found, exact.end());
      const double certified = logRelativeError(q.value, q.certified);
      // Where the certified value is 0 the exact one is rounding noise of the
      // data: it is compared by its absolute error too.
      const double own = q.certified == 0.0 ? logRelativeError(q.value - found->second.value, 0.0)
                                            : logRelativeError(q.value, found->second.value);
      std::printf("%-9s %-5s %14.1f %14.1f %10.1f\n", set.name, q.label.c_str(), certified,
                  found->second.attainable, own);
      // Nine digits against the certified value, except where rounding the
      // data to doubles already costs more: there the exact answer for the
      // data as given is the most any solver can reach, and we reach it.
      EXPECT_GE(certified, std::min(9.0, found->second.attainable - 0.1));
      EXPECT_GE(own, 12.0) << "against the exact solution of the double data";
    }
  }
}

// Every element of (X'X)^-1, not only the diagonal behind the standard
// errors, against the exact inverse for the double data.
TEST(LeastSquaresReferenceData, WholeCovarianceOfTheHardestDesignsToTwelveDigits) {
  const auto exact = readExactReferences();
  for (const Dataset& set : kDatasets) {
    if (std::string(set.name) != "Filip" && std::string(set.name) != "Longley") continue;
    SCOPED_TRACE(set.name);
    Dense x(0, 0);
    Dense y(0, 0);
    buildDesign(set, readDataset(set.name), x, y);
    LeastSquaresFit fit;
    ASSERT_TRUE(solveLeastSquares(fit, x.view(), y.view(), nullptr));
    double worst = 15.0;
    for (int32_t i = 0; i < x.cols; ++i) {
      for (int32_t j = 0; j <= i; ++j) {
        const auto found = exact.find({set.name, "C" + std::to_string(i) + "_" + std::to_string(j)});
        ASSERT_NE(found, exact.end());
        const double lre = logRelativeError(*fit.covariance.elementAddress(i, j), found->second.value);
        EXPECT_GE(lre, 12.0) << "element " << i << ", " << j;
        worst = std::min(worst, lre);
      }
    }
    std::printf("%s: every element of (X'X)^-1 to an LRE of at least %.1f\n", set.name, worst);
  }
}

}  // namespace
}  // namespace tamrix
