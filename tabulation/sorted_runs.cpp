/*
 * Builds up a sort over several keys one key at a time by rearranging index entries within runs of
 * ties and recording in a parallel byte array where neighbours differ. The index and level arrays
 * belong to the caller, and nothing is kept between calls. Marking compares neighbours only, so a
 * run has to be sorted by a key before that key's breaks are marked. Texts are first turned into
 * integer ranks through collation keys, which leaves integer comparisons for the sort itself. The
 * heap steps at the end stand apart from the levels and serve the merging of sorted streams.
 */
#include "tabulation/sorted_runs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernels/int_kernels.h"
#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/int_key_sort.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/strn_vector.h"
#include "platform/text/code_page.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"

namespace tamrix {
namespace {

std::string_view fixedText(const char* text, int32_t width) {
  // A negative width cast to size_t would become huge and let strnlen run past the field, so such
  // widths give the empty text first.
  if (width <= 0) return {};
  return {text, strnlen(text, static_cast<size_t>(width))};
}

// Marks the breaks of one key over m gaps; `differ` (i, j) compares the keys
// of two entries.
template <class Differ>
int32_t markBreaks(const int32_t* index, int8_t* levels, int32_t m, Differ differ) {
  int32_t added = 0;
  for (int32_t p = 0; p < m; ++p) {
    // A gap that is already open is raised without calling differ, so the new key is compared only
    // inside ties. With levels 0 2 0 and a difference in the first gap alone, the result is 1 3 0
    // and the return value 1.
    if (levels[p] != 0) {
      ++levels[p];
    } else if (differ(index[p], index[p + 1])) {
      levels[p] = 1;
      ++added;
    }
  }
  return added;
}

// The queue steps over any key: `precedes` (a, b) tells whether the element
// at position a comes before the one at b, `swap` (a, b) exchanges them.
template <class Precedes, class Swap>
void siftUp(int32_t count, int32_t position, Precedes precedes, Swap swap) {
  int32_t p = position;
  // Both layouts agree when the queue grows from 9 to 10 elements: a sorted array already has
  // every parent before its children, so nothing needs rebuilding.
  if (count >= 10) {
    while (p > 0) {
      // Positions count from 0 here, so an element added at position 9 is checked against 4, then
      // 1, then 0.
      const int32_t parent = (p - 1) / 2;
      if (!precedes(p, parent)) return;
      swap(p, parent);
      p = parent;
    }
    return;
  }
  // Below 10 elements this is one insertion step, which keeps the whole array sorted and not just
  // the front element least.
  while (p > 0 && precedes(p, p - 1)) {
    swap(p, p - 1);
    --p;
  }
}

template <class Precedes, class Swap>
void siftDown(int32_t count, int32_t position, Precedes precedes, Swap swap) {
  int32_t p = position;
  if (count >= 10) {
    for (;;) {
      int32_t child = 2 * p + 1;
      if (child >= count) return;
      // The lesser child has to move up, otherwise it would stand below a sibling that it
      // precedes. With count 10 and p = 4 the only child is 9, and the bound check keeps position
      // 10 from being read.
      if (child + 1 < count && precedes(child + 1, child)) ++child;
      if (!precedes(child, p)) return;
      swap(p, child);
      p = child;
    }
  }
  while (p + 1 < count && precedes(p + 1, p)) {
    swap(p, p + 1);
    ++p;
  }
}

// Runs up to this size key every entry; longer ones key each distinct text
// once.
constexpr int32_t kKeyEveryEntry = 64;

// The collation keys of a run's texts, one per text id, with the rank of
// each id in key order (equal keys, equal ranks).
class TextKeys {
 public:
  void clear() {
    bytes_.clear();
    offsets_.clear();
  }
  void add(std::string_view text) {
    // The start is noted before the key is appended, and as an offset because bytes_ may move in
    // memory while it grows. The position in offsets_ is the text's id, so ids follow the order of
    // the add calls.
    offsets_.push_back(bytes_.size());
    (void)platform::appendUserTextSortKey(text, bytes_);
  }
  size_t size() const { return offsets_.size(); }
  // ranks[id] for every id.
  void rank(std::vector<int32_t>& ranks) const {
    std::vector<int32_t> byKey(offsets_.size());
    for (size_t i = 0; i < byKey.size(); ++i) byKey[i] = static_cast<int32_t>(i);
    std::sort(byKey.begin(), byKey.end(), [this](int32_t a, int32_t b) { return compare(a, b) < 0; });
    ranks.assign(offsets_.size(), 0);
    // Ranks are dense: r rises only where a key differs from the one before it. Keys B, A, B give
    // the order 1, 0, 2 and the ranks 1, 0, 1.
    int32_t r = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
      if (i > 0 && compare(byKey[i - 1], byKey[i]) != 0) ++r;
      ranks[static_cast<size_t>(byKey[i])] = r;
    }
  }

 private:
  int compare(int32_t a, int32_t b) const {
    // Keys lie back to back in bytes_, so the comparison depends on a NUL ending each of them.
    return std::strcmp(bytes_.data() + offsets_[static_cast<size_t>(a)],
                       bytes_.data() + offsets_[static_cast<size_t>(b)]);
  }
  std::string bytes_;
  std::vector<size_t> offsets_;
};

// Sorts the non-empty block by rank (descending reversed) and marks where
// ranks change; rankOf(entry) gives an entry's rank.
template <class RankOf>
int32_t sortBlockByRank(int32_t* block, int32_t k, int8_t* levels, bool descending, RankOf rankOf) {
  std::vector<std::pair<int32_t, int32_t>> ranked(static_cast<size_t>(k));
  // rankOf receives the position in the block, not the entry number stored there. All ranks are
  // therefore fetched before the block is overwritten below.
  for (int32_t i = 0; i < k; ++i) ranked[static_cast<size_t>(i)] = {rankOf(i), block[i]};
  // Only ranks are compared and std::sort is not stable, so entries with equal texts come out in
  // no fixed order. orderRunsByPosition can put such ties into ascending order afterwards.
  std::sort(ranked.begin(), ranked.end(), [descending](const auto& a, const auto& b) {
    return descending ? b.first < a.first : a.first < b.first;
  });
  int32_t added = 0;
  for (int32_t i = 0; i < k; ++i) {
    block[i] = ranked[static_cast<size_t>(i)].second;
    if (i > 0 && ranked[static_cast<size_t>(i)].first != ranked[static_cast<size_t>(i) - 1].first) {
      // The byte is set, not raised, which relies on the gaps inside a tie run being 0 beforehand.
      // Only gaps 0 to k - 2 are written, so the byte that closes the run survives.
      levels[i - 1] = 1;
      ++added;
    }
  }
  return added;
}

// The non-empty block sorted by comparing the texts themselves.
int32_t sortBlockByComparison(int32_t* block, int32_t k, int8_t* levels, const char* texts, int32_t width,
                              bool descending) {
  const StrnVector keys = StrnVector::overData(const_cast<char*>(texts), width, 0);
  (void)sortIndicesByTextSkippingEmpty(k, block, keys, descending ? kSortDescending : 0);
  const ptrdiff_t w = width;
  int32_t added = 0;
  for (int32_t i = 0; i + 1 < k; ++i) {
    // The sort yields only an order, so neighbours are compared once more to find where the text
    // changes.
    if (compareFixedWidthTexts(texts + block[i] * w, texts + block[i + 1] * w, width) != 0) {
      levels[i] = 1;
      ++added;
    }
  }
  return added;
}

}  // namespace

int32_t sortTextRunAndMark(int32_t* run, int32_t count, int8_t* runLevels, const char* texts, int32_t width,
                           bool descending, size_t maxKeyedTexts) {
  if (count < 2) return 0;
  // Offsets are computed in ptrdiff_t because entry times width can exceed 32 bits.
  const ptrdiff_t w = width;
  const auto textOf = [&](int32_t entry) { return fixedText(texts + entry * w, width); };
  // Empty texts to the front (ascending) or the back (descending), one tie.
  int32_t empty = 0;
  if (!descending) {
    for (int32_t i = 0; i < count; ++i) {
      // Texts b, "", a, "" become "", b, a, "" and then "", "", a, b. The non-empty entries may
      // change their order here, which does no harm because they are sorted afterwards.
      if (textOf(run[i]).empty()) std::swap(run[i], run[empty++]);
    }
  } else {
    // Scanning from the end mirrors the ascending case: the slot at `back` is either the current
    // one or a non-empty entry already passed. `back` finishes on the last non-empty slot, from
    // which the number of empty texts follows.
    int32_t back = count - 1;
    for (int32_t i = count - 1; i >= 0; --i) {
      if (textOf(run[i]).empty()) std::swap(run[i], run[back--]);
    }
    empty = count - 1 - back;
  }
  const int32_t k = count - empty;
  int32_t* block = descending ? run : run + empty;
  int8_t* blockLevels = descending ? runLevels : runLevels + empty;
  int32_t added = 0;
  if (empty > 0 && k > 0) {
    // This is the gap between the empty texts and the others. With 5 entries, 2 of them empty, it
    // is byte 1 when ascending and byte 2 when descending; the block sorts below never reach it.
    runLevels[descending ? k - 1 : empty - 1] = 1;
    ++added;
  }
  if (k < 2) return added;

  TextKeys keys;
  std::vector<int32_t> ranks;
  // For a short run, keying a repeated text again replaces the hash table, and the id of a text is
  // simply its position in the block.
  if (k <= kKeyEveryEntry) {
    for (int32_t i = 0; i < k; ++i) keys.add(textOf(block[i]));
    keys.rank(ranks);
    return added + sortBlockByRank(block, k, blockLevels, descending,
                                   [&](int32_t i) { return ranks[static_cast<size_t>(i)]; });
  }
  // Longer runs repeat texts: one key per distinct text.
  std::unordered_map<std::string_view, int32_t> ids;
  std::vector<int32_t> idOf(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) {
    const std::string_view text = textOf(block[i]);
    const auto [at, inserted] = ids.try_emplace(text, static_cast<int32_t>(ids.size()));
    if (inserted) {
      // The block has not been reordered yet at this point, so the comparison sort can take over
      // and the keys made so far are dropped.
      if (ids.size() > maxKeyedTexts) {
        return added + sortBlockByComparison(block, k, blockLevels, texts, width, descending);
      }
      keys.add(text);
    }
    idOf[static_cast<size_t>(i)] = at->second;
  }
  keys.rank(ranks);
  return added + sortBlockByRank(block, k, blockLevels, descending, [&](int32_t i) {
           return ranks[static_cast<size_t>(idOf[static_cast<size_t>(i)])];
         });
}

bool rankTextsByCollation(const int32_t* entries, int32_t n, const char* texts, int32_t width,
                          bool descending, std::vector<int32_t>& rankByEntry, size_t maxKeyedTexts) {
  rankByEntry.clear();
  int32_t highest = -1;
  for (int32_t i = 0; i < n; ++i) {
    // Entries serve as subscripts below, so a negative one is refused before anything is sized or
    // read. rankByEntry has already been cleared and stays empty on this and the later refusal.
    if (entries[i] < 0) return false;
    highest = std::max(highest, entries[i]);
  }
  const ptrdiff_t w = width;
  std::unordered_map<std::string_view, int32_t> ids;
  TextKeys keys;
  // Indexed by entry number, not by position in the list, so its size follows the highest entry;
  // with n = 0 it is empty. The value -1 stays for empty texts and for entries the list does not
  // name.
  std::vector<int32_t> idOf(static_cast<size_t>(highest) + 1, -1);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = entries[i];
    const std::string_view text = fixedText(texts + e * w, width);
    if (text.empty()) continue;
    const auto [at, inserted] = ids.try_emplace(text, static_cast<int32_t>(ids.size()));
    if (inserted) {
      if (ids.size() > maxKeyedTexts) return false;
      keys.add(text);
    }
    idOf[static_cast<size_t>(e)] = at->second;
  }
  std::vector<int32_t> ranks;
  keys.rank(ranks);
  const int32_t top = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
  rankByEntry.assign(idOf.size(), 0);
  for (size_t e = 0; e < idOf.size(); ++e) {
    const int32_t id = idOf[e];
    if (id < 0) {
      // With ranks 0 to 2, descending turns them into 2, 1, 0 and gives empty texts 3; ascending
      // gives empty texts -1. Entry numbers below the highest that were not listed receive the
      // same value as empty texts.
      rankByEntry[e] = descending ? top + 1 : -1;
    } else {
      const int32_t r = ranks[static_cast<size_t>(id)];
      rankByEntry[e] = descending ? top - r : r;
    }
  }
  return true;
}

int32_t compareFixedWidthTexts(const char* a, const char* b, int32_t width) {
  return platform::compareUserText(fixedText(a, width), fixedText(b, width));
}

int32_t nextRunBoundary(const int8_t* levels, int32_t n, int32_t start, int32_t level) {
  // For levels 0 1 0 2 a search from 0 stops at position 1 for level 0 and at position 3 for level
  // 1.
  for (int32_t p = start < 0 ? 0 : start; p < n; ++p) {
    if (levels[p] > level) return p;
  }
  return -1;
}

int32_t nextFlaggedPosition(const uint8_t* flags, int32_t n, int32_t start) {
  for (int32_t p = start < 0 ? 0 : start; p < n; ++p) {
    if (flags[p] == 1) return p;
  }
  return -1;
}

int32_t initRunIndex(int32_t* index, int8_t* levels, int32_t count, const uint8_t* flags, int32_t flagCount,
                     int32_t start) {
  if (count < 1) return 0;
  int32_t filled = count;
  if (flags != nullptr) {
    // Starting one before `start` lets each search begin just after the last hit. Flags 1 0 1 1
    // with start 1 and count 5 fill the index with 2, 3 and return 2. Without flags, `start` plays
    // no part.
    int32_t at = start - 1;
    for (int32_t i = 0; i < count; ++i) {
      at = nextFlaggedPosition(flags, flagCount, at + 1);
      if (at < 0) {
        filled = i;
        break;
      }
      index[i] = at;
    }
  } else {
    for (int32_t i = 0; i < count; ++i) index[i] = i;
  }
  // With no flagged position there is no last byte to close, and the levels stay untouched.
  if (filled < 1) return 0;
  std::memset(levels, 0, static_cast<size_t>(filled));
  levels[filled - 1] = 1;
  return filled;
}

int32_t markTextBreaks(const int32_t* index, int8_t* levels, int32_t m, const char* texts, int32_t width) {
  const ptrdiff_t w = width;
  return markBreaks(index, levels, m, [&](int32_t i, int32_t j) {
    return compareFixedWidthTexts(texts + i * w, texts + j * w, width) != 0;
  });
}

int32_t markIntBreaks(const int32_t* index, int8_t* levels, int32_t m, const int32_t* keys) {
  return markBreaks(index, levels, m, [keys](int32_t i, int32_t j) { return keys[i] != keys[j]; });
}

int32_t markDoubleBreaks(const int32_t* index, int8_t* levels, int32_t m, const double* keys) {
  return markBreaks(index, levels, m,
                    [keys](int32_t i, int32_t j) { return !doublesMatch(keys[i], keys[j]); });
}

void sortRunsByIntKey(int32_t* index, const int8_t* levels, int32_t n, const int32_t* keys, bool ascending) {
  forEachTieRun(levels, n, [&](int32_t first, int32_t count) {
    sortIndicesByIntKey(count, index + first, keys, ascending ? 0 : 1);
  });
}

int32_t sortRunsByIntKeyAndMark(int32_t* index, int8_t* levels, int32_t n, const int32_t* keys,
                                bool ascending) {
  sortRunsByIntKey(index, levels, n, keys, ascending);
  // The sort comes first because a break is seen only between neighbours. Passing n - 1 gaps keeps
  // index[n] from being read, and it also means the closing byte at n - 1 is not raised here.
  return markIntBreaks(index, levels, n - 1, keys);
}

void orderRunsByPosition(int32_t* index, const int8_t* levels, int32_t n) {
  // A stable sort leaves most runs in order already: a scan costs less than
  // their sort.
  forEachTieRun(levels, n, [&](int32_t first, int32_t count) {
    if (!std::is_sorted(index + first, index + first + count)) sortInts(count, index + first, 0);
  });
}

void reverseRuns(int32_t* index, const int8_t* levels, int32_t n) {
  // The levels remain valid, since the entries of such a run agree in every key and only trade
  // places among themselves.
  forEachTieRun(levels, n, [&](int32_t first, int32_t count) {
    const int32_t stride = 1;
    reverseStridedInts(&count, index + first, &stride);
  });
}

void shuffleIntsRandom(int32_t* values, int32_t n, RndGen& generator) {
  for (int32_t a = n; a >= 2; --a) {
    // With a = 4 a draw of 0.6 gives j = 2, so elements 3 and 2 are exchanged. An array of n
    // elements uses n - 1 draws, so the number and order of draws decide both the result and the
    // generator's later state.
    auto j = static_cast<int32_t>(std::floor(generator.nextUniform() * a));
    if (j > a - 1) j = a - 1;  // a draw of 1 - 2^-53 times a can round up to a
    std::swap(values[a - 1], values[j]);
  }
}

void heapSiftUpByValue(double* keys, int32_t* index, int32_t count, int32_t position) {
  const auto precedes = [&](int32_t a, int32_t b) {
    // The entry number breaks ties between equal keys. For keys 1, 3, 3 with entries 4, 6, 5,
    // sifting up position 2 exchanges the last two pairs and leaves the entries 4, 5, 6.
    return keys[a] < keys[b] || (keys[a] == keys[b] && index[a] < index[b]);
  };
  const auto swap = [&](int32_t a, int32_t b) {
    std::swap(keys[a], keys[b]);
    std::swap(index[a], index[b]);
  };
  siftUp(count, position, precedes, swap);
}

void heapSiftDownByValue(double* keys, int32_t* index, int32_t count, int32_t position) {
  const auto precedes = [&](int32_t a, int32_t b) {
    return keys[a] < keys[b] || (keys[a] == keys[b] && index[a] < index[b]);
  };
  const auto swap = [&](int32_t a, int32_t b) {
    std::swap(keys[a], keys[b]);
    std::swap(index[a], index[b]);
  };
  // After the front key is replaced, keys 5, 2, 4 become 2, 4, 5, each entry number moving with
  // its key.
  siftDown(count, position, precedes, swap);
}

void heapSiftUpByText(const char** texts, int32_t width, int32_t* index, int32_t count, int32_t position) {
  const auto precedes = [&](int32_t a, int32_t b) {
    // One collation comparison answers both the order and the tie test, so it is made once and
    // kept.
    const int32_t c = compareFixedWidthTexts(texts[a], texts[b], width);
    return c < 0 || (c == 0 && index[a] < index[b]);
  };
  const auto swap = [&](int32_t a, int32_t b) {
    std::swap(texts[a], texts[b]);
    std::swap(index[a], index[b]);
  };
  siftUp(count, position, precedes, swap);
}

void heapSiftDownByText(const char** texts, int32_t width, int32_t* index, int32_t count, int32_t position) {
  const auto precedes = [&](int32_t a, int32_t b) {
    const int32_t c = compareFixedWidthTexts(texts[a], texts[b], width);
    return c < 0 || (c == 0 && index[a] < index[b]);
  };
  const auto swap = [&](int32_t a, int32_t b) {
    // Only the pointers are exchanged; the text bytes stay where they are and must outlive the
    // queue's use of them.
    std::swap(texts[a], texts[b]);
    std::swap(index[a], index[b]);
  };
  siftDown(count, position, precedes, swap);
}

}  // namespace tamrix
