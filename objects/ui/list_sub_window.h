#pragma once
// The owner-drawn pane of a list of objects (a page's, a database's, a
// model's): one row per object with its type's picture and name, and in the
// details layout the description columns; or names flowing down columns.
// It keeps a selection in a list its owner may provide, answers the mouse
// (Ctrl toggles, Shift ranges, drag-selecting with auto-scroll, dragging the
// selection out) and the keys (moves, type-ahead by first letter), and shows
// the object under the mouse on the status line after a pause.

#include <QBasicTimer>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/drag_drop.h"
#include "gui/windows/sub_window.h"
#include "objects/object_list.h"
#include "gui/layout/list_layout.h"
#include "platform/draw/font_metrics.h"

namespace tamrix {
class object;
}

namespace tamrix::gui {

// The pane of a list of objects.
class TListSubWindow : public TSubWindow, public DragDropInterface {
 public:
  // `view` is the object the pane shows, when it shows one.
  TListSubWindow(TBaseWindow* owner, objectList* shown, viewObject* view = nullptr);
  ~TListSubWindow() override;

  // What the owner supplies: the selection (the pane's own list unless
  // overridden), and the open and delete actions.
  virtual objectList& selection() { return ownSelection_; }
  virtual void openObjectAt(int32_t /*index*/) {}
  virtual void deleteSelection() {}
  // Whether the hover description is shown (the program-wide switch).
  virtual bool hoverEnabled() const { return true; }
  // The status text of the object under the mouse: "Series: X".
  virtual std::string hoverDescription(const object& o) const;

  void setShownList(objectList* shown);
  objectList* shownList() const { return shown_; }
  // The listed objects of the shown list, in order: what indexes count.
  const std::vector<object*>& listed() const { return listed_; }

  bool details() const { return details_; }
  void setDetails(bool details);
  void toggleDetails() override { setDetails(!details_); }
  int32_t headerRows() const { return headerRows_; }
  void setHeaderRows(int32_t rows);
  bool lowerCase() const { return lowerCase_; }
  void setLowerCase(bool lower);
  uint32_t options() const { return options_; }
  void setOptions(uint32_t options) { options_ = options; }
  object* focusObject() const { return focus_; }

  // Metrics from the screen font, then the layout.
  void metricsChanged();
  void relayout();
  const listpane::Metrics& metrics() const { return metrics_; }
  const listpane::Layout& layout() const { return layout_; }
  int32_t scrollX() const { return posX_; }
  int32_t scrollY() const { return posY_; }
  void scrollToPosition(int32_t x, int32_t y);

  // The index under a point (listpane::hitTest), and whether it lies on the
  // object's label.
  int32_t hitTest(int32_t x, int32_t y, bool* onLabel = nullptr) const;

  void selectAll() override;
  void clearSelection();
  // Prints the list as a sheet of name, type and description under the title.
  void printList(const std::string& title);
  bool isSelected(const object* o);

  // The font the list draws with.
  const draw::FontSpec& listFont() const { return font_; }

 protected:
  void paint(draw::Canvas& canvas, const Rect& update) override;
  void onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) override;
  void onResized(int32_t width, int32_t height) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // The rows above the objects (the holder panes' header).
  virtual void paintHeader(draw::Canvas& /*canvas*/) {}
  std::string shownName(const object& o) const;

 private:
  void rebuildListed();
  int32_t listedIndex(const object* o) const;
  void press(ui::MouseButton button, Point at, Qt::KeyboardModifiers keys);
  void selectRange(int32_t from, int32_t to);
  void dragSelectTo(Point at);
  void endDragSelect();
  void maybeStartDragOut(Point at);
  void hoverMovedTo(Point at);
  void moveByKey(listpane::Key key, char letter, Qt::KeyboardModifiers keys);
  void scrollIntoView(int32_t index);
  int32_t clientWidth() const;
  int32_t clientHeight() const;
  int32_t labelWidth(int32_t index) const;

  objectList* shown_;
  objectList ownSelection_;
  std::vector<object*> listed_;
  bool details_ = true;
  int32_t headerRows_ = 2;
  bool lowerCase_ = true;
  int32_t nameColumnPercent_ = 100;
  int32_t nameWidth_ = 20;
  uint32_t options_ = 0;
  draw::FontSpec font_;
  listpane::Metrics metrics_;
  listpane::Layout layout_;
  int32_t posX_ = 0;
  int32_t posY_ = 0;
  object* focus_ = nullptr;
  object* anchor_ = nullptr;
  int32_t pressIndex_ = -1;
  bool dragAllowed_ = false;
  // A plain press on an object of a larger selection keeps the selection
  // for a drag; released without one (or without selecting a range by
  // dragging), the selection is that object alone.
  object* collapseOnRelease_ = nullptr;
  bool dragSelecting_ = false;
  bool leftDown_ = false;
  bool rightDown_ = false;
  Point lastMouse_{};
  int32_t hoverIndex_ = -1;
  bool hoverShown_ = false;
  QBasicTimer autoScrollTimer_;
  QBasicTimer hoverTimer_;
  QBasicTimer relayoutTimer_;
};

}  // namespace tamrix::gui
