#pragma once
// The server of the engine's own database format, the ".tdb" database: one
// record file holding one object record per stored object, the index files
// the index registry names beside it and, optionally, the user and group
// files of a login.
//
// The server keeps one record current: its fields are read by load_record,
// changed in memory and written back lazily, when another record is loaded,
// when store_current_record runs, or when the server goes. Every record
// change keeps the attached indexes in step: the name index is kept by the
// record operations themselves, every other index by the upkeep operations
// (index_add_record, index_remove_record, index_change_record), so that
// check_all_indexes passes after any sequence of stores, updates and
// deletes.
//
// Access: every operation checks a right (read, write, security, create,
// maintain) against the database's default access record and, where that
// says "decided by the record", against the record's own. A refusal is
// error 600 and changes nothing.
//
// The operations keep the orders of use of the server interface; after any
// error the server stays usable, and a failed open_record leaves no record
// open.
//
// A server open for writing keeps the database's rollback journal
// (rollback_journal.h): every change of a record (a store from open_record
// to close_record, a delete, copy, rename or update of one record), of the
// indexes and of the settings is one change, committed when it ends and
// rolled back, files and memory, when an error ends it. Opening undoes a
// change that an interrupted process left, so the database always holds
// what it held before that change. Under a hold the operations that follow
// are parts of one change, each undone alone when it fails.

#include <cstdint>
#include <memory>

#include "dbengine/core/access_rights.h"
#include "dbengine/core/hash_table.h"
#include "dbengine/native/login_record.h"
#include "dbengine/native/record_file.h"
#include "dbengine/query/field_query.h"
#include "dbengine/query/index_registry.h"
#include "dbengine/query/record_view.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

struct record_header;
class field_index_file;
class held_indexes;

// Rights of the access records.
namespace accessright {
inline constexpr int32_t kRead = 0;
inline constexpr int32_t kWrite = 1;
inline constexpr int32_t kSecurity = 2;
inline constexpr int32_t kCreate = 3;
inline constexpr int32_t kMaintain = 4;
}  // namespace accessright

// Error codes of the native server.
namespace nativeerror {
inline constexpr int32_t kBadObjectHeader = 510;
inline constexpr int32_t kNoPermission = 600;
inline constexpr int32_t kIllegalOperation = 601;
inline constexpr int32_t kIntradayTooOld = 208;
inline constexpr int32_t kAllocationInconsistent = 204;
inline constexpr int32_t kLinksInconsistent = 205;
}  // namespace nativeerror

// The default extension of native database files.
inline constexpr const char* kNativeExtension = ".tdb";
// The display name of the native format.
inline constexpr const char* kNativeFormatName = "Tamrix tdb";
// The wait of the open path for a record file that another opener holds.
inline constexpr int32_t kNativeWaitMilliseconds = 3000;
// The wait the open paths take: kNativeWaitMilliseconds unless set. Only
// tests, which show sharing conflicts, set less (at least 0).
[[nodiscard]] int32_t native_wait_milliseconds();
void set_native_wait_milliseconds(int32_t milliseconds);
// The initial access flags: bits 0 and 2 allow opening records for reading.
inline constexpr int32_t kDefaultAccessFlags = 0x10101;
// Selections of at most this many records are ordered in memory.
inline constexpr int32_t kSmallSelection = 50;

// Texts of content-indexed fields by layout row.
using index_text_table = int_hash_table;

// The server of the native ".tdb" database.
class personal_server : public ObjectServer {
 public:
  // Opens the record file `database_name` + ".tdb" (open types as the file
  // modes of file_handle: 0 open, 1 create a new file, 2 open or create,
  // 3 create or replace), with the write flag, the wait, the password
  // and the format id (24 makes a version-200 file, any other a version-400
  // file). A new database grants every right to user 0 and none to anyone
  // else, and starts with indexes on "name" and "description". An existing
  // one logs the user in through its security files, whose stamps must be
  // those the record file keeps (302 naming the file otherwise).
  personal_server(const counted_string& database_name, int32_t open_type, int32_t write,
                  int32_t wait_milliseconds, const counted_string& user, const counted_string& password,
                  int32_t format_id);
  // Writes the current record back, discards a record still open for
  // writing, closes one open for reading, then closes the files. Failures
  // here cannot be reported.
  ~personal_server() override;

  int32_t get_format_id() override;
  counted_string get_format_name() override;
  void check_format() override;
  // The layout's field names but the security fields, "label", "idspec" and
  // "format"; with `add_custom`, then the custom attribute names of the
  // records `scan_text` selects (all records when it is empty), in the order
  // first met.
  void get_attribute_list(counted_string& list, const counted_string& scan_text, int32_t add_custom,
                          const counted_string& separator) override;
  void test_link() override;

  // Indexes.
  void get_indexed_field_list(counted_string& list, const counted_string& separator) override;
  int32_t test_if_field_is_indexed(const counted_string& field) override;
  // Builds the field's index; without `flag` an index in step with the
  // record file is left as it is.
  void attach_index(const counted_string& field, int32_t flag) override;
  // Removes the field's index and deletes its file (both files of a
  // content index).
  void detach_index(const counted_string& field) override;
  // 1 when the field's index is in step with the record file and passes its
  // own check; never raises but for the user's stop (902).
  int32_t check_index(const counted_string& field) override;
  void detach_all_indexes() override;
  int32_t check_all_indexes() override;
  // Rebuilds every index that fails its check.
  int32_t repair_all_indexes() override;
  int32_t rebuild_all_indexes(int32_t flag) override;

  // Maintenance.
  // Shrinks a cache database: deletes records, oldest written first, until
  // the bytes in use are at most `percentage` (clamped to 0..100) of the
  // cache size limit, then packs. A limit of 0 or below does nothing.
  void prune(int32_t percentage) override;
  // 204 for broken allocation, 205 for broken links, 206 for a wrong record
  // count; 0 when an index is out of step; else 1.
  int32_t check() override;
  // Mends a record count left by an interrupted write and rebuilds indexes
  // that fail their check (204 and 205 need a rebuild).
  void repair() override;
  // Packs the record file, makes its record ids dense and packs the indexes.
  void pack() override;
  // Recovers the objects of a damaged record file into this database:
  // objects without a readable header are named object0001, object0002, ...
  // in the order found; objects whose data do not begin with an object
  // header are skipped. `options` is the password text of the damaged
  // file's data.
  void rebuild_into(const counted_string& damaged_file, const counted_string& options) override;

  // Names.
  // Makes the name legal in place; 1 when it changed.
  int32_t make_legal_name(counted_string& name) override;

  // Settings (personal_server_settings.cpp).
  // The first password guards reading, the second writing; empty texts
  // remove them. Needs the security right.
  void set_passwords(const counted_string& first, const counted_string& second) override;
  // Needs the maintain right.
  void set_description(const counted_string& description) override;
  counted_string get_description() override;
  counted_string get_summary_information() override;
  // Objects, block area length, blocks, free bytes, free blocks.
  void get_stats(int32_t& objects, int64_t& area_length, int32_t& blocks, int64_t& free_bytes,
                 int32_t& free_blocks) override;
  // Writes the header only: the link type reported stays the one read when
  // the file was opened. The link user and password are stored sealed.
  void set_link_information(int32_t link_type, const counted_string& connection, const counted_string& user,
                            const counted_string& password, const counted_string& bank) override;
  void get_link_information(int32_t& link_type, counted_string& connection, counted_string& user,
                            counted_string& password, counted_string& bank) override;
  int32_t get_link_type() override;
  void set_timeout_info(int32_t connection, int32_t conversation) override;
  void get_timeout_info(int32_t& connection, int32_t& conversation) override;
  // Values below -1 are stored as -1.
  void set_cache_control_info(int32_t refresh, int32_t size_limit) override;
  void get_cache_control_info(int32_t& refresh, int32_t& size_limit) override;
  void reset_cache() override;
  // Logs in through the new security files and records them; needs the
  // security right, and `force` to replace other security files (602).
  void set_security_info(const counted_string& user_file, const counted_string& group_file,
                         const counted_string& user, const counted_string& password, int32_t force) override;
  void add_user(const counted_string& name, const counted_string& password,
                const counted_string& text) override;
  void add_group(const counted_string& name, const counted_string& password, const counted_string& members,
                 const counted_string& text) override;
  // The rounds of the verifiers that add_user and add_group write
  // (login_record::set_verifier_rounds); tests lower them.
  void set_verifier_rounds(int32_t rounds) { login_.set_verifier_rounds(rounds); }

  // Whole records by name, pattern and query (personal_server_transfer.cpp).
  // The bulk forms go on past records refused for want of a right (600)
  // and, but for deletes, past names in use (502), counting them as
  // refused; any other error ends them with the counts as far as they got.
  void delete_record(const counted_string& name) override;
  void delete_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern) override;
  void delete_record_by_query(int32_t& count, int32_t& refused, const counted_string& query) override;
  void copy_record(const counted_string& source, const counted_string& destination, int32_t flag) override;
  void copy_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern,
                              const counted_string& destination_pattern, int32_t flag) override;
  void copy_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                            const counted_string& destination_pattern, int32_t flag) override;
  void transfer_record(const counted_string& name, ObjectServer& destination,
                       const counted_string& destination_name, int32_t flag) override;
  void transfer_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern,
                                  ObjectServer& destination, const counted_string& destination_pattern,
                                  int32_t flag) override;
  void transfer_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                                ObjectServer& destination, const counted_string& destination_pattern,
                                int32_t flag) override;
  void rename_record(const counted_string& old_name, const counted_string& new_name) override;
  void rename_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern,
                                const counted_string& new_pattern) override;
  void rename_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                              const counted_string& new_pattern) override;
  void update_record_by_query(int32_t& count, int32_t& refused, const counted_string& assignments,
                              const counted_string& query) override;
  // Deletes every record.
  void clear() override;

  // The changes of the operations that follow join one change, committed
  // (one journal, one sync) when the hold ends or the server closes; an
  // operation that fails undoes its own part only.
  void hold_changes(bool hold) override;
  void close_server() override;

  // Records.
  void update_record(const counted_string& assignments, const counted_string& name) override;
  // Records and selections. open_record: mode 0 reads (or, with `write`,
  // replaces) an existing record, 1 makes a new one (502 when the name is
  // taken), 2 makes or replaces one; for writing, `size` is the size of the
  // data to come, for reading it gets the size of the data. close_record
  // commits a record written through the stream (its fields taken from the
  // object header at the start of the data), or closes one read.
  // get_record_handle: the open record's stream; 601 when no record is open.
  TAMRIX_RECORD_SERVER_OVERRIDES
  // The record the selection reached opened at once, no look-up of its
  // name, and its name (whatever fields the selection lists) into the buffer.
  int32_t open_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                    const counted_string& separator, int32_t& size,
                                    const counted_string* options) override;
  int32_t read_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                    const counted_string& separator, int32_t& size,
                                    const counted_string* options, void* data, int32_t room) override;
  // A stored record reads the same whatever page the host shows, and the
  // pass lists the name alone.
  [[nodiscard]] bool next_selected_reads_texts() const override { return false; }

  // Own operations.
  [[nodiscard]] counted_string get_default_extension() const;
  // Bits 0 and 2 clear refuse opening records for reading (512).
  void set_access_flags(int32_t flags);
  // Trailing blanks aside: not empty, no wider than the name field, a letter
  // or "_" first, then letters, digits, "$" and "_", and not a reserved word.
  [[nodiscard]] virtual bool is_legal_name(const char* characters, int32_t length) const;

  // The internal operations that the record, bulk and maintenance
  // operations share.
  // The record of a name (500 for an illegal name); false when there is none.
  [[nodiscard]] bool find_record(const counted_string& name, int32_t& id);
  // Whether a record has the name; a name no record may have has none.
  [[nodiscard]] bool has_record(const counted_string& name);
  // As find_record, but an absent name is entered into the name index with
  // the proposed id (when there is a name index).
  [[nodiscard]] bool find_or_reserve_record(const counted_string& name, int32_t proposed, int32_t& id);
  // Makes the id's record current; `header`, when given, is its header
  // record's position when it was read now, else -1.
  void load_record(int32_t id, int64_t* header = nullptr);
  void store_current_record();
  // Sets the current record's "last_write" time (seconds) and writes the
  // record back.
  void touch_current_record(int32_t seconds);
  // Drops a record open for writing without committing it (a record it
  // would have replaced stays as it was), or closes one open for reading.
  void discard_open_record() {
    asOneChange([this] { discardOpenRecord(); }, change_part::finish);
  }
  // Nothing, or 600.
  void check_record_access(int32_t right);
  void check_database_access(int32_t right);
  // 1 with the next selected record current, 0 at the end of the selection.
  [[nodiscard]] int32_t next_selected_record(int64_t* header = nullptr);
  void select_by_query(const counted_string& query, const counted_string& order_by);
  void delete_one_record(int32_t id);
  // Copies the record under a new name here (503 for its own name).
  void copy_one_record(int32_t id, const counted_string& new_name, int32_t overwrite);
  // Copies the record into another database under the name, or the
  // pattern with every "*" replaced by the record's name (an empty one
  // keeps the name).
  void transfer_one_record(int32_t id, ObjectServer& destination, const counted_string& name_or_pattern,
                           int32_t overwrite);
  // Renames the record to the name or pattern ("*" stands for the old
  // name); its own name exactly does nothing, in other letter case 502.
  void rename_one_record(int32_t id, const counted_string& name_or_pattern);
  void update_one_record(const counted_string& assignments, int32_t id);

  // Index upkeep. The texts of a record's content-indexed fields by row;
  // a new record is added to every index but the name index, a deleted one
  // removed from them, and a changed one changed in every index (the name
  // index too) whose field changed.
  void collect_index_texts(int32_t id, const record_view& record, index_text_table& table);
  void index_add_record(int32_t id, const record_view& record, const index_text_table& texts);
  void index_remove_record(int32_t id, const record_view& record, const index_text_table& texts);
  void index_edit_record(int32_t id, const record_view& record, const index_text_table& texts,
                         int32_t expected, bool adding);
  void index_change_record(int32_t id, const record_view& new_record, const index_text_table& new_texts,
                           const record_view& old_record, const index_text_table& old_texts);

  // State.
  [[nodiscard]] record_file& records() { return *file_; }
  [[nodiscard]] const login_record& login() const { return login_; }
  [[nodiscard]] const index_registry& registry() const { return registry_; }
  [[nodiscard]] const access_record& database_rights() const { return rights_; }
  [[nodiscard]] int32_t current_record_id() const { return currentId_; }
  [[nodiscard]] const record_view& current_record() const { return current_; }
  // The open record's stream, or null.
  [[nodiscard]] seekable_stream* open_stream() { return stream_.get(); }
  // The current selection's record ids in delivery order.
  [[nodiscard]] const shared_buffer& selection() const { return selection_; }

 private:
  // Changes.
  // How an operation takes part in the change of a record open for writing.
  enum class change_part {
    whole,   // one change of its own, or part of the one under way
    begin,   // begins the change and leaves it going (open_record)
    finish,  // finishes the change under way (close_record)
  };
  // Runs the body as one change of the database: committed when the
  // outermost one ends, rolled back when an error leaves it. While a
  // record is open for writing, other operations join its change.
  // Under a hold (hold_changes) the operation is a part of the held
  // change instead: begun at a savepoint, undone back to it on error.
  template <class Body>
  void asOneChange(Body&& body, change_part part = change_part::whole) {
    const bool outer = changeDepth_ == 0 && (part != change_part::whole || !changeOpen_);
    // What finished operations outside any change wrote is committed
    // first, so that it is not undone with this change.
    if (outer && part != change_part::finish) beginChange();
    ++changeDepth_;
    try {
      body();
    } catch (...) {
      --changeDepth_;
      if (outer) undoChange();
      throw;
    }
    --changeDepth_;
    if (!outer) return;
    changeOpen_ = part == change_part::begin;
    if (changeOpen_) return;
    try {
      finishChange();
    } catch (...) {
      undoChange();
      throw;
    }
  }
  void beginChange();
  void finishChange();
  // Never raises.
  void undoChange() noexcept;
  void commitChange();
  // Never raises: a change that cannot be undone here stays in the journal
  // for the next opening to undo.
  void rollbackChange() noexcept;

  // Opening.
  void openNew();
  void openExisting();
  void loadRegistry();
  void writeRegistry();

  // Names.
  [[nodiscard]] int32_t nameWidth() const;
  [[nodiscard]] counted_string legalName(const counted_string& name);
  // The key form of a legal name in a value of the name field's type.
  void nameKey(const counted_string& name, uint8_t* key) const;
  [[nodiscard]] counted_string recordName(const record_view& record) const;
  [[nodiscard]] bool findByWalk(const uint8_t* key, int32_t& id);
  // The key of a legal name (64 bytes) and the file of the name index,
  // unset where the database keeps none; an illegal name is refused.
  [[nodiscard]] counted_string nameIndexFor(const counted_string& name, uint8_t* key, int32_t& type);
  // find_record for a record about to be written or made, with the name
  // index opened once: a name it lacks is entered under the next record
  // id, given in `proposed`, once the right to create is granted. Without
  // a name index the walk answers and `proposed` stays -1.
  [[nodiscard]] bool findOrEnterName(const counted_string& name, int32_t& id, int32_t& proposed);
  void removeNameKey(const uint8_t* key, int32_t id, int32_t expected_count);
  void undoReservation(const counted_string& name, int32_t id);
  void undoReservationKeepingError(const counted_string& name, int32_t id);
  void requireWritable() const;

  // Access.
  [[nodiscard]] int32_t accessCode(const access_record& record, int32_t right) const;

  // Record data.
  void openForWriting(const counted_string& name, int32_t mode, int32_t size);
  void discardOpenRecord();
  // Opens the loaded record `id` for reading (its read right checked), from
  // its header record when its position is known; a record of at most
  // `room` bytes is read into `data` instead and left closed (true).
  bool openLoadedForRead(int32_t id, int32_t& size, int64_t header = -1, void* data = nullptr,
                         int32_t room = -1);
  void closeWrittenRecord();
  void deleteAfterFailedUpkeep(int32_t id);
  void initialiseNewRecord(record_view& record, const counted_string& name);
  void setFieldsFromHeader(record_view& record, const record_header& header);
  void clearCurrentRecord();

  // Indexes.
  [[nodiscard]] int32_t indexedRow(int32_t number) const;
  [[nodiscard]] int32_t nameRow() const;
  [[nodiscard]] bool isContentRow(int32_t row) const;
  [[nodiscard]] bool checkOneIndex(int32_t row);
  [[nodiscard]] bool indexNamesEveryRecord(int32_t row);
  void buildIndex(int32_t row, bool force);
  void detachOneIndex(int32_t row);
  void requireIndexesInStep();
  void releaseHeldIndexes();
  [[nodiscard]] counted_string linkedText(int32_t id, const record_view& record, int32_t row);

  // Whole records.
  // Runs the operation on every record the query selects, counting those
  // done and those refused.
  template <class Operation>
  void forEachSelected(int32_t& count, int32_t& refused, const counted_string& query,
                       bool name_in_use_refuses, Operation operation);
  void copyData(int32_t id, ObjectServer& destination, const counted_string& name, int32_t overwrite);

  // Selections.
  void orderSelection(const counted_string& order_by);
  [[nodiscard]] field_context contextFor(int32_t id, const linked_text_source& texts) const;
  void formatCurrent(char* buffer, int32_t capacity, int32_t* length, const counted_string& separator);

  std::unique_ptr<record_file> file_;
  // The name index of a server open for reading, kept open from its first
  // lookup (no change of the database can reach it while the record file
  // is held); reopened where the registry names another file.
  std::unique_ptr<field_index_file> readNameIndex_;
  counted_string readNameIndexName_;
  // Present while the database is open for writing.
  std::unique_ptr<rollback_journal> journal_;
  int32_t changeDepth_ = 0;
  // A change that goes on after its operation (a record open for writing).
  bool changeOpen_ = false;
  // The operations join one change until the hold ends.
  bool held_ = false;
  // The index files kept open while the hold lasts (a database open for
  // writing only).
  std::unique_ptr<held_indexes> heldIndexes_;
  counted_string lastWritten_;
  access_record rights_;
  index_registry registry_;
  login_record login_;
  shared_buffer selection_{4, 0};
  int32_t position_ = -1;
  std::unique_ptr<field_query> filter_;
  counted_string attributes_;
  int32_t currentId_ = -1;
  record_view current_;
  bool recordRightsLoaded_ = false;
  access_record recordRights_;
  record_view previous_;
  index_text_table oldTexts_;
  index_text_table newTexts_;
  std::unique_ptr<subfile_handle> stream_;
  // A window read and closed, moved onto the next record a pass opens
  // rather than another made.
  std::unique_ptr<subfile_handle> spareStream_;
  int32_t openId_ = -1;
  // The name of a record open for writing.
  counted_string openName_;
  bool newRecord_ = false;
  bool isWritableStream_ = false;
  int32_t accessFlags_ = kDefaultAccessFlags;
};

}  // namespace tamrix
