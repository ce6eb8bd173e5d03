#pragma once
// Stata data files (format 100), versions 103 to 114: read in either byte
// order, written least significant byte first in the version that the
// option text picks. Table 0 is the data; tables 1 to m are the file's
// value-label tables, each of the columns "Value" and "Label".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"

namespace tamrix::dataset {

class DatasetFile;

// The version a new file is written in: "V10" and "V11" 114, "V8" and "V9"
// 113 (each also with "/SE"), "V7/SE" 111, "V7" 110, "V6" 108, "V5" and
// "V4" 105, "V3" 104, "V2" 103, the empty text 110 (blanks trimmed, case
// ignored); -1 for any other text, a version this library does not write.
int32_t stataVersionOfOption(const char* option);

// The dataset of a Stata data file.
class stata_file final : public Dataset {
 public:
  // Reads the dictionary of a file that holds data (1501 for an unknown
  // version, 1500 for counts or lengths the file cannot hold); an empty
  // file is a new one in the option's version.
  stata_file(const std::string& name, int32_t disposition, int32_t access, const char* option);
  ~stata_file() override;

  int32_t getFormatId() const override;
  counted_string getDatasetLabel() override;
  int32_t getTableCount() override;
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  // `kind` 0 is the data table, 1 a value-label table; `mode` 0 reads, 1
  // and 3 write.
  void openTable(const counted_string& name, int32_t kind, int32_t mode) override;
  void closeTable() override;
  void getOpenTableInfo(counted_string& text, int32_t& value) override;
  void setOpenTableInfo(const counted_string& text, int32_t value) override;
  void selectNumberFormat(DsFieldDescriptor& variable, bool hasMissing, int32_t least, int32_t greatest,
                          int32_t exponent) override;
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
  // Writes the dictionary with the final count, then the value-label
  // tables, and puts the file in place.
  void closeDataset() override;

  struct Variable {
    uint8_t type = 0;  // 251-255 numbers, 1-244 text of that width, 0 not set
    char name[33] = {};
    char format[49] = {};
    char valueLabel[33] = {};
    char label[81] = {};
    char dateKind = 0;  // 'd' days, 'c' milliseconds since 1960, 0 a number
    // Date-times written as days with the time a fraction of the day: the
    // version has no date-time type.
    bool timesAsDays = false;
    // Texts wider than the version's longest, cut to it.
    bool textsCut = false;
  };
  struct LabelTable {
    std::string name;
    std::vector<int32_t> values;
    std::vector<int32_t> offsets;
    std::string text;  // NUL-terminated texts, in the order they were added
  };

 private:
  void readDictionary();
  void scanLabelTables();
  void loadLabelTable(int64_t position);
  void writeDictionary();
  void writeLabelTable(const LabelTable& table);
  void bindColumns();
  void checkOpen() const;
  int32_t recordLength() const;
  bool isMissing(const Variable& v, double value) const;
  double numberOf(const Variable& v, const DsColumnElement& element) const;
  void missingLimits();
  // The Windows-1252 bytes the file stores for a program text: a text kept
  // as UTF-8 loses the characters the code page lacks ("?" in their place),
  // and `where` is named in one warning when the file closes.
  std::string codePageText(std::string_view text, const std::string& where);

  std::unique_ptr<DatasetFile> file_;
  bool writable_ = false;
  // Header.
  uint8_t version_ = 110;
  uint8_t byteOrderByte_ = 2;
  uint8_t fileType_ = 1;
  uint8_t unused_ = 0;
  int32_t observations_ = 0;
  char dataLabel_[81] = {};
  char timeStamp_[18] = {};
  std::vector<Variable> variables_;
  std::vector<int32_t> sortList_;  // 0-based, up to the file's first 0 entry
  // The expansion fields as the file holds them, end record included; a
  // rewritten dictionary keeps them so that the data stay where they are.
  std::string expansion_;
  int32_t maxByte_ = 126;
  int32_t maxInt_ = 32766;
  int32_t maxLong_ = 2147483646;
  int64_t dataStart_ = 0;
  std::vector<std::pair<std::string, int64_t>> directory_;
  // What follows the data of a file that is rewritten: put back after the
  // data when it closes.
  std::string tail_;
  bool tailKept_ = false;
  // Value-label tables the host wrote, written after the data at the close.
  std::vector<LabelTable> written_;
  // Open table: -1 none, 0 data, k value-label table k (or a new one).
  int32_t openTable_ = -1;
  bool openForWriting_ = false;
  int32_t currentRow_ = -1;
  bool headerWritten_ = false;
  LabelTable labels_;
  int32_t labelWidth_ = 0;
  // Where texts lost characters to the code page, in the order first met.
  std::vector<std::string> textsOutsideCodePage_;
};

}  // namespace tamrix::dataset
