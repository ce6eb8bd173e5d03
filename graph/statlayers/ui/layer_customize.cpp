/*
 * Lets the user edit the elements of a distribution, scatter or quantile graph in a dialog.
 * customizeLayerList looks up the list's kind in a table that installLayerCustomizeDialogs fills,
 * so the installation has to run first. The dialog edits a working copy: selecting an element
 * loads its record into the controls, and moving on saves the controls back into the record.
 * Accepting assigns the copy to the caller's list, which is otherwise left as it was. A shared
 * base drives selection, visibility and buttons, while three derived dialogs supply the panels,
 * the transfer of values and the enablement rules.
 */
#include "graph/statlayers/ui/layer_customize.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "graph/distanalysis/ui/dist_param_panel.h"
#include "graph/model/layer_lists.h"
#include "graph/smoothing/global_reg_options.h"
#include "graph/smoothing/regression_line_spec.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {

// The dialogs are built by template name, so the factories below call this first. The add dialog
// opened from inside a customize dialog relies on that earlier call.
void registerLayerCustomizeTemplates();

namespace {


// The position in this table is the value stored in LegendChoice::choice, so the entries must keep
// their order.
constexpr const char* kLegendNames[] = {"Default", "None", "Short", "Detailed"};
// Position 1 here is stored as estimation.bhhh, and position 1 of the next table as
// estimation.sFlag.
constexpr const char* kAlgorithmNames[] = {"Marquardt", "BHHH"};
constexpr const char* kStartNames[] = {"Tamrix supplied", "User supplied in C() vector"};
// The position is the kind handed to addLayerOfKind and must agree with panelOf in the
// distribution dialog, where 3 is the histogram with shifts, 4 the kernel density and 5 the
// theoretical density. Kinds from 6 up have a panel but cannot be chosen here.
constexpr const char* kDistAddNames[] = {
    "Histogram",      "Histogram Polygon",  "Histogram Edge Polygon", "Average Shifted Histogram",
    "Kernel Density", "Theoretical Density"};
// The positions are the kinds 0 to 4 that the scatter dialog's panelOf and refresh switch on.
constexpr const char* kScatAddNames[] = {"Regression Line", "Kernel Fit", "Nearest Neighbor Fit",
                                         "Orthogonal Regression", "Confidence Ellipse"};

constexpr int32_t kTheoryPanel[] = {7020,
                                    distpanel::kDistribution,
                                    distpanel::kFormula,
                                    distpanel::kNote,
                                    distpanel::kParameters[0],
                                    distpanel::kParameters[1],
                                    distpanel::kParameters[2],
                                    distpanel::kSymbols[0],
                                    distpanel::kSymbols[1],
                                    distpanel::kSymbols[2],
                                    distpanel::kEstimationGroup};

// The theoretical density's panel: the distribution's controls with their
// estimation group's, then the algorithm's.
std::vector<int32_t> theoryPanelIds() {
  // Built as a fresh vector because the distribution and quantile dialogs append their own method,
  // fill or legend controls to it.
  std::vector<int32_t> ids(std::begin(kTheoryPanel), std::end(kTheoryPanel));
  ids.insert(ids.end(), std::begin(distpanel::kEstimationControls), std::end(distpanel::kEstimationControls));
  ids.insert(ids.end(), {7021, layercust::kAlgorithm});
  return ids;
}

// Serves two dialogs, for the kernel density of a distribution graph and the kernel fit of a
// scatter graph; both go through loadKernel and saveKernel.
constexpr int32_t kKernelPanel[] = {7010,
                                    layercust::kKernel,
                                    7011,
                                    layercust::kBandwidthAuto,
                                    layercust::kBandwidthUser,
                                    layercust::kBandwidth,
                                    layercust::kBracket,
                                    7012,
                                    layercust::kGridPoints,
                                    layercust::kLinearBinning,
                                    layercust::kExact};

// The base of the three customize dialogs: the working copy of the list,
// the selection, the panels by kind and the list's buttons.
class LayerCustomizeDialog : public gui::DialogWindow {
 public:
  // The caller's list is held by reference and must outlive the dialog. The working copy is made
  // in onInitialise because makeWorkingCopy is virtual, and a derived override cannot be reached
  // from the base constructor.
  LayerCustomizeDialog(const char* templateName, QWidget* owner, StatGraphLayerList& list,
                       int32_t initialSelection)
      : DialogWindow(templateName, owner), caller_(list), initialSelection_(initialSelection) {}

 protected:
  // The controls of a kind's panel.
  virtual std::vector<int32_t> panelOf(int32_t kind) const = 0;
  // Bounds the loop in select() that hides the panels, so it must cover each kind whose panel has
  // controls of its own.
  virtual int32_t kindCount() const = 0;
  // Moves an element's record into its panel, or the panel into the record.
  virtual void load(StatGraphLayerOptions& record) = 0;
  virtual void save(StatGraphLayerOptions& record) = 0;
  // The enablement rules of the shown panel.
  virtual void refresh() {}
  virtual bool addEnabled() const { return true; }
  // By default the last remaining element cannot be removed. The scatter dialog overrides this and
  // lets the list become empty.
  virtual bool removeEnabled() const { return selection_ >= 0 && work_->count() > 1; }
  virtual void add() = 0;
  virtual int32_t descriptionForm() const { return 0; }
  virtual void fillCombos() {}

  // The order matters: the combos are filled before their signals are connected, and quiet_ stays
  // true until the first select() has loaded a record, so the handlers do nothing while the
  // controls are half set up.
  void onInitialise() override {
    work_ = makeWorkingCopy();
    work_->assign(caller_);
    // One list of ids serves the three templates, since setNames does nothing for an id that the
    // template does not have.
    for (int32_t id :
         {layercust::kHistLegend, layercust::kKernelLegend, layercust::kTheoryLegend,
          layercust::kEmpiricalLegend, layercust::kRegLegend, layercust::kFitLegend, layercust::kNearLegend,
          layercust::kOrthLegend, layercust::kEllipseLegend, layercust::kQQSymmetryLegend}) {
      setNames(id, kLegendNames);
    }
    setNames(2508, kStartNames);
    setNames(layercust::kAlgorithm, kAlgorithmNames);
    // The parameter panel is created just for templates with a distribution combo. In the others
    // panel_ stays empty, which is why its later uses test it first.
    if (item(distpanel::kDistribution) != nullptr) {
      panel_.emplace(*this);
      panel_->attach(0);
    }
    fillCombos();
    if (auto* list = qobject_cast<QListWidget*>(item(layercust::kElementList))) {
      connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!quiet_) select(row);
      });
    }
    for (QComboBox* combo : findChildren<QComboBox*>()) {
      connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int) {
        if (quiet_) return;
        // The parameter panel is updated before refresh(), because refreshTheory decides by
        // whether the estimation group is shown.
        if (combo == item(distpanel::kDistribution) && panel_) panel_->onDistributionChanged();
        refresh();
      });
    }
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
      // Checkable buttons are the radio buttons and check boxes whose state the enablement rules
      // read; plain push buttons need no refresh.
      if (button->isCheckable())
        connect(button, &QAbstractButton::toggled, this, [this](bool) {
          if (!quiet_) refresh();
        });
    }
    int32_t first = initialSelection_;
    // A requested index outside the list falls back to the first element, and an empty list gives
    // -1, for no selection.
    if (first < 0 || first >= work_->count()) first = work_->count() > 0 ? 0 : -1;
    selection_ = -1;
    select(first);
  }

  void onCommand(int32_t id) override {
    if (id == layercust::kAdd) {
      if (threadErrorPending()) return;
      // The edits are written back before the list grows, because setSelectionAfterAdd drops the
      // old selection without saving it.
      saveSelected();
      add();
    } else if (id == layercust::kRemove) {
      if (threadErrorPending() || selection_ < 0) return;
      work_->removeAt(selection_);
      int32_t next = selection_ - 1;
      if (next < 0) next = work_->count() > 0 ? 0 : -1;
      // Forgetting the selection stops select() from saving the removed element's controls into
      // the record that has moved into its place. Removing index 2 selects 1; removing index 0
      // selects the new first element, or nothing if the list is now empty.
      selection_ = -1;
      select(next);
    } else if (id == 1) {
      saveSelected();
      // The one place where the caller's list changes. The shown element is saved first, or the
      // edits made since the last selection would be lost.
      caller_.assign(*work_);
      ui::clearStatusText();
      endDialog(1);
    } else {
      DialogWindow::onCommand(id);
    }
  }

  // Returns an empty list of the derived dialog's own list type; onInitialise then fills it from
  // the caller's list.
  virtual std::unique_ptr<StatGraphLayerList> makeWorkingCopy() const = 0;

  // Saves the shown element, takes the new selection, shows its panel and
  // refills the list.
  void select(int32_t index) {
    // Saving has to come first, while the controls still hold the values of the old selection;
    // load() overwrites them below.
    saveSelected();
    selection_ = index >= 0 && index < work_->count() ? index : -1;
    StatGraphLayerOptions* record = selection_ >= 0 ? work_->at(selection_) : nullptr;
    // Loading sets many controls one after the other. Without this flag their signals would run
    // refresh() on a panel that is only partly loaded.
    quiet_ = true;
    // The panels of the different kinds are hidden before the chosen one is shown, because kinds
    // share controls: hiding the panel of kind 3 after showing that of kind 0 would take away the
    // same histogram controls.
    for (int32_t kind = 0; kind < kindCount(); ++kind)
      for (int32_t id : panelOf(kind)) showItem(id, false);
    if (record != nullptr) {
      for (int32_t id : panelOf(record->layerKind())) showItem(id, true);
      load(*record);
      // Runs after load(), since it works from the distribution that has just been loaded.
      if (panel_ && shown(distpanel::kDistribution)) panel_->onDistributionChanged();
    }
    // The names are rebuilt on each selection because saving the previous element may have changed
    // what displayName returns for it.
    fillList();
    quiet_ = false;
    // The signals raised during loading were ignored, so the enablement rules are applied once
    // here, now that the controls agree with the record.
    refresh();
    enableItem(layercust::kAdd, addEnabled());
    enableItem(layercust::kRemove, removeEnabled());
  }

  void saveSelected() {
    if (selection_ >= 0 && selection_ < work_->count()) save(*work_->at(selection_));
  }

  void fillList() {
    auto* list = qobject_cast<QListWidget*>(item(layercust::kElementList));
    if (list == nullptr) return;
    // clear() and setCurrentRow() would otherwise emit currentRowChanged, whose handler leads back
    // into select().
    const QSignalBlocker block(list);
    list->clear();
    for (int32_t i = 0; i < work_->count(); ++i)
      list->addItem(ui::qt::toQString(work_->at(i)->displayName(descriptionForm())));
    list->setCurrentRow(selection_);
  }

  // Control access.
  bool shown(int32_t id) const { return item(id) != nullptr && !item(id)->isHidden(); }
  void setNames(int32_t id, std::span<const char* const> names) {
    if (auto* combo = qobject_cast<QComboBox*>(item(id))) {
      const QSignalBlocker block(combo);
      combo->clear();
      for (const char* name : names) combo->addItem(QString::fromUtf8(name));
    }
  }
  // -1 stands both for a missing combo and for one with nothing selected. The save code tests for
  // it where the stored value has to be kept.
  int32_t comboIndex(int32_t id) const {
    const auto* combo = qobject_cast<const QComboBox*>(item(id));
    return combo != nullptr ? combo->currentIndex() : -1;
  }
  // An index without an entry clears the selection. With four legend names a stored choice of 5
  // shows as blank, reads back as -1 and so passes through legendFrom unchanged.
  void setComboIndex(int32_t id, int32_t index) {
    if (auto* combo = qobject_cast<QComboBox*>(item(id)))
      combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
  // A control missing from the template reads as 0, the same as an unchecked one.
  int32_t checked(int32_t id) const {
    const auto* button = qobject_cast<const QAbstractButton*>(item(id));
    return button != nullptr && button->isChecked() ? 1 : 0;
  }
  void setChecked(int32_t id, int32_t on) {
    if (auto* button = qobject_cast<QAbstractButton*>(item(id))) button->setChecked(on != 0);
  }
  // The index counts from firstId, the first button of the group. It keeps its starting value of
  // -1 unless exchangeRadio writes another.
  int32_t radio(int32_t firstId) {
    int32_t index = -1;
    controls().exchangeRadio(true, firstId, index);
    return index;
  }
  void setRadio(int32_t firstId, int32_t index) { controls().exchangeRadio(false, firstId, index); }
  void legendFrom(int32_t id, LegendChoice& legend) const {
    // The dialog offers the first four; another stays as it was.
    if (const int32_t index = comboIndex(id); index >= 0) legend.choice = index;
  }

  // The kernel controls, shared by the kernel density and the kernel fit.
  void loadKernel(const KernelSpec& k) {
    setComboIndex(layercust::kKernel, k.kernel);
    // Index 0 of this group is the automatic bandwidth and 1 the user's own. The binning group
    // below works likewise, with 1 for exact evaluation.
    setRadio(layercust::kBandwidthAuto, k.userBandwidth != 0 ? 1 : 0);
    setItemText(layercust::kBandwidth, std::string(k.bandwidthText.view()));
    setChecked(layercust::kBracket, k.bracketed);
    setItemText(layercust::kGridPoints, std::string(k.gridText.view()));
    setRadio(layercust::kLinearBinning, k.exact != 0 ? 1 : 0);
  }
  // The kernel keeps its stored value when the combo has no selection. The two radio flags do not:
  // comparing with 1 turns an answer of -1 into 0.
  void saveKernel(KernelSpec& k) {
    k.kernel = comboIndex(layercust::kKernel) >= 0 ? comboIndex(layercust::kKernel) : k.kernel;
    k.userBandwidth = radio(layercust::kBandwidthAuto) == 1 ? 1 : 0;
    k.bandwidthText = itemText(layercust::kBandwidth);
    k.bracketed = checked(layercust::kBracket);
    k.gridText = itemText(layercust::kGridPoints);
    k.exact = radio(layercust::kLinearBinning) == 1 ? 1 : 0;
  }
  // The bandwidth text can be edited just when the user's own bandwidth is chosen; the text itself
  // is saved either way.
  void refreshKernel() { enableItem(layercust::kBandwidth, radio(layercust::kBandwidthAuto) == 1); }

  // The theoretical distribution's panel.
  void loadTheory(const TheoryDistTransfer& t) {
    if (panel_) panel_->attach(t.index);
    for (int32_t i = 0; i < 3; ++i) setItemText(distpanel::kParameters[i], std::string(t.parameterTexts[i].view()));
    // Controls 613 and 614 carry the iteration and convergence texts and 2508 the choice of
    // starting values; saveTheory reads the same ids back.
    setItemText(613, t.estimation.iterationsText);
    setItemText(614, t.estimation.convergenceText);
    setComboIndex(2508, t.estimation.sFlag);
    setComboIndex(layercust::kAlgorithm, t.estimation.bhhh);
  }
  void saveTheory(TheoryDistTransfer& t) {
    // Without a selected distribution the stored index stands, while the parameter and estimation
    // texts below are taken from the controls regardless.
    if (comboIndex(distpanel::kDistribution) >= 0) t.index = comboIndex(distpanel::kDistribution);
    for (int32_t i = 0; i < 3; ++i) t.parameterTexts[i] = itemText(distpanel::kParameters[i]);
    t.estimation.iterationsText = itemText(613);
    t.estimation.convergenceText = itemText(614);
    t.estimation.sFlag = comboIndex(2508) == 1 ? 1 : 0;
    t.estimation.bhhh = comboIndex(layercust::kAlgorithm) == 1 ? 1 : 0;
  }
  void refreshTheory() {
    // The algorithm controls follow the estimation group. shown() asks for the control's own
    // hidden state, not its visibility on screen, so the answer also holds before the dialog has
    // been opened.
    const bool iterative = shown(distpanel::kEstimationGroup);
    showItem(7021, iterative);
    showItem(layercust::kAlgorithm, iterative);
  }

  StatGraphLayerList& list() { return *work_; }
  const StatGraphLayerList& list() const { return *work_; }
  int32_t selection() const { return selection_; }
  void setSelectionAfterAdd(int32_t index) {
    selection_ = -1;  // the shown element is saved already
    select(index);
  }

 private:
  // Read once when the dialog starts and written once when it is accepted.
  StatGraphLayerList& caller_;
  int32_t initialSelection_;
  // Null until onInitialise runs, so list() and the selection methods must not be used before
  // then.
  std::unique_ptr<StatGraphLayerList> work_;
  // Index into the working copy of the element whose values the controls hold, or -1 when they
  // belong to none and must not be saved.
  int32_t selection_ = -1;
  // While true, the signal handlers return without acting. It starts true to cover the setup, and
  // select() clears it.
  bool quiet_ = true;
  std::optional<DistParamPanel> panel_;
};

// The dialog that chooses the kind of a new element and adds it.
class AddElementDialog final : public gui::DialogWindow {
 public:
  // Adds straight into the list it is given: a working copy when opened from a customize dialog,
  // the caller's own list when opened by addScatplotElement. The names must outlive the dialog,
  // because a span does not own them; the callers pass static tables.
  AddElementDialog(const char* templateName, QWidget* owner, StatGraphLayerList& list, int32_t* selectionOut,
                   std::span<const char* const> names, const char* caption, bool cancelClears)
      : DialogWindow(templateName, owner),
        list_(list),
        selectionOut_(selectionOut),
        names_(names),
        cancelClears_(cancelClears) {
    if (caption != nullptr && *caption != '\0') setWindowTitle(QString::fromUtf8(caption));
  }

 protected:
  void onInitialise() override {
    if (auto* combo = qobject_cast<QComboBox*>(item(layercust::kElementType))) {
      for (const char* name : names_) combo->addItem(QString::fromUtf8(name));
      combo->setCurrentIndex(0);
    }
  }
  void onCommand(int32_t id) override {
    if (id == 1) {
      const auto* combo = qobject_cast<const QComboBox*>(item(layercust::kElementType));
      const int32_t kind = combo != nullptr ? combo->currentIndex() : -1;
      // The combo position is the kind, which is why the name tables must follow the kind numbers.
      if (kind >= 0) (void)list_.addLayerOfKind(kind, OptionList{nullptr}, false);
      // Reports the last element, not the outcome of the add. If the list refused the kind, this
      // is the element that was last already, or -1 when the list is empty.
      if (selectionOut_ != nullptr) *selectionOut_ = list_.count() - 1;
      endDialog(1);
    } else if (id == 2) {
      // With cancelClears_ a cancel writes -1 whatever the caller had stored there; otherwise the
      // caller's value stands.
      if (cancelClears_ && selectionOut_ != nullptr) *selectionOut_ = -1;
      endDialog(2);
    }
  }

 private:
  StatGraphLayerList& list_;
  int32_t* selectionOut_;
  std::span<const char* const> names_;
  bool cancelClears_;
};

class DistribLayerDialog final : public LayerCustomizeDialog {
 public:
  DistribLayerDialog(QWidget* owner, DistribLayerList& list, int32_t initialSelection)
      : LayerCustomizeDialog(layercust::kDistTemplate, owner, list, initialSelection) {}

 protected:
  std::unique_ptr<StatGraphLayerList> makeWorkingCopy() const override {
    return std::make_unique<DistribLayerList>();
  }
  // Kinds 6 to 9 share the panel with the quantile method and the interval, so the loop in
  // select() hides that one several times without harm.
  int32_t kindCount() const override { return 10; }
  std::vector<int32_t> panelOf(int32_t kind) const override {
    // Kinds 0 to 3 share one histogram panel. The fill box is left out for kind 0, and refresh()
    // later hides the shift controls unless the kind is 3.
    if (kind >= 0 && kind <= 3) {
      std::vector<int32_t> ids{7001,
                               layercust::kScaling,
                               7002,
                               layercust::kBinRule,
                               layercust::kBinWidth,
                               7003,
                               layercust::kAnchor,
                               layercust::kShiftsLabel,
                               layercust::kShifts,
                               layercust::kRightClosed,
                               7004,
                               layercust::kHistLegend};
      if (kind != 0) ids.push_back(layercust::kHistFill);
      return ids;
    }
    if (kind == 4) {
      std::vector<int32_t> ids(std::begin(kKernelPanel), std::end(kKernelPanel));
      ids.insert(ids.end(), {layercust::kKernelFill, 7013, layercust::kKernelLegend});
      return ids;
    }
    if (kind == 5) {
      std::vector<int32_t> ids = theoryPanelIds();
      ids.insert(ids.end(), {layercust::kTheoryFill, 7022, layercust::kTheoryLegend});
      return ids;
    }
    return {7030,
            layercust::kQuantileMethod,
            layercust::kInterval,
            layercust::kIntervalLevel,
            layercust::kIntervalLabel,
            7031,
            layercust::kEmpiricalLegend};
  }
  void fillCombos() override {
    setNames(layercust::kScaling, HistogramSpec::kScaleNames);
    setNames(layercust::kBinRule, HistogramSpec::kRuleNames);
    setNames(layercust::kKernel, KernelSpec::kLongNames);
    setNames(layercust::kQuantileMethod, QuantileMethodChoice::kNames);
  }
  // An exclusive layer in the list rules out further elements, so Add is disabled while one is
  // present.
  bool addEnabled() const override { return !list().hasExclusiveLayer(); }

  // Finds the record's type by casting, copies its settings into a spec and sets the controls from
  // that. save() goes the opposite way and must cover the same controls, or an edit would be
  // dropped.
  void load(StatGraphLayerOptions& record) override {
    if (auto* h = dynamic_cast<HistogramOptions*>(&record)) {
      HistogramSpec s;
      h->toSpec(s);
      setComboIndex(layercust::kScaling, s.scale);
      setComboIndex(layercust::kBinRule, s.rule);
      setItemText(layercust::kBinWidth, std::string(s.binWidthText.view()));
      setItemText(layercust::kAnchor, std::string(s.anchorText.view()));
      setItemText(layercust::kShifts, std::string(s.shiftsText.view()));
      setChecked(layercust::kRightClosed, s.rightClosed);
      setChecked(layercust::kHistFill, s.fill);
      setComboIndex(layercust::kHistLegend, s.legend.choice);
    } else if (auto* k = dynamic_cast<KernelDistOptions*>(&record)) {
      KernelDensitySpec s;
      k->toSpec(s);
      loadKernel(s.kernel);
      setChecked(layercust::kKernelFill, s.fill);
      setComboIndex(layercust::kKernelLegend, s.legend.choice);
    } else if (auto* t = dynamic_cast<TheoryDistOptions*>(&record)) {
      TheoryDistTransfer s;
      t->toSpec(s);
      loadTheory(s);
      setChecked(layercust::kTheoryFill, s.fill);
      setComboIndex(layercust::kTheoryLegend, s.legend.choice);
    } else if (auto* e = dynamic_cast<EmpiricalDistOptions*>(&record)) {
      ConfidenceIntervalSpec s;
      e->toSpec(s);
      setComboIndex(layercust::kQuantileMethod, s.method.choice);
      setChecked(layercust::kInterval, s.band);
      setItemText(layercust::kIntervalLevel, s.probabilityText);
      setComboIndex(layercust::kEmpiricalLegend, s.legend.choice);
    }
  }

  void save(StatGraphLayerOptions& record) override {
    if (auto* h = dynamic_cast<HistogramOptions*>(&record)) {
      HistogramSpec s;
      // The spec starts from the record's present settings, so a setting without a control, or
      // with an unselected combo, survives when setFromSpec writes the whole spec back.
      h->toSpec(s);
      if (comboIndex(layercust::kScaling) >= 0) s.scale = comboIndex(layercust::kScaling);
      if (comboIndex(layercust::kBinRule) >= 0) s.rule = comboIndex(layercust::kBinRule);
      s.binWidthText = itemText(layercust::kBinWidth);
      s.anchorText = itemText(layercust::kAnchor);
      s.shiftsText = itemText(layercust::kShifts);
      s.rightClosed = checked(layercust::kRightClosed);
      // Kind 0 has no fill box on its panel, so the stored value is kept for it instead of the
      // state of a hidden control.
      if (h->kind != 0) s.fill = checked(layercust::kHistFill);
      legendFrom(layercust::kHistLegend, s.legend);
      h->setFromSpec(s);
    } else if (auto* k = dynamic_cast<KernelDistOptions*>(&record)) {
      KernelDensitySpec s;
      k->toSpec(s);
      saveKernel(s.kernel);
      s.fill = checked(layercust::kKernelFill);
      legendFrom(layercust::kKernelLegend, s.legend);
      // densityOption is put aside and restored, because it has no control here and must come
      // through setFromSpec unchanged.
      const uint8_t axisTitle = k->densityOption;
      k->setFromSpec(s);
      k->densityOption = axisTitle;
    } else if (auto* t = dynamic_cast<TheoryDistOptions*>(&record)) {
      TheoryDistTransfer s;
      t->toSpec(s);
      saveTheory(s);
      s.fill = checked(layercust::kTheoryFill);
      legendFrom(layercust::kTheoryLegend, s.legend);
      t->setFromSpec(s);
    } else if (auto* e = dynamic_cast<EmpiricalDistOptions*>(&record)) {
      ConfidenceIntervalSpec s;
      e->toSpec(s);
      if (comboIndex(layercust::kQuantileMethod) >= 0)
        s.method.choice = comboIndex(layercust::kQuantileMethod);
      s.band = checked(layercust::kInterval);
      s.probabilityText = itemText(layercust::kIntervalLevel);
      legendFrom(layercust::kEmpiricalLegend, s.legend);
      e->setFromSpec(s);
    }
  }

  void refresh() override {
    const StatGraphLayerOptions* record = selection() >= 0 ? list().at(selection()) : nullptr;
    const int32_t kind = record != nullptr ? record->layerKind() : -1;
    if (kind >= 0 && kind <= 3) {
      // The bin width field appears just for the rule where the user gives the width.
      showItem(layercust::kBinWidth, comboIndex(layercust::kBinRule) == HistogramSpec::kUserRule);
      showItem(layercust::kShifts, kind == 3);
      showItem(layercust::kShiftsLabel, kind == 3);
      // Histograms of one graph share the first element's scale.
      if (list().count() > 1) {
        // With several elements the combo shows the first element's scale and is disabled,
        // whichever element is selected. As save() reads the combo, the shown histogram then takes
        // over that scale too. The blocker keeps this change from calling refresh() again.
        const auto* first = dynamic_cast<const DistGraphLayerOptions*>(list().at(0));
        if (first != nullptr) {
          auto* combo = qobject_cast<QComboBox*>(item(layercust::kScaling));
          const QSignalBlocker block(combo);
          setComboIndex(layercust::kScaling, first->scaleCode());
        }
        enableItem(layercust::kScaling, false);
      } else {
        enableItem(layercust::kScaling, true);
      }
    } else if (kind == 4) {
      refreshKernel();
    } else if (kind == 5) {
      refreshTheory();
    } else if (kind >= 6) {
      // The level and its label appear just while the interval box is checked.
      showItem(layercust::kIntervalLevel, checked(layercust::kInterval) != 0);
      showItem(layercust::kIntervalLabel, checked(layercust::kInterval) != 0);
    }
  }

  void add() override {
    int32_t chosen = -1;
    // The add dialog puts the new element into the working copy itself and returns its index in
    // chosen. On a cancel the present selection and panel stay as they are.
    const int32_t answer = gui::runModalDialog(std::make_unique<AddElementDialog>(
        layercust::kDistAddTemplate, this, list(), &chosen, kDistAddNames, "Add", false));
    if (answer == 1 && chosen >= 0) {
      setSelectionAfterAdd(chosen);
    } else {
      ui::clearStatusText();
    }
  }
};

class ScatplotLayerDialog final : public LayerCustomizeDialog {
 public:
  ScatplotLayerDialog(QWidget* owner, ScatplotLayerList& list, int32_t initialSelection)
      : LayerCustomizeDialog(layercust::kScatTemplate, owner, list, initialSelection) {}

 protected:
  std::unique_ptr<StatGraphLayerList> makeWorkingCopy() const override {
    return std::make_unique<ScatplotLayerList>();
  }
  // Must match the five kinds offered in kScatAddNames, so that select() hides each of their
  // panels.
  int32_t kindCount() const override { return 5; }
  std::vector<int32_t> panelOf(int32_t kind) const override {
    switch (kind) {
      case 0:
        return {7101,
                layercust::kYNone,
                1465,
                1466,
                1467,
                1475,
                layercust::kYPower,
                layercust::kYBoxCox,
                7102,
                layercust::kXNone,
                1470,
                1471,
                1472,
                1474,
                1477,
                layercust::kXPower,
                layercust::kXBoxCox,
                layercust::kXDegree,
                layercust::kRegRobust,
                layercust::kRegIterations,
                7103,
                layercust::kRegLegend};
      case 1: {
        std::vector<int32_t> ids(std::begin(kKernelPanel), std::end(kKernelPanel));
        ids.insert(ids.end(), {7110, layercust::kRegressionType, layercust::kFitDegreeLabel,
                               layercust::kFitDegree, 7113, layercust::kFitLegend});
        return ids;
      }
      case 2:
        return {7120,
                layercust::kNearDegree,
                7121,
                layercust::kNearSpan,
                layercust::kNearBracket,
                layercust::kNearSymmetric,
                layercust::kNearWeighting,
                layercust::kNearRobust,
                layercust::kNearIterations,
                layercust::kNearExact,
                layercust::kNearCleveland,
                layercust::kNearPointsLabel,
                layercust::kNearPoints,
                7122,
                layercust::kNearLegend};
      case 3: return {7130, layercust::kOrthLegend};
      // Kind 4, the confidence ellipse.
      default:
        return {7140, layercust::kEllipseLevels, 7141, layercust::kEllipseF, layercust::kEllipseChiSquare,
                7142, layercust::kEllipseLegend};
    }
  }
  void fillCombos() override {
    setNames(layercust::kRegressionType, KernelRegSpec::kMethodNames);
    setNames(layercust::kKernel, KernelSpec::kLongNames);
    // Limits the typed list of levels to kEllipseSizeChars characters.
    if (auto* levels = qobject_cast<QLineEdit*>(item(layercust::kEllipseLevels)))
      levels->setMaxLength(static_cast<int>(kEllipseSizeChars));
  }
  // Unlike the base rule, this allows the last element to be removed. select(-1) then hides the
  // panels and disables Remove.
  bool removeEnabled() const override { return selection() >= 0; }

  void load(StatGraphLayerOptions& record) override {
    if (auto* g = dynamic_cast<GlobalRegOptions*>(&record)) {
      RegressionLineSpec s;
      g->toSpec(s);
      // The transformation kind is the position in the radio group, for y here and for x below.
      // refresh() relies on the same numbers: 3 for the power, 4 for Box-Cox and, for x, 5 for the
      // degree.
      setRadio(layercust::kYNone, s.y.kind);
      setItemText(layercust::kYPower, s.y.powerText);
      setItemText(layercust::kYBoxCox, s.y.boxCoxText);
      setRadio(layercust::kXNone, s.x.kind);
      setItemText(layercust::kXPower, s.x.powerText);
      setItemText(layercust::kXBoxCox, s.x.boxCoxText);
      setItemText(layercust::kXDegree, s.x.degreeText);
      setChecked(layercust::kRegRobust, s.robust);
      setItemText(layercust::kRegIterations, s.iterationsText);
      setComboIndex(layercust::kRegLegend, s.legend.choice);
    } else if (auto* k = dynamic_cast<KernelRegOptions*>(&record)) {
      KernelRegSpec s;
      k->toSpec(s);
      setComboIndex(layercust::kRegressionType, s.method);
      setItemText(layercust::kFitDegree, std::string(s.degreeText.view()));
      loadKernel(s.kernel);
      setComboIndex(layercust::kFitLegend, s.legend.choice);
    } else if (auto* n = dynamic_cast<LocalRegOptions*>(&record)) {
      LocalRegSpec s;
      n->toSpec(s);
      setItemText(layercust::kNearDegree, std::string(s.degreeText.view()));
      setItemText(layercust::kNearSpan, std::string(s.spanText.view()));
      setChecked(layercust::kNearBracket, s.bracketed);
      setChecked(layercust::kNearSymmetric, s.symmetric);
      setChecked(layercust::kNearWeighting, s.localWeighting);
      setChecked(layercust::kNearRobust, s.robust);
      setItemText(layercust::kNearIterations, std::string(s.iterationsText.view()));
      setRadio(layercust::kNearExact, s.subsampling != 0 ? 1 : 0);
      setItemText(layercust::kNearPoints, std::string(s.pointsText.view()));
      setComboIndex(layercust::kNearLegend, s.legend.choice);
    } else if (auto* c = dynamic_cast<ScatCellipseOptions*>(&record)) {
      EllipseSpec s;
      c->toSpec(s);
      setItemText(layercust::kEllipseLevels, s.sizesText);
      // Position 0 of this group is the F form and 1 the chi-square form, which is what cFlag
      // means to the ellipse's computeLayer.
      setRadio(layercust::kEllipseF, s.cFlag != 0 ? 1 : 0);
      setRadio(layercust::kIndividualNone, s.display);
      setComboIndex(layercust::kEllipseLegend, s.legend.choice);
    } else {
      // The orthogonal regression ends up here. A legend choice is its one setting in this dialog,
      // so it is handled through the base record without a spec.
      LegendChoice legend;
      record.legendChoiceTo(legend);
      setComboIndex(layercust::kOrthLegend, legend.choice);
    }
  }

  void save(StatGraphLayerOptions& record) override {
    if (auto* g = dynamic_cast<GlobalRegOptions*>(&record)) {
      RegressionLineSpec s;
      g->toSpec(s);
      // A group with no button set answers -1, and the stored kind is kept.
      if (const int32_t y = radio(layercust::kYNone); y >= 0) s.y.kind = y;
      s.y.powerText = itemText(layercust::kYPower);
      s.y.boxCoxText = itemText(layercust::kYBoxCox);
      if (const int32_t x = radio(layercust::kXNone); x >= 0) s.x.kind = x;
      s.x.powerText = itemText(layercust::kXPower);
      s.x.boxCoxText = itemText(layercust::kXBoxCox);
      s.x.degreeText = itemText(layercust::kXDegree);
      s.robust = checked(layercust::kRegRobust);
      s.iterationsText = itemText(layercust::kRegIterations);
      legendFrom(layercust::kRegLegend, s.legend);
      g->setFromSpec(s);
    } else if (auto* k = dynamic_cast<KernelRegOptions*>(&record)) {
      KernelRegSpec s;
      k->toSpec(s);
      if (comboIndex(layercust::kRegressionType) >= 0) s.method = comboIndex(layercust::kRegressionType);
      s.degreeText = itemText(layercust::kFitDegree);
      saveKernel(s.kernel);
      legendFrom(layercust::kFitLegend, s.legend);
      k->setFromSpec(s);
    } else if (auto* n = dynamic_cast<LocalRegOptions*>(&record)) {
      LocalRegSpec s;
      n->toSpec(s);
      s.degreeText = itemText(layercust::kNearDegree);
      s.spanText = itemText(layercust::kNearSpan);
      s.bracketed = checked(layercust::kNearBracket);
      s.symmetric = checked(layercust::kNearSymmetric);
      s.localWeighting = checked(layercust::kNearWeighting);
      s.robust = checked(layercust::kNearRobust);
      s.iterationsText = itemText(layercust::kNearIterations);
      s.subsampling = radio(layercust::kNearExact) == 1 ? 1 : 0;
      s.pointsText = itemText(layercust::kNearPoints);
      legendFrom(layercust::kNearLegend, s.legend);
      n->setFromSpec(s);
    } else if (auto* c = dynamic_cast<ScatCellipseOptions*>(&record)) {
      EllipseSpec s;
      c->toSpec(s);
      s.sizesText = itemText(layercust::kEllipseLevels);
      s.cFlag = radio(layercust::kEllipseF) == 1 ? 1 : 0;
      // This group is not among the panel's controls, so an answer of -1 leaves the display
      // setting as toSpec delivered it.
      if (const int32_t display = radio(layercust::kIndividualNone); display >= 0) s.display = display;
      legendFrom(layercust::kEllipseLegend, s.legend);
      c->setFromSpec(s);
    } else {
      // Read from the record first, so that a choice the combo cannot show is written back as it
      // was.
      LegendChoice legend;
      record.legendChoiceTo(legend);
      legendFrom(layercust::kOrthLegend, legend);
      record.setLegendChoice(legend);
    }
  }

  void refresh() override {
    const StatGraphLayerOptions* record = selection() >= 0 ? list().at(selection()) : nullptr;
    switch (record != nullptr ? record->layerKind() : -1) {
      case 0:
        // Each text field is enabled just for the kind that uses it, so at most one field of the y
        // group and one of the x group can be edited at a time.
        enableItem(layercust::kYPower, radio(layercust::kYNone) == 3);
        enableItem(layercust::kYBoxCox, radio(layercust::kYNone) == 4);
        enableItem(layercust::kXPower, radio(layercust::kXNone) == 3);
        enableItem(layercust::kXBoxCox, radio(layercust::kXNone) == 4);
        enableItem(layercust::kXDegree, radio(layercust::kXNone) == 5);
        enableItem(layercust::kRegIterations, checked(layercust::kRegRobust) != 0);
        break;
      case 1:
        showItem(layercust::kFitDegreeLabel,
                 comboIndex(layercust::kRegressionType) == KernelRegSpec::kPolynomial);
        // The degree matters to the polynomial method alone, so the field and its label are hidden
        // for the others.
        showItem(layercust::kFitDegree, comboIndex(layercust::kRegressionType) == KernelRegSpec::kPolynomial);
        refreshKernel();
        break;
      case 2:
        // The number of points applies to subsampling, the second button of the group that starts
        // with kNearExact.
        showItem(layercust::kNearPoints, radio(layercust::kNearExact) == 1);
        showItem(layercust::kNearPointsLabel, radio(layercust::kNearExact) == 1);
        enableItem(layercust::kNearIterations, checked(layercust::kNearRobust) != 0);
        break;
      default: break;
    }
  }

  void add() override {
    int32_t chosen = -1;
    (void)gui::runModalDialog(std::make_unique<AddElementDialog>(layercust::kScatAddTemplate, this, list(),
                                                                 &chosen, kScatAddNames, nullptr, true));
    // The dialog's answer is not looked at, because a cancel leaves -1 in chosen. select() then
    // takes -1 as no selection and hides the panels.
    if (chosen < 0) ui::clearStatusText();
    setSelectionAfterAdd(chosen);
  }
};

// Edits quantile lists. Unlike the other two dialogs it opens no chooser: Add creates another
// element of the selected element's kind.
class QQPlotLayerDialog final : public LayerCustomizeDialog {
 public:
  QQPlotLayerDialog(QWidget* owner, QuantileLayerList& list, int32_t a, int32_t initialSelection)
      : LayerCustomizeDialog(layercust::kQQTemplate, owner, list, initialSelection), a_(a) {}

 protected:
  std::unique_ptr<StatGraphLayerList> makeWorkingCopy() const override {
    return std::make_unique<QuantileLayerList>();
  }
  // Kind 0 is the theoretical quantile plot, 1 the symmetry plot and 2 the plot against empirical
  // quantiles.
  int32_t kindCount() const override { return 3; }
  int32_t descriptionForm() const override { return 1; }
  std::vector<int32_t> panelOf(int32_t kind) const override {
    if (kind == 0) {
      std::vector<int32_t> ids = theoryPanelIds();
      ids.insert(ids.end(),
                 {7202, layercust::kQQTheoryMethod, layercust::kQQFitLine, 7203, layercust::kQQTheoryLegend});
      return ids;
    }
    if (kind == 1) return {layercust::kQQReferenceLine, 7210, layercust::kQQSymmetryLegend};
    return {7220, layercust::kQQEmpiricalMethod, layercust::kQQRegressionLine, 7221,
            layercust::kQQEmpiricalLegend};
  }
  void fillCombos() override {
    setNames(layercust::kQQTheoryMethod, QuantileMethodChoice::kNames);
    setNames(layercust::kQQEmpiricalMethod, QuantileMethodChoice::kNames);
  }
  // A list limited to a single kind takes no further elements from here, so Add is disabled for
  // it.
  bool addEnabled() const override { return !list().isSingleKindQuantileList(); }

  void load(StatGraphLayerOptions& record) override {
    if (auto* t = dynamic_cast<QuantileTheoryOptions*>(&record)) {
      QuantileTheoryTransfer s;
      t->toSpec(s);
      loadTheory(s.distribution);
      setComboIndex(layercust::kQQTheoryMethod, s.method.choice);
      // The three kinds keep this setting in the same spec field, referenceLine, but show it in a
      // check box of their own, so load() and save() must use the same box for a kind.
      setChecked(layercust::kQQFitLine, s.referenceLine);
      setComboIndex(layercust::kQQTheoryLegend, s.legend.choice);
    } else if (auto* y = dynamic_cast<QuantileSymmetryOptions*>(&record)) {
      QuantileBaseTransfer s;
      y->toSpec(s);
      setChecked(layercust::kQQReferenceLine, s.referenceLine);
      setComboIndex(layercust::kQQSymmetryLegend, s.legend.choice);
    } else if (auto* e = dynamic_cast<QuantileEmpiricalOptions*>(&record)) {
      QuantileBaseTransfer s;
      e->toSpec(s);
      setComboIndex(layercust::kQQEmpiricalMethod, s.method.choice);
      setChecked(layercust::kQQRegressionLine, s.referenceLine);
      setComboIndex(layercust::kQQEmpiricalLegend, s.legend.choice);
    }
  }

  void save(StatGraphLayerOptions& record) override {
    if (auto* t = dynamic_cast<QuantileTheoryOptions*>(&record)) {
      QuantileTheoryTransfer s;
      t->toSpec(s);
      saveTheory(s.distribution);
      if (comboIndex(layercust::kQQTheoryMethod) >= 0)
        s.method.choice = comboIndex(layercust::kQQTheoryMethod);
      s.referenceLine = checked(layercust::kQQFitLine);
      legendFrom(layercust::kQQTheoryLegend, s.legend);
      t->setFromSpec(s);
    } else if (auto* y = dynamic_cast<QuantileSymmetryOptions*>(&record)) {
      QuantileBaseTransfer s;
      y->toSpec(s);
      s.referenceLine = checked(layercust::kQQReferenceLine);
      legendFrom(layercust::kQQSymmetryLegend, s.legend);
      y->setFromSpec(s);
    } else if (auto* e = dynamic_cast<QuantileEmpiricalOptions*>(&record)) {
      QuantileBaseTransfer s;
      e->toSpec(s);
      if (comboIndex(layercust::kQQEmpiricalMethod) >= 0)
        s.method.choice = comboIndex(layercust::kQQEmpiricalMethod);
      s.referenceLine = checked(layercust::kQQRegressionLine);
      legendFrom(layercust::kQQEmpiricalLegend, s.legend);
      e->setFromSpec(s);
    }
  }

  void refresh() override {
    const StatGraphLayerOptions* record = selection() >= 0 ? list().at(selection()) : nullptr;
    // Only the theoretical kind has controls that depend on others, the algorithm choice that
    // follows the estimation group.
    if (record != nullptr && record->layerKind() == 0) refreshTheory();
  }

  // A new element of the selected element's kind; a refused add leaves the
  // last element selected.
  void add() override {
    const StatGraphLayerOptions* record = selection() >= 0 ? list().at(selection()) : nullptr;
    // Without a selected element there is no kind to repeat, so nothing is added.
    if (record == nullptr) return;
    (void)list().addLayerOfKind(record->layerKind(), OptionList{nullptr}, false);
    setSelectionAfterAdd(list().count() - 1);
  }

 private:
  [[maybe_unused]] int32_t a_;
};

class QuantOptionsDialog final : public gui::DialogWindow {
 public:
  // method is both the starting value and the place for the answer, so it must stay valid while
  // the dialog is open. A null pointer is accepted, and then nothing is exchanged.
  QuantOptionsDialog(QWidget* owner, int32_t* method)
      : DialogWindow(layercust::kQuantOptionsTemplate, owner), method_(method) {}

 protected:
  void onInitialise() override { (void)exchangeData(false); }
  bool exchangeData(bool save) override {
    // The method is the button's position counted from kQuantFirst. With save false the stored
    // value sets the group; with save true the group's choice is stored.
    if (method_ != nullptr) controls().exchangeRadio(save, layercust::kQuantFirst, *method_);
    return true;
  }

 private:
  int32_t* method_;
};

// A table inside the function is built on first use, so registering does not depend on the order
// in which static objects of the program are initialised.
std::map<int64_t, LayerCustomizer>& customizers() {
  static std::map<int64_t, LayerCustomizer> table;
  return table;
}

}  // namespace

// The returned window keeps a reference to the list, so the list must live until the window is
// gone. The two factories that follow have the same rule.
std::unique_ptr<gui::ModalWindow> makeDistribLayerDialog(QWidget* owner, DistribLayerList& list,
                                                         int32_t initialSelection) {
  registerLayerCustomizeTemplates();
  return std::make_unique<DistribLayerDialog>(owner, list, initialSelection);
}

std::unique_ptr<gui::ModalWindow> makeScatplotLayerDialog(QWidget* owner, ScatplotLayerList& list,
                                                          int32_t initialSelection) {
  registerLayerCustomizeTemplates();
  return std::make_unique<ScatplotLayerDialog>(owner, list, initialSelection);
}

std::unique_ptr<gui::ModalWindow> makeQQPlotLayerDialog(QWidget* owner, QuantileLayerList& list, int32_t a,
                                                        int32_t initialSelection) {
  registerLayerCustomizeTemplates();
  return std::make_unique<QQPlotLayerDialog>(owner, list, a, initialSelection);
}

// Opens the chooser without the customize dialog. The element goes straight into the caller's
// list, with no working copy to discard afterwards. Returns 1 after an accepted dialog that leaves
// the list with an element, else 2, the code a cancel gives.
int32_t addScatplotElement(QWidget* owner, ScatplotLayerList& list) {
  registerLayerCustomizeTemplates();
  int32_t chosen = -1;
  const int32_t answer = gui::runModalDialog(std::make_unique<AddElementDialog>(
      layercust::kScatAddTemplate, owner, list, &chosen, kScatAddNames, nullptr, true));
  return answer == 1 && chosen >= 0 ? 1 : 2;
}

std::unique_ptr<gui::ModalWindow> makeQuantOptionsDialog(QWidget* owner, int32_t* method) {
  registerLayerCustomizeTemplates();
  return std::make_unique<QuantOptionsDialog>(owner, method);
}

// Registering the same kind again replaces the earlier customizer.
void registerLayerCustomizer(int64_t listKind, LayerCustomizer customizer) {
  customizers()[listKind] = std::move(customizer);
}

// Picks the customizer by the list's kind and returns the dialog's result. A kind without one
// gives 2, so callers see the same result as after a cancel.
int32_t customizeLayerList(QWidget* owner, StatGraphLayerList& list, int32_t initialSelection) {
  const auto found = customizers().find(list.kind());
  if (found == customizers().end() || !found->second) return 2;
  return found->second(owner, list, initialSelection);
}

void installLayerCustomizeDialogs() {
  // The quantile definition asked for by template, as the statistics by
  // classification dialog does: the radio group's index is the method.
  gui::registerRequestDialog(layercust::kQuantOptionsTemplate,
                             [](const ui::DialogRequest& request, QWidget* owner) {
                               registerLayerCustomizeTemplates();
                               return std::make_unique<gui::RequestDialog>(request, owner);
                             });
  // The temporary list exists just to supply its kind as the key. The lambda then casts the list
  // it is given, and a list of another type that reports this kind gives 2 instead of a dialog.
  registerLayerCustomizer(
      DistribLayerList().kind(), [](QWidget* owner, StatGraphLayerList& list, int32_t sel) {
        auto* typed = dynamic_cast<DistribLayerList*>(&list);
        return typed != nullptr ? gui::runModalDialog(makeDistribLayerDialog(owner, *typed, sel)) : 2;
      });
  registerLayerCustomizer(
      ScatplotLayerList().kind(), [](QWidget* owner, StatGraphLayerList& list, int32_t sel) {
        auto* typed = dynamic_cast<ScatplotLayerList*>(&list);
        return typed != nullptr ? gui::runModalDialog(makeScatplotLayerDialog(owner, *typed, sel)) : 2;
      });
  registerLayerCustomizer(
      QuantileLayerList().kind(), [](QWidget* owner, StatGraphLayerList& list, int32_t sel) {
        auto* typed = dynamic_cast<QuantileLayerList*>(&list);
        return typed != nullptr ? gui::runModalDialog(makeQQPlotLayerDialog(owner, *typed, 0, sel)) : 2;
      });
}

}  // namespace tamrix
