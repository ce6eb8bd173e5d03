#pragma once
// The "Equation Estimation" sheet: the specification page of the equation's
// method (the method list, the specification and sample texts and the
// method's own fields), the panel pages of a panel equation and the options
// page, over the records of one dialog call. The pages keep their texts in
// the call's text block and write them back to the equation when the sheet
// goes, whether it ended with OK, Cancel or a change of method.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/dialogs/estimation_dialog.h"
#include "estimation/dialogs/method_page_fields.h"
#include "gui/dialogs/property_sheet.h"

class QWidget;

namespace tamrix {

namespace eqsheet {
inline constexpr const char* kCaption = "Equation Estimation";
inline constexpr int32_t kMethod = 635;
inline constexpr int32_t kSpecification = 604;
inline constexpr int32_t kSample = 607;
inline constexpr int32_t kInstruments = 605;
inline constexpr int32_t kKClass = 311, kKConstant = 326;
inline constexpr int32_t kQuantile = 6851;
// Distribution radios of the binary, ordered and censored pages.
inline constexpr int32_t kFirstChoice = 602, kSecondChoice = 603, kThirdChoice = 636;
inline constexpr int32_t kActualValue = 640, kIndicator = 641, kTruncated = 1484;
inline constexpr int32_t kLeftPoint = 638, kRightPoint = 639;
// Count estimators in radio order and the fixed variance parameter.
inline constexpr int32_t kPoisson = 654, kNegBinomialMl = 658, kExponential = 655, kNormalNls = 656,
                         kNegBinomialQml = 657;
inline constexpr int32_t kCountParameter = 659, kCountParameterLabel = 669;
// The ARCH page.
inline constexpr int32_t kArchModel = 621, kArchM = 632, kDistribution = 670, kRestriction = 204,
                         kRestrictionLabel = 1001;
inline constexpr int32_t kArchOrder = 624, kGarchOrder = 625, kThresholdOrder = 1026, kAsymmetricOrder = 1033;
inline constexpr int32_t kOrderLabel = 1000, kArchOrderLabel = 1028, kGarchOrderLabel = 1029,
                         kThresholdLabel = 1030, kAsymmetricLabel = 1032;
inline constexpr int32_t kFixPower = 1037, kPower = 1038, kIncludeThreshold = 1040, kIncludeThresholdLabel = 1042;
inline constexpr int32_t kTDegrees = 1035, kGedParameter = 1036, kParameterLabel = 1039;
inline constexpr int32_t kVariance = 620, kVarianceLabel = 1041, kComponentVariance = 633;
inline constexpr int32_t kSearchList = 240;
inline constexpr int32_t kWizard = 6400;
inline constexpr int32_t kFamily = 8101, kLink = 8102, kFamilyParameter = 8103, kFamilyParameterLabel = 8104,
                         kLinkParameter = 8105, kLinkParameterLabel = 8106;
}  // namespace eqsheet

// The specification page base: the method list and the change of method.
class EqSpecPage : public gui::PropertyPage {
 public:
  EqSpecPage(std::string_view templateName, EstimationSheetRecords& records);

  bool exchangeData(bool save) override;
  void onMethodSelected();
  [[nodiscard]] int32_t selectedRow() const { return selected_; }

 protected:
  EstimationSheetRecords& records_;

 private:
  std::vector<EstimationMethodRow> rows_;
  int32_t selected_ = 0;
};

// The plain specification page: the specification (604) and sample (607)
// texts through the text block.
class LSEstDialog : public EqSpecPage {
 public:
  LSEstDialog(std::string_view templateName, EstimationSheetRecords& records);
  ~LSEstDialog() override;
  bool exchangeData(bool save) override;
};

// The panel GMM page: the plain page with the button that runs the dynamic
// panel wizard over the sheet's panel option set and text block.
class LSEstDialogWithWizard final : public LSEstDialog {
 public:
  explicit LSEstDialogWithWizard(EstimationSheetRecords& records);
  // Runs the wizard; after Finish every page of the sheet shows what it wrote.
  int32_t runWizard();

 protected:
  void onCommand(int32_t id) override;
};

// The least-squares page of an ordinary equation: the plain page, whose
// specification the least-squares option record also holds.
class LsEstDialog : public LSEstDialog {
 public:
  LsEstDialog(std::string_view templateName, EstimationSheetRecords& records, LsTransfer& transfer);
  bool exchangeData(bool save) override;

 protected:
  LsTransfer& transfer_;
};

// The instrumental-variable pages (TSLS, GMM, LIML): the instrument list
// (605); LIML adds the K-class text and the constant flag.
class TslsEstDialog : public LsEstDialog {
 public:
  TslsEstDialog(std::string_view templateName, EstimationSheetRecords& records, LsTransfer& transfer);
  ~TslsEstDialog() override;
  bool exchangeData(bool save) override;
};

class GmmEstDialog final : public TslsEstDialog {
 public:
  explicit GmmEstDialog(EstimationSheetRecords& records);
  bool exchangeData(bool save) override;
};

class LimlEstDialog final : public TslsEstDialog {
 public:
  explicit LimlEstDialog(EstimationSheetRecords& records);
  bool exchangeData(bool save) override;

 private:
  int32_t constant_ = 1;
};

// Binary and ordered choice, and the censored page built on them: the
// distribution radios and, censored, the censoring points and flags.
class BinaryEstDialog : public LSEstDialog {
 public:
  BinaryEstDialog(std::string_view templateName, EstimationSheetRecords& records);
  ~BinaryEstDialog() override;
  bool exchangeData(bool save) override;

 protected:
  ChoiceFields fields_;
  bool censored_ = false;
};

class TobitEstDialog final : public BinaryEstDialog {
 public:
  explicit TobitEstDialog(EstimationSheetRecords& records);
};

class CountEstDialog final : public LSEstDialog {
 public:
  explicit CountEstDialog(EstimationSheetRecords& records);
  ~CountEstDialog() override;
  bool exchangeData(bool save) override;
  void onEstimatorClicked();

 private:
  CountFields fields_;
};

// ARCH: the model, ARCH-M, distribution and restriction lists with the
// orders, the power, the fixed parameters and the variance regressors.
class ArchEstDialog final : public LSEstDialog {
 public:
  explicit ArchEstDialog(EstimationSheetRecords& records);
  ~ArchEstDialog() override;
  bool exchangeData(bool save) override;
  void onModelChanged();
  void onPowerChecked();
  void onRestrictionChanged();
  void onDistributionChanged();

 private:
  void exchangeFields(bool save, ArchFields& fields);
  ArchFields fields_;
  // The model the controls were last laid out for (the variance text sits
  // in the component edit for the component model).
  int32_t remembered_ = 0;
};

// Stepwise least squares: the always-included list (604) and the search
// list (240) of the stepwise options, which travel through the working
// option list.
class StepVarsDlgPage final : public LSEstDialog {
 public:
  explicit StepVarsDlgPage(EstimationSheetRecords& records);
  bool exchangeData(bool save) override;
};

// GLM: the family (8101) and link (8102) lists with their parameters over
// the GLM options, which travel through the working option list.
class GlmEstDialog final : public LSEstDialog {
 public:
  explicit GlmEstDialog(EstimationSheetRecords& records);
  bool exchangeData(bool save) override;
  void onFamilyChanged();
  void onLinkChanged();

 private:
  int32_t shownFamily_ = -1;
};

// Quantile regression: the quantile text (6851) of the quantile options,
// which travel through the working option list.
class QregEstDialog final : public LSEstDialog {
 public:
  explicit QregEstDialog(EstimationSheetRecords& records);
  bool exchangeData(bool save) override;
};

// The sheet: a tab sheet that saves the page it leaves and lets the
// options page read the specification typed when it shows.
class EstimationTabSheet final : public gui::TabSheet {
 public:
  EstimationTabSheet(EstimationSheetRecords& records, QWidget* owner);
  ~EstimationTabSheet() override;
  void watchTabs();

 private:
  EstimationSheetRecords& records_;
  QMetaObject::Connection switching_;
};

// The sheet for the equation's method.
std::unique_ptr<gui::TabSheet> makeEstimationSheet(EstimationSheetRecords& records, QWidget* owner);

// Installs the sheet as the runner of the estimation dialog.
void installEstimationSheet();

}  // namespace tamrix
