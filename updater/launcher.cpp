/*
 * Takes one update from the joined command line to the started new program, leaving with a
 * separate exit code for each kind of failure. The update file must pass its signature check
 * before the log is opened, the trigger file is created or the installer runs. The trigger file is
 * the signal shared with the installer: the launcher creates it, and its disappearance means that
 * the installation is complete. The new program is then checked in its turn and started, and the
 * update file is deleted last, if that was asked for.
 */
#include "updater/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/crypto/code_signature.h"
#include "platform/sys/child_process.h"
#include "updater/launcher_arguments.h"

namespace tamrix::updater {
namespace {

// Used both as the wait between looks at the trigger and as the pause between attempts to delete
// the update file.
constexpr int kPollMs = 500;
constexpr int kRemoveTries = 20;

// Text beyond 2047 bytes is cut off. The argument list is used up here, so a caller cannot format
// from it a second time.
std::string formatted(const char* format, va_list arguments) {
  char text[2048];
  std::vsnprintf(text, sizeof text, format, arguments);
  return text;
}

// Holds what the messages of one run share: the message box hook, which may be null, and the log
// path, which is empty until startLog. Until then log does nothing, while fail still reaches
// standard error and the box.
class Run {
 public:
  explicit Run(MessageBoxHook showMessage) : showMessage_(showMessage) {}

  // The file is opened for appending and closed again for each line, so earlier runs stay in it
  // and each line is handed over before the next step. In the format attribute the implicit object
  // counts as argument 1, hence 2 and 3.
  void log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (logPath_.empty()) return;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm t{};
    const std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &t);
    if (std::FILE* file = std::fopen(logPath_.c_str(), "a")) {
      std::fprintf(file, "%04i-%02i-%02i %02i:%02i:%02i.%03i -- %s\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                   t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(now.tv_usec / 1000), text.c_str());
      std::fclose(file);
    }
  }

  // A failure: standard error, the log from the step that starts it, and
  // the message box when a display is there.
  void fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s\n", text.c_str());
    // The finished text goes through "%s", since a percent sign in a path would otherwise be read
    // as a format.
    log("%s", text.c_str());
    if (showMessage_ != nullptr) showMessage_(kErrorCaption, text);
  }

  void startLog(const std::string& path) { logPath_ = path; }

 private:
  MessageBoxHook showMessage_;
  std::string logPath_;
};

// The error is written only when the result is false, so a caller may read it only then. Folders
// count as existing too, and a symbolic link is followed to its target.
bool exists(const std::string& path, int& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return true;
  error = errno;
  return false;
}

// The reason for a refusal goes to standard output; the caller reports the failure itself through
// fail.
bool signedByUpdateKey(const std::string& path) {
  const platform::SignatureCheck check = platform::checkFileSignature(path, platform::updatePublicKey());
  if (check == platform::SignatureCheck::kAccepted) return true;
  std::fprintf(stdout, "%s\n", platform::signatureCheckText(check));
  return false;
}

bool qualifiesAsTemp(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  struct stat info {};
  // errno is compared first, because the stat call that follows may change it. A plain file of
  // that name does not qualify.
  return errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Adds the owner's execute right and keeps the other mode bits, so 0600 becomes 0700. A failure is
// not reported here.
void makeRunnable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) (void)::chmod(path.c_str(), (info.st_mode & 07777) | S_IXUSR);
}

}  // namespace

int runLauncher(const std::vector<std::string>& arguments, MessageBoxHook showMessage) {
  Run run(showMessage);
  // The arguments are joined and split again, so quotes count only if they are still characters
  // within the arguments. A path with a blank that arrives without them falls into two parts and
  // fails the count below.
  std::string commandLine;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) commandLine += ' ';
    commandLine += arguments[i];
  }
  const LauncherArguments split = splitLauncherArguments(commandLine);
  if (split.parts.size() != 3) {
    run.fail("Could not find the right number of parameters (found %i, expected %i).",
             static_cast<int>(split.parts.size()), 3);
    return exitcode::kArgumentCount;
  }
  const std::string& updateFile = split.parts[0];
  const std::string& program = split.parts[1];
  // Another third part, such as "-k", is accepted as well and keeps the update file.
  const bool deleteUpdate = split.parts[2] == "-d" || split.parts[2] == "-D";
  const std::string updateFolder = folderOf(updateFile);
  const std::string programFolder = folderOf(program);

  int error = 0;
  if (!exists(updateFile, error)) {
    if (error == ENOENT || error == ENOTDIR) {
      run.fail("The following file could not be found:\n\n\"%s\"", updateFile.c_str());
    } else if (error == EACCES) {
      run.fail("Could not confirm existence of file: \"%s\"\n\nAccess Denied.", updateFile.c_str());
    } else if (error == EINVAL || error == ENAMETOOLONG) {
      run.fail("Could not confirm existence of file: \"%s\"\n\nInvalid Parameter", updateFile.c_str());
    } else {
      run.fail("Could not confirm existence of file: \"%s\"\n\nError: 0x%x", updateFile.c_str(), error);
    }
    return exitcode::kUpdateFile;
  }
  if (!signedByUpdateKey(updateFile)) {
    run.fail("Could not confirm signature of file: \"%s\"", updateFile.c_str());
    return exitcode::kUpdateFile;
  }

  run.startLog(updateFolder + kLauncherLogName);
  run.log("----------- Launcher started -----------");
  run.log("Command Line: %s", commandLine.c_str());

  const std::string trigger = updateFolder + kTriggerName;
  // A trigger left by an earlier run has to go first. ENOENT is the normal case; with another
  // error it is unknown whether an old trigger is there, so the run stops.
  if (!exists(trigger, error)) {
    if (error != ENOENT) {
      if (error == EACCES) {
        run.fail("Could not check for file: \"%s\"\n\nAccess Denied.", trigger.c_str());
      } else if (error == EINVAL) {
        run.fail("Could not check for file: \"%s\"\n\nInvalid Parameter.", trigger.c_str());
      } else {
        run.fail("Could not check for file: \"%s\"\n\nError: 0x%x", trigger.c_str(), error);
      }
      run.log("Could not delete pre-existing trigger file: %s", trigger.c_str());
      return exitcode::kOldTrigger;
    }
  } else if (::unlink(trigger.c_str()) != 0 && errno != ENOENT) {
    // Reached only if the deletion failed and the file had not simply vanished in the meantime.
    // errno is saved before reporting can change it.
    error = errno;
    if (error == EACCES || error == EPERM) {
      run.fail("Could not delete file: \"%s\"\n\nAccess Denied.", trigger.c_str());
    } else if (error == EINVAL) {
      run.fail("Could not delete file: \"%s\"\n\nInvalid Parameter.", trigger.c_str());
    } else {
      run.fail("Could not delete file: \"%s\"\n\nError: 0x%x", trigger.c_str(), error);
    }
    run.log("Could not delete pre-existing trigger file: %s", trigger.c_str());
    return exitcode::kOldTrigger;
  }

  // Only the file's existence matters, so it stays empty and is closed at once.
  const int fd = ::open(trigger.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno;
    run.log("Could not create trigger file: %s", trigger.c_str());
    run.fail("Could not open file: \"%s\"\n\nError Code: %i", trigger.c_str(), error);
    return exitcode::kTriggerCreate;
  }
  ::close(fd);
  // The wait below takes a missing trigger for a finished installation, so a trigger that never
  // came into being must be caught here.
  if (!exists(trigger, error)) {
    run.log("Could not write to trigger file: %s", trigger.c_str());
    run.fail("Could not write file: \"%s\"", trigger.c_str());
    return exitcode::kTriggerMissing;
  }

  // A temporary folder whose path holds a period troubles some installers.
  const char* oldTemp = std::getenv("TMPDIR");
  // Copied, because a later setenv may invalidate the pointer that getenv returned.
  const std::optional<std::string> previousTemp =
      oldTemp != nullptr ? std::optional<std::string>(oldTemp) : std::nullopt;
  bool tempChanged = false;
  // An unset TMPDIR is replaced as well; one without a period stays as it is.
  if (!previousTemp || previousTemp->find('.') != std::string::npos) {
    std::vector<std::string> candidates;
    // The program folder ends in "/", so "/p/" gives "/p/temp". It is left out if it holds a
    // period itself, which leaves "/tmp".
    if (programFolder.find('.') == std::string::npos) candidates.push_back(programFolder + "temp");
    candidates.push_back("/tmp");
    for (const std::string& candidate : candidates) {
      if (!qualifiesAsTemp(candidate)) continue;
      ::setenv("TMPDIR", candidate.c_str(), 1);
      run.log("Changing TMP to: %s", candidate.c_str());
      tempChanged = true;
      break;
    }
  }
  // Needed on the failed start and after the wait, so that the new program inherits the user's
  // TMPDIR and not the one chosen for the installer.
  const auto restoreTemp = [&] {
    if (!tempChanged) return;
    if (previousTemp) {
      ::setenv("TMPDIR", previousTemp->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  };

  // One single argument with bars between the fields: "/u/setup", "/p/tamrix" and the extra text
  // "a b" give "/u/|/p/|a b".
  std::string parameters = updateFolder + "|" + programFolder;
  if (!split.extra.empty()) parameters += "|" + split.extra;
  run.log("Launching installer with parms: %s", parameters.c_str());
  makeRunnable(updateFile);
  // Cleared so that an old value is not reported as the cause; if the failed start sets none,
  // ENOEXEC stands in.
  errno = 0;
  std::unique_ptr<platform::ChildProcess> installer = platform::ChildProcess::start({updateFile, "-a", parameters});
  if (installer == nullptr) {
    const std::string text = std::system_category().message(errno != 0 ? errno : ENOEXEC);
    run.fail("Could not launch install program due to: \"%s\"", text.c_str());
    restoreTemp();
    return exitcode::kInstallerStart;
  }

  run.log("Waiting for install program to finish...");
  int outcome = exitcode::kStarted;
  // The wait ends when the installer exits, when the trigger disappears while it still runs, or
  // when waiting fails. The second way lets an installer go on running after its work is done.
  for (;;) {
    const platform::ChildProcess::Wait wait = installer->wait(kPollMs);
    if (wait == platform::ChildProcess::Wait::kExited) {
      run.log("Install program completion detected (process).");
      // The trigger decides, not the installer's exit status: if it is still there after the exit,
      // the installation counts as failed.
      if (exists(trigger, error)) {
        run.log("Trigger file still existed.  Tamrix launch aborted.");
        (void)::unlink(trigger.c_str());
        outcome = exitcode::kInstallation;
      }
      break;
    }
    if (wait == platform::ChildProcess::Wait::kTimedOut) {
      if (!exists(trigger, error)) {
        run.log("Install program completion detected (trigger).");
        break;
      }
      continue;
    }
    const std::string text = std::system_category().message(errno != 0 ? errno : ECHILD);
    run.log("Could not monitor installation process due to error (WAIT_FAILED): %s", text.c_str());
    run.fail("Could not monitor installation process due to error:\n\n%s", text.c_str());
    outcome = exitcode::kInstallation;
    break;
  }
  restoreTemp();
  if (outcome != exitcode::kStarted) return outcome;

  run.log("Update was a success.");
  // The first check covered the update file only; the program on disk may be new since then, so it
  // is checked before it is started.
  if (!exists(program, error) || !signedByUpdateKey(program)) {
    run.fail("Tamrix was updated but we could not verify the new digital signature.  Tamrix will not be launched.");
    return exitcode::kNewProgram;
  }
  run.log("Kicking off new version of Tamrix...");
  errno = 0;
  if (platform::ChildProcess::start({program}, programFolder) == nullptr) {
    const std::string text = std::system_category().message(errno != 0 ? errno : ENOEXEC);
    run.log("Tamrix could not be launched due to: %s", text.c_str());
    // Written out here and not through fail, because the box has another caption and the log line
    // has no line breaks.
    std::fprintf(stderr, "Tamrix could not be launched due to:\n\n%s\n", text.c_str());
    if (showMessage != nullptr) showMessage("Tamrix Update", "Tamrix could not be launched due to:\n\n" + text);
    return exitcode::kProgramStart;
  }
  // Comes after the start of the program, so each earlier failure leaves the update file in place
  // for another attempt.
  if (deleteUpdate) {
    run.log("Waiting to remove installation file...");
    // Up to 20 tries with pauses of 500 ms, about 10 seconds. A file already gone counts as
    // removed, and running out of tries does not change the exit code.
    for (int i = 0; i < kRemoveTries; ++i) {
      if (!exists(updateFile, error) || ::unlink(updateFile.c_str()) == 0) {
        (void)::unlink((updateFile + platform::kSignatureSuffix).c_str());
        run.log("Install program successfully removed.");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
  }
  return exitcode::kStarted;
}

}  // namespace tamrix::updater
