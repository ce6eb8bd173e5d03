#pragma once
// The driver of format 26: the Datastream data service through its SOAP web
// service, read only. Every exchange is one "RequestRecord" call naming an
// instrument text; the open checks the logon with one request. Series are
// chosen in the vendor's series picker; a static request gives a series'
// attributes and a value request its values, after a probe for values
// before the range its attributes give. The service's namespace is the
// product setting "Datastream Namespace".

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/online/series_picker.h"
#include "dbengine/server/foreign_client.h"
#include "platform/xml/xml_document.h"

namespace tamrix {

inline constexpr int32_t kDatastreamFormatId = TX_FORMAT_ID_DATASTREAM;

// The driver of the Datastream SOAP web service.
class datastream2_client : public foreign_client {
 public:
  // 1610, 1503, then the logon check: 304 for an empty user name or
  // password, and the request's errors.
  datastream2_client(const counted_string& server, const counted_string& user, const counted_string& password,
                     int32_t mode);
  ~datastream2_client() override;

  [[nodiscard]] int32_t format_id() const override { return kDatastreamFormatId; }
  void check_format() override {}
  int32_t run_custom_gui(const counted_string& input, counted_string& field_list, void** browser) override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override {}
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

  // The request texts, for the driver and its tests.
  std::string build_request_record(const std::string& instrument) const;
  std::string soap_request_headers() const;
  static std::string static_field_list();

 private:
  void request(const std::string& body);
  [[nodiscard]] bool check_request_status();
  void validate_logon();
  void read_series_attributes(const std::string& name, data_record& record);
  void read_static_data(data_record& record, const std::string& name);
  void apply_static_fields(const std::map<std::string, std::string>& fields, data_record& record,
                           const std::string& name);
  // The general date reader's date as the period of the frequency that
  // holds it; the date unchanged when the text is no date.
  static void parse_date(const std::string& text, db_date& date, int32_t frequency);
  void read_series_values(const std::string& name, data_record& record);
  [[nodiscard]] int32_t read_field_values(const std::string& instrument, const std::string& field,
                                          std::vector<double>& values, int32_t n);

  platform::xml::XmlDocument document_;
  std::string user_;
  std::string password_;
  std::string service_url_;
  std::string namespace_uri_;
  std::string series_type_ = "UNKNOWN";
  std::string status_message_;
  online::picker_listing listing_;
};

}  // namespace tamrix
