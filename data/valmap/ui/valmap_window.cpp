/*
 * Connects value maps to the user interface, supplying the window they open in and the layout of
 * the dialog that asks for their sort order. Nothing here sorts or edits. installValMapWindow has
 * to run before a value map is opened, since it hands the window maker to the table of object
 * windows under the value map's type code.
 */
#include "data/valmap/ui/valmap_window.h"

#include <memory>

#include "data/valmap/value_map.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kSortControls[] = {
    {-1, ControlKind::GroupBox, "Sort by", {7, 7, 110, 52}},
    {3650, ControlKind::RadioButton, "Value - &Numeric", {14, 19, 95, 10}, gui::kGroupStart},
    {3651, ControlKind::RadioButton, "Value - &Text", {14, 31, 95, 10}},
    {3652, ControlKind::RadioButton, "&Label", {14, 43, 95, 10}},
    {1, ControlKind::DefaultButton, "OK", {125, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {125, 24, 50, 14}},
};
constexpr DialogTemplate kSortTemplate{"VALMAP_SORT", "Sort Order", {182, 66}, "MS Shell Dlg", 8, kSortControls};
const gui::DialogTemplateRegistration kSortRegistered{kSortTemplate};

std::unique_ptr<gui::TNOBWindow> makeValMapWindow(nobject& object, workbook* book) {
  // An object of another type gets no window: the failed cast leads to a null result.
  auto* map = dynamic_cast<ValMap*>(&object);
  if (map == nullptr) return nullptr;
  return std::make_unique<TValMapWindow>(*map, book);
}

}  // namespace

TValMapWindow::TValMapWindow(ValMap& map, workbook* book) : TNOBWindow(map, book, 0) {}

void installValMapWindow() {
  (void)kSortRegistered;
  (void)gui::installObjectWindowMaker(typecode::kValueMap, makeValMapWindow);
  // The dialog is made from the request alone and belongs to the caller.
  gui::registerRequestDialog("VALMAP_SORT", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<gui::RequestDialog>(request, owner);
  });
}

}  // namespace tamrix
