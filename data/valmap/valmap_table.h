#pragma once
// The value map editor: a two-column table of values and labels over an
// edit buffer of the map's entries. Typed cells change the buffer only; the
// map takes the buffer when the editor updates it (kUpdateMapCommand, or Yes
// to the close question). Changes the map has meanwhile (a program that
// appends to it) come into the buffer beside the user's edits.

#include <cstdint>
#include <string>
#include <vector>

#include "data/valmap/value_map.h"
#include "output/table/sheet_view_commands.h"
#include "output/table/table.h"
#include "output/table/table_edit_commands.h"

namespace tamrix {

class ValMapTable : public Table, public TableEditCommands, public SheetViewCommands {
 public:
  // Rows beyond the map's entries that the buffer holds blank, and the
  // block it grows by when they are used up.
  static constexpr int32_t kSpareRows = 4000;
  static constexpr int32_t kValueWidth = 140;
  static constexpr int32_t kLabelWidth = 440;

  explicit ValMapTable(ValMap& map);

  cell* cellAt(int32_t c, int32_t r) override;
  void setTextChars(int32_t c, int32_t r, const char* chars) override;
  void setTextFrom(int32_t c, int32_t r, const vstring& text) override {
    setTextChars(c, r, std::string(text.view()).c_str());
  }
  bool isSheet() const override { return true; }
  // Prints the rows up to the last one that holds anything, not the spare
  // rows after it.
  void print() override;
  // The rows a print takes: the last row with a non-empty cell plus one.
  int32_t printedRowCount() const;

  // The edit commands: kInsertRowCommand inserts a row at the current row,
  // kDeleteRowsCommand deletes the selected rows (asking first),
  // kUpdateMapCommand updates the map; others do nothing.
  void editCommand(int32_t command, int32_t currentRow, int32_t firstSelected, int32_t lastSelected) override;
  // Sets a buffer record's value from a text, blocking it when it overlaps
  // another numeric record and freeing the records it blocked before.
  void markValue(int32_t record, const vstring& text);
  // Takes in what the map changed since the buffer last read or wrote it:
  // unedited, the buffer reads the map again; edited, entries the map
  // gained are added after the rows in use, and entries it relabelled or
  // removed change in the buffer where the user left them as they were.
  // False when the map has not changed.
  bool followMap();
  bool resync() override { return followMap(); }
  // Writes the buffer back into the map, the map's own changes taken in
  // first; with refresh the table counts as unchanged again. Answers 1.
  int32_t updateMap(bool refresh);
  // Whether the view may close: unchanged, or the user answered the
  // question (Yes updates the map first, No drops the edits); Cancel keeps
  // it. While a program runs the map is updated without a question.
  bool closeQuery() override;

  int32_t usedRows() const { return usedRows_; }
  bool isChanged() const { return changed_; }
  const ValLabel& record(int32_t i) const { return buffer_[static_cast<size_t>(i)]; }
  // The text a cell shows.
  std::string cellText(int32_t c, int32_t r) const;

 private:
  static bool isBlocked(const ValLabel& v) { return (v.kind & valkind::kText) != 0 && v.kind != valkind::kText; }
  void releaseBlocked(int32_t except);
  void growBuffer();
  void insertRow(int32_t currentRow);
  void deleteRows(int32_t firstRow, int32_t lastRow);
  // The buffer's row among those in use (from 2) holding the value text,
  // or -1.
  int32_t rowOfValue(const vstring& valueText) const;
  std::vector<ValLabel> entriesOfMap() const;

  ValMap* map_ = nullptr;
  std::vector<ValLabel> buffer_;
  // The map's entries as the buffer last read or wrote them.
  std::vector<ValLabel> seen_;
  int32_t usedRows_ = 0;
  bool changed_ = false;
};

}  // namespace tamrix
