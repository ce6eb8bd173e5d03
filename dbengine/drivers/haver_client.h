#pragma once
// The driver of format 3: Haver databases, read only, through the vendor's
// DLX library ("DLXAPI32.DLL", beside this library or on the loader's path),
// loaded at the first open with its five entry points and kept until the
// engine's clean-up. The library walks a database's variables in name order
// and fills a 232-byte variable record that the driver reads field by field.
//
// The file check tells a Haver ".dat" file from other ".dat" files when the
// engine guesses a format from a file name.

#include <cstdint>
#include <string>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/server/foreign_client.h"

namespace tamrix {

inline constexpr int32_t kHaverFormatId = TX_FORMAT_ID_HAVER;
inline constexpr int32_t kHaverRecordSize = 232;

// The driver of Haver databases.
class haver_client : public foreign_client {
 public:
  // `name` without ".dat". 1601 or 1602 before anything else when the
  // library cannot be had; then 1503 for a creating open, 1504 for a
  // read-write one, 104 with the name when there is no "<name>.dat".
  haver_client(const counted_string& name, int32_t mode, int32_t write);
  ~haver_client() override;

  [[nodiscard]] int32_t format_id() const override { return kHaverFormatId; }
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

  // The position the walk goes on from (for tests).
  [[nodiscard]] const std::string& position() const { return position_; }

 private:
  void readInfo(const std::string& name, record_header& record);

  std::string path_;
  std::string pattern_;
  std::string position_;
};

// The name below every name that the (lower-case) pattern can match: the
// head before the first wildcard with its last character taken back by one
// ("gdp*" gives "gdoz"; a last "a" is dropped).
[[nodiscard]] std::string haver_start_key(const std::string& pattern);

// Fills a header from a variable record of the library.
void haver_fill_header(const uint8_t (&record)[kHaverRecordSize], record_header& header);

// True when a ".dat" file is taken for a Haver database (installed into the
// format table by the library's initialisation).
[[nodiscard]] bool haver_file_check(const counted_string& file_name);

// Frees the library when it is loaded (the engine's clean-up).
void haver_library_unload();

}  // namespace tamrix
