/*
 * Opens bank files in slots, makes the header of new banks and writes the header back on closing.
 * Opening gets a descriptor, hands it to a slot, then loads block 1 or writes a first one; between
 * opening and closing the changing header words live in the StorageSlot. Header reads and writes
 * go through the storage's one ChainReader and one ChainWriter, whose start() clears any pending
 * error, so each sequence takes its error before the next begins.
 */
#include "readers/dbvault32/bank_storage.h"

#include <array>

#include "platform/sys/file_access.h"
#include "platform/sys/file_sharing.h"
#include "readers/dbvault32/bank_status.h"

namespace tamrix::bank {
namespace {

using platform::FileCreation;
using platform::FileOpenFailure;
using platform::FileSharing;

// A sharing violation and a refused permission give the same status; only the read-only flag tells
// the two denied codes apart.
int32_t statusOfOpenFailure(FileOpenFailure failure, bool readOnly) {
  switch (failure) {
    case FileOpenFailure::notFound: return kStatusFileNotFound;
    case FileOpenFailure::exists: return kStatusFileExists;
    case FileOpenFailure::accessDenied:
    case FileOpenFailure::sharingViolation: return readOnly ? kStatusReadOnlyDenied : kStatusAccessDenied;
    default: return kStatusOpenFailed;
  }
}

FileCreation creationOf(StorageMode mode) {
  switch (mode) {
    case StorageMode::readOnly: return FileCreation::openExisting;
    case StorageMode::createNew: return FileCreation::createNew;
    case StorageMode::createOrTruncate: return FileCreation::createOrTruncate;
    case StorageMode::readWrite: return FileCreation::openOrCreate;
  }
  // Reached only by a value outside the enumerators; opening an existing file neither creates nor
  // empties one.
  return FileCreation::openExisting;
}

// Whether a block number read from the header can name a block of a bank
// of `blockCount` blocks (0: none).
bool isBlockOrNone(int32_t block, int32_t blockCount) {
  // Block 1 is the header itself, so links start at 2: with blockCount 5, the words 0 and 2 to 5
  // pass, while 1 and 6 do not.
  return block == 0 || (block >= 2 && block <= blockCount);
}

// Reads the header words into the slot. A first block that is not there
// whole gives 16; a header no bank could have gives 13.
int32_t loadHeader(BankStorage& storage, int32_t slot) {
  // The slot must already be occupied, as the pointer is used unchecked.
  StorageSlot& s = *storage.files.slot(slot);
  // The header names the block count, so block 1 is let in before it is known.
  s.blockCount = 1;
  ChainReader& reader = storage.reader;
  reader.start(slot, 1, false);
  (void)reader.readInt32();
  std::array<uint8_t, 16> label{};
  reader.readBytes(label.data(), 16);
  const int32_t description = reader.readInt32();
  (void)reader.readInt32();
  const int32_t chainCounter = reader.readInt32();
  const int32_t blockCount = reader.readInt32();
  const int32_t reserved = reader.readInt32();
  const int32_t root = reader.readInt32();
  // One check covers all the reads above, since after a failure they return 0 and keep the first
  // error.
  const int32_t status = reader.takeError();
  // A first block whose first word is 0 is no chain at all.
  if (status == kStatusChainBroken) return kStatusNotABank;
  if (status != kStatusOk) return status;
  // The header is a single block, so its next word must be 0. The counter holds the last chain id
  // used and so cannot be below the header's own id.
  if (reader.nextBlockWord() != 0 || reader.chainId() <= 0 || chainCounter < reader.chainId() ||
      blockCount < 1 || !isBlockOrNone(root, blockCount) || !isBlockOrNone(description, blockCount)) {
    return kStatusNotABank;
  }
  // The words reach the slot only after every check has passed.
  s.chainCounter = chainCounter;
  s.blockCount = blockCount;
  s.reserved = reserved;
  s.root = root;
  return kStatusOk;
}

// Writes the header of a new bank as block 1, chain id 1.
int32_t initialiseBank(BankStorage& storage, int32_t slot) {
  StorageSlot& s = *storage.files.slot(slot);
  // The counter starts at 0 because writer.start() raises it: the header gets chain id 1, and the
  // counter written below is already 1.
  s.chainCounter = 0;
  s.blockCount = 1;
  s.reserved = 0;
  s.root = 0;
  ChainWriter& writer = storage.writer;
  writer.start(slot, 1);
  const int32_t today = storage.today();
  writer.writeInt32(today);
  writer.writeBytes("                ", 16);
  writer.writeInt32(0);
  writer.writeInt32(today);
  writer.writeInt32(s.chainCounter);
  writer.writeInt32(s.blockCount);
  writer.writeInt32(s.reserved);
  writer.writeInt32(s.root);
  const uint8_t zeros[4] = {};
  writer.writeBytes(zeros, 4);
  // The items take 48 bytes, so nothing has been flushed yet; this call is what puts block 1 in
  // the file and ends the chain with next word 0.
  writer.flush(false);
  return writer.takeError();
}

}  // namespace

BankStorage::~BankStorage() {
  // Runs before the members are destroyed, so reader, writer and files still work here. Empty
  // slots return at once, and a failed header rewrite goes unreported.
  for (int32_t slot = 0; slot < kSlotCount; ++slot) (void)closeStorage(*this, slot);
}

int32_t openStorage(BankStorage& storage, int32_t slot, std::string_view path, StorageMode mode, bool shared,
                    bool& existed) {
  // Set first so that every failing return leaves it false.
  existed = false;
  if (storage.files.slot(slot) != nullptr || slot < 0 || slot >= kSlotCount) return kStatusSlotInUse;
  // Refused before the file is touched, so an existing file is not emptied by a call that fails.
  if (shared && (mode == StorageMode::createNew || mode == StorageMode::createOrTruncate)) {
    return kStatusShareWithCreate;
  }
  const bool readOnly = mode == StorageMode::readOnly;
  const FileSharing sharing = !shared    ? FileSharing::exclusive
                              : readOnly ? FileSharing::denyNone
                                         : FileSharing::denyWrite;
  FileOpenFailure failure = FileOpenFailure::none;
  const int descriptor = platform::openSharedDescriptor(path, !readOnly, creationOf(mode), sharing, failure);
  if (descriptor < 0) return statusOfOpenFailure(failure, readOnly);
  // Until the slot accepts the descriptor it belongs to this function, which closes it on failure;
  // later failures go through release().
  int32_t status = storage.files.occupy(slot, descriptor, readOnly);
  if (status != kStatusOk) {
    (void)platform::closeDescriptor(descriptor);
    return status;
  }

  bool fresh = mode == StorageMode::createNew || mode == StorageMode::createOrTruncate;
  if (!fresh) {
    status = loadHeader(storage, slot);
    // A file without one whole block, such as an empty one just created by openOrCreate, becomes a
    // new bank when writable. Read only, nothing can be written, so it is reported as no bank.
    if (status == kStatusShortBlock) {
      if (readOnly)
        status = kStatusNotABank;
      else
        fresh = true;
    }
    if (!fresh && status != kStatusOk) {
      storage.files.release(slot);
      return status;
    }
  }
  if (fresh) {
    status = initialiseBank(storage, slot);
    if (status != kStatusOk) {
      storage.files.release(slot);
      return status;
    }
  }
  StorageSlot& s = *storage.files.slot(slot);
  s.sharedWrite = shared && !readOnly;
  // Taken once the header is loaded or written, so this is the block count at opening, 1 for a new
  // bank.
  s.protectedLimit = s.blockCount;
  existed = !fresh;
  return kStatusOk;
}

int32_t openStorageInFreeSlot(BankStorage& storage, std::string_view path, StorageMode mode, bool shared,
                              int32_t& slot, bool& existed) {
  existed = false;
  slot = storage.files.firstFreeSlot();
  if (slot < 0) return kStatusNoFreeSlot;
  return openStorage(storage, slot, path, mode, shared, existed);
}

int32_t closeStorage(BankStorage& storage, int32_t slot) {
  StorageSlot* s = storage.files.slot(slot);
  if (s == nullptr) return kStatusOk;
  int32_t status = kStatusOk;
  // An unchanged bank skips the rewrite, so its modification stamp and chain counter stay as they
  // were.
  if (s->dirty && !s->readOnly) {
    ChainReader& reader = storage.reader;
    // The slot does not hold the creation stamp, label, description link or last four bytes, so
    // they are read back before block 1 is overwritten.
    reader.start(slot, 1, false);
    const int32_t created = reader.readInt32();
    std::array<uint8_t, 16> label{};
    reader.readBytes(label.data(), 16);
    const int32_t description = reader.readInt32();
    // Passes the five words at offsets 24 to 40, which are written anew below, and lands on offset
    // 44.
    reader.skipItems(5, 4);
    std::array<uint8_t, 4> tail{};
    reader.readBytes(tail.data(), 4);
    status = reader.takeError();
    // If the old header cannot be read in full it is left alone, and the read error becomes the
    // result.
    if (status == kStatusOk) {
      ChainWriter& writer = storage.writer;
      // Raises s->chainCounter before it is written below, so the stored counter includes the
      // header's own new id: 7 becomes 8, and 8 is written.
      writer.start(slot, 1);
      writer.writeInt32(created);
      writer.writeBytes(label.data(), 16);
      writer.writeInt32(description);
      writer.writeInt32(storage.today());
      writer.writeInt32(s->chainCounter);
      writer.writeInt32(s->blockCount);
      writer.writeInt32(s->reserved);
      writer.writeInt32(s->root);
      writer.writeBytes(tail.data(), 4);
      writer.flush(false);
      status = writer.takeError();
    }
  }
  storage.nodes.dropSlot(slot);
  storage.files.release(slot);
  return status;
}

int32_t readDescription(BankStorage& storage, int32_t slot, std::string& text) {
  text.clear();
  ChainReader& reader = storage.reader;
  reader.start(slot, 1, false);
  // Five 4-byte items are 20 bytes, the stamp and the label, which leaves the reader at the
  // description link.
  reader.skipItems(5, 4);
  const int32_t first = reader.readInt32();
  int32_t status = reader.takeError();
  // A link of 0 is success with an empty text.
  if (status != kStatusOk || first == 0) return status;
  reader.start(slot, first, false);
  text = reader.readStringValue();
  status = reader.takeError();
  if (status != kStatusOk) text.clear();
  return status;
}

}  // namespace tamrix::bank
