/*
 * Describes and opens two dialogs of a factor object: the choice of what to display of its
 * eigenvalues and the entry of its factor names. Each layout is a constant table wrapped in a
 * template and registered by a static object, while the install function ties each template's key
 * to a function that makes its window. The eigenvalue window fills its two combos from the
 * request's values and switches its check boxes whenever the format changes. The names window adds
 * only a text limit to the base class.
 */
#include "analysis/factor/ui/fact_display_dialogs.h"

#include <QComboBox>
#include <memory>

#include "analysis/factor/eigen_display_options.h"
#include "analysis/factor/factor_object.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The last two check boxes sit on the same rows as the first two (y 66 and 80) and start hidden.
// The two sets must never show together, which formatChanged sees to. Controls with id -1 are not
// looked up by the window.
constexpr ControlTemplate kEigenControls[] = {
    {-1, ControlKind::GroupBox, "Display", {7, 7, 200, 112}},
    {-1, ControlKind::Static, "Output format:", {14, 20, 56, 8}},
    {facteigen::kFormat, ControlKind::ComboBox, "", {76, 18, 124, 40}},
    {facteigen::kSourceLabel, ControlKind::Static, "Eigenvalues of:", {14, 36, 56, 8}},
    {facteigen::kSource, ControlKind::ComboBox, "", {76, 34, 124, 60}},
    {facteigen::kGraphsLabel, ControlKind::Static, "Display graphs of:", {14, 54, 120, 8}},
    {facteigen::kScree, ControlKind::CheckBox, "Eigenvalues (&scree plot)", {20, 66, 140, 10}},
    {facteigen::kDifferences, ControlKind::CheckBox, "Eigenvalue &differences", {20, 80, 140, 10}},
    {facteigen::kCumulative, ControlKind::CheckBox, "Cumulative &proportion", {20, 94, 140, 10}},
    {facteigen::kVectors, ControlKind::CheckBox, "Eigen&vectors", {20, 66, 140, 10}, gui::kHidden},
    {facteigen::kMatrix, ControlKind::CheckBox, "&Matrix", {20, 80, 140, 10}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {100, 126, 50, 14}},
    {2, ControlKind::Button, "Cancel", {157, 126, 50, 14}},
};
constexpr DialogTemplate kEigenTemplate{kFactEigenDisplayTemplate, "Eigenvalue Display", {214, 146}, "MS Shell Dlg",
                                        8, kEigenControls};
const gui::DialogTemplateRegistration kEigenRegistered{kEigenTemplate};

constexpr ControlTemplate kNamesControls[] = {
    {-1, ControlKind::GroupBox, "List of factor names", {7, 7, 200, 66}},
    {kFactorNamesControl, ControlKind::MultiLineEdit, "", {14, 19, 186, 48}},
    {1, ControlKind::DefaultButton, "OK", {100, 80, 50, 14}},
    {2, ControlKind::Button, "Cancel", {157, 80, 50, 14}},
};
constexpr DialogTemplate kNamesTemplate{kFactNamesTemplate, "Factor Names", {214, 100}, "MS Shell Dlg", 8,
                                        kNamesControls};
const gui::DialogTemplateRegistration kNamesRegistered{kNamesTemplate};

// The check boxes and the two combos are exchanged as the request's values
// are; the format decides which check boxes show and what heads them.
class FactEigenvalWindow final : public gui::RequestDialog {
 public:
  FactEigenvalWindow(const ui::DialogRequest& request, QWidget* owner) : RequestDialog(request, owner) {}

 protected:
  // The combos are filled before the signal is connected, so filling does not reach formatChanged;
  // the call at the end sets the matching check boxes for the starting format.
  void onInitialise() override {
    const auto& names = EigenDisplayOptions::kSourceShortNames;
    fill(facteigen::kSource, {names[0], names[1], names[2], names[3]},
         values().number(facteigen::kSource, 0));
    fill(facteigen::kFormat, {"Table", "Graph"}, values().number(facteigen::kFormat, 0));
    if (auto* combo = qobject_cast<QComboBox*>(item(facteigen::kFormat)))
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) { formatChanged(index); });
    formatChanged(values().number(facteigen::kFormat, 0));
  }

 private:
  // Does nothing when the control is missing or is not a combo box. The rows are cleared first, so
  // a second call would not double them.
  void fill(int32_t id, std::initializer_list<const char*> rows, int32_t selected) {
    auto* combo = qobject_cast<QComboBox*>(item(id));
    if (combo == nullptr) return;
    combo->clear();
    for (const char* r : rows) combo->addItem(QString::fromLatin1(r));
    combo->setCurrentIndex(selected);
  }

  // Row 1 is the graph format and shows the three graph boxes; another index, including -1 for no
  // selection, shows the vectors and matrix boxes. Hiding a box does not clear its check mark.
  void formatChanged(int format) {
    const bool graph = format == 1;
    if (QWidget* label = item(facteigen::kGraphsLabel))
      label->setProperty("text", QString::fromLatin1(graph ? "Display graphs of:" : "Additional output:"));
    // A control that is not found is skipped.
    for (const int32_t id : {facteigen::kScree, facteigen::kDifferences, facteigen::kCumulative})
      if (QWidget* w = item(id)) w->setVisible(graph);
    for (const int32_t id : {facteigen::kVectors, facteigen::kMatrix})
      if (QWidget* w = item(id)) w->setVisible(!graph);
  }
};

class FactNamesWindow final : public gui::RequestDialog {
 public:
  FactNamesWindow(const ui::DialogRequest& request, QWidget* owner) : RequestDialog(request, owner) {}

 protected:
  // One limit serves for the whole window, since its only edit control is the list of names.
  int32_t textCapacity(int32_t /*id*/) const override { return static_cast<int32_t>(kFactorNamesLimit); }
};

}  // namespace

// The casts only name the registration objects, so that they count as used; the templates
// themselves are registered when those objects are constructed.
void installFactDisplayDialogs() {
  (void)kEigenRegistered;
  (void)kNamesRegistered;
  gui::registerRequestDialog(kFactEigenDisplayTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FactEigenvalWindow>(request, owner);
  });
  gui::registerRequestDialog(kFactNamesTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FactNamesWindow>(request, owner);
  });
}

}  // namespace tamrix
