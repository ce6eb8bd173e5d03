/*
 * Counts close pairs along one of two routes that share a first pass over the observations in
 * value order. That pass yields S1, S2 and the one-dimensional counts, and hands each
 * observation's neighbourhood to a visitor. If the memory estimate fits the budget, the visitor
 * stores a bit row for each observation and the rows are ANDed afterwards; otherwise, or when the
 * rows cannot be allocated, it stores only sorted ranges, from which a ring of M rows is rebuilt
 * in time order. In both, bit b of a row stands for time lag b + 1, which is what makes ANDing
 * neighbouring rows meaningful.
 */
#include "stats/independence/bds_pair_counts.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <ctime>
#include <string>

#include "matrix/storage/storage_block.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Gives at least one word even for zero bits, and a spare one at multiples of 32: 31 bits take 1
// word, 32 take 2. Callers that want an exact fit pass the highest bit number instead of the
// count.
int32_t wordsFor(int64_t bits) { return static_cast<int32_t>((bits >> 5) + 1); }

// The neighbour pass both variants share: S1, S2 and the one-dimensional
// counts C(1, n-r); with `ranges`, each observation's first and last sorted
// neighbour. `visit` runs after the pointers have moved for each observation
// (time index, lo, hi).
template <typename Visit>
void neighbourPass(std::span<const double> x, std::span<const int32_t> order, int32_t maxDimension,
                   double epsilon, BdsPairCounts& out, Visit&& visit) {
  const int32_t n = static_cast<int32_t>(x.size());
  const int32_t m = maxDimension;
  std::vector<int64_t> earlier(static_cast<size_t>(m), 0);
  int64_t s1 = 0;
  int64_t s2 = 0;
  int32_t lo = 0;
  int32_t hi = 0;
  for (int32_t p = 0; p < n; ++p) {
    const int32_t s = order[static_cast<size_t>(p)];
    const double v = x[static_cast<size_t>(s)];
    // Both pointers only move forward, which relies on the order being ascending. Since epsilon is
    // not negative, lo never passes p, so an observation that leaves has already entered.
    while (lo < n && x[static_cast<size_t>(order[static_cast<size_t>(lo)])] < v - epsilon) {
      visit.leave(order[static_cast<size_t>(lo)]);
      ++lo;
    }
    while (hi < n && x[static_cast<size_t>(order[static_cast<size_t>(hi)])] <= v + epsilon) {
      visit.enter(order[static_cast<size_t>(hi)]);
      ++hi;
    }
    const int64_t d = hi - lo;
    s1 += d;
    s2 += d * d;
    // Only the last M-1 observations are ever dropped from the shortened samples, so only these
    // need their neighbours split into earlier and later ones.
    if (s >= n - m + 1) {
      int64_t later = 0;
      for (int32_t t = s + 1; t < n; ++t) {
        if (std::abs(x[static_cast<size_t>(t)] - v) <= epsilon) ++later;
      }
      // What remains after removing the observation itself and its later neighbours is its close
      // pairs with earlier observations, filed under r = n - s.
      earlier[static_cast<size_t>(n - s)] = d - 1 - later;
    }
    visit.at(s, lo, hi);
  }
  out.s1 = static_cast<double>(s1);
  out.s2 = static_cast<double>(s2);
  // This resets all 2M elements, so the callers must write the first M after the pass, not before.
  out.counts.assign(static_cast<size_t>(2 * m), 0.0);
  // S1 counts each observation with itself and each pair twice: n = 4 and S1 = 10 give 3 pairs.
  int64_t c = (s1 - n) / 2;
  out.counts[static_cast<size_t>(m)] = static_cast<double>(c);
  for (int32_t r = 1; r < m; ++r) {
    // Going from n-r+1 to n-r observations drops observation n-r; its pairs with later ones went
    // in earlier steps, so only those with earlier ones are subtracted.
    c -= earlier[static_cast<size_t>(r)];
    out.counts[static_cast<size_t>(m + r)] = static_cast<double>(c);
  }
}

// Every row in memory: row s holds bit b when x_s and x_{s+1+b} are close.
// Rows past n stay zero so that the AND of a row with the M-1 rows after it
// never reads beyond what was allocated.
bool countWithBitRows(std::span<const double> x, std::span<const int32_t> order, int32_t maxDimension,
                      double epsilon, BdsPairCounts& out, IAllocator& allocator) {
  const int32_t n = static_cast<int32_t>(x.size());
  const int32_t m = maxDimension;
  std::vector<int64_t> rowStart(static_cast<size_t>(n + m) + 1, 0);
  for (int32_t s = 0; s < n + m; ++s) {
    // The extra M bits make row j+d, for d < M, at least as long as the part of row j that is
    // scanned below.
    rowStart[static_cast<size_t>(s) + 1] =
        rowStart[static_cast<size_t>(s)] + wordsFor(int64_t{n} + m - s - 1);
  }
  const int64_t rowWords = rowStart.back();
  const int64_t windowWords = wordsFor(n);
  const int64_t bytes = (rowWords + windowWords) * 4;
  // The allocator takes a 32-bit size; refusing here sends the caller to the ring.
  if (bytes > INT32_MAX) return false;
  void* block = allocator.allocate(static_cast<int32_t>(bytes));
  if (block == nullptr || threadErrorPending()) {
    if (block != nullptr) allocator.free(block);
    return false;
  }
  // The window must start empty, and the M rows past the last observation are read without ever
  // being written.
  std::memset(block, 0, static_cast<size_t>(bytes));
  auto* rows = static_cast<uint32_t*>(block);
  uint32_t* window = rows + rowWords;

  struct Rows {
    uint32_t* rows;
    uint32_t* window;
    const std::vector<int64_t>& start;
    int32_t n;
    void leave(int32_t t) { window[t >> 5] &= ~(uint32_t{1} << (t & 31)); }
    void enter(int32_t t) { window[t >> 5] |= uint32_t{1} << (t & 31); }
    // The window holds the neighbours of s only at this moment, so the row is copied out now.
    // Dropping bits 0 to s leaves the later observations, with s+1 at bit 0.
    void at(int32_t s, int32_t, int32_t) {
      (void)copyBitRange(rows + start[static_cast<size_t>(s)], window, s + 1, n - s - 1);
    }
  } visit{rows, window, rowStart, n};
  neighbourPass(x, order, m, epsilon, out, visit);

  std::vector<int64_t> pairs(static_cast<size_t>(m), 0);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t words = wordsFor(int64_t{n} - j - 1);
    for (int32_t k = 0; k < words; ++k) {
      uint32_t a = rows[rowStart[static_cast<size_t>(j)] + k];
      for (int32_t d = 1; d < m && a != 0; ++d) {
        // Bit b of row j+d compares observations j+d and j+d+1+b, so the AND keeps pairs of
        // histories starting at j and j+1+b that agree in all d+1 coordinates. For j = 2, b = 4
        // the pairs are (2,7), (3,8), (4,9). Once the word is zero, longer histories cannot match
        // either.
        a &= rows[rowStart[static_cast<size_t>(j + d)] + k];
        pairs[static_cast<size_t>(d)] += std::popcount(a);
      }
    }
  }
  allocator.free(block);
  out.counts[0] = (out.s1 - n) / 2;
  for (int32_t d = 1; d < m; ++d)
    out.counts[static_cast<size_t>(d)] = static_cast<double>(pairs[static_cast<size_t>(d)]);
  return true;
}

// The mark moves only when this returns true, which spaces out the status updates and break
// checks.
bool halfSecondPassed(std::clock_t& last) {
  const std::clock_t now = std::clock();
  if (static_cast<double>(now - last) / CLOCKS_PER_SEC <= 0.5) return false;
  last = now;
  return true;
}

// A ring of M rows: row v is rebuilt from its neighbours' sorted range and
// ANDed with the M-1 rows before it.
bool countWithRing(std::span<const double> x, std::span<const int32_t> order, int32_t maxDimension,
                   double epsilon, BdsPairCounts& out) {
  const int32_t n = static_cast<int32_t>(x.size());
  const int32_t m = maxDimension;
  std::vector<int32_t> first(static_cast<size_t>(n), 0);
  std::vector<int32_t> last(static_cast<size_t>(n), 0);
  struct Ranges {
    std::vector<int32_t>& first;
    std::vector<int32_t>& last;
    void leave(int32_t) {}
    void enter(int32_t) {}
    void at(int32_t s, int32_t lo, int32_t hi) {
      first[static_cast<size_t>(s)] = lo;
      last[static_cast<size_t>(s)] = hi - 1;
    }
  } visit{first, last};
  neighbourPass(x, order, m, epsilon, out, visit);

  const int32_t rowWords = wordsFor(int64_t{n} - 1);
  std::vector<uint32_t> ring(static_cast<size_t>(m) * static_cast<size_t>(rowWords), 0);
  std::vector<int64_t> pairs(static_cast<size_t>(m), 0);
  auto slot = [&](int32_t v) {
    // Row v takes the slot of row v-M, which no later history needs.
    return ring.data() + static_cast<size_t>(v % m) * static_cast<size_t>(rowWords);
  };
  std::clock_t clockMark = std::clock();
  bool broke = false;
  for (int32_t v = 0; v + 1 < n; ++v) {
    // Row v has n-v-1 usable bits, so passing the highest bit number gives the exact word count: n
    // = 40, v = 7 needs 32 bits and wordsFor(31) is 1.
    const int32_t words = wordsFor(int64_t{n} - v - 2);
    uint32_t* row = slot(v);
    const int32_t lo = first[static_cast<size_t>(v)];
    const int32_t hi = last[static_cast<size_t>(v)];
    auto flip = [row, v](int32_t w) { row[(w - v - 1) >> 5] ^= uint32_t{1} << ((w - v - 1) & 31); };
    // Flips whichever group is smaller. The test is true when fewer than half of the observations
    // are close: with n = 100, 30 neighbours are set one by one, while for 80 the row starts full
    // and the 20 others are cleared.
    if (2 * (hi - lo) < n - 2) {
      std::memset(row, 0, static_cast<size_t>(words) * 4);
      for (int32_t p = lo; p <= hi; ++p) {
        const int32_t w = order[static_cast<size_t>(p)];
        if (w > v) flip(w);
      }
    } else {
      std::memset(row, 0xFF, static_cast<size_t>(words) * 4);
      const int32_t used = (n - v - 1) & 31;
      // Bits beyond the last observation must be zero, or they would be counted as close pairs.
      if (used != 0) row[words - 1] &= (uint32_t{1} << used) - 1;
      for (int32_t p = 0; p < lo; ++p) {
        const int32_t w = order[static_cast<size_t>(p)];
        // Earlier observations and v itself have no bit in the row; their index would be negative.
        if (w > v) flip(w);
      }
      for (int32_t p = hi + 1; p < n; ++p) {
        const int32_t w = order[static_cast<size_t>(p)];
        if (w > v) flip(w);
      }
    }
    for (int32_t l = 0; l < words; ++l) {
      uint32_t a = row[l];
      for (int32_t d = 1; d < m && a != 0; ++d) {
        // Here v is the last coordinate of the history, so going back further would start before
        // the first observation.
        if (v - d < 0) break;
        // Rows shrink as v grows, so the older row has valid bits in every word read here;
        // leftovers beyond them in a reused slot are not touched.
        a &= slot(v - d)[l];
        pairs[static_cast<size_t>(d)] += std::popcount(a);
      }
    }
    if (halfSecondPassed(clockMark)) {
      ui::setStatusText("Observation " + std::to_string(v) + "...", false);
      if (pumpMessagesAndCheckBreak() != 0) {
        broke = true;
        break;
      }
    }
  }
  ui::setStatusText("", false);
  if (broke) return false;
  out.counts[0] = (out.s1 - n) / 2;
  for (int32_t d = 1; d < m; ++d)
    out.counts[static_cast<size_t>(d)] = static_cast<double>(pairs[static_cast<size_t>(d)]);
  return true;
}

}  // namespace

bool bdsUsesBitRows(int32_t n, int32_t maxDimension, int64_t budget) {
  // The rows form a triangle of about span^2/2 bits, or span^2/16 bytes. A budget of 2^26 bytes
  // admits n + M up to 32768.
  const int64_t span = int64_t{n} + maxDimension;
  return span * span / 16 <= budget;
}

int32_t copyBitRange(uint32_t* destination, const uint32_t* source, int32_t firstBit, int32_t bitCount) {
  if (bitCount <= 0) {
    destination[0] = 0;
    return 1;
  }
  const int32_t words = (bitCount + 31) >> 5;
  const int32_t shift = firstBit & 31;
  const uint32_t* from = source + (firstBit >> 5);
  // The last source word is read only when it holds bits of the range.
  const int32_t lastSourceWord = (firstBit + bitCount - 1) >> 5;
  for (int32_t k = 0; k < words; ++k) {
    uint32_t w = from[k] >> shift;
    // An aligned range must skip this, because shifting a 32-bit word by 32 is undefined. For
    // firstBit 30 and bitCount 5, two bits come from the first word and three from the next.
    if (shift != 0 && (firstBit >> 5) + k + 1 <= lastSourceWord) w |= from[k + 1] << (32 - shift);
    destination[k] = w;
  }
  const int32_t used = bitCount & 31;
  if (used != 0) destination[words - 1] &= (uint32_t{1} << used) - 1;
  return words;
}

bool bdsCountPairs(std::span<const double> x, std::span<const int32_t> sortedIndex, int32_t maxDimension,
                   double epsilon, int64_t budget, BdsPairCounts& out, IAllocator* rowAllocator) {
  assert(maxDimension >= 2 && "BDS dimensions start at 2");
  assert(sortedIndex.size() == x.size() && "one index per observation");
  if (threadErrorPending()) return false;
  const int32_t n = static_cast<int32_t>(x.size());
  if (bdsUsesBitRows(n, maxDimension, budget)) {
    IAllocator& allocator = rowAllocator != nullptr ? *rowAllocator : defaultAllocator();
    // A failed attempt returns before the counts are touched, so the ring starts from the same
    // state.
    if (countWithBitRows(x, sortedIndex, maxDimension, epsilon, out, allocator)) return true;
    // The rows could not be had: the ring needs far less and gives the same counts.
    threadErrorClear();
  }
  return countWithRing(x, sortedIndex, maxDimension, epsilon, out);
}

}  // namespace tamrix
