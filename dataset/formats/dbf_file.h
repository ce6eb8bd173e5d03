#pragma once
// dBASE files (format 120): dBASE II, III and later, and the variant of
// version bytes 0x30 and 0x31. One table, read only: the open dispatcher
// refuses write access, and the writing operations do nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"

namespace tamrix::dataset {

class DatasetFile;

class DbfFile final : public Dataset {
 public:
  // Reads the header and field descriptors (disposition 0 always, 2 when
  // the file is not empty; the others give a dataset without columns).
  // Raises 103 for a file that ends inside its header or a descriptor, 1500
  // for lengths that the file cannot hold, and the file errors.
  DbfFile(const std::string& name, int32_t disposition, int32_t access);
  ~DbfFile() override;

  int32_t getFormatId() const override;
  int32_t getTableCount() override { return 1; }
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void openTable(const counted_string& name, int32_t mode, int32_t option) override;
  void closeTable() override;
  int32_t getVarCount() override;
  void getVar(DsVariable& variable, int32_t index) override;
  void setVarCount(int32_t) override {}
  void setVar(const DsVariable&, int32_t) override {}
  void commitHeader() override {}
  // The live records: deleted ones are not rows.
  int32_t getRowCount() override;
  void seekRow(int32_t row) override;
  int32_t getNextRowIndex() override;
  bool readRow() override;
  void writeRow() override {}

  struct Field {
    // Level 7 names run to 32 characters.
    char name[33] = {};
    char letter = 0;
    int32_t length = 0;
    int32_t decimals = 0;
  };

 private:
  void readHeader();
  void checkOpen() const;
  void decodeField(int32_t column, const Field& field, const uint8_t* bytes);
  // The record that holds live row `row`, counting deleted ones.
  int64_t recordOfRow(int32_t row) const;

  std::unique_ptr<DatasetFile> file_;
  std::vector<Field> fields_;
  std::vector<uint8_t> record_;
  // Records in the file whose flag marks them deleted, ascending.
  std::vector<int64_t> deleted_;
  int64_t records_ = 0;  // whole records the file holds, deleted ones too
  int64_t headerLength_ = 0;
  int32_t recordLength_ = 0;
  uint8_t version_ = 0;
  bool open_ = false;
  int64_t nextRecord_ = 0;
  int32_t nextRow_ = 0;
};

}  // namespace tamrix::dataset
