// The memory report of the address space manager (the FREMEM command).

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/sys/virtual_memory.h"
#include "runtime/address_space_manager.h"
#include "runtime/heap_lock.h"
#include "runtime/text/text_sink.h"

namespace tamrix {
namespace {

enum class OwnerKind { Free, String, Object, OutsideBlocks, Other };

// Sorts a block by its owner's name, or by the owner's address for the outside blocks. It runs
// under the heap lock, so it compares plain characters and builds no string. Any name that begins
// with Object counts as an object owner.
OwnerKind ownerKind(const MemBlock& b) {
  if (b.owner == nullptr) return OwnerKind::Free;
  const char* name = b.owner->name();
  if (std::strcmp(name, "String") == 0) return OwnerKind::String;
  if (std::strncmp(name, "Object", 6) == 0) return OwnerKind::Object;
  if (b.owner == &outsideBlocksOwner()) return OwnerKind::OutsideBlocks;
  return OwnerKind::Other;
}

// Running sums for one heading of the report. Used amounts are not stored; writeGroup derives them
// from allocated and free.
struct GroupTotals {
  int32_t blocks = 0;
  int64_t addressSpace = 0;
  int64_t committed = 0;
  int64_t memoryAllocated = 0;
  int64_t memoryFree = 0;
  int64_t objectsAllocated = 0;
  int64_t objectsFree = 0;

  void add(const MemBlock& b) {
    ++blocks;
    addressSpace += b.size;
    committed += b.committed;
    // Free blocks and block arrays add to the space and commitment sums alone. An array's used
    // field holds the marker -1, not a byte count, and would distort the memory sum.
    if (b.isBlockArray() || b.isFree()) return;
    memoryAllocated += b.used;
    memoryFree += b.freeBytes;
    objectsAllocated += b.chunkCount;
    objectsFree += b.freeChunkCount;
  }
};

// What the detailed list needs of one block, copied under the lock and printed after it. The name
// is copied as a pointer, so the owner's text must still exist when the lines are written.
struct BlockSnapshot {
  char* base;
  int64_t size;
  int64_t committed;
  int32_t used;
  int32_t freeBytes;
  int32_t chunkCount;
  int32_t freeChunkCount;
  const char* ownerName;  // null for a free block
};

// Everything the summary needs from the manager, gathered in one hold of the lock so that the
// figures belong to the same moment.
struct ReportState {
  int64_t reserved = 0;
  int64_t management = 0;
  int64_t managementCommitted = 0;
  int64_t growthCommitted = 0;  // ahead of the top block, in no block
  int64_t growthRemaining = 0;
  int32_t blocksInUse = 0;
  int32_t freeBlocks = 0;
  int64_t bytesInUseBlocks = 0;
  int64_t bytesInFreeBlocks = 0;
  int64_t committedInUse = 0;
  int64_t committedTotal = 0;
  GroupTotals all;
  GroupTotals strings;
  GroupTotals objects;
  GroupTotals outside;
  GroupTotals arrays;
};

// Rounds down, so printed parts may not add up to a printed total: two blocks of 1536 bytes show
// as 1k each, together as 3k.
std::string kilobytes(int64_t bytes) { return std::to_string(bytes / 1024) + "k"; }

// Pads to at least eight digits; a longer address is printed in full, and 32 characters hold the
// 16 digits of a 64-bit one.
std::string hex8(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%08" PRIxPTR, reinterpret_cast<uintptr_t>(p));
  return text;
}

// For 10240 bytes allocated and 4096 free it writes 10k, 6k used and 4k free.
void writeGroup(TextSink& out, const std::string& heading, const GroupTotals& g) {
  out.appendLine(heading);
  out.appendLine("        Address Space: " + kilobytes(g.addressSpace) +
                 ",  Committed: " + kilobytes(g.committed));
  out.appendLine("        Memory  -  Allocated : " + kilobytes(g.memoryAllocated) + ",  Used: " +
                 kilobytes(g.memoryAllocated - g.memoryFree) + ",  Free: " + kilobytes(g.memoryFree));
  out.appendLine("        Objects  -  Allocated: " + std::to_string(g.objectsAllocated) +
                 ",  Used: " + std::to_string(g.objectsAllocated - g.objectsFree) +
                 ",  Free: " + std::to_string(g.objectsFree));
}

// An owner with an empty name shows as unidentified, which keeps it apart from a free block, whose
// name is null.
std::string blockName(const BlockSnapshot& b) {
  if (b.ownerName == nullptr) return "Free";
  std::string name = *b.ownerName != '\0' ? b.ownerName : "unidentified";
  if (b.used == -1) name += " (Block Array)";
  return name;
}

}  // namespace

// Works in two steps: sums and the optional block copies are taken under the heap lock, then all
// lines are written without it. Machine memory and the runtime heap's use are read in the second
// step, so they can be slightly newer than the block figures.
void AddressSpaceManager::report(bool detailed, TextSink& out) const {
  ReportState s;
  std::unique_ptr<BlockSnapshot[]> snapshot;
  int32_t snapshotCount = 0;
  {
    HeapLockGuard guard;
    s.reserved = reservedBytes_;
    s.management = managementBytes_;
    s.managementCommitted = managementCommitted();
    s.growthCommitted = growthCommitted();
    s.growthRemaining = growthRemaining();
    for (int32_t i = 0; i < blockCount_; ++i) {
      const MemBlock& b = *blocks_[i];
      s.all.add(b);
      s.committedTotal += b.committed;
      if (b.isFree()) {
        ++s.freeBlocks;
        s.bytesInFreeBlocks += b.size;
        // A free block has entered the overall group already and belongs to no owner's group.
        continue;
      }
      ++s.blocksInUse;
      s.bytesInUseBlocks += b.size;
      s.committedInUse += b.committed;
      // A block array is counted here and again under its owner's kind, so the groups overlap and
      // their sums need not match the total. Blocks of other owners appear in the overall group
      // but in none of the owner groups.
      if (b.isBlockArray()) s.arrays.add(b);
      switch (ownerKind(b)) {
        case OwnerKind::String: s.strings.add(b); break;
        case OwnerKind::Object: s.objects.add(b); break;
        case OwnerKind::OutsideBlocks: s.outside.add(b); break;
        default: break;
      }
    }
    // The list of blocks is copied so that no line is written under the lock;
    // without room for the copy the report goes without it.
    if (detailed && blockCount_ > 0)
      snapshot.reset(new (std::nothrow) BlockSnapshot[static_cast<size_t>(blockCount_)]);
    // The count stays 0 when no detail was asked for or no room was found, and the closing loop
    // then writes nothing.
    if (snapshot) {
      snapshotCount = blockCount_;
      for (int32_t i = 0; i < blockCount_; ++i) {
        const MemBlock& b = *blocks_[i];
        // The values must follow the field order of BlockSnapshot; two swapped neighbours of the
        // same type would still compile.
        snapshot[i] = {
            b.base,      b.size,       b.committed,      b.used,
            b.freeBytes, b.chunkCount, b.freeChunkCount, b.owner != nullptr ? b.owner->name() : nullptr};
      }
    }
  }

  const platform::MachineMemory machine = platform::machineMemory();
  const std::string rule(47, '=');
  // These three lines print the machine's physical memory: total, available, and the difference.
  out.appendLine("Total Address Space: \t" + kilobytes(machine.totalPhysical));
  out.appendLine("VMEM Block Space: \t" + kilobytes(machine.availablePhysical));
  out.appendLine("VMEM Space In Use: \t" + kilobytes(machine.totalPhysical - machine.availablePhysical));
  out.appendLine("");
  out.appendLine("Tamrix Address Space: \t" + kilobytes(s.reserved));
  out.appendLine("TX Add Space In Use: \t" + kilobytes(s.management + s.bytesInUseBlocks));
  out.appendLine("TX Committed Memory:  \t" +
                 kilobytes(s.managementCommitted + s.growthCommitted + s.committedTotal));
  // Leaves out what is committed in free blocks and ahead of the top block. With 1024k of
  // management, 512k ahead, 4096k in used and 256k in free blocks, the line above shows 5888k and
  // this one 5120k.
  out.appendLine("TX Commit Mem In Use: \t" + kilobytes(s.managementCommitted + s.committedInUse));
  out.appendLine(rule);
  out.appendLine("Block Allocation");
  out.appendLine("        Blocks    -  Allocated: " + std::to_string(s.blocksInUse) +
                 ",  Free: " + std::to_string(s.freeBlocks));
  // Free space is the free blocks plus the room into which the block area can still grow.
  out.appendLine("        AdSpace - Allocated: " + kilobytes(s.bytesInUseBlocks) +
                 ",  Free: " + kilobytes(s.bytesInFreeBlocks + s.growthRemaining));
  out.appendLine(rule);
  writeGroup(out, "Allocation within " + std::to_string(s.all.blocks) + " Blocks", s.all);
  writeGroup(out, "   String Allocation within " + std::to_string(s.strings.blocks) + " Blocks", s.strings);
  writeGroup(out, "   Object Allocation within " + std::to_string(s.objects.blocks) + " Blocks", s.objects);
  writeGroup(out, "   Windows OS Allocation within " + std::to_string(s.outside.blocks) + " Blocks",
             s.outside);
  out.appendLine("        Allocated outside of Blocks: " + kilobytes(platform::runtimeHeapBytesInUse()));
  out.appendLine("   Allocator Overhead within " + std::to_string(s.arrays.blocks) + " Blocks");
  out.appendLine("        Address Space: " + kilobytes(s.management + s.arrays.addressSpace));
  out.appendLine("        Block Arrays : " + std::to_string(s.arrays.blocks));
  out.appendLine(rule);

  for (int32_t i = 0; i < snapshotCount; ++i) {
    const BlockSnapshot& b = snapshot[i];
    out.appendLine("Block " + std::to_string(i) + " : " + blockName(b));
    // The end address is inclusive: a block at 0x10000 of 0x1000 bytes shows as 00010000 -
    // 00010fff.
    out.appendLine("        Location: " + hex8(b.base) + " - " + hex8(b.base + b.size - 1));
    out.appendLine("        Address Space: " + kilobytes(b.size) + ", Committed " + kilobytes(b.committed));
    // A block array has no byte or object counts to show, so its entry ends here.
    if (b.used == -1 && b.ownerName != nullptr) continue;
    // A free block prints zeros, whatever its count fields still hold.
    out.appendLine("        Memory - Allocated: " + kilobytes(b.ownerName ? b.used : 0) + ",  Free " +
                   kilobytes(b.ownerName ? b.freeBytes : 0));
    out.appendLine("        Objects - Allocated: " + std::to_string(b.ownerName ? b.chunkCount : 0) +
                   ",  Free: " + std::to_string(b.ownerName ? b.freeChunkCount : 0));
  }
}

}  // namespace tamrix
