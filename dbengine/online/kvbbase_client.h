#pragma once
// The driver of format 10: banks of time series kept by a KVBBase server,
// reached through the vendor's client library ("tsrt.dll", beside this
// library or on the loader's path), bound at the first login and kept for
// the process. A bank is "server:bank"; each series exists separately per
// frequency and is seen by the engine as NAME(FREQ), a name without a
// frequency meaning its highest frequency. Servers are logged in to once
// per process and logged out when their last database closes.
//
// The library takes texts in fixed-width areas: a series name longer than
// 29 characters (500), a bank path longer than 59 (117) or a frequency
// text longer than 5 (1511) is refused before it could reach the library
// without its NUL.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/server/foreign_client.h"

namespace tamrix {

inline constexpr int32_t kKvbbaseFormatId = TX_FORMAT_ID_KVBBASE;

struct kvbbase_login;

// The driver of KVBBase banks.
class kvbbase_client : public foreign_client {
 public:
  // Logs in (or shares the server's login), then opens the bank by the
  // engine's open mode: 0 must exist (104), 1 is made (106 when it exists),
  // 2 is made when missing, 3 is made anew.
  kvbbase_client(const counted_string& name, int32_t mode, const counted_string& server,
                 const counted_string& user, const counted_string& password);
  ~kvbbase_client() override;

  [[nodiscard]] int32_t format_id() const override { return kKvbbaseFormatId; }
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void rename_object(const counted_string& old_name, const counted_string& new_name) override;
  void delete_object(const counted_string& name) override;
  void copy_object(const counted_string& source, const counted_string& destination, int32_t overwrite) override;
  counted_string last_written_name() override { return counted_string(last_written_); }
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;
  void write_object(data_record& record, int32_t write_mode) override;

  // The bank's frequency texts, highest first.
  [[nodiscard]] std::vector<std::string> bank_frequencies();
  // Series names of one frequency of the bank (the bank copy's listing).
  [[nodiscard]] std::vector<std::string> names_of_frequency(const std::string& frequency);

 private:
  [[nodiscard]] std::vector<std::string> frequenciesOf(const std::string& name);
  [[nodiscard]] std::string chooseFrequency(const std::string& name, const std::string& given,
                                            const std::string& asked);
  void readSeries(const std::string& name, const std::string& frequency, data_record& record);
  void writeSeries(const std::string& engine_name, data_record& record, const std::string& frequency,
                   bool replace);

  kvbbase_login* login_ = nullptr;
  std::string bank_;
  std::vector<std::string> frequencies_;
  size_t next_frequency_ = 0;
  bool scanning_ = false;
  std::string pattern_area_;
  std::string current_frequency_;
  std::string last_written_;
  int32_t last_result_ = 0;
};

// The engine frequency code of a library frequency text (0 when it has
// none; 10 for texts that are no frequency of the library), and its order
// code (0 when it has none) and weekday (0 Sunday to 6 Saturday).
struct kvbbase_frequency {
  int32_t engine = 0;
  int32_t order = 0;
  int32_t weekday = 0;
};
[[nodiscard]] kvbbase_frequency kvbbase_parse_frequency(const std::string& text);

// The frequency texts of the library's frequency-count answer (entries
// separated by commas, the frequency the second word of each; at most
// `count` entries), sorted highest first, equal ones in their order.
[[nodiscard]] std::vector<std::string> kvbbase_frequency_list(std::string_view text, int32_t count);

// The bank operations of the engine's whole-database functions.
void kvbbase_delete_bank(const counted_string& name, const counted_string& server, const counted_string& user,
                         const counted_string& password);
void kvbbase_rename_bank(const counted_string& old_name, const counted_string& new_name,
                         const counted_string& server, const counted_string& user,
                         const counted_string& password);
// Copies series by series; failures are counted and reported to the host's
// warning handler, and the count is returned.
int32_t kvbbase_copy_bank(const counted_string& source, const counted_string& source_server,
                          const counted_string& source_user, const counted_string& source_password,
                          const counted_string& destination, const counted_string& destination_server,
                          const counted_string& destination_user, const counted_string& destination_password,
                          int32_t replace);

}  // namespace tamrix
