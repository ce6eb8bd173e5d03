// A two-key sort of ten million rows, a number with ties and NA values then a
// text, against std::stable_sort with the composed comparator on the same
// data. The counter vs_std is our time over the stable sort's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string_view>
#include <vector>

#include "bench/baseline_timing.h"
#include "platform/text/code_page.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"

namespace tamrix {
namespace {

constexpr int32_t kRows = 10'000'000;
constexpr int32_t kWidth = 8;

struct Table {
  std::vector<double> numbers;
  std::vector<char> texts;  // kWidth bytes per row
};

// Numbers: 100,000 distinct values (runs of about a hundred rows) and 1% NA.
// Texts: 2,000 words of mixed case, 1% empty.
const Table& benchTable() {
  static const Table table = [] {
    Table t;
    std::mt19937_64 rng(4040);
    std::uniform_int_distribution<int32_t> value(0, 99'999);
    std::uniform_int_distribution<int32_t> word(0, 1'999);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    t.numbers.resize(kRows);
    t.texts.assign(static_cast<size_t>(kRows) * kWidth, '\0');
    for (int32_t i = 0; i < kRows; ++i) {
      t.numbers[static_cast<size_t>(i)] = u(rng) < 0.01 ? NA : 0.5 * value(rng);
      if (u(rng) < 0.01) continue;
      const int32_t w = word(rng);
      char text[kWidth + 1];
      std::snprintf(text, sizeof text, "%c%c%05d", 'a' + w % 26, (w / 26) % 2 != 0 ? 'Q' : 'q', w);
      std::memcpy(&t.texts[static_cast<size_t>(i) * kWidth], text, kWidth);
    }
    return t;
  }();
  return table;
}

std::string_view textOf(const Table& t, int32_t row) {
  const char* s = &t.texts[static_cast<size_t>(row) * kWidth];
  return {s, strnlen(s, kWidth)};
}

void BM_TwoKeySortAgainstStableSort(benchmark::State& state) {
  const Table& t = benchTable();
  int32_t firstOurs = -1;
  int32_t firstStd = -1;
  bench::timeAgainstBaseline(
      state, "vs_std", kRows,
      [&] {
        MultiKeySort sort = MultiKeySort::fromCount(kRows, false);
        sort.addKeyArray(t.numbers.data(), false, kTiesAsSorted);
        sort.addTextKey(t.texts.data(), kWidth, false, kTiesAsSorted);
        firstOurs = sort.entryAt(kRows / 2);
        benchmark::DoNotOptimize(firstOurs);
      },
      [&] {
        std::vector<int32_t> order(static_cast<size_t>(kRows));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
          const double x = t.numbers[static_cast<size_t>(a)];
          const double y = t.numbers[static_cast<size_t>(b)];
          const bool naX = std::isnan(x);
          const bool naY = std::isnan(y);
          if (naX != naY) return naX;
          if (!naX && x != y) return x < y;
          const std::string_view p = textOf(t, a);
          const std::string_view q = textOf(t, b);
          if (p.empty() != q.empty()) return p.empty();
          return platform::compareUserText(p, q) < 0;
        });
        firstStd = order[kRows / 2];
        benchmark::DoNotOptimize(firstStd);
      });
}
BENCHMARK(BM_TwoKeySortAgainstStableSort)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace
}  // namespace tamrix
