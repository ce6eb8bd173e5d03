/*
 * Carries what the workbook formats share: choice of the class by extension, conversion of date
 * serials, the sheet and name lists, the window and the record layer. openFile constructs a
 * subclass, which hands its stream to attachStream. For reading, readRecord loads one record into
 * recordBody and the getters consume it from recordPos on; for writing, beginRecord, the put calls
 * and writeRecord run in that order. Both directions use the same buffer and position, so only one
 * record exists at a time.
 */
#include "dataset/sheet/spreadsheet_file.h"

#include <bit>
#include <cstring>

#include "dataset/sheet/lotus_files.h"
#include "dataset/sheet/xl_file.h"
#include "platform/text/code_page.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/missing_value.h"

namespace tamrix::dataset {
namespace {

constexpr double kDays1904 = 695055;  // day number of 1 January 1904, serial 0 of the 1904 system
constexpr double kDays1900 = 693594;  // day number of 1 January 1900, minus 1

// Null until installXmlWorkbookOpener is called; until then openFile answers .xlsx and .xlsm like
// an unknown extension, with null.
SpreadsheetFile::WorkbookOpener xmlWorkbookOpener = nullptr;

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (platform::lowerCase1252(static_cast<unsigned char>(a[i])) !=
        platform::lowerCase1252(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The result includes the dot. A dot found only in a folder name gives a text with a separator in
// it, which matches no known extension.
std::string lowerExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string out(name.substr(dot));
  for (char& c : out) c = static_cast<char>(platform::lowerCase1252(static_cast<unsigned char>(c)));
  return out;
}

// The name without its folder and without its last extension (a final "."
// is kept).
counted_string baseNameOf(std::string_view name) {
  const size_t slash = name.find_last_of("\\/");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const size_t dot = base.rfind('.');
  // Only the last extension goes: "a.b.xls" becomes "a.b", while "report." stays whole.
  if (dot != std::string_view::npos && dot + 1 < base.size()) base = base.substr(0, dot);
  return counted_string(base);
}

}  // namespace

double excelSerialToDayNumber(double serial, bool uses1904) {
  // A serial in [0, 1) is a time of day alone. Below 0 the days count back
  // from serial 0 as other spreadsheets write them (1850-06-15 is -18095 in
  // the 1900 system, whose serial 0 is 1899-12-30 once its day 60, a 29
  // February 1900 that never was, is passed).
  if (uses1904) return serial >= 1 || serial < 0 ? serial + kDays1904 : serial;
  // Serials 59 and 60 both give 693653, 28 February 1900 (59 + 693594 and 60 + 693594 - 1); 61
  // gives 693654, 1 March. Without the extra 1, each date from March 1900 on would be a day late.
  if (serial >= 60 || serial < 0) return serial + kDays1900 - 1;
  if (serial >= 1) return serial + kDays1900;
  return serial;
}

double excelSerialToDayNumberOfDay(double serial, bool uses1904) {
  // In the 1900 system 0.5 becomes 693594.5, noon of 31 December 1899, where
  // excelSerialToDayNumber would leave it 0.5.
  if (serial >= 0 && serial < 1) return serial + (uses1904 ? kDays1904 : kDays1900);
  return excelSerialToDayNumber(serial, uses1904);
}

double dayNumberToExcelSerial(double day, bool uses1904) {
  if (isNA(day)) return NA;
  if (day < 1) return day;
  double serial = uses1904 ? day - kDays1904 : day - kDays1900;
  // Steps over the serial of the false 29 February: 1 March 1900, day 693654, comes to 60 here and
  // is written as 61.
  if (!uses1904 && serial >= 60) serial += 1;
  // Serials below 1 are times of day to the readers of workbooks: a date
  // before the system's first day has no serial.
  return serial < 1 ? NA : serial;
}

// The match is exact, case included, and number is left untouched when it fails. The numbers come
// without kErrorCellBase: "#N/A" gives 42, not 2042.
bool errorCodeFromText(const char16_t* text, int32_t& number) {
  if (text == nullptr) return false;
  static constexpr struct {
    std::u16string_view text;
    int32_t number;
  } kErrors[] = {{u"#NULL!", 0},  {u"#DIV/0!", 7}, {u"#VALUE!", 15}, {u"#REF!", 23},
                 {u"#NAME?", 29}, {u"#NUM!", 36},  {u"#N/A", 42}};
  const std::u16string_view given(text);
  for (const auto& e : kErrors) {
    if (given == e.text) {
      number = e.number;
      return true;
    }
  }
  return false;
}

SpreadsheetFile::~SpreadsheetFile() = default;

void SpreadsheetFile::installXmlWorkbookOpener(WorkbookOpener opener) { xmlWorkbookOpener = opener; }

std::unique_ptr<SpreadsheetFile> SpreadsheetFile::openFile(const counted_string& name, int32_t openMode,
                                                           bool create) {
  const std::string extension = lowerExtension(name.view());
  if (extension == ".xls") return std::make_unique<XLFile>(name, openMode, create);
  if (extension == ".wk1" || extension == ".wks")
    return std::make_unique<LotusWk1File>(name, openMode, create);
  if (extension == ".wk3") return std::make_unique<LotusWk3File>(name, openMode, create);
  if ((extension == ".xlsx" || extension == ".xlsm") && xmlWorkbookOpener != nullptr)
    return xmlWorkbookOpener(name, openMode, create);
  return nullptr;
}

// Takes ownership; stream is only a plain pointer to what ownedStream_ holds. Position, used
// range, window and record state start afresh, but the sheet list, the names and rangeCache are
// not cleared.
void SpreadsheetFile::attachStream(std::unique_ptr<seekable_stream> owned, bool create,
                                   const counted_string& name) {
  ownedStream_ = std::move(owned);
  stream = ownedStream_.get();
  ownsStream = true;
  createMode = create;
  fileName = name;
  baseName = baseNameOf(name.view());
  activeSheet = -1;
  currentSheet = -1;
  sheetStart = 0;
  usedFirstRow = usedEndRow = 0;
  usedFirstColumn = usedEndColumn = 0;
  windowFirstRow = 0;
  windowLastRow = -1;
  windowFirstColumn = 0;
  windowLastColumn = -1;
  currentRow = -1;
  recordType = kNoRecord;
  recordLength = 0;
  recordPos = 0;
  recordPending = false;
}

bool SpreadsheetFile::nextRow() {
  ++currentRow;
  // usedEndRow is one past the last row, so end <= first means no row yet, and this row alone sets
  // both bounds. Later rows can only widen the range.
  if (usedEndRow <= usedFirstRow) {
    usedFirstRow = currentRow;
    usedEndRow = currentRow + 1;
    return true;
  }
  if (currentRow < usedFirstRow) usedFirstRow = currentRow;
  if (currentRow + 1 > usedEndRow) usedEndRow = currentRow + 1;
  return true;
}

// Needs the used range of the current sheet, since only the last row and column are clipped; the
// first ones are taken as given.
bool SpreadsheetFile::setWindow(int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn) {
  windowFirstRow = firstRow;
  windowFirstColumn = static_cast<int16_t>(firstColumn);
  const auto usedLastRow = static_cast<uint32_t>(usedEndRow - 1);
  const auto usedLastColumn = static_cast<uint16_t>(usedEndColumn - 1);
  // Compared unsigned, so a lastRow of -1 means up to the end: with usedEndRow 100 it becomes 99.
  // While usedEndRow is 0 the limit itself wraps to the largest value and nothing is clipped.
  windowLastRow = static_cast<uint32_t>(lastRow) > usedLastRow ? static_cast<int32_t>(usedLastRow) : lastRow;
  windowLastColumn = static_cast<uint16_t>(lastColumn) > usedLastColumn ? static_cast<int16_t>(usedLastColumn)
                                                                        : static_cast<int16_t>(lastColumn);
  const bool positioned = seekRow(firstRow);
  // A writer stands one row before the window because nextRow advances before the first cell is
  // written. The row is set even when seekRow failed, unlike in gotoRow.
  currentRow = createMode ? firstRow - 1 : firstRow;
  return positioned;
}

void SpreadsheetFile::resetWindow() {
  windowFirstRow = usedFirstRow;
  // With usedEndRow 0 this is -1, which rowInWindow reads as no limit rather than as an empty
  // window.
  windowLastRow = usedEndRow - 1;
  windowFirstColumn = usedFirstColumn;
  windowLastColumn = static_cast<int16_t>(usedEndColumn - 1);
  // Files read from parts rather than one record stream seek by row.
  if (stream != nullptr) seekTo(sheetStart);
  else (void)seekRow(usedFirstRow);
  currentRow = usedFirstRow;
}

bool SpreadsheetFile::gotoRow(int32_t row) {
  if (!seekRow(row)) return false;
  currentRow = row;
  return true;
}

int32_t SpreadsheetFile::findSheet(const char* name) const {
  if (name == nullptr) return -1;
  // A file without a sheet list answers as one sheet, number 0, under its base name; sheetName
  // follows the same rule.
  if (sheetCount == 0) return equalsNoCase(name, baseName.view()) ? 0 : -1;
  for (int32_t i = 0; i < sheetCount; ++i)
    if (equalsNoCase(name, sheetNames[static_cast<size_t>(i)].view())) return i;
  return -1;
}

bool SpreadsheetFile::selectSheetByName(const char* name) {
  const int32_t sheet = findSheet(name);
  return sheet >= 0 && selectSheet(sheet);
}

counted_string SpreadsheetFile::sheetName(int32_t sheet) const {
  if (sheetCount == 0) return sheet == 0 ? baseName : counted_string();
  if (sheet < 0 || sheet >= sheetCount) return counted_string();
  return sheetNames[static_cast<size_t>(sheet)];
}

// The three vectors run in parallel with the sheet number as index, so they and sheetCount must
// grow together.
void SpreadsheetFile::addSheet(const counted_string& name, int64_t offset, bool skip) {
  sheetNames.push_back(name);
  sheetOffsets.push_back(offset);
  sheetSkip.push_back(skip ? 1 : 0);
  ++sheetCount;
}

void SpreadsheetFile::addName(const char* text, int32_t length, int32_t sheet, int32_t firstRow,
                              int32_t lastRow, int32_t firstColumn, int32_t lastColumn) {
  RangeName entry;
  // A negative length counts as 0 and a long name is cut to 255 bytes, which leaves room for the
  // closing NUL.
  const int32_t n = std::min<int32_t>(std::max(length, 0), static_cast<int32_t>(sizeof entry.name) - 1);
  std::memcpy(entry.name, text, static_cast<size_t>(n));
  entry.name[n] = '\0';
  entry.sheet = static_cast<int16_t>(sheet);
  entry.firstRow = firstRow;
  entry.lastRow = lastRow;
  entry.firstColumn = static_cast<int16_t>(firstColumn);
  entry.lastColumn = static_cast<int16_t>(lastColumn);
  names.push_back(entry);
  ++nameCount;
}

bool SpreadsheetFile::rowInWindow(int32_t row) const {
  return static_cast<uint32_t>(row) >= static_cast<uint32_t>(windowFirstRow) &&
         static_cast<uint32_t>(row) <= static_cast<uint32_t>(windowLastRow);
}

bool SpreadsheetFile::columnInWindow(int32_t column) const {
  // The 16-bit casts let the signed bounds hold columns above 32767: column 40000 is stored as
  // -25536 and still compares as 40000.
  return static_cast<uint16_t>(column) >= static_cast<uint16_t>(windowFirstColumn) &&
         static_cast<uint16_t>(column) <= static_cast<uint16_t>(windowLastColumn);
}

void SpreadsheetFile::raiseDamaged() const {
  throw db_exception::with_whole_text(kErrorFileFormat, fileName.view());
}

bool SpreadsheetFile::readRecord() {
  // The body is still in recordBody, so a record kept pending is given out again from its first
  // byte without touching the stream.
  if (recordPending) {
    recordPending = false;
    recordPos = 0;
    return recordType != kNoRecord;
  }
  // Taken before the header is read, so that seekTo with this offset reads the same record again.
  recordOffset_ = stream->tell();
  uint8_t header[4];
  // One to three stray bytes at the end count as the end of the stream; a body cut short raises
  // instead.
  if (stream->read_chars(header, 4) < 4) {
    recordType = kNoRecord;
    recordLength = 0;
    recordPos = 0;
    return false;
  }
  const auto type = static_cast<uint16_t>(header[0] | (header[1] << 8));
  const auto length = static_cast<uint16_t>(header[2] | (header[3] << 8));
  // Must come before the read: recordBody holds no more than kMaxRecordBody bytes.
  if (length > kMaxRecordBody) raiseDamaged();
  if (length > 0 && stream->read_chars(recordBody, length) < length) raiseDamaged();
  recordType = type;
  recordLength = length;
  recordPos = 0;
  return true;
}

void SpreadsheetFile::seekTo(int64_t offset) {
  stream->seek(offset);
  recordType = kNoRecord;
  recordLength = 0;
  recordPos = 0;
  // A record kept pending belongs to the old position; left set, the flag would make the next
  // readRecord skip the read at the new one.
  recordPending = false;
}

uint8_t SpreadsheetFile::getByte() {
  if (bytesLeft() < 1) raiseDamaged();
  return recordBody[recordPos++];
}

uint16_t SpreadsheetFile::getWord() {
  if (bytesLeft() < 2) raiseDamaged();
  const auto v = static_cast<uint16_t>(recordBody[recordPos] | (recordBody[recordPos + 1] << 8));
  recordPos += 2;
  return v;
}

uint32_t SpreadsheetFile::getQuad() {
  if (bytesLeft() < 4) raiseDamaged();
  uint32_t v = 0;
  // Goes from the highest byte down: the bytes 78 56 34 12 (hex) give 0x12345678 on any host.
  for (int i = 3; i >= 0; --i) v = (v << 8) | recordBody[recordPos + static_cast<uint32_t>(i)];
  recordPos += 4;
  return v;
}

double SpreadsheetFile::getDouble() {
  // The low half is stored first; separate statements fix the order of the two reads.
  const uint64_t low = getQuad();
  const uint64_t high = getQuad();
  return std::bit_cast<double>(low | (high << 32));
}

void SpreadsheetFile::getBytes(void* out, int32_t n) {
  if (n < 0 || bytesLeft() < n) raiseDamaged();
  std::memcpy(out, recordBody + recordPos, static_cast<size_t>(n));
  recordPos += static_cast<uint32_t>(n);
}

void SpreadsheetFile::skipBytes(int32_t n) {
  if (n < 0 || bytesLeft() < n) raiseDamaged();
  recordPos += static_cast<uint32_t>(n);
}

// Discards the record last read, as its type, length and position are reused for the one being
// built.
void SpreadsheetFile::beginRecord(uint16_t type) {
  recordType = type;
  recordLength = 0;
  recordPos = 0;
}

void SpreadsheetFile::putBytes(const void* bytes, int32_t n) {
  // The writers' records are all far below the cap; a longer one is a bug.
  if (n < 0 || recordPos + static_cast<uint32_t>(n) > kMaxRecordBody) raiseDamaged();
  std::memcpy(recordBody + recordPos, bytes, static_cast<size_t>(n));
  recordPos += static_cast<uint32_t>(n);
  // The length follows each put, so writeRecord can run at any point without a closing step.
  recordLength = static_cast<uint16_t>(recordPos);
}

void SpreadsheetFile::putByte(uint8_t value) { putBytes(&value, 1); }

void SpreadsheetFile::putWord(uint16_t value) {
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  putBytes(b, 2);
}

void SpreadsheetFile::putQuad(uint32_t value) {
  putWord(static_cast<uint16_t>(value));
  putWord(static_cast<uint16_t>(value >> 16));
}

void SpreadsheetFile::putDouble(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  putQuad(static_cast<uint32_t>(bits));
  putQuad(static_cast<uint32_t>(bits >> 32));
}

void SpreadsheetFile::writeRecord() {
  if (recordType == kNoRecord) return;
  const uint8_t header[4] = {static_cast<uint8_t>(recordType), static_cast<uint8_t>(recordType >> 8),
                             static_cast<uint8_t>(recordLength), static_cast<uint8_t>(recordLength >> 8)};
  stream->write(header, 4);
  if (recordLength > 0) stream->write(recordBody, recordLength);
  // Marks the record as spent: a second writeRecord without a new beginRecord writes nothing.
  recordType = kNoRecord;
}

}  // namespace tamrix::dataset
