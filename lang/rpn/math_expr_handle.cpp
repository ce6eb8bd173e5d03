/*
 * Keeps each raw handle of the symbolic-math library under one move-only owner. Text enters
 * through the create functions against a symbol table, the expression is then queried, walked or
 * turned into further owned expressions, and toText brings it back out through the thread's
 * scratch buffer. A null handle stands for a failed or emptied owner, and the methods that read an
 * expression test for it before they call the library, so a failure can pass through a chain of
 * derived expressions and be tested once at its end.
 */
#include "lang/rpn/math_expr_handle.h"

#include <limits>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// The growth step of the scratch text buffer when a printed expression does
// not fit.
constexpr int32_t kTextGrowthStep = 1048576;

}  // namespace

MathSymbolTable& MathSymbolTable::operator=(MathSymbolTable&& other) noexcept {
  // Without this test a self-move would free the handle and leave the owner null.
  if (this != &other) {
    destroy();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

MathSymbolTable MathSymbolTable::create(formulon_resolver resolve, bool autoDeclare) {
  return MathSymbolTable(mathsymtable_create(resolve, autoDeclare ? 1 : 0));
}

bool MathSymbolTable::add(const char* name, int typeCode) {
  return handle_ != nullptr && mathsymtable_add(handle_, name, typeCode) == 1;
}

// The field is cleared before the library gets the handle, so the destructor after an explicit
// destroy passes null and not a freed handle.
void MathSymbolTable::destroy() { mathsymtable_destroy(std::exchange(handle_, nullptr)); }

MathExprHandle& MathExprHandle::operator=(MathExprHandle&& other) noexcept {
  if (this != &other) {
    destroy();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

MathExprHandle MathExprHandle::create(const MathSymbolTable& table, const char* text) {
  // The table only lends its handle here and stays its owner, so it has to outlive the expression.
  return create(table.handle(), text);
}

MathExprHandle MathExprHandle::create(MathSymTable table, const char* text) {
  return MathExprHandle(mathexpr_create(table, text));
}

MathExprHandle MathExprHandle::createEquation(MathSymTable table, const char* text) {
  return MathExprHandle(mathexpr_create_ex(table, text, FORMULON_EQUATION_AS_ASSIGNMENT));
}

void MathExprHandle::destroy() { mathexpr_destroy(std::exchange(handle_, nullptr)); }

vstring& MathExprHandle::toText(bool spaced) const {
  vstring& out = nextTempString();
  out = "";
  if (handle_ == nullptr) return out;
  // Held by reference, so the capacity read after the buffer has grown is the new one.
  ThreadLocalBlock& block = threadBlock();
  char* buffer = threadScratchText();
  int length = 0;
  mathexpr_as_text(handle_, buffer, block.scratchTextCapacity, &length, spaced ? 1 : 0);
  // A length equal to the capacity counts as cut short: with a capacity of 4096, 4095 bytes fit
  // and 4096 take the retry.
  if (length >= block.scratchTextCapacity) {
    // One retry with the buffer grown to the length the library asked for.
    if (ensureThreadTextBuffer(length, kTextGrowthStep)) {
      // The pointer is fetched again because growing can replace the buffer.
      buffer = threadScratchText();
      mathexpr_as_text(handle_, buffer, block.scratchTextCapacity, &length, spaced ? 1 : 0);
    }
    if (length >= block.scratchTextCapacity) {
      // Still cut short (the buffer stops at its cap): no text without its end.
      threadErrorSet(errorcode::kStringTooLarge);
      return out;
    }
  }
  out.assignBytes(buffer, length);
  return out;
}

MathExprHandle MathExprHandle::derivative(const MathExprHandle& variables) const {
  if (handle_ == nullptr || variables.handle_ == nullptr) return MathExprHandle();
  return MathExprHandle(mathexpr_deriv(handle_, variables.handle_));
}

MathExprHandle MathExprHandle::linearCoefficients(const MathExprHandle& variables) const {
  if (handle_ == nullptr || variables.handle_ == nullptr) return MathExprHandle();
  return MathExprHandle(mathexpr_lincoefs(handle_, variables.handle_));
}

bool MathExprHandle::isLinearIn(const MathExprHandle& variables) const {
  return handle_ != nullptr && variables.handle_ != nullptr && mathexpr_is_linear(handle_, variables.handle_) == 1;
}

void MathExprHandle::makeImplicit() {
  if (handle_ != nullptr) mathexpr_make_implicit(handle_);
}

void MathExprHandle::attributes(int& nodes, int& fnFlags, int& symFlags) const {
  // Cleared before the null test, so the caller never reads stale values.
  nodes = fnFlags = symFlags = 0;
  if (handle_ != nullptr) mathexpr_get_attributes(handle_, &nodes, &fnFlags, &symFlags);
}

bool MathExprHandle::isNumber() const { return handle_ != nullptr && mathexpr_is_number(handle_) != 0; }

double MathExprHandle::asNumber() const { return handle_ != nullptr ? mathexpr_as_number(handle_) : std::numeric_limits<double>::quiet_NaN(); }

MathExprHandle MathExprHandle::symbolList(int classMask) const {
  return MathExprHandle(handle_ != nullptr ? mathexpr_symlist(handle_, classMask) : nullptr);
}

MathExprHandle MathExprHandle::firstChild() const {
  return MathExprHandle(handle_ != nullptr ? mathexpr_first_child(handle_) : nullptr);
}

MathExprHandle MathExprHandle::distinctCopy() const {
  return MathExprHandle(handle_ != nullptr ? mathexpr_distinct(handle_) : nullptr);
}

MathExprHandle MathExprHandle::sortTerms() const {
  return MathExprHandle(handle_ != nullptr ? mathexpr_sort(handle_) : nullptr);
}

// The library replaces the handle in place. The first operand needs its own isVoid test, since
// this method moves on before it answers; once on the void end, further calls return false and do
// not move.
bool MathExprHandle::nextChild() {
  if (handle_ == nullptr || isVoid()) return false;
  mathexpr_next_child(&handle_);
  return handle_ != nullptr && !isVoid();
}

// A null handle is neither void nor an error, so callers that care test isNull as well.
bool MathExprHandle::isVoid() const { return handle_ != nullptr && mathexpr_is_void(handle_) == 1; }

bool MathExprHandle::isError() const { return handle_ != nullptr && mathexpr_is_error(handle_) == 1; }

}  // namespace tamrix
