#pragma once
// A choice among named entries that reads its own options from an option
// list and gives its own option text: the kernel and the quantile method
// that quantile regression embeds. The statistical graph layers own those
// records and sit above estimation, so they install a maker of each at
// start-up; estimation holds them through this interface.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tamrix {

class vstring;

class OptionChoiceRecord {
 public:
  virtual ~OptionChoiceRecord() = default;
  [[nodiscard]] virtual std::unique_ptr<OptionChoiceRecord> clone() const = 0;
  // The record's defaults.
  virtual void setDefaults() = 0;
  // Reads the record's options from a command option list (nothing while an
  // error is pending).
  virtual void readOptions(std::span<const vstring> options) = 0;
  // The option text, its parts joined by commas; empty when nothing is to
  // be written.
  [[nodiscard]] virtual std::string optionText() const = 0;
  [[nodiscard]] virtual int32_t choice() const = 0;
  // Indexes outside 0 to choiceCount() - 1 change nothing.
  virtual void setChoice(int32_t index) = 0;
  [[nodiscard]] virtual int32_t choiceCount() const = 0;
  // The display name of a choice; empty outside the range.
  [[nodiscard]] virtual const char* choiceName(int32_t index) const = 0;
};

using OptionChoiceMaker = std::unique_ptr<OptionChoiceRecord> (*)();

// The makers of the kernel and the quantile-method records.
struct QuantileChoiceMakers {
  OptionChoiceMaker kernel = nullptr;
  OptionChoiceMaker quantileMethod = nullptr;
};

// Installs the makers and answers the ones replaced.
QuantileChoiceMakers installQuantileChoiceMakers(QuantileChoiceMakers makers);
// A record from the installed maker in its defaults; null when none is
// installed.
[[nodiscard]] std::unique_ptr<OptionChoiceRecord> makeKernelChoice();
[[nodiscard]] std::unique_ptr<OptionChoiceRecord> makeQuantileMethodChoice();

}  // namespace tamrix
