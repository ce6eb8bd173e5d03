// Formatting and reading one million numbers, against the standard library's
// shortest conversions as the floor of what is possible.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/baseline_timing.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"

namespace {

// Length of both sample vectors, and so the items one pass over either of them handles.
constexpr int kCount = 1000000;

// Built once, on the first call, and shared afterwards by reference. The seed is fixed, so each
// run of the program measures the same numbers.
const std::vector<double>& sampleValues() {
  static const std::vector<double> values = [] {
    std::vector<double> v;
    v.reserve(kCount);
    uint64_t state = 42;
    for (int i = 0; i < kCount; ++i) {
      // A linear congruential step; the unsigned product wraps modulo 2^64, which the generator
      // relies on.
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // The shift keeps the top 53 bits, as many as a double holds exactly, and the divisor is
      // 2^53, so unit lies in [0, 1). The next line maps it to [-1e6, 1e6): a unit of 0.75 gives
      // 0.25 * 2e6 = 500000.
      const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
      v.push_back((unit - 0.5) * 2e6);
    }
    return v;
  }();
  return values;
}

// The sample values as text of at most 12 significant digits, so reading one back gives a rounded
// neighbour of the value in sampleValues, not always the value itself.
const std::vector<std::string>& sampleTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    t.reserve(kCount);
    char buffer[40];
    for (double x : sampleValues()) {
      const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 12);
      // to_chars writes no terminating zero; r.ptr is the only mark of where the text ends.
      t.emplace_back(buffer, r.ptr);
    }
    return t;
  }();
  return texts;
}

void BM_FormatNumberBySpec(benchmark::State& state) {
  tamrix::NumberSpec spec;
  spec.conversion = 'g';
  spec.precision = 12;
  char buffer[32];
  for (auto _ : state) {
    for (double x : sampleValues()) {
      int32_t length = 0;
      tamrix::formatNumberBySpec(x, spec, buffer, 30, nullptr, &length);
      benchmark::DoNotOptimize(length);
    }
  }
  // Counts numbers rather than passes, so the reported rate is numbers per second.
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FormatNumberBySpec)->Unit(benchmark::kMillisecond);

void BM_StdToChars(benchmark::State& state) {
  char buffer[32];
  for (auto _ : state) {
    for (double x : sampleValues()) {
      // Same precision, general form and limit of 30 characters as in BM_FormatNumberBySpec;
      // change them together or the two times stop being comparable.
      const auto r = std::to_chars(buffer, buffer + 30, x, std::chars_format::general, 12);
      benchmark::DoNotOptimize(r.ptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdToChars)->Unit(benchmark::kMillisecond);

void BM_ScanNumberBySpec(benchmark::State& state) {
  tamrix::NumberSpec spec;
  spec.conversion = 'g';
  for (auto _ : state) {
    for (const std::string& text : sampleTexts()) {
      double value = 0;
      tamrix::scanNumberBySpec(spec, text.data(), static_cast<int32_t>(text.size()), nullptr, &value,
                               nullptr);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ScanNumberBySpec)->Unit(benchmark::kMillisecond);

void BM_StdFromChars(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& text : sampleTexts()) {
      double value = 0;
      // Takes the end of the text as a pointer and defaults to the general format, which accepts
      // both the fixed and the exponent forms that sampleTexts may hold.
      std::from_chars(text.data(), text.data() + text.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdFromChars)->Unit(benchmark::kMillisecond);

// Both readers over the same texts alternately; vs_from_chars is our time
// over the standard library's.
void BM_ScanAgainstFromChars(benchmark::State& state) {
  tamrix::NumberSpec spec;
  spec.conversion = 'g';
  (void)sampleTexts();  // made before the clock starts
  tamrix::bench::timeAgainstBaseline(
      state, "vs_from_chars", kCount,
      [&] {
        for (const std::string& text : sampleTexts()) {
          double value = 0;
          tamrix::scanNumberBySpec(spec, text.data(), static_cast<int32_t>(text.size()), nullptr, &value,
                                   nullptr);
          benchmark::DoNotOptimize(value);
        }
      },
      [&] {
        for (const std::string& text : sampleTexts()) {
          double value = 0;
          std::from_chars(text.data(), text.data() + text.size(), value);
          benchmark::DoNotOptimize(value);
        }
      });
}
// With manual time the library reports the seconds handed to the state, not its own clock around
// the loop.
BENCHMARK(BM_ScanAgainstFromChars)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);

}  // namespace
