#pragma once
// The XML parts of an unpacked xlsx package: a part opened for reading with
// its declaration checked, one relationship of a relationships part, and
// the worksheet part that finds rows and reads cells in document order.
// Every number a part gives (row and column numbers, shared-string and
// style indexes, the dimension) is checked before it is used; a bad one is
// error 1500 naming the part.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xml/xml_file.h"
#include "runtime/text/cell_range.h"

namespace tamrix::dataset {

class XLXMLFile;

// The UTF-16 form of UTF-8 text; a broken sequence gives U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// A part of the package. The path is the file's; a part whose name ends in
// ".xml" or ".rels" must declare version 1.0.
class XLXMLPart : public platform::xml::XMLFile {
 public:
  // Raises 104 when the file cannot be read, 1500 without the declaration.
  explicit XLXMLPart(const std::string& path);
  // Raises 1605 when the parser refused the part's bytes; a search that
  // ended for any other reason is no error.
  void checkParsed() const;
  // The root element's default namespace must be one of the two (the second
  // may be empty); else 1501 naming the part.
  void requireNamespace(std::string_view expected, std::string_view alternative = {});
  // The value of the current element's attribute of that local name; false
  // when it has none.
  bool attribute(std::string_view name, std::string& value, size_t capacity = 256);
  // The text inside the current element up to its end, nested elements'
  // texts included, at most `capacity` bytes; none for an empty element.
  std::string elementText(size_t capacity);
  // The text of a cell's string element (a shared string or an inline
  // one): its blanks at either end are trimmed unless one of its text
  // elements keeps them with xml:space="preserve".
  std::string cellStringText(size_t capacity);
  // Raises 1500 naming the part.
  [[noreturn]] void raiseDamaged() const;
  // The part as messages name it.
  virtual std::string shownPath() const { return path(); }

 private:
  // The text up to the current element's end; `preserved`, when given, is
  // set when a text element inside keeps its blanks.
  std::string collectText(size_t capacity, bool* preserved);
};

class XLXMLRelationship : public XLXMLPart {
 public:
  XLXMLRelationship(const std::string& targetPath, std::string id, std::string type)
      : XLXMLPart(targetPath), id(std::move(id)), type(std::move(type)) {}
  std::string id;
  std::string type;
};

class XLXMLSheet : public XLXMLRelationship {
 public:
  // Opens the worksheet part: its namespace (1501), its dimension (1500 when
  // missing or not a range) and whether it holds sheet data.
  XLXMLSheet(XLXMLFile& owner, const std::string& targetPath, std::string id, std::string type);

  bool rewind() override;
  // The workbook and the part inside it: the unpacked file is gone by the
  // time a message is read.
  std::string shownPath() const override;
  // Stands on the row element of `row`; false when the part has no such row
  // before a later one or its end. A row behind the reader needs mayRewind.
  [[nodiscard]] bool findRow(int32_t row, bool mayRewind);
  // The next cell of `row` within the columns; false when the row has none
  // more. The value points into this reader until the next call.
  [[nodiscard]] bool readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column, int32_t row,
                              int32_t firstColumn, int32_t lastColumn);

  XLXMLFile& owner;
  std::string sheetName;
  int32_t sheetIndex = -1;
  CellRange dimension;
  int32_t rowIndex = -1;
  int32_t cellColumn = 0;
  bool unpositioned = true;
  bool noSheetData = false;

 private:
  // Widens the dimension to the last row and column of the cells held.
  void widenToCells();
  // The value of the current cell element by its kind.
  void readValue(int32_t kind, const std::string& text, bool inlineText, bool showsDay);

  // Freshly rewound: no row element read yet.
  bool atStart_ = true;
  // The row stood on is written as an empty element.
  bool emptyRow_ = false;
  std::u16string text_;
  const std::u16string* textValue_ = &text_;
  double number_ = 0;
  int32_t integer_ = 0;
};

}  // namespace tamrix::dataset
