// The native server's indexes and their upkeep, the one-record delete, and
// the file-level maintenance: check, repair, pack, rebuild and prune.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/native/personal_server.h"
#include "dbengine/native/record_file_scan.h"
#include "dbengine/native/status_poll.h"
#include "dbengine/query/content_index.h"
#include "dbengine/query/field_index_file.h"
#include "dbengine/query/held_indexes.h"
#include "dbengine/query/index_maintenance.h"
#include "dbengine/store/file_helpers.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

using namespace nativeerror;

// Shows a status text; the host's answer is not asked for.
void showStatus(const std::string& text) { (void)report_status_text(text.c_str()); }

// Progress of an index build: a text at most every half second, the
// host's answers not asked for.
class BuildProgress {
 public:
  // The clock starts when the object is made, so a build that ends within half a second shows no
  // count. A steady clock is used because changes to the system time do not move it.
  void step(int32_t position) {
    const auto time = std::chrono::steady_clock::now();
    if (time - last_ <= std::chrono::milliseconds(500)) return;
    last_ = time;
    showStatus(std::to_string(position) + " objects indexed...");
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Gives the text kept for a content-indexed row. A row without an entry reads as the empty text,
// held in a static so that the returned reference stays valid. A reference into the table holds
// only as long as that entry does.
const counted_string& textOf(const index_text_table& table, int32_t row) {
  static const counted_string kEmpty;
  const counted_string* text = int_hash_table_value_slot(table, row);
  return text == nullptr ? kEmpty : *text;
}

// Guards an index before it is edited or renumbered: a count that differs from the expected one
// raises an error naming the index file, so an index out of step is reported instead of being
// changed further.
void requireCount(int32_t count, int32_t expected, const counted_string& name) {
  if (count != expected) throw db_exception::with_text(kErrorIndexWrongCount, name);
}

int32_t idAt(const shared_buffer& ids, int32_t i) {
  return *static_cast<const int32_t*>(shared_buffer_element(ids, i));
}

int64_t positionAt(const shared_buffer& positions, int32_t i) {
  return *static_cast<const int64_t*>(shared_buffer_element(positions, i));
}

// Errors that say the file's bytes are not what its links promise.
bool isUserStop(const db_exception& error) { return error.code == kErrorUserAbort; }

}  // namespace

// Rows and files.

int32_t personal_server::indexedRow(int32_t number) const { return index_registry_row(registry_, number); }

// A text link field holds the place of a text in the record's data, not the text itself. Such rows
// get a content index; other rows get a field index on the value.
bool personal_server::isContentRow(int32_t row) const {
  return file_->layout().row(row).type == fieldtype::kTextLink;
}

// Reads the text a link field points to. The field's first four bytes are the position in the
// record's data and the next four the length: position 120 with length 30 reads 30 bytes from 120.
// A negative length means there is no text and gives the empty string.
counted_string personal_server::linkedText(int32_t id, const record_view& record, int32_t row) {
  const field_value link = record_view_field(record, row);
  int32_t position = 0;
  int32_t length = -1;
  std::memcpy(&position, link.data, 4);
  std::memcpy(&length, link.data + 4, 4);
  if (length < 0) return counted_string();
  return file_->read_record_data_text(id, position, length);
}

// Index upkeep.

void personal_server::collect_index_texts(int32_t id, const record_view& record, index_text_table& table) {
  // The texts come from the record's stored data, so this must run while those data are still in
  // place. The table is not emptied here; a caller that reuses one clears it first, as
  // delete_one_record does.
  for (int32_t number = 0; number < kIndexNumbers; ++number) {
    const int32_t row = indexedRow(number);
    if (row < 0 || !isContentRow(row)) continue;
    *int_hash_table_value_slot_insert(table, row) = linkedText(id, record, row);
  }
}

void personal_server::index_add_record(int32_t id, const record_view& record, const index_text_table& texts) {
  // The new record is already counted in the file but not yet in the indexes. With 10 records
  // after the store, an index must hold 9 before the insert.
  index_edit_record(id, record, texts, file_->record_count() - 1, true);
}

void personal_server::index_remove_record(int32_t id, const record_view& record,
                                          const index_text_table& texts) {
  // Runs before the record leaves the file, so file and indexes must still agree: with 10 records,
  // an index must hold 10 before the removal.
  index_edit_record(id, record, texts, file_->record_count(), false);
}

// Adds the record's keys to every attached index other than the name index, or
// takes them out; each index must hold `expected` records before the edit.
void personal_server::index_edit_record(int32_t id, const record_view& record, const index_text_table& texts,
                                        int32_t expected, bool adding) {
  for (int32_t number = 0; number < kIndexNumbers; ++number) {
    const int32_t row = indexedRow(number);
    // The name index is skipped because the record operations enter and remove names themselves;
    // editing it here too would do the work twice.
    if (row < 0 || row == nameRow()) continue;
    const counted_string name = index_registry_file_name(registry_, row);
    if (isContentRow(row)) {
      index_in_use<content_index> index = open_content_index(name, kOpenExisting, file_->is_writable());
      requireCount(content_index_record_count(*index), expected, name);
      if (adding) {
        content_index_add(*index, textOf(texts, row), id);
      } else {
        content_index_remove(*index, textOf(texts, row), id);
      }
      index.close();
    } else {
      index_in_use<field_index_file> index =
          open_field_index(file_->layout().row(row).type, name, kOpenExisting, file_->is_writable());
      // Checked before the edit of this index, but after earlier indexes in the loop have been
      // edited. An error here therefore relies on the surrounding change to undo those.
      requireCount(index->entry_count(), expected, name);
      if (adding) {
        field_index_insert(*index, record_view_field(record, row), id);
      } else {
        field_index_remove(*index, record_view_field(record, row), id);
      }
      index.close();
    }
  }
}

// Moves a changed record from its old keys to its new ones. Unlike index_edit_record this includes
// the name index, since a rename is a change of a field like another.
void personal_server::index_change_record(int32_t id, const record_view& new_record,
                                          const index_text_table& new_texts, const record_view& old_record,
                                          const index_text_table& old_texts) {
  // A change neither adds nor removes a record, so the count is the same before and after and
  // needs no correction.
  const int32_t expected = file_->record_count();
  for (int32_t number = 0; number < kIndexNumbers; ++number) {
    const int32_t row = indexedRow(number);
    if (row < 0) continue;
    const counted_string name = index_registry_file_name(registry_, row);
    if (isContentRow(row)) {
      const counted_string& before = textOf(old_texts, row);
      const counted_string& after = textOf(new_texts, row);
      // Equal texts leave the index unopened, which saves the work and also means that its count
      // is not checked on this occasion.
      if (before.view() == after.view()) continue;
      index_in_use<content_index> index = open_content_index(name, kOpenExisting, file_->is_writable());
      requireCount(content_index_record_count(*index), expected, name);
      content_index_update(*index, before, after, id);
      index.close();
    } else {
      const field_value before = record_view_field(old_record, row);
      const field_value after = record_view_field(new_record, row);
      // An unchanged value is passed over in the same way, so an update that touches one field
      // opens the index of that field alone.
      if (field_value_equal(before, after)) continue;
      index_in_use<field_index_file> index =
          open_field_index(file_->layout().row(row).type, name, kOpenExisting, file_->is_writable());
      requireCount(index->entry_count(), expected, name);
      field_index_update(*index, before, after, id);
      index.close();
    }
  }
}

// Deleting one record.

void personal_server::delete_one_record(int32_t id) {
  asOneChange([&] {
    requireWritable();
    // The record whose stream is open may not be deleted under it; another record may.
    if (stream_ != nullptr && openId_ == id) throw db_exception(kIllegalOperation);
    // Loading comes before the rights check because the database's default may leave the decision
    // to the record's own access record.
    load_record(id);
    check_record_access(accessright::kWrite);
    const counted_string name = recordName(current_);
    announce_status(("Deleting '" + std::string(name.view()) + "'...").c_str());
    // The table is shared by operations, so texts of an earlier record must go first. The new ones
    // are read now because the deletion below takes away the data they are stored in.
    int_hash_table_clear(oldTexts_);
    collect_index_texts(id, current_, oldTexts_);
    index_remove_record(id, current_, oldTexts_);
    uint8_t key[64];
    // The key is copied because clearing the current record comes before the name index is edited,
    // and the view can no longer supply it then.
    std::memcpy(key, record_view_field(current_, nameRow()).data, static_cast<size_t>(nameWidth()));
    // The record goes from memory first: it must not be written back.
    clearCurrentRecord();
    file_->delete_record(id);
    // The file has already dropped the record while the name index still lists it, hence the added
    // one: of 10 records the file now counts 9 and the name index must hold 10.
    removeNameKey(key, id, file_->record_count() + 1);
  });
}

// Building, checking and detaching indexes.

bool personal_server::checkOneIndex(int32_t row) {
  // A field without a registered index fails the check, the same answer as for a damaged index.
  if (index_registry_number(registry_, row) < 0) return false;
  try {
    // The index's own check and its count come first; the comparison with the records, which may
    // load them all, runs only on an index that passed.
    return index_check(registry_, row, file_->record_count()) && indexNamesEveryRecord(row);
  } catch (const db_exception& error) {
    // Any other database error, such as a file that cannot be opened, counts as a failed check.
    // The user's stop has to go on to the caller, or a check of several indexes would carry on
    // after it.
    if (isUserStop(error)) throw;
    return false;
  }
}

// A sound index of the right size may still name other ids than the
// records have (one renumbered without its record file): every record must
// be found in it under its own id, a field index's under its own key.
bool personal_server::indexNamesEveryRecord(int32_t row) {
  const counted_string name = index_registry_file_name(registry_, row);
  const shared_buffer ids = file_->used_record_ids();
  if (isContentRow(row)) {
    content_index index(name, kOpenExisting, false, kIndexWaitMilliseconds);
    const shared_buffer listed = content_index_all(index);
    // The loop below reads both lists with one subscript, so their lengths must match first.
    if (listed.count() != ids.count()) return false;
    std::vector<int32_t> expected;
    std::vector<int32_t> found;
    for (int32_t i = 0; i < ids.count(); ++i) {
      expected.push_back(idAt(ids, i));
      found.push_back(idAt(listed, i));
    }
    // The two lists may come in different orders, so they are sorted before comparing. Ids 1, 2, 3
    // against 1, 2, 4 agree in number but fail here.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    return expected == found;
  }
  // The walk below makes one record after another current, so pending changes are written back
  // first. Afterwards the last record loaded stays current, not the one the caller had.
  store_current_record();
  field_index_file index(file_->layout().row(row).type, name, kOpenExisting, false, kIndexWaitMilliseconds);
  for (int32_t i = 0; i < ids.count(); ++i) {
    const int32_t id = idAt(ids, i);
    load_record(id);
    const shared_buffer named = field_index_lookup(index, relcode::kEqual, record_view_field(current_, row));
    bool found = false;
    // Several records can share one value, so the lookup may give a list of ids; the record passes
    // when its own id is among them.
    for (int32_t j = 0; j < named.count() && !found; ++j) found = idAt(named, j) == id;
    if (!found) return false;
  }
  return true;
}

// Builds the row's index from the stored records. A registered index is first compared by count: a
// match without `force` ends the call, while a mismatch or an error in opening it turns `force`
// on. Equal counts do not show that the ids are right; checkOneIndex tests that.
void personal_server::buildIndex(int32_t row, bool force) {
  check_database_access(accessright::kMaintain);
  requireWritable();
  const field_layout& layout = file_->layout();
  // Remembered for the error path: an entry assigned in this call is released if the build fails,
  // while one that existed before is kept.
  const bool had = index_registry_number(registry_, row) >= 0;
  if (!had) {
    if (index_registry_assign(registry_, row) >= kIndexNumbers) refuse("attach more than 16 indexes to;");
  } else {
    const counted_string name = index_registry_file_name(registry_, row);
    try {
      int32_t count = -1;
      if (isContentRow(row)) {
        content_index index(name, kOpenExisting, false, kIndexWaitMilliseconds);
        count = content_index_record_count(index);
      } else {
        field_index_file index(layout.row(row).type, name, kOpenExisting, false, kIndexWaitMilliseconds);
        count = index.entry_count();
      }
      if (count != file_->record_count()) force = true;
    } catch (const db_exception&) {
      force = true;
    }
    if (!force) return;
  }

  const counted_string name = index_registry_file_name(registry_, row);
  const std::string field(layout.row(row).name);
  try {
    // A registered index gets this far only with `force` set, so its file is overwritten. A new
    // entry without `force` asks for a new file instead of replacing one.
    const int32_t mode = force ? kCreateOrTruncate : kCreateNew;
    std::unique_ptr<content_index> content;
    std::unique_ptr<field_index_file> values;
    if (isContentRow(row)) {
      content = std::make_unique<content_index>(name, mode, true, kIndexWaitMilliseconds);
    } else {
      values =
          std::make_unique<field_index_file>(layout.row(row).type, name, mode, true, kIndexWaitMilliseconds);
    }
    const shared_buffer ids = file_->used_record_ids();
    if (ids.count() > 0) showStatus("Building '" + field + "' index...");
    BuildProgress progress;
    for (int32_t i = 0; i < ids.count(); ++i) {
      const int32_t id = idAt(ids, i);
      load_record(id);
      // Exactly one of the two index pointers is set, according to the row's type, and it decides
      // both how the key is read and where it goes.
      if (content != nullptr) {
        content_index_add(*content, linkedText(id, current_, row), id);
      } else {
        field_index_insert(*values, record_view_field(current_, row), id);
      }
      progress.step(i);
    }
    if (ids.count() > 0) showStatus("'" + field + "' index complete");
    // Closed inside the try block, so that an error while closing also releases a new entry, and
    // before the registry is written below.
    if (content != nullptr) content->close();
    if (values != nullptr) values->close();
  } catch (...) {
    // A new entry that was not built is not kept.
    if (!had) index_registry_release(registry_, row);
    throw;
  }
  // The registry is written once the index is complete, so a build that fails does not get a new
  // entry recorded by this call.
  writeRegistry();
}

// Takes the index out of the registry and then deletes its file. The file name is fetched before
// the release, since the registry supplies it.
void personal_server::detachOneIndex(int32_t row) {
  check_database_access(accessright::kMaintain);
  requireWritable();
  const counted_string name = index_registry_file_name(registry_, row);
  if (name.is_set()) {
    const bool content = isContentRow(row);
    index_registry_release(registry_, row);
    writeRegistry();
    // A removed file cannot be put back: the registry lets go of it for
    // good before it goes.
    commitChange();
    // A content index is kept in two files, the registered name with "a" and with "b" appended; a
    // field index is the one file of that name.
    if (content) {
      delete_file(counted_string_concat_text(name, "a"), true);
      delete_file(counted_string_concat_text(name, "b"), true);
    } else {
      delete_file(name, true);
    }
  }
  writeRegistry();
}

void personal_server::get_indexed_field_list(counted_string& list, const counted_string& separator) {
  list = index_registry_field_names(registry_, separator);
}

int32_t personal_server::test_if_field_is_indexed(const counted_string& field) {
  return index_registry_is_indexed(registry_, field) ? 1 : 0;
}

// The maintenance of indexes opens, rewrites and renames their files
// itself: what a held change keeps open is written back and let go first.
void personal_server::releaseHeldIndexes() {
  if (heldIndexes_ != nullptr) heldIndexes_->release();
  // Maintenance may read the record file's bytes as the system has them.
  file_->hold_own_bytes(false);
}

// A nonzero `flag` forces a rebuild; with zero an index whose count matches the record file is
// kept.
void personal_server::attach_index(const counted_string& field, int32_t flag) {
  releaseHeldIndexes();
  asOneChange([&] {
    buildIndex(file_->layout().find(field), flag != 0);
  });
}

void personal_server::detach_index(const counted_string& field) {
  releaseHeldIndexes();
  asOneChange([&] {
    detachOneIndex(file_->layout().find(field));
  });
}

// Gives 0 for a missing index as well as for a failed one. Checking a field index changes which
// record is current.
int32_t personal_server::check_index(const counted_string& field) {
  releaseHeldIndexes();
  return checkOneIndex(file_->layout().find(field)) ? 1 : 0;
}

void personal_server::detach_all_indexes() {
  releaseHeldIndexes();
  asOneChange([&] {
    for (int32_t number = 0; number < kIndexNumbers; ++number) {
      const int32_t row = indexedRow(number);
      if (row >= 0) detachOneIndex(row);
    }
  });
}

// Stops at the first index that fails. A database without indexes passes.
int32_t personal_server::check_all_indexes() {
  releaseHeldIndexes();
  for (int32_t number = 0; number < kIndexNumbers; ++number) {
    const int32_t row = indexedRow(number);
    if (row >= 0 && !checkOneIndex(row)) return 0;
  }
  return 1;
}

// Rebuilds the indexes that fail their check and leaves the others alone. The result is 1 whenever
// it returns; a rebuild that cannot be done raises an error.
int32_t personal_server::repair_all_indexes() {
  releaseHeldIndexes();
  for (int32_t number = 0; number < kIndexNumbers; ++number) {
    const int32_t row = indexedRow(number);
    if (row >= 0 && !checkOneIndex(row)) buildIndex(row, true);
  }
  writeRegistry();
  return 1;
}

// With `flag` zero, buildIndex keeps an index whose count is right, so this then rebuilds those
// that differ in count or cannot be opened.
int32_t personal_server::rebuild_all_indexes(int32_t flag) {
  releaseHeldIndexes();
  for (int32_t number = 0; number < kIndexNumbers; ++number) {
    const int32_t row = indexedRow(number);
    if (row >= 0) buildIndex(row, flag != 0);
  }
  writeRegistry();
  return 1;
}

// Check, repair and pack.

namespace {

// The record file's allocation and links, which a check and a repair both
// require whole before they look at the counts and the indexes.
void requireSoundRecordFile(record_file& file) {
  // Allocation comes first and has its own code, 204. It stands outside the try block, so an error
  // raised by the allocation check itself passes on unchanged and is not reported as broken links.
  if (!file.check_allocation()) throw db_exception(kAllocationInconsistent);
  try {
    (void)file.check_record_links();
  } catch (const db_exception& error) {
    // The user's stop keeps its code; other database errors from following the links become 205.
    if (isUserStop(error)) throw;
    throw db_exception(kLinksInconsistent);
  }
}

}  // namespace

int32_t personal_server::check() {
  releaseHeldIndexes();
  // The file is what gets checked, so changes still held in memory must reach it first.
  store_current_record();
  requireSoundRecordFile(*file_);
  // A wrong count is raised before the indexes are looked at, because their checks compare against
  // that count.
  if (file_->check_record_count() == 0) throw db_exception(kErrorRecordCount);
  // An index out of step gives 0, not an error, unlike the faults of the record file above.
  if (check_all_indexes() == 0) return 0;
  showStatus("Check complete");
  return 1;
}

void personal_server::repair() {
  releaseHeldIndexes();
  asOneChange([&] {
    requireWritable();
    store_current_record();
    // Broken allocation or links end the repair with their error before the count or an index is
    // touched.
    requireSoundRecordFile(*file_);
    // The count is mended before the indexes. If the file said 11 while holding 10 records, sound
    // indexes of 10 would all fail their check and be rebuilt for nothing.
    if (file_->check_record_count() == 0) file_->repair_record_count();
    (void)repair_all_indexes();
    showStatus("Repair complete");
  });
}

// Packs in a fixed order: let go of whatever holds a record id, make sure the indexes agree, pack
// the records, renumber the ids, renumber the indexes, and pack the indexes last.
void personal_server::pack() {
  releaseHeldIndexes();
  asOneChange([&] {
    check_database_access(accessright::kMaintain);
    requireWritable();
    // Record ids change: nothing may hold one across the pack.
    if (stream_ != nullptr) throw db_exception(kIllegalOperation);
    // Written back while its id is still good; after the renumbering that id may belong to another
    // record.
    store_current_record();
    // A selection is a list of record ids, which the renumbering would make stale.
    abort_selection();
    clearCurrentRecord();
    // The indexes are renumbered after the ids: one out of step would stop
    // that half way and leave the others naming ids that have moved.
    requireIndexesInStep();
    file_->pack_records();

    check_database_access(accessright::kMaintain);
    // The map carries the renumbering to the indexes. The keys are unchanged, so they need new ids
    // but no rebuild from the records.
    const shared_buffer map = file_->compact_record_ids();
    for (int32_t number = 0; number < kIndexNumbers; ++number) {
      const int32_t row = indexedRow(number);
      if (row >= 0) index_revise(registry_, row, file_->record_count(), map);
    }

    check_database_access(accessright::kMaintain);
    // A second pass, begun when all the indexes have their new ids, so that packing does not meet
    // one that still names old ids.
    for (int32_t number = 0; number < kIndexNumbers; ++number) {
      const int32_t row = indexedRow(number);
      if (row >= 0) index_pack(registry_, row, file_->record_count(), true);
    }
    showStatus("Pack complete");
  });
}

// Opens the attached indexes for reading and compares their counts with the record file. The first
// mismatch, or an index that cannot be opened, raises an error, which in pack comes before any
// record has moved.
void personal_server::requireIndexesInStep() {
  const int32_t expected = file_->record_count();
  for (int32_t number = 0; number < kIndexNumbers; ++number) {
    const int32_t row = indexedRow(number);
    if (row < 0) continue;
    const counted_string name = index_registry_file_name(registry_, row);
    if (isContentRow(row)) {
      content_index index(name, kOpenExisting, false, kIndexWaitMilliseconds);
      requireCount(content_index_record_count(index), expected, name);
    } else {
      field_index_file index(file_->layout().row(row).type, name, kOpenExisting, false,
                             kIndexWaitMilliseconds);
      requireCount(index.entry_count(), expected, name);
    }
  }
}

// Recovery.

void personal_server::rebuild_into(const counted_string& damaged_file, const counted_string& options) {
  releaseHeldIndexes();
  asOneChange([&] {
    requireWritable();
    store_current_record();
    file_handle damaged(damaged_file, kOpenExisting, false, native_wait_milliseconds());
    shared_buffer data(8, 0);
    shared_buffer headers(8, 0);
    // The scan fills two parallel lists: where an object's data begin and where its header is,
    // negative when none was found. A null layout means no header can be read, so all the objects
    // are numbered.
    const field_layout* layout = scan_damaged_file(damaged, data, headers);
    found_data_reader reader(options);
    int32_t counter = 1;
    for (int32_t i = 0; i < data.count(); ++i) {
      counted_string name;
      const int64_t header = positionAt(headers, i);
      if (header >= 0 && layout != nullptr) {
        record_view found(*layout);
        read_found_header(found, damaged, header);
        name = record_view_name_text(found, field_context{});
        // A name this database cannot take is made legal here; one that
        // stays empty is numbered.
        if (!is_legal_name(name.text(), name.length())) (void)make_legal_name(name);
        if (!is_legal_name(name.text(), name.length())) name = counted_string();
      }
      bool numbered = false;
      if (!name.is_set()) {
        char text[32];
        // Four digits at least: 12 gives object0012, and 10000 gives object10000, which still fits
        // the buffer.
        std::snprintf(text, sizeof text, "object%04d", counter);
        name = counted_string(text);
        ++counter;
        numbered = true;
      }
      announce_status(("Recovering '" + std::string(name.view()) + "'...").c_str());
      int32_t size = 0;
      std::unique_ptr<subfile_handle> window = reader.open_found_data(damaged, positionAt(data, i), size);
      try {
        // The record is written through the ordinary open, copy and close, so its fields and index
        // entries are made as for any store. These calls join the recovery's change and do not
        // commit by themselves.
        open_record(name, recordmode::kNewOrReplace, 1, size, nullptr);
        copy_stream_bytes(*window, *stream_, size);
        close_record();
      } catch (const db_exception& error) {
        window.reset();
        discardOpenRecord();
        // Data without an object header are skipped and the recovery goes on. Any other error ends
        // it and leaves through the surrounding change, which undoes the records recovered so far.
        if (error.code != kBadObjectHeader) throw;
        // Gives the number back so that the names have no gaps: if object0002 is skipped, the next
        // nameless object becomes object0002.
        if (numbered) --counter;
      }
    }
  });
}

// Pruning a cache database.

void personal_server::prune(int32_t percentage) {
  releaseHeldIndexes();
  asOneChange([&] {
    int32_t refresh = 0;
    int32_t limit = 0;
    file_->cache_control(refresh, limit);
    if (limit <= 0) return;
    requireWritable();
    percentage = std::clamp(percentage, 0, 100);
    // The limit counts units of 1024 bytes: a limit of 1000 at 50 percent gives 512000 bytes. The
    // product is formed in floating point because a large limit times 1024 would overflow 32 bits.
    const auto target = static_cast<int64_t>(limit * 1024.0 * percentage / 100.0);
    // The empty query selects all records, and ordering by "last_write" brings the oldest written
    // first.
    select_by_query(counted_string(), counted_string("last_write"));
    // The size is tested first, so no further record is loaded once the target is reached. The
    // loop also ends when the selection runs out, even if the target has not been met.
    while (file_->bytes_in_use() > target && next_selected_record() != 0) {
      // Polls the host between deletions. A stop raises an error inside the change, so the
      // deletions already made are undone with it.
      if (report_status_text(nullptr) != 0) raise_user_abort();
      try {
        delete_one_record(currentId_);
      } catch (const db_exception& error) {
        // A record the user may not delete is left and the next one tried. This leaves nothing
        // half done, since delete_one_record checks the right before it edits an index or the
        // file.
        if (error.code != kNoPermission) throw;
      }
    }
    abort_selection();
    // Runs as part of the same change, so an error while packing undoes the deletions too.
    pack();
    showStatus("Prune complete");
  });
}

}  // namespace tamrix
