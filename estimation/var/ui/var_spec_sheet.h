#pragma once
// The "VAR Specification" property sheet: "Basics" (kind, variables, lags,
// sample), "Cointegration" (a VEC's trend case and rank) and "VEC
// Restrictions" (the cointegration restrictions and their iteration
// settings), over one VARSpecRecord.

#include <cstdint>
#include <memory>

#include "gui/dialogs/property_sheet.h"

class QWidget;

namespace tamrix {

class VAR;
struct VARSpecRecord;

namespace varsheet {
inline constexpr const char* kCaption = "VAR Specification";
inline constexpr const char* kBasicsTemplate = "VAR_VECSpecPage";
inline constexpr const char* kCointTemplate = "VAR_CointSpecPage";
inline constexpr const char* kRestrictTemplate = "VAR_RestrictPage";
inline constexpr int32_t kEndogenous = 700, kExogenous = 701, kVar = 703, kVec = 704, kLags = 705,
                         kSample = 706;
inline constexpr int32_t kExogenousNote = 709, kLagGroup = 710;
inline constexpr int32_t kTrend1 = 3159, kTrend5 = 3163, kRank = 3164, kRankLabel = 3165, kTrendGroup = 3166;
inline constexpr int32_t kTrendNote1 = 3172, kTrendNote3 = 3174, kRankGroup = 3181, kDoesNotApply = 3190;
inline constexpr int32_t kRestrictions = 3153, kMaxIterations = 3154, kConvergence = 3155, kGuide = 3156;
inline constexpr int32_t kImpose = 3158, kRestrictionGroup = 3167, kMaxIterationsLabel = 3168;
inline constexpr int32_t kConvergenceLabel = 3169, kIterationGroup = 3170, kRestrictionLabel = 3171;
}  // namespace varsheet

// The page base: every page reads and writes the one record.
class VAROptPage : public gui::PropertyPage {
 public:
  VAROptPage(std::string_view templateName, VARSpecRecord& record)
      : PropertyPage(templateName), record_(record) {}
  // Puts the page's controls in step with the record.
  virtual void refresh() = 0;
  void onSetActive() override { refresh(); }

 protected:
  void showEvent(QShowEvent* event) override;
  VARSpecRecord& record_;
  bool loading_ = false;
};

// The "Cointegration" page of the "VAR Specification" sheet.
class VARVECSpecPage final : public VAROptPage {
 public:
  VARVECSpecPage(VARSpecRecord& record, int32_t kind);
  bool exchangeData(bool save) override;
  void refresh() override;
  int32_t kind() const { return kind_; }

 private:
  int32_t kind_;
};

class CointSpecPage final : public VAROptPage {
 public:
  explicit CointSpecPage(VARSpecRecord& record) : VAROptPage(varsheet::kCointTemplate, record) {}
  bool exchangeData(bool save) override;
  void refresh() override;
};

// The "VEC Restrictions" page of the "VAR Specification" sheet.
class VARRestrictPage final : public VAROptPage {
 public:
  VARRestrictPage(VARSpecRecord& record, VAR& var);
  bool exchangeData(bool save) override;
  void refresh() override;

 private:
  VAR& var_;
};

std::unique_ptr<gui::TabSheet> makeVARSpecificationSheet(VARSpecRecord& record, VAR& var, QWidget* owner);

// Installs the sheet as the VAR's specification dialog.
void installVARSpecificationSheet();

}  // namespace tamrix
