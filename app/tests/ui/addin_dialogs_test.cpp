// The add-in dialogs offscreen, answered by script: the list of add-ins
// over a registry in a scratch folder, the entry editor and the "More..."
// chooser.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/addins/addin_registry.h"
#include "app/ui/addin_dialogs.h"
#include "app/ui/addin_list_dialog.h"
#include "app/ui/main_frame.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace al = addinlist;

// Both flags are set, so an entry counts as a menu item and as a command unless a test changes
// them.
AddinEntry entryOf(const char* program, const char* proc, int32_t type, const char* menu, const char* description) {
  AddinEntry e;
  e.programPath = program;
  e.procName = proc;
  e.objectType = type;
  e.menuText = menu;
  e.description = description;
  e.flags = kAddinMenuEntry | kAddinCommand;
  return e;
}

// Gives each test a registry of three entries, already saved to a file in its own folder. The
// dialogs take no registry argument and find it through installAddinRegistry, so it must be
// installed before one runs. The fixture keeps ownership; only the raw pointer is handed over.
class AddinDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    installAddinDialogs();
    // The folder is named after the running test, so no two tests of this fixture share a registry
    // file.
    root_ = testing::freshTestPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    // The settings are global to the process; a copy is kept because the help test changes the
    // help folder.
    saved_ = globalSettings();
    registry_ = std::make_unique<AddinRegistry>((root_ / "ProgReg.ini").string(), (root_ / "Tamrix Addins").string());
    installAddinRegistry(registry_.get());
    // The blanks around the description and the mnemonic in the menu text are deliberate: the
    // manager must show the first trimmed, the chooser the second without its ampersand.
    ASSERT_TRUE(registry_->addEntry(entryOf("a.prg", "AONE", 0, "&Alpha", "  The first  ")));
    ASSERT_TRUE(registry_->addEntry(entryOf("b.prg", "BTWO", 44, "Beta", "")));
    ASSERT_TRUE(registry_->addEntry(entryOf("c.prg", "CTHREE", 38, "Gamma", "Third")));
    // Without this save there would be no file holding the three entries for Cancel to reload.
    ASSERT_TRUE(registry_->save());
  }
  void TearDown() override {
    // Uninstalled first, because registry_ is destroyed after TearDown and the installed pointer
    // would then dangle.
    installAddinRegistry(nullptr);
    globalSettings() = saved_;
    threadErrorClear();
  }

  // The procs of the registry, in order.
  std::vector<std::string> procs() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < registry_->entryCount(); ++i) out.push_back(registry_->entry(i)->procName);
    return out;
  }
  // The cast result is dereferenced unchecked, so this may be used only on the manager's window,
  // where the item is a QTreeWidget.
  static QTreeWidget& listOf(gui::ModalWindow& w) { return *qobject_cast<QTreeWidget*>(w.item(al::kList)); }
  static void select(gui::ModalWindow& w, int row) { listOf(w).setCurrentItem(listOf(w).topLevelItem(row)); }
  static std::string description(gui::ModalWindow& w) { return w.itemText(al::kDescription); }

  fs::path root_;
  Settings saved_;
  std::unique_ptr<AddinRegistry> registry_;
  testing::ScopedScriptedUi ui_;
};

TEST_F(AddinDialogs, TheListShowsTheRegistryAndMovesRowsWithinIt) {
  gui::ScriptedDialogs dialogs;
  // The script names the template, the fields to fill, the button that ends the dialog (1 is OK, 2
  // is Cancel) and a step to run on the open window.
  dialogs.expect({kAddinManagerTemplate, {}, 2, [this](gui::ModalWindow& w) {
                    QTreeWidget& list = listOf(w);
                    ASSERT_EQ(list.topLevelItemCount(), 3);
                    EXPECT_EQ(list.headerItem()->text(3).toStdString(), "Menu Text");
                    // The name column shows the proc in lower case, though the registry keeps
                    // BTWO.
                    EXPECT_EQ(list.topLevelItem(1)->text(0).toStdString(), "btwo");
                    EXPECT_EQ(list.topLevelItem(1)->text(1).toStdString(), "series");
                    EXPECT_EQ(list.topLevelItem(0)->text(1).toStdString(), "global");
                    // No row has been selected yet, so this also shows that the list opens on its
                    // first row.
                    EXPECT_EQ(description(w), "The first");
                    // Up on the first row changes nothing; down on the last neither.
                    ASSERT_TRUE(w.clickButton(al::kUp));
                    EXPECT_THAT(procs(), ElementsAre("AONE", "BTWO", "CTHREE"));
                    select(w, 2);
                    EXPECT_EQ(description(w), "Third");
                    ASSERT_TRUE(w.clickButton(al::kDown));
                    EXPECT_THAT(procs(), ElementsAre("AONE", "BTWO", "CTHREE"));
                    // CTHREE changes places with BTWO and stays the current row, now at index 1.
                    // Row 2 is then BTWO, whose empty description brings up the placeholder text.
                    ASSERT_TRUE(w.clickButton(al::kUp));
                    EXPECT_THAT(procs(), ElementsAre("AONE", "CTHREE", "BTWO"));
                    EXPECT_EQ(listOf(w).currentItem()->text(0).toStdString(), "cthree");
                    select(w, 2);
                    EXPECT_EQ(description(w), "No description available");
                  }});
  // Cancel reloads the file: the reordering is gone.
  runAddinManager();
  // The manager has to be the only window that opened.
  EXPECT_THAT(dialogs.unexpected(), IsEmpty());
  EXPECT_THAT(procs(), ElementsAre("AONE", "BTWO", "CTHREE"));
}

TEST_F(AddinDialogs, RemovingEveryAddinLeavesAnEmptyListAndOkSavesIt) {
  gui::ScriptedDialogs dialogs;
  dialogs.expect({kAddinManagerTemplate, {}, 1, [](gui::ModalWindow& w) {
                    // Nothing is selected between the clicks, so after each removal the selection
                    // has to pass to a remaining row by itself.
                    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.clickButton(al::kRemove));
                    EXPECT_EQ(listOf(w).topLevelItemCount(), 0);
                    // With no row at all the description is blank; the placeholder belongs to an
                    // entry that lacks one.
                    EXPECT_EQ(description(w), "");
                    EXPECT_TRUE(w.clickButton(al::kRemove));  // nothing left: nothing happens
                  }});
  runAddinManager();
  EXPECT_EQ(registry_->entryCount(), 0);
  // Reading the file again proves that OK wrote the empty list, and did not just empty the
  // registry in memory.
  registry_->load();
  EXPECT_EQ(registry_->entryCount(), 0);
}

TEST_F(AddinDialogs, AnEditCancelledRestoresEveryField) {
  gui::ScriptedDialogs dialogs;
  // The editor's answer carries a changed proc name together with Cancel, so an editor that took
  // over values without looking at the button would be caught.
  ui::DialogValues changed = addinEntryValues(*registry_->entry(1));
  changed.setText(addindialog::kProcName, "changed");
  // The nested editor is answered by the scripted backend, while the manager around it runs as a
  // real window under ScriptedDialogs.
  ui_->expectDialog(addindialog::kEntryTemplate, ui::kAnswerCancel, changed);
  // The manager itself ends with OK, so the old values cannot have come back through the reload
  // that its Cancel does.
  dialogs.expect({kAddinManagerTemplate, {}, 1, [](gui::ModalWindow& w) {
                    select(w, 1);
                    ASSERT_TRUE(w.clickButton(al::kEdit));
                  }});
  runAddinManager();
  EXPECT_THAT(procs(), ElementsAre("AONE", "BTWO", "CTHREE"));
  EXPECT_EQ(registry_->entry(1)->objectType, 44);
}

TEST_F(AddinDialogs, TheDocsButtonSaysWhenThereAreNone) {
  gui::ScriptedDialogs dialogs;
  // Queued before the manager runs, since the message appears while the manager is still open; it
  // is answered with button 1.
  ui_->expectMessage("MSG_ERROR", 1);
  dialogs.expect({kAddinManagerTemplate, {}, 2, [](gui::ModalWindow& w) {
                    select(w, 1);
                    ASSERT_TRUE(w.clickButton(al::kDocs));
                  }});
  runAddinManager();
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("Documentation is not available for this Add-in"),
            std::string::npos);
}

TEST_F(AddinDialogs, TheHelpButtonOpensTheAddinsTopic) {
  // Static, so the opener can reach it without a capture; it is cleared because it outlives the
  // test body.
  static std::vector<std::string> opened;
  opened.clear();
  // Records the target in place of starting a desktop program; returning true reports success, so
  // no error message should follow.
  const DesktopOpener previous = installDesktopOpenerForTest([](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  const auto folder = testing::freshTestPath("addins_help");
  std::filesystem::create_directories(folder / "Tamrix7Help");
  std::ofstream(folder / "Tamrix7Help" / "index.html") << "<html></html>\n";
  // Both pages exist, so the check below can tell the add-ins' own topic from the index page.
  std::ofstream(folder / "Tamrix7Help" / "2200.html") << "<html></html>\n";
  globalSettings().helpFolder = folder.string();
  gui::ScriptedDialogs dialogs;
  dialogs.expect({kAddinManagerTemplate, {}, 2, [](gui::ModalWindow& w) { ASSERT_TRUE(w.clickButton(al::kHelp)); }});
  runAddinManager();
  (void)installDesktopOpenerForTest(previous);
  EXPECT_THAT(opened, ElementsAre((folder / "Tamrix7Help" / "2200.html").string()));
  EXPECT_TRUE(ui_->shownMessages().empty());
}

TEST_F(AddinDialogs, TheEntryEditorListsTheTypesAndOpensFieldsByTheirBoxes) {
  gui::ScriptedDialogs dialogs;
  AddinEntry fresh = entryOf("new.prg", "NEW", 0, "New", "");
  // With only the command flag set, the proc name starts open for input and the menu text closed.
  fresh.flags = kAddinCommand;
  ui::DialogRequest request;
  // The request goes straight to runRequestDialog, so here the editor is a real window and not an
  // answer from the scripted backend.
  request.templateName = addindialog::kEntryTemplate;
  request.values = addinEntryValues(fresh);
  dialogs.expect({addindialog::kEntryTemplate, {{addindialog::kProcName, "renamed"}}, 1, [](gui::ModalWindow& w) {
                    auto* types = qobject_cast<QComboBox*>(w.item(addindialog::kTypeList));
                    ASSERT_NE(types, nullptr);
                    EXPECT_EQ(types->count(), 22);
                    // Object type 0 selects this row when the editor opens.
                    EXPECT_EQ(types->currentText().toStdString(), "Global Command");
                    EXPECT_EQ(types->itemText(11).toStdString(), "Series Alpha Proc");
                    EXPECT_TRUE(w.item(addindialog::kProcName)->isEnabled());
                    EXPECT_FALSE(w.item(addindialog::kMenuText)->isEnabled());
                    // Ticking the box must open its text field at once, while the dialog is still
                    // up.
                    ASSERT_TRUE(w.fillItem(addindialog::kMenuCheck, "1"));
                    EXPECT_TRUE(w.item(addindialog::kMenuText)->isEnabled());
                    types->setCurrentIndex(10);
                  }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_THAT(dialogs.unexpected(), IsEmpty());
  ASSERT_EQ(answer.button, 1);
  EXPECT_EQ(answer.values.text(addindialog::kProcName), "renamed");
  EXPECT_EQ(answer.values.number(addindialog::kMenuCheck), 1);
  // The answer holds the row of the list, 10 as set in the step, and not the row's text.
  EXPECT_EQ(answer.values.number(addindialog::kTypeList), 10);
}

TEST_F(AddinDialogs, TheMoreListDropsMnemonicsAndListsNothingWithoutAnObject) {
  // An ampersand before a letter marks a mnemonic and goes; one followed by a blank is plain text
  // and stays.
  EXPECT_EQ(menuTextWithoutMnemonics("&Regress"), "Regress");
  EXPECT_EQ(menuTextWithoutMnemonics("R & D"), "R & D");
  gui::ScriptedDialogs dialogs;
  dialogs.expect({"PROGLISTDIR", {}, 1, [](gui::ModalWindow& w) {
                    auto* list = qobject_cast<QListWidget*>(w.item(kAddinList));
                    ASSERT_NE(list, nullptr);
                    // Of the three entries only AONE has type 0, so the other two must be left
                    // out.
                    ASSERT_EQ(list->count(), 1);
                    EXPECT_EQ(list->item(0)->text().toStdString(), "Alpha");
                    list->setCurrentRow(0);
                  }});
  // The choice comes back as the entry's program path, not as the menu text shown in the list.
  EXPECT_EQ(chooseAddinProgram(false, 0), "a.prg");
  dialogs.expect({"PROGLISTDIR", {}, 1, [](gui::ModalWindow& w) {
                    EXPECT_EQ(qobject_cast<QListWidget*>(w.item(kAddinList))->count(), 0);
                  }});
  // OK on an empty list has no row to return, so the result is empty even though the dialog was
  // not cancelled.
  EXPECT_FALSE(chooseAddinProgram(true, 0).has_value());
  EXPECT_THAT(dialogs.unexpected(), IsEmpty());
}

}  // namespace
}  // namespace tamrix
