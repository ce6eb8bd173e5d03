#pragma once
// The series of a page that use a value map, gathered into a group, and the
// kinds of series in a group that use it.

#include <cstdint>

namespace tamrix {

class ValMap;
class var_list;

// Adds to the list every series of the active page that names the map:
// numeric series with bit 1 of kinds, alpha series with bit 2. A break or
// an error ends the scan.
void collectSeriesUsingMap(const ValMap& map, var_list& list, int32_t kinds);
// Bit 1 when a numeric series of the list names the map, bit 2 when an
// alpha series does.
int32_t mapUsageKinds(const ValMap& map, const var_list& list);

}  // namespace tamrix
