/*
 * Runs a modal wizard that gathers a dynamic panel GMM specification into one DpdWizardState
 * shared by all its pages. A page loads its controls from that state when it becomes active and
 * stores them through save() on Back, Next and Finish, so later pages can build on earlier
 * answers: the dependent variable, the period dummies and the transformation decide defaults,
 * texts and visible controls further on. Templates have to be registered before the pages are
 * constructed, because a page names its template in its constructor. The state reaches the
 * transfer and the dialog texts only after Finish, through applyToTransfer.
 */
#include "estimation/dialogs/ui/dpd_wizard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <memory>
#include <string>

#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/ui/page_controls.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "platform/text/ascii_case.h"
#include "runtime/compiled_expression.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kGroupStart;
using gui::kHidden;
using gui::kReadOnly;

// Exclusive bound tested by dpdEditText: a text of 8,191 is kept, while one of 8,192 is dropped
// whole rather than cut.
constexpr int32_t kTextChars = 8192;

constexpr ControlTemplate kFirstControls[] = {
    {dpdwizard::kTitle, ControlKind::Static, "Welcome to the Dynamic Panel Wizard", {100, 8, 200, 20}},
    {-1,
     ControlKind::Static,
     "This wizard helps you specify a dynamic panel model estimated by GMM: a dependent variable with its "
     "lags, "
     "other regressors, a transformation that removes the cross-section effects, and the instruments.",
     {100, 34, 200, 50}},
    {dpdwizard::kUndatedWarning,
     ControlKind::Static,
     "Warning: you are about to specify a dynamic model for an undated panel.",
     {100, 90, 200, 20},
     kHidden},
};
// The message line starts empty and hidden; a dependent variable that fails to compile fills and
// shows it. The lag list gets its rows from the page's constructor.
constexpr ControlTemplate kYSpecControls[] = {
    {-1, ControlKind::Static, "&Dependent variable:", {7, 8, 80, 8}},
    {dpdwizard::kDependent, ControlKind::Edit, "", {7, 18, 200, 12}},
    {-1,
     ControlKind::Static,
     "Number of &lags of the dependent variable to include as regressors:",
     {7, 38, 230, 8}},
    {dpdwizard::kLags, ControlKind::ComboBox, "", {7, 48, 40, 12}},
    {dpdwizard::kDependentMessage, ControlKind::Static, "", {7, 68, 290, 16}, kHidden},
};
constexpr ControlTemplate kRegrsControls[] = {
    {-1, ControlKind::Static, "&Other regressors:", {7, 8, 80, 8}},
    {dpdwizard::kRegressors, ControlKind::Edit, "", {7, 18, 290, 12}},
    {dpdwizard::kPeriodDummies, ControlKind::CheckBox, "Include &period dummy variables", {7, 38, 200, 10}},
};
// kGroupStart opens the radio group, so checking one transformation clears the other. The question
// and its check box apply to period dummies only, and the page hides both when there are none.
constexpr ControlTemplate kTransControls[] = {
    {dpdwizard::kDifferences, ControlKind::RadioButton, "&Differences", {7, 8, 120, 10}, kGroupStart},
    {dpdwizard::kOrthogonal, ControlKind::RadioButton, "&Orthogonal deviations", {7, 22, 120, 10}},
    {dpdwizard::kKeepQuestion,
     ControlKind::Static,
     "Should the period dummies be transformed?",
     {7, 42, 200, 8}},
    {dpdwizard::kKeepPeriodDummies,
     ControlKind::CheckBox,
     "Do not &transform period dummy variables",
     {7, 54, 200, 10}},
};
constexpr ControlTemplate kIvGmmControls[] = {
    {dpdwizard::kGmmSpecification, ControlKind::Edit, "", {7, 8, 290, 24}, kReadOnly},
    {-1, ControlKind::Static, "&Dynamic (GMM level) instruments:", {7, 40, 160, 8}},
    {dpdwizard::kDynamicInstruments, ControlKind::Edit, "", {7, 50, 290, 12}},
};
// The transform label is only a starting text, replaced at each activation by the transformation
// chosen on the earlier page. The period note likewise gets its text then.
constexpr ControlTemplate kIvRegControls[] = {
    {dpdwizard::kRegularSpecification, ControlKind::Edit, "", {7, 8, 290, 24}, kReadOnly},
    {dpdwizard::kTransformLabel, ControlKind::Static, "Transform (differences):", {7, 40, 160, 8}},
    {dpdwizard::kTransformed, ControlKind::Edit, "", {7, 50, 290, 12}},
    {-1, ControlKind::Static, "&No transformation:", {7, 68, 160, 8}},
    {dpdwizard::kLevel, ControlKind::Edit, "", {7, 78, 290, 12}},
    {dpdwizard::kPeriodNote, ControlKind::Static, "", {7, 96, 290, 16}, kHidden},
};
// Two radio groups live on this page, opened by the kGroupStart flags on kPeriodSurWeights and
// kNonRobust, so weighting and standard errors are chosen independently. updateLayout shows the
// first group for 2-step and n-step and the second for 1-step.
constexpr ControlTemplate kEstimControls[] = {
    {-1, ControlKind::Static, "GMM &iterations:", {7, 8, 70, 8}},
    {dpdwizard::kIterations, ControlKind::ComboBox, "", {79, 6, 150, 12}},
    {dpdwizard::kOneStepDescription, ControlKind::Static, "", {7, 24, 290, 8}},
    {dpdwizard::kWeightingLabel, ControlKind::Static, "Weighting:", {7, 38, 60, 8}},
    {dpdwizard::kPeriodSurWeights, ControlKind::RadioButton, "&Period SUR", {13, 50, 90, 10}, kGroupStart},
    {dpdwizard::kPeriodSurText,
     ControlKind::Static,
     "Allows for period heteroskedasticity and correlation",
     {105, 51, 190, 8}},
    {dpdwizard::kWhiteWeights, ControlKind::RadioButton, "&White period", {13, 62, 90, 10}},
    {dpdwizard::kWhiteText, ControlKind::Static, "Allows for period heteroskedasticity", {105, 63, 190, 8}},
    {dpdwizard::kFinalWeights, ControlKind::Static, "", {7, 78, 290, 8}},
    {dpdwizard::kOneStepLabel, ControlKind::Static, "Standard errors:", {7, 92, 60, 8}},
    {dpdwizard::kNonRobust,
     ControlKind::RadioButton,
     "Non-robust - &fixed weights from estimation",
     {13, 104, 180, 10},
     kGroupStart},
    {dpdwizard::kRobustSur, ControlKind::RadioButton, "&Robust - period SUR weights", {13, 116, 180, 10}},
    {dpdwizard::kRobustSurText, ControlKind::Static, "", {195, 117, 100, 8}},
    {dpdwizard::kRobustWhite, ControlKind::RadioButton, "R&obust - White period weights", {13, 128, 180, 10}},
    {dpdwizard::kRobustWhiteText, ControlKind::Static, "", {195, 129, 100, 8}},
};
constexpr ControlTemplate kCloseControls[] = {
    {-1, ControlKind::Static,
     "The specification is complete. Press Finish to return to the estimation dialog, where you may review and "
     "change it before estimating.",
     {100, 8, 200, 40}},
};

// The names must equal the strings the page constructors pass to PropertyPage. Six of the eight
// pages count as steps; the welcome and closing pages carry no caption.
constexpr DialogTemplate kDpdTemplates[] = {
    {"DPDWIZ_PAGE_FIRST", "", {305, 150}, "MS Shell Dlg", 8, kFirstControls},
    {"DPDWIZ_PAGE_YSPEC",
     "Specify dependent variable - Step 1 of 6",
     {305, 150},
     "MS Shell Dlg",
     8,
     kYSpecControls},
    {"DPDWIZ_PAGE_REGRS",
     "Specify any other regressors - Step 2 of 6",
     {305, 150},
     "MS Shell Dlg",
     8,
     kRegrsControls},
    {"DPDWIZ_PAGE_TRANS",
     "Select transformation method - Step 3 of 6",
     {305, 150},
     "MS Shell Dlg",
     8,
     kTransControls},
    {"DPDWIZ_PAGE_IVGMM",
     "Specify GMM level instruments - Step 4 of 6",
     {305, 150},
     "MS Shell Dlg",
     8,
     kIvGmmControls},
    {"DPDWIZ_PAGE_IVREG",
     "Specify regular instruments - Step 5 of 6",
     {305, 150},
     "MS Shell Dlg",
     8,
     kIvRegControls},
    {"DPDWIZ_PAGE_ESTIM",
     "Select estimation method - Step 6 of 6",
     {305, 150},
     "MS Shell Dlg",
     8,
     kEstimControls},
    {"DPDWIZ_PAGE_CLOSE", "", {305, 150}, "MS Shell Dlg", 8, kCloseControls},
};

// The static's initialiser runs once in the process, so opening the wizard again does not register
// the templates a second time.
void registerDpdTemplates() {
  static const bool registered = [] {
    for (const DialogTemplate& t : kDpdTemplates) gui::registerDialogTemplate(t);
    return true;
  }();
  (void)registered;
}

// Null when the page has no such control or when it is not a line edit; the callers then do
// nothing or read an empty text.
QLineEdit* dpdEditOf(const gui::PropertyPage& page, int32_t id) {
  return qobject_cast<QLineEdit*>(page.item(id));
}

bool isDpdChecked(const gui::PropertyPage& page, int32_t id) {
  const auto* b = qobject_cast<const QAbstractButton*>(page.item(id));
  return b != nullptr && b->isChecked();
}

// Qt ignores a request to uncheck the checked radio of an exclusive group, so a group is really
// loaded by the one call that passes true, and the order of the calls for its radios does not
// matter.
void setChecked(const gui::PropertyPage& page, int32_t id, bool on) {
  if (auto* b = qobject_cast<QAbstractButton*>(page.item(id))) b->setChecked(on);
}

// Serves labels and line edits alike: one of the two casts fails for a given control, so only the
// matching branch writes.
void setLabel(const gui::PropertyPage& page, int32_t id, const std::string& text) {
  if (auto* l = qobject_cast<QLabel*>(page.item(id))) l->setText(ui::qt::toQString(text));
  if (QLineEdit* e = dpdEditOf(page, id)) e->setText(ui::qt::toQString(text));
}

// An edit's text of 1 to 8,191 characters; anything else is empty.
std::string dpdEditText(const gui::PropertyPage& page, int32_t id) {
  const QLineEdit* edit = dpdEditOf(page, id);
  if (edit == nullptr) return {};
  std::string text = ui::qt::fromQString(edit->text());
  if (text.size() >= static_cast<size_t>(kTextChars)) text.clear();
  return text;
}

void setEdit(const gui::PropertyPage& page, int32_t id, const std::string& text) {
  if (QLineEdit* edit = dpdEditOf(page, id)) edit->setText(ui::qt::toQString(text));
}

// Lowers a copy for display; the texts in the state keep the case in which the pages stored them.
std::string currentSpecification(const DpdWizardState& state) {
  std::string lower = state.regressorText();
  for (char& c : lower) c = textchars::asciiLower(c);
  return "Current specification (dependent followed by regressors):\n" + lower;
}

// Base of the wizard's pages: it saves on every way off the page and leaves checks to the pages
// that need them. The state is held by reference and must outlive the page.
class DpdWizPage : public gui::PropertyPage {
 public:
  DpdWizPage(const char* templateName, DpdWizardState& state) : PropertyPage(templateName), state_(state) {}

  // The first flag is for Back and the second for Next. The sheet is tested because a page can
  // exist before it belongs to one.
  void onSetActive() override {
    if (sheet() != nullptr) sheet()->setWizardButtons(true, true);
  }
  // Back saves without checking, so a half-typed entry is kept in the state and can be corrected
  // later.
  bool onWizardBack() override {
    save();
    return true;
  }
  bool onWizardNext() override {
    save();
    return true;
  }
  bool onWizardFinish() override {
    // Saving comes first, so that the length check also covers what was typed on the current page.
    save();
    // Texts that do not fit the estimation sheet keep the wizard open.
    if (!state_.fitsTextBlock()) {
      threadErrorSet(kDialogTextTooLongError);
      showThreadError();
      return false;
    }
    state_.result = DpdWizardState::kFinished;
    return true;
  }

 protected:
  virtual void save() {}
  DpdWizardState& state_;
};

class DpdWizPageFirst final : public DpdWizPage {
 public:
  explicit DpdWizPageFirst(DpdWizardState& state) : DpdWizPage("DPDWIZ_PAGE_FIRST", state) {}
  void onSetActive() override {
    sheetcontrols::showItems(*this, {dpdwizard::kUndatedWarning}, state_.undatedPanel != 0);
    if (sheet() != nullptr) sheet()->setWizardButtons(false, true);
  }
};

class DpdWizPageYSpec final : public DpdWizPage {
 public:
  explicit DpdWizPageYSpec(DpdWizardState& state) : DpdWizPage("DPDWIZ_PAGE_YSPEC", state) {
    constexpr const char* kCounts[] = {"1", "2", "3", "4", "5"};
    // The list has five rows, so a lag count outside 1 to 5 becomes 1 before it selects one. The
    // row is the count less one: 3 lags select row 2, and save() adds the 1 back.
    if (state_.lags < 1 || state_.lags > 5) state_.lags = 1;
    sheetcontrols::fill(*this, dpdwizard::kLags, kCounts, 5, state_.lags - 1);
    // textEdited reports typing but not setText, so loading the edit in onSetActive does not come
    // back here and save a half-loaded page.
    if (QLineEdit* edit = dpdEditOf(*this, dpdwizard::kDependent))
      QObject::connect(edit, &QLineEdit::textEdited, this, [this] {
        save();
        updateButtons();
      });
  }
  void onSetActive() override {
    if (QComboBox* combo = gui::comboOf(*this, dpdwizard::kLags)) combo->setCurrentIndex(state_.lags - 1);
    if (!state_.dependent.empty()) setEdit(*this, dpdwizard::kDependent, state_.dependent);
    sheetcontrols::showItems(*this, {dpdwizard::kDependentMessage}, false);
    updateButtons();
  }
  // Next is allowed only when the text compiles as an expression over existing names. The name is
  // upper-cased in the state first, and that form is what the later pages use, for instance in the
  // default dynamic instrument.
  bool onWizardNext() override {
    save();
    state_.dependent = asciiUpperCopy(state_.dependent);
    std::unique_ptr<CompiledExpression> compiled = makeCompiledExpression();
    const bool valid = compiled != nullptr && !state_.dependent.empty() &&
                       compiled->compileText(vstring(state_.dependent.c_str()),
                                             exprcompile::kNamesMustExist | exprcompile::kNoLocals);
    if (valid) return true;
    // A failed compile may leave a thread error behind; it is cleared because the page reports the
    // failure itself, in the red message line.
    threadErrorClear();
    setLabel(*this, dpdwizard::kDependentMessage, state_.dependent + " is not a valid series expression.");
    if (auto* label = qobject_cast<QLabel*>(item(dpdwizard::kDependentMessage))) {
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, Qt::red);
      label->setPalette(palette);
      label->setAutoFillBackground(false);
    }
    sheetcontrols::showItems(*this, {dpdwizard::kDependentMessage}, true);
    // Next stays off until the user types again, when the edit's handler calls updateButtons and
    // turns it back on for any text that is not empty.
    if (sheet() != nullptr) sheet()->setWizardButtons(true, false);
    return false;
  }

 private:
  // Blanks and tabs around the name are trimmed, so an entry of blanks alone counts as empty and
  // keeps Next disabled.
  void save() override {
    state_.dependent = trimmedText(dpdEditText(*this, dpdwizard::kDependent), BlankSet::kSpaceTab);
    state_.lags = sheetcontrols::selectionOf(*this, dpdwizard::kLags) + 1;
  }
  void updateButtons() {
    if (sheet() != nullptr) sheet()->setWizardButtons(true, !state_.dependent.empty());
  }
};

class DpdWizPageRegrs final : public DpdWizPage {
 public:
  explicit DpdWizPageRegrs(DpdWizardState& state) : DpdWizPage("DPDWIZ_PAGE_REGRS", state) {}
  void onSetActive() override {
    setChecked(*this, dpdwizard::kPeriodDummies, state_.periodDummies != 0);
    setEdit(*this, dpdwizard::kRegressors, state_.regressors);
    DpdWizPage::onSetActive();
  }

 private:
  void save() override {
    state_.regressors = asciiUpperCopy(dpdEditText(*this, dpdwizard::kRegressors));
    state_.periodDummies = isDpdChecked(*this, dpdwizard::kPeriodDummies) ? 1 : 0;
  }
};

class DpdWizPageTrans final : public DpdWizPage {
 public:
  explicit DpdWizPageTrans(DpdWizardState& state) : DpdWizPage("DPDWIZ_PAGE_TRANS", state) {}
  void onSetActive() override {
    // Once per run, when the page first shows: period dummies start
    // untransformed.
    if (!shownBefore_) state_.transformPeriodDummies = state_.periodDummies != 0 ? 0 : 1;
    shownBefore_ = true;
    setChecked(*this, dpdwizard::kDifferences, state_.orthogonal == 0);
    setChecked(*this, dpdwizard::kOrthogonal, state_.orthogonal != 0);
    sheetcontrols::showItems(*this, {dpdwizard::kKeepPeriodDummies, dpdwizard::kKeepQuestion},
                             state_.periodDummies != 0);
    // The box asks not to transform, so it shows the inverse of the flag: transformPeriodDummies 0
    // checks it and 1 clears it.
    setChecked(*this, dpdwizard::kKeepPeriodDummies, state_.transformPeriodDummies == 0);
    DpdWizPage::onSetActive();
  }

 private:
  void save() override {
    // Whatever is not a checked Differences radio is stored as orthogonal deviations.
    state_.orthogonal = isDpdChecked(*this, dpdwizard::kDifferences) ? 0 : 1;
    // Without period dummies the box is hidden, so its check is not read and the flag keeps its
    // value.
    if (state_.periodDummies != 0)
      state_.transformPeriodDummies = isDpdChecked(*this, dpdwizard::kKeepPeriodDummies) ? 0 : 1;
  }
  bool shownBefore_ = false;
};

class DpdWizPageIVGmm final : public DpdWizPage {
 public:
  explicit DpdWizPageIVGmm(DpdWizardState& state) : DpdWizPage("DPDWIZ_PAGE_IVGMM", state) {}
  void onSetActive() override {
    // Proposes a first instrument from the dependent variable, so GDP gives "@dyn(GDP,-2)". It
    // happens on the first showing only: a text the user later empties stays empty, and one
    // already in the state is kept.
    if (!shownBefore_ && state_.dynamicInstruments.empty())
      state_.dynamicInstruments = "@dyn(" + state_.dependent + ",-2)";
    shownBefore_ = true;
    setEdit(*this, dpdwizard::kDynamicInstruments, state_.dynamicInstruments);
    setEdit(*this, dpdwizard::kGmmSpecification, currentSpecification(state_));
    DpdWizPage::onSetActive();
  }

 private:
  void save() override { state_.dynamicInstruments = dpdEditText(*this, dpdwizard::kDynamicInstruments); }
  bool shownBefore_ = false;
};

class DpdWizPageIVReg final : public DpdWizPage {
 public:
  explicit DpdWizPageIVReg(DpdWizardState& state) : DpdWizPage("DPDWIZ_PAGE_IVREG", state) {}
  void onSetActive() override {
    // The two edits are loaded from the state once; on later visits they still hold the user's
    // text, which save() has stored as well. The labels below are rebuilt every time, since they
    // depend on answers that may have changed on earlier pages.
    if (!shownBefore_) {
      setEdit(*this, dpdwizard::kTransformed, state_.transformedInstruments);
      setEdit(*this, dpdwizard::kLevel, state_.levelInstruments);
    }
    shownBefore_ = true;
    setLabel(
        *this, dpdwizard::kTransformLabel,
        std::string("Transform ") + (state_.orthogonal != 0 ? "(orthogonal deviations):" : "(differences):"));
    sheetcontrols::showItems(*this, {dpdwizard::kPeriodNote}, state_.periodDummies != 0);
    setLabel(*this, dpdwizard::kPeriodNote,
             std::string("Note: the period dummies will automatically be added to the ") +
                 (state_.transformPeriodDummies != 0 ? "transform " : "no-transformation ") + "list.");
    setEdit(*this, dpdwizard::kRegularSpecification, currentSpecification(state_));
    DpdWizPage::onSetActive();
  }

 private:
  void save() override {
    state_.transformedInstruments = dpdEditText(*this, dpdwizard::kTransformed);
    state_.levelInstruments = dpdEditText(*this, dpdwizard::kLevel);
  }
  bool shownBefore_ = false;
};

class DpdWizPageEstim final : public DpdWizPage {
 public:
  explicit DpdWizPageEstim(DpdWizardState& state) : DpdWizPage("DPDWIZ_PAGE_ESTIM", state) {
    constexpr const char* kChoices[] = {"1-step (for i.i.d. innovations)", "2-step (update weights once)",
                                        "n-step (iterate to convergence)"};
    sheetcontrols::fill(*this, dpdwizard::kIterations, kChoices, 3, state_.iterations);
    // The new choice goes into the state before updateLayout runs, because updateLayout reads it
    // from there and not from the list.
    sheetcontrols::onSelection(*this, dpdwizard::kIterations, [this] {
      state_.iterations = sheetcontrols::selectionOf(*this, dpdwizard::kIterations);
      updateLayout();
    });
    for (const auto& [id, weighting] :
         {std::pair{dpdwizard::kPeriodSurWeights, 1}, std::pair{dpdwizard::kWhiteWeights, 2}}) {
      // A plain copy for the lambda, since structured bindings could not be captured before C++20.
      // The handler is tied to clicked, which setChecked does not emit, so loading the radios
      // leaves the state alone.
      const int32_t w = weighting;
      if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
        QObject::connect(b, &QAbstractButton::clicked, this, [this, w] { chooseWeighting(w); });
    }
  }
  void onSetActive() override {
    if (QComboBox* combo = gui::comboOf(*this, dpdwizard::kIterations)) {
      // Signals are held while the row is loaded; otherwise a selection handler could run
      // updateLayout on radios that still show old values and overwrite the stored weighting.
      const QSignalBlocker quiet(combo);
      combo->setCurrentIndex(state_.iterations);
    }
    setChecked(*this, dpdwizard::kNonRobust, state_.standardErrors == 0);
    setChecked(*this, dpdwizard::kRobustSur, state_.standardErrors == 1);
    setChecked(*this, dpdwizard::kRobustWhite, state_.standardErrors == 2);
    // This must precede updateLayout, which for 2-step and n-step takes the weighting back from
    // these radios. Any weighting other than 1 checks White period.
    setChecked(*this, state_.weighting == 1 ? dpdwizard::kPeriodSurWeights : dpdwizard::kWhiteWeights, true);
    updateLayout();
    DpdWizPage::onSetActive();
  }

 private:
  // With updated weights the standard errors follow the weighting: 1 stands for period SUR in both
  // fields and 2 for White period. The label tells the user so.
  void chooseWeighting(int32_t weighting) {
    state_.weighting = weighting;
    state_.standardErrors = weighting;
    setLabel(*this, dpdwizard::kFinalWeights,
             std::string("Robust - ") + (weighting == 1 ? "period SUR" : "White period") +
                 " weights from final iteration");
  }
  // Brings state and visible controls in line with the iteration choice. For 1-step the weights
  // become fixed and the standard error radios appear; otherwise the weighting radios appear and
  // standardErrors is overwritten by chooseWeighting.
  void updateLayout() {
    const bool oneStep = state_.iterations == DpdWizardState::kOneStep;
    if (!oneStep) {
      chooseWeighting(isDpdChecked(*this, dpdwizard::kPeriodSurWeights) ? 1 : 2);
    } else {
      state_.weighting = DpdWizardState::kFixedWeights;
      setLabel(*this, dpdwizard::kOneStepDescription,
               state_.orthogonal != 0 ? "Fixed identity weights for i.i.d. innovations"
                                      : "Fixed weights for first difference of i.i.d. innovations");
    }
    sheetcontrols::showItems(*this,
                             {dpdwizard::kOneStepDescription, dpdwizard::kOneStepLabel, dpdwizard::kNonRobust,
                              dpdwizard::kRobustSur, dpdwizard::kRobustWhite, dpdwizard::kRobustSurText,
                              dpdwizard::kRobustWhiteText},
                             oneStep);
    sheetcontrols::showItems(
        *this,
        {dpdwizard::kPeriodSurWeights, dpdwizard::kWhiteWeights, dpdwizard::kPeriodSurText,
         dpdwizard::kWhiteText, dpdwizard::kWeightingLabel, dpdwizard::kFinalWeights},
        !oneStep);
  }
  // Reads the controls again instead of relying on the handlers, so the state is right even if the
  // user clicked only a standard error radio, which has no handler. For 1-step the codes are 0
  // non-robust, 1 period SUR and 2 White period.
  void save() override {
    state_.iterations = sheetcontrols::selectionOf(*this, dpdwizard::kIterations);
    if (state_.iterations == DpdWizardState::kOneStep) {
      state_.weighting = DpdWizardState::kFixedWeights;
      state_.standardErrors = isDpdChecked(*this, dpdwizard::kNonRobust)   ? 0
                              : isDpdChecked(*this, dpdwizard::kRobustSur) ? 1
                                                                           : 2;
    } else {
      state_.weighting = isDpdChecked(*this, dpdwizard::kPeriodSurWeights) ? 1 : 2;
      state_.standardErrors = state_.weighting;
    }
  }
};

class DpdWizPageClose final : public DpdWizPage {
 public:
  explicit DpdWizPageClose(DpdWizardState& state) : DpdWizPage("DPDWIZ_PAGE_CLOSE", state) {}
  void onSetActive() override {
    // Next is turned off because no page follows this one.
    if (sheet() != nullptr) sheet()->setWizardButtons(true, false);
  }
};

}  // namespace

// The steps depend on their order: templates, then the state, then the pages that refer to it. An
// error pending before or after the state is read ends the call as cancelled, before a window
// opens.
int32_t runDynamicPanelWizard(PanelEstTran& transfer, EstimationDialogText& text, QWidget* owner) {
  if (threadErrorPending()) return DpdWizardState::kCancelled;
  registerDpdTemplates();
  // Declared ahead of the sheet because the pages keep references to it; it has to live until the
  // modal run is over.
  DpdWizardState state = DpdWizardState::fromTransfer(transfer, text);
  if (threadErrorPending()) return DpdWizardState::kCancelled;
  auto sheet = std::make_unique<gui::TabSheet>(dpdwizard::kCaption, owner);
  sheet->setWizardMode();
  sheet->addPage(std::make_unique<DpdWizPageFirst>(state));
  sheet->addPage(std::make_unique<DpdWizPageYSpec>(state));
  sheet->addPage(std::make_unique<DpdWizPageRegrs>(state));
  sheet->addPage(std::make_unique<DpdWizPageTrans>(state));
  sheet->addPage(std::make_unique<DpdWizPageIVGmm>(state));
  sheet->addPage(std::make_unique<DpdWizPageIVReg>(state));
  sheet->addPage(std::make_unique<DpdWizPageEstim>(state));
  sheet->addPage(std::make_unique<DpdWizPageClose>(state));
  if (auto* title = qobject_cast<QLabel*>(sheet->page(0)->item(dpdwizard::kTitle))) {
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPointSize(12);
    title->setFont(font);
  }
  const int32_t ended = gui::runModalDialog(std::move(sheet));
  // Any ending other than Finish discards the state. After Finish a failing applyToTransfer is
  // reported as cancelled too, so a caller sees kFinished only when the settings were applied.
  if (ended != gui::kWizardFinishId) return DpdWizardState::kCancelled;
  if (!state.applyToTransfer(transfer, text)) return DpdWizardState::kCancelled;
  return DpdWizardState::kFinished;
}

}  // namespace tamrix
