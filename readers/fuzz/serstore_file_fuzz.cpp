// Series-store files as they come: any bytes as a file image, opened for
// reading (lookups, an ordered scan of the whole index and one from a prefix,
// every record's first bytes) or for writing (names stored and removed,
// committed, restored, and the committed file opened again). Oracles: no
// result outside the library's own; a scan that ends well yields its keys in
// order; a file that a Save committed opens again.
//
// Input: a flag byte (bit 0: open for writing), a count of names to store,
// then the file image.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "readers/serstore/block_file.h"
#include "readers/serstore/name_scan.h"
#include "readers/testing/memory_page_file.h"

namespace {

using tamrix::serstore::CFdbDb;
using tamrix::serstore::NameScan;
using tamrix::serstore::NodeHeader;
namespace sr = tamrix::serstore;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkResult(int result) {
  check(result == sr::kResultOk || result == sr::kResultNotOpen || result == sr::kResultBadFile ||
        result == sr::kResultIoFailed);
}

void scanAll(CFdbDb& db, const std::string& prefix) {
  NameScan scan;
  if (!scan.start(db, prefix)) return;
  std::string previous;
  bool first = true;
  for (int steps = 0; steps < 100000; ++steps) {
    const NameScan::Step step = scan.next(db);
    if (step != NameScan::Step::Key) break;
    const std::string key(scan.key());
    check(!key.empty() && key.size() <= sr::kMaxKeyLength);
    // Keys within one leaf are in order; across leaves only a sound chain is.
    if (!first && scan.index() > 0) check(sr::compareKeys(previous, key) < 0);
    previous = key;
    first = false;
    uint8_t bytes[16];
    (void)db.dataRead(scan.value().dataAddress, bytes, sizeof bytes);
  }
}

void readAll(CFdbDb& db) {
  for (const char* probe : {"", "A", "GDP", "SERIES07", "ZZZZ"}) {
    const CFdbDb::Lookup found = db.objFind(probe);
    NodeHeader value;
    check(db.currentLeafValue(value) == (found == CFdbDb::Lookup::Found));
  }
  scanAll(db, "");
  scanAll(db, "SERIES1");
}

void writeSome(CFdbDb& db, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string key = "FUZZ" + std::to_string(i * 7919 % 1000);
    const CFdbDb::Lookup found = db.objFind(key);
    if (found == CFdbDb::Lookup::Failed) return;
    NodeHeader place;
    const std::string record(static_cast<size_t>(16 + (i * 131) % 700), static_cast<char>(i));
    if (!db.allocateData(0, static_cast<uint32_t>(record.size()), place) ||
        !db.dataWrite(place.dataAddress, record.data(), static_cast<uint32_t>(record.size()))) {
      return;
    }
    if (found == CFdbDb::Lookup::Found) {
      if (db.objFind(key) != CFdbDb::Lookup::Found || !db.setCurrentLeafValue(place)) return;
    } else if (db.objFind(key) != CFdbDb::Lookup::Missing || !db.AddKey(key, db.depth(), place)) {
      return;
    }
    if (i % 5 == 4 && db.objFind("FUZZ" + std::to_string(i)) == CFdbDb::Lookup::Found) {
      (void)db.RemKey("FUZZ" + std::to_string(i));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool writable = (data[0] & 1) != 0;
  const int count = data[1];
  const std::string image(reinterpret_cast<const char*>(data + 2), size - 2);
  auto disk = sr::testing::MemoryDisk::withBytes(image);

  auto db = std::make_unique<CFdbDb>();
  const int opened =
      db->openOn(sr::testing::pageFileOn(disk), writable ? sr::kModeUpdate : sr::kModeRead, false);
  checkResult(opened);
  check((opened == sr::kResultOk) == db->isOpen());
  if (opened != sr::kResultOk) return 0;
  readAll(*db);
  if (!writable) return 0;

  writeSome(*db, count);
  const int saved = db->Save();
  checkResult(saved);
  check(db->Restore() == sr::kResultOk || !db->isOpen());
  if (db->isOpen()) readAll(*db);
  db.reset();
  if (saved != sr::kResultOk) return 0;

  // What a Save committed opens again.
  auto again = std::make_unique<CFdbDb>();
  check(again->openOn(sr::testing::pageFileOn(disk->copy()), sr::kModeRead, false) == sr::kResultOk);
  readAll(*again);
  return 0;
}
