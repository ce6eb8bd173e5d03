/*
 * Edits one filter record through either of two layouts: the plain object filter, or the database
 * window's easy query. A single dialog class serves both, because the two control tables use the
 * same control ids and differ in placement, captions and visibility. Installing the window hands
 * over a callback that builds the dialog on the caller's values, runs it modally and reports
 * whether OK was chosen. All editing happens on the referenced values, so the boolean is the only
 * thing returned.
 */
#include "workfile/ui/object_filter_dialog.h"

#include <memory>
#include <string>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "platform/ui/message_styles.h"
#include "workfile/pages/object_filter.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Shared limit for the name patterns and the description pattern, so both edits change together
// when this does.
constexpr int32_t kPatternWidth = 256;
// The hidden boxes that keep the six option flags.
constexpr int32_t kOptionIds[kFilterOptionFlags] = {1156, 1157, 1158, 1159, 1160, 1155};

// Every id that exchangeData moves must be present here and in the easy query table. What this
// layout does not offer, the description and the six option boxes, is therefore kept as hidden
// controls instead of being left out, so that those values pass through the dialog along with the
// visible ones.
constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::GroupBox, "Include object types", {7, 7, 230, 118}},
    {1140, ControlKind::CheckBox, "&Series", {14, 19, 200, 10}},
    {1162, ControlKind::CheckBox, "Alphas", {14, 31, 200, 10}},
    {1161, ControlKind::CheckBox, "Links between WF pages", {14, 43, 200, 10}},
    {1148, ControlKind::CheckBox, "&Groups - Samples - Valmaps", {14, 55, 200, 10}},
    {1144, ControlKind::CheckBox, "G&raphs - Tables - Text", {14, 67, 200, 10}},
    {1141, ControlKind::CheckBox, "&Estimation objects (i.e. equations, systems, ...)", {14, 79, 216, 10}},
    {1145, ControlKind::CheckBox, "&Matrix algebra objects (i.e. matrices,scalars, ...)", {14, 91, 216, 10}},
    {1147, ControlKind::CheckBox, "&Models", {14, 103, 200, 10}},
    {-1, ControlKind::Static, "&Name filter (or multiple filters separated by spaces)", {7, 132, 230, 8}},
    {kFilterNamePatternsId, ControlKind::Edit, "", {7, 142, 230, 12}},
    {kFilterDescriptionId, ControlKind::Edit, "", {7, 158, 230, 12}, gui::kHidden},
    {1156, ControlKind::CheckBox, "", {0, 0, 1, 1}, gui::kHidden},
    {1157, ControlKind::CheckBox, "", {0, 0, 1, 1}, gui::kHidden},
    {1158, ControlKind::CheckBox, "", {0, 0, 1, 1}, gui::kHidden},
    {1159, ControlKind::CheckBox, "", {0, 0, 1, 1}, gui::kHidden},
    {1160, ControlKind::CheckBox, "", {0, 0, 1, 1}, gui::kHidden},
    {1155, ControlKind::CheckBox, "", {0, 0, 1, 1}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {130, 176, 50, 14}},
    {2, ControlKind::Button, "Cancel", {187, 176, 50, 14}},
};
constexpr DialogTemplate kTemplate{"OBJ_FILTER", "Object Filter", {244, 196}, "MS Shell Dlg", 8, kControls};
const gui::DialogTemplateRegistration kRegistered{kTemplate};

// The database window's easy query: the same record, with the description
// pattern and the six boxes that add columns to the list (in the order the
// query adds them) shown.
constexpr ControlTemplate kEasyQueryControls[] = {
    {-1, ControlKind::GroupBox, "Select: name, type, and", {7, 7, 96, 94}},
    {1156, ControlKind::CheckBox, "&Frequency", {14, 20, 84, 10}},
    {1157, ControlKind::CheckBox, "S&tart", {14, 33, 84, 10}},
    {1158, ControlKind::CheckBox, "E&nd", {14, 46, 84, 10}},
    {1159, ControlKind::CheckBox, "&Last update", {14, 59, 84, 10}},
    {1160, ControlKind::CheckBox, "&Description", {14, 72, 84, 10}},
    {1155, ControlKind::CheckBox, "L&abel", {14, 85, 84, 10}},
    {-1, ControlKind::GroupBox, "Where", {110, 7, 244, 176}},
    {-1, ControlKind::Static, "Name &matches (several patterns separated by spaces)", {117, 19, 230, 8}},
    {kFilterNamePatternsId, ControlKind::Edit, "", {117, 29, 230, 12}},
    {-1, ControlKind::Static, "and desc&ription matches", {117, 46, 230, 8}},
    {kFilterDescriptionId, ControlKind::Edit, "", {117, 56, 230, 12}},
    {-1, ControlKind::Static, "and the type is one of", {117, 74, 230, 8}},
    {1140, ControlKind::CheckBox, "&Series", {124, 86, 220, 10}},
    {1162, ControlKind::CheckBox, "Alphas", {124, 97, 220, 10}},
    {1161, ControlKind::CheckBox, "Links between WF pages", {124, 108, 220, 10}},
    {1148, ControlKind::CheckBox, "&Groups - Samples - Valmaps", {124, 119, 220, 10}},
    {1144, ControlKind::CheckBox, "Graphs - Tables - Te&xt", {124, 130, 220, 10}},
    {1141, ControlKind::CheckBox, "&Estimation objects (i.e. equations, systems, ...)", {124, 141, 224, 10}},
    {1145, ControlKind::CheckBox, "Matrix algebra o&bjects (i.e. matrices,scalars, ...)", {124, 152, 224, 10}},
    {1147, ControlKind::CheckBox, "M&odels", {124, 163, 220, 10}},
    {1, ControlKind::DefaultButton, "OK", {247, 190, 50, 14}},
    {2, ControlKind::Button, "Cancel", {304, 190, 50, 14}},
};
constexpr DialogTemplate kEasyQueryTemplate{
    "DB_EasyQuery", "Easy Query", {361, 211}, "MS Shell Dlg", 8, kEasyQueryControls};
const gui::DialogTemplateRegistration kEasyQueryRegistered{kEasyQueryTemplate};

// Works on the caller's record by reference and has no state of its own besides that, so the
// record must outlive the modal run. It needs no code for the differences between the layouts,
// since those lie wholly in the templates.
class ObFilterDialog final : public gui::DialogWindow {
 public:
  // A null template name selects the plain object filter; any other name is passed on as it is and
  // has to be a registered template with the same control ids.
  ObFilterDialog(const char* templateName, FilterDialogValues& values)
      : DialogWindow(templateName == nullptr ? "OBJ_FILTER" : templateName, nullptr), values_(values) {}

 protected:
  bool exchangeData(bool save) override {
    gui::TemplateControls& c = controls();
    const auto boxes = filterBoxes();
    // Box i of filterBoxes belongs to values_.boxes[i], so the order of that list is also the
    // order of the stored flags. The double bound keeps the loop inside the shorter of the two if
    // their lengths ever differ.
    for (size_t i = 0; i < boxes.size() && i < values_.boxes.size(); ++i) {
      // exchangeCheck works on an integer, so the flag goes through a temporary: true loads as 1,
      // and on saving any value other than 0 becomes true.
      int32_t checked = values_.boxes[i] ? 1 : 0;
      c.exchangeCheck(save, boxes[i].control, checked);
      if (save) values_.boxes[i] = checked != 0;
    }
    // Options are matched by position in kOptionIds, not by rising id: options[0] belongs to 1156,
    // the frequency column of the easy query, and options[5] to 1155, its label column.
    for (int32_t i = 0; i < kFilterOptionFlags; ++i)
      c.exchangeCheck(save, kOptionIds[i], values_.options[static_cast<size_t>(i)]);
    c.exchangeLimitedText(save, kFilterNamePatternsId, values_.namePatterns, kPatternWidth);
    c.exchangeLimitedText(save, kFilterDescriptionId, values_.descriptionPattern, kPatternWidth);
    return true;
  }

 private:
  FilterDialogValues& values_;
};

}  // namespace

// The templates are registered by the namespace-scope objects themselves; naming them here does no
// work at run time. What this call adds is the callback through which a filter gets edited.
void installObjectFilterWindow() {
  (void)kRegistered;
  (void)kEasyQueryRegistered;
  (void)installObjectFilterDialog([](const char* templateName, FilterDialogValues& values) {
    // Any answer other than OK counts as a refusal, including closing the dialog in another way.
    return gui::runModalDialog(std::make_unique<ObFilterDialog>(templateName, values)) == ui::kAnswerOk;
  });
}

}  // namespace tamrix
