#pragma once
// The library's table of open databases as the export frame reads it: 12
// entries, each with its server and flag bits. Opening and closing databases
// fill and empty the entries; an export that takes a handle checks it here
// first.

#include <array>
#include <cstdint>

namespace tamrix {

class ObjectServer;

inline constexpr int32_t kDatabaseHandleCount = 12;
// Flag bits of an entry: a pinned entry only becomes dormant when closed, and
// a dormant one waits to be opened again with the same arguments.
inline constexpr int32_t kHandlePinned = 1;
inline constexpr int32_t kHandleDormant = 4;

struct database_handle_entry {
  ObjectServer* server = nullptr;  // null: the entry is free
  int32_t flags = 0;
};

using database_handle_table = std::array<database_handle_entry, kDatabaseHandleCount>;

database_handle_table& database_handles();

// Clears the abort request, then raises 701 "invalid database handle" unless
// the handle lies in 0..11 and names an occupied entry that is not dormant.
void check_handle(int32_t handle);

}  // namespace tamrix
