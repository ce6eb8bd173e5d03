#pragma once
// Helpers of the bank library's tests: files in the run's own folder, names
// as 15-byte keys, a fixed clock, and the building of bank images byte by
// byte for the cases that only a damaged or handmade file shows.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "readers/dbvault32/bank_storage.h"
#include "readers/dbvault32/directory_node.h"

namespace tamrix::bank::testing {

// A path in this test's own folder.
std::string testFile(std::string_view name);
std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

std::array<uint8_t, kNameSize> name15(std::string_view text);
std::string nameText(const DirectoryKey& key);

// 17 May 2023.
inline constexpr int32_t kFixedStamp = 43 * 512 + 5 * 32 + 17;
inline int32_t fixedToday() { return kFixedStamp; }

// Storage with the fixed clock.
struct TestStorage : BankStorage {
  TestStorage() { today = fixedToday; }
};

// Writes a series record (remark, code, first and last period, values) as a
// new object and links it; returns the record's first block.
int32_t storeSeries(BankStorage& storage, int32_t slot, std::string_view version, std::string_view name,
                    int32_t kind, const std::vector<double>& values);
// Adds an object entry whose record is a one-string list.
void storeList(BankStorage& storage, int32_t slot, std::string_view version, std::string_view name,
               int32_t kind, std::string_view text);
// The names (kind after a slash) of the live objects of a version, in order.
std::vector<std::string> objectNames(BankStorage& storage, int32_t slot, std::string_view version);
std::vector<std::string> versionNames(BankStorage& storage, int32_t slot);

// A bank image built block by block.
class BankImage {
 public:
  // A header naming the block count and version root; the chain counter is
  // taken from the chains added.
  explicit BankImage(int32_t blockCount);
  void setRoot(int32_t root) { root_ = root; }
  // A node block: keys (name, kind, value) and the children.
  void node(int32_t block, const std::vector<std::tuple<std::string, int32_t, int32_t>>& entries,
            const std::vector<int32_t>& children);
  // A chain block with raw data.
  void chainBlock(int32_t block, int32_t chainId, int32_t next, const std::vector<uint8_t>& data);
  std::vector<uint8_t> bytes() const;

 private:
  int32_t blockCount_;
  int32_t root_ = 0;
  std::vector<std::array<uint8_t, 256>> blocks_;
};

}  // namespace tamrix::bank::testing
