#pragma once
// The commands a spreadsheet view of a list takes from its window: the
// insertion and deletion of observations at the selection, the insertion of
// series before it, the removal and opening of the members selected, and
// the question before a paste that makes many members.
// The table pane hands its selection (in table cells) to a view that
// answers them; other tables ignore these commands.

#include <cstdint>

namespace tamrix {

struct TableSelection;

class SheetCommands {
 public:
  virtual ~SheetCommands() = default;
  // Asks and performs; errors are shown. True when observations moved.
  virtual bool insertDeleteObservationsDialog(const TableSelection& selection, bool remove) = 0;
  // Asks for series to go in before the first member selected.
  virtual bool insertSeriesBefore(const TableSelection& selection) = 0;
  virtual void removeSelectedMembers(const TableSelection& selection) = 0;
  virtual void openSelectedMembers(const TableSelection& selection) = 0;
  // Whether a paste over the member slots first..last (the columns, or the
  // rows of a transposed sheet) may go on; the view may ask the user.
  virtual bool confirmPaste(int32_t firstSlot, int32_t lastSlot) = 0;
};

}  // namespace tamrix
