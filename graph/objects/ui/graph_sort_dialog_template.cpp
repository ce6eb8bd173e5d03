// The dialog template of the sort of a graph's observations.

#include "gui/dialogs/dialog_template.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Fixed captions have the id -1. Each key row pairs two lists whose ids differ by 3, such as 6462
// with 6465. The lists have no entries here.
constexpr ControlTemplate kSortControls[] = {
    {-1, ControlKind::GroupBox, "Sort key", {7, 7, 222, 70}},
    {-1, ControlKind::Static, "Primary key", {15, 22, 60, 8}},
    {6462, ControlKind::ComboBox, "", {78, 20, 90, 60}},
    {6465, ControlKind::ComboBox, "", {172, 20, 50, 40}},
    {-1, ControlKind::Static, "Secondary key", {15, 39, 60, 8}},
    {6463, ControlKind::ComboBox, "", {78, 37, 90, 60}},
    {6466, ControlKind::ComboBox, "", {172, 37, 50, 40}},
    {-1, ControlKind::Static, "Tertiary key", {15, 56, 60, 8}},
    {6464, ControlKind::ComboBox, "", {78, 54, 90, 60}},
    {6467, ControlKind::ComboBox, "", {172, 54, 50, 40}},
    {1, ControlKind::DefaultButton, "OK", {236, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {236, 24, 50, 14}},
};
// The width of 293 leaves a margin of 7 right of the buttons, which end at 236 + 50.
constexpr DialogTemplate kSortTemplate{"GROUP_SORT", "Sort Order", {293, 84}, "MS Shell Dlg", 8, kSortControls};

// Registration happens as this constant is initialised; the template is constexpr, so it is ready
// by then.
const bool kGraphSortRegistered = [] {
  gui::registerDialogTemplate(kSortTemplate);
  return true;
}();

}  // namespace
}  // namespace tamrix
