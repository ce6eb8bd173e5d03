#pragma once
// The commands a spreadsheet view of one object takes from its window
// besides its cells: its own sort dialog and a sort by one column, and the
// switches of its label rows, of the observation numbers before the
// observation labels, of the sample-only rows and of the wide layout; a
// view does nothing for the commands it does not take. The table pane hands them to a view that answers
// them and builds itself again afterwards; other tables ignore them.

#include <cstdint>

namespace tamrix {

class SheetViewCommands {
 public:
  virtual ~SheetViewCommands() = default;
  // The view's "Sort Order" dialog; false when cancelled or when the view
  // has none (nothing changes).
  virtual bool sortDialog() { return false; }
  // By the values of the column, or by the observations for column 0.
  virtual void setSortOrder(int32_t /*column*/, bool /*descending*/) {}
  virtual void toggleLabelRows() {}
  virtual void toggleObservationNumbers() {}
  // The current sample's observations only or all of them (230), and the
  // wide layout (284).
  virtual void toggleSampleOnly() {}
  virtual void toggleWideLayout() {}
  // Reads its object again (values, sample, page length) when its window
  // is brought up to date; false when it has nothing to read.
  virtual bool resync() { return false; }
};

}  // namespace tamrix
