#pragma once
// The library's process-wide state behind the exports: the one function
// table with its rules and the parser over it, built once, and the lock that
// every export holds while it works, so that calls from several threads are
// served one at a time (the parser's scan buffer and the template bindings
// are shared by every rewrite).

#include <mutex>

#include "formulon/builtins/builtin_table.h"

namespace tamrix::formulon {

class FunctionTable;
class Parser;

struct Library {
  FunctionTable* table = nullptr;
  Parser* parser = nullptr;
  BuiltinEntries entries;
};

// The lock every export takes.
[[nodiscard]] std::mutex& libraryLock();

// Builds the table and the parser the first time it is called in the
// process; later calls change nothing. A build that fails (out of memory)
// leaves nothing behind, and the next call tries again. Never throws.
void initialiseLibrary();

// The library while it is usable; null before initialisation and after
// releaseLibrary. The caller holds the lock.
[[nodiscard]] Library* currentLibrary();

// Frees the parser and the table for good: the library is not initialised
// again. Without a table it does nothing. The caller holds the lock.
void releaseLibrary();

}  // namespace tamrix::formulon
