/*
 * Reads the leading records of a BIFF stream into lists of sheets, names, formats and shared
 * strings, and leaves the stream where the cells begin. The constructor chooses the source (data
 * object, compound file or plain file), attaches it and runs readWorkbook, which checks the BOF
 * and hands over to parseLeadingRecords. The record handlers share the current record (recordType,
 * recordLength, recordPos) and biffVersion, which decides their field widths, so a BOF has to come
 * before them. selectSheet later seeks to one sheet's offset and runs the same parser over that
 * sheet's own records.
 */
#include "dataset/sheet/xl_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dataset/base/data_object.h"
#include "dataset/core/comstream_handle.h"
#include "dataset/sheet/replacing_file.h"
#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_handle.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kErrorClipboard = 1518;

constexpr uint16_t kRecordContinue = 0x003C;
constexpr uint16_t kRecordEof = 0x000A;
constexpr int32_t kFormatTextCapacity = 128;
constexpr int32_t kSheetNameBytes = 200;
constexpr int32_t kNameBytes = 256;
constexpr int32_t kSharedStringBytes = 2000;
constexpr int32_t kBiffRows = 65536;
constexpr int32_t kBiffColumns = 256;

// Indexed by the single character code that stands for a built-in name in a NAME record: code 6
// gives Print_Area. readName tests the code against 14, the size of this table.
constexpr const char* kBuiltInNames[14] = {
    "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",        "Database",
    "Criteria",         "Print_Area",      "Print_Titles", "Recorder",       "Data_Form",
    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",  "_FilterDatabase"};

bool endsWithXls(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  std::string lower(tail);
  for (char& c : lower) c = static_cast<char>(platform::lowerCase1252(static_cast<unsigned char>(c)));
  return lower == ".xls";
}

// Type 0 is the BIFF2 form, and two zero bytes of padding would look just like it. Records are
// therefore fetched through nextRecord, which passes such padding over after an EOF.
bool isDimensions(uint16_t type) { return type == 0x0000 || type == 0x0200; }
bool isBof(uint16_t type) { return type == 0x0009 || type == 0x0209 || type == 0x0409 || type == 0x0809; }

}  // namespace

XLFile::XLFile(const counted_string& name, int32_t openMode, bool create) {
  maxColumns = kBiffColumns;
  maxRows = kBiffRows;
  if (create) {
    startWriting(name, openMode);
    return;
  }
  maxTextLength = 32767;
  // A data object is recognised with or without the extension and opened without it. A file on
  // disk keeps its name as given, because openForReading gets the untouched argument.
  std::string_view checked = name.view();
  if (endsWithXls(checked)) checked.remove_suffix(4);
  if (isDataObjectName(checked)) {
    openDataObject(counted_string(checked));
    return;
  }
  openForReading(name);
}

// Does nothing for a file that was read, or once finished_ is set. An exception leaving a
// destructor would end the program, so a caller that needs to hear of a failure calls finish
// itself.
XLFile::~XLFile() {
  if (!createMode || finished_) return;
  try {
    finish();
  } catch (...) {
    // A destructor cannot report; the target keeps what it held.
  }
}

void XLFile::openForReading(const counted_string& name) {
  std::unique_ptr<seekable_stream> source;
  try {
    source = std::make_unique<comstream_handle>(name, u"Workbook", u"Book");
  } catch (const db_exception& e) {
    // Only the answer that this is no compound file leads to the second attempt. Other errors go
    // to the caller as they are, so that a second open does not hide their cause.
    if (e.code != kErrorNotStorage) throw;
    // Workbooks before BIFF5 are plain streams of records.
    source = std::make_unique<file_handle>(name, kOpenExisting, false, 0);
  }
  attachStream(std::move(source), false, name);
  readWorkbook();
}

void XLFile::openDataObject(const counted_string& name) {
  fromDataObject = true;
  OleDataObject object(name.view());
  // Newest first: the loop stops at the first format offered, so an object with both Biff8 and
  // Biff4 is read as Biff8.
  static constexpr const char* kFormats[] = {"Biff8", "Biff5", "Biff4", "Biff3", "Biff"};
  const char* offered = nullptr;
  for (const char* format : kFormats) {
    if (object.isBound() && object.hasFormat(format)) {
      offered = format;
      break;
    }
  }
  std::vector<uint8_t> bytes;
  if (offered == nullptr || !object.getData(offered, bytes)) throw db_exception(kErrorClipboard);
  std::unique_ptr<seekable_stream> source;
  // The two newer formats arrive as the image of a compound file, the three older ones as bare
  // records, so each group needs its own kind of stream.
  const bool compound = std::strcmp(offered, "Biff8") == 0 || std::strcmp(offered, "Biff5") == 0;
  if (compound) {
    try {
      source = std::make_unique<comstream_handle>(std::move(bytes), u"Workbook", u"Book");
    } catch (const db_exception& e) {
      // There is no second attempt as a plain stream here: bytes offered as Biff8 or Biff5 that
      // are no compound file count as unusable clipboard data.
      if (e.code == kErrorNotStorage) throw db_exception(kErrorClipboard);
      throw;
    }
  } else {
    // Global memory of the older formats ends in one NUL byte.
    if (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    // Tested before the size is narrowed to int32_t for the memory file and for the write below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX / 2)) throw db_exception(kErrorClipboard);
    auto memory = std::make_unique<ram_file>(counted_string(kClipboardSourceName),
                                             std::max<int32_t>(16, static_cast<int32_t>(bytes.size())));
    if (!bytes.empty()) memory->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The write leaves the position behind the last byte, while readWorkbook expects to read the
    // BOF from the start.
    memory->seek(0);
    source = std::move(memory);
  }
  attachStream(std::move(source), false, counted_string(kClipboardSourceName));
  readWorkbook();
}

// Measured on the first call and kept, with -1 meaning not yet measured. The position is put back,
// so this can be called in the middle of a record.
int64_t XLFile::streamSize() {
  if (streamSize_ < 0) {
    const int64_t at = stream->tell();
    stream->seek_from(0, kSeekFromEnd);
    streamSize_ = stream->tell();
    stream->seek(at);
  }
  return streamSize_;
}

void XLFile::readWorkbook() {
  uint8_t first[2];
  const bool read = stream->read_chars(first, 2) == 2;
  // A BOF type is a little-endian word, so the constant low byte 0x09 comes first and the varying
  // high byte second: 09 08 is type 0x0809. The four values accepted are those isBof knows.
  if (!read || first[0] != 0x09 ||
      (first[1] != 0x00 && first[1] != 0x02 && first[1] != 0x04 && first[1] != 0x08)) {
    // Copied before the stream is given up, so that the error text does not depend on the member
    // afterwards.
    counted_string name = fileName;
    ownsStream = false;
    stream = nullptr;
    attachStream(nullptr, false, name);
    throw db_exception::with_whole_text(kErrorFileFormat, name.view());
  }
  // The two bytes just tested belong to the BOF record, which parseLeadingRecords has to read
  // again as a whole to set biffVersion.
  seekTo(0);
  const bool hitDimensions = parseLeadingRecords();
  dropNamesBeyondSheets();
  if (sheetCount > 0) {
    // With a sheet list each sheet has its own start, which selectSheet works out. dataStart
    // serves workbooks without a list.
    dataStart = -1;
    return;
  }
  // A BIFF4 workbook is read as its first sheet, whose records follow the
  // workbook's own.
  if (!hitDimensions && recordType == kRecordEof) {
    (void)parseLeadingRecords();
  }
  // After DIMENSIONS the stream stands at the first cell record. If parsing ended at an EOF or
  // without a record, the start is moved back to that point, so that a later read meets the end
  // again instead of running on.
  dataStart = stream->tell();
  if (recordType == kRecordEof || recordType == kNoRecord) dataStart = currentRecordOffset();
}

bool XLFile::nextRecord() {
  // A pending record has already been taken from the stream, so the padding test waits until that
  // record has been handed out.
  if (!recordPending && afterEof_) {
    // Zero words after an EOF are padding, not BIFF2 dimensions.
    afterEof_ = false;
    while (true) {
      const int64_t at = stream->tell();
      uint8_t pad[2];
      if (stream->read_chars(pad, 2) < 2) {
        stream->seek(at);
        break;
      }
      // A pair that is not zero is the type of the next record, so the position goes back before
      // it. With 00 00 00 00 09 08 after an EOF, two pairs are passed over and reading resumes at
      // 09.
      if (pad[0] != 0 || pad[1] != 0) {
        stream->seek(at);
        break;
      }
    }
  }
  const bool got = readRecord();
  if (got && recordType == kRecordEof) afterEof_ = true;
  return got;
}

// The handlers need not read a record to its end, and types without a case are passed over. The
// loop runs once for the workbook's records and again for each sheet that selectSheet enters,
// adding to the same lists.
bool XLFile::parseLeadingRecords() {
  while (nextRecord()) {
    const uint16_t type = recordType;
    if (isDimensions(type)) {
      readDimensions();
      return true;
    }
    if (type == kRecordEof) return false;
    if (isBof(type)) {
      // The first BOF settles the version for the whole stream; those that open the sheets later
      // do not change it.
      if (biffVersion < 0) {
        const uint16_t version = recordLength >= 2 ? getWord() : 0;
        if (type == 0x0009)
          biffVersion = 2;
        else if (type == 0x0209)
          biffVersion = 3;
        else if (type == 0x0409)
          biffVersion = 4;
        else if (version == 0x0600)
          biffVersion = 8;
        else if (version == 0x0500) {
          (void)getWord();
          const uint16_t build = getWord();
          const uint16_t year = getWord();
          // BIFF5 and BIFF7 share one version word and are told apart by build and year. Build
          // 2412 with year 1996 gives 5, while build 4000 with the same year gives 7.
          biffVersion = (year <= 1993 || build == 2412 || build == 3218 || build == 3321) ? 5 : 7;
        } else {
          // 999 passes the tests for version 8 and above, so a stream of unknown version is read
          // with the BIFF8 layouts.
          biffVersion = 999;
        }
        formatIsDate.setBuiltInDates(biffVersion >= 5);
      }
      continue;
    }
    switch (type) {
      case 0x000B:
      case 0x020B: readIndex(); break;
      case 0x0016: {
        const uint16_t count = getWord();
        // The count is just a hint for the allocation and is capped, so a large number in the file
        // cannot claim much memory. The map still grows as entries come.
        externSheetMap.reserve(std::min<uint16_t>(count, 1024));
        break;
      }
      case 0x0017: readExternSheet(); break;
      case 0x0018:
      case 0x0218: readName(); break;
      case 0x001E:
      case 0x041E: readFormat(); break;
      case 0x0022: uses1904 = getWord() != 0; break;
      case 0x003D:
        if (biffVersion >= 5) {
          skipBytes(10);
          activeSheet = getWord();
        } else {
          activeSheet = 0;
        }
        break;
      case 0x0043:
      case 0x00E0:
      case 0x0243:
      case 0x0443:
        // Each XF record adds exactly one entry, because cells refer to these records by position.
        // In BIFF2 the format number is the low six bits of its byte: 0xC5 gives 5.
        if (biffVersion <= 2) {
          skipBytes(2);
          xfFormat.push_back(getByte() & 0x3F);
        } else if (biffVersion <= 4) {
          skipBytes(1);
          xfFormat.push_back(getByte());
        } else {
          skipBytes(2);
          xfFormat.push_back(getWord());
        }
        break;
      case 0x0085: readBoundSheet(); break;
      case 0x00FC: readSharedStrings(); break;
      case 0x01AE: readSupbook(); break;
      default: break;
    }
  }
  return false;
}

void XLFile::readDimensions() {
  int64_t firstRow = 0, endRow = 0;
  if (biffVersion >= 8) {
    firstRow = getQuad();
    endRow = getQuad();
  } else {
    firstRow = getWord();
    endRow = getWord();
  }
  int32_t firstColumn = getWord();
  int32_t endColumn = getWord();
  // No rows but some columns is taken as an unknown extent, and the whole sheet is assumed. The
  // ends lie one past the format's limits, which the clamping below can never produce.
  if (endRow <= firstRow && endColumn != 0) {
    usedFirstRow = 0;
    usedEndRow = kBiffRows + 1;
    usedFirstColumn = 0;
    usedEndColumn = kBiffColumns + 1;
    return;
  }
  // The sheet holds no more than the format does, whatever the file says.
  endRow = std::min<int64_t>(endRow, kBiffRows);
  // The end is clamped before the start, so the start cannot pass it: rows 70000 to 80000 become
  // 65536 to 65536, an empty range.
  firstRow = std::min(firstRow, endRow);
  endColumn = std::min(endColumn, kBiffColumns);
  firstColumn = std::min(firstColumn, endColumn);
  usedFirstRow = static_cast<int32_t>(firstRow);
  usedEndRow = static_cast<int32_t>(endRow);
  usedFirstColumn = static_cast<int16_t>(firstColumn);
  usedEndColumn = static_cast<int16_t>(endColumn);
}

void XLFile::readIndex() {
  skipBytes(4);
  if (biffVersion >= 8) {
    const uint32_t first = getQuad();
    const uint32_t last = getQuad();
    // Two 16-bit row numbers read as one 32-bit field give a large first value: rows 0 and 10 read
    // as 655360. The position is then set to just behind those two words.
    if (last == 0 && first > 65535) {
      // Written with the rows of BIFF5.
      recordPos = 4;
      skipBytes(4);
    }
  } else {
    skipBytes(4);
  }
  if (biffVersion >= 3) skipBytes(4);
  // The list is replaced, not extended, since each sheet has its own index. A remainder of fewer
  // than four bytes is left unread.
  rowIndex.clear();
  while (bytesLeft() >= 4) rowIndex.push_back(getQuad());
}

void XLFile::readExternSheet() {
  if (biffVersion >= 8) {
    const uint16_t count = getWord();
    for (uint16_t i = 0; i < count && bytesLeft() >= 6; ++i) {
      const uint16_t book = getWord();
      const uint16_t first = getWord();
      const uint16_t last = getWord();
      const bool own = book < supbookKind.size() && supbookKind[book] == 0;
      // An entry is added even for a reference that cannot be used, as -1, because readName looks
      // entries up by position. Other workbooks, spans of several sheets and sheet numbers outside
      // the list all become -1.
      externSheetMap.push_back(own && first == last && first < sheetCount ? first : -1);
      ++externCount;
    }
    return;
  }
  // One entry per record; its encoded name says nothing a dataset needs.
  ++externCount;
}

void XLFile::readSupbook() {
  const uint16_t sheets = getWord();
  const uint16_t marker = bytesLeft() >= 2 ? getWord() : 0;
  // 0 marks the workbook itself, 1 any other source. The position in this list is the book number
  // that EXTERNSHEET entries use, so each record has to add one.
  supbookKind.push_back(sheets > 0 && marker == 0x0401 ? 0 : 1);
}

void XLFile::readFormat() {
  int32_t index;
  if (biffVersion >= 5) {
    index = getWord();
  } else {
    // Before BIFF5 the record carries no number of its own; the order of the records gives it,
    // starting at 0.
    index = formatCount++;
    if (biffVersion == 4) skipBytes(2);
  }
  const int32_t count = biffVersion >= 8 ? getWord() : getByte();
  // Sized in bytes for the longest result readString can store. A longer format is judged by its
  // first 128 characters.
  char text[kFormatTextCapacity * kBytesPerCharacter + 1];
  const int32_t n = readString(count, text, kFormatTextCapacity);
  (void)formatIsDate.classify(index, std::string_view(text, static_cast<size_t>(n)));
}

void XLFile::readBoundSheet() {
  // Leaving older versions out keeps sheetCount at 0, which is what makes readWorkbook treat a
  // BIFF4 workbook as a single sheet.
  if (biffVersion < 5) return;
  const uint32_t offset = getQuad();
  (void)getByte();
  const uint8_t type = getByte();
  const int32_t count = getByte();
  char text[kSheetNameBytes * kBytesPerCharacter + 1];
  const int32_t n = readString(count, text, kSheetNameBytes);
  const counted_string name = n == 0 ? counted_string("Sheet1") : counted_string(text, n);
  // Sheets of other types, such as charts, are added too, so that sheet numbers agree with the
  // order in the file.
  addSheet(name, offset, type != 0);
}

void XLFile::readSharedStrings() {
  (void)getQuad();
  const uint32_t unique = getQuad();
  sstOffsets.clear();
  sstText.clear();
  sstText.reserve(recordLength);
  // Each string takes three bytes at least, so the stream bounds the count.
  sstOffsets.reserve(std::min<uint64_t>(unique, static_cast<uint64_t>(streamSize()) / 3) + 1);
  // The offsets hold one entry more than there are strings: string i runs from entry i to entry i
  // + 1. The texts "ab", "" and "cde" give 0, 2, 2, 5.
  sstOffsets.push_back(0);
  char text[kSharedStringBytes * kBytesPerCharacter];
  for (uint32_t i = 0; i < unique; ++i) {
    // The character count is never split between records, so with fewer than two bytes left the
    // next string starts in the CONTINUE record.
    if (bytesLeft() < 2 && !continueRecord()) raiseDamaged();
    const int32_t count = getWord();
    const int32_t n = readString(count, text, kSharedStringBytes);
    sstText.insert(sstText.end(), text, text + n);
    sstOffsets.push_back(static_cast<uint32_t>(sstText.size()));
  }
}

bool XLFile::continueRecord() {
  if (!readRecord()) return false;
  // A string or table may only go on in a CONTINUE record.
  if (recordType != kRecordContinue) raiseDamaged();
  return true;
}

// Unlike the character loop of readString, this takes no option byte at the start of a CONTINUE
// record. Skipping 10 bytes with 4 left passes over 4 here and 6 in the next record. The end of
// the stream ends it quietly.
void XLFile::skipAcrossRecords(uint32_t n) {
  while (n > 0) {
    if (bytesLeft() == 0 && !continueRecord()) return;
    const uint32_t take = std::min<uint32_t>(n, static_cast<uint32_t>(bytesLeft()));
    skipBytes(static_cast<int32_t>(take));
    n -= take;
  }
}

int32_t XLFile::readString(int32_t count, char* buffer, int32_t capacity) {
  int32_t stored = 0;
  if (biffVersion < 8) {
    while (count > 0) {
      if (bytesLeft() == 0 && !continueRecord()) break;
      const int32_t take = std::min(count, bytesLeft());
      for (int32_t i = 0; i < take; ++i) {
        const auto c = static_cast<char>(getByte());
        // Characters beyond the capacity are still read, so that the fields behind the string are
        // found at the right place.
        if (stored < capacity) buffer[stored++] = c;
      }
      count -= take;
    }
    return stored;
  }
  if (bytesLeft() == 0 && !continueRecord()) return 0;
  const uint8_t options = getByte();
  bool wide = (options & 0x01) != 0;
  // The two sizes follow the option byte in this order when their flags are set. Both initialisers
  // read from the record, so they cannot change places.
  const uint32_t runs = (options & 0x08) != 0 ? getWord() : 0;
  const uint32_t extended = (options & 0x04) != 0 ? getQuad() : 0;
  std::u16string units;
  bool cut = false;
  while (count > 0) {
    if (bytesLeft() == 0) {
      if (!continueRecord()) {
        cut = true;
        break;
      }
      // A CONTINUE record inside the characters begins with a new option byte, so one string can
      // change between one and two bytes a character. The loop then tests again, as the record may
      // hold nothing else.
      wide = (getByte() & 0x01) != 0;
      continue;
    }
    const int32_t size = wide ? 2 : 1;
    const int32_t take = std::min(count, bytesLeft() / size);
    // Zero means that one byte is left where a two-byte character is due; a character is never
    // split between records.
    if (take == 0) raiseDamaged();
    // Compressed characters are the low bytes of UTF-16 (Latin-1).
    for (int32_t i = 0; i < take; ++i)
      units.push_back(wide ? static_cast<char16_t>(getWord()) : static_cast<char16_t>(getByte()));
    count -= take;
  }
  // Formatting runs take four bytes each and are followed by the extended data. Both are passed
  // over, so that the next shared string starts where it should.
  if (!cut) skipAcrossRecords(runs * 4 + extended);
  // The program keeps the whole string by its one text rule, its first
  // `capacity` characters.
  const std::string text = platform::programTextOfUtf16(units);
  // The cut is a byte offset at a character boundary, so a character of several bytes is kept
  // whole or left out.
  const size_t n = platform::programTextOffset(text, static_cast<size_t>(std::max(capacity, 0)));
  std::memcpy(buffer, text.data(), n);
  stored = static_cast<int32_t>(n);
  return stored;
}

void XLFile::readName() {
  if (biffVersion >= 5) {
    skipBytes(3);
  } else if (biffVersion >= 3) {
    // The option word and the key byte come first from BIFF3 on as well.
    skipBytes(3);
  } else {
    skipBytes(2);
  }
  const int32_t nameLength = getByte();
  const int32_t formulaLength = biffVersion <= 2 ? getByte() : getWord();
  if (biffVersion >= 5) skipBytes(8);
  char text[kNameBytes * kBytesPerCharacter + 1];
  int32_t n = readString(nameLength, text, kNameBytes);
  // The replacement starts with a printable character, so it passes the next test, which turns
  // away names starting with a control code. Formulas that do not lie wholly in this record are
  // turned away there too.
  if (n == 1 && static_cast<unsigned char>(text[0]) < 14) {
    const char* builtIn = kBuiltInNames[static_cast<unsigned char>(text[0])];
    n = static_cast<int32_t>(std::strlen(builtIn));
    std::memcpy(text, builtIn, static_cast<size_t>(n));
  }
  if (n == 0 || static_cast<unsigned char>(text[0]) < 32 || formulaLength < 1 || bytesLeft() < formulaLength)
    return;
  const uint32_t formulaEnd = recordPos + static_cast<uint32_t>(formulaLength);
  const uint8_t token = getByte();
  // Tests the operand bytes behind the token against the formula's end. A BIFF8 area needs a
  // formula of 11 bytes: the token and 10 more.
  auto fits = [&](int32_t bytes) { return recordPos + static_cast<uint32_t>(bytes) <= formulaEnd; };
  int32_t sheet = -1, r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  // References in these versions name no sheet, so they belong to sheet 0. The top two bits of the
  // row word are flags for relative addressing and are masked off.
  if (biffVersion <= 4) {
    const bool cell = token == 0x2C || token == 0x24 || token == 0x44;
    const bool area = token == 0x2D || token == 0x25 || token == 0x45;
    if (cell && fits(3)) {
      r0 = r1 = getWord() & 0x3FFF;
      c0 = c1 = getByte();
      sheet = 0;
    } else if (area && fits(6)) {
      r0 = getWord() & 0x3FFF;
      r1 = getWord() & 0x3FFF;
      c0 = getByte();
      c1 = getByte();
      sheet = 0;
    }
  } else if (token == 0x3A || token == 0x3B) {
    const bool area = token == 0x3B;
    if (biffVersion >= 8) {
      if (!fits(area ? 10 : 6)) return;
      const uint16_t ref = getWord();
      sheet = ref < externSheetMap.size() ? externSheetMap[ref] : -1;
      if (area) {
        r0 = getWord();
        r1 = getWord();
        c0 = getWord() & 0xFF;
        c1 = getWord() & 0xFF;
      } else {
        r0 = r1 = getWord();
        c0 = c1 = getWord() & 0xFF;
      }
    } else {
      // 14 bytes come before the cell address (2, 8, 2 and 2), then 3 for a cell or 6 for an area.
      if (!fits(area ? 20 : 17)) return;
      const uint16_t external = getWord();
      skipBytes(8);
      const uint16_t first = getWord();
      const uint16_t last = getWord();
      // A reference into the workbook itself has a negative index, which is large as an unsigned
      // word: -1 reads as 65535.
      sheet = external > 4095 && first == last ? first : -1;
      if (area) {
        r0 = getWord() & 0x3FFF;
        r1 = getWord() & 0x3FFF;
        c0 = getByte();
        c1 = getByte();
      } else {
        r0 = r1 = getWord() & 0x3FFF;
        c0 = c1 = getByte();
      }
    }
  }
  // Some writers put the names before the sheet list, so a name's sheet is
  // checked against the list once the workbook's records are all read.
  if (sheet < 0) return;
  addName(text, n, sheet, r0, r1, c0, c1);
}

void XLFile::dropNamesBeyondSheets() {
  const auto beyond = [&](const RangeName& name) {
    // Without a sheet list the one sheet is number 0, so names for other numbers go.
    return sheetCount > 0 ? name.sheet >= sheetCount : name.sheet != 0;
  };
  names.erase(std::remove_if(names.begin(), names.end(), beyond), names.end());
  nameCount = static_cast<int32_t>(names.size());
}

bool XLFile::isSheetEmpty(int32_t sheet) {
  if (sheetCount == 0) return sheet != 0;
  if (sheet < 0 || sheet >= sheetCount || sheetSkip[static_cast<size_t>(sheet)] != 0) return true;
  const int64_t offset = sheetOffsets[static_cast<size_t>(sheet)];
  if (offset < 0 || offset >= streamSize()) return true;
  // The caller may be in the middle of a record, so the position and the whole record state are
  // saved, the body included, because the reads below overwrite it.
  const int64_t resume = stream->tell();
  const uint16_t savedType = recordType, savedLength = recordLength;
  const uint32_t savedPos = recordPos;
  const bool savedPending = recordPending;
  std::vector<uint8_t> savedBody(recordBody, recordBody + recordLength);
  bool empty = true;
  seekTo(offset);
  while (nextRecord()) {
    if (recordType == 0x000B || recordType == 0x020B) {
      skipBytes(4);
      const uint32_t first = biffVersion >= 8 ? getQuad() : getWord();
      const uint32_t last = biffVersion >= 8 ? getQuad() : getWord();
      // Equal bounds mean no rows. Whichever of INDEX and DIMENSIONS comes first decides; a sheet
      // with neither before its EOF counts as empty.
      empty = first == last;
      break;
    }
    if (isDimensions(recordType)) {
      const uint32_t first = biffVersion >= 8 ? getQuad() : getWord();
      const uint32_t end = biffVersion >= 8 ? getQuad() : getWord();
      empty = !(end > first);
      break;
    }
    if (recordType == kRecordEof) break;
  }
  stream->seek(resume);
  recordType = savedType;
  recordLength = savedLength;
  recordPos = savedPos;
  recordPending = savedPending;
  // An EOF met during this look ahead says nothing about the restored position, where zero bytes
  // are not padding.
  afterEof_ = false;
  std::copy(savedBody.begin(), savedBody.end(), recordBody);
  return empty;
}

bool XLFile::selectSheet(int32_t sheet) {
  if (createMode) return sheet == 0;
  mulRow = mulNextColumn = mulLastColumn = -1;
  cellsEnded_ = false;
  if (sheetCount == 0) {
    if (sheet != 0) return false;
    sheetStart = dataStart;
    currentSheet = 0;
    resetWindow();
    return true;
  }
  // The used range and the row index of this sheet are still loaded, so its records are not parsed
  // again.
  if (sheet == currentSheet && sheet >= 0) {
    resetWindow();
    return true;
  }
  usedFirstRow = usedEndRow = 0;
  usedFirstColumn = usedEndColumn = 0;
  rowIndex.clear();
  windowFirstRow = 0;
  windowLastRow = -1;
  windowFirstColumn = 0;
  windowLastColumn = -1;
  if (sheet < 0 || sheet >= sheetCount || sheetSkip[static_cast<size_t>(sheet)] != 0) return false;
  const int64_t offset = sheetOffsets[static_cast<size_t>(sheet)];
  // A bad offset raises an error here, while isSheetEmpty reports such a sheet as empty.
  if (offset < 0 || offset >= streamSize()) raiseDamaged();
  seekTo(offset);
  afterEof_ = false;
  const bool hitDimensions = parseLeadingRecords();
  // Cells follow DIMENSIONS. Without that record, the record that stopped the parser is the start,
  // and it is kept pending so that the next read gets it again.
  sheetStart = hitDimensions ? stream->tell() : currentRecordOffset();
  if (!hitDimensions) keepPending();
  currentSheet = sheet;
  return true;
}

}  // namespace tamrix::dataset
