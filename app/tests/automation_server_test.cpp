// The built program as an automation server: a client in this process finds
// the running program's Application in the user's running-object table and
// drives it through the object layer's proxy, as another program would.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <cmath>
#include <sstream>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/automation/tamrix_type_library.h"
#include "app/tests/automation_values.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/object_exporter.h"
#include "platform/com/running_objects.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/sys/child_process.h"
#include "platform/testing/test_support.h"

const char* tamrixTestBuildRoot();
const char* tamrixTestSourceRoot();

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using platform::bstrToText;
using platform::ChildProcess;
using platform::comFailed;
using platform::comInitialise;
using platform::ComResult;
using platform::comTakeErrorInfo;
using platform::comUninitialise;
using platform::createInstance;
using platform::Dispatch;
using platform::DispatchArguments;
using platform::enumerateRunningObjects;
using platform::ErrorInfoRecord;
using platform::Guid;
using platform::kComBadParameterCount;
using platform::kComDisconnected;
using platform::kComFailed;
using platform::kComInvalidArgument;
using platform::kComOk;
using platform::kComUnknownName;
using platform::kDispatchMethod;
using platform::kIidDispatch;
using platform::kVtArray;
using platform::kVtBstr;
using platform::kVtDate;
using platform::kVtR8;
using platform::kVtVariant;
using platform::registerLocalServer;
using platform::rotGetObject;
using platform::RunningObjectEntry;
using platform::SafeArrayBound;
using platform::Variant;
using platform::variantClear;
using platform::variantInit;
using platform::variantOfDouble;
using platform::variantOfInt;
using platform::variantOfText;

const Guid kNoIid{};

// The process is gone (or ended and not yet reaped).
bool processGone(pid_t pid) {
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close == std::string::npos || (close + 2 < text.size() && text[close + 2] == 'Z');
}

bool goneWithin(pid_t pid, int32_t ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (processGone(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return processGone(pid);
}

// The processes that registered an Application under their process id.
std::vector<pid_t> applicationProcesses() {
  std::vector<pid_t> pids;
  for (const RunningObjectEntry& entry : enumerateRunningObjects()) {
    if (entry.displayName.starts_with("!Tamrix7.Application:")) pids.push_back(entry.pid);
  }
  return pids;
}

class AutomationServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tamrix-automation-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    for (const char* sub : {"run", "config", "tmp", "work"}) fs::create_directories(folder_ / sub);
    // The client and the program share the socket folder of the user.
    fs::permissions(folder_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
    // The class registry the program reads is the test's: the program is
    // the Application's local server there, so activation starts it and
    // error sources carry its ProgID.
    previousConfig_ = std::getenv("XDG_CONFIG_HOME") != nullptr ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    ASSERT_TRUE(registerLocalServer(kApplicationClassId, "Tamrix.Application", programPath()));
    // A windowed start with no file would check the component registrations
    // in a dialog nobody answers: the check is off, as a user turns it off.
    fs::create_directories(folder_ / "config" / "tamrix");
    std::ofstream(folder_ / "config" / "tamrix" / "Tamrix32.ini") << "[Options]\nComponent Check=0\n";
  }
  static std::string programPath() { return std::string(tamrixTestBuildRoot()) + "/app/tamrix"; }
  // The environment the program runs in, as `env` words.
  std::vector<std::string> environment() const {
    return {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen",
            "HOME=" + folder_.string(), "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
            "XDG_DATA_HOME=" + (folder_ / "share").string(), "TMPDIR=" + (folder_ / "tmp").string(),
            "XDG_RUNTIME_DIR=" + (folder_ / "run").string()};
  }
  // The built program without a display, offscreen when windowed, in the
  // work folder, with `words` after its name.
  void start(const std::vector<std::string>& words) {
    std::vector<std::string> line = environment();
    line.push_back(programPath());
    line.insert(line.end(), words.begin(), words.end());
    program_ = ChildProcess::start(line, (folder_ / "work").string());
    ASSERT_NE(program_, nullptr);
  }
  void TearDown() override {
    if (application_ != nullptr) application_->release();
    for (const pid_t pid : started_) {
      if (!processGone(pid)) ::kill(pid, SIGKILL);
    }
    ::unsetenv("QT_QPA_PLATFORM");
    if (program_ != nullptr) program_->kill(2000);
    ::unsetenv("XDG_RUNTIME_DIR");
    if (previousConfig_.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
    }
    fs::remove_all(folder_);
  }

  // The program's Application, once the program has registered it.
  Dispatch* connect() {
    const std::string name = "!Tamrix7.Application:" + std::to_string(program_->id());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until && program_->running()) {
      void* object = nullptr;
      if (!comFailed(rotGetObject(name, kIidDispatch, &object))) return static_cast<Dispatch*>(object);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
  }

  int32_t dispid(const char16_t* name) {
    int32_t id = -1;
    EXPECT_EQ(application_->getIdsOfNames(kNoIid, &name, 1, 0, &id), kComOk)
        << std::string(name, name + std::char_traits<char16_t>::length(name));
    return id;
  }

  ComResult call(const char16_t* member, const std::string& text) { return callOn(application_, member, text); }
  ComResult callOn(Dispatch* target, const char16_t* member, const std::string& text) {
    Dispatch* saved = std::exchange(application_, target);
    const ComResult outcome = callOnce(member, text);
    application_ = saved;
    return outcome;
  }
  ComResult callOnce(const char16_t* member, const std::string& text) {
    Variant argument = variantOfText(text);
    DispatchArguments arguments{&argument, 1};
    Variant result;
    variantInit(result);
    const ComResult outcome = application_->invoke(dispid(member), kNoIid, 0, kDispatchMethod, arguments, &result);
    (void)variantClear(argument);
    (void)variantClear(result);
    if (comFailed(outcome)) {
      lastError_ = comTakeErrorInfo();
      if (lastError_) std::fprintf(stderr, "%s: %s\n", lastError_->source.c_str(), lastError_->description.c_str());
    }
    return outcome;
  }

  ComResult callBareOn(Dispatch* target, const char16_t* member) {
    Dispatch* saved = std::exchange(application_, target);
    const ComResult outcome = callBare(member);
    application_ = saved;
    return outcome;
  }
  ComResult callBare(const char16_t* member) {
    DispatchArguments none{nullptr, 0};
    Variant result;
    variantInit(result);
    const ComResult outcome = application_->invoke(dispid(member), kNoIid, 0, kDispatchMethod, none, &result);
    (void)variantClear(result);
    if (comFailed(outcome)) lastError_ = comTakeErrorInfo();
    return outcome;
  }

  fs::path folder_;
  std::string previousConfig_;
  std::vector<pid_t> started_;  // programs that activation started
  std::unique_ptr<ChildProcess> program_;
  Dispatch* application_ = nullptr;
  std::optional<ErrorInfoRecord> lastError_;
};

TEST_F(AutomationServerTest, RunMakesObjectsAndReportsAFailedCommandToTheClient) {
  start({});
  application_ = connect();
  ASSERT_NE(application_, nullptr) << "the program registered no Application";

  const std::string saved = (folder_ / "work" / "driven").string();
  ASSERT_EQ(call(u"Run", "wfcreate(wf=driven) u 10"), kComOk);
  ASSERT_EQ(call(u"Run", "series x = @trend"), kComOk);
  // A line ending in a blank and an underscore goes on in the next Run.
  ASSERT_EQ(call(u"Run", "series z = _"), kComOk);
  ASSERT_EQ(call(u"Run", "x + 1"), kComOk);
  ASSERT_EQ(call(u"Run", "series w = z - x"), kComOk) << "the joined line made no z";
  // A declaration reads as in a program or the command window.
  ASSERT_EQ(call(u"Run", "scalar s = @sum(x)"), kComOk);
  ASSERT_EQ(call(u"Run", "wfsave \"" + saved + "\""), kComOk);
  EXPECT_TRUE(fs::exists(saved + ".wf1")) << "the workfile made through Run was not saved";

  EXPECT_EQ(call(u"Run", "seriez y = 1"), kComFailed);
  const std::optional<ErrorInfoRecord> error = lastError_;
  ASSERT_TRUE(error.has_value()) << "no error information crossed";
  // The message of the command window's entry, which Run shares.
  EXPECT_EQ(error->description, "SERIEZ is not defined or is an illegal command in \"SERIEZ Y = 1\".");
  EXPECT_EQ(error->source, "Tamrix.Application.Run");
  // The failure is the client's: the next Run starts clean.
  EXPECT_EQ(call(u"Run", "series y = x * 2"), kComOk);

  EXPECT_EQ(callBare(u"Hide"), kComOk);
  EXPECT_EQ(callBare(u"Hide"), kComOk) << "hiding a hidden frame changes nothing";
  EXPECT_EQ(callBare(u"Show"), kComOk);

  // Names one at a time; members the object lacks are unknown.
  const char16_t* two[] = {u"Run", u"Show"};
  int32_t ids[2] = {0, 0};
  EXPECT_EQ(application_->getIdsOfNames(kNoIid, two, 2, 0, ids), kComInvalidArgument);
  const char16_t* unknown = u"Explode";
  EXPECT_EQ(application_->getIdsOfNames(kNoIid, &unknown, 1, 0, ids), kComUnknownName);
  DispatchArguments none{nullptr, 0};
  EXPECT_EQ(application_->invoke(dispid(u"Run"), kNoIid, 0, kDispatchMethod, none, nullptr), kComBadParameterCount);
  EXPECT_TRUE(program_->running());
}

// EXIT run by a client ends the program as usual; it stops serving on the
// way out and leaves no socket behind.
// Where XDG_RUNTIME_DIR is unset and another user already made the socket
// folder under the temporary folder, a run says that automation is off.
TEST(AutomationSocketFolder, AFolderOfAnotherUserTurnsAutomationOffAndSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to give the folder to another user";
  const fs::path temp = fs::temp_directory_path() / ("tamrix-foreign-" + std::to_string(::getpid()));
  fs::remove_all(temp);
  const fs::path foreign = temp / ("tamrix-com-" + std::to_string(::geteuid()));
  fs::create_directories(foreign);
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  fs::permissions(foreign, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path program = temp / "quiet.prg";
  std::FILE* file = std::fopen(program.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("wfcreate u 2\nscalar s = 1\n", file);
  std::fclose(file);
  const std::string command = "cd '" + temp.string() + "' && env -u XDG_RUNTIME_DIR -u DISPLAY TMPDIR='" +
                              temp.string() + "' '" + std::string(tamrixTestBuildRoot()) + "/app/tamrix" +
                              "' -b quiet.prg 2> stderr.txt";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string said;
  if (std::FILE* err = std::fopen((temp / "stderr.txt").c_str(), "r")) {
    char buffer[4096];
    said.assign(buffer, std::fread(buffer, 1, sizeof buffer, err));
    std::fclose(err);
  }
  EXPECT_NE(said.find("automation is off"), std::string::npos) << said;
  fs::remove_all(temp);
}

TEST_F(AutomationServerTest, ExitThroughRunStopsServing) {
  start({});
  application_ = connect();
  ASSERT_NE(application_, nullptr);
  const fs::path socket = folder_ / "run" / "tamrix-com" / ("exporter-" + std::to_string(program_->id()) + ".sock");
  EXPECT_TRUE(fs::exists(socket));
  const int32_t run = dispid(u"Run");
  EXPECT_EQ(call(u"Run", "exit"), kComOk);
  ASSERT_EQ(program_->wait(30000), ChildProcess::Wait::kExited);
  EXPECT_EQ(program_->exitStatus(), 0);
  EXPECT_FALSE(fs::exists(socket));
  Variant argument = variantOfText("wfcreate u 5");
  DispatchArguments arguments{&argument, 1};
  EXPECT_EQ(application_->invoke(run, kNoIid, 0, kDispatchMethod, arguments, nullptr), kComDisconnected);
  (void)variantClear(argument);
}

// SIGTERM and SIGHUP end a program that serves, in a run without windows
// and windowed, with the status of that signal, and take its socket and
// both running-object entries with it, as EXIT does.
TEST_F(AutomationServerTest, ATerminationSignalRemovesTheSocketAndTheEntries) {
  std::ofstream(folder_ / "work" / "wait.prg") << "sleep 60000\n";
  const fs::path comFolder = folder_ / "run" / "tamrix-com";
  for (const bool windowed : {false, true}) {
    for (const int signal : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(windowed ? "windowed, " : "without windows, ") + strsignal(signal));
      start(windowed ? std::vector<std::string>{"wait.prg"} : std::vector<std::string>{"-b", "wait.prg"});
      application_ = connect();
      ASSERT_NE(application_, nullptr);
      const pid_t pid = program_->id();
      const std::vector<std::string> before = testing::runningObjectFilesOf(comFolder, pid);
      EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const std::string& f) { return f.starts_with("rot-"); }),
                2) << ::testing::PrintToString(before);
      EXPECT_TRUE(fs::exists(comFolder / ("exporter-" + std::to_string(pid) + ".sock")));
      ASSERT_EQ(::kill(pid, signal), 0);
      ASSERT_EQ(program_->wait(30000), ChildProcess::Wait::kExited);
      EXPECT_EQ(program_->exitStatus(), 128 + signal);
      EXPECT_EQ(testing::runningObjectFilesOf(comFolder, pid), std::vector<std::string>{});
      application_->release();
      application_ = nullptr;
    }
  }
}

// A run without windows answers its clients while its program waits (in
// SLEEP, for a program SHELL started, or between two lines of its program):
// a client's Run works in the run's workfiles, its failure is the client's
// alone, and the program goes on after the wait in the workfile the client
// made. The windowed program keeps refusing while its program waits, as
// while any command works.
TEST_F(AutomationServerTest, BatchRunAnswersWhileItsProgramWaits) {
  // The program waits in waits of one kind until the test has made its
  // calls and says so by a file, at most about a minute.
  const fs::path release = folder_ / "work" / "release";
  const fs::path script = folder_ / "work" / "wait.sh";
  std::ofstream(script) << "i=0\nwhile [ ! -e '" << release.string()
                        << "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n";
  const struct {
    std::string wait;  // empty: the loop's own lines, with no waiting command
    int32_t rounds;
  } waits[] = {{"sleep 50", 1200}, {"shell sh \"" + script.string() + "\"", 1200}, {"", 3000000}};
  for (const auto& [wait, rounds] : waits) {
    SCOPED_TRACE(wait.empty() ? "between lines" : wait);
    fs::remove(folder_ / "work" / "after.wf1");
    fs::remove(release);
    std::ofstream(folder_ / "work" / "wait.prg")
        << "!waits = 0\nwhile @fileexist(\"" << release.string() << "\") = 0 and !waits < " << rounds << "\n  "
        << wait << "\n  !waits = !waits + 1\nwend\nscalar after = x(5)\nwfsave after\n";
    start({"-b", "wait.prg"});
    application_ = connect();
    ASSERT_NE(application_, nullptr) << "the batch run registered no Application";
    EXPECT_EQ(call(u"Run", "wfcreate(wf=served) u 5"), kComOk);
    EXPECT_EQ(call(u"Run", "series x = @trend"), kComOk);
    EXPECT_EQ(callBare(u"Show"), kComOk) << "no window: nothing to show, and no refusal";
    EXPECT_EQ(callBare(u"Hide"), kComOk);
    const std::string saved = (folder_ / "work" / "served").string();
    EXPECT_EQ(call(u"Run", "wfsave \"" + saved + "\""), kComOk);
    EXPECT_TRUE(fs::exists(saved + ".wf1"));
    // The last calls fail: nothing after them clears what they left.
    lastError_.reset();
    EXPECT_EQ(call(u"Run", "seriez y = 1"), kComFailed);
    ASSERT_TRUE(lastError_.has_value());
    EXPECT_EQ(lastError_->description, "SERIEZ is not defined or is an illegal command in \"SERIEZ Y = 1\".");
    EXPECT_EQ(lastError_->source, "Tamrix.Application.Run");
    EXPECT_EQ(call(u"Get", "nosuch + 1"), kComInvalidArgument);
    EXPECT_TRUE(program_->running()) << "the client's failure ended the waiting program";
    std::ofstream(release) << "done\n";
    ASSERT_EQ(program_->wait(60000), ChildProcess::Wait::kExited);
    EXPECT_EQ(program_->exitStatus(), 0) << "the client's failure counted against the program";
    EXPECT_TRUE(fs::exists(folder_ / "work" / "after.wf1")) << "the program did not go on after its wait";
    application_->release();
    application_ = nullptr;
  }
}

// The windowed program refuses while its program waits in SLEEP and while
// it runs the lines of a loop.
TEST_F(AutomationServerTest, TheWindowedProgramRefusesWhileItsProgramWaits) {
  const fs::path waiting = folder_ / "work" / "waiting";
  for (const std::string_view wait : {"sleep 60000", "!w = 0\nwhile !w < 100000000\n  !w = !w + 1\nwend"}) {
    SCOPED_TRACE(wait);
    fs::remove(waiting);
    std::ofstream(folder_ / "work" / "wait.prg") << "shell touch \"" << waiting.string() << "\"\n"
                                                 << wait << "\n";
    start({"wait.prg"});
    application_ = connect();
    ASSERT_NE(application_, nullptr);
    // Calls before the program runs would find the program idle.
    for (int i = 0; i < 600 && !fs::exists(waiting); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(waiting));
    const struct {
      const char16_t* member;
      const char* source;
    } cases[] = {{u"Run", "Tamrix.Application.Run"},
                 {u"Show", "Tamrix.Application.Show"},
                 {u"Hide", "Tamrix.Application.Hide"}};
    for (const auto& c : cases) {
      lastError_.reset();
      const ComResult outcome =
          c.member == std::u16string_view(u"Run") ? call(c.member, "wfcreate u 5") : callBare(c.member);
      EXPECT_EQ(outcome, kComFailed) << c.source;
      ASSERT_TRUE(lastError_.has_value()) << c.source;
      EXPECT_EQ(lastError_->description, "Tamrix is currently busy.");
      EXPECT_EQ(lastError_->source, c.source);
    }
    application_->release();
    application_ = nullptr;
    program_->kill(2000);
  }
}

// A run without windows whose program waits for R or Octave to answer is
// busy: a client's call is refused at once with the busy text (serving it
// could re-enter the link, whose answer is still on its way), and the
// program goes on and ends well. Both links are tried; a missing engine
// fails the test.
TEST_F(AutomationServerTest, ABatchRunWaitingForROrOctaveRefusesCallsAsBusy) {
  // The link's command marks that it runs and then waits until the test has
  // made its call and says so by a file, at most a minute.
  const fs::path waiting = folder_ / "work" / "waiting";
  const fs::path release = folder_ / "work" / "release";
  const std::string marked = "\"" + waiting.string() + "\"";
  const std::string released = "\"" + release.string() + "\"";
  const struct {
    const char* program;
    const char* open;
    std::string wait;
  } links[] = {{"R", "xopen(type=r)",
                "xrun i <- 0; file.create(" + marked + "); while (file.exists(" + released +
                    ") == FALSE && (i <- i + 1) < 1200) Sys.sleep(0.05)"},
               {"octave-cli", "xopen(type=m)",
                "xrun fclose(fopen(" + marked + ", \"w\")); for i = 1:1200 if exist(" + released +
                    ", \"file\") break; end; pause(0.05); end"}};
  for (const auto& link : links) {
    SCOPED_TRACE(link.program);
    // The links' engines are dependencies of the program (scripts/packages.txt).
    if (std::system(("command -v " + std::string(link.program) + " > /dev/null").c_str()) != 0) {
      ADD_FAILURE() << link.program << " is not installed: the link's engine is one of the program's packages";
      continue;
    }
    fs::remove(waiting);
    fs::remove(release);
    fs::remove(folder_ / "work" / "after.wf1");
    std::ofstream(folder_ / "work" / "link.prg") << "wfcreate u 3\n"
                                                 << link.open << "\n"
                                                 << link.wait << "\nxclose\nscalar after = 1\nwfsave after\n";
    start({"-b", "link.prg"});
    application_ = connect();
    ASSERT_NE(application_, nullptr);
    // The mark is made inside the link's wait.
    for (int i = 0; i < 600 && !fs::exists(waiting); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(waiting)) << "the link did not open";
    lastError_.reset();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(call(u"Run", "wfcreate(wf=served) u 5"), kComFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3)) << "the refusal waited for the link";
    ASSERT_TRUE(lastError_.has_value());
    EXPECT_EQ(lastError_->description, "Tamrix is currently busy.");
    EXPECT_EQ(lastError_->source, "Tamrix.Application.Run");
    std::ofstream(release) << "done\n";
    ASSERT_EQ(program_->wait(60000), ChildProcess::Wait::kExited);
    EXPECT_EQ(program_->exitStatus(), 0);
    EXPECT_TRUE(fs::exists(folder_ / "work" / "after.wf1")) << "the program did not go on after the link's wait";
    application_->release();
    application_ = nullptr;
  }
}

// The data members from another process: a client puts the data of a
// regression as a group, estimates it through Run and gets the coefficients
// back; they agree with numpy.linalg.lstsq on the same data (the committed
// script data/automation/make_least_squares.py wrote both). Series with NA
// and dates, matrices, scalars and texts cross both ways; what the client
// made is saved for the program suite, which reads it back with WFOPEN.
class AutomationDataTest : public AutomationServerTest {
 protected:
  // Calls a member with the arguments (taken over and cleared after).
  ComResult callWith(const char16_t* member, std::vector<Variant> values, Variant* result = nullptr) {
    DispatchArguments arguments{values.data(), static_cast<uint32_t>(values.size())};
    Variant local;
    variantInit(local);
    const ComResult outcome = application_->invoke(dispid(member), kNoIid, 0, kDispatchMethod, arguments,
                                                   result != nullptr ? result : &local);
    for (Variant& v : values) (void)variantClear(v);
    (void)variantClear(local);
    lastError_.reset();
    if (comFailed(outcome)) lastError_ = comTakeErrorInfo();
    return outcome;
  }
  static Variant text(const std::string& s) { return variantOfText(s); }
  // An array of doubles, rows x columns (one dimension for 0 columns), column by column.
  static Variant doubles(uint32_t rows, uint32_t columns, const std::vector<double>& values, uint16_t type = kVtR8) {
    return testing::numberArray(type, columns > 0 ? std::vector<SafeArrayBound>{{rows, 0}, {columns, 0}}
                                                  : std::vector<SafeArrayBound>{{rows, 0}},
                                values);
  }
  static Variant values(std::vector<Variant> items) {
    const auto n = static_cast<uint32_t>(items.size());
    return testing::valueArray({{n, 0}}, std::move(items));
  }
  // Element k of an array of values in storage order.
  static const Variant& at(const Variant& array, size_t k) {
    return static_cast<const Variant*>(array.array->data)[k];
  }
};

TEST_F(AutomationDataTest, AClientPutsDataEstimatesAndGetsItBack) {
  std::ifstream csv(fs::path(tamrixTestSourceRoot()) / "app/tests/data/automation/least_squares.csv");
  ASSERT_TRUE(csv.good());
  std::string line;
  std::getline(csv, line);
  std::vector<double> columns[3];
  double coefficients[3] = {0, 0, 0};
  while (std::getline(csv, line)) {
    std::stringstream fields(line);
    std::string field;
    std::getline(fields, field, ',');
    const bool last = field == "coefficients";
    for (int k = 0; k < 3; ++k) {
      if (!last) columns[k].push_back(std::stod(field));
      if (k < 2 || last) std::getline(fields, field, ',');
      if (last) coefficients[k] = std::stod(field);
    }
  }
  ASSERT_EQ(columns[0].size(), 100u);

  start({});
  application_ = connect();
  ASSERT_NE(application_, nullptr);
  ASSERT_EQ(call(u"Run", "wfcreate(wf=client_objects) u 100"), kComOk);
  std::vector<double> all(columns[0]);
  all.insert(all.end(), columns[1].begin(), columns[1].end());
  all.insert(all.end(), columns[2].begin(), columns[2].end());
  ASSERT_EQ(callWith(u"PutGroup", {text("y x1 x2"), doubles(100, 3, all)}), kComOk);
  ASSERT_EQ(call(u"Run", "equation e.ls y c x1 x2"), kComOk);
  Variant coefs;
  variantInit(coefs);
  ASSERT_EQ(callWith(u"Get", {text("e.@coefs")}, &coefs), kComOk);
  ASSERT_EQ(coefs.type, kVtArray | kVtVariant);
  ASSERT_EQ(coefs.array->bounds[0].count, 3u);
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_EQ(at(coefs, k).type, kVtR8);
    EXPECT_NEAR(at(coefs, k).r8, coefficients[k], 1e-9 * std::fabs(coefficients[k])) << "coefficient " << k;
  }
  (void)variantClear(coefs);

  // A series with NA, and dates, which come back as dates.
  ASSERT_EQ(callWith(u"PutSeries", {text("withna"), values({variantOfDouble(1), Variant{}, variantOfDouble(3)})}),
            kComOk);
  Variant back;
  variantInit(back);
  ASSERT_EQ(callWith(u"GetSeries", {text("withna"), text("1 3"), variantOfInt(1), text("missing")}, &back), kComOk);
  ASSERT_EQ(back.array->bounds[0].count, 3u);
  EXPECT_EQ(at(back, 0).r8, 1);
  ASSERT_EQ(at(back, 1).type, kVtBstr);
  EXPECT_EQ(bstrToText(at(back, 1).bstr), "missing");
  EXPECT_EQ(at(back, 2).r8, 3);
  (void)variantClear(back);
  ASSERT_EQ(callWith(u"Put", {text("when"), doubles(2, 0, {36526, 36557.5}, kVtDate)}), kComOk);
  ASSERT_EQ(callWith(u"GetSeries", {text("when"), text("1 2")}, &back), kComOk);
  ASSERT_EQ(at(back, 0).type, kVtDate);
  EXPECT_EQ(at(back, 0).date, 36526);
  EXPECT_EQ(at(back, 1).date, 36557.5);
  (void)variantClear(back);

  ASSERT_EQ(callWith(u"Put", {text("m"), doubles(2, 2, {1, 2, 3, 4})}), kComOk);
  ASSERT_EQ(callWith(u"Put", {text("sc"), variantOfDouble(2.5)}), kComOk);
  ASSERT_EQ(callWith(u"Put", {text("label"), text("made by a client")}), kComOk);
  ASSERT_EQ(callWith(u"PutSeries", {text("names"), values({text("a"), text("bb")})}), kComOk);
  ASSERT_EQ(callWith(u"Get", {text("sc * 2")}, &back), kComOk);
  EXPECT_EQ(back.r8, 5);
  ASSERT_EQ(callWith(u"Lookup", {text("x*"), text(""), variantOfInt(1)}, &back), kComOk);
  ASSERT_EQ(back.type, kVtArray | kVtVariant);
  ASSERT_EQ(back.array->bounds[0].count, 2u);
  EXPECT_EQ(bstrToText(at(back, 0).bstr), "x1") << "the names as the listing of @WLOOKUP gives them";
  (void)variantClear(back);

  // Refusals cross with their texts and the routine as their source.
  EXPECT_EQ(callWith(u"PutGroup", {text("a b c"), doubles(2, 2, {1, 2, 3, 4})}), kComFailed);
  ASSERT_TRUE(lastError_.has_value());
  EXPECT_EQ(lastError_->description, "3 name(s) were sent with 2 column(s) of data.");
  EXPECT_EQ(lastError_->source, "Tamrix.Application.PutGroup");
  EXPECT_EQ(callWith(u"Put", {text("m"), doubles(2, 2, {1, 2, 3, 4}), variantOfInt(0), variantOfInt(4)}), kComFailed);
  EXPECT_EQ(lastError_->description, "Object 'M' already exists.  No data was altered.");
  EXPECT_EQ(callWith(u"ArrayToList", {doubles(2, 2, {1, 2, 3, 4})}), kComFailed);
  EXPECT_EQ(lastError_->description, "nameArray must be a single dimensional array.");

  // What the client made, saved for the program suite's check.
  const fs::path saved = fs::path(tamrixTestBuildRoot()) / "test-artifacts/app/client_objects.wf1";
  fs::create_directories(saved.parent_path());
  fs::remove(saved);
  ASSERT_EQ(call(u"Run", "wfsave \"" + saved.string() + "\""), kComOk);
  EXPECT_TRUE(fs::exists(saved));
}

// Activation starts the registered program for each client (its class
// object is single-use): hidden, registered under its own process id, and
// ending once its client lets it go unless the client showed it.
TEST_F(AutomationServerTest, ActivationStartsOneHiddenProgramPerClient) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ASSERT_FALSE(comFailed(comInitialise()));
  Dispatch* first = nullptr;
  ASSERT_EQ(createInstance(kApplicationClassId, nullptr, kIidDispatch, reinterpret_cast<void**>(&first)), kComOk);
  std::vector<pid_t> pids = applicationProcesses();
  ASSERT_EQ(pids.size(), 1u);
  started_ = pids;
  const pid_t firstPid = pids[0];
  Dispatch* second = nullptr;
  ASSERT_EQ(createInstance(kApplicationClassId, nullptr, kIidDispatch, reinterpret_cast<void**>(&second)), kComOk);
  pids = applicationProcesses();
  ASSERT_EQ(pids.size(), 2u) << "the second client got a program of its own";
  EXPECT_NE(pids[0], pids[1]);
  started_ = pids;
  // The table lists its entries in no particular order.
  const pid_t secondPid = pids[0] == firstPid ? pids[1] : pids[0];

  EXPECT_EQ(callOn(first, u"Run", "wfcreate u 3"), kComOk);
  EXPECT_EQ(callBareOn(second, u"Show"), kComOk);
  EXPECT_EQ(callBareOn(second, u"Hide"), kComOk);
  EXPECT_EQ(callBareOn(second, u"Show"), kComOk);

  // The hidden one ends with its client's release; the shown one stays.
  first->release();
  second->release();
  EXPECT_TRUE(goneWithin(firstPid, 20000)) << "the hidden program kept running without clients";
  EXPECT_FALSE(goneWithin(secondPid, 1500)) << "the shown program ended under its user";
  comUninitialise();
}

}  // namespace
}  // namespace tamrix
