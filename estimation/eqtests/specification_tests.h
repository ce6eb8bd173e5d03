#pragma once
// The residual and specification tests of equations that the equation's
// views and procedures reach through two view entries: the variable tests
// (omitted and redundant variables, codes 7 and 8) and the specification
// tests (RESET 9, the breakpoint tests 11 and 12, serial correlation 13,
// the heteroskedasticity tests 14 to 16, recursive least squares 17, the
// breakpoint searches 50 and 51, cointegration 67). The specification tests
// dispatch by code through one table that each test fills as it is built;
// a code without a test is error 400 naming its word.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tamrix {

class Equation;
class viewObject;
class vstring;

// What a test receives: the equation, the code, the option words and the
// argument text, and the count given to the command (a lag count, the
// RESET terms): -1 when none was given, as from the window's menu.
struct SpecificationTestCall {
  Equation* equation = nullptr;
  int32_t code = 0;
  std::span<const vstring> options;
  std::string arguments;
  int32_t count = -1;
};

// A test answers its view, or null with the error pending.
using SpecificationTest = viewObject* (*)(const SpecificationTestCall& call);

// The text prompt of the RESET test run from the window's menu: the number
// of fitted terms.
inline constexpr const char* kResetTemplate = "EQ_RESET";

// The count of a test run from the window's menu, which passes none: the
// text prompt of the template asks for it, starting from `initial`; a run
// without a user takes `unasked`. Nothing when the prompt is cancelled (a
// silent stop).
std::optional<int32_t> askedTestCount(const char* templateName, const char* initial, int32_t unasked);

// Installs the test of a code of the table (null removes it) and answers
// the one it replaces; a code the table does not hold is ignored.
SpecificationTest installSpecificationTest(int32_t code, SpecificationTest test);

// The tests built here, each refusing an equation without estimates (53)
// or of a method it does not cover (77).
// Breusch-Godfrey LM (code 13).
viewObject* serialCorrelationTest(const SpecificationTestCall& call);
// The heteroskedasticity tests: ARCH LM (14), White (15), and by TYPE= the
// Breusch-Pagan-Godfrey, Harvey, Glejser, ARCH or White test (16).
viewObject* heteroskedasticityTest(const SpecificationTestCall& call);
// Ramsey's RESET (code 9).
viewObject* resetTest(const SpecificationTestCall& call);
// The omitted- (7) and redundant-variables (8) tests of the methods without
// instruments.
viewObject* variableTest(const SpecificationTestCall& call);
// The Chow breakpoint test (11) of one or more dates, with "@" and the
// regressors that vary across the segments; the Chow forecast test (12, or
// 11 with option "F") from a date.
viewObject* chowTest(const SpecificationTestCall& call);
// The Quandt-Andrews test of a break at an unknown date (50): the
// varying regressors as the argument, TRIM= in per cent, LR= and WALD= to
// save the statistics by date.
viewObject* quandtAndrewsTest(const SpecificationTestCall& call);
// The p-values of the unknown-breakpoint statistics (form 0 Sup, 1 Exp,
// 2 Ave) in their chi-square scale, for p restrictions and a trimming: the
// model layer installs its evaluator at start-up; without one the
// Quandt-Andrews test shows no probabilities.
using UnknownBreakPValue = double (*)(int32_t form, double statistic, int32_t restrictions, double trimming);
void installUnknownBreakPValue(UnknownBreakPValue evaluator);
// The factor breakpoint test (51) of the methods without instruments: one
// segment per combination of the values of the factor series named, with
// "@" and the regressors that vary.
viewObject* factorBreakTest(const SpecificationTestCall& call);
// The residual cointegration tests of a least-squares or cointegrating
// regression (67): METHOD=EG (default) or PO on the equation's residuals
// with its deterministic terms (TREND= is refused, 713), LAG=, INFO=,
// MAXLAG=, BW= as for a group; for FMOLS and CCR also METHOD=HANSEN
// (Hansen's Lc instability test) and METHOD=PARK with ADDED=n (2 by
// default) further powers of the trend.
viewObject* equationCointegrationTest(const SpecificationTestCall& call);
// Installs both entries and the tests above into the table.
void registerSpecificationTestsEntry();

}  // namespace tamrix
