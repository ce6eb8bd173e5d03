/*
 * Feeds one table or text block of an HTML page to the raw-file engine as lines of text. Opening a
 * table splits the user's option text, asks the tokenizer what its scan found, and builds from
 * both a layout text that is compiled as for a delimited file. From then on the engine draws lines
 * through positionSource, readLineInto and skipStreamLine, which use the tokenizer's row calls for
 * a grid and its line calls for text. The chosen index, the grid mark and the end mark are shared
 * between these steps, so a table has to be positioned before its lines are read.
 */
#include "dataset/raw/html_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/format_table.h"
#include "dataset/raw/file_options.h"
#include "dataset/raw/html_tokenizer.h"
#include "dataset/raw/layout_compiler.h"
#include "dataset/raw/unbuffered_file.h"
#include "platform/text/ascii_case.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

bool isHtmlOptionWord(std::string_view word) {
  return std::any_of(html_option_words.begin(), html_option_words.end(),
                     [&](const char* known) { return word == known; });
}

// The index a table name stands for: "Table" and the canonical number;
// -1 for any other name.
int32_t tableIndexOf(const std::string& name) {
  if (name.size() <= 5) return -1;
  std::string head = name.substr(0, 5);
  for (char& c : head) c = textchars::asciiLower(c);
  if (head != "table") return -1;
  const std::string digits = trimmedText(std::string_view(name).substr(5), BlankSet::kSpaceTab);
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  // At most nine digits get here, so the number fits an int32_t.
  const int32_t number = std::stoi(digits);
  // Writing the number back and comparing turns away other spellings: "TABLE01" gives index 0, but
  // "Table1" and "Table001" give -1.
  if (number < 1 || html_table_name(number - 1) != "Table" + digits) return -1;
  return number - 1;
}

}  // namespace

// The initializer must fill the whole array. An entry left out would be a null pointer, which the
// string comparisons and views made of these words cannot take.
const std::array<const char*, kHtmlOptionWordCount> html_option_words = {
    "table",   "skip", "skiprow", "names",    "descriptions", "colhead",  "label",
    "namepos", "na",   "scan",    "firstobs", "lastobs",      "badfield", "rawfields"};

std::string html_table_name(int32_t index) {
  char text[32];
  std::snprintf(text, sizeof text, "Table%02d", index + 1);
  return text;
}

void splitTableOptions(std::string_view optionText, std::string& tableName, int32_t& skip, bool strict,
                       std::string* rest) {
  option_map map;
  parse_option_settings(map, optionText);
  // A user's text is checked strictly. The compiler's normalized text also holds layout words such
  // as ftype, so openTable splits that one without the check.
  if (strict) {
    for (const auto* e = map.first(); e != nullptr; e = map.next(e)) {
      if (isHtmlOptionWord(e->key.view())) continue;
      std::string text(e->key.view());
      if (e->value.length() > 0) text += "=" + std::string(e->value.view());
      throw db_exception::with_whole_text(kErrorUnknownOption, text);
    }
  }
  const counted_string* table = option_value(map, "table");
  tableName = table == nullptr ? std::string() : trimmedText(table->view(), BlankSet::kSpaceTab);
  const counted_string* skipValue = option_value(map, "skip");
  if (skipValue == nullptr) skipValue = option_value(map, "skiprow");
  skip = -1;
  if (skipValue != nullptr) {
    const std::string text = trimmedText(skipValue->view(), BlankSet::kSpaceTab);
    // As a minus sign is refused, a skip of -1 can only mean that none was given.
    if (text.empty() || text[0] < '0' || text[0] > '9')
      throw db_exception::with_whole_text(kErrorOptionValue, "skip=" + std::string(skipValue->view()));
    skip = option_integer_value(text);
  }
  if (rest == nullptr) return;
  rest->clear();
  const bool skipGiven = option_value(map, "skip") != nullptr;
  for (const char* word : html_option_words) {
    const std::string_view w(word);
    // The table clause is left to the caller. A skiprow is written back as skip, and left out when
    // skip itself is there, since skip has already won above.
    if (w == "table" || (w == "skiprow" && skipGiven)) continue;
    const counted_string* value = option_value(map, w);
    if (value == nullptr) continue;
    if (!rest->empty()) *rest += ", ";
    *rest += w == "skiprow" ? "skip" : word;
    const std::string_view v = value->view();
    if (v.empty()) continue;
    *rest += '=';
    // A value with a blank or comma is quoted so that it reads back as one value; a list in
    // parentheses, such as (a,b), stays as it is.
    if (v.front() != '(' && v.find_first_of(" ,") != std::string_view::npos) {
      *rest += '"';
      *rest += v;
      *rest += '"';
    } else {
      *rest += v;
    }
  }
}

html_file::html_file(const std::string& name, int32_t /*disposition*/, int32_t /*access*/)
    : source_name_(name) {
  // The page is only read, whatever the dispatcher was asked for.
  html_stream = std::make_unique<unbuffered_file>(counted_string(std::string_view(name)), 0, false, 0,
                                                  kReaderBufferWish);
  // The tokenizer reads through html_stream, so the stream is made first. The header declares the
  // two in the same order, which destroys the tokenizer before its stream.
  tokenizer = std::make_unique<html_tokenizer>(*html_stream, name);
}

// Defined here because the header only declares html_tokenizer, and unique_ptr needs the whole
// type to delete it.
html_file::~html_file() = default;

int32_t html_file::getFormatId() const { return formatid::kHtml; }

// The first call that asks about tables makes the tokenizer scan the whole page; later ones use
// the result.
int32_t html_file::getTableCount() { return tokenizer->table_count(); }

int32_t html_file::getDefaultTable() { return tokenizer->default_table(); }

bool html_file::getTableInfo(counted_string& name, counted_string& description, int32_t& kind,
                             int32_t index) {
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t wide = 0;
  bool isTable = false;
  std::string caption;
  if (!tokenizer->table_info(index, rows, columns, wide, isTable, caption)) return false;
  name = counted_string(std::string_view(html_table_name(index)));
  description = counted_string(std::string_view(caption));
  kind = 0;
  table_is_grid = isTable ? 1 : 0;
  return true;
}

void html_file::openTable(const counted_string& name, int32_t /*mode*/, int32_t option) {
  if (table_open) throw db_exception(DS_ERROR_TABLE_OPEN);
  // A page has nothing to write rows to.
  if (option != 0) throw db_exception::with_whole_text(DS_ERROR_NO_WRITE_ACCESS, "HTML file");
  std::string text = trimmedText(name.view(), BlankSet::kSpaceTab);
  if (text == kDefaultTableText) text.clear();
  std::string tableName;
  int32_t userSkip = -1;
  std::string userOptions;
  splitTableOptions(text, tableName, userSkip, true, &userOptions);

  // An unknown name gives -1 and ends in the same error as an index the tokenizer does not have.
  int32_t index = tableName.empty() ? tokenizer->default_table() : tableIndexOf(tableName);
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t leading = 0;
  bool isTable = false;
  std::string caption;
  if (index < 0 || !tokenizer->table_info(index, rows, columns, leading, isTable, caption))
    throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_TABLE, tableName);
  if (tableName.empty()) tableName = html_table_name(index);

  std::string options = "ftype=ascii, rectype=crlf";
  // The scan's count of rows above the first wide one becomes the skip: two title rows give
  // "skip=2". Any skip of the user's, even 0, takes its place.
  if (userSkip == -1 && leading > 0) options += ", skip=" + std::to_string(leading);
  options += ", fieldtype=delimited, ";
  // The cells of a grid arrive parted by tabs, so a quote in a cell is ordinary text; the fields
  // of a text block are parted by blanks.
  options += isTable ? "delim=tab,quotes=none" : "delim=space";
  options += ", recfields=" + std::to_string(std::max(columns, 1));
  if (!userOptions.empty()) options += ", " + userOptions;

  // Set before compiling, because hasRecordSource and positionSource go by table_index. The catch
  // resets it, so that a failed open leaves no source behind.
  table_index = index;
  table_is_grid = isTable ? 1 : 0;
  try {
    std::string normalized;
    compile_file_layout(*this, options, true, false, &normalized);
    html_options = "table=" + tableName;
    std::string found;
    int32_t skip = -1;
    std::string inUse;
    splitTableOptions(normalized, found, skip, false, &inUse);
    if (!inUse.empty()) html_options += ", " + inUse;
    openLayout(false);
  } catch (...) {
    table_index = -1;
    table_open = false;
    throw;
  }
  const rawfile_layout& s = layout();
  if (s.header_auto != 0) html_options += ", colhead=" + std::to_string(s.header_lines);
  if (s.na_auto != 0 && !s.na_text.empty() && s.na_text != "NA") html_options += ", na=\"" + s.na_text + "\"";
}

// The index is cleared last, so hasRecordSource still holds while the engine closes the table.
void html_file::closeTable() {
  rawfile_engine::closeTable();
  table_index = -1;
}

void html_file::getOpenTableInfo(counted_string& text, int32_t& value) {
  text = counted_string(std::string_view(html_options));
  value = -1;
}

void html_file::deleteTable(const counted_string& /*name*/, int32_t /*flag*/) {
  throw db_exception::with_whole_text(DS_ERROR_NO_WRITE_ACCESS, "HTML file");
}

// Goes back to the start of the table each time and skips forward from there, so the cost grows
// with the line number. Running out of lines still returns true; the next read then reports the
// end.
bool html_file::positionSource(int64_t lines) {
  if (table_index < 0 || !tokenizer->select_table(table_index)) return false;
  source_ended_ = false;
  for (int64_t i = 0; i < lines; ++i) {
    if (!(table_is_grid != 0 ? tokenizer->skip_row() : tokenizer->skip_line())) {
      source_ended_ = true;
      break;
    }
  }
  return true;
}

bool html_file::readLineInto(int32_t at, int32_t& length) {
  length = 0;
  if (source_ended_) return false;
  const rawfile_layout& s = layout();
  for (;;) {
    bool cut = false;
    int32_t cells = 0;
    const auto room = static_cast<size_t>(kLongestLine);
    const bool got = table_is_grid != 0 ? tokenizer->read_row(row_, cells, '\t', ' ', room, cut)
                                        : tokenizer->read_line(row_, room, cut);
    if (!got) {
      source_ended_ = true;
      return false;
    }
    if (cut) throw db_exception(kErrorLineTooLong);
    // A row of empty cells is an empty line for emptylines=drop.
    const bool empty = row_.find_first_not_of(table_is_grid != 0 ? "\t " : "") == std::string::npos;
    if (empty && s.drop_empty_lines != 0) continue;
    break;
  }
  // The sum is made in 64 bits, and the buffer's address is taken only after growing, which may
  // move it. The bytes before `at` belong to earlier lines of the record and are kept.
  growBuffer(static_cast<int64_t>(at) + static_cast<int64_t>(row_.size()) + 1);
  std::memcpy(record_buffer.data() + at, row_.data(), row_.size());
  length = static_cast<int32_t>(row_.size());
  return true;
}

bool html_file::skipStreamLine() {
  if (source_ended_) return false;
  if (!(table_is_grid != 0 ? tokenizer->skip_row() : tokenizer->skip_line())) {
    source_ended_ = true;
    return false;
  }
  return true;
}

}  // namespace tamrix::dataset
