#pragma once
// A compiled expression as the floors below the command language hold one: a
// formula, sample condition or derivative compiled against the active page,
// bound to the page's data and evaluated one observation at a time, with the
// tables of what its code reads. The expression compiler implements it and
// installs the factory at start-up; code below the compiler makes its
// expressions through makeCompiledExpression and never names the compiler.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;

// The compile flags that code below the compiler passes, with the compiler's
// values.
namespace exprcompile {
// Locals of a program are not read: the expression outlives the program.
inline constexpr int32_t kNoLocals = 0x8;
// The left side of an assignment sets the target.
inline constexpr int32_t kResultSetsTarget = 0x10;
// A name that names no object is error 6 at once, where otherwise it stays
// an unresolved series of NA (a formula may name a series made later).
inline constexpr int32_t kNamesMustExist = 0x400;
}  // namespace exprcompile

// A series (numeric or alpha) that the code reads, with the lag it is read
// at. The object is null for a name that did not resolve.
struct RPNSeriesMember {
  nobject* object = nullptr;
  vstring name;
  int32_t lag = 0;
  bool alpha = false;
};

// A sample or group the code reads (SAMPLE, GROUPREF), with its lag.
struct RPNObjectRef {
  nobject* object = nullptr;
  vstring name;
  int32_t lag = 0;
};

class CompiledExpression {
 public:
  virtual ~CompiledExpression() = default;

  // Compiles the text against the active page with the exprcompile flags;
  // false with the first error pending. An empty text, or an error already
  // pending, does nothing (false).
  [[nodiscard]] virtual bool compileText(const vstring& text, int32_t flags) = 0;
  // The text as the compiler normalised it; empty before compiling.
  virtual std::string_view compiledText() const = 0;

  // Binds the tables to the current storage of the page's objects; the lag
  // range is scanned again when forced or not yet known.
  virtual void bindData(bool forceLagScan) = 0;
  // Checked evaluation or not.
  virtual void setEvaluationMode(bool checked) = 0;
  // The value of the bound expression at observation t; a text result is a
  // handle that textOfResult reads.
  virtual double evaluateAt(int32_t t) = 0;
  // The cost of evaluating one observation, in the pool's work units.
  virtual int32_t evaluationCost() = 0;
  // The result is a text (the target is an alpha series).
  virtual bool yieldsText() const = 0;
  // The text of a text result of evaluateAt, until the next evaluation on
  // the calling thread.
  virtual const vstring& textOfResult(double result) const = 0;
  // After binding: the values of the one series that the code only copies
  // (read at lag 0, nothing else done); null for any other code.
  virtual const double* plainCopySource() const = 0;

  // The series the code reads, one member per distinct series and lag.
  virtual std::span<const RPNSeriesMember> seriesReferences() const = 0;
  // The samples and groups the code reads.
  virtual std::span<const RPNObjectRef> objectReferences() const = 0;
  // The groups whose members the code took by position when compiled.
  virtual std::span<const RPNObjectRef> groupsTakenByPosition() const = 0;
  // A name of the code resolved to no object.
  virtual bool hasUnresolvedName() const = 0;
};

// Makes an empty expression.
using CompiledExpressionFactory = std::unique_ptr<CompiledExpression> (*)();

// Installs the factory and returns the one it replaces.
CompiledExpressionFactory installCompiledExpressionFactory(CompiledExpressionFactory factory);

// An empty expression of the installed factory; without one, error 500 and
// null.
[[nodiscard]] std::unique_ptr<CompiledExpression> makeCompiledExpression();

}  // namespace tamrix
