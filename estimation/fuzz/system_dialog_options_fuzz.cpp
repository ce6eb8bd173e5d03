// A System's stored variance text and option words as the estimation
// dialog reads them, then written back for the ARCH method. Oracle: the
// term grid's columns have one length, every lag up to each order has a row
// and the rows are sorted, the presample choice is one of its list; a text
// written with terms reads back to itself.

#include <cstdlib>
#include <string>
#include <vector>

#include "estimation/system/sys_arch_terms.h"
#include "estimation/system/sys_estimation_dialog.h"
#include "estimation/system/system.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"

namespace {

void checkGrid(const tamrix::SysArchTerms& g) {
  const size_t n = g.kinds.size();
  if (g.typeCodes.size() != n || g.rankFlags.size() != n || g.lags.size() != n) std::abort();
  for (size_t i = 1; i < n; ++i)
    if (100 * g.kinds[i - 1] + g.lags[i - 1] > 100 * g.kinds[i] + g.lags[i]) std::abort();
  for (const int32_t kind : {1, 2, 3}) {
    for (int32_t lag = 1; lag <= g.orderOf(kind); ++lag) {
      bool found = false;
      for (size_t i = 0; i < n; ++i) found = found || (g.kinds[i] == kind && g.lags[i] == lag);
      if (!found) std::abort();
    }
  }
}

// The text the dialog writes back for a stored text; empty on error.
std::string rewritten(tamrix::System& s, const std::string& text) {
  s.archSpecText = text;
  tamrix::SysEstimationDialogData r;
  s.optionsToDialog(&r);
  if (tamrix::threadErrorPending()) return {};
  checkGrid(r.archTerms);
  // The presample list holds ten choices.
  if (r.presampleChoice < 0 || r.presampleChoice > 9) std::abort();
  s.dialogToOptions(&r);
  return tamrix::threadErrorPending() ? std::string() : s.archSpecText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const uint32_t count = in.below(tamrix::kCommandOptionSlots);
  tamrix::System s;
  s.method = tamrix::sysmethod::kARCH;
  for (uint32_t i = 0; i < count; ++i) s.options[i] = in.text();
  const std::string text(in.rest());
  const std::string once = rewritten(s, text);
  tamrix::threadErrorClear();
  // A grid without active terms writes the model word alone, which reads
  // as the model's default terms, as the estimation reads it too.
  if (!once.empty() && once.find_first_not_of(' ', once.find(' ')) != std::string::npos &&
      once.find(' ') != std::string::npos) {
    const std::string twice = rewritten(s, once);
    if (!tamrix::threadErrorPending() && twice != once) std::abort();
  }
  tamrix::threadErrorClear();
  return 0;
}
