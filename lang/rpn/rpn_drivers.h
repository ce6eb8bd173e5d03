#pragma once
// The loops that run a compiled expression over data (the assignment and its
// threaded form, residuals, solving at one observation are members of
// RPNequation, see rpn_equation.h), and the helpers that evaluate a short
// text to one number.

#include <cstdint>

#include "lang/rpn/rpn_equation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_pool.h"
#include "stats/optimization/scalar_root.h"

namespace tamrix {

class nobject;
class sample;

// Raised around the compile of a typed assignment; changed only on the
// command thread.
int32_t& assignmentCompileDepth();

// A series assignment split over the pool: each part evaluates its own
// contiguous range of observations into its own range of the target, with
// the random generator of its part number.
class ThreadedRPNsolve : public SampleDivideRPNThreadedTask {
 public:
  // Parts of at least 200 observations, at most `parts` of them. A null
  // target writes into the expression's own target storage.
  ThreadedRPNsolve(RPNequation* expression, tamrix::sample* smpl, nobject* target, int32_t first,
                   int32_t last, int32_t parts);
  bool runPart(int32_t part, uintptr_t key) override;

  int32_t first = 0;
  int32_t last = -1;
  nobject* target = nullptr;

 private:
  RPNequation* equation_ = nullptr;
  tamrix::sample* included_ = nullptr;
};

// The function whose root solveAtObservation looks for: series-list member 0
// at the observation minus the expression's value there.
class RPNSearcher : public SharedPointFunction {
 public:
  explicit RPNSearcher(RPNequation* expression) : expression_(expression) {}
  double evaluate(int32_t t) override;

 private:
  RPNequation* expression_;
};

// The value of the text as an expression at the first observation of the
// active page's current sample (0 without a page): NA for an empty text or a
// pending error, NA with the compile error pending when it does not compile
// or names something that does not exist.
// refersToData, when given, tells whether the formula reads any series,
// sample or group.
double evaluateTextNumber(const vstring& text, int32_t* refersToData = nullptr);
// The same for a number a user types into a cell, false with the error
// pending.
bool evaluateTypedNumber(const vstring& text, double& value);
// The integer of the text: a signed run of digits is read directly (beyond
// 32 bits error 65); any other text is evaluated, floored, and must lie in
// the 32-bit range (else error 65). 0 for an empty text, a pending error or
// NA.
int32_t evaluateTextInteger(const vstring& text, int32_t* refersToData = nullptr);
// Makes evaluateNumber (number_evaluation.h) compile its texts.
void installExpressionNumberEvaluator();

// 1 when the text compiles; else 0, clearing the error unless keepError.
int32_t checkExpressionSyntax(const vstring& text, bool keepError);
// 1 when the pending error is one of the compiler's.
int32_t isCompileClassError();

}  // namespace tamrix
