/*
 * Holds the installed pair of makers in one function-local static and builds records through it. A
 * null maker, or one that answers null, comes out as a null record, so callers have to test the
 * pointer.
 */
#include "estimation/dialogs/option_choice_record.h"

#include <utility>

namespace tamrix {
namespace {

// Installed once at start-up, before any thread reads it.
QuantileChoiceMakers& installedMakers() {
  static QuantileChoiceMakers makers;
  return makers;
}

std::unique_ptr<OptionChoiceRecord> made(OptionChoiceMaker maker) {
  if (maker == nullptr) return nullptr;
  std::unique_ptr<OptionChoiceRecord> record = maker();
  // Each new record starts from its defaults, whatever state its maker left it in.
  if (record != nullptr) record->setDefaults();
  return record;
}

}  // namespace

QuantileChoiceMakers installQuantileChoiceMakers(QuantileChoiceMakers makers) {
  return std::exchange(installedMakers(), makers);
}

std::unique_ptr<OptionChoiceRecord> makeKernelChoice() { return made(installedMakers().kernel); }

std::unique_ptr<OptionChoiceRecord> makeQuantileMethodChoice() { return made(installedMakers().quantileMethod); }

}  // namespace tamrix
