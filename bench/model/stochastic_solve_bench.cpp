// A stochastic solve of Klein's model I: its two-stage least squares
// coefficients and three identities, solved dynamically over 1921-1941
// with 1000 repetitions of normal innovations drawn through the residual
// covariance, the means, standard deviations and exact bounds kept. The
// data and coefficients are read from the program suite's Klein reference.
// A deterministic solve of the same model is timed beside it, so that the
// counter per_repetition_over_deterministic tells what one repetition
// costs against one full deterministic solve (its set-up included).
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "model/model.h"
#include "objects/sample_range.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace {

using namespace tamrix;

// Annual observations 1920 to 1941. The solve covers 21 of them, since the first year only
// supplies lagged values.
constexpr int32_t kYears = 22;
constexpr int32_t kRepetitions = 1000;

// The series (v_NAME.fill lines) and the scalars (scalar NAME = value) of
// the reference program.
struct KleinReference {
  // Keyed by upper-case name, while the scalar names below keep the case they have in the file.
  std::map<std::string, std::vector<double>> series;
  std::map<std::string, double> scalars;
};

// Scans the file line by line and ignores whatever matches neither form. A file that cannot be
// opened gives empty maps, which the caller's count of series turns into a skipped benchmark.
KleinReference readReference() {
  KleinReference out;
  std::ifstream in(std::string(TAMRIX_BENCH_DIR) + "/../estimation/tests/programs/_klein_reference.prg");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("v_", 0) == 0 && line.find(".fill ") != std::string::npos) {
      // For "v_cn.fill 1,2" the dot is at position 4, so two characters from position 2 give "cn",
      // stored as "CN". A second fill line for the same name appends to its values.
      std::string name = line.substr(2, line.find(".fill") - 2);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::stringstream values(line.substr(line.find(".fill ") + 6));
      std::string item;
      while (std::getline(values, item, ',')) out.series[name].push_back(std::strtod(item.c_str(), nullptr));
    } else if (line.rfind("scalar ", 0) == 0 && line.find(" = ") != std::string::npos) {
      const size_t equals = line.find(" = ");
      // The name starts after the 7 characters of "scalar ", and the number after the 3 of " = ".
      out.scalars[line.substr(7, equals - 7)] = std::strtod(line.c_str() + equals + 3, nullptr);
    }
  }
  return out;
}

// Returns false when a series cannot be made, has other than 22 values, or an error is pending on
// the thread at the end.
bool setUpKlein(Model& model, const KleinReference& reference) {
  for (const auto& [name, values] : reference.series) {
    series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    if (s == nullptr || values.size() != static_cast<size_t>(kYears)) return false;
    for (int32_t t = 0; t < kYears; ++t) s->elements()[t] = values[static_cast<size_t>(t)];
  }
  series* time = series::constructNamed(vstring("TIME"), true, true, serieskind::kNumeric);
  if (time == nullptr) return false;
  // The trend runs from -11 in 1920 through 0 in 1931 to 10 in 1941.
  for (int32_t t = 0; t < kYears; ++t) time->elements()[t] = t - 11;
  // Coefficient j as text for an equation, with six decimals; a missing scalar becomes the text
  // NA.
  const auto b = [&](int32_t j) {
    const auto it = reference.scalars.find("ref_tsls_b" + std::to_string(j));
    return it == reference.scalars.end() ? std::string("NA") : std::to_string(it->second);
  };
  // The system is simultaneous: cn needs p, p needs x, and x needs cn again, so the solve has to
  // iterate within each year.
  for (const std::string& line : {
           "cn = " + b(1) + " + " + b(2) + "*p + " + b(3) + "*p(-1) + " + b(4) + "*(wp+wg)",
           "i = " + b(5) + " + " + b(6) + "*p + " + b(7) + "*p(-1) + " + b(8) + "*k(-1)",
           "wp = " + b(9) + " + " + b(10) + "*x + " + b(11) + "*x(-1) + " + b(12) + "*time",
           std::string("@identity x = cn + i + g"), std::string("@identity p = x - t - wp"),
           std::string("@identity k = k(-1) + i")}) {
    model.appendSpecificationLine(vstring(line.c_str()));
  }
  // Observation 1 is left out because p(-1), x(-1) and k(-1) have no value before it.
  model.solveSpec.sampleText = vstring("2 22");
  model.solveSpec.maxIterations = 1000;
  model.solveSpec.convergence = 1e-10;
  return !threadErrorPending();
}

void BM_KleinStochasticSolve(benchmark::State& state) {
  // The page is declared before the scope that makes it active, so it outlives that scope. Its
  // range is set before the series are made, as setUpKlein writes 22 elements into each.
  workfile page;
  ActivePageScope scope(&page);
  page.setRange(vsample(kYears));
  registerModelObject();
  const KleinReference reference = readReference();
  Model model;
  // Nine is the number of data series the equations use: CN, I, WP, X, P, K, WG, G and T. TIME is
  // built in setUpKlein.
  if (reference.series.size() != 9 || !setUpKlein(model, reference)) {
    state.SkipWithError("the Klein reference could not be read");
    return;
  }
  double stochasticSeconds = 0;
  double deterministicSeconds = 0;
  for (auto _ : state) {
    // Reseeding gives each iteration the same starting state for its draws.
    currentRandomGenerator().seed(1);
    // Set again in each iteration, because the deterministic solve below switches it off.
    model.solveSpec.stochastic = 1;
    model.solveSpec.repetitions = kRepetitions;
    model.solveSpec.trackFlags[1] = 1;
    model.solveSpec.trackFlags[2] = 1;
    model.solveSpec.exactQuantiles = 1;
    const auto start = std::chrono::steady_clock::now();
    model.solve(vstring());
    const auto middle = std::chrono::steady_clock::now();
    model.solveSpec.stochastic = 0;
    model.solve(vstring());
    const auto end = std::chrono::steady_clock::now();
    // One check covers both solves. The error is cleared before leaving so that it does not stay
    // pending on the thread.
    if (threadErrorPending()) {
      state.SkipWithError("the solve failed");
      threadErrorClear();
      return;
    }
    stochasticSeconds += std::chrono::duration<double>(middle - start).count();
    deterministicSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["stochastic_ms"] = 1e3 * stochasticSeconds / n;
  state.counters["deterministic_ms"] = 1e3 * deterministicSeconds / n;
  // Both sums cover the same iterations, so their number cancels. With 2000 ms stochastic and 10
  // ms deterministic, 2000 / 1000 / 10 gives 0.2.
  state.counters["per_repetition_over_deterministic"] = stochasticSeconds / kRepetitions / deterministicSeconds;
}
// The benchmark's own reported time spans both solves; only the counters separate them.
BENCHMARK(BM_KleinStochasticSolve)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
