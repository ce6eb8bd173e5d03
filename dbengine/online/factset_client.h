#pragma once
// The driver of format 21: the FactSet data service, reached through its
// API object on the same machine ("FactSet.FactSet_API"), to which the
// driver sends expressions of the service's own language and whose replies
// it reads. A series is named by a service database code, a backslash and
// an identifier (the identifier alone for the economic database
// "FDS_ECON"), optionally ending in a frequency in parentheses. Series are
// chosen in the service's own lookup dialog, which runs on a thread of its
// own while the caller waits; the driver writes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/online/com_use.h"
#include "dbengine/server/foreign_client.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "runtime/common/base_thread.h"
#include "runtime/dates/date_pair.h"

namespace tamrix {

inline constexpr int32_t kFactsetFormatId = TX_FORMAT_ID_FACTSET;

namespace online {

inline constexpr const char* kFactsetProgId = "FactSet.FactSet_API";
inline constexpr platform::Guid kIidFactsetApi = platform::guidOf("{9257697A-DF50-11D3-BB0D-0060B0ED3222}");
inline constexpr const char* kFactsetCaller = "Tamrix Economic Lookup";
inline constexpr const char* kFactsetSelectionFields = "name,type,freq,start,end,description";

// The API (dual); its own operations follow those of Dispatch.
class FactsetApi : public platform::Dispatch {
 public:
  virtual platform::ComResult isRunning(int16_t* running) = 0;  // 1
  virtual platform::ComResult start() = 0;                      // 2
  virtual platform::ComResult slot3() = 0;
  virtual platform::ComResult slot4() = 0;
  virtual platform::ComResult slot5() = 0;
  virtual platform::ComResult slot6() = 0;
  virtual platform::ComResult slot7() = 0;
  virtual platform::ComResult slot8() = 0;
  // Runs an action that the parameters (one text, or no array) name.
  virtual platform::ComResult runAction(platform::Bstr caller, platform::SafeArray** parameters,
                                        platform::Variant* result) = 0;  // 9
  virtual platform::ComResult slot10() = 0;
  virtual platform::ComResult evaluate(platform::Bstr text, platform::Bstr expression, int32_t* flag,
                                       platform::Variant* result) = 0;  // 11

 protected:
  ~FactsetApi() = default;
};

// DB_FUNCTION("identifier") or DB_FUNCTION("identifier",arguments).
[[nodiscard]] std::string factset_expression(std::string_view database, std::string_view identifier,
                                             std::string_view function, std::string_view arguments);

// The database frequency of a service frequency word: whole words without
// regard to case, else the first letter; 0 for none.
[[nodiscard]] int32_t factset_frequency_from_text(std::string_view text);
// "Yearly", "Quarterly", "Monthly", "Weekly", "Daily"; "?" for other codes.
[[nodiscard]] const char* factset_frequency_word(int32_t freq);
// A service date text by the first of its pictures that reads it; the
// no-date pair for an empty text or one that none reads.
[[nodiscard]] DatePair factset_parse_date(std::string_view text);
// `convert_hilo` and `convert_lohi` of the "conv" and "dist" replies; false
// for a word outside the tables.
[[nodiscard]] bool factset_high_to_low(std::string_view word, int32_t& method);
[[nodiscard]] bool factset_low_to_high(std::string_view word, int32_t& method);

// The header of a line of the lookup's result:
// DB_DATA("identifier",first,last,frequency). 1517 for a line without
// its parentheses or its "_DATA".
void factset_parse_lookup_line(record_header& header, std::string_view line);

// Starts the service when it is not running. 1605 for a failing call.
void factset_ensure_ready(FactsetApi& api);

// The lookup dialog, run on a thread of its own with an API object of its
// own. The agent owns the list it fills; the driver reads it only once the
// agent has ended, so a result that arrives after the caller stopped
// waiting is dropped with the agent.
class FactsetGuiAgent : public BaseThread {
 public:
  explicit FactsetGuiAgent(void* host_window) : host_window_(host_window) {}
  ~FactsetGuiAgent() override;
  std::vector<std::string>& result() { return result_; }

 protected:
  void run() override;

 private:
  void* host_window_;
  std::vector<std::string> result_;
};

// Runs the lookup and waits for it, reporting "Waiting for FactSet Economic
// Series Lookup..."; the lines go to `result`, and the answer is whether it
// holds any. 902 when the host asks to stop; the agent then goes on alone
// and is reaped once it has ended.
[[nodiscard]] bool factset_run_lookup(std::vector<std::string>& result);

// Lookup agents left running after a stop, waiting to be reaped.
[[nodiscard]] int32_t factset_abandoned_agents();
// Ends the agents that have finished; the others stay.
void factset_reap_agents();

}  // namespace online

// The driver of the FactSet data service.
class factset_client : public foreign_client {
 public:
  // Only mode 0 opens: the service is read, never made.
  factset_client(int32_t mode);
  ~factset_client() override;

  [[nodiscard]] int32_t format_id() const override { return kFactsetFormatId; }
  int32_t run_custom_gui(const counted_string& input, counted_string& field_list, void** browser) override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

  // The reply to one function of a series; empty when the call fails.
  [[nodiscard]] std::string factset_request(const std::string& database, const std::string& identifier,
                                            const char* function, const std::string& arguments);

  // What reading a series' header learns besides the header.
  struct series_info {
    std::string database;
    std::string identifier;
    std::string frequency_word;
    DatePair first;
    DatePair last;
  };
  [[nodiscard]] series_info factset_series_info(const counted_string& name, record_header& header);

 private:
  online::com_use use_;
  platform::ObjectPtr<online::FactsetApi> api_;
  std::vector<std::string> lookup_;
  int32_t cursor_ = -1;
};

}  // namespace tamrix
