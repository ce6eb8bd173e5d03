/*
 * Shows a list of objects in a column or a details layout and turns mouse, key and timer events
 * into changes of the selection. relayout() filters the shown list into listed_, computes the
 * layout and limits the scroll position; painting, hit testing and keys then work with indexes
 * into listed_. A press decides what the next moves do: extend a range from the pressed object, or
 * hand the selection to a drag. The scroll position counts whole columns or rows, not pixels, and
 * is kept equal to the scroller's.
 */
#include "objects/ui/list_sub_window.h"

#include <QKeyEvent>
#include <QTimerEvent>
#include <algorithm>
#include <cairo.h>
#include <cctype>
#include <cmath>
#include <memory>

#include "gui/look/shared_resources.h"
#include "output/spool/print_destination.h"
#include "output/table/dense_sheet.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "gui/windows/sub_scroller.h"
#include "platform/draw/canvas.h"
#include "platform/draw/colour.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/drag_items.h"
#include "platform/ui/ui_port.h"
#include "runtime/object.h"
#include "runtime/type_codes.h"

namespace tamrix::gui {
namespace {

constexpr int32_t kDescriptionCapacity = 2048;
// Longest name, in bytes, that is measured or drawn; shownName() cuts the rest.
constexpr size_t kShownNameLength = 256;
// More selected cells than this repaint the whole list instead.
constexpr int32_t kCellRepaintLimit = 200;

// Without shared resources the list still gets a font of its own, 8 points converted at 96 dots
// per inch.
draw::FontSpec screenFont() {
  if (const SharedResources* shared = SharedResources::current()) return shared->smallFont();
  draw::FontSpec font;
  font.face = "MS Shell Dlg";
  font.pixelHeight = draw::pointsToPixels(8, 96);
  return font;
}

// Paints a picture with white as its transparent colour.
void drawPicture(draw::Canvas& canvas, const QImage& picture, double x, double y) {
  if (picture.isNull()) return;
  // Premultiplied 32-bit pixels match cairo's ARGB32 format. A QImage shares its data until
  // written, and the non-const scanLine() below detaches it, so the caller's picture keeps its
  // white pixels.
  QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int row = 0; row < image.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    // The mask leaves alpha out of the test, so a white pixel of any opacity becomes 0, which is
    // fully transparent.
    for (int col = 0; col < image.width(); ++col)
      if ((line[col] & 0x00FFFFFF) == 0x00FFFFFF) line[col] = 0;
  }
  // The surface borrows the pixels of the image without copying them, so the image has to outlive
  // it.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                                                 image.height(), static_cast<int>(image.bytesPerLine()));
  cairo_t* cr = canvas.context();
  // Save and restore keep the picture from staying the source colour of later drawing on the same
  // context.
  cairo_save(cr);
  cairo_set_source_surface(cr, surface, x, y);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

// The list's scroller: columns across in the column layout, rows down in
// the details layout.
class TListScroller final : public TSubScroller {
 public:
  explicit TListScroller(TListSubWindow* list) : TSubScroller(list, 100, 10, 0, 0, false), list_(list) {}
  // Stores the positions before telling the list. scrollToPosition() calls back here only when the
  // scroller's positions differ from its own, so this order ends the mutual calls.
  void scrollTo(int32_t x, int32_t y) override {
    x = std::clamp(x, 0, std::max(0, rangeX_));
    y = std::clamp(y, 0, std::max(0, rangeY_));
    setPositions(x, y);
    list_->scrollToPosition(x, y);
  }

 private:
  // Not owned: the list holds this scroller through setScroller().
  TListSubWindow* list_;
};

}  // namespace

TListSubWindow::TListSubWindow(TBaseWindow* owner, objectList* shown, viewObject* view)
    : TSubWindow(owner, view), shown_(shown), ownSelection_(20) {
  setFocusPolicy(Qt::StrongFocus);
  // Hovering needs move events while no button is down, and Qt sends those only with mouse
  // tracking on.
  setMouseTracking(true);
  font_ = screenFont();
  // The scroller comes before metricsChanged(), which gives it its line sizes and, through
  // relayout(), its ranges.
  setScroller(std::make_unique<TListScroller>(this));
  rebuildListed();
  metricsChanged();
}

TListSubWindow::~TListSubWindow() = default;

void TListSubWindow::setShownList(objectList* shown) {
  shown_ = shown;
  // Focus and anchor may name objects of the old list, so both are dropped before the new one is
  // laid out.
  focus_ = anchor_ = nullptr;
  relayout();
}

// Null entries and objects that are not listed are left out, so an index into listed_ can differ
// from one into shown_: with a hidden object between two others, the last has index 2 in shown_
// and 1 here.
void TListSubWindow::rebuildListed() {
  listed_.clear();
  if (shown_ == nullptr) return;
  for (int32_t i = 0; i < shown_->count(); ++i) {
    object* o = shown_->at(i);
    if (o != nullptr && o->isListed()) listed_.push_back(o);
  }
}

// The pointer is compared but not followed, so a null one, or an anchor or focus that has left the
// list, simply gives -1.
int32_t TListSubWindow::listedIndex(const object* o) const {
  const auto it = std::find(listed_.begin(), listed_.end(), o);
  return it == listed_.end() ? -1 : static_cast<int32_t>(it - listed_.begin());
}

void TListSubWindow::setDetails(bool details) {
  details_ = details;
  // One layout scrolls by columns and the other by rows, so a position from one means nothing in
  // the other.
  posX_ = posY_ = 0;
  metricsChanged();
}

void TListSubWindow::setHeaderRows(int32_t rows) {
  headerRows_ = rows;
  metricsChanged();
}

// Lower case changes the text widths, so the metrics are computed again instead of only
// repainting.
void TListSubWindow::setLowerCase(bool lower) {
  lowerCase_ = lower;
  metricsChanged();
}

void TListSubWindow::metricsChanged() {
  const draw::FontMetrics fm = draw::measureFontMetrics(font_);
  const auto height = static_cast<int32_t>(std::lround(fm.height));
  // Leading is what the measured height adds to the font's pixel size: 16 against 13 gives 3, and
  // a smaller height gives 0.
  const int32_t leading = std::max(0, height - static_cast<int32_t>(std::lround(font_.pixelHeight)));
  const int32_t spacing = SharedResources::current() != nullptr ? SharedResources::current()->spacingUnit() : 0;
  const draw::FontSpec font = font_;
  metrics_ = listpane::computeMetrics(
      height, leading, headerRows_, spacing,
      [font](std::string_view text) { return static_cast<int32_t>(draw::measureTextWidth(font, text)); }, lowerCase_,
      nameWidth_);
  if (scroller() != nullptr) scroller()->setLines(metrics_.columnWidth, metrics_.rowHeight);
  relayout();
}

int32_t TListSubWindow::clientWidth() const { return clientRect().width; }
int32_t TListSubWindow::clientHeight() const { return clientRect().height; }

// Brings listed_, the layout and the scroll position back in step with the shown list and the
// window size. The order matters: the layout needs the new count, and the limits need the new
// ranges. When rangeY shrinks from 10 to 4, a posY_ of 9 becomes 4.
void TListSubWindow::relayout() {
  // This call does the work of a relayout still waiting on the timer, so that one is cancelled.
  relayoutTimer_.stop();
  rebuildListed();
  layout_ = listpane::computeLayout(static_cast<int32_t>(listed_.size()), clientWidth(), clientHeight(), metrics_,
                                    details_);
  posX_ = std::clamp(posX_, 0, std::max(0, layout_.rangeX));
  posY_ = std::clamp(posY_, 0, std::max(0, layout_.rangeY));
  if (scroller() != nullptr) scroller()->setRanges(layout_.rangeX, layout_.rangeY);
  update();
}

void TListSubWindow::onResized(int32_t /*width*/, int32_t /*height*/) { relayout(); }

void TListSubWindow::scrollToPosition(int32_t x, int32_t y) {
  posX_ = std::clamp(x, 0, std::max(0, layout_.rangeX));
  // Only the details layout scrolls down; in columns the row position is held at 0.
  posY_ = details_ ? std::clamp(y, 0, std::max(0, layout_.rangeY)) : 0;
  if (TSubScroller* s = scroller(); s != nullptr && (s->posX() != posX_ || s->posY() != posY_))
    s->scrollTo(posX_, posY_);
  // The content has moved under a mouse that may be still, so the end of the range is found again
  // from its last position.
  if (dragSelecting_) dragSelectTo(lastMouse_);
  update();
}

// Measures the name before painting shortens it to fit; an index outside the list gives 0.
int32_t TListSubWindow::labelWidth(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(listed_.size())) return 0;
  return static_cast<int32_t>(draw::measureTextWidth(font_, shownName(*listed_[static_cast<size_t>(index)])));
}

// Gives the index into listed_ under the point, or a negative value for a miss. The label is
// measured only for callers that ask, since hovering comes through here on mouse moves.
int32_t TListSubWindow::hitTest(int32_t x, int32_t y, bool* onLabel) const {
  const int32_t index = listpane::hitTest(layout_, metrics_, clientHeight(), posX_, posY_, x, y);
  if (onLabel != nullptr)
    *onLabel = index >= 0 && listpane::isOnLabel(layout_, metrics_, posX_, index, x, labelWidth(index));
  return index;
}

std::string TListSubWindow::shownName(const object& o) const {
  ObjectListLine line;
  o.describeForList(line);
  std::string name = line.name != nullptr ? line.name : "";
  if (lowerCase_) name = asciiLowerOutsideQuotes(name);
  if (name.size() > kShownNameLength) name.resize(kShownNameLength);
  return name;
}

std::string TListSubWindow::hoverDescription(const object& o) const {
  return listpane::hoverText(typecode::typeNameOf(o.typeCode(), false), o.name());
}

bool TListSubWindow::isSelected(const object* o) { return selection().contains(o); }

// Takes the objects from listed_, so hidden ones stay out. With the anchor cleared, a following
// Shift click selects just the object clicked and anchors there.
void TListSubWindow::selectAll() {
  objectList& s = selection();
  s.truncate(0);
  for (object* o : listed_) (void)s.append(o);
  focus_ = anchor_ = nullptr;
  update();
}

void TListSubWindow::printList(const std::string& title) {
  std::unique_ptr<DenseSheet> sheet(DenseSheet::constructForObjectList(listed_, lowerCase_));
  if (sheet == nullptr) return;
  // Only a result of 0 from printToDestination() sends the sheet on to the printer.
  const vstring name(title.c_str());
  // As a table prints itself, with the list's title for its name.
  if (printToDestination(*sheet, name, -1, -1, -1, -1) == 0) printOnPrinter(*sheet, name);
}

void TListSubWindow::clearSelection() {
  selection().truncate(0);
  update();
}

// Replaces the selection with both ends and everything between, in list order whichever end comes
// first: from 4 to 2 selects 2, 3 and 4. A negative end leaves the selection empty, and indexes
// past the list are ignored. Repainting is left to the caller.
void TListSubWindow::selectRange(int32_t from, int32_t to) {
  objectList& s = selection();
  s.truncate(0);
  if (from < 0 || to < 0) return;
  const auto n = static_cast<int32_t>(listed_.size());
  for (int32_t i = std::min(from, to); i <= std::max(from, to) && i < n; ++i)
    (void)s.append(listed_[static_cast<size_t>(i)]);
}

void TListSubWindow::paint(draw::Canvas& canvas, const Rect& /*update*/) {
  const Rect client = clientRect();
  canvas.fillRect({0, 0, static_cast<double>(client.width), static_cast<double>(client.height)},
                  draw::Rgb{255, 255, 255});
  canvas.setFont(font_);
  paintHeader(canvas);
  const int32_t h = metrics_.rowHeight;
  const auto measure = [this](std::string_view text) {
    return static_cast<int32_t>(draw::measureTextWidth(font_, text));
  };
  const listpane::Visible visible = listpane::visibleIndexes(layout_, metrics_, client.width, posX_, posY_);
  const SharedResources* shared = SharedResources::current();
  int32_t lastType = -1;
  QImage picture;
  // Where the description starts, as a share of the column: a columnWidth of 300 at 40 percent
  // gives 120 pixels.
  const int32_t nameColumn = metrics_.columnWidth * nameColumnPercent_ / 100;
  for (int32_t i = std::max(0, visible.first); i <= visible.last && i < static_cast<int32_t>(listed_.size()); ++i) {
    const object& o = *listed_[static_cast<size_t>(i)];
    const listpane::Cell cell = listpane::cellOf(layout_, metrics_, posX_, posY_, i);
    if (cell.top + h > client.height + h || cell.left > client.width) continue;
    // Zeroed for each cell, because the drawing loop below runs up to the terminator and an object
    // that writes nothing must give an empty text.
    char description[kDescriptionCapacity] = {};
    ObjectListLine line;
    line.buffer = details_ ? description : nullptr;
    line.capacity = details_ ? kDescriptionCapacity : 0;
    o.describeForList(line);
    std::string name = shownName(o);
    if (line.typeCode == 205 || line.typeCode == 206) name = description;
    if (line.typeCode != lastType) {
      // Pictures are looked up once per run of equal type codes.
      lastType = line.typeCode;
      const std::string_view resource = listpane::objectTypeIcon(line.typeCode);
      picture = shared != nullptr && !resource.empty() ? shared->picture(resource) : QImage();
    }
    // A cheap test on the byte count spares short names the measuring: a nameWidth_ of 24 gives a
    // limit of 14 bytes. In the details layout only names ending in a quote are shortened; other
    // long names push the description to the right further down.
    if (name.size() > static_cast<size_t>(nameWidth_ * 3 / 5)) {
      if (!details_)
        name = listpane::cutWithEllipsis(name, metrics_.columnWidth - 22 - listpane::kTextIndent, measure);
      else if (!name.empty() && name.back() == '"')
        name = listpane::shortenQuoted(name, nameColumn - 29 - listpane::kTextIndent, measure);
    }
    const double width = details_ ? client.width : metrics_.columnWidth;
    const draw::Box box{static_cast<double>(cell.left), static_cast<double>(cell.top), width, static_cast<double>(h)};
    const bool selected = isSelected(&o);
    if (selected) {
      canvas.fillGradient(box, draw::Rgb{196, 221, 255}, draw::Rgb{150, 190, 240}, false);
      canvas.setTextColour(draw::Rgb{0, 0, 0});
    } else {
      canvas.setTextColour(draw::rgbOfColourWord(o.textColour()));
    }
    if (&o == focus_) {
      canvas.setPen(draw::Pen{draw::Rgb{0, 0, 128}, 1});
      // The half-pixel offsets put the one-pixel line on pixel centres, so that cairo draws it
      // sharp instead of spread over two rows.
      canvas.drawRect({box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 2});
    }
    drawPicture(canvas, picture, cell.left + 2, cell.top + metrics_.iconOffset);
    // The text's top: lowered in short rows, raised by one in tall ones.
    const double baseline = cell.top + metrics_.textOffset + 1;
    canvas.drawText(cell.left + listpane::kTextIndent, baseline, name);
    if (details_ && line.typeCode != 205 && line.typeCode != 206) {
      // Description columns: byte 1 and a count advance by tab widths.
      double x = cell.left + nameColumn;
      // How far the drawn name, with its indent, reaches past the name column; zero or less means
      // the description can start in its usual place.
      const int32_t overflow = measure(name) + listpane::kLabelIndent - nameColumn;
      // The description moves right in steps of a third of the name column, rounded up so that it
      // clears the name. With a column of 120 and an overflow of 50, the step is 40 and x moves by
      // 80. A column under 3 would make the step 0 and divide by zero.
      if (overflow > 0 && nameColumn >= 3) x += ((overflow + nameColumn / 3 - 1) / (nameColumn / 3)) * (nameColumn / 3);
      std::string run;
      for (size_t k = 0; description[k] != '\0'; ++k) {
        // The count is read as unsigned, so values above 127 do not move x to the left. A count of
        // 3 with a tabWidth of 8 adds 24 to the width of the run. A byte 1 at the very end has no
        // count and stays in the text.
        if (description[k] == '\x01' && description[k + 1] != '\0') {
          canvas.drawText(x, baseline, run);
          x += measure(run) + static_cast<unsigned char>(description[k + 1]) * metrics_.tabWidth;
          run.clear();
          ++k;
        } else {
          run += description[k];
        }
      }
      canvas.drawText(x, baseline, run);
    }
  }
}

void TListSubWindow::onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) {
  TSubWindow::onMouse(action, button, at, keys);
  // Kept for the auto-scroll timer, which goes on extending the range while a still mouse sends no
  // events.
  lastMouse_ = at;
  switch (action) {
    case MouseAction::Press:
      if (button == ui::MouseButton::Left) leftDown_ = true;
      if (button == ui::MouseButton::Right) rightDown_ = true;
      // The right button with Ctrl or Shift is noted as down but leaves the selection alone.
      if (button == ui::MouseButton::Left ||
          (button == ui::MouseButton::Right && !(keys & (Qt::ControlModifier | Qt::ShiftModifier))))
        press(button, at, keys);
      break;
    case MouseAction::Release:
      if (button == ui::MouseButton::Left) leftDown_ = false;
      if (button == ui::MouseButton::Right) rightDown_ = false;
      // The narrowing that press() put off happens here, unless a drag has cancelled it or the
      // object has left the selection since.
      if (collapseOnRelease_ != nullptr && button == ui::MouseButton::Left &&
          selection().contains(collapseOnRelease_)) {
        selection().truncate(0);
        (void)selection().append(collapseOnRelease_);
        update();
      }
      collapseOnRelease_ = nullptr;
      endDragSelect();
      dragAllowed_ = false;
      break;
    case MouseAction::DoubleClick: {
      const int32_t index = hitTest(at.x, at.y);
      if (index >= 0) openObjectAt(index);
      break;
    }
    case MouseAction::Move:
      // Selecting a range goes before dragging out, so one press never does both at the same time.
      if (dragSelecting_) dragSelectTo(at);
      else if (leftDown_ || rightDown_) maybeStartDragOut(at);
      hoverMovedTo(at);
      break;
  }
}

// Ctrl toggles the object hit, Shift selects from the anchor to it, and a plain press selects it
// alone or, on a miss, clears the selection. The method then settles whether later moves extend a
// range or may drag the objects out, by setting dragSelecting_ or leaving it off.
void TListSubWindow::press(ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) {
  dragAllowed_ = true;
  setFocus(Qt::MouseFocusReason);
  bool onLabel = false;
  const int32_t index = hitTest(at.x, at.y, &onLabel);
  pressIndex_ = index;
  object* hit = index >= 0 ? listed_[static_cast<size_t>(index)] : nullptr;
  objectList& s = selection();
  const bool dragOut = (options_ & listpane::kDragOutOption) != 0;
  bool startSelect = true;
  if (keys & Qt::ControlModifier) {
    if (hit != nullptr) {
      if (s.contains(hit)) (void)s.remove(hit, false);
      else (void)s.append(hit);
    }
    // With dragging out enabled, a Ctrl press on a label is kept free for a drag; beside the label
    // it starts a range.
    startSelect = !(dragOut && onLabel);
  } else if (keys & Qt::ShiftModifier) {
    // A missing or no longer listed anchor is replaced by the object hit, which makes the range
    // that one object. If the press misses too, the selection stays as it was.
    if (anchor_ == nullptr || listedIndex(anchor_) < 0) anchor_ = hit;
    if (hit != nullptr) selectRange(listedIndex(anchor_), index);
  } else {
    const bool wasSelected = hit != nullptr && s.contains(hit);
    // The press could be the start of dragging the whole selection, so it is kept until the
    // release shows that this was only a click.
    if (wasSelected && s.count() > 1 && button == ui::MouseButton::Left) collapseOnRelease_ = hit;
    if (hit == nullptr) {
      s.truncate(0);
    } else if (!wasSelected) {
      s.truncate(0);
      (void)s.append(hit);
    }
    anchor_ = hit;
    // An object that was already selected can be dragged out from anywhere in its cell, any other
    // only by its label.
    startSelect = !(dragOut && (wasSelected || onLabel));
  }
  // A miss starts no range, since dragSelectTo() needs the index of a pressed object to start
  // from.
  if (startSelect && index >= 0) {
    dragSelecting_ = true;
    autoScrollTimer_.start(listpane::kAutoScrollMs, this);
  }
  update();
}

void TListSubWindow::dragSelectTo(Point at) {
  if (listed_.empty() || pressIndex_ < 0) return;
  const listpane::Visible visible = listpane::visibleIndexes(layout_, metrics_, clientWidth(), posX_, posY_);
  // A mouse above or below the rows counts as being on their first or last pixel line. The inner
  // max keeps the upper bound from falling below the lower one in a window shorter than its
  // header, which std::clamp does not allow.
  const int32_t y = std::clamp(at.y, metrics_.topMargin, std::max(metrics_.topMargin, clientHeight() - 1));
  int32_t index = listpane::hitTest(layout_, metrics_, clientHeight(), posX_, posY_, std::max(0, at.x), y);
  // Where no object lies under the point, the range runs to the last visible one, or to the end of
  // the list if that comes first.
  if (index == listpane::kNoHit) index = std::min(visible.last, static_cast<int32_t>(listed_.size()) - 1);
  // Any other negative hit result ends up as index 0.
  index = std::clamp(index, 0, static_cast<int32_t>(listed_.size()) - 1);
  // The range the mouse passed is the selection the release keeps.
  collapseOnRelease_ = nullptr;
  selectRange(pressIndex_, index);
  update();
}

void TListSubWindow::endDragSelect() {
  dragSelecting_ = false;
  autoScrollTimer_.stop();
}

void TListSubWindow::maybeStartDragOut(Point at) {
  if (!dragAllowed_ || listed_.empty() || at.y < metrics_.topMargin) return;
  const Point from = pressPoint();
  if (!ui::dragThresholdPassed(from.x, from.y, at.x, at.y, ui::kObjectDragThreshold)) return;
  // The drag carries the whole selection, so the release must not narrow it to one object.
  collapseOnRelease_ = nullptr;
  ui::DragItem item;
  item.kind = ui::dragkind::kObjects;
  item.source = this;
  item.rightButton = rightDown_;
  // Points at the selection itself, not at a copy.
  item.objects = &selection();
  endDragSelect();
  // The press state is cleared before startDrag(), since a running drag can take the release event
  // and leave the button flags set. rightDown_ is read into the item above, before it is cleared.
  dragAllowed_ = false;
  leftDown_ = rightDown_ = false;
  update();
  (void)startDrag(item);
}

// The pause is timed from entering an object: moves within it do not restart the timer. A text
// already shown stays until another replaces it or the mouse leaves.
void TListSubWindow::hoverMovedTo(Point at) {
  const int32_t index = hitTest(at.x, at.y);
  if (index == hoverIndex_) return;
  hoverIndex_ = index;
  hoverTimer_.stop();
  if (hoverEnabled() && index >= 0) hoverTimer_.start(listpane::kHoverMs, this);
}

void TListSubWindow::leaveEvent(QEvent* event) {
  hoverTimer_.stop();
  hoverIndex_ = -1;
  // The status text is cleared only if a hover text has been shown since the mouse last left.
  if (hoverShown_) ui::clearStatusText();
  hoverShown_ = false;
  TSubWindow::leaveEvent(event);
}

void TListSubWindow::timerEvent(QTimerEvent* event) {
  const int id = event->timerId();
  if (id == hoverTimer_.timerId()) {
    // The timer repeats until stopped, and the text is wanted once for each pause.
    hoverTimer_.stop();
    // The list may have become shorter while the timer ran.
    if (hoverIndex_ >= 0 && hoverIndex_ < static_cast<int32_t>(listed_.size())) {
      const object& o = *listed_[static_cast<size_t>(hoverIndex_)];
      ui::setStatusText(hoverDescription(o));
      hoverShown_ = true;
    }
    return;
  }
  if (id == autoScrollTimer_.timerId()) {
    // Each tick moves one row or column while the mouse is beyond the edge; at the end of the
    // range the limits in scrollToPosition() hold it still.
    const Point at = lastMouse_;
    if (details_) {
      if (at.y < metrics_.topMargin) scrollToPosition(posX_, posY_ - 1);
      else if (at.y >= clientHeight()) scrollToPosition(posX_, posY_ + 1);
    } else {
      if (at.x < 0) scrollToPosition(posX_ - 1, posY_);
      else if (at.x >= clientWidth()) scrollToPosition(posX_ + 1, posY_);
    }
    if (dragSelecting_) dragSelectTo(at);
    return;
  }
  if (id == relayoutTimer_.timerId()) {
    relayout();
    return;
  }
  TSubWindow::timerEvent(event);
}

void TListSubWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Delete) {
    deleteSelection();
    return;
  }
  if (key == Qt::Key_Escape) {
    clearSelection();
    return;
  }
  // Delete and Escape are handled above, so they work during a range drag and in an empty list;
  // the remaining keys do not.
  if (dragSelecting_ || listed_.empty()) return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  using listpane::Key;
  Key k{};
  char letter = 0;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: k = Key::Enter; break;
    case Qt::Key_Space: k = Key::Space; break;
    case Qt::Key_PageUp: k = Key::PageUp; break;
    case Qt::Key_PageDown: k = Key::PageDown; break;
    case Qt::Key_Home: k = Key::Home; break;
    case Qt::Key_End: k = Key::End; break;
    case Qt::Key_Up: k = Key::Up; break;
    case Qt::Key_Down: k = Key::Down; break;
    case Qt::Key_Left: k = Key::Left; break;
    case Qt::Key_Right: k = Key::Right; break;
    default:
      // Ctrl with a letter goes to the base class, so that such a shortcut is not taken for
      // type-ahead.
      if (ctrl || key < Qt::Key_A || key > Qt::Key_Z) {
        TSubWindow::keyPressEvent(event);
        return;
      }
      k = Key::Letter;
      // Qt numbers its letter keys in sequence, so Key_G gives 'A' + 6, which is 'G'.
      letter = static_cast<char>('A' + (key - Qt::Key_A));
  }
  moveByKey(k, letter, mods);
}

// Asks keyTarget() for the object to go to and then acts by key: Enter opens it, Space without
// Shift adds it to the selection and anchors there, Ctrl moves only the focus, Shift selects from
// the anchor, and otherwise it is selected alone.
void TListSubWindow::moveByKey(listpane::Key key, char letter, Qt::KeyboardModifiers keys) {
  int32_t current = listedIndex(focus_);
  objectList& s = selection();
  // Without a listed focus the move starts from the object last added to the selection; if that
  // fails too, current stays -1.
  if (current < 0 && s.count() > 0) current = listedIndex(s.at(s.count() - 1));
  // The names come from the objects themselves and not from shownName(), so lower-case display
  // does not affect type-ahead. Their order matches listed_, which lets the target serve as an
  // index into it.
  std::vector<std::string> names;
  names.reserve(listed_.size());
  for (const object* o : listed_) names.emplace_back(o->name());
  const std::optional<int32_t> target = listpane::keyTarget(key, letter, current, names, layout_);
  // When there is nowhere to go, as with a letter that begins no name, selection and focus stay as
  // they were.
  if (!target) {
    ui::beep();
    return;
  }
  object* next = listed_[static_cast<size_t>(*target)];
  if (key == listpane::Key::Enter) {
    openObjectAt(*target);
    return;
  }
  if (key == listpane::Key::Space && !(keys & Qt::ShiftModifier)) {
    if (!s.contains(next)) (void)s.append(next);
    anchor_ = next;
  } else if (keys & Qt::ControlModifier) {
    focus_ = next;
  } else {
    // Shift without a listed anchor falls through to selecting the target alone, which also sets
    // the anchor for the next Shift move.
    if ((keys & Qt::ShiftModifier) && anchor_ != nullptr && listedIndex(anchor_) >= 0) {
      selectRange(listedIndex(anchor_), *target);
    } else {
      s.truncate(0);
      (void)s.append(next);
      anchor_ = next;
    }
    focus_ = nullptr;
  }
  // This matters for Space, whose branch does not touch the focus: without Ctrl, the next move
  // starts from the selection again.
  if (!(keys & Qt::ControlModifier)) focus_ = nullptr;
  scrollIntoView(*target);
  update();
}

// Scrolls no further than needed. With 10 rows shown from position 0, index 12 scrolls to 12 - 10
// + 1 = 3, which makes it the bottom row; an index above the view becomes the top row.
void TListSubWindow::scrollIntoView(int32_t index) {
  if (details_) {
    const int32_t rows = std::max(1, layout_.rowsPerColumn);
    if (index < posY_) scrollToPosition(posX_, index);
    else if (index >= posY_ + rows) scrollToPosition(posX_, index - rows + 1);
    return;
  }
  // Columns are filled from top to bottom: with 10 rows in each, index 25 lies in column 2. The
  // max avoids dividing by zero when the layout has no rows.
  const int32_t column = index / std::max(1, layout_.rowsPerColumn);
  const int32_t shown = std::max(1, layout_.visibleColumns);
  if (column < posX_) scrollToPosition(column, 0);
  else if (column >= posX_ + shown) scrollToPosition(column - shown + 1, 0);
}

}  // namespace tamrix::gui
