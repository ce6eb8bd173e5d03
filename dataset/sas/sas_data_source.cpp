/*
 * Runs the ReadStat parser over a file once for its description and again for each block of rows
 * that is needed. open() must succeed first: it fills columns_, whose order and widths the later
 * passes rely on. readRow() serves a row from block_ and calls readBlock() when the row lies
 * outside it. Both passes hand a Parse to the library as context, and a handler stops its pass by
 * returning READSTAT_HANDLER_ABORT, which makes the parse report an error.
 */
#include "dataset/sas/sas_data_source.h"

#include <readstat.h>

#include <algorithm>

#include "platform/text/code_page.h"

namespace tamrix::dataset {
namespace {

constexpr int64_t kRowsPerBlock = 4096;
// A text cell holds at most this many bytes, as SAS itself allows.
constexpr size_t kMostTextWidth = 32767;
// No SAS file holds more variables.
constexpr int kMostColumns = 1 << 20;

std::string fromLibrary(const char* text) {
  return text == nullptr ? std::string() : platform::programTextOfUtf8(text);
}

}  // namespace

struct SasDataSource::Parse {
  SasDataSource* source = nullptr;
  std::vector<SasColumn> columns;
  int64_t rows = -1;
  int32_t declared = -1;
  // Filling a block of rows.
  std::vector<SasCell>* cells = nullptr;
  int64_t filled = 0;
  int64_t lastRow = -1;

  static int onMetadata(readstat_metadata_t* metadata, void* context) {
    auto* p = static_cast<Parse*>(context);
    p->rows = readstat_get_row_count(metadata);
    p->declared = readstat_get_var_count(metadata);
    if (p->declared < 0 || p->declared > kMostColumns) return READSTAT_HANDLER_ABORT;
    return READSTAT_HANDLER_OK;
  }

  static int onVariable(int index, readstat_variable_t* variable, const char* /*labels*/, void* context) {
    auto* p = static_cast<Parse*>(context);
    // Indexes must arrive as 0, 1, 2 and so on, so that a column's place in the vector is the
    // index onValue() later looks up.
    if (index != static_cast<int>(p->columns.size()) || (p->declared >= 0 && index >= p->declared))
      return READSTAT_HANDLER_ABORT;
    SasColumn c;
    c.name = fromLibrary(readstat_variable_get_name(variable));
    c.label = fromLibrary(readstat_variable_get_label(variable));
    c.format = fromLibrary(readstat_variable_get_format(variable));
    if (readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING) {
      const size_t width = readstat_variable_get_storage_width(variable);
      if (width > kMostTextWidth) return READSTAT_HANDLER_ABORT;
      // A text column never gets width 0, since 0 marks a number.
      c.width = static_cast<int32_t>(std::max<size_t>(width, 1));
    }
    p->columns.push_back(std::move(c));
    return READSTAT_HANDLER_OK;
  }

  static int onValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context) {
    auto* p = static_cast<Parse*>(context);
    const int column = readstat_variable_get_index(variable);
    const auto columns = static_cast<int64_t>(p->source->columns_.size());
    if (column < 0 || column >= columns || row < 0) return READSTAT_HANDLER_ABORT;
    // A change of row number opens the next slot, so the slot does not depend on where the library
    // starts counting. In the third row with 10 columns, column 4 lands in cell (3 - 1) * 10 + 4 =
    // 24.
    if (row != p->lastRow) {
      p->lastRow = row;
      ++p->filled;
    }
    if (p->filled > kRowsPerBlock) return READSTAT_HANDLER_ABORT;
    SasCell& cell = (*p->cells)[static_cast<size_t>((p->filled - 1) * columns + column)];
    const bool text = p->source->columns_[static_cast<size_t>(column)].width > 0;
    cell.missing = readstat_value_is_missing(value, variable) != 0;
    if (text) {
      cell.text = cell.missing ? std::string() : fromLibrary(readstat_string_value(value));
      // An empty text is a missing SAS character value.
      cell.missing = cell.text.empty();
    } else if (!cell.missing) {
      cell.number = readstat_double_value(value);
    }
    return READSTAT_HANDLER_OK;
  }
};

bool SasDataSource::open(const std::string& path) {
  Parse p;
  p.source = this;
  readstat_parser_t* parser = readstat_parser_init();
  readstat_set_metadata_handler(parser, Parse::onMetadata);
  readstat_set_variable_handler(parser, Parse::onVariable);
  readstat_set_value_handler(parser, nullptr);
  const readstat_error_t error = readstat_parse_sas7bdat(parser, path.c_str(), &p);
  readstat_parser_free(parser);
  if (error != READSTAT_OK || (p.declared >= 0 && static_cast<size_t>(p.declared) != p.columns.size())) return false;
  // The members change only after the whole pass has succeeded; until then the results sit in p.
  path_ = path;
  columns_ = std::move(p.columns);
  rows_ = p.rows;
  // Without this, readRow() could serve cells of a file opened before.
  blockFirst_ = -1;
  blockRows_ = 0;
  return true;
}

bool SasDataSource::readBlock(int64_t first) {
  if (rows_ >= 0 && first >= rows_) return false;
  // Each cell starts out missing, so one the library does not report reads as missing rather than
  // as an older row's value.
  block_.assign(static_cast<size_t>(kRowsPerBlock) * columns_.size(), SasCell{});
  Parse p;
  p.source = this;
  p.cells = &block_;
  readstat_parser_t* parser = readstat_parser_init();
  readstat_set_value_handler(parser, Parse::onValue);
  readstat_set_row_offset(parser, static_cast<long>(first));
  readstat_set_row_limit(parser, static_cast<long>(kRowsPerBlock));
  const readstat_error_t error = readstat_parse_sas7bdat(parser, path_.c_str(), &p);
  readstat_parser_free(parser);
  if (error != READSTAT_OK) return false;
  blockFirst_ = first;
  blockRows_ = p.filled;
  return true;
}

bool SasDataSource::readRow(int64_t k, std::vector<SasCell>& cells) {
  if (k < 0 || columns_.empty()) return false;
  if (blockFirst_ < 0 || k < blockFirst_ || k >= blockFirst_ + blockRows_) {
    // Blocks start at multiples of 4096: row 5000 loads the rows from 4096 on and is row 904
    // within the block, so reading in order parses once per 4096 rows.
    if (!readBlock(k / kRowsPerBlock * kRowsPerBlock)) return false;
    // The last block may be short, or empty when the file does not tell its row count.
    if (k >= blockFirst_ + blockRows_) return false;
  }
  const size_t n = columns_.size();
  const auto at = static_cast<size_t>(k - blockFirst_) * n;
  cells.assign(block_.begin() + static_cast<std::ptrdiff_t>(at), block_.begin() + static_cast<std::ptrdiff_t>(at + n));
  return true;
}

}  // namespace tamrix::dataset
