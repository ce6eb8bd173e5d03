// Removing, renaming and copying a native database's files together.

#include "dbengine/native/native_database_files.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dbengine/native/personal_server.h"
#include "dbengine/query/held_indexes.h"
#include "dbengine/query/index_registry.h"
#include "dbengine/store/checked_bytes.h"
#include "dbengine/store/file_helpers.h"
#include "dbengine/store/rollback_journal.h"
#include "platform/sys/file_access.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

// A copy whose files are all written beside the destination: the suffixes
// and the files that take their names, in pairs (the rename's layout, with
// no old name and no identity).
constexpr const char* kCopiedSuffix = ".tdb~copied";

// A rename in progress, beside the record file's new name: the old name,
// the identity of the record file being renamed and the suffixes of every
// file to move. Layout (little-endian): the magic, then the old name, then
// the device and file numbers (8 bytes each), the number of suffixes and
// each suffix (texts as a 4-byte length and the bytes), then a check word
// (hashKey of all before it). Written whole in one step.
constexpr const char* kIntentionSuffix = ".tdb~rename";
constexpr char kIntentionMagic[] = "Tamrix database rename intention";
static_assert(sizeof(kIntentionMagic) - 1 == 32);

counted_string text(const std::string& s) { return counted_string(std::string_view(s)); }

// The disk-full error for a write the system refused for want of room, else
// `otherwise`.
int32_t diskFullOr(int32_t otherwise) { return platform::isDiskFull(errno) ? kErrorDiskFull : otherwise; }

std::string renameIntentionName(const std::string& base) { return system_file_name(base + kIntentionSuffix); }

std::string intentionBytes(const std::string& from, const platform::FileIdentity& identity,
                           const std::vector<std::string>& suffixes) {
  std::string out(kIntentionMagic, 32);
  putText(out, from);
  putLong(out, static_cast<int64_t>(identity.device));
  putLong(out, static_cast<int64_t>(identity.number));
  putWord(out, static_cast<uint32_t>(suffixes.size()));
  for (const std::string& suffix : suffixes) putText(out, suffix);
  closeEntry(out, 0);
  return out;
}

// Reads what intentionBytes wrote; false for anything else.
bool readIntention(std::string bytes, std::string& from, platform::FileIdentity& identity,
                   std::vector<std::string>& suffixes) {
  checked_reader reader(std::move(bytes));
  std::string magic;
  int64_t device = 0;
  int64_t number = 0;
  uint32_t count = 0;
  if (!reader.bytes(32, magic) || magic != std::string_view(kIntentionMagic, 32) || !reader.text(from) ||
      !reader.longWord(device) || !reader.longWord(number) || !reader.word(count))
    return false;
  identity.device = static_cast<uint64_t>(device);
  identity.number = static_cast<uint64_t>(number);
  suffixes.clear();
  for (uint32_t i = 0; i < count; ++i) {
    std::string suffix;
    if (!reader.text(suffix)) return false;
    suffixes.push_back(std::move(suffix));
  }
  return reader.checked(0) && reader.at() == reader.size();
}

// An intention is a few hundred bytes: a larger file by its name is none.
constexpr size_t kLargestIntention = size_t{1} << 20;

// The suffixes after the database name of its index files, in index number
// order, both files of a content index; the record file's last.
std::vector<std::string> databaseFileSuffixes(personal_server& server, const std::string& base) {
  std::vector<std::string> suffixes;
  const index_registry& registry = server.registry();
  const field_layout& layout = server.records().layout();
  for (int32_t number = 0; number < kIndexNumbers; ++number) {
    for (int32_t row = 0; row < layout.count(); ++row) {
      if (index_registry_number(registry, row) != number) continue;
      const std::string name(index_registry_file_name(registry, row).view());
      const std::string suffix = name.substr(base.size());
      if (layout.row(row).type == fieldtype::kTextLink) {
        suffixes.push_back(suffix + "a");
        suffixes.push_back(suffix + "b");
      } else {
        suffixes.push_back(suffix);
      }
    }
  }
  suffixes.emplace_back(kNativeExtension);
  return suffixes;
}

bool fileExists(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return errno != ENOENT;
  (void)std::fclose(file);
  return true;
}

// The bytes of a database file into a new file beside the destination,
// synced and left for the copy's commit.
void copyInto(platform::FileReplacement& copy, const std::string& source, const std::string& destination) {
  rollback_journal::before_untracked_change();
  file_handle from(text(source), kOpenExisting, false, 0);
  if (!copy.open(system_file_name(destination))) {
    const int32_t code = diskFullOr(kErrorAccessDenied);
    throw db_exception::with_text(code, text(destination));
  }
  if (!copy_into_replacement(from, copy)) {
    const int32_t code = diskFullOr(kErrorMysteryFile);
    throw db_exception::with_text(code, text(destination));
  }
}

// Moves a file over whatever has the new name.
void replaceFile(const std::string& from, const std::string& to) {
  if (platform::replaceFile(from, to)) return;
  const int32_t code = errno == EACCES || errno == EPERM ? kErrorAccessDenied : kErrorMysteryFile;
  throw db_exception::with_text(code, text(to));
}

}  // namespace

void remove_native_database(const counted_string& name, const counted_string& user,
                            const counted_string& password) {
  release_held_indexes();
  {
    personal_server server(name, kOpenExisting, 1, 0, user, password, 1);
    server.detach_all_indexes();
  }
  delete_file(counted_string_concat_text(name, kNativeExtension), true);
}

void rename_native_database(const counted_string& old_name, const counted_string& user,
                            const counted_string& password, const counted_string& new_name) {
  release_held_indexes();
  // The database stays open to write until every file has moved: no one
  // else opens it in between, under either name (its files keep their
  // lock as they move), nor changes it with a journal left under the old
  // name.
  std::optional<personal_server> held(std::in_place, old_name, kOpenExisting, 1, 0, user, password, 1);
  const std::vector<std::string> suffixes = databaseFileSuffixes(*held, std::string(old_name.view()));
  const std::string from(old_name.view());
  const std::string to(new_name.view());
  for (const std::string& suffix : suffixes) {
    if (fileExists(system_file_name(to + suffix))) throw db_exception::with_text(kErrorFileExists, text(to + suffix));
  }
  const std::string recordFile = from + kNativeExtension;
  const std::optional<platform::FileIdentity> identity = platform::fileIdentity(system_file_name(recordFile));
  if (!identity.has_value()) throw db_exception::with_text(kErrorFileMissing, text(recordFile));
  const std::string intention = renameIntentionName(to);
  if (!platform::replaceFileWithBytes(intention, intentionBytes(from, *identity, suffixes))) {
    const int32_t code = diskFullOr(kErrorMysteryFile);
    throw db_exception::with_text(code, text(intention));
  }

  // The record file takes the new name first: from then on the database is
  // the new name's, and its next opening moves what the rename left.
  try {
    rollback_journal::before_untracked_change();
    rename_file(text(recordFile), text(to + kNativeExtension));
  } catch (const db_exception&) {
    platform::removeFile(intention);
    throw;
  }
  (void)platform::syncParentFolder(system_file_name(to + kNativeExtension));
  size_t done = 0;
  try {
    for (; done + 1 < suffixes.size(); ++done) {
      rollback_journal::before_untracked_change();
      rename_file(text(from + suffixes[done]), text(to + suffixes[done]));
    }
  } catch (const db_exception&) {
    // The database goes back under its old name whole; should that fail,
    // the intention stays for the new name's next opening to finish.
    try {
      while (done > 0) {
        --done;
        rename_file(text(to + suffixes[done]), text(from + suffixes[done]));
      }
      rename_file(text(to + kNativeExtension), text(recordFile));
      platform::removeFile(intention);
    } catch (const db_exception&) {
      // The first error is the one to report.
    }
    throw;
  }
  (void)platform::syncParentFolder(system_file_name(to + kNativeExtension));
  held.reset();
  rollback_journal::before_untracked_change();
  platform::removeFile(intention);
}

void finish_interrupted_rename(const counted_string& name) {
  const std::string base(name.view());
  const std::string intention = renameIntentionName(base);
  std::string bytes;
  if (!readWholeFile(system_file_name(intention), bytes, kLargestIntention)) return;
  std::string from;
  platform::FileIdentity identity;
  std::vector<std::string> suffixes;
  const bool read = readIntention(std::move(bytes), from, identity, suffixes);
  // A rename still at work holds its record file to write until every file
  // has moved (under the new name once that file took it): it is left to
  // finish, and the opening meets its lock. The finish holds the file while
  // it moves the rest, so that two openings do not both move them.
  std::string recordFile = system_file_name(base + kNativeExtension);
  if (read && !fileExists(recordFile)) recordFile = system_file_name(from + kNativeExtension);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> held(std::fopen(recordFile.c_str(), "rb"), &std::fclose);
  if (held != nullptr && !platform::lockFileExclusive(held.get())) return;
  // A record file other than the one renamed took the name since (the
  // rename never reached it, or the name was used again): nothing to finish.
  if (read && platform::fileIdentity(system_file_name(base + kNativeExtension)) == std::optional(identity)) {
    for (const std::string& suffix : suffixes) {
      if (suffix == kNativeExtension || fileExists(system_file_name(base + suffix)) ||
          !fileExists(system_file_name(from + suffix))) {
        continue;
      }
      rename_file(text(from + suffix), text(base + suffix));
    }
    (void)platform::syncParentFolder(system_file_name(base + kNativeExtension));
  }
  platform::removeFile(intention);
}

void copy_native_database(const counted_string& source, const counted_string& user,
                          const counted_string& password, const counted_string& destination,
                          int32_t overwrite) {
  release_held_indexes();
  const std::string target(resolve_target_path(source, destination).view());
  // The source stays open to read until every file is copied: no writer
  // changes it in between, so that the copies are all of one state of it.
  std::optional<personal_server> reading(std::in_place, source, kOpenExisting, 0, 0, user, password, 1);
  const std::vector<std::string> suffixes = databaseFileSuffixes(*reading, std::string(source.view()));
  const std::string from(source.view());
  if (overwrite == 0) {
    for (const std::string& suffix : suffixes) {
      if (fileExists(system_file_name(target + suffix)))
        throw db_exception::with_text(kErrorFileExists, text(target + suffix));
    }
  }

  // Every copy is written and synced beside its destination first; one
  // abandoned goes with its replacement (or, after a kill, with the next
  // opening of the destination).
  std::vector<std::unique_ptr<platform::FileReplacement>> copies;
  for (const std::string& suffix : suffixes) {
    copies.push_back(std::make_unique<platform::FileReplacement>());
    copyInto(*copies.back(), from + suffix, target + suffix);
  }
  reading.reset();
  // Then the intention that names them, the copy's commit: from here on the
  // copies take their names, now or at the destination's next opening.
  std::vector<std::string> placed;
  for (size_t i = 0; i < suffixes.size(); ++i) {
    placed.push_back(suffixes[i]);
    placed.push_back(copies[i]->path());
  }
  const std::string intention = system_file_name(target + kCopiedSuffix);
  rollback_journal::before_untracked_change();
  if (!platform::replaceFileWithBytes(intention, intentionBytes(std::string(), platform::FileIdentity{}, placed))) {
    const int32_t code = diskFullOr(kErrorMysteryFile);
    throw db_exception::with_text(code, text(intention));
  }
  for (size_t i = 0; i < suffixes.size(); ++i) {
    rollback_journal::before_untracked_change();
    if (!copies[i]->commit()) {
      const int32_t code = errno == EACCES || errno == EPERM ? kErrorAccessDenied : kErrorMysteryFile;
      throw db_exception::with_text(code, text(target + suffixes[i]));
    }
  }
  rollback_journal::before_untracked_change();
  platform::removeFile(intention);
}

void finish_interrupted_copy(const counted_string& name) {
  const std::string base = system_file_name(name.view());
  const std::string intention = base + kCopiedSuffix;
  std::string bytes;
  if (!readWholeFile(intention, bytes, kLargestIntention)) return;
  std::string from;
  platform::FileIdentity identity;
  std::vector<std::string> placed;
  if (readIntention(std::move(bytes), from, identity, placed) && placed.size() % 2 == 0) {
    for (size_t i = 0; i + 1 < placed.size(); i += 2) {
      // A copy whose move was done before the kill is gone already.
      if (!fileExists(placed[i + 1])) continue;
      replaceFile(placed[i + 1], base + placed[i]);
    }
    (void)platform::syncParentFolder(base + kNativeExtension);
  }
  platform::removeFile(intention);
}

}  // namespace tamrix
