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
class db_exception;
class nobject;
class vstring;
class workbook;
class workfile;
}  // namespace tamrix

namespace tamrix::testing {

// The fresh directory the test main made for this run; XDG_CONFIG_HOME and
// TMPDIR point inside it.
const std::filesystem::path& testRunDirectory();

// A path in the run directory with nothing at it yet.
std::filesystem::path freshTestPath(const char* name);

// A whole file's bytes ("" when it cannot be read), and a file made of bytes.
std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);
// The files in the running-object table's folder whose names carry the
// process: its entries (and what a write cut short left of one) and its
// exporter's socket, by name in order.
std::vector<std::string> runningObjectFilesOf(const std::filesystem::path& folder, int pid);
// What a shell command writes to its output and error streams.
std::string runCommand(const std::string& command);
// The page count pdfinfo reads from a PDF file, -1 when it reads none.
int pdfPageCount(const std::string& pdf);
// A text of the engine as a string.
std::string textOf(const vstring& text);
// The message a db_exception carries.
std::string messageOf(const db_exception& error);
// The bytes of a file in the run directory.
std::vector<uint8_t> runFileBytes(const std::string& name);

// Runs one line as typed at the command line (errors not shown by the
// processor) and answers the error it raised, 0 for none: the one left
// pending, else the one its handler showed and cleared itself, which the
// program's error counter keeps. The thread's error record is clear after.
int32_t runCommandLine(std::string_view text, nobject* context = nullptr);

// WFCREATE specifications of the page shapes tests share: `count` years or
// quarters from 1990, and `count` undated observations.
std::string annualFrom1990(int32_t count);
std::string quarterlyFrom1990(int32_t count);
std::string undatedOf(int32_t count);

// A workfile made as WFCREATE makes it, from a specification such as
// "a 1990 1999", "q 1990q1 1991q4" or "u 10": its page is the active one
// while it lives, with the page sample a created page has, and the workfile
// is closed after. A specification that fails ends the run: every test
// after it would stand on a page that is not there.
class CreatedWorkfile {
 public:
  explicit CreatedWorkfile(const std::string& spec, const std::string& pageName = "");
  ~CreatedWorkfile();
  CreatedWorkfile(const CreatedWorkfile&) = delete;
  CreatedWorkfile& operator=(const CreatedWorkfile&) = delete;

  workbook* book() const { return book_; }
  workfile& page() const;
  workfile& operator*() const { return page(); }
  workfile* operator->() const { return &page(); }
  // The page's own sample takes the text, as SMPL gives it; the test fails
  // when the text does not apply.
  void smpl(const std::string& text) const;
  // A further page made as PAGECREATE makes it; it becomes the current one.
  workfile* addPage(const std::string& spec, const std::string& pageName) const;
  // The workfile's current page itself (page() is the workfile, which shows it).
  workfile* currentPage() const;

 private:
  workfile* previous_ = nullptr;
  workbook* book_ = nullptr;
};

// A workfile file opened as WFOPEN opens it (openWorkfileFile), closed
// after; null when it could not be opened, with the error left pending.
class OpenedWorkfile {
 public:
  explicit OpenedWorkfile(const std::string& path);
  ~OpenedWorkfile();
  OpenedWorkfile(const OpenedWorkfile&) = delete;
  OpenedWorkfile& operator=(const OpenedWorkfile&) = delete;

  workbook* get() const { return book_; }
  workbook* operator->() const { return book_; }

 private:
  workfile* previous_ = nullptr;
  workbook* book_ = nullptr;
};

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
