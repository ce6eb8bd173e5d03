#pragma once
// Reserving, committing and decommitting address space for the program's own
// heap, and the machine's memory figures that size the reservation.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tamrix::platform {

// Address space of `bytes` that is not backed until committed; null on failure.
[[nodiscard]] void* reserveAddressSpace(int64_t bytes);
// Gives a whole reservation back.
void releaseAddressSpace(void* base, int64_t bytes);
// Makes a reserved range readable and writable. Pages that were never
// committed, or were decommitted, read as zero.
[[nodiscard]] bool commitMemory(void* start, int64_t bytes);
// Drops the pages of a committed range and makes it inaccessible again; the
// range stays reserved.
bool decommitMemory(void* start, int64_t bytes);

// Memory for one large temporary array, mapped from the system on its own
// and, where the system offers them, backed by large pages: touching a fresh
// array of many megabytes then costs a page fault per large page rather than
// one per small page. Reads as zero; null when it cannot be mapped. Worth it
// from kScratchMappingMinimum bytes on; smaller arrays come from the heap.
inline constexpr int64_t kScratchMappingMinimum = int64_t{4} << 20;
[[nodiscard]] void* mapScratchMemory(int64_t bytes);
// Gives back memory from mapScratchMemory of the same size.
void unmapScratchMemory(void* start, int64_t bytes);

// A private view of `bytes` of a regular file from `offset` on, writable
// (what is written stays in the view, never in the file), followed by at
// least `extra` more writable bytes: the pages are read from the file as
// they are first touched, so that a large file is never copied into fresh
// memory whole. Null when the descriptor is not a regular file holding at
// least offset + bytes, or the view cannot be mapped. Where another program
// shrinks the file while the view is read, what it no longer holds reads
// as zeros but for `tail` (at most kViewTailBytes of the extra bytes,
// written there first and kept) and fileViewWasCut says so: the reader then
// reads the file anew.
inline constexpr size_t kViewTailBytes = 32;
[[nodiscard]] char* mapFileView(int descriptor, int64_t offset, int64_t bytes, int64_t extra,
                                std::string_view tail = {});
// Whether the file of a view of mapFileView shrank beneath it.
[[nodiscard]] bool fileViewWasCut(const char* view);
// Gives back a view of mapFileView with the same offset, bytes and extra.
void unmapFileView(char* view, int64_t offset, int64_t bytes, int64_t extra);
// Gives back the pages lying wholly inside [start, start+bytes) of a
// private mapping: read again, an anonymous page reads as zero, and a page
// of a file view that nothing wrote comes from the file again (one that was
// written loses what was written). Advice only; the process holds fewer
// pages at once.
void releasePages(void* start, int64_t bytes);

// Has the system back the pages lying wholly inside a writable range before
// they are written, in one call instead of a fault per page on first write.
// Advice only: the contents stay as they are, and where the system cannot
// do it the pages are backed on first write as always.
void prefaultForWrite(void* start, int64_t bytes);

// Asks the system to back the large-page stretches lying wholly inside a
// committed range with large pages from now on (`large`), or to back them
// with small pages again once their pages are given back. Advice only: the
// contents and the commitment stay as they are. Large pages are asked for
// only while the system holds enough of them free: a range advised to take
// them has its first writes wait while the system compacts and reclaims
// memory for them, which costs several times what small pages cost.
void adviseLargePages(void* start, int64_t bytes, bool large);

// The size of a large page, to which commitLargePages' ranges are aligned.
inline constexpr int64_t kLargePageBytes = int64_t{2} << 20;
// The large page boundary at or above, and at or below, an address.
inline uintptr_t largePageAbove(uintptr_t address) {
  constexpr auto kLarge = static_cast<uintptr_t>(kLargePageBytes);
  return (address + kLarge - 1) / kLarge * kLarge;
}
inline uintptr_t largePageBelow(uintptr_t address) {
  constexpr auto kLarge = static_cast<uintptr_t>(kLargePageBytes);
  return address / kLarge * kLarge;
}
// Commits a reserved range of whole large pages (its start and length
// multiples of kLargePageBytes) advised to take large pages, while the
// system holds enough of them free (as adviseLargePages): the first write
// to each then backs all of it in one fault rather than a fault for each
// small page. False, the range left uncommitted, where the system has too
// few free, offers none or refuses.
[[nodiscard]] bool commitLargePages(void* start, int64_t bytes);

// The large pages (free runs of 2^order small pages) that a listing of the
// system's free runs by zone and size (/proc/buddyinfo) counts: each free
// run of a higher order holds 2^(its order - order) of them. The lowest
// zone (DMA), which the system keeps for devices, counts none.
[[nodiscard]] int64_t freeLargePagesInListing(const char* listing, int order);

struct MachineMemory {
  int64_t totalPhysical = 0;      // bytes of physical memory
  int64_t availablePhysical = 0;  // bytes the system could give without swapping
};
MachineMemory machineMemory();

// Bytes in use in the C runtime's heap (memory the program holds outside its
// own block heap).
int64_t runtimeHeapBytesInUse();

// Has the C runtime's heap serve every request below kScratchMappingMinimum
// from its own pages rather than map some on their own. Left to itself it
// maps a request of a few hundred kilobytes afresh each time, and a
// procedure that takes and frees arrays of that size on every pass (an
// estimation of 10^5 observations) pays the system for their pages each time.
// For the process, at its start.
void keepMediumRequestsInRuntimeHeap();

}  // namespace tamrix::platform
