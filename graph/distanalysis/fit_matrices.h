#pragma once
// The fit matrices of a group ("distdata" on a group): a kernel density per
// series, or a nearest-neighbour fit, an empirical quantile-quantile pairing
// or a bivariate kernel fit per series pair, each stored as a numbered
// matrix, with a spool of a summary table and one table per matrix.

#include <cstdint>
#include <span>
#include <string>

#include "graph/smoothing/interval_specs.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/local_reg_spec.h"

namespace tamrix {

class series_list;
class SpoolViewObject;
class vstring;

// The controls of the fit matrix dialog.
namespace fitmatrixdlg {
inline constexpr const char* kTemplate = "STAT_FITMATRIX";
inline constexpr int32_t kTypeList = 6670;
inline constexpr int32_t kNameEdit = 100;
inline constexpr int32_t kNote = 103;
inline constexpr int32_t kModeLabel = 104;
inline constexpr int32_t kModeCombo = 105;
// Holds the group's series count for the window; nobody edits it.
inline constexpr int32_t kSeriesCount = 106;
inline constexpr const char* kListNames[4] = {"Kernel Distribution", "Nearest Neighbour Fit",
                                              "Empirical Quantile-Quantile", "Bivariate Kernel Fit"};
}  // namespace fitmatrixdlg

class FitMatrixSpec {
 public:
  static constexpr int32_t kTypeCount = 4;
  static constexpr const char* kWords[kTypeCount] = {"kerndist", "nnfit", "empqq", "kernfit"};

  // "dtype=" (KERNEL or KERNDIST, NNFIT, EMPQQ, KERNFIT; another word the
  // kernel distribution), "MULT=" (FIRST, PAIRS, ALL) for the pair types,
  // then the type's record; the argument, trimmed, is the base name.
  void parseOptions(const vstring* options, const std::string& argument);
  // Nonzero when valid: a legal base name (1915 empty, 17 illegal) and
  // options the type's record accepts.
  [[nodiscard]] int32_t validate(bool report) const;
  std::string commandText(const std::string& groupName) const;
  SummaryLines optionSummary() const;

  int32_t dataType = 0;
  KernelRegSpec kernelFit;
  LocalRegSpec nearest;
  QuantileEmpiricalTransfer quantile;
  int32_t mode = 0;  // 0 first versus all, 1 pairs, 2 all combinations
  int32_t seriesCount = 0;
  std::string baseName = "MATRIX";
};

// The procedure; null when cancelled (no error) or failed (error pending).
// Error 626 for a group of fewer than two series.
SpoolViewObject* makeFitMatrices(series_list& group, std::span<const vstring> options, const vstring* argument);

void registerFitMatricesEntry();

}  // namespace tamrix
