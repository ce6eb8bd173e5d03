#pragma once
// The text of an index or specification with the coefficients C(1) ...
// C(k) replaced by the estimates as numbers, for the forecasts that must
// use the estimates whatever the coefficient vector holds now.

#include <string>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

inline std::string textWithEstimates(std::string text, const std::vector<double>& b) {
  // From the last, so that C(1) does not take the front of C(10).
  for (size_t j = b.size(); j-- > 0;) {
    const std::string name = "C(" + std::to_string(j + 1) + ")";
    vstring number;
    number.assignNumberDigits(b[j], -17);
    const std::string value = "(" + std::string(number.view()) + ")";
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  }
  return text;
}

}  // namespace tamrix
