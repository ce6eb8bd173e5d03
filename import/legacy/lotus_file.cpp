// The worksheet base and the Lotus worksheets of READ and WRITE: WKS/WK1
// records (8-byte doubles) and WK3 records (10-byte extended reals and
// coded 16-bit numbers).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_file_kinds.h"
#include "import/legacy/foreign_target.h"
#include "import/legacy/spreadsheet_file.h"
#include "import/services/foreign_file_options.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/extended_real.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Maps worksheet rows and columns to the observations and members of a transfer, and reads and
// writes two Lotus record formats on top of that mapping. The base class converts between file
// positions and cells relative to the start cell; the two final classes add the record layouts and
// number encodings. Their readItem handles one record and returns true when the read is to end,
// with the pending thread error telling a failure from a normal end. The cell writers narrow rows
// and columns to words or bytes without a test of their own, so they depend on checkWriteLimits.
constexpr int32_t kTooLarge = 147;
// Texts longer than this are cut, so a record's length always fits its word.
constexpr size_t kLotusLabelLimit = 16384;

}  // namespace

// Splits the text into leading letters and trailing digits and gives zero-based positions: "B3"
// becomes row 2, column 1. On failure row and column are left as they were, because both are
// assigned after the last test.
bool parseStartCell(std::string_view text, int32_t& row, int32_t& column) {
  size_t letters = 0;
  while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters])) != 0) ++letters;
  // Both parts must be present, so "B" and "3" are refused. Six letters at most also keep the
  // base-26 column well inside 64 bits.
  if (letters == 0 || letters > 6 || letters == text.size()) return false;
  int64_t col = 0;
  for (size_t i = 0; i < letters; ++i) {
    const int64_t letter = textchars::asciiUpper(text[i]) - 'A';
    // Letters before the last count from 1 and the last counts from 0, which makes the result
    // zero-based. "AA" gives (0 + 0 + 1) * 26 = 26, then 26 + 0 = 26, the column right after "Z"
    // at 25.
    col = i + 1 < letters ? (col + letter + 1) * 26 : col + letter;
  }
  int64_t number = 0;
  for (size_t i = letters; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    // Tested after each digit, so a long run of digits is refused before the 64-bit number can
    // overflow.
    if (number > std::numeric_limits<int32_t>::max()) return false;
  }
  if (number < 1 || col > std::numeric_limits<int32_t>::max()) return false;
  row = static_cast<int32_t>(number - 1);
  column = static_cast<int32_t>(col);
  return true;
}

SpreadSheetFile::SpreadSheetFile(ForeignFileOptions& options, FileSpecification& file, ForeignTarget& target)
    : ForeignFile(options, file, target) {
  // An error from the base constructor is kept rather than replaced by a start cell error. Either
  // way the object exists with an error pending, which whoever constructs it must check.
  if (threadErrorPending()) return;
  if (!parseStartCell(options.startCell, startRow_, startCol_)) threadErrorSet(kInvalidStartCell);
}

// With start cell B2 and lines as observations, file cell C5 (row 4, column 2) becomes obs 3,
// member 1; by columns the two swap. Cells above or left of the start cell come out negative, so
// receivers must check the range.
void SpreadSheetFile::readCellAddress(ForeignCell& cell) {
  int32_t row = 0;
  int32_t column = 0;
  readRawCellAddress(row, column);
  if (options_.byObservation != 0) {
    cell.obs = row - startRow_;
    cell.member = column - startCol_;
  } else {
    cell.obs = column - startCol_;
    cell.member = row - startRow_;
  }
  cell.section = 0;
}

// The inverse of readCellAddress. An index of -1 means the line before the start cell, which does
// not exist when the start is in row 1 or column A; the result is then false and the writers below
// leave the cell out.
bool SpreadSheetFile::toFileCell(const ForeignCell& cell, int32_t& row, int32_t& column) const {
  if (options_.byObservation != 0) {
    row = startRow_ + cell.obs;
    column = startCol_ + cell.member;
  } else {
    row = startRow_ + cell.member;
    column = startCol_ + cell.obs;
  }
  return row >= 0 && column >= 0;
}

int32_t SpreadSheetFile::lineCount() const {
  if (sample_ != nullptr) return sample_->count();
  return target_.rowCount();
}

// Reports a range that would not fit as a pending error. Columns are tested first, so a range too
// large both ways is reported for its columns.
void SpreadSheetFile::checkRangeLimits(int32_t maxRow, int32_t maxCol) {
  if (threadErrorPending()) return;
  const int64_t n = memberCount_;
  // Widened before the multiplication, as the sample count times the cross sections can exceed 32
  // bits.
  const int64_t c = sample_ != nullptr ? static_cast<int64_t>(sample_->count()) * target_.crossSectionCount()
                                       : target_.rowCount() - 1;
  int64_t lastCol = 0;
  int64_t lastRow = 0;
  if (options_.byObservation != 0) {
    lastCol = startCol_ + n - 1;
    lastRow = startRow_ + c;
  } else {
    lastCol = startCol_ + c;
    lastRow = startRow_ + n - 1;
  }
  if (lastCol > maxCol) {
    // The limits are zero-based last positions and the message shows counts, hence the + 1 on both
    // sides: lastCol 256 against maxCol 255 reads "(257 > 256 columns)".
    threadErrorSetWithTexts(kTooLarge, vstring(),
                            vstring(("(" + std::to_string(lastCol + 1) + " > " + std::to_string(maxCol + 1) +
                                     " columns)").c_str()));
  } else if (lastRow > maxRow) {
    threadErrorSetWithTexts(kTooLarge, vstring(),
                            vstring(("(" + std::to_string(lastRow + 1) + " > " + std::to_string(maxRow + 1) +
                                     " rows)").c_str()));
  }
}

// Gives the corners of the written block, inclusive and zero-based. With start B2, three members
// and ten observations by line, the data ends at row 10, column 3; with dates and names written
// the block begins at row 0, column 0.
void SpreadSheetFile::writtenRange(int32_t& firstRow, int32_t& firstCol, int32_t& lastRow, int32_t& lastCol) const {
  const int32_t n = memberCount_;
  const int32_t c = lineCount();
  if (options_.byObservation != 0) {
    lastCol = startCol_ + n - 1;
    lastRow = startRow_ + c - 1;
  } else {
    lastCol = startCol_ + c - 1;
    lastRow = startRow_ + n - 1;
  }
  firstRow = startRow_;
  firstCol = startCol_;
  const bool labels = options_.isWrite != 0 && options_.writeDates != 0;
  const bool names = options_.isWrite != 0 && options_.namesInFile != 0;
  // The label column and the names line sit before the start cell.
  const bool labelsMoveColumn = options_.byObservation != 0;
  if (labels) {
    // The tests for > 0 keep the corner on the sheet when the start cell is already in the first
    // column or row, where toFileCell refuses the extra cells too.
    if (labelsMoveColumn && firstCol > 0) --firstCol;
    if (!labelsMoveColumn && firstRow > 0) --firstRow;
  }
  if (names) {
    if (labelsMoveColumn && firstRow > 0) --firstRow;
    if (!labelsMoveColumn && firstCol > 0) --firstCol;
  }
}

// Moves past the part of a record its reader did not use, so the next read starts on a record
// head. A length equal to or below the used part skips nothing.
void SpreadSheetFile::skipRest(int32_t length, int32_t used) {
  if (length > used) skipBytes(length - used);
}

namespace {

// Reads a record's type and length; false at the end of the data, which
// ends a Lotus read without an error.
bool readRecordHead(ForeignFile& file, uint16_t& type, uint16_t& length) {
  type = file.readUInt16();
  length = file.readUInt16();
  // The unexpected end alone is cleared. Other errors stay pending, and since readItem ends the
  // read on false in both cases, the pending error is what separates them.
  if (currentThreadErrorCode() == errorcode::kUnexpectedEnd) {
    threadErrorClear();
    return false;
  }
  return !threadErrorPending();
}

// A record shorter than its fixed part ends the read.
bool hasFixedPart(uint16_t length, int32_t fixed) {
  if (length >= fixed) return true;
  // Unlike data that simply runs out, a length too small for its record type leaves this error
  // pending, so the read counts as failed.
  threadErrorSet(errorcode::kUnexpectedEnd);
  return false;
}

// Reads n bytes whatever the text turns out to be, cuts it at the first zero byte and then drops
// the prefix. The bytes "'Sales" and a zero give "Sales"; an empty text stays empty.
std::string labelText(ForeignFile& file, int32_t n) {
  std::string text;
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
    const char c = static_cast<char>(file.readByte());
    // Bytes past the limit are still read, just not kept; stopping early would leave the next read
    // in the middle of this record.
    if (text.size() < kLotusLabelLimit) text.push_back(c);
  }
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  // The first character is the alignment prefix.
  if (!text.empty()) text.erase(0, 1);
  return text;
}

class LotusFile final : public SpreadSheetFile {
 public:
  using SpreadSheetFile::SpreadSheetFile;

  // The format byte of a cell: protected, special kind, the default format
  // or D4 (the full international date).
  static constexpr uint8_t kDefaultCellFormat = 0xFF;
  static constexpr uint8_t kDateCellFormat = 0xF9;

  bool readItem() override {
    uint16_t type = 0;
    uint16_t length = 0;
    if (!readRecordHead(*this, type, length)) return true;
    switch (type) {
      case 1: return true;
      case 6:
        skipBytes(length);
        break;
      case 13: {
        // Five bytes of cell address and a two-byte integer. The other cases count the same way: 5
        // + 8 = 13 for a double, and 5 before a text.
        if (!hasFixedPart(length, 7)) return true;
        ForeignCell cell;
        readCellAddress(cell);
        // The cast restores the sign: the word 0xFFFF is stored as -1, not 65535.
        const auto value = static_cast<int16_t>(readUInt16());
        storeNumber(value, cell);
        skipRest(length, 7);
        break;
      }
      case 14:
      case 16: {
        if (!hasFixedPart(length, 13)) return true;
        ForeignCell cell;
        readCellAddress(cell);
        const double value = readNumberValue();
        storeNumber(value, cell);
        // Whatever follows the value in a longer record is passed over; just the number is taken.
        skipRest(length, 13);
        break;
      }
      case 15: {
        if (!hasFixedPart(length, 5)) return true;
        ForeignCell cell;
        readCellAddress(cell);
        const std::string text = labelText(*this, length - 5);
        storeCellText(text, cell);
        break;
      }
      default: skipBytes(length); break;
    }
    return endOfReadInRecord();
  }
  void writeNumberCell(double value, const ForeignCell& cell) override {
    numberCell(value, kDefaultCellFormat, cell);
  }
  void writeDateValueCell(double value, int16_t displayWord, const ForeignCell& cell) override {
    // Serials of the 1900 system, as the spreadsheets count them, shown as
    // the international date (D4).
    if (isNA(value)) return;
    const double serial = spreadsheetSerialOf(value);
    if (isNA(serial)) {
      // A date without a spreadsheet serial is written as text, so it is not lost from the sheet.
      writeDateAsText(value, displayWord, cell);
      return;
    }
    numberCell(serial, kDateCellFormat, cell);
  }
  void numberCell(double value, uint8_t format, const ForeignCell& cell) {
    int32_t row = 0;
    int32_t column = 0;
    // A missing value writes no record at all, so its cell stays empty in the file.
    if (isNA(value) || !toFileCell(cell, row, column)) return;
    putWord(14);
    // The length covers what follows it: format byte 1, column 2, row 2, value 8.
    putWord(13);
    putByte(format);
    putWord(static_cast<uint16_t>(column));
    putWord(static_cast<uint16_t>(row));
    writeNumberValue(value);
  }
  void writeTextCell(std::string_view text, const ForeignCell& cell) override {
    int32_t row = 0;
    int32_t column = 0;
    if (!toFileCell(cell, row, column)) return;
    const std::string bytes = codePageText(text, cell);
    // Cut after the code page conversion, because the limit is on the bytes that go to the file.
    // The view points into bytes, which must outlive the last putText.
    text = std::string_view(bytes).substr(0, std::min(bytes.size(), kLotusLabelLimit));
    putWord(15);
    // The 7 is the format byte, column and row (5), the alignment prefix (1) and the closing byte
    // (1). With the text limited to 16384 bytes the sum is at most 16391, which fits a word.
    putWord(static_cast<uint16_t>(text.size() + 7));
    putByte(0xFF);
    putWord(static_cast<uint16_t>(column));
    putWord(static_cast<uint16_t>(row));
    putText("'", false);
    putText(text, true);
  }
  void writeHeader() override {
    putWord(0);
    putWord(2);
    putWord(0x0406);
    int32_t firstRow = 0;
    int32_t firstCol = 0;
    int32_t lastRow = 0;
    int32_t lastCol = 0;
    writtenRange(firstRow, firstCol, lastRow, lastCol);
    putWord(6);
    putWord(8);
    putWord(static_cast<uint16_t>(firstCol));
    putWord(static_cast<uint16_t>(firstRow));
    putWord(static_cast<uint16_t>(lastCol));
    putWord(static_cast<uint16_t>(lastRow));
  }
  void writeTrailer() override {
    putWord(1);
    putWord(0);
  }
  void checkWriteLimits() override { checkRangeLimits(0x2000, 0xFF); }
  void readRawCellAddress(int32_t& row, int32_t& column) override {
    (void)readByte();
    column = readUInt16();
    row = readUInt16();
  }
  double readNumberValue() override {
    uint8_t b[8] = {};
    for (uint8_t& x : b) x = readByte();
    // The bit pattern of an infinity of either sign, whatever the lowest byte holds, reads as
    // missing.
    if (b[1] == 0 && b[2] == 0 && b[3] == 0 && b[4] == 0 && b[5] == 0 && b[6] == 0xF0 &&
        (b[7] == 0xFF || b[7] == 0x7F)) {
      return NA;
    }
    double value = 0;
    // Takes the bytes in the machine's own order, so it relies on a little-endian host, where b[7]
    // holds the sign and the top of the exponent.
    std::memcpy(&value, b, sizeof value);
    return tamedCellValue(value);
  }
  void writeNumberValue(double value) override {
    uint8_t b[8];
    std::memcpy(b, &value, sizeof b);
    putBytes(b, 8);
  }

 private:
  // The end of the file inside a record ends the read quietly.
  static bool endOfReadInRecord() {
    if (currentThreadErrorCode() == errorcode::kUnexpectedEnd) {
      threadErrorClear();
      return true;
    }
    return threadErrorPending();
  }
};

// An even word is twice a whole number, so 6 gives 3 and 0xFFFE gives -1. An odd word holds a
// factor index in bits 1 to 3 and a signed multiplier above them: 0x35 has index 2 and multiplier
// 3, giving 3 * 0.05 = 0.15.
double wk3CodedNumber(uint16_t word) {
  const auto v = static_cast<int16_t>(word);
  if ((word & 1) == 0) return v / 2.0;
  static constexpr double kFactors[8] = {5000, 500, 0.05, 0.005, 0.0005, 0.00005, 0.0625, 0.015625};
  // The integer part sits above the four code bits, as a signed number.
  const int32_t t = static_cast<int32_t>(v) >> 4;
  return t * kFactors[(word >> 1) & 7];
}

class Lotus3File final : public SpreadSheetFile {
 public:
  using SpreadSheetFile::SpreadSheetFile;

  bool readItem() override {
    uint16_t type = 0;
    uint16_t length = 0;
    if (!readRecordHead(*this, type, length)) return true;
    switch (type) {
      case 1: return true;
      case 22: {
        // The cell address takes four bytes here, not five: a row word and two single bytes. That
        // gives 4 + 10 = 14 for an extended real and 4 + 2 = 6 for a coded number.
        if (!hasFixedPart(length, 4)) return true;
        ForeignCell cell;
        readCellAddress(cell);
        const std::string text = labelText(*this, length - 4);
        storeCellText(text, cell);
        break;
      }
      case 23:
      case 25: {
        if (!hasFixedPart(length, 14)) return true;
        ForeignCell cell;
        readCellAddress(cell);
        storeNumber(readNumberValue(), cell);
        skipRest(length, 14);
        break;
      }
      case 24: {
        if (!hasFixedPart(length, 6)) return true;
        ForeignCell cell;
        readCellAddress(cell);
        storeNumber(wk3CodedNumber(readUInt16()), cell);
        skipRest(length, 6);
        break;
      }
      default: skipBytes(length); break;
    }
    if (currentThreadErrorCode() == errorcode::kUnexpectedEnd) {
      threadErrorClear();
      return true;
    }
    return threadErrorPending();
  }
  void writeNumberCell(double value, const ForeignCell& cell) override {
    int32_t row = 0;
    int32_t column = 0;
    if (isNA(value) || !toFileCell(cell, row, column)) return;
    putWord(23);
    putWord(14);
    putWord(static_cast<uint16_t>(row));
    putByte(0);
    // The column has a single byte, so a value above 255 would wrap to another column; the limit
    // of 0xFF in checkWriteLimits rules that out.
    putByte(static_cast<uint8_t>(column));
    writeNumberValue(value);
  }
  void writeTextCell(std::string_view text, const ForeignCell& cell) override {
    int32_t row = 0;
    int32_t column = 0;
    if (!toFileCell(cell, row, column)) return;
    const std::string bytes = codePageText(text, cell);
    text = std::string_view(bytes).substr(0, std::min(bytes.size(), kLotusLabelLimit));
    putWord(22);
    // Four address bytes, the prefix and the closing byte make up the 6.
    putWord(static_cast<uint16_t>(text.size() + 6));
    putWord(static_cast<uint16_t>(row));
    putByte(0);
    putByte(static_cast<uint8_t>(column));
    putText("'", false);
    putText(text, true);
  }
  void writeHeader() override {
    const int32_t n = memberCount_;
    const int32_t c = sample_ != nullptr ? sample_->last() - sample_->first() : target_.rowCount();
    int32_t lastRow = 0;
    int32_t lastCol = 0;
    if (options_.byObservation != 0) {
      lastRow = startRow_ + c;
      lastCol = startCol_ + n;
    } else {
      lastRow = startRow_ + n;
      lastCol = startCol_ + c;
    }
    putWord(0);
    // 26 bytes: two words, two corners of four bytes each, and the seven words of the loop. Adding
    // or removing a field means changing this length, or readers lose step with the records.
    putWord(0x1A);
    putWord(0x1000);
    putWord(4);
    putWord(static_cast<uint16_t>(startRow_));
    putByte(0);
    putByte(static_cast<uint8_t>(startCol_));
    putWord(static_cast<uint16_t>(lastRow));
    putByte(0);
    putByte(static_cast<uint8_t>(lastCol));
    for (const uint16_t w : {1, 0, 0x0201, 0, 0, 0, 0}) putWord(w);
    putWord(4);
    // Counts the 14 words written below, two bytes each.
    putWord(28);
    for (const uint16_t w : {0x0101, 0x0001, 0x0000, 0x1408, 0x0448, 0x0004, 0xCF56, 0x0008, 0xFBF2, 0x001D, 0xCF56,
                             0x0002, 0x0A68, 0x00FC}) {
      putWord(w);
    }
  }
  void writeTrailer() override {
    putWord(1);
    putWord(0);
  }
  void checkWriteLimits() override { checkRangeLimits(0x2000, 0xFF); }
  void readRawCellAddress(int32_t& row, int32_t& column) override {
    // The row comes first here, the reverse of the WKS order. The byte between row and column has
    // to be consumed even though its value is not used.
    row = readUInt16();
    (void)readByte();
    column = readByte();
  }
  double readNumberValue() override {
    ExtendedReal x;
    for (uint8_t& b : x.bytes) b = readByte();
    const auto& b = x.bytes;
    // Two byte patterns mean missing and are caught before the conversion to double. In the
    // second, the exponent bits are all ones with the low seven bytes zero, for either sign.
    if (b[7] == 0xE0 && b[8] == 0xFF && b[9] == 0xFF) return NA;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0 && b[4] == 0 && b[5] == 0 && b[6] == 0 && b[8] == 0xFF &&
        (b[9] == 0xFF || b[9] == 0x7F)) {
      return NA;
    }
    double value = 0;
    extendedToDouble(x, value);
    return tamedCellValue(value);
  }
  void writeNumberValue(double value) override {
    ExtendedReal x;
    doubleToExtended(value, x);
    putBytes(x.bytes.data(), static_cast<int32_t>(x.bytes.size()));
  }
};

}  // namespace

double decodeWk3Number(uint16_t word) { return wk3CodedNumber(word); }

// Brings a number read from a file into the range the program stores: 1e120 becomes missing and
// 1e-200 becomes zero, while 1e50 passes unchanged. NaN and infinity become missing first, so the
// magnitude tests see finite values.
double tamedCellValue(double value) {
  if (isNA(value) || std::isnan(value) || std::isinf(value)) return NA;
  if (std::fabs(value) > 1e100) return NA;
  if (std::fabs(value) < 1e-100) return 0.0;
  return value;
}

std::unique_ptr<ForeignFile> makeLotusFile(ForeignFileOptions& options, FileSpecification& file,
                                           ForeignTarget& target) {
  return makeUnlessFailed<LotusFile>(options, file, target);
}

std::unique_ptr<ForeignFile> makeLotus3File(ForeignFileOptions& options, FileSpecification& file,
                                            ForeignTarget& target) {
  return makeUnlessFailed<Lotus3File>(options, file, target);
}

}  // namespace tamrix
