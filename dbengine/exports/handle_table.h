#pragma once
// The library's table of open databases: 12 entries, each with its server
// and flag bits. Opening and closing databases fill and empty the entries;
// an export that takes a handle checks it here first.

#include <array>
#include <cstdint>
#include <memory>

#include "runtime/common/counted_string.h"

namespace tamrix {

class ObjectServer;

inline constexpr int32_t kDatabaseHandleCount = 12;
// Flag bits of an entry: a pinned entry only becomes dormant when closed, and
// a dormant one waits to be opened again with the same arguments.
inline constexpr int32_t kHandlePinned = 1;
inline constexpr int32_t kHandleDormant = 4;

inline constexpr int32_t kErrorTooManyDatabases = 700;  // "too many databases open"

// One entry of the table of open databases: its server and flag bits.
struct database_handle_entry {
  ObjectServer* server = nullptr;  // owned; null: the entry is free
  int32_t flags = 0;
};

using database_handle_table = std::array<database_handle_entry, kDatabaseHandleCount>;

database_handle_table& database_handles();

// Library-wide items of the table.
struct handle_table_state {
  // 0 at load; the first open clears the entries and sets it; never reset.
  int32_t set_up = 0;
  // Bit 0: entries created from now on start pinned (the whole initial flags).
  int32_t pin_mode = 0;
  // Non-zero: every new server gets this memory-cache mode with mask -1.
  int32_t memcache_value = 0;
};

handle_table_state& handle_table();

// Clears the abort request, then raises 701 "invalid database handle" unless
// the handle lies in 0..11 and names an occupied entry that is not dormant.
void check_handle(int32_t handle);
// check_handle, then the entry's server.
ObjectServer& checked_server(int32_t handle);

// The first occupied dormant entry whose server can serve the request, or -1.
int32_t find_dormant_handle(int32_t format_id, const counted_string& name, int32_t write,
                            const counted_string& server, const counted_string& user,
                            const counted_string& password);
// Closes the dormant entries of the database that could not serve the
// request (opened for reading where writing is asked): the new server
// would wait on their hold of the files.
void close_dormant_handles_of(int32_t format_id, const counted_string& name, const counted_string& server,
                              const counted_string& user, const counted_string& password);
// The first free entry (702 before initialisation, 700 when all are occupied).
int32_t take_free_handle();
// Deletes the entry's server and clears its flags.
void release_handle_entry(int32_t handle) noexcept;
// Lets the entry's server finish its database, then releases the entry,
// also when the finish fails; its error passes on.
void close_handle_entry(int32_t handle);
// Deletes every occupied entry's server (clean-up).
void release_all_handles() noexcept;
// Gives every occupied entry its idle turn; raises the first failure.
void idle_all_handles(int32_t idle);

}  // namespace tamrix
