#pragma once
// The work object of one panel cointegration run and the two entries that
// make it: COINT of a group on a panel page (each cross-section of the
// page a section of the test) and COINT of a pool (each identifier's
// series a section). The Engle-Granger based tests (Pedroni, Kao) and the
// Fisher combination of per-section Johansen tests share the sections'
// data, the checks before a run and the storing of results.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/panelcoint/panel_coint_options.h"

namespace tamrix {

class Pool;
class Table;
class sample;
class series_list;
class vstring;

// One section's data: the listed series over the section's rows (NA where
// missing) and which rows the sample includes. Lags never reach before the
// section's first row.
struct CointSection {
  std::string label;
  std::vector<std::vector<double>> levels;
  std::vector<char> inSample;
  // The series names of the section (a pool's with the identifier in
  // place of "?"), for the per-section Johansen test.
  std::string seriesText;
  int32_t number = 0;  // 1-based cross-section number
};

// Results by section, in the order of the sections.
struct CointSectionResult {
  bool included = false;
  bool ppValid = true;
  bool adfValid = true;
  int32_t obs = 0;
  int32_t adfObs = -1;
  int32_t lag = -1;
  int32_t maxLag = -1;
  int32_t ar1Obs = -1;
  double adfVariance = 0.0;
  double ar1Variance = 0.0;
  double ar1LongRun = 0.0;
  double ar1Bandwidth = -1.0;
  double secondaryLongRun = 0.0;
  double secondaryBandwidth = -1.0;
  double ar1Coefficient = 0.0;
  double adfCoefficient = 0.0;
  double S = 0.0;
  double P = 0.0;
  double SStar = 0.0;
  double PStar = 0.0;
};

class PanelCointTest {
 public:
  // Over a copy of the sample and of the options; `names` are the listed
  // series in order (the first is the dependent one).
  PanelCointTest(const sample& smp, const PanelCointOptions& options, std::vector<std::string> names,
                 std::vector<CointSection> sections);
  ~PanelCointTest();
  PanelCointTest(const PanelCointTest&) = delete;
  PanelCointTest& operator=(const PanelCointTest&) = delete;

  // 1 when the run may go on, else 0 with the error set.
  int32_t validate();
  // Observation counts, inclusion, maximum lags and bandwidths by section.
  bool preprocess();
  int32_t crossSectionObs(int32_t i, bool& included) const;

  bool runPedroni();
  bool runKao();
  bool runFisher();
  // The result table of the test run last; the caller owns it.
  Table* pedroniTable();
  Table* kaoTable();
  Table* fisherTable();
  // Layout 0 Pedroni, 1 Kao, 2 Fisher; stored under the SAVE name.
  void saveResults(int32_t layout);

  // Counts and results the tables and saved matrices read.
  int32_t sectionCount() const { return static_cast<int32_t>(sections_.size()); }
  int32_t seriesCount() const { return static_cast<int32_t>(names_.size()); }
  const CointSectionResult& sectionResult(int32_t i) const { return results_[static_cast<size_t>(i)]; }
  const std::vector<std::vector<double>>& statistics() const { return statistics_; }
  // Kao: the common T, the lag and maximum lag, and the statistics.
  int32_t kaoObservations() const { return kaoSmallest_; }
  int32_t kaoLag() const { return kaoLag_; }
  int32_t kaoMaxLag() const { return kaoMaxLag_; }
  // Fisher: per hypothesis r, trace and max-eigen statistic and p-value.
  double fisherValue(int32_t r, int32_t column) const;
  double fisherSectionValue(int32_t section, int32_t r, int32_t column) const;

 private:
  struct Kao;
  bool kaoPrimaryResiduals(std::vector<std::vector<double>>& resid);
  bool kaoSecondary(const std::vector<std::vector<double>>& e, int32_t p, double& a, double& t,
                    std::vector<double>* rowsBySection, std::vector<double>* lagCoefficients);
  int32_t kaoLagByCriterion(const std::vector<std::vector<double>>& e, int32_t q);
  int32_t kaoLagByTStat(const std::vector<std::vector<double>>& e, int32_t q, double alpha);
  int32_t kaoCovariances(std::vector<double>& omega, std::vector<double>& sigma,
                         const std::vector<double>& secondaryRows);
  std::string criterionLine(bool withMaxLag) const;
  std::string bandwidthLine() const;
  void headerRows(Table& t, int32_t& row, const char* title) const;

  std::unique_ptr<sample> sample_;
  PanelCointOptions options_;
  std::vector<std::string> names_;
  std::vector<CointSection> sections_;
  std::vector<CointSectionResult> results_;
  // Pedroni: 7 x 4; Kao: 2 x 4 (lag 0) or 1 x 2; Fisher: m x 4.
  std::vector<std::vector<double>> statistics_;
  int32_t kaoSmallest_ = 0;
  int32_t kaoLargest_ = 0;
  int32_t kaoLag_ = 0;
  int32_t kaoMaxLag_ = -1;
  double kaoResidualVariance_ = 0.0;
  double kaoHacVariance_ = 0.0;
  std::vector<std::string> kaoRegressors_;
  std::vector<double> kaoCoefficients_;
  std::vector<double> kaoStdErrors_;
  int32_t kaoRegressionObs_ = 0;
  // Fisher: by section, per hypothesis: trace p, max-eigen p, trace
  // statistic, max-eigen statistic (-9 when missing).
  std::vector<std::vector<double>> fisherCells_;
  std::vector<double> fisherCombined_;  // m x 4
  int32_t fisherTraceCount_ = 0;
  int32_t fisherMaxCount_ = 0;
};

// The entries: the result table, or null with the error set (null without
// an error when a dialog was cancelled).
Table* groupPanelCointView(series_list& g, const std::string& arguments, std::span<const vstring> options);
Table* poolPanelCointView(Pool& pool, const std::string& arguments, std::span<const vstring> options);
// Installs the group entry in the view-entry table and the pool's COINT.
void registerPanelCointEntries();

}  // namespace tamrix
