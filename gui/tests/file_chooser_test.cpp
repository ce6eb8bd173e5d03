// The file dialog as a user drives it: a name typed under a type, a type
// changed under a typed name, the ODBC entry that ends the dialog, several
// files, the default-directory box, and folders.

#include "gui/dialogs/file_chooser.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "platform/testing/test_support.h"
#include "runtime/files/file_filters.h"
#include "runtime/settings/settings.h"

namespace tamrix::gui {
namespace {

namespace fs = std::filesystem;

// Each test queues in a ScriptedDialogs the dialog it expects, the values to put in its items, the
// button that ends it (1 accepts, 2 cancels) and sometimes a check, and then runs the chooser and
// compares the answer. The script has to be queued before the chooser is called, since the call
// returns only once the dialog has ended. Every test works in a fresh folder with the same three
// files, and an empty unexpected() at the end shows that no unplanned dialog came up. The state of
// the default-directory box outlives a dialog, so SetUp clears it.
class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter is static because GoogleTest makes a new fixture object for each test; a plain
    // member would give every test the folder files-1.
    folder_ = testing::testRunDirectory() / ("files-" + std::to_string(++count_));
    fs::create_directories(folder_ / "sub");
    for (const char* name : {"a.prg", "b c.prg", "book.wk3"}) std::ofstream(folder_ / name) << "x";
    setUpdateDefaultDirectoryState(0);
  }
  std::string folder() const { return folder_.string(); }
  ui::FileDialogRequest request(int32_t kind, int32_t index) const {
    ui::FileDialogRequest r;
    r.kind = kind;
    r.initialIndex = index;
    r.initialDirectory = folder();
    return r;
  }

  fs::path folder_;
  static inline int count_ = 0;
};

TEST_F(FileChooserTest, NameTypedUnderTheLotusTypeGetsItsExtension) {
  ScriptedDialogs script;
  script.expect({"FileDialog", {{kFileNameId, "book"}}, 1, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Open");
                   EXPECT_EQ(dialog.itemText(kFileTypeId), "Lotus (*.wks-*.wk3)");
                 }});
  ui::FileDialogAnswer answer = runFileChooser(nullptr, request(815, 2));
  // The folder holds book.wk3 but no book.wk1, so the extension comes from the chosen type and not
  // from a matching file on disk.
  EXPECT_EQ(answer.path, folder() + "/book.wk1");
  // The extension is reported in capitals, while the path keeps small letters.
  EXPECT_EQ(answer.chosenExtension, ".WK1");
  EXPECT_EQ(answer.chosenIndex, 2);

  // An extension that was typed is kept: .wk3 is not replaced by the .wk1 that a bare name gets
  // under this type.
  script.expect({"FileDialog", {{kFileNameId, "book.wk3"}}, 1});
  answer = runFileChooser(nullptr, request(815, 2));
  EXPECT_EQ(answer.path, folder() + "/book.wk3");
  EXPECT_EQ(answer.chosenExtension, ".WK3");

  ui::FileDialogRequest save = request(809, 1);
  save.open = false;
  script.expect({"FileDialog", {{kFileNameId, "notes"}}, 1, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Save");
                 }});
  answer = runFileChooser(nullptr, save);
  EXPECT_EQ(answer.path, folder() + "/notes") << "all files: the typed name as it is";
  EXPECT_EQ(answer.chosenExtension, "");
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(FileChooserTest, ChangingTheTypeAdjustsTheTypedName) {
  ScriptedDialogs script;
  // The name has to be in place before the type changes, since the change is what rewrites
  // sales.xls to sales.wk1. The check sees the rewritten name before the dialog is cancelled.
  script.expect({"FileDialog",
                 {{kFileNameId, "sales.xls"}, {kFileTypeId, "Lotus (*.wk1)"}},
                 2,
                 [](ModalWindow& dialog) { EXPECT_EQ(dialog.itemText(kFileNameId), "sales.wk1"); }});
  const ui::FileDialogAnswer answer = runFileChooser(nullptr, request(816, 4));
  EXPECT_EQ(answer.path, "") << "cancelled";
  // The dialog opened at index 4, so 2 shows that the change of type is reported even though no
  // path is.
  EXPECT_EQ(answer.chosenIndex, 2) << "the type in force when the dialog ended";
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(FileChooserTest, OdbcEntryEndsTheDialogAtOnce) {
  ScriptedDialogs script;
  ui::FileDialogRequest r = request(801, 1);
  r.specialCount = 1;
  script.expect({"FileDialog", {{kFileTypeId, "ODBC Database..."}}, 1});
  const ui::FileDialogAnswer answer = runFileChooser(nullptr, r);
  EXPECT_EQ(answer.path, "");
  // The ODBC entry comes last, after All files, Tamrix Workfile and the
  // formats of the dataset library and the database engine.
  const std::optional<std::string> filter = filterTextForKind(kDataFilesToOpen, true);
  ASSERT_TRUE(filter.has_value());
  const std::vector<FilterEntry> entries = splitFilterText(*filter);
  // The check on the size must be fatal, because back() on an empty list is undefined.
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries.back().description, "ODBC Database...");
  // The index is the entry's position counted from one, made negative: last of five entries would
  // give -5. The count is taken from the filter text because the number of formats is not fixed
  // here.
  EXPECT_EQ(answer.chosenIndex, -static_cast<int32_t>(entries.size()));
  EXPECT_EQ(answer.filterCode, ui::kFilterDatasetWithoutFile);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(FileChooserTest, SeveralFilesComeBackQuoted) {
  ScriptedDialogs script;
  ui::FileDialogRequest r = request(821, 1);
  r.multiSelect = true;
  script.expect({"FileDialog", {{kFileNameId, "\"a.prg\" \"b c.prg\""}}, 1});
  const ui::FileDialogAnswer answer = runFileChooser(nullptr, r);
  // Every path is quoted and has a space before it, the first one too, so the answer starts with a
  // space. The quotes keep "b c.prg" in one piece.
  EXPECT_EQ(answer.path, " \"" + folder() + "/a.prg\" \"" + folder() + "/b c.prg\"");
  EXPECT_EQ(answer.chosenExtension, "") << "no default extension for several files";
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(FileChooserTest, TickedBoxMakesTheFolderTheDefaultDirectoryAndStaysTicked) {
  ScriptedDialogs script;
  script.expect({"FileDialog", {{kFileNameId, "gdp"}, {kUpdateDefaultDirectoryId, "1"}}, 1});
  (void)runFileChooser(nullptr, request(821, 1));
  EXPECT_EQ(updateDefaultDirectoryState(), 1);
  EXPECT_EQ(globalSettings().defaultDataFolder, folder()) << "case kept, no trailing slash";

  // This script sets no item, so the tick found here can only come from the state kept after the
  // first dialog.
  script.expect({"FileDialog", {}, 2, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.itemText(kUpdateDefaultDirectoryId), "Update &default directory");
                   EXPECT_TRUE(
                       qobject_cast<QAbstractButton*>(dialog.item(kUpdateDefaultDirectoryId))->isChecked());
                 }});
  (void)runFileChooser(nullptr, request(821, 1));
  // SetUp clears the state just for this fixture; tests elsewhere in the run would otherwise find
  // the box ticked.
  setUpdateDefaultDirectoryState(0);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(FileChooserTest, FolderChooserAnswersTheFolderOrNothing) {
  ScriptedDialogs script;
  script.expect({"FolderDialog", {{kFileNameId, folder() + "/sub"}}, 1, [](ModalWindow& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Pick the data folder");
                 }});
  EXPECT_EQ(runFolderChooser(nullptr, "Pick the data folder", folder()), folder() + "/sub");
  script.expect({"FolderDialog", {}, 2});
  // Cancelling gives no value at all here, unlike the file chooser, which answers with an empty
  // path.
  EXPECT_EQ(runFolderChooser(nullptr, "", folder()), std::nullopt);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(FileChooserTest, PortRequestsReachTheChooserThroughTheWindowBackend) {
  // The backend is shared by the process, so the earlier one is kept and put back at the end.
  auto previous = ui::installUiBackend(std::make_unique<QtUiBackend>());
  ScriptedDialogs script;
  script.expect({"FileDialog", {{kFileNameId, "model"}}, 1});
  const ui::FileDialogAnswer answer = ui::runFileDialog(request(821, 1));
  EXPECT_EQ(answer.path, folder() + "/model.prg");
  EXPECT_EQ(answer.chosenExtension, ".PRG");
  EXPECT_EQ(ui::runFileDialog(request(821, 0)).path, "") << "index 0 shows nothing";
  // Two requests were made but one dialog was seen, so the request with index 0 returned without
  // opening any.
  EXPECT_EQ(script.seen().size(), 1u);
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix::gui
