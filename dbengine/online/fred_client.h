#pragma once
// The driver of format 23: the FRED web API of economic time series as a
// read-only database. Selections become series searches of the service,
// fetched 1000 series a request; the listing of all series is fetched once
// per open database. Headers come from the service's series records and
// values from its observations, every answer an XML document. The API key
// is the product setting "FRED API Key".

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/server/foreign_client.h"
#include "platform/net/win_http_helper.h"
#include "platform/xml/xml_document.h"

namespace tamrix {

inline constexpr int32_t kFredFormatId = 23;

// One series of a listing.
struct fred_series_entry {
  std::string name;
  db_date start;
  db_date end;
  std::string title;
  int32_t frequency = 0;
  std::string units;
  std::string seasonal_adjustment;
  std::string last_updated;
  std::string notes;
};

// A FRED frequency text (upper-cased here) as a database frequency code,
// with the alignment of its observation dates and, where it says so, the
// conversion method (4 last, 3 first; -1 none).
struct fred_frequency {
  int32_t code = 0;
  bool align = false;
  int32_t convert_hilo = -1;
};
[[nodiscard]] fred_frequency fred_frequency_from_text(std::string_view text);
// A "YYYY-MM-DD" text as the date of its period in the frequency, moved to
// the period's first day first when aligned; `date` unchanged when the text
// is no date.
void fred_parse_date(std::string_view text, int32_t frequency, bool align, db_date& date);
// The last-updated text ("2013-05-01 08:56:32-05") as a time stamp; -1 when
// it is unreadable.
[[nodiscard]] int32_t fred_last_update(std::string_view text);

// The driver of the FRED web API.
class fred_client : public foreign_client {
 public:
  // 1610 for an empty server, 1503 for a creating open.
  fred_client(const counted_string& server, int32_t mode);
  ~fred_client() override;

  [[nodiscard]] int32_t format_id() const override { return kFredFormatId; }
  void check_format() override {}
  counted_string name_pattern_for_query(const counted_string& compiled_query) override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override {}
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

  const std::string& base_url() const { return base_url_; }

 private:
  void request(const std::string& path_and_query);
  void read_attributes(const std::string& name, data_record& record);
  void parse_series(data_record& record);
  void read_observations(const std::string& name, data_record& record);
  void fetch_listing(const std::string& pattern, std::vector<fred_series_entry>& listing);

  platform::net::WinHttpHelper helper_;
  platform::xml::XmlDocument document_;
  std::string api_key_;
  std::string base_url_;
  bool name_search_ = true;
  bool all_series_ = false;
  std::vector<fred_series_entry> listing_;
  std::vector<fred_series_entry> all_listing_;
  bool all_fetched_ = false;
  size_t cursor_ = 0;
};

}  // namespace tamrix
