#pragma once
// The driver of format 27: a database whose pages and objects the host
// program holds itself (for instance its open workfiles). Every question
// goes to the host as a text request through its option callback ("PAGESPEC
// ", "PAGES ", "NAMES ", "ATTR ", "DATAATTR ", "DATA ", "PAGEIDS " and the
// argument); the answers are parsed here. Read-only.
//
// Objects are addressed as database "::" page, a backslash, name; shorter
// forms are completed from the default database and page (the host's answer
// to PAGESPEC at open, changed by set_active_page).
//
// What the host writes into the buffers is outside input: a requested
// buffer size and the sizes of "DATAATTR" are checked before anything is
// sized from them (906 past the library's allocation cap, 510 for sizes or a
// value kind that cannot be), and a failed "DATAATTR" or "DATA" request
// raises 507 instead of making a record of whatever the buffer held.

#include <cstdint>
#include <vector>

#include "dbengine/model/data_object.h"
#include "dbengine/server/foreign_client.h"
#include "dbengine/server/format_table.h"

namespace tamrix {

inline constexpr int32_t kCallbackFormatId = formatid::kCallback;

// An object specification split into its parts and the text sent for it.
struct callback_object_spec {
  counted_string database;
  counted_string page;
  counted_string name;
  counted_string request;
};

// The driver of a database the host program holds itself.
class callback_client : public foreign_client {
 public:
  // 1503 for an open mode other than 0 and 1504 for a write open, before the
  // host is asked; 104 with the name as given when the host does not know it.
  callback_client(const counted_string& name, int32_t mode, int32_t write);
  ~callback_client() override;

  [[nodiscard]] int32_t format_id() const override { return kCallbackFormatId; }
  void wants_custom_attributes(bool& wanted) override { wanted = true; }
  int32_t page_count() override;
  counted_string page_list(const counted_string& separator, int32_t* active_index) override;
  void set_active_page(const counted_string& page) override;
  counted_string id_series(const counted_string& separator, int32_t* position) override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

  // The completed specification of an object name (see the header comment).
  [[nodiscard]] callback_object_spec complete(const counted_string& name) const;
  [[nodiscard]] const counted_string& default_database() const { return defaultDatabase_; }
  [[nodiscard]] const counted_string& default_page() const { return defaultPage_; }
  [[nodiscard]] const counted_string& database_name() const { return databaseName_; }

 private:
  // Sends a text request: a negative answer -n grows the reply buffer to n
  // characters and asks once more. Returns the callback's answer; the text
  // is empty unless it is 0.
  int textRequest(const char* word, const counted_string& argument, counted_string& answer);
  // database "::" page, the database quoted when it holds a blank and
  // empty meaning the default database.
  [[nodiscard]] counted_string pageSpec(const counted_string& database, const counted_string& page) const;
  void takeCanonical(const counted_string& answer);

  std::vector<char> reply_;
  counted_string databaseName_;
  counted_string defaultDatabase_;
  counted_string defaultPage_;
  counted_string searchDatabase_;
  counted_string searchPage_;
  counted_string searchPattern_;
  counted_string pageList_;
  int32_t pagePosition_ = -1;
  counted_string currentDatabase_;
  counted_string currentPage_;
  counted_string nameList_;
  int32_t namePosition_ = -1;
};

}  // namespace tamrix
