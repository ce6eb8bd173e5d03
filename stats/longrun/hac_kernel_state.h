#pragma once
// The working record of one kernel computation: settings (or plain values)
// and data in, the bandwidth in use and the weights of the lags out. The
// bandwidth and the Newey-West lag parameter it holds afterwards are what
// outputs report.

#include <cstdint>

#include "runtime/text/vstring.h"
#include "stats/longrun/hac_kernels.h"

namespace tamrix {

class ColumnList;
class DblVector;
class HacSettings;
class IntVector;

// The kernel part of an estimation's covariance choice, as the estimators
// of other areas keep it.
struct HacCovarianceSpec {
  int32_t kernel = kHacKernelBartlett;
  int32_t bandwidthMethod = kHacBandwidthFixedNeweyWest;
  int32_t integerBandwidth = 0;
  double bandwidth;
};

class HacKernelState {
 public:
  int32_t kernel = kHacKernelUnknown;
  int32_t bandwidthMethod = kHacBandwidthUnknown;
  int32_t integerBandwidth = 0;
  double bandwidth;
  vstring neweyWestLagText;
  int32_t neweyWestLagUsed = -1;
  HacWeightFunction weightFunction = nullptr;

  HacKernelState();

  void reset();
  // The bandwidth starts as the user's (method 3) or NA.
  void initFromSettings(const HacSettings& settings);
  void initFromSpec(const HacCovarianceSpec& spec);
  void initFromValues(int32_t kernelCode, int32_t method, int32_t integerFlag, const vstring& lagText);

  // Sets the bandwidth by the method from the data's observations (the
  // index's rows, or all rows), with the row weights and lag positions
  // when given. T is the positions' length, else the index's, else the
  // data's rows. Nothing while an error is pending; the automatic rules'
  // own failures stay pending.
  void computeBandwidth(const ColumnList& data, const IntVector* idx, const DblVector* rowWeights,
                        const IntVector* positions);
  // The weights of lags 0..m-1 under the bandwidth into out (m of them, NA
  // for the user kernel), m capped by span, the lags the data can hold (-1:
  // no cap; the untruncated kernels need one). Answers m.
  int32_t weights(DblVector& out, int32_t span) const;

  // The lag parameter n of the Newey-West rule for T observations: the
  // kernel's rule floor(4 (T / 100)^e) for the text "*", else the text's
  // integer. -1 with an error pending.
  int32_t neweyWestLag(int32_t t);
  // (s_q / s_0)^2 of the Newey-West rule and the AR(1) alpha of Andrews'.
  [[nodiscard]] double neweyWestAlpha(const ColumnList& data, const IntVector* idx, const DblVector* rowWeights,
                                      const IntVector* positions, int32_t t);
  [[nodiscard]] double andrewsAlpha(const ColumnList& data, const IntVector* idx, const DblVector* rowWeights,
                                    const IntVector* positions) const;
};

}  // namespace tamrix
