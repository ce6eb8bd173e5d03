/*
 * Shows a graph in a pane, draws it on a worker thread and turns mouse, key and menu input into
 * selections, moves, edits and tips. A paint copies a finished picture or the partial one of a
 * running drawing, or else starts the drawer. The drawer reports through drawingProgress and
 * drawingFinished, which post to the GUI thread and ask for another paint. Edits stop the running
 * drawing first, because the thread reads the same graph, and then call relayout, which drops the
 * pictures and leaves the new layout to the next paint.
 */
#include "graph/ui/graph_window.h"
#include "graph/ui/live_graph_window.h"

#include <QKeyEvent>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "graph/build/live_graph.h"
#include "graph/device/graph_bitmap.h"
#include "graph/model/graph.h"
#include "graph/model/graph_draw_record.h"
#include "graph/model/graph_object.h"
#include "graph/objects/ui/object_dialog_templates.h"
#include "graph/ui/freeze_update_dialog.h"
#include "graph/ui/graph_dialog_templates.h"
#include "graph/ui/graph_options_sheet.h"
#include "graph/ui/graph_pane_geometry.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/pane_factory.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "platform/draw/image_surface.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// One size message at a time across the process: a wait inside one may
// deliver another.
bool sizing = false;

constexpr auto kResizeWait = std::chrono::milliseconds(55);
constexpr draw::Rgb kSelectionColour{64, 64, 255};
constexpr draw::Rgb kTipFill{255, 255, 225};

draw::Box boxOf(const gui::Rect& r) { return draw::Box{double(r.x), double(r.y), double(r.width), double(r.height)}; }

// Registered as the maker for graph objects; null tells the caller that the object is not a Graph.
std::unique_ptr<gui::TNOBWindow> makeGraphWindow(nobject& object, workbook* book) {
  auto* graph = dynamic_cast<Graph*>(&object);
  if (graph == nullptr) return nullptr;
  return std::make_unique<TGraphWindow>(*graph, book);
}

gui::TSubWindow* makeGraphPane(gui::TBaseWindow& owner, viewObject& view) {
  auto* graph = dynamic_cast<Graph*>(&view);
  if (graph == nullptr) return nullptr;
  return new TGraphSubWindow(&owner, *graph);
}

}  // namespace

TGraphWindow::TGraphWindow(Graph& graph, workbook* book) : TNOBWindow(graph, book, 0), graph_(graph) {}

// Edit commands are a contiguous id range mapped to an index from 0, so kFirstEditCommand + 7 runs
// command 7. Other ids, and a window whose pane is not a graph pane, go to the base class.
void TGraphWindow::onCommand(int32_t id) {
  auto* graphPane = dynamic_cast<TGraphSubWindow*>(pane());
  if (id < kFirstEditCommand || id > kLastEditCommand || graphPane == nullptr) {
    TNOBWindow::onCommand(id);
    return;
  }
  ui::clearStatusText();
  (void)graphPane->runEditCommand(id - kFirstEditCommand);
  if (threadErrorPending()) showThreadError(this);
}

TGraphSubWindow::TGraphSubWindow(gui::TBaseWindow* owner, Graph& graph)
    : TSubWindow(owner, &graph), graph_(&graph), alive_(std::make_shared<TGraphSubWindow*>(this)) {
  // Without tracking Qt reports moves only while a button is down, and the hover text would never
  // start. The focus policy lets the arrow keys and Delete reach the pane.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The pane this one replaces may still be drawing the graph.
  graph.awaitDrawingEnd();
  if (DrawContext* dc = graph.drawContext()) dc->setKind(DrawContextKind::Screen);
}

TGraphSubWindow::~TGraphSubWindow() {
  // The thread ends before the picture and the record it uses go.
  drawer_.reset();
  // Calls still queued for the GUI thread now find their weak pointer expired and return without
  // touching the pane.
  alive_.reset();
}

bool TGraphSubWindow::isDrawing() const { return drawer_ != nullptr && drawer_->isBusy(); }

void TGraphSubWindow::stopDrawing() {
  if (drawer_ != nullptr) (void)drawer_->stop();
}

// Unlike stopDrawing, this also waits until the drawing record is idle, so the caller may change
// what the thread was reading. The flag is used up by the paint that skips.
void TGraphSubWindow::stopDrawingAndSkipPaint() {
  stopDrawing();
  if (drawer_ != nullptr) drawer_->record().waitUntilIdle();
  skipNextPaint_ = true;
}

// True only when the owner shows a named live graph and the graph itself follows the sample; a
// plain graph window answers false.
bool TGraphSubWindow::isLiveGraph() const {
  auto* live = owner() != nullptr ? dynamic_cast<const LiveGraph*>(owner()->shownObject()) : nullptr;
  return live != nullptr && live->hasName() && graph_ != nullptr && graph_->followSample != 0;
}

// Lays nothing out itself. The stale flag makes the next paint do it, so several calls before that
// paint cost one layout.
void TGraphSubWindow::relayout() {
  layoutStale_ = true;
  offscreen_.reset();
  shownOnce_.reset();
  update();
}

// The layout is marked stale whatever the command returns, since it may have changed the graph.
// Callers look at the pending thread error themselves.
int32_t TGraphSubWindow::runEditCommand(int32_t index) {
  if (graph_ == nullptr) return 0;
  stopDrawing();
  const int32_t result = graph_->runEditCommand(index, this);
  relayout();
  return result;
}

const ui::NativeWindow* TGraphSubWindow::nativeWindow() const { return owner(); }

void TGraphSubWindow::showNewObject(nobject* object) {
  if (object == nullptr) return;
  if (!gui::showNewObjectWindow(*object) && threadErrorPending()) showThreadError(owner());
}

void TGraphSubWindow::setSelection(GraphObject* object) {
  previousSelection_ = selection_;
  selection_ = object;
  showHighlight_ = object != nullptr;
  update();
}

// Posted from the drawing thread: each call checks the pane is still there.
void TGraphSubWindow::drawingProgress(std::unique_ptr<draw::ImageSurface> picture) {
  // The lambda carries a weak pointer, so a queued call does not keep the pane's token alive. The
  // picture moves into a shared_ptr because a lambda that captured a unique_ptr could not be
  // copied.
  std::weak_ptr<TGraphSubWindow*> alive = alive_;
  auto shared = std::shared_ptr<draw::ImageSurface>(std::move(picture));
  ui::postToGui([alive, shared] {
    const auto pane = alive.lock();
    // Progress that arrives after the drawing has ended is dropped; otherwise an older partial
    // picture would be stored again.
    if (pane == nullptr || !(*pane)->isDrawing()) return;
    (*pane)->progress_ = shared;
    (*pane)->update();
  });
}

void TGraphSubWindow::drawingFinished(std::shared_ptr<TXBitmap> picture, bool aborted) {
  std::weak_ptr<TGraphSubWindow*> alive = alive_;
  ui::postToGui([alive, picture, aborted] {
    const auto pane = alive.lock();
    if (pane == nullptr) return;
    TGraphSubWindow& p = **pane;
    // The drawing thread posts this a few steps before it marks itself idle;
    // a paint in between would take the drawing for running and show none.
    if (p.drawer_ != nullptr) p.drawer_->record().waitUntilIdle();
    p.progress_.reset();
    // A stopped drawing is thrown away; the paint that follows draws anew.
    if (!aborted && !p.layoutStale_) {
      // Over the bitmap budget the picture serves a single paint and is then released; otherwise
      // it is kept for later repaints.
      if (TXBitmap::overBudget()) {
        p.shownOnce_ = picture;
      } else {
        p.offscreen_ = picture;
      }
    }
    p.update();
  });
}

// Tries the cheapest source first: the partial picture of a running drawing, the kept picture, the
// one-time picture, and last a new drawing. Both hover timers stop here, so a repaint cancels a
// tip that is still waiting.
void TGraphSubWindow::paint(draw::Canvas& canvas, const gui::Rect& /*update*/) {
  tipTimer_.stop();
  recheckTimer_.stop();
  if (graph_ == nullptr) return;
  const gui::Rect client = clientRect();
  // With a stale layout the running drawing is out of date, so it is not shown but stopped below.
  if (isDrawing() && !layoutStale_) {
    // The running drawing reaches the screen by itself.
    if (progress_ != nullptr) canvas.drawImage(*progress_, boxOf({0, 0, progress_->width(), progress_->height()}));
    return;
  }
  stopDrawing();
  // Another pane's drawing of the graph ends before this one lays it out.
  graph_->awaitDrawingEnd();
  // The layout is done only after this pane's drawing has stopped and those of other panes have
  // ended, as it changes what they read.
  if (layoutStale_) {
    offscreen_.reset();
    graph_->refreshTopGraph();
    layoutStale_ = false;
  }
  // A pane under 4 pixels either way shows nothing and starts no drawing.
  if (client.width < 4 || client.height < 4) return;
  if (skipNextPaint_) {
    skipNextPaint_ = false;
    return;
  }
  // The kept picture is used only at exactly the pane's size and is never scaled; another size
  // leads to a new drawing.
  if (offscreen_ != nullptr && offscreen_->width() == client.width && offscreen_->height() == client.height) {
    canvas.drawImage(offscreen_->surface(), boxOf({0, 0, client.width, client.height}));
    drawHighlight(canvas);
    drawTip(canvas);
    return;
  }
  if (shownOnce_ != nullptr) {
    canvas.drawImage(shownOnce_->surface(), boxOf({0, 0, shownOnce_->width(), shownOnce_->height()}));
    // Released after this one use, so the next paint has to draw again.
    shownOnce_.reset();
    drawHighlight(canvas);
    return;
  }
  offscreen_.reset();
  if (drawer_ == nullptr) drawer_ = std::make_unique<GraphDrawer>(*graph_, *this);
  // The tip goes but the status line stays. This paint puts nothing on the canvas itself; the
  // picture arrives with the update that the drawing posts.
  removeTip(true);
  (void)drawer_->start(std::make_shared<TXBitmap>(client.width, client.height));
}

void TGraphSubWindow::onResized(int32_t /*width*/, int32_t /*height*/) {
  // A nested size message is ignored: the outer call marks the layout stale anyway, and the next
  // paint reads the pane's size afresh.
  if (sizing || graph_ == nullptr) return;
  sizing = true;
  // A long drawing gets 55 ms to end; then it is stopped rather than left
  // to read a graph that is being laid out again.
  if (drawer_ != nullptr && !drawer_->waitFor(kResizeWait)) stopDrawing();
  relayout();
  sizing = false;
}

// A single graph with attributes gives its extent as it stands; other objects are converted from
// graph units with the pixels-per-unit factors. Adding 0.5 before truncation rounds positive
// values, so 10 units at 0.25 become 3 pixels.
gui::Rect TGraphSubWindow::screenRectOf(const GraphObject& object, bool margin) const {
  gui::Rect r;
  const Graph* g = object.asGraph();
  if (g != nullptr && g->attributes() != nullptr && !g->isMultiple()) {
    const GrRect e = g->extent();
    r = {e.left, e.top, e.right - e.left, e.bottom - e.top};
  } else {
    double sx = 0;
    double sy = 0;
    object.topGraphFrameSize(sx, sy);
    int32_t ax = 0;
    int32_t ay = 0;
    object.absolutePosition(ax, ay);
    const auto px = [](double v) { return static_cast<int32_t>(v + 0.5); };
    r = {px(ax * sx), px(ay * sy), px(object.width * sx), px(object.height * sy)};
  }
  // The margin is 6 pixels on each side, hence 12 more in width and height.
  if (margin) r = {r.x - 6, r.y - 6, r.width + 12, r.height + 12};
  return r;
}

void TGraphSubWindow::drawHighlight(draw::Canvas& canvas) const {
  if (!showHighlight_ || selection_ == nullptr) return;
  const gui::Rect r = screenRectOf(*selection_, false);
  // inLeft also serves the top and inRight the bottom. With x 10 and width 50, frame(2, 3) starts
  // at 8 and is 55 wide. The three calls set a coloured band between two black lines.
  const auto frame = [&](int32_t inLeft, int32_t inRight, draw::Rgb colour, double width) {
    canvas.setPen(draw::Pen{colour, width});
    canvas.drawRect(draw::Box{double(r.x - inLeft), double(r.y - inLeft), double(r.width + inLeft + inRight),
                              double(r.height + inLeft + inRight)});
  };
  frame(1, 1, draw::Rgb{0, 0, 0}, 1);
  frame(2, 3, kSelectionColour, 2);
  frame(4, 4, draw::Rgb{0, 0, 0}, 1);
}

void TGraphSubWindow::drawTip(draw::Canvas& canvas) const {
  if (tipText_.empty()) return;
  const int32_t w = static_cast<int32_t>(draw::measureTextWidth(canvas.font(), tipText_));
  const int32_t h = static_cast<int32_t>(draw::measureFontMetrics(canvas.font()).height) + 1;
  // The vertical padding grows with the font: a text height of 15 gives 4 above and below, so the
  // box is 23 high.
  const int32_t g = h / 6 + 2;
  const int32_t boxW = w + 8;
  const int32_t boxH = h + 2 * g;
  const gui::Rect client = clientRect();
  // The box's corner touches the data point, on the side with room.
  int32_t left = tipPoint_.x;
  int32_t top = tipPoint_.y - boxH;
  // Placed above the point by default and below it when there is no room: a box 23 high at y 10
  // would start at -13, so it starts at 10. Near the right edge it flips to the left of the point.
  if (top < 0) top = tipPoint_.y;
  if (client.width < left + boxW + 5) left = tipPoint_.x - boxW;
  const draw::Box box{double(left), double(top), double(boxW), double(boxH)};
  canvas.fillRect(box, kTipFill);
  canvas.setPen(draw::Pen{draw::Rgb{0, 0, 0}, 1});
  canvas.drawRect(box);
  canvas.setTextColour(draw::Rgb{0, 0, 0});
  canvas.drawText(left + 4, top + g, tipText_);
}

void TGraphSubWindow::paneCommand(int32_t code) {
  if (code == kRemoveSelected) removeSelected();
  if (code == kZoom) toggleZoom();
  // The edit commands of the bar and the Proc menu reach the pane of any
  // window that shows a graph, a live graph's too.
  if (code >= TGraphWindow::kFirstEditCommand && code <= TGraphWindow::kLastEditCommand) {
    (void)runEditCommand(code - TGraphWindow::kFirstEditCommand);
    if (threadErrorPending()) showThreadError(owner());
  }
}

void TGraphSubWindow::onRightButtonUp(uint32_t /*flags*/, int32_t x, int32_t y) {
  if (graph_ == nullptr || isDrawing()) return;
  previousSelection_ = selection_;
  // A selection already made is kept and the menu applies to it, wherever the click fell. Only
  // without one is the object under the pointer looked up, and the scales must be positive as they
  // divide the position.
  if (selection_ == nullptr) {
    double sx = 0;
    double sy = 0;
    graph_->topGraphFrameSize(sx, sy);
    if (sx > 0 && sy > 0)
      selection_ = graph_->hitTest(static_cast<int32_t>(x / sx), static_cast<int32_t>(y / sy), false);
  }
  showHighlight_ = selection_ != nullptr;
  removeTip();
  update();
  const gui::Point at{x, y};
  showContextMenu(kContextMenu, &at);
}

// Commands chosen in the context menu go to the owner window, not to this pane.
gui::CommandTarget* TGraphSubWindow::menuCommandTarget(int32_t /*menuNumber*/) { return owner(); }

void TGraphSubWindow::copy() {
  if (graph_ == nullptr) return;
  // The running drawing is stopped before the graph is asked to copy itself.
  stopDrawing();
  if (!graph_->copyToClipboard() && threadErrorPending()) showThreadError();
}

void TGraphSubWindow::removeSelected() {
  if (selection_ == nullptr || graph_ == nullptr) return;
  // The structure changes: no drawing may be reading it.
  stopDrawing();
  // Both selection pointers are cleared before the object is removed, so no later paint or click
  // can follow a pointer to it.
  GraphObject* going = std::exchange(selection_, nullptr);
  previousSelection_ = nullptr;
  going->remove();
  graph_->setModifiedTime(static_cast<int64_t>(std::time(nullptr)));
  graph_->refreshTopGraph();
  relayout();
}

void TGraphSubWindow::toggleZoom() {
  zoomed_ = !zoomed_;
  (void)setZoom(zoomed_ ? 2.0 : 1.0);
  relayout();
}

// The caller must have checked that there is a selection. At 0.25 pixels per unit one key press
// moves the object 4 units, which is one pixel on the screen.
void TGraphSubWindow::moveSelection(int32_t dx, int32_t dy) {
  double sx = 0;
  double sy = 0;
  selection_->topGraphFrameSize(sx, sy);
  stopDrawing();
  selection_->x += dx * graphpane::unitsPerPixel(sx);
  selection_->y += dy * graphpane::unitsPerPixel(sy);
  graph_->refreshTopGraph();
  selection_->layout();
  graph_->applyPendingAttributes();
  showHighlight_ = true;
  relayout();
}

void TGraphSubWindow::keyPressEvent(QKeyEvent* event) {
  if (graph_ == nullptr) return;
  switch (event->key()) {
    case Qt::Key_Delete: removeSelected(); return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // Arrow keys without a selection end here and are not passed to the base class.
      if (selection_ == nullptr) return;
      const int32_t dx = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
      const int32_t dy = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
      moveSelection(dx, dy);
      return;
    }
    default: TSubWindow::keyPressEvent(event);
  }
}

void TGraphSubWindow::onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at,
                              Qt::KeyboardModifiers keys) {
  if (graph_ == nullptr) return;
  if (action == gui::MouseAction::Move) {
    const bool same = at == last_;
    last_ = at;
    // A drag needs a movable selection and enough travel. The distance is tested before firstMove_
    // is cleared below, so the first movement after a press is held to the larger threshold.
    if (buttonDown_ && selection_ != nullptr && !moving_ && selection_->isMovable() &&
        graphpane::moveDragStarts(press_.x, press_.y, at.x, at.y, firstMove_)) {
      removeTip();
      moving_ = true;
    }
    if (buttonDown_) firstMove_ = false;
    // While the position is on the status line it follows the mouse.
    if (!same && !buttonDown_) {
      // With the coordinates already on the status line hover runs at once. Otherwise each move
      // restarts the 150 ms timer, so hover runs only after the mouse has rested.
      if (coordinatesShown_)
        hover(at);
      else
        recheckTimer_.start(150, this);
    }
    return;
  }
  if (button != ui::MouseButton::Left) {
    TSubWindow::onMouse(action, button, at, keys);
    return;
  }
  double sx = 0;
  double sy = 0;
  graph_->topGraphFrameSize(sx, sy);
  // Turns pixels into graph units by division and finds nothing while a scale is not positive.
  const auto objectAt = [&](gui::Point p) -> GraphObject* {
    if (!(sx > 0) || !(sy > 0)) return nullptr;
    return graph_->hitTest(static_cast<int32_t>(p.x / sx), static_cast<int32_t>(p.y / sy), false);
  };
  switch (action) {
    case gui::MouseAction::Press:
      // A press during a drawing is ignored and buttonDown_ stays false, so its release is ignored
      // too.
      if (isDrawing()) return;
      setFocus();
      press_ = at;
      // The old selection is remembered so that the release can tell a second click on the same
      // object from a new choice.
      previousSelection_ = selection_;
      buttonDown_ = true;
      firstMove_ = true;
      showHighlight_ = false;
      selection_ = objectAt(at);
      if (previousSelection_ != nullptr) update();
      return;
    case gui::MouseAction::Release: {
      if (!buttonDown_) return;
      buttonDown_ = false;
      showHighlight_ = true;
      if (moving_) {
        moving_ = false;
        if (selection_ != nullptr && sx > 0 && sy > 0) {
          // The move is measured from the press, not from the last position, and truncated: 3
          // pixels at 2 pixels per unit give 1 unit, and the object then stays selected.
          const int32_t ux = static_cast<int32_t>((at.x - press_.x) / sx);
          const int32_t uy = static_cast<int32_t>((at.y - press_.y) / sy);
          stopDrawing();
          selection_->x += ux;
          selection_->y += uy;
          selection_->layout();
          // Moves of at most a unit are kept but do not count as changes.
          if (std::abs(ux) > 1 || std::abs(uy) > 1) {
            selection_ = nullptr;
            graph_->applyPendingAttributes();
          }
          graph_->setModifiedTime(static_cast<int64_t>(std::time(nullptr)));
        }
        previousSelection_ = nullptr;
        relayout();
        return;
      }
      // A second click on the selected object lets it go.
      if (selection_ != nullptr && selection_ == previousSelection_) {
        selection_ = nullptr;
        previousSelection_ = nullptr;
      } else if (selection_ != nullptr) {
        removeTip();
      }
      update();
      return;
    }
    case gui::MouseAction::DoubleClick:
      if (isDrawing()) return;
      showHighlight_ = false;
      // The object under the pointer is selected before command 7 runs, since that command is
      // handed this pane.
      selection_ = objectAt(at);
      (void)runEditCommand(7);
      return;
    case gui::MouseAction::Move: return;
  }
}

void TGraphSubWindow::hover(gui::Point at) {
  if (isDrawing()) return;
  const GrRect f = graph_->frameRect;
  // The edges themselves count as outside. A multiple graph has no single frame to read positions
  // from, so it never shows a position or a tip.
  const bool inside = !graph_->isMultiple() && at.x > f.left && at.x < f.right && at.y > f.top && at.y < f.bottom;
  if (!inside) {
    removeTip();
    return;
  }
  // Keeps the status text, which is about to be replaced, so the line is not blanked between two
  // positions.
  removeTip(true);
  if (positionOnStatusLine_) {
    ui::setStatusText(graph_->coordinatesText(at.x, at.y));
    coordinatesShown_ = true;
  }
  if (!buttonDown_) {
    tipAt_ = at;
    // Each hover restarts the wait, so the tip needs 300 ms without another one.
    tipTimer_.start(300, this);
  }
}

void TGraphSubWindow::showTip() {
  // A negative x is the mark removeTip leaves for "no position waiting".
  if (buttonDown_ || isDrawing() || tipAt_.x < 0) return;
  // The array is passed to hoverText and read again afterwards, so the tip is placed at whatever
  // point the graph leaves in it.
  int32_t point[2] = {tipAt_.x, tipAt_.y};
  const vstring text = graph_->hoverText(point);
  if (text.isEmpty() || !graphpane::tipStillWanted(tipAt_.x, tipAt_.y, last_.x, last_.y)) return;
  tipText_ = std::string(text.view());
  tipPoint_ = {point[0], point[1]};
  update();
}

// Clears the waiting position and timer in every case, but repaints only if a tip was visible.
// That matters because paint itself calls it before starting a drawing.
void TGraphSubWindow::removeTip(bool keepStatus) {
  if (!keepStatus && coordinatesShown_) {
    ui::clearStatusText();
    coordinatesShown_ = false;
  }
  tipTimer_.stop();
  tipAt_ = {-1, -1};
  if (!tipText_.empty()) {
    tipText_.clear();
    update();
  }
}

// Qt's basic timers repeat, so each is stopped when it fires and acts once. Other timers go to the
// base class.
void TGraphSubWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == recheckTimer_.timerId()) {
    recheckTimer_.stop();
    if (last_.x > 0) hover(last_);
    return;
  }
  if (event->timerId() == tipTimer_.timerId()) {
    tipTimer_.stop();
    if (last_.x > 0) showTip();
    return;
  }
  TSubWindow::timerEvent(event);
}

void TGraphSubWindow::leaveEvent(QEvent* event) {
  removeTip();
  // With x negative a recheck timer still running finds no position and does nothing when it
  // fires.
  last_ = {-1, -1};
  TSubWindow::leaveEvent(event);
}

void installGraphWindows() {
  // The initialiser of a local static runs once, so further calls register nothing twice.
  static const bool installed = [] {
    (void)gui::registerPaneMaker(typecode::kGraph, makeGraphPane);
    (void)gui::installObjectWindowMaker(typecode::kGraph, makeGraphWindow);
    installGraphOptionsSheet();
    installFreezeUpdateDialog();
    installLiveGraphWindow();
    installGraphDialogTemplates();
    installGraphObjectDialogs();
    return true;
  }();
  (void)installed;
}

}  // namespace tamrix

