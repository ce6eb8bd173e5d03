#pragma once
// The record file of a native database (".tdb"): one list-allocated file
// holding every stored object as a header record (the object's fields in the
// field layout of the file's version) and a data record (the object's
// bytes), named by record ids that a two-level page table maps to header
// positions, and the database's settings in a fixed 4840-byte header.
//
// Layout (little-endian; a stored position is a 32-bit word scaled by the
// allocator's unit, all ones for none):
//   0     32   magic "Tamrix Database Record File" and five blanks
//   32    4    version (100, 200, 300, 400), then the write and read
//              compatibility masks (bit 0: version 100, bit 1: 200,
//              bit 2: 300 and 400)
//   44    4    link to the description text
//   48    12   record count, next record id, next data serial
//   60    4    header width: the field layout's record width
//   64    8    read and write password digests (password_digest.h)
//   72    16   user file name link and stamp, group file name link and stamp
//   88    64   index registry: 16 int32
//   152   40   default access record, and a second one never used again
//   192   40   link type, link texts, time-outs, cache settings
//   232   8    extension capacity E, extension directory position
//   240   4    the salt of the password digests (all ones: the byte hash)
//   244   484  reserved, all ones
//   728   4112 page start marker, 1024 page block positions, page end marker
//   4840  20   the allocator's control header; its area follows.
// Records in the area, each at a block's data position, framed by 8-byte
// markers FF F8 x FF FF x F8 FF:
//   page block   CC, 1024 header positions (one per id of the page), 77
//   header       AA, data link, data serial, w, w header bytes, check word, 55
//   data         BB, serial, n, n bytes, digest salt, read digest, 66
//   text         DD, back-link (the header word that names it), n, n bytes, 88
// Record id r lives in page r / 1024 (the first 1024 pages in the header's
// directory, the rest in the extension directory, a text record of 4E bytes
// made when id 1048576 is handed out) at slot r mod 1024.
//
// Every position, width and length read from the file is checked against the
// allocator's area before it is used: a damaged file raises 108 (contents)
// or 115 (a record that would run past the area), with the file name, and
// is never read past its end.
//
// A new record goes through three states: its id allocated (record count
// raised, slot -1), its data record written, its header record written and
// linked into the slot; a rewritten record frees its old records only
// after the new header is linked. The server that writes the file keeps a rollback journal of it
// and its indexes (rollback_journal.h), so an interruption at any moment
// leaves the database as it was before the change began.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/core/access_rights.h"
#include "dbengine/query/field_layout.h"
#include "dbengine/query/field_value.h"
#include "dbengine/store/list_allocated_file.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

struct record_view;

namespace recordfile {
inline constexpr int64_t kFileHeaderBytes = 4840;
// The first byte of the allocator's area.
inline constexpr int64_t kAreaStart = kFileHeaderBytes + list_allocated_file::kHeaderBytes;
inline constexpr int32_t kIdsPerPage = 1024;
inline constexpr int32_t kDirectoryPages = 1024;
inline constexpr int32_t kExtensionCapacity = 65536;
inline constexpr int64_t kPageBlockBytes = 4112;
inline constexpr int64_t kLargestData = int64_t{1} << 30;
// Format id of the older native format, made as version 200.
inline constexpr int32_t kOlderFormatId = TX_FORMAT_ID_NATIVE_V6;

// Header words that link to text records.
inline constexpr int32_t kDescription = 44;
inline constexpr int32_t kUserFileName = 72;
inline constexpr int32_t kGroupFileName = 80;
inline constexpr int32_t kLinkConnection = 196;
inline constexpr int32_t kLinkUser = 200;
inline constexpr int32_t kLinkPassword = 204;
inline constexpr int32_t kLinkBankName = 216;
inline constexpr int32_t kExtensionDirectory = 236;

// The record markers' distinguishing bytes.
inline constexpr uint8_t kHeaderBegin = 0xAA;
inline constexpr uint8_t kHeaderEnd = 0x55;
inline constexpr uint8_t kDataBegin = 0xBB;
inline constexpr uint8_t kDataEnd = 0x66;
inline constexpr uint8_t kPageBegin = 0xCC;
inline constexpr uint8_t kPageEnd = 0x77;
inline constexpr uint8_t kTextBegin = 0xDD;
inline constexpr uint8_t kTextEnd = 0x88;

// The eight bytes of a marker.
struct marker_bytes {
  uint8_t bytes[8];
};
[[nodiscard]] marker_bytes record_marker(uint8_t x);
}  // namespace recordfile

// The record file of a native database.
class record_file : public list_allocated_file {
 public:
  // Opens (mode 0), creates (1, 3) or opens what is there and creates what is
  // not (2) the record file `name`, checking the password of the open
  // request against the file's digests (202). Format id 24 makes a version-200
  // file, any other a version-400 file.
  record_file(const counted_string& name, int32_t mode, bool writable, int32_t wait_milliseconds,
              const counted_string& password, int32_t format_id);
  ~record_file() override;

  [[nodiscard]] bool created() const { return created_; }
  [[nodiscard]] const field_layout& layout() const { return *layout_; }
  [[nodiscard]] int32_t header_width() const { return headerWidth_; }
  [[nodiscard]] int32_t extension_capacity() const { return extensionCapacity_; }
  // The number of ids the file can hand out: (1024 + E) x 1024.
  [[nodiscard]] int64_t id_capacity() const;

  // Header words; the setters write the file at once (into the buffer only
  // while the file holds its bytes as its own, in a held change).
  int32_t record_file_version();
  int32_t record_count();
  void increment_record_count();
  void decrement_record_count();
  // The next id to hand out; 504 when the id space is used up.
  int32_t next_record_id();
  // The next data serial; the stored word moves on by one.
  int32_t next_data_serial();
  uint32_t user_file_stamp();
  void set_user_file_stamp(uint32_t stamp);
  uint32_t group_file_stamp();
  void set_group_file_stamp(uint32_t stamp);
  // The link type as read on opening (-1 after creating).
  [[nodiscard]] int32_t link_type() const { return linkType_; }
  void set_link_type(int32_t type);
  void timeouts(int32_t& connection, int32_t& conversation);
  void set_timeouts(int32_t connection, int32_t conversation);
  int32_t cache_reset_time();
  void set_cache_reset_time(int32_t seconds);
  void cache_control(int32_t& refresh, int32_t& size_limit);
  void set_cache_control(int32_t refresh, int32_t size_limit);
  void read_index_registry(int32_t (&words)[16]);
  void write_index_registry(const int32_t (&words)[16]);
  access_record read_default_access();
  void write_default_access(const access_record& record);
  // 1 when a read or a write password is set.
  int32_t has_passwords();

  // The text of a header word's text record (recordfile::kDescription and
  // the others); empty when it links to none. The link user and password
  // are kept sealed under the user's key (link_credentials.h) and come back
  // opened.
  counted_string get_text_field(int32_t link_word);
  // Replaces the text; an empty text removes the record.
  void set_text_field(int32_t link_word, const counted_string& text);

  // Records.
  int32_t allocate_record_id();
  // The position of the id's header record; 505 for an id without one.
  int64_t record_position(int32_t id);
  void set_record_position(int32_t id, int64_t position);
  int64_t exchange_record_position(int32_t id, int64_t position);
  // The position of the id's data record; 507 when the header links none.
  int64_t data_position(int32_t id);
  void set_data_position(int32_t id, int64_t position);
  // A new data record of n bytes (508 above 2^30) and a writable window on
  // its data.
  std::unique_ptr<subfile_handle> create_data_record(int64_t n);
  // Closes the window and gives its data record's position.
  int64_t close_data_stream(std::unique_ptr<subfile_handle> window);
  // A read-only window on the id's data and its length.
  std::unique_ptr<subfile_handle> open_data_stream(int32_t id, int32_t& n);
  // The same from the id's header record at `header`, as read_record_header
  // gave it (no write between); a read-only window of this file, when one
  // is given, is moved onto the data instead of a new one made.
  std::unique_ptr<subfile_handle> open_data_stream_of_header(int64_t header, int32_t& n,
                                                             std::unique_ptr<subfile_handle> window = nullptr);
  // The data record the header at `header` links (as open_data_stream_of_header
  // takes it), both its markers checked: its position and its length n, and
  // true with its data copied into `data` when they are at most `room` bytes.
  bool read_data_of_header(int64_t header, int32_t& n, int64_t& position, void* data, int32_t room);
  // A read-only window on the n bytes of data of the data record at
  // `position`, made or moved from `window`.
  std::unique_ptr<subfile_handle> data_window(int64_t position, int32_t n,
                                              std::unique_ptr<subfile_handle> window = nullptr);
  // `count` bytes of the id's data from `start`; -1 gives the empty text
  // without touching the file.
  counted_string read_record_data_text(int32_t id, int32_t start, int32_t count);
  // Writes a header record for the view's bytes linking the data record at
  // `data`, links it into the id's slot and frees the id's old records.
  void commit_record(int32_t id, record_view& view, int64_t data);
  // The view's bytes over the id's header record, in place.
  void rewrite_record_header(int32_t id, record_view& view);
  // Reads the id's header record into the view; its position.
  int64_t read_record_header(int32_t id, record_view& view);
  void delete_record(int32_t id);
  // Frees a data record that no header links to.
  void release_data_record(int64_t position);

  // Listings: new buffers of 64-bit positions or int32 ids.
  // Page block positions: the 1024 directory entries, then the extension
  // directory's, without the trailing -1 entries.
  shared_buffer page_positions();
  // For every id below the next id: its header position, or -1.
  shared_buffer record_positions();
  // For the same ids: the data position, or -1.
  shared_buffer data_positions();
  // The ids in use, ascending; 206 when their number is not the record count.
  shared_buffer used_record_ids();

  // Sets the read and write passwords (empty texts: none). A new read
  // digest is written into every data record as well.
  void store_password_digests(const counted_string& read_password, const counted_string& write_password);

  // Check, repair and packing (record_file_maintenance.cpp).
  // Verifies every page block, header and data record that the page tables
  // reach; raises the first fault (108, 115). Returns 1.
  int32_t check_record_links();
  // 0 when the ids in use are not as many as the record count, else 1.
  int32_t check_record_count();
  // Removes what an interrupted new record leaves (see record_file.cpp's
  // notes); 207 for any other damage to the count.
  void repair_record_count();
  // Renumbers the ids in use 0, 1, 2, ... in id order; the map from old id to
  // new id (-1 for ids not in use).
  shared_buffer compact_record_ids();
  void rewrite_page_tables(const shared_buffer& header_positions);
  // Checks allocation (108) and links, then packs the file.
  void pack_records();
  // The header and data records among all blocks, ascending.
  void scan_blocks(shared_buffer& header_positions, shared_buffer& data_positions);
  // Blocks that hold header or data records that nothing links to.
  void find_orphan_records(shared_buffer& orphan_headers, shared_buffer& orphan_data);

  // Forgets what was buffered and reads the header again: the file's bytes
  // were put back beneath it (a change rolled back).
  void reload_after_rollback();

  // Packing support: the block map names every page block, header record
  // and data record; block_moved follows the blocks the allocator moves.
  void build_block_map();
  void drop_block_map();
  void block_moved(int64_t old_data_position, int64_t new_data_position) override;

  // The header words' byte offsets that this file reads as words.
  static constexpr int32_t kVersionWord = 32;
  static constexpr int32_t kWriteMaskWord = 36;
  static constexpr int32_t kReadMaskWord = 40;
  static constexpr int32_t kRecordCountWord = 48;
  static constexpr int32_t kNextIdWord = 52;
  static constexpr int32_t kNextSerialWord = 56;
  static constexpr int32_t kHeaderWidthWord = 60;
  static constexpr int32_t kReadDigestWord = 64;
  static constexpr int32_t kWriteDigestWord = 68;
  static constexpr int32_t kUserStampWord = 76;
  static constexpr int32_t kGroupStampWord = 84;
  static constexpr int32_t kIndexRegistryWord = 88;
  static constexpr int32_t kDefaultAccessWord = 152;
  static constexpr int32_t kLinkTypeWord = 192;
  static constexpr int32_t kTimeoutWord = 208;
  static constexpr int32_t kCacheResetWord = 220;
  static constexpr int32_t kCacheControlWord = 224;
  static constexpr int32_t kExtensionCapacityWord = 232;
  static constexpr int32_t kDigestSaltWord = 240;
  static constexpr int32_t kPageDirectory = 736;

 private:
  void createHeader(int32_t format_id);
  void openHeader(const counted_string& password);

  int32_t readWord(int64_t offset);
  void writeWord(int64_t offset, int32_t value);
  void writeMarker(uint8_t x);
  void verifyMarker(uint8_t x);

  // A stored position read at `offset`, checked to name a block's data in
  // the area with room for `length` bytes (108 when it names no block, 115
  // when the bytes would run past the area); -1 for none.
  int64_t readCheckedPosition(int64_t offset, int64_t length, int32_t* tag = nullptr);
  // The same check of a position already read.
  int64_t checkedPosition(int64_t position, int64_t length, int32_t* tag = nullptr);
  // Checks that `position` names a block's data with room for `length`
  // bytes and returns the block's size word; the other checks a longer
  // length against the size word already read (nothing written since).
  int32_t checkRecordRoom(int64_t position, int64_t length);
  void checkRecordRoomOf(int64_t position, int64_t length, int32_t tag) const {
    const int64_t data = position - recordfile::kAreaStart;
    if (position + length > recordfile::kAreaStart + area_end()) raiseRecordPastArea();
    if (tag <= 0 || tag % 16 != 0 || data - 4 + tag > area_end() || tag - 8 < length) raiseDamagedRecord();
  }
  // The checks of checkRecordRoom that need no tag.
  void checkRecordPlace(int64_t position, int64_t length) const {
    const int64_t data = position - recordfile::kAreaStart;
    if (data < 4 || (data - 4) % 16 != 0) raiseDamagedRecord();
    if (position + length > recordfile::kAreaStart + area_end()) raiseRecordPastArea();
  }
  // The errors of the checks: 108 for bytes that are not the record's (a
  // damaged file), 115 for a record that would run past the area.
  [[noreturn]] void raiseDamagedRecord() const;
  [[noreturn]] void raiseRecordPastArea() const;
  // checkRecordRoom with the block's tag and the record's first `count`
  // bytes (at most `length`) taken at once, the tag first: viewed where a
  // block of the file holds them, else read into `room` (4 + count bytes);
  // they last until the file is next used.
  const char* readRecordHead(int64_t position, int64_t length, int32_t count, char* room, int32_t& tag);
  // Its read where no block holds the bytes whole: into `room`.
  const char* readRecordHeadInto(int64_t position, int32_t count, char* room);
  void writeStoredPosition(int64_t offset, int64_t position);

  // The file offset of page p's directory entry; 505 past the capacity.
  int64_t pageEntryOffset(int64_t page);
  // The page block of page p, -1 when it has none; the page last asked for
  // is kept while the file is unchanged.
  int64_t pagePosition(int64_t page) {
    if (page == keptPage_.page && keptPage_.changes == change_count()) return keptPage_.position;
    return findPagePosition(page);
  }
  int64_t findPagePosition(int64_t page);
  // The file offset of the id's slot; 505 as seek_record_slot raises it.
  int64_t slotOffset(int32_t id) {
    if (id < 0) raiseInvalidId();
    const int64_t page = pagePosition(id / recordfile::kIdsPerPage);
    if (page < 0) raiseInvalidId();
    return page + 8 + 4 * int64_t{id % recordfile::kIdsPerPage};
  }
  // Positions the file at the id's slot, with the same errors.
  void seekRecordSlot(int32_t id);
  // The header position in the id's slot, unchecked; 505 when it has none.
  // The slot's word is taken where a block holds it, without moving the
  // file.
  int64_t slotPosition(int32_t id) {
    const int64_t slot = slotOffset(id);
    const char* held = held_bytes(slot, 4);
    const int64_t position =
        held != nullptr ? position_of_word(stored_word(held, byte_order()), unit()) : readSlotWord(slot);
    if (position < 0) raiseInvalidId();
    return position;
  }
  int64_t readSlotWord(int64_t slot);
  [[noreturn]] void raiseInvalidId() const;
  // The ids that the listings cover: the next id, or the capacity when the
  // id space is full.
  int64_t listedIdCount();
  // The 1024 slots of a page block, checked, into `slots` (-1 for unused).
  void readPageSlots(int64_t page_position, int64_t* slots);

  int64_t writeTextRecord(int32_t back_link, const counted_string& text);
  void releaseTextRecord(int32_t back_link, int64_t position);
  counted_string readTextRecord(int32_t back_link, int64_t position);

  // Verifies the header record at `position` up to its data link and returns
  // the link; leaves the file after the data link. The tag of the block the
  // data record lies in goes to `tag` when one is given.
  int64_t readDataLink(int64_t position, int32_t* tag = nullptr);
  // The same without the check of the data record's room.
  int64_t readUncheckedDataLink(int64_t position);
  // The data length at a data record, checked to lie within 0 .. 2^30 and the
  // area; leaves the file after the length. The block tag the record's room
  // was checked against may be given, when the caller has just checked it.
  int64_t readDataLength(int64_t position);
  int64_t readDataLength(int64_t position, int32_t tag);
  // The same from the record's first kDataHeadBytes bytes, already read.
  int64_t dataLengthOf(int64_t position, const char* head, int32_t tag) const;
  // The data record that the header record at `header` links, checked as
  // readDataLink and readDataLength check it, and its length.
  int64_t dataOfHeader(int64_t header, int64_t& length);
  // Whether the header record at `position` is whole (markers, width, check
  // word); its data link goes to `data_link`.
  bool headerIsWhole(int64_t position, int64_t& data_link);

  bool created_ = false;
  int32_t linkType_ = -1;
  int32_t headerWidth_ = 0;
  // A data record's marker, serial and length.
  static constexpr int32_t kDataHeadBytes = 16;
  // The bytes of the header record read last (its block's tag first), kept
  // so that a pass over many records reads each into the same room.
  std::vector<char> headerRead_;
  // The header record read last and the data record it links, while the
  // file's change count stays: opening its data needs no second look.
  struct read_header {
    int64_t position = -1;
    int64_t data_link = -1;
    uint64_t changes = 0;
  };
  read_header lastHeader_;
  // The page block of the page looked up last, kept for the same span:
  // the records of a selection mostly share their page.
  struct kept_page {
    int64_t page = -1;
    int64_t position = -1;
    uint64_t changes = 0;
  };
  kept_page keptPage_;
  uint32_t readDigest_ = 0xBEEFBEEFu;
  uint32_t digestSalt_ = 0xFFFFFFFFu;
  const field_layout* layout_ = nullptr;
  int32_t extensionCapacity_ = 0;
  int64_t extensionPosition_ = -1;
  // Present only while the file is packed: block position to kind and number.
  std::unique_ptr<std::unordered_map<int64_t, int32_t>> blockMap_;
};

// The texts of text_link fields of one record, read from its own data.
class record_data_texts : public linked_text_source {
 public:
  record_data_texts(record_file& file, int32_t id) : file_(&file), id_(id) {}
  counted_string linked_text(int32_t position, int32_t length) const override;

 private:
  record_file* file_;
  int32_t id_;
};

}  // namespace tamrix
