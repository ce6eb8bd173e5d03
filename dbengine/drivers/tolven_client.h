#pragma once
// The driver of format 25: a Tolven databank (".bnk"), read and written
// through the bank reader library dbvault32 (tolven_library.h). A bank
// object is a name part and a frequency part; the engine sees GDP.Q, or M1.
// for an object whose frequency part is NULL. Series, matrices and lists
// carry values; equations, models and other kinds only headers.
//
// The library stores matrices row by row: every matrix is turned into the
// engine's column order on reading and back on writing.

#include <cstdint>
#include <string>

#include "dbengine/server/foreign_client.h"
#include "dbengine/server/format_table.h"

namespace tamrix {

inline constexpr int32_t kTolvenFormatId = formatid::kTolvenBank;

// The driver of Tolven databanks.
class tolven_client : public foreign_client {
 public:
  // `name` without ".bnk"; open modes 0 open, 1 create, 2 open or create, 3
  // create or replace. 1601 or 1602 when the library cannot be had; 104,
  // 105, 106, 102, 1500 and 1505 for the databank file.
  tolven_client(const counted_string& name, int32_t mode, int32_t write);
  ~tolven_client() override;

  [[nodiscard]] int32_t format_id() const override { return kTolvenFormatId; }
  counted_string summary_text() override;
  int32_t query_term_hook(const counted_string& field, int32_t op, counted_string& value) override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;
  void write_object(data_record& record, int32_t write_mode) override;
  counted_string last_written_name() override { return counted_string(std::string_view(lastWritten_)); }
  void copy_object(const counted_string& source, const counted_string& destination,
                   int32_t overwrite) override;
  void rename_object(const counted_string& old_name, const counted_string& new_name) override;
  void delete_object(const counted_string& name) override;

  // The id under which the databank is open in the library.
  [[nodiscard]] const std::string& bank_id() const { return bankId_; }

  // A located object: how the library names it next and what it is.
  struct located {
    int32_t lookup = 0;
    int32_t kind = 0;
    std::string name_part;
    std::string frequency_part;
  };

 private:
  located locate(std::string_view name, const counted_string* default_frequency, bool by_search);
  void fillHeader(const located& object, record_header& header, std::string& description);
  void readValues(const located& object, data_record& record);
  [[noreturn]] void writeFailed(int32_t status) const;

  std::string path_;
  std::string bankId_;
  std::string lastWritten_;
  bool open_ = false;
  bool scanning_ = false;
};

// Lists between the bank's text (comma-separated, quoted items) and the
// engine's (blank-separated, double-quoted items).
[[nodiscard]] std::string tolven_list_to_engine(std::string_view bank);
[[nodiscard]] std::string tolven_list_to_bank(std::string_view engine);

}  // namespace tamrix
