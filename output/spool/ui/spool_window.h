#pragma once
// The spool window: a named-object window whose pane lays the spool's
// members out as one long page. Every member in view is its own live pane
// (a table, text or graph pane, or a nested spool pane for a child spool),
// created while it is visible and destroyed when it scrolls out or is
// hidden; around them the pane draws the labels, expand boxes, borders and
// the selection frame. The pane's arithmetic is SpoolPaneModel's.

#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gui/menus/menu_command_ids.h"
#include "gui/spool/embedded_pane.h"
#include "gui/windows/drag_drop.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_window.h"
#include "objects/change_stamp.h"
#include "output/spool/spool_pane.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tamrix {

class SpoolViewObject;
class nobject;
class workbook;

namespace spoolcmd {
// The spool menus number their items in the windows' own block: command n
// reaches runSpoolCommand(n - kFirst).
inline constexpr int32_t kFirst = gui::menucommand::kFirstWindowOwnBlock;
inline constexpr int32_t kLast = gui::menucommand::kLastWindowOwnBlock;
inline constexpr int32_t kAppendExisting = 1214;
inline constexpr int32_t kExtract = 1215;
inline constexpr int32_t kRemove = 1216;
// Flatten of a child spool, and Flatten All of the spool shown.
inline constexpr int32_t kFlatten = 1217;
inline constexpr int32_t kShowHide = 1218;
inline constexpr int32_t kFlattenAll = 1219;
inline constexpr int32_t kNewSpool = 1224;
inline constexpr int32_t kDisplayModes = 1225;
// A child spool's Hide and Show by kind (the table in runSpoolCommand).
inline constexpr int32_t kFirstChildShowHide = 1226;
inline constexpr int32_t kLastChildShowHide = 1233;
inline constexpr int32_t kName = 1234;
inline constexpr int32_t kEdit = 1235;
inline constexpr int32_t kProperties = 1236;
inline constexpr int32_t kComment = 1237;
inline constexpr int32_t kResetSize = 1238;
// Print of the selected member.
inline constexpr int32_t kPrintMember = 1239;
inline constexpr int32_t kSaveToDisk = 1240;
// The frame's buttons.
inline constexpr int32_t kBorders = 298;
inline constexpr int32_t kNames = 299;
inline constexpr int32_t kComments = 300;
inline constexpr int32_t kTree = 301;
inline constexpr int32_t kProperties486 = 486;
inline constexpr int32_t kCloseEdit = 487;
// The popups: a child spool, any other member, no member.
inline constexpr int32_t kSpoolPopup = 113;
inline constexpr int32_t kMemberPopup = 114;
inline constexpr int32_t kEmptyPopup = 117;
}  // namespace spoolcmd

// Above this many members a spool shows no tree.
inline constexpr int32_t kTreeMemberLimit = 65000;

class TreeSubWindow;

// The settings of a member pane in the spool's page: it edits only while
// the spool is in edit mode (then with its title strip and scroll bars as
// in its own window), shows the table titles the spool asks for, and
// changes nothing in a fixed spool.
gui::EmbeddedPaneSettings embeddedPaneSettings(const SpoolViewObject& spool);

// The current item of a spool pane or a tree item: a member and where it sits.
struct SpoolItemRef {
  int32_t index = -1;
  nobject* member = nullptr;
  SpoolViewObject* owner = nullptr;
};

class SpoolSubWin final : public gui::TSubWindow, public gui::DragDropInterface {
 public:
  // A pane of `owner` on the spool; `main` for the frame's own pane, false
  // for a child spool's pane nested in its parent's.
  SpoolSubWin(gui::TBaseWindow* owner, SpoolViewObject& spool, bool main);
  ~SpoolSubWin() override;

  gui::PaneKind paneKind() const override { return gui::PaneKind::Spool; }
  int32_t onCreated() override;
  // A refresh of the window shows the spool's members as they are now:
  // those a command appended, removed or renamed among them.
  void invalidateContents() override;
  void paint(draw::Canvas& canvas, const gui::Rect& update) override;
  void paneCommand(int32_t code) override;
  void paste() override;
  void print() override;
  double zoomX() const override;
  double zoomY() const override { return zoomX(); }
  // 0 for a factor outside 0.1 ... 10.
  int32_t setZoom(double factor) override;
  gui::CommandTarget* menuCommandTarget(int32_t menuNumber) override;
  DragDropInterface* dragInterface() override { return this; }

  // Drops of objects from a workfile window's list of the same page.
  int32_t dragOverObjects(const void* source, objectList* objects, int32_t x, int32_t y, bool rightButton) override;
  void dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                   bool rightButton) override;

  SpoolViewObject& spool() const { return *spool_; }
  SpoolPaneModel& model() { return model_; }
  // Lays the spool out again, then places the member panes.
  void rebuild();
  // Places the member panes at the model's places: only members in view live.
  void relayout();
  // The live pane of a member; null when it has none.
  gui::TSubWindow* memberPane(const nobject* member) const;
  int32_t livePaneCount() const;
  // Destroys the member's live pane, before the member leaves the spool.
  void dropMemberPane(const nobject* member);
  // A nested pane sees what its parent lets through.
  void setVisibleBand(int32_t top, int32_t height);

  // The menu commands spoolcmd::kFirst ... kLast, as n = command - kFirst.
  void runSpoolCommand(int32_t n);
  bool commandEnabled(int32_t id) const;
  // The frame's buttons 298 ... 301, 486 and 6659.
  void runFrameCommand(int32_t id);
  void editSelected();
  // While a member is edited, its live pane (followed down through edited
  // child spools); otherwise this pane.
  gui::TSubWindow* editedPane();
  // The object edited in place, followed down through edited child spools;
  // null outside edit mode.
  nobject* editedObject() const;
  void closeEditLevel();
  void resetMemberSize(const SpoolItemRef& item);
  void toggleTree();
  void toggleDisplayNames();
  // The font dialog on the spool's names font; on OK the pane is rebuilt.
  void chooseFont() override;
  // Hands the program's current screen font to the tree; the pane does so
  // whenever the program's fonts change.
  void applyFont();
  // The popup for the point: 113 a child spool, 114 another member, 117 none.
  void showContextMenuAt(gui::Point at);
  int32_t lastPopup() const { return lastPopup_; }
  // The current item: the tree's selection when there is a tree, else the
  // pane's selected member.
  SpoolItemRef currentItem() const;
  TreeSubWindow* tree() const { return tree_.get(); }
  // The tree is hidden while a member that is no spool is edited.
  bool isTreeAvailable() const;
  int32_t treeWidth() const;

  // The band of the edit header at the pane's top (0 outside edit mode) and
  // its text for a room of pixels.
  int32_t editHeaderHeight() const;
  std::string editHeader(int32_t room) const;
  QPushButton* closeButton() const { return closeButton_.get(); }

  // Appends copies of the objects, in order, until one fails.
  int32_t appendCopies(const std::vector<nobject*>& objects);

 protected:
  void onResized(int32_t width, int32_t height) override;
  void onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at, Qt::KeyboardModifiers keys) override;
  void onWheel(int32_t delta, gui::Point at, Qt::KeyboardModifiers keys) override;
  void onScroll(bool vertical, gui::ScrollCode code, int32_t position) override;
  void onKeyboardContextMenu() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class Commands;
  void syncScrollBars();
  void doubleClick(gui::Point at);
  void placeTree();
  void placeCloseButton();
  void drawLabels(draw::Canvas& canvas, const SpoolMemberPlace& place, bool firstShown);
  void drawSelectionFrame(draw::Canvas& canvas, const SpoolMemberPlace& place);
  gui::TSubWindow* makeMemberPane(nobject& member);

  SpoolViewObject* spool_;
  SpoolPaneModel model_;
  bool main_;
  std::map<const nobject*, QPointer<gui::TSubWindow>> panes_;
  std::unique_ptr<TreeSubWindow> tree_;
  std::unique_ptr<Commands> commands_;
  std::unique_ptr<QPushButton> closeButton_;
  // Whether the live panes were made for edit mode.
  bool panesForEditing_ = false;
  // The spool's change stamp when the panes were last placed: a spool
  // changed by a command lays itself out again at the next paint.
  ChangeStamp placedStamp_{};
  bool rebuildQueued_ = false;
  int32_t lastPopup_ = 0;
  bool relaying_ = false;
};

// The spool's window: its default width is a vertical scroll bar and 82
// characters of the view font.
class SpoolWindow final : public gui::TNOBWindow {
 public:
  SpoolWindow(SpoolViewObject& spool, workbook* book);
  ~SpoolWindow() override;
  SpoolViewObject& spool() const { return spool_; }
  SpoolSubWin* spoolPane() const;
  void onCommand(int32_t id) override;
  // While a member is edited, its view takes the edit and print commands.
  gui::TSubWindow* activeCommandPane() const override;
  // The spool's procedure menu.
  int32_t procMenuNumber() const override { return 112; }
  // Name names the member selected (in the tree or the pane) when there
  // is one, else the spool.
  void renameObject() override;

 private:
  SpoolViewObject& spool_;
};

struct HolderClipboard;

// Appends the entries of the program's object clipboard to the spool, each
// a stand-alone copy of the object, stopping at the first entry that no
// longer exists; the active page comes back whatever happens. The number
// appended; an empty clipboard appends nothing.
int32_t pasteHolderClipboard(SpoolViewObject& spool);
int32_t pasteHolderEntries(SpoolViewObject& spool, const HolderClipboard& holder);

// Opens the spool's window; null when none could be made.
SpoolWindow* openSpoolWindow(SpoolViewObject& spool);

// Registers the spool window and pane (type 18) and the spool dialogs.
void installSpoolWindows();

}  // namespace tamrix
