#pragma once
// The two pages of a cointegrating regression (COINTREG) in the estimation
// sheet: the specification page ("EQ_SPEC_NSREG": the list of the
// cointegrating equation, its trend choice and the further deterministic
// regressors) and the options page ("EQ_OPT_LS_NSREG": the estimator, the
// long-run variance settings, the DOLS leads and lags and its coefficient
// covariance), both over the sheet's NsregTransfer.

#include <cstdint>

#include "estimation/dialogs/ui/estimation_sheet.h"
#include "gui/dialogs/property_sheet.h"

namespace tamrix {

class NsregTransfer;

namespace nsregpage {
inline constexpr int32_t kTrend = 8201;
inline constexpr int32_t kDeterministic = 8202;
inline constexpr int32_t kEstimator = 8203;
inline constexpr int32_t kLongRunOptions = 8204;
inline constexpr int32_t kLagMethod = 8205;
inline constexpr int32_t kLags = 8206;
inline constexpr int32_t kLeads = 8207;
inline constexpr int32_t kMaxLag = 8208;
inline constexpr int32_t kCovariance = 8209;
inline constexpr int32_t kHacOptions = 323;
inline constexpr int32_t kDolsGroup = 8210;
inline constexpr int32_t kLagMethodLabel = 8211;
inline constexpr int32_t kLagsLabel = 8212;
inline constexpr int32_t kLeadsLabel = 8213;
inline constexpr int32_t kMaxLagLabel = 8214;
inline constexpr int32_t kCovarianceLabel = 8215;
inline constexpr int32_t kLongRunLabel = 8216;
}  // namespace nsregpage

// Shows the HAC options button of an options page for the HAC covariance
// (code 2) and hides it for any other.
void showHacButton(gui::PropertyPage& page, int32_t covarianceType);

class NsregEstDialog final : public LSEstDialog {
 public:
  explicit NsregEstDialog(EstimationSheetRecords& records);
  bool exchangeData(bool save) override;
};

class NsregOptionsPage final : public gui::PropertyPage {
 public:
  explicit NsregOptionsPage(NsregTransfer& transfer);
  bool exchangeData(bool save) override;
  void onCommand(int32_t id) override;
  // What the estimator and the covariance choice show.
  void onEstimator();
  void onCovariance();

 private:
  NsregTransfer& transfer_;
};

}  // namespace tamrix
