#pragma once
// GAUSS datasets (format 104): the self-describing ".dat" file, read in
// either byte order and written little-endian, and the older bare ".dat"
// file described by a ".dht" file beside it, read only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"

namespace tamrix::dataset {

class DatasetFile;

// The ".dht" file that describes a bare ".dat" file: the name with a last
// ".dat" (any case) replaced by ".dht", else with ".dht" appended. The rest
// of the name keeps its case.
std::string gaussDescriptionName(const std::string& dataName);
// Whether a file is a GAUSS dataset: its own acceptable header, or a ".dht"
// beside it that begins with a known header. Any failure means it is not.
[[nodiscard]] bool isGaussDatasetFile(const std::string& path);

// The dataset of a GAUSS ".dat" file, self-describing or with its ".dht".
class gauss96_set final : public Dataset {
 public:
  // Reads the header of a file that holds one: 1500 for a matrix, a missing
  // ".dht" or counts the file cannot hold, 1501 for an unknown kind or
  // version, 1502 for unsupported features (complex data, unknown element
  // types). An empty file is a new dataset of doubles.
  gauss96_set(const std::string& name, int32_t disposition, int32_t access);
  ~gauss96_set() override;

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
  // Brings the header's row count up to date and puts the file in place.
  void closeDataset() override;

  struct Column {
    bool defined = false;
    char name[33] = {};
    uint8_t typeByte = 1;  // 1 numeric, 0 character
  };

 private:
  void readSelfDescribing(const uint8_t* header);
  void readDescription();
  void bindColumns();
  void writeHeader(bool withColumns);
  int32_t elementSize() const;
  int32_t headerLength() const;

  std::unique_ptr<DatasetFile> file_;
  bool writable_ = false;
  int32_t byteOrder_ = 1;
  uint32_t elementType_ = 1008;
  bool complex_ = false;
  std::vector<Column> columns_;
  int64_t dataOffset_ = 128;
  int64_t rowSize_ = 0;
  int32_t rowCount_ = 0;
  int32_t nextRow_ = 0;
  bool headerExists_ = false;
  // The bare layout: its header lives in the ".dht" file, which no write touches.
  bool described_ = false;
  bool open_ = false;
};

}  // namespace tamrix::dataset
