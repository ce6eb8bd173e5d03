#pragma once
// How the Tolven databank driver turns its object names into names of
// another format. A bank object is seen as its name part, a point and its
// frequency part (GDP.Q), or as its name part and a point when it has no
// frequency (M1.).

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

// Cuts the frequency part from a bank name: a name ending in its point
// loses the point; a name whose part after the first point is the
// frequency (the option text up to its first blank or "(", case ignored),
// or is "D" for a frequency beginning with "D", is cut before the point.
// Without a frequency text only the trailing point goes. Always 0: the
// proposal needs no confirmation.
int32_t tolven_legal_name(counted_string& name, int32_t destination_format, const counted_string* frequency);

}  // namespace tamrix
