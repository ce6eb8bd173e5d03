// Statistical layer options over any input. The first byte chooses what is
// fed: option text for one specification record (read, validated in both
// modes, written back and summarised, then read again from what it wrote,
// which must write the same text), or the fixed part of one stored option
// record, read back through the object factory. The sanitizers watch memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "graph/model/layer_lists.h"
#include "graph/smoothing/histogram_spec.h"
#include "graph/smoothing/interval_specs.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/local_reg_spec.h"
#include "graph/smoothing/regression_line_spec.h"
#include "graph/smoothing/theory_dist_spec.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/object.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace {

using namespace tamrix;

// Whether every quote and "(" is closed, as a command line has them before
// any option text reaches a specification: a value with a lone "(" or quote
// would take the options after it along when the text is split again.
bool balanced(const std::string& text) {
  int32_t depth = 0;
  bool quoted = false;
  for (const char c : std::string_view(text.c_str())) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
  }
  return depth == 0 && !quoted;
}

// Text written, read again and written once more stays the same text.
template <typename Spec, typename Make>
void checkSpec(const std::string& text, Make make) {
  if (!balanced(text)) return;
  const auto slots = spectext::splitOptions(text);
  const Spec spec = make(slots.data());
  if (threadErrorPending()) {
    threadErrorClear();
    return;
  }
  (void)spec.validate(1);
  threadErrorClear();
  (void)spec.validate(0);
  if (threadErrorPending()) std::abort();  // a dialog keeps no error
  SummaryLines lines;
  spec.summarize(lines);
  const std::string written = spec.optionText();
  if (written.size() > 20 * (kEllipseSizeChars + 16)) std::abort();
  const auto again = spectext::splitOptions(written);
  const Spec reread = make(again.data());
  if (threadErrorPending()) {
    threadErrorClear();
    return;
  }
  if (reread.optionText() != written) std::abort();
  threadErrorClear();
}

// The same for the specification records without an option text.
template <typename Spec>
void checkReadAndValidate(const std::string& text) {
  const auto slots = spectext::splitOptions(text);
  const Spec spec(slots.data());
  threadErrorClear();
  (void)spec.validate(1);
  threadErrorClear();
  (void)spec.validate(0);
  if (threadErrorPending()) std::abort();
}

void checkRecordsOfLists(const std::string& text, uint8_t kind) {
  DistribLayerList distribution;
  (void)distribution.addLayerOfKind(kind % 11, text, (kind & 0x10) != 0);
  threadErrorClear();
  ScatplotLayerList scatter;
  (void)scatter.addLayerOfKind(kind % 6, text, false);
  threadErrorClear();
  QuantileLayerList quantiles;
  (void)quantiles.addLayerOfKind(kind % 4, text, false);
  threadErrorClear();
  for (StatGraphLayerList* list :
       {static_cast<StatGraphLayerList*>(&distribution), static_cast<StatGraphLayerList*>(&scatter),
        static_cast<StatGraphLayerList*>(&quantiles)}) {
    int32_t failed = -1;
    (void)list->validateAll(0, &failed);
    threadErrorClear();
    for (int32_t i = 0; i < list->count(); ++i) {
      const auto copy = list->at(i)->clone();
      (void)copy->isDefault();
    }
  }
}

void feedOptionText(uint8_t selector, const std::string& text) {
  switch (selector % 12) {
    case 0:
      checkSpec<HistogramSpec>(text,
                               [selector](OptionList l) { return HistogramSpec((selector >> 4) & 3, l); });
      break;
    case 1: checkSpec<KernelSpec>(text, [](OptionList l) { return KernelSpec(l); }); break;
    case 2: checkSpec<KernelDensitySpec>(text, [](OptionList l) { return KernelDensitySpec(l); }); break;
    case 3: checkSpec<KernelRegSpec>(text, [](OptionList l) { return KernelRegSpec(l); }); break;
    case 4: checkSpec<LocalRegSpec>(text, [](OptionList l) { return LocalRegSpec(l); }); break;
    case 5:
      checkSpec<ConfidenceIntervalSpec>(text, [](OptionList l) { return ConfidenceIntervalSpec(l); });
      break;
    case 6: checkReadAndValidate<EllipseSpec>(text); break;
    case 7: checkReadAndValidate<RegressionLineSpec>(text); break;
    case 8: checkSpec<TheoryDistTransfer>(text, [](OptionList l) { return TheoryDistTransfer(l); }); break;
    case 9:
      checkSpec<QuantileTheoryTransfer>(text, [](OptionList l) { return QuantileTheoryTransfer(l); });
      break;
    case 10:
      checkSpec<QuantileEmpiricalTransfer>(text, [](OptionList l) { return QuantileEmpiricalTransfer(l); });
      break;
    default: checkRecordsOfLists(text, selector >> 4); break;
  }
}

constexpr int16_t kRecordTypes[] = {88, 89, 90, 91, 93, 94, 95, 96, 98, 99, 112, 87};

void feedRecord(uint8_t selector, std::string_view bytes) {
  workIOFile file;
  if (!file.create(fuzzing::scratchFolder() / "layer_record.bin")) std::abort();
  const int16_t type = kRecordTypes[selector % std::size(kRecordTypes)];
  ObjRef ref;
  (void)file.writeRecord(ref, type, bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, 0);
  if (threadErrorPending() || ref.type == 0) {
    threadErrorClear();
    return;
  }
  std::unique_ptr<object> built(buildRecordObject(file, ref, nullptr));
  const bool failed = threadErrorPending();
  threadErrorClear();
  auto* record = dynamic_cast<StatGraphLayerOptions*>(built.get());
  if (record == nullptr) {
    if (!failed) std::abort();  // a record read without error is an option record
    return;
  }
  (void)record->isDefault();
  (void)record->validate(0);
  threadErrorClear();
  ObjRef again;
  record->write(file, again);
  if (!threadErrorPending() && again.fixedSize() != record->recordBytes()) std::abort();
  threadErrorClear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const uint8_t mode = input.byte();
  const uint8_t selector = input.byte();
  if ((mode & 1) == 0)
    feedOptionText(selector, std::string(input.rest()));
  else
    feedRecord(selector, input.rest());
  threadErrorClear();
  return 0;
}
