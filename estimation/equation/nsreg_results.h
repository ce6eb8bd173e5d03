#pragma once
// What a cointegrating regression keeps beside its coefficients: the
// long-run covariance Omega and the one-sided Lambda (lags 0 and up) of the
// first-stage residual and the regressors' differences, the bandwidth and
// the prewhitening lag used, the DOLS leads and lags, the long-run variance
// of the equation and the estimator and trend chosen. Stored as record 116.
//
// Record layout (version 1), all in the fixed part:
//   int32 version, estimator, trend, order m, prewhitening lag, DOLS lags,
//   DOLS leads, regressor count k, difference coefficients c; double
//   bandwidth, long-run variance; then m*m doubles of Omega and m*m of
//   Lambda, row after row, and the c DOLS coefficients of the differences.
// A reader refuses with the format error 51 any version it does not know,
// an order outside 0..kMaxOrder, counts below -1, or a fixed part of
// another size than these fields take.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/object.h"

namespace tamrix {

class diskBuffer;
class workIOFile;
struct ObjRef;

class NsregResults final : public object {
 public:
  static constexpr int16_t kRecordType = 116;
  static constexpr int32_t kVersion = 1;
  static constexpr int32_t kMaxOrder = 1000;

  NsregResults() = default;
  // A copy of every field (the object base starts anew).
  NsregResults(const NsregResults& other);
  NsregResults& operator=(const NsregResults&) = delete;
  // Reads a record 116; null with error 51 pending for a damaged one.
  static std::unique_ptr<NsregResults> readRecord(diskBuffer& record);
  void write(workIOFile& file, ObjRef& ref) override;

  int32_t estimator = 0;
  int32_t trend = 1;
  // The order of Omega and Lambda: the residual and the k regressors.
  int32_t order = 0;
  int32_t regressorCount = 0;
  int32_t prewhiteningLag = -1;
  int32_t lags = -1;
  int32_t leads = -1;
  double bandwidth = 0.0;
  double longRunVariance = 0.0;
  std::vector<double> omega;
  std::vector<double> lambda;
  // The DOLS coefficients of the regressors' leads and lags, which the
  // output does not show; the residuals read them.
  std::vector<double> differenceCoefficients;

  // The bytes of the fixed part for order m and c difference coefficients.
  static int64_t recordBytes(int32_t m, int32_t c);
};

// Installs the reader of record 116.
void registerNsregResultsRecord();

}  // namespace tamrix
