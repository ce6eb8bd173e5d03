#pragma once
// The settings of a connection of one of the ODBC formats: the connection
// string built from the format and the host's texts (Access files, SAS
// files, file data sources, query files, named data sources and the server
// formats), the statement to run after connecting, the query of a query
// file, and the flags by which the dataset adapts to its driver. Every
// value that the host gives is placed in the string as one value, braced
// when it holds what would end it; the password goes into the string only.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix::dataset {

struct OdbcConnectInfo {
  counted_string connectionString;
  // Nonzero: the driver may complete what the string lacks.
  int32_t completion = 1;
  counted_string startStatement;
  // The query of a query file, read when no table is named.
  counted_string queryText;
  // Schemas, separated by ",", whose tables the table list leaves out.
  counted_string excludedSchemas;
  uint8_t rowCountFlag = 1;
  uint8_t retrieveDataFlag = 1;
  uint8_t decimalFlag = 1;
  int32_t reallocationFlag = 0;
  uint8_t wholeDecimalFlag = 0;
  // "CATALOG" or "SCHEMA": what a server lists.
  counted_string catalogWord;
  // A timestamp is bound with its seconds and milliseconds, all the
  // precision of the library's dates: "yyyy-mm-dd hh:mm:ss.fff".
  int32_t timestampSize = 23;
  int32_t timestampDigits = 3;

  OdbcConnectInfo() = default;
  OdbcConnectInfo(const OdbcConnectInfo&) = delete;
  OdbcConnectInfo& operator=(const OdbcConnectInfo&) = delete;
  OdbcConnectInfo(OdbcConnectInfo&&) = default;
  OdbcConnectInfo& operator=(OdbcConnectInfo&&) = default;
  // The texts that may hold the password are overwritten before they go.
  ~OdbcConnectInfo();
};

// The settings of a format (dispositions 0 open, 1 create, 2 open or
// create, 3 replace). Raises 1801 for a missing driver, 104, 106 and 1505
// for Access files, 1900 for writing where the format reads only, 1500 and
// 1501 for query files, 1800 for a server database that cannot be made.
OdbcConnectInfo buildOdbcConnectInfo(int32_t formatId, std::string_view name, int32_t disposition, bool write,
                                     std::string_view server, std::string_view user,
                                     std::string_view password);

// Adapts the settings to the driver, by its file name as SQL_DRIVER_NAME gives it.
void applyDriverRules(OdbcConnectInfo& settings, std::string_view driverFile);

// The connection string and query of a query file's text: "XLODBC", "1",
// the connection string and the query, one a line, blank-trimmed. Raises
// 1500 for another first line and 1501 for another version, naming the file.
void parseQueryFile(std::string_view content, std::string_view fileName, std::string& connection,
                    std::string& query);

// The data sources of the driver manager, each in double quotes, separated
// by one blank; the settings of the format are built first, so that a
// missing driver reports 1801.
std::string listOdbcDataSources(int32_t formatId, std::string_view server, std::string_view user,
                                std::string_view password);

}  // namespace tamrix::dataset
