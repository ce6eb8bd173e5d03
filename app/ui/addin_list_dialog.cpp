/*
 * Lets the user pick one registered add-in from a list and returns its program path.
 * chooseAddinProgram() gathers the entries that serve the given type, runs the dialog over them
 * and reads the answer from a local that the dialog fills through a pointer. The dialog borrows
 * its entries from the registry, so those must stay in place while it is open.
 */
#include "app/ui/addin_list_dialog.h"

#include <QListWidget>
#include <memory>
#include <vector>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/prog_registry.h"
#include "app/addins/addin_registry.h"
#include "app/ui/main_frame.h"
#include "gui/menus/addin_menu.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;

constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "Add-ins:", {7, 7, 200, 9}},
    {kAddinList, ControlKind::ListBox, "", {7, 18, 250, 120}},
    {1, ControlKind::DefaultButton, "OK", {264, 18, 50, 14}},
    {2, ControlKind::Button, "Cancel", {264, 36, 50, 14}},
};
constexpr gui::DialogTemplate kTemplate{"PROGLISTDIR", "Add-ins", {321, 145}, "MS Shell Dlg", 8, kControls};
const gui::DialogTemplateRegistration kAddinListDialogRegistered{kTemplate};

class AddinListDialog final : public gui::DialogWindow {
 public:
  // The chosen pointer is written during the data exchange, so its target must outlive the dialog.
  AddinListDialog(std::vector<const AddinEntry*> entries, std::optional<std::string>* chosen)
      : gui::DialogWindow(kTemplate.name, nullptr), entries_(std::move(entries)), chosen_(chosen) {}

 protected:
  void onInitialise() override {
    auto* list = qobject_cast<QListWidget*>(item(kAddinList));
    if (list == nullptr) return;
    // Items are added in the order of entries_, because exchangeData() uses the row number as an
    // index into it.
    for (const AddinEntry* e : entries_) list->addItem(ui::qt::toQString(menuTextWithoutMnemonics(e->menuText)));
    QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { onCommand(1); });
  }

  bool exchangeData(bool save) override {
    if (!save) return true;
    const auto* list = qobject_cast<QListWidget*>(item(kAddinList));
    const int row = list != nullptr ? list->currentRow() : -1;
    // Without a selected row the target is left alone and stays empty.
    if (row >= 0 && row < static_cast<int>(entries_.size())) *chosen_ = entries_[static_cast<size_t>(row)]->programPath;
    return true;
  }

 private:
  std::vector<const AddinEntry*> entries_;
  std::optional<std::string>* chosen_;
};

}  // namespace

std::optional<std::string> chooseAddinProgram(bool objectMode, int32_t typeCode) {
  std::vector<const AddinEntry*> entries;
  const ProgRegistry& registry = progRegistry();
  // In object mode a type code of 0 stops the loop before its first round, so the dialog opens
  // with an empty list.
  for (int32_t i = 0; i < registry.entryCount() && (!objectMode || typeCode != 0); ++i) {
    const AddinEntry* e = registry.entry(i);
    if (e != nullptr && gui::addinServes(*e, typeCode)) entries.push_back(e);
  }
  std::optional<std::string> chosen;
  // Callers get the same empty result for a cancel and for an OK with nothing selected.
  if (gui::runModalDialog(std::make_unique<AddinListDialog>(std::move(entries), &chosen)) != 1) return std::nullopt;
  return chosen;
}

}  // namespace tamrix
