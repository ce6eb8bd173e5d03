#pragma once
// The settings of the equation tests for structural breaks, as their dialogs
// edit them, with the checks the tests run before and after a dialog: the
// Quandt-Andrews test (a breakpoint searched over the trimmed sample), the
// Chow and factor breakpoint tests, and the lag check of the
// heteroskedasticity tests.

#include <array>
#include <cstdint>
#include <string>

namespace tamrix {

// The trimming percentages; entry 0 (50) is never offered in the dialog.
inline constexpr std::array<int32_t, 13> kTrimmingPercents = {50, 49, 48, 47, 45, 40, 35,
                                                              30, 25, 20, 15, 10, 5};

struct QuandtAndrewsOptions {
  static constexpr size_t kNameChars = 127;
  static constexpr size_t kVaryChars = 1024;

  int32_t trimIndex = 9;  // the dialog's choice: 15 percent
  std::string lrStatName;
  std::string waldStatName;
  std::string varyText;
  int32_t trimPercent = 0;
  int32_t waldNameEnabled = 1;
  // The equation's regressors, filled by the caller.
  std::string regressorText;

  void init() { *this = QuandtAndrewsOptions(); }
  // The percentage the dialog's choice stands for (set on OK).
  void takeTrimChoice();
  // The percentage is a known one (trimIndex follows it); with checkCount,
  // some breakpoint is left after trimming n observations (else the error
  // box "Trimming leads to zero breakpoints"); every variable to vary is a
  // regressor.
  [[nodiscard]] bool validate(bool checkCount, int32_t n);
};

struct ChowOptions {
  static constexpr size_t kDateChars = 255;
  static constexpr size_t kVaryChars = 1024;

  std::string dateText;
  int32_t dateMode = 1;  // 1 dates, 0 factors
  std::string varyText;
  int32_t flag = 0;
  int32_t constantOnly = 0;
  std::string regressorText;

  void init() { *this = ChowOptions(); }
  // Some breakpoint is given and every variable to vary is a regressor.
  [[nodiscard]] bool validate() const;
};

// The settings of a heteroskedasticity test that its lag check reads.
struct HetTestOptions {
  static constexpr int32_t kArchTest = 3;
  int32_t testKind = 0;
  int32_t lags = 1;
  // The ARCH test needs a positive number of lags: error 713 otherwise.
  [[nodiscard]] bool checkLags() const;
};

// The dialogs' templates and controls.
namespace breakdlg {
inline constexpr const char* kQuandtConst = "EQ_TEST_QUANDT_CONST";
inline constexpr const char* kQuandtVary = "EQ_TEST_QUANDT_VARY";
inline constexpr const char* kChowConst = "EQ_TEST_CHOW_CONST";
inline constexpr const char* kChowVary = "EQ_TEST_CHOW_VARY";
inline constexpr const char* kChowGmm = "EQ_TEST_CHOW_GMM";
inline constexpr int32_t kTrimming = 100;
inline constexpr int32_t kVary = 108;
inline constexpr int32_t kLrName = 109;
inline constexpr int32_t kWaldName = 111;
inline constexpr int32_t kWaldLabel = 112;
inline constexpr int32_t kDates = 101;
inline constexpr int32_t kDatesLabel = 103;
inline constexpr int32_t kChowVaryEdit = 104;
// Not controls: the settings the windows read with the values.
inline constexpr int32_t kWaldEnabled = 190;
inline constexpr int32_t kDateMode = 191;
inline constexpr int32_t kConstantOnly = 192;
}  // namespace breakdlg

namespace ui {
class DialogValues;
}
void quandtAndrewsToDialog(const QuandtAndrewsOptions& options, ui::DialogValues& values);
void quandtAndrewsFromDialog(QuandtAndrewsOptions& options, const ui::DialogValues& values);
void chowToDialog(const ChowOptions& options, ui::DialogValues& values);
void chowFromDialog(ChowOptions& options, const ui::DialogValues& values);

}  // namespace tamrix
