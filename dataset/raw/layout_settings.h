#pragma once
// The settings that cut a raw text or binary file into records and fields:
// record kind and length, lines per record, skipped lines, field kind,
// delimiters, quotes and blanks, byte order and float kind, heading lines,
// the missing-value text, date pictures, the row window, what short
// records and bad fields do, the field list and the record program. The
// raw-file engine holds them, the layout compiler sets them from the file
// options, and the record interpreter and the column analysis read them.
// The values here are those of a dataset that compiled no layout: line
// records of up to 32767 bytes, one line per record, blank-delimited fields.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/core/variable_list.h"
#include "dataset/raw/format_compiler.h"

namespace tamrix::dataset {

// What a record that ends early does (eol_action).
inline constexpr int32_t kEolError = 0;
inline constexpr int32_t kEolEmpty = 1;  // set only by the SAS program reader
inline constexpr int32_t kEolPad = 2;
inline constexpr int32_t kEolWarn = 3;
inline constexpr int32_t kEolFlow = 4;

// What a field that does not read does (bad_field_action).
inline constexpr int32_t kBadFieldError = 0;
inline constexpr int32_t kBadFieldMissing = 1;
inline constexpr int32_t kBadFieldPartial = 2;
inline constexpr int32_t kBadFieldWarn = 3;
// Without a badfield option: missing, and told once per column, with the
// count and the first lines, when the table closes.
inline constexpr int32_t kBadFieldTallied = 4;

// Kinds of binary floating point (float_format).
inline constexpr int32_t kFloatIeee = 0;
inline constexpr int32_t kFloatIbm = 1;
inline constexpr int32_t kFloatMsb = 2;

// line_flags.
inline constexpr int32_t kLinePadToLength = 1;
inline constexpr int32_t kLineExpandTabs = 2;

// raw_flags.
inline constexpr int32_t kRawCountingRows = 1;  // fields are walked, not converted
inline constexpr int32_t kRawFields = 2;        // fields handed over unconverted

// field_flags: the analysis word of each field.
inline constexpr uint32_t kFieldFlagText = 0x01000000;
inline constexpr uint32_t kFieldFlagNumber = 0x02000000;
inline constexpr uint32_t kFieldFlagDate = 0x04000000;
inline constexpr uint32_t kFieldFlagCFormat = 0x00400000;
inline constexpr uint32_t kFieldFlagTypeOpen = 0x80000000;

// The largest record buffer a layout may ask for; larger records are
// refused when the layout is opened.
inline constexpr int64_t kLargestRecordBytes = 256 * 1024 * 1024;

// The settings that cut a raw file into records and fields, all but the
// variables: what an engine that reads a block of the same file copies.
struct rawfile_record_settings {
  uint8_t binary_file = 0;
  // Pads short fixed records and the gaps of written lines: a blank in text
  // files, NUL in binary files.
  uint8_t fill_byte = ' ';
  int32_t record_type = kRecordCrlf;
  int32_t record_length = 32767;
  int32_t record_length_in_use = 32767;
  int16_t record_lines = 1;
  // Lines (line records) or bytes skipped at the start of the file.
  int32_t skip_count = 0;
  uint8_t skip_auto = 0;
  int32_t scan_rows = 250;
  int32_t field_type = kFieldDelimited;
  std::string comment_text;
  uint8_t drop_empty_lines = 1;
  int32_t line_flags = 0;
  int32_t tab_width = 8;
  std::string blank_chars = " \t";
  std::string quote_chars;
  int32_t has_quotes = 0;
  uint8_t pad_fields = 0;
  std::string delimiter_chars = " ";
  uint8_t merge_delimiters = 0;
  int32_t little_endian = 1;
  int32_t float_format = kFloatIeee;
  // Field type code of text fields: 1 padded, 2 NUL-terminated.
  int32_t string_mode = 2;
  int32_t header_lines = 0;
  uint8_t header_auto = 0;
  // Which heading line names the columns: 0 all, 1 first, 2 last, 3 none,
  // 4 discard, 5 raw.
  int32_t name_position = 0;
  std::string na_text;
  uint8_t na_auto = 0;
  std::vector<std::string> date_formats;
  int32_t first_row = 0;
  int32_t last_row = 2147483647;
  int32_t eol_action = kEolEmpty;
  int32_t eol_lenient = 0;
  int32_t bad_field_action = kBadFieldError;
  std::vector<uint32_t> field_flags;
  // The record program, shared with the compiler that made it.
  std::shared_ptr<const std::vector<uint8_t>> program_code;
  std::shared_ptr<const std::vector<int32_t>> program_entries;
  int32_t raw_flags = 0;
  // Text fields hold UTF-8, which they are read into the code page from
  // (a field that is not UTF-8 is kept as it stands).
  uint8_t text_utf8 = 0;
};

// The settings that cut a raw file into records and fields.
struct rawfile_layout : rawfile_record_settings {
  DsVariableList variables;
};

}  // namespace tamrix::dataset
