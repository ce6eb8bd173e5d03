#pragma once
// Selection, ranking and multi-key sorting on index arrays: order statistics
// (plain and weighted), sorts that keep missing keys out of the comparison,
// refinement by one more key inside the groups of earlier keys, ranks with a
// tie rule, and small tests on fixed-width text columns.
//
// Missing keys: NaN for contiguous doubles (infinities sort as values); for
// a lagged vector an observation its lag rules refuse or a value with the
// exact NA bit pattern; for text an empty text (or, with lag rules, a
// refused observation).
//
// Run-boundary arrays hold one byte per position; a nonzero byte marks the
// last position of a group of entries whose earlier keys are equal.

#include <cstdint>
#include <span>

namespace tamrix {

class ByteVector;
class DblVector;
class IntVector;
class ObjectDblVector;
class ObjectStrnVector;
class StrnVector;
struct StrnRef;

// Sort flags.
inline constexpr int32_t kSortDescending = 1;
inline constexpr int32_t kSortMissingFirst = 2;
inline constexpr int32_t kSortRefine = 0x80;  // the boundary array holds earlier keys' groups

// Tie rules of assignRanks.
inline constexpr int32_t kTieFirst = 0;
inline constexpr int32_t kTieLast = 1;
inline constexpr int32_t kTieAverage = 2;  // also every rule not listed here
inline constexpr int32_t kTieRandom = 3;
inline constexpr int32_t kTieIgnore = 5;

// Reorders values[0..n) (none NA) so that position k holds the (k+1)-th
// smallest: nothing before it is larger, nothing after it smaller, and
// position k - 1 holds the k-th smallest.
void selectKthSmallest(int32_t n, double* values, int32_t k);
// Reorders idx by values[idx] until the returned position holds the first
// entry, in ascending value order, whose cumulative weight (weights[idx],
// itself included) reaches target; entries before it are not larger, and
// the position before it holds the largest of them.
// cumulativeBefore (when given) receives the weight of the entries before
// it. Returns n, with the total weight, when the target exceeds the total.
int32_t weightedSelectIndex(int32_t n, int32_t* idx, const double* values, const double* weights,
                            double target, double* cumulativeBefore);

// Sorts: the missing entries go to the front (kSortMissingFirst) or the
// back, keeping their relative order; the others are sorted ascending, or
// descending with kSortDescending, and equal keys keep no guaranteed order.
// Each returns the number of missing entries.
int32_t sortIndicesSkippingNA(int32_t n, int32_t* idx, const double* values, int32_t flags);
// The same with the present keys sorted by sortIndicesByDoublesStably: equal
// keys in the order the partition left them.
int32_t sortIndicesSkippingNAStably(int32_t n, int32_t* idx, const double* values, int32_t flags);
int32_t sortIndicesSkippingNAStrided(int32_t n, int32_t* idx, const ObjectDblVector& keys, int32_t flags);
int32_t sortIndicesByTextSkippingEmpty(int32_t n, int32_t* idx, const StrnVector& keys, int32_t flags);
int32_t sortIndicesByTextSkippingEmptyInContext(int32_t n, int32_t* idx, const ObjectStrnVector& keys,
                                                int32_t flags);

// Sorts inside each group (the whole array without kSortRefine) by one more
// key, missing keys to one end as one group, and rewrites the boundaries:
// 1 where neighbouring keys differ (doubles by exact inequality, texts by
// bytes) or between the missing and present blocks, 0 elsewhere, and the
// group's last byte increased by one (without kSortRefine it starts at 1).
// Returns the number of groups; missingCount (when given) receives the
// number of missing entries. A key with an observation offset is read with
// its lag rules, otherwise as plain doubles.
int32_t refineIndexRunsByKey(IntVector& idx, ByteVector& bounds, const ObjectDblVector& key, int32_t flags,
                             int32_t* missingCount);
int32_t refineIndexRunsByText(int32_t n, int32_t* idx, uint8_t* bounds, const StrnVector& key, int32_t flags,
                              int32_t* missingCount);
int32_t refineIndexRunsByText(int32_t n, int32_t* idx, uint8_t* bounds, const ObjectStrnVector& key,
                              int32_t flags, int32_t* missingCount);

// Ranks of sorted indices, group by group: the rank of sorted index u goes to
// out[map[u]] (out[u] without a map); weights are read at weights[wmap[u]]
// (or [u]), missing weights skipped. With g the weight ranked before a group
// of weight W (its count without weights): first gives g + 1, last g + W,
// average g + (W + 1)/2; random shuffles the group (with the calling thread's
// generator) and ignore keeps its order, both then ranking one by one (1 + the
// weight of all earlier entries). The indices are reordered by the random rule.
void assignRanks(DblVector& out, const IntVector* map, IntVector& sorted, const ByteVector& bounds,
                 int32_t tieRule, const DblVector* weights, const IntVector* weightMap);

// Sorts idx so that values[idx] ascend, equal values keeping the order they
// had. No value may be NaN.
void sortIndicesStablyByValue(std::span<int32_t> idx, std::span<const double> values);

// Average ranks of the values at a list of positions: ranks[i] is the rank of
// values[idx[i]] among them, ties sharing the average of the ranks they span
// (kTieAverage of assignRanks, values equal when exactly equal), each entry
// counting weights[idx[i]] (1 each without weights; NA counts 0). Returns the
// tie correction, the sum of t^3 - t over the groups of tied weight t. No
// value may be NaN.
double averageRanksAt(std::span<const int32_t> idx, std::span<const double> values,
                      std::span<const double> weights, std::span<double> ranks);

// The number of words (maximal runs of non-space characters) of a text.
[[nodiscard]] int32_t countTextWords(const StrnRef& text);
// The longest text length over the listed texts (all without a list).
[[nodiscard]] int32_t maxTextLength(const StrnVector& texts, const IntVector* idx);
// Whether a text column reads like labels rather than prose: no text over
// 50 characters or 5 words, on average at most 30 characters and 3 words.
// With emptyCount given, empty texts are allowed (leading ones skipped; too
// many among many words refuse) and their number is reported.
[[nodiscard]] bool looksLikeLabelColumn(const StrnVector& texts, const IntVector* idx, int32_t* emptyCount);

}  // namespace tamrix
