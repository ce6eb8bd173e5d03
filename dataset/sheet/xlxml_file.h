#pragma once
// The xlsx and xlsm workbooks, read only. The package is unpacked into a
// folder of its own under the temporary folder, its parts are read there
// (content types, relationships, workbook, shared strings, styles, every
// worksheet), and the folder is deleted when the file closes, also when
// opening fails half-way.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/format_table.h"
#include "dataset/sheet/spreadsheet_file.h"

namespace tamrix::dataset {

class XLXMLPart;
class XLXMLRelationship;
class XLXMLSheet;

// Whether a number format code shows a date or a time: its first character
// after leading escaped characters and one bracketed part is D, H, M, S or
// Y in either case ("[h]:mm:ss" is a duration, no date).
[[nodiscard]] bool isDateFormatCode(std::string_view code);
// Whether a date or time format code shows the day: it holds a d or a y
// outside quoted texts and brackets ("h:mm" shows a time of no day).
[[nodiscard]] bool formatCodeShowsDay(std::string_view code);

class XLXMLFile final : public SpreadsheetFile {
 public:
  // Opens and reads the whole package. Writing raises 1605 before anything
  // is touched.
  XLXMLFile(const counted_string& name, int32_t openMode, bool create);
  ~XLXMLFile() override;

  [[nodiscard]] int32_t getFormatId() const override { return formatid::kExcelXml; }
  [[nodiscard]] bool isSheetEmpty(int32_t sheet) override;
  [[nodiscard]] bool selectSheet(int32_t sheet) override;
  [[nodiscard]] bool readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column,
                              int32_t row) override;
  [[nodiscard]] bool nextRow() override { return false; }
  [[nodiscard]] bool writeCell(int32_t, const void*, int32_t, int32_t) override { return false; }
  [[nodiscard]] bool seekRow(int32_t row) override;

  // The i-th shared string; null outside the list.
  [[nodiscard]] const std::u16string* sharedString(int64_t i) const;
  [[nodiscard]] size_t sharedStringCount() const { return sharedStrings_.size(); }
  // Whether cell style s has a date or time number format; false for a
  // style that does not exist.
  [[nodiscard]] bool isDateStyle(int64_t s) const;
  // Whether cell style s has a date format that shows the day, so that a
  // serial below 1 is the first day of the system rather than a time alone.
  [[nodiscard]] bool showsDayStyle(int64_t s) const;
  [[nodiscard]] size_t styleCount() const { return cellXfFormats_.size(); }
  [[nodiscard]] bool uses1904() const { return uses1904_; }
  [[nodiscard]] const std::string& packageFolder() const { return packageFolder_; }
  // The text with each path inside the unpacked package written as the
  // workbook's name and the part: "book.xlsx, part xl/styles.xml".
  [[nodiscard]] std::string shownPartPath(std::string text) const;
  [[nodiscard]] int32_t findSheetIndexByName(const std::string& name) const;
  // The worksheet reader that reading starts on before any selectSheet.
  [[nodiscard]] const XLXMLSheet* currentSheetReader() const { return currentSheetReader_; }

 private:
  using RelationshipMap = std::vector<std::unique_ptr<XLXMLRelationship>>;

  void openPackage();
  void readContentTypes();
  void readRelationships(XLXMLPart& part, RelationshipMap& map, const std::string& baseFolder);
  void addRelationship(RelationshipMap& map, const std::string& id, const std::string& type,
                       const std::string& partName);
  void readWorkbook();
  void readSheetList(XLXMLPart& workbook);
  void addWorkbookSheet(const std::string& name, const std::string& id);
  void readDefinedNames(XLXMLPart& workbook);
  void readSharedStrings();
  void readStyles();
  void releasePackage();
  // The package-relative name of a target written in a part of `baseFolder`:
  // absolute targets count from the package root; a name that climbs out of
  // the package raises 1500 naming `source`.
  [[nodiscard]] std::string resolvePartName(const std::string& baseFolder, std::string_view target,
                                            const std::string& source) const;
  [[nodiscard]] XLXMLRelationship* findRelationship(const RelationshipMap& map, std::string_view id) const;
  [[nodiscard]] XLXMLRelationship* findRelationshipByType(const RelationshipMap& map,
                                                          std::string_view type) const;
  [[nodiscard]] XLXMLSheet* listedSheet(int32_t sheet) const;

  std::vector<std::u16string> sharedStrings_;
  RelationshipMap packageRelationships_;
  RelationshipMap workbookRelationships_;
  std::vector<std::string> sheetIds_;
  std::map<int32_t, bool> customFormatIsDate_;
  std::map<int32_t, bool> customFormatShowsDay_;
  std::vector<int32_t> styleXfFormats_;
  std::vector<int32_t> cellXfFormats_;
  bool uses1904_ = false;
  XLXMLSheet* currentSheetReader_ = nullptr;
  std::string packageFolder_;
  std::string contentTypesPath_;
  std::string packageRelsPath_;
  std::string mainDocumentPart_;
  std::string mainFolder_;
  std::string mainRelsPart_;
  std::vector<std::unique_ptr<XLXMLPart>> parts_;
};

}  // namespace tamrix::dataset
