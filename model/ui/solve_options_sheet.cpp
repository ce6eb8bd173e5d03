/*
 * Builds a tabbed modal dialog from static control templates and runs it over one shared state
 * object, which holds the live model, a working copy of the solve options and the two scenario
 * positions. Each page moves its fields through exchangeData: with save false the values go to the
 * controls, with save true they come back. Solve options reach the model only after OK, but
 * scenario choices and the scenario buttons change the model's list while the sheet is open. For
 * that reason the list is copied before the pages exist and put back on any result but OK.
 */
#include "model/ui/solve_options_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/property_sheet.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "model/solve_options_transfer.h"
#include "model/ui/scenario_sheet.h"
#include "model/ui/sheet_combos.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Error number for Stochastic combined with the actuals as active scenario. It is raised both when
// the choice is made and again when the page is saved.
constexpr int32_t kStochasticToActuals = 1027;

// Controls with id -1 are never addressed by the code. The plain numbers 813 to 821 are the boxes
// of solvesheet::kOutputs, so a change here must be matched there. The radio buttons of a group
// stand in the order of the flags that radios() receives, with kGroupStart on the first.
constexpr ControlTemplate kBasicControls[] = {
    {-1, ControlKind::GroupBox, "Simulation type", {7, 7, 110, 36}},
    {solvesheet::kDeterministic,
     ControlKind::RadioButton,
     "Deterministic",
     {14, 18, 90, 10},
     gui::kGroupStart},
    {solvesheet::kStochastic, ControlKind::RadioButton, "Stochastic", {14, 30, 90, 10}},
    {-1, ControlKind::GroupBox, "Dynamics", {124, 7, 150, 62}},
    {solvesheet::kDynamic,
     ControlKind::RadioButton,
     "&Dynamic solution",
     {131, 18, 130, 10},
     gui::kGroupStart},
    {solvesheet::kStatic, ControlKind::RadioButton, "S&tatic solution", {131, 30, 130, 10}},
    {solvesheet::kFit, ControlKind::RadioButton, "&Fit (static - no eq interactions)", {131, 42, 140, 10}},
    {solvesheet::kStructural, ControlKind::CheckBox, "&Structural (ignore ARMA)", {131, 55, 130, 10}},
    {-1, ControlKind::Static, "Solution s&ample", {7, 50, 110, 10}},
    {solvesheet::kSample, ControlKind::Edit, "", {7, 61, 110, 12}},
    {-1, ControlKind::Static, "Workfile sample used if left blank", {7, 75, 120, 10}},
    {-1, ControlKind::GroupBox, "Solution scenarios && output", {7, 90, 267, 96}},
    {-1, ControlKind::Static, "Active:", {14, 104, 34, 10}},
    {solvesheet::kActive, ControlKind::ComboBox, "", {50, 102, 90, 80}},
    {813, ControlKind::CheckBox, "Active", {146, 104, 40, 10}},
    {814, ControlKind::CheckBox, "Std Dev", {188, 104, 40, 10}},
    {815, ControlKind::CheckBox, "Bounds", {230, 104, 40, 10}},
    {solvesheet::kActualsWarning,
     ControlKind::Static,
     "WARNING: Solving to Actuals may overwrite historical data",
     {14, 117, 250, 10},
     gui::kHidden},
    {-1, ControlKind::Static, "Alternate:", {14, 132, 34, 10}},
    {solvesheet::kAlternate, ControlKind::ComboBox, "", {50, 130, 90, 80}},
    {816, ControlKind::CheckBox, "Solve for Alternate along with Active", {146, 132, 131, 10}},
    {817, ControlKind::CheckBox, "Std Dev", {188, 144, 40, 10}},
    {818, ControlKind::CheckBox, "Bounds", {230, 144, 40, 10}},
    {solvesheet::kDeviationText, ControlKind::Static, "", {14, 158, 150, 10}},
    {819, ControlKind::CheckBox, "Deviations", {146, 158, 42, 10}, gui::kHidden},
    {820, ControlKind::CheckBox, "Std Dev", {188, 158, 40, 10}, gui::kHidden},
    {821, ControlKind::CheckBox, "Bounds", {230, 158, 40, 10}, gui::kHidden},
    {solvesheet::kAlternateWarning,
     ControlKind::Static,
     "WARNING: Solving to Actuals may overwrite historical data",
     {14, 171, 250, 10},
     gui::kHidden},
    {solvesheet::kEditActive, ControlKind::Button, "Edit Scenario Options", {7, 190, 88, 14}},
    {solvesheet::kEditAlternate, ControlKind::Button, "Edit Scenario Options", {97, 190, 88, 14}},
    {solvesheet::kAddDeleteScenarios, ControlKind::Button, "Add/Delete Scenarios", {187, 190, 88, 14}},
};
constexpr DialogTemplate kBasicTemplate{"Mod_SolveSpec", "Basic Options", {282, 208}, "MS Shell Dlg", 8, kBasicControls};
// BasicPage asks for its template by the same string, "Mod_SolveSpec", so a new name has to be
// given in both places. The other four templates are tied to their pages in the same way.
const gui::DialogTemplateRegistration kBasicRegistered{kBasicTemplate};

// Two of the static texts carry ids of their own, unlike the other captions, because
// StochasticPage::relabel rewrites them when the innovation method changes.
constexpr ControlTemplate kStochasticControls[] = {
    {-1, ControlKind::GroupBox, "Repetitions", {7, 7, 130, 44}},
    {-1, ControlKind::Static, "Successes:", {14, 19, 70, 10}},
    {solvesheet::kSuccesses, ControlKind::Edit, "", {86, 17, 44, 12}},
    {-1, ControlKind::Static, "% Failed reps before halting:", {14, 31, 70, 17}},
    {solvesheet::kFailedPercent, ControlKind::Edit, "", {86, 30, 44, 12}},
    {-1, ControlKind::GroupBox, "&Confidence interval", {144, 7, 130, 52}},
    {solvesheet::kExactQuantiles,
     ControlKind::RadioButton,
     "Calc from entire sample",
     {151, 18, 110, 10},
     gui::kGroupStart},
    {solvesheet::kReducedMemory, ControlKind::RadioButton, "Reduced memory approx.", {151, 30, 110, 10}},
    {-1, ControlKind::Static, "Interval size (2-sided):", {151, 44, 80, 10}},
    {solvesheet::kIntervalSize, ControlKind::Edit, "", {232, 42, 36, 12}},
    {-1, ControlKind::Static, "Page name:", {7, 64, 42, 10}},
    {solvesheet::kPageName, ControlKind::Edit, "", {50, 62, 70, 12}},
    {solvesheet::kReplacePage,
     ControlKind::CheckBox,
     "Delete any existing page with same name",
     {124, 64, 152, 10}},
    {-1, ControlKind::GroupBox, "Innovation generation", {7, 80, 267, 100}},
    {-1, ControlKind::Static, "Method:", {14, 93, 40, 10}},
    {solvesheet::kMethod, ControlKind::ComboBox, "", {56, 91, 110, 60}},
    {solvesheet::kInnovationSampleLabel,
     ControlKind::Static,
     "Covariance estimation sample:",
     {14, 108, 110, 10}},
    {solvesheet::kInnovationSample, ControlKind::Edit, "", {126, 106, 140, 12}},
    {solvesheet::kDiagonal,
     ControlKind::CheckBox,
     "Diagonal covariance matrix - no cross equation correlation",
     {14, 122, 250, 10}},
    {solvesheet::kScaleVariances,
     ControlKind::CheckBox,
     "Scale variances to match equation specified innovation std. deviations",
     {14, 134, 250, 10}},
    {solvesheet::kMultiplierLabel, ControlKind::Static, "Multiply covariance matrix by:", {14, 148, 110, 10}},
    {solvesheet::kMultiplier, ControlKind::Edit, "", {126, 146, 50, 12}},
    {solvesheet::kCoefUncertainty,
     ControlKind::CheckBox,
     "Include coefficient uncertainty",
     {14, 163, 150, 10}},
};
constexpr DialogTemplate kStochasticTemplate{"Mod_SolveStochastic", "Stochastic Options", {282, 192}, "MS Shell Dlg", 8,
                                             kStochasticControls};
const gui::DialogTemplateRegistration kStochasticRegistered{kStochasticTemplate};

// The order of the two radio buttons matches the flags OutputPage passes: trackAll first,
// trackListed second.
constexpr ControlTemplate kOutputControls[] = {
    {solvesheet::kTrackAll,
     ControlKind::RadioButton,
     "Track all endogenous variables",
     {7, 7, 200, 10},
     gui::kGroupStart},
    {solvesheet::kTrackListed,
     ControlKind::RadioButton,
     "Track only the endogenous variables listed below",
     {7, 20, 200, 10}},
    {solvesheet::kTrackedList, ControlKind::Edit, "", {7, 34, 267, 12}},
};
constexpr DialogTemplate kOutputTemplate{"Mod_SolveOutput", "Tracked Variables", {282, 192}, "MS Shell Dlg", 8,
                                         kOutputControls};
const gui::DialogTemplateRegistration kOutputRegistered{kOutputTemplate};

constexpr ControlTemplate kTraceControls[] = {
    {solvesheet::kVerbose,
     ControlKind::CheckBox,
     "Display detailed messages including iteration count by block",
     {7, 7, 260, 10}},
    {-1, ControlKind::Static, "Trace endogenous variables:", {7, 24, 200, 10}},
    {solvesheet::kTracedList, ControlKind::Edit, "", {7, 36, 267, 12}},
};
constexpr DialogTemplate kTraceTemplate{"Mod_SolveTrace", "Diagnostics", {282, 192}, "MS Shell Dlg", 8, kTraceControls};
const gui::DialogTemplateRegistration kTraceRegistered{kTraceTemplate};

// The two combo boxes are empty here; MethodPage supplies their items each time it shows the
// options.
constexpr ControlTemplate kMethodControls[] = {
    {-1, ControlKind::Static, "Solver:", {7, 9, 40, 10}},
    {solvesheet::kSolver, ControlKind::ComboBox, "", {50, 7, 90, 60}},
    {solvesheet::kOrderBlocks,
     ControlKind::CheckBox,
     "&Order simultaneous blocks for  minimum feedback",
     {7, 24, 200, 10}},
    {solvesheet::kAnalytic, ControlKind::CheckBox, "Use &analytic derivatives", {7, 36, 200, 10}},
    {solvesheet::kExtended, ControlKind::CheckBox, "&Extended search", {7, 48, 200, 10}},
    {-1, ControlKind::GroupBox, "Starting values", {7, 62, 130, 36}},
    {solvesheet::kFromActuals, ControlKind::RadioButton, "&Actuals", {14, 73, 110, 10}, gui::kGroupStart},
    {solvesheet::kFromPrevious, ControlKind::RadioButton, "&Previous period's solution", {14, 85, 118, 10}},
    {solvesheet::kStopOnMissing, ControlKind::CheckBox, "Stop solve on &missing data", {144, 66, 130, 10}},
    {-1, ControlKind::Static, "&Max iterations:", {144, 82, 60, 10}},
    {solvesheet::kMaxIterations, ControlKind::Edit, "", {206, 80, 60, 12}},
    {-1, ControlKind::Static, "&Convergence:", {144, 96, 60, 10}},
    {solvesheet::kConvergence, ControlKind::Edit, "", {206, 94, 60, 12}},
    {solvesheet::kInitExcluded,
     ControlKind::CheckBox,
     "Initialize &Excluded from Actuals",
     {7, 104, 130, 10}},
    {-1, ControlKind::Static, "&Terminal conditions:", {7, 120, 70, 10}},
    {solvesheet::kTerminal, ControlKind::ComboBox, "", {80, 118, 110, 60}},
    {solvesheet::kBothDirections,
     ControlKind::CheckBox,
     "Solve model in both &directions",
     {7, 134, 150, 10}},
    {solvesheet::kRoundOn, ControlKind::CheckBox, "&Round solutions to", {7, 150, 80, 10}},
    {solvesheet::kRoundDigits, ControlKind::Edit, "", {90, 148, 24, 12}},
    {solvesheet::kZeroOn, ControlKind::CheckBox, "Round solutions &less than", {7, 166, 100, 10}},
    {solvesheet::kZeroBelow, ControlKind::Edit, "", {110, 164, 60, 12}},
};
constexpr DialogTemplate kMethodTemplate{"Mod_SolveMethod", "Solver", {282, 192}, "MS Shell Dlg", 8, kMethodControls};
const gui::DialogTemplateRegistration kMethodRegistered{kMethodTemplate};

// The working copy and the scenarios chosen, shared by the pages.
struct SolveSheetState {
  // The live model, not a copy: BasicPage writes scenario choices straight into its list.
  Model& model;
  // Working copy of the solve options. The pages read and write only this, and it goes back to the
  // model once, after OK.
  SolveOptionsTransfer transfer;
  // Position of the active scenario in the model's list, where 0 is the actuals. It can lie
  // outside the list, so it is checked against count() before it is used with at().
  int32_t active = 0;
  // Position of the alternate scenario, under the same rule; a position outside the list stands
  // for no alternate.
  int32_t alternate = 0;
};

// The limited text exchange is given one more than the number of characters, so a field of 10
// characters is passed as 11.
int32_t capacity(size_t chars) { return static_cast<int32_t>(chars) + 1; }

// Base of the sheet's pages: short forms of the control exchanges, plus the shared state. The
// state is held by reference and must outlive the page.
class SolvePage : public gui::PropertyPage {
 public:
  SolvePage(std::string_view templateName, SolveSheetState& state)
      : PropertyPage(templateName), state_(state) {}

 protected:
  // Handles labels and anything derived from QAbstractButton, check boxes included. An unknown id
  // or another kind of control is ignored, because qobject_cast then yields null.
  void setText(int32_t id, std::string_view text) {
    QWidget* control = item(id);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(ui::qt::toQString(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(ui::qt::toQString(text));
  }
  void show(int32_t id, bool on) {
    if (QWidget* control = item(id)) control->setVisible(on);
  }
  void enable(int32_t id, bool on) {
    if (QWidget* control = item(id)) control->setEnabled(on);
  }
  void checkbox(bool save, int32_t id, int32_t& flag) { controls().exchangeCheck(save, id, flag); }
  void text(bool save, int32_t id, std::string& buffer, size_t chars) {
    controls().exchangeLimitedText(save, id, buffer, capacity(chars));
  }
  // A radio group over flags, one per button.
  void radios(bool save, int32_t firstId, std::initializer_list<int32_t*> flags) {
    // Turns the flags into a button position. With none set the first button is taken, and with
    // several set the last one wins: {0, 0, 1} gives 2, {1, 0, 1} also gives 2.
    int32_t index = 0;
    int32_t i = 0;
    for (int32_t* f : flags) {
      if (*f != 0) index = i;
      ++i;
    }
    controls().exchangeRadio(save, firstId, index);
    // When only showing, the flags stay exactly as they were, even if none or several are set.
    if (!save) return;
    i = 0;
    // After a save at most one flag is 1: position 1 of three gives {0, 1, 0}. A position outside
    // the group would clear them all.
    for (int32_t* f : flags) *f = i++ == index ? 1 : 0;
  }

  SolveSheetState& state_;
};

// The page where controls depend on each other. Signals from the simulation buttons and scenario
// combos first run a handler that may accept or undo the choice, and then refresh(), which redraws
// whatever depends on the result. filling_ keeps the handlers quiet while code, not the user, sets
// the controls.
class BasicPage final : public SolvePage {
 public:
  explicit BasicPage(SolveSheetState& state) : SolvePage("Mod_SolveSpec", state) {
    if (auto* b = qobject_cast<QAbstractButton*>(item(solvesheet::kDeterministic)))
      QObject::connect(b, &QAbstractButton::toggled, this, [this] { refresh(); });
    // stochasticChosen() must run before refresh(): it may switch the page back to Deterministic,
    // and refresh() reads the buttons as they then stand. Unchecking the button only refreshes.
    if (auto* b = qobject_cast<QAbstractButton*>(item(solvesheet::kStochastic)))
      QObject::connect(b, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) stochasticChosen();
        refresh();
      });
    // Same order here: activeChosen() may put the previous scenario back into the combo before
    // refresh() reads it. Qt emits currentIndexChanged for changes made by code too, which is why
    // the handler checks filling_.
    if (auto* c = qobject_cast<QComboBox*>(item(solvesheet::kActive)))
      QObject::connect(c, &QComboBox::currentIndexChanged, this, [this](int index) {
        activeChosen(index);
        refresh();
      });
    if (auto* c = qobject_cast<QComboBox*>(item(solvesheet::kAlternate)))
      QObject::connect(c, &QComboBox::currentIndexChanged, this, [this](int index) {
        alternateChosen(index);
        refresh();
      });
  }

  bool exchangeData(bool save) override {
    SolveOptionsTransfer& t = state_.transfer;
    // Showing the options chooses nothing.
    const FillingCombos loading(*this, !save);
    // The combos need their items before a position can be selected in them further down.
    if (!save) fillScenarios();
    radios(save, solvesheet::kDeterministic, {&t.deterministic, &t.stochastic});
    radios(save, solvesheet::kDynamic, {&t.dynamicSolution, &t.staticSolution, &t.fit});
    checkbox(save, solvesheet::kStructural, t.structural);
    text(save, solvesheet::kSample, t.sampleText, SolveOptionsTransfer::kSampleChars);
    {
      // The guard above has no effect on a save, so this one covers the combo exchange in both
      // directions.
      const FillingCombos filling(*this);
      controls().exchangeListIndex(save, solvesheet::kActive, state_.active);
      controls().exchangeListIndex(save, solvesheet::kAlternate, state_.alternate);
    }
    // Box i belongs to flag i. For example i = 3 pairs box 816, solving for the alternate, with
    // trackFlags[3], the flag showSolveOptionsSheet reads before it fills the working copy.
    for (int32_t i = 0; i < 9; ++i)
      checkbox(save, solvesheet::kOutputs[i], t.trackFlags[static_cast<size_t>(i)]);
    // Runs after the exchanges because refresh() looks at the controls, not at the working copy.
    if (!save) refresh();
    // The structural option is a deterministic one.
    if (save && t.stochastic != 0) t.structural = 0;
    // Stochastic simulation cannot solve into the actuals; the choices
    // refuse it as they are made, this is for a sheet opened that way.
    if (save && t.stochastic != 0 && state_.active == 0) {
      threadErrorSet(kStochasticToActuals);
      showThreadError(nullptr);
      // The working copy and the buttons are both turned to Deterministic, so what is saved and
      // what the page shows agree.
      t.stochastic = 0;
      t.deterministic = 1;
      int32_t index = 0;
      controls().exchangeRadio(false, solvesheet::kDeterministic, index);
    }
    return true;
  }

 protected:
  // The scenario buttons work on the scenarios the combos show; the combos
  // then show the list as the scenario sheet left it.
  void onCommand(int32_t id) override {
    if (id != solvesheet::kEditActive && id != solvesheet::kEditAlternate &&
        id != solvesheet::kAddDeleteScenarios)
      return;
    // This is the model's own list, so whatever the scenario sheet does to it is seen here at
    // once.
    ScenarioList& list = state_.model.scenarios;
    // Held to the end of the method: setting the combos again below must not count as a user's
    // choice.
    const FillingCombos filling(*this);
    controls().exchangeListIndex(true, solvesheet::kActive, state_.active);
    controls().exchangeListIndex(true, solvesheet::kAlternate, state_.alternate);
    // The scenario sheet finds its scenario through list.active or list.alternate, so the
    // positions shown in the combos go into the list before it opens. A position outside the list
    // leaves the pointer as it was.
    if (state_.active >= 0 && state_.active < list.count()) list.active = list.at(state_.active);
    if (state_.alternate >= 0 && state_.alternate < list.count()) list.alternate = list.at(state_.alternate);
    // Button 2250 gives mode 1, button 2251 gives mode 2, and button 828 gives mode 0 with every
    // page.
    const int32_t mode = id == solvesheet::kEditActive      ? scenariosheet::kActiveScenario
                         : id == solvesheet::kEditAlternate ? scenariosheet::kAlternateScenario
                                                            : scenariosheet::kAllPages;
    (void)showScenarioSheet(state_.model, mode, nullptr);
    // Positions are looked up afresh because scenarios may have been created or deleted: once the
    // entry at 1 is gone, the one that stood at 2 is found at 1. The sheet's result is not needed,
    // as this holds for OK and Cancel alike.
    state_.active = list.indexOf(list.active);
    state_.alternate = list.indexOf(list.alternate);
    // Refilling drops the old selection, so both positions have to be set again after it.
    fillScenarios();
    controls().exchangeListIndex(false, solvesheet::kActive, state_.active);
    controls().exchangeListIndex(false, solvesheet::kAlternate, state_.alternate);
    // Needed explicitly, since the refill blocks the combos' signals and setting an unchanged
    // position emits none.
    refresh();
  }

 private:
  // While the page is filled or its combos set from the list no choice is
  // made.
  struct FillingCombos {
    // Remembers the earlier value so that guards can nest. While the page is shown,
    // fillScenarios() adds an inner guard whose end restores true, not false, and the outer one
    // stays in force. With on false the flag keeps its value.
    explicit FillingCombos(BasicPage& page, bool on = true) : page(page), was(page.filling_) {
      page.filling_ = was || on;
    }
    ~FillingCombos() { page.filling_ = was; }
    BasicPage& page;
    bool was;
  };

  void refuse() {
    threadErrorSet(kStochasticToActuals);
    showThreadError(nullptr);
  }

  // Stochastic while the actuals are active goes back to Deterministic.
  void stochasticChosen() {
    if (filling_) return;
    // Asks the combo itself for the position, since that is what the user sees.
    int32_t active = 0;
    controls().exchangeListIndex(true, solvesheet::kActive, active);
    if (active != 0) return;
    refuse();
    int32_t index = 0;
    // This unchecks Stochastic, whose signal then arrives with on false, so stochasticChosen() is
    // not entered again.
    controls().exchangeRadio(false, solvesheet::kDeterministic, index);
  }

  // The actuals under Stochastic keep the scenario that was active; any
  // other choice is the model's active scenario at once.
  void activeChosen(int32_t index) {
    if (filling_) return;
    ScenarioList& list = state_.model.scenarios;
    // 0 is Deterministic and 1 is Stochastic, the order of the buttons in the group.
    int32_t simulation = 0;
    controls().exchangeRadio(true, solvesheet::kDeterministic, simulation);
    if (index == 0 && simulation == 1) {
      refuse();
      // state_.active has not been changed yet, so it still names the earlier scenario. With 2
      // active and 0 picked under Stochastic, the combo returns to 2. The guard stops the signal
      // of that step from being taken as a new choice.
      const FillingCombos filling(*this);
      controls().exchangeListIndex(false, solvesheet::kActive, state_.active);
      return;
    }
    // A position of -1, an empty selection, is recorded here but leaves the model's active
    // scenario alone.
    state_.active = index;
    if (index >= 0 && index < list.count()) list.active = list.at(index);
  }

  // The alternate goes into the model at once; none for no valid choice.
  void alternateChosen(int32_t index) {
    if (filling_) return;
    ScenarioList& list = state_.model.scenarios;
    state_.alternate = index;
    // Unlike the active scenario, the alternate may be absent, so an invalid position clears the
    // pointer instead of keeping the old one.
    list.alternate = index >= 0 && index < list.count() ? list.at(index) : nullptr;
  }

  // Lists the scenarios in both combos in list order, so that a combo position is also a list
  // position; sorting or filtering the names would break the handlers. No selection is passed, so
  // the caller must set both positions afterwards.
  void fillScenarios() {
    const FillingCombos filling(*this);
    std::vector<std::string> names;
    for (int32_t i = 0; i < state_.model.scenarios.count(); ++i)
      names.emplace_back(state_.model.scenarios.at(i)->name.view());
    fillSheetCombo(item(solvesheet::kActive), names);
    fillSheetCombo(item(solvesheet::kAlternate), names);
  }

  // Adjusts captions, visibility and enabling to the current choices without changing any option.
  // It reads the controls because the working copy is out of date between saves.
  void refresh() {
    int32_t index = 0;
    controls().exchangeRadio(true, solvesheet::kDeterministic, index);
    const bool stochastic = index == 1;
    int32_t active = 0;
    int32_t alternate = 0;
    controls().exchangeListIndex(true, solvesheet::kActive, active);
    controls().exchangeListIndex(true, solvesheet::kAlternate, alternate);
    enable(solvesheet::kStructural, !stochastic);
    // The standard deviation and bounds boxes of the active and alternate scenarios have a use
    // only in a stochastic solve.
    for (const int32_t id : {814, 815, 817, 818}) show(id, stochastic);
    // One box with two captions: under Stochastic with the actuals (position 0) as alternate it
    // offers to treat them as non-stochastic, otherwise to solve for the alternate as well.
    setText(816, stochastic && alternate == 0 ? "Treat Actuals as non-stochastic" : "Solve for Alternate along with Active");
    // Empty for Deterministic. Under Stochastic, alternate 0 gives "Active-Actuals" and alternate
    // 2 gives "Active-Alternate".
    setText(solvesheet::kDeviationText, !stochastic      ? ""
                                        : alternate == 0 ? "and calc deviations (Active-Actuals)"
                                                         : "and calc deviations (Active-Alternate)");
    show(solvesheet::kActualsWarning, active == 0);
    // Under Stochastic the actuals as alternate bring no overwrite warning; only a deterministic
    // solve shows it.
    show(solvesheet::kAlternateWarning, !stochastic && alternate == 0);
  }

  // True while code is setting the combos; the choice handlers return at once when they see it. It
  // is changed only through FillingCombos, which restores it on every way out.
  bool filling_ = false;
};

// Exchanges the repetition, interval and innovation fields. The chosen method also decides the
// wording of several captions.
class StochasticPage final : public SolvePage {
 public:
  explicit StochasticPage(SolveSheetState& state) : SolvePage("Mod_SolveStochastic", state) {
    if (auto* c = qobject_cast<QComboBox*>(item(solvesheet::kMethod)))
      QObject::connect(c, &QComboBox::currentIndexChanged, this, [this](int index) { relabel(index == 1); });
  }

  bool exchangeData(bool save) override {
    SolveOptionsTransfer& t = state_.transfer;
    // The item order defines innovationMethod: 0 is normal random numbers, 1 is bootstrap. The
    // items must be in place before the position is exchanged below.
    if (!save) fillSheetCombo(item(solvesheet::kMethod), {"Normal random numbers", "Bootstrap"});
    text(save, solvesheet::kSuccesses, t.successes, SolveOptionsTransfer::kNumberChars);
    text(save, solvesheet::kFailedPercent, t.failedPercent, SolveOptionsTransfer::kNumberChars);
    radios(save, solvesheet::kExactQuantiles, {&t.exactQuantiles, &t.reducedMemory});
    text(save, solvesheet::kIntervalSize, t.intervalSize, SolveOptionsTransfer::kNumberChars);
    text(save, solvesheet::kPageName, t.pageName, SolveOptionsTransfer::kPageNameChars);
    checkbox(save, solvesheet::kReplacePage, t.replacePage);
    controls().exchangeListIndex(save, solvesheet::kMethod, t.innovationMethod);
    text(save, solvesheet::kInnovationSample, t.innovationSample, SolveOptionsTransfer::kSampleChars);
    checkbox(save, solvesheet::kDiagonal, t.diagonalCovariance);
    checkbox(save, solvesheet::kScaleVariances, t.scaleVariances);
    text(save, solvesheet::kMultiplier, t.multiplier, SolveOptionsTransfer::kNumberChars);
    checkbox(save, solvesheet::kCoefUncertainty, t.coefUncertainty);
    // The signal alone would not do: after filling, item 0 is already current, so selecting method
    // 0 changes nothing and emits nothing.
    if (!save) relabel(t.innovationMethod == 1);
    return true;
  }

 private:
  // Changes wording and enabling only. The variance scaling box is disabled for bootstrap but
  // keeps its check mark, so going back to normal random numbers brings the earlier setting back.
  void relabel(bool bootstrap) {
    setText(solvesheet::kInnovationSampleLabel,
            bootstrap ? "Bootstrap residual draw sample:" : "Covariance estimation sample:");
    setText(solvesheet::kDiagonal, bootstrap
                                       ? "Diagonal covariance matrix - draw resid independently for each eqn"
                                       : "Diagonal covariance matrix - no cross equation correlation");
    setText(solvesheet::kMultiplierLabel,
            bootstrap ? "Multiply bootstrap resids by:" : "Multiply covariance matrix by:");
    enable(solvesheet::kScaleVariances, !bootstrap);
  }
};

// Chooses between tracking all endogenous variables and a typed list. The list is exchanged
// whichever button is chosen, so it is kept while "all" is selected.
class OutputPage final : public SolvePage {
 public:
  explicit OutputPage(SolveSheetState& state) : SolvePage("Mod_SolveOutput", state) {}
  bool exchangeData(bool save) override {
    SolveOptionsTransfer& t = state_.transfer;
    radios(save, solvesheet::kTrackAll, {&t.trackAll, &t.trackListed});
    text(save, solvesheet::kTrackedList, t.trackedList, SolveOptionsTransfer::kTrackedChars);
    return true;
  }
};

// Plain exchange of the message option and the list of traced variables; no control here depends
// on another.
class TracePage final : public SolvePage {
 public:
  explicit TracePage(SolveSheetState& state) : SolvePage("Mod_SolveTrace", state) {}
  bool exchangeData(bool save) override {
    SolveOptionsTransfer& t = state_.transfer;
    checkbox(save, solvesheet::kVerbose, t.verbose);
    text(save, solvesheet::kTracedList, t.tracedList, SolveOptionsTransfer::kTracedChars);
    return true;
  }
};

class MethodPage final : public SolvePage {
 public:
  explicit MethodPage(SolveSheetState& state) : SolvePage("Mod_SolveMethod", state) {
    // Position 0 is Gauss-Seidel, which iterates without a Jacobian, so analytic derivatives are
    // offered only for Newton and Broyden.
    if (auto* c = qobject_cast<QComboBox*>(item(solvesheet::kSolver)))
      QObject::connect(c, &QComboBox::currentIndexChanged, this,
                       [this](int index) { enable(solvesheet::kAnalytic, index != 0); });
  }
  bool exchangeData(bool save) override {
    SolveOptionsTransfer& t = state_.transfer;
    if (!save) {
      // The order of the items fixes the numbers stored in solverKind and terminalCondition:
      // Broyden is 2, and a constant growth rate is 3. A new item belongs at the end, or stored
      // values change their meaning.
      fillSheetCombo(item(solvesheet::kSolver), {"Gauss-Seidel", "Newton", "Broyden"});
      fillSheetCombo(item(solvesheet::kTerminal), {"User supplied in Actuals", "Constant levels",
                                                   "Constant difference", "Constant growth rate"});
    }
    controls().exchangeListIndex(save, solvesheet::kSolver, t.solverKind);
    checkbox(save, solvesheet::kOrderBlocks, t.orderBlocks);
    checkbox(save, solvesheet::kAnalytic, t.analyticJacobian);
    checkbox(save, solvesheet::kExtended, t.solverVariant);
    radios(save, solvesheet::kFromActuals, {&t.startFromActuals, &t.startFromPrevious});
    checkbox(save, solvesheet::kStopOnMissing, t.stopOnMissing);
    text(save, solvesheet::kMaxIterations, t.maxIterations, SolveOptionsTransfer::kNumberChars);
    text(save, solvesheet::kConvergence, t.convergence, SolveOptionsTransfer::kNumberChars);
    checkbox(save, solvesheet::kInitExcluded, t.initExcludedFromActuals);
    controls().exchangeListIndex(save, solvesheet::kTerminal, t.terminalCondition);
    checkbox(save, solvesheet::kBothDirections, t.bothDirections);
    // Switch and value are exchanged separately, so the digits, and the threshold below, are kept
    // even when their box is unchecked.
    checkbox(save, solvesheet::kRoundOn, t.roundDigitsOn);
    text(save, solvesheet::kRoundDigits, t.roundDigits, SolveOptionsTransfer::kDigitsChars);
    checkbox(save, solvesheet::kZeroOn, t.zeroSmallOn);
    text(save, solvesheet::kZeroBelow, t.zeroSmallBelow, SolveOptionsTransfer::kThresholdChars);
    // Sets the first state by hand, because selecting solver 0 just after filling emits no signal.
    if (!save) enable(solvesheet::kAnalytic, t.solverKind != 0);
    return true;
  }
};

}  // namespace

int32_t showSolveOptionsSheet(Model& model, const ui::NativeWindow* /*owner*/) {
  (void)kBasicRegistered;
  (void)kStochasticRegistered;
  (void)kOutputRegistered;
  (void)kTraceRegistered;
  (void)kMethodRegistered;
  // Taken before the pages exist, since from then on the user's choices and the scenario buttons
  // change the model's list directly.
  ScenarioList saved(false);
  model.scenarios.copyTo(saved);
  // The pages refer to this local object, and it is read again after the dialog closes to write
  // the results back.
  SolveSheetState state{model, {}, 0, 0};
  const bool solveAlternate = model.solveSpec.trackFlags[3] != 0;
  state.transfer.fillFrom(model.solveSpec, solveAlternate);
  state.active = model.scenarios.indexOf(model.scenarios.active);
  state.alternate = model.scenarios.indexOf(model.scenarios.alternate);
  auto sheet = std::make_unique<gui::TabSheet>(solvesheet::kCaption, nullptr, 0);
  sheet->addPage(std::make_unique<BasicPage>(state));
  sheet->addPage(std::make_unique<StochasticPage>(state));
  sheet->addPage(std::make_unique<OutputPage>(state));
  sheet->addPage(std::make_unique<TracePage>(state));
  sheet->addPage(std::make_unique<MethodPage>(state));
  // Every result other than 1 counts as Cancel. Only the scenario list needs restoring, as the
  // solve options were edited in state.transfer and never reached the model.
  if (gui::runModalDialog(std::move(sheet)) != 1) {
    saved.copyTo(model.scenarios);
    return 0;
  }
  // An invalid active position leaves the model's active scenario unchanged, while an invalid
  // alternate position below sets the alternate to null.
  if (state.active >= 0 && state.active < model.scenarios.count()) model.scenarios.active = model.scenarios.at(state.active);
  model.scenarios.alternate =
      state.alternate >= 0 && state.alternate < model.scenarios.count() ? model.scenarios.at(state.alternate) : nullptr;
  state.transfer.writeTo(model.solveSpec);
  // Called once the scenarios and options are in place, so the marks and the redrawn windows
  // follow the new choices.
  model.applyScenarioMarks();
  refreshModelWindows(&model);
  return 1;
}

}  // namespace tamrix
