// SHELL, SPAWN and SLEEP as typed lines against small shell scripts: output
// into a table, exit codes against EXIT=, time limits and the user break
// that end the program with everything it started, TIMEOUT=0 that leaves it
// to run and reaps it, and the start errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lang/command/command_processor.h"
#include "lang/command/process_commands.h"
#include "output/table/table.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using testing::TestPage;
using Clock = std::chrono::steady_clock;

namespace fs = std::filesystem;

// The state letter of a process ('Z' for a zombie); 0 when there is none.
char processState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!in || !std::getline(in, stat)) return 0;
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Waits up to `limit` for the state to pass the test.
template <typename Test>
bool eventually(Test test, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto end = Clock::now() + limit;
  while (!test()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class ProcessCommandsTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    dir_ = testing::testRunDirectory() /
           ("spawn-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
  }

  static void run(const std::string& text) {
    vstring line(text.c_str());
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::string script(const char* name, const std::string& body) const {
    std::ofstream(path(name)) << body;
    return path(name);
  }
  // The number a script wrote into the file, once it is there.
  pid_t pidIn(const char* name) const {
    pid_t pid = 0;
    (void)eventually([&] {
      std::ifstream in(path(name));
      return static_cast<bool>(in >> pid);
    });
    return pid;
  }
  Table* table(const char* name) {
    nobject* o = page_->findObject(vstring(name), 0, false);
    threadErrorClear();
    return o != nullptr && o->typeCode() == typecode::kTable ? dynamic_cast<Table*>(o) : nullptr;
  }
  static std::string cell(Table& t, int32_t c, int32_t r) {
    const vstring* text = t.textCellText(c, r, false);
    return text == nullptr ? std::string() : std::string(text->view());
  }
  static std::string message() {
    std::string text(formatThreadErrorMessage(false).view());
    return text;
  }

  TestPage page_;
  fs::path dir_;
};

TEST_F(ProcessCommandsTest, CapturedOutputBecomesATableOfTrimmedFields) {
  const std::string printer = script("print.sh", "printf 'a\\tb\\n  c \\t d\\te\\nlast'\n");
  run("spawn(out=result, h) /bin/sh " + printer);
  ASSERT_EQ(currentThreadErrorCode(), 0) << message();
  Table* t = table("RESULT");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rows(), 3);  // the last line has no newline and counts
  EXPECT_EQ(t->columns(), 3);
  EXPECT_EQ(cell(*t, 0, 0), "a");
  EXPECT_EQ(cell(*t, 1, 0), "b");
  EXPECT_EQ(cell(*t, 2, 0), "");
  EXPECT_EQ(cell(*t, 0, 1), "c");
  EXPECT_EQ(cell(*t, 1, 1), "d");
  EXPECT_EQ(cell(*t, 2, 1), "e");
  EXPECT_EQ(cell(*t, 0, 2), "last");

  // SHELL gives the shell the text whole: quotes, pipes and the typed case
  // reach it; a second run replaces the table.
  run("shell(o=result) printf 'Left\\tRight\\n' | tr L l");
  ASSERT_EQ(currentThreadErrorCode(), 0) << message();
  t = table("RESULT");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rows(), 1);
  EXPECT_EQ(cell(*t, 0, 0), "left");
  EXPECT_EQ(cell(*t, 1, 0), "Right");

  // The normal window mode captures nothing, so no table is made.
  run("spawn(out=other) /bin/sh " + printer);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(table("OTHER"), nullptr);
}

TEST_F(ProcessCommandsTest, ExitCodesAreCheckedAgainstTheExpectedOne) {
  const std::string exits =
      script("exits.sh", "echo \"out $1\"; [ -n \"$2\" ] && echo \"$2\" >&2; exit $1\n");
  struct Case {
    std::string line;
    int32_t error;
    const char* text;  // in the message of error 1603
  };
  const std::vector<Case> cases = {
      {"spawn(exit=2, h) /bin/sh " + exits + " 2", 0, ""},
      {"spawn(e=2, h) /bin/sh " + exits + " 0 \"went wrong\"", 1603, "went wrong"},
      // Without an error output the standard output is the report.
      {"shell /bin/sh " + exits + " 3", 1603, "out 3"},
      {"shell /bin/sh " + exits + " 0", 0, ""},
      // SPAWN accepts any exit code unless told otherwise.
      {"spawn(h) /bin/sh " + exits + " 5", 0, ""},
  };
  for (const Case& c : cases) {
    run(c.line);
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.line;
    if (c.error != 0) {
      EXPECT_THAT(message(), HasSubstr("Process has reported an error")) << c.line;
      EXPECT_THAT(message(), HasSubstr(c.text)) << c.line;
    }
    threadErrorClear();
  }
}

TEST_F(ProcessCommandsTest, ATimeOutEndsTheProgramAndWhatItStarted) {
  testing::ScopedScriptedUi ui;
  const auto start = Clock::now();
  run("shell(t=1) echo $$ > " + path("leader") + "; sleep 30 & echo $! > " + path("child") + "; wait");
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(currentThreadErrorCode(), 1602);
  EXPECT_THAT(message(), HasSubstr("did not complete within the specified timeout interval"));
  threadErrorClear();
  EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
  EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
  EXPECT_THAT(ui->statusTexts(), Contains("Waiting for spawned process to complete..."));

  // The program was reaped; the child it started was ended with it (its
  // new parent may not have reaped it yet).
  const pid_t leader = pidIn("leader");
  const pid_t child = pidIn("child");
  ASSERT_GT(leader, 0);
  ASSERT_GT(child, 0);
  EXPECT_EQ(processState(leader), 0);
  EXPECT_TRUE(eventually([&] {
    const char state = processState(child);
    return state == 0 || state == 'Z';
  }));
}

TEST_F(ProcessCommandsTest, TheBreakKeyEndsTheWait) {
  testing::ScopedScriptedUi ui;
  ui::ScriptedUiBackend* backend = &*ui;
  std::thread presser([backend] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ui::UiEvent escape;
    escape.kind = ui::UiEventKind::KeyPress;
    escape.key = ui::Key::Escape;
    backend->postEvent(escape);
  });
  const auto start = Clock::now();
  run("spawn(h) /bin/sh -c \"echo $$ > " + path("leader") + "; exec sleep 30\"");
  const auto elapsed = Clock::now() - start;
  presser.join();
  EXPECT_EQ(currentThreadErrorCode(), 1);  // the user break, not 1602
  threadErrorClear();
  EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
  const pid_t leader = pidIn("leader");
  ASSERT_GT(leader, 0);
  EXPECT_EQ(processState(leader), 0);
}

TEST_F(ProcessCommandsTest, WithoutATimeLimitTheCommandReturnsAtOnceAndTheProgramIsReaped) {
  const auto start = Clock::now();
  run("spawn(timeout=0, h) /bin/sh -c \"echo $$ > " + path("leader") + "; sleep 0.3\"");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(250));
  const pid_t leader = pidIn("leader");
  ASSERT_GT(leader, 0);
  // Once it ends it is gone, not left as a zombie.
  EXPECT_TRUE(eventually([&] { return processState(leader) == 0; }));
}

TEST_F(ProcessCommandsTest, StartErrors) {
  run("spawn");
  EXPECT_EQ(currentThreadErrorCode(), 1604);
  threadErrorClear();
  run("spawn   ");
  EXPECT_EQ(currentThreadErrorCode(), 1604);
  threadErrorClear();
  run("spawn(h) " + path("no-such-program"));
  EXPECT_EQ(currentThreadErrorCode(), 1601);
  EXPECT_THAT(message(), HasSubstr("Unable to create process"));
  EXPECT_THAT(message(), HasSubstr("No such file or directory"));
  threadErrorClear();
  // A time limit that is no number is refused before anything starts.
  run("spawn(t=abc, h) /bin/sh -c \"touch " + path("started") + "\"");
  EXPECT_NE(currentThreadErrorCode(), 0);
  threadErrorClear();
  EXPECT_FALSE(fs::exists(path("started")));
}

TEST_F(ProcessCommandsTest, SleepTakesMilliseconds) {
  const auto start = Clock::now();
  run("sleep 250");
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_GE(elapsed, std::chrono::milliseconds(250));
  EXPECT_LT(elapsed, std::chrono::milliseconds(2000));
}

TEST_F(ProcessCommandsTest, TableFromTextWithoutAPageMakesNothing) {
  ActivePageScope none(nullptr);
  const char text[] = "a\tb\n";
  EXPECT_EQ(tableFromDelimitedText(vstring("T"), text, 4, '\n', '\t', true), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
