#include "platform/sys/virtual_memory.h"

#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/sys/address_sanitizer.h"
#ifdef TAMRIX_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace tamrix::platform {
namespace {

int64_t systemPageSize() {
  static const int64_t size = [] {
    const long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<int64_t>(s) : int64_t{4096};
  }();
  return size;
}

// The pages of the system that lie wholly or partly inside [start, start+bytes):
// commits must cover every touched page.
bool outerPages(void* start, int64_t bytes, char*& first, int64_t& length) {
  if (bytes <= 0) return false;
  const int64_t page = systemPageSize();
  const auto lo = reinterpret_cast<uintptr_t>(start);
  const uintptr_t hi = lo + static_cast<uintptr_t>(bytes);
  const uintptr_t alignedLo = lo / page * page;
  const uintptr_t alignedHi = (hi + page - 1) / page * page;
  first = reinterpret_cast<char*>(alignedLo);
  length = static_cast<int64_t>(alignedHi - alignedLo);
  return true;
}

// The pages wholly inside the range: a decommit must not drop a neighbour's data.
bool innerPages(void* start, int64_t bytes, char*& first, int64_t& length) {
  if (bytes <= 0) return false;
  const int64_t page = systemPageSize();
  const auto lo = reinterpret_cast<uintptr_t>(start);
  const uintptr_t hi = lo + static_cast<uintptr_t>(bytes);
  const uintptr_t alignedLo = (lo + page - 1) / page * page;
  const uintptr_t alignedHi = hi / page * page;
  if (alignedHi <= alignedLo) return false;
  first = reinterpret_cast<char*>(alignedLo);
  length = static_cast<int64_t>(alignedHi - alignedLo);
  return true;
}

int64_t meminfoKilobytes(const char* field) {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return -1;
  char line[256];
  int64_t value = -1;
  const size_t fieldLength = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, fieldLength) == 0 && line[fieldLength] == ':') {
      long long kb = 0;
      if (std::sscanf(line + fieldLength + 1, "%lld", &kb) == 1) value = kb;
      break;
    }
  }
  std::fclose(f);
  return value;
}

// Whether the system holds free large pages enough for `bytes`, so that
// asking for them costs no compaction; true where it does not say. The
// listing is read again after a moment; meanwhile what this process was
// advised to take counts as taken, since its pages are written only later.
bool largePagesFreeFor(uintptr_t bytes) {
  static std::mutex lock;
  static std::chrono::steady_clock::time_point readAt;
  static int64_t freeBytes = -1;
  const std::lock_guard<std::mutex> hold(lock);
  const auto now = std::chrono::steady_clock::now();
  if (freeBytes < 0 || now - readAt > std::chrono::milliseconds(100)) {
    FILE* f = std::fopen("/proc/buddyinfo", "r");
    if (f == nullptr) return true;
    char listing[4096];
    const size_t read = std::fread(listing, 1, sizeof listing - 1, f);
    std::fclose(f);
    listing[read] = '\0';
    int order = 0;
    while ((int64_t{1} << order) * systemPageSize() < kLargePageBytes) ++order;
    freeBytes = freeLargePagesInListing(listing, order) * kLargePageBytes;
    readAt = now;
  }
  if (freeBytes < static_cast<int64_t>(bytes)) return false;
  freeBytes -= static_cast<int64_t>(bytes);
  return true;
}

}  // namespace

int64_t freeLargePagesInListing(const char* listing, int order) {
  int64_t pages = 0;
  // "Node 0, zone   Normal  12758   7518 ..." : a count by order from 0.
  for (const char* line = listing; line != nullptr && *line != '\0';) {
    const char* end = std::strchr(line, '\n');
    const char* zone = std::strstr(line, "zone");
    if (zone != nullptr && (end == nullptr || zone < end)) {
      const char* at = zone + 4;
      while (*at == ' ' || *at == '\t') ++at;
      const char* name = at;
      while (*at != '\0' && *at != ' ' && *at != '\t' && *at != '\n') ++at;
      // The lowest zone is kept back for devices that reach only it.
      if (at - name == 3 && std::strncmp(name, "DMA", 3) == 0) {
        line = end == nullptr ? nullptr : end + 1;
        continue;
      }
      for (int k = 0;; ++k) {
        char* after = nullptr;
        const long long count = std::strtoll(at, &after, 10);
        if (after == at || (end != nullptr && after > end)) break;
        if (k >= order && count > 0 && k - order < 62) pages += count << (k - order);
        at = after;
      }
    }
    line = end == nullptr ? nullptr : end + 1;
  }
  return pages;
}

void* reserveAddressSpace(int64_t bytes) {
  if (bytes <= 0) return nullptr;
  void* p = mmap(nullptr, static_cast<size_t>(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef TAMRIX_ADDRESS_SANITIZER
  // The program's own heaps live here: the leak checker is to read their
  // committed pages for the objects they point to, or it takes every object
  // held only from them for a leak.
  __lsan_register_root_region(p, static_cast<size_t>(bytes));
#endif
  return p;
}

void releaseAddressSpace(void* base, int64_t bytes) {
  if (base == nullptr || bytes <= 0) return;
#ifdef TAMRIX_ADDRESS_SANITIZER
  __lsan_unregister_root_region(base, static_cast<size_t>(bytes));
#endif
  munmap(base, static_cast<size_t>(bytes));
}

bool commitMemory(void* start, int64_t bytes) {
  char* first = nullptr;
  int64_t length = 0;
  if (!outerPages(start, bytes, first, length)) return bytes == 0;
  return mprotect(first, static_cast<size_t>(length), PROT_READ | PROT_WRITE) == 0;
}

bool decommitMemory(void* start, int64_t bytes) {
  char* first = nullptr;
  int64_t length = 0;
  if (!innerPages(start, bytes, first, length)) return true;
  const bool dropped = madvise(first, static_cast<size_t>(length), MADV_DONTNEED) == 0;
  const bool closed = mprotect(first, static_cast<size_t>(length), PROT_NONE) == 0;
  return dropped && closed;
}

void* mapScratchMemory(int64_t bytes) {
  if (bytes <= 0) return nullptr;
  // Large pages back only aligned stretches: map one large page more and
  // trim the start to a boundary and the end to the length.
  const int64_t page = systemPageSize();
  const auto length = static_cast<uintptr_t>((bytes + page - 1) / page * page);
  constexpr auto kLargePage = static_cast<uintptr_t>(kLargePageBytes);
  void* raw = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto rawStart = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = largePageAbove(rawStart);
  const uintptr_t head = start - rawStart;
  if (head > 0) munmap(raw, head);
  if (kLargePage - head > 0) munmap(reinterpret_cast<void*>(start + length), kLargePage - head);
#ifdef MADV_HUGEPAGE
  // Advice only: without large pages the mapping works the same.
  if (largePagesFreeFor(length)) (void)madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(start);
}

void unmapScratchMemory(void* start, int64_t bytes) {
  if (start == nullptr || bytes <= 0) return;
  const int64_t page = systemPageSize();
  munmap(start, static_cast<size_t>((bytes + page - 1) / page * page));
}

namespace {

// The views of files being read. A file that another program shrinks
// beneath its view makes the system raise SIGBUS at the first page it no
// longer holds: that page, and the whole pages of the view after it, are
// then read as zeros and the view is marked cut, so that the reader reads
// the file anew instead of the whole program ending. The page holding the
// file's last bytes and the writable bytes after them is not replaced: it
// is replaced too, and the bytes the view was made with after the file's
// are written there again.
struct WatchedView {
  std::atomic<uintptr_t> first{0};     // the view's first page; 0 when the slot is free
  std::atomic<uintptr_t> lastPage{0};  // the page of the file's last bytes
  std::atomic<bool> cut{false};
  // The bytes after the file's, put back where that page is replaced.
  char* tailAt = nullptr;
  char tail[kViewTailBytes] = {};
  size_t tailLength = 0;
};
constexpr int kWatchedViews = 64;
WatchedView watchedViews[kWatchedViews];
struct sigaction busBefore {};
std::once_flag busHandlerOnce;

void onBusError(int number, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  const auto page = static_cast<uintptr_t>(systemPageSize());
  for (WatchedView& v : watchedViews) {
    const uintptr_t first = v.first.load(std::memory_order_acquire);
    const uintptr_t last = v.lastPage.load(std::memory_order_acquire);
    if (first == 0 || at < first || at >= last + page) continue;
    const uintptr_t from = at / page * page;
    const uintptr_t to = from < last ? last : from + page;
    // mmap is a plain system call, as a handler may make.
    if (mmap(reinterpret_cast<void*>(from), to - from, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
             -1, 0) == MAP_FAILED)
      break;
    if (to > last)
      for (size_t i = 0; i < v.tailLength; ++i) v.tailAt[i] = v.tail[i];
    v.cut.store(true, std::memory_order_release);
    return;
  }
  // Not a view's: what was there before.
  if ((busBefore.sa_flags & SA_SIGINFO) != 0 && busBefore.sa_sigaction != nullptr) {
    busBefore.sa_sigaction(number, info, context);
  } else if (busBefore.sa_handler != SIG_DFL && busBefore.sa_handler != SIG_IGN && busBefore.sa_handler != nullptr) {
    busBefore.sa_handler(number);
  } else {
    (void)signal(number, SIG_DFL);
    (void)raise(number);
  }
}

void installBusHandler() {
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  (void)sigaction(SIGBUS, &action, &busBefore);
}

WatchedView* watchView(char* start, char* lastBytes, std::string_view tail) {
  std::call_once(busHandlerOnce, installBusHandler);
  static std::mutex taking;
  const std::lock_guard<std::mutex> hold(taking);
  const auto page = static_cast<uintptr_t>(systemPageSize());
  for (WatchedView& v : watchedViews) {
    if (v.first.load(std::memory_order_acquire) != 0) continue;
    v.lastPage.store(reinterpret_cast<uintptr_t>(lastBytes) / page * page, std::memory_order_relaxed);
    v.cut.store(false, std::memory_order_relaxed);
    v.tailAt = lastBytes + 1;
    v.tailLength = std::min(tail.size(), sizeof v.tail);
    if (v.tailLength > 0) std::memcpy(v.tail, tail.data(), v.tailLength);
    v.first.store(reinterpret_cast<uintptr_t>(start) / page * page, std::memory_order_release);
    return &v;
  }
  return nullptr;
}

WatchedView* watchedViewOf(const char* view) {
  const auto page = static_cast<uintptr_t>(systemPageSize());
  const uintptr_t first = reinterpret_cast<uintptr_t>(view) / page * page;
  for (WatchedView& v : watchedViews)
    if (v.first.load(std::memory_order_acquire) == first) return &v;
  return nullptr;
}

}  // namespace

char* mapFileView(int descriptor, int64_t offset, int64_t bytes, int64_t extra, std::string_view tail) {
  if (descriptor < 0 || offset < 0 || bytes <= 0 || extra < 0 || tail.size() > static_cast<size_t>(extra) ||
      tail.size() > kViewTailBytes)
    return nullptr;
  struct stat status{};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < offset + bytes) return nullptr;
  const int64_t page = systemPageSize();
  const int64_t head = offset % page;
  const int64_t fileLength = head + bytes;
  const int64_t length = (fileLength + extra + page - 1) / page * page;
  // Room for the whole view first, fresh pages that read as zero; the
  // file's pages then replace its start.
  void* room = mmap(nullptr, static_cast<size_t>(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return nullptr;
  // Watched before the file's pages come, so that a fault of its very first
  // read is the view's; without a free slot there is no view.
  char* start = static_cast<char*>(room);
  if (watchView(start, start + fileLength - 1, tail) == nullptr) {
    munmap(room, static_cast<size_t>(length));
    return nullptr;
  }
  void* file = mmap(room, static_cast<size_t>(fileLength), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED,
                    descriptor, static_cast<off_t>(offset - head));
  if (file == MAP_FAILED) {
    watchedViewOf(start)->first.store(0, std::memory_order_release);
    munmap(room, static_cast<size_t>(length));
    return nullptr;
  }
  if (!tail.empty()) std::memcpy(start + fileLength, tail.data(), tail.size());
  return start + head;
}

bool fileViewWasCut(const char* view) {
  const WatchedView* v = view == nullptr ? nullptr : watchedViewOf(view);
  return v != nullptr && v->cut.load(std::memory_order_acquire);
}

void unmapFileView(char* view, int64_t offset, int64_t bytes, int64_t extra) {
  if (view == nullptr) return;
  const int64_t page = systemPageSize();
  const int64_t head = offset % page;
  const int64_t length = (head + bytes + extra + page - 1) / page * page;
  // No longer watched before the pages go, so that no later mapping at the
  // address is taken for the view.
  if (WatchedView* watched = watchedViewOf(view)) watched->first.store(0, std::memory_order_release);
  munmap(view - head, static_cast<size_t>(length));
}

void releasePages(void* start, int64_t bytes) {
  char* first = nullptr;
  int64_t length = 0;
  if (innerPages(start, bytes, first, length)) (void)madvise(first, static_cast<size_t>(length), MADV_DONTNEED);
}

void prefaultForWrite(void* start, int64_t bytes) {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;  // older headers lack it; older systems refuse it
#endif
  char* first = nullptr;
  int64_t length = 0;
  if (innerPages(start, bytes, first, length)) (void)madvise(first, static_cast<size_t>(length), MADV_POPULATE_WRITE);
}

void adviseLargePages(void* start, int64_t bytes, bool large) {
#ifdef MADV_HUGEPAGE
  if (bytes <= 0) return;
  const auto lo = reinterpret_cast<uintptr_t>(start);
  const uintptr_t first = largePageAbove(lo);
  const uintptr_t last = largePageBelow(lo + static_cast<uintptr_t>(bytes));
  if (last > first && (!large || largePagesFreeFor(last - first)))
    (void)madvise(reinterpret_cast<void*>(first), last - first, large ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#else
  (void)start;
  (void)bytes;
  (void)large;
#endif
}

bool commitLargePages(void* start, int64_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes <= 0 || bytes % kLargePageBytes != 0 || reinterpret_cast<uintptr_t>(start) % kLargePageBytes != 0 ||
      !largePagesFreeFor(static_cast<uintptr_t>(bytes)))
    return false;
  // Advised before it is opened, so that no fault between the two takes a small page.
  if (madvise(start, static_cast<size_t>(bytes), MADV_HUGEPAGE) != 0) return false;
  return mprotect(start, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE) == 0;
#else
  (void)start;
  (void)bytes;
  return false;
#endif
}

MachineMemory machineMemory() {
  MachineMemory m;
  const int64_t page = systemPageSize();
  const long total = sysconf(_SC_PHYS_PAGES);
  if (total > 0) m.totalPhysical = static_cast<int64_t>(total) * page;
  const int64_t availableKb = meminfoKilobytes("MemAvailable");
  if (availableKb >= 0) {
    m.availablePhysical = availableKb * 1024;
  } else {
    const long avail = sysconf(_SC_AVPHYS_PAGES);
    if (avail > 0) m.availablePhysical = static_cast<int64_t>(avail) * page;
  }
  return m;
}

int64_t runtimeHeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

void keepMediumRequestsInRuntimeHeap() {
  // A fixed threshold stops the heap from moving its trim threshold with it,
  // so the trim threshold is set as the heap itself would set it for this
  // one: free pages at the top of the heap beyond twice it go back.
  (void)mallopt(M_MMAP_THRESHOLD, static_cast<int>(kScratchMappingMinimum));
  (void)mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kScratchMappingMinimum));
}

}  // namespace tamrix::platform
