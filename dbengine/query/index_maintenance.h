#pragma once
// Maintenance of index files, file by file: the consistency check, packing,
// reordering and renumbering of record ids after the record file was
// packed. Each operation reports its progress text through the host's
// status handler ("Checking index files...", "Packing index files...",
// "Reordering index file...", "Revising index file xrefs...") and stops
// with 902 when the host asks it to.
//
// Operations that change a file never change it in place: the file is held
// exclusively, copied beside itself, the copy is changed, synced, and moved
// over the file in one step. A crash or failure at any point leaves either
// the old file or the new one, never a mixture; a failure removes the copy
// (a full disk raises 113).
// The one exception is a file that the active rollback journal of its
// database covers (rollback_journal.h): it is changed in place through the
// journal, and stays or goes back with the database's change as a whole.

#include <cstdint>

#include "dbengine/query/index_registry.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

// field_index_check of the file opened for reading; false also for a file
// that cannot be read as an index of the key type.
[[nodiscard]] bool field_index_check_file(int32_t key_type, const counted_string& name);
// content_index_check of the pair F + "a", F + "b"; false also for files
// that cannot be read as a content index.
[[nodiscard]] bool content_index_check_file(const counted_string& name);
// field_index_pack (802 when the file fails its check first).
void field_index_pack_file(int32_t key_type, const counted_string& name, bool reorder);
void field_index_reorder_file(int32_t key_type, const counted_string& name);
// field_index_revise: 802, with the file unchanged, when an id is outside
// the map or maps to -1.
void field_index_revise_file(int32_t key_type, const counted_string& name, const shared_buffer& id_map);
// content_index_revise of the lists in F + "b"; the word table keeps its
// list positions.
void content_index_revise_file(const counted_string& name, const shared_buffer& id_map);

// The same per indexed layout row of a registry: a content index for a
// text_link row (whose pack is the pack of its word table), a field index
// of the row's type otherwise. With an expected count of 0 or more, an
// index whose number of entries (records, for a content index) differs
// raises 803 "index file '%' has wrong number of entries" before anything
// is done (and makes the check false). A row without an index has nothing
// to check, pack or revise: the check is false, the others do nothing.
[[nodiscard]] bool index_check(const index_registry& registry, int32_t row, int32_t expected_count);
void index_pack(const index_registry& registry, int32_t row, int32_t expected_count, bool reorder);
void index_revise(const index_registry& registry, int32_t row, int32_t expected_count,
                  const shared_buffer& id_map);

}  // namespace tamrix
