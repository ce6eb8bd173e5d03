#pragma once
// The unit-root view of a pool: the series a pool series name with "?"
// expands to are the cross-sections. The pool subsystem installs the
// expansion and reaches the view through its UROOT slot.

#include <span>

namespace tamrix {

class Table;
class nobject;
class vstring;

// The pool's expansion of a pool series name into blank-separated series
// names; false with the error set when the name is not a pool series.
using PoolSeriesExpander = bool (*)(const nobject& pool, const vstring& poolSeriesName, vstring& names);
// Installs the expansion (null removes it); the previous one.
PoolSeriesExpander installPoolSeriesExpander(PoolSeriesExpander expander);

// The result table, or null with the error set. Error 1301 on a panel
// page, 14 without a pool series name, 400 while no pool expansion is
// installed.
Table* poolUnitRootView(const nobject& pool, const vstring& poolSeriesName, std::span<const vstring> options);

}  // namespace tamrix
