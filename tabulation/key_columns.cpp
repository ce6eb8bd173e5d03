/*
 * Compares identifier rows and looks for missing identifiers column by column, stopping at the
 * first column that settles the answer.
 */
#include "tabulation/key_columns.h"

#include <cmath>

#include "tabulation/between_lists_comparator.h"

namespace tamrix {

int32_t compareIdRows(int32_t count, std::span<const KeyColumn> idsA, int32_t rowA,
                      std::span<const KeyColumn> idsB, int32_t rowB) {
  for (int32_t m = 0; m < count; ++m) {
    const int32_t c = compareKeyCells(idsA[m], rowA, idsB[m], rowB);
    if (c != 0) return c;
  }
  // With count 0 no column is read and any two rows are equal.
  return 0;
}

bool anyIdMissing(int32_t count, std::span<const KeyColumn> ids, int32_t row) {
  for (int32_t m = 0; m < count; ++m) {
    const KeyColumn& k = ids[m];
    if (k.isText() ? k.cell(row).isEmpty() : std::isnan(k.numbers[row])) return true;
  }
  return false;
}

}  // namespace tamrix
