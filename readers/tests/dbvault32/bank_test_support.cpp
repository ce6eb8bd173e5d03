/*
 * Supplies what the bank tests work on: scratch files, blank-padded names, stored records and
 * hand-laid block images. The store functions share one path: a lookup that must miss, a new
 * directory entry, a chain filled by storage.writer, then linkRecord to tie chain and entry
 * together. The two listing functions walk the directory trees and return plain names to compare.
 * BankImage works on raw blocks instead and needs no storage.
 */
#include "readers/tests/dbvault32/bank_test_support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/testing/test_own_folder.h"
#include "readers/dbvault32/bank_directory.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/byte_order.h"
#include "readers/dbvault32/object_record.h"

namespace tamrix::bank::testing {

std::string testFile(std::string_view name) {
  // Many tests run in one process and reuse file names; each has a folder,
  // emptied for every round of a repeated run.
  return (tamrix::testing::testOwnFolder() / std::string(name)).string();
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::array<uint8_t, kNameSize> name15(std::string_view text) {
  std::array<uint8_t, kNameSize> name;
  name.fill(' ');
  // Text beyond 15 bytes is cut, and shorter text keeps the blanks filled in above: "V1" becomes
  // V, 1 and thirteen blanks, with no terminating zero.
  std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
  return name;
}

std::string nameText(const DirectoryKey& key) {
  std::string text(reinterpret_cast<const char*>(key.data()), kNameSize);
  // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

namespace {

// The caller goes on from here: it writes the body into storage.writer, flushes, and hands the
// same cursor and the returned block to linkRecord, which joins the entry to its record.
int32_t linkNewRecord(BankStorage& storage, int32_t slot, std::string_view version, std::string_view name,
                      int32_t kind, DirectoryCursor& cursor) {
  const auto v = name15(version);
  const auto o = name15(name);
  int32_t found = 0;
  // The miss is required: it shows that the name is new in this version, and createEntry goes on
  // from the same cursor.
  int32_t status = lookupObject(storage, cursor, slot, v.data(), o.data(), kind, found);
  EXPECT_EQ(status, kStatusKeyNotFound) << name;
  status = createEntry(storage, cursor, v.data(), o.data(), kind);
  EXPECT_EQ(status, kStatusOk) << name;
  const int32_t first = storage.files.allocateBlock(slot);
  storage.writer.start(slot, first);
  writeRecordHeader(storage.writer, o.data(), kind, "", kFixedStamp);
  return first;
}

}  // namespace

int32_t storeSeries(BankStorage& storage, int32_t slot, std::string_view version, std::string_view name,
                    int32_t kind, const std::vector<double>& values) {
  DirectoryCursor cursor;
  const int32_t first = linkNewRecord(storage, slot, version, name, kind, cursor);
  ChainWriter& w = storage.writer;
  w.writeString("remark");
  w.writeInt32(300);
  w.writeInt32(100);
  // The last period is inclusive: three values run from 100 to 102, and an empty list gives 99,
  // one before the first.
  w.writeInt32(100 + static_cast<int32_t>(values.size()) - 1);
  w.writeByte(8);
  for (const double v : values) w.writeDouble(v);
  w.flush(false);
  EXPECT_EQ(w.takeError(), kStatusOk);
  EXPECT_EQ(linkRecord(storage, cursor, first), kStatusOk);
  return first;
}

void storeList(BankStorage& storage, int32_t slot, std::string_view version, std::string_view name,
               int32_t kind, std::string_view text) {
  DirectoryCursor cursor;
  const int32_t first = linkNewRecord(storage, slot, version, name, kind, cursor);
  storage.writer.writeString(text);
  storage.writer.flush(false);
  EXPECT_EQ(storage.writer.takeError(), kStatusOk);
  EXPECT_EQ(linkRecord(storage, cursor, first), kStatusOk);
}

std::vector<std::string> versionNames(BankStorage& storage, int32_t slot) {
  std::vector<std::string> names;
  DirectoryTree tree(storage.files, storage.nodes, slot);
  DirectoryPath path;
  DirectoryKey key{};
  int32_t kind = 0;
  int32_t status = kStatusOk;
  while ((status = tree.next(storage.files.slot(slot)->root, path, kAnyKind, key, kind)) == kStatusOk) {
    names.push_back(nameText(key));
  }
  // The loop stops on any other status too; this tells a finished walk from one broken off by an
  // error.
  EXPECT_EQ(status, kStatusDirectoryEnd);
  return names;
}

std::vector<std::string> objectNames(BankStorage& storage, int32_t slot, std::string_view version) {
  std::vector<std::string> names;
  DirectoryTree tree(storage.files, storage.nodes, slot);
  DirectoryPath path;
  DirectoryKey key{};
  int32_t kind = 0;
  const auto v = name15(version);
  // An unknown version gives an empty list and no test failure, so a test may ask about a version
  // that is not there.
  if (tree.seek(storage.files.slot(slot)->root, v.data(), 0, SeekMode::exact, path, key, kind) != kStatusOk) {
    return names;
  }
  int32_t root = 0;
  EXPECT_EQ(tree.currentValue(path, root), kStatusOk);
  // The value stored under a version is the root of its own tree of objects, and walking that tree
  // takes a fresh path.
  DirectoryPath objects;
  int32_t status = kStatusOk;
  while ((status = tree.next(root, objects, kAnyKind, key, kind)) == kStatusOk) {
    names.push_back(nameText(key) + "/" + std::to_string(kind));
  }
  EXPECT_EQ(status, kStatusDirectoryEnd);
  return names;
}

BankImage::BankImage(int32_t blockCount)
    : blockCount_(blockCount), blocks_(static_cast<size_t>(blockCount)) {}

void BankImage::node(int32_t block, const std::vector<std::tuple<std::string, int32_t, int32_t>>& entries,
                     const std::vector<int32_t>& children) {
  DirectoryNode node;
  node.setKeyCount(static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size() && i < kMaxKeys; ++i) {
    const auto& [name, kind, value] = entries[i];
    DirectoryKey key{};
    const auto n = name15(name);
    std::memcpy(key.data(), n.data(), kNameSize);
    key[kNameSize] = static_cast<uint8_t>(kind);
    node.setKey(static_cast<int32_t>(i), key.data());
    node.setValue(static_cast<int32_t>(i), value);
  }
  for (size_t i = 0; i < children.size() && i <= kMaxKeys; ++i)
    node.setChild(static_cast<int32_t>(i), children[i]);
  blocks_[static_cast<size_t>(block - 1)] = node.bytes;
}

// Bytes 0 to 3 hold the chain id, bytes 4 to 7 the next block, and the data starts at byte 8.
// Longer data is cut; shorter data leaves zeros behind it.
void BankImage::chainBlock(int32_t block, int32_t chainId, int32_t next, const std::vector<uint8_t>& data) {
  auto& b = blocks_[static_cast<size_t>(block - 1)];
  b.fill(0);
  storeInt32(b.data(), chainId);
  storeInt32(b.data() + 4, next);
  std::copy_n(data.begin(), std::min<size_t>(data.size(), kBlockDataSize), b.begin() + 8);
}

std::vector<uint8_t> BankImage::bytes() const {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < blocks_.size(); ++i) {
    auto block = blocks_[i];
    // Block 1 comes out as a header whatever was put there, and working on a copy leaves blocks_
    // unchanged. The header has the layout of a chain block: id 1, next 0, data from byte 8.
    if (i == 0) {
      block.fill(0);
      storeInt32(block.data(), 1);
      uint8_t* d = block.data() + 8;
      storeInt32(d, kFixedStamp);
      std::memset(d + 4, ' ', 16);
      storeInt32(d + 24, kFixedStamp);
      storeInt32(d + 28, 1000);
      storeInt32(d + 32, blockCount_);
      storeInt32(d + 40, root_);
    }
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

}  // namespace tamrix::bank::testing
