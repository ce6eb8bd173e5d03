/*
 * Presents one .sas7bdat file as a read-only set holding a single table. The constructor finds the
 * file in its folder and opens it through source_, which stays open for the life of the object.
 * openTable then lays out the current row and records in kinds_ which numeric columns hold dates
 * or times, and readRow uses those kinds to move SAS values to this program's day and second
 * counts. Columns and rows can be asked for only between openTable and closeTable; otherwise
 * requireOpen raises an error.
 */
#include "dataset/sas/sas_oledb_set.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "dataset/base/format_table.h"
#include "dataset/sas/sas_data_source.h"
#include "dataset/sas/sas_informats.h"
#include "dataset/sas/xport_records.h"
#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

// The name of a format without its width and decimals ("DATE9." is DATE).
std::string formatName(const std::string& format) {
  // Stops at the first digit or point, so "YYMMDD10." gives YYMMDD; a format that is empty or
  // starts with a digit gives an empty name.
  size_t end = 0;
  while (end < format.size() && !(format[end] >= '0' && format[end] <= '9') && format[end] != '.') ++end;
  return format.substr(0, end);
}

// Maps the kinds kept in kinds_ to column types. The cases must agree with the switch in readRow,
// which writes the value in the form each type stores.
int32_t typeOfKind(int32_t kind) {
  switch (kind) {
    case 1: return DsTypeDayNumber;
    case 2: return DsTypeTimeSeconds;
    case 3: return DsTypeDateSeconds;
    default: return DsTypeDouble;
  }
}

// A whole count of days or seconds that 32 bits hold, else the state that
// says why not.
int32_t storeWhole(DsColumnElement& element, double x) {
  // Rounds down, not toward zero, so -0.5 becomes -1 and a moment before the origin stays in its
  // own day or second. The range is tested before the cast because converting a double that does
  // not fit is undefined.
  const double whole = std::floor(x);
  if (whole > INT32_MAX) return DsStateTooLarge;
  if (whole < INT32_MIN) return DsStateTooSmall;
  const auto value = static_cast<int32_t>(whole);
  std::memcpy(element.value(), &value, sizeof value);
  return DsStateValid;
}

}  // namespace

// Finds the table by base name: apart from the refused .sd2, the extension given does not matter.
// For "/data/Sales.x" the folder is "/data/" and the base is "Sales", which finds
// "sales.sas7bdat". A name without a folder is refused.
SASOleDbSet::SASOleDbSet(const std::string& rawName, int32_t disposition, int32_t access, const std::string& user)
    : user_(user), source_(std::make_unique<SasDataSource>()) {
  if (disposition != 0 || access != 0) throw db_exception::with_whole_text(kErrorNoWriteAccess, "SAS");
  const std::string name = system_file_name(trimmedText(rawName, BlankSet::kSpace));
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  const size_t dot = file.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  const std::string base = file.substr(0, dot);
  if (folder.empty() || !platform::isDirectory(folder))
    throw db_exception::with_whole_text(kErrorPathMissing, folder);
  // SAS 6 data files have no reader here.
  if (asciiLowerCopy(extension) == ".sd2") throw db_exception::with_whole_text(kErrorWrongVersion, name);
  // The folder's tables are its ".sas7bdat" files; the one named lists.
  std::vector<platform::DirectoryEntry> entries;
  if (platform::listDirectory(folder, entries)) {
    for (const platform::DirectoryEntry& e : entries) {
      const std::string entry = e.name;
      const size_t d = entry.rfind('.');
      if (d == std::string::npos || asciiLowerCopy(entry.substr(d)) != ".sas7bdat") continue;
      if (asciiLowerCopy(entry.substr(0, d)) != asciiLowerCopy(base)) continue;
      // The name as the folder spells it: case is kept.
      if (path_.empty() || entry == file) {
        path_ = folder + entry;
        tableName_ = entry.substr(0, d);
      }
    }
  }
  if (path_.empty()) throw db_exception::with_whole_text(kErrorFileFormat, base);
  (void)report_status_text("Caching table names...");
  // The result is held until the status text has been cleared, so a failed open does not leave the
  // message standing.
  const bool read = source_->open(path_);
  (void)report_status_text("");
  if (!read) throw db_exception::with_whole_text(kErrorFileFormat, path_);
}

SASOleDbSet::~SASOleDbSet() = default;

int32_t SASOleDbSet::getFormatId() const { return formatid::kSasOleDb; }

int32_t SASOleDbSet::getTableCount() { return 1; }

// Index 0 is the only table; false for others tells the caller the list has ended.
bool SASOleDbSet::getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) {
  if (index != 0) return false;
  name = counted_string(std::string_view(tableName_));
  description = counted_string();
  kind = 0;
  return true;
}

// Checks the state, mode and name before touching the row, so a refused call leaves the set as it
// was. An empty name or the default table text also opens the table.
void SASOleDbSet::openTable(const counted_string& rawName, int32_t /*kind*/, int32_t mode) {
  if (tableOpen_) throw db_exception(kErrorTableOpen);
  std::string name = trimmedText(rawName.view(), BlankSet::kSpace);
  if (mode != 0) throw db_exception::with_whole_text(kErrorNoWriteAccess, "SAS");
  // The one table answers to its name, in any case, with or without the schema.
  std::string table = name;
  // A search fixed at position 0 is a test for a prefix: with the user "lib", the name "LIB.sales"
  // is cut to "sales".
  if (!user_.empty() && asciiLowerCopy(table).rfind(asciiLowerCopy(user_) + ".", 0) == 0)
    table = table.substr(user_.size() + 1);
  if (!table.empty() && table != kDefaultTableText && asciiLowerCopy(table) != asciiLowerCopy(tableName_))
    throw db_exception::with_whole_text(kErrorNoSuchTable, name);
  const std::vector<SasColumn>& columns = source_->columns();
  makeRow(static_cast<int32_t>(columns.size()));
  // One entry for each column, 0 for text and plain numbers. readRow also compares its size with
  // the number of cells read.
  kinds_.assign(columns.size(), 0);
  for (size_t i = 0; i < columns.size(); ++i) {
    const SasColumn& c = columns[i];
    const auto column = static_cast<int32_t>(i);
    // A width above zero marks a text column; the others are numbers of 8 bytes.
    if (c.width > 0) {
      setColumnType(column, DsTypeChar, c.width, 0, "");
      continue;
    }
    kinds_[i] = sasDateKind(formatName(c.format) + " ");
    setColumnType(column, typeOfKind(kinds_[i]), 8, 0, "");
  }
  tableOpen_ = true;
  // -1 means not yet counted and nothing read, so a table opened again starts at its first row.
  rowCount_ = -1;
  rowsRead_ = -1;
}

// Drops the row but leaves the source open, so openTable can be called again without finding the
// file anew.
void SASOleDbSet::closeTable() {
  makeRow(0);
  tableOpen_ = false;
}

void SASOleDbSet::requireOpen() const {
  if (!tableOpen_) throw db_exception(kErrorNoTableOpen);
}

int32_t SASOleDbSet::getVarCount() {
  requireOpen();
  return static_cast<int32_t>(source_->columns().size());
}

void SASOleDbSet::getVar(DsVariable& variable, int32_t index) {
  requireOpen();
  const std::vector<SasColumn>& columns = source_->columns();
  if (index < 0 || static_cast<size_t>(index) >= columns.size()) throw db_exception(kErrorNoTableOpen);
  const SasColumn& c = columns[static_cast<size_t>(index)];
  variable.clear();
  variable.setFormat("");
  variable.name = counted_string(std::string_view(c.name));
  variable.label = counted_string(std::string_view(c.label));
  // Taken from the row that openTable laid out, so the type reported is the one readRow fills.
  variable.type = columnElement(index).type;
  variable.width = c.width > 0 ? c.width : 8;
  variable.scale = 0;
}

// The writing half of the interface does nothing here, because the constructor and openTable
// already refuse access for writing.
void SASOleDbSet::setVarCount(int32_t) {}
void SASOleDbSet::setVar(const DsVariable&, int32_t) {}
void SASOleDbSet::commitHeader() {}
void SASOleDbSet::seekRow(int32_t) {}
int32_t SASOleDbSet::getNextRowIndex() { return 0; }
void SASOleDbSet::writeRow() {}

// Counts once and keeps the result. Counting reads rows by number into its own cells, so neither
// the current row nor rowsRead_ changes.
int32_t SASOleDbSet::getRowCount() {
  requireOpen();
  if (rowCount_ >= 0) return rowCount_;
  int64_t rows = source_->rowCount();
  if (rows < 0) {
    // The file does not say: count the rows that read.
    std::vector<SasCell> cells;
    rows = 0;
    auto last = std::chrono::steady_clock::now();
    while (rows < INT32_MAX && source_->readRow(rows, cells)) {
      ++rows;
      // The clock is looked at every 100 rows and the status shown at most twice a second, to keep
      // the count fast. A nonzero answer from the status call stops the count as a user abort.
      if (rows % 100 != 0) continue;
      const auto now = std::chrono::steady_clock::now();
      if (now - last < std::chrono::milliseconds(500)) continue;
      last = now;
      if (report_status_text((std::to_string(rows) + " rows read...").c_str()) != 0) raise_user_abort();
    }
    (void)report_status_text("");
  }
  rowCount_ = static_cast<int32_t>(std::min<int64_t>(rows, INT32_MAX));
  return rowCount_;
}

bool SASOleDbSet::readRow() {
  requireOpen();
  std::vector<SasCell> cells;
  // Rows are numbered from 0, so the number of rows read is also the index of the next one; -1
  // before the first read counts as 0.
  const int64_t next = rowsRead_ < 0 ? 0 : rowsRead_;
  // Past the last row the current row stays as it was.
  if (!source_->readRow(next, cells) || cells.size() != kinds_.size()) return false;
  rowsRead_ = static_cast<int32_t>(next + 1);
  for (size_t i = 0; i < cells.size(); ++i) {
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    const SasCell& cell = cells[i];
    // Only the state is set and the value bytes stay from before, so users of the row must look at
    // the state first.
    if (cell.missing) {
      element.state = DsStateNull;
      continue;
    }
    if (element.type == DsTypeChar) {
      (void)element.setFromText(cell.text.data(), static_cast<int32_t>(cell.text.size()), 0);
      element.state = DsStateValid;
      continue;
    }
    switch (kinds_[i]) {
      // SAS day 0, 1960-01-01, is stored as 715509, and day 1 as 715510.
      case 1: element.state = storeWhole(element, cell.number + kDaysToSasOrigin); break;
      // A time counts seconds within a day, not from a date, so no origin is added.
      case 2: element.state = storeWhole(element, cell.number); break;
      case 3: {
        // Datetimes stay doubles: the origin alone is 715509 * 86400 = 61819977600 seconds, far
        // beyond 32 bits, and fractions of a second are kept.
        const double seconds = cell.number + kSecondsToSasOrigin;
        std::memcpy(element.value(), &seconds, sizeof seconds);
        element.state = DsStateValid;
        break;
      }
      default:
        std::memcpy(element.value(), &cell.number, sizeof cell.number);
        element.state = DsStateValid;
    }
  }
  return true;
}

}  // namespace tamrix::dataset
