/*
 * Lays out and runs the Qt windows for one-way tabulation, cross tabulation and statistics by
 * classification. Constant control tables feed template records, which registration objects enter
 * during static initialisation, and installXTabDialogs then binds each template name to the class
 * that runs it. Values travel by control id in the request, and RequestDialog does the general
 * work. The two subclasses add the enabling of dependent controls: a toggled signal leads to
 * updateControls, which reads the buttons through on() and sets the controls that follow them.
 */
#include "analysis/tabulate/ui/xtab_dialogs.h"

#include <QAbstractButton>
#include <memory>

#include "analysis/tabulate/quantile_method_words.h"
#include "analysis/tabulate/statby_dialog.h"
#include "analysis/tabulate/xtab_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Each row gives an id, a kind, a caption and a rectangle as left, top, width and height, with
// flags last where needed. The Output box starts at 7 and is 110 wide, so it ends at 117, clear of
// the next box at 124. Id -1 marks boxes and captions, which exchange no value. runXTabDialog sets
// and reads the same ids for both tabulation templates, so a change of ids here concerns that
// exchange too.
constexpr ControlTemplate kOneWayControls[] = {
    {-1, ControlKind::GroupBox, "Output", {7, 7, 110, 52}},
    {xtabdlg::kCount, ControlKind::CheckBox, "Show &Count", {14, 19, 90, 10}},
    {xtabdlg::kTablePercent, ControlKind::CheckBox, "Show &Percentages", {14, 31, 90, 10}},
    {xtabdlg::kCumulative, ControlKind::CheckBox, "Show Cu&mulatives", {14, 43, 90, 10}},
    {-1, ControlKind::GroupBox, "Grouping options", {124, 7, 150, 64}},
    {xtabdlg::kKeepNA, ControlKind::CheckBox, "Treat &NA as category", {131, 19, 130, 10}},
    {xtabdlg::kDistinctCheck, ControlKind::CheckBox, "# of values >", {131, 33, 70, 10}},
    {xtabdlg::kMaxDistinct, ControlKind::Edit, "", {214, 31, 40, 12}},
    {xtabdlg::kAverageCheck, ControlKind::CheckBox, "Avg. count <", {131, 47, 70, 10}},
    {xtabdlg::kMinAverage, ControlKind::Edit, "", {214, 45, 40, 12}},
    {-1, ControlKind::Static, "Max # of bins:", {131, 59, 70, 8}},
    {xtabdlg::kBinCount, ControlKind::Edit, "", {214, 57, 40, 12}},
    // Present for the shared record, but neither shown nor used here.
    {xtabdlg::kOverallPercent, ControlKind::CheckBox, "Overall %", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kRowPercent, ControlKind::CheckBox, "Row %", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kColumnPercent, ControlKind::CheckBox, "Column %", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kExpected, ControlKind::CheckBox, "Expected (Overall)", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kTableExpected, ControlKind::CheckBox, "Expected (Table)", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kTests, ControlKind::CheckBox, "Chi-square tests", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kTableLayout, ControlKind::RadioButton, "&Table", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled | gui::kGroupStart},
    {xtabdlg::kListLayout, ControlKind::RadioButton, "&List", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kRowMargins, ControlKind::CheckBox, "Row margins", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kColumnMargins, ControlKind::CheckBox, "Column margins", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kTableMargins, ControlKind::CheckBox, "Table margins", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kSubMargins, ControlKind::CheckBox, "Sub-margins", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {xtabdlg::kSparseLabels, ControlKind::CheckBox, "Sparse labels", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {1, ControlKind::DefaultButton, "OK", {60, 80, 50, 14}},
    {2, ControlKind::Button, "Cancel", {140, 80, 50, 14}},
};

// Only kCumulative is hidden here, kept because runXTabDialog exchanges it for this template too.
// The table radio opens the group and the list radio follows it directly; runXTabDialog stores the
// choice under kTableLayout as 0 for table and 1 for list, so the two rows should keep this order.
constexpr ControlTemplate kCrossControls[] = {
    {-1, ControlKind::GroupBox, "Output", {7, 7, 110, 110}},
    {xtabdlg::kCount, ControlKind::CheckBox, "Count", {14, 19, 90, 10}},
    {xtabdlg::kOverallPercent, ControlKind::CheckBox, "Overall %", {14, 31, 90, 10}},
    {xtabdlg::kTablePercent, ControlKind::CheckBox, "Table %", {14, 43, 90, 10}},
    {xtabdlg::kRowPercent, ControlKind::CheckBox, "Row %", {14, 55, 90, 10}},
    {xtabdlg::kColumnPercent, ControlKind::CheckBox, "Column %", {14, 67, 90, 10}},
    {xtabdlg::kExpected, ControlKind::CheckBox, "Expected (Overall)", {14, 79, 90, 10}},
    {xtabdlg::kTableExpected, ControlKind::CheckBox, "Expected (Table)", {14, 91, 90, 10}},
    {xtabdlg::kTests, ControlKind::CheckBox, "Chi-square tests", {14, 103, 90, 10}},
    {-1, ControlKind::GroupBox, "Grouping options", {124, 7, 150, 64}},
    {xtabdlg::kKeepNA, ControlKind::CheckBox, "Treat &NA as category", {131, 19, 130, 10}},
    {xtabdlg::kDistinctCheck, ControlKind::CheckBox, "# of values >", {131, 33, 70, 10}},
    {xtabdlg::kMaxDistinct, ControlKind::Edit, "", {214, 31, 40, 12}},
    {xtabdlg::kAverageCheck, ControlKind::CheckBox, "Avg. count <", {131, 47, 70, 10}},
    {xtabdlg::kMinAverage, ControlKind::Edit, "", {214, 45, 40, 12}},
    {-1, ControlKind::Static, "Max # of bins:", {131, 59, 70, 8}},
    {xtabdlg::kBinCount, ControlKind::Edit, "", {214, 57, 40, 12}},
    {-1, ControlKind::GroupBox, "Layout", {124, 76, 150, 100}},
    {xtabdlg::kTableLayout, ControlKind::RadioButton, "&Table", {131, 88, 60, 10}, gui::kGroupStart},
    {xtabdlg::kListLayout, ControlKind::RadioButton, "&List", {200, 88, 60, 10}},
    {xtabdlg::kRowMargins, ControlKind::CheckBox, "Row margins", {131, 102, 67, 10}},
    {xtabdlg::kColumnMargins, ControlKind::CheckBox, "Column margins", {131, 114, 67, 10}},
    {xtabdlg::kTableMargins, ControlKind::CheckBox, "Table margins", {131, 126, 67, 10}},
    {xtabdlg::kSubMargins, ControlKind::CheckBox, "Sub-margins", {200, 102, 70, 10}},
    {xtabdlg::kSparseLabels, ControlKind::CheckBox, "Sparse labels", {200, 114, 70, 10}},
    {xtabdlg::kCumulative, ControlKind::CheckBox, "Show Cu&mulatives", {0, 0, 1, 1}, gui::kHidden | gui::kDisabled},
    {1, ControlKind::DefaultButton, "OK", {80, 184, 50, 14}},
    {2, ControlKind::Button, "Cancel", {160, 184, 50, 14}},
};

// The name is the key a request carries, and installXTabDialogs registers the window class under
// the same constant. The height has to hold the buttons, which end at 80 + 14 = 94 of the 100
// units.
constexpr DialogTemplate kOneWayTemplateRecord{xtabdlg::kOneWayTemplate, "Tabulate Series", {282, 100}, "MS Shell Dlg", 8,
                                               kOneWayControls};
// The Layout box ends at 76 + 100 = 176 and the buttons at 184 + 14 = 198, so a height of 204
// leaves 6 units below them, as in the one-way record.
constexpr DialogTemplate kCrossTemplateRecord{xtabdlg::kCrossTemplate, "Crosstabulation", {282, 204}, "MS Shell Dlg", 8,
                                              kCrossControls};
// These are namespace-scope objects, so their constructors run with the static initialisation of
// this file and not at a call. The records are constexpr and therefore complete before any of
// these constructors can read them.
const gui::DialogTemplateRegistration kOneWayRegistered{kOneWayTemplateRecord};
const gui::DialogTemplateRegistration kCrossRegistered{kCrossTemplateRecord};

// The margins follow the layout radios and each limit its check.
class XTabDialog final : public gui::RequestDialog {
 public:
  // The factory registered for the template fixes oneWay, and updateControls relies on it to leave
  // the hidden controls of the one-way window alone.
  XTabDialog(const ui::DialogRequest& request, QWidget* owner, bool oneWay)
      : RequestDialog(request, owner), oneWay_(oneWay) {}

 protected:
  // One capacity serves every id, since the edits in both templates are the three limits:
  // kTextLimit is 15, so the result is 16.
  int32_t textCapacity(int32_t /*id*/) const override { return xtabdlg::kTextLimit + 1; }
  // The base class initialises first, then the signals are connected, and the closing
  // updateControls sets the starting state. That last call is needed because toggled fires only on
  // a change: a window opened with a check already off would otherwise leave its limit edit
  // enabled.
  void onInitialise() override {
    RequestDialog::onInitialise();
    // These are the buttons whose state updateControls reads. A new dependency there needs its
    // button in this list, or its controls would lag until some other button is toggled.
    for (int32_t id :
         {xtabdlg::kTableLayout, xtabdlg::kListLayout, xtabdlg::kDistinctCheck, xtabdlg::kAverageCheck}) {
      if (auto* button = qobject_cast<QAbstractButton*>(item(id))) {
        // Giving this as the context object ends the connection when the dialog is destroyed. A
        // change of layout toggles both radios, so updateControls can run twice for one click; it
        // works from the current states alone, and the last run settles the result.
        QObject::connect(button, &QAbstractButton::toggled, this, [this](bool) { updateControls(); });
      }
    }
    updateControls();
  }

 private:
  // An item that is null or is not a button counts as off, so whatever depends on it is disabled.
  bool on(int32_t id) const {
    const auto* button = qobject_cast<const QAbstractButton*>(item(id));
    return button != nullptr && button->isChecked();
  }
  void updateControls() {
    // The one-way template hides and disables the layout controls. Without this test a checked
    // layout radio would enable some of them again.
    if (!oneWay_) {
      // With the table layout chosen, the row, column and table margins are enabled while the
      // sub-margins and sparse labels are not; the list layout reverses this.
      for (int32_t id : {xtabdlg::kRowMargins, xtabdlg::kColumnMargins, xtabdlg::kTableMargins})
        enableItem(id, on(xtabdlg::kTableLayout));
      for (int32_t id : {xtabdlg::kSubMargins, xtabdlg::kSparseLabels})
        enableItem(id, on(xtabdlg::kListLayout));
    }
    enableItem(xtabdlg::kMaxDistinct, on(xtabdlg::kDistinctCheck));
    enableItem(xtabdlg::kMinAverage, on(xtabdlg::kAverageCheck));
    // The bin count serves both checks, so it is disabled only when both are off.
    // XTabOptions::validate tests the number under the same condition.
    enableItem(xtabdlg::kBinCount, on(xtabdlg::kDistinctCheck) || on(xtabdlg::kAverageCheck));
  }
  bool oneWay_;
};

namespace bg = bygroupdlg;

// The quantile row fits three controls into the Statistics box, which ends at 7 + 120 = 127: the
// check ends at 64, the probability edit runs from 66 to 92 and the button from 94 to 125. The
// quantile method has no control of its own; it is kept in the dialog's record under
// kQuantileMethod and changed through the options button.
constexpr ControlTemplate kXtabByGroupControls[] = {
    {-1, ControlKind::Static, "&Series/Group for classify", {7, 7, 120, 8}},
    {bg::kClassifiers, ControlKind::Edit, "", {7, 18, 268, 12}},
    {-1, ControlKind::GroupBox, "Statistics", {7, 36, 120, 110}},
    {bg::kMean, ControlKind::CheckBox, "Mean", {14, 48, 50, 10}},
    {bg::kSum, ControlKind::CheckBox, "Sum", {14, 60, 50, 10}},
    {bg::kMedian, ControlKind::CheckBox, "Median", {14, 72, 50, 10}},
    {bg::kMaximum, ControlKind::CheckBox, "Maximum", {14, 84, 50, 10}},
    {bg::kMinimum, ControlKind::CheckBox, "Minimum", {14, 96, 50, 10}},
    {bg::kStdDev, ControlKind::CheckBox, "Std. Dev.", {14, 108, 50, 10}},
    {bg::kQuantile, ControlKind::CheckBox, "Quantile", {14, 120, 50, 10}},
    {bg::kProbability, ControlKind::Edit, "", {66, 118, 26, 12}},
    {bg::kQuantileOptions, ControlKind::Button, "O&ptions", {94, 118, 31, 12}},
    {bg::kSkewness, ControlKind::CheckBox, "Skewness", {70, 48, 50, 10}},
    {bg::kKurtosis, ControlKind::CheckBox, "Kurtosis", {70, 60, 50, 10}},
    {bg::kNACount, ControlKind::CheckBox, "# of NAs", {70, 72, 50, 10}},
    {bg::kObservations, ControlKind::CheckBox, "Observations", {70, 84, 57, 10}},
    {-1, ControlKind::GroupBox, "Grouping options", {134, 36, 150, 64}},
    {bg::kKeepNA, ControlKind::CheckBox, "Treat &NA as category", {141, 48, 130, 10}},
    {bg::kDistinctCheck, ControlKind::CheckBox, "# of values >", {141, 62, 70, 10}},
    {bg::kMaxDistinct, ControlKind::Edit, "", {224, 60, 40, 12}},
    {bg::kAverageCheck, ControlKind::CheckBox, "Avg. count <", {141, 76, 70, 10}},
    {bg::kMinAverage, ControlKind::Edit, "", {224, 74, 40, 12}},
    {-1, ControlKind::Static, "Max # of bins:", {141, 88, 70, 8}},
    {bg::kBinCount, ControlKind::Edit, "", {224, 86, 40, 12}},
    {-1, ControlKind::GroupBox, "Layout", {134, 104, 150, 70}},
    {bg::kTableLayout, ControlKind::RadioButton, "&Table Display", {141, 116, 64, 10}, gui::kGroupStart},
    {bg::kListLayout, ControlKind::RadioButton, "&List Display", {210, 116, 64, 10}},
    {bg::kRowMargins, ControlKind::CheckBox, "Row margins", {141, 130, 64, 10}},
    {bg::kColumnMargins, ControlKind::CheckBox, "Column margins", {141, 142, 67, 10}},
    {bg::kTableMargins, ControlKind::CheckBox, "Table margins", {141, 154, 64, 10}},
    {bg::kSubMargins, ControlKind::CheckBox, "Sub-margins", {210, 130, 64, 10}},
    {bg::kSparseLabels, ControlKind::CheckBox, "S&parse labels", {210, 142, 64, 10}},
    {1, ControlKind::DefaultButton, "OK", {80, 182, 50, 14}},
    {2, ControlKind::Button, "Cancel", {160, 182, 50, 14}},
};

// The right-hand boxes end at 134 + 150 = 284 of the 292 units, and the buttons at 182 + 14 = 196
// of the 202.
constexpr DialogTemplate kByGroupTemplateRecord{bg::kTemplate, "Statistics By Classification", {292, 202},
                                                "MS Shell Dlg", 8, kXtabByGroupControls};
const gui::DialogTemplateRegistration kXtabByGroupRegistered{kByGroupTemplateRecord};

// The margins follow the layout radios, the probability its check and
// each limit its check.
class ByGroupDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The classifier text has its own, separate limit, and every other id takes kTextLimit. As in
  // XTabDialog, the result is one more than the limit.
  int32_t textCapacity(int32_t id) const override {
    return id == bg::kClassifiers ? bg::kClassifierLimit + 1 : bg::kTextLimit + 1;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    // The quantile check is in the list because the probability edit follows it. The direct call
    // after the loop covers the state before the first toggle.
    for (int32_t id : {bg::kTableLayout, bg::kListLayout, bg::kQuantile, bg::kDistinctCheck, bg::kAverageCheck}) {
      if (auto* button = qobject_cast<QAbstractButton*>(item(id))) {
        QObject::connect(button, &QAbstractButton::toggled, this, [this](bool) { updateControls(); });
      }
    }
    updateControls();
  }

 private:
  bool on(int32_t id) const {
    const auto* button = qobject_cast<const QAbstractButton*>(item(id));
    return button != nullptr && button->isChecked();
  }
  // There is no test for the kind of window as in XTabDialog, because this class serves a single
  // template whose layout controls are all visible.
  void updateControls() {
    for (int32_t id : {bg::kRowMargins, bg::kColumnMargins, bg::kTableMargins}) enableItem(id, on(bg::kTableLayout));
    for (int32_t id : {bg::kSubMargins, bg::kSparseLabels}) enableItem(id, on(bg::kListLayout));
    enableItem(bg::kProbability, on(bg::kQuantile));
    enableItem(bg::kMaxDistinct, on(bg::kDistinctCheck));
    enableItem(bg::kMinAverage, on(bg::kAverageCheck));
    // With the distinct-values check off and the average-count check on, kMaxDistinct is disabled
    // while kMinAverage and kBinCount are enabled.
    enableItem(bg::kBinCount, on(bg::kDistinctCheck) || on(bg::kAverageCheck));
  }

  // The return keeps the options button from the base class. Every other command, OK and Cancel
  // included, has to reach RequestDialog, so the final call must stay.
  void onCommand(int32_t id) override {
    if (id == bg::kQuantileOptions) {
      chooseQuantileMethod();
      return;
    }
    RequestDialog::onCommand(id);
  }

  // The quantile definition dialog over the record's method; Gumbel, which
  // only the option word chooses, shows no radio and stays unless one is
  // picked.
  void chooseQuantileMethod() {
    // The fallback of 0 matches the default of ByStatOptions::quantileMethod.
    const int32_t method = record().number(bg::kQuantileMethod, 0);
    ui::DialogRequest request;
    request.templateName = quantilewords::kDialogTemplate;
    // The nested dialog offers the methods 0 to kDialogChoices - 1. A higher one is sent as -1, so
    // that no radio is shown as chosen when the method in force is not among them.
    request.values.setNumber(quantilewords::kDialogFirst, method < quantilewords::kDialogChoices ? method : -1);
    const ui::DialogAnswer answer = gui::runRequestDialog(request, this);
    if (!answer.confirmed()) return;
    const int32_t chosen = answer.values.number(quantilewords::kDialogFirst, -1);
    // OK without a picked radio gives -1, which the range test drops, so a method outside the list
    // survives both OK and Cancel.
    if (chosen >= 0 && chosen < quantilewords::kDialogChoices) record().setNumber(bg::kQuantileMethod, chosen);
  }
};

}  // namespace

// Has to run before a request names one of the three templates. One-way and cross tabulation share
// XTabDialog and differ only in the last constructor argument.
void installXTabDialogs() {
  (void)kXtabByGroupRegistered;
  // The factory captures nothing and makes a new window for each request, handing its ownership to
  // the caller.
  gui::registerRequestDialog(bg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<ByGroupDialog>(request, owner);
  });
  (void)kOneWayRegistered;
  (void)kCrossRegistered;
  gui::registerRequestDialog(xtabdlg::kOneWayTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<XTabDialog>(request, owner, true);
  });
  gui::registerRequestDialog(xtabdlg::kCrossTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<XTabDialog>(request, owner, false);
  });
}

}  // namespace tamrix
