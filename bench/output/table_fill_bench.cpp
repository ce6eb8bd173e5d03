// Filling a table cell by cell as an estimator fills its output (10,000 rows
// of 20 numbers, each through the table's writer with its display word and
// format), against writing the same numbers into a plain vector: the cost of
// the flyweight cells over bare storage. And a table of no size written a
// row past its end at a time, as a program fills one in a loop, against the
// same table made at its size first (the ratio near 1 when growing costs in
// proportion to the cells).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/baseline_timing.h"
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

// 20,000 rows of a number and a text.
void fillRows(tamrix::DenseTable& table, int32_t rows) {
  const tamrix::vstring text("row");
  for (int32_t r = 0; r < rows; ++r) {
    table.putNumber(0, r, r);
    table.putText(1, r, text);
  }
  if (table.rows() != rows) std::abort();
}

void tableGrownRowByRow(benchmark::State& state) {
  constexpr int32_t kGrownRows = 20000;
  tamrix::bench::timeAgainstBaseline(
      state, "over_sized", kGrownRows,
      [] {
        tamrix::DenseTable table;
        table.constructSized(2, 1, 100, true);
        fillRows(table, kGrownRows);
      },
      [] {
        tamrix::DenseTable table;
        table.constructSized(2, kGrownRows, 100, true);
        fillRows(table, kGrownRows);
      });
}
BENCHMARK(tableGrownRowByRow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
