#pragma once
// The two-level directory of a bank as the search, read and write layers
// use it: an object is found by (version name, object name, kind) through
// a cursor that keeps both paths. Names are 15 bytes, blank-padded as the
// caller gives them, and compared bytewise: never upper-cased or trimmed.

#include <cstdint>

#include "readers/dbvault32/directory_tree.h"

namespace tamrix::bank {

struct BankStorage;

// A walk through one bank's directories. The library keeps two: the search
// cursor and the lookup cursor.
struct DirectoryCursor {
  DirectoryPath versionPath;
  DirectoryPath objectPath;
  int32_t slot = -1;
  int32_t wantedKind = kAnyKind;
  // The last object found: its name with a blank 16th byte, and its kind.
  DirectoryKey lastKey{};
  int32_t lastKind = 0;
  // Whether the version of the last lookup has a live entry.
  bool versionExists = false;
  // Whether the current object entry was made by createEntry.
  bool entryIsNew = false;
};

// Finds the object in the slot's bank: 0 with its kind, or 1300 when the
// version or the object is not there (the cursor then stands where
// createEntry adds them). Other statuses are node read failures.
[[nodiscard]] int32_t lookupObject(BankStorage& storage, DirectoryCursor& cursor, int32_t slot,
                                   const uint8_t* versionName, const uint8_t* objectName, int32_t kind,
                                   int32_t& foundKind);
// After a failed lookup: adds the version when it has none, and the object
// entry (dead until linkRecord), storing new roots up to the header word.
[[nodiscard]] int32_t createEntry(BankStorage& storage, DirectoryCursor& cursor, const uint8_t* versionName,
                                  const uint8_t* objectName, int32_t kind);
// The first block of the current object's record chain (0 for a new entry).
[[nodiscard]] int32_t recordBlock(BankStorage& storage, DirectoryCursor& cursor, int32_t& firstBlock);
// Points the current object entry at a record chain (0 makes it dead).
[[nodiscard]] int32_t linkRecord(BankStorage& storage, DirectoryCursor& cursor, int32_t firstBlock);
// Frees the current object's chain (unless other processes' readers hold
// it) and deletes its entry; the version goes too when it holds nothing
// else. A chain that breaks off is freed as far as it holds together.
[[nodiscard]] int32_t eraseObject(BankStorage& storage, DirectoryCursor& cursor);

}  // namespace tamrix::bank
