// A value map built from the distinct texts of an alpha series.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "objects/dependency_spec.h"
#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

int32_t ValMap::fillFromAlphaSeries(const seriesAlpha& alpha, bool alphabetical, int32_t askLimit) {
  if (threadErrorPending()) return 0;
  // With -1 the limit test below can no longer succeed; a Yes sets the same value, so the question
  // comes at most once.
  if (commandProcessorState().programRunning) askLimit = -1;
  const int32_t n = alpha.cellCount();
  // The distinct non-empty texts in order of first appearance.
  std::vector<std::string_view> texts;
  // The keys are views, not copies, so the series' texts must stay in place until the labels are
  // assigned further down.
  std::unordered_map<std::string_view, int32_t> seen;
  // A starting size, not a limit: the table grows when more than 200 distinct texts turn up.
  seen.reserve(static_cast<size_t>(std::min(n, 200)));
  for (int32_t obs = 0; obs < n; ++obs) {
    const std::string_view text = alpha.textAt(obs);
    if (text.empty() || seen.contains(text)) continue;
    // Tested before the new text is added: with a limit of 50 the question comes at the 51st
    // distinct text. No entry exists yet, so a No leaves the map unchanged.
    if (askLimit >= 0 && static_cast<int64_t>(texts.size()) == askLimit) {
      const std::string question = "Series contains more than " + std::to_string(askLimit) +
                                   " unique values.\n Are you sure you wish to make a value map?";
      if (!ui::askYesNo(question)) return 0;
      askLimit = -1;
    }
    seen.emplace(text, static_cast<int32_t>(texts.size()));
    texts.push_back(text);
  }
  if (texts.empty()) {
    threadErrorSet(kAlphaHasNoData);
    return 0;
  }
  if (alphabetical) {
    std::stable_sort(texts.begin(), texts.end(), [](std::string_view a, std::string_view b) {
      return platform::compareUserText(a, b) < 0;
    });
  }
  // Three texts get the codes 1, 2, 3; two get 0 and 1; a single one gets 0.
  int32_t code = texts.size() > 2 ? 1 : 0;
  for (const std::string_view text : texts) {
    auto made = std::make_unique<ValLabel>();
    made->valueText.assignView(std::to_string(code));
    made->label.assignView(text);
    made->low = code;
    made->high = code;
    made->kind = valkind::kSingle;
    entries_.push_back(std::move(made));
    ++code;
  }
  // The order arrays must cover the new positions before dependents hear of the change and look
  // values up.
  rebuildIndexes();
  notifyDependents(kUpdateValuesChanged, true);
  touch();
  return threadErrorPending() ? 0 : 1;
}

}  // namespace tamrix
