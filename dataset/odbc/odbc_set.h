#pragma once
// The dataset of every source reached through ODBC (formats 105 to 112):
// it connects with the settings of its format, learns the driver's
// dialect, lists the tables, reads a table or a query row by row into the
// current row, and writes tables with CREATE TABLE and a prepared INSERT
// whose values are bound parameters.
//
// Reading refuses statements that change data. Where the driver's
// transactions hold table definitions too, the drop, create and inserts of
// one written table are one transaction, committed when the table closes
// after no failure and rolled back otherwise.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"
#include "dataset/odbc/odbc_connect_info.h"
#include "dataset/odbc/odbc_type_map.h"
#include "dataset/odbc/sql_identifiers.h"
#include "runtime/common/odbc_connection.h"

namespace tamrix::dataset {

class OdbcSet final : public Dataset {
 public:
  // Connects (read-only unless `write`), with the login and connection
  // time-outs in seconds; raises the errors of the settings and of the
  // connection, having released what it built.
  OdbcSet(int32_t formatId, const std::string& name, int32_t disposition, bool write, const char* server,
          const char* user, const char* password, int32_t loginTimeout, int32_t connectionTimeout,
          intptr_t parentWindow);
  ~OdbcSet() override;

  int32_t getFormatId() const override { return formatId_; }
  // The completed connection string without its password.
  counted_string getOdbcConnectString() override;
  counted_string makeQuotedIdentifier(const counted_string& identifier) override;
  int32_t getTableCount() override;
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void deleteTable(const counted_string& name, int32_t flag) override;
  void openTable(const counted_string& name, int32_t mode, int32_t option) override;
  void closeTable() override;
  int32_t getVarCount() override;
  void getVar(DsVariable& variable, int32_t index) override;
  void setVarCount(int32_t count) override;
  void setVar(const DsVariable& variable, int32_t index) override;
  void commitHeader() override;
  int32_t getRowCount() override;
  void seekRow(int32_t) override {}
  int32_t getNextRowIndex() override { return 0; }
  bool readRow() override;
  void writeRow() override;

  // The DBMS name, as the errors of names and types name the format.
  const std::string& dbmsName() const { return dbms_; }
  const OdbcTypeList& typeList() const { return types_; }

 private:
  // How a result column reaches its element.
  enum class Fetch : uint8_t { Bound, Numeric, PaddedText, BoundBytes, LongText, LongBytes };
  struct ResultColumn {
    Fetch fetch = Fetch::Bound;
    std::vector<uint8_t> bytes;  // BoundBytes: the buffer the driver fills
    // A written text column: the row's text in UTF-16, bound as wide text.
    std::u16string wide;
  };

  // Binds the wide text of written column `i` (its buffer holds the row's
  // text, or the widest the column has had).
  void bindWideText(size_t i);

  void readDriverFacts();
  void readTypeList();
  void cacheTableList();
  // The table list's name of a catalog row.
  std::string listedName(const char* catalog, const char* schema, const char* table,
                         const std::string& database, const std::string& user) const;
  // Whether the catalog lists a table of that name now: 1 yes, 0 no, -1
  // when the catalog cannot be asked. Drivers that report every failure
  // as a general error are told this way whether a table is there.
  int32_t isTableListed(const std::string& name);
  std::string quoted(const std::string& name, bool column);
  TypeMapSettings mapSettings() const;

  void openForReading(const std::string& name);
  void describeAndBind();
  void finishRow();
  int32_t countRowsByScrolling();
  int32_t countRowsByFetching();
  // Runs the kept statement again from its first row.
  void restartQuery();
  void setRetrieveData(bool on);

  void openForWriting(const std::string& name, int32_t option);
  void dropTable(const std::string& name, bool reportMissing);
  void commitHeaderUnchecked();
  void learnExistingNullability();
  void finishWrittenTable(bool keep);
  // Unbinds and closes the statement; never fails.
  void releaseStatement() noexcept;
  // The column descriptions, indicators and row emptied: no table open.
  void dropTableState();

  int32_t formatId_;
  OdbcConnectInfo settings_;
  odbc_connection connection_;
  odbc_statement statement_;

  double odbcVersion_ = 0;
  std::string dbms_;
  bool supportsCatalogs_ = false;
  std::string catalogTerm_;
  std::string schemaTerm_;
  std::string tableTerm_;
  int32_t maxCatalogNameLength_ = 0;
  int32_t maxSchemaNameLength_ = 0;
  int32_t maxTableNameLength_ = 0;
  int32_t maxColumnNameLength_ = 0;
  int32_t maxColumnsInTable_ = 0;
  bool identifiersCaseSensitive_ = false;
  bool quotedIdentifiersCaseSensitive_ = false;
  bool needLongDataLength_ = false;
  bool anyColumnGetData_ = false;
  bool transactions_ = false;
  std::unique_ptr<ReservedWords> reserved_;
  IdentifierRules rules_;
  OdbcTypeList types_;

  bool tablesCached_ = false;
  std::vector<std::string> tableNames_;
  std::vector<int32_t> tableKinds_;

  // The open table.
  std::string tableName_;
  std::string statementText_;
  std::vector<OdbcColumnDesc> columns_;
  std::vector<ResultColumn> results_;
  // The column types that the host is told.
  std::vector<DsFieldDescriptor> records_;
  std::vector<int64_t> indicators_;
  int32_t rowsDone_ = -1;
  int32_t rowCount_ = -1;
  int32_t disposition_ = 0;
  bool committed_ = false;
  bool columnCountSet_ = false;
  bool inTransaction_ = false;
  bool writeFailed_ = false;
  bool writing_ = false;
};

}  // namespace tamrix::dataset
