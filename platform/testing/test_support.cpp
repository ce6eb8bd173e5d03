#include "platform/testing/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>

#include "lang/command/command_processor.h"
#include "platform/testing/test_own_folder.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/files/file_types.h"
#include "runtime/text/vstring.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/files/workfile_files.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix::testing {

// Only the path is cleared. Nothing is created at it, and a removal that fails throws and so fails
// the test.
std::filesystem::path freshTestPath(const char* name) {
  const std::filesystem::path path = testRunDirectory() / name;
  // What an earlier round of the same test left there goes too, folders
  // with their contents, so a repeated or reordered run starts as the first.
  std::filesystem::remove_all(path);
  return path;
}

std::filesystem::path memoryTestPath(const char* name) {
  const std::filesystem::path path = memoryRunDirectory() / name;
  std::filesystem::remove_all(path);
  return path;
}

// A parameterized test has slashes in its names, so "Sizes/Grid.Draws/0" becomes the single folder
// "Sizes_Grid.Draws_0".
std::filesystem::path testOwnFolder() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test == nullptr ? "outside-tests" : std::string(test->test_suite_name()) + "." + test->name();
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path folder = testRunDirectory() / name;
  static std::mutex lock;
  // The start value matches no real count, so the first call empties its folder even while the
  // count is still 0. One variable serves all tests, because the count rises at each test start.
  static uint64_t emptiedInRound = UINT64_MAX;
  const std::lock_guard<std::mutex> guard(lock);
  if (emptiedInRound != testStartCount()) {
    std::filesystem::remove_all(folder);
    emptiedInRound = testStartCount();
  }
  std::filesystem::create_directories(folder);
  return folder;
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> runningObjectFilesOf(const std::filesystem::path& folder, int pid) {
  const std::string id = std::to_string(pid);
  std::vector<std::string> files;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ignored;
  for (const auto& item : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = item.path().filename().string();
    // The separator after the number keeps process 12 from matching "rot-123-". The beginnings
    // differ, so a name is added once at most.
    for (const std::string& prefix : {"exporter-" + id + ".", "rot-" + id + "-", "class-" + id + "-"}) {
      if (name.starts_with(prefix)) files.push_back(name);
    }
  }
  // Directory iteration has no set order, so sorting is what lets tests compare the list directly.
  std::sort(files.begin(), files.end());
  return files;
}

// The exit status is dropped, and a pipe that cannot be opened gives "". Lines longer than the
// buffer arrive in pieces and are joined again.
std::string runCommand(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  return out;
}

int pdfPageCount(const std::string& pdf) {
  const std::string info = runCommand("pdfinfo " + pdf);
  const size_t at = info.find("Pages:");
  // "Pages:" is 6 characters long and atoi skips the blanks after it, so "Pages:   3" gives 3.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string textOf(const vstring& text) { return std::string(text.view()); }

std::string messageOf(const db_exception& error) { return std::string(db_exception_message(error).view()); }

std::vector<uint8_t> runFileBytes(const std::string& name) {
  std::ifstream in(testRunDirectory() / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int32_t runCommandLine(std::string_view text, nobject* context) {
  vstring line;
  line.assignView(text);
  theCommandProcessor().dispatch(line, context, false);
  // Both records are read before the clear below, which would otherwise wipe the pending code.
  int32_t code = currentThreadErrorCode();
  if (code == 0) code = programErrorCounter().lastCode;
  threadErrorClear();
  return code;
}

std::string annualFrom1990(int32_t count) { return "a 1990 " + std::to_string(1989 + count); }

// For a count of 8, last is 7: the year is 1990 + 7 / 4 = 1991 and the quarter 7 % 4 + 1 = 4,
// giving "q 1990q1 1991q4".
std::string quarterlyFrom1990(int32_t count) {
  const int32_t last = count - 1;
  return "q 1990q1 " + std::to_string(1990 + last / 4) + "q" + std::to_string(last % 4 + 1);
}

std::string undatedOf(int32_t count) { return "u " + std::to_string(count); }

CreatedWorkfile::CreatedWorkfile(const std::string& spec, const std::string& pageName)
    : previous_(activePage()) {
  book_ = createPageFromSpec(nullptr, vstring(spec.c_str()), vstring(pageName.c_str()), vstring(), false, 0,
                             nullptr);
  if (book_ == nullptr || threadErrorPending()) {
    ADD_FAILURE() << "WFCREATE " << spec << " failed with error " << currentThreadErrorCode();
    threadErrorClear();
    std::abort();
  }
}

CreatedWorkfile::~CreatedWorkfile() {
  // Closed first and restored second, so the page active at the end is the earlier one whatever
  // closing does to the active page.
  closeWorkbook(book_);
  (void)setActivePage(previous_);
}

// The page as commands reach it: the active page, which is the workbook.
workfile& CreatedWorkfile::page() const { return *book_; }

OpenedWorkfile::OpenedWorkfile(const std::string& path) : previous_(activePage()) {
  book_ = openWorkfileFile(vstring(path.c_str()), filetype::kWorkfile, {}, nullptr, false, false);
}

OpenedWorkfile::~OpenedWorkfile() {
  if (book_ != nullptr) closeWorkbook(book_);
  (void)setActivePage(previous_);
}

// Passing book_ adds the page to this workfile. The checks are not fatal, so after a failure the
// caller still gets whichever page is current.
workfile* CreatedWorkfile::addPage(const std::string& spec, const std::string& pageName) const {
  workbook* book = createPageFromSpec(book_, vstring(spec.c_str()), vstring(pageName.c_str()), vstring(),
                                      false, 0, nullptr);
  EXPECT_EQ(book, book_) << "PAGECREATE " << spec;
  EXPECT_EQ(currentThreadErrorCode(), 0) << "PAGECREATE " << spec;
  return currentPage();
}

workfile* CreatedWorkfile::currentPage() const { return book_->currentPage(); }

void CreatedWorkfile::smpl(const std::string& text) const {
  auto* current = dynamic_cast<sample*>(page().currentSample());
  // A fatal assertion leaves only this function; the calling test runs on, marked as failed.
  ASSERT_NE(current, nullptr) << "a created page has its page sample";
  current->setFromTypedText(vstring(text.c_str()), 0, true);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "SMPL " << text;
}

ScopedScriptedUi::ScopedScriptedUi() {
  auto backend = std::make_unique<ui::ScriptedUiBackend>();
  // The plain pointer is taken before ownership moves to the installed backend, and stays usable
  // while that one is installed.
  backend_ = backend.get();
  previous_ = ui::installUiBackend(std::move(backend));
}

ScopedScriptedUi::~ScopedScriptedUi() {
  // The backend is questioned before the previous one goes back in, since backend_ must not be
  // used once it is replaced.
  for (const ui::ShownMessage& m : backend_->unexpectedMessages()) {
    ADD_FAILURE() << "unexpected message box " << m.style << ": " << m.text;
  }
  EXPECT_EQ(backend_->pendingAnswers(), 0u) << "scripted answers were not taken";
  ui::installUiBackend(std::move(previous_));
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* current = std::getenv("TZ");
  hadZone_ = current != nullptr;
  // Copied into a string because setenv may invalidate what getenv returned. hadZone_ tells an
  // unset TZ from an empty one, which mean different things to the C library.
  if (hadZone_) previous_ = current;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (hadZone_) {
    setenv("TZ", previous_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace tamrix::testing
