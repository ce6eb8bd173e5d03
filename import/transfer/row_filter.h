#pragma once
// The @SELECTIF filter of a foreign table: an expression over the table's
// columns, with leads and lags, evaluated row by row over a small window of
// rows held in a page of its own, never the whole table.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class Datatable;

// Marks the rows to use (1) in `rowMask`, cut to the rows the read covers,
// and counts them in `rowsUsed`. The first rows that lack their lags and
// the last that lack their leads are never used. The table is left read
// through; the caller opens it again. False with an error pending: 14 for
// an expression that does not parse, 1708 when no row could be evaluated.
bool applyRowFilter(Datatable& table, const std::string& expression, std::vector<uint8_t>& rowMask,
                    int32_t& rowsUsed);

}  // namespace tamrix
