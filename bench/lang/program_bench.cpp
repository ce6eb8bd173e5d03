// A program's FOR loop of a million scalar assignments through the
// interpreter, against the same million assignments handed straight to the
// evaluator from one parse tree; the ratio of the two times is the
// interpreter's overhead per line (the loop's NEXT and its test included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "data/scalar/scalar.h"
#include "lang/eval/node_value.h"
#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/parser_engine.h"
#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace {

using namespace tamrix;

// Must equal the loop bound written as a literal in the program text below; otherwise the two
// timings cover different amounts of work.
constexpr int32_t kAssignments = 1000000;

// The library's own time covers a whole iteration, parsing included, so the comparison rests on
// the counters.
void BM_ForLoopAgainstDirectEvaluation(benchmark::State& state) {
  workfile page;
  ActivePageScope scope(&page);
  Program program("BENCH", "scalar s = 0\nfor !i = 1 to 1000000\n  s = s + !i\nnext\n");

  double interpretedSeconds = 0;
  double directSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    program.run(vstring());
    const auto middle = std::chrono::steady_clock::now();
    {
      ProgramRunContext context(&program, true);
      MyScan scanner;
      ParserEngine parser;
      // No FOR statement runs in this context, so the loop variable is entered and marked defined
      // by hand, before the parse that names it.
      context.internName("!I", 0)->symbolFlags |= kSymbolDefined;
      vstring text("s = s + !i");
      scanner.resetState();
      scanner.setText(text);
      parser.restart();
      parser.parse(&scanner);
      std::unique_ptr<ParseNode> tree = context.takeParseResult();
      Scalar* counter = context.findVariable("!I")->scalarValue;
      // Taken after the parse and the variable lookup, so their cost falls in neither sum.
      const auto directStart = std::chrono::steady_clock::now();
      for (int32_t i = 1; i <= kAssignments; ++i) {
        // Takes the place of NEXT: the tree is built once and reads a new !i on each pass.
        counter->setValue(i);
        NodeValue v = tree->evaluate();
      }
      const auto end = std::chrono::steady_clock::now();
      directSeconds += std::chrono::duration<double>(end - directStart).count();
    }
    interpretedSeconds += std::chrono::duration<double>(middle - start).count();
    // One test after both halves; clearing the error keeps it from reaching a later benchmark on
    // this thread.
    if (threadErrorPending()) {
      state.SkipWithError("the program failed");
      threadErrorClear();
      return;
    }
  }
  state.counters["interpreted_ms"] = 1e3 * interpretedSeconds / static_cast<double>(state.iterations());
  state.counters["direct_ms"] = 1e3 * directSeconds / static_cast<double>(state.iterations());
  // Both sums span the same iterations, so no division is needed: 0.8 s over 0.2 s gives 4.
  state.counters["ratio"] = interpretedSeconds / directSeconds;
}
BENCHMARK(BM_ForLoopAgainstDirectEvaluation)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
