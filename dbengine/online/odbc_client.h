#pragma once
// The driver of format 17: series kept in a relational database that is
// reached through ODBC and that provides seven stored procedures
// (ReadHeaders, ReadData, WriteHeader, WriteDataBlock, RenameObject,
// DeleteObject, CopyObject). The driver knows no tables: it binds the
// procedures' parameters, reads their result sets and maps their return
// values to the engine's errors. Names and values only ever travel as bound
// parameters; the call texts are fixed.
//
// The driver answers the KVBBase format (10): the engine has always reported
// these databases as KVBBase ones, by that row's name and attributes. Its
// file name picks the call forms: "sqora32.dll" takes one more marker in the
// reads, "odbcjt32.dll" has no return values in the reads and the header
// write, "db2cli.dll" takes 20 pairs a block, every other driver 50.

#include <cstdint>
#include <string>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/server/foreign_client.h"
#include "runtime/common/odbc_connection.h"

namespace tamrix {

inline constexpr int32_t kOdbcFormatId = 17;
inline constexpr int32_t kOdbcAnsweredFormatId = TX_FORMAT_ID_KVBBASE;

// The buffer of one header row: the seven result columns of ReadHeaders and
// the seven parameters of WriteHeader.
struct odbc_header_row {
  char name[33] = {};
  odbc_timestamp last_update;
  char frequency[2] = {};
  odbc_timestamp start;
  odbc_timestamp end;
  int32_t observations = 0;
  char description[101] = {};
  int64_t description_indicator = kOdbcNullData;
};

// The header row of a header and back (the row's dates name periods of its
// frequency; a description indicator of NULL gives the empty text).
void odbc_row_from_header(const record_header& header, odbc_header_row& row);
void header_from_odbc_row(const odbc_header_row& row, record_header& header);
// "*" and "?" of a name pattern as the SQL pattern characters, blanks
// around it removed.
[[nodiscard]] std::string odbc_sql_pattern(std::string_view pattern);

// The driver of series kept in a relational database reached through ODBC.
class odbc_client : public foreign_client {
 public:
  // Connects with the server text (read-only for open mode 8); the
  // connection's errors fail the open.
  odbc_client(int32_t mode, const counted_string& server);
  ~odbc_client() override;

  [[nodiscard]] int32_t format_id() const override { return kOdbcAnsweredFormatId; }
  counted_string info_text() override { return counted_string("odbc database"); }
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void rename_object(const counted_string& old_name, const counted_string& new_name) override;
  void delete_object(const counted_string& name) override;
  void copy_object(const counted_string& source, const counted_string& destination,
                   int32_t overwrite) override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;
  void write_object(data_record& record, int32_t write_mode) override;

  // The modes the driver's file name chose.
  [[nodiscard]] bool oracle_mode() const { return oracle_; }
  [[nodiscard]] bool jet_mode() const { return jet_; }
  [[nodiscard]] int32_t block_size() const { return block_; }

 private:
  void closeStatement();
  void runHeaders(const std::string& argument);
  void bindReturnValue();
  // Steps through the result sets until the return value is there; 1605
  // when none is left and the procedure set none.
  void awaitReturn(const char* procedure, bool stepOnce);
  int32_t callNamed(const char* text, const char* procedure, const std::string& first,
                    const std::string* second);
  // WriteHeader and the value blocks; the caller holds the transaction.
  void storeInTransaction(data_record& record, int32_t mode);
  void writeValues(const data_record& record);

  odbc_connection connection_;
  odbc_statement statement_;
  bool oracle_ = false;
  bool jet_ = false;
  int32_t block_ = 50;
  odbc_header_row row_;
  int64_t row_indicators_[7] = {};
  int32_t return_value_ = 0;
  int64_t return_indicator_ = 0;
  std::string argument_;
  std::string second_argument_;
  int64_t argument_indicator_ = kOdbcNts;
  int64_t second_indicator_ = kOdbcNts;
  bool scanning_ = false;
};

}  // namespace tamrix
