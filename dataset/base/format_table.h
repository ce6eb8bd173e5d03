#pragma once
// The table of dataset formats, which every reader reads; the detection of a
// format from a name is the open dispatcher's (exports/open_dispatcher.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "dataset/api/dataset_exports.h"

namespace tamrix::dataset {

// The format ids: the id of each row of the format table, which callers
// name a format by and the open dispatcher reads. Stored in read
// specifications and passed through the library's interface, so their values
// never change; those that hosts compare are the interface's DS_FORMAT_*.
namespace formatid {
inline constexpr int32_t kStata = 100;
inline constexpr int32_t kSpss = 101;
inline constexpr int32_t kSpssPortable = 102;
inline constexpr int32_t kSasTransport = DS_FORMAT_SAS_TRANSPORT;
inline constexpr int32_t kGauss = 104;
inline constexpr int32_t kAccess = 105;
inline constexpr int32_t kSasOdbc = 106;  // the SAS file read through ODBC
inline constexpr int32_t kOdbcDsn = 107;
inline constexpr int32_t kOdbcQuery = 108;
inline constexpr int32_t kOdbcSource = DS_FORMAT_ODBC_SOURCE;
inline constexpr int32_t kSqlServer = 110;
inline constexpr int32_t kOracle = 111;
inline constexpr int32_t kDb2 = 112;
inline constexpr int32_t kText = DS_FORMAT_TEXT;
inline constexpr int32_t kBinary = DS_FORMAT_BINARY;
inline constexpr int32_t kExcel = DS_FORMAT_EXCEL;  // Excel 97-2003
inline constexpr int32_t kSasProgram = 116;
inline constexpr int32_t kHtml = DS_FORMAT_HTML;
inline constexpr int32_t kLotus = DS_FORMAT_LOTUS;
inline constexpr int32_t kDbase = 120;
inline constexpr int32_t kExcelXml = DS_FORMAT_EXCEL_XML;
inline constexpr int32_t kSasOleDb = 122;  // the SAS file read by its own provider
static_assert(kSasTransport == 103 && kOdbcSource == 109 && kText == 113 && kBinary == 114 && kExcel == 115 &&
                  kHtml == 117 && kLotus == 118 && kExcelXml == 121,
              "the ids of the interface are stored");
}  // namespace formatid

inline constexpr int32_t kFormatRowCount = 22;

// Row by index in table order, and by id; null when there is none.
[[nodiscard]] const DsFormatInfo* formatRowAt(int32_t index);
[[nodiscard]] const DsFormatInfo* formatRowById(int32_t id);
// The description of a format, "???" for an id without a row.
[[nodiscard]] const char* formatDescription(int32_t id);
// The description and filter as error texts name a format: "dBASE
// file(*.dbf) ", the filter's ";" turned into ",".
[[nodiscard]] std::string formatNameForMessages(const DsFormatInfo& row);

// Blanks, then double quotes, trimmed from both ends of a name.
[[nodiscard]] std::string trimSourceName(std::string_view name);

}  // namespace tamrix::dataset
