/*
 * Runs the main window of a Qt multi-document application: it owns the menu bar, the MDI client
 * area, the status line and the edge under the docked command window. create() builds these and
 * registers the frame in state shared by the program, and the destructor gives those registrations
 * up. A chosen command enters through onCommand, which tries the frame's own handling before it
 * passes the command to the current object window; commandState splits its answers in a similar
 * way. Layout hangs on dockedHeight_: layoutCommandWindow limits it, and placeObjectWindows keeps
 * the other windows below that strip. Drops on the client area become a command line, a small menu
 * or a direct dataset read.
 */
#include "app/ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/frame_commands.h"
#include "app/shell/headless_start.h"
#include "app/ui/status_bar.h"
#include "gui/dialogs/modal_window.h"
#include "app/update/update_client.h"
#include "gui/look/color_theme.h"
#include "gui/look/shared_resources.h"
#include "gui/menus/addin_menu.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/base_window.h"
#include "gui/windows/drop_data.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_menus.h"
#include "gui/windows/sub_window.h"
#include "gui/windows/window_collection.h"
#include "import/services/foreign_data_transfer.h"
#include "import/services/ole_data_object.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_location.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "output/text/ui/command_window.h"
#include "output/text/ui/edit_client.h"
#include "platform/settings/registry_paths.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/prog_registry.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/pages/page_copy.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix::resources {
extern const char kMainMenuText[];
}  // namespace tamrix::resources

namespace tamrix {
namespace {

using gui::MenuItem;
namespace cmd = gui::menucommand;

constexpr std::string_view kProfileKey = "HKCU\\Software\\Kelmora\\Tamrix\\Settings";
constexpr std::string_view kLookEntry = "ApplicationLook";
constexpr int32_t kObjectTypeMenu = 26;
constexpr int32_t kObjectTypeMenuReplacement = 61;
constexpr int32_t kClientAreaPopup = 103;

// Positions of the menu bar.
constexpr int32_t kFilePopup = 0;
constexpr int32_t kObjectPopup = 2;
constexpr int32_t kViewPopup = 3;
constexpr int32_t kProcPopup = 4;
constexpr int32_t kAddinsPopup = 7;
constexpr int32_t kWindowPopup = 8;
// Not a position like the constants above but a count: this many entries of the window list get a
// digit as their letter.
constexpr int32_t kNumberedWindows = 9;

// A QPointer empties itself when the frame is destroyed, so mainFrame() then gives null and not a
// dangling pointer. The hook functions below have no frame argument and rely on testing for that
// null.
QPointer<TTamrixFrame> theTamrixFrame;

MenuItem commandItem(int32_t id, std::string text) {
  MenuItem item;
  item.kind = MenuItem::Kind::Command;
  item.command = id;
  item.text = std::move(text);
  return item;
}

MenuItem separatorItem() {
  MenuItem item;
  item.kind = MenuItem::Kind::Separator;
  return item;
}

// Wraps the loose items in a popup, the form that appendMenuItems takes. The menu is not emptied
// here, so fillPopup first clears it or strips the entries of the previous fill; otherwise they
// would show twice.
void appendItems(QMenu* menu, const std::vector<MenuItem>& items, gui::CommandTarget* target) {
  MenuItem popup;
  popup.kind = MenuItem::Kind::Popup;
  popup.items = items;
  // Built in place: the actions' commands must outlive this fill, not a
  // helper menu that goes when the event loop next turns.
  gui::appendMenuItems(menu, popup, target);
}

bool isAddinPackage(std::string_view path) { return asciiEndsWithNoCase(path, ".aipz"); }

// The look is kept as an unsigned value and cast back, so a negative look survives the round trip:
// -1 is written as 4294967295 and read as -1. A failed read returns the default outright, whatever
// the call left in the variable.
int32_t readLook() {
  uint32_t look = gui::kDefaultApplicationLook;
  if (!platform::regReadDword(kProfileKey, kLookEntry, look)) return gui::kDefaultApplicationLook;
  return static_cast<int32_t>(look);
}

// The frame's part of a theme change: its look, then its repaint.
void repaintForTheme(const gui::ThemeColors& colors) {
  TTamrixFrame* frame = mainFrame();
  if (frame == nullptr) return;
  // This also writes the look to the profile, so a theme change that comes through here is what
  // readLook finds when the next frame is constructed.
  frame->setApplicationLook(colors.look);
  if (colors.repaint) frame->update();
}

void applyThemeFromCommand(int32_t value) { (void)gui::applyColorTheme(value); }

// The docked command window's lower edge: dragging it makes the window
// taller or lower.
class CommandEdge final : public QWidget {
 public:
  // The edge is a child of the MDI viewport but not a sub window. It shares the sub windows'
  // coordinates, yet subWindowList() does not return it, so placeObjectWindows leaves it alone.
  // The frame is held by reference and must outlive the edge's mouse handling.
  CommandEdge(QWidget* parent, TTamrixFrame& frame) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("commandEdge"));
    setCursor(Qt::SizeVerCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Global coordinates are needed because the edge itself moves during the drag; a position
    // relative to the edge would shift along with it.
    pressY_ = static_cast<int32_t>(event->globalPosition().y());
    startHeight_ = frame_.dockedCommandHeight();
    dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!dragging_) return;
    // The height is counted from the press and not from the previous move. With a start height of
    // 120 and a press at y 400, a pointer at 430 asks for 150. A request cut by the limits in
    // layoutCommandWindow therefore leaves no lasting offset between pointer and edge.
    frame_.setDockedCommandHeight(startHeight_ + static_cast<int32_t>(event->globalPosition().y()) - pressY_);
  }
  void mouseReleaseEvent(QMouseEvent* /*event*/) override { dragging_ = false; }

 private:
  TTamrixFrame& frame_;
  bool dragging_ = false;
  int32_t pressY_ = 0;
  int32_t startHeight_ = 0;
};

bool closeEveryWindow() {
  TTamrixFrame* frame = mainFrame();
  // Without a frame there is nothing to close, which counts as success.
  return frame == nullptr || frame->closeAllWindows();
}

}  // namespace

// Turns the stored list into menu items. An entry's number, and so its command id, is its position
// in the stored list and not in the menu, so that a chosen id leads back to the right entry.
// Without a compact function the path is shown in full.
std::vector<MenuItem> recentFileItems(std::span<const std::string> recent, std::string_view currentFolder,
                                      const std::function<std::string(std::string_view)>& compact) {
  std::vector<MenuItem> items;
  int32_t index = 0;
  for (const std::string& stored : recent) {
    std::string_view path = stored;
    // Entries may be stored in quotes. An entry of two quotes alone becomes empty here and is then
    // skipped like a blank one.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (path.empty()) {
      // A blank entry still uses up its number: of three entries with the second blank, the menu
      // shows 0 and 2.
      ++index;
      continue;
    }
    // The folder is compared with its case: on this system another case is
    // another folder.
    if (!currentFolder.empty() && path.size() > currentFolder.size() && path.starts_with(currentFolder) &&
        path[currentFolder.size()] == '/') {
      // The slash test keeps a sibling folder from matching. With the folder /home/u/data, the
      // path /home/u/data/x.wf is shown as x.wf, while /home/u/data2/x.wf stays whole.
      path.remove_prefix(currentFolder.size() + 1);
    }
    // The separator is added with the first real entry, so a list without usable entries gives an
    // empty result, which fillPopup tests for, and no stray line in the menu.
    if (items.empty()) items.push_back(separatorItem());
    items.push_back(
        commandItem(cmd::kFirstRecentFile + index,
                    "&" + std::to_string(index) + " " + (compact ? compact(path) : std::string(path))));
    ++index;
  }
  return items;
}

// Chooses the command by the file's extension alone; the file is not opened or looked at here.
std::string droppedFileCommand(std::string_view path) {
  // A package is installed as RUN installs it.
  if (isAddinPackage(path)) return "RUN " + quotedCommandPath(path);
  return "OPEN(HISTORY) " + quotedCommandPath(path);
}

// The frame.

TTamrixFrame::TTamrixFrame() : look_(readLook()) {
  setWindowTitle(QStringLiteral("Tamrix"));
  // Construction registers the frame but builds no widgets; create() does that. Until then area_
  // is not set up, which is why the layout methods test it for null.
  theTamrixFrame = this;
}

TTamrixFrame::~TTamrixFrame() {
  // These comparisons matter if another frame has registered itself in the meantime: its pointers
  // are then left in place and only this frame's own are withdrawn. They compare addresses and use
  // nothing of the objects.
  if (theTamrixFrame == this) theTamrixFrame = nullptr;
  gui::FrameState& state = gui::frameState();
  if (state.mdiArea == area_) state.mdiArea = nullptr;
  if (mainStatusBar() == statusBar_) setMainStatusBar(nullptr);
  if (gui::statusLine() == statusBar_) (void)gui::installStatusLine(nullptr);
  if (gui::mainFrameCommandTarget() == this) gui::setMainFrameCommandTarget(nullptr);
  if (gui::mainFrameWindow() == this) gui::setMainFrameWindow(nullptr);
  (void)gui::installThemeRepaint(nullptr);
  (void)installColorThemeApplier(nullptr);
  (void)installCloseAllWindows(nullptr);
}

bool TTamrixFrame::create() {
  buildMenuBar();
  // The client over the status line, which takes the status font's height.
  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  area_ = new QMdiArea(client);
  area_->setObjectName(QStringLiteral("mdiclient"));
  // The client area would maximise whatever window is activated while one
  // is maximised, the docked command window too, which then filled the
  // frame and left the maximised window restored under it: the maximised
  // state passes only between object windows.
  area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  // Windows placed beyond a small frame (800 by 600) are reached by
  // scrolling the client area.
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QObject::connect(area_, &QMdiArea::subWindowActivated, this,
                   [this](QMdiSubWindow* activated) { passMaximisedState(activated); });
  statusBar_ = new StatusBar(client);
  statusBar_->setFixedHeight(statusBar_->lineHeight());
  column->addWidget(area_, 1);
  column->addWidget(statusBar_, 0);
  setCentralWidget(client);
  setMainStatusBar(statusBar_);
  (void)gui::installStatusLine(statusBar_);

  // Shared resources live as long as the program; building twice builds once.
  static gui::SharedResources resources;
  if (!resources.isBuilt()) (void)resources.build();

  gui::FrameState& state = gui::frameState();
  state.mdiArea = area_;
  // The frame state is shared by the program and can outlive a frame, so window pointers and
  // cascade counters from an earlier one are reset before any window is placed in this one.
  state.currentObjectWindow = nullptr;
  state.commandWindow = nullptr;
  state.cascade = gui::CascadeCounters{};
  // The frame and its hooks are registered before the first theme is applied below, so that a
  // repaint requested by the theme finds a frame to act on.
  gui::setMainFrameWindow(this);
  gui::setMainFrameCommandTarget(this);

  (void)gui::installThemeRepaint(repaintForTheme);
  (void)installColorThemeApplier(applyThemeFromCommand);
  (void)installCloseAllWindows(closeEveryWindow);
  (void)gui::applyColorTheme(-1);
  updatePlacementMetrics();

  // Hidden until layoutCommandWindow finds a docked command window to put it under.
  commandEdge_ = new CommandEdge(area_->viewport(), *this);
  commandEdge_->hide();
  // Sub windows are children of the viewport, not of the area itself, so a filter here sees both
  // the viewport's resizes and windows being added. eventFilter depends on both.
  area_->viewport()->installEventFilter(this);
  // Objects, files and data dropped on the free client area.
  (void)registerDropTarget(area_->viewport(), gui::dropflag::kRegisterOnly | gui::dropflag::kAcceptObjects |
                                                  gui::dropflag::kAcceptFiles | gui::dropflag::kAcceptData);

  // The client area's own context menu is main popup 103.
  area_->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(area_->viewport(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A request is dropped while another popup is open or the left button is held, so this menu
    // does not open on top of a menu or in the middle of a drag.
    if (QApplication::activePopupWidget() != nullptr || (QApplication::mouseButtons() & Qt::LeftButton)) return;
    (void)gui::showMainMenuPopup(kClientAreaPopup, area_->viewport()->mapToGlobal(at), this);
  });

  // The function keys go through onCommand, so a key and a menu item with the same command take
  // one path.
  auto* docking = new QShortcut(QKeySequence(Qt::Key_F4), this);
  QObject::connect(docking, &QShortcut::activated, this, [this] { onCommand(cmd::kToggleCommandDocking); });
  auto* swap = new QShortcut(QKeySequence(Qt::Key_F5), this);
  QObject::connect(swap, &QShortcut::activated, this, [this] { onCommand(cmd::kSwapCommandFocus); });
  auto* next = new QShortcut(QKeySequence(Qt::Key_F6), this);
  QObject::connect(next, &QShortcut::activated, this, [this] { onCommand(cmd::kActivateNext); });
  // Ctrl+Tab and Ctrl+F6 step through the object windows, with Shift back.
  for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_F6, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab,
                                     Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::SHIFT | Qt::Key_F6}) {
    auto* step = new QShortcut(QKeySequence(keys), this);
    // Ctrl+F6 gives 1 and Ctrl+Shift+F6 gives -1. Qt commonly reports Shift+Tab as Key_Backtab, so
    // the list above carries both spellings of that step back.
    const int32_t by = keys.keyboardModifiers().testFlag(Qt::ShiftModifier) ? -1 : 1;
    QObject::connect(step, &QShortcut::activated, this, [by] { activateListedWindow(by); });
  }

  ui::setStatusText("Welcome to Tamrix", true);
  return true;
}

void TTamrixFrame::buildMenuBar() {
  // The menu bar's text is data; a later registration of the same name wins.
  (void)gui::registerMenuResource(resources::kMainMenuText);
  const gui::MenuBar* bar = gui::findMenuBar(kMainMenuName);
  // Without the named menu bar the frame gets no popups, and menuBarPopup answers null for every
  // index.
  if (bar == nullptr) return;
  for (const MenuItem& popup : bar->popups) {
    QMenu* menu = gui::buildMenu(popup, this, menuBar());
    menu->setTitle(ui::qt::toQString(popup.text));
    menuBar()->addMenu(menu);
    // The index is taken before the push, so it equals the popup's place in both popups_ and the
    // menu text. fillPopup compares it with the position constants at the top; a popup inserted or
    // moved in the menu text needs those constants changed too.
    const auto index = static_cast<int32_t>(popups_.size());
    popups_.push_back(menu);
    // The filling waits for the moment of showing, because the entries depend on the current
    // window, the recent files and the open windows, which change while the frame lives.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, index, menu] { fillPopup(index, menu); });
  }
}

QMenu* TTamrixFrame::menuBarPopup(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(popups_.size()) ? popups_[static_cast<size_t>(index)] : nullptr;
}

// menuWidget() is asked because menuBar() would create an empty bar when there is none, just to
// measure it.
int32_t TTamrixFrame::menuBarHeight() const { return menuWidget() != nullptr ? menuWidget()->height() : 0; }

// Answers 0 while the command window floats, since it then takes no room in the client area. The
// member keeps its value meanwhile, so docking again brings the former height back.
int32_t TTamrixFrame::dockedCommandHeight() const {
  const CommandWindow* window = commandWindow();
  return window != nullptr && window->isFloating() ? 0 : dockedHeight_;
}

void TTamrixFrame::setDockedCommandHeight(int32_t height) {
  const CommandWindow* window = commandWindow();
  if (window != nullptr && window->isFloating()) return;
  // The wish is stored as it comes, even negative from a long drag upward. layoutCommandWindow
  // brings it into range; as long as there is no command window it stays unlimited.
  dockedHeight_ = height;
  layoutCommandWindow();
}

// Puts the command window into the form its floating state asks for and then lets
// placeObjectWindows fit the rest around it. Call it after anything that changes that state, the
// docked height or the size of the client area.
void TTamrixFrame::layoutCommandWindow() {
  CommandWindow* window = commandWindow();
  if (window == nullptr || area_ == nullptr) return;
  QMdiSubWindow* sub = window->subWindow();
  if (sub == nullptr) return;
  gui::FrameState& state = gui::frameState();
  state.commandWindowFixed = !window->isFloating();
  if (window->isFloating()) {
    // Qt hides a widget when its window flags are set, so show() has to follow here and in the
    // docked branch.
    sub->setWindowFlags(Qt::SubWindow);
    sub->show();
    if (commandEdge_ != nullptr) commandEdge_->hide();
    placeObjectWindows();
    return;
  }
  const int32_t client = area_->viewport()->height();
  int32_t height = dockedHeight_;
  // Leaves room for the edge, so that it can still be grasped: with a client area 300 high and a
  // stored height of 500, the window gets 300 less the edge's height. A minimised frame skips this
  // limit, because its client size would otherwise cut the stored height.
  if (!isMinimized()) height = std::min(height, client - kCommandEdgeHeight);
  // Applied after the upper limit, so in a very low client area the minimum wins, even if the
  // window then reaches past the bottom.
  height = std::max(height, kMinimumDockedCommandHeight);
  // The limited value replaces the wish. A frame made smaller and then larger again keeps the
  // reduced height, and savePlacement stores that one.
  dockedHeight_ = height;
  sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
  sub->setGeometry(0, 0, area_->viewport()->width(), height);
  sub->show();
  if (commandEdge_ != nullptr) {
    commandEdge_->setGeometry(0, height, area_->viewport()->width(), kCommandEdgeHeight);
    commandEdge_->show();
    // The edge and the sub windows are siblings in the viewport, so it must be raised or a window
    // could cover it and take its mouse events.
    commandEdge_->raise();
  }
  // The strip counts window and edge together, the same sum that placeObjectWindows uses as its
  // upper limit.
  state.metrics.commandStrip = height + kCommandEdgeHeight;
  placeObjectWindows();
}

void TTamrixFrame::placeObjectWindows() {
  if (area_ == nullptr) return;
  const CommandWindow* command = commandWindow();
  const QMdiSubWindow* commandSub = command != nullptr ? command->subWindow() : nullptr;
  const int32_t top = command != nullptr && !command->isFloating() ? dockedHeight_ + kCommandEdgeHeight : 0;
  // The room left for object windows: in a viewport of 800 by 600 with a strip of 150, it starts
  // at y 150 and is 800 by 450. A strip higher than the viewport gives a height of 0 and not a
  // negative one.
  const QRect room(0, top, area_->viewport()->width(), std::max(area_->viewport()->height() - top, 0));
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (sub == commandSub || sub->isMinimized()) continue;
    if (sub->isMaximized()) {
      // Qt fits a maximised sub window to the whole viewport, which would put it over the docked
      // command window, so its geometry is set by hand. The comparison saves a needless geometry
      // change when it already fits.
      if (sub->geometry() != room) sub->setGeometry(room);
    } else if (sub->y() < top) {
      // The work area starts below the docked command window: a caption
      // above its edge moves down to it.
      sub->move(sub->x(), top);
    }
  }
}

void TTamrixFrame::passMaximisedState(QMdiSubWindow* activated) {
  const CommandWindow* command = commandWindow();
  // Qt signals a null window when no sub window is active any more. A window already maximised
  // needs nothing, which also ends the nested call if showMaximized below signals an activation of
  // the same window.
  if (area_ == nullptr || activated == nullptr || activated->isMaximized() ||
      (command != nullptr && activated == command->subWindow()))
    return;
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (sub == activated || !sub->isMaximized() || (command != nullptr && sub == command->subWindow()))
      continue;
    // The old window is restored before the new one is maximised, so that two object windows are
    // not maximised at once. The search ends with this first find.
    sub->showNormal();
    activated->showMaximized();
    return;
  }
}

void TTamrixFrame::updatePlacementMetrics() {
  if (area_ == nullptr) return;
  // The measures that place new object windows in the client area.
  gui::PlacementMetrics& m = gui::frameState().metrics;
  // The measures come from the area's own style and font as they are at this moment. They go stale
  // with the client size, so the resize paths call this again before laying out the windows.
  const QStyle* look = area_->style();
  m.captionHeight = look->pixelMetric(QStyle::PM_TitleBarHeight);
  m.sizingFrameWidth = look->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  // One style measure serves for both directions.
  m.sizingFrameHeight = m.sizingFrameWidth;
  m.verticalScrollBarWidth = look->pixelMetric(QStyle::PM_ScrollBarExtent);
  m.frameDigitWidth = QFontMetrics(area_->font()).horizontalAdvance(QLatin1Char('0'));
  m.tableCharWidth = measureFontMetrics(globalSettings().tableFont).charWidth;
  m.frameClient = {area_->viewport()->width(), area_->viewport()->height()};
  m.frameIconic = isMinimized();
}

void TTamrixFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  updatePlacementMetrics();
  layoutCommandWindow();
  // An open popup message is placed by the client area's geometry and has to be placed anew when
  // that changes; moveEvent does the same for a frame that only moves.
  if (PopupMessage* popup = openPopupMessage(); popup != nullptr && area_ != nullptr) {
    popup->placeAt(area_->geometry());
  }
}

void TTamrixFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (PopupMessage* popup = openPopupMessage(); popup != nullptr && area_ != nullptr) {
    popup->placeAt(area_->geometry());
  }
}

// The result of the profile write is ignored: if it fails, the look still applies to this frame
// and is merely not remembered.
void TTamrixFrame::setApplicationLook(int32_t look) {
  look_ = look;
  (void)platform::regWriteDword(kProfileKey, kLookEntry, static_cast<uint32_t>(look));
  update();
}

void TTamrixFrame::fillPopup(int32_t index, QMenu* menu) {
  gui::TBaseWindow* window = gui::currentObjectWindow();
  switch (index) {
    case kFilePopup: {
      // actions() returns a list by value, so actions can be removed and deleted from the menu
      // while this copy is walked. The command id is kept in the action's data; an action without
      // data reads as 0.
      for (QAction* action : menu->actions()) {
        const int32_t id = action->data().toInt();
        if (id >= cmd::kFirstRecentFile && id <= cmd::kLastRecentFile) {
          menu->removeAction(action);
          delete action;
        }
      }
      // The separator that headed the list goes with it.
      const QList<QAction*> actions = menu->actions();
      // With the file entries gone, their separator is the last action. The "recent" property
      // tells it apart from a separator that belongs to the menu text, which must stay.
      if (!actions.isEmpty() && actions.back()->isSeparator() && actions.back()->property("recent").toBool()) {
        menu->removeAction(actions.back());
      }
      // Three inches on the primary screen: at 96 dots per inch a path may take 288 pixels before
      // its middle is replaced by an ellipsis.
      const int32_t width = 3 * static_cast<int32_t>(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
      const QFontMetrics metrics(menu->font());
      std::vector<MenuItem> items = recentFileItems(
          globalSettings().recentFiles, globalSettings().defaultDataFolder, [&](std::string_view path) {
            return ui::qt::fromQString(metrics.elidedText(ui::qt::toQString(path), Qt::ElideMiddle, width));
          });
      // The count before the append is the index of the first new action, which is the separator
      // that recentFileItems puts at the head. Marking it lets the next fill find it.
      const qsizetype before = menu->actions().size();
      appendItems(menu, items, this);
      if (!items.empty()) menu->actions()[before]->setProperty("recent", true);
      return;
    }
    case kObjectPopup:
    case kViewPopup:
    case kProcPopup: {
      // Unlike the File and Window popups, these keep no fixed entries: everything comes from the
      // current window, and without one the popup stays empty.
      menu->clear();
      if (window == nullptr) return;
      int32_t number = index == kObjectPopup ? window->objectMenuNumber()
                       : index == kViewPopup ? window->viewMenuNumber()
                                             : window->procMenuNumber();
      // A window whose object menu is 26 is shown main sub menu 61 here. The call to
      // withViewOptions below still gets the window's own number, not the replaced one.
      if (index == kObjectPopup && number == kObjectTypeMenu) number = kObjectTypeMenuReplacement;
      const MenuItem* popup = gui::mainSubMenu(number);
      if (index == kObjectPopup && (popup == nullptr || popup->items.empty())) {
        // The main menu's own object items stand in for an empty popup.
        const gui::MenuBar* bar = gui::findMenuBar(kMainMenuName);
        popup = bar != nullptr && bar->popups.size() > 2 ? &bar->popups[2] : nullptr;
      }
      if (popup != nullptr && index == kObjectPopup) {
        // The shown pane's own popup joins as "&View Options". The items go
        // to the frame, which carries out its own (New Object among them)
        // and hands the rest to the window.
        appendItems(menu, gui::withViewOptions(*window, window->objectMenuNumber(), *popup).items, this);
      } else if (popup != nullptr) {
        // View and Proc items have the window as their target, whereas the Object items above go
        // to the frame first.
        appendItems(menu, popup->items, window);
      }
      return;
    }
    case kAddinsPopup: {
      menu->clear();
      // The add-ins come in two groups, one asked for with type code 0 and one with the type of
      // the shown object. Each group has its own range of ids, so the chosen id tells which group
      // it came from. A group's separator is added only when the group has entries.
      std::vector<MenuItem> items =
          gui::addinMenuItems(progRegistry(), 0, cmd::kFirstGlobalAddin, cmd::kMoreGlobalAddins);
      if (!items.empty()) items.push_back(separatorItem());
      if (nobject* shown = window != nullptr ? window->namedObject() : nullptr) {
        std::vector<MenuItem> typed = gui::addinMenuItems(progRegistry(), shown->typeCode(),
                                                          cmd::kFirstObjectAddin, cmd::kMoreObjectAddins);
        if (!typed.empty()) {
          items.insert(items.end(), typed.begin(), typed.end());
          items.push_back(separatorItem());
        }
      }
      items.push_back(commandItem(cmd::kManageAddins, "&Manage Add-ins..."));
      items.push_back(commandItem(cmd::kDownloadAddins, "&Download Add-ins"));
      appendItems(menu, items, this);
      return;
    }
    case kWindowPopup: {
      // The popup's fixed items stay; only what an earlier fill marked as "listed" goes, the
      // heading separator included.
      for (QAction* action : menu->actions()) {
        if (!action->property("listed").toBool()) continue;
        menu->removeAction(action);
        delete action;
      }
      const std::vector<gui::TBaseWindow*> listed = listedObjectWindows();
      std::vector<MenuItem> items;
      if (!listed.empty()) items.push_back(separatorItem());
      for (size_t i = 0; i < listed.size(); ++i) {
        const QMdiSubWindow* sub = listed[i]->subWindow();
        // Qt reads a single ampersand as the mark of a menu letter, so those in the title are
        // doubled before the number's own is added. The second window, titled R&D, becomes "&2
        // R&&D".
        std::string title = ui::qt::fromQString(sub->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The first nine carry their number as the letter.
        if (i < kNumberedWindows) title = "&" + std::to_string(i + 1) + " " + title;
        // The id holds only the place in the list. onCommand and commandState ask for the list
        // again and count into it, so they depend on listedObjectWindows giving the same order
        // there as here.
        items.push_back(commandItem(cmd::kFirstListedWindow + static_cast<int32_t>(i), title));
      }
      const qsizetype before = menu->actions().size();
      appendItems(menu, items, this);
      const QList<QAction*> actions = menu->actions();
      for (qsizetype i = before; i < actions.size(); ++i) actions[i]->setProperty("listed", true);
      return;
    }
    default:
      return;
  }
}

namespace {

// The command blocks and items whose state the frame decides; others are the
// active window's.
bool frameDecides(int32_t id) {
  return cmd::isInMainBlock(id) || id == cmd::kFreeze || cmd::isInObjectWindowBlock(id) ||
         cmd::isInDataBlock(id) || cmd::isWindowViewCommand(id) || cmd::isInWindowOwnBlock(id) ||
         (id >= cmd::kFirstRecentFile && id <= cmd::kLastRecentFile) || cmd::isInHelpBlock(id) ||
         id == cmd::kToggleDisplayNames || cmd::isInFileEditBlock(id) || id == cmd::kCloseAll ||
         (id >= cmd::kFirstListedWindow && id <= cmd::kLastListedWindow);
}

// The active page holds objects; asked without reporting, so that an error
// already pending stays as it is.
bool pageHoldsObjects() { return checkActivePage(true, false) == 0; }

gui::PaneKind paneKindOf(const gui::TBaseWindow& window) {
  const gui::TSubWindow* pane = window.pane();
  // A window without a pane counts as plain, which leaves the text commands and Copy disabled for
  // it in commandState.
  return pane != nullptr ? pane->paneKind() : gui::PaneKind::Plain;
}

}  // namespace

// An empty result means that nobody decides: the command is not the frame's and there is no window
// to ask, or the window gave no answer.
std::optional<gui::CommandState> TTamrixFrame::commandState(int32_t id) const {
  const gui::TBaseWindow* window = gui::currentObjectWindow();
  // The 7.2 supplement, numbered outside the Help block, is off as the
  // other documents are while its PDF is not installed.
  if (id == cmd::kSupplement72 && !helpDocumentInstalled(id)) return gui::CommandState{.enabled = false};
  if (!frameDecides(id)) {
    return window != nullptr ? window->commandState(id) : std::nullopt;
  }
  gui::CommandState state;
  if (cmd::isInHelpBlock(id) && !helpDocumentInstalled(id)) {
    state.enabled = false;
    return state;
  }
  if (id >= cmd::kFirstListedWindow) {
    const std::vector<gui::TBaseWindow*> listed = listedObjectWindows();
    const auto index = static_cast<size_t>(id - cmd::kFirstListedWindow);
    // The item of the active window gets the check mark. An id beyond the present list is left
    // unchecked and not treated as an error.
    state.checked = index < listed.size() && listed[index] == activeListedWindow();
    return state;
  }
  switch (id) {
    case cmd::kActivateNext: {
      gui::WindowCollection windows;
      windows.collect(nullptr, gui::selection::kEveryWindow);
      // Stepping on needs a second window to go to.
      state.enabled = windows.count() > 1;
      return state;
    }
    // Undo, find and replace, cut and the text items: text panes only.
    case cmd::kInsertTextFile:
    case cmd::kUndo:
    case cmd::kCut:
    case cmd::kClear:
    case cmd::kFind:
    case cmd::kReplace:
    case cmd::kFindNext:
      // With no current window these commands stay enabled; the pane's kind restricts them only
      // when there is a window.
      state.enabled = window == nullptr || paneKindOf(*window) == gui::PaneKind::Text;
      return state;
    case cmd::kFetchFromDatabase:
    case cmd::kStore:
    case cmd::kConferenceBoardFetch:
    case cmd::kTsdImport:
    case cmd::kTsdExport:
    case cmd::kRead:
    case cmd::kKvbFetch:
    case cmd::kWrite:
    case cmd::kImportFromFile:
      state.enabled = activeWorkbook() != nullptr;
      return state;
    case cmd::kCopySelected:
    case cmd::kNewObject:
    case cmd::kFreeze:
    case cmd::kName:
    case cmd::kDelete:
      // The page is asked only for windows whose object menu is 26; for other windows the
      // short-circuit settles it first.
      state.enabled = window == nullptr || window->objectMenuNumber() != kObjectTypeMenu || pageHoldsObjects();
      return state;
    case cmd::kSample:
    case cmd::kCorrelogram:
    case cmd::kUnitRootTest:
    case cmd::kEmptyGroup:
    case cmd::kCovariances:
    case cmd::kEstimateVar:
    case cmd::kHistogramAndStats:
    case cmd::kHodrickPrescottFilter:
    case cmd::kGrangerCausalityTest:
    case cmd::kEstimateEquation:
    case cmd::kGenerateSeries:
    case cmd::kExponentialSmoothing:
    case cmd::kCrossCorrelogram:
    case cmd::kCommonSampleStatistics:
    case cmd::kCorrelations:
    case cmd::kJohansenCointegrationTest:
    case cmd::kIndividualSampleStatistics:
    case cmd::kShow:
    case cmd::kQuickGraph:
    case cmd::kVarianceRatioTest:
      state.enabled = pageHoldsObjects();
      return state;
    case cmd::kCheckUpdatesNow:
      // A recorded download waits for the next start to install or drop it.
      state.enabled = !isCheckRunning() && !isDownloadRunning() && globalSettings().lastUpdatePath.empty();
      return state;
    case cmd::kCheckUpdatesAtStartup:
      // This item and the next read the same setting in opposite senses, so exactly one of the two
      // carries the check mark: 0 days means no checks at startup.
      state.checked = globalSettings().updateDays != 0;
      return state;
    case cmd::kNoUpdateChecksAtStartup:
      state.checked = globalSettings().updateDays == 0;
      return state;
    case cmd::kCopy: {
      const gui::PaneKind kind = window != nullptr ? paneKindOf(*window) : gui::PaneKind::Plain;
      // The range relies on the order of the PaneKind values. A kind added between Graph and
      // ObjectList gets Copy without any change here.
      state.enabled = window == nullptr || (kind >= gui::PaneKind::Graph && kind <= gui::PaneKind::ObjectList);
      return state;
    }
    case cmd::kPaste:
    case cmd::kPasteSpecial:
      state.enabled = window == nullptr || window->canPaste(id == cmd::kPasteSpecial ? 1 : 0);
      return state;
    case cmd::kExportToFile:
      // "Export to file..." follows the window's selection.
      return window != nullptr ? window->commandState(id).value_or(state) : state;
    default:
      return state;
  }
}

// The order decides who acts: the pending drop, then the window list, then the frame's menu
// commands. Only what runMenuCommand declines reaches the current window, which is looked up after
// that attempt.
void TTamrixFrame::onCommand(int32_t id) {
  if (id == cmd::kExecuteDrop || id == cmd::kCancelDrop) {
    if (id == cmd::kExecuteDrop) {
      executeDrop();
    } else {
      dropFrom_ = nullptr;
      dropNames_.clear();
    }
    return;
  }
  if (id >= cmd::kFirstListedWindow && id <= cmd::kLastListedWindow) {
    const std::vector<gui::TBaseWindow*> listed = listedObjectWindows();
    const auto index = static_cast<size_t>(id - cmd::kFirstListedWindow);
    // The list may have become shorter since the menu was filled, so a number past its end does
    // nothing.
    if (index < listed.size()) raiseObjectWindow(*listed[index]);
    return;
  }
  if (!runMenuCommand(*this, id)) {
    if (gui::TBaseWindow* window = gui::currentObjectWindow()) window->onCommand(id);
  }
}

bool TTamrixFrame::carriesOutForWindows(int32_t id) const { return carriesOutForWindow(id); }

bool TTamrixFrame::closeAllWindows() {
  // A window that refuses ends the round, answered or not: what it holds
  // stays open and the caller (the exit among them) goes no further.
  bool refused = false;
  // Workfile windows are asked before text windows. The text windows are collected in the second
  // round, after the first has closed its share.
  for (int32_t selection : {gui::selection::kWorkfileWindows, gui::selection::kTextWindows}) {
    gui::WindowCollection windows;
    windows.collect(nullptr, selection);
    const std::vector<gui::TBaseWindow*>& list = windows.windows();
    for (auto it = list.rbegin(); it != list.rend() && !refused; ++it) {
      // An error left by a closing window ends the round here, and the next round stops at the
      // same test before touching a window. The error is shown once, after both.
      if (threadErrorPending()) break;
      gui::TBaseWindow* window = *it;
      // The command window is left open by this round; closeQuery still needs it afterwards to
      // save its settings.
      if (window->isCommandWindow()) continue;
      // The window of a program still running is passed over and does not count as a refusal.
      if (window->windowKind() == gui::WindowKind::Program && commandProcessorState().programRunning) continue;
      if (!window->canClose()) {
        refused = true;
        break;
      }
      window->closeByUser();
    }
    if (refused) break;
  }
  if (threadErrorPending()) {
    showThreadError();
    return false;
  }
  if (refused) return false;
  // Reached only when no window refused and no error is pending; otherwise the popup message
  // stays.
  closePopupMessage();
  return true;
}

bool TTamrixFrame::closeAllObjectWindows() {
  int32_t answer = 0;
  bool closedAll = true;
  // A copy of the list is walked, so that the loop does not depend on the shared list staying
  // unchanged while windows close.
  const std::vector<workbook*> books(openWorkbooks().begin(), openWorkbooks().end());
  for (workbook* book : books) {
    gui::WindowCollection windows;
    // A workfile whose windows do not all close does not stop the others, unlike in
    // closeAllWindows. Only a pending error ends the loop.
    if (!windows.closeWorkfileWindows(book, answer, false)) closedAll = false;
    if (threadErrorPending()) break;
  }
  // Windows of objects no workfile holds.
  gui::WindowCollection rest;
  rest.collect(nullptr, gui::selection::kNamedObjects);
  for (gui::TBaseWindow* window : rest.windows()) {
    // Windows that belong to a workfile had their turn in the loop above. Once an error is
    // pending, the remaining ones are passed over too.
    if (threadErrorPending() || window->ownWorkbook() != nullptr) continue;
    if (window->canClose()) {
      window->closeWindow();
    } else {
      closedAll = false;
    }
  }
  // Cancel stops without a word.
  if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
  if (threadErrorPending()) showThreadError();
  return closedAll && !threadErrorPending();
}

void TTamrixFrame::restorePlacement() {
  const SettingsStore store(globalSettings());
  using namespace settingskey;
  const int32_t width = store.readInt(settingssection::kPosition, kMainWidth, 0);
  const int32_t height = store.readInt(settingssection::kPosition, kMainHeight, 0);
  // A missing entry reads as 0, so without a stored size the frame keeps its default place.
  // Position and size are taken together or not at all.
  if (width > 0 && height > 0) {
    move(store.readInt(settingssection::kPosition, kMainLeft, 0), store.readInt(settingssection::kPosition, kMainTop, 0));
    resize(width, height);
  }
  const int32_t command = store.readInt(settingssection::kPosition, kCommandHeight, 0);
  // Only the lower limit can be applied here; the upper one depends on the client area's height
  // and follows in layoutCommandWindow.
  if (command > 0) dockedHeight_ = std::max(command, kMinimumDockedCommandHeight);
}

void TTamrixFrame::savePlacement() {
  SettingsStore store(globalSettings());
  using namespace settingskey;
  // The normal geometry is the one the frame has when neither maximised nor minimised, so closing
  // it maximised does not store the full-screen size as its ordinary size.
  const QRect normal = normalGeometry();
  // The chain stops at the first write that fails, so entries after it keep their old values while
  // those before it are already new.
  const bool written = store.writeInt(settingssection::kPosition, kMainLeft, normal.x()) &&
                       store.writeInt(settingssection::kPosition, kMainTop, normal.y()) &&
                       store.writeInt(settingssection::kPosition, kMainWidth, normal.width()) &&
                       store.writeInt(settingssection::kPosition, kMainHeight, normal.height()) &&
                       store.writeInt(settingssection::kPosition, kMaximised, isMaximized() ? 1 : 0) &&
                       store.writeInt(settingssection::kPosition, kCommandHeight, dockedHeight_);
  // A settings file that cannot be written keeps the old placement; the
  // program still closes.
  if (!written) threadErrorClear();
}

bool TTamrixFrame::closeQuery() {
  // Comes first: if a window refuses, nothing has been saved or hidden and the frame simply goes
  // on.
  if (!closeAllWindows()) return false;
  if (CommandWindow* command = commandWindow()) {
    savePlacement();
    command->saveSettings();
  }
  if (isVisible()) hide();
  return true;
}

bool TTamrixFrame::eventFilter(QObject* watched, QEvent* event) {
  if (area_ != nullptr && watched == area_->viewport() && event->type() == QEvent::Resize) {
    updatePlacementMetrics();
    layoutCommandWindow();
    // The client area fits its maximised windows to its new size after this
    // filter: they are moved below the command window once it has.
    QTimer::singleShot(0, this, [this] { placeObjectWindows(); });
  }
  if (area_ != nullptr && watched == area_->viewport() && event->type() == QEvent::ChildAdded) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child())) {
      // The filter on the sub window itself is what brings its Move events to the last part of
      // this method.
      sub->installEventFilter(this);
      QObject::connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        // Put off to a later turn of the event loop for the same reason as above: the area's own
        // geometry for the maximised window must be set before it is corrected.
        if (now & Qt::WindowMaximized) QTimer::singleShot(0, this, [this] { placeObjectWindows(); });
      });
    }
  }
  if (event->type() == QEvent::Move && area_ != nullptr) {
    // A window moved or opened above the docked command window's edge
    // comes back below it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub != nullptr && sub->mdiArea() == area_) {
      const CommandWindow* command = commandWindow();
      // The correcting move raises another Move event, but then the window's top equals the limit
      // and the test fails, so it settles after one step. Maximised and minimised windows are left
      // to placeObjectWindows and Qt.
      if (command != nullptr && !command->isFloating() && sub != command->subWindow() && !sub->isMaximized() &&
          !sub->isMinimized() && sub->y() < dockedHeight_ + kCommandEdgeHeight)
        sub->move(sub->x(), dockedHeight_ + kCommandEdgeHeight);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TTamrixFrame::event(QEvent* event) {
  // A double click on the title bar of a maximised frame is handled here and reported as done, so
  // the base class does not act on it as well.
  if (event->type() == QEvent::NonClientAreaMouseButtonDblClick && isMaximized()) {
    showNormal();
    return true;
  }
  return QMainWindow::event(event);
}

void TTamrixFrame::closeEvent(QCloseEvent* event) {
  // The close box asks for the exit; the next idle turn carries it out.
  event->ignore();
  onCommand(cmd::kExit);
}

void TTamrixFrame::timerEvent(QTimerEvent* event) {
  if (event->timerId() != dockingTimer_.timerId()) {
    QMainWindow::timerEvent(event);
    return;
  }
  // A timer keeps firing until it is stopped, so without this the docking would be switched back
  // and forth. The layout follows the toggle because it reads the new floating state.
  dockingTimer_.stop();
  if (CommandWindow* window = commandWindow()) {
    window->toggleDocking();
    layoutCommandWindow();
  }
}

void TTamrixFrame::runDroppedFile(std::string_view path) {
  const std::string text = droppedFileCommand(path);
  if (text.empty()) {
    showThreadError();
    return;
  }
  executeCommandText(text.c_str(), true);
}

namespace {

// The page shown by the workfile list that started a drag; null when the
// drag came from elsewhere.
workfile* pageOfListPane(const void* source) {
  gui::TWFWindow* window = gui::workfileWindowOfListPane(source);
  return window != nullptr ? window->book().pageOf() : nullptr;
}

// The page is compared by address and not read, because the caller may hold a pointer to a page
// that has been closed since.
bool isPageOfOpenWorkfile(const workfile* page) {
  for (workbook* book : openWorkbooks()) {
    for (int32_t i = 0; book != nullptr && i < book->pageCount(); ++i) {
      if (book->pages().at(i) == page) return true;
    }
  }
  return false;
}

// The drop menu of a drop without a target page.
const MenuItem& dropMenuItems() {
  // Built once, at the first drop. It is static because showPopupMenu is given its address, which
  // must not go away with the calling function.
  static const MenuItem menu = [] {
    MenuItem popup;
    popup.kind = MenuItem::Kind::Popup;
    popup.items = {commandItem(cmd::kExecuteDrop, "Copy to &new workfile"),
                   commandItem(cmd::kCancelDrop, "&Cancel")};
    return popup;
  }();
  return menu;
}

}  // namespace

int32_t TTamrixFrame::dragOverObjects(const void* source, objectList* objects, int32_t /*x*/, int32_t /*y*/,
                                      bool /*rightButton*/) {
  // Takes only a non-empty set of objects dragged from a workfile's list; the position in the
  // client area plays no part.
  return objects != nullptr && objects->count() > 0 && pageOfListPane(source) != nullptr ? gui::kDropCopy
                                                                                          : gui::kDropNone;
}

void TTamrixFrame::dropObjects(const void* source, objectList* objects, int32_t /*x*/, int32_t /*y*/,
                               int32_t* effect, bool /*rightButton*/) {
  *effect = gui::kDropNone;
  workfile* from = pageOfListPane(source);
  if (from == nullptr || objects == nullptr) return;
  // The window needs no test of its own: pageOfListPane found a page above, which it can only do
  // through this same window.
  gui::workfileWindowOfListPane(source)->listPane()->killDragPendingTimer();
  std::string names;
  for (int32_t i = 0; i < objects->count(); ++i) {
    const auto* o = dynamic_cast<const nobject*>(objects->at(i));
    if (o == nullptr || !o->hasName()) continue;
    const std::string name(o->name());
    // The comparison ignores case: objects named GDP, c, Resid and CPI give the list "GDP CPI". If
    // nothing is left, no menu is shown and the effect stays at none.
    if (asciiEqualsNoCase(name, "C") || asciiEqualsNoCase(name, "RESID")) continue;
    if (!names.empty()) names += ' ';
    names += name;
  }
  if (names.empty()) return;
  // Nothing is copied yet. Page and names wait in the frame until the menu's choice arrives in
  // onCommand, which runs executeDrop or discards them.
  dropFrom_ = from;
  dropNames_ = names;
  dropMenu_ = gui::showPopupMenu(&dropMenuItems(), QCursor::pos(), this);
  *effect = gui::kDropCopy;
}

void TTamrixFrame::executeDrop() {
  workfile* from = dropFrom_;
  std::string names = std::move(dropNames_);
  // Both members are emptied before the copy starts, so a second execute command finds nothing to
  // do. The string is cleared explicitly because a moved-from string has no guaranteed content.
  dropFrom_ = nullptr;
  dropNames_.clear();
  // The workfile may have been closed while the menu was open, so the page is looked for among the
  // open ones before it is used.
  if (from == nullptr || names.empty() || !isPageOfOpenWorkfile(from)) return;
  ExtractRequest request;
  request.init(from, false);
  request.sampleText = "@all";
  // Together with the object list this restricts the copy to the dropped names, and the
  // destination below makes it a new workfile.
  request.listedOnly = true;
  request.objectList = names;
  request.destination.newWorkfile = true;
  request.destination.holder = nullptr;
  (void)copyPage(*from, request);
  if (workbook* book = activeWorkbook()) {
    if (gui::TWFWindow* window = gui::findWorkfileWindow(*book); window != nullptr && window->subWindow() != nullptr)
      window->subWindow()->raise();
  }
  if (threadErrorPending()) showThreadError();
}

int32_t TTamrixFrame::dragOverFile(const std::string& /*path*/, int32_t /*x*/, int32_t /*y*/) { return gui::kDropCopy; }

// The effect is set before the command runs and does not depend on how it ends.
void TTamrixFrame::dropFile(const std::string& path, int32_t /*x*/, int32_t /*y*/, int32_t* effect) {
  *effect = gui::kDropCopy;
  runDroppedFile(path);
}

int32_t TTamrixFrame::dragOverData(const QMimeData* data, int32_t /*x*/, int32_t /*y*/) {
  if (data == nullptr) return gui::kDropNone;
  // While the pointer is over the area, only the offered formats are examined; dropData does the
  // reading.
  return gui::offersDatasetData(OleDataObject(gui::dropDataFromMime(*data))) ? gui::kDropCopy : gui::kDropNone;
}

void TTamrixFrame::dropData(const QMimeData* data, int32_t /*x*/, int32_t /*y*/, int32_t* effect) {
  *effect = gui::kDropNone;
  if (data == nullptr) return;
  // Only this token names the data, and only while the read runs.
  const uint32_t token = dropDataTable().add(gui::dropDataFromMime(*data));
  const vstring source(("\"" + dataObjectName(token) + "\"").c_str());
  const bool read = foreignDataTransfer().transferForeignDataset(source, {}, nullptr, ForeignDestination::kNewWorkfile);
  // Removed whether or not the read worked, so the table does not collect data of past drops. The
  // effect becomes a copy only after a successful read.
  dropDataTable().remove(token);
  if (read) *effect = gui::kDropCopy;
  if (threadErrorPending()) showThreadError();
}

TTamrixFrame* mainFrame() { return theTamrixFrame; }

// Gives the command window's editor the keyboard focus and makes that window the current one, so
// that commands passed on by onCommand go to it. Null means there is no command window, and then
// nothing has been changed.
TTamrixFrame* focusMainFrame() {
  CommandWindow* window = commandWindow();
  if (window == nullptr) return nullptr;
  if (TEditClient* editor = window->editor()) editor->setFocus();
  gui::setCurrentObjectWindow(window);
  return mainFrame();
}

}  // namespace tamrix
