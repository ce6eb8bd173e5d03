/*
 * Builds the tabbed dialog in which the user sets a quantile view's options, and installs it as
 * the prompt the views call. Control templates describe the pages and are registered by name; the
 * page classes are built from those names and copy values between their controls and a
 * caller-owned QuantileTestOptions held by reference. The prompt builds a sheet, runs it modally
 * and validates the options, starting over with a new sheet until they hold or the user cancels.
 * Because the pages write straight into the options, a repeated sheet shows the last entries.
 * Radio toggles decide which fields can be edited or seen.
 */
#include "estimation/quantile/ui/qreg_test_sheet.h"

#include <QRadioButton>
#include <string>

#include "estimation/quantile/quantile_test_options.h"
#include "estimation/quantile/quantile_views.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Text limits handed to exchangeLimitedText. The list gets far more room than the count or the
// interval size because it may spell out many quantiles and vector names.
constexpr int32_t kListCapacity = 10000;
constexpr int32_t kQregTextCapacity = 256;
constexpr int32_t kNameCapacity = 25;

// A button's place in its run is the value exchanged with the options, so count is 0 and list is
// 1. Reordering the two, or putting another kind of control between them, would change what
// quantileMode means.
constexpr ControlTemplate kSlopeControls[] = {
    {-1, ControlKind::GroupBox, "Quantiles to Test", {7, 4, 236, 110}},
    {-1, ControlKind::Static, "Test slopes of estimated equation against slopes for:", {13, 16, 224, 8}},
    // A radio group is a run of consecutive radio buttons.
    {qregsheet::kCountChoice, ControlKind::RadioButton, "&Quantiles", {13, 30, 60, 10}, gui::kGroupStart},
    {qregsheet::kListChoice, ControlKind::RadioButton, "&User-specified quantiles", {13, 46, 120, 10}},
    {qregsheet::kCount, ControlKind::Edit, "", {80, 29, 40, 12}},
    {qregsheet::kListLabel,
     ControlKind::Static,
     "&Provide list of quantiles and/or the name of vectors containing quantile values:",
     {13, 60, 224, 16}},
    {qregsheet::kList, ControlKind::Edit, "", {13, 80, 224, 12}},
};
constexpr DialogTemplate kSlopeTemplate{"EQ_TEST_QREG_SLOPE", "Specification", {250, 120}, "MS Shell Dlg", 8,
                                        kSlopeControls};

// The own-quantile button is drawn below the list but stands third in the array, directly after
// the other two, so that it belongs to their run and exchanges as 2. The coefficient choice is a
// second group with its own start flag: all is 0, intercept only is 1.
constexpr ControlTemplate kSymmetryControls[] = {
    {-1, ControlKind::GroupBox, "Quantiles to Test", {7, 4, 236, 124}},
    {qregsheet::kSymmetryLabel,
     ControlKind::Static,
     "Test for symmetry using coefficients of equation and:",
     {13, 16, 224, 8}},
    {qregsheet::kCountChoice, ControlKind::RadioButton, "&Quantiles", {13, 30, 60, 10}, gui::kGroupStart},
    {qregsheet::kListChoice, ControlKind::RadioButton, "&User-specified quantiles", {13, 46, 120, 10}},
    {qregsheet::kOwnChoice, ControlKind::RadioButton, "&Equation quantile only", {13, 100, 200, 10}},
    {qregsheet::kCount, ControlKind::Edit, "", {80, 29, 40, 12}},
    {qregsheet::kListLabel,
     ControlKind::Static,
     "&Provide list of quantiles and/or the name of vectors containing quantile values:",
     {13, 60, 224, 16}},
    {qregsheet::kList, ControlKind::Edit, "", {13, 80, 224, 12}},
    {-1, ControlKind::GroupBox, "Test Specification", {7, 132, 236, 40}},
    {qregsheet::kAllCoefficients,
     ControlKind::RadioButton,
     "&All coefficients",
     {13, 144, 100, 10},
     gui::kGroupStart},
    {qregsheet::kInterceptOnly, ControlKind::RadioButton, "&Intercept only", {13, 158, 100, 10}},
};
constexpr DialogTemplate kSymmetryTemplate{"EQ_TEST_QREG_SYMMETRY", "Specification", {250, 178}, "MS Shell Dlg", 8,
                                           kSymmetryControls};

// Table comes before graph, so asGraph exchanges as 0 for the table and 1 for the graph. The page
// code recognises this template by the presence of kTable and kSizeLabel, which the slope and
// symmetry templates lack.
constexpr ControlTemplate kProcessControls[] = {
    {-1, ControlKind::GroupBox, "Output", {7, 4, 236, 40}},
    {qregsheet::kTable, ControlKind::RadioButton, "&Table", {13, 16, 60, 10}, gui::kGroupStart},
    {qregsheet::kGraph, ControlKind::RadioButton, "&Graph", {13, 29, 60, 10}},
    {qregsheet::kSizeLabel, ControlKind::Static, "Confidence &Interval Size:", {90, 17, 90, 8}},
    {qregsheet::kSize, ControlKind::Edit, "", {184, 15, 50, 12}},
    {-1, ControlKind::GroupBox, "Quantile Process Specification", {7, 48, 236, 110}},
    {-1, ControlKind::Static, "Display coefficients for estimated specification and:", {13, 60, 224, 8}},
    {qregsheet::kCountChoice, ControlKind::RadioButton, "&Quantiles", {13, 74, 60, 10}, gui::kGroupStart},
    {qregsheet::kListChoice, ControlKind::RadioButton, "&User-specified quantiles", {13, 90, 120, 10}},
    {qregsheet::kCount, ControlKind::Edit, "", {80, 73, 40, 12}},
    {qregsheet::kListLabel,
     ControlKind::Static,
     "&Provide list of quantiles and/or the name of vectors containing quantile values:",
     {13, 104, 224, 16}},
    {qregsheet::kList, ControlKind::Edit, "", {13, 124, 224, 12}},
};
constexpr DialogTemplate kProcessTemplate{"EQ_TEST_QREG_PROCESS", "Specification", {250, 164}, "MS Shell Dlg", 8,
                                          kProcessControls};

constexpr ControlTemplate kSaveControls[] = {
    {-1, ControlKind::GroupBox, "Save Quantile Estimates", {7, 4, 236, 70}},
    {-1, ControlKind::Static, "&Quantiles Vector:", {13, 18, 80, 8}},
    {qregsheet::kQuantilesName, ControlKind::Edit, "", {100, 16, 120, 12}},
    {-1, ControlKind::Static, "Coe&fficient Matrix:", {13, 36, 80, 8}},
    {qregsheet::kCoefficientsName, ControlKind::Edit, "", {100, 34, 120, 12}},
    {-1, ControlKind::Static, "Co&variance Matrix:", {13, 54, 80, 8}},
    {qregsheet::kCovarianceName, ControlKind::Edit, "", {100, 52, 120, 12}},
};
constexpr DialogTemplate kSaveTemplate{"EQ_TEST_QREG_PROCESSAVE", "Output", {250, 80}, "MS Shell Dlg", 8,
                                       kSaveControls};

// The templates are constexpr and therefore ready before these constructors run at start-up. Pages
// find their template by name, so the strings in the templates and those passed to the page
// constructors must agree.
const gui::DialogTemplateRegistration kSlopeRegistered{kSlopeTemplate};
const gui::DialogTemplateRegistration kSymmetryRegistered{kSymmetryTemplate};
const gui::DialogTemplateRegistration kProcessRegistered{kProcessTemplate};
const gui::DialogTemplateRegistration kSaveRegistered{kSaveTemplate};

// A control that the page's template lacks, or that is not a radio button, counts as unchecked,
// which lets the same update code serve each template.
bool isQregChecked(const gui::PropertyPage& page, int32_t control) {
  const auto* radio = qobject_cast<const QRadioButton*>(page.item(control));
  return radio != nullptr && radio->isChecked();
}

// A control missing from the page is passed over.
void enableQregControl(const gui::PropertyPage& page, int32_t control, bool on) {
  if (QWidget* w = page.item(control)) w->setEnabled(on);
}

void showQregControl(const gui::PropertyPage& page, int32_t control, bool on) {
  if (QWidget* w = page.item(control)) w->setVisible(on);
}

const char* titleOf(int32_t view) {
  if (view == kQrSlopeView) return "Quantile Slope Equality Test";
  if (view == kQrSymmetryView) return "Symmetric Quantiles Test";
  return "Quantile Process Estimates";
}

// The options keep what the pages wrote even when the user cancels a later round, so after false
// the caller should not take them as unchanged.
bool runQregTestSheet(QuantileTestOptions& options, int32_t view, double tau) {
  // Shown again until the settings hold: the page's message says what is
  // wrong.
  for (;;) {
    if (gui::runModalDialog(makeQregTestSheet(options, view, tau)) != ui::kAnswerOk) return false;
    // A nonzero answer means the settings were accepted; zero loops back and builds a fresh sheet
    // from the same options.
    if (options.validate(false) != 0) return true;
  }
}

}  // namespace

// The base constructor must have created the controls before the body runs, since item() is used
// here to find the radio buttons. The options are only referenced and must outlive the page.
QregTestEqualityPage::QregTestEqualityPage(const char* templateName, QuantileTestOptions& options)
    : PropertyPage(templateName), options_(options) {
  // A choice changes what can be edited, whether the user clicks it or a
  // script checks it.
  for (const int32_t control :
       {qregsheet::kCountChoice, qregsheet::kListChoice, qregsheet::kTable, qregsheet::kGraph}) {
    // The slope and symmetry templates have no table or graph button; the lookup then gives null
    // and the connection is skipped.
    auto* radio = qobject_cast<QRadioButton*>(item(control));
    if (radio == nullptr) continue;
    // Switching a choice toggles both the button turned off and the one turned on, so onCommand
    // can run twice. That does no harm, because the updates read the current button states instead
    // of the signal's argument.
    QObject::connect(radio, &QRadioButton::toggled, this, [this, control](bool) { onCommand(control); });
  }
}

bool QregTestEqualityPage::exchangeData(bool save) {
  // The mode goes through a local so that a negative answer, which stands for no checked button,
  // leaves the stored mode as it was.
  int32_t choice = options_.quantileMode;
  controls().exchangeRadio(save, qregsheet::kCountChoice, choice);
  if (save && choice >= 0) options_.quantileMode = choice;
  controls().exchangeLimitedText(save, qregsheet::kCount, options_.countText, kQregTextCapacity);
  controls().exchangeLimitedText(save, qregsheet::kList, options_.listText, kListCapacity);
  // Table, graph and interval size are exchanged only on the process page. The size is read back
  // even while its field is hidden, so switching to the table does not lose it.
  if (item(qregsheet::kTable) != nullptr) {
    controls().exchangeRadio(save, qregsheet::kTable, options_.asGraph);
    controls().exchangeLimitedText(save, qregsheet::kSize, options_.sizeText, kQregTextCapacity);
  }
  // Loading may leave a button in the state it already had, in which case no toggled signal fires;
  // the dependent controls are therefore set explicitly.
  if (!save) {
    updateQuantileControls();
    updateIntervalControls();
  }
  return true;
}

// Each field follows its own button. With the symmetry page's own-quantile choice neither button
// is checked, so the count, the list and its label are all disabled; that button needs no
// connection, since checking it toggles off whichever of the two was on.
void QregTestEqualityPage::updateQuantileControls() {
  const bool list = isQregChecked(*this, qregsheet::kListChoice);
  const bool count = isQregChecked(*this, qregsheet::kCountChoice);
  enableQregControl(*this, qregsheet::kList, list);
  enableQregControl(*this, qregsheet::kListLabel, list);
  enableQregControl(*this, qregsheet::kCount, count);
}

void QregTestEqualityPage::updateIntervalControls() {
  if (item(qregsheet::kSizeLabel) == nullptr) return;
  const bool graph = isQregChecked(*this, qregsheet::kGraph);
  showQregControl(*this, qregsheet::kSizeLabel, graph);
  showQregControl(*this, qregsheet::kSize, graph);
}

void QregTestEqualityPage::onCommand(int32_t control) {
  if (control == qregsheet::kCountChoice || control == qregsheet::kListChoice) updateQuantileControls();
  if (control == qregsheet::kTable || control == qregsheet::kGraph) updateIntervalControls();
}

QregSymmetryPage::QregSymmetryPage(QuantileTestOptions& options, double tau)
    : QregTestEqualityPage("EQ_TEST_QREG_SYMMETRY", options), tau_(tau) {}

bool QregSymmetryPage::exchangeData(bool save) {
  // The caption and the enabled state depend only on tau, which is fixed for the page, so they are
  // set once, on the first load.
  if (!save && !initialised_) {
    initialised_ = true;
    if (auto* own = qobject_cast<QRadioButton*>(item(qregsheet::kOwnChoice)))
      own->setText(ui::qt::toQString("&Equation quantile only (" + g12Text(tau_) + ")"));
    // At 0.5 the symmetric counterpart, 1 - 0.5, is the same quantile, so the equation alone gives
    // no pair to compare. At 0.25 the pair is 0.25 and 0.75 and the choice stays open.
    enableQregControl(*this, qregsheet::kOwnChoice, tau_ != 0.5);
  }
  (void)QregTestEqualityPage::exchangeData(save);
  controls().exchangeRadio(save, qregsheet::kAllCoefficients, options_.interceptOnly);
  return true;
}

QregProcessSavePage::QregProcessSavePage(QuantileTestOptions& options)
    : PropertyPage("EQ_TEST_QREG_PROCESSAVE"), options_(options) {}

// The names are copied without any check and the page is never refused; whether they are
// acceptable is left to the validation after the dialog closes.
bool QregProcessSavePage::exchangeData(bool save) {
  controls().exchangeLimitedText(save, qregsheet::kQuantilesName, options_.names.quantiles, kNameCapacity);
  controls().exchangeLimitedText(save, qregsheet::kCoefficientsName, options_.names.coefficients,
                                 kNameCapacity);
  controls().exchangeLimitedText(save, qregsheet::kCovarianceName, options_.names.covariance, kNameCapacity);
  return true;
}

std::unique_ptr<gui::TabSheet> makeQregTestSheet(QuantileTestOptions& options, int32_t view, double tau) {
  (void)kSlopeRegistered;
  (void)kSymmetryRegistered;
  (void)kProcessRegistered;
  (void)kSaveRegistered;
  // The sheet's pages keep a reference to the options, so the options must live as long as the
  // returned sheet.
  auto sheet = std::make_unique<gui::TabSheet>(titleOf(view), nullptr, 0);
  sheet->showItem(gui::kApplyButtonId, false);
  if (view == kQrSymmetryView) {
    sheet->addPage(std::make_unique<QregSymmetryPage>(options, tau));
  } else {
    sheet->addPage(std::make_unique<QregTestEqualityPage>(
        view == kQrProcessView ? "EQ_TEST_QREG_PROCESS" : "EQ_TEST_QREG_SLOPE", options));
  }
  // The save page follows the view's own page for every view, not just for the process view.
  sheet->addPage(std::make_unique<QregProcessSavePage>(options));
  return sheet;
}

void installQregTestSheet() { (void)installQuantileTestPrompt(runQregTestSheet); }

}  // namespace tamrix
