#pragma once
// The commands a spreadsheet view of one object takes from its window
// besides its cells: its own sort dialog and a sort by one column, and the
// switches of its label rows and of the observation numbers before the
// observation labels. The table pane hands them to a view that answers
// them and builds itself again afterwards; other tables ignore them.

#include <cstdint>

namespace tamrix {

class SheetViewCommands {
 public:
  virtual ~SheetViewCommands() = default;
  // The view's "Sort Order" dialog; false when cancelled (nothing changes).
  virtual bool sortDialog() = 0;
  // By the values of the column, or by the observations for column 0.
  virtual void setSortOrder(int32_t column, bool descending) = 0;
  virtual void toggleLabelRows() = 0;
  virtual void toggleObservationNumbers() = 0;
};

}  // namespace tamrix
