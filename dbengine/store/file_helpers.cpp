/*
 * Renames, copies and lists files by path text, and copies between streams in bounded chunks. A
 * file copy first settles its destination through the path functions, so that a folder given as
 * target becomes a file name inside it before a file is opened. No state is kept between calls.
 * Two small helpers beside them answer a version query and hash a 64-bit key.
 */
#include "dbengine/store/file_helpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "platform/sys/file_access.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/wildcards.h"
#include "runtime/text/hash_key.h"

namespace tamrix {
namespace {

constexpr int32_t kCopyChunk = 30000;
constexpr int64_t kCountedCopyChunk = 8000;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void rename_file(const counted_string& old_name, const counted_string& new_name) {
  if (platform::renameFileNoReplace(system_file_name(old_name.view()), system_file_name(new_name.view()))) return;
  // Saved at once, because the path test and the building of names below may change errno.
  const int error = errno;
  switch (error) {
    case ENOENT:
      // ENOENT covers both a missing old file and a missing folder of the new name, so a second
      // look at the old path decides which name is blamed.
      if (!platform::pathExists(system_file_name(old_name.view()))) throw db_exception(kErrorFileMissing, old_name);
      throw file_exception(kErrorPathMissing, new_name);
    case ENOTDIR: throw file_exception(kErrorPathMissing, new_name);
    case EEXIST:
    case ENOTEMPTY: throw db_exception(kErrorFileExists, new_name);
    case EACCES:
    case EPERM:
    case EROFS: throw db_exception(kErrorAccessDenied, old_name);
    default:
      // The file kept its name: never report it as renamed.
      throw db_exception(kErrorMysteryFile, old_name);
  }
}

counted_string path_file_name(const counted_string& path) {
  const std::string_view text = path.view();
  for (size_t i = text.size(); i > 0; --i) {
    // The name may come out empty: "a/b.txt" gives "b.txt", "a/" gives an empty text.
    if (isSeparator(text[i - 1])) return counted_string(text.substr(i));
  }
  return path;
}

counted_string resolve_target_path(const counted_string& source, const counted_string& target) {
  if (!target.is_set() || target.view() == source.view()) throw db_exception(kErrorSameFile);
  const std::string_view text = target.view();
  const counted_string name = path_file_name(source);
  // With source "a/b.txt", target "c/" gives "c/b.txt", and so does "c" when it is an existing
  // folder; otherwise "c" is the new file's own name.
  if (isSeparator(text.back())) return counted_string(std::string(text) + std::string(name.view()));
  if (is_directory(target)) return counted_string(std::string(text) + "/" + std::string(name.view()));
  return target;
}

void copy_file(const counted_string& source, const counted_string& target, bool overwrite) {
  const counted_string destination = resolve_target_path(source, target);
  // The source is opened first, so a missing one raises before a destination is created or
  // truncated.
  file_handle from(source, kOpenExisting, false, 0);
  file_handle to(destination, overwrite ? kCreateOrTruncate : kCreateNew, true, 0);
  const int64_t length = from.file_length();
  // The length is taken once and sets how much is copied: 70000 bytes go as 30000, 30000 and
  // 10000. An empty file gets a one-byte buffer and the loop does not run.
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(length, 1), kCopyChunk)));
  for (int64_t done = 0; done < length;) {
    const auto part = static_cast<int32_t>(std::min<int64_t>(length - done, kCopyChunk));
    from.read_block(buffer.data(), part);
    to.write(buffer.data(), part);
    done += part;
  }
  to.flush();
}

bool copy_into_replacement(file_handle& from, platform::FileReplacement& copy) {
  std::vector<char> buffer(65536);
  from.seek(0);
  for (int32_t n = 0; (n = from.read_chars(buffer.data(), static_cast<int32_t>(buffer.size()))) > 0;) {
    if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), copy.file()) != static_cast<size_t>(n))
      return false;
  }
  return copy.closeStream();
}

counted_string list_matching_files(const counted_string& directory, const counted_string& pattern,
                                   char separator) {
  if (!pattern.is_set()) return counted_string();
  std::string folder = system_file_name(directory.view());
  if (folder.empty()) folder = "/";
  std::vector<platform::DirectoryEntry> entries;
  // A folder that cannot be listed gives the same empty text as one without a match.
  if (!platform::listDirectory(folder, entries)) return counted_string();
  std::string names;
  names.reserve(512);
  bool first = true;
  for (const platform::DirectoryEntry& entry : entries) {
    if (entry.isDirectory || entry.isHidden) continue;
    if (!wildcard_match(entry.name.data(), static_cast<int32_t>(entry.name.size()), pattern.text(),
                        pattern.length(), true)) {
      continue;
    }
    if (!first) names += separator;
    names += entry.name;
    first = false;
  }
  return counted_string(names);
}

void copy_stream_with_progress(readable_stream& source, writeable_stream& destination, int32_t chunk,
                               int32_t interval_ms) {
  const auto interval = std::chrono::milliseconds(interval_ms);
  // With a chunk of 0 the end test below, got < chunk, could not hold for an exhausted source.
  chunk = std::max(chunk, 1);
  std::vector<char> buffer(static_cast<size_t>(chunk));
  int64_t total = 0;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    const int32_t got = source.read_chars(buffer.data(), chunk);
    destination.write(buffer.data(), got);
    total += got;
    const auto now = std::chrono::steady_clock::now();
    if (now - last > interval) {
      last = now;
      const std::string text = std::to_string(total) + " bytes read...";
      if (report_status_text(text.c_str()) != 0) raise_user_abort();
    }
    // A short read is taken as the end. With chunk 100, 250 bytes arrive as 100, 100 and 50, while
    // 200 bytes need a third read that brings 0.
    if (got < chunk) return;
  }
}

void copy_stream_bytes(readable_stream& source, writeable_stream& destination, int64_t n) {
  std::vector<char> buffer(static_cast<size_t>(std::clamp<int64_t>(n, 1, kCountedCopyChunk)));
  for (int64_t done = 0; done < n;) {
    const auto part = static_cast<int32_t>(std::min(n - done, kCountedCopyChunk));
    source.read_block(buffer.data(), part);
    destination.write(buffer.data(), part);
    done += part;
  }
}

bool dotnet_version_present(int32_t version_code) {
  // No version of the framework runs here: only "no requirement" is met.
  return version_code == 0;
}

uint32_t position_hash(int64_t key) {
  // Going through unsigned makes the shift bring in zeros, so a negative key splits cleanly: -1
  // gives two halves of 0xFFFFFFFF.
  const auto bits = static_cast<uint64_t>(key);
  return hashMix(static_cast<uint32_t>(bits)) ^ hashMix(static_cast<uint32_t>(bits >> 32));
}

}  // namespace tamrix
