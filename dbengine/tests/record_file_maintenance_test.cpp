#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbengine/native/record_file.h"
#include "dbengine/native/record_file_scan.h"
#include "dbengine/tests/cheap_digests.h"
#include "dbengine/tests/record_file_support.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/hash_key.h"

namespace tamrix {
namespace {

using recordfile::kDataBegin;
using recordfile::kDataEnd;
using recordfile::kHeaderBegin;
using recordfile::kHeaderEnd;
using recordfile::kLinkBankName;
using recordfile::kLinkConnection;
using recordfile::kPageBlockBytes;
using recordfile::kUserFileName;
using recordfile::marker_bytes;
using recordfile::record_marker;
using recordtest::codeOf;
using recordtest::cs;
using recordtest::fileSize;
using recordtest::freshPath;
using recordtest::headerTag;
using recordtest::idAt;
using recordtest::kFormat;
using recordtest::kNoPassword;
using recordtest::kOlderFormat;
using recordtest::peekWord;
using recordtest::pokeWord;
using recordtest::positionAt;
using recordtest::readData;
using recordtest::storeRecord;
using recordtest::taggedHeader;
using recordtest::writeBytes;
using recordtest::writeData;

// A record file whose writes start to fail after a number of them, as on a
// full disk or a lost device; the program goes on and closes the file.
class failing_file : public record_file {
 public:
  using record_file::record_file;

  // Writes still allowed; negative: no limit.
  int64_t writes_left = -1;
  // Block moves of a pack still allowed; negative: no limit. The move that
  // fails stops before its links change, or after when `fail_after_move`.
  int64_t moves_left = -1;
  bool fail_after_move = false;

  void write(const void* buffer, int32_t n) override {
    if (writes_left == 0) throw file_io_failed(file_name());
    if (writes_left > 0) --writes_left;
    record_file::write(buffer, n);
  }

  void block_moved(int64_t old_data_position, int64_t new_data_position) override {
    const bool fail = moves_left == 0;
    if (moves_left > 0) --moves_left;
    if (fail && !fail_after_move) throw file_io_failed(file_name());
    record_file::block_moved(old_data_position, new_data_position);
    if (fail) throw file_io_failed(file_name());
  }
};

std::vector<std::string> repairStatusTexts;

int recordRepairStatus(const char* text) {
  if (text != nullptr) repairStatusTexts.emplace_back(text);
  return 0;
}

int abortOnSearch(const char* text) {
  return text != nullptr && std::string(text).rfind("Searching", 0) == 0 ? 1 : 0;
}

class RecordFileMaintenance : public ::testing::Test {
 protected:
  void SetUp() override {
    repairStatusTexts.clear();
    set_status_handler(recordRepairStatus);
  }
  void TearDown() override {
    set_status_handler(nullptr);
    clear_interrupt();
  }

  // A file with three records, the middle one deleted unless `keep_all`:
  // 0 "zero", 2 "two".
  std::string makePristine(const std::string& leaf, int32_t format = kFormat, bool keep_all = false) {
    const std::string path = freshPath(leaf);
    record_file file(cs(path), kCreateNew, true, 0, kNoPassword, format);
    (void)storeRecord(file, "zero", 'a');
    (void)storeRecord(file, std::string(300, '1'), 'b');
    (void)storeRecord(file, "two", 'c');
    if (!keep_all) file.delete_record(1);
    file.set_text_field(kUserFileName, cs("users.txt"));
    return path;
  }

  static void expectSound(record_file& file) {
    EXPECT_TRUE(file.check_allocation());
    EXPECT_EQ(file.check_record_links(), 1);
    EXPECT_EQ(file.check_record_count(), 1);
    shared_buffer orphanHeaders(8, 0);
    shared_buffer orphanData(8, 0);
    file.find_orphan_records(orphanHeaders, orphanData);
    EXPECT_EQ(orphanHeaders.count(), 0);
    EXPECT_EQ(orphanData.count(), 0);
    EXPECT_EQ(readData(file, 0), "zero");
    EXPECT_EQ(readData(file, 2), "two");
    EXPECT_EQ(headerTag(file, 2), 'c');
    EXPECT_EQ(file.get_text_field(kUserFileName).view(), "users.txt");
  }
};

TEST_F(RecordFileMaintenance, CheckReportsItsStepsAndFindsEveryBrokenLink) {
  const std::string pristine = makePristine("pristine.tdb", kOlderFormat);
  int64_t page = 0;
  int64_t header = 0;
  int64_t data = 0;
  {
    record_file file(cs(pristine), kOpenExisting, false, 0, kNoPassword, kOlderFormat);
    repairStatusTexts.clear();
    EXPECT_EQ(file.check_record_links(), 1);
    EXPECT_EQ(repairStatusTexts, (std::vector<std::string>{"Checking offset tables...", "Checking headers...",
                                                           "Checking objects..."}));
    page = peekWord(pristine, 736);
    header = file.record_position(2);
    data = file.data_position(2);
  }
  struct Case {
    const char* what;
    int64_t offset;
  };
  const Case cases[] = {{"page end marker", page + 8 + 4096},
                        {"header check word", header + 20 + 152},
                        {"header end marker", header + 24 + 152},
                        {"data begin marker", data},
                        {"data end marker", data + 24 + 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = freshPath("damaged.tdb");
    std::filesystem::copy_file(pristine, path);
    pokeWord(path, c.offset, peekWord(path, c.offset) ^ 0x01000000u);
    record_file file(cs(path), kOpenExisting, false, 0, kNoPassword, kOlderFormat);
    EXPECT_EQ(codeOf([&] { (void)file.check_record_links(); }), 108);
  }
}

// A new record stopped by a failing write at any point leaves a file that
// checks out, possibly after repair_record_count, with every earlier record
// whole. (The file has no free blocks: the allocator's own updates of its
// free list are not made safe against a failure half-way.)
TEST_F(RecordFileMaintenance, ANewRecordStoppedAtAnyWriteLeavesOnlyWhatRepairMends) {
  const std::string pristine = makePristine("pristine.tdb", kFormat, true);
  for (int64_t failAt = 0;; ++failAt) {
    SCOPED_TRACE(failAt);
    const std::string path = freshPath("stopped.tdb");
    std::filesystem::copy_file(pristine, path);
    bool completed = false;
    {
      failing_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
      file.writes_left = failAt;
      try {
        EXPECT_EQ(storeRecord(file, "three", 'd'), 3);
        completed = true;
      } catch (const db_exception& error) {
        EXPECT_EQ(error.code, kErrorFileIoFailed);
      }
    }
    record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
    ASSERT_EQ(codeOf([&] { file.repair_record_count(); }), 0);
    expectSound(file);
    if (completed) {
      EXPECT_EQ(readData(file, 3), "three");
      EXPECT_GT(failAt, 10);
      break;
    }
    ASSERT_EQ(codeOf([&] { (void)file.record_position(3); }), 505);
  }
}

// The file as the disk holds it after each state of a new record; the sync
// before the slot is written makes these the only states a crash can leave.
TEST_F(RecordFileMaintenance, EachStateOfANewRecordIsRepaired) {
  const std::string path = makePristine("states.tdb");
  std::vector<std::string> states;
  {
    record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
    const auto snapshot = [&] {
      file.flush();
      states.push_back(freshPath("state" + std::to_string(states.size()) + ".tdb"));
      std::filesystem::copy_file(path, states.back());
    };
    const int32_t id = file.allocate_record_id();
    snapshot();
    const int64_t data = writeData(file, "three");
    snapshot();
    record_view view = taggedHeader(file, 'd');
    file.commit_record(id, view, data);
    snapshot();
  }
  const int32_t countBefore[] = {0, 0, 1};
  for (size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(i);
    record_file file(cs(states[i]), kOpenExisting, true, 0, kNoPassword, kFormat);
    EXPECT_EQ(file.check_record_count(), countBefore[i]);
    file.repair_record_count();
    expectSound(file);
  }
}

TEST_F(RecordFileMaintenance, OtherDamageToTheCountIsNotRepaired) {
  const std::string pristine = makePristine("pristine.tdb");
  struct Case {
    const char* what;
    void (*damage)(record_file&);
  };
  const Case cases[] = {
      {"an unlinked record beside a whole header that names other data",
       [](record_file& file) {
         (void)file.allocate_record_id();
         (void)writeData(file, "three");
         // A second, whole copy of record 0's header, linked nowhere.
         const int64_t header = file.record_position(0);
         const int64_t bytes = 32 + file.header_width();
         std::string copy(static_cast<size_t>(bytes), '\0');
         file.seek(header);
         file.read_block(copy.data(), static_cast<int32_t>(bytes));
         const int64_t block = file.allocate_block(bytes);
         file.write_header();
         file.seek(block);
         file.write(copy.data(), static_cast<int32_t>(bytes));
       }},
      {"data that nothing links, count right", [](record_file& file) { (void)writeData(file, "stray"); }},
      {"two ids too many",
       [](record_file& file) {
         (void)file.allocate_record_id();
         (void)file.allocate_record_id();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = freshPath("damaged.tdb");
    std::filesystem::copy_file(pristine, path);
    {
      record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
      c.damage(file);
    }
    record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
    EXPECT_EQ(codeOf([&] { file.repair_record_count(); }), 207);
  }
}

TEST_F(RecordFileMaintenance, CompactingRenumbersTheIdsInUseInOrder) {
  const std::string path = freshPath("compact.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kOlderFormat);
  std::vector<int64_t> headers;
  for (int32_t id = 0; id < 6; ++id) {
    ASSERT_EQ(storeRecord(file, "record " + std::to_string(id), static_cast<char>('a' + id)), id);
    headers.push_back(file.record_position(id));
  }
  for (const int32_t id : {1, 2, 4}) file.delete_record(id);
  const shared_buffer map = file.compact_record_ids();
  const int32_t expected[] = {0, -1, -1, 1, -1, 2};
  ASSERT_EQ(map.count(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(idAt(map, i), expected[i]);
  EXPECT_EQ(peekWord(path, 52), 3u);
  const int64_t page = peekWord(path, 736);
  const int64_t slots[] = {headers[0], headers[3], headers[5], -1, -1, -1};
  for (int32_t s = 0; s < 6; ++s) EXPECT_EQ(static_cast<int32_t>(peekWord(path, page + 8 + 4 * s)), slots[s]);
  EXPECT_EQ(readData(file, 1), "record 3");
  EXPECT_EQ(headerTag(file, 2), 'f');
  EXPECT_EQ(file.check_record_count(), 1);

  // Nothing left in use: the next id is 0 and every page block goes.
  for (const int32_t id : {0, 1, 2}) file.delete_record(id);
  (void)file.compact_record_ids();
  EXPECT_EQ(peekWord(path, 52), 0u);
  EXPECT_EQ(file.page_positions().count(), 0);
  EXPECT_EQ(file.allocated_count(), 0);
  EXPECT_EQ(file.allocate_record_id(), 0) << "and the ids start again with a new page";
}

TEST_F(RecordFileMaintenance, CompactingFreesThePagesNoIdNeedsAnyMore) {
  const std::string path = freshPath("pages.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
  for (int32_t id = 0; id < 2048; ++id) ASSERT_EQ(file.allocate_record_id(), id);
  for (const int32_t id : {5, 1030, 2000}) {
    record_view view = taggedHeader(file, 'p');
    file.commit_record(id, view, writeData(file, "at " + std::to_string(id)));
  }
  EXPECT_EQ(file.page_positions().count(), 2);
  const shared_buffer map = file.compact_record_ids();
  EXPECT_EQ(idAt(map, 5), 0);
  EXPECT_EQ(idAt(map, 1030), 1);
  EXPECT_EQ(idAt(map, 2000), 2);
  EXPECT_EQ(idAt(map, 6), -1);
  EXPECT_EQ(file.page_positions().count(), 1);
  EXPECT_EQ(readData(file, 2), "at 2000");
  EXPECT_EQ(file.allocate_record_id(), 3);
}

TEST_F(RecordFileMaintenance, PackingMovesEveryBlockAndKeepsItsLinks) {
  const std::string path = makePristine("pack.tdb");
  {
    record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
    // Freed space in front of the blocks that must move.
    file.set_text_field(kLinkBankName, cs(std::string(2000, 'b')));
    (void)storeRecord(file, "three", 'd');
    file.set_text_field(kLinkBankName, cs(""));
    file.set_text_field(kLinkConnection, cs("connection"));
  }
  const int64_t before = fileSize(path);
  {
    record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
    EXPECT_GT(file.free_count(), 0);
    file.pack_records();
    EXPECT_EQ(file.free_count(), 0);
    expectSound(file);
    EXPECT_EQ(readData(file, 3), "three");
    EXPECT_EQ(file.get_text_field(kLinkConnection).view(), "connection");
  }
  EXPECT_LT(fileSize(path), before);
}

// Only the header's text link words are ever written by a moved text
// record: a record whose back-link names another word is left alone.
TEST_F(RecordFileMaintenance, PackingWritesNoWordThatABackLinkNamesWrongly) {
  const std::string path = makePristine("forged.tdb");
  uint32_t stored = 0;
  {
    record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
    file.set_text_field(kLinkBankName, cs(std::string(500, 'b')));
    file.set_text_field(kLinkConnection, cs("moves"));
    file.set_text_field(kLinkBankName, cs(""));
    stored = peekWord(path, 196);
    const int64_t record = int64_t{stored} * file.unit();
    // The record names the record count word, which holds its position.
    pokeWord(path, record + 8, 48);
    pokeWord(path, 48, stored);
    pokeWord(path, 196, 0xFFFFFFFFu);
  }
  record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
  file.pack_records();
  EXPECT_EQ(peekWord(path, 48), stored);
}

// A pack stopped at any block, before or after the block's links follow
// it, leaves every link naming an allocated copy.
TEST_F(RecordFileMaintenance, APackStoppedAtAnyBlockLeavesAConsistentFile) {
  const std::string pristine = makePristine("pristine.tdb");
  {
    record_file file(cs(pristine), kOpenExisting, true, 0, kNoPassword, kFormat);
    file.set_text_field(kLinkBankName, cs(std::string(3000, 'b')));
    (void)storeRecord(file, std::string(5000, '3'), 'd');
    file.set_text_field(kLinkConnection, cs("connection"));
    file.set_text_field(kLinkBankName, cs(""));
  }
  for (const bool afterMove : {false, true}) {
    for (int64_t failAt = 0;; ++failAt) {
      SCOPED_TRACE(std::to_string(failAt) + (afterMove ? " after the move" : " before the move"));
      const std::string path = freshPath("packed.tdb");
      std::filesystem::copy_file(pristine, path);
      bool completed = false;
      {
        failing_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
        file.moves_left = failAt;
        file.fail_after_move = afterMove;
        try {
          file.pack_records();
          completed = true;
        } catch (const db_exception& error) {
          EXPECT_EQ(error.code, kErrorFileIoFailed);
        }
      }
      record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kFormat);
      EXPECT_TRUE(file.check_allocation());
      EXPECT_EQ(file.check_record_links(), 1);
      EXPECT_EQ(file.check_record_count(), 1);
      EXPECT_EQ(readData(file, 0), "zero");
      EXPECT_EQ(readData(file, 3), std::string(5000, '3'));
      EXPECT_EQ(headerTag(file, 3), 'd');
      EXPECT_EQ(file.get_text_field(kLinkConnection).view(), "connection");
      EXPECT_EQ(file.get_text_field(kUserFileName).view(), "users.txt");
      if (completed) {
        EXPECT_GT(failAt, 4);
        break;
      }
    }
  }
}

TEST_F(RecordFileMaintenance, ADamagedFileIsRecoveredIntoANewDatabase) {
  const testing::ScopedCheapDigests cheapDigests;
  const std::string path = freshPath("damaged.tdb");
  std::vector<std::string> stored;
  {
    record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
    for (int32_t i = 0; i < 5; ++i) {
      stored.push_back("object " + std::to_string(i) + std::string(static_cast<size_t>(100 * i), '.'));
      (void)storeRecord(file, stored.back(), static_cast<char>('a' + i));
    }
    file.delete_record(2);
    stored.erase(stored.begin() + 2);
    file.store_password_digests(cs("reader"), cs(""));
  }
  // The page block goes: no id leads to any record any more.
  const int64_t page = int64_t{peekWord(path, 736)} * 16;
  writeBytes(path, page, std::string(kPageBlockBytes, '\0'));
  {
    record_file file(cs(path), kOpenExisting, false, 0, cs("reader"), kFormat);
    EXPECT_EQ(codeOf([&] { (void)file.check_record_links(); }), 108);
  }

  file_handle damaged(cs(path), kOpenExisting, false, 0);
  shared_buffer data(8, 0);
  shared_buffer headers(8, 0);
  repairStatusTexts.clear();
  const field_layout* layout = scan_damaged_file(damaged, data, headers);
  ASSERT_EQ(layout, field_layout_for_version(400));
  EXPECT_EQ(repairStatusTexts.front(), "Searching for headers...");
  EXPECT_EQ(repairStatusTexts.back(), "Searching for objects...");
  ASSERT_EQ(data.count(), 4);
  ASSERT_EQ(headers.count(), 4);

  found_data_reader wrong(cs("other"));
  int32_t n = 0;
  EXPECT_EQ(codeOf([&] { (void)wrong.open_found_data(damaged, positionAt(data, 0), n); }), 202);

  const std::string rebuilt = freshPath("rebuilt.tdb");
  record_file target(cs(rebuilt), kCreateNew, true, 0, kNoPassword, kFormat);
  found_data_reader reader(cs(" READER"));
  for (int32_t i = 0; i < data.count(); ++i) {
    auto window = reader.open_found_data(damaged, positionAt(data, i), n);
    std::string bytes(static_cast<size_t>(n), '\0');
    window->read_block(bytes.data(), n);
    record_view view(*layout);
    ASSERT_GE(positionAt(headers, i), 0);
    read_found_header(view, damaged, positionAt(headers, i));
    const int32_t id = target.allocate_record_id();
    target.commit_record(id, view, writeData(target, bytes));
  }
  ASSERT_EQ(target.record_count(), 4);
  const char tags[] = {'a', 'b', 'd', 'e'};
  for (int32_t id = 0; id < 4; ++id) {
    EXPECT_EQ(readData(target, id), stored[static_cast<size_t>(id)]);
    EXPECT_EQ(headerTag(target, id), tags[id]);
  }

  set_status_handler(abortOnSearch);
  EXPECT_EQ(codeOf([&] { (void)scan_damaged_file(damaged, data, headers); }), 902);
}

// Records written straight into a file image, as a damaged file may hold
// them anywhere.
std::string marker(uint8_t x) {
  const marker_bytes m = record_marker(x);
  return std::string(reinterpret_cast<const char*>(m.bytes), 8);
}

std::string word(uint32_t value) {
  return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 24)};
}

std::string headerRecord(uint32_t serial, int32_t width, char tag) {
  const std::string bytes(static_cast<size_t>(width), tag);
  return marker(kHeaderBegin) + word(0xFFFFFFFFu) + word(serial) + word(static_cast<uint32_t>(width)) +
         bytes + word(hashKey(bytes.data(), width, 0)) + marker(kHeaderEnd);
}

std::string dataRecord(uint32_t serial, const std::string& data, uint32_t digest) {
  return marker(kDataBegin) + word(serial) + word(static_cast<uint32_t>(data.size())) + data +
         word(0xFFFFFFFFu) + word(digest) + marker(kDataEnd);
}

TEST_F(RecordFileMaintenance, TheScanPassesOverCandidatesThatCannotBeRecords) {
  const std::string image = std::string(5, 'z') + headerRecord(7, 224, 'h') + "noise" +
                            headerRecord(8, 152, 'o') + headerRecord(7, 224, 'H') +
                            dataRecord(7, "seven", 0xBEEFBEEFu) + dataRecord(9, "nine", 0xBEEFBEEFu) +
                            marker(kDataBegin) + word(10) + word(100) + "cut short";
  const std::string path = freshPath("image.bin");
  {
    std::ofstream out(path, std::ios::binary);
    out << image;
  }
  file_handle file(cs(path), kOpenExisting, false, 0);
  shared_buffer data(8, 0);
  shared_buffer headers(8, 0);
  // The first header fixes the layout; the one of width 152 falls at its
  // check word; of the two headers of serial 7 the later one counts; the
  // record cut short at the end is not read.
  EXPECT_EQ(scan_damaged_file(file, data, headers), field_layout_for_version(400));
  ASSERT_EQ(data.count(), 2);
  const int64_t second = static_cast<int64_t>(image.find(headerRecord(7, 224, 'H')));
  EXPECT_EQ(positionAt(headers, 0), second);
  EXPECT_EQ(positionAt(headers, 1), -1);
  EXPECT_EQ(positionAt(data, 1), static_cast<int64_t>(image.find(dataRecord(9, "nine", 0xBEEFBEEFu))));
  // Written without a read password, it opens with any.
  found_data_reader reader(cs("anything"));
  int32_t n = 0;
  auto window = reader.open_found_data(file, positionAt(data, 0), n);
  std::string bytes(static_cast<size_t>(n), '\0');
  window->read_block(bytes.data(), n);
  EXPECT_EQ(bytes, "seven");
}

}  // namespace
}  // namespace tamrix
