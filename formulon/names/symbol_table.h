#pragma once
// The caller's tables of names: each symbol of a parsed expression points to
// its entry here, so it carries the type code the caller gave the name and
// the class derived from it. The class decides which index forms a symbol
// takes, which symbols a time shift moves and what the attribute and
// priority queries report. Names the caller did not enter are resolved
// through an optional callback, or declared on the fly when the table says
// so.

#include <cstdint>
#include <string_view>

#include "formulon/names/name_hash.h"
#include "formulon/names/name_table.h"
#include "formulon/support/tracked_object.h"

namespace tamrix::formulon {

// Class bits of a symbol, derived from its type code (bits 0 to 5 of
// classBits; bits 6 to 31 are the caller's flags).
inline constexpr uint32_t SymUnknown = 0x01;      // type code 199: the caller knows no object
inline constexpr uint32_t SymCoefficient = 0x02;  // 43
inline constexpr uint32_t SymSeries = 0x04;       // 15, 44, 45: index1 is a lag
inline constexpr uint32_t SymArray = 0x08;        // 35, 40, 41, 42
inline constexpr uint32_t SymOther = 0x10;        // any other code
inline constexpr uint32_t SymSeriesLike = 0x20;   // 1: index1 is a lag as for SymSeries
inline constexpr uint32_t kSymbolClassMask = 0x3F;

// The type code of a name the caller has no object for.
inline constexpr int32_t kUnknownTypeCode = 199;

// The class bit of a type code.
[[nodiscard]] uint32_t symbolClassOf(int32_t typeCode);

struct SymbolEntry {
  char name[kNameLength];
  uint32_t hash;
  uint32_t classBits;
  int32_t typeCode;
};

// The caller's answer for a name it was not told about in advance: the type
// code of the object the name (a NUL-terminated text) stands for, or 199.
using SymbolResolver = int (*)(const char* name);

class SymbolTable : public TrackedObject {
 public:
  // An empty table of 8 buckets. With autoDeclare set every name resolves.
  [[nodiscard]] static SymbolTable* create(SymbolResolver resolver, int32_t autoDeclare);
  // Frees the table and its entries; symbol nodes that point into it must
  // be gone. Null does nothing.
  static void destroy(SymbolTable* table);

  // Enters the name (a new entry starts with type code 199) or takes the
  // entry present, then gives it `typeCode` and its class. The flag bits 6
  // to 31 come from `flags` when replaceFlags is set, else they are kept.
  // Returns 1 when the name was new.
  int32_t addSymbol(std::string_view name, int32_t typeCode, uint32_t flags, bool replaceFlags);

  // The parser's resolution of a name that is no function: with autoDeclare
  // the name is entered when new (type code from the resolver, else 199);
  // without, an entry present, else the resolver's answer entered when it
  // knows the name. Null when the name stays unknown.
  SymbolEntry* lookup(std::string_view name, uint32_t hash);
  SymbolEntry* lookup(std::string_view name) { return lookup(name, nameKeyHash(name)); }

  // The entry present for the name, without resolving.
  [[nodiscard]] SymbolEntry* find(std::string_view name) const { return names_.find(name); }

  [[nodiscard]] const NameTable<SymbolEntry>& names() const { return names_; }
  [[nodiscard]] SymbolResolver resolver() const { return resolver_; }
  [[nodiscard]] int32_t autoDeclare() const { return autoDeclare_; }

 private:
  SymbolTable(SymbolResolver resolver, int32_t autoDeclare)
      : resolver_(resolver), autoDeclare_(autoDeclare) {}

  // The entry of the name, new ones with type code 199 and class SymUnknown.
  NameTable<SymbolEntry>::Insertion enter(std::string_view name, uint32_t hash);
  // The resolver's type code for the name.
  int32_t resolve(std::string_view name) const;

  NameTable<SymbolEntry> names_;
  SymbolResolver resolver_;
  int32_t autoDeclare_;
};

// Sets an entry's type code and class, keeping its flag bits.
void setSymbolType(SymbolEntry& entry, int32_t typeCode);

}  // namespace tamrix::formulon
