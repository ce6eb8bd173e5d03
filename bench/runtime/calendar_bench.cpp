// Converting ten million observation positions to dates and back, as
// frequency conversion and match merges do per observation.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"

namespace {

constexpr int32_t kPositions = 10000000;

// Positions cycle through `span` values from `first`, inside the valid dates.
void runRoundTrips(benchmark::State& state, const tamrix::FrequencyCalendar& calendar, int32_t first,
                   int32_t span) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kPositions; ++i) {
      // The remainder runs from 0 to span - 1, so positions stay within first to first + span - 1;
      // a span below kPositions is walked repeatedly.
      const int32_t position = first + i % span;
      const tamrix::DatePair date = calendar.indexToDate(position, false);
      // Summing in 64 bits leaves room for ten million indices, and handing the sum to
      // DoNotOptimize below keeps the conversions from being dropped as unused.
      sum += calendar.dateToIndex(date, false);
    }
    benchmark::DoNotOptimize(sum);
  }
  // One item is a full round trip, so two conversions.
  state.SetItemsProcessed(state.iterations() * kPositions);
}

void BM_DailyPositions(benchmark::State& state) {
  runRoundTrips(state, tamrix::FrequencyCalendar(tamrix::dateunit::kDay, 1, 0), -700000, 2900000);
}
BENCHMARK(BM_DailyPositions)->Unit(benchmark::kMillisecond);

void BM_MonthlyPositions(benchmark::State& state) {
  // Covers -20000 to 69999, about 111 times over.
  runRoundTrips(state, tamrix::FrequencyCalendar(tamrix::dateunit::kMonth, 1, 0), -20000, 90000);
}
BENCHMARK(BM_MonthlyPositions)->Unit(benchmark::kMillisecond);

void BM_BusinessDayPositions(benchmark::State& state) {
  runRoundTrips(state, tamrix::FrequencyCalendar(tamrix::dateunit::kBusinessDay, 1, 0), -500000, 2000000);
}
BENCHMARK(BM_BusinessDayPositions)->Unit(benchmark::kMillisecond);

void BM_FoldedQuarterHourPositions(benchmark::State& state) {
  tamrix::WeekdayTimeWindow window;
  // Milliseconds of the day: 34,200,000 is 9:30 and 57,600,000 is 16:00.
  window.set(1, 5, 9 * 3600000 + 1800000, 16 * 3600000);
  tamrix::FrequencyCalendar calendar;
  // The window goes in by address; declared before the calendar, it outlives it.
  calendar.configureAt(tamrix::dateunit::kMinute, 15, &window, tamrix::kDefaultAnchor, 2, false);
  // Here span equals kPositions, so no position repeats: -5,000,000 to 4,999,999.
  runRoundTrips(state, calendar, -kPositions / 2, kPositions);
}
BENCHMARK(BM_FoldedQuarterHourPositions)->Unit(benchmark::kMillisecond);

}  // namespace
