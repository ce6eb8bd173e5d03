// Reading the cells of a BIFF sheet: positioning on a row through the
// sheet's row index, and walking a row's cell records.

#include <algorithm>
#include <bit>
#include <cstring>

#include "dataset/sheet/xl_file.h"
#include "runtime/common/byte_stream.h"

namespace tamrix::dataset {
namespace {

constexpr uint16_t kRecordMulRk = 0x00BD;
constexpr uint16_t kRecordDbCell = 0x00D7;
constexpr uint16_t kRecordRow = 0x0208;
// The row index has one entry for this many rows; seekRow divides by it to find the entry.
constexpr int32_t kRowsPerBlock = 32;

// Records after which a sheet holds no more cells.
bool endsCells(uint16_t type) {
  switch (type) {
    case 0x000A:
    case 0x001C:
    case 0x001D:
    case 0x003D:
    case 0x005D:
    case 0x00EC:
    case 0x01B6:
    case 0x023E: return true;
    default: return false;
  }
}

bool isCellRecord(uint16_t type) {
  switch (type) {
    case 0x0001:
    case 0x0201:
    case 0x0002:
    case 0x0003:
    case 0x0203:
    case 0x027E:
    case 0x00BD:
    case 0x00BE:
    case 0x0004:
    case 0x0204:
    case 0x00D6:
    case 0x00FD:
    case 0x0005:
    case 0x0205:
    case 0x0006:
    case 0x0206:
    case 0x0406: return true;
    default: return false;
  }
}

// Records that may stand between a FORMULA and the STRING of its result.
bool precedesFormulaString(uint16_t type) { return type == 0x04BC || type == 0x0221 || type == 0x0236; }

}  // namespace

// Unpacks a 32-bit number whose two low bits are flags: 0x02 marks a signed integer in the upper
// 30 bits, 0x01 a value to be divided by 100. So 49383 is 12345 with both flags set and gives
// 123.45. Without 0x02 the upper bits are the top of a double: 0x3FF00000 gives 1.0.
double rkToDouble(uint32_t rk) {
  double value;
  if ((rk & 0x02) != 0) {
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    value = std::bit_cast<double>(static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32);
  }
  return (rk & 0x01) != 0 ? value / 100 : value;
}

// Leaves the record positioned at the cell's value. The older layout has three attribute bytes,
// with the format index in the low six bits of the first; the other two are skipped to keep the
// position right.
void XLFile::readCellHeader(int32_t& row, int32_t& column, int32_t& xf, bool biff2Attributes) {
  row = getWord();
  column = getWord();
  if (biff2Attributes) {
    xf = getByte() & 0x3F;
    skipBytes(2);
  } else {
    xf = getWord();
  }
}

// The cell's format alone decides between date and number, and a format index outside the table
// gives a plain number. The value points at cellNumber, which the next number overwrites.
void XLFile::setNumber(double number, int32_t xf, int32_t& kind, const void*& value) {
  const bool date = xf >= 0 && static_cast<size_t>(xf) < xfFormat.size() &&
                    formatIsDate.isDate(xfFormat[static_cast<size_t>(xf)]);
  cellNumber = date ? excelSerialToDayNumber(number, uses1904) : number;
  kind = date ? kCellDate : kCellNumber;
  value = &cellNumber;
}

bool XLFile::readFormulaResult(int32_t xf, int32_t& kind, const void*& value, int32_t& length) {
  uint8_t result[8];
  getBytes(result, 8);
  // Two high bytes of 0xFF would make a NaN, so this pattern is free to mark a result that is no
  // number, with its kind in byte 0.
  if (result[6] != 0xFF || result[7] != 0xFF) {
    const double number = std::bit_cast<double>(
        static_cast<uint64_t>(result[0]) | static_cast<uint64_t>(result[1]) << 8 |
        static_cast<uint64_t>(result[2]) << 16 | static_cast<uint64_t>(result[3]) << 24 |
        static_cast<uint64_t>(result[4]) << 32 | static_cast<uint64_t>(result[5]) << 40 |
        static_cast<uint64_t>(result[6]) << 48 | static_cast<uint64_t>(result[7]) << 56);
    // Six bytes to skip, two for the formula's size and three for its content must be left; a
    // shorter record counts as a plain zero.
    if (number == 0 && biffVersion >= 5 && bytesLeft() >= 6 + 2 + 3) {
      // NA() stores 0 as its result; the formula tells it from a real zero.
      skipBytes(6);
      const uint16_t size = getWord();
      const uint8_t a = getByte(), b = getByte(), c = getByte();
      if (size == 3 && a == 0x41 && b == 0x0A && c == 0x00) {
        cellCode = kErrorCellNotAvailable;
        kind = kCellError;
        value = &cellCode;
        return true;
      }
    }
    setNumber(number, xf, kind, value);
    return true;
  }
  switch (result[0]) {
    case 0: {
      // A text result follows in a record of its own, so this reads on past the formula record and
      // changes the current record. An empty text gives false, and readCell then passes the cell
      // over.
      while (nextRecord()) {
        if (recordType == 0x0007 || recordType == 0x0207) {
          const int32_t count = recordType == 0x0007 ? getByte() : getWord();
          const int32_t n = readString(count, cellText, kCellTextCapacity - 1);
          cellText[n] = '\0';
          if (n == 0) return false;
          kind = kCellText;
          value = cellText;
          length = n;
          return true;
        }
        if (!precedesFormulaString(recordType)) {
          // No STRING: the result is lost, and the record belongs to what follows.
          keepPending();
          return false;
        }
      }
      keepPending();
      return false;
    }
    case 1:
      cellCode = result[2] != 0 ? 1 : 0;
      kind = kCellBoolean;
      value = &cellCode;
      return true;
    case 2:
      cellCode = kErrorCellBase + result[2];
      kind = kCellError;
      value = &cellCode;
      return true;
    default: return false;
  }
}

// Delivers the next cell of the wanted row that lies in the window. Cells of earlier rows are
// passed over, and the first cell of a later row is kept pending for a later call. If row 7 is
// wanted and the next cell is in row 9, the calls for 7 and 8 answer false and the one for 9
// delivers it.
bool XLFile::readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column, int32_t row) {
  length = 0;
  if (createMode) return false;
  while (true) {
    // A multi-cell record is handed out one cell per call; mulRow stays set while entries remain
    // and the record position stands at the next one.
    if (mulRow >= 0 && recordType == kRecordMulRk && !recordPending) {
      while (mulNextColumn <= mulLastColumn) {
        const int32_t c = mulNextColumn++;
        // Both fields are read before the window test, because skipping an entry must still move
        // past its six bytes.
        const int32_t xf = getWord();
        const uint32_t rk = getQuad();
        if (!columnInWindow(c)) continue;
        setNumber(rkToDouble(rk), xf, kind, value);
        column = c;
        return true;
      }
      mulRow = -1;
      continue;
    }
    mulRow = -1;
    const bool got = nextRecord();
    const uint16_t type = recordType;
    if (!got || endsCells(type)) {
      keepPending();
      column = windowLastColumn + 1;
      return false;
    }
    if (!isCellRecord(type)) continue;
    const bool biff2 = biffVersion <= 2 && type <= 0x0006;
    int32_t cellRow = 0, c = 0, xf = 0;
    // These two hold several cells, so the header has no single format index; it stands in each
    // entry.
    if (type == kRecordMulRk || type == 0x00BE) {
      cellRow = getWord();
      c = getWord();
    } else {
      readCellHeader(cellRow, c, xf, biff2);
    }
    if (cellRow < row) continue;
    if (cellRow > row || !rowInWindow(cellRow)) {
      keepPending();
      column = windowLastColumn + 1;
      return false;
    }
    if (type == kRecordMulRk) {
      // Row, first column and last column take six bytes and each entry six more: 24 bytes hold
      // three cells. Columns 2 to 4 then agree with the entry count, and any mismatch raises an
      // error before a cell is delivered.
      if (recordLength < 12 || (recordLength - 6) % 6 != 0) raiseDamaged();
      const int32_t entries = (recordLength - 6) / 6;
      const uint32_t at = recordPos;
      recordPos = recordLength - 2u;
      const int32_t last = getWord();
      // Back to the first entry after the look at the last column, so that the branch at the
      // loop's top can start reading there.
      recordPos = at;
      if (last - c + 1 != entries) raiseDamaged();
      mulRow = cellRow;
      mulNextColumn = c;
      mulLastColumn = last;
      continue;
    }
    if (type == 0x00BE || !columnInWindow(c)) continue;
    switch (type) {
      case 0x0002: setNumber(getWord(), xf, kind, value); break;
      case 0x0003:
      case 0x0203: setNumber(getDouble(), xf, kind, value); break;
      case 0x027E: setNumber(rkToDouble(getQuad()), xf, kind, value); break;
      case 0x0004:
      case 0x0204:
      case 0x00D6: {
        const int32_t count = biff2 ? getByte() : getWord();
        const int32_t n = readString(count, cellText, kCellTextCapacity - 1);
        cellText[n] = '\0';
        if (n == 0) continue;
        kind = kCellText;
        value = cellText;
        length = n;
        break;
      }
      case 0x00FD: {
        const uint32_t index = getQuad();
        // Entry i + 1 ends string i, so the table has one entry more than there are strings:
        // offsets 0, 5, 9 put string 1 at byte 5 with length 4, and index 2 raises. The test for
        // empty comes first because size() - 1 would wrap around.
        if (sstOffsets.empty() || index >= sstOffsets.size() - 1) raiseDamaged();
        const uint32_t begin = sstOffsets[index];
        const uint32_t end = sstOffsets[index + 1];
        if (end == begin) continue;
        kind = kCellText;
        // Points into the shared text without a copy; the length, not a terminator, bounds it.
        value = sstText.data() + begin;
        length = static_cast<int32_t>(end - begin);
        break;
      }
      case 0x0005:
      case 0x0205: {
        const uint8_t v = getByte();
        const uint8_t flag = getByte();
        if (flag == 0) {
          cellCode = v != 0 ? 1 : 0;
          kind = kCellBoolean;
        } else {
          cellCode = kErrorCellBase + v;
          kind = kCellError;
        }
        value = &cellCode;
        break;
      }
      case 0x0006:
      case 0x0206:
      case 0x0406:
        if (!readFormulaResult(xf, kind, value, length)) continue;
        break;
      default: continue;
    }
    column = c;
    return true;
  }
}

// Tests whether a record header that could belong to the cell area stands at the offset. It moves
// the stream while looking, so the caller must seek again afterwards.
bool XLFile::verifiedCellStart(int64_t offset) {
  if (offset < sheetStart || offset + 4 > streamSize()) return false;
  seekTo(offset);
  uint8_t header[4];
  if (stream->read_chars(header, 4) < 4) return false;
  const auto type = static_cast<uint16_t>(header[0] | (header[1] << 8));
  const auto length = static_cast<uint16_t>(header[2] | (header[3] << 8));
  const bool rowRecord = type == 0x0008 || type == kRecordRow;
  return length <= kMaxRecordBody &&
         (rowRecord || type == kRecordDbCell || isCellRecord(type) || endsCells(type));
}

bool XLFile::seekRow(int32_t row) {
  if (createMode) return true;
  // Drops a half-delivered multi-cell record, whose remaining entries belong to the old position.
  mulRow = -1;
  if (rowIndex.empty() || usedEndRow <= usedFirstRow) {
    seekTo(sheetStart);
    return false;
  }
  // The return above ensures the lower bound is not over the upper one, as clamp requires.
  row = std::clamp(row, usedFirstRow, usedEndRow - 1);
  // With first used row 10, row 75 is 65 rows in and falls in block 2.
  size_t block = static_cast<size_t>((row - usedFirstRow) / kRowsPerBlock);
  if (block >= rowIndex.size()) block = rowIndex.size() - 1;
  // Reading starts at the first ROW record of the row's block: the cells of
  // the rows before the wanted one are passed over by readCell, so that
  // start is right whatever the offsets inside the block say.
  int64_t resume = rowIndex[block];
  // From version 5 on, the index leads to a DBCELL record that holds the distance back to the
  // block's start: at 5000 with distance 1200, reading resumes at 3800. Older files index the
  // start directly.
  if (biffVersion >= 5) {
    resume = -1;
    const int64_t dbcell = rowIndex[block];
    if (dbcell >= sheetStart && dbcell + 4 <= streamSize()) {
      seekTo(dbcell);
      if (readRecord() && recordType == kRecordDbCell && recordLength >= 4) resume = dbcell - getQuad();
    }
  }
  // A doubtful offset costs time but no cells: reading from the sheet's start reaches the same
  // row.
  if (resume < 0 || !verifiedCellStart(resume)) resume = sheetStart;
  seekTo(resume);
  afterEof_ = false;
  return true;
}

}  // namespace tamrix::dataset
