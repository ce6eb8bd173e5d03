// Sample texts as a page reads them: any bytes after a byte that picks one
// of five pages (annual with series and named samples, quarterly, five-day
// daily, undated, a dated panel) and one that picks the warning mode. Each
// text is set with and without restore, live, and given back in every form.
// The oracles are the sample's invariants after every step; the sanitizers
// watch memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/series/series.h"
#include "objects/page.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix::fuzzing {
namespace {

constexpr const char* kPageSpecs[] = {"a 1950 2000", "q 1990 1995", "d5 2001 2001", "u 100", "a 1990 2000 2"};
constexpr int32_t kPageCount = 5;

Page* pageOf(int32_t kind) {
  static Page* pages[kPageCount] = {};
  if (pages[kind] != nullptr) return pages[kind];
  workbook* book =
      createPageFromSpec(nullptr, vstring(kPageSpecs[kind]), vstring(""), vstring(), false, 0, nullptr);
  threadErrorClear();
  if (book == nullptr) return nullptr;
  pages[kind] = currentPage();
  if (kind == 0) {
    series* x = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    if (x != nullptr) {
      for (int32_t i = 0; i < 51; ++i) x->elements()[i] = (i % 7) - 2;
    }
    auto* named = new sample(pages[kind], -1, nullptr);
    if (named->assignName(vstring("S1"), true, true))
      named->setFromText(vstring("1960 1990 IF X>0"), 0, false);
    auto* loop = new sample(pages[kind], -1, nullptr);
    if (loop->assignName(vstring("S2"), true, true)) loop->setText(vstring("S2 IF X<1"));
    threadErrorClear();
  }
  return pages[kind];
}

// The invariants every setting keeps, pending error or not.
void checkInvariants(const sample& s) {
  if (s.obsCount() < 0) std::abort();
  int32_t included = 0, gaps = 0;
  bool previous = true;
  for (int32_t obs = s.first(); obs <= s.last(); ++obs) {
    if (obs < 0 || obs >= s.obsCount()) std::abort();
    const bool set = s.flagBytes()[obs] != 0;
    if (set && !previous) ++gaps;
    if (set) ++included;
    previous = set;
  }
  if (included != s.includedCount() || gaps != s.gapCount()) std::abort();
  for (int32_t obs = 0; obs < s.obsCount(); ++obs) {
    if (s.flagBytes()[obs] != 0 && (obs < s.first() || obs > s.last())) std::abort();
  }
}

void exercise(sample& s) {
  checkInvariants(s);
  (void)s.text(true);
  (void)s.describeForOutput(false, vstring(), true);
  (void)s.describeForOutput(true, vstring(), false);
  (void)s.convertDateOrderText(s.text());
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const int32_t kind = input.byte() % fuzzing::kPageCount;
  // Silent, or bounds outside the page as error 59 (the warning boxes of
  // mode 1 are only shown).
  const int32_t warnMode = (input.byte() & 1) != 0 ? 2 : 0;
  std::string text(input.rest());
  if (text.size() > 4000) text.resize(4000);
  const vstring typed(text.c_str());
  Page* page = fuzzing::pageOf(kind);
  if (page == nullptr) return 0;
  ActivePageScope scope(page);

  sample s(page, -1, nullptr);
  s.setFromText(typed, warnMode, false);
  threadErrorClear();
  fuzzing::exercise(s);
  s.setFromText(typed, 0, true);
  threadErrorClear();
  fuzzing::exercise(s);
  s.setFromTextLive(typed, 0);
  threadErrorClear();
  fuzzing::exercise(s);
  vstring bound(typed);
  (void)s.parseBoundKeyword(bound, false);
  threadErrorClear();
  (void)s.boundToDateText(typed, true);
  (void)normaliseSampleText(typed);
  threadErrorClear();
  return 0;
}
