#pragma once
// An equation's option slots for the estimation tests: filled from a list of
// words, and the words written into the first slots.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/equation/method_codes.h"

namespace tamrix::testing {

inline EquationOptions optionsOf(const std::vector<std::string>& words) {
  EquationOptions options;
  for (size_t i = 0; i < words.size(); ++i) options[i] = words[i];
  return options;
}

inline std::vector<std::string> written(const EquationOptions& options, int32_t next) {
  return {options.begin(), options.begin() + next};
}

}  // namespace tamrix::testing
