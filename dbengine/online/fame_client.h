#pragma once
// The driver of formats 2 ("Fame", a local database file, ".db") and 11
// ("Fame Server", a database of a FAME server): every access goes through
// the vendor's client library, found through the environment variable
// "FAME" (its folder's chli library), bound at the first open and kept for
// the process until the engine's clean-up. A server text is a host, or a
// service, "@" and a host.
//
// Writes replace an object only once the new one is written: the new
// object goes under a temporary name first and is renamed over the old one.

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/online/fame_library.h"
#include "dbengine/server/foreign_client.h"

namespace tamrix {

inline constexpr int32_t kFameFormatId = TX_FORMAT_ID_FAME;
inline constexpr int32_t kFameServerFormatId = TX_FORMAT_ID_FAME_SERVER;

// One object as the library describes it, built for each read or write.
struct fame_object_info {
  std::string name;
  int32_t object_class = -1;
  int32_t type = 0;
  int32_t frequency = -1;
  int32_t basis = 1;
  int32_t observed = 0;
  int32_t first_year = -1, first_period = -1, last_year = -1, last_period = -1;
  int32_t created[3] = {0, 0, 0};
  int32_t modified[3] = {0, 0, 0};
  std::string description;
  std::string documentation;
  int32_t observations = 0;
  fame::Range range;
  fame::ExtendedRange extended;  // frequency 0: the classic calls
  bool needs_extended = false;
  // Read from the work database, where a formula's result lies.
  bool in_work_database = false;
  std::vector<double> doubles;
  std::vector<float> floats;
  std::vector<int32_t> integers;
  std::vector<char> characters;
  std::vector<char*> strings;
  int32_t string_width = 0;  // characters per value of a string series
};

// The driver of FAME databases and FAME servers.
class fame_client : public foreign_client {
 public:
  // Binds the library when it is not yet bound, then opens the database
  // (open mode 0 existing, 1 new, 2 either, 3 anew; a server database only
  // with 0 or 2).
  fame_client(const counted_string& name, int32_t mode, int32_t write, const counted_string& server,
              const counted_string& user, const counted_string& password);
  // Closes; raises nothing.
  ~fame_client() override;

  [[nodiscard]] int32_t format_id() const override;
  counted_string info_text() override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void rename_object(const counted_string& old_name, const counted_string& new_name) override;
  void delete_object(const counted_string& name) override;
  void copy_object(const counted_string& source, const counted_string& destination, int32_t overwrite) override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;
  void write_object(data_record& record, int32_t write_mode) override;

  // Binds and initialises the library; raises 1600 to 1604.
  static void loadLibrary();
  // Ends and frees the library (the engine's clean-up).
  static void unloadLibrary();

  static void deleteDatabase(const counted_string& name, const counted_string& server);
  static void renameDatabase(const counted_string& old_name, const counted_string& new_name,
                             const counted_string& server);
  // Returns the count of objects that could not be copied (server copies).
  static int32_t copyDatabase(const counted_string& source, const counted_string& source_server,
                              const counted_string& source_user, const counted_string& source_password,
                              const counted_string& destination, const counted_string& destination_server,
                              const counted_string& destination_user,
                              const counted_string& destination_password, int32_t overwrite);
  static void copyObjectTo(fame_client& source, const std::string& source_name, fame_client& destination,
                           const std::string& destination_name, bool replace);

  void readObjectInfo(fame_object_info& info, bool evaluate_formulas);
  void readValues(fame_object_info& info);
  void infoToHeader(const fame_object_info& info, record_header& header);
  void valuesToDataRecord(fame_object_info& info, data_record& record);
  void headerToInfo(fame_object_info& info, const record_header& header);
  void dataRecordToValues(fame_object_info& info, const data_record& record);
  void writeInfo(fame_object_info& info, int32_t write_mode);

  [[nodiscard]] int32_t readKey() const { return read_key_ != 0 ? read_key_ : database_key_; }
  [[nodiscard]] bool isServer() const { return !server_.empty(); }
  [[nodiscard]] const std::string& databaseName() const { return database_; }

 private:
  void openLocal(int32_t mode, int32_t write);
  // The close sequence; tests no status.
  void closeKeys();
  // The library frequency of an engine frequency, window and anchor offset.
  [[nodiscard]] int32_t frequencyFromDb(const std::string& name, int32_t frequency, const intraday_window& window,
                                        int32_t anchor_offset);
  void openServer(int32_t mode, int32_t write, const std::string& user, const std::string& password);
  void evaluateFormula(fame_object_info& info);
  [[nodiscard]] int32_t objectKey() const { return work_key_ >= 0 ? work_key_ : readKey(); }
  void commit();
  // Tests the last status.
  void check() const { fame::checkStatus(last_status_); }
  void writeValues(fame_object_info& info, const std::string& name);
  [[nodiscard]] bool objectExists(const std::string& name);

  std::string server_;
  std::string service_;
  std::string host_;
  std::string database_;
  std::string open_spec_;
  int32_t connection_key_ = 0;
  int32_t second_connection_key_ = -1;
  int32_t database_key_ = 0;
  int32_t read_key_ = 0;
  int32_t wildcard_key_ = 0;
  int32_t last_status_ = 0;
  int32_t work_key_ = -1;
  bool alias_ = false;
  bool scanning_ = false;
};

// The engine frequency, window and anchor of a library frequency: the
// anchor moves the engine's default base date by `anchor_offset` units of
// `anchor_unit` (1 years, 4 months, 11 days; 0 none).
struct fame_engine_frequency {
  int32_t frequency = 0;
  intraday_window window;
  int32_t anchor_unit = 0;
  int32_t anchor_offset = 0;
};
// The engine frequency of a library base code and unit count (the year of
// the library's frequency anchors multi-year periods).
[[nodiscard]] fame_engine_frequency fame_frequency_of_base(int32_t base, int32_t units, int32_t year);

// The library's base code, unit count, year and month of an engine
// frequency and anchor offset; false for an engine frequency without one.
struct fame_base_frequency {
  int32_t base = 0, units = 0, year = 0, month = 0;
};
[[nodiscard]] bool fame_base_of_frequency(int32_t frequency, int32_t anchor_offset, fame_base_frequency& out);

// The header's conversion methods of a library observed attribute, and the
// attribute written for a header's high-to-low method.
void fame_conversions_of_observed(int32_t observed, int32_t& high_to_low, int32_t& low_to_high);
[[nodiscard]] int32_t fame_observed_of_conversion(int32_t type, int32_t high_to_low);

// The weekday and time window of an extended frequency's text, as the
// library writes it ("NAME([Mon-Fri]:09:00-17:00)"); the whole week and day
// when the text names none that can be read.
[[nodiscard]] intraday_window fame_window_of_type_text(std::string_view text);

// Frees the library when it is bound (the engine's clean-up).
void fame_library_unload();

}  // namespace tamrix
