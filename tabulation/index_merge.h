#pragma once
// The alignment of two sorted key lists: match merging between pages and
// the frequency conversion walk it to pair up rows.

#include <cstdint>

namespace tamrix {

class IIndexedComparator;

// Alignment codes, one per step of the walk.
inline constexpr uint8_t kAlignLeft = 1;         // the left run has no partner (left advances)
inline constexpr uint8_t kAlignRight = 2;        // the right run has none (right advances)
inline constexpr uint8_t kAlignBoth = 3;         // the runs match (both advance)
inline constexpr uint8_t kAlignTopBreak = 0x40;  // the closing break byte has its top bit set
inline constexpr uint8_t kAlignFlagged = 0x80;   // the comparator's out flag of that side was set

// Merges two ascending key lists into codes (room for nL + nR). Keys are the
// index entries, or the positions without an index. With break levels each
// run of entries (closed by its first nonzero byte) is one unit, compared at
// its closing entry; without them every entry is its own run. `flags` goes to
// the comparator. Returns the number of codes.
int32_t mergeAlignment(uint8_t* codes, IIndexedComparator& comparator, int32_t nL, const int32_t* leftIdx,
                       const int8_t* leftBreaks, int32_t nR, const int32_t* rightIdx,
                       const int8_t* rightBreaks, int32_t flags);

}  // namespace tamrix
