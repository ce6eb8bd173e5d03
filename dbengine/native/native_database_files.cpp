// Removing, renaming and copying a native database's files together.

#include "dbengine/native/native_database_files.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dbengine/native/personal_server.h"
#include "dbengine/query/index_registry.h"
#include "dbengine/store/file_helpers.h"
#include "platform/sys/file_access.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

// Where copies wait before they are moved into place, and where the files
// they replace wait until all are in place.
constexpr const char* kCopySuffix = "~copy";
constexpr const char* kReplacedSuffix = "~old";

counted_string text(const std::string& s) { return counted_string(std::string_view(s)); }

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

std::vector<std::string> suffixesOf(const counted_string& name, const counted_string& user,
                                    const counted_string& password, int32_t write) {
  personal_server server(name, kOpenExisting, write, 0, user, password, 1);
  return databaseFileSuffixes(server, std::string(name.view()));
}

bool fileExists(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return errno != ENOENT;
  (void)std::fclose(file);
  return true;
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
  {
    personal_server server(name, kOpenExisting, 1, 0, user, password, 1);
    server.detach_all_indexes();
  }
  delete_file(counted_string_concat_text(name, kNativeExtension), true);
}

void rename_native_database(const counted_string& old_name, const counted_string& user,
                            const counted_string& password, const counted_string& new_name) {
  const std::vector<std::string> suffixes = suffixesOf(old_name, user, password, 1);
  const std::string from(old_name.view());
  const std::string to(new_name.view());
  size_t done = 0;
  try {
    for (; done < suffixes.size(); ++done) {
      rename_file(text(from + suffixes[done]), text(to + suffixes[done]));
    }
  } catch (const db_exception&) {
    // The database goes back under its old name whole.
    while (done > 0) {
      --done;
      try {
        rename_file(text(to + suffixes[done]), text(from + suffixes[done]));
      } catch (const db_exception&) {
        // The first error is the one to report.
      }
    }
    throw;
  }
}

void copy_native_database(const counted_string& source, const counted_string& user,
                          const counted_string& password, const counted_string& destination,
                          int32_t overwrite) {
  const std::string target(resolve_target_path(source, destination).view());
  const std::vector<std::string> suffixes = suffixesOf(source, user, password, 0);
  const std::string from(source.view());
  if (overwrite == 0) {
    for (const std::string& suffix : suffixes) {
      if (fileExists(target + suffix)) throw db_exception::with_text(kErrorFileExists, text(target + suffix));
    }
  }

  // Every copy is written beside its destination first.
  size_t written = 0;
  try {
    for (; written < suffixes.size(); ++written) {
      copy_file(text(from + suffixes[written]), text(target + suffixes[written] + kCopySuffix), true);
    }
  } catch (const db_exception&) {
    for (size_t i = 0; i <= written && i < suffixes.size(); ++i) {
      delete_file(text(target + suffixes[i] + kCopySuffix), false);
    }
    throw;
  }

  // Then the files they replace are moved aside and the copies moved in;
  // a failure puts the old files back.
  std::vector<bool> replaced(suffixes.size(), false);
  size_t placed = 0;
  try {
    for (; placed < suffixes.size(); ++placed) {
      const std::string name = target + suffixes[placed];
      if (fileExists(name)) {
        replaceFile(name, name + kReplacedSuffix);
        replaced[placed] = true;
      }
      replaceFile(name + kCopySuffix, name);
    }
  } catch (const db_exception&) {
    for (size_t i = 0; i < suffixes.size(); ++i) {
      const std::string name = target + suffixes[i];
      if (i < placed) delete_file(text(name), false);
      if (replaced[i]) (void)platform::replaceFile(name + kReplacedSuffix, name);
      delete_file(text(name + kCopySuffix), false);
    }
    throw;
  }
  // The folder keeps the new names after a crash.
  if (!suffixes.empty()) (void)platform::syncParentFolder(target + suffixes.front());
  for (size_t i = 0; i < suffixes.size(); ++i) {
    if (replaced[i]) delete_file(text(target + suffixes[i] + kReplacedSuffix), false);
  }
}

}  // namespace tamrix
