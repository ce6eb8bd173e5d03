#include "readers/dbvault32/bank_context.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/chain_reader.h"

namespace tamrix::bank {

static_assert(std::is_standard_layout_v<BankContext>, "the state must stay the context's first word");

namespace {

bool sameName(const BankName& a, const BankName& b) {
  return std::memcmp(a.data(), b.data(), kBankNameSize) == 0;
}

int32_t orderIndex(const BankContext& context, int32_t slot) {
  for (int32_t i = 0; i < context.openCount; ++i) {
    if (context.order[i] == slot) return i;
  }
  return -1;
}

bool isMissing(int32_t status) { return status == kStatusKeyNotFound || status == kStatusEmptyDirectory; }

}  // namespace

DirectoryKey nameKey(const char* name) {
  DirectoryKey key;
  key.fill(' ');
  if (name != nullptr) std::memcpy(key.data(), name, kKeySize);
  return key;
}

BankName bankName(const char* name) {
  BankName key{};
  if (name != nullptr) std::memcpy(key.data(), name, kBankNameSize);
  return key;
}

int32_t createContext(BankContext*& context) {
  context = new (std::nothrow) BankContext();
  if (context == nullptr) return kStatusContextNoMemory;
  context->state = new (std::nothrow) BankState();
  if (context->state == nullptr) {
    delete context;
    context = nullptr;
    return kStatusStateNoMemory;
  }
  return kStatusOk;
}

int32_t destroyContext(BankContext* context) {
  if (context == nullptr) return kStatusOk;
  int32_t first = kStatusOk;
  if (context->state != nullptr) {
    abandonPending(*context->state);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
      if (!context->banks[slot].open) continue;
      const int32_t status = closeStorage(context->state->storage, slot);
      if (first == kStatusOk) first = status;
    }
    delete context->state;
  }
  delete context;
  return first;
}

int32_t findBank(const BankContext& context, const BankName& name) {
  for (int32_t i = 0; i < context.openCount; ++i) {
    const int32_t slot = context.order[i];
    if (context.banks[slot].open && sameName(context.banks[slot].name, name)) return slot;
  }
  return -1;
}

bool isInSearchList(const BankContext& context, int32_t slot) {
  const int32_t index = orderIndex(context, slot);
  return index >= 0 && index < context.searchLength;
}

int32_t openBank(BankContext& context, const char* fileName, const BankName& name, int32_t mode,
                 int32_t shared, int32_t position, int32_t& existed) {
  existed = 0;
  if (findBank(context, name) >= 0) return kStatusBankAlreadyOpen;
  if (position < 0 || position > context.searchLength + 1) return kStatusSearchPositionOutOfRange;
  if (fileName == nullptr) return kStatusFileNotFound;
  BankState& state = *context.state;
  int32_t slot = -1;
  bool opened = false;
  const StorageMode storageMode = mode == 0 ? StorageMode::readWrite : StorageMode::readOnly;
  const int32_t status =
      openStorageInFreeSlot(state.storage, fileName, storageMode, shared != 0, slot, opened);
  if (status != kStatusOk) return status;

  BankRecord& record = context.banks[slot];
  record = BankRecord();
  record.open = true;
  record.name = name;
  std::strncpy(record.fileName, fileName, kFileNameKept);
  record.fileName[kFileNameKept] = '\0';
  record.mode = mode;
  record.shared = shared;

  const int32_t at = position == 0 ? context.openCount : position - 1;
  for (int32_t i = context.openCount; i > at; --i) context.order[i] = context.order[i - 1];
  context.order[at] = slot;
  ++context.openCount;
  if (position != 0) ++context.searchLength;
  existed = opened ? 1 : 0;
  return kStatusOk;
}

int32_t closeBank(BankContext& context, const BankName& name) {
  const int32_t slot = findBank(context, name);
  if (slot < 0) return kStatusBankNotOpen;
  BankState& state = *context.state;
  if (state.pending.open && state.pending.slot == slot) abandonPending(state);

  const int32_t index = orderIndex(context, slot);
  for (int32_t i = index; i + 1 < context.openCount; ++i) context.order[i] = context.order[i + 1];
  --context.openCount;
  if (index < context.searchLength) --context.searchLength;
  context.banks[slot] = BankRecord();

  // Nothing may go on naming the closed bank: a later bank in this slot is
  // another bank.
  SearchState& search = state.search;
  std::erase(search.banks, slot);
  search.nextBank = std::min(search.nextBank, search.banks.size());
  if (search.currentSlot == slot) {
    search.currentSlot = -1;
    search.bankSelected = false;
    search.versionSelected = false;
  }
  if (search.hasFound && search.found.slot == slot) search.hasFound = false;
  if (search.scopeSlot == slot) search.ended = true;
  if (state.selection.valid && state.selection.identity.slot == slot) state.selection.valid = false;
  return closeStorage(state.storage, slot);
}

int32_t queryBank(BankContext& context, BankQuery& query) {
  int32_t slot = -1;
  if (query.position == 0) {
    slot = findBank(context, query.name);
    if (slot < 0) return kStatusBankNotOpen;
    query.position = orderIndex(context, slot) + 1;
  } else if (query.position >= 1 && query.position <= context.openCount) {
    slot = context.order[query.position - 1];
    query.name = context.banks[slot].name;
  } else {
    return kStatusBankPositionOutOfRange;
  }
  const BankRecord& record = context.banks[slot];
  query.fileName = record.fileName;
  query.mode = record.mode;
  query.shared = record.shared;
  query.inSearch = isInSearchList(context, slot) ? 1 : 0;

  ChainReader& reader = context.state->storage.reader;
  reader.start(slot, 1, false);
  query.created = reader.readInt32();
  reader.readBytes(query.label.data(), 16);
  (void)reader.readInt32();
  query.modified = reader.readInt32();
  int32_t status = reader.takeError();
  if (status != kStatusOk) return status;
  if (query.wantDescription) status = readDescription(context.state->storage, slot, query.description);
  return status;
}

int32_t checkObject(BankContext& context, int32_t where, const BankName& bank, const DirectoryKey& name,
                    const DirectoryKey& version, int32_t& kind) {
  BankState& state = *context.state;
  std::vector<int32_t> slots;
  if (where == 1) {
    const int32_t slot = findBank(context, bank);
    if (slot < 0) return kStatusBankNotOpen;
    slots.push_back(slot);
  } else {
    slots.assign(context.order, context.order + context.searchLength);
  }
  Selection& selection = state.selection;
  selection = Selection();
  selection.cursor = CursorChoice::lookup;
  selection.identity = ObjectIdentity{slots.empty() ? -1 : slots.front(), version, name, kind};
  selection.valid = !slots.empty();
  for (const int32_t slot : slots) {
    int32_t foundKind = 0;
    const int32_t status =
        lookupObject(state.storage, state.lookupCursor, slot, version.data(), name.data(), kind, foundKind);
    if (isMissing(status)) continue;
    if (status != kStatusOk) return status;
    kind = foundKind;
    selection.identity.slot = slot;
    selection.identity.kind = foundKind;
    selection.found = true;
    return kStatusOk;
  }
  // A write that follows creates the object in the first bank tried.
  if (selection.valid) {
    int32_t foundKind = 0;
    const int32_t status = lookupObject(state.storage, state.lookupCursor, selection.identity.slot,
                                        version.data(), name.data(), kind, foundKind);
    if (!isMissing(status) && status != kStatusOk) return status;
  }
  return kStatusObjectNotFound;
}

int32_t selectObject(BankContext& context, int32_t lookup, const BankName& bank, const DirectoryKey& name,
                     const DirectoryKey& version, int32_t kind, DirectoryCursor*& cursor, bool& found,
                     int32_t& foundKind) {
  BankState& state = *context.state;
  cursor = nullptr;
  found = false;
  foundKind = 0;
  ObjectIdentity identity;
  CursorChoice choice = CursorChoice::lookup;
  if (lookup == 0) {
    identity = ObjectIdentity{findBank(context, bank), version, name, kind};
    if (identity.slot < 0) return kStatusBankNotOpen;
  } else if (lookup == 1) {
    if (!state.search.hasFound) return kStatusObjectNotFound;
    identity = state.search.found;
    choice = CursorChoice::search;
    if (kind != kAnyKind) identity.kind = kind;
  } else {
    if (!state.selection.valid) return kStatusObjectNotFound;
    identity = state.selection.identity;
    choice = state.selection.cursor;
    if (kind != kAnyKind) identity.kind = kind;
  }
  if (identity.slot < 0 || !context.banks[identity.slot].open) return kStatusBankNotOpen;

  DirectoryCursor& chosen = choice == CursorChoice::search ? state.searchCursor : state.lookupCursor;
  const int32_t status = lookupObject(state.storage, chosen, identity.slot, identity.version.data(),
                                      identity.name.data(), identity.kind, foundKind);
  if (status != kStatusOk && !isMissing(status)) return status;
  found = status == kStatusOk;
  if (found) identity.kind = foundKind;
  state.selection = Selection{true, choice, identity, found};
  cursor = &chosen;
  return kStatusOk;
}

void abandonPending(BankState& state) {
  PendingFields& pending = state.pending;
  if (!pending.open) return;
  pending.open = false;
  (void)state.storage.writer.abandon();
  // A new object's entry was made for this write and is still dead.
  if (pending.isNew) (void)eraseObject(state.storage, pending.cursor);
  pending.oldItems.clear();
}

}  // namespace tamrix::bank
