/*
 * Builds and runs the modal sheet that edits a model's scenarios in place, together with its copy
 * and rename dialogs. The pages share one SheetState, which picks the scenario being edited; the
 * selection page changes the model's active scenario and then reloads the editing pages from it.
 * Override and exclude edits reach that scenario at each change, whereas the alias suffix is
 * checked and stored only when its field is read back, which has to happen before the selection
 * moves. The scenario list is copied before the pages are made, so any answer but OK can put it
 * back.
 */
#include "model/ui/scenario_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/property_sheet.h"
#include "model/model.h"
#include "model/ui/sheet_combos.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr int32_t kListChars = 16383;
// Both directions of the suffix exchange are passed this plus one, 32, so showing and reading keep
// the same limit.
constexpr int32_t kSuffixChars = 31;

// The button ids are the cases of SelectPage::onCommand; the list and the check box are connected
// to their signals in the page's constructor instead.
constexpr ControlTemplate kSelectControls[] = {
    {-1, ControlKind::Static, "Select Active Scenario", {7, 7, 130, 10}},
    {scenariosheet::kScenarioList, ControlKind::ListBox, "", {7, 19, 130, 150}},
    {scenariosheet::kCreate, ControlKind::Button, "Create New Scenario ", {146, 19, 128, 14}},
    {scenariosheet::kCopy, ControlKind::Button, "Copy Scenario", {146, 37, 128, 14}},
    {scenariosheet::kApplyToActuals, ControlKind::Button, "Apply Selected to Baseline", {146, 55, 128, 14}},
    {scenariosheet::kDelete, ControlKind::Button, "Delete Selected", {146, 79, 128, 14}},
    {scenariosheet::kRename, ControlKind::Button, "Rename  Selected", {146, 97, 128, 14}},
    {scenariosheet::kWriteProtect,
     ControlKind::CheckBox,
     "Write protect active scenario",
     {146, 121, 128, 10}},
};
// The name has to match the one SelectPage gives its base class, and the same holds for the other
// pages. All four page templates are 282 by 178.
constexpr DialogTemplate kSelectTemplate{"Mod_ScenarioSelect", "Select Scenario", {282, 178}, "MS Shell Dlg", 8,
                                         kSelectControls};
const gui::DialogTemplateRegistration kSelectRegistered{kSelectTemplate};

// The group box has no caption here because OverridePage writes one with the scenario's name at
// each load.
constexpr ControlTemplate kOverrideControls[] = {
    {scenariosheet::kOverrideGroup, ControlKind::GroupBox, "", {7, 7, 267, 60}},
    {scenariosheet::kOverrides, ControlKind::Edit, "", {14, 22, 253, 12}},
};
constexpr DialogTemplate kOverrideTemplate{"Mod_ScenarioOverride", "Overrides", {282, 178}, "MS Shell Dlg", 8,
                                           kOverrideControls};
const gui::DialogTemplateRegistration kOverrideRegistered{kOverrideTemplate};

constexpr ControlTemplate kExcludeControls[] = {
    {scenariosheet::kExcludeGroup, ControlKind::GroupBox, "", {7, 7, 267, 76}},
    {scenariosheet::kExcludes, ControlKind::Edit, "", {14, 22, 253, 12}},
    {scenariosheet::kExcludeWhereActuals,
     ControlKind::CheckBox,
     "For all other endogenous - Exclude for periods where &Actuals exist",
     {14, 42, 253, 10}},
};
constexpr DialogTemplate kExcludeTemplate{"Mod_ScenarioExclude", "Excludes", {282, 178}, "MS Shell Dlg", 8,
                                          kExcludeControls};
const gui::DialogTemplateRegistration kExcludeRegistered{kExcludeTemplate};

// The six example labels have consecutive ids from kFirstExample, and showExamples counts 0 to 5
// over them; adding or dropping a label means changing that loop too.
constexpr ControlTemplate kAliasControls[] = {
    {scenariosheet::kAliasGroup, ControlKind::GroupBox, "", {7, 7, 267, 120}},
    {-1, ControlKind::Static, "Suffix:", {14, 22, 40, 10}},
    {scenariosheet::kSuffix, ControlKind::Edit, "", {56, 20, 60, 12}},
    {scenariosheet::kFirstExample, ControlKind::Static, "", {14, 42, 120, 10}},
    {scenariosheet::kFirstExample + 1, ControlKind::Static, "", {14, 54, 120, 10}},
    {scenariosheet::kFirstExample + 2, ControlKind::Static, "", {14, 66, 120, 10}},
    {scenariosheet::kFirstExample + 3, ControlKind::Static, "", {14, 78, 120, 10}},
    {scenariosheet::kFirstExample + 4, ControlKind::Static, "", {14, 90, 120, 10}},
    {scenariosheet::kFirstExample + 5, ControlKind::Static, "", {14, 102, 120, 10}},
};
constexpr DialogTemplate kAliasTemplate{"Mod_ScenarioAlias", "Aliasing", {282, 178}, "MS Shell Dlg", 8,
                                        kAliasControls};
const gui::DialogTemplateRegistration kAliasRegistered{kAliasTemplate};

// Replace and merge have to keep this order: they are exchanged as one radio group starting at
// kReplace, where position 0 is replace and 1 is merge. A doubled ampersand shows as a single one.
constexpr ControlTemplate kCopyControls[] = {
    {-1, ControlKind::Static, "Source:", {7, 9, 60, 10}},
    {scenariosheet::kSource, ControlKind::ComboBox, "", {70, 7, 110, 80}},
    {-1, ControlKind::Static, "Destination: Scenario xyz", {7, 27, 60, 18}},
    {scenariosheet::kDestination, ControlKind::ComboBox, "", {70, 27, 110, 80}},
    {scenariosheet::kReplace,
     ControlKind::RadioButton,
     "Replace existing overrides && excludes",
     {7, 50, 180, 10},
     gui::kGroupStart},
    {scenariosheet::kMerge, ControlKind::RadioButton, "Merge overrides && excludes", {7, 62, 180, 10}},
    {scenariosheet::kCreateSeries,
     ControlKind::CheckBox,
     "Create destination override series && initialize with source overrides",
     {7, 78, 180, 18}},
    {1, ControlKind::DefaultButton, "OK", {190, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {190, 25, 50, 14}},
};
constexpr DialogTemplate kCopyTemplateRecord{
    scenariosheet::kCopyTemplate, "Scenario Copy", {248, 102}, "MS Shell Dlg", 8, kCopyControls};
const gui::DialogTemplateRegistration kCopyRegistered{kCopyTemplateRecord};

constexpr ControlTemplate kNameControls[] = {
    {-1, ControlKind::GroupBox, "Name for scenario", {7, 4, 226, 32}},
    {gui::kOneEditFieldId, ControlKind::Edit, "", {14, 17, 212, 12}},
    {1, ControlKind::DefaultButton, "OK", {126, 42, 50, 14}},
    {2, ControlKind::Button, "Cancel", {183, 42, 50, 14}},
};
constexpr DialogTemplate kNameTemplateRecord{
    scenariosheet::kNameTemplate, "Rename Scenario", {240, 62}, "MS Shell Dlg", 8, kNameControls};
const gui::DialogTemplateRegistration kNameRegistered{kNameTemplateRecord};

std::string text(const vstring& v) { return std::string(v.view()); }

// Accepts a label or a group box, so one call serves both captions and examples; a null or other
// control is left alone.
void setLabel(QWidget* control, const std::string& shown) {
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(ui::qt::toQString(shown));
  else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(ui::qt::toQString(shown));
}

// The copy dialog over its record: the source among the scenarios after
// the first, the destination among those from the third on or a new one.
class ScenarioCopyDialog final : public gui::DialogWindow {
 public:
  // The current index is the active scenario's place in the list and serves only to preselect a
  // destination.
  ScenarioCopyDialog(ScenarioCopyTransfer& transfer, int32_t current)
      : DialogWindow(scenariosheet::kCopyTemplate, nullptr), transfer_(transfer), current_(current) {}

 protected:
  // Combo rows and list indexes differ: source row 0 is scenario 1 and destination row 0 is
  // scenario 2. The transfer record holds list indexes, so rows are converted on the way in and
  // out.
  bool exchangeData(bool save) override {
    const ScenarioList& list = *transfer_.list;
    if (!save) {
      std::vector<std::string> sources;
      for (int32_t i = 1; i < list.count(); ++i) sources.push_back(text(list.at(i)->name));
      transfer_.sourceIndex = 1;
      fillSheetCombo(item(scenariosheet::kSource), sources, 0);
      std::vector<std::string> destinations;
      for (int32_t i = 2; i < list.count(); ++i) destinations.push_back(text(list.at(i)->name));
      destinations.emplace_back("New Scenario");
      // An index equal to the count stands for the "New Scenario" row. With five scenarios the
      // destinations are 2, 3, 4 and new: a current index of 3 selects row 1, while a current
      // index of 1 gives 5, row 3, the new one. With fewer than four scenarios the new row is the
      // default.
      transfer_.destinationIndex = current_ >= 2 && list.count() >= 4 ? current_ : list.count();
      fillSheetCombo(item(scenariosheet::kDestination), destinations, transfer_.destinationIndex - 2);
    }
    int32_t source = transfer_.sourceIndex - 1;
    int32_t destination = transfer_.destinationIndex - 2;
    controls().exchangeListIndex(save, scenariosheet::kSource, source);
    controls().exchangeListIndex(save, scenariosheet::kDestination, destination);
    // The record keeps a replace flag but the radio group a position, so the value is inverted
    // here and turned back after a save.
    int32_t mode = transfer_.replace != 0 ? 0 : 1;
    controls().exchangeRadio(save, scenariosheet::kReplace, mode);
    controls().exchangeCheck(save, scenariosheet::kCreateSeries, transfer_.createSeries);
    if (save) {
      // Only a save writes the indexes back; the destination may come out equal to the count,
      // which copyScenario takes as a request for a new scenario.
      transfer_.sourceIndex = source + 1;
      transfer_.destinationIndex = destination + 2;
      transfer_.replace = mode == 0 ? 1 : 0;
    }
    return true;
  }

 private:
  ScenarioCopyTransfer& transfer_;
  int32_t current_;
};

class AliasPage;

// The pages hold a reference to this record, and its page pointers do not own the pages. It
// therefore has to outlive the sheet, and the pointers are usable only while the sheet exists.
struct SheetState {
  Model& model;
  int32_t mode = scenariosheet::kAllPages;
  std::vector<gui::PropertyPage*> editingPages;
  // Set once the alias page is made; until then takeTypedSuffix does nothing.
  AliasPage* alias = nullptr;
  // The suffix typed for the scenario shown goes with it before the
  // selection moves on.
  void takeTypedSuffix() const;
  // The scenario the editing pages show.
  Scenario* edited() const {
    ScenarioList& list = model.scenarios;
    // Looked up at each call rather than stored, so the pages follow a changed selection. Without
    // an alternate or active scenario the first in the list is used.
    Scenario* s = mode == scenariosheet::kAlternateScenario ? list.alternate : list.active;
    return s != nullptr ? s : list.at(0);
  }
  // Loads every editing page, including those not on display, so the suffix field matches the
  // edited scenario when takeTypedSuffix next reads it.
  void reloadEditingPages() const {
    for (gui::PropertyPage* page : editingPages) (void)page->exchangeData(false);
  }
};

class ScenarioPage : public gui::PropertyPage {
 public:
  ScenarioPage(std::string_view templateName, SheetState& state) : PropertyPage(templateName), state_(state) {}

 protected:
  void enable(int32_t id, bool on) {
    if (QWidget* control = item(id)) control->setEnabled(on);
  }
  // Every change of the edit goes into the scenario at once, upper-cased.
  void storeEdits(int32_t id, vstring Scenario::*field) {
    auto* edit = qobject_cast<QLineEdit*>(item(id));
    if (edit == nullptr) return;
    edit->setMaxLength(kListChars);
    // The handler asks for the edited scenario when the text changes, not when it is connected, so
    // one connection serves whichever scenario is selected. Typing "gdp" stores "GDP" while the
    // field keeps "gdp" until the next load.
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& typed) {
      if (Scenario* s = state_.edited()) s->*field = vstring(asciiUpperCopy(ui::qt::fromQString(typed)).c_str());
    });
  }
  void showList(int32_t id, const vstring& list) {
    auto* edit = qobject_cast<QLineEdit*>(item(id));
    if (edit == nullptr) return;
    // Without the block, filling the field would fire the handler of storeEdits and write the
    // shown text back into the scenario as if it had been typed.
    const QSignalBlocker block(edit);
    edit->setText(ui::qt::toQString(list.view()));
  }

  SheetState& state_;
};

class SelectPage final : public ScenarioPage {
 public:
  explicit SelectPage(SheetState& state) : ScenarioPage("Mod_ScenarioSelect", state) {
    ScenarioList& list = state_.model.scenarios;
    // Gives the sheet a selected scenario from the start when the list has any. This changes the
    // model, so the backup in showScenarioSheet has to be taken earlier.
    if (list.active == nullptr && list.count() > 0) list.active = list.at(0);
    if (auto* names = qobject_cast<QListWidget*>(item(scenariosheet::kScenarioList)))
      QObject::connect(names, &QListWidget::currentRowChanged, this, [this](int row) { choose(row); });
    if (auto* box = qobject_cast<QAbstractButton*>(item(scenariosheet::kWriteProtect)))
      QObject::connect(box, &QAbstractButton::toggled, this, [this](bool on) {
        if (Scenario* s = state_.model.scenarios.active) s->writeProtected = on ? 1 : 0;
        // The refresh also reloads the editing pages, so their fields are enabled or disabled as
        // soon as protection is switched.
        refresh();
      });
  }

  bool exchangeData(bool save) override {
    if (!save) refresh();
    return true;
  }

 protected:
  void onCommand(int32_t id) override {
    ScenarioList& list = state_.model.scenarios;
    // Comes before any command because a command may change the active scenario and the closing
    // refresh overwrites the suffix field. On Create, a suffix typed for the old scenario would
    // otherwise be lost.
    state_.takeTypedSuffix();
    Scenario* current = list.active;
    switch (id) {
      case scenariosheet::kCreate: list.active = list.addNew(); break;
      case scenariosheet::kCopy: copyScenario(); break;
      case scenariosheet::kApplyToActuals:
        if (current != nullptr) current->applyOverridesToActuals();
        if (threadErrorPending()) showThreadError(nullptr);
        break;
      case scenariosheet::kDelete: deleteScenario(); break;
      case scenariosheet::kRename: renameScenario(); break;
      default: return;
    }
    refresh();
  }

 private:
  void choose(int row) {
    ScenarioList& list = state_.model.scenarios;
    // Ignores changes made by refresh itself and the row -1 that a list without a selection
    // reports.
    if (refreshing_ || row < 0 || row >= list.count()) return;
    // Has to precede the assignment below: edited() follows the active scenario, so afterwards the
    // old scenario's suffix would be stored in the newly chosen one.
    state_.takeTypedSuffix();
    list.active = list.at(row);
    refresh();
  }

  void copyScenario() {
    ScenarioList& list = state_.model.scenarios;
    ScenarioCopyTransfer transfer;
    transfer.list = &list;
    transfer.model = &state_.model;
    if (gui::runModalDialog(std::make_unique<ScenarioCopyDialog>(transfer, list.indexOf(list.active))) != 1) return;
    // An index below the count is an existing scenario; the count itself is the "New Scenario"
    // row. With four scenarios, 3 overwrites or merges into the last and 4 adds a fifth.
    Scenario* destination = transfer.destinationIndex < list.count() ? list.at(transfer.destinationIndex) : list.addNew();
    if (destination != nullptr) destination->mergeFrom(transfer);
    if (threadErrorPending()) showThreadError(nullptr);
  }

  void deleteScenario() {
    ScenarioList& list = state_.model.scenarios;
    Scenario* current = list.active;
    // Repeats the condition that disables the button in refresh, so the rule does not rest on the
    // button's state alone.
    if (current == nullptr || current->writeProtected != 0 || current->builtIn != 0) return;
    // Noted before the removal, while the pointer still refers to a scenario in the list.
    const bool wasAlternate = list.alternate == current;
    list.remove(current);
    // The last remaining scenario becomes active, and an emptied list gets a new one. Deleting
    // index 2 of four leaves three, so index 2, formerly 3, is selected.
    list.active = list.count() > 0 ? list.at(list.count() - 1) : list.addNew();
    // A deleted alternate is replaced by the second scenario, or by the active one when only one
    // is left, so the pointer does not keep naming the removed scenario.
    if (wasAlternate) list.alternate = list.count() >= 2 ? list.at(1) : list.active;
  }

  void renameScenario() {
    ScenarioList& list = state_.model.scenarios;
    Scenario* current = list.active;
    if (current == nullptr || current->writeProtected != 0 || current->builtIn != 0) return;
    std::string typed = text(current->name);
    if (gui::promptForText(scenariosheet::kNameTemplate, typed, true, this, true) != 1) return;
    typed = trimmedText(typed, BlankSet::kSpaceTab);
    if (typed.empty()) return;
    // The name goes through freeNameFor and the result, not the typed text, is stored; an empty
    // result leaves the old name.
    const vstring free = list.freeNameFor(vstring(typed.c_str()));
    if (!free.view().empty()) current->name = free;
  }

  // Redraws the page from the model and then the editing pages. It runs after each change of
  // selection, protection or list, and the flag and signal blocks keep its own updates from coming
  // back as user actions.
  void refresh() {
    refreshing_ = true;
    ScenarioList& list = state_.model.scenarios;
    Scenario* current = list.active;
    if (auto* names = qobject_cast<QListWidget*>(item(scenariosheet::kScenarioList))) {
      const QSignalBlocker block(names);
      names->clear();
      for (int32_t i = 0; i < list.count(); ++i) names->addItem(ui::qt::toQString(list.at(i)->name.view()));
      names->setCurrentRow(list.indexOf(current));
    }
    const bool editable = current != nullptr && current->writeProtected == 0 && current->builtIn == 0;
    enable(scenariosheet::kRename, editable);
    enable(scenariosheet::kDelete, editable);
    // Applying is allowed for a write-protected scenario, unlike renaming and deleting; only a
    // built-in one is barred.
    enable(scenariosheet::kApplyToActuals, current != nullptr && current->builtIn == 0);
    if (auto* box = qobject_cast<QAbstractButton*>(item(scenariosheet::kWriteProtect))) {
      const QSignalBlocker block(box);
      box->setChecked(current != nullptr && current->writeProtected != 0);
    }
    refreshing_ = false;
    // Done last, when the active scenario is settled and the guard is down.
    state_.reloadEditingPages();
  }

  bool refreshing_ = false;
};

class OverridePage final : public ScenarioPage {
 public:
  explicit OverridePage(SheetState& state) : ScenarioPage("Mod_ScenarioOverride", state) {
    storeEdits(scenariosheet::kOverrides, &Scenario::overrideList);
  }
  bool exchangeData(bool save) override {
    // Nothing to save: storeEdits has already put each change into the scenario.
    if (save) return true;
    const Scenario* s = state_.edited();
    if (s == nullptr) return true;
    setLabel(item(scenariosheet::kOverrideGroup),
             "Overrides for " + text(s->name) + " (exogenous && add factor overrides from default)");
    showList(scenariosheet::kOverrides, s->overrideList);
    enable(scenariosheet::kOverrides, s->writeProtected == 0 && s->builtIn == 0);
    return true;
  }
};

class ExcludePage final : public ScenarioPage {
 public:
  explicit ExcludePage(SheetState& state) : ScenarioPage("Mod_ScenarioExclude", state) {
    storeEdits(scenariosheet::kExcludes, &Scenario::excludeList);
    if (auto* box = qobject_cast<QAbstractButton*>(item(scenariosheet::kExcludeWhereActuals)))
      QObject::connect(box, &QAbstractButton::toggled, this, [this](bool on) {
        if (Scenario* s = state_.edited()) s->excludeWhereActuals = on ? 1 : 0;
      });
  }
  bool exchangeData(bool save) override {
    if (save) return true;
    const Scenario* s = state_.edited();
    if (s == nullptr) return true;
    setLabel(item(scenariosheet::kExcludeGroup),
             "Excludes for " + text(s->name) + " (endogenous variables treated as exogenous)");
    showList(scenariosheet::kExcludes, s->excludeList);
    if (auto* box = qobject_cast<QAbstractButton*>(item(scenariosheet::kExcludeWhereActuals))) {
      // Keeps loading from firing the toggled handler, which would write to the scenario.
      const QSignalBlocker block(box);
      box->setChecked(s->excludeWhereActuals != 0);
    }
    // A built-in scenario can still have its excludes edited, unlike its overrides and suffix;
    // only write protection locks this page.
    enable(scenariosheet::kExcludes, s->writeProtected == 0);
    enable(scenariosheet::kExcludeWhereActuals, s->writeProtected == 0);
    return true;
  }
};

class AliasPage final : public ScenarioPage {
 public:
  explicit AliasPage(SheetState& state) : ScenarioPage("Mod_ScenarioAlias", state) {}
  // The typed suffix is checked whenever the page is read back; a bad one
  // is reported at once and the scenario keeps its suffix.
  bool exchangeData(bool save) override {
    Scenario* s = state_.edited();
    if (s == nullptr) return true;
    if (save) {
      takeSuffix(*s);
    } else {
      setLabel(item(scenariosheet::kAliasGroup), "Alias specification for " + text(s->name));
      std::string suffix = text(s->suffix);
      controls().exchangeLimitedText(false, scenariosheet::kSuffix, suffix, kSuffixChars + 1);
      enable(scenariosheet::kSuffix, s->writeProtected == 0 && s->builtIn == 0);
    }
    // Runs after a save as well, so the examples show the suffix the scenario really holds, not a
    // rejected one left in the field.
    showExamples(*s);
    return true;
  }

 public:
  // Public so that SheetState can store the suffix outside a page exchange. A valid suffix is
  // stored; an invalid one is reported, except for a built-in scenario, where it is dropped
  // silently because its field is disabled.
  void takeSuffix(Scenario& s) {
    std::string typed;
    controls().exchangeLimitedText(true, scenariosheet::kSuffix, typed, kSuffixChars + 1);
    vstring candidate(typed.c_str());
    if (ScenarioList::isValidSuffix(candidate, true)) {
      s.suffix = candidate;
    } else if (s.builtIn == 0) {
      threadErrorSetWithTexts(errorcode::kIllegalAlias, vstring(typed.c_str()), vstring());
      showThreadError(nullptr);
    }
  }
 private:
  // Each line is an asterisk followed by the output suffix for that kind, kind 2 going to the
  // label kFirstExample + 2.
  void showExamples(const Scenario& s) {
    for (int32_t kind = 0; kind < 6; ++kind)
      setLabel(item(scenariosheet::kFirstExample + kind),
               "*" + text(scenarioOutputSuffix(kind, s.suffix, vstring())));
  }
};

// Defined down here because it calls into AliasPage, which is only declared where SheetState is.
void SheetState::takeTypedSuffix() const {
  if (Scenario* s = edited(); s != nullptr && alias != nullptr) alias->takeSuffix(*s);
}

}  // namespace

int32_t showScenarioSheet(Model& model, int32_t mode, const ui::NativeWindow* /*owner*/) {
  (void)kSelectRegistered;
  (void)kOverrideRegistered;
  (void)kExcludeRegistered;
  (void)kAliasRegistered;
  (void)kCopyRegistered;
  (void)kNameRegistered;
  ScenarioList saved(false);
  // The backup has to precede the pages, since making the selection page can already set the
  // active scenario and later edits go straight into the model.
  model.scenarios.copyTo(saved);
  // Declared before the sheet, as every page refers to it until the dialog has closed.
  SheetState state{model, mode, {}};
  auto sheet = std::make_unique<gui::TabSheet>(scenariosheet::kCaption, nullptr, 0);
  // Pages are made before the sheet fills them: the selection page reloads
  // the editing pages whenever the scenario it shows changes.
  std::vector<std::unique_ptr<gui::PropertyPage>> editing;
  editing.push_back(std::make_unique<OverridePage>(state));
  editing.push_back(std::make_unique<ExcludePage>(state));
  auto alias = std::make_unique<AliasPage>(state);
  state.alias = alias.get();
  editing.push_back(std::move(alias));
  // The plain pointers are collected before ownership passes to the sheet; moving a unique_ptr
  // does not move the page, so they stay valid.
  for (const auto& page : editing) state.editingPages.push_back(page.get());
  // In any other mode there is no selection page, so the edited scenario stays the same while the
  // sheet is open. Added first, it comes before the three editing pages.
  if (mode == scenariosheet::kAllPages) sheet->addPage(std::make_unique<SelectPage>(state));
  for (auto& page : editing) sheet->addPage(std::move(page));
  sheet->item(gui::kApplyButtonId)->hide();
  const int32_t answer = gui::runModalDialog(std::move(sheet));
  if (answer != 1) {
    // Undoes everything done in the sheet, including scenarios created, copied, renamed or
    // deleted, because the whole list is copied back.
    saved.copyTo(model.scenarios);
    return 0;
  }
  (void)model.rebuildLineList();
  return 1;
}

}  // namespace tamrix
