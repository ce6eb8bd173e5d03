#pragma once
// The texts that show an equation with its estimates in place of its
// coefficients.

#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// One coefficient element as a text names it ("C(2)") and its value.
struct CoefficientReference {
  std::string name;
  double value = 0.0;
};

// Every occurrence of each reference's name in the text replaced, in the
// order given, except inside a longer name (after an upper-case letter, a
// digit, "_" or "$"): by the value in 12 significant digits, or with
// asReferences by "@COEF(n)", n its position from 1. Values are followed by
// the sign pairs simplified ("--" "+", "- -" "+ ", "+-" "-", "+ -" "- ").
std::string buildSubstitutedSpecText(std::string_view text,
                                     const std::vector<CoefficientReference>& references, bool asReferences);

}  // namespace tamrix
