#pragma once
// RATS portable files (".trl"): each series a text block of its name, a
// line with its frequency and range ("Quarterly data from 1990:01 to
// 1991:04"), comment lines, a rule of "=" and value lines, each labelled
// with the date of its first value, so that value lines may come in any
// order. Panels of individuals, sub-periods of days and undated series
// are read; the engine's series are written.

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/drivers/stacked_file.h"

namespace tamrix {

// A date of a RATS series; -1 where a part is not used.
struct rats_date {
  int32_t year = -1;  // the observation number of undated series
  int32_t period = -1;
  int32_t day = -1;
  int32_t sub_period = -1;
  int32_t individual = -1;
};

// The header of one series: name, frequency (class, n, panel), range and comment.
class rats_header : public stacked_file_object {
 public:
  // Frequency classes.
  static constexpr int32_t kPerYear = 0;
  static constexpr int32_t kDaysPerPeriod = 1;
  static constexpr int32_t kDaily7 = 2;
  static constexpr int32_t kDaily5 = 3;
  static constexpr int32_t kUndated = 4;

  [[nodiscard]] int32_t formatId() const override { return stackedformat::kRatsPortable; }
  [[nodiscard]] counted_string defaultExtension(const counted_string& name) const override;
  [[nodiscard]] counted_string name() const override { return counted_string(name_); }
  void setName(const counted_string& name) override { name_ = std::string(name.view()); }
  void getHeader(record_header& out) override;
  void setFromHeader(const record_header& header) override;
  [[nodiscard]] int32_t isLegalName(const counted_string& name) const override;

  [[nodiscard]] int32_t frequency_class() const { return class_; }
  [[nodiscard]] int32_t periods() const { return n_; }
  [[nodiscard]] int32_t panel() const { return panel_; }
  [[nodiscard]] int64_t count() const { return count_; }
  [[nodiscard]] const std::string& comment() const { return comment_; }

 protected:
  // The header lines at the stream's position; false at the end of the file.
  bool readHeader(file_handle& stream);
  void writeHeader(file_handle& stream);
  rats_date parseDate(std::string_view text) const;
  // Periods from the start to the date; the inverse: the date of a position.
  int64_t positionOf(const rats_date& date) const;
  rats_date dateAt(int64_t position) const;
  std::string labelOf(const rats_date& date) const;

  std::string name_;
  int32_t class_ = kUndated;
  int32_t n_ = -1;
  int32_t panel_ = -1;
  rats_date start_;
  rats_date end_;
  int64_t count_ = 0;
  std::string comment_;

 private:
  void parseFrequency(std::string_view text);
  std::string frequencyText() const;
  std::string coreText(const rats_date& date) const;
  std::string dateText(const rats_date& date) const;
  int64_t periodsPerIndividual() const;
};

// A series with its values.
class rats_object : public rats_header {
 public:
  [[nodiscard]] int32_t readFromStream(file_handle& stream, int32_t mode) override;
  void getDataRecord(data_record& out) override;
  void writeToStream(file_handle& stream) override;
  void setFromDataRecord(const data_record& record) override;

 private:
  void readValues(file_handle& stream);
  std::vector<double> values_;
};

}  // namespace tamrix
