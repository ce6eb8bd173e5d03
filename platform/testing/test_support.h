#pragma once
// Helpers shared by the test binaries.

#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
class nobject;
}

namespace tamrix::testing {

// The fresh directory the test main made for this run; XDG_CONFIG_HOME and
// TMPDIR point inside it.
const std::filesystem::path& testRunDirectory();

// A path in the run directory with nothing at it yet.
std::filesystem::path freshTestPath(const char* name);

// A whole file's bytes ("" when it cannot be read), and a file made of bytes.
std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);
// The bytes of a file in the run directory.
std::vector<uint8_t> runFileBytes(const std::string& name);

// Runs one line as typed at the command line (errors not shown by the
// processor) and answers the error it raised, 0 for none: the one left
// pending, else the one its handler showed and cleared itself, which the
// program's error counter keeps. The thread's error record is clear after.
int32_t runCommandLine(std::string_view text, nobject* context = nullptr);

// Installs a scripted user interface for one test and fails the test when a
// question came that the test did not script, or a scripted answer was left.
class ScopedScriptedUi {
 public:
  ScopedScriptedUi();
  ~ScopedScriptedUi();
  ScopedScriptedUi(const ScopedScriptedUi&) = delete;
  ScopedScriptedUi& operator=(const ScopedScriptedUi&) = delete;

  ui::ScriptedUiBackend& operator*() { return *backend_; }
  ui::ScriptedUiBackend* operator->() { return backend_; }

 private:
  ui::ScriptedUiBackend* backend_;
  std::unique_ptr<ui::UiBackend> previous_;
};

// Sets the C library's time zone (TZ) for one test and restores it after.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool hadZone_ = false;
  std::string previous_;
};

// A fixture whose tests start and end with an empty thread error record, for
// functions that report through it.
class ThreadErrorFixture : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
};

}  // namespace tamrix::testing

// Matches when the calling thread's error record holds `code`.
MATCHER_P(HasPendingError, code, "") {
  (void)arg;
  const int32_t pending = tamrix::currentThreadErrorCode();
  *result_listener << "pending error code is " << pending;
  return pending == code;
}
