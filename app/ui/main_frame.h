#pragma once
// The program's one main window: the menu bar of menu 101, the MDI area in
// which every object window lives, the command window docked at the top of
// that area (or floating), and the status line along the bottom. The frame
// fills the dynamic menus as they open (recent files, the active window's
// Object, View and Proc menus, the Add-ins menu), answers which commands
// are enabled, carries out the menu commands, opens files dropped on it,
// and turns its close box into an exit request that the next idle turn
// carries out through its close query.

#include <QMainWindow>
#include <QBasicTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/menus/menu_table.h"
#include "gui/menus/popup_menu.h"
#include "gui/windows/drag_drop.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace tamrix::gui {
class TBaseWindow;
}  // namespace tamrix::gui

namespace tamrix {

class StatusBar;
class objectList;
class workfile;

inline constexpr std::string_view kMainMenuName = "101";
inline constexpr int32_t kDefaultDockedCommandHeight = 100;
inline constexpr int32_t kMinimumDockedCommandHeight = 30;
inline constexpr int32_t kCommandEdgeHeight = 4;
inline constexpr int32_t kToggleDockingTimer = 121212;

// The numbered recent-file items: "&<index> <path>", index 0 the most
// recent, the current folder and its separator left off the front of a path
// inside it (case kept), each shortened by `compact`; none for empty slots.
std::vector<gui::MenuItem> recentFileItems(std::span<const std::string> recent, std::string_view currentFolder,
                                           const std::function<std::string(std::string_view)>& compact);

// The command a file dropped on the frame runs: OPEN(HISTORY) with the
// quoted path; empty for an add-in package (".aipz" in any case), which
// sets error 400 since packages are not installed by this version.
std::string droppedFileCommand(std::string_view path);

// The program's main window: menu bar, MDI area, command window and status
// line.
class TTamrixFrame final : public QMainWindow, public gui::CommandTarget, public gui::DragDropInterface {
 public:
  TTamrixFrame();
  ~TTamrixFrame() override;
  TTamrixFrame(const TTamrixFrame&) = delete;
  TTamrixFrame& operator=(const TTamrixFrame&) = delete;

  // The creation steps: menu bar, status line, shared resources, colour
  // theme, "Welcome to Tamrix"; the frame becomes the windows' frame.
  bool create();

  StatusBar* statusLine() const { return statusBar_; }
  QMdiArea* clientAreaWindow() const { return area_; }
  int32_t menuBarHeight() const;
  int32_t dockedCommandHeight() const;
  void setDockedCommandHeight(int32_t height);
  // Places the docked command window at the top of the client area, at
  // least 30 pixels high, with its lower edge (dragged to make it taller or
  // lower) below it, and the object windows below that edge, so that the
  // command window and their captions stay in view; the line being typed
  // stays in view as the height changes. A floating one stays where it is.
  void layoutCommandWindow();
  // The docked command window's lower edge; null before create.
  QWidget* commandWindowEdge() const { return commandEdge_; }
  // The measures new object windows are placed by: caption, frame and
  // scroll bar sizes, the fonts' widths and the client's size.
  void updatePlacementMetrics();

  int32_t applicationLook() const { return look_; }
  void setApplicationLook(int32_t look);

  // Closes the workfile windows, then the text windows (the command window
  // stays), each asked first; true when all closed.
  bool closeAllWindows();
  // Closes the object windows of every workfile, asking about untitled
  // objects (Yes to All holds across workfiles, Cancel stops); the
  // workfiles, their windows and the text windows stay. True when all closed.
  bool closeAllObjectWindows();
  // Whether the frame may close: every window closed, the placement saved,
  // the frame hidden.
  bool closeQuery();
  // The frame's place and size and the docked command window's height, as
  // the settings keep them from the last close.
  void restorePlacement();
  void savePlacement();

  // Fills a menu-bar popup as it opens (File, Object, View, Proc, Add-ins).
  void fillPopup(int32_t index, QMenu* menu);
  // The popup of the menu bar at a position (0 File ... 9 Help).
  QMenu* menuBarPopup(int32_t index) const;

  void runDroppedFile(std::string_view path);

  // Drops on the frame's free area. Objects dragged from a workfile list
  // (but C and RESID) wait for the drop menu ("Copy to &new workfile"),
  // whose first item copies them into a new workfile; a file runs as
  // droppedFileCommand says; other data is read as a foreign dataset into
  // a new workfile.
  int32_t dragOverObjects(const void* source, objectList* objects, int32_t x, int32_t y,
                          bool rightButton) override;
  void dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                   bool rightButton) override;
  int32_t dragOverFile(const std::string& path, int32_t x, int32_t y) override;
  void dropFile(const std::string& path, int32_t x, int32_t y, int32_t* effect) override;
  int32_t dragOverData(const QMimeData* data, int32_t x, int32_t y) override;
  void dropData(const QMimeData* data, int32_t x, int32_t y, int32_t* effect) override;
  // The names the drop menu waits with; empty when none waits.
  const std::string& pendingDropNames() const { return dropNames_; }
  QMenu* dropMenu() const { return dropMenu_; }
  // F4: the docking of the command window toggles 20 ms later.
  void startDockingToggle() { dockingTimer_.start(20, this); }

  // CommandTarget.
  void onCommand(int32_t id) override;
  bool carriesOutForWindows(int32_t id) const override;
  std::optional<gui::CommandState> commandState(int32_t id) const override;

 protected:
  // A double click on the caption of a maximised frame restores it.
  bool event(QEvent* event) override;
  // The client area's own resizes: the placement measures and the docked
  // command window follow the size the layout gave it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void buildMenuBar();
  void executeDrop();

  // Object windows stay below the docked command window and its edge:
  // maximised ones fill the client area under it, others whose caption is
  // above its edge move down to it.
  void placeObjectWindows();
  // An object window activated while another is maximised takes the
  // maximised state over; the command window never does.
  void passMaximisedState(QMdiSubWindow* activated);

  QMdiArea* area_ = nullptr;
  QWidget* commandEdge_ = nullptr;
  StatusBar* statusBar_ = nullptr;
  std::vector<QMenu*> popups_;
  int32_t dockedHeight_ = kDefaultDockedCommandHeight;
  int32_t look_;
  QBasicTimer dockingTimer_;
  // The pending drop: the page the objects come from and their names.
  workfile* dropFrom_ = nullptr;
  std::string dropNames_;
  QMenu* dropMenu_ = nullptr;
};

// The main frame; null before it is made and after it goes.
TTamrixFrame* mainFrame();

// Gives the focus to the command window's editor and makes it the current
// object window; the frame, or null without a command window.
TTamrixFrame* focusMainFrame();

// The windows the Window menu lists and Ctrl+Tab, Ctrl+F6 and Activate
// Next go through: the open object windows in the order they opened, the
// command window among them only while it floats.
std::vector<gui::TBaseWindow*> listedObjectWindows();
// The listed window that is active; while the docked command window is,
// the listed window in front. Null when none is listed.
gui::TBaseWindow* activeListedWindow();
// Raises the listed window `step` places after the active one (before it
// when negative), wrapping round, with the focus in it; from the docked
// command window the window in front.
void activateListedWindow(int32_t step);
// Brings the window to the top of the client area with the focus in it.
void raiseObjectWindow(gui::TBaseWindow& window);

// What the menus run by number (menu_commands.cpp): true when the number
// is one of theirs.
bool runMenuCommand(TTamrixFrame& frame, int32_t id);
// The menu items runMenuCommand carries out for the object window in front.
bool carriesOutForWindow(int32_t id);
// False for a help entry whose document is not installed (its menu item is
// then greyed out); true for every other command.
bool helpDocumentInstalled(int32_t id);

// How documents and web addresses open: the desktop's opener by default
// (xdg-open); tests install their own. True when it took the target.
using DesktopOpener = bool (*)(const std::string& target);
DesktopOpener installDesktopOpenerForTest(DesktopOpener opener);
// Hands the document or address to the installed opener.
bool openOnDesktop(const std::string& target);
// The help command: the topic of help context `context` (0: the contents)
// in the help viewer when its host takes it, else the help folder's page in
// the browser; a help folder without pages is error 46 with its path.
void showHelpContext(int32_t context);

}  // namespace tamrix
