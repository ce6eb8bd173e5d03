#pragma once
// An ordered walk over the names of a series-store index: from the leaf where
// a prefix belongs, key by key along the leaf chain. The walk holds a copy of
// one leaf and reads the next when it has used it up, so changes to the index
// while it runs show only in leaves it has not read yet.

#include <cstdint>
#include <string>
#include <string_view>

#include "readers/serstore/file_format.h"
#include "readers/serstore/name_node.h"

namespace tamrix::serstore {

class CFdbDb;

class NameScan {
 public:
  enum class Step { Key, End, Failed };

  NameScan();
  NameScan(const NameScan&) = delete;
  NameScan& operator=(const NameScan&) = delete;

  // Positions the walk at the first key of the leaf where `prefix` is or
  // would be; the empty prefix starts at the first leaf. False when the
  // lookup failed (the database tells why).
  [[nodiscard]] bool start(CFdbDb& db, std::string_view prefix);
  // The next key in order with its value; End after the last leaf. A chain
  // that runs through more leaves than the file can hold, or into a damaged
  // node, fails.
  Step next(CFdbDb& db);

  std::string_view key() const { return cursor_.key(); }
  const NodeHeader& value() const { return value_; }
  // The leaf copy: the value slot of the last key is at node::valueOffset(index()).
  const uint8_t* leaf() const { return leaf_; }
  uint32_t index() const { return cursor_.index(); }

 private:
  uint8_t leaf_[kNodeSize] = {};
  KeyCursor cursor_;
  NodeHeader value_;
  uint64_t leavesLeft_ = 0;
};

}  // namespace tamrix::serstore
