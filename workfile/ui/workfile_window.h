#pragma once
// The window of a workfile: a holder window (TOHWindow) over the workbook,
// whose pane (TWFWindowSub, a holder list TObHolderSub) lists the objects
// of the active page that pass the page's filter under a two-line header of
// range, filter and sample. The window saves, stores, updates, deletes and
// renames the selected objects, asks every window of the workbook before it
// closes, and offers to name or give up an untitled workfile when a new one
// is made. The active workfile window is kept here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/menus/menu_command_ids.h"
#include "gui/windows/nob_window.h"
#include "objects/ui/list_sub_window.h"

namespace tamrix {

class workbook;
class workfile;

namespace wfwindow {
inline constexpr std::string_view kUntitledTemplate = "WF_UNTITLED";
inline constexpr std::string_view kNameTemplate = "WF_NAME";
inline constexpr int32_t kNameExisting = 6;
inline constexpr int32_t kDeleteExisting = 7;
inline constexpr int32_t kCancelNew = 2;
inline constexpr int32_t kNameCapacity = 25;
// Menu commands of the workfile list, in the windows' own block: the first
// of it + the command's number.
inline constexpr int32_t kFirstListCommand = gui::menucommand::kFirstWindowOwnBlock;
// "Export to file...", the last of them.
inline constexpr int32_t kExportCommandNumber = gui::menucommand::kExportToFile - kFirstListCommand;
inline constexpr int32_t kFileTypeWorkfile = 4;
// "Manage Links & Formulae..." of the list's context menus.
inline constexpr int32_t kManageLinksCommand = 1250;
// The drag-and-drop set of the workfile list: objects, windows and page
// tabs and outside data taken; objects and windows dragged.
inline constexpr int32_t kWorkfileDropFlags = 0x166;
inline constexpr int32_t kHolderDropFlags = 70;
}  // namespace wfwindow

namespace gui {

// The window of an object holder.
class TOHWindow : public TNOBWindow {
 public:
  // A width of 0 or less takes the default holder width.
  TOHWindow(nobject& holder, workbook* book, int32_t width);
  // Objects of a closed window leave the clipboard.
  ~TOHWindow() override;
  int32_t defaultHeight() const { return defaultHeight_; }
  int32_t defaultWidth() const { return defaultWidth_; }
  // The command, the selected names and the tail; "C" and "RESID" are
  // named only with includeReserved. False (error 70 shown) on none.
  bool runCommandOnSelection(std::string_view command, bool includeReserved, std::string_view tail = {});
  void updateCaption() override;
  // Paste offers the holder's own objects and the clipboard's foreign data.
  bool canPaste(int32_t flag) const override;
  // The commands of the drop menus.
  void onCommand(int32_t id) override;
  // The kind word and path the title is made from.
  virtual std::string holderKindText() const { return "Holder"; }
  virtual std::string holderPath() const { return {}; }
  const std::string& lastTitle() const { return lastTitle_; }

 private:
  std::string lastTitle_;
  int32_t defaultHeight_;
  int32_t defaultWidth_;
};

// The list pane of a holder window.
class TObHolderSub : public TListSubWindow {
 public:
  TObHolderSub(TOHWindow* window, objectList* shown, viewObject* view = nullptr);
  TOHWindow* holderWindow() const { return window_; }
  DragDropInterface* dragInterface() override { return this; }
  // A drop is taken at or below the first object row, from another pane.
  bool acceptsDrop(int32_t y, const void* source, bool allowSelf) const;
  // Copy puts the selection on the clipboard; paste and paste special run
  // the transfer between holders, or import foreign data.
  void copy() override;
  void paste() override;
  void pasteSpecial() override;
  // The drop menus' commands go to the window.
  class CommandTarget* menuCommandTarget(int32_t menuNumber) override;

 private:
  TOHWindow* window_;
};

class TWFWindowSub;

// The window of a workfile.
class TWFWindow : public TOHWindow {
 public:
  explicit TWFWindow(workbook& book);
  ~TWFWindow() override;

  workbook& book() const { return *book_; }
  bool hasBook() const { return book_ != nullptr; }
  TWFWindowSub* listPane() const;
  // The list is the workfile's own view (0): another view (the statistics)
  // takes its place until the list is asked for again.
  TSubWindow* showViewByCode(int32_t code, int32_t flag) override;

  int32_t save() override;
  // Save under a path asked for, whether titled or not.
  int32_t saveAs() override;
  bool needsSaving() const override { return isModified(); }
  void store() override;
  void update() override;
  void deleteObject() override;
  void renameObject() override;
  bool canClose() override;
  bool confirmClose() override;
  // The window goes before or with its workbook: it lets go of it first.
  void closeWindow() override;
  // Closed by the user, the window takes its workfile out of the open ones.
  void closeByUser() override;
  // The list shows the page's objects as they are now, then the frame.
  void refreshFrame() override;
  // Also out of date once the page has flagged its list window.
  bool isOutOfDate() const override;
  // Whether the page shown has flagged its list window since the last refresh.
  bool listFlagged() const;
  bool isUntitled() const override;
  // A new untitled workfile meets an existing one through replaceUntitled,
  // not the rule of other untitled windows.
  bool keepOneUntitledWindow() const override { return false; }
  bool isModified() const;
  vstring typeNameText() const override { return vstring("Workfile"); }
  objectList* selectedObjects(int32_t flag) override;
  const char* classTag() const override { return "xWFWindow"; }
  std::string holderKindText() const override { return "Workfile"; }
  std::string holderPath() const override;
  void setSaveAs(bool saveAs) { saveAs_ = saveAs; }

  // "Copy selected...": with objects selected they are copied within the
  // page under free names and the list shows them; without, COPY is issued.
  void onCommand(int32_t id) override;
  // "Export to file..." follows what the list may export.
  std::optional<CommandState> commandState(int32_t id) const override;
  // False when nothing is selected.
  bool copySelected();

  // A new untitled workfile is about to be made while this one exists: 1
  // when it may be, 0 when not (999 when the user declined).
  int32_t replaceUntitled();

 protected:
  bool onCloseRequest() override;

 private:
  workbook* book_;
  bool saveAs_ = false;
};

// The pane of a workfile window: the objects of the active page.
class TWFWindowSub : public TObHolderSub {
 public:
  TWFWindowSub(TWFWindow* window, workbook& book);
  ~TWFWindowSub() override;

  PaneKind paneKind() const override { return PaneKind::ObjectList; }
  objectList& selection() override;
  void openObjectAt(int32_t index) override;
  void deleteSelection() override;
  void selectAll() override;
  // The page's objects that pass its filter, again.
  void rebuild();
  // The workbook is going: the pane shows nothing more of it.
  void forgetBook();
  // The popup a right click on the objects gets, by the selection.
  int32_t contextMenuNumber();
  // A list command 1210-1227 by its number 0-17.
  void runListCommand(int32_t number);
  // The menu's list commands 1210-1227 arrive here from the window.
  void paneCommand(int32_t code) override;
  // Type and name, the description and the change time.
  std::string hoverDescription(const object& o) const override;
  // "as Group" and "Open as Model": a new untitled object of the selected
  // names in its own window.
  void openSelectionAsGroup();
  void openSelectionAsModel();
  void openSelectionAs(const std::function<std::unique_ptr<nobject>(const vstring& names)>& make);
  // "Print Selected": each selected object's current view, under its name;
  // a break stops the rest.
  void printSelected();
  // The window's Print is Print Selected.
  void print() override { printSelected(); }
  // "Export to file..." by the first selected object: a graph, table or
  // spool through its own save dialog; series and groups through the
  // page's export of just the selected names.
  void exportSelection();
  // "as System": a System with one equation per selected series.
  void makeSystemFromSelection();
  // The selection becomes the page's objects passing a filter the user
  // edits; the page's own filter is left as it is.
  void selectByFilter();
  // Whether "Export to file..." is offered for the selection.
  bool exportEnabled();
  // The object filter dialog on the page's filter; the list follows it.
  void editFilter();
  // Opens each selected object in its own window; error 1734 past 40.
  bool openSeparately();
  // The header's hit test on its first line: -8 the filter, -99 between
  // the texts, -1 the range.
  int32_t headerHit(int32_t x, int32_t y) const;
  // Objects dragged from another holder list are pasted into the page;
  // over a page tab into that page, made the active one, and over the area
  // after the last tab into a new page of their own.
  int32_t dragOverObjects(const void* source, objectList* objects, int32_t x, int32_t y,
                          bool rightButton) override;
  void dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                   bool rightButton) override;
  // A page tab dragged within the own bar moves that page onto the tab
  // under the point; the moved page becomes the active one.
  int32_t dragOverPage(const void* source, int32_t pageIndex, int32_t x, int32_t y, bool rightButton) override;
  void dropPage(const void* source, int32_t pageIndex, int32_t x, int32_t y, int32_t* effect,
                bool rightButton) override;
  // Outside data (another program's drop, text) is offered to the foreign
  // data reader under the name of a live drop, "<dataobject:XXXXXXXX>",
  // and read into the current page.
  int32_t dragOverData(const QMimeData* data, int32_t x, int32_t y) override;
  void dropData(const QMimeData* data, int32_t x, int32_t y, int32_t* effect) override;
  // Shown texts of the header, as last painted.
  const std::string& rangeLine() const { return rangeLine_; }
  const std::string& filterLine() const { return filterLine_; }
  const std::string& sampleLine() const { return sampleLine_; }

 protected:
  void paintHeader(draw::Canvas& canvas) override;
  // A list the page has flagged is brought up to date (its window
  // refreshed) before it is drawn: the objects it held may be gone.
  void paint(draw::Canvas& canvas, const Rect& update) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Double clicks on the header: the range opens PAGESTRUCT, the sample
  // SMPL, the filter text the filter dialog.
  void onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) override;
  void onRightButtonUp(uint32_t flags, int32_t x, int32_t y) override;

 private:
  workfile* page() const;
  void layOutHeader();
  // The tab under a point taking objects: a page's index, the page count
  // for the area after the last tab, -1 elsewhere.
  int32_t objectTabAt(int32_t x, int32_t y) const;
  bool dropIntoNewPage(workfile* from, std::span<nobject* const> objects);

  TWFWindow* window_;
  workbook* book_;
  objectList filtered_;
  std::string rangeLine_, filterLine_, sampleLine_;
  int32_t rangeEnd_ = 0;
  int32_t filterStart_ = 0;
};

// Makes every workbook that is made or opened (not hidden) open its window.
void installWorkfileWindows();
// The active workfile window; null when none.
TWFWindow* activeWorkfileWindow();
// Opens the workbook's window, or brings the open one up.
TWFWindow* openWorkfileWindow(workbook& book);
// The workbook's open window; null when none.
TWFWindow* findWorkfileWindow(const workbook& book);
// The workfile window whose object list started a drag (the drag's
// source); null when another pane started it.
TWFWindow* workfileWindowOfListPane(const void* source);

}  // namespace gui
}  // namespace tamrix
