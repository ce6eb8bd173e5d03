#pragma once
// The distribution matrix of a series ("distdata"): one curve of the
// histogram family, a kernel density, a theoretical density, an empirical
// distribution function or a theoretical quantile-quantile plot, stored as a
// matrix object and described by a table that lists its values.

#include <cstdint>
#include <span>
#include <string>

#include "graph/smoothing/histogram_spec.h"
#include "graph/smoothing/interval_specs.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/theory_dist_spec.h"

namespace tamrix {

class series;
class Table;
class vstring;

// The controls of the distribution matrix dialog.
namespace distmatrixdlg {
inline constexpr const char* kTemplate = "STAT_DISTMATRIX";
inline constexpr int32_t kTypeList = 6670;  // entry i is type i, the last type 11
inline constexpr int32_t kNameEdit = 100;
// The "Distribution:" label beside the distribution panel's list.
inline constexpr int32_t kDistributionLabel = 2504;
inline constexpr int32_t kQuantileLabel = 6764;
inline constexpr int32_t kQuantileMethod = 6765;
inline constexpr int32_t kIntervalBox = 6761;
inline constexpr int32_t kIntervalLevel = 6762;
inline constexpr const char* kListNames[11] = {
    "Histogram",        "Histogram Polygon",   "Histogram Edge Polygon", "Average Shifted Histogram",
    "Kernel Density",   "Theoretical Density", "Empirical CDF",          "Empirical Survivor",
    "Empirical Log Survivor", "Empirical Quantile", "Theoretical Quantile-Quantile"};
}  // namespace distmatrixdlg

class DistMatrixSpec {
 public:
  static constexpr int32_t kTypeCount = 12;
  static constexpr int32_t kTheoryQQ = 11;
  // By data type code; code 10 is not used.
  static constexpr const char* kWords[kTypeCount] = {"hist",   "freqpoly", "edgefreqpoly", "ash",
                                                     "kernel", "theory",   "cdf",          "survivor",
                                                     "logsurvivor", "quantile", "", "theoryqq"};
  static constexpr const char* kTypeNames[kTypeCount] = {
      "Histogram",         "Histogram Polygon",  "Histogram Edge Polygon", "Av. Shifted Histogram",
      "Kernel Density",    "Theoretical Distribution", "Empirical CDF",    "Empirical Survivor",
      "Empirical Log Survivor", "Empirical Quantile", "", "Theoretical Quantile-Quantile"};

  // "DTYPE=" picks the type (an unknown word the histogram), then the
  // type's records read the list; the argument, trimmed, is the name.
  void parseOptions(const vstring* options, const std::string& argument);
  // Nonzero when valid: a legal name (1915 empty, 17 illegal, 1914 equal to
  // the series' name) and options the type's record accepts.
  [[nodiscard]] int32_t validate(bool report, const std::string& seriesName) const;
  std::string commandText(const std::string& seriesName) const;
  SummaryLines optionSummary() const;

  int32_t dataType = 0;
  HistogramSpec histogram;
  KernelDensitySpec kernel;
  TheoryDistTransfer theory;
  ConfidenceIntervalSpec empirical;
  QuantileTheoryTransfer quantile;
  std::string matrixName = "matrix01";
};

// The procedure; null when cancelled (no error) or failed (error pending).
Table* makeDistributionMatrix(series& s, std::span<const vstring> options, const vstring* argument);

void registerDistributionMatrixEntry();

}  // namespace tamrix
