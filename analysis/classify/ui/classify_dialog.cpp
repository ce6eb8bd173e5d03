/*
 * Describes the Series Classify dialog as a table of controls and gives it its behaviour. The
 * template registers itself through a static object, and installClassifyDialog adds the factory
 * that makes a ClassifyDialog for a request. The dialog fills its lists, lets the base class
 * initialise, and then updateControls shows or enables the fields that fit the method and
 * encoding. The list positions stand for the numbers in the settings, so their order must not
 * change on its own.
 */
#include "analysis/classify/ui/classify_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <memory>

#include "analysis/classify/classify_dialog.h"
#include "analysis/tabulate/quantile_method_words.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/template_controls.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The limits controls lie over the area of the count and grid fields, so the two sets must not
// show together. They start hidden, and updateControls swaps the sets with the method.
constexpr ControlTemplate kClassifyControls[] = {
    {-1, ControlKind::Static, "&Method:", {7, 9, 40, 8}},
    {classifydlg::kMethod, ControlKind::ComboBox, "", {50, 7, 100, 60}},
    {classifydlg::kCountLabel, ControlKind::Static, "Ste&p size:", {7, 27, 60, 8}},
    {classifydlg::kCount, ControlKind::Edit, "", {70, 25, 80, 12}},
    {-1, ControlKind::Static, "Grid s&tart:", {7, 43, 60, 8}},
    {classifydlg::kStart, ControlKind::Edit, "", {70, 41, 80, 12}},
    {-1, ControlKind::Static, "Grid &end:", {7, 59, 60, 8}},
    {classifydlg::kEnd, ControlKind::Edit, "", {70, 57, 80, 12}},
    {classifydlg::kEndpointNote, ControlKind::Static,
     "Leave grid endpoint fields blank to use .95*data min or 1.05*data max.", {7, 73, 150, 18}},
    {classifydlg::kLimitsLabel, ControlKind::Static,
     "Provide list of &limit values and/or the name of a vector containing limit values:", {7, 25, 150, 18}, gui::kHidden},
    {classifydlg::kLimits, ControlKind::Edit, "", {7, 45, 150, 12}, gui::kHidden},
    {-1, ControlKind::GroupBox, "&Sample", {7, 94, 150, 30}},
    {classifydlg::kSample, ControlKind::Edit, "", {14, 106, 136, 12}},
    {-1, ControlKind::Static, "E&ncoding:", {165, 9, 50, 8}},
    {classifydlg::kEncoding, ControlKind::ComboBox, "", {215, 7, 100, 60}},
    {classifydlg::kKeepNA, ControlKind::CheckBox, "&Include NAs in classification", {165, 27, 150, 10}},
    {classifydlg::kRangeError, ControlKind::CheckBox, "Error on out-of-range &data", {165, 41, 150, 10}},
    {classifydlg::kRightClosed, ControlKind::CheckBox, "Ri&ght-closed bin intervals: (a, b]", {165, 55, 150, 10}},
    {-1, ControlKind::Static, "Q&uantile method:", {165, 71, 60, 8}},
    {classifydlg::kQuantileMethod, ControlKind::ComboBox, "", {228, 69, 88, 60}},
    {-1, ControlKind::Static, "Se&ries:", {165, 92, 50, 8}},
    {classifydlg::kOutput, ControlKind::Edit, "", {228, 90, 88, 12}},
    {-1, ControlKind::Static, "&Valmap: (optional)", {165, 108, 60, 8}},
    {classifydlg::kValMap, ControlKind::Edit, "", {228, 106, 88, 12}},
    {1, ControlKind::DefaultButton, "OK", {100, 132, 50, 14}},
    {2, ControlKind::Button, "Cancel", {170, 132, 50, 14}},
};

constexpr DialogTemplate kClassifyTemplate{classifydlg::kTemplate, "Series Classify", {324, 152}, "MS Shell Dlg", 8,
                                           kClassifyControls};
const gui::DialogTemplateRegistration kClassifyRegistered{kClassifyTemplate};

// The fields follow the method: the count for step, bins and quantiles
// (its label naming which), the grid ends for step and bins, the limits for
// limit values, the quantile method, value map and NA check for quantiles;
// the value map and NA check also follow the encoding.
class ClassifyDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // One above the limit in each case: 25 for the names, 4096 for the sample, 10000 for the limits
  // and 2048 for other fields.
  int32_t textCapacity(int32_t id) const override {
    if (id == classifydlg::kSample) return classifydlg::kSampleLimit + 1;
    if (id == classifydlg::kLimits) return classifydlg::kLimitsLimit + 1;
    if (id == classifydlg::kOutput || id == classifydlg::kValMap) return classifydlg::kNameLimit + 1;
    return classifydlg::kEditLimit + 1;
  }
  // The lists are filled before the base call, so that their entries exist when the base class
  // initialises. The signals are connected after the filling, so adding items does not run
  // updateControls; the last call sets the state even when no selection changed.
  void onInitialise() override {
    if (auto* method = qobject_cast<QComboBox*>(item(classifydlg::kMethod))) {
      // The order follows binmethod: 0 step, 1 bins, 2 quantiles, 3 limits.
      method->addItems({"Step Size", "Number of Bins", "Quantile Values", "Limit Values"});
      QObject::connect(method, &QComboBox::currentIndexChanged, this, [this](int) { updateControls(); });
    }
    if (auto* encoding = qobject_cast<QComboBox*>(item(classifydlg::kEncoding))) {
      // The order follows the encode= words index, left, right and mid, numbered 0 to 3.
      encoding->addItems({"Index (0, 1, 2, ...)", "Left edges of bins", "Right edges of bins", "Midpoints of bins"});
      QObject::connect(encoding, &QComboBox::currentIndexChanged, this, [this](int) { updateControls(); });
    }
    if (auto* quantile = qobject_cast<QComboBox*>(item(classifydlg::kQuantileMethod))) {
      // optionText looks the quantile method number up in kKeys, so the names here must run in the
      // same order as those keys.
      for (const char* name : quantilewords::kNames) quantile->addItem(name);
    }
    RequestDialog::onInitialise();
    updateControls();
  }

 private:
  int32_t index(int32_t id) const {
    const auto* combo = qobject_cast<const QComboBox*>(item(id));
    return combo != nullptr ? combo->currentIndex() : 0;
  }
  // Works out the whole state from the two lists on every call, so one handler serves a change in
  // either.
  void updateControls() {
    const int32_t method = index(classifydlg::kMethod);
    const bool quantiles = method == 2;
    const bool grid = method == 0 || method == 1;
    for (int32_t id : {classifydlg::kCountLabel, classifydlg::kCount}) showItem(id, method != 3);
    if (auto* label = qobject_cast<QLabel*>(item(classifydlg::kCountLabel))) {
      // Limit values also end at the quantiles text, which is not seen because the label is hidden
      // then.
      label->setText(method == 0 ? "Ste&p size:" : method == 1 ? "# of &bins:" : "# of &quantiles:");
    }
    for (int32_t id : {classifydlg::kStart, classifydlg::kEnd, classifydlg::kEndpointNote})
      showItem(id, grid);
    // The grid's labels have no id of their own: they go with their edits.
    for (int32_t id : {classifydlg::kStart, classifydlg::kEnd})
      if (const QWidget* edit = item(id)) gui::showLabelsOf(*edit, grid);
    for (int32_t id : {classifydlg::kLimits, classifydlg::kLimitsLabel}) showItem(id, method == 3);
    // Disabled, not hidden: the choices stay in their controls while quantiles are selected and
    // can be used again with another method.
    enableItem(classifydlg::kEncoding, !quantiles);
    enableItem(classifydlg::kRangeError, !quantiles);
    showItem(classifydlg::kQuantileMethod, quantiles);
    // Matches effectiveKeepNA and valueMapWanted. Quantiles code by index even when the encoding
    // list still shows left edges, so both fields stay enabled; bins with left edges disable them.
    const bool index0 = quantiles || index(classifydlg::kEncoding) == 0;
    enableItem(classifydlg::kValMap, index0);
    enableItem(classifydlg::kKeepNA, index0);
  }
};

}  // namespace

void installClassifyDialog() {
  (void)kClassifyRegistered;
  // The factory makes a new dialog for each request and passes its ownership to the caller through
  // the unique_ptr.
  gui::registerRequestDialog(classifydlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<ClassifyDialog>(request, owner);
  });
}

}  // namespace tamrix
