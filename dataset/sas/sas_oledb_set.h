#pragma once
// SAS data files (format 122, "SAS file"): the folder that holds the file
// is the data source and the file the one table in it, listed when its base
// name matches. Read only. The rows come from our reader of ".sas7bdat"
// files (sas_data_source.h); SAS 6 files (".sd2") are refused.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"

namespace tamrix::dataset {

class SasDataSource;

class SASOleDbSet final : public Dataset {
 public:
  // `user` is the schema name compared when tables are named. Raises 1900
  // for any writing disposition or access, 105 for a missing folder, 1501
  // for a SAS 6 file and 1500 when the folder holds no such file.
  SASOleDbSet(const std::string& name, int32_t disposition, int32_t access, const std::string& user);
  ~SASOleDbSet() override;

  int32_t getFormatId() const override;
  int32_t getTableCount() override;
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void openTable(const counted_string& name, int32_t kind, int32_t mode) override;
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
  void requireOpen() const;

  std::string user_;
  std::string path_;
  std::string tableName_;
  std::unique_ptr<SasDataSource> source_;
  bool tableOpen_ = false;
  std::vector<int32_t> kinds_;
  int32_t rowCount_ = -1;
  int32_t rowsRead_ = -1;
};

}  // namespace tamrix::dataset
