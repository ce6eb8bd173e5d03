#pragma once
// Tolven TSD files (".tsd"): numeric series in 80-column text, a two-line
// header (name and description; source, last update, range, frequency
// letter, flags and day mask) and value lines of five "% 15.8E" fields.
// 1E+15 is the file's missing value. Annual to monthly, weekly and daily
// series of single precision only; a daily series keeps only the days its
// mask names.

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/drivers/stacked_file.h"

namespace tamrix {

// One series of a Tolven TSD file.
class tsd_object : public stacked_file_object {
 public:
  [[nodiscard]] int32_t formatId() const override { return stackedformat::kTsd; }
  [[nodiscard]] counted_string defaultExtension(const counted_string& name) const override;
  [[nodiscard]] counted_string name() const override { return counted_string(name_); }
  void setName(const counted_string& name) override { name_ = std::string(name.view()); }
  [[nodiscard]] int32_t readFromStream(file_handle& stream, int32_t mode) override;
  void getHeader(record_header& out) override;
  void getDataRecord(data_record& out) override;
  void writeToStream(file_handle& stream) override;
  void setFromHeader(const record_header& header) override;
  void setFromDataRecord(const data_record& record) override;
  [[nodiscard]] int32_t isLegalName(const counted_string& name) const override;

 private:
  void readValues(file_handle& stream);
  int32_t frequencyCode() const;

  std::string name_;
  std::string description_;
  std::string source_;
  int32_t lastUpdate_ = -1;
  char frequency_ = ' ';
  std::string mask_ = "       ";
  int32_t startYear_ = 0;
  int32_t startPeriod_ = 0;
  int32_t startDay_ = 0;
  int32_t endYear_ = 0;
  int32_t endPeriod_ = 0;
  int32_t endDay_ = 0;
  std::string flags_ = "0 0 ";
  std::vector<double> values_;
};

}  // namespace tamrix
