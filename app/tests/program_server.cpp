// The program suite's runner (scripts/run-programs) starts this test program
// once and has it run each program in a child forked for it. It is the same
// program as `tamrix`: the same objects and the same entry, so without
// --serve-programs it is `tamrix`, and each child runs what `tamrix -b` runs,
// from the state a fresh start of `tamrix` has when it reaches `main`. The
// start's loading, relocation and the sanitizers' set-up are then paid once.
//
// The server forks before anything of the engine runs, and only while the
// process has one thread; it reads and writes its requests on file
// descriptors alone, never through the C library's buffered streams, which
// a child would inherit. Each request, on standard input:
//   "<bytes>\n" and then that many bytes of strings, each ending in a zero
//   byte: the working folder, the files of standard input, output and error,
//   a file the child writes as it exits through `exit`, "taken" when the
//   evaluator's fast path for numbers took anything in its run and "none"
//   when it did not (lang/eval/number_steps.h; empty: no file), the number
//   of arguments, the arguments (the first the path of
//   `tamrix`), and the environment as NAME=VALUE entries;
// each answer, on standard output:
//   "started <pid>\n" and, when the child ended, "exited <status>\n" or
//   "signalled <signal>\n"; or "refused <reason>\n" when the child could not
//   be started as a fresh `tamrix` would be (the process runs more than one
//   thread; a variable read as the program starts, such as LD_LIBRARY_PATH,
//   differs from the server's; the folder or a file cannot be opened), and
//   the runner starts one.
//
// A child leaves as a returning `main` does, through `exit`, and the leak
// check at its end runs as at a fresh start's, after the static objects and
// the libraries have let go of what they hold. Only the address checker's
// undoing of its marks around each global variable is left out (below).
//
// --plant NAME makes the server wrong in one way, for the runner's self-test
// to show that its comparison of served and fresh runs catches it.

#include <dlfcn.h>
#include <link.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/program_main.h"
#include "platform/sys/sanitizer_defaults.h"
#include "runtime/fast_paths.h"

extern "C" char** environ;

namespace {

using UnregisterGlobals = void (*)(void*, uintptr_t);

// The address checker's own, which this program's stands in front of.
const UnregisterGlobals checkerUnregisterGlobals =
    reinterpret_cast<UnregisterGlobals>(::dlsym(RTLD_NEXT, "__asan_unregister_globals"));

// Set in a child once its program has returned and the child exits.
bool childEnding = false;

}  // namespace

// Called by each module's destructor, at the exit and when a library is
// unloaded, to clear the address checker's marks around the module's global
// variables. At a child's exit the marks can stay (an access past a global's
// end in a later destructor is then still an error), and clearing them
// writes to every page of marks the child shares with the server, so that
// the system copies each first: a cost every program of the suite paid. The
// leak check does not read them. Elsewhere the checker's own runs.
extern "C" void __asan_unregister_globals(void* globals, uintptr_t count) {
  if (childEnding || checkerUnregisterGlobals == nullptr) return;
  checkerUnregisterGlobals(globals, count);
}

namespace {

// The places of a request's strings before its arguments.
constexpr size_t kFastPathNote = 4;
constexpr size_t kArgumentCount = 5;

enum class Plant { None, LoseStandardError, KeepServerFolder, UnflushedOutput, ThreadBeforeFork, LeakInChild };

[[nodiscard]] bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

[[nodiscard]] bool readAll(int fd, char* into, size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, into, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The next request's strings; false at the end of the input or on a request
// that cannot be read.
[[nodiscard]] bool readRequest(std::vector<std::string>& strings) {
  std::string header;
  char c = 0;
  while (header.size() < 20) {
    if (!readAll(0, &c, 1)) return false;
    if (c == '\n') break;
    header += c;
  }
  char* end = nullptr;
  const unsigned long long bytes = std::strtoull(header.c_str(), &end, 10);
  if (header.empty() || *end != '\0' || bytes > (64u << 20)) return false;
  std::string body(bytes, '\0');
  if (!readAll(0, body.data(), body.size())) return false;
  strings.clear();
  size_t from = 0;
  while (from < body.size()) {
    const size_t zero = body.find('\0', from);
    if (zero == std::string::npos) return false;
    strings.emplace_back(body, from, zero - from);
    from = zero + 1;
  }
  return true;
}

// Whether the loader, the sanitizers or a library reads the variable as the
// process starts, before `main` (as breaking on getenv up to `main` and the
// loader's and sanitizers' documentation show): a child cannot take a value
// other than the server's.
bool readAtStart(std::string_view entry) {
  const std::string_view name = entry.substr(0, entry.find('='));
  for (const std::string_view prefix : {"LD_", "GFORTRAN_", "OPENBLAS_", "OMP_", "GOTO_"}) {
    if (name.starts_with(prefix)) return true;
  }
  return name.ends_with("SAN_OPTIONS") || name == "GLIBC_TUNABLES" || name == "PIXMAN_DISABLE" ||
         name == "OPENSSL_ia32cap";
}

// The entries of an environment the start reads, sorted.
std::vector<std::string> startEntries(const std::vector<std::string>& entries) {
  std::vector<std::string> read;
  for (const std::string& entry : entries) {
    if (readAtStart(entry)) read.push_back(entry);
  }
  std::sort(read.begin(), read.end());
  return read;
}

// The first entry the start reads that differs between the two, by name.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> differing;
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differing));
  if (differing.empty()) return {};
  return differing.front().substr(0, differing.front().find('='));
}

// The number of threads the process runs, from the kernel; 0 when unknown.
int threadCount() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[4096];
  ssize_t size = 0;
  while (size < static_cast<ssize_t>(sizeof text) - 1) {
    const ssize_t n = ::read(fd, text + size, sizeof text - 1 - static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += n;
  }
  ::close(fd);
  text[size] = '\0';
  const char* line = std::strstr(text, "\nThreads:");
  return line == nullptr ? 0 : std::atoi(line + 9);
}

// Puts `path` opened with `flags` at descriptor `target`; the reason when it
// cannot.
[[nodiscard]] std::string openAt(const std::string& path, int flags, int target) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
  if (::dup2(fd, target) < 0) return "cannot use " + path + ": " + std::strerror(errno);
  ::close(fd);
  return {};
}

// The child's arguments, kept where the leak check at its exit sees them, as
// a start's are on its first stack.
char** volatile childArguments = nullptr;

// The file a child writes at its exit: whether the fast path took anything.
// A child that ends otherwise (killed, or by _exit) writes none.
const char* fastPathNote = nullptr;

void noteTheFastPath() {
  if (fastPathNote == nullptr) return;
  const int fd = ::open(fastPathNote, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  (void)writeAll(fd, tamrix::fastPathTaken() ? "taken" : "none");
  ::close(fd);
}

// A block that no pointer holds once this returns, for the leak check to find.
void* volatile plantedBlock = nullptr;
[[gnu::noinline]] void leakBlock() {
  plantedBlock = std::malloc(64);
  plantedBlock = nullptr;
}

// In the child: the request's folder, files and environment, then the
// program's entry and the exit a returning `main` takes. A set-up that fails
// writes its reason on `report` and ends the child without running anything.
[[noreturn]] void runChild(std::vector<std::string>& request, int report, Plant plant) {
  std::string failure;
  const size_t argc = std::strtoul(request[kArgumentCount].c_str(), nullptr, 10);
  if (plant != Plant::KeepServerFolder && ::chdir(request[0].c_str()) != 0) {
    failure = "cannot enter " + request[0] + ": " + std::strerror(errno);
  }
  if (failure.empty()) failure = openAt(request[1], O_RDONLY, 0);
  if (failure.empty()) failure = openAt(request[2], O_WRONLY | O_CREAT | O_TRUNC, 1);
  if (failure.empty() && plant != Plant::LoseStandardError)
    failure = openAt(request[3], O_WRONLY | O_CREAT | O_TRUNC, 2);
  if (!failure.empty()) {
    (void)writeAll(report, failure);
    ::_exit(127);
  }
  // Made for the rest of the process, as a start's are: the libraries'
  // finalisers read the environment after static objects are gone.
  char** arguments = new char*[argc + 1];
  childArguments = arguments;
  const size_t first = kArgumentCount + 1;
  char** environment = new char*[request.size() - first - argc + 1];
  for (size_t i = 0; i < argc; ++i) arguments[i] = request[first + i].data();
  arguments[argc] = nullptr;
  for (size_t i = first + argc; i < request.size(); ++i) environment[i - first - argc] = request[i].data();
  environment[request.size() - first - argc] = nullptr;
  environ = environment;
  // What the C library took from the server's command line at its start.
  program_invocation_name = arguments[0];
  const char* slash = std::strrchr(arguments[0], '/');
  program_invocation_short_name = slash != nullptr ? const_cast<char*>(slash + 1) : arguments[0];
  // Every descriptor but the three standard ones goes, as for a fresh start.
  ::close_range(3, ~0u, 0);
  if (plant == Plant::LeakInChild) leakBlock();
  if (!request[kFastPathNote].empty()) {
    fastPathNote = request[kFastPathNote].c_str();
    std::atexit(&noteTheFastPath);
  }
  const int status = tamrix::runProgram(static_cast<int>(argc), arguments);
  childEnding = true;
  std::exit(status);
}

// Reads a byte of each page of every module's writable segments, which the
// leak check at each child's exit reads in full: a page the server has not
// read has no entry in the page tables a child inherits, and each child
// would fault it in again (the zero pages of uninitialised data above all).
[[gnu::no_sanitize_address]] int readWritableSegments(dl_phdr_info* info, size_t, void*) {
  const long page = ::sysconf(_SC_PAGESIZE);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0) continue;
    const uintptr_t begin = (info->dlpi_addr + segment.p_vaddr) & ~static_cast<uintptr_t>(page - 1);
    const uintptr_t end = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
    for (uintptr_t at = begin; at < end; at += static_cast<uintptr_t>(page)) {
      (void)*reinterpret_cast<const volatile char*>(at);
    }
  }
  return 0;
}

void* sleepForever(void*) {
  for (;;) ::pause();
}

int serve(Plant plant) {
  if (plant == Plant::ThreadBeforeFork) {
    pthread_t thread;
    pthread_create(&thread, nullptr, &sleepForever, nullptr);
  }
  if (plant == Plant::UnflushedOutput) std::fputs("served\n", stdout);
  ::dl_iterate_phdr(&readWritableSegments, nullptr);
  std::vector<std::string> own;
  for (char** entry = environ; *entry != nullptr; ++entry) own.emplace_back(*entry);
  const std::vector<std::string> ownStart = startEntries(own);
  own.clear();
  std::vector<std::string> request;
  while (readRequest(request)) {
    if (request.size() <= kArgumentCount) return 2;
    const size_t argc = std::strtoul(request[kArgumentCount].c_str(), nullptr, 10);
    if (argc == 0 || kArgumentCount + 1 + argc > request.size()) return 2;
    const std::vector<std::string> asked = startEntries(std::vector<std::string>(
        request.begin() + static_cast<std::ptrdiff_t>(kArgumentCount + 1 + argc), request.end()));
    if (const std::string name = firstDifference(ownStart, asked); !name.empty()) {
      if (!writeAll(1, "refused " + name + " is read as the program starts and differs from the server's\n"))
        return 2;
      continue;
    }
    if (const int threads = threadCount(); threads != 1) {
      if (!writeAll(1, "refused the server runs " + std::to_string(threads) + " threads\n")) return 2;
      continue;
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return 2;
    const pid_t child = ::fork();
    if (child < 0) {
      ::close(report[0]);
      ::close(report[1]);
      if (!writeAll(1, std::string("refused cannot fork: ") + std::strerror(errno) + "\n")) return 2;
      continue;
    }
    if (child == 0) {
      ::close(report[0]);
      runChild(request, report[1], plant);
    }
    ::close(report[1]);
    std::string failure;
    char text[512];
    for (;;) {
      const ssize_t n = ::read(report[0], text, sizeof text);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      failure.append(text, static_cast<size_t>(n));
    }
    ::close(report[0]);
    if (!failure.empty()) {
      int ignored = 0;
      while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
      }
      for (char& c : failure) c = c == '\n' ? ' ' : c;
      if (!writeAll(1, "refused " + failure + "\n")) return 2;
      continue;
    }
    if (!writeAll(1, "started " + std::to_string(child) + "\n")) return 2;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return 2;
    }
    const std::string answer = WIFEXITED(status) ? "exited " + std::to_string(WEXITSTATUS(status)) + "\n"
                                                 : "signalled " + std::to_string(WTERMSIG(status)) + "\n";
    if (!writeAll(1, answer)) return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--serve-programs") == 0) {
    Plant plant = Plant::None;
    if (argc == 4 && std::strcmp(argv[2], "--plant") == 0) {
      const std::string_view name = argv[3];
      if (name == "lose-stderr")
        plant = Plant::LoseStandardError;
      else if (name == "keep-server-folder")
        plant = Plant::KeepServerFolder;
      else if (name == "unflushed-output")
        plant = Plant::UnflushedOutput;
      else if (name == "thread-before-fork")
        plant = Plant::ThreadBeforeFork;
      else if (name == "leak-in-child")
        plant = Plant::LeakInChild;
      else
        return 2;
    } else if (argc != 2) {
      return 2;
    }
    return serve(plant);
  }
  return tamrix::runProgram(argc, argv);
}
