#pragma once
// The preview grid of the import windows: the cells of a preview source
// drawn as fixed-pitch characters on a Cairo pane, with the strips that
// scroll with it (character ruler, column header, row header, corner and
// line numbers). A click selects a column when the parent window accepts
// it. The arithmetic lives in PreviewGridLayout; this draws it.

#include <cstdint>
#include <vector>

#include "gui/windows/pane_widget.h"
#include "import/preview/column_breaks.h"
#include "import/preview/preview_grid_layout.h"
#include "platform/draw/font_metrics.h"

class QWidget;

namespace tamrix {

class IDataPreview;
struct ReadSpec;

// The window that hosts a grid and decides which column may be selected.
class DataDisplayParent {
 public:
  virtual ~DataDisplayParent() = default;
  // Nonzero when the window accepts the column.
  virtual int32_t columnSelected(int32_t column, int32_t setFocus) = 0;
  // After a load or an edit of the column breaks: whether they now differ
  // from the baseline (the fixed-width page enables its Undo by it).
  virtual void columnBreaksChanged(bool /*differsFromBaseline*/) {}
};

namespace importui {

class AsciiDisplayList;

// One of the grid's strips; it draws from the grid's state.
class GridStrip : public gui::PaneWidget {
 public:
  enum class Kind : uint8_t { Ruler, ColumnHeader, RowHeader, Corner, LineNumbers };
  GridStrip(AsciiDisplayList& grid, Kind kind, QWidget* parent);
  Kind kind() const { return kind_; }

 protected:
  void paintPane(draw::Canvas& canvas, const gui::Rect& update) override;
  void onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at,
               Qt::KeyboardModifiers keys) override;

 private:
  AsciiDisplayList& grid_;
  Kind kind_;
};

class AsciiDisplayList : public gui::PaneWidget {
 public:
  // Control ids of the strips; 0 for a strip the window lacks.
  struct StripIds {
    int32_t columnHeader = 0;
    int32_t ruler = 0;
    int32_t lineNumbers = 0;
    int32_t rowHeader = 0;
    int32_t corner = 0;
  };
  AsciiDisplayList(IDataPreview& preview, ReadSpec& spec, DataDisplayParent& parent, int32_t gridId,
                   StripIds strips);
  ~AsciiDisplayList() override;

  // Takes the place of the window's list-box controls of the grid and the
  // strips (found through `item`), which are hidden.
  template <typename ItemLookup>
  void attach(ItemLookup item) {
    attachTo(item(gridId_));
    if (strips_.columnHeader != 0)
      columnHeader_ = attachStrip(item(strips_.columnHeader), GridStrip::Kind::ColumnHeader);
    if (strips_.ruler != 0) ruler_ = attachStrip(item(strips_.ruler), GridStrip::Kind::Ruler);
    if (strips_.lineNumbers != 0)
      lineNumbers_ = attachStrip(item(strips_.lineNumbers), GridStrip::Kind::LineNumbers);
    if (strips_.rowHeader != 0) rowHeader_ = attachStrip(item(strips_.rowHeader), GridStrip::Kind::RowHeader);
    if (strips_.corner != 0) corner_ = attachStrip(item(strips_.corner), GridStrip::Kind::Corner);
  }
  // Recomputes the layout from the preview (after each load).
  void rebuild(int32_t modeBits, int32_t baseline);
  // The column becomes the selected one when the parent accepts it.
  void selectColumn(int32_t column, int32_t notify);
  void invalidateStrips();
  // Moves and sizes the grid; the strips move by as much as its top-left
  // corner and keep their sizes.
  void moveWithStrips(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
  void scrollRowsBy(int32_t rows);
  // The column breaks, in characters from the grid's start, drawn as lines;
  // in editing mode the mouse edits them.
  void setColumnBreaks(const std::vector<int32_t>& breaks);
  const ColumnBreakEditor& columnBreaks() const { return breaks_; }
  // The current breaks become the baseline's copy again.
  void restoreBreaks();
  // The breaks as the fixed widths of the ReadSpec.
  void storeBreakWidths() { breaks_.storeBreakWidths(spec_); }
  // The x of the dragged break's line in client pixels, -1 when none.
  int32_t dragLineX() const { return dragX_; }

  int32_t selectedColumn() const { return selected_; }
  const PreviewGridLayout& layout() const { return layout_; }
  IDataPreview& preview() { return preview_; }
  const draw::FontSpec& gridFont() const { return font_; }
  bool hasColumnHeader() const { return columnHeader_ != nullptr; }
  GridStrip* strip(GridStrip::Kind kind) const;

 protected:
  void paintPane(draw::Canvas& canvas, const gui::Rect& update) override;
  void onResized(int32_t width, int32_t height) override;
  void onMouse(gui::MouseAction action, ui::MouseButton button, gui::Point at,
               Qt::KeyboardModifiers keys) override;
  void onWheel(int32_t, gui::Point, Qt::KeyboardModifiers) override {}
  void onScroll(bool vertical, gui::ScrollCode code, int32_t position) override;

 private:
  friend class GridStrip;
  void attachTo(QWidget* placeholder);
  GridStrip* attachStrip(QWidget* placeholder, GridStrip::Kind kind);
  void syncBars();
  // The character boundary nearest to a client x.
  int32_t boundaryAt(int32_t x) const;
  void followDrag(int32_t x);
  void editBreaks(gui::MouseAction action, int32_t x);

  IDataPreview& preview_;
  ReadSpec& spec_;
  DataDisplayParent& parent_;
  int32_t gridId_;
  StripIds strips_;
  draw::FontSpec font_;
  PreviewGridLayout layout_;
  int32_t selected_ = -1;
  ColumnBreakEditor breaks_;
  int32_t dragX_ = -1;
  GridStrip* columnHeader_ = nullptr;
  GridStrip* ruler_ = nullptr;
  GridStrip* lineNumbers_ = nullptr;
  GridStrip* rowHeader_ = nullptr;
  GridStrip* corner_ = nullptr;
};

}  // namespace importui
}  // namespace tamrix
