#pragma once
// Helpers of the series-store tests: databases over memory disks, records
// stored and read the way the database interface stores them (a place from
// the data area, the name in the index), and whole states read back.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "readers/serstore/block_file.h"
#include "readers/testing/memory_page_file.h"

namespace tamrix::serstore::testing {

inline constexpr int32_t kFixedTime = 1700000000;

// A database with the fixed clock, opened over the disk.
std::unique_ptr<CFdbDb> openOn(const std::shared_ptr<MemoryDisk>& disk, int mode, bool create);

// Stores the payload under the name (upper-cased): in its old place when it
// fits there, else in a new place. False when any step failed.
bool put(CFdbDb& db, const std::string& name, const std::string& payload);
bool remove(CFdbDb& db, const std::string& name);
// The payload stored under the name; false when missing or unreadable.
bool get(CFdbDb& db, const std::string& name, std::string& payload);

// Every name in index order with its payload; false when a step failed.
using State = std::map<std::string, std::string>;
bool readState(CFdbDb& db, State& state);
std::vector<std::string> scanNames(CFdbDb& db);

// The bytes of a fixture in readers/tests/data.
std::string fixtureBytes(const std::string& name);
// The bytes of a hex fixture: "offset: hex" lines.
std::string hexFixtureBytes(const std::string& name);

// A file without a remap tree whose name index is the given nodes, each at
// its logical block (the same physical block) in the chunks from block 32 to
// 63; the root is `root`. Leaf values point at nothing.
std::shared_ptr<MemoryDisk> craftedFile(uint32_t root,
                                        const std::vector<std::pair<uint32_t, NodeContents>>& nodes);
// A leaf or internal node of the given keys.
NodeContents leafOf(const std::vector<std::string>& keys, uint32_t next = kNoBlock);
NodeContents internalOf(const std::vector<std::string>& keys, const std::vector<uint32_t>& children);

// A payload of n bytes that differs with the seed.
std::string payloadOf(size_t n, uint32_t seed);

}  // namespace tamrix::serstore::testing
