#pragma once
// The expression compiler: a single-pass operator-precedence compiler from
// the text of a formula, sample condition or equation to the postfix code of
// a compiled expression, with every name bound to an object of the active
// page. After the main pass it type-checks the code, normalises equations
// whose left side is an expression, and refuses code that needs more value
// stack than the interpreter has.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/rpn/rpn_equation.h"
#include "runtime/text/command.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;

// Compile flags.
namespace rpncompile {
inline constexpr int32_t kCheckOnly = 0x1;
inline constexpr int32_t kNeedsCoefficients = 0x2;
inline constexpr int32_t kNamesAreSeries = 0x4;
// The flags that code below the compiler passes too.
inline constexpr int32_t kNoLocals = exprcompile::kNoLocals;
inline constexpr int32_t kResultSetsTarget = exprcompile::kResultSetsTarget;
inline constexpr int32_t kResidualForm = 0x20;
inline constexpr int32_t kAddFactors = 0x40;
inline constexpr int32_t kCreateFirstSeries = 0x100;
inline constexpr int32_t kCreateSeries = 0x200;
inline constexpr int32_t kNamesMustExist = exprcompile::kNamesMustExist;
inline constexpr int32_t kImplicit = 0x1000;
inline constexpr int32_t kNormalise = 0x2000;
// With kNormalise: a left side that reads a series but has no inverse
// (DLOG(Y), D(Y), @ABS(Y)) is compiled in residual form, left - (right),
// whose first series is the one the solvers search a root for.
inline constexpr int32_t kRootSearch = 0x4000;
inline constexpr int32_t kHasTarget = 0x8000;
// An equation of a simulation model: its endogenous variable alone on the
// left, or a left side that is an expression of it, normalised or kept for
// a root search.
inline constexpr int32_t kModelEquation = kHasTarget | kNormalise | kRootSearch;
}  // namespace rpncompile

// The value-stack slots of the interpreter; deeper code is refused.
inline constexpr int32_t kValueStackSlots = 256;

// What the calling procedure allows for the duration of one compile.
struct RPNCompileOptions {
  bool allowObsSpecificLags = true;
  bool allowObsSpecificGroupIndex = true;
  bool allowMovingWindowM = true;
  // Whether moving-window arguments may be expressions (error 1773 when not).
  bool allowExpressionArguments = true;
  // The parameter name of the context: @NAME(i) and @NAME(i, start) read
  // element i of the expression's parameter vector. Empty: none.
  vstring parameterName;
};

// Maps the names of a model's variables to series-list slots; names it does
// not know fall back to the page.
class RPNNameResolver {
 public:
  virtual ~RPNNameResolver() = default;
  // The slot of the name at the lag in the expression's series list, or -1.
  virtual int32_t resolve(RPNequation& expression, const vstring& name, int32_t lag) = 0;
};

// Compiles the text into the expression; false with the first error pending.
// An empty text, or an error already pending, does nothing (false).
bool compileExpression(RPNequation& expression, const vstring& text, int32_t flags,
                       RPNNameResolver* resolver = nullptr, const RPNCompileOptions& options = {});

// The counters of the compiler's bracket levels: 7-byte entries in 212
// bytes, entry byte 0 marking that one more argument is expected, bytes 1-6
// counting the operators of priorities 1-6 waiting at that depth. The entry
// of depth 0 is always there.
class ParseMarkBuffer {
 public:
  static constexpr int32_t kBytes = 212;
  static constexpr int32_t kEntryBytes = 7;

  ParseMarkBuffer() { reset(); }
  // An opening bracket: a new entry marked 0, then one marked 1 for each
  // pending extra argument. Error 12 when a 30th entry would be written,
  // error 14 when no operand is expected; false then.
  bool pushMarks();
  void reset();

  int32_t depth() const { return used_ / kEntryBytes; }
  uint8_t& marker() { return bytes_[static_cast<size_t>(used_)]; }
  uint8_t& waiting(int32_t priority) { return bytes_[static_cast<size_t>(used_ + priority)]; }
  // Leaves the current depth (not below 0).
  void pop() {
    if (used_ > 0) used_ -= kEntryBytes;
  }
  int32_t pending = 0;
  bool operandExpected = true;

 private:
  std::array<uint8_t, kBytes> bytes_{};
  int32_t used_ = 0;
};

// Whether the text is a number: digits with at most one full stop before an
// optional exponent (D, E, d or e after a digit, then an optional sign and
// digits); hasDigits tells whether digits were seen where the scan stopped.
bool classifyNumberText(const char* text, bool& hasDigits);
// The index plus base of the first entry equal to the name in a table of C
// strings ended by an entry starting with "@"; -1 when none is.
int32_t findNameInTable(const char* const* table, const char* name, int32_t base);
// Whether the active page is structured by identifiers whose cross-sections
// have consecutive dates.
bool pageHasRegularSections();

// A readable listing of compiled code: instructions separated by ", ", each
// with its operands ("SERIES X(-1)", "COEF C(2)", "CONST 0.5", "STRING "a""),
// and " -> " with the target when there is one.
std::string dumpCode(const RPNequation& expression);
// The deepest value stack the code reaches; -1 for malformed code.
int32_t maximumStackDepth(std::span<const int32_t> code);

// Compiles the specification text of an explicit equation to classify it:
// its AR and MA terms and whether it is linear in its coefficients. The
// command layer installs it at start-up (installSpecificationCompiler).
void installExpressionSpecificationCompiler();

// Makes the compiled expressions of the floors below the command language
// (makeCompiledExpression) expressions of this compiler.
void installExpressionFactory();

}  // namespace tamrix
