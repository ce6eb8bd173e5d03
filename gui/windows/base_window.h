#pragma once
// The base of every object window: an MDI child (ChildFrame) that shows one
// pane (TSubWindow) below an optional button-bar strip, with the name or
// file path it shows and the caption made from it, the workfile and page it
// belongs to, its place in the list of open windows, the untitled-window
// policy and the save question on close, its initial place in the cascade,
// its refresh bookkeeping, and the activation rules that keep the active
// workfile, its page and its current object in step with the active window.
// It is the object model's ObjectWindow, so an object reaches its window.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "gui/menus/popup_menu.h"
#include "gui/windows/child_frame.h"
#include "objects/change_stamp.h"
#include "objects/object_window.h"
#include "runtime/text/vstring.h"

namespace tamrix {
class ButtonBar;
class nobject;
class obHolder;
class objectList;
class viewObject;
class vsample;
class workbook;
class workfile;
}  // namespace tamrix

namespace tamrix::gui {

class ButtonBarWnd;
class TSubWindow;

// What a window is, as window enumeration tells them apart.
enum class WindowKind : int32_t {
  Plain = 0,
  NamedObject = 1,
  Workfile = 2,
  TextEdit = 3,
  Program = 4,
  Database = 5,
};

// Error shown once when a window opens while more than this many are open.
inline constexpr int32_t kMaxOpenWindows = 40;
inline constexpr int32_t kTooManyWindowsError = 401;
// Icon of plain windows.
inline constexpr int32_t kPlainWindowIcon = 106;

// What the class's untitled window answers when a new untitled window of
// its class is about to take its place: it goes, it stays beside the new
// one, or the new one does not open.
enum class UntitledReplace : int32_t { kReplace, kKeepBoth, kRefuse };

// The base of every object window: an MDI child with one pane.
class TBaseWindow : public ChildFrame, public ObjectWindow, public CommandTarget {
 public:
  // The type text is the caption prefix; a window with a default bar gets a
  // strip when the "ButtonBar" option is on. The initial place in the
  // cascade is worked out at once from the frame's measures.
  TBaseWindow(std::string_view typeText, std::string_view name, ButtonBar* defaultButtonBar,
              int32_t widthHint);
  // Leaves the open-window list and runs the close clean-up.
  ~TBaseWindow() override;

  // ObjectWindow.
  void closeWindow() override;
  nobject* shownObject() const override { return nullptr; }
  const ui::NativeWindow* nativeWindow() const override { return this; }
  // Marks the contents out of date; `now` brings them up to date at once.
  void repaint(bool now) override;
  // The pane's edit in progress ends, what was typed kept.
  void endPendingEdit() override;
  // The pane's view lets go of its edits (its close question).
  bool letViewGo() override;

  // CommandTarget: the window's own commands; false for the others.
  void onCommand(int32_t id) override;
  [[nodiscard]] bool runWindowCommand(int32_t id);

  virtual void updateCaption();
  virtual void setTitleText(const vstring& text);
  virtual vstring displayName() const { return name_; }
  virtual int32_t save();
  // Save As through the text files' dialog unless a window saves otherwise.
  virtual int32_t saveAs();
  virtual void store();
  virtual void update();
  // Writes what the window shows to its file; 0 in the base.
  virtual int32_t writeFile() { return 0; }
  virtual bool createFrame(bool visible);
  virtual bool createWindowAt(bool visible, const Rect& rect);
  virtual bool confirmClose();
  virtual bool canClose();
  // Closes a window the user closed (its close box, Close, Close All) once
  // it agreed: the window goes, and with it what lives only as long as its
  // window (a workfile's window takes its workfile along).
  virtual void closeByUser() { closeWindow(); }
  virtual UntitledReplace canReplaceUntitled();
  // A window that never opened gives its object back to whoever made it:
  // the object was never the window's own. Nothing in the base.
  virtual void giveBackUnopened() {}
  virtual bool isUntitled() const;
  virtual bool warnBeforeDeletingUntitled() const;
  virtual void setUntitledWindowOfClass(TBaseWindow* window);
  virtual TBaseWindow* untitledWindowOfClass() const;
  virtual bool keepOneUntitledWindow() const;
  virtual bool needsSaving() const { return true; }
  virtual TSubWindow* activeCommandPane() const;
  virtual void refreshIcon() {}
  virtual int32_t initialViewCode() const { return 0; }
  virtual nobject* namedObject() const { return nullptr; }
  virtual void refreshView(nobject* /*series*/, vsample* /*sample*/) { refreshFrame(); }
  virtual void estimate() {}
  virtual void renameObject() {}
  virtual void forecast();
  virtual void loadTextFromFile() {}
  virtual void freezeView() {}
  virtual void deleteObject() {}
  virtual int32_t iconId() const { return iconId_; }
  // The pane of a view code; null in the base.
  virtual TSubWindow* showViewByCode(int32_t /*code*/, int32_t /*flag*/) { return nullptr; }
  virtual bool createContents();
  virtual bool isOutOfDate() const;
  virtual void refreshFrame();
  virtual bool isLive() const;
  virtual vstring typeNameText() const { return vstring("File"); }
  // Windows without an object's popups have none (kNoObjectMenu, -1).
  virtual int32_t viewMenuNumber() const { return -1; }
  virtual int32_t procMenuNumber() const { return -1; }
  virtual int32_t objectMenuNumber() const { return 26; }
  // The strip a newly shown view brings: its binding's bar (null keeps the
  // window's default).
  virtual ButtonBar* barOfView(const viewObject& view) const;
  virtual objectList* selectedObjects(int32_t flag);
  virtual bool canPaste(int32_t flag) const;
  virtual obHolder* dropHolder() const { return nullptr; }
  virtual obHolder* holderObject() const { return nullptr; }
  virtual const char* classTag() const { return "xBaseWindow"; }
  virtual void paneCommand(int32_t code);

  // Opening, showing and closing.
  // Shows the view in a new pane (focusBack < 0: the settings decide); the
  // new pane, or the previous one (null) when the view gave none.
  TSubWindow* showView(viewObject* view, int32_t focusBack);
  void detachView();
  void layoutPane();

  // Activation.
  int32_t activate(bool refresh);
  void onActivated();
  void activateWorkfile();
  void activateOwnWorkfile();

  // Refresh.
  void clearPendingUpdate();
  // A new window grows to the width its pane wants, within the frame.
  void fitToView();
  void refreshIfPending();
  void refreshNow();
  void safeRefresh();
  void refreshWorkfileWindows(bool activeOnly);
  void refreshActiveWindow(bool activeOnly);
  void refreshWindowList(bool activeOnly);
  // The page's size changed: the shown view conforms to it.
  void notifyViewPageChanged(int32_t oldSize, int32_t newSize);
  void setDefaultEquation(nobject* object);

  // The button-bar strip.
  void setButtonBar(ButtonBar* bar);
  void showButtonBar();
  void removeButtonBar(bool relayout);

  // Save As: the result of writeFile, or 0.
  int32_t saveAsWithDialog(int32_t kind, int32_t filterIndex);
  // 1 when a path was chosen and taken as the name.
  int32_t chooseSaveFile(int32_t kind, int32_t filterIndex);

  // Fields.
  const vstring& name() const { return name_; }
  const vstring& typeText() const { return typeText_; }
  const vstring& caption() const { return caption_; }
  int32_t captionSets() const { return captionSets_; }
  workbook* ownWorkbook() const { return workbook_; }
  workfile* ownPage() const { return page_; }
  void setWorkbook(workbook* book, workfile* page) {
    workbook_ = book;
    page_ = page;
  }
  TSubWindow* pane() const { return pane_; }
  void forgetPane(TSubWindow* pane);
  int32_t barHeight() const { return barHeight_; }
  int32_t paneWidth() const { return paneWidth_; }
  int32_t paneHeight() const { return paneHeight_; }
  ButtonBar* defaultButtonBar() const { return defaultButtonBar_; }
  // The bar a window of no class shows, set before the window is made.
  void setDefaultButtonBar(ButtonBar* bar) {
    defaultButtonBar_ = bar;
    barHeight_ = stripHeight();
  }
  ButtonBar* currentButtonBar() const { return currentButtonBar_; }
  // The strip window showing the current bar; null without one.
  ButtonBarWnd* barWindow() const;
  WindowKind windowKind() const { return windowKind_; }
  const Rect& creationRect() const { return rect_; }
  const ChangeStamp& refreshStamp() const { return refreshStamp_; }
  bool updatePending() const { return updatePending_; }
  int32_t fileDialogKind() const { return fileDialogKind_; }
  int32_t filterIndex() const { return filterIndex_; }
  bool isCommandWindow() const;

 protected:
  void setWindowKind(WindowKind kind) { windowKind_ = kind; }
  // Sets the window text when it differs from the current caption.
  void applyCaption(const std::string& text);
  void setIconId(int32_t id) { iconId_ = id; }
  // The save question of confirmClose for a window shown under that name:
  // Yes saves (false when the save fails), Cancel stops with the silent
  // error 999 (false), No lets the window go.
  bool askToSave(std::string_view shownName);
  void setInitialView(viewObject* view) { initialView_ = view; }
  // Lays a bar out in the strip and records it as the current bar; the
  // bar's buttons are the bar's own business.
  virtual void layoutButtonBar(ButtonBar* bar);

  void onResized(int32_t width, int32_t height) override;
  bool onCloseRequest() override;
  void onFocusIn() override { (void)activate(true); }
  void onWheel(int32_t delta) override;

 private:
  friend TBaseWindow* openObjectWindow(std::unique_ptr<TBaseWindow> window, viewObject* view, bool visible,
                                       bool* viewLeft);
  void closeCleanUp();
  int32_t stripHeight() const;

  uint32_t style_ = 0;
  Rect rect_;
  workbook* workbook_ = nullptr;
  workfile* page_ = nullptr;
  vstring name_;
  int32_t fileDialogKind_ = 0;
  int32_t filterIndex_ = 1;
  vstring typeText_;
  vstring caption_;
  std::string windowTitle_;
  ButtonBar* defaultButtonBar_;
  ButtonBar* currentButtonBar_ = nullptr;
  int32_t barHeight_ = 0;
  int32_t iconId_ = kPlainWindowIcon;
  TSubWindow* pane_ = nullptr;
  int32_t paneWidth_ = 0;
  int32_t paneHeight_ = 0;
  ChangeStamp refreshStamp_;
  bool updatePending_ = false;
  bool created_ = false;
  viewObject* initialView_ = nullptr;
  WindowKind windowKind_ = WindowKind::Plain;
  int32_t captionSets_ = 0;
};

// Opens the window (it takes the window over): the untitled policy, the
// platform window, its contents, and error 401 once when more than 40
// windows are then open. Null when the policy refuses it or it cannot be
// made (the window is deleted, and gives its object back first). The view
// is the window's once the policy let it open: `viewLeft`, when given,
// tells whether a null result left the view untouched, the caller's.
TBaseWindow* openObjectWindow(std::unique_ptr<TBaseWindow> window, viewObject* view, bool visible,
                              bool* viewLeft = nullptr);

// The open windows, oldest first.
std::span<TBaseWindow* const> openWindows();

// The "ButtonBar" option changed: every open window gains or loses its strip.
void applyButtonBarOption();

// The active workfile and page, the frame's active child and current object
// window and the focus, kept across work that may change windows.
class ActiveWindowState {
 public:
  void save();
  void restore();

 private:
  workbook* workbook_ = nullptr;
  workfile* page_ = nullptr;
  QPointer<TBaseWindow> activeChild_;
  QPointer<TBaseWindow> objectWindow_;
  QPointer<QWidget> focusWindow_;
};

// Saves the state when made and restores it when it goes.
class ActiveWindowScope {
 public:
  ActiveWindowScope() { state_.save(); }
  ~ActiveWindowScope() { state_.restore(); }
  ActiveWindowScope(const ActiveWindowScope&) = delete;
  ActiveWindowScope& operator=(const ActiveWindowScope&) = delete;

 private:
  ActiveWindowState state_;
};

// The name of the object the frame's active child shows; installed as the
// port's active-window name source when windows start, with the refresher
// of the active workfile's windows.
std::string activeWindowObjectName();
void installWindowNameSource();

}  // namespace tamrix::gui
