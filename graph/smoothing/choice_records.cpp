#include "graph/smoothing/choice_records.h"

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The index of the first of the first n words equal to the value; -1 when none.
int32_t indexIn(const std::string& value, const char* const* words, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (value == words[i]) return i;
  }
  return -1;
}

}  // namespace

void LegendChoice::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  std::string v = spectext::lowerValue("leg", list);
  if (v.empty()) v = spectext::lowerValue("lgnd", list);
  if (v.empty()) return;
  // Only the first four are compared: "short multiple" is a dialog choice.
  int32_t i = indexIn(v, kKeywords, 4);
  if (i >= 0) choice = i;
  if (choice == 0) {
    i = indexIn(v, kAbbreviations, 4);
    if (i >= 0) choice = i;
  }
}

std::string LegendChoice::optionText() const {
  if (choice <= 0 || choice >= kCount) return {};
  return std::string("lgnd=") + kKeywords[choice];
}

}  // namespace tamrix
