// The main of a fuzz folder's replay program in the test build. Each argument
// is <target>=<path>: the target runs over every file of the corpus folder or
// the file at the path, in name order, so that the sanitizers see each input
// that was once found or kept. The targets run in the order of the arguments,
// all in this one process. An input that takes the process past the fuzz
// build's memory limit fails the replay, as it fails the search; an input
// that ends the process (a sanitizer's report, an abort) is named on the way
// out, with its target.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/sys/sanitizer_defaults.h"
#include "platform/testing/fuzz_replay.h"

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The fuzz build's -rss_limit_mb.
constexpr long kRssLimitKb = 2048L * 1024;

long peakRssKb() {
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

// What is being replayed, for the words written when the process dies.
char currentInput[4096] = "";

void tellCurrentInput() {
  if (currentInput[0] == '\0') return;
  static const char kLead[] = "\nthe replay ended in ";
  (void)!write(STDERR_FILENO, kLead, sizeof kLead - 1);
  (void)!write(STDERR_FILENO, currentInput, std::strlen(currentInput));
  (void)!write(STDERR_FILENO, "\n", 1);
}

void onAbort(int signal) {
  tellCurrentInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void setCurrentInput(std::string_view target, const std::filesystem::path& input) {
  const std::string text = std::string(target) + " over " + input.string();
  const size_t length = std::min(text.size(), sizeof currentInput - 1);
  std::memcpy(currentInput, text.data(), length);
  currentInput[length] = '\0';
}

const tamrix::fuzzing::ReplayTarget* findTarget(std::string_view name) {
  for (const tamrix::fuzzing::ReplayTarget& target : tamrix::fuzzing::replayTargets())
    if (name == target.name) return &target;
  return nullptr;
}

// The files of a corpus folder, or the one file, in name order; empty when
// there is nothing at the path.
std::vector<std::filesystem::path> inputsAt(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> inputs;
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  } else if (std::filesystem::is_regular_file(path)) {
    inputs.push_back(path);
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <target>=<corpus folder or file>...\ntargets:", argv[0]);
    for (const tamrix::fuzzing::ReplayTarget& target : tamrix::fuzzing::replayTargets())
      std::fprintf(stderr, " %s", target.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(tellCurrentInput);
  std::signal(SIGABRT, onAbort);

  size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const size_t equals = argument.find('=');
    const tamrix::fuzzing::ReplayTarget* target =
        equals == std::string_view::npos ? nullptr : findTarget(argument.substr(0, equals));
    if (target == nullptr) {
      std::fprintf(stderr, "%s: not <target>=<path> with a target of this program\n", argv[i]);
      return 2;
    }
    const std::filesystem::path path(argument.substr(equals + 1));
    const std::vector<std::filesystem::path> inputs = inputsAt(path);
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no corpus at %s, or it is empty\n", target->name, path.c_str());
      return 2;
    }
    for (const std::filesystem::path& input : inputs) {
      setCurrentInput(target->name, input);
      std::ifstream in(input, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      target->testOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      if (peakRssKb() > kRssLimitKb) {
        std::fprintf(stderr, "%s over %s took the process past %ld MB\n", target->name, input.c_str(),
                     kRssLimitKb / 1024);
        return 1;
      }
    }
    currentInput[0] = '\0';
    std::printf("%s: %zu inputs replayed\n", target->name, inputs.size());
    total += inputs.size();
  }
  std::printf("%zu inputs replayed\n", total);
  return 0;
}
