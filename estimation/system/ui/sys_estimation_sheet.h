#pragma once
// The "System Estimation" property sheet: the method page
// ("SYSTAB_PAGE_EST", with the HAC settings and the ARCH term grid) and the
// options page ("SYSTAB_PAGE_ITR", iteration, optimisation and the ARCH
// options), over one SysEstimationDialogData record.

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/dialogs/property_sheet.h"

class QWidget;

namespace tamrix {

class System;
struct SysEstimationDialogData;

namespace systab {
inline constexpr const char* kCaption = "System Estimation";
inline constexpr const char* kEstTemplate = "SYSTAB_PAGE_EST";
inline constexpr const char* kItrTemplate = "SYSTAB_PAGE_ITR";
// The method page.
inline constexpr int32_t kMethod = 781, kSample = 757, kLaggedInstruments = 782, kIdentityWeighting = 773;
inline constexpr int32_t kPrewhiten = 760, kBartlett = 761, kQuadratic = 762;
inline constexpr int32_t kFixed = 763, kAndrews = 764, kVariableNW = 765, kBandwidth = 767;
inline constexpr int32_t kBandwidthLabel = 776, kBandwidthNote = 777;
inline constexpr int32_t kHacGroup = 778, kKernelGroup = 779, kBandwidthGroup = 780, kArchGroup = 783;
inline constexpr int32_t kModel = 6936, kArchOrder = 6935, kTarchOrder = 6966, kGarchOrder = 6933;
inline constexpr int32_t kRegressors = 6951, kCoefficients = 6938, kRestriction = 6970, kDistribution = 6975;
inline constexpr int32_t kModelLabel = 6937, kArchLabel = 6934, kTarchLabel = 6967, kGarchLabel = 6932;
inline constexpr int32_t kRegressorsLabel = 6952, kCoefficientsLabel = 6939, kRestrictionLabel = 6971;
inline constexpr int32_t kDistributionLabel = 6976;
// The options page.
inline constexpr int32_t kIterateCoefs = 771, kSimultaneous = 769, kSequential = 770, kCoefsOnce = 772;
inline constexpr int32_t kMarquardt = 628, kBhhh = 627, kAccuracy = 618, kSpeed = 617, kNumericOnly = 619;
inline constexpr int32_t kMaxIterations = 613, kConvergence = 614, kDisplaySettings = 1714;
inline constexpr int32_t kStartingCoefs = 6941, kCoefName = 6944, kPresample = 6943, kRobustSE = 6960;
inline constexpr int32_t kIterationGroup = 784, kOptimisationGroup = 785, kArchOptionsGroup = 787;
// The timer that applies the order edits while the user types.
inline constexpr int kEditTimerMs = 2000;
}  // namespace systab

class SysTabEstPage final : public gui::PropertyPage {
 public:
  SysTabEstPage(SysEstimationDialogData& record, bool laggedInstrumentsAllowed);
  bool exchangeData(bool save) override;

  // Reads the order and regressor edits into the grid (numbers of 10 or
  // more turn the edit into "9" and wait for the next tick).
  void applyOrderEdits();
  void onMethodSelected();
  void onModelSelected();
  void onRestrictionSelected();
  void onRowSelected();
  void onBandwidthSelected();
  bool editTimerActive() const { return timer_.isActive(); }
  // Run when the method or identity weighting changes, for the options page.
  void setOnLayoutChange(std::function<void()> f) { onLayoutChange_ = std::move(f); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void onCommand(int32_t id) override;

 private:
  void refreshList();
  void refreshRestriction(bool openingRule);
  void restartTimer();
  int32_t selectedRow() const;

  SysEstimationDialogData& record_;
  bool laggedAllowed_;
  bool opened_ = false;
  QTimer timer_;
  std::function<void()> onLayoutChange_;
};

class SysTabItrPage final : public gui::PropertyPage {
 public:
  explicit SysTabItrPage(SysEstimationDialogData& record);
  bool exchangeData(bool save) override;
  // The enable and show rules for the record's method and distribution.
  void refreshForMethod();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void storeSelections();
  SysEstimationDialogData& record_;
};

// The sheet on the record; the caller runs it.
std::unique_ptr<gui::TabSheet> makeSystemEstimationSheet(SysEstimationDialogData& record, QWidget* owner);

// Installs the sheet as the System's estimation dialog.
void installSystemEstimationSheet();

}  // namespace tamrix
