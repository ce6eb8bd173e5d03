#pragma once
// The program's owners of the symbolic-math library's handles: an expression
// made from text, printed, walked and turned into the derived lists that
// equation and model code asks for (symbols, distinct and sorted terms), and
// the symbol table the text is parsed against. The library is linked at
// load time and initialises itself on its first expression; each owner
// gives its handle back when it is destroyed or replaced.

#include <utility>

#include "formulon/formulon.h"

namespace tamrix {

class vstring;

class MathSymbolTable {
 public:
  MathSymbolTable() = default;
  // Takes the handle over (null: none).
  explicit MathSymbolTable(MathSymTable handle) : handle_(handle) {}
  MathSymbolTable(MathSymbolTable&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  MathSymbolTable& operator=(MathSymbolTable&& other) noexcept;
  MathSymbolTable(const MathSymbolTable&) = delete;
  MathSymbolTable& operator=(const MathSymbolTable&) = delete;
  ~MathSymbolTable() { destroy(); }

  // A new empty table whose unknown names the resolver classifies (null: every
  // name the table was not given is unknown); with autoDeclare every name parses.
  [[nodiscard]] static MathSymbolTable create(formulon_resolver resolve, bool autoDeclare);
  // Enters the name with its type code; true when it was new.
  bool add(const char* name, int typeCode);
  // Frees the table; expressions parsed against it must be gone. A null table does nothing.
  void destroy();

  [[nodiscard]] MathSymTable handle() const { return handle_; }
  [[nodiscard]] bool isNull() const { return handle_ == nullptr; }

 private:
  MathSymTable handle_ = nullptr;
};

class MathExprHandle {
 public:
  MathExprHandle() = default;
  // Takes the handle over (null: the creation failed).
  explicit MathExprHandle(MathExpr handle) : handle_(handle) {}
  MathExprHandle(MathExprHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  MathExprHandle& operator=(MathExprHandle&& other) noexcept;
  MathExprHandle(const MathExprHandle&) = delete;
  MathExprHandle& operator=(const MathExprHandle&) = delete;
  ~MathExprHandle() { destroy(); }

  // The text parsed against the table (null: none). A text that does not
  // parse gives an error expression; null only when the library could not
  // make a handle.
  [[nodiscard]] static MathExprHandle create(const MathSymbolTable& table, const char* text);
  [[nodiscard]] static MathExprHandle create(MathSymTable table, const char* text);
  // An equation text "a = b" parsed as the assignment a := b, which
  // makeImplicit turns into a - b.
  [[nodiscard]] static MathExprHandle createEquation(MathSymTable table, const char* text);
  // Gives the handle back; a null handle does nothing.
  void destroy();

  // The expression printed by the library (display form; blanks around the
  // top-level operators with `spaced`), as a temporary string. The text is
  // made in the thread's scratch text buffer, grown once when it is too
  // small; a text that does not fit even then (past 1,500,000 bytes) is
  // error 2121 and an empty text. Null and failed handles print empty.
  [[nodiscard]] vstring& toText(bool spaced) const;

  // New owners of derived expressions: the sorted list of the symbols whose
  // class meets the mask (63: all), the first operand (a void expression
  // when there is none), the list's distinct elements in canonical order,
  // and the list sorted into canonical order. Null owners from a null one.
  [[nodiscard]] MathExprHandle symbolList(int classMask) const;
  [[nodiscard]] MathExprHandle firstChild() const;
  [[nodiscard]] MathExprHandle distinctCopy() const;
  [[nodiscard]] MathExprHandle sortTerms() const;

  // The derivative with respect to a variable, or for a list of variables
  // ("{x, z(-1)}") the list of the derivatives, one per variable, in order.
  // Null from a null owner or a null variable.
  [[nodiscard]] MathExprHandle derivative(const MathExprHandle& variables) const;
  // For a list of variables, the list of the expression's coefficients of
  // them (the expression must be linear in them). Null from a null owner or
  // a null variable.
  [[nodiscard]] MathExprHandle linearCoefficients(const MathExprHandle& variables) const;
  // Whether the expression is linear in the variables.
  [[nodiscard]] bool isLinearIn(const MathExprHandle& variables) const;
  // An equation a = b becomes the expression a - b, in place.
  void makeImplicit();
  // The node count, the union of the function flags and of the symbols'
  // class bits; all 0 for a null handle.
  void attributes(int& nodes, int& fnFlags, int& symFlags) const;
  [[nodiscard]] bool isNumber() const;
  [[nodiscard]] double asNumber() const;

  // Moves a handle from firstChild on to the next operand of the same
  // parent; false, the handle left on the void end, after the last one.
  bool nextChild();

  [[nodiscard]] bool isError() const;
  [[nodiscard]] bool isVoid() const;
  [[nodiscard]] MathExpr handle() const { return handle_; }
  [[nodiscard]] bool isNull() const { return handle_ == nullptr; }

 private:
  MathExpr handle_ = nullptr;
};

}  // namespace tamrix
