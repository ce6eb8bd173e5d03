#pragma once
// The raw-file dataset of plain files: delimited, fixed-width and
// free-format text (format 113) and fixed-record binary files (114). It
// opens the file, or takes the text the clipboard or a data object holds,
// and compiles each table's layout from the option text the table is
// opened with. A file being written is made beside the one it names and
// takes its place only when the dataset is closed.

#include <cstdint>
#include <memory>
#include <string>

#include "dataset/raw/rawfile_engine.h"

namespace tamrix::dataset {

class unbuffered_file;

// The raw-file dataset of plain delimited, fixed-width, free-format and binary
// files.
class formatted_file final : public rawfile_engine {
 public:
  // Opens the source: "<clipboard>" and "<dataobject:XXXXXXXX>" (any case,
  // a trailing ".txt" ignored) read the object's "Text", else "CSV" data,
  // 104 without either; any other name is a file opened by the
  // disposition and access of the open dispatcher.
  formatted_file(const std::string& name, int32_t disposition, int32_t access, bool binary);
  ~formatted_file() override;

  int32_t getFormatId() const override;
  // The one table, named by the file's base name (a data object's by
  // "<data table>"), so that lists of tables show the file.
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  // The option text (blanks trimmed; "<data table>" and the table's name
  // count as empty).
  // Reading compiles the layout at once; writing waits for commitHeader.
  void openTable(const counted_string& name, int32_t mode, int32_t option) override;
  void commitHeader() override;
  // The options the compiler used and what the column analysis found.
  void getOpenTableInfo(counted_string& text, int32_t& value) override;
  bool autoSkipAllowed() override { return from_data_object == 0; }
  bool allowsBlockReading() const override { return true; }
  int64_t readBytesAt(int64_t position, char* into, int64_t n) const override;
  int32_t viewableDescriptor(int64_t& origin) const override;
  // Puts a written file in place of the one it names.
  void closeDataset() override;

 private:
  class ReplacingStream;
  class TextAfterMark;

  void compileAndOpen();
  // Reads how a text file is encoded: a UTF-16 file (told by its mark) is
  // read into memory in the code page; a UTF-8 mark is passed over and says
  // UTF-8, as does a start of the file that is UTF-8 throughout.
  void settleTextEncoding(const std::string& name);
  resizeable_stream* stream_in_use() const;

  std::unique_ptr<resizeable_stream> own_stream;
  // A gzip file's text decoded into memory in place of the reader; false
  // for a file that is not gzip.
  bool readGzipText(const std::string& name);
  static constexpr size_t kLargestGzipText = size_t{1} << 30;
  ReplacingStream* replacing_ = nullptr;
  // The stream of a file opened for reading.
  unbuffered_file* reader_ = nullptr;
  // The file past its UTF-8 mark, when it has one.
  std::unique_ptr<TextAfterMark> after_mark_;
  bool text_utf8_ = false;
  bool wrote_table_ = false;
  uint8_t default_binary = 0;
  uint8_t from_data_object = 0;
  std::string table_name;
  std::string option_text;
  int32_t write_mode = 0;
  std::string normalized_options;
};

}  // namespace tamrix::dataset
