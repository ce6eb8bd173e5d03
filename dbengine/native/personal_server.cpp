// The native server: opening, names, the current record, access checks and
// the record data streams.

#include "dbengine/native/personal_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "dbengine/model/data_object.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/model/record_header.h"
#include "dbengine/native/legal_names.h"
#include "dbengine/native/native_database_files.h"
#include "dbengine/query/field_index_file.h"
#include "dbengine/query/held_indexes.h"
#include "platform/sys/file_access.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/case_rules.h"

namespace tamrix {
namespace {

using namespace nativeerror;

int32_t now() { return static_cast<int32_t>(std::time(nullptr)); }

// The characters of a name without its trailing blanks.
int32_t trimmedLength(const char* characters, int32_t length) {
  while (length > 0 && characters[length - 1] == ' ') --length;
  return length;
}

// The header fields a written record takes from its object's header, in the
// order they are set, and their rows in one layout (-1: the layout lacks
// it). A layout never changes, so a thread finds the rows of the layout it
// last wrote with once.
constexpr const char* kHeaderFields[] = {"last_write", "type",         "last_update", "freq",
                                         "start",      "end",          "obs",         "convert_lohi",
                                         "convert_hilo", "display_name", "description", "source",
                                         "units",      "remarks",      "history",     "label",
                                         "idspec"};
constexpr size_t kHeaderFieldCount = sizeof kHeaderFields / sizeof kHeaderFields[0];

struct header_rows {
  const field_layout* layout = nullptr;
  std::array<int32_t, kHeaderFieldCount> rows{};
};

const header_rows& headerRowsOf(const field_layout* layout) {
  thread_local header_rows found;
  if (found.layout != layout) {
    header_rows rows;
    for (size_t i = 0; i < kHeaderFieldCount; ++i) {
      const counted_string name(kHeaderFields[i]);
      rows.rows[i] = layout->has(name) ? layout->find(name) : -1;
    }
    rows.layout = layout;
    found = rows;
  }
  return found;
}

// The row of header field i; a field the layout lacks raises find's error.
int32_t headerRow(const record_view& record, const header_rows& rows, size_t i) {
  const int32_t row = rows.rows[i];
  return row >= 0 ? row : record.layout->find(counted_string(kHeaderFields[i]));
}

// A 4-byte field of any type from its stored value.
void setInt(record_view& record, int32_t row, int32_t value) {
  record_view_set(record, row, field_value{record.layout->row(row).type, reinterpret_cast<uint8_t*>(&value)},
                  0);
}

void setInt(record_view& record, const char* name, int32_t value) {
  setInt(record, record.layout->find(counted_string(name)), value);
}

void setDate(record_view& record, int32_t row, const db_date& date) {
  uint8_t bytes[8];
  std::memcpy(bytes, &date.code, 4);
  std::memcpy(bytes + 4, &date.frequency, 4);
  record_view_set(record, row, field_value{fieldtype::kDbDate, bytes}, 0);
}

void setLink(record_view& record, int32_t row, const text_position& position) {
  int32_t link[2] = {position.offset, position.length};
  // A text the header does not place links to nothing.
  if (position.length < 0) {
    link[0] = 0;
    link[1] = -1;
  }
  record_view_set(record, row, field_value{fieldtype::kTextLink, reinterpret_cast<uint8_t*>(link)}, 0);
}

// The window text of an intraday calendar; empty for the default window or
// one that cannot be written.
std::string windowText(const intraday_window& window) {
  if (!window.is_non_default()) return {};
  char buffer[64];
  int32_t n = 0;
  if (!window_from_intraday(window).format(buffer, sizeof buffer, &n, true)) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

access_record accessOf(const security_record& security) {
  return access_record{security.owner, security.group, security.owner_access, security.group_access,
                       security.other_access};
}

// Read by any thread that opens a database; set by tests.
std::atomic<int32_t> nativeWait{kNativeWaitMilliseconds};

// The record file's name, once what an interrupted writer left was dealt
// with: a rename or a copy to this name is finished, a change in the database's
// journal undone, and files being written beside the database's own
// removed. A journal beside no record file belongs to a database that is
// gone.
counted_string recoveredRecordFileName(const counted_string& database_name, const std::string& journal,
                                        int32_t wait_milliseconds) {
  finish_interrupted_rename(database_name);
  finish_interrupted_copy(database_name);
  const std::string base = system_file_name(database_name.view());
  platform::removeStalePartialFilesOf(base + ".");
  const counted_string name = counted_string_concat_text(database_name, kNativeExtension);
  // Without a journal there is nothing to undo nor to remove.
  if (!platform::fileIdentity(journal).has_value()) return name;
  if (platform::fileIdentity(base + kNativeExtension).has_value()) {
    (void)rollback_journal::recover(database_name, wait_milliseconds);
  } else {
    platform::removeFile(journal);
  }
  return name;
}

// How often an opener lets the record file go to undo a change that a
// writer killed while the opener waited left behind, before it gives up.
constexpr int32_t kRecoveringOpens = 4;

// The record file open and locked, with nothing an interrupted writer left.
// The look for a journal comes before the lock, which a writer may hold: a
// writer killed amid its change while this opener waited for the lock
// leaves a journal that only a look under the lock sees. The file is then
// let go, the change undone, and the file opened again.
std::unique_ptr<record_file> openRecoveredRecordFile(const counted_string& database_name, int32_t open_type,
                                                     bool writable, int32_t wait_milliseconds,
                                                     const counted_string& password, int32_t format_id) {
  const std::string journal = system_file_name(rollback_journal::journal_name(database_name).view());
  for (int32_t opening = 1;; ++opening) {
    auto file = std::make_unique<record_file>(recoveredRecordFileName(database_name, journal, wait_milliseconds),
                                              open_type, writable, wait_milliseconds, password, format_id);
    if (!platform::fileIdentity(journal).has_value()) return file;
    if (opening == kRecoveringOpens) throw db_exception(kErrorSharingViolation, database_name);
  }
}

}  // namespace

int32_t native_wait_milliseconds() { return nativeWait.load(std::memory_order_relaxed); }

void set_native_wait_milliseconds(int32_t milliseconds) {
  nativeWait.store(std::max(milliseconds, int32_t{0}), std::memory_order_relaxed);
}

// Opening and closing.

personal_server::personal_server(const counted_string& database_name, int32_t open_type, int32_t write,
                                 int32_t wait_milliseconds, const counted_string& user,
                                 const counted_string& password, int32_t format_id)
    : ObjectServer(database_name, counted_string(), user, password, write),
      file_(openRecoveredRecordFile(database_name, open_type, write != 0, wait_milliseconds, password, format_id)),
      current_(file_->layout()),
      previous_(file_->layout()) {
  hash_table_init(oldTexts_, kHashTableMinBuckets);
  hash_table_init(newTexts_, kHashTableMinBuckets);
  index_registry_init(registry_, file_->layout(), database_name);
  login_.clear();
  const bool isNew = open_type == kCreateNew || open_type == kCreateOrTruncate ||
                     (open_type == kOpenOrCreate && file_->created());
  if (isNew) {
    openNew();
  } else {
    openExisting();
  }
  if (write != 0) journal_ = std::make_unique<rollback_journal>(database_name);
}

void personal_server::openNew() {
  file_->set_text_field(recordfile::kUserFileName, login_.user_file_name());
  file_->set_user_file_stamp(login_.user_file_stamp());
  file_->set_text_field(recordfile::kGroupFileName, login_.group_file_name());
  file_->set_group_file_stamp(login_.group_file_stamp());
  access_record rights;
  rights.owner = 0;
  rights.group = -1;
  (void)parse_access_text("r+w+s+c+m+", 10, rights.owner_access);
  rights.group_access = 0;
  rights.other_access = 0;
  file_->write_default_access(rights);
  rights_ = rights;
  file_->set_link_type(-1);
  loadRegistry();
  attach_index(counted_string("name"), 1);
  attach_index(counted_string("description"), 1);
}

void personal_server::openExisting() {
  const counted_string userFile = file_->get_text_field(recordfile::kUserFileName);
  const uint32_t userStamp = file_->user_file_stamp();
  const counted_string groupFile = file_->get_text_field(recordfile::kGroupFileName);
  const uint32_t groupStamp = file_->group_file_stamp();
  login_.load_security(userFile, groupFile, user, password);
  if (login_.user_file_stamp() != userStamp)
    throw db_exception::with_text(kErrorSecurityFileCorrupted, userFile);
  if (login_.group_file_stamp() != groupStamp)
    throw db_exception::with_text(kErrorSecurityFileCorrupted, groupFile);
  rights_ = file_->read_default_access();
  loadRegistry();
}

personal_server::~personal_server() {
  // A record still open for writing is given up, and with it its change;
  // a held change before it stays.
  if (stream_ != nullptr && isWritableStream_) undoChange();
  held_ = false;
  try {
    if (heldIndexes_ != nullptr) heldIndexes_->release();
  } catch (const db_exception&) {
    // The held change commits with the files as last written back.
  }
  heldIndexes_.reset();
  try {
    asOneChange([this] { store_current_record(); });
  } catch (const db_exception&) {
    // The record keeps its fields as last written.
  }
  filter_.reset();
  try {
    discardOpenRecord();
  } catch (const db_exception&) {
    // Only a record open for reading is left here.
  }
  stream_.reset();
}

void personal_server::beginChange() {
  if (!held_ || journal_ == nullptr) {
    commitChange();
    return;
  }
  // The savepoint sees the files as the operations before left them: the
  // record file's buffer keeps what it holds written, as the held indexes'
  // do (the journal reads a page it saves through the buffer).
  if (heldIndexes_ != nullptr) heldIndexes_->mark();
  file_->write_header();
  file_->settle();
  journal_->mark();
}

void personal_server::finishChange() {
  if (!held_ || journal_ == nullptr) {
    commitChange();
    return;
  }
  journal_->release_mark();
}

void personal_server::undoChange() noexcept {
  if (!held_ || journal_ == nullptr) {
    rollbackChange();
    return;
  }
  changeOpen_ = false;
  stream_.reset();
  openId_ = -1;
  newRecord_ = false;
  isWritableStream_ = false;
  clearCurrentRecord();
  try {
    // What the buffers hold written goes out first: the journal puts back
    // the pages the operation changed, as they were at the savepoint, and
    // the pages it left alone are then as they were too.
    if (heldIndexes_ != nullptr) heldIndexes_->flush();
    file_->flush();
    journal_->rollback_to_mark();
    if (heldIndexes_ != nullptr) heldIndexes_->undo_to_mark();
    file_->discard_buffer();
    file_->reload_after_rollback();
    loadRegistry();
  } catch (...) {
    // The held change as a whole goes, as the next opening would undo it.
    held_ = false;
    rollbackChange();
  }
}

void personal_server::hold_changes(bool hold) {
  if (hold == held_) return;
  if (hold) {
    // What was written before the hold is committed on its own.
    asOneChange([this] { store_current_record(); });
    held_ = true;
    if (journal_ != nullptr) {
      heldIndexes_ = std::make_unique<held_indexes>(*journal_);
      // No one writes the record file beneath it until the hold ends: what
      // it writes stays in its buffer until the next savepoint, which
      // writes it out before it is marked.
      file_->hold_own_bytes(true);
    }
    return;
  }
  held_ = false;
  try {
    store_current_record();
    if (heldIndexes_ != nullptr) heldIndexes_->release();
    heldIndexes_.reset();
    file_->hold_own_bytes(false);
    commitChange();
  } catch (...) {
    rollbackChange();
    throw;
  }
}

void personal_server::close_server() {
  if (stream_ != nullptr && isWritableStream_) undoChange();
  hold_changes(false);
}

void personal_server::commitChange() {
  if (heldIndexes_ != nullptr) heldIndexes_->write_back();
  if (journal_ == nullptr || !journal_->pending()) return;
  file_->write_header();
  file_->flush();
  journal_->commit();
}

void personal_server::rollbackChange() noexcept {
  changeOpen_ = false;
  stream_.reset();
  openId_ = -1;
  newRecord_ = false;
  isWritableStream_ = false;
  clearCurrentRecord();
  // What the held files keep in memory goes with the change.
  if (heldIndexes_ != nullptr) heldIndexes_->drop();
  if (!held_) heldIndexes_.reset();
  if (journal_ == nullptr || !journal_->pending()) {
    // Nothing was written since the change began: nothing is held written.
    try {
      if (!held_) file_->hold_own_bytes(false);
    } catch (...) {
      // Nothing held written is not written.
    }
    return;
  }
  try {
    file_->discard_buffer();
    if (!held_) file_->hold_own_bytes(false);
    journal_->rollback();
    file_->reload_after_rollback();
    loadRegistry();
  } catch (...) {
    // The journal stays for the next opening.
  }
}

void personal_server::loadRegistry() {
  readNameIndex_.reset();
  int32_t words[kIndexNumbers];
  file_->read_index_registry(words);
  ram_file stored(counted_string("index registry"), 4 * kIndexNumbers);
  stored.write_longs(words, kIndexNumbers);
  stored.seek(0);
  index_registry_load(registry_, stored);
}

void personal_server::writeRegistry() {
  int32_t words[kIndexNumbers];
  index_registry_stored_form(registry_, words);
  file_->write_index_registry(words);
}

int32_t personal_server::get_format_id() { return 1; }
counted_string personal_server::get_format_name() { return counted_string(kNativeFormatName); }
void personal_server::check_format() {}
void personal_server::test_link() {}
counted_string personal_server::get_default_extension() const { return counted_string(kNativeExtension); }
void personal_server::set_access_flags(int32_t flags) { accessFlags_ = flags; }
counted_string personal_server::get_last_record_name() { return lastWritten_; }

void personal_server::requireWritable() const {
  if (!file_->is_writable()) throw db_exception::with_text(kErrorReadWriteMode, file_->file_name());
}

// Names.

int32_t personal_server::nameRow() const { return file_->layout().special_row(specialrow::kName); }

int32_t personal_server::nameWidth() const { return field_type_width(file_->layout().row(nameRow()).type); }

bool personal_server::is_legal_name(const char* characters, int32_t length) const {
  return is_legal_native_name(characters, length, nameWidth());
}

int32_t personal_server::make_legal_name(counted_string& name) {
  return make_legal_native_name(name, nameWidth());
}

void personal_server::nameKey(const counted_string& name, uint8_t* key) const {
  const int32_t width = nameWidth();
  const int32_t n = std::min(trimmedLength(name.text(), name.length()), width);
  std::memset(key, ' ', static_cast<size_t>(width));
  for (int32_t i = 0; i < n; ++i) {
    key[i] = static_cast<uint8_t>(lowerCaseChar(name.text()[i]));
  }
}

counted_string personal_server::recordName(const record_view& record) const {
  return record_view_name_text(record, field_context{});
}

// Finding records.

bool personal_server::findByWalk(const uint8_t* key, int32_t& id) {
  const shared_buffer ids = file_->used_record_ids();
  const int32_t row = nameRow();
  const int32_t width = nameWidth();
  record_view record(file_->layout());
  for (int32_t i = 0; i < ids.count(); ++i) {
    const int32_t candidate = *static_cast<const int32_t*>(shared_buffer_element(ids, i));
    // The current record may have changed in memory: it answers for itself.
    const record_view* fields = &current_;
    if (candidate != currentId_) {
      file_->read_record_header(candidate, record);
      fields = &record;
    }
    if (std::memcmp(record_view_field(*fields, row).data, key, static_cast<size_t>(width)) == 0) {
      id = candidate;
      return true;
    }
  }
  return false;
}

counted_string personal_server::nameIndexFor(const counted_string& name, uint8_t* key, int32_t& type) {
  if (!is_legal_name(name.text(), name.length()))
    throw db_exception::with_text(kErrorIllegalObjectName, name);
  nameKey(name, key);
  const int32_t row = nameRow();
  type = file_->layout().row(row).type;
  return index_registry_file_name(registry_, row);
}

bool personal_server::has_record(const counted_string& name) {
  int32_t id = -1;
  return is_legal_name(name.text(), name.length()) && find_record(name, id);
}

bool personal_server::find_record(const counted_string& name, int32_t& id) {
  uint8_t key[64];
  int32_t type = 0;
  const counted_string indexName = nameIndexFor(name, key, type);
  if (!indexName.is_set()) return findByWalk(key, id);
  if (!file_->is_writable()) {
    if (readNameIndex_ == nullptr || readNameIndexName_.view() != indexName.view()) {
      readNameIndex_.reset();
      readNameIndex_ = std::make_unique<field_index_file>(type, indexName, kOpenExisting, false,
                                                          kIndexWaitMilliseconds);
      readNameIndexName_ = indexName;
    }
    if (readNameIndex_->entry_count() != file_->record_count())
      throw db_exception::with_text(kErrorIndexWrongCount, indexName);
    return field_index_find(*readNameIndex_, field_value{type, key}, id);
  }
  const index_in_use<field_index_file> index = open_field_index(type, indexName, kOpenExisting, false);
  if (index->entry_count() != file_->record_count())
    throw db_exception::with_text(kErrorIndexWrongCount, indexName);
  return field_index_find(*index, field_value{type, key}, id);
}

bool personal_server::find_or_reserve_record(const counted_string& name, int32_t proposed, int32_t& id) {
  uint8_t key[64];
  int32_t type = 0;
  const counted_string indexName = nameIndexFor(name, key, type);
  if (!indexName.is_set()) return findByWalk(key, id);
  index_in_use<field_index_file> index = open_field_index(type, indexName, kOpenExisting, file_->is_writable());
  if (index->entry_count() != file_->record_count())
    throw db_exception::with_text(kErrorIndexWrongCount, indexName);
  id = proposed;
  const bool found = field_index_find_or_insert(*index, field_value{type, key}, id);
  index.close();
  return found;
}

bool personal_server::findOrEnterName(const counted_string& name, int32_t& id, int32_t& proposed) {
  uint8_t key[64];
  int32_t type = 0;
  const counted_string indexName = nameIndexFor(name, key, type);
  if (!indexName.is_set()) return findByWalk(key, id);
  index_in_use<field_index_file> index = open_field_index(type, indexName, kOpenExisting, true);
  // The index is written back only when a name was entered.
  try {
    if (index->entry_count() != file_->record_count())
      throw db_exception::with_text(kErrorIndexWrongCount, indexName);
    if (field_index_find(*index, field_value{type, key}, id)) {
      index.discard();
      return true;
    }
    // The right is checked before anything is entered, so a refusal leaves
    // no trace.
    check_database_access(accessright::kCreate);
  } catch (const db_exception&) {
    index.discard();
    throw;
  }
  proposed = file_->next_record_id();
  int32_t entered = proposed;
  const bool found = field_index_find_or_insert(*index, field_value{type, key}, entered);
  index.close();
  if (!found) return false;
  id = entered;
  proposed = -1;
  return true;
}

void personal_server::removeNameKey(const uint8_t* key, int32_t id, int32_t expected_count) {
  const int32_t row = nameRow();
  const counted_string indexName = index_registry_file_name(registry_, row);
  if (!indexName.is_set()) return;
  index_in_use<field_index_file> index = open_field_index(file_->layout().row(row).type, indexName, kOpenExisting, true);
  if (index->entry_count() != expected_count) throw db_exception::with_text(kErrorIndexWrongCount, indexName);
  field_index_remove(*index, field_value{file_->layout().row(row).type, const_cast<uint8_t*>(key)}, id);
  index.close();
}

// A new record's id was counted and its name entered: both are taken back.
void personal_server::undoReservation(const counted_string& name, int32_t id) {
  file_->decrement_record_count();
  uint8_t key[64];
  nameKey(name, key);
  removeNameKey(key, id, file_->record_count() + 1);
}

// Within an error's handling: the error stays the one reported, and what
// the undoing cannot do the change's rollback does.
void personal_server::undoReservationKeepingError(const counted_string& name, int32_t id) {
  try {
    undoReservation(name, id);
  } catch (const db_exception&) {
  }
}

// The current record.

void personal_server::load_record(int32_t id, int64_t* header) {
  if (header != nullptr) *header = -1;
  if (id == currentId_) return;
  store_current_record();
  // The read checks the whole header record before it changes the view:
  // a record that fails leaves the current one as it was.
  const int64_t at = file_->read_record_header(id, current_);
  if (header != nullptr) *header = at;
  currentId_ = id;
  recordRightsLoaded_ = false;
}

void personal_server::store_current_record() {
  if (currentId_ < 0 || current_.modified == 0) return;
  file_->rewrite_record_header(currentId_, current_);
  current_.modified = 0;
}

void personal_server::clearCurrentRecord() {
  currentId_ = -1;
  current_ = record_view(file_->layout());
  recordRightsLoaded_ = false;
}

// Access.

int32_t personal_server::accessCode(const access_record& record, int32_t right) const {
  const shared_buffer& groups = login_.current_groups();
  const auto* numbers =
      groups.count() > 0 ? static_cast<const int32_t*>(shared_buffer_element(groups, 0)) : nullptr;
  return check_access(record, login_.current_user(), numbers, groups.count(), right);
}

void personal_server::check_database_access(int32_t right) {
  if (accessCode(rights_, right) != accesscode::kGranted) throw db_exception(kNoPermission);
}

void personal_server::check_record_access(int32_t right) {
  int32_t code = accessCode(rights_, right);
  if (code == accesscode::kAsRecord) {
    if (currentId_ < 0) throw db_exception(kNoPermission);
    if (!recordRightsLoaded_) {
      recordRights_ = accessOf(record_view_security(current_));
      recordRightsLoaded_ = true;
    }
    code = accessCode(recordRights_, right);
  }
  if (code != accesscode::kGranted) throw db_exception(kNoPermission);
}

// Record data.

void personal_server::open_record(const counted_string& name, int32_t mode, int32_t write, int32_t& size,
                                  const counted_string* /*options*/) {
  // The callers close a record before they open the next; one left open is
  // given up rather than committed.
  if (stream_ != nullptr && isWritableStream_) rollbackChange();
  if (stream_ != nullptr) discardOpenRecord();
  if (write == 0) {
    if ((accessFlags_ & 0x5) == 0) throw db_exception::with_text(kErrorAlreadyUpToDate, name);
    int32_t id = -1;
    if (!find_record(name, id)) throw db_exception::with_text(kErrorObjectMissing, name);
    load_record(id);
    openLoadedForRead(id, size);
    return;
  }

  asOneChange([&] { openForWriting(name, mode, size); }, change_part::begin);
}

inline bool personal_server::openLoadedForRead(int32_t id, int32_t& size, int64_t header, void* data, int32_t room) {
  check_record_access(accessright::kRead);
  int32_t n = 0;
  int64_t position = -1;
  // Data the caller has room for are copied from the file's block straight,
  // without a window to read them through.
  const bool read =
      file_->read_data_of_header(header >= 0 ? header : file_->record_position(id), n, position, data, room);
  size = n;
  if (read) return true;
  stream_ = file_->data_window(position, n, std::move(spareStream_));
  openId_ = id;
  isWritableStream_ = false;
  newRecord_ = false;
  return false;
}

int32_t personal_server::open_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                                   const counted_string& separator, int32_t& size,
                                                   const counted_string* options) {
  return read_next_selected_record(buffer, capacity, length, separator, size, options, nullptr, -1);
}

int32_t personal_server::read_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                                   const counted_string& /*separator*/, int32_t& size,
                                                   const counted_string* /*options*/, void* data, int32_t room) {
  if (stream_ != nullptr && isWritableStream_) rollbackChange();
  if (stream_ != nullptr) discardOpenRecord();
  // The header just read links the data: its slot is not looked up again.
  int64_t header = -1;
  if (next_selected_record(&header) == 0) return 0;
  // The name is copied from the record's bytes, which the data's read leaves.
  record_name_chars formatted;
  const std::string_view name = record_view_name_view(current_, formatted);
  if ((accessFlags_ & 0x5) == 0) throw db_exception::with_text(kErrorAlreadyUpToDate, name);
  (void)openLoadedForRead(currentId_, size, header, data, room);
  copy_to_caller_buffer(name, buffer, capacity, length);
  return 1;
}

void personal_server::openForWriting(const counted_string& name, int32_t mode, int32_t size) {
  requireWritable();
  int32_t id = -1;
  bool isNew = false;
  const bool mayCreate = mode == recordmode::kNew || mode == recordmode::kNewOrReplace;
  // The id a new record's name was entered under in the name index.
  int32_t proposed = -1;
  const bool found = mayCreate ? findOrEnterName(name, id, proposed) : find_record(name, id);
  if (!found) {
    if (!mayCreate) throw db_exception::with_text(kErrorObjectMissing, name);
    if (proposed < 0) {
      // Without a name index: the right is checked before anything is
      // reserved, so a refusal leaves no trace.
      check_database_access(accessright::kCreate);
      proposed = file_->next_record_id();
      const bool inUse = find_or_reserve_record(name, proposed, id);
      if (inUse && mode == recordmode::kNew) throw db_exception::with_text(kErrorObjectNameInUse, name);
      isNew = !inUse;
    } else {
      isNew = true;
    }
    if (isNew) {
      try {
        id = file_->allocate_record_id();
      } catch (const db_exception&) {
        // Nothing was counted: only the name goes again (and should that
        // fail too, the change's rollback takes it back).
        try {
          uint8_t key[64];
          nameKey(name, key);
          removeNameKey(key, proposed, file_->record_count());
        } catch (const db_exception&) {
        }
        throw;
      }
    }
  } else if (mode == recordmode::kNew) {
    throw db_exception::with_text(kErrorObjectNameInUse, name);
  }

  try {
    if (!isNew) {
      load_record(id);
      check_record_access(accessright::kWrite);
    }
    stream_ = file_->create_data_record(size);
  } catch (const db_exception&) {
    if (isNew) undoReservationKeepingError(name, id);
    throw;
  }
  openId_ = id;
  openName_ = name;
  newRecord_ = isNew;
  isWritableStream_ = true;
}

seekable_stream& personal_server::get_record_handle() {
  if (stream_ == nullptr) throw db_exception(kIllegalOperation);
  return *stream_;
}

void personal_server::touch_current_record(int32_t seconds) {
  setInt(current_, "last_write", seconds);
  store_current_record();
}

void personal_server::discardOpenRecord() {
  if (stream_ == nullptr) return;
  if (!isWritableStream_) {
    spareStream_ = std::move(stream_);
    openId_ = -1;
    return;
  }
  const int32_t id = openId_;
  const bool isNew = newRecord_;
  const counted_string name = openName_;
  openId_ = -1;
  const int64_t position = file_->close_data_stream(std::move(stream_));
  file_->release_data_record(position);
  if (isNew) undoReservation(name, id);
}

void personal_server::close_record() {
  if (stream_ == nullptr) return;
  if (!isWritableStream_) {
    spareStream_ = std::move(stream_);
    openId_ = -1;
    return;
  }
  asOneChange(
      [this] {
        if (stream_->failed()) {
          discardOpenRecord();
        } else {
          closeWrittenRecord();
        }
      },
      change_part::finish);
}

void personal_server::closeWrittenRecord() {
  record_header header;
  try {
    stream_->seek(0);
    record_header_read_stored(header, *stream_);
    record_header_parse_attribute_text(header);
  } catch (const db_exception&) {
    discardOpenRecord();
    throw;
  }
  const int32_t id = openId_;
  const counted_string name = openName_;
  const int64_t data = file_->close_data_stream(std::move(stream_));

  if (newRecord_) {
    try {
      store_current_record();
      record_view record(file_->layout());
      initialiseNewRecord(record, name);
      setFieldsFromHeader(record, header);
      current_ = record;
      currentId_ = id;
      recordRightsLoaded_ = false;
      file_->commit_record(id, current_, data);
      current_.modified = 0;
      openId_ = -1;
    } catch (const db_exception&) {
      openId_ = -1;
      clearCurrentRecord();
      try {
        file_->release_data_record(data);
      } catch (const db_exception&) {
        // The orphan data record is what repair_record_count removes.
      }
      undoReservationKeepingError(name, id);
      throw;
    }
    int_hash_table_clear(newTexts_);
    try {
      collect_index_texts(id, current_, newTexts_);
      index_add_record(id, current_, newTexts_);
    } catch (const db_exception& error) {
      if (error.code == kErrorDiskFull || error.code == kErrorFileSizeLimit) deleteAfterFailedUpkeep(id);
      throw;
    }
  } else {
    try {
      load_record(id);
      previous_ = current_;
      int_hash_table_clear(oldTexts_);
      collect_index_texts(id, previous_, oldTexts_);
      setFieldsFromHeader(current_, header);
      file_->commit_record(id, current_, data);
      current_.modified = 0;
      openId_ = -1;
    } catch (const db_exception&) {
      openId_ = -1;
      clearCurrentRecord();
      try {
        file_->release_data_record(data);
      } catch (const db_exception&) {
        // Left for repair to find.
      }
      throw;
    }
    int_hash_table_clear(newTexts_);
    try {
      collect_index_texts(id, current_, newTexts_);
      index_change_record(id, current_, newTexts_, previous_, oldTexts_);
    } catch (const db_exception& error) {
      if (error.code == kErrorDiskFull || error.code == kErrorFileSizeLimit) deleteAfterFailedUpkeep(id);
      throw;
    }
  }
  lastWritten_ = name;
}

// A record whose index upkeep ran out of room goes again; should that fail
// too, the error that stopped the upkeep is the one the caller hears.
void personal_server::deleteAfterFailedUpkeep(int32_t id) {
  try {
    delete_one_record(id);
  } catch (const db_exception&) {
    clearCurrentRecord();
  }
}

void personal_server::initialiseNewRecord(record_view& record, const counted_string& name) {
  if (!is_legal_name(name.text(), name.length()))
    throw db_exception::with_text(kErrorIllegalObjectName, name);
  uint8_t key[64];
  nameKey(name, key);
  record_view_set(record, nameRow(), field_value{file_->layout().row(nameRow()).type, key}, 0);
  security_record security;
  security.owner = login_.current_user();
  security.group = rights_.group;
  security.owner_access = rights_.owner_access;
  security.group_access = rights_.group_access;
  security.other_access = rights_.other_access;
  record_view_set_security(record, security);
  const int32_t time = now();
  setInt(record, "first_write", time);
  setInt(record, "last_write", time);
}

void personal_server::setFieldsFromHeader(record_view& record, const record_header& header) {
  const header_rows& rows = headerRowsOf(record.layout);
  size_t field = 0;
  const auto next = [&] { return headerRow(record, rows, field++); };
  setInt(record, next(), now());
  setInt(record, next(), header.type);
  setInt(record, next(), header.last_update);
  setInt(record, next(), header.frequency);
  setDate(record, next(), header.start);
  setDate(record, next(), header.end);
  setInt(record, next(), header.observations);
  setInt(record, next(), header.low_to_high);
  setInt(record, next(), header.high_to_low);
  setLink(record, next(), header.display_name.position);
  setLink(record, next(), header.description.position);
  setLink(record, next(), header.source.position);
  setLink(record, next(), header.units.position);
  setLink(record, next(), header.remarks.position);
  setLink(record, next(), header.history.position);
  setLink(record, next(), header.attribute_text.position);
  const std::string window = windowText(header.intraday);
  const int32_t row = rows.rows[field];
  if (row < 0) {
    // An intraday window the record file cannot keep is refused rather
    // than dropped.
    if (!window.empty() || header.intraday.is_non_default()) throw db_exception(kIntradayTooOld);
    return;
  }
  char text[32];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, window.data(), std::min(window.size(), sizeof text));
  record_view_set(record, row, field_value{fieldtype::kText32, reinterpret_cast<uint8_t*>(text)}, 0);
}

}  // namespace tamrix
