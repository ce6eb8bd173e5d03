#include "dataset/base/format_table.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/file_access.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

// The rows in the order detection walks them, then the terminating row.
constexpr DsFormatInfo kFormats[kFormatRowCount + 1] = {
    {formatid::kStata, "Stata file", "stata", "dta", "*.dta", "v5;v6;v7;v7/SE", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_NUMBER_MAPS | DS_FORMAT_CARRIED_VERSIONS, nullptr},
    {formatid::kSpss, "SPSS file", "spss", "sav", "*.sav; *.zsav", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_NUMBER_MAPS | DS_FORMAT_TEXT_MAPS | DS_FORMAT_CARRIED_SPSS |
         DS_FORMAT_MAPS_FIRST,
     nullptr},
    {formatid::kSpssPortable, "SPSS Portable file", "spssport", "por", "*.por", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_NUMBER_MAPS | DS_FORMAT_TEXT_MAPS | DS_FORMAT_CARRIED_SPSS |
         DS_FORMAT_MAPS_FIRST,
     nullptr},
    {formatid::kSasTransport, "SAS Transport (XPORT) file", "sasxport", "xpt", "*.xpt; *.stx; *.tpt", "",
     "File Name", "", DS_FORMAT_IS_FILE | DS_FORMAT_NAMED_TABLES, nullptr},
    {formatid::kGauss, "Gauss Dataset file", "gauss", "dat", "*.dat", "", "File Name", "", DS_FORMAT_IS_FILE,
     nullptr},
    {formatid::kDbase, "dBASE file", "dbase", "dbf", "*.dbf", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_READ_ONLY, nullptr},
    {formatid::kExcel, "Excel 97-2003 file", "excel", "xls", "*.xls", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_RANGE_TABLES, "Biff8;Biff5;Biff4;Biff3;Biff"},
    {formatid::kLotus, "Lotus 123 file", "lotus", "wk1", "*.wk1; *.wk3; *.wks", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_RANGE_TABLES, nullptr},
    {formatid::kText, "Text file", "text", "txt", "*.txt; *.csv; *.prn; *.dat", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_NO_DEFAULT_EXTENSION | DS_FORMAT_RANGE_TABLES, "Text;CSV"},
    {formatid::kBinary, "Binary file", "binary", "bin", "*.bin", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_NO_DEFAULT_EXTENSION | DS_FORMAT_RANGE_TABLES, nullptr},
    {formatid::kHtml, "HTML file", "html", "htm", "*.htm; *.html", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_READ_ONLY | DS_FORMAT_NO_DEFAULT_EXTENSION | DS_FORMAT_RANGE_TABLES,
     nullptr},
    {formatid::kSasProgram, "SAS Program file", "sasprog", "sas", "*.sas", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_READ_ONLY | DS_FORMAT_NAMED_TABLES | DS_FORMAT_NUMBER_MAPS |
         DS_FORMAT_TEXT_MAPS,
     nullptr},
    {formatid::kAccess, "Access file", "access", "mdb", "*.mdb; *.accdb", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_NAMED_TABLES | DS_FORMAT_DATABASE | DS_FORMAT_CARRIED_PASSWORD, nullptr},
    {formatid::kSasOdbc, "SAS file", "SAS", "sd2", "*.ssd; *.sd2; *.sd7; *.ssd01; *.ssd04; *.sas7bdat", "",
     "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_READ_ONLY | DS_FORMAT_NOT_DETECTED | DS_FORMAT_NAMED_TABLES |
         DS_FORMAT_DATABASE,
     nullptr},
    {formatid::kSqlServer, "SQL Server database", "sqlserver", "", "", "", "Database Name", "Server",
     DS_FORMAT_NAMED_TABLES | DS_FORMAT_DATABASE | DS_FORMAT_CARRIED_SERVER | DS_FORMAT_CARRIED_USER |
         DS_FORMAT_CARRIED_PASSWORD | DS_FORMAT_CARRIED_TRUSTED_LOGIN | DS_FORMAT_CARRIED_ODBC,
     nullptr},
    {formatid::kOracle, "Oracle database", "oracle", "", "", "", "Schema Name", "Service Name",
     DS_FORMAT_NAMED_TABLES | DS_FORMAT_DATABASE | DS_FORMAT_CARRIED_SERVER | DS_FORMAT_CARRIED_USER |
         DS_FORMAT_CARRIED_PASSWORD | DS_FORMAT_CARRIED_ODBC,
     nullptr},
    {formatid::kDb2, "DB2 database", "db2", "", "", "", "Schema Name", "Database Alias",
     DS_FORMAT_NAMED_TABLES | DS_FORMAT_DATABASE | DS_FORMAT_CARRIED_SERVER | DS_FORMAT_CARRIED_USER |
         DS_FORMAT_CARRIED_PASSWORD | DS_FORMAT_CARRIED_ODBC,
     nullptr},
    {formatid::kOdbcDsn, "ODBC Dsn file", "dsn", "dsn", "*.dsn", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_NAMED_TABLES | DS_FORMAT_DATABASE | DS_FORMAT_CARRIED_ODBC, nullptr},
    {formatid::kOdbcQuery, "ODBC Query file", "msquery", "dqy", "*.dqy", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_READ_ONLY | DS_FORMAT_CARRIED_ODBC, nullptr},
    {formatid::kOdbcSource, "ODBC Data Source", "odbc", "", "", "", "Data Source", "",
     DS_FORMAT_NAMED_TABLES | DS_FORMAT_DATABASE | DS_FORMAT_CARRIED_PASSWORD | DS_FORMAT_CARRIED_ODBC,
     nullptr},
    {formatid::kExcelXml, "Excel file", "excelxml", "xlsx", "*.xlsx; *.xlsm", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_READ_ONLY | DS_FORMAT_RANGE_TABLES, nullptr},
    {formatid::kSasOleDb, "SAS file", "SAS", "sd2", "*.sd2; *.sas7bdat", "", "File Name", "",
     DS_FORMAT_IS_FILE | DS_FORMAT_READ_ONLY, nullptr},
    {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

}  // namespace

const DsFormatInfo* formatRowAt(int32_t index) {
  if (index < 0 || index >= kFormatRowCount) return nullptr;
  return &kFormats[index];
}

const DsFormatInfo* formatRowById(int32_t id) {
  for (int32_t i = 0; i < kFormatRowCount; ++i)
    if (kFormats[i].id == id) return &kFormats[i];
  return nullptr;
}

const char* formatDescription(int32_t id) {
  const DsFormatInfo* row = formatRowById(id);
  return row == nullptr ? "???" : row->description;
}

std::string formatNameForMessages(const DsFormatInfo& row) {
  std::string text = row.description;
  text += '(';
  for (const char* p = row.filter; *p != '\0'; ++p) text += *p == ';' ? ',' : *p;
  text += ") ";
  return text;
}

std::string trimSourceName(std::string_view name) {
  name = trimmedView(name, BlankSet::kSpace);
  while (!name.empty() && name.front() == '"') name.remove_prefix(1);
  while (!name.empty() && name.back() == '"') name.remove_suffix(1);
  return std::string(name);
}

}  // namespace tamrix::dataset
