// Opening and saving workfiles by file type: default extensions and paths
// that keep their case, the limit of open workfiles, partial loads, the
// overwrite rules, the backup, saves that fail part-way, the types whose
// writers are not installed, the recent files and the save dialogs.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_types.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/files/databank_files.h"
#include "workfile/active_page.h"
#include "workfile/files/workfile_files.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"
#include "workfile/tests/probe_objects.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Drives the open and save calls against real files in a folder made afresh for each test, then
// compares the returned value, the thread's pending error, the bytes on disk and the list of open
// workbooks. The fixture notes the process-wide settings, the active page and the UI backend in
// SetUp and puts them back in TearDown, so the tests may change them. Pages come from pageWithX,
// are saved, reopened and read through xAt. An error stays pending on the thread until
// threadErrorClear, so a test that provokes one clears it before it makes the next call.
std::vector<char> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// path::c_str() gives narrow characters on POSIX systems only, which this program needs anyway for
// getrlimit and SIGXFSZ.
vstring text(const fs::path& p) { return vstring(p.c_str()); }

// Files beside the target other than the target and its backup: the
// partial files of a save.
std::vector<std::string> strayFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The marker may stand anywhere in the name, so the check does not depend on what a save puts
    // before or after it.
    if (name.find(".~partial.") != std::string::npos) names.push_back(name);
  }
  return names;
}

// Restores only the globals it has a member for. A test that changes something else must put it
// back itself, as the databank writer test does.
class WorkfileFiles : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerCoreRecordReaders();
    previous_ = activePage();
    // Counted rather than taken as zero: TearDown closes workbooks down to this number, so those
    // that were open before the test stay open.
    openBefore_ = openWorkbooks().size();
    backupBefore_ = globalSettings().backupWorkfile;
    storageBefore_ = globalSettings().workfileStorageOptions;
    globalSettings().workfileStorageOptions = 0;  // double precision, no question
    recentBefore_ = globalSettings().recentFiles;
    folder_ = testing::testRunDirectory() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run would turn a first save into an overwrite and could pass for a
    // fresh backup.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // Runs after a failed ASSERT too, so it also resets programRunning, which the tests normally
  // clear themselves.
  void TearDown() override {
    commandProcessorState().programRunning = false;
    globalSettings().backupWorkfile = backupBefore_;
    globalSettings().workfileStorageOptions = storageBefore_;
    globalSettings().recentFiles = recentBefore_;
    // Null unless scriptedUi was called. It holds the backend from before the test, so this also
    // undoes a backend that a test installed directly after calling scriptedUi.
    if (previousUi_) (void)ui::installUiBackend(std::move(previousUi_));
    threadErrorClear();
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }

  // Each call installs a fresh backend with nothing scripted or shown. The reference is good only
  // until another backend is installed: the scripted one it replaces is then destroyed, because
  // only the first replaced backend is kept.
  ui::ScriptedUiBackend& scriptedUi() {
    auto backend = std::make_unique<ui::ScriptedUiBackend>();
    // Taken before the move, after which the local pointer is null and the UI port owns the
    // backend.
    ui::ScriptedUiBackend* raw = backend.get();
    auto replaced = ui::installUiBackend(std::move(backend));
    if (!previousUi_) previousUi_ = std::move(replaced);
    return *raw;
  }

  // An annual page 2001-2005 with X = 1..5 (the values scaled) and, when
  // asked, a long series that makes the file large.
  static workbook* pageWithX(double scale, int32_t longLength = 0) {
    const std::string spec = longLength > 0 ? "u " + std::to_string(longLength) : "a 2001 2005";
    workbook* book =
        createPageFromSpec(nullptr, vstring(spec.c_str()), vstring(), vstring(), false, 0, nullptr);
    if (book == nullptr) return nullptr;
    // constructNamed is not told a page, so the scope makes the new book's page the active one
    // while X is built and puts the earlier page back on return.
    ActivePageScope scope(book->currentPage());
    series* x = series::constructNamed(vstring("X"), false, true, serieskind::kNumeric);
    const int32_t n = longLength > 0 ? longLength : 5;
    // Element i holds scale * (i + 1): scale 3 gives 3, 6, 9, 12, 15, so index 4 reads 15. The
    // long form adds 0.123, so that with scale 1 no value is a whole number.
    for (int32_t i = 0; i < n; ++i) (void)x->setValueAt(i, scale * (i + 1) + (longLength > 0 ? 0.123 : 0));
    return book;
  }

  // Counts i from zero. A missing X gives NA, which shows up as a failed comparison instead of a
  // null dereference, and the lookup is told not to report, so it leaves no error behind.
  static double xAt(workbook* book, int32_t i) {
    auto* x = dynamic_cast<series*>(book->currentPage()->findObject(vstring("X"), 44, false));
    return x == nullptr ? NA : x->valueAt(i);
  }

  fs::path folder_;
  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
  int32_t backupBefore_ = 1;
  int32_t storageBefore_ = 0;
  // The whole list is kept, since a path that enters slot 0 can push the other entries along.
  std::array<std::string, kRecentFileSlots> recentBefore_;
  std::unique_ptr<ui::UiBackend> previousUi_;
};

TEST_F(WorkfileFiles, OpensByTypeWithDefaultExtensionsAndPathsKeepTheirCase) {
  workbook* source = pageWithX(1);
  ASSERT_NE(source, nullptr);
  const fs::path saved = folder_ / "SalesData.wf1";
  source->saveToFile(text(saved));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // A plain copy, so both files hold the same X and the value check of 5 at index 4 serves for
  // either type.
  fs::copy_file(saved, folder_ / "Second.wf2");

  struct Case {
    const char* name;
    int32_t type;
    int32_t error;
    const char* opened;  // the file opened, or the one the error names
  };
  // Row one names no extension and gains the type's default, row two brings its own. Row three
  // differs from the saved file only in case, so it must find nothing, which counts on a file
  // system that tells case apart.
  const Case cases[] = {
      {"SalesData", filetype::kWorkfile, 0, "SalesData.wf1"},
      {"Second.wf2", filetype::kWorkfile2, 0, "Second.wf2"},
      {"salesdata", filetype::kWorkfile, 9, "salesdata.wf1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the open so that both outcomes can be measured: one workbook more on success,
    // the same count and the same active page on failure.
    const size_t open = openWorkbooks().size();
    workfile* current = activePage();
    workbook* book = openWorkfileFile(text(folder_ / c.name), c.type, {}, nullptr, true, true);
    const std::string expected = (folder_ / c.opened).string();
    if (c.error == 0) {
      ASSERT_NE(book, nullptr);
      EXPECT_EQ(currentThreadErrorCode(), 0);
      EXPECT_EQ(std::string(book->path().view()), expected);
      EXPECT_EQ(std::string(book->windowPath().view()), expected);
      EXPECT_EQ(openWorkbooks().size(), open + 1);
      EXPECT_EQ(activePage(), book);
      EXPECT_EQ(xAt(book, 4), 5);
      EXPECT_EQ(findOpenWorkfile(vstring(fs::path(c.opened).stem().c_str())), book) << "selectable by name";
      EXPECT_EQ(globalSettings().recentFiles[0], expected);
    } else {
      EXPECT_EQ(book, nullptr);
      EXPECT_EQ(currentThreadErrorCode(), c.error);
      const ThreadErrorRecord& record = threadErrorRecord();
      // The file name may stand in either field of the error record, so a match in one is enough.
      EXPECT_TRUE(record.subject.view().find(c.opened) != std::string_view::npos ||
                  record.detail.view().find(c.opened) != std::string_view::npos)
          << "the error names the file";
      EXPECT_EQ(openWorkbooks().size(), open);
      EXPECT_EQ(activePage(), current) << "the current page is restored";
      // Without this the 9 would still be pending when a row added after a failing one checks for
      // 0.
      threadErrorClear();
    }
  }
}

// The earlier product's forms open as one-page workfiles marked converted,
// and a page saves back to the DOS form by its extension.
TEST_F(WorkfileFiles, EarlierProductFormsOpenAndSave) {
  const std::string data = std::string(TAMRIX_TEST_DATA_DIR) + "/legacy/";
  // The copies get a capital Q that the test data lacks, which lets the path check below show that
  // the case is kept.
  fs::copy_file(data + "quarterly.H", folder_ / "Quarterly.H");
  fs::copy_file(data + "quarterly.wf", folder_ / "Quarterly.wf");
  fs::copy_file(data + "monthly.mac", folder_ / "monthly.mac");

  workbook* dos =
      openWorkfileFile(text(folder_ / "Quarterly"), filetype::kOldWorkfile, {}, nullptr, false, true);
  ASSERT_NE(dos, nullptr) << currentThreadErrorCode();
  // The call gave no extension, so ".wf" came from the type.
  EXPECT_EQ(std::string(dos->path().view()), (folder_ / "Quarterly.wf").string());
  EXPECT_TRUE(dos->convertedFromLegacy());
  EXPECT_EQ(dos->pageCount(), 1);
  EXPECT_EQ(dos->currentPage()->range().frequency(), 12);

  workbook* mac =
      openWorkfileFile(text(folder_ / "monthly.mac"), filetype::kMacintoshWorkfile, {}, nullptr, false, true);
  ASSERT_NE(mac, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(mac->currentPage()->range().frequency(), 13);

  // Loading into an open workbook adds a page; a dataset type cannot be loaded so.
  ASSERT_TRUE(mac->loadByFileType(text(folder_ / "Quarterly.wf"), filetype::kOldWorkfile, {}));
  // One page from opening the file and one from the load.
  EXPECT_EQ(mac->pageCount(), 2);
  EXPECT_FALSE(mac->loadByFileType(text(folder_ / "x.csv"), filetype::kDataset, {}));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kReadingFile);
  threadErrorClear();
  // A type from outside the earlier product counts as a wrong call here and gives kInternal, where
  // loadByFileType answers a type it cannot load with kReadingFile.
  EXPECT_FALSE(mac->loadLegacyWorkfile(text(folder_ / "Quarterly.wf"), filetype::kWorkfile));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternal);
  threadErrorClear();

  // A name not yet in the folder, so there is nothing to overwrite and no answer has to be
  // scripted.
  const fs::path saved = folder_ / "Copy.wf";
  ASSERT_EQ(dos->saveByFileType(text(saved), filetype::kOldWorkfile, vstring(), {}, true), 1)
      << currentThreadErrorCode();
  EXPECT_EQ(bytesOf(saved), bytesOf(folder_ / "Quarterly.wf")) << "the same page writes the same data";
  // The call named only Copy.wf; the save writes the second file of the pair beside it under the
  // same stem.
  EXPECT_EQ(bytesOf(folder_ / "Copy.H"), bytesOf(folder_ / "Quarterly.H"));

  EXPECT_EQ(openWorkfileFile(text(folder_ / "absent"), filetype::kOldWorkfile, {}, nullptr, false, true),
            nullptr);
  EXPECT_NE(currentThreadErrorCode(), 0);
}

TEST_F(WorkfileFiles, TheThirtySecondOpenFailsBeforeTheFileIsTouched) {
  // Starts from whatever is already open, and ends because each new page adds a workbook to the
  // list. TearDown closes them again.
  while (static_cast<int32_t>(openWorkbooks().size()) < kMaxOpenWorkfiles)
    ASSERT_NE(createUndatedPage(nullptr, 1, 0, vstring(), vstring()), nullptr);
  // The file does not exist, so the error code tells which check came first: the limit or the
  // search for the file.
  EXPECT_EQ(openWorkfileFile(text(folder_ / "absent"), filetype::kWorkfile, {}, nullptr, false, true),
            nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kTooManyOpenWorkfilesError) << "not 9: the file was never looked at";
  threadErrorClear();
  // One place freed is enough for the same call to get past the limit and fail with 9 instead.
  closeWorkbook(openWorkbooks().back());
  EXPECT_EQ(openWorkfileFile(text(folder_ / "absent"), filetype::kWorkfile, {}, nullptr, false, true),
            nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 9) << "the 31st open reaches the file";
}

// An object no class can read: the workbook still opens, 456 is reported
// once, and saving over its own file keeps the old file as the backup
// whatever "Backup WF" says.
TEST_F(WorkfileFiles, APartialLoadOpensOnceAndKeepsItsBackup) {
  workbook* source = pageWithX(1);
  ASSERT_NE(source, nullptr);
  {
    ActivePageScope scope(source->currentPage());
    auto* probe = new testing::ProbeObject;
    probe->recordType = 117;  // a record type no class reads
    // Enters the probe as ODD in the page the scope made active, so the save writes it along with
    // X.
    ASSERT_TRUE(probe->assignName(vstring("ODD"), true, true));
  }
  const fs::path saved = folder_ / "part.wf1";
  source->saveToFile(text(saved));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Read now, because the save at the end replaces this file.
  const std::vector<char> original = bytesOf(saved);

  workbook* book = openWorkfileFile(text(saved), filetype::kWorkfile, {}, nullptr, false, true);
  ASSERT_NE(book, nullptr);
  // A partial load returns a workbook and leaves an error pending at the same time, so a caller
  // must test the pointer, not the error, to learn whether the open failed.
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kCannotBeLoaded);
  threadErrorClear();
  EXPECT_EQ(xAt(book, 0), 1) << "the rest loaded";
  EXPECT_TRUE(book->windowPath().isEmpty()) << "a save asks for a name";

  globalSettings().backupWorkfile = 0;
  EXPECT_EQ(book->saveByFileType(text(saved), filetype::kWorkfile, vstring(), {}, false), 1);
  // The backup's name puts a tilde in place of the extension's first letter: part.wf1 gives
  // part.~f1.
  EXPECT_EQ(bytesOf(folder_ / "part.~f1"), original) << "the unread object lives on in the backup";
  // The new file comes from a page without ODD, so equal bytes would mean that the save had not
  // replaced the file.
  EXPECT_NE(bytesOf(saved), original);
}

TEST_F(WorkfileFiles, OverwriteRules) {
  const fs::path target = folder_ / "rules.wf1";
  workbook* book = pageWithX(2);
  ASSERT_NE(book, nullptr);
  globalSettings().backupWorkfile = 0;
  struct Case {
    const char* what;
    bool program;
    const char* option;
    int32_t answer;  // 0: no question expected
    int32_t result;
    int32_t error;
    bool overwritten;
  };
  // Result 0 has two meanings: with kAlreadyExists the save was refused, with no error the user
  // declined. Rows one and two differ only in letter case, which the option ignores.
  const Case cases[] = {
      {"program, mode=create", true, "mode=create", 0, 0, errorcode::kAlreadyExists, false},
      {"program, MODE=Create", true, "MODE=Create", 0, 0, errorcode::kAlreadyExists, false},
      {"program without the option", true, "", 0, 1, 0, true},
      {"typed, the user declines", false, "", ui::kAnswerNo, 0, 0, false},
      {"typed, the user agrees", false, "", ui::kAnswerYes, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each row, since an earlier one may have replaced it. The temporary stream
    // closes at the end of the statement, before the save looks at the file.
    std::ofstream(target, std::ios::binary) << "old content";
    ui::ScriptedUiBackend& ui = scriptedUi();
    if (c.answer != 0) ui.expectMessage("MSG_QUESTION_YN", c.answer);
    commandProcessorState().programRunning = c.program;
    const vstring option(c.option);
    // Covers the one option, or nothing when the row has an empty string. It points at the local
    // variable, which outlives the call.
    const std::span<const vstring> options(&option, *c.option != 0 ? 1 : 0);
    EXPECT_EQ(book->saveByFileType(text(target), filetype::kWorkfile, vstring(), options, true), c.result);
    commandProcessorState().programRunning = false;
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.error == errorcode::kAlreadyExists) {
      EXPECT_NE(threadErrorRecord().subject.view().find("rules.wf1"), std::string_view::npos);
    }
    threadErrorClear();
    // Also catches a question shown in a row that expects none.
    EXPECT_EQ(ui.shownMessages().size(), c.answer != 0 ? 1U : 0U);
    const std::vector<char> now = bytesOf(target);
    // Any content but the placeholder proves a write, without tying the test to the bytes of a
    // workfile.
    EXPECT_EQ(std::string(now.begin(), now.end()) != "old content", c.overwritten);
  }
}

// Text and dataset types ask no question here; databank and foreign types,
// whose writers are not installed, refuse naming the file and write nothing.
TEST_F(WorkfileFiles, TypesWithoutAnInstalledWriterRefuseAndWriteNothing) {
  workbook* book = pageWithX(1);
  ASSERT_NE(book, nullptr);
  // The start-up's databank writer gives way to the default for this test.
  std::unique_ptr<DatabankFiles> installed = installDatabankFiles(nullptr);
  // Text files go out through the foreign-data export; these have no writer.
  for (const char* name : {"out.rat", "out.wf2"}) {
    SCOPED_TRACE(name);
    const fs::path target = folder_ / name;
    ui::ScriptedUiBackend& ui = scriptedUi();
    // With kNone only the extension can tell the type. The loop uses EXPECT and not ASSERT,
    // because an early return would skip putting the start-up's databank writer back, and the
    // fixture does not do that.
    EXPECT_EQ(book->saveByFileType(text(target), filetype::kNone, vstring(), {}, true), 0);
    EXPECT_EQ(currentThreadErrorCode(), 48);
    EXPECT_NE(threadErrorRecord().detail.view().find(name), std::string_view::npos);
    threadErrorClear();
    EXPECT_TRUE(ui.shownMessages().empty());
    EXPECT_FALSE(fs::exists(target));
  }
  (void)installDatabankFiles(std::move(installed));
}

TEST_F(WorkfileFiles, BackupHoldsThePreviousContentOnlyWhenAsked) {
  for (const int32_t backup : {1, 0}) {
    SCOPED_TRACE(backup);
    globalSettings().backupWorkfile = backup;
    // A name for each round, b1.wf1 and b0.wf1, so the backup of the first cannot be taken for one
    // of the second.
    const fs::path target = folder_ / ("b" + std::to_string(backup) + ".wf1");
    workbook* first = pageWithX(1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->saveByFileType(text(target), filetype::kWorkfile, vstring(), {}, false), 1);
    const std::vector<char> before = bytesOf(target);
    workbook* second = pageWithX(3);
    // The last argument is false, so the overwrite goes ahead without a question and no backend
    // has to be scripted.
    ASSERT_EQ(second->saveByFileType(text(target), filetype::kWorkfile, vstring(), {}, false), 1);
    const fs::path kept = folder_ / ("b" + std::to_string(backup) + ".~f1");
    EXPECT_EQ(fs::exists(kept), backup != 0);
    if (backup != 0) {
      EXPECT_EQ(bytesOf(kept), before);
    }
    EXPECT_FALSE(second->isModified());
    testing::OpenedWorkfile reopened(target.string());
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_NE(reopened.get(), nullptr);
    // Read from disk again: 3 * 5 = 15 is the second page's value, where the first page's file
    // would give 5.
    EXPECT_EQ(xAt(reopened.get(), 4), 15);
  }
}

// A save that runs into the file-size limit part-way leaves the previous
// file whole, with the backup on and off, and no partial file behind.
TEST_F(WorkfileFiles, ASaveThatFailsPartWayLeavesTheOldFile) {
  for (const int32_t backup : {1, 0}) {
    SCOPED_TRACE(backup);
    globalSettings().backupWorkfile = backup;
    const fs::path target = folder_ / ("fail" + std::to_string(backup) + ".wf1");
    workbook* small = pageWithX(1);
    ASSERT_EQ(small->saveByFileType(text(target), filetype::kWorkfile, vstring(), {}, false), 1);
    const std::vector<char> before = bytesOf(target);
    // 20000 doubles take 160000 bytes, far above the cap of 16384 set below, so the write is cut
    // off after it has begun.
    workbook* large = pageWithX(1, 20000);
    ASSERT_NE(large, nullptr);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = old;
    // Only the soft limit is lowered. A process without privileges can raise it again up to the
    // hard limit, but could not undo a lowered hard limit.
    capped.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    // The result is only stored here and checked after the limit and the handler are back, since
    // the cap holds for every file the process writes, test output sent to a file included.
    const int32_t result = large->saveByFileType(text(target), filetype::kWorkfile, vstring(), {}, false);
    (void)setrlimit(RLIMIT_FSIZE, &old);
    (void)std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 0);
    EXPECT_NE(currentThreadErrorCode(), 0);
    threadErrorClear();
    EXPECT_EQ(bytesOf(target), before);
    EXPECT_TRUE(strayFiles(folder_).empty());
  }
}

TEST_F(WorkfileFiles, RecentFilesTakeSavesOutsidePrograms) {
  workbook* book = pageWithX(1);
  const fs::path typed = folder_ / "Typed.wf1";
  const fs::path inProgram = folder_ / "program.wf1";
  ASSERT_EQ(book->saveByFileType(text(typed), filetype::kWorkfile, vstring(), {}, false), 1);
  EXPECT_EQ(globalSettings().recentFiles[0], typed.string());
  commandProcessorState().programRunning = true;
  ASSERT_EQ(book->saveByFileType(text(inProgram), filetype::kWorkfile, vstring(), {}, false), 1);
  commandProcessorState().programRunning = false;
  // The save in program mode succeeded but left slot 0 alone.
  EXPECT_EQ(globalSettings().recentFiles[0], typed.string());
  ASSERT_EQ(book->saveByFileType(text(typed), filetype::kWorkfile, vstring(), {}, false), 1);
  // A repeated save must not add the path a second time; a duplicate would have pushed the older
  // entry into slot 1.
  EXPECT_NE(globalSettings().recentFiles[1], typed.string()) << "one entry per path";

  std::vector<std::string> recorded;
  // The lambda holds a reference to the local vector, so the previous recorder has to be back
  // before the test returns.
  const RecentFileRecorder previous =
      installRecentFileRecorder([&](std::string_view path) { recorded.emplace_back(path); });
  ASSERT_EQ(book->saveByFileType(text(typed), filetype::kWorkfile, vstring(), {}, false), 1);
  (void)installRecentFileRecorder(previous);
  EXPECT_EQ(recorded, std::vector<std::string>{typed.string()});
}

TEST_F(WorkfileFiles, SaveDialogsProposeAndTakeTheChoice) {
  workbook* book = pageWithX(1);
  ASSERT_NE(book, nullptr);
  const fs::path chosen = folder_ / "Chosen.wf1";
  ui::ScriptedUiBackend& ui = scriptedUi();
  ui::FileDialogAnswer answer;
  answer.path = chosen.string();
  // The answer is queued first, because the save command asks for it while it runs.
  ui.expectFileDialog(answer);
  EXPECT_EQ(book->saveAsCommand(filetype::kWorkfile, {}, {}), 1);
  ASSERT_EQ(ui.fileDialogs().size(), 1U);
  EXPECT_EQ(ui.fileDialogs()[0].initialName, std::string(book->currentPage()->name())) << "the page's name";
  EXPECT_FALSE(ui.fileDialogs()[0].open);
  EXPECT_TRUE(fs::exists(chosen));

  // The window's path is proposed; a converted workfile is proposed as ".wf1".
  book->setWindowPath(text(folder_ / "Old.wf"));
  book->setConvertedFromLegacy(true);
  // An answer without a path stands for a dialog the user closed.
  ui.expectFileDialog({});
  EXPECT_EQ(book->saveWithDialog({}, {}), 0) << "cancelled";
  ASSERT_EQ(ui.fileDialogs().size(), 2U);
  // Only the extension changes: folder and stem of Old.wf stay as they were.
  EXPECT_EQ(ui.fileDialogs()[1].initialName, (folder_ / "Old.wf1").string());
  // A cancelled save leaves the mark in place; the completed one below clears it.
  EXPECT_TRUE(book->convertedFromLegacy());

  // Nobody can answer: the proposal is taken and becomes the window's path.
  (void)ui::installUiBackend(std::make_unique<ui::HeadlessUiBackend>());
  // The scripted backend is gone by now, so ui must not be used from here on.
  EXPECT_EQ(book->saveWithDialog({}, {}), 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(fs::exists(folder_ / "Old.wf1"));
  EXPECT_EQ(std::string(book->windowPath().view()), (folder_ / "Old.wf1").string());
  EXPECT_FALSE(book->convertedFromLegacy());
}

}  // namespace
}  // namespace tamrix
