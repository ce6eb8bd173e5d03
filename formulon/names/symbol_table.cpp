/*
 * Maps names to type codes and derives the class bits from them. New names go in through enter as
 * unknown, then addSymbol or lookup gives them their real type. Each later type change must
 * rewrite the class bits along with the code, since both sit in the entry side by side.
 */
#include "formulon/names/symbol_table.h"

#include <cstring>

namespace tamrix::formulon {

uint32_t symbolClassOf(int32_t typeCode) {
  switch (typeCode) {
    case kUnknownTypeCode: return SymUnknown;
    case 43: return SymCoefficient;
    case 15:
    case 44:
    case 45: return SymSeries;
    case 35:
    case 40:
    case 41:
    case 42: return SymArray;
    case 1: return SymSeriesLike;
    default: return SymOther;
  }
}

void setSymbolType(SymbolEntry& entry, int32_t typeCode) {
  entry.typeCode = typeCode;
  // Only the low six bits are replaced: 0x41 given type code 44 becomes 0x44, so the caller's bit
  // 0x40 survives.
  entry.classBits = symbolClassOf(typeCode) | (entry.classBits & ~kSymbolClassMask);
}

SymbolTable* SymbolTable::create(SymbolResolver resolver, int32_t autoDeclare) {
  return new SymbolTable(resolver, autoDeclare);
}

void SymbolTable::destroy(SymbolTable* table) { delete table; }

NameTable<SymbolEntry>::Insertion SymbolTable::enter(std::string_view name, uint32_t hash) {
  SymbolEntry fresh{};
  storeName(fresh.name, name);
  fresh.hash = hash;
  fresh.classBits = SymUnknown;
  fresh.typeCode = kUnknownTypeCode;
  return names_.insert(std::move(fresh), hash);
}

int32_t SymbolTable::resolve(std::string_view name) const {
  const std::string_view key = significantName(name);
  // The extra byte holds the terminator when the name uses all 24 characters.
  char text[kNameLength + 1];
  std::memcpy(text, key.data(), key.size());
  text[key.size()] = '\0';
  return resolver_(text);
}

int32_t SymbolTable::addSymbol(std::string_view name, int32_t typeCode, uint32_t flags, bool replaceFlags) {
  const auto [entry, isNew] = enter(name, nameKeyHash(name));
  entry->typeCode = typeCode;
  // Class bits passed in flags are masked off below, so the class depends on the type code alone.
  const uint32_t kept = replaceFlags ? flags : entry->classBits;
  entry->classBits = symbolClassOf(typeCode) | (kept & ~kSymbolClassMask);
  return isNew;
}

SymbolEntry* SymbolTable::lookup(std::string_view name, uint32_t hash) {
  if (autoDeclare_ != 0) {
    const auto [entry, isNew] = enter(name, hash);
    // An entry already present keeps its type; the resolver is asked only on first entry.
    if (isNew && resolver_ != nullptr) setSymbolType(*entry, resolve(name));
    return entry;
  }
  if (SymbolEntry* present = names_.find(name, hash)) return present;
  if (resolver_ == nullptr) return nullptr;
  const int32_t code = resolve(name);
  // Nothing is entered for an unknown name, so a later lookup asks the resolver again.
  if (code == kUnknownTypeCode) return nullptr;
  SymbolEntry* entry = enter(name, hash).entry;
  setSymbolType(*entry, code);
  return entry;
}

}  // namespace tamrix::formulon
