#pragma once
// The driver of format 7: GiveWin/PcGive data, an information file (".in7")
// of variable lines with their documentation and a data file of the values,
// normally the binary ".bn7" beside it (one record per stored variable) and
// otherwise a text file that is read but never written. Files are only
// appended to: a write appends a data record and a variable line, a delete
// turns the line's marker into '-', and the last live line of a name is the
// variable.
//
// The files come from other programs: a variable line's count of values is
// checked against the data file's length before anything is allocated, and
// an append that fails cuts both files back to where they were.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/server/foreign_client.h"
#include "runtime/common/file_handle.h"

namespace tamrix {

inline constexpr int32_t kGivewinFormatId = TX_FORMAT_ID_GIVEWIN;

// One variable line with its documentation and values.
struct givewin_entry {
  bool dead = false;
  std::string name;
  std::string group = "data";
  int32_t last_update = 0;
  int32_t frequency = 1;
  int32_t first_year = 0;
  int32_t first_period = 0;
  int32_t last_year = 0;
  int32_t last_period = 0;
  int64_t observations = 0;
  std::string documentation;
  int64_t data_offset = 0;
  std::vector<double> values;
};

// The driver of GiveWin/PcGive data files.
class givewin_client : public foreign_client {
 public:
  // `name` without ".in7"; open modes as the file stream's. 1500 and 1501
  // for a header that is not PcGive 700 data, 1504 ("GiveWin ascii") for a
  // read-write open of a database whose data file is text.
  givewin_client(const counted_string& name, int32_t mode, int32_t write);
  ~givewin_client() override;

  [[nodiscard]] int32_t format_id() const override { return kGivewinFormatId; }
  counted_string summary_text() override;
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
  int64_t lookUp(std::string_view name);
  void parseAt(int64_t position);
  void readValues();
  // Appends the entry's data record (unless `with_data` is false) and its
  // lines; returns where its line starts.
  int64_t append(bool with_data);
  void fillHeader(record_header& header) const;
  // Marks every live line of the key dead.
  void killLines(const std::string& key);

  std::string infoName_;
  std::string dataName_;
  bool textData_ = false;
  std::unique_ptr<file_handle> info_;
  std::unique_ptr<file_handle> data_;
  int64_t headerEnd_ = 0;
  std::map<std::string, int64_t> index_;
  std::map<std::string, int64_t>::const_iterator cursor_;
  bool scanning_ = false;
  std::string pattern_;
  givewin_entry entry_;
};

// The whole-database operations of format 7, on paths without extension.
// Delete removes the information file and its data file, ignoring every
// failure; rename moves the information file and its own ".bn7"; copy
// copies both, and refuses (1506) a database whose data file is not its own
// ".bn7".
void givewin_delete_database(const counted_string& name);
void givewin_rename_database(const counted_string& old_name, const counted_string& new_name);
void givewin_copy_database(const counted_string& source, const counted_string& destination,
                           int32_t overwrite);

}  // namespace tamrix
