#pragma once
// Random strided data and comparisons for the kernel tests. Each kernel runs
// against a naive loop over a grid of lengths, strides and NA placements;
// the whole storage behind each vector is compared, so that a write between
// or beyond the elements shows as well as a wrong element.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/missing_value.h"

namespace tamrix::kernel_testing {

inline constexpr int32_t kLengths[] = {0, 1, 7, 1000};
inline constexpr int32_t kStrides[] = {-3, -2, -1, 0, 1, 2, 3};

enum class NaPlacement { None, First, Scattered };
inline constexpr NaPlacement kNaPlacements[] = {NaPlacement::None, NaPlacement::First,
                                                NaPlacement::Scattered};

inline const char* naPlacementName(NaPlacement na) {
  switch (na) {
    case NaPlacement::None: return "no NA";
    case NaPlacement::First: return "NA first";
    case NaPlacement::Scattered: return "NA scattered";
  }
  return "";
}

// The values that count as NA: the NA pattern, another NaN and both infinities.
inline double someNA(std::mt19937_64& rng) {
  const double kinds[] = {NA, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  return kinds[rng() % 4];
}

// What std::uniform_real_distribution<double>(low, high)(rng) gives, value
// for value: one draw scaled by 2^-64 (held below 1), then mapped onto the
// range. Written out because the tests' own code is built unoptimised, where
// the library's layers of calls cost several times the draw itself.
inline double randomValue(std::mt19937_64& rng, double low = -2.0, double high = 2.0) {
  double unit = static_cast<double>(rng()) / 18446744073709551616.0;
  if (unit >= 1.0) unit = std::nextafter(1.0, 0.0);
  return unit * (high - low) + low;
}

// n doubles at stride inc in storage of their own; element k is base()[k*inc].
class StridedDoubles {
 public:
  static constexpr ptrdiff_t kGuard = 3;

  StridedDoubles(int32_t n, int32_t inc, std::mt19937_64& rng, NaPlacement na = NaPlacement::None,
                 double low = -2.0, double high = 2.0)
      : n_(n), inc_(inc) {
    const ptrdiff_t step = std::abs(inc);
    const ptrdiff_t span = n > 0 ? (n - 1) * step + 1 : 1;
    storage_.resize(static_cast<size_t>(span + 2 * kGuard));
    for (double& v : storage_) v = randomValue(rng, low, high);
    baseOffset_ = kGuard + (inc < 0 && n > 0 ? (n - 1) * step : 0);
    if (n <= 0) return;
    if (na == NaPlacement::First) (*this)[0] = someNA(rng);
    if (na == NaPlacement::Scattered) {
      for (ptrdiff_t k = 0; k < n; ++k) {
        if (rng() % 5 == 0) (*this)[k] = someNA(rng);
      }
    }
  }

  double* base() { return storage_.data() + baseOffset_; }
  const double* base() const { return storage_.data() + baseOffset_; }
  double& operator[](ptrdiff_t k) { return base()[k * inc_]; }
  double operator[](ptrdiff_t k) const { return base()[k * inc_]; }
  int32_t size() const { return n_; }
  int32_t stride() const { return inc_; }
  const std::vector<double>& storage() const { return storage_; }

 private:
  int32_t n_;
  int32_t inc_;
  ptrdiff_t baseOffset_ = 0;
  std::vector<double> storage_;
};

// Equal bit for bit, or both NaN (payloads may differ).
inline bool sameDouble(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline ::testing::AssertionResult sameDoubles(const std::vector<double>& actual,
                                              const std::vector<double>& expected) {
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (size_t i = 0; i < actual.size(); ++i) {
    if (!sameDouble(actual[i], expected[i])) {
      return ::testing::AssertionFailure()
             << "storage position " << i << ": " << actual[i] << " expected " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameDoubles(const StridedDoubles& actual, const StridedDoubles& expected) {
  return sameDoubles(actual.storage(), expected.storage());
}

// A column-major rows x cols block with leading dimension ld >= rows in
// storage of its own; the rows between rows and ld and a guard behind the
// block hold random values too.
class Block {
 public:
  Block(int32_t rows, int32_t cols, int32_t ld, std::mt19937_64& rng, NaPlacement na = NaPlacement::None)
      : rows_(rows), cols_(cols), ld_(ld) {
    const ptrdiff_t used = cols > 0 ? static_cast<ptrdiff_t>(ld) * cols : 0;
    storage_.resize(static_cast<size_t>(used + 3));
    for (double& v : storage_) v = randomValue(rng);
    if (na == NaPlacement::First && rows > 0 && cols > 0) at(0, 0) = someNA(rng);
    if (na == NaPlacement::Scattered) {
      for (int32_t j = 0; j < cols; ++j) {
        for (int32_t i = 0; i < rows; ++i) {
          if (rng() % 5 == 0) at(i, j) = someNA(rng);
        }
      }
    }
  }
  double* data() { return storage_.data(); }
  const double* data() const { return storage_.data(); }
  double& at(ptrdiff_t i, ptrdiff_t j) { return storage_[static_cast<size_t>(i + j * ld_)]; }
  double at(ptrdiff_t i, ptrdiff_t j) const { return storage_[static_cast<size_t>(i + j * ld_)]; }
  int32_t rows() const { return rows_; }
  int32_t cols() const { return cols_; }
  const int32_t* ld() const { return &ld_; }
  const std::vector<double>& storage() const { return storage_; }
  std::vector<double>& storage() { return storage_; }

 private:
  int32_t rows_;
  int32_t cols_;
  int32_t ld_;
  std::vector<double> storage_;
};

inline ::testing::AssertionResult sameDoubles(const Block& actual, const Block& expected) {
  return sameDoubles(actual.storage(), expected.storage());
}

// y*x^p by the table of direct formulas of the power kernels; nullopt where
// nothing is written.
inline std::optional<double> multipliedByPower(double y, double x, double p) {
  if (p == 0.0) return std::nullopt;
  if (p == 1.0) return x * y;
  if (p == -1.0) return y / x;
  if (p == 0.5) return std::sqrt(x) * y;
  if (p == -0.5) return y / std::sqrt(x);
  if (p == 2.0) return (x * x) * y;
  if (p == -2.0) return y / (x * x);
  return std::pow(x, p) * y;
}

// Within `tolerance` of each other (both NaN, or equal infinities, also pass).
inline bool nearDouble(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= tolerance;
}

// Elementwise closeness with a tolerance of its own for each position.
inline ::testing::AssertionResult nearDoubles(const std::vector<double>& actual,
                                              const std::vector<double>& expected,
                                              const std::vector<double>& tolerance) {
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (size_t i = 0; i < actual.size(); ++i) {
    if (!nearDouble(actual[i], expected[i], tolerance[i])) {
      return ::testing::AssertionFailure() << "position " << i << ": " << actual[i] << " expected "
                                           << expected[i] << " within " << tolerance[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// Bound on the rounding of a sum of `terms` products whose absolute values
// add up to `magnitude`, computed in any order (a few ulps per term).
inline double sumTolerance(ptrdiff_t terms, double magnitude) {
  return 4.0 * static_cast<double>(terms + 1) * std::numeric_limits<double>::epsilon() * magnitude;
}

// An index list of n entries at stride inc in storage of its own, each a
// random 0-based position below `limit`; entry k is base()[k*inc].
class StridedList {
 public:
  StridedList(int32_t n, int32_t inc, int32_t limit, std::mt19937_64& rng) : inc_(inc) {
    const ptrdiff_t step = std::abs(inc);
    const ptrdiff_t span = n > 0 ? (n - 1) * step + 1 : 1;
    storage_.resize(static_cast<size_t>(span));
    for (int32_t& e : storage_) e = static_cast<int32_t>(rng() % static_cast<uint64_t>(limit));
    baseOffset_ = inc < 0 && n > 0 ? (n - 1) * step : 0;
  }
  int32_t* base() { return storage_.data() + baseOffset_; }
  const int32_t* base() const { return storage_.data() + baseOffset_; }
  int32_t operator[](ptrdiff_t k) const { return base()[k * inc_]; }

 private:
  int32_t inc_;
  ptrdiff_t baseOffset_ = 0;
  std::vector<int32_t> storage_;
};

// Random 0-based positions below `limit`, `count` of them.
inline std::vector<int32_t> randomPositions(int32_t count, int32_t limit, std::mt19937_64& rng) {
  std::vector<int32_t> positions(static_cast<size_t>(count > 0 ? count : 0));
  for (int32_t& p : positions) p = static_cast<int32_t>(rng() % static_cast<uint64_t>(limit));
  return positions;
}

// One point of the test grid: a length, a stride for each vector, an NA placement.
struct GridPoint {
  int32_t n;
  int32_t inc[3];
  NaPlacement na;

  std::string describe() const {
    return "n=" + std::to_string(n) + " strides " + std::to_string(inc[0]) + "," + std::to_string(inc[1]) +
           "," + std::to_string(inc[2]) + " " + naPlacementName(na);
  }
};

// Number of failures recorded so far in the running test.
inline int failuresSoFar() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// Calls body(point) for every length, every stride of each of `vectors`
// vectors (the others get stride 1) and, when withNA, every NA placement;
// stops at the first point that fails, rather than repeating the failure.
template <typename Body>
void forEachGridPoint(int vectors, bool withNA, Body body) {
  const int failuresBefore = failuresSoFar();
  const std::vector<int32_t> one = {1};
  const std::vector<int32_t> all(std::begin(kStrides), std::end(kStrides));
  const std::vector<int32_t>& s0 = vectors >= 1 ? all : one;
  const std::vector<int32_t>& s1 = vectors >= 2 ? all : one;
  const std::vector<int32_t>& s2 = vectors >= 3 ? all : one;
  for (int32_t n : kLengths) {
    for (int32_t a : s0) {
      for (int32_t b : s1) {
        for (int32_t c : s2) {
          for (NaPlacement na : kNaPlacements) {
            if (!withNA && na != NaPlacement::None) continue;
            const GridPoint point{n, {a, b, c}, na};
            SCOPED_TRACE(point.describe());
            body(point);
            if (failuresSoFar() != failuresBefore) return;
          }
        }
      }
    }
  }
}

}  // namespace tamrix::kernel_testing
