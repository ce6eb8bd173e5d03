#include "dbengine/query/index_maintenance.h"

#include <cerrno>
#include <string>

#include "dbengine/query/content_index.h"
#include "dbengine/query/field_index_file.h"
#include "dbengine/store/file_helpers.h"
#include "dbengine/store/rollback_journal.h"
#include "platform/sys/file_access.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

constexpr const char* kChecking = "Checking index files...";
constexpr const char* kPacking = "Packing index files...";
constexpr const char* kReordering = "Reordering index file...";
constexpr const char* kRevising = "Revising index file xrefs...";

void reportProgress(const char* text) {
  if (report_status_text(text) != 0) raise_user_abort();
}

// Errors that mean the bytes of a file are not an index.
bool isDamage(const db_exception& error) {
  switch (error.code) {
    case kErrorIndexCorrupted:
    case kErrorVerifyFailed:
    case kErrorLengthInconsistent:
    case kErrorBoundsViolation:
    case kErrorFileIoFailed: return true;
    default: return false;
  }
}

// The copy of a file beside it that a rewrite works on; removed unless it
// was moved over the file.
class PartialCopy {
 public:
  explicit PartialCopy(const counted_string& name) : name_(name), target_(system_file_name(name.view())) {}

  // Copies the bytes of the held original into a new file beside it and
  // syncs them; the copy's name, for the work to open.
  counted_string copyFrom(file_handle& original) {
    if (!copy_.open(target_) || !copy_into_replacement(original, copy_)) raise_write_failure(errno, name_);
    return counted_string(copy_.path());
  }

  // Syncs the changed copy and moves it over the original in one step. The
  // host's last chance to stop comes before the move.
  void commit() {
    if (report_status_text(nullptr) != 0) raise_user_abort();
    rollback_journal::before_untracked_change();
    if (!copy_.commit()) raise_write_failure(errno, name_);
  }

 private:
  counted_string name_;
  std::string target_;
  // Removed unless it was moved over the file.
  platform::FileReplacement copy_;
};

// Holds the file exclusively, runs the work on a copy beside it (given the
// copy's name) and moves the copy over the file. Errors name the file, not
// its copy, whose name means nothing to the caller. A file of a database
// under change is changed in place instead: the database's journal keeps
// its old bytes, so that the file commits or goes back with the rest of the
// change (a pack renumbers the record file and its indexes as one), where
// a copy moved in would outlast a change that never finished.
template <class Work>
void rewriteBeside(const counted_string& name, Work work) {
  if (rollback_journal::covering(name) != nullptr) {
    if (report_status_text(nullptr) != 0) raise_user_abort();
    work(name);
    return;
  }
  file_handle original(name, kOpenExisting, true, kIndexWaitMilliseconds);
  PartialCopy copy(name);
  const counted_string copyName = copy.copyFrom(original);
  try {
    work(copyName);
  } catch (const db_exception& error) {
    if (error.arguments.view() == copyName.view()) throw db_exception(error.code, name);
    throw;
  }
  copy.commit();
}

void checkCount(int32_t count, int32_t expected, const counted_string& name) {
  if (expected >= 0 && count != expected) throw db_exception(kErrorIndexWrongCount, name);
}

void rewriteFieldIndex(int32_t key_type, const counted_string& name, int32_t expected_count,
                       void (*work)(field_index_file&, const void*), const void* argument) {
  rewriteBeside(name, [&](const counted_string& copyName) {
    field_index_file file(key_type, copyName, kOpenExisting, true, kIndexWaitMilliseconds);
    try {
      checkCount(file.entry_count(), expected_count, name);
      work(file, argument);
      file.close();
    } catch (...) {
      file.discard();
      throw;
    }
  });
}

void packWork(field_index_file& file, const void* reorder) {
  field_index_pack(file, *static_cast<const bool*>(reorder));
}

void reorderWork(field_index_file& file, const void*) { field_index_reorder(file); }

void reviseWork(field_index_file& file, const void* map) {
  field_index_revise(file, *static_cast<const shared_buffer*>(map));
}

bool isContentRow(const index_registry& registry, int32_t row) {
  return registry.layout->row(row).type == fieldtype::kTextLink;
}

}  // namespace

bool field_index_check_file(int32_t key_type, const counted_string& name) {
  reportProgress(kChecking);
  try {
    field_index_file file(key_type, name, kOpenExisting, false, kIndexWaitMilliseconds);
    return field_index_check(file);
  } catch (const db_exception& error) {
    if (!isDamage(error)) throw;
    return false;
  }
}

bool content_index_check_file(const counted_string& name) {
  reportProgress(kChecking);
  try {
    content_index index(name, kOpenExisting, false, kIndexWaitMilliseconds);
    return content_index_check(index);
  } catch (const db_exception& error) {
    if (!isDamage(error)) throw;
    return false;
  }
}

void field_index_pack_file(int32_t key_type, const counted_string& name, bool reorder) {
  reportProgress(kPacking);
  rewriteFieldIndex(key_type, name, -1, packWork, &reorder);
}

void field_index_reorder_file(int32_t key_type, const counted_string& name) {
  reportProgress(kReordering);
  rewriteFieldIndex(key_type, name, -1, reorderWork, nullptr);
}

void field_index_revise_file(int32_t key_type, const counted_string& name, const shared_buffer& id_map) {
  reportProgress(kRevising);
  rewriteFieldIndex(key_type, name, -1, reviseWork, &id_map);
}

void content_index_revise_file(const counted_string& name, const shared_buffer& id_map) {
  reportProgress(kRevising);
  // Only the lists change: the word table is held for reading meanwhile.
  field_index_file words(fieldtype::kText16, counted_string_concat_text(name, "a"), kOpenExisting, false,
                         kIndexWaitMilliseconds);
  const counted_string listName = counted_string_concat_text(name, "b");
  rewriteBeside(listName, [&](const counted_string& copyName) {
    list_file lists(copyName, false, kOpenExisting, true, kIndexWaitMilliseconds);
    content_index_revise_lists(words, lists, id_map);
    lists.write_control();
    lists.save_lists();
  });
}

bool index_check(const index_registry& registry, int32_t row, int32_t expected_count) {
  const counted_string name = index_registry_file_name(registry, row);
  if (!name.is_set()) return false;
  if (isContentRow(registry, row)) {
    if (expected_count >= 0) {
      try {
        content_index index(name, kOpenExisting, false, kIndexWaitMilliseconds);
        if (content_index_record_count(index) != expected_count) return false;
      } catch (const db_exception& error) {
        if (!isDamage(error)) throw;
        return false;
      }
    }
    return content_index_check_file(name);
  }
  const int32_t type = registry.layout->row(row).type;
  if (expected_count >= 0) {
    try {
      field_index_file file(type, name, kOpenExisting, false, kIndexWaitMilliseconds);
      if (file.entry_count() != expected_count) return false;
    } catch (const db_exception& error) {
      if (!isDamage(error)) throw;
      return false;
    }
  }
  return field_index_check_file(type, name);
}

void index_pack(const index_registry& registry, int32_t row, int32_t expected_count, bool reorder) {
  const counted_string name = index_registry_file_name(registry, row);
  if (!name.is_set()) return;
  if (isContentRow(registry, row)) {
    if (expected_count >= 0) {
      content_index index(name, kOpenExisting, false, kIndexWaitMilliseconds);
      checkCount(content_index_record_count(index), expected_count, name);
    }
    field_index_pack_file(fieldtype::kText16, counted_string_concat_text(name, "a"), reorder);
    return;
  }
  reportProgress(kPacking);
  rewriteFieldIndex(registry.layout->row(row).type, name, expected_count, packWork, &reorder);
}

void index_revise(const index_registry& registry, int32_t row, int32_t expected_count,
                  const shared_buffer& id_map) {
  const counted_string name = index_registry_file_name(registry, row);
  if (!name.is_set()) return;
  if (isContentRow(registry, row)) {
    if (expected_count >= 0) {
      content_index index(name, kOpenExisting, false, kIndexWaitMilliseconds);
      checkCount(content_index_record_count(index), expected_count, name);
    }
    content_index_revise_file(name, id_map);
    return;
  }
  reportProgress(kRevising);
  rewriteFieldIndex(registry.layout->row(row).type, name, expected_count, reviseWork, &id_map);
}

}  // namespace tamrix
