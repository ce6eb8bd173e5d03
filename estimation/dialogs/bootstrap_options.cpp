/*
 * Keeps the bootstrap settings as typed texts with a method index and converts them between an
 * option list and usable numbers. reset gives the defaults, readOptions lays the list's values
 * over them, validate rejects unusable texts, and the two count methods limit the numbers for a
 * run. The seed goes through the same steps in its own object.
 */
#include "estimation/dialogs/bootstrap_options.h"

#include <algorithm>

#include "estimation/equation/option_list_texts.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace ot = optiontexts;

void BootstrapOptions::reset() {
  method = kPair;
  replicationsText = "100";
  observationsText = "";
  outputName.clear();
  seed.reset();
}

// An option the list lacks, or an unknown method code, leaves the current value. The method is
// read first, because the observations text is taken only for pairs.
void BootstrapOptions::readOptions(const EquationOptions* options) {
  if (threadErrorPending() || options == nullptr) return;
  const int32_t m = ot::indexOfCode(ot::codeOf(*options, "btmethod"_option), kMethodCodes, kMethodCount);
  if (m >= 0) method = m;
  const std::string reps = ot::valueOf(*options, "btreps"_option);
  if (!reps.empty()) replicationsText = ot::nameCased(reps, 255);
  if (method == kPair) {
    const std::string obs = ot::valueOf(*options, "btobs"_option);
    if (!obs.empty()) observationsText = ot::nameCased(obs, 255);
  }
  const std::string out = ot::valueOf(*options, "btout"_option);
  if (!out.empty()) outputName = ot::nameCased(out, 23);
  seed.parse(options, "BT");
}

int32_t BootstrapOptions::replications() const {
  int32_t n = 0;
  if (!ot::integerOf(replicationsText, n)) n = 0;
  // "0" gives 1 and "250000" gives 100000; unreadable text counts as 0 and so also gives 1.
  return std::clamp(n, 1, kMaxReplications);
}

int32_t BootstrapOptions::observations(int32_t observations, int32_t minimum) const {
  if (method != kPair || observationsText.view().empty()) return observations;
  int32_t n = 0;
  if (!ot::integerOf(observationsText, n)) n = 0;
  // For 200 observations and a minimum of 5, "3" gives 5 and "500" gives 200. The upper limit wins
  // if the two conflict.
  return std::min(observations, std::max(minimum, n));
}

int32_t BootstrapOptions::validate(bool report) const {
  if (threadErrorPending()) return 0;
  // Numbers out of range are limited; a text that is no number at all would
  // otherwise run a single replication without a word.
  int32_t n = 0;
  if (!ot::integerOf(replicationsText, n))
    return ot::reportInvalid(report, 713, "", "for the number of bootstrap replications.", ot::kValidValuePrefix,
                             "for the number of bootstrap replications.");
  // Zero is refused here, while a replications text of zero passes and is limited to 1.
  if (method == kPair && !observationsText.view().empty() && (!ot::integerOf(observationsText, n) || n <= 0))
    return ot::reportInvalid(report, 713, "", "for the number of bootstrap observations.", ot::kValidValuePrefix,
                             "for the number of bootstrap observations.");
  return seed.validate(report);
}

int32_t BootstrapOptions::writeOptions(EquationOptions* options, int32_t entry) const {
  if (threadErrorPending() || options == nullptr) return entry;
  const auto upper = [](const std::string& text) { return ot::upperOutsideQuotes(text); };
  if (method != kPair) entry = ot::put(*options, entry, "BTMETHOD=" + upper(kMethodCodes[method]));
  // Compared as a number, so any text worth 100 is left out.
  if (replications() != 100)
    entry = ot::put(*options, entry, upper(optionSettingText("BTREPS", replicationsText.view())));
  entry = seed.writeOptions(options, "BT", entry);
  if (method == kPair && !observationsText.view().empty())
    entry = ot::put(*options, entry, upper(optionSettingText("BTOBS", observationsText.view())));
  if (!outputName.empty()) entry = ot::put(*options, entry, upper(optionSettingText("BTOUT", outputName)));
  return entry;
}

}  // namespace tamrix
