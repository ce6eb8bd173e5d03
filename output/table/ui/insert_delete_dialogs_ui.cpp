/*
 * Provides six insert, delete and series naming dialogs. Each layout is a constant table that a
 * namespace-level object registers, and installInsertDeleteDialogs then files a factory under the
 * same template name. The table dialog rewrites its labels and fields whenever the user switches
 * between inserting and deleting. The other five share one class that does nothing but limit the
 * length of a single edit field, with limitedTo making the factory for a given field and limit.
 */
#include "output/table/ui/insert_delete_dialogs_ui.h"

#include <QAbstractButton>
#include <QObject>
#include <QWidget>
#include <memory>
#include <string>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "output/table/insert_delete_dialogs.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Two separate radio pairs, each opened by kGroupStart, so the action and the direction are chosen
// independently. The two captions have real ids instead of -1 because choose() replaces their
// text; what stands here is the wording for inserting.
constexpr ControlTemplate kTableControls[] = {
    {insdel::kInsertRadio, ControlKind::RadioButton, "&Insert", {14, 10, 60, 10}, gui::kGroupStart},
    {insdel::kDeleteRadio, ControlKind::RadioButton, "&Delete", {14, 22, 60, 10}},
    {insdel::kColumnsRadio, ControlKind::RadioButton, "&Columns", {84, 10, 60, 10}, gui::kGroupStart},
    {insdel::kRowsRadio, ControlKind::RadioButton, "&Rows", {84, 22, 60, 10}},
    {insdel::kCellLabel, ControlKind::Static, "Insert at &cell:", {14, 40, 70, 8}},
    {insdel::kCellEdit, ControlKind::Edit, "", {88, 38, 50, 12}},
    {insdel::kSecondLabel, ControlKind::Static, "&Number to insert:", {14, 56, 70, 8}},
    {insdel::kSecondEdit, ControlKind::Edit, "", {88, 54, 50, 12}},
    {1, ControlKind::DefaultButton, "OK", {150, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {150, 24, 50, 14}},
};
// The name is written out again in installInsertDeleteDialogs, and the two spellings must match
// for the layout and its window class to meet. The same holds for the other five templates.
constexpr DialogTemplate kTableTemplate{"TAB_DenseInsDel", "Insert-Delete", {207, 74}, "MS Shell Dlg", 8,
                                        kTableControls};
// Its constructor registers the template while this unit's globals are initialised. The template
// and its controls are constexpr, so they are complete before that and no initialisation order
// between them has to be arranged.
const gui::DialogTemplateRegistration kTableRegistered{kTableTemplate};

// The four methods form one radio group. Their ids have a gap, 6466 being followed by 6470, so the
// position of a choice cannot be worked out by subtracting the first id.
constexpr ControlTemplate kInsertCellsControls[] = {
    {insdel::kMethodRadio,
     ControlKind::RadioButton,
     "&Shift cells down",
     {14, 10, 110, 10},
     gui::kGroupStart},
    {6465, ControlKind::RadioButton, "Shift &cells right", {14, 22, 110, 10}},
    {6466, ControlKind::RadioButton, "&Insert entire row(s)", {14, 34, 110, 10}},
    {6470, ControlKind::RadioButton, "Insert &entire column(s)", {14, 46, 110, 10}},
    {insdel::kCountLabel, ControlKind::Static, "Number of observations to insert:", {14, 64, 120, 8}},
    {insdel::kCountEdit, ControlKind::Edit, "", {136, 62, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {184, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {184, 24, 50, 14}},
};
constexpr DialogTemplate kInsertCellsTemplate{"TABLE_INSERTCELLS", "Insert Cell(s)", {241, 82}, "MS Shell Dlg",
                                              8, kInsertCellsControls};
const gui::DialogTemplateRegistration kInsertCellsRegistered{kInsertCellsTemplate};

// Ids and positions equal those of kInsertCellsControls and just the wording differs: the first
// radio shifts down there and up here, the second right there and left here. Keep the order of the
// two tables in step, because the same id stands for the matching method in both.
constexpr ControlTemplate kDeleteCellsControls[] = {
    {insdel::kMethodRadio, ControlKind::RadioButton, "&Shift cells up", {14, 10, 110, 10}, gui::kGroupStart},
    {6465, ControlKind::RadioButton, "Shift &cells left", {14, 22, 110, 10}},
    {6466, ControlKind::RadioButton, "&Delete entire row(s)", {14, 34, 110, 10}},
    {6470, ControlKind::RadioButton, "Delete &entire column(s)", {14, 46, 110, 10}},
    {insdel::kCountLabel, ControlKind::Static, "Number of observations to delete:", {14, 64, 120, 8}},
    {insdel::kCountEdit, ControlKind::Edit, "", {136, 62, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {184, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {184, 24, 50, 14}},
};
constexpr DialogTemplate kDeleteCellsTemplate{"TABLE_DELETECELLS", "Delete Cell(s)", {241, 82}, "MS Shell Dlg",
                                              8, kDeleteCellsControls};
const gui::DialogTemplateRegistration kDeleteCellsRegistered{kDeleteCellsTemplate};

// One edit field holds all the names, separated by spaces, which is why its limit, set at
// registration, is given as a number of its own instead of kNameCapacity.
constexpr ControlTemplate kSeriesControls[] = {
    {-1, ControlKind::Static, "To insert more than 1 series separate names with a space.", {7, 7, 200, 8}},
    {insdel::kSeriesEdit, ControlKind::Edit, "", {7, 20, 200, 12}},
    {1, ControlKind::DefaultButton, "OK", {214, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {214, 24, 50, 14}},
};
constexpr DialogTemplate kSeriesTemplate{"GROUP_INSERTSERIES", "Insert Series", {271, 40}, "MS Shell Dlg", 8,
                                         kSeriesControls};
const gui::DialogTemplateRegistration kSeriesRegistered{kSeriesTemplate};

constexpr ControlTemplate kNewSeriesControls[] = {
    {insdel::kNameEdit, ControlKind::Edit, "", {7, 7, 150, 12}},
    {insdel::kNumericRadio, ControlKind::RadioButton, "Numeric series", {14, 26, 140, 10}, gui::kGroupStart},
    {6251, ControlKind::RadioButton, "Numeric series containing dates", {14, 38, 140, 10}},
    {6252, ControlKind::RadioButton, "Alpha series", {14, 50, 140, 10}},
    {1, ControlKind::DefaultButton, "OK", {164, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {164, 24, 50, 14}},
};
constexpr DialogTemplate kNewSeriesTemplate{"TAB_GRP_NEWSER", "Series create", {221, 66}, "MS Shell Dlg", 8,
                                            kNewSeriesControls};
const gui::DialogTemplateRegistration kNewSeriesRegistered{kNewSeriesTemplate};

// Repeats kNewSeriesControls and adds "Cancel All" with an id of its own. LimitedDialog does not
// override the command handling, so that button goes through the base class as OK and Cancel do.
constexpr ControlTemplate kInvalidNameControls[] = {
    {insdel::kNameEdit, ControlKind::Edit, "", {7, 7, 150, 12}},
    {insdel::kNumericRadio, ControlKind::RadioButton, "Numeric series", {14, 26, 140, 10}, gui::kGroupStart},
    {6251, ControlKind::RadioButton, "Numeric series containing dates", {14, 38, 140, 10}},
    {6252, ControlKind::RadioButton, "Alpha series", {14, 50, 140, 10}},
    {1, ControlKind::DefaultButton, "OK", {164, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {164, 24, 50, 14}},
    {insdel::kCancelAll, ControlKind::Button, "Cancel All", {164, 41, 50, 14}},
};
constexpr DialogTemplate kInvalidNameTemplate{"TAB_GRP_INVLD_NAME", "Invalid Series Name", {221, 66},
                                              "MS Shell Dlg", 8, kInvalidNameControls};
const gui::DialogTemplateRegistration kInvalidNameRegistered{kInvalidNameTemplate};

// Insert or Delete sets the cell texts and labels for that choice from the
// selection's corners the engine passed along.
class TableInsertDeleteDialog final : public gui::RequestDialog {
 public:
  // Keeps the two corner texts as its own strings, so that choose() can build the texts again at
  // each switch without going back to the request.
  TableInsertDeleteDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        topLeft_(request.values.text(insdel::kTopLeftText)),
        bottomRight_(request.values.text(insdel::kBottomRightText)) {}

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    // The pair is exclusive: the delete button's state says which is chosen.
    if (auto* radio = qobject_cast<QAbstractButton*>(item(insdel::kDeleteRadio))) {
      // One connection covers both directions: choosing Delete checks this button and calls
      // choose(true), choosing Insert unchecks it and calls choose(false). Because it is made
      // after the base class has initialised, a toggle during that step does not reach choose().
      QObject::connect(radio, &QAbstractButton::toggled, [this](bool checked) { choose(checked); });
    }
  }
  // Both edit fields hold cell references or their counterpart and share one limit. The value
  // returned is one more than the number of characters, as in LimitedDialog.
  int32_t textCapacity(int32_t id) const override {
    return id == insdel::kCellEdit || id == insdel::kSecondEdit ? insdel::kReferenceCapacity + 1
                                                                : RequestDialog::textCapacity(id);
  }

 private:
  // Replaces both captions and both fields, so anything typed before the switch is lost. The texts
  // come from the stored corners and not from the fields, so switching to Delete and back starts
  // from the same selection again. The choice between columns and rows plays no part.
  void choose(bool deleting) {
    const InsertDeleteTexts t = insertDeleteTexts(deleting, topLeft_, bottomRight_);
    setItemText(insdel::kCellLabel, t.cellLabel);
    setItemText(insdel::kCellEdit, t.cellText);
    setItemText(insdel::kSecondLabel, t.secondLabel);
    setItemText(insdel::kSecondEdit, t.secondText);
  }

  std::string topLeft_;
  std::string bottomRight_;
};

// Serves any dialog whose one special need is a length limit on a single field; the other fields
// keep the base class's limit.
class LimitedDialog final : public gui::RequestDialog {
 public:
  LimitedDialog(const ui::DialogRequest& request, QWidget* owner, int32_t id, int32_t capacity)
      : RequestDialog(request, owner), id_(id), capacity_(capacity) {}

 protected:
  // With a limit of 4095 the field's capacity is returned as 4096, one place more than the
  // characters allowed.
  int32_t textCapacity(int32_t id) const override {
    return id == id_ ? capacity_ + 1 : RequestDialog::textCapacity(id);
  }

 private:
  int32_t id_;
  int32_t capacity_;
};

// The id and limit are captured by value, so the returned factory stays valid after this call and
// can build any number of dialogs.
gui::RequestDialogFactory limitedTo(int32_t id, int32_t capacity) {
  return [id, capacity](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<LimitedDialog>(request, owner, id, capacity);
  };
}

}  // namespace

// Naming the registration objects has no effect at run time beyond marking them as used. Calling
// this function also makes a linker take this unit out of a static library, without which the
// objects' constructors would not be in the program.
void installInsertDeleteDialogs() {
  (void)kTableRegistered;
  (void)kInsertCellsRegistered;
  (void)kDeleteCellsRegistered;
  (void)kSeriesRegistered;
  (void)kNewSeriesRegistered;
  (void)kInvalidNameRegistered;
  gui::registerRequestDialog("TAB_DenseInsDel", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<TableInsertDeleteDialog>(request, owner);
  });
  gui::registerRequestDialog("TABLE_INSERTCELLS", limitedTo(insdel::kCountEdit, insdel::kCountCapacity));
  gui::registerRequestDialog("TABLE_DELETECELLS", limitedTo(insdel::kCountEdit, insdel::kCountCapacity));
  // The limit is a literal here, while the calls around it take theirs from the insdel constants.
  gui::registerRequestDialog("GROUP_INSERTSERIES", limitedTo(insdel::kSeriesEdit, 4095));
  gui::registerRequestDialog("TAB_GRP_NEWSER", limitedTo(insdel::kNameEdit, insdel::kNameCapacity));
  gui::registerRequestDialog("TAB_GRP_INVLD_NAME", limitedTo(insdel::kNameEdit, insdel::kNameCapacity));
}

}  // namespace tamrix
