#pragma once
// The leverage plots of a least-squares equation: for each chosen variable a
// scatter of the dependent variable and the variable, each freed of the
// other regressors (partial regression plots), or of the residuals against
// the variable (raw plots). Variables that are not regressors are plotted
// against the residual of the dependent variable on all regressors. The
// partialled series can be saved under names with a common suffix.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class Equation;
class viewObject;
class vstring;
namespace ui {
class DialogValues;
}

struct LeveragePlotOptions {
  static constexpr size_t kVariableChars = 1027;
  static constexpr size_t kSuffixChars = 63;

  int32_t partialOut = 1;
  int32_t fitLines = 1;
  std::string variables;
  std::string suffix;

  void reset() { *this = LeveragePlotOptions(); }
  // RAW and NOFIT from the options; the argument text, upper-cased outside
  // quotes, split at its first "@" into the variables and the suffix (the
  // suffix kept without "@"). Texts typed as arguments are read whole.
  void parse(const std::string* arguments, std::span<const vstring>* options);
  void init(std::span<const vstring>* options, const std::string* arguments) {
    reset();
    parse(arguments, options);
  }
};

// For each name of the second list found in the first, its index there
// (found); the names not found, each followed by a blank (missingNames); the
// indices of the first list's names that the second does not name
// (missing). Names compare whole and without case.
void matchNameLists(std::vector<int32_t>& found, std::vector<int32_t>& missing, std::string& missingNames,
                    const std::string& first, const std::string& second);

namespace leverageplotdlg {
inline constexpr const char* kTemplate = "EQ_LEVERAGE_PLOT";
inline constexpr int32_t kSuffixLabel = 310;
inline constexpr int32_t kVariables = 311;
inline constexpr int32_t kFitLines = 312;
inline constexpr int32_t kPartialOut = 313;
inline constexpr int32_t kSuffix = 314;
}  // namespace leverageplotdlg
void leveragePlotOptionsToDialog(const LeveragePlotOptions& options, ui::DialogValues& values);
void leveragePlotOptionsFromDialog(LeveragePlotOptions& options, const ui::DialogValues& values);

// LVAGEPLOT (options null for the menu's form): one graph, a container
// graph when there is more than one plot; null with the reason pending.
viewObject* leveragePlotsView(Equation& equation, const std::string& arguments,
                              std::span<const vstring>* options);

// The graphs of the view: one scatter per pair (values at the included
// observations, horizontal then vertical), titled when there are several,
// with a fitted line when asked, under the overall title.
struct LeveragePlotRequest {
  std::vector<std::vector<double>> horizontal;
  std::vector<std::vector<double>> vertical;
  std::vector<std::string> titles;
  std::vector<std::string> horizontalNames;
  std::vector<std::string> verticalNames;
  bool fitLines = true;
  std::string title;
};
using LeveragePlotBuilder = viewObject* (*)(const LeveragePlotRequest& request);
LeveragePlotBuilder installLeveragePlotBuilder(LeveragePlotBuilder builder);

void registerLeveragePlotViews();

}  // namespace tamrix
