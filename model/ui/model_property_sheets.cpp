/*
 * Builds and runs the property sheets of a model's equation line and of its exogenous variables.
 * The three equation pages share one EquationSheetState, while an exogenous variable gets a sheet
 * of one page. A page loads its controls with exchangeData(false) and keeps the loaded values as a
 * baseline, takes the user's entries with exchangeData(true), and in onApply writes what differs
 * from the baseline, so the two exchanges must come before the apply. Some buttons change the
 * model at once, while the sheet is still open. For that reason runSheet copies the text and lists
 * beforehand and puts them back unless the answer is 1.
 */
#include "model/ui/model_property_sheets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "objects/page.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The two radio buttons are exchanged as one group counted from kStochastic: 0 is Stochastic, 1 is
// Identity. EquationPage compares that index with identity_, so the order of the two must stay.
constexpr ControlTemplate kEquationControls[] = {
    {propsheet::kGroup, ControlKind::GroupBox, "Equation", {7, 7, 250, 86}},
    {-1, ControlKind::Static, "Endogeonus:", {14, 20, 50, 10}},
    {propsheet::kEndogenousCombo, ControlKind::ComboBox, "", {66, 18, 100, 80}},
    {propsheet::kEquationText, ControlKind::Static, "", {14, 36, 236, 30}},
    {-1, ControlKind::Static, "Link:", {14, 72, 30, 10}},
    {propsheet::kLinkLabel, ControlKind::Static, "None", {46, 72, 200, 10}},
    {propsheet::kStochastic,
     ControlKind::RadioButton,
     "Stochastic with S.D.:",
     {14, 100, 90, 10},
     gui::kGroupStart},
    {propsheet::kIdentity, ControlKind::RadioButton, "Identity", {14, 114, 90, 10}},
    {propsheet::kStandardDeviation, ControlKind::Edit, "", {106, 99, 80, 12}},
    {propsheet::kEditButton, ControlKind::Button, "Edit Equation or Link Specification", {14, 132, 160, 14}},
};
constexpr DialogTemplate kEquationTemplate{propsheet::kEquationPage, "Equation", {264, 156},
                                           "MS Shell Dlg",           8,          kEquationControls};
const gui::DialogTemplateRegistration kEquationRegistered{kEquationTemplate};

// The radio group counted from kDoNotExclude gives 0 for no exclusion and 1 for exclusion over a
// sample, the same values as excluded_ in EndogenousPage.
constexpr ControlTemplate kEndogenousControls[] = {
    {propsheet::kScenarioLabel, ControlKind::Static, "", {7, 7, 250, 10}},
    {-1, ControlKind::Static, "Actual endogenous:", {7, 22, 80, 10}},
    {propsheet::kActualLabel, ControlKind::Static, "", {90, 22, 160, 10}},
    {-1, ControlKind::Static, "Solved endogenous:", {7, 34, 80, 10}},
    {propsheet::kSolvedLabel, ControlKind::Static, "", {90, 34, 160, 10}},
    {propsheet::kDoNotExclude,
     ControlKind::RadioButton,
     "Do not exclude",
     {7, 52, 150, 10},
     gui::kGroupStart},
    {propsheet::kExcludeOver, ControlKind::RadioButton, "Exclude over sample:", {7, 64, 90, 10}},
    {propsheet::kExcludeSample, ControlKind::Edit, "", {100, 63, 150, 12}},
    {propsheet::kTrack, ControlKind::CheckBox, "Track (create result series for eq)", {7, 86, 200, 10}},
    {propsheet::kTrace, ControlKind::CheckBox, "Trace (intermediate calculations)", {7, 100, 200, 10}},
};
constexpr DialogTemplate kEndogenousTemplate{
    propsheet::kEndogenousPage, "Endogenous", {264, 156}, "MS Shell Dlg", 8, kEndogenousControls};
const gui::DialogTemplateRegistration kEndogenousRegistered{kEndogenousTemplate};

// The radio group counted from kNoFactor gives 0, 1 or 2, and AddFactorPage exchanges it directly
// with the type of the add factor. Moving a button would therefore change which type is assigned.
constexpr ControlTemplate kAddFactorControls[] = {
    {propsheet::kScenarioLabel, ControlKind::Static, "", {7, 7, 250, 10}},
    {-1, ControlKind::Static, "Default add factor: ", {7, 22, 80, 10}},
    {propsheet::kDefaultFactorLabel, ControlKind::Static, "None", {90, 22, 160, 10}},
    {-1, ControlKind::Static, "Override factor:", {7, 34, 80, 10}},
    {propsheet::kOverrideFactorLabel, ControlKind::Static, "None", {90, 34, 108, 10}},
    {propsheet::kUseOverride, ControlKind::CheckBox, "Use override ", {200, 34, 60, 10}},
    {propsheet::kNoFactor,
     ControlKind::RadioButton,
     "None - do no use specified add factor",
     {7, 52, 200, 10},
     gui::kGroupStart},
    {propsheet::kInterceptShift,
     ControlKind::RadioButton,
     "Equation intercept (residual) shift",
     {7, 64, 200, 10}},
    {propsheet::kVariableShift, ControlKind::RadioButton, "Endogenous variable shift", {7, 76, 200, 10}},
    {propsheet::kInitialise, ControlKind::Button, "Initialize Active Add Factor", {7, 96, 120, 14}},
};
constexpr DialogTemplate kAddFactorTemplate{
    propsheet::kAddFactorPage, "Add Factors", {264, 156}, "MS Shell Dlg", 8, kAddFactorControls};
const gui::DialogTemplateRegistration kAddFactorRegistered{kAddFactorTemplate};

// The check box and the edit field wait for onApply; the two buttons act on the model as soon as
// they are pressed.
constexpr ControlTemplate kExogenousControls[] = {
    {propsheet::kScenarioLabel, ControlKind::Static, "", {7, 7, 250, 10}},
    {-1, ControlKind::Static, "Actual exogenous:", {7, 22, 80, 10}},
    {propsheet::kActualExogenous, ControlKind::Static, "", {90, 22, 160, 10}},
    {-1, ControlKind::Static, "Overridden exog:", {7, 34, 80, 10}},
    {propsheet::kOverriddenExogenous, ControlKind::Static, "", {90, 34, 160, 10}},
    {propsheet::kUseOverrideSeries,
     ControlKind::CheckBox,
     "Use override series in scenario",
     {7, 52, 200, 10}},
    {propsheet::kSetOverrideToActual, ControlKind::Button, "Set Override = Actual", {7, 66, 100, 14}},
    {propsheet::kControlButton, ControlKind::Button, "Control =>Target", {112, 66, 100, 14}},
    {-1, ControlKind::Static, "Forecast standard error (number or series):", {7, 90, 200, 10}},
    {propsheet::kStandardDeviation, ControlKind::Edit, "", {7, 102, 120, 12}},
};
constexpr DialogTemplate kExogenousTemplate{
    propsheet::kExogenousPage, "Exogenous", {264, 156}, "MS Shell Dlg", 8, kExogenousControls};
const gui::DialogTemplateRegistration kExogenousRegistered{kExogenousTemplate};

// What the sheet puts back on Cancel.
struct SavedModel {
  std::vector<std::string> lines;
  std::string excludeList, overrideList, trackedList, tracedList;
  // Takes copies of the texts, so later edits of the model do not reach them. Without an active
  // scenario the two scenario lists stay empty, and restore leaves the scenario part out under the
  // same test.
  static SavedModel of(Model& m) {
    SavedModel s;
    s.lines = m.allLines();
    if (m.scenarios.active != nullptr) {
      s.excludeList = std::string(m.scenarios.active->excludeList.view());
      s.overrideList = std::string(m.scenarios.active->overrideList.view());
    }
    s.trackedList = std::string(m.solveSpec.trackedList.view());
    s.tracedList = std::string(m.solveSpec.tracedList.view());
    return s;
  }
  // Puts back the text and the four lists, then rebuilds the line list so that the nodes match the
  // old text again. Series that were created or filled while the sheet was open are not touched by
  // this.
  void restore(Model& m) const {
    m.setTextLines(lines);
    if (m.scenarios.active != nullptr) {
      m.scenarios.active->excludeList = vstring(excludeList.c_str());
      m.scenarios.active->overrideList = vstring(overrideList.c_str());
    }
    m.solveSpec.trackedList = vstring(trackedList.c_str());
    m.solveSpec.tracedList = vstring(tracedList.c_str());
    (void)m.rebuildLineList();
  }
};

// An object of that name which is not a series counts as missing, because the cast then gives
// null. The thread error is cleared since a miss is an ordinary answer here and must not show up
// later as a failure of some other step.
bool pageHoldsSeries(const std::string& name) {
  Page* page = currentPage();
  const bool found = page != nullptr && dynamic_cast<series*>(page->findObject(vstring(name.c_str()), 0, false)) != nullptr;
  threadErrorClear();
  return found;
}

// Empty when no scenario is active, so the labels and messages can use it without a test of their
// own.
std::string scenarioName(const Model& m) {
  return m.scenarios.active != nullptr ? std::string(m.scenarios.active->name.view()) : std::string();
}

// The name of a variable's series of the output kind under the model's
// scenarios; an exogenous one is taken as overridden in the active scenario.
std::string seriesNameOf(const Model& m, const std::string& name, int32_t kind, int32_t variableKind) {
  // The fixed 1 is the argument behind the rule above that exogenous variables count as
  // overridden. A failure to build the name leaves no ordinary error pending, since the callers
  // only show or look up the result.
  const vstring made = scenarioSeriesName(vstring(name.c_str()), kind, variableKind, 1, m.scenarios);
  clearThreadErrorUnlessBreak();
  return std::string(made.view());
}

// The override series of an exogenous variable or add factor.
std::string overrideSeriesOf(const Model& m, const std::string& name) { return seriesNameOf(m, name, 0, 1); }

// The entry of the exclude list whose name part is the name; empty when none.
std::string excludeEntryOf(const Model& m, const std::string& name, bool& found) {
  // The name must come in upper case, as only the list's word is converted. For X the entry
  // x("1990 2000") is cut at the bracket, loses the closing bracket and then the quotes, and gives
  // 1990 2000; a bare X gives @ALL. The flag is needed beside the result because X() is found and
  // yet has an empty sample. The first matching entry wins.
  found = false;
  if (m.scenarios.active == nullptr) return std::string();
  for (const std::string& word : Model::listEntries(m.scenarios.active->excludeList.view())) {
    const size_t open = word.find('(');
    if (asciiUpperCopy(word.substr(0, open)) != name) continue;
    found = true;
    if (open == std::string::npos) return "@ALL";
    std::string sample = word.substr(open + 1);
    if (!sample.empty() && sample.back() == ')') sample.pop_back();
    if (sample.size() >= 2 && sample.front() == '"' && sample.back() == '"') sample = sample.substr(1, sample.size() - 2);
    return sample;
  }
  return std::string();
}

// The add factor of the endogenous variable as the text now states it.
const Model::AddFactor* currentFactor(Model& m, const std::string& name) {
  // The lookup goes ahead even when the parse fails, with the ordinary error cleared. The result
  // belongs to the model and is null when the variable has no add factor; after a step that
  // changes the text it has to be fetched again.
  if (!m.ensureParsed()) clearThreadErrorUnlessBreak();
  return m.addFactorOf(name);
}

// Checks the order as well as the count: ")(" fails at its first character because the depth falls
// to -1, and "(a" fails at the end with depth 1. Empty text passes.
bool balanced(const std::string& text) {
  int32_t depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

// A missing value becomes the word NA, which is also what the user may type in the deviation
// field, so the shown and the typed text can be compared as strings.
std::string numberText(double value) {
  if (isNA(value)) return "NA";
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kFifteenDigits, value);
  return buffer;
}

// A page with the label and enable services of the dialogs.
class ModelPage : public gui::PropertyPage {
 public:
  using PropertyPage::PropertyPage;

 protected:
  // Tries the widget types one after another, since the templates give labels, edits, buttons and
  // group boxes the same kind of id. Radio buttons and check boxes are covered by QAbstractButton.
  // A control of another type, or a null one, is left alone.
  void setItemText(int32_t id, std::string_view text) {
    QWidget* control = item(id);
    const QString q = ui::qt::toQString(text);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(q);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(q);
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(q);
    else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(q);
  }
  void enableItem(int32_t id, bool enable) {
    if (QWidget* control = item(id)) control->setEnabled(enable);
  }
};

// The sheet's shared state: the line, its equations and the one shown.
struct EquationSheetState {
  // The state keeps indexes instead of pointers to the node and equation. Editing the line
  // rebuilds the line list, after which a stored pointer could refer to a node that is gone.
  Model& model;
  int32_t nodeIndex = 0;
  int32_t current = 0;
  const ModNode* node() const { return model.lineList().at(nodeIndex); }
  // Null when the line no longer exists or the index lies outside its equations; with two
  // equations only 0 and 1 are accepted. An edit can shrink the line while the sheet is open, so
  // callers test the result.
  const ModelEquation* equation() const {
    const ModNode* n = node();
    return n != nullptr && current >= 0 && current < static_cast<int32_t>(n->equations.size())
               ? &n->equations[static_cast<size_t>(current)]
               : nullptr;
  }
  // An empty name stands for "no equation", and the endogenous and add-factor pages then neither
  // load nor write anything.
  std::string endogenous() const {
    const ModelEquation* e = equation();
    return e != nullptr ? e->endogenous : std::string();
  }
};

// The radio choice and the deviation are joined into one argument when the controls are read, and
// onApply hands it to the model. The line editor behind the button bypasses this and writes the
// text directly.
class EquationPage final : public ModelPage {
 public:
  explicit EquationPage(EquationSheetState& state) : ModelPage(propsheet::kEquationPage), state_(state) {
    if (auto* combo = dynamic_cast<QComboBox*>(item(propsheet::kEndogenousCombo))) {
      // Passing the page as context object ends the connection when the page is destroyed.
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that nothing is selected, and the current index needs no reload.
        if (index < 0 || index == state_.current) return;
        state_.current = index;
        (void)exchangeData(false);
      });
    }
  }

  bool exchangeData(bool save) override {
    Model& m = state_.model;
    const ModNode* node = state_.node();
    const ModelEquation* e = state_.equation();
    if (node == nullptr || e == nullptr) return true;
    if (!save) {
      if (auto* combo = dynamic_cast<QComboBox*>(item(propsheet::kEndogenousCombo))) {
        // Filling the box changes its index: the first item added to an empty combo box becomes
        // current. Unblocked, that signal would set state_.current from, say, 2 to 0 and start a
        // nested reload in the middle of the loop.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const ModelEquation& each : node->equations) combo->addItem(QString::fromLatin1(each.endogenous.c_str()));
        combo->setCurrentIndex(state_.current);
      }
      // Equation numbers count from 0 in the model and from 1 for the user, so number 0 is shown
      // as "Equation 1".
      setItemText(propsheet::kGroup, "Equation " + std::to_string(e->number + 1));
      setItemText(propsheet::kEquationText, e->text);
      setItemText(propsheet::kLinkLabel, node->linkName.empty() ? std::string("None") : node->linkName);
      // Either source is enough: the flag on the equation or an @INNOV line in the text. The
      // result is also the index of the radio button.
      identity_ = e->identity || isIdentityOf(m, e->endogenous) ? 1 : 0;
      int32_t radio = identity_;
      controls().exchangeRadio(false, propsheet::kStochastic, radio);
      // The equation's own deviation: a link's standard error or its
      // @INNOV line's.
      sd_ = isNA(e->innovationSD) ? std::string("NA") : numberText(e->innovationSD);
      // The exchange works on a copy, so sd_ keeps the loaded text for the comparison when the
      // controls are read back.
      std::string shown = sd_;
      controls().exchangeLimitedText(false, propsheet::kStandardDeviation, shown, 40);
      return true;
    }
    int32_t radio = identity_;
    controls().exchangeRadio(true, propsheet::kStochastic, radio);
    std::string typed = sd_;
    controls().exchangeLimitedText(true, propsheet::kStandardDeviation, typed, 40);
    typed = trimmedText(typed, BlankSet::kSpaceTab);
    // Only what changed is written.
    std::string argument;
    // For Y loaded as stochastic with NA: choosing Identity gives "Y I", and typing 0.5 gives "Y
    // 0.5". Going from Identity to Stochastic with an empty field gives "Y S". The deviation is
    // ignored while Identity is chosen, and with no change the argument stays empty.
    if (radio == 1 && identity_ == 0) argument = e->endogenous + " I";
    else if (radio == 0 && (identity_ == 1 || asciiUpperCopy(typed) != asciiUpperCopy(sd_)))
      argument = e->endogenous + " " + (typed.empty() ? std::string("S") : typed);
    pending_ = argument;
    return true;
  }

  void onApply() override {
    // An empty argument means that nothing changed. It is cleared again after use, so a second
    // apply without a new read does not repeat the command.
    if (pending_.empty()) return;
    state_.model.innovProc(vstring(pending_.c_str()));
    pending_.clear();
  }

 protected:
  void onCommand(int32_t id) override {
    if (id == propsheet::kEditButton) editLine();
  }

 private:
  // Reads the text lines instead of the parsed equation. The line is upper-cased before the
  // comparison but the name is not, so the name must already be in upper case: "@innov y identity"
  // matches Y.
  static bool isIdentityOf(Model& m, const std::string& name) {
    for (const std::string& line : m.allLines()) {
      const std::vector<std::string> w = whitespaceWords(asciiUpperCopy(line));
      if (w.size() >= 3 && w[0] == "@INNOV" && w[1] == name && w[2] == "IDENTITY") return true;
    }
    return false;
  }

  // The line editor until the line parses, or Cancel puts it back.
  void editLine() {
    Model& m = state_.model;
    const ModNode* node = state_.node();
    if (node == nullptr) return;
    // This copy is separate from the one runSheet holds. Cancel in the line editor goes back to
    // the text as it was when the editor opened, while Cancel on the sheet goes back to its
    // opening.
    const std::vector<std::string> saved = m.allLines();
    std::string buffer = node->text;
    while (true) {
      if (!askLineEdit(buffer, true)) {
        // A text that failed to parse is already in the model after an earlier round, so leaving
        // the loop is not enough; all the lines have to be written back.
        m.setTextLines(saved);
        (void)m.rebuildLineList();
        break;
      }
      m.editLines(state_.nodeIndex, false, buffer, false);
      // The node is looked up again because editLines has changed the line. A line that is gone
      // ends the loop like a good one; an error line shows its message and opens the editor again
      // with the same buffer.
      const ModNode* now = m.lineList().at(state_.nodeIndex);
      if (now == nullptr || now->kind != ModNode::kError) break;
      (void)ui::messageBox("MSG_ERROR", now->errorText);
    }
    // The edited line may hold fewer or other equations than before, so the sheet returns to the
    // first one.
    state_.current = 0;
    (void)exchangeData(false);
  }

  // Refers to the state in openEquationProperties, which stays alive until the modal run has
  // ended.
  EquationSheetState& state_;
  int32_t identity_ = 0;
  std::string sd_;
  std::string pending_;
};

// Exclusion belongs to the active scenario, while tracking and tracing go through the model
// itself. The page therefore keeps a loaded and a new value for each and decides on each
// separately.
class EndogenousPage final : public ModelPage {
 public:
  explicit EndogenousPage(EquationSheetState& state) : ModelPage(propsheet::kEndogenousPage), state_(state) {}

  bool exchangeData(bool save) override {
    Model& m = state_.model;
    const std::string name = state_.endogenous();
    if (name.empty()) return true;
    if (!save) {
      setItemText(propsheet::kScenarioLabel, scenarioName(m));
      setItemText(propsheet::kActualLabel, name);
      // The mean under stochastic simulation.
      setItemText(propsheet::kSolvedLabel, seriesNameOf(m, name, m.solveSpec.stochastic != 0 ? 1 : 0, 0));
      if (m.scenarios.active != nullptr && m.scenarios.active->excludeWhereActuals != 0)
        setItemText(propsheet::kDoNotExclude, "Exclude when Actuals exist");
      bool found = false;
      sample_ = excludeEntryOf(m, name, found);
      excluded_ = found ? 1 : 0;
      int32_t radio = excluded_;
      controls().exchangeRadio(false, propsheet::kDoNotExclude, radio);
      // The field shows @ALL as a proposal when the variable is not excluded, but sample_ stays
      // empty, so the proposal is not taken for a stored sample.
      std::string shown = found ? sample_ : std::string("@ALL");
      controls().exchangeLimitedText(false, propsheet::kExcludeSample, shown, 4097);
      enableItem(propsheet::kExcludeSample, found);
      const ModSeries* v = m.variableList().find(name);
      tracked_ = v != nullptr && v->tracked ? 1 : 0;
      traced_ = 0;
      // Whole words are compared, so a traced YD does not tick the box for Y.
      for (const std::string& w : whitespaceWords(asciiUpperCopy(m.solveSpec.tracedList.view())))
        if (w == name) traced_ = 1;
      int32_t t = tracked_;
      controls().exchangeCheck(false, propsheet::kTrack, t);
      t = traced_;
      controls().exchangeCheck(false, propsheet::kTrace, t);
      return true;
    }
    // Reads into the new values only; the loaded ones must stay as they are, because onApply finds
    // the changes by comparing the two.
    controls().exchangeRadio(true, propsheet::kDoNotExclude, newExcluded_);
    newSample_ = sample_;
    controls().exchangeLimitedText(true, propsheet::kExcludeSample, newSample_, 4097);
    newTracked_ = tracked_;
    controls().exchangeCheck(true, propsheet::kTrack, newTracked_);
    newTraced_ = traced_;
    controls().exchangeCheck(true, propsheet::kTrace, newTraced_);
    return true;
  }

  void onApply() override {
    Model& m = state_.model;
    const std::string name = state_.endogenous();
    if (name.empty()) return;
    // A sample counts only while exclusion is chosen, and outer blanks do not count: " 1990 2000 "
    // against a stored 1990 2000 is no change.
    const bool exclusionChanged =
        newExcluded_ != excluded_ || (newExcluded_ == 1 && trimmedText(newSample_, BlankSet::kSpaceTab) != sample_);
    if (exclusionChanged && m.scenarios.active != nullptr) {
      // Write protection stops the exclusion alone. The code goes on to tracking and tracing,
      // which are not stored in the scenario.
      if (m.scenarios.active->writeProtected != 0) {
        (void)ui::messageBox("MSG_EXCLAMATION",
                                scenarioName(m) +
                                    " is write protected - Excludes can not be modified. \n\r\n\rTo modify Excludes "
                                    "you must change the Active Scenario in Solve Options.");
      } else if (newExcluded_ == 0 || balanced(newSample_)) {
        // The list stores a sample in brackets behind the name, so a sample whose own brackets do
        // not balance is not written. Removing an exclusion needs no such test, as the sample then
        // plays no part.
        m.setExclude(vstring(name.c_str()), vstring(trimmedText(newSample_, BlankSet::kSpaceTab).c_str()),
                     newExcluded_ == 1);
      }
    }
    if (newTracked_ != tracked_) (void)m.setTracked(vstring(name.c_str()), newTracked_ != 0);
    if (newTraced_ != traced_) (void)m.setTraced(vstring(name.c_str()), newTraced_ != 0);
  }

 private:
  EquationSheetState& state_;
  int32_t excluded_ = 0, newExcluded_ = 0, tracked_ = 0, newTracked_ = 0, traced_ = 0, newTraced_ = 0;
  std::string sample_, newSample_;
};

// The override rules shared by the add-factor and exogenous pages: the
// message for a built-in or write-protected scenario, false then.
bool overridesAllowed(const Model& m) {
  // Without an active scenario the answer is false and no message appears. The pages ask only
  // after they have found a changed check box, so an unchanged override brings up no message on a
  // protected scenario.
  const Scenario* s = m.scenarios.active;
  if (s == nullptr) return false;
  const char* tail = "\n\r\n\rTo modify Overrides you must change the Active Scenario in Solve Options.";
  if (s->builtIn != 0) {
    (void)ui::messageBox("MSG_EXCLAMATION",
                            "The scenario " + scenarioName(m) + " does not allow overrides." + tail);
    return false;
  }
  if (s->writeProtected != 0) {
    (void)ui::messageBox("MSG_EXCLAMATION",
                            scenarioName(m) + " is write protected - Overrides can not be modified." + tail);
    return false;
  }
  return true;
}

// The type of the factor is a matter of the model, its override a matter of the active scenario.
// onApply settles the type first, because an override needs a factor whose name it can use.
class AddFactorPage final : public ModelPage {
 public:
  explicit AddFactorPage(EquationSheetState& state) : ModelPage(propsheet::kAddFactorPage), state_(state) {}

  bool exchangeData(bool save) override {
    Model& m = state_.model;
    const std::string name = state_.endogenous();
    if (name.empty()) return true;
    const Model::AddFactor* factor = currentFactor(m, name);
    if (!save) {
      setItemText(propsheet::kScenarioLabel, scenarioName(m));
      // No factor is treated as type 0, so the later uses of factor->name, made only for types 1
      // and 2, cannot meet a null pointer.
      type_ = factor == nullptr ? 0 : factor->type;
      const bool active = type_ == 1 || type_ == 2;
      setItemText(propsheet::kDefaultFactorLabel, active ? factor->name : std::string("None"));
      setItemText(propsheet::kOverrideFactorLabel,
                  active ? overrideSeriesOf(m, factor->name) : std::string("None"));
      override_ = 0;
      if (active && Model::scenarioOverrides(m.scenarios.active, factor->name)) override_ = 1;
      int32_t o = override_;
      controls().exchangeCheck(false, propsheet::kUseOverride, o);
      int32_t radio = type_;
      controls().exchangeRadio(false, propsheet::kNoFactor, radio);
      // The override box and the initialize button work on an existing factor, so both are off for
      // type 0.
      enableItem(propsheet::kUseOverride, active);
      enableItem(propsheet::kInitialise, active);
      return true;
    }
    newType_ = type_;
    controls().exchangeRadio(true, propsheet::kNoFactor, newType_);
    newOverride_ = override_;
    controls().exchangeCheck(true, propsheet::kUseOverride, newOverride_);
    return true;
  }

  void onApply() override {
    Model& m = state_.model;
    const std::string name = state_.endogenous();
    if (name.empty()) return;
    if (newType_ != type_) {
      // None removes it; the shifts assign NAME_A of their type.
      const int32_t mode = newType_ == 0 ? 2 : newType_ == 1 ? 0 : 1;
      (void)currentFactor(m, name);
      // The radio index is turned into the model's mode: 0 (none) to 2, 1 (intercept) to 0, and 2
      // (variable shift) to 1. The currentFactor call just before is there for its parse; its
      // result is not used.
      m.assignAddFactors({name}, mode, true, false);
      if (threadErrorPending()) {
        showThreadError(nullptr);
      } else if (newType_ != 0) {
        // Fetched afresh, since the assignment has just changed the factor. Removing a factor
        // needs no series, so there the offer is left out.
        if (const Model::AddFactor* f = currentFactor(m, name)) offerToCreateSeries(m.activeAddFactorSeries(*f), "add factor");
      }
    }
    // Looked up again because the step above may have added, changed or removed the factor. When
    // it was removed, the pointer is null and a changed override box has no effect.
    const Model::AddFactor* factor = currentFactor(m, name);
    if (newOverride_ != override_ && factor != nullptr && overridesAllowed(m)) {
      m.setOverride(vstring(factor->name.c_str()), newOverride_ != 0);
      // The series name is worked out after the override has been set, so the offer concerns the
      // series used under the new setting.
      offerToCreateSeries(m.activeAddFactorSeries(*factor), "add factor");
    }
    (void)m.rebuildLineList();
  }

 protected:
  void onCommand(int32_t id) override {
    // Works on the factor the model has now. A type just picked with the radio buttons has no part
    // in it until it has been applied.
    if (id != propsheet::kInitialise) return;
    Model& m = state_.model;
    m.setAddFactors({state_.endogenous()}, std::string(), 1, false, false);
    if (threadErrorPending()) showThreadError(nullptr);
  }

 private:
  EquationSheetState& state_;
  int32_t type_ = 0, newType_ = 0, override_ = 0, newOverride_ = 0;
};

// Works on a variable by name and needs no equation state. The name is compared with upper-cased
// words of the text, so it has to be in upper case itself.
class ExogenousPage final : public ModelPage {
 public:
  ExogenousPage(Model& model, std::string name)
      : ModelPage(propsheet::kExogenousPage), model_(model), name_(std::move(name)) {}

  // Kept apart from exchangeData so that the button can update the names and the check box without
  // overwriting a standard error that the user has typed but not applied. It also resets the
  // baseline override_.
  void refresh() {
    setItemText(propsheet::kScenarioLabel, scenarioName(model_));
    setItemText(propsheet::kActualExogenous, name_);
    setItemText(propsheet::kOverriddenExogenous, overrideSeriesOf(model_, name_));
    override_ = isOverridden() ? 1 : 0;
    int32_t o = override_;
    controls().exchangeCheck(false, propsheet::kUseOverrideSeries, o);
  }

  bool exchangeData(bool save) override {
    if (!save) {
      refresh();
      const auto& texts = model_.innovationTexts();
      const auto found = texts.find(name_);
      // A variable without a setting, or with an empty one, is shown as NA, and onApply turns that
      // word back into "no setting".
      innovation_ = found != texts.end() && !found->second.empty() ? asciiLowerOutsideQuotes(found->second) : "NA";
      std::string shown = innovation_;
      controls().exchangeLimitedText(false, propsheet::kStandardDeviation, shown, 128);
      return true;
    }
    newOverride_ = override_;
    controls().exchangeCheck(true, propsheet::kUseOverrideSeries, newOverride_);
    newInnovation_ = innovation_;
    controls().exchangeLimitedText(true, propsheet::kStandardDeviation, newInnovation_, 128);
    return true;
  }

  void onApply() override {
    if (newOverride_ != override_ && overridesAllowed(model_)) {
      model_.setOverride(vstring(name_.c_str()), newOverride_ != 0);
      // Only switching the override on can call for a series. Answering No keeps the override
      // without creating the series.
      if (newOverride_ != 0 && !pageHoldsSeries(overrideSeriesOf(model_, name_))) {
        const std::string question = "The override series " + asciiUpperCopy(overrideSeriesOf(model_, name_)) +
                                     " does not exit.\r\nCreate it?";
        if (ui::askYesNo(question)) setOverrideToActual();
      }
    }
    // Blanks and control characters go; "NA" is none.
    std::string text;
    // The cast keeps bytes above 127, which would be negative as signed char and be dropped as if
    // they were control characters. Inner blanks go too: "0. 5" becomes "0.5".
    for (const char c : newInnovation_)
      if (static_cast<unsigned char>(c) > ' ') text += c;
    text = asciiUpperCopy(text);
    if (text == "NA") text.clear();
    // Both sides are brought to one form, upper case and empty for none. An untouched NA compares
    // empty with empty and writes nothing; 0.5 typed over NA differs and is written; a stored 0.5
    // that was cleared also differs, which removes the line.
    if (asciiUpperCopy(text) != asciiUpperCopy(innovation_ == "NA" ? std::string() : innovation_))
      writeInnovationLine(text);
    (void)model_.rebuildLineList();
  }

  // The override series takes the actual's values, and the variable is
  // overridden in the active scenario.
  void setOverrideToActual() {
    Page* page = currentPage();
    // Unlike the lookup of the override below, a miss here is a real failure, since there is
    // nothing to copy; the pending error is shown.
    auto* actual = page != nullptr ? dynamic_cast<series*>(page->findObject(vstring(name_.c_str()), 0, true)) : nullptr;
    if (actual == nullptr) {
      showThreadError(nullptr);
      return;
    }
    const std::string overrideName = overrideSeriesOf(model_, name_);
    auto* target = dynamic_cast<series*>(page->findObject(vstring(overrideName.c_str()), 0, false));
    threadErrorClear();
    // An existing series is reused and its values are overwritten; a new one is made only when the
    // page has none of that name.
    if (target == nullptr) target = series::constructNamed(vstring(overrideName.c_str()), true, true, 0);
    if (target == nullptr) {
      showThreadError(nullptr);
      return;
    }
    // Copies by position and stops at the shorter series, so with 100 and 80 observations the
    // first 80 are written.
    for (int32_t t = 0; t < actual->obsCount() && t < target->obsCount(); ++t) (void)target->setValueAt(t, actual->valueAt(t));
    target->touch();
    ui::setStatusText(asciiUpperCopy(overrideName) + " initialized");
    if (!isOverridden()) model_.setOverride(vstring(name_.c_str()), true);
    // Ticks the box and makes the set override the new baseline, so a later apply does not see it
    // as a change.
    refresh();
  }

 protected:
  void onCommand(int32_t id) override {
    if (id == propsheet::kSetOverrideToActual) setOverrideToActual();
    if (id == propsheet::kControlButton) {
      model_.controlDialog(name_);
      if (threadErrorPending()) showThreadError(nullptr);
    }
  }

 private:
  // Asks the scenario each time, while override_ holds the answer from the last refresh.
  bool isOverridden() const { return Model::scenarioOverrides(model_.scenarios.active, name_); }

  // Leaves at most one line for the variable: every @INNOV line naming it is dropped, and one new
  // line goes to the end if there is a text. For X and 0.5 that is "@INNOV X 0.5"; an empty text
  // just removes the setting.
  void writeInnovationLine(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : model_.allLines()) {
      const std::vector<std::string> w = whitespaceWords(asciiUpperCopy(line));
      if (w.size() >= 2 && w[0] == "@INNOV" && w[1] == name_) continue;
      lines.push_back(line);
    }
    if (!text.empty()) lines.push_back("@INNOV " + name_ + " " + text);
    model_.setTextLines(lines);
  }

  Model& model_;
  std::string name_;
  int32_t override_ = 0, newOverride_ = 0;
  std::string innovation_, newInnovation_;
};

QWidget* ownerWidget(gui::TBaseWindow* owner) { return owner; }

int32_t runSheet(Model& model, std::unique_ptr<gui::TabSheet> sheet) {
  // Must be taken before the sheet runs, because the line editor and the page buttons change the
  // model while it is open.
  const SavedModel saved = SavedModel::of(model);
  const int32_t answer = gui::runModalDialog(std::move(sheet));
  // Every answer except 1 counts as Cancel. The line list is rebuilt either way, within restore or
  // here, and the model is touched in both cases.
  if (answer != 1) saved.restore(model);
  else (void)model.rebuildLineList();
  model.touch();
  return answer == 1 ? 1 : 0;
}

}  // namespace

// Does nothing for an empty name or when the current page already has the series, so callers need
// no test beforehand. The new series is only constructed here and gets no values from the model.
void offerToCreateSeries(const std::string& name, const char* what) {
  if (name.empty() || pageHoldsSeries(name)) return;
  const std::string question = "The " + std::string(what) + " series " + name + " does not exist.\r\nCreate it?";
  if (!ui::askYesNo(question)) return;
  if (series::constructNamed(vstring(name.c_str()), true, true, 0) == nullptr) showThreadError(nullptr);
}

int32_t openEquationProperties(Model& model, int32_t nodeIndex, int32_t equationIndex, int32_t startPage,
                               gui::TBaseWindow* owner) {
  (void)kEquationRegistered;
  (void)kEndogenousRegistered;
  (void)kAddFactorRegistered;
  // The add factors and innovation settings are read from the parsed text.
  if (!model.ensureParsed()) clearThreadErrorUnlessBreak();
  // A line without equations has nothing for the pages to show; the result 0 is the same as for
  // Cancel.
  const ModNode* node = model.lineList().at(nodeIndex);
  if (node == nullptr || node->equations.empty()) return 0;
  // The upper bound is at least 0 because lines without equations have already returned; with two
  // equations an index of 5 becomes 1. The pages hold a reference to this object, so it must
  // outlive the sheet.
  EquationSheetState state{model, nodeIndex, std::clamp(equationIndex, 0, static_cast<int32_t>(node->equations.size()) - 1)};
  // Activating another window while the sheet is open switches no
  // workfile.
  struct FocusLock {
    // Counts up and down instead of setting a flag, so a lock that was already held stays in force
    // afterwards. The destructor releases this one on every way out of the function.
    FocusLock() { gui::setFocusLock(gui::focusLock() + 1); }
    ~FocusLock() { gui::setFocusLock(gui::focusLock() - 1); }
  } lock;
  auto sheet = std::make_unique<gui::TabSheet>(propsheet::kCaption, ownerWidget(owner), startPage);
  // The order of the pages gives startPage its meaning: 0 Equation, 1 Endogenous, 2 Add Factors.
  // openVariableProperties relies on these numbers.
  sheet->addPage(std::make_unique<EquationPage>(state));
  sheet->addPage(std::make_unique<EndogenousPage>(state));
  sheet->addPage(std::make_unique<AddFactorPage>(state));
  return runSheet(model, std::move(sheet));
}

int32_t openVariableProperties(Model& model, const std::string& name, gui::TBaseWindow* owner) {
  (void)kExogenousRegistered;
  if (!model.ensureParsed()) clearThreadErrorUnlessBreak();
  const ModSeries* v = model.variableList().find(name);
  // A name that the model does not know opens no sheet and returns 0.
  if (v == nullptr) return 0;
  if (v->kind == ModSeries::kExogenous) {
    auto sheet = std::make_unique<gui::TabSheet>(propsheet::kCaption, ownerWidget(owner), 0);
    // The page gets its own copy of the name and does not keep v, as the variable list may be
    // rebuilt while the sheet is open.
    sheet->addPage(std::make_unique<ExogenousPage>(model, v->variableName()));
    return runSheet(model, std::move(sheet));
  }
  // An endogenous variable opens its equation's sheet at the Endogenous page; any other kind that
  // reaches this point opens it at Add Factors.
  const int32_t page = v->kind == ModSeries::kEndogenous ? 1 : 2;
  // The variable knows the number of its equation but not its line, and one line can hold several
  // equations. Both levels are searched to get the line index i and the position k that the sheet
  // needs.
  for (int32_t i = 0; i < model.lineList().count(); ++i) {
    const ModNode* node = model.lineList().at(i);
    for (size_t k = 0; k < node->equations.size(); ++k)
      if (node->equations[k].number == v->equation)
        return openEquationProperties(model, i, static_cast<int32_t>(k), page, owner);
  }
  // Reached when no line holds the variable's equation; no sheet was opened.
  return 0;
}

}  // namespace tamrix
