/*
 * Asks for a file name and a type and keeps the two in step: choosing a type rewrites the
 * extension of the name, and browsing can set both at once. The handlers take the controls into
 * the request's record first, change it there, and show it again while the dialog stays open.
 * Until OK the record holds the type as a combo index from 0; OK turns it back into 1 to 3.
 * installTextFileSaveDialog has to run before the dialog can be requested by its template name.
 */
#include "output/text/ui/text_file_save_dialog.h"

#include <QComboBox>
#include <algorithm>
#include <memory>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/file_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;

// Indexed by the type less one, so the order must match the combo's items added in onInitialise.
inline constexpr const char* kExtensions[] = {".txt", ".rtf", ".htm"};

constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "File &name:", {7, 9, 40, 8}},
    {textfilesave::kName, ControlKind::Edit, "", {50, 7, 160, 12}},
    {textfilesave::kBrowse, ControlKind::Button, "&Browse", {215, 6, 50, 14}},
    {-1, ControlKind::Static, "File &type:", {7, 28, 40, 8}},
    {textfilesave::kType, ControlKind::ComboBox, "", {50, 26, 160, 60}},
    {1, ControlKind::DefaultButton, "OK", {80, 50, 50, 14}},
    {2, ControlKind::Button, "Cancel", {140, 50, 50, 14}},
};
constexpr gui::DialogTemplate kTemplateRecord{
    textfilesave::kTemplate, "Text File Save", {272, 72}, "MS Shell Dlg", 8, kControls};
const gui::DialogTemplateRegistration kTextFileSaveRegistered{kTemplateRecord};

// Gives the index after the last slash, at most name.size(), so a substr from it cannot throw:
// "/docs/" gives 6 and an empty rest.
size_t fileNameStart(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

class TextFileSaveDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  void onInitialise() override {
    auto* combo = qobject_cast<QComboBox*>(item(textfilesave::kType));
    if (combo != nullptr) {
      combo->addItems({QStringLiteral("Text file (*.txt)"), QStringLiteral("Rich Text Format (*.rtf)"),
                       QStringLiteral("Web page (*.htm)")});
      // Connected after the items are added, since the first item added to an empty combo already
      // changes its index and would run typeChanged.
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) { typeChanged(index + 1); });
    }
    // The combo's index is the type less one.
    record().setNumber(textfilesave::kType, std::clamp(record().number(textfilesave::kType, 1), 1, 3) - 1);
    record().setText(textfilesave::kName, record().text(textfilesave::kName));
  }

  void onCommand(int32_t id) override {
    if (id == textfilesave::kBrowse) {
      browse();
      return;
    }
    if (id == 1) {
      (void)exchangeData(true);
      const std::string name = record().text(textfilesave::kName);
      if (name.substr(fileNameStart(name)).empty()) {
        threadErrorSet(errorcode::kFileNameNotSpecified);
        showThreadError();
        return;
      }
      // The combo's index becomes a type again for the caller: index 2 is returned as 3.
      record().setNumber(textfilesave::kType, record().number(textfilesave::kType) + 1);
      endDialog(1);
      return;
    }
    RequestDialog::onCommand(id);
  }

 private:
  void typeChanged(int32_t type) {
    // Showing the record's own type is no change.
    if (type < 1 || type == record().number(textfilesave::kType) + 1) return;
    (void)exchangeData(true);
    const std::string name = record().text(textfilesave::kName);
    if (!name.substr(fileNameStart(name)).empty())
      record().setText(textfilesave::kName, withTypeExtension(name, type, false));
    // Stored before the controls are shown again: if that signals an index change, typeChanged
    // finds the record's own type and returns.
    record().setNumber(textfilesave::kType, type - 1);
    (void)exchangeData(false);
  }

  void browse() {
    (void)exchangeData(true);
    const int32_t type = record().number(textfilesave::kType) + 1;
    ui::FileDialogRequest request;
    request.kind = kTableFiles;
    request.open = false;
    request.initialName = record().text(textfilesave::kName);
    request.initialIndex = type >= 1 && type <= 3 ? type : 0;
    const ui::FileDialogAnswer answer = ui::runFileDialog(request, nullptr);
    if (answer.path.empty()) return;
    std::string name = answer.path;
    const int32_t chosen = answer.filterCode;
    if (chosen >= 1 && chosen <= 3) {
      record().setNumber(textfilesave::kType, chosen - 1);
      // A name from the save dialog gets the extension even if it had none, whereas typeChanged
      // leaves such a name alone.
      name = withTypeExtension(name, chosen, true);
    }
    record().setText(textfilesave::kName, name);
    (void)exchangeData(false);
  }
};

}  // namespace

std::string withTypeExtension(std::string_view name, int32_t type, bool addWhenMissing) {
  std::string out(name);
  if (type < 1 || type > 3) return out;
  const size_t start = fileNameStart(name);
  if (start >= name.size()) return out;
  // A dot counts only inside the file name: in "/v1.2/notes" it is at 3, before the start at 6, so
  // there is no extension to replace. Of several dots the last one counts: "a.b.txt" as type 3
  // becomes "a.b.htm".
  const size_t dot = name.find_last_of('.');
  const bool hasExtension = dot != std::string_view::npos && dot >= start;
  if (hasExtension) return out.substr(0, dot) + kExtensions[type - 1];
  return addWhenMissing ? out + kExtensions[type - 1] : out;
}

void installTextFileSaveDialog() {
  (void)kTextFileSaveRegistered;
  gui::registerRequestDialog(textfilesave::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<TextFileSaveDialog>(request, owner);
  });
}

}  // namespace tamrix
