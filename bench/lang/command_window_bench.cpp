// RENAME, COPY and DELETE of a pattern as typed at the command window (not
// in a program) over 10^4 and 5 x 10^4 series (RENAME to names next to the
// old ones, and to names before as many others), COPY onto the names of
// its first copies with its first question answered "all" and DELETE's
// first question answered "Yes to all", by scripted answers: the time by object at the
// larger size over the smaller, near 1 for a cost that grows with the
// count, near 5 for one that grows with its square. Each step checks what
// it leaves and the questions asked; a wrong result fails the benchmark.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/peer_timing.h"
#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "lang/command/copy_command.h"
#include "objects/object_list.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace {

using namespace tamrix;

constexpr const char* kRows[] = {"rename", "rename_across", "copy", "copy_over", "delete"};
constexpr size_t kRowCount = std::size(kRows);

int32_t countNamed(const workfile& page, std::string_view prefix) {
  int32_t n = 0;
  for (int32_t i = 0; i < page.objects().count(); ++i)
    if (const object* o = page.objects().at(i);
        o != nullptr && std::string_view(o->name()).starts_with(prefix))
      ++n;
  return n;
}

// The seconds of each row, or empty with `failure` set.
std::vector<double> runAtTheCommandWindow(int32_t n, std::string& failure) {
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend* answers = scripted.get();
  std::unique_ptr<ui::UiBackend> previousUi = ui::installUiBackend(std::move(scripted));
  workfile* previousPage = activePage();
  workbook* book =
      createPageFromSpec(nullptr, vstring("u 10"), vstring("MANY"), vstring(), false, 0, nullptr);
  std::vector<double> seconds;
  if (book == nullptr) {
    failure = "the page was not made";
  } else {
    workfile* page = book->currentPage();
    {
      ActivePageScope scope(page);
      for (int32_t i = n; i >= 1; --i) {
        series* s = series::constructNamed(vstring(("X" + std::to_string(i)).c_str()), true, true,
                                           serieskind::kNumeric);
        if (s != nullptr) s->elements()[0] = i;
        s = series::constructNamed(vstring(("Y" + std::to_string(i)).c_str()), true, true,
                                   serieskind::kNumeric);
        if (s != nullptr) s->elements()[0] = -i;
      }
    }
    CommandProcessor& p = theCommandProcessor();
    p.setInProgram(false);
    const auto typed = [&](const char* line) {
      vstring text(line);
      const auto start = std::chrono::steady_clock::now();
      p.dispatch(text, nullptr, false);
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (threadErrorPending() && failure.empty()) failure = std::string(line) + " failed";
      threadErrorClear();
    };
    typed("rename x* w*");
    if (countNamed(*page, "W") != n || countNamed(*page, "X") != 0) failure = "RENAME left the wrong names";
    typed("rename y* b*");
    if (countNamed(*page, "B") != n || countNamed(*page, "Y") != 0)
      failure = "RENAME across left the wrong names";
    typed("copy w* a*");
    if (countNamed(*page, "A") != n) failure = "COPY made the wrong count";
    answers->expectMessage("DB_OverwriteMergeAll", kCopyOverwriteAll);
    typed("copy b* a*");
    if (countNamed(*page, "A") != n) failure = "COPY over the copies changed the count";
    if (answers->shownMessages().size() != 1) failure = "COPY over the copies asked more than once after all";
    if (const object* a = page->objects().findByName(("A" + std::to_string(n)).c_str(), 0, false);
        a == nullptr || static_cast<const series*>(a)->elements()[0] != -n)
      failure = "COPY over the copies left the old values";
    answers->expectMessage("MSG_QUESTION_YANC", ui::kAnswerYesToAll);
    typed("delete a* b* w*");
    if (countNamed(*page, "A") + countNamed(*page, "B") + countNamed(*page, "W") != 0)
      failure = "DELETE left objects";
    if (answers->shownMessages().size() != 2) failure = "DELETE asked more than once after Yes to all";
    closeWorkbook(book);
  }
  (void)setActivePage(previousPage);
  ui::installUiBackend(std::move(previousUi));
  threadErrorClear();
  if (!failure.empty()) seconds.clear();
  return seconds;
}

void BM_ManyObjectsAtTheCommandWindow(benchmark::State& state) {
  constexpr int32_t kSizes[] = {10000, 50000};
  std::vector<double> perObject[2][kRowCount];
  for (auto _ : state) {
    double total = 0;
    for (size_t size = 0; size < 2; ++size) {
      std::string failure;
      const std::vector<double> seconds = runAtTheCommandWindow(kSizes[size], failure);
      if (seconds.size() != kRowCount) {
        state.SkipWithError(failure.c_str());
        return;
      }
      for (size_t row = 0; row < kRowCount; ++row) {
        perObject[size][row].push_back(1e6 * seconds[row] / kSizes[size]);
        total += seconds[row];
      }
    }
    state.SetIterationTime(total);
  }
  bench::countPerObjectAtTwoSizes(state, kRows, perObject);
  double load = 0.0;
  (void)getloadavg(&load, 1);
  state.counters["load_at_end"] = load;
}
BENCHMARK(BM_ManyObjectsAtTheCommandWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
