/*
 * Wraps the kernel settings and the quantile method settings as OptionChoiceRecord objects, so
 * that code knowing only that interface can copy, read, write and list them. Each wrapper holds
 * one settings object by value and forwards to it. installQuantileChoiceRecords registers
 * functions that make these wrappers, together with the kernel weight function.
 */
#include "graph/statlayers/quantile_choice_records.h"

#include "estimation/dialogs/option_choice_record.h"
#include "estimation/quantile/kernel_hook.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/kernel_weights.h"
#include "graph/smoothing/quantile_method_choice.h"

namespace tamrix {
namespace {

class KernelChoice final : public OptionChoiceRecord {
 public:
  // Copies the wrapper with its settings, so changes to the clone do not reach this record.
  std::unique_ptr<OptionChoiceRecord> clone() const override { return std::make_unique<KernelChoice>(*this); }
  // Assigning a fresh object resets the texts and flags as well as the kernel index; readOptions,
  // by contrast, changes what is already there.
  void setDefaults() override { spec_ = KernelSpec(); }
  void readOptions(std::span<const vstring> options) override { spec_.readOptions(options); }
  std::string optionText() const override { return spec_.optionText(); }
  int32_t choice() const override { return spec_.kernel; }
  void setChoice(int32_t index) override {
    // An index out of range is ignored and the earlier choice stays, which keeps spec_.kernel
    // usable as an index into the name tables.
    if (index >= 0 && index < KernelSpec::kKernelCount) spec_.kernel = index;
  }
  int32_t choiceCount() const override { return KernelSpec::kKernelCount; }
  const char* choiceName(int32_t index) const override { return KernelSpec::kernelName(index, false); }

 private:
  KernelSpec spec_;
};

class QuantileMethod final : public OptionChoiceRecord {
 public:
  std::unique_ptr<OptionChoiceRecord> clone() const override { return std::make_unique<QuantileMethod>(*this); }
  void setDefaults() override { choice_ = QuantileMethodChoice(); }
  void readOptions(std::span<const vstring> options) override { choice_.readOptions(options); }
  std::string optionText() const override { return choice_.optionText(); }
  int32_t choice() const override { return choice_.choice; }
  void setChoice(int32_t index) override {
    // The same rule as for the kernel: an invalid index changes nothing.
    if (index >= 0 && index < QuantileMethodChoice::kMethodCount) choice_.choice = index;
  }
  int32_t choiceCount() const override { return QuantileMethodChoice::kMethodCount; }
  const char* choiceName(int32_t index) const override { return QuantileMethodChoice::methodName(index); }

 private:
  QuantileMethodChoice choice_;
};

}  // namespace

void installQuantileChoiceRecords() {
  (void)installQuantileChoiceMakers(
      {.kernel = [] { return std::unique_ptr<OptionChoiceRecord>(std::make_unique<KernelChoice>()); },
       .quantileMethod = [] { return std::unique_ptr<OptionChoiceRecord>(std::make_unique<QuantileMethod>()); }});
  (void)installQuantileKernelWeights(kernelWeights);
}

}  // namespace tamrix
