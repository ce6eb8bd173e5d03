/*
 * Builds the Qt windows that edit a covariance specification: two request dialogs for the
 * analysis, one that shows a data page on its own, and the page used inside a property sheet.
 * Static tables describe the controls. An adapter then finds widgets by id, so the covariance
 * rules can read and change them without knowing Qt. On a load, values go from the specification
 * through the rules to the widgets; on a save they come back the same way, and the request dialogs
 * then copy the specification into their record. A busy flag in each window keeps changes made by
 * the rules from being taken for the user's.
 */
#include "analysis/covariance/ui/covariance_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <functional>
#include <string>
#include <vector>

#include "analysis/covariance/covariance_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "stats/covariance/covar_spec.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// A row holds the id, kind, caption, rectangle (x, y, width, height) and optional state flags.
// Rows with id -1 are plain text or frames that the rules never address. kSscp and kConcDisc have
// the same rectangle, 14, 57, 140, 10, and the second starts hidden, so showing both at once would
// draw one over the other. A single & in a caption marks the shortcut letter, and && prints one
// ampersand.
constexpr ControlTemplate kGroupControls[] = {
    {-1, ControlKind::GroupBox, "Statistics", {7, 4, 155, 148}},
    {-1, ControlKind::Static, "Method:", {14, 17, 32, 8}},
    {covardlg::kMethod, ControlKind::ComboBox, "", {48, 15, 106, 80}},
    {covardlg::kCovariance, ControlKind::CheckBox, "Co&variance", {14, 33, 140, 10}},
    {covardlg::kCorrelation, ControlKind::CheckBox, "Co&rrelation", {14, 45, 140, 10}},
    {covardlg::kSscp, ControlKind::CheckBox, "SSC&P", {14, 57, 140, 10}},
    {covardlg::kConcDisc, ControlKind::CheckBox, "K&endall's D && C", {14, 57, 140, 10}, gui::kHidden},
    {covardlg::kStatistic, ControlKind::CheckBox, "&Test statistic", {14, 69, 140, 10}},
    {covardlg::kProbability, ControlKind::CheckBox, "Probabilit&y r=0", {14, 81, 140, 10}},
    {covardlg::kCases, ControlKind::CheckBox, "Nu&mber of cases", {14, 93, 140, 10}},
    {covardlg::kObservations, ControlKind::CheckBox, "&Number of obs.", {14, 105, 140, 10}},
    {covardlg::kWeights, ControlKind::CheckBox, "&Sum of weights", {14, 117, 140, 10}},
    {-1, ControlKind::Static, "Layout:", {14, 134, 32, 8}},
    {covardlg::kLayout, ControlKind::ComboBox, "", {48, 132, 106, 60}},
    {-1, ControlKind::GroupBox, "Sample", {168, 4, 152, 46}},
    {covardlg::kSample, ControlKind::Edit, "", {175, 16, 138, 12}},
    {covardlg::kBalanced, ControlKind::CheckBox, "&Balanced sample (listwise deletion)", {175, 33, 140, 10}},
    {-1, ControlKind::Static, "Series or groups for conditionin&g (optional):", {168, 56, 152, 8}},
    {covardlg::kCondition, ControlKind::Edit, "", {168, 66, 152, 12}},
    {-1, ControlKind::Static, "Weighting:", {168, 86, 40, 8}},
    {covardlg::kWeighting, ControlKind::ComboBox, "", {212, 84, 108, 80}},
    {covardlg::kWeightLabel, ControlKind::Static, "&Weight series:", {168, 102, 52, 8}},
    {covardlg::kWeight, ControlKind::Edit, "", {222, 100, 98, 12}},
    {covardlg::kDfCorrect, ControlKind::CheckBox, "&d.f. corrected covariances", {168, 118, 150, 10}},
    {covardlg::kAdjustmentLabel, ControlKind::Static, "Multiple comparison adjustments:", {168, 134, 150, 8}},
    {covardlg::kAdjustment, ControlKind::ComboBox, "", {168, 144, 108, 60}},
    {-1, ControlKind::Static, "Sa&ved results basename:", {7, 160, 90, 8}},
    {covardlg::kOutBase, ControlKind::Edit, "", {7, 170, 100, 12}},
    {1, ControlKind::DefaultButton, "OK", {210, 192, 50, 14}},
    {2, ControlKind::Button, "Cancel", {268, 192, 50, 14}},
};

// A matrix has no sample: its edit stays, disabled and out of sight, so the
// exchange finds it as for a group.
constexpr ControlTemplate kMatrixControls[] = {
    {-1, ControlKind::GroupBox, "Statistics", {7, 4, 155, 148}},
    {-1, ControlKind::Static, "Method:", {14, 17, 32, 8}},
    {covardlg::kMethod, ControlKind::ComboBox, "", {48, 15, 106, 80}},
    {covardlg::kCovariance, ControlKind::CheckBox, "Co&variance", {14, 33, 140, 10}},
    {covardlg::kCorrelation, ControlKind::CheckBox, "Co&rrelation", {14, 45, 140, 10}},
    {covardlg::kSscp, ControlKind::CheckBox, "SSC&P", {14, 57, 140, 10}},
    {covardlg::kConcDisc, ControlKind::CheckBox, "K&endall's D && C", {14, 57, 140, 10}, gui::kHidden},
    {covardlg::kStatistic, ControlKind::CheckBox, "&Test statistic", {14, 69, 140, 10}},
    {covardlg::kProbability, ControlKind::CheckBox, "Probabilit&y r=0", {14, 81, 140, 10}},
    {covardlg::kCases, ControlKind::CheckBox, "Nu&mber of cases", {14, 93, 140, 10}},
    {covardlg::kObservations, ControlKind::CheckBox, "&Number of obs.", {14, 105, 140, 10}},
    {covardlg::kWeights, ControlKind::CheckBox, "&Sum of weights", {14, 117, 140, 10}},
    {-1, ControlKind::Static, "Layout:", {14, 134, 32, 8}},
    {covardlg::kLayout, ControlKind::ComboBox, "", {48, 132, 106, 60}},
    {covardlg::kSample, ControlKind::Edit, "", {-400, -400, 10, 12}, gui::kDisabled | gui::kHidden},
    {covardlg::kBalanced, ControlKind::CheckBox, "&Balanced rows (listwise deletion)", {168, 8, 146, 10}},
    {-1, ControlKind::Static, "Vector or matrix for conditionin&g:", {168, 28, 120, 8}},
    {-1, ControlKind::Static, "(optional)", {288, 28, 30, 8}},
    {covardlg::kCondition, ControlKind::Edit, "", {168, 38, 146, 12}},
    {-1, ControlKind::Static, "Weighting:", {168, 58, 40, 8}},
    {covardlg::kWeighting, ControlKind::ComboBox, "", {212, 56, 102, 80}},
    {covardlg::kWeightLabel, ControlKind::Static, "&Weight vector:", {168, 74, 52, 8}},
    {covardlg::kWeight, ControlKind::Edit, "", {222, 72, 92, 12}},
    {covardlg::kDfCorrect, ControlKind::CheckBox, "&d.f. corrected covariances", {168, 90, 146, 10}},
    {covardlg::kAdjustmentLabel, ControlKind::Static, "Multiple comparison adjustments:", {168, 106, 146, 8}},
    {covardlg::kAdjustment, ControlKind::ComboBox, "", {168, 116, 102, 60}},
    {-1, ControlKind::Static, "Sa&ved results basename:", {7, 158, 90, 8}},
    {covardlg::kOutBase, ControlKind::Edit, "", {7, 168, 100, 12}},
    {1, ControlKind::DefaultButton, "OK", {206, 186, 50, 14}},
    {2, ControlKind::Button, "Cancel", {264, 186, 50, 14}},
};

// The covariance page of the principal components sheet: the data-based
// controls and, in their place, those of a user-specified matrix.
constexpr ControlTemplate kPageControls[] = {
    {-1, ControlKind::Static, "Type:", {7, 9, 40, 8}},
    {covardlg::kType, ControlKind::ComboBox, "", {50, 7, 110, 60}},
    {-1, ControlKind::Static, "Method:", {7, 27, 40, 8}},
    {covardlg::kMethod, ControlKind::ComboBox, "", {50, 25, 110, 80}},
    {covardlg::kSampleLabel, ControlKind::Static, "S&ample:", {7, 45, 40, 8}},
    {covardlg::kSample, ControlKind::Edit, "", {50, 43, 200, 12}},
    {covardlg::kBalanced, ControlKind::CheckBox, "&Balanced sample (listwise deletion)", {50, 59, 200, 10}},
    {covardlg::kConditionLabel, ControlKind::Static, "Series or groups for conditionin&g (optional):", {7, 75, 200, 8}},
    {covardlg::kCondition, ControlKind::Edit, "", {7, 85, 243, 12}},
    {-1, ControlKind::Static, "Weighting:", {7, 105, 40, 8}},
    {covardlg::kWeighting, ControlKind::ComboBox, "", {50, 103, 110, 80}},
    {covardlg::kWeightLabel, ControlKind::Static, "&Weight series:", {7, 121, 52, 8}},
    {covardlg::kWeight, ControlKind::Edit, "", {62, 119, 188, 12}},
    {covardlg::kDfCorrect, ControlKind::CheckBox, "&d.f. corrected covariances", {7, 137, 150, 10}},
    {6733, ControlKind::Static, "&Matrix name:", {7, 45, 60, 8}, gui::kHidden},
    {covardlg::kUserMatrix, ControlKind::Edit, "", {70, 43, 100, 12}, gui::kHidden},
    {6735, ControlKind::Static, "&Number of obs.:", {7, 61, 60, 8}, gui::kHidden},
    {covardlg::kObservations, ControlKind::Edit, "", {70, 59, 100, 12}, gui::kHidden},
    {6740, ControlKind::Static, "&d.f. adjustment:", {7, 77, 60, 8}, gui::kHidden},
    {covardlg::kUserDfAdjust, ControlKind::Edit, "", {70, 75, 100, 12}, gui::kHidden},
    {6736, ControlKind::Static, "&Column names (optional):", {7, 93, 100, 8}, gui::kHidden},
    {covardlg::kUserNames, ControlKind::Edit, "", {7, 103, 243, 12}, gui::kHidden},
};

// The size has to enclose the control table above. Here the Cancel button ends at x = 268 + 50 =
// 318 and y = 192 + 14 = 206, inside 327 by 213. Moving a control outwards means enlarging this
// pair as well.
constexpr DialogTemplate kGroupTemplate{covardlg::kGroupTemplate, "Covariance Analysis", {327, 213}, "MS Shell Dlg", 8,
                                        kGroupControls};
// Smaller than the group window because its right column is narrower: Cancel ends at 264 + 50 =
// 314 and 186 + 14 = 200, inside 321 by 207.
constexpr DialogTemplate kMatrixTemplate{covardlg::kMatrixTemplate, "Covariance Analysis", {321, 207}, "MS Shell Dlg", 8,
                                         kMatrixControls};
constexpr DialogTemplate kPageTemplate{"STAT_PRCOMP_COVAR", "Calculation", {260, 160}, "MS Shell Dlg", 8,
                                       kPageControls};
// Same control table as the page template before it, under a second name. A change to
// kPageControls therefore alters both pages.
constexpr DialogTemplate kMatrixPageTemplate{"STAT_PRCOMP_MATCOVAR", "Calculation", {260, 160}, "MS Shell Dlg", 8,
                                             kPageControls};
// These four objects have static lifetime, so their constructors run during static initialisation
// and no call is needed to hand over the templates. The references to them in
// installCovarianceDialogs count as uses.
const gui::DialogTemplateRegistration kRegisteredGroup{kGroupTemplate};
const gui::DialogTemplateRegistration kRegisteredMatrix{kMatrixTemplate};
const gui::DialogTemplateRegistration kRegisteredPage{kPageTemplate};
const gui::DialogTemplateRegistration kRegisteredMatrixPage{kMatrixPageTemplate};

// The controls of a template window as the covariance rules address them.
class WidgetControls final : public CovarDialogControls {
 public:
  // The callback is kept and asked again on each access; no widget pointer is cached. The adapter
  // can therefore be made before the widgets exist, but whatever the callback captures has to
  // outlive it.
  explicit WidgetControls(std::function<QWidget*(int32_t)> find) : find_(std::move(find)) {}

  // Lets the rules tell whether a template has a control at all, since the other methods quietly
  // do nothing for an id that is not found.
  bool has(int32_t id) const override { return find_(id) != nullptr; }
  // The id may belong to a list widget or a combo box; the list is tried first. Afterwards nothing
  // is selected, so a caller that wants a choice has to follow with selectCombo.
  void fillCombo(int32_t id, const std::vector<std::string>& entries) override {
    if (QListWidget* l = list(id)) {
      const QSignalBlocker quiet(l);
      l->clear();
      for (const std::string& e : entries) l->addItem(ui::qt::toQString(e));
      l->setCurrentRow(-1);
      return;
    }
    QComboBox* c = combo(id);
    if (c == nullptr) return;
    const QSignalBlocker quiet(c);
    c->clear();
    for (const std::string& e : entries) c->addItem(ui::qt::toQString(e));
    // Qt selects the first entry by itself when items are added to an empty combo box; this undoes
    // that, so that comboSelection answers -1 until a choice is made.
    c->setCurrentIndex(-1);
  }
  // An index outside the entries clears the selection instead of being clamped: with three
  // entries, 2 picks the last one, while 3 and -1 both leave none selected.
  void selectCombo(int32_t id, int32_t index) override {
    if (QListWidget* l = list(id)) {
      const QSignalBlocker quiet(l);
      l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
      return;
    }
    QComboBox* c = combo(id);
    if (c == nullptr) return;
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
  }
  // The answer -1 means either that nothing is selected or that there is no such control; has()
  // separates the two.
  int32_t comboSelection(int32_t id) const override {
    if (QListWidget* l = list(id)) return l->currentRow();
    QComboBox* c = combo(id);
    return c != nullptr ? c->currentIndex() : -1;
  }
  int32_t comboCount(int32_t id) const override {
    if (QListWidget* l = list(id)) return l->count();
    QComboBox* c = combo(id);
    return c != nullptr ? c->count() : 0;
  }
  void enable(int32_t id, bool on) override {
    if (QWidget* w = find_(id)) w->setEnabled(on);
  }
  void show(int32_t id, bool on) override {
    if (QWidget* w = find_(id)) w->setVisible(on);
  }
  // Sets the Qt property named "text", which labels and buttons share, so one call serves both
  // without a cast to the widget's class.
  void setCaption(int32_t id, const std::string& text) override {
    if (QWidget* w = find_(id)) w->setProperty("text", ui::qt::toQString(text));
  }
  // Moves text one way or the other, and leaves the string untouched when the id is no line edit.
  // A value without a control thus survives a save unchanged.
  void exchangeText(bool save, int32_t id, std::string& text, int32_t capacity) override {
    auto* edit = qobject_cast<QLineEdit*>(find_(id));
    if (edit == nullptr) return;
    // The capacity counts one place for a terminator, as in a character buffer: 33 allows 32,
    // while 1, 0 or a negative value allows nothing. The test comes before the cast because a
    // negative number turned into size_t would become huge.
    const auto limit = static_cast<size_t>(capacity > 1 ? capacity - 1 : 0);
    if (save) {
      text = ui::qt::fromQString(edit->text()).substr(0, limit);
    } else {
      const QSignalBlocker quiet(edit);
      // The limit is set on loading, so that from then on the edit itself stops the user's typing
      // at the same length that the save cuts to.
      edit->setMaxLength(static_cast<int>(limit));
      edit->setText(ui::qt::toQString(std::string_view(text).substr(0, limit)));
    }
  }
  // As with text, a missing box leaves the value as it was.
  void exchangeCheck(bool save, int32_t id, bool& checked) override {
    auto* box = qobject_cast<QAbstractButton*>(find_(id));
    if (box == nullptr) return;
    if (save) {
      checked = box->isChecked();
    } else {
      // setChecked emits toggled when the state changes, and the analysis dialog connects that
      // signal to its rules. Without the blocker, a rule that sets a box would start the rules
      // again.
      const QSignalBlocker quiet(box);
      box->setChecked(checked);
    }
  }

 private:
  // The cast gives null both for an id that is not found and for a widget of another class, so
  // callers need one test for the two cases.
  QComboBox* combo(int32_t id) const { return qobject_cast<QComboBox*>(find_(id)); }
  QListWidget* list(int32_t id) const { return qobject_cast<QListWidget*>(find_(id)); }
  std::function<QWidget*(int32_t)> find_;
};

// The boxes whose toggling runs the rules. kBalanced and kDfCorrect are not among them: their
// state is picked up by an exchange, with no immediate effect on other controls through this
// window.
constexpr int32_t kCheckBoxes[] = {covardlg::kSscp,      covardlg::kCovariance,   covardlg::kCorrelation,
                                   covardlg::kStatistic, covardlg::kConcDisc,     covardlg::kProbability,
                                   covardlg::kCases,     covardlg::kObservations, covardlg::kWeights};

// The dialog edits its own copy of the request's specification and answers
// with that copy's values.
class CovarMultiSpecWindow final : public gui::RequestDialog {
 public:
  // The specification starts empty and is filled from the request before the rules are made, so
  // their constructor already sees the requested values. That is why rules_ is a pointer set in
  // the body and not a direct member.
  CovarMultiSpecWindow(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        spec_("", {}, ""),
        surface_([this](int32_t id) { return item(id); }),
        rules_(nullptr) {
    readCovarMultiDialogValues(spec_, request.values);
    rules_ = std::make_unique<CovarMultiSpecDialog>(surface_, spec_);
  }

 protected:
  // Initialises the controls first and connects the signals afterwards, so filling them cannot
  // reach the handlers. The handlers test busy_ again because later exchanges run with the
  // connections in place.
  void onInitialise() override {
    busy_ = true;
    rules_->initialise();
    busy_ = false;
    for (const int32_t id : {covardlg::kMethod, covardlg::kWeighting, covardlg::kAdjustment}) {
      // A combo that the template lacks is skipped, which lets the group and matrix templates
      // share this class.
      if (auto* c = qobject_cast<QComboBox*>(item(id)))
        QObject::connect(c, &QComboBox::activated, this, [this, id](int) {
          if (!busy_) rules_->selectionChanged(id);
        });
    }
    for (const int32_t id : kCheckBoxes) {
      if (auto* box = qobject_cast<QAbstractButton*>(item(id)))
        QObject::connect(box, &QAbstractButton::toggled, this, [this, id](bool) {
          if (!busy_) rules_->clicked(id);
        });
    }
  }

  bool exchangeData(bool save) override {
    // The old flag is put back, not simply cleared, so an exchange that runs inside another busy
    // stretch does not end it early.
    const bool was = busy_;
    busy_ = true;
    rules_->exchange(save);
    busy_ = was;
    // Has to follow the rules' exchange: before that, spec_ still lacks the latest contents of the
    // controls, and the record would get old values.
    if (save) writeCovarMultiDialogValues(spec_, record());
    return true;
  }

 private:
  // Order matters here: members are destroyed in reverse, so the rules go before the surface and
  // specification they were given.
  CovarMultiSpecTran spec_;
  WidgetControls surface_;
  std::unique_ptr<CovarMultiSpecDialog> rules_;
  bool busy_ = false;
};

// A data page asked for on its own: the page's rules in a dialog that
// answers with the edited specification.
class CovarDataPageDialog final : public gui::RequestDialog {
 public:
  // Here the rules are built before the request's values are read into spec_. They take effect at
  // the first exchange, in onInitialise.
  CovarDataPageDialog(const ui::DialogRequest& request, QWidget* owner, int32_t mode, const std::string& optionName)
      : RequestDialog(request, owner),
        spec_("", {}, mode, optionName, false, ""),
        surface_([this](int32_t id) { return item(id); }),
        rules_(surface_, spec_) {
    readCovarSpecDialogValues(spec_, request.values);
  }

 protected:
  void onInitialise() override {
    busy_ = true;
    // The load comes first because onSetActive works from what the controls show; swapped, it
    // would act on empty ones.
    rules_.exchange(false);
    rules_.onSetActive();
    busy_ = false;
    const std::pair<int32_t, void (CovarCompPage::*)()> handlers[] = {
        {covardlg::kMethod, &CovarCompPage::methodSelected},
        {covardlg::kWeighting, &CovarCompPage::weightingSelected},
        {covardlg::kType, &CovarCompPage::typeSelected}};
    for (const auto& [id, handler] : handlers) {
      // The captured handler is copied by an init-capture because a structured binding cannot be
      // captured directly before C++20.
      if (auto* c = qobject_cast<QComboBox*>(item(id)))
        QObject::connect(c, &QComboBox::activated, this, [this, handler = handler](int) {
          if (!busy_) (rules_.*handler)();
        });
    }
  }

  bool exchangeData(bool save) override {
    const bool was = busy_;
    busy_ = true;
    rules_.exchange(save);
    busy_ = was;
    if (save) writeCovarSpecDialogValues(spec_, record());
    return true;
  }

 private:
  CovarSpecTran spec_;
  WidgetControls surface_;
  CovarCompPage rules_;
  bool busy_ = false;
};

}  // namespace

// Works on the caller's specification and fills no record, unlike the dialogs above. The surface
// is dereferenced to build the rules, so surface_ has to be declared ahead of rules_ in the class.
// Connections are made here in the constructor, so item() must already find the combos; one not
// found stays unconnected.
CovarCompPageWindow::CovarCompPageWindow(std::string_view templateName, CovarSpecTran& spec)
    : PropertyPage(templateName),
      surface_(std::make_unique<WidgetControls>([this](int32_t id) { return item(id); })),
      rules_(std::make_unique<CovarCompPage>(*surface_, spec)) {
  const std::pair<int32_t, void (CovarCompPage::*)()> handlers[] = {
      {covardlg::kMethod, &CovarCompPage::methodSelected},
      {covardlg::kWeighting, &CovarCompPage::weightingSelected},
      {covardlg::kType, &CovarCompPage::typeSelected}};
  for (const auto& [id, handler] : handlers) {
    if (auto* c = qobject_cast<QComboBox*>(item(id)))
      QObject::connect(c, &QComboBox::activated, this, [this, handler = handler](int) {
        // Reads rules_ when the signal arrives, so after setRules the existing connections call
        // the new rules without being made again.
        if (!busy_) (rules_.get()->*handler)();
      });
  }
}

// Defined here, where the types held by the owning pointers are complete, as their deletion needs.
CovarCompPageWindow::~CovarCompPageWindow() = default;

// Takes ownership and destroys the former rules. The argument must not be null, since exchanges
// and activation use it untested. Nothing is reloaded here; to take part in the first load, new
// rules have to be set before it.
void CovarCompPageWindow::setRules(std::unique_ptr<CovarCompPage> rules) { rules_ = std::move(rules); }

// A save never sets loaded_, so a page saved before its first load still gets the full load and
// activation later.
bool CovarCompPageWindow::exchangeData(bool save) {
  const bool was = busy_;
  busy_ = true;
  rules_->exchange(save);
  busy_ = was;
  // The sheet loads its pages before any shows; the change rules read the
  // controls, so the first load is where the page first comes to the front.
  if (!save && !loaded_) {
    loaded_ = true;
    activate();
  }
  return true;
}

// Runs the rules for a page coming to the front, with the combo handlers held off meanwhile.
void CovarCompPageWindow::activate() {
  busy_ = true;
  rules_->onSetActive();
  busy_ = false;
}

// The first show loads the page if the sheet has not done so, and that load activates it too,
// hence the else. Later shows activate without loading, so what the user has typed is not
// overwritten from the specification.
void CovarCompPageWindow::showEvent(QShowEvent* event) {
  PropertyPage::showEvent(event);
  if (!loaded_) {
    (void)exchangeData(false);
  } else {
    activate();
  }
}

// Gives other files the adapter through its interface, as the class itself is local to this file.
std::unique_ptr<CovarDialogControls> makeWidgetControls(std::function<QWidget*(int32_t)> find) {
  return std::make_unique<WidgetControls>(std::move(find));
}

// The mode and option name are copied into the factory, which outlives this call and uses them for
// each dialog it makes. Registering different templates with their own pair gives each its own
// kind of specification.
void installCovarDataPageDialog(std::string_view templateName, int32_t mode, std::string optionName) {
  gui::registerRequestDialog(templateName, [mode, optionName](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<CovarDataPageDialog>(request, owner, mode, optionName);
  });
}

void installCovarianceDialogs() {
  (void)kRegisteredGroup;
  (void)kRegisteredMatrix;
  (void)kRegisteredPage;
  (void)kRegisteredMatrixPage;
  for (const char* name : {covardlg::kGroupTemplate, covardlg::kMatrixTemplate}) {
    // Both templates get the same window class; what differs between group and matrix comes from
    // the controls and the request's values.
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<CovarMultiSpecWindow>(request, owner);
    });
  }
}

}  // namespace tamrix
