#pragma once
// The words of the name and identifier lists that the page operations
// (copy, stack, unstack) take: the runs between blanks and tabs, upper-cased.
// Quotes and parentheses do not hold words together.

#include <string>
#include <vector>

#include "runtime/text/text_helpers.h"

namespace tamrix {

inline std::vector<std::string> upperCaseWords(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) out.push_back(asciiUpperCopy(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return out;
}

}  // namespace tamrix
