/*
 * Reads worksheet cells out of an XML part as a forward walk. The sheet constructor checks the
 * namespace, settles the dimension and leaves the reader at the sheet data. After that, findRow
 * moves to a row element and readCell steps through its cells, and both depend on the position
 * fields (rowIndex, unpositioned, atStart_, emptyRow_) matching where the parser stands. Rows are
 * meant to be asked for in rising order; going back takes a rewind. readValue turns a cell's text
 * into members of the reader, and the caller gets a pointer to these. Searches that find nothing
 * are followed by checkParsed, which tells a parser failure from a plain absence.
 */
#include "dataset/sheet/xlxml_parts.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "dataset/sheet/xlxml_file.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

using platform::xml::XmlNodeType;

constexpr int kEndElement = 15;
// The longest cell text of the format; longer texts are cut there.
constexpr size_t kMaxCellText = 32767;
// UTF-8 takes at most three bytes for a character of the basic plane.
constexpr size_t kMaxCellTextBytes = kMaxCellText * 4;

const std::string_view kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string_view kDraftSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/5/main";

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool isTextNode(int type) { return type == 3 || type == 4 || type == 13 || type == 14; }

// A whole text of decimal digits as an unsigned number.
bool readIndex(const std::string& text, uint64_t& out) {
  if (text.empty()) return false;
  // The parse must use up the whole text, so "12a" is refused instead of being read as 12; a sign
  // or a blank fails too, because from_chars takes neither for an unsigned number.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Whether a decimal number text's magnitude is 1 or more: its first nonzero
// digit stands before the point once the exponent is applied.
bool atLeastOne(std::string_view text) {
  // Counts the digits before the point from the first nonzero one. For "1.797693134862316e+308"
  // the scale is 1 and the exponent 308, so the sum 309 is above 0 and the answer is true; for
  // "4e-400" it is 1 - 400 = -399 and the answer is false.
  int64_t scale = 0;
  bool point = false;
  bool found = false;
  size_t i = text.starts_with('-') ? 1 : 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (!found && c != '0') {
        found = true;
        scale = 0;
      }
      if (found && !point) ++scale;
      if (!found && point) --scale;
    } else {
      break;
    }
  }
  if (!found) return false;
  // from_chars does not accept a leading plus, so the one in "e+308" is stepped over before the
  // exponent is read.
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    (void)std::from_chars(text.data() + i + 1 + (i + 1 < text.size() && text[i + 1] == '+' ? 1 : 0),
                          text.data() + text.size(), exponent);
  return scale + exponent > 0;
}

bool readDouble(std::string_view text, double& out) {
  text = trimmedView(text, BlankSet::kSpaceTabLine);
  // from_chars refuses a leading plus, so it is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (error == std::errc::result_out_of_range && end != text.data()) {
    // Beyond the range of a double by rounding (the largest double written
    // with fewer digits, "1.797693134862316e+308") is the largest double;
    // below it, zero.
    const bool negative = text.front() == '-';
    out = atLeastOne(text) ? std::numeric_limits<double>::max() : 0.0;
    if (negative) out = -out;
    return true;
  }
  // Only the start of the text has to be a number: characters after it are ignored. Text with no
  // number at its start gives false, and the callers then store 0.
  return error == std::errc() && end != text.data();
}

int32_t readInteger(std::string_view text) {
  text = trimmedView(text, BlankSet::kSpaceTabLine);
  int32_t out = 0;
  (void)std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // No byte yields more than one UTF-16 unit (four bytes make two units at most), so this
  // reservation is enough for the whole result.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    char32_t code = lead;
    // The smallest code point that needs this sequence length. A smaller result is an overlong
    // form and counts as broken.
    char32_t least = 0;
    if (lead >= 0xF0 && lead < 0xF5) extra = 3, code = lead & 0x07, least = 0x10000;
    else if (lead >= 0xE0 && lead < 0xF0) extra = 2, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xC2 && lead < 0xE0) extra = 1, code = lead & 0x1F, least = 0x80;
    bool sound = lead < 0x80 || extra > 0;
    // A sequence cut off by the end of the text is broken, and this test also keeps the loop below
    // from reading past the end.
    if (i + extra >= text.size()) sound = false;
    for (size_t k = 1; sound && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) sound = false;
      code = (code << 6) | (next & 0x3F);
    }
    if (sound && extra > 0 && (code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))) sound = false;
    if (!sound) {
      out.push_back(u'\uFFFD');
      // Moves on by one byte, not by the length the lead byte announced, so a sound character
      // after a broken lead is kept. A text ending in the bytes E2 82 gives two U+FFFD.
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      // Splits the code into a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper ten bits,
      // 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += extra + 1;
  }
  return out;
}

XLXMLPart::XLXMLPart(const std::string& path) {
  if (open(path) != OpenResult::opened) throw db_exception::with_whole_text(kErrorFileMissing, path);
  if (endsWith(path, ".xml") || endsWith(path, ".rels")) {
    std::string version;
    const bool declared = xmlVersion(version);
    // Comes before the verdict on the declaration, so a part the parser refused is reported with
    // the parser's own message and not as damaged.
    checkParsed();
    if (!declared || version != "1.0") raiseDamaged();
  }
}

void XLXMLPart::checkParsed() const {
  if (failed()) throw db_exception::with_whole_texts(kErrorLibrary, {"XML", error() + " in " + shownPath()});
}

void XLXMLPart::requireNamespace(std::string_view expected, std::string_view alternative) {
  std::string found;
  const bool has = defaultNamespace(found);
  checkParsed();
  if (!has || (found != expected && (alternative.empty() || found != alternative)))
    throw db_exception::with_whole_text(kErrorWrongVersion, shownPath());
}

// Compares local names only and ignores the prefix, which is how "space" finds xml:space. When
// nothing matches, value is emptied, so a caller's earlier content does not survive a false
// result.
bool XLXMLPart::attribute(std::string_view name, std::string& value, size_t capacity) {
  std::string prefix, local;
  for (bool more = firstAttribute(prefix, local, value, capacity); more;
       more = nextAttribute(prefix, local, value, capacity))
    if (local == name) return true;
  value.clear();
  return false;
}

std::string XLXMLPart::elementText(size_t capacity) { return collectText(capacity, nullptr); }

std::string XLXMLPart::cellStringText(size_t capacity) {
  bool preserved = false;
  std::string text = collectText(capacity, &preserved);
  // A single text element with space="preserve" keeps the blanks of the whole joined text, not
  // just its own.
  return preserved ? text : trimmedText(text, BlankSet::kCSpace);
}

std::string XLXMLPart::collectText(size_t capacity, bool* preserved) {
  std::string out;
  if (isEmptyElement()) return out;
  // The end is recognised by depth as well as by node type, since nested elements have end nodes
  // of their own.
  const int level = depth();
  while (read()) {
    const int type = nodeType();
    if (type == kEndElement && depth() == level) break;
    if (preserved != nullptr && type == static_cast<int>(XmlNodeType::startElement) && localName() == "t") {
      std::string space;
      if (attribute("space", space) && space == "preserve") *preserved = true;
    }
    if (type == static_cast<int>(XmlNodeType::startElement) && localName() == "rPh" && !isEmptyElement()) {
      // Phonetic readings are no part of the text.
      const int phonetic = depth();
      // Reads to the end of the phonetic element at its own depth, so the text elements inside it
      // add nothing to the result.
      while (read() && !(nodeType() == kEndElement && depth() == phonetic)) {
      }
      continue;
    }
    // Once capacity is reached the loop still reads on without storing, so the reader finishes at
    // the element's end and the caller can go on from there.
    if (isTextNode(type) && out.size() < capacity) {
      const std::string piece = value();
      out.append(piece, 0, std::min(piece.size(), capacity - out.size()));
    }
  }
  checkParsed();
  return out;
}

void XLXMLPart::raiseDamaged() const { throw db_exception::with_whole_text(kErrorFileFormat, shownPath()); }

std::string XLXMLSheet::shownPath() const { return owner.shownPartPath(path()); }

XLXMLSheet::XLXMLSheet(XLXMLFile& owner, const std::string& targetPath, std::string id, std::string type)
    : XLXMLRelationship(targetPath, std::move(id), std::move(type)), owner(owner) {
  // The base constructor has already opened the part, and owner is set by now, so errors raised
  // from here on name the part through the workbook.
  requireNamespace(kSpreadsheetNamespace, kDraftSpreadsheetNamespace);
  // The dimension is optional, and writers that stream their rows leave it
  // out: a sheet without one is taken as "A1" and widened as below.
  const bool hasDimension = findElement("dimension", "worksheet");
  checkParsed();
  std::string ref = "A1";
  // A dimension element must have a ref. Without the element, the failed search has moved the
  // reader past the sheet data, so it goes back to the start. The base rewind is enough, because
  // the position fields still hold their initial values.
  if (hasDimension ? !attribute("ref", ref) : !XMLFile::rewind()) raiseDamaged();
  if (!parseA1Range(ref.c_str(), dimension.firstRow, dimension.firstColumn, dimension.lastRow, dimension.lastColumn))
    raiseDamaged();
  dimension.updateText();
  noSheetData = !findElement("sheetData", "worksheet");
  checkParsed();
  // Some writers put "A1" there whatever the sheet holds: a one-cell
  // dimension is widened to the cells the sheet data has.
  if (!noSheetData && dimension.firstRow == dimension.lastRow && dimension.firstColumn == dimension.lastColumn) {
    // readCell gives nothing for rows beyond dimension.lastRow, so a dimension left at "A1" would
    // hide the rows below. The scan uses up the sheet data, hence the rewind and second search
    // after it.
    widenToCells();
    (void)XMLFile::rewind();
    noSheetData = !findElement("sheetData", "worksheet");
    checkParsed();
  }
}

void XLXMLSheet::widenToCells() {
  std::string reference;
  int32_t lastRow = dimension.lastRow, lastColumn = dimension.lastColumn;
  while (findElement("c", "sheetData")) {
    // A cell without a reference cannot be placed and does not count; readCell passes over such
    // cells too.
    if (!attribute("r", reference, 32)) continue;
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // A cell's reference must name one cell; a range such as "A1:B2" is damage. With "A1" as the
    // dimension and cells at B2 and C7, the result is A1:C7.
    if (!parseA1Range(reference.c_str(), r1, c1, r2, c2) || r1 != r2 || c1 != c2) raiseDamaged();
    lastRow = std::max(lastRow, r1);
    lastColumn = std::max(lastColumn, c1);
  }
  checkParsed();
  dimension.lastRow = lastRow;
  dimension.lastColumn = lastColumn;
  dimension.updateText();
}

bool XLXMLSheet::rewind() {
  const bool opened = XMLFile::rewind();
  rowIndex = -1;
  cellColumn = 0;
  unpositioned = true;
  // Needed beside rowIndex = -1: findRow compares rows as unsigned numbers, where -1 would look
  // like a row beyond any other.
  atStart_ = true;
  emptyRow_ = false;
  return opened;
}

bool XLXMLSheet::findRow(int32_t row, bool mayRewind) {
  if (!unpositioned && rowIndex == row) return true;
  // The reader is at or past the wanted row. This also covers a row whose cells have all been
  // read: rowIndex still names it while unpositioned is set, so without mayRewind the answer is
  // false, not a second reading.
  if (!atStart_ && static_cast<uint32_t>(rowIndex) >= static_cast<uint32_t>(row)) {
    if (!mayRewind) return false;
    rewind();
  }
  std::string number;
  while (findElement("row", "sheetData")) {
    cellColumn = 0;
    const bool numbered = attribute("r", number, 32);
    emptyRow_ = isEmptyElement();
    // A row element without a number is passed over together with its cells.
    if (!numbered) continue;
    uint64_t n = 0;
    // The file counts rows from 1 and rowIndex from 0, so r="5" becomes 4. The check comes before
    // the narrowing to 32 bits, which therefore cannot overflow.
    if (!readIndex(number, n) || n < 1 || n > static_cast<uint64_t>(kA1LastRow) + 1) raiseDamaged();
    atStart_ = false;
    rowIndex = static_cast<int32_t>(n - 1);
    unpositioned = false;
    // The reader may stop on a later row and stays there. With rows 0 and 4 in the part, asking
    // for row 1 returns false with rowIndex 4; readCell then answers false for rows 2 and 3
    // without reading, and finds row 4 already in place.
    if (rowIndex >= row) return rowIndex == row;
  }
  checkParsed();
  unpositioned = true;
  return false;
}

bool XLXMLSheet::readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column, int32_t row,
                          int32_t firstColumn, int32_t lastColumn) {
  value = nullptr;
  length = 0;
  if (noSheetData || row > dimension.lastRow) return false;
  if (unpositioned ? !findRow(row, false) : row != rowIndex) return false;
  std::string prefix, name, text;
  // An empty row element has no cells or end of its own, so no search is started from it.
  while (!emptyRow_ && findElement("c", "row")) {
    int32_t cellKind = kCellNumber;
    bool inlineText = false, located = false, dateStyle = false, dayStyle = false;
    for (bool more = firstAttribute(prefix, name, text, 64); more; more = nextAttribute(prefix, name, text, 64)) {
      if (name == "r") {
        int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (!parseA1Range(text.c_str(), r1, c1, r2, c2) || r1 != r2 || c1 != c2) raiseDamaged();
        cellColumn = c1;
        located = true;
      } else if (name == "t") {
        if (text == "s") cellKind = kCellWideText, inlineText = false;
        else if (text == "inlineStr" || text == "str") cellKind = kCellWideText, inlineText = true;
        else if (text == "e") cellKind = kCellError;
        else if (text == "b") cellKind = kCellBoolean;
      } else if (name == "s") {
        uint64_t style = 0;
        // The index is held against the workbook's style count only when that count is above zero.
        if (!readIndex(text, style) || (owner.styleCount() > 0 && style >= owner.styleCount())) raiseDamaged();
        dateStyle = owner.isDateStyle(static_cast<int64_t>(style));
        dayStyle = owner.showsDayStyle(static_cast<int64_t>(style));
      }
    }
    const bool empty = isEmptyElement();
    // Decided after the attribute loop because "s" and "t" may come in either order; a date style
    // matters only for a cell that is still a number.
    if (cellKind == kCellNumber && dateStyle) cellKind = kCellDate;
    if (!located || empty) continue;
    // The columns are compared as unsigned 16-bit values, so a lastColumn of -1 becomes 65535 and
    // sets no upper limit.
    if (static_cast<uint16_t>(cellColumn) < static_cast<uint16_t>(firstColumn) ||
        static_cast<uint16_t>(cellColumn) > static_cast<uint16_t>(lastColumn))
      continue;
    // A cell element without a value holds only formatting.
    bool hasValue = false;
    const int level = depth();
    while (read()) {
      const int type = nodeType();
      if (type == kEndElement && depth() == level) break;
      if (type != static_cast<int>(XmlNodeType::startElement)) continue;
      const std::string element = localName();
      if (element == "v" || (element == "is" && inlineText)) {
        // The first value element ends the search. An inline string goes through cellStringText,
        // which trims blanks, while the text of a "v" element is taken as it stands.
        text = element == "is" ? cellStringText(kMaxCellTextBytes) : elementText(kMaxCellTextBytes);
        hasValue = true;
        break;
      }
    }
    checkParsed();
    // A formula never calculated leaves an empty value: no data.
    if (!hasValue || (text.empty() && cellKind != kCellWideText)) continue;
    // Empty text gets this far only for text cells: an inline string may be empty, but an empty
    // shared-string index is raised as damage in readValue.
    readValue(cellKind, text, inlineText, dayStyle);
    kind = cellKind;
    switch (cellKind) {
      case kCellWideText:
        // The pointer leads to text_ or to a string held by the workbook, and the length counts
        // UTF-16 units, not bytes.
        value = textValue_->c_str();
        length = static_cast<int32_t>(textValue_->size());
        break;
      case kCellBoolean:
      case kCellError: value = &integer_; break;
      default: value = &number_;
    }
    column = cellColumn;
    return true;
  }
  checkParsed();
  // The row is used up. rowIndex keeps its number, so another call for the same row returns false
  // and a call for a later row searches onward.
  unpositioned = true;
  emptyRow_ = false;
  cellColumn = 0;
  return false;
}

void XLXMLSheet::readValue(int32_t kind, const std::string& text, bool inlineText, bool showsDay) {
  switch (kind) {
    case kCellWideText:
      if (inlineText) {
        text_ = utf8ToUtf16(text);
        // The limit counts UTF-16 units, so a character outside the basic plane uses two of them.
        if (text_.size() > kMaxCellText) text_.resize(kMaxCellText);
        textValue_ = &text_;
      } else {
        uint64_t index = 0;
        if (!readIndex(std::string(trimmedView(text, BlankSet::kSpaceTabLine)), index) ||
            owner.sharedString(static_cast<int64_t>(index)) == nullptr)
          raiseDamaged();
        textValue_ = owner.sharedString(static_cast<int64_t>(index));
      }
      break;
    case kCellBoolean: integer_ = readInteger(text); break;
    case kCellError: {
      int32_t number = 0;
      const std::u16string wide = utf8ToUtf16(trimmedView(text, BlankSet::kSpaceTabLine));
      // An error text that is not recognised gives the bare base value and does not fail.
      integer_ = kErrorCellBase + (errorCodeFromText(wide.c_str(), number) ? number : 0);
      break;
    }
    case kCellDate:
      if (!readDouble(text, number_)) {
        // Unreadable text is stored as 0 directly, without the conversion from a serial.
        number_ = 0;
      } else if (showsDay) {
        // Serial 0 of a format that shows the day is the system's day 0, as
        // the writers of such cells mean it.
        number_ = excelSerialToDayNumberOfDay(number_, owner.uses1904());
      } else {
        number_ = excelSerialToDayNumber(number_, owner.uses1904());
      }
      break;
    default:
      if (!readDouble(text, number_)) number_ = 0;
  }
}

}  // namespace tamrix::dataset
