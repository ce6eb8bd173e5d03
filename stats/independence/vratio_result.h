#pragma once
// The variance ratio test of the random walk for one data set: the
// one-period variance, the variances of overlapping q-period differences
// (or sums of q innovations), their ratios with homoskedastic or robust
// standard errors and z statistics, and the joint tests over the periods
// (the maximum |z| with its studentized maximum modulus probability, and a
// Wald test). The series view, the panel loop and every bootstrap
// replication compute through VratioResult::compute.

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/error_codes.h"

namespace tamrix {

class ILagContext;

// Run flags: what the data are and how the variances are taken.
namespace vrflag {
inline constexpr int32_t kLevel = 1;        // one-period values are first differences
inline constexpr int32_t kExponential = 2;  // ... differences of natural logarithms
inline constexpr int32_t kDemean = 4;       // subtract the mean (allow drift)
inline constexpr int32_t kUnbiased = 8;     // bias-corrected divisors
inline constexpr int32_t kRobust = 16;      // heteroskedasticity-robust standard errors
inline constexpr int32_t kStacked = 32;     // a stacked panel (read by the output only)
}  // namespace vrflag

// Computation flags.
namespace vrcompute {
inline constexpr int32_t kPeriodProbability = 1;
inline constexpr int32_t kMaxAbsZ = 2;
inline constexpr int32_t kWald = 4;
inline constexpr int32_t kWaldProbability = 8;
}  // namespace vrcompute

// Columns of a result's table.
namespace vrcol {
inline constexpr int32_t kObservations = 0;
inline constexpr int32_t kVariance = 1;
inline constexpr int32_t kRatio = 2;
inline constexpr int32_t kStdError = 3;
inline constexpr int32_t kZ = 4;
inline constexpr int32_t kProbability = 5;
inline constexpr int32_t kCount = 6;
}  // namespace vrcol

class VratioResult {
 public:
  double n;
  double mean;
  double sumSquares;
  double variance1;
  std::vector<int32_t> periods;
  // k rows of vrcol::kCount values, row by row.
  std::vector<double> table;
  int32_t validCount = 0;
  int32_t maxIndex = -1;
  // Probability of the maximum |z|; Wald statistic; Wald probability.
  double joint[3];
  int32_t runFlags = 0;

  VratioResult();
  // Everything NA for k periods, no valid period and no maximum.
  void reset(std::span<const int32_t> periodList);
  int32_t periodCount() const { return static_cast<int32_t>(periods.size()); }
  double& at(int32_t row, int32_t column) { return table[static_cast<size_t>(row * vrcol::kCount + column)]; }
  double at(int32_t row, int32_t column) const {
    return table[static_cast<size_t>(row * vrcol::kCount + column)];
  }
  // |z| of the maximum row; NA without one.
  double maxAbsZ() const;

  // The test over the observations (increasing observation numbers into
  // `data`); `pairing` gives each observation the number by which the
  // robust standard error measures distances (pairs whose numbers differ by
  // a lag). `page` keeps lags within a cross-section; null: only within the
  // data. Returns at once while an error is pending; a user break leaves
  // the periods not done NA.
  void compute(std::span<const int32_t> periodList, std::span<const double> data,
               std::span<const int32_t> observations, std::span<const int32_t> pairing,
               const ILagContext* page, int32_t flags, int32_t computation);
  // The joint tests over the rows whose z is available. A Cholesky factor
  // (packed lower, of the covariance over all periods) is used for the Wald
  // statistic when every period has a z; otherwise the covariance of the
  // valid rows is factorised here, error 15 when neither factorisation
  // passes.
  void jointTests(int32_t computation, const std::vector<double>* choleskyFactor);

  // The z of every period, then |z| of the maximum row (kMaxAbsZ) and the
  // Wald statistic (kWald).
  std::vector<double> statisticVector(int32_t computation) const;
  // One flag per statistic: two-sided for the period z statistics, one-sided
  // (upper tail) for the maximum |z| and the Wald statistic.
  std::vector<bool> twoSidedMask(int32_t computation) const;
  // The probabilities of the statistics in the order of statisticVector.
  void storeBootstrapProbabilities(const std::vector<double>& probabilities, int32_t computation);
};

// The number of joint statistics that the computation flags add.
int32_t bootstrapStatCount(int32_t computation);

// The packed lower covariance of the variance ratios of the periods (or of
// the rows listed), for n one-period values.
void vrCovarianceMatrix(std::vector<double>& out, std::span<const int32_t> periodList,
                        const std::vector<int32_t>* rows, double n);

// How period values treat observations that do not qualify.
enum class VrValueMode { kDrop, kKeepAsNA };

// The q-period differences (of logarithms with `logs`) at the observations
// whose observation t - q exists (in the same cross-section) with an
// available value (and a positive one for logarithms); `positions` receives
// each value's index within the observation list.
void periodDifferences(std::vector<double>& values, std::vector<int32_t>& positions, int32_t q,
                       std::span<const double> data, std::span<const int32_t> observations,
                       const ILagContext* page, bool logs, VrValueMode mode);
// The sums of the q innovations t - q + 1 .. t at the observations where all
// of them exist and are available.
void innovationSums(std::vector<double>& values, std::vector<int32_t>& positions, int32_t q,
                    std::span<const double> data, std::span<const int32_t> observations,
                    const ILagContext* page);

// The standard errors of the ratios under homoskedasticity for n values.
double homoskedasticVrStdError(int32_t q, double n);

}  // namespace tamrix
