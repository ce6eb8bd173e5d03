/*
 * The code lays out and registers the GLM options dialog and keeps its controls in step with the
 * GLM options and the control options it refers to. The constructor fills the fixed lists and ties
 * five combo boxes to handlers that write a new choice into the options at once, then refill, show
 * or hide whatever depends on it. Text fields, check boxes and the starting-value choice travel
 * through exchangeData instead. Loading ends in activate, which rebuilds the lists that depend on
 * the model. The handlers read their value back from the combo box, so a list must be filled and
 * positioned before its handler runs.
 */
#include "estimation/glm/ui/glm_options_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>
#include <string>

#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/dialogs/ui/page_controls.h"
#include "estimation/glm/glm_helpers.h"
#include "estimation/glm/glm_options.h"
#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Each rectangle is x, y, width and height. An id of -1 marks a box or caption that the page does
// not look up, while a caption that is hidden together with its field, such as the one for the
// IRLS iterations, needs an id of its own.
constexpr ControlTemplate kGlmControls[] = {
    {-1, ControlKind::GroupBox, "Specification options", {7, 4, 150, 104}},
    {-1, ControlKind::Static, "&Offset (optional):", {13, 15, 80, 8}},
    {glmpage::kOffset, ControlKind::Edit, "", {13, 25, 138, 12}},
    {-1, ControlKind::Static, "&Frequency weights:", {13, 41, 80, 8}},
    {glmpage::kFrequencyWeights, ControlKind::Edit, "", {13, 51, 138, 12}},
    {-1, ControlKind::Static, "Weights &type:", {13, 67, 50, 8}},
    {glmpage::kWeightType, ControlKind::ComboBox, "", {65, 65, 86, 12}},
    {glmpage::kWeightSeries, ControlKind::Edit, "", {13, 80, 138, 12}},
    {glmpage::kWeightScaling, ControlKind::ComboBox, "", {13, 94, 138, 12}},
    {-1, ControlKind::GroupBox, "Dispersion Options", {7, 112, 150, 58}},
    {glmpage::kDispersionMethod, ControlKind::ComboBox, "", {13, 124, 138, 12}},
    {glmpage::kDispersionValueLabel, ControlKind::Static, "&User value:", {13, 142, 50, 8}},
    {glmpage::kDispersionValue, ControlKind::Edit, "", {65, 140, 86, 12}},
    {glmpage::kDispersionHint, ControlKind::Static, "", {13, 156, 138, 8}},
    {-1, ControlKind::GroupBox, "Coefficient covariance options", {163, 4, 150, 88}},
    {glmpage::kCovarianceMethod, ControlKind::ComboBox, "", {169, 16, 138, 12}},
    {glmpage::kInformationLabel, ControlKind::Static, "&Information matrix:", {169, 32, 80, 8}},
    {glmpage::kInformationMatrix, ControlKind::ComboBox, "", {169, 42, 138, 12}},
    {glmpage::kInformationHint, ControlKind::Static, "", {169, 58, 138, 8}},
    {glmpage::kDfAdjustment, ControlKind::CheckBox, "d.f. Ad&justment", {169, 74, 100, 10}},
    {-1, ControlKind::GroupBox, "Estimation options", {163, 96, 150, 104}},
    {glmpage::kAlgorithm, ControlKind::ComboBox, "", {169, 108, 138, 12}},
    {-1, ControlKind::Static, "&Starting values:", {169, 124, 60, 8}},
    {glmpage::kStartingValues, ControlKind::ComboBox, "", {231, 122, 76, 12}},
    {-1, ControlKind::Static, "&Max iterations:", {169, 140, 60, 8}},
    {glmpage::kMaxIterations, ControlKind::Edit, "", {231, 138, 76, 12}},
    {-1, ControlKind::Static, "&Convergence:", {169, 156, 60, 8}},
    {glmpage::kConvergence, ControlKind::Edit, "", {231, 154, 76, 12}},
    {glmpage::kIrlsLabel, ControlKind::Static, "&IRLS iterations:", {169, 172, 60, 8}},
    {glmpage::kIrlsIterations, ControlKind::Edit, "", {231, 170, 76, 12}},
    {glmpage::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {169, 186, 100, 10}},
};
constexpr DialogTemplate kTemplate{"EQ_OPT_GLM", "Options", {320, 206}, "MS Shell Dlg", 8, kGlmControls};
// The constructor gives PropertyPage the same "EQ_OPT_GLM" name, so the two strings must change
// together.
const gui::DialogTemplateRegistration kGlmRegistered{kTemplate};

// The row number is what gets stored in startChoice, so reordering these names would change the
// meaning of stored choices. The constructor passes the count 6 by hand.
constexpr const char* kStartingValueNames[] = {"Tamrix Supplied", ".8 x Tamrix", ".5 x Tamrix",
                                               ".3 x Tamrix",     "Zero",        "User Supplied"};
constexpr size_t kGlmTextCapacity = 16;

// Moves a combo box without running its selection handler. The blocker matters in onAlgorithm,
// which calls the covariance handler itself right afterwards and would otherwise run it twice when
// the row changes.
void select(const gui::PropertyPage& page, int32_t control, int32_t index) {
  QComboBox* combo = gui::comboOf(page, control);
  if (combo == nullptr) return;
  const QSignalBlocker quiet(combo);
  combo->setCurrentIndex(index);
}

void showControl(const gui::PropertyPage& page, int32_t control, bool on) {
  if (QWidget* w = page.item(control)) w->setVisible(on);
}

// Does nothing when the control is absent or is not a QLabel, because qobject_cast then yields
// null.
void setText(const gui::PropertyPage& page, int32_t control, const std::string& text) {
  if (auto* label = qobject_cast<QLabel*>(page.item(control))) label->setText(ui::qt::toQString(text));
}

}  // namespace

// Both option objects are held by reference and must outlive the page. The dispersion and
// information lists are not filled here, since their rows depend on other options; activate and
// the covariance handler fill them.
GlmOptionsPage::GlmOptionsPage(GlmOptions& options, EstimationControlOptions& control)
    : PropertyPage("EQ_OPT_GLM"), options_(options), control_(control) {
  sheetcontrols::fill(*this, glmpage::kAlgorithm, GlmOptions::kMethodNames, 4, options_.method);
  sheetcontrols::fill(*this, glmpage::kCovarianceMethod, GlmOptions::kCovarianceNames, 2,
                      options_.covariance);
  sheetcontrols::fill(*this, glmpage::kStartingValues, kStartingValueNames, 6, control_.startChoice);
  const char* types[5];
  for (int32_t t = 0; t < 5; ++t) types[t] = weightTypeLongName(t);
  sheetcontrols::fill(*this, glmpage::kWeightType, types, 5, options_.weights.type);
  sheetcontrols::onSelection(*this, glmpage::kDispersionMethod, [this] { onDispersionMethod(); });
  sheetcontrols::onSelection(*this, glmpage::kAlgorithm, [this] { onAlgorithm(); });
  sheetcontrols::onSelection(*this, glmpage::kCovarianceMethod, [this] { onCovarianceMethod(); });
  sheetcontrols::onSelection(*this, glmpage::kInformationMatrix, [this] { onInformationMatrix(); });
  sheetcontrols::onSelection(*this, glmpage::kWeightType, [this] { onWeightType(); });
}

// A row of this list is a position in dispersionChoices, not a dispersion code. With choices {0,
// 2, 4} the third row is position 2 and stands for code 4, and onDispersionMethod makes the same
// translation backwards.
void GlmOptionsPage::fillDispersionMethods() {
  const int32_t selected = options_.dispersionChoiceIndex();
  std::vector<const char*> names;
  for (const int32_t code : options_.dispersionChoices) names.push_back(GlmOptions::kDispersionNames[code]);
  sheetcontrols::fill(*this, glmpage::kDispersionMethod, names, static_cast<int32_t>(names.size()), selected);
}

void GlmOptionsPage::fillInformationMatrices() {
  // Covariance method 0 offers one information matrix more than the other. If row 3 is chosen and
  // the covariance changes to 1, the count falls to 3 and the choice goes back to 0 before the
  // list is refilled.
  const int32_t count = options_.covariance == 0 ? 4 : 3;
  if (options_.information >= count) options_.information = 0;
  sheetcontrols::fill(*this, glmpage::kInformationMatrix, GlmOptions::kInformationNames, count,
                      options_.information);
}

void GlmOptionsPage::onDispersionMethod() {
  const int32_t at = sheetcontrols::selectionOf(*this, glmpage::kDispersionMethod);
  if (at < static_cast<int32_t>(options_.dispersionChoices.size()))
    options_.dispersionMethod = options_.dispersionChoices[static_cast<size_t>(at)];
  // Code 4 takes a number typed by the user, so its field and caption appear for it alone. Code 0
  // leaves the choice to the distribution family, and the hint names the method that family falls
  // back on. Without a family the hint keeps its earlier text.
  const int32_t method = options_.dispersionMethod;
  showControl(*this, glmpage::kDispersionValue, method == 4);
  showControl(*this, glmpage::kDispersionValueLabel, method == 4);
  showControl(*this, glmpage::kDispersionHint, method == 0);
  if (method == 0 && options_.pair.family() != nullptr) {
    const int32_t fallback = options_.pair.family()->defaultDispersionMethod();
    setText(*this, glmpage::kDispersionHint,
            std::string("( ") + GlmOptions::kDispersionNames[fallback] + " )");
  }
}

void GlmOptionsPage::onAlgorithm() {
  const int32_t method = sheetcontrols::selectionOf(*this, glmpage::kAlgorithm);
  // The comparison has to come before the assignment below, which overwrites the old method. It
  // separates a real change of algorithm from a mere refresh by activate, which must leave the
  // covariance choice alone.
  const bool changed = method != options_.method;
  options_.method = method;
  // The IRLS iteration count is hidden for algorithm 2 and shown for the others.
  showControl(*this, glmpage::kIrlsIterations, method != 2);
  showControl(*this, glmpage::kIrlsLabel, method != 2);
  // The default covariance follows the algorithm; a robust choice made for
  // another algorithm is not carried over.
  if (changed) options_.covariance = 0;
  select(*this, glmpage::kCovarianceMethod, options_.covariance);
  onCovarianceMethod();
}

void GlmOptionsPage::onCovarianceMethod() {
  options_.covariance = sheetcontrols::selectionOf(*this, glmpage::kCovarianceMethod);
  // The list is refilled first because its length follows the covariance just stored, and
  // onInformationMatrix then reads the selected row back from it.
  fillInformationMatrices();
  onInformationMatrix();
}

void GlmOptionsPage::onInformationMatrix() {
  options_.information = sheetcontrols::selectionOf(*this, glmpage::kInformationMatrix);
  showControl(*this, glmpage::kInformationHint, options_.information == 0);
  if (options_.information != 0) return;
  // Row 0 means the default, so the matrix it resolves to for this covariance and algorithm is
  // worked out for the hint.
  const int32_t fallback = defaultInformationMatrix(0, options_.covariance, options_.method);
  // A failed lookup costs no more than the hint, so the error is cleared here rather than left
  // pending for later code to trip over. The label keeps its previous text.
  if (threadErrorPending()) {
    threadErrorClear();
    return;
  }
  setText(*this, glmpage::kInformationHint,
          std::string("( ") + GlmOptions::kInformationTypeNames[fallback] + " )");
}

void GlmOptionsPage::onWeightType() {
  WeightSpec& weights = options_.weights;
  weights.type = sheetcontrols::selectionOf(*this, glmpage::kWeightType);
  if (QWidget* series = item(glmpage::kWeightSeries)) series->setEnabled(weights.type != kWeightNone);
  const int32_t count = weights.scalingCount();
  const char* names[3];
  for (int32_t s = 0; s < count && s < 3; ++s) names[s] = weightScalingName(s);
  // The scaling is brought back into range before the fill, which uses it as the selected row.
  // With two scalings on offer, a stored 2 becomes 0.
  if (weights.scaling >= count) weights.scaling = 0;
  sheetcontrols::fill(*this, glmpage::kWeightScaling, names, count, weights.scaling);
  if (QWidget* scaling = item(glmpage::kWeightScaling)) scaling->setEnabled(weights.type != kWeightNone);
}

// The order matters: the choices are rebuilt, then listed, and then the handlers read the selected
// rows back. Running it again after a change of family refreshes both the dispersion list and its
// hint.
void GlmOptionsPage::activate() {
  options_.buildDispersionChoices();
  fillDispersionMethods();
  onDispersionMethod();
  onAlgorithm();
  onCovarianceMethod();
}

// With save set, values go from the controls to the options; otherwise they go the other way and
// the dependent controls are refreshed. The algorithm, dispersion method and information matrix
// are missing from the exchanges because their handlers have stored them already.
bool GlmOptionsPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeLimitedText(save, glmpage::kOffset, options_.offsetText,
                        static_cast<int32_t>(GlmOptions::kOffsetLength));
  c.exchangeLimitedText(save, glmpage::kMaxIterations, control_.maxIterationsText,
                        static_cast<int32_t>(kGlmTextCapacity));
  c.exchangeLimitedText(save, glmpage::kConvergence, control_.convergenceText,
                        static_cast<int32_t>(kGlmTextCapacity));
  c.exchangeListIndex(save, glmpage::kStartingValues, control_.startChoice);
  c.exchangeCheck(save, glmpage::kDisplaySettings, control_.displaySettings);
  c.exchangeLimitedText(save, glmpage::kIrlsIterations, options_.irlsText,
                        static_cast<int32_t>(GlmOptions::kIrlsTextLength));
  c.exchangeLimitedText(save, glmpage::kDispersionValue, options_.dispersionText,
                        static_cast<int32_t>(GlmOptions::kDispersionTextLength));
  c.exchangeListIndex(save, glmpage::kCovarianceMethod, options_.covariance);
  c.exchangeCheck(save, glmpage::kDfAdjustment, options_.dfAdjustment);
  WeightSpec& weights = options_.weights;
  c.exchangeLimitedText(save, glmpage::kWeightSeries, weights.weightText, kWeightTextLength + 1);
  c.exchangeLimitedText(save, glmpage::kFrequencyWeights, weights.frequencyText, kWeightTextLength + 1);
  c.exchangeListIndex(save, glmpage::kWeightType, weights.type);
  // The scalings offered depend on the type.
  if (!save) onWeightType();
  c.exchangeListIndex(save, glmpage::kWeightScaling, weights.scaling);
  if (save) {
    // A list without a selection can give -1, which would be an invalid index later, so it is
    // stored as the first row, 0.
    options_.covariance = std::max(options_.covariance, 0);
    weights.type = std::max(weights.type, 0);
    weights.scaling = std::max(weights.scaling, 0);
    return true;
  }
  // The combo box must show the stored algorithm before activate runs onAlgorithm. If it still
  // showed row 0 while the stored method was 1, that would look like a change and reset the loaded
  // covariance to 0.
  select(*this, glmpage::kAlgorithm, options_.method);
  activate();
  return true;
}

}  // namespace tamrix
