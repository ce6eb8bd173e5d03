/*
 * Checks the start without windows at two levels. The first tests call the parsing functions in
 * this process and compare their results with tables of expected values. The HeadlessRunTest cases
 * write small programs into a scratch folder, start the built binary with the display variables
 * removed, and judge it by its exit status and what it printed. A program reports wrong arguments
 * by reaching the unknown command nosuchword, which turns the mistake into an error status. The
 * interrupt case forks the child itself, because it needs the process id to signal a run that is
 * still going.
 */
#include "app/shell/headless_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lang/program/run_commands.h"
#include "platform/crypto/program_cipher.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_store.h"

// Declared outside the namespace, so the definition must be a global function as well. Its result
// is the folder under which app/tamrix must already be built.
const char* tamrixTestBuildRoot();

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// The extension picks the command, in either case: .prg and .PRG give RUN, .wf1 gives
// OPEN(HISTORY) and drops the arguments. The path is quoted even without blanks, while an argument
// such as x stays bare.
TEST(CommandForFileTest, QuotesThePathAndKeepsArgumentsApart) {
  struct Case {
    const char* path;
    std::vector<std::string> arguments;
    const char* expected;
  };
  // Inside quotes a quote is doubled: the argument say "hi" becomes "say ""hi""", where the last
  // of the three closing quotes ends the word and the two before it stand for one.
  const Case cases[] = {
      {"/tmp/a.prg", {}, "RUN \"/tmp/a.prg\""},
      {"/tmp/My Progs/a.PRG", {"x", "y"}, "RUN \"/tmp/My Progs/a.PRG\" x y"},
      // A quote or parenthesis in the name cannot end the path or open an option list.
      {"/tmp/a\" (q).prg", {}, "RUN \"/tmp/a\"\" (q).prg\""},
      {"p.prg", {"two words", "say \"hi\""}, "RUN \"p.prg\" \"two words\" \"say \"\"hi\"\"\""},
      {"/data/w.wf1", {"ignored"}, "OPEN(HISTORY) \"/data/w.wf1\""},
      {"/data/notes.txt", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(commandForFile(c.path, c.arguments), c.expected) << c.path;
}

// Quoting and splitting must stay inverse. The name /tmp/"".prg holds two quotes, travels as four,
// and must come back as two; the words 1 2 behind it show that the closing quote was found in the
// right place.
TEST(CommandForFileTest, QuotedPathSplitsBackToTheSameName) {
  for (const char* name : {"/tmp/a b.prg", "/tmp/a\"b.prg", "/tmp/(x).prg", "/tmp/\"\".prg"}) {
    const ProgramCommandTarget target = splitProgramCommandText(quotedCommandPath(name) + " 1 2");
    EXPECT_EQ(target.name, name);
    EXPECT_EQ(target.arguments, "1 2");
  }
}

TEST(StartCommandLineTest, SwitchesFileAndArguments) {
  const char* batch[] = {"tamrix", "-b", "run.prg", "a", "-b"};
  StartCommandLine line = parseStartCommandLine(5, batch);
  EXPECT_TRUE(line.batch);
  EXPECT_EQ(line.file, "run.prg");
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"a", "-b"}));  // switches end at the file
  // With -b the run is headless even when the second argument is true. The plain program file
  // below is headless only when that argument is false.
  EXPECT_TRUE(runsHeadless(line, true));

  const char* plain[] = {"tamrix", "run.prg"};
  line = parseStartCommandLine(2, plain);
  EXPECT_FALSE(line.batch);
  EXPECT_TRUE(runsHeadless(line, false));
  EXPECT_FALSE(runsHeadless(line, true));

  const char* workfile[] = {"tamrix", "w.wf1"};
  // A workfile needs windows to be of use, so it is not run headless even with false, the value
  // that makes a program file headless.
  EXPECT_FALSE(runsHeadless(parseStartCommandLine(2, workfile), false));

  // A switch without the file it needs, and an unknown switch, are both reported through the error
  // field; the wording is left open here.
  const char* missing[] = {"tamrix", "-b"};
  EXPECT_FALSE(parseStartCommandLine(2, missing).error.empty());
  const char* unknown[] = {"tamrix", "-z", "a.prg"};
  EXPECT_FALSE(parseStartCommandLine(3, unknown).error.empty());

  const char* handOver[] = {"tamrix", "--dde-open", "-odd.wf1"};
  // The word behind --dde-open is taken as it stands. Read as a switch, -odd.wf1 would be refused
  // in the way -z is above.
  line = parseStartCommandLine(3, handOver);
  EXPECT_TRUE(line.ddeOpen);
  EXPECT_EQ(line.file, "-odd.wf1") << "the word after the switch is the file";
  const char* handOverNothing[] = {"tamrix", "--dde-open"};
  EXPECT_FALSE(parseStartCommandLine(2, handOverNothing).error.empty());
  // The desktop switches, in any case, first on the line only.
  const char* associate[] = {"tamrix", "/AssociateF"};
  // The switch is stored in lower case, so later code can compare it with a single spelling.
  EXPECT_EQ(parseStartCommandLine(2, associate).shellSwitch, "/associatef");
  const char* late[] = {"tamrix", "a.prg", "/unassociatef"};
  EXPECT_TRUE(parseStartCommandLine(3, late).shellSwitch.empty());
}

TEST(ProgramCommandTextTest, NameOptionListAndArguments) {
  struct Case {
    const char* raw;
    const char* name;
    const char* option0;
    const char* option1;
    const char* arguments;
  };
  // In the second row the leading blanks go, the name keeps its case, the bare option x becomes X,
  // and the quoted option keeps both its case and its quotes. The blank after the comma belongs to
  // neither option.
  const Case cases[] = {
      {"MYPROG a b", "MYPROG", "", "", "a b"},
      {"  myprog(x, \"lo\") a", "myprog", "X", "\"lo\"", "a"},
      {"\"my prog.prg\"   arg", "my prog.prg", "", "", "arg"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const ProgramCommandTarget t = splitProgramCommandText(c.raw);
    EXPECT_EQ(t.name, c.name) << c.raw;
    // Both slots are read for each row, so options must hold at least two elements even when the
    // text has no option list.
    EXPECT_EQ(t.options[0], c.option0) << c.raw;
    EXPECT_EQ(t.options[1], c.option1) << c.raw;
    EXPECT_EQ(t.arguments, c.arguments) << c.raw;
  }
}

// The extension .prg is added only to a name without one: .Prg keeps its letters and .txt is not
// replaced.
TEST(ProgramCommandTextTest, DefaultExtensionKeepsCase) {
  EXPECT_EQ(programPathOf("/x/MyProg", ""), "/x/MyProg.prg");
  EXPECT_EQ(programPathOf("/x/MyProg.Prg", ""), "/x/MyProg.Prg");
  EXPECT_EQ(programPathOf("/x/data.txt", ""), "/x/data.txt");
}

// Runs the built program headless; its exit status and standard error.
struct RunResult {
  // Stays -1 unless the shell exits normally. Exit statuses run from 0 to 255, so -1 cannot be
  // mistaken for one.
  int status = -1;
  std::string errors;
  std::string output;
};

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folders. Tests
    // within one process use the same path in turn, which works because TearDown removes it.
    dir_ = fs::temp_directory_path() / ("tamrix_headless_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "with blank");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the full path, for tests that pass it on or look for it in a message. The parent
  // folder must exist, because ofstream creates none; "with blank" is made in SetUp for this.
  fs::path write(const std::string& relative, const std::string& text) {
    const fs::path path = dir_ / relative;
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before a run can open it.
    std::ofstream(path) << text;
    return path;
  }

  // `environment` holds NAME=value words put before the program.
  RunResult run(const std::vector<std::string>& words, const std::vector<std::string>& environment = {}) {
    // The cd lets tests name programs relative to the scratch folder. Removing the display
    // variables makes the child start as on a machine without a desktop, even when the tests run
    // on one.
    std::string commandLine = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    for (const std::string& e : environment) commandLine += " '" + e + "'";
    commandLine += " '" + std::string(tamrixTestBuildRoot()) + "/app/tamrix'";
    // Single quotes carry blanks and double quotes through the shell unchanged, so a word must not
    // hold a single quote itself.
    for (const std::string& w : words) commandLine += " '" + w + "'";
    // Each run overwrites these two files, so their names are taken in the scratch folder and a
    // result must be read before the next run.
    commandLine += " 2>'" + (dir_ / "stderr.txt").string() + "' >'" + (dir_ / "stdout.txt").string() + "'";
    RunResult result;
    const int raw = std::system(commandLine.c_str());
    // std::system returns a wait status, not the exit status, so it has to be decoded first.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir_ / "stderr.txt");
    result.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream out(dir_ / "stdout.txt");
    result.output.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    return result;
  }

  fs::path dir_;
};

// --help and -h print the usage and the reference the build wrote beside
// the program, --version the version, each on standard output with status
// 0; a switch the program does not know is still refused.
TEST_F(HeadlessRunTest, HelpAndVersionPrintAndEndWithStatusZero) {
  // The program's output is compared as text, so links and dots in the build root are resolved
  // here before the path is searched for.
  const fs::path index = fs::weakly_canonical(fs::path(tamrixTestBuildRoot()) / "share/doc/tamrix/Tamrix7Help/index.html");
  ASSERT_TRUE(fs::is_regular_file(index)) << "the build writes the reference: " << index;
  for (const char* word : {"--help", "-h"}) {
    const RunResult r = run({word});
    EXPECT_EQ(r.status, 0) << word << r.errors;
    EXPECT_EQ(r.errors, "") << word;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(r.output.rfind("usage: tamrix [FILE [arguments]]", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("tamrix -b FILE.prg [arguments] without windows\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("The language reference: " + index.string() + "\n"), std::string::npos) << r.output;
    // Not installed, the manual page is named by its file in the build tree.
    const fs::path manPage = (fs::path(tamrixTestBuildRoot()) / "doc/tamrix.1").lexically_normal();
    EXPECT_NE(r.output.find("The manual page: man " + manPage.string() + "\n"), std::string::npos) << r.output;
  }
  const RunResult version = run({"--version"});
  EXPECT_EQ(version.status, 0) << version.errors;
  EXPECT_EQ(version.output, "Tamrix 7.2 (Standard Edition), Jun 30 2011 build\n");
  const RunResult unknown = run({"--helpme"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.errors, "tamrix: unknown switch --helpme\n");
  EXPECT_EQ(unknown.output, "");
}

// A build tree that has not written the reference is told the command that
// writes it, not pointed at pages or a manual page that are not there.
TEST_F(HeadlessRunTest, HelpOfABuildTreeWithoutTheReferenceSaysHowToMakeIt) {
  // A tree with a cache file and a program but no share/doc folder: the state the message is meant
  // for.
  const fs::path tree = dir_ / "tree";
  fs::create_directories(tree / "app");
  std::ofstream(tree / "CMakeCache.txt") << "# a build tree\n";
  const fs::path built = fs::path(tamrixTestBuildRoot()) / "app" / "tamrix";
  std::error_code ec;
  // A hard link has no target that could lead back to the real build tree, as a symbolic link
  // would. It cannot cross file systems, so a scratch folder on another one gets a copy.
  fs::create_hard_link(built, tree / "app" / "tamrix", ec);
  if (ec) fs::copy_file(built, tree / "app" / "tamrix");
  // Its libraries stay beside the program it was linked as.
  const std::string libraries = (fs::path(tamrixTestBuildRoot()) / "app").string() + ":" + tamrixTestBuildRoot();
  // run() cannot be used, since it starts the binary of the real build tree. Standard error is
  // joined to the same file after the output is redirected, so a loader message would show up in
  // the failure text.
  const std::string commandLine = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM 'LD_LIBRARY_PATH=" + libraries +
                                  "' '" + (tree / "app" / "tamrix").string() + "' --help >'" +
                                  (dir_ / "help.txt").string() + "' 2>&1";
  const int raw = std::system(commandLine.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  std::ifstream in(dir_ / "help.txt");
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(output.find("\nThe language reference and the manual page are not built: cmake --build " + tree.string() +
                        " --target reference writes them.\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("man "), std::string::npos) << output;
}

// The desktop switches say what they did and what they could not do: the
// entry that offers the foreign types, or the removal; a type the desktop's
// MIME database does not know is named and left out (the entry is still
// written, status 0); an entry that cannot be written is named, status 1.
TEST_F(HeadlessRunTest, AssociationSwitchesSayWhatTheyCouldNotDo) {
  fs::create_directories(dir_ / "system" / "mime");
  // A globs2 line reads weight:type:pattern. This one makes .xls the single type known to the
  // scratch desktop.
  std::ofstream(dir_ / "system" / "mime" / "globs2") << "50:application/vnd.ms-excel:*.xls\n";
  // All three variables point into the scratch folder, so neither the user's own entries nor the
  // machine's MIME database can affect the result.
  const std::vector<std::string> desktop = {"HOME=" + dir_.string(), "XDG_DATA_HOME=" + (dir_ / "data").string(),
                                            "XDG_DATA_DIRS=" + (dir_ / "system").string()};
  RunResult r = run({"/associatef"}, desktop);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("tamrix /associatef: the desktop knows no file type for .tsd (Tolven TSD File): not entered\n"),
            std::string::npos)
      << r.errors;
  // The blank after .xls matters: a message about .xlsx does not contain ".xls " and so cannot
  // fail this check.
  EXPECT_EQ(r.errors.find(".xls "), std::string::npos) << "a known type is entered: " << r.errors;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "data" / "applications" / "tamrix.desktop"));
  EXPECT_EQ(r.output, "tamrix /associatef: the foreign file types are offered by " +
                          (dir_ / "data" / "applications" / "tamrix.desktop").string() + "\n");
  r = run({"/unassociatef"}, desktop);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, "tamrix /unassociatef: Foreign file associations removed.\n");

  // A file where the entries' folder should be.
  fs::create_directories(dir_ / "blocked");
  // A plain file in the folder's place blocks the write even for root, whom folder permissions
  // would not stop.
  std::ofstream(dir_ / "blocked" / "applications") << "not a folder\n";
  r = run({"/associatef"}, {"HOME=" + dir_.string(), "XDG_DATA_HOME=" + (dir_ / "blocked").string(),
                            "XDG_DATA_DIRS=" + (dir_ / "system").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("tamrix /associatef: could not write " + (dir_ / "blocked" / "applications").string()),
            std::string::npos)
      << r.errors;
}

TEST_F(HeadlessRunTest, ExitStatusFollowsTheRun) {
  const fs::path good = write("good.prg", "!a = 2\n!b = !a * 3\n");
  RunResult r = run({"-b", good.string()});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors, "");

  const fs::path bad = write("bad.prg", "!a = 1\n\n!b = !a +\n!c = 3\n");
  r = run({"-b", bad.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find(bad.string() + " line 3: "), std::string::npos) << r.errors;

  r = run({"-b", (dir_ / "absent.prg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("absent.prg"), std::string::npos) << r.errors;
}

TEST_F(HeadlessRunTest, ArgumentsNestedRunsAndBlanksInPaths) {
  // The inner program fails unless it got its two arguments in order; the
  // outer one reaches it through RUN with a name relative to its own folder
  // and no extension, and through EXEC with a quoted path holding a blank.
  write("with blank/inner.prg",
        "if %0 <> \"a\" then\n  nosuchword\nendif\nif %1 <> \"b\" then\n  nosuchword\nendif\n");
  write("with blank/check.prg", "if %0 <> \"x\" then\n  nosuchword\nendif\n");
  // The child's working folder is the one above, so ./inner is found only if it is looked up
  // beside outer.prg.
  const fs::path outer = write("with blank/outer.prg", "run(q) ./inner a b\nexec \"" +
                                                           (dir_ / "with blank/check").string() + "\" x\n");
  RunResult r = run({"-b", outer.string()});
  EXPECT_EQ(r.status, 0) << r.errors;

  write("with blank/wrong.prg", "run ./inner a c\n");
  r = run({"-b", (dir_ / "with blank/wrong.prg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("inner.prg line 5: "), std::string::npos) << r.errors;

  // Arguments from the command line.
  write("args.prg",
        "if %0 <> \"one\" then\n  nosuchword\nendif\nif %1 <> \"two\" then\n  nosuchword\nendif\n");
  // No -b here: a program file runs headless by itself when there is no display.
  r = run({"args.prg", "one", "two"});
  EXPECT_EQ(r.status, 0) << r.errors;

  // A quoted program name and quoted arguments may hold blanks.
  write("with blank/my prog.prg",
        "if %0 <> \"a b\" then\n  nosuchword\nendif\nif %1 <> \"c\" then\n  nosuchword\nendif\n");
  write("with blank/quoted.prg", "run \"./my prog\" \"a b\" c\n");
  r = run({"-b", (dir_ / "with blank/quoted.prg").string()});
  EXPECT_EQ(r.status, 0) << r.errors;
  r = run({"-b", (dir_ / "with blank/my prog.prg").string(), "a b", "c"});
  EXPECT_EQ(r.status, 0) << "command-line words with blanks arrive whole: " << r.errors;
}

TEST_F(HeadlessRunTest, DigitOptionLetsTheRunGoOnPastErrors) {
  // Two bad lines and a good one: both errors stay under the limit of 10 used below.
  write("two_errors.prg", "nosuchword\nnosuchword\n!a = 1\n");
  write("limited.prg", "run(q,10) ./two_errors\n");
  write("unlimited.prg", "run(v) ./two_errors\n");
  // The run goes on past both and shows each with its count; they are left
  // counted, so the status still says that errors happened.
  const RunResult limited = run({"-b", "limited.prg"});
  EXPECT_EQ(limited.status, 1);
  EXPECT_NE(limited.errors.find("two_errors.prg line 1 (error 1 of at most 10): "), std::string::npos)
      << limited.errors;
  EXPECT_NE(limited.errors.find("two_errors.prg line 2 (error 2 of at most 10): "), std::string::npos)
      << limited.errors;
  const RunResult r = run({"-b", "unlimited.prg"});
  EXPECT_EQ(r.status, 1);
  // run(v) sets no limit, so the colon follows the line number directly, with no count between
  // them.
  EXPECT_NE(r.errors.find("two_errors.prg line 1: "), std::string::npos) << r.errors;
}

TEST_F(HeadlessRunTest, EncryptedProgramsOpenUnderTheStoredKey) {
  const auto bytes = platform::encipherProgram("if %0 <> \"go\" then\n  nosuchword\nendif\n", "site key");
  ASSERT_TRUE(bytes.has_value());
  std::ofstream(dir_ / "secret.prg", std::ios::binary) << *bytes;
  RunResult r = run({"-b", "secret.prg", "go"});
  EXPECT_EQ(r.status, 1) << "no key in the settings";
  EXPECT_NE(r.errors.find("secret.prg is encrypted and no program key is set"), std::string::npos)
      << r.errors;

  SettingsScope keep;
  SettingsStore store(globalSettings());
  store.initialise();
  // The child is a separate process, so the key can reach it only through the stored settings. It
  // must be the same text the program was enciphered with above.
  ASSERT_TRUE(store.saveProgramKey("site key"));
  r = run({"-b", "secret.prg", "go"});
  EXPECT_EQ(r.status, 0) << r.errors;
  // The word stop sends the run into the if body, so the error arises inside the deciphered text.
  r = run({"-b", "secret.prg", "stop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("in encrypted program"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("NOSUCHWORD"), std::string::npos) << "no line of it is shown: " << r.errors;
  ASSERT_TRUE(store.saveProgramKey(""));
}

// A run that waited for a name would hang the test, because run() sets no time limit.
TEST_F(HeadlessRunTest, RunWithoutANameInAProgramIsIncomplete) {
  write("asks.prg", "run\n");
  const RunResult r = run({"-b", "asks.prg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("Incomplete command in batch mode"), std::string::npos) << r.errors;
}

// Ctrl-C in a terminal: the loop stops at its next break check with the
// user-break message and the run's error status, well within 0.2 s.
TEST_F(HeadlessRunTest, InterruptStopsARunningLoopAtOnce) {
  using Clock = std::chrono::steady_clock;
  // The program saves a text just before its loop, so that the signal is
  // sent once the start-up is over rather than after a fixed wait.
  const fs::path started = dir_ / "started.txt";
  // The loop has no end of its own, so after the save only the signal can finish this program.
  const fs::path program = write("endless.prg", "wfcreate u 1\ntext started\nstarted.append ready\nstarted.save \"" +
                                                    started.string() + "\"\n!s = 0\nwhile 1\n  !s = !s + 1\nwend\n");
  const fs::path errors = dir_ / "interrupt_stderr.txt";
  const std::string binary = std::string(tamrixTestBuildRoot()) + "/app/tamrix";
  const pid_t child = ::fork();
  // A failed fork gives -1, and kill() with -1 would signal every process it is allowed to reach,
  // so the test must end here.
  ASSERT_GE(child, 0);
  // The child must leave through exec or _exit. Returning would run the rest of the tests a second
  // time in the copy.
  if (child == 0) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    // Standard error is redirected before exec, which keeps open descriptors. The codes 99 and 98
    // tell a failed redirection from a failed start.
    std::FILE* err = std::freopen(errors.c_str(), "w", stderr);
    if (err == nullptr) ::_exit(99);
    ::execl(binary.c_str(), binary.c_str(), "-b", program.c_str(), static_cast<char*>(nullptr));
    ::_exit(98);
  }
  // Reads the whole file anew on each call, since the child may still be writing to it.
  const auto readErrors = [&errors] {
    std::ifstream in(errors);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  int status = 0;
  for (const auto begun = Clock::now(); !fs::exists(started) && Clock::now() - begun < std::chrono::seconds(30);) {
    // WNOHANG returns at once, with the child's id if it has ended, so a start that fails is
    // reported without waiting out the 30 seconds.
    if (::waitpid(child, &status, WNOHANG) == child) FAIL() << "the run ended before its loop: " << readErrors();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!fs::exists(started)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    // FAIL returns from the test, so the child has to be killed and reaped before it.
    FAIL() << "the run did not reach its loop: " << readErrors();
  }
  ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the endless loop ended by itself: " << readErrors();
  ASSERT_EQ(::kill(child, SIGINT), 0);
  const auto sent = Clock::now();
  // Negative means the message has not been seen yet.
  double stoppedAfter = -1;
  while (Clock::now() - sent < std::chrono::seconds(10)) {
    // The message is looked for before the exit is checked, and only its first sighting is timed,
    // so a slow shutdown after it does not count.
    if (stoppedAfter < 0 && readErrors().find("User Break") != std::string::npos) {
      stoppedAfter = std::chrono::duration<double>(Clock::now() - sent).count();
    }
    if (::waitpid(child, &status, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // If the loop above already reaped the child, waitpid gives -1 here, not 0. Zero means it is
  // still running after 10 seconds.
  if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the loop did not stop: " << readErrors();
  }
  const std::string shown = readErrors();
  // The child may write its message and end between the last read and the reaping. One more read
  // catches that, timed a little late rather than missed.
  if (stoppedAfter < 0 && shown.find("User Break") != std::string::npos) {
    stoppedAfter = std::chrono::duration<double>(Clock::now() - sent).count();
  }
  // A default SIGINT death is not a normal exit, so this shows that the program handled the
  // signal.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself: " << shown;
  EXPECT_EQ(WEXITSTATUS(status), 1) << shown;
  EXPECT_NE(shown.find("User Break"), std::string::npos) << shown;
  // Fails when the message was not seen at all, because -1 would pass the upper limit below.
  EXPECT_GE(stoppedAfter, 0.0);
  EXPECT_LT(stoppedAfter, 0.2) << shown;
}

TEST_F(HeadlessRunTest, RunOfAMissingAddinPackageSaysWhy) {
  const fs::path outer = write("pkg.prg", "run thing.aipz\n");
  const RunResult r = run({"-b", outer.string()});
  EXPECT_EQ(r.status, 1);
  // No thing.aipz exists, so the status alone would fit many failures; the reason is checked too.
  EXPECT_NE(r.errors.find("Could not open file due to: invalid filename"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace tamrix
