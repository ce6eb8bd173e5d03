#pragma once
// File, stream and system helpers that the database servers, the drivers
// and the exports share. Names may separate folders with '/' or '\'; there
// are no drives (a name ending in ':' is an ordinary name) and case is kept.
// The file tests, deletion and the proxy settings are in
// runtime/common/file_checks.h.

#include <cstdint>

#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/file_checks.h"

namespace tamrix {

class file_handle;
namespace platform {
class FileReplacement;
}

// Renames or moves a file, never over an existing one. Raises 104 when the
// old file does not exist, 105 (file_exception) when the new name's folder
// does not, 106 when the new name is taken, 101 when the system refuses
// access, and 109 for any other failure.
void rename_file(const counted_string& old_name, const counted_string& new_name);
// What follows the last '/' or '\'; the whole path when it has neither.
counted_string path_file_name(const counted_string& path);
// Where a copy of `source` goes when `target` is given: into the folder that
// the target names (ending in a separator, or an existing folder), else the
// target itself. An empty target or the source itself raises 114.
counted_string resolve_target_path(const counted_string& source, const counted_string& target);
// Copies a file: the source read-only, the destination created (106 when it
// exists) or, with `overwrite`, replaced. Errors of the openings pass as
// they are; a partly written destination stays.
void copy_file(const counted_string& source, const counted_string& target, bool overwrite);
// Copies the whole of the open file into the new file of a replacement that
// was opened, then closes its stream, synced, for the replacement's commit.
// False, errno telling why, when a write or the close fails; a failed read
// raises as the file does.
[[nodiscard]] bool copy_into_replacement(file_handle& from, platform::FileReplacement& copy);
// The names of the files in `directory` (not folders, not hidden files)
// that match the pattern by the engine's wildcard match, letters without
// case and both texts cut at their first blank, in the system's order,
// joined by `separator`. An empty pattern gives an empty text; an empty
// directory names the root folder.
counted_string list_matching_files(const counted_string& directory, const counted_string& pattern,
                                   char separator);
// Copies until the source runs dry, `chunk` bytes at a time, reporting the
// bytes copied as status text every `interval_ms` milliseconds; a host
// that asks to stop raises 902.
inline constexpr int32_t kProgressIntervalMilliseconds = 250;
void copy_stream_with_progress(readable_stream& source, writeable_stream& destination, int32_t chunk,
                               int32_t interval_ms = kProgressIntervalMilliseconds);
// Copies exactly n bytes.
void copy_stream_bytes(readable_stream& source, writeable_stream& destination, int64_t n);
// Whether a .NET Framework of the version code (10, 11, 20, 30, 35, 40) is
// installed: 0 asks for none and is always true; this system has none.
[[nodiscard]] bool dotnet_version_present(int32_t version_code);
// A 32-bit hash of a 64-bit key: the hash tables' mixing step over each
// half, the two XORed.
[[nodiscard]] uint32_t position_hash(int64_t key);

}  // namespace tamrix
