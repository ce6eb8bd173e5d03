#include "readers/dbvault32/bank_search.h"

#include <cstring>

#include "readers/dbvault32/bank_status.h"

namespace tamrix::bank {
namespace {

// Stepping a directory level found nothing more (not an error).
constexpr int32_t kNoMore = -1;

uint8_t charAt(const uint8_t* text, int32_t i) { return i < kNameSize ? text[i] : static_cast<uint8_t>(' '); }

bool matchFrom(const uint8_t* pattern, int32_t pi, const uint8_t* name, int32_t ni) {
  for (;;) {
    const uint8_t pc = charAt(pattern, pi);
    const uint8_t nc = charAt(name, ni);
    if (pc == nc) {
      if (pc == ' ') return true;
    } else if (pc == '?' && nc != ' ') {
    } else if (pc == '*') {
      if (charAt(pattern, pi + 1) == ' ') return true;
      for (int32_t k = ni;; ++k) {
        if (matchFrom(pattern, pi + 1, name, k)) return true;
        if (charAt(name, k) == ' ') return false;
      }
    } else {
      return false;
    }
    ++pi;
    ++ni;
  }
}

SearchPattern makePattern(int32_t type, const DirectoryKey& pattern, const DirectoryKey& upper) {
  SearchPattern p;
  p.type = type >= kPatternExact && type <= kPatternRange ? type : kPatternAll;
  if (p.type >= kPatternExact) p.pattern = pattern;
  if (p.type == kPatternRange) p.upper = upper;
  return p;
}

// Where a level's scan starts: nothing (the first key) for everything, the
// literal prefix of a wildcard pattern with the rest 0, else the pattern.
// A wildcard scan also gets its bound: the prefix followed by 0xFF bytes.
const uint8_t* startKey(SearchPattern& p, DirectoryKey& key) {
  if (p.type == kPatternAll) return nullptr;
  key = p.pattern;
  if (p.type == kPatternWildcard) {
    int32_t i = 0;
    while (i < kNameSize && key[i] != '*' && key[i] != '?') ++i;
    for (int32_t j = i; j < kKeySize; ++j) key[j] = 0;
    p.workUpper = key;
    for (int32_t j = i; j < kKeySize; ++j) p.workUpper[j] = 0xFF;
  }
  return key.data();
}

bool isBeyond(const DirectoryKey& found, const DirectoryKey& bound) {
  return std::memcmp(found.data(), bound.data(), kNameSize) > 0;
}

bool isMissing(int32_t status) {
  return status == kStatusKeyNotFound || status == kStatusDirectoryEnd || status == kStatusEmptyDirectory;
}

enum class Verdict { accept, skip, stop };

// Whether a key found while stepping is one the pattern wants, one to step
// over, or past everything the pattern can want.
Verdict judge(const SearchPattern& p, const DirectoryKey& found) {
  switch (p.type) {
    case kPatternAll: return Verdict::accept;
    case kPatternWildcard:
      if (matchesPattern(p.pattern.data(), found.data())) return Verdict::accept;
      return isBeyond(found, p.workUpper) ? Verdict::stop : Verdict::skip;
    case kPatternExact: return isBeyond(found, p.pattern) ? Verdict::stop : Verdict::accept;
    default: return isBeyond(found, p.upper) ? Verdict::stop : Verdict::accept;
  }
}

DirectoryTree treeOf(BankState& state, int32_t slot) {
  return DirectoryTree(state.storage.files, state.storage.nodes, slot);
}

int32_t stepVersion(BankState& state) {
  SearchState& s = state.search;
  DirectoryCursor& cursor = state.searchCursor;
  const StorageSlot* slot = state.storage.files.slot(s.currentSlot);
  if (slot == nullptr) return kNoMore;
  DirectoryTree tree = treeOf(state, s.currentSlot);
  cursor.slot = s.currentSlot;
  SearchPattern& p = s.versions;
  for (;;) {
    DirectoryKey found{};
    int32_t kind = 0;
    int32_t status = kStatusOk;
    if (s.versionFirst) {
      s.versionFirst = false;
      DirectoryKey key{};
      const uint8_t* start = startKey(p, key);
      const SeekMode mode = p.type == kPatternExact ? SeekMode::exact : SeekMode::scan;
      status = tree.seek(slot->root, start, 0, mode, cursor.versionPath, found, kind);
    } else {
      if (p.type == kPatternExact) return kNoMore;
      status = tree.next(slot->root, cursor.versionPath, 0, found, kind);
    }
    if (isMissing(status)) return kNoMore;
    if (status != kStatusOk) return status;
    const Verdict verdict = judge(p, found);
    if (verdict == Verdict::stop) return kNoMore;
    if (verdict == Verdict::accept) {
      s.currentVersion = found;
      return kStatusOk;
    }
  }
}

bool passesMask(const SearchState& s, int32_t kind) { return !s.hasMask || (kind & s.mask) == s.maskValue; }

int32_t stepObject(BankState& state, DirectoryKey& name, int32_t& kind) {
  SearchState& s = state.search;
  DirectoryCursor& cursor = state.searchCursor;
  DirectoryTree tree = treeOf(state, s.currentSlot);
  int32_t root = 0;
  int32_t status = tree.currentValue(cursor.versionPath, root);
  if (isMissing(status)) return kNoMore;
  if (status != kStatusOk) return status;
  SearchPattern& p = s.names;
  for (;;) {
    if (s.objectFirst) {
      s.objectFirst = false;
      DirectoryKey key{};
      const uint8_t* start = startKey(p, key);
      const SeekMode mode = p.type == kPatternExact ? SeekMode::exact : SeekMode::scan;
      status = tree.seek(root, start, s.wantedKind, mode, cursor.objectPath, name, kind);
    } else {
      if (p.type == kPatternExact && s.wantedKind != kAnyKind) return kNoMore;
      status = tree.next(root, cursor.objectPath, s.wantedKind, name, kind);
    }
    if (isMissing(status)) return kNoMore;
    if (status != kStatusOk) return status;
    if (!passesMask(s, kind)) continue;
    const Verdict verdict = judge(p, name);
    if (verdict == Verdict::stop) return kNoMore;
    if (verdict == Verdict::accept) {
      cursor.lastKey = name;
      cursor.lastKind = kind;
      return kStatusOk;
    }
  }
}

int32_t advanceSearch(BankContext& context, FoundObject& out, bool returnVersion) {
  BankState& state = *context.state;
  SearchState& s = state.search;
  if (!s.running) {
    if (!s.prepared) return kStatusFoundBeforeWant;
    s.running = true;
    s.ended = false;
    if (s.scopeSlot >= 0)
      s.banks.assign(1, s.scopeSlot);
    else
      s.banks.assign(context.order, context.order + context.searchLength);
    s.nextBank = 0;
    s.bankSelected = false;
    s.versionSelected = false;
  }
  if (s.ended) return kStatusNoMoreObjects;
  for (;;) {
    if (!s.bankSelected) {
      if (s.nextBank >= s.banks.size()) {
        s.ended = true;
        return kStatusNoMoreObjects;
      }
      const int32_t slot = s.banks[s.nextBank++];
      if (slot < 0 || slot >= kSlotCount || !context.banks[slot].open) continue;
      s.currentSlot = slot;
      s.bankSelected = true;
      s.versionSelected = false;
      s.versionFirst = true;
    }
    if (!s.versionSelected) {
      const int32_t status = stepVersion(state);
      if (status == kNoMore) {
        s.bankSelected = false;
        continue;
      }
      if (status != kStatusOk) {
        s.ended = true;
        return status;
      }
      s.versionSelected = true;
      s.objectFirst = true;
      if (returnVersion) {
        out.bank = context.banks[s.currentSlot].name;
        out.version = s.currentVersion;
        return kStatusOk;
      }
    }
    DirectoryKey name{};
    int32_t kind = 0;
    const int32_t status = stepObject(state, name, kind);
    if (status == kNoMore) {
      if (s.versionsMode) return kStatusNoMoreObjects;
      s.versionSelected = false;
      continue;
    }
    if (status != kStatusOk) {
      s.ended = true;
      return status;
    }
    out.bank = context.banks[s.currentSlot].name;
    out.name = name;
    out.version = s.currentVersion;
    out.kind = kind;
    s.hasFound = true;
    s.found = ObjectIdentity{s.currentSlot, s.currentVersion, name, kind};
    return kStatusOk;
  }
}

}  // namespace

bool matchesPattern(const uint8_t* pattern, const uint8_t* name) { return matchFrom(pattern, 0, name, 0); }

void startSearch(BankContext& context, int32_t kind, int32_t kindMode) {
  SearchState& s = context.state->search;
  s.prepared = false;
  s.running = false;
  s.ended = false;
  s.versionsMode = false;
  s.hasMask = false;
  s.mask = 0;
  s.maskValue = 0;
  if (kind == kAnyKind) {
    s.wantedKind = kAnyKind;
    if (kindMode == 1 || kindMode == 2) {
      s.hasMask = true;
      s.mask = 1;
      s.maskValue = kindMode == 1 ? 0 : 1;
    }
    return;
  }
  switch (kindMode) {
    case 1: s.wantedKind = kind & ~1; break;
    case 2: s.wantedKind = kind | 1; break;
    case 3:
      s.wantedKind = kAnyKind;
      s.hasMask = true;
      s.mask = 0xFFFE;
      s.maskValue = kind & ~1;
      break;
    default: s.wantedKind = kind; break;
  }
}

int32_t wantObjects(BankContext& context, int32_t scope, const BankName& bank, int32_t nameType,
                    const DirectoryKey& namePattern, const DirectoryKey& nameUpper, int32_t versionType,
                    const DirectoryKey& versionPattern, const DirectoryKey& versionUpper) {
  SearchState& s = context.state->search;
  if (s.prepared) return kStatusWantTwice;
  if (s.running) return kStatusWantWhileSearching;
  s.scopeSlot = -1;
  if (scope == 1) {
    s.scopeSlot = findBank(context, bank);
    if (s.scopeSlot < 0) return kStatusBankNotOpen;
  }
  s.names = makePattern(nameType, namePattern, nameUpper);
  s.versions = makePattern(versionType, versionPattern, versionUpper);
  s.prepared = true;
  return kStatusOk;
}

int32_t foundObject(BankContext& context, FoundObject& found) { return advanceSearch(context, found, false); }

int32_t foundVersion(BankContext& context, FoundObject& found) {
  SearchState& s = context.state->search;
  s.versionsMode = true;
  s.versionSelected = false;
  return advanceSearch(context, found, true);
}

void repeatSearch(BankContext& context) {
  SearchState& s = context.state->search;
  if (!s.running) return;
  s.running = false;
  s.ended = false;
}

int32_t countFound(BankContext& context, int32_t& count) {
  SearchState& s = context.state->search;
  count = 0;
  // Counting is no finding: the object the caller found last stays the one
  // that lookup value 1 names.
  const bool hadFound = s.hasFound;
  const ObjectIdentity lastFound = s.found;
  repeatSearch(context);
  FoundObject found;
  int32_t status = kStatusOk;
  while ((status = foundObject(context, found)) == kStatusOk) ++count;
  s.hasFound = hadFound;
  s.found = lastFound;
  if (status != kStatusNoMoreObjects) return status;
  repeatSearch(context);
  return kStatusOk;
}

void stopSearch(BankContext& context) { context.state->search.prepared = false; }

}  // namespace tamrix::bank
