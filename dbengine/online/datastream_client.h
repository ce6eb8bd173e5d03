#pragma once
// The driver of format 22: the Datastream XML API as a read-only database.
// Every exchange is one request document posted in the "DSXMLAPIREQUEST"
// header; the answers are XML documents. The driver logs on once at open;
// series are chosen in the vendor's series picker, their attributes come
// from a static-data request and their values from time-series requests of
// up to 2500 periods each.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/online/series_picker.h"
#include "dbengine/server/foreign_client.h"
#include "platform/xml/xml_document.h"

namespace tamrix {

inline constexpr int32_t kDatastreamXmlFormatId = TX_FORMAT_ID_DATASTREAM_XML;

// The word a time-series request names a frequency by ("NA" for others).
[[nodiscard]] const char* datastream_frequency_text(int32_t frequency);

// The driver of the Datastream XML API.
class datastream_client : public foreign_client {
 public:
  // 1610, 1503, then the logon: 304 for an empty user name or password,
  // and the exchange's errors.
  datastream_client(const counted_string& server, const counted_string& user, const counted_string& password,
                    int32_t mode);
  ~datastream_client() override;

  [[nodiscard]] int32_t format_id() const override { return kDatastreamXmlFormatId; }
  void check_format() override {}
  int32_t run_custom_gui(const counted_string& input, counted_string& field_list, void** browser) override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override {}
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

  // The documents, for the driver and its tests.
  std::string requests_start_tag() const;
  std::string request_prolog() const;
  std::string session_request_text() const;
  std::string session_details_text() const;
  static std::string table_request_start(const std::string& type, bool heading, bool lists, int32_t number);
  // The static-data request of a name and the time-series requests of a
  // record's range (blocks of 2500 from `back` periods before its start).
  std::string static_request(const std::string& name) const;
  std::string series_request(const std::string& name, const data_record& record, int32_t back,
                             int32_t& blocks) const;

  const std::string& server_url() const { return server_url_; }

 private:
  void logon();
  // Posts the document and checks the answer; `count` gets the number of
  // application errors when given.
  void send_request(const std::string& document, int32_t* count, bool tolerate);
  [[nodiscard]] bool check_response(std::string& message, int32_t& count, bool tolerate);
  [[nodiscard]] bool first_element_text(const std::string& name, std::string& out) const;
  void fetch_attributes(const std::string& name, data_record& record);
  void parse_static_table(data_record& record);
  void apply_static_fields(const std::map<std::string, std::string>& fields, data_record& record);
  [[nodiscard]] int32_t fetch_values(const std::string& name, data_record& record, bool look_back);

  platform::xml::XmlDocument document_;
  std::string user_;
  std::string password_;
  std::string server_url_;
  bool logged_in_ = false;
  std::string user_id_;
  std::string machine_id_;
  std::string session_id_;
  std::string instrument_type_;
  std::string last_error_;
  online::picker_listing listing_;
  bool start_known_ = true;
  bool end_known_ = true;
};

}  // namespace tamrix
