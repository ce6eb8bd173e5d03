/*
 * Fills two combo boxes from a group and writes the user's choice straight into the member's
 * record. onInitialise() lists the members and starts at the first; memberChosen() moves
 * memberIndex_ and has fillTransforms() rebuild the second box; transformChosen() stores the code
 * and calls touch() on the group. The filling_ flag keeps both handlers quiet while the code
 * itself changes a box. The dialog keeps a bare pointer to the group, which must outlive it.
 */
#include "sets/lists/ui/group_transform_dialog.h"

#include <QComboBox>
#include <QString>
#include <algorithm>
#include <memory>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/layout/bar_choosers.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/text/text_helpers.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

using gui::ControlKind;

constexpr gui::ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "Series:", {7, 9, 40, 8}},
    {grouptransform::kMemberList, ControlKind::ComboBox, "", {50, 7, 110, 120}},
    {-1, ControlKind::Static, "Transformation:", {7, 28, 55, 8}},
    {grouptransform::kTransformList, ControlKind::ComboBox, "", {65, 26, 95, 120}},
    {grouptransform::kClose, ControlKind::DefaultButton, "Close", {167, 7, 50, 14}},
};
// The name here has to equal the one the constructor hands to DialogWindow.
constexpr gui::DialogTemplate kTemplate{"GROUP_TRANSFORM", "Series Spec", {224, 46}, "MS Shell Dlg", 8, kControls};
const gui::DialogTemplateRegistration kRegistered{kTemplate};

QString latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }

}  // namespace

GroupTransformDialog::GroupTransformDialog(QWidget* owner, series_list& group)
    : DialogWindow("GROUP_TRANSFORM", owner), group_(&group) {
  members_ = qobject_cast<QComboBox*>(item(grouptransform::kMemberList));
  transforms_ = qobject_cast<QComboBox*>(item(grouptransform::kTransformList));
  const Page* page = currentPage();
  // Without a page, on a panel page, or at a frequency that offers none, the year transformations
  // are left out.
  yearHidden_ = page == nullptr || page->isPanel() || !gui::yearTransformsOffered(page->range().frequency(), false);
  if (members_ != nullptr)
    QObject::connect(members_, &QComboBox::currentIndexChanged, this, [this](int index) { memberChosen(index); });
  if (transforms_ != nullptr)
    QObject::connect(transforms_, &QComboBox::currentIndexChanged, this,
                     [this](int index) { transformChosen(index); });
}

bool GroupTransformDialog::memberTransformable(int32_t i) const {
  const nobject* member = group_->memberAt(i);
  return member != nullptr && member->typeCode() != typecode::kAlpha;
}

void GroupTransformDialog::onInitialise() {
  if (members_ == nullptr || transforms_ == nullptr) return;
  // Qt selects the first item added to an empty combo box and emits currentIndexChanged, so
  // without the flag memberChosen() would run in the middle of the fill.
  filling_ = true;
  for (int32_t i = 0; i < group_->count(); ++i)
    members_->addItem(latin1(asciiLowerCopy(group_->memberText(i).view())));
  members_->setCurrentIndex(group_->count() > 0 ? 0 : -1);
  filling_ = false;
  memberIndex_ = 0;
  fillTransforms();
}

void GroupTransformDialog::fillTransforms() {
  filling_ = true;
  transforms_->clear();
  if (memberIndex_ < group_->count()) {
    const std::vector<gui::TransformEntry> entries =
        gui::dialogTransformEntries(yearHidden_, memberTransformable(memberIndex_));
    const int32_t code = group_->memberDisplayCode(memberIndex_);
    // A stored code that is not among the entries shows the first entry; the record keeps its
    // code, since transformChosen() returns while filling_ is set.
    int32_t selected = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
      transforms_->addItem(latin1(entries[k].text));
      if (entries[k].code == code) selected = static_cast<int32_t>(k);
    }
    transforms_->setCurrentIndex(selected);
  }
  filling_ = false;
}

void GroupTransformDialog::memberChosen(int index) {
  if (filling_ || index < 0) return;
  memberIndex_ = index;
  fillTransforms();
}

void GroupTransformDialog::transformChosen(int index) {
  if (filling_ || index < 0 || memberIndex_ >= group_->count()) return;
  // The index is a row of the box, not a code. yearHidden_ must be the value the box was filled
  // with, or the row would map to another code.
  const int32_t code = gui::dialogTransformCodeOfIndex(index, yearHidden_);
  group_->setMemberDisplayCode(memberIndex_, static_cast<uint8_t>(code));
  group_->touch();
}

void runGroupTransformDialog(series_list& group, QWidget* owner) {
  (void)gui::runModalDialog(std::make_unique<GroupTransformDialog>(owner, group));
}

}  // namespace tamrix
