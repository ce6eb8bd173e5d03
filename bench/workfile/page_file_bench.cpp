// Saving and loading a workfile of one page of 100 series of 100,000
// observations against copying the saved file's bytes with cp: what a save
// and a load wait for beyond the disk. A save syncs its file before it
// replaces the old one, so its baseline is cp followed by sync of the copy.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/baseline_timing.h"
#include "data/series/series.h"
#include "runtime/records/save_choices.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace {

using namespace tamrix;

constexpr int32_t kSeries = 100;
constexpr int32_t kObservations = 100000;

// An empty TMPDIR counts as unset: joined to an empty folder, the name alone would be a path
// relative to the working directory.
std::filesystem::path scratchPath(const char* name) {
  const char* folder = std::getenv("TMPDIR");
  return std::filesystem::path(folder != nullptr && *folder != '\0' ? folder : "/tmp") / name;
}

// An undated page of kSeries series with values that do not pack.
workbook* makeBook() {
  workbook* book = createPageFromSpec(nullptr, vstring(("u " + std::to_string(kObservations)).c_str()),
                                      vstring(), vstring(), false, 0, nullptr);
  if (book == nullptr) std::abort();
  // The series below are constructed by name alone, with no page given, so the new page is made
  // current first.
  ActivePageScope scope(book->currentPage());
  for (int32_t k = 0; k < kSeries; ++k) {
    series* s =
        series::constructNamed(vstring(("X" + std::to_string(k)).c_str()), false, true, serieskind::kNumeric);
    if (s == nullptr) std::abort();
    // The denominator starts at 3, so it is never zero: X0 begins 1/3, 1/4, 1/5 and X1 begins 1/4,
    // 1/5, 1/6.
    for (int32_t t = 0; t < kObservations; ++t) (void)s->setValueAt(t, 1.0 / (t + k + 3));
  }
  return book;
}

// The quotes keep a path with spaces in one piece for the shell. With && the sync runs only after
// a successful cp, and a failure of either gives a non-zero status, which aborts the benchmark.
void copyWithCp(const std::filesystem::path& from, const std::filesystem::path& to, bool sync) {
  std::string command = "cp '" + from.string() + "' '" + to.string() + "'";
  if (sync) command += " && sync '" + to.string() + "'";
  if (std::system(command.c_str()) != 0) std::abort();
}

void BM_SaveAgainstCp(benchmark::State& state) {
  workbook* book = makeBook();
  const std::filesystem::path saved = scratchPath("tamrix-bench-page.wf1");
  const std::filesystem::path copied = scratchPath("tamrix-bench-page-copy.wf1");
  const SaveChoicesScope choices(SaveChoices{recordtype::kSeriesDouble, false});
  // This untimed save gives cp a source file whichever side is timed first, and makes each timed
  // save replace an existing file.
  book->saveToFile(vstring(saved.c_str()));
  if (threadErrorPending()) std::abort();
  bench::timeAgainstBaseline(
      state, "save/cp+sync", int64_t{kSeries} * kObservations,
      [&] {
        book->saveToFile(vstring(saved.c_str()));
        if (threadErrorPending()) std::abort();
      },
      [&] { copyWithCp(saved, copied, true); });
  closeWorkbook(book);
  std::filesystem::remove(saved);
  std::filesystem::remove(copied);
}
BENCHMARK(BM_SaveAgainstCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadAgainstCp(benchmark::State& state) {
  workbook* book = makeBook();
  const std::filesystem::path saved = scratchPath("tamrix-bench-load.wf1");
  const std::filesystem::path copied = scratchPath("tamrix-bench-load-copy.wf1");
  {
    // The choices apply to this save only; the block ends them before anything is loaded.
    const SaveChoicesScope choices(SaveChoices{recordtype::kSeriesDouble, false});
    book->saveToFile(vstring(saved.c_str()));
  }
  closeWorkbook(book);
  if (threadErrorPending()) std::abort();
  bench::timeAgainstBaseline(
      state, "load/cp", int64_t{kSeries} * kObservations,
      [&] {
        // A new workbook takes each load, and it is destroyed on leaving the callback, so its
        // destruction is part of the callback's work.
        auto loaded = std::make_unique<workbook>();
        (void)loaded->loadFromFile(vstring(saved.c_str()), false, false);
        // The load's own result is dropped; a pending error or a page count other than one stops
        // the run.
        if (threadErrorPending() || loaded->pageCount() != 1) std::abort();
      },
      [&] { copyWithCp(saved, copied, false); });
  std::filesystem::remove(saved);
  std::filesystem::remove(copied);
}
BENCHMARK(BM_LoadAgainstCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
