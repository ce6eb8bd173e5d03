#include "dbengine/native/record_file.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "dbengine/native/link_credentials.h"
#include "dbengine/native/password_digest.h"
#include "dbengine/query/record_view.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/hash_key.h"

namespace tamrix {

using namespace recordfile;

namespace {

constexpr char kMagic[] = "Tamrix Database Record File     ";
static_assert(sizeof(kMagic) - 1 == 32);
constexpr char kNewDescription[] = "Tamrix Database";

constexpr int32_t kErrorIncompatibleForWriting = 201;
constexpr int32_t kErrorIdsExhausted = 504;
constexpr int32_t kErrorInvalidId = 505;
constexpr int32_t kErrorInvalidOperation = 506;
constexpr int32_t kErrorInvalidLength = 508;

constexpr int32_t kVersionMasks = 7;
constexpr int32_t kReservedWords = 121;
// The most extension entries a file may claim: ids must stay below 2^31.
constexpr int64_t kMostExtensionEntries = (int64_t{1} << 21) - kDirectoryPages;
// Block map values: the kind times this, plus the page number or the id.
constexpr int32_t kKindStep = 0x8000000;
constexpr int32_t kPageKind = 0;
constexpr int32_t kHeaderKind = 1;
constexpr int32_t kDataKind = 2;

bool isTextLinkWord(int32_t word) {
  switch (word) {
    case kDescription:
    case kUserFileName:
    case kGroupFileName:
    case kLinkConnection:
    case kLinkUser:
    case kLinkPassword:
    case kLinkBankName: return true;
    default: return false;
  }
}

// The settings that hold the older keys of the link user and password.
std::string_view legacyKeySetting(int32_t word) {
  return word == kLinkUser ? kLinkUserKeySetting : kLinkPasswordKeySetting;
}

int64_t headerRecordBytes(int32_t width) { return 32 + int64_t{width}; }

// The view's fields as the file stores them.
std::vector<char> headerBytes(record_view& view) {
  ram_file buffer(counted_string("record header"), std::max<int32_t>(view.bytes.count(), 16));
  record_view_write(view, buffer);
  return std::vector<char>(buffer.data(), buffer.data() + buffer.length());
}

uint32_t checkWord(std::span<const char> bytes) {
  return hashKey(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
}

// A stored word of the record file, whose byte order is little-endian.
uint32_t fileWord(const char* bytes) { return stored_word(bytes, kLittleEndian); }

bool isMarker(const char* bytes, uint8_t x) {
  const marker_bytes marker = record_marker(x);
  return std::memcmp(bytes, marker.bytes, 8) == 0;
}

}  // namespace

namespace recordfile {
marker_bytes record_marker(uint8_t x) { return marker_bytes{{0xFF, 0xF8, x, 0xFF, 0xFF, x, 0xF8, 0xFF}}; }
}  // namespace recordfile

// Construction.

record_file::record_file(const counted_string& name, int32_t mode, bool writable, int32_t wait_milliseconds,
                         const counted_string& password, int32_t format_id)
    : list_allocated_file(kFileHeaderBytes, name, mode, writable, wait_milliseconds) {
  bool create = mode == kCreateNew || mode == kCreateOrTruncate;
  if (mode == kOpenOrCreate) {
    try {
      seek(0);
      verify_bytes(kMagic, 32);
    } catch (const db_exception&) {
      create = true;
    }
  }
  if (create) {
    createHeader(format_id);
  } else {
    openHeader(password);
  }
}

record_file::~record_file() { drop_block_map(); }

void record_file::reload_after_rollback() {
  discard_buffer();
  reload_header();
  extensionPosition_ = -1;
  extensionPosition_ = readCheckedPosition(kExtensionDirectory, 24 + 4 * int64_t{extensionCapacity_});
  digestSalt_ = static_cast<uint32_t>(readWord(kDigestSaltWord));
  readDigest_ = static_cast<uint32_t>(readWord(kReadDigestWord));
}

void record_file::createHeader(int32_t format_id) {
  created_ = true;
  const int32_t version = format_id == kOlderFormatId ? 200 : 400;
  layout_ = field_layout_for_version(version);
  // The unit can only change while the area is empty: every stored word of
  // a block already there is scaled by the unit it was written with.
  if (version == 400 && area_end() == 0) set_unit(16);
  const int32_t mask = version == 200 ? 2 : 4;
  headerWidth_ = layout_->record_width();
  digestSalt_ = new_digest_salt();
  readDigest_ = kNoPasswordDigest;
  linkType_ = -1;
  extensionCapacity_ = kExtensionCapacity;
  extensionPosition_ = -1;

  seek(0);
  write(kMagic, 32);
  write_long(version);
  write_long(mask);
  write_long(mask);
  write_long(-1);
  for (int i = 0; i < 3; ++i) write_long(0);
  write_long(headerWidth_);
  write_ulong(kNoPasswordDigest);
  write_ulong(kNoPasswordDigest);
  write_long(-1);
  write_long(0);
  write_long(-1);
  write_long(0);
  for (int i = 0; i < 16; ++i) write_long(-1);
  for (int i = 0; i < 2; ++i) write_access_record(access_record{}, *this);
  for (int i = 0; i < 10; ++i) write_long(-1);
  write_long(extensionCapacity_);
  write_position(-1, unit());
  write_ulong(digestSalt_);
  for (int i = 0; i < kReservedWords; ++i) write_long(-1);
  writeMarker(kPageBegin);
  std::vector<char> none(kDirectoryPages * 4, static_cast<char>(0xFF));
  write(none.data(), static_cast<int32_t>(none.size()));
  writeMarker(kPageEnd);
  settle();
  if (version >= 300) set_text_field(kDescription, counted_string(kNewDescription));
}

void record_file::openHeader(const counted_string& password) {
  seek(0);
  verify_bytes(kMagic, 32);
  const int32_t version = read_long();
  const int32_t writeMask = read_long();
  const int32_t readMask = read_long();
  if ((readMask & kVersionMasks) == 0) throw db_exception(kErrorUnsupportedDatabase);
  if (is_writable() && (writeMask & kVersionMasks) == 0) throw db_exception(kErrorIncompatibleForWriting);
  // A version without a field layout cannot be read, whatever its masks say.
  layout_ = field_layout_for_version(version);
  if (layout_ == nullptr) throw db_exception(kErrorUnsupportedDatabase);
  headerWidth_ = readWord(kHeaderWidthWord);
  if (headerWidth_ != layout_->record_width()) throw file_verify_failed(file_name());
  linkType_ = readWord(kLinkTypeWord);
  const int32_t capacity = readWord(kExtensionCapacityWord);
  if (capacity > kMostExtensionEntries) throw file_verify_failed(file_name());
  extensionCapacity_ = std::max(capacity, 0);
  extensionPosition_ = readCheckedPosition(kExtensionDirectory, 24 + 4 * int64_t{extensionCapacity_});
  if (extensionPosition_ >= 0) {
    seek(extensionPosition_);
    verifyMarker(kTextBegin);
    verify_long(kExtensionDirectory);
    verify_long(4 * extensionCapacity_);
  }
  digestSalt_ = static_cast<uint32_t>(readWord(kDigestSaltWord));
  readDigest_ = static_cast<uint32_t>(readWord(kReadDigestWord));
  const int32_t nextId = readWord(kNextIdWord);
  if (nextId < 0 || nextId > id_capacity()) throw file_verify_failed(file_name());

  // A database guarded by security files logs its users in instead.
  if (get_text_field(kUserFileName).is_set()) return;
  const auto writeDigest = static_cast<uint32_t>(readWord(kWriteDigestWord));
  if (!digest_needed(readDigest_, writeDigest, is_writable())) return;
  const uint32_t given = password_digest(password, digestSalt_);
  if (!digests_admit(readDigest_, writeDigest, given, is_writable()))
    throw db_exception(kErrorPasswordRequired);
}

int64_t record_file::id_capacity() const {
  return (int64_t{kDirectoryPages} + extensionCapacity_) * kIdsPerPage;
}

// Words, markers and positions.

int32_t record_file::readWord(int64_t offset) {
  seek(offset);
  return read_long();
}

void record_file::writeWord(int64_t offset, int32_t value) {
  seek(offset);
  write_long(value);
  settle();
}

void record_file::writeMarker(uint8_t x) {
  const marker_bytes marker = record_marker(x);
  write(marker.bytes, 8);
}

void record_file::verifyMarker(uint8_t x) {
  const marker_bytes marker = record_marker(x);
  verify_bytes(marker.bytes, 8);
}

void record_file::raiseDamagedRecord() const { throw file_verify_failed(file_name()); }

void record_file::raiseRecordPastArea() const { throw db_exception(kErrorLengthInconsistent, file_name()); }

int32_t record_file::checkRecordRoom(int64_t position, int64_t length) {
  checkRecordPlace(position, length);
  // The record must lie in an allocated block of its own.
  const auto tag = static_cast<int32_t>(read_word(position - kAreaStart - 4));
  checkRecordRoomOf(position, length, tag);
  return tag;
}

inline const char* record_file::readRecordHead(int64_t position, int64_t length, int32_t count, char* room,
                                               int32_t& tag) {
  checkRecordPlace(position, length);
  // The tag is the word before the record: both lie in the area, as the
  // place was checked, and so within the file.
  const char* bytes = held_bytes(position - 4, 4 + count);
  if (bytes == nullptr) bytes = readRecordHeadInto(position, count, room);
  tag = static_cast<int32_t>(fileWord(bytes));
  checkRecordRoomOf(position, length, tag);
  return bytes;
}

const char* record_file::readRecordHeadInto(int64_t position, int32_t count, char* room) {
  seek(position - 4);
  read_block(room, 4 + count);
  return room;
}

int64_t record_file::readCheckedPosition(int64_t offset, int64_t length, int32_t* tag) {
  seek(offset);
  return checkedPosition(read_position(unit()), length, tag);
}

int64_t record_file::checkedPosition(int64_t position, int64_t length, int32_t* tag) {
  if (position < 0) return position;
  const int32_t checked = checkRecordRoom(position, length);
  if (tag != nullptr) *tag = checked;
  return position;
}

void record_file::writeStoredPosition(int64_t offset, int64_t position) {
  seek(offset);
  write_position(position, unit());
  settle();
}

// Header words.

int32_t record_file::record_file_version() { return readWord(kVersionWord); }

int32_t record_file::record_count() { return readWord(kRecordCountWord); }

void record_file::increment_record_count() { writeWord(kRecordCountWord, record_count() + 1); }

void record_file::decrement_record_count() { writeWord(kRecordCountWord, record_count() - 1); }

int32_t record_file::next_record_id() {
  const int32_t next = readWord(kNextIdWord);
  if (next < 0 || next > id_capacity()) throw file_verify_failed(file_name());
  if (next == id_capacity()) throw db_exception(kErrorIdsExhausted);
  return next;
}

int32_t record_file::next_data_serial() {
  const auto serial = static_cast<uint32_t>(readWord(kNextSerialWord));
  writeWord(kNextSerialWord, static_cast<int32_t>(serial + 1));
  return static_cast<int32_t>(serial);
}

uint32_t record_file::user_file_stamp() { return static_cast<uint32_t>(readWord(kUserStampWord)); }

void record_file::set_user_file_stamp(uint32_t stamp) {
  writeWord(kUserStampWord, static_cast<int32_t>(stamp));
}

uint32_t record_file::group_file_stamp() { return static_cast<uint32_t>(readWord(kGroupStampWord)); }

void record_file::set_group_file_stamp(uint32_t stamp) {
  writeWord(kGroupStampWord, static_cast<int32_t>(stamp));
}

void record_file::set_link_type(int32_t type) { writeWord(kLinkTypeWord, type); }

void record_file::timeouts(int32_t& connection, int32_t& conversation) {
  connection = readWord(kTimeoutWord);
  conversation = read_long();
}

void record_file::set_timeouts(int32_t connection, int32_t conversation) {
  seek(kTimeoutWord);
  write_long(connection);
  write_long(conversation);
  settle();
}

int32_t record_file::cache_reset_time() { return readWord(kCacheResetWord); }

void record_file::set_cache_reset_time(int32_t seconds) { writeWord(kCacheResetWord, seconds); }

void record_file::cache_control(int32_t& refresh, int32_t& size_limit) {
  refresh = readWord(kCacheControlWord);
  size_limit = read_long();
}

void record_file::set_cache_control(int32_t refresh, int32_t size_limit) {
  seek(kCacheControlWord);
  write_long(refresh);
  write_long(size_limit);
  settle();
}

void record_file::read_index_registry(int32_t (&words)[16]) {
  seek(kIndexRegistryWord);
  read_longs(words, 16);
}

void record_file::write_index_registry(const int32_t (&words)[16]) {
  seek(kIndexRegistryWord);
  write_longs(words, 16);
  settle();
}

access_record record_file::read_default_access() {
  access_record record;
  seek(kDefaultAccessWord);
  read_access_record(record, *this);
  return record;
}

void record_file::write_default_access(const access_record& record) {
  seek(kDefaultAccessWord);
  write_access_record(record, *this);
  settle();
}

int32_t record_file::has_passwords() {
  const auto readDigest = static_cast<uint32_t>(readWord(kReadDigestWord));
  const auto writeDigest = static_cast<uint32_t>(read_long());
  return readDigest == kNoPasswordDigest && writeDigest == kNoPasswordDigest ? 0 : 1;
}

// Text records and text fields.

int64_t record_file::writeTextRecord(int32_t back_link, const counted_string& text) {
  const int64_t position = allocate_block(24 + int64_t{text.length()});
  write_header();
  seek(position);
  writeMarker(kTextBegin);
  write_long(back_link);
  write_long(text.length());
  write(text.text(), text.length());
  writeMarker(kTextEnd);
  settle();
  return position;
}

counted_string record_file::readTextRecord(int32_t back_link, int64_t position) {
  const int32_t tag = checkRecordRoom(position, 24);
  seek(position);
  verifyMarker(kTextBegin);
  verify_long(back_link);
  const int32_t n = read_long();
  if (n < 0) throw file_verify_failed(file_name());
  checkRecordRoomOf(position, 24 + int64_t{n}, tag);
  counted_string text = counted_string_of_length(n);
  seek(position + 16);
  read_block(text.unique_text(), n);
  verifyMarker(kTextEnd);
  return text;
}

void record_file::releaseTextRecord(int32_t back_link, int64_t position) {
  (void)readTextRecord(back_link, position);
  free_block(position);
  write_header();
}

counted_string record_file::get_text_field(int32_t link_word) {
  if (!isTextLinkWord(link_word)) throw db_exception(kErrorInvalidOperation);
  const int64_t position = readCheckedPosition(link_word, 24);
  if (position < 0) return counted_string();
  const counted_string stored = readTextRecord(link_word, position);
  if (link_word == kLinkUser || link_word == kLinkPassword)
    return open_link_text(stored, legacyKeySetting(link_word));
  return stored;
}

void record_file::set_text_field(int32_t link_word, const counted_string& text) {
  if (!isTextLinkWord(link_word)) throw db_exception(kErrorInvalidOperation);
  const int64_t old = readCheckedPosition(link_word, 24);
  if (!text.is_set() && old < 0) return;
  // The header names the new record (or none) before the old one is freed,
  // so it never names a freed block.
  int64_t position = -1;
  if (text.is_set()) {
    const bool sealed = link_word == kLinkUser || link_word == kLinkPassword;
    position = writeTextRecord(link_word, sealed ? seal_link_text(text) : text);
  }
  writeStoredPosition(link_word, position);
  if (old >= 0) releaseTextRecord(link_word, old);
}

// Pages and slots.

int64_t record_file::pageEntryOffset(int64_t page) {
  if (page < 0 || page >= kDirectoryPages + int64_t{extensionCapacity_}) throw db_exception(kErrorInvalidId);
  if (page < kDirectoryPages) return kPageDirectory + 4 * page;
  if (extensionPosition_ < 0) return -1;
  return extensionPosition_ + 16 + 4 * (page - kDirectoryPages);
}

int64_t record_file::findPagePosition(int64_t page) {
  const int64_t offset = pageEntryOffset(page);
  const int64_t position = offset < 0 ? -1 : readCheckedPosition(offset, kPageBlockBytes);
  keptPage_ = {page, position, change_count()};
  return position;
}

void record_file::seekRecordSlot(int32_t id) { seek(slotOffset(id)); }

int64_t record_file::readSlotWord(int64_t slot) {
  seek(slot);
  return read_position(unit());
}

void record_file::raiseInvalidId() const { throw db_exception(kErrorInvalidId); }

int32_t record_file::allocate_record_id() {
  const int32_t id = next_record_id();
  if (id == kDirectoryPages * kIdsPerPage && extensionPosition_ < 0 && extensionCapacity_ > 0) {
    counted_string none = counted_string_of_length(4 * extensionCapacity_);
    std::memset(none.unique_text(), 0xFF, static_cast<size_t>(none.length()));
    const int64_t position = writeTextRecord(kExtensionDirectory, none);
    writeStoredPosition(kExtensionDirectory, position);
    extensionPosition_ = position;
  }
  if (id % kIdsPerPage == 0) {
    const int64_t position = allocate_block(kPageBlockBytes);
    write_header();
    seek(position);
    writeMarker(kPageBegin);
    std::vector<char> none(kIdsPerPage * 4, static_cast<char>(0xFF));
    write(none.data(), static_cast<int32_t>(none.size()));
    writeMarker(kPageEnd);
    writeStoredPosition(pageEntryOffset(id / kIdsPerPage), position);
  }
  writeWord(kNextIdWord, id + 1);
  increment_record_count();
  return id;
}

int64_t record_file::record_position(int32_t id) {
  const int64_t position = slotPosition(id);
  checkRecordRoom(position, headerRecordBytes(headerWidth_));
  return position;
}

void record_file::set_record_position(int32_t id, int64_t position) {
  seekRecordSlot(id);
  write_position(position, unit());
  settle();
}

int64_t record_file::exchange_record_position(int32_t id, int64_t position) {
  seekRecordSlot(id);
  const int64_t slot = tell();
  const int64_t old = read_position(unit());
  seek(slot);
  write_position(position, unit());
  settle();
  return old;
}

int64_t record_file::readDataLink(int64_t position, int32_t* tag) {
  return checkedPosition(readUncheckedDataLink(position), 32, tag);
}

int64_t record_file::readUncheckedDataLink(int64_t position) {
  seek(position);
  verifyMarker(kHeaderBegin);
  return read_position(unit());
}

int64_t record_file::data_position(int32_t id) {
  const int64_t data = readDataLink(record_position(id));
  if (data < 0) throw db_exception(kErrorIncompleteObject);
  return data;
}

void record_file::set_data_position(int32_t id, int64_t position) {
  const int64_t header = record_position(id);
  seek(header);
  verifyMarker(kHeaderBegin);
  writeStoredPosition(header + 8, position);
}

int64_t record_file::readDataLength(int64_t position) {
  return readDataLength(position, checkRecordRoom(position, 32));
}

int64_t record_file::readDataLength(int64_t position, int32_t tag) {
  char head[kDataHeadBytes];
  seek(position);
  read_block(head, kDataHeadBytes);
  return dataLengthOf(position, head, tag);
}

inline int64_t record_file::dataLengthOf(int64_t position, const char* head, int32_t tag) const {
  if (!isMarker(head, kDataBegin)) throw file_verify_failed(file_name());
  const int64_t n = fileWord(head + 12);
  if (n > kLargestData) throw file_verify_failed(file_name());
  checkRecordRoomOf(position, 32 + n, tag);
  return n;
}

// Data records.

std::unique_ptr<subfile_handle> record_file::create_data_record(int64_t n) {
  if (n < 0 || n > kLargestData) throw db_exception(kErrorInvalidLength);
  const int64_t position = allocate_block(n + 32);
  write_header();
  const int32_t serial = next_data_serial();
  seek(position + 8);
  write_long(serial);
  write_long(static_cast<int32_t>(n));
  seek(position + 16 + n);
  write_ulong(digestSalt_);
  write_ulong(readDigest_);
  writeMarker(kDataEnd);
  // The begin marker last: a block that stopped short of it is no record.
  seek(position);
  writeMarker(kDataBegin);
  settle();
  return std::make_unique<subfile_handle>(*this, position + 16, static_cast<int32_t>(n), true);
}

int64_t record_file::close_data_stream(std::unique_ptr<subfile_handle> window) {
  const int64_t position = window->base() - 16;
  window.reset();
  return position;
}

std::unique_ptr<subfile_handle> record_file::open_data_stream(int32_t id, int32_t& n) {
  return open_data_stream_of_header(record_position(id), n);
}

std::unique_ptr<subfile_handle> record_file::open_data_stream_of_header(int64_t header, int32_t& n,
                                                                        std::unique_ptr<subfile_handle> window) {
  int64_t position = -1;
  (void)read_data_of_header(header, n, position, nullptr, -1);
  return data_window(position, n, std::move(window));
}

inline int64_t record_file::dataOfHeader(int64_t header, int64_t& length) {
  // A header read last, with no change of the file since, was checked
  // whole as it was read: its link is the one it holds.
  int64_t position = -1;
  if (header == lastHeader_.position && lastHeader_.changes == change_count()) {
    position = lastHeader_.data_link;
  } else {
    position = readUncheckedDataLink(header);
  }
  if (position < 0) throw db_exception(kErrorIncompleteObject);
  // The data record's room is checked once, as its head is read.
  char room[4 + kDataHeadBytes];
  int32_t tag = 0;
  const char* head = readRecordHead(position, 32, kDataHeadBytes, room, tag);
  length = dataLengthOf(position, head + 4, tag);
  return position;
}

bool record_file::read_data_of_header(int64_t header, int32_t& n, int64_t& position, void* data, int32_t room) {
  int64_t length = 0;
  position = dataOfHeader(header, length);
  n = static_cast<int32_t>(length);
  // The data, the digest and the end marker, where one block holds them.
  if (const char* tail = held_bytes(position + 16, n + 16)) {
    if (!isMarker(tail + n + 8, kDataEnd)) throw file_verify_failed(file_name());
    if (n > room) return false;
    if (n > 0) std::memcpy(data, tail, static_cast<size_t>(n));
    return true;
  }
  seek(position + 24 + length);
  verifyMarker(kDataEnd);
  if (n > room) return false;
  seek(position + 16);
  read_block(data, n);
  return true;
}

std::unique_ptr<subfile_handle> record_file::data_window(int64_t position, int32_t n,
                                                         std::unique_ptr<subfile_handle> window) {
  if (window == nullptr) return std::make_unique<subfile_handle>(*this, position + 16, n, false);
  window->move_to(position + 16, n);
  return window;
}


counted_string record_file::read_record_data_text(int32_t id, int32_t start, int32_t count) {
  if (count == -1) return counted_string();
  const int64_t position = data_position(id);
  const int64_t length = readDataLength(position);
  // The pair comes from a record's fields: it must lie within the data.
  if (start < 0 || count < 0 || int64_t{start} + count > length) throw file_verify_failed(file_name());
  counted_string text = counted_string_of_length(count);
  seek(position + 16 + start);
  read_block(text.unique_text(), count);
  return text;
}

void record_file::release_data_record(int64_t position) {
  const int64_t n = readDataLength(position);
  seek(position + 24 + n);
  verifyMarker(kDataEnd);
  free_block(position);
  write_header();
}

// Header records.

void record_file::commit_record(int32_t id, record_view& view, int64_t data) {
  checkRecordRoom(data, 32);
  seek(data);
  verifyMarker(kDataBegin);
  const int32_t serial = read_long();
  const std::vector<char> bytes = headerBytes(view);
  if (static_cast<int64_t>(bytes.size()) != headerWidth_) throw db_exception(kErrorInvalidOperation);
  // Checked before anything is written, so a bad id leaves nothing behind.
  seekRecordSlot(id);

  const int64_t header = allocate_block(headerRecordBytes(headerWidth_));
  write_header();
  seek(header + 8);
  write_position(data, unit());
  write_long(serial);
  write_long(headerWidth_);
  write(bytes.data(), headerWidth_);
  write_ulong(checkWord(bytes));
  writeMarker(kHeaderEnd);
  seek(header);
  writeMarker(kHeaderBegin);
  // The records are whole before the slot names them, and the slot before
  // the old records are freed; the journal of the change makes the order
  // hold after a crash as well.
  const int64_t old = exchange_record_position(id, header);
  if (old < 0) return;
  checkRecordRoom(old, headerRecordBytes(headerWidth_));
  const int64_t oldData = readDataLink(old);
  if (oldData >= 0 && oldData != data) free_block(oldData);
  free_block(old);
  write_header();
}

void record_file::rewrite_record_header(int32_t id, record_view& view) {
  const std::vector<char> bytes = headerBytes(view);
  if (static_cast<int64_t>(bytes.size()) != headerWidth_) throw db_exception(kErrorInvalidOperation);
  const int64_t header = record_position(id);
  seek(header);
  verifyMarker(kHeaderBegin);
  seek(header + 20);
  write(bytes.data(), headerWidth_);
  write_ulong(checkWord(bytes));
  verifyMarker(kHeaderEnd);
  settle();
}

int64_t record_file::read_record_header(int32_t id, record_view& view) {
  const int64_t header = slotPosition(id);
  // The block's tag and the whole record come in one read, checked as
  // record_position and the record's own checks check them.
  const int64_t length = headerRecordBytes(headerWidth_);
  std::vector<char>& room = headerRead_;
  room.resize(static_cast<size_t>(4 + length));
  int32_t tag = 0;
  const char* record = readRecordHead(header, length, static_cast<int32_t>(length), room.data(), tag) + 4;
  const auto width = static_cast<size_t>(headerWidth_);
  const std::span<const char> fields(record + 20, width);
  if (!isMarker(record, kHeaderBegin) || static_cast<int32_t>(fileWord(record + 16)) != headerWidth_ ||
      fileWord(record + 20 + width) != checkWord(fields) || !isMarker(record + 24 + width, kHeaderEnd))
    throw file_verify_failed(file_name());
  lastHeader_ = {header, position_of_word(fileWord(record + 8), unit()), change_count()};
  // The fields decode from the bytes just checked, not through a stream,
  // into the view's own bytes where it has them unshared.
  view.layout = layout_;
  if (view.bytes.count() != headerWidth_) view.bytes = shared_buffer(1, headerWidth_);
  if (!record_view_read_bytes(view, std::span(reinterpret_cast<const uint8_t*>(fields.data()), width)))
    throw file_verify_failed(file_name());
  return header;
}

void record_file::delete_record(int32_t id) {
  const int64_t header = record_position(id);
  const int64_t data = readDataLink(header);
  // The slot lets go of the records before their blocks are freed.
  set_record_position(id, -1);
  free_block(header);
  if (data >= 0) free_block(data);
  write_header();
  decrement_record_count();
}

// Listings.

int64_t record_file::listedIdCount() {
  const int32_t next = readWord(kNextIdWord);
  if (next < 0 || next > id_capacity()) throw file_verify_failed(file_name());
  return next;
}

void record_file::readPageSlots(int64_t page_position, int64_t* slots) {
  seek(page_position);
  verifyMarker(kPageBegin);
  std::vector<uint32_t> words(kIdsPerPage);
  read_block(words.data(), kIdsPerPage * 4);
  const int64_t areaEnd = kAreaStart + area_end();
  for (int32_t i = 0; i < kIdsPerPage; ++i) {
    const uint32_t word = words[static_cast<size_t>(i)];
    if (word == 0xFFFFFFFFu) {
      slots[i] = -1;
      continue;
    }
    const int64_t position = int64_t{word} * unit();
    const int64_t data = position - kAreaStart;
    if (data < 4 || (data - 4) % 16 != 0) throw file_verify_failed(file_name());
    if (position + headerRecordBytes(headerWidth_) > areaEnd)
      throw db_exception(kErrorLengthInconsistent, file_name());
    slots[i] = position;
  }
  verifyMarker(kPageEnd);
}

shared_buffer record_file::page_positions() {
  std::vector<int64_t> pages;
  const int64_t count = kDirectoryPages + (extensionPosition_ >= 0 ? int64_t{extensionCapacity_} : 0);
  pages.reserve(static_cast<size_t>(count));
  for (int64_t page = 0; page < count; ++page) pages.push_back(pagePosition(page));
  while (!pages.empty() && pages.back() < 0) pages.pop_back();
  return shared_buffer_create_from(8, static_cast<int32_t>(pages.size()), pages.data());
}

shared_buffer record_file::record_positions() {
  const int64_t count = listedIdCount();
  std::vector<int64_t> positions(static_cast<size_t>(count));
  std::vector<int64_t> slots(kIdsPerPage);
  for (int64_t first = 0; first < count; first += kIdsPerPage) {
    // Pages are made in id order and only the trailing ones are ever freed,
    // so every id below the next id has its page.
    const int64_t page = pagePosition(first / kIdsPerPage);
    if (page < 0) throw file_verify_failed(file_name());
    readPageSlots(page, slots.data());
    const int64_t n = std::min<int64_t>(kIdsPerPage, count - first);
    std::copy_n(slots.begin(), n, positions.begin() + first);
  }
  return shared_buffer_create_from(8, static_cast<int32_t>(count), positions.data());
}

shared_buffer record_file::data_positions() {
  shared_buffer headers = record_positions();
  const int32_t count = headers.count();
  std::vector<int64_t> positions(static_cast<size_t>(count), -1);
  for (int32_t id = 0; id < count; ++id) {
    const int64_t header = *static_cast<const int64_t*>(shared_buffer_element(headers, id));
    if (header < 0) continue;
    checkRecordRoom(header, headerRecordBytes(headerWidth_));
    positions[static_cast<size_t>(id)] = readDataLink(header);
  }
  return shared_buffer_create_from(8, count, positions.data());
}

shared_buffer record_file::used_record_ids() {
  shared_buffer headers = record_positions();
  std::vector<int32_t> ids;
  for (int32_t id = 0; id < headers.count(); ++id) {
    if (*static_cast<const int64_t*>(shared_buffer_element(headers, id)) >= 0) ids.push_back(id);
  }
  if (static_cast<int64_t>(ids.size()) != record_count()) throw db_exception(kErrorRecordCount);
  return shared_buffer_create_from(4, static_cast<int32_t>(ids.size()), ids.data());
}

// Passwords.

void record_file::store_password_digests(const counted_string& read_password,
                                         const counted_string& write_password) {
  uint32_t salt = digestSalt_;
  // A file that still keeps byte-hash digests takes a salt with its first
  // password.
  const bool newSalt = salt == kLegacyDigestSalt && (normalised_password(read_password).is_set() ||
                                                     normalised_password(write_password).is_set());
  if (newSalt) salt = new_digest_salt();
  const uint32_t readDigest = password_digest(read_password, salt);
  const uint32_t writeDigest = password_digest(write_password, salt);
  const bool readChanged = newSalt || static_cast<uint32_t>(readWord(kReadDigestWord)) != readDigest;

  // Both digests and the salt go out in one write: the words share a disk
  // sector, so a crash cannot leave digests that no password matches.
  constexpr int32_t kSpan = (kDigestSaltWord + 4 - kReadDigestWord) / 4;
  std::vector<uint32_t> words(kSpan);
  seek(kReadDigestWord);
  read_block(words.data(), kSpan * 4);
  words.front() = readDigest;
  words[1] = writeDigest;
  words.back() = salt;
  seek(kReadDigestWord);
  write_longs(reinterpret_cast<const int32_t*>(words.data()), kSpan);
  sync();
  digestSalt_ = salt;
  readDigest_ = readDigest;
  if (!readChanged) return;

  shared_buffer data = data_positions();
  for (int32_t i = 0; i < data.count(); ++i) {
    const int64_t position = *static_cast<const int64_t*>(shared_buffer_element(data, i));
    if (position < 0) continue;
    const int64_t n = readDataLength(position);
    seek(position + 16 + n);
    write_ulong(salt);
    write_ulong(readDigest);
    verifyMarker(kDataEnd);
  }
  settle();
}

// Packing support.

void record_file::build_block_map() {
  auto map = std::make_unique<std::unordered_map<int64_t, int32_t>>();
  const shared_buffer pages = page_positions();
  for (int32_t page = 0; page < pages.count(); ++page) {
    const int64_t position = *static_cast<const int64_t*>(shared_buffer_element(pages, page));
    if (position >= 0) (*map)[position] = kPageKind * kKindStep + page;
  }
  const shared_buffer headers = record_positions();
  const shared_buffer data = data_positions();
  for (int32_t id = 0; id < headers.count(); ++id) {
    const int64_t header = *static_cast<const int64_t*>(shared_buffer_element(headers, id));
    const int64_t datum = *static_cast<const int64_t*>(shared_buffer_element(data, id));
    if (header >= 0) (*map)[header] = kHeaderKind * kKindStep + id;
    if (datum >= 0) (*map)[datum] = kDataKind * kKindStep + id;
  }
  blockMap_ = std::move(map);
}

void record_file::drop_block_map() { blockMap_.reset(); }

void record_file::block_moved(int64_t old_data_position, int64_t new_data_position) {
  const int64_t from = file_position(old_data_position);
  const int64_t to = file_position(new_data_position);
  if (blockMap_ != nullptr) {
    const auto found = blockMap_->find(from);
    if (found != blockMap_->end()) {
      const int32_t value = found->second;
      const int32_t number = value % kKindStep;
      switch (value / kKindStep) {
        case kPageKind: writeStoredPosition(pageEntryOffset(number), to); break;
        case kHeaderKind: set_record_position(number, to); break;
        default: set_data_position(number, to); break;
      }
      blockMap_->erase(found);
      (*blockMap_)[to] = value;
      return;
    }
  }
  // Any other block that names itself is a text record: its back-link says
  // which header word links to it. Only the header's link words are ever
  // written, whatever the back-link claims.
  int32_t backLink = 0;
  try {
    seek(to);
    verifyMarker(kTextBegin);
    backLink = read_long();
    if (!isTextLinkWord(backLink) && backLink != kExtensionDirectory) return;
    seek(backLink);
    if (read_position(unit()) != from) return;
  } catch (const db_exception&) {
    // Not a text record after all (or not one that can be read): left as it is.
    return;
  }
  writeStoredPosition(backLink, to);
  if (backLink == kExtensionDirectory) extensionPosition_ = to;
}

counted_string record_data_texts::linked_text(int32_t position, int32_t length) const {
  return file_->read_record_data_text(id_, position, length);
}

}  // namespace tamrix
