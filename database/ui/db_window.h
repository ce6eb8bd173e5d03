#pragma once
// The window of an open database: a holder window (TDBWindow) over the
// database object whose pane (TDatabaseSub) lists the entries of the last
// query under two header lines, the query and the counts. The window runs
// the database's views and procedures from its menus, opens, exports,
// copies, renames and deletes the selected entries, and makes its database
// the default database while it has the focus. The object description and
// database export dialogs are here too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/object_list.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix {
class dbEntry;
class txDatabase;
}  // namespace tamrix

namespace tamrix::gui {

namespace dbwindow {
// Menu commands of the window; it carries out the Object menu's Name,
// Delete and Copy selected too (gui/menus/menu_command_ids.h).
inline constexpr int32_t kDeleteDatabase = 789;
inline constexpr int32_t kExportSelected = 1020;
inline constexpr int32_t kOpenSelected = 1022;
inline constexpr int32_t kSelectAll = 1008;
inline constexpr int32_t kDeselectAll = 1009;
// The menus: views, procedures, objects; the context menus with a
// selection, of an EcoWin database and without a selection.
inline constexpr int32_t kViewMenu = 52;
inline constexpr int32_t kProcMenu = 53;
inline constexpr int32_t kObjectMenu = 60;
inline constexpr int32_t kLinkViewMenu = 63;
inline constexpr int32_t kLinkProcMenu = 64;
inline constexpr int32_t kLinkObjectMenu = 62;
inline constexpr int32_t kBrowserViewMenu = 105;
// Of a database whose format has a search dialog of its own.
inline constexpr int32_t kCustomViewMenu = 107;
inline constexpr int32_t kSelectionMenu = 67;
inline constexpr int32_t kBrowserMenu = 106;
inline constexpr int32_t kNoSelectionMenu = 76;
// Dialog templates and their controls.
inline constexpr const char* kRenameTemplate = "DB_Rename";
inline constexpr int32_t kRenameCapacity = 256;
inline constexpr const char* kCopyTemplate = "OBJ_COPY_ALL";
inline constexpr int32_t kCopySourceEdit = 920;
inline constexpr int32_t kCopyDestinationEdit = 921;
inline constexpr int32_t kCopyOkToAll = 160;
inline constexpr int32_t kCopyCancelAll = 3;
inline constexpr const char* kDescriptionTemplate = "DB_ObjTextDisplay";
inline constexpr int32_t kDescriptionText = 1800;
inline constexpr int32_t kDescriptionLabel = 1801;
inline constexpr int32_t kDescriptionExport = 1802;
inline constexpr const char* kExportTemplate = "DB_Export";
inline constexpr int32_t kExportWorkfileList = 1830;  // one name a line; the number is the choice
inline constexpr int32_t kExportPageList = 1831;      // one name a line; the number is the choice
inline constexpr int32_t kExportLinkCheck = 1832;
inline constexpr int32_t kPaneHeaderMargin = 3;
}  // namespace dbwindow

class TDatabaseSub;
class DatabaseBrowser;

// The window of an open database.
class TDBWindow : public TOHWindow {
 public:
  explicit TDBWindow(txDatabase& database);
  ~TDBWindow() override;

  txDatabase* database() const { return database_; }
  TDatabaseSub* listPane() const;
  // The database goes: the window lets go of it and shows nothing more.
  void forgetDatabase();

  void updateCaption() override;
  void closeWindow() override;
  void renameObject() override;
  void deleteObject() override;
  bool isOutOfDate() const override;
  void refreshFrame() override;
  objectList* selectedObjects(int32_t flag) override;
  bool canPaste(int32_t flag) const override;
  int32_t viewMenuNumber() const override;
  int32_t procMenuNumber() const override;
  int32_t objectMenuNumber() const override;
  TSubWindow* showViewByCode(int32_t code, int32_t flag) override;
  vstring typeNameText() const override { return vstring("Database"); }
  // A database is never an untitled object: closing its window asks nothing.
  bool isUntitled() const override { return false; }
  const char* classTag() const override { return "xDBWindow"; }
  std::string holderKindText() const override { return "Database"; }
  void onCommand(int32_t id) override;

  // Drops from the selection what the database's entries no longer hold.
  void pruneSelection();
  // The selected entries that the database still holds.
  std::vector<dbEntry*> selectedEntries();
  // Copies the entries of the source database (null: the active database
  // window's, with its selection when the list is empty) into this one.
  void copyInto(txDatabase* source, std::vector<dbEntry*> entries);
  // The object description of the first selected entry, or of the entry.
  void describeSelected();
  void describeEntry(dbEntry& entry);
  // The export of the selected entries into a workfile.
  void exportSelected();
  // The database becomes the default database.
  void makeDefault();

  // The live browser of the database's own selection dialog, or null.
  DatabaseBrowser* browserRecord() const { return browserRecord_.get(); }
  void setBrowserRecord(std::unique_ptr<DatabaseBrowser> record);
  // The record ends and lets its browser go.
  void closeBrowserRecord();

 protected:
  void onFocusIn() override;

 private:
  // The entry list in the pane, in place of a text view shown before.
  TSubWindow* showEntryList();

  txDatabase* database_;
  objectList selection_{20};
  std::string lastCaption_;
  std::unique_ptr<DatabaseBrowser> browserRecord_;
};

// The pane of a database window: the entries of the last query under its header
// lines.
class TDatabaseSub : public TObHolderSub {
 public:
  TDatabaseSub(TDBWindow* window, txDatabase& database);

  PaneKind paneKind() const override { return PaneKind::ObjectList; }
  objectList& selection() override;
  void openObjectAt(int32_t index) override;
  void deleteSelection() override;
  // The entries again, the selection kept to those still there.
  void rebuild();
  void forgetDatabase();
  // The popup of a right click, by the selection and the format.
  int32_t contextMenuNumber();
  // The header as last painted.
  const std::string& queryLine() const { return queryLine_; }
  const std::string& countLine() const { return countLine_; }
  const std::string& packableText() const { return packable_; }
  bool packableShown() const { return packableShown_; }
  // Works out the header texts for the pane's width.
  void layOutHeader();
  // Objects dragged from another holder list are copied into the database:
  // entries of another database by the database copy, page objects by STORE.
  int32_t dragOverObjects(const void* source, objectList* objects, int32_t x, int32_t y,
                          bool rightButton) override;
  void dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                   bool rightButton) override;

 protected:
  void paintHeader(draw::Canvas& canvas) override;
  void onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) override;
  void onRightButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void onFocusIn() override;

 private:
  TDBWindow* window_;
  txDatabase* database_;
  objectList shown_{64};
  std::string queryLine_, countLine_, packable_;
  bool packableShown_ = false;
};

// Every database that is shown opens its window where there is a frame.
void installDatabaseWindows();
TDBWindow* findDatabaseWindow(const txDatabase& database);
// Opens the database's window, or brings the open one up.
TDBWindow* openDatabaseWindow(txDatabase& database);
// The active database window, null when none.
TDBWindow* activeDatabaseWindow();

// The label of the object description: "Database: NAME" for names shorter
// than 35 characters, the name alone for longer ones.
std::string descriptionLabel(std::string_view databaseName);
// The packable share of a native database's file, in percent.
int32_t packablePercent(int64_t freeBytes, int64_t fileSize);

}  // namespace tamrix::gui
