#pragma once
// The compiler's work record, shared by its passes (main loop, locals,
// normalisation and inlining).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lang/rpn/rpn_compiler.h"

namespace tamrix {

// Text helpers of the compiler's passes.
namespace rpntext {
// Splits at commas outside brackets and quotes, each item trimmed; at most
// `limit` items, the last taking the rest.
std::vector<std::string> splitTopLevel(std::string_view s, int32_t limit = INT32_MAX);
// An integer written with an optional sign (blanks allowed after it).
bool readInteger(std::string_view s, int32_t& value);
}  // namespace rpntext

class nobject;

// An alpha series, or a link whose source is one: its observations read as
// text.
bool readsAsText(const nobject* o);

// "@NAME function" for messages.
std::string functionDisplayName(int32_t code);
// Sets the error with the function's display name and " function" behind it.
void setFunctionError(int32_t code, int32_t opcode);

// The expression compiler's work record.
class RPNCompiler {
 public:
  RPNCompiler(RPNequation& expression, int32_t flags, RPNNameResolver* resolver,
              const RPNCompileOptions& options);
  bool compile(const vstring& text);

  // Appends the inverse operations that turn the right side's value (the
  // main code so far) into the value of the target, the series the left
  // side's code reads. Error 426 when the left side cannot be solved.
  void normalise(const RPNequation& left);
  // Appends the source's code without its END, every reference registered
  // again in the expression's tables, every lag shifted by lagShift.
  // Error 420 for ARMA terms and lag-operator tokens.
  void inlineCode(const RPNequation& source, int32_t lagShift);

 private:
  struct Pending {
    int32_t code;
    int32_t priority;
    int32_t depth;
  };

  void emitWord(int32_t word);
  void emitInstruction(int32_t code, int32_t a, int32_t b);
  void emitConst(double value);
  static double constAt(const int32_t* words);
  void emitOperator(int32_t code);
  bool operand(int32_t code, int32_t a, int32_t b);
  bool operandConst(double value);
  void flush(int32_t priority);
  void pushPending(int32_t code, int32_t priority);
  bool pushInfix(int32_t code, int32_t priority);
  bool pushPrefix(int32_t code, int32_t priority);
  bool pushFunction(int32_t code);
  bool openBracket();
  bool comma();
  bool closeBracket();
  void countDraw();
  bool readBracketText(std::string& inside);
  bool nextCharIs(char c) const;
  bool compileNumber(const vstring& token);
  bool compileDatePart(int32_t code);
  bool compileTrend(int32_t code);
  bool compileSeas();
  bool compileAtName(const std::string& name);
  bool compileFunctionCode(int32_t code);
  // Lag polynomials (lag_operators.cpp): D, DLOG, the percent changes, LAG
  // and the moving sums and averages become sums of lagged terms.
  bool compileLagOperator(int32_t code);
  // Moving windows and row functions of groups: reference pairs for the
  // run-time statistics.
  bool compileMovingWindow(int32_t code);
  bool compileRowFunction(int32_t code);
  // The series-list slot of a window argument (a series, optionally lagged,
  // or an expression through an automatic series); -1 with the error pending.
  int32_t windowArgumentSlot(const std::string& text);
  // A whole-series function: one item in the expression's list, read with
  // SERIESFUNC; its canonical call text replaces the call in the text.
  bool compileSeriesFunction(int32_t code);
  bool compileMember(const std::string& token);
  bool compileObjectName(const std::string& name);
  bool compileGroup(const vstring& name, nobject* group, const std::vector<std::string>& items,
                    int32_t insideLength);
  bool compileArma();
  bool compileToken(const vstring& token);
  bool compileTarget();
  bool compileLocals(std::string& text);
  bool registerNormaliseTarget(const RPNequation& left);
  bool runMainLoop();
  void finish();
  void setTrailer(int32_t kind, int32_t slot);
  void buildResidualForm();
  void mergeAliases(const RPNequation& source);
  int32_t seriesSlot(const vstring& name, nobject* object, int32_t lag, bool alpha);
  // Error 6 for the first series-list member that names no object; false then.
  bool reportUnresolvedName();
  bool pageIsDated() const;
  // Copies the instructions of [begin, end) of the source's code.
  void copyInstructions(const RPNequation& source, size_t begin, size_t end, int32_t lagShift);

  RPNequation& e_;
  int32_t flags_;
  RPNNameResolver* resolver_;
  const RPNCompileOptions& options_;
  command reader_;
  std::string text_;
  ParseMarkBuffer marks_;
  std::vector<Pending> stack_;
  int32_t emit_ = 0;
  int32_t lastInstruction_ = -1;
  int32_t balance_ = 0;
  int32_t commasExpected_ = 0;
  int32_t targetSlot_ = 0;
  bool checkOnly_ = false;
  bool normalise_ = false;
  bool implicit_ = false;
  bool createSeries_ = false;
  bool sawArma_ = false;
  nobject* created_ = nullptr;
  // Calls as written and their canonical texts, applied to the expression's
  // text after the main pass.
  std::vector<std::pair<std::string, std::string>> rewrites_;
};

}  // namespace tamrix
