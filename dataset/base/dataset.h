#pragma once
// The base of every dataset the library opens: the contract of the 25
// operations each format fulfils (and a bulk reading of rows beside them), the current row of column elements that
// readers fill and writers empty, and a temporary file the dataset owns.
//
// The class is the handle type of the library's exports, hence its place
// outside the library's namespace.

#include <cstdint>
#include <memory>
#include <cstddef>
#include <vector>

#include "dataset/core/column_element.h"
#include "dataset/core/field_types.h"
#include "runtime/common/counted_string.h"

namespace tamrix::dataset {

// What a bulk read of rows calls after each row it reads, with the row's
// index among the rows of the read (see Dataset::readColumnRows).
struct row_visitor {
  void* context = nullptr;
  bool (*visit)(void* context, int32_t row) = nullptr;
};

}  // namespace tamrix::dataset

struct Dataset {
 public:
  // Deletes the temporary file (failures ignored) and frees the row. A
  // written file that was not finished by closeDataset() is left unmade.
  virtual ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  // The operations. Failures raise tamrix::db_exception; "required" ones
  // have no default.
  // Required: the id of the format table.
  [[nodiscard]] virtual int32_t getFormatId() const = 0;
  // The connection text; empty but for connected sources.
  virtual tamrix::counted_string getOdbcConnectString();
  virtual tamrix::counted_string getDatasetLabel();
  // The query the data source's query builder makes; with `checkOnly`
  // only whether it can run. By default no builder can: 1600.
  virtual tamrix::counted_string buildSqlQuery(bool checkOnly);
  // The identifier quoted for the dataset's dialect; unchanged by default.
  virtual tamrix::counted_string makeQuotedIdentifier(const tamrix::counted_string& identifier);
  [[nodiscard]] virtual int32_t getTableCount() = 0;
  // The table to offer first; 0 by default.
  [[nodiscard]] virtual int32_t getDefaultTable();
  // Name, description and kind of table `index`; false when there is none.
  virtual bool getTableInfo(tamrix::counted_string& name, tamrix::counted_string& description, int32_t& kind,
                            int32_t index) = 0;
  // Nothing by default.
  virtual void deleteTable(const tamrix::counted_string& name, int32_t flag);
  virtual void openTable(const tamrix::counted_string& name, int32_t mode, int32_t option) = 0;
  virtual void closeTable() = 0;
  // The open table's report text and a number; empty and -1 by default.
  virtual void getOpenTableInfo(tamrix::counted_string& text, int32_t& value);
  virtual void setOpenTableInfo(const tamrix::counted_string& text, int32_t value);
  // The column type for statistics of DsAnalyzeDouble; the default rule
  // of element_conversion.h by default.
  virtual void selectNumberFormat(tamrix::dataset::DsFieldDescriptor& variable, bool hasMissing,
                                  int32_t least, int32_t greatest, int32_t exponent);
  [[nodiscard]] virtual int32_t getVarCount() = 0;
  virtual void getVar(tamrix::dataset::DsVariable& variable, int32_t index) = 0;
  virtual void setVarCount(int32_t count) = 0;
  virtual void setVar(const tamrix::dataset::DsVariable& variable, int32_t index) = 0;
  virtual void commitHeader() = 0;
  [[nodiscard]] virtual int32_t getRowCount() = 0;
  virtual void seekRow(int32_t row) = 0;
  [[nodiscard]] virtual int32_t getNextRowIndex() = 0;
  // Reads the next row into the column elements; false after the last.
  virtual bool readRow() = 0;
  // Writes the column elements as a row.
  virtual void writeRow() = 0;
  // Reads up to `most` rows as readRow does and of each the elements
  // columns[0] ... columns[count - 1], each converted to wanted[k] (a type
  // held in a double), into targets[k][row]: `missing` where the converted
  // state is not valid. Returns the rows read, fewer than `most` only after
  // the last. The columns lie below columnElementCount(). With a visitor,
  // each row is visited in order once it is read, the current row's
  // elements then as readRow leaves them; the read ends before the row
  // whose visit answers false. By default row by row through readRow and the
  // elements.
  virtual int32_t readColumnRows(int32_t count, const int32_t* columns,
                                 const tamrix::dataset::DsFieldDescriptor* wanted, double* const* targets,
                                 double missing, int32_t most,
                                 const tamrix::dataset::row_visitor* visitor = nullptr);
  // Finishes the dataset before it goes: what it wrote is completed and put
  // in place of the file it names. Raises when that fails, and the old file
  // then stays as it was. Nothing by default.
  virtual void closeDataset();

  // The current row.
  [[nodiscard]] int32_t columnElementCount() const { return static_cast<int32_t>(row_.size()); }
  // i must lie below columnElementCount().
  tamrix::dataset::DsColumnElement& columnElement(int32_t i) { return *row_[static_cast<size_t>(i)]; }
  uint8_t* columnStorage(int32_t i) { return columnElement(i).value(); }
  // A row of n fresh elements.
  void makeRow(int32_t n);
  // Elements beyond n freed, fresh ones appended up to n.
  void setColumnCount(int32_t n);
  void setColumnType(int32_t i, int32_t type, int32_t width, int32_t scale, const char* format);

  // A file the dataset owns and deletes when it goes.
  void setTemporaryFile(const tamrix::counted_string& name) { temporaryFile_ = name; }

 protected:
  Dataset() = default;
  // The elements of the current row into row `row` of the targets, as
  // readColumnRows writes them.
  void storeColumnValues(int32_t count, const int32_t* columns, const tamrix::dataset::DsFieldDescriptor* wanted,
                         double* const* targets, double missing, int32_t row);

 private:
  std::vector<std::unique_ptr<tamrix::dataset::DsColumnElement>> row_;
  tamrix::counted_string temporaryFile_;
};

namespace tamrix::dataset {

// "<data table>": the one table of a single-table dataset, described as
// "Main data table".
inline constexpr const char* kDefaultTableText = "<data table>";
inline constexpr const char* kMainTableDescription = "Main data table";

// "Series" and i + 1 with at least two digits: Series01, ..., Series100.
counted_string defaultColumnName(int32_t i);
// "label" and k + 1 with at least two digits: label01 for k 0.
counted_string labelTableName(int32_t k);
// Whether a name (blanks trimmed) is "label" in any case followed by
// decimal digits or nothing; the index is the number - 1 (-1 without one).
[[nodiscard]] bool parseLabelTableName(const char* name, int32_t& index);
// The description of the dataset's format; "???" when the table lacks it.
const char* formatDisplayName(const Dataset& dataset);

// What the datasets whose table 0 holds the data and whose tables 1, 2, ...
// are value-label tables (columns Value and Label) share. openTable is the
// open table's index, -1 when none is open.
// Raises DS_ERROR_NO_TABLE_OPEN unless a table is open.
void requireOpenTable(int32_t openTable);
// The columns of the open table: the variables of table 0, two otherwise.
[[nodiscard]] int32_t openTableColumnCount(int32_t openTable, size_t variableCount);
// Table 0, the data table, as getTableInfo answers for it.
void describeDataTable(counted_string& name, counted_string& description, int32_t& kind);

}  // namespace tamrix::dataset
