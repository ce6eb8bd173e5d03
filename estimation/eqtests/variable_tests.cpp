// The omitted-variables (the named ones added) and redundant-variables (the
// named ones dropped) tests of an equation estimated without instruments:
// both equations are estimated by the equation's own method, options and
// sample, and compared by the nested-model statistics.

#include <algorithm>
#include <string>
#include <vector>

#include "estimation/eqtests/specification_tests.h"
#include "estimation/eqtests/test_regression.h"
#include "estimation/equation/equation.h"
#include "lang/command/command_processor.h"
#include "output/table/table.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The code that selects the omitted-variables test; with any other code variableTest runs the
// redundant-variables test.
constexpr int32_t kOmittedCode = 7;

void refuseName(const std::string& word) {
  threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring(("\"" + word + "\"").c_str()));
}

// The equation as it stands is the restricted side. The unrestricted side is its specification
// with the words appended, so "Y C X1" tested for "X2 X3" is estimated as "Y C X1 X2 X3".
viewObject* omittedVariablesTest(Equation& equation, const std::vector<std::string>& added) {
  // Checked before anything is estimated, so a bad name costs no estimation.
  if (!namesAreSeries(added)) return nullptr;
  Equation unrestricted;
  if (!estimateVariant(equation, equation.specification() + " " + joinedWords(added), unrestricted)) return nullptr;
  std::vector<std::string> upper;
  for (const std::string& w : added) upper.push_back(asciiUpperCopy(w));
  // The second argument is the unrestricted equation, the third the restricted one, and the last
  // the one shown under the closing heading. A variable's name is passed alone only when just one
  // is tested; otherwise that text is empty.
  return nestedTestTable(equation, unrestricted, equation, unrestricted, "Omitted Variables Test",
                     "Omitted variables: " + joinedWords(upper), added.size() == 1 ? upper.front() : std::string(),
                     "Unrestricted Test Equation:");
}

// Here the equation is the unrestricted side, and the restricted one is its word list less the
// dropped names. Each name removes one matching word, whatever its case: from "Y C X1 X2",
// dropping "x1" leaves "Y C X2".
viewObject* redundantVariablesTest(Equation& equation, const std::vector<std::string>& dropped) {
  std::vector<std::string> kept = testWords(equation.specification());
  std::vector<std::string> upper;
  for (const std::string& word : dropped) {
    const std::string name = asciiUpperCopy(word);
    // The dependent variable, the first word, is not a regressor.
    const auto at = std::find_if(kept.begin() + (kept.empty() ? 0 : 1), kept.end(),
                                 [&](const std::string& w) { return asciiUpperCopy(w) == name; });
    // A name given twice also ends here unless the specification holds it twice, since the first
    // match is already erased.
    if (at == kept.end()) {
      refuseName(name);
      return nullptr;
    }
    kept.erase(at);
    upper.push_back(name);
  }
  Equation restricted;
  if (!estimateVariant(equation, joinedWords(kept), restricted)) return nullptr;
  // The t-statistic of one dropped variable is its own in the equation.
  return nestedTestTable(equation, equation, restricted, restricted, "Redundant Variables Test",
                     "Redundant variables: " + joinedWords(upper), upper.size() == 1 ? upper.front() : std::string(),
                     "Restricted Test Equation:");
}

}  // namespace

// Checks the equation before it asks for variables, so one that cannot be tested is refused
// without a prompt.
viewObject* variableTest(const SpecificationTestCall& call) {
  Equation& equation = *call.equation;
  if (!isTestableEquation(equation, {method::kLeastSquares, method::kStepls, method::kArch, method::kCensored,
                                     method::kOrdered, method::kCount, method::kBinary, method::kGlm}))
    return nullptr;
  if (!residualsVary(equation)) return nullptr;
  const bool adding = call.code == kOmittedCode;
  std::string optionText;
  for (const vstring& option : call.options) optionText += std::string(option.view()) + " ";
  const std::string list = equation.promptTestVariables(
      call.arguments, adding ? "EQ_TEST_OMIT_VAR" : "EQ_TEST_REDUNDANT_VAR", false, optionText);
  // Comes before the test for an empty list, so that an error already raised is the one reported.
  if (threadErrorPending()) return nullptr;
  const std::vector<std::string> words = testWords(list);
  if (words.empty()) {
    Equation::refuseEmptyTestList();
    return nullptr;
  }
  return adding ? omittedVariablesTest(equation, words) : redundantVariablesTest(equation, words);
}

}  // namespace tamrix
