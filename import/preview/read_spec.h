#pragma once
// How the dataset library is to divide one table of a text, binary,
// spreadsheet or HTML source: records, fields, header lines, the missing
// value, the cells or lines to take. The import wizard fills it; the import
// hands its text to the library as the table name; the preview writes it
// before each load and reads the library's report of the opened table back.
//
// Two text forms: toText writes the grammar the library reads; parse reads
// a subset of keys, including some words of the library's own reports.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/cell_range.h"

namespace tamrix {

// Format ids of the dataset library that a ReadSpec describes.
inline constexpr int32_t kReadSpecText = 113;
inline constexpr int32_t kReadSpecBinary = 114;
inline constexpr int32_t kReadSpecExcel97 = 115;
inline constexpr int32_t kReadSpecHtml = 117;
inline constexpr int32_t kReadSpecLotus = 118;
inline constexpr int32_t kReadSpecExcel = 121;

// Bits of toText and parse (the preview's load flags share them).
inline constexpr int32_t kSpecUndivided = 1;
inline constexpr int32_t kSpecRawNames = 2;
inline constexpr int32_t kSpecRawFields = 4;

struct ReadSpec {
  explicit ReadSpec(int32_t formatId);

  int32_t formatId = -1;
  int32_t isDefault = 1;
  int32_t binaryFile = 0;
  int32_t recordType = 0;  // 0 crlf, 1 fixed, 2 streamed
  int32_t recordLines = 1;
  int32_t skipEmptyLines = 1;
  int32_t recordLength = 80;
  int32_t recordFields = 1;
  int32_t fieldType = 0;  // 0 delimited, 1 fixed, 2 formatted, 3 undivided
  // Groups: 0 delimited and undivided, 1 fixed, 2 formatted.
  int32_t skipSetGroup[3] = {};
  int32_t skipCountGroup[3] = {};
  int32_t colheadSetGroup[3] = {};
  int32_t colheadCountGroup[3] = {};
  int32_t commentSet = 0;
  std::string commentText;
  int32_t tabWidth = 8;
  int32_t quoteMode = 2;  // 0 single, 1 double, 2 both, 3 none
  std::string naText;
  // decimal=comma: "25,0385" is 25.0385 and the point groups thousands.
  int32_t decimalComma = 0;
  int32_t delimiterSet = 0;
  int32_t customDelimiter = 0;
  int32_t delimiter = 2;  // comma, tab, space, dblspace, white, dblwhite
  std::string customText;
  int32_t multipleAsOne = 0;
  int32_t fixedFormatSet = 0;
  std::vector<int32_t> fieldWidths;
  std::vector<uint8_t> newRecordMarks;
  int32_t typesSet = 0;
  std::vector<char> columnTypes;  // A alpha, F number, D date, X left out, W width only
  int32_t littleEndian = 1;
  int32_t stringType = 1;   // 0 nullterm, 1 nullpad, 2 spacepad
  int32_t floatFormat = 0;  // 0 ieee, 1 ibm, 2 msb
  int32_t formatKind = 3;   // 0 format, 1 fformat, 2 cformat, 3 rformat
  std::string formatText;
  int32_t rangeIsText = 1;
  std::string rangeText;
  CellRange cellRange;
  int32_t namePosition = 0;  // 0 all, 1 none, 2 first, 3 last, 4 discard
  int32_t namesSet = 0;
  std::vector<std::string> names;
  int32_t descriptionsSet = 0;
  std::vector<std::string> descriptions;
  int32_t eolType = 2;   // 0 error, 1 not written, 2 pad, 3 warn, 4 flow
  int32_t badField = 1;  // 0 error, 1 NA, 2 partial, 3 warn
  int32_t scanLines = 0;
  int32_t firstObs = 0;
  int32_t lastObs = 0;

  // Every field to its default, for the format id; isDefault set.
  void reset(int32_t formatId);
  // The text the dataset library reads (flags: kSpecUndivided,
  // kSpecRawNames, kSpecRawFields).
  [[nodiscard]] std::string toText(int32_t flags) const;
  // Reads key=value pairs; flag 1 ignores "format". Never fails; clears
  // isDefault.
  bool parse(std::string_view text, int32_t flags);

  // The skip and header fields of the group the field type uses.
  int32_t& skipCount() { return skipCountGroup[group()]; }
  int32_t& skipSet() { return skipSetGroup[group()]; }
  int32_t& colheadCount() { return colheadCountGroup[group()]; }
  int32_t& colheadSet() { return colheadSetGroup[group()]; }
  int32_t skipCount() const { return skipCountGroup[group()]; }
  int32_t skipSet() const { return skipSetGroup[group()]; }
  int32_t colheadCount() const { return colheadCountGroup[group()]; }
  int32_t colheadSet() const { return colheadSetGroup[group()]; }

  bool isTextOrBinary() const { return formatId == kReadSpecText || formatId == kReadSpecBinary; }
  bool isSpreadsheet() const {
    return formatId == kReadSpecExcel97 || formatId == kReadSpecLotus || formatId == kReadSpecExcel;
  }
  bool isHtml() const { return formatId == kReadSpecHtml; }

  // The type list of delimited and spreadsheet columns ("3A,F,2D").
  [[nodiscard]] std::string typeListText() const;
  // The width list of fixed columns ("3F10 / 2A8").
  [[nodiscard]] std::string widthListText() const;

 private:
  struct Blank {};
  explicit ReadSpec(Blank) {}
  int32_t group() const { return fieldType == 1 ? 1 : fieldType == 2 ? 2 : 0; }
  void parseTextPair(std::string_view key, std::string_view value, int32_t flags);
  void parseWidthList(std::string_view value);
};

// The tokenizer of parse: the next key and value from `position`, which
// moves past them. False when no pair starts there.
[[nodiscard]] bool readSpecNextPair(std::string_view text, size_t& position, std::string& key,
                                    std::string& value);

}  // namespace tamrix
