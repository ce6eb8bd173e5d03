#pragma once
// The lines of a likelihood object's text read as its specification:
//   @LOGL name             the series of log-likelihood contributions
//   name = expression      an assignment, evaluated for every observation
//   @PARAM c(1) 0.1 ...    start values
//   @DERIV c(1) name ...   analytic derivatives given as series
//   @TEMP name ...         series made for a run and deleted after it
//   @BYEQN / @BYOBS        evaluation order (by observation by default)
// A comment starts at an apostrophe outside double quotes. The reading is
// purely textual; what the names mean is found when the lines are compiled.

#include <cstdint>
#include <string>
#include <vector>

#include "estimation/optimizer/specification_error.h"

namespace tamrix {

struct LoglAssignment {
  std::string target;      // the series assigned, upper case
  std::string text;        // the whole line as written, comment removed
  std::string expression;  // the right side
};

struct LoglStartValue {
  std::string coefficient;  // upper case ("C(1)")
  double value = 0.0;
};

struct LoglDerivative {
  std::string coefficient;  // upper case
  std::string series;       // upper case
};

struct LoglSpecification {
  std::string loglSeries;
  std::vector<LoglAssignment> assignments;
  std::vector<LoglStartValue> startValues;
  std::vector<LoglDerivative> derivatives;
  std::vector<std::string> temporaries;
  bool byEquation = false;

  // The assignment that sets the series; -1 when none does.
  int32_t assignmentOf(const std::string& series) const;
};

// Reads the lines; false with error 1912 pending and a detail that says
// what is wrong: no @LOGL, an unknown @ word, a line that is no
// assignment, a start value that is not a number, a @DERIV or @TEMP
// naming a series that no line assigns, and, by observation, a line that
// reads the current value of a series a later line assigns (the test on
// names is textual: `readsSeriesNow` tells whether an expression reads a
// name at lag 0).
[[nodiscard]] bool parseLoglSpecification(const std::vector<std::string>& lines, LoglSpecification& out);

// Whether the expression reads the name outside a lag bracket: the name
// as a whole word, not followed by "(" (a lag or a function call) and not
// inside double quotes. Case is ignored.
[[nodiscard]] bool readsSeriesNow(const std::string& expression, const std::string& name);

// What the readers of specification lines share: error 1912 with the
// detail (invalidSpecification, specification_error.h); a name of letters,
// digits and underscores that starts with a letter or underscore, and its
// characters; a number that is the whole text.
[[nodiscard]] bool isSpecificationNameStart(char c);
[[nodiscard]] bool isSpecificationNameChar(char c);
[[nodiscard]] bool isPlainSpecificationName(const std::string& s);
[[nodiscard]] bool readSpecificationNumber(const std::string& text, double& value);

// The line without its comment, trimmed.
[[nodiscard]] std::string loglLineWithoutComment(const std::string& line);

}  // namespace tamrix
