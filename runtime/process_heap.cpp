#include "runtime/process_heap.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/settings/registry.h"
#include "platform/sys/virtual_memory.h"
#include "runtime/address_space_manager.h"
#include "runtime/block_list_allocator.h"
#include "runtime/global_texts.h"
#include "runtime/object_allocator.h"
#include "runtime/text/string_pool.h"

namespace tamrix {
namespace {

constexpr const char* kReserveMemName = "reserve_mem";
constexpr int32_t kDefaultReserveMem = 4;
constexpr int32_t kMaxReserveMem = 20;

// The reservation covers the target of the setting and reaches the machine's
// physical memory, so that large series are not capped by the target; when
// the system refuses that much, the target alone is tried.
struct Reservation {
  Reservation() {
    const platform::MachineMemory memory = platform::machineMemory();
    target = reservationTarget(memory.availablePhysical, reserveMemSetting());
    wanted = std::max(target, memory.totalPhysical);
  }
  int64_t target = 0;
  int64_t wanted = 0;
};

struct ProcessHeap {
  explicit ProcessHeap(const Reservation& reservation = Reservation())
      : manager(reservation.wanted, AddressSpaceManager::kDefaultCapacity, reservation.target,
                AddressSpaceManager::kGrowInLargePages),
        strings(manager, "String", 65536, 4, 12288, 16),
        objects(manager, kHeldObjectBytes, true) {}

  AddressSpaceManager manager;
  MultiBlockListAllocator strings;
  TamrixObjectAllocator objects;
};

ProcessHeap& processHeap() {
  static ProcessHeap* heap = [] {
    auto* made = new ProcessHeap;
    processheap::madeObjectAllocator.store(&made->objects, std::memory_order_release);
    return made;
  }();
  return *heap;
}

}  // namespace

AddressSpaceManager& addressSpaceManager() { return processHeap().manager; }

MultiBlockListAllocator& stringPool() { return processHeap().strings; }

TamrixObjectAllocator& processheap::objectAllocatorOfNewHeap() { return processHeap().objects; }

void trimProcessHeapAtIdle() {
  objectAllocator().flushThreadCache();
  flushStringPoolThreadCache();
  objectAllocator().releaseHeldBlocks();
  addressSpaceManager().decommitFreePages();
}

int32_t reserveMemSetting() {
  // Settings are read with standard strings only: the heap may not exist yet.
  const auto text = platform::readRegistryValue(kProductRegistryKey, kReserveMemName);
  if (!text || text->empty()) return kDefaultReserveMem;
  // The registry keeps a value's blanks; a number typed with blanks around it still counts.
  const size_t firstDigit = text->find_first_not_of(" \t");
  const size_t lastDigit = text->find_last_not_of(" \t");
  if (firstDigit == std::string::npos) return kDefaultReserveMem;
  int32_t value = 0;
  const char* first = text->data() + firstDigit;
  const char* last = text->data() + lastDigit + 1;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || value < 0 || value > kMaxReserveMem) return kDefaultReserveMem;
  return value;
}

bool setReserveMemSetting(int32_t n) {
  if (n < 0 || n > kMaxReserveMem) return false;
  return platform::writeRegistryValue(kProductRegistryKey, kReserveMemName, std::to_string(n));
}

}  // namespace tamrix
