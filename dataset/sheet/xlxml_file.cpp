/*
 * Opens an xlsx or xlsm package by unpacking it into a private folder, then serves its worksheets
 * through the SpreadsheetFile interface. The constructor does all the opening work: content types
 * locate the workbook part, relationships turn ids into part paths and worksheet readers, and the
 * workbook then supplies sheet order, active tab and defined names. Shared strings and cell
 * formats go into tables that are looked up by position afterwards. The worksheet readers are
 * owned by workbookRelationships_, and currentSheetReader_ only points at one of them. selectSheet
 * changes that pointer and the window, which readCell and seekRow then work with.
 */
#include "dataset/sheet/xlxml_file.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "dataset/core/text_utilities.h"
#include "dataset/sheet/xlxml_parts.h"
#include "dataset/sheet/zip_extraction.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

// A shared-strings part may announce any count; only this much is reserved
// ahead of the strings actually read.
constexpr uint64_t kMostReserved = 65536;

const std::string_view kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
const std::string_view kRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string_view kMainDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const std::string_view kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const std::string_view kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
const std::string_view kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const std::string_view kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string_view kDraftSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/5/main";
// readContentTypes takes a part of either this type or the macro one as the workbook, so both
// kinds of file follow the same path from there on.
const std::string_view kWorkbookContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const std::string_view kMacroWorkbookContentType = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
const std::string_view kRelationshipsContentType = "application/vnd.openxmlformats-package.relationships+xml";

// Succeeds only when the whole text is one decimal number that fits: "12" gives 12, while "", "
// 12", "+12" and "12x" fail. On "12x" out has already become 12, so a caller that carries on after
// a failure must set its own value again.
bool readNumber(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

std::unique_ptr<SpreadsheetFile> openXmlWorkbook(const counted_string& name, int32_t openMode, bool create) {
  return std::make_unique<XLXMLFile>(name, openMode, create);
}

// The reader is part of the library: it is there from the moment it loads.
const bool installed = [] {
  // Runs during static initialisation; the value of the constant carries no information and only
  // gives this call a place to happen.
  SpreadsheetFile::installXmlWorkbookOpener(&openXmlWorkbook);
  return true;
}();

}  // namespace

// Traced on "[$-409]d/m/yyyy": the bracket closes at 6, so position 7 is tested and its d gives
// true. On "[h]:mm:ss" the bracket closes at 2 and the colon at 3 gives false.
bool isDateFormatCode(std::string_view code) {
  size_t i = 0;
  while (i + 1 < code.size() && code[i] == '\\') i += 2;
  // Without the closing bracket there is no first character to judge, so the code counts as no
  // date.
  if (i < code.size() && code[i] == '[') {
    const size_t close = code.find(']', i);
    if (close == std::string_view::npos) return false;
    i = close + 1;
  }
  // Reached by codes that hold nothing after the skipped parts, such as "[Red]", and by the empty
  // code.
  if (i >= code.size()) return false;
  const char c = textchars::asciiUpper(code[i]);
  return c == 'D' || c == 'H' || c == 'M' || c == 'S' || c == 'Y';
}

// Looks at the whole code, not just its start. In "h:mm" neither letter turns up, so the result is
// false; "m/d" gives true at the d. An m is not looked for, since it can mean minutes as well as
// months.
bool formatCodeShowsDay(std::string_view code) {
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '\\') {
      // Steps over the escaped character, so that a literal d written as \d is not taken for a
      // day.
      ++i;
    } else if (c == '"' || c == '[') {
      const size_t close = code.find(c == '"' ? '"' : ']', i + 1);
      // An unclosed quote or bracket swallows the rest of the code, so no day can follow it.
      if (close == std::string_view::npos) return false;
      // The loop's own increment then moves past the closing mark; stopping before it would make a
      // closing quote look like an opening one.
      i = close;
    } else if (c == 'd' || c == 'D' || c == 'y' || c == 'Y') {
      return true;
    }
  }
  return false;
}

XLXMLFile::XLXMLFile(const counted_string& name, int32_t /*openMode*/, bool create) {
  (void)installed;
  attachStream(nullptr, create, name);
  // The limits of an xlsx sheet: columns A to XFD, 1048576 rows and 32767 characters in a cell.
  // maxTextLength also bounds the strings kept by readSharedStrings.
  maxColumns = 16384;
  maxRows = 1048576;
  maxTextLength = 32767;
  // -1 stands for "no active tab known yet"; readWorkbook may replace it, and otherwise
  // addWorkbookSheet turns it into 0 at the first worksheet.
  activeSheet = -1;
  if (create)
    throw db_exception::with_whole_texts(
        kErrorLibrary, {"Tamrix", "Writing Excel (*.xlsx) files is currently not supported"});
  const std::string file(name.view());
  try {
    // Refuses what is no archive before a folder is made for it.
    (void)openZip(file);
    char temp[256] = {};
    std::string folder = queryTempDirectory(temp, sizeof temp) && temp[0] != '\0' ? temp : "/tmp";
    if (folder.back() != '/') folder += '/';
    folder += "txxlsx";
    if (!makeUniqueFolder(folder)) throw db_exception::with_whole_text(kErrorFileIoFailed, file);
    // Set only once the folder exists, because releasePackage deletes whatever this names; a
    // failure before this point deletes nothing. Part names are appended to it directly, hence the
    // closing slash.
    packageFolder_ = folder + "/";
    contentTypesPath_ = packageFolder_ + "[Content_Types].xml";
    packageRelsPath_ = packageFolder_ + "_rels/.rels";
    (void)report_status_text("Uncompressing file...");
    if (!extractZipToFolder(file, packageFolder_))
      throw db_exception::with_whole_text(kErrorFileIoFailed, file);
    (void)report_status_text("");
    openPackage();
  } catch (db_exception& e) {
    // A part is named as the workbook holds it, not by the folder it was
    // unpacked into, which is gone once the message is read.
    e.arguments = counted_string(std::string_view(shownPartPath(std::string(e.arguments.view()))));
    // Must come after the message is rewritten: it clears packageFolder_, and shownPartPath
    // returns the text unchanged when that is empty.
    releasePackage();
    throw;
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the folder has to be
    // removed here.
    releasePackage();
    throw;
  }
}

XLXMLFile::~XLXMLFile() { releasePackage(); }

std::string XLXMLFile::shownPartPath(std::string text) const {
  // An empty search text matches at every position, so the loop below would go on inserting
  // without end.
  if (packageFolder_.empty()) return text;
  const std::string shown = std::string(fileName.view()) + ", part ";
  // The search resumes behind the inserted text, so a workbook name that itself holds the folder's
  // path is not replaced again.
  for (size_t at = text.find(packageFolder_); at != std::string::npos; at = text.find(packageFolder_, at + shown.size()))
    text.replace(at, packageFolder_.size(), shown);
  return text;
}

// Drops everything that refers to the unpacked files before deleting them. The reader pointer goes
// first because its target is destroyed with workbookRelationships_. A second call finds
// packageFolder_ empty and deletes nothing.
void XLXMLFile::releasePackage() {
  currentSheetReader_ = nullptr;
  packageRelationships_.clear();
  workbookRelationships_.clear();
  parts_.clear();
  sharedStrings_.clear();
  if (!packageFolder_.empty()) (void)deleteFolderTree(packageFolder_);
  packageFolder_.clear();
}

// The order is fixed: readContentTypes sets the main part's name, folder and relationships path,
// and readWorkbook needs these as well as the package relationships. Targets of the package
// relationships count from the root, hence the empty base folder.
void XLXMLFile::openPackage() {
  readContentTypes();
  auto rels = std::make_unique<XLXMLPart>(packageRelsPath_);
  readRelationships(*rels, packageRelationships_, "");
  parts_.push_back(std::move(rels));
  readWorkbook();
}

// Splits the joined path at slashes and rebuilds it segment by segment. From base "xl/", the
// target "../docs/a.xml" gives xl, drops it at "..", and ends as "docs/a.xml"; "/xl/workbook.xml"
// ignores the base and ends as "xl/workbook.xml". Empty and "." segments vanish, so the result has
// no leading, doubled or trailing slash.
std::string XLXMLFile::resolvePartName(const std::string& baseFolder, std::string_view target,
                                       const std::string& source) const {
  std::vector<std::string> segments;
  std::string whole = target.starts_with('/') ? std::string(target) : baseFolder + std::string(target);
  size_t at = 0;
  while (at <= whole.size()) {
    size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    const std::string segment = whole.substr(at, end - at);
    if (segment == "..") {
      // Nothing is left to climb out of. The result is appended to packageFolder_, so going on
      // would name a file outside the package.
      if (segments.empty()) throw db_exception::with_whole_text(kErrorFileFormat, source);
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    at = end + 1;
  }
  // A target such as "/" or "." at the root names no part at all.
  if (segments.empty()) throw db_exception::with_whole_text(kErrorFileFormat, source);
  std::string out;
  for (const auto& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

// Walks the start elements and insists on three finds: the default type for rels, the default type
// for xml, and an override that marks the workbook. If several overrides match, the last one is
// kept.
void XLXMLFile::readContentTypes() {
  auto part = std::make_unique<XLXMLPart>(contentTypesPath_);
  part->requireNamespace(kContentTypesNamespace);
  bool relsDefault = false, xmlDefault = false, mainFound = false;
  std::string prefix, local, value, contentType;
  while (part->readUntil(platform::xml::XmlNodeType::startElement)) {
    const std::string element = part->localName();
    if (element == "Default") {
      std::string extension;
      if (!part->firstAttribute(prefix, local, extension) || local != "Extension") continue;
      if (!part->attribute("ContentType", contentType)) continue;
      if (extension == "rels" && contentType == kRelationshipsContentType) relsDefault = true;
      if (extension == "xml" && contentType == "application/xml") xmlDefault = true;
    } else if (element == "Override") {
      std::string partName;
      if (!part->firstAttribute(prefix, local, partName) || local != "PartName") continue;
      if (!part->attribute("ContentType", contentType)) continue;
      if (contentType != kWorkbookContentType && contentType != kMacroWorkbookContentType) continue;
      mainDocumentPart_ = resolvePartName("", partName, contentTypesPath_);
      // For "xl/workbook.xml" the folder is "xl/" and the relationships part
      // "xl/_rels/workbook.xml.rels". For a part at the root slash is npos, and npos + 1 wraps to
      // 0, so substr still yields the whole name.
      const size_t slash = mainDocumentPart_.rfind('/');
      mainFolder_ = slash == std::string::npos ? "" : mainDocumentPart_.substr(0, slash + 1);
      mainRelsPart_ = mainFolder_ + "_rels/" + mainDocumentPart_.substr(slash + 1) + ".rels";
      mainFound = true;
    }
  }
  // Comes before the test for missing entries, so an error it raises takes precedence over the
  // general one.
  part->checkParsed();
  if (!relsDefault || !xmlDefault || !mainFound)
    throw db_exception::with_whole_text(kErrorFileFormat, contentTypesPath_);
  parts_.push_back(std::move(part));
}

// baseFolder is the folder of the part that owns the relationships, not that of the .rels file.
// With "xl/", the target "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
void XLXMLFile::readRelationships(XLXMLPart& part, RelationshipMap& map, const std::string& baseFolder) {
  part.requireNamespace(kRelationshipsNamespace);
  std::string prefix, local, value;
  while (part.findElement("Relationship")) {
    // Declared inside the loop so that an attribute missing from one element does not keep the
    // value of the element before.
    std::string id, type, target;
    bool external = false;
    for (bool more = part.firstAttribute(prefix, local, value, 2048); more;
         more = part.nextAttribute(prefix, local, value, 2048)) {
      if (local == "Id") id = value;
      else if (local == "Type") type = value;
      else if (local == "Target") target = value;
      else if (local == "TargetMode") external = value == "External";
    }
    // Outside resources (links to files and addresses) are never opened.
    if (external) continue;
    addRelationship(map, id, type, resolvePartName(baseFolder, target, part.path()));
  }
  part.checkParsed();
}

void XLXMLFile::addRelationship(RelationshipMap& map, const std::string& id, const std::string& type,
                                const std::string& partName) {
  // The first relationship with an id wins and later duplicates are dropped, so an id names at
  // most one entry in a map.
  if (findRelationship(map, id) != nullptr) return;
  const std::string path = packageFolder_ + partName;
  // The type text decides the class: an entry of kWorksheetType is always an XLXMLSheet. The
  // static_casts in addWorkbookSheet and listedSheet depend on this.
  if (type == kWorksheetType) map.push_back(std::make_unique<XLXMLSheet>(*this, path, id, type));
  else map.push_back(std::make_unique<XLXMLRelationship>(path, id, type));
}

XLXMLRelationship* XLXMLFile::findRelationship(const RelationshipMap& map, std::string_view id) const {
  for (const auto& r : map)
    if (r->id == id) return r.get();
  return nullptr;
}

// With several entries of one type, the first in file order is returned; null when there is none.
XLXMLRelationship* XLXMLFile::findRelationshipByType(const RelationshipMap& map, std::string_view type) const {
  for (const auto& r : map)
    if (r->type == type) return r.get();
  return nullptr;
}

// Follows the order of elements in the workbook part: workbookPr, bookViews, sheets, definedNames.
// The reader moves forward through the part, so a lookup moved out of this order could miss its
// element.
void XLXMLFile::readWorkbook() {
  // The relationship only has to exist; the path opened below is the one found in the content
  // types.
  if (findRelationshipByType(packageRelationships_, kMainDocumentType) == nullptr)
    throw db_exception::with_whole_text(kErrorFileFormat, packageRelsPath_);
  auto workbook = std::make_unique<XLXMLPart>(packageFolder_ + mainDocumentPart_);
  workbook->requireNamespace(kSpreadsheetNamespace, kDraftSpreadsheetNamespace);
  if (!workbook->findElement("workbookPr", "workbook")) {
    workbook->checkParsed();
    throw db_exception::with_whole_text(kErrorFileFormat, packageRelsPath_);
  }
  std::string value;
  // Without the attribute the flag stays false. Both spellings of an XML boolean are accepted.
  if (workbook->attribute("date1904", value)) uses1904_ = value == "1" || value == "true";
  if (!workbook->findElement("bookViews", "workbook")) {
    workbook->checkParsed();
    throw db_exception::with_whole_text(kErrorFileFormat, packageRelsPath_);
  }
  if (workbook->findElement("workbookView", "bookViews") && workbook->attribute("activeTab", value)) {
    int64_t tab = 0;
    // The range check makes the cast below lossless. Whether that many sheets exist is settled
    // later, in readSheetList.
    if (!readNumber(value, tab) || tab < 0 || tab > 65535) workbook->raiseDamaged();
    activeSheet = static_cast<int32_t>(tab);
  }
  // Has to be read before the sheet list, whose ids are looked up in this map. Worksheet readers
  // are created here, before shared strings and styles are loaded, so their constructors cannot
  // count on those tables.
  auto rels = std::make_unique<XLXMLPart>(packageFolder_ + mainRelsPart_);
  readRelationships(*rels, workbookRelationships_, mainFolder_);
  parts_.push_back(std::move(rels));
  readSheetList(*workbook);
  // Needs the finished sheet list, because each range is tied to a sheet by name.
  readDefinedNames(*workbook);
  parts_.push_back(std::move(workbook));
  readSharedStrings();
  readStyles();
}

void XLXMLFile::readSheetList(XLXMLPart& workbook) {
  sheetCount = 0;
  std::string prefix, local, value;
  if (workbook.findElement("sheets", "workbook")) {
    while (workbook.findElement("sheet", "sheets")) {
      std::string name, id;
      for (bool more = workbook.firstAttribute(prefix, local, value); more;
           more = workbook.nextAttribute(prefix, local, value)) {
        // The local name leaves out the prefix, so r:id is matched as "id", while sheetId is a
        // different name and is passed over.
        if (local == "name") name = value;
        else if (local == "id") id = value;
      }
      addWorkbookSheet(name, id);
    }
  }
  workbook.checkParsed();
  // A workbook in which no entry led to a worksheet is refused, so sheet 0 exists from here on.
  if (sheetCount == 0) throw db_exception::with_whole_text(kErrorFileFormat, fileName.view());
  // An active tab past the worksheets (a chart sheet, or a damaged number)
  // falls back to the first.
  if (activeSheet < 0 || activeSheet >= sheetCount) {
    // With activeTab 5 and three worksheets, no sheet matched in addWorkbookSheet and
    // currentSheetReader_ is still null, so both are set here.
    activeSheet = 0;
    currentSheetReader_ = listedSheet(0);
  }
}

// Entries without an id, with an unknown id, or of another kind such as chart sheets are passed
// over without an error and take up no index.
void XLXMLFile::addWorkbookSheet(const std::string& utf8Name, const std::string& id) {
  if (id.empty()) return;
  // The library's texts are in the code page; the parts' are UTF-8.
  const std::string name = platform::programTextOfUtf8(utf8Name);
  XLXMLRelationship* relationship = findRelationship(workbookRelationships_, id);
  if (relationship == nullptr || relationship->type != kWorksheetType) return;
  auto* sheet = static_cast<XLXMLSheet*>(relationship);
  // Taken before addSheet, while the count still equals the index the new sheet will have.
  sheet->sheetIndex = sheetCount;
  sheet->sheetName = name;
  // Grows in step with the list kept by addSheet, so that index i means the same sheet in both;
  // listedSheet relies on it.
  sheetIds_.push_back(id);
  addSheet(counted_string(std::string_view(name)), 0, false);
  if (activeSheet == -1) activeSheet = 0;
  if (activeSheet == sheet->sheetIndex) currentSheetReader_ = sheet;
}

void XLXMLFile::readDefinedNames(XLXMLPart& workbook) {
  // Defined names are optional; their absence is no error as long as the part itself was read
  // properly.
  if (!workbook.findElement("definedNames", "workbook")) return workbook.checkParsed();
  std::string name;
  while (workbook.findElement("definedName", "definedNames")) {
    // name is reused from one element to the next, so a missing attribute must not leave the
    // previous name in it.
    if (!workbook.attribute("name", name)) name.clear();
    name = platform::programTextOfUtf8(name);
    // Converted to the code page before parsing, because the sheet name in the range is compared
    // with sheetNames, which are held in that form.
    const std::string text = platform::programTextOfUtf8(workbook.elementText(1024)).substr(0, 255);
    CellRange range;
    // A name may stand for a formula or a constant instead of a range; those are skipped. A proper
    // range on an unknown sheet, however, makes the file count as damaged.
    if (!range.parse(text.c_str()) || !range.isValid()) continue;
    const int32_t sheet = findSheetIndexByName(range.sheet);
    if (sheet < 0) throw db_exception::with_whole_text(kErrorFileFormat, fileName.view());
    addName(name.c_str(), static_cast<int32_t>(name.size()), sheet, range.firstRow, range.lastRow,
            range.firstColumn, range.lastColumn);
  }
  workbook.checkParsed();
}

// A workbook without this part is accepted; the list then stays empty and sharedString returns
// null for every index.
void XLXMLFile::readSharedStrings() {
  const XLXMLRelationship* relationship = findRelationshipByType(workbookRelationships_, kSharedStringsType);
  if (relationship == nullptr) return;
  auto part = std::make_unique<XLXMLPart>(relationship->path());
  part->requireNamespace(kSpreadsheetNamespace, kDraftSpreadsheetNamespace);
  std::string value;
  int64_t announced = 0;
  // The announced count is only a hint for reserving: 500 reserves 500 places, 2000000 reserves
  // 65536, and a missing or unreadable one reserves nothing.
  if (part->attribute("uniqueCount", value) && readNumber(value, announced) && announced > 0)
    sharedStrings_.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(announced), kMostReserved)));
  while (part->findElement("si", "sst")) {
    // Reads with a generous limit of 32767 * 4 = 131068 and makes the exact cut after conversion,
    // because maxTextLength is applied to UTF-16 units.
    std::u16string text = utf8ToUtf16(part->cellStringText(static_cast<size_t>(maxTextLength) * 4));
    if (text.size() > static_cast<size_t>(maxTextLength)) text.resize(static_cast<size_t>(maxTextLength));
    // Empty strings are stored too: cells refer to a string by its position, and leaving one out
    // would shift all that follow.
    sharedStrings_.push_back(std::move(text));
  }
  part->checkParsed();
  parts_.push_back(std::move(part));
}

// Fills the tables behind isDateStyle and showsDayStyle. The part may be absent, which leaves no
// styles, but once present it must hold both cellStyleXfs and cellXfs.
void XLXMLFile::readStyles() {
  const XLXMLRelationship* relationship = findRelationshipByType(workbookRelationships_, kStylesType);
  if (relationship == nullptr) return;
  auto part = std::make_unique<XLXMLPart>(relationship->path());
  part->requireNamespace(kSpreadsheetNamespace, kDraftSpreadsheetNamespace);
  std::string id, code;
  const auto damaged = [&] { return db_exception::with_whole_text(kErrorFileFormat, fileName.view()); };
  if (part->findElement("numFmts")) {
    while (part->findElement("numFmt", "numFmts")) {
      int64_t number = 0;
      if (!part->attribute("numFmtId", id) || !readNumber(id, number)) continue;
      if (!part->attribute("formatCode", code, 1024)) code.clear();
      customFormatIsDate_[static_cast<int32_t>(number)] = isDateFormatCode(code);
      // "h:mm" is stored as a date format that shows no day, "d/m/yyyy h:mm" as one that does. The
      // first test keeps a stray d or y in a number format from counting.
      customFormatShowsDay_[static_cast<int32_t>(number)] = isDateFormatCode(code) && formatCodeShowsDay(code);
    }
  } else {
    part->checkParsed();
    // The search for the missing numFmts has moved past the elements needed next, so reading
    // starts again from the top.
    part->rewind();
  }
  if (!part->findElement("cellStyleXfs")) {
    part->checkParsed();
    throw damaged();
  }
  while (part->findElement("xf", "cellStyleXfs")) {
    int64_t number = -1;
    // Set back to -1 because a failed readNumber can leave leading digits behind. The entry is
    // added even so, since xfId below is checked against the number of entries.
    if (!part->attribute("numFmtId", id) || !readNumber(id, number)) number = -1;
    styleXfFormats_.push_back(static_cast<int32_t>(number));
  }
  if (!part->findElement("cellXfs")) {
    part->checkParsed();
    throw damaged();
  }
  while (part->findElement("xf", "cellXfs")) {
    int64_t number = 0, parent = 0;
    if (!part->attribute("numFmtId", id) || !readNumber(id, number)) throw damaged();
    // xfId is a position in cellStyleXfs: with one entry there, only 0 is valid.
    if (!part->attribute("xfId", id) || !readNumber(id, parent) || parent < 0 ||
        parent >= static_cast<int64_t>(styleXfFormats_.size()))
      throw damaged();
    // A cell's own format id is the one shown, whatever "applyNumberFormat"
    // says: the common writers leave it out on dates.
    cellXfFormats_.push_back(static_cast<int32_t>(number));
  }
  part->checkParsed();
  parts_.push_back(std::move(part));
}

bool XLXMLFile::isDateStyle(int64_t s) const {
  if (s < 0 || s >= static_cast<int64_t>(cellXfFormats_.size())) return false;
  const int32_t format = cellXfFormats_[static_cast<size_t>(s)];
  // Ids up to 163 are reserved for built-in formats, and a workbook's own start at 164. One that
  // numFmts does not define counts as no date.
  if (format > 163) {
    const auto found = customFormatIsDate_.find(format);
    return found != customFormatIsDate_.end() && found->second;
  }
  // The built-in dates and times are 14 to 22 and 45 to 47; a style with format 14 gives true, one
  // with format 2 gives false.
  return (format >= 14 && format <= 22) || (format >= 45 && format <= 47);
}

bool XLXMLFile::showsDayStyle(int64_t s) const {
  // Also checks the range of s, which makes the index in the next line valid.
  if (!isDateStyle(s)) return false;
  const int32_t format = cellXfFormats_[static_cast<size_t>(s)];
  if (format > 163) {
    const auto found = customFormatShowsDay_.find(format);
    return found != customFormatShowsDay_.end() && found->second;
  }
  // The built-in times 18-21 and 45-47 show no day.
  return (format >= 14 && format <= 17) || format == 22;
}

// The pointer leads into sharedStrings_, which does not change between opening and closing, so it
// holds for as long as the file object lives.
const std::u16string* XLXMLFile::sharedString(int64_t i) const {
  if (i < 0 || i >= static_cast<int64_t>(sharedStrings_.size())) return nullptr;
  return &sharedStrings_[static_cast<size_t>(i)];
}

// Compares names exactly, case included, in the code page form; -1 when no sheet matches.
int32_t XLXMLFile::findSheetIndexByName(const std::string& name) const {
  for (int32_t i = 0; i < sheetCount; ++i)
    if (sheetNames[static_cast<size_t>(i)].view() == name) return i;
  return -1;
}

XLXMLSheet* XLXMLFile::listedSheet(int32_t sheet) const {
  // Covers -1 and indexes past the end, so callers may pass an unchecked number and need only test
  // for null.
  if (sheet < 0 || sheet >= sheetCount || static_cast<size_t>(sheet) >= sheetIds_.size()) return nullptr;
  XLXMLRelationship* relationship = findRelationship(workbookRelationships_, sheetIds_[static_cast<size_t>(sheet)]);
  if (relationship == nullptr || relationship->type != kWorksheetType) return nullptr;
  return static_cast<XLXMLSheet*>(relationship);
}

bool XLXMLFile::isSheetEmpty(int32_t sheet) {
  const XLXMLSheet* reader = listedSheet(sheet);
  // A sheet that does not exist counts as empty.
  return reader == nullptr || reader->noSheetData;
}

bool XLXMLFile::selectSheet(int32_t sheet) {
  XLXMLSheet* reader = listedSheet(sheet);
  if (reader == nullptr) {
    // With no current sheet recorded, the next successful call rewinds its reader even if that
    // reader was in use before.
    currentSheet = -1;
    return false;
  }
  // Choosing the sheet that is already current leaves its reader where it stands; only the window
  // and the row below are set anew.
  if (reader != currentSheetReader_ || currentSheet != sheet) {
    currentSheetReader_ = reader;
    (void)reader->rewind();
    currentSheet = sheet;
  }
  const CellRange& d = reader->dimension;
  usedFirstRow = d.firstRow;
  // The used ends lie one past the last row and column, while the window's last values are
  // inclusive: rows 0 to 9 give usedEndRow 10 and windowLastRow 9. Column numbers up to 16384 fit
  // int16_t.
  usedEndRow = d.lastRow + 1;
  usedFirstColumn = static_cast<int16_t>(d.firstColumn);
  usedEndColumn = static_cast<int16_t>(d.lastColumn + 1);
  windowFirstRow = d.firstRow;
  windowLastRow = d.lastRow;
  windowFirstColumn = static_cast<int16_t>(d.firstColumn);
  windowLastColumn = static_cast<int16_t>(d.lastColumn);
  currentRow = d.firstRow;
  return true;
}

bool XLXMLFile::readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column, int32_t row) {
  if (currentSheetReader_ == nullptr) {
    // Every output is set, so the caller does not go on with values from an earlier cell.
    kind = 0;
    value = nullptr;
    length = 0;
    column = 0;
    return false;
  }
  if (currentSheetReader_->readCell(kind, value, length, column, row, windowFirstColumn, windowLastColumn))
    return true;
  // Places the column just outside the window, 6 for a last column of 5, so a caller that compares
  // it with the window sees that the row is done.
  column = windowLastColumn + 1;
  return false;
}

// Works on the sheet last selected with success, or on the one chosen at opening if selectSheet
// has not been called.
bool XLXMLFile::seekRow(int32_t row) {
  if (currentSheetReader_ == nullptr) return false;
  return currentSheetReader_->findRow(row, true);
}

}  // namespace tamrix::dataset
