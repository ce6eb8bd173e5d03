#pragma once

#include "runtime/error_codes.h"
// Joint confidence ellipses of pairs of coefficient expressions of an
// estimated object: the specification read from the CELLIPSE options, its
// level check with the individual intervals' critical value, and the graph
// of one panel per pair below the diagonal.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class Graph;
class vstring;

inline constexpr int32_t kEllipseLevelError = 1168;
inline constexpr int32_t kEllipseExpressionsError = 1169;
// Panels of at most this many expressions are drawn.
inline constexpr int32_t kMaxEllipseExpressions = 30;

// The ellipse dialog ("EQ_CONFIDENCE_ELLIPSE"): the expressions, the
// levels and the interval display (No plot, Line, Shade as one radio group
// whose first button holds the checked index).
namespace ellipsedialog {
inline constexpr const char* kTemplate = "EQ_CONFIDENCE_ELLIPSE";
inline constexpr int32_t kExpressions = 101;
inline constexpr int32_t kLevels = 102;
inline constexpr int32_t kNoPlot = 103;
inline constexpr int32_t kLine = 104;
inline constexpr int32_t kShade = 105;
inline constexpr size_t kExpressionsLimit = 3599;
inline constexpr size_t kLevelsLimit = 255;
}  // namespace ellipsedialog

struct EllipseDialogRecord {
  std::string expressions;
  std::string levels;
  int32_t noPlot = 0;
  int32_t line = 1;
  int32_t shade = 0;
};

// Runs the dialog over the record; 1 OK (the record holds the answers), 2
// cancelled.
int32_t runEllipseDialog(EllipseDialogRecord& record);

struct CoefEllipseSpec {
  int32_t intervalMode = 1;  // 0 none, 1 lines, 2 shades
  int32_t panelLayout = 2;
  std::vector<double> levels{0.95};
  double degreesOfFreedom = 0;
  int32_t fFlag = 1;
  double criticalValue = 0;

  void setDefaults();
  // Blank-separated levels: "NA" gives NA, another token the number it
  // starts with (0 when none); a text without tokens keeps the levels.
  void parseLevels(const std::string& text);
  // Each level in "g.12" followed by a blank.
  std::string levelsText() const;
  // The options up to the first empty one: IND (I), SIZE (LEVEL), DIST,
  // PROMPT. Where the user can be asked and PROMPT is given (or
  // promptWhenEmpty is set), the dialog edits the expressions and the
  // settings instead, until it holds expressions or is cancelled. 1 done;
  // 2 with error 1014, the level check's error, or a cancelled dialog (no
  // error).
  [[nodiscard]] int32_t parseOptions(std::span<const vstring> options, std::string* expressions = nullptr,
                                     bool promptWhenEmpty = false);
  // The dialog over the expressions and the settings; 1 OK, 2 cancelled.
  int32_t prompt(std::string& expressions);
  // Sorts the levels descending and sets the critical value; 2 with error
  // 1168 for a level that is not strictly between 0 and 1.
  [[nodiscard]] int32_t validateLevels();
};

// The panels of the expressions (their values and covariance by the delta
// method over the coefficient covariance, k x k row after row); a single
// graph for two expressions, a multiple graph for more. Null with error
// 1169 for fewer than two, or the evaluator's error.
Graph* makeCoefficientEllipseGraph(const std::string& expressions, std::span<const double> covariance,
                                   const std::vector<std::string>& names, const CoefEllipseSpec& spec);

// Installs the CELLIPSE view of equations.
void registerCoefficientEllipseView();

}  // namespace tamrix
