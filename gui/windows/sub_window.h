#pragma once
// The base of every view pane: the child of an object window (TBaseWindow)
// that fills its client area below the button strip and shows one view of
// the window's object. It links the pane to its owner and to the view it
// shows, keeps an optional scroller, answers every pane operation with its
// default, and makes the pane's window and workfile current when the pane
// gets the keyboard focus.

#include <QBasicTimer>
#include <cstdint>
#include <memory>

#include "gui/windows/pane_widget.h"
#include "objects/view_object.h"

namespace tamrix {
class objectList;
}

namespace tamrix::gui {

class TBaseWindow;
class TSubScroller;
class TTabControlBar;
class DragDropInterface;

// What a pane shows, as the windows tell panes apart.
enum class PaneKind : int32_t { Plain = 0, Graph = 1, Table = 2, Text = 3, ObjectList = 4, Spool = 5 };

// The control id of a pane inside its window.
inline constexpr int32_t kPaneControlId = 1234;

// The base of every view pane of an object window.
class TSubWindow : public PaneWidget, public ViewFrame {
 public:
  // A pane of `owner` showing `view` (either may be null).
  TSubWindow(TBaseWindow* owner, viewObject* view);
  // Clears the owner's pane when this is it, lets the view go (deleting it
  // when the pane owns it) and deletes the scroller.
  ~TSubWindow() override;

  // Creates the pane's window inside `window` below its strip, at the
  // window's pane size; null when it cannot be created.
  static TSubWindow* createSubWindow(TSubWindow* pane, TBaseWindow& window);

  // ViewFrame.
  const nobject* shownView() const override { return view_; }
  void clearShownView() override { view_ = nullptr; }
  viewObject* view() const { return view_; }

  TBaseWindow* owner() const { return owner_; }
  int32_t leftOffset() const { return leftOffset_; }
  int32_t topOffset() const { return topOffset_; }
  void setOffsets(int32_t left, int32_t top) {
    leftOffset_ = left;
    topOffset_ = top;
  }
  TSubScroller* scroller() const { return scroller_.get(); }
  void setScroller(std::unique_ptr<TSubScroller> scroller);
  int32_t dropRegistration() const { return dropRegistration_; }

  // Pane operations with their defaults.
  virtual int32_t onCreated() { return 1; }
  virtual void onDestroying() {}
  virtual void print();
  virtual void invalidateContents() { update(); }
  // True when the pane follows page changes and the page changed after the
  // owner was last brought up to date.
  virtual bool isStale() const;
  virtual bool followsPageChanges() const { return false; }
  virtual void clearContents(int32_t /*flag*/) {}
  virtual void insertOrDeleteObservations(bool /*remove*/) {}
  virtual void openSelected() {}
  virtual void removeSeries() {}
  virtual void insertSeries() {}
  virtual void toggleDetails() {}
  virtual void toggleSample() {}
  virtual void toggleObsIds() {}
  virtual void toggleTranspose() {}
  virtual void spareCommand() {}
  virtual PaneKind paneKind() const { return PaneKind::Plain; }
  // The width the pane needs to show its view whole, scroll bar included;
  // 0 when it has no wish. A new window grows to it, within the frame.
  virtual int32_t wantedWidth() { return 0; }
  virtual void paintFrameBackground(draw::Canvas& /*canvas*/) {}
  virtual bool rebuildsOnRefresh() const { return false; }
  virtual bool hasEditControl() const { return false; }
  virtual int32_t viewOptionsMenuNumber() const { return 0; }
  virtual void cut();
  virtual void copy();
  virtual void paste();
  virtual void pasteSpecial() { paste(); }
  virtual void selectAll() {}
  virtual bool isEditablePane() const { return false; }
  virtual void applyDisplaySettings() {}
  virtual void chooseFont() {}
  virtual void spoolDisplayToggle() {}
  virtual void onRightButtonUp(uint32_t /*flags*/, int32_t /*x*/, int32_t /*y*/) {}
  // The view runs the command and the owner refreshes.
  virtual void runViewCommand(int32_t code);
  virtual void spoolEntryCommand() {}
  virtual void paneCommand(int32_t /*code*/) {}
  virtual viewObject* viewForDetach() const { return nullptr; }
  virtual objectList* selectedObjects(int32_t /*flag*/) { return nullptr; }
  virtual void setWindowPos(int32_t x, int32_t y, int32_t cx, int32_t cy);
  virtual double zoomX() const { return zoom_; }
  virtual double zoomY() const { return zoom_; }
  // Keeps at least 0.1.
  virtual int32_t setZoom(double factor);
  virtual int32_t bottomStripHeight() const;
  virtual int32_t contentRect(Rect& rect) const;
  virtual int32_t bottomStripRect(Rect& rect) const;
  virtual void paint(draw::Canvas& /*canvas*/, const Rect& /*update*/) {}
  // Where a popup's commands go; null: the main frame.
  virtual class CommandTarget* menuCommandTarget(int32_t /*menuNumber*/) { return nullptr; }

  // Whether the view lets go (true without one): an edit in progress is
  // ended first and the view's close question asked.
  bool detachView();
  // Ends an edit in progress (a cell being typed into), keeping what was
  // typed in the view; panes without an edit line have nothing to do.
  virtual void endPendingEdit() {}
  // Before the window shows another view of its object, or runs a view of
  // it (a table's cell-format dialog): what the pane holds that the
  // object's views read goes to the object (the table pane's selection).
  virtual void beforeObjectView() {}
  // Popup `menuNumber` of the main menu at the point (null: the cursor).
  virtual void showContextMenu(int32_t menuNumber, const Point* at);

  // The page tabs of the bottom strip (owned; null when none). A bar sets
  // itself on construction; setting another deletes the one before.
  TTabControlBar* tabBar() const { return tabBar_.get(); }
  void setTabBar(TTabControlBar* bar);
  // The bar is going away on its own: forget it without deleting it.
  void releaseTabBar() { (void)tabBar_.release(); }
  // What starts the pane's drags; null when it starts none.
  virtual DragDropInterface* dragInterface() { return nullptr; }
  // Where the left button last went down.
  Point pressPoint() const { return pressPoint_; }
  int32_t dragFeedback() const { return dragFeedback_; }
  void resetDragFeedback() { dragFeedback_ = 0; }
  // The timer that runs while a drag is pending.
  void startDragPendingTimer();
  void killDragPendingTimer() { dragTimer_.stop(); }
  bool dragPending() const { return dragTimer_.isActive(); }
  bool ownerIsCurrent() const;
  bool hasFloatScrollBar() const;
  int32_t scrollPosX() const;
  int32_t scrollPosY() const;
  // Repaints the content rectangle.
  void redrawContent();

  // Sends focus handling as the pane's own focus event does.
  void handleFocusIn();


 protected:
  void paintPane(draw::Canvas& canvas, const Rect& update) override;
  void onFocusIn() override { handleFocusIn(); }
  void onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) override;
  void onWheel(int32_t delta, Point at, Qt::KeyboardModifiers keys) override;
  // The standard keys of cut, copy and paste (Ctrl+X, C, V) do what the
  // Edit menu's items do, for a pane and the parts inside it that leave
  // those keys unused.
  void keyPressEvent(QKeyEvent* event) override;
  void onKeyboardContextMenu() override;
  void onScroll(bool vertical, ScrollCode code, int32_t position) override;

 private:
  double zoom_ = 1.0;
  int32_t dropRegistration_ = 0;
  std::unique_ptr<TSubScroller> scroller_;
  std::unique_ptr<TTabControlBar> tabBar_;
  QBasicTimer dragTimer_;
  Point pressPoint_{};
  int32_t dragFeedback_ = 0;
  viewObject* view_;
  TBaseWindow* owner_;
  int32_t leftOffset_ = 0;
  int32_t topOffset_ = 0;
};

// While set, panes paint nothing (their strip and bars still do).
void setPanePaintSuppressed(bool suppressed);
bool panePaintSuppressed();
// Set while popup 97 ("New WF Page") is up; the owner's clipboard check reads it.
bool newPageMenuShowing();

}  // namespace tamrix::gui
