/*
 * Describes eight request dialogs as constant tables and registers each under its template name,
 * with a factory that builds its window. One class serves them all: its data exchange lets the
 * base class work first and then settles the radio buttons and the edits, matching record and
 * window by control id. The factories and the windows keep references into the template table, so
 * that table has to stay in static storage. Each dialog size leaves 7 units beyond the outermost
 * control, as in the equation box, where 75 + 12 + 7 = 94.
 */
#include "app/ui/menu_dialogs.h"

#include <QRadioButton>
#include <memory>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kGroupStart;

// In these tables the id -1 marks labels and frames that are not addressed by id, 1 is OK and 2 is
// Cancel. Any other id is the key under which the control's value travels in the request record,
// so changing one here breaks the match with the ids the engine fills.
constexpr ControlTemplate kGenrControls[] = {
    {-1, ControlKind::Static, "Enter equation", {7, 7, 200, 9}},
    {778, ControlKind::MultiLineEdit, "", {7, 18, 230, 40}},
    {-1, ControlKind::Static, "Sample", {7, 64, 100, 9}},
    {779, ControlKind::Edit, "", {7, 75, 230, 12}},
    {1, ControlKind::DefaultButton, "OK", {244, 18, 50, 14}},
    {2, ControlKind::Button, "Cancel", {244, 36, 50, 14}},
};
constexpr ControlTemplate kSampleControls[] = {
    {-1, ControlKind::Static, "Sample range pairs (or sample object to copy)", {7, 7, 220, 9}},
    {490, ControlKind::Edit, "", {7, 18, 230, 12}},
    {-1, ControlKind::Static, "IF condition (optional)", {7, 36, 200, 9}},
    {491, ControlKind::MultiLineEdit, "", {7, 47, 230, 30}},
    {1, ControlKind::DefaultButton, "OK", {244, 18, 50, 14}},
    {2, ControlKind::Button, "Cancel", {244, 36, 50, 14}},
};
// Shares ids 490 and 491 with the plain sample dialog and adds only check box 492. The extra row
// ends at 83 + 10 = 93, which is why this template is 100 high and the plain one 84.
constexpr ControlTemplate kSampleObControls[] = {
    {-1, ControlKind::Static, "Sample range pairs (or sample object to copy)", {7, 7, 220, 9}},
    {490, ControlKind::Edit, "", {7, 18, 230, 12}},
    {-1, ControlKind::Static, "IF condition (optional)", {7, 36, 200, 9}},
    {491, ControlKind::MultiLineEdit, "", {7, 47, 230, 30}},
    {492, ControlKind::CheckBox, "Set workfile sample equal to this", {7, 83, 200, 10}},
    {1, ControlKind::DefaultButton, "OK", {244, 18, 50, 14}},
    {2, ControlKind::Button, "Cancel", {244, 36, 50, 14}},
};
// Only the first radio button carries kGroupStart; the ones after it join its group. A button
// inserted ahead of it has to take the flag over.
constexpr ControlTemplate kSortControls[] = {
    {-1, ControlKind::Static, "Sort key(s)", {7, 7, 150, 9}},
    {854, ControlKind::Edit, "", {7, 18, 170, 12}},
    {-1, ControlKind::GroupBox, "Sort order", {7, 36, 170, 40}},
    {855, ControlKind::RadioButton, "Ascending", {14, 48, 100, 10}, kGroupStart},
    {856, ControlKind::RadioButton, "Descending", {14, 60, 100, 10}},
    {1, ControlKind::DefaultButton, "OK", {184, 18, 50, 14}},
    {2, ControlKind::Button, "Cancel", {184, 36, 50, 14}},
};
constexpr ControlTemplate kRunControls[] = {
    {-1, ControlKind::Static, "Program name or path", {7, 7, 200, 9}},
    {860, ControlKind::Edit, "", {7, 18, 230, 12}},
    {-1, ControlKind::Static, "Program arguments (%0 %1 ...)", {7, 36, 200, 9}},
    {861, ControlKind::Edit, "", {7, 47, 230, 12}},
    {-1, ControlKind::GroupBox, "Run options", {7, 65, 230, 70}},
    {862, ControlKind::RadioButton, "Verbose - update screen", {14, 77, 150, 10}, kGroupStart},
    {863, ControlKind::RadioButton, "Quiet - no screen updates", {14, 89, 150, 10}},
    {859, ControlKind::CheckBox, "Version 4 compatible variable substitution", {14, 101, 200, 10}},
    {-1, ControlKind::Static, "Maximum errors before halting", {14, 118, 120, 9}},
    {858, ControlKind::Edit, "", {140, 116, 40, 12}},
    {874, ControlKind::CheckBox, "Set program options as default", {7, 141, 200, 10}},
    {1, ControlKind::DefaultButton, "OK", {244, 18, 50, 14}},
    {2, ControlKind::Button, "Cancel", {244, 36, 50, 14}},
};
constexpr ControlTemplate kNewControls[] = {
    {-1, ControlKind::Static, "Type of object", {7, 7, 100, 9}},
    {332, ControlKind::ListBox, "", {7, 18, 110, 150}},
    {-1, ControlKind::Static, "Name for object", {124, 7, 100, 9}},
    {333, ControlKind::Edit, "", {124, 18, 110, 12}},
    {1, ControlKind::DefaultButton, "OK", {124, 40, 50, 14}},
    {2, ControlKind::Button, "Cancel", {184, 40, 50, 14}},
};
// The radio buttons stand in reading order, not id order: 772 comes before 771. That is harmless
// because answers go by id, never by position.
constexpr ControlTemplate kNewMatrixControls[] = {
    {-1, ControlKind::GroupBox, "Type", {7, 7, 120, 64}},
    {770, ControlKind::RadioButton, "Matrix", {14, 19, 100, 10}, kGroupStart},
    {772, ControlKind::RadioButton, "Symmetric matrix", {14, 31, 100, 10}},
    {771, ControlKind::RadioButton, "Vector", {14, 43, 100, 10}},
    {773, ControlKind::RadioButton, "Coefficient vector", {14, 55, 100, 10}},
    {-1, ControlKind::Static, "Rows", {134, 9, 40, 9}},
    {775, ControlKind::Edit, "", {174, 7, 40, 12}},
    {-1, ControlKind::Static, "Columns", {134, 27, 40, 9}},
    {774, ControlKind::Edit, "", {174, 25, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {134, 50, 40, 14}},
    {2, ControlKind::Button, "Cancel", {178, 50, 40, 14}},
};
constexpr ControlTemplate kCopyControls[] = {
    {-1, ControlKind::Static, "Source", {7, 7, 100, 9}},
    {920, ControlKind::Edit, "", {7, 18, 200, 12}},
    {-1, ControlKind::Static, "Destination", {7, 36, 100, 9}},
    {921, ControlKind::Edit, "", {7, 47, 200, 12}},
    {1, ControlKind::DefaultButton, "OK", {214, 18, 50, 14}},
    {2, ControlKind::Button, "Cancel", {214, 36, 50, 14}},
};

constexpr DialogTemplate kTemplates[] = {
    {"Genr", "Generate Series by Equation", {301, 94}, "MS Shell Dlg", 8, kGenrControls},
    {"Sample", "Sample", {301, 84}, "MS Shell Dlg", 8, kSampleControls},
    {"SampleOb", "Sample", {301, 100}, "MS Shell Dlg", 8, kSampleObControls},
    {"WF_Sort", "Sort Workfile Series", {241, 83}, "MS Shell Dlg", 8, kSortControls},
    {"PROG_RUN", "Run Program", {301, 158}, "MS Shell Dlg", 8, kRunControls},
    {"OBJ_NEW", "New Object", {241, 175}, "MS Shell Dlg", 8, kNewControls},
    {"OBJ_NEWMATRIX", "New Matrix", {225, 78}, "MS Shell Dlg", 8, kNewMatrixControls},
    {"OBJ_COPY", "Object Copy", {271, 66}, "MS Shell Dlg", 8, kCopyControls},
};

// The engine gives each radio button of these dialogs its own 1 or 0, not
// the checked index of its group, and reads edits it does not fill (the
// sort keys): every edit of the template goes back with the answer.
class ButtonRadioDialog final : public gui::RequestDialog {
 public:
  ButtonRadioDialog(const ui::DialogRequest& request, QWidget* owner, const DialogTemplate& shape)
      : gui::RequestDialog(request, owner), shape_(shape) {}

 protected:
  bool exchangeData(bool save) override {
    // A copy, not a reference: the base class and the loops below write into record(), while the
    // tests must see what was there before the exchange.
    const ui::DialogValues given = record();
    if (!gui::RequestDialog::exchangeData(save)) return false;
    if (save) {
      for (const ControlTemplate& c : shape_.controls) {
        const bool edit = c.kind == ControlKind::Edit || c.kind == ControlKind::MultiLineEdit;
        // Only edits absent from the incoming texts are added; labels drop out by their id of -1.
        // In the sort dialog, a request without text for 854 still returns whatever was typed
        // there.
        if (edit && c.id > 0 && given.texts().find(c.id) == given.texts().end()) {
          record().setText(c.id, itemText(c.id));
        }
      }
    }
    // Only ids that came with the request are visited, so a radio button the engine did not
    // mention gets no number here. Ids of other controls fail the cast and keep what the base
    // class stored.
    for (const auto& [id, number] : given.numbers()) {
      auto* radio = qobject_cast<QRadioButton*>(item(id));
      if (radio == nullptr) continue;
      if (save) {
        // Runs after the base class has saved, so this value is the one that stays. With 855 and
        // 856 in the request and Descending checked, the record ends with 855 = 0 and 856 = 1.
        record().setNumber(id, radio->isChecked() ? 1 : 0);
      } else if (number != 0) {
        // A zero needs no action on loading, since checking one button of an exclusive group
        // clears its neighbours.
        radio->setChecked(true);
      }
    }
    return true;
  }

 private:
  // Refers to an element of kTemplates, which outlives every window.
  const DialogTemplate& shape_;
};

}  // namespace

void installMenuDialogs() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The lambda captures t by reference. That holds after the loop because t names an element of
  // the static array, not a copy local to the loop.
  for (const DialogTemplate& t : kTemplates) {
    gui::registerDialogTemplate(t);
    gui::registerRequestDialog(t.name, [&t](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<ButtonRadioDialog>(request, owner, t);
    });
  }
}

}  // namespace tamrix
