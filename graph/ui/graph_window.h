#pragma once
// The window of a graph and the pane that paints it. The pane draws the
// graph on the graph's drawing thread into an off-screen picture, shows the
// picture's progress as the thread hands it over, keeps the finished
// picture for repaints (within the process-wide budget), and lets the user
// select, move and delete the graph's objects with mouse and keys.

#include <QBasicTimer>
#include <memory>
#include <string>

#include "graph/model/options_sheet.h"
#include "graph/output/graph_drawer.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_window.h"

namespace tamrix::draw {
class ImageSurface;
}

namespace tamrix {

class Graph;
class GraphObject;
class TXBitmap;

// The window of a graph.
class TGraphWindow final : public gui::TNOBWindow {
 public:
  TGraphWindow(Graph& graph, workbook* book);
  Graph& graph() const { return graph_; }

  // The graph's edit commands come in the windows' own block, as its first
  // number + their index (1212 Position, 1214 Template, 1215 AddText, 1216
  // Line/Shade, 1217 Options).
  static constexpr int32_t kFirstEditCommand = gui::menucommand::kFirstWindowOwnBlock;
  static constexpr int32_t kLastEditCommand = 1220;
  void onCommand(int32_t id) override;

 private:
  Graph& graph_;
};

// The pane that paints a graph from its drawing thread's picture.
class TGraphSubWindow final : public gui::TSubWindow, public GraphDrawListener, public GraphEditWindow {
 public:
  // Timers of the hover tip and its re-check.
  static constexpr int32_t kTipTimer = 23456;
  static constexpr int32_t kRecheckTimer = 23457;
  // Commands of the object window that act on a graph pane.
  static constexpr int32_t kRemoveSelected = 475;
  static constexpr int32_t kZoom = 474;
  // The right button's menu: the graph's Proc menu.
  static constexpr int32_t kContextMenu = 13;

  TGraphSubWindow(gui::TBaseWindow* owner, Graph& graph);
  ~TGraphSubWindow() override;

  gui::PaneKind paneKind() const override { return gui::PaneKind::Graph; }
  void paneCommand(int32_t code) override;
  // Edit > Copy: the graph as a picture on the clipboard, after the copy
  // dialog when the settings ask for it.
  void copy() override;
  Graph* graph() const { return graph_; }
  // The right button selects the object under it and offers the Proc
  // menu, whose commands go to the pane's window.
  void onRightButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  gui::CommandTarget* menuCommandTarget(int32_t menuNumber) override;

  GraphObject* selection() const { return selection_; }
  void setSelection(GraphObject* object);
  // The graph's edit commands by index (Graph::runEditCommand); a
  // double-click edits the object under the mouse (index 7).
  int32_t runEditCommand(int32_t index);

  // What the edit commands ask of the pane.
  GraphObject* selectedObject() const override { return selection_; }
  void clearSelection() override { setSelection(nullptr); }
  void repaintGraph() override { relayout(); }
  const ui::NativeWindow* nativeWindow() const override;
  void showNewObject(nobject* object) override;
  // Whether a finished picture is kept for repaints.
  bool hasKeptPicture() const { return offscreen_ != nullptr; }
  bool isDrawing() const;
  GraphDrawer* drawer() const { return drawer_.get(); }
  // Stops the drawing under way and has the next paint skipped.
  void stopDrawingAndSkipPaint();
  // The live-graph test: the window's object is on a page and the graph
  // follows the workfile sample.
  bool isLiveGraph() const;
  // The text of the last hover tip shown ("" while none is shown).
  const std::string& tipText() const { return tipText_; }
  // The mouse position over a graph, in axis values, on the status line:
  // on unless switched off; shown tells whether the line holds it now.
  void setPositionOnStatusLine(bool on) { positionOnStatusLine_ = on; }
  bool positionShown() const { return coordinatesShown_; }

 protected:
  void paint(draw::Canvas& canvas, const gui::Rect& update) override;
  void onResized(int32_t width, int32_t height) override;
  void onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at, Qt::KeyboardModifiers keys) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void leaveEvent(QEvent* event) override;

  // Heard on the drawing thread; both post to the interface thread.
  void drawingProgress(std::unique_ptr<draw::ImageSurface> picture) override;
  void drawingFinished(std::shared_ptr<TXBitmap> picture, bool aborted) override;

 private:
  void stopDrawing();
  void relayout();
  void removeSelected();
  void toggleZoom();
  void moveSelection(int32_t dx, int32_t dy);
  gui::Rect screenRectOf(const GraphObject& object, bool margin) const;
  void drawHighlight(draw::Canvas& canvas) const;
  void drawTip(draw::Canvas& canvas) const;
  void hover(gui::Point at);
  void showTip();
  // Takes the tip away; the position on the status line too, unless kept.
  void removeTip(bool keepStatus = false);

  Graph* graph_;
  // Checked by calls posted from the drawing thread, which may arrive after
  // the pane is gone.
  std::shared_ptr<TGraphSubWindow*> alive_;
  std::unique_ptr<GraphDrawer> drawer_;
  std::shared_ptr<TXBitmap> offscreen_;
  std::shared_ptr<TXBitmap> shownOnce_;
  std::shared_ptr<draw::ImageSurface> progress_;
  GraphObject* selection_ = nullptr;
  GraphObject* previousSelection_ = nullptr;
  bool showHighlight_ = false;
  bool positionOnStatusLine_ = true;
  bool coordinatesShown_ = false;
  bool layoutStale_ = true;
  bool skipNextPaint_ = false;
  bool zoomed_ = false;
  bool buttonDown_ = false;
  bool moving_ = false;
  bool firstMove_ = true;
  gui::Point press_{};
  gui::Point last_{-1, -1};
  gui::Point tipAt_{-1, -1};
  gui::Point tipPoint_{-1, -1};
  gui::Point dragOffset_{};
  std::string tipText_;
  QBasicTimer tipTimer_;
  QBasicTimer recheckTimer_;
};

// Graphs open in TGraphWindow and show in TGraphSubWindow.
void installGraphWindows();

}  // namespace tamrix
