/*
 * Works on one temporary path, rewriting it from the given bytes before the read-only pass, each
 * changing pass and the exports pass, so these start from the same image. The direct passes walk a
 * two-level directory, where a version's value is the root of its object tree and an object's
 * value is the first block of its record chain. The exports pass makes a similar tour through the
 * library's C functions, using fixed local buffers. Sizes taken from the image are capped or kept
 * in 64 bits, since a damaged image can hold extreme values.
 */
#include "readers/dbvault32/fuzz/bank_file_exercise.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/file_access.h"
#include "readers/dbvault32/bank_directory.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/bank_storage.h"
#include "readers/dbvault32/dbvault32.h"
#include "readers/dbvault32/object_record.h"

namespace tamrix::bank {
namespace {

// Packed as selectStamp does: 43 years after 1980, month 5 and day 17 give 22016 + 160 + 17 =
// 22193. Being constant, it keeps the added records independent of the local clock.
int32_t fixedStamp() { return 43 * 512 + 5 * 32 + 17; }

// The result has no terminating zero: "ADDED" becomes five letters followed by spaces, and longer
// text is cut at kNameSize.
std::array<uint8_t, kNameSize> paddedName(std::string_view text) {
  std::array<uint8_t, kNameSize> name;
  name.fill(' ');
  std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
  return name;
}

// The exports are handed 16-character names. The copy is bounded by kNameSize, so that constant
// must not exceed 16; the remaining characters stay blank.
std::array<char, 16> paddedNameChars(std::string_view text) {
  std::array<char, 16> name;
  name.fill(' ');
  std::memcpy(name.data(), text.data(), std::min<size_t>(text.size(), kNameSize));
  return name;
}

// Opening with "wb" empties an existing file, so nothing of the previous pass remains.
bool writeImage(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = platform::openFile(path, "wb");
  if (file == nullptr) return false;
  // An empty image skips fwrite, which would otherwise be handed a data pointer that may be null.
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  // fclose stands first so that it runs even after a short write. Its result counts too, because
  // buffered bytes may reach the file only at that point.
  return std::fclose(file) == 0 && written;
}

// Reads a record as the object readers do: its header, then its body items
// by kind, then on to the chain's end.
void readRecord(BankStorage& storage, int32_t slot, int32_t first) {
  // All records of a storage go through its single reader, so one record is finished before the
  // next is started.
  ChainReader& reader = storage.reader;
  reader.start(slot, first, false);
  RecordHeader header;
  if (readRecordHeader(reader, header) != kStatusOk || recordFormatStatus(header.format) != kStatusOk) return;
  switch (header.kind) {
    case kKindSeries: {
      reader.skipString();
      (void)reader.readInt32();
      const int32_t firstPeriod = reader.readInt32();
      const int32_t lastPeriod = reader.readInt32();
      (void)reader.readByte();
      // Both periods come from the image, so the difference is taken in 64 bits: -2147483648 to
      // 2147483647 gives 4294967296. A reversed range gives zero or less, and then neither the
      // loop nor the skip runs.
      const int64_t count = int64_t{lastPeriod} - firstPeriod + 1;
      for (int64_t i = 0; i < count && i < 64 && reader.error() == 0; ++i) (void)reader.readDouble();
      // With 100 values, 64 are read singly and the other 36 are skipped as 8-byte items, so both
      // ways of moving along the chain are used.
      if (count > 64) reader.skipItems(count - 64, 8);
      break;
    }
    case kKindMatrix: {
      // Two 16-bit sizes can multiply to 65535 * 65535 = 4294836225, which does not fit in int32,
      // hence the 64-bit operands.
      const int64_t rows = reader.readUint16();
      const int64_t columns = reader.readUint16();
      reader.skipItems(rows * columns, 8);
      break;
    }
    case kKindList: reader.skipString(); break;
    case kKindStructure: {
      const int32_t items = reader.readUint16();
      // An entry takes four items (name, string, number, flag), so a count of 10 yields two
      // entries and the remainder is ignored.
      for (int32_t i = 0; i < items / 4 && reader.error() == 0; ++i) {
        char name[17];
        (void)reader.readString(name, sizeof name);
        (void)reader.readStringValue();
        (void)reader.readShortNumber();
        char flag[2];
        (void)reader.readString(flag, sizeof flag);
      }
      break;
    }
    default: {
      const int32_t fields = reader.readUint16();
      // The error test ends the loop early when the stored count promises more fields than the
      // chain can deliver.
      for (int32_t i = 0; i < fields && reader.error() == 0; ++i) {
        char text[40];
        (void)reader.readString(text, sizeof text);
      }
      break;
    }
  }
  if (reader.takeError() == kStatusOk) (void)reader.readToEnd();
}

// Every version and object, in key order, with their records.
void walkBank(BankStorage& storage, int32_t slot) {
  std::string description;
  (void)readDescription(storage, slot, description);
  DirectoryTree tree(storage.files, storage.nodes, slot);
  DirectoryPath versions;
  DirectoryKey key{};
  int32_t kind = 0;
  // Only the path holds the position in a tree. That is why key and kind can be shared with the
  // inner loop without disturbing this one.
  while (tree.next(storage.files.slot(slot)->root, versions, kAnyKind, key, kind) == kStatusOk) {
    int32_t objectRoot = 0;
    if (tree.currentValue(versions, objectRoot) != kStatusOk) break;
    // A fresh path for each version makes the inner search begin at that version's first object.
    DirectoryPath objects;
    while (tree.next(objectRoot, objects, kAnyKind, key, kind) == kStatusOk) {
      int32_t first = 0;
      if (tree.currentValue(objects, first) != kStatusOk) break;
      readRecord(storage, slot, first);
    }
  }
}

// The first object of the bank, with the cursor on it.
bool findFirstObject(BankStorage& storage, int32_t slot, DirectoryCursor& cursor) {
  // Fills the cursor by hand, with the same two tree steps as walkBank. Only the first version is
  // looked at, so the result is false when the bank has no version or that version has no object.
  DirectoryTree tree(storage.files, storage.nodes, slot);
  cursor = DirectoryCursor();
  cursor.slot = slot;
  DirectoryKey key{};
  int32_t kind = 0;
  if (tree.next(storage.files.slot(slot)->root, cursor.versionPath, kAnyKind, key, kind) != kStatusOk)
    return false;
  int32_t objectRoot = 0;
  if (tree.currentValue(cursor.versionPath, objectRoot) != kStatusOk) return false;
  // Set by hand because no lookup has filled this cursor; the version was found just above.
  cursor.versionExists = true;
  return tree.next(objectRoot, cursor.objectPath, kAnyKind, key, kind) == kStatusOk;
}

// The directory entry is found or created first, then the record is written into a new chain, and
// only a completely written chain is linked to the entry. A name already present keeps its entry
// and gets the new record.
void addSeries(BankStorage& storage, int32_t slot, const char* version, const char* name) {
  const std::array<uint8_t, kNameSize> versionName = paddedName(version);
  const std::array<uint8_t, kNameSize> objectName = paddedName(name);
  DirectoryCursor cursor;
  int32_t kind = 0;
  int32_t status =
      lookupObject(storage, cursor, slot, versionName.data(), objectName.data(), kKindSeries, kind);
  if (status == kStatusKeyNotFound)
    status = createEntry(storage, cursor, versionName.data(), objectName.data(), kKindSeries);
  if (status != kStatusOk) return;
  const int32_t first = storage.files.allocateBlock(slot);
  if (first == 0) return;
  ChainWriter& writer = storage.writer;
  writer.start(slot, first);
  writeRecordHeader(writer, objectName.data(), kKindSeries, "exercise", fixedStamp());
  // The body follows the order in which readRecord takes it apart: string, number, first period,
  // last period, byte, values.
  writer.writeString("");
  writer.writeInt32(300);
  writer.writeInt32(1);
  writer.writeInt32(40);
  writer.writeByte(8);
  // The count must agree with the periods above: 40 - 1 + 1 = 40 values, running from 0.5 to 20.
  for (int32_t i = 1; i <= 40; ++i) writer.writeDouble(i * 0.5);
  writer.flush(false);
  // Errors are gathered in the writer and tested once, after the flush. On failure the chain is
  // given up and the entry is linked to 0, so that it does not lead to a partial record.
  if (writer.error() != kStatusOk) {
    (void)writer.abandon();
    (void)linkRecord(storage, cursor, 0);
    return;
  }
  (void)linkRecord(storage, cursor, first);
}

void changeCopy(const std::string& path, const uint8_t* data, size_t size, bool shared) {
  if (!writeImage(path, data, size)) return;
  BankStorage storage;
  // Set before the bank is opened, so that no stamp taken through this storage comes from the
  // clock.
  storage.today = fixedStamp;
  int32_t slot = -1;
  bool existed = false;
  if (openStorageInFreeSlot(storage, path, StorageMode::readWrite, shared, slot, existed) != kStatusOk)
    return;
  walkBank(storage, slot);
  addSeries(storage, slot, "EXERCISE", "ADDED");
  // Twelve further keys under the same version make its object tree grow beyond a single
  // insertion.
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}) {
    addSeries(storage, slot, "EXERCISE", name);
  }
  DirectoryCursor cursor;
  // First means first in key order, so this can be one of the series just added.
  if (findFirstObject(storage, slot, cursor)) (void)eraseObject(storage, cursor);
  (void)closeStorage(storage, slot);
  // The second walk follows a close and a new open, so it also covers what closing wrote to the
  // file.
  if (openStorageInFreeSlot(storage, path, StorageMode::readOnly, true, slot, existed) != kStatusOk) return;
  walkBank(storage, slot);
  (void)closeStorage(storage, slot);
}

// Reads every object the search finds through the exports, as the database
// driver does, with sizes taken from the file kept to small buffers.
void readThroughExports(BankContext** context, const char* bank) {
  const int anyKind = 30;
  const int zero = 0;
  const int one = 1;
  std::array<char, 16> blank;
  blank.fill(' ');
  int status = 0;
  startSearch(context, &anyKind, &zero, nullptr, nullptr, &status);
  wantObjects(context, &zero, nullptr, &zero, blank.data(), blank.data(), &zero, blank.data(), blank.data(),
              &status);
  int count = 0;
  countFound(context, &count, &status);
  char foundBank[8];
  char name[16];
  char version[16];
  int kind = 0;
  // At most 64 finds are read, which bounds the work however many objects the image claims.
  for (int guard = 0; guard < 64; ++guard) {
    foundObject(context, foundBank, name, version, &kind, &status);
    if (status != 0) break;
    char text[64];
    int capacity = sizeof text;
    int stamp = 0;
    int found = kind;
    int flags = 7;
    readHeader(context, &one, bank, name, version, &found, &flags, &capacity, text, &stamp, &status);
    std::vector<double> values(4096);
    if (kind == kKindSeries) {
      int frequency = 0;
      int first = 0;
      int last = 0;
      flags = 0x20 | 8;
      capacity = 0;
      // This call passes no value buffer and only obtains the stored range, which the next call
      // needs.
      readSeries(context, &one, bank, name, version, &flags, nullptr, nullptr, nullptr, &capacity, nullptr,
                 &frequency, &first, &last, nullptr, &status);
      if (status != 0) continue;
      // Keeps the range within the 4096 values: periods 1 to 10000 become 1 to 4096. The sum is
      // 64-bit because first may lie near the top of int.
      last = static_cast<int>(std::min<int64_t>(last, int64_t{first} + 4095));
      flags = 0x80;
      readSeries(context, &one, bank, name, version, &flags, nullptr, nullptr, nullptr, nullptr, nullptr,
                 &frequency, &first, &last, values.data(), &status);
    } else if (kind == kKindMatrix) {
      int rows = 0;
      int columns = 0;
      flags = 8;
      readMatrix(context, &one, bank, name, version, &flags, nullptr, nullptr, nullptr, &one, &one, &rows,
                 &columns, nullptr, &status);
      // One row of at most 4096 columns fits the buffer whatever the stored size; 200 by 5000
      // becomes 1 by 4096.
      rows = std::min(rows, 1);
      columns = std::min(columns, 4096);
      flags = 0x20;
      readMatrix(context, &one, bank, name, version, &flags, nullptr, nullptr, nullptr, &one, &one, &rows,
                 &columns, values.data(), &status);
    } else if (kind == kKindList) {
      capacity = sizeof text;
      flags = 8 | 0x10;
      readList(context, &one, bank, name, version, &flags, nullptr, nullptr, nullptr, &capacity, text,
               &status);
    } else if (kind == kKindStructure) {
      int fields = 0;
      flags = 8;
      readStructure(context, &one, bank, name, version, &flags, nullptr, nullptr, nullptr, &fields, &status);
      // The field calls carry no index, so they rely on the readStructure call before them and on
      // being made in sequence. A failed status stops the loop.
      for (int i = 0; i < fields && i < 64 && status == 0; ++i) {
        char fieldName[16];
        int length = sizeof text;
        int number = 0;
        char flag = 0;
        const int all = 0x3F;
        readStructureField(context, &all, fieldName, &length, text, &number, &flag, &status);
      }
    } else {
      int fields = 0;
      flags = 8;
      readDocument(context, &one, bank, name, version, &found, &flags, nullptr, nullptr, nullptr, &fields,
                   &status);
      for (int i = 0; i < fields && i < 64 && status == 0; ++i) {
        int length = sizeof text;
        const int fieldFlags = 8 | 4;
        readDocumentField(context, &fieldFlags, &length, text, &status);
      }
    }
  }
  stopSearch(context, &status);
}

// The same through the exports, then a merge, a copy and an erasure of the
// first object in a read/write copy.
void exerciseExports(const std::string& path, const uint8_t* data, size_t size) {
  if (!writeImage(path, data, size)) return;
  BankContext* context = nullptr;
  int status = 0;
  startDbvault(&context, "", &status);
  if (status != 0) return;
  const char bank[8] = {'F', 'U', 'Z', 'Z', 0, 0, 0, 0};
  const int zero = 0;
  const int one = 1;
  int existed = 0;
  // Mode 1 comes first because the file is not rewritten between the two turns; the changes are
  // made only in mode 0.
  for (const int mode : {1, 0}) {
    openBank(&context, path.c_str(), bank, &mode, &zero, &one, &existed, &status);
    if (status != 0) continue;
    readThroughExports(&context, bank);
    if (mode == 0) {
      char foundBank[8];
      char name[16];
      char version[16];
      int kind = 0;
      int repeat = 0;
      repeatSearch(&context, &repeat);
      foundObject(&context, foundBank, name, version, &kind, &status);
      if (status == 0) {
        // Periods 2 to 4 need exactly three values; the middle one is missing, so the merge meets
        // both present and missing values.
        const double values[3] = {1, kMissingValue, 3};
        const int flags = 0x100;
        const int frequency = 300;
        const int first = 2;
        const int last = 4;
        writeSeries(&context, &one, bank, name, version, &flags, nullptr, nullptr, &frequency, &first, &last,
                    values, &status);
        const int anyKind = 30;
        std::array<char, 16> copy = paddedNameChars("COPIED");
        copyFound(&context, &zero, bank, copy.data(), version, &anyKind, &status);
        eraseObject(&context, &one, nullptr, nullptr, nullptr, &anyKind, &status);
      }
      // Searches again from the start, so the objects are read as the changes left them.
      readThroughExports(&context, bank);
    }
    closeBank(&context, bank, &status);
  }
  stopDbvault(&context, &status);
}

}  // namespace

void exerciseBankFile(const uint8_t* data, size_t size) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return;
  // The process id keeps fuzzing processes that run side by side from overwriting each other's
  // image.
  const std::string path = (folder / ("bank-exercise-" + std::to_string(getpid()) + ".bnk")).string();
  // The storage lives only inside this block, so it is closed and destroyed before the next pass
  // rewrites the path.
  if (writeImage(path, data, size)) {
    BankStorage storage;
    int32_t slot = -1;
    bool existed = false;
    if (openStorageInFreeSlot(storage, path, StorageMode::readOnly, true, slot, existed) == kStatusOk) {
      walkBank(storage, slot);
      (void)closeStorage(storage, slot);
    }
  }
  changeCopy(path, data, size, true);
  changeCopy(path, data, size, false);
  exerciseExports(path, data, size);
  (void)platform::deleteFile(path);
}

}  // namespace tamrix::bank
