#pragma once
// The order of a page's observations after observations for new keys were
// appended at its end: each new observation moves in behind the
// observations of the key before it in the merged key sequence, and the old
// observations keep their order among themselves.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

// `destObs` and `destEnds` are the destination's sorted observation list and
// group flags (nonzero low four bits end a group), `keyFlags` the merged
// keys (bit 0: the key has destination observations, bit 1: source ones;
// keys flagged `skipMask` take no new observation). New observations are
// numbered from oldCount on in key order. order[i] is the observation that
// goes to position i; the identity when nothing moves.
std::vector<int32_t> pageOrderFromKeys(std::span<const int32_t> destObs, std::span<const uint8_t> destEnds,
                                       int32_t oldCount, int32_t newCount, std::span<const uint8_t> keyFlags,
                                       uint8_t skipMask);

}  // namespace tamrix
