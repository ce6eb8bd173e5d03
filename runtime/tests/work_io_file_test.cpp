/*
 * Exercises workfile writing and reading by saving small files into the test run directory, then
 * checking them as raw bytes or through a reader. A test writes records first, puts their
 * references into directory entries, finishes the section and lets the writer go out of scope
 * before it looks at the result. Reading tests often open the same bytes twice, from disk and from
 * a source that holds them in memory, and require equal results. Failures are reported through the
 * thread's error code, so a test that provokes one must clear it before the next check. The last
 * group composes its files byte by byte, to get versions, entry sizes and a byte order that the
 * writer tests here do not produce.
 */
#include "runtime/records/work_io_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/object_directory.h"
#include "runtime/records/save_choices.h"
#include "runtime/tests/workfile_bytes.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::EntrySpec;
using testing::FileBytes;
using testing::HeaderSpec;

std::filesystem::path pathOf(const std::string& name) { return testing::testRunDirectory() / name; }
vstring textPath(const std::string& name) { return vstring(pathOf(name).c_str()); }

// Joins four bytes, lowest first, whatever the byte order of the host. Each byte is widened to
// uint32_t before its shift, since a byte of 0x80 or more moved 24 places would not fit a signed
// int. Nothing checks the range: the caller must know that at + 3 lies inside the vector.
int32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
                              uint32_t{b[at + 3]} << 24);
}
int16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

// A directory entry for a record of one int32.
DirEntry entryFor(workIOFile& file, const char* name, int32_t value) {
  // The record goes into the file now, while the entry is only returned. A caller has to pass it
  // to addEntry before finishSection, or the record stays in the file with no directory entry
  // leading to it.
  DirEntry entry;
  diskBuffer record(file, 32, 4);
  record.writeInt32(value);
  // finish fills entry.ref, the only link from the directory entry back to the record's bytes.
  record.finish(entry.ref, nullptr, 0);
  EXPECT_TRUE(entry.setName(name));
  entry.objectType = 35;
  entry.entryConstant = DirEntry::kEntryConstant;
  // flag35 and the display codes get distinct non-zero values, so that a reader which loses or
  // shifts them is noticed after the round trip.
  entry.flag35 = 3;
  entry.displayCodes = {1, 2, 3, 4, 5};
  return entry;
}

// Follows the entry's reference rather than its name or index, so it works for an entry from
// getEntry and reads through whichever source the file was opened on. The caller checks the thread
// error, as a failed read is not reported here.
int32_t recordValue(workIOFile& file, const DirEntry& entry) {
  diskBuffer reader(file);
  reader.openRecord(entry.ref);
  return reader.readInt32();
}

// Has no state of its own. Its tests share the run directory, which is why each of them writes
// under file names of its own.
class WorkfileSections : public testing::ThreadErrorFixture {};

TEST_F(WorkfileSections, AnEmptySectionIsAHeaderAndADirectory) {
  {
    // The inner block ends the writer's life before the bytes are read back. The 4 is the number
    // of directory slots, and all of them are written even though no entry is added.
    workIOFile file(textPath("empty.wf1"), workIOFile::kWriteReplace, 4, nullptr, 0, nullptr, false);
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<uint8_t> b = testing::runFileBytes("empty.wf1");
  // 180 bytes of header, 30 that open the directory and 82 for each of 4 slots make 538.
  ASSERT_EQ(b.size(), size_t{180 + 30 + 4 * 82});
  // Building the string from a plain pointer stops at the first NUL. The text has 21 characters,
  // so the check of byte 21 below pins the terminator itself.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "New Brenlock Workfile");
  EXPECT_EQ(b[21], 0);
  EXPECT_EQ(b[32], 0) << "little-endian";
  EXPECT_EQ(b[33], 0) << "not a single-object image";
  // The version is stored as two numbers that combine as major * 100000 + minor, here 8 and 613
  // for 800613.
  EXPECT_EQ(le16(b, 34), 8);
  EXPECT_EQ(le16(b, 36), 613);
  // The directory reference: type 1, 82 x (4 - 1) + 112 bytes, at 180.
  EXPECT_EQ(le16(b, 70), 1);
  // 82 x 3 + 112 is 358, the same as 30 + 4 x 82, so the reference covers the directory exactly up
  // to the end of this 538-byte file.
  EXPECT_EQ(le32(b, 72), 358);
  EXPECT_EQ(le32(b, 76), 0);
  EXPECT_EQ(le32(b, 80), 180);
  EXPECT_EQ(le32(b, 144), 0) << "the only section is the last";
  // The directory opens with its first index, its last index and the size of one entry. Indexes
  // start at 1, so the last index equals the number of slots.
  EXPECT_EQ(le32(b, 180), 1);
  EXPECT_EQ(le32(b, 184), 4);
  EXPECT_EQ(le16(b, 188), 82);
}

// A reader over a source that holds the file's bytes reads each part as a
// reader of the file on disk does and stops where it stops, before and
// after it is started again.
TEST_F(WorkfileSections, HeldBytesReadAsTheFileOnDisk) {
  {
    workIOFile file(textPath("held.wf1"), workIOFile::kWriteReplace, 2, nullptr, 0, nullptr, false);
    EXPECT_EQ(file.addEntry(entryFor(file, "X", 77)), 1);
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<uint8_t> bytes = testing::runFileBytes("held.wf1");
  const auto size = static_cast<int64_t>(bytes.size());
  workIOFile onDisk(textPath("held.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  workIOFile held(std::make_unique<HeldBytesSpec>(bytes.data(), size, vstring("BANK::X"), true),
                  workIOFile::kRead, 0, nullptr, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The ranges sit on the edges: a read that ends exactly at the last byte, one that runs a single
  // byte over, empty reads at the end and in the middle, one byte past the end, and one that
  // starts before the file.
  const struct {
    int64_t at;
    int32_t n;
  } reads[] = {{0, 180}, {180, 30}, {size - 4, 4}, {size - 3, 4}, {size, 0}, {size, 1}, {-1, 2}, {7, 0}};
  for (int32_t pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first reading" : "started again");
    for (const auto& read : reads) {
      SCOPED_TRACE(read.at);
      // One byte more than is asked for, filled with 0xAA, shows a read that writes too far and
      // gives the empty reads a valid pointer. The whole buffers are compared below, so what a
      // failed read leaves behind has to match as well.
      std::vector<uint8_t> fromDisk(static_cast<size_t>(read.n) + 1, 0xAA);
      std::vector<uint8_t> fromHeld(fromDisk);
      const bool diskRead = onDisk.readAt(read.at, read.n, fromDisk.data());
      // The disk reader's error is saved and cleared before the second read. Otherwise an error
      // left by the first would be taken for the second's.
      const int32_t diskError = currentThreadErrorCode();
      threadErrorClear();
      EXPECT_EQ(held.readAt(read.at, read.n, fromHeld.data()), diskRead);
      EXPECT_EQ(currentThreadErrorCode(), diskError);
      threadErrorClear();
      EXPECT_EQ(fromHeld, fromDisk);
    }
    EXPECT_EQ(recordValue(held, held.getEntry(1)), 77);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // The second pass repeats the same reads after this restart, so any position or error state
    // that survived it would show up as a difference.
    held.restartReading();
  }
}

// A record buffer over a source that holds the file's bytes reads each
// record as one over the file on disk does, on either side of the bound
// where a fixed part is held in the buffer, and stops at the record's end;
// a write into a record read in place changes the buffer, never the bytes
// the source holds.
TEST_F(WorkfileSections, RecordsReadInPlaceFromHeldBytesAsFromDisk) {
  // The bound itself and its two neighbours are all needed, because the way a record is held
  // changes there. Sizes 1 and 8 cover the smallest record and an ordinary short one.
  const int32_t sizes[] = {1, 8, diskBuffer::kHeldBytes - 1, diskBuffer::kHeldBytes, diskBuffer::kHeldBytes + 1};
  std::vector<DirEntry> entries;
  {
    workIOFile file(textPath("held_records.wf1"), workIOFile::kWriteReplace, 2, nullptr, 0, nullptr, false);
    for (const int32_t size : sizes) {
      DirEntry entry;
      diskBuffer record(file, 63, size);
      // The pattern depends on both position and size, so a shifted read or another record's bytes
      // would differ. For size 8 the bytes start 8, 15, 22 and end with 7 * 7 + 8 = 57.
      for (int32_t i = 0; i < size; ++i) record.writeByte(static_cast<uint8_t>((i * 7 + size) & 0xFF));
      record.finish(entry.ref, nullptr, 0);
      // These entries never enter the file's directory. The records are reached later through the
      // references kept here, in the same order as sizes.
      entries.push_back(entry);
    }
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<uint8_t> bytes = testing::runFileBytes("held_records.wf1");
  // A separate copy to compare with at the end of each round, since the held reader works on the
  // memory of bytes itself.
  const std::vector<uint8_t> kept = bytes;
  workIOFile onDisk(textPath("held_records.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  workIOFile held(std::make_unique<HeldBytesSpec>(bytes.data(), static_cast<int64_t>(bytes.size()),
                                                  vstring("BANK::X"), true),
                  workIOFile::kRead, 0, nullptr, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (size_t k = 0; k < entries.size(); ++k) {
    const int32_t size = sizes[k];
    SCOPED_TRACE(size);
    std::vector<uint8_t> read[2];
    workIOFile* files[2] = {&onDisk, &held};
    for (int32_t way = 0; way < 2; ++way) {
      diskBuffer reader(*files[way]);
      reader.openRecord(entries[k].ref);
      ASSERT_EQ(reader.declaredSize(), size);
      uint8_t last = 0;
      // The peek offset counts from the current position, which is 0 right after opening, so size
      // - 1 is the last byte. Peeking must not move the position, or the full read that follows
      // would come up short.
      ASSERT_TRUE(reader.peekBytes(&last, 1, size - 1));
      EXPECT_EQ(last, static_cast<uint8_t>(((size - 1) * 7 + size) & 0xFF));
      read[way].resize(static_cast<size_t>(size));
      ASSERT_TRUE(reader.readBytes(read[way].data(), size));
      // The record has been read to its end, so one more byte gives 0 together with error 502. The
      // error is what tells this from a stored 0.
      EXPECT_EQ(reader.readByte(), 0);
      EXPECT_EQ(currentThreadErrorCode(), 502) << "past the record's end";
      threadErrorClear();
    }
    EXPECT_EQ(read[1], read[0]);
    // Equality alone would also hold if both readers were wrong in the same way. At i = 0 the
    // pattern is just the size, which ties the data to what was written.
    EXPECT_EQ(read[0][0], static_cast<uint8_t>(size & 0xFF));
    // Overwriting the first byte of a record read in place.
    diskBuffer reader(held);
    reader.openRecord(entries[k].ref);
    // The write replaces byte 0 and moves the position to 1, so the peek at offset -1 looks back
    // at the byte just written.
    reader.writeByte(0xEE);
    uint8_t first = 0;
    ASSERT_TRUE(reader.peekBytes(&first, 1, -1));
    EXPECT_EQ(first, 0xEE);
    // A record of one byte has nothing after the overwritten byte, and reading on would raise the
    // past-the-end error.
    if (size > 1) {
      uint8_t second = 0;
      ASSERT_TRUE(reader.readBytes(&second, 1));
      EXPECT_EQ(second, static_cast<uint8_t>((7 + size) & 0xFF)) << "the rest of the record stays";
    }
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(bytes, kept) << "the held bytes are never written";
  }
}

// A header's magic and its form (the older one where the section is too
// short for today's): each of the three magics is accepted with its NUL, a
// text of the family that is none of them is a newer file's (1094), any
// other text no workfile; a section shorter than the older header is a
// short read. A reader over held bytes ends as one of the file on disk
// does, with the same header bytes, the ones not read cleared.
TEST_F(WorkfileSections, HeaderMagicsAndFormsReadAlikeFromHeldBytes) {
  {
    workIOFile file(textPath("magics.wf1"), workIOFile::kWriteReplace, 2, nullptr, 0, nullptr, false);
    EXPECT_EQ(file.addEntry(entryFor(file, "X", 5)), 1);
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<uint8_t> written = testing::runFileBytes("magics.wf1");
  // A length of 0 keeps the whole file and varies only the magic. Any other length cuts the file
  // to that many bytes, with a valid magic in place, so that the size alone decides the outcome.
  const struct {
    const char* magic;
    size_t length;
    int32_t error;
  } cases[] = {
      {"New Brenlock Workfile", 0, 0},
      {"Tamrix File", 0, 0},
      {"Tamrix File V01", 0, 0},
      {"Tamrix File V02", 0, 1094},
      {"Tamrix FileX", 0, 1094},
      {"Tamrix Filf", 0, 1094},
      {"tamrix file", 0, errorcode::kNotAWorkfile},
      {"New Brenlock Workfilf", 0, errorcode::kNotAWorkfile},
      {"", 0, errorcode::kNotAWorkfile},
      // Today's header whole or the older one (from a section too short for
      // today's) is read; the directory lies beyond the cut. Shorter than
      // the older header is a short read.
      {"New Brenlock Workfile", 180, errorcode::kReadPastEnd},
      {"New Brenlock Workfile", 179, errorcode::kReadPastEnd},
      {"New Brenlock Workfile", 160, errorcode::kReadPastEnd},
      {"New Brenlock Workfile", 148, errorcode::kReadPastEnd},
      {"New Brenlock Workfile", 147, errorcode::kReadPastEnd},
      {"New Brenlock Workfile", 100, errorcode::kReadPastEnd},
  };
  // One reader started again over each case after an image whose header
  // bytes are all set ends with the header a fresh reader has: nothing of
  // the image before stays.
  std::vector<uint8_t> dirty = written;
  // The fill starts at byte 38, which leaves the magic, the byte order and the two version numbers
  // in bytes 0 to 37 readable. The fields needed to open the file are put back afterwards.
  std::fill(dirty.begin() + 38, dirty.begin() + WorkfileHeader::kBytes, uint8_t{0x5A});
  // Bytes 144 to 147 hold the next section's position. Left at 0x5A they would announce a further
  // section.
  std::fill_n(dirty.begin() + 144, 4, uint8_t{0});  // the only section
  dirty[33] = 0;
  // The reference takes 18 bytes, 70 to 87, and the fill has just overwritten it. Without the true
  // position in it the reader could not find the directory, and this image has to open without an
  // error.
  std::copy_n(written.begin() + 70, 18, dirty.begin() + 70);  // the directory reference
  auto reusedSource = std::make_unique<HeldBytesSpec>(dirty.data(), static_cast<int64_t>(dirty.size()),
                                                      vstring("BANK::X"), true);
  // The reader takes over ownership on the next line. Moving the unique_ptr leaves the object
  // where it is, so this reference can go on swapping the held bytes for as long as the reader
  // lives.
  HeldBytesSpec& reusedSpec = *reusedSource;
  workIOFile reused(std::move(reusedSource), workIOFile::kRead, 0, nullptr, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.magic) + " " + std::to_string(c.length));
    std::vector<uint8_t> bytes = written;
    // 22 bytes hold the longest magic, 21 characters, and its NUL. Clearing them first terminates
    // the shorter texts and leaves no tail of the old magic behind them; the empty case is simply
    // all zeros.
    std::fill_n(bytes.begin(), 22, uint8_t{0});
    std::copy_n(c.magic, std::strlen(c.magic), bytes.begin());
    if (c.length != 0) bytes.resize(c.length);
    {
      // The stream has to be closed before the reader opens the file, hence the block. Truncating
      // matters because the cases reuse one name and a cut file may follow a longer one.
      std::ofstream out(pathOf("magic_case.wf1"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    workIOFile onDisk(textPath("magic_case.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    const int32_t diskError = currentThreadErrorCode();
    // The header is copied even when opening failed. What a failed open leaves in it is part of
    // what the two sources must agree on.
    const std::vector<uint8_t> diskHeader(onDisk.header().bytes(), onDisk.header().bytes() + WorkfileHeader::kBytes);
    threadErrorClear();
    workIOFile held(std::make_unique<HeldBytesSpec>(bytes.data(), static_cast<int64_t>(bytes.size()),
                                                    vstring("BANK::X"), true),
                    workIOFile::kRead, 0, nullptr, false);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(diskError, c.error);
    threadErrorClear();
    const std::vector<uint8_t> heldHeader(held.header().bytes(), held.header().bytes() + WorkfileHeader::kBytes);
    EXPECT_EQ(heldHeader, diskHeader);
    // Only lengths from the older header's size up to just below today's come here. The whole tail
    // between the two sizes must be zero, not merely equal in both readers.
    if (c.length >= WorkfileHeader::kOlderBytes && c.length < WorkfileHeader::kBytes) {
      EXPECT_EQ(std::count(heldHeader.begin() + WorkfileHeader::kOlderBytes, heldHeader.end(), 0),
                WorkfileHeader::kBytes - WorkfileHeader::kOlderBytes)
          << "the older header leaves the date descriptor cleared";
    }
    // The filled image is loaded again in every round, so each case starts from a header full of
    // 0x5A and not from the one the previous case left.
    reusedSpec.hold(dirty.data(), static_cast<int64_t>(dirty.size()), "BANK::X");
    reused.restartReading();
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // Byte 100 lies in the filled range and outside both restored fields. Seeing 0x5A here proves
    // there was something to clear, without which the comparison after the next restart would show
    // little.
    EXPECT_EQ(reused.header().bytes()[100], 0x5A);
    reusedSpec.hold(bytes.data(), static_cast<int64_t>(bytes.size()), "BANK::X");
    reused.restartReading();
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    EXPECT_EQ(std::vector<uint8_t>(reused.header().bytes(), reused.header().bytes() + WorkfileHeader::kBytes),
              diskHeader);
    // Started again over the same bytes after a whole header was read.
    held.restartReading();
    // Restarting over unchanged bytes must raise the same error again, not only on the first
    // opening.
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    EXPECT_EQ(std::vector<uint8_t>(held.header().bytes(), held.header().bytes() + WorkfileHeader::kBytes),
              diskHeader);
  }
}

TEST_F(WorkfileSections, ThreeSectionsChainByTheirNextSectionPositions) {
  std::vector<int32_t> starts;
  {
    workIOFile file(textPath("three.wf1"), workIOFile::kWriteReplace, 2, nullptr, 0, nullptr, false);
    for (int32_t section = 0; section < 3; ++section) {
      // The constructor opens the first section with 2 slots, so only later ones need
      // beginSection. Section s has s + 2 slots for s + 1 entries, which leaves one slot free in
      // each.
      if (section > 0) file.beginSection(section + 2);
      starts.push_back(static_cast<int32_t>(file.sectionPosition()));
      // Has to be set before finishSection, which completes the section on the strength of it.
      // Only the third section is marked as the last.
      file.setLastSection(section == 2);
      for (int32_t k = 0; k <= section; ++k) {
        const std::string name = "S" + std::to_string(section) + "_" + std::to_string(k);
        // Name and value both encode where the entry belongs: section 2, k = 1 gives S2_1 with the
        // value 201. An entry read from the wrong section cannot pass.
        EXPECT_EQ(file.addEntry(entryFor(file, name.c_str(), 100 * section + k)), k + 1);
      }
      file.finishSection();
    }
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<uint8_t> b = testing::runFileBytes("three.wf1");
  EXPECT_EQ(starts[0], 0);
  // Next-section positions count from the start of the file, not from the section that holds them.
  // The field itself lies 144 bytes into its own section.
  EXPECT_EQ(le32(b, 144), starts[1]);
  EXPECT_EQ(le32(b, static_cast<size_t>(starts[1]) + 144), starts[2]);
  EXPECT_EQ(le32(b, static_cast<size_t>(starts[2]) + 144), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + starts[2]), "New Brenlock Workfile");

  workIOFile file(textPath("three.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  for (int32_t section = 0; section < 3; ++section) {
    SCOPED_TRACE(section);
    // getEntry and directory() refer to the section last read, so a reader has to step forward
    // before it asks for entries of the next one.
    if (section > 0) file.readNextHeader();
    ASSERT_NE(file.directory(), nullptr);
    EXPECT_EQ(file.directory()->lastIndex(), section + 2);
    EXPECT_EQ(file.isLastSection(), section == 2);
    for (int32_t k = 0; k <= section; ++k) {
      const DirEntry entry = file.getEntry(k + 1);
      EXPECT_EQ(entry.name(), "S" + std::to_string(section) + "_" + std::to_string(k));
      EXPECT_EQ(recordValue(file, entry), 100 * section + k);
      EXPECT_EQ(entry.flag35, 3);
      EXPECT_EQ(entry.displayCodes[4], 5) << "the extension travels with the entry";
    }
    // The unused slot is still a valid index. It comes back as a free entry without raising an
    // error, as the check after the loop confirms.
    EXPECT_TRUE(file.getEntry(section + 2).isFree());
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(WorkfileSections, DirectoryIndexesAndNamesAreBounded) {
  workIOFile file(textPath("full.wf1"), workIOFile::kWriteReplace, 3, nullptr, 0, nullptr, false);
  // The three entries share one name, which the directory accepts; they are told apart by index
  // alone.
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(file.addEntry(entryFor(file, "X", k)), k);
  // A full directory is reported twice over, by the index 0, which no entry can have, and by error
  // 509.
  EXPECT_EQ(file.addEntry(entryFor(file, "X", 4)), 0);
  EXPECT_THAT(nullptr, HasPendingError(509));
  threadErrorClear();
  (void)file.getEntry(0);
  EXPECT_THAT(nullptr, HasPendingError(504)) << "the first index is 1";
  threadErrorClear();
  (void)file.getEntry(4);
  EXPECT_THAT(nullptr, HasPendingError(504));
  threadErrorClear();

  DirEntry entry;
  // 29 characters are the longest name. One more is refused with false and error 503 rather than
  // cut short.
  EXPECT_TRUE(entry.setName(std::string(29, 'N')));
  EXPECT_EQ(entry.name().size(), 29u);
  EXPECT_FALSE(entry.setName(std::string(30, 'N')));
  EXPECT_THAT(nullptr, HasPendingError(503));
}

// A label text is read alike from the file on disk and from a source that
// holds its bytes (where it is taken in place), up to its first NUL.
TEST_F(WorkfileSections, LabelTextsGoThroughAReferenceRecord) {
  DirEntry labelled;
  DirEntry plain;
  DirEntry cut;
  {
    workIOFile file(textPath("labels.wf1"), workIOFile::kWriteReplace, 3, nullptr, 0, nullptr, false);
    labelled = entryFor(file, "A", 1);
    // The returned value leads to a small record that refers to the text, not to the text itself.
    // Zero means that the entry has no label.
    labelled.labelRef = file.writeLabelText(vstring("[Description] income\t[Units] USD"));
    EXPECT_NE(labelled.labelRef, 0);
    plain = entryFor(file, "B", 2);
    EXPECT_EQ(file.writeLabelText(vstring()), 0) << "an empty text writes nothing";
    cut = entryFor(file, "C", 3);
    ObjRef text;
    // sizeof counts both NULs, so the record is 21 bytes long: 9 characters, a NUL, 10 characters
    // and the closing NUL. Only the first 9 may come back as the label.
    const char withNul[] = "[Units] m\0[Units] ft";
    (void)file.writeRecord(text, recordtype::kString, nullptr, 0, withNul, sizeof withNul);
    // Does by hand the two steps of a label, the text record first and then the reference to it,
    // so that a NUL can be placed inside the text.
    cut.labelRef = file.appendObjectRef(text);
    (void)file.addEntry(labelled);
    (void)file.addEntry(plain);
    (void)file.addEntry(cut);
    file.finishSection();
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<uint8_t> bytes = testing::runFileBytes("labels.wf1");
  workIOFile onDisk(textPath("labels.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  workIOFile held(std::make_unique<HeldBytesSpec>(bytes.data(), static_cast<int64_t>(bytes.size()),
                                                  vstring("BANK::LABELS"), true),
                  workIOFile::kRead, 0, nullptr, false);
  for (workIOFile* file : {&onDisk, &held}) {
    SCOPED_TRACE(file == &held ? "held bytes" : "on disk");
    std::string buffer;
    // The view may point into buffer or into the held bytes. It has to be used before buffer goes
    // to another call, which is why the text is compared at once.
    const std::string_view text = file->readLabelText(file->getEntry(1), buffer);
    EXPECT_EQ(text, "[Description] income\t[Units] USD");
    // Checks both directions: the disk reader must have filled the buffer and the held one must
    // have left it empty. This only works after the first read, while the buffer is still new.
    EXPECT_EQ(file == &held, buffer.empty()) << "held bytes are taken where they lie";
    EXPECT_TRUE(file->readLabelText(file->getEntry(2), buffer).empty());
    EXPECT_EQ(file->readLabelText(file->getEntry(3), buffer), "[Units] m");
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(WorkfileSections, TheCountingTargetMeasuresWhatADiskFileHolds) {
  // Both targets get their content from this one function, since the sizes can only agree if the
  // same records are written in the same order. The slot count, 6 for both, matters too, as free
  // slots also take room.
  auto writeInto = [](workIOFile& file) {
    (void)file.addEntry(entryFor(file, "A", 1));
    (void)file.writeLabelText(vstring("a label"));
    file.finishSection();
  };
  int64_t counted = 0;
  {
    workIOFile counter(vstring(), workIOFile::kWriteReplace, 6, kSizeCounterName, 0, nullptr, false);
    writeInto(counter);
    // The length belongs to the writer's target, so it is taken after finishSection has written
    // the directory but before the writer goes out of scope.
    counted = counter.target()->length();
  }
  {
    workIOFile disk(textPath("measured.wf1"), workIOFile::kWriteReplace, 6, nullptr, 0, nullptr, false);
    writeInto(disk);
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(counted, static_cast<int64_t>(testing::runFileBytes("measured.wf1").size()));
}

TEST_F(WorkfileSections, SaveChoicesWithCompressionNameTheNewerMagic) {
  {
    // The choices hold for as long as this object lives. It is declared before the file and
    // therefore outlasts it, so the writer has them from opening to closing.
    const SaveChoicesScope compressed(SaveChoices{11, true});
    workIOFile file(textPath("compressed.wf1"), workIOFile::kWriteReplace, 1, nullptr, 0, nullptr, false);
    file.finishSection();
  }
  EXPECT_FALSE(currentSaveChoices().compression) << "the choices end with the save";
  // The vector is a temporary that lives to the end of this statement. The string copies the text
  // up to its NUL before then.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(testing::runFileBytes("compressed.wf1").data())),
            "Tamrix File V01");
  workIOFile file(textPath("compressed.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(WorkfileSections, ThePageRecordIsFoundThroughTheHeader) {
  struct Case {
    int32_t pageRecordIndex;
    int32_t observations;
    int16_t recordType;
    int32_t error;
  };
  // An index of 0 means there is none, 15000000 observations are the most accepted, and index 3
  // falls just outside a directory of 2 slots.
  const Case cases[] = {
      {2, 15000000, 4, 0},   {0, 10, 4, 51},  // no page record
      {2, 10, 32, 51},                        // the entry holds another record
      {2, 15000001, 4, 412},                  // too many observations
      {3, 10, 4, 504},                        // outside the directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageRecordIndex);
    {
      workIOFile file(textPath("page.wf1"), workIOFile::kWriteReplace, 2, nullptr, 0, nullptr, false);
      (void)file.addEntry(entryFor(file, "A", 1));
      DirEntry page = entryFor(file, "", 0);
      // Changes the type in the reference only; the record in the file was written as 32. The
      // entry's type is therefore what the lookup goes by.
      page.ref.type = c.recordType;
      EXPECT_EQ(file.addEntry(page), 2);
      // Header values have to be set before finishSection to be part of the finished section.
      file.header().setPageRecordIndex(c.pageRecordIndex);
      file.header().setObservationCount(c.observations);
      file.finishSection();
    }
    workIOFile file(textPath("page.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    const DirEntry entry = file.pageRecordEntry();
    EXPECT_THAT(nullptr, HasPendingError(c.error));
    if (c.error == 0) {
      EXPECT_EQ(entry.ref.type, 4);
    }
    threadErrorClear();
  }
}

class WorkfileSaving : public testing::ThreadErrorFixture {
 protected:
  // The file is complete under its name when this returns, because the writer ends with the
  // function.
  void writeWorkfile(const std::string& name, int32_t value) {
    workIOFile file(textPath(name), workIOFile::kWriteReplace, 1, nullptr, 0, nullptr, false);
    (void)file.addEntry(entryFor(file, "A", value));
    file.finishSection();
  }
  static int32_t filesInRunFolderNamed(const std::string& prefix) {
    int32_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(testing::testRunDirectory())) {
      // rfind with position 0 can match only at the start of the name, so an unfinished file with
      // a suffix after the prefix is counted too. No other test may use a name that begins with
      // the prefix being counted.
      if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    }
    return n;
  }
};

TEST_F(WorkfileSaving, ASaveThatFailsMidwayLeavesTheOldFile) {
  writeWorkfile("kept.wf1", 1);
  const std::vector<uint8_t> before = testing::runFileBytes("kept.wf1");
  {
    workIOFile file(textPath("kept.wf1"), workIOFile::kWriteReplace, 2, nullptr, 0, nullptr, false);
    (void)file.addEntry(entryFor(file, "B", 2));
    // The error is still pending when the writer goes out of scope, and no section was finished.
    // The file already under this name must keep its bytes.
    threadErrorSet(48);
  }
  threadErrorClear();
  EXPECT_EQ(testing::runFileBytes("kept.wf1"), before);
  {
    // A writer that stops without an error but never finishes its last
    // section has not written a workfile either.
    workIOFile file(textPath("kept.wf1"), workIOFile::kWriteReplace, 2, nullptr, 0, nullptr, false);
    // Announces a further section that never comes. finishSection then completes this one without
    // an error, yet the file as a whole is unfinished and must not replace the old one.
    file.setLastSection(false);
    (void)file.addEntry(entryFor(file, "B", 2));
    file.finishSection();
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(testing::runFileBytes("kept.wf1"), before);
  EXPECT_EQ(filesInRunFolderNamed("kept.wf1"), 1) << "no unfinished file is left beside it";

  // Shows that the earlier checks did not pass merely because nothing is ever replaced.
  writeWorkfile("kept.wf1", 3);
  EXPECT_NE(testing::runFileBytes("kept.wf1"), before) << "a finished save replaces the file";
}

TEST_F(WorkfileSaving, OpenModesAndMissingFiles) {
  writeWorkfile("exists.wf1", 1);
  const std::vector<uint8_t> before = testing::runFileBytes("exists.wf1");
  // A starting count, so that the test does not depend on how many other files are open at this
  // point.
  const int32_t live = workIOFile::liveCount();
  {
    // kWriteNew refuses a name that exists with error 802. The object is constructed all the same
    // and counts as live until its scope ends, and closing it must leave the existing file alone.
    workIOFile file(textPath("exists.wf1"), workIOFile::kWriteNew, 1, nullptr, 0, nullptr, false);
    EXPECT_THAT(nullptr, HasPendingError(802));
    EXPECT_EQ(workIOFile::liveCount(), live + 1);
  }
  EXPECT_EQ(workIOFile::liveCount(), live);
  threadErrorClear();
  EXPECT_EQ(testing::runFileBytes("exists.wf1"), before);
  {
    workIOFile file(textPath("missing.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    EXPECT_THAT(nullptr, HasPendingError(9));
    // The error carries the name of the file it is about, which a caller needs to report more than
    // the bare number 9.
    EXPECT_NE(threadErrorRecord().subject.view().find("missing.wf1"), std::string_view::npos);
  }
}

// Files of older versions, composed byte by byte.
class OlderWorkfiles : public testing::ThreadErrorFixture {
 protected:
  // One section of two entries; the header's directory reference filled in.
  static FileBytes section(HeaderSpec header, int16_t entrySize, std::vector<EntrySpec> entries,
                           bool big = false, bool withExtensions = true) {
    FileBytes f(big);
    // The directory directly follows the 180-byte header. The length in the reference is left at
    // 0, so these tests do not depend on it.
    header.directory = ObjRef{1, 0, 0, 180, 0};
    header.older = false;
    testing::appendHeader(f, header);
    testing::appendDirectory(f, 1, entrySize, entries, withExtensions);
    return f;
  }
};

TEST_F(OlderWorkfiles, ExtensionsByVersionAndEntrySize) {
  EntrySpec a{};
  a.name = "A";
  a.display = {1, 2, 3, 4, 9};
  a.flag35 = 7;
  a.attributeRecord = 1234;
  // The second entry differs from the first only in name, last display code and attribute record.
  // If the reader lost its place between two extensions, the second would come out wrong.
  EntrySpec b = a;
  b.name = "B";
  b.display[4] = 8;
  b.attributeRecord = 5678;
  struct Case {
    const char* name;
    int16_t minor;
    int16_t entrySize;
    bool extensionsStored;
    uint8_t displayCode4[2];
    int32_t attributeRecord[2];
  };
  // An entry has 70 basic bytes and entrySize - 70 bytes of extension: 82 gives the 12 that are
  // kept, 90 gives 20, of which 8 are skipped. In the 461 case the size says 82 but no extension
  // bytes are stored, so the version has to be considered along with the size.
  const Case cases[] = {
      {"current", 613, 82, true, {9, 8}, {1234, 5678}},
      {"800461 has no extension block", 461, 82, false, {0, 0}, {0, 0}},
      {"entry size 90 keeps 12 bytes and skips 8", 613, 90, true, {9, 8}, {1234, 5678}},
      {"entry size 70 reads none", 613, 70, false, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderSpec header;
    header.minor = c.minor;
    section(header, c.entrySize, {a, b}, false, c.extensionsStored).writeTo(pathOf("older.wf1"));
    workIOFile file(textPath("older.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    for (int32_t k = 0; k < 2; ++k) {
      const DirEntry entry = file.getEntry(k + 1);
      EXPECT_EQ(entry.name(), k == 0 ? "A" : "B");
      EXPECT_EQ(entry.displayCodes[4], c.displayCode4[k]);
      EXPECT_EQ(entry.attributeRecordRef, c.attributeRecord[k]);
    }
  }
}

TEST_F(OlderWorkfiles, Version800449HasOneSection) {
  HeaderSpec header;
  header.minor = 449;
  // 5000 lies far beyond the end of this short file. For this version the stored number must be
  // ignored, and the header reports 0 instead.
  header.next = 5000;
  section(header, 70, {EntrySpec{}}).writeTo(pathOf("one.wf1"));
  workIOFile file(textPath("one.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(file.isLastSection());
  EXPECT_EQ(file.header().nextSection(), 0);
}

TEST_F(OlderWorkfiles, Flag35FollowsTheVersionRules) {
  struct Case {
    int32_t version;
    int16_t objectType;
    uint8_t oldCopy, oldPlace, flag35;
    uint8_t expected;
  };
  // In the rows that choose between old and new places, flag 35 is 9 and the old values are not,
  // so the result shows which place was used.
  const Case cases[] = {
      {800467, 44, 1, 0, 9, 1},   // the old copy when it is 0 or 1
      {800467, 44, 7, 0, 9, 9},   // otherwise flag 35 itself
      {800470, 3, 0, 1, 9, 1},    // equations kept it at offset 71
      {800484, 12, 0, 2, 9, 9},   // but only below 2
      {800470, 44, 0, 1, 9, 9},   // other types did not
      {800599, 44, 0, 0, 52, 0},  // 52 meant nothing before 800600
      {800600, 44, 0, 0, 52, 52}, {800613, 44, 1, 1, 5, 5},
      {900000, 44, 0, 0, 5, 0},  // a newer file's flag is not trusted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EntrySpec e{};
    e.name = "E";
    e.objectType = c.objectType;
    e.oldFlag35Copy = c.oldCopy;
    e.oldFlag35Place = c.oldPlace;
    e.flag35 = c.flag35;
    HeaderSpec header;
    // Splits the version the way the header stores it: 800467 becomes 8 and 467, and 900000
    // becomes 9 and 0.
    header.major = static_cast<int16_t>(c.version / 100000);
    header.minor = static_cast<int16_t>(c.version % 100000);
    section(header, 82, {e}).writeTo(pathOf("flag35.wf1"));
    workIOFile file(textPath("flag35.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(file.version(), c.version);
    // The rules depend on the file's version, so the flag is asked of the file. The entry alone
    // does not carry enough to decide it.
    EXPECT_EQ(file.flag35Of(file.getEntry(1)), c.expected);
  }
}

TEST_F(OlderWorkfiles, BigEndianFilesAreReadWithEveryNumberReversed) {
  // Two sections; the first holds one entry and a record of two numbers.
  FileBytes f(true);
  HeaderSpec first;
  first.directory = ObjRef{1, 112, 0, 180, 0};
  first.topTime = 77;
  // Not known yet; the position is filled in once the first section has its full length.
  first.next = 0;
  const int32_t start = testing::appendHeader(f, first);
  EntrySpec e{};
  e.name = "BIG";
  e.codeWord = 0x0102;
  e.changeTime = 0;
  e.objectType = 44;
  e.display = {1, 2, 3, 4, 5};
  // The record follows header and directory: 180 + 30 + 82 = 292. Its 6 bytes are one 16-bit and
  // one 32-bit number.
  e.ref = ObjRef{32, 6, 0, 180 + 30 + 82, 0};
  testing::appendDirectory(f, 1, 82, {e});
  // Both bytes differ, so the order shows: 01 02 is 258 when reversed properly and would be 513 if
  // taken as it lies.
  f.i16(0x0102);
  f.i32(-2);
  const int32_t second = f.size();
  // The second section starts at 292 + 6 = 298. This number is the exception to the reversed
  // order, because the reader takes it as stored.
  f.i32At(static_cast<size_t>(start) + 144, second, false);
  HeaderSpec last;
  // Positions in a later section also count from the start of the file, so its directory is at 298
  // + 180 = 478. The length 112 is that of a directory with one slot.
  last.directory = ObjRef{1, 112, 0, second + 180, 0};
  testing::appendHeader(f, last);
  testing::appendDirectory(f, 1, 82, {EntrySpec{}});
  f.writeTo(pathOf("big.wf1"));

  workIOFile file(textPath("big.wf1"), workIOFile::kRead, 0, nullptr, 0, nullptr, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(file.isBigEndian());
  EXPECT_EQ(file.version(), 800613);
  EXPECT_EQ(file.header().topObjectTime(), 77) << "the header's time is a plain number";
  EXPECT_FALSE(file.isLastSection()) << "the next-section position is taken as stored";
  const DirEntry entry = file.getEntry(1);
  EXPECT_EQ(entry.name(), "BIG");
  EXPECT_EQ(entry.objectType, 44);
  EXPECT_EQ(entry.codeWord, 0x0102) << "the code word is kept as it is";
  // The entry was stored with 0, so its time is converted on reading, unlike the header's 77,
  // which comes back unchanged.
  EXPECT_EQ(entry.changeTime, 2082826800);
  EXPECT_EQ(entry.ref, e.ref);
  diskBuffer reader(file);
  reader.openRecord(entry.ref);
  EXPECT_EQ(reader.readInt16(), 258);
  EXPECT_EQ(reader.readInt32(), -2);
  // Reaches the second section through the patched position. A wrongly ordered number would lead
  // outside the file and raise an error here.
  file.readNextHeader();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(file.isLastSection());
}

}  // namespace
}  // namespace tamrix
