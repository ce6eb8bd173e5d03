#pragma once
// The columns of a foreign table as series of the active page: making the
// series of a column and moving one row's elements into an observation.

#include <cstdint>
#include <vector>

namespace tamrix {

class Datatable;
class series;
struct TXColumnInfo;

// The series of a column in the active page, under its name made valid;
// when that is refused, a shortened unique name, then the next free
// "ALPHA" or "SER" name. Null with an error pending after a third refusal.
// With `valuesUnset` a number or date column's series has its values left
// unset, for the caller to write every one of them.
series* makeColumnSeries(const TXColumnInfo& column, bool valuesUnset = false);

// The current row's element of the column into the series' observation
// (alpha series widen to the alpha-truncation length at most; a text cut
// there sets `truncated`). False with an error pending.
bool readElementInto(Datatable& table, const TXColumnInfo& column, series& target, int32_t obs, bool& truncated);

// Every row whose mask byte is 1 (every row without a mask) into the next
// observation of the series, one series per column. With `valuesUnset`
// (series made so by makeColumnSeries) every value of a number or date
// series that no row writes becomes NA, however the reading ends.
bool readRows(Datatable& table, const std::vector<TXColumnInfo>& columns, const std::vector<series*>& list,
              const std::vector<uint8_t>& rowMask, bool& truncated, bool valuesUnset = false);

// The values of the number and date series made with their values unset
// filled with NA, side by side on the pool (which also takes the first
// touch of their storage off this thread).
void fillUnsetWithNA(const std::vector<TXColumnInfo>& columns, const std::vector<series*>& list);

}  // namespace tamrix
