#pragma once
// The B-trees of a bank's directories, kept in directory node blocks: the
// version directory (version names, kind 0, each valued by the root of that
// version's object directory) and the object directories ((object name,
// kind), each valued by the first block of the object's record chain).
//
// Nodes hold at most 10 keys and are never merged or rebalanced. A value of
// 0 marks a dead entry, which searches pass over. Paths hold at most 49
// levels: descending to a 50th gives 1302, an insertion that would need one
// gives 1304 before anything is written.
//
// In a bank opened read/write and shared, the nodes that existed at open
// belong to readers in other processes: every change first copies the
// protected nodes on its path to new blocks (copy on write), and a copied
// root is handed back to the caller through the root argument.
//
// Damaged trees end in 18 (a child outside the file, a node met twice on
// one path, or more descents in one walk than the file has blocks), 19 or
// 20, never in a loop or an access outside a node.

#include <array>
#include <cstdint>

#include "readers/dbvault32/directory_node.h"

namespace tamrix::bank {

class BankFiles;
class NodeCache;

inline constexpr int32_t kMaxDepth = 50;
// In requests: an entry of any kind. Never stored.
inline constexpr int32_t kAnyKind = 30;

// Where a path stands at its deepest level: on the entry at the index, or
// before it with the child at the index still to visit, or before it with
// that child done.
enum class PathMark : int32_t { onEntry, beforeChild, afterChild };

struct DirectoryLevel {
  int32_t block = 0;
  int32_t index = 0;
};

struct DirectoryPath {
  int32_t depth = 0;
  PathMark mark = PathMark::beforeChild;
  std::array<DirectoryLevel, kMaxDepth> levels{};
  // An exact seek stopped on a dead entry with the key it sought: an
  // insertion of that key takes the entry over.
  bool onDeadMatch = false;
  // Nodes entered since the walk began, bounded for damaged trees.
  int32_t descents = 0;
};

enum class SeekMode { exact, scan };

class DirectoryTree {
 public:
  DirectoryTree(BankFiles& files, NodeCache& nodes, int32_t slot)
      : files_(files), nodes_(nodes), slot_(slot) {}

  // Finds (name, kind): exact mode wants that name, scan mode the first live
  // entry at or after it (from the start without a name). With kAnyKind the
  // first live entry of any kind matches. The found key comes back with its
  // 16th byte set to a blank and its kind apart. 1303 for an empty tree,
  // 1300 when an exact seek fails (the path then stands where the key would
  // go), 1301 when a scan runs off the end.
  [[nodiscard]] int32_t seek(int32_t root, const uint8_t* name, int32_t kind, SeekMode mode,
                             DirectoryPath& path, DirectoryKey& found, int32_t& foundKind);
  // The next live entry of the kind (any with kAnyKind) in key order; a
  // path that was never seeked starts from the first. 1301 at the end.
  [[nodiscard]] int32_t next(int32_t root, DirectoryPath& path, int32_t kind, DirectoryKey& found,
                             int32_t& foundKind);
  // Adds (name, kind) with value 0 and leaves the path on it; a dead entry
  // of that key is taken over instead. A live one is left as it is.
  [[nodiscard]] int32_t insert(int32_t& root, DirectoryPath& path, const uint8_t* name, int32_t kind);
  // The current entry's value, set and written.
  [[nodiscard]] int32_t setValue(int32_t& root, DirectoryPath& path, int32_t value);
  // Removes the current entry; stepping on with next continues after it.
  [[nodiscard]] int32_t remove(int32_t& root, DirectoryPath& path);
  // The current entry's value.
  [[nodiscard]] int32_t currentValue(const DirectoryPath& path, int32_t& value);

 private:
  int32_t push(DirectoryPath& path, int32_t block);
  int32_t read(int32_t block, DirectoryNode& node);
  int32_t advance(DirectoryPath& path, bool childDone);
  int32_t advanceToMatch(DirectoryPath& path, bool childDone, int32_t kind, DirectoryKey& found,
                         int32_t& foundKind);
  int32_t copyOnWrite(int32_t& root, DirectoryPath& path);
  int32_t replaceNode(int32_t& root, DirectoryPath& path, int32_t level, int32_t replacement);

  BankFiles& files_;
  NodeCache& nodes_;
  int32_t slot_;
};

}  // namespace tamrix::bank
