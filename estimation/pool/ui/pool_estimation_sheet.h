#pragma once
// The pool's "Pool Estimation" property sheet: the "Specification" page
// ("POOL_EST"), the "Instruments" page ("POOL_INST", two-stage least squares
// only) and the "Options" page ("POOL_OPTS"), over a pool option set.

#include <cstdint>
#include <memory>

#include "gui/dialogs/property_sheet.h"

class QWidget;

namespace tamrix {

class PoolEqTran;

namespace poolsheet {
inline constexpr const char* kCaption = "Pool Estimation";
inline constexpr const char* kSpecifyTemplate = "POOL_EST";
inline constexpr const char* kInstrumentTemplate = "POOL_INST";
inline constexpr int32_t kDependent = 934, kCommon = 935, kCrossSection = 936, kPeriod = 937;
inline constexpr int32_t kCrossEffects = 938, kPeriodEffects = 939, kCrossLabel = 940, kPeriodLabel = 941;
inline constexpr int32_t kWeightsLabel = 948, kWeights = 942, kUnbalancedSur = 958;
inline constexpr int32_t kMethod = 961, kSample = 943, kBalance = 944;
inline constexpr int32_t kExpandInstruments = 955;
// The sheet ends with this when the method changed: it opens again with or
// without the instruments page.
inline constexpr int32_t kMethodChanged = 100;
}  // namespace poolsheet

class PoolEqSpecifyPage final : public gui::PropertyPage {
 public:
  explicit PoolEqSpecifyPage(PoolEqTran& options);
  bool exchangeData(bool save) override;
  void onEffectsSelected();
  void onWeightsSelected();
  void onMethodSelected();

 private:
  PoolEqTran& options_;
};

class PoolEqInstrumentPage final : public gui::PropertyPage {
 public:
  explicit PoolEqInstrumentPage(PoolEqTran& options);
  bool exchangeData(bool save) override;

 private:
  PoolEqTran& options_;
};

// The sheet with its pages for the method of the option set.
std::unique_ptr<gui::TabSheet> makePoolEstimationSheet(PoolEqTran& options, QWidget* owner);

}  // namespace tamrix
