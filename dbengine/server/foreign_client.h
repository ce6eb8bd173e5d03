#pragma once
// The contract of every driver of a database format that the engine does not
// serve itself: a file of another program, an online service, a vendor
// library or a registered database extension. A driver implements a few
// primitives (an object's header, its data, writing, a scan of names,
// pages); foreign_server builds the rest of the server on top of them.
//
// Every operation a driver does not override refuses with 1506 ("cannot %
// % format databases") naming the operation and the format, except those
// whose defaults below work: one page "<default>", no information text, the
// key field "name" and a name pattern derived from a query over it.

#include <cstdint>
#include <memory>

#include "dbengine/model/blob_field_expr.h"
#include "dbengine/model/data_record.h"
#include "dbengine/model/record_header.h"
#include "dbengine/server/object_cache.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

inline constexpr int32_t kErrorAddedToPrefetch = 1528;  // "object % has been added to prefetch list"

// The base of every driver of a foreign database format.
class foreign_client : public blob_value_rewriter {
 public:
  foreign_client() = default;
  foreign_client(const foreign_client&) = delete;
  foreign_client& operator=(const foreign_client&) = delete;
  ~foreign_client() override;

  virtual bool on_idle();
  [[nodiscard]] virtual int32_t format_id() const = 0;
  virtual void check_format();
  // The fields by which the driver can search, separated by "|"; a name
  // ending in "+" allows values with blanks. Default: "name".
  virtual counted_string key_fields();
  virtual counted_string info_text();
  virtual void wants_custom_attributes(bool& wanted);
  // Hands the host what it shows the driver's own browser with, one
  // reference its own, or null.
  virtual void get_custom_gui(void** gui, int32_t flag);
  // 1 when the user confirmed.
  virtual int32_t run_custom_gui(const counted_string& input, counted_string& field_list, void** browser);
  virtual counted_string summary_text();
  virtual void get_stats(int32_t& first, int64_t& second, int32_t& third, int64_t& fourth, int32_t& fifth);
  virtual int32_t page_count();
  // Default: "<default>", the index left alone.
  virtual counted_string page_list(const counted_string& separator, int32_t* active_index);
  // Default: "<default>" in any case; 1611 otherwise.
  virtual void set_active_page(const counted_string& page);
  // Default: empty, position -1.
  virtual counted_string id_series(const counted_string& separator, int32_t* position);
  // The pattern handed to begin_scan for a compiled query: one pattern per
  // key field joined by "|", "*" where the query does not narrow the field.
  virtual counted_string name_pattern_for_query(const counted_string& compiled_query);
  // Called for each comparison term while a selection compiles (field
  // without brackets, relcode, value without quotes in and out); non-zero
  // when the value was rewritten. Default: 0.
  virtual int32_t query_term_hook(const counted_string& field, int32_t op, counted_string& value);
  virtual void begin_scan(const counted_string& pattern, const counted_string& field_list) = 0;
  // Fills the header of the next scanned object; false at the end, and on
  // every call after it.
  virtual bool next_record(record_header& record) = 0;
  virtual void end_scan() = 0;
  virtual void rename_object(const counted_string& old_name, const counted_string& new_name);
  virtual void delete_object(const counted_string& name);
  virtual void copy_object(const counted_string& source, const counted_string& destination,
                           int32_t overwrite);
  // Empty: the name asked for.
  virtual counted_string last_written_name();
  virtual void read_header(const counted_string& name, record_header& record,
                           const counted_string* options) = 0;
  virtual void read_object(const counted_string& name, data_record& record, const counted_string* options);
  virtual bool cache_enabled();
  // The fetch loop: reads the entries of the states in the mask (at most
  // `limit` when it is not negative) from the driver; returns the count.
  virtual int32_t cache_objects(int32_t mask, int32_t limit, int32_t offset);
  // Write mode 2, or 3 (a merge).
  virtual void write_object(data_record& record, int32_t write_mode);
  virtual bool write_cache_enabled();
  // The flush loop: writes the data of the entries in the mask to the driver.
  virtual int32_t flush_objects(int32_t mask, int32_t write_mode, int32_t limit, int32_t offset);
  virtual void maintenance();
  // Finishes the database before the driver goes: a driver that keeps
  // changes to write at the end writes them here, where its errors still
  // reach the caller of close. Default: nothing.
  virtual void close();

  // The blob value rewriter of selections is the query term hook.
  int32_t rewrite_value(const counted_string& field, int32_t op, counted_string& value) final {
    return query_term_hook(field, op, value);
  }

  // The driver's object cache.
  object_cache cache;

 protected:
  // Raises 1506 with the operation's words (ending in ";") and the format's
  // display name.
  [[noreturn]] void refuse(const char* words) const;
};

// The pattern of a single key field for the part of a query that names it:
// "field matches value" or "field = value" gives the value without its
// quotes; anything else "*". A value with a blank only when allowed.
[[nodiscard]] counted_string query_name_term(const counted_string& field, const counted_string& index,
                                             bool blanks_allowed);

}  // namespace tamrix
