/*
 * Tests whether keys identify observations or form a second dimension, working on runs and integer
 * codes rather than on sorted entries. Order checks compare neighbouring values directly, while
 * run counting and id numbering first turn the values into codes through codesOf. indexSecondKey
 * joins the steps: it numbers the values, tests the overlap of the groups, ranks the ids and then
 * rewrites ids and frequencies to that ranking. The functions keep no state between calls; results
 * go into the caller's vectors and counters, and the tie counters are added to, so the caller sets
 * them beforehand.
 */
#include "import/services/keyed_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "import/services/distinct_values.h"
#include "tabulation/succession_order.h"

namespace tamrix {
namespace {

// A text that fills its whole width has no zero byte; the width is then its length.
size_t cellLength(const CodingKey& key, int32_t e) {
  const char* text = key.texts + static_cast<ptrdiff_t>(e) * key.width;
  const void* end = std::memchr(text, 0, static_cast<size_t>(key.width));
  return end == nullptr ? static_cast<size_t>(key.width)
                        : static_cast<size_t>(static_cast<const char*>(end) - text);
}

bool isMissing(const CodingKey& key, int32_t e) {
  if (key.numbers != nullptr) return std::isnan(key.numbers[e]);
  return cellLength(key, e) == 0;
}

// -1, 0 or 1 as the value of observation a is below, equal to or above b's;
// both present.
int compareValues(const CodingKey& key, int32_t a, int32_t b) {
  if (key.numbers != nullptr) {
    const double x = key.numbers[a], y = key.numbers[b];
    // A NaN on either side makes both tests false and gives 0, so a caller that may meet missing
    // values has to test for them separately.
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const size_t la = cellLength(key, a), lb = cellLength(key, b);
  const int c = std::memcmp(key.texts + static_cast<ptrdiff_t>(a) * key.width,
                            key.texts + static_cast<ptrdiff_t>(b) * key.width, std::min(la, lb));
  if (c != 0) return c < 0 ? -1 : 1;
  // With an equal common part the shorter text is lower: "AB" comes before "ABC".
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

// The codes of the values along the list (every missing value one code).
std::vector<int32_t> codesOf(const KeyEntries& entries, int32_t& distinct) {
  std::vector<int32_t> observations(static_cast<size_t>(std::max(entries.count, 0)));
  for (int32_t i = 0; i < entries.count; ++i) observations[static_cast<size_t>(i)] = entries.at(i);
  std::vector<int32_t> codes(observations.size());
  // A negative distinct count signals failure; callers check it before they size anything by it.
  distinct = codeDistinctValues(entries.key, observations, 0, codes.data());
  return codes;
}

// The group lengths, or one group of every entry.
std::vector<int32_t> groupLengths(std::span<const int32_t> groups, int32_t count) {
  if (groups.empty()) return count > 0 ? std::vector<int32_t>{count} : std::vector<int32_t>{};
  return {groups.begin(), groups.end()};
}

}  // namespace

int32_t keyOrderInGroups(std::span<const int32_t> groups, const KeyEntries& entries, int32_t* ties,
                         int32_t* naEnds) {
  const CodingKey& key = entries.key;
  // The order is a pair of bits, increasing 1 and decreasing 2, that starts with both set and only
  // loses bits. The values 1, 3, 2 first clear the decreasing bit (3 to 1), then the increasing
  // one (1 to 0, unordered).
  int32_t result = kKeyConstant, ends = 3, tieCount = 0, start = 0;
  for (const int32_t length : groupLengths(groups, entries.count)) {
    // Group lengths that run past the list are cut at its end, and a negative length counts as an
    // empty group.
    const int32_t stop = std::min(start + std::max(length, 0), entries.count);
    int32_t first = start, last = stop;
    int32_t groupEnds = 3;
    if (naEnds != nullptr) {
      while (first < stop && isMissing(key, entries.at(first))) ++first;
      while (last > first && isMissing(key, entries.at(last - 1))) --last;
      // A leading run leaves only bit 1 and a trailing run only bit 2, so a group with both gives
      // 0. A group of nothing but missing values is used up by the first loop and counts as a
      // leading run.
      if (first > start) groupEnds &= 1;
      if (last < stop) groupEnds &= 2;
    }
    int32_t group = kKeyConstant;
    for (int32_t i = first; i < last && group != kKeyUnordered; ++i) {
      // The runs at the ends are already trimmed when naEnds is given, so a missing value met here
      // lies between present ones; without naEnds it may lie anywhere.
      if (isMissing(key, entries.at(i))) {
        group = kKeyUnordered;
        groupEnds = 0;
        break;
      }
      if (i == first) continue;
      const int c = compareValues(key, entries.at(i - 1), entries.at(i));
      if (c > 0) group &= ~kKeyIncreasing;
      if (c < 0) group &= ~kKeyDecreasing;
      if (c == 0) {
        if (ties == nullptr)
          group = kKeyUnordered;
        else
          ++tieCount;
      }
    }
    result &= group;
    ends &= groupEnds;
    start = stop;
    // One group with a leading run and another with a trailing run give 1 & 2 = 0. The later
    // groups are then not read, so the order and the ties cover only the groups up to here.
    if (naEnds != nullptr && ends == 0) break;
  }
  if (ties != nullptr) *ties += tieCount;
  if (naEnds != nullptr) *naEnds = ends;
  return result;
}

int32_t countKeyRuns(const KeyEntries& entries, int32_t* ties, std::vector<int32_t>* runLengths,
                     int32_t limit) {
  if (runLengths != nullptr) runLengths->clear();
  int32_t distinct = 0;
  const std::vector<int32_t> codes = codesOf(entries, distinct);
  if (distinct < 0) return -1;
  std::vector<uint8_t> seen(static_cast<size_t>(distinct), 0);
  int32_t runs = 0, tieCount = 0;
  for (int32_t i = 0; i < entries.count;) {
    const int32_t code = codes[static_cast<size_t>(i)];
    // A code already seen starts a second run of the same value: 5, 7, 5 fails here, while 5, 5, 7
    // gives two runs and one tie. On this return *ties is untouched, but runLengths holds the runs
    // found so far.
    if (seen[static_cast<size_t>(code)] != 0) return -1;
    seen[static_cast<size_t>(code)] = 1;
    int32_t end = i + 1;
    while (end < entries.count && codes[static_cast<size_t>(end)] == code) ++end;
    const int32_t length = end - i;
    if (length > 1) {
      if (ties == nullptr) return -1;
      tieCount += length - 1;
    }
    if (runLengths != nullptr) runLengths->push_back(length);
    ++runs;
    i = end;
    // Stops at limit + 1 runs, which tells the caller that the limit was passed, not how many runs
    // there are.
    if (limit > 0 && runs > limit) break;
  }
  if (ties != nullptr) *ties += tieCount;
  return runs;
}

int32_t assignKeyIds(std::span<const int32_t> groups, const KeyEntries& entries, std::vector<int32_t>& ids,
                     int32_t limit, int32_t* adjacentRepeats) {
  int32_t distinct = 0;
  std::vector<int32_t> codes = codesOf(entries, distinct);
  if (distinct < 0) return -1;
  // The group in which each code was last met; codes are already numbered
  // in order of first appearance over the list, which is the id order.
  std::vector<int32_t> lastGroup(static_cast<size_t>(distinct), -1);
  ids.assign(static_cast<size_t>(entries.count), -1);
  int32_t count = 0, repeats = 0, start = 0, group = 0;
  for (const int32_t length : groupLengths(groups, entries.count)) {
    const int32_t stop = std::min(start + std::max(length, 0), entries.count);
    for (int32_t i = start; i < stop; ++i) {
      const int32_t code = codes[static_cast<size_t>(i)];
      // The test against start keeps equal values on both sides of a group border from counting as
      // a repeat. With groups of 3 and 2 over 10, 20, 20, 10, 20 the ids are 0, 1, 1, 0, 1 with
      // one repeat.
      if (i > start && codes[static_cast<size_t>(i - 1)] == code) {
        ++repeats;
      } else if (lastGroup[static_cast<size_t>(code)] == group) {
        return -1;
      }
      lastGroup[static_cast<size_t>(code)] = group;
      ids[static_cast<size_t>(i)] = code;
      // Codes follow first appearance, so the highest code so far plus one is the number of values
      // met.
      count = std::max(count, code + 1);
      if (limit > 0 && count > limit) {
        if (adjacentRepeats != nullptr) *adjacentRepeats = repeats;
        // The entries not reached keep the id -1.
        return count;
      }
    }
    start = stop;
    ++group;
  }
  if (adjacentRepeats != nullptr) *adjacentRepeats = repeats;
  return count;
}

int32_t refineGroupsByKey(std::span<uint8_t> flags, const KeyEntries& entries, int32_t options) {
  const int32_t n = std::min(entries.count, static_cast<int32_t>(flags.size()));
  const bool within = (options & kRefineWithinGroups) != 0;
  int32_t groupsAfter = 0;
  for (int32_t i = 0; i < n; ++i) {
    // The old flag is read before this entry's flag is overwritten, and no later flag is
    // consulted, which lets the refinement run in place. Within groups, the values A A B B C with
    // flags 0 0 1 0 0 become 0 1 2 1 1, four groups.
    const bool groupEnd = i == n - 1 || (within && flags[static_cast<size_t>(i)] != 0);
    uint8_t flag = 0;
    if (groupEnd) {
      flag = static_cast<uint8_t>((within ? flags[static_cast<size_t>(i)] : 0) + 1);
    } else {
      // The second test is needed for numbers, where a NaN beside a present value compares as
      // equal.
      flag = compareValues(entries.key, entries.at(i), entries.at(i + 1)) != 0 ||
                     isMissing(entries.key, entries.at(i)) != isMissing(entries.key, entries.at(i + 1))
                 ? 1
                 : 0;
    }
    flags[static_cast<size_t>(i)] = flag;
    if (flag != 0) ++groupsAfter;
  }
  return groupsAfter;
}

int32_t sortKeyIds(int32_t k, std::vector<int32_t>& rank, std::span<const int32_t> ids,
                   const KeyEntries& entries, int32_t options) {
  std::vector<int32_t> representative(static_cast<size_t>(std::max(k, 0)), -1);
  for (size_t i = 0; i < ids.size() && static_cast<int32_t>(i) < entries.count; ++i) {
    const int32_t id = ids[i];
    if (id >= 0 && id < k && representative[static_cast<size_t>(id)] < 0)
      representative[static_cast<size_t>(id)] = entries.at(static_cast<int32_t>(i));
  }
  std::vector<int32_t> present, missing;
  for (int32_t id = 0; id < k; ++id) {
    const int32_t e = representative[static_cast<size_t>(id)];
    // An id that no entry carries has no value to compare and is placed and counted with the
    // missing ones.
    if (e < 0 || isMissing(entries.key, e))
      missing.push_back(id);
    else
      present.push_back(id);
  }
  const bool descending = (options & kSortIdsDescending) != 0;
  std::stable_sort(present.begin(), present.end(), [&](int32_t a, int32_t b) {
    const int c = compareValues(entries.key, representative[static_cast<size_t>(a)],
                                representative[static_cast<size_t>(b)]);
    // Both directions use a strict comparison, so the stable sort leaves equal values in id order
    // when descending too.
    return descending ? c > 0 : c < 0;
  });
  rank.assign(static_cast<size_t>(std::max(k, 0)), -1);
  // The places run on from the present ids into the missing ones, which makes rank a permutation
  // of 0 to k - 1. Ids with the values 30, missing and 10 get the ranks 1, 2, 0, and 1 is
  // returned.
  int32_t place = 0;
  for (const int32_t id : present) rank[static_cast<size_t>(id)] = place++;
  for (const int32_t id : missing) rank[static_cast<size_t>(id)] = place++;
  return static_cast<int32_t>(missing.size());
}

int32_t indexSecondKey(std::span<const int32_t> groups, const KeyEntries& second, double threshold,
                       std::vector<int32_t>& ids, std::vector<int32_t>& freq, std::vector<int32_t>& rank,
                       int32_t* ties, int32_t limit) {
  const int32_t k = assignKeyIds(groups, second, ids, limit, nullptr);
  if (k <= 1 || (limit > 0 && k > limit)) return k;
  std::vector<int32_t> lengths = groupLengths(groups, second.count);
  freq.assign(static_cast<size_t>(k), 0);
  const double overlap = successionOverlap(second.count, ids.data(), lengths.data(), k, freq.data(), false);
  // Written as a negation so that a NaN overlap is refused as well.
  if (!(overlap >= threshold)) return -1;

  // Without naEnds, a missing value makes the key unordered here. Such a key, like one constant in
  // every group, gets its ranks from the succession of its values instead.
  const int32_t order = keyOrderInGroups(lengths, second, ties, nullptr);
  if (order == kKeyIncreasing || order == kKeyDecreasing) {
    (void)sortKeyIds(k, rank, ids, second, order == kKeyDecreasing ? kSortIdsDescending : 0);
  } else {
    rank.assign(static_cast<size_t>(k), 0);
    if (!orderCodesBySuccession(k, rank.data(), second.count, ids.data(), lengths.data(), freq.data(), true,
                                nullptr))
      return -1;
  }
  // Ranks that already rise with the id need no renumbering. Otherwise the ids and the frequencies
  // are both moved, so that freq[id] still belongs to the new id.
  if (!isStrictlyIncreasing(rank)) {
    for (int32_t& id : ids) id = rank[static_cast<size_t>(id)];
    applyPermutation(k, freq.data(), 1, rank);
  }
  return k;
}

bool isStrictlyIncreasing(std::span<const int32_t> values) {
  for (size_t i = 1; i < values.size(); ++i)
    if (values[i] <= values[i - 1]) return false;
  return true;
}

void applyPermutation(int32_t count, int32_t* values, int32_t stride, std::span<int32_t> perm) {
  // A visited position is marked by complementing its target, which keeps
  // the permutation in place and lets it be restored in one pass.
  for (int32_t start = 0; start < count; ++start) {
    if (perm[static_cast<size_t>(start)] < 0) continue;
    int32_t carried = values[static_cast<ptrdiff_t>(start) * stride];
    int32_t j = start;
    while (perm[static_cast<size_t>(j)] >= 0) {
      const int32_t target = perm[static_cast<size_t>(j)];
      // The complement of a target is negative even for target 0, which becomes -1, so the sign
      // alone marks a visited position. For values a, b, c and perm 2, 0, 1 the cycle puts a at 2,
      // c at 1 and b at 0, giving b, c, a.
      perm[static_cast<size_t>(j)] = ~target;
      std::swap(carried, values[static_cast<ptrdiff_t>(target) * stride]);
      j = target;
    }
  }
  // This flips the whole span, not just count entries, so perm has to hold exactly count of them.
  for (int32_t& p : perm) p = ~p;
}

}  // namespace tamrix
