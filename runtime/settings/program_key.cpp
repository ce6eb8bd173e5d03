/*
 * Holds one process-wide key text, overwritten before another replaces it.
 */
#include "runtime/settings/program_key.h"

namespace tamrix {
namespace {

std::string& storedKey() {
  static std::string key;
  return key;
}

}  // namespace

const std::string& programKey() { return storedKey(); }

void setProgramKey(std::string_view key) {
  // Given programKey() itself, the wipe below would destroy the text before it is copied.
  if (key.data() == storedKey().data() && key.size() == storedKey().size()) return;
  clearProgramKey();
  storedKey().assign(key);
}

void clearProgramKey() {
  std::string& key = storedKey();
  // Volatile keeps the compiler from dropping these writes as dead.
  volatile char* p = key.data();
  for (size_t i = 0; i < key.size(); ++i) p[i] = '\0';
  key.clear();
}

}  // namespace tamrix
