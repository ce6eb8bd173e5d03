#pragma once
// The system's own portable object text (".edp"): each object a block of
// "[Key] value" header lines, a value that runs on over continuation lines,
// then "[Data]" and the values as text. Keys that are no header field, and
// values the field setter cannot read, are kept as extra attributes and
// written back, so objects move between installations without loss.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/drivers/stacked_file.h"
#include "dbengine/model/data_record.h"

namespace tamrix {

// One object of the portable object text (".edp").
class edp_object : public stacked_file_object {
 public:
  edp_object();
  ~edp_object() override;

  [[nodiscard]] int32_t formatId() const override { return stackedformat::kPortable; }
  [[nodiscard]] counted_string defaultExtension(const counted_string& name) const override;
  [[nodiscard]] counted_string name() const override { return record_.name; }
  void setName(const counted_string& name) override { record_.name = name; }
  [[nodiscard]] int32_t readFromStream(file_handle& stream, int32_t mode) override;
  void getHeader(record_header& out) override;
  void getDataRecord(data_record& out) override;
  void writeToStream(file_handle& stream) override;
  void setFromHeader(const record_header& header) override;
  void setFromDataRecord(const data_record& record) override;

  // The extra attributes of the record read last, in file order.
  [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }

 private:
  void storePair(const std::string& key, const std::string& value, bool& obsGiven, bool& startGiven,
                 bool& endGiven);
  void settleSizes(file_handle& stream, bool obsGiven, bool startGiven, bool endGiven);
  void readValues(file_handle& stream, std::string line);

  data_record record_;
  std::vector<std::pair<std::string, std::string>> extras_;
};

}  // namespace tamrix
