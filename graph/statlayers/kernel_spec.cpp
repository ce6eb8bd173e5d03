/*
 * Turns a list of kernel smoothing options into fields and those fields back into one option
 * string. The constructor starts from the declared defaults and hands the list to readOptions,
 * which looks up the keyed options first and then scans for bare integers, so a bare number
 * replaces an ngrid= value. Texts go through fieldText, which cuts them to the limit, before they
 * are stored. optionText works from the stored fields alone; with the defaults it gives
 * k=e,ngrid=100.
 */
#include "graph/statlayers/kernel_spec.h"

#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::string fieldText(const vstring& value) {
  vstring v;
  v.assignView(value.view().substr(0, std::min(KernelSpec::kTextLimit, value.view().size())));
  v.applyNameCase(false);
  return std::string(v.view());
}

}  // namespace

KernelSpec::KernelSpec(std::span<const vstring> options) { readOptions(options); }

const char* KernelSpec::kernelName(int32_t index, bool shortName) {
  if (index < 0 || index >= kKernelCount) return "";
  return shortName ? kShortNames[index] : kLongNames[index];
}

void KernelSpec::readOptions(std::span<const vstring> options) {
  if (threadErrorPending() || options.empty()) return;
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const vstring* list = options.data();
  vstring key(optionValue("k", list, n));
  key.lowerCaseOutsideQuotes();
  // An empty or unknown key leaves the kernel as it was; r, for example, equals kKeys[2] and
  // selects index 2.
  for (int32_t i = 0; i < kKernelCount && !key.isEmpty(); ++i) {
    if (key.view() == kKeys[i]) {
      kernel = i;
      break;
    }
  }
  const vstring bandwidth(optionValue("b", list, n));
  if (!bandwidth.isEmpty()) {
    bandwidthText = fieldText(bandwidth);
    userBandwidth = 1;
  }
  // This flag and exact are set afresh by each read, while the texts and the user flags keep their
  // earlier values when their option is absent.
  bracketed = optionPresent("b", list, n) ? 1 : 0;
  const vstring grid(optionValue("ngrid", list, n));
  if (!grid.isEmpty()) gridText = fieldText(grid);
  exact = optionPresent("x", list, n) ? 1 : 0;
  const vstring ends(optionValue("ends", list, n));
  if (!ends.isEmpty()) {
    endpointText = fieldText(ends);
    userEndpoints = 1;
  }
  // A bare positive integer among the options is the number of grid points.
  for (int32_t i = 0; i < n; ++i) {
    vstring word(list[i]);
    word.lowerCaseOutsideQuotes();
    if (word.isEmpty() || word.view().find('=') != std::string_view::npos || word.view() == "b" ||
        word.view() == "x")
      continue;
    word.upperCaseOutsideQuotes();
    const int32_t count = evaluateInteger(word);
    if (threadErrorPending()) {
      // An error left by a word that does not evaluate must go, or the test above would also
      // reject the words after it.
      clearThreadErrorUnlessBreak();
    } else if (count > 0) {
      gridText = fieldText(list[i]);
    }
  }
}

std::string KernelSpec::optionText() const {
  std::string text = "k=";
  text += kKeys[kernel >= 0 && kernel < kKernelCount ? kernel : 0];
  text += ",ngrid=" + gridText;
  if (userBandwidth != 0) text += ",b=" + bandwidthText;
  if (bracketed != 0) text += ",b";
  if (exact != 0) text += ",x";
  if (userEndpoints != 0) text += ",ends=" + endpointText;
  return text;
}

}  // namespace tamrix
