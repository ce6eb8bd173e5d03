#include "readers/dbvault32/bank_directory.h"

#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/bank_storage.h"

namespace tamrix::bank {
namespace {

DirectoryTree treeOf(BankStorage& storage, const DirectoryCursor& cursor) {
  return DirectoryTree(storage.files, storage.nodes, cursor.slot);
}

// Stores an object directory's root as its version's value, and a changed
// version root in the header word.
int32_t storeObjectRoot(BankStorage& storage, DirectoryCursor& cursor, int32_t objectRoot) {
  StorageSlot* s = storage.files.slot(cursor.slot);
  DirectoryTree tree = treeOf(storage, cursor);
  int32_t versionRoot = s->root;
  const int32_t status = tree.setValue(versionRoot, cursor.versionPath, objectRoot);
  s->root = versionRoot;
  return status;
}

}  // namespace

int32_t lookupObject(BankStorage& storage, DirectoryCursor& cursor, int32_t slot, const uint8_t* versionName,
                     const uint8_t* objectName, int32_t kind, int32_t& foundKind) {
  foundKind = 0;
  cursor.slot = slot;
  cursor.wantedKind = kind;
  cursor.versionExists = false;
  cursor.entryIsNew = false;
  cursor.objectPath = DirectoryPath();
  const StorageSlot* s = storage.files.slot(slot);
  if (s == nullptr) return kStatusKeyNotFound;
  DirectoryTree tree = treeOf(storage, cursor);
  DirectoryKey found{};
  int32_t versionKind = 0;
  int32_t status =
      tree.seek(s->root, versionName, 0, SeekMode::exact, cursor.versionPath, found, versionKind);
  if (status == kStatusEmptyDirectory) status = kStatusKeyNotFound;
  if (status != kStatusOk) return status;
  cursor.versionExists = true;
  int32_t objectRoot = 0;
  status = tree.currentValue(cursor.versionPath, objectRoot);
  if (status != kStatusOk) return status;
  status = tree.seek(objectRoot, objectName, kind, SeekMode::exact, cursor.objectPath, found, foundKind);
  if (status == kStatusEmptyDirectory) status = kStatusKeyNotFound;
  if (status == kStatusOk) {
    cursor.lastKey = found;
    cursor.lastKind = foundKind;
  }
  return status;
}

int32_t createEntry(BankStorage& storage, DirectoryCursor& cursor, const uint8_t* versionName,
                    const uint8_t* objectName, int32_t kind) {
  StorageSlot* s = storage.files.slot(cursor.slot);
  if (s == nullptr) return kStatusKeyNotFound;
  DirectoryTree tree = treeOf(storage, cursor);
  int32_t objectRoot = 0;
  int32_t status = kStatusOk;
  if (cursor.versionExists) {
    status = tree.currentValue(cursor.versionPath, objectRoot);
  } else {
    int32_t versionRoot = s->root;
    status = tree.insert(versionRoot, cursor.versionPath, versionName, 0);
    s->root = versionRoot;
  }
  if (status != kStatusOk) return status;
  const int32_t oldObjectRoot = objectRoot;
  status = tree.insert(objectRoot, cursor.objectPath, objectName, kind);
  if (status != kStatusOk) return status;
  if (objectRoot != oldObjectRoot || !cursor.versionExists) {
    status = storeObjectRoot(storage, cursor, objectRoot);
    if (status != kStatusOk) return status;
  }
  cursor.versionExists = true;
  cursor.entryIsNew = true;
  return kStatusOk;
}

int32_t recordBlock(BankStorage& storage, DirectoryCursor& cursor, int32_t& firstBlock) {
  return treeOf(storage, cursor).currentValue(cursor.objectPath, firstBlock);
}

int32_t linkRecord(BankStorage& storage, DirectoryCursor& cursor, int32_t firstBlock) {
  DirectoryTree tree = treeOf(storage, cursor);
  int32_t objectRoot = 0;
  int32_t status = tree.currentValue(cursor.versionPath, objectRoot);
  if (status != kStatusOk) return status;
  const int32_t oldObjectRoot = objectRoot;
  status = tree.setValue(objectRoot, cursor.objectPath, firstBlock);
  if (status != kStatusOk || objectRoot == oldObjectRoot) return status;
  return storeObjectRoot(storage, cursor, objectRoot);
}

int32_t eraseObject(BankStorage& storage, DirectoryCursor& cursor) {
  StorageSlot* s = storage.files.slot(cursor.slot);
  if (s == nullptr) return kStatusKeyNotFound;
  DirectoryTree tree = treeOf(storage, cursor);
  int32_t first = 0;
  int32_t status = tree.currentValue(cursor.objectPath, first);
  if (status != kStatusOk) return status;
  // The entry goes first: a failure on the way leaves either the object as
  // it was or no entry naming freed blocks.
  int32_t objectRoot = 0;
  status = tree.currentValue(cursor.versionPath, objectRoot);
  if (status != kStatusOk) return status;
  const int32_t oldObjectRoot = objectRoot;
  status = tree.remove(objectRoot, cursor.objectPath);
  if (status != kStatusOk) return status;
  cursor.entryIsNew = false;
  if (objectRoot != 0) {
    if (objectRoot != oldObjectRoot) status = storeObjectRoot(storage, cursor, objectRoot);
  } else {
    int32_t versionRoot = s->root;
    status = tree.remove(versionRoot, cursor.versionPath);
    s->root = versionRoot;
    cursor.versionExists = false;
  }
  if (status != kStatusOk) return status;
  if (first != 0 && !storage.files.isProtected(cursor.slot, first)) {
    // A damaged chain is freed only as far as it is sound.
    storage.reader.start(cursor.slot, first, true);
    (void)storage.reader.readToEnd();
  }
  return kStatusOk;
}

}  // namespace tamrix::bank
