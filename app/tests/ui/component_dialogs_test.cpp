// The registration dialogs offscreen: the "Register Components" dialog's
// component list shows as two columns, "Name" and "Registered", a row for
// each line of the list, and each dialog shows the texts the engine writes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/component_registration.h"
#include "app/shell/database_extensions.h"
#include "app/ui/component_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/modal_dialog.h"

namespace tamrix {
namespace {

TEST(ComponentDialogs, TheComponentListShowsANameAndARegisteredColumn) {
  installComponentDialogs();
  ui::DialogRequest request;
  request.templateName = "REG_COMPONENTS";
  request.values.setText(regcomponents::kComponentList, "Tamrix COM\tRegistered\nDatabase Extension Interface\tNot registered\n"
                              "Example Data\t.NET Framework 3.5 required");
  static std::vector<std::pair<std::string, std::string>> shown;
  static std::string headers;
  shown.clear();
  QTimer::singleShot(100, [] {
    auto* dialog = dynamic_cast<gui::ModalWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* table = dialog->findChild<QTreeWidget*>("componentTable");
    ASSERT_NE(table, nullptr);
    headers = table->headerItem()->text(0).toStdString() + "|" + table->headerItem()->text(1).toStdString();
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
      shown.emplace_back(table->topLevelItem(i)->text(0).toStdString(), table->topLevelItem(i)->text(1).toStdString());
    }
    static_cast<QPushButton*>(dialog->item(2))->click();
  });
  (void)gui::runRequestDialog(request, nullptr);
  EXPECT_EQ(headers, "Name|Registered");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Tamrix COM", "Registered"},
      {"Database Extension Interface", "Not registered"},
      {"Example Data", ".NET Framework 3.5 required"}};
  EXPECT_EQ(shown, expected);
}

// The texts the engine writes into a dialog's static controls show there.
TEST(ComponentDialogs, EachDialogShowsTheTextsWrittenForItsControls) {
  installComponentDialogs();
  struct Case {
    const char* dialog;
    std::vector<std::pair<int32_t, std::string>> texts;
  };
  const Case cases[] = {
      {"REG_COMPONENTS",
       {{regcomponents::kIntroText, "Two components are missing."},
        {regcomponents::kQuestionText, "Register them now?"}}},
      {"NEW_TDX", {{newtdx::kQuestionText, "A new database extension was detected: Vantor"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    ui::DialogRequest request;
    request.templateName = c.dialog;
    for (const auto& [id, text] : c.texts) request.values.setText(id, text);
    static std::vector<std::pair<int32_t, std::string>> shown;
    static const Case* current = nullptr;
    shown.clear();
    current = &c;
    QTimer::singleShot(100, [] {
      auto* dialog = dynamic_cast<gui::ModalWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      for (const auto& [id, text] : current->texts) shown.emplace_back(id, dialog->itemText(id));
      dialog->close();
    });
    (void)gui::runRequestDialog(request, nullptr);
    EXPECT_EQ(shown, c.texts);
  }
}

}  // namespace
}  // namespace tamrix
