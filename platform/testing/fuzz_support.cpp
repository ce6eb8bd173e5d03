/*
 * Gives each fuzz input the same starting state and cuts its bytes into values. The first call
 * that needs the process builds one static Process, which makes a folder, points the environment
 * into it and starts the program; later inputs reuse it and only have their error record and
 * random seed reset.
 */
#include "platform/testing/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup/program_startup.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"

namespace tamrix::fuzzing {
namespace {

std::filesystem::path makeRunFolder() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp replaces the X's in place, so the pattern afterwards holds the real folder name.
  std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
  pattern += "/tamrix-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  const std::filesystem::path folder = pattern;
  std::filesystem::create_directories(folder / "config");
  std::filesystem::create_directories(folder / "tmp");
  std::filesystem::create_directories(folder / "files");
  return folder;
}

struct Process {
  // Initialized before the constructor body runs, so makeRunFolder still reads the caller's
  // TMPDIR, not the one set below.
  std::filesystem::path folder = makeRunFolder();

  Process() {
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    startProgram({.startThreadPool = false});
  }
  ~Process() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Process& process() {
  static Process p;
  return p;
}

}  // namespace

void beginInput() {
  (void)process();
  threadErrorClear();
  seedRandomDraws();
}

void seedRandomDraws() { currentRandomGenerator().seed(1); }

const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path files = process().folder / "files";
  return files;
}

double FuzzInput::f64() {
  const uint64_t bits = static_cast<uint64_t>(u32()) | static_cast<uint64_t>(u32()) << 32;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The bytes "ab\0c" give "ab" and leave the position at 3, past the NUL; the next call gives "c".
std::string FuzzInput::text() {
  const size_t start = position_;
  while (position_ < size_ && data_[position_] != 0) ++position_;
  std::string out(reinterpret_cast<const char*>(data_ + start), position_ - start);
  if (position_ < size_) ++position_;
  return out;
}

// The view points into the input's own buffer and must not outlive it.
std::string_view FuzzInput::rest() {
  const std::string_view out(reinterpret_cast<const char*>(data_ + position_),
                             size_ - std::min(position_, size_));
  position_ = size_;
  return out;
}

}  // namespace tamrix::fuzzing
