/*
 * Merges the sorted identifier rows of several pages into one row per distinct key and fills
 * identifier columns from the result. mergeIdentifiers yields parallel page, row and flag lists,
 * which have the shape combineIdColumns takes as its groups; replicateIdValues works from a single
 * page's index instead and repeats its distinct keys. The walks all rest on the end-of-group
 * flags, so rows must be sorted and flagged beforehand.
 */
#include "workfile/pages/identifier_merge.h"

#include <algorithm>
#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The place after the group that starts at `place`.
int32_t nextGroupStart(const SortedIdRows& s, int32_t place) {
  const auto n = static_cast<int32_t>(s.rows.size());
  while (place < n && s.groupEnd[static_cast<size_t>(place)] == 0) ++place;
  // One past the flagged place. With no flag left this is the row count plus 1, so callers must
  // test with "less than" and not for equality.
  return place + 1;
}

}  // namespace

// With rows {4, 7, 2} and flags {0, 1, 1} the walk visits places 0 and 2 and gives {4, 2}.
std::vector<int32_t> firstRowOfEachKey(const SortedIdRows& index) {
  std::vector<int32_t> firsts;
  const auto n = static_cast<int32_t>(index.rows.size());
  for (int32_t place = 0; place < n; place = nextGroupStart(index, place)) {
    firsts.push_back(index.rows[static_cast<size_t>(place)]);
  }
  return firsts;
}

int32_t mergeIdentifiers(std::span<const SortedIdRows> sources, const IdKeyCompare& compare,
                         bool intersection, std::vector<int32_t>& pageOut, std::vector<int32_t>& rowOut,
                         std::vector<uint8_t>& flagOut) {
  pageOut.clear();
  rowOut.clear();
  flagOut.clear();
  const auto pageCount = static_cast<int32_t>(sources.size());
  // The current place in each page's rows, which rowOf and keyCompare read; a page may be compared
  // only while its place lies inside its rows.
  std::vector<int32_t> place(sources.size(), 0);
  auto rowOf = [&](int32_t page) {
    return sources[static_cast<size_t>(page)].rows[static_cast<size_t>(place[static_cast<size_t>(page)])];
  };
  auto keyCompare = [&](int32_t a, int32_t b) { return compare(a, rowOf(a), b, rowOf(b)); };
  // Pages that still have rows, ordered by their current key; equal keys
  // keep page order.
  std::vector<int32_t> active;
  // A page goes in behind those with an equal key, so the pages sharing the smallest key stand
  // together at the front.
  auto insert = [&](int32_t page) {
    auto at = active.begin();
    while (at != active.end() && keyCompare(*at, page) <= 0) ++at;
    active.insert(at, page);
  };
  for (int32_t p = 0; p < pageCount; ++p) {
    if (!sources[static_cast<size_t>(p)].rows.empty()) insert(p);
  }
  while (!active.empty()) {
    const int32_t front = active.front();
    size_t holding = 1;
    while (holding < active.size() && keyCompare(front, active[holding]) == 0) ++holding;
    // A page without rows never becomes active, so with one among the sources an intersection
    // emits nothing. For keys {A, C} and {A, B, C} a union gives 3 rows and an intersection 2.
    if (!intersection || static_cast<int32_t>(holding) == pageCount) {
      // The first page in page order that holds the key.
      const int32_t first =
          *std::min_element(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(holding));
      // The front page need not be the lowest: with keys {A, B} on page 0 and {B} on page 1, page
      // 0 rejoins behind page 1 after A. The minimum still picks page 0.
      pageOut.push_back(first);
      rowOut.push_back(rowOf(first));
      flagOut.push_back(1);
    }
    // The pages leave the active list before their places move, because the list is ordered by
    // current keys; the copy is needed as insert changes the list during the loop.
    std::vector<int32_t> moved(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(holding));
    active.erase(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(holding));
    for (int32_t page : moved) {
      const SortedIdRows& s = sources[static_cast<size_t>(page)];
      place[static_cast<size_t>(page)] = nextGroupStart(s, place[static_cast<size_t>(page)]);
      // An exhausted page must not be inserted, since comparing it would read past its rows.
      if (place[static_cast<size_t>(page)] < static_cast<int32_t>(s.rows.size())) insert(page);
    }
  }
  return static_cast<int32_t>(pageOut.size());
}

bool combineIdColumns(IdColumn& target, std::span<const IdColumn* const> perPage,
                      std::span<const int32_t> pageOf, std::span<const int32_t> rowOf,
                      std::span<const uint8_t> groupEnd) {
  // Kinds are checked before anything is changed, so a mismatch leaves the target as it was.
  for (const IdColumn* input : perPage) {
    if (input != nullptr && input->alpha != target.alpha) {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(),
                              vstring("data type mismatch in combine_series()"));
      return false;
    }
  }
  if (target.alpha) {
    for (const IdColumn* input : perPage) {
      if (input != nullptr) target.width = std::max(target.width, input->width);
    }
  }
  // Output row k is the k-th merged group.
  const size_t entries = std::min({pageOf.size(), rowOf.size(), groupEnd.size()});
  std::vector<double> numbers;
  std::vector<std::string> texts;
  size_t at = 0;
  // One pass per merged group. With flags {0, 1, 1} entries 0 and 1 share the first output row,
  // and entry 1 counts only if entry 0 has no value.
  while (at < entries) {
    bool found = false;
    double number = std::nan("");
    std::string text;
    for (;; ++at) {
      const IdColumn* input = perPage[static_cast<size_t>(pageOf[at])];
      const auto row = static_cast<size_t>(rowOf[at]);
      if (!found && input != nullptr) {
        if (target.alpha && row < input->texts.size() && !input->texts[row].empty()) {
          text = input->texts[row];
          found = true;
        } else if (!target.alpha && row < input->numbers.size() && !std::isnan(input->numbers[row])) {
          number = input->numbers[row];
          found = true;
        }
      }
      // The last entry closes its group even without a flag, and stepping past the end here keeps
      // the outer loop moving.
      if (groupEnd[at] != 0 || at + 1 == entries) {
        ++at;
        break;
      }
    }
    if (target.alpha) {
      texts.push_back(std::move(text));
    } else {
      numbers.push_back(number);
    }
  }
  // Both vectors are replaced, so the one of the other kind ends up empty.
  target.numbers = std::move(numbers);
  target.texts = std::move(texts);
  return true;
}

void replicateIdValues(IdColumn& target, const IdColumn& source, const SortedIdRows& index, int32_t repeat,
                       bool consecutive) {
  const std::vector<int32_t> firsts = firstRowOfEachKey(index);
  const size_t keys = firsts.size();
  // A repeat of zero or less gives an empty column.
  const size_t times = repeat > 0 ? static_cast<size_t>(repeat) : 0;
  target.alpha = source.alpha;
  if (source.alpha) {
    target.width = std::max(target.width, source.width);
    target.texts.assign(keys * times, std::string());
    target.numbers.clear();
  } else {
    target.numbers.assign(keys * times, std::nan(""));
    target.texts.clear();
  }
  for (size_t k = 0; k < keys; ++k) {
    const auto row = static_cast<size_t>(firsts[k]);
    for (size_t r = 0; r < times; ++r) {
      // With 2 keys and 3 repeats the consecutive form gives keys 0 0 0 1 1 1 and the other 0 1 0
      // 1 0 1. Crossing 2 keys repeated 3 times consecutively with 3 keys repeated twice by stride
      // gives all 6 pairs.
      const size_t out = consecutive ? k * times + r : k + r * keys;
      if (source.alpha) {
        target.texts[out] = source.texts[row];
      } else {
        target.numbers[out] = source.numbers[row];
      }
    }
  }
}

}  // namespace tamrix
