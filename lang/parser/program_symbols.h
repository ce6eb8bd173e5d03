#pragma once
// The symbols of a running program: its control variables (!name, holding a
// number in a Scalar), string variables (%name), string literals and the
// names the scanner has met, kept in hash tables of chains. The global table
// belongs to the run; each subroutine frame adds tables of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/object_lookup_memo.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class bufferObject;
class workfile;
using workfile = workfile;
class Scalar;

// The kinds of the symbols that are no token of the scanner: a number's and
// a literal's kind is its token (scan_token::kNumber, kStringLiteral).
namespace symbol_kind {
inline constexpr int32_t kControlVariable = 1400;
inline constexpr int32_t kUndefinedName = 1408;
inline constexpr int32_t kReplacementName = 1412;
inline constexpr int32_t kStringVariable = 1417;
}  // namespace symbol_kind

// Flags of a symbol.
inline constexpr uint8_t kSymbolDefined = 0x08;        // a control variable holds an assigned number
inline constexpr uint8_t kSymbolValueNotOwned = 0x10;  // the value belongs to someone else

struct ProgramSymbol {
  std::string name;  // upper case, or a literal's "SLITERAL*...*" name as written
  ProgramSymbol* next = nullptr;
  int32_t kind = 0;
  int32_t expandedKind = 0;  // for replacement names: the kind the expansion has
  uint8_t symbolFlags = 0;
  // Kind 1400: a Scalar held by the entry; kind 1417: a vstring.
  Scalar* scalarValue = nullptr;
  vstring* textValue = nullptr;
  bufferObject* heldObject = nullptr;  // released when the entry goes
  const workfile* heldPage = nullptr;
  // Where the name's last lookup among the page's objects found it.
  mutable ObjectLookupMemo objectMemo;

  ProgramSymbol() = default;
  ProgramSymbol(const ProgramSymbol&) = delete;
  ProgramSymbol& operator=(const ProgramSymbol&) = delete;
  ~ProgramSymbol();

  // Releases the value: a control variable's Scalar is released by its
  // holders' count (deleted when none is left), a text is deleted. Nothing
  // while the value is not owned by the entry.
  void releaseValue();
};

class SymbolTable {
 public:
  explicit SymbolTable(int32_t buckets);
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;
  ~SymbolTable() { clear(); }

  // h = 16h + c for each byte; the bits from 28 up are folded back; the
  // chain is h mod the bucket count.
  uint32_t hash(std::string_view name) const;
  ProgramSymbol* find(std::string_view name) const;
  // A new entry at the head of its chain: 1400 gets a Scalar holding 0 owned
  // by its holders and held once, 1417 an empty text, other kinds no value.
  // Null with error 4 when memory runs out.
  ProgramSymbol* insert(std::string_view name, int32_t kind);
  // Destroys every entry.
  void clear();
  // Gives every entry the value and flags insert gives it: a control
  // variable a Scalar holding 0 of its own, a string variable an empty
  // text; what it held before is released.
  void renewVariables();
  // Calls f on every entry.
  template <typename F>
  void forEach(F&& f) {
    for (ProgramSymbol* head : chains_) {
      for (ProgramSymbol* s = head; s != nullptr; s = s->next) f(*s);
    }
  }
  int32_t bucketCount() const { return static_cast<int32_t>(chains_.size()); }
  // Whether an entry was ever given a value it does not own (flag 0x10):
  // only such a table needs a walk when an object goes.
  void noteValueLent() { holdsLentValues_ = true; }
  bool holdsLentValues() const { return holdsLentValues_; }

 private:
  std::vector<ProgramSymbol*> chains_;
  bool holdsLentValues_ = false;
};

// The name as a symbol table holds it: leading blanks and trailing blanks and
// control characters removed; a text of at least 10 characters that begins
// with "SLITERAL*" kept as it is, any other upper-cased (a-z only).
std::string normaliseSymbolName(std::string_view text);

// type 1: a control variable (first character "!"); type 2: a string
// variable; 0 any name; others always valid. Types 1 and 2 require that the
// rest, behind an "X", is a valid object name; every type at most 24
// characters. A rejected name is error 17 naming it as written ("An empty
// string" when empty) unless quiet, where the error is cleared.
bool validateVariableName(std::string_view name, int32_t type, bool quiet);

// The kind of a name of the running program; see program_symbols.cpp.
int32_t classifyProgramName(std::string_view name, int32_t known, const ProgramSymbol* symbol,
                            int32_t* expandedKind);

}  // namespace tamrix
