/*
 * Looks up command entries by name, either global or for an object type, in whichever registry is
 * currently installed, falling back to a built-in in-memory one. Both searches scan from index 0,
 * so the first match wins.
 */
#include "runtime/prog_registry.h"

#include <utility>

#include "runtime/type_codes.h"

namespace tamrix {
namespace {

ProgRegistry* installed = nullptr;

bool isCommandEntry(const AddinEntry& entry) { return (entry.flags & kAddinCommand) != 0; }

}  // namespace

const AddinEntry* ProgRegistry::findGlobalCommand(std::string_view name) const {
  for (int32_t i = 0; i < entryCount(); ++i) {
    const AddinEntry* e = entry(i);
    if (e != nullptr && isCommandEntry(*e) && e->objectType == 0 && e->procName == name) return e;
  }
  return nullptr;
}

int32_t ProgRegistry::findObjectCommand(std::string_view name, int32_t typeCode) const {
  for (int32_t i = 0; i < entryCount(); ++i) {
    const AddinEntry* e = entry(i);
    if (e == nullptr || !isCommandEntry(*e) || e->procName != name) continue;
    // A name match with the wrong type does not end the search, as several types may share a
    // command name.
    if (typecode::typeCodeMatches(e->objectType, typeCode)) return i;
  }
  return -1;
}

const AddinEntry* MemoryProgRegistry::entry(int32_t index) const {
  if (index < 0 || index >= entryCount()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

void MemoryProgRegistry::add(AddinEntry entry) {
  // The searches compare names exactly, so entries added here are found only by upper-case names:
  // "plot" is stored as "PLOT".
  for (char& c : entry.procName) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  entries_.push_back(std::move(entry));
}

MemoryProgRegistry& memoryProgRegistry() {
  static MemoryProgRegistry registry;
  return registry;
}

ProgRegistry& progRegistry() { return installed != nullptr ? *installed : memoryProgRegistry(); }

ProgRegistry* installProgRegistry(ProgRegistry* registry) {
  // The result is never null, so a caller can pass it back later to restore the earlier registry;
  // installing null selects the in-memory one.
  ProgRegistry* previous = installed != nullptr ? installed : &memoryProgRegistry();
  installed = registry;
  return previous;
}

}  // namespace tamrix
