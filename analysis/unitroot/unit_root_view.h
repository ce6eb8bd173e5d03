#pragma once
// The unit-root view of a series ("UROOT", "ADF"): the entry the series
// view dispatcher reaches, installed at start-up.

#include <cstdint>
#include <span>

namespace tamrix {

class Table;
class series;
class vstring;

// The test the option words ask for on the series over the page's current
// sample; the table, or null with the error set.
Table* unitRootTestView(series& s, std::span<const vstring> options, const vstring& argument);
// The name of a lag criterion 1..7 in the tables; empty for other codes and
// while an error is pending.
const char* criterionName(int32_t code);
void registerUnitRootEntry();

}  // namespace tamrix
