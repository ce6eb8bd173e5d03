// Writing a one-sheet BIFF3 worksheet: the leading records with the fixed
// list of number formats, the cells, and the closing records with the used
// range patched into DIMENSIONS.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "dataset/sheet/replacing_file.h"
#include "dataset/sheet/xl_file.h"
#include "runtime/common/stream_errors.h"
#include "runtime/missing_value.h"

namespace tamrix::dataset {
namespace {

constexpr uint16_t kCellXf = 0;
// Positions in the order writeLeadingRecords writes its xf records: 1 + 4 + 10 + 1 come first, so
// the date style is number 16 and the date cell format number 17. Adding, dropping or moving an xf
// call there shifts these numbers.
constexpr uint16_t kDateCellXf = 17;
constexpr uint16_t kDateStyleXf = 16;
// An rk number keeps its two lowest bits for flags, which leaves a signed integer 30 bits:
// -536870912 to 536870911.
constexpr int32_t kLargestRkInteger = (1 << 29) - 1;
constexpr int32_t kSmallestRkInteger = -(1 << 29);
// The program's code page, Windows-1252.
constexpr uint16_t kAnsiCodePage = 1252;

// Accepts a value that differs from a whole number by less than 2^-52 of itself, about one step of
// a double, so the rounding left by a multiplication is forgiven. The negated range test also
// turns NaN away, and integer is set only on success.
bool isWholeWithin(double value, int32_t& integer) {
  if (!(value >= kSmallestRkInteger && value <= kLargestRkInteger)) return false;
  const double nearest = std::nearbyint(value);
  const double difference = std::fabs(value - nearest);
  if (difference != 0 && difference >= std::ldexp(std::fabs(value), -52)) return false;
  integer = static_cast<int32_t>(nearest);
  return true;
}

// Tries the two rk forms. If the low 34 bits of the double are clear, its upper half is the rk, as
// 1.5 gives 0x3FF80000; otherwise a whole number is shifted left by two and marked with 0x02.
// divideFlag, 0 or 1, goes into the lowest bit and tells readers to divide by 100.
bool tryRk(double value, uint32_t divideFlag, uint32_t& rk) {
  const auto bits = std::bit_cast<uint64_t>(value);
  if ((bits & 0x3FFFFFFFFull) == 0) {
    rk = static_cast<uint32_t>(bits >> 32) | divideFlag;
    return true;
  }
  int32_t integer = 0;
  if (isWholeWithin(value, integer)) {
    rk = (static_cast<uint32_t>(integer) << 2) | 0x02u | divideFlag;
    return true;
  }
  return false;
}

}  // namespace

// The plain value is tried first, then its hundredfold with the divide flag: 12345.67 becomes
// 1234567 and is stored as 1234567 * 4 + 3 = 4938271. On false rk is unchanged and the caller has
// to write the full double.
bool doubleToRk(double value, uint32_t& rk) {
  if (tryRk(value, 0, rk)) return true;
  // Multiplied in extended precision, so 12345.67 becomes exactly 1234567.
  const auto scaled = static_cast<double>(static_cast<long double>(value) * 100.0L);
  return tryRk(scaled, 1, rk);
}

void XLFile::startWriting(const counted_string& name, int32_t openMode) {
  auto file = std::make_unique<ReplacingFile>(name, openMode);
  // Taken before the move below hands the file to the stream; finish needs this pointer to commit
  // or abandon it.
  writer_ = file.get();
  attachStream(std::move(file), true, name);
  biffVersion = 3;
  uses1904 = false;
  maxTextLength = 255;
  // The used range starts inside out, with the first bounds high and the end bounds zero, so the
  // first cell written replaces both column bounds.
  usedFirstRow = 65535;
  usedEndRow = 0;
  usedFirstColumn = 255;
  usedEndColumn = 0;
  writeLeadingRecords();
}

void XLFile::writeLeadingRecords() {
  auto wordRecord = [this](uint16_t type, uint16_t value) {
    beginRecord(type);
    putWord(value);
    writeRecord();
  };
  beginRecord(0x0209);
  putWord(0x0000);
  putWord(0x0010);
  putWord(0x0000);
  writeRecord();
  wordRecord(0x0042, kAnsiCodePage);
  wordRecord(0x000D, 1);
  wordRecord(0x000C, 50);
  wordRecord(0x000F, 1);
  wordRecord(0x0011, 0);
  beginRecord(0x0010);
  putDouble(0.001);
  writeRecord();
  wordRecord(0x005F, 1);
  wordRecord(0x000E, 1);
  wordRecord(0x0022, 0);
  wordRecord(0x002A, 0);
  wordRecord(0x002B, 0);
  wordRecord(0x0082, 0);
  beginRecord(0x0080);
  for (int i = 0; i < 4; ++i) putWord(0);
  writeRecord();
  beginRecord(0x0225);
  putWord(0);
  putWord(255);
  writeRecord();
  for (int i = 0; i < 4; ++i) {
    beginRecord(0x0231);
    putWord(200);
    putWord(0);
    putWord(0x7FFF);
    // The length byte must match the name that follows.
    putByte(5);
    putBytes("Arial", 5);
    writeRecord();
  }
  beginRecord(0x0014);
  writeRecord();
  beginRecord(0x0015);
  writeRecord();
  wordRecord(0x0083, 0);
  wordRecord(0x0084, 0);
  for (const auto& [type, margin] :
       {std::pair<uint16_t, double>{0x0026, 0.75}, {0x0027, 0.75}, {0x0028, 1.0}, {0x0029, 1.0}}) {
    beginRecord(type);
    putDouble(margin);
    writeRecord();
  }
  wordRecord(0x0040, 0);
  // An xf record refers to a number format by its position in this list, so the order written here
  // must stay that of builtInNumberFormat.
  for (int32_t i = 0; i < kBuiltInFormatCount; ++i) {
    const std::string_view text = builtInNumberFormat(i);
    beginRecord(0x001E);
    putByte(static_cast<uint8_t>(text.size()));
    putBytes(text.data(), static_cast<int32_t>(text.size()));
    writeRecord();
  }
  wordRecord(0x0019, 0);
  auto xf = [this](uint8_t font, uint8_t format, uint8_t type, uint8_t attributes, uint16_t parent) {
    beginRecord(0x0243);
    putByte(font);
    putByte(format);
    putByte(type);
    putByte(attributes);
    // The parent's number fills the upper twelve bits: style 16 becomes 0x0100, and 0xFFF, used by
    // the style records, stands for no parent.
    putWord(static_cast<uint16_t>(parent << 4));
    putWord(0xCE00);
    putQuad(0);
    writeRecord();
    ++xfCount;
  };
  xf(0, 0, 0xF5, 0x00, 0xFFF);
  for (const uint8_t font : {1, 1, 2, 2}) xf(font, 0, 0xF5, 0xF4, 0xFFF);
  for (int i = 0; i < 10; ++i) xf(0, 0, 0xF5, 0xF4, 0xFFF);
  xf(0, 0, 0x01, 0x00, 0);
  xf(1, kFileDateFormat, 0xF5, 0xF8, 0xFFF);
  // The date cells name their number format as their own (the flag 0x04 of
  // the attributes used): readers that do not follow a cell's style to its
  // parent would show their serials as numbers.
  xf(0, kFileDateFormat, 0x01, 0x04, kDateStyleXf);
  beginRecord(0x0293);
  putWord(0x8000);
  putByte(0);
  putByte(0xFF);
  writeRecord();
  beginRecord(0x0293);
  putWord(kDateStyleXf);
  putByte(4);
  putBytes("Date", 4);
  writeRecord();
  wordRecord(0x0055, 10);
  // Remembered so that writeClosingRecords can return here. The five zero words only hold the
  // place until the used range is known.
  dimensionsOffset = stream->tell();
  beginRecord(0x0200);
  for (int i = 0; i < 5; ++i) putWord(0);
  writeRecord();
}

// The end column is exclusive: a first cell in column 3 gives the range 3 to 4.
void XLFile::widenColumns(int32_t column) {
  if (column < usedFirstColumn) usedFirstColumn = static_cast<int16_t>(column);
  if (column + 1 > usedEndColumn) usedEndColumn = static_cast<int16_t>(column + 1);
}

// Picks the smallest record that holds the number: four bytes as rk where doubleToRk succeeds,
// else the eight of a double. A missing value becomes an error cell with code 0x0F; the byte after
// the code is 1 for an error and 0 for a boolean.
void XLFile::writeNumberCell(double value, uint16_t xf, int32_t column) {
  auto header = [&](uint16_t type) {
    beginRecord(type);
    putWord(static_cast<uint16_t>(currentRow));
    putWord(static_cast<uint16_t>(column));
    putWord(xf);
  };
  if (isNA(value)) {
    header(0x0205);
    putByte(0x0F);
    putByte(1);
  } else if (uint32_t rk = 0; doubleToRk(value, rk)) {
    header(0x027E);
    putQuad(rk);
  } else {
    header(0x0203);
    putDouble(value);
  }
  writeRecord();
}

// Writes into currentRow, which must be set beforehand. The kind decides what value points to: an
// int32_t for booleans, integers and errors, a double for numbers and dates, characters for text.
// False means the cell was refused, by mode, position or unknown kind; empty cells and empty texts
// return true but write nothing and leave the used range alone.
bool XLFile::writeCell(int32_t kind, const void* value, int32_t length, int32_t column) {
  if (!createMode || !columnInWindow(column) || column < 0 || column >= maxColumns || currentRow < 0 ||
      currentRow >= maxRows)
    return false;
  auto header = [&](uint16_t type) {
    beginRecord(type);
    putWord(static_cast<uint16_t>(currentRow));
    putWord(static_cast<uint16_t>(column));
    putWord(kCellXf);
  };
  switch (kind) {
    case kCellEmpty: return true;
    case kCellText: {
      if (length <= 0) return true;
      // Longer text is cut at maxTextLength, 255 here, and the call still returns true.
      const int32_t n = std::min(length, maxTextLength);
      header(0x0204);
      putWord(static_cast<uint16_t>(n));
      putBytes(value, n);
      writeRecord();
      break;
    }
    case kCellBoolean:
      header(0x0205);
      putByte(*static_cast<const int32_t*>(value) != 0 ? 1 : 0);
      putByte(0);
      writeRecord();
      break;
    case kCellInteger: {
      const int32_t integer = *static_cast<const int32_t*>(value);
      // Integers beyond the 30-bit range, such as 536870912, go out as doubles, which hold every
      // int32_t exactly.
      if (integer >= kSmallestRkInteger && integer <= kLargestRkInteger) {
        header(0x027E);
        putQuad((static_cast<uint32_t>(integer) << 2) | 0x02u);
      } else {
        header(0x0203);
        putDouble(integer);
      }
      writeRecord();
      break;
    }
    case kCellNumber: writeNumberCell(*static_cast<const double*>(value), kCellXf, column); break;
    case kCellDate:
      // The day number is converted to a serial first; xf 17 is what makes readers show that
      // serial as a date.
      writeNumberCell(dayNumberToExcelSerial(*static_cast<const double*>(value), false), kDateCellXf, column);
      break;
    case kCellError:
      header(0x0205);
      // Error values are kept 48 below their file codes: -33 is written as 15, or 0x0F.
      putByte(static_cast<uint8_t>((*static_cast<const int32_t*>(value) + 48) % 256));
      putByte(1);
      writeRecord();
      break;
    default: return false;
  }
  widenColumns(column);
  return true;
}

void XLFile::writeClosingRecords() {
  beginRecord(0x003D);
  putWord(200);
  putWord(200);
  putWord(10000);
  putWord(7000);
  putByte(0);
  writeRecord();
  beginRecord(0x001D);
  putByte(3);
  putWord(0);
  putWord(0);
  putWord(0);
  putWord(1);
  putWord(0);
  putWord(0);
  putByte(0);
  putByte(0);
  writeRecord();
  beginRecord(0x000A);
  writeRecord();
  // Overwrites the placeholder in place, so this record must keep the same five words; a different
  // size would damage the records after it. The stream then goes back to the end of the file.
  stream->seek(dimensionsOffset);
  beginRecord(0x0200);
  putWord(static_cast<uint16_t>(usedFirstRow));
  putWord(static_cast<uint16_t>(usedEndRow));
  putWord(static_cast<uint16_t>(usedFirstColumn));
  putWord(static_cast<uint16_t>(usedEndColumn));
  putWord(0);
  writeRecord();
  stream->seek_from(0, kSeekFromEnd);
}

void XLFile::finish() {
  if (!createMode || finished_) return;
  // Set before any work, so a call after a failed one returns at once instead of writing the
  // closing records again.
  finished_ = true;
  // A failure in earlier writes is caught here, and one in the closing records below; both abandon
  // the file and throw, so commit is reached only with every record written.
  if (writer_->failed()) {
    writer_->abandon();
    throw file_io_failed(fileName);
  }
  try {
    writeClosingRecords();
  } catch (...) {
    writer_->abandon();
    throw;
  }
  writer_->commit();
}

}  // namespace tamrix::dataset
