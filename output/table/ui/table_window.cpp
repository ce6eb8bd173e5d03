/*
 * Shows a Table in a window pane made of up to four sections (cells, column header, row header,
 * corner) that share the cell section's TableSection, plus an edit line and an in-cell editor in
 * edit mode. Mouse and keys change that shared state, and the pane then repaints, lays out or
 * rebuilds. Changes of size or font go through relayoutAll, changes of structure or edit mode
 * through rebuild, which drops the sections and runs onCreated again. Typing is held in
 * CellEditState and has to be committed before the current cell, the data or the sections change.
 * Menu commands enter by paneCommand.
 */
#include "output/table/ui/table_window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/menus/menu_command_ids.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/pane_factory.h"
#include "objects/dependency_spec.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "output/table/cells.h"
#include "output/table/dense_table.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/sheet_commands.h"
#include "output/table/sheet_view_commands.h"
#include "output/table/table.h"
#include "output/table/table_cell_commands.h"
#include "output/table/table_edit_commands.h"
#include "output/table/table_options.h"
#include "output/table/table_save.h"
#include "platform/draw/canvas.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_sheet.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/workfile_window.h"

namespace tamrix::gui {

namespace {

namespace cmd = menucommand;
using tablegeom::Metrics;
using tablegeom::PaneShape;

// These layouts bring their own labels. paneShape gives them both headers whatever the label bar
// settings say, and they start scrolling at 0 instead of after a label row or column.
bool suppliesRowLabels(const Table& t) {
  const int16_t k = t.layoutKind();
  return k == tablekind::kGroupSheet || k == tablekind::kSeriesSheet || k == tablekind::kMatrixSheet ||
         k == tablekind::kPoolSheet;
}

// Translates a Qt key to the table's own. On false out is not written, and keyPressEvent treats
// the key as typing; Return and the keypad's Enter count as the same key.
bool toTableKey(int key, TableKey& out) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: out = TableKey::Enter; return true;
    case Qt::Key_Tab: out = TableKey::Tab; return true;
    case Qt::Key_Right: out = TableKey::Right; return true;
    case Qt::Key_Left: out = TableKey::Left; return true;
    case Qt::Key_Up: out = TableKey::Up; return true;
    case Qt::Key_Down: out = TableKey::Down; return true;
    case Qt::Key_PageUp: out = TableKey::PageUp; return true;
    case Qt::Key_PageDown: out = TableKey::PageDown; return true;
    case Qt::Key_Home: out = TableKey::Home; return true;
    case Qt::Key_End: out = TableKey::End; return true;
    case Qt::Key_Escape: out = TableKey::Escape; return true;
    case Qt::Key_Delete: out = TableKey::Delete; return true;
    default: return false;
  }
}

TableTextMeasure paneMeasure() { return TableTextMeasure::drawing(); }

}  // namespace

// Sections

TTableWinSection::TTableWinSection(TTableSubWindow& pane, Table& table, int32_t role,
                                   TTableWinSection* master)
    : PaneWidget(&pane),
      pane_(pane),
      role_(role),
      master_(master == nullptr ? this : master),
      state_(std::make_unique<TableSection>(table, role)) {
  // Role 0 is the cell area, 1 the column header, 2 the row header and 3 the corner. Just the cell
  // area takes the keyboard focus. Mouse tracking is on for every role, because comment boxes and
  // the resize cursor need moves without a pressed button.
  setFocusPolicy(role == 0 ? Qt::StrongFocus : Qt::NoFocus);
  setMouseTracking(true);
  // The painter gets the master's state next to the section's own, so a header draws the selection
  // and positions of the cell area. For the cell area both are the same object, as it is its own
  // master.
  painter_ = std::make_unique<TablePainter>(cells(), *state_, paneMeasure());
  setObjectName(role == 0   ? QStringLiteral("tableCells")
                : role == 1 ? QStringLiteral("tableTopHeader")
                : role == 2 ? QStringLiteral("tableLeftHeader")
                            : QStringLiteral("tableCorner"));
}

TTableWinSection::~TTableWinSection() = default;

// The state of the cell area, from whichever section it is asked. Headers act on this one, so a
// click in a header selects cells.
TableSection& TTableWinSection::cells() { return master_->state(); }

void TTableWinSection::onResized(int32_t width, int32_t height) {
  state_->geometry().setClientSize(width, height);
}

void TTableWinSection::paintPane(draw::Canvas& canvas, const Rect& update) {
  // Asked at every paint, since a rebuild can add or remove the edit line.
  painter_->setHasEditLine(pane_.editLine() != nullptr);
  // The painter takes edges, not sizes: an update at 10, 20 of 30 by 40 becomes left 10, top 20,
  // right 40, bottom 60.
  painter_->paint(canvas,
                  tablegeom::Rect{update.x, update.y, update.x + update.width, update.y + update.height});
}

void TTableWinSection::onMouse(MouseAction action, ui::MouseButton button, Point at,
                               Qt::KeyboardModifiers keys) {
  // Headers react to the left button and to moves; a right click on a header does nothing.
  if (role_ != 0) {
    if (button == ui::MouseButton::Left || action == MouseAction::Move) headerMouse(action, at, keys);
    return;
  }
  cellMouse(action, button, at, keys);
}

void TTableWinSection::onFocusIn() { pane_.handleFocusIn(); }

// Handles the mouse over the cells. A left press starts a selection, extends it (Shift) or picks
// up the selected block; moves and the timer carry it on and the release ends it. A double click
// opens the editor, a right click the context menu.
void TTableWinSection::cellMouse(MouseAction action, ui::MouseButton button, Point at,
                                 Qt::KeyboardModifiers keys) {
  TableSection& s = *state_;
  Table& table = s.table();
  const bool shift = (keys & Qt::ShiftModifier) != 0;
  auto& g = s.geometry();
  if (action == MouseAction::Press && button == ui::MouseButton::Left) {
    // What was typed belongs to the cell that is still current, so it is stored before the click
    // picks another one.
    pane_.commitEdit();
    if (pane_.cellEditor() != nullptr) pane_.cellEditor()->hide();
    setFocus();
    pressed_ = true;
    shiftPress_ = shift;
    ticks_ = 0;
    last_ = at;
    // A block can be picked up only in edit mode, in a table that allows moving and is not laid
    // out wide. A group sheet also needs whole columns selected, since there a move changes the
    // order of its series.
    const bool movable = table.settings().editMode != 0 && table.canMoveRanges() && !s.shape().wideLayout &&
                         (table.layoutKind() != tablekind::kGroupSheet || s.spansAllRows());
    // Shift wins over dragging. beginBlockDrag decides whether the press falls on something that
    // can be dragged; if not, the press simply sets the current cell.
    if (shift) {
      (void)s.extendSelectionTo(g.columnAtX(at.x), g.rowAtY(at.y));
    } else if (movable && s.beginBlockDrag(at.x, at.y)) {
      setCursor(Qt::SizeAllCursor);
    } else {
      s.setCurrentCell(g.columnAtX(at.x), g.rowAtY(at.y));
      pane_.showCellStatus();
    }
    // The timer runs from the press on and lets a held pointer outside the section scroll on, when
    // no more moves arrive.
    autoScroll_.start(kTableAutoScrollMs, this);
    pane_.repaintSections();
    return;
  }
  if (action == MouseAction::Move && !pressed_ && table.hasCommentSupport()) {
    // The comment box follows the cell under the mouse.
    const int32_t c = g.columnAtX(at.x);
    const int32_t r = g.rowAtY(at.y);
    const cell* found = s.cellAt(c, r);
    const bool commented = found != nullptr && found->hasComment();
    // -1 means no hover cell, so the box disappears on a cell without a comment.
    painter_->setHoverCell(commented ? c : -1, commented ? r : -1);
    // Going from a commented cell to a plain one needs one repaint to erase the box. While over
    // commented cells each move repaints, as the next cell may have a comment of its own.
    if (commented != hovering_ || commented) update();
    hovering_ = commented;
    return;
  }
  if (action == MouseAction::Move && pressed_) {
    last_ = at;
    if (s.isDragging()) {
      // The outline follows the pointer.
      painter_->setMoveOutline(s.blockOutline(at.x, at.y));
      update();
    } else if (s.extendSelectionTo(g.columnAtX(at.x), g.rowAtY(at.y))) {
      // Repainted only when the selection really changed, not at each pixel the mouse moves.
      pane_.repaintSections();
    }
    return;
  }
  if (action == MouseAction::Release && button == ui::MouseButton::Left) {
    autoScroll_.stop();
    pressed_ = false;
    // The end of a drag leaves here, so the edit fields are not loaded on the way to a possible
    // move of cells.
    if (s.isDragging()) {
      endBlockDrag(at);
      return;
    }
    // Skipped after a Shift click.
    if (!shift && table.settings().editMode != 0) pane_.loadEditFields();
    return;
  }
  if (action == MouseAction::DoubleClick && button == ui::MouseButton::Left) {
    // Opening the editor needs edit mode, a current cell and a cell that is not marked read-only.
    if (table.settings().editMode == 0 || s.currentColumn() < 0) return;
    if ((s.cellFlags(s.currentColumn(), s.currentRow()) & cellformat::kReadOnly) != 0) return;
    pane_.openCellEditor(false);
    return;
  }
  if (action == MouseAction::Press && button == ui::MouseButton::Right) {
    pane_.commitEdit();
    if (pane_.cellEditor() != nullptr) pane_.cellEditor()->hide();
    const int32_t c = g.columnAtX(at.x);
    const int32_t r = g.rowAtY(at.y);
    // A right click inside the selection keeps it.
    if (!s.selection().contains(c, r)) {
      s.setCurrentCell(c, r);
      pane_.repaintSections();
      if (table.settings().editMode != 0) pane_.loadEditFields();
    }
    // The position is relative to this section, while the pane opens the menu and wants its own
    // coordinates.
    const QPoint inPane = mapTo(&pane_, QPoint(at.x, at.y));
    const Point point{inPane.x(), inPane.y()};
    pane_.showContextMenu(pane_.contextMenuNumber(), &point);
  }
}

// The cursor and the outline go first, so they are not left on screen while finishBlockMove asks
// its question. An empty range removes the outline.
void TTableWinSection::endBlockDrag(Point at) {
  unsetCursor();
  painter_->setMoveOutline(CellRange{});
  const BlockMove move = state_->releaseBlockDrag(at.x, at.y);
  pane_.finishBlockMove(move);
}

// Extends the selection while the button is held outside the section. Ticks of other timers go on
// to the base class.
void TTableWinSection::timerEvent(QTimerEvent* event) {
  if (event->timerId() != autoScroll_.timerId()) {
    PaneWidget::timerEvent(event);
    return;
  }
  if (!pressed_) {
    autoScroll_.stop();
    return;
  }
  // Without Shift the first two ticks wait, so a click does not drag.
  if (++ticks_ <= 2 && !shiftPress_) return;
  TableSection& s = *state_;
  auto& g = s.geometry();
  const bool outside = last_.x < 0 || last_.y < 0 || last_.x >= width() || last_.y >= height();
  // Inside the section the mouse moves already extend the selection, and a block being dragged has
  // its outline instead.
  if (!outside || s.isDragging()) return;
  const int32_t c = g.columnAtX(last_.x);
  const int32_t r = g.rowAtY(last_.y);
  (void)s.extendSelectionTo(c, r);
  // A true result means the view scrolled, so the scroll bars and headers have to follow by a new
  // layout.
  if (g.ensureVisible(c, r)) pane_.relayoutAll();
  pane_.repaintSections();
}

// Tries the row commands of an editable view first, then typing, then cursor keys. The first check
// has to stay in front: toTableKey would turn Ctrl+Delete into a plain Delete, which clears cells.
void TTableWinSection::keyPressEvent(QKeyEvent* event) {
  TableSection& s = cells();
  // A view with edit commands inserts a row on Insert and deletes the
  // selected rows on Ctrl+Delete.
  if (dynamic_cast<TableEditCommands*>(&pane_.table()) != nullptr) {
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    if (event->key() == Qt::Key_Insert || (ctrl && event->key() == Qt::Key_Delete)) {
      pane_.menuCommand(event->key() == Qt::Key_Insert ? kInsertRowCommand : kDeleteRowsCommand);
      return;
    }
  }
  TableKey key;
  if (!toTableKey(event->key(), key)) {
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    // A printable character starts editing in the cell. Without an edit line or a current cell the
    // key goes on to the base class.
    if (printable && pane_.editLine() != nullptr && s.currentColumn() >= 0) {
      pane_.loadEditFields();
      if (!pane_.editState().isReadOnly()) {
        pane_.openCellEditor(true);
        // The editor still shows the cell's old text, so fieldEdited is called directly with the
        // typed character. It replaces the text, and both fields and the edit state agree.
        pane_.fieldEdited(*pane_.cellEditor(), typed);
      }
      // The key counts as used even when the cell turned out to be read-only.
      return;
    }
    PaneWidget::keyPressEvent(event);
    return;
  }
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // moveCursor changes the selection itself and reports what is left to do. Delete is not carried
  // out there but comes back as ClearSelection.
  switch (s.moveCursor(key, shift, ctrl, 1)) {
    case KeyOutcome::ClearSelection: (void)clearSelectedCells(s, false); break;
    case KeyOutcome::ReloadEditor: pane_.loadEditFields(); break;
    case KeyOutcome::Moved:
      // While Shift extends the selection, the status line keeps the text it had.
      if (!shift) pane_.showCellStatus();
      if (pane_.editLine() != nullptr) pane_.loadEditFields();
      break;
    case KeyOutcome::Nothing: break;
  }
  // The layout runs whatever the outcome, because a cursor move may have scrolled the cells and
  // the scroller has to take over that position.
  pane_.relayoutAll();
}

// Resizes and selects whole columns or rows from the header sections. Roles 1 and 3 work along x,
// role 2 along y; all of them change the cell area's state, so the cells follow at once.
void THeader::headerMouse(MouseAction action, Point at, Qt::KeyboardModifiers keys) {
  TableSection& s = cells();
  auto& g = s.geometry();
  const bool columns = role() == 1 || role() == 3;
  const bool hasRowHeader = owner().leftHeader() != nullptr && !s.suppliesRowLabels();
  // In the corner only its right edge (the label column) and select-all.
  const int32_t cornerWidth = role() == 3 ? width() : 0;
  // Number of the boundary under the mouse; values of 0 or less mean there is none to drag. In a
  // corner 60 pixels wide, x from 54 on is boundary 1 and the rest -1. With a row header beside
  // it, the first few pixels of the column header are passed on as a special case.
  auto edgeAt = [&]() {
    if (role() == 3) return at.x >= cornerWidth - 6 ? 1 : -1;
    return columns ? g.columnEdgeAt(at.x, hasRowHeader && at.x <= 4) : g.rowEdgeAt(at.y);
  };
  switch (action) {
    case MouseAction::Press: {
      // An embedded pane that may not change gets no boundary, so the press goes on to selecting.
      const int32_t edge = owner().embedded().mayChange ? edgeAt() : -1;
      if (edge > 0) {
        drag_ = std::make_unique<BoundaryDrag>(s, columns);
        // When the drag does not accept the boundary, it is dropped and the press is handled as a
        // selection.
        if (drag_->press(edge, columns ? at.x : at.y)) return;
        drag_.reset();
      }
      // The corner selects the whole table: first every column, then the selection is stretched to
      // the last cell.
      if (role() == 3) {
        s.selectColumns(0, s.lastColumn());
        (void)s.extendSelectionTo(s.lastColumn(), s.lastRow());
      } else if (columns) {
        const int32_t c = g.columnAtX(at.x);
        // Shift widens the selection to include the column and does not shrink it: with columns 2
        // to 4 selected, a click on 7 gives 2 to 7 and one on 0 gives 0 to 4. Rows below work
        // alike.
        if ((keys & Qt::ShiftModifier) != 0 && !s.selection().isEmpty()) {
          s.selectColumns(std::min(s.selection().left, c), std::max(s.selection().right, c));
        } else {
          s.selectColumns(c, c);
        }
      } else {
        const int32_t r = g.rowAtY(at.y);
        if ((keys & Qt::ShiftModifier) != 0 && !s.selection().isEmpty()) {
          s.selectRows(std::min(s.selection().top, r), std::max(s.selection().bottom, r));
        } else {
          s.selectRows(r, r);
        }
      }
      owner().loadEditFields();
      owner().repaintSections();
      return;
    }
    case MouseAction::Move:
      if (drag_ != nullptr && drag_->isDragging()) {
        drag_->move(columns ? at.x : at.y);
        owner().repaintSections();
        return;
      }
      // While work is running the busy cursor must stay, so the resize cursor is not set.
      if (ui::busyCursorDepth() > 0) return;
      setCursor(edgeAt() > 0 ? (columns ? Qt::SplitHCursor : Qt::SplitVCursor) : Qt::ArrowCursor);
      return;
    case MouseAction::Release:
      if (drag_ != nullptr && drag_->isDragging()) {
        drag_->release();
        drag_.reset();
        // During the drag there are repaints; the edges, headers and scroll ranges are worked out
        // again once, at the release.
        owner().relayoutAll();
      }
      return;
    // A double click on a boundary fits the column or row before it to its contents. Columns need
    // a text measure for this, so the drawing code's width function is passed in.
    case MouseAction::DoubleClick: {
      const int32_t edge = edgeAt();
      if (edge <= 0) return;
      const bool changed = columns ? autoFitColumns(s, edge,
                                                    [](const draw::FontSpec& f, std::string_view t) {
                                                      return draw::measureTextWidth(f, t);
                                                    })
                                   : autoFitRows(s, edge);
      if (changed) owner().relayoutAll();
      return;
    }
  }
}

// Edit fields

TEditField::TEditField(TTableSubWindow& pane, QWidget* parent, bool inCell)
    : QLineEdit(parent), pane_(pane), inCell_(inCell) {
  // The same class serves as the edit line above the table, with a frame, and as the frameless
  // editor laid over a cell.
  setObjectName(inCell ? QStringLiteral("tableCellEditor") : QStringLiteral("tableEditLine"));
  setFrame(!inCell);
  if (inCell) {
    // The in-cell editor writes in blue.
    QPalette p = palette();
    p.setColor(QPalette::Text, QColor(0, 0, 255));
    setPalette(p);
  }
  // Typing is reported to the pane, which keeps the two fields alike. The loading_ flag keeps text
  // set by showText from being taken as typing.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!loading_) pane_.fieldEdited(*this, text);
  });
}

void TEditField::showText(const std::string& text) {
  loading_ = true;
  setText(ui::qt::toQString(text));
  loading_ = false;
}

// Keys that mean something to the table are translated and given to the pane; the rest are
// ordinary text editing.
void TEditField::keyPressEvent(QKeyEvent* event) {
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  EditKey key;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = EditKey::Enter; break;
    case Qt::Key_Tab: key = EditKey::Tab; break;
    case Qt::Key_Escape: key = EditKey::Escape; break;
    case Qt::Key_F2: key = EditKey::F2; break;
    case Qt::Key_Up: key = EditKey::Up; break;
    case Qt::Key_Down: key = EditKey::Down; break;
    case Qt::Key_Left: key = EditKey::Left; break;
    case Qt::Key_Right: key = EditKey::Right; break;
    default: QLineEdit::keyPressEvent(event); return;
  }
  // While the text is being edited, Left and Right move the caret inside it. Otherwise they go to
  // the pane as table keys, as Up and Down do in either case.
  if ((key == EditKey::Left || key == EditKey::Right) && pane_.editState().isEditing()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  pane_.editKey(key, shift);
}

void TEditField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Going from one of the two fields to the other is no end of editing, so nothing is stored then.
  QWidget* to = QApplication::focusWidget();
  if (to == pane_.editLine() || to == pane_.cellEditor()) return;
  // Leaving both fields stores the typing.
  if (pane_.editState().isModified()) {
    pane_.commitEdit();
    // The fields are loaded again after the commit, since the cell may show the stored value
    // differently from the way it was typed.
    if (pane_.cellEditor() != nullptr) pane_.cellEditor()->hide();
    pane_.loadEditFields();
  }
}

// Scroller

TTableScroller::TTableScroller(TTableSubWindow& pane, int32_t unitWidth, int32_t unitHeight, int32_t rangeX,
                               int32_t rangeY)
    : TSubScroller(&pane, unitWidth, unitHeight, rangeX, rangeY, false), table_(pane) {
  // The scroller counts in columns or units across and in rows down; a line step is one of them, a
  // page step ten.
  setLines(1, 1);
  setPageSizes(10, 10);
}

// Moves the view to a position, each value limited to its range: with a range of 10, 15 becomes 10
// and -3 becomes 0. The scroller's own position and the geometry of the cells are set together,
// because painting reads the geometry.
void TTableScroller::scrollTo(int32_t x, int32_t y) {
  x = std::clamp(x, 0, std::max(rangeX(), 0));
  y = std::clamp(y, 0, std::max(rangeY(), 0));
  setPositions(x, y);
  if (TTableWinSection* cells = table_.cellArea()) {
    cells->state().geometry().setHorizontalPosition(x);
    cells->state().geometry().setVerticalPosition(y);
  }
  table_.repaintSections();
  // Done last, so bars moved from code, as in layoutChildren, show the position that was really
  // reached.
  syncScrollBars();
}

// The pane

TTableSubWindow::TTableSubWindow(TBaseWindow* owner, Table& table)
    : TSubWindow(owner, &table), table_(table) {
  setObjectName(QStringLiteral("tablePane"));
}

// Sections are deleted at once here, not left to the event loop, because they keep a reference to
// this pane. The same holds for widgets retired by an earlier rebuild that are still waiting.
TTableSubWindow::~TTableSubWindow() {
  dropSections(false);
  // One whose parent went before it is null by then.
  for (const QPointer<QWidget>& widget : retired_) delete widget.data();
}

// Series, groups and samples dragged from the list of the group's own page
// go into the group before the member under the pointer (at the end over
// the observation column), in the order dragged.
class GroupSheetDrop final : public DragDropInterface {
 public:
  GroupSheetDrop(TTableSubWindow& pane, GroupSpreadSheet& sheet, series_list& group)
      : pane_(pane), sheet_(sheet), group_(group) {}

  // Decides the cursor during the drag: copying is offered only when the drag comes from the right
  // list and holds at least one object the group can take.
  int32_t dragOverObjects(const void* source, objectList* objects, int32_t /*x*/, int32_t /*y*/,
                          bool /*rightButton*/) override {
    return fromOwnPage(source) && !takenObjects(objects).empty() ? kDropCopy : kDropNone;
  }

  void dropObjects(const void* source, objectList* objects, int32_t x, int32_t y, int32_t* effect,
                   bool /*rightButton*/) override {
    *effect = kDropNone;
    // The test made during the drag is repeated, and the effect stays at none unless the drop goes
    // through.
    if (!fromOwnPage(source)) return;
    const std::vector<nobject*> taken = takenObjects(objects);
    if (taken.empty()) return;
    if (pane_.owner() != nullptr && pane_.owner()->subWindow() != nullptr)
      pane_.owner()->subWindow()->raise();
    const tablegeom::SectionGeometry& g = pane_.cellArea()->state().geometry();
    const int32_t slot =
        sheet_.isTransposed() ? pane_.cellArea()->state().tableRow(g.rowAtY(y)) : g.columnAtX(x);
    // Slot 0 is the observation column and means the end, -1. Slot 3 of a group of five gives
    // position 2, in front of the third member; slot 9 is limited to 5, behind the last.
    int32_t at = slot <= 0 ? -1 : std::min(slot - 1, group_.count());
    for (nobject* o : taken) {
      const int32_t had = group_.count();
      (void)group_.addSpecItem(vstring(o->name()), false, true, at, false, 1, false, false, false, false);
      // An error stops the remaining objects, but those already added stay, so the group is still
      // marked changed, its dependents told and the sheet rebuilt.
      if (threadErrorPending()) break;
      // The position moves on by the number of members really added, which keeps the dragged order
      // even when one object adds several or none. At -1 the members go to the end by themselves.
      if (at >= 0) at += std::max(group_.count() - had, 0);
    }
    group_.touch();
    group_.notifyDependents(kUpdateValuesChanged, false);
    if (threadErrorPending()) showThreadError();
    sheet_.rebuild();
    *effect = kDropCopy;
    // This has to be the last statement: the rebuild resets drop_, which owns this object, so no
    // member may be touched afterwards.
    pane_.rebuild();
  }

 private:
  // The drag came from the list of the page this window belongs to.
  bool fromOwnPage(const void* source) const {
    // Compares the page behind the list with the page of this window. If the window names none,
    // the current page of the active workbook stands in for it.
    TWFWindow* list = workfileWindowOfListPane(source);
    if (list == nullptr) return false;
    const workfile* own = pane_.owner() != nullptr ? pane_.owner()->ownPage() : nullptr;
    if (own == nullptr) {
      const auto* book = dynamic_cast<const workbook*>(currentPage());
      own = book != nullptr ? book->currentPage() : nullptr;
    }
    return own != nullptr && list->book().currentPage() == own;
  }

  // Keeps named series, groups and samples in list order and leaves out everything else. A null
  // list gives an empty result.
  static std::vector<nobject*> takenObjects(objectList* objects) {
    std::vector<nobject*> taken;
    for (int32_t i = 0; objects != nullptr && i < objects->count(); ++i) {
      auto* o = dynamic_cast<nobject*>(objects->at(i));
      if (o == nullptr || !o->hasName()) continue;
      if (o->isSeriesLike() || o->typeCode() == typecode::kGroup || o->typeCode() == typecode::kSample)
        taken.push_back(o);
    }
    return taken;
  }

  TTableSubWindow& pane_;
  GroupSpreadSheet& sheet_;
  series_list& group_;
};

DragDropInterface* TTableSubWindow::dropTarget() { return drop_.get(); }

// Takes the pane's child widgets down, for good or before a rebuild. The drop target goes first,
// since it is registered on the cell section that is about to go.
void TTableSubWindow::dropSections(bool deferred) {
  drop_.reset();
  if (cells_ != nullptr) {
    // The table keeps the selection, the current cell and the scroll
    // position for the pane that replaces this one.
    TableSection& s = cells_->state();
    // Current column and row, then left, top, right and bottom of the selection, in the order the
    // table keeps them.
    auto& kept = table_.selection();
    kept = {s.currentColumn(), s.currentRow(),      s.selection().left,
            s.selection().top, s.selection().right, s.selection().bottom};
    // A pane without scrolling of its own stands at the origin, and must not overwrite the
    // position left by a real window.
    if (embedded_.scrolling)
      table_.scroll() = {s.geometry().horizontalPosition(), s.geometry().verticalPosition()};
  }
  // A rebuild can come while one of the widgets is inside its own handler:
  // Return in the cell editor hides it, which moves the focus to a window
  // whose refresh rebuilds this one. So they go, hidden, when the event
  // loop next turns; the window's destructor deletes at once what is
  // still there.
  std::erase_if(retired_, [](const QPointer<QWidget>& w) { return w.isNull(); });
  const auto retire = [this, deferred](auto& widget) {
    if (!deferred || widget == nullptr) {
      widget.reset();
      return;
    }
    // The pointer is released before deleteLater, so the widget has one owner. The QPointer in
    // retired_ turns null once it is deleted.
    QWidget* going = widget.release();
    going->hide();
    going->deleteLater();
    retired_.emplace_back(going);
  };
  // The order matters: the in-cell editor is a child of the cell section and would be deleted
  // along with it, and the headers refer to the cell section as their master. So cells_ goes last.
  retire(editLine_);
  retire(cellEditor_);
  retire(corner_);
  retire(left_);
  retire(top_);
  retire(cells_);
}

// Builds the pane anew from the table's present state. The commit has to come first, as it needs
// the edit fields and the cells that dropSections takes away. References to the old sections must
// not be used after this call.
void TTableSubWindow::rebuild() {
  commitEdit();
  dropSections(true);
  (void)onCreated();
}

// Typing is stored while edit mode is still on. The rebuild is needed because the edit line and
// the cell editor exist only in a pane built in edit mode.
void TTableSubWindow::toggleEditMode() {
  commitEdit();
  table_.settings().editMode = table_.settings().editMode != 0 ? 0 : 1;
  table_.touch();
  rebuild();
}

// Cancel leaves the title as it was. After OK the pane is rebuilt, since an empty title can do
// without the strip above the table that a new one needs.
void TTableSubWindow::editTitle() {
  commitEdit();
  ui::DialogRequest request;
  request.templateName = "TAB_TITLE";
  request.values.setText(kTitleEditId, std::string(table_.title().view()));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return;
  table_.setTitle(vstring(answer.values.text(kTitleEditId).c_str()));
  table_.touch();
  rebuild();
}

namespace {
// The table's view of its cell-format dialog.
constexpr int32_t kCellFormatView = 12;
}  // namespace

void TTableSubWindow::keepSelectionInTable() {
  if (cells_ == nullptr) return;
  commitEdit();
  TableSection& s = cells_->state();
  std::array<int32_t, 6>& kept = table_.selection();
  // The six values are the current column and row, then left, top, right and bottom of the
  // selection, with -1 where there is none. Rows go through tableRow, because commands of the
  // table count its own rows and not the rows shown.
  kept = {s.currentColumn(), s.currentColumn() >= 0 ? s.tableRow(s.currentRow()) : -1, -1, -1, -1, -1};
  if (!s.selection().isEmpty()) {
    kept[2] = s.selection().left;
    kept[3] = s.tableRow(s.selection().top);
    kept[4] = s.selection().right;
    kept[5] = s.tableRow(s.selection().bottom);
  }
}

void TTableSubWindow::print() {
  // The table prints what the pane has selected when the user asks for it.
  keepSelectionInTable();
  TSubWindow::print();
}

// Runs the commands numbered from the start of the tablecmd range. Cases that leave by break end
// in relayoutAll; those that rebuild or only save return on their own.
void TTableSubWindow::menuCommand(int32_t n) {
  if (cells_ == nullptr) return;
  TableSection& s = cells_->state();
  s.resetCaches();
  switch (n) {
    case 0: {
      const ClearOutcome outcome = mergeSelection(s);
      // Switching edit mode rebuilds the pane, so s must not be used after this.
      if (outcome.switchEditModeOn) toggleEditMode();
      break;
    }
    case 1:
      if (!s.selection().isEmpty()) {
        // A merged block may keep its content at its right end. The comment then belongs to the
        // rightmost column of the selection, otherwise to the leftmost.
        const bool rightAnchored =
            (s.cellFlags(s.selection().right, s.selection().top) & cellformat::kMergedAnchorRight) != 0;
        const int32_t c = rightAnchored ? s.selection().right : s.selection().left;
        table_.editCellComment(c, s.tableRow(s.selection().top));
      }
      break;
    case 3: markSelection(s); break;
    case 4: {
      // The table's cell-format dialog reads the selection the pane keeps.
      keepSelectionInTable();
      const int32_t editMode = table_.settings().editMode;
      (void)table_.showView(kCellFormatView, 0);
      // The dialog can change edit mode as a side effect. The edit fields then have to appear or
      // go, which takes a rebuild and not just a new layout.
      if (table_.settings().editMode != editMode) {
        rebuild();
        return;
      }
      break;
    }
    case 5: selectAll(); break;
    case 6: {
      commitEdit();
      // Without a selection the window keeps its default values.
      TableSaveWindow window;
      if (!s.selection().isEmpty()) {
        window.firstColumn = s.selection().left;
        window.firstRow = s.tableRow(s.selection().top);
        window.lastColumn = s.selection().right;
        window.lastRow = s.tableRow(s.selection().bottom);
      }
      if (!table_.saveAs(&window, {}, std::string(), false) && threadErrorPending()) showThreadError();
      return;
    }
    default:
      // The view's own edit commands.
      if (auto* commands = dynamic_cast<TableEditCommands*>(&table_)) {
        commitEdit();
        // Rows are handed over as table rows, with -1 for no current row or no selection.
        const bool none = s.selection().isEmpty();
        commands->editCommand(n, s.currentRow() >= 0 ? s.tableRow(s.currentRow()) : -1,
                              none ? -1 : s.tableRow(s.selection().top), none ? -1 : s.tableRow(s.selection().bottom));
        if (threadErrorPending()) showThreadError();
        // Rows may have come or gone.
        rebuild();
        return;
      }
      break;
  }
  relayoutAll();
}

// Entry for commands from menus. Codes of the tablecmd range are turned into numbers from 0, so
// kFirst + 4 opens the cell-format dialog in menuCommand; unknown codes do nothing.
void TTableSubWindow::paneCommand(int32_t code) {
  switch (code) {
    case cmd::kToggleEditMode: toggleEditMode(); return;
    case cmd::kTitle: editTitle(); return;
    case cmd::kSort:
    case cmd::kSortAscending:
    case cmd::kSortDescending: sortCommand(code); return;
    case cmd::kToggleLabel: toggleDetails(); return;
    case cmd::kToggleObsIds: toggleObsIds(); return;
    case cmd::kToggleSample: toggleSample(); return;
    case cmd::kToggleTranspose: toggleTranspose(); return;
    case cmd::kClearContents: clearContents(1); return;
    case cmd::kCut: cut(); return;
    case cmd::kCopy: copy(); return;
    case cmd::kPaste: paste(); return;
    case cmd::kPasteSpecial: pasteSpecial(); return;
    case cmd::kSelectAll: selectAll(); return;
    case cmd::kFont: chooseFont(); return;
    case cmd::kOpenSelected: openSelected(); return;
    case cmd::kRemoveSeries: removeSeries(); return;
    case cmd::kInsertSeries: insertSeries(); return;
    case cmd::kInsertObservations: insertOrDeleteObservations(false); return;
    case cmd::kDeleteObservations: insertOrDeleteObservations(true); return;
    default:
      if (code >= tablecmd::kFirst && code <= tablecmd::kLast) menuCommand(code - tablecmd::kFirst);
      return;
  }
}

bool TTableSubWindow::isEditablePane() const { return editFieldsWanted(); }

// Edit mode alone is not enough: a pane embedded elsewhere can forbid edit fields or any change.
bool TTableSubWindow::editFieldsWanted() const {
  return table_.settings().editMode != 0 && embedded_.editing && embedded_.mayChange;
}

// Scrolls so that a row starts at the top, and returns the pixel offset really reached. With row
// tops at 0, 20, 40 and 60, an offset of 50 picks the third row and returns 40. Without cells it
// returns 0.
int32_t TTableSubWindow::scrollContentTo(int32_t pixels) {
  if (cells_ == nullptr) return 0;
  auto& g = cells_->state().geometry();
  // The last row that starts at or above the offset.
  int32_t low = 0;
  int32_t high = std::max(g.visibleRowCount() - 1, 0);
  while (low < high) {
    // The middle is rounded up. With low 2 and high 3, rounding down would give 2 again and the
    // loop would not end.
    const int32_t mid = low + (high - low + 1) / 2;
    if (g.rowTop(mid) <= pixels) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  if (low == g.verticalPosition()) return g.rowTop(low);
  if (scroller() != nullptr) {
    scroller()->scrollTo(g.horizontalPosition(), low);
  } else {
    g.setVerticalPosition(low);
  }
  // Read back from the geometry, because the scroller may have limited the row to its range.
  return g.rowTop(g.verticalPosition());
}

void TTableSubWindow::setEmbedded(const EmbeddedPaneSettings& settings) {
  // Equal settings return early, which spares a full rebuild. Before the first build the new
  // settings are just stored, and onCreated reads them.
  if (settings == embedded_) return;
  embedded_ = settings;
  if (cells_ != nullptr) rebuild();
}

// Says which headers the pane has and how the data lies. buildSections, onCreated and setZoom all
// ask it again, so it has to depend on the table's present settings alone.
PaneShape TTableSubWindow::paneShape() const {
  PaneShape shape;
  shape.headersShown = true;
  shape.suppliesRowLabels = suppliesRowLabels(table_);
  // A transposed group sheet lists its members down the rows.
  if (const auto* sheet = dynamic_cast<const GroupSpreadSheet*>(&table_)) shape.wideLayout = sheet->isTransposed();
  shape.hasColumnHeader = table_.settings().columnLabelBar > 0 || shape.suppliesRowLabels;
  shape.hasRowHeader = table_.settings().rowLabelBar > 0 || shape.suppliesRowLabels;
  return shape;
}

// Measured at the zoom in use. The height is rounded up so that letters are not cut, 15.2 becoming
// 16; the width is rounded to the nearest and is at least 1, as other sizes are built from it.
Metrics TTableSubWindow::metrics() const {
  const draw::FontMetrics m = table_.scaledFontMetrics(zoom_, 96);
  return Metrics{static_cast<int32_t>(std::ceil(m.height)),
                 std::max(1, static_cast<int32_t>(std::lround(m.averageCharWidth)))};
}

void TTableSubWindow::buildSections() {
  const PaneShape shape = paneShape();
  // The cell section comes first, because the headers take it as master and the edit state works
  // on its data.
  cells_ = std::make_unique<TTableWinSection>(*this, table_, 0, nullptr);
  if (shape.hasColumnHeader) top_ = std::make_unique<TTopHeader>(*this, table_, cells_.get());
  if (shape.hasRowHeader) left_ = std::make_unique<TLeftHeader>(*this, table_, cells_.get());
  if (shape.hasColumnHeader || shape.hasRowHeader)
    corner_ = std::make_unique<TCornerHeader>(*this, table_, cells_.get());
  edit_ = std::make_unique<CellEditState>(cells_->state());
  // Dropping objects is offered only for a sheet whose source is a real group; a sheet over
  // another kind of list gets no drop target.
  if (auto* sheet = dynamic_cast<GroupSpreadSheet*>(&table_)) {
    if (auto* group = dynamic_cast<series_list*>(table_.sourceObject());
        group != nullptr && group->typeCode() == typecode::kGroup) {
      drop_ = std::make_unique<GroupSheetDrop>(*this, *sheet, *group);
      (void)drop_->registerDropTarget(cells_.get(), dropflag::kRegisterOnly | dropflag::kAcceptObjects);
    }
  }
  // Sheets show letters and row numbers in their headers.
  for (TTableWinSection* header : {top_.get(), left_.get(), corner_.get()}) {
    if (header != nullptr) header->setLabelMode(labelMode());
  }
  for (TTableWinSection* section : {cells_.get(), top_.get(), left_.get(), corner_.get()}) {
    if (section != nullptr) section->show();
  }
  if (editFieldsWanted()) {
    editLine_ = std::make_unique<TEditField>(*this, this, false);
    editLine_->show();
    // The editor is a child of the cell section, so it is placed in that section's coordinates. It
    // stays hidden until a cell is opened.
    cellEditor_ = std::make_unique<TEditField>(*this, cells_.get(), true);
    cellEditor_->hide();
  }
}

bool TTableSubWindow::labelMode() const { return table_.isSheet(); }

// Builds the sections and brings them to a usable state: the geometry first, then scroll position
// and current cell, then the layout, and the edit fields last, as their place depends on all of
// it.
int32_t TTableSubWindow::onCreated() {
  buildSections();
  table_.setPendingUpdate(0);
  const Metrics m = metrics();
  const PaneShape shape = paneShape();
  TableSection& s = cells_->state();
  s.build(m, shape);
  // The view starts where the last pane of the table left it, else at the
  // data origin.
  const bool counted = shape.headersShown && !shape.suppliesRowLabels;
  const int32_t originX = counted && table_.settings().rowLabelBar > 0 ? 1 : 0;
  const int32_t originY = counted && table_.settings().columnLabelBar > 0 ? 1 : 0;
  const auto& kept = table_.scroll();
  // Without scrolling of its own (inside a spool page) the view starts at the origin.
  s.geometry().setHorizontalPosition(kept[0] >= 0 && embedded_.scrolling ? kept[0] : originX);
  s.geometry().setVerticalPosition(kept[1] >= 0 && embedded_.scrolling ? kept[1] : originY);
  // Edit mode needs a current cell for the edit line to work on, so the first editable one is
  // taken if none was kept.
  if (table_.settings().editMode != 0 && s.currentColumn() < 0) {
    int32_t c = 0;
    int32_t r = 0;
    s.firstEditableCell(c, r, 5);
    s.setCurrentCell(c, r);
  }
  layoutChildren();
  if (editLine_ != nullptr) loadEditFields();
  cells_->setFocus();
  return 1;
}

// Width at which all columns fit next to the row header and a vertical scroll bar. With row
// numbers and characters 7 pixels wide the header takes 6 * 7 + 1 = 43. Before the sections exist
// the answer is 0.
int32_t TTableSubWindow::wantedWidth() {
  if (cells_ == nullptr) return 0;
  auto& g = cells_->state().geometry();
  const int32_t rowHeaderWidth = left_ == nullptr ? 0
                                 : labelMode()    ? 6 * g.metrics().averageCharWidth + 1
                                                  : g.columnEdge(1) - g.columnEdge(0);
  return rowHeaderWidth + g.contentWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
}

// Places title strip, headers, cells and edit line, then makes a scroller to match. It reads the
// edges held in the geometry, so after a change of widths or heights it must be reached through
// relayoutAll, which works those out first.
void TTableSubWindow::layoutChildren() {
  if (cells_ == nullptr) return;
  TableSection& s = cells_->state();
  auto& g = s.geometry();
  const int32_t stripHeight = g.standardRowHeight() + 4;
  // Bars in three passes: each shown bar narrows the room the other sees.
  {
    bool horizontal = false;
    bool vertical = false;
    const int32_t bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int32_t fixedWidth = left_ != nullptr ? 6 * g.metrics().averageCharWidth + 1 : 0;
    const int32_t fixedHeight = stripHeight + (top_ != nullptr ? g.standardRowHeight() : 0);
    // Example: the contents are 300 wide with room for 310, too tall, and a bar takes 16. The
    // first pass finds only the vertical bar; the second has 294 left and adds the horizontal one;
    // the third checks the height again with that bar in place.
    for (int32_t pass = 0; pass < 3; ++pass) {
      const int32_t roomX = width() - fixedWidth - (vertical ? bar : 0);
      const int32_t roomY = height() - fixedHeight - (horizontal ? bar : 0);
      // When scrolling goes by cells the horizontal bar is wanted whatever the width.
      horizontal = g.scrollMode() == tablegeom::ScrollMode::Cells || g.contentWidth() > roomX;
      vertical = g.contentHeight() > roomY;
    }
    setScrollBarsShown(horizontal && embedded_.scrolling, vertical && embedded_.scrolling);
  }
  const Rect client = clientRect();
  // Kept in a member because paint uses it to draw the title; 0 means no strip.
  titleHeight_ =
      tablegeom::hasTitleStrip(embedded_.titleMode != 0, table_.title().length() == 0, editLine_ != nullptr)
          ? stripHeight
          : 0;
  // In label mode the row header holds row numbers, six characters wide;
  // otherwise it shows the table's column 0, and the column header its row 0.
  const int32_t rowHeaderWidth = left_ == nullptr ? 0
                                 : labelMode()    ? 6 * g.metrics().averageCharWidth + 1
                                                  : g.columnEdge(1) - g.columnEdge(0);
  const int32_t columnHeaderHeight = top_ == nullptr ? 0
                                     : labelMode()   ? g.standardRowHeight()
                                                     : g.rowHeightPixels(0);
  const int32_t top = titleHeight_;
  // Sizes are held to at least 1, so a window smaller than its headers does not give the cells a
  // zero or negative size.
  cells_->setGeometry(rowHeaderWidth, top + columnHeaderHeight, std::max(client.width - rowHeaderWidth, 1),
                      std::max(client.height - top - columnHeaderHeight, 1));
  // Set explicitly and not left to a resize event, since the scroll range below needs the new
  // client width now.
  g.setClientSize(cells_->width(), cells_->height());
  if (top_ != nullptr) {
    top_->setGeometry(rowHeaderWidth, top, std::max(client.width - rowHeaderWidth, 1), columnHeaderHeight);
    top_->state().geometry().setClientSize(top_->width(), top_->height());
  }
  if (left_ != nullptr) {
    left_->setGeometry(0, top + columnHeaderHeight, rowHeaderWidth,
                       std::max(client.height - top - columnHeaderHeight, 1));
    left_->state().geometry().setClientSize(left_->width(), left_->height());
  }
  if (corner_ != nullptr) {
    corner_->setGeometry(0, top, std::max(rowHeaderWidth, 1), std::max(columnHeaderHeight, 1));
    corner_->state().geometry().setClientSize(corner_->width(), corner_->height());
  }
  if (editLine_ != nullptr) {
    const std::string title(table_.title().view());
    const int32_t titleWidth =
        title.empty() ? 0
                      : static_cast<int32_t>(draw::measureTextWidth(table_.fontObject(96, false, -1), title));
    // Title and edit line share the strip: the title gets the left part, and the edit line starts
    // where that part ends.
    const int32_t area = tablegeom::titleAreaWidth(client.width, titleWidth, title.empty(), true,
                                                   g.metrics().averageCharWidth);
    editLine_->setGeometry(area, 0, std::max(client.width - area, 1), std::max(titleHeight_, 1));
  }
  // Scroll ranges: by cells, columns; by pixels, units; vertically rows.
  // A scroller for the bars as they now stand, at the position the cell
  // area holds (keys and clicks may have scrolled it).
  const int32_t x = g.horizontalPosition();
  const int32_t y = g.verticalPosition();
  // By pixels the range is the overhang in units plus one: contents of 500 in 300 with a unit of 7
  // give 200 / 7 + 1 = 29. Contents that are much narrower give a negative number, raised to 0.
  const int32_t rangeX =
      g.scrollMode() == tablegeom::ScrollMode::Cells
          ? std::max(g.columnScrollBound() - 1, 0)
          : std::max((g.contentWidth() - g.clientWidth()) / std::max(g.horizontalUnit(), 1) + 1, 0);
  const int32_t rangeY = std::max(g.visibleRowCount() - 1, 0);
  auto made =
      std::make_unique<TTableScroller>(*this, g.horizontalUnit(), g.standardRowHeight(), rangeX, rangeY);
  // The plain pointer is taken before setScroller receives the ownership.
  TTableScroller* scroller = made.get();
  setScroller(std::move(made));
  scroller->updateScrollRanges();
  scroller->scrollTo(x, y);
}

void TTableSubWindow::onResized(int32_t /*width*/, int32_t /*height*/) { layoutChildren(); }

void TTableSubWindow::paint(draw::Canvas& canvas, const Rect& update) {
  (void)update;
  if (titleHeight_ <= 0 || cells_ == nullptr) return;
  // The title is painted up to the edit line, or over the full width when there is none.
  const int32_t width = editLine_ != nullptr ? editLine_->x() : clientRect().width;
  TablePaintColours colours;
  paintTableTitle(canvas, table_, tablegeom::Rect{0, 0, width, titleHeight_}, paneMeasure(), colours, zoom_);
}

// Stores what has been typed, if anything. Without an edit line there can be no typing, so it may
// be called at any time, also before the sections are built.
void TTableSubWindow::commitEdit() {
  if (edit_ == nullptr || editLine_ == nullptr) return;
  if (edit_->commit()) repaintSections();
}

// To be called when widths, heights, fonts or contents changed. The caches go first, then the
// edges are worked out anew, then the children are placed by them; another order would lay out by
// old sizes.
void TTableSubWindow::relayoutAll() {
  if (cells_ == nullptr) return;
  cells_->state().resetCaches();
  cells_->state().geometry().rebuildEdges(table_);
  layoutChildren();
  repaintSections();
}

// Marks the pane and its sections for painting. Qt gathers these requests, so several calls in a
// row cost little more than one.
void TTableSubWindow::repaintSections() {
  for (TTableWinSection* s : {cells_.get(), top_.get(), left_.get(), corner_.get()}) {
    if (s != nullptr) s->update();
  }
  update();
}

// Reads the current cell into the edit state and both fields, replacing what they held. Text that
// should be kept has to be committed before.
void TTableSubWindow::loadEditFields() {
  if (edit_ == nullptr) return;
  edit_->loadCurrentCell();
  if (editLine_ != nullptr) editLine_->showText(edit_->text());
  if (cellEditor_ != nullptr) {
    cellEditor_->showText(edit_->text());
    const TableSection& s = cells_->state();
    if (s.currentColumn() >= 0) {
      const tablegeom::Rect r = cells_->state().cellRect(s.currentColumn(), s.currentRow());
      // Placed slightly inside the cell, so its grid lines stay visible, and at least one pixel in
      // size.
      cellEditor_->setGeometry(r.left + 2, r.top + 2, std::max(r.width() - 5, 1),
                               std::max(r.height() - 4, 1));
    }
  }
}

// Opens the editor over the current cell, wide enough for the text as it stands. The caret goes to
// the end when typing continues and to the start after a double click. Read-only cells are not
// opened.
void TTableSubWindow::openCellEditor(bool caretAtEnd) {
  if (cellEditor_ == nullptr || edit_ == nullptr || edit_->isReadOnly()) return;
  const tablegeom::Rect r = edit_->fitToText(
      [this](std::string_view t) { return draw::measureTextWidth(table_.fontObject(96, false, -1), t); });
  cellEditor_->setGeometry(r.left + 1, r.top + 1, std::max(r.width() - 2, 1), std::max(r.height() - 2, 1));
  cellEditor_->setAlignment(edit_->alignsRight() ? Qt::AlignRight : Qt::AlignLeft);
  cellEditor_->show();
  cellEditor_->raise();
  cellEditor_->setFocus();
  if (caretAtEnd) {
    cellEditor_->end(false);
  } else {
    cellEditor_->home(false);
  }
}

// Typing in one field arrives here and is copied to the edit state and the other field. When the
// editor in the cell was the source it is opened again, which lets it grow with the text.
void TTableSubWindow::fieldEdited(TEditField& from, const QString& text) {
  if (edit_ == nullptr) return;
  // True when the cell area passes on a first character: the field then has to be given the text
  // it has not received by typing.
  if (from.text() != text) from.showText(ui::qt::fromQString(text));
  edit_->setTypedText(ui::qt::fromQString(text));
  TEditField* other = &from == editLine_.get() ? cellEditor_.get() : editLine_.get();
  if (other != nullptr) other->showText(edit_->text());
  if (cellEditor_ != nullptr && &from == cellEditor_.get()) openCellEditor(true);
}

// Lets the edit state decide what a key means, and does nothing more when it refuses the key.
void TTableSubWindow::editKey(EditKey key, bool shift) {
  if (edit_ == nullptr) return;
  const bool wasEditing = edit_->isEditing();
  if (!edit_->key(key, shift)) return;
  // F2 switches between editing the text and moving about, so nothing is stored and the cell
  // editor opens only when editing has just begun.
  if (key == EditKey::F2) {
    if (!wasEditing && edit_->isEditing()) openCellEditor(true);
    return;
  }
  if (editLine_ != nullptr) editLine_->showText(edit_->text());
  if (cellEditor_ != nullptr) {
    cellEditor_->showText(edit_->text());
    // Hiding a focused editor moves the focus and can bring on a rebuild, so what follows works
    // through the pane's members and not through pointers taken earlier.
    cellEditor_->hide();
  }
  loadEditFields();
  cells_->setFocus();
  relayoutAll();
}

CommandTarget* TTableSubWindow::menuCommandTarget(int32_t /*menuNumber*/) { return owner(); }

int32_t TTableSubWindow::contextMenuNumber() {
  const nobject* shown = owner() != nullptr ? owner()->shownObject() : nullptr;
  // The object shown in the window decides before the layout of its table does.
  if (shown != nullptr && (shown->typeCode() == 5 || shown->typeCode() == 18)) return 72;
  switch (table_.layoutKind()) {
    case tablekind::kMatrixSheet: return 19;
    case tablekind::kPoolSheet: return 104;
    case tablekind::kGroupReport: return 74;
    case tablekind::kGroupSheet:
      // Three menus for a group sheet: the selection starts in column 0, it covers whole columns,
      // or it is a part of the cells. Column 0 is tested first and wins even when all rows are
      // selected. Series sheets below follow the same order.
      return cells_->state().selection().left == 0 ? 109 : cells_->state().spansAllRows() ? 115 : 70;
    case tablekind::kSeriesSheet:
      return cells_->state().selection().left == 0 ? 109 : cells_->state().spansAllRows() ? 116 : 71;
    default: return 69;
  }
}

void TTableSubWindow::showCellStatus() {
  const TableSection& s = cells_->state();
  if (s.currentColumn() < 0) return;
  ui::setStatusText(cells_->state().cellText(s.currentColumn(), s.currentRow()), false);
}

// Ends a block drag. An error is reported, a real move is confirmed and carried out, and a drop
// that moves nothing passes quietly. The layout runs in every case.
void TTableSubWindow::finishBlockMove(const BlockMove& move) {
  if (move.error != 0) {
    threadErrorSet(move.error);
    showThreadError();
  } else if (move.moves) {
    const char* question = table_.layoutKind() == tablekind::kGroupSheet
                               ? "Are you sure you want to move the selected series?"
                               : "Are you sure you want to move the selected data?";
    if (ui::askYesNo(question)) {
      // No window refreshes while the cells move.
      const RefreshSuppressionScope quiet;
      ui::pushBusyCursor();
      cells_->state().applyBlockMove(move);
      ui::popBusyCursor();
    }
  }
  relayoutAll();
}

// A field with the focus cuts its own text; otherwise the selected cells are cut.
void TTableSubWindow::cut() {
  if (cellEditor_ != nullptr && cellEditor_->hasFocus()) {
    cellEditor_->cut();
    return;
  }
  if (editLine_ != nullptr && editLine_->hasFocus()) {
    editLine_->cut();
    return;
  }
  commitEdit();
  const ClearOutcome outcome = cutSelection(cells_->state());
  if (outcome.switchEditModeOn) table_.settings().editMode = 1;
  relayoutAll();
}

void TTableSubWindow::copy() {
  // The cell editor copies only when part of its text is selected. With just a caret in it the
  // selected cells are copied, and the typing is committed first so that they are up to date.
  if (cellEditor_ != nullptr && cellEditor_->hasFocus() && cellEditor_->hasSelectedText()) {
    cellEditor_->copy();
    return;
  }
  commitEdit();
  (void)copySelection(cells_->state());
}

void TTableSubWindow::paste() {
  if (cellEditor_ != nullptr && cellEditor_->hasFocus()) {
    cellEditor_->paste();
    return;
  }
  pasteFromClipboard(false);
}

void TTableSubWindow::pasteSpecial() { pasteFromClipboard(true); }

// The inner block ends the suppression before the pane lays itself out. The edit fields are loaded
// again because the current cell may have been overwritten; a paste that did nothing changes
// nothing here.
void TTableSubWindow::pasteFromClipboard(bool withDialog) {
  bool pasted = false;
  {
    // No window refreshes while the block is written.
    const RefreshSuppressionScope quiet;
    pasted = pasteClipboard(cells_->state(), withDialog);
  }
  if (pasted) {
    relayoutAll();
    loadEditFields();
  }
}

void TTableSubWindow::selectAll() {
  cells_->state().selectAll();
  loadEditFields();
  repaintSections();
}

void TTableSubWindow::clearContents(int32_t flag) {
  commitEdit();
  // Kept outside the block, so the result is still there once window refreshes are allowed again.
  ClearOutcome outcome;
  {
    const RefreshSuppressionScope quiet;
    outcome = clearSelectedCells(cells_->state(), flag != 0);
  }
  if (outcome.switchEditModeOn) {
    // Edit mode builds the pane again, with its edit fields.
    table_.settings().editMode = 1;
    rebuild();
    return;
  }
  relayoutAll();
}

void TTableSubWindow::insertOrDeleteCells(bool remove) {
  // Views of other objects (spreadsheets) insert and delete observations of
  // their own; a table object inserts and deletes cells.
  auto* dense = dynamic_cast<DenseTable*>(&table_);
  // A dense table that shows some other object is refused as well, since its cells are not its
  // own.
  if (dense == nullptr || table_.sourceObject() != nullptr || cells_ == nullptr) return;
  commitEdit();
  TableSection& s = cells_->state();
  // With nothing selected the default selection goes to the dialog.
  TableSelection selection;
  if (!s.selection().isEmpty()) {
    selection.firstColumn = s.selection().left;
    selection.lastColumn = s.selection().right;
    selection.firstRow = s.tableRow(s.selection().top);
    selection.lastRow = s.tableRow(s.selection().bottom);
    selection.allColumns = s.spansAllColumns();
  }
  const bool wasEditing = table_.settings().editMode != 0;
  // False covers both Cancel and failure; only a pending error tells them apart and is shown.
  if (!insertDeleteWithDialog(*dense, selection, remove)) {
    if (threadErrorPending()) showThreadError();
    return;
  }
  table_.touch();
  s.resetCaches();
  // A plain layout is enough when edit mode was on and stayed on. In the other cases the pane is
  // built again, so its edit fields match the setting.
  if (!wasEditing || table_.settings().editMode == 0) {
    rebuild();
    return;
  }
  relayoutAll();
}

// Asks whether to go on outside edit mode. It changes nothing itself: switchOn tells the caller to
// turn edit mode on after the work is done, and counts only if the result is true.
bool TTableSubWindow::askForEditMode(const char* action, bool& switchOn) {
  switchOn = table_.settings().editMode == 0;
  if (!switchOn) return true;
  const std::string question =
      std::string("Must be in edit mode to modify table.\n\nWould you like to switch to edit mode and ") +
      action + "?";
  return ui::askYesNo(question);
}

namespace {

// The member slots a group spreadsheet's selection covers: its columns, or
// its rows when the sheet is transposed (1 is the first member).
bool selectedSlots(TableSection& s, const GroupSpreadSheet& sheet, int32_t& first, int32_t& last) {
  // An empty selection leaves first and last unwritten.
  if (s.selection().isEmpty()) return false;
  first = sheet.isTransposed() ? s.tableRow(s.selection().top) : s.selection().left;
  last = sheet.isTransposed() ? s.tableRow(s.selection().bottom) : s.selection().right;
  return true;
}

}  // namespace

// Gives the sheet and the range of selected slots, or null when the table is no group sheet or
// nothing is selected. Typing is committed only when there is something to work on.
GroupSpreadSheet* TTableSubWindow::selectedMembers(int32_t& first, int32_t& last) {
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(&table_);
  if (sheet == nullptr || cells_ == nullptr || !selectedSlots(cells_->state(), *sheet, first, last))
    return nullptr;
  commitEdit();
  return sheet;
}

// Up to two questions come before anything is removed, the one on edit mode and the one on the
// removal itself; either can stop it.
void TTableSubWindow::removeGroupMembers() {
  int32_t first = 0;
  int32_t last = 0;
  GroupSpreadSheet* sheet = selectedMembers(first, last);
  if (sheet == nullptr) return;
  bool switchOn = false;
  if (!askForEditMode("remove the highlighted series", switchOn)) return;
  if (!ui::askYesNo("Are you sure you want to remove the selected series from the group?")) return;
  sheet->deleteMembers(first, last);
  TableSection& s = cells_->state();
  // The removed members are gone, so the selection shrinks to the first of their slots: columns 2
  // to 4 become column 2, with the rows unchanged. The transposed sheet does the same with rows.
  CellRange kept = s.selection();
  if (sheet->isTransposed()) {
    kept.bottom = kept.top;
  } else {
    kept.right = kept.left;
  }
  s.setCurrentCell(kept.left, kept.top);
  (void)s.extendSelectionTo(kept.right, kept.bottom);
  // Set before the rebuild, which reads the setting to decide on the edit fields.
  if (switchOn) table_.settings().editMode = 1;
  if (threadErrorPending()) showThreadError();
  rebuild();
  if (owner() != nullptr) owner()->refreshActiveWindow(true);
}

// Works only on a group sheet with a selection, which gives the place to insert. Questions and
// dialog come before any change, so cancelling leaves both the group and the edit mode alone.
void TTableSubWindow::insertGroupMembers() {
  auto* group = dynamic_cast<var_list*>(table_.sourceObject());
  int32_t first = 0;
  int32_t last = 0;
  GroupSpreadSheet* sheet = group != nullptr ? selectedMembers(first, last) : nullptr;
  if (sheet == nullptr) return;
  bool switchOn = false;
  if (!askForEditMode("insert series", switchOn)) return;
  std::string text;
  if (!runInsSeriesDialog(text)) return;
  // Each name or expression goes in before the first selected member, in
  // the order typed; an error stops the rest.
  int32_t at = std::clamp(first - 1, 0, group->count());
  // Names are put in capitals, but text inside quotes keeps its case.
  command items{vstring(asciiUpperOutsideQuotes(text).c_str())};
  for (vstring item(items.nextToken()); !item.isEmpty() && !threadErrorPending(); item = items.nextToken()) {
    const int32_t had = group->count();
    (void)group->addSpecItem(item, false, false, at, false, 1, false, false, true, false);
    // One item can add several members or none, so the position advances by the growth of the
    // group and the next item lands behind them.
    at += std::max(group->count() - had, 0);
  }
  // Runs after an error too, because items before the failing one are already in the group.
  group->touch();
  group->notifyDependents(kUpdateValuesChanged, false);
  sheet->rebuild();
  if (switchOn) table_.settings().editMode = 1;
  if (threadErrorPending()) showThreadError();
  rebuild();
  if (owner() != nullptr) owner()->refreshActiveWindow(true);
}

// Sorts by dialog or directly by one column. When a table offers both interfaces,
// SheetViewCommands is preferred over the group sheet.
void TTableSubWindow::sortCommand(int32_t code) {
  auto* view = dynamic_cast<SheetViewCommands*>(&table_);
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(&table_);
  // Tables that are no spreadsheet have nothing to sort.
  if (cells_ == nullptr || (view == nullptr && sheet == nullptr)) return;
  commitEdit();
  if (code == cmd::kSort) {
    const bool sorted = view != nullptr ? view->sortDialog() : sheet->sortDialog();
    if (!sorted && threadErrorPending()) showThreadError();
  } else {
    // The current column (a group's member), or the observations when the
    // whole table is selected.
    TableSection& s = cells_->state();
    // The whole table counts as selected when the selection spans every column and starts in the
    // first row.
    const bool whole = !s.selection().isEmpty() && s.spansAllColumns() && s.selection().top <= 0;
    const int32_t slot =
        sheet != nullptr && sheet->isTransposed() ? s.tableRow(s.currentRow()) : s.currentColumn();
    // Key 0 stands for the observations. It is also used when there is no current cell, as a slot
    // of -1 is raised to 0.
    const int32_t key = whole ? 0 : std::max(slot, 0);
    if (view != nullptr) {
      view->setSortOrder(key, code == cmd::kSortDescending);
    } else {
      sheet->setSortOrder(key, code == cmd::kSortDescending);
    }
  }
  rebuild();
}

namespace {

// A switch of a group's spreadsheet or of a view of one object, the edit
// line committed first and the pane built again after; nothing for others.
void runSheetSwitch(TTableSubWindow& pane, void (GroupSpreadSheet::*group)(),
                    void (SheetViewCommands::*view)()) {
  // A group sheet uses the group's member function if one was given. Otherwise the table must
  // offer SheetViewCommands; if it does not, nothing happens, not even a commit.
  auto* sheet = dynamic_cast<GroupSpreadSheet*>(&pane.table());
  auto* single = dynamic_cast<SheetViewCommands*>(&pane.table());
  if ((sheet == nullptr || group == nullptr) && single == nullptr) return;
  pane.commitEdit();
  if (sheet != nullptr && group != nullptr) {
    (sheet->*group)();
  } else {
    (single->*view)();
  }
  pane.rebuild();
}

}  // namespace

// Group sheets have no switch of their own for this, hence the null pointer.
void TTableSubWindow::toggleDetails() { runSheetSwitch(*this, nullptr, &SheetViewCommands::toggleLabelRows); }

void TTableSubWindow::toggleObsIds() {
  runSheetSwitch(*this, &GroupSpreadSheet::toggleObservationNumbers, &SheetViewCommands::toggleObservationNumbers);
}

void TTableSubWindow::toggleSample() {
  runSheetSwitch(*this, &GroupSpreadSheet::toggleSampleOnly, &SheetViewCommands::toggleSampleOnly);
}

void TTableSubWindow::toggleTranspose() {
  runSheetSwitch(*this, &GroupSpreadSheet::toggleTransposed, &SheetViewCommands::toggleWideLayout);
}

void TTableSubWindow::chooseFont() {
  const FontDialog dialog = fontDialog();
  if (dialog == nullptr || cells_ == nullptr) return;
  TableFont font = table_.cellFont(0, 0);
  // The dialog starts without a text colour, which it shows as "Auto".
  int64_t colour = -1;
  if (!dialog(font, colour)) return;
  applyFont(true, font, 63);
}

void TTableSubWindow::applyFont(bool whole, const TableFont& font, int32_t mask) {
  if (cells_ == nullptr) return;
  commitEdit();
  bool rebuildPane = false;
  // The name is qualified because this member function hides the free function that does the work.
  // False means nothing changed, so the table is not marked as changed.
  if (!tamrix::applyFont(cells_->state(), whole, font, mask, rebuildPane)) return;
  table_.touch();
  if (rebuildPane) {
    rebuild();
    return;
  }
  relayoutAll();
  // A font for the whole table also affects tables drawn with a shared font, which resetFonts
  // deals with.
  if (whole) resetFonts();
}

void TTableSubWindow::resetFonts() {
  // Table objects and tables with a font table of their own are finished here; for the others the
  // drawing objects are let go, so the rebuild makes them with the new font.
  if (table_.layoutKind() == tablekind::kTableObject || table_.fontTable() != nullptr) return;
  table_.releaseGdiObjects();
  rebuild();
}

namespace {

// The selection as the spreadsheet commands take it: the current cell when
// nothing is selected; whole rows when it spans every column.
TableSelection sheetSelection(TableSection& cells, Table& table) {
  const CellRange& s = cells.selection();
  TableSelection out;
  if (s.isEmpty()) {
    out.firstColumn = out.lastColumn = cells.currentColumn();
    out.firstRow = out.lastRow = cells.currentRow();
  } else {
    out = TableSelection{s.left, s.top, s.right, s.bottom, false};
  }
  // With four columns a selection from 0 to 3 covers them all and is marked so; from 1 to 3 is
  // not.
  out.allColumns = out.firstColumn <= 0 && out.lastColumn >= table.columns() - 1;
  return out;
}

}  // namespace

void TTableSubWindow::insertOrDeleteObservations(bool remove) {
  auto* commands = dynamic_cast<SheetCommands*>(&table_);
  // Tables without spreadsheet commands insert and delete cells of their own instead.
  if (commands == nullptr) {
    insertOrDeleteCells(remove);
    return;
  }
  commitEdit();
  (void)commands->insertDeleteObservationsDialog(sheetSelection(cells_->state(), table_), remove);
  // The pane is rebuilt whatever the dialog answered, since its result is not looked at.
  rebuild();
}

void TTableSubWindow::insertSeries() {
  // A group's sheet asks its edit-mode and removal questions first.
  auto* commands = dynamic_cast<SheetCommands*>(&table_);
  // The second test matters for a group sheet that also offers SheetCommands: it still takes the
  // path with the questions.
  if (commands == nullptr || dynamic_cast<GroupSpreadSheet*>(&table_) != nullptr) {
    insertGroupMembers();
    return;
  }
  commitEdit();
  (void)commands->insertSeriesBefore(sheetSelection(cells_->state(), table_));
  rebuild();
}

void TTableSubWindow::removeSeries() {
  // A group's sheet asks its edit-mode and removal questions first.
  auto* commands = dynamic_cast<SheetCommands*>(&table_);
  if (commands == nullptr || dynamic_cast<GroupSpreadSheet*>(&table_) != nullptr) {
    removeGroupMembers();
    return;
  }
  commitEdit();
  commands->removeSelectedMembers(sheetSelection(cells_->state(), table_));
  rebuild();
}

void TTableSubWindow::openSelected() {
  if (auto* commands = dynamic_cast<SheetCommands*>(&table_))
    commands->openSelectedMembers(sheetSelection(cells_->state(), table_));
}

// Sets the zoom; 0 means the factor was refused, 1 that it is in effect, even if nothing had to be
// redrawn.
int32_t TTableSubWindow::setZoom(double factor) {
  // The factor scales the unzoomed font, whatever the zoom now.
  const int32_t unzoomedHeight = static_cast<int32_t>(std::ceil(table_.scaledFontMetrics(1, 96).height));
  const double accepted = tablegeom::acceptedZoom(factor, unzoomedHeight);
  if (accepted <= 0) return 0;
  // The same factor again needs no work.
  if (accepted == givenZoom()) return 1;
  // Finds the scales to draw with by measuring the font at trial sizes, since fonts do not grow in
  // exact proportion to the factor.
  const tablegeom::ZoomFactors z =
      tablegeom::computeZoomFactors(accepted, table_.rows(), [this](double scale) {
        const draw::FontMetrics m = table_.scaledFontMetrics(scale, 96);
        return Metrics{static_cast<int32_t>(std::ceil(m.height)),
                       static_cast<int32_t>(std::lround(m.averageCharWidth))};
      });
  (void)TSubWindow::setZoom(accepted);
  // The accepted factor is already stored by now. If it leads to the scales in use, the picture
  // stays the same and the costly part is skipped.
  if (z.horizontal == shownZoomX_ && z.font == zoom_) return 1;
  shownZoomX_ = z.horizontal;
  shownZoomY_ = z.vertical;
  zoom_ = std::max(z.font, 0.1);
  for (TTableWinSection* s : {cells_.get(), top_.get(), left_.get(), corner_.get()}) {
    if (s != nullptr) s->painter().setZoom(zoom_);
  }
  // Built after zoom_ is set, because metrics() measures the font at that zoom.
  cells_->state().build(metrics(), paneShape());
  relayoutAll();
  return 1;
}

void TTableSubWindow::invalidateContents() {
  // A view of one object reads it again and the pane follows its size.
  auto* view = dynamic_cast<SheetViewCommands*>(&table_);
  if (view != nullptr && cells_ != nullptr) {
    // What is being typed goes in before the object is read: a view that
    // keeps the user's edits beside the object's changes places it where
    // it was typed.
    commitEdit();
    // A true result means the view read its object again, so rows or columns may differ and the
    // sections are made anew. Otherwise a repaint will do.
    if (view->resync()) {
      rebuild();
      return;
    }
  }
  repaintSections();
}

// Windows

namespace {

// Sum of the column widths, in the unit columnWidth uses; tableWindowSize works out the window's
// width from it.
int32_t totalTenths(const Table& table) {
  int32_t total = 0;
  for (int32_t c = 0; c < table.columns(); ++c) total += table.columnWidth(c);
  return total;
}

}  // namespace

TTableWindow::TTableWindow(Table& table, workbook* book) : TNOBWindow(table, book), table_(table) {
  // Only works out the size the window would like. It is stored and applied in openTableWindow,
  // once the frame exists.
  tablegeom::WindowSizeInputs in;
  in.totalTenths = totalTenths(table);
  in.rows = table.rows();
  in.gridLineHeight = table.settings().gridLines != 0 ? 1 : 0;
  in.editModeOrTitle = table.settings().editMode != 0 || table.title().length() > 0;
  // At least 1, in case the frame's metrics give no width.
  in.charWidth = std::max(frameState().metrics.frameDigitWidth, 1);
  in.frameExtraHeight = frameState().metrics.captionHeight + 2 * frameState().metrics.sizingFrameHeight + 16;
  tablegeom::tableWindowSize(in, initialWidth_, initialHeight_);
}

// Opens a window for the table and links the two. Null means it could not be opened, and the table
// is then left without a link.
TTableWindow* openTableWindow(Table& table) {
  auto made = std::make_unique<TTableWindow>(table, dynamic_cast<workbook*>(currentPage()));
  // Taken before the move, because the window's ownership passes to openObjectWindow.
  TTableWindow* window = made.get();
  if (openObjectWindow(std::move(made), &table, true) == nullptr) return nullptr;
  // The table's own size; the cascade's default height only shrinks to it.
  if (QWidget* frame = window->subWindow()) {
    // The width is the table's own. The height can only shrink: a frame of 400 with a wish of 250
    // becomes 250, with a wish of 900 it stays 400.
    frame->resize(window->initialWidth(), std::min(frame->height(), window->initialHeight()));
  }
  table.setWindow(window);
  return window;
}

namespace {

TSubWindow* makeTablePane(TBaseWindow& owner, viewObject& view) {
  auto* table = dynamic_cast<Table*>(&view);
  // Null tells the caller that this view is not a table and gets no pane from here.
  if (table == nullptr) return nullptr;
  return new TTableSubWindow(&owner, *table);
}

// The header box is hidden and disabled in this version of the dialog but still present, so both
// versions have the same controls and their answers can be read alike.
constexpr ControlTemplate kCopyControls[] = {
    {-1, ControlKind::GroupBox, "Number copy method", {7, 7, 226, 52}},
    {tabledialog::kCopyFormatted,
     ControlKind::RadioButton,
     "&Formatted - Copy numbers as they appear in table",
     {14, 19, 212, 10},
     kGroupStart},
    {tabledialog::kCopyUnformatted,
     ControlKind::RadioButton,
     "&Unformatted - Copy numbers at highest precision ",
     {14, 33, 212, 10}},
    {tabledialog::kCopyHeader,
     ControlKind::CheckBox,
     "&Include header information",
     {14, 64, 200, 10},
     kHidden | kDisabled},
    {1, ControlKind::DefaultButton, "OK", {62, 80, 50, 14}},
    {2, ControlKind::Button, "Cancel", {128, 80, 50, 14}},
};
// The same dialog with the header box visible and usable.
constexpr ControlTemplate kCopyHeaderControls[] = {
    {-1, ControlKind::GroupBox, "Number copy method", {7, 7, 226, 52}},
    {tabledialog::kCopyFormatted,
     ControlKind::RadioButton,
     "&Formatted - Copy numbers as they appear in table",
     {14, 19, 212, 10},
     kGroupStart},
    {tabledialog::kCopyUnformatted,
     ControlKind::RadioButton,
     "&Unformatted - Copy numbers at highest precision ",
     {14, 33, 212, 10}},
    {tabledialog::kCopyHeader, ControlKind::CheckBox, "&Include header information", {14, 64, 200, 10}},
    {1, ControlKind::DefaultButton, "OK", {62, 80, 50, 14}},
    {2, ControlKind::Button, "Cancel", {128, 80, 50, 14}},
};
constexpr ControlTemplate kPasteControls[] = {
    {-1, ControlKind::GroupBox, "Paste options", {7, 7, 180, 50}},
    {-1, ControlKind::Static, "Delimiter:", {14, 21, 40, 10}},
    {tabledialog::kPasteDelimiter, ControlKind::ComboBox, "", {58, 19, 120, 12}},
    {tabledialog::kPasteTranspose, ControlKind::CheckBox, "Transpose clipboard contents", {14, 38, 160, 10}},
    {1, ControlKind::DefaultButton, "OK", {40, 64, 50, 14}},
    {2, ControlKind::Button, "Cancel", {104, 64, 50, 14}},
};
// The edit field's id is the one editTitle uses to put the title into the request and to read it
// back.
constexpr ControlTemplate kTitleControls[] = {
    {-1, ControlKind::GroupBox, "Title for table", {7, 7, 226, 34}},
    {kTitleEditId, ControlKind::Edit, "", {14, 20, 212, 12}},
    {1, ControlKind::DefaultButton, "OK", {62, 48, 50, 14}},
    {2, ControlKind::Button, "Cancel", {128, 48, 50, 14}},
};
constexpr DialogTemplate kTitleTemplate{"TAB_TITLE", "Table Title", {240, 68}, "MS Shell Dlg",
                                        8,           kTitleControls};
constexpr DialogTemplate kCopyTemplate{
    tabledialog::kCopyFormat, "Copy Precision", {240, 100}, "MS Shell Dlg", 8, kCopyControls};
constexpr DialogTemplate kCopyHeaderTemplate{
    tabledialog::kCopyFormatWithHeader, "Copy Precision", {240, 100}, "MS Shell Dlg", 8, kCopyHeaderControls};
constexpr DialogTemplate kPasteTemplate{
    tabledialog::kPasteSpecial, "Paste Special", {194, 84}, "MS Shell Dlg", 8, kPasteControls};

}  // namespace

void installTableWindows() {
  // The static local makes the registration run once, however often this function is called.
  static const bool installed = [] {
    (void)registerPaneMaker(5, makeTablePane);
    // The copy, paste and title questions are plain request dialogs: their
    // fields go in and come back through the request's values.
    for (const DialogTemplate* t : {&kCopyTemplate, &kCopyHeaderTemplate, &kPasteTemplate, &kTitleTemplate}) {
      registerDialogTemplate(*t);
      // The same factory does for all four templates, because RequestDialog needs no code for a
      // particular dialog.
      registerRequestDialog(t->name, [](const ui::DialogRequest& request, QWidget* owner) {
        return std::make_unique<RequestDialog>(request, owner);
      });
    }
    return true;
  }();
  (void)installed;
}

}  // namespace tamrix::gui
