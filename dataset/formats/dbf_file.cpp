/*
 * Reads dBASE files as one table whose rows are the live records. The constructor parses the
 * header into fields_, counts the whole records, notes the deleted ones and gives the row one
 * column per field. After openTable, readRow loads the next live record into record_ and
 * decodeField turns each slice of it into a column element. nextRecord_ counts physical records
 * and nextRow_ live rows, and the file must stand at nextRecord_ whenever readRow starts.
 */
#include "dataset/formats/dbf_file.h"

#include <algorithm>
#include <cstring>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/dataset_file.h"
#include "dataset/base/format_table.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"

namespace tamrix::dataset {
namespace {

// dBASE level 7 (the low three bits of the version are 4): a 68-byte header
// with the language driver's name, and 48-byte field descriptors whose
// names run to 32 characters.
constexpr int32_t kLevel7HeaderLength = 68;
constexpr int32_t kLevel7DescriptorLength = 48;
// For example, 0x8C & 0x07 is 4, while 0x30 gives 0.
bool isLevel7(uint8_t version) { return (version & 0x07) == 4; }
constexpr uint8_t kDbase2 = 2;
constexpr int32_t kDbase2Fields = 32;
// The 8 header bytes, 32 descriptors of 16 bytes and one end byte make 8 + 512 + 1 = 521.
constexpr int32_t kDbase2DataStart = 521;
constexpr uint8_t kEndOfFields = 0x0D;
// The Julian day number of 0001-01-01, the day numbers' day 0.
constexpr int32_t kJulianDayOfDay0 = 1721426;
constexpr int32_t kFlagScanChunk = 1 << 20;

uint32_t littleWord(const uint8_t* p, int32_t bytes) {
  // Starting at the highest byte makes the bytes 34 12 give 0x1234 whatever the machine's own
  // order. At most four bytes fit the result.
  uint32_t v = 0;
  for (int32_t i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool isBlank(const uint8_t* bytes, int32_t length) {
  // Zero bytes count as blanks too, and a field of length 0 is blank.
  for (int32_t i = 0; i < length; ++i)
    if (bytes[i] != ' ' && bytes[i] != 0) return false;
  return true;
}

// A file cut short: the header or the records it announces run past its end.
[[noreturn]] void endsEarly(const std::string& name) { throw db_exception::with_whole_text(kErrorEndsEarly, name); }

[[noreturn]] void badFormat(const std::string& name) {
  throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, name);
}

// The column type of a field letter (the variant's B is a double) and its
// width; 0 leaves the type's own storage size.
void typeOfLetter(char letter, uint8_t version, int32_t length, int32_t& type, int32_t& width) {
  width = 0;
  // decodeField makes the same substitution. Changing one alone would put values of one type into
  // a column bound to another.
  if (letter == 'B' && (version == 0x30 || version == 0x31)) letter = '8';
  switch (letter) {
    case 'C':
      type = DsTypeChar;
      width = length;
      return;
    case 'N':
    case 'F':
    case 'Y':
    case '8': type = DsTypeDouble; return;
    case '2': type = DsTypeInt16; return;
    case '4':
    case 'I': type = DsTypeInt32; return;
    case 'D': type = DsTypeDayNumber; return;
    case 'L': type = DsTypeBit; return;
    case 'T': type = DsTypeDateDays; return;
    // These fields keep a column so that column numbers stay equal to field numbers, though
    // decodeField gives them no value.
    case 'M':
    case 'G':
    case 'P':
    case 'B':
      type = DsTypeChar;
      width = 10;
      return;
    case '0': type = DsTypeChar; return;
    default: type = DsTypeNone; return;
  }
}

}  // namespace

DbfFile::DbfFile(const std::string& name, int32_t disposition, int32_t access)
    : file_(std::make_unique<DatasetFile>(name, disposition, access)) {
  // Without a header to parse, fields_ stays empty and the row gets no columns.
  if (disposition == 0 || (disposition == 2 && file_->size() > 0)) readHeader();
  makeRow(static_cast<int32_t>(fields_.size()));
  for (size_t i = 0; i < fields_.size(); ++i) {
    int32_t type = 0;
    int32_t width = 0;
    typeOfLetter(fields_[i].letter, version_, fields_[i].length, type, width);
    setColumnType(static_cast<int32_t>(i), type, width, 0, "");
  }
}

DbfFile::~DbfFile() = default;

void DbfFile::readHeader() {
  const std::string& name = file_->name();
  const int64_t size = file_->size();
  uint8_t head[32] = {};
  if (size < 8) endsEarly(name);
  // The version byte is read alone because it decides how much header follows: 8 bytes in all for
  // version 2, at least 32 for the others.
  file_->read_block(head, 1);
  version_ = head[0];
  int64_t recordCount = 0;
  int32_t maxFields = 0;
  int32_t descriptorLength = 32;
  if (version_ == kDbase2) {
    file_->read_block(head + 1, 7);
    recordCount = littleWord(head + 1, 2);
    recordLength_ = static_cast<int32_t>(littleWord(head + 6, 2));
    maxFields = kDbase2Fields;
    descriptorLength = 16;
    headerLength_ = kDbase2DataStart;
  } else {
    if (size < 32) endsEarly(name);
    file_->read_block(head + 1, 31);
    recordCount = littleWord(head + 4, 4);
    headerLength_ = littleWord(head + 8, 2);
    recordLength_ = static_cast<int32_t>(littleWord(head + 10, 2));
    const int32_t fixedPart = isLevel7(version_) ? kLevel7HeaderLength : 32;
    if (isLevel7(version_)) descriptorLength = kLevel7DescriptorLength;
    // The records would begin inside the header.
    if (headerLength_ < fixedPart + 1) badFormat(name);
    if (headerLength_ > size) endsEarly(name);
    // The end byte is left out before dividing: a header of 97 bytes gives (97 - 32 - 1) / 32 = 2
    // fields. This limit keeps the loop inside the header even when no end byte turns up.
    maxFields = static_cast<int32_t>((headerLength_ - fixedPart - 1) / descriptorLength);
    // Only 32 bytes have been read so far, so level 7 must move on to its descriptors; in the
    // other layouts the file already stands at the first one.
    if (isLevel7(version_)) file_->seek(kLevel7HeaderLength);
  }
  uint8_t descriptor[kLevel7DescriptorLength] = {};
  for (int32_t i = 0; i < maxFields; ++i) {
    // The first byte is read alone because the end mark is a single byte that need not be followed
    // by a whole descriptor.
    const int32_t got = file_->read_chars(descriptor, 1);
    if (got == 0 || descriptor[0] == kEndOfFields) break;
    file_->read_block(descriptor + 1, descriptorLength - 1);
    Field field;
    if (isLevel7(version_)) {
      // Field starts out zeroed and its name has 33 bytes, so even 32 characters stay terminated
      // for the strlen in getVar.
      std::memcpy(field.name, descriptor, 32);
      // A letter of 0 is excluded from the search below because strchr would find it as the
      // string's terminator.
      field.letter = static_cast<char>(descriptor[32]);
      field.length = descriptor[33];
      field.decimals = descriptor[34];
      // Its binary numbers and timestamps ('I', '+', 'O', '@') are stored
      // in orders of their own, which are not read: refused rather than
      // read wrong.
      if (std::strchr("I+O@", field.letter) != nullptr && field.letter != 0)
        throw db_exception::with_whole_text(kErrorUnsupportedFeatures, name);
    } else {
      std::memcpy(field.name, descriptor, 11);
      field.letter = static_cast<char>(descriptor[11]);
      if (version_ == kDbase2) {
        field.length = descriptor[12];
        field.decimals = descriptor[15];
      } else {
        field.length = descriptor[16];
        field.decimals = descriptor[17];
      }
    }
    fields_.push_back(field);
  }
  // The count starts at 1 for the deletion flag that leads each record. The check below keeps
  // decodeField inside record_, since readRow cuts its slices by these lengths.
  int64_t fieldBytes = 1;
  for (const Field& field : fields_) fieldBytes += field.length;
  // The fields must lie inside the record, and the record inside the file.
  if (!fields_.empty() && (fieldBytes > recordLength_ || recordLength_ > size)) badFormat(name);
  // With a header of 97 bytes and records of 20, a file of 300 bytes holds 203 / 20 = 10 whole
  // records; a header that announces 12 is refused.
  if (recordLength_ > 0 && size > headerLength_)
    records_ = std::min<int64_t>(recordCount, (size - headerLength_) / recordLength_);
  if (recordLength_ > 0 && records_ < recordCount) endsEarly(name);
  record_.assign(static_cast<size_t>(std::max(recordLength_, 1)), 0);

  // The row count is of live records: their flags are read once here.
  std::vector<uint8_t> chunk;
  // Reading whole records puts each flag at a multiple of recordLength_: records of 100 bytes give
  // 1048576 / 100 = 10485 per read.
  const int64_t perChunk = std::max<int64_t>(1, kFlagScanChunk / std::max(recordLength_, 1));
  for (int64_t first = 0; first < records_; first += perChunk) {
    const int64_t n = std::min(perChunk, records_ - first);
    chunk.resize(static_cast<size_t>(n * recordLength_));
    file_->seek(headerLength_ + first * recordLength_);
    file_->read_block(chunk.data(), static_cast<int32_t>(chunk.size()));
    // A flag other than a blank means deleted, as in readRow; if the two tests differed,
    // getRowCount would not match the rows read. Scanning forwards keeps deleted_ ascending, which
    // recordOfRow needs.
    for (int64_t r = 0; r < n; ++r)
      if (chunk[static_cast<size_t>(r * recordLength_)] != ' ') deleted_.push_back(first + r);
  }
}

int32_t DbfFile::getFormatId() const { return formatid::kDbase; }

bool DbfFile::getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) {
  if (index != 0) return false;
  describeDataTable(name, description, kind);
  return true;
}

void DbfFile::openTable(const counted_string& /*name*/, int32_t /*mode*/, int32_t /*option*/) {
  if (open_) throw db_exception(DS_ERROR_TABLE_OPEN);
  // The constructor's scan has moved the file, so opening goes back to the first record.
  file_->seek(headerLength_);
  nextRecord_ = 0;
  nextRow_ = 0;
  open_ = true;
}

void DbfFile::closeTable() { open_ = false; }

void DbfFile::checkOpen() const {
  if (!open_) throw db_exception(DS_ERROR_NO_TABLE_OPEN);
}

int32_t DbfFile::getVarCount() {
  checkOpen();
  return static_cast<int32_t>(fields_.size());
}

void DbfFile::getVar(DsVariable& variable, int32_t index) {
  checkOpen();
  variable.clear();
  const Field& field = fields_[static_cast<size_t>(index)];
  variable.name = counted_string(std::string_view(field.name, std::strlen(field.name)));
  typeOfLetter(field.letter, version_, field.length, variable.type, variable.width);
  // typeOfLetter leaves 0 for types of fixed size; the type's storage size is reported instead,
  // and never a negative one.
  if (variable.width == 0) variable.width = std::max(fixedStorageSize(variable.type), 0);
  variable.scale = 0;
  variable.setFormat("");
}

int32_t DbfFile::getRowCount() {
  checkOpen();
  return static_cast<int32_t>(records_ - static_cast<int64_t>(deleted_.size()));
}

int64_t DbfFile::recordOfRow(int32_t row) const {
  // Each deleted record at or before the current position pushes it one further. With records 1
  // and 3 deleted, row 2 goes from 2 to 3 and then to 4.
  int64_t record = row;
  for (const int64_t d : deleted_) {
    if (d > record) break;
    ++record;
  }
  return record;
}

void DbfFile::seekRow(int32_t row) {
  checkOpen();
  // A row past the last live one lands at or beyond records_, so the next readRow answers false. A
  // negative row means the first.
  nextRecord_ = recordOfRow(std::max(row, 0));
  nextRow_ = std::max(row, 0);
  file_->seek(headerLength_ + nextRecord_ * recordLength_);
}

int32_t DbfFile::getNextRowIndex() {
  checkOpen();
  return nextRow_;
}

bool DbfFile::readRow() {
  checkOpen();
  for (;;) {
    if (nextRecord_ >= records_) return false;
    file_->read_block(record_.data(), recordLength_);
    // Counted before the flag is tested, since the read has moved the file past deleted records
    // too.
    ++nextRecord_;
    if (record_[0] == ' ') break;
  }
  // Skips the flag byte. Fields follow one another without gaps, so each length leads to the next
  // field even when no value was decoded.
  const uint8_t* at = record_.data() + 1;
  for (size_t i = 0; i < fields_.size(); ++i) {
    decodeField(static_cast<int32_t>(i), fields_[i], at);
    at += fields_[i].length;
  }
  ++nextRow_;
  return true;
}

void DbfFile::decodeField(int32_t column, const Field& field, const uint8_t* bytes) {
  DsColumnElement& element = columnElement(column);
  const int32_t length = field.length;
  element.state = DsStateValid;
  const char letter = field.letter == 'B' && (version_ == 0x30 || version_ == 0x31) ? '8' : field.letter;
  switch (letter) {
    case 'C':
      std::memcpy(element.value(), bytes, static_cast<size_t>(std::min(length, element.storageSize())));
      return;
    case 'N':
    case 'F':
      // A blank number is a missing value, not zero.
      if (isBlank(bytes, length)) {
        element.state = DsStateEmpty;
        return;
      }
      (void)element.setFromText(reinterpret_cast<const char*>(bytes), length, 0);
      return;
    case 'Y': {
      if (length < 8) {
        element.state = DsStateEmpty;
        return;
      }
      // The value is an 8-byte integer in ten-thousandths, joined from two halves: 12345 units
      // become 1.2345. The signed cast keeps negative amounts.
      const int64_t units = static_cast<int64_t>(static_cast<uint64_t>(littleWord(bytes, 4)) |
                                                 (static_cast<uint64_t>(littleWord(bytes + 4, 4)) << 32));
      const double value = static_cast<double>(units) / 10000.0;
      std::memcpy(element.value(), &value, sizeof value);
      return;
    }
    case '8':
    case '2':
    case '4':
    case 'I': (void)element.setFromBytes(bytes, length, kLittleEndian); return;
    case 'D': {
      int32_t day = -1;
      int32_t ms = -1;
      // A date that is blank, cannot be parsed or lies before day 0 becomes an empty value instead
      // of failing the row.
      if (isBlank(bytes, length) ||
          !parseDateByPicture(day, ms, "YYYYMMDD", reinterpret_cast<const char*>(bytes), length) || day < 0) {
        element.state = DsStateEmpty;
        return;
      }
      std::memcpy(element.value(), &day, sizeof day);
      return;
    }
    case 'L': {
      const char c = length > 0 ? static_cast<char>(bytes[0]) : ' ';
      // Anything else, a blank or "?" included, reads as 0 and stays valid.
      element.value()[0] = (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? 1 : 0;
      return;
    }
    case 'T': {
      const int32_t julian = length >= 8 ? static_cast<int32_t>(littleWord(bytes, 4)) : 0;
      const int32_t ms = length >= 8 ? static_cast<int32_t>(littleWord(bytes + 4, 4)) : 0;
      // Julian day 2440588 gives 719162, which is 1970-01-01; 43200000 ms then add half a day.
      // Values out of range are made empty before the sum is formed.
      const int32_t day = julian - kJulianDayOfDay0;
      if (julian == 0 || day < 0 || day > kLastValidDay || ms < 0 || ms >= kMsPerDay) {
        element.state = DsStateEmpty;
        return;
      }
      const double value = day + static_cast<double>(ms) / kMsPerDay;
      std::memcpy(element.value(), &value, sizeof value);
      return;
    }
    default:
      // Memo, picture and general fields live in other files: no value here.
      element.state = DsStateInvalid;
      return;
  }
}

}  // namespace tamrix::dataset
