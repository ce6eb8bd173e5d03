#pragma once
// The analysis tests' option lists, as a command hands its words over.

#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix::testing {

inline std::vector<vstring> wordsOf(const std::vector<const char*>& words) {
  std::vector<vstring> out;
  for (const char* w : words) out.emplace_back(w);
  return out;
}

}  // namespace tamrix::testing
