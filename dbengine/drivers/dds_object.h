#pragma once
// KVB DDS dumpbank files (".dds"): 80-column cards, a two-line prologue with
// the bank name, then per series a header card (name, frequency, range,
// card counts, conversion codes, update stamp), attribute cards (":"),
// description cards (">") and data cards of five values each.
//
// The header's count columns are narrow: a description is cut to 9 cards
// (648 characters), the remarks to the pieces that fit in 99 attribute
// cards, and a series of more than 49,995 values (9,999 data cards) is
// refused, so that no count is ever written as "#" and every file reads
// back.

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/drivers/stacked_file.h"

namespace tamrix {

// One series of a KVB DDS dumpbank file.
class dds_object : public stacked_file_object {
 public:
  [[nodiscard]] int32_t formatId() const override { return stackedformat::kDds; }
  [[nodiscard]] counted_string defaultExtension(const counted_string& name) const override;
  [[nodiscard]] int32_t checkFileHeader(file_handle& stream) override;
  void writeFileHeader(file_handle& stream) override;
  [[nodiscard]] counted_string name() const override { return counted_string(name_); }
  void setName(const counted_string& name) override { name_ = std::string(name.view()); }
  [[nodiscard]] int32_t readFromStream(file_handle& stream, int32_t mode) override;
  void getHeader(record_header& out) override;
  void getDataRecord(data_record& out) override;
  void writeToStream(file_handle& stream) override;
  void setFromHeader(const record_header& header) override;
  void setFromDataRecord(const data_record& record) override;
  [[nodiscard]] int32_t isLegalName(const counted_string& name) const override;

  [[nodiscard]] const std::string& bank_name() const { return bankName_; }

 private:
  int32_t engineFrequency() const;
  // The values a full read expects: the periods from the first date to the last.
  int64_t periodCount() const;
  db_date firstDate() const;

  std::string bankName_;
  std::string name_;
  int32_t frequencyCode_ = 0;
  int32_t weekday_ = 0;
  int32_t firstYear_ = 0;
  int32_t firstPeriod_ = 0;
  int32_t lastYear_ = 0;
  int32_t lastPeriod_ = 0;
  int32_t decimals_ = 6;
  int32_t lowToHigh_ = 0;
  int32_t highToLow_ = 0;
  int32_t reserved_ = 0;
  std::string stamp_ = std::string(12, ' ');
  std::vector<std::string> attributes_;
  std::string description_;
  int32_t descriptionCards_ = 0;
  int32_t dataCards_ = 0;
  std::vector<double> values_;
};

}  // namespace tamrix
