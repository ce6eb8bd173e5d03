/*
 * Works out how the headings of a list sheet line up with its members. Each member's display
 * format is reduced to a justification, and the headings follow it only when all members agree.
 */
#include "sets/lists/list_sheet.h"

#include <algorithm>

#include "objects/nv_matrix.h"
#include "output/table/cell_format.h"
#include "sets/lists/var_list.h"

namespace tamrix {

// A format set for the member in this list wins over the matrix's own; other objects get the
// default.
DisplayFormat listMemberFormat(const series_list& list, int32_t i) {
  if (const DisplayFormat* own = list.record(i).format) return *own;
  if (const auto* m = dynamic_cast<const nvMatrix*>(list.memberAt(i))) return m->displayFormat();
  return DisplayFormat{};
}

uint32_t displayJustificationWord(const DisplayFormat& f) {
  const uint8_t j = f.settings[1];
  return j == 0 ? cellformat::kLeft : (j == 4 ? cellformat::kCentre : cellformat::kRight);
}

void ListSpreadSheet::updateHeadingAlignment() {
  // These defaults stand whenever the method returns early.
  headingJustification_ = cellformat::kCentre;
  headingIndent_ = 1;
  const series_list* members = list();
  if (members == nullptr || members->count() == 0) return;
  uint32_t common = cellformat::kCentre;
  int32_t indent = 0;
  for (int32_t i = 0; i < members->count(); ++i) {
    const DisplayFormat f = listMemberFormat(*members, i);
    const uint32_t j = displayJustificationWord(f);
    // Centred members, or members that differ, leave the headings centred.
    if (j == cellformat::kCentre || (i > 0 && j != common)) return;
    common = j;
    // Right-justified members with indents 1 and 3 give right-justified headings with indent 3.
    indent = std::max<int32_t>(indent, f.settings[0]);
  }
  headingJustification_ = common;
  headingIndent_ = indent;
}

}  // namespace tamrix
