#pragma once
// The one interface between the exported database API and the code that
// knows a database format: every open database is served by one
// ObjectServer. The native database server, its caches and the server that
// forwards to the drivers of other formats derive from it.
//
// Each operation has a default body. Almost all refuse with error 1506
// ("cannot % % format databases") naming the operation and the format, so a
// server implements only what its format supports. A few work by default:
// idle, name substitutes, legal names, one page called "<default>", the
// memory-cache operations, and fetching and storing objects through the
// record operations. The format's id, name, check and attribute list every
// server implements.
//
// The operations are declared in the order of the interface's slots; a
// server adds its own after the last one. Callers keep the orders of use
// (open_record, stream work on get_record_handle, close_record; a selection,
// then read_record_information until it answers 0, or abort_selection); the
// base class checks none of it.

#include <cstdint>

#include "dbengine/model/data_record.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

// Error code of the interface.
inline constexpr int32_t kErrorPageNotFound = 1611;  // "page '%' could not be found"

// The one page of a database without pages.
inline constexpr const char* kDefaultPageName = "<default>";

// Modes of open_record.
namespace recordmode {
inline constexpr int32_t kExisting = 0;
inline constexpr int32_t kNew = 1;
inline constexpr int32_t kNewOrReplace = 2;
}  // namespace recordmode

class ObjectServer {
 public:
  // Takes a reference to each text.
  ObjectServer(const counted_string& database_name, const counted_string& server, const counted_string& user,
               const counted_string& password, int32_t write_access);
  ObjectServer(const ObjectServer&) = delete;
  ObjectServer& operator=(const ObjectServer&) = delete;
  // Releases the texts: password, user, server, then the database name.
  virtual ~ObjectServer();

  // True while the server is stalled waiting for search results. Default: false.
  virtual bool on_idle(int32_t idle);
  // The characters that make object names legal here; empty: the format's
  // own default. Default: empty.
  virtual counted_string get_name_substitutes();
  virtual int32_t get_format_id() = 0;
  // The format's display name, which every refusal names.
  virtual counted_string get_format_name() = 0;
  virtual void check_format() = 0;
  // The database's own user-interface object; the pointer is null whenever
  // none is given, a refusal included.
  virtual void get_custom_gui(void** gui, int32_t flag);
  // 1 when nothing changed.
  virtual int32_t run_custom_gui(const counted_string& argument, counted_string& attributes, void** browser);
  virtual void set_passwords(const counted_string& first, const counted_string& second);
  virtual void set_description(const counted_string& description);
  virtual counted_string get_description();
  virtual counted_string get_summary_information();
  virtual void get_stats(int32_t& first, int64_t& second, int32_t& third, int64_t& fourth, int32_t& fifth);
  virtual void get_attribute_list(counted_string& list, const counted_string& scan_text, int32_t add_custom,
                                  const counted_string& separator) = 0;
  // Link type -1: not a link database; 1: a KVBPro link; 2: a remote database of this program.
  virtual void set_link_information(int32_t link_type, const counted_string& connection,
                                    const counted_string& user, const counted_string& password,
                                    const counted_string& bank);
  virtual void get_link_information(int32_t& link_type, counted_string& connection, counted_string& user,
                                    counted_string& password, counted_string& bank);
  virtual int32_t get_link_type();
  // Milliseconds.
  virtual void set_timeout_info(int32_t connection, int32_t conversation);
  virtual void get_timeout_info(int32_t& connection, int32_t& conversation);
  virtual void test_link();
  virtual void set_cache_control_info(int32_t refresh, int32_t size_limit);
  virtual void get_cache_control_info(int32_t& refresh, int32_t& size_limit);
  virtual void reset_cache();
  virtual void prune(int32_t percentage);
  virtual void clear();
  virtual void set_security_info(const counted_string& user_file, const counted_string& group_file,
                                 const counted_string& user, const counted_string& password, int32_t force);
  virtual void add_user(const counted_string& first, const counted_string& second,
                        const counted_string& third);
  virtual void add_group(const counted_string& first, const counted_string& second,
                         const counted_string& third, const counted_string& fourth);
  virtual void get_indexed_field_list(counted_string& list, const counted_string& separator);
  virtual int32_t test_if_field_is_indexed(const counted_string& field);
  virtual void attach_index(const counted_string& field, int32_t flag);
  virtual void detach_index(const counted_string& field);
  virtual int32_t check_index(const counted_string& field);
  virtual void detach_all_indexes();
  virtual int32_t check_all_indexes();
  virtual int32_t repair_all_indexes();
  virtual int32_t rebuild_all_indexes(int32_t flag);
  // Non-zero when the name was changed into a legal object name here.
  // Default: 0, the name left as it is.
  virtual int32_t make_legal_name(counted_string& name);

  // Records by name, pattern and query. The bulk forms report the objects
  // carried out and those skipped for want of a right.
  virtual void delete_record(const counted_string& name);
  virtual void delete_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern);
  virtual void delete_record_by_query(int32_t& count, int32_t& refused, const counted_string& query);
  virtual void copy_record(const counted_string& source, const counted_string& destination, int32_t flag);
  virtual void copy_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern,
                                      const counted_string& destination_pattern, int32_t flag);
  virtual void copy_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                                    const counted_string& destination_pattern, int32_t flag);
  virtual void transfer_record(const counted_string& name, ObjectServer& destination,
                               const counted_string& destination_name, int32_t flag);
  virtual void transfer_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern,
                                          ObjectServer& destination,
                                          const counted_string& destination_pattern, int32_t flag);
  virtual void transfer_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                                        ObjectServer& destination, const counted_string& destination_pattern,
                                        int32_t flag);
  virtual void rename_record(const counted_string& old_name, const counted_string& new_name);
  virtual void rename_record_by_pattern(int32_t& count, int32_t& refused, const counted_string& pattern,
                                        const counted_string& new_pattern);
  virtual void rename_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                                      const counted_string& new_pattern);
  virtual void update_record(const counted_string& assignments, const counted_string& name);
  virtual void update_record_by_query(int32_t& count, int32_t& refused, const counted_string& assignments,
                                      const counted_string& query);
  virtual counted_string get_last_record_name();

  // One record's data as a stream. `size`: in, the size of the data to be
  // written; out, the size of the record read. `options` may be absent.
  virtual void open_record(const counted_string& name, int32_t mode, int32_t write, int32_t& size,
                           const counted_string* options);
  virtual void close_record();
  virtual seekable_stream& get_record_handle();

  // Selections. Texts out go into a caller's buffer: capacity in, the full
  // length out.
  virtual void select_record_by_name(char* buffer, int32_t capacity, int32_t* length,
                                     const counted_string& separator, const counted_string& attributes,
                                     const counted_string& name, const counted_string& options);
  virtual void select_records_by_query(const counted_string& attributes, const counted_string& query,
                                       const counted_string& order_by);
  // Non-zero when a record was read, 0 when the selection is exhausted.
  virtual int32_t read_record_information(char* buffer, int32_t capacity, int32_t* length,
                                          const counted_string& separator);
  virtual int32_t reread_record_information(char* buffer, int32_t capacity, int32_t* length,
                                            const counted_string& separator);
  virtual void abort_selection();
  // The next selected record read as read_record_information reads it (its
  // listed fields then being its name alone) and opened for reading as
  // open_record opens it, so that a caller reads every record of a
  // selection in one pass; 0 when the selection is exhausted. Default:
  // read_record_information, then open_record by the name it gave.
  virtual int32_t open_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                            const counted_string& separator, int32_t& size,
                                            const counted_string* options);
  // open_next_selected_record, and then a record of at most `room` bytes
  // read into `data` and closed; a larger one is left open, as
  // open_next_selected_record leaves it. Default: those operations in turn.
  virtual int32_t read_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                            const counted_string& separator, int32_t& size,
                                            const counted_string* options, void* data, int32_t room);
  // Whether open_next_selected_record reads its separator and options (the
  // host page's frequency): the export makes them, asking the host, only
  // then. Default: it does, as read_record_information and open_record may.
  [[nodiscard]] virtual bool next_selected_reads_texts() const { return true; }
  virtual void get_record_information(counted_string& information, const counted_string& separator,
                                      const counted_string& name, const counted_string& options);
  // Servers that keep records themselves override the record stream and
  // selection operations above together: TAMRIX_RECORD_SERVER_OVERRIDES
  // (below the class) declares them in such a server's class.

  // Pages. Default: one page, "<default>".
  virtual int32_t get_page_count();
  // The list; the default page's index is left alone (it may be absent).
  virtual void get_page_list(counted_string& list, const counted_string& separator, int32_t* default_index);
  // Accepts "<default>" in any case; any other page, or none, raises 1611.
  virtual void set_active_page(const counted_string& page);
  virtual void get_id_series(counted_string& list, const counted_string& separator, int32_t* index);

  virtual void pack();
  virtual int32_t check();
  virtual void repair();
  virtual void rebuild_into(const counted_string& destination, const counted_string& options);

  // Memory cache. Default: no cache; the mode is ignored and both loops do nothing (0).
  virtual void set_memcache_mode(int32_t mask, int32_t value);
  // Default: open_record for reading, the object form read from the record's
  // stream, close_record; the record is named by `name`. Failures pass through.
  virtual void fetch_data_object(const counted_string& name, data_record& record,
                                 const counted_string* options);
  // (purge mask, comma-separated object names, read options, fetch mask,
  // limit, progress offset) -> the number of objects processed.
  virtual int32_t refresh_memcache(int32_t purge_mask, const counted_string& names,
                                   const counted_string& options, int32_t fetch_mask, int32_t limit,
                                   int32_t offset);
  // Default: open_record for writing a new record (or a new or replacing one
  // when `overwrite` is non-zero) of the object form's size, the form written
  // to the record's stream, close_record. Failures pass through.
  virtual void store_data_object(const counted_string& name, data_record& record, int32_t overwrite);
  virtual int32_t flush_memcache(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
  // Called by nothing; every server leaves it empty.
  virtual void spare_operation();
  // Joins the changes of the operations that follow into one change of the
  // database, committed when the hold ends or the database closes; an
  // operation that fails still undoes only its own. Default: nothing (each
  // change is the format's own).
  virtual void hold_changes(bool hold);
  // Finishes the database when its handle is closed, before the server is
  // deleted, so that the errors of work left for the end reach the caller.
  // Default: nothing.
  virtual void close_server();

  // What the database was opened with; the open path and the reuse of a
  // dormant handle read these directly.
  counted_string database_name;
  counted_string server;
  counted_string user;
  counted_string password;
  // 0: opened for reading; non-zero: for writing.
  int32_t write_access;

 protected:
  // Raises 1506 with the operation's words (ending in ";") and the format's
  // display name.
  [[noreturn]] void refuse(const char* words);
};

}  // namespace tamrix

// The overrides of a server that keeps records itself: the last record
// written, one record's stream, and selections by name and by query.
#define TAMRIX_RECORD_SERVER_OVERRIDES                                                            \
  counted_string get_last_record_name() override;                                                 \
  void open_record(const counted_string& name, int32_t mode, int32_t write, int32_t& size,        \
                   const counted_string* options) override;                                       \
  void close_record() override;                                                                   \
  seekable_stream& get_record_handle() override;                                                  \
  void select_record_by_name(char* buffer, int32_t capacity, int32_t* length,                     \
                             const counted_string& separator, const counted_string& attributes,   \
                             const counted_string& name, const counted_string& options) override; \
  void select_records_by_query(const counted_string& attributes, const counted_string& query,     \
                               const counted_string& order_by) override;                          \
  int32_t read_record_information(char* buffer, int32_t capacity, int32_t* length,                \
                                  const counted_string& separator) override;                      \
  int32_t reread_record_information(char* buffer, int32_t capacity, int32_t* length,              \
                                    const counted_string& separator) override;                    \
  void abort_selection() override;                                                                \
  void get_record_information(counted_string& information, const counted_string& separator,       \
                              const counted_string& name, const counted_string& options) override;
