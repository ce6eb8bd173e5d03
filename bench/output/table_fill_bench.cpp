// Filling a table cell by cell as an estimator fills its output (10,000 rows
// of 20 numbers, each through the table's writer with its display word and
// format), against writing the same numbers into a plain vector: the cost of
// the flyweight cells over bare storage.

#include <benchmark/benchmark.h>

#include <vector>

#include "output/table/dense_table.h"

namespace {

constexpr int32_t kRows = 10000;
constexpr int32_t kColumns = 20;

void tableFilledCellByCell(benchmark::State& state) {
  for (auto _ : state) {
    tamrix::DenseTable table;
    table.constructSized(kColumns, kRows, 100, false);
    for (int32_t r = 0; r < kRows; ++r) {
      for (int32_t c = 0; c < kColumns; ++c) table.putNumber(c, r, r * 0.5 + c);
    }
    benchmark::DoNotOptimize(table.slotAt(kColumns - 1, kRows - 1));
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(tableFilledCellByCell)->Unit(benchmark::kMillisecond);

void plainVectorFilled(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> values(static_cast<size_t>(kRows) * kColumns);
    for (int32_t r = 0; r < kRows; ++r) {
      for (int32_t c = 0; c < kColumns; ++c) values[static_cast<size_t>(r) * kColumns + c] = r * 0.5 + c;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(plainVectorFilled)->Unit(benchmark::kMillisecond);

}  // namespace
