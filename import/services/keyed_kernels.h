#pragma once
// Kernels that tell, without sorting a whole page, whether a series can
// identify observations and whether a second series forms a date or period
// dimension within the groups of a first: ordering within groups, contiguity
// of key runs, numbering of values across groups, refinement of groups, the
// ranking of key ids and the panel-dimension test.
//
// A key is read through CodingKey (tabulation/value_coding.h): numbers,
// where every NaN is one value and counts as missing, or fixed-width texts,
// where the empty text counts as missing. Values are read as key[obs[i]]
// along an observation list, or key[i] when the list is null. Groups are
// given as run lengths splitting the list into consecutive groups; an empty
// span is one group of every entry. Equal values are found with the hash
// coding of distinct_values.h, so every kernel is linear in the entries.

#include <cstdint>
#include <span>
#include <vector>

#include "tabulation/value_coding.h"

namespace tamrix {

// The entries of a key along an observation list (null: 0 .. count-1).
struct KeyEntries {
  CodingKey key;
  const int32_t* obs = nullptr;
  int32_t count = 0;

  [[nodiscard]] int32_t at(int32_t i) const { return obs != nullptr ? obs[i] : i; }
};

// Results of keyOrderInGroups; a group of one value is constant.
inline constexpr int32_t kKeyUnordered = 0;
inline constexpr int32_t kKeyIncreasing = 1;
inline constexpr int32_t kKeyDecreasing = 2;
inline constexpr int32_t kKeyConstant = 3;

// The order of the key within every group, ANDed over the groups. An equal
// pair counts into *ties, or fails its group when ties is null. With naEnds
// a leading and a trailing run of missing values are allowed and *naEnds
// gets 1 (leading run), 2 (trailing run) or 3 (neither), ANDed over the
// groups and stopping at 0; without it a missing value fails its group, as
// a missing value between values always does.
int32_t keyOrderInGroups(std::span<const int32_t> groups, const KeyEntries& entries, int32_t* ties,
                         int32_t* naEnds);

// The number of runs of equal values along the list, or -1 when a value
// comes back after a different one. A run longer than one adds its length
// - 1 to *ties, or gives -1 when ties is null. runLengths (when given)
// receives the length of each run. Counting stops once it passes limit
// (limit <= 0: no limit).
int32_t countKeyRuns(const KeyEntries& entries, int32_t* ties, std::vector<int32_t>* runLengths,
                     int32_t limit);

// Numbers the values across the groups of a first key in order of first
// appearance: ids[i] for entry i. A value that comes back inside its group
// after a different value gives -1; the entries of a run of equal values
// share the id and count into *adjacentRepeats. Returns the number of ids;
// once it passes limit (> 0) the numbering stops and that count is returned.
int32_t assignKeyIds(std::span<const int32_t> groups, const KeyEntries& entries, std::vector<int32_t>& ids,
                     int32_t limit, int32_t* adjacentRepeats);

// Keep the group ends already in the flags and refine inside each group.
inline constexpr int32_t kRefineWithinGroups = 0x80;

// On a list sorted by the key within each group: flags[i] becomes 1 where
// entry i + 1 has another value and 0 where it has the same, inside every
// group (the whole list without kRefineWithinGroups, where the old flags
// are not read); the flag at each group end is its old flag plus one (one
// for the list's end). flags has one byte per entry, nonzero ending a
// group. Returns the number of groups after refinement.
int32_t refineGroupsByKey(std::span<uint8_t> flags, const KeyEntries& entries, int32_t options);

// Descending order for sortKeyIds.
inline constexpr int32_t kSortIdsDescending = 0x2;

// Ranks k ids by the value of the first entry carrying each (ids[i] for
// entry i, 0 .. k-1): rank[id] = its place in ascending (or descending)
// order, ties by id. Ids whose value is missing are set apart after the
// others; returns their number.
int32_t sortKeyIds(int32_t k, std::vector<int32_t>& rank, std::span<const int32_t> ids,
                   const KeyEntries& entries, int32_t options);

// The overlap below which a second key is no period dimension of the first.
inline constexpr double kPanelOverlapThreshold = 0.3;

// The panel-dimension test of a second key within the groups of the first:
// ids number the second key's values across the groups (assignKeyIds) and,
// when they form a dimension, are replaced by their rank (by value when the
// key is ordered within every group, else by the order in which the values
// follow each other); freq[id] is the number of entries of each id. Returns
// the number of ids; a count of 1 or less, or above the limit, unchanged;
// -1 when the overlap of the groups is below the threshold or no order of
// the ids respects every succession.
int32_t indexSecondKey(std::span<const int32_t> groups, const KeyEntries& second, double threshold,
                       std::vector<int32_t>& ids, std::vector<int32_t>& freq, std::vector<int32_t>& rank,
                       int32_t* ties, int32_t limit);

[[nodiscard]] bool isStrictlyIncreasing(std::span<const int32_t> values);

// Moves entry j of values (values[j*stride]) to position perm[j] in place,
// following the cycles; perm is marked while it runs and restored.
void applyPermutation(int32_t count, int32_t* values, int32_t stride, std::span<int32_t> perm);

}  // namespace tamrix
