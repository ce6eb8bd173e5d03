#pragma once
// The text file format (113) as far as this build reads it: a delimited
// text file holds one table of data, named by the file's base name, which
// the dataset lists. Its columns and rows are not read yet; every table
// operation says so.

#include <string>

#include "dataset/base/dataset.h"

namespace tamrix::dataset {

class TextTableListing final : public Dataset {
 public:
  // Reads only: a write access or any disposition but 0 fails with 1900,
  // a file that cannot be read with the file layer's errors (104, 101, 103,
  // 117), a folder with 1500.
  TextTableListing(const std::string& name, int32_t disposition, int32_t access);

  int32_t getFormatId() const override;
  int32_t getTableCount() override { return 1; }
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void openTable(const counted_string& name, int32_t mode, int32_t option) override;
  void closeTable() override;
  int32_t getVarCount() override;
  void getVar(DsVariable& variable, int32_t index) override;
  void setVarCount(int32_t count) override;
  void setVar(const DsVariable& variable, int32_t index) override;
  void commitHeader() override;
  int32_t getRowCount() override;
  void seekRow(int32_t row) override;
  int32_t getNextRowIndex() override;
  bool readRow() override;
  void writeRow() override;

 private:
  counted_string table_;
};

}  // namespace tamrix::dataset
