// The permutations the index sorts give, ties and missing values included,
// against those recorded in data/recorded_index_sorts.csv. Equal keys keep
// no guaranteed order, yet sorts, ranks and group-bys must not change the
// order they give from one version to the next: saved results and reports
// depend on it. The inputs are made here from a fixed generator; each
// permutation is kept as a 64-bit FNV-1a digest with the missing count.
//
// Running the binary with TAMRIX_RECORD_SORTS=1 rewrites the file from the
// current code (only ever before a change to the sorts).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

const std::string kFile = std::string(TAMRIX_TEST_DATA_DIR) + "/recorded_index_sorts.csv";

uint64_t splitMix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double unit(uint64_t& s) { return static_cast<double>(splitMix(s) >> 11) * 0x1p-53; }

// The inputs: distinct values; a tenth as many values as entries; the same
// with 1% NA; a few values (signed zeros among them) with 5% NA and NaN.
std::vector<double> input(const std::string& kind, int32_t n, uint64_t seed) {
  std::vector<double> v(static_cast<size_t>(n));
  for (double& x : v) {
    if (kind == "distinct") {
      x = unit(seed) - 0.5;
    } else if (kind == "ties") {
      x = 0.25 * std::floor(unit(seed) * std::max(n / 10, 1));
    } else if (kind == "ties_na") {
      x = unit(seed) < 0.01 ? NA : 0.25 * std::floor(unit(seed) * std::max(n / 10, 1));
    } else {
      static const double few[] = {-0.0, 0.0, 1.0, -1.0, 2.5};
      const double u = unit(seed);
      x = u < 0.04 ? NA : u < 0.05 ? std::nan("") : few[splitMix(seed) % 5];
    }
  }
  return v;
}

uint64_t digest(const std::vector<int32_t>& idx, int32_t extra) {
  uint64_t h = 0xCBF29CE484222325ull;
  const auto mix = [&h](uint32_t word) {
    for (int b = 0; b < 4; ++b) {
      h ^= (word >> (8 * b)) & 0xFFu;
      h *= 0x100000001B3ull;
    }
  };
  for (const int32_t i : idx) mix(static_cast<uint32_t>(i));
  mix(static_cast<uint32_t>(extra));
  return h;
}

// A shuffled start, so that the sorts see more than the identity.
std::vector<int32_t> start(int32_t n, uint64_t seed) {
  std::vector<int32_t> idx(static_cast<size_t>(n));
  std::iota(idx.begin(), idx.end(), 0);
  for (int32_t i = n - 1; i > 0; --i) {
    std::swap(idx[static_cast<size_t>(i)], idx[splitMix(seed) % static_cast<uint64_t>(i + 1)]);
  }
  return idx;
}

// Every case's digest, keyed "operation kind n flags".
std::map<std::string, std::string> currentDigests() {
  std::map<std::string, std::string> out;
  uint64_t seed = 85;
  for (const char* kind : {"distinct", "ties", "ties_na", "few"}) {
    for (const int32_t n : {17, 200, 5000, 100000}) {
      const std::vector<double> v = input(kind, n, ++seed);
      const auto put = [&](const char* op, int32_t flags, const std::vector<int32_t>& idx, int32_t extra) {
        std::ostringstream key;
        key << op << ' ' << kind << ' ' << n << ' ' << flags;
        std::ostringstream value;
        value << std::hex << digest(idx, extra);
        out[key.str()] = value.str();
      };
      for (const int32_t flags : {0, kSortDescending, kSortMissingFirst}) {
        std::vector<int32_t> idx = start(n, seed * 7);
        const int32_t m = sortIndicesSkippingNA(n, idx.data(), v.data(), flags);
        put("skipping_na", flags, idx, m);
      }
      for (const int32_t flags : {0, 1}) {
        // NaN inside the sort: no fixed place, but the same one every time.
        std::vector<int32_t> idx = start(n, seed * 11);
        sortIndicesByDoubles(n, idx.data(), v.data(), 1, flags);
        put("by_doubles", flags, idx, 0);
        // Every other value as a key of half the length.
        std::vector<int32_t> half = start(n / 2, seed * 13);
        sortIndicesByDoubles(n / 2, half.data(), v.data(), 2, flags);
        put("strided", flags, half, 0);
      }
      {
        std::vector<int32_t> idx = start(n, seed * 17);
        std::vector<uint8_t> bounds(static_cast<size_t>(n));
        IntVector list = IntVector::overData(idx.data(), n);
        ByteVector groups = ByteVector::overData(bounds.data(), n);
        ObjectDblVector key;
        key.data = const_cast<double*>(v.data());
        key.length = n;
        int32_t missing = 0;
        const int32_t count = refineIndexRunsByKey(list, groups, key, 0, &missing);
        put("refine", 0, idx, count * 31 + missing);
      }
      {
        std::vector<int32_t> idx = start(n, seed * 19);
        selectSmallestIndices(n, idx.data(), v.data(), n / 3);
        put("select", 0, idx, 0);
      }
    }
  }
  return out;
}

TEST(RecordedIndexSorts, GiveTheRecordedPermutations) {
  const std::map<std::string, std::string> now = currentDigests();
  if (std::getenv("TAMRIX_RECORD_SORTS") != nullptr) {
    std::ofstream file(kFile);
    file << "# operation kind n flags, digest (made by recorded_sorts_test.cpp)\n";
    for (const auto& [key, value] : now) file << key << ',' << value << '\n';
    GTEST_SKIP() << "recorded " << now.size() << " digests";
  }
  std::ifstream file(kFile);
  ASSERT_TRUE(file) << kFile;
  std::map<std::string, std::string> recorded;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.find(',');
    recorded[line.substr(0, comma)] = line.substr(comma + 1);
  }
  ASSERT_EQ(recorded.size(), now.size());
  for (const auto& [key, value] : now) EXPECT_EQ(value, recorded[key]) << key;
}

}  // namespace
}  // namespace tamrix
