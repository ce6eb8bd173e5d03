// The panel cointegration option words as a user types them: any list of
// words leaves a record whose flag groups each have exactly one member set
// and whose numeric readings return without an error left behind.
//
// Input: option words separated by new lines (at most 20 are read).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/panelcoint/panel_coint_dialog.h"
#include "analysis/panelcoint/panel_coint_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  threadErrorClear();
  std::vector<vstring> words;
  std::string word;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      words.emplace_back(word.c_str());
      word.clear();
    } else if (data[i] != 0) {
      word += static_cast<char>(data[i]);
    }
  }
  PanelCointOptions o;
  (void)o.parse("", words);
  threadErrorClear();
  check(o.detNone + o.detIntercept + o.detTrend == 1);
  check(o.autoLag + o.userLag == 1);
  int32_t cases = 0;
  for (const int32_t c : o.johansenCase) cases += c;
  check(cases == 1);
  check(o.bwNeweyWest + o.bwUser + o.bwNeweyWestFixed == 1);
  check(o.testType != kPanelCointKao || o.deterministicCode() == 1);
  (void)o.maxLag();
  (void)o.userLagValue();
  (void)o.lagPValue();
  (void)o.userBandwidth();
  check(!threadErrorPending());
  pcointApplyRules(o);
  (void)pcointLayout(o, true);
  return 0;
}
