#pragma once
// The table pane and its windows: TTableSubWindow shows any Table in an
// object window (estimation output, named tables, frozen copies, the tables
// other views build) with its cell area and header sections, the edit line
// and the in-cell editor, the title strip and its scroller; TTableWindow is
// the named-object window of a table. The rules live in the engine
// (table_section.h, table_painter.h, table_headers.h, table_cell_editor.h,
// table_cell_commands.h); these classes turn Qt's events into them.

#include <QBasicTimer>
#include <QLineEdit>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/menus/menu_command_ids.h"
#include "gui/spool/embedded_pane.h"
#include "gui/windows/drag_drop.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/sub_scroller.h"
#include "gui/windows/sub_window.h"
#include "output/table/table_cell_editor.h"
#include "output/table/table_edit_commands.h"
#include "output/table/table_headers.h"
#include "output/table/table_painter.h"
#include "output/table/table_section.h"

namespace tamrix {
class GroupSpreadSheet;
class Table;
struct TableFont;
}  // namespace tamrix

namespace tamrix::gui {

class TTableSubWindow;
class GroupSheetDrop;

// The table pane's own menu items, in the windows' own block: kFirst + n
// reaches menuCommand(n), whose numbers are the pane's (Merge Cells +/- 0,
// Comment 1, the mark 3, Cell Format 4, Select All 5, Save table to disk 6)
// and then the view's own edit commands (table_edit_commands.h).
namespace tablecmd {
inline constexpr int32_t kFirst = menucommand::kFirstWindowOwnBlock;
inline constexpr int32_t kLast = kFirst + kLastViewEditCommand;
}  // namespace tablecmd

// Control ids of the two edit fields.
inline constexpr int32_t kTableEditLineId = 997;
inline constexpr int32_t kTableCellEditorId = 998;
// The edit control of the title dialog ("TAB_TITLE").
inline constexpr int32_t kTitleEditId = 340;
// The auto-scroll timer of a held button, every 40 ms.
inline constexpr int32_t kTableAutoScrollMs = 40;

// One section of the pane: the cell area (role 0) or a header (1 top, 2
// left, 3 corner), each painted by the table painter.
class TTableWinSection : public PaneWidget {
 public:
  TTableWinSection(TTableSubWindow& pane, Table& table, int32_t role, TTableWinSection* master);
  ~TTableWinSection() override;

  // The section's own state; a header's geometry follows the cell area's.
  TableSection& state() { return *state_; }
  // The cell area's state, which holds the selection for every section.
  TableSection& cells();
  int32_t role() const { return role_; }
  TTableSubWindow& owner() { return pane_; }
  TablePainter& painter() { return *painter_; }
  void setLabelMode(bool on) { painter_->setLabelMode(on); }

 protected:
  void paintPane(draw::Canvas& canvas, const Rect& update) override;
  void onMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void onResized(int32_t width, int32_t height) override;
  // The keys in a section are the pane's: its window becomes the one the
  // menus address, as when the pane itself takes the focus.
  void onFocusIn() override;

  virtual void headerMouse(MouseAction /*action*/, Point /*at*/, Qt::KeyboardModifiers /*keys*/) {}

 private:
  void cellMouse(MouseAction action, ui::MouseButton button, Point at, Qt::KeyboardModifiers keys);
  void endBlockDrag(Point at);

  TTableSubWindow& pane_;
  int32_t role_;
  TTableWinSection* master_;
  std::unique_ptr<TableSection> state_;
  std::unique_ptr<TablePainter> painter_;
  QBasicTimer autoScroll_;
  int32_t ticks_ = 0;
  bool pressed_ = false;
  bool shiftPress_ = false;
  bool hovering_ = false;
  Point last_{};
};

// The header sections: whole-column and whole-row selection, boundary
// drags and fitting by a double click; the corner selects everything and
// resizes the label column.
class THeader : public TTableWinSection {
 public:
  using TTableWinSection::TTableWinSection;

 protected:
  void headerMouse(MouseAction action, Point at, Qt::KeyboardModifiers keys) override;

 private:
  std::unique_ptr<BoundaryDrag> drag_;
};

// The column header section of a table pane.
class TTopHeader final : public THeader {
 public:
  TTopHeader(TTableSubWindow& pane, Table& table, TTableWinSection* master)
      : THeader(pane, table, 1, master) {}
};
// The row header section of a table pane.
class TLeftHeader final : public THeader {
 public:
  TLeftHeader(TTableSubWindow& pane, Table& table, TTableWinSection* master)
      : THeader(pane, table, 2, master) {}
};
// The corner section where a table pane's headers meet.
class TCornerHeader final : public THeader {
 public:
  TCornerHeader(TTableSubWindow& pane, Table& table, TTableWinSection* master)
      : THeader(pane, table, 3, master) {}
};

// The edit line (997) and the in-cell editor (998): both show the same
// text and hand keys to the pane's editing rules.
class TEditField final : public QLineEdit {
 public:
  TEditField(TTableSubWindow& pane, QWidget* parent, bool inCell);
  bool isInCell() const { return inCell_; }
  // Shows the editing state's text without marking it typed.
  void showText(const std::string& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TTableSubWindow& pane_;
  bool inCell_;
  bool loading_ = false;
};

// Scrolls the cell area by whole columns or by pixels, and rows, keeping
// the headers in step.
class TTableScroller final : public TSubScroller {
 public:
  TTableScroller(TTableSubWindow& pane, int32_t unitWidth, int32_t unitHeight, int32_t rangeX,
                 int32_t rangeY);
  void scrollTo(int32_t x, int32_t y) override;

 private:
  TTableSubWindow& table_;
};

// The pane that shows a table in an object window.
class TTableSubWindow final : public TSubWindow, public EmbeddedPane {
 public:
  TTableSubWindow(TBaseWindow* owner, Table& table);
  ~TTableSubWindow() override;

  // Inside a spool page; a created pane is built again.
  void setEmbedded(const EmbeddedPaneSettings& settings) override;
  // The row header, every column and the vertical scroll bar.
  int32_t wantedWidth() override;
  EmbeddedPaneSettings embedded() const override { return embedded_; }
  int32_t scrollContentTo(int32_t pixels) override;
  // Whether the edit fields show: the table is in edit mode and the pane may edit.
  bool editFieldsWanted() const;

  PaneKind paneKind() const override { return PaneKind::Table; }
  // The items of the pane's context menus act on this pane's window.
  class CommandTarget* menuCommandTarget(int32_t menuNumber) override;
  int32_t onCreated() override;
  bool isEditablePane() const override;
  bool hasEditControl() const override { return editLine_ != nullptr; }
  // Prints the table, offering the selection to the print options.
  void print() override;
  // Commits an open edit and keeps the current cell and the selection, in
  // table rows, in the table: what its own views and commands read.
  void keepSelectionInTable();
  void beforeObjectView() override { keepSelectionInTable(); }
  void cut() override;
  void copy() override;
  void paste() override;
  void pasteSpecial() override;
  void selectAll() override;
  void clearContents(int32_t flag) override;
  // The spreadsheet commands of a view that takes them (sheet_commands.h),
  // over the selection; a table object inserts and deletes cells through
  // its dialog, and a group's sheet takes or loses members after the pane's
  // edit-mode and removal questions.
  void insertOrDeleteObservations(bool remove) override;
  void openSelected() override;
  void removeSeries() override;
  void insertSeries() override;
  // The View menu's label rows (231) and observation numbers (286) of a
  // spreadsheet view of one object (sheet_view_commands.h); nothing for
  // other tables.
  void toggleDetails() override;
  void toggleObsIds() override;
  // The View menu's sample-only (230) and transpose (284) switches of a
  // group's spreadsheet, or the sample-only and wide layouts of a view of
  // one object; nothing for other tables.
  void toggleSample() override;
  void toggleTranspose() override;
  // Sort by the dialog (483), ascending (484) or descending (485) by the
  // current member (a view of one object: the current column), or by the
  // observations when the whole table is selected.
  void sortCommand(int32_t code);
  // The font dialog for the whole table, starting from cell (0, 0)'s font.
  void chooseFont() override;
  // The font's attributes of the mask on the selection, or on the whole
  // table; rows grow to their fonts.
  void applyFont(bool whole, const TableFont& font, int32_t mask);
  // After the program's table font changed, or the whole table took a
  // font: the table forgets the fonts it made from its font choice and the
  // pane is built again. Table objects and tables with fonts of their own
  // keep theirs.
  void resetFonts();
  // The factor given is kept (givenZoom); the pane shows the font scale
  // nearest to it, and zoomX and zoomY answer the ratios of width and
  // height that scale really gives.
  int32_t setZoom(double factor) override;
  double zoomX() const override { return shownZoomX_; }
  double zoomY() const override { return shownZoomY_; }
  double givenZoom() const override { return TSubWindow::zoomX(); }
  // Repaints; a view of one object that reads its object again
  // (sheet_view_commands.h) first takes the edit line's typing and reads
  // it, and the pane is built again.
  void invalidateContents() override;
  // The edit line's pending text goes into the table.
  void endPendingEdit() override { commitEdit(); }
  // Commands of the pane's menus: edit mode, title and sort, the switches,
  // clear, the clipboard, select all, font, inserting and deleting
  // observations, the group's members, and the view's own from 1210 to 1219.
  void paneCommand(int32_t code) override;
  // 0 merge, 1 cell comment, 3 mark, 4 the cell-format dialog, 5 select
  // all, 6 save to disk; others are the edit commands of a view that takes
  // them (table_edit_commands.h), after which the pane is built again.
  void menuCommand(int32_t n);
  // Edit mode on or off; the pane is built again on the same table.
  void toggleEditMode();
  // The title dialog; OK sets the title and builds the pane again.
  void editTitle();
  // Builds the sections again; the table keeps the selection meanwhile.
  void rebuild();
  // The title strip.
  void paint(draw::Canvas& canvas, const Rect& update) override;

  Table& table() { return table_; }
  // The drop target of a group spreadsheet's cell area; null for others.
  DragDropInterface* dropTarget();
  TTableWinSection* cellArea() { return cells_.get(); }
  TTableWinSection* topHeader() { return top_.get(); }
  TTableWinSection* leftHeader() { return left_.get(); }
  TTableWinSection* corner() { return corner_.get(); }
  TEditField* editLine() { return editLine_.get(); }
  TEditField* cellEditor() { return cellEditor_.get(); }
  CellEditState& editState() { return *edit_; }

  // Stores the edit line's pending text into the table.
  void commitEdit();
  // Lays the cell area out again and repaints every section.
  void relayoutAll();
  // Repaints the sections (after the selection or the scroll position moved).
  void repaintSections();
  // Both fields show the current cell; the in-cell editor goes over it.
  void loadEditFields();
  // The in-cell editor shown over the current cell for typing.
  void openCellEditor(bool caretAtEnd);
  // A key from either edit field.
  void editKey(EditKey key, bool shift);
  // Text typed into one field goes to the other too.
  void fieldEdited(TEditField& from, const QString& text);
  // The popup of the table's kind (for a right click).
  int32_t contextMenuNumber();
  // The status line shows the current cell's text.
  void showCellStatus();
  // The headers show letters and row numbers (sheets) instead of the
  // table's own first row and column.
  bool labelMode() const;
  // The question of a drag-move, then the move.
  void finishBlockMove(const BlockMove& move);
  // The edit-mode question of a modifying command; true to go on, with
  // `switchOn` set when edit mode is to be switched on afterwards.
  bool askForEditMode(const char* action, bool& switchOn);
  // The group spreadsheet shown and the member slots its selection covers,
  // the edit line committed; null for other tables or without a selection.
  GroupSpreadSheet* selectedMembers(int32_t& first, int32_t& last);
  // A table object's cells inserted or deleted, and a group sheet's
  // members removed or inserted, with the pane's questions.
  void insertOrDeleteCells(bool remove);
  void removeGroupMembers();
  void insertGroupMembers();

 protected:
  void onResized(int32_t width, int32_t height) override;

 private:
  void buildSections();
  // Lets go of the sections and edit fields: at once, or (deferred) when
  // the event loop next turns.
  void dropSections(bool deferred);
  void pasteFromClipboard(bool withDialog);
  void layoutChildren();
  tablegeom::PaneShape paneShape() const;
  tablegeom::Metrics metrics() const;

  Table& table_;
  std::unique_ptr<TTableWinSection> cells_;
  std::unique_ptr<TTableWinSection> top_;
  std::unique_ptr<TTableWinSection> left_;
  std::unique_ptr<TTableWinSection> corner_;
  std::unique_ptr<TEditField> editLine_;
  std::unique_ptr<TEditField> cellEditor_;
  std::unique_ptr<CellEditState> edit_;
  // The cell area of a group's spreadsheet takes series dropped on it.
  std::unique_ptr<GroupSheetDrop> drop_;
  // Sections and fields let go of by a rebuild, until the event loop
  // deletes them.
  std::vector<QPointer<QWidget>> retired_;
  int32_t titleHeight_ = 0;
  double zoom_ = 1;
  double shownZoomX_ = 1;
  double shownZoomY_ = 1;
  EmbeddedPaneSettings embedded_{};
};

// The named-object window of a table, sized to the table at first.
class TTableWindow final : public TNOBWindow {
 public:
  TTableWindow(Table& table, workbook* book);
  Table& table() { return table_; }
  int32_t initialWidth() const { return initialWidth_; }
  int32_t initialHeight() const { return initialHeight_; }

 private:
  Table& table_;
  int32_t initialWidth_ = 0;
  int32_t initialHeight_ = 0;
};

// Opens a table's own window on the table; null when none could be made.
TTableWindow* openTableWindow(Table& table);

// Registers the table pane for every table view and the templates of the
// copy and paste dialogs; later calls change nothing.
void installTableWindows();

}  // namespace tamrix::gui
