/*
 * Stores and reads test records through CFdbDb's own index and data calls, and builds the inputs
 * the tests start from. A record is a length word and the payload; its place in the data area is
 * the value kept under the upper-cased name in the index. Lookups position the database on a leaf,
 * and the calls that read or change the current leaf value depend on that position, so a lookup
 * has to come directly before them. The rest loads fixtures, patches hand-made index nodes into a
 * fresh file and generates repeatable payloads.
 */
#include "serstore_test_support.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "readers/serstore/name_scan.h"

namespace tamrix::serstore::testing {
namespace {

int32_t fixedTime() { return kFixedTime; }

// The length goes in front as four little-endian bytes: "abc" becomes 03 00 00 00 61 62 63. It
// does not count itself.
std::string recordOf(const std::string& payload) {
  std::string record(4, '\0');
  storeLe32(reinterpret_cast<uint8_t*>(record.data()), static_cast<uint32_t>(payload.size()));
  return record + payload;
}

}  // namespace

std::unique_ptr<CFdbDb> openOn(const std::shared_ptr<MemoryDisk>& disk, int mode, bool create) {
  auto db = std::make_unique<CFdbDb>();
  db->setClock(fixedTime);
  if (db->openOn(pageFileOn(disk), mode, create) != kResultOk) return nullptr;
  return db;
}

bool put(CFdbDb& db, const std::string& name, const std::string& payload) {
  const std::string key = upperKey(name);
  const std::string record = recordOf(payload);
  const auto size = static_cast<uint32_t>(record.size());
  const CFdbDb::Lookup found = db.objFind(key);
  if (found == CFdbDb::Lookup::Failed) return false;
  NodeHeader place;
  if (found == CFdbDb::Lookup::Found) {
    if (!db.currentLeafValue(place)) return false;
    // The length word needs room too: a 13-byte payload makes a 17-byte record, which does not fit
    // a place of 16.
    if (size > place.allocated) {
      if (!db.allocateData(0, size, place)) return false;
    }
    return db.dataWrite(place.dataAddress, record.data(), size) && db.objFind(key) == CFdbDb::Lookup::Found &&
           db.setCurrentLeafValue(place);
  }
  // The data is written first, the key added next and the count raised last, so a failed data step
  // leaves the index without the name.
  if (!db.allocateData(0, size, place) || !db.dataWrite(place.dataAddress, record.data(), size)) return false;
  // Writing the record may have moved the path: look the name up again.
  if (db.objFind(key) != CFdbDb::Lookup::Missing) return false;
  return db.AddKey(key, db.depth(), place) && db.raiseObjectCount();
}

// False for a name that is not there as well as for a failed removal.
bool remove(CFdbDb& db, const std::string& name) {
  const std::string key = upperKey(name);
  return db.objFind(key) == CFdbDb::Lookup::Found && db.RemKey(key);
}

// The length word is read first because it sizes the second read. `payload` is changed only on
// success.
bool get(CFdbDb& db, const std::string& name, std::string& payload) {
  const std::string key = upperKey(name);
  if (db.objFind(key) != CFdbDb::Lookup::Found) return false;
  NodeHeader place;
  if (!db.currentLeafValue(place)) return false;
  uint8_t length[4];
  if (!db.dataRead(place.dataAddress, length, 4)) return false;
  const uint32_t n = loadLe32(length);
  if (n > place.allocated) return false;
  std::string record(4 + n, '\0');
  if (!db.dataRead(place.dataAddress, record.data(), 4 + n)) return false;
  payload = record.substr(4);
  return true;
}

// A failed step ends the list just as the end of the index does; use readState where the two must
// be told apart.
std::vector<std::string> scanNames(CFdbDb& db) {
  std::vector<std::string> names;
  NameScan scan;
  if (!scan.start(db, "")) return names;
  while (scan.next(db) == NameScan::Step::Key) names.emplace_back(scan.key());
  return names;
}

bool readState(CFdbDb& db, State& state) {
  state.clear();
  NameScan scan;
  if (!scan.start(db, "")) return false;
  std::vector<std::string> names;
  for (;;) {
    const NameScan::Step step = scan.next(db);
    if (step == NameScan::Step::Failed) return false;
    if (step == NameScan::Step::End) break;
    names.emplace_back(scan.key());
  }
  // Payloads are read only after the scan has ended, because get does lookups of its own. When one
  // fails, the state keeps what was read so far.
  for (const std::string& name : names) {
    if (!get(db, name, state[name])) return false;
  }
  return true;
}

std::string fixtureBytes(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/serstore/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What stands before the colon is skipped, not checked, so gaps between offsets are not filled.
// Digits pair up within a line whatever separates them: "0010: 4a 6F" gives the bytes 0x4A and
// 0x6F. An odd digit at the end of a line is dropped.
std::string hexFixtureBytes(const std::string& name) {
  std::string bytes;
  std::istringstream lines(fixtureBytes(name));
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(':');
    int high = -1;
    for (size_t i = colon == std::string::npos ? 0 : colon + 1; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (!std::isxdigit(c)) continue;
      const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
      if (high < 0) {
        high = digit;
      } else {
        bytes.push_back(static_cast<char>(high * 16 + digit));
        high = -1;
      }
    }
  }
  return bytes;
}

std::shared_ptr<MemoryDisk> craftedFile(uint32_t root,
                                        const std::vector<std::pair<uint32_t, NodeContents>>& nodes) {
  auto disk = std::make_shared<MemoryDisk>();
  (void)openOn(disk, kModeCreate, true);
  auto crafted = disk->copy();
  uint8_t image[kNodeSize];
  for (const auto& [block, contents] : nodes) {
    encodeNode(contents, image);
    crafted->patch(blockPosition(block), std::string(reinterpret_cast<const char*>(image), kNodeSize));
  }
  const auto word = [&crafted](uint32_t offset, uint32_t value) {
    std::string bytes(4, '\0');
    storeLe32(reinterpret_cast<uint8_t*>(bytes.data()), value);
    crafted->patch(offset, bytes);
  };
  word(header::kIndexRoot, root);
  // These three words stand at 64, just past the crafted range that ends at block 63.
  word(header::kNextNodeBlock, 64);
  word(header::kNextFreeChunk, 64);
  word(header::kNextFreePhysical, 64);
  crafted->patch(blockPosition(63), std::string(kBlockSize, '\0'));
  return crafted;
}

NodeContents leafOf(const std::vector<std::string>& keys, uint32_t next) {
  NodeContents leaf;
  leaf.kind = node::kLeaf;
  leaf.next = next;
  leaf.keys = keys;
  // The values differ by position, so a test can tell which key one came from: the third key gets
  // {1026, 16}.
  for (size_t j = 0; j < keys.size(); ++j) leaf.values.push_back({static_cast<uint32_t>(1024 + j), 16});
  return leaf;
}

NodeContents internalOf(const std::vector<std::string>& keys, const std::vector<uint32_t>& children) {
  NodeContents internal;
  internal.kind = node::kInternal;
  internal.keys = keys;
  internal.children = children;
  return internal;
}

// The same seed gives the same bytes, and a shorter payload is a prefix of a longer one. The
// arithmetic wraps at 32 bits on purpose. The top byte is taken because the low bits of such a
// generator repeat quickly; the lowest just alternates. Seed 0 starts from x = 1 and gives 60 as
// its first byte.
std::string payloadOf(size_t n, uint32_t seed) {
  std::string payload(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : payload) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return payload;
}

}  // namespace tamrix::serstore::testing
