/*
 * Supplies what a format inherits when it overrides nothing, the row of column elements, and the
 * naming rules for label tables. In a bulk read, readColumnRows pulls rows through the virtual
 * readRow, has storeColumnValues convert the chosen elements into the caller's arrays, then shows
 * the row to the visitor. The elements belong to row_, so a pointer from columnStorage ends with
 * its element, which makeRow or a shrinking setColumnCount frees.
 */
#include "dataset/base/dataset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/format_table.h"
#include "dataset/core/element_conversion.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"

Dataset::~Dataset() {
  if (temporaryFile_.is_set()) tamrix::delete_file(temporaryFile_, false);
}

tamrix::counted_string Dataset::getOdbcConnectString() { return tamrix::counted_string(); }

tamrix::counted_string Dataset::getDatasetLabel() { return tamrix::counted_string(); }

tamrix::counted_string Dataset::buildSqlQuery(bool /*checkOnly*/) {
  throw tamrix::db_exception::with_text(tamrix::kErrorNoDirectory, std::string_view("Microsoft Query"));
}

tamrix::counted_string Dataset::makeQuotedIdentifier(const tamrix::counted_string& identifier) {
  return identifier;
}

int32_t Dataset::getDefaultTable() { return 0; }

void Dataset::deleteTable(const tamrix::counted_string& /*name*/, int32_t /*flag*/) {}

void Dataset::getOpenTableInfo(tamrix::counted_string& text, int32_t& value) {
  tamrix::counted_string_release(text);
  value = -1;
}

void Dataset::setOpenTableInfo(const tamrix::counted_string& /*text*/, int32_t /*value*/) {}

void Dataset::selectNumberFormat(tamrix::dataset::DsFieldDescriptor& variable, bool hasMissing, int32_t least,
                                 int32_t greatest, int32_t exponent) {
  tamrix::dataset::selectDefaultNumberFormat(variable, hasMissing, least, greatest, exponent);
}

void Dataset::closeDataset() {}

int32_t Dataset::readColumnRows(int32_t count, const int32_t* columns, const tamrix::dataset::DsFieldDescriptor* wanted,
                                double* const* targets, double missing, int32_t most,
                                const tamrix::dataset::row_visitor* visitor) {
  int32_t rows = 0;
  // The limit is tested before readRow, so a read that stops at `most` leaves the following row
  // unread for the next call.
  for (; rows < most && readRow(); ++rows) {
    storeColumnValues(count, columns, wanted, targets, missing, rows);
    // The break skips the increment: if the visit of row 3 answers false, 3 is returned, although
    // four rows were read and the fourth is already in the targets.
    if (visitor != nullptr && !visitor->visit(visitor->context, rows)) break;
  }
  return rows;
}

void Dataset::storeColumnValues(int32_t count, const int32_t* columns,
                                const tamrix::dataset::DsFieldDescriptor* wanted, double* const* targets,
                                double missing, int32_t row) {
  for (int32_t k = 0; k < count; ++k) {
    tamrix::dataset::DsColumnElement& element = columnElement(columns[k]);
    // Value and state start as missing and invalid, so a conversion that writes neither still
    // stores `missing`. That is why its result can be ignored.
    double value = missing;
    int32_t state = tamrix::dataset::DsStateInvalid;
    (void)tamrix::dataset::convertElement(element, element.value(), element.state, wanted[k], &value, &state);
    targets[k][row] = state == tamrix::dataset::DsStateValid ? value : missing;
  }
}

void Dataset::makeRow(int32_t n) {
  // Clearing first makes all n elements new; setColumnCount alone would keep the existing ones
  // with their types and contents.
  row_.clear();
  setColumnCount(n);
}

void Dataset::setColumnCount(int32_t n) {
  // A negative count is taken as zero and empties the row.
  const auto wanted = static_cast<size_t>(std::max(n, 0));
  if (wanted < row_.size()) {
    row_.resize(wanted);
    return;
  }
  // Growing may move the pointers but not the elements they own, so references to existing
  // elements stay valid.
  row_.reserve(wanted);
  while (row_.size() < wanted) row_.push_back(std::make_unique<tamrix::dataset::DsColumnElement>());
}

void Dataset::setColumnType(int32_t i, int32_t type, int32_t width, int32_t scale, const char* format) {
  columnElement(i).setType(type, width, scale, format);
}

namespace tamrix::dataset {
namespace {

counted_string numbered(const char* prefix, int32_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%02d", prefix, n);
  return counted_string(text);
}

}  // namespace

counted_string defaultColumnName(int32_t i) { return numbered("Series", i + 1); }

counted_string labelTableName(int32_t k) { return numbered("label", k + 1); }

bool parseLabelTableName(const char* name, int32_t& index) {
  // Set before any test, so the index is -1 whenever the answer is false.
  index = -1;
  if (name == nullptr) return false;
  std::string_view text(name);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() < 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != "label"[i]) return false;
  }
  int64_t number = 0;
  for (size_t i = 5; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // The number sticks at 2^31 however many digits follow, so neither the product nor the cast
    // below can overflow.
    number = std::min<int64_t>(number * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
  }
  // " Label03 " gives 3 and thus index 2; "label0" gives -1, just as plain "label" does.
  if (text.size() > 5) index = static_cast<int32_t>(number - 1);
  return true;
}

const char* formatDisplayName(const Dataset& dataset) { return formatDescription(dataset.getFormatId()); }

void requireOpenTable(int32_t openTable) {
  if (openTable < 0) throw db_exception(DS_ERROR_NO_TABLE_OPEN);
}

int32_t openTableColumnCount(int32_t openTable, size_t variableCount) {
  // Any index but 0 answers 2, even -1, so whether a table is open has to be checked separately
  // with requireOpenTable.
  return openTable == 0 ? static_cast<int32_t>(variableCount) : 2;
}

void describeDataTable(counted_string& name, counted_string& description, int32_t& kind) {
  name = counted_string(kDefaultTableText);
  description = counted_string(kMainTableDescription);
  kind = DS_TABLE_DATA;
}

}  // namespace tamrix::dataset
