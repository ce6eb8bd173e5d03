#pragma once
// The spreadsheet views of lists, the base of the group and pool sheets:
// the headings over the members' values follow the members' justification.

#include <cstdint>

#include "output/table/dense_table.h"
#include "runtime/display_format.h"

namespace tamrix {

class series_list;

class ListSpreadSheet : public DenseTable {
 public:
  // The list whose members head the columns: the group shown, or a pool's
  // first cross-section; null when there is none.
  virtual const series_list* list() const = 0;

  // The justification and indent of the headings over the members' values:
  // the members' common justification and their largest indent, centred
  // (indent 1) when a member is centred, two members differ or there are
  // none. Laying out runs it.
  void updateHeadingAlignment();
  uint32_t headingJustification() const { return headingJustification_; }
  int32_t headingIndent() const { return headingIndent_; }

 private:
  uint32_t headingJustification_ = 0;
  int32_t headingIndent_ = 1;
};

// The display format member i is shown with: the list's own for it, else
// the member's.
DisplayFormat listMemberFormat(const series_list& list, int32_t i);
// The cell justification of a display format.
uint32_t displayJustificationWord(const DisplayFormat& f);

}  // namespace tamrix
