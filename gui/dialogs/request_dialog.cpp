/*
 * Keeps a table from template name to dialog factory and runs the dialog a request names, handing
 * back the pressed button and the control values. A factory has to be registered before
 * runRequestDialog looks its name up. The dialog works on its own copy of the request's values,
 * which exchangeData loads into the controls or overwrites from them. That copy reaches the caller
 * through the finished signal, and a Cancel puts the request's values back.
 */
#include "gui/dialogs/request_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <string>

#include "gui/dialogs/modal_run.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {
namespace {

// The transparent std::less<> lets a lookup take a string_view without building a std::string, and
// the map is created on the first call.
std::map<std::string, RequestDialogFactory, std::less<>>& factories() {
  static std::map<std::string, RequestDialogFactory, std::less<>> registered;
  return registered;
}

}  // namespace

RequestDialog::RequestDialog(const ui::DialogRequest& request, QWidget* owner, bool radiosAsFlags)
    : DialogWindow(request.templateName, owner), values_(request.values), radiosAsFlags_(radiosAsFlags) {
  if (!request.caption.empty()) setWindowTitle(ui::qt::toQString(request.caption));
}

bool RequestDialog::exchangeData(bool save) {
  // Walk a copy: saving writes into the record.
  const ui::DialogValues given = values_;
  // Texts go before numbers because an id may be in both: a combo needs its rows before the second
  // loop can select one. An id without a control is skipped and keeps its value.
  for (const auto& [id, text] : given.texts()) {
    QWidget* control = item(id);
    if (control == nullptr) continue;
    if (auto* list = qobject_cast<QListWidget*>(control)) {
      if (!save) {
        list->clear();
        // Splitting an empty string would give one blank row, so empty text leaves the list empty;
        // "a\nb" gives two rows.
        if (!text.empty()) list->addItems(ui::qt::toQString(text).split('\n'));
      }
      continue;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      if (!save) {
        combo->clear();
        if (!text.empty()) combo->addItems(ui::qt::toQString(text).split('\n'));
      }
      continue;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
      if (!save) label->setText(ui::qt::toQString(text));
      continue;
    }
    if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
      if (save) {
        // A plain text edit has no length limit of its own, so the cut is made here: a capacity of
        // 4096 keeps 4095. The max stops a capacity of 0 from turning into a huge size_t.
        values_.setText(id, ui::qt::fromQString(lines->toPlainText()).substr(0, static_cast<size_t>(std::max(0, textCapacity(id) - 1))));
      } else {
        lines->setPlainText(ui::qt::toQString(text));
      }
      continue;
    }
    std::string buffer = text;
    controls().exchangeLimitedText(save, id, buffer, textCapacity(id));
    if (save) values_.setText(id, buffer);
  }
  for (const auto& [id, number] : given.numbers()) {
    QWidget* control = item(id);
    if (control == nullptr) continue;
    // Starts from the recorded number because the helpers leave it alone when they find no fitting
    // control; saving then writes the old number back.
    int32_t value = number;
    if (qobject_cast<QComboBox*>(control) != nullptr || qobject_cast<QListWidget*>(control) != nullptr) {
      // Radio buttons are tested before the check case, which would accept them too. With the
      // second of three checked, a group starting at id 10 saves 1 under 10; as flags, ids 10, 11
      // and 12 save 0, 1 and 0.
      controls().exchangeListIndex(save, id, value);
    } else if (qobject_cast<QRadioButton*>(control) != nullptr && !radiosAsFlags_) {
      controls().exchangeRadio(save, id, value);
    } else {
      controls().exchangeCheck(save, id, value);
    }
    if (save) values_.setNumber(id, value);
  }
  return true;
}

void RequestDialog::endWithValues(int32_t id) {
  if (exchangeData(true)) endDialog(id);
}

void registerRequestDialog(std::string_view templateName, RequestDialogFactory factory) {
  factories().insert_or_assign(std::string(templateName), std::move(factory));
}

bool hasRequestDialog(std::string_view templateName) { return factories().contains(templateName); }

ui::DialogAnswer runRequestDialog(const ui::DialogRequest& request, QWidget* owner) {
  auto found = factories().find(request.templateName);
  if (found == factories().end()) {
    // A dialog the engine asks for that no area provides is a fault of the
    // program, not a choice of the user.
    threadErrorSetWithTexts(errorcode::kInternal, vstring(request.templateName.c_str()), vstring());
    return ui::DialogAnswer{ui::kAnswerCancel, request.values};
  }
  std::unique_ptr<RequestDialog> dialog = found->second(request, owner);
  // Ownership moves into runModalDialog below, so the signal handler needs this plain pointer.
  RequestDialog* shown = dialog.get();
  ui::DialogAnswer answer{ui::kAnswerCancel, request.values};
  // The dialog is deleted when it ends; its values are taken just before.
  QObject::connect(shown, &QDialog::finished, [&answer, shown](int) { answer.values = shown->values(); });
  answer.button = gui::runModalDialog(std::move(dialog), true);
  // The finished handler copies the values whatever the result, so a cancelled dialog's changes
  // are dropped here.
  if (answer.button == ui::kAnswerCancel) answer.values = request.values;
  return answer;
}

}  // namespace tamrix::gui
