#pragma once
// The spreadsheet of a group: one column of values per member beside the
// observation labels (or, transposed, one row per member), each member shown
// at its lag with its own display format, the observations in the order of
// the group's sort keys. A snapshot of the group when it
// was built: SHOW, PRINT and FREEZE read it as any table.

#include "output/table/dense_table.h"

namespace tamrix {

class series_list;

class GroupSpreadSheet : public DenseTable {
 public:
  // Transposed when the group's spreadsheet option byte asks for it. A
  // sheet of a group that its caller deletes afterwards (keepSource false)
  // has no source object.
  explicit GroupSpreadSheet(series_list& group, bool keepSource = true);
  nobject* sourceObject() const override;
  bool isTransposed() const { return transposed_; }

 private:
  series_list* group_;
  bool transposed_ = false;
};

}  // namespace tamrix
