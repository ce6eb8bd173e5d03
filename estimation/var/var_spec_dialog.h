#pragma once
// The record that the "VAR Specification" sheet edits: the kind, the
// variable lists, lags and sample, a VEC's trend case and rank, and its
// cointegration restrictions with their iteration settings. The VAR fills
// it before the sheet opens and reads it back after OK.

#include <array>
#include <cstdint>
#include <string>

#include "runtime/error_codes.h"

namespace tamrix {

class VAR;

namespace ui {
class NativeWindow;
}

namespace varspec {
// Capacities, the terminating zero included.
inline constexpr int32_t kEndogenousChars = 1024, kExogenousChars = 256, kLagChars = 128, kSampleChars = 512;
inline constexpr int32_t kRankChars = 6, kRestrictionChars = 2400, kIterationChars = 16;
inline constexpr int32_t kRankError = errorcode::kCointegratingCount;
inline constexpr int32_t kTwoSeriesError = errorcode::kMessageText;
}  // namespace varspec

// The record that the "VAR Specification" sheet edits.
struct VARSpecRecord {
  int32_t unrestrictedVAR = 0;
  int32_t vectorErrorCorrection = 0;
  std::string endogenousText;
  std::string exogenousText;
  std::string lagText;
  std::string sampleText;
  std::array<int32_t, 5> trendCaseRadios{};
  std::string rankText;
  int32_t imposeRestrictions = 0;
  std::string restrictionText;
  std::string maxIterationsText;
  std::string convergenceText;
};

// The checks after OK: a lag text (1053, "0" for none), and for a VEC at
// least two endogenous words (998) and a rank r with 1 <= r < their number
// (92). True when they pass.
[[nodiscard]] bool checkVARSpecRecord(const VARSpecRecord& record);

// The exogenous text without the word C (any case), words joined by blanks.
std::string exogenousWithoutConstant(const std::string& text);

// The sheet, installed by the window library: 1 for OK, else 0.
using VARSpecSheetRunner = int32_t (*)(const ui::NativeWindow* owner, VARSpecRecord& record, VAR& var);
VARSpecSheetRunner installVARSpecSheetRunner(VARSpecSheetRunner runner);
// Runs the installed sheet; without one, or without a user, error 80 and 0.
int32_t runVARSpecificationSheet(const ui::NativeWindow* owner, VARSpecRecord& record, VAR& var);

}  // namespace tamrix
