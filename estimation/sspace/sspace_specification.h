#pragma once
// The lines of a state-space object's text read as its specification:
//   @SIGNAL y = expr [+ [VAR = expr, ENAME = e]]   a measurement equation,
//                                                  linear in current states
//   @STATE s = expr [+ [VAR = expr, ENAME = e]]    a transition equation in
//                                                  the states' one-period lags
//   @ENAME e                                       an error named for @EVAR
//                                                  (an equation adds it as a
//                                                  term, or names it in [ ])
//   @EVAR VAR(e) = expr, @EVAR COV(e1, e2) = expr  error (co)variances
//   @MPRIOR m0, @VPRIOR p0                         the initial state's mean
//                                                  (a vector) and covariance
//                                                  (a symmetric matrix)
//   @PARAM c(1) 0.1 ...                            start values
// A comment starts at an apostrophe outside double quotes. The reading is
// textual; names are looked up when the handler compiles the lines.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/logl/logl_specification.h"

namespace tamrix {

struct SspaceEquation {
  std::string line;      // as written, comment removed
  std::string left;      // the dependent expression, or the state's name (upper case)
  std::string right;     // without its bracketed term
  std::string variance;  // VAR = of the bracket; empty without one
  std::string error;     // ENAME = of the bracket, upper case; empty without one
};

struct SspaceErrorVariance {
  std::string first;   // upper case
  std::string second;  // equal to first for a variance
  std::string expression;
};

struct SspaceSpecification {
  std::vector<SspaceEquation> signals;
  std::vector<SspaceEquation> states;
  std::vector<std::string> errorNames;  // declared by @ENAME, upper case
  std::vector<SspaceErrorVariance> errorVariances;
  std::vector<LoglStartValue> startValues;
  std::string meanPrior;      // upper case; empty without @MPRIOR
  std::string variancePrior;  // upper case; empty without @VPRIOR

  std::vector<std::string> stateNames() const;
};

// Reads the lines; false with the error pending: 701 and 702 from the
// statement splitter, 1912 with the reason otherwise.
[[nodiscard]] bool parseSspaceSpecification(const std::vector<std::string>& lines, SspaceSpecification& out);

// A name read by an expression, as the substitution of states and errors
// sees it: where the word starts and ends (past its bracketed argument when
// it has one), and that argument without the brackets.
struct NameOccurrence {
  size_t begin = 0;
  size_t end = 0;
  std::string name;      // upper case
  bool hasArgument = false;
  std::string argument;  // trimmed
};

// The occurrences of the names in the expression: whole words outside
// double quotes, not preceded by "@", "." or "!" and not part of a longer
// word.
[[nodiscard]] std::vector<NameOccurrence> findNames(const std::string& expression,
                                                   const std::vector<std::string>& names);
// The expression with each occurrence replaced by the text given for it.
[[nodiscard]] std::string replaceOccurrences(const std::string& expression, const std::vector<NameOccurrence>& at,
                                             const std::vector<std::string>& replacements);

}  // namespace tamrix
