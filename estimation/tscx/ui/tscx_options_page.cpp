/*
 * Shows and edits the estimation options of a panel or a pool through one page class and two
 * templates built from a shared control list. Loading fills the controls from options_ and then
 * calls activate, which picks the list rows and enables what the current method uses; saving reads
 * the controls back. Selecting a covariance or clicking an iteration button writes to options_ at
 * once, because the enabling that follows is decided from the options and not from the widgets.
 */
#include "estimation/tscx/ui/tscx_options_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "estimation/dialogs/tscx_eq_tran.h"
#include "estimation/dialogs/ui/page_controls.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Used both in the template and in the constructor's disable list, which must name the same
// control.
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
  // The panel passes covX 400, which reaches 300 and so hides the covariance group, and derivX 7,
  // which leaves the derivatives flags at 0. The pool passes the two values the other way round.
  const uint32_t covOut = covX >= kOutsideX ? gui::kHidden | gui::kDisabled : 0;
  // The array size must follow the list: an extra entry does not compile, and a missing one leaves
  // a value-initialized control at the end.
  return {{
      {tscxpage::kDerivativesGroup, ControlKind::GroupBox, "Derivatives", {derivX, 120, 140, 40}, derivOut},
      {tscxpage::kDerivativesLabel,
       ControlKind::Static,
       "Select method to favor:",
       {derivX + 6, 130, 90, 8},
       derivOut},
      {tscxpage::kAccuracy,
       ControlKind::RadioButton,
       "&Accuracy",
       {derivX + 6, 140, 50, 10},
       gui::kGroupStart | derivOut},
      {tscxpage::kSpeed, ControlKind::RadioButton, speed, {derivX + 60, 140, 50, 10}, derivOut},
      {tscxpage::kNumericOnly,
       ControlKind::CheckBox,
       "Use &numeric only",
       {derivX + 6, 150, 90, 10},
       derivOut},
      {tscxpage::kWeightingGroup, ControlKind::GroupBox, "Weighting options", {7, 4, 140, 46}},
      {tscxpage::kComponentLabel, ControlKind::Static, "Random &effects method:", {13, 14, 90, 8}},
      {tscxpage::kComponentMethod, ControlKind::ComboBox, "", {13, 23, 128, 12}},
      {tscxpage::kKeepWeights, ControlKind::CheckBox, keep, {13, 37, 134, 10}},
      {tscxpage::kCoefNameGroup, ControlKind::GroupBox, "&Coefficient name", {7, 54, 140, 28}},
      {tscxpage::kCoefName, ControlKind::Edit, "", {13, 65, 60, 12}},
      {tscxpage::kIterationGroup, ControlKind::GroupBox, "Iteration control", {153, 4, 140, 150}},
      {tscxpage::kMaxIterationsLabel, ControlKind::Static, "Max &Iterations:", {159, 16, 60, 8}},
      {tscxpage::kMaxIterations, ControlKind::Edit, "", {225, 14, 60, 12}},
      {tscxpage::kConvergenceLabel, ControlKind::Static, "Con&vergence:", {159, 32, 60, 8}},
      {tscxpage::kConvergence, ControlKind::Edit, "", {225, 30, 60, 12}},
      {tscxpage::kStartLabel, ControlKind::Static, "AR starting coefficient values:", {159, 48, 120, 8}},
      {tscxpage::kStartValues, ControlKind::ComboBox, "", {159, 58, 126, 12}},
      {tscxpage::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {159, 74, 100, 10}},
      {tscxpage::kIterateLabel, ControlKind::Static, "Iterate weights and coefs", {159, 88, 120, 8}},
      {tscxpage::kSimultaneous,
       ControlKind::RadioButton,
       "&Simultaneous updating",
       {165, 98, 120, 10},
       gui::kGroupStart},
      {tscxpage::kSequential, ControlKind::RadioButton, "Se&quential updating", {165, 108, 120, 10}},
      {tscxpage::kOnceLabel, ControlKind::Static, "Update weights once, then...", {159, 120, 120, 8}},
      {tscxpage::kIterateCoefs,
       ControlKind::RadioButton,
       "I&terate coefs to convergence",
       {165, 130, 120, 10}},
      {tscxpage::kUpdateOnce, ControlKind::RadioButton, "&Update coefs once", {165, 140, 120, 10}},
      {kCovarianceGroup, ControlKind::GroupBox, "C&oef covariance method", {covX, 86, 140, 40}, covOut},
      {tscxpage::kCovariance, ControlKind::ComboBox, "", {covX + 6, 97, 128, 12}, covOut},
      {tscxpage::kNoDfCorrection, ControlKind::CheckBox, noDf, {covX + 6, 112, 100, 10}, covOut},
  }};
}

// The last two arguments place the derivatives and the covariance group: 7 lines up with the left
// column, 400 lies beyond the right edge of both templates.
constexpr auto kPanelControls =
    optionControls("S&peed", "Always keep GLS and IV/GMM &weights", "No d.&f. correction", 7, 400);
constexpr auto kPoolControls = optionControls("Spee&d", "Always keep GLS and IV &weights", "No &d.f. correction", 400, 7);

// The widest visible group ends at 153 + 140 = 293, inside both the 305 of this template and the
// 298 of the pool's, while a group moved to 400 falls outside either.
constexpr DialogTemplate kPanelTemplateRecord{tscxpage::kPanelTemplate, "Options", {305, 168},
                                              "MS Shell Dlg",           8,         kPanelControls};
constexpr DialogTemplate kPoolTemplateRecord{tscxpage::kPoolTemplate, "Options", {298, 166},
                                             "MS Shell Dlg",          8,         kPoolControls};
const gui::DialogTemplateRegistration kPanelRegistered{kPanelTemplateRecord};
const gui::DialogTemplateRegistration kPoolRegistered{kPoolTemplateRecord};

// The row number is stored as componentMethod, so the order must match the first three names of
// TsCxEqSettings::componentMethodName. A longer list also needs a wider clamp in activate.
constexpr const char* kComponentNames[] = {"Swamy-Arora", "Wallace-Hussain", "Wansbeek-Kapteyn"};
constexpr size_t kCoefNameChars = 32;
constexpr size_t kLimitChars = 16;

}  // namespace

// Fills the lists, connects the handlers and disables the group that the chosen template hides. No
// option values are loaded here; that happens in exchangeData with save false.
TsCxEqOptionsPage::TsCxEqOptionsPage(std::string_view templateName, TsCxEqTran& options)
    : PropertyPage(templateName), options_(options) {
  (void)kPanelRegistered;
  (void)kPoolRegistered;
  if (QComboBox* c = gui::comboOf(*this, tscxpage::kComponentMethod)) {
    for (const char* name : kComponentNames) c->addItem(name);
  }
  if (QComboBox* c = gui::comboOf(*this, tscxpage::kCovariance)) {
    const auto& names = TsCxEqTran::coefCovarianceNames();
    // The code travels as item data, and readers use currentData rather than the row, so the rows
    // could be reordered without changing what is stored.
    for (size_t i = 0; i < names.size(); ++i)
      c->addItem(ui::qt::toQString(names[i]), static_cast<int>(i));
    // Connected after the rows are added: Qt selects row 0 when the first item enters an empty
    // list and signals the change, which would otherwise overwrite options_.coefCovariance with
    // the first code.
    QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { onCovarianceSelected(); });
  }
  if (QComboBox* c = gui::comboOf(*this, tscxpage::kStartValues)) {
    for (const std::string_view name : TsCxEqTran::startingValueNames()) c->addItem(ui::qt::toQString(name));
  }
  for (const int32_t id :
       {tscxpage::kSimultaneous, tscxpage::kSequential, tscxpage::kIterateCoefs, tscxpage::kUpdateOnce}) {
    // Qt raises clicked for a user's click but not for setChecked, so setting a button's state
    // that way does not run the handler.
    if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(b, &QAbstractButton::clicked, this, [this] { onIterationChoice(); });
  }
  // The group the template keeps out of sight stays disabled.
  pool_ = templateName == tscxpage::kPoolTemplate;
  // Pool pages lose the derivatives group, panel pages the covariance group. onCovarianceSelected
  // later relies on the covariance list being disabled on panel pages.
  if (pool_)
    sheetcontrols::enableItems(*this,
                               {tscxpage::kDerivativesGroup, tscxpage::kDerivativesLabel, tscxpage::kAccuracy,
                                tscxpage::kSpeed, tscxpage::kNumericOnly},
                               false);
  else
    sheetcontrols::enableItems(*this, {kCovarianceGroup, tscxpage::kCovariance, tscxpage::kNoDfCorrection},
                               false);
}

// One list of exchanges serves both directions, with save choosing between reading the controls
// and filling them. The combo boxes are handled apart: read in the save branch, set in activate.
bool TsCxEqOptionsPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeCheck(save, tscxpage::kAccuracy, options_.favourAccuracy);
  c.exchangeCheck(save, tscxpage::kSpeed, options_.favourSpeed);
  c.exchangeCheck(save, tscxpage::kNumericOnly, options_.numericDerivatives);
  c.exchangeCheck(save, tscxpage::kKeepWeights, options_.keepWeights);
  c.exchangeLimitedText(save, tscxpage::kCoefName, options_.coefficientName,
                        static_cast<int32_t>(kCoefNameChars));
  c.exchangeLimitedText(save, tscxpage::kMaxIterations, options_.maxIterationsText,
                        static_cast<int32_t>(kLimitChars));
  c.exchangeLimitedText(save, tscxpage::kConvergence, options_.toleranceText,
                        static_cast<int32_t>(kLimitChars));
  c.exchangeCheck(save, tscxpage::kDisplaySettings, options_.showOptions);
  c.exchangeCheck(save, tscxpage::kSimultaneous, options_.iterSim);
  c.exchangeCheck(save, tscxpage::kSequential, options_.iterSeq);
  c.exchangeCheck(save, tscxpage::kIterateCoefs, options_.iterOneC);
  c.exchangeCheck(save, tscxpage::kUpdateOnce, options_.iterOneB);
  c.exchangeCheck(save, tscxpage::kNoDfCorrection, options_.noDfCorrection);
  if (save) {
    // Leaving the page: the lists' choices, the start fraction of the choice.
    if (const QComboBox* cov = gui::comboOf(*this, tscxpage::kCovariance);
        cov != nullptr && cov->currentIndex() >= 0)
      options_.coefCovariance = cov->currentData().toInt();
    // An empty selection has index -1, which is stored as method 0.
    if (const QComboBox* re = gui::comboOf(*this, tscxpage::kComponentMethod))
      options_.componentMethod = std::max(0, re->currentIndex());
    if (const QComboBox* st = gui::comboOf(*this, tscxpage::kStartValues)) {
      options_.startChoice = std::max(0, st->currentIndex());
      // The fraction is derived from the choice in the same step, so the two cannot disagree after
      // a save.
      options_.startFraction = TsCxEqTran::startFractionOfChoice(options_.startChoice);
    }
    return true;
  }
  // Must come after the exchanges above. activate ends in onIterationChoice, which reads the
  // iteration buttons back into options_; run earlier, it would replace the stored choice with
  // whatever the buttons showed before loading.
  activate();
  return true;
}

// Brings the lists and the enabled state into line with options_. The two handlers are called
// last, since they finish the enabling that depends on the selected covariance and the iteration
// choice.
void TsCxEqOptionsPage::activate() {
  if (QComboBox* c = gui::comboOf(*this, tscxpage::kComponentMethod)) {
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(std::clamp(options_.componentMethod, 0, 2));
  }
  if (QComboBox* c = gui::comboOf(*this, tscxpage::kCovariance)) {
    // Without the blocker, setCurrentIndex would run onCovarianceSelected in the middle of this
    // update; it is called explicitly at the end instead.
    const QSignalBlocker quiet(c);
    // findData returns -1 for a code that is not in the list, and max turns that into the first
    // row. Code 4 selects the row whose data is 4.
    c->setCurrentIndex(std::max(0, c->findData(options_.coefCovariance)));
  }
  if (QComboBox* c = gui::comboOf(*this, tscxpage::kStartValues)) {
    const QSignalBlocker quiet(c);
    // Keeps the row within the six choices 0 to 5.
    c->setCurrentIndex(std::clamp(options_.startChoice, 0, 5));
  }
  const bool derivatives = options_.usesDerivatives();
  // One random dimension is enough to make the component method matter.
  const bool random = options_.crossSectionEffects == tscx::kRandom || options_.periodEffects == tscx::kRandom;
  const bool iterations = options_.needsIterationControls();
  // The coefficient name can be edited only when the method does not use derivatives.
  sheetcontrols::enableItems(*this, {tscxpage::kCoefNameGroup, tscxpage::kCoefName}, !derivatives);
  if (pool_)
    sheetcontrols::enableItems(*this,
                               {tscxpage::kDerivativesGroup, tscxpage::kDerivativesLabel, tscxpage::kAccuracy,
                                tscxpage::kSpeed, tscxpage::kNumericOnly},
                               false);
  sheetcontrols::enableItems(*this, {tscxpage::kComponentLabel, tscxpage::kComponentMethod}, random);
  sheetcontrols::enableItems(*this,
                             {tscxpage::kIterateLabel, tscxpage::kSimultaneous, tscxpage::kSequential,
                              tscxpage::kOnceLabel, tscxpage::kIterateCoefs, tscxpage::kUpdateOnce},
                             iterations);
  // The condition includes random, so the group box is enabled whenever the component list inside
  // it is. Keeping weights also applies to iterated weights and to GMM.
  sheetcontrols::enableItems(*this, {tscxpage::kWeightingGroup, tscxpage::kKeepWeights},
                             random || iterations || options_.methodKind == tscx::kGmm);
  onCovarianceSelected();
  onIterationChoice();
}

// Runs on a user's selection and at the end of activate. The stored code is updated first because
// the check box below depends on it.
void TsCxEqOptionsPage::onCovarianceSelected() {
  if (const QComboBox* c = gui::comboOf(*this, tscxpage::kCovariance); c != nullptr && c->currentIndex() >= 0)
    options_.coefCovariance = c->currentData().toInt();
  // Code 0, the ordinary covariance, turns the check box off and any other code turns it on. When
  // the covariance list itself is disabled, as on a panel page, the check box is left as it is.
  if (QWidget* w = item(tscxpage::kNoDfCorrection); w != nullptr && item(tscxpage::kCovariance)->isEnabled())
    w->setEnabled(options_.coefCovariance != 0);
}

// Reads the four buttons together, because a click that selects one radio button also clears
// another. The flags must be in options_ before the questions below are put to it.
void TsCxEqOptionsPage::onIterationChoice() {
  gui::TemplateControls& c = controls();
  c.exchangeCheck(true, tscxpage::kSimultaneous, options_.iterSim);
  c.exchangeCheck(true, tscxpage::kSequential, options_.iterSeq);
  c.exchangeCheck(true, tscxpage::kIterateCoefs, options_.iterOneC);
  c.exchangeCheck(true, tscxpage::kUpdateOnce, options_.iterOneB);
  const bool starts = options_.usesStartingValues();
  // Any one of the three needs is enough to open the limits. A method with derivatives and no
  // starting values gets the iteration and convergence fields but not the list of starting values.
  const bool limits = starts || options_.usesDerivatives() || options_.needsIterationControls();
  sheetcontrols::enableItems(
      *this,
      {tscxpage::kIterationGroup, tscxpage::kMaxIterations, tscxpage::kConvergence,
       tscxpage::kMaxIterationsLabel, tscxpage::kConvergenceLabel, tscxpage::kDisplaySettings},
      limits);
  // Derivatives rule this list out even where starting values are in use, so with both true the
  // limits are open and the list stays disabled.
  sheetcontrols::enableItems(*this, {tscxpage::kStartLabel, tscxpage::kStartValues},
                             starts && !options_.usesDerivatives());
}

}  // namespace tamrix
