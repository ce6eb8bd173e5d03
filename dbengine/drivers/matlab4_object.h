#pragma once
// Level-4 MAT files (".mat"): a sequence of matrix records, each a five-word
// header (type word M*1000 + O*100 + P*10 + T, rows, columns, imaginary
// flag, name length), the name and the elements column by column, in the
// byte order its M digit names. Every record shows as a matrix (a complex
// one as its real columns followed by its imaginary columns); every object
// with values is written as a real matrix, in the smallest integer type
// that holds a long run of whole numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/drivers/stacked_file.h"

namespace tamrix {

// One matrix record of a level-4 MAT file.
class matlab4_object : public stacked_file_object {
 public:
  [[nodiscard]] int32_t formatId() const override { return stackedformat::kMatlab4; }
  [[nodiscard]] counted_string defaultExtension(const counted_string& name) const override;
  [[nodiscard]] counted_string name() const override { return counted_string(name_); }
  void setName(const counted_string& name) override;
  [[nodiscard]] int32_t readFromStream(file_handle& stream, int32_t mode) override;
  void getHeader(record_header& out) override;
  void getDataRecord(data_record& out) override;
  void writeToStream(file_handle& stream) override;
  void setFromHeader(const record_header& header) override;
  void setFromDataRecord(const data_record& record) override;
  [[nodiscard]] int32_t isLegalName(const counted_string& name) const override;

  // The digits of the type word of the record held.
  [[nodiscard]] int32_t machine() const { return machine_; }
  [[nodiscard]] int32_t precision() const { return precision_; }

 private:
  int32_t machine_ = 0;
  int32_t reserved_ = 0;
  int32_t precision_ = 0;
  int32_t matrixType_ = 0;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t imaginary_ = 0;
  std::string name_;
  std::vector<double> values_;
};

}  // namespace tamrix
