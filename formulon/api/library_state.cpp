#include "formulon/api/library_state.h"

#include <exception>

#include "formulon/functions/function_table.h"
#include "formulon/parse/parser.h"
#include "formulon/tree/placeholder_bindings.h"

namespace tamrix::formulon {
namespace {

std::once_flag builtOnce;
Library library;
bool usable = false;

void build() {
  Library fresh;
  try {
    fresh.table = new FunctionTable();
    fresh.parser = new Parser(*fresh.table);
    fresh.entries = buildFunctionTable(*fresh.table, *fresh.parser);
  } catch (...) {
    clearBindings();
    delete fresh.parser;
    delete fresh.table;
    throw;  // the once flag stays clear, so a later creation tries again
  }
  library = fresh;
  usable = true;
}

}  // namespace

std::mutex& libraryLock() {
  static std::mutex lock;
  return lock;
}

void initialiseLibrary() {
  try {
    std::call_once(builtOnce, [] {
      std::lock_guard<std::mutex> hold(libraryLock());
      build();
    });
  } catch (...) {
    // Out of memory while building: the creators report it by their null result.
  }
}

Library* currentLibrary() { return usable ? &library : nullptr; }

void releaseLibrary() {
  if (library.parser == nullptr && library.table == nullptr) return;
  usable = false;
  delete library.parser;
  library.parser = nullptr;
  delete library.table;
  library.table = nullptr;
  library.entries = BuiltinEntries{};
}

}  // namespace tamrix::formulon
