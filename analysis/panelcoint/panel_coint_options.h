#pragma once
// The settings of one panel cointegration request (Pedroni, Kao or the
// Fisher combination of Johansen tests), the command's option words that
// fill them and the numeric readings of their text fields. The program
// keeps one record for pools and one for groups on panel pages; a prompted
// run starts from the previous run's settings of the same kind.

#include <cstdint>
#include <span>
#include <string>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

inline constexpr int32_t kPanelCointPedroni = 0;
inline constexpr int32_t kPanelCointKao = 1;
inline constexpr int32_t kPanelCointFisher = 2;

struct PanelCointOptions {
  int32_t testType = kPanelCointPedroni;
  int32_t detNone = 0;
  int32_t detIntercept = 1;
  int32_t detTrend = 0;
  int32_t johansenCase[5] = {0, 0, 1, 0, 0};
  std::string johansenLags = "1 1";
  int32_t dfCorrected = 0;
  int32_t infoCriterion = 2;
  int32_t autoLag = 0;
  int32_t userLag = 1;
  int32_t reportLimit = 500;
  // The number texts, each evaluated once for a run (lagReading,
  // numberReading).
  TextNumber maxLagText{lagReading, "*"};
  TextNumber lagPValueText{numberReading, "0.1"};
  TextNumber userLagText{lagReading, "1"};
  int32_t bandwidthMethod = 1;
  int32_t bwNeweyWest = 1;
  int32_t bwUser = 0;
  int32_t bwNeweyWestFixed = 0;
  TextNumber userBandwidthText{numberReading, "2"};
  int32_t kernel = 2;
  std::string seriesText;
  std::string poolIds;
  size_t poolIdsPosition = 0;
  int32_t isPool = 0;
  std::string saveName;
  int32_t seriesCount = 0;

  void reset() { *this = PanelCointOptions(); }
  // Reads up to 20 option words (upper-cased by the command layer; the
  // first empty one ends them); a non-empty argument text becomes the
  // series text. False with the error set when a word is refused; parsing
  // stops at a bad EXOG, INFO or HAC value and goes on past an unknown word.
  bool parse(const std::string& arguments, std::span<const vstring> options);

  // 1 individual intercept, 2 intercept and trend, 0 none.
  int32_t deterministicCode() const { return detTrend != 0 ? 2 : (detIntercept != 0 ? 1 : 0); }
  // The Johansen case 1..5 of the flags.
  int32_t johansenCaseNumber() const;
  void setDeterministic(int32_t code);
  void setJohansenCase(int32_t number);

  // -1 for "*", -2 for a text that is no number (or while an error is
  // pending); the evaluation's error is cleared.
  int32_t maxLag() const;
  // -1 with automatic selection; else as maxLag without "*".
  int32_t userLagValue() const;
  // NA unless the t-statistic rule chooses the lag.
  double lagPValue() const;
  // -1 with Newey-West automatic; NA while an error is pending.
  double userBandwidth() const;

  // The next identifier of poolIds, empty at the end.
  std::string nextPoolId();
  void rewindPoolIds() { poolIdsPosition = 0; }

  // A lag text trimmed and upper-cased, a p-value or bandwidth text as it
  // stands: NA while an error is pending, and NA with the evaluation's
  // error cleared when it does not evaluate.
  static double lagReading(const vstring& text);
  static double numberReading(const vstring& text);
};

enum class PanelCointKind { kPool = 0, kGroup = 1 };
PanelCointOptions& panelCointOptions(PanelCointKind kind);

}  // namespace tamrix
