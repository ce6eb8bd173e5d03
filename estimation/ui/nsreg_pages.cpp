/*
 * Runs the specification and options pages of a cointegrating regression, both working on one
 * NsregTransfer. Each constructor fills its lists from the record, and exchangeData then moves
 * values between controls and record, in the direction given by save. On the options page the list
 * handlers also write the estimator and covariance straight into the record, because what is
 * visible depends on them. onEstimator ends in onCovariance, so one call settles the visibility of
 * the whole page.
 */
#include "estimation/ui/nsreg_pages.h"

#include <QComboBox>
#include <algorithm>
#include <string>

#include "analysis/longrun/longrun_dialogs.h"
#include "estimation/equation/nsreg_transfer.h"
#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/ui/page_controls.h"
#include "estimation/equation/weighting_vocabulary.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/dialog_template.h"
#include "stats/unitroot/auto_lag_options.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Leads and maximum lags have label ids of their own because the page shows and hides each label
// with its field.
constexpr ControlTemplate kOptionControls[] = {
    {-1, ControlKind::GroupBox, "Nonstationary estimation settings", {7, 4, 306, 44}},
    {-1, ControlKind::Static, "&Method:", {13, 18, 40, 8}},
    {nsregpage::kEstimator, ControlKind::ComboBox, "", {55, 16, 180, 12}},
    {nsregpage::kLongRunLabel, ControlKind::Static, "Long-run variance calculation:", {13, 34, 110, 8}},
    {nsregpage::kLongRunOptions, ControlKind::Button, "&Options...", {125, 32, 50, 12}},
    {nsregpage::kDolsGroup, ControlKind::GroupBox, "Lags and leads (DOLS)", {7, 52, 306, 92}},
    {nsregpage::kLagMethodLabel, ControlKind::Static, "&Lag method:", {13, 66, 60, 8}},
    {nsregpage::kLagMethod, ControlKind::ComboBox, "", {75, 64, 110, 12}},
    {nsregpage::kLagsLabel, ControlKind::Static, "La&gs:", {13, 84, 30, 8}},
    {nsregpage::kLags, ControlKind::Edit, "", {45, 82, 30, 12}},
    {nsregpage::kLeadsLabel, ControlKind::Static, "L&eads:", {85, 84, 30, 8}},
    {nsregpage::kLeads, ControlKind::Edit, "", {117, 82, 30, 12}},
    {nsregpage::kMaxLagLabel, ControlKind::Static, "Ma&x lags:", {157, 84, 40, 8}},
    {nsregpage::kMaxLag, ControlKind::Edit, "", {199, 82, 30, 12}},
    {nsregpage::kCovarianceLabel, ControlKind::Static, "&Coefficient covariance:", {13, 104, 90, 8}},
    {nsregpage::kCovariance, ControlKind::ComboBox, "", {105, 102, 130, 12}},
    {nsregpage::kHacOptions, ControlKind::Button, "HAC options", {241, 102, 60, 12}},
};
constexpr DialogTemplate kOptionTemplate{"EQ_OPT_LS_NSREG", "Options", {320, 150}, "MS Shell Dlg", 8,
                                         kOptionControls};
const gui::DialogTemplateRegistration kOptionRegistered{kOptionTemplate};

constexpr const char* kTrendNames[] = {"None", "Constant (Level)", "Linear Trend", "Quadratic Trend"};
constexpr const char* kEstimatorNames[] = {"Fully-modified OLS (FMOLS)", "Canonical Cointegrating Regression (CCR)",
                                           "Dynamic OLS (DOLS)"};
constexpr const char* kLagMethodNames[] = {"Fixed (User-specified)", "Akaike", "Schwarz", "Hannan-Quinn"};
// The list row is the index here, so this table translates between rows and covariance codes;
// covarianceRow is the way back. A changed order changes the list shown to the user as well, since
// the constructor takes the names from this table.
constexpr int32_t kCovarianceTypes[] = {kWeightingScaledOls, kWeightingHac, kWeightingOls};
constexpr int32_t kTextCapacity = kAutoLagTextLength + 1;

int32_t covarianceRow(int32_t type) {
  for (int32_t i = 0; i < 3; ++i)
    if (kCovarianceTypes[i] == type) return i;
  // A code outside the table selects the first row.
  return 0;
}

}  // namespace

void showHacButton(gui::PropertyPage& page, int32_t covarianceType) {
  sheetcontrols::showItems(page, {nsregpage::kHacOptions}, covarianceType == kWeightingHac);
}

NsregEstDialog::NsregEstDialog(EstimationSheetRecords& records) : LSEstDialog("EQ_SPEC_NSREG", records) {
  sheetcontrols::fill(*this, nsregpage::kTrend, kTrendNames, 4, records_.nsreg.trend);
}

bool NsregEstDialog::exchangeData(bool save) {
  // The base class exchanges its own controls first; if it refuses, the trend and the
  // deterministic regressors are left alone.
  if (!LSEstDialog::exchangeData(save)) return false;
  gui::TemplateControls& c = controls();
  NsregTransfer& t = records_.nsreg;
  c.exchangeListIndex(save, nsregpage::kTrend, t.trend);
  c.exchangeLimitedText(save, nsregpage::kDeterministic, t.trendText,
                        EstimationDialogText::kSpecificationSize);
  if (save) {
    // The trend is held to the four rows of kTrendNames, 0 to 3. The specification is copied from
    // the shared text record only on saving, after the base class has had its turn.
    t.trend = std::clamp(t.trend, 0, 3);
    t.specification = records_.text.specification();
  }
  return true;
}

NsregOptionsPage::NsregOptionsPage(NsregTransfer& transfer) : PropertyPage("EQ_OPT_LS_NSREG"), transfer_(transfer) {
  (void)kOptionRegistered;
  sheetcontrols::fill(*this, nsregpage::kEstimator, kEstimatorNames, 3, transfer_.estimator);
  // The page offers the criteria of the DOLS search; the modified ones and
  // the t-statistic rule, which it does not use, show as Schwarz.
  const int32_t method = transfer_.lags.method <= 3 ? transfer_.lags.method : 2;
  sheetcontrols::fill(*this, nsregpage::kLagMethod, kLagMethodNames, 4, method);
  const char* covariances[3];
  for (int32_t i = 0; i < 3; ++i) covariances[i] = weightingTypeName(kCovarianceTypes[i]);
  sheetcontrols::fill(*this, nsregpage::kCovariance, covariances, 3, covarianceRow(transfer_.covariance));
  // The handlers are connected after the lists are filled, so filling them cannot call a handler
  // while a later list is still empty. The direct call of onEstimator at the end then sets the
  // first visibility.
  if (QComboBox* combo = gui::comboOf(*this, nsregpage::kEstimator))
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { onEstimator(); });
  if (QComboBox* combo = gui::comboOf(*this, nsregpage::kCovariance))
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { onCovariance(); });
  // The lag method shares the estimator's handler, because the leads and maximum lag fields depend
  // on both choices.
  if (QComboBox* combo = gui::comboOf(*this, nsregpage::kLagMethod))
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { onEstimator(); });
  onEstimator();
}

void NsregOptionsPage::onEstimator() {
  // The choice is stored at once, since onCovariance reads the estimator from the record and not
  // from the list.
  transfer_.estimator = sheetcontrols::selectionOf(*this, nsregpage::kEstimator);
  const bool dols = transfer_.estimator == kCointDols;
  sheetcontrols::showItems(*this,
                           {nsregpage::kDolsGroup, nsregpage::kLagMethodLabel, nsregpage::kLagMethod,
                            nsregpage::kLagsLabel, nsregpage::kLags, nsregpage::kLeadsLabel,
                            nsregpage::kLeads, nsregpage::kCovarianceLabel, nsregpage::kCovariance},
                           dols);
  // The leads were shown with the whole DOLS group above and are now narrowed down, so this must
  // come second. DOLS with the fixed method shows leads and hides the maximum; DOLS with Akaike
  // shows the maximum and hides leads; the other estimators hide both.
  const bool fixed = sheetcontrols::selectionOf(*this, nsregpage::kLagMethod) == kAutoLagFixed;
  sheetcontrols::showItems(*this, {nsregpage::kMaxLagLabel, nsregpage::kMaxLag}, dols && !fixed);
  sheetcontrols::showItems(*this, {nsregpage::kLeadsLabel, nsregpage::kLeads}, dols && fixed);
  onCovariance();
}

void NsregOptionsPage::onCovariance() {
  // The clamp keeps the index within the three rows of the table whatever the list answers.
  transfer_.covariance =
      kCovarianceTypes[std::clamp(sheetcontrols::selectionOf(*this, nsregpage::kCovariance), 0, 2)];
  const bool dols = transfer_.estimator == kCointDols;
  // Outside DOLS the covariance list is hidden but still holds a choice. Passing kWeightingUnset
  // keeps a leftover HAC choice from showing the button. Together with the next call this leaves
  // one of the two option buttons visible: the HAC button for DOLS with the HAC covariance, the
  // long-run button otherwise.
  showHacButton(*this, dols ? transfer_.covariance : kWeightingUnset);
  // The kernel settings serve the long-run variance, and the HAC
  // covariance of DOLS through its own button.
  sheetcontrols::showItems(*this, {nsregpage::kLongRunOptions, nsregpage::kLongRunLabel},
                           !dols || transfer_.covariance != kWeightingHac);
}

void NsregOptionsPage::onCommand(int32_t control) {
  if (control != nsregpage::kLongRunOptions && control != nsregpage::kHacOptions) return;
  // The dialog works on copies: Cancel leaves the record's settings.
  LRCovOptions lrcov = transfer_.lrcov;
  // Both buttons edit the same pair of settings; only the title tells them apart.
  HacSettings hac = transfer_.hac;
  const char* title = control == nsregpage::kHacOptions ? "HAC Options" : "Long-run Variance Options";
  if (runHacOptionsDialog(lrcov, hac, title, lrdialog::kHacTemplate)) {
    transfer_.lrcov = lrcov;
    transfer_.hac = hac;
  }
}

bool NsregOptionsPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  AutoLagOptions& lags = transfer_.lags;
  c.exchangeListIndex(save, nsregpage::kEstimator, transfer_.estimator);
  // List rows are exchanged through locals where the record's value is not itself a row. A method
  // code above 3 shows as row 2, and saving stores the row that is then selected.
  int32_t method = lags.method <= 3 ? lags.method : 2;
  c.exchangeListIndex(save, nsregpage::kLagMethod, method);
  std::string lagText(lags.lagText.view());
  std::string maxLag(lags.maxLagText.view());
  c.exchangeLimitedText(save, nsregpage::kLags, lagText, kTextCapacity);
  c.exchangeLimitedText(save, nsregpage::kLeads, transfer_.leadText, kTextCapacity);
  c.exchangeLimitedText(save, nsregpage::kMaxLag, maxLag, kTextCapacity);
  int32_t row = covarianceRow(transfer_.covariance);
  c.exchangeListIndex(save, nsregpage::kCovariance, row);
  // Loading ends here: with the controls now holding the record's values, the visibility is worked
  // out afresh. What follows applies to saving only and brings the stored values into range.
  if (!save) {
    onEstimator();
    return true;
  }
  transfer_.estimator = std::clamp(transfer_.estimator, 0, 2);
  lags.method = std::clamp(method, 0, 3);
  lags.lagText = lagText;
  // An empty maximum is stored as "*", so the record does not hold an empty text for it after a
  // save.
  lags.maxLagText = maxLag.empty() ? std::string_view("*") : std::string_view(maxLag);
  transfer_.covariance = kCovarianceTypes[std::clamp(row, 0, 2)];
  // The fixed method takes as many leads as lags when none are given; the
  // criteria choose leads equal to lags.
  if (lags.method != kAutoLagFixed) transfer_.leadText.clear();
  return true;
}

}  // namespace tamrix
