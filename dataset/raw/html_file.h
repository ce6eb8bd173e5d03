#pragma once
// The raw-file dataset of the tables of an HTML page (format 117). The
// tokenizer finds the page's tables and blocks of preformatted text; the
// chosen one is fed to the raw-file engine as lines, a table row as its
// cells separated by tabs, and its layout is compiled from an option text
// built from what the scan found. Reading only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dataset/raw/rawfile_engine.h"

namespace tamrix::dataset {

class html_tokenizer;

// The options a table of a page takes, in the order they are written back.
inline constexpr int32_t kHtmlOptionWordCount = 14;
extern const std::array<const char*, kHtmlOptionWordCount> html_option_words;

// Splits a table's option text: the table named by "table" (empty when
// absent), the skip of "skip" or "skiprow" (-1 when neither), and in `rest`
// (when given) the other table options as a normalized text. With `strict`
// a word that is not a table option is 1923; a skip that does not start with
// a digit is 1924.
void splitTableOptions(std::string_view optionText, std::string& tableName, int32_t& skip, bool strict,
                       std::string* rest);

// "Table" and the 1-based number, at least two digits.
[[nodiscard]] std::string html_table_name(int32_t index);

// The raw-file dataset of the tables of an HTML page.
class html_file final : public rawfile_engine {
 public:
  // Opens the page by name for reading.
  html_file(const std::string& name, int32_t disposition, int32_t access);
  ~html_file() override;

  int32_t getFormatId() const override;
  int32_t getTableCount() override;
  int32_t getDefaultTable() override;
  // The name Table01... and the caption as the description.
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void openTable(const counted_string& name, int32_t mode, int32_t option) override;
  void closeTable() override;
  // The table clause and the table options in use.
  void getOpenTableInfo(counted_string& text, int32_t& value) override;
  bool autoSkipAllowed() override { return false; }
  // The page has no stream the engine could empty.
  void deleteTable(const counted_string& name, int32_t flag) override;

 protected:
  bool hasRecordSource() const override { return table_index >= 0; }
  bool positionSource(int64_t lines) override;
  bool readLineInto(int32_t at, int32_t& length) override;
  bool skipStreamLine() override;
  bool hasMoreLines() override { return !source_ended_; }

 private:
  std::unique_ptr<resizeable_stream> html_stream;
  std::unique_ptr<html_tokenizer> tokenizer;
  std::string source_name_;
  int32_t table_index = -1;
  uint8_t table_is_grid = 0;
  std::string html_options;
  bool source_ended_ = false;
  std::string row_;
};

}  // namespace tamrix::dataset
