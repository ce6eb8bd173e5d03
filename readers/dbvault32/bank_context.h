#pragma once
// The library context behind the exports: the open banks with their order
// and search list, and the library state (storage, directory cursors, the
// search, the selected object and a document or structure write waiting
// for its fields). The exports translate their pointer arguments and call
// the functions here and in bank_search.h, object_reading.h and
// object_writing.h.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "readers/dbvault32/bank_directory.h"
#include "readers/dbvault32/bank_storage.h"

namespace tamrix::bank {

inline constexpr int32_t kBankNameSize = 8;
inline constexpr int32_t kFileNameKept = 64;

using BankName = std::array<uint8_t, kBankNameSize>;

// An object's identity: its bank (storage slot), version, name and kind
// (kAnyKind when any was asked for).
struct ObjectIdentity {
  int32_t slot = -1;
  DirectoryKey version{};
  DirectoryKey name{};
  int32_t kind = kAnyKind;
};

enum class CursorChoice { lookup, search };

// The object the read and write calls go on with when their lookup value
// keeps the previous one.
struct Selection {
  bool valid = false;
  CursorChoice cursor = CursorChoice::lookup;
  ObjectIdentity identity;
  bool found = false;
};

// A name pattern of a search: the type (0 everything, 1 exact, 2 wildcard,
// 3 range), the pattern or lower bound, the upper bound, and the bound a
// wildcard scan stops after.
struct SearchPattern {
  int32_t type = 0;
  DirectoryKey pattern{};
  DirectoryKey upper{};
  DirectoryKey workUpper{};
};

struct SearchState {
  int32_t wantedKind = kAnyKind;
  bool hasMask = false;
  int32_t mask = 0;
  int32_t maskValue = 0;
  int32_t scopeSlot = -1;  // -1: the search list
  SearchPattern names;
  SearchPattern versions;
  bool prepared = false;
  bool running = false;
  bool ended = false;
  bool versionsMode = false;
  // The banks of this run, as slots, and the next to take.
  std::vector<int32_t> banks;
  size_t nextBank = 0;
  int32_t currentSlot = -1;
  bool bankSelected = false;
  bool versionSelected = false;
  bool versionFirst = true;
  bool objectFirst = true;
  DirectoryKey currentVersion{};
  // The object foundObject returned last.
  bool hasFound = false;
  ObjectIdentity found;
};

// A document or structure whose new record waits for its field calls. The
// new chain is not linked until the last field is written.
struct PendingFields {
  bool open = false;
  bool structure = false;
  DirectoryCursor cursor;
  int32_t slot = -1;
  int32_t firstBlock = 0;     // of the new chain
  int32_t oldFirstBlock = 0;  // 0 for a new object
  bool isNew = false;
  // The old record's field items as stored (four per structure field).
  std::vector<std::string> oldItems;
  int32_t declared = 0;
  int32_t written = 0;
};

struct BankState {
  BankStorage storage;
  DirectoryCursor searchCursor;
  DirectoryCursor lookupCursor;
  SearchState search;
  Selection selection;
  PendingFields pending;
  // The format of the record the chain reader stands in.
  int32_t recordFormat = 0;
};

struct BankRecord {
  bool open = false;
  BankName name{};
  char fileName[kFileNameKept + 1] = {};
  int32_t mode = 0;
  int32_t shared = 0;
};

// The context: its first word is the state, as getSeriesInfo's callers
// read it.
struct BankContext {
  BankState* state = nullptr;
  int32_t openCount = 0;
  int32_t searchLength = 0;
  // By storage slot.
  BankRecord banks[kSlotCount];
  // The open banks as slots: the search list first, then the banks opened
  // outside it.
  int32_t order[kSlotCount] = {};
};

// Creates a context (2049) with its state (1025); null on failure.
[[nodiscard]] int32_t createContext(BankContext*& context);
// Closes every bank and frees the context; returns the first close status.
int32_t destroyContext(BankContext* context);

[[nodiscard]] int32_t openBank(BankContext& context, const char* fileName, const BankName& name, int32_t mode,
                               int32_t shared, int32_t position, int32_t& existed);
[[nodiscard]] int32_t closeBank(BankContext& context, const BankName& name);

struct BankQuery {
  int32_t position = 0;
  BankName name{};
  std::string fileName;
  int32_t created = 0;
  int32_t modified = 0;
  std::array<uint8_t, 16> label{};
  bool wantDescription = false;
  std::string description;
  int32_t mode = 0;
  int32_t shared = 0;
  int32_t inSearch = 0;
};
// Position 0 finds the bank by name and sets the position; positions 1 to
// the open count set the name.
[[nodiscard]] int32_t queryBank(BankContext& context, BankQuery& query);

// The slot of the open bank of that name, or -1.
int32_t findBank(const BankContext& context, const BankName& name);
bool isInSearchList(const BankContext& context, int32_t slot);

// Looks the object up in every bank of the search list (or in the named
// bank when `where` is 1) with the lookup cursor and selects it. 2313 when
// no bank holds it (the selection then names the first bank tried).
[[nodiscard]] int32_t checkObject(BankContext& context, int32_t where, const BankName& bank,
                                  const DirectoryKey& name, const DirectoryKey& version, int32_t& kind);

// Selects the object a read or write call names by its lookup value (0 now
// in the named bank under `kind`, 1 the search's last object, else the
// previous selection) and positions its cursor on it. `fixedKind` is the
// call's own kind (kAnyKind for the calls that take the caller's). found
// tells whether the object exists; a missing object is status 0 with
// found false. Other statuses are lookup failures.
[[nodiscard]] int32_t selectObject(BankContext& context, int32_t lookup, const BankName& bank,
                                   const DirectoryKey& name, const DirectoryKey& version, int32_t kind,
                                   DirectoryCursor*& cursor, bool& found, int32_t& foundKind);

// Gives up a document or structure write that waits for its fields: its
// new blocks are freed and the stored object stays as it was.
void abandonPending(BankState& state);

// A 16-byte name buffer from the caller (blanks when none is given).
DirectoryKey nameKey(const char* name);
BankName bankName(const char* name);

}  // namespace tamrix::bank
