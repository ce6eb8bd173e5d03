#pragma once
// The variance ratio view of a series ("VRATIO"): options and dialog, the
// sample and the run's own generator, and the three paths: one series, a
// stacked panel, or one test per cross-section combined by Fisher's method.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class ILagContext;
class PanelIndex;
class RndGen;
class series;
class vstring;
class viewObject;
struct VratioOptions;
namespace ui {
class DialogValues;
}

// Control ids of the dialog "SERIES_VRATIO". Radio groups exchange the
// index of their checked button under their first id; combos their
// selected index (-1: none).
namespace vratiodialog {
inline constexpr const char* kTemplate = "SERIES_VRATIO";
inline constexpr int32_t kOutput = 680;
inline constexpr int32_t kDataSpec = 681;  // group: random walk, exponential, innovations
inline constexpr int32_t kDemean = 682;
inline constexpr int32_t kMethod = 683;
inline constexpr int32_t kRobust = 684;
inline constexpr int32_t kUnbiased = 685;
inline constexpr int32_t kProbabilities = 686;
inline constexpr int32_t kList = 688;  // group: list, grid
inline constexpr int32_t kGrid = 689;
inline constexpr int32_t kListEdit = 690;
inline constexpr int32_t kGridMin = 692;
inline constexpr int32_t kGridMax = 694;
inline constexpr int32_t kGridStep = 696;
inline constexpr int32_t kDistribution = 697;
inline constexpr int32_t kReplications = 699;
inline constexpr int32_t kTies = 701;
inline constexpr int32_t kGenerator = 6876;
inline constexpr int32_t kSeed = 6878;
}  // namespace vratiodialog

// The distance by which a stacked panel's cross-sections are numbered
// apart, so that no pair of two cross-sections is a test period apart.
int32_t stackedPairingGap(int32_t largestPeriod);

// The options as the dialog's values and back. The dialog applies the
// method resets itself (VratioOptions::changeMethod), so reading copies
// what it shows.
void writeVratioDialogValues(const VratioOptions& options, ui::DialogValues& values);
void readVratioDialogValues(VratioOptions& options, const ui::DialogValues& values);

// The dialog over the options; false on Cancel.
[[nodiscard]] bool runVratioDialog(VratioOptions& options);

// The per-cross-section results: rows of n, m, |z| of the maximum and its
// probability, and with six columns the Wald statistic and its probability;
// the graph rows n, the k ratios and the k standard errors.
struct PanelVratioResults {
  int32_t columns = 4;
  std::vector<double> sections;  // S rows of `columns`
  std::vector<double> graph;     // S rows of 2k + 1
};

void panelVratio(PanelVratioResults& out, int32_t method, int32_t probabilities,
                 std::span<const int32_t> periods, std::span<const double> data, const PanelIndex& index,
                 const ILagContext* page, int32_t runFlags, int32_t replications, RndGen* generator,
                 bool progress, int32_t distribution, int32_t tieRule);

// The graph outputs: the variance ratios of the test periods with their
// two-standard-error bands, one graph, or one member per cross-section with
// observations (at most `limit`) in a multiple graph titled `title`. The
// builder sits on the graph floor and is installed at start-up; until then
// the graph outputs are error 400.
struct VratioGraphRequest {
  std::span<const int32_t> periods;
  std::span<const double> ratios;  // rows of k, one per graph
  std::span<const double> errors;  // rows of k
  // Per cross-section: n and the label; both empty for one graph.
  std::span<const double> n;
  std::span<const std::string> labels;
  std::string title;
  int32_t limit = 0;
};
using VratioGraphBuilder = viewObject* (*)(const VratioGraphRequest& request);
VratioGraphBuilder installVratioGraphBuilder(VratioGraphBuilder builder);

// The view's table or graph, or null.
viewObject* runVarianceRatioView(series& s, std::span<const vstring> options, const vstring& arguments);

// Installs the view at start-up.
void registerVarianceRatioEntry();

}  // namespace tamrix
