#pragma once
// SPSS system files (format 101) through the SPSS I/O layer (spss_io.h).
// Table 0 is the data; tables 1 to m are the distinct value-label sets of
// the variables, named label01, label02, ...

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"
#include "dataset/spss/spss_io.h"
#include "dataset/spss/spss_names.h"

namespace tamrix::dataset {

struct SpssHeader {
  std::string systemString;
  int32_t releaseInfo[8] = {};
  std::string date;  // "DD MON YY"
  std::string time;  // "HH:MI:SS"
  int32_t compression = 1;
  std::string idString;
  std::string textInfo;
  std::string weightVariable;
  std::vector<int32_t> dateVariables;
  std::string variableSets;
  std::string multipleResponse;
};

struct SpssVariable {
  std::string name;
  std::string label;
  int32_t stringWidth = -1;  // 0 numeric, n text, -1 not yet defined
  int32_t measureLevel = 0;
  int32_t columnWidth = 0;
  int32_t alignment = 0;
  SpssFormat print;
  SpssFormat write;
  int32_t missingFormat = 0;
  double missingValues[3] = {};
  std::string missingTexts[3];
  int32_t labelTable = -1;
  std::string valueLabelName;
  double handle = 0;
  int32_t dateKind = 0;  // 0 number, 1 date, 2 time, 3 date and time
};

class SpssFile final : public Dataset {
 public:
  // Reading (access 0): 104 for a missing file, 1500 for one the layer
  // cannot read. Writing: 105 for a missing folder, 106 for an existing
  // file with disposition 1, 104 for a missing one with disposition 0.
  SpssFile(const std::string& name, int32_t disposition, int32_t access);
  ~SpssFile() override;

  int32_t getFormatId() const override;
  counted_string getDatasetLabel() override;
  int32_t getTableCount() override;
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void openTable(const counted_string& name, int32_t kind, int32_t mode) override;
  void closeTable() override;
  void getOpenTableInfo(counted_string& text, int32_t& value) override;
  void setOpenTableInfo(const counted_string& text, int32_t value) override;
  int32_t getVarCount() override;
  void getVar(DsVariable& variable, int32_t index) override;
  void setVarCount(int32_t count) override;
  void setVar(const DsVariable& variable, int32_t index) override;
  // The library's rule; numbers with decimals keep them for their F format.
  void selectNumberFormat(DsFieldDescriptor& variable, bool hasMissing, int32_t least, int32_t greatest,
                          int32_t exponent) override {
    selectSpssNumberFormat(variable, hasMissing, least, greatest, exponent);
  }
  // 1911 for an undefined variable; 103 when the layer refuses any part of
  // the dictionary.
  void commitHeader() override;
  int32_t getRowCount() override;
  void seekRow(int32_t) override {}
  int32_t getNextRowIndex() override { return 0; }
  bool readRow() override;
  void writeRow() override;
  // Writes the file through the layer and puts it in place; 103 when that fails.
  void closeDataset() override;

 private:
  void readDictionary();
  void groupValueLabels();
  void bindColumns();
  void checkOpen() const;
  [[noreturn]] void ioFailed() const;

  std::string name_;
  int32_t disposition_ = 0;
  bool writable_ = false;
  int32_t handle_ = 0;
  bool fileOpen_ = false;
  SpssHeader header_;
  std::vector<SpssVariable> variables_;
  bool committed_ = false;
  int32_t tableCount_ = 0;
  int32_t openTable_ = -1;
  bool labelsForWriting_ = false;
  int32_t labelRow_ = 0;
  // The open value-label table being read.
  std::vector<double> labelNumbers_;
  std::vector<std::string> labelTexts_;
  std::vector<std::string> labels_;
  bool labelTextValues_ = false;
  // Value-label tables the host wrote.
  struct WrittenTable {
    std::string name;
    std::vector<double> values;
    std::vector<std::string> labels;
  };
  std::vector<WrittenTable> written_;
};

}  // namespace tamrix::dataset
