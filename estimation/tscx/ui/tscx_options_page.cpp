#include "estimation/tscx/ui/tscx_options_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "estimation/dialogs/tscx_eq_tran.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using namespace tscxpage;

constexpr int32_t kCovarianceGroup = 966;
// Where a template puts the group it does not show.
constexpr int32_t kOutsideX = 300;

// The two templates differ in a few texts and in which group lies outside
// the visible area (and stays disabled): the covariance on panel pages, the
// derivatives on pool pages.
constexpr std::array<ControlTemplate, 28> optionControls(std::string_view speed, std::string_view keep,
                                                         std::string_view noDf, int32_t derivX, int32_t covX) {
  // The group placed outside is hidden as well as disabled.
  const uint32_t derivOut = derivX >= kOutsideX ? gui::kHidden | gui::kDisabled : 0;
  const uint32_t covOut = covX >= kOutsideX ? gui::kHidden | gui::kDisabled : 0;
  return {{
      {kDerivativesGroup, ControlKind::GroupBox, "Derivatives", {derivX, 120, 140, 40}, derivOut},
      {kDerivativesLabel, ControlKind::Static, "Select method to favor:", {derivX + 6, 130, 90, 8}, derivOut},
      {kAccuracy, ControlKind::RadioButton, "&Accuracy", {derivX + 6, 140, 50, 10}, gui::kGroupStart | derivOut},
      {kSpeed, ControlKind::RadioButton, speed, {derivX + 60, 140, 50, 10}, derivOut},
      {kNumericOnly, ControlKind::CheckBox, "Use &numeric only", {derivX + 6, 150, 90, 10}, derivOut},
      {kWeightingGroup, ControlKind::GroupBox, "Weighting options", {7, 4, 140, 46}},
      {kComponentLabel, ControlKind::Static, "Random &effects method:", {13, 14, 90, 8}},
      {kComponentMethod, ControlKind::ComboBox, "", {13, 23, 128, 12}},
      {kKeepWeights, ControlKind::CheckBox, keep, {13, 37, 134, 10}},
      {kCoefNameGroup, ControlKind::GroupBox, "&Coefficient name", {7, 54, 140, 28}},
      {kCoefName, ControlKind::Edit, "", {13, 65, 60, 12}},
      {kIterationGroup, ControlKind::GroupBox, "Iteration control", {153, 4, 140, 150}},
      {kMaxIterationsLabel, ControlKind::Static, "Max &Iterations:", {159, 16, 60, 8}},
      {kMaxIterations, ControlKind::Edit, "", {225, 14, 60, 12}},
      {kConvergenceLabel, ControlKind::Static, "Con&vergence:", {159, 32, 60, 8}},
      {kConvergence, ControlKind::Edit, "", {225, 30, 60, 12}},
      {kStartLabel, ControlKind::Static, "AR starting coefficient values:", {159, 48, 120, 8}},
      {kStartValues, ControlKind::ComboBox, "", {159, 58, 126, 12}},
      {kDisplaySettings, ControlKind::CheckBox, "&Display settings", {159, 74, 100, 10}},
      {kIterateLabel, ControlKind::Static, "Iterate weights and coefs", {159, 88, 120, 8}},
      {kSimultaneous, ControlKind::RadioButton, "&Simultaneous updating", {165, 98, 120, 10}, gui::kGroupStart},
      {kSequential, ControlKind::RadioButton, "Se&quential updating", {165, 108, 120, 10}},
      {kOnceLabel, ControlKind::Static, "Update weights once, then...", {159, 120, 120, 8}},
      {kIterateCoefs, ControlKind::RadioButton, "I&terate coefs to convergence", {165, 130, 120, 10}},
      {kUpdateOnce, ControlKind::RadioButton, "&Update coefs once", {165, 140, 120, 10}},
      {kCovarianceGroup, ControlKind::GroupBox, "C&oef covariance method", {covX, 86, 140, 40}, covOut},
      {kCovariance, ControlKind::ComboBox, "", {covX + 6, 97, 128, 12}, covOut},
      {kNoDfCorrection, ControlKind::CheckBox, noDf, {covX + 6, 112, 100, 10}, covOut},
  }};
}

constexpr auto kPanelControls =
    optionControls("S&peed", "Always keep GLS and IV/GMM &weights", "No d.&f. correction", 7, 400);
constexpr auto kPoolControls = optionControls("Spee&d", "Always keep GLS and IV &weights", "No &d.f. correction", 400, 7);

constexpr DialogTemplate kPanelTemplateRecord{kPanelTemplate, "Options", {305, 168}, "MS Shell Dlg", 8, kPanelControls};
constexpr DialogTemplate kPoolTemplateRecord{kPoolTemplate, "Options", {298, 166}, "MS Shell Dlg", 8, kPoolControls};
const gui::DialogTemplateRegistration kPanelRegistered{kPanelTemplateRecord};
const gui::DialogTemplateRegistration kPoolRegistered{kPoolTemplateRecord};

constexpr const char* kComponentNames[] = {"Swamy-Arora", "Wallace-Hussain", "Wansbeek-Kapteyn"};
constexpr size_t kCoefNameChars = 32;
constexpr size_t kLimitChars = 16;

QComboBox* comboOf(const gui::PropertyPage& page, int32_t control) {
  return qobject_cast<QComboBox*>(page.item(control));
}

void enable(const gui::PropertyPage& page, std::initializer_list<int32_t> ids, bool on) {
  for (const int32_t id : ids)
    if (QWidget* w = page.item(id)) w->setEnabled(on);
}

}  // namespace

TsCxEqOptionsPage::TsCxEqOptionsPage(std::string_view templateName, TsCxEqTran& options)
    : PropertyPage(templateName), options_(options) {
  (void)kPanelRegistered;
  (void)kPoolRegistered;
  if (QComboBox* c = comboOf(*this, kComponentMethod)) {
    for (const char* name : kComponentNames) c->addItem(name);
  }
  if (QComboBox* c = comboOf(*this, kCovariance)) {
    const auto& names = TsCxEqTran::coefCovarianceNames();
    for (size_t i = 0; i < names.size(); ++i)
      c->addItem(ui::qt::toQString(names[i]), static_cast<int>(i));
    QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { onCovarianceSelected(); });
  }
  if (QComboBox* c = comboOf(*this, kStartValues)) {
    for (const std::string_view name : TsCxEqTran::startingValueNames()) c->addItem(ui::qt::toQString(name));
  }
  for (const int32_t id : {kSimultaneous, kSequential, kIterateCoefs, kUpdateOnce}) {
    if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(b, &QAbstractButton::clicked, this, [this] { onIterationChoice(); });
  }
  // The group the template keeps out of sight stays disabled.
  pool_ = templateName == kPoolTemplate;
  if (pool_) enable(*this, {kDerivativesGroup, kDerivativesLabel, kAccuracy, kSpeed, kNumericOnly}, false);
  else enable(*this, {kCovarianceGroup, kCovariance, kNoDfCorrection}, false);
}

bool TsCxEqOptionsPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeCheck(save, kAccuracy, options_.favourAccuracy);
  c.exchangeCheck(save, kSpeed, options_.favourSpeed);
  c.exchangeCheck(save, kNumericOnly, options_.numericDerivatives);
  c.exchangeCheck(save, kKeepWeights, options_.keepWeights);
  c.exchangeLimitedText(save, kCoefName, options_.coefficientName, static_cast<int32_t>(kCoefNameChars));
  c.exchangeLimitedText(save, kMaxIterations, options_.maxIterationsText, static_cast<int32_t>(kLimitChars));
  c.exchangeLimitedText(save, kConvergence, options_.toleranceText, static_cast<int32_t>(kLimitChars));
  c.exchangeCheck(save, kDisplaySettings, options_.showOptions);
  c.exchangeCheck(save, kSimultaneous, options_.iterSim);
  c.exchangeCheck(save, kSequential, options_.iterSeq);
  c.exchangeCheck(save, kIterateCoefs, options_.iterOneC);
  c.exchangeCheck(save, kUpdateOnce, options_.iterOneB);
  c.exchangeCheck(save, kNoDfCorrection, options_.noDfCorrection);
  if (save) {
    // Leaving the page: the lists' choices, the start fraction of the choice.
    if (const QComboBox* cov = comboOf(*this, kCovariance); cov != nullptr && cov->currentIndex() >= 0)
      options_.coefCovariance = cov->currentData().toInt();
    if (const QComboBox* re = comboOf(*this, kComponentMethod)) options_.componentMethod = std::max(0, re->currentIndex());
    if (const QComboBox* st = comboOf(*this, kStartValues)) {
      options_.startChoice = std::max(0, st->currentIndex());
      options_.startFraction = TsCxEqTran::startFractionOfChoice(options_.startChoice);
    }
    return true;
  }
  activate();
  return true;
}

void TsCxEqOptionsPage::activate() {
  if (QComboBox* c = comboOf(*this, kComponentMethod)) {
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(std::clamp(options_.componentMethod, 0, 2));
  }
  if (QComboBox* c = comboOf(*this, kCovariance)) {
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(std::max(0, c->findData(options_.coefCovariance)));
  }
  if (QComboBox* c = comboOf(*this, kStartValues)) {
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(std::clamp(options_.startChoice, 0, 5));
  }
  const bool derivatives = options_.usesDerivatives();
  const bool random = options_.crossSectionEffects == tscx::kRandom || options_.periodEffects == tscx::kRandom;
  const bool iterations = options_.needsIterationControls();
  enable(*this, {kCoefNameGroup, kCoefName}, !derivatives);
  if (pool_) enable(*this, {kDerivativesGroup, kDerivativesLabel, kAccuracy, kSpeed, kNumericOnly}, false);
  enable(*this, {kComponentLabel, kComponentMethod}, random);
  enable(*this, {kIterateLabel, kSimultaneous, kSequential, kOnceLabel, kIterateCoefs, kUpdateOnce}, iterations);
  enable(*this, {kWeightingGroup, kKeepWeights}, random || iterations || options_.methodKind == tscx::kGmm);
  onCovarianceSelected();
  onIterationChoice();
}

void TsCxEqOptionsPage::onCovarianceSelected() {
  if (const QComboBox* c = comboOf(*this, kCovariance); c != nullptr && c->currentIndex() >= 0)
    options_.coefCovariance = c->currentData().toInt();
  if (QWidget* w = item(kNoDfCorrection); w != nullptr && item(kCovariance)->isEnabled())
    w->setEnabled(options_.coefCovariance != 0);
}

void TsCxEqOptionsPage::onIterationChoice() {
  gui::TemplateControls& c = controls();
  c.exchangeCheck(true, kSimultaneous, options_.iterSim);
  c.exchangeCheck(true, kSequential, options_.iterSeq);
  c.exchangeCheck(true, kIterateCoefs, options_.iterOneC);
  c.exchangeCheck(true, kUpdateOnce, options_.iterOneB);
  const bool starts = options_.usesStartingValues();
  const bool limits = starts || options_.usesDerivatives() || options_.needsIterationControls();
  enable(*this, {kIterationGroup, kMaxIterations, kConvergence, kMaxIterationsLabel, kConvergenceLabel,
                 kDisplaySettings},
         limits);
  enable(*this, {kStartLabel, kStartValues}, starts && !options_.usesDerivatives());
}

}  // namespace tamrix
