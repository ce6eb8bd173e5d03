#pragma once
// TSP portable databanks (".tsp"): a text of TSP statements, each ended by
// ";" outside double quotes, that re-creates a databank when run: a
// prologue naming the bank, then per object its optional FREQ and SMPL
// statements, the statement that loads it (READ or LOAD with its values,
// CONST, PARAM, FRML, IDENT, or READ(TYPE=...) of a matrix) and an
// optional DOC statement. A FREQ or SMPL stays in force for the records
// that follow, so a record's range may come from earlier records: the
// driver keeps it per object (tsp_client).

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/drivers/stacked_file.h"

namespace tamrix {

// One object of a TSP portable databank.
class tsp_object : public stacked_file_object {
 public:
  // Object kinds.
  static constexpr int32_t kSeries = 0;
  static constexpr int32_t kConstant = 1;
  static constexpr int32_t kParameter = 2;
  static constexpr int32_t kFormula = 3;
  static constexpr int32_t kIdentity = 4;
  static constexpr int32_t kGeneral = 5;
  static constexpr int32_t kSymmetric = 6;
  static constexpr int32_t kTriangular = 7;
  static constexpr int32_t kDiagonal = 8;
  static constexpr int32_t kConstantMatrix = 9;

  [[nodiscard]] int32_t formatId() const override { return stackedformat::kTsp; }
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

  void set_bank_name(std::string name) { bankName_ = std::move(name); }
  [[nodiscard]] const std::string& bank_name() const { return bankName_; }
  [[nodiscard]] int32_t kind() const { return kind_; }
  [[nodiscard]] const std::string& documentation() const { return documentation_; }
  [[nodiscard]] const std::string& formula() const { return formula_; }
  [[nodiscard]] int32_t rows() const { return rows_; }
  [[nodiscard]] int32_t columns() const { return columns_; }
  [[nodiscard]] double scalar() const { return scalar_; }
  [[nodiscard]] const std::vector<double>& values() const { return values_; }

  // The frequency (periods per year) and sample: as the record set them
  // (-1 where it set none), or as the driver hands them over.
  int32_t periods = -1;
  int32_t first_year = -1;
  int32_t first_period = -1;
  int32_t last_year = -1;
  int32_t last_period = -1;

 private:
  void readSample(file_handle& stream, const std::string& text);
  bool readObjectStatement(file_handle& stream, const std::string& statement);
  void readMatrixOptions(const std::string& options);
  // The values of a value statement; a count beyond `expected` (or beyond
  // the bound when it is negative) ends with 1513 before copies are made.
  void readValues(file_handle& stream, int64_t expected);
  int64_t expectedSeriesCount() const;
  void writeStatement(file_handle& stream, const std::string& text) const;
  void writeValues(file_handle& stream) const;

  std::string bankName_;
  std::string name_;
  std::string documentation_;
  int32_t kind_ = kSeries;
  double scalar_ = -1.0;
  int32_t rows_ = -1;
  int32_t columns_ = -1;
  std::vector<double> values_;
  std::string formula_;
  int32_t valueKind_ = 2;
};

}  // namespace tamrix
