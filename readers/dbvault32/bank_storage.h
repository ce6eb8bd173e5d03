#pragma once
// The storage of one library context: the slot table with its file access,
// the one chain reader and chain writer, and the node cache; and the
// opening and closing of bank files in slots.
//
// The header block (block 1, a chain of one block) holds at data offsets:
// 0 the creation stamp, 4 a 16-byte label, 20 the first block of the bank's
// description chain (0: none), 24 the modification stamp, 28 the chain
// counter (the last chain id used), 32 the block count (the highest block in
// use), 36 a reserved word, 40 the root of the version directory (0: no
// versions), 44 four reserved bytes. The four words at 28 to 40 live in the
// slot while the bank is open and are written back when it closes.

#include <cstdint>
#include <string>
#include <string_view>

#include "readers/dbvault32/bank_files.h"
#include "readers/dbvault32/chain_reader.h"
#include "readers/dbvault32/chain_writer.h"
#include "readers/dbvault32/frequency.h"
#include "readers/dbvault32/node_cache.h"

namespace tamrix::bank {

// The library's missing value; no other stored value is special.
inline constexpr double kMissingValue = 1e15;

enum class StorageMode {
  readOnly,          // an existing file, read only
  createNew,         // a new file, read/write; status 6 when it exists
  createOrTruncate,  // a new or emptied file, read/write
  readWrite,         // read/write; a missing or empty file becomes a new bank
};

struct BankStorage {
  BankStorage() { files.watch(&reader); }
  BankStorage(const BankStorage&) = delete;
  BankStorage& operator=(const BankStorage&) = delete;
  // Banks still open are closed as closeStorage closes them, so that their
  // header words reach the file.
  ~BankStorage();

  BankFiles files;
  ChainReader reader{files};
  ChainWriter writer{files};
  NodeCache nodes{files};
  // Today's stamp for new and modified banks: the local clock.
  int32_t (*today)() = todayStamp;
};

// Opens a bank file in slot `slot`. Not shared, the file is held
// exclusively; shared, a read/write open lets others read it and a read-only
// open lets others read and write. `existed` tells whether an existing bank
// was opened (else a new one was made). Statuses: 1281 slot in use, 257
// sharing with a create mode, 5, 6, 7, 8, 24 open failures, 13 not a bank,
// and the read and write statuses of the header.
[[nodiscard]] int32_t openStorage(BankStorage& storage, int32_t slot, std::string_view path, StorageMode mode,
                                  bool shared, bool& existed);
// As openStorage in the first free slot (1282 when there is none).
[[nodiscard]] int32_t openStorageInFreeSlot(BankStorage& storage, std::string_view path, StorageMode mode,
                                            bool shared, int32_t& slot, bool& existed);
// Closes the slot's file, first rewriting the header as a new chain when
// anything was written; returns the rewrite's status. The slot is released
// in any case.
[[nodiscard]] int32_t closeStorage(BankStorage& storage, int32_t slot);
// The bank's description text (the string of the chain named at header
// offset 20), empty when it has none.
[[nodiscard]] int32_t readDescription(BankStorage& storage, int32_t slot, std::string& text);

}  // namespace tamrix::bank
