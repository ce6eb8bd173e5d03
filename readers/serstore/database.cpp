// The object operations of the series-store database: records stored under
// upper-case names in the data area, found through the name index, and the
// name searches with their wildcard patterns.

#include <cstring>
#include <memory>
#include <new>

#include "readers/serstore/block_file.h"
#include "readers/serstore/io_cache.h"

namespace tamrix::serstore {
namespace {

uint64_t roundUp16(uint64_t n) { return (n + 15) / 16 * 16; }

// The key of a caller's name, or empty when the name cannot be one: null,
// empty, or 128 bytes and longer (refused before it is copied anywhere).
std::string keyOf(const char* name) {
  if (name == nullptr) return {};
  const size_t length = strnlen(name, kMaxKeyLength + 1);
  if (!isKeyLength(length)) return {};
  return upperKey(std::string_view(name, length));
}

// Longest pattern a search takes.
constexpr size_t kMaxPattern = 255;

// Matches one pattern element other than '*' against the character c; `next`
// receives the position after the element. A set without its closing ']'
// and a trailing '^' match nothing.
bool matchOne(std::string_view pattern, size_t p, char c, size_t& next) {
  switch (pattern[p]) {
    case '?': next = p + 1; return true;
    case '^':
      if (p + 1 >= pattern.size()) return false;
      next = p + 2;
      return c != pattern[p + 1];
    case '[': {
      size_t j = p + 1;
      bool member = false;
      const auto sc = static_cast<signed char>(c);
      // The first member may be ']' itself; the set ends at the next ']'.
      for (bool first = true; j < pattern.size() && (first || pattern[j] != ']'); first = false) {
        const auto low = static_cast<signed char>(pattern[j]);
        if (j + 2 < pattern.size() && pattern[j + 1] == '-' && pattern[j + 2] != ']') {
          const auto high = static_cast<signed char>(pattern[j + 2]);
          member = member || (low <= sc && sc <= high);
          j += 3;
        } else {
          member = member || low == sc;
          j += 1;
        }
      }
      if (j >= pattern.size()) return false;
      next = j + 1;
      return member;
    }
    default: next = p + 1; return pattern[p] == c;
  }
}

}  // namespace

bool wildcmp(std::string_view text, std::string_view pattern) {
  // Every element but '*' takes exactly one character, so trying the last
  // star with one more character at a time finds every match.
  size_t t = 0;
  size_t p = 0;
  size_t starP = std::string_view::npos;
  size_t starT = 0;
  for (;;) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    size_t next = 0;
    if (t == text.size() && p == pattern.size()) return true;
    if (t < text.size() && p < pattern.size() && matchOne(pattern, p, text[t], next)) {
      p = next;
      ++t;
      continue;
    }
    if (starP == std::string_view::npos || starT >= text.size()) return false;
    t = ++starT;
    p = starP;
  }
}

// ---------------------------------------------------------------------------
// Reading records

CFdbObject* CFdbDb::readRecord(const std::string& key, const NodeHeader& place, Read what) {
  uint8_t bytes[kRecordHeaderSize];
  if (!dataRead(place.dataAddress, bytes, kRecordHeaderSize)) return nullptr;
  const RecordHeader header = decodeRecordHeader(bytes);
  // A sound record lies within its allocation: its metadata before the
  // values, the values within the bytes allocated. No record is larger
  // than the file.
  const uint64_t valuesAt = roundUp16(header.dataOffset);
  const uint64_t fileBytes = (fileBlocks() + uint64_t{CFdbIOCache::kSlots} * kPageBlocks) * kBlockSize;
  if (uint64_t{kRecordHeaderSize} + header.metaSize > header.dataOffset ||
      valuesAt + header.dataSize > place.allocated || place.allocated > fileBytes) {
    return nullptr;
  }
  std::unique_ptr<CFdbObject> object(new (std::nothrow) CFdbObject());
  if (object == nullptr) return nullptr;
  try {
    object->header = header;
    object->setMnem(key.c_str());
    object->meta.resize(header.metaSize);
    if (!dataRead(place.dataAddress + kRecordHeaderSize / kDataUnit, object->meta.data(), header.metaSize)) {
      return nullptr;
    }
    if (what == Read::Whole && header.dataSize > 0) {
      object->values.resize(header.dataSize);
      if (!dataRead(place.dataAddress + static_cast<uint32_t>(valuesAt / kDataUnit), object->values.data(),
                    header.dataSize)) {
        return nullptr;
      }
    }
  } catch (...) {
    return nullptr;
  }
  return object.release();
}

CFdbObject* CFdbDb::getObject(const char* name, Read what) {
  if (!isOpen()) return nullptr;
  const std::string key = keyOf(name);
  if (key.empty() || objFind(key) != Lookup::Found) return nullptr;
  NodeHeader place;
  if (!currentLeafValue(place)) return nullptr;
  return readRecord(key, place, what);
}

CFdbObject* CFdbDb::objGet(const char* name) { return getObject(name, Read::Whole); }

CFdbObject* CFdbDb::objGetMeta(const char* name) { return getObject(name, Read::HeaderAndMeta); }

bool CFdbDb::objExists(const char* name) {
  if (!isOpen()) return false;
  const std::string key = keyOf(name);
  return !key.empty() && objFind(key) == Lookup::Found;
}

long CFdbDb::getCreateDate() {
  return isOpen() ? static_cast<long>(static_cast<int32_t>(headerWord(header::kCreateDate))) : -1;
}

long CFdbDb::getUpdateDate() {
  return isOpen() ? static_cast<long>(static_cast<int32_t>(headerWord(header::kUpdateDate))) : -1;
}

// ---------------------------------------------------------------------------
// Changing records

int CFdbDb::objSet(CFdbObject* obj) {
  if (obj == nullptr || !isWritable()) return kResultNotOpen;
  const std::string key = keyOf(obj->name().c_str());
  // The record must carry what its header announces: all its metadata, and
  // all its values (an object read without them would lose them).
  if (key.empty() || obj->meta.size() != obj->header.metaSize || obj->values.size() != obj->header.dataSize) {
    return kResultNotOpen;
  }
  const auto metaSize = static_cast<uint32_t>(obj->meta.size());
  const auto dataSize = static_cast<uint32_t>(obj->values.size());

  const Lookup found = objFind(key);
  if (found == Lookup::Failed) return kResultNotOpen;
  NodeHeader place;
  uint64_t offset = 0;
  if (found == Lookup::Found) {
    uint8_t bytes[kRecordHeaderSize];
    if (!currentLeafValue(place) || !dataRead(place.dataAddress, bytes, kRecordHeaderSize))
      return kResultNotOpen;
    const uint32_t oldOffset = decodeRecordHeader(bytes).dataOffset;
    // In its old place when the metadata still fits before the old values
    // and the values within the old allocation.
    if (uint64_t{metaSize} + kRecordHeaderSize <= oldOffset &&
        roundUp16(oldOffset) + roundUp16(dataSize) <= place.allocated) {
      offset = oldOffset;
    }
  }
  if (offset == 0) {
    if (!allocateData(metaSize, dataSize, place)) return kResultNotOpen;
    offset = roundUp16(uint64_t{kRecordHeaderSize} + metaSize);
  }

  obj->header.dataOffset = static_cast<uint32_t>(offset);
  uint8_t bytes[kRecordHeaderSize];
  encodeRecordHeader(obj->header, bytes);
  if (!dataWrite(place.dataAddress, bytes, kRecordHeaderSize) ||
      !dataWrite(place.dataAddress + kRecordHeaderSize / kDataUnit, obj->meta.data(), metaSize) ||
      (dataSize > 0 && !dataWrite(place.dataAddress + static_cast<uint32_t>(roundUp16(offset) / kDataUnit),
                                  obj->values.data(), dataSize))) {
    return kResultNotOpen;
  }

  // The name again: the path is where the index changes.
  const Lookup again = objFind(key);
  if (found == Lookup::Found) {
    return again == Lookup::Found && setCurrentLeafValue(place) ? kResultOk : kResultNotOpen;
  }
  return again == Lookup::Missing && AddKey(key, depth(), place) && raiseObjectCount() ? kResultOk
                                                                                       : kResultNotOpen;
}

bool CFdbDb::objRemove(const char* name) {
  if (!isWritable()) return false;
  const std::string key = keyOf(name);
  if (key.empty() || objFind(key) != Lookup::Found) return false;
  // The record's space stays allocated: the format keeps no free list.
  return RemKey(key) && lowerObjectCount();
}

bool CFdbDb::objRename(const char* from, const char* to) {
  if (!isWritable()) return false;
  const std::string oldKey = keyOf(from);
  const std::string newKey = keyOf(to);
  if (oldKey.empty() || newKey.empty()) return false;
  if (objFind(newKey) != Lookup::Missing || objFind(oldKey) != Lookup::Found) return false;
  NodeHeader place;
  if (!currentLeafValue(place) || !RemKey(oldKey)) return false;
  return objFind(newKey) == Lookup::Missing && AddKey(newKey, depth(), place);
}

bool CFdbDb::objCopy(const char* from, const char* to) {
  if (!isWritable()) return false;
  const std::string newKey = keyOf(to);
  if (newKey.empty()) return false;
  CFdbObject* copy = objGet(from);
  if (copy == nullptr) return false;
  copy->setMnem(newKey.c_str());
  const bool stored = objSet(copy) == kResultOk;
  CFdbObject::delFdbObject(copy);
  return stored;
}

// ---------------------------------------------------------------------------
// Searching names

void* CFdbDb::objSearchInit(const char* pattern) {
  if (!isOpen() || pattern == nullptr) return nullptr;
  const size_t length = strnlen(pattern, kMaxPattern + 1);
  if (length > kMaxPattern) return nullptr;
  try {
    auto state = std::make_unique<CLoopState>();
    state->pattern = upperKey(std::string_view(pattern, length));
    state->prefix = state->pattern.substr(0, state->pattern.find_first_of("*?[^"));
    if (!state->scan.start(*this, state->prefix)) return nullptr;
    searches_.insert(state.get());
    return state.release();
  } catch (...) {
    return nullptr;
  }
}

CLoopState* CFdbDb::searchOf(void* handle) const {
  auto* state = static_cast<CLoopState*>(handle);
  return searches_.count(state) != 0 ? state : nullptr;
}

bool CFdbDb::nextMatch(CLoopState& state) {
  while (!state.ended && isOpen()) {
    if (state.scan.next(*this) != NameScan::Step::Key) break;
    state.current.assign(state.scan.key());
    if (wildcmp(state.current, state.pattern)) return true;
    // Names that begin with the prefix follow one another; once past them
    // nothing further matches.
    if (state.current.compare(0, state.prefix.size(), state.prefix) != 0 &&
        compareKeys(state.current, state.prefix) > 0) {
      break;
    }
  }
  state.ended = true;
  return false;
}

const char* CFdbDb::objGetNextName(void* search) {
  CLoopState* state = searchOf(search);
  if (state == nullptr || !nextMatch(*state)) return nullptr;
  return state->current.c_str();
}

CFdbObject* CFdbDb::objGetNextMeta(void* search) {
  CLoopState* state = searchOf(search);
  if (state == nullptr) return nullptr;
  // A record that does not read is passed over; the names go on.
  while (nextMatch(*state)) {
    if (CFdbObject* object = readRecord(state->current, state->scan.value(), Read::HeaderAndMeta))
      return object;
  }
  return nullptr;
}

void CFdbDb::objSearchTerminate(void*& search) {
  if (CLoopState* state = searchOf(search)) {
    searches_.erase(state);
    delete state;
  }
  search = nullptr;
}

void CFdbDb::endSearches() {
  for (CLoopState* state : searches_) delete state;
  searches_.clear();
}

}  // namespace tamrix::serstore
