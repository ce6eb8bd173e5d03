#pragma once
// The outputs of the variance ratio view: the table of a series or a
// stacked panel, and the table of the per-cross-section tests with their
// Fisher combinations.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class sample;
class Table;
class VratioResult;
struct VratioOptions;

// The per-cross-section results the panel table reads, one entry per
// cross-section: n, the maximum |z| and its probability, and (when the
// Wald test ran) the Wald statistic and its probability.
struct PanelVratioColumns {
  std::vector<double> n;
  std::vector<double> validCount;
  std::vector<double> maxAbsZ;
  std::vector<double> maxProbability;
  std::vector<double> wald;  // empty without the Wald test
  std::vector<double> waldProbability;
};

// The rows of the panel table beyond which cross-sections are not listed.
inline constexpr int32_t kPanelVratioRowLimit = 500;

// "Log X", "Cumulated X" or the name as it stands.
std::string vratioDecoratedName(const VratioOptions& options, const std::string& seriesName);

// The title of the graph: with `plain` (the multiple graph of a panel)
// "Variance Ratio Statistic" whatever the method, else the method's name;
// then the decorated name and the bands.
std::string vratioGraphTitle(const VratioOptions& options, const std::string& seriesName, bool plain);

Table* vratioTable(const VratioResult& result, const VratioOptions& options, const std::string& seriesName,
                   sample& narrowed);
Table* panelVratioTable(const PanelVratioColumns& columns, const VratioOptions& options,
                        const std::string& seriesName, sample& narrowed,
                        const std::vector<std::string>& labels, int32_t rowLimit, int32_t periodCount);

// Fisher's combination: -2 sum ln p over the available probabilities, with
// its chi-square probability on 2N degrees of freedom (+inf and 0 when one
// is 0). The positions of the available ones go to `valid`.
void fisherCombine(std::vector<int32_t>& valid, double& statistic, double& probability,
                   std::span<const double> probabilities);

}  // namespace tamrix
