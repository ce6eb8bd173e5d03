// Excel worksheets of READ and WRITE: the cell records of BIFF2 to BIFF8
// streams, the BIFF2 writer, and one sheet of an Excel 5/97 workbook read
// from its compound file through the workbook stream.

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_file_kinds.h"
#include "import/legacy/foreign_target.h"
#include "import/legacy/spreadsheet_file.h"
#include "import/services/foreign_file_options.h"
#include "platform/com/compound_file.h"
#include "platform/text/code_page.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Reads worksheet cells record by record and writes them as BIFF2. A record starts with a type
// word and a length word; ExcelFile::readItem takes one per call, passes its cells to the
// inherited store methods and returns true at the sheet's end or when an error is pending.
// Excel5File keeps that loop but overrides refill, so the bytes come from a stream inside a
// compound file. Its beginRead must run first: it reads the workbook's leading records, collects
// the shared strings and places the stream at the wanted sheet. Failures travel through the
// thread's error state.
constexpr int32_t kOleRelease = 144;
constexpr int32_t kWorkbookNotWritten = 148;
constexpr int32_t kInvalidCellType = 280;
constexpr int32_t kNoSuchSheet = 617;
constexpr uint16_t kContinue = 0x003C;
// A LABEL keeps its length in one byte: longer texts are cut there.
constexpr size_t kExcelLabelLimit = 255;
// The cell formats the header writes after the general one: 4 shows
// mm/dd/yy, 5 m/d/yy h:mm.
constexpr uint8_t kDateCellFormat = 4;
constexpr uint8_t kDateTimeCellFormat = 5;

// The order matters: writeHeader's cell formats name these entries by position, 22 for mm/dd/yy
// and 20 for m/d/yy h:mm, so an entry inserted in the middle would change how written dates look.
// Each text follows a one-byte length and must stay within 255 bytes.
const char* const kFormats[26] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "\"$\"#,##0_);\\(\"$\"#,##0\\)",
    "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",
    "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",
    "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d\\-mmm\\-yy",
    "d\\-mmm",
    "mmm\\-yy",
    "h:mm\\ AM/PM",
    "h:mm:ss\\ AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy\\ h:mm",
    "m/d",
    "mm/dd/yy",
    "##0.0E+0",
    "mm:ss",
    "@",
};

}  // namespace


// The day number of an observation in the workbook's count from 1/1/1900,
// with the day 29 February 1900 that the workbooks count; error 250 for a
// frequency without calendar days.
int32_t excelSerialDay(const sample& range, int32_t obs, bool lastDay) {
  const int32_t code = range.frequency();
  const bool monthly = code >= 10 && code <= 13;
  const bool daily = code >= 17 && code <= 19;
  if (!monthly && !daily) {
    threadErrorSet(errorcode::kFrequencyMismatch);
    return 0;
  }
  // The last day of a period is found as the first day of the next one, less one day at the end.
  // Codes 18 and 19 always use the observation's own date.
  const bool useLast = lastDay && code != 18 && code != 19;
  const DatePair date = range.obsToDateWithOption(useLast ? obs + 1 : obs, false);
  int32_t base = 0;
  if (!date.hasDay() || !dayFromYearMonthDay(1900, 1, 1, false, base)) {
    threadErrorSet(errorcode::kFrequencyMismatch);
    return 0;
  }
  int32_t serial = date.day - base;
  // The count starts at 0 for 1 January 1900, so 28 February is 58 and 1 March would be 59. Moving
  // later days up by one leaves 59 to the extra 29 February and gives 1 March 60. The caller adds
  // 1 to get the number stored in the cell, here 61.
  if (serial > 58) ++serial;
  if (useLast) --serial;
  return serial;
}

namespace {

class ExcelFile : public SpreadSheetFile {
 public:
  using SpreadSheetFile::SpreadSheetFile;

  bool readItem() override;
  void writeNumberCell(double value, const ForeignCell& cell) override {
    int32_t row = 0;
    int32_t column = 0;
    // A missing value leaves the cell out of the file, as does a cell that toFileCell rejects.
    if (isNA(value) || !toFileCell(cell, row, column)) return;
    numberRecord(row, column, 0, value);
  }
  void writeTextCell(std::string_view text, const ForeignCell& cell) override {
    int32_t row = 0;
    int32_t column = 0;
    if (!toFileCell(cell, row, column)) return;
    const std::string bytes = codePageText(text, cell);
    // The view now points into bytes, which must live until putText is done. The cut counts bytes
    // after the code page conversion, because the record's length byte counts those.
    text = std::string_view(bytes).substr(0, std::min(bytes.size(), kExcelLabelLimit));
    putWord(0x0004);
    // The 8 fixed bytes are row, column, three attribute bytes and the text's length byte, so a
    // text of 3 bytes gives a record length of 11.
    putWord(static_cast<uint16_t>(text.size() + 8));
    putWord(static_cast<uint16_t>(row));
    putWord(static_cast<uint16_t>(column));
    putByte(0);
    putByte(0);
    putByte(0);
    putByte(static_cast<uint8_t>(text.size()));
    putText(text, false);
  }
  void writeDateCell(int32_t obs, const ForeignCell& cell) override {
    // Without date mode, a sample or a dated frequency there is no serial day to compute, and the
    // base class writes the cell its own way. Mode 2 asks for the last day of the period instead
    // of the first.
    if (options_.dateMode == 0 || sample_ == nullptr || sample_->range().frequency() == kUndatedCode) {
      ForeignFile::writeDateCell(obs, cell);
      return;
    }
    int32_t row = 0;
    int32_t column = 0;
    if (!toFileCell(cell, row, column)) return;
    const int32_t serial = excelSerialDay(sample_->range(), obs, options_.dateMode == 2);
    // excelSerialDay returns 0 on failure, which is also the result for 1 January 1900, so the
    // error state has to be tested rather than the number.
    if (threadErrorPending()) return;
    numberRecord(row, column, kDateCellFormat, serial + 1.0);
  }
  void writeDateValueCell(double value, int16_t displayWord, const ForeignCell& cell) override {
    int32_t row = 0;
    int32_t column = 0;
    if (isNA(value) || !toFileCell(cell, row, column)) return;
    const double serial = spreadsheetSerialOf(value);
    if (isNA(serial)) {
      writeDateAsText(value, displayWord, cell);
      return;
    }
    // The cell formats of the header: mm/dd/yy, and m/d/yy h:mm for a time.
    numberRecord(row, column, serial != std::floor(serial) ? kDateTimeCellFormat : kDateCellFormat, serial);
  }
  void writeHeader() override;
  void writeTrailer() override {
    putWord(0x000A);
    putWord(0);
  }
  void checkWriteLimits() override { checkRangeLimits(65535, 255); }
  void readRawCellAddress(int32_t& row, int32_t& column) override {
    row = readUInt16();
    column = readUInt16();
  }
  double readNumberValue() override {
    uint8_t b[8] = {};
    for (uint8_t& x : b) x = readByte();
    // A formula whose result is not a number (text, logical value or error) has FFFF in its top
    // two bytes. Those bits would otherwise form a NaN, so the cell is read as missing.
    if (b[6] == 0xFF && b[7] == 0xFF) return NA;
    double value = 0;
    std::memcpy(&value, b, sizeof value);
    return tamedCellValue(value);
  }
  void writeNumberValue(double value) override {
    uint8_t b[8];
    std::memcpy(b, &value, sizeof b);
    putBytes(b, 8);
  }

 protected:
  virtual void onCompoundFileSignature() {}
  // The 15 fixed bytes are the address (4), attributes (3) and the value (8). BIFF2 formulas start
  // the same way, so they come here too: their stored result is taken and the expression behind it
  // is skipped. Excel5File overrides this for its two-byte format index.
  virtual void readNumberRecord(int32_t length) {
    if (!hasFixedPart(length, 15)) return;
    ForeignCell cell;
    readCellAddress(cell);
    skipBytes(3);
    storeNumber(readNumberValue(), cell);
    skipRest(length, 15);
  }
  virtual void readSharedStringCell(int32_t /*length*/) { invalidCell(); }

  void invalidCell() {
    // An error already pending is kept, so the first cause is the one reported.
    if (!threadErrorPending())
      threadErrorSetWithTexts(kInvalidCellType, vstring(), vstring(options_.fileName.c_str()));
  }
  // A record shorter than its fixed part is a damaged file.
  bool hasFixedPart(int32_t length, int32_t fixed) {
    if (length >= fixed) return true;
    invalidCell();
    return false;
  }
  void numberRecord(int32_t row, int32_t column, uint8_t format, double value) {
    putWord(0x0003);
    putWord(15);
    putWord(static_cast<uint16_t>(row));
    putWord(static_cast<uint16_t>(column));
    putByte(format);
    putByte(0);
    putByte(0);
    writeNumberValue(value);
  }
  // Decodes a number packed into 32 bits. Bit 1 marks a signed 30-bit integer, otherwise the upper
  // 30 bits are the top of a double whose remaining bits are zero; bit 0 asks for a division by
  // 100. So 4939, which is 1234 * 4 + 3, gives 12.34, and 0x3FF00000 gives 1.
  static double rkValue(uint32_t v) {
    double value = 0;
    if ((v & 2) != 0) {
      value = static_cast<double>(static_cast<int32_t>(v) >> 2);
    } else {
      const uint64_t bits = static_cast<uint64_t>(v & 0xFFFFFFFCu) << 32;
      std::memcpy(&value, &bits, sizeof value);
    }
    if ((v & 1) != 0) value /= 100;
    return value;
  }

  // Counts the open substreams that are not worksheets, such as an embedded chart. While it is
  // above zero, readItem passes over their records, so that their cells do not mix with the
  // sheet's.
  int32_t substreamDepth_ = 0;
};

bool ExcelFile::readItem() {
  const uint16_t type = readUInt16();
  const uint16_t length = readUInt16();
  // Data that ends without an end record also finishes the sheet. The depth is cleared so that a
  // later read does not start inside a substream.
  if (currentThreadErrorCode() == errorcode::kUnexpectedEnd) {
    substreamDepth_ = 0;
    return true;
  }
  if (threadErrorPending()) return true;
  switch (type) {
    case 0x0009:
    case 0x0209:
    case 0x0409:
    // Start records are handled before the depth test below, so a substream nested in a skipped
    // one is counted too and its end record does not close the outer one early. The sheet's own
    // start, type 0x0010, adds nothing, which lets its end record reach the case that stops
    // reading.
    case 0x0809: {
      if (!hasFixedPart(length, 4)) return true;
      (void)readUInt16();
      const uint16_t substream = readUInt16();
      if (substream != 0x0010) ++substreamDepth_;
      skipRest(length, 4);
      return threadErrorPending();
    }
    default: break;
  }
  if (substreamDepth_ > 0) {
    if (type == 0x000A) --substreamDepth_;
    skipBytes(length);
    return threadErrorPending();
  }
  switch (type) {
    case 0x000A: return true;
    case 0x0002: {
      if (!hasFixedPart(length, 9)) return true;
      ForeignCell cell;
      readCellAddress(cell);
      skipBytes(3);
      storeNumber(readUInt16(), cell);
      skipRest(length, 9);
      break;
    }
    case 0x0003:
    case 0x0006: readNumberRecord(length); break;
    case 0x0004:
    case 0x0204: {
      if (!hasFixedPart(length, 8)) return true;
      ForeignCell cell;
      readCellAddress(cell);
      skipBytes(4);
      std::string text;
      // The text is taken as the rest of the record after the 8 fixed bytes; the length stored
      // among them is skipped with the format bytes.
      for (int32_t i = 8; i < length && !threadErrorPending(); ++i) text.push_back(static_cast<char>(readByte()));
      storeCellText(text, cell);
      break;
    }
    case 0x00BD: {
      if (!hasFixedPart(length, 6)) return true;
      ForeignCell cell;
      readCellAddress(cell);
      // The record holds an address, then a format word and a packed number per cell, then the
      // last column in 2 bytes. A length of 24 gives (24 - 6) / 6 = 3 cells, and skipRest passes
      // over the 2 bytes after them.
      const int32_t pairs = (length - 6) / 6;
      for (int32_t k = 0; k < pairs && !threadErrorPending(); ++k) {
        (void)readUInt16();
        const double value = rkValue(readUInt32());
        ForeignCell at = cell;
        // The cells run along one row. With series in columns, each step right is the next member;
        // otherwise it is the next observation.
        if (options_.byObservation != 0) at.member += k;
        else at.obs += k;
        storeNumber(value, at);
      }
      skipRest(length, 4 + pairs * 6);
      break;
    }
    case 0x00FD: readSharedStringCell(length); break;
    case 0x0203:
    case 0x0206:
    case 0x0406: {
      if (!hasFixedPart(length, 14)) return true;
      ForeignCell cell;
      readCellAddress(cell);
      (void)readUInt16();
      storeNumber(readNumberValue(), cell);
      skipRest(length, 14);
      break;
    }
    case 0x027E: {
      if (!hasFixedPart(length, 10)) return true;
      ForeignCell cell;
      readCellAddress(cell);
      (void)readUInt16();
      storeNumber(rkValue(readUInt32()), cell);
      skipRest(length, 10);
      break;
    }
    // The first two bytes of a compound file, D0 CF, read low byte first as a record type.
    case 0xCFD0: onCompoundFileSignature(); break;
    default: skipBytes(length); break;
  }
  return threadErrorPending();
}

void ExcelFile::writeHeader() {
  putWord(0x0009);
  putWord(4);
  putWord(0);
  putWord(0x0010);
  // The code page of the texts, Windows-1252, without which readers take
  // them for ASCII.
  putWord(0x0042);
  putWord(2);
  putWord(1252);
  // Date mode 0 selects the count from 1900, on which the serials of the date cells are based.
  putWord(0x0022);
  putWord(2);
  putWord(0);
  for (int32_t i = 0; i < 4; ++i) {
    putWord(0x0031);
    // The 10 bytes are height, attributes, the name's length byte and the 5 letters of the name;
    // another font name changes both numbers.
    putWord(10);
    putWord(200);
    putWord(0);
    putByte(5);
    putText("Arial", false);
  }
  for (const char* format : kFormats) {
    const std::string_view text(format);
    putWord(0x001E);
    putWord(static_cast<uint16_t>(text.size() + 1));
    putByte(static_cast<uint8_t>(text.size()));
    putText(text, false);
  }
  // Each entry is one cell format, and cells refer to it by its place here: kDateCellFormat, 4,
  // reaches entry 22 of kFormats and kDateTimeCellFormat, 5, reaches entry 20. The list and those
  // constants must change together.
  for (const uint8_t format : {0, 12, 14, 21, 22, 20}) {
    putWord(0x0043);
    putWord(4);
    putByte(0);
    putByte(0);
    putByte(static_cast<uint8_t>(0x40 | format));
    putByte(0);
  }
  // The dimensions end the sheet's leading records, as Excel writes them:
  // a reader that starts the cells there has read the formats first.
  int32_t firstRow = 0;
  int32_t firstCol = 0;
  int32_t lastRow = 0;
  int32_t lastCol = 0;
  writtenRange(firstRow, firstCol, lastRow, lastCol);
  putWord(0x0000);
  putWord(8);
  putWord(static_cast<uint16_t>(firstRow));
  // The end row and column are exclusive: rows 0 to 9 are written as 0 and 10.
  putWord(static_cast<uint16_t>(lastRow + 1));
  putWord(static_cast<uint16_t>(firstCol));
  putWord(static_cast<uint16_t>(lastCol + 1));
}

// One sheet of a workbook in a compound file: its stream is read through
// the record reader above from the sheet's BOF on.
class Excel5File final : public ExcelFile {
 public:
  using ExcelFile::ExcelFile;

  void beginRead(int64_t offset) override;
  void beginWrite(int64_t /*offset*/) override {
    if (!threadErrorPending()) threadErrorSetWithTexts(kWorkbookNotWritten, vstring(), vstring());
  }
  // beginWrite has already refused the file with an error; these empty overrides keep the
  // inherited versions from putting out BIFF2 records.
  void writeNumberCell(double /*value*/, const ForeignCell& /*cell*/) override {}
  void writeTextCell(std::string_view /*text*/, const ForeignCell& /*cell*/) override {}
  void writeDateCell(int32_t /*obs*/, const ForeignCell& /*cell*/) override {}
  void writeHeader() override {}
  void writeTrailer() override {}

 protected:
  // Fills the base class's buffer from the workbook stream. A missing stream and a read of no
  // bytes both report the unexpected end, which readItem takes as the end of the sheet; a failed
  // read is a different error.
  int32_t refill(uint8_t* buffer, int32_t n) override {
    if (stream_ == nullptr) {
      threadErrorSet(errorcode::kUnexpectedEnd);
      return 0;
    }
    const int64_t got = stream_->readAt(streamPos_, buffer, n);
    if (got < 0) {
      threadErrorSet(errorcode::kReadingFile);
      return 0;
    }
    if (got == 0) {
      threadErrorSet(errorcode::kUnexpectedEnd);
      return 0;
    }
    streamPos_ += static_cast<uint64_t>(got);
    return static_cast<int32_t>(got);
  }
  void onCompoundFileSignature() override {
    threadErrorSetWithTexts(kOleRelease, vstring(), vstring(options_.fileName.c_str()));
  }
  void readNumberRecord(int32_t length) override {
    if (!hasFixedPart(length, 14)) return;
    ForeignCell cell;
    readCellAddress(cell);
    (void)readUInt16();
    storeNumber(readNumberValue(), cell);
    skipRest(length, 14);
  }
  void readSharedStringCell(int32_t length) override {
    if (!hasFixedPart(length, 10)) return;
    ForeignCell cell;
    readCellAddress(cell);
    (void)readUInt16();
    const uint32_t index = readUInt32();
    skipRest(length, 10);
    if (threadErrorPending()) return;
    // The index comes from the file, so it is checked against the table that findSheet has filled
    // before this sheet is read.
    if (index >= strings_.size()) {
      invalidCell();
      return;
    }
    storeCellText(strings_[index], cell);
  }

 private:
  void findSheet();
  bool matchSheet(const std::vector<uint8_t>& record, uint32_t& position) const;
  void readSharedStrings(int32_t length);
  std::string readBiffString();
  uint8_t readCountedByte();
  uint16_t readCountedWord() {
    // The low byte is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated.
    const uint16_t low = readCountedByte();
    return static_cast<uint16_t>(low | (readCountedByte() << 8));
  }
  uint32_t readCountedDword() {
    const uint32_t low = readCountedWord();
    return low | (static_cast<uint32_t>(readCountedWord()) << 16);
  }
  // Opens the next record of a string run, which must continue it.
  bool nextContinue() {
    const uint16_t type = readUInt16();
    const uint16_t length = readUInt16();
    if (threadErrorPending()) return false;
    if (type != kContinue) {
      invalidCell();
      return false;
    }
    left_ = length;
    return true;
  }

  // stream_ is opened from this storage and, being declared after it, is destroyed first.
  std::unique_ptr<platform::CompoundFile> storage_;
  std::unique_ptr<platform::CompoundStream> stream_;
  // The offset of the next refill, not of the next byte handed out: it runs ahead by whatever is
  // still in the buffer.
  uint64_t streamPos_ = 0;
  bool biff8_ = false;
  // Bytes of the current record not yet read while the shared strings are parsed. Reads that go
  // around readCountedByte, like the record headers in nextContinue, do not reduce it.
  int32_t left_ = 0;
  std::vector<std::string> strings_;
};

void Excel5File::beginRead(int64_t /*offset*/) {
  // The buffer is empty when its position is past its end, so this pair makes the next read call
  // refill.
  bufferPos_ = 1;
  bufferEnd_ = 0;
  if (threadErrorPending()) return;
  platform::CompoundStatus status = platform::CompoundStatus::ok;
  int systemError = 0;
  storage_ = platform::CompoundFile::open(options_.fileName, status, systemError);
  if (storage_ == nullptr) {
    threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(options_.fileName.c_str()), vstring());
    return;
  }
  findSheet();
}

void Excel5File::findSheet() {
  std::vector<int32_t> elements;
  if (!storage_->children(0, elements)) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("(Unable to get storage enumerator)"));
    return;
  }
  int32_t found = -1;
  for (const int32_t e : elements) {
    const platform::CompoundEntry& entry = storage_->entry(e);
    if (entry.type == platform::kCompoundStream && (entry.name == u"Workbook" || entry.name == u"Book")) {
      found = e;
      break;
    }
  }
  // Without a workbook stream the first read ends the data at once.
  if (found < 0) return;
  platform::CompoundStatus status = platform::CompoundStatus::ok;
  stream_ = storage_->openStream(found, status);
  if (stream_ == nullptr) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("(Unable to access Excel5 workbook)"));
    return;
  }
  bytesLeft_ = static_cast<int64_t>(stream_->size());
  streamPos_ = 0;
  bool matched = false;
  uint32_t position = 0;
  // Walks the workbook's leading records up to their end record. The start record has to be seen
  // before the sheet records, since matchSheet needs biff8_ to know how names are stored. The walk
  // goes on after a match because the shared strings may still follow; further sheet records are
  // then skipped, so the first match counts.
  while (bytesLeft_ > 0 || bufferPos_ <= bufferEnd_) {
    if (threadErrorPending()) return;
    const uint16_t type = readUInt16();
    const uint16_t length = readUInt16();
    if (threadErrorPending()) return;
    if (type == 0x000A) break;
    if (type == 0x0809) {
      if (!hasFixedPart(length, 4)) return;
      const uint16_t version = readUInt16();
      (void)readUInt16();
      skipRest(length, 4);
      if (version == 0x0600) biff8_ = true;
    } else if (type == 0x0085 && !matched) {
      std::vector<uint8_t> record(length);
      for (uint8_t& b : record) b = readByte();
      if (threadErrorPending()) return;
      matched = matchSheet(record, position);
    } else if (type == 0x00FC) {
      readSharedStrings(length);
    } else {
      skipBytes(length);
    }
  }
  if (threadErrorPending()) return;
  if (!matched) {
    threadErrorSetWithTexts(kNoSuchSheet, vstring(), vstring(options_.sheetName.c_str()));
    return;
  }
  // This also keeps the unsigned subtraction below from wrapping around.
  if (position >= stream_->size()) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(),
                            vstring("(Unable to access sheet location in Excel 5 file)"));
    return;
  }
  // Moves reading to the sheet's start record. The buffer must be emptied as well, or readItem
  // would first get bytes left over from the workbook's leading records.
  streamPos_ = position;
  bytesLeft_ = static_cast<int64_t>(stream_->size() - position);
  bufferPos_ = 1;
  bufferEnd_ = 0;
  bufferBase_ = 0;
  substreamDepth_ = 0;
}

bool Excel5File::matchSheet(const std::vector<uint8_t>& record, uint32_t& position) const {
  // The name's length and width come from the file: read within the record only.
  if (record.size() < 7) return false;
  const uint32_t at = record[0] | (record[1] << 8) | (record[2] << 16) | (static_cast<uint32_t>(record[3]) << 24);
  const size_t n = record[6];
  std::string name;
  size_t p = 7;
  if (biff8_) {
    if (record.size() < 8) return false;
    const uint8_t option = record[7];
    p = 8;
    if (option != 0) {
      std::u16string wide;
      for (size_t i = 0; i < n && p + 1 < record.size(); ++i, p += 2)
        wide.push_back(static_cast<char16_t>(record[p] | (record[p + 1] << 8)));
      name = platform::programTextOfUtf16(wide);
    } else {
      for (size_t i = 0; i < n && p < record.size(); ++i) name.push_back(static_cast<char>(record[p++]));
    }
  } else {
    for (size_t i = 0; i < n && p < record.size(); ++i) name.push_back(static_cast<char>(record[p++]));
  }
  std::string wanted = options_.sheetName;
  // Names are compared without regard to case. With no sheet name given, the first sheet record
  // matches.
  if (!wanted.empty() && platform::programTextLowerCase(wanted) != platform::programTextLowerCase(name)) return false;
  position = at;
  return true;
}

uint8_t Excel5File::readCountedByte() {
  if (threadErrorPending()) return 0;
  // A loop rather than a single test, because a continuation record may itself be empty.
  while (left_ == 0) {
    if (!nextContinue()) return 0;
  }
  --left_;
  return readByte();
}

// Builds the table that cells refer to by index, so strings are kept in file order, duplicates and
// empty ones included. The first count is passed over; the second gives the number of strings
// stored here.
void Excel5File::readSharedStrings(int32_t length) {
  strings_.clear();
  left_ = length;
  (void)readCountedDword();
  const uint32_t unique = readCountedDword();
  // Every string takes at least three bytes: a count past the stream is damage.
  if (static_cast<int64_t>(unique) * 3 > bytesLeft_ + (bufferEnd_ - bufferPos_ + 1) + left_) {
    invalidCell();
    return;
  }
  for (uint32_t i = 0; i < unique && !threadErrorPending(); ++i) {
    if (left_ == 0 && !nextContinue()) return;
    strings_.push_back(readBiffString());
  }
  if (!threadErrorPending() && left_ > 0) skipBytes(left_);
  left_ = 0;
}

// The count is in characters, not bytes. Behind the option byte come, if flagged, the number of
// formatting runs and then the size of the extension; their data follows the characters and must
// be passed over to reach the next string.
std::string Excel5File::readBiffString() {
  const uint16_t count = readCountedWord();
  const uint8_t option = readCountedByte();
  uint32_t runs = 0;
  uint32_t extension = 0;
  if ((option & 8) != 0) runs = readCountedWord();
  if ((option & 4) != 0) extension = readCountedDword();
  bool wide = (option & 1) != 0;
  // Compressed characters are the low bytes of UTF-16 (Latin-1); the
  // program keeps the whole string by its one text rule.
  std::u16string units;
  for (uint32_t i = 0; i < count && !threadErrorPending(); ++i) {
    if (left_ == 0) {
      // A string split across records: the continuation says its own width.
      if (!nextContinue()) break;
      // For example, when 6 of 10 characters fit in a record, the continuation opens with a new
      // option byte, and the other 4 may take two bytes each although the first 6 took one.
      wide = (readCountedByte() & 1) != 0;
    }
    units.push_back(wide ? static_cast<char16_t>(readCountedWord()) : static_cast<char16_t>(readCountedByte()));
  }
  std::string text = platform::programTextOfUtf16(units);
  const int64_t skip = static_cast<int64_t>(runs) * 4 + extension;
  if (skip > bytesLeft_ + (bufferEnd_ - bufferPos_ + 1) + left_) {
    invalidCell();
    return text;
  }
  // Skipped byte by byte through the counted reader, since this data may also cross into a
  // continuation, which here starts without an option byte. Two runs and an extension of 12 bytes
  // make 20.
  for (int64_t k = 0; k < skip && !threadErrorPending(); ++k) (void)readCountedByte();
  if (text.size() > static_cast<size_t>(kBufferCapacity)) {
    // Longer texts are cut to the buffer's capacity. In UTF-8 the cut moves back while the first
    // dropped byte is a continuation byte, so no character is split.
    size_t n = static_cast<size_t>(kBufferCapacity);
    if (platform::isUtf8ProgramText(text))
      while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
  }
  return text;
}

}  // namespace

std::unique_ptr<ForeignFile> makeExcelFile(ForeignFileOptions& options, FileSpecification& file,
                                           ForeignTarget& target) {
  return makeUnlessFailed<ExcelFile>(options, file, target);
}

// For workbooks in a compound file, which can be read here but not written.
std::unique_ptr<ForeignFile> makeExcel5File(ForeignFileOptions& options, FileSpecification& file,
                                            ForeignTarget& target) {
  return makeUnlessFailed<Excel5File>(options, file, target);
}

}  // namespace tamrix
