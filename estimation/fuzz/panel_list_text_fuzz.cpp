// Specification and instrument lists of panel equations as users type them,
// rewritten for the effects options, and the lag windows of @DYN bounds.
// Oracles: a differenced list keeps no constant word; an instrument list
// rewritten in levels keeps no @DYN term; a window that is read has its low
// end at or below its high end.

#include <cstdlib>
#include <string>

#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/panel/panel_spec_words.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  tamrix::PanelEqTran tran;
  tran.crossSectionEffects = static_cast<int32_t>(in.below(5));
  tran.periodEffects = static_cast<int32_t>(in.below(3));
  tran.levelPer = in.flag() ? 1 : 0;
  const std::string list = in.text();
  const std::string instruments = in.text();
  const std::string first = in.text();
  const std::string second = in.text();

  const bool differenced = tran.crossSectionEffects == 3 || tran.crossSectionEffects == 4;
  const std::string rewritten = tamrix::normalizePanelList(list, tran);
  tamrix::threadErrorClear();
  if (differenced) {
    for (const std::string& w : tamrix::panelwords::split(rewritten))
      if (tamrix::panelwords::upper(w) == "C") std::abort();
  }
  tamrix::threadErrorClear();
  const std::string inst = tamrix::normalizePanelInstruments(instruments, rewritten, tran);
  if (!differenced) {
    for (const std::string& w : tamrix::panelwords::split(inst))
      if (tamrix::panelwords::isWrapped(tamrix::panelwords::upper(w), "@DYN")) std::abort();
  }
  tamrix::threadErrorClear();
  int32_t low = 0;
  int32_t high = 0;
  if (tamrix::dynamicWindow(first, second, low, high) && low > high) std::abort();
  tamrix::threadErrorClear();
  return 0;
}
