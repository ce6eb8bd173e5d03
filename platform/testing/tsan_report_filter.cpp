// Under ThreadSanitizer only: a race in which our own code made one of the
// two accesses is reported, whatever the suppressions say.
//
// Qt is not built with the sanitizer, so its locks are invisible to it, and
// memory that Qt's own threads hand over under them shows as raced. The tsan
// test preset's suppressions file (cmake/tsan-qt.supp) silences races that
// pass through Qt's libraries, but a suppression matches any frame of a
// stack, and our code runs on top of Qt's event loop and under Qt's calls.
// So a suppressed race stays silent only when Qt (or glib beneath it) made
// every access: walking an access's stack from the top, past the sanitizer's
// and other libraries' frames, a frame of Qt comes before any of ours.

#if defined(__SANITIZE_THREAD__)
#define TAMRIX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAMRIX_THREAD_SANITIZER 1
#endif
#endif

#if defined(TAMRIX_THREAD_SANITIZER)

#include <dlfcn.h>

#include <string_view>

const char* tamrixTestBuildRoot();

// The sanitizer's report interface, as its runtime exports it for debuggers.
extern "C" {
int __tsan_get_report_data(void* report, const char** description, int* count, int* stack_count,
                           int* mop_count, int* loc_count, int* mutex_count, int* thread_count,
                           int* unique_tid_count, void** sleep_trace, unsigned long trace_size);
int __tsan_get_report_mop(void* report, unsigned long idx, int* tid, void** addr, int* size, int* write,
                          int* atomic, void** trace, unsigned long trace_size);
}

namespace {

enum class Maker { ours, qt, other };

// Cairo, like Qt, is not built with the sanitizer: the contexts it frees go
// to a pool of its own, taken again by another thread's next context
// through atomics the sanitizer does not see.
bool isQtLibrary(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  return name.starts_with("libQt6") || name.starts_with("libglib-2.0.") || name.starts_with("libcairo.");
}

Maker makerOf(void* pc) {
  Dl_info here{};
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&makerOf), &here) == 0 || dladdr(pc, &info) == 0 ||
      info.dli_fname == nullptr) {
    return Maker::other;
  }
  // The test binary itself, and the libraries built beside it.
  if (info.dli_fbase == here.dli_fbase) return Maker::ours;
  const std::string_view path = info.dli_fname;
  if (path.starts_with(tamrixTestBuildRoot())) return Maker::ours;
  return isQtLibrary(path) ? Maker::qt : Maker::other;
}

bool isMadeByOurCode(void* report, unsigned long access) {
  constexpr unsigned long kDepth = 64;
  void* trace[kDepth] = {};
  int tid = 0;
  void* address = nullptr;
  int size = 0;
  int write = 0;
  int atomic = 0;
  if (__tsan_get_report_mop(report, access, &tid, &address, &size, &write, &atomic, trace, kDepth) == 0) {
    return true;
  }
  for (void* pc : trace) {
    if (pc == nullptr) break;
    switch (makerOf(pc)) {
      case Maker::ours: return true;
      case Maker::qt: return false;
      case Maker::other: break;
    }
  }
  return false;
}

}  // namespace

namespace __tsan {

struct ReportDesc;

// The runtime's hook for each report, told whether a suppression matched;
// the report is printed and counted unless this returns true.
bool OnReport(const ReportDesc* report, bool suppressed) {
  if (!suppressed) return false;
  void* desc = const_cast<ReportDesc*>(report);
  const char* description = nullptr;
  int count = 0;
  int stacks = 0;
  int accesses = 0;
  int locations = 0;
  int mutexes = 0;
  int threads = 0;
  int uniqueThreads = 0;
  void* sleep = nullptr;
  if (__tsan_get_report_data(desc, &description, &count, &stacks, &accesses, &locations, &mutexes, &threads,
                             &uniqueThreads, &sleep, 1) == 0) {
    return false;
  }
  for (int access = 0; access < accesses; ++access) {
    if (isMadeByOurCode(desc, static_cast<unsigned long>(access))) return false;
  }
  return true;
}

}  // namespace __tsan

#endif
