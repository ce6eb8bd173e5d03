#pragma once
// The numbers of a correlogram: autocorrelations, partial autocorrelations
// from the factored autocovariance matrix, and Ljung-Box statistics with
// probabilities that allow for fitted ARMA terms.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

enum class CorrelogramStatus {
  ok,
  noVariation,   // error 413
  nearSingular,  // error 15
};

struct CorrelogramValues {
  CorrelogramStatus status = CorrelogramStatus::ok;
  int32_t observations = 0;
  std::vector<double> autocovariances;  // c_0 .. c_L, sums not divided by n
  // Entry k - 1 is lag k.
  std::vector<double> ac;
  std::vector<double> pac;
  std::vector<double> q;
  std::vector<double> prob;  // NA for lags up to the ARMA term count
};

// The correlogram of `values` up to `lags` lags. NA marks an observation
// outside the sample; a lag pair counts only when both ends are present and,
// when `sections` is given (one id per value), in the same cross-section.
// `armaTerms` is subtracted from the chi-square degrees of freedom.
CorrelogramValues computeCorrelogram(std::span<const double> values, int32_t lags, int32_t armaTerms,
                                     std::span<const int32_t> sections = {});

}  // namespace tamrix
