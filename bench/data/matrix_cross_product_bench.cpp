// X'X of a million observations of 20 series over a sample, as a symmetric
// matrix object gets it from a group's columns, against the engine's cross
// product called directly on the same columns and the same observation list.
// The counter vs_engine is the object's time over the engine's: what the
// object adds (gathering the sample's observations, the result object) on
// top of the product itself. Two samples: the whole page, and one with every
// tenth observation left out.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/pool_start.h"
#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "matrix/products/cross_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/sample_range.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr int32_t kRows = 1'000'000;
constexpr int32_t kColumns = 20;

// A group's view of its members: column j is member j's observations.
class MemberColumns : public nvMatrix {
 public:
  explicit MemberColumns(const std::vector<series*>& members) : nvMatrix(0) {
    for (series* s : members) starts_.push_back(s->elements());
  }
  int32_t typeCode() const override { return typecode::kGroup; }
  bool isGroup() const override { return true; }
  int32_t columnCount() const override { return static_cast<int32_t>(starts_.size()); }
  int32_t rowCount() const override { return kRows; }
  double* const* columnPointers(int32_t /*rowOffset*/) override { return starts_.data(); }

 private:
  std::vector<double*> starts_;
};

struct Workfile {
  workfile page;
  std::unique_ptr<ActivePageScope> scope;
  std::vector<series*> members;
  Workfile() {
    scope = std::make_unique<ActivePageScope>(&page);
    page.setRange(vsample(kRows));
    for (int32_t j = 0; j < kColumns; ++j) {
      const std::string name = "X" + std::to_string(j);
      series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
      for (int32_t t = 0; t < kRows; ++t) s->elements()[t] = std::sin(0.001 * t * (j + 1)) + 0.1 * j;
      members.push_back(s);
    }
  }
};

Workfile& workfile() {
  static Workfile w;
  return w;
}

void BM_SymmetricObjectCrossProduct(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  bench::startPoolOnce();
  Workfile& w = workfile();
  const int32_t skipEvery = static_cast<int32_t>(state.range(0));
  std::vector<int32_t> included;
  for (int32_t t = 0; t < kRows; ++t) {
    if (skipEvery == 0 || t % skipEvery != 0) included.push_back(t);
  }
  IntVector positions = IntVector::overData(included.data(), static_cast<int32_t>(included.size()));
  sample smpl(&w.page, positions);
  MemberColumns group(w.members);
  TriangularMatrix target(kColumns);

  ColumnList list(static_cast<int32_t>(included.size()), kColumns);
  for (int32_t j = 0; j < kColumns; ++j) list.columns[j] = w.members[static_cast<size_t>(j)]->elements();
  const bool gaps = skipEvery != 0;
  SymmMatrix engine;
  engine.allocate(kColumns);

  double objectSeconds = 0.0;
  double engineSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    target.multiplyCrossProductThreaded(group, &smpl);
    const auto t1 = Clock::now();
    crossProductSymmColumns(engine, list, gaps ? &positions : nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0,
                            nullptr);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(target.elements());
    benchmark::DoNotOptimize(engine.data);
    const double object = std::chrono::duration<double>(t1 - t0).count();
    objectSeconds += object;
    engineSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(object);
  }
  state.counters["vs_engine"] = objectSeconds / engineSeconds;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(included.size()));
}
BENCHMARK(BM_SymmetricObjectCrossProduct)
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(3);

}  // namespace
}  // namespace tamrix
