#pragma once
// The driver of format 13: a Brenlock database, a directory in which each
// series is a text file "<name>.db" of comment lines (the attributes), a
// frequency line, the first and last period and one value per line. The
// driver keeps no index and no file open between operations.
//
// Object names become file names: a name holding "/", "\" or NUL, or one
// that is "." or "..", is refused with 500, so that no name reaches outside
// the directory. A write goes to a new file beside the object's and is
// renamed over it, so a failed write leaves the old file as it was. Only
// frequencies that have a frequency line are written (1510 otherwise), so
// that every written file reads back.

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/server/foreign_client.h"

namespace tamrix {

inline constexpr int32_t kBrenlockFormatId = 13;

// The driver of Brenlock databases.
class brlk_client : public foreign_client {
 public:
  // 116 with the path as given when it names no directory.
  brlk_client(const counted_string& directory, int32_t create, int32_t write);

  [[nodiscard]] int32_t format_id() const override { return kBrenlockFormatId; }
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;
  void write_object(data_record& record, int32_t write_mode) override;
  void copy_object(const counted_string& source, const counted_string& destination,
                   int32_t overwrite) override;
  void rename_object(const counted_string& old_name, const counted_string& new_name) override;
  void delete_object(const counted_string& name) override;

 private:
  // The object file of a name; 500 for a name that could leave the directory.
  std::string objectPath(std::string_view name) const;

  std::string directory_;
  std::vector<std::string> selection_;
  size_t next_ = 0;
  bool selecting_ = false;
};

// The text of an object file as a header and values, for the driver and
// the fuzz target: `path` names the file in messages, `name` is the
// header's name. 1500, 1509 and 1513 as the driver raises them.
void brlk_parse_object(const std::string& text, const std::string& path, const counted_string& name,
                       data_record& record, bool with_values);

}  // namespace tamrix
