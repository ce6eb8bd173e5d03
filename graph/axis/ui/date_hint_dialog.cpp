/*
 * Shows one drop-down list per date hint field and keeps the choices packed in a single 64-bit
 * word owned by the caller. A static initialiser registers the layout under a name, and the
 * constructor asks for the dialog by that same name. Initialising fills each list from the hint
 * tables and selects the entry the word holds; from then on a new selection rewrites its field in
 * the word at once, without waiting for OK.
 */
#include "graph/axis/ui/date_hint_dialog.h"

#include <QComboBox>

#include "graph/axis/date_label_word.h"
#include "gui/dialogs/dialog_template.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
constexpr int32_t kList = datehintctl::kFirstList;

// A list's control id is kList plus its field number, and its caption's id is 100 higher: field 6
// has list kList + 6 and caption kList + 106. Rows follow the screen, not the field order, so
// moving one is harmless but renumbering it ties the list to another field.
constexpr ControlTemplate kDateHintControls[] = {
    {kList + 6 + 100, ControlKind::Static, "&Year*", {7, 9, 70, 8}},
    {kList + 6, ControlKind::ComboBox, "", {80, 7, 90, 120}},
    {799, ControlKind::Static, "*Keep at Auto for best automatic labeling", {176, 9, 150, 8}},
    {kList + 0 + 100, ControlKind::Static, "&Quarter", {7, 27, 70, 8}},
    {kList + 0, ControlKind::ComboBox, "", {80, 25, 90, 120}},
    {kList + 1 + 100, ControlKind::Static, "Q&uarter Year", {176, 27, 70, 8}},
    {kList + 1, ControlKind::ComboBox, "", {249, 25, 90, 120}},
    {kList + 2 + 100, ControlKind::Static, "&Month", {7, 45, 70, 8}},
    {kList + 2, ControlKind::ComboBox, "", {80, 43, 90, 120}},
    {kList + 3 + 100, ControlKind::Static, "M&onth Year", {176, 45, 70, 8}},
    {kList + 3, ControlKind::ComboBox, "", {249, 43, 90, 120}},
    {kList + 4 + 100, ControlKind::Static, "D&ay Month", {7, 63, 70, 8}},
    {kList + 4, ControlKind::ComboBox, "", {80, 61, 90, 120}},
    {kList + 5 + 100, ControlKind::Static, "Da&y Month Year", {176, 63, 70, 8}},
    {kList + 5, ControlKind::ComboBox, "", {249, 61, 90, 120}},
    {kList + 9 + 100, ControlKind::Static, "&Day", {7, 81, 70, 8}},
    {kList + 9, ControlKind::ComboBox, "", {80, 79, 90, 120}},
    {kList + 7 + 100, ControlKind::Static, "&Hour", {7, 99, 70, 8}},
    {kList + 7, ControlKind::ComboBox, "", {80, 97, 90, 120}},
    {kList + 8 + 100, ControlKind::Static, "M&inute", {176, 99, 70, 8}},
    {kList + 8, ControlKind::ComboBox, "", {249, 97, 90, 120}},
    {798,
     ControlKind::Static,
     "Automatic labeling will choose one or more of the selected formats to label dated axes.",
     {7, 119, 332, 8}},
    {1, ControlKind::DefaultButton, "OK", {235, 135, 50, 14}},
    {2, ControlKind::Button, "Cancel", {289, 135, 50, 14}},
};
constexpr DialogTemplate kDateHintTemplate{
    "GRDATEHINT2", "Date Formats for Auto Label", {346, 156}, "MS Shell Dlg", 8, kDateHintControls};

// The constant exists for its initialiser, which registers the template during static
// initialisation, before a dialog is constructed in normal running.
const bool kDateHintRegistered = [] {
  gui::registerDialogTemplate(kDateHintTemplate);
  return true;
}();

}  // namespace

// The word is held by pointer, not copied, so it must outlive the dialog. With null the lists show
// their first entries and selections are dropped.
DateHintDialog::DateHintDialog(QWidget* owner, uint64_t* word) : DialogWindow("GRDATEHINT2", owner), word_(word) {}

void DateHintDialog::onInitialise() {
  DialogWindow::onInitialise();
  const bool dayFirst = globalSettings().dayFirstDates != 0;
  for (int32_t f = 0; f < kHintFieldCount; ++f) {
    auto* combo = qobject_cast<QComboBox*>(item(kList + f));
    // A missing control skips its own field; the others still work.
    if (combo == nullptr) continue;
    const auto field = static_cast<DateHintField>(f);
    combo->clear();
    for (int32_t i = 0; i < dateHintEntryCount(field); ++i) {
      const std::string_view entry = dateHintEntry(field, i);
      // The length is passed because a string_view need not end in a null character.
      combo->addItem(QString::fromLatin1(entry.data(), static_cast<int>(entry.size())));
    }
    combo->setCurrentIndex(word_ != nullptr ? dateHintIndex(*word_, field, dayFirst) : 0);
    // Connected after filling and selecting, so that those steps do not write to the word. The
    // field is captured by value since the loop variable is gone when the signal arrives.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, field](int index) {
      // Qt reports index -1 when a list has no selection; the word then keeps its value.
      if (index >= 0 && word_ != nullptr) *word_ = withDateHintIndex(*word_, field, index);
    });
  }
}

}  // namespace tamrix
