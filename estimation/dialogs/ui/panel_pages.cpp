/*
 * Moves the panel options between the shared option set and two pages, one for effects, weights
 * and covariance, the other for instruments. On the first page the cross-section choice decides
 * which period effects, GMM weightings and covariance methods are offered, so a change there
 * refills the dependent lists. The weighting and covariance lists can skip codes, so a list entry
 * is turned into a code through the table built at the last fill. Loading fills the controls and
 * then runs the change handlers, which save them back and set what is enabled or visible.
 */
#include "estimation/dialogs/ui/panel_pages.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <algorithm>
#include <string>

#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/ui/page_controls.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "gui/dialogs/dialog_template.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Both the LS and the GMM template use this one table, so the GMM controls exist on either page
// and are only disabled when the method is not GMM.
constexpr ControlTemplate kSpecifyControls[] = {
    {-1, ControlKind::GroupBox, "Effects specification", {7, 4, 150, 52}},
    {-1, ControlKind::Static, "Cr&oss-section:", {13, 18, 55, 8}},
    {panelpage::kCrossEffects, ControlKind::ComboBox, "", {70, 16, 80, 12}},
    {-1, ControlKind::Static, "P&eriod:", {13, 34, 55, 8}},
    {panelpage::kPeriodEffects, ControlKind::ComboBox, "", {70, 32, 80, 12}},
    {panelpage::kLevelPeriods, ControlKind::CheckBox, "&Do not transform period dummies", {13, 46, 140, 10}},
    {panelpage::kWeightsGroup, ControlKind::GroupBox, "Weights", {163, 4, 150, 84}},
    {panelpage::kWeightsLabel, ControlKind::Static, "&GLS Weights:", {169, 18, 50, 8}},
    {panelpage::kWeights, ControlKind::ComboBox, "", {221, 16, 86, 12}},
    {panelpage::kUnbalancedSur, ControlKind::CheckBox, "&Unbalanced SUR approximation", {169, 32, 138, 10}},
    {panelpage::kGmmWeightsLabel, ControlKind::Static, "GMM &Weights:", {169, 48, 50, 8}},
    {panelpage::kGmmWeights, ControlKind::ComboBox, "", {221, 46, 86, 12}},
    {-1, ControlKind::GroupBox, "Coefficient covariance method", {7, 60, 150, 44}},
    {panelpage::kCovariance, ControlKind::ComboBox, "", {13, 72, 138, 12}},
    {panelpage::kNoDfCorrection, ControlKind::CheckBox, "No &d.f. correction", {13, 88, 100, 10}},
};

// The two notes start hidden at the same position; loading the page shows at most one of them.
constexpr ControlTemplate kInstrumentControls[] = {
    {-1, ControlKind::Static, "&Instrument list:", {7, 6, 80, 8}},
    {panelpage::kInstruments, ControlKind::Edit, "", {7, 16, 290, 12}},
    {panelpage::kExpandInstruments,
     ControlKind::CheckBox,
     "&Include lagged regressors for equations with AR terms",
     {7, 34, 290, 10}},
    {panelpage::kTslsNote,
     ControlKind::Static,
     "Level '@lev' and dynamic '@dyn' tags will be ignored (in non-GMM estimation).",
     {7, 50, 290, 16},
     gui::kHidden},
    {panelpage::kLevelNote,
     ControlKind::Static,
     "Level '@lev' and dynamic '@dyn' tags will be ignored since the specification does not involve a first "
     "difference or orthogonal deviation transformation.",
     {7, 50, 290, 24},
     gui::kHidden},
};

constexpr DialogTemplate kLsRecord{panelpage::kLsTemplate, "Panel Options", {320, 110}, "MS Shell Dlg", 8,
                                   kSpecifyControls};
constexpr DialogTemplate kGmmRecord{panelpage::kGmmTemplate, "Panel Options", {320, 110}, "MS Shell Dlg", 8,
                                    kSpecifyControls};
constexpr DialogTemplate kInstrumentRecord{
    panelpage::kInstrumentTemplate, "Instruments", {305, 80}, "MS Shell Dlg", 8, kInstrumentControls};
const gui::DialogTemplateRegistration kPanelLsRegistered{kLsRecord};
const gui::DialogTemplateRegistration kPanelGmmRegistered{kGmmRecord};
const gui::DialogTemplateRegistration kInstrumentRegistered{kInstrumentRecord};

// Fills a combo with the names of the codes and selects the entry of
// `code`, or `fallback` when the list does not hold it; answers the entry.
int32_t fillCodes(const gui::PropertyPage& page, int32_t control, const std::vector<int32_t>& codes,
                  const std::vector<std::string>& names, int32_t code, int32_t fallback) {
  const auto at = std::find(codes.begin(), codes.end(), code);
  // The fallback is a position in the list, not a code, and must be valid for codes because
  // callers index their table with the answer.
  const int32_t entry = at != codes.end() ? static_cast<int32_t>(at - codes.begin()) : fallback;
  std::vector<const char*> texts;
  for (const std::string& n : names) texts.push_back(n.c_str());
  sheetcontrols::fill(page, control, texts, static_cast<int32_t>(texts.size()), entry);
  return entry;
}

}  // namespace

bool specificationHasArTerms(const std::string& specification) {
  if (specification.empty()) return false;
  const ThreadErrorScope aside;
  int32_t isList = 0, isLinear = 0, arma = 0;
  // Bit 0 of arma marks AR terms. It is tested after the call has succeeded, so a specification
  // that does not classify answers false.
  return vstring(specification.c_str()).classifySpecification(&isList, &isLinear, &arma) && (arma & 1) != 0;
}

PanelEqSpecifyPage::PanelEqSpecifyPage(std::string_view templateName, PanelEstTran& transfer)
    : PropertyPage(templateName), transfer_(transfer) {
  (void)kPanelLsRegistered;
  (void)kPanelGmmRegistered;
  (void)kInstrumentRegistered;
  // The handlers are connected before the first load; the fills it makes block the combos'
  // signals, and the load runs the handlers itself once all controls are set.
  sheetcontrols::onSelection(*this, panelpage::kCrossEffects, [this] { onEffectsChanged(); });
  sheetcontrols::onSelection(*this, panelpage::kPeriodEffects, [this] { onEffectsChanged(); });
  sheetcontrols::onSelection(*this, panelpage::kWeights, [this] { onWeightsChanged(); });
  sheetcontrols::onSelection(*this, panelpage::kCovariance, [this] { onCovarianceChanged(); });
  sheetcontrols::onSelection(*this, panelpage::kGmmWeights, [this] { onGmmWeightsChanged(); });
  (void)exchangeData(false);
}

bool PanelEqSpecifyPage::isGmm() const { return transfer_.methodKind == tscx::kGmm; }

// Reads the option set, not the combo, so a new cross-section choice must be stored before
// anything that depends on this is called.
int32_t PanelEqSpecifyPage::transformKind() const {
  if (transfer_.crossSectionEffects == tscx::kFirstDifferences) return 1;
  if (transfer_.crossSectionEffects == tscx::kOrthogonalDeviations) return 2;
  return 0;
}

// The effect code is also the list entry. A transformation left over from GMM is replaced before
// the fill, which would otherwise clamp it to the last of the three entries while the option set
// kept the old code.
void PanelEqSpecifyPage::fillCrossSection() {
  const auto& effects = TsCxEqTran::effectsNames();
  // Only GMM transforms the cross-section away.
  if (!isGmm() && transfer_.crossSectionEffects >= tscx::kFirstDifferences) transfer_.crossSectionEffects = tscx::kFixed;
  sheetcontrols::fill(*this, panelpage::kCrossEffects, effects, isGmm() ? 5 : 3,
                      transfer_.crossSectionEffects);
}

void PanelEqSpecifyPage::fillPeriod() {
  const bool transform = transformKind() != 0;
  // The list loses its third entry under a transformation, so a stored random effect is reset
  // first to keep the option set and the selection in step.
  if (transform && transfer_.periodEffects == tscx::kRandom) transfer_.periodEffects = tscx::kNoEffects;
  sheetcontrols::fill(*this, panelpage::kPeriodEffects, TsCxEqTran::effectsNames(), transform ? 2 : 3,
                      transfer_.periodEffects);
  sheetcontrols::enableItems(*this, {panelpage::kLevelPeriods},
                             transform && transfer_.periodEffects == tscx::kFixed);
}

// Rebuilds the list and its code table together. First differences offer codes 0, 8, 2, 3, 5, 6, 7
// and orthogonal deviations the same without 8, so code 5 is entry 4 in the first, entry 3 in the
// second and entry 5 in the untransformed list.
void PanelEqSpecifyPage::fillGmmWeights() {
  const auto& all = TsCxEqTran::gmmWeightingNames();
  const int32_t transform = transformKind();
  gmmCodes_.clear();
  std::vector<std::string> names;
  int32_t fallback = 0;
  if (transform != 0) {
    for (const int32_t code : {0, 8, 2, 3, 5, 6, 7}) {
      if (code == 8 && transform == 2) continue;
      gmmCodes_.push_back(code);
      names.emplace_back(code == 2 ? std::string_view("White period (AB n-step)") : all[static_cast<size_t>(code)]);
    }
    // Entry 1 is code 8 under first differences: a stored code 4, which that list lacks, becomes
    // 8. Under orthogonal deviations a stored 8 falls back to entry 0, code 0.
    fallback = transform == 1 ? 1 : 0;
  } else {
    if (transfer_.gmmWeighting > 7) transfer_.gmmWeighting = 0;
    for (int32_t code = 0; code <= 7; ++code) {
      gmmCodes_.push_back(code);
      names.emplace_back(all[static_cast<size_t>(code)]);
    }
  }
  const int32_t entry =
      fillCodes(*this, panelpage::kGmmWeights, gmmCodes_, names, transfer_.gmmWeighting, fallback);
  // Written back so that the option set never keeps a code the list does not offer.
  transfer_.gmmWeighting = gmmCodes_[static_cast<size_t>(entry)];
}

void PanelEqSpecifyPage::fillCovariance() {
  const auto& all = TsCxEqTran::coefCovarianceNames();
  covarianceCodes_.clear();
  std::vector<std::string> names;
  // A transformation drops codes 1 and 4, so code 5 moves from entry 5 to entry 3; a stored code
  // that was dropped becomes code 0.
  const std::vector<int32_t> transformed = {0, 2, 3, 5, 6, 7};
  for (int32_t code = 0; code <= 7; ++code) {
    if (transformKind() != 0 && std::find(transformed.begin(), transformed.end(), code) == transformed.end())
      continue;
    covarianceCodes_.push_back(code);
    names.emplace_back(all[static_cast<size_t>(code)]);
  }
  const int32_t entry =
      fillCodes(*this, panelpage::kCovariance, covarianceCodes_, names, transfer_.coefCovariance, 0);
  transfer_.coefCovariance = covarianceCodes_[static_cast<size_t>(entry)];
}

// Translates the selected entries through the current tables, so it must run before a refill
// replaces them. An entry beyond its table, as when the table is still empty, leaves the stored
// code alone.
void PanelEqSpecifyPage::storeCodes() {
  const int32_t gmm = sheetcontrols::selectionOf(*this, panelpage::kGmmWeights);
  if (gmm < static_cast<int32_t>(gmmCodes_.size())) transfer_.gmmWeighting = gmmCodes_[static_cast<size_t>(gmm)];
  const int32_t cov = sheetcontrols::selectionOf(*this, panelpage::kCovariance);
  if (cov < static_cast<int32_t>(covarianceCodes_.size()))
    transfer_.coefCovariance = covarianceCodes_[static_cast<size_t>(cov)];
}

void PanelEqSpecifyPage::onEffectsChanged() {
  if (filling_) return;
  // Kept before the save below overwrites it. Only a real move to first differences changes
  // weighting 0 to 8; loading a page already stored with first differences and weighting 0 leaves
  // it at 0.
  const int32_t before = transfer_.crossSectionEffects;
  storeCodes();
  (void)exchangeData(true);
  transfer_.crossSectionEffects = sheetcontrols::selectionOf(*this, panelpage::kCrossEffects);
  transfer_.periodEffects = sheetcontrols::selectionOf(*this, panelpage::kPeriodEffects);
  // Differencing starts from the one-step Arellano-Bond weights.
  if (transfer_.crossSectionEffects == tscx::kFirstDifferences && before != tscx::kFirstDifferences &&
      transfer_.gmmWeighting == 0)
    transfer_.gmmWeighting = 8;
  // While this is set the selection handlers return at once, so none saves from lists that are
  // only partly rebuilt. The fills come after the new effects are stored because their contents
  // depend on them.
  filling_ = true;
  fillPeriod();
  fillGmmWeights();
  fillCovariance();
  filling_ = false;
  // Random effects exclude GLS weights.
  const bool random = transfer_.crossSectionEffects == tscx::kRandom || transfer_.periodEffects == tscx::kRandom;
  sheetcontrols::enableItems(*this, {panelpage::kWeightsGroup}, !random);
  // A transformation disables the GLS list but not the group box, which also frames the GMM
  // weights.
  sheetcontrols::enableItems(*this, {panelpage::kWeightsLabel, panelpage::kWeights},
                             !random && transformKind() == 0);
  sheetcontrols::enableItems(*this, {panelpage::kGmmWeightsLabel, panelpage::kGmmWeights}, isGmm());
}

void PanelEqSpecifyPage::onWeightsChanged() {
  if (filling_) return;
  (void)exchangeData(true);
  // The variant is derived from the option set, so the new weights are stored before it is asked
  // for.
  transfer_.weights = sheetcontrols::selectionOf(*this, panelpage::kWeights);
  const int32_t variant = transfer_.eglsVariant();
  sheetcontrols::showItems(*this, {panelpage::kUnbalancedSur}, variant == 2 || variant == 4);
}

void PanelEqSpecifyPage::onCovarianceChanged() {
  if (filling_) return;
  (void)exchangeData(true);
  storeCodes();
  // Tests the code rather than the list entry; the check box has no use with covariance code 0.
  sheetcontrols::enableItems(*this, {panelpage::kNoDfCorrection}, transfer_.coefCovariance != 0);
}

void PanelEqSpecifyPage::onGmmWeightsChanged() {
  if (filling_) return;
  (void)exchangeData(true);
  storeCodes();
}

// Loading can change the option set as well, since the fills replace choices the current method or
// transformation does not allow. Saving calls no handler, so the handlers can save through this
// method without recursing further.
bool PanelEqSpecifyPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  if (!save) {
    filling_ = true;
    // The cross-section comes first because it may correct the stored effect, from which the
    // period, GMM and covariance lists are then built.
    fillCrossSection();
    fillPeriod();
    sheetcontrols::fill(*this, panelpage::kWeights, TsCxEqTran::weightsNames(),
                        static_cast<int32_t>(TsCxEqTran::weightsNames().size()), transfer_.weights);
    fillGmmWeights();
    fillCovariance();
  } else {
    transfer_.crossSectionEffects = sheetcontrols::selectionOf(*this, panelpage::kCrossEffects);
    transfer_.periodEffects = sheetcontrols::selectionOf(*this, panelpage::kPeriodEffects);
    transfer_.weights = sheetcontrols::selectionOf(*this, panelpage::kWeights);
    storeCodes();
  }
  c.exchangeCheck(save, panelpage::kLevelPeriods, transfer_.levelPer);
  c.exchangeCheck(save, panelpage::kUnbalancedSur, transfer_.unbalancedSur);
  c.exchangeCheck(save, panelpage::kNoDfCorrection, transfer_.noDfCorrection);
  if (!save) {
    // The handlers return early while the flag is set, so it is cleared first. They also save the
    // whole page, so the check boxes must already be loaded or their stored values would be
    // overwritten.
    filling_ = false;
    onEffectsChanged();
    onCovarianceChanged();
    onWeightsChanged();
  }
  return true;
}

PanelInstSpecifyPage::PanelInstSpecifyPage(PanelEstTran& transfer, EstimationDialogText& text)
    : PropertyPage(panelpage::kInstrumentTemplate), transfer_(transfer), text_(text) {}

// The list is edited in a local copy and reaches the text block only through setInstruments. The
// check box is stored before that, so it keeps its new value even when the list is refused.
bool PanelInstSpecifyPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  std::string instruments = text_.instruments();
  c.exchangeLimitedText(save, panelpage::kInstruments, instruments, EstimationDialogText::kSpecificationSize);
  c.exchangeCheck(save, panelpage::kExpandInstruments, transfer_.expandArInstruments);
  if (save) {
    if (!text_.setInstruments(instruments)) {
      // Too long for the block: the sheet stays open with what was typed.
      showThreadError();
      return false;
    }
    return true;
  }
  // The notes and the check box state are worked out on loading only, so a changed method,
  // transformation or specification shows here after the next load.
  const bool gmm = transfer_.methodKind == tscx::kGmm;
  sheetcontrols::showItems(*this, {panelpage::kTslsNote}, transfer_.methodKind == tscx::kTsls);
  sheetcontrols::showItems(*this, {panelpage::kLevelNote}, gmm && transfer_.transformCode() == 0);
  sheetcontrols::enableItems(*this, {panelpage::kExpandInstruments},
                             specificationHasArTerms(text_.specification()));
  return true;
}

}  // namespace tamrix
