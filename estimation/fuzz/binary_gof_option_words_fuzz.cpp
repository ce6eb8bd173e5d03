// Option words of the goodness-of-fit view of binary equations, as users
// type them: read into the cell settings. Oracle: the settings keep the
// record's lengths, a series grouping always has its flag, the numbers read
// back as positive counts, and a copy validates as the original does.

#include <cstdlib>
#include <string>
#include <vector>

#include "estimation/discrete/binary_gof_options.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const int32_t count = static_cast<int32_t>(in.below(20)) + 1;
  std::vector<tamrix::vstring> words;
  for (int32_t i = 0; i < count; ++i) words.emplace_back(in.text().c_str());
  tamrix::BinaryGofOptions options;
  bool dialog = true;
  if (!options.parseOptions(words, &dialog)) {
    tamrix::threadErrorClear();
    return 0;
  }
  if (options.seriesText.size() >= static_cast<size_t>(tamrix::kGofSeriesTextLength) ||
      options.groupsText.view().size() >= static_cast<size_t>(tamrix::kGofNumberTextLength) ||
      options.maxCellsText.view().size() >= static_cast<size_t>(tamrix::kGofNumberTextLength))
    std::abort();
  if (options.byRisk == 0 && (options.bySeries != 1 || dialog)) std::abort();
  if (options.groups() < 1 || options.maxCells() < 1) std::abort();
  tamrix::BinaryGofOptions copy;
  copy.assign(options);
  const bool valid = options.validate();
  if (copy.validate() != valid) std::abort();
  tamrix::threadErrorClear();
  return 0;
}
