// The native server's operations on whole records: copying, transferring
// into another database, renaming and deleting, by name, by name pattern and
// by query, and the updates by query.

#include <cstring>
#include <memory>
#include <string>

#include "dbengine/native/personal_server.h"

#include <optional>
#include "dbengine/native/status_poll.h"
#include "dbengine/query/field_index_file.h"
#include "dbengine/query/held_indexes.h"
#include "dbengine/store/file_helpers.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/wildcards.h"

namespace tamrix {
namespace {

using namespace nativeerror;


// The text with every "*" replaced by the name.
counted_string replaceStars(const counted_string& pattern, const counted_string& name) {
  std::string result;
  for (const char c : pattern.view()) {
    if (c == '*') {
      result += name.view();
    } else {
      result += c;
    }
  }
  return counted_string(std::string_view(result));
}

counted_string nameQuery(const counted_string& pattern) {
  return counted_string_concat_text(counted_string("name matches "), pattern.text());
}

// The closing count of a bulk operation; the host's answer is not asked for.
void reportCount(int32_t count, const char* words) {
  (void)report_status_text((std::to_string(count) + words).c_str());
}

bool sameWithoutCase(const counted_string& a, const counted_string& b) {
  return counted_string_to_lower(a).view() == counted_string_to_lower(b).view();
}

}  // namespace

// One record.

void personal_server::copyData(int32_t id, ObjectServer& destination, const counted_string& name,
                               int32_t overwrite) {
  int32_t size = 0;
  std::unique_ptr<subfile_handle> source = file_->open_data_stream(id, size);
  try {
    int32_t n = size;
    destination.open_record(name, overwrite != 0 ? recordmode::kNewOrReplace : recordmode::kNew, 1, n,
                            nullptr);
    try {
      copy_stream_bytes(*source, destination.get_record_handle(), size);
    } catch (const db_exception&) {
      // The half-written record is given up, not committed: here at once,
      // elsewhere by the destination's next open_record or its closing.
      if (&destination == this) discardOpenRecord();
      throw;
    }
    destination.close_record();
  } catch (const db_exception&) {
    (void)file_->close_data_stream(std::move(source));
    throw;
  }
  (void)file_->close_data_stream(std::move(source));
}

void personal_server::copy_one_record(int32_t id, const counted_string& new_name, int32_t overwrite) {
  asOneChange([&] {
    load_record(id);
    check_record_access(accessright::kRead);
    const counted_string name = recordName(current_);
    if (sameWithoutCase(name, new_name)) throw db_exception::with_text(kErrorCopyOntoItself, name);
    announce_status(("Copying '" + std::string(name.view()) + "'...").c_str());
    copyData(id, *this, new_name, overwrite);
  });
}

void personal_server::transfer_one_record(int32_t id, ObjectServer& destination,
                                          const counted_string& name_or_pattern, int32_t overwrite) {
  load_record(id);
  check_record_access(accessright::kRead);
  const counted_string name = recordName(current_);
  const counted_string target = name_or_pattern.length() == 0 ? name : replaceStars(name_or_pattern, name);
  announce_status(("Copying '" + std::string(name.view()) + "'...").c_str());
  copyData(id, destination, target, overwrite);
}

void personal_server::rename_one_record(int32_t id, const counted_string& name_or_pattern) {
  asOneChange([&] {
    requireWritable();
    load_record(id);
    check_record_access(accessright::kWrite);
    const counted_string name = recordName(current_);
    if (name_or_pattern.length() == 0 || name_or_pattern.view() == name.view()) return;
    const counted_string target = replaceStars(name_or_pattern, name);
    if (!is_legal_name(target.text(), target.length()))
      throw db_exception::with_text(kErrorIllegalObjectName, target);
    int32_t other = -1;
    if (find_record(target, other)) throw db_exception::with_text(kErrorObjectNameInUse, target);
    announce_status(("Renaming '" + std::string(name.view()) + "'...").c_str());

    const int32_t row = nameRow();
    const auto type = file_->layout().row(row).type;
    uint8_t oldKey[64];
    uint8_t newKey[64];
    std::memcpy(oldKey, record_view_field(current_, row).data, static_cast<size_t>(nameWidth()));
    nameKey(target, newKey);
    // The index is checked before the record changes, so a name index out of
    // step refuses the rename rather than leave the two apart.
    const counted_string indexName = index_registry_file_name(registry_, row);
    std::optional<index_in_use<field_index_file>> index;
    if (indexName.is_set()) {
      index.emplace(open_field_index(type, indexName, kOpenExisting, true));
      if ((*index)->entry_count() != file_->record_count())
        throw db_exception::with_text(kErrorIndexWrongCount, indexName);
    }
    record_view_set(current_, row, field_value{type, newKey}, 0);
    store_current_record();
    if (index.has_value()) {
      field_index_remove(**index, field_value{type, oldKey}, id);
      int32_t entered = id;
      (void)field_index_find_or_insert(**index, field_value{type, newKey}, entered);
      index->close();
    }
  });
}

// By name.

void personal_server::delete_record(const counted_string& name) {
  asOneChange([&] {
    int32_t id = -1;
    if (!find_record(name, id)) throw db_exception::with_text(kErrorObjectMissing, name);
    delete_one_record(id);
  });
}

void personal_server::copy_record(const counted_string& source, const counted_string& destination,
                                  int32_t flag) {
  asOneChange([&] {
    int32_t id = -1;
    if (!find_record(source, id)) throw db_exception::with_text(kErrorObjectMissing, source);
    copy_one_record(id, destination, flag);
    lastWritten_ = destination;
  });
}

void personal_server::transfer_record(const counted_string& name, ObjectServer& destination,
                                      const counted_string& destination_name, int32_t flag) {
  int32_t id = -1;
  if (!find_record(name, id)) throw db_exception::with_text(kErrorObjectMissing, name);
  transfer_one_record(id, destination, destination_name, flag);
  lastWritten_ = destination_name;
}

void personal_server::rename_record(const counted_string& old_name, const counted_string& new_name) {
  asOneChange([&] {
    int32_t id = -1;
    if (!find_record(old_name, id)) throw db_exception::with_text(kErrorObjectMissing, old_name);
    rename_one_record(id, new_name);
  });
}

// The loops.

template <class Operation>
void personal_server::forEachSelected(int32_t& count, int32_t& refused, const counted_string& query,
                                      bool name_in_use_refuses, Operation operation) {
  count = 0;
  refused = 0;
  select_by_query(query, counted_string());
  try {
    while (next_selected_record() != 0) {
      try {
        operation(currentId_, recordName(current_));
        ++count;
      } catch (const db_exception& error) {
        if (error.code != kNoPermission && !(name_in_use_refuses && error.code == kErrorObjectNameInUse))
          throw;
        ++refused;
      }
    }
  } catch (const db_exception&) {
    abort_selection();
    throw;
  }
}

void personal_server::delete_record_by_query(int32_t& count, int32_t& refused, const counted_string& query) {
  count = 0;
  refused = 0;
  if (query.length() == 0) return;
  forEachSelected(count, refused, query, false,
                  [&](int32_t id, const counted_string&) { delete_one_record(id); });
  reportCount(count, " objects deleted");
}

void personal_server::delete_record_by_pattern(int32_t& count, int32_t& refused,
                                               const counted_string& pattern) {
  delete_record_by_query(count, refused, nameQuery(pattern));
}

void personal_server::clear() {
  asOneChange([&] {
    int32_t count = 0;
    int32_t refused = 0;
    delete_record_by_query(count, refused, counted_string("name matches *"));
  });
}

void personal_server::copy_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern,
                                             const counted_string& destination_pattern, int32_t flag) {
  forEachSelected(count, refused, nameQuery(pattern), true, [&](int32_t id, const counted_string& name) {
    copy_one_record(id, wildcard_rename(name, pattern, destination_pattern, true), flag);
  });
  reportCount(count, " objects copied");
}

void personal_server::copy_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                                           const counted_string& destination_pattern, int32_t flag) {
  count = 0;
  refused = 0;
  if (query.length() == 0) return;
  forEachSelected(count, refused, query, true, [&](int32_t id, const counted_string& name) {
    copy_one_record(id, replaceStars(destination_pattern, name), flag);
  });
  reportCount(count, " objects copied");
}

void personal_server::transfer_record_by_pattern(int32_t& count, int32_t& refused,
                                                 const counted_string& pattern, ObjectServer& destination,
                                                 const counted_string& destination_pattern, int32_t flag) {
  forEachSelected(count, refused, nameQuery(pattern), true, [&](int32_t id, const counted_string& name) {
    // No destination pattern keeps every name.
    const counted_string target = destination_pattern.length() == 0
                                      ? counted_string()
                                      : wildcard_rename(name, pattern, destination_pattern, true);
    transfer_one_record(id, destination, target, flag);
  });
  reportCount(count, " objects copied");
}

void personal_server::transfer_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                                               ObjectServer& destination,
                                               const counted_string& destination_pattern, int32_t flag) {
  count = 0;
  refused = 0;
  if (query.length() == 0) return;
  forEachSelected(count, refused, query, true, [&](int32_t id, const counted_string&) {
    transfer_one_record(id, destination, destination_pattern, flag);
  });
  reportCount(count, " objects copied");
}

void personal_server::rename_record_by_pattern(int32_t& count, int32_t& refused,
                                               const counted_string& pattern,
                                               const counted_string& new_pattern) {
  forEachSelected(count, refused, nameQuery(pattern), true, [&](int32_t id, const counted_string& name) {
    rename_one_record(id, wildcard_rename(name, pattern, new_pattern, true));
  });
  reportCount(count, " objects renamed");
}

void personal_server::rename_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                                             const counted_string& new_pattern) {
  count = 0;
  refused = 0;
  if (query.length() == 0) return;
  forEachSelected(count, refused, query, true,
                  [&](int32_t id, const counted_string&) { rename_one_record(id, new_pattern); });
  reportCount(count, " objects renamed");
}

void personal_server::update_record_by_query(int32_t& count, int32_t& refused,
                                             const counted_string& assignments, const counted_string& query) {
  count = 0;
  refused = 0;
  if (query.length() == 0) return;
  forEachSelected(count, refused, query, true,
                  [&](int32_t id, const counted_string&) { update_one_record(assignments, id); });
}

}  // namespace tamrix
