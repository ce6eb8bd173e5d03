/*
 * Lays out two settings dialogs as constant tables of controls and registers, under each
 * template's name, the layout and a factory that builds the window for a request. The control id
 * is the link between a table entry and the code that looks the control up, and entries with id -1
 * are captions and frames that no code here addresses. The row dialog adds one reaction to the
 * base class, ending itself when a series is picked, while the table dialog uses the base class
 * unchanged. Neither dialog is registered from here until installGroupReportDialogs has run.
 */
#include "output/table/ui/group_report_dialogs_ui.h"

#include <QComboBox>
#include <memory>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "output/table/group_report.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using State = GroupReportDialogState;

// The ids of the record (sets/lists/group_report_dialogs.cpp): per row the
// transformation and conversion lists, the format radios (fixed decimal,
// fixed characters, automatic and, for one series, table default) and the
// two counts. Its radios are flags of their own.
constexpr ControlTemplate kEntryControls[] = {
    {-1, ControlKind::Static, "&Series Name:", {7, 9, 60, 8}},
    {State::kSeriesName, ControlKind::ComboBox, "", {70, 7, 150, 90}},
    {-1, ControlKind::GroupBox, "First row", {7, 26, 288, 54}},
    {-1, ControlKind::Static, "&Transformation:", {14, 40, 60, 8}},
    {State::kRow1Transform, ControlKind::ComboBox, "", {76, 38, 110, 90}},
    {-1, ControlKind::Static, "Co&nversion:", {14, 56, 60, 8}},
    {State::kRow1Conversion, ControlKind::ComboBox, "", {76, 54, 110, 80}},
    {1609, ControlKind::RadioButton, "Fixed decimal", {196, 38, 70, 10}, gui::kGroupStart},
    {1613, ControlKind::Edit, "", {268, 37, 20, 12}},
    {1610, ControlKind::RadioButton, "Fixed chars", {196, 50, 70, 10}},
    {1614, ControlKind::Edit, "", {268, 49, 20, 12}},
    {1611, ControlKind::RadioButton, "Auto format", {196, 62, 70, 10}},
    {1615, ControlKind::RadioButton, "Table default", {196, 74, 70, 10}},
    {-1, ControlKind::GroupBox, "Second row", {7, 84, 288, 54}},
    {-1, ControlKind::Static, "Transfo&rmation:", {14, 98, 60, 8}},
    {State::kRow2Transform, ControlKind::ComboBox, "", {76, 96, 110, 90}},
    {-1, ControlKind::Static, "Con&version:", {14, 114, 60, 8}},
    {State::kRow2Conversion, ControlKind::ComboBox, "", {76, 112, 110, 80}},
    {1639, ControlKind::RadioButton, "Fixed decimal", {196, 96, 70, 10}, gui::kGroupStart},
    {1643, ControlKind::Edit, "", {268, 95, 20, 12}},
    {1640, ControlKind::RadioButton, "Fixed chars", {196, 108, 70, 10}},
    {1644, ControlKind::Edit, "", {268, 107, 20, 12}},
    {1641, ControlKind::RadioButton, "Auto format", {196, 120, 70, 10}},
    {1645, ControlKind::RadioButton, "Table default", {196, 132, 70, 10}},
    {1669, ControlKind::CheckBox, "&Place row above data for blank line or heading", {7, 144, 230, 10}},
    {1, ControlKind::DefaultButton, "OK", {188, 160, 50, 14}},
    {2, ControlKind::Button, "Cancel", {245, 160, 50, 14}},
};

// The two row blocks carry the same ids as in kEntryControls and sit 19 units higher, since there
// is no series list above them: the first frame moves from y 26 to 7, the second from 84 to 65. A
// change to a row's controls therefore usually belongs in both tables. "Table default" (1615 and
// 1645) is kept as a hidden control here. The annual sample line is one sentence made of four
// controls, radio, list, edit and "obs.", so their x positions depend on each other: the radio
// ends at 118 and the list starts at 120.
constexpr ControlTemplate kTableControls[] = {
    {-1, ControlKind::GroupBox, "First row", {7, 7, 288, 54}},
    {-1, ControlKind::Static, "&Transformation:", {14, 21, 60, 8}},
    {State::kRow1Transform, ControlKind::ComboBox, "", {76, 19, 110, 90}},
    {-1, ControlKind::Static, "Co&nversion:", {14, 37, 60, 8}},
    {State::kRow1Conversion, ControlKind::ComboBox, "", {76, 35, 110, 80}},
    {1609, ControlKind::RadioButton, "Fixed decimal", {196, 19, 70, 10}, gui::kGroupStart},
    {1613, ControlKind::Edit, "", {268, 18, 20, 12}},
    {1610, ControlKind::RadioButton, "Fixed chars", {196, 31, 70, 10}},
    {1614, ControlKind::Edit, "", {268, 30, 20, 12}},
    {1611, ControlKind::RadioButton, "Auto format", {196, 43, 70, 10}},
    {1615, ControlKind::RadioButton, "Table default", {196, 55, 70, 10}, gui::kHidden},
    {-1, ControlKind::GroupBox, "Second row", {7, 65, 288, 54}},
    {-1, ControlKind::Static, "Transfo&rmation:", {14, 79, 60, 8}},
    {State::kRow2Transform, ControlKind::ComboBox, "", {76, 77, 110, 90}},
    {-1, ControlKind::Static, "Con&version:", {14, 95, 60, 8}},
    {State::kRow2Conversion, ControlKind::ComboBox, "", {76, 93, 110, 80}},
    {1639, ControlKind::RadioButton, "Fixed decimal", {196, 77, 70, 10}, gui::kGroupStart},
    {1643, ControlKind::Edit, "", {268, 76, 20, 12}},
    {1640, ControlKind::RadioButton, "Fixed chars", {196, 89, 70, 10}},
    {1644, ControlKind::Edit, "", {268, 88, 20, 12}},
    {1641, ControlKind::RadioButton, "Auto format", {196, 101, 70, 10}},
    {1645, ControlKind::RadioButton, "Table default", {196, 113, 70, 10}, gui::kHidden},
    {-1, ControlKind::GroupBox, "Columns", {7, 123, 288, 82}},
    {-1, ControlKind::Static, "&First columns:", {14, 137, 60, 8}},
    {State::kFirstColumns, ControlKind::ComboBox, "", {76, 135, 90, 70}},
    {-1, ControlKind::Static, "S&econd columns:", {14, 153, 60, 8}},
    {State::kSecondColumns, ControlKind::ComboBox, "", {76, 151, 90, 70}},
    {1666, ControlKind::RadioButton, "Current sample for all data", {14, 169, 150, 10}, gui::kGroupStart},
    {1667, ControlKind::RadioButton, "Current sample for annual ", {14, 183, 104, 10}},
    {State::kColumnsAndThe, ControlKind::ComboBox, "", {120, 181, 40, 40}},
    {1668, ControlKind::Edit, "", {164, 181, 24, 12}},
    {-1, ControlKind::Static, "obs.", {192, 183, 20, 8}},
    {-1, ControlKind::Static, "&Years per row:", {176, 137, 56, 8}},
    {1660, ControlKind::Edit, "", {236, 135, 24, 12}},
    {1661, ControlKind::CheckBox, "Use &display names as default labels", {7, 211, 180, 10}},
    {-1, ControlKind::Static, "&Label for NA:", {196, 213, 50, 8}},
    {1662, ControlKind::Edit, "", {248, 211, 47, 12}},
    {1, ControlKind::DefaultButton, "OK", {188, 230, 50, 14}},
    {2, ControlKind::Button, "Cancel", {245, 230, 50, 14}},
};

// The size follows from the lowest, rightmost button plus a margin of 7: Cancel ends at 245 + 50 =
// 295 and 160 + 14 = 174, which gives 302 by 181. Moving the buttons means changing these numbers
// too.
constexpr DialogTemplate kEntryTemplate{
    "TAB_GRS_Entry", "Series Table Row Description", {302, 181}, "MS Shell Dlg", 8, kEntryControls};
// The same reckoning with the buttons at y 230 gives 230 + 14 + 7 = 251 for the height.
constexpr DialogTemplate kTableTemplate{"TAB_GRS_Table", "Table Options", {302, 251}, "MS Shell Dlg", 8, kTableControls};

// The row dialog closes at once when another series is chosen: the table
// window opens it again for that series.
class GroupReportEntryDialog final : public gui::RequestDialog {
 public:
  // Fixes the base class's third argument at true, the same value the table dialog's factory
  // passes, so callers give just the request and the owner.
  GroupReportEntryDialog(const ui::DialogRequest& request, QWidget* owner) : RequestDialog(request, owner, true) {}

 protected:
  // The base class initialises first, and the series list is looked up and connected after that.
  // If the item is not a combo box the cast gives null and the dialog simply works without the
  // early close.
  void onInitialise() override {
    RequestDialog::onInitialise();
    if (auto* series = qobject_cast<QComboBox*>(item(State::kSeriesName))) {
      // Qt sends activated for a choice by the user and not for an index set by code, so filling
      // the list cannot end the dialog. It is also sent when the current entry is picked again.
      // The id passed on is the list's own, which differs from the 1 and 2 of OK and Cancel.
      QObject::connect(series, &QComboBox::activated, this, [this](int) { endWithValues(State::kSeriesName); });
    }
  }
};

}  // namespace

// Registers both layouts first and then the factories. Each factory is filed under the name held
// in its template, so renaming a template here keeps the pair together.
void installGroupReportDialogs() {
  gui::registerDialogTemplate(kEntryTemplate);
  gui::registerDialogTemplate(kTableTemplate);
  gui::registerRequestDialog(kEntryTemplate.name, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<GroupReportEntryDialog>(request, owner);
  });
  // No subclass is needed, as this dialog has no reaction of its own to a control.
  gui::registerRequestDialog(kTableTemplate.name, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<gui::RequestDialog>(request, owner, true);
  });
}

}  // namespace tamrix
