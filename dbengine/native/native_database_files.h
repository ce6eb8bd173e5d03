#pragma once
// The file-level operations on a whole native database: the record file
// (name + ".tdb") and its index files (name + ".e" + number, both the "a"
// and "b" files of a content index) removed, renamed or copied together.
// Names are given without the extension.
//
// Renames and copies leave either the whole database under its new name or
// nothing changed: a rename that fails part-way undoes the renames done so
// far (one that is killed is finished by the next opening of the new name),
// and a copy writes every file beside its destination name first and moves
// the copies into place only once all are written and an intention names
// them (one that is killed then is finished by the destination's next
// opening; one killed before leaves the destination as it was).

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

// Opens the database for writing with the login, deletes its index files,
// then the record file (104 when absent, 101 when refused).
void remove_native_database(const counted_string& name, const counted_string& user,
                            const counted_string& password);
// Renames the record file and every index file to the new name; a name in
// use raises 106 and changes nothing. The record file moves first, after
// an intention naming the old name and the files to move was written
// beside the new one: a rename stopped at any moment leaves the database
// whole under exactly one name, once finish_interrupted_rename has run.
void rename_native_database(const counted_string& old_name, const counted_string& user,
                            const counted_string& password, const counted_string& new_name);
// Finishes a rename to `name` that stopped after its record file took the
// name: the files still under the old name follow it. An intention whose
// record file never took the name is dropped. Called by every opening.
void finish_interrupted_rename(const counted_string& name);
// Copies the database to the destination (a folder keeps the source's
// file name; 114 when it is the source itself). Without `overwrite` an
// existing destination file raises 106 before anything is written.
void copy_native_database(const counted_string& source, const counted_string& user,
                          const counted_string& password, const counted_string& destination,
                          int32_t overwrite);
// Finishes a copy to `name` that stopped after all its files were written
// and the intention naming them was made: the written files take their
// names. Called by every opening, before the files being written beside
// the database by writers that are gone are removed.
void finish_interrupted_copy(const counted_string& name);

}  // namespace tamrix
