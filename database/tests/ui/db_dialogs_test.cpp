// The database dialogs in their windows, offscreen and answered by script:
// the login prompts with their error forms, the advanced query's order
// choice, and the bank tree built from a server's list.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/fetch_dialog.h"
#include "database/login_fields.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "database/ui/db_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/tests/offscreen_application.h"

namespace tamrix::testing {

// The database windows open their dialogs from templates of their own.
void afterOffscreenApplicationStarts() { dbui::installDatabaseDialogs(); }

}  // namespace tamrix::testing

namespace tamrix {
namespace {

// Builds the request that both login tests run. It sets the label, user and password but no text
// under kMessage, so a message that a test reads in the window comes from the dialog's side and
// not from the request.
ui::DialogRequest loginRequest(const char* templateName, const char* user, const char* password) {
  ui::DialogRequest request;
  request.templateName = templateName;
  request.values.setText(dblogin::kLabel, "Database: SALES");
  request.values.setText(dblogin::kUser, user);
  request.values.setText(dblogin::kPassword, password);
  return request;
}

// Gives an empty string when the item is missing, is not a label or is hidden, so a caller
// expecting "" accepts a form without a message as well as one that hides it. isVisibleTo asks
// whether the label would show if the dialog did, so the result does not depend on the dialog
// being on screen.
std::string shownText(const gui::ModalWindow& d, int32_t id) {
  const auto* label = qobject_cast<const QLabel*>(d.item(id));
  return label != nullptr && label->isVisibleTo(&d) ? label->text().toStdString() : std::string();
}

// The user goes in as "ann" and is left alone, while the password goes in empty and is typed by
// the script. Reading both back shows that the answer carries untouched values along with edited
// ones.
TEST(DatabaseDialogs, LoginFormsShowTheirMessageAndHandBackTheEdits) {
  struct Case {
    const char* templateName;
    const char* message;
  } cases[] = {
      {"DB_UserIDDlg", ""},
      {"DB_UserIDDlg_Err", "Invalid login provided. Please correct login information."},
  };
  for (const Case& c : cases) {
    // The script is made anew for each case, so unexpected() speaks of this template alone and the
    // failure message can name it.
    gui::ScriptedDialogs script;
    std::string label, message;
    // A step gives the template, the texts to fill in by control id, the button to press and a
    // look at the window. The look runs after the fills and before the button, so it sees the
    // edited dialog and can still change it. Its lambda captures by reference, so label and
    // message must outlive the run.
    script.expect({c.templateName, {{dblogin::kPassword, "secret"}}, 1, [&](gui::ModalWindow& d) {
                     label = shownText(d, dblogin::kLabel);
                     message = shownText(d, dblogin::kMessage);
                   }});
    const ui::DialogAnswer answer = gui::runRequestDialog(loginRequest(c.templateName, "ann", ""), nullptr);
    EXPECT_TRUE(script.unexpected().empty()) << c.templateName;
    EXPECT_EQ(answer.button, ui::kAnswerOk);
    EXPECT_EQ(answer.values.text(dblogin::kUser), "ann");
    EXPECT_EQ(answer.values.text(dblogin::kPassword), "secret");
    EXPECT_EQ(label, "Database: SALES");
    EXPECT_EQ(message, c.message) << c.templateName;
  }
}

// The fetch dialog: "Search Databases" shows the search order in a
// disabled field, "Individual .DB? files" the folder under its own caption;
// each source keeps its own text, and the answer hands back the source, the
// database and folder texts, the objects and the link box.
TEST(DatabaseDialogs, TheFetchDialogShowsEachSourceWithItsOwnText) {
  namespace id = fetchdialog;
  // The same request is run three times. Each run starts again from the database source, "MYDB"
  // and "/data/banks", whatever the run before it handed back.
  ui::DialogRequest request;
  request.templateName = id::kTemplate;
  request.values.setNumber(id::kSource, id::kFromDatabase);
  request.values.setText(id::kWhere, "MYDB");
  request.values.setText(id::kFolder, "/data/banks");
  request.values.setText(id::kObjects, "A B");
  request.values.setNumber(id::kLink, 0);
  struct Shown {
    std::string where;
    // Starts as true so that the search check, which expects a disabled field, fails if the look
    // never filled this in.
    bool enabled = true;
    std::string caption;
  };
  // A failed ASSERT returns from this lambda alone, which is why it returns nothing. The test then
  // goes on with the defaults in Shown, and the comparisons after the run fail as well.
  auto look = [](gui::ModalWindow& d, Shown& shown) {
    const auto* edit = qobject_cast<const QLineEdit*>(d.item(id::kWhere));
    const auto* group = qobject_cast<const QGroupBox*>(d.item(id::kWhereGroup));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(group, nullptr);
    shown = {edit->text().toStdString(), edit->isEnabled(), group->title().toStdString()};
  };
  Shown search, files, database;
  gui::ScriptedDialogs script;
  // The source is filled in by the caption of its choice, while the request and the answer hold it
  // as a number. Button 1 is the one that yields kAnswerOk.
  script.expect({id::kTemplate, {{id::kSource, "Search Databases"}}, 1, [&](gui::ModalWindow& d) {
                   look(d, search);
                   // The folder is made first because saving a pixmap does not create missing
                   // folders. Making it again when it is already there is no error.
                   const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
                   std::filesystem::create_directories(folder);
                   EXPECT_TRUE(d.grab().save(QString::fromStdString((folder / "fetch_dialog.png").string()), "PNG"));
                 }});
  ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  // The search text is for display: the window shows it in the kWhere field, yet the answer holds
  // "MYDB" under kWhere. A caller can therefore go back to the database source without losing the
  // name.
  EXPECT_EQ(search.where, id::kSearchText);
  EXPECT_FALSE(search.enabled);
  EXPECT_EQ(answer.values.number(id::kSource, -1), id::kFromSearch);
  EXPECT_EQ(answer.values.text(id::kWhere), "MYDB") << "the database is kept while searching";
  EXPECT_EQ(answer.values.text(id::kObjects), "A B");

  // One edit field serves both the database and the folder, so the source has to come before the
  // text. "/other/banks" then lands in the folder text and "MYDB" stays. In the opposite order the
  // typed text would replace the database name.
  script.expect({id::kTemplate,
                 {{id::kSource, "Individual .DB? files"}, {id::kWhere, "/other/banks"}},
                 1,
                 [&](gui::ModalWindow& d) { look(d, files); }});
  answer = gui::runRequestDialog(request, nullptr);
  EXPECT_EQ(files.caption, " &Path for DB Files:");
  EXPECT_TRUE(files.enabled);
  EXPECT_EQ(answer.values.number(id::kSource, -1), id::kFromFiles);
  EXPECT_EQ(answer.values.text(id::kFolder), "/other/banks");
  EXPECT_EQ(answer.values.text(id::kWhere), "MYDB");

  // No source is filled in, so the request's database source stands and "NEWDB" replaces "MYDB".
  // The folder comes back as "/data/banks" from the request, not as "/other/banks" from the run
  // before. The link box goes in as 0 and is ticked by "1".
  script.expect({id::kTemplate, {{id::kWhere, "NEWDB"}, {id::kLink, "1"}}, 1,
                 [&](gui::ModalWindow& d) { look(d, database); }});
  answer = gui::runRequestDialog(request, nullptr);
  EXPECT_EQ(database.caption, " &Database Alias or Path:");
  EXPECT_EQ(answer.values.number(id::kSource, -1), id::kFromDatabase);
  EXPECT_EQ(answer.values.text(id::kWhere), "NEWDB");
  EXPECT_EQ(answer.values.text(id::kFolder), "/data/banks");
  EXPECT_EQ(answer.values.number(id::kLink, -1), 1);
  EXPECT_TRUE(script.unexpected().empty());
}

// The script types "typed" over "old" and then leaves with Escape in place of a button. The answer
// must hold "old", so a caller that reads the values after a cancel gets what it passed in.
TEST(DatabaseDialogs, PasswordErrorFormAndCancelKeepTheGivenValues) {
  gui::ScriptedDialogs script;
  std::string message;
  script.expect({"DB_PasswordDlg_Err", {{dblogin::kPassword, "typed"}}, gui::kPressEscape,
                 [&](gui::ModalWindow& d) { message = shownText(d, dblogin::kMessage); }});
  const ui::DialogAnswer answer = gui::runRequestDialog(loginRequest("DB_PasswordDlg_Err", "", "old"), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerCancel);
  EXPECT_EQ(answer.values.text(dblogin::kPassword), "old");
  EXPECT_EQ(message, "Invalid password provided. Please reenter the password.");
}

TEST(DatabaseDialogs, AdvancedQueryOrderChoiceRoundTrips) {
  gui::ScriptedDialogs script;
  // Becomes true when control 1154 exists as a button and is off. A missing control leaves it
  // false, so the test cannot pass on an absent button.
  bool descendingShown = false;
  script.expect({"DB_AdvancedQuery", {{kAdvancedWhereEdit, "freq=q"}, {1153, "1"}}, 1, [&](gui::ModalWindow& d) {
                   const auto* descending = qobject_cast<const QAbstractButton*>(d.item(1154));
                   descendingShown = descending != nullptr && !descending->isChecked();
                 }});
  // The order goes in as one number, 1 for descending, though the dialog shows it as the buttons
  // 1153 and 1154. Ticking 1153 turns 1154 off, and the number comes back as 0. The select text,
  // which the script leaves alone, returns as given.
  ui::DialogRequest request;
  request.templateName = "DB_AdvancedQuery";
  request.values.setText(kAdvancedSelectEdit, "name");
  request.values.setText(kAdvancedWhereEdit, "");
  request.values.setText(kAdvancedOrderEdit, "name");
  request.values.setNumber(kAdvancedDescendingCheck, 1);
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(descendingShown);  // after the script ticked Ascending
  EXPECT_EQ(answer.values.text(kAdvancedSelectEdit), "name");
  EXPECT_EQ(answer.values.text(kAdvancedWhereEdit), "freq=q");
  EXPECT_EQ(answer.values.number(kAdvancedDescendingCheck, -1), 0);
}

// Writes a tree as one line so that a single comparison covers labels, nesting and order. A leaf
// gives its text, and a parent adds its children in brackets: a US item over GDP and CPI becomes
// "US[GDP,CPI]".
std::string shape(const QTreeWidgetItem* item) {
  std::string out = item->text(0).toStdString();
  if (item->childCount() == 0) return out;
  out += "[";
  for (int i = 0; i < item->childCount(); ++i) out += (i ? "," : "") + shape(item->child(i));
  return out + "]";
}

// A line holds a name, its parent, a description and a further text, split by tabs. A parent is
// labelled by its description, a leaf by its name with the description in parentheses, and CPI,
// which has none, by its name alone. The line of blanks adds no item, and ALL, with an empty
// parent, becomes the root.
TEST(DatabaseDialogs, BankTreeTakesParentsNamedAfterTheirChildren) {
  QTreeWidget tree;
  // GDP names its parent US before US's own line names its parent ALL.
  dbui::buildBankTree(tree,
                      "GDP\tUS\tGross product\tquarterly\n"
                      "  \n"
                      "US\tALL\tUnited States\t\n"
                      "CPI\tUS\t\t\n"
                      "ALL\t\tEvery bank\t\n");
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(shape(tree.topLevelItem(0)), "Every bank[United States[GDP (Gross product),CPI]]");
  EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
  // The first child of the first child is GDP, because children keep the order of the list. Its
  // tool tip is the fourth field of its line.
  EXPECT_EQ(tree.topLevelItem(0)->child(0)->child(0)->toolTip(0).toStdString(), "quarterly");
}

// The third argument is the name to select at the start. "GDP" selects that leaf and OK answers
// it, while "ZZZ" matches nothing, so the first root stands selected and OK is disabled there.
TEST(DatabaseDialogs, BankBrowseAnswersTheLeafNameAndRefusesAParent) {
  const char* list = "GDP\tUS\tGross product\t\nCPI\tUS\t\t\nUS\t\tUnited States\t\n";
  {
    // This script lives in a block of its own, so it is gone before the next one is made.
    // okOnParent starts as true so that a dialog that never opened fails the check.
    gui::ScriptedDialogs script;
    bool okOnParent = true;
    script.expect({"DB_BROWSEBANKS", {}, gui::kPressEscape,
                   [&](gui::ModalWindow& d) { okOnParent = d.item(1)->isEnabled(); }});
    EXPECT_FALSE(dbui::browseBankList(nullptr, list, "ZZZ").has_value());
    EXPECT_FALSE(okOnParent);  // the first root item, US, is selected and has children
  }
  gui::ScriptedDialogs script;
  script.expect({"DB_BROWSEBANKS", {}, 1});
  // The answer is the bare name "GDP", not the longer label shown in the tree. value_or turns an
  // empty result into a text that the comparison can print.
  EXPECT_EQ(dbui::browseBankList(nullptr, list, "GDP").value_or("none"), "GDP");
  EXPECT_TRUE(script.unexpected().empty());
}

// The reset button ends the dialog as OK would: its own id becomes the answer's button and the
// edits are handed back. The untouched conversation text stays "30".
TEST(DatabaseDialogs, LinkOptionsResetButtonsHandBackTheTypedValues) {
  gui::ScriptedDialogs script;
  script.expect({"DB_LINK_OPTIONS", {{kLinkConnectEdit, "123456789"}}, kLinkResetAndClear});
  ui::DialogRequest request;
  request.templateName = "DB_LINK_OPTIONS";
  request.values.setText(kLinkConnectEdit, "60");
  request.values.setText(kLinkConversationEdit, "30");
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, kLinkResetAndClear);
  EXPECT_EQ(answer.values.text(kLinkConnectEdit), "1234567");  // seven characters at most
  EXPECT_EQ(answer.values.text(kLinkConversationEdit), "30");
}

TEST(DatabaseDialogs, RegistryListShowsItsRowsAndItsButtonsHandBackTheSelection) {
  gui::ScriptedDialogs script;
  int rows = 0;
  script.expect({"DB_Reg", {}, kRegistryRemove, [&](gui::ModalWindow& d) {
                   auto* list = qobject_cast<QListWidget*>(d.item(kRegistryList));
                   // The -1 tells a missing list apart from an empty one, which would count 0
                   // rows.
                   rows = list != nullptr ? list->count() : -1;
                   if (list != nullptr) list->setCurrentRow(1);
                 }});
  ui::DialogRequest request;
  request.templateName = "DB_Reg";
  // One id carries two things: its text holds the rows, one to a line, and its number the selected
  // row counted from 0. The look moves the selection from 0 to 1, and the answer's number follows.
  request.values.setText(kRegistryList, "Native: SALES - (sales.tdb)\nNative: COSTS - (costs.tdb)");
  request.values.setNumber(kRegistryList, 0);
  request.values.setNumber(kRegistryAutoSearch, 1);
  request.values.setNumber(kRegistryPosition, 2);
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(answer.button, kRegistryRemove);
  EXPECT_EQ(answer.values.number(kRegistryList), 1);
  EXPECT_EQ(answer.values.number(kRegistryAutoSearch), 1);
  EXPECT_EQ(answer.values.number(kRegistryPosition), 2);
}

// The first offered format (not create-only) whose row passes the test.
int32_t firstOfferedFormat(bool (*wanted)(const tx_format_entry&)) {
  // The id list ends with a 0, which is also the result when no row passes, so callers assert a
  // nonzero id before they look up its row. The test is a plain function pointer, so a lambda
  // passed here cannot capture.
  for (const int* id = get_format_list(); *id != 0; ++id) {
    const tx_format_entry* row = get_format_attributes(*id);
    if (row != nullptr && (row->flags & TX_FORMAT_CREATE_ONLY) == 0 && wanted(*row)) return *id;
  }
  return 0;
}

TEST(DatabaseDialogs, RegistryEntryFormatGoesInAndOutAsTheFormatIdAndEnablesByItsFlags) {
  const int32_t server = firstOfferedFormat(
      [](const tx_format_entry& row) { return (row.flags & TX_FORMAT_NEEDS_SERVER) != 0; });
  ASSERT_NE(server, 0);
  // The request starts from format 1, so the check that control 1180 is disabled at first holds
  // only if that format needs no server.
  ASSERT_EQ(get_format_attributes(1)->flags & TX_FORMAT_NEEDS_SERVER, 0);
  gui::ScriptedDialogs script;
  bool serverBefore = true, serverAfter = false;
  script.expect({"DB_RegEntry", {}, 1, [&](gui::ModalWindow& d) {
                   // The format is changed inside the look and not through the step's fills,
                   // because those are done before the look runs and the state under format 1
                   // would be missed. The format is chosen by its description but comes back as
                   // its id.
                   serverBefore = d.item(1180)->isEnabled();
                   (void)d.fillItem(1177, get_format_attributes(server)->description);
                   serverAfter = d.item(1180)->isEnabled();
                 }});
  ui::DialogRequest request;
  request.templateName = "DB_RegEntry";
  request.values.setNumber(1177, 1);
  request.values.setText(1172, "SALES");
  request.values.setText(1180, "");
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(serverBefore);
  EXPECT_TRUE(serverAfter);
  EXPECT_EQ(answer.values.number(1177), server);
  EXPECT_EQ(answer.values.text(1172), "SALES");
}

// Choosing a server format in the file template ends the dialog with the
// format's id, so that it opens again with the server template; the alias
// stays and the file name goes.
TEST(DatabaseDialogs, AServerFormatReopensTheSpecificationWithItsTemplate) {
  const int32_t server = firstOfferedFormat([](const tx_format_entry& row) { return row.kind == 1; });
  ASSERT_NE(server, 0);
  gui::ScriptedDialogs script;
  // No button is named, and the answer still reports 1177, the format control itself. The prune
  // question below names none either and reports 1, so here it is the choice that ended the
  // dialog.
  script.expect({"DB_NewFile", {{1177, get_format_attributes(server)->description}}});
  ui::DialogRequest request;
  request.templateName = "DB_NewFile";
  request.values.setNumber(1177, 1);
  request.values.setText(340, "/d/macro.tdb");
  request.values.setText(1172, "SALES");
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, 1177);
  EXPECT_EQ(answer.values.number(1177), server);
  EXPECT_EQ(answer.values.text(1172), "SALES");
  EXPECT_EQ(answer.values.text(340), "");
}

// "Browse Files" ends every specification template with what was typed, so
// that the file dialog runs over it; a server format's name label is its own.
TEST(DatabaseDialogs, BrowseFilesEndsTheSpecificationWithTheTypedValues) {
  // The five templates differ but share these control ids, so one request fits them. The alias
  // typed by the script and the file name from the request must both survive button 1178, since
  // the dialog is to be shown again with them.
  for (const char* name : {"DB_NewFile", "DB_NewServer", "DB_NewLink", "DB_NEWDB", "DB_RegEntry"}) {
    SCOPED_TRACE(name);
    gui::ScriptedDialogs script;
    script.expect({name, {{1172, "q4"}}, 1178});
    ui::DialogRequest request;
    request.templateName = name;
    request.values.setNumber(1177, 1);
    request.values.setText(340, "/d/macro.tdb");
    request.values.setText(1172, "");
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(answer.button, 1178);
    EXPECT_EQ(answer.values.text(1172), "q4");
    EXPECT_EQ(answer.values.text(340), "/d/macro.tdb");
  }
}

// The cache prune question hands back the position of the choice.
TEST(DatabaseDialogs, ThePruneQuestionHandsBackTheChoice) {
  gui::ScriptedDialogs script;
  // The choices are controls numbered upwards from kPruneChoiceControl, and the answer keeps the
  // position under the first id. Ticking the control two above it changes the number from 0 to 2.
  script.expect({"DB_Prune", {{kPruneChoiceControl + 2, "1"}}});
  ui::DialogRequest request;
  request.templateName = "DB_Prune";
  request.values.setNumber(kPruneChoiceControl, 0);
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, 1);
  EXPECT_EQ(answer.values.number(kPruneChoiceControl), 2);
}

TEST(DatabaseDialogs, ANewDatabaseOffersOnlyFormatsThatCanBeMadeAndHandsBackNameAndAlias) {
  gui::ScriptedDialogs script;
  std::vector<std::string> offered;
  script.expect({"DB_NewFile", {{340, "c:\\data\\macro.tdb"}, {1172, "mac"}}, 1, [&](gui::ModalWindow& d) {
                   if (const auto* combo = qobject_cast<const QComboBox*>(d.item(1177))) {
                     for (int i = 0; i < combo->count(); ++i) offered.push_back(combo->itemText(i).toStdString());
                   }
                 }});
  ui::DialogRequest request;
  request.templateName = "DB_NewFile";
  request.caption = "New Database";
  request.values.setText(340, "");
  request.values.setText(1172, "");
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.text(340), "c:\\data\\macro.tdb");
  EXPECT_EQ(answer.values.text(1172), "mac");
  std::vector<std::string> creatable;
  for (const int* id = get_format_list(); *id != 0; ++id) {
    const tx_format_entry* row = get_format_attributes(*id);
    // Either flag is enough, so create-only formats count here although firstOfferedFormat passes
    // them over. The rows are gathered in the order of the format list, and the comparison demands
    // the same order in the combo box.
    if (row != nullptr && (row->flags & (TX_FORMAT_CREATABLE | TX_FORMAT_CREATE_ONLY)) != 0)
      creatable.push_back(row->description);
  }
  EXPECT_EQ(offered, creatable);
  // Two empty lists would be equal too, so this makes sure that the comparison had something to
  // compare.
  EXPECT_FALSE(offered.empty());
}

}  // namespace
}  // namespace tamrix
