/*
 * Tests the command line split directly and the launcher as a built program, run as a child
 * process against shell scripts that play the installer and the new program. The scripts leave
 * files behind that show what they were given and whether they ran, and the tests compare these
 * with the exit code, the standard error text and the log. Each run also hands a pipe to its
 * processes, whose end of file tells that all of them have ended.
 */
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/code_signature.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_paths.h"
#include "platform/sys/child_process.h"
#include "platform/testing/signing_key.h"
#include "platform/testing/test_support.h"
#include "updater/launcher.h"
#include "updater/launcher_arguments.h"

namespace tamrix::updater {
namespace {

namespace fs = std::filesystem;

TEST(LauncherArguments, TheCommandLineSplitsAtSingleBlanksOutsideQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> parts;
    std::string extra;
  };
  // The lines without a blank behind "-d" or "-k" have no extra text. The one with an unclosed
  // quote stays a single part and keeps its quote, as it does not end with one.
  const Case cases[] = {
      {"\"/u d/setup\" \"/p/tamrix\" -d", {"/u d/setup", "/p/tamrix", "-d"}, ""},
      {"'/u/setup' '/p d/tamrix' -k", {"/u/setup", "/p d/tamrix", "-k"}, ""},
      {"\"/u/setup\" \"/p/tamrix\"", {"/u/setup", "/p/tamrix"}, ""},
      {"/u/setup  /p/tamrix -d", {"/u/setup", "", "/p/tamrix", "-d"}, ""},
      {"/u/setup /p/tamrix -d more words", {"/u/setup", "/p/tamrix", "-d"}, "more words"},
      {"/u/setup /p/tamrix -k extra", {"/u/setup", "/p/tamrix", "-k"}, "extra"},
      // "-d " is searched before "-k ".
      {"/u/setup /p/tamrix -k x -d y", {"/u/setup", "/p/tamrix", "-k", "x", "-d"}, "y"},
      {"\"/u/a b\" /p/tamrix -x", {"/u/a b", "/p/tamrix", "-x"}, ""},
      {"\"/u/open /p/tamrix -x", {"\"/u/open /p/tamrix -x"}, ""},
      {"", {""}, ""},
  };
  for (const Case& c : cases) {
    // Names the line at fault when one of the checks in the loop fails.
    SCOPED_TRACE(c.line);
    const LauncherArguments split = splitLauncherArguments(c.line);
    EXPECT_EQ(split.parts, c.parts);
    EXPECT_EQ(split.extra, c.extra);
  }
  EXPECT_EQ(folderOf("/u/d/setup"), "/u/d/");
  EXPECT_EQ(folderOf("/u/d/"), "/u/d/");
  EXPECT_EQ(folderOf("setup"), "setup");
}

// A run of the built launcher in a folder of its own: the update (a
// stand-in installer script), the program folder with a new program
// (a script that notes its start), and the key setting.
class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter gives each test a folder of its own, so files such as "started" cannot carry
    // over from another test.
    root_ = testing::testRunDirectory() / ("launcher-" + std::to_string(++counter_));
    updates_ = root_ / "updates";
    program_ = root_ / "prog";
    fs::create_directories(updates_);
    fs::create_directories(program_);
    // Stores the public half of this fixture's key where the launcher's signature check looks it
    // up, so that files signed with key_ are accepted.
    ASSERT_TRUE(platform::regWriteString(platform::kProductKeyPath, platform::kUpdatePublicKeySetting,
                                         key_.publicLine()));
    writeScript(program_ / "tamrix", "echo started > '" + (root_ / "started").string() + "'\n", true);
  }
  void TearDown() override { closeHeld(); }

  // Scripts are written without execute rights: the launcher gives them to
  // the installer it starts, and the new program is installed runnable.
  void writeScript(const fs::path& path, const std::string& body, bool sign) {
    // The stream is a temporary and closes at the end of this statement, so the content is
    // complete before the file is signed below.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, path.filename() == "tamrix" ? fs::perms::owner_all
                                                      : fs::perms::owner_read | fs::perms::owner_write);
    // Without signing, a signature file from an earlier call stays where it is; a test that wants
    // an unsigned file removes it itself.
    if (sign) key_.signFile(path.string());
  }
  // An installer that notes its arguments and TMPDIR, then does `body`.
  std::string installer(const std::string& body, bool sign = true) {
    // The name is fixed, so a second call replaces the script and a path returned earlier stays
    // valid.
    const fs::path path = updates_ / "setup.sh";
    // In the script $1 is "-a" and $2 the fields joined by bars. Cutting $2 at its first bar turns
    // "/u/|/p/" into "/u/", the update folder, where the trigger lies.
    writeScript(path,
                "printf '%s\\n' \"$@\" \"$TMPDIR\" > '" + (root_ / "installer").string() + "'\n"
                "trigger=\"${2%%|*}TXUpdateDest.txt\"\n" + body,
                sign);
    return path.string();
  }

  struct Outcome {
    int code;
    std::string errors;
  };
  // Runs the launcher to its end and returns its exit code with its standard error text; -1 means
  // that it could not be started. The environment is changed before the start because the child
  // inherits it.
  Outcome run(const std::vector<std::string>& arguments, const char* temp = nullptr) {
    // The shell only redirects standard error. It receives the launcher's path as $0 and replaces
    // itself by exec, so the exit status is the launcher's own.
    std::vector<std::string> line{"/bin/sh", "-c",
                                  "exec \"$0\" \"$@\" 2>'" + (root_ / "stderr").string() + "'",
                                  TAMRIX_LAUNCHER_DIR "/TamrixUpdateLauncher"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const std::string saved = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    if (temp != nullptr) setenv("TMPDIR", temp, 1);
    // With neither display variable set the launcher installs no message box, which would wait for
    // a click.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The launcher, and whatever it starts, inherit the pipe's writing end.
    int held[2];
    if (pipe(held) != 0) return {-1, ""};
    // Lets go of the reading end kept from the previous run; startedNone speaks for the latest run
    // only.
    closeHeld();
    held_ = held[0];
    auto child = platform::ChildProcess::start(line);
    // This process must give up its own writing end, or the end of file that startedNone waits for
    // would never come.
    close(held[1]);
    setenv("TMPDIR", saved.c_str(), 1);
    if (child == nullptr) return {-1, ""};
    // A launcher that hangs is ended after 30 seconds and does not block the tests.
    if (child->wait(30000) != platform::ChildProcess::Wait::kExited) child->kill();
    return {child->exitStatus(), read(root_ / "stderr")};
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static std::string quoted(const std::string& text) { return "\"" + text + "\""; }
  std::string programPath() const { return (program_ / "tamrix").string(); }
  // The launcher does not wait for the program it starts, so its file may appear late: up to 200
  // looks 10 ms apart, about 2 seconds.
  bool started() const {
    for (int i = 0; i < 200 && !fs::exists(root_ / "started"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(root_ / "started");
  }
  // Whether the last run started no program: once every process of the run
  // has ended (the pipe's end of file), a program it started has written
  // its file.
  bool startedNone() {
    // One deadline for the whole loop, so output that keeps arriving cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char bytes[256];
    for (;;) {
      pollfd p{held_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // False here means that the processes did not end in time or that poll failed, not that a
      // program was started.
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      // Output on the pipe is read and dropped; only a result of 0, the end of file, or an error
      // leaves the loop.
      if (::read(held_, bytes, sizeof bytes) <= 0) break;
    }
    return !fs::exists(root_ / "started");
  }
  void closeHeld() {
    if (held_ >= 0) close(held_);
    // Marks the pipe as closed, so that a further call, as in TearDown, does not close the number
    // again.
    held_ = -1;
  }

  // Static, because the test framework builds a new fixture object for each test.
  static inline int counter_ = 0;
  int held_ = -1;
  testing::SigningKey key_;
  fs::path root_;
  fs::path updates_;
  fs::path program_;
};

TEST_F(LauncherRun, AnInstallerThatRemovesTheTriggerAndKeepsRunningCompletesTheUpdate) {
  // It keeps running without the test's output, which would otherwise stay
  // open until it ends and keep the test's runner waiting.
  const std::string update = installer("rm -f \"$trigger\"\nexec sleep 5 > /dev/null 2>&1\n");
  const auto began = std::chrono::steady_clock::now();
  const Outcome outcome = run({quoted(update), quoted(programPath()), "-d"}, "/tmp");
  EXPECT_EQ(outcome.code, exitcode::kStarted) << outcome.errors;
  // The installer sleeps for 5 seconds after removing the trigger, so a run of less than 4 cannot
  // have waited for its exit.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(4)) << "the trigger poll ended the wait";
  EXPECT_TRUE(started());
  // The installer's notes are its two arguments and its TMPDIR. "/tmp" holds no period and so is
  // passed on unchanged.
  EXPECT_EQ(read(root_ / "installer"), "-a\n" + updates_.string() + "/|" + program_.string() + "/\n/tmp\n");
  EXPECT_FALSE(fs::exists(update)) << "-d removes the update file";
  const std::string log = read(updates_ / kLauncherLogName);
  for (const char* line : {"----------- Launcher started -----------", "Waiting for install program to finish...",
                           "Install program completion detected (trigger).", "Update was a success.",
                           "Kicking off new version of Tamrix...", "Install program successfully removed."}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // Stamps carry milliseconds: "yyyy-mm-dd hh:mm:ss.mmm -- ".
  ASSERT_GT(log.size(), 27u);
  // Date, blank and time take 10 + 1 + 8 = 19 characters, so the period is at index 19, the
  // milliseconds at 20 to 22 and the separator at 23.
  EXPECT_EQ(log[19], '.');
  EXPECT_EQ(log.substr(23, 4), " -- ");
}

TEST_F(LauncherRun, ExtraTextReachesTheInstallerAndAPeriodInTheTemporaryFolderIsAvoided) {
  const std::string update = installer("rm -f \"$trigger\"\n");
  // "a b" is a single argument here and arrives as the extra text with its blank. The period in
  // "/var/tmp.x" makes the launcher choose the program folder's "temp", which requires that the
  // test folder's own path has no period.
  const Outcome outcome = run({quoted(update), quoted(programPath()), "-k", "a b"}, "/var/tmp.x");
  EXPECT_EQ(outcome.code, exitcode::kStarted) << outcome.errors;
  EXPECT_EQ(read(root_ / "installer"),
            "-a\n" + updates_.string() + "/|" + program_.string() + "/|a b\n" + program_.string() + "/temp\n");
  EXPECT_TRUE(fs::exists(update)) << "-k keeps the update file";
  EXPECT_NE(read(updates_ / kLauncherLogName).find("Changing TMP to: " + program_.string() + "/temp"),
            std::string::npos);
}

TEST_F(LauncherRun, FailuresEndWithTheirCodes) {
  // The command lines.
  const std::string update = installer("rm -f \"$trigger\"\n");
  Outcome outcome = run({quoted(update), quoted(programPath())});
  EXPECT_EQ(outcome.code, exitcode::kArgumentCount);
  EXPECT_NE(outcome.errors.find("Could not find the right number of parameters (found 2, expected 3)."),
            std::string::npos);
  // The empty argument is joined between two blanks, so it comes back as a fourth, empty part.
  outcome = run({update, "", programPath(), "-d"});
  EXPECT_EQ(outcome.code, exitcode::kArgumentCount) << "two blanks give an empty part";
  EXPECT_NE(outcome.errors.find("(found 4, expected 3)"), std::string::npos);

  // The update file: missing, then unsigned.
  outcome = run({quoted((updates_ / "absent").string()), quoted(programPath()), "-d"});
  EXPECT_EQ(outcome.code, exitcode::kUpdateFile);
  EXPECT_NE(outcome.errors.find("The following file could not be found:\n\n\"" + (updates_ / "absent").string() +
                                "\""),
            std::string::npos);
  // The same path again, now unsigned; the signature left by the first call has to be removed too.
  installer("rm -f \"$trigger\"\n", false);
  fs::remove(update + ".sig");
  outcome = run({quoted(update), quoted(programPath()), "-d"});
  EXPECT_EQ(outcome.code, exitcode::kUpdateFile);
  EXPECT_NE(outcome.errors.find("Could not confirm signature of file: \"" + update + "\""), std::string::npos);
  // The signature is checked before the trigger is created, so a refused update leaves none.
  EXPECT_FALSE(fs::exists(updates_ / kTriggerName));

  // An installer that ends and leaves the trigger behind.
  installer("exit 0\n");
  outcome = run({quoted(update), quoted(programPath()), "-d"});
  // The installer exits with 0, yet the run fails, because the trigger it left behind outweighs
  // its exit status.
  EXPECT_EQ(outcome.code, exitcode::kInstallation);
  EXPECT_FALSE(fs::exists(updates_ / kTriggerName)) << "the trigger is deleted";
  EXPECT_NE(read(updates_ / kLauncherLogName).find("Trigger file still existed.  Tamrix launch aborted."),
            std::string::npos);
  // Has to be asked before the next run, which replaces the pipe.
  EXPECT_TRUE(startedNone());

  // A new program that is not signed is not started.
  installer("rm -f \"$trigger\"\n");
  // The installer itself succeeds this time, so the failure can come only from the check of the
  // new program.
  writeScript(program_ / "tamrix", "echo started > '" + (root_ / "started").string() + "'\n", false);
  fs::remove(programPath() + ".sig");
  outcome = run({quoted(update), quoted(programPath()), "-d"});
  EXPECT_EQ(outcome.code, exitcode::kNewProgram);
  EXPECT_NE(outcome.errors.find("Tamrix was updated but we could not verify the new digital signature.  Tamrix will "
                                "not be launched."),
            std::string::npos);
  EXPECT_TRUE(startedNone());
  EXPECT_TRUE(fs::exists(update)) << "nothing is removed after a failure";
}

}  // namespace
}  // namespace tamrix::updater
