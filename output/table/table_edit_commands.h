#pragma once
// A table view that takes numbered edit commands from its window: the
// table window's menu commands 1217 to 1219 (its own 1210 to 1216 are the
// window's) reach it as 7 to 9, with the current row and the selected rows
// (table rows; -1 when there is none). The value map editor inserts a row
// (7), deletes the selected rows (8) and updates its map (9) this way.

#include <cstdint>

namespace tamrix {

// The numbers the window's keys send: Insert and Ctrl+Delete.
inline constexpr int32_t kInsertRowCommand = 7;
inline constexpr int32_t kDeleteRowsCommand = 8;
// The value map editor's update of its map.
inline constexpr int32_t kUpdateMapCommand = 9;
// The last number a view takes.
inline constexpr int32_t kLastViewEditCommand = kUpdateMapCommand;

class TableEditCommands {
 public:
  virtual ~TableEditCommands() = default;
  virtual void editCommand(int32_t command, int32_t currentRow, int32_t firstSelected, int32_t lastSelected) = 0;
};

}  // namespace tamrix
