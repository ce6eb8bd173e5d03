#pragma once
// The influence statistics of a least-squares equation: how much each
// observation of the estimation sample moves the fit (RStudent, DFFITS, the
// dropped residual, COVRATIO, the hat value and the scaled coefficient
// changes DFBETAS), computed by leave-one-out updates of the inverse cross
// product, with the settings of the view, its dialog and the view itself
// (saved series, graphs with their limit lines, tables with the values
// beyond their limits marked).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class Equation;
class sample;
class viewObject;
class vstring;
namespace ui {
class DialogValues;
}

// The settings of one run of the view.
struct InfluenceOptions {
  static constexpr size_t kNameChars = 24;
  static constexpr int32_t kSortCount = 6;
  static constexpr int32_t kRowChoices = 4;

  int32_t graph = 1;
  int32_t table = 0;
  int32_t rstudent = 1;
  int32_t hat = 0;
  int32_t dffits = 1;
  int32_t covratio = 1;
  int32_t dropped = 0;
  int32_t dfbetas = 0;
  std::string graphName;
  // 0 residual, 1 RStudent, 2 DFFITS, 3 dropped residual, 4 COVRATIO, 5 hat.
  int32_t sortBy = 0;
  // 0..3 for 50, 100, 150 and 200 table rows.
  int32_t rowsIndex = 1;
  int32_t obsOrder = 0;
  std::string rstudentName;
  std::string hatName;
  std::string dffitsName;
  std::string covratioName;
  std::string dfbetasSuffix;
  std::string droppedName;

  // The reset values, every name empty.
  void reset();
  // Empties the graph name, resets, then parses what is given.
  void init(std::span<const vstring>* options, const std::string* arguments);
  // Reads the option words and the argument text, then applies the final
  // defaults; answers 1.
  int32_t parse(const std::string* arguments, std::span<const vstring>* options);
  // RStudent, hat, DFFITS or COVRATIO is selected.
  bool anyMainSelected() const { return rstudent != 0 || hat != 0 || dffits != 0 || covratio != 0; }
  // The number of table rows rowsIndex chooses.
  int32_t tableRows() const;
};

// The program's copy of the flags, sortBy, rowsIndex and obsOrder, carried
// from one run of the view to the next (names are not carried).
InfluenceOptions& rememberedInfluenceOptions();
// Copies the remembered fields between two records.
void copyRememberedInfluenceFields(InfluenceOptions& to, const InfluenceOptions& from);

// The influence dialog: its controls and the rules that enable them.
namespace leveragedlg {
inline constexpr const char* kTemplate = "EQ_LEVERAGE";
inline constexpr int32_t kSortBy = 310;
inline constexpr int32_t kRstudentName = 311;
inline constexpr int32_t kHatName = 312;
inline constexpr int32_t kDffitsName = 313;
inline constexpr int32_t kCovratioName = 314;
inline constexpr int32_t kDfbetasSuffix = 315;
inline constexpr int32_t kDroppedName = 316;
inline constexpr int32_t kObsOrder = 317;
inline constexpr int32_t kRows = 318;
inline constexpr int32_t kRstudent = 319;
inline constexpr int32_t kHat = 320;
inline constexpr int32_t kGraph = 321;
inline constexpr int32_t kDffits = 322;
inline constexpr int32_t kCovratio = 324;
inline constexpr int32_t kTable = 325;
inline constexpr int32_t kDfbetas = 326;
inline constexpr int32_t kSortLabel = 328;
inline constexpr int32_t kRowsLabel = 329;
inline constexpr int32_t kDropped = 331;
inline constexpr const char* kSortItems[] = {"Residual",       "RStudent", "DFFITS",
                                             "Dropped Resid.", "COVRATIO", "Hat Matrix"};
inline constexpr const char* kRowItems[] = {"50", "100", "150", "200"};
// The controls a check box enables while it is set (0 ends a list).
struct EnablingRule {
  int32_t check;
  int32_t enables[6];
};
inline constexpr EnablingRule kEnablingRules[] = {
    {kTable, {kSortBy, kRows, kSortLabel, kRowsLabel, kObsOrder, 0}},
    {kRstudent, {kRstudentName, 0}},
    {kHat, {kHatName, 0}},
    {kDffits, {kDffitsName, 0}},
    {kCovratio, {kCovratioName, 0}},
    {kDropped, {kDroppedName, 0}},
    {kDfbetas, {kDfbetasSuffix, 0}},
};
}  // namespace leveragedlg

// The settings as dialog values and back (names cut to 24 characters).
void influenceOptionsToDialog(const InfluenceOptions& options, ui::DialogValues& values);
void influenceOptionsFromDialog(InfluenceOptions& options, const ui::DialogValues& values);

// The statistics by included observation, row-major with 5 columns
// (RStudent, DFFITS, dropped residual, COVRATIO, hat value) and then the k
// DFBETAS when coefficients are given. x holds the k regressors of each
// observation (row-major, n x k), e its residual, w its weight (empty: 1).
// ssr is the weighted sum of squared residuals. False, with error 1925, when
// X'WX does not factor.
[[nodiscard]] bool computeInfluenceStatistics(std::vector<double>& result, const std::vector<double>& x,
                                              const std::vector<double>& e, double ssr, double n, int32_t k,
                                              const std::vector<double>& w, const std::vector<double>* b);

// What dropping one observation does, from a = (X'WX)^-1 (k x k, row-major)
// and the observation's row x and residual e with its weight w.
struct LeaveOneOut {
  double rstudent = 0.0;
  double dffits = 0.0;
  double dropped = 0.0;
  double covratio = 0.0;
  double hat = 0.0;
  // b_(i) - b, and the coefficient variances without the observation.
  std::vector<double> change;
  std::vector<double> variances;
};
LeaveOneOut leaveOneOutUpdate(double e, std::span<const double> x, const std::vector<double>& a, double ssr,
                              double n, double w);

// INFSTATS and INFBETAS (the latter with dfbetas set): options null for the
// menu's form.
viewObject* influenceStatisticsView(Equation& equation, const std::string& arguments,
                                    std::span<const vstring>* options, bool dfbetas);

// The graphs of the view: one member per column (values by page
// observation) with its title and reference lines, under the title.
struct InfluenceGraphRequest {
  std::vector<std::vector<double>> columns;
  std::vector<std::string> titles;
  std::vector<std::vector<double>> lines;
  std::string title;
  sample* graphSample = nullptr;
};
using InfluenceGraphBuilder = viewObject* (*)(const InfluenceGraphRequest& request);
InfluenceGraphBuilder installInfluenceGraphBuilder(InfluenceGraphBuilder builder);

void registerInfluenceViews();

}  // namespace tamrix
