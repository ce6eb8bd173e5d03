/*
 * Builds the property sheet that edits a pool's estimation settings, with the page layouts kept
 * here as static templates. The pages share one PoolEqTran by reference: exchangeData moves text,
 * check boxes and list positions between the controls and that object, while the selection
 * handlers write to it at once. Which pages a sheet has is settled when it is built, so a change
 * of method saves the page and ends the dialog with kMethodChanged. A caller that then builds a
 * new sheet over the same options gets the typed specification back.
 */
#include "estimation/pool/ui/pool_estimation_sheet.h"

#include <QComboBox>
#include <algorithm>

#include "estimation/dialogs/ui/page_controls.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/tscx/ui/tscx_options_page.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_window.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The four numbers are left, top, width and height: the right-hand boxes start at 153 and are 145
// wide, so they end at 298, inside the 305 of kSpecifyRecord. Controls with id -1 are not looked
// up by the page code; the ones it fills, reads, disables or hides need their poolsheet id.
constexpr ControlTemplate kPoolSpecifyControls[] = {
    {-1, ControlKind::GroupBox, "&Dependent variable", {7, 4, 140, 28}},
    {poolsheet::kDependent, ControlKind::Edit, "", {13, 15, 128, 12}},
    {-1, ControlKind::GroupBox, "Estimation method", {153, 4, 145, 84}},
    {-1, ControlKind::Static, "Fixed and Random Effects", {159, 14, 130, 8}},
    {poolsheet::kCrossLabel, ControlKind::Static, "Cr&oss-section:", {159, 26, 55, 8}},
    {poolsheet::kCrossEffects, ControlKind::ComboBox, "", {216, 24, 76, 12}},
    {poolsheet::kPeriodLabel, ControlKind::Static, "P&eriod:", {159, 40, 55, 8}},
    {poolsheet::kPeriodEffects, ControlKind::ComboBox, "", {216, 38, 76, 12}},
    {poolsheet::kWeightsLabel, ControlKind::Static, "&Weights:", {159, 56, 55, 8}},
    {poolsheet::kWeights, ControlKind::ComboBox, "", {216, 54, 76, 12}},
    {poolsheet::kUnbalancedSur, ControlKind::CheckBox, "&Unbalanced SUR approximation", {159, 72, 133, 10}},
    {-1, ControlKind::GroupBox, "Regressors and AR() terms", {7, 36, 140, 108}},
    {-1, ControlKind::Static, "&Common coefficients:", {13, 46, 128, 8}},
    {poolsheet::kCommon, ControlKind::Edit, "", {13, 56, 128, 20}},
    {-1, ControlKind::Static, "C&ross-section specific coefficients:", {13, 80, 128, 8}},
    {poolsheet::kCrossSection, ControlKind::Edit, "", {13, 90, 128, 20}},
    {-1, ControlKind::Static, "&Period specific coefficients:", {13, 114, 128, 8}},
    {poolsheet::kPeriod, ControlKind::Edit, "", {13, 124, 128, 16}},
    {-1, ControlKind::GroupBox, "Estimation settings", {153, 92, 145, 96}},
    {-1, ControlKind::Static, "&Method:", {159, 104, 40, 8}},
    {poolsheet::kMethod, ControlKind::ComboBox, "", {159, 114, 133, 12}},
    {-1, ControlKind::Static, "&Sample:", {159, 130, 40, 8}},
    {poolsheet::kSample, ControlKind::Edit, "", {159, 140, 133, 24}},
    {poolsheet::kBalance, ControlKind::CheckBox, "&Balance Sample", {159, 170, 100, 10}},
};

// kCommon, kCrossSection and kPeriod are the same ids as on the specification page. They do not
// clash, because each page exchanges through its own controls(), and here they are bound to the
// instrument lists.
constexpr ControlTemplate kPoolInstrumentControls[] = {
    {-1, ControlKind::GroupBox, "Instrument list", {7, 4, 290, 150}},
    {-1, ControlKind::Static, "&Common:", {13, 16, 120, 8}},
    {poolsheet::kCommon, ControlKind::Edit, "", {13, 26, 278, 24}},
    {-1, ControlKind::Static, "C&ross-section specific:", {13, 56, 120, 8}},
    {poolsheet::kCrossSection, ControlKind::Edit, "", {13, 66, 278, 24}},
    {-1, ControlKind::Static, "&Period specific:", {13, 96, 120, 8}},
    {poolsheet::kPeriod, ControlKind::Edit, "", {13, 106, 278, 24}},
    {poolsheet::kExpandInstruments,
     ControlKind::CheckBox,
     "&Include lagged regressors for equations with AR terms",
     {13, 136, 278, 10}},
};

constexpr DialogTemplate kSpecifyRecord{
    poolsheet::kSpecifyTemplate, "Specification", {305, 193}, "MS Shell Dlg", 8, kPoolSpecifyControls};
constexpr DialogTemplate kPoolInstrumentRecord{
    poolsheet::kInstrumentTemplate, "Instruments", {305, 166}, "MS Shell Dlg", 8, kPoolInstrumentControls};
// These objects register the layouts during static initialisation, since a page passes its base
// class just the template's name.
const gui::DialogTemplateRegistration kSpecifyRegistered{kSpecifyRecord};
const gui::DialogTemplateRegistration kPoolInstrumentRegistered{kPoolInstrumentRecord};

// The position in this list is the methodKind value: the constructor hands methodKind to fill, and
// onMethodSelected stores the selected position back. Reordering the names would change which
// method an option set means.
constexpr const char* kPoolMethodNames[] = {"LS  -  Least Squares (and AR)",
                                            "TSLS  -  Two-Stage Least Squares (and AR)"};
constexpr int32_t kSpecChars = 4096;
constexpr int32_t kDependentChars = 512;
constexpr int32_t kSampleChars = 1024;

}  // namespace

PoolEqSpecifyPage::PoolEqSpecifyPage(PoolEqTran& options)
    : PropertyPage(poolsheet::kSpecifyTemplate), options_(options) {
  (void)kSpecifyRegistered;
  (void)kPoolInstrumentRegistered;
  // The lists are filled before their signals are connected. In the reverse order, filling the
  // first list could fire onEffectsSelected, which reads both effects lists and the weights list
  // and would store selections from lists still empty.
  const auto& effects = TsCxEqTran::effectsNames();
  // At most the first three effect names are offered; the minimum keeps the count inside a shorter
  // list.
  const auto effectCount = static_cast<int32_t>(std::min<size_t>(3, effects.size()));
  sheetcontrols::fill(*this, poolsheet::kCrossEffects, effects, effectCount, options_.crossSectionEffects);
  sheetcontrols::fill(*this, poolsheet::kPeriodEffects, effects, effectCount, options_.periodEffects);
  const auto& weights = TsCxEqTran::weightsNames();
  sheetcontrols::fill(*this, poolsheet::kWeights, weights, static_cast<int32_t>(weights.size()),
                      options_.weights);
  sheetcontrols::fill(*this, poolsheet::kMethod, kPoolMethodNames, 2, options_.methodKind);
  for (const int32_t id : {poolsheet::kCrossEffects, poolsheet::kPeriodEffects}) {
    if (QComboBox* c = gui::comboOf(*this, id))
      QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { onEffectsSelected(); });
  }
  if (QComboBox* c = gui::comboOf(*this, poolsheet::kWeights))
    QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { onWeightsSelected(); });
  if (QComboBox* c = gui::comboOf(*this, poolsheet::kMethod))
    QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { onMethodSelected(); });
}

// With save set, values go from the controls into the options, otherwise the other way. The method
// list is not exchanged here, because onMethodSelected has to compare it with the old methodKind
// to notice a change.
bool PoolEqSpecifyPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeLimitedText(save, poolsheet::kDependent, options_.dependentVariables, kDependentChars);
  c.exchangeLimitedText(save, poolsheet::kCommon, options_.commonRegressors, kSpecChars);
  c.exchangeLimitedText(save, poolsheet::kCrossSection, options_.crossSectionRegressors, kSpecChars);
  c.exchangeLimitedText(save, poolsheet::kPeriod, options_.periodRegressors, kSpecChars);
  c.exchangeLimitedText(save, poolsheet::kSample, options_.sampleText, kSampleChars);
  c.exchangeCheck(save, poolsheet::kBalance, options_.balanceSample);
  c.exchangeCheck(save, poolsheet::kUnbalancedSur, options_.unbalancedSur);
  c.exchangeListIndex(save, poolsheet::kCrossEffects, options_.crossSectionEffects);
  c.exchangeListIndex(save, poolsheet::kPeriodEffects, options_.periodEffects);
  c.exchangeListIndex(save, poolsheet::kWeights, options_.weights);
  // Once the stored values are in the controls, the enabled state of the weights and the
  // visibility of the SUR box must be brought in line with them.
  if (!save) {
    onEffectsSelected();
    onWeightsSelected();
  }
  return true;
}

void PoolEqSpecifyPage::onEffectsSelected() {
  options_.crossSectionEffects = sheetcontrols::selectionOf(*this, poolsheet::kCrossEffects);
  options_.periodEffects = sheetcontrols::selectionOf(*this, poolsheet::kPeriodEffects);
  // Random effects exclude GLS weights.
  const bool random = options_.crossSectionEffects == tscx::kRandom || options_.periodEffects == tscx::kRandom;
  // Disabling leaves the selection alone: options_.weights still takes the row shown in the greyed
  // list.
  for (const int32_t id : {poolsheet::kWeightsLabel, poolsheet::kWeights})
    if (QWidget* w = item(id)) w->setEnabled(!random);
  // Comes last because eglsVariant() is asked of the option set, which by now holds both new
  // effects.
  onWeightsSelected();
}

void PoolEqSpecifyPage::onWeightsSelected() {
  options_.weights = sheetcontrols::selectionOf(*this, poolsheet::kWeights);
  const int32_t variant = options_.eglsVariant();
  // Hiding the box does not clear it, and exchangeData still carries its state over.
  if (QWidget* w = item(poolsheet::kUnbalancedSur)) w->setVisible(variant == 2 || variant == 4);
}

void PoolEqSpecifyPage::onMethodSelected() {
  const int32_t chosen = sheetcontrols::selectionOf(*this, poolsheet::kMethod);
  // Selecting the method already in force must not close the sheet.
  if (chosen == options_.methodKind) return;
  (void)exchangeData(true);
  // The page was saved first because the dialog is about to end. methodKind has to be set before
  // the sheet is rebuilt, since makePoolEstimationSheet chooses the pages from it.
  options_.methodKind = chosen;
  if (auto* sheet = dynamic_cast<gui::ModalWindow*>(window())) sheet->endDialog(poolsheet::kMethodChanged);
}

PoolEqInstrumentPage::PoolEqInstrumentPage(PoolEqTran& options)
    : PropertyPage(poolsheet::kInstrumentTemplate), options_(options) {}

bool PoolEqInstrumentPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeLimitedText(save, poolsheet::kCommon, options_.commonInstruments, kSpecChars);
  c.exchangeLimitedText(save, poolsheet::kCrossSection, options_.crossSectionInstruments, kSpecChars);
  c.exchangeLimitedText(save, poolsheet::kPeriod, options_.periodInstruments, kSpecChars);
  c.exchangeCheck(save, poolsheet::kExpandInstruments, options_.expandArInstruments);
  return true;
}

// The pages keep references to options, so it must outlive the returned sheet.
std::unique_ptr<gui::TabSheet> makePoolEstimationSheet(PoolEqTran& options, QWidget* owner) {
  auto sheet = std::make_unique<gui::TabSheet>(poolsheet::kCaption, owner);
  sheet->addPage(std::make_unique<PoolEqSpecifyPage>(options));
  if (options.methodKind != tscx::kLeastSquares) sheet->addPage(std::make_unique<PoolEqInstrumentPage>(options));
  sheet->addPage(std::make_unique<TsCxEqOptionsPage>(tscxpage::kPoolTemplate, options));
  return sheet;
}

}  // namespace tamrix
