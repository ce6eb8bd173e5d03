/*
 * Reads and writes SAS transport libraries, in which members follow one another as header records,
 * column descriptors and fixed-length rows. The member directory of names and offsets is built
 * only as far as a call needs it, by findMember and scanMembers. Opening for reading decodes the
 * descriptors and then serves readRow and seekRow; opening for writing appends a member whose
 * columns come from setVarCount and setVar, and commitHeader writes their descriptors before the
 * first row or at closing. A negative rowPosition_ means that no member is open, and openMode_
 * tells reading from writing. Changes become final in closeDataset.
 */
#include "dataset/sas/sasport_file.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

#include "dataset/base/dataset_file.h"
#include "dataset/base/format_table.h"
#include "dataset/core/float_formats.h"
#include "dataset/sas/sas_informats.h"
#include "dataset/sas/xport_record_layer.h"
#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"

namespace tamrix::dataset {
namespace {

constexpr const char* kXportDescription = "SAS Transport (XPORT) file";
constexpr int64_t kMoveChunk = 65536;

// Compares just the first count bytes, since the tail of a header record can carry figures that
// differ between files: the member header ends with the descriptor length, for example. The record
// must hold at least count bytes.
bool matches(std::span<const uint8_t> record, std::string_view header, size_t count) {
  return std::memcmp(record.data(), header.data(), count) == 0;
}

std::span<const uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The name part of a member's first record, trimmed.
std::string memberNameOf(std::span<const uint8_t> record) {
  // The name takes bytes 8 to 15 of the record, padded with blanks.
  return trimmedText(std::string_view(reinterpret_cast<const char*>(record.data()) + 8, 8), BlankSet::kSpace);
}

// Accepts 1 to 8 characters, the first a letter or underscore, the others also digits: "AGE_1"
// passes, while "1AGE" and the nine letters of "TREATMENT" do not.
bool isLegalName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Cuts text that is too long and pads short text with blanks, without a terminating zero: "age" in
// an eight-byte field with upperCase becomes "AGE" and five blanks.
template <size_t N>
void putPadded(std::array<char, N>& field, std::string_view text, bool upperCase) {
  field.fill(' ');
  for (size_t i = 0; i < N && i < text.size(); ++i) field[i] = upperCase ? textchars::asciiUpper(text[i]) : text[i];
}

template <size_t N>
void putField(std::array<char, N>& field, std::string_view text) {
  putPadded(field, text, false);
}

// Plain numbers keep their IBM form, while kinds 1 to 3 are converted by readRow. The types chosen
// here have to match what readRow stores and writeRow loads for the same kind.
int32_t typeOfKind(int32_t kind) {
  switch (kind) {
    case 1: return DsTypeDayNumber;
    case 2: return DsTypeTimeSeconds;
    case 3: return DsTypeDateSeconds;
    default: return DsTypeIbmDouble;
  }
}

// Lays the word out with its lowest byte first whatever the host's byte order, and loadWord
// reverses it: 0x4110000000000000 is stored as six zero bytes, then 0x10, then 0x41.
void storeWord(uint8_t* at, uint64_t word) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint64_t loadWord(const uint8_t* at) {
  uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word |= uint64_t{at[i]} << (8 * i);
  return word;
}

void storeInt32(uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }
int32_t loadInt32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A whole number that a 32-bit day or second count holds, else the state
// that says why not.
int32_t storeWhole(DsColumnElement& element, double x) {
  // Rounding goes downwards, so -0.5 falls in day -1 and not in day 0. The range is tested before
  // the cast because converting a double outside the range of int32_t is undefined. A NaN would
  // pass both tests, so the caller must sort it out first.
  const double whole = std::floor(x);
  if (whole > INT32_MAX) return DsStateTooLarge;
  if (whole < INT32_MIN) return DsStateTooSmall;
  storeInt32(element.value(), static_cast<int32_t>(whole));
  return DsStateValid;
}

// Counts milliseconds of a clock that never runs backwards; the limit of 500 in reportProgress is
// therefore half a second.
int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

sasport_file::sasport_file(const std::string& name, int32_t disposition, int32_t access)
    : file_(std::make_unique<DatasetFile>(name, disposition, access)), writable_(access != 0) {
  records_ = std::make_unique<XportRecordLayer>(*file_);
  const std::string stamp = formatXportStamp(static_cast<int64_t>(std::time(nullptr)));
  libraryHeader_.fill(' ');
  // Default text for a new library. When an existing library is read, readLibraryHeader replaces
  // this whole image.
  std::memcpy(libraryHeader_.data(), "SAS     SAS     SASLIB  6.06    MAC0.0.0", 40);
  std::memcpy(libraryHeader_.data() + 64, stamp.data(), 16);
  std::memcpy(libraryHeader_.data() + 80, stamp.data(), 16);
  resetMemberImage();
  const bool holdsData = file_->size() > 0;
  // Existing content is read only under disposition 0 or 2. In the remaining cases a writable file
  // gets a new header, and a file opened for reading alone is refused, an empty one included.
  if ((disposition == 0 || disposition == 2) && holdsData) {
    readLibraryHeader();
  } else if (writable_) {
    writeLibraryHeader();
  } else {
    badFormat();
  }
  // The first member starts here, and every directory scan that knows no member yet begins at this
  // offset.
  dataStart_ = records_->position();
}

sasport_file::~sasport_file() = default;

void sasport_file::badFormat() const { throw db_exception::with_whole_text(kErrorFileFormat, file_->name()); }

// Prepares the two member records with a placeholder name, which openTable overwrites at offset 8.
// The stamp at 64 is the creation time; the one at 80 opens the second record and is the
// modification time.
void sasport_file::resetMemberImage() {
  const std::string stamp = formatXportStamp(static_cast<int64_t>(std::time(nullptr)));
  memberHeader_.fill(' ');
  std::memcpy(memberHeader_.data(), "SAS     TABNAME SASDATA 6.06    ", 32);
  std::memcpy(memberHeader_.data() + 64, stamp.data(), 16);
  std::memcpy(memberHeader_.data() + 80, stamp.data(), 16);
}

void sasport_file::readLibraryHeader() {
  // The library header record and the two records after it must all be present.
  if (file_->size() < 3 * kXportRecordLength) badFormat();
  records_->readRecord(false);
  if (!matches(records_->record(), kXportLibraryHeader, 78)) badFormat();
  records_->readRecord(false);
  std::memcpy(libraryHeader_.data(), records_->record().data(), 80);
  records_->readRecord(false);
  std::memcpy(libraryHeader_.data() + 80, records_->record().data(), 80);
  records_->skipRestOfRecord();
}

void sasport_file::writeLibraryHeader() {
  // Members written by this code use descriptors of 140 bytes; commitHeader sizes its buffer from
  // this value.
  namestrLength_ = 140;
  records_->putBytes(bytesOf(kXportLibraryHeader));
  records_->putBytes(libraryHeader_);
}

int32_t sasport_file::getFormatId() const { return formatid::kSasTransport; }

// Looks at the clock on every tenth record only and reports at most twice a second. A nonzero
// answer from the host ends the work through raise_user_abort, so the callers' loops can be left
// by an exception.
void sasport_file::reportProgress(int64_t records) {
  if (records % 10 != 0) return;
  const int64_t now = nowSeconds();
  if (now - lastReport_ < 500) return;
  lastReport_ = now;
  const std::string text = std::to_string(records) + " blocks read...";
  if (report_status_text(text.c_str()) != 0) raise_user_abort();
}

// Member names hold at most 8 characters, so a longer name is cut first: "DEMOGRAPHICS" finds
// "DEMOGRAP". With stop set, the first match is returned and the directory may stay partial.
// Without it, the directory is complete on return, whether or not the name was found.
int32_t sasport_file::findMember(const std::string& name, bool stop) {
  std::string key = trimmedText(name, BlankSet::kSpace);
  if (key.size() > 8) key = trimmedText(key.substr(0, 8), BlankSet::kSpace);
  if (key.empty() && stop && !memberNames_.empty()) return 0;
  for (size_t i = 0; i < memberNames_.size(); ++i) {
    if (!asciiEqualsNoCase(memberNames_[i], key)) continue;
    // Without stop, a match does not suffice while the directory is partial: deleteTable takes the
    // next offset, or the file's end, as the end of the member, and a missing successor would make
    // it remove too much.
    if (stop || directoryComplete_) return static_cast<int32_t>(i);
  }
  if (directoryComplete_) return -1;
  return scanMembers(key, stop);
}

// Extends the directory from where the last scan ended and returns the index of the first member
// named key, or -1. Leaving early because of stop keeps directoryComplete_ false, so a later call
// can go on.
int32_t sasport_file::scanMembers(const std::string& key, bool stop) {
  int64_t offset = dataStart_;
  if (!memberOffsets_.empty()) {
    // The last known member is read again: the scan stopped inside it.
    offset = memberOffsets_.back();
    // Its entry is removed because the loop below adds it again; otherwise the member would be
    // listed twice.
    memberOffsets_.pop_back();
    memberNames_.pop_back();
  }
  // Written bytes still held by the record layer have to reach the file before its size is taken.
  records_->flush();
  const int64_t size = file_->size();
  int32_t found = -1;
  // Members already known are checked first, so among equal names the one with the lowest index
  // wins.
  for (size_t i = 0; i < memberNames_.size() && found < 0; ++i)
    if (asciiEqualsNoCase(memberNames_[i], key)) found = static_cast<int32_t>(i);
  int64_t records = 0;
  lastReport_ = nowSeconds();
  // A member needs at least four records: the member header, the descriptor header and the two
  // records with name and stamps.
  while (offset + 4 * kXportRecordLength <= size) {
    records_->seekTo(offset);
    if (!matches(records_->record(), kXportMemberHeader, 74)) badFormat();
    records_->readRecord(false);
    if (!matches(records_->record(), kXportDescriptorHeader, 78)) badFormat();
    records_->readRecord(false);
    const std::string name = memberNameOf(records_->record());
    records_->readRecord(false);
    memberNames_.push_back(name);
    memberOffsets_.push_back(offset);
    if (found < 0 && asciiEqualsNoCase(name, key)) {
      found = static_cast<int32_t>(memberNames_.size()) - 1;
      if (stop) return found;
    }
    // The rest of the member up to the next member header.
    offset = -1;
    // Asks for one whole record behind the current one. In a file of 800 bytes, a current record
    // at 640 allows the read of the one at 720, and then the loop ends.
    while (records_->recordOffset() + 2 * kXportRecordLength <= size) {
      records_->readRecord(false);
      reportProgress(++records);
      if (matches(records_->record(), kXportMemberHeader, 74)) {
        offset = records_->recordOffset();
        break;
      }
    }
    if (offset < 0) break;
  }
  // A member header was found too near the end for its four records, so the library is cut off. A
  // library without members passes, because its offset equals the size.
  if (offset >= 0 && offset < size && offset + 4 * kXportRecordLength > size) badFormat();
  directoryComplete_ = true;
  return found;
}

int32_t sasport_file::getTableCount() {
  if (!directoryComplete_) (void)scanMembers("", false);
  return static_cast<int32_t>(memberNames_.size());
}

bool sasport_file::getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) {
  if (index < 0) return false;
  // The full scan runs only when the index lies beyond the members known so far.
  if (static_cast<size_t>(index) >= memberNames_.size() && !directoryComplete_) (void)scanMembers("", false);
  if (static_cast<size_t>(index) >= memberNames_.size()) return false;
  name = counted_string(std::string_view(memberNames_[static_cast<size_t>(index)]));
  description = counted_string();
  kind = 0;
  return true;
}

// Removes a member by moving everything behind it down and shortening the file. A missing name is
// an error only with mustExist set, and that is settled before write access is checked, so a
// missing name in a read-only library can return quietly.
void sasport_file::deleteTable(const counted_string& name, int32_t mustExist) {
  if (rowPosition_ >= 0) closeTable();
  const int32_t index = findMember(std::string(name.view()), false);
  if (index < 0) {
    if (mustExist != 0)
      throw db_exception::with_whole_text(kErrorNoSuchTable, trimmedText(name.view(), BlankSet::kSpace));
    return;
  }
  requireWriting();
  records_->flush();
  const auto at = static_cast<size_t>(index);
  const int64_t start = memberOffsets_[at];
  const int64_t size = file_->size();
  const int64_t end = at + 1 < memberOffsets_.size() ? memberOffsets_[at + 1] : size;
  // The copy beside the library is edited in place; the library itself
  // changes only when the dataset closes without error.
  std::vector<uint8_t> chunk(static_cast<size_t>(kMoveChunk));
  // Blocks go from low to high offsets, and each is read before anything is written over it, so
  // overlapping ranges do no harm. For a member from 800 to 2400 in a file of 4000 bytes, 1600
  // bytes move to 800, the file ends at 2400, and the next member's offset changes from 2400 to
  // 800.
  for (int64_t from = end, to = start; from < size;) {
    const auto n = static_cast<int32_t>(std::min(kMoveChunk, size - from));
    file_->seek(from);
    file_->read_block(chunk.data(), n);
    file_->seek(to);
    file_->write(chunk.data(), n);
    from += n;
    to += n;
  }
  const int64_t length = end - start;
  file_->truncate(size - length);
  for (size_t i = at + 1; i < memberOffsets_.size(); ++i) memberOffsets_[i] -= length;
  memberOffsets_.erase(memberOffsets_.begin() + index);
  memberNames_.erase(memberNames_.begin() + index);
  // closeTable leaves openMember_ set, so the index still has to follow its member when an earlier
  // one is removed.
  if (openMember_ > index) --openMember_;
  // The bytes were moved through file_ directly, so the record layer is given a new position.
  records_->seekToEnd();
}

void sasport_file::requireWriting() const {
  if (!writable_) throw db_exception::with_whole_text(kErrorReadWriteMode, file_->name());
}

void sasport_file::requireMember() const {
  if (rowPosition_ < 0) throw db_exception(kErrorNoTableOpen);
}

// Mode 0 opens a member for reading, mode 1 creates one and refuses a name in use, and mode 3
// replaces one of that name if there is one. Any other mode returns with no member open. A member
// that is still open is closed first, which for a written one includes finishing its headers.
void sasport_file::openTable(const counted_string& rawName, int32_t /*kind*/, int32_t mode) {
  if (rowPosition_ >= 0) closeTable();
  std::string name = trimmedText(rawName.view(), BlankSet::kSpace);
  if (name == kDefaultTableText) name.clear();
  if (name.empty()) throw db_exception(kErrorNoTableName);
  if (mode == 0) {
    // Stopping at the first match avoids a scan of the whole library just to open an early member.
    const int32_t index = findMember(name, true);
    if (index < 0) throw db_exception::with_whole_text(kErrorNoSuchTable, name);
    records_->seekTo(memberOffsets_[static_cast<size_t>(index)]);
    // The descriptor length stands in the member header itself, so it is taken before the next
    // record replaces the current one.
    const auto length = xportNamestrLength(records_->record());
    if (!length) badFormat();
    records_->readRecord(false);
    if (!matches(records_->record(), kXportDescriptorHeader, 78)) badFormat();
    records_->readRecord(false);
    std::memcpy(memberHeader_.data(), records_->record().data(), 80);
    records_->readRecord(false);
    std::memcpy(memberHeader_.data() + 80, records_->record().data(), 80);
    records_->readRecord(false);
    const auto count = xportVariableCount(records_->record());
    records_->skipRestOfRecord();
    // The descriptors must fit in the file before anything is made for them.
    if (!count || *count > kXportMaxVariables ||
        static_cast<int64_t>(*count) * *length > file_->size() - records_->position())
      badFormat();
    std::vector<SasNamestr> namestrs(static_cast<size_t>(*count));
    std::vector<uint8_t> bytes(static_cast<size_t>(*length));
    int64_t observationLength = 0;
    for (SasNamestr& n : namestrs) {
      records_->getBytes(bytes, false);
      if (!decodeSasNamestr(bytes, *length, n)) badFormat();
      observationLength += n.nlng;
    }
    // Descriptors are packed without regard to record ends, and only the last record is padded:
    // three of 140 bytes take 420, so 60 bytes are skipped to reach 480.
    records_->skipRestOfRecord();
    records_->readRecord(false);
    if (!matches(records_->record(), kXportObservationHeader, 78)) badFormat();
    records_->skipRestOfRecord();
    namestrLength_ = *length;
    namestrs_ = std::move(namestrs);
    observationLength_ = static_cast<int32_t>(observationLength);
    memberDataStart_ = records_->position();
    openMember_ = index;
    openMode_ = 0;
    rowCount_ = -1;
    // Depends on openMember_ and memberDataStart_ set above. The result is -1 while the member's
    // end is unknown, and getRowCount measures it when needed.
    areaLength_ = knownAreaLength();
    bindColumns();
    // Has to come before seekRow, which throws for a negative position.
    rowPosition_ = 0;
    seekRow(0);
    return;
  }
  if (mode != 1 && mode != 3) return;
  requireWriting();
  if (name.size() > 8) name = trimmedText(name.substr(0, 8), BlankSet::kSpace);
  if (mode == 1) {
    // This search, like the one in deleteTable, completes the directory, so the new entry is
    // appended behind all existing members.
    if (findMember(name, false) >= 0) throw db_exception::with_whole_text(kErrorTableExists, name);
  } else {
    deleteTable(counted_string(std::string_view(name)), 0);
  }
  if (!directoryComplete_) (void)scanMembers("", false);
  records_->seekToEnd();
  const int64_t offset = records_->position();
  // A library cut inside a record cannot take a member behind it.
  if (offset % kXportRecordLength != 0) badFormat();
  resetMemberImage();
  std::array<char, 8> field{};
  // The name is stored in upper case, so "demo" becomes "DEMO" in the file and in the directory.
  putPadded(field, name, true);
  std::memcpy(memberHeader_.data() + 8, field.data(), 8);
  namestrLength_ = 140;
  // The first four records are written at once, but the descriptors wait for commitHeader because
  // the columns are not defined yet.
  records_->putBytes(bytesOf(kXportMemberHeader));
  records_->putBytes(bytesOf(kXportDescriptorHeader));
  records_->putBytes(memberHeader_);
  memberNames_.push_back(trimmedText(std::string_view(field.data(), 8), BlankSet::kSpace));
  memberOffsets_.push_back(offset);
  openMember_ = static_cast<int32_t>(memberNames_.size()) - 1;
  openMode_ = mode;
  namestrs_.clear();
  setColumnCount(0);
  observationLength_ = 0;
  headerWritten_ = false;
  rowPosition_ = 0;
  rowCount_ = -1;
}

void sasport_file::closeTable() {
  if (rowPosition_ < 0) return;
  if (openMode_ == 1 || openMode_ == 3) {
    // Does nothing once a row has been written; for a member without rows, this is where the
    // descriptors go out. It needs rowPosition_ still at 0 or above, so the position is reset only
    // at the end.
    commitHeader();
    records_->flush();
    // The member's stamps as the host last set them.
    records_->seekTo(memberOffsets_[static_cast<size_t>(openMember_)] + 2 * kXportRecordLength);
    records_->putBytes(memberHeader_);
    records_->seekToEnd();
  }
  namestrs_.clear();
  rowPosition_ = -1;
  openMode_ = -1;
}

void sasport_file::closeDataset() {
  // An error while finishing the member leaves through here before commit is reached.
  closeTable();
  if (!writable_) return;
  records_->flush();
  file_->commit();
}

void sasport_file::getOpenTableInfo(counted_string& text, int32_t& value) {
  if (openMember_ < 0) throw db_exception(kErrorNoTableOpen);
  text = counted_string();
  const auto stampAt = [&](size_t at) {
    return parseXportStamp(std::string_view(reinterpret_cast<const char*>(memberHeader_.data()) + at, 16));
  };
  // The modification time is preferred, with the creation time as fallback. The result is -1 when
  // neither can be read or the time does not fit in 32 bits.
  auto when = stampAt(80);
  if (!when) when = stampAt(64);
  value = when && *when >= INT32_MIN && *when <= INT32_MAX ? static_cast<int32_t>(*when) : -1;
}

// The value -1 stands for the current time. Only the image in memory changes here; closeTable
// writes it out for a member opened in mode 1 or 3.
void sasport_file::setOpenTableInfo(const counted_string& /*text*/, int32_t value) {
  if (openMember_ < 0) throw db_exception(kErrorNoTableOpen);
  const int64_t when = value == -1 ? static_cast<int64_t>(std::time(nullptr)) : value;
  const std::string stamp = formatXportStamp(when);
  std::memcpy(memberHeader_.data() + 64, stamp.data(), 16);
  std::memcpy(memberHeader_.data() + 80, stamp.data(), 16);
}

int32_t sasport_file::getVarCount() { return static_cast<int32_t>(namestrs_.size()); }

void sasport_file::getVar(DsVariable& variable, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= namestrs_.size()) throw db_exception(kErrorUndefinedColumn);
  const SasNamestr& n = namestrs_[static_cast<size_t>(index)];
  variable.clear();
  variable.setFormat("");
  variable.scale = 0;
  if (n.set && n.ntype != 1 && n.ntype != 2) badFormat();
  variable.name = counted_string(std::string_view(trimmedXportText(n.nname)));
  // Labels and texts that are well-formed UTF-8, as some writers put there,
  // are read by the program's one text rule; any others as Windows-1252.
  variable.label = counted_string(std::string_view(platform::programTextOfUtf8(trimmedXportText(n.nlabel))));
  // A column that setVar has not defined yet is reported with width 0 and no type.
  if (!n.set) {
    variable.width = 0;
    return;
  }
  variable.type = n.ntype == 2 ? DsTypeChar : typeOfKind(n.kind);
  // Numbers are reported with 8 bytes even when the file stores fewer, because readRow widens
  // them.
  variable.width = n.ntype == 2 ? n.nlng : 8;
}

// Brings the row's columns and observationLength_ into line with namestrs_, so it must run after
// every change there. The length adds the stored sizes and not the widths in memory: columns of 8,
// 3 and 20 bytes make a row of 31, though the 3-byte number takes 8 in its element.
void sasport_file::bindColumns() {
  setColumnCount(static_cast<int32_t>(namestrs_.size()));
  int64_t length = 0;
  for (size_t i = 0; i < namestrs_.size(); ++i) {
    const SasNamestr& n = namestrs_[i];
    const auto column = static_cast<int32_t>(i);
    if (!n.set)
      setColumnType(column, DsTypeNone, 0, 0, "");
    else if (n.ntype == 2)
      setColumnType(column, DsTypeChar, n.nlng, 0, "");
    else
      setColumnType(column, typeOfKind(n.kind), 8, 0, "");
    if (n.set) length += n.nlng;
  }
  observationLength_ = static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
}

void sasport_file::setVarCount(int32_t count) {
  requireMember();
  if (count < 0 || count > kXportMaxVariables) throw db_exception::with_number(kErrorTooManyColumns, kXportMaxVariables);
  // Added columns start undefined, and commitHeader refuses to write until setVar has filled each
  // of them.
  namestrs_.resize(static_cast<size_t>(count));
  bindColumns();
}

void sasport_file::setVar(const DsVariable& variable, int32_t index) {
  requireMember();
  if (index < 0 || static_cast<size_t>(index) >= namestrs_.size()) throw db_exception(kErrorUndefinedColumn);
  const std::string name(variable.name.view());
  if (!isLegalName(name))
    throw db_exception::with_whole_texts(kErrorIllegalColumnName, {name, kXportDescription});
  // Works on a copy that is stored only at the end, so a refused type leaves the old descriptor as
  // it was.
  SasNamestr n = namestrs_[static_cast<size_t>(index)];
  n.nvar0 = static_cast<int16_t>(index + 1);
  putPadded(n.nname, name, true);
  putField(n.nlabel, variable.label.view());
  n.kind = 0;
  const auto numeric = [&](int16_t length) {
    n.ntype = 1;
    n.nlng = length;
    putField(n.nform, "BEST");
    n.nfl = 12;
    n.nfd = 0;
    putField(n.niform, "");
    n.nifl = 0;
    n.nifd = 0;
    n.nfj = 1;
  };
  const auto dated = [&](int32_t kind, std::string_view format, int16_t width, int16_t decimals = 0) {
    // writeRow picks its conversion by this kind, while the format name tells readers of the file
    // that the number is a date or time.
    n.kind = kind;
    n.ntype = 1;
    n.nlng = 8;
    putField(n.nform, format);
    n.nfl = width;
    n.nfd = decimals;
    putField(n.niform, "");
    n.nifl = 0;
    n.nifd = 0;
    n.nfj = 0;
  };
  const int32_t type = variable.type;
  switch (type) {
    case DsTypeChar:
    case DsTypeVarChar:
      // A value's bytes are counted in 16 bits in the descriptor.
      if (variable.width < 1 || variable.width > kXportMaxVariables)
        throw db_exception::with_whole_texts(kErrorColumnType, {name, kXportDescription});
      n.ntype = 2;
      n.nlng = static_cast<int16_t>(variable.width);
      putField(n.nform, "");
      n.nfl = n.nlng;
      n.nfd = 0;
      putField(n.niform, "");
      n.niform[0] = '\0';
      n.nifl = n.nlng;
      n.nifd = 0;
      n.nfj = 0;
      break;
    // A stored number spends one byte on sign and exponent and the rest on its fraction. With 3
    // bytes, four hexadecimal digits remain, enough for every whole number up to 65536; 4 bytes
    // reach 16777216.
    case 4: case 5: case 6: case 7: case 8: numeric(3); break;
    case 9: case 10: numeric(4); break;
    case 11: case 12: numeric(6); break;
    case 13: case 14: case 15: case 16: case 17:
    case 19: case 20: case 21: case 22: case 23: numeric(8); break;
    case 24:
    case 25:
    case 30:
    case 31:
    case 32:
      // A column of days is SAS dates; one of times date-times, with the
      // milliseconds shown where the values carry them.
      switch (dateDetailOf(variable)) {
        case DateDetail::kDays: dated(1, "DATE", 9); break;
        case DateDetail::kMilliseconds: dated(3, "DATETIME", 22, 3); break;
        default: dated(3, "DATETIME", 18); break;
      }
      break;
    case 26: case 27: dated(1, "DATE", 7); break;
    case 28: case 29: dated(2, "TIME", 0); break;
    // Type 0 keeps the storage and format already in the descriptor. The kind was cleared above,
    // so it is worked out again from the format name for numbers and stays 0 for text.
    case 0: n.kind = n.ntype == 1 ? sasDateKind(std::string_view(n.nform.data(), 8)) : 0; break;
    default: throw db_exception::with_whole_texts(kErrorColumnType, {name, kXportDescription});
  }
  n.set = true;
  namestrs_[static_cast<size_t>(index)] = n;
  bindColumns();
}

// Writes the descriptors and the observation header once per member; further calls return early.
// The columns have to be final by then, since rows follow directly behind.
void sasport_file::commitHeader() {
  requireMember();
  if (openMode_ != 1 && openMode_ != 3) return;
  if (headerWritten_) return;
  for (const SasNamestr& n : namestrs_)
    if (!n.set) throw db_exception(kErrorUndefinedColumn);
  records_->putBytes(makeXportNamestrHeader(static_cast<int32_t>(namestrs_.size())));
  int32_t position = 0;
  std::vector<uint8_t> bytes(static_cast<size_t>(namestrLength_));
  for (SasNamestr& n : namestrs_) {
    // Each position is the sum of the lengths before it: lengths 8, 3 and 20 give 0, 8 and 11.
    // writeRow puts out the values in this same order.
    n.npos = position;
    position += n.nlng;
    encodeSasNamestr(n, namestrLength_, bytes);
    records_->putBytes(bytes);
  }
  // The observation header has to start a record of its own, so the descriptors' last record is
  // finished first.
  records_->flush();
  records_->putBytes(bytesOf(kXportObservationHeader));
  headerWritten_ = true;
}

// The area runs from the first row to the next member or the file's end, padding included: data
// from 1200 and a next member at 2000 give 800.
int64_t sasport_file::knownAreaLength() {
  const auto next = static_cast<size_t>(openMember_) + 1;
  if (next < memberOffsets_.size()) return memberOffsets_[next] - memberDataStart_;
  if (directoryComplete_) return file_->size() - memberDataStart_;
  return -1;
}

// Runs when the open member is the last one known, so a member header found on the way belongs
// directly behind it in the directory. scanMembers later reads that entry again and goes on from
// there.
int64_t sasport_file::measureArea() {
  const int64_t size = file_->size();
  int64_t records = 0;
  lastReport_ = nowSeconds();
  for (int64_t offset = memberDataStart_; offset + kXportRecordLength <= size; offset += kXportRecordLength) {
    records_->seekTo(offset);
    reportProgress(++records);
    if (!matches(records_->record(), kXportMemberHeader, 74)) continue;
    // The member found enters the directory when the file holds its name.
    if (offset + 3 * kXportRecordLength <= size) {
      records_->seekTo(offset + 2 * kXportRecordLength);
      memberNames_.push_back(memberNameOf(records_->record()));
      memberOffsets_.push_back(offset);
    }
    (void)report_status_text("");
    return offset - memberDataStart_;
  }
  // No further header up to the file's end means that the open member is the last.
  directoryComplete_ = true;
  (void)report_status_text("");
  return size - memberDataStart_;
}

int32_t sasport_file::getRowCount() {
  requireMember();
  // While writing, the position equals the number of rows written so far.
  if (openMode_ != 0) return rowPosition_;
  if (rowCount_ >= 0) return rowCount_;
  if (areaLength_ < 0) areaLength_ = measureArea();
  if (areaLength_ <= 0 || observationLength_ <= 0) {
    rowCount_ = 0;
    return 0;
  }
  // The last record's padding holds at most 79 bytes.
  const int64_t least = std::max<int64_t>(0, (areaLength_ - 79 + observationLength_ - 1) / observationLength_);
  const int32_t here = rowPosition_;
  int64_t count = std::min<int64_t>(least, INT32_MAX);
  // Rows beyond the certain minimum are settled by reading. With 800 bytes and rows of 30, at
  // least 25 rows are certain, (800 - 79 + 29) / 30, but 26 would fit; row index 25 counts only if
  // readRow does not take it for padding.
  seekRow(static_cast<int32_t>(count));
  while (count < INT32_MAX && readRow()) ++count;
  rowCount_ = static_cast<int32_t>(count);
  // Counting moved the position, so the caller's place in the data is restored.
  seekRow(here);
  return rowCount_;
}

// Rows have a fixed length, so the offset is computed directly. A negative row becomes 0, and a
// row past the end is accepted here and left for readRow to detect. While writing, the call has no
// effect.
void sasport_file::seekRow(int32_t row) {
  requireMember();
  if (openMode_ != 0) return;
  rowPosition_ = std::max(row, 0);
  records_->seekTo(memberDataStart_ + static_cast<int64_t>(rowPosition_) * observationLength_);
}

int32_t sasport_file::getNextRowIndex() { return rowPosition_; }

bool sasport_file::readRow() {
  requireMember();
  if (openMode_ != 0) throw db_exception::with_whole_text(kErrorReadWriteMode, file_->name());
  if (namestrs_.empty()) return false;
  const int64_t start = memberDataStart_ + static_cast<int64_t>(rowPosition_) * observationLength_;
  // Once the area is known, a remainder shorter than a row is not a row.
  if (areaLength_ >= 0 && start + observationLength_ > memberDataStart_ + areaLength_) return false;
  bool blank = true;
  try {
    uint8_t bytes[8];
    for (size_t i = 0; i < namestrs_.size(); ++i) {
      const SasNamestr& n = namestrs_[i];
      if (!n.set) throw db_exception(kErrorUndefinedColumn);
      DsColumnElement& element = columnElement(static_cast<int32_t>(i));
      if (n.ntype == 2) {
        uint8_t* text = element.value();
        records_->getBytes(std::span<uint8_t>(text, static_cast<size_t>(n.nlng)), true);
        // The element needs room for one byte more than the column's width, for this terminating
        // zero.
        text[n.nlng] = 0;
        blank = blank && std::all_of(text, text + n.nlng, [](uint8_t b) { return b == ' '; });
        const std::string_view bytes(reinterpret_cast<const char*>(text), static_cast<size_t>(n.nlng));
        const std::string decoded = platform::programTextOfUtf8(bytes);
        if (decoded.size() < bytes.size()) {
          // Fewer characters than bytes: the rest is blank padding again.
          std::memcpy(text, decoded.data(), decoded.size());
          std::memset(text + decoded.size(), ' ', bytes.size() - decoded.size());
        }
        element.state = DsStateValid;
        continue;
      }
      // Numbers may be stored in fewer than 8 bytes, but never more may be read into this buffer.
      std::memset(bytes, 0, sizeof bytes);
      records_->getBytes(std::span<uint8_t>(bytes, static_cast<size_t>(n.nlng)), true);
      const bool blanks = std::all_of(bytes, bytes + n.nlng, [](uint8_t b) { return b == ' '; });
      // Blank padding read as a number ends the data.
      if (n.nlng == 8 && blanks) throw db_exception::with_whole_text(kErrorFileIoFailed, file_->name());
      // A shorter blank number does not end the data by itself; it only leaves the row a candidate
      // for the padding test after the loop.
      blank = blank && blanks;
      const uint64_t ibm = widenXportNumber(std::span<const uint8_t>(bytes, static_cast<size_t>(n.nlng)));
      // Plain numbers stay in IBM form, and writeRow takes them back in that form, so no
      // conversion can change them on the way.
      if (n.kind == 0) {
        storeWord(element.value(), ibm);
        element.state = DsStateValid;
        continue;
      }
      const double x = ibmDoubleToIeee(ibm);
      // Missing values arrive here as NaN and become empty elements; this test also keeps NaN out
      // of storeWhole.
      if (std::isnan(x)) {
        element.state = DsStateEmpty;
      } else if (n.kind == 1) {
        // SAS counts days from 1 January 1960, so the offset moves them to the origin used here,
        // and writeRow subtracts the same amount. Times of day below have no origin to move.
        element.state = storeWhole(element, x + kDaysToSasOrigin);
      } else if (n.kind == 2) {
        element.state = storeWhole(element, x);
      } else {
        // Date-times stay doubles, which keeps fractions of a second and avoids the 32-bit limit.
        const double seconds = x + kSecondsToSasOrigin;
        std::memcpy(element.value(), &seconds, sizeof seconds);
        element.state = DsStateValid;
      }
    }
  } catch (const db_exception& e) {
    // Running out of data, or meeting a blank 8-byte number, ends the rows quietly without
    // advancing the position; other errors go on to the caller.
    if (e.code == kErrorFileIoFailed) return false;
    throw;
  }
  // Blanks from a row inside the last record to the area's end are its
  // padding, not rows.
  if (blank && areaLength_ >= 0 && start >= memberDataStart_ + areaLength_ - kXportRecordLength &&
      isBlankToAreaEnd(start + observationLength_))
    return false;
  ++rowPosition_;
  return true;
}

// Expects a known area length. An empty remainder counts as blank, so a blank row that ends
// exactly at the area's end is taken for padding too. The read position is put back at from, where
// the next row would start.
bool sasport_file::isBlankToAreaEnd(int64_t from) {
  const int64_t end = memberDataStart_ + areaLength_;
  std::vector<uint8_t> rest(static_cast<size_t>(std::max<int64_t>(0, end - from)));
  records_->seekTo(from);
  records_->getBytes(rest, false);
  records_->seekTo(from);
  return std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == ' '; });
}

void sasport_file::writeRow() {
  requireMember();
  if (openMode_ != 1 && openMode_ != 3) throw db_exception::with_whole_text(kErrorReadWriteMode, file_->name());
  // The first row triggers the descriptors, which fixes the columns from then on.
  if (!headerWritten_) commitHeader();
  uint8_t bytes[8];
  for (size_t i = 0; i < namestrs_.size(); ++i) {
    const SasNamestr& n = namestrs_[i];
    if (!n.set) throw db_exception(kErrorUndefinedColumn);
    const DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    const bool present = element.state == DsStateValid;
    if (n.ntype == 2) {
      // Starts as all blanks, so a missing value is written blank and a short one is padded.
      // Copying stops at the column's width, the element's storage or a zero byte, whichever comes
      // first.
      std::vector<uint8_t> text(static_cast<size_t>(n.nlng), ' ');
      if (present) {
        const auto* value = element.value();
        for (size_t k = 0; k < text.size() && static_cast<int32_t>(k) < element.storageSize() && value[k] != 0; ++k)
          text[k] = value[k];
      }
      records_->putBytes(text);
      continue;
    }
    // A number that is not present is written as the SAS missing value ".".
    uint64_t ibm = ibmMissingValue('.');
    if (present) {
      switch (n.kind) {
        // Already in IBM form, so the stored bits are used as they are; the other kinds undo the
        // conversions of readRow.
        case 0: ibm = loadWord(element.value()); break;
        case 1: ibm = ieeeToIbmDouble(static_cast<double>(loadInt32(element.value())) - kDaysToSasOrigin); break;
        case 2: ibm = ieeeToIbmDouble(static_cast<double>(loadInt32(element.value()))); break;
        default: {
          double seconds = 0;
          std::memcpy(&seconds, element.value(), sizeof seconds);
          ibm = ieeeToIbmDouble(seconds - kSecondsToSasOrigin);
        }
      }
    }
    // Reduces the number to the column's stored length, which must not exceed the 8 bytes of the
    // buffer.
    narrowXportNumber(ibm, std::span<uint8_t>(bytes, static_cast<size_t>(n.nlng)));
    records_->putBytes(std::span<const uint8_t>(bytes, static_cast<size_t>(n.nlng)));
  }
  ++rowPosition_;
}

}  // namespace tamrix::dataset
