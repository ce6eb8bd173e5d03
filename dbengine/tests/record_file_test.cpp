/*
 * These tests drive record_file from creation to damage and compare its answers with raw 32-bit
 * words of the same file. Most of them make a file under freshPath, act on it through the class,
 * then read words by offset with peekWord, often while the file is still open. pokeWord goes the
 * other way and plants a state that would be slow or impossible to reach by calls. Errors are
 * compared as numbers through codeOf, where 0 means that nothing was raised. Steps within a test
 * build on each other, since ids, positions and bytes in use carry over from one check to the
 * next.
 */
#include "dbengine/native/record_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbengine/native/link_credentials.h"
#include "dbengine/native/password_digest.h"
#include "dbengine/tests/cheap_digests.h"
#include "dbengine/tests/record_file_support.h"
#include "platform/settings/registry.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

using recordfile::kAreaStart;
using recordfile::kDescription;
using recordfile::kLinkBankName;
using recordfile::kLinkConnection;
using recordfile::kLinkPassword;
using recordfile::kLinkUser;
using recordfile::kPageBlockBytes;
using recordfile::kUserFileName;
using recordtest::codeOf;
using recordtest::cs;
using recordtest::fileBytes;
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
using recordtest::writeData;

// The value an unset link holds in the file. It is unsigned to match what peekWord returns.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Pins the stored header word by word, so a change of layout shows up here before it makes
// existing files unreadable. The file is then opened again to show that the same words are
// accepted.
TEST(RecordFile, NewFilesCarryTheHeaderOfTheirVersion) {
  struct Case {
    int32_t format;
    int64_t size;
    uint32_t version;
    uint32_t mask;
    uint32_t width;
    const char* description;
  };
  // 4860 = the 4840-byte header and the 20-byte allocator header; version
  // 400 adds the description "Tamrix Database": 15 + 24 bytes in a 48-byte
  // block (39 + 8 rounded up to 16).
  const Case cases[] = {{kOlderFormat, 4860, 200, 2, 152, ""},
                        {kFormat, 4908, 400, 4, 224, "Tamrix Database"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string path = freshPath(std::to_string(c.format) + ".tdb");
    {
      record_file file(cs(path), kCreateNew, true, 0, kNoPassword, c.format);
      EXPECT_TRUE(file.created());
      EXPECT_EQ(file.get_text_field(kDescription).view(), c.description);
    }
    // The scope above has closed the file, so the size and the words below are what a finished
    // creation leaves on disk.
    EXPECT_EQ(fileSize(path), c.size);
    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes.substr(0, 32), "Tamrix Database Record File     ");
    EXPECT_EQ(peekWord(path, 32), c.version);
    EXPECT_EQ(peekWord(path, 36), c.mask);
    EXPECT_EQ(peekWord(path, 40), c.mask);
    EXPECT_EQ(peekWord(path, 48), 0u);
    EXPECT_EQ(peekWord(path, 52), 0u);
    EXPECT_EQ(peekWord(path, 60), c.width);
    EXPECT_EQ(peekWord(path, 64), 0xBEEFBEEFu);
    EXPECT_EQ(peekWord(path, 68), 0xBEEFBEEFu);
    // Sixteen words, 88 to 148, are the index registry that write_index_registry fills; all start
    // unset.
    for (int64_t offset = 88; offset < 152; offset += 4) EXPECT_EQ(peekWord(path, offset), kNone);
    // Ten words are two groups of five, at 152 and 172, each with only its second word unset. The
    // first group is the default access record, as the settings test shows.
    const uint32_t access[] = {0, kNone, 0, 0, 0, 0, kNone, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(peekWord(path, 152 + 4 * i), access[i]);
    EXPECT_EQ(peekWord(path, 232), 65536u);
    EXPECT_EQ(peekWord(path, 236), kNone);
    EXPECT_NE(peekWord(path, 240), kNone) << "a new file salts its password digests";
    for (int64_t offset = 244; offset < 728; offset += 4) EXPECT_EQ(peekWord(path, offset), kNone);
    EXPECT_EQ(bytes.substr(728, 8), "\xFF\xF8\xCC\xFF\xFF\xCC\xF8\xFF");
    // The page directory has (4832 - 736) / 4 = 1024 entries, all unset because no id has been
    // handed out. ASSERT stops at the first wrong word instead of reporting up to 1024 of them.
    for (int64_t offset = 736; offset < 4832; offset += 4) ASSERT_EQ(peekWord(path, offset), kNone);
    // These eight bytes end the header: 4832 + 8 = 4840, the header size used in the table above.
    EXPECT_EQ(bytes.substr(4832, 8), "\xFF\xF8\x77\xFF\xFF\x77\xF8\xFF");

    record_file again(cs(path), kOpenExisting, true, 0, kNoPassword, c.format);
    EXPECT_FALSE(again.created());
    EXPECT_EQ(again.record_file_version(), static_cast<int32_t>(c.version));
    // The unit comes from the file's length: an area of 48 bytes stored as 3.
    EXPECT_EQ(again.unit(), c.version == 400 ? 16 : 1);
  }
}

// Ties each setter to the offset it writes. The file stays open and is not flushed, so the test
// also holds the setters to having their words visible to a second stream when they return.
TEST(RecordFile, SettingsLandInTheirHeaderWords) {
  const std::string path = freshPath("settings.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
  file.set_user_file_stamp(0x11111111u);
  file.set_group_file_stamp(0x22222222u);
  file.set_link_type(2);
  file.set_timeouts(3000, 4000);
  file.set_cache_reset_time(5);
  file.set_cache_control(6, 7);
  // Entry i lands at 88 + 4 * i, so the checks of 100 at 88 and 115 at 148 cover both ends of the
  // registry.
  int32_t registry[16];
  for (int32_t i = 0; i < 16; ++i) registry[i] = 100 + i;
  file.write_index_registry(registry);
  file.write_default_access(access_record{8, 9, 10, 11, 12});
  struct Word {
    int64_t offset;
    uint32_t value;
  };
  // The default access record fills 152 to 168. Words 172 and 176 still hold their new-file values
  // 0 and kNone, which shows that the write stops after its five words.
  for (const Word& w :
       {Word{76, 0x11111111u}, Word{84, 0x22222222u}, Word{192, 2}, Word{208, 3000}, Word{212, 4000},
        Word{220, 5}, Word{224, 6}, Word{228, 7}, Word{88, 100}, Word{148, 115}, Word{152, 8}, Word{156, 9},
        Word{160, 10}, Word{164, 11}, Word{168, 12}, Word{172, 0}, Word{176, kNone}}) {
    SCOPED_TRACE(w.offset);
    EXPECT_EQ(peekWord(path, w.offset), w.value);
  }
  EXPECT_EQ(file.link_type(), -1) << "the type as read on opening";
  int32_t refresh = 0;
  int32_t limit = 0;
  file.cache_control(refresh, limit);
  EXPECT_EQ(limit, 7);
  EXPECT_EQ(file.read_default_access().other_access, 12);
  // Each call hands out the next serial, so asking twice gives two different numbers.
  EXPECT_EQ(file.next_data_serial(), 0);
  EXPECT_EQ(file.next_data_serial(), 1);
}

// Checks which calls to allocate_record_id cost space. A page serves 1024 ids and the header's
// directory names 1024 pages, so id 1024 * 1024 = 1048576 is the first one that needs the
// extension directory.
TEST(RecordFile, IdsTakePagesAndTheExtensionDirectoryAsTheyAreHandedOut) {
  const std::string path = freshPath("ids.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
  // Growth is compared in whole allocator blocks, because bytes_in_use counts what the allocator
  // adds to the requested bytes as well.
  const int64_t pageBlock = list_allocator_64::block_size_for(kPageBlockBytes);
  const int64_t start = file.bytes_in_use();
  EXPECT_EQ(file.allocate_record_id(), 0);
  EXPECT_EQ(file.bytes_in_use(), start + pageBlock);
  // Ids 1 to 1023 fit the page that id 0 brought in, so the bytes in use must not move until id
  // 1024.
  for (int32_t id = 1; id < 1024; ++id) ASSERT_EQ(file.allocate_record_id(), id);
  EXPECT_EQ(file.bytes_in_use(), start + pageBlock);
  EXPECT_EQ(file.allocate_record_id(), 1024);
  EXPECT_EQ(file.bytes_in_use(), start + 2 * pageBlock);
  // Ids count as records from the moment they are allocated; none of these 1025 has been
  // committed.
  EXPECT_EQ(file.record_count(), 1025);
  EXPECT_EQ(codeOf([&] { (void)file.record_position(1023); }), 505) << "allocated, not committed";

  // As though the first 1048576 ids had been handed out.
  pokeWord(path, 52, 1048576);
  // The poked word 52 is the next id to hand out. The open file takes it up at once, so allocation
  // goes by the stored word.
  EXPECT_EQ(file.allocate_record_id(), 1048576);
  // Links are stored in units, so the word is multiplied by unit() to get a byte position.
  const int64_t directory = int64_t{peekWord(path, 236)} * file.unit();
  ASSERT_GT(directory, 0);
  EXPECT_EQ(peekWord(path, directory + 8), 236u) << "back-link";
  EXPECT_EQ(peekWord(path, directory + 12), 4u * 65536u);
  // Three page blocks are in use: two from the ids 0 to 1024 and one for id 1048576. The directory
  // adds one block of 24 + 4 * 65536 = 262168 bytes, 65536 being the extension capacity in header
  // word 232.
  EXPECT_EQ(file.bytes_in_use(), start + 3 * pageBlock + list_allocator_64::block_size_for(24 + 4 * 65536));
  const int64_t data = writeData(file, "beyond the first directory");
  record_view view = taggedHeader(file, 'x');
  file.commit_record(1048576, view, data);
  EXPECT_EQ(readData(file, 1048576), "beyond the first directory");

  // The extension directory moves as packing would move it: the copy is
  // found through its back-link and the ids behind it follow.
  const int64_t copy = file.allocate_block(24 + 4 * 65536);
  std::vector<char> bytes(24 + 4 * 65536);
  // All bytes are copied, including the back-link at offset 8, before block_moved is called, since
  // the copy is what leads to the header word to change.
  file.seek(directory);
  file.read_block(bytes.data(), static_cast<int32_t>(bytes.size()));
  file.seek(copy);
  file.write(bytes.data(), static_cast<int32_t>(bytes.size()));
  // block_moved takes offsets within the area, while allocate_block, seek and free_block take file
  // positions; hence kAreaStart is subtracted from both.
  file.block_moved(directory - kAreaStart, copy - kAreaStart);
  EXPECT_EQ(int64_t{peekWord(path, 236)} * file.unit(), copy);
  // The old block is given up only after word 236 names the copy, so the header never links to a
  // freed block.
  file.free_block(directory);
  EXPECT_EQ(readData(file, 1048576), "beyond the first directory");

  // The id space is 1024 * 1024 + 65536 * 1024 = 68157440 ids, so 68157439 is the last. The next
  // allocation finds the space full (504), and asking for an id outside it, above or below, gives
  // 505.
  pokeWord(path, 52, 68157439);
  EXPECT_EQ(codeOf([&] { (void)file.allocate_record_id(); }), 0) << "the last id of the space";
  EXPECT_EQ(codeOf([&] { (void)file.allocate_record_id(); }), 504);
  EXPECT_EQ(codeOf([&] { (void)file.record_position(68157440); }), 505);
  EXPECT_EQ(codeOf([&] { (void)file.record_position(-1); }), 505);
}

// With extension capacity 0 the id space is the header directory alone. The next id equals the
// capacity, which is still a valid file to open; only handing out one more id fails.
TEST(RecordFile, AFileWithoutExtensionCapacityEndsWithItsDirectory) {
  const std::string path = freshPath("no extension.tdb");
  { record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kOlderFormat); }
  // Both words are changed while the file is closed, so the opening below has to take the capacity
  // from them.
  pokeWord(path, 232, 0);
  pokeWord(path, 52, 1024 * 1024);
  record_file file(cs(path), kOpenExisting, true, 0, kNoPassword, kOlderFormat);
  EXPECT_EQ(file.id_capacity(), 1024 * 1024);
  EXPECT_EQ(codeOf([&] { (void)file.allocate_record_id(); }), 504);
}

// The table spells out who gets in. With no digest set, anyone does. A lone read digest guards
// reading and writing alike, and a lone write digest leaves reading open. With both set, the write
// password opens for both purposes but the read password for reading only.
TEST(PasswordDigests, OpenRequestsAreAdmittedByTheReadAndWriteDigests) {
  // The cases depend only on which digests are equal, so small distinct numbers serve as digests.
  constexpr uint32_t kNo = kNoPasswordDigest;
  constexpr uint32_t kRead = 1;
  constexpr uint32_t kWrite = 2;
  constexpr uint32_t kOther = 3;
  struct Case {
    uint32_t read;
    uint32_t write;
    uint32_t given;
    bool writable;
    bool admitted;
  };
  const Case cases[] = {
      {kNo, kNo, kOther, false, true},     {kNo, kNo, kOther, true, true},
      {kRead, kNo, kRead, false, true},    {kRead, kNo, kRead, true, true},
      {kRead, kNo, kOther, false, false},  {kRead, kNo, kOther, true, false},
      {kNo, kWrite, kOther, false, true},  {kNo, kWrite, kWrite, true, true},
      {kNo, kWrite, kOther, true, false},  {kRead, kWrite, kWrite, false, true},
      {kRead, kWrite, kRead, false, true}, {kRead, kWrite, kOther, false, false},
      {kRead, kWrite, kWrite, true, true}, {kRead, kWrite, kRead, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.read << " " << c.write << " " << c.given << " " << c.writable);
    EXPECT_EQ(digests_admit(c.read, c.write, c.given, c.writable), c.admitted);
    // When the given password is not needed, any would do.
    if (!digest_needed(c.read, c.write, c.writable)) {
      // kOther matches neither stored digest. If digest_needed said no where a password is
      // required, as for a set read digest, this check would fail.
      EXPECT_TRUE(digests_admit(c.read, c.write, kOther, c.writable));
    }
  }
}

TEST(RecordFile, TheOpenRequestsPasswordIsCheckedAgainstTheFile) {
  // Declared before any record_file, so it is destroyed last and covers every digest the test
  // causes, those taken on opening included.
  const testing::ScopedCheapDigests cheapDigests;
  const std::string path = freshPath("passwords.tdb");
  {
    record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
    EXPECT_EQ(file.has_passwords(), 0);
    file.store_password_digests(cs("reader"), cs("writer"));
    // The same open object reports the new passwords; it need not be reopened.
    EXPECT_EQ(file.has_passwords(), 1);
  }
  struct Case {
    const char* given;
    bool writable;
    int32_t error;
  };
  // Blanks at the ends and the letters' case do not count.
  for (const Case& c : {Case{"WRITER  ", true, 0}, Case{" reader", true, 202}, Case{"Reader", false, 0}}) {
    SCOPED_TRACE(c.given);
    // The file is constructed inside the lambda because the password is checked by the
    // constructor. The read password is refused with 202 when the file is opened for writing.
    EXPECT_EQ(codeOf([&] { record_file file(cs(path), kOpenExisting, c.writable, 0, cs(c.given), kFormat); }),
              c.error);
  }
  {
    record_file file(cs(path), kOpenExisting, true, 0, cs("writer"), kFormat);
    file.store_password_digests(cs("   "), cs(""));
    EXPECT_EQ(file.has_passwords(), 0) << "an all-blank password is none";
  }
  // The construction is itself the check: with both passwords removed, any given text opens the
  // file, and an error raised here would fail the test.
  record_file file(cs(path), kOpenExisting, true, 0, cs("anything"), kFormat);
}

TEST(RecordFile, DigestsMatchTheirDescription) {
  // make_security_vectors.py computes these from the description.
  EXPECT_EQ(password_digest(cs(" secret "), kLegacyDigestSalt), 0xF6AD0224u);
  // The same word under another salt gives another digest, so a stored digest means nothing
  // without the salt it was taken with.
  EXPECT_EQ(password_digest(cs("secret"), 0x01020304u), 0xD35647C2u);
  // Blank text has to give the value for no password whatever the salt, since
  // store_password_digests removes a password by being handed blanks.
  EXPECT_EQ(password_digest(cs("   "), 0x01020304u), kNoPasswordDigest);
}

// Follows one file from the unsalted to the salted scheme: the old digest still turns away a wrong
// password and admits the right one, and storing a new password gives the file a salt. Its records
// stay readable throughout.
TEST(RecordFile, FilesWithByteHashDigestsStillOpenAndTakeASaltWithANewPassword) {
  const testing::ScopedCheapDigests cheapDigests;
  const std::string path = freshPath("legacy.tdb");
  {
    record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
    (void)storeRecord(file, "kept", 'k');
  }
  // A file written before digests were salted: salt word all ones and the
  // byte hash of "SECRET" as its read digest.
  pokeWord(path, 240, kNone);
  // Word 64 holds the read digest. The value is the one the digest test above expects for the
  // legacy salt.
  pokeWord(path, 64, 0xF6AD0224u);
  EXPECT_EQ(codeOf([&] { record_file file(cs(path), kOpenExisting, false, 0, cs("other"), kFormat); }), 202);
  {
    record_file file(cs(path), kOpenExisting, true, 0, cs("secret"), kFormat);
    file.store_password_digests(cs("new one"), cs(""));
  }
  const uint32_t salt = peekWord(path, 240);
  EXPECT_NE(salt, kNone);
  // The digest has to be taken with the salt now in word 240. Storing a salted digest without its
  // salt, or the reverse, would lock the file.
  EXPECT_EQ(peekWord(path, 64), password_digest(cs("new one"), salt));
  record_file file(cs(path), kOpenExisting, false, 0, cs("NEW ONE"), kFormat);
  EXPECT_EQ(readData(file, 0), "kept");
}

// Data records carry a copy of the read digest, so a new read password has to reach every one of
// them, while storing the same password again should cost nothing.
TEST(RecordFile, OnlyANewReadPasswordRewritesTheDataRecords) {
  const testing::ScopedCheapDigests cheapDigests;
  const std::string path = freshPath("digests.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
  const int32_t id = storeRecord(file, "data", 'd');
  // In this format a data record has its salt 20 bytes in and its digest 24 bytes in.
  const int64_t digestWord = file.data_position(id) + 16 + 4 + 4;
  const uint32_t salt = peekWord(path, 240);
  // The word for no password, the same one a new file has in its header words 64 and 68.
  EXPECT_EQ(peekWord(path, digestWord), 0xBEEFBEEFu);
  EXPECT_EQ(peekWord(path, digestWord - 4), salt) << "each data record names its digest's salt";

  file.store_password_digests(cs("first"), cs(""));
  const uint32_t first = peekWord(path, 64);
  EXPECT_NE(first, 0xBEEFBEEFu);
  EXPECT_EQ(peekWord(path, digestWord), first);
  // The same password again leaves the data records alone.
  pokeWord(path, digestWord, 0x12345678u);
  // Blanks and case are ignored, so this gives the digest already stored. The planted word
  // survives only if the data record was not written again.
  file.store_password_digests(cs(" FIRST "), cs(""));
  EXPECT_EQ(peekWord(path, 64), first);
  EXPECT_EQ(peekWord(path, digestWord), 0x12345678u);
  file.store_password_digests(cs("second"), cs(""));
  EXPECT_NE(peekWord(path, 64), first);
  // A different password overwrites the planted word, so data record and header agree again.
  EXPECT_EQ(peekWord(path, digestWord), peekWord(path, 64));
  EXPECT_EQ(peekWord(path, digestWord - 4), salt);
}

// The limit is 2^30 = 1073741824 bytes inclusive, and an empty record is allowed. One byte more,
// or a negative length, gives 508.
TEST(RecordFile, DataRecordsUpToTwoToThe30Bytes) {
  const std::string path = freshPath("large.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
  const int64_t largest = int64_t{1} << 30;
  struct Case {
    int64_t n;
    int32_t error;
  };
  for (const Case& c : {Case{largest, 0}, Case{largest + 1, 508}, Case{-1, 508}, Case{0, 0}}) {
    SCOPED_TRACE(c.n);
    // Nothing is written to the window, as only the length matters here. In the failing cases no
    // record is stored, and the record of 2^30 bytes, first in the table, gets id 0, which the
    // damage below relies on.
    EXPECT_EQ(codeOf([&] {
                auto window = file.create_data_record(c.n);
                const int32_t id = file.allocate_record_id();
                record_view view = taggedHeader(file, 'b');
                file.commit_record(id, view, file.close_data_stream(std::move(window)));
                // Starts at -1 so that the case of length 0 proves that open_data_stream set it.
                int32_t n = -1;
                auto back = file.open_data_stream(id, n);
                EXPECT_EQ(n, c.n);
              }),
              c.error);
  }
  // A stored length beyond the limit is damage, not a record to read.
  const int64_t data = file.data_position(0);
  pokeWord(path, data + 12, static_cast<uint32_t>(largest + 1));
  int32_t n = 0;
  EXPECT_EQ(codeOf([&] { (void)file.open_data_stream(0, n); }), 108);
  // Releasing checks the length as reading does, so a damaged length cannot free a wrong stretch
  // of the file.
  EXPECT_EQ(codeOf([&] { file.release_data_record(data); }), 108);
}

// Takes three records through their whole life. The order matters: the ids 0, 1 and 2 and the
// bytes in use are compared again further down.
TEST(RecordFile, RecordsAreCommittedReadRewrittenAndDeleted) {
  const std::string path = freshPath("records.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
  EXPECT_EQ(storeRecord(file, "zero", 'a'), 0);
  EXPECT_EQ(storeRecord(file, "one", 'b'), 1);
  EXPECT_EQ(storeRecord(file, std::string(5000, 'x'), 'c'), 2);
  EXPECT_EQ(readData(file, 1), "one");
  EXPECT_EQ(readData(file, 2), std::string(5000, 'x'));
  EXPECT_EQ(headerTag(file, 0), 'a');
  EXPECT_EQ(file.read_record_data_text(2, 10, 3).view(), "xxx");
  EXPECT_EQ(file.read_record_data_text(99, 0, -1).view(), "") << "count -1 touches nothing";
  // Record 1 holds three bytes, and five from offset 2 would end at 7, so the read is refused
  // rather than cut short.
  EXPECT_EQ(codeOf([&] { (void)file.read_record_data_text(1, 2, 5); }), 108);
  record_data_texts texts(file, 2);
  EXPECT_EQ(texts.linked_text(0, 2).view(), "xx");

  // A rewrite replaces both records and frees the old ones once linked.
  const int64_t inUse = file.bytes_in_use();
  // The new data is written in full before commit_record links it, so until then record 1 still
  // reads as "one".
  const int64_t data = writeData(file, "ONE");
  record_view view = taggedHeader(file, 'B');
  file.commit_record(1, view, data);
  EXPECT_EQ(readData(file, 1), "ONE");
  EXPECT_EQ(headerTag(file, 1), 'B');
  // "ONE" is as long as "one", so the new blocks equal the old in size, and an unchanged total
  // proves that both old ones were freed.
  EXPECT_EQ(file.bytes_in_use(), inUse);
  // A new header over the record's own data keeps the data.
  record_view again = taggedHeader(file, 'C');
  // Passing the position the record already has must replace the header alone; freeing the old
  // data here would free the data just linked.
  file.commit_record(1, again, file.data_position(1));
  EXPECT_EQ(readData(file, 1), "ONE");
  record_view inPlace = taggedHeader(file, 'D');
  file.rewrite_record_header(1, inPlace);
  EXPECT_EQ(headerTag(file, 1), 'D');

  file.delete_record(0);
  EXPECT_EQ(codeOf([&] { (void)file.record_position(0); }), 505);
  // Deleting lowers the count but renumbers nothing: records 1 and 2 keep their ids.
  EXPECT_EQ(file.record_count(), 2);
  const shared_buffer used = file.used_record_ids();
  ASSERT_EQ(used.count(), 2);
  EXPECT_EQ(idAt(used, 0), 1);
  EXPECT_EQ(idAt(used, 1), 2);
  const shared_buffer positions = file.record_positions();
  // This list is indexed by id, so it keeps an entry for the deleted id 0, set to -1.
  // used_record_ids leaves such ids out.
  ASSERT_EQ(positions.count(), 3);
  EXPECT_EQ(positionAt(positions, 0), -1);
  EXPECT_EQ(positionAt(positions, 1), file.record_position(1));

  // An id allocated and never committed has no data to read.
  const int32_t open = file.allocate_record_id();
  EXPECT_EQ(codeOf([&] { (void)file.data_position(open); }), 505);
  // An allocated id without a record makes the whole listing fail with 206 instead of being
  // skipped.
  EXPECT_EQ(codeOf([&] { (void)file.used_record_ids(); }), 206);
}

// Each text is a block of its own, linked from a header word. Replacing or removing one must free
// its block and leave the other fields alone.
TEST(RecordFile, TextFieldsAreReplacedAndRemoved) {
  const std::string path = freshPath("texts.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kOlderFormat);
  const int64_t empty = file.bytes_in_use();
  const std::string before = fileBytes(path);
  file.set_text_field(kUserFileName, cs(""));
  EXPECT_EQ(fileBytes(path), before) << "nothing to remove";

  file.set_text_field(kUserFileName, cs("users.txt"));
  file.set_text_field(kLinkBankName, cs("bank"));
  EXPECT_EQ(file.get_text_field(kUserFileName).view(), "users.txt");
  // The second text is longer than the first, so it cannot simply be written over it.
  file.set_text_field(kUserFileName, cs("other users.txt"));
  EXPECT_EQ(file.get_text_field(kUserFileName).view(), "other users.txt");
  file.set_text_field(kUserFileName, cs(""));
  EXPECT_EQ(peekWord(path, 72), kNone);
  EXPECT_EQ(file.get_text_field(kUserFileName).view(), "");
  EXPECT_EQ(file.get_text_field(kLinkBankName).view(), "bank");
  file.set_text_field(kLinkBankName, cs(""));
  // Both texts are gone, so the total is back at its start; a block left behind by the replacement
  // would show here.
  EXPECT_EQ(file.bytes_in_use(), empty);
  EXPECT_EQ(codeOf([&] { (void)file.get_text_field(64); }), 506) << "not a text link";
}

// Covers two stored forms of the link password: the sealed one written now, and an older scrambled
// one that reads as blank until its key is configured.
TEST(RecordFile, LinkCredentialsAreSealedAndOlderScrambledOnesNeedTheirKey) {
  const std::string path = freshPath("link.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
  file.set_text_field(kLinkUser, cs("link user"));
  file.set_text_field(kLinkPassword, cs("p4ss w0rd"));
  EXPECT_EQ(file.get_text_field(kLinkUser).view(), "link user");
  EXPECT_EQ(file.get_text_field(kLinkPassword).view(), "p4ss w0rd");
  // The bytes are read through a second stream, so pending writes have to reach the file first.
  // Otherwise the searches could miss the text merely because it was not there yet.
  file.flush();
  const std::string bytes = fileBytes(path);
  EXPECT_EQ(bytes.find("p4ss"), std::string::npos);
  EXPECT_EQ(bytes.find("link user"), std::string::npos);

  // An older file's password field: the text scrambled with a five-letter
  // key, which only the setting supplies.
  const counted_string scrambled = counted_string_scramble(cs("old secret"), cs("qwert"), true);
  // The scrambled text is stored through another field, and the words are then changed to make its
  // block the password's.
  file.set_text_field(kLinkConnection, scrambled);
  const uint32_t record = peekWord(path, 196);
  // A text block has its back-link 8 bytes in, as the extension directory does. It must name the
  // password field before header word 204 links to the block.
  pokeWord(path, int64_t{record} * file.unit() + 8, kLinkPassword);
  pokeWord(path, 204, record);
  // The connection's own link is cleared, leaving a single header word that names the block.
  pokeWord(path, 196, kNone);
  EXPECT_EQ(file.get_text_field(kLinkPassword).view(), "");
  // The file stays open across this change, so the key is looked up when the field is read and not
  // just on opening.
  ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, kLinkPasswordKeySetting, "qwert"));
  EXPECT_EQ(file.get_text_field(kLinkPassword).view(), "old secret");
  // The setting lives outside the file, so it is cleared again for tests that run later.
  ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, kLinkPasswordKeySetting, ""));
}

// One header word to overwrite and the way to open the file afterwards. An error of 0 means that
// the damage must not matter in that mode.
struct DamageCase {
  const char* what;
  int64_t offset;  // negative: from the record's header position
  uint32_t word;
  int32_t mode;
  bool writable;
  int32_t error;
};

TEST(RecordFile, DamagedHeadersAndLinksRaiseTheirErrors) {
  // The write mask matters only to a writable opening, hence 201 in one case and 0 in the other.
  // In the last case the description's block starts its content at 4864, which is 304 units of 16;
  // the word 305 points 16 bytes into that same block, a place within the file where no block
  // begins.
  const DamageCase cases[] = {
      {"magic", 0, 0x206E6F4E, kOpenExisting, false, 108},
      {"read mask", 40, 8, kOpenExisting, false, 200},
      {"write mask, writable", 36, 0, kOpenExisting, true, 201},
      {"write mask, read-only", 36, 0, kOpenExisting, false, 0},
      {"unknown version", 32, 500, kOpenExisting, false, 200},
      {"header width", 60, 200, kOpenExisting, false, 108},
      {"next id beyond the capacity", 52, 0x7FFFFFFF, kOpenExisting, false, 108},
      {"extension capacity", 232, 0x40000000, kOpenExisting, false, 108},
      {"extension directory past the end", 236, 0x0FFFFFF0, kOpenExisting, false, 115},
      {"description inside its own block", 44, (4864 + 16) / 16, kOpenExisting, false, 108},
  };
  const std::string pristine = freshPath("pristine.tdb");
  {
    record_file file(cs(pristine), kCreateNew, true, 0, kNoPassword, kFormat);
    (void)storeRecord(file, "data", 'd');
  }
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // freshPath removes the copy of the previous case; copy_file reports an error when its target
    // exists.
    const std::string path = freshPath("damaged.tdb");
    std::filesystem::copy_file(pristine, path);
    pokeWord(path, c.offset, c.word);
    // Opening and reading the description share one lambda, so a case passes whichever of the two
    // steps raises the error.
    EXPECT_EQ(codeOf([&] {
                record_file file(cs(path), c.mode, c.writable, 0, kNoPassword, kFormat);
                (void)file.get_text_field(kDescription);
              }),
              c.error);
  }
  // In open-or-create mode a file without the magic is made a new record file.
  const std::string path = freshPath("remade.tdb");
  std::filesystem::copy_file(pristine, path);
  pokeWord(path, 0, 0x206E6F4E);
  record_file file(cs(path), kOpenOrCreate, true, 0, kNoPassword, kFormat);
  // The same broken magic gives 108 with kOpenExisting. Here the file is started over, and the
  // record it held is gone.
  EXPECT_TRUE(file.created());
  EXPECT_EQ(file.record_count(), 0);
}

// Breaks each link and marker on the way from the page directory through the slot and header to
// the data. Positions or lengths that lead past the end give 115; those within the file that do
// not fit what should be there give 108.
TEST(RecordFile, DamagedRecordPositionsAreNeverFollowedPastTheFile) {
  const std::string pristine = freshPath("pristine.tdb");
  int64_t page = 0;
  int64_t header = 0;
  int64_t data = 0;
  int64_t unit = 0;
  {
    record_file file(cs(pristine), kCreateNew, true, 0, kNoPassword, kOlderFormat);
    (void)storeRecord(file, "data", 'd');
    // The first directory entry names the page of ids 0 to 1023. It is kept in units, as stored,
    // since some cases write it back changed.
    page = int64_t{peekWord(pristine, 736)};
    header = file.record_position(0);
    data = file.data_position(0);
    unit = file.unit();
  }
  // The data position a block right behind the area would have.
  const int64_t past = fileSize(pristine) + 4;
  constexpr int64_t kWidth = 152;
  struct Case {
    const char* what;
    int64_t offset;
    uint32_t word;
    int32_t error;
    // When the data is opened by its id alone, without the header read
    // whole first (whose fields that open does not check).
    int32_t data_error;
  };
  // A header record has its begin marker at 0, data link at 8, width at 16, then after the header
  // bytes the check word at 20 + 152 = 172 and the end marker at 176. A data record has its length
  // at 12 and, with four bytes of data, its end marker at 28. The length 2^20 is within the limit
  // but longer than the file, hence 115 and not 108.
  const Case cases[] = {
      {"page position past the end", 736, static_cast<uint32_t>((past + 64) / unit), 115, 115},
      {"page position inside a block", 736, static_cast<uint32_t>(page + 16 / unit), 108, 108},
      {"slot past the end", page * unit + 8, static_cast<uint32_t>(past / unit), 115, 115},
      {"slot naming a page block", page * unit + 8, static_cast<uint32_t>(page), 108, 108},
      {"header block tag", header - 4, 16, 108, 108},
      {"header begin marker", header, 0, 108, 108},
      {"header width", header + 16, kWidth + 4, 108, 0},
      {"data link past the end", header + 8, static_cast<uint32_t>((past + 16) / unit), 115, 115},
      {"data link inside a block", header + 8, static_cast<uint32_t>((data + 16) / unit), 108, 108},
      {"header check word", header + 20 + kWidth, 0, 108, 0},
      {"header end marker", header + 24 + kWidth, 0, 108, 0},
      {"data block tag", data - 4, 32, 108, 108},
      {"data begin marker", data + 4, 0, 108, 108},
      {"data length past the end", data + 12, 1u << 20, 115, 115},
      {"data length beyond 2^30", data + 12, (1u << 30) + 1, 108, 108},
      {"data end marker", data + 24 + 4, 0, 108, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = freshPath("damaged.tdb");
    std::filesystem::copy_file(pristine, path);
    pokeWord(path, c.offset, c.word);
    {
      record_file file(cs(path), kOpenExisting, false, 0, kNoPassword, kOlderFormat);
      // The offsets of the check word and end marker rest on this width, so the cases would damage
      // other words if it differed.
      ASSERT_EQ(file.header_width(), kWidth);
      EXPECT_EQ(codeOf([&] {
                  (void)headerTag(file, 0);
                  (void)readData(file, 0);
                }),
                c.error);
    }
    // A second object is used because a file keeps the slots and data link it has read; on the
    // first one, the header read above could affect this result.
    record_file file(cs(path), kOpenExisting, false, 0, kNoPassword, kOlderFormat);
    EXPECT_EQ(codeOf([&] { (void)readData(file, 0); }), c.data_error);
  }
}

// What a read keeps of the file (the page block of the slots, the data
// link of the header read last) goes with every write through the file and
// with bytes put back beneath it, as a rolled-back change puts them.
TEST(RecordFile, ReadsFollowWritesAndBytesPutBackBeneathTheFile) {
  // Gives the byte position of the first page block. The flush comes first because the word is
  // read through a second stream.
  const auto pageBlock = [](record_file& file, const std::string& path) {
    file.flush();
    return int64_t{peekWord(path, record_file::kPageDirectory)} * file.unit();
  };
  // Other bytes to put back: a longer description made first puts the
  // page block elsewhere.
  const std::string other = freshPath("other.tdb");
  int64_t otherPage = 0;
  {
    record_file file(cs(other), kCreateNew, true, 0, kNoPassword, kFormat);
    file.set_text_field(kDescription, cs(std::string(200, 'd')));
    (void)storeRecord(file, "x0", 'x');
    (void)storeRecord(file, "y0", 'y');
    otherPage = pageBlock(file, other);
  }

  const std::string path = freshPath("kept.tdb");
  record_file file(cs(path), kCreateNew, true, 0, kNoPassword, kFormat);
  (void)storeRecord(file, "zero", 'a');
  (void)storeRecord(file, "one", 'b');

  // The header's data link moved in place after the header was read.
  record_view view(file.layout());
  const int64_t header = file.read_record_header(1, view);
  // Record 1's header was just read, so its old data link may be kept in memory. Opening by header
  // position below has to give the new data.
  file.set_data_position(1, writeData(file, "ONE"));
  int32_t n = 0;
  auto window = file.open_data_stream_of_header(header, n);
  std::string data(static_cast<size_t>(n), '\0');
  window->read_block(data.data(), n);
  window.reset();
  EXPECT_EQ(data, "ONE");

  // Packed after its slots were read.
  EXPECT_EQ(headerTag(file, 0), 'a');
  // Replacing the description frees its block near the front of the area, which gives pack_records
  // room to move later blocks, the slots' page among them.
  file.set_text_field(kDescription, cs(std::string(300, 'e')));
  file.pack_records();
  EXPECT_EQ(headerTag(file, 0), 'a');
  EXPECT_EQ(readData(file, 1), "ONE");

  // The other file's bytes put back beneath this one, which is told so.
  ASSERT_NE(pageBlock(file, path), otherPage);
  {
    // The inner scope closes the stream, so all bytes are in the file before the reload reads
    // them.
    const std::string bytes = fileBytes(other);
    std::ofstream beneath(path, std::ios::binary | std::ios::trunc);
    beneath.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Nothing went through the file object when its bytes were replaced, so this call has to tell it
  // to drop what it kept. Slots, headers, data and text links are then all checked against the
  // other file.
  file.reload_after_rollback();
  EXPECT_EQ(headerTag(file, 0), 'x');
  EXPECT_EQ(readData(file, 1), "y0");
  EXPECT_EQ(file.get_text_field(kDescription).view(), std::string(200, 'd'));
}

}  // namespace
}  // namespace tamrix
