#pragma once
// SPSS portable files (format 102): text in lines of 80 characters, a
// stream of one-character tags and base-30 fields. Read and written by our
// own code. Table 0 is the data; tables 1 to m the file's value-label
// records, each of the columns "Value" and "Label".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"
#include "dataset/spss/spss_names.h"

namespace tamrix::dataset {

class DatasetFile;

// The dataset of an SPSS portable file.
class spssport_file final : public Dataset {
 public:
  // A file that holds data is read up to its data (1500 for a file that
  // does not match the layout, 1515 for one that ends too early); an empty
  // one is a new file.
  spssport_file(const std::string& name, int32_t disposition, int32_t access);
  ~spssport_file() override;

  int32_t getFormatId() const override;
  counted_string getDatasetLabel() override;
  int32_t getTableCount() override;
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  // `mode` 0 reads the data table, 1 and 3 write it; value-label tables are
  // read or written as the dataset is.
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
  void commitHeader() override;
  int32_t getRowCount() override;
  void seekRow(int32_t row) override;
  int32_t getNextRowIndex() override;
  bool readRow() override;
  void writeRow() override;
  // Ends the data of a table being written and puts the file in place.
  void closeDataset() override;

  struct Variable {
    bool defined = false;
    std::string name;
    int32_t width = 0;
    int32_t print[3] = {};
    int32_t write[3] = {};
    std::string label;
    int32_t labelTable = -1;
    std::string valueLabelName;
    int32_t dateKind = 0;
  };

  // The text layer: public for the tests of its fields.
  char nextChar();
  bool moreData();
  int32_t readInt();
  double readNumber();
  std::string readString();
  void skipNumber();
  void skipString();
  int64_t position() const;
  void seekPosition(int64_t position);
  void putChar(char c);
  void writeInt(int32_t value);
  void writeNumber(double value);
  void writeString(std::string_view text);
  void finishData();

 private:
  struct LabelRecord {
    int64_t position = 0;  // of its label count
    int32_t longestValue = -1;
    int32_t longestLabel = 0;
    bool textValues = false;
  };
  struct WrittenTable {
    std::string name;
    std::vector<std::pair<double, std::string>> entries;
  };

  void readLine();
  void writeLine();
  void readHeader();
  void writeHeader();
  // Names beyond the format's 8 characters, made unique within it and told.
  void shortenLongNames();
  void bindColumns();
  void checkOpen() const;
  bool skipRow();
  bool readDataRow(bool store);
  void rememberRowStart();
  [[noreturn]] void badFormat() const;
  [[noreturn]] void endsEarly() const;

  std::unique_ptr<DatasetFile> file_;
  bool writable_ = false;
  // Line state.
  char line_[80] = {};
  int32_t index_ = 80;
  int64_t lineStart_ = 0;
  int32_t lineEnding_ = -1;
  char translate_[256] = {};
  // Header.
  bool headerPresent_ = false;
  std::string date_;
  std::string time_;
  std::string product_;
  std::string author_;
  std::string subproduct_;
  int32_t variableCount_ = -1;
  int32_t precision_ = -1;
  std::string weight_;
  std::string documents_;
  std::vector<Variable> variables_;
  std::vector<LabelRecord> records_;
  std::vector<WrittenTable> written_;
  // Rows.
  std::vector<int64_t> rowStarts_;
  int32_t rowCount_ = -1;
  int32_t currentRow_ = -1;
  int32_t openTable_ = -1;
  int32_t openMode_ = 0;
  int32_t labelCount_ = -1;
  int32_t labelRow_ = 0;
  bool dataEnded_ = false;
};

}  // namespace tamrix::dataset
