/*
 * Turns a source name and a format id into a dataset object, or deletes the file behind a name.
 * Opening runs in a fixed order: detection when the id is DS_FORMAT_DETECT, then completion of the
 * name, then the row lookup and the write check, and last a switch that constructs the reader. The
 * format table drives the steps before the switch through its filters, clipboard formats,
 * attributes and extensions, whereas the switch names formats one by one. A format therefore needs
 * both a table row and a case here before it can be opened.
 */
#include "dataset/exports/open_dispatcher.h"

#include <string>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/data_object.h"
#include "dataset/base/format_table.h"
#include "dataset/formats/dbf_file.h"
#include "dataset/formats/gauss_dataset.h"
#include "dataset/odbc/odbc_set.h"
#include "dataset/raw/formatted_file.h"
#include "dataset/raw/html_file.h"
#include "dataset/sas/sas_oledb_set.h"
#include "dataset/sas/sas_program_file.h"
#include "dataset/sas/sasport_file.h"
#include "dataset/sheet/xl_set.h"
#include "dataset/spss/portable_file.h"
#include "dataset/spss/spss_file.h"
#include "dataset/stata/stata_file.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

// A name whose last "." is followed by this many characters has no extension.
constexpr size_t kLongestExtension = 8;

// The test is a closed range, so an id numbered between kOdbcDsn and kDb2 counts as ODBC without
// being named here.
bool isOdbcSource(int32_t id) { return id >= formatid::kOdbcDsn && id <= formatid::kDb2; }

// Calls `visit` with each item of a ";"-separated list, blank-trimmed,
// until it answers true; answers whether one did.
template <class Visit>
bool anyItem(const char* list, Visit visit) {
  if (list == nullptr) return false;
  std::string_view rest(list);
  while (true) {
    // The item is visited before the end is tested, so the last one needs no closing ";" and empty
    // items are visited too: "a;b;" yields "a", "b" and "". A visitor must cope with an empty
    // item.
    const size_t semicolon = rest.find(';');
    if (visit(trimmedView(rest.substr(0, semicolon), BlankSet::kSpace))) return true;
    if (semicolon == std::string_view::npos) return false;
    rest.remove_prefix(semicolon + 1);
  }
}

// Table order decides when the object offers several formats: the first row with an offered one
// wins. On false, id keeps what the caller put there, which detectFormat relies on for its text
// default.
bool detectDataObject(std::string_view name, int32_t& id) {
  const OleDataObject object(name);
  if (!object.isBound()) return false;
  for (int32_t i = 0; i < kFormatRowCount; ++i) {
    const DsFormatInfo& row = *formatRowAt(i);
    const bool offered = anyItem(row.clipboardFormats, [&object](std::string_view format) {
      // A view into the list does not end in a zero byte at the item's end, so the item is copied
      // before it is passed as a C string.
      const std::string text(format);
      return !text.empty() && object.hasFormat(text.c_str());
    });
    if (offered) {
      id = row.id;
      return true;
    }
  }
  return false;
}

}  // namespace

bool detectFormat(std::string_view rawName, int32_t& id) {
  id = DS_FORMAT_TEXT;
  const std::string name = trimSourceName(rawName);
  const size_t dot = name.rfind('.');
  // Without a dot there is no extension to compare, so only a data object name can still be told.
  if (dot == std::string::npos) return isDataObjectName(name) && detectDataObject(name, id);
  const std::string_view ext = trimmedView(std::string_view(name).substr(dot + 1), BlankSet::kSpace);
  for (int32_t i = 0; i < kFormatRowCount; ++i) {
    const DsFormatInfo& row = *formatRowAt(i);
    if ((row.attributes & DS_FORMAT_NOT_DETECTED) != 0) continue;
    // Dropping the first two characters of a pattern such as "*.dbf" leaves "dbf", compared
    // without regard to case. The size test keeps substr(2) from throwing on an empty item.
    const bool matches = anyItem(row.filter, [ext](std::string_view pattern) {
      return pattern.size() >= 2 && asciiEqualsNoCase(pattern.substr(2), ext);
    });
    if (!matches) continue;
    // ".dat" is also a text file's extension: only a real GAUSS dataset counts.
    if (row.id == formatid::kGauss && !isGaussDatasetFile(name)) continue;
    id = row.id;
    return true;
  }
  return false;
}

std::string openedName(std::string_view rawName, int32_t formatId, bool recognised) {
  std::string name = trimSourceName(rawName);
  const DsFormatInfo* row = formatRowById(formatId);
  // A name that detection could not tell falls back to text and must be opened exactly as given.
  // An id without a row also leaves here, and the caller raises the error.
  if (row == nullptr || !recognised) return name;
  if ((row->attributes & DS_FORMAT_IS_FILE) == 0 || (row->attributes & DS_FORMAT_NO_DEFAULT_EXTENSION) != 0)
    return name;
  // Web addresses keep their names.
  if (name.find("http") != std::string::npos) return name;
  const size_t dot = name.rfind('.');
  // More than eight characters after the last dot are taken as part of the name:
  // "report.statistics" has ten, so the extension is added after it. "report." has zero and stays
  // as it is.
  if (dot == std::string::npos || name.size() - dot - 1 > kLongestExtension) {
    name += '.';
    name += row->extension;
  }
  return name;
}

std::unique_ptr<Dataset> openDatasetByFormat(int32_t formatId, std::string_view rawName, int32_t disposition,
                                             int32_t access, const OpenArguments& arguments) {
  // A format given by the caller counts as recognised, so its default extension may be added; only
  // a failed detection turns that off.
  bool recognised = true;
  if (formatId == DS_FORMAT_DETECT) recognised = detectFormat(rawName, formatId);
  const std::string name = openedName(rawName, formatId, recognised);
  const DsFormatInfo* row = formatRowById(formatId);
  if (row == nullptr) throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, name);
  // This comes before any reader is made, because a constructor may already open the file, as
  // DbfFile's does.
  if ((row->attributes & DS_FORMAT_READ_ONLY) != 0 && access == DS_ACCESS_READ_WRITE)
    throw db_exception::with_whole_text(DS_ERROR_NO_WRITE_ACCESS, formatNameForMessages(*row));
  switch (formatId) {
    case formatid::kText: return std::make_unique<formatted_file>(name, disposition, access, false);
    case formatid::kBinary: return std::make_unique<formatted_file>(name, disposition, access, true);
    case formatid::kSasProgram: return std::make_unique<sas_program_file>(name, disposition, access);
    case formatid::kHtml: return std::make_unique<html_file>(name, disposition, access);
    case formatid::kAccess:
    case formatid::kSasOdbc:
    case formatid::kOdbcDsn:
    case formatid::kOdbcQuery:
    case formatid::kOdbcSource:
    case formatid::kSqlServer:
    case formatid::kOracle:
    case formatid::kDb2:
      // One class serves all these sources and is told by the id which one it has.
      return std::make_unique<OdbcSet>(formatId, name, disposition, access == DS_ACCESS_READ_WRITE,
                                       arguments.o1, arguments.o2, arguments.o3, arguments.x1, arguments.x2,
                                       arguments.x3);
    case formatid::kStata: return std::make_unique<stata_file>(name, disposition, access, arguments.o1);
    case formatid::kSpss: return std::make_unique<SpssFile>(name, disposition, access);
    case formatid::kSpssPortable: return std::make_unique<spssport_file>(name, disposition, access);
    case formatid::kSasTransport: return std::make_unique<sasport_file>(name, disposition, access);
    case formatid::kGauss: return std::make_unique<gauss96_set>(name, disposition, access);
    case formatid::kDbase: return std::make_unique<DbfFile>(name, disposition, access);
    case formatid::kSasOleDb: return std::make_unique<SASOleDbSet>(name, disposition, access, arguments.o2);
    case formatid::kExcel:
    case formatid::kLotus:
    case formatid::kExcelXml:
      return std::make_unique<XLSet>(name, disposition, access == DS_ACCESS_READ_WRITE, arguments.o1);
    default:
      // The classes of the other formats are libraries of their own still to come.
      throw db_exception::with_whole_text(DS_ERROR_NO_LIBRARY, row->description);
  }
}

void deleteDataset(int32_t formatId, std::string_view rawName) {
  // A failed detection is no error here: the id is then text and goes through the same test as a
  // given one.
  if (formatId == DS_FORMAT_DETECT) (void)detectFormat(rawName, formatId);
  // Only a format of the table that keeps its data in a file of that name
  // deletes one: an id without a row names no format at all.
  if (formatId < formatid::kStata || formatId > formatid::kExcelXml || formatRowById(formatId) == nullptr ||
      isOdbcSource(formatId) || formatId == formatid::kSasProgram)
    return;
  // Unlike opening, deletion adds no default extension: "survey" means that very file and not
  // "survey.dbf".
  const std::string name = trimSourceName(rawName);
  delete_file(counted_string(std::string_view(name)), true);
}

}  // namespace tamrix::dataset
