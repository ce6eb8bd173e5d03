#pragma once
// The one loader of libraries loaded at the first call into them: the
// program's (app/shell/deferred_libraries.h) and a side library's own
// dependencies. The build writes, for each binary that defers libraries, a
// table of entries (cmake/DeferredLibraryEntries.cmake): an entry for each
// function it calls in them, whose first call loads the entry's library here
// and whose calls after that reach the library's function. Each binary has
// its own table and its own copy of this loader, both hidden, so that a side
// library's entries never bind to the program's.

// Hidden, as the tables are.
#pragma GCC visibility push(hidden)
extern "C" {
// The generated entries' table: an address for each entry, the load until
// its library is loaded; each entry's name and library; each library's name
// and whether it is loaded on one processor.
extern void* tamrix_deferred_entries[];
extern const char* const tamrix_deferred_names[];
extern const int tamrix_deferred_entry_libraries[];
extern const int tamrix_deferred_entry_count;
extern const char* const tamrix_deferred_library_names[];
extern const int tamrix_deferred_library_one_processor[];
extern const int tamrix_deferred_library_count;

// Loads the library of entry `entry` once, from any thread, and points each
// of its entries at its function; a library that cannot be loaded, or lacks
// one of them, ends the program (exit status 1) with a message on the
// standard error that names the library and the function, as a missing
// library ended its start before. Each binary with a table defines it.
void tamrix_load_deferred_library(int entry);
}
#pragma GCC visibility pop

namespace tamrix::platform {

// How a binary loads one of its table's libraries: the library's handle,
// null when it cannot be loaded; and what it does with a loaded library
// before any entry leads into it (may be null).
using DeferredLibraryLoad = void* (*)(int library);
using DeferredLibraryLoaded = void (*)(void* handle, int library);

// Loads `library` of this binary's table once, as a library the binary
// linked would be (loadLinkedLibrary, unless `load` is given), and points
// every entry of it at its function; ends the program as
// tamrix_load_deferred_library says when it cannot.
[[gnu::visibility("hidden")]] void loadDeferredLibraryOnce(int library, DeferredLibraryLoad load,
                                                           DeferredLibraryLoaded loaded);

}  // namespace tamrix::platform
