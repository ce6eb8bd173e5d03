#pragma once
// Merging the identifier keys of several pages for pages built from
// identifier values: each source page contributes its identifier rows in
// ascending key order with the last row of every run of equal keys marked;
// the merge walks them together and yields one row per distinct key (every
// key for a union, only the keys every page holds for an intersection).
// The identifier columns of the new page are then filled from the rows the
// merge chose (combineIdColumns) or by repeating each distinct value
// (replicateIdValues) for crosses.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

// Error of a merge that leaves no key.
inline constexpr int32_t kNoOutputObservationsError = 1760;
// Identifier series of one position whose value kinds differ between pages.
inline constexpr int32_t kIdTypesDifferError = 1757;
// A source page whose sample holds no observation with all identifiers.
inline constexpr int32_t kNoValidIdObservationsError = 1758;

// One page's identifier rows in ascending key order: rows[i] is the
// observation at sort place i; groupEnd[i] is set on the last place of each
// run of equal keys.
struct SortedIdRows {
  std::vector<int32_t> rows;
  std::vector<uint8_t> groupEnd;
};

// Compares the key of observation rowA of page pageA with that of rowB of
// pageB: negative, 0 or positive.
using IdKeyCompare = std::function<int(int32_t pageA, int32_t rowA, int32_t pageB, int32_t rowB)>;

// The k-way merge of the pages' sorted rows. With intersection only keys
// that every page holds are emitted, else every key. Each emitted key gives
// one result row: the first page (in page order) holding it and that page's
// first observation of the key, its end-of-group flag set. The results are
// in ascending key order; the number of keys emitted is returned.
int32_t mergeIdentifiers(std::span<const SortedIdRows> sources, const IdKeyCompare& compare,
                         bool intersection, std::vector<int32_t>& pageOut, std::vector<int32_t>& rowOut,
                         std::vector<uint8_t>& flagOut);

// An identifier column: numbers (NA as missing) or texts of a width (empty
// as missing).
struct IdColumn {
  bool alpha = false;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  int32_t width = 0;

  int32_t size() const {
    return alpha ? static_cast<int32_t>(texts.size()) : static_cast<int32_t>(numbers.size());
  }
};

// Fills target (resized to the rows of the merge) from the pages' columns
// of one identifier position: for each output row the first entry of its
// merged group (up to the end flag) whose value is present; none present
// gives NA or an empty text. Every non-null input must be of the target's
// kind, else false with error 500 "data type mismatch in combine_series()";
// an alpha target is widened to the widest input.
bool combineIdColumns(IdColumn& target, std::span<const IdColumn* const> perPage,
                      std::span<const int32_t> pageOf, std::span<const int32_t> rowOf,
                      std::span<const uint8_t> groupEnd);

// Writes the distinct values of source (the first observation of each key
// group of `index`) into target, each `repeat` times: consecutively when
// consecutive is set, else with a stride of the number of distinct keys.
// target is sized to keys * repeat; an alpha target is widened to the
// source's width and must be alpha when the source is.
void replicateIdValues(IdColumn& target, const IdColumn& source, const SortedIdRows& index, int32_t repeat,
                       bool consecutive);

// The first observation of each key group.
std::vector<int32_t> firstRowOfEachKey(const SortedIdRows& index);

}  // namespace tamrix
