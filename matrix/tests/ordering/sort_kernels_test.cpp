// The blocked partition against the plain scans it stands in for: entry for
// entry the same array, pivot place and upward stop, so that sorts keep the
// order they gave before (equal keys and NaN included). Entries carry a tag
// beside their key, so a difference in where equal keys end shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/sort_kernels.h"
#include "runtime/thread_pool.h"

namespace tamrix::sortkernels {
namespace {

struct Tagged {
  double key;
  int32_t tag;
  bool operator==(const Tagged& o) const {
    // NaN keys compare by their bits here: the entry must be the same one.
    return tag == o.tag && (key == o.key || (std::isnan(key) && std::isnan(o.key)));
  }
};

auto lessByKey = [](const Tagged& a, const Tagged& b) { return a.key < b.key; };

std::vector<Tagged> pattern(const std::string& kind, int32_t n, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Tagged> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    double x = 0.0;
    if (kind == "distinct") {
      x = u(rng);
    } else if (kind == "few") {
      x = std::floor(u(rng) * 3.0);
    } else if (kind == "equal") {
      x = 1.0;
    } else if (kind == "ascending") {
      x = i;
    } else if (kind == "descending") {
      x = n - i;
    } else if (kind == "organ") {
      x = i < n / 2 ? i : n - i;
    } else {  // half NaN, the rest ties
      x = u(rng) < 0.5 ? std::nan("") : std::floor(u(rng) * 10.0);
    }
    v[static_cast<size_t>(i)] = Tagged{x, i};
  }
  return v;
}

const char* const kKinds[] = {"distinct", "few", "equal", "ascending", "descending", "organ", "nan"};
// Around the blocked minimum, around two blocks of unexamined middle, and
// long enough for many rounds of blocks.
const int32_t kPartitionSizes[] = {kBlockedPartitionMinimum,
                                   kBlockedPartitionMinimum + 1,
                                   2 * kPartitionBlock + 3,
                                   2 * kPartitionBlock + 4,
                                   3 * kPartitionBlock + 5,
                                   kBlockedPartitionMinimum + kPartitionBlock,
                                   1000,
                                   4099};

TEST(BlockedPartition, LeavesEveryEntryWhereThePlainScansDo) {
  std::mt19937_64 rng(85);
  for (const char* kind : kKinds) {
    for (const int32_t n : kPartitionSizes) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
      std::vector<Tagged> plain = pattern(kind, n, rng);
      orderMedianOfThree(plain.data(), 0, n - 1, lessByKey);
      std::vector<Tagged> blocked = plain;
      int32_t plainStop = 0;
      int32_t blockedStop = 0;
      const int32_t plainPivot = partitionAroundFirst(plain.data(), 0, n - 1, plainStop, lessByKey);
      const int32_t blockedPivot =
          partitionAroundFirstInBlocks(blocked.data(), 0, n - 1, blockedStop, lessByKey);
      EXPECT_EQ(blockedPivot, plainPivot);
      EXPECT_EQ(blockedStop, plainStop);
      EXPECT_TRUE(blocked == plain);
    }
  }
}

TEST(BlockedPartition, WholeSortsEndInThePlainSortsOrder) {
  std::mt19937_64 rng(86);
  for (const char* kind : kKinds) {
    for (const int32_t n : {0, 1, 2, 17, 255, 256, 257, 5000, 100000}) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
      std::vector<Tagged> plain = pattern(kind, n, rng);
      std::vector<Tagged> blocked = plain;
      quicksort(plain.data(), n, lessByKey);
      quicksortInBlocks(blocked.data(), n, lessByKey);
      EXPECT_TRUE(blocked == plain);
      if (std::string(kind) != "nan") {
        for (int32_t i = 1; i < n; ++i) ASSERT_LE(blocked[i - 1].key, blocked[i].key) << i;
      }
    }
  }
}

// The index sort of doubles goes through (key, index) pairs, held in mapped
// scratch memory once they fill megabytes; its permutation must be the one
// the plain sort through the indexes gives, on ties and NaN, strided too.
TEST(BlockedPartition, IndexSortsThroughPairsGiveTheIndirectSortsPermutation) {
  std::mt19937_64 rng(87);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (const int32_t n : {300, 5000, 400000}) {
    std::vector<double> values(static_cast<size_t>(2 * n));
    for (double& x : values) x = u(rng) < 0.02 ? std::nan("") : std::floor(u(rng) * n / 10);
    for (const int32_t stride : {1, 2}) {
      SCOPED_TRACE(std::to_string(n) + " stride " + std::to_string(stride));
      std::vector<int32_t> start(static_cast<size_t>(n));
      std::iota(start.begin(), start.end(), 0);
      std::shuffle(start.begin(), start.end(), rng);
      std::vector<int32_t> expected = start;
      quicksort(expected.data(), n,
                [&](int32_t i, int32_t j) { return values[i * stride] < values[j * stride]; });
      std::vector<int32_t> got = start;
      sortIndicesByDoubles(n, got.data(), values.data(), stride, 0);
      EXPECT_TRUE(got == expected);
    }
  }
}

// The stable index sort of doubles (a radix sort of the keys' bits from 128
// entries, of wider digits from 4096, on the pool's threads from 2^18)
// against std::stable_sort with the same comparison, on keys of every sign
// and size, ties, both zeros, infinities, subnormals and keys that share
// their upper bits (whose passes are skipped), ascending and descending
// (ascending reversed), in lengths on either side of each bound.
TEST(StableIndexSort, GivesTheStableSortsPermutation) {
  std::unique_ptr<ThreadPool> before = installThreadPool(std::make_unique<ThreadPool>(4, false));
  std::mt19937_64 rng(2027);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  struct Kind {
    const char* name;
    double (*make)(std::mt19937_64&, std::uniform_real_distribution<double>&);
  };
  const Kind kinds[] = {
      {"ties", [](std::mt19937_64& r, std::uniform_real_distribution<double>& d) { return std::floor(d(r) * 50); }},
      {"signs and sizes",
       [](std::mt19937_64& r, std::uniform_real_distribution<double>& d) {
         return (d(r) - 0.5) * std::pow(10.0, std::floor(d(r) * 40 - 20));
       }},
      {"zeros, infinities, subnormals",
       [](std::mt19937_64& r, std::uniform_real_distribution<double>& d) {
         const double pick = d(r);
         if (pick < 0.2) return 0.0;
         if (pick < 0.4) return -0.0;
         if (pick < 0.5) return pick < 0.45 ? HUGE_VAL : -HUGE_VAL;
         if (pick < 0.7) return (pick < 0.6 ? 1.0 : -1.0) * 4.9e-324 * std::floor(d(r) * 8);
         return std::floor(d(r) * 5) - 2.0;
       }},
      {"shared upper bits",
       [](std::mt19937_64& r, std::uniform_real_distribution<double>& d) { return 1000.0 + std::floor(d(r) * 1e6) / 1e6; }},
  };
  for (const Kind& kind : kinds) {
    for (const int32_t n : {0, 1, 2, 100, 127, 128, 1000, 4095, 4096, 70000, 300000}) {
      for (const int32_t flags : {0, 1}) {
        SCOPED_TRACE(std::string(kind.name) + " n " + std::to_string(n) + " flags " + std::to_string(flags));
        std::vector<double> values(static_cast<size_t>(n));
        for (double& x : values) x = kind.make(rng, u);
        std::vector<int32_t> start(static_cast<size_t>(n));
        std::iota(start.begin(), start.end(), 0);
        std::shuffle(start.begin(), start.end(), rng);
        std::vector<int32_t> expected = start;
        std::stable_sort(expected.begin(), expected.end(), [&](int32_t i, int32_t j) { return values[i] < values[j]; });
        if (flags == 1) std::reverse(expected.begin(), expected.end());
        std::vector<int32_t> got = start;
        sortIndicesByDoublesStably(n, got.data(), values.data(), flags);
        EXPECT_TRUE(got == expected);
      }
    }
  }
  (void)installThreadPool(std::move(before));
}

}  // namespace
}  // namespace tamrix::sortkernels
