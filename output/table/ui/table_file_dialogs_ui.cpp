/*
 * Provides the table file save dialog and the cell comment dialog, and installs the functions that
 * run them. The save dialog works on a record: exchange(true) brings the controls' contents into
 * it, the code changes the record, and exchange(false) shows the result. Changing the type,
 * browsing and pressing OK all start by saving the controls, so typed text is not lost. The type
 * decides the path's extension and whether the image size shows.
 */
#include "output/table/ui/table_file_dialogs_ui.h"

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "output/table/table.h"
#include "output/table/table_save.h"
#include "platform/ui/file_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;

constexpr ControlTemplate kTableSaveControls[] = {
    {-1, ControlKind::Static, "File name/path", {7, 7, 120, 8}},
    {tabfilesave::kPath, ControlKind::Edit, "", {7, 18, 210, 12}},
    {tabfilesave::kBrowse, ControlKind::Button, "Browse", {222, 17, 50, 14}},
    {-1, ControlKind::Static, "File Type:", {7, 38, 60, 8}},
    {tabfilesave::kType, ControlKind::ComboBox, "", {70, 36, 147, 60}},
    {-1, ControlKind::Static, "Options", {7, 56, 60, 8}},
    {tabfilesave::kRange, ControlKind::ComboBox, "", {70, 54, 147, 40}},
    {tabfilesave::kImageLabel, ControlKind::Static, "Image size:", {7, 74, 60, 8}},
    {tabfilesave::kImageSize, ControlKind::Edit, "", {70, 72, 30, 12}},
    {tabfilesave::kImagePercent, ControlKind::Static, "%", {103, 74, 10, 8}},
    {-1, ControlKind::Static, "Number format:", {7, 92, 60, 8}},
    {tabfilesave::kNumbers, ControlKind::ComboBox, "", {70, 90, 147, 40}},
    {-1, ControlKind::Static, "Text representing NA:", {7, 110, 80, 8}},
    {tabfilesave::kNaText, ControlKind::Edit, "", {90, 108, 80, 12}},
    {-1, ControlKind::Static, "(blank is ok)", {175, 110, 50, 8}},
    {1, ControlKind::DefaultButton, "OK", {80, 130, 50, 14}},
    {2, ControlKind::Button, "Cancel", {140, 130, 50, 14}},
};
constexpr gui::DialogTemplate kTableSaveTemplate{
    tabfilesave::kTemplate, "Table File Save", {280, 152}, "MS Shell Dlg", 8, kTableSaveControls};
const gui::DialogTemplateRegistration kTableSaveRegistered{kTableSaveTemplate};

constexpr ControlTemplate kCellCommentControls[] = {
    {cellcomment::kText, ControlKind::MultiLineEdit, "", {7, 7, 200, 60}},
    {1, ControlKind::DefaultButton, "&OK", {214, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {214, 24, 50, 14}},
};
constexpr gui::DialogTemplate kCellCommentTemplate{
    cellcomment::kTemplate, "Insert Cell Comment", {271, 74}, "MS Shell Dlg", 8, kCellCommentControls};
const gui::DialogTemplateRegistration kCellCommentRegistered{kCellCommentTemplate};

class TabFileOptDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The type list is connected after the base class has initialised, so the first state of the
  // image size controls is set by the direct call at the end.
  void onInitialise() override {
    RequestDialog::onInitialise();
    if (auto* combo = qobject_cast<QComboBox*>(item(tabfilesave::kType))) {
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) { typeChanged(index); });
    }
    syncControls();
  }
  int32_t textCapacity(int32_t id) const override {
    // Room for three characters, such as "100", plus the one extra place that the other capacities
    // add as well.
    if (id == tabfilesave::kImageSize) return 4;
    if (id == tabfilesave::kNaText) return tabfilesave::kNaTextCapacity + 1;
    return RequestDialog::textCapacity(id);
  }
  void onCommand(int32_t id) override {
    if (id == tabfilesave::kBrowse) {
      browse();
      return;
    }
    if (id == 1) {
      // Both checks below read the record, so the typed texts have to be brought into it first.
      exchange(true);
      // Either error is shown at once and the dialog stays open with what
      // was typed.
      double scale = 1;
      // The path is not looked at when the image size has already failed, so one error is shown at
      // a time. The scale is needed just for the call; its value is not used here.
      if (!readImageSize(record().text(tabfilesave::kImageSize), scale) ||
          !pathNamesAFile(record().text(tabfilesave::kPath))) {
        // An error set by the check itself takes precedence, and the missing file name is reported
        // when none is pending.
        if (!threadErrorPending()) threadErrorSet(errorcode::kFileNameNotSpecified);
        showThreadError();
        return;
      }
    }
    RequestDialog::onCommand(id);
  }

 private:
  int32_t type() { return tableTypeOfListIndex(record().number(tabfilesave::kType)); }

  // The image size shows for RTF and HTML only.
  void syncControls() {
    const bool image = typeHasImageSize(type());
    for (const int32_t id : {tabfilesave::kImageSize, tabfilesave::kImageLabel, tabfilesave::kImagePercent})
      showItem(id, image);
  }

  // Leaves at once for an index of -1, which Qt sends when a list is emptied, and for the type
  // already in the record.
  void typeChanged(int32_t index) {
    // Loading the controls refills the list, which signals again.
    if (exchanging_ || index < 0 || index == record().number(tabfilesave::kType)) return;
    exchange(true);
    record().setNumber(tabfilesave::kType, index);
    const int32_t code = tableTypeOfListIndex(index);
    record().setText(tabfilesave::kPath,
                     pathWithTableTypeExtension(record().text(tabfilesave::kPath), code, false));
    // OK checks the size even while its field is hidden, so it is put back to "100" and an
    // unusable entry cannot block a type that does not show it.
    if (!typeHasImageSize(code)) record().setText(tabfilesave::kImageSize, "100");
    exchange(false);
    syncControls();
  }

  // Every transfer between controls and record in this class goes through here, so that
  // typeChanged ignores the signals a transfer causes.
  void exchange(bool save) {
    exchanging_ = true;
    (void)exchangeData(save);
    exchanging_ = false;
  }

  // An empty answer leaves the controls as they were. Otherwise the chosen type is taken over
  // before the path, as the extension depends on it.
  void browse() {
    exchange(true);
    ui::FileDialogRequest request;
    request.kind = kTableFiles;
    request.open = false;
    request.initialName = record().text(tabfilesave::kPath);
    // The file dialog counts its types from 1 and the list from 0: list index 2 is asked for as 3,
    // and an answer of 3 becomes 2 again.
    request.initialIndex = record().number(tabfilesave::kType) + 1;
    const ui::FileDialogAnswer answer = ui::runFileDialog(request, nullptr);
    if (answer.path.empty()) return;
    std::string path = answer.path;
    const int32_t chosen = answer.chosenIndex - 1;
    // An answer outside the four types, such as 0 giving -1, keeps the current type and takes the
    // path as it was returned.
    if (chosen >= 0 && chosen < 4) {
      record().setNumber(tabfilesave::kType, chosen);
      path = pathWithTableTypeExtension(path, tableTypeOfListIndex(chosen), true);
      if (!typeHasImageSize(tableTypeOfListIndex(chosen))) record().setText(tabfilesave::kImageSize, "100");
    }
    // The chosen name keeps its case: file systems tell cases apart.
    record().setText(tabfilesave::kPath, path);
    exchange(false);
    syncControls();
  }

  bool exchanging_ = false;
};

// Differs from the base class just in the length limit of the comment text.
class CommentDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    return id == cellcomment::kText ? cellcomment::kCapacity + 1 : RequestDialog::textCapacity(id);
  }
};

}  // namespace

// Besides the two factories it hands the functions that run the dialogs to their install
// functions, whose results are deliberately dropped.
void installTableFileDialogs() {
  (void)kTableSaveRegistered;
  (void)kCellCommentRegistered;
  gui::registerRequestDialog(tabfilesave::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<TabFileOptDialog>(request, owner);
  });
  gui::registerRequestDialog(cellcomment::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<CommentDialog>(request, owner);
  });
  (void)installTableSaveDialog(runTableSaveOptionsDialog);
  (void)installCellCommentDialog(runCellCommentDialog);
}

}  // namespace tamrix
