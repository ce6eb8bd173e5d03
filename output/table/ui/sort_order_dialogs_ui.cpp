/*
 * Provides the sort order dialogs for groups, with three ranked keys, and for a single series,
 * with one. The layouts are registered by namespace-level objects and the factories by
 * installSortOrderDialogs, joined by the template name. In the group dialog a change of an upper
 * key reads all the lists into a GroupSortSelection, lets followKeyChange adjust it and writes it
 * back to the lists.
 */
#include "output/table/ui/sort_order_dialogs_ui.h"

#include <QComboBox>
#include <QObject>
#include <QWidget>
#include <memory>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "output/table/sort_order_dialogs.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kGroupSortControls[] = {
    {-1, ControlKind::GroupBox, "Sort key", {7, 7, 200, 74}},
    {-1, ControlKind::Static, "Primary key", {14, 20, 60, 8}},
    {sortdlg::kPrimaryKey, ControlKind::ComboBox, "", {76, 18, 70, 80}},
    {sortdlg::kPrimaryDirection, ControlKind::ComboBox, "", {150, 18, 52, 40}},
    {-1, ControlKind::Static, "Secondary key", {14, 38, 60, 8}},
    {sortdlg::kSecondaryKey, ControlKind::ComboBox, "", {76, 36, 70, 80}},
    {sortdlg::kSecondaryDirection, ControlKind::ComboBox, "", {150, 36, 52, 40}},
    {-1, ControlKind::Static, "Tertiary key", {14, 56, 60, 8}},
    {sortdlg::kTertiaryKey, ControlKind::ComboBox, "", {76, 54, 70, 80}},
    {sortdlg::kTertiaryDirection, ControlKind::ComboBox, "", {150, 54, 52, 40}},
    {1, ControlKind::DefaultButton, "OK", {214, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {214, 24, 50, 14}},
};
constexpr DialogTemplate kGroupSortTemplate{"GROUP_SORT", "Sort Order", {271, 88}, "MS Shell Dlg", 8,
                                            kGroupSortControls};
const gui::DialogTemplateRegistration kGroupSortRegistered{kGroupSortTemplate};

// Uses the ids of the primary row of kGroupSortControls. With no lower keys to take along, the
// base class is enough for this dialog.
constexpr ControlTemplate kSeriesSortControls[] = {
    {-1, ControlKind::GroupBox, "Sort key", {7, 7, 200, 34}},
    {sortdlg::kPrimaryKey, ControlKind::ComboBox, "", {14, 20, 120, 80}},
    {sortdlg::kPrimaryDirection, ControlKind::ComboBox, "", {140, 20, 60, 40}},
    {1, ControlKind::DefaultButton, "OK", {214, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {214, 24, 50, 14}},
};
constexpr DialogTemplate kSeriesSortTemplate{"SERIES_SORT", "Sort Order", {271, 48}, "MS Shell Dlg", 8,
                                             kSeriesSortControls};
const gui::DialogTemplateRegistration kSeriesSortRegistered{kSeriesSortTemplate};

// Indexed by rank, 0 for primary to 2 for tertiary. kDirections must keep the same order, as
// keyChanged pairs the entries by position.
constexpr int32_t kKeys[3] = {sortdlg::kPrimaryKey, sortdlg::kSecondaryKey, sortdlg::kTertiaryKey};
constexpr int32_t kDirections[3] = {sortdlg::kPrimaryDirection, sortdlg::kSecondaryDirection,
                                    sortdlg::kTertiaryDirection};

// Choosing the observation order for the primary or secondary key takes
// the keys below it along, with its direction.
class GroupSortDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    // Rank 2 is left out because no key stands below the tertiary one.
    for (int32_t rank : {0, 1}) {
      if (auto* list = qobject_cast<QComboBox*>(item(kKeys[rank]))) {
        // activated is sent for the user's choices and not for setCurrentIndex, so the lists that
        // keyChanged writes do not call it again.
        QObject::connect(list, &QComboBox::activated, [this, rank](int) { keyChanged(rank); });
      }
    }
  }

 private:
  QComboBox* combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }
  // Takes the rank of the list just changed; a choice in the secondary list arrives as 1, with its
  // new index already in key[1].
  void keyChanged(int32_t rank) {
    GroupSortSelection s;
    for (int32_t r = 0; r < 3; ++r) {
      // A list that is missing leaves the selection's initial value in place, and a list with
      // nothing chosen gives -1, which setCurrentIndex accepts as no choice.
      if (QComboBox* k = combo(kKeys[r])) s.key[r] = k->currentIndex();
      if (QComboBox* d = combo(kDirections[r])) s.direction[r] = d->currentIndex();
    }
    followKeyChange(s, rank);
    for (int32_t r = 0; r < 3; ++r) {
      if (QComboBox* k = combo(kKeys[r])) k->setCurrentIndex(s.key[r]);
      if (QComboBox* d = combo(kDirections[r])) d->setCurrentIndex(s.direction[r]);
    }
  }
};

}  // namespace

void installSortOrderDialogs() {
  (void)kGroupSortRegistered;
  (void)kSeriesSortRegistered;
  gui::registerRequestDialog("GROUP_SORT", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<GroupSortDialog>(request, owner);
  });
  gui::registerRequestDialog("SERIES_SORT", [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<gui::RequestDialog>(request, owner);
  });
}

}  // namespace tamrix
